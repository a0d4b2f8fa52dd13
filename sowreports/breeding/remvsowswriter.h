#pragma once

#include "sowreports/breeding/remvsowscollector.h"

namespace core {
struct GlobalContext;
}
namespace reporting {
class TRepIniFile;
}

// The text of report 35: a row per removal kind and, under the first two kinds, per cause,
// by parity group with the total, the share of all removals and the average parity.
namespace sowreports {

inline const QString RemvSowsTitle = QStringLiteral("สาเหตุการคัดทิ้ง");

int RemvSowsLineChars(const ParityGroupParams &params);
void WriteRemovals(const QString &path, const ParityGroupParams &params,
                   const RemvSowsFigures &figures, const RemovalNames &names);
void SetRemvSowsLayout(reporting::TRepIniFile &ini, const ParityGroupParams &params,
                       const core::GlobalContext &ctx);

} // namespace sowreports
