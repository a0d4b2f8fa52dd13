#pragma once

#include "cashreports/cashreportkit.h"
#include "cashreports/stockcardcollector.h"
#include "cashreports/stockproducts.h"
#include "core/global.h"

#include <vector>

// Report 250's collection, the stock summary of the inputs of one farm: for every chosen
// input the stock at the start of a period, what came in and went out, the reconciliation
// (what the stock counts and the stock's rule set) and the stock at the end; quantities and
// values, the values totalled. No widgets and no message boxes.
namespace cashreports {

struct StockSummaryLine {
    int prodCode = 0;
    QString prodName; // at most 18 characters
    QString unitName; // at most 5
    double factor = 0;
    bool weightOrVolume = false;
    // A stock count in the period, or a value the stock's rule set that the card prints:
    // the reconciliation cells show figures, "." otherwise.
    bool reconciled = false;
    StockFigures opening, received, issued, adjustment, closing;
};

struct SumStockResult {
    bool listed = false; // there were products to walk: the header is written
    std::vector<StockSummaryLine> lines;
    StockFigures totals[5]; // values of opening, received, issued, adjustment, closing
    bool cancelled = false;
};

// The figures of the chosen products through the running stock of `ctx`'s farm and its
// movement tables. Esc (`keepGoing` false) stops choices other than the set.
SumStockResult CollectSumStock(core::GlobalContext &ctx, const StockReportParams &params,
                               const reporting::KeepGoing &keepGoing = {});

} // namespace cashreports
