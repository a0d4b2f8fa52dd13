#pragma once

#include "cashreports/ingredpricecollector.h"

namespace core {
struct GlobalContext;
}
namespace reporting {
class TRepIniFile;
}

namespace cashreports {

inline const QString IngredPriceTitle = QStringLiteral("ราคาซื้อปัจจัยการผลิต");

// The report text file: four lines a product, eight products a page.
// Raises reporting::ReportFileError when the file cannot be written.
void WriteIngredPriceReport(const QString &textPath, const IngredPriceResult &result);
void SetIngredPriceLayout(reporting::TRepIniFile &ini, const QString &layoutPath,
                          const IngredPriceResult &result, const core::GlobalContext &ctx);

} // namespace cashreports
