/*
 * Maps product and pay classes to rows of the 91-row money table, adds amounts into a period
 * column and totals the table. SaleRows and PurchaseRows give a count row and a value row per
 * class, and PaymentRow and ReceiptRow give a single value row. addRows is the one place that
 * writes cells, and it drops any entry whose period lies outside columns 1..13. TotalCashFlowTable
 * accumulates into rows 88 to 90 and the total column, so it runs once, after every entry is in.
 */
#include "cashreports/cashflowrows.h"

#include "core/zqdate.h"

#include <algorithm>

namespace cashreports {

CashRows SaleRows(int prodClass)
{
    switch (prodClass) {
    case 623:
        return {5, 13};
    case 621:
    case 622:
        return {6, 14};
    case 618:
        return {7, 15};
    case 620:
        return {8, 16};
    case 617:
        return {9, 17};
    case 619:
        return {10, 18};
    case 624:
        return {11, 19};
    case 625:
        return {12, 20};
    case 627:
        // Class 627 has a value row only, and its count is dropped.
        return {-1, 21};
    case 614:
        return {-1, 34, true};
    case 615:
        return {-1, 35, true};
    case 616:
        return {-1, 36, true};
    case 626:
        return {-1, 37, true};
    default:
        break;
    }
    // Classes 601 to 612 map to value rows 22 to 33, e.g. 605 gives 26. They also go into row 38
    // through otherInputs, and they have no count row.
    if (prodClass >= 601 && prodClass <= 612)
        return {-1, 22 + prodClass - 601, true};
    return {};
}

CashRows PurchaseRows(int prodClass)
{
    switch (prodClass) {
    case 623:
        return {44, 48};
    case 621:
    case 622:
        return {45, 49};
    case 617:
        return {46, 50};
    case 619:
        return {47, 51};
    case 614:
        return {-1, 64};
    default:
        break;
    }
    // Purchases of 601 to 612 map to rows 52 to 63 with no count row, e.g. 605 gives 56.
    if (prodClass >= 601 && prodClass <= 612)
        return {-1, 52 + prodClass - 601};
    return {};
}

int PaymentRow(int payClass)
{
    // Three ranges fill rows 65 to 86, leaving only row 81 as the catch-all: 801..807 give 65..71,
    // 809..817 give 72..80 and 819..823 give 82..86, e.g. 810 gives 73.
    if (payClass >= 801 && payClass <= 807)
        return 65 + payClass - 801;
    if (payClass >= 809 && payClass <= 817)
        return 72 + payClass - 809;
    if (payClass >= 819 && payClass <= 823)
        return 82 + payClass - 819;
    return 81; // 808, 818 and every class outside 801 to 823
}

int ReceiptRow(int payClass)
{
    // Only four pay classes have a row. Any other, such as 903, returns -1, and the receipt is
    // then added nowhere.
    switch (payClass) {
    case 901:
        return 39;
    case 902:
        return 40;
    case 904:
        return 41;
    case 905:
        return 42;
    default:
        return -1;
    }
}

namespace {

bool validColumn(int period)
{
    return period >= 1 && period <= CashFlowMaxColumns;
}

// Period 0, which PeriodOf returns for a date outside every period, is dropped without notice.
// Column 13 is accepted.
void addRows(CashFlowTable &table, const CashRows &rows, int period, double value, double count)
{
    if (!validColumn(period))
        return;
    auto &column = table[size_t(period)];
    // A -1 row skips that part, so payments and receipts, which arrive with count row -1, touch a
    // single row.
    if (rows.count >= 0)
        column[size_t(rows.count)] += count;
    if (rows.value >= 0)
        column[size_t(rows.value)] += value;
    // Row 38 gets the value of every otherInputs class in addition to its own row.
    if (rows.otherInputs)
        column[38] += value;
}

} // namespace

void AddSaleToCashFlow(CashFlowTable &table, int prodClass, int period, double value, double count)
{
    addRows(table, SaleRows(prodClass), period, value, count);
}

void AddPurchaseToCashFlow(CashFlowTable &table, int prodClass, int period, double value,
                           double count)
{
    addRows(table, PurchaseRows(prodClass), period, value, count);
}

void AddPaymentToCashFlow(CashFlowTable &table, int payClass, int period, double amount)
{
    addRows(table, {-1, PaymentRow(payClass)}, period, amount, 0);
}

void AddReceiptToCashFlow(CashFlowTable &table, int payClass, int period, double amount)
{
    addRows(table, {-1, ReceiptRow(payClass)}, period, amount, 0);
}

void TotalCashFlowTable(CashFlowTable &table, int k)
{
    // Held to 1..12 so that the total column k + 1 stays within the 13 columns.
    k = std::clamp(k, 1, CashFlowMaxColumns - 1);
    for (int c = 1; c <= k; ++c) {
        auto &column = table[size_t(c)];
        // Inflow adds value rows 13 to 21 and 38 to 42 and leaves out count rows 5 to 12. Rows 22
        // to 37 reach it only through row 38, so those sales are not counted twice.
        for (int r = 13; r <= 21; ++r)
            column[88] += column[size_t(r)];
        for (int r = 38; r <= 42; ++r)
            column[88] += column[size_t(r)];
        // Outflow adds every purchase value and payment row, 48 to 86, including the catch-all row
        // 81. Purchase count rows 44 to 47 are left out.
        for (int r = 48; r <= 86; ++r)
            column[89] += column[size_t(r)];
        // Balance of the column, e.g. an inflow of 1,000 and an outflow of 1,200 give -200.
        column[90] = column[88] - column[89];
    }
    // The total column sums each row across the columns, including rows 88 to 90, so its balance
    // equals its inflow minus its outflow. Every step uses +=, so the total cells must start at
    // zero, and a second call would double them.
    for (int r = 5; r <= 90; ++r) {
        for (int c = 1; c <= k; ++c)
            table[size_t(k + 1)][size_t(r)] += table[size_t(c)][size_t(r)];
    }
}

double DueDay(double date, int daysToGet, double dateGet, int creditTerm)
{
    // A blank or 31/12/1960 day received means the goods have not come yet.
    const double received = dateGet > ZqDate::NoDate ? dateGet : date + daysToGet;
    // Example: ordered on day D, DaysToGet 3, no received date and CreditTerm 30 give D + 33.
    return received + creditTerm;
}

const QStringList &CashFlowLabels()
{
    // Built on the first call and shared by every caller after that.
    static const QStringList labels = {
        QStringLiteral("# แม่สุกร"),
        QStringLiteral("# พ่อสุกร"),
        QStringLiteral("# ลูกสุกรดูดนม"),
        QStringLiteral("# สุกรอนุบาล"),
        QStringLiteral("# สุกรขุน"),
        QStringLiteral("# สุกรขุนขาย (ตัว)"),
        QStringLiteral("# สุกรอนุบาลขาย (ตัว)"),
        QStringLiteral("# แม่สุกรคัดทิ้ง (ตัว)"),
        QStringLiteral("# พ่อสุกรคัดทิ้ง (ตัว)"),
        QStringLiteral("# แม่สาวขาย (ตัว)"),
        QStringLiteral("# พ่อพันธุ์ขาย (ตัว)"),
        QStringLiteral("# สุกรแคระแกรนขาย (ตัว)"),
        QStringLiteral("# สุกรตายขายซาก (ตัว)"),
        QStringLiteral("มูลค่าขายสุกรขุน"),
        QStringLiteral("มูลค่าขายสุกรอนุบาล"),
        QStringLiteral("มูลค่าขายแม่คัดทิ้ง"),
        QStringLiteral("มูลค่าขายพ่อคัดทิ้ง"),
        QStringLiteral("มูลค่าขายแม่สาว"),
        QStringLiteral("มูลค่าขายพ่อพันธุ์"),
        QStringLiteral("มูลค่าขายสุกรแคระแกรน"),
        QStringLiteral("มูลค่าขายซากสุกร"),
        QStringLiteral("มูลค่าขายผลพลอยได้"),
        QStringLiteral("มูลค่ายาฉีดขาย"),
        QStringLiteral("มูลค่ายาผสมอาหารขาย"),
        QStringLiteral("มูลค่ายาฆ่าเชื้อขาย"),
        QStringLiteral("มูลค่าวัคซีนขาย"),
        QStringLiteral("มูลค่าพริมิกซ์ขาย"),
        QStringLiteral("มูลค่าอาหารเสริมขาย"),
        QStringLiteral("มูลค่าวัสดุสิ้นเปลืองขาย"),
        QStringLiteral("มูลค่าวัสดุเชื้อเพลิงขาย"),
        QStringLiteral("มูลค่าวัสดุหล่อลื่นขาย"),
        QStringLiteral("มูลค่าอาหารสัตว์ขาย"),
        QStringLiteral("มูลค่าวัตถุดิบขาย"),
        QStringLiteral("มูลค่าเคมีภัณฑ์ขาย"),
        QStringLiteral("มูลค่าน้ำเชื้อขาย"),
        QStringLiteral("มูลค่าอาหารผสมเองขาย"),
        QStringLiteral("มูลค่าน้ำเชื้อฟาร์มขาย"),
        QStringLiteral("มูลค่าพรีมิกซ์ผสมเองขาย"),
        QStringLiteral("มูลค่าขายปัจจัยการผลิตอื่นๆ"),
        QStringLiteral("รับค่าอำนวนความสะดวก"),
        QStringLiteral("รับค่าที่ปรึกษา"),
        QStringLiteral("รับเงินปันผล"),
        QStringLiteral("รับดอกเบี้ยเงินฝาก"),
        QStringLiteral("ลูกหนี้ครบกำหนดชำระ"),
        QStringLiteral("# สุกรขุนซื้อ (ตัว)"),
        QStringLiteral("# อนุบาลซื้อ (ตัว)"),
        QStringLiteral("# สุกรสาวซื้อ (ตัว)"),
        QStringLiteral("# พ่อพันธุ์ซื้อ (ตัว)"),
        QStringLiteral("มูลค่าสุกรขุนซื้อ"),
        QStringLiteral("มูลค่าสุกรอนุบาลซื้อ"),
        QStringLiteral("มูลค่าสุกรสาวซื้อ"),
        QStringLiteral("มูลค่าพ่อพันธุ์ซื้อ"),
        QStringLiteral("มูลค่ายาฉีดซื้อ"),
        QStringLiteral("มูลค่ายาผสมอาหารซื้อ"),
        QStringLiteral("มูลค่ายาฆ่าเชื้อซื้อ"),
        QStringLiteral("มูลค่าวัคซีนซื้อ"),
        QStringLiteral("มูลค่าพรีมิกซ์ซื้อ"),
        QStringLiteral("มูลค่าอาหารเสริมซื้อ"),
        QStringLiteral("มูลค่าวัสดุสิ้นเปลืองซื้อ"),
        QStringLiteral("มูลค่าวัสดุเชื้อเพลิงซื้อ"),
        QStringLiteral("มูลค่าวัสดุหล่อลื่นซื้อ"),
        QStringLiteral("มูลค่าอาหารสัตว์ซื้อ"),
        QStringLiteral("มูลค่าวัตถุดิบซื้อ"),
        QStringLiteral("มูลค่าเคมีภัณฑ์ซื้อ"),
        QStringLiteral("มูลค่าน้ำเชื้อซื้อ"),
        QStringLiteral("ค่าสาธารณูปโภคอื่นๆ"),
        QStringLiteral("ค่าสาธารณกุศล"),
        QStringLiteral("ค่าอำนวยความสะดวก"),
        QStringLiteral("ค่าที่ปรึกษา"),
        QStringLiteral("ดอกเบี้ย"),
        QStringLiteral("ค่าน้ำ"),
        QStringLiteral("ค่าไฟฟ้า"),
        QStringLiteral("ค่าโทรศัพท์"),
        QStringLiteral("ค่าใช้สอย"),
        QStringLiteral("ค่าจ้างเหมาจ่าย"),
        QStringLiteral("ค่ายานพาหนะ"),
        QStringLiteral("ค่าที่พัก"),
        QStringLiteral("ค่าเบี้ยเลี้ยง"),
        QStringLiteral("เงินเดือน"),
        QStringLiteral("เงินโบนัส"),
        QStringLiteral("ภาษี"),
        QStringLiteral("ค่าใช้จ่ายอื่นๆ"),
        QStringLiteral("ค่าแรงงานรายวัน"),
        QStringLiteral("ค่าแรงงานรายสัปดาห์"),
        QStringLiteral("ค่าล่วงเวลา"),
        QStringLiteral("เงินรางวัล"),
        QStringLiteral("ค่ารักษาพยาบาล"),
        QStringLiteral("เจ้าหนี้ถึงกำหนดต้องชำระ"),
        QStringLiteral("รวมกระแสเข้า"),
        QStringLiteral("รวมกระแสออก"),
        QStringLiteral("เข้า - ออก"),
    };
    // The list is indexed by row number, so it must hold exactly one label for each row 0 to 90.
    Q_ASSERT(labels.size() == CashFlowRows);
    return labels;
}

} // namespace cashreports
