/*
 * Writes the text of report 36 from the totalled figures of CollectPigletDeaths. A Writer writes,
 * in this order, the period table (only with more than one period), the age table, the parity
 * table and the location table. Each is followed by its notes and a new page, and the report is
 * closed at the end. The period and group tables use a caption column of 22 characters and value
 * columns of 8. The location table uses label columns of 5 per level and value columns of 12.
 * PigsDeatLineChars gives the line width used both by the writer and by the report layout.
 */
#include "sowreports/breeding/pigsdeatwriter.h"

#include "core/zqdate.h"
#include "sowreports/kitnames.h"

#include <functional>

namespace sowreports {

namespace {

// clang-format off
const char16_t *const CauseNames[DeathCauses + 1] = {
    u"รวมจำนวนตายที่บันทึก", u"อ่อนแอ", u"แม่ทับ", u"ขาดอาหาร", u"ท้องเสีย", u"ทุบทิ้ง", u"ขาถ่าง",
    u"ตัวสั่น", u"พิการ", u"บาดเจ็บ", u"ข้อบวม", u"TGE", u"สุนัขบ้าเทียม", u"ลำไส้ทะลุ", u"ขี้เรื้อน",
    u"ปอดบวม", u"สมองอักเสบ", u"สาเหตุอื่นๆ", u"ไม่ทราบ"};
// clang-format on

const QString Rule = QStringLiteral("--");
// The headings of a table's count page and its share page.
const QString DeathsTitle = QStringLiteral("# ลูกหมูตายที่ลงบันทึก");
const QString DeathSharesTitle = QStringLiteral("% ลูกหมูตายที่ลงบันทึก");

using Columns = std::array<DeathColumn, MaxDeathColumns>;

class Writer {
public:
    Writer(const QString &path, const PigsDeatParams &params, const PigsDeatFigures &figures)
        : m_out(path), m_params(params), m_f(figures), m_width(PigsDeatLineChars(params))
    {
    }

    void write()
    {
        if (m_params.periods.n > 1)
            periodTable();
        if (m_params.ageGroups.count > 0)
            groupTable(true);
        if (m_params.parityGroups.count > 0)
            groupTable(false);
        if (m_params.level != DeathLocationLevel::None)
            locationTable();
        m_out.Close();
    }

private:
    // Writes the text left-aligned across the whole report width.
    void fullLine(const QString &text)
    {
        m_out.Left(m_width, text);
        m_out.EndLine();
    }

    void notes()
    {
        m_out.EndLine();
        m_out.EndLine();
        fullLine(QStringLiteral("ลูกหมูครอกที่เลือกมาใช้ในการวิเคราะห์ในรายงานนี้"));
        fullLine(QStringLiteral("เป็นลูกหมูที่หย่านมในช่วงของการออกรายงาน"));
    }

    // Indents past the 22-character caption column. A title that fits is centred over the value
    // columns; a longer one runs on past them.
    void title(const QString &title, int width)
    {
        m_out.EndLine();
        m_out.Left(22);
        if (title.size() <= width)
            m_out.Center(width, title);
        else
            m_out.Left(int(title.size()), title);
        m_out.EndLine();
    }

    // Values per column 1..columns; `blank` blanks a column.
    void row(int captionWidth, const QString &caption, int columns,
             const std::function<QString(int c)> &value)
    {
        m_out.Left(captionWidth, caption);
        for (int c = 1; c <= columns; ++c)
            m_out.Right(8, value(c));
        m_out.EndLine();
    }

    // --- Periods ---------------------------------------------------------------------
    QString periodDate(double date) const
    {
        // Style 3 is used for month periods, and for year periods only when the range ends on a
        // month's last day. Every other case uses style 2.
        int style = 2;
        if (m_params.periodUnit == reporting::ScanRep::PeriodUnit::Months)
            style = 3;
        else if (m_params.periodUnit == reporting::ScanRep::PeriodUnit::Years)
            style = ZqDate::LastDayOfMonth(m_params.periods.LastDay()) == m_params.periods.LastDay()
                        ? 3
                        : 2;
        return ZqDate::ThaiDateText(style, date);
    }

    // The first date row holds each period's start, the second each period's end. The extra last
    // column spans the whole range from the first day to the last. With one-month periods the
    // start row is left blank for the periods.
    void periodHead(const QString &text)
    {
        const ReportPeriods &p = m_params.periods;
        const int columns = p.n + 1;
        title(text, 8 * columns);
        m_out.Left(22);
        const bool oneMonth = m_params.periodLength == 1 &&
                              m_params.periodUnit == reporting::ScanRep::PeriodUnit::Months;
        if (oneMonth)
            m_out.Right(8 * p.n);
        else
            for (int k = 1; k <= p.n; ++k)
                m_out.Right(8, periodDate(p.start[size_t(k)]));
        m_out.Right(8, periodDate(p.FirstDay()));
        m_out.EndLine();
        m_out.Left(22);
        for (int k = 1; k <= p.n; ++k)
            m_out.Right(8, periodDate(p.end[size_t(k)]));
        m_out.Right(8, periodDate(p.LastDay()));
        m_out.EndLine();
        m_out.Left(22);
        for (int c = 1; c <= columns; ++c)
            m_out.Right(8, Rule);
        m_out.EndLine();
    }

    void periodTable()
    {
        const Columns &cols = m_f.periods;
        const int columns = m_params.periods.n + 1;
        fullLine(QStringLiteral("สาเหตุลูกหมูตายแยกโดยช่วงเวลา"));
        periodHead(QString());
        // Turns a pointer to an int member into the value function of a row.
        const auto field = [&cols](int DeathColumn::*member) {
            return [&cols, member](int c) { return IntText(cols[size_t(c)].*member); };
        };
        row(22, QStringLiteral("# คลอดเป็น"), columns, field(&DeathColumn::bornAlive));
        row(22, QStringLiteral("# ครอกเลิกเลี้ยง"), columns, field(&DeathColumn::fosteredOff));
        // Net fostered is found again from the sums: weaned plus losses minus born alive equals
        // the transfer. Born 10, transfer −2, weaned 7 gives losses 1, and 7 + 1 − 10 = −2.
        row(22, QStringLiteral("# ฝากเลี้ยงสุทธิ"), columns, [&cols](int c) {
            const DeathColumn &x = cols[size_t(c)];
            return IntText(x.pigletsWeaned + x.losses - x.bornAlive);
        });
        row(22, QStringLiteral("# ครอกหย่านม"), columns, field(&DeathColumn::littersWeaned));
        row(22, QStringLiteral("# ลูกหมูหย่านม"), columns, [&cols](int c) {
            const DeathColumn &x = cols[size_t(c)];
            // Columns with no weaned litters show a blank rather than 0 piglets.
            return x.littersWeaned == 0 ? QString() : IntText(x.pigletsWeaned);
        });
        periodHead(DeathsTitle);
        // Death rows stay blank in columns where no litter ended.
        const auto ended = [&cols](int c) {
            return cols[size_t(c)].littersWeaned > 0 || cols[size_t(c)].fosteredOff > 0;
        };
        deathRows(22, columns, cols, ended,
                  [&cols](int c) { return IntText(cols[size_t(c)].losses); });
        m_out.EndLine();
        // The share page is written only when the whole-range column has recorded deaths.
        if (cols[size_t(columns)].deaths[0] > 0) {
            m_out.NewPage();
            fullLine(QStringLiteral("สาเหตุลูกหมูตายแยกโดยช่วงเวลา"));
            periodHead(DeathSharesTitle);
            for (int cause = 1; cause <= DeathCauses; ++cause)
                row(22, DeathCauseName(cause) + QStringLiteral(" (%)"), columns,
                    share(cols, cause));
        }
        notes();
        m_out.NewPage();
    }

    // The rows of the causes, the total of the recorded deaths and the losses; a column
    // for which `shown` is false stays blank.
    void deathRows(int captionWidth, int columns, const Columns &cols,
                   const std::function<bool(int c)> &shown,
                   const std::function<QString(int c)> &losses)
    {
        for (int cause = 1; cause <= DeathCauses; ++cause)
            row(captionWidth, DeathCauseName(cause), columns, [&](int c) {
                return shown(c) ? IntText(cols[size_t(c)].deaths[size_t(cause)]) : QString();
            });
        m_out.EndLine();
        row(captionWidth, DeathCauseName(0), columns,
            [&](int c) { return shown(c) ? IntText(cols[size_t(c)].deaths[0]) : QString(); });
        row(captionWidth, QStringLiteral("# ตาย (คลอด-หย่านม)"), columns,
            [&](int c) { return shown(c) ? losses(c) : QString(); });
    }

    // Each column's share of the given cause among that column's recorded deaths, with no
    // decimals. A column with no recorded deaths stays blank, so nothing is divided by zero.
    static std::function<QString(int)> share(const Columns &cols, int cause)
    {
        return [&cols, cause](int c) {
            const DeathColumn &x = cols[size_t(c)];
            return x.deaths[0] == 0 ? QString()
                                    : DecimalText(Percent(x.deaths[size_t(cause)], x.deaths[0]), 0);
        };
    }

    // --- Age and parity ----------------------------------------------------------------
    void groupHead(const ValueGroups &groups, bool ages, const QString &text)
    {
        title(text, 8 * groups.shown);
        m_out.Left(12).Left(10, ages ? QStringLiteral("อายุ") : QStringLiteral("ท้องที่"));
        EndGroupHead(m_out, groups, QStringLiteral("-"), 22, groups.shown);
    }

    void groupTable(bool ages)
    {
        const ValueGroups &groups = ages ? m_params.ageGroups : m_params.parityGroups;
        const Columns &cols = ages ? m_f.ages : m_f.parities;
        const int columns = groups.shown;
        const QString heading = ages ? QStringLiteral("วิเคราะห์การตายแยกตามอายุ")
                                     : QStringLiteral("วิเคราะห์ลูกหมูตายแยกตามท้อง");
        // The age columns hold deaths only. Their litter and loss figures are therefore written as
        // one value across all columns, taken from the last period. Only litters ending in that
        // period reach the age table.
        const DeathColumn &lastPeriod = m_f.periods[size_t(m_params.periods.n)];
        fullLine(heading);
        groupHead(groups, ages, DeathsTitle);
        const auto litterRow = [&](const QString &caption, int DeathColumn::*member,
                                   bool blankUnweaned) {
            if (ages) {
                m_out.Left(22, caption).Right(8 * columns, IntText(lastPeriod.*member));
                m_out.EndLine();
                return;
            }
            row(22, caption, columns, [&](int c) {
                const DeathColumn &x = cols[size_t(c)];
                // In the parity table, piglets weaned is blank where a group weaned no litters.
                return blankUnweaned && x.littersWeaned == 0 ? QString() : IntText(x.*member);
            });
        };
        litterRow(QStringLiteral("# ครอกหย่านม"), &DeathColumn::littersWeaned, false);
        litterRow(QStringLiteral("# ลูกหย่านม"), &DeathColumn::pigletsWeaned, true);
        litterRow(QStringLiteral("# ครอกเลิกเลี้ยง"), &DeathColumn::fosteredOff, false);
        m_out.EndLine();
        // Age columns always show their death rows. Parity columns show them only where litters
        // were weaned.
        const auto shown = [&](int c) { return ages || cols[size_t(c)].littersWeaned > 0; };
        if (ages) {
            for (int cause = 1; cause <= DeathCauses; ++cause)
                row(22, DeathCauseName(cause), columns,
                    [&](int c) { return IntText(cols[size_t(c)].deaths[size_t(cause)]); });
            m_out.EndLine();
            row(22, DeathCauseName(0), columns,
                [&](int c) { return IntText(cols[size_t(c)].deaths[0]); });
            m_out.Left(22, QStringLiteral("# ตาย (คลอด-หย่านม)"))
                .Right(8 * columns, IntText(lastPeriod.losses));
            m_out.EndLine();
        } else {
            deathRows(22, columns, cols, shown,
                      [&cols](int c) { return IntText(cols[size_t(c)].losses); });
        }
        // The share page is written only when the total column has recorded deaths, which keeps
        // the divisions below off zero.
        const DeathColumn &total = cols[size_t(groups.total)];
        if (total.deaths[0] > 0) {
            m_out.NewPage();
            fullLine(heading);
            groupHead(groups, ages, DeathSharesTitle);
            for (int cause = 1; cause <= DeathCauses; ++cause)
                row(22, QStringLiteral("% ") + DeathCauseName(cause), columns, share(cols, cause));
            m_out.EndLine();
            // The last share row gives each group's part of all recorded deaths. The total column
            // is written as a fixed 100%.
            row(22, DeathCauseName(0), columns, [&](int c) {
                return c == groups.total
                           ? QStringLiteral("100%")
                           : DecimalText(Percent(cols[size_t(c)].deaths[0], total.deaths[0]), 0) +
                                 QLatin1Char('%');
            });
        }
        notes();
        m_out.NewPage();
    }

    // --- Locations -------------------------------------------------------------------------
    int level() const { return int(m_params.level); }

    void locationHead()
    {
        // The label columns take 5 characters per level, before the eight 12-character columns (96
        // characters). This is the width that PigsDeatLineChars allows for.
        const int labels = 5 * level();
        fullLine(QStringLiteral("ลูกหมูตายแยกโดยชื่อบริเวณ"));
        m_out.Left(labels).Left(24).Center(72, QStringLiteral("สาเหตุ"));
        m_out.EndLine();
        m_out.Left(labels).Left(24).Right(72, Rule);
        m_out.EndLine();
        m_out.Left(labels).Left(12).Right(12, QStringLiteral("คลอดเป็น"));
        m_out.EndLine();
        const QStringList levels = {QStringLiteral("คอก"), QStringLiteral("ล๊อก"),
                                    QStringLiteral("เล้า")};
        for (int l = 0; l < level(); ++l)
            m_out.Left(5, levels[l]);
        for (const char16_t *caption :
             {u"# ครอก", u"ฝากเลี้ยง", u"อ่อนแอ", u"แม่ทับ", u"ขาดอาหาร", u"ท้องเสีย", u"อื่นๆ", u"รวม"})
            m_out.Right(12, QString::fromUtf16(caption));
        m_out.EndLine();
        for (int l = 0; l < level(); ++l)
            m_out.Left(5, Rule);
        for (int c = 0; c < 8; ++c)
            m_out.Right(12, Rule);
        m_out.EndLine();
    }

    // Missing labels are written as blanks. The six cause/percent pairs of 6 + 6 characters are
    // written only when something was nursed, because each percentage is taken of `nursed`.
    void locationLine(const QStringList &labels, const DeathLocation &entry)
    {
        for (int l = 0; l < level(); ++l)
            m_out.Left(5, labels.value(l));
        m_out.Right(12, IntText(entry.litters)).Right(12, DecimalText(entry.nursed, 0));
        if (entry.nursed > 0) {
            const int counts[6] = {entry.causes[0], entry.causes[1], entry.causes[2],
                                   entry.causes[3], entry.other,     entry.total};
            for (int count : counts)
                m_out.Right(6, IntText(count))
                    .Right(6, DecimalText(Percent(count, entry.nursed), 0) + QLatin1Char('%'));
        }
        m_out.EndLine();
    }

    void locationTable()
    {
        // Cuts a part out of the key and drops its trailing spaces, so a blank pen or lock becomes
        // empty.
        const auto part = [](const QString &key, int from, int width) {
            QString text = key.mid(from, width);
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            return text;
        };
        locationHead();
        const auto &entries = m_f.locations;
        DeathLocation penSum;
        DeathLocation lockSum;
        // The grand total starts from the litters without a location, so they are counted in it.
        DeathLocation all = m_f.noLocation;
        for (size_t i = 0; i < entries.size(); ++i) {
            const DeathLocation &entry = entries[i];
            if (m_out.Line() > 38) {
                m_out.NewPage();
                locationHead();
            }
            const QString pen = part(entry.key, 0, 2);
            const QString lock = part(entry.key, 2, 2);
            if (level() == 3)
                locationLine({pen, lock, part(entry.key, 4, 4)}, entry);
            // Keys are sorted by pen and then lock, so equal pens and locks sit next to each
            // other. A subtotal is written and reset when the next key's pen or lock differs, or
            // at the last entry.
            penSum.Add(entry);
            lockSum.Add(entry);
            all.Add(entry);
            const bool last = i + 1 == entries.size();
            const QString nextPen = last ? QString() : part(entries[i + 1].key, 0, 2);
            const QString nextLock = last ? QString() : part(entries[i + 1].key, 2, 2);
            const bool penEnds = last || nextPen != pen;
            if (level() >= 2 && (penEnds || nextLock != lock)) {
                // A lock subtotal with an empty lock is not written, but its sum is still reset.
                if (!lock.isEmpty())
                    locationLine({pen, lock, QStringLiteral("....")}, lockSum);
                lockSum = DeathLocation{};
            }
            if (penEnds) {
                if (!pen.isEmpty())
                    locationLine({pen, QStringLiteral(".."), QStringLiteral("....")}, penSum);
                penSum = DeathLocation{};
            }
        }
        if (m_f.noLocation.litters > 0)
            locationLine({QStringLiteral("-----")}, m_f.noLocation);
        locationLine({QStringLiteral("รวม")}, all);
        // When locations were left out, a note saying so and the cap replaces the usual notes.
        if (m_f.locationOverflow) {
            if (m_out.EnsureLinesLeft(2))
                m_out.EndLine();
            fullLine(QStringLiteral("จำนวนชื่อบริเวณที่พบและนำมาใช้ในการวิเคราะห์มีมากกว่า ") +
                     IntText(MaxDeathLocations));
            fullLine(QStringLiteral("การวิเคราะห์ในบางบริเวณจึงไม่สามารถกระทำได้"));
        } else {
            m_out.EnsureLinesLeft(2);
            notes();
        }
        m_out.NewPage();
    }

    TextReport m_out;
    const PigsDeatParams &m_params;
    const PigsDeatFigures &m_f;
    int m_width;
};

} // namespace

// Out-of-range causes are clamped: −1 gives the total row's caption and 25 gives cause 18's.
QString DeathCauseName(int cause)
{
    return QString::fromUtf16(CauseNames[std::clamp(cause, 0, DeathCauses)]);
}

int PigsDeatLineChars(const PigsDeatParams &params)
{
    // Returns the widest line of the tables that will be written, and at least 70. For example, 12
    // periods give 8 × 13 + 22 = 126, and the house level gives 5 × 3 + 96 = 111.
    int chars = 70;
    if (params.periods.n > 1)
        chars = std::max(chars, 8 * (params.periods.n + 1) + 22);
    if (params.ageGroups.count > 0)
        chars = std::max(chars, 8 * (params.ageGroups.count + 1) + 22);
    if (params.parityGroups.count > 0)
        chars = std::max(chars, 8 * params.parityGroups.count + 22);
    if (params.level != DeathLocationLevel::None)
        chars = std::max(chars, 5 * int(params.level) + 96);
    return chars;
}

void WritePigletDeaths(const QString &path, const PigsDeatParams &params,
                       const PigsDeatFigures &figures)
{
    reporting::SetLinesPerPage(4);
    Writer(path, params, figures).write();
}

// Uses the same width as the writer, so the layout matches the written lines.
void SetPigsDeatLayout(reporting::TRepIniFile &ini, const PigsDeatParams &params,
                       const core::GlobalContext &ctx)
{
    SetTextReportLayout(ini, PigsDeatTitle, params.periods.FirstDay(), params.periods.LastDay(),
                        PigsDeatLineChars(params), ctx);
}

} // namespace sowreports
