// Herd performance collection benchmark: prints figures and whether the bars are met. Not a
// test.
//
//   bench_sowperf [--folder DIR] [--units N] [--headers N] [--threads N] [--repeat N]
//
// A site with one farm of N breeding units (10) of N animals each (15,000; about 4.8 million
// events in all) is generated into DIR (a temporary folder unless given) by a child process,
// as bench/sowgen does, so that the memory printed here belongs to the collection. Then the
// collection of the overall report (13 monthly columns, the last ending with the generated
// history) runs over the first unit alone, over the whole site on one thread, and over the
// whole site on --threads threads (0: as the report does, one per processor). Events are the event
// rows of the units walked. Bars: at least 1,000,000 events per second of CPU time (per
// core used), the whole site in under 5 s, and memory flat (the site on one thread peaks no
// higher than one unit). The machine's load is printed: other work skews the figures, so
// take the best of a few --repeat runs on a quiet machine.

#include "bench/measure.h"
#include "bench/sowgen.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "reporting/reportoptions.h"
#include "reporting/reportperiods.h"
#include "sowreports/performance/sowperfblocks.h"
#include "sowreports/performance/sowperfcollector.h"
#include "sowreports/performance/sowperfoptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace {

using bench::cpuSeconds;
using bench::currentRssKb;
using bench::mb;
using bench::peakRssKb;

constexpr double RateBar = 1'000'000.0;
constexpr double WallBar = 5.0;
constexpr double LastDay = 45291; // 31 December 2023, the generator's last day

// Thirteen monthly windows ending with the month of LastDay.
sowreports::SowPerfParams overallParams()
{
    sowreports::SowPerfParams params;
    params.LastDay = LastDay;
    params.NCols = 13;
    params.NPeriods = 13;
    params.MonthlyPeriods = true;
    sowreports::TakePeriods(
        params, reporting::BuildReportPeriods(params.NPeriods, 1,
                                              reporting::ScanRep::PeriodUnit::Months, LastDay));
    params.EarliestStart = params.Periods.FirstDay();
    return params;
}

struct Run {
    double wall = 0;
    double cpu = 0;
    long rssBefore = 0;
    long rssAfter = 0;
    long peak = 0; // RSS sampled every 10 ms while the run works
    sowreports::SowPerfResult result;
    double checksum = 0;
};

// The whole site, or (oneUnit) its first unit alone.
Run collect(const bench::SowFarmFigures &farm, const QString &program, int threads,
            bool oneUnit = false)
{
    core::ScriptedMessageScope messages;
    const core::GlobalContext ctx = bench::ReportContext(farm, program, oneUnit);

    const sowreports::SowPerfParams params = overallParams();
    auto blocks = std::make_unique<sowreports::SowPerfBlocks>();
    sowreports::SowPerfRunOptions options;
    options.threads = threads;
    Run run;
    bench::RssSampler sampler;
    run.rssBefore = sampler.before();
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = cpuSeconds();
    run.result = sowreports::CalculateSowPerformance(sowreports::SowPerfKind::Overall, params,
                                                     *blocks, ctx, options);
    run.cpu = cpuSeconds() - cpu0;
    run.wall = timer.nsecsElapsed() / 1e9;
    run.peak = sampler.stop();
    run.rssAfter = currentRssKb();
    for (int c = 1; c <= params.NCols; ++c)
        run.checksum += blocks->value(c, 1, sowreports::nfarrowed) +
                        blocks->value(c, 1, sowreports::sowdays) +
                        blocks->value(c, 1, sowreports::totalweaned);
    for (const QString &text : run.result.messages)
        std::printf("  message: %s\n", qPrintable(text));
    return run;
}

void print(const char *name, const Run &r)
{
    const double events = double(r.result.events);
    std::printf("%-28s %2d thread(s) %7.3f s wall %7.3f s cpu %10.0f events/s per core %10.0f "
                "events/s wall\n",
                name, r.result.threads, r.wall, r.cpu, events / r.cpu, events / r.wall);
    std::printf("%-28s %d units, %lld animals (%lld collected), %lld events; RSS %.1f MB before, "
                "%+.1f MB at the peak, %.1f MB after; checksum %.0f\n",
                "", r.result.units, r.result.animals, r.result.records, r.result.events,
                mb(r.rssBefore), mb(r.peak - r.rssBefore), mb(r.rssAfter), r.checksum);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    bench::BenchMain start(argc, argv);
    if (start.childExit >= 0)
        return start.childExit;
    const bench::Options &options = start.options;
    const int threads = options.number(QStringLiteral("--threads"), 0);
    const int repeat = options.number(QStringLiteral("--repeat"), 1);
    const bench::BenchSite site = start.PrepareSite(10, 15000);
    const bench::SowFarmFigures &farm = site.farm;
    const QString &program = site.program;
    std::printf("folder %s; start: RSS %.1f MB\n\n", qPrintable(site.folder), mb(currentRssKb()));

    Run single;
    Run parallel;
    long unitPeak = 0; // the highest of each kind, so that a missed sample flatters neither
    long sitePeak = 0;
    for (int r = 0; r < repeat; ++r) {
        const Run first = collect(farm, program, 1, true);
        print("report 1, one unit", first);
        unitPeak = std::max(unitPeak, first.peak);
        const Run one = collect(farm, program, 1);
        print("report 1, the site", one);
        sitePeak = std::max(sitePeak, one.peak);
        if (r == 0 || one.cpu < single.cpu)
            single = one;
        const Run many = collect(farm, program, threads);
        print("report 1, the site", many);
        if (r == 0 || many.wall < parallel.wall)
            parallel = many;
    }
    const double rateOne = single.result.events / single.cpu;
    const double rateMany = parallel.result.events / parallel.cpu;
    // Flat: walking ten units on one thread needs no more memory than walking one.
    const long growth = sitePeak - unitPeak;
    std::printf("\npeak RSS of the process: %.1f MB; load average: %s\n", mb(peakRssKb()),
                qPrintable(bench::loadAverage()));
    std::printf("same totals on 1 and %d threads: %s\n", parallel.result.threads,
                single.checksum == parallel.checksum ? "yes" : "NO");
    std::printf("bar >= 1,000,000 events/s per core used: %.0f (1 thread), %.0f (%d threads)  %s\n",
                rateOne, rateMany, parallel.result.threads,
                std::min(rateOne, rateMany) >= RateBar ? "MET" : "MISSED");
    std::printf("bar whole site under 5 s: %.3f s  %s\n", parallel.wall,
                parallel.wall < WallBar ? "MET" : "MISSED");
    std::printf("bar memory flat: the site on one thread peaks %+.1f MB above one unit  %s\n",
                mb(growth), growth < 4 * 1024 ? "MET" : "MISSED");
    return 0;
}
