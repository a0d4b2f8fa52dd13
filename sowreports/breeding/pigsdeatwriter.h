#pragma once

#include "sowreports/breeding/pigsdeatcollector.h"

namespace core {
struct GlobalContext;
}
namespace reporting {
class TRepIniFile;
}

// The text of report 36: the tables wanted, in the order periods, age at death, parity
// group, location; nothing else, so with none wanted the file is empty.
namespace sowreports {

inline const QString PigsDeatTitle = QStringLiteral("สาเหตุลูกหมูตาย");

// The names of the death causes 1..18; 0 names the total row.
QString DeathCauseName(int cause);
int PigsDeatLineChars(const PigsDeatParams &params);
void WritePigletDeaths(const QString &path, const PigsDeatParams &params,
                       const PigsDeatFigures &figures);
void SetPigsDeatLayout(reporting::TRepIniFile &ini, const PigsDeatParams &params,
                       const core::GlobalContext &ctx);

} // namespace sowreports
