// The running stock at moving average cost: histories of movements of one product with the
// running row after each step, the refusals, the count date rule, the unit check of strict
// products, dry runs, and saving and deleting a withdrawal as one change with its posting.
#include "db/table.h"
#include "farmtables/farmtables.h"
#include "stock/invdata.h"
#include "stock/stockchange.h"
#include "stock/tests/stockfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

using namespace stock;
using namespace farmtables;
using stocktest::StockFarm;

namespace {

using farmtables::ScaleCode::Kilogram;
constexpr int Gram = 5; // a weight scale of 0.001 base units
using farmtables::ScaleCode::Piece;
using stocktest::Day;

const QString Negative = QStringLiteral("สต๊อคคงเหลือของ อาหาร ติดลบ !!!");
const QString UnitError = QStringLiteral("หน่วยมาตรฐานต่อหนึ่งหน่วยสามัญผิดไปจากเดิมครับ "
                                         "น่าจะทำเป็นชื่อสินค้าอีกประเภทหนึ่งแยกกันต่างหาก ครับ !");

struct Step {
    double date;
    double amount;
    double stdAmount;
    double value;
    int sign;
    int result;      // of AdJustInventory
    double unit;     // the running row afterwards: TotalUnit,
    double stdUnit;  // TotalStdUnit (in kg),
    double total;    // TotalValue
    QString message; // the one box shown, if any
    bool post = true;
    bool averagePrice = false;
};

struct History {
    const char *name;
    int scale;
    bool strict;
    double countDate; // a stock count of the product before the steps; 0 none
    std::vector<Step> steps;
};

double price(double value, double quantity)
{
    return quantity != 0 ? std::fabs(value) / std::fabs(quantity) : 0;
}

class RunningStock : public testing::Test {
protected:
    StockFarm farm;
    std::unique_ptr<TInvData> data;

    void SetUp() override { data = std::make_unique<TInvData>(farm.ctx); }

    TProductRec product(const QString &name, int prodClass, int scale, bool strict = false)
    {
        EXPECT_TRUE(data->OpenProductFile());
        const int code = stocktest::addProduct(*data, name, prodClass, scale, strict);
        data->CloseProductFile();
        EXPECT_TRUE(data->OpenTransacFile());
        TProductRec record;
        EXPECT_EQ(data->ProdCode(name, record, true), code);
        return record;
    }

    void addCount(const TProductRec &p, double date, double unit, double stdUnit, double value)
    {
        StockChange change(*data);
        ASSERT_TRUE(change.ok());
        TCheckInvRec count;
        count.ProdCode = p.ProdCode;
        count.Date = date;
        count.ActionCode = ActionCode::Count;
        count.TotalUnit = unit;
        count.TotalStdUnit = stdUnit;
        count.TotalValue = value;
        ASSERT_GT(data->AddCheckInvRecord(count, true), 0);
        change.commit();
    }

    // The product's running row as stored (standard amount in base units), or none.
    bool storedRow(int prodCode, TCheckInvRec &row)
    {
        db::Table t;
        t.setTableName(QDir(farm.farmFolder()).filePath(File::Inventor));
        t.setReadOnly(true);
        t.open();
        int rows = 0;
        for (t.first(); !t.isEmpty() && !t.eof(); t.next()) {
            if (t.fieldByName(fld::ProdCode).asInteger() != prodCode)
                continue;
            ++rows;
            row.TotalUnit = t.fieldByName(fld::TotalUnit).asFloat();
            row.TotalStdUnit = t.fieldByName(fld::TotalStdUnit).asFloat();
            row.TotalValue = t.fieldByName(fld::TotalValue).asFloat();
            row.ValueUnit = t.fieldByName(fld::ValueUnit).asFloat();
            row.ValueStdUnit = t.fieldByName(fld::ValueStdUnit).asFloat();
            row.Date = t.fieldByName(fld::Date).asDateTime();
            row.ActionCode = qint16(t.fieldByName(fld::ActionCode).asInteger());
        }
        EXPECT_LE(rows, 1);
        return rows == 1;
    }
};

} // namespace

TEST_F(RunningStock, HistoriesAtMovingAverageCost)
{
    const std::vector<History> histories = {
        {"the worked example: two receipts and a withdrawal",
         Kilogram,
         false,
         0,
         {
             {Day, 10, 500, 5000, +1, 1, 10, 500, 5000, {}},
             {Day + 1, 4, 200, 2400, +1, 1, 14, 700, 7400, {}},
             {Day + 2, 2, 100, 1057.14, -1, 1, 12, 600, 6342.86, {}},
         }},
        {"receipts at different prices, an issue at the average price, a return, a loss",
         Piece,
         false,
         0,
         {
             {Day, 10, 10, 100, +1, 1, 10, 10, 100, {}},
             {Day, 10, 10, 300, +1, 1, 20, 20, 400, {}},
             // Valued at the running price (20 a piece), whatever value the caller gave.
             {Day + 1, 5, 5, 1, -1, 1, 15, 15, 300, {}, true, true},
             {Day + 2, 1, 1, 20, +1, 1, 16, 16, 320, {}},
             {Day + 3, 2, 2, 40, -1, 1, 14, 14, 280, {}},
         }},
        {"a withdrawal taken back by its delete restores the row",
         Kilogram,
         false,
         0,
         {
             {Day, 3, 150, 900, +1, 1, 3, 150, 900, {}},
             {Day + 1, 1, 50, 300, -1, 1, 2, 100, 600, {}},
             {Day + 5, 1, 50, 300, +1, 1, 3, 150, 900, {}},
         }},
        {"the first movement goes out of stock: negative row, positive prices",
         Piece,
         false,
         0,
         {
             {Day, 4, 4, 80, -1, 1, -4, -4, -80, Negative},
             {Day + 1, 6, 6, 120, +1, 1, 2, 2, 40, {}},
         }},
        {"quantity back to exactly 0 leaves no value; the prices stay",
         Piece,
         false,
         0,
         {
             {Day, 2, 2, 30, +1, 1, 2, 2, 30, {}},
             {Day + 1, 2, 2, 20, -1, 1, 0, 0, 0, {}},
         }},
        {"a dry run writes nothing and shows no box",
         Piece,
         false,
         0,
         {
             {Day, 1, 1, 10, +1, 1, 1, 1, 10, {}},
             {Day + 1, 5, 5, 50, -1, 1, 1, 1, 10, {}, false},
         }},
        {"movements on or before the last count leave the row; later ones post",
         Piece,
         false,
         Day + 10,
         {
             // No running row yet: the movement alone makes it, whatever the count's date.
             {Day, 5, 5, 50, +1, 1, 5, 5, 50, {}},
             {Day + 9, 1, 1, 10, +1, 1, 5, 5, 50, {}},
             {Day + 10, 1, 1, 10, -1, 1, 5, 5, 50, {}},
             {Day + 11, 1, 1, 10, +1, 1, 6, 6, 60, {}},
         }},
        {"a strict product keeps its standard units per ordinary unit",
         Gram,
         true,
         0,
         {
             // The first movement sets the ratio: 50 g a sachet.
             {Day, 10, 500, 5000, +1, 1, 10, 500, 5000, {}},
             {Day + 1, 3, 151, 1510, +1, 1, 13, 651, 6510, {}},
             {Day + 2, 3, 160, 1600, +1, 0, 13, 651, 6510, UnitError},
             {Day + 3, 2, 100, 1000, -1, 1, 11, 551, 5510, {}},
             {Day + 4, 0, 10, 100, +1, 0, 11, 551, 5510, UnitError},
             {Day + 5, 11, 551, 5510, -1, 1, 0, 0, 0, {}},
             // Nothing in stock: any ratio goes.
             {Day + 6, 2, 300, 100, +1, 1, 2, 300, 100, {}},
         }},
    };

    int n = 0;
    for (const History &h : histories) {
        SCOPED_TRACE(h.name);
        const TProductRec p = product(QStringLiteral("อาหาร%1").arg(n++), 610, h.scale, h.strict);
        if (h.countDate > 0)
            addCount(p, h.countDate, 1, 1, 1);
        double rowDate = 0;
        bool haveRow = false;
        TCheckInvRec lastPrices;
        for (const Step &s : h.steps) {
            farm.messages.clear();
            TCheckInvRec posted;
            const int result = stocktest::adjust(*data, p, posted, s.date, s.amount, s.stdAmount,
                                                 s.value, qint16(s.sign), s.post, s.averagePrice);
            EXPECT_EQ(result, s.result) << s.date;
            QString expectedBox = s.message;
            expectedBox.replace(QStringLiteral("อาหาร"), p.ProdName);
            EXPECT_EQ(farm.messages.shownTexts(),
                      expectedBox.isEmpty() ? QStringList{} : QStringList{expectedBox});
            TCheckInvRec row;
            ASSERT_TRUE(storedRow(p.ProdCode, row));
            const double factor = h.scale == Gram ? 0.001 : 1;
            EXPECT_NEAR(row.TotalUnit, s.unit, 1e-9);
            EXPECT_NEAR(row.TotalStdUnit, s.stdUnit * factor, 1e-6);
            EXPECT_NEAR(row.TotalValue, s.total, 1e-9);
            // The unit prices follow the totals; the standard price per base unit. An empty
            // row keeps the prices it had.
            if (s.unit != 0)
                EXPECT_NEAR(row.ValueUnit, price(s.total, s.unit), 1e-9);
            else
                EXPECT_NEAR(row.ValueUnit, lastPrices.ValueUnit, 1e-9);
            if (s.stdUnit != 0)
                EXPECT_NEAR(row.ValueStdUnit, price(s.total, s.stdUnit * factor), 1e-9);
            else
                EXPECT_NEAR(row.ValueStdUnit, lastPrices.ValueStdUnit, 1e-9);
            lastPrices = row;
            EXPECT_EQ(row.ActionCode, ActionCode::Movement);
            if (s.result == 1 && s.post) {
                if (!haveRow)
                    rowDate = s.date;
                else if (s.date > h.countDate)
                    rowDate = std::max(rowDate, s.date);
                haveRow = true;
                // What the caller gets back is in the scale's unit.
                EXPECT_NEAR(posted.TotalStdUnit, s.stdUnit, 1e-6);
            }
            EXPECT_EQ(row.Date, rowDate);
        }
    }
}

TEST_F(RunningStock, WorkedExamplePricesAndDryRunRecord)
{
    const TProductRec p = product(QStringLiteral("รำ"), 611, Kilogram);
    TCheckInvRec row;
    ASSERT_EQ(stocktest::adjust(*data, p, row, Day, 10, 500, 5000, 1, true, false), 1);
    ASSERT_EQ(stocktest::adjust(*data, p, row, Day + 1, 4, 200, 2400, 1, true, false), 1);
    EXPECT_NEAR(row.ValueUnit, 528.5714285714, 1e-9);
    EXPECT_NEAR(row.ValueStdUnit, 10.5714285714, 1e-9); // per kg: the record is in the scale's unit
    // A dry run fills the would-be row and leaves the stored one.
    TCheckInvRec trial;
    ASSERT_EQ(stocktest::adjust(*data, p, trial, Day + 2, 14, 700, 7400, -1, false, false), 1);
    EXPECT_NEAR(trial.TotalStdUnit, 0, 1e-9);
    TCheckInvRec reread;
    ASSERT_GT(row.InvNo, 0);
    ASSERT_EQ(data->GetInvRecord(reread, row.InvNo, true), row.InvNo);
    EXPECT_NEAR(reread.TotalStdUnit, 700, 1e-9);
}

TEST_F(RunningStock, RefusalsChangeNothing)
{
    struct Case {
        const char *name;
        int prodClass;
        bool inCatalogue;
        QString message;
    };
    const Case cases[] = {
        {"semen", 616, true, {}},
        {"finishers", 623, true, {}},
        {"dead pigs", 625, true, {}},
        {"other inputs", 613, true, {}},
        {"by-products", 627, true, {}},
        {"no such product", 601, false, QStringLiteral("ค้นทะเบียนสินค้าไม่พบครับ !")},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TProductRec p;
        if (c.inCatalogue) {
            // Pig classes are not offered by the withdrawal set; the rule refuses them anyway.
            EXPECT_TRUE(data->OpenProductFile());
            p.ProdCode =
                stocktest::addProduct(*data, QStringLiteral("P%1").arg(n++), c.prodClass, Piece);
            EXPECT_TRUE(data->GetProdRecord(p, p.ProdCode) > 0);
            data->CloseProductFile();
            EXPECT_TRUE(data->OpenTransacFile());
        } else {
            p.ProdCode = 9999;
            p.ProdClass = qint16(c.prodClass);
        }
        farm.messages.clear();
        TCheckInvRec row;
        EXPECT_EQ(stocktest::adjust(*data, p, row, Day, 1, 1, 10, 1, true, false), 0);
        EXPECT_EQ(farm.messages.shownTexts(),
                  c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        TCheckInvRec stored;
        EXPECT_FALSE(storedRow(p.ProdCode, stored));
    }
}

TEST_F(RunningStock, EarlierMovementAfterTheCountKeepsTheRowDate)
{
    const TProductRec p = product(QStringLiteral("ยา"), 601, Piece);
    addCount(p, Day, 0, 0, 0);
    TCheckInvRec row;
    ASSERT_EQ(stocktest::adjust(*data, p, row, Day + 5, 1, 1, 10, 1, true, false), 1);
    ASSERT_EQ(stocktest::adjust(*data, p, row, Day + 3, 1, 1, 10, 1, true, false), 1);
    TCheckInvRec stored;
    ASSERT_TRUE(storedRow(p.ProdCode, stored));
    EXPECT_EQ(stored.Date, Day + 5);
    EXPECT_EQ(stored.TotalUnit, 2);
}

// A withdrawal and its posting land together; a delete reverses and removes it together; a
// change that fails half way leaves both tables as they were.
TEST_F(RunningStock, WithdrawalSavedAndDeletedAsOneChange)
{
    // Tons, kept in kilograms: the standard amounts are converted on the way.
    const TProductRec p = product(QStringLiteral("แร่ธาตุ"), 605, ScaleCode::Ton);
    TCheckInvRec row;
    // The opening stock counted (the running row is the replay of the count and the rows).
    addCount(p, Day - 1, 10, 20, 200);
    ASSERT_EQ(stocktest::adjust(*data, p, row, Day - 1, 10, 20, 200, 1, true, false), 1);

    TTransacRec line;
    line.Date = Day + 1;
    line.ProdCode = p.ProdCode;
    line.Amount = 2;
    line.PerAmount = 4;
    line.TotalValue = 40;
    line.TargetUnit = farm.unit(stocktest::Sow);
    int itemNo = 0;
    {
        StockChange change(*data, {&data->TransacTB()});
        ASSERT_TRUE(change.ok());
        ASSERT_EQ(stocktest::adjust(*data, p, row, line.Date, line.Amount, line.PerAmount,
                                    line.TotalValue, -1, true, false),
                  1);
        itemNo = data->AddTransacRecord(line, true);
        ASSERT_GT(itemNo, 0);
        change.commit();
    }
    TCheckInvRec stored;
    ASSERT_TRUE(storedRow(p.ProdCode, stored));
    EXPECT_EQ(stored.TotalStdUnit, 16000);
    TTransacRec read;
    ASSERT_EQ(data->GetTransacRecord(read, itemNo, true), itemNo);
    EXPECT_EQ(read.PerAmount, 4);

    // A failure after the posting: nothing of the change is kept.
    try {
        StockChange change(*data, {&data->TransacTB()});
        ASSERT_TRUE(change.ok());
        ASSERT_EQ(stocktest::adjust(*data, p, row, Day + 2, 1, 2, 20, -1, true, false), 1);
        ASSERT_GT(data->AddTransacRecord(line, true), 0);
        throw std::runtime_error("the form failed");
    } catch (const std::runtime_error &) {
    }
    ASSERT_TRUE(storedRow(p.ProdCode, stored));
    EXPECT_EQ(stored.TotalStdUnit, 16000);
    data->TransacTB().refresh();
    EXPECT_EQ(data->TransacTB().recordCount(), 1);

    // The delete: reverse, then remove the line, as one change.
    {
        StockChange change(*data, {&data->TransacTB()});
        ASSERT_TRUE(change.ok());
        ASSERT_EQ(data->GetTransacRecord(read, itemNo, true), itemNo);
        ASSERT_EQ(stocktest::adjust(*data, p, row, farm.ctx.today, read.Amount, read.PerAmount,
                                    read.TotalValue, 1, true, false),
                  1);
        data->DelTranSacRecord(itemNo);
        change.commit();
    }
    ASSERT_TRUE(storedRow(p.ProdCode, stored));
    EXPECT_EQ(stored.TotalStdUnit, 20000);
    EXPECT_NEAR(stored.TotalValue, 200, 1e-9);
    data->TransacTB().refresh();
    EXPECT_EQ(data->TransacTB().recordCount(), 0);
}
