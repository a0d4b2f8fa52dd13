/*
 * Writes the text bodies of reports 401 to 403 and their layout files. Cells on each line are
 * ended by '|'; the layout file gives the column count and widths that match them. The performance
 * report is transposed: one line per measure and one column per group. The picture reports print
 * each group in blocks of periods, and PictureWriter keeps a line counter so that it can break
 * pages itself. Every page ends with a form feed.
 */
#include "groups/growreportwriter.h"

#include "core/global.h"
#include "core/numformat.h"
#include "core/zqdate.h"
#include "reporting/reportfile.h"
#include "reporting/reportlayout.h"

#include <functional>

namespace groups {

using reporting::ReportTextFile;

namespace {

QString number(double value, int decimals)
{
    return core::FormatFixed(value, decimals);
}

// Every text line is the joined cells followed by one line end.
void line(ReportTextFile &file, const QString &cells)
{
    file.Write(cells);
    file.WriteLineEnd();
}

void pageEnd(ReportTextFile &file)
{
    file.WriteFormFeed();
    file.WriteLineEnd();
}

} // namespace

// Groups are laid out ten per page, which matches the ten data columns that WriteGrowLayout sets
// for report 401. An empty list writes no page, only an empty file.
void WritePerformReport(const QString &textPath, const QList<PerformColumn> &columns)
{
    using Text = std::function<QString(const PerformColumn &)>;
    // Pointer-to-member makers let the row table below pick each column's field with its decimals,
    // without a separate lambda per row.
    auto num = [](double PerformColumn::*member, int decimals) -> Text {
        return [member, decimals](const PerformColumn &c) { return number(c.*member, decimals); };
    };
    // A group the records could not value (or a row computed before that was known) prints
    // no results rather than negative days and pigs.
    auto result = [](double PerformColumn::*member, int decimals) -> Text {
        return [member, decimals](const PerformColumn &c) {
            const bool valued = c.PerfType != UnvaluedPerfType && c.AveDays >= 0 && c.AvePigs >= 0;
            return valued ? number(c.*member, decimals) : QString();
        };
    };
    auto text = [](QString PerformColumn::*member) -> Text {
        return [member](const PerformColumn &c) { return c.*member; };
    };
    // Each row's label becomes the first cell of its line, followed by one cell per group on the
    // page. The counts of pigs in and out use num, so they print even for an unvalued group.
    const std::pair<QString, Text> rows[] = {
        {QStringLiteral(" ชื่อยูนิต|"), text(&PerformColumn::UnitName)},
        {QStringLiteral(" ชนิดยูนิต|"), text(&PerformColumn::UTypeName)},
        {QStringLiteral(" วิธีคำนวณ|"), text(&PerformColumn::PerfType)},
        {QStringLiteral(" ชุดที่|"), text(&PerformColumn::GroupNo)},
        {QStringLiteral(" วันเปิดชุด|"), text(&PerformColumn::BeginText)},
        {QStringLiteral(" วันปิดชุด|"), text(&PerformColumn::EndText)},
        {QStringLiteral(" จำนวนหมูจับเข้า|"), num(&PerformColumn::PigsIn, 0)},
        {QStringLiteral(" นน.เข้าเฉลี่ย|"), result(&PerformColumn::AveWtIn, 1)},
        {QStringLiteral(" จำนวนหมูจับออก|"), num(&PerformColumn::PigsOut, 0)},
        {QStringLiteral(" นน.ออกเฉลี่ย|"), result(&PerformColumn::AveWtOut, 1)},
        {QStringLiteral(" จำนวนหมูเฉลี่ย|"), result(&PerformColumn::AvePigs, 1)},
        {QStringLiteral(" จำนวนวันในโรงเรือน|"), result(&PerformColumn::AveDays, 1)},
        {QStringLiteral(" % ตาย|"), result(&PerformColumn::Mortality, 1)},
        {QStringLiteral(" % คัดทิ้ง|"), result(&PerformColumn::Premarket, 1)},
        {QStringLiteral(" อาหาร/ตัว/วัน|"), result(&PerformColumn::FeedIntake, 2)},
        {QStringLiteral(" อัตราเจริญเติบโต(กรัม/วัน)|"), result(&PerformColumn::Adg, 0)},
        {QStringLiteral(" อัตราแลกเนื้อ|"), result(&PerformColumn::Fcr, 2)},
        {QStringLiteral(" ค่าอาหาร/นน.เพิ่ม|"), result(&PerformColumn::Fcg, 2)},
    };
    ReportTextFile file(textPath);
    constexpr int PerPage = 10;
    // The columns are paged by index. For example, 23 groups give pages of columns 0–9, 10–19 and
    // 20–22, and each page starts with two empty lines.
    for (qsizetype first = 0; first < columns.size(); first += PerPage) {
        const QList<PerformColumn> page = columns.mid(first, PerPage);
        line(file, {});
        line(file, {});
        for (const auto &[label, cell] : rows) {
            QString cells = label;
            for (const PerformColumn &c : page)
                cells += cell(c) + QLatin1Char('|');
            line(file, cells);
        }
        pageEnd(file);
    }
    file.Close();
}

namespace {

// PageLines is the line budget that pageCheck measures against. BlockPeriods matches the 11 data
// columns of the picture layout.
constexpr int PageLines = 34;
constexpr int BlockPeriods = 11;

// One group's blocks of periods in a picture report, with the page's line counter.
class PictureWriter {
public:
    // Holds references to the file and the picture, so it must not outlive them;
    // WritePictureReport uses it only as a temporary.
    PictureWriter(ReportTextFile &file, const PictureBuffer &p, bool withFeed)
        : m_file(file), m_p(p), m_feed(withFeed)
    {
    }

    // Periods are numbered from 1. For example, a PeriodCount of 25 gives blocks 1–11, 12–22 and
    // 23–25, and a PeriodCount of 0 writes nothing.
    void write()
    {
        for (int s = 1; s <= m_p.PeriodCount; s += BlockPeriods) {
            m_first = s;
            m_last = qMin(s + BlockPeriods - 1, int(m_p.PeriodCount));
            block();
        }
    }

private:
    void heading()
    {
        // The end date is printed only for a closed group; an open group gets a blank to fill in
        // by hand.
        QString title =
            m_p.UnitName +
            (m_p.UnitType == NurseryUnit ? QStringLiteral("(อนุบาล)") : QStringLiteral("(ขุน)")) +
            QStringLiteral(" ชุด:") + QString::number(m_p.GroupNo) + QStringLiteral(" เปิด:") +
            ZqDate::ThaiDateText(2, m_p.BeginDate);
        title += m_p.Closed ? QStringLiteral(" ปิด:") + ZqDate::ThaiDateText(2, m_p.EndDate) +
                                  QLatin1Char('|')
                            : QStringLiteral(" ปิด:____|");
        line(m_file, title);
        // These are two more lines giving the start and the end date of each period in the block,
        // so the heading uses three lines in all.
        for (const PeriodValues *dates : {&m_p.PeriodStart, &m_p.PeriodEnd}) {
            QString cells = QStringLiteral("|");
            for (int k = m_first; k <= m_last; ++k)
                cells += ZqDate::ThaiDateText(2, (*dates)[size_t(k)]) + QLatin1Char('|');
            line(m_file, cells);
        }
        m_counter += 3;
    }

    void row(const QString &label, const PeriodValues &values, int decimals)
    {
        QString cells = label;
        for (int k = m_first; k <= m_last; ++k) {
            const double v = values[size_t(k)];
            // A zero value prints as "." rather than as a formatted 0.
            cells += (v == 0 ? QStringLiteral(".") : number(v, decimals)) + QLatin1Char('|');
        }
        line(m_file, cells);
    }

    // Starts a page, with the heading and the title, when n lines do not fit.
    bool pageCheck(int n, const QString &title)
    {
        // When the break is taken, the counter is reset to 3 and then grows to 7 after the heading
        // and the repeated section title. The function returns true so that the caller does not
        // write the title a second time.
        if (PageLines - m_counter >= n)
            return false;
        pageEnd(m_file);
        m_counter = 3;
        heading();
        line(m_file, title + QLatin1Char('|'));
        m_counter += 1;
        return true;
    }

    void block()
    {
        // Every block starts on a fresh page, because the previous block ended with pageEnd. After
        // the heading the counter stands at 6, and the counts and weights bring it to 16.
        m_counter = 3;
        heading();
        line(m_file, QStringLiteral("จำนวนเข้าออกและน้ำหนัก|"));
        row(QStringLiteral("     เข้า|"), m_p.nIn, 0);
        row(QStringLiteral("     ออก|"), m_p.nSoldOut, 0);
        row(QStringLiteral("     ตาย|"), m_p.nDeadOut, 0);
        row(QStringLiteral("     คัดทิ้ง|"), m_p.nPremarketOut, 0);
        row(QStringLiteral("    จำนวนสุทธิ|"), m_p.PigsAtEnd, 0);
        row(QStringLiteral("     นน.เข้า|"), m_p.WtIn, 1);
        row(QStringLiteral("     นน.ออก|"), m_p.WtSold, 1);
        row(QStringLiteral("     นน.ตาย|"), m_p.WtDead, 1);
        row(QStringLiteral("    นน.คัดทิ้ง|"), m_p.WtPremarket, 1);
        m_counter += 10;
        if (m_feed) {
            const QString title = QStringLiteral("กก.และมูลค่าอาหารเข้า");
            line(m_file, title + QLatin1Char('|'));
            m_counter += 1;
            // Each feed kind needs 5 lines. From 17 lines used (after the title), kinds 1 to 3
            // bring the counter to 22, 27 and 32; kind 4 then finds only 2 lines left, so a new
            // page is started.
            for (int kind = 1; kind <= FeedKinds; ++kind) {
                const FeedRecord &feed = m_p.FeedList[size_t(kind)];
                pageCheck(5, title);
                line(m_file, feed.FeedName + QLatin1Char('|'));
                row(QStringLiteral("     กก.เข้า|"), feed.KgsIn, 0);
                row(QStringLiteral("     มูลค่าเข้า|"), feed.ValIn, 0);
                row(QStringLiteral("     กก.เข้าสะสม|"), feed.CumKgsIn, 0);
                row(QStringLiteral("     มูลค่าเข้าสะสม|"), feed.CumValIn, 0);
                m_counter += 5;
            }
        }
        const QString total = QStringLiteral("กก.และมูลค่าอาหารเข้ารวม");
        // pageCheck returns true when it has already written the title on a new page, so the title
        // is written here only when no page break happened.
        if (!pageCheck(3, total))
            line(m_file, total + QLatin1Char('|'));
        row(QStringLiteral("     กก.รวมสะสม|"), m_p.CumKgsFeed, 0);
        row(QStringLiteral("     มูลค่ารวมสะสม|"), m_p.CumValFeed, 0);
        m_counter += 2;
        const QString results = QStringLiteral("ประสิทธิภาพการผลิต");
        if (!pageCheck(9, results))
            line(m_file, results + QLatin1Char('|'));
        row(QStringLiteral("     วันในโรงเรือนเฉลี่ย|"), m_p.PeriodAveDays, 0);
        row(QStringLiteral("     นน.ทดสอบ(กก/ตัว)|"), m_p.TestWt, 1);
        row(QStringLiteral("     นน.ทำนาย(กก/ตัว)|"), m_p.PredictedWt, 1);
        row(QStringLiteral("     กก.อาหาร/ตัว/วัน|"), m_p.FeedPerPigDay, 2);
        row(QStringLiteral("     กก.อาหาร/ตัว/วันสะสม|"), m_p.CumFeedPerPigDay, 2);
        row(QStringLiteral("     อัตราเติบโต(ADG)|"), m_p.PeriodAdg, 0);
        row(QStringLiteral("     อัตราแลกเนื้อ(FCR)|"), m_p.PeriodFcr, 2);
        row(QStringLiteral("     ค่าอาหาร/นน.เพิ่ม(FCG)|"), m_p.PeriodFcg, 2);
        m_file.WriteLineEnd();
        pageEnd(m_file);
    }

    ReportTextFile &m_file;
    const PictureBuffer &m_p;
    bool m_feed;
    int m_first = 1;
    int m_last = 1;
    int m_counter = 3;
};

} // namespace

// An entry that carries a message gets one line giving the reason on a page of its own, in place
// of its picture.
void WritePictureReport(const QString &textPath, const QList<PictureEntry> &pictures, bool withFeed)
{
    ReportTextFile file(textPath);
    for (const PictureEntry &entry : pictures) {
        if (!entry.message.isEmpty()) {
            line(file, QStringLiteral("****** มีปัญหาเพราะ ****** ") + entry.message);
            pageEnd(file);
            continue;
        }
        PictureWriter(file, entry.picture, withFeed).write();
    }
    file.Close();
}

// Sets up the layout file for a report: portrait paper, three header rows and right alignment by
// default.
void WriteGrowLayout(const QString &layoutPath, int reportId, const QString &versionLine,
                     const core::GlobalContext &ctx)
{
    reporting::TRepIniFile ini;
    ini.SetIniFileName(layoutPath);
    ini.SetPaperOrientation(reporting::TJxOrientation::jxPortrait);
    ini.SetHeaderRows(3);
    ini.SetDefAlignment(QLatin1Char('>'));
    const bool performance = reportId == ReportId::Performance;
    // The columns are one left-aligned label column plus 10 data columns of width 11 for report
    // 401, or 11 of width 8 otherwise. For 401 this gives "<23|11|…|11", which matches the
    // writers' ten groups or eleven periods per page.
    const int columns = performance ? 10 : 11;
    ini.SetColCount(columns + 1);
    QStringList widths{performance ? QStringLiteral("<23") : QStringLiteral("<22")};
    for (int i = 0; i < columns; ++i)
        widths << (performance ? QStringLiteral("11") : QStringLiteral("8"));
    ini.SetColFormat(widths.join(QLatin1Char('|')));
    // The left header has three lines: the title, the print date, and the site with the farm. The
    // right header is the version line.
    ini.SetLeftHeader(
        {GrowReportTitle(reportId), QStringLiteral("พิมพ์เมื่อ: ") + ZqDate::ThaiDateText(1, ctx.today),
         QStringLiteral("สถานที่: ") + ctx.SiteName + QStringLiteral("  ฟาร์ม: ") + ctx.FarmName});
    ini.SetRightHeader({versionLine});
    ini.WriteIni();
}

} // namespace groups
