#pragma once

#include "sowreports/breeding/paritygroupparams.h"
#include "sowreports/breeding/scopewalk.h"

#include <array>

namespace core {
struct GlobalContext;
}

// The collection of report 34: the cohort of gilts entered and sows farrowed within the
// period, each followed to its next farrowing or removal, by parity group.
namespace sowreports {

// Stages of the cycle, 1..4: entered, farrowed, weaned, served.
constexpr int CullStages = 4;
// Classes of removal: 0 sold, 1 died, 2 moved, destroyed and the like.
constexpr int CullClasses = 3;

struct CullSowGroup {
    int members = 0;
    int complete = 0;
    int endedFarrowing = 0;
    int endedRemoval = 0;
    // [class][stage], stage 0 the class's total over the stages.
    std::array<std::array<int, CullStages + 1>, CullClasses> removals{};
    std::array<int, CullStages + 1> open{}; // [stage], 0 the total

    void Add(const CullSowGroup &other);
};

struct CullSowFigures {
    std::array<CullSowGroup, reporting::ScanRep::MaxGroups + 2> groups{}; // 1..count + 1
};

struct CullSowResult {
    ScopeWalkResult walk;
    CullSowFigures figures;
};

// The class of a culling's removal kind.
int CullClassOfKind(int kind);

// Walks the sows of the unit of ctx; totals unless cancelled. Raises SowWalkError when its
// tables fail.
CullSowResult CollectCullingCohort(const ParityGroupParams &params, const core::GlobalContext &ctx,
                                   const ScopeWalkOptions &options = {});

} // namespace sowreports
