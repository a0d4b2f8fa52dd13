#pragma once

#include "cost/unitcostdef.h"
#include "cost/unitcostparams.h"

#include <QStringList>

#include <memory>

namespace core {
struct GlobalContext;
class ProgressWindow;
} // namespace core

// The unit statements' collector: its own report data module, the farm's rows read once
// (read-only, in read batches), the statement's computation. No widgets and no messages: a
// table that does not open (another workstation holds it exclusively) raises the table
// layer's db::DbError; Esc in the progress window sets `cancelled`. The progress window is
// closed on every way out.
namespace cost {

struct UnitCostResult {
    // The run's state: its parameters as the computation left them, the blocks, the
    // comparison table and the layout the writer fills (on the heap: the tables are large).
    std::unique_ptr<UcostState> state = std::make_unique<UcostState>();
    QStringList missingUnits; // comparison names not in the farm's unit table
    bool cancelled = false;
};

UnitCostResult CollectUnitCost(const UnitCostParams &params, core::GlobalContext &ctx,
                               core::ProgressWindow *progress);

} // namespace cost
