#pragma once

#include "sowreports/breeding/breedgroupcollector.h"

#include <QString>

namespace core {
struct GlobalContext;
}
namespace reporting {
class TRepIniFile;
}

// The column reports 23 and 24 of the breeding-group engine: the short layout (one line per
// group) and the long and full layouts (the indexes down, the groups across in blocks of
// 13), and their layout files.
namespace sowreports {

// An index's caption, whether it is written, and its decimals.
struct BreedingGroupIndexInfo {
    const char16_t *caption;
    bool shown;
    int decimals;
};
const BreedingGroupIndexInfo &BreedingGroupIndex(int i);

// Writes the finished figures in the params' layout into the report text file `path`.
void WriteBreedingGroupReport(const QString &path, const BreedGroupParams &params,
                              const BreedGroupFigures &figures);

// The whole run of the engine: collects, and when the collection ran to its end (not
// cancelled) finishes the figures and writes `outName` + ".txt"; a cancelled run writes
// nothing and leaves a previous file of that name as it was.
BreedGroupResult MakeBreedingGroupReport(const BreedGroupParams &params, const QString &outName,
                                         const core::GlobalContext &ctx,
                                         const ScopeWalkOptions &options = {});

// The layout file's header and columns (reports 23 and 24).
void SetBreedingGroupLayout(reporting::TRepIniFile &ini, const BreedGroupParams &params,
                            const core::GlobalContext &ctx);

} // namespace sowreports
