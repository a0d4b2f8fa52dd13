/*
 * Prints the boar performance report from a collected BoarPerfResult. It writes a four-line
 * heading, a line for services without a boar number when there are any, one line per listed boar
 * that gave services, the totals row, a count of printed boars and, when boars were cut, two
 * overflow lines. The Writer only reads the result it is given and must be used before that result
 * goes away. Pages break on the same line count as the boar use report, and each new page repeats
 * the heading.
 */
#include "sowreports/breeding/boarperfwriter.h"

#include "sowreports/kitnames.h"
#include "sowreports/kitnames.h"

namespace sowreports {

namespace {

class Writer {
public:
    Writer(const QString &path, const BoarPerfResult &result) : m_out(path), m_r(result) {}

    void write()
    {
        // Few boars are printed double spaced.
        const bool spaced = int(m_r.boars.size()) + 1 <= 20;
        heading();
        // The placeholder line shows only the service count, right-aligned in 7 characters after
        // the placeholder label. The count of boars printed below does not include it.
        if (m_r.placeholder.services > 0) {
            m_out.Write(BoarPerfPlaceholder + QStringLiteral("%1").arg(m_r.placeholder.services, 7));
            m_out.EndLine();
            if (spaced)
                m_out.EndLine();
        }
        int written = 0;
        for (size_t i = 0; i < m_r.boars.size(); ++i) {
            const BoarPerfRow &row = m_r.boars[i];
            // A listed boar with no services in the period takes no line and is left out of
            // `written`, so the closing count can be lower than the number of listed boars.
            if (row.services <= 0)
                continue;
            // A new page starts only when another boar line follows. A long list therefore never
            // ends on a heading with no rows under it.
            if (m_out.Line() > 38 && i + 1 < m_r.boars.size()) {
                m_out.NewPage();
                heading();
            }
            boarRow(row);
            ++written;
            if (spaced)
                m_out.EndLine();
        }
        // When `EnsureLinesLeft` returns true, a blank line comes before the totals row.
        if (m_out.EnsureLinesLeft(2))
            m_out.EndLine();
        boarRow(m_r.totals);
        if (m_out.EnsureLinesLeft(2))
            m_out.EndLine();
        // This names `written`, the number of boar lines printed, not the size of the list.
        m_out.Left(BoarPerfLineChars, QStringLiteral("พ่อสุกรคัดออกรายงานจำนวน ") + IntText(written) +
                                          QStringLiteral(" ตัว"));
        m_out.EndLine();
        // OverflowBoars is set only when the collection cut the sorted list at MaxBoarPerfBoars.
        // The first line names the table size, and the second names how many boars were left out.
        if (m_r.OverflowBoars > 0) {
            if (m_out.EnsureLinesLeft(3))
                m_out.EndLine();
            m_out.Left(BoarPerfLineChars, QStringLiteral("จำนวนพ่อสุกรคัดออกรายงานมีมากกว่า ") +
                                              IntText(BoarPerfTableRows) + QStringLiteral(" ตัว"));
            m_out.EndLine();
            m_out.Left(BoarPerfLineChars, QStringLiteral("พ่อสุกรจำนวนอีก ") +
                                              IntText(m_r.OverflowBoars) +
                                              QStringLiteral(" ตัวไม่สามารถแสดงในรายงานได้"));
            m_out.EndLine();
        }
        m_out.Finish();
    }

private:
    void headingLine(const QString &first, const QStringList &cells)
    {
        m_out.Left(15, first);
        for (const QString &cell : cells)
            m_out.Right(10, cell);
        m_out.EndLine();
    }

    void heading()
    {
        headingLine(QString(),
                    {QStringLiteral("# สัด"), QStringLiteral("เฉลี่ยท้อง"), QStringLiteral("# สัดที่"),
                     QString(), QString(), QStringLiteral("เฉลี่ย"), QStringLiteral("เฉลี่ย"),
                     QStringLiteral("เฉลี่ย")});
        headingLine(QString(),
                    {QStringLiteral("ที่ผสม"), QStringLiteral("แม่ที่"), QStringLiteral("ผสมด้วย"),
                     QString(), QStringLiteral("# เข้า"), QStringLiteral("คลอด"),
                     QStringLiteral("คลอด"), QStringLiteral("ท้องแม่")});
        headingLine(QStringLiteral("เบอร์พ่อ"),
                    {QStringLiteral("ทั้งหมด"), QStringLiteral("ถูกผสม"), QStringLiteral("พ่อเดียว"),
                     QStringLiteral("# กลับสัด"), QStringLiteral("คลอด"), QStringLiteral("เป็น"),
                     QStringLiteral("ตาย"), QStringLiteral("เข้าคลอด")});
        // The ruling line has nine cells, one for the 15-wide boar column and eight for the
        // 10-wide figure columns.
        headingLine(QStringLiteral("--"), QStringList(8, QStringLiteral("--")));
        // The line count is set to 6 after the four heading lines, and `write` checks that count
        // against 38 before each boar line.
        m_out.SetLine(6);
    }

    void boarRow(const BoarPerfRow &row)
    {
        m_out.Left(15, row.boar).Right(10, IntText(row.services));
        // With no judged heats, the averages would divide by zero. The line then shows only the
        // service count, a blank parity column and a heat count of 0.
        if (row.heats == 0) {
            m_out.Right(10).Right(10, IntText(0));
        } else {
            // Each count and its percentage are 5 characters wide, so the two together fill one
            // 10-wide heading column. For example, 10 heats with 2 returns print 2 and 20%.
            m_out.Right(10, DecimalText(row.paritySum / row.heats, 1))
                .Right(10, IntText(row.heats))
                .Right(5, IntText(row.returns))
                .Right(5, DecimalText(Percent(row.returns, row.heats), 0) + QLatin1Char('%'))
                .Right(5, IntText(row.farrowed))
                .Right(5, DecimalText(Percent(row.farrowed, row.heats), 0) + QLatin1Char('%'));
            // The litter averages are per farrowing and are printed only when something farrowed,
            // so the line stops after the farrowing percentage otherwise. The totals row follows
            // the same rules over the summed figures.
            if (row.farrowed > 0)
                m_out.Right(10, DecimalText(row.bornAliveSum / row.farrowed, 1))
                    .Right(10, DecimalText(row.bornDeadSum / row.farrowed, 1))
                    .Right(10, DecimalText(row.farrowParitySum / row.farrowed, 1));
        }
        m_out.EndLine();
    }

    TextReport m_out;
    const BoarPerfResult &m_r;
};

} // namespace

void WriteBoarPerformance(const QString &path, const BoarPerfResult &result)
{
    // The lines-per-page setting is made before the Writer and its TextReport are built.
    reporting::SetLinesPerPage(4);
    Writer(path, result).write();
}

void SetBoarPerfLayout(reporting::TRepIniFile &ini, const BoarPerfParams &params,
                       const core::GlobalContext &ctx)
{
    SetTextReportLayout(ini, BoarPerfTitle, params.FirstDay, params.LastDay, BoarPerfLineChars,
                        ctx);
}

} // namespace sowreports
