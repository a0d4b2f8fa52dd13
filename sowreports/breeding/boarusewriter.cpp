/*
 * Prints the boar usage report from a BoarUseResult as fixed-width text: a two-line heading with
 * each period's start and end dates, one row per boar, a total row and a closing note. Writer
 * keeps the output, the parameters and the result, and write() calls heading and row in order. A
 * new page with a fresh heading starts when the line counter passes 38 and rows remain. The line
 * width, 7 characters per period plus 42, is shared by the writer and the page layout.
 */
#include "sowreports/breeding/boarusewriter.h"

#include "core/zqdate.h"
#include "reporting/reportoptions.h"
#include "sowreports/kitnames.h"

namespace sowreports {

namespace {

class Writer {
public:
    // m_periods caps the printed period columns at 12, even when params.periods.n is larger.
    Writer(const QString &path, const BoarUseParams &params, const BoarUseResult &result)
        : m_out(path), m_params(params), m_r(result),
          m_periods(std::min(params.periods.n, MaxBoarUsePeriods)),
          m_width(BoarUseLineChars(params))
    {
    }

    void write()
    {
        heading();
        // The placeholder row, which holds services without a boar number, is printed only when it
        // has services.
        const bool placeholder = !m_r.rows.empty() && m_r.rows.front().total > 0;
        const size_t from = placeholder ? 0 : 1;
        for (size_t i = from; i < m_r.rows.size(); ++i) {
            row(m_r.rows[i]);
            // The i + 1 test keeps a page break from leaving a heading with no rows under it.
            if (m_out.Line() > 38 && i + 1 < m_r.rows.size()) {
                m_out.NewPage();
                heading();
            }
        }
        if (m_out.EnsureLinesLeft(2))
            m_out.EndLine();
        // The total row leaves the age column blank and always shows 100.0 in the percent column.
        m_out.Left(15, QStringLiteral("รวม")).Right(7);
        for (int k = 1; k <= m_periods; ++k)
            m_out.Right(7, IntText(m_r.periodTotals[size_t(k)]));
        m_out.Right(10, IntText(m_r.grandTotal)).Right(10, DecimalText(100, 1));
        m_out.EndLine();
        // The warning gives BoarUseListRows as the limit; without it the closing line gives the
        // number of listed boars.
        if (m_r.TooManyBoars) {
            if (m_out.EnsureLinesLeft(3))
                m_out.EndLine();
            m_out.Left(m_width, QStringLiteral("คำเตือน: จำนวนพ่อหมูที่ถูกคัดออกรายงานมีมากกว่า ") +
                                    IntText(BoarUseListRows) + QStringLiteral(" ตัว"));
            m_out.EndLine();
            m_out.Left(m_width, QStringLiteral("พ่ออีกจำนวนหนึ่งมีประวัติผสมแต่ไม่อาจออกรายงานได้"));
            m_out.EndLine();
        } else {
            if (m_out.EnsureLinesLeft(2))
                m_out.EndLine();
            m_out.Left(m_width, QStringLiteral("พ่อหมูถูกคัดออกรายงานจำนวน ") +
                                    IntText(m_r.listedBoars) + QStringLiteral(" ตัว"));
            m_out.EndLine();
        }
        m_out.Finish();
    }

private:
    void heading()
    {
        // Periods of days (weeks included) show day and month, longer ones month and year.
        const int style = m_params.periods.unit == reporting::ScanRep::PeriodUnit::Days ? 4 : 3;
        // Column widths are 15, 7, 7 per period, 10 and 10 in heading, row and the total row
        // alike; the fixed ones give the 42 of BoarUseLineChars (15 + 7 + 10 + 10).
        m_out.Left(15).Right(7, QStringLiteral("อายุพ่อ"));
        for (int k = 1; k <= m_periods; ++k)
            m_out.Right(7, ZqDate::ThaiDateText(style, m_params.periods.start[size_t(k)]));
        m_out.Right(10).Right(10, QStringLiteral("เปอร์เซ็นต์"));
        m_out.EndLine();
        m_out.Left(15, QStringLiteral("เบอร์พ่อ")).Right(7, QStringLiteral("(เดือน)"));
        for (int k = 1; k <= m_periods; ++k)
            m_out.Right(7, ZqDate::ThaiDateText(style, m_params.periods.end[size_t(k)]));
        m_out.Right(10, QStringLiteral("รวม")).Right(10, QStringLiteral("การผสม"));
        m_out.EndLine();
        m_out.EndLine();
        m_out.SetLine(5);
    }

    void row(const BoarUseRow &row)
    {
        // Age 0 means an unknown birth date and prints as "--"; the placeholder and others rows
        // also have age 0.
        m_out.Left(15, row.boar)
            .Right(7, row.age == 0 ? QStringLiteral("--") : DecimalText(row.age, 1));
        for (int k = 1; k <= m_periods; ++k) {
            const int count = row.counts[size_t(k)];
            // Zero counts are left blank, not printed as 0.
            m_out.Right(7, count == 0 ? QString() : IntText(count));
        }
        m_out.Right(10, IntText(row.total));
        // With no services at all the percent column stays empty, so there is no division by zero;
        // 12 of 240 services prints as 5.0.
        if (m_r.grandTotal > 0)
            m_out.Right(10, DecimalText(Percent(row.total, m_r.grandTotal), 1));
        m_out.EndLine();
    }

    TextReport m_out;
    const BoarUseParams &m_params;
    const BoarUseResult &m_r;
    int m_periods;
    int m_width;
};

} // namespace

// For 12 periods the line is 7 × 12 + 42 = 126 characters.
int BoarUseLineChars(const BoarUseParams &params)
{
    return 7 * std::min(params.periods.n, MaxBoarUsePeriods) + 42;
}

void WriteBoarUsage(const QString &path, const BoarUseParams &params, const BoarUseResult &result)
{
    reporting::SetLinesPerPage(4);
    Writer(path, params, result).write();
}

void SetBoarUseLayout(reporting::TRepIniFile &ini, const BoarUseParams &params,
                      const core::GlobalContext &ctx)
{
    SetTextReportLayout(ini, BoarUseTitle, params.periods.FirstDay(), params.periods.LastDay(),
                        BoarUseLineChars(params), ctx);
}

} // namespace sowreports
