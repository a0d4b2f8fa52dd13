// The farm statements: gathering the farm's rows, pig counts, depreciation, stock values.
#include "cost/costwriter.h"
#include "cost/ucostengines.h"
#include "cost/ucostproc.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/herdparams.h"
#include "farmtables/farmtables.h"
#include "reporting/reportfile.h"
#include "reporting/textreport.h"
#include "stock/costdata.h"

namespace cost {

namespace {

using namespace stock;
using namespace farmtables;

// Rows of the farm window booked into every column whose window holds them.
template <typename Row, typename Book>
bool walkFarm(const FcostState &def, const std::vector<Row> &rows, CostServices &services,
              const QString &message, Book book)
{
    // Each row is tested against every period column 1..PeriodCount, and the test includes both
    // ends of the window. A row whose date falls inside several windows is booked into each of
    // those columns.
    const PeriodRecord &p = def.Farm.Periods;
    const int n = def.PeriodCount;
    services.Start(message, int(rows.size()));
    int done = 0;
    for (const Row &row : rows) {
        // Progress and cancellation are checked only when the running count is a multiple of 256
        // (rows 256, 512, ...), which keeps the per-row cost low. A cancel seen there ends the
        // walk with false.
        if ((++done & 255) == 0) {
            services.Step(done);
            if (services.Cancelled())
                return false;
        }
        for (int k = 1; k <= n; ++k)
            if (p.WindowStart[size_t(k)] <= row.Date && row.Date <= p.EndDate[size_t(k)])
                book(row, k);
    }
    // A cancel made after the last 256-row check still makes the walk fail.
    return !services.Cancelled();
}

bool addInputs(FcostState &def, const CostFarm &farm, CostServices &services,
               const std::vector<InputRow> &rows, const QString &message, double sign,
               bool purchases)
{
    // The sign argument lets returns reuse this path, because it negates value and both quantities
    // together. When purchases is true, rows are also filtered by Unit, by class range and by
    // stock keeping.
    return walkFarm(def, rows, services, message, [&](const InputRow &row, int k) {
        // For purchase rows only, a Unit of zero or less drops the row.
        if (purchases && row.Unit <= 0)
            return;
        const CostProduct *product = farm.product(row.ProdCode);
        // A row whose product code is unknown to the farm is skipped without any message.
        if (!product)
            return;
        const int cls = product->ProdClass;
        // Purchases kept in stock reach the farm's cost when they are withdrawn.
        if (purchases && (cls < 601 || cls > 627 || (KeepInStock(cls) && row.GoInvt)))
            return;
        // The value is computed from the unsigned row and the sign is applied afterwards. A return
        // whose FarmInputValue is 50 books -50, with PerAmount and Amount negated as well.
        const double value = FcostProc::FarmInputValue(def.PriceType, cls, product->StdPrice,
                                                       row.TotalValue, row.PerAmount);
        FcostProc::AddFarmClassAmount(cls, k, def.Lines, sign * value, sign * row.PerAmount,
                                      sign * row.Amount);
    });
}

// A payment runs from Date to End, and End is raised to Date when it is earlier. Each column
// receives the share of the payment's days that overlap its window. For example, 1000 paid over
// days 1..10 with a window of 6..20 gives from 6 and to 10, so the column gets
// (10-6+1)/(10-1+1)*1000 = 500.
bool addPayments(FcostState &def, const CostFarm &farm, CostServices &services)
{
    const PeriodRecord &p = def.Farm.Periods;
    services.Start(QStringLiteral("กำลังเก็บข้อมูลการจ่ายอยู่ครับ...."), int(farm.payments.size()));
    for (const PayRow &row : farm.payments) {
        if (row.Unit <= 0)
            continue;
        const double end = std::max(row.End, row.Date);
        for (int k = 1; k <= def.PeriodCount; ++k) {
            const auto c = size_t(k);
            // A window with no overlap is skipped. Without this, to - from + 1 could be zero or
            // negative and would book a wrong share.
            if (row.Date > p.EndDate[c] || end < p.WindowStart[c])
                continue;
            const double from = std::max(p.WindowStart[c], row.Date);
            const double to = std::min(p.EndDate[c], end);
            FcostProc::AddFarmPayAmount(row.PayClass, k, def.Lines,
                                        (to - from + 1) / (end - row.Date + 1) * row.Amount);
        }
    }
    // This loop reports no steps, so cancellation is noticed only once every payment has been
    // booked.
    return !services.Cancelled();
}

bool countFarmPigs(FcostState &def, const CostFarm &farm, CostServices &services)
{
    auto &t = def.Lines;
    for (const CostUnit &u : farm.units) {
        if (!((u.UnitType >= 52 && u.UnitType <= 57) || u.UnitType == 59))
            continue;
        services.Start(QStringLiteral("กำลังนับจำนวนแม่พันธุ์ในยูนิต ") + u.UnitName, def.PeriodCount);
        for (int k = 1; k <= def.PeriodCount; ++k) {
            const auto c = size_t(k);
            const TCheckPigRec pigs = services.PigCount(u, def.Farm.Periods.EndDate[c]);
            t[97][c] += pigs.Boar;
            t[98][c] += pigs.Sow;
            t[95][c] += pigs.Nursery;
            t[96][c] += pigs.Finisher;
            services.Step(k);
        }
        // Cancellation is checked once per unit, after all of that unit's periods have been
        // counted.
        if (services.Cancelled())
            return false;
    }
    return true;
}

bool addEquipment(FcostState &def, const CostFarm &farm, CostServices &services)
{
    services.Start(QStringLiteral("กำลังเก็บข้อมูลค่าเสื่อมโรงเรือนและอุปกรณ์อยู่ครับ...."),
                   int(farm.units.size()));
    for (const CostEquipment &e : farm.equipment) {
        // Equipment whose unit type maps to no line (EquipmentLine returns -1) adds nothing.
        // Otherwise each column takes the depreciation that UcostProc computes for that period.
        const int line = FcostProc::EquipmentLine(farm.UnitTypeOf(e.UnitNumber));
        if (line < 0)
            continue;
        for (int k = 1; k <= def.PeriodCount; ++k)
            def.Lines[size_t(line)][size_t(k)] +=
                UcostProc::EquipmentDepreciation(e, def.Farm.Periods, k);
    }
    return !services.Cancelled();
}

// Books breeder depreciation and culling in one of two ways. In fixed mode it depreciates per day
// from the herd parameters. In the other mode it uses the average booked price per head. Both
// modes read the pig counts and the sale and purchase lines, so this must run after those are
// filled.
void addBreedingStock(FcostState &def, CostServices &services)
{
    auto &t = def.Lines;
    const PeriodRecord &p = def.Farm.Periods;
    if (def.FixedBreederDepreciation) {
        // The herd parameters are fetched with a null unit and passed through FixBreederDefaults
        // before their breeder section is read.
        farmdata::HerdParams params = services.UnitParams(nullptr);
        UcostProc::FixBreederDefaults(params);
        const farmdata::BreederSection &b = params.Breeder;
        for (int k = 1; k <= def.PeriodCount; ++k) {
            const auto c = size_t(k);
            // The day count includes both ends, so a window of day 1..31 counts 31 days.
            const double days = p.EndDate[c] - p.WindowStart[c] + 1;
            // For example, 100 sows with SowInValue 8000, SowOutValue 3000 and SowPeriod 2 give
            // 100*5000/730 per day. Over 30 days that is about 20548.
            t[22][c] += t[98][c] * (b.SowInValue - b.SowOutValue) / (b.SowPeriod * 365.0) * days;
            if (t[77][c] - t[75][c] * b.SowOutValue > 0)
                t[83][c] += t[77][c] - t[75][c] * b.SowOutValue;
            if (t[76][c] - t[1][c] > 0)
                t[90][c] += t[76][c] - t[1][c];
            t[23][c] += t[97][c] * (b.BoarInValue - b.BoarOutValue) / (b.BoarPeriod * 365.0) * days;
            if (t[73][c] - t[71][c] * b.BoarOutValue > 0)
                t[83][c] += t[73][c] - t[71][c] * b.BoarOutValue;
            if (t[72][c] - t[3][c] > 0)
                t[90][c] += t[72][c] - t[3][c];
        }
        return;
    }
    for (int k = 1; k <= def.PeriodCount; ++k) {
        const auto c = size_t(k);
        const double sowPrice = t[76][c] > 0 ? t[77][c] / t[76][c] : 0;
        t[78][c] = t[1][c] * sowPrice;
        double w = t[76][c] - t[1][c];
        if (w > 0) {
            t[90][c] += w;
            t[83][c] += w * sowPrice;
        }
        if (t[8][c] - t[78][c] > 0)
            t[22][c] += t[8][c] - t[78][c];
        const double boarPrice = t[72][c] > 0 ? t[73][c] / t[72][c] : 0;
        t[74][c] = t[3][c] * boarPrice;
        w = t[72][c] - t[3][c];
        if (w > 0) {
            t[90][c] += w;
            t[83][c] += w * boarPrice;
        }
        if (t[9][c] - t[74][c] > 0)
            t[23][c] += t[9][c] - t[74][c];
    }
}

bool addStockValues(FcostState &def, const CostFarm &farm, CostServices &services,
                    const std::function<double(int, double)> &stockValue)
{
    for (int k = 1; k <= def.PeriodCount; ++k) {
        const auto c = size_t(k);
        const double end = def.Farm.Periods.EndDate[c];
        services.Start(QStringLiteral("รอนานหน่อยครับกำลังหามูลค่าสต๊อคในวันที่ ") +
                           ZqDate::ThaiDateText(1, end),
                       int(farm.products.size()));
        def.Lines[101][c] = 0;
        int done = 0;
        for (auto it = farm.products.constBegin(); it != farm.products.constEnd(); ++it) {
            // Only the products of the stock set: every class but the pigs and semen.
            if (it->ProdClass >= 616 && it->ProdClass <= 625)
                continue;
            def.Lines[101][c] += stockValue(it.key(), end);
            // Progress and cancellation are checked every 64 products.
            if ((++done & 63) == 0) {
                services.Step(done);
                if (services.Cancelled())
                    return false;
            }
        }
        def.Lines[102][c] = def.StockRate / 12 / 100 * def.Lines[101][c];
    }
    return !services.Cancelled();
}

void writeFarmReport(CostTextWriter &out, FcostState &def)
{
    const int columns = def.ColumnCount;
    const auto header = [&] { out.periodHeader(def.Farm.Periods, columns); };
    header();
    UcostProc::WriteGroups(
        out, def.Layout, [&](int line, int c) { return def.Lines[size_t(line)][size_t(c)]; }, 1,
        columns, header,
        [](int line, double v) { return line == 106 ? SignedCostNumber(v) : CostNumber(v); });
}

} // namespace

// Finds the farm by name, ignoring case, and reads its herd number and type. HerdType 1..3 chooses
// the main class and the stage lag; any other type returns and leaves no periods. Expense mode
// uses a lag of 1 instead. Column PeriodCount+1 is then made the total column.
void BuildFarm(FcostState &def, core::GlobalContext &ctx)
{
    // Farm is reset first, so a failed lookup leaves no herd from an earlier run.
    def.Farm = FarmRecord{};
    db::Table farms;
    farms.setDatabaseName(ctx.zqMainFilePath);
    farms.setTableName(farmdata::farmNameTableDef().fileName);
    farms.setReadOnly(true);
    farms.open();
    if (!farms.locate(farmdata::FarmNameFields::FarmName, {def.FarmName},
                      db::LocateOption::CaseInsensitive))
        return;
    def.Farm.HerdNumber = farms.fieldByName(farmdata::FarmNameFields::HerdNumber).asInteger();
    def.Farm.HerdType = farms.fieldByName(farmdata::FarmNameFields::HerdType).asInteger();
    int lag = 0;
    switch (def.Farm.HerdType) {
    case 1:
        def.Farm.MainClass = 623;
        lag = def.FinisherEndDays;
        break;
    case 2:
        def.Farm.MainClass = 622;
        lag = def.NurseryEndDays;
        break;
    case 3:
        def.Farm.MainClass = 623;
        lag = def.FinisherDays;
        break;
    default:
        return;
    }
    // For example, HerdType 2 gives MainClass 622 and a lag of NurseryEndDays (175 by default).
    UcostProc::SetStagePeriods(def.Farm.Periods, def.PeriodCount, def.ExpenseMode ? 1 : lag,
                               def.PeriodLength, def.PeriodUnit, def.LastDay);
    UcostProc::SetTotalColumn(def.Farm.Periods, def.PeriodCount + 1);
}

// The steps run in this order and every one of them adds into Lines. The && chain stops at the
// first step that fails or is cancelled. Pig counts and sales must be in place before
// addBreedingStock reads them. Stock values are gathered only when StockRate > 0, and
// FinishFarmTable runs last on the full table.
bool ComputeFarm(FcostState &def, const CostFarm &farm, CostServices &services,
                 const std::function<double(int, double)> &stockValue)
{
    // The table is cleared because every step adds to it, so a second run would otherwise double
    // the figures.
    def.Lines = {};
    const bool ok =
        addInputs(def, farm, services, farm.purchases, QStringLiteral("กำลังเก็บข้อมูลการซื้ออยู่ครับ...."),
                  1, true) &&
        addInputs(def, farm, services, farm.withdrawals,
                  QStringLiteral("กำลังเก็บข้อมูลการเบิกปัจจัยการผลิตอยู่ครับ...."), 1, false) &&
        addInputs(def, farm, services, farm.returns,
                  QStringLiteral("กำลังเก็บข้อมูลการส่งคืนปัจจัยการผลิตอยู่ครับ...."), -1, false) &&
        addPayments(def, farm, services) &&
        walkFarm(def, farm.sales, services, QStringLiteral("กำลังเก็บข้อมูลการขายอยู่ครับ...."),
                 [&](const InputRow &row, int k) {
                     const CostProduct *product = farm.product(row.ProdCode);
                     // Only sale rows with Unit > 0 and a known product are booked, using the
                     // farm's main class.
                     if (row.Unit > 0 && product)
                         FcostProc::AddFarmSaleAmount(product->ProdClass, def.Farm.MainClass, k,
                                                      def.Lines, row.TotalValue, row.PerAmount,
                                                      row.Amount);
                 }) &&
        countFarmPigs(def, farm, services) && addEquipment(def, farm, services);
    if (!ok || services.Cancelled())
        return false;
    addBreedingStock(def, services);
    if (def.StockRate > 0 && !addStockValues(def, farm, services, stockValue))
        return false;
    FcostProc::FinishFarmTable(def);
    return !services.Cancelled();
}

namespace {

// Sets the column count, builds the periods and loads the farm's data from the first window start
// to the end of the last period. It then computes the table, picks the layout for the mode and
// writes the text report. The returned outcome is marked completed only after the file is closed.
EngineOutcome runFarm(FcostState &def, core::GlobalContext &ctx, const QString &basePath,
                      core::ProgressWindow *progress)
{
    const ProgressCloser closer{progress};
    def.ColumnCount = def.PeriodCount + 1;
    BuildFarm(def, ctx);
    if (def.ExpenseMode) // every window equals its period
        for (int c = 1; c <= def.ColumnCount; ++c)
            def.Farm.Periods.WindowStart[size_t(c)] = def.Farm.Periods.StartDate[size_t(c)];
    CostSource source(ctx, progress);
    const PeriodRecord &p = def.Farm.Periods;
    // The load covers only WindowStart[1] to EndDate[PeriodCount]. Rows outside that range cannot
    // reach any column.
    source.Load(p.WindowStart[1], p.EndDate[size_t(def.PeriodCount)]);
    bool stockOpen = false;
    // The inventory is opened on the first call only, so a report without stock valuation never
    // opens it. If opening fails, it is closed and the last failure is raised. stockOpen becomes
    // true only once that call returns.
    const auto stockValue = [&](int prodCode, double date) {
        if (!stockOpen) {
            if (!source.Data().OpenInventory()) {
                source.Data().CloseInventory();
                source.Data().RaiseLastFailure();
            }
            stockOpen = true;
        }
        TCheckInvRec figure;
        // A product with no inventory figure found at the date adds 0.
        return source.Data().FindInventory(prodCode, figure, date) > 0 ? figure.TotalValue : 0.0;
    };
    // StockClose closes the inventory on every exit from this function, including a cancelled
    // computation, but only if it was opened.
    struct StockClose {
        CostSource &s;
        bool &open;
        ~StockClose()
        {
            if (open)
                s.Data().CloseInventory();
        }
    } stockClose{source, stockOpen};
    EngineOutcome outcome;
    // On failure or cancel, the outcome is returned as constructed, without completed being set.
    if (!ComputeFarm(def, source.Farm(), source, stockValue))
        return outcome;
    if (def.ExpenseMode)
        FcostDef::BuildFarmExpenseLayout(def.Layout);
    else
        FcostDef::BuildFarmCostLayout(def.Layout);
    reporting::TextReport file(basePath + reporting::ReportFile::TextExtension);
    CostTextWriter out(file);
    writeFarmReport(out, def);
    file.Close();
    outcome.completed = true;
    return outcome;
}

} // namespace

// The cost statement always counts depreciation and always runs in cost mode, whatever the state
// held before.
EngineOutcome MakeFarmCostReport(FcostState &def, core::GlobalContext &ctx, const QString &basePath,
                                 core::ProgressWindow *progress)
{
    def.WithDepreciation = true;
    def.ExpenseMode = false;
    return runFarm(def, ctx, basePath, progress);
}

// Expense mode leaves WithDepreciation as the caller set it.
EngineOutcome MakeFarmExpenseReport(FcostState &def, core::GlobalContext &ctx,
                                    const QString &basePath, core::ProgressWindow *progress)
{
    def.ExpenseMode = true;
    return runFarm(def, ctx, basePath, progress);
}

} // namespace cost
