/*
 * Writes the litter list of the gilt selection report as pipe-delimited text cells, and sets its
 * layout file. WriteLitterReport puts a fresh header at the top of each page. It writes one row
 * per litter, with the dam's averages over all parities, then the litter count and, when the
 * selection overflowed, a note naming RowLimit. The header's 65-character pad equals the four left
 * cells (18+12+17+18), so the group heading sits over the five 8-character number columns.
 */
#include "sowreports/giltselwriter.h"

#include "reporting/reportfile.h"
#include "sowreports/listcells.h"
#include "sowreports/reportrun.h"

namespace sowreports {

using namespace cells;

namespace {

// Every line totals 105 characters, so the headings line up with the rows. The counter is set to a
// fixed 7 whatever it held, which restarts the page count after each header.
void writeHeader(reporting::ReportTextFile &file, int &line)
{
    file.Write(Left(65) + Centre(40, QStringLiteral("เฉลี่ยประสิทธิภาพของแม่จากทุกท้อง")));
    file.WriteLineEnd();
    file.Write(Left(65) + Right(40, QStringLiteral("--")));
    file.WriteLineEnd();
    file.Write(Left(65) + Right(8) + Right(8, QStringLiteral("ช่วง")) +
               Right(8, QStringLiteral("คลอด")) + Right(8, QStringLiteral("จำนวน")) +
               Right(8, QStringLiteral("ดัชนี")));
    file.WriteLineEnd();
    file.Write(Left(18, QStringLiteral("เบอร์ครอก")) + Left(12, QStringLiteral("วันเกิด")) +
               Left(17, QStringLiteral("พ่อที่ใช้ทับ")) + Left(18, QStringLiteral("แม่")) +
               Right(8, QStringLiteral("ท้อง")) + Right(8, QStringLiteral("คลอด")) +
               Right(8, QStringLiteral("เป็น")) + Right(8, QStringLiteral("หย่านม")) +
               Right(8, QStringLiteral("SPI")));
    file.WriteLineEnd();
    const QString rule = QStringLiteral("--");
    // Each cell of the rule line has the width of the column above it, so every column is
    // underlined.
    file.Write(Left(18, rule) + Left(12, rule) + Left(17, rule) + Left(18, rule));
    for (int i = 0; i < 5; ++i)
        file.Write(Right(8, rule));
    file.WriteLineEnd();
    line = 7;
}

// Name, birth date, sire, dam and parity are always written. The dam's four figures appear only
// when she has a farrowing or a weaning, and each is blank when its own count is 0, so no false
// zero average is printed.
void writeRow(reporting::ReportTextFile &file, int &line, const LitterRow &row)
{
    file.Write(Left(18, row.LitterName) + Left(12, ShortDate(row.BirthDate)) +
               Left(17, row.SireText) + Left(18, row.DamID) +
               Right(8, QString::number(row.DamParity)));
    const DamAverages &d = row.Dam;
    if (d.FarrowCount >= 1 || d.WeanCount >= 1) {
        // Example: an interval sum of 455 over 3 intervals is 151.67 and prints as 152.
        file.Write(Right(8, d.IntervalCount > 0
                                ? QString::number(RoundedRatio(d.IntervalSum, d.IntervalCount))
                                : QString()));
        // Born-alive and weaned averages are kept as tenths: 104 prints as 10.4.
        file.Write(Right(8, d.FarrowCount > 0 ? TenthsText(d.BornAliveAvg10) : QString()));
        file.Write(Right(8, d.WeanCount > 0 ? TenthsText(d.WeanedAvg10) : QString()));
        file.Write(Right(8, d.WeightCount > 0 ? QString::number(d.WeightAvg) : QString()));
    }
    // WriteReportLine is handed the counter, so the page check before the next row sees this row.
    reporting::WriteReportLine(file, line);
}

} // namespace

void WriteLitterReport(reporting::ReportTextFile &file, const GiltSelResult &result,
                       const GiltSelParams &params)
{
    // The page length returned here is compared with the counter before each row.
    const int page = reporting::SetLinesPerPage(4);
    int line = 1;
    writeHeader(file, line);
    for (const LitterRow &row : result.rows) {
        // The break is tested before a row is written. A page can therefore fill to exactly `page`
        // lines, and the next row starts a new page under a new header.
        if (line > page) {
            reporting::NewReportPage(file, line);
            writeHeader(file, line);
        }
        writeRow(file, line, row);
    }
    // Only when EnsureLinesLeft returns true for two lines is a blank line put before the count.
    if (reporting::EnsureLinesLeft(file, line, 2, page))
        reporting::WriteReportLine(file, line);
    // The "90<" prefix and the closing "|" make this one left-aligned cell 90 wide. The number is
    // the count of rows written.
    file.Write(QStringLiteral("90<ครอกถูกคัดออกรายงานจำนวน ") + QString::number(result.rows.size()) +
               QStringLiteral(" ครอก|"));
    reporting::WriteReportLine(file, line);
    // The note appears only when the collection stopped at RowLimit litters.
    if (result.overflow) {
        reporting::EnsureLinesLeft(file, line, 1, page);
        file.Write(QStringLiteral("90<หมายเหตุ: จำนวนครอกที่ถูกคัดเลือกมีมากกว่า ") +
                   QString::number(params.RowLimit) + QStringLiteral(" ครอก") +
                   QStringLiteral(" ครอกที่มากกว่านี้ขึ้นไปไม่ได้ถูกนำมารายงาน ณ.ที่นี้|"));
        reporting::WriteReportLine(file, line);
    }
    // The list always ends with a page break.
    reporting::NewReportPage(file, line);
}

// The date line spans FirstDay to LastDay; title and line width are the gilt selection constants.
void SetGiltSelLayout(reporting::TRepIniFile &ini, const GiltSelParams &params,
                      const core::GlobalContext &ctx)
{
    SetTextListLayout(ini, GiltSelTitle, GiltSelLineWidth,
                      ReportDateLine(params.FirstDay, params.LastDay), ctx);
}

} // namespace sowreports
