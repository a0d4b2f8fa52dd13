// Backups and archives benchmark: prints figures per step and whether each bar is met. Not
// a test.
//
//   bench_archive [--folder DIR] [--headers N] [--candidates N] [--skip-sows] [--skip-finance]
//
// 1. Culled stock of a breeding unit of 20,000 animals (about 600,000 events) with 10,000
//    candidates: the candidate list (bar 20 s), the split with its ".arc" and the pack
//    (bar 2 min), the merge of the ".arc" back into the unit (bar 2 min), memory of each
//    (bar 300 MB).
// 2. Farm backup and restore of that farm folder (bar 20 MB/s each).
// 3. The finance archive of a 3-year farm of 300 products and 20 units (bar 5 min), with the
//    time of each step of the run.

#include "bench/datagen.h"
#include "bench/measure.h"
#include "bench/sowgen.h"
#include "bench/stockfarm.h"

#include "archives/backupzip.h"
#include "archives/culledsows.h"
#include "archives/financearchive.h"
#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace stock;
using namespace farmtables;

// The word printed for a bar: "met" or "NOT met".
const char *met(bool ok)
{
    return ok ? "met" : "NOT met";
}

// Elapsed nanoseconds turned into seconds.
double seconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e9;
}

// Adds up only the files directly in the folder; subfolders such as ArcData are not counted.
qint64 folderBytes(const QString &folder)
{
    qint64 bytes = 0;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files))
        bytes += file.size();
    return bytes;
}

// Time and peak memory of one step.
struct Step {
    double seconds = 0;
    // Peak resident memory over the step, in kilobytes.
    long peakKb = 0;
};

// The sampler starts before the timer and is stopped after the work, so the peak covers the whole
// step.
Step measure(const std::function<void()> &work)
{
    bench::RssSampler memory;
    QElapsedTimer timer;
    timer.start();
    work();
    Step step;
    step.seconds = seconds(timer);
    step.peakKb = memory.stop();
    return step;
}

// A step meets its bar only if both its time is within barSeconds and its peak is within 300 *
// 1024 kB; either one over prints NOT met.
void printStep(const char *name, const Step &step, double barSeconds)
{
    std::printf("  %-34s %9.2f s  %7.1f MB   %s (bar %.0f s, 300 MB)\n", name, step.seconds,
                bench::mb(step.peakKb), met(step.seconds <= barSeconds && step.peakKb <= 300 * 1024),
                barSeconds);
}

// --- 1 and 2: the breeding unit ------------------------------------------------------------

void culledStock(const QString &root, int headers, int wanted)
{
    // Program and main-file paths share one folder; the three folders are made before the unit is
    // written into the farm folder.
    core::GlobalContext ctx;
    ctx.programpath = root + "/program/";
    ctx.zqMainFilePath = ctx.programpath;
    ctx.zqFarmFilePath = root + "/farm/";
    ctx.zqPrivateDir = root + "/private/";
    ctx.FarmName = QStringLiteral("FARM1");
    ctx.HerdRef = 1;
    for (const QString &folder : {ctx.programpath, ctx.zqFarmFilePath, ctx.zqPrivateDir})
        QDir().mkpath(folder);
    QElapsedTimer made;
    made.start();
    const bench::SowUnitFigures unit = bench::makeSowUnit(ctx.zqFarmFilePath, "S1", headers);
    std::printf("breeding unit S1: %d animals, %lld events (written in %.1f s)\n", unit.headers,
                unit.events, seconds(made));

    core::ScriptedMessageScope messages; // questions take the safe answer
    double cullingDate = 0;
    {
        // The culling date that gives the number of candidates asked for.
        archives::TArcDMSow engine(ctx);
        engine.State().ArcUnitName = "S1";
        // A culling date of 1e9 lets every culled animal into the list, so their last event dates
        // can be read off it.
        engine.State().CullingDate = 1e9;
        const int culled = engine.PrepareCulledList();
        QList<double> dates;
        db::Table &list = engine.ArcList();
        for (list.first(); !list.eof(); list.next())
            dates << list.fieldByName(archives::ArcSowDataFields::LastEventDate).asDateTime();
        std::sort(dates.begin(), dates.end());
        // The date of the wanted-th earliest animal becomes the cut: with 10,000 wanted it is
        // dates[9999]. When fewer are listed the last date is used; an empty list gives
        // QList::value's default of 0.
        cullingDate = dates.value(std::min(wanted, int(dates.size())) - 1);
        std::printf("culled animals in the unit: %d; culling date for %d candidates: day %.0f\n",
                    culled, wanted, cullingDate);
    }

    // Unit file size taken before the split, for the before-and-after line.
    const qint64 unitBytes = folderBytes(ctx.zqFarmFilePath);
    QString archive;
    int candidates = 0;
    {
        archives::TArcDMSow engine(ctx);
        engine.State().ArcUnitName = "S1";
        engine.State().CullingDate = cullingDate;
        const Step list = measure([&] { candidates = engine.PrepareCulledList(); });
        std::printf("culled stock (%d candidates):\n", candidates);
        printStep("candidate list", list, 20);
        bool split = false;
        // When each part of the split begins: the copy into the ".arc", the removal, the pack.
        QElapsedTimer stepTimer;
        QHash<QString, double> begun;
        // The hook records the first moment each step name is seen, on a timer started just before
        // the split. Each part lasts from its own start to the next: copy to delete, delete to
        // pack, pack to the split's end.
        archives::TArcDMSow::setStepHook([&](const QString &step, int) {
            if (!begun.contains(step))
                begun.insert(step, seconds(stepTimer));
        });
        stepTimer.start();
        const Step splitStep = measure([&] { split = engine.SplitCulledSows(); });
        archives::TArcDMSow::setStepHook({});
        printStep("split (\".arc\", remove, pack)", splitStep, 120);
        std::printf("    copy and \".arc\" %.2f s, removal %.2f s, pack %.2f s\n",
                    begun.value("delete") - begun.value("copy"),
                    begun.value("pack") - begun.value("delete"),
                    splitStep.seconds - begun.value("pack"));
        std::printf("    split %s, %d animals out; unit files %.1f MB before, %.1f MB after\n",
                    split ? "done" : "FAILED", engine.State().Done, unitBytes / 1e6,
                    folderBytes(ctx.zqFarmFilePath) / 1e6);
        // The ".arc" path comes from the engine's state after the split and is what the merge
        // below unzips.
        archive = QDir(engine.State().ArcFolder).filePath(engine.State().ArcFileName + ".arc");
        std::printf("    \".arc\" %.1f MB\n", QFileInfo(archive).size() / 1e6);
    }
    {
        archives::TArcDMSow engine(ctx);
        engine.State().ArcUnitName = "S1";
        int listed = 0;
        bool merged = false;
        const Step read = measure([&] {
            // An unzip failure is reported as -1 animals listed.
            listed = engine.UnzipArchive(archive) ? engine.ReadArchive() : -1;
        });
        const Step merge = measure([&] { merged = engine.MergeCulledSowList(); });
        printStep("merge: unzip and list", read, 120);
        printStep("merge: animals back", merge, 120);
        // The whole merge adds the two times but takes the larger of the two peaks, since the
        // steps run one after the other.
        Step whole{read.seconds + merge.seconds, std::max(read.peakKb, merge.peakKb)};
        printStep("merge in all", whole, 120);
        std::printf("    merge %s, %d of %d animals back\n", merged ? "done" : "FAILED",
                    engine.State().Done, listed);
    }

    // 2. Backup and restore of the farm folder.
    QDir(ctx.zqFarmFilePath + "ArcData").removeRecursively();
    const qint64 bytes = folderBytes(ctx.zqFarmFilePath);
    const QString stick = root + "/stick";
    QDir().mkpath(stick);
    const archives::BackupSet set = archives::FarmBackupSet(ctx.zqFarmFilePath, ctx.FarmName);
    archives::Outcome saved, restored;
    // The backup calls its progress once per table copied, then from the zip layer.
    const int files = int(archives::BackupFiles(set).size());
    int calls = 0;
    double copied = 0;
    QElapsedTimer backupTimer;
    backupTimer.start();
    const Step backup = measure([&] {
        saved = archives::Backup(set, stick, ctx.zqPrivateDir, [&](int) {
            if (++calls == files + 1)
                copied = seconds(backupTimer);
            return true;
        });
    });
    const Step restore =
        measure([&] { restored = archives::Restore(set, stick, ctx.zqFarmFilePath); });
    // Both rates use the table bytes measured before the backup: for example 100 MB in 4 s is 25
    // MB/s, which meets the 20 MB/s bar.
    const double backupRate = bytes / 1e6 / backup.seconds;
    const double restoreRate = bytes / 1e6 / restore.seconds;
    std::printf("farm backup and restore (%.1f MB of tables, archive %.1f MB):\n", bytes / 1e6,
                QFileInfo(stick + "/" + set.archiveName).size() / 1e6);
    std::printf("  backup   %6.2f s  %6.1f MB/s  %7.1f MB   %s %s (bar 20 MB/s)\n", backup.seconds,
                backupRate, bench::mb(backup.peakKb), saved.ok ? "ok" : "FAILED",
                met(saved.ok && backupRate >= 20));
    std::printf("  restore  %6.2f s  %6.1f MB/s  %7.1f MB   %s %s (bar 20 MB/s)\n",
                restore.seconds, restoreRate, bench::mb(restore.peakKb),
                restored.ok ? "ok" : "FAILED", met(restored.ok && restoreRate >= 20));
    std::printf("    backup: online copies of %d files %.2f s, zip written and read back %.2f s\n",
                files, copied, backup.seconds - copied);
    if (!saved.ok || !restored.ok)
        std::printf("    %s %s\n", qPrintable(saved.message), qPrintable(restored.message));
}

// --- 3: the finance archive ------------------------------------------------------------------

constexpr double FirstDay = 44197; // 1 January 2021
constexpr int Years = 3;
// Days is 3 * 365 = 1095, the span all dated rows are spread over.
constexpr int Days = Years * 365;
constexpr int Units = 20;
constexpr int Products = 300;

// Fills a table from values by field name; the first field numbers the rows.
void writeRows(const QString &path, const db::TableDef &def, int count,
               const std::function<QHash<QString, QVariant>(int)> &values)
{
    // Each row is built in the definition's field order by name; the first field gets i + 1 when
    // values leaves it out, numbering rows from 1.
    bench::TableWriter writer(path, def);
    for (int i = 0; i < count; ++i) {
        const QHash<QString, QVariant> named = values(i);
        QVariantList row;
        for (int f = 0; f < def.fields.size(); ++f)
            row << (f == 0 && !named.contains(def.fields[f].name) ? QVariant(i + 1)
                                                                 : named.value(def.fields[f].name));
        writer.add(row);
    }
    writer.finish(count + 1);
}

void makeFinanceFarm(const QString &root, core::GlobalContext &ctx)
{
    bench::makeStockFarmOfUnits(root, ctx, Units);
    // Today is the day after the span, FirstDay + 1095.
    ctx.today = FirstDay + Days;
    ctx.FarmName = QStringLiteral("FARM1");
    const QString farm = ctx.zqFarmFilePath;
    // A fixed seed of 31 for the generator's draws.
    bench::Rng rng(31);
    // Spreads count rows evenly over the span: row 30,000 of 60,000 purchases falls on floor(44197
    // + 547.5) = 44744.
    auto day = [](int i, int count) { return std::floor(FirstDay + double(i) * Days / count); };
    writeRows(farm + File::Product, productTableDef(), Products, [](int i) {
        const int p = i + 1;
        return QHash<QString, QVariant>{
            {fld::ProdCode, p},
            {fld::ProdClass, 601 + p % 12},
            {fld::ProdName, QStringLiteral("สินค้า %1").arg(p, 4, 10, QLatin1Char('0'))},
            {fld::StdUnit, 1 + p % 8},
            {fld::Deleted, 1}};
    });
    const int purchases = 20000 * Years;
    writeRows(farm + File::Purchase, purchaseTableDef(File::Purchase), purchases, [&](int i) {
        return QHash<QString, QVariant>{{fld::Date, day(i, purchases)},
                                        {fld::ProdCode, rng.between(1, Products)},
                                        {fld::Amount, rng.between(10, 50)},
                                        {fld::PerAmount, double(rng.between(10, 5000))},
                                        {fld::TotalValue, rng.between(1000, 50000) + 0.25},
                                        {fld::GetGoody, true},
                                        {fld::GoInvt, true}};
    });
    const int withdrawals = 40000 * Years;
    writeRows(farm + File::TranSac, transacTableDef(File::TranSac), withdrawals, [&](int i) {
        return QHash<QString, QVariant>{{fld::Date, day(i, withdrawals)},
                                        {fld::ProdCode, rng.between(1, Products)},
                                        {fld::Amount, rng.between(1, 10)},
                                        {fld::PerAmount, double(rng.between(1, 500))},
                                        {fld::TotalValue, rng.between(100, 5000) + 0.5},
                                        {fld::TargetUnit, rng.between(1, Units)}};
    });
    const int sales = 10000 * Years;
    writeRows(farm + File::Sold, purchaseTableDef(File::Sold), sales, [&](int i) {
        return QHash<QString, QVariant>{{fld::Date, day(i, sales)},
                                        {fld::ProdCode, rng.between(1, Products)},
                                        {fld::Amount, rng.between(1, 5)},
                                        {fld::PerAmount, 100.0},
                                        {fld::TotalValue, 2500.0},
                                        {fld::ValueDrawn, 2000.0},
                                        {fld::GetGoody, true},
                                        {fld::GoInvt, true}};
    });
    const int moves = 5000 * Years;
    writeRows(farm + File::MovePig, movePigTableDef(), moves, [&](int i) {
        const int heads = rng.between(1, 30);
        return QHash<QString, QVariant>{{fld::Date, day(i, moves)},
                                        {fld::FromUnit, rng.between(1, Units)},
                                        {fld::ToUnit, rng.between(1, Units)},
                                        {fld::Nursery, heads},
                                        {fld::Finisher, heads}};
    });
    // Twelve rounds of counts for all 20 units, 240 rows: rows 0 to 19 on FirstDay + 90, and so on
    // up to rows 220 to 239 on FirstDay + 1080.
    writeRows(farm + File::CheckPigInv, pigCountTableDef(File::CheckPigInv), Units * 12,
              [&](int i) {
                  return QHash<QString, QVariant>{{fld::UnitNumber, 1 + i % Units},
                                                  {fld::Date, FirstDay + 90 * (1 + i / Units)},
                                                  {fld::Sow, 100},
                                                  {fld::Nursery, 300},
                                                  {fld::Finisher, 400}};
              });
    const int payables = 3000 * Years;
    writeRows(farm + File::Payable, payTableDef(File::Payable), payables, [&](int i) {
        const double date = day(i, payables);
        // Every tenth payable, where i % 10 is 0, has a null End; the others end 30 days after
        // their date.
        return QHash<QString, QVariant>{{fld::Date, date},
                                        {fld::End, i % 10 ? date + 30 : QVariant()}};
    });
    // One pay-data row per payable, numbered 1 to payables.
    writeRows(farm + File::PayData, payDataTableDef(File::PayData), payables,
              [&](int i) { return QHash<QString, QVariant>{{fld::PayNo, i + 1}}; });
}

void financeArchive(const QString &root)
{
    core::GlobalContext ctx;
    QElapsedTimer made;
    made.start();
    makeFinanceFarm(root, ctx);
    std::printf("finance farm: %d products, %d units, 3 years, %.1f MB of farm files (written "
                "in %.1f s)\n",
                Products, Units, folderBytes(ctx.zqFarmFilePath) / 1e6, seconds(made));
    core::ScriptedMessageScope messages;
    // The cut-off is 365 days before today: 45292 - 365 = 44927.
    const double cut = ctx.today - 365;
    const QString arcFolder = ctx.zqFarmFilePath + "ArcData";
    QDir().mkpath(arcFolder);

    using FinStep = archives::TArcDMFin::Step;
    // Step names in the order the hook fires; marks[0] is when the first step begins, so the time
    // before it is printed on its own line.
    const char *names[] = {"copy of the farm", "site archive",
                           "farm archive",                       "stock carried forward",
                           "pigs counted, count rows added",     "old rows deleted",
                           "tables packed",                      "tables put in place"};
    QElapsedTimer timer;
    QList<double> marks;
    archives::TArcDMFin::setStepHook([&](FinStep) { marks << seconds(timer); });
    archives::Outcome outcome;
    bench::RssSampler memory;
    timer.start();
    // The engine lives only for this call; the run's result is kept in outcome.
    outcome = archives::TArcDMFin(ctx).RunFinanceArchive(cut, arcFolder, ctx.zqPrivateDir);
    const double total = seconds(timer);
    const long peak = memory.stop();
    archives::TArcDMFin::setStepHook({});
    marks << total;
    std::printf("finance archive (cut-off a year back): %s\n",
                outcome.ok ? "done" : qPrintable("FAILED: " + outcome.message));
    // The hook fires as each step begins: a step lasts until the next one begins.
    std::printf("  %-38s %8.2f s\n", "tables held, checks", marks.value(0));
    // The i + 1 bound prints only the steps that began, so a run that stops early shows fewer
    // lines; i < 8 keeps within names.
    for (int i = 0; i + 1 < marks.size() && i < 8; ++i)
        std::printf("  %-38s %8.2f s\n", names[i], marks[i + 1] - marks[i]);
    std::printf("  %-38s %8.2f s  %7.1f MB   %s (bar 300 s)\n", "in all", total, bench::mb(peak),
                met(outcome.ok && total <= 300));
    std::printf("  farm files after: %.1f MB\n", folderBytes(ctx.zqFarmFilePath) / 1e6);
}

} // namespace

int main(int argc, char **argv)
{
    // The temporary folder is used only when --folder is not given; by default 20,000 animals and
    // 10,000 candidates are asked for.
    QCoreApplication app(argc, argv);
    const bench::Options options(app.arguments());
    std::printf("bench_archive; load average %s\n", qPrintable(bench::loadAverage()));
    QTemporaryDir temporary;
    const QString folder = options.value(QStringLiteral("--folder"), temporary.path());
    if (!options.has(QStringLiteral("--skip-sows")))
        culledStock(folder + "/sows", options.number(QStringLiteral("--headers"), 20000),
                    options.number(QStringLiteral("--candidates"), 10000));
    if (!options.has(QStringLiteral("--skip-finance")))
        financeArchive(folder + "/finance");
    return 0;
}
