/*
 * Writes report 21 as fixed-width text. The count part shows, for each service period, its heats,
 * the weekly presumed-pregnant counts, the farrowed count and rate, and the predicted farrowing
 * dates. The cause part shows the outcomes by kind and the count and percentage still pregnant or
 * farrowed. When both parts are chosen, the cause part starts on a new page. Each part ends with
 * the note on excluded sows. A figure is printed only once the working date is far enough past the
 * period's end for it to be known.
 */
#include "sowreports/breeding/farratewriter.h"

#include "farmdata/herdrules.h"
#include "core/zqdate.h"
#include "sowreports/kitnames.h"

namespace sowreports {

namespace {

using farmdata::herdrules::GestationDays;

QString dateText(double date)
{
    // The first argument, 1, is passed to ZqDate::ThaiDateText as it stands.
    return ZqDate::ThaiDateText(1, date);
}

class Writer {
public:
    Writer(const QString &path, const FarRateParams &params, const FarRateFigures &figures)
        : m_out(path), m_params(params), m_f(figures), m_today(params.WorkingDate)
    {
    }

    void write()
    {
        // The page break is only inserted between the two parts.
        if (m_params.countPart) {
            countPart();
            if (m_params.causePart)
                m_out.NewPage();
        }
        if (m_params.causePart)
            causePart();
        m_out.Finish();
    }

private:
    void countRow(double start, double end, int heats,
                  const std::array<int, FarRateWeeks + 1> &weeks, int farrowed)
    {
        m_out.Left(9, dateText(start)).Left(2, QStringLiteral("-")).Left(9, dateText(end));
        m_out.Right(5, IntText(heats));
        for (int w = 1; w <= FarRateWeeks; ++w) {
            // Week w is shown only once the period's last service is w weeks old. For example,
            // with an end on day 200 and today on day 215, weeks 1 and 2 are printed and week 3 is
            // blank.
            if (heats > 0 && end + 7 * w <= m_today)
                m_out.Right(5, IntText(weeks[size_t(w)]));
            else
                m_out.Right(5);
        }
        // The farrowed count and rate wait until a full gestation has passed since the period's
        // end. The rate is Percent(farrowed, heats) to one decimal place.
        if (heats > 0 && end + GestationDays <= m_today)
            m_out.Right(5, IntText(farrowed))
                .Right(8, DecimalText(Percent(farrowed, heats), 1))
                .Left(3);
        else
            m_out.Right(5).Right(8).Left(3);
        predicted(start, end, false);
    }

    // The predicted farrowing span is the service span shifted by GestationDays. When cut is set,
    // the start text is limited to 9 characters.
    void predicted(double start, double end, bool cut)
    {
        const QString from = dateText(start + GestationDays);
        m_out.Left(9, cut ? from.left(9) : from)
            .Left(2, QStringLiteral("-"))
            .Left(9, dateText(end + GestationDays));
        m_out.EndLine();
    }

    void countPart()
    {
        m_out.Left(20)
            .Center(90, QStringLiteral("จำนวนแม่คาดว่าท้องในแต่ละสัปดาห์หลังผสม"))
            .Right(8, QStringLiteral("อัตราเข้า"))
            .Left(3)
            .Center(20, QStringLiteral("ทำนายวัน"));
        m_out.EndLine();
        m_out.Center(20, QStringLiteral("ช่วงวันที่ผสม")).Right(5, QStringLiteral("ผ"));
        for (int w = 1; w <= FarRateWeeks; ++w)
            m_out.Right(5, IntText(w));
        m_out.Right(5, QStringLiteral("ค"))
            .Right(8, QStringLiteral("คลอด"))
            .Left(3)
            .Center(20, QStringLiteral("ที่จะเข้าคลอด"));
        m_out.EndLine();
        m_out.EndLine();
        const ReportPeriods &p = m_params.periods;
        // Rows are printed for periods 1 to p.n, which sumTotals treats as clamped to 1 to 24.
        for (int k = 1; k <= p.n; ++k)
            countRow(p.start[size_t(k)], p.end[size_t(k)], m_f.WeekCounts[size_t(k)][0],
                     m_f.WeekCounts[size_t(k)], m_f.FarrowedCount[size_t(k)]);
        // The total row appears only when at least two periods are complete. It spans start[1] to
        // end[CompletePeriods], so its week cells are gated by that end date.
        if (m_f.CompletePeriods > 1) {
            m_out.EndLine();
            countRow(p.start[1], p.end[size_t(m_f.CompletePeriods)], m_f.WeekTotals[0],
                     m_f.WeekTotals, m_f.FarrowedTotal);
        }
        excludedNote();
    }

    void causePart()
    {
        m_out.Left(20)
            .Center(72, QStringLiteral("ตรวจพบว่า"))
            .Right(12, QStringLiteral("# ท้องหรือ"))
            .Right(12, QStringLiteral("% ท้องหรือ"))
            .Left(5)
            .Center(20, QStringLiteral("ทำนายวัน"));
        m_out.EndLine();
        m_out.Center(20, QStringLiteral("ช่วงวันที่ผสม"));
        // There are eight captions: heats, the five outcome kinds in OutcomeCounts order, then the
        // pregnant-or-farrowed count and its percentage.
        for (const char16_t *caption : {u"# ผสม", u"กลับสัด", u"ไม่ท้อง", u"พบว่าแท้ง", u"ท้องลม",
                                        u"สาเหตุอื่น", u"เข้าคลอด", u"เข้าคลอด"})
            m_out.Right(12, QString::fromUtf16(caption));
        m_out.Left(5).Center(20, QStringLiteral("ที่จะเข้าคลอด"));
        m_out.EndLine();
        m_out.EndLine();
        const ReportPeriods &p = m_params.periods;
        for (int k = 1; k <= p.n; ++k) {
            const int heats = m_f.WeekCounts[size_t(k)][0];
            m_out.Left(9, dateText(p.start[size_t(k)]).left(9))
                .Left(2, QStringLiteral("-"))
                .Left(9, dateText(p.end[size_t(k)]))
                .Right(12, IntText(heats));
            // A period without heats gets seven blank cells (five kinds, the count and the
            // percentage) instead of zeros.
            if (heats > 0) {
                for (int kind = 0; kind < 5; ++kind)
                    m_out.Right(12, IntText(m_f.OutcomeCounts[size_t(k)][size_t(kind)]));
                // carried is the number of heats that did not end without farrowing, whether or
                // not they have farrowed yet.
                const int carried = m_f.PregnantCount[size_t(k)] + m_f.FarrowedCount[size_t(k)];
                m_out.Right(12, IntText(carried))
                    .Right(12, DecimalText(Percent(carried, heats), 1))
                    .Left(5);
            } else {
                for (int i = 0; i < 7; ++i)
                    m_out.Right(12);
                m_out.Left(5);
            }
            predicted(p.start[size_t(k)], p.end[size_t(k)], true);
        }
        m_out.EndLine();
        // Unlike the count part, these totals cover every period, complete or not.
        m_out.Center(20, QStringLiteral("รวม")).Right(12, IntText(m_f.HeatsTotal));
        for (int kind = 0; kind < 5; ++kind)
            m_out.Right(12, IntText(m_f.OutcomeTotals[size_t(kind)]));
        // Without heats, the count and percentage are left off the total row.
        if (m_f.HeatsTotal > 0)
            m_out.Right(12, IntText(m_f.PregnantOrFarrowedTotal))
                .Right(12, DecimalText(Percent(m_f.PregnantOrFarrowedTotal, m_f.HeatsTotal), 1));
        m_out.EndLine();
        excludedNote();
    }

    void excludedNote()
    {
        // The note is written only when at least one sow was excluded.
        if (m_f.ExcludedSows < 1)
            return;
        m_out.EndLine();
        m_out.Left(FarRateLineChars, QStringLiteral("แม่หมู ") + IntText(m_f.ExcludedSows) +
                                         QStringLiteral(" ตัวผสมในช่วงออกรายงานก็จริงแต่ไม่ได้นำมาคิดรวม"));
        m_out.EndLine();
        m_out.Left(FarRateLineChars,
                   QStringLiteral("เพราะแม่หมูดังกล่าวถูกย้ายออกไปจากฝูงก่อนที่จะมีโอกาสคลอด"));
        m_out.EndLine();
    }

    TextReport m_out;
    const FarRateParams &m_params;
    const FarRateFigures &m_f;
    double m_today;
};

} // namespace

void WriteFarrowRates(const QString &path, const FarRateParams &params,
                      const FarRateFigures &figures)
{
    // The Writer is a temporary, and write finishes the report.
    Writer(path, params, figures).write();
}

void SetFarRateLayout(reporting::TRepIniFile &ini, const FarRateParams &params,
                      const core::GlobalContext &ctx)
{
    // The layout takes its date range from the first and last days of the periods.
    SetTextReportLayout(ini, FarRateTitle, params.periods.FirstDay(), params.periods.LastDay(),
                        FarRateLineChars, ctx);
}

} // namespace sowreports
