#pragma once

#include "sowreports/breeding/pigsdeatparams.h"
#include "sowreports/breeding/scopewalk.h"

#include <QString>

#include <array>
#include <vector>

namespace core {
struct GlobalContext;
}

// The collection of report 36: every litter of the unit that ended (weaned, or fostered
// off whole) within the periods, with its piglets born alive, fostered, weaned and lost and
// the deaths recorded by cause; per period, and for the litters of the last period by age
// at death, parity group and location.
namespace sowreports {

constexpr int DeathCauses = 18; // 1..18; 0 is the total of the recorded deaths
constexpr int MaxDeathsKept = 50;
constexpr int MaxDeathLocations = 1000;
constexpr int MaxDeathColumns = 14; // periods 1..12 and the whole range; groups 1..13

struct DeathColumn {
    int littersWeaned = 0;
    int pigletsWeaned = 0;
    int fosteredOff = 0; // litters fostered off whole
    int bornAlive = 0;
    int losses = 0; // born alive + net fostered - weaned
    std::array<int, DeathCauses + 1> deaths{};

    void Add(const DeathColumn &other);
};

// A location of litters: pen (2 characters), lock (2) and house (4), blank-padded.
struct DeathLocation {
    QString key;
    int litters = 0;
    double nursed = 0;           // born alive + net fostered
    std::array<int, 4> causes{}; // causes 1..4
    int other = 0;               // other causes, and losses not recorded as deaths
    int total = 0;

    void Add(const DeathLocation &other);
};

struct PigsDeatFigures {
    std::array<DeathColumn, MaxDeathColumns> periods{};  // 1..p, p + 1 the whole range
    std::array<DeathColumn, MaxDeathColumns> ages{};     // deaths only
    std::array<DeathColumn, MaxDeathColumns> parities{}; // 1..count + 1
    std::vector<DeathLocation> locations;                // in key order
    DeathLocation noLocation;
    bool locationOverflow = false;

    void Add(const PigsDeatFigures &other);
};

struct PigsDeatResult {
    ScopeWalkResult walk;
    PigsDeatFigures figures;
};

// A piglet-death cause as a row: causes outside 1..18 count as unknown (18).
int DeathCauseRow(int cause);
// The location key of a location event's pen, lock and house.
QString DeathLocationKey(const QString &pen, const QString &lock, const QString &house);

// Walks the sows of the unit of ctx; totals unless cancelled. Raises SowWalkError when its
// tables fail.
PigsDeatResult CollectPigletDeaths(const PigsDeatParams &params, const core::GlobalContext &ctx,
                                   const ScopeWalkOptions &options = {});

} // namespace sowreports
