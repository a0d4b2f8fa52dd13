#pragma once

#include "sowreports/breeding/paritygroupparams.h"
#include "sowreports/breeding/scopewalk.h"

namespace sowreports {

// The walk of a report whose figures are one column per parity group
// (result.figures.groups): each unit's columns are added into the result's, then the groups
// into the total column. False when the walk was cancelled (the total is then left alone).
template <typename Unit, typename Result>
bool WalkParityGroups(Result &result, const ParityGroupParams &params,
                      const core::GlobalContext &ctx, const ScopeWalkOptions &options,
                      const QString &report)
{
    result.walk =
        WalkUnits<Unit>(params, ctx, options, SowWalkTitle(report), [&result](Unit &unit) {
            AddColumns(result.figures.groups, unit.figures.groups);
        });
    if (result.walk.cancelled)
        return false;
    SumIntoTotal(result.figures.groups, params.groups.total);
    return true;
}

} // namespace sowreports
