// The farm statements: gathering the farm's rows, pig counts, depreciation, stock values.
#include "cost/costsource.h"
#include "cost/unitcostproc.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/herdparams.h"
#include "farmtables/farmtables.h"
#include "stock/costdata.h"

namespace cost {

namespace {

using namespace stock;
using namespace farmtables;
using farmdata::UnitType;

// Rows of the farm window booked into every column whose window holds them.
template <typename Row, typename Book>
bool walkFarm(const FcostState &def, const std::vector<Row> &rows, CostServices &services,
              const QString &message, Book book)
{
    // A row is booked into every period column whose window [WindowStart, EndDate] holds its date,
    // so overlapping windows count one row in several columns. The total column is never booked
    // here.
    const PeriodRecord &p = def.Farm.Periods;
    const int n = def.PeriodCount;
    services.Start(message, int(rows.size()));
    int done = 0;
    for (const Row &row : rows) {
        // Progress and Esc are checked every 256 rows (256, 512 and so on). The final Cancelled
        // test catches an Esc pressed after the last step.
        if ((++done & 255) == 0) {
            services.Step(done);
            if (services.Cancelled())
                return false;
        }
        for (int k = 1; k <= n; ++k)
            if (p.WindowStart[size_t(k)] <= row.Date && row.Date <= p.EndDate[size_t(k)])
                book(row, k);
    }
    return !services.Cancelled();
}

bool addInputs(FcostState &def, const CostFarm &farm, CostServices &services,
               const std::vector<InputRow> &rows, const QString &message, double sign,
               bool purchases)
{
    return walkFarm(def, rows, services, message, [&](const InputRow &row, int k) {
        // Purchases count only for rows with a positive unit, and rows whose product is unknown
        // are dropped.
        if (purchases && row.Unit <= 0)
            return;
        const CostProduct *product = farm.product(row.ProdCode);
        if (!product)
            return;
        // A purchase is skipped when its class lies outside First..Last, or when its class is kept
        // in stock and the row went to inventory.
        const int cls = product->ProdClass;
        // Purchases kept in stock reach the farm's cost when they are withdrawn.
        if (purchases && (cls < ProductClass::First || cls > ProductClass::Last ||
                          (KeepInStock(cls) && row.GoInvt)))
            return;
        // The sign is -1 for returns, so the value and both amounts are subtracted from the same
        // lines the withdrawals added to.
        const double value = FcostProc::FarmInputValue(def.PriceType, cls, product->StdPrice,
                                                       row.TotalValue, row.PerAmount);
        FcostProc::AddFarmClassAmount(cls, k, def.Lines, sign * value, sign * row.PerAmount,
                                      sign * row.Amount);
    });
}

bool addPayments(FcostState &def, const CostFarm &farm, CostServices &services)
{
    const PeriodRecord &p = def.Farm.Periods;
    services.Start(QStringLiteral("กำลังเก็บข้อมูลการจ่ายอยู่ครับ...."), int(farm.payments.size()));
    for (const PayRow &row : farm.payments) {
        // Payments with no positive unit are skipped.
        if (row.Unit <= 0)
            continue;
        // An end date before the payment date makes it a one-day payment.
        const double end = std::max(row.End, row.Date);
        for (int k = 1; k <= def.PeriodCount; ++k) {
            const auto c = size_t(k);
            // Each overlapping window gets the share of the amount its days cover. For example, a
            // 3000 payment dated day 1 ending day 30, against a window of days 16 to 45, books
            // 15/30 × 3000 = 1500.
            if (row.Date > p.EndDate[c] || end < p.WindowStart[c])
                continue;
            const double from = std::max(p.WindowStart[c], row.Date);
            const double to = std::min(p.EndDate[c], end);
            FcostProc::AddFarmPayAmount(row.PayClass, k, def.Lines,
                                        (to - from + 1) / (end - row.Date + 1) * row.Amount);
        }
    }
    return !services.Cancelled();
}

bool countFarmPigs(FcostState &def, const CostFarm &farm, CostServices &services)
{
    auto &t = def.Lines;
    // Pig counts are taken at each period end for every pig-keeping unit and summed over the
    // units. Esc is checked once per unit, after all its periods.
    for (const CostUnit &u : farm.units) {
        // The units that keep pigs; replacement-gilt units are not counted.
        if (!((u.UnitType >= int(UnitType::Sow) && u.UnitType <= int(UnitType::Finisher)) ||
              u.UnitType == int(UnitType::SaleHouse)))
            continue;
        services.Start(QStringLiteral("กำลังนับจำนวนแม่พันธุ์ในยูนิต ") + u.UnitName, def.PeriodCount);
        for (int k = 1; k <= def.PeriodCount; ++k) {
            const auto c = size_t(k);
            const TCheckPigRec pigs = services.PigCount(u, def.Farm.Periods.EndDate[c]);
            t[FarmLine::BoarsAtEnd][c] += pigs.Boar;
            t[FarmLine::SowsAtEnd][c] += pigs.Sow;
            t[FarmLine::NurseryPigsAtEnd][c] += pigs.Nursery;
            t[FarmLine::FinishersAtEnd][c] += pigs.Finisher;
            services.Step(k);
        }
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
        // Unit types with no equipment line give a negative line and are skipped.
        const int line = FcostProc::EquipmentLine(farm.UnitTypeOf(e.UnitNumber));
        if (line < 0)
            continue;
        for (int k = 1; k <= def.PeriodCount; ++k)
            def.Lines[size_t(line)][size_t(k)] +=
                UcostProc::EquipmentDepreciation(e, def.Farm.Periods, k);
    }
    return !services.Cancelled();
}

// The lines of one kind of breeding stock: the sows, renewed by the gilts bought, or the boars.
struct BreederLines {
    // Each field is a row index into the farm line table.
    int atEnd, culledSold, culledWeight, culledValue, boughtWeight, boughtCost, boughtAtCullPrice,
        depreciation;
};
constexpr BreederLines SowLines{FarmLine::SowsAtEnd,
                                FarmLine::CulledSowsSold,
                                FarmLine::CulledSowsSoldWeight,
                                FarmLine::CulledSowsValue,
                                FarmLine::GiltsBoughtWeight,
                                FarmLine::GiltsBoughtCost,
                                FarmLine::GiltsBoughtAtCullPrice,
                                FarmLine::SowDepreciation};
constexpr BreederLines BoarLines{FarmLine::BoarsAtEnd,
                                 FarmLine::CulledBoarsSold,
                                 FarmLine::CulledBoarsSoldWeight,
                                 FarmLine::CulledBoarsValue,
                                 FarmLine::BoarsBoughtWeight,
                                 FarmLine::BoarsBoughtCost,
                                 FarmLine::BoarsBoughtAtCullPrice,
                                 FarmLine::BoarDepreciation};

// Fixed depreciation: the head at the period end written down over their years. Culled stock
// sold above its booked value is a gain; the weight culled above the weight bought adds to
// the weight sold.
void fixedDepreciation(FarmLineTable &t, size_t c, double days, const BreederLines &l,
                       double inValue, double outValue, std::int32_t years)
{
    // With 100 sows at the end, an in-value of 10000, an out-value of 4000, 3 years and a 30-day
    // window, this adds 100 × 6000 / 1095 × 30 ≈ 16438.
    t[size_t(l.depreciation)][c] +=
        t[size_t(l.atEnd)][c] * (inValue - outValue) / (years * 365.0) * days;
    // The gain is the culled value less the head sold at the booked out-value, and only a positive
    // gain is added.
    const double gain = t[size_t(l.culledValue)][c] - t[size_t(l.culledSold)][c] * outValue;
    if (gain > 0)
        t[FarmLine::ByProductsValue][c] += gain;
    const double weight = t[size_t(l.culledWeight)][c] - t[size_t(l.boughtWeight)][c];
    if (weight > 0)
        t[FarmLine::WeightSold][c] += weight;
}

// Variable depreciation: the stock bought, valued at the culled stock's price per kilogram, is
// what the herd keeps; the rest of its cost is the depreciation. The weight culled above the
// weight bought is sold at that price.
void variableDepreciation(FarmLineTable &t, size_t c, const BreederLines &l)
{
    const double culledWeight = t[size_t(l.culledWeight)][c];
    // With no culled weight the price is 0, so the whole positive bought cost becomes
    // depreciation. For example, 1000 kg culled for 40000 gives 40 a kilogram. Then 600 kg bought
    // for 30000 keeps 24000, depreciation takes the other 6000, and the extra 400 kg adds 16000 to
    // by-products.
    const double price = culledWeight > 0 ? t[size_t(l.culledValue)][c] / culledWeight : 0;
    t[size_t(l.boughtAtCullPrice)][c] = t[size_t(l.boughtWeight)][c] * price;
    const double w = culledWeight - t[size_t(l.boughtWeight)][c];
    if (w > 0) {
        t[FarmLine::WeightSold][c] += w;
        t[FarmLine::ByProductsValue][c] += w * price;
    }
    const double rest = t[size_t(l.boughtCost)][c] - t[size_t(l.boughtAtCullPrice)][c];
    if (rest > 0)
        t[size_t(l.depreciation)][c] += rest;
}

void addBreedingStock(FcostState &def, CostServices &services)
{
    auto &t = def.Lines;
    const PeriodRecord &p = def.Farm.Periods;
    if (def.FixedBreederDepreciation) {
        // The herd parameters are asked for with no unit.
        farmdata::HerdParams params = services.UnitParams(nullptr);
        UcostProc::FixBreederDefaults(params);
        const farmdata::BreederSection &b = params.Breeder;
        for (int k = 1; k <= def.PeriodCount; ++k) {
            const auto c = size_t(k);
            // The day count includes both ends, so a window from day 1 to day 30 counts 30 days.
            const double days = p.EndDate[c] - p.WindowStart[c] + 1;
            fixedDepreciation(t, c, days, SowLines, b.SowInValue, b.SowOutValue, b.SowPeriod);
            fixedDepreciation(t, c, days, BoarLines, b.BoarInValue, b.BoarOutValue, b.BoarPeriod);
        }
        return;
    }
    for (int k = 1; k <= def.PeriodCount; ++k) {
        variableDepreciation(t, size_t(k), SowLines);
        variableDepreciation(t, size_t(k), BoarLines);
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
        // The line is reset before summing, so a later pass does not add to an earlier stock
        // value.
        def.Lines[FarmLine::StockValue][c] = 0;
        int done = 0;
        for (auto it = farm.products.constBegin(); it != farm.products.constEnd(); ++it) {
            // Only the products of the stock set: every class but the pigs and semen.
            if (it->ProdClass >= ProductClass::Semen && it->ProdClass <= ProductClass::LastPig)
                continue;
            // Each product's value comes from the collector's lookup at the period end; progress
            // is reported every 64 products.
            def.Lines[FarmLine::StockValue][c] += stockValue(it.key(), end);
            if ((++done & 63) == 0) {
                services.Step(done);
                if (services.Cancelled())
                    return false;
            }
        }
        // One twelfth of the yearly rate, whatever the period's length.
        def.Lines[FarmLine::StockHoldingCost][c] =
            def.StockRate / 12 / 100 * def.Lines[FarmLine::StockValue][c];
    }
    return !services.Cancelled();
}

} // namespace

void BuildFarm(FcostState &def, const QString &siteFolder)
{
    // The record is reset first, so a farm that is not found leaves it empty with no periods.
    def.Farm = FarmRecord{};
    db::Table farms;
    farms.setDatabaseName(siteFolder);
    farms.setTableName(farmdata::farmNameTableDef().fileName);
    farms.setReadOnly(true);
    // An open that fails raises the table layer's error.
    farms.open();
    if (!farms.locate(farmdata::FarmNameFields::FarmName, {def.FarmName},
                      db::LocateOption::CaseInsensitive))
        return;
    def.Farm.HerdNumber = farms.fieldByName(farmdata::FarmNameFields::HerdNumber).asInteger();
    def.Farm.HerdType = farms.fieldByName(farmdata::FarmNameFields::HerdType).asInteger();
    int lag = 0;
    // The herd type picks the farm's main product class and the lag its windows reach back. Any
    // other type returns with no periods set.
    switch (def.Farm.HerdType) {
    case HerdKind::FarrowToFinish:
        def.Farm.MainClass = ProductClass::Finisher;
        lag = def.FinisherEndDays;
        break;
    case HerdKind::FarrowToNursery:
        def.Farm.MainClass = ProductClass::NurseryPig;
        lag = def.NurseryEndDays;
        break;
    case HerdKind::FinishingOnly:
        def.Farm.MainClass = ProductClass::Finisher;
        lag = def.FinisherDays;
        break;
    default:
        return;
    }
    // In expense mode the lag passed is 1 rather than the herd's lag.
    UcostProc::SetStagePeriods(def.Farm.Periods, def.PeriodCount, def.ExpenseMode ? 1 : lag,
                               def.PeriodLength, def.PeriodUnit, def.LastDay);
    // The total column follows the last period.
    UcostProc::SetTotalColumn(def.Farm.Periods, def.PeriodCount + 1);
}

bool ComputeFarm(FcostState &def, const CostFarm &farm, CostServices &services,
                 const std::function<double(int, double)> &stockValue)
{
    // The table is cleared so a second call on the same state does not accumulate.
    def.Lines = {};
    // The steps run in this order and stop at the first one that returns false (cancelled).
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
                     // A sale is booked only when it has a positive unit and a known product.
                     if (row.Unit > 0 && product)
                         FcostProc::AddFarmSaleAmount(product->ProdClass, def.Farm.MainClass, k,
                                                      def.Lines, row.TotalValue, row.PerAmount,
                                                      row.Amount);
                 }) &&
        countFarmPigs(def, farm, services) && addEquipment(def, farm, services);
    if (!ok || services.Cancelled())
        return false;
    // The breeding-stock step reads lines the earlier steps filled, such as the head at the period
    // end from the pig counts, so it must come after them.
    addBreedingStock(def, services);
    // Stock values are looked up only with a positive rate, so only then does the stock set open.
    if (def.StockRate > 0 && !addStockValues(def, farm, services, stockValue))
        return false;
    // The table is finished only after every line above has been filled.
    FcostProc::FinishFarmTable(def);
    return !services.Cancelled();
}

} // namespace cost
