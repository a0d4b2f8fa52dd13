// Running stock benchmark: prints figures and whether each bar is met. Not a test.
//
//   bench_stock [--folder DIR] [--products N] [--postings N] [--movements N] [--reuse]
//
// 1. Posting: N postings (default 100,000; half receipts, half issues) over the products, each
//    on the product the loop stands on (as the screens post)
//    (default 500), each a running-stock posting and its movement row, all under one write
//    lock of the tables (one change). Bar: at least 30,000 postings a second.
// 2. Stock as at a date: the movement tables hold N rows (default 1,000,000: purchases,
//    returns, withdrawals and sales) written straight into the files; the stock of every
//    product as at a date near the end is recomputed from them. Bar: all products in under
//    0.5 second.
// 3. The report data module on the same farm: the stock of every product as at a date
//    (bar 0.5 s) and the pig count of 40 units at 12 month ends (bar 1 s). Each figure reads
//    only its product's or unit's rows: a product and a unit with a few rows of their own
//    are timed beside the others, in the same full tables.
//
// The farm is made in DIR (a temporary folder unless given).

#include "bench/datagen.h"
#include "bench/measure.h"
#include "bench/stockfarm.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/errors.h"
#include "db/table.h"
#include "db/fileset.h"
#include "db/schema.h"
#include "farmdata/farmdata.h"
#include "farmdata/farmentrylogic.h"
#include "stock/costdata.h"
#include "stock/invdata.h"
#include "stock/stockchange.h"
#include "farmtables/farmtables.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace stock;
using namespace farmtables;

constexpr double FirstDay = 44000; // 18 June 2020
constexpr int PieceScale = ScaleCode::Piece;
constexpr int FirstPigUnit = 101; // the 40 units of the pig counts
constexpr int PigUnits = 40;

struct Options {
    QString folder;
    int products = 500;
    int postings = 100000;
    int movements = 1000000;
    bool reuse = false; // the farm of an earlier run in --folder: only the stock as at a date
};

Options parse(const QStringList &args)
{
    Options o;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--folder"))
            o.folder = args[i + 1];
        else if (args[i] == QStringLiteral("--products"))
            o.products = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--postings"))
            o.postings = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--movements"))
            o.movements = args[i + 1].toInt();
    }
    o.reuse = args.contains(QStringLiteral("--reuse"));
    return o;
}

// A program folder with the code book and units of measure, a site with the unit table and
// a farm folder with every stock table, the products written straight in.
void makeFarm(const QString &root, int products, core::GlobalContext &ctx)
{
    bench::makeStockFarm(root, ctx);
    bench::TableWriter writer(ctx.zqFarmFilePath + File::Product, productTableDef());
    for (int code = 1; code <= products; ++code)
        writer.add({code, 601 + code % 12, 0, QStringLiteral("สินค้า %1").arg(code),
                    QStringLiteral("ถุง"), PieceScale, true, 0.0, 0.0, true, true, false, 1, 0});
    // One more product with a few rows of its own (the third part times it).
    writer.add({products + 1, 601, 0, QStringLiteral("สินค้าน้อย"), QStringLiteral("ถุง"), PieceScale,
                true, 0.0, 0.0, true, true, false, 1, 0});
    writer.finish(products + 2);
}

// Postings through the record layer, half receipts (returns) then half issues (withdrawals),
// each half one change under the write locks.
void benchPostings(const Options &o, core::GlobalContext &ctx)
{
    TInvData data(ctx);
    bench::Rng rng(7);
    QElapsedTimer timer;
    qint64 elapsed = 0;
    const int half = o.postings / 2;
    for (int phase = 0; phase < 2; ++phase) {
        const bool receipts = phase == 0;
        if (!(receipts ? data.OpenReturnFile() : data.OpenTransacFile()))
            throw db::DbError(0, QStringLiteral("the movement set did not open"));
        std::vector<TProductRec> products(size_t(o.products) + 1);
        for (int code = 1; code <= o.products; ++code)
            data.GetProdRecord(products[size_t(code)], code);
        timer.start();
        {
            StockChange change(data, {&data.TransacTB()});
            if (!change.ok())
                throw db::DbError(0, QStringLiteral("the tables could not be locked"));
            for (int i = 0; i < half; ++i) {
                const TProductRec &p = products[size_t(rng.between(1, o.products))];
                // Stands on the product, as every screen does before it posts (the posting
                // leaves the product table where its caller had it).
                if (!data.ProductTB().locate(fld::ProdCode, {p.ProdCode}))
                    throw db::DbError(0, QStringLiteral("a product was not found"));
                TTransacRec line;
                line.Date = FirstDay + i / 100;
                line.ProdCode = p.ProdCode;
                line.Amount = rng.between(1, 20);
                line.PerAmount = line.Amount;
                line.TotalValue = line.Amount * rng.between(50, 150);
                StockPosting posting;
                posting.date = line.Date;
                posting.amount = line.Amount;
                posting.stdAmount = line.PerAmount;
                posting.value = line.TotalValue;
                posting.sign = receipts ? 1 : -1;
                posting.averagePrice = !receipts;
                const PostingResult posted = data.AdJustInventory(p, {}, posting);
                if (!posted)
                    throw db::DbError(0, QStringLiteral("a posting was refused"));
                line.TotalValue = posted.rowValue;
                data.AddTransacRecord(line, false);
            }
            change.commit();
        }
        elapsed += timer.nsecsElapsed();
        receipts ? data.CloseReturnFile() : data.CloseTransacFile();
    }
    const double seconds = double(elapsed) / 1e9;
    const double rate = 2.0 * half / seconds;
    std::printf("%-44s %7.3f s %10.0f postings/s   bar 30000: %s\n", "posting under one write lock",
                seconds, rate, rate >= 30000 ? "met" : "NOT MET");
}

// The movement tables filled straight, in date order, as a farm records them.
void writeMovements(const Options &o, const core::GlobalContext &ctx)
{
    bench::Rng rng(11);
    const int quarter = o.movements / 4;
    const QString farm = ctx.zqFarmFilePath;
    for (const QString &name : {File::Purchase, File::Sold}) {
        bench::TableWriter writer(farm + name, purchaseTableDef(name));
        for (int i = 0; i < quarter; ++i) {
            const double amount = rng.between(1, 20);
            const double value = amount * rng.between(50, 150);
            writer.add({i + 1,
                        FirstDay + i / 200,
                        rng.between(1, o.products),
                        amount,
                        amount,
                        true,
                        true,
                        value,
                        0,
                        0,
                        true,
                        FirstDay + i / 200,
                        FirstPigUnit + i % PigUnits,
                        0,
                        ProcStatus::Posted,
                        QString(),
                        value,
                        0,
                        0,
                        0,
                        0});
        }
        writer.finish(quarter + 1);
    }
    for (const QString &name : {File::Return, File::TranSac}) {
        bench::TableWriter writer(farm + name, transacTableDef(name));
        for (int i = 0; i < quarter; ++i) {
            const double amount = rng.between(1, 20);
            writer.add({i + 1, FirstDay + i / 200, rng.between(1, o.products), amount, amount,
                        amount * rng.between(50, 150), 1, 0});
        }
        writer.finish(quarter + 1);
    }
}

void benchStockAsAt(const Options &o, core::GlobalContext &ctx)
{
    if (!o.reuse)
        writeMovements(o, ctx);
    for (const QString &name : {File::Purchase, File::Sold, File::Return, File::TranSac})
        bench::warmFile(ctx.zqFarmFilePath + name);
    TInvData data(ctx);
    if (!data.OpenCheckFile())
        throw db::DbError(0, QStringLiteral("the stock count set did not open"));
    const double asAt = FirstDay + o.movements / 4 / 200 - 30;
    double best = 1e9;
    double check = 0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        check = 0;
        for (int code = 1; code <= o.products; ++code) {
            TCheckInvRec row;
            data.FindInventory(code, {}, false, row, asAt);
            check += row.TotalValue;
        }
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    std::printf("%-44s %7.3f s %10d products     bar 0.5 s: %s   (check %.2f, peak %.1f MB)\n",
                "stock as at a date over the movements", best, o.products,
                best < 0.5 ? "met" : "NOT MET", check, bench::mb(bench::peakRssKb()));
}

// The pig tables of the 40 units (and a 41st with a few rows), counts at every quarter end.
void writePigTables(const core::GlobalContext &ctx, int days)
{
    bench::Rng rng(13);
    const QString farm = ctx.zqFarmFilePath;
    const int events = 200000, moves = 50000, transfers = 50000;
    {
        bench::TableWriter writer(farm + File::RunPigInv, runPigInvTableDef());
        for (int i = 0; i < events; ++i) {
            QVariantList row{i + 1, FirstPigUnit + rng.between(0, PigUnits - 1),
                             FirstDay + double(i) * days / events};
            for (int k = 0; k < 10; ++k)
                row << rng.between(0, 5);
            row << 0.0 << rng.between(0, 5) << rng.between(0, 5);
            writer.add(row);
        }
        writer.finish(events + 1);
    }
    auto unit = [&] { return FirstPigUnit + rng.between(0, PigUnits - 1); };
    {
        bench::TableWriter writer(farm + File::MovePig, movePigTableDef());
        for (int i = 0; i < moves; ++i)
            writer.add({i + 1, FirstDay + double(i) * days / moves, unit(), rng.between(0, 3),
                        rng.between(0, 3), rng.between(0, 3), rng.between(0, 3), rng.between(0, 3),
                        rng.between(0, 3), unit(), 0.0});
        writer.finish(moves + 1);
    }
    {
        bench::TableWriter writer(farm + File::SendProd, sendProdTableDef());
        for (int i = 0; i < transfers; ++i)
            writer.add({i + 1, unit(), rng.between(1, 500), FirstDay + double(i) * days / transfers,
                        double(rng.between(1, 30)), 0.0, unit(), 0.0, 0, 0});
        writer.finish(transfers + 1);
    }
    bench::TableWriter writer(farm + File::CheckPigInv, pigCountTableDef(File::CheckPigInv));
    int no = 0;
    for (int day = 90; day < days; day += 90)
        for (int u = 0; u < PigUnits; ++u)
            writer.add({++no, FirstPigUnit + u, FirstDay + day, 100, 5, 200, 300, 400, 20});
    writer.finish(no + 1);
    // The 41st unit: a handful of rows of its own.
    db::Table events41;
    events41.setTableName(farm + File::RunPigInv);
    events41.open();
    for (int i = 0; i < 20; ++i) {
        events41.append();
        events41.fieldByName(fld::UnitNumber).setAsInteger(FirstPigUnit + PigUnits);
        events41.fieldByName(fld::Date).setAsFloat(FirstDay + i * 30);
        events41.fieldByName(fld::SowIn).setAsInteger(2);
        events41.post();
    }
}

void benchReportFigures(const Options &o, core::GlobalContext &ctx)
{
    const int days = o.movements / 4 / 200;
    if (!o.reuse) {
        writePigTables(ctx, days);
        db::Table light;
        light.setTableName(ctx.zqFarmFilePath + File::TranSac);
        light.open();
        for (int i = 0; i < 20; ++i) {
            light.append();
            light.fieldByName(fld::ProdCode).setAsInteger(o.products + 1);
            light.fieldByName(fld::Date).setAsFloat(FirstDay + i * 30);
            light.fieldByName(fld::Amount).setAsFloat(1);
            light.fieldByName(fld::PerAmount).setAsFloat(1);
            light.fieldByName(fld::TotalValue).setAsFloat(10);
            light.post();
        }
    }
    for (const QString &name : {File::Purchase, File::Sold, File::Return, File::TranSac,
                                File::RunPigInv, File::MovePig, File::SendProd})
        bench::warmFile(ctx.zqFarmFilePath + name);
    TCostData cost(ctx);
    if (!cost.OpenInventory())
        throw db::DbError(0, QStringLiteral("the report stock set did not open"));
    const double asAt = FirstDay + days - 30;
    const auto best = bench::bestOf;
    double check = 0;
    const double all = best(3, [&] {
        check = 0;
        for (int code = 1; code <= o.products; ++code) {
            TCheckInvRec row;
            cost.FindInventory(code, row, asAt);
            check += row.TotalValue;
        }
    });
    std::printf("%-44s %7.3f s %10d products     bar 0.5 s: %s   (check %.2f)\n",
                "report module: stock of every product", all, o.products,
                all < 0.5 ? "met" : "NOT MET", check);
    TCheckInvRec row;
    const double light = best(5,
                              [&] {
                                  for (int i = 0; i < 100; ++i)
                                      cost.FindInventory(o.products + 1, row, asAt);
                              }) /
                         100;
    std::printf("%-44s %7.1f us a product with ~%d rows, %7.1f us one with 20 rows\n",
                "  per call, by the product's own rows", all / o.products * 1e6,
                o.movements / o.products, light * 1e6);
    cost.CloseInventory();

    if (!cost.OpenPigInventory())
        throw db::DbError(0, QStringLiteral("the pig count set did not open"));
    std::vector<double> monthEnds;
    for (int m = 1; m <= 12; ++m)
        monthEnds.push_back(FirstDay + days - 360 + m * 30);
    qint64 heads = 0;
    const double pigs = best(3, [&] {
        heads = 0;
        for (int u = 0; u < PigUnits; ++u)
            for (double end : monthEnds) {
                TCheckPigRec r;
                cost.GetPigInventory(FirstPigUnit + u, 52 + u % 8, r, end);
                heads += r.Sow + r.Boar + r.Suckling + r.Nursery + r.Finisher + r.Gilt;
            }
    });
    std::printf("%-44s %7.3f s %10d figures      bar 1 s: %s   (check %lld)\n",
                "report module: pig count, 40 units x 12 ends", pigs, PigUnits * 12,
                pigs < 1.0 ? "met" : "NOT MET", static_cast<long long>(heads));
    TCheckPigRec r;
    const double lightUnit = best(5,
                                  [&] {
                                      for (double end : monthEnds)
                                          cost.GetPigInventory(FirstPigUnit + PigUnits, 52, r, end);
                                  }) /
                             12;
    std::printf("%-44s %7.1f us a unit of the 40, %7.1f us one with 20 rows\n",
                "  per call, by the unit's own rows", pigs / (PigUnits * 12) * 1e6,
                lightUnit * 1e6);
    cost.ClosePigInventory();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Options o = parse(app.arguments());
    QTemporaryDir temp;
    const QString root = o.folder.isEmpty() ? temp.path() : o.folder;
    core::ScriptedMessageScope messages; // a negative stock is told, not shown
    try {
        core::GlobalContext ctx;
        if (o.reuse) {
            bench::useStockFarm(root, ctx);
        } else {
            makeFarm(root, o.products, ctx);
            std::printf("farm of %d products in %s\n", o.products, qPrintable(root));
            benchPostings(o, ctx);
        }
        benchStockAsAt(o, ctx);
        benchReportFigures(o, ctx);
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "bench_stock: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
