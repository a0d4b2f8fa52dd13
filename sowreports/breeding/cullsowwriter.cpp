/*
 * Writes report 34 as fixed-width text. It starts with two note lines and the parity-group head.
 * Then come rows for members, complete records, records ended by farrowing and records ended by
 * removal. Each removal class follows with its total and four stage rows, then a rule, then the
 * open records and their stage rows. Every row is a 30-character caption followed by one
 * 8-character cell for each column from 1 to m_groups.total. Writer holds references to the groups
 * and figures, so both must outlive it.
 */
#include "sowreports/breeding/cullsowwriter.h"

#include "sowreports/kitnames.h"

#include <functional>

namespace sowreports {

namespace {

// clang-format off
const char16_t *const StageCaptions[CullStages] = {u"       เข้าฝูง-ผสมครั้งแรก", u"       คลอด-หย่านม",
                                                  u"       หย่านม-ผสมครั้งแรก", u"       ผสมครั้งแรก-คลอด"};
// Indexed by removal class in the order CullClassOfKind gives. StageCaptions above is indexed by
// stage - 1.
const char16_t *const ClassCaptions[CullClasses] = {u"   # ที่ขายทิ้ง", u"   # ที่ตาย", u"   # ย้าย ทำลาย ฯ"};
// clang-format on

class Writer {
public:
    // The line width is computed the same way as in SetCullSowLayout, so the notes fit the page
    // that the layout sets.
    Writer(const QString &path, const ParityGroupParams &params, const CullSowFigures &figures)
        : m_out(path), m_groups(params.groups), m_f(figures), m_width(CullSowLineChars(params))
    {
    }

    void write()
    {
        note(QStringLiteral("ประวัติหมูที่ใช้ในการสร้างรายงานนี้เป็นประวัติของหมูสาวที่เข้าฝูง หรือ แม่หมู"));
        note(QStringLiteral("ที่มีวันเข้าฝูง หรือ วันคลอด ตกอยู่ในช่วงเวลาที่ออกรายงาน"));
        head();
        // Each lambda ignores the column index and reads one field of the group's figures.
        row(QStringLiteral("# หมูสาวเข้าฝูงหรือหมูนางคลอด"),
            [](const CullSowGroup &x, int) { return x.members; });
        m_out.EndLine();
        row(QStringLiteral("# ที่ประวัติสมบูรณ์แล้ว"),
            [](const CullSowGroup &x, int) { return x.complete; });
        m_out.EndLine();
        row(QStringLiteral("# ประวัติจบด้วยคลอด"),
            [](const CullSowGroup &x, int) { return x.endedFarrowing; });
        m_out.EndLine();
        row(QStringLiteral("# ประวัติจบด้วยคัดทิ้ง"),
            [](const CullSowGroup &x, int) { return x.endedRemoval; });
        m_out.EndLine();
        // For each class, the total row is printed without blanking. Only its stage rows apply the
        // blanking rules.
        for (int c = 0; c < CullClasses; ++c) {
            row(QString::fromUtf16(ClassCaptions[c]),
                [c](const CullSowGroup &x, int) { return x.removals[size_t(c)][0]; });
            stageRows([c](const CullSowGroup &x) { return x.removals[size_t(c)][0]; },
                      [c](const CullSowGroup &x, int stage) {
                          return x.removals[size_t(c)][size_t(stage)];
                      });
            m_out.EndLine();
        }
        // The rule's width grows with the group count, for example 8 × 4 + 32 = 64 for three
        // listed groups.
        m_out.Left(8 * (m_groups.count + 1) + 32, QStringLiteral("--"));
        m_out.EndLine();
        row(QStringLiteral("# ประวัติที่ยังไม่สมบูรณ์"),
            [](const CullSowGroup &x, int) { return x.open[0]; });
        stageRows([](const CullSowGroup &x) { return x.open[0]; },
                  [](const CullSowGroup &x, int stage) { return x.open[size_t(stage)]; });
        m_out.Finish();
    }

private:
    using Value = std::function<int(const CullSowGroup &, int g)>;

    void note(const QString &text)
    {
        m_out.Left(m_width, text);
        m_out.EndLine();
    }

    void head()
    {
        // "ท้องที่" is centred over count + 1 columns of 8, after the 30-character caption space.
        m_out.Left(30).Center(8 * (m_groups.count + 1), QStringLiteral("ท้องที่"));
        m_out.EndLine();
        m_out.Left(30);
        EndGroupHead(m_out, m_groups, QStringLiteral("-"), 30, m_groups.total);
    }

    // A caption and a value per shown column; `blank` blanks a listed group's cell.
    void row(const QString &caption, const Value &value,
             const std::function<bool(const CullSowGroup &, int g)> &blank = {})
    {
        m_out.Left(30, caption);
        for (int g = 1; g <= m_groups.total; ++g) {
            const CullSowGroup &group = m_f.groups[size_t(g)];
            // Only listed groups (g <= count) can be blanked. The columns after them always print
            // their value.
            const bool listed = g <= m_groups.count;
            m_out.Right(8,
                        listed && blank && blank(group, g) ? QString() : IntText(value(group, g)));
        }
        m_out.EndLine();
    }

    // The four stage rows under a class or the open records: blank in a listed group whose
    // total is 0, in stages 2 and 3 of a group of gilts only, in stage 1 of a group without
    // gilts.
    void stageRows(const std::function<int(const CullSowGroup &)> &total,
                   const std::function<int(const CullSowGroup &, int stage)> &value)
    {
        // The lambdas capture value and total by reference. This holds only because row calls them
        // before stageRows returns.
        for (int stage = 1; stage <= CullStages; ++stage) {
            row(
                QString::fromUtf16(StageCaptions[stage - 1]),
                [&value, stage](const CullSowGroup &x, int) { return value(x, stage); },
                [this, &total, stage](const CullSowGroup &x, int g) {
                    // upper 0 marks a group of gilts only, and lower > 0 a group without gilts.
                    // For example, a group of parities 0 to 0 blanks stages 2 and 3.
                    return total(x) == 0 ||
                           ((stage == 2 || stage == 3) && m_groups.upper[size_t(g)] == 0) ||
                           (stage == 1 && m_groups.lower[size_t(g)] > 0);
                });
        }
    }

    TextReport m_out;
    const ValueGroups &m_groups;
    const CullSowFigures &m_f;
    int m_width;
};

} // namespace

// Shared by the notes and SetCullSowLayout.
int CullSowLineChars(const ParityGroupParams &params)
{
    return GroupLineChars(params.groups, 30, 100);
}

void WriteCullingCohort(const QString &path, const ParityGroupParams &params,
                        const CullSowFigures &figures)
{
    // The Writer is a temporary, and write finishes the report before it is destroyed.
    Writer(path, params, figures).write();
}

void SetCullSowLayout(reporting::TRepIniFile &ini, const ParityGroupParams &params,
                      const core::GlobalContext &ctx)
{
    // The layout uses the same title, period and width as the text.
    SetTextReportLayout(ini, CullSowTitle, params.FirstDay, params.LastDay,
                        CullSowLineChars(params), ctx);
}

} // namespace sowreports
