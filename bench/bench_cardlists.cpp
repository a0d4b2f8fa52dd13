// Benchmark of the unit lists: the herd status list (report 12, sows and boars, sorted by
// pen) and the served sows list (report 38, the last twelve months with the summary by
// parity), each collected and written to its text file. Prints figures and whether the
// bars are met. Not a test.
//
//   bench_cardlists [--folder DIR] [--headers N] [--repeat N]
//
// Two sites are generated into DIR (a temporary folder unless given) by child processes, as
// bench/sowgen does: one breeding unit of N animals (15,000; about 480,000 events) and one of
// twice as many. Bars: each report under 1 s on the unit of N animals, and memory flat: after
// a first round that warms the caches (the table layer keeps a bounded page cache per
// table), the runs on the doubled unit peak no more than 4 MB higher than those on the
// unit of N (what a run keeps is bounded by its store, not by the herd). The machine's load
// is printed: take the best of a few --repeat runs on a quiet machine.

#include "bench/measure.h"
#include "bench/sowgen.h"

#include "core/codebooktable.h"
#include "core/global.h"
#include "core/scriptedmessages.h"
#include "farmdata/codebook.h"
#include "farmdata/herdparams.h"
#include "farmdata/sowdata.h"
#include "reporting/reportoptions.h"
#include "sowreports/eventlists/servlistwriter.h"
#include "sowreports/dailylists/sowstatwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <functional>

namespace {

using bench::cpuSeconds;
using bench::currentRssKb;
using bench::mb;

constexpr double WallBar = 1.0;
constexpr long FlatBarKb = 4 * 1024;
constexpr double LastDay = 45291; // 31 December 2023, the generator's last day

struct Run {
    double wall = 0;
    double cpu = 0;
    long rssBefore = 0;
    long peak = 0; // RSS sampled every 5 ms while the run works
    qint64 bytes = 0;
};

core::GlobalContext unitContext(const QString &site, const QString &program)
{
    core::GlobalContext ctx;
    ctx.programpath = program;
    ctx.zqPrivateDir = program;
    ctx.zqMainFilePath = site + QLatin1Char('/');
    ctx.FarmName = QStringLiteral("FARM1");
    ctx.HerdRef = 1;
    ctx.zqFarmFilePath = QDir(site).filePath(ctx.FarmName) + QLatin1Char('/');
    ctx.UnitName = QStringLiteral("SOW1");
    ctx.UnitRef = 2;
    ctx.ReportLevel = 3;
    ctx.today = LastDay;
    return ctx;
}

Run measure(const std::function<void()> &work, const QString &file)
{
    Run run;
    run.rssBefore = currentRssKb();
    bench::RssSampler sampler;
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = cpuSeconds();
    work();
    run.cpu = cpuSeconds() - cpu0;
    run.wall = timer.nsecsElapsed() / 1e9;
    run.peak = sampler.stop();
    run.bytes = QFile(file).size();
    return run;
}

Run statusList(core::GlobalContext &ctx)
{
    core::ScriptedMessageScope messages;
    farmdata::SowContext sow;
    farmdata::HerdParams params{};
    farmdata::TSowData data(ctx, sow, params);
    sowreports::SowStatParams options;
    options.kind = sowreports::SowStatParams::Both;
    options.sortKey = sowreports::SowStatParams::ByPen;
    const QString file = ctx.zqPrivateDir + QStringLiteral("sowstat.txt");
    return measure(
        [&] {
            if (sowreports::WriteSowStatReport(options, data, ctx, nullptr, file) !=
                sowreports::ReportRun::Written)
                std::printf("  the status list was not written\n");
        },
        file);
}

Run servedList(core::GlobalContext &ctx)
{
    core::ScriptedMessageScope messages;
    farmdata::SowContext sow;
    farmdata::HerdParams params{};
    farmdata::TSowData data(ctx, sow, params);
    sowreports::ServListParams options;
    options.list.FirstDay = LastDay - 364;
    options.list.LastDay = LastDay;
    options.workingDate = LastDay;
    options.summaryBy = sowreports::ServSummaryBy::Parity;
    QString option;
    QString error;
    int position = 1;
    reporting::ScanRep::ParseGroupList(false, QStringLiteral("0..2,3-6,7+"), position,
                                       options.lower, options.upper, options.classCount, option,
                                       error);
    const QString file = ctx.zqPrivateDir + QStringLiteral("servlist.txt");
    return measure(
        [&] {
            if (sowreports::WriteServListReport(options, data, ctx, nullptr, file) !=
                sowreports::ReportRun::Written)
                std::printf("  the served list was not written\n");
        },
        file);
}

void print(const char *name, const Run &r)
{
    std::printf("%-34s %7.3f s wall %7.3f s cpu; RSS %.1f MB before, %+.1f MB at the peak; "
                "file %lld bytes\n",
                name, r.wall, r.cpu, mb(r.rssBefore), mb(r.peak - r.rssBefore),
                static_cast<long long>(r.bytes));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    bench::BenchMain start(argc, argv);
    if (start.childExit >= 0)
        return start.childExit;
    const bench::Options &options = start.options;
    const int headers = options.number(QStringLiteral("--headers"), 15000);
    const int repeat = std::max(options.number(QStringLiteral("--repeat"), 3), 1);
    // The unit and one twice its size, each a site of its own.
    const bench::BenchSite benchSite = start.PrepareSite(1, headers, bench::EventOrder::ByDay,
                                                         QStringLiteral("site%1").arg(headers));
    const QString &folder = benchSite.folder;
    const QString &program = benchSite.program;
    QList<farmdata::CodeBookRow> codes;
    QString error;
    if (farmdata::referenceCodeBookRows(codes, error))
        farmdata::writeCodeBookTable(program + core::CodeBookFileName, codes);

    const QString unit = benchSite.farm.siteFolder;
    const QString doubled = bench::OpenGeneratedFarm(start.app.applicationFilePath(), folder, 1,
                                                     2 * headers, bench::EventOrder::ByDay,
                                                     QStringLiteral("site%1").arg(2 * headers))
                                .siteFolder;
    std::printf("folder %s; start: RSS %.1f MB\n\n", qPrintable(folder), mb(currentRssKb()));

    core::GlobalContext unitCtx = unitContext(unit, program);
    core::GlobalContext doubledCtx = unitContext(doubled, program);
    Run status;
    Run served;
    long unitPeak = 0; // the highest of each after the first round
    long doubledPeak = 0;
    for (int r = 0; r <= repeat; ++r) {
        const Run unitStatus = statusList(unitCtx);
        print("herd status list", unitStatus);
        const Run unitServed = servedList(unitCtx);
        print("served sows list", unitServed);
        const Run doubledStatus = statusList(doubledCtx);
        print("herd status list, doubled unit", doubledStatus);
        const Run doubledServed = servedList(doubledCtx);
        print("served sows list, doubled unit", doubledServed);
        if (r == 0)
            continue; // the warm-up round
        unitPeak = std::max({unitPeak, unitStatus.peak, unitServed.peak});
        doubledPeak = std::max({doubledPeak, doubledStatus.peak, doubledServed.peak});
        if (r == 1 || unitStatus.wall < status.wall)
            status = unitStatus;
        if (r == 1 || unitServed.wall < served.wall)
            served = unitServed;
    }
    std::printf("\npeak RSS of the process: %.1f MB; load average: %s\n", mb(bench::peakRssKb()),
                qPrintable(bench::loadAverage()));
    std::printf("bar herd status list under 1 s: %.3f s  %s\n", status.wall,
                status.wall < WallBar ? "MET" : "MISSED");
    std::printf("bar served sows list under 1 s: %.3f s  %s\n", served.wall,
                served.wall < WallBar ? "MET" : "MISSED");
    std::printf("bar memory flat: the doubled unit's runs peak at %.1f MB, %+.1f MB from the "
                "unit's  %s\n",
                mb(doubledPeak), mb(doubledPeak - unitPeak),
                doubledPeak - unitPeak < FlatBarKb ? "MET" : "MISSED");
    return 0;
}
