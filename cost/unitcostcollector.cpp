/*
 * Collects one unit-cost statement into a result that owns its state on the heap. The parameters
 * are copied into that state, and prepare applies the statement's own settings and picks the
 * computation to run. The farm's data is then loaded once, from the earliest day the periods need
 * up to the last day. The computation runs over a Run that ties together the state, the loaded
 * farm and the source's services. The result is marked cancelled when the computation reports a
 * stop or the source itself was cancelled.
 */
#include "cost/unitcostcollector.h"

#include "cost/costsource.h"
#include "cost/unitcostproc.h"
#include "stock/costdata.h"

namespace cost {

namespace {

using Compute = bool (*)(UcostProc::Run &, UnitCostResult &);

// Delegates to ComputeUnitCost with the unit, period count and last day already on the state; the
// result argument is not used.
bool unitCost(UcostProc::Run &run, UnitCostResult &)
{
    UcostState &def = run.def;
    return UcostProc::ComputeUnitCost(run, def.UnitRef, def.PeriodCount, def.LastDay);
}

// Expense statement for one unit: clears all six stage blocks, builds only the main unit (with the
// same false flag ComputeUnitCostLight passes) and gathers it, then divides by production units.
// Returns false when Esc was pressed after gathering or after counting.
bool unitExpense(UcostProc::Run &run, UnitCostResult &)
{
    UcostState &def = run.def;
    for (StageBlock *b : {&def.MainBlock, &def.SemenBlock, &def.ReplacementBlock, &def.WeaningBlock,
                          &def.NurseryBlock, &def.FinishingBlock})
        *b = StageBlock{};
    UcostProc::BuildUnit(def, run.farm, def.UnitRef, def.MainBlock.Record, def.PeriodCount, false,
                         def.PeriodLength, def.PeriodUnit, def.LastDay);
    UcostProc::GatherUnit(run, def.MainBlock);
    if (run.services.Cancelled())
        return false;
    UcostProc::CountUnitProductionUnits(run);
    if (run.services.Cancelled())
        return false;
    // Set before the division, so the summary level holds even though the expense per unit is
    // computed last.
    def.SummaryLevel = 1;
    UcostProc::UnitExpensePerProductionUnit(def);
    return true;
}

// Taking the compare function as a template argument gives each comparison kind a function that
// matches the Compute signature, so prepare can return either through one pointer type.
template <UcostProc::CompareOutcome (*compare)(UcostProc::Run &)>
bool comparison(UcostProc::Run &run, UnitCostResult &result)
{
    const UcostProc::CompareOutcome outcome = compare(run);
    // Names not found in the unit table reach the caller through the result, even when the
    // comparison was stopped.
    result.missingUnits = outcome.missing;
    return outcome.completed;
}

bool stageCost(UcostProc::Run &run, UnitCostResult &)
{
    UcostState &def = run.def;
    return UcostProc::ComputeSectionCost(run, def.StageType, def.PeriodCount, def.LastDay);
}

// Section expense works in SemenBlock as scratch space; only the main and semen blocks are
// cleared, and the other blocks keep what they held.
bool stageExpense(UcostProc::Run &run, UnitCostResult &)
{
    UcostState &def = run.def;
    def.MainBlock = StageBlock{};
    def.SemenBlock = StageBlock{};
    StageBlock &work = def.SemenBlock;
    UcostProc::BuildSection(def, run.farm, def.StageType, work.Record, def.PeriodCount,
                            def.PeriodLength, def.PeriodUnit, def.LastDay);
    UcostProc::GatherSection(run, work);
    if (run.services.Cancelled())
        return false;
    // No cancel check between counting and dividing; a stop during counting still produces the
    // division, over whatever counts were reached.
    UcostProc::CountSectionProductionUnits(run, work);
    UcostProc::SectionExpensePerProductionUnit(def, work);
    def.SummaryLevel = 0;
    return true;
}

// The statement's own settings on the state, and its computation.
Compute prepare(UcostState &def)
{
    // One column for each period plus a total column: three periods give four columns.
    def.ColumnCount = def.PeriodCount + 1;
    switch (def.Statement) {
    case UnitStatement::UnitCost:
        def.WithDepreciation = true;
        def.ExpenseMode = false;
        return &unitCost;
    case UnitStatement::UnitExpense:
        def.ExpenseMode = true;
        return &unitExpense;
    case UnitStatement::UnitCostCompare:
    case UnitStatement::UnitExpenseCompare: {
        const bool expense = def.Statement == UnitStatement::UnitExpenseCompare;
        if (!expense)
            def.WithDepreciation = true;
        def.ExpenseMode = expense;
        // The layout's dates: the periods asked for, before the comparison narrows them to one.
        def.CompareUnitNames = def.CompareUnitNames.mid(0, MaxCompareUnits);
        def.CompareUnitCount = int(def.CompareUnitNames.size());
        // Called while PeriodCount still holds the requested count, so the layout's dates cover
        // all the periods asked for before the count is narrowed to one.
        UcostProc::SetReportPeriods(def, def.ComparePeriods, def.PeriodCount, def.LastDay);
        def.PeriodCount = 1;
        // A single period plus its total column.
        def.ColumnCount = 2;
        // Cleared here so columns of names that are not found stay at 0.
        def.CompareTable = {};
        return expense ? &comparison<&UcostProc::ComputeExpenseCompare>
                       : &comparison<&UcostProc::ComputeCostCompare>;
    }
    case UnitStatement::StageCost:
        def.WithDepreciation = true;
        def.ExpenseMode = false;
        return &stageCost;
    case UnitStatement::StageExpense:
        def.ExpenseMode = true;
        def.PriceType = ActualPrice;
        def.PrintAllStages = false;
        return &stageExpense;
    }
    // Reached only by a statement value the switch does not list; it falls back to the unit-cost
    // computation.
    return &unitCost;
}

} // namespace

UnitCostResult CollectUnitCost(const UnitCostParams &params, core::GlobalContext &ctx,
                               core::ProgressWindow *progress)
{
    // Closes the progress window on every return, including when an exception such as a table-open
    // failure leaves the function.
    const ProgressCloser closer{progress};
    UnitCostResult result;
    UcostState &def = *result.state;
    // Assigns only the UnitCostParams base part of the state; the blocks and tables keep their
    // fresh defaults.
    static_cast<UnitCostParams &>(def) = params;
    // Must run before loading: for comparisons it has already narrowed PeriodCount to 1 and set
    // the report periods, and EarliestDataDay reads those.
    const Compute compute = prepare(def);
    CostSource source(ctx, progress);
    source.Load(EarliestDataDay(def, def.PeriodCount), def.LastDay);
    UcostProc::SetServiceUnits(def, source.Farm());
    UcostProc::Run run{def, source.Farm(), source};
    // Cancelled when the computation returns false or the source saw Esc while loading.
    result.cancelled = !compute(run, result) || source.Cancelled();
    return result;
}

} // namespace cost
