/*
 * Defines the farm statement's captions and printed groups, books inputs, payments and sales onto
 * literal line numbers of the 108-line farm table, and completes the table into totals and ratios.
 * The numbers are the FarmLine values: 24 is Fuel, 58 TotalCost, 84 TotalSales, 86 OutputHead, 90
 * WeightSold. Each booking adds into one period column. FinishFarmTable runs once afterwards and
 * sums columns 1 to n into column n + 1. ExpenseMode on the state selects both the totals and the
 * layout.
 */
#include "cost/fcostdef.h"

#include "cost/ucostproc.h"
#include "farmdata/herdparams.h"

#include <cmath>
#include <utility>

namespace cost {

namespace {

// Captions by literal line number; 24 to 57 are not listed because InitFarmCaptions fills them
// from the unit catalogue.
const std::vector<std::pair<int, QString>> &farmCaptions()
{
    static const std::vector<std::pair<int, QString>> captions{
        {0, QStringLiteral("#สุกรทดแทนซื้อ(ตัว)")},
        {1, QStringLiteral("")},
        {2, QStringLiteral("#จำนวนพ่อพันธุ์ซื้อ(ตัว)")},
        {3, QStringLiteral("")},
        {4, QStringLiteral("#จำนวนน้ำเชื้อซื้อ(โด๊ส)")},
        {5, QStringLiteral("#ลูกหย่านมซื้อ(ตัว)")},
        {6, QStringLiteral("#อนุบาลซื้อ(ตัว)")},
        {7, QStringLiteral("#สุกรขุนซื้อ(ตัว)")},
        {8, QStringLiteral("ต้นทุนซื้อสุกรสาวทดแทน")},
        {9, QStringLiteral("ต้นทุนซื้อพ่อพันธุ์")},
        {10, QStringLiteral("ต้นทุนซื้อน้ำเชื้อ")},
        {11, QStringLiteral("ต้นทุนซื้อลูกหย่านม")},
        {12, QStringLiteral("ต้นทุนซื้อลูกอนุบาล")},
        {13, QStringLiteral("ต้นทุนซื้อสุกรขุน")},
        {14, QStringLiteral("ค่าเสื่อมสำนักงาน")},
        {15, QStringLiteral("ค่าเสื่อมโรงอาหาร")},
        {16, QStringLiteral("ค่าเสื่อมโรงเรือนแม่พันธุ์")},
        {17, QStringLiteral("")},
        {18, QStringLiteral("")},
        {19, QStringLiteral("ค่าเสื่อมโรงเรือนอนุบาล")},
        {20, QStringLiteral("ค่าเสื่อมโรงเรือนสุกรขุน")},
        {21, QStringLiteral("ค่าเสื่อมโรงขาย")},
        {22, QStringLiteral("ค่าเสื่อมแม่พันธุ์")},
        {23, QStringLiteral("ค่าเสื่อมพ่อพันธุ์")},
        {58, QStringLiteral("ต้นทุนรวมทั้งสิ้น")},
        {59, QStringLiteral("#โด๊สน้ำเชื้อขาย")},
        {60, QStringLiteral("มูลค่าน้ำเชื้อขาย")},
        {61, QStringLiteral("#สุกรสาวขาย")},
        {62, QStringLiteral("มูลค่าสุกรสาวขาย")},
        {63, QStringLiteral("#พ่อสุกรขาย")},
        {64, QStringLiteral("มูลค่าพ่อสุกรขาย")},
        {65, QStringLiteral("#สุกรหย่านมขาย")},
        {66, QStringLiteral("มูลค่าสุกรหย่านมขาย")},
        {67, QStringLiteral("#สุกรอนุบาลขาย")},
        {68, QStringLiteral("มูลค่าสุกรอนุบาลขาย")},
        {69, QStringLiteral("#สุกรขุนขาย")},
        {70, QStringLiteral("มูลค่าสุกรขุนขาย")},
        {71, QStringLiteral("#พ่อพันธุ์คัดทิ้ง")},
        {72, QStringLiteral("")},
        {73, QStringLiteral("มูลค่าพ่อพันธุ์คัดทิ้ง")},
        {74, QStringLiteral("")},
        {75, QStringLiteral("#แม่พันธุ์คัดทิ้ง")},
        {76, QStringLiteral("")},
        {77, QStringLiteral("มูลค่าแม่พันธุ์คัดทิ้ง")},
        {78, QStringLiteral("")},
        {79, QStringLiteral("#สุกรตายขาย")},
        {80, QStringLiteral("มูลค่าสุกรตายขาย")},
        {81, QStringLiteral("#สุกรแคระแกรนขาย")},
        {82, QStringLiteral("มูลค่าสุกรแคระแกรนขาย")},
        {83, QStringLiteral("มูลค่าผลพลอยได้ขาย")},
        {84, QStringLiteral("มูลค่าขายทั้งสิ้น")},
        {85, QStringLiteral("ต้นทุนสุทธิ")},
        {86, QStringLiteral("จำนวนตัวสุกรขาย")},
        {87, QStringLiteral("นน.สุกรหรือโด๊สน้ำเชื้อขาย")},
        {88, QStringLiteral("ต้นทุน/ตัวสุกรขาย")},
        {89, QStringLiteral("ต้นทุน/กก.สุกรขาย")},
        {90, QStringLiteral("นน.สุกรที่ขายทั้งสิ้น")},
        {91, QStringLiteral("มูลค่าอาหารที่ใช้ทั้งสิ้น")},
        {92, QStringLiteral("กิโลกรัมอาหารที่ใช้ทั้งสิ้น")},
        {93, QStringLiteral("ค่าอาหาร/กิโลกรัมสุกรขาย")},
        {94, QStringLiteral("อัตราแลกเนื้อระดับฟาร์ม")},
        {95, QStringLiteral("# สุกรอนุบาลในวันสุดท้าย")},
        {96, QStringLiteral("# สุกรขุนในวันสุดท้าย")},
        {97, QStringLiteral("# พ่อพันธุ์ในวันสุดท้าย")},
        {98, QStringLiteral("# แม่พันธุ์ในวันสุดท้าย")},
        {99, QStringLiteral("จำนวนขาย/แม่พันธุ์/ปี")},
        {100, QStringLiteral("กิโลกรัมขาย/แม่พันธุ์/ปี")},
        {101, QStringLiteral("มูลค่าสต๊อคในวันสุดท้าย")},
        {102, QStringLiteral("ค่าถือสต๊อค")},
        {103, QStringLiteral("ค่าเสื่อมโรงเรือนแม่, พ่อ, ทดแทน")},
        {104, QStringLiteral("มูลค่าขายน้ำเชื้อ, พ่อพันธุ์, สุกรสาว")},
        {105, QStringLiteral("รวมรายรับก่อนกำหนด")},
        {106, QStringLiteral("")},
    };
    return captions;
}

const std::vector<std::pair<int, QString>> &expenseCaptions()
{
    static const std::vector<std::pair<int, QString>> captions{
        {58, QStringLiteral("รายจ่ายรวมทั้งสิ้น")},     {88, QStringLiteral("ค่าใช้จ่าย/ตัวสุกรขาย")},
        {89, QStringLiteral("ค่าใช้จ่าย/กก สุกรขาย")}, {95, QStringLiteral("ค่าใช้จ่าย/สุกรอนุบาล")},
        {96, QStringLiteral("ค่าใช้จ่าย/สุกรขุน")},     {98, QStringLiteral("ค่าใช้จ่าย/แม่พันธุ์")},
        {106, QStringLiteral("รายรับเหนือรายจ่าย")},
    };
    return captions;
}

// Inclusive ascending list; empty when first exceeds last.
std::vector<int> lineRange(int first, int last)
{
    std::vector<int> lines;
    for (int l = first; l <= last; ++l)
        lines.push_back(l);
    return lines;
}

} // namespace

// Takes the stage lengths from LagsFromHerdParams and accumulates the stage end ages. If any of
// GestLen, NurseLen or WTFS is not positive, 140 days is used instead of their sum. Example with
// 35 and 120 days: 140 + 35 = 175 and 175 + 120 = 295.
void SetFarmLags(FcostState &def, const farmdata::HerdParams &p)
{
    const StageLags lags = LagsFromHerdParams(p);
    def.NurseryDays = lags.NurseryDays;
    def.FinisherDays = lags.FinisherDays;
    const bool sowKnown = p.GestLen > 0 && p.NurseLen > 0 && p.WTFS > 0;
    def.NurseryEndDays = (sowKnown ? p.GestLen + p.NurseLen + p.WTFS : 140) + def.NurseryDays;
    def.FinisherEndDays = def.NurseryEndDays + def.FinisherDays;
}

namespace FcostDef {

void InitFarmCaptions(CostLayout &layout, bool expense)
{
    layout.LineCaptions.assign(FarmLineCount, QString());
    for (const auto &[line, caption] : farmCaptions())
        layout.LineCaptions[size_t(line)] = caption;
    // Farm line l takes the unit caption of line l + 9, the unit catalogue's input and payment
    // lines sitting nine places above; 24 to 57 are the 34 such lines.
    for (int line = 24; line <= 57; ++line)
        layout.LineCaptions[size_t(line)] = UcostDef::CostCaption(line + 9);
    // Last, so expense wording overwrites the cost captions of the same lines.
    if (expense)
        for (const auto &[line, caption] : expenseCaptions())
            layout.LineCaptions[size_t(line)] = caption;
}

// Cost layout: 24 to 57, then semen, weaner, nursery and finisher purchases as count and cost
// pairs; gilts and boars bought (0 to 3, 8, 9) are not printed. 103 shows the breeding houses 16
// to 18, which are not listed on their own.
void BuildFarmCostLayout(CostLayout &layout)
{
    InitFarmCaptions(layout, false);
    const QString cash = QStringLiteral("รายจ่ายเป็นเงินสด (Cash cost)");
    UcostDef::SetGroups(
        layout,
        {{cash, lineRange(24, 57), true},
         {cash, {4, 10, 5, 11, 6, 12, 7, 13}, false},
         {QStringLiteral("รายจ่ายไม่เป็นเงินสด (Non-cash cost)"),
          {14, 15, 103, 19, 20, 21, 22, 23, 101, 102, 58},
          false},
         {QStringLiteral("รายรับ"), {65, 66, 67, 68, 69, 70, 79, 80, 81, 82, 83, 104, 105}, true},
         {QStringLiteral("สรุป"), {85, 86, 88, 87, 89, 93, 94, 99, 100}, true}});
}

// Expense layout: income 59 to 71, 73, 75, 77 and 79 to 84, skipping 72, 74, 76 and 78; expenses
// include gilts and boars bought, and the run 24 to 58 ends with TotalCost.
void BuildFarmExpenseLayout(CostLayout &layout)
{
    InitFarmCaptions(layout, true);
    std::vector<int> income = lineRange(59, 71);
    income.insert(income.end(), {73, 75, 77});
    for (int l = 79; l <= 84; ++l)
        income.push_back(l);
    UcostDef::SetGroups(layout,
                        {{QStringLiteral("รายรับ"), income, false},
                         {QStringLiteral("รายจ่าย"), {0, 8, 2, 9, 4, 10, 5, 11, 6, 12, 7, 13}, true},
                         {QStringLiteral("รายจ่าย (ต่อ)"), lineRange(24, 58), true},
                         {QStringLiteral("สรุป"), {88, 89, 98, 95, 96, 94, 93, 106}, true}});
}

} // namespace FcostDef

namespace FcostProc {

double FarmInputValue(int priceType, int prodClass, double stdPrice, double totalValue,
                      double stdQuantity)
{
    return UcostProc::OwnInputValue(priceType, prodClass, stdPrice, totalValue, stdQuantity);
}

void AddFarmClassAmount(int prodClass, int column, FarmLineTable &t, double value,
                        double stdQuantity, double quantity)
{
    const auto c = size_t(column);
    auto add = [&](int line, double v) { t[size_t(line)][c] += v; };
    switch (prodClass) {
    case 601:
        add(26, value);
        break;
    case 602:
        add(27, value);
        break;
    case 603:
        add(28, value);
        break;
    case 604:
        add(29, value);
        break;
    case 605:
    case 626:
        add(30, value);
        break;
    case 606:
        add(31, value);
        break;
    case 607:
        add(32, value);
        break;
    case 608:
        add(24, value);
        break;
    case 609:
        add(25, value);
        break;
    case 610:
    case 615:
        add(33, value);
        add(91, value);
        add(92, stdQuantity);
        break;
    case 611:
        add(34, value);
        break;
    case 612:
        add(35, value);
        break;
    case 614:
        add(10, value);
        add(4, stdQuantity);
        break;
    case 617:
        add(8, value);
        add(0, quantity);
        add(1, stdQuantity);
        break;
    case 619:
        add(9, value);
        add(2, quantity);
        add(3, stdQuantity);
        break;
    case 621:
        add(11, value);
        add(5, quantity);
        break;
    case 622:
        add(12, value);
        add(6, quantity);
        break;
    case 623:
        add(13, value);
        add(7, quantity);
        break;
    default:
        break;
    }
}

void AddFarmPayAmount(int payClass, int column, FarmLineTable &t, double amount)
{
    static const std::pair<int, int> map[] = {
        {805, 36}, {801, 37}, {802, 38}, {803, 39}, {804, 40}, {806, 41}, {807, 42},
        {809, 43}, {810, 44}, {811, 45}, {812, 46}, {813, 47}, {814, 48}, {815, 49},
        {816, 50}, {817, 51}, {819, 52}, {820, 53}, {822, 54}, {821, 55}, {823, 56}};
    int line = 57;
    for (const auto &[cls, l] : map)
        if (cls == payClass)
            line = l;
    t[size_t(line)][size_t(column)] += amount;
}

// Adds a sale's count, value and weight to its class's lines, plus 86 and 87 when the class is the
// farm's positive main class. Example: class 618 with 4 head, 800 kg and value 24000 adds 4 to 75,
// 24000 to 77 and 800 to 76, not to 90.
void AddFarmSaleAmount(int prodClass, int mainClass, int column, FarmLineTable &t,
                       double totalValue, double stdQuantity, double quantity)
{
    struct SaleLines {
        int cls, head, value, weight;
    };
    // head -1: none; for semen the doses (standard quantity) are its count.
    static const SaleLines map[] = {{616, 59, 60, -1}, {617, 61, 62, 90}, {618, 75, 77, 76},
                                    {619, 63, 64, 90}, {620, 71, 73, 72}, {621, 65, 66, 90},
                                    {622, 67, 68, 90}, {623, 69, 70, 90}, {624, 81, 82, 90},
                                    {625, 79, 80, -1}, {627, -1, 83, -1}};
    const auto c = size_t(column);
    for (const SaleLines &m : map) {
        if (m.cls != prodClass)
            continue;
        if (m.head >= 0)
            t[size_t(m.head)][c] += prodClass == 616 ? stdQuantity : quantity;
        t[size_t(m.value)][c] += totalValue;
        if (m.weight >= 0)
            t[size_t(m.weight)][c] += stdQuantity;
    }
    // Apart from the map, so a main class missing from it still counts as output.
    if (prodClass == mainClass && mainClass > 0) {
        t[86][c] += quantity;
        t[87][c] += stdQuantity;
    }
}

// Delegates with the state's period length and unit.
void SetFarmReportPeriods(FcostState &def, PeriodRecord &periods, int n, double lastDay)
{
    UcostProc::SetReportPeriods(def.PeriodLength, def.PeriodUnit, periods, n, lastDay);
}

int EquipmentLine(int unitType)
{
    switch (unitType) {
    case 51:
        return 14;
    case 60:
        return 15;
    case 52:
    case 54:
    case 55:
        return 16;
    case 53:
        return 17;
    case 58:
        return 18;
    case 56:
        return 19;
    case 57:
        return 20;
    case 59:
        return 21;
    default:
        return -1;
    }
}

void FinishFarmTable(FcostState &def)
{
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
        if (!def.WithDepreciation)
            for (int l = 14; l <= 23; ++l)
                t[size_t(l)][c] = 0;
        t[84][c] += sum({60, 62, 64, 66, 68, 70, 73, 77, 80, 82, 83}, c);
        t[104][c] += sum({60, 62, 64}, c);
        // Expense mode: stock bought 8 to 13 and inputs and payments 24 to 57, no depreciation;
        // 106 is outside the rescaled and summed range.
        if (def.ExpenseMode) {
            double total = 0;
            for (int l = 8; l <= 13; ++l)
                total += t[size_t(l)][c];
            for (int l = 24; l <= 57; ++l)
                total += t[size_t(l)][c];
            t[58][c] += total;
            t[106][c] = t[84][c] - t[58][c];
        } else {
            // Cost mode: the holding cost 102 plus 10 to 57, which take in depreciation 14 to 23
            // but not 8 and 9; entering here, the holding cost is part of 58 before the window
            // rescaling.
            double total = t[102][c];
            for (int l = 10; l <= 57; ++l)
                total += t[size_t(l)][c];
            t[58][c] += total;
            // 103 only regroups the sow, boar and gilt houses for printing; they are already
            // inside 58.
            t[103][c] += sum({16, 17, 18}, c);
        }
        // Window scaling; counts at the period end, the stock value (a level) and its monthly
        // holding cost are not flows of the window.
        const double window = p.EndDate[c] - p.WindowStart[c] + 1;
        const double days = p.EndDate[c] - p.StartDate[c] + 1;
        // Example: a 61-day window for a 30-day period turns 610 into 610 / 61 * 30 = 300; 95 to
        // 98, 101 and 102 keep their values.
        if (window > 0 && window != days)
            for (int l = 0; l <= 105; ++l)
                if (!(l >= 95 && l <= 98) && l != 101 && l != 102)
                    t[size_t(l)][c] = t[size_t(l)][c] / window * days;
    }
    const auto total = size_t(n + 1);
    for (int l = 0; l <= 105; ++l) {
        double s = 0;
        for (int k = 1; k <= n; ++k)
            s += t[size_t(l)][size_t(k)];
        t[size_t(l)][total] = s;
    }
    // 106 lies outside 0 to 105, so its total is taken from the summed sales and costs.
    t[106][total] = t[84][total] - t[58][total];
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    for (size_t c = 1; c <= total; ++c) {
        const double days = p.EndDate[c] - p.StartDate[c] + 1;
        if (def.ExpenseMode) {
            t[88][c] = ratio(t[58][c], t[86][c]);
            t[89][c] = ratio(t[58][c], t[87][c]);
            // The head counts become expense per head; in the total column the divisor is the
            // counts summed over the periods.
            t[98][c] = ratio(t[58][c], t[98][c]);
            t[95][c] = ratio(t[58][c], t[95][c]);
            t[96][c] = ratio(t[58][c], t[96][c]);
        } else {
            double early = sum({83, 82, 80, 60, 62, 64}, c);
            const int herd = def.Farm.HerdType;
            if (herd == 1)
                early += t[66][c] + t[68][c];
            else if (herd == 2)
                early += t[66][c];
            else if (herd == 3)
                early += t[68][c];
            t[85][c] = t[58][c] - early;
            t[105][c] = early;
            t[88][c] = ratio(t[85][c], t[86][c]);
            t[89][c] = ratio(t[85][c], t[87][c]);
            // Sow counts in the total column are summed, so PeriodCount brings them back to one
            // period's level. Example: 3 periods of 100 sows, 600 head sold and 90 days give 600 /
            // 300 * 365 / 90 * 3 ≈ 24.3.
            const double scale = c == total ? def.PeriodCount : 1;
            t[99][c] = days > 0 ? ratio(t[86][c], t[98][c]) * 365 / days * scale : 0;
            t[100][c] = days > 0 ? ratio(t[90][c], t[98][c]) * 365 / days * scale : 0;
        }
        // Feed cost per kilogram and feed conversion divide 91 and 92 by all weight sold (90);
        // with none sold both are 0.
        t[93][c] = ratio(t[91][c], t[90][c]);
        t[94][c] = ratio(t[92][c], t[90][c]);
    }
}

} // namespace FcostProc

} // namespace cost
