#pragma once

#include "sowreports/breeding/boaruseparams.h"
#include "sowreports/breeding/scopewalk.h"

#include <QString>

#include <array>
#include <vector>

namespace core {
struct GlobalContext;
}

// The collection of report 22: every boar of the unit present during the report window
// (idle ones too), and the services each gave in each period.
namespace sowreports {

constexpr int MaxBoarUsePeriods = 12;
// Rows 2..299 of the list hold boars: 298 at most.
constexpr int MaxBoarUseBoars = 298;
constexpr int BoarUseListRows = 300;

struct BoarUseRow {
    QString boar; // ear number; "--" for services without a boar number, "อื่นๆ   " for others
    float age = 0; // months at the last day; 0 when the birth date is not known
    std::array<int, MaxBoarUsePeriods + 1> counts{}; // periods 1..n
    int total = 0;
};

struct BoarUseResult {
    ScopeWalkResult walk;
    // The placeholder row, the listed boars in ear-number order, and the row of the other
    // boars when it has services.
    std::vector<BoarUseRow> rows;
    int listedBoars = 0;
    bool TooManyBoars = false; // more boars qualified than the list holds
    std::array<int, MaxBoarUsePeriods + 1> periodTotals{};
    int grandTotal = 0;
};

inline const QString BoarUsePlaceholder = QStringLiteral("--");
inline const QString BoarUseOthers = QStringLiteral("อื่นๆ   ");

// Walks the unit of ctx (its scope at unit level). Raises SowWalkError when its tables fail.
BoarUseResult CollectBoarUsage(const BoarUseParams &params, const core::GlobalContext &ctx,
                               const ScopeWalkOptions &options = {});

// The boars as both boar reports order and find them: ear numbers compared character by
// character.
bool BoarNumberLess(const QString &a, const QString &b);
// Whether a boar record is listed for a report window: a boar in the herd whose last event
// is not after the last day, or a removed boar whose last event is not before the first
// day and whose first event is not after the last day.
bool BoarListed(const farmdata::PackedSow &boar, double firstDay, double lastDay);
// A boar number as a service records it, cut to 12 characters; empty for one without.
QString ServiceBoarNumber(const farmdata::PackedEvent &service);

} // namespace sowreports
