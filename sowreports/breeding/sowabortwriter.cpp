/*
 * Writes the abortion report text. It prints a table of the AbortRows by parity group and two note
 * lines. When listWanted is set, it then prints a paged list of the aborted sows, followed by a
 * count or a note that the list was cut at MaxAbortItems. The table reads SowAbortResult as filled
 * by CollectAbortions. The list reads the items in their already sorted order, with status names
 * from the given hash.
 */
#include "sowreports/breeding/sowabortwriter.h"

#include "core/zqdate.h"
#include "sowreports/kitnames.h"

namespace sowreports {

namespace {

struct AbortRow {
    // The caption string already contains its own cell widths and alignment and is written as-is.
    // column indexes the table row, and decimals sets the precision of the printed value.
    const char16_t *caption; // its own cell markup
    int column;
    int decimals;
};

// clang-format off
const AbortRow AbortRows[14] = {
    {u"22<แม่แท้งทั้งหมด|", 0, 0},
    {u"22<  แท้งเป็นครั้งแรก|", 1, 0},
    {u"22<  แท้ง > 1 ครั้ง|", 2, 0},
    {u"8>18|14< - 24|", 3, 0},
    {u"8>25|14< - 35|", 4, 0},
    {u"8>36|14< - 48|", 5, 0},
    {u"8>49|14< - 60|", 6, 0},
    {u"8>61|14< - 70|", 7, 0},
    {u"8>71|14< - 80|", 8, 0},
    {u"8>81|14< - 90|", 9, 0},
    {u"8>91|14< - 100|", 10, 0},
    {u"8>101|14< - 114|", 11, 0},
    {u"22<ไม่ทราบวันผสม|", 12, 0},
    {u"22<ระยะอุ้มท้องเฉลี่ย|", 13, 1},
};
// clang-format on

const QString Rule = QStringLiteral("--");

class Writer {
public:
    Writer(const QString &path, const SowAbortParams &params, const SowAbortResult &result,
           const QHash<int, QString> &statusNames)
        : m_out(path), m_params(params), m_r(result), m_names(statusNames),
          m_width(SowAbortLineChars(params))
    {
    }

    void write()
    {
        table();
        if (m_params.listWanted)
            list();
        m_out.Finish();
    }

private:
    void fullLine(const QString &text)
    {
        m_out.Left(m_width, text);
        m_out.EndLine();
    }

    void table()
    {
        const ValueGroups &groups = m_params.groups;
        m_out.Right(22);
        if (m_params.totalWanted)
            m_out.Right(8 * groups.count).Right(8, QStringLiteral("รวมหมด"));
        m_out.EndLine();
        m_out.Left(22, QStringLiteral("ลำดับท้อง"));
        AddGroupLabels(m_out, groups, QStringLiteral("-"));
        if (m_params.totalWanted)
            m_out.Right(8, QStringLiteral("ทุกท้อง"));
        m_out.EndLine();
        m_out.Left(22, Rule);
        // Rules and values use groups.shown columns, while the labels come from AddGroupLabels.
        for (int g = 1; g <= groups.shown; ++g)
            m_out.Right(8, Rule);
        m_out.EndLine();
        m_out.EndLine();
        // Before row 3, the first age class, a blank line and a sub-heading separate the age
        // classes from the counts.
        for (int r = 0; r < 14; ++r) {
            if (r == 3) {
                m_out.EndLine();
                m_out.Left(22, QStringLiteral("จำแนกอายุท้องเมื่อแท้ง"));
                m_out.EndLine();
            }
            const AbortRow &row = AbortRows[r];
            m_out.Write(QString::fromUtf16(row.caption));
            for (int g = 1; g <= groups.shown; ++g) {
                const float value = m_r.table[size_t(g)][size_t(row.column)];
                // Zero prints as ".". Only the average-age row uses one decimal.
                m_out.Right(8, value == 0 ? QStringLiteral(".") : DecimalText(value, row.decimals));
            }
            m_out.EndLine();
        }
        m_out.EndLine();
        m_out.EndLine();
        fullLine(QStringLiteral("แม่ที่ใช้ในการวิเคราะห์คือแม่ที่บันทึกการแท้งในช่วงของการออกรายงาน"));
        fullLine(QStringLiteral("แม่ที่แท้งและถูกคัดทิ้งจากฝูงไปแล้วจำนวน ") + IntText(m_r.culled) +
                 QStringLiteral(" ตัว"));
    }

    void titles()
    {
        // The widths 15, 5, 2, 12, 12, 12, 12, 2 and 15 must match the cells of each list row in
        // list().
        m_out.Left(15).Center(5, QStringLiteral("ลำดับ")).Left(2).Left(12).Left(12);
        m_out.Right(12, QStringLiteral("อายุท้อง")).Right(12, QStringLiteral("แท้งเป็น"));
        m_out.EndLine();
        m_out.Left(15, QStringLiteral("เบอร์หู")).Center(5, QStringLiteral("ท้อง")).Left(2);
        m_out.Left(12, QStringLiteral("วันผสม")).Left(12, QStringLiteral("วันแท้ง"));
        m_out.Right(12, QStringLiteral("เมื่อแท้ง")).Right(12, QStringLiteral("ครั้งที่")).Left(2);
        m_out.Left(15, QStringLiteral("สถานภาพ"));
        m_out.EndLine();
        m_out.Left(15, Rule).Center(5, Rule).Left(2).Left(12, Rule).Left(12, Rule);
        m_out.Right(12, Rule).Right(12, Rule).Left(2).Left(15, Rule);
        m_out.EndLine();
        m_out.SetLine(5);
    }

    void list()
    {
        m_out.NewPage();
        titles();
        const std::vector<AbortionItem> &items = m_r.items;
        for (size_t i = 0; i < items.size(); ++i) {
            // The break is checked before writing item i and is skipped for the last item, so the
            // final sow never starts a page alone.
            if (i + 1 < items.size() && m_out.Line() > 38) {
                m_out.NewPage();
                titles();
            }
            const AbortionItem &item = items[i];
            m_out.Left(15, item.sowId).Center(5, IntText(item.parity)).Left(2);
            m_out.Left(12, ZqDate::ThaiDateText(1, item.serviceDate))
                .Left(12, ZqDate::ThaiDateText(1, item.abortionDate));
            // A sow without a found service prints age 0.
            m_out.Right(12, IntText(item.age)).Right(12, IntText(item.number)).Left(2);
            m_out.Left(15, m_names.value(item.status, QStringLiteral("ไม่ทราบสถานะ")));
            m_out.EndLine();
        }
        if (m_out.EnsureLinesLeft(1))
            m_out.EndLine();
        // When the list was cut, the note gives MaxAbortItems instead of the count of listed sows.
        if (m_r.listFull) {
            m_out.EnsureLinesLeft(2);
            fullLine(QStringLiteral("แม่สุกรคัดออกรายงานมีมากกว่า ") + IntText(MaxAbortItems) +
                     QStringLiteral(" ตัว"));
            fullLine(QStringLiteral("เบอร์แม่บางตัวจึงอาจตกหล่นไปจากรายงานนี้ได้"));
        } else {
            fullLine(QStringLiteral("แม่สุกรคัดออกรายงานจำนวน ") + IntText(qint64(items.size())) +
                     QStringLiteral(" ตัว"));
        }
    }

    TextReport m_out;
    const SowAbortParams &m_params;
    const SowAbortResult &m_r;
    const QHash<int, QString> &m_names;
    int m_width;
};

} // namespace

int SowAbortLineChars(const SowAbortParams &params)
{
    // The width is the 22-character caption plus 8 per shown group, but never under 90. For
    // example, 10 shown groups give 102.
    return std::max(8 * params.groups.shown + 22, 90);
}

void WriteAbortReport(const QString &path, const SowAbortParams &params,
                      const SowAbortResult &result, const QHash<int, QString> &statusNames)
{
    reporting::SetLinesPerPage(4);
    Writer(path, params, result, statusNames).write();
}

void SetSowAbortLayout(reporting::TRepIniFile &ini, const SowAbortParams &params,
                       const core::GlobalContext &ctx)
{
    SetTextReportLayout(ini, SowAbortTitle, params.FirstDay, params.LastDay,
                        SowAbortLineChars(params), ctx);
}

} // namespace sowreports
