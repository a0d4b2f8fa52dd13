/*
 * Defines the farm statement's line captions and printed groups for both statements, books inputs,
 * payments and sales into the farm line table, and turns the filled table into totals and ratios.
 * A run fills FcostState::Lines with AddFarmClassAmount, AddFarmPayAmount and AddFarmSaleAmount,
 * one column per period. It then calls FinishFarmTable once. The writer then builds one of the two
 * layouts over the same catalogue. Every booking adds with +=, so the table must start zeroed, and
 * ExpenseMode selects both the totals computed and the layout printed.
 */
#include "cost/farmcostdef.h"

#include "cost/unitcostproc.h"
#include "farmdata/farmdata.h"
#include "farmdata/herdparams.h"
#include "farmtables/farmtables.h"

#include <cmath>
#include <utility>

namespace cost {

namespace {

// Captions of the farm lines, keyed by their FarmLine number. Lines not listed here, other than
// the unit input and payment lines that InitFarmCaptions fills, keep a default-constructed
// QString.
const std::vector<std::pair<int, QString>> &farmCaptions()
{
    // As a function-local static, the list is built once on first call and shared by every later
    // layout; the returned reference stays valid for the program's life.
    static const std::vector<std::pair<int, QString>> captions{
        {FarmLine::GiltsBought, QStringLiteral("#สุกรทดแทนซื้อ(ตัว)")},
        {FarmLine::GiltsBoughtWeight, QStringLiteral("")},
        {FarmLine::BoarsBought, QStringLiteral("#จำนวนพ่อพันธุ์ซื้อ(ตัว)")},
        {FarmLine::BoarsBoughtWeight, QStringLiteral("")},
        {FarmLine::SemenBought, QStringLiteral("#จำนวนน้ำเชื้อซื้อ(โด๊ส)")},
        {FarmLine::WeanersBought, QStringLiteral("#ลูกหย่านมซื้อ(ตัว)")},
        {FarmLine::NurseryPigsBought, QStringLiteral("#อนุบาลซื้อ(ตัว)")},
        {FarmLine::FinishersBought, QStringLiteral("#สุกรขุนซื้อ(ตัว)")},
        {FarmLine::GiltsBoughtCost, QStringLiteral("ต้นทุนซื้อสุกรสาวทดแทน")},
        {FarmLine::BoarsBoughtCost, QStringLiteral("ต้นทุนซื้อพ่อพันธุ์")},
        {FarmLine::SemenBoughtCost, QStringLiteral("ต้นทุนซื้อน้ำเชื้อ")},
        {FarmLine::WeanersBoughtCost, QStringLiteral("ต้นทุนซื้อลูกหย่านม")},
        {FarmLine::NurseryPigsBoughtCost, QStringLiteral("ต้นทุนซื้อลูกอนุบาล")},
        {FarmLine::FinishersBoughtCost, QStringLiteral("ต้นทุนซื้อสุกรขุน")},
        {FarmLine::OfficeHouseDepreciation, QStringLiteral("ค่าเสื่อมสำนักงาน")},
        {FarmLine::FeedHouseDepreciation, QStringLiteral("ค่าเสื่อมโรงอาหาร")},
        {FarmLine::SowHouseDepreciation, QStringLiteral("ค่าเสื่อมโรงเรือนแม่พันธุ์")},
        {FarmLine::BoarHouseDepreciation, QStringLiteral("")},
        {FarmLine::GiltHouseDepreciation, QStringLiteral("")},
        {FarmLine::NurseryHouseDepreciation, QStringLiteral("ค่าเสื่อมโรงเรือนอนุบาล")},
        {FarmLine::FinisherHouseDepreciation, QStringLiteral("ค่าเสื่อมโรงเรือนสุกรขุน")},
        {FarmLine::SaleHouseDepreciation, QStringLiteral("ค่าเสื่อมโรงขาย")},
        {FarmLine::SowDepreciation, QStringLiteral("ค่าเสื่อมแม่พันธุ์")},
        {FarmLine::BoarDepreciation, QStringLiteral("ค่าเสื่อมพ่อพันธุ์")},
        {FarmLine::TotalCost, QStringLiteral("ต้นทุนรวมทั้งสิ้น")},
        {FarmLine::SemenSold, QStringLiteral("#โด๊สน้ำเชื้อขาย")},
        {FarmLine::SemenSoldValue, QStringLiteral("มูลค่าน้ำเชื้อขาย")},
        {FarmLine::GiltsSold, QStringLiteral("#สุกรสาวขาย")},
        {FarmLine::GiltsSoldValue, QStringLiteral("มูลค่าสุกรสาวขาย")},
        {FarmLine::BoarsSold, QStringLiteral("#พ่อสุกรขาย")},
        {FarmLine::BoarsSoldValue, QStringLiteral("มูลค่าพ่อสุกรขาย")},
        {FarmLine::WeanersSold, QStringLiteral("#สุกรหย่านมขาย")},
        {FarmLine::WeanersSoldValue, QStringLiteral("มูลค่าสุกรหย่านมขาย")},
        {FarmLine::NurseryPigsSold, QStringLiteral("#สุกรอนุบาลขาย")},
        {FarmLine::NurseryPigsSoldValue, QStringLiteral("มูลค่าสุกรอนุบาลขาย")},
        {FarmLine::FinishersSold, QStringLiteral("#สุกรขุนขาย")},
        {FarmLine::FinishersSoldValue, QStringLiteral("มูลค่าสุกรขุนขาย")},
        {FarmLine::CulledBoarsSold, QStringLiteral("#พ่อพันธุ์คัดทิ้ง")},
        {FarmLine::CulledBoarsSoldWeight, QStringLiteral("")},
        {FarmLine::CulledBoarsValue, QStringLiteral("มูลค่าพ่อพันธุ์คัดทิ้ง")},
        {FarmLine::BoarsBoughtAtCullPrice, QStringLiteral("")},
        {FarmLine::CulledSowsSold, QStringLiteral("#แม่พันธุ์คัดทิ้ง")},
        {FarmLine::CulledSowsSoldWeight, QStringLiteral("")},
        {FarmLine::CulledSowsValue, QStringLiteral("มูลค่าแม่พันธุ์คัดทิ้ง")},
        {FarmLine::GiltsBoughtAtCullPrice, QStringLiteral("")},
        {FarmLine::DeadPigsSold, QStringLiteral("#สุกรตายขาย")},
        {FarmLine::DeadPigsSoldValue, QStringLiteral("มูลค่าสุกรตายขาย")},
        {FarmLine::StuntedPigsSold, QStringLiteral("#สุกรแคระแกรนขาย")},
        {FarmLine::StuntedPigsSoldValue, QStringLiteral("มูลค่าสุกรแคระแกรนขาย")},
        {FarmLine::ByProductsValue, QStringLiteral("มูลค่าผลพลอยได้ขาย")},
        {FarmLine::TotalSales, QStringLiteral("มูลค่าขายทั้งสิ้น")},
        {FarmLine::NetCost, QStringLiteral("ต้นทุนสุทธิ")},
        {FarmLine::OutputHead, QStringLiteral("จำนวนตัวสุกรขาย")},
        {FarmLine::OutputWeight, QStringLiteral("นน.สุกรหรือโด๊สน้ำเชื้อขาย")},
        {FarmLine::CostPerHead, QStringLiteral("ต้นทุน/ตัวสุกรขาย")},
        {FarmLine::CostPerWeight, QStringLiteral("ต้นทุน/กก.สุกรขาย")},
        {FarmLine::WeightSold, QStringLiteral("นน.สุกรที่ขายทั้งสิ้น")},
        {FarmLine::FeedValue, QStringLiteral("มูลค่าอาหารที่ใช้ทั้งสิ้น")},
        {FarmLine::FeedKilograms, QStringLiteral("กิโลกรัมอาหารที่ใช้ทั้งสิ้น")},
        {FarmLine::FeedCostPerKilogram, QStringLiteral("ค่าอาหาร/กิโลกรัมสุกรขาย")},
        {FarmLine::FeedConversion, QStringLiteral("อัตราแลกเนื้อระดับฟาร์ม")},
        {FarmLine::NurseryPigsAtEnd, QStringLiteral("# สุกรอนุบาลในวันสุดท้าย")},
        {FarmLine::FinishersAtEnd, QStringLiteral("# สุกรขุนในวันสุดท้าย")},
        {FarmLine::BoarsAtEnd, QStringLiteral("# พ่อพันธุ์ในวันสุดท้าย")},
        {FarmLine::SowsAtEnd, QStringLiteral("# แม่พันธุ์ในวันสุดท้าย")},
        {FarmLine::HeadSoldPerSowYear, QStringLiteral("จำนวนขาย/แม่พันธุ์/ปี")},
        {FarmLine::KilogramsSoldPerSowYear, QStringLiteral("กิโลกรัมขาย/แม่พันธุ์/ปี")},
        {FarmLine::StockValue, QStringLiteral("มูลค่าสต๊อคในวันสุดท้าย")},
        {FarmLine::StockHoldingCost, QStringLiteral("ค่าถือสต๊อค")},
        {FarmLine::BreedingHouseDepreciation, QStringLiteral("ค่าเสื่อมโรงเรือนแม่, พ่อ, ทดแทน")},
        {FarmLine::BreedingStockSales, QStringLiteral("มูลค่าขายน้ำเชื้อ, พ่อพันธุ์, สุกรสาว")},
        {FarmLine::EarlyIncome, QStringLiteral("รวมรายรับก่อนกำหนด")},
        {FarmLine::IncomeOverExpenses, QStringLiteral("")},
    };
    return captions;
}

// Expense wording that replaces the farm captions of the same lines, among them NurseryPigsAtEnd,
// FinishersAtEnd and SowsAtEnd, which FinishFarmTable turns into expense per head in expense mode;
// BoarsAtEnd gets no expense caption.
const std::vector<std::pair<int, QString>> &expenseCaptions()
{
    static const std::vector<std::pair<int, QString>> captions{
        {FarmLine::TotalCost, QStringLiteral("รายจ่ายรวมทั้งสิ้น")},
        {FarmLine::CostPerHead, QStringLiteral("ค่าใช้จ่าย/ตัวสุกรขาย")},
        {FarmLine::CostPerWeight, QStringLiteral("ค่าใช้จ่าย/กก สุกรขาย")},
        {FarmLine::NurseryPigsAtEnd, QStringLiteral("ค่าใช้จ่าย/สุกรอนุบาล")},
        {FarmLine::FinishersAtEnd, QStringLiteral("ค่าใช้จ่าย/สุกรขุน")},
        {FarmLine::SowsAtEnd, QStringLiteral("ค่าใช้จ่าย/แม่พันธุ์")},
        {FarmLine::IncomeOverExpenses, QStringLiteral("รายรับเหนือรายจ่าย")},
    };
    return captions;
}

// Returns first to last inclusive in ascending order; for example (24, 57) yields 34 lines, and
// first greater than last yields an empty list.
std::vector<int> lineRange(int first, int last)
{
    std::vector<int> lines;
    for (int l = first; l <= last; ++l)
        lines.push_back(l);
    return lines;
}

} // namespace

// Copies the nursery and finisher lengths from LagsFromHerdParams and accumulates the ages at
// which those stages end. With GestLen 114, NurseLen 21, WTFS 5 and 35 nursery days,
// NurseryEndDays is 140 + 35 = 175, and with 120 finisher days FinisherEndDays is 175 + 120 = 295.
void SetFarmLags(FarmCostParams &def, const farmdata::HerdParams &p)
{
    const StageLags lags = LagsFromHerdParams(p);
    def.NurseryDays = lags.NurseryDays;
    def.FinisherDays = lags.FinisherDays;
    // All three lengths must be positive to be used; if any is zero or negative the fixed 140 days
    // replaces their sum, so a partial sum is never taken.
    const bool sowKnown = p.GestLen > 0 && p.NurseLen > 0 && p.WTFS > 0;
    def.NurseryEndDays = (sowKnown ? p.GestLen + p.NurseLen + p.WTFS : 140) + def.NurseryDays;
    def.FinisherEndDays = def.NurseryEndDays + def.FinisherDays;
}

namespace FcostDef {

// Every caption is reset before filling, so a layout reused from an earlier build keeps no stale
// caption; the order of the three steps matters because each later step overwrites earlier ones.
void InitFarmCaptions(CostLayout &layout, bool expense)
{
    layout.LineCaptions.assign(FarmLineCount, QString());
    for (const auto &[line, caption] : farmCaptions())
        layout.LineCaptions[size_t(line)] = caption;
    // The unit catalogue's captions for Fuel through OtherPayments are placed at their farm
    // positions through FromUnitLine, so these 34 farm lines follow the unit catalogue's wording
    // and order.
    for (int unitLine = Line::Fuel; unitLine <= Line::OtherPayments; ++unitLine)
        layout.LineCaptions[size_t(FarmLine::FromUnitLine(unitLine))] =
            UcostDef::CostCaption(unitLine);
    // Applied last so that the expense wording replaces the cost wording on the lines both lists
    // share.
    if (expense)
        for (const auto &[line, caption] : expenseCaptions())
            layout.LineCaptions[size_t(line)] = caption;
}

// Cost statement layout. Gilts and boars bought (counts, weights and costs) are in no group,
// matching FinishFarmTable, which leaves their cost out of TotalCost in this mode. The three
// breeding houses appear only as the single BreedingHouseDepreciation line.
void BuildFarmCostLayout(CostLayout &layout)
{
    using namespace FarmLine;
    InitFarmCaptions(layout, false);
    const QString cash = QStringLiteral("รายจ่ายเป็นเงินสด (Cash cost)");
    // Each group is a title, its lines in print order and a flag handed on to SetGroups; the first
    // two groups share the cash title, the second holding the stock bought as count and cost
    // pairs.
    UcostDef::SetGroups(
        layout,
        {{cash, lineRange(Fuel, OtherPayments), true},
         {cash,
          {SemenBought, SemenBoughtCost, WeanersBought, WeanersBoughtCost, NurseryPigsBought,
           NurseryPigsBoughtCost, FinishersBought, FinishersBoughtCost},
          false},
         {QStringLiteral("รายจ่ายไม่เป็นเงินสด (Non-cash cost)"),
          {OfficeHouseDepreciation, FeedHouseDepreciation, BreedingHouseDepreciation,
           NurseryHouseDepreciation, FinisherHouseDepreciation, SaleHouseDepreciation,
           SowDepreciation, BoarDepreciation, StockValue, StockHoldingCost, TotalCost},
          false},
         {QStringLiteral("รายรับ"),
          {WeanersSold, WeanersSoldValue, NurseryPigsSold, NurseryPigsSoldValue, FinishersSold,
           FinishersSoldValue, DeadPigsSold, DeadPigsSoldValue, StuntedPigsSold,
           StuntedPigsSoldValue, ByProductsValue, BreedingStockSales, EarlyIncome},
          true},
         {QStringLiteral("สรุป"),
          {NetCost, OutputHead, CostPerHead, OutputWeight, CostPerWeight, FeedCostPerKilogram,
           FeedConversion, HeadSoldPerSowYear, KilogramsSoldPerSowYear},
          true}});
}

// Expense statement layout. It lists the purchases of all stock, gilts and boars included, and the
// lines Fuel through TotalCost in one run. This matches the expense-mode TotalCost, which counts
// purchases and cash lines without depreciation.
void BuildFarmExpenseLayout(CostLayout &layout)
{
    using namespace FarmLine;
    InitFarmCaptions(layout, true);
    // The sales without the culled stock's working lines (weights and the weights bought).
    std::vector<int> income = lineRange(SemenSold, CulledBoarsSold);
    // The list runs SemenSold to CulledBoarsSold, then CulledBoarsValue, CulledSowsSold and
    // CulledSowsValue, then DeadPigsSold to TotalSales, so CulledBoarsSoldWeight,
    // BoarsBoughtAtCullPrice, CulledSowsSoldWeight and GiltsBoughtAtCullPrice are skipped.
    income.insert(income.end(), {CulledBoarsValue, CulledSowsSold, CulledSowsValue});
    for (int l = DeadPigsSold; l <= TotalSales; ++l)
        income.push_back(l);
    UcostDef::SetGroups(layout,
                        {{QStringLiteral("รายรับ"), income, false},
                         {QStringLiteral("รายจ่าย"),
                          {GiltsBought, GiltsBoughtCost, BoarsBought, BoarsBoughtCost, SemenBought,
                           SemenBoughtCost, WeanersBought, WeanersBoughtCost, NurseryPigsBought,
                           NurseryPigsBoughtCost, FinishersBought, FinishersBoughtCost},
                          true},
                         {QStringLiteral("รายจ่าย (ต่อ)"), lineRange(Fuel, TotalCost), true},
                         {QStringLiteral("สรุป"),
                          {CostPerHead, CostPerWeight, SowsAtEnd, NurseryPigsAtEnd, FinishersAtEnd,
                           FeedConversion, FeedCostPerKilogram, IncomeOverExpenses},
                          true}});
}

} // namespace FcostDef

namespace FcostProc {

namespace ProductClass = farmtables::ProductClass;
using farmdata::UnitType;

// Delegates to the unit statements' own-input valuation, so farm and unit statements value an
// input by the same price rule.
double FarmInputValue(int priceType, int prodClass, double stdPrice, double totalValue,
                      double stdQuantity)
{
    return UcostProc::OwnInputValue(priceType, prodClass, stdPrice, totalValue, stdQuantity);
}

// Adds one booked input to a period column: the value goes to the cost line of its class, and for
// feed and stock the count (quantity) and standard quantity go to companion lines. Classes not
// listed add nothing. Example: a gilt purchase of 3 head, standard quantity 300 and value 12000
// adds 12000 to GiltsBoughtCost, 3 to GiltsBought and 300 to GiltsBoughtWeight.
void AddFarmClassAmount(int prodClass, int column, FarmLineTable &t, double value,
                        double stdQuantity, double quantity)
{
    const auto c = size_t(column);
    // Adds rather than assigns, so several bookings of one class in the same period accumulate.
    auto add = [&](int line, double v) { t[size_t(line)][c] += v; };
    switch (prodClass) {
    case 601:
        add(FarmLine::Medicines, value);
        break;
    case 602:
        add(FarmLine::FeedMedicines, value);
        break;
    case 603:
        add(FarmLine::Disinfectants, value);
        break;
    case 604:
        add(FarmLine::Vaccines, value);
        break;
    case 605:
    // Both classes book to the same Premix line.
    case 626:
        add(FarmLine::Premix, value);
        break;
    case 606:
        add(FarmLine::FeedSupplements, value);
        break;
    case 607:
        add(FarmLine::Consumables, value);
        break;
    case 608:
        add(FarmLine::Fuel, value);
        break;
    case 609:
        add(FarmLine::Lubricants, value);
        break;
    // Feed goes both to the Feed input line, which the TotalCost sums include, and to FeedValue,
    // with the standard quantity as FeedKilograms; the last two feed the feed cost per kilogram
    // and feed conversion ratios.
    case ProductClass::ReadyFeed:
    case ProductClass::MixedFeed:
        add(FarmLine::Feed, value);
        add(FarmLine::FeedValue, value);
        add(FarmLine::FeedKilograms, stdQuantity);
        break;
    case 611:
        add(FarmLine::FeedIngredients, value);
        break;
    case 612:
        add(FarmLine::Chemicals, value);
        break;
    case 614: // semen bought in
        add(FarmLine::SemenBoughtCost, value);
        // Semen has no head count, so its doses, the standard quantity, fill the count line.
        add(FarmLine::SemenBought, stdQuantity);
        break;
    case ProductClass::Gilt:
        add(FarmLine::GiltsBoughtCost, value);
        add(FarmLine::GiltsBought, quantity);
        add(FarmLine::GiltsBoughtWeight, stdQuantity);
        break;
    case ProductClass::Boar:
        add(FarmLine::BoarsBoughtCost, value);
        add(FarmLine::BoarsBought, quantity);
        add(FarmLine::BoarsBoughtWeight, stdQuantity);
        break;
    case ProductClass::Weaner:
        add(FarmLine::WeanersBoughtCost, value);
        add(FarmLine::WeanersBought, quantity);
        break;
    case ProductClass::NurseryPig:
        add(FarmLine::NurseryPigsBoughtCost, value);
        add(FarmLine::NurseryPigsBought, quantity);
        break;
    case ProductClass::Finisher:
        add(FarmLine::FinishersBoughtCost, value);
        add(FarmLine::FinishersBought, quantity);
        break;
    default:
        break;
    }
}

// PayLine gives the unit catalogue line of the payment class and FromUnitLine shifts it to the
// farm position, so payments land in the range that the TotalCost sums read.
void AddFarmPayAmount(int payClass, int column, FarmLineTable &t, double amount)
{
    t[size_t(FarmLine::FromUnitLine(UcostProc::PayLine(payClass)))][size_t(column)] += amount;
}

// Adds one sale to its class's head, value and weight lines, and, when the class is the farm's
// main product, to OutputHead and OutputWeight, the divisors of the per-head and per-weight cost.
// Example with Finisher as main class and a sale of 10 head, 1050 kg and value 50000:
// FinishersSold +10, FinishersSoldValue +50000, WeightSold +1050, OutputHead +10, OutputWeight
// +1050.
void AddFarmSaleAmount(int prodClass, int mainClass, int column, FarmLineTable &t,
                       double totalValue, double stdQuantity, double quantity)
{
    using namespace FarmLine;
    // One row per sale class: the lines for its head count, value and weight, -1 where it has
    // none.
    struct SaleLines {
        int cls, head, value, weight;
    };
    // head -1: none; for semen the doses (standard quantity) are its count.
    static const SaleLines map[] = {
        {ProductClass::Semen, SemenSold, SemenSoldValue, -1},
        {ProductClass::Gilt, GiltsSold, GiltsSoldValue, WeightSold},
        {ProductClass::CulledSow, CulledSowsSold, CulledSowsValue, CulledSowsSoldWeight},
        {ProductClass::Boar, BoarsSold, BoarsSoldValue, WeightSold},
        {ProductClass::CulledBoar, CulledBoarsSold, CulledBoarsValue, CulledBoarsSoldWeight},
        {ProductClass::Weaner, WeanersSold, WeanersSoldValue, WeightSold},
        {ProductClass::NurseryPig, NurseryPigsSold, NurseryPigsSoldValue, WeightSold},
        {ProductClass::Finisher, FinishersSold, FinishersSoldValue, WeightSold},
        {ProductClass::Premarket, StuntedPigsSold, StuntedPigsSoldValue, WeightSold},
        {ProductClass::DeadPigs, DeadPigsSold, DeadPigsSoldValue, -1},
        {ProductClass::ByProduct, -1, ByProductsValue, -1}};
    const auto c = size_t(column);
    // Each class appears once in the map, so a sale is added at most once; a class not in the map
    // can still count as output below.
    for (const SaleLines &m : map) {
        if (m.cls != prodClass)
            continue;
        if (m.head >= 0)
            t[size_t(m.head)][c] += prodClass == ProductClass::Semen ? stdQuantity : quantity;
        t[size_t(m.value)][c] += totalValue;
        if (m.weight >= 0)
            t[size_t(m.weight)][c] += stdQuantity;
    }
    // Output is taken from the sale's own quantities, apart from the map, and only when a positive
    // main class is set.
    if (prodClass == mainClass && mainClass > 0) {
        t[OutputHead][c] += quantity;
        t[OutputWeight][c] += stdQuantity;
    }
}

// Delegates with the state's period length and unit, so the farm dialogs derive their period dates
// the same way as the unit statements.
void SetFarmReportPeriods(FarmCostParams &def, PeriodRecord &periods, int n, double lastDay)
{
    UcostProc::SetReportPeriods(def.PeriodLength, def.PeriodUnit, periods, n, lastDay);
}

// Returns the depreciation line that a unit type's equipment books to; three unit types share
// SowHouseDepreciation, and -1 means no line, which the caller must test before indexing the
// table.
int EquipmentLine(int unitType)
{
    switch (unitType) {
    case int(UnitType::Office):
        return FarmLine::OfficeHouseDepreciation;
    case int(UnitType::FeedHouse):
        return FarmLine::FeedHouseDepreciation;
    case int(UnitType::Sow):
    case int(UnitType::ParentStock):
    case int(UnitType::ParentStockNursery):
        return FarmLine::SowHouseDepreciation;
    case int(UnitType::Boar):
        return FarmLine::BoarHouseDepreciation;
    case int(UnitType::ReplacementGilt):
        return FarmLine::GiltHouseDepreciation;
    case int(UnitType::Nursery):
        return FarmLine::NurseryHouseDepreciation;
    case int(UnitType::Finisher):
        return FarmLine::FinisherHouseDepreciation;
    case int(UnitType::SaleHouse):
        return FarmLine::SaleHouseDepreciation;
    default:
        return -1;
    }
}

// Completes the table after all bookings. For each period column it drops depreciation when
// disabled, totals the sales and the costs for the chosen statement, and rescales flows from the
// booking window to the period. It then sums columns 1 to n into column n + 1 and computes the
// ratios for every column, the total included. It adds into the total lines, so it must run
// exactly once per filled table.
void FinishFarmTable(FcostState &def)
{
    using namespace FarmLine;
    FarmLineTable &t = def.Lines;
    const PeriodRecord &p = def.Farm.Periods;
    const int n = def.PeriodCount;
    auto sum = [&](std::initializer_list<int> lines, size_t c) {
        double s = 0;
        for (int l : lines)
            s += t[size_t(l)][c];
        return s;
    };
    for (int k = 1; k <= n; ++k) {
        const auto c = size_t(k);
        // Cleared before any total is taken, so without depreciation neither these lines nor
        // TotalCost carry it.
        if (!def.WithDepreciation)
            for (int l = OfficeHouseDepreciation; l <= BoarDepreciation; ++l)
                t[size_t(l)][c] = 0;
        // The += keeps anything already booked on TotalSales; the eleven value lines include
        // culled stock, dead and stunted pigs and by-products.
        t[TotalSales][c] +=
            sum({SemenSoldValue, GiltsSoldValue, BoarsSoldValue, WeanersSoldValue,
                 NurseryPigsSoldValue, FinishersSoldValue, CulledBoarsValue, CulledSowsValue,
                 DeadPigsSoldValue, StuntedPigsSoldValue, ByProductsValue},
                c);
        t[BreedingStockSales][c] += sum({SemenSoldValue, GiltsSoldValue, BoarsSoldValue}, c);
        if (def.ExpenseMode) {
            // What was paid: the stock bought and the cash lines, no depreciation.
            double total = 0;
            for (int l = GiltsBoughtCost; l <= FinishersBoughtCost; ++l)
                total += t[size_t(l)][c];
            for (int l = Fuel; l <= OtherPayments; ++l)
                total += t[size_t(l)][c];
            t[TotalCost][c] += total;
            // IncomeOverExpenses lies above LastSummed, so the loops below neither rescale nor sum
            // it; the total column gets its own difference after summing.
            t[IncomeOverExpenses][c] = t[TotalSales][c] - t[TotalCost][c];
        } else {
            // Gilts and boars bought enter through the breeding stock's depreciation.
            double total = 0;
            // The range takes in the depreciation lines and all input and payment lines, but
            // starts after GiltsBoughtCost and BoarsBoughtCost.
            for (int l = SemenBoughtCost; l <= OtherPayments; ++l)
                total += t[size_t(l)][c];
            t[TotalCost][c] += total;
            // This line only gathers the three breeding houses for printing; they are already in
            // TotalCost through the range above.
            t[BreedingHouseDepreciation][c] +=
                sum({SowHouseDepreciation, BoarHouseDepreciation, GiltHouseDepreciation}, c);
        }
        // Window scaling; counts at the period end, the stock value (a level) and its monthly
        // holding cost are not flows of the window.
        const double window = p.EndDate[c] - p.WindowStart[c] + 1;
        const double days = p.EndDate[c] - p.StartDate[c] + 1;
        if (window > 0 && window != days)
            for (int l = 0; l <= LastSummed; ++l)
                if (!(l >= NurseryPigsAtEnd && l <= SowsAtEnd) && l != StockValue &&
                    l != StockHoldingCost)
                    t[size_t(l)][c] = t[size_t(l)][c] / window * days;
        // The holding cost joins the total as printed, after the scaling, so the total is the
        // sum of the lines above it.
        if (!def.ExpenseMode)
            t[TotalCost][c] += t[StockHoldingCost][c];
    }
    // The column after the last period holds each summed line added over the periods; head counts
    // are added too, which the per-sow-year scale below takes into account.
    const auto total = size_t(n + 1);
    for (int l = 0; l <= LastSummed; ++l) {
        double s = 0;
        for (int k = 1; k <= n; ++k)
            s += t[size_t(l)][size_t(k)];
        t[size_t(l)][total] = s;
    }
    // Taken from the summed sales and costs, since this line is outside the summed range.
    t[IncomeOverExpenses][total] = t[TotalSales][total] - t[TotalCost][total];
    // A zero or negative divisor gives 0 instead of a division.
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    for (size_t c = 1; c <= total; ++c) {
        // Days of this column from its own dates, the total column included.
        const double days = p.EndDate[c] - p.StartDate[c] + 1;
        if (def.ExpenseMode) {
            // The expense statement divides the whole TotalCost, not a net cost, by the output.
            t[CostPerHead][c] = ratio(t[TotalCost][c], t[OutputHead][c]);
            t[CostPerWeight][c] = ratio(t[TotalCost][c], t[OutputWeight][c]);
            // The head counts become the expense per head.
            t[SowsAtEnd][c] = ratio(t[TotalCost][c], t[SowsAtEnd][c]);
            t[NurseryPigsAtEnd][c] = ratio(t[TotalCost][c], t[NurseryPigsAtEnd][c]);
            t[FinishersAtEnd][c] = ratio(t[TotalCost][c], t[FinishersAtEnd][c]);
        } else {
            // Sales that are not the end product are taken off the cost, so the per-head and
            // per-weight cost rest on the main product only; breeding stock, dead and stunted pigs
            // and by-products always count here.
            double early = sum({ByProductsValue, StuntedPigsSoldValue, DeadPigsSoldValue,
                                SemenSoldValue, GiltsSoldValue, BoarsSoldValue},
                               c);
            // The pigs sold before the farm's own end stage.
            const int herd = def.Farm.HerdType;
            // A herd type other than these three adds nothing more. For FarrowToNursery, weaners
            // sold count as early income but nursery pigs sold do not.
            if (herd == HerdKind::FarrowToFinish)
                early += t[WeanersSoldValue][c] + t[NurseryPigsSoldValue][c];
            else if (herd == HerdKind::FarrowToNursery)
                early += t[WeanersSoldValue][c];
            else if (herd == HerdKind::FinishingOnly)
                early += t[NurseryPigsSoldValue][c];
            t[NetCost][c] = t[TotalCost][c] - early;
            t[EarlyIncome][c] = early;
            t[CostPerHead][c] = ratio(t[NetCost][c], t[OutputHead][c]);
            t[CostPerWeight][c] = ratio(t[NetCost][c], t[OutputWeight][c]);
            // SowsAtEnd in the total column is the sum over the periods, so multiplying by
            // PeriodCount brings it back to one period's level. Example: 3 periods with 100 sows
            // each, 600 head sold and a total column spanning 90 days give 600 / 300 * 365 / 90 *
            // 3 ≈ 24.3 head per sow-year.
            const double scale = c == total ? def.PeriodCount : 1;
            t[HeadSoldPerSowYear][c] =
                days > 0 ? ratio(t[OutputHead][c], t[SowsAtEnd][c]) * 365 / days * scale : 0;
            t[KilogramsSoldPerSowYear][c] =
                days > 0 ? ratio(t[WeightSold][c], t[SowsAtEnd][c]) * 365 / days * scale : 0;
        }
        // Both feed ratios divide by WeightSold, all pigs sold, not by OutputWeight. Example: 5000
        // kg of feed against 1800 kg sold gives a conversion of about 2.78; with no weight sold
        // both are 0.
        t[FeedCostPerKilogram][c] = ratio(t[FeedValue][c], t[WeightSold][c]);
        t[FeedConversion][c] = ratio(t[FeedKilograms][c], t[WeightSold][c]);
    }
}

} // namespace FcostProc

} // namespace cost
