#pragma once

#include "cashreports/sumpurchasecollector.h"

namespace core {
struct GlobalContext;
}
namespace reporting {
class TRepIniFile;
}

namespace cashreports {

inline const QString SumPurchaseTitle = QStringLiteral("สรุปการซื้อปัจจัยการผลิต");
// The report breaks its own pages after this many lines, whatever the printer.
constexpr int SumPurchasePageLines = 37;

// The report text file; with no product only the final form feed.
// Raises reporting::ReportFileError when the file cannot be written.
void WriteSumPurchaseReport(const QString &textPath, const SumPurchaseResult &result);
void SetSumPurchaseLayout(reporting::TRepIniFile &ini, const QString &layoutPath,
                          const SumPurchaseResult &result, const core::GlobalContext &ctx);

} // namespace cashreports
