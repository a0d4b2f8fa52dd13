#pragma once

#include "sowreports/breeding/breedpcollector.h"

namespace core {
struct GlobalContext;
}
namespace reporting {
class TRepIniFile;
}

// The text of report 31: the summary of outcomes by parity group, then the same figures by
// matings per heat and by heat order.
namespace sowreports {

inline const QString BreedPTitle = QStringLiteral("ประสิทธิภาพการผสม");

int BreedPLineChars(const ParityGroupParams &params);
void WriteBreedingPerformance(const QString &path, const ParityGroupParams &params,
                              const BreedPFigures &figures);
void SetBreedPLayout(reporting::TRepIniFile &ini, const ParityGroupParams &params,
                     const core::GlobalContext &ctx);

// The head of a table by parity group: the title, "ท้องที่" over the groups, the groups'
// captions (bounds joined by `separator`) and "รวม", and a rule cell per shown group, after
// an empty cell of `captionWidth`.
void WriteParityTableHead(TextReport &out, const QString &title, int titleWidth, int captionWidth,
                          const ValueGroups &groups, const QString &separator);

} // namespace sowreports
