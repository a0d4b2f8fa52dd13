#pragma once

#include "core/global.h"
#include "sowreports/performance/sumindex.h"

#include <QString>

#include <array>
#include <bitset>

// The comparison targets of eleven ratio indicators, kept in "CompareInd.ini" in the program
// folder: which of them a report marks, the target of each, and whether reports print in
// black and white. Loaded whenever a herd performance report is written or the target
// dialog opens.
namespace sowreports {

inline const QString CompareIniName = QStringLiteral("CompareInd.ini");
inline const QString PrintSection = QStringLiteral("Print");
inline const QString PrintBlackKey = QStringLiteral("PrintBlack");
inline const QString ShowKey = QStringLiteral("Show");
inline const QString ValueKey = QStringLiteral("Value");

// The comparable members in indicator order.
inline constexpr std::array<sumindex, 11> ComparableIndicators = {
    percrepeats, pserv7days,   farrowrate, percdead, percmum,  preweanmort,
    pigspmated,  aveLitWtGain, reprate,    cullrate, deathrate};

bool IsComparable(sumindex member);
// Of the comparable members: a value below the target is worse (otherwise one above it).
bool HigherIsBetter(sumindex member);
// The built-in target, as the file holds it: in single precision.
float DefaultTarget(sumindex member);
// Section names: as the default writer spells them (the member's name) and as the dialog
// does ("PercRepeats", ...). The file is read without regard to case, so both are found.
QString MemberSectionName(sumindex member);
QString DialogSectionName(sumindex member);

// The targets in memory. Targets are single precision, as the file's values always were.
struct CompareTargets {
    std::array<float, IndicatorCount> CompareTarget{};
    std::bitset<112> ShownHigherBetter;
    std::bitset<112> ShownLowerBetter;
    bool PrintBlack = false;

    bool Shown(sumindex member) const
    {
        return ShownHigherBetter.test(size_t(member)) || ShownLowerBetter.test(size_t(member));
    }
};

// The program's targets, as last loaded.
CompareTargets &compareTargets();

// The file of the program folder.
QString CompareIniPath(const QString &programFolder);

// Creates the file with every member shown at its built-in target and PrintBlack off when it
// does not exist; an existing file is left alone. False when it could not be written.
bool WriteDefaultCompareTargets(const QString &iniPath);
// The targets of a file; a missing file, section or key reads as the built-in value, a value
// that is not a number as the built-in target.
CompareTargets ReadCompareTargets(const QString &iniPath);
// WriteDefaultCompareTargets, then the file into compareTargets() and ctx.PrintBlack.
void LoadCompareTargets(core::GlobalContext &ctx = core::globalContext());

// Writes the targets of the dialog: each member's section under the dialog's spelling (in
// the dialog's order), then PrintBlack. False when the file could not be written (it keeps
// what it held before).
bool SaveCompareTargets(const QString &iniPath, const CompareTargets &targets);

// "$$" when the member is shown and its value is worse than its target, else empty. The
// value is taken in the target's precision, so a value equal to the target is never marked.
QString TargetMark(sumindex member, double value, const CompareTargets &targets = compareTargets());

} // namespace sowreports
