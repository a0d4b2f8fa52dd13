#pragma once

#include "sowreports/forms/reportformnames.h"

// The runner of the unit-level reports that work with the unit's own herd parameters
// (gestation length, vaccination programme): RunReportForm at level 3 with the unit's
// parameters read into the program's when the form is made, and the farm's read back
// when it is gone, also after a failure.
namespace sowreports {

void RunWithUnitHerdParams(const std::function<std::unique_ptr<TReportForm>()> &makeForm,
                           core::GlobalContext &ctx);

} // namespace sowreports
