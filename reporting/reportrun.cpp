/*
 * Holds the shared steps of a report run. It writes the text file through a caller-supplied writer
 * and saves and restores the eight selection fields of the global context. It also turns a failure
 * into its Thai message and closes a walk's progress panel when its holder leaves scope.
 */
#include "reporting/reportrun.h"

#include "core/messages.h"
#include "db/errors.h"
#include "reporting/reportfile.h"
#include "reporting/textreport.h"

#include <algorithm>
#include <thread>

namespace reporting {

ReportRun WriteTextReport(const QString &textFile, int charsPerLine,
                          const std::function<ReportRun(TextReport &)> &write)
{
    ReportTextFile file(textFile);
    TextReport writer(file, charsPerLine);
    const ReportRun run = write(writer);
    // Only a Written run closes the file; Cancelled and NotFound return without closing it.
    if (run == ReportRun::Written)
        file.Close();
    return run;
}

SavedScope::SavedScope(const core::GlobalContext &ctx)
    : FarmName(ctx.FarmName), UnitName(ctx.UnitName), SiteName(ctx.SiteName),
      siteFolder(ctx.zqMainFilePath), farmFolder(ctx.zqFarmFilePath), HerdRef(ctx.HerdRef),
      UnitRef(ctx.UnitRef), ReportLevel(ctx.ReportLevel)
{
}

void SavedScope::Restore(core::GlobalContext &ctx) const
{
    ctx.FarmName = FarmName;
    ctx.UnitName = UnitName;
    ctx.SiteName = SiteName;
    ctx.zqMainFilePath = siteFolder;
    ctx.zqFarmFilePath = farmFolder;
    ctx.HerdRef = HerdRef;
    ctx.UnitRef = UnitRef;
    ctx.ReportLevel = ReportLevel;
}

QString FailureMessage(const std::exception &error)
{
    // The three message-carrying types are tried before what(), which for a ReportError would give
    // its message converted to std::string.
    if (const auto *db = dynamic_cast<const db::DbError *>(&error))
        return db->message();
    if (const auto *file = dynamic_cast<const ReportFileError *>(&error))
        return file->message();
    if (const auto *report = dynamic_cast<const ReportError *>(&error))
        return report->message();
    return QString::fromUtf8(error.what());
}

ProgressPanelCloser::~ProgressPanelCloser()
{
    // A null progress window is allowed and closes nothing.
    if (m_progress)
        m_progress->ClosePanel();
}

} // namespace reporting
