#pragma once

#include <cstddef>
#include <vector>

// The periods of a report: consecutive periods, the last ending on a given day.
namespace reporting {

// start[k] and end[k] for k = 1..n (index 0 unused).
struct ReportPeriods {
    int n = 0;
    std::vector<double> start;
    std::vector<double> end;
    int unit = 0; // the period unit after weeks were turned into days
    double FirstDay() const { return n > 0 ? start[1] : 0; }
    double LastDay() const { return n > 0 ? end[size_t(n)] : 0; }
    // The first period k whose end is on or after the date; n + 1 when none.
    int PeriodOf(double date) const;
};

// n periods (at least 1) of `length` units (ScanRep::PeriodUnit) each, the last ending on
// `lastDay`; each starts where ScanRep::PeriodStartDate puts it (periods of months end on
// a month's last day, the last one in the month of lastDay - 27), and each earlier one ends
// the day before the next starts.
ReportPeriods BuildReportPeriods(int n, int length, int unit, double lastDay);

} // namespace reporting
