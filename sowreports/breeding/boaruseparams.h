#pragma once

#include "sowreports/kitnames.h"

// Report 22, boar usage: what its option form gives the collection.
namespace sowreports {

struct BoarUseParams {
    ReportPeriods periods; // 1 to 12 periods
};

} // namespace sowreports
