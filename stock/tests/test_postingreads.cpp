// What a posting reads of the movement tables, counted as the statements run and the rows
// handed to the program (not as time): a posting that comes last reads a few aggregate rows
// once per product and change, and nothing for the product after that; a back-dated one
// reads the product's movements once for the change.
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
        EXPECT_EQ(data->AdJustInventory(feed, {}, row, date, quantity, quantity,
                                        quantity * 10, -1, true, false),
                  1);
        const db::Query::Reads after = db::Query::readsSoFar();
        return {after.statements - before.statements, after.rows - before.rows};
    }

    // Another product posted first in the change: the statements are prepared before a
    // count starts.
    void warmUp()
    {
        TCheckInvRec row;
        ASSERT_EQ(data->AdJustInventory(other, {}, row, Day + 5000, 1, 1, 5, 1, true, false), 1);
    }
};

} // namespace

TEST_F(PostingReads, LastInOrderReadsAggregateRowsOnceAndThenNothing)
{
    StockChange change(*data, {&data->TransacTB()});
    ASSERT_TRUE(change.ok());
    warmUp();
    TCheckInvRec row;

    const db::Query::Reads first = withdraw(Day + HistoryRows, 5);
    EXPECT_LE(first.statements, 1u) << "the range and the last movement, in one statement";
    EXPECT_LE(first.rows, 8u) << "a handful of aggregate rows, not the product's movements";
    const db::Query::Reads second = withdraw(Day + HistoryRows + 1, 4);
    EXPECT_EQ(second.statements, 0u);
    EXPECT_EQ(second.rows, 0u);
    // One alike the last (the same ration again that day) takes its place after it.
    const db::Query::Reads alike = withdraw(Day + HistoryRows + 1, 4);
    EXPECT_EQ(alike.statements, 0u);
    EXPECT_EQ(alike.rows, 0u);
    // A return at a price above the range moves its end; the history was valued within it.
    const db::Query::Reads wider = [&] {
        const db::Query::Reads before = db::Query::readsSoFar();
        EXPECT_EQ(data->AdJustInventory(feed, {}, row, Day + HistoryRows + 2, 1, 1, 50, 1, true,
                                        false),
                  1);
        const db::Query::Reads after = db::Query::readsSoFar();
        return db::Query::Reads{after.statements - before.statements, after.rows - before.rows};
    }();
    EXPECT_LE(wider.statements, 1u);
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
                    ASSERT_EQ(data->AdJustInventory(feed, {}, row, gone.Date, gone.Amount,
                                                    gone.PerAmount, gone.TotalValue,
                                                    in ? -1 : 1, true, false, true),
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
                ASSERT_EQ(data->AdJustInventory(feed, {}, row, line.Date, line.Amount,
                                                line.PerAmount, line.TotalValue, in ? 1 : -1,
                                                true, false),
                          1);
                line.TotalValue = std::fabs(data->LastPostedValue());
                line.ItemNo = data->AddTransacRecord(line, false);
                ASSERT_GT(line.ItemNo, 0);
                live.push_back(line);
            }
            change.commit();
            TCheckInvRec running;
            TCheckInvRec replayed;
            data->InventorTB().refresh();
            ASSERT_EQ(data->GetInvRecord(running,
                                         data->InventorTB().fieldByName(fld::InvNo).asInteger(),
                                         false),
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

// A withdrawal typed above every price posted in is valued at the highest; a movement in at a
// still higher price values it again, also when the change has read the product's rows for an
// earlier posting of it.
TEST_F(PostingReads, AWiderRangeRevaluesAWithdrawalItCapped)
{
    // One change a step, each in its set: (in or out, date, quantity, value).
    struct Move {
        bool in;
        double day;
        double quantity;
        double value;
    };
    auto post = [&](std::initializer_list<Move> moves) {
        const bool in = moves.begin()->in;
        ASSERT_TRUE(in ? data->OpenReturnFile() : data->OpenTransacFile());
        StockChange change(*data, {&data->TransacTB()});
        ASSERT_TRUE(change.ok());
        for (const Move &m : moves) {
            TCheckInvRec row;
            ASSERT_EQ(data->AdJustInventory(other, {}, row, Day + m.day, m.quantity, m.quantity,
                                            m.value, m.in ? 1 : -1, true, false),
                      1);
            // The row keeps the value typed, as the entry screens write it.
            TTransacRec line{0, Day + m.day, other.ProdCode, m.quantity, m.quantity, m.value,
                             farm.unit(stocktest::Sow)};
            ASSERT_GT(data->AddTransacRecord(line, false), 0);
        }
        change.commit();
        in ? data->CloseReturnFile() : data->CloseTransacFile();
    };
    post({{true, 1, 10, 100}, {true, 2, 10, 300}});
    post({{false, 3, 5, 175}}); // above the highest price, 30: valued 150
    // Back-dated (the rows are read and replayed), then at 50, last in order: the withdrawal
    // now takes what was typed.
    post({{true, 0, 1, 20}, {true, 4, 1, 50}});
    ASSERT_TRUE(data->OpenTransacFile());
    TCheckInvRec replayed;
    ASSERT_EQ(data->FindInventory(other.ProdCode, {}, false, replayed, Day + 100000), 1);
    EXPECT_NEAR(replayed.TotalStdUnit, 17, 1e-9);
    EXPECT_NEAR(replayed.TotalValue, 420 - 175 + 50, 1e-6);
    TCheckInvRec running;
    data->InventorTB().refresh();
    const int invNo = data->InventorTB().fieldByName(fld::InvNo).asInteger();
    ASSERT_EQ(data->GetInvRecord(running, invNo, false), invNo);
    EXPECT_NEAR(running.TotalStdUnit, replayed.TotalStdUnit, 1e-9);
    EXPECT_NEAR(running.TotalValue, replayed.TotalValue, 1e-6);
}

// Two postings whose rows the change need not replay, as long as the range of prices decides
// nothing they stand on: a movement in that a later count holds, and one that comes last. Each
// time the range had decided a withdrawal's value (capped it at the highest price), and the
// movement's price widens the range: the withdrawal is valued again.
TEST_F(PostingReads, ARangeThatDecidedAValueIsReplayedWhenAHeldOrLastMovementWidensIt)
{
    // In one change: movements in to the returns, out to the withdrawals, and counts.
    struct Move {
        enum Kind { In, Out, Count } kind;
        double day;
        double quantity;
        double value;
    };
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
            ASSERT_EQ(data->AdJustInventory(other, {}, row, Day + m.day, m.quantity, m.quantity,
                                            m.value, in ? 1 : -1, true, false),
                      1);
            // The row keeps the value typed, as the entry screens write it.
            TTransacRec line{0, Day + m.day, other.ProdCode, m.quantity, m.quantity, m.value,
                             farm.unit(stocktest::Sow)};
            if (in) {
                ASSERT_GT(data->AddTransacRecord(line, false), 0);
                continue;
            }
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
    // 5 at 10 and 5 at 40, counted as they are (10 worth 250); 2 typed at 100 go at the
    // highest price, 40.
    post({{Move::In, 1, 5, 50}, {Move::In, 1, 5, 200}, {Move::Count, 5, 10, 250}});
    post({{Move::Out, 6, 2, 100}});
    expectRunningIs(8, 170);
    {
        SCOPED_TRACE("held by the count");
        // A return before the count at 60: the 100 typed is within the range now.
        post({{Move::In, 2, 1, 60}});
        expectRunningIs(8, 150);
    }
    {
        SCOPED_TRACE("last in the change");
        // A return on the withdrawal's day goes before it (the change replays the rows: the
        // range decided nothing of them), 1 typed at 80 comes last and goes at 60, then a
        // return at 100 comes last and widens the range over it.
        post({{Move::In, 6, 1, 20}, {Move::Out, 8, 1, 80}, {Move::In, 9, 1, 100}});
        expectRunningIs(9, 190);
    }
}
