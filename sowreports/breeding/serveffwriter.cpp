/*
 * Writes the service-interval report from collected ServEffFigures. write() renders the
 * first-service section, starts a new page, then renders the repeat-service section. Each section
 * has a count table followed by a percent table. Every row is a 28-character caption followed by
 * one 8-character cell per group, from m_first through the total group; a Value callback produces
 * each cell. ServEffLineChars gives the line width, which the notes here and SetServEffLayout's
 * page layout both use, so the two stay in agreement.
 */
#include "sowreports/breeding/serveffwriter.h"

#include "sowreports/kitnames.h"

#include <functional>

namespace sowreports {

namespace {

class Writer {
public:
    Writer(const QString &path, const ParityGroupParams &params, const ServEffFigures &figures)
        : m_out(path), m_groups(params.groups), m_f(figures), m_width(ServEffLineChars(params))
    {
    }

    void write()
    {
        // A first group of parity 0 alone has no first services after a weaning.
        m_first = m_groups.count >= 1 && m_groups.upper[1] == 0 ? 2 : 1;
        firstServices();
        m_out.NewPage();
        m_first = 1;
        repeatServices();
        m_out.Finish();
    }

private:
    using Value = std::function<QString(const ServEffGroup &, int g)>;

    const ServEffGroup &group(int g) const { return m_f.groups[size_t(g)]; }

    void head(const QString &title)
    {
        m_out.EndLine();
        // The span covers the group columns from m_first through count, plus one more column. For
        // example, count 3 with m_first 1 gives 8 × 4 = 32 characters; with m_first 2 it gives 24.
        const int span = 8 * (m_groups.count - m_first + 2);
        m_out.Left(28);
        // A title that fits is centred over the group columns. A longer one is written at its own
        // width so it is not cut.
        if (title.size() <= span)
            m_out.Center(span, title);
        else
            m_out.Left(int(title.size()), title);
        m_out.EndLine();
        // The 15 and 13 character cells together fill the same 28-character caption column that
        // every row starts with.
        m_out.Left(15).Left(13, QStringLiteral("ท้องที่"));
        EndGroupHead(m_out, m_groups, QStringLiteral(" - "), 28, m_groups.total, m_first);
    }

    void values(const Value &value)
    {
        // The loop runs through m_groups.total inclusive, so the total group is always the last
        // cell.
        for (int g = m_first; g <= m_groups.total; ++g)
            m_out.Right(8, value(group(g), g));
        m_out.EndLine();
    }

    void row(const QString &captionCells, const Value &value)
    {
        // captionCells carries its own cell widths, which should add up to the 28-character
        // caption column.
        m_out.Write(captionCells);
        values(value);
    }

    void captionLine(const QString &caption)
    {
        m_out.Center(28, caption);
        m_out.EndLine();
    }

    QString classCaption(int lower, const QString &middle, const QString &upper)
    {
        // The widths 12 + 4 + 12 fill the caption column. For example, lower 5, middle " -" and
        // upper "7" give "5" right-aligned, the dash centred, and "7" left-aligned.
        return RightCell(12, IntText(lower)) + CenterCell(4, middle) + LeftCell(12, upper);
    }

    void note(const QString &text)
    {
        m_out.Left(m_width, text);
        m_out.EndLine();
    }

    // Blank in a group of parity 0 alone, which has no weaning before its services.
    bool noParity(int g) const { return g <= m_groups.count && m_groups.upper[size_t(g)] == 0; }

    void firstServices()
    {
        note(QStringLiteral("ประวัติแม่หมูที่ใช้สร้างรายงานในส่วนนี้เป็นแม่หมูที่ผสมเป็นครั้งแรก"));
        note(QStringLiteral("หลังหย่านมโดยมีวันผสมตกอยู่ในช่วงเวลาของการออกรายงาน"));
        // The g <= count test in noParity keeps the total column from ever being blanked.
        const Value services = [this](const ServEffGroup &x, int g) {
            return noParity(g) ? QString() : IntText(x.firstServices);
        };
        // Both passes print the same rows. The average row and the blank line after the returned
        // row appear only in the count pass.
        for (const bool percent : {false, true}) {
            head(percent ? QStringLiteral("เปอร์เซ็นต์แม่หมูผสมครั้งแรกหลังหย่านม")
                         : QStringLiteral("จำนวนแม่หมูผสมครั้งแรกหลังหย่านม"));
            row(LeftCell(28, QStringLiteral("# การผสมครั้งแรก")), services);
            captionLine(QStringLiteral("ช่วงหย่านม-ผสมครั้งแรก"));
            for (int c = 0; c < WeanClasses; ++c) {
                const bool last = c == WeanClasses - 1;
                // The last weaning class is open-ended: its caption shows the lower bound and "+"
                // with no upper bound, for example "49 +".
                const QString middle = last
                                           ? QStringLiteral("+")
                                           : (percent ? QStringLiteral("-") : QStringLiteral(" -"));
                row(classCaption(WeanClassLower[size_t(c)], middle,
                                 last ? QString() : IntText(WeanClassUpper[size_t(c)])),
                    [c, percent](const ServEffGroup &x, int) {
                        // A group with no first services prints blanks for every class, so Percent
                        // is never called with a zero base.
                        if (x.firstServices == 0)
                            return QString();
                        const int n = x.weanClasses[size_t(c)];
                        return percent ? DecimalText(Percent(n, x.firstServices), 1) : IntText(n);
                    });
            }
            if (!percent)
                row(CenterCell(28, QStringLiteral("เฉลี่ยช่วงหย่านม-ผสมครั้งแรก")),
                    [](const ServEffGroup &x, int) {
                        return x.firstServices == 0 ? QString() : DecimalText(x.weanAverage, 1);
                    });
            m_out.EndLine();
            row(CenterCell(28, percent ? QStringLiteral("% ที่ทราบว่ากลับสัด")
                                       : QStringLiteral("# ที่ทราบว่ากลับสัด")),
                [percent](const ServEffGroup &x, int) {
                    if (x.firstServices == 0)
                        return QString();
                    return percent ? DecimalText(Percent(x.returned, x.firstServices), 1)
                                   : IntText(x.returned);
                });
            // The blank line separates the count table from the percent table. The percent table
            // is the last one in this section.
            if (!percent)
                m_out.EndLine();
        }
    }

    void repeatServices()
    {
        note(QStringLiteral("ประวัติแม่หมูที่ใช้สร้างรายงานในส่วนนี้เป็นแม่หมูที่กลับสัดและได้รับการ"));
        note(QStringLiteral("ผสมอีกครั้งโดยวันที่ผสมใหม่นี้ตกอยู่ในช่วงเวลาของการออกรายงาน"));
        for (const bool percent : {false, true}) {
            head(percent ? QStringLiteral("เปอร์เซ็นต์แม่หมูกลับสัดและผสมใหม่")
                         : QStringLiteral("จำนวนแม่หมูที่กลับสัดและผสมใหม่"));
            row(LeftCell(28, QStringLiteral("# การผสมซ้ำ")),
                [](const ServEffGroup &x, int) { return IntText(x.repeatServices); });
            captionLine(QStringLiteral("ช่วงผสม-ผสม"));
            for (int c = 0; c < ReturnClasses; ++c) {
                row(classCaption(ReturnClassLower[size_t(c)], QStringLiteral("-"),
                                 IntText(ReturnClassUpper[size_t(c)])),
                    [c, percent](const ServEffGroup &x, int) {
                        if (x.repeatServices == 0)
                            return QString();
                        const int n = x.returnClasses[size_t(c)];
                        return percent ? DecimalText(Percent(n, x.repeatServices), 1) : IntText(n);
                    });
            }
            if (!percent)
                row(CenterCell(28, QStringLiteral("เฉลี่ยช่วงผสม-ผสม")),
                    [](const ServEffGroup &x, int) {
                        return x.repeatServices == 0 ? QString() : DecimalText(x.returnAverage, 1);
                    });
        }
    }

    TextReport m_out;
    const ValueGroups &m_groups;
    const ServEffFigures &m_f;
    int m_width;
    int m_first = 1;
};

} // namespace

int ServEffLineChars(const ParityGroupParams &params)
{
    // The same width feeds both the note lines of the writer and the layout set below, so page
    // width and text agree.
    return GroupLineChars(params.groups, 28, 100);
}

void WriteServiceIntervals(const QString &path, const ParityGroupParams &params,
                           const ServEffFigures &figures)
{
    // The Writer is a temporary: write() finishes the TextReport before it goes out of scope.
    Writer(path, params, figures).write();
}

void SetServEffLayout(reporting::TRepIniFile &ini, const ParityGroupParams &params,
                      const core::GlobalContext &ctx)
{
    SetTextReportLayout(ini, ServEffTitle, params.FirstDay, params.LastDay,
                        ServEffLineChars(params), ctx);
}

} // namespace sowreports
