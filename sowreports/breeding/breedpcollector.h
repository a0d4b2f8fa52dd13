#pragma once

#include "sowreports/breeding/paritygroupparams.h"
#include "sowreports/breeding/scopewalk.h"

#include <array>

namespace core {
struct GlobalContext;
}

// The collection of report 31: the heats served within the period, by parity group, with
// what became of them, split also by the matings of the heat and by the heat's order in
// its parity.
namespace sowreports {

constexpr int MaxParityColumns = reporting::ScanRep::MaxGroups + 1;

struct BreedPSummary {
    int served = 0;
    int known = 0; // the outcome is known
    int farrowed = 0;
    int notFarrowed = 0;
    std::array<int, 5> outcome{}; // 0 returned, 1 tested empty, 2 aborted, 3 pseudo, 4 other
};

// Cells of a row and group: 0 served, 1 known, 2 returned, 3 % returned, 4 farrowed,
// 5 % farrowed, 6 total born, 7 born alive, 8 dead and mummified (sums, then averages),
// 9 litters of fewer than 7 born alive.
using BreedPCells = std::array<double, 10>;
// Rows 1..3 by groups 1..13.
using BreedPTable = std::array<std::array<BreedPCells, MaxParityColumns + 1>, 4>;

struct BreedPFigures {
    std::array<BreedPSummary, MaxParityColumns + 1> summary{};
    BreedPTable byMatings{};   // rows: 1, 2, 3 or more matings
    BreedPTable byHeatOrder{}; // rows: first heat, second, third or later
    int ExcludedSows = 0;      // moved out of the herd before any other end

    void Add(const BreedPFigures &other);
};

struct BreedPResult {
    ScopeWalkResult walk;
    BreedPFigures figures;
};

// Walks the unit of ctx; totals and ratios unless cancelled. Raises SowWalkError when its
// tables fail.
BreedPResult CollectBreedingPerformance(const ParityGroupParams &params,
                                        const core::GlobalContext &ctx,
                                        const ScopeWalkOptions &options = {});

} // namespace sowreports
