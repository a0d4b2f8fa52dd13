// A report wider than the paper: every column reaches the PDF, on sheets across in the
// order the views show them, each page's sheets before the next page's.
#include "reporting/forms/reportunit.h"
#include "reporting/reportfile.h"
#include "reporting/reportlayout.h"

#include "core/scriptedmessages.h"
#include "viewfixture.h"

#include <QDialog>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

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
