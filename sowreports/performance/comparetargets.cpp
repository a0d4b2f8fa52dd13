/*
 * Keeps the comparison targets of the eleven comparable indicators. One table gives each indicator
 * its direction, built-in target and both section spellings, and every query finds a member there.
 * LoadCompareTargets creates the ini file with defaults when it is absent, reads it into the
 * shared compareTargets() and copies PrintBlack into the context. SaveCompareTargets writes the
 * dialog's values back. TargetMark flags a value worse than its target, using the shown bits that
 * reading splits by direction.
 */
#include "sowreports/performance/comparetargets.h"

#include "core/inifile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace sowreports {

namespace {

// One indicator: its member, both section spellings, built-in target and direction.
struct TargetRow {
    sumindex member;
    const char *memberName;
    const char *dialogName;
    float target;
    bool higherIsBetter;
};

// Indicator order, which is also the order the dialog writes them in.
constexpr std::array<TargetRow, 11> Rows = {{
    {percrepeats, "percrepeats", "PercRepeats", 7.0f, false},
    {pserv7days, "pserv7days", "PServ7Days", 90.0f, true},
    {farrowrate, "farrowrate", "FarrowRate", 90.0f, true},
    {percdead, "percdead", "PercDead", 6.0f, false},
    {percmum, "percmum", "PercMum", 1.0f, false},
    {preweanmort, "preweanmort", "PreweanMort", 10.0f, false},
    {pigspmated, "pigspmated", "PigsPMated", 24.0f, true},
    {aveLitWtGain, "aveLitWtGain", "AveLitWtGain", 2.2f, true},
    {reprate, "reprate", "RepRate", 36.0f, false},
    {cullrate, "cullrate", "CullRate", 36.0f, false},
    {deathrate, "deathrate", "DeathRate", 5.0f, false},
}};

// A linear search of the eleven rows. nullptr for a member outside the table, which the queries
// below turn into false, 0 or an empty name.
const TargetRow *rowOf(sumindex member)
{
    const auto it = std::find_if(Rows.begin(), Rows.end(),
                                 [member](const TargetRow &row) { return row.member == member; });
    return it == Rows.end() ? nullptr : &*it;
}

// A shown member gets exactly one bit, in its direction's set, so TargetMark needs no direction
// lookup. A hidden member has both bits clear. Example: percdead shown sets only ShownLowerBetter.
void setShown(CompareTargets &targets, sumindex member, bool shown)
{
    const bool higher = HigherIsBetter(member);
    targets.ShownHigherBetter.set(size_t(member), shown && higher);
    targets.ShownLowerBetter.set(size_t(member), shown && !higher);
}

} // namespace

bool IsComparable(sumindex member)
{
    return rowOf(member) != nullptr;
}

bool HigherIsBetter(sumindex member)
{
    const TargetRow *row = rowOf(member);
    return row && row->higherIsBetter;
}

float DefaultTarget(sumindex member)
{
    const TargetRow *row = rowOf(member);
    return row ? row->target : 0.0f;
}

QString MemberSectionName(sumindex member)
{
    const TargetRow *row = rowOf(member);
    return row ? QString::fromLatin1(row->memberName) : QString();
}

QString DialogSectionName(sumindex member)
{
    const TargetRow *row = rowOf(member);
    return row ? QString::fromLatin1(row->dialogName) : QString();
}

CompareTargets &compareTargets()
{
    // A function-local static, made on the first call and shared by all callers. All targets are
    // zero and nothing is shown until a load replaces it.
    static CompareTargets targets;
    return targets;
}

QString CompareIniPath(const QString &programFolder)
{
    return core::Global::ResolveFile(programFolder, CompareIniName);
}

bool WriteDefaultCompareTargets(const QString &iniPath)
{
    // An existing file is returned as true without being touched, even if sections are missing, so
    // the user's values survive.
    if (QFileInfo::exists(iniPath))
        return true;
    core::IniFile ini(iniPath);
    // A new file gets every row under the member spelling, shown, at its built-in target.
    for (const TargetRow &row : Rows) {
        const QString section = QString::fromLatin1(row.memberName);
        ini.WriteBool(section, ShowKey, true);
        ini.WriteFloat(section, ValueKey, double(row.target));
    }
    ini.WriteBool(PrintSection, PrintBlackKey, false);
    return ini.UpdateFile();
}

CompareTargets ReadCompareTargets(const QString &iniPath)
{
    // The result starts empty, so members outside the table keep target 0 and are never shown.
    CompareTargets targets;
    const core::IniFile ini(iniPath);
    for (const TargetRow &row : Rows) {
        const QString section = QString::fromLatin1(row.memberName);
        setShown(targets, row.member, ini.ReadBool(section, ShowKey, true));
        // The value is narrowed to float; a stored 2.2 becomes the same float that DefaultTarget
        // returns for aveLitWtGain.
        targets.CompareTarget[size_t(row.member)] =
            float(ini.ReadFloat(section, ValueKey, double(row.target)));
    }
    targets.PrintBlack = ini.ReadBool(PrintSection, PrintBlackKey, false);
    return targets;
}

void LoadCompareTargets(core::GlobalContext &ctx)
{
    const QString path = CompareIniPath(ctx.programpath);
    // The writer's result is not checked: a file that could not be created reads as the built-in
    // values.
    WriteDefaultCompareTargets(path);
    compareTargets() = ReadCompareTargets(path);
    ctx.PrintBlack = compareTargets().PrintBlack;
}

bool SaveCompareTargets(const QString &iniPath, const CompareTargets &targets)
{
    core::IniFile ini(iniPath);
    // Nothing is written when the file cannot be read.
    if (!ini.readable())
        return false;
    for (const TargetRow &row : Rows) {
        // Written afresh under the dialog's spelling (a section of another spelling is the
        // same section to every reader).
        const QString section = QString::fromLatin1(row.dialogName);
        // Each section is erased first, so it holds only the Show and Value just written.
        ini.EraseSection(section);
        ini.WriteBool(section, ShowKey, targets.Shown(row.member));
        ini.WriteFloat(section, ValueKey, double(targets.CompareTarget[size_t(row.member)]));
    }
    ini.WriteBool(PrintSection, PrintBlackKey, targets.PrintBlack);
    return ini.UpdateFile();
}

QString TargetMark(sumindex member, double value, const CompareTargets &targets)
{
    const float target = targets.CompareTarget[size_t(member)];
    const float shown = float(value);
    // Both sides are compared as float. Example: percrepeats, lower better with target 7, marks
    // 7.5 but not 7.0. pserv7days, higher better with target 90, marks 88. A hidden member has
    // both bits clear and is never marked.
    if ((targets.ShownHigherBetter.test(size_t(member)) && shown < target) ||
        (targets.ShownLowerBetter.test(size_t(member)) && shown > target))
        return QStringLiteral("$$");
    return QString();
}

} // namespace sowreports
