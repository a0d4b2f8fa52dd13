#pragma once

#include "cashreports/chkpiginvparams.h"
#include "cashreports/cashreportkit.h"
#include "reporting/reportperiods.h"

#include <QHash>

#include <array>
#include <vector>

namespace core {
struct GlobalContext;
}

// The pig count report: the pigs of six categories each unit holds at the end of each
// period, and the farm total.
namespace cashreports {

constexpr int PigCategoryCount = 6; // sows, boars, suckling, nursery, finisher, gilts
constexpr int MaxListedUnits = 200;
// Counts by category, then by period (0 to n - 1).
using PigCounts = std::array<std::array<qint64, 12>, PigCategoryCount>;

struct ChkPigInvResult {
    reporting::ReportPeriods periods;
    QList<ReportUnit> units;       // listed units
    std::vector<PigCounts> counts; // by listed unit
    PigCounts total{};
    bool unlistedUnits = false; // more than 200 units were counted; the total has them all
    std::array<QString, PigCategoryCount> captions; // code book, cut to 15 characters
    QHash<int, QString> unitTypeNames;              // code book group 2 by unit type
    bool cancelled = false;
};

// Counts through the report data module as at each period end, for the farm the context
// names. All units: the farm's units of types 52 to 59 in unit-number order. Raises
// db::DbError when the pig count tables cannot be opened.
ChkPigInvResult CollectChkPigInv(core::GlobalContext &ctx, const ChkPigInvParams &params,
                                 const reporting::KeepGoing &keepGoing = {});

} // namespace cashreports
