#pragma once

#include "cashreports/sumtransaccollector.h"
#include "core/global.h"

namespace reporting {
class TRepIniFile;
}

// Report 252's writer: the withdrawals of each input per period (value, amount and unit
// price), the value totals per period and the values by product class. A column report.
namespace cashreports {

// Writes the column report text file: nothing but the final form feed when no product
// was listed or the collection was cancelled.
void WriteSumTransac(const QString &textFile, const SumTransacParams &params,
                     const SumTransacResult &result);

void SetSumTransacLayout(reporting::TRepIniFile &ini, const SumTransacParams &params, bool portrait,
                         const core::GlobalContext &ctx);

} // namespace cashreports
