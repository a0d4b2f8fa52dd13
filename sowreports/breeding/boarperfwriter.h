#pragma once

#include "sowreports/breeding/boarperfcollector.h"

namespace core {
struct GlobalContext;
}
namespace reporting {
class TRepIniFile;
}

// The text of report 32: a row per boar that served in the period, the total row and the
// closing lines.
namespace sowreports {

constexpr int BoarPerfLineChars = 95;
inline const QString BoarPerfTitle = QStringLiteral("ประสิทธิภาพพ่อพันธุ์");

void WriteBoarPerformance(const QString &path, const BoarPerfResult &result);
void SetBoarPerfLayout(reporting::TRepIniFile &ini, const BoarPerfParams &params,
                       const core::GlobalContext &ctx);

} // namespace sowreports
