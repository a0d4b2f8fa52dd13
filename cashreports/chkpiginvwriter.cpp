/*
 * Writes the pig count text and its layout. Each page starts with a two-line heading of period
 * start and end dates, without a total column. Each listed unit follows as a block of nine lines:
 * a title, "--", one line per category and a rule. The farm total gets a page of its own when more
 * than one unit is listed. The layout has a 20-wide caption column and n 10-wide period columns.
 */
#include "cashreports/chkpiginvwriter.h"

#include "reporting/reportlayout.h"
#include "reporting/textreport.h"

namespace cashreports {

namespace {

// The heading leaves the counter at 3 and each block adds 9, so the fourth block pushes it past 30
// (3 → 12 → 21 → 30 → 39).
constexpr int PageFull = 30;

} // namespace

void WriteChkPigInvReport(const QString &textPath, const ChkPigInvResult &r)
{
    const int n = r.periods.n;
    reporting::ReportTextFile file(textPath);
    int line = 1;
    auto heading = [&] {
        // The counter restarts at 1 on every page.
        line = 1;
        const DateCells dates = PeriodDateCells(r.periods, false);
        WriteCells(file, line, QString(), dates.starts);
        WriteCells(file, line, QString(), dates.ends);
    };
    auto block = [&](const QString &title, const PigCounts &counts) {
        WriteCells(file, line, title, {});
        WriteCells(file, line, QStringLiteral("--"), {});
        for (int c = 0; c < PigCategoryCount; ++c) {
            QStringList cells;
            for (int j = 0; j < n; ++j)
                cells << QString::number(counts[size_t(c)][size_t(j)]);
            WriteCells(file, line, r.captions[size_t(c)], cells);
        }
        reporting::WriteReportLine(file, line);
    };
    heading();
    for (int u = 0; u < r.units.size(); ++u) {
        const ReportUnit &unit = r.units[u];
        block(QStringLiteral("ยูนิต: ") + unit.name + QStringLiteral(" (") +
                  r.unitTypeNames.value(unit.type) + QStringLiteral(" )"),
              r.counts[size_t(u)]);
        // No break follows the last unit, so the total's own page break does not leave an empty
        // page.
        if (line > PageFull && u + 1 < r.units.size()) {
            reporting::NewReportPage(file, line);
            heading();
        }
    }
    if (r.units.size() > 1) {
        reporting::NewReportPage(file, line);
        heading();
        block(QStringLiteral("รวมทุกยูนิต"), r.total);
    }
    reporting::EndReportFile(file);
    file.Close();
}

void SetChkPigInvLayout(reporting::TRepIniFile &ini, const QString &layoutPath,
                        const ChkPigInvResult &r, const core::GlobalContext &ctx)
{
    const int n = r.periods.n;
    // n + 1 columns, the caption plus the periods, with no total column, matching the text
    // heading.
    SetColumnLayout(ini, layoutPath, 3, n + 1, ColumnFormat(20, QLatin1Char('<'), n, 10),
                    {ChkPigInvTitle, PeriodRangeRow(r.periods.FirstDay(), r.periods.LastDay()),
                     reporting::ReportScopeLine(ctx)},
                    {StockReportTitleRow()});
}

} // namespace cashreports
