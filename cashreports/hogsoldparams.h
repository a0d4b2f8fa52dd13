#pragma once

#include <QList>
#include <QString>

// The options of the pig sales report as its form hands them over.
namespace cashreports {

// A unit of a report's unit list.
struct ReportUnit {
    QString name;
    int number = 0;
    int type = 0;
};

struct HogSoldParams {
    double lastDay = 0;
    int periodLength = 1;
    int periodUnit = 2; // ScanRep::PeriodUnit
    int periods = 6;    // 1 to 12; anything else is clamped
    QList<int> types;   // ticked pig types 1 to 9, in box order
    bool allUnits = true;
    QList<ReportUnit> units; // up to 12 when not all units, in grid order
    bool allBuyers = true;
    QString buyer; // matched exactly against the sale's remark when not all buyers
};

} // namespace cashreports
