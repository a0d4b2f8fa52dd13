/*
 * Writes report 38: the served heats one per line, then, when a summary is wanted and at least one
 * heat is listed, the summary pages on a new page. SummaryPages prints the SummaryRows table
 * across the listed class columns and the total column. It adds section captions, date rows and a
 * page break at fixed row numbers, and ends with lines giving the period and the listed count.
 * WriteServListReport collects first and sizes the line from the parameters' LineChars.
 */
#include "sowreports/eventlists/servlistwriter.h"

#include "core/global.h"
#include "core/zqdate.h"

#include <cmath>

namespace sowreports {

namespace {

constexpr int CaptionWidth = 23;
constexpr int ColumnWidth = 9;

// One printed summary line: the accumulator row it reads, its caption, and the decimals shown.
struct SummaryRow {
    int row;
    const char16_t *caption;
    int decimals;
};

// The shown rows in print order (rows 8, 33, 40, 43 and 44 are working sums).
constexpr SummaryRow SummaryRows[] = {
    {0, u"# ผสมทั้งสิ้น", 0},
    {1, u"ลำดับท้องเฉลี่ย", 1},
    {2, u"# ผสมเป็นครั้งแรก", 0},
    {3, u"# กลับสัดมาผสม", 0},
    {4, u"% ผสมได้ 1 ครั้ง/สัด", 1},
    {5, u"% ผสมได้ 2 ครั้ง/สัด", 1},
    {6, u"% ผสมได้ 3 ครั้ง/สัด", 1},
    {7, u"ช่วงหย่า-ผสมเฉลี่ย", 1},
    {9, u"% ผสมใน 7 วันหลังหย่า", 1},
    {10, u"% กลับสัดหลังผสม", 1},
    {11, u"   % กลับสัด 10-17 วัน", 1},
    {12, u"   % กลับสัด 18-24 วัน", 1},
    {13, u"   % กลับสัด 25-35 วัน", 1},
    {14, u"   % กลับสัด 36-48 วัน", 1},
    {15, u"   % กลับสัด > 48 วัน", 1},
    {16, u"% ที่คาดว่าท้อง", 1},
    {17, u"% ตรวจพบว่าท้อง", 1},
    {18, u"% ตรวจพบไม่ท้อง", 1},
    {19, u"% แท้ง", 1},
    {20, u"% ท้องลม", 1},
    {21, u"% คัดทิ้ง", 1},
    {22, u"% ย้ายออก", 1},
    {23, u"% เบอร์หาย", 1},
    {24, u"% ที่ยังไม่ทราบผล", 1},
    {25, u"% แม่ที่น่าจะเข้าคลอด", 1},
    {26, u"% แม่ที่มีบันทึกเข้าคลอด", 1},
    {27, u"# ลูกทั้งสิ้น", 0},
    {28, u"# ลูกมีชีวิต", 0},
    {29, u"ลูกมีชีวิต/ครอกเฉลี่ย", 1},
    {30, u"% ตายคลอด", 1},
    {31, u"% ลูกกรอก", 1},
    {32, u"น้ำหนักแรกเกิดเฉลี่ย", 1},
    {34, u"% แม่ที่คลอดแต่ยังไม่หย่านม", 1},
    {35, u"% แม่ที่คลอดแล้วเลิกเลี้ยงลูก", 1},
    {36, u"% แม่ที่คลอดและหย่านมลูก", 1},
    {37, u"# ครอกที่หย่านมทั้งสิ้น", 0},
    {38, u"# ลูกหย่านมทั้งสิ้น", 0},
    {39, u"หย่านม/ครอกเฉลี่ย", 1},
    {41, u"น้ำหนักเฉลี่ยเมื่อหย่านม", 1},
    {42, u"อายุเฉลี่ยเมื่อหย่านม", 1},
    {45, u"ฝากเลี้ยงสุทธิ", 0},
    {46, u"% ตายก่อนหย่านม", 1},
};

QString dash()
{
    return QStringLiteral("--");
}

// The three header lines line up with the record cells; the 39-wide boar heading spans the three
// 13-wide boar cells.
void writeList(TextReport &w, const ServListResult &result)
{
    const EventListStore<ServListRec> &store = result.store;
    const QStringList outcomes = ServOutcomeNames();
    EventListText text;
    text.header = {
        LeftCell(18, QString()) + LeftCell(12, QString()) + RightCell(10, QStringLiteral("หย่านม")) +
            RightCell(10, QStringLiteral("ลำดับ")) + RightCell(10, QStringLiteral("ท้องนี้ผสม")) +
            LeftCell(3, QString()) + CenterCell(39, QString()) + LeftCell(14, QString()),
        LeftCell(18, QStringLiteral("เบอร์แม่")) + LeftCell(12, QStringLiteral("วันผสม")) +
            RightCell(10, QStringLiteral("ถึงผสม")) + RightCell(10, QStringLiteral("ลำดับท้อง")) +
            RightCell(10, QStringLiteral("เป็นครั้งที่")) + LeftCell(3, QString()) +
            CenterCell(39, QStringLiteral("เบอร์พ่อพันธุ์")) + LeftCell(14, QStringLiteral("ผลการผสม")),
        LeftCell(18, dash()) + LeftCell(12, dash()) + RightCell(10, dash()) +
            RightCell(10, dash()) + RightCell(10, dash()) + LeftCell(3, QString()) +
            LeftCell(39, dash()) + LeftCell(14, dash())};
    text.countLine = QStringLiteral("แม่สุกรคัดออกรายงานจำนวน ") + QString::number(store.Count()) +
                     QStringLiteral("  ตัว");
    text.overflowLines = {QStringLiteral("แม่สุกรคัดออกรายงานมีมากกว่า ") +
                              QString::number(EventListCapacity) + QStringLiteral("  ตัว"),
                          QStringLiteral("เบอร์แม่บางตัวจึงอาจตกหล่นไปจากรายงานนี้ได้")};
    WriteEventList(w, text, store.Count(), store.Overflow(), [&](int i) {
        const ServListRec &rec = store[i];
        // outcomes.value gives an empty name for a code outside the list. A return appends its
        // days in parentheses, as (21).
        QString outcome = outcomes.value(rec.Outcome);
        if (rec.Outcome == ServOutcome::Returned)
            outcome += QStringLiteral("  (") + QString::number(rec.DaysToReturn) + QLatin1Char(')');
        // The wean-to-service cell repeats the collector's whole-day difference, and shows a dash
        // when the heat has no weaning.
        return LeftCell(18, rec.SowID.text()) + LeftCell(12, ShortDate(rec.ServiceDate)) +
               RightCell(10,
                         rec.WeanDate != 0
                             ? QString::number(qint64(std::floor(rec.ServiceDate)) - rec.WeanDate)
                             : QStringLiteral("-")) +
               RightCell(10, QString::number(rec.Parity)) +
               RightCell(10, QString::number(rec.HeatOrder)) + LeftCell(3, QString()) +
               LeftCell(13, rec.Boars[0].text()) + LeftCell(13, rec.Boars[1].text()) +
               LeftCell(13, rec.Boars[2].text()) + LeftCell(14, outcome);
    });
}

// Holds the writer and the finished summary for one summary printout. The constructor fixes the
// printed columns as classes 1 to classCount, followed by the total column when it is shown.
class SummaryPages {
public:
    SummaryPages(TextReport &w, const ServListParams &params, const ServSummary &summary)
        : m_w(w), m_params(params), m_summary(summary)
    {
        for (int c = 1; c <= params.classCount; ++c)
            m_columns << c;
        if (params.TotalShown())
            m_columns << summary.totalColumn;
    }

    // listed is the number of listed heats, printed in the closing line.
    void Write(int listed)
    {
        writeHeader();
        section(QStringLiteral("ดัชนีการผสม"));
        dates(QStringLiteral("วันแรกของการผสม"), &ServSummaryColumn::firstService);
        dates(QStringLiteral("วันสุดท้ายการผสม"), &ServSummaryColumn::lastService);
        for (const SummaryRow &row : SummaryRows) {
            // The section breaks are keyed to row numbers in SummaryRows. Row 10 opens the outcome
            // section. Row 26 starts a new page with the farrowing section and dates, and row 37
            // opens the weaning section and dates. Renumbering one of these rows moves or drops
            // its break.
            if (row.row == 10) {
                m_w.EndLine();
                section(QStringLiteral("ผลหลังจากผสม"));
            } else if (row.row == 26) {
                m_w.NewPage();
                writeHeader();
                section(QStringLiteral("ดัชนีการเข้าคลอด"));
                dates(QStringLiteral("วันแรกที่เข้าคลอด"), &ServSummaryColumn::firstFarrowing);
                dates(QStringLiteral("วันสุดท้ายที่เข้าคลอด"), &ServSummaryColumn::lastFarrowing);
            } else if (row.row == 37) {
                m_w.EndLine();
                section(QStringLiteral("ดัชนีการหย่านม"));
                dates(QStringLiteral("วันแรกที่หย่านม"), &ServSummaryColumn::firstWeaning);
                dates(QStringLiteral("วันสุดท้ายที่หย่านม"), &ServSummaryColumn::lastWeaning);
            }
            QString cells = LeftCell(CaptionWidth, QString::fromUtf16(row.caption));
            for (const int c : m_columns) {
                const float value = m_summary.columns[size_t(c)].rows[size_t(row.row)];
                // A zero prints as a dot, so an empty class and a real zero look alike.
                cells += RightCell(ColumnWidth, value == 0 ? QStringLiteral(".")
                                                           : DecimalText(value, row.decimals));
            }
            m_w.WriteLine(cells);
        }
        m_w.EndLine();
        m_w.FullWidthLine(QStringLiteral("ดัชนีการผสม เข้าคลอด และ หย่านม สรุปจากระเบียนแม่พันธุ์"));
        m_w.FullWidthLine(
            QStringLiteral("ที่บันทึกการผสมระหว่างวันที่ ") +
            ZqDate::ThaiDateText(0, m_params.list.FirstDay) + QStringLiteral(" ถึง วันที่ ") +
            ZqDate::ThaiDateText(0, m_params.list.LastDay) + QStringLiteral(" จำนวน ") +
            QString::number(listed) + QStringLiteral(" ระเบียน"));
        // The weekday note is shown only for the weekday summary, whose classes are day numbers
        // modulo 7.
        if (m_params.summaryBy == ServSummaryBy::Weekday)
            m_w.FullWidthLine(QStringLiteral("วันในสัปดาห์แทนด้วยตัวเรียงลำดับจาก 0-เสาร์ ถึง 6-ศุกร์"));
    }

private:
    // Labels a class by its bounds. Equal bounds show the single value, and other bounds show
    // low-high. An upper bound at the maximum group value shows just the low value, or the total
    // caption when the class starts at 0; for example, 31 to the maximum shows 31.
    QString classLabel(int c) const
    {
        const int low = m_params.lower[size_t(c)];
        const int high = m_params.upper[size_t(c)];
        if (low == high)
            return QString::number(low);
        if (high == reporting::ScanRep::MaxGroupValue)
            return low == 0 ? QStringLiteral("รวม") : QString::number(low);
        return QString::number(low) + QLatin1Char('-') + QString::number(high);
    }

    // The variable's name is centred over the class columns when there are two or more; with fewer
    // it sits right-aligned in 10 characters.
    void writeHeader()
    {
        const int listed = m_params.classCount;
        const QString name = ServSummaryNames().value(m_params.summaryBy);
        m_w.WriteLine(LeftCell(CaptionWidth, QString()) +
                      (listed >= 2 ? CenterCell(ColumnWidth * listed, name) : RightCell(10, name)));
        QString labels = LeftCell(CaptionWidth, QString());
        for (int c = 1; c <= listed; ++c)
            labels += RightCell(ColumnWidth, classLabel(c));
        if (m_params.TotalShown())
            labels += RightCell(ColumnWidth, QStringLiteral("รวม"));
        m_w.WriteLine(labels);
        QString rules = LeftCell(CaptionWidth, QString());
        for (int i = 0; i < m_columns.size(); ++i)
            rules += RightCell(ColumnWidth, dash());
        m_w.WriteLine(rules);
        m_w.Line() = 5;
    }

    void section(const QString &title)
    {
        m_w.WriteLine(LeftCell(CaptionWidth, title));
        m_w.WriteLine(LeftCell(CaptionWidth, dash()));
    }

    // Takes a pointer to one of the date members, so all six date rows share this loop across the
    // printed columns.
    void dates(const QString &caption, double ServSummaryColumn::*date)
    {
        QString cells = LeftCell(CaptionWidth, caption);
        for (const int c : m_columns)
            cells +=
                RightCell(ColumnWidth, ZqDate::ThaiDateText(2, m_summary.columns[size_t(c)].*date));
        m_w.WriteLine(cells);
    }

    TextReport &m_w;
    const ServListParams &m_params;
    const ServSummary &m_summary;
    QList<int> m_columns;
};

} // namespace

// The new page for the summary is written whenever a summary is wanted, but the summary pages
// themselves only when at least one heat is listed.
void WriteServList(TextReport &writer, const ServListParams &params,
                   const ServListResult &result)
{
    writeList(writer, result);
    if (params.SummaryWanted()) {
        writer.NewPage();
        if (result.store.Count() > 0)
            SummaryPages(writer, params, result.summary).Write(result.store.Count());
    }
    writer.Finish();
}

// With a summary of ten classes plus the total, the line is 9 × 11 + 23 = 122 characters wide.
ReportRun WriteServListReport(const ServListParams &params, farmdata::TSowData &data,
                              const core::GlobalContext &ctx, core::ProgressWindow *progress,
                              const QString &textFile)
{
    const auto result = CollectServList(params, data, ctx, progress);
    return WriteCollected(textFile, params.LineChars(), *result, [&](TextReport &writer) {
        WriteServList(writer, params, *result);
    });
}

} // namespace sowreports
