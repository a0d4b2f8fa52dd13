// Whole statements: a unit or section with its upstream sections, production units and the
// comparisons of units.
#include "cost/unitcostproc.h"

#include "farmdata/farmdata.h"
#include "stock/costdata.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace cost::UcostProc {

namespace {

using farmdata::UnitType;
using Section = stock::TCostData;

// Resets all six stage blocks so that no earlier run's records or lines carry over.
void zeroBlocks(UcostState &def)
{
    for (StageBlock *b : {&def.MainBlock, &def.SemenBlock, &def.ReplacementBlock, &def.WeaningBlock,
                          &def.NurseryBlock, &def.FinishingBlock})
        *b = StageBlock{};
}

// One transfer counter: rows sent by units of the sender types within the periods' data
// window (to `receiver` only when it is above 0) go into the slots of `target`.
bool countInto(Run &run, const PeriodRecord &p, int receiver, std::initializer_list<int> senders,
               StageRecord &target, bool doses, const QString &message)
{
    // Only slots 1..n are cleared; slot 0 and any slot beyond n are left as they are.
    const int n = run.def.PeriodCount;
    for (int k = 1; k <= n; ++k) {
        target.Transfers[size_t(k)].Count = 0;
        target.Transfers[size_t(k)].Quantity = 0;
    }
    const auto &rows = run.farm.sends;
    // Binary search requires the send rows to be sorted by Date ascending. The window runs from
    // the first period's window start to the last period's end date.
    const auto from = std::lower_bound(rows.begin(), rows.end(), p.WindowStart[1],
                                       [](const SendRow &r, double d) { return r.Date < d; });
    const auto to = std::upper_bound(from, rows.end(), p.EndDate[size_t(n)],
                                     [](double d, const SendRow &r) { return d < r.Date; });
    // The progress total is the number of rows inside the date window, not the number that match.
    run.services.Start(message, int(to - from));
    int done = 0;
    for (auto it = from; it != to; ++it) {
        // Reports progress and checks Esc once every 256 rows (at 256, 512, …) to keep the loop
        // cheap.
        if ((++done & 255) == 0) {
            run.services.Step(done);
            if (cancelled(run))
                return false;
        }
        // A receiver of 0 or below, such as the -1 the recursive counters pass, counts sends to
        // any unit.
        if (receiver > 0 && it->GetUnit != receiver)
            continue;
        const int type = run.farm.UnitTypeOf(it->SendUnit);
        if (std::find(senders.begin(), senders.end(), type) == senders.end())
            continue;
        for (int k = 1; k <= n; ++k) {
            const auto c = size_t(k);
            // A row is added to every period whose window contains its date, so overlapping
            // windows count it more than once.
            if (p.WindowStart[c] <= it->Date && it->Date <= p.EndDate[c]) {
                TransferSlot &s = target.Transfers[c];
                // For doses only the per-amount quantity is summed. Otherwise head are rounded to
                // the nearest whole number, so an amount of 2.6 counts 3.
                if (!doses)
                    s.Count += int(std::nearbyint(it->Amount));
                s.Quantity += it->PerAmount;
            }
        }
    }
    return !cancelled(run);
}

// Type-53 sends go into the semen record as doses and type-58 sends into the replacement record as
// head. The && skips the second count once the first was stopped.
bool countSemenAndGilts(Run &run, const PeriodRecord &p, int receiver)
{
    const QString message = QStringLiteral("กำลังนับจำนวนน้ำเชื้อและสุกรสาวโอนย้ายอยู่ครับ....");
    return countInto(run, p, receiver, {53}, run.def.SemenBlock.Record, true, message) &&
           countInto(run, p, receiver, {58}, run.def.ReplacementBlock.Record, false, message);
}

// Weaning receives from types 52, 54 and 55. When recursive, the semen and gilts are then counted
// over the weaning record's own periods, sent to any unit.
bool countWeanersIn(Run &run, const PeriodRecord &p, int receiver, bool recursive)
{
    if (!countInto(run, p, receiver, {52, 54, 55}, run.def.WeaningBlock.Record, false,
                   QStringLiteral("กำลังนับจำนวนสุกรหย่านมโอนย้ายอยู่ครับ....")))
        return false;
    return !recursive || countSemenAndGilts(run, run.def.WeaningBlock.Record.Periods, -1);
}

// Counts type-56 sends into the nursery record; when recursive, it moves upstream to weaners using
// the nursery record's periods.
bool countNurseryPigsIn(Run &run, const PeriodRecord &p, int receiver, bool recursive)
{
    if (!countInto(run, p, receiver, {56}, run.def.NurseryBlock.Record, false,
                   QStringLiteral("กำลังนับจำนวนสุกรอนุบาลโอนย้ายอยู่ครับ....")))
        return false;
    return !recursive || countWeanersIn(run, run.def.NurseryBlock.Record.Periods, -1, true);
}

// Counts type-57 sends into the finishing record; when recursive, it walks the whole chain from
// nursery pigs down to semen and gilts.
bool countFinishersIn(Run &run, const PeriodRecord &p, int receiver, bool recursive)
{
    if (!countInto(run, p, receiver, {57}, run.def.FinishingBlock.Record, false,
                   QStringLiteral("กำลังนับจำนวนสุกรขุนโอนย้ายอยู่ครับ....")))
        return false;
    return !recursive || countNurseryPigsIn(run, run.def.FinishingBlock.Record.Periods, -1, true);
}

// The sections that send straight into a unit of the type, in the order they are added.
std::vector<int> sendersInto(int unitType)
{
    switch (unitType) {
    case 52:
    case 54:
    case 55:
        return {5, 6};
    case 56:
        return {2};
    case 57:
        return {3};
    case 59:
        return {4};
    default:
        return {};
    }
}

// Adds the transfer record of each section that sends into the type into the target lines, over
// PeriodCount periods.
void addSendersInto(Run &run, CostLineTable &target, int unitType)
{
    for (int section : sendersInto(unitType))
        AddTransfersIn(run.def.SectionBlock(section).Record, target, run.def.PeriodCount);
}

void gatherSection(Run &run, int section)
{
    GatherSection(run, run.def.SectionBlock(section));
}

// Skipped once Esc was pressed, so no partial sums are added after a stop.
void addInto(Run &run, int from, int to)
{
    if (!cancelled(run))
        AddTransfersIn(run.def.SectionBlock(from).Record, run.def.SectionBlock(to).Lines,
                       run.def.PeriodCount);
}

// Semen and replacement gathered and added into weaning, then weaning gathered.
void weaningChain(Run &run)
{
    // Sections 6 and 5 must be gathered before they are added into section 2, and section 2 is
    // gathered last so that its costs include them.
    gatherSection(run, 6);
    gatherSection(run, 5);
    addInto(run, 5, 2);
    addInto(run, 6, 2);
    gatherSection(run, 2);
}

// A null member pointer, meaning a type with no head category, yields 0 head.
int pigsOf(const farmtables::TCheckPigRec &pigs, qint32 farmtables::TCheckPigRec::*field)
{
    return field ? pigs.*field : 0;
}

// Maps a unit type to the head field counted for it; any type not listed gives null and therefore
// 0.
qint32 farmtables::TCheckPigRec::*typeCategory(int unitType)
{
    switch (unitType) {
    case 52:
    case 54:
    case 55:
        return &farmtables::TCheckPigRec::Sow;
    case 53:
        return &farmtables::TCheckPigRec::Boar;
    case 56:
        return &farmtables::TCheckPigRec::Nursery;
    case 57:
    case 59:
        return &farmtables::TCheckPigRec::Finisher;
    case 58:
        return &farmtables::TCheckPigRec::Gilt;
    default:
        return nullptr;
    }
}

// A section counts the head its first unit type counts.
qint32 farmtables::TCheckPigRec::*sectionCategory(int stageType)
{
    // In the order of the sections, from the weaning section.
    static const UnitType typeOfSection[] = {UnitType::Sow, UnitType::Nursery, UnitType::Finisher,
                                             UnitType::Boar, UnitType::ReplacementGilt};
    // Indexes the table by the distance from WeaningSection; stage types outside
    // WeaningSection..ReplacementSection give null.
    return stageType >= Section::WeaningSection && stageType <= Section::ReplacementSection
               ? typeCategory(int(typeOfSection[stageType - Section::WeaningSection]))
               : nullptr;
}

void copyToCompare(UcostState &def, int column)
{
    for (int line = 0; line <= Line::OutputValue; ++line)
        def.CompareTable[size_t(line)][size_t(column)] = def.MainBlock.Lines[size_t(line)][1];
}

// Sums columns 1..ColumnCount-1 into column ColumnCount: with ColumnCount 3, columns 1 and 2 go
// into column 3.
void compareTotals(UcostState &def)
{
    const auto total = size_t(def.ColumnCount);
    for (int line = 0; line <= Line::OutputValue; ++line) {
        double sum = 0;
        for (size_t c = 1; c < total; ++c)
            sum += def.CompareTable[size_t(line)][c];
        def.CompareTable[size_t(line)][total] = sum;
    }
}

// First unit whose name matches without regard to case; null when none does.
const CostUnit *unitNamed(const CostFarm &farm, const QString &name)
{
    for (const CostUnit &u : farm.units)
        if (u.UnitName.compare(name, Qt::CaseInsensitive) == 0)
            return &u;
    return nullptr;
}

// Each name of the comparison found in the unit table, in column order, until Esc; the
// others are named in the outcome. False when Esc stopped the walk.
bool eachCompared(Run &run, CompareOutcome &outcome,
                  const std::function<void(const CostUnit &, int column)> &compute)
{
    UcostState &def = run.def;
    // Each compared unit is computed over one period with a single value column.
    def.PeriodCount = 1;
    def.ColumnCount = 2;
    // Bounded by the stated count, the names actually held and MaxCompareUnits, whichever is
    // smallest.
    const int count =
        std::min({def.CompareUnitCount, int(def.CompareUnitNames.size()), MaxCompareUnits});
    for (int i = 0; i < count; ++i) {
        if (cancelled(run))
            return false;
        const QString &name = def.CompareUnitNames[i];
        const CostUnit *unit = unitNamed(run.farm, name);
        // A missing name keeps its column position, so columns stay aligned with the name list and
        // this one stays empty.
        if (!unit) {
            outcome.missing << name;
            continue;
        }
        def.UnitRef = unit->UnitNumber;
        // Column i+1, because column 0 is not a value column.
        compute(*unit, i + 1);
    }
    if (cancelled(run))
        return false;
    // With three names, columns 1–3 hold the units and column 4 the total.
    def.ColumnCount = count + 1;
    return true;
}

} // namespace

// For a main unit, only sends to that unit are counted, chosen by its type. Without a unit number,
// the furthest-downstream active section counts sends from all units into the section upstream of
// it.
void CountTransfersIn(Run &run, bool recursive)
{
    UcostState &def = run.def;
    const StageRecord &main = def.MainBlock.Record;
    if (main.UnitNumber > 0) {
        const PeriodRecord &p = main.Periods;
        switch (main.UnitType) {
        case 52:
        case 54:
        case 55:
            countSemenAndGilts(run, p, main.UnitNumber);
            break;
        case 56:
            countWeanersIn(run, p, main.UnitNumber, recursive);
            break;
        case 57:
            countNurseryPigsIn(run, p, main.UnitNumber, recursive);
            break;
        case 59:
            countFinishersIn(run, p, main.UnitNumber, recursive);
            break;
        default:
            break;
        }
        // Returns here so the section fallback below is not also applied to a unit.
        return;
    }
    // Each counter fills the upstream block's record, using the receiving block's periods as the
    // date windows.
    if (def.FinishingBlock.Record.Active)
        countNurseryPigsIn(run, def.FinishingBlock.Record.Periods, -1, recursive);
    else if (def.NurseryBlock.Record.Active)
        countWeanersIn(run, def.NurseryBlock.Record.Periods, -1, recursive);
    else if (def.WeaningBlock.Record.Active)
        countSemenAndGilts(run, def.WeaningBlock.Record.Periods, -1);
}

// Full unit cost: builds the unit, counts transfers recursively and gathers every upstream section
// in chain order. It then adds the direct senders into the unit's lines and gathers the unit.
bool ComputeUnitCost(Run &run, int unitNumber, int n, double lastDay)
{
    UcostState &def = run.def;
    def.ExpenseMode = false;
    zeroBlocks(def);
    BuildUnit(def, run.farm, unitNumber, def.MainBlock.Record, n, true, def.PeriodLength,
              def.PeriodUnit, lastDay);
    CountTransfersIn(run, true);
    const int type = def.MainBlock.Record.UnitType;
    // Types outside 51..60 have no upstream sections to gather; only the transfer counts are kept.
    if (type < 51 || type > 60)
        return !cancelled(run);
    switch (type) {
    case 52:
    case 54:
    case 55:
        gatherSection(run, 6);
        gatherSection(run, 5);
        break;
    case 56:
        weaningChain(run);
        break;
    case 57:
        // Finishing also needs section 2 added into 3 and section 3 gathered before the senders
        // are added.
        weaningChain(run);
        addInto(run, 2, 3);
        gatherSection(run, 3);
        break;
    case 59:
        weaningChain(run);
        addInto(run, 2, 3);
        gatherSection(run, 3);
        addInto(run, 3, 4);
        gatherSection(run, 4);
        break;
    default:
        break;
    }
    // Sender sections are added before GatherUnit, so the unit's totals include the transfers
    // priced at upstream cost.
    if (!cancelled(run))
        addSendersInto(run, def.MainBlock.Lines, type);
    GatherUnit(run, def.MainBlock);
    return !cancelled(run);
}

// Clears only the main block, so the upstream sections gathered by an earlier ComputeUnitCost stay
// in place and price this unit's transfers. Transfers are counted only one level deep.
bool ComputeUnitCostLight(Run &run, int unitNumber, int n, double lastDay)
{
    UcostState &def = run.def;
    def.ExpenseMode = false;
    def.MainBlock = StageBlock{};
    BuildUnit(def, run.farm, unitNumber, def.MainBlock.Record, n, false, def.PeriodLength,
              def.PeriodUnit, lastDay);
    CountTransfersIn(run, false);
    if (!cancelled(run))
        addSendersInto(run, def.MainBlock.Lines, def.MainBlock.Record.UnitType);
    GatherUnit(run, def.MainBlock);
    return !cancelled(run);
}

// A stage type outside 2..6 leaves every block zeroed and still reports success.
bool ComputeSectionCost(Run &run, int stageType, int n, double lastDay)
{
    UcostState &def = run.def;
    def.ExpenseMode = false;
    zeroBlocks(def);
    if (stageType < 2 || stageType > 6)
        return true;
    StageBlock &block = def.SectionBlock(stageType);
    BuildSection(def, run.farm, stageType, block.Record, n, def.PeriodLength, def.PeriodUnit,
                 lastDay);
    // Sections 5 and 6 receive nothing, so they are gathered without counting transfers.
    if (stageType >= 5) {
        gatherSection(run, stageType);
        return !cancelled(run);
    }
    // The weaning chain always runs, and it regathers the target block itself when the stage is 2.
    CountTransfersIn(run, true);
    weaningChain(run);
    if (stageType >= 3) {
        addInto(run, 2, 3);
        gatherSection(run, 3);
    }
    if (stageType == 4) {
        addInto(run, 3, 4);
        gatherSection(run, 4);
    }
    return !cancelled(run);
}

int ProductionUnitsOfType(int unitType, const farmtables::TCheckPigRec &pigs)
{
    return pigsOf(pigs, typeCategory(unitType));
}

int ProductionUnitsOfSection(int stageType, const farmtables::TCheckPigRec &pigs)
{
    return pigsOf(pigs, sectionCategory(stageType));
}

void CountUnitProductionUnits(Run &run)
{
    UcostState &def = run.def;
    const StageRecord &r = def.MainBlock.Record;
    // Office and feed-house units return at once, leaving ProductionUnits as they were.
    if (r.UnitType == int(UnitType::Office) || r.UnitType == int(UnitType::FeedHouse))
        return;
    const int n = def.PeriodCount;
    run.services.Start(QStringLiteral("กำลังนับจำนวนหน่วยผลิตในแต่ละช่วงเวลาอยู่ครับ...."), n);
    def.ProductionUnits = {};
    const CostUnit *unit = run.farm.unit(r.UnitNumber);
    // A unit number not found in the farm leaves every slot at 0. Slot n+1 accumulates the total:
    // counts of 10 and 12 over two periods give 22.
    for (int k = 1; k <= n && unit; ++k) {
        const double count = ProductionUnitsOfType(
            r.UnitType, run.services.PigCount(*unit, r.Periods.EndDate[size_t(k)]));
        def.ProductionUnits[size_t(k)] = count;
        def.ProductionUnits[size_t(n + 1)] += count;
        run.services.Step(k);
    }
}

void CountSectionProductionUnits(Run &run, const StageBlock &block)
{
    UcostState &def = run.def;
    const StageRecord &r = block.Record;
    const int n = def.PeriodCount;
    def.ProductionUnits = {};
    // Counts over every unit whose type the section takes, skipping office and feed-house units.
    for (const CostUnit &u : run.farm.units) {
        if (!stock::TCostData::SectionTakesUnitType(r.StageType, u.UnitType) ||
            u.UnitType == int(UnitType::Office) || u.UnitType == int(UnitType::FeedHouse))
            continue;
        run.services.Start(QStringLiteral("กำลังนับจำนวนแม่พันธุ์ในยูนิต ") + u.UnitName, n);
        for (int k = 1; k <= n; ++k) {
            def.ProductionUnits[size_t(k)] += ProductionUnitsOfSection(
                r.StageType, run.services.PigCount(u, r.Periods.EndDate[size_t(k)]));
            run.services.Step(k);
        }
        // Checked once per unit; a stop returns before the total slot n+1 is filled.
        if (cancelled(run))
            return;
    }
    for (int k = 1; k <= n; ++k)
        def.ProductionUnits[size_t(n + 1)] += def.ProductionUnits[size_t(k)];
}

void UnitExpensePerProductionUnit(UcostState &def)
{
    const int type = def.MainBlock.Record.UnitType;
    // Types outside 52..59 keep the OutputValue line as gathered.
    if (type < 52 || type > 59)
        return;
    SectionExpensePerProductionUnit(def, def.MainBlock);
}

void SectionExpensePerProductionUnit(UcostState &def, StageBlock &block)
{
    // Runs through the total column too. A total cost of 5000 over 20 units gives 250; with no
    // units the value is 0.
    for (int c = 1; c <= def.ColumnCount; ++c) {
        const double units = def.ProductionUnits[size_t(c)];
        block.Lines[Line::OutputValue][size_t(c)] =
            units > 0 ? block.Lines[Line::TotalCost][size_t(c)] / units : 0;
    }
}

void CompareCostTotals(UcostState &def)
{
    compareTotals(def);
    // A zero head or weight leaves that column's per-head or per-weight value unchanged.
    for (int c = 1; c <= def.ColumnCount; ++c) {
        auto &t = def.CompareTable;
        const auto col = size_t(c);
        if (t[Line::OutputHead][col] > 0)
            t[Line::CostPerHead][col] = t[Line::NetCost][col] / t[Line::OutputHead][col];
        if (t[Line::OutputWeight][col] > 0)
            t[Line::CostPerWeight][col] = t[Line::NetCost][col] / t[Line::OutputWeight][col];
    }
}

// The first name found computes the upstream sections; each later one only its own
// transfers, priced at those sections' costs. A name not found leaves its column at 0 and
// is named in the outcome.
CompareOutcome ComputeCostCompare(Run &run)
{
    UcostState &def = run.def;
    CompareOutcome outcome;
    bool first = true;
    // Only the first found unit pays for gathering the upstream sections; the later ones reuse
    // them through the light computation.
    if (!eachCompared(run, outcome, [&](const CostUnit &unit, int column) {
            if (first)
                ComputeUnitCost(run, unit.UnitNumber, 1, def.LastDay);
            else
                ComputeUnitCostLight(run, unit.UnitNumber, 1, def.LastDay);
            first = false;
            copyToCompare(def, column);
        }))
        return outcome;
    CompareCostTotals(def);
    outcome.completed = true;
    return outcome;
}

CompareOutcome ComputeExpenseCompare(Run &run)
{
    UcostState &def = run.def;
    CompareOutcome outcome;
    // Expense comparison gathers each unit alone, with no transfers or upstream sections.
    def.ExpenseMode = true;
    int lastType = 0;
    if (!eachCompared(run, outcome, [&](const CostUnit &unit, int column) {
            def.MainBlock = StageBlock{};
            BuildUnit(def, run.farm, unit.UnitNumber, def.MainBlock.Record, 1, false,
                      def.PeriodLength, def.PeriodUnit, def.LastDay);
            GatherUnit(run, def.MainBlock);
            lastType = unit.UnitType;
            // Overwritten by each unit, so the end date used below is the last found unit's.
            def.ComparePeriods = def.MainBlock.Record.Periods;
            copyToCompare(def, column);
        }))
        return outcome;
    // The number of value columns, including columns of names that were not found.
    const int count = def.ColumnCount - 1;
    // Production units of each unit at the period's end, by the last unit's category.
    def.ProductionUnits = {};
    run.services.Start(QStringLiteral("กำลังนับจำนวนหน่วยผลิตในแต่ละช่วงเวลาอยู่ครับ...."), count);
    for (int i = 0; i < count; ++i) {
        // Names are looked up again so production units land in the same column as their costs.
        // Types 51 and 60 and missing names keep 0.
        const CostUnit *unit = unitNamed(run.farm, def.CompareUnitNames[i]);
        if (unit && unit->UnitType != 51 && unit->UnitType != 60)
            def.ProductionUnits[size_t(i + 1)] = ProductionUnitsOfType(
                lastType, run.services.PigCount(*unit, def.ComparePeriods.EndDate[1]));
        run.services.Step(i + 1);
        if (cancelled(run))
            return outcome;
    }
    for (int c = 1; c < def.ColumnCount; ++c)
        def.ProductionUnits[size_t(def.ColumnCount)] += def.ProductionUnits[size_t(c)];
    def.SummaryLevel = 1;
    compareTotals(def);
    auto &t = def.CompareTable;
    const auto total = size_t(def.ColumnCount);
    // Only the total column gets per-head and per-weight values here, and they are set to 0 when
    // the denominator is 0.
    t[Line::CostPerHead][total] =
        t[Line::OutputHead][total] > 0 ? t[Line::NetCost][total] / t[Line::OutputHead][total] : 0;
    t[Line::CostPerWeight][total] = t[Line::OutputWeight][total] > 0
                                        ? t[Line::NetCost][total] / t[Line::OutputWeight][total]
                                        : 0;
    // For types 51 and 60 the OutputValue line keeps the gathered values.
    if (lastType != 51 && lastType != 60)
        for (size_t c = 1; c <= total; ++c)
            t[Line::OutputValue][c] =
                def.ProductionUnits[c] > 0 ? t[Line::TotalCost][c] / def.ProductionUnits[c] : 0;
    def.MainBlock.Record.UnitType = lastType;
    outcome.completed = true;
    return outcome;
}

} // namespace cost::UcostProc
