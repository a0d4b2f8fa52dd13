/*
 * Fills the global context for a report program in a fixed order. It sets the private work folder
 * (creating it, or failing the start-up), the program folder, the network folder, the data path
 * and the time-out, then reads the network and log ini files. When the recorded main path is gone
 * it falls back to the central site, moves a past working date up to today, and loads the report
 * passwords, the caller's parameters, the printer settings and the report fonts. Each reader runs
 * after the paths it takes from the context are set.
 */
#include "reporting/forms/reportenv.h"

#include "core/forms/jxutilsprinter.h"
#include "core/mainsignon.h"
#include "core/messages.h"
#include "core/repword.h"
#include "reporting/reportfonts.h"

#include <QDir>

#include <cmath>

namespace reporting {

bool PrepareReportEnvironment(core::GlobalContext &ctx, const ReportEnvironmentOptions &options,
                              const ProgramParamsReader &readProgramParams)
{
    using namespace core;
    // An empty option takes the default folder, and a given folder is converted to native
    // separators; WithSeparator is applied in both cases.
    ctx.zqPrivateDir = Global::WithSeparator(options.privateDir.isEmpty()
                                                 ? Global::DefaultPrivateDir()
                                                 : QDir::toNativeSeparators(options.privateDir));
    // mkpath also succeeds when the folder already exists, so only a failed creation stops the
    // start-up, and nothing after this point is set.
    if (!QDir().mkpath(ctx.zqPrivateDir)) {
        ErrorBox(QStringLiteral("ไม่สามารถสร้างโฟลเดอร์ ") + ctx.zqPrivateDir +
                 QStringLiteral(" ได้ครับ !!!"));
        return false;
    }
    ctx.programpath = Global::WithSeparator(options.programFolder.isEmpty()
                                                ? Global::ProgramFolder()
                                                : QDir::toNativeSeparators(options.programFolder));
    // The herd parameters live in-process; the marker says the block exists.
    if (ctx.fparams == 0)
        ctx.fparams = GlobalContext::HerdParamsPresent;
    // These defaults are what the context holds when ReadNetIni runs.
    ctx.zqnetfilepath = Global::DefaultNetworkFolder(ctx.programpath);
    ctx.zqdatafilepath = ctx.programpath;
    ctx.zqTimeOut = 20'000'000;
    Global::ReadNetIni(ctx);
    // A missing network control file only beeps and shows a message; the start-up goes on and
    // still returns true.
    if (Global::NetworkControlFileExists(ctx.zqnetfilepath)) {
        Global::SetNetworkControlDirectory(ctx.zqnetfilepath);
    } else {
        messages().beep(Beep::Error);
        messages().message(
            {MessageKind::Error, QString(), SignOnText::NoNetworkControlFile, Buttons::Ok});
    }
    Global::ReadLogIni(ctx);
    // The site recorded last has gone: the central site, no farm, no unit.
    if (ctx.zqMainFilePath.isEmpty() || !QDir(ctx.zqMainFilePath).exists()) {
        ctx.zqMainFilePath = ctx.programpath;
        ctx.zqFarmFilePath.clear();
        ctx.SiteName.clear();
        ctx.FarmName.clear();
        ctx.UnitName.clear();
        ctx.HerdRef = 0;
        ctx.UnitRef = 0;
    }
    // A working date in the past moves to today; one in the future stays.
    const double today = Global::CurrentDateNumber();
    // floor drops the time part of the stored date. A stored 45000.7 with today 45001 moves to
    // 45001, but a stored 45001.3 stays, because 45001 > 45001 is false.
    if (today > std::floor(ctx.today))
        ctx.today = today;
    RepWord::ReadReportPasswords(ctx);
    // The reader is optional; an empty std::function is skipped.
    if (readProgramParams)
        readProgramParams(ctx);
    jxUtils::ApplyPrinterIni(ctx);
    ReportFonts::LoadReportFonts(ctx.programpath + ReportFonts::FileName);
    return true;
}

} // namespace reporting
