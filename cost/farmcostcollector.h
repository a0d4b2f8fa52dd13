#pragma once

#include "cost/farmcostparams.h"
#include "cost/farmcostdef.h"

#include <memory>

namespace core {
struct GlobalContext;
class ProgressWindow;
} // namespace core

// The farm statements' collector: the farm's window from the site's farm table, the farm's
// rows read once, pig counts and, with a stock rate, the stock values at the period ends (the
// stock set then must open too). No widgets and no messages: a table that does not open
// raises the table layer's db::DbError; Esc in the progress window sets `cancelled`. The
// progress window is closed on every way out.
namespace cost {

struct FarmCostResult {
    // The run's state: its parameters, the farm's window, the line table and the layout the
    // writer fills (on the heap: the table is large).
    std::unique_ptr<FcostState> state = std::make_unique<FcostState>();
    bool cancelled = false;
};

FarmCostResult CollectFarmCost(const FarmCostParams &params, core::GlobalContext &ctx,
                               core::ProgressWindow *progress);

} // namespace cost
