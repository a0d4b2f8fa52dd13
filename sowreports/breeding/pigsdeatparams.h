#pragma once

#include "sowreports/kitnames.h"

// Report 36, piglet death causes: what its option form gives the collection.
namespace sowreports {

// The location level of the litters' table: the item index of its option plus 1.
enum class DeathLocationLevel { Pen = 1, Lock = 2, House = 3, None = 4 };

struct PigsDeatParams {
    ReportPeriods periods; // p periods; the period table only when p > 1
    int periodLength = 1;  // of one period, in units of periods.unit as the option gave it
    int periodUnit = reporting::ScanRep::PeriodUnit::Months;
    ValueGroups ageGroups;    // ages at death in days; none listed: no age table
    ValueGroups parityGroups; // of the sow; none listed: no parity table
    DeathLocationLevel level = DeathLocationLevel::None;
};

// The parity groups of litters: a first group of parity 0 alone is dropped (the others move
// up); otherwise a first group starting at parity 0 starts at 1.
void AdjustLitterParityGroups(reporting::ScanRep::GroupBounds &lower,
                              reporting::ScanRep::GroupBounds &upper, int &count);

} // namespace sowreports
