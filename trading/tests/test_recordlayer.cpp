// The record layer through the trading data module (its records and the stock module's):
// the common rules of get, put, add and delete over records of each rule kind, the
// conversion of standard amounts, the product name rules, the refusal when the table lock
// cannot be had, the pig price in force at a date, and the report data module reading
// count rows by the same layouts.
#include "db/table.h"
#include "farmtables/farmtables.h"
#include "stock/costdata.h"
#include "trading/tradedata.h"
#include "stock/tests/stockfixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace stock;
using namespace farmtables;
using stocktest::StockFarm;

namespace {

using farmtables::ScaleCode::Kilogram;
using stocktest::Day;

// Each test gets a fresh farm and a trade data module built on its context. `farm` is declared
// before `data` because `data` is constructed from `farm.ctx`, and members are initialised in
// declaration order.
class Records : public testing::Test {
protected:
    StockFarm farm{QStringLiteral("FARM"), false};
    trading::TTradeData data{farm.ctx};

    // Opens the product file around a single `stocktest::addProduct` call and returns that call's
    // code. Tests read a code above 0 as an add and -1 as a refusal. A failed open is recorded as
    // a test failure, but the add is still attempted.
    int product(const QString &name, int prodClass, int scale)
    {
        EXPECT_TRUE(data.OpenProductFile());
        const int code = stocktest::addProduct(data, name, prodClass, scale);
        data.CloseProductFile();
        return code;
    }
};

} // namespace

// Each rule kind once: add, get, put, get, delete, get of a missing key.
TEST_F(Records, AccessorsKeepTheirRules)
{
    // Bundles one record kind's open, add, get, put, reread and delete as closures, so the single
    // loop below applies the same checks to all five kinds. The closures capture the test's sample
    // records by reference.
    struct Case {
        const char *name;
        std::function<bool()> open;
        std::function<int()> add;                    // the new key
        std::function<int(int key, bool &same)> get; // same: the record read is the one added
        std::function<int(int key)> put;             // rewrites one field
        std::function<int(int key, bool &changed)> reread;
        std::function<void(int key)> del;
        QString missing; // the get box for a missing key, without the key
    };
    TPayRec pay;
    pay.Date = Day;
    pay.PayClass = 807;
    pay.PayType = 1105;
    pay.PayTo = QStringLiteral("การไฟฟ้า");
    pay.Amount = 1234.5;
    TBillRec bill;
    bill.PurchaseNo = 17;
    bill.Date = Day;
    bill.BillNo = QStringLiteral("B-1");
    bill.TotalValue = 99;
    TTestWtRec test;
    test.UnitNumber = 3;
    test.Date = Day;
    test.Number = 20;
    test.AveWt = 31.5;
    TMovePigRec move;
    move.Date = Day;
    move.FromUnit = 2;
    move.ToUnit = 3;
    move.Nursery = 40;
    TDietHeadRec diet;
    diet.Date = Day;
    diet.ProdCode = 5;
    diet.Deleted = 1;

    // Five kinds: payments, bills, weight tests, pig moves and formula versions. Each `get` checks
    // fields set in the sample, and each `put` changes one field that its `reread` then looks for.
    const Case cases[] = {
        {"payments", [&] { return data.OpenPaymentFile(); }, [&] { return data.AddPayRecord(pay); },
         [&](int k, bool &same) {
             TPayRec r;
             const int got = data.GetPayRecord(r, k);
             // The pay record carries its own key in `PayNo`, so the record read must hold the key
             // that add returned.
             same = r.PayTo == pay.PayTo && r.Amount == pay.Amount && r.PayNo == k;
             return got;
         },
         [&](int k) {
             TPayRec r = pay;
             r.Amount = 1;
             return data.PutPayRecord(r, k);
         },
         [&](int k, bool &changed) {
             TPayRec r;
             const int got = data.GetPayRecord(r, k);
             changed = r.Amount == 1;
             return got;
         },
         [&](int k) { data.DelPayRecord(k); }, QStringLiteral("GetPayRecord ไม่พบ PayNo ")},
        {"bills, keyed by the purchase line", [&] { return data.OpenPurchaseFile(); },
         [&] { return data.AddBillRecord(bill); },
         [&](int k, bool &same) {
             TBillRec r;
             const int got = data.GetBillRecord(r, k);
             // Bills are keyed by their purchase line, so the key add returns must be
             // `bill.PurchaseNo`, 17, not a newly issued number.
             same = k == 17 && r.BillNo == bill.BillNo && r.TotalValue == 99;
             return got;
         },
         [&](int k) {
             TBillRec r = bill;
             r.BillRef = QStringLiteral("R");
             return data.PutBillRecord(r, k);
         },
         [&](int k, bool &changed) {
             TBillRec r;
             const int got = data.GetBillRecord(r, k);
             changed = r.BillRef == QStringLiteral("R");
             return got;
         },
         [&](int k) { data.DelBillRecord(k); }, QStringLiteral("GetBillRecord ไม่พบ PurchaseNo ")},
        {"weight tests, locked adds and deletes", [&] { return data.OpenTestWtFiles(); },
         [&] { return data.AddTestWtRecord(test); },
         [&](int k, bool &same) {
             TTestWtRec r;
             const int got = data.GetTestWtRecord(r, k);
             // `TestRef` is the weight test's key, so it must equal the key add returned.
             same = r.Number == 20 && r.AveWt == 31.5 && r.TestRef == k;
             return got;
         },
         [&](int k) {
             TTestWtRec r = test;
             r.Number = 21;
             return data.PutTestWtRecord(r, k);
         },
         [&](int k, bool &changed) {
             TTestWtRec r;
             const int got = data.GetTestWtRecord(r, k);
             changed = r.Number == 21;
             return got;
         },
         [&](int k) { data.DelTestWtRecord(k); }, QStringLiteral("GetTestWtRecord ไม่พบ TestRef ")},
        {"pig moves, whose get box has no Get", [&] { return data.OpenMovePigFiles(); },
         [&] { return data.AddMovePigRecord(move); },
         [&](int k, bool &same) {
             TMovePigRec r;
             const int got = data.GetMovePigRecord(r, k);
             // Only data fields are compared here, because no key field of the move record is
             // checked.
             same = r.Nursery == 40 && r.ToUnit == 3;
             return got;
         },
         [&](int k) {
             TMovePigRec r = move;
             r.Finisher = 7;
             return data.PutMovePigRecord(r, k);
         },
         [&](int k, bool &changed) {
             TMovePigRec r;
             const int got = data.GetMovePigRecord(r, k);
             changed = r.Finisher == 7;
             return got;
         },
         [&](int k) { data.DelMovePigRecord(k); }, QStringLiteral("MovePigRecord ไม่พบ RefNo ")},
        {"formula versions", [&] { return data.OpenMixFiles(); },
         [&] {
             // A version belongs to the formula on which the formula names stand.
             data.DietNameTB().append();
             // Product code 5 matches `diet.ProdCode`, so the formula version added next has a
             // formula name row to belong to.
             data.DietNameTB().fieldByName(fld::DietName).setAsString(QStringLiteral("สูตร"));
             data.DietNameTB().fieldByName(fld::ProdCode).setAsInteger(5);
             data.DietNameTB().post();
             return data.AddDietHead(diet);
         },
         [&](int k, bool &same) {
             TDietHeadRec r;
             const int got = data.GetDietHead(r, k);
             same = r.ProdCode == 5 && r.Deleted == 1;
             return got;
         },
         [&](int k) {
             TDietHeadRec r = diet;
             r.Deleted = 0;
             return data.PutDietHead(r, k);
         },
         [&](int k, bool &changed) {
             TDietHeadRec r;
             const int got = data.GetDietHead(r, k);
             changed = r.Deleted == 0;
             return got;
         },
         [&](int k) { data.DelDietHead(k); }, QStringLiteral("GetDietHead ไม่พบ DietNo ")},
    };
    // For each kind: open, then add, get, put and reread with no message. Then two deletes, a get
    // of the missing key that shows exactly one message, and a refused put.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.open());
        // Clears messages after the open, so only the accessors' own messages are checked below.
        farm.messages.clear();
        const int key = c.add();
        ASSERT_GT(key, 0);
        bool same = false;
        EXPECT_EQ(c.get(key, same), key);
        EXPECT_TRUE(same);
        EXPECT_EQ(c.put(key), key);
        bool changed = false;
        EXPECT_EQ(c.reread(key, changed), key);
        EXPECT_TRUE(changed);
        EXPECT_TRUE(farm.messages.shownTexts().isEmpty());
        c.del(key);
        // The key is already gone, so this call covers the missing-key delete. It must stay
        // silent, unlike `DelProdRecord` in the product test.
        c.del(key); // a missing key: nothing happens, nothing is shown
        EXPECT_TRUE(farm.messages.shownTexts().isEmpty());
        // A missing key returns -1 and shows the case's text followed by the key. For bills with
        // key 17, the message is the bill text ending in "17".
        EXPECT_EQ(c.get(key, same), -1);
        EXPECT_EQ(farm.messages.shownTexts(), QStringList{c.missing + QString::number(key)});
        // Put on a missing key is also refused with -1. Messages are not checked after this call.
        EXPECT_EQ(c.put(key), -1);
    }
}

// The record starts with non-zero fields (`Amount` 5, `Remark` "x") so the test can prove that a
// failed get clears every field rather than leaving them as they were. The miss also shows one
// message and sounds one error beep.
TEST_F(Records, MissingKeyGivesAZeroRecord)
{
    ASSERT_TRUE(data.OpenPurchaseFile());
    TPurchaseRec r;
    r.Amount = 5;
    r.Remark = QStringLiteral("x");
    EXPECT_EQ(data.GetPurRecord(r, 77, true), -1);
    EXPECT_EQ(r.Amount, 0);
    EXPECT_TRUE(r.Remark.isEmpty());
    EXPECT_EQ(farm.messages.shownTexts(),
              QStringList{QStringLiteral("GetPurRecord ไม่พบ PurchaseNo 77")});
    EXPECT_EQ(farm.messages.beeps(), std::vector<core::Beep>{core::Beep::Error});
}

// Standard amounts of weight and volume scales are kept in base units.
TEST_F(Records, StandardAmountsConvert)
{
    // A weight scale whose factor is 0, beside the shipped ton (factor 1000).
    {
        // A bare table writes a scale row straight into the farm's scale file. It is scoped so
        // this table is gone before the module adds products.
        db::Table scales;
        scales.setTableName(QDir(farm.farmFolder()).filePath(File::Scale));
        scales.open();
        scales.append();
        scales.fieldByName(fld::ScaleName).setAsString(QStringLiteral("ไม่รู้"));
        scales.fieldByName(fld::IsWeight).setAsBoolean(true);
        scales.fieldByName(fld::StdUnit).setAsFloat(0);
        scales.post();
    }
    const int feed = product(QStringLiteral("อาหาร"), 610, ScaleCode::Ton);
    // The expectations below treat scale code 11 as a scale whose factor is 0.
    const int broken = product(QStringLiteral("เสีย"), 601, 11);
    ASSERT_TRUE(data.OpenPurchaseFile());

    TPurchaseRec line;
    line.Date = Day;
    line.ProdCode = feed;
    line.Amount = 1;
    line.PerAmount = 50;
    // With `true`, the given `PerAmount` counts in the product's scale unit. 50 per ton times
    // factor 1000 gives the 50000 stored in the table's `PerAmount` field.
    const int written = data.AddPurRecord(line, true);
    ASSERT_GT(written, 0);
    EXPECT_EQ(data.PurchaseTB().fieldByName(fld::PerAmount).asFloat(), 50000);
    TPurchaseRec read;
    // Reading with `true` converts back to the scale unit: 50000 / 1000 = 50. Reading with `false`
    // returns the stored 50000.
    ASSERT_EQ(data.GetPurRecord(read, written, true), written);
    EXPECT_EQ(read.PerAmount, 50);
    ASSERT_EQ(data.GetPurRecord(read, written, false), written);
    EXPECT_EQ(read.PerAmount, 50000);
    // The grid shows the scale's unit.
    EXPECT_EQ(data.PurchaseTB().fieldByName(fld::PerAmountX).asFloat(), 50);

    line.ProdCode = broken;
    line.PerAmount = 7;
    // The line is added with `false`, so 7 is taken as given. The converted read gives 0 because
    // the factor is 0, while the grid field keeps the 7.
    const int other = data.AddPurRecord(line, false);
    ASSERT_EQ(data.GetPurRecord(read, other, true), other);
    EXPECT_EQ(read.PerAmount, 0);
    EXPECT_EQ(data.PurchaseTB().fieldByName(fld::PerAmountX).asFloat(), 7);
}

TEST_F(Records, ProductNamesStayUnique)
{
    ASSERT_TRUE(data.OpenProductFile());
    const int a = stocktest::addProduct(data, QStringLiteral("ข้าวโพด"), 611, Kilogram);
    const int b = stocktest::addProduct(data, QStringLiteral("ปลาป่น"), 611, Kilogram);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    farm.messages.clear();
    // A second product under an existing name is refused with -1 and a single message.
    EXPECT_EQ(stocktest::addProduct(data, QStringLiteral("ข้าวโพด"), 611, Kilogram), -1);
    EXPECT_EQ(farm.messages.shownTexts(),
              QStringList{QStringLiteral("ชื่อสินค้าใหม่ซ้ำกับสินค้าเก่าที่มีบันทึกอยู่แล้ว")});

    TProductRec p;
    ASSERT_EQ(data.GetProdRecord(p, a), a);
    p.RedLevel = 5;
    // Putting a record back under its own name is accepted. The name check does not count the
    // record being rewritten.
    EXPECT_EQ(data.PutProdRecord(p, a), a); // its own name
    p.ProdName = QStringLiteral("ปลาป่น");
    farm.messages.clear();
    // Renaming `a` onto `b`'s name is refused, with a different message from the one shown on add.
    EXPECT_EQ(data.PutProdRecord(p, a), -1);
    EXPECT_EQ(farm.messages.shownTexts(), QStringList{QStringLiteral("ชื่อสินค้าจะซ้ำกันไม่ได้")});

    // Deleting marks the name; a name of 30 characters has no room for the mark.
    const QString full(30, QChar(u'ก'));
    // This name fills the whole 30 characters, leaving no room for the delete mark.
    const int c = stocktest::addProduct(data, full, 601, ScaleCode::Piece);
    data.DelProdRecord(a);
    data.DelProdRecord(c);
    ASSERT_EQ(data.GetProdRecord(p, a), a);
    // Deleting appends "*" to the name, and `Deleted` reads 0 afterwards. Undeleting strips the
    // mark, and `Deleted` reads 1.
    EXPECT_EQ(p.ProdName, QStringLiteral("ข้าวโพด*"));
    EXPECT_EQ(p.Deleted, 0);
    ASSERT_EQ(data.GetProdRecord(p, c), c);
    // The full-length name is left unchanged, yet the record is still marked deleted through
    // `Deleted`.
    EXPECT_EQ(p.ProdName, full);
    EXPECT_EQ(p.Deleted, 0);
    data.UnDelProdRecord(a);
    ASSERT_EQ(data.GetProdRecord(p, a), a);
    EXPECT_EQ(p.ProdName, QStringLiteral("ข้าวโพด"));
    EXPECT_EQ(p.Deleted, 1);
    farm.messages.clear();
    // An unknown product code on delete shows a message, unlike the silent missing-key deletes of
    // the other record kinds.
    data.DelProdRecord(4242);
    EXPECT_EQ(farm.messages.shownTexts(),
              QStringList{QStringLiteral("ไม่พบ Product Record ที่ต้องการลบ")});
}

// A put whose table another workstation holds locked is refused after the lock message.
TEST_F(Records, LockedTableRefusesTheWrite)
{
    ASSERT_TRUE(data.OpenPaymentFile());
    TPayRec pay;
    pay.Amount = 10;
    const int key = data.AddPayRecord(pay);
    ASSERT_GT(key, 0);
    // A second table opened on the payable file takes the table lock, so the module's put cannot
    // lock the table itself.
    db::Table other;
    other.setTableName(QDir(farm.farmFolder()).filePath(File::Payable));
    other.open();
    other.lockTable();
    farm.messages.clear();
    pay.Amount = 20;
    EXPECT_EQ(data.PutPayRecord(pay, key), -1);
    ASSERT_EQ(farm.messages.shownTexts().size(), 1);
    // Only the start of the text is compared, since the lock message continues past this prefix.
    EXPECT_TRUE(farm.messages.shownTexts()[0].startsWith(QStringLiteral("ไม่สามารถล๊อกข้อมูลได้")));
    // After the unlock, the stored amount is still 10, which proves the refused put wrote nothing.
    other.unlockTable();
    TPayRec read;
    ASSERT_EQ(data.GetPayRecord(read, key), key);
    EXPECT_EQ(read.Amount, 10);
}

// The price in force: of the latest price date on or before the date, the first row of that
// date in index order.
TEST_F(Records, PigPriceInForce)
{
    // The pig price form puts the empty work table into the private folder first.
    ASSERT_TRUE(QFile::copy(farm.ctx.programpath + File::ShowPrice,
                            farm.ctx.zqPrivateDir + File::ShowPrice));
    ASSERT_TRUE(data.OpenPigPriceFile());
    TProductRec finisher;
    // Looks up the finisher pig product by name. The expected product class is 623.
    const int code = data.ProdCode(QStringLiteral("สุกรขุน"), finisher, true);
    ASSERT_GT(code, 0);
    ASSERT_EQ(finisher.ProdClass, 623);
    // Adds five rows for the finisher: two on `Day`, two on `Day + 10` and one on `Day + 20`.
    // Their positions are 1 to 5 in the order they are added.
    const double prices[][2] = {
        {Day, 60}, {Day, 61}, {Day + 10, 70}, {Day + 10, 71}, {Day + 20, 80}};
    for (const auto &[date, perKg] : prices) {
        TPigPriceRec r;
        r.ProdCode = code;
        r.Date = date;
        r.PerAmountPrice = perKg;
        ASSERT_GT(data.AddPriceRecord(r), 0);
    }
    // Another pig product's prices are out of the detail's reach.
    TProductRec gilt;
    // A gilt row dated `Day + 5` at 999 sits between the finisher's dates. Neither the returned
    // price nor the position may come from it.
    const int other = data.ProdCode(QStringLiteral("สุกรสาวทดแทน"), gilt, true);
    TPigPriceRec foreign;
    foreign.ProdCode = other;
    foreign.Date = Day + 5;
    foreign.PerAmountPrice = 999;
    ASSERT_GT(data.AddPriceRecord(foreign), 0);
    // The finisher is looked up again after the gilt rows, and the code must come back unchanged.
    ASSERT_EQ(data.ProdCode(QStringLiteral("สุกรขุน"), finisher, true), code);

    struct Case {
        double date;
        int position;
        double price;
    };
    // `Day + 5` takes the latest date at or before it, which is `Day`, and then that date's first
    // row: position 1, price 60, not 61. `Day + 10` gives position 3 and 70, not 71. A date before
    // every row gives -1 with the price zeroed.
    const Case cases[] = {
        {Day - 1, -1, 0},  {Day, 1, 60},      {Day + 5, 1, 60},  {Day + 10, 3, 70},
        {Day + 15, 3, 70}, {Day + 20, 5, 80}, {Day + 99, 5, 80},
    };
    for (const Case &c : cases) {
        TPigPriceRec r;
        EXPECT_EQ(data.GetPigPrice(r, code, c.date), c.position) << c.date;
        EXPECT_EQ(r.PerAmountPrice, c.price) << c.date;
    }
}

// The report data module reads count rows by the same layout the record layer writes them
// with: every member comes back in its own place.
TEST_F(Records, CostDataReadsCountsAsWritten)
{
    // Aggregate initialisation by member order. Each value is distinct, so any two members read
    // back in swapped places fail the test. `InvNo` starts at 0 and is then replaced by the new
    // key.
    TCheckInvRec count{0, 7, Day, ActionCode::Count, 10, 20, 300, 30, 15};
    ASSERT_TRUE(data.OpenCheckFile());
    count.InvNo = data.AddCheckInvRecord(count, false);
    // The file is closed before `TCostData` reads it, so the report module reads from the file on
    // its own.
    data.CloseCheckFile();
    ASSERT_GT(count.InvNo, 0);
    // Again each member gets a distinct value, here the unit, the date and the six counts of pigs.
    TCheckPigRec pigs{0, 3, Day + 1, 11, 12, 13, 14, 15, 16};
    ASSERT_TRUE(data.OpenCheckPigFiles());
    pigs.PigInvNo = data.AddCheckPigRecord(pigs);
    data.CloseCheckPigFiles();
    ASSERT_GT(pigs.PigInvNo, 0);

    TCostData cost(farm.ctx);
    TCheckInvRec inv;
    ASSERT_EQ(cost.GetCheckInvRecord(inv, count.InvNo), count.InvNo);
    EXPECT_EQ(inv.ProdCode, count.ProdCode);
    EXPECT_EQ(inv.Date, count.Date);
    EXPECT_EQ(inv.ActionCode, count.ActionCode);
    EXPECT_EQ(inv.TotalUnit, count.TotalUnit);
    EXPECT_EQ(inv.TotalStdUnit, count.TotalStdUnit);
    EXPECT_EQ(inv.TotalValue, count.TotalValue);
    EXPECT_EQ(inv.ValueUnit, count.ValueUnit);
    EXPECT_EQ(inv.ValueStdUnit, count.ValueStdUnit);
    TCheckPigRec pig;
    ASSERT_EQ(cost.GetCheckPigRecord(pig, pigs.PigInvNo), pigs.PigInvNo);
    EXPECT_EQ(pig.UnitNumber, pigs.UnitNumber);
    EXPECT_EQ(pig.Date, pigs.Date);
    // Compares the six pig counts as a single tuple, so one check covers them all, in order.
    EXPECT_EQ(
        std::tuple(pig.Sow, pig.Boar, pig.Suckling, pig.Nursery, pig.Finisher, pig.Gilt),
        std::tuple(pigs.Sow, pigs.Boar, pigs.Suckling, pigs.Nursery, pigs.Finisher, pigs.Gilt));
    // A missing row reads as nothing.
    EXPECT_EQ(cost.GetCheckInvRecord(inv, count.InvNo + 100), -1);
    // `inv` still held `ProdCode` 7 from the previous read, so 0 here shows that a missing row
    // clears the record.
    EXPECT_EQ(inv.ProdCode, 0);
}
