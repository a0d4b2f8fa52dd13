#pragma once

#include <QString>
#include <QStringList>

namespace reporting {
class ReportOptions;
}

// Report 216: for every trading partner of a farm, what was bought from it and sold to it
// in up to 12 periods ending on a chosen day, and how much of that is still unpaid. The run
// parameters its option form fills.
namespace cashreports {

// Option rows of report 216 (the control's Tag).
namespace ClientSlot {
enum : int { Site = 1, Farm, LastDay, PeriodLen, Periods, Device, NoZero };
}
inline const QStringList NoZeroItems = {QStringLiteral("ไม่ต้องรายงาน"), QStringLiteral("รายงาน")};

struct ClientParams {
    QString farmName;
    double today = 0;
    double lastDay = 0;
    int periodUnit = 2;
    int periodLength = 1;
    int periods = 6;
    bool leaveOutNoTrade = true; // "ไม่ต้องรายงาน"
};

// Slots 3 to 7 into the parameters (empty slots take their defaults; a stored number of
// periods is held to 1..12), each written back as the form shows it.
void LoadClientOptions(reporting::ReportOptions &options, double today, ClientParams &params);

} // namespace cashreports
