#pragma once

#include "cashreports/feedmixparams.h"
#include "cashreports/cashreportkit.h"
#include "reporting/reportperiods.h"

#include <map>
#include <vector>

namespace core {
struct GlobalContext;
}

// The feed mixing report: the feeds made and the raw materials used per period.
namespace cashreports {

// One product of a section with its sums per period (0 to n - 1).
struct MixedProduct {
    int code = 0;
    QString name; // "ไม่พบชื่อสิ้นค้า" when the code is not in the catalogue
    QString unit; // of its scale, at most 10 characters
    double factor = 1;
    bool weightOrVolume = false;
    std::vector<double> amount;
    std::vector<double> value;
};

struct FeedMixResult {
    FeedMixParams params;
    reporting::ReportPeriods periods;
    std::vector<MixedProduct> made; // by product code
    std::vector<MixedProduct> used;
    bool cancelled = false;
    bool empty() const { return made.empty() && used.empty(); }
};

// Sums the mixings of the farm the context names ("MixHead.DB" by date, each head's
// "MixBody.DB" rows by their own date). The run holds the work table "FeedMix.DB" of the
// private work folder exclusively and leaves it empty, so a second run on the workstation
// (the main program and the report program together) fails with the table layer's
// message. Raises db::DbError when a table cannot be opened.
FeedMixResult CollectFeedMix(core::GlobalContext &ctx, const FeedMixParams &params,
                             const reporting::KeepGoing &keepGoing = {});

} // namespace cashreports
