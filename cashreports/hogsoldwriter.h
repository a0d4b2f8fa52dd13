#pragma once

#include "cashreports/hogsoldcollector.h"

namespace core {
struct GlobalContext;
}
namespace reporting {
class TRepIniFile;
}

namespace cashreports {

inline const QString HogSoldTitle = QStringLiteral("สรุปการขายสุกร");

// The report text file: a section per unit place, then the sum of the chosen units.
// Raises reporting::ReportFileError when the file cannot be written.
void WriteHogSoldReport(const QString &textPath, const HogSoldResult &result);
// The layout values of a run; the scope row names the farm at the context's report level.
void SetHogSoldLayout(reporting::TRepIniFile &ini, const QString &layoutPath,
                      const HogSoldResult &result, const core::GlobalContext &ctx);

} // namespace cashreports
