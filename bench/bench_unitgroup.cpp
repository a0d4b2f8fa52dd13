// Unit-group performance ranking benchmark (report 52): prints figures and whether the bar
// is met. Not a test.
//
//   bench_unitgroup [--folder DIR] [--units N] [--headers N] [--threads N] [--repeat N]
//
// A farm of N breeding units (20) of N animals each (15,000) is generated into DIR (a
// temporary folder unless given) by a child process, as bench/sowgen does. The group of all
// its units is then collected over 12 monthly periods ending with the generated history,
// the result made and the report text file written, on one thread and on --threads threads
// (0: as the report does, one per processor). Each unit's records are read once, every period
// filled in that one pass: the records read equal the animals of the group, not twelve times them.
// Bar: the whole run under 5 s. Take the best of a few --repeat runs on a quiet machine.

#include "bench/measure.h"
#include "bench/sowgen.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "reporting/reportfile.h"
#include "reporting/reportoptions.h"
#include "sowreports/unitgroups/unitgroupcollector.h"
#include "sowreports/unitgroups/unitgroupwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

namespace {

using bench::cpuSeconds;
using bench::mb;
using bench::peakRssKb;

constexpr double WallBar = 5.0;
constexpr double LastDay = 45291; // 31 December 2023, the generator's last day

struct Run {
    double wall = 0;
    double cpu = 0;
    sowreports::UnitGroupCollection collection;
    double checksum = 0;
};

Run runReport(const QString &site, const QString &farmFolder, const QString &program,
              const QStringList &units, int threads)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx;
    ctx.programpath = program;
    ctx.zqPrivateDir = program;
    ctx.zqMainFilePath = site + QLatin1Char('/');
    ctx.FarmName = QStringLiteral("FARM1");
    ctx.HerdRef = 1;
    ctx.zqFarmFilePath = farmFolder;
    ctx.ReportLevel = 2;
    const reporting::ReportPeriods periods =
        sowreports::ConsecutivePeriods(LastDay, 12, 1, reporting::ScanRep::PeriodUnit::Months);
    sowreports::UnitGroupRunOptions options;
    options.threads = threads;
    Run run;
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = cpuSeconds();
    run.collection = sowreports::CollectUnitGroup(units, periods, ctx, options);
    const sowreports::MUnitResult result = sowreports::MakeMUnitResult(
        run.collection, periods, reporting::ScanRep::PeriodUnit::Months, 1);
    sowreports::WriteMUnitReport(program + QStringLiteral("munit.txt"), result,
                                 reporting::StartLinesPerPage);
    run.cpu = cpuSeconds() - cpu0;
    run.wall = timer.nsecsElapsed() / 1e9;
    for (const sowreports::UnitResult &column : result.columns)
        run.checksum += column[sowreports::UnitRow::Farrowings] +
                        column[sowreports::UnitRow::Weaned] +
                        column[sowreports::UnitRow::FemaleDays];
    return run;
}

void print(const Run &r)
{
    const auto &c = r.collection;
    std::printf("report 52, %zu units %2d thread(s) %7.3f s wall %7.3f s cpu; %lld animals read "
                "(%lld summed), %lld events; checksum %.0f\n",
                c.units.size(), c.threads, r.wall, r.cpu, c.animals, c.records, c.events,
                r.checksum);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    bench::BenchMain start(argc, argv);
    if (start.childExit >= 0)
        return start.childExit;
    const bench::Options &options = start.options;
    const int units = options.number(QStringLiteral("--units"), 20);
    const int headers = options.number(QStringLiteral("--headers"), 15000);
    const int threads = options.number(QStringLiteral("--threads"), 0);
    const int repeat = options.number(QStringLiteral("--repeat"), 1);
    const bench::BenchSite site = start.PrepareSite(units, headers);
    QStringList group;
    for (int i = 1; i <= units; ++i)
        group << QStringLiteral("SOW%1").arg(i);

    Run single;
    Run parallel;
    for (int r = 0; r < repeat; ++r) {
        const Run one =
            runReport(site.farm.siteFolder, site.farm.farmFolder, site.program, group, 1);
        print(one);
        if (r == 0 || one.wall < single.wall)
            single = one;
        const Run many =
            runReport(site.farm.siteFolder, site.farm.farmFolder, site.program, group, threads);
        print(many);
        if (r == 0 || many.wall < parallel.wall)
            parallel = many;
    }
    std::printf("\npeak RSS of the process: %.1f MB; load average: %s\n", mb(peakRssKb()),
                qPrintable(bench::loadAverage()));
    std::printf("same figures on 1 and %d threads: %s\n", parallel.collection.threads,
                single.checksum == parallel.checksum ? "yes" : "NO");
    std::printf("one pass: %lld records read for %d units of %d animals  %s\n",
                parallel.collection.animals, units, headers,
                parallel.collection.animals == qint64(units) * headers ? "MET" : "CHECK");
    std::printf("bar 12 periods, %d units x %d animals under 5 s: %.3f s (1 thread %.3f s)  %s\n",
                units, headers, parallel.wall, single.wall,
                parallel.wall < WallBar ? "MET" : "MISSED");
    return 0;
}
