// Product catalogue and feed mixing benchmark: prints figures and whether each bar is met.
// Not a test.
//
//   bench_mixing [--folder DIR] [--products N] [--movements N] [--mixings N] [--posters N]
//                [--pause MS] [--backdated]
//
// The farm: N products (default 500), 10 mixed feeds with a formula of 12 ingredients each,
// and N movement rows (default 1,000,000 withdrawals) written straight into the files.
// 1. The catalogue opens (its set, the class, unit and product lists) and its screen is
//    built offscreen. Bar: 0.3 s.
// 2. Mixings of 12 ingredients confirmed one after the other (default 100) while other
//    processes (default 3) post withdrawals of the same ingredients, one after the other
//    (or with a pause of MS milliseconds after each, as people at a keyboard would). Bars:
//    median under 25 ms, worst under 100 ms, none refused, 200 withdrawals a second. The
//    history of withdrawals ends before the days they post at; with --backdated it runs on
//    past them, so every posting replays its product from the count. The figures are mostly the disk's: each change
//    over several table files commits with a number of syncs.
//
// The farm is made in DIR (a temporary folder unless given).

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
#include "farmtables/farmtables.h"
#include "stock/catalogue.h"
#include "stock/dietmix.h"
#include "stock/forms/makename.h"
#include "stock/invdata.h"
#include "stock/movemententry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace stock;
using namespace farmtables;

constexpr double FirstDay = 46000;
constexpr int FirstPostingDay = 200; // the withdrawals' first day, after FirstDay
constexpr int Feeds = 10;
constexpr int Ingredients = 12;
constexpr int FeedHouse = 2;
constexpr int SowUnit = 1;

struct Options {
    QString folder;
    int products = 500;
    int movements = 1000000;
    int mixings = 100;
    int posters = 3;
    int pauseMs = 0;
    // The history runs on past the days the mixings and withdrawals are posted at, so each
    // of them is back-dated (the product replayed from its count); by default it ends before.
    bool backdated = false;
};

Options parse(const QStringList &args)
{
    Options o;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString &value = args[i + 1];
        if (args[i] == QStringLiteral("--folder"))
            o.folder = value;
        else if (args[i] == QStringLiteral("--products"))
            o.products = value.toInt();
        else if (args[i] == QStringLiteral("--movements"))
            o.movements = value.toInt();
        else if (args[i] == QStringLiteral("--mixings"))
            o.mixings = value.toInt();
        else if (args[i] == QStringLiteral("--posters"))
            o.posters = value.toInt();
        else if (args[i] == QStringLiteral("--pause"))
            o.pauseMs = value.toInt();
    }
    o.backdated = args.contains(QStringLiteral("--backdated"));
    return o;
}

void useFarm(const QString &root, core::GlobalContext &ctx)
{
    bench::useStockFarm(root, ctx);
    ctx.TimeOutRound = 400; // the posting processes hold the stock tables often
    ctx.zqTimeOut = 2000000;
    ctx.today = FirstDay + 400;
}

// Ingredients are products 1 to 12 (class 611, kilograms), the feeds 13 to 22 (class 615).
int ingredientCode(int i)
{
    return 1 + i;
}
int feedCode(int i)
{
    return 1 + Ingredients + i;
}

void makeFarm(const Options &o, const QString &root, core::GlobalContext &ctx)
{
    bench::makeStockFarm(
        root, ctx,
        {{SowUnit, 1, QStringLiteral("SOW"), 52, 1.0, QString(), QString(), 1, false, 0.0},
         {FeedHouse, 1, QStringLiteral("FEED"), 60, 1.0, QString(), QString(), 1, false, 0.0}});
    useFarm(root, ctx);
    bench::TableWriter products(ctx.zqFarmFilePath + File::Product, productTableDef());
    for (int code = 1; code <= o.products; ++code) {
        const bool ingredient = code <= Ingredients;
        const bool feed = !ingredient && code <= Ingredients + Feeds;
        const int prodClass = ingredient ? 611 : feed ? 615 : 601 + code % 12;
        products.add({code, prodClass, feed ? 7 : 0, QStringLiteral("สินค้า %1").arg(code), QString(),
                      ScaleCode::Kilogram, true, 0.0, 0.0, !feed, true, false, 1, 0});
    }
    products.finish(o.products + 1);

    // A large stock of every ingredient, in kilograms both ways (as purchases leave it; a
    // running row without an ordinary amount sends every withdrawal to the product's history
    // for its ratio), counted the day before the history (so that the stock recomputed from
    // the count and the rows is what the running row holds), and a long history of
    // withdrawals.
    for (const auto &[file, def, date, action] :
         {std::tuple{File::CheckInv, checkInvTableDef(), FirstDay - 1, ActionCode::Count},
          std::tuple{File::Inventor, inventorTableDef(), FirstDay, ActionCode::Movement}}) {
        bench::TableWriter stock(ctx.zqFarmFilePath + file, def);
        for (int i = 0; i < Ingredients; ++i)
            stock.add({i + 1, ingredientCode(i), date, action, 1e9, 1e9, 1e10, 10.0, 10.0});
        stock.finish(Ingredients + 1);
    }
    bench::Rng rng(5);
    bench::TableWriter withdrawals(ctx.zqFarmFilePath + File::TranSac,
                                   transacTableDef(File::TranSac));
    // Days 0 to 333, or 0 to 199: before the withdrawals (from day 200) and mixings (day 300).
    const double days = o.backdated ? 1e6 / 3000 : FirstPostingDay;
    for (int i = 0; i < o.movements; ++i) {
        const double kg = rng.between(1, 50);
        withdrawals.add({i + 1, FirstDay + std::floor(i * days / std::max(o.movements, 1)),
                         rng.between(1, o.products), 0.0, kg, kg * 10, SowUnit, 0});
    }
    withdrawals.finish(o.movements + 1);

    // The formulas, through the data side as the screen makes them.
    TInvData data(ctx);
    TDietMix mix(data);
    if (!mix.Open())
        throw db::DbError(0, QStringLiteral("the mixing tables did not open"));
    for (int f = 0; f < Feeds; ++f) {
        const int dietNo = mix.OpenVersion(feedCode(f), FirstDay);
        for (int i = 0; i < Ingredients; ++i)
            mix.AddIngredient(dietNo, feedCode(f), mix.ProductName(ingredientCode(i)),
                              QString::number(1 + i));
        mix.CloseVersion(dietNo);
    }
}

// A workstation withdrawing the ingredients until its parent closes its input.
int poster(const QString &root, int pauseMs)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx;
    useFarm(root, ctx);
    TInvData data(ctx);
    TMovementEntry entry(data, MovementKind::Withdrawal);
    if (!entry.Open())
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    bench::Rng rng(quint64(QCoreApplication::applicationPid()));
    for (int n = 0;; ++n) {
        TProductRec product;
        TScaleRec scale;
        TCheckInvRec stock;
        entry.ReadProduct(ingredientCode(rng.between(0, Ingredients - 1)), product, scale, stock);
        TTransacRec line;
        line.Date = FirstDay + FirstPostingDay + n % 100;
        line.ProdCode = product.ProdCode;
        line.PerAmount = rng.between(1, 10);
        line.TotalValue = line.PerAmount * stock.ValueStdUnit;
        line.TargetUnit = SowUnit;
        // One dot a saved withdrawal: the parent counts the others' work while it mixes.
        if (entry.Save(line, product, scale, stock)) {
            std::fputc('.', stdout);
            std::fflush(stdout);
        }
        if (pauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
}

void benchCatalogue(core::GlobalContext &ctx)
{
    QElapsedTimer timer;
    timer.start();
    {
        TMakeName form(ctx);
        form.show();
        QCoreApplication::processEvents();
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("%-44s %7.3f s   bar 0.3 s: %s\n", "catalogue screen opens (500 products)", seconds,
                seconds < 0.3 ? "met" : "NOT MET");
}

void benchMixings(const Options &o, const QString &root, core::GlobalContext &ctx)
{
    std::vector<std::unique_ptr<QProcess>> posters;
    for (int i = 0; i < o.posters; ++i) {
        auto process = std::make_unique<QProcess>();
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--poster"), root, QString::number(o.pauseMs)});
        if (!process->waitForReadyRead(60000))
            throw db::DbError(0, QStringLiteral("a posting process did not start"));
        posters.push_back(std::move(process));
    }
    core::ScriptedMessageScope messages;
    TInvData data(ctx);
    TDietMix mix(data);
    if (!mix.Open())
        throw db::DbError(0, QStringLiteral("the mixing tables did not open"));
    std::vector<double> times;
    std::vector<double> written; // from the start to the last row written, before the commit
    std::vector<double> commits; // the commit alone: mostly the disk's syncs
    QElapsedTimer timer;
    double writtenAt = 0;
    mix.setBeforeCommit([&] { writtenAt = double(timer.nsecsElapsed()) / 1e6; });
    int refused = 0;
    for (auto &process : posters)
        process->readAllStandardOutput();
    QElapsedTimer all;
    all.start();
    for (int i = 0; i < o.mixings; ++i) {
        const int feed = feedCode(i % Feeds);
        MixOrder order{feed, FirstDay + 300, mix.VersionInForce(feed, FirstDay + 300), 500,
                       FeedHouse};
        const QList<MixLine> lines = mix.Trial(order);
        timer.start();
        const bool confirmed = mix.Confirm(order, lines);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (confirmed) {
            written.push_back(writtenAt);
            commits.push_back(times.back() - writtenAt);
        }
        if (!confirmed && refused++ == 0 && !messages.shownTexts().isEmpty())
            std::printf("first refusal: %s\n", qPrintable(messages.shownTexts().constLast()));
    }
    const double seconds = double(all.nsecsElapsed()) / 1e9;
    qint64 posted = 0;
    for (auto &process : posters) {
        process->kill();
        process->waitForFinished();
        posted += process->readAllStandardOutput().count('.');
    }
    const auto medianOf = [](std::vector<double> &v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double median = medianOf(times);
    const double worst = times.back();
    std::printf("%-44s %7.1f ms median %7.1f ms worst (%d refused)   bars 25/100 ms: %s\n",
                "12-ingredient mixing confirmed", median, worst, refused,
                median < 25 && worst < 100 && refused == 0 ? "met" : "NOT MET");
    std::printf("%-44s %7.1f ms median until written (locks, reads, rows), %.1f ms commit\n",
                "  of which", medianOf(written), medianOf(commits));
    std::printf("%-44s %7.1f a second (%lld in %.1f s)   bar 200: %s\n",
                "withdrawals posted meanwhile", posted / seconds, static_cast<long long>(posted),
                seconds, posted / seconds >= 200 ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--poster") {
        QCoreApplication app(argc, argv);
        return poster(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Options o = parse(app.arguments());
    QTemporaryDir temporary;
    const QString root = o.folder.isEmpty() ? temporary.path() : o.folder;
    std::printf("load average: %s\n", qPrintable(bench::loadAverage()));
    try {
        core::ScriptedMessageScope messages;
        core::GlobalContext ctx;
        QElapsedTimer timer;
        timer.start();
        makeFarm(o, root, ctx);
        std::printf("%-44s %7.3f s (%d products, %d movements %s)\n", "farm made",
                    timer.elapsed() / 1e3, o.products, o.movements,
                    o.backdated ? "to day 333: postings back-dated" : "to day 199");
        benchCatalogue(ctx);
        benchMixings(o, root, ctx);
    } catch (const db::DbError &error) {
        std::printf("failed: %s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
