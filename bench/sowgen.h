#pragma once

#include "bench/datagen.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// Breeding herds with the histories real animals have, for the sow-herd benchmarks: gilts
// enter, are served (often more than one mating, sometimes returning to heat), checked,
// farrow, foster, lose piglets, are weaned, now and then nurse another litter, and in the
// end most are culled; boars enter, are weighed and treated, and are culled. The tables use
// the herd tables' own definitions, headers carry the status the status rule derives from
// their events, and events are appended day by day across the herd as a farm records
// them. Everything follows from the seed.
namespace bench {

struct SowUnitFigures {
    QString headerPath;
    QString eventPath;
    int headers = 0;
    long long events = 0;
    int longestHistory = 0; // events of the animal with the most
};

// The physical order of the event rows: day by day across the herd as a farm records
// them, or each animal's events together (as after a reload animal by animal).
enum class EventOrder { ByDay, ByAnimal };

// Writes "<unit>SH.DB" and "<unit>SE.DB" into `farmFolder` with `headers` animals (about
// 3% boars) whose histories start over ten years before `lastDay` and run up to it.
SowUnitFigures makeSowUnit(const QString &farmFolder, const QString &unit, int headers,
                           std::uint64_t seed = 11, EventOrder order = EventOrder::ByDay,
                           double lastDay = 45292 /* 1 Jan 2024 */);

struct SowFarmFigures {
    QString siteFolder;
    QString farmFolder; // ends with the separator
    QString farmName;
    int herdNumber = 0;
    QStringList breedingUnits;
    int headers = 0;
    long long events = 0;
};

// Writes a site: "FarmName.DB" with the farm, "UnitName.DB" with the farm's office, its
// `units` breeding units (types 52 to 55 in turn) and a nursery, and in the farm folder
// "ActiveUnit.DB" and every breeding unit's herd tables.
SowFarmFigures makeSowFarm(const QString &siteFolder, const QString &farmName, int units,
                           int headersPerUnit, std::uint64_t seed = 11,
                           EventOrder order = EventOrder::ByDay);

// Generating in a child process of the benchmark, so that the memory the benchmark prints
// belongs to what it measures. The parent starts itself again as
// "<program> --generate <site> <units> <headers> <by-day|by-animal>" and prints the
// figures the child reports; the child (main() hands it the arguments after "--generate")
// writes the farm and reports them.
void GenerateFarmInChild(const QString &program, const QString &siteFolder, int units,
                         int headersPerUnit, EventOrder order = EventOrder::ByDay);
int GenerateFarmChild(const QStringList &args);

// The folders of a benchmark over one generated farm "FARM1": `folder` (a temporary one
// unless --folder names it) holds "site" and "program"; the farm is generated (in a child
// of `program`, the benchmark itself) unless the site holds one already, and its files are
// read once so that the first run does not pay for the disk.
struct BenchFarm {
    QString folder;
    QString site;       // without a separator
    QString program;    // with one
    QString farmFolder; // with one
};
BenchFarm PrepareBenchFarm(const QString &benchProgram, const QString &folder, int units,
                           int headersPerUnit);

} // namespace bench
