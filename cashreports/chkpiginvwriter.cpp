#include "cashreports/chkpiginvwriter.h"

#include "reporting/reportlayout.h"
#include "reporting/textreport.h"

namespace cashreports {

namespace {

constexpr int PageFull = 30;

} // namespace

void WriteChkPigInvReport(const QString &textPath, const ChkPigInvResult &r)
{
    const int n = r.periods.n;
    reporting::ReportTextFile file(textPath);
    int line = 1;
    auto heading = [&] {
        line = 1;
        QStringList starts, ends;
        for (int j = 1; j <= n; ++j) {
            starts << DateCell(1, r.periods.start[size_t(j)]);
            ends << DateCell(1, r.periods.end[size_t(j)]);
        }
        WriteCells(file, line, QString(), starts);
        WriteCells(file, line, QString(), ends);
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
    ini.SetIniFileName(layoutPath);
    ini.SetDefAlignment(QLatin1Char('>'));
    ini.SetHeaderRows(3);
    ini.SetColCount(n + 1);
    ini.SetColFormat(ColumnFormat(20, QLatin1Char('<'), n, 10));
    ini.SetLeftHeader({ChkPigInvTitle, PeriodRangeRow(r.periods.FirstDay(), r.periods.LastDay()),
                       reporting::ReportScopeLine(ctx)});
    ini.SetRightHeader({ProgramRow(ctx)});
}

} // namespace cashreports
