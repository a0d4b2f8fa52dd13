/*
 * Cuts the report's history and forecast periods and copies the herd values the forecast needs.
 * History periods come from the shared report period builder, cut back from the last day. Forecast
 * periods are chained forward from ForecastFirstDay, each one starting the day after the one
 * before ends. Both kinds append a total column at count + 1 that runs from the first start to the
 * last end.
 */
#include "cashreports/cashflowparams.h"

#include "farmdata/herdparams.h"
#include "reporting/repformhelpers.h"
#include "reporting/reportoptions.h"
#include "reporting/reportperiods.h"

#include <algorithm>

namespace cashreports {

using reporting::ScanRep::PeriodUnit::Months;

int CashPeriods::PeriodOf(double date) const
{
    // Only columns 1..count are searched, so the total column, which spans them all, never
    // answers; where periods overlap, the lowest one wins.
    for (int j = 1; j <= count; ++j) {
        if (start[size_t(j)] <= date && date <= end[size_t(j)])
            return j;
    }
    return 0;
}

void CashFlowParams::TakeHerdValues(const farmdata::HerdParams &herd)
{
    nurseryMortality = herd.Nursery.PercDeath;
    gestLen = herd.GestLen;
    weanToService = herd.WTFS;
}

int ClampHistoryPeriods(int n)
{
    // Stored options outside the range become 1 or 12, so a count of 0 still gives one period.
    return std::clamp(n, 1, MaxHistoryPeriods);
}

int ClampForecastPeriods(int m)
{
    return std::clamp(m, 1, MaxForecastPeriods);
}

CashPeriods HistoryPeriods(const CashFlowParams &params)
{
    return CutPeriodsBack(params.periods, params.periodLength, params.periodUnit, params.lastDay);
}

CashPeriods CutPeriodsBack(int count, int length, int unit, double lastDay)
{
    const int n = ClampHistoryPeriods(count);
    const reporting::ReportPeriods cut = reporting::BuildReportPeriods(n, length, unit, lastDay);
    CashPeriods periods;
    periods.count = n;
    for (int j = 1; j <= n; ++j) {
        periods.start[size_t(j)] = cut.start[size_t(j)];
        periods.end[size_t(j)] = cut.end[size_t(j)];
    }
    // The total column runs from the start of period 1 to the end of period n, e.g. n = 6 fills
    // column 7.
    periods.start[size_t(n + 1)] = periods.start[1];
    periods.end[size_t(n + 1)] = periods.end[size_t(n)];
    return periods;
}

double ForecastFirstDay(const CashFlowParams &params)
{
    // The 26th of a 31-day month plus 7 lands in the next month, so the forecast starts on that
    // month's first; the 10th gives the first of its own month.
    if (params.forecastUnit == Months)
        return reporting::RepFormHelpers::FirstDayOfMonth(params.firstForecastDay + 7);
    return params.firstForecastDay;
}

CashPeriods ForecastPeriods(const CashFlowParams &params)
{
    const int m = ClampForecastPeriods(params.forecastPeriods);
    CashPeriods periods;
    periods.count = m;
    double start = ForecastFirstDay(params);
    for (int j = 1; j <= m; ++j) {
        double end = start;
        reporting::ScanRep::PeriodEndDate(params.forecastLength, params.forecastUnit, end, start);
        periods.start[size_t(j)] = start;
        periods.end[size_t(j)] = end;
        // Periods abut, with no gap and no shared day between them.
        start = end + 1;
    }
    periods.start[size_t(m + 1)] = periods.start[1];
    periods.end[size_t(m + 1)] = periods.end[size_t(m)];
    return periods;
}

bool FinisherSharesFit(const CashFlowParams &p)
{
    return p.finisherLoss + p.soldAsGilt + p.soldAsBoar <= 100;
}

} // namespace cashreports
