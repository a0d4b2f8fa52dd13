// Long history of one product: prints figures. Not a test.
//
//   bench_stockhistory [--folder DIR] [--lines N] [--withdrawals N] [--years N] [--repeats N]
//
// One feed with N purchase and sale lines (default 80,000, as many of each) over several years
// (default 4), each received or sent on its own day or up to five days later, and N
// withdrawals (default 20,000), written straight into the files with the running row they
// leave; the stock never comes near zero. Each figure is the median and the worst of the
// repeats (default 7), in ms:
// (a) reports 250 and 251 of the feed alone for one month (the collection as the option form
//     runs it), the month that ends a month before the last movement, and of it the report
//     module's stock of the feed as at the month's end;
// (b) a received purchase dated after the last movement, saved as the purchase screen saves
//     it (its posting, line and change): a posting that comes last;
// (c) a withdrawal dated a month before the last movement, saved as the withdrawal screen
//     saves it at the value it proposes (the stock's average as at that date): a back-dated
//     posting.
// All three are timed twice: on the history as written (no stock count), then after a stock
// count on the day before the report's month, as a farm counts at each month's end.
//
// The farm is made in DIR (a temporary folder unless given).

#include "bench/bulkrows.h"
#include "bench/datagen.h"
#include "bench/measure.h"
#include "bench/stockfarm.h"

#include "cashreports/stockcardcollector.h"
#include "cashreports/sumstockcollector.h"
#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/errors.h"
#include "db/table.h"
#include "farmtables/farmtables.h"
#include "stock/costdata.h"
#include "stock/invdata.h"
#include "stock/movemententry.h"
#include "trading/tradedata.h"
#include "trading/tradeentry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace stock;
using namespace farmtables;

constexpr double FirstDay = 44197; // 1 January 2021
constexpr int Feed = 1;
constexpr int SowUnit = 1; // the unit the withdrawals go to
constexpr double SalePrice = 18;

struct Options {
    QString folder;
    int lines = 80000;
    int withdrawals = 20000;
    int years = 4;
    int repeats = 7;
};

double round2(double value)
{
    return std::round(value * 100) / 100;
}

// One movement of the history as the replay orders it: by stock day, movements in first,
// then by quantity.
struct Move {
    double day = 0;
    bool in = false;
    double quantity = 0;
    double *value = nullptr; // an outgoing movement's value, set at the average of its place
};

struct History {
    double lastDay = 0; // the last movement's day
    double quantity = 0, value = 0;
};

// The feed, its lines and withdrawals, and the running row they leave.
History writeHistory(const Options &o, const core::GlobalContext &ctx)
{
    const QString farm = ctx.zqFarmFilePath;
    bench::writeFeeds(farm, {QStringLiteral("อาหารสุกรขุน")}); // numbered 1: the Feed
    const double days = 365.0 * o.years;
    bench::Rng rng(64);
    struct Line {
        bool sale;
        double date, dateGet, quantity, value, drawn;
    };
    std::vector<Line> lines(size_t(std::max(o.lines, 0)));
    for (size_t i = 0; i < lines.size(); ++i) {
        Line &l = lines[i];
        l.sale = i > 0 && rng.between(0, 1) == 1;
        l.date = FirstDay + std::floor(double(i) * days / double(lines.size()));
        l.dateGet = l.date + (rng.between(0, 9) < 7 ? 0 : rng.between(1, 5));
        // The first line stocks the feed; purchases then bring in more than goes out.
        l.quantity = i == 0 ? 5000 : l.sale ? rng.between(20, 80) : rng.between(100, 300);
        l.value =
            l.sale ? l.quantity * SalePrice : round2(l.quantity * rng.between(1000, 1400) / 100.0);
        l.drawn = 0;
    }
    struct Withdrawal {
        double date, quantity, value;
    };
    std::vector<Withdrawal> taken(size_t(std::max(o.withdrawals, 0)));
    for (size_t i = 0; i < taken.size(); ++i)
        taken[i] = {FirstDay + 1 + std::floor(double(i) * (days - 1) / double(taken.size())),
                    double(rng.between(20, 80)), 0};

    // The values drawn, at the average each movement out meets in replay order (a line on
    // the day it was received or sent, never before its date here).
    std::vector<Move> moves;
    moves.reserve(lines.size() + taken.size());
    for (Line &l : lines)
        moves.push_back({l.dateGet, !l.sale, l.quantity, l.sale ? &l.drawn : &l.value});
    for (Withdrawal &w : taken)
        moves.push_back({w.date, false, w.quantity, &w.value});
    std::stable_sort(moves.begin(), moves.end(), [](const Move &a, const Move &b) {
        if (a.day != b.day)
            return a.day < b.day;
        if (a.in != b.in)
            return a.in;
        return a.quantity < b.quantity;
    });
    History h;
    for (const Move &m : moves) {
        if (m.in) {
            h.quantity += m.quantity;
            h.value += *m.value;
        } else {
            *m.value = round2(m.quantity * h.value / h.quantity);
            h.quantity -= m.quantity;
            h.value -= *m.value;
        }
        h.lastDay = std::max(h.lastDay, m.day);
    }

    for (const bool sale : {false, true}) {
        const QString &file = sale ? File::Sold : File::Purchase;
        bench::Rows rows(farm + file, purchaseTableDef(file));
        for (const Line &l : lines) {
            if (l.sale != sale)
                continue;
            rows.set(fld::Date, l.date)
                .set(fld::ProdCode, Feed)
                .set(fld::Amount, l.quantity)
                .set(fld::PerAmount, l.quantity)
                .set(fld::Paid, false)
                .set(fld::GoInvt, true)
                .set(fld::TotalValue, l.value)
                .set(fld::GetGoody, true)
                .set(fld::DateGet, l.dateGet)
                .set(fld::EndInUnit, 0)
                .set(fld::ProcStatus, ProcStatus::Posted)
                .set(fld::ValueDrawn, sale ? QVariant(l.drawn) : QVariant(0.0));
            rows.next();
        }
        rows.finish();
    }
    {
        bench::Rows rows(farm + File::TranSac, transacTableDef(File::TranSac));
        for (const Withdrawal &w : taken) {
            rows.set(fld::Date, w.date)
                .set(fld::ProdCode, Feed)
                .set(fld::Amount, w.quantity)
                .set(fld::PerAmount, w.quantity)
                .set(fld::TotalValue, w.value)
                .set(fld::TargetUnit, SowUnit);
            rows.next();
        }
        rows.finish();
    }
    {
        bench::Rows rows(farm + File::Inventor, inventorTableDef());
        rows.set(fld::ProdCode, Feed)
            .set(fld::Date, h.lastDay)
            .set(fld::ActionCode, ActionCode::Movement)
            .set(fld::TotalUnit, h.quantity)
            .set(fld::TotalStdUnit, h.quantity)
            .set(fld::TotalValue, h.value)
            .set(fld::ValueUnit, h.value / h.quantity)
            .set(fld::ValueStdUnit, h.value / h.quantity);
        rows.next();
        rows.finish();
    }
    return h;
}

// A stock count of the feed on `day` at the stock the stock module gives as at that day.
void countOn(core::GlobalContext &ctx, double day)
{
    TInvData data(ctx);
    if (!data.OpenCheckFile())
        throw db::DbError(0, QStringLiteral("the stock count set did not open"));
    TCheckInvRec at;
    data.FindInventory(Feed, {}, false, at, day);
    data.CloseCheckFile();
    db::Table counts;
    counts.setTableName(ctx.zqFarmFilePath + File::CheckInv);
    counts.open();
    counts.append();
    counts.fieldByName(fld::ProdCode).setAsInteger(Feed);
    counts.fieldByName(fld::Date).setAsFloat(day);
    counts.fieldByName(fld::ActionCode).setAsInteger(ActionCode::Count);
    counts.fieldByName(fld::TotalUnit).setAsFloat(at.TotalStdUnit);
    counts.fieldByName(fld::TotalStdUnit).setAsFloat(at.TotalStdUnit);
    counts.fieldByName(fld::TotalValue).setAsFloat(at.TotalValue);
    counts.fieldByName(fld::ValueUnit).setAsFloat(at.ValueStdUnit);
    counts.fieldByName(fld::ValueStdUnit).setAsFloat(at.ValueStdUnit);
    counts.post();
    counts.close();
}

void print(const char *what, const char *setting, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%-58s median %8.2f ms  worst %8.2f ms  (%s)\n", what,
                times.empty() ? 0.0 : times[times.size() / 2], times.empty() ? 0.0 : times.back(),
                setting);
    std::fflush(stdout);
}

// The three figures; `last` is the last movement's day, moved on by the postings made.
void timeAll(const Options &o, core::GlobalContext &ctx, double &last, double monthFirst,
             const char *setting)
{
    for (const QString &name : {File::Purchase, File::Sold, File::TranSac, File::Inventor})
        bench::warmFile(ctx.zqFarmFilePath + name);

    cashreports::StockReportParams month;
    month.firstDay = monthFirst;
    month.lastDay = monthFirst + 29;
    month.choice = cashreports::StockChoice::FromSet;
    month.setCodes = {Feed};
    size_t events = 0;
    print("(a) report 251, the feed's month", setting,
          bench::timeEach(o.repeats, [&](int) -> std::function<void()> {
              return [&] {
                  const cashreports::StockCardResult r = cashreports::CollectStockCard(ctx, month);
                  events = r.products.empty() ? 0 : r.products.front().events.size();
              };
          }));
    double closing = 0;
    print("(a) report 250, the feed's month", setting,
          bench::timeEach(o.repeats, [&](int) -> std::function<void()> {
              return [&] {
                  const cashreports::SumStockResult r = cashreports::CollectSumStock(ctx, month);
                  closing = r.lines.empty() ? 0 : r.lines.front().closing.quantity;
              };
          }));
    {
        TCostData cost(ctx);
        if (!cost.OpenInventory())
            throw db::DbError(0, QStringLiteral("the report stock set did not open"));
        TCheckInvRec at;
        print("    of (a): report module's stock as at the month's end", setting,
              bench::timeEach(o.repeats, [&](int) -> std::function<void()> {
                  return [&] { cost.FindInventory(Feed, at, month.lastDay); };
              }));
        cost.CloseInventory();
    }
    std::printf("    (the card holds %zu lines; the month closes at %.0f)\n", events, closing);

    // A withdrawal a month before the last movement, at the value the screen proposes.
    {
        TInvData proposing(ctx);
        if (!proposing.OpenCheckFile())
            throw db::DbError(0, QStringLiteral("the stock count set did not open"));
        TInvData data(ctx);
        TMovementEntry entry(data, MovementKind::Withdrawal);
        if (!entry.Open())
            throw db::DbError(0, QStringLiteral("the withdrawal set did not open"));
        const double day = last - 30;
        print("(c) back-dated withdrawal saved, a month before the last", setting,
              bench::timeEach(o.repeats, [&](int) -> std::function<void()> {
                  TProductRec product;
                  TScaleRec scale;
                  TCheckInvRec stock;
                  entry.ReadProduct(Feed, product, scale, stock);
                  TCheckInvRec at;
                  proposing.FindInventory(Feed, scale, false, at, day);
                  TTransacRec line;
                  line.Date = day;
                  line.ProdCode = Feed;
                  line.PerAmount = 40;
                  line.TotalValue = round2(line.PerAmount * at.ValueStdUnit);
                  line.TargetUnit = SowUnit;
                  return [&entry, line, product, scale, stock]() mutable {
                      if (!entry.Save(line, product, scale, stock))
                          throw db::DbError(0, QStringLiteral("a withdrawal was refused"));
                  };
              }));
        entry.Close();
        proposing.CloseCheckFile();
    }

    // A received purchase after the last movement, each on a day of its own.
    {
        trading::TTradeData data(ctx);
        trading::TTradeEntry entry(data, trading::TradeKind::Purchase);
        if (!entry.Open())
            throw db::DbError(0, QStringLiteral("the purchase set did not open"));
        TCheckInvRec running;
        print("(b) purchase saved, after the last movement", setting,
              bench::timeEach(o.repeats, [&](int) -> std::function<void()> {
                  trading::TradeLine line;
                  last += 1;
                  line.line.Date = line.line.DateGet = last;
                  line.line.ProdCode = Feed;
                  line.line.Amount = line.line.PerAmount = 200;
                  line.line.TotalValue = 2400; // within the range of the prices paid
                  line.line.GoInvt = line.line.GetGoody = true;
                  return [&entry, line, &running]() mutable {
                      if (entry.Save(line, running) < 0)
                          throw db::DbError(0, QStringLiteral("a purchase was refused"));
                  };
              }));
        entry.Close();
        std::printf("    (running row: %.0f at %.2f)\n", running.TotalStdUnit,
                    running.ValueStdUnit);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::Options args(app.arguments());
    Options o;
    o.folder = args.value(QStringLiteral("--folder"));
    o.lines = args.number(QStringLiteral("--lines"), o.lines);
    o.withdrawals = args.number(QStringLiteral("--withdrawals"), o.withdrawals);
    o.years = std::max(1, args.number(QStringLiteral("--years"), o.years));
    o.repeats = std::max(1, args.number(QStringLiteral("--repeats"), o.repeats));
    QTemporaryDir temp;
    const QString root = o.folder.isEmpty() ? temp.path() : o.folder;
    core::ScriptedMessageScope messages;
    try {
        core::GlobalContext ctx;
        QElapsedTimer made;
        made.start();
        bench::makeStockFarmOfUnits(root, ctx, 1);
        const History h = writeHistory(o, ctx);
        ctx.today = h.lastDay + 60;
        ctx.FarmName = QStringLiteral("BENCH");
        std::printf("one feed: %d purchase and sale lines, %d withdrawals over %d years, written "
                    "in %.1f s; stock %.0f worth %.2f; machine load %s\n",
                    o.lines, o.withdrawals, o.years, made.nsecsElapsed() / 1e9, h.quantity, h.value,
                    qPrintable(bench::loadAverage()));
        double last = h.lastDay;
        // The month the reports take ends a month before the last movement.
        const double monthFirst = h.lastDay - 59;
        timeAll(o, ctx, last, monthFirst, "no count");
        countOn(ctx, monthFirst - 1);
        timeAll(o, ctx, last, monthFirst, "counted the day before the month");
        std::printf("machine load at the end %s\n", qPrintable(bench::loadAverage()));
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "bench_stockhistory: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
