// The nursery and finisher groups on a farm of 40 units and 100 groups with 50,000 rows in
// each of the purchase, sale, withdrawal, transfer and move tables: the performance of every
// group, report 402 of 20 groups, and the rows a group reads against the rows of the tables.
//   bench_groups [--folder DIR] [--rows N] [--groups N]
#include "bench/datagen.h"
#include "bench/measure.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "core/zqutil.h"
#include "db/errors.h"
#include "db/schema.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "groups/growdata.h"
#include "groups/growreportwriter.h"
#include "stock/referencetables.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace groups;
namespace fld = farmtables::fld;
namespace File = farmtables::File;

// Every generated date is a day number from FirstDay to FirstDay + Days, and the working day is
// set to the last of them, so no row falls after it.
constexpr double FirstDay = 44000;
constexpr int Days = 1000;
constexpr int Units = 40;
constexpr int Pigs = 5;   // products 1..5 pigs, 6..10 feeds, 11 medicine
constexpr int Products = 11;

// Defaults are overwritten by the flag pairs read in main; a value that is not a number becomes 0,
// and 0 rows leaves every generated table empty.
struct Options {
    QString folder;
    int rows = 50000;
    int groups = 100;
};

// One row in the definition's field order; fields not given are empty.
QVariantList row(const db::TableDef &def, const QVariantMap &values)
{
    QVariantList list;
    // Names in the map that the definition lacks are dropped here, so a misspelled key gives an
    // empty field instead of an error.
    for (const db::FieldDef &f : def.fields)
        list << values.value(f.name);
    return list;
}

// Rows are numbered from 1 to rows and each is built by `make` with that number; with 0 rows an
// empty table is still written.
void fill(const QString &folder, const QString &file, int rows,
          const std::function<QVariantMap(int)> &make)
{
    // The definition is looked up in the schema registry by the file name alone, so `file` must be
    // a name the registry knows.
    const db::TableDef def = *db::SchemaRegistry::find(file);
    bench::TableWriter writer(folder + file, def);
    for (int i = 1; i <= rows; ++i)
        writer.add(row(def, make(i)));
    writer.finish(rows + 1);
}

// One group as written to the group view: its unit, its number within the unit, and its first and
// last day as day numbers.
struct Group {
    int unit;
    int number;
    double begin, end;
};

// Lays out program, farm and private folders, points the context at them, writes the reference and
// farm tables, and returns the groups in the order they were written.
QList<Group> makeFarm(const Options &o, core::GlobalContext &ctx)
{
    const QDir dir(o.folder);
    for (const char *sub : {"program", "farm", "private"})
        dir.mkpath(QString::fromLatin1(sub));
    // The paths keep a trailing separator because file names are appended to them directly, as in
    // the scale copy below.
    ctx.programpath = core::Global::WithSeparator(dir.filePath(QStringLiteral("program")));
    ctx.zqMainFilePath = ctx.programpath;
    ctx.zqFarmFilePath = core::Global::WithSeparator(dir.filePath(QStringLiteral("farm")));
    ctx.zqPrivateDir = core::Global::WithSeparator(dir.filePath(QStringLiteral("private")));
    ctx.HerdRef = 1;
    ctx.TimeOutRound = 10;
    ctx.zqTimeOut = 20000000;
    ctx.today = FirstDay + Days;
    ctx.GroupReportLastDay = ctx.today;
    QString error;
    // A failure here is thrown as a DbError, which main reports before exiting with 1.
    if (!stock::writeStockReferenceTables(ctx.programpath, error))
        throw db::DbError(0, error);
    QFile::copy(ctx.programpath + File::Scale, ctx.zqFarmFilePath + File::Scale);

    fill(ctx.programpath, File::UnitName, Units, [](int i) {
        namespace U = farmdata::UnitNameFields;
        return QVariantMap{{U::UnitNumber, i}, {U::HerdNumber, 1},
                           {U::UnitName, QStringLiteral("U%1").arg(i)},
                           {U::UnitType, i % 2 ? 56 : 57}, {U::Status, 1}};
    });
    fill(ctx.zqFarmFilePath, File::Product, Products, [](int i) {
        // Products 1 to 5 get class 621, 6 to 10 get 610 (i < Products), and 11 gets 601.
        const int cls = i <= Pigs ? 621 : i < Products ? 610 : 601;
        return QVariantMap{{fld::ProdCode, i}, {fld::ProdClass, cls}, {fld::SubClass, i - 3},
                           {fld::ProdName, QStringLiteral("P%1").arg(i)},
                           {fld::StdUnit, i <= Pigs ? 10 : 1}};
    });
    // 2 or 3 groups a unit, each of 100 to 150 days, one after the other.
    QList<Group> groups;
    bench::Rng rng(3);
    // Groups go round the units: with 40 units, g = 0 gives unit 1 group 1 and g = 41 gives unit 2
    // group 2; with 100 groups, units 1 to 20 get three and the rest two. Starts lie 330 days
    // apart plus up to 30, and a group lasts at most 150, so groups of one unit never overlap.
    for (int g = 0; groups.size() < o.groups; ++g) {
        const int unit = 1 + g % Units;
        const int number = 1 + g / Units;
        const double begin = FirstDay + (number - 1) * 330 + rng.between(0, 30);
        groups << Group{unit, number, begin, begin + rng.between(100, 150)};
    }
    // The reference number is the 1-based place in `groups`, so row i describes groups[i - 1].
    fill(ctx.zqFarmFilePath, File::GrowView, int(groups.size()), [&](int i) {
        const Group &g = groups[i - 1];
        return QVariantMap{{fld::RefNo, i}, {fld::UnitNumber, g.unit}, {fld::GroupNo, g.number},
                           {fld::BeginDate, g.begin}, {fld::EndDate, g.end},
                           {fld::UType, g.unit % 2 ? 56 : 57}};
    });
    // Both helpers draw from the same generator as the rows, so the order of the fills below fixes
    // every value drawn; braced lists evaluate left to right, so each run with seed 3 gives the
    // same farm.
    auto day = [&rng] { return FirstDay + rng.between(0, Days); };
    auto unit = [&rng] { return rng.between(1, Units); };
    const std::pair<QString, QString> movements[] = {{File::Purchase, fld::EndInUnit},
                                                     {File::Sold, fld::EndInUnit},
                                                     {File::TranSac, fld::TargetUnit}};
    for (const auto &[file, unitField] : movements) {
        // Purchase and sale rows are numbered in PurchaseNo, the transfer rows in ItemNo.
        const QString first = file == File::Purchase || file == File::Sold ? fld::PurchaseNo
                                                                           : fld::ItemNo;
        fill(ctx.zqFarmFilePath, file, o.rows, [&](int i) {
            const int product = rng.between(1, Products);
            return QVariantMap{{first, i},
                               {fld::Date, day()},
                               {fld::ProdCode, product},
                               {fld::Amount, rng.between(1, 20)},
                               {fld::PerAmount, product <= Pigs ? rng.between(20, 2000)
                                                                : rng.between(1000, 500000)},
                               {fld::TotalValue, rng.between(100, 50000)},
                               {unitField, unit()}};
        });
    }
    // Sending and receiving units are drawn independently, so a row may send to its own unit; only
    // pig products are sent.
    fill(ctx.zqFarmFilePath, File::SendProd, o.rows, [&](int i) {
        return QVariantMap{{fld::SendNo, i}, {fld::SendUnit, unit()}, {fld::GetUnit, unit()},
                           {fld::Date, day()}, {fld::ProdCode, rng.between(1, Pigs)},
                           {fld::Amount, rng.between(1, 30)}, {fld::PerAmount, rng.between(20, 900)},
                           {fld::Value, rng.between(1000, 90000)}};
    });
    fill(ctx.zqFarmFilePath, File::MovePig, o.rows, [&](int i) {
        return QVariantMap{{fld::RefNo, i}, {fld::Date, day()}, {fld::FromUnit, unit()},
                           {fld::ToUnit, unit()}, {fld::Nursery, rng.between(0, 20)},
                           {fld::Finisher, rng.between(0, 20)},
                           {fld::TotalWeight, rng.between(100, 2000)}};
    });
    // These tables are written with no rows, so the files exist but add nothing to the rows read.
    for (const QString &file : {File::Return, File::RunPigInv, File::TestWt, File::TestP2,
                                File::CheckPigInv})
        fill(ctx.zqFarmFilePath, file, 0, [](int) { return QVariantMap{}; });
    return groups;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    core::ScriptedMessageScope messages;
    Options o;
    const QStringList args = app.arguments();
    // Arguments are read in flag and value pairs from the first one; an unknown flag is skipped
    // with its value, and a flag left without a value is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--folder"))
            o.folder = args[i + 1];
        else if (args[i] == QStringLiteral("--rows"))
            o.rows = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--groups"))
            o.groups = args[i + 1].toInt();
    }
    // The temporary folder lives until main returns, so a farm made in it is removed on exit; one
    // given with --folder stays.
    QTemporaryDir temp;
    if (o.folder.isEmpty())
        o.folder = temp.path();
    core::GlobalContext ctx;
    try {
        QElapsedTimer timer;
        timer.start();
        const QList<Group> groups = makeFarm(o, ctx);
        std::printf("farm: %d units, %d groups, %d rows in each of 5 tables, built in %.1f s\n",
                    Units, int(groups.size()), o.rows, timer.elapsed() / 1000.0);
        // The group view is copied into the private folder, and the performance below is written
        // into that copy.
        if (!CopyGrowViewFiles(ctx.zqFarmFilePath, ctx.zqPrivateDir))
            throw db::DbError(0, QStringLiteral("the private copy failed"));
        TGrowData data(ctx);
        if (!data.OpenGrowData())
            throw db::DbError(0, messages.shownTexts().join(QLatin1Char('|')));

        // The performance of every group, into the private copy.
        timer.restart();
        const double cpu = bench::cpuSeconds();
        db::Table &copy = data.PerformTB;
        int computed = 0;
        qint64 selecting = 0, collecting = 0, writing = 0;
        QElapsedTimer part;
        // One computation is one change of the performance copy.
        ZqUtil::TableWriteLock change(copy, ctx);
        for (copy.first(); !copy.eof(); copy.next()) {
            const SelectedGroupRow g = SelectedGroupOf(copy);
            // The copy is brought back to this row before the results are put, so they land on the
            // row the group was read from.
            const auto mark = copy.bookmark();
            part.start();
            // A group that does not open is skipped: it is not counted and its selecting time is
            // not added.
            if (!data.OpenGrowGroupData(g.UnitNumber, g.GroupNo, g.BeginDate, g.EndDate, g.AgeIn))
                continue;
            // Each phase is summed in nanoseconds and printed in seconds.
            selecting += part.nsecsElapsed();
            part.start();
            GrowBuffer b;
            data.GetGrowData(b, TrueMode);
            data.SummarizePerformance(b);
            collecting += part.nsecsElapsed();
            part.start();
            copy.gotoBookmark(mark);
            data.PutPerformTB(b);
            writing += part.nsecsElapsed();
            ++computed;
        }
        std::printf("  selecting %.3f s, collecting %.3f s, writing %.3f s\n", selecting / 1e9,
                    collecting / 1e9, writing / 1e9);
        change.commit();
        data.CloseGrowGroupData();
        // The average divides by at least 1, so a run where no group opened prints 0 instead of
        // dividing by zero; e.g. 2,000,000 rows read over 100 groups prints 20,000 against 250,000
        // table rows at the default 50,000.
        const qint64 rowsRead = data.RowsRead;
        std::printf("performance of %d groups: %.3f s (cpu %.3f s), %lld rows read, "
                    "%.0f rows a group of %d table rows\n",
                    computed, timer.elapsed() / 1000.0, bench::cpuSeconds() - cpu,
                    qint64(rowsRead), double(rowsRead) / qMax(1, computed), 5 * o.rows);

        // Report 402 of 20 groups.
        QList<SelectedGroupRow> twenty;
        // The first 20 groups of the copy, or all of them if it holds fewer.
        for (copy.first(); !copy.eof() && twenty.size() < 20; copy.next())
            twenty << SelectedGroupOf(copy);
        timer.restart();
        const QList<PictureEntry> pictures = CollectPictures(data, twenty, 7, nullptr);
        WritePictureReport(ctx.zqPrivateDir + QStringLiteral("r402.txt"), pictures, true);
        std::printf("report 402 of %d groups: %.3f s\n", int(twenty.size()),
                    timer.elapsed() / 1000.0);
        std::printf("peak memory %.1f MB; load %s\n", bench::mb(bench::peakRssKb()),
                    qPrintable(bench::loadAverage()));
    } catch (const db::DbError &e) {
        // Any table or setup failure ends the run here with exit code 1, after the figures already
        // printed.
        std::fprintf(stderr, "failed: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
