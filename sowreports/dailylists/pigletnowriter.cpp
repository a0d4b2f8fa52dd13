/*
 * Prints report 10 from a collected result: a three-line header, one row per sire and dam line, a
 * ruled totals line, the number of lines listed and, on overflow, a note with the row limit. A
 * single line counter is passed to the reporting helpers, which advance it and break pages.
 */
#include "sowreports/dailylists/pigletnowriter.h"

#include "reporting/reportfile.h"
#include "sowreports/dailylists/listcells.h"

namespace sowreports {

using namespace cells;

namespace {

const QString TotalsRule = QStringLiteral("12<|12<|12^--|12^--|12^--|12^--|12^--|12^--|");

void writeHeader(reporting::ReportTextFile &file, int &line)
{
    // The header lines share one width: 12 + 12 + 60 + 8 = 92 characters on the first, and the
    // same on the second with its 8-wide first count column.
    file.Write(LeftCell(12) + LeftCell(12) + CenterCell(60, QStringLiteral("อายุลูกระหว่างสัปดาห์ที่")) +
               RightCell(8, QStringLiteral("รวมโดย")));
    file.WriteLineEnd();
    file.Write(LeftCell(12, QStringLiteral("สายพ่อ")) + LeftCell(12, QStringLiteral("สายแม่")) +
               RightCell(8, QStringLiteral("0 - 1")) + RightCell(12, QStringLiteral("1 - 2")) +
               RightCell(12, QStringLiteral("2 - 3")) + RightCell(12, QStringLiteral("3 - 4")) +
               RightCell(12, QStringLiteral("4 - 5")) + RightCell(12, QStringLiteral("สายพันธุ์")));
    file.WriteLineEnd();
    const QString rule = QStringLiteral("--");
    file.Write(LeftCell(12, rule) + LeftCell(12, rule));
    for (int i = 0; i < 6; ++i)
        file.Write(CenterCell(12, rule));
    file.WriteLineEnd();
    line = 5;
}

// A 0 shows as ".".
void writeCounts(reporting::ReportTextFile &file, int &line, const std::array<int, 6> &counts)
{
    for (size_t c = 0; c < counts.size(); ++c) {
        const QString text = counts[c] == 0 ? QStringLiteral(".") : QString::number(counts[c]);
        // The first count column is 8 wide and the rest 12, matching the header captions.
        file.Write(RightCell(c == 0 ? 8 : 12, text));
    }
    reporting::WriteReportLine(file, line);
}

} // namespace

void WritePigletReport(reporting::ReportTextFile &file, const PigletNoResult &result,
                       const PigletNoParams &params)
{
    const int page = reporting::SetLinesPerPage(4);
    int line = 1;
    writeHeader(file, line);
    const size_t n = result.rows.size();
    for (size_t i = 0; i < n; ++i) {
        // The last row never starts a new page; the room check before the totals decides where
        // they go.
        if (i + 1 < n && line > page) {
            reporting::NewReportPage(file, line);
            writeHeader(file, line);
        }
        const PigletCountRow &row = result.rows[i];
        file.Write(LeftCell(12, row.SireLine) + LeftCell(12, row.DamLine));
        writeCounts(file, line, row.Counts);
    }
    // A false return from EnsureLinesLeft is answered by reprinting the header before the totals
    // block.
    if (!reporting::EnsureLinesLeft(file, line, 3, page))
        writeHeader(file, line);
    file.Write(TotalsRule);
    reporting::WriteReportLine(file, line);
    file.Write(CenterCell(24, QStringLiteral("รวมโดยอายุ")));
    writeCounts(file, line, result.totals.Counts);
    file.Write(TotalsRule);
    reporting::WriteReportLine(file, line);
    if (reporting::EnsureLinesLeft(file, line, 2, page))
        reporting::WriteReportLine(file, line);
    // The count is of rows printed, so after an overflow it equals RowLimit.
    file.Write(QStringLiteral("96<จำนวนสายพันธุ์คัดออกรายงาน ") + QString::number(n) +
               QStringLiteral(" สายพันธุ์|"));
    reporting::WriteReportLine(file, line);
    if (result.overflow) {
        reporting::EnsureLinesLeft(file, line, 2, page);
        file.Write(QStringLiteral("96<จำนวนสายพันธุ์มีมากกว่า ") + QString::number(params.RowLimit) +
                   QStringLiteral(" สาย|"));
        reporting::WriteReportLine(file, line);
        file.Write(QStringLiteral("96<บางสายพันธุ์จึงอาจตกหล่นไปจากรายงานนี้ได้|"));
        reporting::WriteReportLine(file, line);
    }
    reporting::EndReportFile(file);
}

void SetPigletNoLayout(reporting::TRepIniFile &ini, const PigletNoParams &params,
                       const core::GlobalContext &ctx)
{
    // The counting date goes into the layout as a short date.
    SetTextReportLayout(ini, PigletNoTitle, PigletNoLineWidth, ctx, ShortDate(params.CountDate));
}

} // namespace sowreports
