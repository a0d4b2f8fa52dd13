/*
 * Fills the run parameters of report 215 from its option rows and rewrites those rows to show the
 * values actually used.
 */
#include "cashreports/todayactionparams.h"

#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "reporting/repdata.h"

#include <algorithm>

namespace cashreports {

void LoadTodayOptions(reporting::ReportOptions &options, double today, TodayParams &p)
{
    auto slot = [&](int row) -> QString & { return options[reporting::OptionSlot::Row(row)]; };
    p.day = today;
    slot(TodaySlot::Day) = ZqDate::ThaiDateText(1, today);
    QString &days = slot(TodaySlot::Days);
    // Days that fail to parse count as 0, and the value is held to ±365; for example, "500"
    // becomes 365. The clamped value is written back to slot 4. Index 0 is cleared because
    // sections number from 1.
    p.days = std::clamp(ZqUtil::StrToIntDef0(days), -MaxTodayDays, MaxTodayDays);
    days = QString::number(p.days);
    p.sections.fill(true);
    p.sections[0] = false;
}

} // namespace cashreports
