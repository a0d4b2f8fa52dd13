/*
 * Writes the report 31 figures as text: a summary page of counts and percentages per parity group,
 * then the matings table and the heat-order table, each as three row blocks of the ten cells.
 * Every value column is 8 wide and runs over groups 1..total, so the total column comes last.
 * WriteParityTableHead is shared by all three pages, and BreedPLineChars gives the note width and
 * the layout file's line length.
 */
#include "sowreports/breeding/breedpwriter.h"

#include "sowreports/kitnames.h"

namespace sowreports {

namespace {

// One caption per cell index 0..9 for each of the two tables, and the decimals that cell prints
// with.
struct CellRow {
    const char16_t *mating;
    const char16_t *order;
    int decimals;
};

// clang-format off
const CellRow CellRows[10] = {
    {u"   # เป็นสัดและผสม", u"   # เป็นสัดและผสม", 0},
    {u"   # การผสมที่รู้ผล", u"   # การผสมที่รู้ผล", 0},
    {u"   # กลับสัด", u"   # กลับสัด", 0},
    {u"   % กลับสัด", u"   % กลับสัด", 1},
    {u"   # เข้าคลอด", u"   # เข้าคลอด", 0},
    {u"   % เข้าคลอด", u"   % เข้าคลอด", 1},
    {u"      เฉลี่ยขนาดครอก", u"      เฉลี่ยขนาดครอก", 1},
    {u"      เฉลี่ยคลอดเป็น", u"      เฉลี่ยคลอดเป็น ", 1},
    {u"      เฉลี่ยตายคลอด", u"      เฉลี่ยคลอดตาย ", 1},
    {u"      # ครอกลูก < 7 ตัว", u"      # ครอกลูก < 7 ตัว", 0},
};
// Indexed like BreedPSummary::outcome: the counts here, the percents below.
const char16_t *const OutcomeCounts[5] = {u"กลับสัด", u"ตรวจท้องให้ผลลบ", u"แท้ง", u"ท้องลม", u"สาเหตุอื่นๆ"};
const char16_t *const OutcomePercents[5] = {u"% การกลับสัด", u"% ไม่ท้องเมื่อตรวจท้อง", u"% แท้ง",
                                            u"% ท้องลม", u"% ไม่คลอดจากเหตุอื่น"};
// clang-format on

class Writer {
public:
    Writer(const QString &path, const ParityGroupParams &params, const BreedPFigures &figures)
        : m_out(path), m_groups(params.groups), m_f(figures), m_width(BreedPLineChars(params))
    {
    }

    void write()
    {
        summaryPage();
        cellPage(QStringLiteral("จำนวนครั้งที่ผสมต่อการเป็นสัด"), m_f.byMatings, true);
        // summaryPage ends its own page but cellPage does not, so the page between the two tables
        // is broken here.
        m_out.NewPage();
        cellPage(QStringLiteral("จำนวนการกลับสัด"), m_f.byHeatOrder, false);
        m_out.Finish();
    }

private:
    // A caption and one value per shown group; `value` gives the text, empty for a blank.
    template <typename Value>
    void row(int captionWidth, const QString &caption, Value value, bool thenEmpty = false)
    {
        // The caption width varies per page; each group value is right-aligned in 8 characters.
        m_out.Left(captionWidth, caption);
        for (int g = 1; g <= m_groups.total; ++g)
            m_out.Right(8, value(g));
        m_out.EndLine();
        if (thenEmpty)
            m_out.EndLine();
    }

    // Percents divide by known heats, not by served ones.
    void summaryPage()
    {
        WriteParityTableHead(m_out, QStringLiteral("สรุปประสิทธิภาพการผสม"), 50, 35, m_groups,
                             QStringLiteral(" - "));
        const auto &s = m_f.summary;
        // Counts and percents go blank for a group with no known heats, which keeps Percent from
        // dividing by zero. The served and known rows themselves always print.
        const auto count = [&](auto field) {
            return [&s, field](int g) {
                return s[size_t(g)].known == 0 ? QString() : IntText(field(s[size_t(g)]));
            };
        };
        const auto percent = [&](auto field) {
            return [&s, field](int g) {
                return s[size_t(g)].known == 0
                           ? QString()
                           : DecimalText(Percent(field(s[size_t(g)]), s[size_t(g)].known), 1);
            };
        };
        row(
            35, QStringLiteral("# เป็นสัดและผสม"),
            [&s](int g) { return IntText(s[size_t(g)].served); }, true);
        row(
            35, QStringLiteral("# การผสมที่ทราบผล"),
            [&s](int g) { return IntText(s[size_t(g)].known); }, true);
        const auto farrowed = [](const BreedPSummary &x) { return x.farrowed; };
        // Not farrowed is taken as known minus farrowed, not from notFarrowed.
        const auto notFarrowed = [](const BreedPSummary &x) { return x.known - x.farrowed; };
        row(35, QStringLiteral("    # เข้าคลอด"), count(farrowed));
        row(35, QStringLiteral("    % การเข้าคลอด"), percent(farrowed), true);
        row(35, QStringLiteral("    # ที่ไม่เข้าคลอด"), count(notFarrowed));
        row(35, QStringLiteral("    % ไม่เข้าคลอด"), percent(notFarrowed), true);
        for (int c = 0; c < 5; ++c) {
            const auto outcome = [c](const BreedPSummary &x) { return x.outcome[size_t(c)]; };
            row(35, QStringLiteral("    ") + QString::fromUtf16(OutcomeCounts[c]), count(outcome));
            row(35, QStringLiteral("    ") + QString::fromUtf16(OutcomePercents[c]),
                percent(outcome), true);
        }
        // Unknown heats are served minus known.
        row(
            35, QStringLiteral("# การผสมที่ไม่ทราบผล"),
            [&s](int g) { return IntText(s[size_t(g)].served - s[size_t(g)].known); }, true);
        note(QStringLiteral("ประวัติแม่ที่ใช้ในการออกรายงานนี้ เป็นประวัติของ") +
             QStringLiteral("แม่ที่มีรายงานการผสมในช่วงเวลาที่ออกรายงาน"));
        note(QStringLiteral("ดัชนีต่างๆที่คำนวณในรูปของเปอร์เซ็นต์ จะคิดคำนวณจากการผสมที่ทราบผลของการผสมแล้ว"));
        note(QStringLiteral("ประวัติแม่ที่ยังไม่ทราบผลของการผสมจะไม่นำมาใช้เป็นตัวหารในการคำนวณดัชนี"));
        // The exclusion note appears only when some sow had a heat that moved out.
        if (m_f.ExcludedSows > 0) {
            note(QStringLiteral("แม่ ") + IntText(m_f.ExcludedSows) +
                 QStringLiteral(" ตัวผสมในช่วงออกรายงานแต่ไม่นำมาใช้คำนวณเพราะแม่เหล่านี้"));
            note(QStringLiteral("ไม่มีโอกาสเข้าคลอดเนื่องจากถูกขายออกจากฝูง หรือ ตายไปเสียก่อน"));
        }
        m_out.NewPage();
    }

    void cellPage(const QString &title, const BreedPTable &table, bool byMatings)
    {
        // The caption width is 25 here against 35 on the summary page, so the cell captions use a
        // narrower column.
        WriteParityTableHead(m_out, title, 50, 25, m_groups, QStringLiteral(" - "));
        const QStringList rows =
            byMatings ? QStringList{QStringLiteral("ผสม 1 ครั้ง/สัด"), QStringLiteral("ผสม 2 ครั้ง/สัด"),
                                    QStringLiteral("ผสม >= 3 ครั้ง/สัด")}
                      : QStringList{QStringLiteral("ผสมครั้งแรก"), QStringLiteral("กลับสัด 1 ครั้ง"),
                                    QStringLiteral("กลับสัด 2 ครั้ง")};
        // Each of rows 1..3 gets a title line and then its ten cell lines, taking the decimals
        // from CellRows.
        for (int r = 1; r <= 3; ++r) {
            m_out.Left(25, rows[r - 1]);
            m_out.EndLine();
            for (int k = 0; k < 10; ++k) {
                const CellRow &cell = CellRows[k];
                row(25, QString::fromUtf16(byMatings ? cell.mating : cell.order), [&](int g) {
                    const BreedPCells &cells = table[size_t(r)][size_t(g)];
                    // Cell 0 always prints. Cell 1 blanks with no heats served, cells 2..5 with
                    // none known, and cells 6..9 with none farrowed, where finish left the sums
                    // undivided.
                    const bool blank = (k == 1 && cells[0] == 0) ||
                                       (k >= 2 && k <= 5 && cells[1] == 0) ||
                                       (k >= 6 && cells[4] == 0);
                    return blank ? QString() : DecimalText(cells[size_t(k)], cell.decimals);
                });
            }
        }
    }

    void note(const QString &text)
    {
        m_out.Left(m_width, text);
        m_out.EndLine();
    }

    TextReport m_out;
    const ValueGroups &m_groups;
    const BreedPFigures &m_f;
    int m_width;
};

} // namespace

void WriteParityTableHead(TextReport &out, const QString &title, int titleWidth, int captionWidth,
                          const ValueGroups &groups, const QString &separator)
{
    out.Left(titleWidth, title);
    out.EndLine();
    // The caption spans all group columns, 8 characters each, plus 5.
    out.Left(captionWidth).Center(8 * groups.count + 5, QStringLiteral("ท้องที่"));
    out.EndLine();
    out.Left(captionWidth);
    EndGroupHead(out, groups, separator, captionWidth, groups.total);
}

int BreedPLineChars(const ParityGroupParams &params)
{
    return GroupLineChars(params.groups, 35, 100);
}

void WriteBreedingPerformance(const QString &path, const ParityGroupParams &params,
                              const BreedPFigures &figures)
{
    // A temporary Writer writes all three pages and finishes in one call.
    Writer(path, params, figures).write();
}

void SetBreedPLayout(reporting::TRepIniFile &ini, const ParityGroupParams &params,
                     const core::GlobalContext &ctx)
{
    // The layout's line length is the same BreedPLineChars that the notes are cut to.
    SetTextReportLayout(ini, BreedPTitle, params.FirstDay, params.LastDay, BreedPLineChars(params),
                        ctx);
}

} // namespace sowreports
