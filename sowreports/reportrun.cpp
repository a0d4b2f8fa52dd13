/*
 * Shared pieces of running a sow report. SavedScope copies eight selection members of the global
 * context and writes them back on Restore. The header line builders feed SetTextReportLayout,
 * which fills a report ini file's alignment, header rows, width and both headers. FailureMessage
 * picks the message carried by known error types. WalkThreads sizes a walk, and
 * ProgressPanelCloser closes a progress panel when it goes out of scope.
 */
#include "sowreports/reportrun.h"

#include "core/messages.h"
#include "core/product.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "db/errors.h"
#include "reporting/reportfile.h"
#include "reporting/repformhelpers.h"
#include "reporting/reportlayout.h"
#include "sowreports/scopewalk.h"
#include "sowreports/sowperfcollector.h"

#include <algorithm>
#include <thread>

namespace sowreports {

SavedScope::SavedScope(const core::GlobalContext &ctx)
    : FarmName(ctx.FarmName), UnitName(ctx.UnitName), SiteName(ctx.SiteName),
      siteFolder(ctx.zqMainFilePath), farmFolder(ctx.zqFarmFilePath), HerdRef(ctx.HerdRef),
      UnitRef(ctx.UnitRef), ReportLevel(ctx.ReportLevel)
{
}

// Writes back exactly the members the constructor read; no other member of the context is touched.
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

QString ReportVersionLine(const core::GlobalContext &ctx)
{
    QString version;
    // FloatToStr2 fills `version` through its first argument.
    ZqUtil::FloatToStr2(version, ctx.ProgramVersion);
    return core::productCaption() + QStringLiteral(" v ") + version;
}

QString ReportDateLine(double firstDay, double lastDay)
{
    return ZqDate::ThaiDateText(1, firstDay) + QLatin1Char('-') + ZqDate::ThaiDateText(1, lastDay);
}

QString ReportScopeLine(const core::GlobalContext &ctx)
{
    QString line;
    reporting::RepFormHelpers::ScopeHeaderText(line, &ctx);
    return line;
}

QString ReportPrintedLine(const core::GlobalContext &ctx)
{
    return QStringLiteral("พิมพ์เมื่อ: ") + ZqDate::ThaiDateText(1, ctx.today);
}

void SetTextReportLayout(reporting::TRepIniFile &ini, const QString &title, double firstDay,
                         double lastDay, int charCount, const core::GlobalContext &ctx)
{
    ini.SetDefAlignment(QLatin1Char('>'));
    ini.SetHeaderRows(4);
    ini.SetCharCount(charCount);
    ini.SetLeftHeader({title, ReportDateLine(firstDay, lastDay), ReportScopeLine(ctx)});
    ini.SetRightHeader({ReportVersionLine(ctx), ReportPrintedLine(ctx)});
}

// The first matching type wins; any other exception falls back to what(), read as UTF-8.
QString FailureMessage(const std::exception &error)
{
    if (const auto *db = dynamic_cast<const db::DbError *>(&error))
        return db->message();
    if (const auto *file = dynamic_cast<const reporting::ReportFileError *>(&error))
        return file->message();
    if (const auto *walk = dynamic_cast<const SowPerfError *>(&error))
        return walk->message();
    if (const auto *walk = dynamic_cast<const SowWalkError *>(&error))
        return walk->message();
    return QString::fromUtf8(error.what());
}

// With requested 0 on 8 processors, the clamp gives 4, and 3 units cut that to 3. A hardware count
// of 0 clamps to 1, and 0 units still give 1 through the outer max.
int WalkThreads(int requested, int units)
{
    const int available =
        requested > 0 ? requested : int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    return std::max(1, std::min(available, units));
}

ProgressPanelCloser::~ProgressPanelCloser()
{
    // A null pointer, allowed by the constructor, makes this do nothing.
    if (m_progress)
        m_progress->ClosePanel();
}

} // namespace sowreports
