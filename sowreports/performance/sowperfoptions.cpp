/*
 * Derives, before a run, the parameters each herd performance report needs from the options
 * already in SowPerfParams, and fills its layout header. Each Prepare function builds the report's
 * windows with BuildReportPeriods from PeriodRulesOf and stores them with TakePeriods. It then
 * sets the column counts, cell widths and caption styles from the result. SetSowPerfIniFile reads
 * those counts and widths, so it must follow the matching Prepare call.
 */
#include "sowreports/performance/sowperfoptions.h"

#include "core/product.h"
#include "core/zqdate.h"
#include "reporting/reportlayout.h"
#include "reporting/reportoptions.h"
#include "reporting/reportperiods.h"
#include "sowreports/kitnames.h"

#include <algorithm>

namespace sowreports {

namespace {

using namespace reporting::ScanRep;

reporting::PeriodRules PeriodRulesOf(const SowPerfParams &p, int n)
{
    reporting::PeriodRules rules;
    rules.n = n;
    // Leaves room for one more column, the summary, within MaxColumns.
    rules.maxPeriods = MaxColumns - 1;
    rules.length = p.PeriodLen;
    rules.unit = p.PeriodUnit;
    rules.lastDay = p.LastDay;
    return rules;
}

// The one period of reports 2 and 4 to 6, ending at the last day.
void SetSinglePeriod(SowPerfParams &p)
{
    // Builds one window of PeriodLen PeriodUnit ending at LastDay.
    TakePeriods(p, reporting::BuildReportPeriods(PeriodRulesOf(p, 1)));
    p.EarliestStart = p.Periods.FirstDay();
}

bool MonthEnds(const SowPerfParams &p)
{
    // Periods end on month ends when counted in months, or in years whose last day is the last day
    // of a month.
    return p.PeriodUnit == PeriodUnit::Months ||
           (p.PeriodUnit == PeriodUnit::Years && p.LastDay == ZqDate::LastDayOfMonth(p.LastDay));
}

} // namespace

double OpeningLastDay(QString &option, double today)
{
    // An empty option becomes the working date as text, so the parse below succeeds.
    if (option.isEmpty())
        option = ZqDate::ThaiDateText(1, today);
    double day = ZqDate::ThaiTextToDate(option);
    // For text that names no date: with a working date on the 10th, going back 27 days lands in
    // the previous month, giving that month's last day. A working date on the 28th or later stays
    // in its own month.
    if (day <= ZqDate::NoDate)
        day = ZqDate::LastDayOfMonth(today - 27);
    // Stores the option back in normalised form.
    option = ZqDate::ThaiDateText(1, day);
    return day;
}

void TakePeriods(SowPerfParams &p, const reporting::ReportPeriods &periods)
{
    p.Periods = periods;
    p.PeriodLen = periods.length;
    p.PeriodUnit = periods.unit;
    // A rolling length of 0 from the builder leaves the stored rolling option as it was.
    if (periods.rollLength != 0) {
        p.RollLen = periods.rollLength;
        p.RollUnit = periods.rollUnit;
    }
}

bool RollNotLonger(int rollLen, int rollUnit, int periodLen, int periodUnit)
{
    // The lengths are widened to qint64 before multiplying. For example, 2 months (60 days)
    // against 8 weeks (56 days) gives false.
    return qint64(rollLen) * PeriodUnitDays(rollUnit) <=
           qint64(periodLen) * PeriodUnitDays(periodUnit);
}

void PrepareOverall(SowPerfParams &p)
{
    p.PassCount = 1;
    // Leaves room for the summary column within MaxColumns.
    p.NPeriods = std::clamp(p.NPeriods, 1, MaxColumns - 1);
    // A single period gets no summary, so SummaryKind is forced to 3.
    if (p.NPeriods == 1)
        p.SummaryKind = 3;
    p.HasSummary = p.SummaryKind != 3;
    // Monthly only for one-month periods with no rolling window.
    p.MonthlyPeriods = p.PeriodLen == 1 && p.PeriodUnit == PeriodUnit::Months && p.RollLen == 0;
    p.MonthEndPeriods = MonthEnds(p);
    reporting::PeriodRules rules = PeriodRulesOf(p, p.NPeriods);
    rules.rollLength = p.RollLen;
    rules.rollUnit = p.RollUnit;
    if (p.HasSummary)
        rules.summary = p.SummaryKind == 1 ? reporting::PeriodRules::Summary::LastYear
                                           : reporting::PeriodRules::Summary::WholeRun;
    TakePeriods(p, reporting::BuildReportPeriods(rules));
    // Counts every built window, the summary included.
    p.NCols = p.Periods.ColumnCount();
    // The year's column may start before the first period.
    p.EarliestStart = std::min(p.Periods.FirstDay(), p.Periods.start[size_t(p.NCols)]);
    // Up to three columns get cells 12 wide; more columns get 9.
    p.CellWidth = p.NCols <= 3 ? 12 : 9;
    p.DateCaptionStyle = p.NCols <= 3 ? 1 : 2;
    if (p.MonthEndPeriods)
        p.DateCaptionStyle = 3;
    p.CaptionExtra = 5;
}

void PrepareSubset(SowPerfParams &p, const QStringList &gridRows)
{
    p.PassCount = 1;
    p.SubsetCount = 0;
    // Clears names from an earlier run so none linger past the new SubsetCount.
    for (QString &name : p.ColumnNames)
        name.clear();
    for (const QString &row : gridRows) {
        const QString value = row.trimmed().toUpper();
        // Values are trimmed and uppercased, blank rows are skipped, and at most MaxColumns - 1
        // are kept. For example, rows " lw", "" and "LR" give ColumnNames[1] "LW", ColumnNames[2]
        // "LR" and SubsetCount 2.
        if (!value.isEmpty() && p.SubsetCount < MaxColumns - 1)
            p.ColumnNames[size_t(++p.SubsetCount)] = value;
    }
    p.SubsetCols = p.SubsetCount + (p.HasSummary ? 1 : 0);
    SetSinglePeriod(p);
    // Without groups the count becomes 1 and UseParityGroups is off, so each subset row is one
    // cell.
    if (p.ParityGroupCount > 0) {
        BuildParityColumns(p);
        p.UseParityGroups = true;
    } else {
        p.ParityGroupCount = 1;
        p.UseParityGroups = false;
    }
    p.CellWidth = p.SubsetCols > 3 ? 9 : 12;
    p.CaptionExtra = 4;
}

void PrepareParity(SowPerfParams &p)
{
    p.PassCount = 1;
    p.NPeriods = std::clamp(p.NPeriods, 1, MaxColumns - 1);
    TakePeriods(p, reporting::BuildReportPeriods(PeriodRulesOf(p, p.NPeriods)));
    p.EarliestStart = p.Periods.FirstDay();
    BuildParityColumns(p);
    p.CaptionExtra = 5;
    // With a single period the parity groups are the columns, and HasSummary is kept.
    if (p.NPeriods == 1) {
        p.CellWidth = 10;
        return;
    }
    // The periods are the columns: no summary column (the all-parity group stays).
    p.HasSummary = false;
    p.RollLen = 0;
    p.MonthlyPeriods = p.PeriodLen == 1 && p.PeriodUnit == PeriodUnit::Months;
    p.MonthEndPeriods = MonthEnds(p);
    p.CellWidth = p.NPeriods > 3 ? 9 : 12;
    p.DateCaptionStyle = p.MonthEndPeriods ? 3 : 2;
}

void PrepareCompare(SowPerfParams &p)
{
    p.PassCount = 1;
    // Capped so the summary column still fits.
    p.CompareCount = std::clamp(p.CompareCount, 0, MaxColumns - 1);
    p.CompareCols = p.CompareCount + (p.HasSummary ? 1 : 0);
    SetSinglePeriod(p);
    p.CellWidth = p.CompareCols > 3 ? 9 : 12;
    p.CaptionExtra = 4;
}

void SetSowPerfIniFile(SowPerfKind kind, const SowPerfParams &p, reporting::TRepIniFile &ini,
                       const core::GlobalContext &ctx)
{
    QString title;
    // Reports with a single period show that period's dates. Reports 1 and 3 with several periods
    // show dates from EarliestStart below.
    QString dates = ReportDateLine(p.Periods.FirstDay(), p.Periods.LastDay());
    QString scope = ReportScopeLine(ctx);
    int columns = 0;
    switch (kind) {
    case SowPerfKind::Overall:
        title = QStringLiteral("ประสิทธิภาพแม่พันธุ์โดยรวม");
        dates = ReportDateLine(p.EarliestStart, p.Periods.LastDay());
        columns = p.NCols;
        break;
    case SowPerfKind::Subset:
        title = QStringLiteral("จำแนกประสิทธิภาพด้วยตัวแปร");
        columns = p.SubsetCols;
        break;
    case SowPerfKind::Parity:
        title = QStringLiteral("จำแนกโดยลำดับท้อง");
        if (p.NPeriods == 1) {
            columns = p.ParityCols;
        } else {
            dates = ReportDateLine(p.EarliestStart, p.Periods.LastDay());
            columns = p.NPeriods;
        }
        break;
    case SowPerfKind::UnitComp:
        title = QStringLiteral("เปรียบเทียบยูนิตแม่พันธุ์");
        scope = QStringLiteral("ฟาร์ม: ") + ctx.FarmName;
        columns = p.CompareCols;
        break;
    case SowPerfKind::FarmComp:
        title = QStringLiteral("เปรียบเทียบฟาร์มแม่พันธุ์");
        scope = QStringLiteral("สถานที่: ") + ctx.SiteName;
        columns = p.CompareCols;
        break;
    case SowPerfKind::SiteComp:
        title = QStringLiteral("เปรียบเทียบแม่พันธุ์ระหว่างสถานที่");
        scope = QStringLiteral("ระบบ: ") + core::productName();
        columns = p.CompareCols;
        break;
    }
    // Caps the format at MaxColumns data columns.
    columns = std::clamp(columns, 0, MaxColumns);
    // A left-aligned caption column 30 + CaptionExtra wide, then one width per data column. For
    // example, 2 columns, width 12 and extra 4 give "<34|12|12".
    QString format = QLatin1Char('<') + QString::number(30 + p.CaptionExtra);
    for (int c = 0; c < columns; ++c)
        format += QLatin1Char('|') + QString::number(p.CellWidth);
    ini.SetDefAlignment(QLatin1Char('>'));
    ini.SetHeaderRows(3);
    // One more than the data columns, for the caption column.
    ini.SetColCount(columns + 1);
    ini.SetColFormat(format);
    ini.SetLeftHeader({title, dates, scope});
    ini.SetRightHeader({ReportVersionLine(ctx)});
}

} // namespace sowreports
