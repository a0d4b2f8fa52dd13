// The running stock's rule at and below zero, through the entry side as the forms post: hand-
// worked sequences (returns deleted late, withdrawals deleted, to zero and beyond, counts
// between, movements dated before others and on one day), and random sequences of the same
// kinds whose running row must equal the recomputation as at a date (of the stock data
// module, of the report data module and on the stock count list) after every step and whose
// average must stay within the prices posted in.
#include "db/query.h"
#include "db/table.h"
#include "farmtables/farmtables.h"
#include "stock/costdata.h"
#include "stock/invdata.h"
#include "stock/movemententry.h"
#include "stock/stockchange.h"
#include "stock/stockcount.h"
#include "stock/stockrule.h"
#include "stock/tests/stockfixture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <random>
#include <vector>

using namespace stock;
using namespace farmtables;

namespace {

using stocktest::Day;

// A farm whose entries and counts are all dated before the working date, as the screens
// keep them.
struct Farm : stocktest::StockFarm {
    Farm() { ctx.today = Day + 1000; }
};

// One new product of the farm and the entries that move it, as the forms save them.
class Books {
public:
    explicit Books(Farm &farm) : farm(farm)
    {
        TInvData data(farm.ctx);
        EXPECT_TRUE(data.OpenProductFile());
        product = stocktest::addProduct(data, QStringLiteral("อาหาร %1").arg(++products), 610,
                                        ScaleCode::Piece);
        data.CloseProductFile();
        sows = farm.unit(stocktest::Sow);
        EXPECT_TRUE(returns.Open());
        EXPECT_TRUE(draws.Open());
        EXPECT_TRUE(checkData.OpenCheckFile());
    }

    // A return of `quantity` worth `value`; its row number.
    int in(double date, double quantity, double value)
    {
        EXPECT_TRUE(enter(returns, date, quantity, value));
        return latestRow(File::Return);
    }
    // A withdrawal valued as the form values it, at the running average; or at `typed`. Its
    // row number.
    int out(double date, double quantity, double typed = -1)
    {
        TProductRec p;
        TScaleRec scale;
        TCheckInvRec shown;
        draws.ReadProduct(product, p, scale, shown);
        EXPECT_TRUE(
            enter(draws, date, quantity, typed >= 0 ? typed : quantity * shown.ValueStdUnit));
        return latestRow(File::TranSac);
    }
    // A return and a withdrawal at the average in one change, as a screen that moves stock
    // both ways saves them; the row numbers of both.
    std::pair<int, int> inAndOut(double date, double quantity, double value, double drawn)
    {
        db::Table drawRows;
        drawRows.setTableName(QDir(farm.farmFolder()).filePath(File::TranSac));
        drawRows.open();
        TCheckInvRec shown;
        returns.ReadProduct(product, p, scale, shown);
        StockChange change(returnsData, {&returnsData.TransacTB(), &drawRows});
        EXPECT_TRUE(change.ok());
        TCheckInvRec row;
        EXPECT_EQ(
            stocktest::adjust(returnsData, p, row, date, quantity, quantity, value, 1, true, false),
            1);
        TTransacRec back{0, date, product, quantity, quantity, value, sows};
        const int in = returnsData.AddTransacRecord(back, false);
        PostingResult drawing;
        EXPECT_EQ(stocktest::adjust(returnsData, p, row, date, drawn, drawn, 0, -1, true, true,
                                    false, &drawing),
                  1);
        drawRows.append();
        drawRows.fieldByName(fld::ProdCode).setAsInteger(product);
        drawRows.fieldByName(fld::Date).setAsFloat(date);
        drawRows.fieldByName(fld::Amount).setAsFloat(drawn);
        drawRows.fieldByName(fld::PerAmount).setAsFloat(drawn);
        drawRows.fieldByName(fld::TotalValue).setAsFloat(drawing.rowValue);
        drawRows.fieldByName(fld::TargetUnit).setAsInteger(sows);
        drawRows.post();
        const int out = drawRows.fieldByName(fld::ItemNo).asInteger();
        change.commit();
        return {in, out};
    }
    void undoIn(int itemNo)
    {
        TTransacRec row;
        EXPECT_TRUE(returns.Delete(itemNo, row));
    }
    void undoOut(int itemNo)
    {
        TTransacRec row;
        EXPECT_TRUE(draws.Delete(itemNo, row));
    }
    // A stock count of `quantity` worth `value`, saved as the count screen saves an edited row.
    void count(double date, double quantity, double value)
    {
        TInvData &data = checkData;
        TStockCount counting(data, cost);
        ASSERT_GT(counting.FillList(date, {false, false, false}), 0);
        db::Table &list = data.TempInvTB();
        ASSERT_TRUE(list.locate(fld::ProdCode, {product}));
        list.edit();
        list.fieldByName(fld::TotalUnit).setAsFloat(quantity);
        list.fieldByName(fld::TotalStdUnit).setAsFloat(quantity);
        list.fieldByName(fld::TotalValue).setAsFloat(value);
        list.post();
        ASSERT_EQ(counting.Save(false), 1);
    }

    // Corrects or deletes a count as the count screen does.
    void correctCount(int invNo, double quantity, double value)
    {
        TStockCount counting(checkData, cost);
        EXPECT_TRUE(counting.Correct(invNo, quantity, value));
    }
    void deleteCount(int invNo)
    {
        TStockCount counting(checkData, cost);
        EXPECT_TRUE(counting.Delete(invNo));
    }
    // The product's counts on file, and its latest (an empty figure without one).
    std::vector<int> countRows()
    {
        db::Query q(farm.farmFolder());
        std::vector<int> rows;
        for (const QVariantList &row :
             q.selectAll(QStringLiteral("select %1 from {%2} where %3 = ?")
                             .arg(fld::InvNo, File::CheckInv, fld::ProdCode),
                         {product}))
            rows.push_back(row[0].toInt());
        return rows;
    }
    TCheckInvRec latestCount()
    {
        db::Query q(farm.farmFolder());
        const auto rows = q.selectAll(
            QStringLiteral("select %1, %2, %3 from {%4} where %5 = ? order by %1 desc limit 1")
                .arg(fld::Date, fld::TotalStdUnit, fld::TotalValue, File::CheckInv, fld::ProdCode),
            {product});
        TCheckInvRec count;
        if (!rows.isEmpty()) {
            count.Date = rows[0][0].toDouble();
            count.TotalStdUnit = rows[0][1].toDouble();
            count.TotalValue = rows[0][2].toDouble();
        }
        return count;
    }
    // The highest price posted in: the returns and the counts on file.
    double highestPostedIn()
    {
        db::Query q(farm.farmFolder());
        return q
            .selectAll(QStringLiteral("select max(p) from (select %1 / %2 as p from {%3} "
                                      "where %4 = :p and %2 > 0 union all select %1 / %5 "
                                      "from {%6} where %4 = :p and %5 > 0)")
                           .arg(fld::TotalValue, fld::PerAmount, File::Return, fld::ProdCode,
                                fld::TotalStdUnit, File::CheckInv),
                       {}, {{QStringLiteral("p"), product}})[0][0]
            .toDouble();
    }
    // The value a withdrawal's row carries.
    double drawn(int itemNo)
    {
        db::Query q(farm.farmFolder());
        return q
            .selectAll(QStringLiteral("select %1 from {%2} where %3 = ?")
                           .arg(fld::TotalValue, File::TranSac, fld::ItemNo),
                       {itemNo})[0][0]
            .toDouble();
    }
    // The values the rule set on the product's movements from `first` on.
    std::vector<RuleValue> ruleValues(double first)
    {
        return stocktest::ruleValues(cost, product, first, Day + 100000);
    }

    // The running row as stored, and the stock recomputed as at a date after every movement.
    TCheckInvRec running()
    {
        TCheckInvRec row;
        draws.ReadProduct(product, p, scale, row);
        return row;
    }
    TCheckInvRec recomputed()
    {
        TCheckInvRec figure;
        EXPECT_EQ(checkData.FindInventory(product, {}, false, figure, Day + 100000), 1);
        return figure;
    }

    // The stock as the reports read it (the report data module, as at a date), and as the
    // stock count list shows it.
    TCheckInvRec reported(double date)
    {
        TCheckInvRec figure;
        EXPECT_TRUE(cost.OpenInventory());
        EXPECT_EQ(cost.FindInventory(product, figure, date), 1);
        cost.CloseInventory();
        return figure;
    }
    TCheckInvRec listed(double date)
    {
        TInvData &data = checkData;
        TStockCount counting(data, cost);
        TCheckInvRec row;
        EXPECT_GT(counting.FillList(date, {false, false, false}), 0);
        db::Table &list = data.TempInvTB();
        if (list.locate(fld::ProdCode, {product})) {
            row.TotalUnit = list.fieldByName(fld::TotalUnit).asFloat();
            row.TotalStdUnit = list.fieldByName(fld::TotalStdUnit).asFloat();
            row.TotalValue = list.fieldByName(fld::TotalValue).asFloat();
            row.ValueStdUnit = list.fieldByName(fld::ValueStdUnit).asFloat();
        } else {
            ADD_FAILURE() << "the product is not on the stock count list";
        }
        counting.DropList();
        return row;
    }

    Farm &farm;
    int product = 0;
    static inline int products = 0;
    int sows = 0;

private:
    int latestRow(const QString &file)
    {
        db::Query q(farm.farmFolder());
        return q.selectAll(QStringLiteral("select max(%1) from {%2}").arg(fld::ItemNo, file))[0][0]
            .toInt();
    }
    bool enter(TMovementEntry &entry, double date, double quantity, double value)
    {
        TCheckInvRec shown;
        entry.ReadProduct(product, p, scale, shown);
        TTransacRec row;
        row.Date = date;
        row.ProdCode = product;
        row.PerAmount = quantity;
        row.TotalValue = value;
        row.TargetUnit = sows;
        return entry.Save(row, p, scale, shown);
    }

    TInvData checkData{farm.ctx}; // the stock count set: counts and the recomputation
    TCostData cost{farm.ctx};
    TInvData returnsData{farm.ctx};
    TInvData drawsData{farm.ctx};
    TMovementEntry returns{returnsData, MovementKind::Return};
    TMovementEntry draws{drawsData, MovementKind::Withdrawal};
    TProductRec p;
    TScaleRec scale;
};

void expectFigure(const TCheckInvRec &got, double quantity, double value, double price)
{
    EXPECT_NEAR(got.TotalStdUnit, quantity, 1e-9);
    EXPECT_NEAR(got.TotalValue, value, 1e-6);
    EXPECT_NEAR(got.ValueStdUnit, price, 1e-6);
}

void expectSame(const TCheckInvRec &running, const TCheckInvRec &recomputed)
{
    const double size = std::max(1.0, std::fabs(running.TotalValue));
    EXPECT_NEAR(running.TotalUnit, recomputed.TotalUnit, 1e-6);
    EXPECT_NEAR(running.TotalStdUnit, recomputed.TotalStdUnit, 1e-6);
    EXPECT_NEAR(running.TotalValue, recomputed.TotalValue, 1e-9 * size);
    EXPECT_NEAR(running.ValueStdUnit, recomputed.ValueStdUnit,
                1e-9 * std::max(1.0, running.ValueStdUnit));
}

} // namespace

TEST(StockRule, SequencesAtAndBelowZero)
{
    struct Step {
        enum Kind { In, Out, Typed, UndoIn, UndoOut, Count } kind;
        double quantity, value;     // Typed: the value typed; In, Count: the value; Out: unused
        int undo;                   // UndoIn, UndoOut: which step's row
        double stock, total, price; // the running row afterwards
        double day = 0;             // the date (Day + day); 0: the day after the step before
    };
    struct Sequence {
        const char *name;
        std::vector<Step> steps;
    };
    const double average = 10625.0 / 1005; // 10.5721...
    const std::vector<Sequence> sequences = {
        {"a return deleted after the stock went out at its price",
         {
             {Step::In, 1000, 10000, 0, 1000, 10000, 10},
             {Step::In, 5, 625, 0, 1005, 10625, average},
             {Step::Out, 999.7, 0, 0, 5.3, 5.3 * average, average},
             // Without the return the withdrawal was worth 999.7 at 10 at most: 0.3 left at
             // 10, not 56.03 - 625 = -568.97.
             {Step::UndoIn, 0, 0, 1, 0.3, 3, 10},
             {Step::Out, 0.2, 0, 0, 0.1, 1, 10},
             // What rounding leaves of 0.1 - 0.1 is nothing, worth nothing; the price stays.
             {Step::Out, 0.1, 0, 0, 0, 0, 10},
             // Out of empty stock at that price, not at value / 6.8e-14.
             {Step::Out, 1, 0, 0, -1, -10, 10},
         }},
        {"a return at the highest price deleted after a withdrawal that left stock",
         {
             {Step::In, 10, 100, 0, 10, 100, 10},
             {Step::In, 5, 100, 0, 15, 200, 200.0 / 15},
             {Step::Out, 6, 0, 0, 9, 120, 200.0 / 15},
             // Paid in 100, drawn 80: 20 stay in stock.
             {Step::UndoIn, 0, 0, 1, 4, 20, 5},
             {Step::Out, 4, 0, 0, 0, 0, 5},
         }},
        {"a return at the highest price deleted after a withdrawal below zero",
         {
             {Step::In, 10, 100, 0, 10, 100, 10},
             {Step::In, 5, 100, 0, 15, 200, 200.0 / 15},
             {Step::Out, 20, 0, 0, -5, -200.0 / 3, 200.0 / 15},
             {Step::UndoIn, 0, 0, 1, -10, -500.0 / 3, 50.0 / 3},
             // Into negative stock: a sum, so what was drawn beyond the stock is paid for.
             {Step::In, 12, 360, 0, 2, 580.0 / 3, 290.0 / 3},
         }},
        {"a withdrawal deleted after a return at another price",
         {
             {Step::In, 10, 100, 0, 10, 100, 10},
             {Step::Out, 4, 0, 0, 6, 60, 10},
             {Step::In, 6, 180, 0, 12, 240, 20},
             {Step::UndoOut, 0, 0, 1, 16, 280, 17.5},
         }},
        {"a return dated before a withdrawal already saved",
         {
             {Step::In, 10, 100, 0, 10, 100, 10, 1},
             {Step::Out, 15, 0, 0, -5, -50, 10, 3},
             // Replayed in date order: 15 worth 250, then the withdrawal of 150 leaves none,
             // worth nothing (the 100 left over is the rule's, shown on the card).
             {Step::In, 5, 150, 0, 0, 0, 250.0 / 15, 2},
             {Step::Out, 1, 0, 0, -1, -250.0 / 15, 250.0 / 15, 4},
         }},
        {"a withdrawal and a return on one day: the return comes first, whichever was saved first",
         {
             {Step::In, 10, 100, 0, 10, 100, 10, 1},
             {Step::Out, 10, 0, 0, 0, 0, 10, 2},
             {Step::Out, 5, 0, 0, -5, -50, 10, 3},
             // 5 in at 30 into empty stock, then 5 out worth 50: nothing left, last at 30.
             {Step::In, 5, 150, 0, 0, 0, 30, 3},
             {Step::Out, 1, 0, 0, -1, -30, 30, 4},
         }},
        {"a withdrawal typed below the average that empties the stock leaves no value",
         {
             {Step::In, 2, 30, 0, 2, 30, 15},
             {Step::Typed, 2, 20, 0, 0, 0, 15},
         }},
        {"a withdrawal typed above the highest price posted in is stored at that price",
         {
             {Step::In, 10, 100, 0, 10, 100, 10},
             {Step::In, 10, 200, 0, 20, 300, 15},
             // 5 typed at 100 each: stored at 20 each, the highest.
             {Step::Typed, 5, 500, 0, 15, 200, 200.0 / 15},
             // A return at a new highest price leaves it as stored.
             {Step::In, 1, 50, 0, 16, 250, 250.0 / 16},
         }},
        {"withdrawals to zero and beyond, then a return into negative stock",
         {
             {Step::In, 10, 150, 0, 10, 150, 15},
             {Step::Out, 10, 0, 0, 0, 0, 15},
             {Step::Out, 4, 0, 0, -4, -60, 15},
             // Into negative stock: a sum, 2 worth 60.
             {Step::In, 6, 120, 0, 2, 60, 30},
             // All that is left, at no more than the highest price posted in (20): 40 drawn,
             // what rounds to nothing is worth nothing.
             {Step::Out, 2, 0, 0, 0, 0, 30},
         }},
        {"a return placed after a count, the stock gone to nothing since",
         {
             {Step::Count, 10, 100, 0, 10, 100, 10, 1},
             // 10 typed at 90: nothing left, worth nothing (the 10 left over is the rule's).
             {Step::Typed, 10, 90, 0, 0, 0, 10, 2},
             {Step::In, 5, 50, 0, 5, 50, 10, 3},
             {Step::Out, 1, 0, 0, 4, 40, 10, 6},
             // Before the withdrawal: replayed with the count's day, not summed past zero.
             {Step::In, 1, 10, 0, 5, 50, 10, 5},
         }},
        {"counts between movements, a movement dated before the count deleted",
         {
             {Step::In, 100, 200, 0, 100, 200, 2},
             {Step::Count, 50, 150, 0, 50, 150, 3},
             {Step::Out, 20, 0, 0, 30, 90, 3},
             {Step::In, 10, 10, 0, 40, 100, 2.5},
             {Step::Out, 40, 0, 0, 0, 0, 2.5},
             {Step::Count, 10, 40, 0, 10, 40, 4},
             {Step::Out, 13, 0, 0, -3, -12, 4},
             {Step::In, 5, 25, 0, 2, 13, 6.5},
             // Counted since: the count holds it, the row and the recomputation stay.
             {Step::UndoIn, 0, 0, 3, 2, 13, 6.5},
         }},
    };
    Farm farm;
    for (const Sequence &sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        Books books(farm);
        std::vector<int> rows(sequence.steps.size(), 0);
        double date = Day;
        double latest = Day;
        for (size_t i = 0; i < sequence.steps.size(); ++i) {
            const Step &s = sequence.steps[i];
            SCOPED_TRACE(i);
            date = s.day > 0 ? Day + s.day : date + 1;
            switch (s.kind) {
            case Step::In:
                rows[i] = books.in(date, s.quantity, s.value);
                break;
            case Step::Out:
                rows[i] = books.out(date, s.quantity);
                break;
            case Step::Typed:
                rows[i] = books.out(date, s.quantity, s.value);
                break;
            case Step::UndoIn:
                books.undoIn(rows[size_t(s.undo)]);
                break;
            case Step::UndoOut:
                books.undoOut(rows[size_t(s.undo)]);
                break;
            case Step::Count:
                books.count(date, s.quantity, s.value);
                break;
            }
            latest = std::max(latest, date);
            const TCheckInvRec running = books.running();
            expectFigure(running, s.stock, s.total, s.price);
            // The reports recompute as the stock data module does, and the count list shows
            // it; the running row is that figure after every change.
            const TCheckInvRec recomputed = books.recomputed();
            const TCheckInvRec reported = books.reported(latest);
            expectSame(running, recomputed);
            expectSame(recomputed, reported);
            expectSame(reported, books.listed(latest));
            if (reported.TotalStdUnit != 0)
                EXPECT_GT(reported.TotalValue * reported.TotalStdUnit, 0);
            else
                EXPECT_EQ(reported.TotalValue, 0);
        }
    }
}

// Random sequences of returns at random prices, withdrawals at the average (part of the stock,
// all of it or more) or typed above every price, a return and a withdrawal in one change,
// deletes of any of them, counts (some of nothing) and corrections and deletes of any count. A
// movement goes on the day of the one before, the next day, or back to any earlier day (also
// before the latest count). After every step every baht is accounted for: the running row is
// both recomputations and the latest count plus the rows after it plus the values the rule
// set; a draw is stored at no more than its quantity at the highest price posted in.
TEST(StockRule, RandomSequencesKeepTheRunningRowOnTheRecomputation)
{
    constexpr int Sequences = 24;
    constexpr int Steps = 16;
    std::mt19937 rng(47);
    auto between = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    int checked = 0, deletes = 0, backDated = 0, sameDay = 0, atZero = 0, belowZero = 0, counts = 0,
        countsChanged = 0, typedAbove = 0, bothWays = 0, ruleValues = 0;
    Farm farm;
    for (int n = 0; n < Sequences; ++n) {
        SCOPED_TRACE(n);
        Books books(farm);
        struct Row {
            int itemNo;
            bool in;
        };
        std::vector<Row> live;
        double latest = Day;
        auto movementDate = [&] {
            switch (between(0, 3)) {
            case 0:
                ++sameDay;
                return latest;
            case 1:
                if (latest > Day + 1) {
                    ++backDated;
                    return Day + between(1, int(latest - Day) - 1);
                }
                break;
            }
            return latest += 1;
        };
        // A draw's row carries no more than its quantity at the highest price posted in when
        // it was stored (where any price was).
        auto out = [&](double date, double quantity, double typed = -1) {
            const double highest = books.highestPostedIn();
            const int itemNo = books.out(date, quantity, typed);
            if (highest > 0)
                EXPECT_LE(books.drawn(itemNo), quantity * highest * (1 + 1e-9) + 1e-9);
            live.push_back({itemNo, false});
        };
        for (int step = 0; step < Steps; ++step) {
            SCOPED_TRACE(step);
            const double held = books.running().TotalStdUnit;
            // 11: a count, 12: both ways, 13: typed above, 14: a count corrected or deleted
            const int what = between(0, 14);
            const bool undo = what >= 8 && what < 11 && !live.empty();
            const std::vector<int> countRows = books.countRows();
            if (undo) {
                const size_t pick = size_t(between(0, int(live.size()) - 1));
                if (live[pick].in)
                    books.undoIn(live[pick].itemNo);
                else
                    books.undoOut(live[pick].itemNo);
                live.erase(live.begin() + std::ptrdiff_t(pick));
                ++deletes;
            } else if (what == 12) {
                const double quantity = between(1, 400) / 4.0;
                const double value = quantity * between(100, 5000) / 100.0;
                const double drawn = between(1, 400) / 4.0;
                const double date = movementDate();
                const auto [in, out] = books.inAndOut(date, quantity, value, drawn);
                live.push_back({in, true});
                live.push_back({out, false});
                ++bothWays;
            } else if (what == 13) {
                // Typed above the highest price posted in: stored at it.
                const double quantity = between(1, 40) / 2.0;
                out(movementDate(), quantity,
                    std::round(quantity * (books.highestPostedIn() + 10) * 100) / 100);
                ++typedAbove;
            } else if (what == 14 && !countRows.empty()) {
                const int invNo = countRows[size_t(between(0, int(countRows.size()) - 1))];
                if (between(0, 1) == 0)
                    books.correctCount(invNo, between(0, 200) / 2.0, between(0, 500000) / 100.0);
                else
                    books.deleteCount(invNo);
                ++countsChanged;
            } else if (what < 4 || (held <= 0 && what < 6) || (what >= 8 && what < 11)) {
                const double quantity = between(1, 400) / 4.0;
                const double value = quantity * between(100, 5000) / 100.0;
                live.push_back({books.in(movementDate(), quantity, value), true});
            } else if (what < 8) {
                const int share = between(0, 3);
                const double quantity = held > 0 && share == 0   ? held
                                        : held > 0 && share == 1 ? held + between(1, 40)
                                        : held > 0 ? std::max(0.25, held * between(1, 99) / 100.0)
                                                   : between(1, 40);
                out(movementDate(), std::round(quantity * 100) / 100);
            } else {
                const double quantity = between(0, 3) == 0 ? 0 : between(0, 200) / 2.0;
                const double value = quantity * between(100, 5000) / 100.0;
                books.count(latest += 1, quantity, value);
                ++counts;
            }
            const TCheckInvRec running = books.running();
            expectSame(running, books.recomputed());
            expectSame(running, books.reported(latest));
            if (step == Steps - 1)
                expectSame(running, books.listed(latest));
            // The latest count, the rows after it and the values the rule set.
            const TCheckInvRec counted = books.latestCount();
            const stocktest::Figure stored =
                stocktest::storedSince(farm, books.product, counted.Date);
            const std::vector<RuleValue> set = books.ruleValues(counted.Date + 1);
            ruleValues += int(set.size());
            double setQuantity = 0, setValue = 0;
            for (const RuleValue &v : set) {
                setQuantity += v.stdUnit;
                setValue += v.value;
            }
            EXPECT_NEAR(running.TotalStdUnit, counted.TotalStdUnit + stored.quantity + setQuantity,
                        1e-6);
            EXPECT_NEAR(running.TotalValue, counted.TotalValue + stored.value + setValue,
                        1e-6 * std::max(1.0, std::fabs(stored.value)));
            if (running.TotalStdUnit != 0)
                EXPECT_GE(running.TotalValue * running.TotalStdUnit, 0)
                    << "value of the wrong sign";
            else
                EXPECT_EQ(running.TotalValue, 0);
            atZero += running.TotalStdUnit == 0;
            belowZero += running.TotalStdUnit < 0;
            ++checked;
        }
    }
    std::cout << Sequences << " random sequences, " << checked << " steps checked (" << deletes
              << " deletes, " << backDated << " movements dated back, " << sameDay
              << " on the day of the one before, " << atZero << " at zero, " << belowZero
              << " below it, " << typedAbove << " typed above the highest price, " << bothWays
              << " changes both ways, " << counts << " counts and " << countsChanged
              << " corrected or deleted; " << ruleValues << " values the rule set)\n";
    // The sequences reach what the rule is about: stock at zero and below it, counts and
    // their changes, values the rule sets, draws typed above every price, and changes that
    // move stock both ways.
    EXPECT_GT(atZero, 0);
    EXPECT_GT(belowZero, 0);
    EXPECT_GT(counts, 0);
    EXPECT_GT(countsChanged, 0);
    EXPECT_GT(ruleValues, 0);
    EXPECT_GT(typedAbove, 0);
    EXPECT_GT(bothWays, 0);
    EXPECT_GT(deletes, 0);
    EXPECT_GT(backDated, 0);
    EXPECT_GT(sameDay, 0);
}
