#pragma once

#include "sowreports/breeding/serveffcollector.h"

namespace core {
struct GlobalContext;
}
namespace reporting {
class TRepIniFile;
}

// The text of report 33: first services after weaning (counts and percentages by interval
// class), then repeat services (the same by return interval).
namespace sowreports {

inline const QString ServEffTitle = QStringLiteral("วิเคราะห์ผสมหลังหย่านม");

int ServEffLineChars(const ParityGroupParams &params);
void WriteServiceIntervals(const QString &path, const ParityGroupParams &params,
                           const ServEffFigures &figures);
void SetServEffLayout(reporting::TRepIniFile &ini, const ParityGroupParams &params,
                      const core::GlobalContext &ctx);

} // namespace sowreports
