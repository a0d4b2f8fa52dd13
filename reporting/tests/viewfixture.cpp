/*
 * Writes the report files that the view tests open and provides helpers that read back or save
 * what the tests render. Each report is a four-page .txt written through ReportTextFile and the
 * report line and page helpers, together with an .ini layout written through TRepIniFile. The
 * column variant puts widths and alignments in the layout, and the text variant puts them inside
 * each line. Rendered PDFs are split into pages with pdftotext. Screenshots and single PDF pages
 * are saved as PNG files in an artifacts folder and must pass a size check.
 */
#include "viewfixture.h"

#include "reporting/reportfile.h"
#include "reporting/reportlayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QWidget>

#include <gtest/gtest.h>

namespace viewfixture {

namespace {

// Cells of one line, all kept as text so that values like "." and "1,234.5" are written exactly as
// given.
struct Row {
    const char *name;
    const char *born;
    const char *weaned;
    const char *mark;
};

// Five rows a page; page p adds p to the numbers.
const Row Rows[] = {{"แม่สุกร ก", "11", "10.5", "$$ต่ำ"},
                    {"แม่สุกร ข", "1,234.5", "9", "@@ดี"},
                    {"แม่สุกร ค", ".", "12", ""},
                    {"--", "--", "--", "--"},
                    {"รวม", "30", "31.5", "ปกติ"}};

// Only whole integers get the page added: "11" on page 3 becomes "14", while "10.5", "1,234.5",
// "." and "--" pass through unchanged.
QString number(const char *text, int page)
{
    const QString value = QString::fromUtf8(text);
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok ? QString::number(n + page) : value;
}

// Two header rows, given as left, centre and right lists of two entries, plus one footer row. The
// column format gives widths 20+10+10+8, which is the 48 characters that the text variant uses as
// its line width.
void writeLayout(const QString &path, bool columns)
{
    reporting::TRepIniFile ini;
    ini.SetIniFileName(path);
    ini.SetHeaderRows(2);
    ini.SetFooterRows(1);
    ini.SetLeftHeader({QStringLiteral("ฟาร์มทดสอบ"), QStringLiteral("ยูนิต ก")});
    ini.SetCenterHeader({QStringLiteral("รายงานผลผลิตแม่สุกร"), QStringLiteral("ช่วงเวลา 1 เดือน")});
    ini.SetRightHeader({QStringLiteral("วันที่ 1/1/2567"), QStringLiteral("หน้า")});
    ini.SetFooter({QStringLiteral("หมายเหตุ: ตัวเลขสมมุติ")});
    if (columns) {
        ini.SetColCount(4);
        ini.SetColFormat(QStringLiteral("<20|>10|>10|^8"));
        ini.SetDefAlignment(QLatin1Char('<'));
    } else {
        ini.SetCharCount(48);
    }
    ini.WriteIni();
}

// Writes four pages of five rows, with one counter shared by every line and page call.
void writePages(const QString &path, const std::function<QString(const Row &, int)> &line)
{
    reporting::ReportTextFile file(path);
    int counter = 1;
    for (int page = 1; page <= 4; ++page) {
        for (const Row &row : Rows) {
            file.Write(line(row, page));
            reporting::WriteReportLine(file, counter);
        }
        // A new page starts only between pages, so no empty page follows the fourth before
        // EndReportFile.
        if (page < 4)
            reporting::NewReportPage(file, counter);
    }
    reporting::EndReportFile(file);
    file.Close();
}

} // namespace

void writeColumnReport(const QString &stem)
{
    // Cells are separated and ended by '|', and the marks keep their "$$" and "@@" prefixes.
    writePages(stem + QStringLiteral(".txt"), [](const Row &row, int page) {
        return QString::fromUtf8(row.name) + QLatin1Char('|') + number(row.born, page) +
               QLatin1Char('|') + number(row.weaned, page) + QLatin1Char('|') +
               QString::fromUtf8(row.mark) + QLatin1Char('|');
    });
    writeLayout(stem + QStringLiteral(".ini"), true);
}

void writeTextReport(const QString &stem)
{
    writePages(stem + QStringLiteral(".txt"), [](const Row &row, int page) {
        const QString name = QString::fromUtf8(row.name);
        // Each cell carries its own width and alignment prefix, matching the column layout. The
        // marks lose their "$$" and "@@" prefixes here.
        if (name == QStringLiteral("--"))
            return QStringLiteral("20<--|10>--|10>--|8^--|");
        return QStringLiteral("20<") + name + QStringLiteral("|10>") + number(row.born, page) +
               QStringLiteral("|10>") + number(row.weaned, page) + QStringLiteral("|8^") +
               QString::fromUtf8(row.mark)
                   .remove(QStringLiteral("$$"))
                   .remove(QStringLiteral("@@")) +
               QLatin1Char('|');
    });
    writeLayout(stem + QStringLiteral(".ini"), false);
}

// UTF-8 with CR LF after every line, including the last one, for files the tests build line by
// line.
void writeRawLines(const QString &path, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    testsupport::writeBytes(path, bytes);
}

// The chooser ignores what it is given and always answers with the fixed path.
PdfWithoutPrinter::PdfWithoutPrinter(QString path)
    : m_chooser([path](const QString &) { return path; })
{
}

// Returns an empty list if pdftotext fails to start, runs longer than 30 seconds or exits with a
// nonzero code. Pages are split on the form feed character (12).
QStringList pdfPages(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QChar(12));
    // pdftotext ends every page with a form feed.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

namespace {

QString artifactStem(const QString &name)
{
    // The folder is "../artifacts" relative to the test binary's folder and is created if it is
    // missing.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../artifacts");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

} // namespace

void saveScreenshot(QWidget *widget, const QString &name)
{
    const QString file = artifactStem(name) + QStringLiteral(".png");
    ASSERT_TRUE(widget->grab().save(file)) << file.toStdString();
    // The file must be larger than 5000 bytes, so a nearly empty image fails.
    EXPECT_GT(QFileInfo(file).size(), 5000);
}

void savePdfPage(const QString &pdf, int page, const QString &name)
{
    // pdftoppm renders only the given page at 80 dpi. With -singlefile it writes stem.png without
    // a page suffix, which is the name the size check reads.
    const QString stem = artifactStem(name);
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                   QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                   QString::number(page), QStringLiteral("-singlefile"), pdf, stem});
    ASSERT_TRUE(process.waitForFinished(30000) && process.exitCode() == 0)
        << process.readAllStandardError().toStdString();
    EXPECT_GT(QFileInfo(stem + QStringLiteral(".png")).size(), 5000);
}

} // namespace viewfixture
