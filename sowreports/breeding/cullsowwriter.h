#pragma once

#include "sowreports/breeding/cullsowcollector.h"

namespace core {
struct GlobalContext;
}
namespace reporting {
class TRepIniFile;
}

// The text of report 34: members, complete and open records by parity group, removals by
// class and stage, open records by stage.
namespace sowreports {

inline const QString CullSowTitle = QStringLiteral("วิเคราะห์การคัดทิ้ง");

int CullSowLineChars(const ParityGroupParams &params);
void WriteCullingCohort(const QString &path, const ParityGroupParams &params,
                        const CullSowFigures &figures);
void SetCullSowLayout(reporting::TRepIniFile &ini, const ParityGroupParams &params,
                      const core::GlobalContext &ctx);

} // namespace sowreports
