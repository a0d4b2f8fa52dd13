/*
 * Prints the boar use report as fixed-width text. A two-line heading gives each period's start and
 * end date above its column, followed by a row per boar with its age, counts per period, total and
 * share of all services. A totals row and a closing note then give either the number of boars
 * listed or a warning that some boars could not be shown. The Writer holds references to the
 * parameters and result, so it is used as a temporary within WriteBoarUsage. The line width from
 * BoarUseLineChars is also given to the report layout, so the two stay in step.
 */
#include "sowreports/boarusewriter.h"

#include "core/zqdate.h"
#include "reporting/reportoptions.h"
#include "sowreports/reportrun.h"

namespace sowreports {

namespace {

class Writer {
public:
    // The number of periods is capped at MaxBoarUsePeriods, the same cap BoarUseLineChars uses, so
    // the columns printed match the width reported.
    Writer(const QString &path, const BoarUseParams &params, const BoarUseResult &result)
        : m_out(path), m_params(params), m_r(result),
          m_periods(std::min(params.periods.n, MaxBoarUsePeriods)),
          m_width(BoarUseLineChars(params))
    {
    }

    void write()
    {
        heading();
        // The first row is printed only when its total is above zero, so an empty first row never
        // shows. The rest of the rows are always printed.
        const bool placeholder = !m_r.rows.empty() && m_r.rows.front().total > 0;
        const size_t from = placeholder ? 0 : 1;
        for (size_t i = from; i < m_r.rows.size(); ++i) {
            row(m_r.rows[i]);
            // A new page and heading start only when more rows follow, so the report never ends on
            // a bare heading.
            if (m_out.lines() > 38 && i + 1 < m_r.rows.size()) {
                m_out.page();
                heading();
            }
        }
        if (m_out.ensure(2))
            m_out.line();
        // The totals row leaves the age column empty.
        m_out.left(15, QStringLiteral("รวม")).right(7);
        for (int k = 1; k <= m_periods; ++k)
            m_out.right(7, IntText(m_r.periodTotals[size_t(k)]));
        // The percentage column of the totals row always reads 100.0.
        m_out.right(10, IntText(m_r.grandTotal)).right(10, DecimalText(100, 1));
        m_out.line();
        // When TooManyBoars is set, the count of listed boars is replaced by a warning that names
        // BoarUseListRows.
        if (m_r.TooManyBoars) {
            if (m_out.ensure(3))
                m_out.line();
            m_out.left(m_width, QStringLiteral("คำเตือน: จำนวนพ่อหมูที่ถูกคัดออกรายงานมีมากกว่า ") +
                                    IntText(BoarUseListRows) + QStringLiteral(" ตัว"));
            m_out.line();
            m_out.left(m_width, QStringLiteral("พ่ออีกจำนวนหนึ่งมีประวัติผสมแต่ไม่อาจออกรายงานได้"));
            m_out.line();
        } else {
            if (m_out.ensure(2))
                m_out.line();
            m_out.left(m_width, QStringLiteral("พ่อหมูถูกคัดออกรายงานจำนวน ") +
                                    IntText(m_r.listedBoars) + QStringLiteral(" ตัว"));
            m_out.line();
        }
        m_out.finish();
    }

private:
    void heading()
    {
        // Periods of days (weeks included) show day and month, longer ones month and year.
        const int style = m_params.periods.unit == reporting::ScanRep::PeriodUnit::Days ? 4 : 3;
        m_out.left(15).right(7, QStringLiteral("อายุพ่อ"));
        for (int k = 1; k <= m_periods; ++k)
            m_out.right(7, ZqDate::ThaiDateText(style, m_params.periods.start[size_t(k)]));
        m_out.right(10).right(10, QStringLiteral("เปอร์เซ็นต์"));
        m_out.line();
        m_out.left(15, QStringLiteral("เบอร์พ่อ")).right(7, QStringLiteral("(เดือน)"));
        for (int k = 1; k <= m_periods; ++k)
            m_out.right(7, ZqDate::ThaiDateText(style, m_params.periods.end[size_t(k)]));
        m_out.right(10, QStringLiteral("รวม")).right(10, QStringLiteral("การผสม"));
        m_out.line();
        m_out.line();
        // The line count is set to 5 after the heading, and `write` checks that count against 38
        // before each page break.
        m_out.setLines(5);
    }

    void row(const BoarUseRow &row)
    {
        m_out.left(15, row.boar)
            .right(7, row.age == 0 ? QStringLiteral("--") : DecimalText(row.age, 1));
        for (int k = 1; k <= m_periods; ++k) {
            const int count = row.counts[size_t(k)];
            // Zero counts are left blank, so only periods with services show a number.
            m_out.right(7, count == 0 ? QString() : IntText(count));
        }
        m_out.right(10, IntText(row.total));
        // With no services at all the percentage column is left off, which avoids a division by
        // zero.
        if (m_r.grandTotal > 0)
            m_out.right(10, DecimalText(Percent(row.total, m_r.grandTotal), 1));
        m_out.line();
    }

    TextReport m_out;
    const BoarUseParams &m_params;
    const BoarUseResult &m_r;
    int m_periods;
    int m_width;
};

} // namespace

int BoarUseLineChars(const BoarUseParams &params)
{
    // The fixed columns of 15, 7, 10 and 10 characters make 42, and each period adds 7. For
    // example, 4 periods within the cap give 7·4+42 = 70.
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
