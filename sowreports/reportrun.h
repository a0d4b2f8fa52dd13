#pragma once

#include "core/global.h"

#include <QString>

#include <exception>

namespace reporting {
class TRepIniFile;
}

// The data side of running a sow report (the forms side is forms/sowreportform.h): the
// selection a runner keeps and puts back, the lines every report header shares, and the
// texts of a run that fails.
namespace core {
class ProgressWindow;
}

namespace sowreports {

// The threads of a walk over `units` units: `requested` when above 0, otherwise a few (one
// per processor up to 4: beyond that the units mostly wait for each other's reads); never
// more than the units, at least one.
int WalkThreads(int requested, int units);

// Closes the panel of a walk's progress window (when there is one) however the walk ends.
class ProgressPanelCloser {
public:
    explicit ProgressPanelCloser(core::ProgressWindow *progress) : m_progress(progress) {}
    ~ProgressPanelCloser();
    ProgressPanelCloser(const ProgressPanelCloser &) = delete;
    ProgressPanelCloser &operator=(const ProgressPanelCloser &) = delete;

private:
    core::ProgressWindow *m_progress;
};

// The eight members of the selection each report runner saves before its form opens and
// puts back when it closes, so that a report that moves the selection (the comparisons)
// leaves it as it found it.
struct SavedScope {
    explicit SavedScope(const core::GlobalContext &ctx);
    void Restore(core::GlobalContext &ctx) const;

    QString FarmName;
    QString UnitName;
    QString SiteName;
    QString siteFolder;
    QString farmFolder;
    int HerdRef = 0;
    int UnitRef = 0;
    qint16 ReportLevel = 0;
};

// Right header, line 1: the product caption, " v " and the program version with two decimals.
QString ReportVersionLine(const core::GlobalContext &ctx = core::globalContext());
// The date line: the first and the last day as short Thai dates joined by "-".
QString ReportDateLine(double firstDay, double lastDay);
// The scope line: "สถานที่: " and the site, then the farm and the unit by ReportLevel.
QString ReportScopeLine(const core::GlobalContext &ctx = core::globalContext());

// Right header, line 2 of a text report: "พิมพ์เมื่อ: " and the working date.
QString ReportPrintedLine(const core::GlobalContext &ctx = core::globalContext());
// The layout of a text report: alignment ">", 4 header rows, `charCount` characters a line;
// left header the title, the date line and the scope line; right header the version line
// and the printed line.
void SetTextReportLayout(reporting::TRepIniFile &ini, const QString &title, double firstDay,
                         double lastDay, int charCount,
                         const core::GlobalContext &ctx = core::globalContext());

// What the user is told when a run fails, before the failure's own message.
inline const QString RunErrorText = QStringLiteral("เกิดข้อผิดพลาดขณะสรุปข้อมูลระบบแจ้งข่าวสารดังนี้ \r\n");
// The same for the herd performance reports 1 to 6 (no line break).
inline const QString PerformanceRunErrorText =
    QStringLiteral("เกิดข้อผิดพลาดขณะสรุปข้อมูลระบบแจ้งข่าวสารดังนี้ ");
inline const QString NoPreviousRunText = QStringLiteral("ไม่พบไฟล์รายงานก่อนหน้านี้ครับ !!!");

// The Thai message a failure carries: the table layer's, a report file's, the collector's,
// or the text of any other exception.
QString FailureMessage(const std::exception &error);

} // namespace sowreports
