#pragma once

#include "sowreports/breeding/paritygroupparams.h"
#include "sowreports/breeding/scopewalk.h"

#include <array>

namespace core {
struct GlobalContext;
}

// The collection of report 33: the intervals from weaning to the first service of a parity
// and from a heat to the repeat service, of the heats served within the period, by parity
// group and interval class.
namespace sowreports {

constexpr int WeanClasses = 8;
constexpr int ReturnClasses = 5;
// Bounds of the classes in whole days: a value goes to the first class whose upper bound it
// does not exceed; the lower bounds only label the rows.
inline constexpr std::array<int, WeanClasses> WeanClassLower = {0, 5, 8, 13, 18, 25, 36, 49};
inline constexpr std::array<int, WeanClasses> WeanClassUpper = {4, 7, 12, 17, 24, 35, 48, 115};
inline constexpr std::array<int, ReturnClasses> ReturnClassLower = {10, 18, 25, 36, 49};
inline constexpr std::array<int, ReturnClasses> ReturnClassUpper = {17, 24, 35, 48, 108};

struct ServEffGroup {
    std::array<int, WeanClasses> weanClasses{};
    int firstServices = 0;
    float weanSum = 0;
    int returned = 0; // first services known to have returned
    float weanAverage = 0;
    std::array<int, ReturnClasses> returnClasses{};
    int repeatServices = 0;
    float returnSum = 0;
    float returnAverage = 0;

    void Add(const ServEffGroup &other);
};

struct ServEffFigures {
    std::array<ServEffGroup, reporting::ScanRep::MaxGroups + 2> groups{}; // 1..count + 1
};

struct ServEffResult {
    ScopeWalkResult walk;
    ServEffFigures figures;
};

// Walks the sows of the unit of ctx; totals and averages unless cancelled. Raises
// SowWalkError when its tables fail.
ServEffResult CollectServiceIntervals(const ParityGroupParams &params,
                                      const core::GlobalContext &ctx,
                                      const ScopeWalkOptions &options = {});

} // namespace sowreports
