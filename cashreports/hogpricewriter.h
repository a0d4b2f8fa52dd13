#pragma once

#include "cashreports/hogpricecollector.h"

namespace core {
struct GlobalContext;
}
namespace reporting {
class TRepIniFile;
}

namespace cashreports {

inline const QString HogPriceTitle = QStringLiteral("ราคาซื้อขายสุกร");

// The report text file: the purchase section, then the sales section on a new page.
// Raises reporting::ReportFileError when the file cannot be written.
void WriteHogPriceReport(const QString &textPath, const HogPriceResult &result);
// The layout values of a run (column view, caption column and n + 1 figure columns).
void SetHogPriceLayout(reporting::TRepIniFile &ini, const QString &layoutPath,
                       const HogPriceResult &result, const core::GlobalContext &ctx);

} // namespace cashreports
