/*
 * Writes report 35 as a paged text table. A three-line head comes first, then a row per removal
 * kind with its counts per parity group, its share of all removals and its average parity. Under
 * kinds 0 and 1 follows a row for each cause that has removals, and a total row closes the table.
 * Writer keeps references to the groups, figures and names, so they must outlive write().
 * WriteRemovals sets the page length and runs the writer, and SetRemvSowsLayout passes the title,
 * period and line width to the layout.
 */
#include "sowreports/breeding/remvsowswriter.h"

#include "sowreports/kitnames.h"

namespace sowreports {

namespace {

class Writer {
public:
    Writer(const QString &path, const ParityGroupParams &params, const RemvSowsFigures &figures,
           const RemovalNames &names)
        : m_out(path), m_groups(params.groups), m_f(figures), m_names(names)
    {
    }

    void write()
    {
        const size_t total = size_t(m_groups.total);
        // The share column of every row divides by this count of all removals in the total column.
        const int all = m_f.all[total];
        head();
        for (int kind = 0; kind < RemovalKinds; ++kind) {
            // Only kinds 0..3 check for a page break before their row; kind 4 is written without
            // that check.
            if (kind <= 3)
                pageCheck();
            const int kindTotal = m_f.kinds[total][size_t(kind)];
            row(m_names.kinds[size_t(kind)], [&](size_t g) { return m_f.kinds[g][size_t(kind)]; });
            // A kind without removals shows 0.0 as its share and leaves the average blank, so
            // nothing is divided by zero.
            if (kindTotal > 0)
                shares(kindTotal, all, m_f.kindParity[size_t(kind)]);
            else
                m_out.Right(7, DecimalText(0, 1));
            m_out.EndLine();
            if (kind <= 1) {
                for (int cause = 1; cause <= RemovalCauses; ++cause) {
                    const int causeTotal = m_f.causes[total][size_t(kind)][size_t(cause)];
                    // Causes with no removal in the total column are left out.
                    if (causeTotal <= 0)
                        continue;
                    pageCheck();
                    row(QStringLiteral("   ") + m_names.causes[size_t(cause)],
                        [&](size_t g) { return m_f.causes[g][size_t(kind)][size_t(cause)]; });
                    // The share is of all removals, not of the kind: e.g. 5 of 200 shows 2.5.
                    shares(causeTotal, all, m_f.causeParity[size_t(kind)][size_t(cause)]);
                    m_out.EndLine();
                }
            }
            // The blank line between kinds is written only when ensure succeeds. Otherwise the
            // head has just been written again.
            if (ensure(1))
                m_out.EndLine();
        }
        ensure(1);
        row(QStringLiteral("รวม"), [&](size_t g) { return m_f.all[g]; });
        // The total row always shows 100.0 and leaves its average blank when there are no
        // removals.
        m_out.Right(7, DecimalText(100, 1));
        if (all > 0)
            m_out.Right(6, DecimalText(m_f.allParity / all, 1));
        m_out.EndLine();
        m_out.Finish();
    }

private:
    void head()
    {
        // The first head line centres "ท้อง" over the group columns only; the total, share and
        // average columns stay blank except for "เฉลี่ย".
        m_out.Left(22);
        if (m_groups.count > 0)
            m_out.Center(8 * m_groups.count, QStringLiteral("ท้อง"));
        m_out.Right(8).Right(7).Right(6, QStringLiteral("เฉลี่ย"));
        m_out.EndLine();
        m_out.Left(22, QStringLiteral("ลักษณะและสาเหตุ"));
        AddGroupLabels(m_out, m_groups, QStringLiteral("-"));
        m_out.Right(8, QStringLiteral("รวม"))
            .Right(7, QStringLiteral("%"))
            .Right(6, QStringLiteral("ท้อง"));
        m_out.EndLine();
        const QString rule = QStringLiteral("--");
        m_out.Left(22, rule);
        for (int g = 1; g <= m_groups.total; ++g)
            m_out.Right(8, rule);
        m_out.Right(7, rule).Right(6, rule);
        m_out.EndLine();
    }

    // Every new page starts with the head.
    void pageCheck()
    {
        if (m_out.Line() > 38) {
            m_out.NewPage();
            head();
        }
    }
    bool ensure(int n)
    {
        if (m_out.EnsureLinesLeft(n))
            return true;
        head();
        return false;
    }

    // The caption takes 22 characters, then each column 1..total takes 8, the total column
    // included.
    template <typename Count> void row(const QString &caption, Count count)
    {
        m_out.Left(22, caption);
        for (int g = 1; g <= m_groups.total; ++g)
            m_out.Right(8, IntText(count(size_t(g))));
    }

    // total must be nonzero, since it divides the parity sum.
    void shares(int total, int all, double paritySum)
    {
        m_out.Right(7, DecimalText(Percent(total, all), 1))
            .Right(6, DecimalText(paritySum / total, 1));
    }

    TextReport m_out;
    const ValueGroups &m_groups;
    const RemvSowsFigures &m_f;
    const RemovalNames &m_names;
};

} // namespace

int RemvSowsLineChars(const ParityGroupParams &params)
{
    // The width grows by 8 characters per parity group, e.g. 3 groups give 70.
    return 8 * params.groups.count + 46;
}

void WriteRemovals(const QString &path, const ParityGroupParams &params,
                   const RemvSowsFigures &figures, const RemovalNames &names)
{
    reporting::SetLinesPerPage(4);
    Writer(path, params, figures, names).write();
}

void SetRemvSowsLayout(reporting::TRepIniFile &ini, const ParityGroupParams &params,
                       const core::GlobalContext &ctx)
{
    SetTextReportLayout(ini, RemvSowsTitle, params.FirstDay, params.LastDay,
                        RemvSowsLineChars(params), ctx);
}

} // namespace sowreports
