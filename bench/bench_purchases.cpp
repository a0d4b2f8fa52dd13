// Purchases and sales benchmark: prints figures and whether each bar is met. Not a test.
//
//   bench_purchases [--folder DIR] [--savers N] [--saves N]
//
// A farm of 20 feeds with 50,000 purchases and 50,000 sales over 5 years written straight
// into the files, 30,000 of their payments, and the running row of each feed.
// 1. The save of a received purchase paid by cheque (posting, line, payment and cheque rows
//    as one change) while N other processes (default 3) save the same: the median and the
//    slowest save (bars: median 30 ms, slowest 300 ms).
// 2. The list page's date search: the purchase list in date order moved to a date
//    (bar 50 ms).

#include "bench/datagen.h"
#include "bench/measure.h"
#include "bench/stockfarm.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/errors.h"
#include "db/schema.h"
#include "db/table.h"
#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "trading/tradeentry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace stock;
using namespace farmtables;

// Five years of days from 43000, so today becomes 43000 + 1825 = 44825; Trades is the count of
// purchases and, separately, of sales.
constexpr double FirstDay = 43000;
constexpr int Days = 5 * 365;
constexpr int Products = 20;
constexpr int Trades = 50000;
constexpr int Payments = 30000;

// Shared by the parent and the --saver children so both see the same paths, timeout and today.
void useFarm(const QString &root, core::GlobalContext &ctx)
{
    bench::useStockFarm(root, ctx);
    ctx.zqTimeOut = 20;
    ctx.today = FirstDay + Days;
}

void makeFarm(const QString &root, core::GlobalContext &ctx)
{
    // The common stock farm is made first, then useFarm sets the context the way the children will
    // have it.
    bench::makeStockFarm(root, ctx);
    useFarm(root, ctx);
    // The empty templates the purchase set copies from (the partner list).
    for (const db::TableDef &def : db::SchemaRegistry::templates())
        if (!QFile::exists(ctx.programpath + def.fileName))
            db::Table::createTable(ctx.programpath + def.fileName, def);
    const QString farm = ctx.zqFarmFilePath;
    {
        // Twenty products, all in class 601, counted in pieces and marked for both buying and
        // selling.
        db::Table products;
        products.setTableName(farm + File::Product);
        products.open();
        for (int i = 0; i < Products; ++i) {
            products.append();
            products.fieldByName(fld::ProdClass).setAsInteger(601);
            products.fieldByName(fld::ProdName).setAsString(QStringLiteral("อาหาร %1").arg(i + 1));
            products.fieldByName(fld::UnitCall).setAsString(QStringLiteral("กระสอบ"));
            products.fieldByName(fld::StdUnit).setAsInteger(ScaleCode::Piece);
            products.fieldByName(fld::PriceStd).setAsBoolean(true);
            products.fieldByName(fld::CanBeBought).setAsBoolean(true);
            products.fieldByName(fld::CanBeSold).setAsBoolean(true);
            products.fieldByName(fld::Deleted).setAsInteger(1);
            products.post();
        }
    }
    // Fixed seed; bought, sold and value are indexed by product number 1 to 20, slot 0 unused, and
    // collect what the running rows need.
    bench::Rng rng(31);
    std::vector<double> bought(Products + 1), sold(Products + 1), value(Products + 1);
    // Iterating pointers to the two file names lets the address comparison tell the sales pass
    // from the purchases pass.
    for (const QString *file : {&File::Purchase, &File::Sold}) {
        const bool sale = file == &File::Sold;
        bench::TableWriter lines(farm + *file, purchaseTableDef(*file));
        bench::TableWriter pays(farm + (sale ? File::Recvable : File::Payable),
                                payTableDef(sale ? File::Recvable : File::Payable));
        int payNo = 0;
        for (int i = 0; i < Trades; ++i) {
            const int product = rng.between(1, Products);
            const double amount = rng.between(1, 20);
            const double date = FirstDay + double(i) * Days / Trades;
            // i % 10 < 3 marks 3 of every 10 lines, 15,000 per file and 30,000 over both.
            const bool paid = i % 10 < 3; // 30 of every 100 lines: Payments in all
            // A purchase line is 40 per unit and a sale 50; only purchase value is summed, so the
            // running value rests on purchase cost.
            const double price = amount * (sale ? 50 : 40);
            (sale ? sold : bought)[product] += amount;
            if (!sale)
                value[product] += price;
            // A paid line carries the number of its payment row and the payment row carries the
            // line number i + 1, so the two point at each other; unpaid lines carry 0.
            lines.add({i + 1, date, product, 0.0, amount, paid, true, price, 30, 0, true, date, 0,
                       paid ? payNo + 1 : 0, 1});
            if (paid)
                pays.add(
                    {++payNo, date, 0.0, sale ? 903 : 808, 1105, QString(), price, i + 1, 0, 0});
        }
        lines.finish(Trades + 1);
        pays.finish(payNo + 1);
    }
    // One running row per product dated the last day: the stock is bought minus sold and the value
    // is the purchase cost scaled to that stock, e.g. 4000 paid for 100 units with 60 sold gives
    // 40 units worth 1600, 40 each.
    bench::TableWriter running(farm + File::Inventor, inventorTableDef());
    for (int p = 1; p <= Products; ++p) {
        const double stdUnits = bought[p] - sold[p];
        const double total = value[p] * stdUnits / bought[p];
        running.add({p, p, FirstDay + Days - 1, 1001, 0.0, stdUnits, total, 0.0, total / stdUnits});
    }
    running.finish(Products + 1);
}

// One workstation saving received, cheque-paid purchases; the time of each save in ms.
std::vector<double> savePurchases(core::GlobalContext &ctx, int saves)
{
    // Opens the purchase entry once; each save builds a line received the day before today for
    // product 1 + i % 20, 10 units worth 400, with a payment of 400 and a cheque.
    trading::TTradeData data(ctx);
    trading::TTradeEntry entry(data, trading::TradeKind::Purchase);
    if (!entry.Open())
        throw db::DbError(0, QStringLiteral("the purchase set did not open"));
    std::vector<double> times = bench::timeEach(saves, [&](int i) -> std::function<void()> {
        trading::TradeLine line;
        line.line.Date = line.line.DateGet = ctx.today - 1;
        line.line.ProdCode = 1 + i % Products;
        line.line.PerAmount = 10;
        line.line.TotalValue = 400;
        line.line.GoInvt = line.line.GetGoody = line.line.Paid = true;
        line.pay.Date = ctx.today - 1;
        line.pay.PayType = 1102;
        line.pay.Amount = 400;
        // Cheque numbers run C0, C1 and on by save index within one process.
        line.cheque = {
            0, QStringLiteral("ธนาคาร"), ctx.today, QStringLiteral("C%1").arg(i), false, false, 0};
        // The callable holds its own copy of the line and a fresh stock record per save; a
        // negative Save result throws DbError and stops the run.
        return [&entry, line]() mutable {
            TCheckInvRec stock;
            if (entry.Save(line, stock) < 0)
                throw db::DbError(0, QStringLiteral("a save was refused"));
        };
    });
    // The entry is closed only after every save has been timed.
    entry.Close();
    return times;
}

void benchSaves(const QString &root, core::GlobalContext &ctx, int savers, int saves)
{
    // Both bars are checked: the median against 30 ms and the slowest against 300 ms.
    const bench::SaveTimes t = bench::timeBesideOtherSavers(
        root, savers, saves, [&] { return savePurchases(ctx, saves); });
    std::printf("save of a received purchase paid by cheque with %d other processes saving: "
                "median %.2f ms, 90%% %.2f ms, slowest %.2f ms over %zu saves (bars median 30 ms: "
                "%s, slowest 300 ms: %s)\n",
                savers, t.median, t.ninety, t.slowest, t.count, t.median < 30 ? "met" : "NOT MET",
                t.slowest < 300 ? "met" : "NOT MET");
}

void benchDateSearch(core::GlobalContext &ctx)
{
    trading::TTradeData data(ctx);
    if (!data.OpenPurchaseFile())
        throw db::DbError(0, QStringLiteral("the purchase set did not open"));
    db::Table &lines = data.PurchaseTB();
    // The list is switched to its date index before the searches, so findNearest seeks by date.
    lines.setIndexName(ind::DateInd);
    lines.first();
    bench::Rng rng(5);
    double slowest = 0;
    for (int i = 0; i < 20; ++i) {
        // Twenty dates drawn with seed 5 from 43000 to 44825; only the slowest seek is reported,
        // and the timer covers findNearest alone.
        const double date = FirstDay + rng.between(0, Days);
        QElapsedTimer timer;
        timer.start();
        lines.findNearest({date});
        slowest = std::max(slowest, timer.nsecsElapsed() / 1e6);
    }
    std::printf("date search of the purchase list (%d lines), slowest of 20: %.2f ms (bar 50 ms: "
                "%s)\n",
                lines.recordCount(), slowest, slowest < 50 ? "met" : "NOT MET");
    data.ClosePurchaseFile();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    core::ScriptedMessageScope messages;
    try {
        // The --saver mode: folder second, save count third, no farm made.
        if (args.value(1) == QStringLiteral("--saver")) {
            core::GlobalContext ctx;
            useFarm(args.value(2), ctx);
            savePurchases(ctx, args.value(3).toInt());
            return 0;
        }
        const bench::SaverOptions options = bench::readSaverOptions(args);
        QTemporaryDir temp;
        const QString root = options.folder.isEmpty() ? temp.path() : options.folder;
        core::GlobalContext ctx;
        QElapsedTimer timer;
        timer.start();
        makeFarm(root, ctx);
        std::printf("farm of %d feeds, %d purchases, %d sales and %d payments made in %.1f s "
                    "(%s)\n",
                    Products, Trades, Trades, Payments, timer.elapsed() / 1000.0,
                    qPrintable(bench::loadAverage()));
        // The date search runs before the saves, on the generated purchase lines without the rows
        // the save bench adds.
        benchDateSearch(ctx);
        benchSaves(root, ctx, options.savers, options.saves);
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "bench_purchases: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
