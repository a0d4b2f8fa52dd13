// Breeding-group and farrowing-rate benchmark (reports 23 and 21): prints figures and whether
// the bars are met. Not a test.
//
//   bench_breedgroups [--folder DIR] [--units N] [--headers N] [--threads N] [--repeat N]
//
// A site with one farm of N breeding units (10) of N animals each (15,000; about 4.8 million
// events in all) is generated into DIR (a temporary folder unless given) by a child process
// (bench/sowgen), so that the memory printed here belongs to the reports. Report 23 (twelve
// monthly breeding groups and the total, full layout) and report 21 (24 monthly service
// periods, both parts) each run over the first unit alone, over the whole site on one
// thread, and over the whole site on --threads threads (0: as the reports do, one per processor): one
// linear pass over each unit's tables, collection and report text. Events are the event
// rows of the units walked. Bars: at least 1,000,000 events per second of CPU time (per core
// used) and memory flat (the site on one thread peaks no higher than one unit). The
// machine's load is printed: other work skews the figures, so take the best of a few
// --repeat runs on a quiet machine.

#include "bench/measure.h"
#include "bench/sowgen.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "reporting/reportfile.h"
#include "reporting/reportoptions.h"
#include "sowreports/breeding/breedgroupwriter.h"
#include "sowreports/breeding/farratewriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>

namespace {

using bench::cpuSeconds;
using bench::currentRssKb;
using bench::mb;

constexpr double RateBar = 1'000'000.0;
constexpr double LastDay = 45291; // 31 December 2023, the generator's last day

struct Run {
    double wall = 0;
    double cpu = 0;
    long rssBefore = 0;
    long peak = 0; // RSS sampled every 10 ms while the run works
    sowreports::ScopeWalkResult walk;
    qint64 bytes = 0; // of the report text
};

core::GlobalContext scope(const bench::SowFarmFigures &farm, const QString &program, bool oneUnit)
{
    core::GlobalContext ctx = bench::ReportContext(farm, program, oneUnit);
    ctx.today = LastDay;
    return ctx;
}

// Runs `report` (the collection and the text) while sampling the memory.
Run measure(const std::function<sowreports::ScopeWalkResult()> &report, const QString &text)
{
    Run run;
    bench::RssSampler sampler;
    run.rssBefore = sampler.before();
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = cpuSeconds();
    run.walk = report();
    run.cpu = cpuSeconds() - cpu0;
    run.wall = timer.nsecsElapsed() / 1e9;
    run.peak = sampler.stop();
    run.bytes = QFileInfo(text).size();
    for (const QString &message : run.walk.messages)
        std::printf("  message: %s\n", qPrintable(message));
    return run;
}

Run breedingGroups(const core::GlobalContext &ctx, int threads)
{
    sowreports::BreedGroupParams params =
        sowreports::UserPeriodGroups(LastDay - 130, 1, reporting::ScanRep::PeriodUnit::Months, 12);
    params.FormType = sowreports::BreedingGroupLayout::Full;
    params.WorkingDate = LastDay;
    sowreports::ScopeWalkOptions options;
    options.threads = threads;
    const QString name = ctx.zqPrivateDir + QStringLiteral("R023");
    return measure(
        [&] { return sowreports::MakeBreedingGroupReport(params, name, ctx, options).walk; },
        name + QStringLiteral(".txt"));
}

Run farrowingRates(const core::GlobalContext &ctx, int threads)
{
    sowreports::FarRateParams params;
    params.periods =
        sowreports::BuildReportPeriods(24, 1, reporting::ScanRep::PeriodUnit::Months, LastDay);
    params.countPart = true;
    params.causePart = true;
    params.WorkingDate = LastDay;
    sowreports::ScopeWalkOptions options;
    options.threads = threads;
    const QString path = ctx.zqPrivateDir + QStringLiteral("R021.txt");
    return measure(
        [&] {
            const sowreports::FarRateResult result =
                sowreports::CollectFarrowRates(params, ctx, options);
            sowreports::WriteFarrowRates(path, params, result.figures);
            return result.walk;
        },
        path);
}

void print(const char *name, const Run &r)
{
    const double events = double(r.walk.events);
    std::printf("%-30s %2d thread(s) %7.3f s wall %7.3f s cpu %10.0f events/s per core %10.0f "
                "events/s wall\n",
                name, r.walk.threads, r.wall, r.cpu, events / r.cpu, events / r.wall);
    std::printf("%-30s %d units, %lld animals, %lld events; RSS %.1f MB before, %+.1f MB at the "
                "peak; text %lld bytes\n",
                "", r.walk.units, r.walk.animals, r.walk.events, mb(r.rssBefore),
                mb(r.peak - r.rssBefore), r.bytes);
    std::fflush(stdout);
}

struct Best {
    Run single;
    Run parallel;
    long unitPeak = 0;
    long sitePeak = 0;
};

void report(const char *name, const Best &best)
{
    const double rateOne = best.single.walk.events / best.single.cpu;
    const double rateMany = best.parallel.walk.events / best.parallel.cpu;
    const long growth = best.sitePeak - best.unitPeak;
    std::printf("%s: bar >= 1,000,000 events/s per core used: %.0f (1 thread), %.0f (%d threads)  "
                "%s\n",
                name, rateOne, rateMany, best.parallel.walk.threads,
                std::min(rateOne, rateMany) >= RateBar ? "MET" : "MISSED");
    std::printf("%s: bar memory flat: the site on one thread peaks %+.1f MB above one unit  %s\n",
                name, mb(growth), growth < 4 * 1024 ? "MET" : "MISSED");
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
    std::printf("folder %s; start: RSS %.1f MB\n\n", qPrintable(site.folder), mb(currentRssKb()));

    core::ScriptedMessageScope messages;
    const core::GlobalContext unit = scope(site.farm, site.program, true);
    const core::GlobalContext whole = scope(site.farm, site.program, false);
    Best groups;
    Best rates;
    for (int r = 0; r < repeat; ++r) {
        for (auto [best, run, name] : {std::tuple{&groups, &breedingGroups, "report 23"},
                                       std::tuple{&rates, &farrowingRates, "report 21"}}) {
            const Run first = run(unit, 1);
            print((std::string(name) + ", one unit").c_str(), first);
            best->unitPeak = std::max(best->unitPeak, first.peak);
            const Run one = run(whole, 1);
            print((std::string(name) + ", the site").c_str(), one);
            best->sitePeak = std::max(best->sitePeak, one.peak);
            if (r == 0 || one.cpu < best->single.cpu)
                best->single = one;
            const Run many = run(whole, threads);
            print((std::string(name) + ", the site").c_str(), many);
            if (r == 0 || many.cpu < best->parallel.cpu)
                best->parallel = many;
        }
    }
    std::printf("\npeak RSS of the process: %.1f MB; load average: %s\n", mb(bench::peakRssKb()),
                qPrintable(bench::loadAverage()));
    report("report 23", groups);
    report("report 21", rates);
    return 0;
}
