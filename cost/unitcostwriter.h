#pragma once

#include "cost/unitcostcollector.h"

#include <QString>

// The report text of a unit statement, in the cost statements' column markup.
namespace cost {

// Writes the statement of `result.state->Statement`; the layout of the state gets its group
// totals. Raises reporting::ReportFileError when the file cannot be written.
void WriteUnitCostReport(const QString &textPath, UnitCostResult &result);

} // namespace cost
