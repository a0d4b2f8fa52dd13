#pragma once

#include "sowreports/breeding/boarusecollector.h"

namespace core {
struct GlobalContext;
}
namespace reporting {
class TRepIniFile;
}

// The text of report 22: a row per boar with its age, its services per period, its total
// and its share of all services.
namespace sowreports {

inline const QString BoarUseTitle = QStringLiteral("การใช้พ่อพันธุ์");

// Characters a line: 7 for each period and 42.
int BoarUseLineChars(const BoarUseParams &params);
void WriteBoarUsage(const QString &path, const BoarUseParams &params, const BoarUseResult &result);
void SetBoarUseLayout(reporting::TRepIniFile &ini, const BoarUseParams &params,
                      const core::GlobalContext &ctx);

} // namespace sowreports
