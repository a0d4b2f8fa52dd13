#pragma once

#include "sowreports/kitnames.h"

// Report 41, the abortion analysis: what its option form gives the collection.
namespace sowreports {

struct SowAbortParams {
    double FirstDay = 0;
    double LastDay = 0;
    ValueGroups groups; // with the summary group unless the one group is 0 to 30
    bool totalWanted = true;
    bool listWanted = false; // the list of the aborted sows
};

// Whether the list of groups asks for a total column: unless it is the single group 0..30.
bool AbortTotalWanted(const reporting::ScanRep::GroupBounds &lower,
                      const reporting::ScanRep::GroupBounds &upper, int count);

} // namespace sowreports
