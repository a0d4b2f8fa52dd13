#pragma once

#include <QList>

// The options of the pig price report as its form hands them over.
namespace cashreports {

struct HogPriceParams {
    double lastDay = 0;
    int periodLength = 1;
    int periodUnit = 2; // ScanRep::PeriodUnit
    int periods = 6;    // 1 to 12; anything else is clamped
    QList<int> types;   // ticked pig types 1 to 9, in box order
};

} // namespace cashreports
