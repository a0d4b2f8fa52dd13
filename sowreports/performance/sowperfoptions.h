#pragma once

#include "core/global.h"
#include "sowreports/performance/sowperfparams.h"

#include <QString>
#include <QStringList>

namespace reporting {
class TRepIniFile;
struct ReportPeriods;
} // namespace reporting

// The option rules of the herd performance reports 1 to 6 that need no widget: the texts
// of their options and messages, the last day a stored option gives, the rolling-window
// check, the preparation of the engine's parameters before a run and the layout header of
// each report.
namespace sowreports {

inline const QString WantedText = QStringLiteral("ต้องการ");
inline const QString NotWantedText = QStringLiteral("ไม่ต้องการ");
inline const QString OneMonthText = QStringLiteral("1 เดือน");
inline const QString RollTooShortText =
    QStringLiteral("ความยาวเฉลี่ยสมทบจะต้องยาวกว่าความยาวของช่วงเวลา");
inline const QString NoSummaryWithRollText = QStringLiteral("จะมีคอลลัมน์สรุปไม่ได้ถ้าต้องการเฉลียสมทบ");

// The last day a stored option gives at opening: an empty option is the working date; a
// text that names no date becomes the last day of the month of (working date - 27). The
// option is rewritten as a short Thai date.
double OpeningLastDay(QString &option, double today);

// True when a rolling window is not longer than the period, comparing both lengths in days
// (a month 30 days, a year 365, a week 7), so that weeks and months compare as lengths.
bool RollNotLonger(int rollLen, int rollUnit, int periodLen, int periodUnit);

// The engine keeps the periods as built (their windows, and weeks seen as days).
void TakePeriods(SowPerfParams &p, const reporting::ReportPeriods &periods);

// The parameters derived before a run from the options already in `p`.
// Report 1: the windows of the periods (and of the summary column), widths and captions.
void PrepareOverall(SowPerfParams &p);
// Report 2: the subset values from the grid's rows (blank rows skipped), the period and
// the parity groups.
void PrepareSubset(SowPerfParams &p, const QStringList &gridRows);
// Report 3: the periods, the parity-group columns and widths.
void PrepareParity(SowPerfParams &p);
// Reports 4 to 6, once CompareCount and ColumnNames hold the accepted names: columns, the
// period and widths.
void PrepareCompare(SowPerfParams &p);

// The layout header and columns of report `kind` after its preparation.
void SetSowPerfIniFile(SowPerfKind kind, const SowPerfParams &p, reporting::TRepIniFile &ini,
                       const core::GlobalContext &ctx);

} // namespace sowreports
