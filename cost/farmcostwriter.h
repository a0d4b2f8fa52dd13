#pragma once

#include "cost/farmcostcollector.h"

#include <QString>

// The report text of a farm statement, in the cost statements' column markup.
namespace cost {

// Writes the statement of `result.state->Statement`; the layout of the state gets its group
// totals. Raises reporting::ReportFileError when the file cannot be written.
void WriteFarmCostReport(const QString &textPath, FarmCostResult &result);

} // namespace cost
