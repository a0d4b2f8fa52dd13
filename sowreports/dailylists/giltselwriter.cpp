/*
 * Writes the gilt selection list as fixed-width text. It writes a five-line header over the
 * dam-average columns and one line per litter. A new page with the header repeated starts whenever
 * the line counter passes the page size. The footer gives the number of litters and, when the row
 * limit was hit, an overflow note naming that limit. SetGiltSelLayout gives the report settings
 * the title, the 105-character width and a line for the period's dates.
 */
#include "sowreports/dailylists/giltselwriter.h"

#include "reporting/reportfile.h"
#include "sowreports/dailylists/listcells.h"
#include "sowreports/kitnames.h"

namespace sowreports {

using namespace cells;

namespace {

void writeHeader(reporting::ReportTextFile &file, int &line)
{
    // The four litter columns take 18+12+17+18 = 65 characters, and five right-aligned 8-character
    // cells add 40, which gives GiltSelLineWidth 105.
    file.Write(LeftCell(65) + CenterCell(40, QStringLiteral("เฉลี่ยประสิทธิภาพของแม่จากทุกท้อง")));
    file.WriteLineEnd();
    file.Write(LeftCell(65) + RightCell(40, QStringLiteral("--")));
    file.WriteLineEnd();
    file.Write(LeftCell(65) + RightCell(8) + RightCell(8, QStringLiteral("ช่วง")) +
               RightCell(8, QStringLiteral("คลอด")) + RightCell(8, QStringLiteral("จำนวน")) +
               RightCell(8, QStringLiteral("ดัชนี")));
    file.WriteLineEnd();
    file.Write(LeftCell(18, QStringLiteral("เบอร์ครอก")) + LeftCell(12, QStringLiteral("วันเกิด")) +
               LeftCell(17, QStringLiteral("พ่อที่ใช้ทับ")) + LeftCell(18, QStringLiteral("แม่")) +
               RightCell(8, QStringLiteral("ท้อง")) + RightCell(8, QStringLiteral("คลอด")) +
               RightCell(8, QStringLiteral("เป็น")) + RightCell(8, QStringLiteral("หย่านม")) +
               RightCell(8, QStringLiteral("SPI")));
    file.WriteLineEnd();
    const QString rule = QStringLiteral("--");
    file.Write(LeftCell(18, rule) + LeftCell(12, rule) + LeftCell(17, rule) + LeftCell(18, rule));
    for (int i = 0; i < 5; ++i)
        file.Write(RightCell(8, rule));
    file.WriteLineEnd();
    // The counter is set to a fixed value instead of being advanced per WriteLineEnd, so adding or
    // removing header lines needs this number changed too.
    line = 7;
}

void writeRow(reporting::ReportTextFile &file, int &line, const LitterRow &row)
{
    file.Write(LeftCell(18, row.LitterName) + LeftCell(12, ShortDate(row.BirthDate)) +
               LeftCell(17, row.SireText) + LeftCell(18, row.DamID) +
               RightCell(8, QString::number(row.DamParity)));
    const DamAverages &d = row.Dam;
    // A dam with neither a farrowing nor a weaning gets only the litter columns and her parity.
    // Otherwise each average cell is blank when its own count is zero.
    if (d.FarrowCount >= 1 || d.WeanCount >= 1) {
        file.Write(RightCell(8, d.IntervalCount > 0
                                ? QString::number(RoundedRatio(d.IntervalSum, d.IntervalCount))
                                : QString()));
        // TenthsText prints the ten-times averages of LitterRow as tenths.
        file.Write(RightCell(8, d.FarrowCount > 0 ? TenthsText(d.BornAliveAvg10) : QString()));
        file.Write(RightCell(8, d.WeanCount > 0 ? TenthsText(d.WeanedAvg10) : QString()));
        file.Write(RightCell(8, d.WeightCount > 0 ? QString::number(d.WeightAvg) : QString()));
    }
    reporting::WriteReportLine(file, line);
}

} // namespace

void WriteLitterReport(reporting::ReportTextFile &file, const GiltSelResult &result,
                       const GiltSelParams &params)
{
    const int page = reporting::SetLinesPerPage(4);
    int line = 1;
    writeHeader(file, line);
    for (const LitterRow &row : result.rows) {
        // The page check comes before each row, so a page ends right after its last row and the
        // new page's header is written only when another row follows.
        if (line > page) {
            reporting::NewReportPage(file, line);
            writeHeader(file, line);
        }
        writeRow(file, line, row);
    }
    if (reporting::EnsureLinesLeft(file, line, 2, page))
        reporting::WriteReportLine(file, line);
    file.Write(QStringLiteral("90<ครอกถูกคัดออกรายงานจำนวน ") + QString::number(result.rows.size()) +
               QStringLiteral(" ครอก|"));
    reporting::WriteReportLine(file, line);
    // The overflow note quotes params.RowLimit, the same limit CollectLitters stopped at.
    if (result.overflow) {
        reporting::EnsureLinesLeft(file, line, 1, page);
        file.Write(QStringLiteral("90<หมายเหตุ: จำนวนครอกที่ถูกคัดเลือกมีมากกว่า ") +
                   QString::number(params.RowLimit) + QStringLiteral(" ครอก") +
                   QStringLiteral(" ครอกที่มากกว่านี้ขึ้นไปไม่ได้ถูกนำมารายงาน ณ.ที่นี้|"));
        reporting::WriteReportLine(file, line);
    }
    // The final page break closes the file; nothing is written after it.
    reporting::NewReportPage(file, line);
}

void SetGiltSelLayout(reporting::TRepIniFile &ini, const GiltSelParams &params,
                      const core::GlobalContext &ctx)
{
    SetTextReportLayout(ini, GiltSelTitle, GiltSelLineWidth, ctx, ReportDateLine(params.FirstDay, params.LastDay));
}

} // namespace sowreports
