#pragma once

#include "cashreports/sumstockcollector.h"

namespace reporting {
class TRepIniFile;
}

// Report 250's writer: one line an input with its figures and unit prices, the value
// totals at the end; the header on every page.
namespace cashreports {

void WriteSumStock(const QString &textFile, const StockReportParams &params,
                   const SumStockResult &result);
// The layout of the stock reports: title, the days, the scope, 193 characters.
void SetStockReportLayout(reporting::TRepIniFile &ini, const QString &title,
                          const StockReportParams &params, const core::GlobalContext &ctx);

} // namespace cashreports
