// Sow-herd walk benchmark: prints figures and whether the bar is met. Not a test.
//
//   bench_sow [--folder DIR] [--units N] [--headers N] [--repeat N] [--only-walk] [--by-animal]
//
// One farm of N breeding units (3) with N headers each (15,000) is generated into DIR (a
// temporary folder unless given) by a child process, so that the peak memory printed here
// belongs to the walk. Event rows lie day by day across the herd as a farm records them;
// --by-animal stores each animal's events together instead, to show what the row layout
// costs. The walk is the report side of the sow data module at farm level: every animal
// packed from the tables and summarised with SumSowImage. The bar is 1,000,000 events per
// second of CPU time on one core, with flat memory.

#include "bench/measure.h"
#include "bench/sowgen.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "farmdata/herdparams.h"
#include "farmdata/sowdata.h"
#include "farmdata/sowimage.h"
#include "farmdata/sowunitreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using bench::cpuSeconds;
using bench::currentRssKb;
using bench::mb;
using bench::peakRssKb;

constexpr double Bar = 1'000'000.0;

struct Walk {
    long long animals = 0;
    long long events = 0;
    double wall = 0;
    double cpu = 0;
    double checksum = 0;
    long rssStart = 0;
    std::vector<long> rssSamples; // after each unit
    int boxes = 0;
};

// The farm-level walk as a sow report runs it.
Walk walkFarm(const bench::SowFarmFigures &farm, bool summarise)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext &g = core::globalContext();
    g.zqMainFilePath = farm.siteFolder + QLatin1Char('/');
    g.FarmName = farm.farmName;
    g.HerdRef = farm.herdNumber;
    g.zqFarmFilePath = farm.farmFolder;
    g.ReportLevel = 2;

    Walk walk;
    auto image = std::make_unique<farmdata::SowImage>();
    auto output = std::make_unique<farmdata::SowWalkOutput>();
    farmdata::TSowData data;
    walk.rssStart = currentRssKb();
    QString unit;
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = cpuSeconds();
    for (data.OpenSowReport(*output); output->Found; data.NextSowRecord(*output)) {
        if (output->UnitName != unit) {
            if (!unit.isEmpty())
                walk.rssSamples.push_back(currentRssKb());
            unit = output->UnitName;
        }
        ++walk.animals;
        walk.events += output->Sow.EventCount;
        if (summarise) {
            farmdata::TSowData::SumSowImage(output->Sow, *image);
            walk.checksum += image->ExitDate + image->Parities[1].BornLiving +
                             image->Parities[2].WeanCount + image->CurrentParity;
        } else {
            walk.checksum += output->Sow.Lastevent;
        }
    }
    walk.cpu = cpuSeconds() - cpu0;
    walk.wall = timer.nsecsElapsed() / 1e9;
    walk.rssSamples.push_back(currentRssKb());
    data.CloseSowReport();
    walk.boxes = int(messages.shown().size());
    for (const QString &text : messages.shownTexts())
        std::printf("  message: %s\n", qPrintable(text));
    return walk;
}

// Every unit of the farm in one forward pass each (the reader of the performance walks).
Walk readFarm(const bench::SowFarmFigures &farm)
{
    Walk walk;
    auto image = std::make_unique<farmdata::SowImage>();
    auto sow = std::make_unique<farmdata::PackedSow>();
    walk.rssStart = currentRssKb();
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = cpuSeconds();
    const QStringList files =
        QDir(farm.farmFolder).entryList({QStringLiteral("*SH.DB")}, QDir::Files, QDir::Name);
    for (QString unit : files) {
        unit.chop(5);
        farmdata::SowUnitReader reader;
        if (!reader.open(farm.farmFolder, unit)) {
            std::printf("  %s\n", qPrintable(reader.error()));
            continue;
        }
        while (reader.next(*sow)) {
            ++walk.animals;
            walk.events += sow->EventCount;
            farmdata::SumSowImage(*sow, *image);
            walk.checksum += image->ExitDate + image->Parities[1].BornLiving +
                             image->Parities[2].WeanCount + image->CurrentParity;
        }
        walk.rssSamples.push_back(currentRssKb());
    }
    walk.cpu = cpuSeconds() - cpu0;
    walk.wall = timer.nsecsElapsed() / 1e9;
    return walk;
}

void print(const char *name, const Walk &w)
{
    std::printf("%-44s %8.3f s wall %8.3f s cpu %11.0f events/s (cpu) %11.0f events/s (wall)\n",
                name, w.wall, w.cpu, w.events / w.cpu, w.events / w.wall);
    std::printf("%-44s %lld animals, %lld events, RSS at start %.1f MB, after each unit:", "",
                w.animals, w.events, mb(w.rssStart));
    for (long kb : w.rssSamples)
        std::printf(" %.1f", mb(kb));
    std::printf(" MB\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    bench::BenchMain start(argc, argv);
    if (start.childExit >= 0)
        return start.childExit;
    const bench::Options &options = start.options;
    const int units = options.number(QStringLiteral("--units"), 3);
    const int headers = options.number(QStringLiteral("--headers"), 15000);
    const int repeat = options.number(QStringLiteral("--repeat"), 1);
    const bool onlyWalk = options.has(QStringLiteral("--only-walk"));
    const bool byAnimal = options.has(QStringLiteral("--by-animal"));
    const bench::BenchSite site = start.PrepareSite(
        units, headers, byAnimal ? bench::EventOrder::ByAnimal : bench::EventOrder::ByDay);
    const bench::SowFarmFigures &farm = site.farm;
    std::printf("folder %s; start: RSS %.1f MB, peak %.1f MB\n\n", qPrintable(site.folder),
                mb(currentRssKb()), mb(peakRssKb()));

    core::globalContext().programpath = site.program;

    Walk best;
    for (int r = 0; r < repeat; ++r) {
        const Walk w = walkFarm(farm, true);
        print("(a) farm walk + pack + SumSowImage", w);
        if (r == 0 || w.cpu < best.cpu)
            best = w;
    }
    {
        const Walk w = readFarm(farm);
        print("(c) unit reader + SumSowImage, unit by unit", w);
    }
    if (!onlyWalk) {
        const Walk w = walkFarm(farm, false);
        print("(b) farm walk + pack, no summary", w);
    }
    const double rate = best.events / best.cpu;
    const long growth = best.rssSamples.back() - best.rssSamples.front();
    std::printf("\npeak RSS of the process: %.1f MB; messages shown: %d\n", mb(peakRssKb()),
                best.boxes);
    std::printf("bar >= 1,000,000 events/s on one core: %.0f events/s  %s\n", rate,
                rate >= Bar ? "MET" : "MISSED");
    std::printf("bar memory flat: %+.1f MB from the first unit to the last  %s\n", mb(growth),
                growth < 4096 ? "MET" : "MISSED");
    return 0;
}
