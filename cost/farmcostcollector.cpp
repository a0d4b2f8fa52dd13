/*
 * Runs one farm statement. The parameters are copied into a fresh state, the farm's window is
 * built from the site's farm table, and the rows are read once over the span the windows need.
 * They are then passed to ComputeFarm. The stock set is opened lazily, only if stock values are
 * asked for. ProgressCloser and the local StockClose guard tidy up on every exit, including a
 * thrown table error.
 */
#include "cost/farmcostcollector.h"

#include "core/global.h"
#include "cost/costsource.h"
#include "stock/costdata.h"

namespace cost {

FarmCostResult CollectFarmCost(const FarmCostParams &params, core::GlobalContext &ctx,
                               core::ProgressWindow *progress)
{
    const ProgressCloser closer{progress};
    FarmCostResult result;
    FcostState &def = *result.state;
    // This assignment copies only the FarmCostParams part into the state.
    static_cast<FarmCostParams &>(def) = params;
    def.ExpenseMode = def.Statement == FarmStatement::FarmExpense;
    // Statements other than the expense statement always include depreciation.
    if (!def.ExpenseMode)
        def.WithDepreciation = true;
    def.ColumnCount = def.PeriodCount + 1;
    BuildFarm(def, ctx.zqMainFilePath);
    if (def.ExpenseMode) // every window equals its period
        for (int c = 1; c <= def.ColumnCount; ++c)
            def.Farm.Periods.WindowStart[size_t(c)] = def.Farm.Periods.StartDate[size_t(c)];
    CostSource source(ctx, progress);
    const PeriodRecord &p = def.Farm.Periods;
    // The rows read run from the first column's window start to the last period's end.
    source.Load(p.WindowStart[1], p.EndDate[size_t(def.PeriodCount)]);
    bool stockOpen = false;
    const auto stockValue = [&](int prodCode, double date) {
        // The inventory opens on the first request. If opening fails, it is closed and the failure
        // is raised, while stockOpen stays false so StockClose does not close it again.
        if (!stockOpen) {
            if (!source.Data().OpenInventory()) {
                source.Data().CloseInventory();
                source.Data().RaiseLastFailure();
            }
            stockOpen = true;
        }
        stock::TCheckInvRec figure;
        // A product with no inventory figure at that date counts as 0.
        return source.Data().FindInventory(prodCode, figure, date) > 0 ? figure.TotalValue : 0.0;
    };
    // Declared after source, so it is destroyed first. It closes the inventory only if it was
    // opened, even when ComputeFarm throws.
    struct StockClose {
        CostSource &s;
        bool &open;
        ~StockClose()
        {
            if (open)
                s.Data().CloseInventory();
        }
    } stockClose{source, stockOpen};
    result.cancelled = !ComputeFarm(def, source.Farm(), source, stockValue);
    return result;
}

} // namespace cost
