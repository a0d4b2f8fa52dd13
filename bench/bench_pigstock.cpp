// Pig stock screens benchmark: prints figures and whether each bar is met. Not a test.
//
//   bench_pigstock [--folder DIR] [--savers N] [--saves N]
//
// A farm of 40 units (types 52 to 59) with 3 years of pig movements written straight into
// the files: 30,000 in/out events, 20,000 transfers, 20,000 moves, 20,000 pig purchases and
// sales, counts at every quarter end and a monthly price of 20 pig products.
// 1. The pig count search of all 40 units as at a date, as the pig count screen runs it
//    (bar 0.5 s).
// 2. The prices of a day for the 20 pig products (bar 50 ms).
// 3. A save on a screen (an in/out event appended under the table's write lock through the
//    record layer) while N other processes (default 3) save to the same table: the median
//    and the slowest of the saves (bar: median under 20 ms).

#include "bench/datagen.h"
#include "bench/measure.h"
#include "bench/stockfarm.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/errors.h"
#include "db/fileset.h"
#include "db/schema.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/farmentrylogic.h"
#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "stock/referencetables.h"
#include "trading/pigentry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace stock;
using namespace farmtables;
namespace Unit = farmdata::UnitNameFields;

// Day numbers are plain doubles; the data spans FirstDay up to FirstDay + Days, so today is set to
// 44000 + 1095 = 45095, one day past the last generated event.
constexpr double FirstDay = 44000;
constexpr int Days = 3 * 365;
constexpr int Units = 40;
constexpr int Products = 20;

// Points the context at the farm under root; the --saver branch of main calls this alone, so the
// child processes get the same paths, timeout and today as the parent without making a farm.
void useFarm(const QString &root, core::GlobalContext &ctx)
{
    bench::useStockFarm(root, ctx);
    ctx.zqTimeOut = 20;
    ctx.today = FirstDay + Days;
}

// Appends rows through a cursor (the small tables).
void appendRows(const QString &path, int count, const std::function<void(db::Table &, int)> &fill)
{
    // fill runs between append and post, so its field writes go into the new row, which post then
    // stores; one cursor is opened for all count rows.
    db::Table table;
    table.setTableName(path);
    table.open();
    for (int i = 0; i < count; ++i) {
        table.append();
        fill(table, i);
        table.post();
    }
}

void makeFarm(const QString &root, core::GlobalContext &ctx)
{
    // Builds the farm in order: folders, context, reference tables, any missing empty templates,
    // the farm tables, then the rows; a reference table that fails to write throws DbError with
    // the text it reported.
    const QDir dir(root);
    for (const char *sub : {"program", "farm", "private"})
        dir.mkpath(QString::fromLatin1(sub));
    useFarm(root, ctx);
    QString error;
    if (!farmdata::writeReferenceTables(ctx.programpath, error) ||
        !writeStockReferenceTables(ctx.programpath, error))
        throw db::DbError(0, error);
    // Templates are made only when absent, so a rerun on the same --folder keeps the existing
    // ones, while the unit name table and the farm tables below are created each time.
    for (const db::TableDef &def : db::SchemaRegistry::templates())
        if (!QFile::exists(ctx.programpath + def.fileName))
            db::Table::createTable(ctx.programpath + def.fileName, def);
    db::Table::createTable(ctx.programpath + farmdata::unitNameTableDef().fileName,
                           farmdata::unitNameTableDef());
    for (const QString &name : db::fileset::tableFiles(farmdata::FarmTableFiles()))
        db::Table::createTable(ctx.zqFarmFilePath + name, *db::SchemaRegistry::find(name));
    // QFile::copy does not overwrite an existing file, so the old scale file is removed first.
    QFile::remove(ctx.zqFarmFilePath + File::Scale);
    QFile::copy(ctx.programpath + File::Scale, ctx.zqFarmFilePath + File::Scale);

    // Forty units in herd 1 named U01 to U40; i % 8 spreads them over types 52 to 59, five units
    // of each.
    appendRows(ctx.zqMainFilePath + File::UnitName, Units, [](db::Table &t, int i) {
        t.fieldByName(Unit::HerdNumber).setAsInteger(1);
        t.fieldByName(Unit::UnitName)
            .setAsString(QStringLiteral("U%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        t.fieldByName(Unit::UnitType).setAsInteger(52 + i % 8);
        t.fieldByName(Unit::Status).setAsInteger(1);
    });
    // Twenty products; product i gets class 617 + i % 8, and even i take the by-head unit, odd i
    // the by-weight one.
    appendRows(ctx.zqFarmFilePath + File::Product, Products, [](db::Table &t, int i) {
        const int prodClass = 617 + i % 8;
        t.fieldByName(fld::ProdClass).setAsInteger(prodClass);
        t.fieldByName(fld::ProdName).setAsString(QStringLiteral("สุกร %1").arg(i + 1));
        t.fieldByName(fld::UnitCall).setAsString(QStringLiteral("ตัว"));
        t.fieldByName(fld::StdUnit)
            .setAsInteger(i % 2 ? ScaleCode::PigByWeight : ScaleCode::PigByHead);
        t.fieldByName(fld::Deleted).setAsInteger(1);
    });
    // Products * 36 = 720 rows, one per product per 30-day step: i / Products is the step and i %
    // Products + 1 the product, so i = 45 gives product 6 dated 44000 + 2 * 30 = 44060 with price
    // 50 + 45 % 7 = 53; even products get a zero amount and price.
    appendRows(ctx.zqFarmFilePath + File::PigPrice, Products * 36, [](db::Table &t, int i) {
        const int product = i % Products + 1;
        const bool byHead = product % 2 == 1;
        t.fieldByName(fld::ProdCode).setAsInteger(product);
        t.fieldByName(fld::Date).setAsFloat(FirstDay + (i / Products) * 30);
        t.fieldByName(fld::StdAmount).setAsFloat(byHead ? 30 : 0);
        t.fieldByName(fld::AmountPrice).setAsFloat(byHead ? 1800 : 0);
        t.fieldByName(fld::PerAmountPrice).setAsFloat(50 + i % 7);
    });

    // A fixed seed, so every run writes the same movements.
    bench::Rng rng(17);
    const QString farm = ctx.zqFarmFilePath;
    auto unit = [&] { return rng.between(1, Units); };
    // Spreads row i of count evenly over the three years: i = 15000 of 30000 lands on 44000 +
    // 547.5.
    auto day = [&](int i, int count) { return FirstDay + double(i) * Days / count; };
    const int events = 30000, transfers = 20000, moves = 20000, trades = 10000;
    {
        // The large tables go through bench::TableWriter rather than a cursor; each finish is
        // given one past the last row number written.
        bench::TableWriter writer(farm + File::RunPigInv, runPigInvTableDef());
        for (int i = 0; i < events; ++i) {
            QVariantList row{i + 1, unit(), day(i, events)};
            for (int k = 0; k < 10; ++k)
                row << rng.between(0, 5);
            row << 0.0 << rng.between(0, 5) << rng.between(0, 5);
            writer.add(row);
        }
        writer.finish(events + 1);
    }
    {
        bench::TableWriter writer(farm + File::MovePig, movePigTableDef());
        for (int i = 0; i < moves; ++i)
            writer.add({i + 1, day(i, moves), unit(), rng.between(0, 3), rng.between(0, 3),
                        rng.between(0, 3), rng.between(0, 3), rng.between(0, 3), rng.between(0, 3),
                        unit(), 0.0});
        writer.finish(moves + 1);
    }
    {
        bench::TableWriter writer(farm + File::SendProd, sendProdTableDef());
        for (int i = 0; i < transfers; ++i)
            writer.add({i + 1, unit(), rng.between(1, Products), day(i, transfers),
                        double(rng.between(1, 30)), 900.0, unit(), 0.0, 0, 0});
        writer.finish(transfers + 1);
    }
    // Purchases and sales share one layout and get 10,000 rows each, the 20,000 of the header; the
    // value columns are the head count times 100 and times 3000.
    for (const QString &file : {File::Purchase, File::Sold}) {
        bench::TableWriter writer(farm + file, purchaseTableDef(file));
        for (int i = 0; i < trades; ++i) {
            const double heads = rng.between(1, 40);
            const double date = day(i, trades);
            writer.add({i + 1, date, rng.between(1, Products), heads, heads * 100, true, true,
                        heads * 3000, 0, 0, true, date, unit(), 0, 1});
        }
        writer.finish(trades + 1);
    }
    bench::TableWriter writer(farm + File::CheckPigInv, pigCountTableDef(File::CheckPigInv));
    int no = 0;
    // Counts at day 90, 180, up to 1080 of the span, twelve quarters, for each of the 40 units:
    // 480 rows numbered 1 to 480.
    for (int d = 90; d < Days; d += 90)
        for (int u = 1; u <= Units; ++u)
            writer.add({++no, u, FirstDay + d, 100, 5, 200, 300, 400, 20});
    writer.finish(no + 1);
}

void benchSearch(core::GlobalContext &ctx)
{
    // The claim on the pig count tables is taken before timing and must succeed; the best of three
    // runs is reported with the row count the search returned.
    trading::TTradeData data(ctx);
    trading::PigCountClaim claim(data);
    if (!claim.Claim())
        throw db::DbError(0, QStringLiteral("the pig count tables could not be claimed"));
    int rows = 0;
    const double seconds =
        bench::bestOf(3, [&] { rows = trading::SearchPigCounts(data, ctx.today - 40); });
    std::printf("pig count search, %d units as at a date: %.3f s (bar 0.5 s: %s)\n", rows, seconds,
                seconds < 0.5 ? "met" : "NOT MET");
}

void benchPrices(core::GlobalContext &ctx)
{
    // The day price list is prepared and the price set opened before timing, so the best of five
    // covers ListPricesOfDay alone.
    trading::TTradeData data(ctx);
    trading::PrepareDayPriceList(ctx.programpath, ctx.zqPrivateDir);
    if (!data.OpenPigPriceFile())
        throw db::DbError(0, QStringLiteral("the price set did not open"));
    int listed = 0;
    const double seconds =
        bench::bestOf(5, [&] { listed = trading::ListPricesOfDay(data, ctx.today - 400); });
    std::printf("prices of a day, %d pig products: %.1f ms (bar 50 ms: %s)\n", listed,
                seconds * 1000, seconds < 0.05 ? "met" : "NOT MET");
    data.ClosePigPriceFile();
}

// One workstation saving events to the in/out table; the time of each save in ms.
std::vector<double> saveEvents(core::GlobalContext &ctx, int saves)
{
    // Opens the in/out set once for this workstation; the outer lambda builds the event for save i
    // and the returned callable does only the save, holding the set by reference and its own copy
    // of the event.
    trading::TTradeData data(ctx);
    if (!data.OpenRunPigFiles())
        throw db::DbError(0, QStringLiteral("the in/out set did not open"));
    return bench::timeEach(saves, [&](int i) -> std::function<void()> {
        // Save i goes to unit 1 + i % 40, so i = 41 saves for unit 2, all dated today with one sow
        // out; a negative SaveEvent result is a refusal and ends the run with DbError.
        TRunPigRec event{0, 1 + i % Units, ctx.today};
        event.SowOut = 1;
        return [&data, event]() mutable {
            if (trading::SaveEvent(data, event) < 0)
                throw db::DbError(0, QStringLiteral("a save was refused"));
        };
    });
}

void benchSaves(const QString &root, core::GlobalContext &ctx, int savers, int saves)
{
    // The figures come from bench::timeBesideOtherSavers with saveEvents as this process's work;
    // only the median is held to the 20 ms bar, the 90% and slowest are printed alone.
    const bench::SaveTimes t =
        bench::timeBesideOtherSavers(root, savers, saves, [&] { return saveEvents(ctx, saves); });
    std::printf("save of an in/out event with %d other processes saving: median %.2f ms, "
                "90%% %.2f ms, slowest %.2f ms over %zu saves (bar median 20 ms: %s)\n",
                savers, t.median, t.ninety, t.slowest, t.count, t.median < 20 ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    core::ScriptedMessageScope messages;
    try {
        // With --saver the program only points a context at the folder given second and runs the
        // count of saves given third, then exits 0; no farm is made and nothing is printed.
        if (args.value(1) == QStringLiteral("--saver")) {
            core::GlobalContext ctx;
            useFarm(args.value(2), ctx);
            saveEvents(ctx, args.value(3).toInt());
            return 0;
        }
        const bench::SaverOptions options = bench::readSaverOptions(args);
        // The temporary folder is made in every run but holds the farm only when --folder is
        // empty; QTemporaryDir removes it when main returns, while a given folder is kept.
        QTemporaryDir temp;
        const QString root = options.folder.isEmpty() ? temp.path() : options.folder;
        core::GlobalContext ctx;
        QElapsedTimer timer;
        timer.start();
        makeFarm(root, ctx);
        std::printf("farm of %d units and 3 years of pig movements made in %.1f s (%s)\n", Units,
                    timer.elapsed() / 1000.0, qPrintable(bench::loadAverage()));
        // The search and the price list run before the saves, so the rows the save bench adds are
        // not in their timed reads.
        benchSearch(ctx);
        benchPrices(ctx);
        benchSaves(root, ctx, options.savers, options.saves);
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "bench_pigstock: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
