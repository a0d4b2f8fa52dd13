#pragma once

#include "sowreports/breeding/paritygroupparams.h"
#include "sowreports/breeding/scopewalk.h"

#include <array>

namespace core {
struct GlobalContext;
}

// The collection of report 35: the sows removed within the period, by kind of removal
// (code-book group 34) and, for the first two kinds, by cause (group 33), by parity group.
namespace sowreports {

constexpr int RemovalKinds = 5;   // 0..4
constexpr int RemovalCauses = 51; // 1..51
constexpr int MaxGroupColumns = reporting::ScanRep::MaxGroups + 2;

struct RemvSowsFigures {
    std::array<std::array<int, RemovalKinds>, MaxGroupColumns> kinds{}; // [group][kind]
    // [group][kind 0 or 1][cause]
    std::array<std::array<std::array<int, RemovalCauses + 1>, 2>, MaxGroupColumns> causes{};
    std::array<int, MaxGroupColumns> all{};
    std::array<double, RemovalKinds> kindParity{};
    std::array<std::array<double, RemovalCauses + 1>, 2> causeParity{};
    double allParity = 0;

    void Add(const RemvSowsFigures &other);
};

struct RemvSowsResult {
    ScopeWalkResult walk;
    RemvSowsFigures figures;
};

// A culling's removal kind as a row: kinds outside 0..4 count in the last kind.
int RemovalKindRow(int kind);
// A culling's cause as a row: causes outside 1..51 count as 51.
int RemovalCauseRow(int cause);

// The code-book names of the kinds and causes ("ไม่ระบุ" for a code without one).
struct RemovalNames {
    std::array<QString, RemovalKinds> kinds;
    std::array<QString, RemovalCauses + 1> causes;
};
RemovalNames LoadRemovalNames(const core::GlobalContext &ctx);

// Walks the removed sows of the unit of ctx; totals unless cancelled. Raises SowWalkError
// when its tables fail.
RemvSowsResult CollectRemovals(const ParityGroupParams &params, const core::GlobalContext &ctx,
                               const ScopeWalkOptions &options = {});

} // namespace sowreports
