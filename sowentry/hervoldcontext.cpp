/*
 * Holds the library's single program state and fills it from the caller's connection INI, then
 * says whether the entry screen or the importers can work with that state. libraryContext creates
 * the state on first use with the retry count already set. ReadConnectionIni overwrites the global
 * members from the file and picks up the herd-parameter block when the file says one exists. The
 * two checks only read the context.
 */
#include "sowentry/hervoldcontext.h"

#include "core/inifile.h"
#include "core/zqdate.h"
#include "farmdata/herdparams.h"

#include <QFileInfo>

namespace hervold {

namespace {

const QString SectionGlobal = QStringLiteral("Global");
const QString SectionNetwork = QStringLiteral("Network");

// The connection INI carries no retry count, and 0 would mean no attempt at all: the
// library retries as often as a fresh "ZQNET.INI" says.
constexpr int LibraryTimeOutRound = 10;

LibraryContext freshContext()
{
    LibraryContext ctx;
    // Every fresh context gets this count, and so does each reset. ReadConnectionIni never reads a
    // count, so this value survives every INI read.
    ctx.global.TimeOutRound = LibraryTimeOutRound;
    return ctx;
}

} // namespace

LibraryContext &libraryContext()
{
    // A function-local static: it is built on the first call and then shared by every export and
    // every check that uses the default argument.
    static LibraryContext ctx = freshContext();
    return ctx;
}

void resetLibraryContext()
{
    // Replaces the whole context, sow and params included, not only the members that the INI
    // fills.
    libraryContext() = freshContext();
}

ContextResult ReadConnectionIni(const QString &path, LibraryContext &ctx)
{
    core::GlobalContext &g = ctx.global;
    // An empty path is never written; it falls straight through to the unreadable message.
    if (!path.isEmpty() && !QFileInfo::exists(path))
        core::Global::WriteDefaultConnectionIni(path, g); // checked by the existence test below
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile())
        return {ContextText::IniUnreadable + path + QStringLiteral(" ได้ครับ !")};

    const core::IniFile ini(path);
    if (!ini.readable())
        return {ContextText::IniUnreadable + path + QStringLiteral(" ได้ครับ !")};

    // Members are overwritten in this order. If the date check below fails, they keep their new
    // values.
    g.zqfarmactive = ini.ReadBool(SectionGlobal, QStringLiteral("zqfarmactive"), false);
    g.otheractive = ini.ReadInteger(SectionGlobal, QStringLiteral("otheractive"), 0);
    g.zqnusers = ini.ReadInteger(SectionGlobal, QStringLiteral("zqnusers"), 0);
    g.zqusername = ini.ReadString(SectionGlobal, QStringLiteral("zqusername"));
    g.programpath = ini.ReadString(SectionGlobal, QStringLiteral("programpath"));
    g.FarmName = ini.ReadString(SectionGlobal, QStringLiteral("FarmName"));
    g.UnitName = ini.ReadString(SectionGlobal, QStringLiteral("UnitName"));
    g.zqMainFilePath = ini.ReadString(SectionGlobal, QStringLiteral("zqMainFilePath"));
    g.zqFarmFilePath = ini.ReadString(SectionGlobal, QStringLiteral("zqFarmFilePath"));
    g.zqPrivateDir = ini.ReadString(SectionGlobal, QStringLiteral("zqPrivateDir"));
    g.UnitRef = ini.ReadInteger(SectionGlobal, QStringLiteral("UnitRef"), 0);
    g.HerdRef = ini.ReadInteger(SectionGlobal, QStringLiteral("HerdRef"), 0);
    // "fparams" only says whether the main program's block exists: the block is reached
    // in-process, never through an address read from a file.
    g.fparams = ini.ReadInteger(SectionGlobal, QStringLiteral("fparams"), 0);
    // This is worked out again on each read, so an INI with fparams 0 clears a pointer that an
    // earlier INI with a nonzero fparams had set.
    ctx.params = g.fparams != 0 ? &farmdata::programHerdParams() : nullptr;

    g.zqHost = ini.ReadBool(SectionNetwork, QStringLiteral("zqHost"), false);
    g.zqnetfilepath = ini.ReadString(SectionNetwork, QStringLiteral("zqnetfilepath"));
    g.zqdatafilepath = ini.ReadString(SectionNetwork, QStringLiteral("zqdatafilepath"));
    // A missing zqTimeOut is taken as 20 and passed through TimeOutFromIni like any stored value.
    g.zqTimeOut = core::Global::TimeOutFromIni(
        ini.ReadInteger(SectionNetwork, QStringLiteral("zqTimeOut"), 20));

    bool dateOk = false;
    const double today = core::Global::IniTextToDate(
        ini.ReadString(SectionGlobal, QStringLiteral("today")), &dateOk);
    if (!dateOk)
        return {ContextText::BadWorkingDate};
    // today is assigned only after the date has parsed, so a bad date leaves the previous working
    // date in place.
    g.today = today;
    return {};
}

QString EntryContextError(const LibraryContext &ctx)
{
    const core::GlobalContext &g = ctx.global;
    // The farm checks come first, so a context without a farm reports NoFarm even when its
    // parameters and date are missing too.
    if (g.HerdRef <= 0 || g.programpath.isEmpty() || g.zqMainFilePath.isEmpty() ||
        g.zqFarmFilePath.isEmpty() || g.zqPrivateDir.isEmpty())
        return ContextText::NoFarm;
    if (!ctx.params)
        return ContextText::NoHerdParams;
    // Written as a negated greater-than so that a NaN date fails as well.
    if (!(g.today > ZqDate::NoDate))
        return ContextText::BadWorkingDate;
    return {};
}

QString ImportContextError(const LibraryContext &ctx)
{
    const core::GlobalContext &g = ctx.global;
    // Needs fewer members than the entry check: no program path, private folder, herd parameters
    // or working date.
    if (g.HerdRef <= 0 || g.zqMainFilePath.isEmpty() || g.zqFarmFilePath.isEmpty())
        return ContextText::NoFarm;
    return {};
}

} // namespace hervold
