/*
 * Turns the stored option slots of report 216 into ClientParams, and supplies the no-trade choice
 * when it is missing.
 */
#include "cashreports/clientsreportparams.h"

#include "cashreports/moneyoptions.h"
#include "reporting/repdata.h"
#include "reporting/reportoptions.h"

namespace cashreports {

void LoadClientOptions(reporting::ReportOptions &options, double today, ClientParams &p)
{
    auto slot = [&](int row) -> QString & { return options[reporting::OptionSlot::Row(row)]; };
    p.today = today;
    p.lastDay = ReadDateSlot(slot(ClientSlot::LastDay), today, today);
    ReadPeriodSlot(slot(ClientSlot::PeriodLen), p.periodLength, p.periodUnit);
    p.periods = ReadCountSlot(slot(ClientSlot::Periods), &ClampHistoryPeriods);
    QString &noZero = slot(ClientSlot::NoZero);
    // The default is stored back into the slot. Only the first item sets leaveOutNoTrade.
    if (noZero.isEmpty())
        noZero = NoZeroItems[0];
    p.leaveOutNoTrade = noZero == NoZeroItems[0];
}

} // namespace cashreports
