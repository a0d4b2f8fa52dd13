#pragma once

#include "sowreports/breeding/boarperfparams.h"
#include "sowreports/breeding/scopewalk.h"

#include <QString>

#include <vector>

namespace core {
struct GlobalContext;
}

// The collection of report 32: for each boar of the unit, the services it gave within the
// period and what became of the heats it served alone.
namespace sowreports {

// Rows 2..499 of the table hold boars: 498 at most.
constexpr int MaxBoarPerfBoars = 498;
// The number the overflow warning names.
constexpr int BoarPerfTableRows = 500;

struct BoarPerfRow {
    QString boar;
    int services = 0; // every mating
    int heats = 0;    // served by this boar alone, of sows neither moved out nor lost
    float paritySum = 0;
    int returns = 0;
    int farrowed = 0;
    float farrowParitySum = 0;
    float bornAliveSum = 0;
    float bornDeadSum = 0; // stillborn and mummified

    void Add(const BoarPerfRow &other);
};

struct BoarPerfResult {
    ScopeWalkResult walk;
    BoarPerfRow placeholder;        // services without a boar number
    std::vector<BoarPerfRow> boars; // the listed boars in ear-number order
    int OverflowBoars = 0;          // listed boars beyond the table
    BoarPerfRow totals;             // over the listed boars
};

inline const QString BoarPerfPlaceholder = QStringLiteral("------- ");

// Walks the unit of ctx. Raises SowWalkError when its tables fail.
BoarPerfResult CollectBoarPerformance(const BoarPerfParams &params, const core::GlobalContext &ctx,
                                      const ScopeWalkOptions &options = {});

} // namespace sowreports
