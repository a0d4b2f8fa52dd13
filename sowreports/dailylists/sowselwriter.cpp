/*
 * Writes report 9's text file from a collected SowSelResult whose rows are already in order.
 * writeHeader writes the status line, the two group titles over the litter and average columns,
 * and three lines of column titles, then sets the line counter; writeRow writes one sow;
 * WriteSowPerfReport runs the rows, repeats the header on each new page, and ends with the count
 * and, on overflow, the row-limit line. The pregnant filter changes the layout: the sire moves
 * from after the ear number to the end of the line, followed by the expected farrowing date, which
 * is why SowSelLineWidth gives that filter the wider line.
 */
#include "sowreports/dailylists/sowselwriter.h"

#include "reporting/reportfile.h"
#include "sowreports/dailylists/listcells.h"

namespace sowreports {

using namespace cells;

namespace {

bool pregnant(const SowSelParams &p)
{
    return p.StatusFilter == SowSelFilter::Pregnant;
}

void writeHeader(reporting::ReportTextFile &file, int &line, const SowSelParams &p)
{
    const bool due = pregnant(p);
    file.Write(LeftCell(50, QStringLiteral("สถานภาพ: ") + (p.StatusFilter == SowSelFilter::All
                                                           ? QStringLiteral("ทั้งหมด")
                                                           : p.StatusText)));
    file.WriteLineEnd();
    // The litter group starts after the ear number alone (18) when pregnant, else after ear number
    // and sire (18 + 23 = 41). The 52 spans the date cell and five 8-wide counts (12 + 5 × 8), and
    // the 32 spans the four 8-wide averages.
    const int first = due ? 18 : 41;
    file.Write(LeftCell(first) + CenterCell(52, QStringLiteral("สรุปการคลอดครั้งล่าสุด")) +
               CenterCell(32, QStringLiteral("เฉลี่ยจากการคลอดทุกครั้ง")));
    file.WriteLineEnd();
    file.Write(LeftCell(first) + CenterCell(52, QStringLiteral("--")) + CenterCell(32, QStringLiteral("--")));
    file.WriteLineEnd();
    // Literal cells in the width, alignment, text and bar form the cell helpers produce: nine
    // right-aligned 8-wide cells and a 2-wide gap.
    const QString top = QStringLiteral("8>|8>คลอด|8>รับ|8>|8>นน.|8>ช่วง|8>คลอด|8>|8>ดัชนี|2<|");
    const QString titles =
        QStringLiteral("8>ท้องที่|8>เป็น|8>ฝาก|8>หย่านม|8>หย่านม|8>คลอด|8>เป็น|8>หย่านม|8>SPI|2<|");
    const QString rules = QStringLiteral("8>--|8>--|8>--|8>--|8>--|8>--|8>--|8>--|8>--|2<|");
    if (due) {
        file.Write(LeftCell(18) + LeftCell(12) + top + LeftCell(23) + LeftCell(12, QStringLiteral("กำหนด")));
        file.WriteLineEnd();
        file.Write(LeftCell(18, QStringLiteral("เบอร์หู")) + LeftCell(12, QStringLiteral("วันคลอด")) + titles +
                   LeftCell(23, QStringLiteral("พ่อพันธุ์")) + LeftCell(12, QStringLiteral("คลอด")));
        file.WriteLineEnd();
        file.Write(LeftCell(18, QStringLiteral("--")) + LeftCell(12, QStringLiteral("--")) + rules +
                   LeftCell(23, QStringLiteral("--")) + LeftCell(12, QStringLiteral("--")));
    } else {
        file.Write(LeftCell(18) + LeftCell(23) + LeftCell(12) + top);
        file.WriteLineEnd();
        file.Write(LeftCell(18, QStringLiteral("เบอร์หู")) + LeftCell(23, QStringLiteral("พ่อพันธุ์")) +
                   LeftCell(12, QStringLiteral("วันคลอด")) + titles);
        file.WriteLineEnd();
        file.Write(LeftCell(18, QStringLiteral("--")) + LeftCell(23, QStringLiteral("--")) +
                   LeftCell(12, QStringLiteral("--")) + rules);
    }
    file.WriteLineEnd();
    // Set outright, not counted on, so the page test in WriteSowPerfReport starts from the same
    // value after every header.
    line = 8;
}

// A count's cell: empty when `shown` is false.
QString number(bool shown, int value)
{
    return RightCell(8, shown ? QString::number(value) : QString());
}

void writeRow(reporting::ReportTextFile &file, int &line, const SowSelRow &r, const SowSelParams &p)
{
    file.Write(LeftCell(18, r.SowID));
    const DamAverages &d = r.Dam;
    // A sow with no farrowing, no averaged farrowing or weaning and no expected date, such as a
    // gilt not yet served, gets a line with only her ear number.
    if (r.LastFarrowing != 0 || d.FarrowCount >= 1 || d.WeanCount >= 1 ||
        r.ExpectedFarrowing != 0) {
        // Outside the pregnant layout the sire follows the ear number, matching the header's
        // column order.
        if (!pregnant(p))
            file.Write(LeftCell(23, r.SireText));
        const bool farrowed = r.LastFarrowing != 0;
        file.Write(LeftCell(12, farrowed ? ShortDate(r.LastFarrowing) : QString()) +
                   number(farrowed, r.Parity) + number(farrowed, r.LastBornAlive));
        const bool weaned = r.LastWeaned != 0;
        // Fostered and weaned are both blank until the last litter has weaned pigs; once it has, a
        // zero fostered count prints as 0.
        file.Write(number(weaned, r.LastFostered) + number(weaned, r.LastWeaned));
        file.Write(number(r.LastWeaningWeight != 0, r.LastWeaningWeight));
        file.Write(number(d.IntervalCount != 0, RoundedRatio(d.IntervalSum, d.IntervalCount)));
        // The born-alive and weaned averages are kept in tenths and printed by TenthsText. Each is
        // blank when its count of litters is zero.
        file.Write(RightCell(8, d.FarrowCount != 0 ? TenthsText(d.BornAliveAvg10) : QString()));
        file.Write(RightCell(8, d.WeanCount != 0 ? TenthsText(d.WeanedAvg10) : QString()));
        file.Write(number(d.WeightCount != 0, d.WeightAvg));
        // Pregnant layout: a 2-wide gap, then the sire and the expected farrowing date at the end
        // of the line.
        if (pregnant(p))
            file.Write(LeftCell(2) + LeftCell(23, r.SireText) + LeftCell(12, ShortDate(r.ExpectedFarrowing)));
    }
    // WriteReportLine takes the line counter by reference, and the page test in WriteSowPerfReport
    // reads that counter.
    reporting::WriteReportLine(file, line);
}

} // namespace

int SowSelLineWidth(int statusFilter)
{
    return statusFilter == SowSelFilter::Pregnant ? 137 : 125;
}

void WriteSowPerfReport(reporting::ReportTextFile &file, const SowSelResult &result,
                        const SowSelParams &params)
{
    // The page length returned here is the line the row loop compares against.
    const int page = reporting::SetLinesPerPage(4);
    int line = 1;
    writeHeader(file, line, params);
    const size_t n = result.rows.size();
    for (size_t i = 0; i < n; ++i) {
        writeRow(file, line, result.rows[i], params);
        // A break happens only when another row follows, so the last row never leaves a new page
        // holding nothing but a header.
        if (line > page && i + 1 < n) {
            reporting::NewReportPage(file, line);
            writeHeader(file, line, params);
        }
    }
    // Two lines are asked for: the blank line and the count. The blank line is written only when
    // EnsureLinesLeft returns true.
    if (reporting::EnsureLinesLeft(file, line, 2, page))
        reporting::WriteReportLine(file, line);
    // n counts the rows written, not the sows in the unit.
    file.Write(QStringLiteral("50<สุกรถูกคัดออกรายงานจำนวน ") + QString::number(n) +
               QStringLiteral(" ตัว|"));
    reporting::WriteReportLine(file, line);
    // The overflow line states the RowLimit the collection stopped at.
    if (result.overflow) {
        reporting::EnsureLinesLeft(file, line, 1, page);
        file.Write(SowLimitLine(params.RowLimit));
        reporting::WriteReportLine(file, line);
    }
    reporting::EndReportFile(file);
}

void SetSowSelLayout(reporting::TRepIniFile &ini, const SowSelParams &params,
                     const core::GlobalContext &ctx)
{
    SetTextReportLayout(ini, SowSelTitle, SowSelLineWidth(params.StatusFilter), ctx, QString());
}

} // namespace sowreports
