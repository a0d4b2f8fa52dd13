#pragma once

#include "sowreports/kitnames.h"

// Report 21, the farrowing-rate monitor: what its option form gives the collection.
namespace sowreports {

struct FarRateParams {
    ReportPeriods periods;  // 1 to 24 service periods
    bool countPart = true;  // the weekly counts
    bool causePart = false; // the outcomes of the heats that did not farrow
    double WorkingDate = 0;
};

// The items of the form's report-kind option, by index.
enum class FarRateKind { Counts = 0, Causes = 1, Both = 2 };

} // namespace sowreports
