// A report wider than the paper: every column reaches the PDF, on sheets across in the
// order the views show them, each page's sheets before the next page's.
#include "reporting/forms/reportunit.h"
#include "reporting/reportfile.h"
#include "reporting/reportlayout.h"
#include "reporting/textpages.h"

#include "core/scriptedmessages.h"
#include "viewfixture.h"

#include <QDialog>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <gtest/gtest.h>

using namespace reporting;

namespace {

const QStringList Months = {"ม.ค.", "ก.พ.", "มี.ค.", "เม.ย.", "พ.ค.", "มิ.ย.",  "ก.ค.",
                            "ส.ค.", "ก.ย.", "ต.ค.", "พ.ย.",  "ธ.ค.", "รวมทั้งปี"};

// Two pages of a year by month: a title column of 20 and 13 columns of 14.
void writeWideReport(const QString &stem)
{
    ReportTextFile file(stem + QStringLiteral(".txt"));
    int counter = 1;
    for (int page = 1; page <= 2; ++page) {
        file.Write((page == 1 ? QStringLiteral("หน้าแรก") : QStringLiteral("หน้าหลัง")) +
                   QLatin1Char('|') + Months.join(QLatin1Char('|')) + QLatin1Char('|'));
        WriteReportLine(file, counter);
        QString values = QStringLiteral("ลูกเกิดมีชีวิต|");
        for (int m = 0; m < Months.size(); ++m)
            values += QString::number(100 * page + m) + QLatin1Char('|');
        file.Write(values);
        WriteReportLine(file, counter);
        if (page == 1)
            NewReportPage(file, counter);
    }
    EndReportFile(file);
    file.Close();

    TRepIniFile ini;
    ini.SetIniFileName(stem + QStringLiteral(".ini"));
    ini.SetHeaderRows(1);
    ini.SetCenterHeader({QStringLiteral("รายงานรายเดือน")});
    ini.SetColCount(1 + int(Months.size()));
    QString format = QStringLiteral("<20");
    for (int m = 0; m < Months.size(); ++m)
        format += QStringLiteral("|>14");
    ini.SetColFormat(format);
    ini.SetDefAlignment(QLatin1Char('<'));
    ini.WriteIni();
}

} // namespace

TEST(WideColumnReport, EveryColumnHeadingReachesThePdfInViewOrder)
{
    testsupport::TempFolder folder;
    core::ScriptedMessageScope messages;
    const QString stem = folder.file(QStringLiteral("wide"));
    writeWideReport(stem);
    const QString pdf = folder.file(QStringLiteral("wide.pdf"));
    viewfixture::PdfWithoutPrinter noPrinter(pdf);
    messages.queueAnswer(core::Answer::Yes);
    QDialog owner;
    ASSERT_TRUE(
        PrintColReportFile(&owner, stem + QStringLiteral(".txt"), stem + QStringLiteral(".ini")));
    const QStringList sheets = viewfixture::pdfPages(pdf);
    ASSERT_GT(sheets.size(), 2) << "a report this wide needs sheets across";

    for (const QString &pageTitle : {QStringLiteral("หน้าแรก"), QStringLiteral("หน้าหลัง")}) {
        SCOPED_TRACE(pageTitle.toStdString());
        QString text;
        for (const QString &sheet : sheets)
            if (sheet.contains(pageTitle))
                text += sheet;
        ASSERT_FALSE(text.isEmpty());
        qsizetype at = 0;
        for (const QString &month : Months) {
            const qsizetype found = text.indexOf(month, at);
            EXPECT_GE(found, 0) << month.toStdString() << " missing or out of order";
            if (found >= 0)
                at = found + month.size();
        }
    }
    // The first page's sheets all come before the second page's.
    int lastFirst = -1;
    int firstSecond = int(sheets.size());
    for (int i = 0; i < sheets.size(); ++i) {
        if (sheets[i].contains(QStringLiteral("หน้าแรก")))
            lastFirst = i;
        if (sheets[i].contains(QStringLiteral("หน้าหลัง")))
            firstSecond = qMin(firstSecond, i);
    }
    EXPECT_LT(lastFirst, firstSecond);
    // Every value too: the last month and the year's total of each page.
    const QString all = sheets.join(QChar(12));
    for (const char *value : {"111", "112", "211", "212"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(value))) << value;
}

namespace {

// The texts of a report line's cells, in order: text cells only (no rules, no pieces).
QStringList headTexts(const QString &line, bool columns)
{
    QStringList texts;
    for (const QString &cell : SplitReportLine(line).cells) {
        const QString text = columns ? cell.trimmed() : ParseTextCell(cell).text.trimmed();
        const bool drawn = columns || ParseTextCell(cell).kind == TextCellKind::Text;
        if (drawn && !text.isEmpty() && !text.startsWith(QStringLiteral("--")))
            texts << text;
    }
    return texts;
}

QString withoutBlanks(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

} // namespace

// The stock summary (250), today's report (215) and the cash flow forecast (219) as their
// writers make them, printed to PDF with no printer: every column of their table heads is
// on the first page's sheets, in order, and the sheets across of a page say which part
// they are.
TEST(WideTextReport, EveryHeadColumnOfTheCashReportsReachesThePdf)
{
    const struct {
        const char *stem;
        bool columns;
        std::vector<int> headLines; // lines of the table head, from 0
    } reports[] = {
        {"250-all", false, {1, 3}}, {"215-today", false, {2, 8, 14}}, {"219-weeks", true, {0, 1}}};
    const QString golden =
        QStringLiteral(TELLORN_TEST_SOURCE_DIR "/../../cashreports/tests/golden/");
    for (const auto &r : reports) {
        SCOPED_TRACE(r.stem);
        testsupport::TempFolder folder;
        core::ScriptedMessageScope messages;
        const QString stem = golden + QString::fromLatin1(r.stem);
        const QString pdf = folder.file(QStringLiteral("report.pdf"));
        viewfixture::PdfWithoutPrinter noPrinter(pdf);
        messages.queueAnswer(core::Answer::Yes);
        QDialog owner;
        const QString txt = stem + QStringLiteral(".txt");
        const QString ini = stem + QStringLiteral(".ini");
        ASSERT_TRUE(r.columns ? PrintColReportFile(&owner, txt, ini)
                              : PrintTextReportFile(&owner, txt, ini));
        const QStringList sheets = viewfixture::pdfPages(pdf);
        ASSERT_FALSE(sheets.isEmpty());
        // Each page's sheets: those up to the last one that says it ends the page.
        const QRegularExpression pageEnd(QStringLiteral("แผ่นที่:(\\d+)/\\d+(ส่วน\\d+/\\d+)?"));
        QMap<int, QString> pageText;
        QMap<int, QStringList> numbers;
        QString pending;
        for (const QString &sheet : sheets) {
            pending += withoutBlanks(sheet);
            const QRegularExpressionMatch number = pageEnd.match(withoutBlanks(sheet));
            if (number.hasMatch()) {
                pageText[number.captured(1).toInt()] += pending;
                numbers[number.captured(1).toInt()] << number.captured(0);
                pending.clear();
            }
        }
        EXPECT_GT(numbers.value(1).size(), 1) << "too wide for one sheet";
        for (const QStringList &page : numbers)
            EXPECT_EQ(page.size(), QSet<QString>(page.begin(), page.end()).size())
                << "sheets across are told apart: " << page.join(QLatin1Char(' ')).toStdString();
        const QStringList lines = ReadReportTextFile(txt).lines;
        for (const int index : r.headLines) {
            // The page of the head line, from 1.
            int page = 1;
            for (int i = 0; i < index; ++i)
                page += IsTextPageEnd(lines.value(i)) ? 1 : 0;
            const QString text = pageText.value(page);
            ASSERT_FALSE(text.isEmpty()) << "page " << page;
            qsizetype at = 0;
            for (const QString &head : headTexts(lines.value(index), r.columns)) {
                const qsizetype found = text.indexOf(withoutBlanks(head), at);
                EXPECT_GE(found, 0) << head.toStdString() << " missing or out of order";
                if (found >= 0)
                    at = found + withoutBlanks(head).size();
            }
        }
    }
}

// A table of 140 positions on a sheet of 60: bands end between columns, every later one is
// led by the code and name columns; a box line is cut at the bands' edges, a title crossing
// a column's edge prints whole in its band, page ends stay.
TEST(WideTextReport, BandsCutBetweenColumnsAndRepeatTheFirstColumns)
{
    const QStringList lines = {
        QStringLiteral("140<─|"),
        QStringLiteral("5<รหัส|15<ชื่อ|20>ต้นงวด|20>รับเข้า|20>จ่ายออก|20>ปรับยอด|20>ปลายงวด|"
                       "20>หน่วยละ|"),
        QStringLiteral("5<11|15<ข้าวโพด|20>1,000.00|20>350.00|20>-4,000.00|20>-100,000.00|"
                       "20>9,999,999.99|20>116.67|"),
        QStringLiteral("70<|60<หัวเรื่องที่ยาวข้ามขอบแผ่น|"), QString(ReportFile::FormFeed)};
    EXPECT_EQ(TextLineWidth(lines[1]), 140);
    const TextBands one = PlanTextBands(lines, 140);
    ASSERT_EQ(one.ranges.size(), 1u);
    EXPECT_EQ(TextBandLine(lines[1], one, 0), lines[1]);

    const TextBands bands = PlanTextBands(lines, 60);
    EXPECT_EQ(bands.lead, 20);
    ASSERT_EQ(bands.ranges.size(), 3u);
    const QStringList expected[] = {{"60<─|", "5<รหัส|15<ชื่อ|20>ต้นงวด|20>รับเข้า|",
                                     "5<11|15<ข้าวโพด|20>1,000.00|20>350.00|", "60<|"},
                                    {"20<─|40<─|", "5<รหัส|15<ชื่อ|20>จ่ายออก|20>ปรับยอด|",
                                     "5<11|15<ข้าวโพด|20>-4,000.00|20>-100,000.00|",
                                     "20<|10<|19<หัวเรื่องที่ยาวข้ามขอบแผ่น|11|"},
                                    {"20<─|40<─|", "5<รหัส|15<ชื่อ|20>ปลายงวด|20>หน่วยละ|",
                                     "5<11|15<ข้าวโพด|20>9,999,999.99|20>116.67|", "20<|40|"}};
    for (size_t b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        for (int l = 0; l < 4; ++l)
            EXPECT_EQ(TextBandLine(lines[l], bands, b), expected[b][l]);
        EXPECT_EQ(TextBandLine(lines[4], bands, b), lines[4]);
    }
}

namespace {

const QString CashGolden = QStringLiteral(TELLORN_TEST_SOURCE_DIR "/../../cashreports/tests/golden/");

QStringList cashReportLines(const char *stem)
{
    return ReadReportTextFile(CashGolden + QString::fromLatin1(stem) + QStringLiteral(".txt")).lines;
}

std::vector<QStringList> pagesOfLines(const QStringList &lines)
{
    std::vector<QStringList> pages(1);
    for (const QString &line : lines) {
        if (IsTextPageEnd(line))
            pages.emplace_back();
        else
            pages.back() << line;
    }
    if (pages.back().isEmpty())
        pages.pop_back();
    return pages;
}

std::vector<PlacedCell> textsOf(const QString &line)
{
    std::vector<PlacedCell> texts;
    for (PlacedCell &p : PlaceCells(line))
        if (p.cell.kind == TextCellKind::Text && !p.cell.text.trimmed().isEmpty())
            texts.push_back(std::move(p));
    return texts;
}

QStringList textList(const QString &line)
{
    QStringList list;
    for (const PlacedCell &p : textsOf(line))
        list << p.cell.text.trimmed();
    return list;
}

bool isRuleLine(const QString &line)
{
    const std::vector<PlacedCell> cells = PlaceCells(line);
    return textsOf(line).empty() && std::any_of(cells.begin(), cells.end(), [](const auto &p) {
               return p.cell.kind == TextCellKind::Rule || p.cell.kind == TextCellKind::Piece;
           });
}

// A line of group headings: two or more texts, every one centred.
bool isGroupLine(const QString &line)
{
    const std::vector<PlacedCell> texts = textsOf(line);
    return texts.size() > 1 && std::all_of(texts.begin(), texts.end(), [](const auto &p) {
               return p.cell.alignment == CellAlignment::Center;
           });
}

// What a reader of one printed part of a page must find on it.
void checkPart(const QStringList &page, const QStringList &part, size_t band,
               const std::vector<QStringList> &leadTexts)
{
    SCOPED_TRACE(testing::Message() << "part " << band + 1);
    bool beyondLead = false;
    for (int l = 0; l < page.size(); ++l) {
        SCOPED_TRACE(page[l].toStdString());
        const std::vector<PlacedCell> texts = textsOf(part[l]);
        const std::vector<PlacedCell> original = textsOf(page[l]);
        // The titles and the key column of the page on every part.
        if (original.size() == 1 && original[0].textStart == 0)
            EXPECT_TRUE(textList(part[l]).contains(original[0].cell.text.trimmed()));
        if (original.size() > 2)
            EXPECT_EQ(textList(part[l]).value(0), original[0].cell.text.trimmed());
        beyondLead = beyondLead || texts.size() > leadTexts[size_t(l)].size();
        // A heading underline ("--", or a line under group headings) stands under a heading.
        if (l > 0 && isRuleLine(part[l]) && !textsOf(part[l - 1]).empty())
            for (const PlacedCell &rule : PlaceCells(part[l])) {
                if (rule.cell.kind != TextCellKind::Rule &&
                    (rule.cell.kind != TextCellKind::Piece || !isGroupLine(page[l - 1])))
                    continue;
                const std::vector<PlacedCell> above = textsOf(part[l - 1]);
                EXPECT_TRUE(std::any_of(above.begin(), above.end(), [&](const PlacedCell &t) {
                    return t.textStart < rule.at + rule.cell.width && rule.at < t.textEnd;
                })) << "an underline at " << rule.at << " under no heading";
            }
        // Every column heading below a line of group headings stands under its group's.
        if (l > 0 && isGroupLine(page[l - 1]) && original.size() > textsOf(page[l - 1]).size())
            for (const PlacedCell &column : texts) {
                const std::vector<PlacedCell> groups = textsOf(part[l - 1]);
                EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [&](const PlacedCell &g) {
                    return g.at <= column.textStart && column.textEnd <= g.at + g.cell.width;
                })) << column.cell.text.toStdString() << " under no group heading";
            }
    }
    if (band > 0)
        EXPECT_TRUE(beyondLead) << "a part holding only the repeated first columns";
}

} // namespace

// The stock summary (250) and today's report (215) on sheets of every width from too
// narrow for a group of 250 to wide enough for all: each part of a page carries the page's
// titles and key column and more than them, its column headings stand under their group
// headings and its underlines under headings; a page that fits prints one part only.
TEST(WideTextReport, EveryPartOfTheCashReportsReadsOnItsOwn)
{
    for (const char *stem : {"250-all", "215-today", "215-thirty-five"}) {
        const QStringList lines = cashReportLines(stem);
        ASSERT_FALSE(lines.isEmpty()) << stem;
        const std::vector<QStringList> pages = pagesOfLines(lines);
        for (int fit = 50; fit <= 200; fit += 3) {
            SCOPED_TRACE(testing::Message() << stem << " on " << fit << " positions");
            const TextBands bands = PlanTextBands(lines, fit);
            ASSERT_GE(bands.pages.size(), pages.size());
            for (int p = 0; p < int(pages.size()); ++p) {
                SCOPED_TRACE(testing::Message() << "page " << p + 1);
                const QStringList &page = pages[size_t(p)];
                const BandPlan &plan = bands.Page(p);
                int widest = 0;
                for (const QString &line : page)
                    widest = qMax(widest, TextLineWidth(line));
                if (widest <= fit)
                    EXPECT_EQ(plan.ranges.size(), 1u);
                std::vector<QStringList> leadTexts;
                for (const QString &line : page) {
                    QStringList lead;
                    for (const PlacedCell &t : textsOf(line))
                        if (t.textStart < plan.lead)
                            lead << t.cell.text;
                    leadTexts.push_back(lead);
                }
                // A group is printed whole on one part where the parts have room for it.
                QMap<QString, int> groupParts;
                for (size_t b = 0; b < plan.ranges.size(); ++b) {
                    QStringList part;
                    for (const QString &line : page)
                        part << TextBandLine(line, bands, b, p);
                    checkPart(page, part, b, leadTexts);
                    for (int l = 0; l < page.size(); ++l)
                        if (isGroupLine(page[l]))
                            for (const PlacedCell &g : textsOf(part[l]))
                                if (g.textStart >= plan.lead)
                                    ++groupParts[g.cell.text];
                }
                // 250: 32 positions before the groups, groups of at most 35 with their
                // spacer.
                if (fit >= 32 + 35 && fit - plan.lead >= 35)
                    for (auto g = groupParts.begin(); g != groupParts.end(); ++g)
                        EXPECT_EQ(g.value(), 1) << g.key().toStdString() << " split";
            }
        }
    }
}

// A group heading wider than a part heads its columns on every part it reaches, centred
// over them, and a centred title once on each; a title at the left repeats with the first
// columns and does not hold them back.
TEST(WideTextReport, AGroupSplitAcrossPartsHeadsEachOfThem)
{
    const QStringList lines = {
        QStringLiteral("70^สรุปสต๊อค|"),
        QStringLiteral("40<ยอดคงเหลือของทุกฟาร์ม|"),
        QStringLiteral("10<|60^ปลายงวด|"),
        QStringLiteral("10<รหัส|20>จำนวน|20>มูลค่า|20>หน่วยละ|"),
        QStringLiteral("10<11|20>9.50|20>980.00|20>103.16|"), QString(ReportFile::FormFeed)};
    const TextBands bands = PlanTextBands(lines, 50);
    EXPECT_EQ(bands.Page(0).lead, 10);
    ASSERT_EQ(bands.Page(0).ranges.size(), 2u);
    const QStringList expected[] = {
        {"50^สรุปสต๊อค|", "40<ยอดคงเหลือของทุกฟาร์ม|10|", "10<|40^ปลายงวด|",
         "10<รหัส|20>จำนวน|20>มูลค่า|", "10<11|20>9.50|20>980.00|"},
        {"10^|20^สรุปสต๊อค|", "18<ยอดคงเหลือของทุกฟาร์ม|20|", "10<|20^ปลายงวด|",
         "10<รหัส|20>หน่วยละ|", "10<11|20>103.16|"}};
    for (size_t b = 0; b < 2; ++b)
        for (int l = 0; l < 5; ++l)
            EXPECT_EQ(TextBandLine(lines[l], bands, b, 0), expected[b][l]) << b << " " << l;
}

namespace {

struct PrintedSheet {
    QString text; // without blanks
    int page = 0;
    int part = 1;
    int parts = 1;
};

// A cash report's golden run printed to PDF with no printer: its sheets, each with the page
// and part its foot names (page 0: a sheet that names none, continuing its page).
std::vector<PrintedSheet> printCashReport(const char *stem, bool columns, const QString &pdf)
{
    core::ScriptedMessageScope messages;
    viewfixture::PdfWithoutPrinter noPrinter(pdf);
    messages.queueAnswer(core::Answer::Yes);
    QDialog owner;
    const QString run = CashGolden + QString::fromLatin1(stem);
    const QString txt = run + QStringLiteral(".txt");
    const QString ini = run + QStringLiteral(".ini");
    EXPECT_TRUE(columns ? PrintColReportFile(&owner, txt, ini) : PrintTextReportFile(&owner, txt, ini));
    const QRegularExpression foot(QStringLiteral("แผ่นที่:(\\d+)/\\d+(ส่วน(\\d+)/(\\d+))?"));
    std::vector<PrintedSheet> sheets;
    for (const QString &text : viewfixture::pdfPages(pdf)) {
        PrintedSheet sheet;
        sheet.text = withoutBlanks(text);
        const QRegularExpressionMatch number = foot.match(sheet.text);
        if (number.hasMatch()) {
            sheet.page = number.captured(1).toInt();
            if (number.hasCaptured(2)) {
                sheet.part = number.captured(3).toInt();
                sheet.parts = number.captured(4).toInt();
            }
        }
        sheets.push_back(sheet);
    }
    return sheets;
}

// Every sheet ends its part of a page, every part of every page printed once, in order.
void expectOneSheetAPart(const std::vector<PrintedSheet> &sheets, int pages)
{
    ASSERT_FALSE(sheets.empty());
    size_t s = 0;
    for (int page = 1; page <= pages; ++page) {
        ASSERT_LT(s, sheets.size()) << "page " << page << " missing";
        const int parts = sheets[s].parts;
        for (int part = 1; part <= parts; ++part, ++s) {
            ASSERT_LT(s, sheets.size());
            EXPECT_EQ(sheets[s].page, page) << "sheet " << s + 1 << " continues a page";
            EXPECT_EQ(sheets[s].part, part) << "sheet " << s + 1;
        }
    }
    EXPECT_EQ(s, sheets.size());
}

} // namespace

// The three cash reports printed to PDF, as a user prints them: each part of a page is one
// sheet with the headings of its columns. The cash flow's (219) pages are taller than a
// sheet in the print font, so its lines come closer (4 pages make 4 sheets a part, not
// twice as many half-empty ones, and every sheet shows its periods); every part of the
// stock summary (250) has the code and name columns and the group heading of its columns;
// every part of today's report (215) its section's title and key column, and its last page,
// narrow, prints on one sheet.
TEST(WideTextReport, TheCashReportsPrintEachPartOfAPageOnOneSheet)
{
    testsupport::TempFolder folder;
    {
        SCOPED_TRACE("219");
        const QString pdf = folder.file(QStringLiteral("219.pdf"));
        const std::vector<PrintedSheet> sheets = printCashReport("219-forecast", true, pdf);
        expectOneSheetAPart(sheets, 4);
        ASSERT_FALSE(sheets.empty());
        EXPECT_GT(sheets[0].parts, 1);
        EXPECT_EQ(int(sheets.size()), 4 * sheets[0].parts);
        // The period heading of the page: its first line's dates.
        const std::vector<QStringList> pages = pagesOfLines(cashReportLines("219-forecast"));
        for (const PrintedSheet &sheet : sheets) {
            SCOPED_TRACE(sheet.page);
            const QStringList periods = ColumnLineCells(pages.at(size_t(sheet.page - 1)).at(0));
            EXPECT_TRUE(std::any_of(periods.begin() + 1, periods.end(), [&](const QString &p) {
                return !p.isEmpty() && sheet.text.contains(withoutBlanks(p));
            })) << "a sheet without its periods";
        }
        viewfixture::savePdfPage(pdf, 1, QStringLiteral("print_219_cashflow"));
    }
    {
        SCOPED_TRACE("250");
        const QString pdf = folder.file(QStringLiteral("250.pdf"));
        const std::vector<PrintedSheet> sheets = printCashReport("250-all", false, pdf);
        expectOneSheetAPart(sheets, 2);
        int closing = 0;
        for (int s = 0; s < int(sheets.size()); ++s) {
            for (const char *head : {"รหัส", "ชื่อ", "หน่วย", "ปัจจัยการผลิต"})
                EXPECT_TRUE(sheets[size_t(s)].text.contains(QString::fromUtf8(head))) << head;
            // The closing unit price of the first product stands under its group.
            if (sheets[size_t(s)].text.contains(QStringLiteral("103.16"))) {
                closing = s + 1;
                EXPECT_TRUE(sheets[size_t(s)].text.contains(QStringLiteral("ปลายงวด")));
            }
        }
        ASSERT_GT(closing, 0);
        viewfixture::savePdfPage(pdf, closing, QStringLiteral("print_250_sumstock"));
    }
    {
        SCOPED_TRACE("215");
        const QString pdf = folder.file(QStringLiteral("215.pdf"));
        const std::vector<PrintedSheet> sheets = printCashReport("215-today", false, pdf);
        expectOneSheetAPart(sheets, 9);
        const struct {
            int page;
            const char *title;
            const char *key;
        } sections[] = {{1, "กำหนดรับสินค้า", "รหัสซื้อ"},   {2, "กำหนดส่งสินค้า", "รหัสขาย"},
                        {3, "ครบกำหนดจ่ายเงิน", "รหัสซื้อ"}, {4, "ครบกำหนดรับเงิน", "รหัสขาย"},
                        {5, "เช็คเราต้องผ่าน", "รหัสจ่าย"},   {7, "สต๊อควิกฤต", "รหัสสินค้า"},
                        {9, "สรุปหมวดสต๊อค", "ชื่อหมวด"}};
        int secondOfThird = 0;
        for (int s = 0; s < int(sheets.size()); ++s)
            for (const auto &section : sections)
                if (sheets[size_t(s)].page == section.page) {
                    SCOPED_TRACE(testing::Message() << "sheet " << s + 1);
                    EXPECT_TRUE(sheets[size_t(s)].text.contains(QString::fromUtf8(section.title)));
                    EXPECT_TRUE(sheets[size_t(s)].text.contains(QString::fromUtf8(section.key)));
                    if (section.page == 3 && sheets[size_t(s)].part == 2)
                        secondOfThird = s + 1;
                }
        ASSERT_FALSE(sheets.empty());
        EXPECT_EQ(sheets.back().page, 9);
        EXPECT_EQ(sheets.back().parts, 1);
        ASSERT_GT(secondOfThird, 0);
        viewfixture::savePdfPage(pdf, secondOfThird, QStringLiteral("print_215_todayaction"));
    }
}
