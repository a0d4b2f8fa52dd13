#pragma once

#include <cstddef>
#include <vector>

// The periods of a report: consecutive periods, the last ending on a given day, with the
// rules some reports add (a rolling window per column, a summary column, units as columns).
namespace reporting {

// start[k] and end[k] for k = 1..n (index 0 unused), then the summary column at n + 1 when
// there is one.
struct ReportPeriods {
    // What the columns of the report are: its periods, or units over its one period.
    enum class Columns : int { Periods, Units };
    Columns columns = Columns::Periods;
    int n = 0;
    std::vector<double> start;
    std::vector<double> end;
    int unit = 0;   // the period unit after weeks were turned into days
    int length = 0; // the period length in that unit
    // The rolling window in the same terms; rollLength 0 when each column is its period.
    int rollLength = 0;
    int rollUnit = 0;
    bool summary = false;

    int ColumnCount() const { return n + (summary ? 1 : 0); }
    double FirstDay() const { return n > 0 ? start[1] : 0; }
    double LastDay() const { return n > 0 ? end[size_t(n)] : 0; }
    // Days of column k, both ends counted.
    double Days(int k) const { return end[size_t(k)] - start[size_t(k)] + 1; }
    // The first period k whose end is on or after the date; n + 1 when none.
    int PeriodOf(double date) const;
};

// What a report asks of its periods.
struct PeriodRules {
    enum class Summary : int { None, LastYear, WholeRun };
    int n = 1;
    int maxPeriods = 0; // 0: no limit above
    int length = 1;     // the length of a period: count and ScanRep::PeriodUnit
    int unit = 0;
    double lastDay = 0;
    // A rolling window: each column covers rollLength rollUnits ending where its period
    // ends (periods still follow each other); 0 for none.
    int rollLength = 0;
    int rollUnit = 0;
    // A summary column after the periods, ending with the last one: the year up to then, or
    // from the first column's start.
    Summary summary = Summary::None;
    ReportPeriods::Columns columns = ReportPeriods::Columns::Periods;
};

// n periods (at least 1, at most maxPeriods) of `length` units each, the last ending on
// `lastDay`; each starts where ScanRep::PeriodStartDate puts it (periods of months end on
// a month's last day, the last one in the month of lastDay - 27), and each earlier one ends
// the day before the next starts.
ReportPeriods BuildReportPeriods(const PeriodRules &rules);
ReportPeriods BuildReportPeriods(int n, int length, int unit, double lastDay);

} // namespace reporting
