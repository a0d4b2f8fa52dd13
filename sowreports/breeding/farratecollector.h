#pragma once

#include "sowreports/breeding/farrateparams.h"
#include "sowreports/breeding/scopewalk.h"

#include <array>

namespace core {
struct GlobalContext;
}

// The collection of report 21: the heats served in each service period, over every sow of
// the report scope, counted by what became of them and by how many weeks after service
// they were still presumed pregnant.
namespace sowreports {

constexpr int MaxFarRatePeriods = 24;
constexpr int FarRateWeeks = 16;

struct FarRateFigures {
    // [k][w]: heats of period k (w = 0) and those still presumed pregnant w weeks after
    // service (w = 1..16); k = 1..24.
    std::array<std::array<int, FarRateWeeks + 1>, MaxFarRatePeriods + 1> WeekCounts{};
    std::array<int, MaxFarRatePeriods + 1> FarrowedCount{};
    std::array<int, MaxFarRatePeriods + 1> PregnantCount{};
    // [k][kind]: ended without farrowing, by outcome kind (0 returned, 1 tested empty,
    // 2 aborted, 3 pseudo-pregnant, 4 other cause).
    std::array<std::array<int, 5>, MaxFarRatePeriods + 1> OutcomeCounts{};
    int ExcludedSows = 0; // moved out of the herd after a heat of the window

    // Totals (SumFarrowTotals).
    int CompletePeriods = 1;
    std::array<int, FarRateWeeks + 1> WeekTotals{};
    int FarrowedTotal = 0;
    int HeatsTotal = 0;
    int PregnantOrFarrowedTotal = 0;
    std::array<int, 5> OutcomeTotals{};

    void Add(const FarRateFigures &other);
};

struct FarRateResult {
    ScopeWalkResult walk;
    FarRateFigures figures;
};

// Walks the sows of ctx's scope. Raises SowWalkError when a unit's tables fail. The totals
// are summed unless the walk was cancelled.
FarRateResult CollectFarrowRates(const FarRateParams &params, const core::GlobalContext &ctx,
                                 const ScopeWalkOptions &options = {});

} // namespace sowreports
