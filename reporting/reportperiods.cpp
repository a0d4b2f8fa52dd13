#include "reporting/reportperiods.h"

#include "reporting/reportoptions.h"

#include <algorithm>

namespace reporting {

int ReportPeriods::PeriodOf(double date) const
{
    for (int k = 1; k <= n; ++k) {
        if (date <= end[size_t(k)])
            return k;
    }
    return n + 1;
}

ReportPeriods BuildReportPeriods(int n, int length, int unit, double lastDay)
{
    ReportPeriods periods;
    periods.n = std::max(n, 1);
    periods.start.assign(size_t(periods.n) + 1, 0.0);
    periods.end.assign(size_t(periods.n) + 1, 0.0);
    periods.unit = unit;
    double end = lastDay;
    for (int k = periods.n; k >= 1; --k) {
        int count = length;
        int periodUnit = unit;
        double start = 0;
        ScanRep::PeriodStartDate(count, periodUnit, start, end);
        periods.unit = periodUnit;
        periods.start[size_t(k)] = start;
        periods.end[size_t(k)] = end;
        end = start - 1;
    }
    return periods;
}

} // namespace reporting
