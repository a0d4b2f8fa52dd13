// What a posting reads of the movement tables, counted as the statements run and the rows
// handed to the program (not as time): a posting that comes last reads the product's last
// movement (and, for a draw, whether a price posted in reaches its own) once per product and
// change, and nothing for the product after that; a back-dated one reads the product's
// movements once for the change. And the highest price a draw is stored at.
#include "db/query.h"
#include "db/table.h"
#include "db/transaction.h"
#include "farmtables/farmtables.h"
#include "stock/invdata.h"
#include "stock/stockchange.h"
#include "stock/tests/stockfixture.h"

#include <QDir>

#include <cmath>
#include <random>

#include <gtest/gtest.h>

using namespace stock;
using namespace farmtables;
using stocktest::Day;

namespace {

constexpr int HistoryRows = 2000; // withdrawals and returns of the product on file

class PostingReads : public testing::Test {
protected:
    stocktest::StockFarm farm;
    std::unique_ptr<TInvData> data;
    TProductRec feed;
    TProductRec other;

    void SetUp() override
    {
        data = std::make_unique<TInvData>(farm.ctx);
        ASSERT_TRUE(data->OpenProductFile());
        stocktest::addProduct(*data, QStringLiteral("อาหารหมู"), 610, ScaleCode::Piece);
        stocktest::addProduct(*data, QStringLiteral("ยา"), 610, ScaleCode::Piece);
        data->CloseProductFile();
        ASSERT_TRUE(data->OpenTransacFile());
        data->ProdCode(QStringLiteral("อาหารหมู"), feed, true);
        data->ProdCode(QStringLiteral("ยา"), other, true);
        // Two years of history, a return and a withdrawal a day, written straight in.
        for (const QString &file : {File::Return, File::TranSac}) {
            db::Table rows;
            rows.setTableName(QDir(farm.farmFolder()).filePath(file));
            rows.open();
            db::Transaction change(rows);
            for (int i = 0; i < HistoryRows / 2; ++i) {
                rows.append();
                rows.fieldByName(fld::ProdCode).setAsInteger(feed.ProdCode);
                rows.fieldByName(fld::Date).setAsFloat(Day + i);
                rows.fieldByName(fld::Amount).setAsFloat(file == File::Return ? 3 : 2);
                rows.fieldByName(fld::PerAmount).setAsFloat(file == File::Return ? 3 : 2);
                rows.fieldByName(fld::TotalValue).setAsFloat(file == File::Return ? 30 : 20);
                rows.post();
            }
            change.commit();
        }
        // The running row the history leaves: 1,000 units at 10.
        StockChange change(*data);
        ASSERT_TRUE(change.ok());
        TCheckInvRec running;
        running.ProdCode = feed.ProdCode;
        running.Date = Day + HistoryRows / 2 - 1;
        running.ActionCode = ActionCode::Movement;
        running.TotalUnit = running.TotalStdUnit = HistoryRows / 2;
        running.TotalValue = 10.0 * HistoryRows / 2;
        running.ValueUnit = running.ValueStdUnit = 10;
        ASSERT_GT(data->AddInvRecord(running, true), 0);
        change.commit();
    }

    // Posts a withdrawal of the feed in the active change; what it read.
    db::Query::Reads withdraw(double date, double quantity)
    {
        const db::Query::Reads before = db::Query::readsSoFar();
        TCheckInvRec row;
        EXPECT_EQ(stocktest::adjust(*data, feed, row, date, quantity, quantity, quantity * 10, -1,
                                    true, false),
                  1);
        const db::Query::Reads after = db::Query::readsSoFar();
        return {after.statements - before.statements, after.rows - before.rows};
    }

    // Another product posted first in the change: the statements are prepared before a
    // count starts.
    void warmUp()
    {
        TCheckInvRec row;
        ASSERT_EQ(stocktest::adjust(*data, other, row, Day + 5000, 1, 1, 5, 1, true, false), 1);
    }
};

} // namespace

TEST_F(PostingReads, LastInOrderReadsItsPlaceOnceAndThenNothing)
{
    StockChange change(*data, {&data->TransacTB()});
    ASSERT_TRUE(change.ok());
    warmUp();
    TCheckInvRec row;

    const db::Query::Reads first = withdraw(Day + HistoryRows, 5);
    EXPECT_LE(first.statements, 2u) << "the last movement, and a price posted in at 10";
    EXPECT_LE(first.rows, 8u) << "a handful of rows, not the product's movements";
    const db::Query::Reads second = withdraw(Day + HistoryRows + 1, 4);
    EXPECT_EQ(second.statements, 0u);
    EXPECT_EQ(second.rows, 0u);
    // One alike the last (the same ration again that day) takes its place after it.
    const db::Query::Reads alike = withdraw(Day + HistoryRows + 1, 4);
    EXPECT_EQ(alike.statements, 0u);
    EXPECT_EQ(alike.rows, 0u);
    // A return at a new price that comes last is a sum: nothing to read.
    const db::Query::Reads in = [&] {
        const db::Query::Reads before = db::Query::readsSoFar();
        EXPECT_EQ(
            stocktest::adjust(*data, feed, row, Day + HistoryRows + 2, 1, 1, 50, 1, true, false),
            1);
        const db::Query::Reads after = db::Query::readsSoFar();
        return db::Query::Reads{after.statements - before.statements, after.rows - before.rows};
    }();
    EXPECT_EQ(in.statements, 0u);
    const db::Query::Reads third = withdraw(Day + HistoryRows + 3, 1);
    EXPECT_EQ(third.statements, 0u);
    EXPECT_EQ(third.rows, 0u);
    change.commit();
    EXPECT_NEAR(row.TotalStdUnit, HistoryRows / 2 - 5 - 4 - 4 + 1, 1e-9);
}

TEST_F(PostingReads, BackDatedPostingsReadTheMovementsOnceAChange)
{
    StockChange change(*data, {&data->TransacTB()});
    ASSERT_TRUE(change.ok());
    warmUp();
    const db::Query::Reads first = withdraw(Day + 100, 5);
    EXPECT_GE(first.rows, quint64(HistoryRows)) << "the movements since the count, once";
    EXPECT_LE(first.statements, 3u);
    const db::Query::Reads second = withdraw(Day + 50, 4);
    EXPECT_EQ(second.statements, 0u);
    EXPECT_EQ(second.rows, 0u);
    change.commit();
}

// Many postings of the product inside one change, as a mixing or a purchase with many lines
// makes them: movements at random dates (the same day, back-dated, later), at random prices
// (withdrawals typed at any value, so the range decides some; rows alike), and rows of this
// change and of earlier ones taken back. After each change the running row is the replay.
TEST_F(PostingReads, ManyPostingsOfAProductInOneChangeKeepTheRunningRowOnTheReplay)
{
    std::mt19937 rng(11);
    auto between = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    for (const bool in : {true, false}) {
        SCOPED_TRACE(in ? "returns" : "withdrawals");
        ASSERT_TRUE(in ? data->OpenReturnFile() : data->OpenTransacFile());
        std::vector<TTransacRec> live; // rows of this kind on file, theirs and ours
        for (int changes = 0; changes < 6; ++changes) {
            SCOPED_TRACE(changes);
            StockChange change(*data, {&data->TransacTB()});
            ASSERT_TRUE(change.ok());
            for (int step = 0; step < 25; ++step) {
                TCheckInvRec row;
                if (!live.empty() && between(0, 4) == 0) {
                    const size_t pick = size_t(between(0, int(live.size()) - 1));
                    const TTransacRec gone = live[pick];
                    ASSERT_EQ(stocktest::adjust(*data, feed, row, gone.Date, gone.Amount,
                                                gone.PerAmount, gone.TotalValue, in ? -1 : 1, true,
                                                false, true),
                              1);
                    data->DelTranSacRecord(gone.ItemNo);
                    live.erase(live.begin() + std::ptrdiff_t(pick));
                    continue;
                }
                TTransacRec line;
                line.Date = Day + HistoryRows / 2 - 3 + between(0, 6);
                line.ProdCode = feed.ProdCode;
                // Few quantities and prices: rows alike on one day are frequent.
                line.Amount = line.PerAmount = 100 * between(1, 4);
                line.TotalValue = line.PerAmount * 10 * between(1, 4);
                line.TargetUnit = farm.unit(stocktest::Sow);
                PostingResult posting;
                ASSERT_EQ(stocktest::adjust(*data, feed, row, line.Date, line.Amount,
                                            line.PerAmount, line.TotalValue, in ? 1 : -1, true,
                                            false, false, &posting),
                          1);
                line.TotalValue = posting.rowValue;
                line.ItemNo = data->AddTransacRecord(line, false);
                ASSERT_GT(line.ItemNo, 0);
                live.push_back(line);
            }
            change.commit();
            TCheckInvRec running;
            TCheckInvRec replayed;
            // The running row is a detail of its product.
            ASSERT_TRUE(data->ProductTB().locate(fld::ProdCode, {feed.ProdCode}));
            data->InventorTB().refresh();
            ASSERT_EQ(data->GetInvRecord(
                          running, data->InventorTB().fieldByName(fld::InvNo).asInteger(), false),
                      data->InventorTB().fieldByName(fld::InvNo).asInteger());
            ASSERT_EQ(data->FindInventory(feed.ProdCode, {}, false, replayed, Day + 100000), 1);
            EXPECT_NEAR(running.TotalStdUnit, replayed.TotalStdUnit, 1e-6);
            EXPECT_NEAR(running.TotalValue, replayed.TotalValue,
                        1e-9 * std::max(1.0, std::fabs(replayed.TotalValue)));
            EXPECT_NEAR(running.ValueStdUnit, replayed.ValueStdUnit,
                        1e-9 * std::max(1.0, replayed.ValueStdUnit));
        }
        in ? data->CloseReturnFile() : data->CloseTransacFile();
    }
}

// A draw is stored at no more than its quantity at the highest price the product was posted
// in at (movements in and counts, whatever their date, those of the change too): the row
// carries what it drew, and later movements leave it as it is. The highest price is read only
// when no price posted in reaches the draw's own.
TEST_F(PostingReads, ADrawIsStoredAtMostAtTheHighestPricePostedIn)
{
    // One change a step: (in, out or count, date, quantity, value); the rows as the entry
    // screens write them, with the value the posting stored.
    struct Move {
        enum Kind { In, Out, Count } kind;
        double day;
        double quantity;
        double value;
    };
    std::vector<double> stored; // the draws' values as their rows carry them
    db::Query::Reads reads{};
    auto post = [&](std::initializer_list<Move> moves) {
        ASSERT_TRUE(data->OpenReturnFile());
        db::Table draws;
        draws.setTableName(QDir(farm.farmFolder()).filePath(File::TranSac));
        draws.open();
        StockChange change(*data, {&data->TransacTB(), &draws});
        ASSERT_TRUE(change.ok());
        for (const Move &m : moves) {
            if (m.kind == Move::Count) {
                TCheckInvRec count;
                count.ProdCode = other.ProdCode;
                count.Date = Day + m.day;
                count.ActionCode = ActionCode::Count;
                count.TotalUnit = count.TotalStdUnit = m.quantity;
                count.TotalValue = m.value;
                count.ValueUnit = count.ValueStdUnit = m.value / m.quantity;
                ASSERT_GT(data->AddCheckInvRecord(count, true), 0);
                continue;
            }
            const bool in = m.kind == Move::In;
            TCheckInvRec row;
            PostingResult posting;
            const db::Query::Reads before = db::Query::readsSoFar();
            ASSERT_EQ(stocktest::adjust(*data, other, row, Day + m.day, m.quantity, m.quantity,
                                        m.value, in ? 1 : -1, true, false, false, &posting),
                      1);
            reads = {db::Query::readsSoFar().statements - before.statements, 0};
            TTransacRec line{0,          Day + m.day,      other.ProdCode,           m.quantity,
                             m.quantity, posting.rowValue, farm.unit(stocktest::Sow)};
            if (in) {
                ASSERT_GT(data->AddTransacRecord(line, false), 0);
                continue;
            }
            stored.push_back(posting.rowValue);
            draws.append();
            draws.fieldByName(fld::ProdCode).setAsInteger(line.ProdCode);
            draws.fieldByName(fld::Date).setAsFloat(line.Date);
            draws.fieldByName(fld::Amount).setAsFloat(line.Amount);
            draws.fieldByName(fld::PerAmount).setAsFloat(line.PerAmount);
            draws.fieldByName(fld::TotalValue).setAsFloat(line.TotalValue);
            draws.fieldByName(fld::TargetUnit).setAsInteger(line.TargetUnit);
            draws.post();
        }
        change.commit();
        data->CloseReturnFile();
    };
    auto expectRunningIs = [&](double quantity, double value) {
        ASSERT_TRUE(data->OpenTransacFile());
        TCheckInvRec replayed;
        ASSERT_EQ(data->FindInventory(other.ProdCode, {}, false, replayed, Day + 100000), 1);
        EXPECT_NEAR(replayed.TotalStdUnit, quantity, 1e-9);
        EXPECT_NEAR(replayed.TotalValue, value, 1e-6);
        TCheckInvRec running;
        data->InventorTB().refresh();
        const int invNo = data->InventorTB().fieldByName(fld::InvNo).asInteger();
        ASSERT_EQ(data->GetInvRecord(running, invNo, false), invNo);
        EXPECT_NEAR(running.TotalStdUnit, quantity, 1e-9);
        EXPECT_NEAR(running.TotalValue, value, 1e-6);
        data->CloseTransacFile();
    };
    // 5 at 10 and 5 at 40, counted at 25; 2 typed at 100 each are stored at 40 each.
    post({{Move::In, 1, 5, 50}, {Move::In, 1, 5, 200}, {Move::Count, 5, 10, 250}});
    post({{Move::Out, 6, 2, 200}});
    EXPECT_NEAR(stored.back(), 80, 1e-9);
    EXPECT_EQ(reads.statements, 4u)
        << "the units whose losses leave stock, its place, no price at 100, the highest";
    expectRunningIs(8, 170);
    // A return at 60 after it leaves the draw as stored: the stock is the rows' sum.
    post({{Move::In, 7, 1, 60}});
    expectRunningIs(9, 230);
    // 1 typed at 45 stays, found through the return at 60, not the highest.
    post({{Move::Out, 9, 1, 45}});
    EXPECT_NEAR(stored.back(), 45, 1e-9);
    EXPECT_EQ(reads.statements, 3u)
        << "the units whose losses leave stock, its place, a price posted in at 45 or more";
    expectRunningIs(8, 185);
    // In one change: a return at 70, then 1 typed at 90 goes at 70; both back-dated before
    // the count, which holds them: the running row stays.
    post({{Move::In, 3, 1, 70}, {Move::Out, 4, 1, 90}});
    EXPECT_NEAR(stored.back(), 70, 1e-9);
    expectRunningIs(8, 185);
}

// Asking what a draw is proposed or stored at, and posting it, leave the caller's product (and
// so its running row and counts) where the caller had it: a screen that stands on one product
// while another is posted, as a mixing does with its ingredients, reads its own rows after.
TEST_F(PostingReads, AskingAndPostingLeaveTheCallersProductWhereItWas)
{
    ASSERT_TRUE(data->ProductTB().locate(fld::ProdCode, {other.ProdCode}));
    auto standsOnOther = [&] {
        EXPECT_EQ(data->ProductTB().fieldByName(fld::ProdCode).asInteger(), other.ProdCode);
        EXPECT_TRUE(data->InventorTB().isEmpty()) << "the running row shown is the feed's";
    };
    EXPECT_NEAR(data->ProposedValue(feed, Day + 500, 4, -1), 40, 1e-9);
    standsOnOther();
    EXPECT_NEAR(data->StoredDrawValue(feed, 4, 400), 40, 1e-9);
    standsOnOther();
    for (const bool inChange : {false, true}) {
        SCOPED_TRACE(inChange);
        std::optional<StockChange> change;
        if (inChange) {
            change.emplace(*data, std::initializer_list<db::Table *>{&data->TransacTB()});
            ASSERT_TRUE(change->ok());
        }
        TCheckInvRec row;
        ASSERT_EQ(stocktest::adjust(*data, feed, row, Day + 500, 2, 2, 20, -1, true, true), 1);
        standsOnOther();
        if (change)
            change->commit();
    }
}
