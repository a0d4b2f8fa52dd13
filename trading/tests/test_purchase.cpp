// Purchases and sales without their screens: the completeness rules, the head-count price
// and weight warning, strict-unit quantities and the drawn value; each action on a line as
// one change with its rows and links; reversals at the line's own date with a stock count
// in between; and a second workstation that deleted or changed the line first.
#include "core/zqutilnumbers.h"
#include "db/query.h"
#include "db/table.h"
#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "stock/stockchange.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/globalcontext.h"
#include "testsupport/testsupport.h"
#include "trading/tests/workstation.h"
#include "trading/tradeentry.h"

#include <gtest/gtest.h>

using namespace trading;
namespace fld = farmtables::fld;
namespace File = farmtables::File;

namespace {

using stocktest::Today;
// Scale codes (Piece, ByHead) and product type codes (Feed, Tools, Weaners) as SetUp passes them
// to addProduct: the third argument is the type, the fourth the scale.
constexpr int Piece = 2;   // no weight, no volume
constexpr int ByHead = 9;  // pigs by head
constexpr int Feed = 601;  // kept in stock
constexpr int Tools = 613; // not kept in stock
constexpr int Weaners = 620;

// Only the date, the purchase pay class and cash as pay type are set; callers set Amount and, for
// cheques, the pay type 1102 and a cheque row. A sale's collection built from this still lands in
// the receivable table with SaleRecvClass.
farmtables::TPayRec cashPay(double date)
{
    farmtables::TPayRec pay;
    pay.Date = date;
    pay.PayClass = PurchasePayClass;
    pay.PayType = PayTypeCash;
    return pay;
}

} // namespace

// Each case starts from one complete line and changes one or two fields. The base is dated today,
// product 5, standard amount 10, kept, received today, and paid in cash today.
TEST(TradeRules, CompletenessOfTheEntryAndThePayment)
{
    struct Case {
        const char *name;
        std::function<void(TradeLine &)> change;
        bool complete;
    };
    const Case cases[] = {
        {"kept, received, paid in cash", [](TradeLine &) {}, true},
        {"no date", [](TradeLine &e) { e.line.Date = 0; }, false},
        {"no product", [](TradeLine &e) { e.line.ProdCode = 0; }, false},
        {"no standard amount", [](TradeLine &e) { e.line.PerAmount = 0; }, false},
        {"received without a date", [](TradeLine &e) { e.line.DateGet = 0; }, false},
        {"not received, no date",
         [](TradeLine &e) {
             // Without receipt, a missing receive date no longer makes the line incomplete.
             e.line.GetGoody = false;
             e.line.DateGet = 0;
         },
         true},
        {"not kept, no unit", [](TradeLine &e) { e.line.GoInvt = false; }, false},
        {"not kept, a unit",
         [](TradeLine &e) {
             // A line not kept in stock must name the unit it ends in; EndInUnit 3 is enough.
             e.line.GoInvt = false;
             e.line.EndInUnit = 3;
         },
         true},
        {"paid, no pay date", [](TradeLine &e) { e.pay.Date = 0; }, false},
        {"paid, no type", [](TradeLine &e) { e.pay.PayType = 0; }, false},
        {"unpaid, no type",
         [](TradeLine &e) {
             // An unpaid line needs no pay type.
             e.line.Paid = false;
             e.pay.PayType = 0;
         },
         true},
        {"cheque without bank", [](TradeLine &e) { e.pay.PayType = 1102; }, false},
        {"cheque complete",
         [](TradeLine &e) {
             // Pay type 1102 needs a cheque row; with bank, date and number filled it is complete.
             e.pay.PayType = 1102;
             e.cheque = {0, QStringLiteral("กสิกร"), Today, QStringLiteral("12345"), false, false,
                         0};
         },
         true},
        {"cheque without number",
         [](TradeLine &e) {
             e.pay.PayType = 1102;
             // A number of a single space counts as no number.
             e.cheque = {0, QStringLiteral("กสิกร"), Today, QStringLiteral(" "), false, false, 0};
         },
         false},
    };
    for (const Case &c : cases) {
        TradeLine e;
        e.line.Date = Today;
        e.line.ProdCode = 5;
        e.line.PerAmount = 10;
        e.line.GoInvt = e.line.GetGoody = e.line.Paid = true;
        e.line.DateGet = Today;
        e.pay = cashPay(Today);
        c.change(e);
        EXPECT_EQ(EntryComplete(e), c.complete) << c.name;
    }
}

TEST(TradeRules, HeadCountValueWeightWarningStrictUnitsAndDrawnValue)
{
    // 10 head of 1,050 kg with a set weight of 100 kg: 3000 a head, 50 a kg above.
    core::TPigPriceRec price;
    price.StdAmount = 100;
    core::TScaleRec head;
    head.ScaleCode = ByHead;
    struct Value {
        QString typed;
        double perAmount;
        double expected;
    };
    // "3000,50" is 3000 a head plus 50 a kg above the set weight. 10 head × 3000 = 30000; the set
    // weight is 10 × 100 = 1000 kg; with 1050 kg, 50 kg × 50 = 2500 more, giving 32500. At 1000 kg
    // there is nothing above, giving 30000, and an unreadable "x" part adds nothing.
    for (const Value &v : {Value{QStringLiteral("3000,50"), 1050, 32500},
                           Value{QStringLiteral("3000,50"), 1000, 30000},
                           Value{QStringLiteral("3000,x"), 1050, 30000}}) {
        QString text = v.typed;
        double value = 0;
        ZqUtil::ValidatePriceText(text, 2, value, v.perAmount, 10, price, head, {}, false, 10000,
                                  1e9, 0);
        EXPECT_DOUBLE_EQ(value, v.expected) << v.typed.toStdString();
    }
    farmtables::TPigPriceRec inForce;
    inForce.StdAmount = 100;
    // The floor is heads × set weight = 10 × 100 = 1000 kg. 900 kg is below it, so the warning
    // names 1000.00; 1000 kg meets it.
    EXPECT_EQ(WeightWarning(inForce, 10, 900),
              QStringLiteral("น้ำหนักควร >= 1000.00 กก. ผิดหรือเปล่าครับ??? ตรวจทานด้วย"));
    EXPECT_TRUE(WeightWarning(inForce, 10, 1000).isEmpty());
    // A default price has a set weight of 0, so there is no floor and no warning.
    EXPECT_TRUE(WeightWarning({}, 10, 900).isEmpty()); // no price in force

    struct Strict {
        double totalUnit, totalStdUnit, amount, perAmount;
    };
    // Standard units per unit come from the row's totals. With 4 units and 200 standard units, 3
    // units give 3 × 200 / 4 = 150, and 150 back gives 3. A row with no units gives 0 standard
    // units, and a row with no standard units gives 0 units for any input.
    for (const Strict &s : {Strict{4, 200, 3, 150}, Strict{0, 200, 3, 0}, Strict{10, 0, 0, 0}}) {
        stock::TCheckInvRec row;
        row.TotalUnit = s.totalUnit;
        row.TotalStdUnit = s.totalStdUnit;
        EXPECT_DOUBLE_EQ(StrictPerAmount(s.amount, row), s.perAmount);
        if (s.totalStdUnit != 0)
            EXPECT_DOUBLE_EQ(StrictAmount(s.perAmount, row), s.totalUnit ? s.amount : 0);
        else
            EXPECT_DOUBLE_EQ(StrictAmount(50, row), 0);
    }
    stock::TCheckInvRec running;
    running.ValueStdUnit = 20;
    // 10 standard units × 20 a standard unit = 200.
    EXPECT_DOUBLE_EQ(DrawnValue(10, running), 200);
}

namespace {

// A farm with a feed kept in stock, a tool that is not and a pig product by head, and the
// purchase or sale set of a workstation open on it.
class Trade : public testing::Test {
protected:
    stocktest::StockFarm farm;
    std::unique_ptr<trading::TTradeData> data;
    int feed = 0, tool = 0, weaners = 0;

    // Sets the working date before TTradeData is built, then opens the product file only long
    // enough to add the three products and keep their codes.
    void SetUp() override
    {
        farm.ctx.today = Today;
        data = std::make_unique<trading::TTradeData>(farm.ctx);
        ASSERT_TRUE(data->OpenProductFile());
        feed = stocktest::addProduct(*data, QStringLiteral("อาหารหมู"), Feed, Piece);
        tool = stocktest::addProduct(*data, QStringLiteral("ไม้กวาด"), Tools, Piece);
        weaners = stocktest::addProduct(*data, QStringLiteral("ลูกหมูซื้อ"), Weaners, ByHead);
        data->CloseProductFile();
    }

    // Ordered 20 days before the working date. When received, it arrives 10 days before it. When
    // paid, it is paid in cash on that same day for the full value.
    TradeLine line(int prodCode, double perAmount, double value, bool received, bool paid)
    {
        TradeLine e;
        e.line.Date = Today - 20;
        e.line.ProdCode = prodCode;
        e.line.PerAmount = perAmount;
        e.line.TotalValue = value;
        e.line.GoInvt = true;
        e.line.GetGoody = received;
        e.line.DateGet = received ? Today - 10 : 0;
        e.line.Paid = paid;
        e.line.Remark = QStringLiteral("ร้านค้า");
        if (paid) {
            e.pay = cashPay(Today - 10);
            e.pay.Amount = value;
        }
        return e;
    }

    // The running row of a product as stored: (units, standard units, value).
    std::array<double, 3> running(int prodCode)
    {
        // Reads the stored running row directly, not through TTradeData, so it shows what was
        // written. A product with no running row yet reads as zeros.
        db::Query q(farm.farmFolder());
        const auto rows = q.selectAll(QStringLiteral("select %1, %2, %3 from {%4} where %5 = ?")
                                          .arg(fld::TotalUnit, fld::TotalStdUnit, fld::TotalValue,
                                               File::Inventor, fld::ProdCode),
                                      {prodCode});
        if (rows.isEmpty())
            return {0, 0, 0};
        return {rows[0][0].toDouble(), rows[0][1].toDouble(), rows[0][2].toDouble()};
    }

    int rowsOf(const QString &file)
    {
        db::Query q(farm.farmFolder());
        return q.selectAll(QStringLiteral("select count(*) from {%1}").arg(file))[0][0].toInt();
    }

    // The count is written inside its own StockChange and committed, so it lands as one change. A
    // failed write stops the test before commit.
    void addCount(int prodCode, double date, double stdUnit, double value)
    {
        stock::StockChange change(*data);
        ASSERT_TRUE(change.ok());
        stock::TCheckInvRec count;
        count.ProdCode = prodCode;
        count.Date = date;
        count.ActionCode = farmtables::ActionCode::Count;
        count.TotalUnit = 0;
        count.TotalStdUnit = stdUnit;
        count.TotalValue = value;
        ASSERT_GT(data->AddCheckInvRecord(count, true), 0);
        change.commit();
    }

    // Recomputes the stock as at the date through FindInventory, independent of the running row;
    // the product's scale is read first because FindInventory needs it.
    stock::TCheckInvRec asAt(int prodCode, double date)
    {
        stock::TScaleRec scale;
        data->ProdCodeGetScaleRec(prodCode, scale);
        stock::TCheckInvRec row;
        data->FindInventory(prodCode, scale, false, row, date);
        return row;
    }
};

} // namespace

// A payment row the change could not write (here the cheque row's write takes it away, as
// a failed write leaves it missing) stops the whole save or payment: told, nothing lands.
TEST_F(Trade, APaymentRowNotWrittenStopsTheWholeChange)
{
    TTradeEntry entry(*data, TradeKind::Purchase);
    ASSERT_TRUE(entry.Open());
    stock::TCheckInvRec stock;
    // Saved unpaid so the "paid later" case has a line to pick and pay.
    TradeLine unpaid = line(feed, 4, 400, true, false);
    ASSERT_GT(entry.Save(unpaid, stock), 0);
    // Turns a line's payment into a cheque (1102) for the line's full value, with a cheque row to
    // write.
    auto byCheque = [](TradeLine &e) {
        e.pay = cashPay(Today - 10);
        e.pay.PayType = 1102;
        e.pay.Amount = e.line.TotalValue;
        e.cheque = {0, QStringLiteral("กรุงไทย"), Today, QStringLiteral("C-9"), true, false, 0};
    };
    struct Case {
        const char *name;
        std::function<bool()> change;
    };
    const Case cases[] = {
        {"a purchase saved paid",
         [&] {
             TradeLine paid = line(feed, 10, 1000, true, true);
             byCheque(paid);
             return entry.Save(paid, stock) > 0;
         }},
        {"a purchase paid later",
         [&] {
             TradeLine later;
             db::FieldValues seen;
             // The values seen at pick time go to Pay, which refuses if the stored line has
             // changed since.
             if (!entry.Pick(unpaid.line.PurchaseNo, later.line, seen))
                 return false;
             byCheque(later);
             return entry.Pay(later, seen, false);
         }},
    };
    // Snapshots every row of the four tables a save or payment touches, so a refused change can be
    // shown to have left all of them exactly as they were.
    const auto files = [&] {
        QStringList all;
        for (const QString &file : {File::Purchase, File::Payable, File::PayData, File::Inventor})
            all << testsupport::tableRows(farm.farmFolder() + file);
        return all;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = files();
        // Just before the cheque row is posted, the payable row is deleted, as if its write had
        // failed. The change must then stop, tell the user and roll back everything.
        data->PayDataTB().setBeforePost([&](db::Table &) { data->PayableTB().deleteRecord(); });
        farm.messages.clear();
        EXPECT_FALSE(c.change());
        data->PayDataTB().setBeforePost(nullptr);
        EXPECT_FALSE(farm.messages.shownTexts().isEmpty());
        EXPECT_EQ(files(), before);
        // The same change, with the hook removed, now succeeds. This shows the failed attempt left
        // no lock, number or half row that blocks it.
        EXPECT_TRUE(c.change());
    }
}

TEST_F(Trade, SaveSetsStatusPostsAndLinksThePayment)
{
    TTradeEntry entry(*data, TradeKind::Purchase);
    ASSERT_TRUE(entry.Open());
    stock::TCheckInvRec stock;

    // Kept and received: posted, paid by cheque with its row linked.
    TradeLine paid = line(feed, 10, 1000, true, true);
    paid.pay.PayType = 1102;
    paid.cheque = {0, QStringLiteral("กรุงไทย"), Today, QStringLiteral("C-1"), true, false, 0};
    const int first = entry.Save(paid, stock);
    ASSERT_GT(first, 0);
    EXPECT_EQ(paid.line.ProcStatus, farmtables::ProcStatus::Posted);
    // Received and kept, so 10 standard units worth 1000 are posted; the unit count stays 0.
    EXPECT_EQ(running(feed), (std::array<double, 3>{0, 10, 1000}));
    db::Query q(farm.farmFolder());
    // Joins each line to its payment by PayNo and the payment to its cheque row by PayDataNo. One
    // row means one linked chain, and the cheque row's PayNo must equal the line's.
    const auto links = q.selectAll(
        QStringLiteral("select p.%1, y.%2, y.%3, y.%4, d.%1 from {%5} p join {%6} y on y.%1 = p.%1 "
                       "join {%7} d on d.%3 = y.%3")
            .arg(fld::PayNo, fld::PurchaseNo, fld::PayDataNo, fld::PayClass, File::Purchase,
                 File::Payable, File::PayData));
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0][1].toInt(), first);
    EXPECT_EQ(links[0][3].toInt(), PurchasePayClass);
    EXPECT_EQ(links[0][4].toInt(), links[0][0].toInt());

    // Kept, not received: status 2, nothing posted; pay type 1105: no cheque row.
    TradeLine later = line(feed, 5, 600, false, true);
    ASSERT_GT(entry.Save(later, stock), 0);
    EXPECT_EQ(later.line.ProcStatus, farmtables::ProcStatus::NotYetIn);
    EXPECT_EQ(later.pay.PayDataNo, 0);
    // Still one cheque row: the second line's payment came from cashPay and so wrote none.
    EXPECT_EQ(rowsOf(File::PayData), 1);
    EXPECT_EQ(running(feed), (std::array<double, 3>{0, 10, 1000}));

    // Not kept: status 3, sent to a unit.
    TradeLine tools = line(tool, 2, 100, true, false);
    tools.line.GoInvt = false;
    tools.line.EndInUnit = farm.unit(stocktest::Nursery);
    ASSERT_GT(entry.Save(tools, stock), 0);
    EXPECT_EQ(tools.line.ProcStatus, farmtables::ProcStatus::NotForStock);
    // Two payables from the two paid lines; the unpaid tools line adds none.
    EXPECT_EQ(rowsOf(File::Payable), 2);
    entry.Close();
}

TEST_F(Trade, DeleteReversesAtTheLineDateSoACountBetweenKeepsTheStockRight)
{
    TTradeEntry entry(*data, TradeKind::Purchase);
    ASSERT_TRUE(entry.Open());
    stock::TCheckInvRec stock;
    TradeLine bought = line(feed, 10, 1000, true, false);
    const int no = entry.Save(bought, stock);
    ASSERT_GT(no, 0);
    // Counted after the receive date: the count holds the line.
    addCount(feed, Today - 5, 10, 1000);
    // An unpaid line's receipt and delivery note go with it.
    farmtables::TBillRec bill{0, feed, Today - 9, QStringLiteral("B-7"), {}, 1000};
    ASSERT_TRUE(entry.SaveBill(no, bill));
    farmtables::TInvoiceRec note{
        0, feed, Today - 10, QStringLiteral("I-7"), QStringLiteral("123456789012"), 5, 10, 1000};
    ASSERT_TRUE(entry.SaveInvoice(no, note));

    farmtables::TPurchaseRec picked;
    db::FieldValues seen;
    // Bill and invoice were saved under the line's own number, which Pick shows in BillNo and
    // GetNo.
    ASSERT_TRUE(entry.Pick(no, picked, seen));
    EXPECT_EQ(picked.BillNo, no);
    EXPECT_EQ(picked.GetNo, no);
    TradeLine back;
    // Delete hands the line back with PurchaseNo zeroed, so saving it again makes a new line with
    // the same content.
    ASSERT_TRUE(entry.Delete(no, seen, back));
    EXPECT_EQ(back.line.PurchaseNo, 0);
    EXPECT_EQ(back.line.PerAmount, 10);
    EXPECT_EQ(back.invoice.InvoiceRef, QStringLiteral("123456789012"));
    EXPECT_EQ(back.invoice.Amount, 0); // not a pig product
    EXPECT_EQ(rowsOf(File::PBill) + rowsOf(File::PInvoice) + rowsOf(File::Purchase), 0);
    // The reversal falls before the count as the posting did: the running row still equals
    // the stock as at today, and saving the line again changes neither.
    EXPECT_EQ(running(feed)[1], asAt(feed, Today).TotalStdUnit);
    ASSERT_GT(entry.Save(back, stock), 0);
    // Saving again posts at the same receive date before the count, so both the running row and
    // the stock as at today stay at 10.
    EXPECT_EQ(running(feed)[1], 10);
    EXPECT_EQ(asAt(feed, Today).TotalStdUnit, 10);
    entry.Close();
}

// A line ordered before a count and received after it: the count did not hold goods that
// were not yet on the farm, so they move stock on the day they were received, in the running
// row and the stock as at a date alike.
TEST_F(Trade, ALineReceivedAfterACountMovesStockOnItsReceiptDay)
{
    TTradeEntry entry(*data, TradeKind::Purchase);
    ASSERT_TRUE(entry.Open());
    stock::TCheckInvRec stock;
    TradeLine earlier = line(feed, 5, 500, true, false);
    earlier.line.Date = earlier.line.DateGet = Today - 30;
    ASSERT_GT(entry.Save(earlier, stock), 0);
    // The count at Today − 15 holds only the 5 units bought at Today − 30.
    addCount(feed, Today - 15, 5, 500);
    TradeLine late = line(feed, 10, 1000, true, false);
    late.line.Date = Today - 20;
    late.line.DateGet = Today - 10;
    // Ordered at Today − 20, before the count, but received at Today − 10, after it. So its 10
    // units add to the counted 5, giving 15 worth 1500.
    ASSERT_GT(entry.Save(late, stock), 0);
    const stock::TCheckInvRec recomputed = asAt(late.line.ProdCode, Today);
    EXPECT_EQ(recomputed.TotalStdUnit, 15);
    EXPECT_EQ(recomputed.TotalValue, 1500);
    EXPECT_EQ(asAt(late.line.ProdCode, Today - 11).TotalStdUnit, 5); // not yet received
    EXPECT_EQ(running(feed), (std::array<double, 3>{0, 15, 1500}));
    entry.Close();
}

TEST_F(Trade, ReceiveAndPayLaterRevalueAPostedPurchase)
{
    TTradeEntry entry(*data, TradeKind::Purchase);
    ASSERT_TRUE(entry.Open());
    stock::TCheckInvRec stock;
    TradeLine order = line(feed, 10, 1000, false, false);
    const int no = entry.Save(order, stock);
    ASSERT_GT(no, 0);

    farmtables::TPurchaseRec got;
    db::FieldValues seen;
    ASSERT_TRUE(entry.Pick(no, got, seen));
    got.DateGet = Today - 3;
    got.PerAmount = 12;
    ASSERT_TRUE(entry.Receive(got, seen, stock));
    // Receiving posts the received 12 units at the value the line had when ordered, 1000.
    EXPECT_EQ(running(feed), (std::array<double, 3>{0, 12, 1000}));

    TradeLine pay;
    ASSERT_TRUE(entry.Pick(no, pay.line, seen));
    pay.pay = cashPay(Today);
    pay.pay.Amount = 1200; // more than the price: the posted value follows
    pay.bill = {0, 0, Today, QStringLiteral("R-1"), {}, 1200};
    // Paid 1200 against a line worth 1000, with a receipt; the posted value moves to 1200 while
    // the units stay 12.
    ASSERT_TRUE(entry.Pay(pay, seen, true));
    EXPECT_EQ(running(feed), (std::array<double, 3>{0, 12, 1200}));
    farmtables::TPurchaseRec after;
    ASSERT_TRUE(entry.Pick(no, after, seen));
    EXPECT_TRUE(after.Paid);
    EXPECT_EQ(after.BillNo, no);
    EXPECT_DOUBLE_EQ(after.TotalValue, 1200);
    EXPECT_GT(after.PayNo, 0);

    // Paying it again from a screen that read it unpaid is refused.
    TradeLine twice = pay;
    twice.line.Paid = false;
    db::FieldValues stale = seen;
    stale[9].second = false; // Paid as that screen saw it
    EXPECT_FALSE(entry.Pay(twice, stale, false));
    // Still the single payable from the successful payment above; the refused attempt wrote
    // nothing.
    EXPECT_EQ(rowsOf(File::Payable), 1);
    // Nor from a list older than the payment: the line picked at the click is paid already.
    TradeLine late;
    ASSERT_TRUE(entry.Pick(no, late.line, seen));
    late.line.Paid = true;
    late.pay = cashPay(Today);
    EXPECT_FALSE(entry.Pay(late, seen, false));
    EXPECT_EQ(rowsOf(File::Payable), 1);
    entry.Close();
}

TEST_F(Trade, SaleDrawsAtAverageAndCollectingChangesOnlyThePrice)
{
    {
        TTradeEntry buy(*data, TradeKind::Purchase);
        ASSERT_TRUE(buy.Open());
        stock::TCheckInvRec stock;
        // 40 units worth 800, an average of 20 a unit.
        TradeLine stocked = line(feed, 40, 800, true, false);
        ASSERT_GT(buy.Save(stocked, stock), 0);
        buy.Close();
    }
    TTradeEntry sell(*data, TradeKind::Sale);
    ASSERT_TRUE(sell.Open());
    stock::TCheckInvRec stock;
    TradeLine sale = line(feed, 10, 5000, true, false);
    sale.line.ValueDrawn = 1; // what the screen showed; drawn again at the average
    const int no = sell.Save(sale, stock);
    ASSERT_GT(no, 0);
    // The screen's 1 is replaced by 10 units × the average of 20 = 200, and the running row drops
    // to 30 worth 600.
    EXPECT_DOUBLE_EQ(sale.line.ValueDrawn, 200);
    EXPECT_EQ(running(feed), (std::array<double, 3>{0, 30, 600}));

    TradeLine collect;
    db::FieldValues seen;
    ASSERT_TRUE(sell.Pick(no, collect.line, seen));
    collect.pay = cashPay(Today);
    collect.pay.Amount = 4500;
    // Collecting 4500 against a sale of 5000 changes the line's price and writes a receivable, but
    // the stock value drawn stays at 200.
    ASSERT_TRUE(sell.Pay(collect, seen, false));
    EXPECT_EQ(running(feed), (std::array<double, 3>{0, 30, 600}));
    db::Query q(farm.farmFolder());
    const auto rows = q.selectAll(
        QStringLiteral("select %1, %2 from {%3}").arg(fld::Amount, fld::PayClass, File::Recvable));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][1].toInt(), SaleRecvClass);
    EXPECT_DOUBLE_EQ(rows[0][0].toDouble(), 4500);
    ASSERT_TRUE(sell.Pick(no, collect.line, seen));
    EXPECT_DOUBLE_EQ(collect.line.TotalValue, 4500);

    // A delete puts the drawn value back, at the delivery date.
    TradeLine back;
    ASSERT_TRUE(sell.Delete(no, seen, back));
    // Back to 40 worth 800, and the receivable goes with the line.
    EXPECT_EQ(running(feed), (std::array<double, 3>{0, 40, 800}));
    EXPECT_EQ(rowsOf(File::Recvable), 0);
    sell.Close();
}

// --- A second workstation ------------------------------------------------------------------

TELLORN_CHILD(trade_delete_line)
{
    // Runs in a separate process as another workstation. It opens the same farm from the
    // arguments, picks the line numbered by argument 5 and deletes it, then tells the parent which
    // happened.
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx = tradingtest::contextFrom(args);
    ctx.today = Today;
    trading::TTradeData data(ctx);
    TTradeEntry entry(data, TradeKind::Purchase);
    entry.Open();
    farmtables::TPurchaseRec line;
    db::FieldValues seen;
    TradeLine back;
    const bool done = entry.Pick(args.value(5).toInt(), line, seen) &&
                      entry.Delete(args.value(5).toInt(), seen, back);
    testsupport::tellParent(done ? "deleted" : "refused");
    return 0;
}

TEST_F(Trade, AWorkstationThatDeletedOrChangedTheLineFirstWins)
{
    TTradeEntry entry(*data, TradeKind::Purchase);
    ASSERT_TRUE(entry.Open());
    stock::TCheckInvRec stock;
    TradeLine bought = line(feed, 10, 1000, true, true);
    const int no = entry.Save(bought, stock);
    ASSERT_GT(no, 0);
    farmtables::TPurchaseRec mine;
    db::FieldValues seen;
    ASSERT_TRUE(entry.Pick(no, mine, seen));
    {
        testsupport::ChildProcess other(QStringLiteral("trade_delete_line"),
                                        tradingtest::argsOf(farm, {QString::number(no)}));
        EXPECT_EQ(other.readLine(), QStringLiteral("deleted"));
        EXPECT_EQ(other.waitForExit(), 0);
    }
    // Deleting here again would reverse the posting twice.
    TradeLine back;
    // The seen values predate the other process's delete, so this delete is refused with the
    // changed-elsewhere message. The posting and payment are reversed only once, leaving zeros and
    // no payable.
    EXPECT_FALSE(entry.Delete(no, seen, back));
    EXPECT_EQ(farm.messages.shownTexts().last(), db::changedElsewhereText());
    EXPECT_EQ(running(feed), (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(rowsOf(File::Payable), 0);

    // A line received here after another screen read it unreceived: that screen's receive
    // is refused and nothing is posted twice.
    TradeLine order = line(feed, 4, 400, false, false);
    const int second = entry.Save(order, stock);
    ASSERT_GT(second, 0);
    farmtables::TPurchaseRec first, other;
    db::FieldValues seenFirst, seenOther;
    // Two picks of one unreceived line stand for two screens that both read it unreceived.
    ASSERT_TRUE(entry.Pick(second, first, seenFirst));
    ASSERT_TRUE(entry.Pick(second, other, seenOther));
    first.DateGet = other.DateGet = Today;
    ASSERT_TRUE(entry.Receive(first, seenFirst, stock));
    // The second receive sees the line already received. Only the first posts, giving 4 units
    // worth 400.
    EXPECT_FALSE(entry.Receive(other, seenOther, stock));
    EXPECT_EQ(running(feed), (std::array<double, 3>{0, 4, 400}));
    entry.Close();
}

// --- Several workstations and a killed one -----------------------------------------------------

namespace {

// What must hold between the farm's trade rows whatever happened: every running row equals
// the stock as at a far date, every posted line is in it, payments and lines point at each
// other, and no cheque row is without its payment.
void expectConsistent(stocktest::StockFarm &farm, trading::TTradeData &data, int prodCode)
{
    // Checks, for purchases and sales in turn, that no line with PayNo above 0 lacks its payment,
    // no payment lacks its line and no cheque row lacks its payment. It then compares posted
    // amounts with the running rows and the stock as at a far date.
    db::Query q(farm.farmFolder());
    auto count = [&](const QString &sql) { return q.selectAll(sql)[0][0].toInt(); };
    for (const QString *lines : {&File::Purchase, &File::Sold}) {
        // The pointer comparison picks the payment and cheque tables that pair with the line table
        // of this pass.
        const QString &pays = lines == &File::Purchase ? File::Payable : File::Recvable;
        const QString &cheques = lines == &File::Purchase ? File::PayData : File::RecvData;
        EXPECT_EQ(count(QStringLiteral("select count(*) from {%1} l where %2 > 0 and not exists "
                                       "(select 1 from {%3} p where p.%2 = l.%2 and p.%4 = l.%4)")
                            .arg(*lines, fld::PayNo, pays, fld::PurchaseNo)),
                  0)
            << lines->toStdString();
        EXPECT_EQ(count(QStringLiteral("select count(*) from {%1} p where not exists (select 1 "
                                       "from {%2} l where l.%3 = p.%3 and l.%4 = p.%4)")
                            .arg(pays, *lines, fld::PurchaseNo, fld::PayNo)),
                  0)
            << pays.toStdString();
        EXPECT_EQ(count(QStringLiteral("select count(*) from {%1} d where not exists (select 1 "
                                       "from {%2} p where p.%3 = d.%3 and p.%4 = d.%4)")
                            .arg(cheques, pays, fld::PayNo, fld::PayDataNo)),
                  0)
            << cheques.toStdString();
    }
    // Standard amounts of purchase lines with ProcStatus 1 minus those of sale lines with
    // ProcStatus 1; total() gives 0 when there are none.
    const auto posted = q.selectAll(
        QStringLiteral("select (select total(%1) from {%2} where %3 = 1) - (select total(%1) "
                       "from {%4} where %3 = 1)")
            .arg(fld::PerAmount, File::Purchase, fld::ProcStatus, File::Sold));
    stock::TScaleRec scale;
    data.ProdCodeGetScaleRec(prodCode, scale);
    stock::TCheckInvRec asAt;
    data.FindInventory(prodCode, scale, false, asAt, Today + 1000);
    // Totals over all running rows; only the product passed in is bought or sold by the rounds, so
    // these are compared with its figures.
    const auto running = q.selectAll(QStringLiteral("select total(%1), total(%2) from {%3}")
                                         .arg(fld::TotalStdUnit, fld::TotalValue, File::Inventor));
    EXPECT_NEAR(running[0][0].toDouble(), posted[0][0].toDouble(), 1e-6);
    EXPECT_NEAR(running[0][0].toDouble(), asAt.TotalStdUnit, 1e-6);
    EXPECT_NEAR(running[0][1].toDouble(), asAt.TotalValue, 1e-6);
}

// One workstation's round of actions on the product: buy paid by cheque, sell, and delete
// or receive or pay a line another workstation may be working on.
void tradeRound(TTradeEntry &buy, TTradeEntry &sell, int prodCode, int round)
{
    // Each round buys 2 units worth 200 paid by cheque, received unless the round is a multiple of
    // 3, and sells 1 unit. It then works on the first line of the table through the buy entry on
    // odd rounds and the sell entry on even ones. Return values are ignored because another
    // workstation may hold a lock or have changed the line.
    stock::TCheckInvRec stock;
    TradeLine in;
    in.line.Date = Today - 5;
    in.line.ProdCode = prodCode;
    in.line.PerAmount = 2;
    in.line.TotalValue = 200;
    in.line.GoInvt = in.line.Paid = true;
    in.line.GetGoody = round % 3 != 0;
    in.line.DateGet = Today - 4;
    in.pay = cashPay(Today - 4);
    in.pay.PayType = 1102;
    in.pay.Amount = 200;
    in.cheque = {0, QStringLiteral("ธ"), Today, QStringLiteral("C"), false, false, 0};
    buy.Save(in, stock);
    TradeLine out;
    out.line.Date = out.line.DateGet = Today - 3;
    out.line.ProdCode = prodCode;
    out.line.PerAmount = 1;
    out.line.TotalValue = 150;
    out.line.GoInvt = out.line.GetGoody = true;
    sell.Save(out, stock);
    TTradeEntry &entry = round % 2 ? buy : sell;
    db::Table &lines = entry.data().PurchaseTB();
    lines.refresh();
    if (lines.isEmpty())
        return;
    lines.first();
    const int no = lines.fieldByName(fld::PurchaseNo).asInteger();
    TradeLine line;
    db::FieldValues seen;
    if (!entry.Pick(no, line.line, seen))
        return;
    // A round that is a multiple of 3 receives an unreceived line, otherwise falls through.
    // Remainder 1 pays an unpaid line, otherwise falls through. Every other case ends in a delete.
    switch (round % 3) {
    case 0:
        if (!line.line.GetGoody) {
            line.line.DateGet = Today;
            entry.Receive(line.line, seen, stock);
            break;
        }
        [[fallthrough]];
    case 1:
        if (!line.line.Paid) {
            line.pay = cashPay(Today);
            // Pays 10 more than the line's value, so the payment also revalues a posted line.
            line.pay.Amount = line.line.TotalValue + 10;
            entry.Pay(line, seen, false);
            break;
        }
        [[fallthrough]];
    default: {
        TradeLine back;
        entry.Delete(no, seen, back);
    }
    }
}

} // namespace

// A workstation process with its own purchase and sale data and the program's lock waits. It runs
// the number of rounds given as argument 6, or endlessly when that is 0, and reports after each
// round.
TELLORN_CHILD(trade_rounds)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx = tradingtest::contextFrom(args);
    ctx.today = Today;
    testsupport::ScopedGlobalContext waits(tradingtest::withProgramWaits(ctx));
    trading::TTradeData buyData(ctx), sellData(ctx);
    TTradeEntry buy(buyData, TradeKind::Purchase), sell(sellData, TradeKind::Sale);
    buy.Open();
    sell.Open();
    const int prodCode = args.value(5).toInt();
    const int rounds = args.value(6).toInt();
    for (int round = 0; rounds == 0 || round < rounds; ++round) {
        tradeRound(buy, sell, prodCode, round);
        testsupport::tellParent(QStringLiteral("round %1").arg(round));
    }
    testsupport::tellParent(QStringLiteral("done"));
    return 0;
}

TEST_F(Trade, WorkstationsTradingTogetherAndOneKilledLeaveTheRowsWhole)
{
    const QStringList args =
        tradingtest::argsOf(farm, {QString::number(feed), QStringLiteral("12")});
    {
        testsupport::ChildProcess first(QStringLiteral("trade_rounds"), args);
        testsupport::ChildProcess second(QStringLiteral("trade_rounds"), args);
        testsupport::ScopedGlobalContext waits(tradingtest::withProgramWaits(farm.ctx));
        trading::TTradeData sellData(farm.ctx);
        TTradeEntry buy(*data, TradeKind::Purchase), sell(sellData, TradeKind::Sale);
        ASSERT_TRUE(buy.Open());
        ASSERT_TRUE(sell.Open());
        // Rounds start at 1 here, so this workstation's choice between entries and actions is one
        // step out of phase with the two children at the same moment.
        for (int round = 0; round < 12; ++round)
            tradeRound(buy, sell, feed, round + 1);
        buy.Close();
        sell.Close();
        for (testsupport::ChildProcess *child : {&first, &second}) {
            // Reads until "done" or an empty line, so a child that stops reporting ends the wait
            // and fails the check below.
            QString line;
            do
                line = child->readLine(120000);
            while (!line.isEmpty() && line != QStringLiteral("done"));
            EXPECT_EQ(line, QStringLiteral("done"));
            EXPECT_EQ(child->waitForExit(), 0);
        }
    }
    {
        // Killed while saving: what it did lands whole or not at all.
        testsupport::ChildProcess doomed(QStringLiteral("trade_rounds"),
                                         tradingtest::argsOf(farm, {QString::number(feed), "0"}));
        // Three round reports are awaited so the kill lands while the endless child is in the
        // middle of its work.
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(doomed.readLine().startsWith(QStringLiteral("round")));
        doomed.kill();
    }
    // A fresh TTradeData reads the rows as the killed and finished workstations left them.
    trading::TTradeData check(farm.ctx);
    ASSERT_TRUE(check.OpenPurchaseFile());
    expectConsistent(farm, check, feed);
    check.ClosePurchaseFile();
    // The rounds did work (a busy lock refuses some of it, told, and that is allowed).
    EXPECT_GT(rowsOf(File::Purchase) + rowsOf(File::Sold), 0);
    EXPECT_GT(rowsOf(File::PayData), 0);
}
