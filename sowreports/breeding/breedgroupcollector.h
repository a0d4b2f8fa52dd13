#pragma once

#include "sowreports/breeding/breedgroupparams.h"
#include "sowreports/breeding/scopewalk.h"

#include <array>
#include <cstdint>

namespace core {
struct GlobalContext;
}
namespace farmdata {
struct PackedSow;
}

// The breeding-group engine: every heat served within the breeding groups, over all sows
// of the report scope, followed to its outcome and, for the litters farrowed from it, to
// the farrowing and the weaning; summed into 47 figures per group and per total column and
// finished into the group's breeding, farrowing and weaning indexes.
namespace sowreports {

constexpr int BreedingGroupIndexCount = 47;
// Rows 1..53 (row 0 unused), one per group entry.
using BreedingGroupIndexes =
    std::array<std::array<float, BreedingGroupIndexCount>, MaxBreedingGroups + 1>;

// What a heat turned out to be.
enum class HeatClass : std::uint8_t {
    PresumedPregnant = 0, // no outcome, served more than 30 days before the working date
    TestedPregnant = 1,
    Farrowed = 2, // a farrowing record, or the parity went on without one
    Returned = 3,
    TestedEmpty = 4,
    Aborted = 5,
    PseudoPregnant = 6,
    Culled = 7,
    MovedOut = 8,
    EarNumberLost = 9,
    NotYetKnown = 10 // served 30 days or less before the working date
};

// One counted heat.
struct HeatRecord {
    double ServiceDate = 0;
    std::uint8_t Parity = 0; // of the service event
    int HeatNumber = 1;      // 1 for the first heat served in the parity
    int Matings = 1;
    double WeanDate = 0; // whole days; 0 when none
    int ReturnDays = 0;
    HeatClass Class = HeatClass::NotYetKnown;
};

// The litter of a farrowed heat whose farrowing is recorded (all zero otherwise).
struct LitterRecord {
    double FarrowDate = 0;
    int BornAlive = 0;
    int Stillborn = 0;
    int Mummified = 0;
    float MeanBirthWeight = 0;
    std::uint8_t WeaningState = 0; // 0 not weaned, 1 weaned, 2 nursing changed first
    int NurseEndPigs = 0;
    float NurseEndWeight = 0;
    float NurseEndPigDays = 0;
    double FirstWeanDate = 0;
    int FirstWeanPigs = 0;
    float FirstWeanWeight = 0;
    float FirstWeanPigDays = 0;
    int LaterWeanPigs = 0;
    int WeaningEvents = 0;
    int NetFostered = 0;
};

// The heat served at event `s` on `date` and, for a farrowed one, its litter.
HeatRecord MakeHeatRecord(const farmdata::PackedSow &sow, int s, double date, double workingDate,
                          LitterRecord &litter);

// The figures of the groups, summed and then finished.
struct BreedGroupFigures {
    BreedingGroupTable groups{}; // the params' ranges with the dates met
    BreedingGroupIndexes indexes{};

    // Adds one heat to group g (and its dates to the total column `total`).
    void AddHeat(int g, int total, const HeatRecord &heat, const LitterRecord &litter);
    // Adds another part's sums (the dates as ranges).
    void Add(const BreedGroupFigures &other, int first, int total);
};

struct BreedGroupResult {
    ScopeWalkResult walk;
    BreedGroupFigures figures;
};

// Walks the sows of ctx's scope into the groups of `params` (not finished). Raises
// SowWalkError when a unit's tables fail.
BreedGroupResult CollectBreedingGroups(const BreedGroupParams &params,
                                       const core::GlobalContext &ctx,
                                       const ScopeWalkOptions &options = {});

// Expected farrowing dates, the total column's sums, and every column's ratios.
void FinishBreedingGroups(const BreedGroupParams &params, BreedGroupFigures &figures);

} // namespace sowreports
