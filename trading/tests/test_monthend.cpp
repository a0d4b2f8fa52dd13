// Month end as a farm office works it, through the routines the screens call: purchases and
// sales saved, received or sent later, the stock count prepared and saved, withdrawals and
// losses, and report 250. Whatever order the paperwork comes in, the running row, the stock as
// at a date of both data modules and the report's line agree with what the store holds, and
// the report's reconciliation shows only what a count changed.
#include "archives/financearchive.h"
#include "cashreports/stockcardcollector.h"
#include "cashreports/stockcardwriter.h"
#include "cashreports/stockreportparams.h"
#include "cashreports/sumstockcollector.h"
#include "db/query.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "stock/costdata.h"
#include "stock/invdata.h"
#include "stock/movemententry.h"
#include "stock/stockcount.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/golden.h"
#include "trading/tradedata.h"
#include "trading/tradeentry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <optional>
#include <random>

using namespace trading;
namespace fld = farmtables::fld;
namespace File = farmtables::File;

namespace monthend {

// The random sequences' dice: between(low, high), both ends included.
class Dice {
public:
    explicit Dice(unsigned seed) : m_rng(seed) {}
    int operator()(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(m_rng);
    }

private:
    std::mt19937 m_rng;
};

constexpr double Day0 = stocktest::Day - 100; // day 0 of each history
constexpr int Feed = 601;
constexpr int Piece = 2;

struct Figure {
    double quantity = 0;
    double value = 0;
};

// One farm with a feed in bags (or in another unit of measure), and the office's screens as
// routines.
class Office {
public:
    explicit Office(double today, int scale = Piece)
    {
        farm.ctx.today = today;
        trading::TTradeData data(farm.ctx);
        EXPECT_TRUE(data.OpenProductFile());
        bags = stocktest::addProduct(data, QStringLiteral("อาหารหมูขุน"), Feed, scale);
        data.CloseProductFile();
        stock::TInvData inv(farm.ctx);
        stock::TMovementEntry losses(inv, stock::MovementKind::Loss);
        EXPECT_TRUE(losses.Open());
        office = losses.LossUnit();
        EXPECT_GT(office, 0);
    }

    // A purchase (`sale` false) or sale saved on `day`; received or sent on `got` (0: not yet).
    int trade(bool sale, double day, double got, double quantity, double value)
    {
        trading::TTradeData data(farm.ctx);
        TTradeEntry entry(data, sale ? TradeKind::Sale : TradeKind::Purchase);
        EXPECT_TRUE(entry.Open());
        TradeLine e;
        e.line.Date = day;
        e.line.ProdCode = bags;
        e.line.Amount = quantity;
        e.line.PerAmount = quantity;
        e.line.TotalValue = value;
        e.line.GoInvt = true;
        e.line.GetGoody = got > 0;
        e.line.DateGet = got;
        e.line.Remark = QStringLiteral("ร้านค้า");
        stock::TCheckInvRec shown;
        const int no = entry.Save(e, shown);
        EXPECT_GT(no, 0);
        return no;
    }
    // The goods of a saved line received (a purchase) or sent (a sale) on `got`.
    void arrive(bool sale, int no, double got)
    {
        trading::TTradeData data(farm.ctx);
        TTradeEntry entry(data, sale ? TradeKind::Sale : TradeKind::Purchase);
        ASSERT_TRUE(entry.Open());
        farmtables::TPurchaseRec line;
        db::FieldValues seen;
        ASSERT_TRUE(entry.Pick(no, line, seen));
        line.DateGet = got;
        stock::TCheckInvRec shown;
        ASSERT_TRUE(entry.Receive(line, seen, shown));
    }
    // The count prepared on `day`, the store's figure typed over the proposed one, saved.
    void count(double day, double quantity, double value)
    {
        stock::TInvData inv(farm.ctx);
        stock::TCostData cost(farm.ctx);
        ASSERT_TRUE(inv.OpenCheckFile());
        stock::TStockCount counting(inv, cost);
        ASSERT_GT(counting.FillList(day, {false, false, false}), 0);
        db::Table &list = inv.TempInvTB();
        ASSERT_TRUE(list.locate(fld::ProdCode, {bags}));
        list.edit();
        list.fieldByName(fld::TotalUnit).setAsFloat(quantity);
        list.fieldByName(fld::TotalStdUnit).setAsFloat(quantity);
        list.fieldByName(fld::TotalValue).setAsFloat(value);
        list.fieldByName(fld::ActionCode).setAsInteger(1); // typed, as the grid marks it
        list.post();
        ASSERT_EQ(counting.Save(false), 1);
        inv.CloseCheckFile();
    }
    // A withdrawal or loss at `unit` at the value the screen proposes, or at `typed`; the
    // value its row carries.
    double takeOut(stock::MovementKind kind, double day, double quantity, int unit,
                   std::optional<double> typed = std::nullopt)
    {
        stock::TInvData inv(farm.ctx);
        stock::TMovementEntry entry(inv, kind);
        EXPECT_TRUE(entry.Open());
        stock::TProductRec product;
        stock::TScaleRec scale;
        stock::TCheckInvRec shown;
        entry.ChooseProduct(bags, product, scale, shown);
        stock::TTransacRec row;
        row.Date = day;
        row.ProdCode = bags;
        row.PerAmount = quantity;
        row.TotalValue = typed ? *typed : entry.ProposedValue(product, day, quantity);
        row.TargetUnit = unit;
        EXPECT_TRUE(entry.CanSave(row));
        EXPECT_TRUE(entry.Save(row, product, scale, shown));
        return row.TotalValue;
    }
    // What the withdrawal screen proposes for a withdrawal of `quantity` on `day`.
    double proposal(double day, double quantity)
    {
        stock::TInvData inv(farm.ctx);
        stock::TMovementEntry entry(inv, stock::MovementKind::Withdrawal);
        EXPECT_TRUE(entry.Open());
        stock::TProductRec product;
        stock::TScaleRec scale;
        stock::TCheckInvRec shown;
        entry.ChooseProduct(bags, product, scale, shown);
        return entry.ProposedValue(product, day, quantity);
    }
    // A saved purchase paid in cash, `amount` in all ("ใช่": a posted line takes it as its
    // value).
    void pay(int no, double day, double amount)
    {
        trading::TTradeData data(farm.ctx);
        TTradeEntry entry(data, TradeKind::Purchase);
        ASSERT_TRUE(entry.Open());
        TradeLine e;
        db::FieldValues seen;
        ASSERT_TRUE(entry.Pick(no, e.line, seen));
        e.pay.Date = day;
        e.pay.PayClass = PurchasePayClass;
        e.pay.PayType = PayTypeCash;
        e.pay.Amount = amount;
        ASSERT_TRUE(entry.Pay(e, seen, false));
    }
    // A saved purchase (`sale` false) or sale deleted with its posting.
    void remove(bool sale, int no)
    {
        trading::TTradeData data(farm.ctx);
        TTradeEntry entry(data, sale ? TradeKind::Sale : TradeKind::Purchase);
        ASSERT_TRUE(entry.Open());
        farmtables::TPurchaseRec line;
        db::FieldValues seen;
        ASSERT_TRUE(entry.Pick(no, line, seen));
        TradeLine back;
        ASSERT_TRUE(entry.Delete(no, seen, back));
    }
    // A sale as an older version left it: the value it drew never stored.
    void forgetDrawnValue(int no)
    {
        db::Query q(farm.farmFolder());
        q.exec(QStringLiteral("update {%1} set %2 = null where %3 = ?")
                   .arg(File::Sold, fld::ValueDrawn, fld::PurchaseNo),
               {no});
    }
    // A trade line as stored.
    farmtables::TPurchaseRec line(bool sale, int no)
    {
        trading::TTradeData data(farm.ctx);
        TTradeEntry entry(data, sale ? TradeKind::Sale : TradeKind::Purchase);
        farmtables::TPurchaseRec line;
        db::FieldValues seen;
        EXPECT_TRUE(entry.Open() && entry.Pick(no, line, seen));
        return line;
    }
    // The product's counts (number, date), a count corrected or deleted as the count screen
    // does it.
    std::vector<std::pair<int, double>> counts()
    {
        db::Query q(farm.farmFolder());
        std::vector<std::pair<int, double>> rows;
        for (const QVariantList &row :
             q.selectAll(QStringLiteral("select %1, %2 from {%3} where %4 = ?")
                             .arg(fld::InvNo, fld::Date, File::CheckInv, fld::ProdCode),
                         {bags}))
            rows.push_back({row[0].toInt(), row[1].toDouble()});
        return rows;
    }
    void correctCount(int invNo, double quantity, double value)
    {
        stock::TInvData inv(farm.ctx);
        stock::TCostData cost(farm.ctx);
        ASSERT_TRUE(inv.OpenCheckFile());
        stock::TStockCount counting(inv, cost);
        ASSERT_TRUE(counting.Correct(invNo, quantity, value));
    }
    void deleteCount(int invNo)
    {
        stock::TInvData inv(farm.ctx);
        stock::TCostData cost(farm.ctx);
        ASSERT_TRUE(inv.OpenCheckFile());
        stock::TStockCount counting(inv, cost);
        ASSERT_TRUE(counting.Delete(invNo));
    }
    // The latest count (its date 0 without one).
    stock::TCheckInvRec latestCount()
    {
        db::Query q(farm.farmFolder());
        const auto rows = q.selectAll(
            QStringLiteral("select %1, %2, %3 from {%4} where %5 = ? order by %1 desc limit 1")
                .arg(fld::Date, fld::TotalStdUnit, fld::TotalValue, File::CheckInv, fld::ProdCode),
            {bags});
        stock::TCheckInvRec count;
        if (!rows.isEmpty()) {
            count.Date = rows[0][0].toDouble();
            count.TotalStdUnit = rows[0][1].toDouble();
            count.TotalValue = rows[0][2].toDouble();
        }
        return count;
    }
    // The finance archive cut off at `cut`.
    void archive(double cut)
    {
        const QString folder = QDir(farm.farmFolder()).filePath(QStringLiteral("ArcData"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const archives::Outcome out =
            archives::TArcDMFin(farm.ctx).RunFinanceArchive(cut, folder, farm.ctx.zqPrivateDir);
        ASSERT_TRUE(out.ok) << out.message.toStdString();
    }
    // The values the stock's rule set on the product's movements from `first` on.
    std::vector<stock::RuleValue> ruleValues(double first, double last)
    {
        stock::TCostData cost(farm.ctx);
        return stocktest::ruleValues(cost, bags, first, last);
    }
    void setInactive(int unit)
    {
        db::Query q(farm.siteFolder());
        q.exec(QStringLiteral("update {%1} set %2 = 0 where %3 = ?")
                   .arg(File::UnitName, farmdata::UnitNameFields::Status,
                        farmdata::UnitNameFields::UnitNumber),
               {unit});
    }

    Figure running()
    {
        db::Query q(farm.farmFolder());
        const auto rows =
            q.selectAll(QStringLiteral("select %1, %2 from {%3} where %4 = ?")
                            .arg(fld::TotalStdUnit, fld::TotalValue, File::Inventor, fld::ProdCode),
                        {bags});
        return rows.isEmpty() ? Figure{} : Figure{rows[0][0].toDouble(), rows[0][1].toDouble()};
    }
    Figure entrySideAt(double day)
    {
        stock::TInvData inv(farm.ctx);
        EXPECT_TRUE(inv.OpenCheckFile());
        stock::TScaleRec scale;
        inv.ProdCodeGetScaleRec(bags, scale);
        stock::TCheckInvRec r;
        inv.FindInventory(bags, scale, false, r, day);
        return {r.TotalStdUnit, r.TotalValue};
    }
    Figure reportSideAt(double day)
    {
        stock::TCostData cost(farm.ctx);
        EXPECT_TRUE(cost.OpenInventory());
        stock::TCheckInvRec r;
        EXPECT_EQ(cost.FindInventory(bags, r, day), 1);
        return {r.TotalStdUnit, r.TotalValue};
    }
    // The stock reports of the feed from `first` to `last`.
    cashreports::StockReportParams reportOf(double first, double last) const
    {
        cashreports::StockReportParams params;
        params.firstDay = first;
        params.lastDay = last;
        params.choice = cashreports::StockChoice::FromSet;
        params.setCodes = {bags};
        return params;
    }
    cashreports::StockCardProduct card251(double first, double last)
    {
        const cashreports::StockCardResult r =
            cashreports::CollectStockCard(farm.ctx, reportOf(first, last));
        EXPECT_EQ(r.products.size(), 1u);
        return r.products.empty() ? cashreports::StockCardProduct{} : r.products[0];
    }
    cashreports::StockSummaryLine report250(double first, double last)
    {
        const cashreports::SumStockResult r =
            cashreports::CollectSumStock(farm.ctx, reportOf(first, last));
        EXPECT_EQ(r.lines.size(), 1u);
        return r.lines.empty() ? cashreports::StockSummaryLine{} : r.lines[0];
    }

    stocktest::StockFarm farm;
    int bags = 0;
    int office = 0;
};

} // namespace monthend

TEST(MonthEnd, FiguresAgreeWithTheStoreWhateverTheOrderOfThePaperwork)
{
    using monthend::Day0;
    using monthend::Figure;
    using monthend::Office;
    using K = stock::MovementKind;
    struct Case {
        const char *name;
        double today; // the working day
        std::function<void(Office &)> steps;
        double last;      // the report's last day (from day 1) and the stock as at it
        Figure store;     // what the store holds then
        Figure reconcile; // what a count changed within the period
    };
    const Case cases[] = {
        {"goods ordered before a count and received after it",
         Day0 + 35,
         [](Office &o) {
             o.trade(false, Day0 + 5, Day0 + 5, 5, 500);
             const int order = o.trade(false, Day0 + 10, 0, 10, 1000);
             o.count(Day0 + 15, 5, 500);
             o.arrive(false, order, Day0 + 20);
         },
         Day0 + 35,
         {15, 1500},
         {0, 0}},
        {"a sale ordered before a count and sent after it",
         Day0 + 35,
         [](Office &o) {
             o.trade(false, Day0 + 1, Day0 + 1, 20, 2000);
             const int sale = o.trade(true, Day0 + 25, 0, 4, 480);
             o.count(Day0 + 28, 20, 2000);
             o.arrive(true, sale, Day0 + 32);
         },
         Day0 + 35,
         {16, 1600},
         {0, 0}},
        {"a count dated after the working day and every movement",
         Day0 + 45,
         [](Office &o) {
             o.trade(false, Day0 + 40, Day0 + 40, 10, 500);
             o.count(Day0 + 50, 10, 1000);
         },
         Day0 + 60,
         {10, 1000},
         {0, 500}},
        {"a loss at the office, which is then set inactive",
         Day0 + 60,
         [](Office &o) {
             o.trade(false, Day0 + 1, Day0 + 1, 10, 1000);
             o.takeOut(K::Loss, Day0 + 50, 2, o.office);
             o.setInactive(o.office);
             o.takeOut(K::Withdrawal, Day0 + 60, 1, o.farm.unit(stocktest::Sow));
         },
         Day0 + 60,
         {7, 700},
         {0, 0}},
        {"paperwork entered late",
         Day0 + 60,
         [](Office &o) {
             o.trade(false, Day0 + 60, Day0 + 60, 1000, 15000);
             o.trade(false, Day0 + 60, Day0 + 60, 500, 7500);
             o.trade(true, Day0 + 60, Day0 + 60, 100, 2500);
             o.takeOut(K::Withdrawal, Day0 + 60, 200, o.farm.unit(stocktest::Sow));
             o.trade(false, Day0 + 30, Day0 + 30, 2000, 28000);
             o.trade(true, Day0 + 35, Day0 + 35, 300, 7500);
         },
         // Day 30: 2,000 at 14; day 35: 300 drawn at 14 (4,200); day 60: 1,500 in at 15, then
         // the sale and the withdrawal at the 15 they were entered at (1,500 and 3,000).
         Day0 + 60,
         {2900, 41800},
         {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Office o(c.today);
        c.steps(o);
        const Figure running = o.running();
        const Figure entrySide = o.entrySideAt(c.last);
        const Figure reportSide = o.reportSideAt(c.last);
        for (const Figure &f : {running, entrySide, reportSide}) {
            EXPECT_NEAR(f.quantity, c.store.quantity, 1e-9);
            EXPECT_NEAR(f.value, c.store.value, 0.005);
        }
        const cashreports::StockSummaryLine line = o.report250(Day0 + 1, c.last);
        EXPECT_NEAR(line.closing.quantity, c.store.quantity, 1e-9);
        EXPECT_NEAR(line.closing.value, c.store.value, 0.005);
        EXPECT_NEAR(line.closing.quantity,
                    line.opening.quantity + line.received.quantity - line.issued.quantity +
                        line.adjustment.quantity,
                    1e-9);
        EXPECT_NEAR(line.closing.value,
                    line.opening.value + line.received.value - line.issued.value +
                        line.adjustment.value,
                    0.005);
        EXPECT_NEAR(line.adjustment.quantity, c.reconcile.quantity, 1e-9);
        EXPECT_NEAR(line.adjustment.value, c.reconcile.value, 0.005);
    }
}

namespace monthend {

// Whether every figure shows what the store holds at `last`: the running row, both stocks as
// at a date, report 250 over the period (its line adds up, its reconciliation is what the
// counts and the rule changed) and card 251 (it closes at the running row; the rule's values
// are lines of their own, as many as `ruleLines`).
void expectAccounted(Office &o, double first, double last, Figure store, Figure reconcile,
                     int ruleLines)
{
    const Figure running = o.running();
    for (const Figure &f : {running, o.entrySideAt(last), o.reportSideAt(last)}) {
        EXPECT_NEAR(f.quantity, store.quantity, 1e-9);
        EXPECT_NEAR(f.value, store.value, 0.005);
    }
    const cashreports::StockSummaryLine line = o.report250(first, last);
    EXPECT_NEAR(line.closing.value, store.value, 0.005);
    EXPECT_NEAR(line.closing.value,
                line.opening.value + line.received.value - line.issued.value +
                    line.adjustment.value,
                0.005);
    EXPECT_NEAR(line.adjustment.quantity, reconcile.quantity, 1e-9);
    EXPECT_NEAR(line.adjustment.value, reconcile.value, 0.005);
    const cashreports::StockCardProduct card = o.card251(first, last);
    cashreports::StockCardFigures figures;
    int lines = 0;
    for (const stock::StockEvent &e : card.events) {
        figures.apply(e);
        lines += e.event == farmtables::StockCardEvent::RuleValue;
    }
    EXPECT_NEAR(figures.balance.quantity, store.quantity, 1e-9);
    EXPECT_NEAR(figures.balance.value, store.value, 0.005);
    EXPECT_NEAR(figures.adjustment().value, line.adjustment.value, 0.005);
    EXPECT_EQ(lines, ruleLines);
}

} // namespace monthend

// Every baht paid is in stock or drawn: a payment at another price after draws, a movement in
// deleted after draws, stock drawn below zero and bought again, each through the routines the
// screens call. The stock is what was posted in less what was drawn; a draw's row carries what
// it drew (at the average of its place, at most its quantity at the highest price posted in);
// where the rule sets a value no row carries, the card shows it as a line and report 250
// counts it in the reconciliation.
TEST(MonthEnd, EveryBahtPaidIsInStockOrDrawn)
{
    using monthend::Day0;
    using monthend::Office;
    using K = stock::MovementKind;
    {
        SCOPED_TRACE("an invoice paid at another price after a withdrawal");
        Office o(Day0 + 30);
        const int no = o.trade(false, Day0 + 1, Day0 + 1, 100, 1000);
        EXPECT_NEAR(o.takeOut(K::Withdrawal, Day0 + 5, 50, o.farm.unit(stocktest::Sow)), 500,
                    0.005);
        o.pay(no, Day0 + 20, 1200);
        monthend::expectAccounted(o, Day0 + 1, Day0 + 30, {50, 700}, {0, 0}, 0);
    }
    {
        SCOPED_TRACE("a purchase deleted after a withdrawal and a sale");
        Office o(Day0 + 30);
        o.trade(false, Day0 + 1, Day0 + 1, 40, 400);
        const int dearer = o.trade(false, Day0 + 2, Day0 + 2, 60, 900);
        EXPECT_NEAR(o.takeOut(K::Withdrawal, Day0 + 3, 20, o.farm.unit(stocktest::Sow)), 260,
                    0.005);
        o.trade(true, Day0 + 4, Day0 + 4, 10, 400);
        o.remove(false, dearer);
        monthend::expectAccounted(o, Day0 + 1, Day0 + 30, {10, 10}, {0, 0}, 0);
    }
    {
        SCOPED_TRACE("drawn below zero, bought again, drawn at the highest price posted in");
        Office o(Day0 + 30);
        o.trade(false, Day0 + 1, Day0 + 1, 10, 1000);
        // 5 from empty stock at the last average, 100.
        EXPECT_NEAR(o.takeOut(K::Withdrawal, Day0 + 2, 15, o.farm.unit(stocktest::Sow)), 1500,
                    0.005);
        o.trade(false, Day0 + 3, Day0 + 3, 20, 2400);
        monthend::expectAccounted(o, Day0 + 1, Day0 + 30, {15, 1900}, {0, 0}, 0);
        // The average is 126.67; the screen proposes what is stored: 3 at 120.
        EXPECT_NEAR(o.proposal(Day0 + 4, 3), 360, 0.005);
        EXPECT_NEAR(o.takeOut(K::Withdrawal, Day0 + 4, 3, o.farm.unit(stocktest::Sow)), 360, 0.005);
        monthend::expectAccounted(o, Day0 + 1, Day0 + 30, {12, 1540}, {0, 0}, 0);
    }
    {
        SCOPED_TRACE("all that is left drawn at its value, nothing left over");
        Office o(Day0 + 30);
        // 5 at the average of what is left would leave 1.4e-14 behind.
        o.trade(false, Day0 + 1, Day0 + 1, 6, 100);
        EXPECT_NEAR(o.takeOut(K::Withdrawal, Day0 + 2, 1, o.farm.unit(stocktest::Sow)), 100.0 / 6,
                    1e-9);
        EXPECT_EQ(o.proposal(Day0 + 3, 5), 100 - 100.0 / 6);
        o.takeOut(K::Withdrawal, Day0 + 3, 5, o.farm.unit(stocktest::Sow));
        monthend::expectAccounted(o, Day0 + 1, Day0 + 30, {0, 0}, {0, 0}, 0);
    }
    {
        SCOPED_TRACE("a sale after a count of nothing draws nothing, in every figure");
        Office o(Day0 + 30);
        o.trade(false, Day0 + 1, Day0 + 1, 10, 1000);
        o.count(Day0 + 2, 0, 0);
        const int sale = o.trade(true, Day0 + 3, Day0 + 3, 5, 200);
        EXPECT_EQ(o.line(true, sale).ValueDrawn, 0);
        monthend::expectAccounted(o, Day0 + 1, Day0 + 30, {-5, 0}, {-10, -1000}, 0);
    }
    {
        SCOPED_TRACE("a withdrawal typed below the value that empties the stock: shown");
        Office o(Day0 + 30);
        o.trade(false, Day0 + 1, Day0 + 1, 2, 30);
        o.takeOut(K::Withdrawal, Day0 + 2, 2, o.farm.unit(stocktest::Sow), 20);
        monthend::expectAccounted(o, Day0 + 1, Day0 + 30, {0, 0}, {0, -10}, 1);
    }
}

// Random month ends: purchases and sales saved now or received and sent later (also after a
// count dated between the order and the receipt), withdrawals at the proposed value, back-dated
// paperwork and counts. After every step the running row is what both stocks as at a date
// recompute, and holds what the store does: the latest count and every movement of stock on a
// later day.
TEST(MonthEnd, RandomPaperworkKeepsTheRunningRowOnBothRecomputations)
{
    using monthend::Day0;
    using monthend::Figure;
    using monthend::Office;
    constexpr int Sequences = 6;
    constexpr int Steps = 16;
    monthend::Dice between(60);
    int receivedAfterACount = 0, sentAfterACount = 0, backDated = 0;
    for (int n = 0; n < Sequences; ++n) {
        SCOPED_TRACE(n);
        Office o(Day0 + 200);
        double latest = Day0 + 1;
        double lastCount = 0;
        struct Pending {
            bool sale;
            int no;
            double day;
            double quantity;
        };
        std::vector<Pending> pending;
        // The store: goods in (+) and out (-) on the day they moved, and the latest count.
        std::vector<std::pair<double, double>> moved;
        double counted = 0;
        auto store = [&] {
            double quantity = lastCount > 0 ? counted : 0;
            for (const auto &[day, change] : moved)
                if (day > lastCount)
                    quantity += change;
            return quantity;
        };
        for (int step = 0; step < Steps; ++step) {
            SCOPED_TRACE(step);
            const int what = between(0, 10); // 9, 10: a count
            const double day = between(0, 3) == 0 && latest > Day0 + 2
                                   ? (++backDated, Day0 + between(1, int(latest - Day0) - 1))
                                   : (latest += between(0, 2));
            if (what <= 2 || step == 0) {
                const double quantity = between(1, 50);
                const bool later = between(0, 2) == 0;
                const int no =
                    o.trade(false, day, later ? 0 : day, quantity, quantity * between(10, 30));
                if (later)
                    pending.push_back({false, no, day, quantity});
                else
                    moved.push_back({day, quantity});
            } else if (what <= 4) {
                const double quantity = between(1, 20);
                const bool later = between(0, 2) == 0;
                const int no = o.trade(true, day, later ? 0 : day, quantity, quantity * 40);
                if (later)
                    pending.push_back({true, no, day, quantity});
                else
                    moved.push_back({day, -quantity});
            } else if (what <= 6 && !pending.empty()) {
                const Pending p = pending.front();
                pending.erase(pending.begin());
                const double got = std::max(p.day, latest += between(0, 3));
                if (lastCount > p.day && lastCount < got)
                    ++(p.sale ? sentAfterACount : receivedAfterACount);
                o.arrive(p.sale, p.no, got);
                moved.push_back({got, p.sale ? -p.quantity : p.quantity});
            } else if (what <= 8 && what >= 7) {
                if (o.running().quantity > 0) {
                    const double quantity = between(1, 10);
                    o.takeOut(stock::MovementKind::Withdrawal, day, quantity,
                              o.farm.unit(stocktest::Sow));
                    moved.push_back({day, -quantity});
                }
            } else {
                const Figure held = o.entrySideAt(latest + 1);
                lastCount = latest += 1;
                counted = std::max(0.0, held.quantity + between(-3, 3));
                o.count(lastCount, counted, std::max(0.0, held.value + between(-50, 50)));
            }
            const Figure running = o.running();
            EXPECT_NEAR(running.quantity, store(), 1e-6);
            for (const Figure &f : {o.entrySideAt(Day0 + 100000), o.reportSideAt(Day0 + 100000)}) {
                EXPECT_NEAR(f.quantity, running.quantity, 1e-6);
                EXPECT_NEAR(f.value, running.value, 1e-6 * std::max(1.0, std::fabs(f.value)));
            }
        }
        const cashreports::StockSummaryLine line = o.report250(Day0 + 1, Day0 + 100000);
        EXPECT_NEAR(line.closing.quantity, o.running().quantity, 1e-6);
        EXPECT_NEAR(line.closing.value, o.running().value,
                    1e-6 * std::max(1.0, std::fabs(line.closing.value)));
    }
    std::cout << Sequences << " random month ends: " << receivedAfterACount
              << " purchases received and " << sentAfterACount << " sales sent after a count "
              << "dated after their order, " << backDated << " entries dated back\n";
    EXPECT_GT(receivedAfterACount + sentAfterACount, 0);
    EXPECT_GT(backDated, 0);
}

// Random month ends with money: purchases paid at another price after draws, lines and counts
// corrected or deleted, back-dated paperwork, draws typed at another value and below zero, the
// finance archive once. After every step the running row and both stocks as at a date hold
// the latest count plus the rows stored after it plus the values the rule set; at times
// report 250 adds up, its reconciliation is the card's, and card 251 closes at the running row.
TEST(MonthEnd, RandomPaperworkKeepsEveryBahtInStockOrDrawn)
{
    using monthend::Day0;
    using monthend::Figure;
    using monthend::Office;
    constexpr int Sequences = 5;
    constexpr int Steps = 28;
    constexpr double Far = Day0 + 100000;
    monthend::Dice between(64);
    int paidAfterADraw = 0, deletedAfterADraw = 0, belowZero = 0, ruleValues = 0, countsChanged = 0;
    for (int n = 0; n < Sequences; ++n) {
        SCOPED_TRACE(n);
        Office o(Day0 + 400);
        double latest = Day0 + 1;
        double cut = 0; // the archive's cut-off once it ran
        // A movement of stock on its stock day; a trade line's value is read as stored.
        struct Row {
            double day;
            double quantity;
            double value; // a withdrawal's
            bool sale = false;
            int no = 0; // the trade line (0: a withdrawal)
            bool paid = false;
        };
        std::vector<Row> moved;
        std::vector<Row> pending; // lines saved, not yet received or sent
        auto valueOf = [&o](const Row &r) {
            if (r.no == 0)
                return r.value;
            const farmtables::TPurchaseRec line = o.line(r.sale, r.no);
            return r.sale ? -line.ValueDrawn : line.TotalValue;
        };
        auto expected = [&] {
            const stock::TCheckInvRec count = o.latestCount();
            Figure f{count.TotalStdUnit, count.TotalValue};
            for (const Row &r : moved)
                if (r.day > count.Date) {
                    f.quantity += r.quantity;
                    f.value += valueOf(r);
                }
            for (const stock::RuleValue &v : o.ruleValues(count.Date + 1, Far)) {
                f.quantity += v.stdUnit;
                f.value += v.value;
            }
            return f;
        };
        auto drawnSince = [&](double day) {
            return std::any_of(moved.begin(), moved.end(),
                               [day](const Row &r) { return r.day >= day && r.quantity < 0; });
        };
        // A trade line to pay or delete: one not inside the archived period.
        auto pickLine = [&](bool unpaidPurchase) -> std::pair<std::vector<Row> *, size_t> {
            std::vector<std::pair<std::vector<Row> *, size_t>> lines;
            for (std::vector<Row> *rows : {&moved, &pending})
                for (size_t i = 0; i < rows->size(); ++i) {
                    const Row &r = (*rows)[i];
                    if (r.no > 0 && r.day >= cut && !r.paid && (!unpaidPurchase || !r.sale))
                        lines.push_back({rows, i});
                }
            if (lines.empty())
                return {nullptr, 0};
            return lines[size_t(between(0, int(lines.size()) - 1))];
        };
        for (int step = 0; step < Steps; ++step) {
            SCOPED_TRACE(step);
            const int what = step == 0 ? 0 : between(0, 15);
            const double floor = std::max(Day0, cut);
            const double day = between(0, 3) == 0 && latest > floor + 2
                                   ? floor + between(1, int(latest - floor) - 1)
                                   : (latest += between(0, 2));
            if (what <= 2) {
                const double quantity = between(1, 50);
                const double value = quantity * between(10, 30);
                const bool later = between(0, 2) == 0;
                const int no = o.trade(false, day, later ? 0 : day, quantity, value);
                (later ? pending : moved).push_back({day, quantity, 0, false, no});
            } else if (what <= 3) {
                const double quantity = between(1, 20);
                const bool later = between(0, 2) == 0;
                const int no = o.trade(true, day, later ? 0 : day, quantity, quantity * 40);
                (later ? pending : moved).push_back({day, -quantity, 0, true, no});
            } else if (what <= 4 && !pending.empty()) {
                Row r = pending.front();
                pending.erase(pending.begin());
                r.day = std::max(r.day, latest += between(0, 3));
                o.arrive(r.sale, r.no, r.day);
                moved.push_back(r);
            } else if (what <= 7) {
                // Now and then more than the stock holds, or a value typed over the proposal.
                const double quantity = between(1, 12);
                const double held = o.entrySideAt(day).quantity;
                if (held < quantity)
                    ++belowZero;
                std::optional<double> typed;
                if (between(0, 3) == 0)
                    typed = std::round(o.proposal(day, quantity) * between(50, 150)) / 100;
                const double value = o.takeOut(stock::MovementKind::Withdrawal, day, quantity,
                                               o.farm.unit(stocktest::Sow), typed);
                moved.push_back({day, -quantity, -value});
            } else if (what <= 9) {
                const auto [rows, i] = pickLine(true);
                if (rows) {
                    Row &r = (*rows)[i];
                    if (rows == &moved && drawnSince(r.day))
                        ++paidAfterADraw;
                    o.pay(r.no, latest, std::fabs(r.quantity) * between(8, 35));
                    r.paid = true;
                }
            } else if (what <= 10) {
                const auto [rows, i] = pickLine(false);
                if (rows) {
                    const Row r = (*rows)[i];
                    if (rows == &moved && !r.sale && drawnSince(r.day))
                        ++deletedAfterADraw;
                    o.remove(r.sale, r.no);
                    rows->erase(rows->begin() + std::ptrdiff_t(i));
                }
            } else if (what <= 12) {
                const Figure held = o.entrySideAt(latest + 1);
                latest += 1;
                o.count(latest, std::max(0.0, held.quantity + between(-3, 3)),
                        std::max(0.0, held.value + between(-50, 50)));
            } else if (what <= 14) {
                // Any count after the archive's, the latest or an older one.
                std::vector<std::pair<int, double>> counts;
                for (const auto &c : o.counts())
                    if (c.second > cut)
                        counts.push_back(c);
                if (!counts.empty()) {
                    const int invNo = counts[size_t(between(0, int(counts.size()) - 1))].first;
                    ++countsChanged;
                    if (what == 13)
                        o.correctCount(invNo, between(0, 80), between(0, 2000));
                    else
                        o.deleteCount(invNo);
                }
            } else if (cut == 0 && latest > Day0 + 10) {
                cut = latest - 3;
                o.archive(cut);
                // What moved before the cut-off is in the counts on its eve now.
                std::erase_if(moved, [cut](const Row &r) { return r.day < cut; });
            }
            const Figure running = o.running();
            const Figure store = expected();
            EXPECT_NEAR(running.quantity, store.quantity, 1e-6);
            EXPECT_NEAR(running.value, store.value, 1e-6 * std::max(1.0, std::fabs(store.value)));
            for (const Figure &f : {o.entrySideAt(Far), o.reportSideAt(Far)}) {
                EXPECT_NEAR(f.quantity, running.quantity, 1e-6);
                EXPECT_NEAR(f.value, running.value, 1e-6 * std::max(1.0, std::fabs(f.value)));
            }
            if (step % 7 == 6) {
                const double first = cut > 0 ? cut : Day0 + 1;
                const auto shown = o.ruleValues(first, Far);
                ruleValues += int(shown.size());
                double ruleSum = 0;
                for (const stock::RuleValue &v : shown)
                    ruleSum += v.value;
                const cashreports::StockSummaryLine line = o.report250(first, Far);
                EXPECT_NEAR(line.closing.value, running.value, 0.005);
                EXPECT_NEAR(line.closing.value,
                            line.opening.value + line.received.value - line.issued.value +
                                line.adjustment.value,
                            0.005);
                cashreports::StockCardFigures card;
                double ruleLines = 0;
                for (const stock::StockEvent &e : o.card251(first, Far).events) {
                    card.apply(e);
                    if (e.event == farmtables::StockCardEvent::RuleValue)
                        ruleLines += e.value;
                }
                EXPECT_NEAR(card.balance.value, running.value, 0.005);
                EXPECT_NEAR(card.adjustment().value, line.adjustment.value, 0.005);
                EXPECT_NEAR(ruleLines, ruleSum, 0.005);
            }
        }
    }
    std::cout << Sequences << " random month ends with money: " << paidAfterADraw << " paid and "
              << deletedAfterADraw << " deleted after a draw, " << belowZero
              << " draws below what was held, " << countsChanged << " counts changed, "
              << ruleValues << " values set by the rule\n";
    EXPECT_GT(paidAfterADraw, 0);
    EXPECT_GT(deletedAfterADraw, 0);
    EXPECT_GT(belowZero, 0);
    EXPECT_GT(countsChanged, 0);
}

// A withdrawal on a count's own day comes before the count, so the screen proposes the average
// of the stock the count replaced, and the row stores what was proposed; the day after, the
// count's price.
TEST(MonthEnd, OnACountsOwnDayTheWithdrawalIsStoredAsProposed)
{
    using monthend::Day0;
    using monthend::Office;
    Office o(Day0 + 30);
    o.trade(false, Day0 + 1, Day0 + 1, 10, 1000);
    o.trade(false, Day0 + 5, Day0 + 5, 10, 2000);
    o.count(Day0 + 5, 10, 1000);
    const int sows = o.farm.unit(stocktest::Sow);
    for (const auto &[day, value] : {std::pair{Day0 + 5, 300.0}, std::pair{Day0 + 6, 200.0}}) {
        SCOPED_TRACE(day - Day0);
        const double proposed = o.proposal(day, 2);
        EXPECT_NEAR(proposed, value, 0.005);
        EXPECT_NEAR(o.takeOut(stock::MovementKind::Withdrawal, day, 2, sows), proposed, 0.005);
    }
    monthend::expectAccounted(o, Day0 + 1, Day0 + 30, {8, 800}, {-8, -1700}, 0);
}

// A sale whose drawn value an older version left empty is taken at the average at its place
// in every figure: the running row as a posting before it replays it, both stocks as at a
// date, report 250 and card 251 (its drawn value the one the stock gave).
TEST(MonthEnd, ASaleWithoutItsDrawnValueDrawsAtTheAverageInEveryFigure)
{
    using monthend::Day0;
    using monthend::Figure;
    using monthend::Office;
    using K = stock::MovementKind;
    struct Case {
        const char *name;
        std::function<void(Office &, int sale)> after; // what the office does once it is old
        Figure store;
        Figure reconcile;
        double drawn;  // what the sale drew
        double issued; // report 250's issued value
    };
    const Case cases[] = {
        {"a withdrawal dated before it",
         [](Office &o, int) {
             EXPECT_NEAR(o.takeOut(K::Withdrawal, Day0 + 5, 10, o.farm.unit(stocktest::Sow)), 100,
                         0.005);
         },
         {40, 400},
         {0, 0},
         500,
         600},
        {"a count dated before it, then deleted",
         [](Office &o, int) {
             o.count(Day0 + 5, 100, 1000);
             o.deleteCount(o.counts().front().first);
         },
         {50, 500},
         {0, 0},
         500,
         500},
        {"a count before it and a withdrawal between it and a later purchase",
         [](Office &o, int) {
             o.count(Day0 + 2, 100, 1000);
             o.trade(false, Day0 + 20, Day0 + 20, 10, 200);
             // The stock at its place: 50 worth 500 once the sale drew at the average.
             EXPECT_NEAR(o.takeOut(K::Withdrawal, Day0 + 15, 10, o.farm.unit(stocktest::Sow)), 100,
                         0.005);
         },
         {50, 600},
         {0, 0},
         500,
         600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Office o(Day0 + 30);
        o.trade(false, Day0 + 1, Day0 + 1, 100, 1000);
        const int sale = o.trade(true, Day0 + 10, Day0 + 10, 50, 800);
        o.forgetDrawnValue(sale);
        c.after(o, sale);
        monthend::expectAccounted(o, Day0 + 1, Day0 + 30, c.store, c.reconcile, 0);
        const cashreports::StockSummaryLine line = o.report250(Day0 + 1, Day0 + 30);
        EXPECT_NEAR(line.issued.value, c.issued, 0.005);
        for (const stock::StockEvent &e : o.card251(Day0 + 1, Day0 + 30).events)
            if (e.event == farmtables::StockCardEvent::Sale) {
                EXPECT_NEAR(e.valueDrawn, c.drawn, 0.005);
                EXPECT_NEAR(e.value, 800, 0.005);
            }
    }
}

namespace monthend {

// Card 251 as printed, read back cell by cell.
struct PrintedCard {
    struct Line {
        QString date, event;
        double in = 0, inValue = 0, out = 0, outValue = 0, outReal = 0, balance = 0,
               balanceValue = 0;
        QStringList cells; // the whole line, the product cells too
    };
    std::vector<Line> lines; // the product's lines, in print order
    Line total;              // its total line ("รวม")
};

// Reads the card's text file ("<width><align><text>|" cells, a line a row) of one product:
// the header and rule lines of every page are passed over.
PrintedCard readCard(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    PrintedCard card;
    for (const QString &raw : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))) {
        const QList<testsupport::PrintedCell> printedCells = testsupport::printedCells(raw);
        if (printedCells.isEmpty())
            continue;
        QStringList cells;
        for (const testsupport::PrintedCell &c : printedCells)
            cells << c.text;
        // A line after the product's first carries one blank cell for its four.
        if (printedCells[0].width == 29 && cells[0].isEmpty())
            cells = QStringList{QString(), QString(), QString()} + cells;
        if (cells.size() != 24)
            continue;
        PrintedCard::Line line;
        line.cells = cells;
        line.date = cells[5];
        line.event = cells[6].trimmed();
        line.in = testsupport::printedFigure(cells[8]);
        line.inValue = testsupport::printedFigure(cells[9]);
        line.out = testsupport::printedFigure(cells[14]);
        line.outValue = testsupport::printedFigure(cells[15]);
        line.outReal = testsupport::printedFigure(cells[17]);
        line.balance = testsupport::printedFigure(cells[21]);
        line.balanceValue = testsupport::printedFigure(cells[22]);
        if (cells[0] == QStringLiteral("รวม"))
            card.total = line;
        else if (!line.event.isEmpty() && line.event != QStringLiteral("รายการ"))
            card.lines.push_back(line);
    }
    return card;
}

} // namespace monthend

// Card 251 adds up as printed, with a page break anywhere: the receipt value cells add up to
// the product's received total, the issue cells (a sale's under "มูลค่าจริง") to its issued
// total, and opening + received - issued + reconciliation is the closing balance. A value the
// stock's rule set prints as a count line does: only its balance, "ปรับมูลค่า" its text; the
// noise of a quantity drawn to exactly zero prints no line.
TEST(MonthEnd, TheStockCardAddsUpAsPrinted)
{
    using monthend::Day0;
    using monthend::Office;
    using K = stock::MovementKind;
    // Vitamin C in kilograms: 0.3 kg drawn to exactly zero in three draws of 0.1 (the
    // quantity left is 0.3 - 0.1 - 0.1 - 0.1, about 3e-17 kg), 0.2 kg drawn beyond the stock at
    // the last average (100 a kg), 0.1 kg bought for 5 (-0.1 kg worth -15), 0.3 kg for 3: 0.2 kg
    // worth -12, of the wrong sign, which the rule sets to 0.2 kg at 150 (30, a value of 42);
    // then 0.1 kg sold for 50, drawing 10 (15 at the average, capped at the highest price
    // posted in, 100 a kg).
    Office o(Day0 + 30, farmtables::ScaleCode::Kilogram);
    const int sows = o.farm.unit(stocktest::Sow);
    o.trade(false, Day0 + 1, Day0 + 1, 0.3, 30);
    for (int day = 2; day <= 4; ++day)
        o.takeOut(K::Withdrawal, Day0 + day, 0.1, sows);
    EXPECT_NEAR(o.takeOut(K::Withdrawal, Day0 + 5, 0.2, sows), 20, 0.005);
    o.trade(false, Day0 + 6, Day0 + 6, 0.1, 5);
    o.trade(false, Day0 + 7, Day0 + 7, 0.3, 3);
    const int sale = o.trade(true, Day0 + 8, Day0 + 8, 0.1, 50);
    EXPECT_NEAR(o.line(true, sale).ValueDrawn, 10, 0.005);
    monthend::expectAccounted(o, Day0 + 1, Day0 + 30, {0.1, 20}, {0, 42}, 2);

    for (const int pageLength : {26, 6, 7, 9}) {
        SCOPED_TRACE(pageLength);
        cashreports::StockReportParams params = o.reportOf(Day0 + 1, Day0 + 30);
        params.pageLength = pageLength;
        const cashreports::StockCardResult r = cashreports::CollectStockCard(o.farm.ctx, params);
        testsupport::TempFolder out;
        const QString path = out.path() + QStringLiteral("/card.txt");
        cashreports::WriteStockCard(path, params, r);
        const monthend::PrintedCard card = monthend::readCard(path);
        ASSERT_FALSE(card.lines.empty());
        double received = 0, issued = 0;
        int ruleLines = 0;
        for (const auto &line : card.lines) {
            received += line.inValue;
            issued += line.event == QStringLiteral("ขาย") ? line.outReal : line.outValue;
            if (line.event != QStringLiteral("ปรับมูลค่า"))
                continue;
            ++ruleLines;
            // As a count line: receipt, from, issue and to cells empty, the balance set.
            for (const int c : {8, 9, 10, 12, 14, 15, 16, 17, 19})
                EXPECT_EQ(line.cells[c].trimmed(), QStringLiteral(".")) << c;
            EXPECT_NEAR(line.balance, 0.2, 0.005);
            EXPECT_NEAR(line.balanceValue, 30, 0.005);
        }
        EXPECT_EQ(ruleLines, 1);
        EXPECT_NEAR(received, card.total.inValue, 0.005);
        EXPECT_NEAR(issued, card.total.outValue, 0.005);
        EXPECT_NEAR(card.total.inValue, 38, 0.005);
        EXPECT_NEAR(card.total.outValue, 60, 0.005);
        EXPECT_NEAR(card.total.balanceValue, 42, 0.005); // the reconciliation
        const auto &opening = card.lines.front();
        const auto &closing = card.lines.back();
        EXPECT_EQ(opening.event, QStringLiteral("ต้นงวด"));
        EXPECT_NEAR(opening.balanceValue + card.total.inValue - card.total.outValue +
                        card.total.balanceValue,
                    closing.balanceValue, 0.005);
        EXPECT_NEAR(opening.balance + card.total.in - card.total.out + card.total.balance,
                    closing.balance, 0.005);
        EXPECT_NEAR(closing.balanceValue, 20, 0.005);
    }
}
