// Month end as a farm office works it, through the routines the screens call: purchases and
// sales saved, received or sent later, the stock count prepared and saved, withdrawals and
// losses, and report 250. Whatever order the paperwork comes in, the running row, the stock as
// at a date of both data modules and the report's line agree with what the store holds, and
// the report's reconciliation shows only what a count changed.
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
#include "trading/tradedata.h"
#include "trading/tradeentry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <random>

using namespace trading;
namespace fld = farmtables::fld;
namespace File = farmtables::File;

namespace monthend {

constexpr double Day0 = stocktest::Day - 100; // day 0 of each history
constexpr int Feed = 601;
constexpr int Piece = 2;

struct Figure {
    double quantity = 0;
    double value = 0;
};

// One farm with a feed in bags, and the office's screens as routines.
class Office {
public:
    explicit Office(double today)
    {
        farm.ctx.today = today;
        trading::TTradeData data(farm.ctx);
        EXPECT_TRUE(data.OpenProductFile());
        bags = stocktest::addProduct(data, QStringLiteral("อาหารหมูขุน"), Feed, Piece);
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
    // A withdrawal or loss at `unit` at the value the screen proposes (the average shown).
    void takeOut(stock::MovementKind kind, double day, double quantity, int unit)
    {
        stock::TInvData inv(farm.ctx);
        stock::TMovementEntry entry(inv, kind);
        ASSERT_TRUE(entry.Open());
        stock::TProductRec product;
        stock::TScaleRec scale;
        stock::TCheckInvRec shown;
        ASSERT_TRUE(entry.ChooseProduct(bags, product, scale, shown));
        stock::TTransacRec row;
        row.Date = day;
        row.ProdCode = bags;
        row.PerAmount = quantity;
        row.TotalValue = quantity * shown.ValueStdUnit;
        row.TargetUnit = unit;
        ASSERT_TRUE(entry.CanSave(row));
        ASSERT_TRUE(entry.Save(row, product, scale, shown));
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
        const auto rows = q.selectAll(QStringLiteral("select %1, %2 from {%3} where %4 = ?")
                                          .arg(fld::TotalStdUnit, fld::TotalValue, File::Inventor,
                                               fld::ProdCode),
                                      {bags});
        return rows.isEmpty() ? Figure{}
                              : Figure{rows[0][0].toDouble(), rows[0][1].toDouble()};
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
    cashreports::StockSummaryLine report250(double first, double last)
    {
        cashreports::StockReportParams params;
        params.firstDay = first;
        params.lastDay = last;
        params.choice = cashreports::StockChoice::FromSet;
        params.setCodes = {bags};
        const cashreports::SumStockResult r = cashreports::CollectSumStock(farm.ctx, params);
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
        {"goods ordered before a count and received after it", Day0 + 35,
         [](Office &o) {
             o.trade(false, Day0 + 5, Day0 + 5, 5, 500);
             const int order = o.trade(false, Day0 + 10, 0, 10, 1000);
             o.count(Day0 + 15, 5, 500);
             o.arrive(false, order, Day0 + 20);
         },
         Day0 + 35, {15, 1500}, {0, 0}},
        {"a sale ordered before a count and sent after it", Day0 + 35,
         [](Office &o) {
             o.trade(false, Day0 + 1, Day0 + 1, 20, 2000);
             const int sale = o.trade(true, Day0 + 25, 0, 4, 480);
             o.count(Day0 + 28, 20, 2000);
             o.arrive(true, sale, Day0 + 32);
         },
         Day0 + 35, {16, 1600}, {0, 0}},
        {"a count dated after the working day and every movement", Day0 + 45,
         [](Office &o) {
             o.trade(false, Day0 + 40, Day0 + 40, 10, 500);
             o.count(Day0 + 50, 10, 1000);
         },
         Day0 + 60, {10, 1000}, {0, 500}},
        {"a loss at the office, which is then set inactive", Day0 + 60,
         [](Office &o) {
             o.trade(false, Day0 + 1, Day0 + 1, 10, 1000);
             o.takeOut(K::Loss, Day0 + 50, 2, o.office);
             o.setInactive(o.office);
             o.takeOut(K::Withdrawal, Day0 + 60, 1, o.farm.unit(stocktest::Sow));
         },
         Day0 + 60, {7, 700}, {0, 0}},
        {"paperwork entered late", Day0 + 60,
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
         Day0 + 60, {2900, 41800}, {0, 0}},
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
        EXPECT_NEAR(line.closing.quantity, line.opening.quantity + line.received.quantity -
                                               line.issued.quantity + line.adjustment.quantity,
                    1e-9);
        EXPECT_NEAR(line.closing.value, line.opening.value + line.received.value -
                                            line.issued.value + line.adjustment.value,
                    0.005);
        EXPECT_NEAR(line.adjustment.quantity, c.reconcile.quantity, 1e-9);
        EXPECT_NEAR(line.adjustment.value, c.reconcile.value, 0.005);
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
    std::mt19937 rng(60);
    auto between = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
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
                const int no = o.trade(false, day, later ? 0 : day, quantity,
                                       quantity * between(10, 30));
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
