/*
 * Builds the group ranges for the two breeding-group forms, user periods or weeks of a week
 * system. Each builder fills the ranges and flags first and then calls setTotalColumn, which reads
 * them.
 */
#include "sowreports/breeding/breedgroupparams.h"

#include "sowreports/kitnames.h"

#include <algorithm>

namespace sowreports {

namespace {

// With a total column, its entry follows LastGroup and spans the first group's start to the last
// group's end. Groups 3..7 give TotalIndex 8 and ColumnCount 6; without the total they give
// TotalIndex 7 and ColumnCount 5.
void setTotalColumn(BreedGroupParams &params)
{
    params.TotalIndex = params.TotalFlag ? params.LastGroup + 1 : params.LastGroup;
    params.ColumnCount = params.LastGroup - params.FirstGroup + 1 + (params.TotalFlag ? 1 : 0);
    if (params.TotalFlag) {
        BreedingGroup &total = params.groups[size_t(params.TotalIndex)];
        total.StartDate = params.groups[size_t(params.FirstGroup)].StartDate;
        total.EndDate = params.groups[size_t(params.LastGroup)].EndDate;
    }
}

} // namespace

BreedGroupParams UserPeriodGroups(double lastDay, int length, int unit, int n)
{
    BreedGroupParams params;
    n = std::clamp(n, 1, 12);
    const ReportPeriods periods = BuildReportPeriods(n, length, unit, lastDay);
    for (int g = 1; g <= n; ++g) {
        params.groups[size_t(g)].StartDate = periods.start[size_t(g)];
        params.groups[size_t(g)].EndDate = periods.end[size_t(g)];
    }
    params.FirstGroup = 1;
    params.LastGroup = n;
    params.TotalFlag = n != 1;
    params.WeekFlag = false;
    setTotalColumn(params);
    return params;
}

BreedGroupParams WeekSystemGroups(double firstDay, int firstWeekDays, int lastWeekDays, int a,
                                  int b)
{
    BreedGroupParams params;
    firstWeekDays = std::clamp(firstWeekDays, 1, 7);
    lastWeekDays = std::clamp(lastWeekDays, 1, 7);
    a = std::clamp(a, 1, 52);
    // A start week after the stop week collapses to the single week a: a=10 with b=5 gives week 10
    // only.
    b = std::clamp(b, a, 52);
    for (int week = a; week <= b; ++week) {
        BreedingGroup &group = params.groups[size_t(week)];
        if (week == 1) {
            group.StartDate = firstDay;
            group.EndDate = firstDay + firstWeekDays - 1;
        } else {
            // With firstWeekDays 3, week 1 is firstDay..+2, week 2 is +3..+9 and week 3 is
            // +10..+16.
            group.StartDate = firstDay + firstWeekDays + 7 * (week - 2);
            group.EndDate = group.StartDate + (week == 52 ? lastWeekDays : 7) - 1;
        }
    }
    params.FirstGroup = a;
    params.LastGroup = b;
    params.TotalFlag = a != b;
    params.WeekFlag = true;
    setTotalColumn(params);
    return params;
}

} // namespace sowreports
