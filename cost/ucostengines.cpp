/*
 * Reads a farm's cost data once into memory and runs the six unit and stage cost and expense
 * report engines on it. CostSource opens the data module's file set, copies units, equipment,
 * products and date-ranged movement rows into a CostFarm, and then closes the set. Pig counts are
 * opened on the first PigCount call and stay open until the source is destroyed. runEngine gives
 * every report the same order: load from the earliest day any period can reach back to, assign
 * service units, compute, and write the text file only if the computation finished and was not
 * cancelled. Each Make function first sets the def fields its report depends on.
 */
#include "cost/ucostengines.h"

#include "core/global.h"
#include "core/messages.h"
#include "cost/costwriter.h"
#include "cost/ucostproc.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/herdparams.h"
#include "reporting/reportfile.h"
#include "stock/costdata.h"
#include "stock/stocktables.h"

#include <algorithm>

namespace cost {

namespace {

namespace Unit = farmdata::UnitNameFields;
namespace Equip = farmdata::UnitEquipFields;
using namespace stock;

// The end of the payment range, so every payment ending on or after the first day is read.
constexpr double LastPossibleDay = 2958465; // 31 December 9999

// A table's rows with the active index's leading field from `from` to `to`.
template <typename Read>
void readRange(db::Table &table, const QString &index, double from, double to, Read read)
{
    // A closed table adds no rows instead of failing.
    if (!table.isOpen())
        return;
    table.setIndexName(index);
    table.setReadBatch(true);
    table.setRange({from}, {to});
    for (table.first(); !table.eof(); table.next())
        read(table);
    // Removes the range again before the table is used for anything else.
    table.cancelRange();
}

// Field positions of a movement table, looked up once.
struct InputFields {
    // goInvt stays -1 for tables without the stock flag, and read then marks every row as going to
    // stock.
    int date, unit, prod, amount, perAmount, value, goInvt = -1;
    InputFields(db::Table &t, const QString &unitField, bool withStockFlag)
        : date(t.fieldByName(fld::Date).index()), unit(t.fieldByName(unitField).index()),
          prod(t.fieldByName(fld::ProdCode).index()), amount(t.fieldByName(fld::Amount).index()),
          perAmount(t.fieldByName(fld::PerAmount).index()),
          value(t.fieldByName(fld::TotalValue).index())
    {
        if (withStockFlag)
            goInvt = t.fieldByName(fld::GoInvt).index();
    }
    InputRow read(db::Table &t) const
    {
        return {t.field(date).asFloat(),   t.field(unit).asInteger(),
                t.field(prod).asInteger(), t.field(amount).asFloat(),
                t.field(perAmount).asFloat(), t.field(value).asFloat(),
                goInvt < 0 || t.field(goInvt).asBoolean()};
    }
};

// Appends to `rows` without clearing it; a closed table leaves it unchanged.
void readInputs(db::Table &table, const QString &unitField, bool withStockFlag, double from,
                double to, std::vector<InputRow> &rows)
{
    if (!table.isOpen())
        return;
    const InputFields f(table, unitField, withStockFlag);
    readRange(table, ind::DateInd, from, to, [&](db::Table &t) { rows.push_back(f.read(t)); });
}

// A run's output file and its writer; nothing appears under the name unless closed.
struct Output {
    explicit Output(const QString &basePath)
        : file(basePath + reporting::ReportFile::TextExtension), out(file)
    {
    }
    // Declared before out, because out is built on file and members are constructed in declaration
    // order.
    reporting::ReportTextFile file;
    CostTextWriter out;
};

// The progress window is closed on every way out.
struct ProgressGuard {
    core::ProgressWindow *progress;
    ~ProgressGuard()
    {
        if (progress)
            progress->ClosePanel();
    }
};

// The farthest back, in days, a period's figures can draw on: two sow cycles plus the nursery end,
// nursery, finisher and gilt rearing days; for example, 150, 7, 49, 112 and 180 give
// 150+7+49+112+180+150 = 648.
int maxUpstreamLag(const StageLags &l)
{
    return l.SowCycleDays + l.NurseryEndDays + l.NurseryDays + l.FinisherDays +
           l.GiltRearingDays + l.SowCycleDays;
}

} // namespace

// Each source owns its own data module, so separate runs do not share file cursors.
CostSource::CostSource(core::GlobalContext &ctx, core::ProgressWindow *progress)
    : m_ctx(ctx), m_progress(progress), m_data(std::make_unique<TCostData>(ctx))
{
}

// Pig counts are closed only if they were opened; the send files are closed either way.
CostSource::~CostSource()
{
    if (m_pigsOpen)
        m_data->ClosePigInventory();
    m_data->CloseSendFiles();
}

void CostSource::Load(double from, double to)
{
    // Each call starts from an empty farm, so a second Load does not add to the first.
    m_farm = CostFarm{};
    // A failed open raises the module's last failure before anything is read.
    if (!m_data->OpenSendFiles())
        m_data->RaiseLastFailure();
    TCostData &d = *m_data;
    db::Table &units = d.UnitTB();
    db::Table &equip = d.UnitEquipTB();
    for (units.first(); !units.eof(); units.next()) {
        CostUnit u;
        u.UnitNumber = units.fieldByName(Unit::UnitNumber).asInteger();
        u.UnitName = units.fieldByName(Unit::UnitName).asString();
        u.UnitType = units.fieldByName(Unit::UnitType).asInteger();
        u.OperExpAlloc = units.fieldByName(Unit::OperExpAlloc).asFloat();
        u.Status = units.fieldByName(Unit::Status).asInteger();
        u.DateDelete = units.fieldByName(Unit::DateDelete).asFloat();
        m_farm.units.push_back(u);
        for (equip.first(); !equip.eof(); equip.next())
            m_farm.equipment.push_back({u.UnitNumber, equip.fieldByName(Equip::InitialValue).asFloat(),
                                        equip.fieldByName(Equip::ValueSold).asFloat(),
                                        equip.fieldByName(Equip::InstallDate).asFloat(),
                                        equip.fieldByName(Equip::DateSold).asFloat(),
                                        equip.fieldByName(Equip::DeprePeriod).asInteger()});
    }
    db::Table &products = d.ProductTB();
    products.setReadBatch(true);
    for (products.first(); !products.eof(); products.next())
        m_farm.products.insert(products.fieldByName(fld::ProdCode).asInteger(),
                               {products.fieldByName(fld::ProdClass).asInteger(),
                                products.fieldByName(fld::StdPrice).asFloat()});

    // Purchases and sales are taken by EndInUnit, while withdrawals and returns use TargetUnit;
    // only purchases read the stock flag.
    readInputs(d.BougthTB(), fld::EndInUnit, true, from, to, m_farm.purchases);
    readInputs(d.SoldTB(), fld::EndInUnit, false, from, to, m_farm.sales);
    readInputs(d.TransacTB(), fld::TargetUnit, false, from, to, m_farm.withdrawals);
    readInputs(d.ReturnTB(), fld::TargetUnit, false, from, to, m_farm.returns);
    readRange(d.SendProdTB(), ind::DateInd, from, to, [&](db::Table &t) {
        m_farm.sends.push_back({t.fieldByName(fld::Date).asFloat(),
                                t.fieldByName(fld::SendUnit).asInteger(),
                                t.fieldByName(fld::GetUnit).asInteger(),
                                t.fieldByName(fld::ProdCode).asInteger(),
                                t.fieldByName(fld::Amount).asFloat(),
                                t.fieldByName(fld::PerAmount).asFloat()});
    });
    readRange(d.MixHeadTB(), ind::DateInd, from, to, [&](db::Table &t) {
        m_farm.mixes.push_back({t.fieldByName(fld::Date).asFloat(), t.fieldByName(fld::Amount).asFloat()});
    });
    // Payments by their end: every one still running on the first day, started by the last.
    readRange(d.PayableTB(), ind::EndInd, from, LastPossibleDay, [&](db::Table &t) {
        const double date = t.fieldByName(fld::Date).asFloat();
        // Of the payments ending on or after `from`, those starting after `to` are dropped; with 1
        // January to 31 March, a payment from 1 February to 30 June is kept and one starting 1
        // April is not.
        if (date <= to)
            m_farm.payments.push_back({date, t.fieldByName(fld::End).asFloat(),
                                       t.fieldByName(fld::CauseUnit).asInteger(),
                                       t.fieldByName(fld::PayClass).asInteger(),
                                       t.fieldByName(fld::Amount).asFloat()});
    });
    m_farm.sortByDate();
    // Everything is read: the set is let go, so that the pig-count set can use its cursors.
    d.CloseSendFiles();
}

void CostSource::openPigCounts()
{
    // Opens at most once per source; later calls reuse the open counts.
    if (m_pigsOpen)
        return;
    // A count that cannot be made (the pig count screen holds its table elsewhere) stops the
    // run: a count of 0 pigs would be a wrong figure.
    if (!m_data->OpenPigInventory()) {
        // Closes whatever part of the count set did open before the failure is raised.
        m_data->ClosePigInventory();
        m_data->RaiseLastFailure();
    }
    m_pigsOpen = true;
}

TCheckPigRec CostSource::PigCount(const CostUnit &unit, double date)
{
    openPigCounts();
    TCheckPigRec r;
    // Opens the counts on first use and narrows the unit type to qint16 for the lookup.
    m_data->GetPigInventory(unit.UnitNumber, qint16(unit.UnitType), r, date);
    return r;
}

farmdata::HerdParams CostSource::UnitParams(const CostUnit *unit)
{
    // Without a unit, the farm's KTParam file is read; with one, the unit's own file, named by the
    // unit name with every '*' removed.
    farmdata::HerdParams params{};
    QString base = m_ctx.zqFarmFilePath + QStringLiteral("KTParam");
    if (unit) {
        QString name = unit->UnitName;
        name.remove(QLatin1Char('*'));
        const core::Global::PathResult path = core::Global::UnitFile(m_ctx.zqFarmFilePath, name, {});
        if (!path.ok())
            throw db::DbError(db::ErrorCode::General, path.error);
        base = path.path;
    }
    farmdata::RWParam::ReadHerdParams(base, params);
    return params;
}

void CostSource::Start(const QString &message, int max)
{
    // Remembered so Step can clamp: after Start with 10, Step(12) shows 10.
    m_max = max;
    if (m_progress)
        m_progress->StartPanel(m_ctx.SiteName, m_ctx.FarmName, m_ctx.UnitName, {}, message, max);
}

void CostSource::Step(int position)
{
    if (m_progress)
        m_progress->UpdatePanel(m_ctx.SiteName, m_ctx.FarmName, m_ctx.UnitName, {},
                                std::min(position, m_max));
}

bool CostSource::Cancelled() const
{
    // False when there is no progress window.
    return m_progress && m_progress->Cancelled();
}

double EarliestDataDay(const UcostState &def, int n)
{
    PeriodRecord p;
    UcostProc::SetStagePeriods(p, n, 1, def.PeriodLength, def.PeriodUnit, def.LastDay);
    // The start of the first of n periods ending on LastDay, less the longest upstream lag and one
    // more period; for example, a start of day 45000, a 648-day lag and a 30-day period give
    // 44322.
    return p.StartDate[1] - maxUpstreamLag(def.Lags) - UcostProc::PeriodDays(def.PeriodUnit, def.PeriodLength);
}

namespace {

// The shape every engine shares: its own data module, the farm read once, the computation,
// and the text written only when the run was not stopped.
template <typename Compute, typename Write>
EngineOutcome runEngine(UcostState &def, core::GlobalContext &ctx, const QString &basePath,
                        core::ProgressWindow *progress, int n, Compute compute, Write write)
{
    // Declared first so it is destroyed last, closing the window after the source, on a normal
    // return as well as on an exception.
    ProgressGuard guard{progress};
    CostSource source(ctx, progress);
    source.Load(EarliestDataDay(def, n), def.LastDay);
    // Service units are assigned only after the farm is loaded, since they are taken from it.
    UcostProc::SetServiceUnits(def, source.Farm());
    UcostProc::Run run{def, source.Farm(), source};
    EngineOutcome outcome;
    // A failed computation or a cancel returns before any output file is made.
    if (!compute(run, outcome) || source.Cancelled())
        return outcome;
    // Built only here, so a stopped run leaves no file under the name.
    Output output(basePath);
    write(output.out);
    output.file.Close();
    outcome.completed = true;
    return outcome;
}

} // namespace

EngineOutcome MakeUnitCostReport(UcostState &def, core::GlobalContext &ctx,
                                 const QString &basePath, core::ProgressWindow *progress)
{
    // Unit and stage cost reports include depreciation; the expense reports leave that flag as it
    // stands.
    def.WithDepreciation = true;
    def.ExpenseMode = false;
    def.ColumnCount = def.PeriodCount + 1;
    return runEngine(
        def, ctx, basePath, progress, def.PeriodCount,
        [&](UcostProc::Run &run, EngineOutcome &) {
            return UcostProc::ComputeUnitCost(run, def.UnitRef, def.PeriodCount, def.LastDay);
        },
        [&](CostTextWriter &out) {
            UcostDef::BuildCostLayout(def.Layout);
            UcostProc::WriteCostReport(out, def.Layout, def.MainBlock.Lines,
                                       def.MainBlock.Record.Periods, def.ColumnCount);
        });
}

EngineOutcome MakeUnitExpenseReport(UcostState &def, core::GlobalContext &ctx,
                                    const QString &basePath, core::ProgressWindow *progress)
{
    def.ExpenseMode = true;
    def.ColumnCount = def.PeriodCount + 1;
    return runEngine(
        def, ctx, basePath, progress, def.PeriodCount,
        [&](UcostProc::Run &run, EngineOutcome &) {
            // Clears all six stage blocks, so nothing from an earlier run on the same def remains.
            for (StageBlock *b : {&def.MainBlock, &def.SemenBlock, &def.ReplacementBlock,
                                  &def.WeaningBlock, &def.NurseryBlock, &def.FinishingBlock})
                *b = StageBlock{};
            UcostProc::BuildUnit(def, run.farm, def.UnitRef, def.MainBlock.Record,
                                 def.PeriodCount, false, def.PeriodLength, def.PeriodUnit,
                                 def.LastDay);
            UcostProc::GatherUnit(run, def.MainBlock);
            // A cancel after gathering skips the production unit count.
            if (run.services.Cancelled())
                return false;
            UcostProc::CountUnitProductionUnits(run);
            return !run.services.Cancelled();
        },
        [&](CostTextWriter &out) {
            def.SummaryLevel = 1;
            UcostProc::UnitExpensePerProductionUnit(def);
            UcostDef::BuildExpenseLayout(def.Layout, def.MainBlock.Record.UnitType, 1);
            UcostProc::WriteCostReport(out, def.Layout, def.MainBlock.Lines,
                                       def.MainBlock.Record.Periods, def.ColumnCount);
        });
}

EngineOutcome MakeUnitCostCompareReport(UcostState &def, core::GlobalContext &ctx,
                                        const QString &basePath, core::ProgressWindow *progress)
{
    def.WithDepreciation = true;
    def.ExpenseMode = false;
    // Compare reports cover one period in two columns, and the earliest day is worked out with n =
    // 1.
    def.PeriodCount = 1;
    def.ColumnCount = 2;
    def.CompareTable = {};
    return runEngine(
        def, ctx, basePath, progress, 1,
        [&](UcostProc::Run &run, EngineOutcome &outcome) {
            const UcostProc::CompareOutcome result = UcostProc::ComputeCostCompare(run);
            // Missing units are passed on even when the comparison did not complete.
            outcome.missingUnits = result.missing;
            return result.completed;
        },
        [&](CostTextWriter &out) {
            UcostDef::BuildCostLayout(def.Layout);
            UcostProc::WriteCompareReport(out, def.Layout, def);
        });
}

EngineOutcome MakeUnitExpenseCompareReport(UcostState &def, core::GlobalContext &ctx,
                                           const QString &basePath,
                                           core::ProgressWindow *progress)
{
    def.ExpenseMode = true;
    def.PeriodCount = 1;
    def.ColumnCount = 2;
    def.CompareTable = {};
    return runEngine(
        def, ctx, basePath, progress, 1,
        [&](UcostProc::Run &run, EngineOutcome &outcome) {
            const UcostProc::CompareOutcome result = UcostProc::ComputeExpenseCompare(run);
            outcome.missingUnits = result.missing;
            return result.completed;
        },
        [&](CostTextWriter &out) {
            UcostDef::BuildExpenseLayout(def.Layout, def.MainBlock.Record.UnitType, 1);
            UcostProc::WriteCompareReport(out, def.Layout, def);
        });
}

EngineOutcome MakeStageCostReport(UcostState &def, core::GlobalContext &ctx,
                                  const QString &basePath, core::ProgressWindow *progress)
{
    def.WithDepreciation = true;
    def.ExpenseMode = false;
    def.ColumnCount = def.PeriodCount + 1;
    return runEngine(
        def, ctx, basePath, progress, def.PeriodCount,
        [&](UcostProc::Run &run, EngineOutcome &) {
            return UcostProc::ComputeSectionCost(run, def.StageType, def.PeriodCount, def.LastDay);
        },
        [&](CostTextWriter &out) { UcostProc::WriteSections(out, def); });
}

EngineOutcome MakeStageExpenseReport(UcostState &def, core::GlobalContext &ctx,
                                     const QString &basePath, core::ProgressWindow *progress)
{
    def.ExpenseMode = true;
    def.PriceType = ActualPrice;
    def.PrintAllStages = false;
    def.ColumnCount = def.PeriodCount + 1;
    return runEngine(
        def, ctx, basePath, progress, def.PeriodCount,
        [&](UcostProc::Run &run, EngineOutcome &) {
            // SemenBlock serves as the working block here, and the writer below reads the same
            // block.
            def.MainBlock = StageBlock{};
            def.SemenBlock = StageBlock{};
            StageBlock &work = def.SemenBlock;
            UcostProc::BuildSection(def, run.farm, def.StageType, work.Record, def.PeriodCount,
                                    def.PeriodLength, def.PeriodUnit, def.LastDay);
            UcostProc::GatherSection(run, work);
            if (run.services.Cancelled())
                return false;
            UcostProc::CountSectionProductionUnits(run, work);
            UcostProc::SectionExpensePerProductionUnit(def, work);
            return !run.services.Cancelled();
        },
        [&](CostTextWriter &out) {
            def.SummaryLevel = 0;
            StageBlock &work = def.SemenBlock;
            // Layout type 53 is used when StageType is 5, and 52 for every other stage.
            UcostDef::BuildExpenseLayout(def.Layout, def.StageType == 5 ? 53 : 52, 0);
            UcostProc::WriteCostReport(out, def.Layout, work.Lines, work.Record.Periods,
                                       def.ColumnCount);
        });
}

} // namespace cost
