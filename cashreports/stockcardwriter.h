#pragma once

#include "cashreports/stockcardcollector.h"

// Report 251's writer: for every input its opening and each movement with what came in,
// what went out, the units and the running balance after each line, then its totals and
// reconciliation; value totals over all inputs at the end.
namespace cashreports {

void WriteStockCard(const QString &textFile, const StockReportParams &params,
                    const StockCardResult &result);

} // namespace cashreports
