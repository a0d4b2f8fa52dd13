/*
 * Lays out a report's period columns by walking back from the last day. Each column's start comes
 * from ScanRep::PeriodStartDate, and the column before it ends the day before that start. With a
 * rolling window, a column's stored start is the window's start, while the periods still chain. A
 * summary column reuses the last period's end and starts one year back or at the first column.
 */
#include "reporting/reportperiods.h"

#include "reporting/reportoptions.h"

#include <algorithm>

namespace reporting {

int ReportPeriods::PeriodOf(double date) const
{
    // Relies on the ends rising with k; a date before start[1] still gives 1.
    for (int k = 1; k <= n; ++k) {
        if (date <= end[size_t(k)])
            return k;
    }
    return n + 1;
}

ReportPeriods BuildReportPeriods(const PeriodRules &rules)
{
    using ScanRep::PeriodStartDate;
    ReportPeriods periods;
    periods.columns = rules.columns;
    // Example: n 0 gives 1; n 24 with maxPeriods 12 gives 12.
    periods.n = std::max(rules.maxPeriods > 0 ? std::min(rules.n, rules.maxPeriods) : rules.n, 1);
    periods.summary = rules.summary != PeriodRules::Summary::None;
    const auto columns = size_t(periods.ColumnCount()) + 1;
    periods.start.assign(columns, 0.0);
    periods.end.assign(columns, 0.0);
    periods.length = rules.length;
    periods.unit = rules.unit;
    const bool rolling = rules.rollLength != 0;
    if (rolling) {
        periods.rollLength = rules.rollLength;
        periods.rollUnit = rules.rollUnit;
    }
    double end = rules.lastDay;
    for (int k = periods.n; k >= 1; --k) {
        // The column's window (a month window also moves the end to a month's end), then
        // the period, whose start the one before it ends at.
        double start = 0;
        if (rolling)
            PeriodStartDate(periods.rollLength, periods.rollUnit, start, end);
        double periodStart = start;
        // PeriodStartDate can turn periods.unit and length from weeks into days and move end to a
        // month's end, so the stored fields and later passes use the converted values.
        PeriodStartDate(periods.length, periods.unit, periodStart, end);
        periods.start[size_t(k)] = rolling ? start : periodStart;
        periods.end[size_t(k)] = end;
        end = periodStart - 1;
    }
    if (periods.summary) {
        const auto s = size_t(periods.n) + 1;
        periods.end[s] = periods.end[size_t(periods.n)];
        if (rules.summary == PeriodRules::Summary::LastYear) {
            int count = 1;
            int unit = ScanRep::PeriodUnit::Years;
            PeriodStartDate(count, unit, periods.start[s], periods.end[s]);
        } else {
            periods.start[s] = periods.start[1];
        }
    }
    return periods;
}

ReportPeriods BuildReportPeriods(int n, int length, int unit, double lastDay)
{
    PeriodRules rules;
    rules.n = n;
    rules.length = length;
    rules.unit = unit;
    rules.lastDay = lastDay;
    return BuildReportPeriods(rules);
}

} // namespace reporting
