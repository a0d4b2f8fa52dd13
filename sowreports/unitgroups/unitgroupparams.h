#pragma once

#include "reporting/reportoptions.h"
#include "sowreports/unitgroups/unitindicators.h"

#include <QString>

// What the option forms of the unit-group reports 51 and 52 hand to their run.
namespace sowreports {

struct UnitGroupParams {
    QString GroupName; // as the header names it
    double LastDay = 0;
    int PeriodCount = 6; // the length of a period: count and unit
    int PeriodUnit = reporting::ScanRep::PeriodUnit::Months;
    int Periods = 6;   // report 52: the number of periods, 1 to 12
    int Criterion = 1; // report 52: the ranking choice's item index

    // With monthly periods the last day moves to a month's end (MonthEndLastDay).
    double EffectiveLastDay() const
    {
        return PeriodUnit == reporting::ScanRep::PeriodUnit::Months ? MonthEndLastDay(LastDay)
                                                                    : LastDay;
    }
    reporting::ReportPeriods ComparisonPeriods() const // report 51
    {
        return SinglePeriod(EffectiveLastDay(), PeriodCount, PeriodUnit);
    }
    reporting::ReportPeriods RankingPeriods() const // report 52
    {
        return ConsecutivePeriods(EffectiveLastDay(), Periods, PeriodCount, PeriodUnit);
    }
};

} // namespace sowreports
