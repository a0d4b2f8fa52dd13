// The data side of the column view, the charts and the export: the indexed report file,
// the grid rows and model, a column line on paper, the chart input and fonts, the export
// lines, and the rules every report writer keeps.
#include "reporting/colreport.h"
#include "reporting/exportreport.h"
#include "reporting/graphdata.h"
#include "reporting/repdata.h"
#include "reporting/reportfile.h"
#include "reporting/reportindex.h"
#include "reporting/textpages.h"

#include "core/codec.h"
#include "core/inifile.h"
#include "testsupport/testsupport.h"
#include "viewfixture.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace reporting;

namespace {

// A line made only of this form feed ends a page in both the indexed file and the grid rows.
const QString FF(ReportFile::FormFeed);

QByteArray utf8(const char *text)
{
    return QByteArray(text);
}

} // namespace

// --- Indexed file ------------------------------------------------------------------------

struct ColIndexCase {
    // Each case gives raw file bytes, the lines they must split into, and whether the bytes must
    // be taken as Windows-874 rather than UTF-8; the name becomes the test's suffix.
    const char *name;
    QByteArray bytes;
    QStringList lines;
    bool windows874;
};

class ReportIndexTest : public ::testing::TestWithParam<ColIndexCase> {};

TEST_P(ReportIndexTest, FindsTheLinesTheReaderFinds)
{
    const ColIndexCase &c = GetParam();
    ReportFileIndex index;
    // SetBytes indexes bytes already in memory, and Line(i) returns the decoded text of line i.
    // The result must match the whole-file decoder line for line.
    index.SetBytes(c.bytes);
    QStringList lines;
    for (int i = 0; i < index.LineCount(); ++i)
        lines << index.Line(i);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(index.Windows874(), c.windows874);
    // The same lines as the whole-file reader of the text view.
    EXPECT_EQ(DecodeReportText(c.bytes).lines, c.lines);
}

// The cases cover every line ending (CR LF, LF and a lone CR), empty lines, a final form-feed
// line, a UTF-8 byte order mark that is dropped, bytes that are not UTF-8, and an empty file with
// no lines. A file ending in CR LF gets no extra empty last line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportIndexTest,
    ::testing::Values(ColIndexCase{"crlf", utf8("a|\r\nb|\r\n"), {"a|", "b|"}, false},
                      ColIndexCase{"lfAndLoneCr", utf8("a\nb\rc"), {"a", "b", "c"}, false},
                      ColIndexCase{"emptyLines", utf8("\r\n\r\nx"), {"", "", "x"}, false},
                      ColIndexCase{"finalFormFeed", utf8("a|\r\n\x0c"), {"a|", FF}, false},
                      ColIndexCase{"byteOrderMark", utf8("\xEF\xBB\xBFแม่|\r\n"), {"แม่|"}, false},
                      // Not UTF-8: the bytes of older tools, read as Windows-874.
                      ColIndexCase{"windows874", QByteArray("\xA1\xD2\xC3|\r\n"), {"การ|"}, true},
                      ColIndexCase{"empty", QByteArray(), {}, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReportIndex, TellsAMissingFileFromAnUnreadableOne)
{
    testsupport::TempFolder folder;
    ReportFileIndex index;
    // A name that does not exist reports Missing, while the folder itself exists but cannot be
    // read as a file and reports Unreadable.
    EXPECT_EQ(index.Open(folder.file(QStringLiteral("none.txt"))), ReportReadStatus::Missing);
    EXPECT_EQ(index.Open(folder.path()), ReportReadStatus::Unreadable);
    // After a failed open, the index holds no lines, and a line past the end gives empty bytes.
    EXPECT_EQ(index.LineCount(), 0);
    EXPECT_TRUE(index.LineBytes(5).isEmpty());
}

// --- Grid rows ---------------------------------------------------------------------------

namespace {

// Keeps the file index and the rows built from it together, because the rows are built from that
// index.
struct RowsOf {
    ReportFileIndex file;
    ColumnGridRows rows;
    // Writes each line followed by CR LF, as a report file stores it, and then builds the grid
    // rows from the index.
    explicit RowsOf(const QStringList &lines)
    {
        QByteArray bytes;
        for (const QString &line : lines)
            bytes += line.toUtf8() + "\r\n";
        file.SetBytes(bytes);
        rows.Build(file);
    }
    // L<line>, P<page>, or "-" for an empty row.
    QStringList shape() const
    {
        QStringList result;
        for (int r = 0; r < rows.RowCount(); ++r) {
            switch (rows.KindOf(r)) {
            case ColumnGridRows::Kind::Line:
                result << QStringLiteral("L%1").arg(rows.LineOf(r));
                break;
            case ColumnGridRows::Kind::PageEnd:
                result << QStringLiteral("P%1").arg(rows.PageOf(r));
                break;
            case ColumnGridRows::Kind::Empty:
                result << QStringLiteral("-");
                break;
            }
        }
        return result;
    }
};

} // namespace

// The shape field is the expected output of RowsOf::shape, and pages is the page count the rows
// must report.
struct RowsCase {
    const char *name;
    QStringList lines;
    QStringList shape;
    int pages;
};

class GridRowsTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(GridRowsTest, PutsPageEndsAndTheirEmptyRows)
{
    const RowsCase &c = GetParam();
    const RowsOf r(c.lines);
    EXPECT_EQ(r.shape(), c.shape);
    EXPECT_EQ(r.rows.PageCount(), c.pages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridRowsTest,
    ::testing::Values(
        // Page 1's rows, its page end, an empty row, page 2's rows and its page end last.
        RowsCase{"twoPages", {"a|", "b|", FF, "c|", FF}, {"L0", "L1", "P1", "-", "L3", "P2"}, 2},
        // A file cut short keeps its last line (the original dropped it).
        RowsCase{"cutShort", {"a|", FF, "b|", "c|"}, {"L0", "P1", "-", "L2", "L3"}, 1},
        // The page end after the last "|" replaces the line's own cells.
        RowsCase{"pageEndAfterCells", {"a|b|" + FF, "c|"}, {"P1", "-", "L1"}, 1},
        // A form feed inside a cell is no page end.
        RowsCase{"formFeedInACell", {FF + "x|"}, {"L0"}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// --- Model -------------------------------------------------------------------------------

class ColModelTest : public ::testing::Test {
protected:
    // The model is given the addresses of m_file and m_rows, which are members so that they live
    // as long as the model. The rule checks below measure a column of width 6 as 6 * 7 pixels.
    void load(const QStringList &lines, std::vector<ColumnFormat> columns)
    {
        QByteArray bytes;
        for (const QString &line : lines)
            bytes += line.toUtf8() + "\r\n";
        m_file.SetBytes(bytes);
        m_rows.Build(m_file);
        m_model.SetReport(&m_file, &m_rows, std::move(columns), m_font, 7);
    }
    // Every column is left-aligned, with the given widths.
    static std::vector<ColumnFormat> widths(std::initializer_list<int> list)
    {
        std::vector<ColumnFormat> result;
        for (int w : list)
            result.push_back({CellAlignment::Left, w});
        return result;
    }

    QFont m_font;
    ReportFileIndex m_file;
    ColumnGridRows m_rows;
    TColReportModel m_model;
};

TEST_F(ColModelTest, ShowsCellsMarksRulesAndPageEnds)
{
    // Three lines and a closing FF make four rows, with no empty row because nothing follows the
    // last page end. Three formats limit the view to three columns, so the fourth cell, 'd', is
    // not shown.
    load({"ชื่อ|$$12|@@$$3|", "--|--|x|", "a|b|c|d|", FF}, widths({10, 6, 6}));
    // The tester checks the model's index, row and column contracts and stops the test at the
    // first breach.
    QAbstractItemModelTester tester(&m_model,
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(m_model.rowCount(), 4);
    ASSERT_EQ(m_model.columnCount(), 3);
    // The first column starts after two blanks on screen.
    EXPECT_EQ(m_model.CellText(0, 0), QStringLiteral("  ชื่อ"));
    // A leading '$$' is a colour mark: it is stripped from the shown text and makes the cell red,
    // which also reaches ForegroundRole.
    EXPECT_EQ(m_model.CellText(0, 1), QStringLiteral("12"));
    EXPECT_EQ(m_model.CellMark(0, 1), CellColor::Red);
    // "@@" after "$$": blue wins, both marks go.
    EXPECT_EQ(m_model.CellText(0, 2), QStringLiteral("3"));
    EXPECT_EQ(m_model.CellMark(0, 2), CellColor::Blue);
    EXPECT_EQ(m_model.data(m_model.index(0, 1), Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::red));
    // Rules fill the column less 6 pixels; the first column's after the two blanks.
    const QFontMetrics metrics(m_font);
    // A '--' cell becomes the fewest dashes whose width reaches 6 * 7 - RuleSpare pixels. The full
    // text reaches that bound, and the same text with one dash less falls short of it.
    const QString rule1 = m_model.CellText(1, 1);
    EXPECT_TRUE(rule1.startsWith(QStringLiteral("---")));
    EXPECT_GE(metrics.horizontalAdvance(rule1), 6 * 7 - ColumnView::RuleSpare);
    EXPECT_LT(metrics.horizontalAdvance(rule1.chopped(1)), 6 * 7 - ColumnView::RuleSpare);
    EXPECT_TRUE(m_model.CellText(1, 0).startsWith(QStringLiteral("  --")));
    // Cells beyond the columns are not shown.
    EXPECT_EQ(m_model.CellText(2, 2), QStringLiteral("c"));
    // The page-end row: "สุดหน้า 1" padded with "- " across the first column.
    EXPECT_TRUE(m_model.CellText(3, 0).startsWith(QStringLiteral("สุดหน้า 1- ")));
    // The page-end row answers true to PageEndRole, and the row's other columns are filled with '-
    // ' as well.
    EXPECT_TRUE(m_model.data(m_model.index(3, 0), TColReportModel::PageEndRole).toBool());
    EXPECT_TRUE(m_model.CellText(3, 1).startsWith(QStringLiteral("- - ")));
}

TEST_F(ColModelTest, ShowsWhatFitsOfALineOutsideTheFormat)
{
    QString line;
    for (int c = 1; c <= 55; ++c)
        line += QString::number(c) + QLatin1Char('|');
    const QString longCell = QString(400, QLatin1Char('x'));
    std::vector<ColumnFormat> columns;
    for (int c = 0; c < ReportFile::MaxColumns; ++c)
        columns.push_back({CellAlignment::Right, 3});
    load({line, longCell + QLatin1Char('|')}, columns);
    EXPECT_EQ(m_model.columnCount(), 49);
    EXPECT_EQ(m_model.CellText(0, 48), QStringLiteral("49"));
    // The 400-character cell is cut to MaxColumnTextLength characters, after the two leading
    // blanks of the first column.
    EXPECT_EQ(m_model.CellText(1, 0).size(), 2 + ReportFile::MaxColumnTextLength);
}

// --- A column line on paper --------------------------------------------------------------

TEST(PrintColRow, PrintsMarksInColourOnlyWhenAsked)
{
    // Draws one column line on a white image and counts the pixels with one channel above 200 and
    // the other two below 80, so that only strongly red or strongly blue pixels count.
    auto redPixels = [](bool printColor) {
        QImage image(400, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font;
        font.setPixelSize(20);
        painter.setFont(font);
        // A '$$' asks for red and a '@@' for blue. The marks are drawn in colour only when
        // printColor is true; otherwise not one red or blue pixel may appear.
        PrintColRow(painter, QStringLiteral("$$8888|@@8888|"), 0, 5,
                    {{CellAlignment::Left, 10}, {CellAlignment::Right, 10}}, 12, printColor);
        painter.end();
        int red = 0;
        int blue = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
                blue += c.blue() > 200 && c.red() < 80 && c.green() < 80;
            }
        return std::make_pair(red, blue);
    };
    const auto [red, blue] = redPixels(true);
    EXPECT_GT(red, 10);
    EXPECT_GT(blue, 10);
    const auto [blackRed, blackBlue] = redPixels(false);
    EXPECT_EQ(blackRed, 0);
    EXPECT_EQ(blackBlue, 0);
}

TEST(ColumnPages, CountsPrintPageEndsAndTextAfterTheLast)
{
    // A line made only of FF ends a page, and text after the last one counts as one more page, so
    // both lists have two pages.
    EXPECT_EQ(ColumnPrintPageCount({"a|", FF, "b|", FF}), 2);
    EXPECT_EQ(ColumnPrintPageCount({"a|", FF, "b|"}), 2);
    // Only the first cell decides on paper: this is text of a first page, not its end.
    EXPECT_EQ(ColumnPrintPageCount({"a|" + FF}), 1);
    // Here the first cell starts with FF, which ends page 1, and 'b|' makes page 2. This is the
    // reverse of the grid rows, where an FF after the last '|' ends a page and one inside a cell
    // does not.
    EXPECT_EQ(ColumnPrintPageCount({FF + "a|", "b|"}), 2);
}

// --- Chart input -------------------------------------------------------------------------

namespace {

// A 5 x 4 block of cells: row 0 titles, column 0 names, numbers elsewhere.
QString cellOf(int row, int col)
{
    if (row == 0)
        return col == 0 ? QStringLiteral("  ชื่อ") : QStringLiteral("เดือน %1").arg(col);
    // Column-0 names carry blanks on both sides: series names come back trimmed, while labels
    // taken from a column keep them.
    if (col == 0)
        return QStringLiteral("  แม่ %1  ").arg(row);
    // Each number embeds its row and column: cellOf(3, 3) is '1,1' + '3' + '3' + '.5' = '1,133.5',
    // which reads as 1133.5. Any row or column gives a cell, not only those of the 5 x 4 block.
    return QStringLiteral("1,1%1%2.5").arg(row).arg(col);
}

} // namespace

class GraphInputTest : public ::testing::Test {
protected:
    void SetUp() override { ClearGraphData(m_data); }
    TGraphData m_data;
};

TEST_F(GraphInputTest, SeriesWithoutLabelsTakeThemFromTheFirstRow)
{
    // The rectangle reads as {left column, top row, right column, bottom row}, so columns 1 to 3
    // become three points and rows 2 and 3 become two series. With no labels set, labels come from
    // row 0 and names from column 0. values[1][2] is row 3, column 3, which is 1133.5.
    ASSERT_TRUE(AddGraphSeries({1, 2, 3, 3}, cellOf, m_data).ok());
    EXPECT_EQ(m_data.mode, 1);
    EXPECT_EQ(m_data.pointCount, 3);
    EXPECT_EQ(m_data.labels[0], QStringLiteral("เดือน 1"));
    EXPECT_EQ(m_data.labels[2], QStringLiteral("เดือน 3"));
    ASSERT_EQ(m_data.seriesCount, 2);
    EXPECT_EQ(m_data.names[0], QStringLiteral("แม่ 2"));
    EXPECT_DOUBLE_EQ(m_data.values[1][2], 1133.5);
    EXPECT_TRUE(m_data.notDrawn[0]);
}

TEST_F(GraphInputTest, ARowOfLabelsThenARowOfValuesMakesOneSeries)
{
    // Row 0, columns 1 to 3, sets the labels and mode 1, in which series are rows. The one-row
    // series that follows has three points, and values[0][0] is cellOf(1, 1) = 1111.5.
    ASSERT_TRUE(SetGraphLabels({1, 0, 3, 0}, cellOf, m_data).ok());
    ASSERT_TRUE(AddGraphSeries({1, 1, 3, 1}, cellOf, m_data).ok());
    EXPECT_EQ(m_data.mode, 1);
    EXPECT_EQ(m_data.seriesCount, 1);
    EXPECT_EQ(m_data.pointCount, 3);
    EXPECT_DOUBLE_EQ(m_data.values[0][0], 1111.5);
}

TEST_F(GraphInputTest, AColumnOfLabelsTurnsSeriesIntoColumns)
{
    // Labels in column 0, rows 1 to 4, switch to mode 2, in which series run down columns.
    // labels[3] is cellOf(4, 0) with its blanks kept.
    ASSERT_TRUE(SetGraphLabels({0, 1, 0, 4}, cellOf, m_data).ok());
    EXPECT_EQ(m_data.mode, 2);
    EXPECT_EQ(m_data.labels[3], QStringLiteral("  แม่ 4  "));
    // Columns 1 to 3 give three series named from row 0, and values[2][3] is column 3, row 4:
    // '1,143.5' = 1143.5.
    ASSERT_TRUE(AddGraphSeries({1, 1, 3, 4}, cellOf, m_data).ok());
    ASSERT_EQ(m_data.seriesCount, 3);
    EXPECT_EQ(m_data.names[2], QStringLiteral("เดือน 3"));
    EXPECT_DOUBLE_EQ(m_data.values[2][3], 1143.5);
}

TEST_F(GraphInputTest, RefusesTooManySeriesPointsOrABlockOfLabels)
{
    // One column over rows 1 to 10 adds ten one-point series. Seven more are then refused with
    // code 104 and the argument '6', and the series count stays as it was.
    ASSERT_TRUE(AddGraphSeries({1, 1, 1, 10}, cellOf, m_data).ok());
    const TGraphData before = m_data;
    const GraphError tooMany = AddGraphSeries({1, 1, 1, 7}, cellOf, m_data);
    EXPECT_EQ(tooMany.code, 104);
    EXPECT_EQ(tooMany.argument, QStringLiteral("6"));
    EXPECT_EQ(m_data.seriesCount, before.seriesCount);
    // A 2 x 2 block is neither a row nor a column of labels, so it gives 106. Labels across
    // columns 0 to 60 give 105, as does a series over columns 0 to 61, whose error carries '60'.
    // No refused call changes the mode or the labels.
    EXPECT_EQ(SetGraphLabels({1, 1, 2, 2}, cellOf, m_data).code, 106);
    EXPECT_EQ(SetGraphLabels({0, 0, 60, 0}, cellOf, m_data).code, 105);
    const GraphError longSeries = AddGraphSeries({0, 11, 61, 11}, cellOf, m_data);
    EXPECT_EQ(longSeries.code, 105);
    EXPECT_EQ(longSeries.argument, QStringLiteral("60"));
    EXPECT_EQ(m_data.mode, before.mode);
    EXPECT_EQ(m_data.labels, before.labels);
}

TEST_F(GraphInputTest, DeletingASeriesMovesTheLaterOnesDown)
{
    ASSERT_TRUE(AddGraphSeries({1, 1, 2, 3}, cellOf, m_data).ok());
    // All series are first set to drawn, so when the freed slot shows notDrawn afterwards, the
    // delete must have reset it.
    m_data.notDrawn.fill(false);
    // The index counts from 1: deleting 2 removes the row-2 series, and the row-3 series moves to
    // slot 1 with its flag. The emptied slot gets no name, notDrawn and zero values.
    DeleteGraphSeries(2, m_data);
    ASSERT_EQ(m_data.seriesCount, 2);
    EXPECT_EQ(m_data.names[0], QStringLiteral("แม่ 1"));
    EXPECT_EQ(m_data.names[1], QStringLiteral("แม่ 3"));
    EXPECT_FALSE(m_data.notDrawn[1]);
    EXPECT_TRUE(m_data.names[2].isEmpty());
    EXPECT_TRUE(m_data.notDrawn[2]);
    EXPECT_DOUBLE_EQ(m_data.values[2][0], 0);
    // An index past the series count changes nothing.
    DeleteGraphSeries(9, m_data);
    EXPECT_EQ(m_data.seriesCount, 2);
}

TEST(GraphCellValue, ReadsReportNumbers)
{
    const struct {
        const char *text;
        double value;
    } cases[] = {{"1,234.5", 1234.5}, {"abc", 0}, {"  -12  ", -12},
                 {"(5)", 0},          {".", 0},   {" . ", 0}};
    // Thousands separators are dropped and blanks around a number are ignored. Text that is not a
    // number, including a number in parentheses, reads as 0.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(GraphCellValue(QString::fromUtf8(c.text)), c.value) << c.text;
    // A cell with no text is no value, not 0; "." is the reports' zero.
    for (const char *empty : {"", "  "})
        EXPECT_TRUE(std::isnan(GraphCellValue(QString::fromLatin1(empty)))) << empty;
}

TEST(GraphFonts, StyleTextsReadAndWriteBack)
{
    const struct {
        const char *text;
        const char *written;
    } cases[] = {{"bi", "BI"}, {"", "R"}, {"R", "R"}, {"sUb", "BUS"}, {"xxxxxxxxxxB", "R"}};
    for (const auto &c : cases) {
        QFont font;
        // Letters are read in either case and written back upper-case in a fixed order, so 'sUb'
        // becomes 'BUS', and no style letter gives 'R'. A 'B' after ten other characters leaves
        // the style regular.
        FontStyleFromText(QString::fromLatin1(c.text), font);
        EXPECT_EQ(FontStyleToText(font), QString::fromLatin1(c.written)) << c.text;
    }
}

TEST(GraphFonts, DefaultsAndRoundTripInTheLayoutFile)
{
    testsupport::TempFolder folder;
    const QString ini = folder.file(QStringLiteral("r.ini"));
    // The layout file has a [Report] section and no font entries, so every font takes its default.
    testsupport::writeBytes(ini, "[Report]\r\nColCount=2\r\n");
    GraphFonts fonts = ReadGraphFonts(ini);
    EXPECT_EQ(fonts.fonts[GraphFonts::Title].family(), GraphFontDefaultName);
    EXPECT_EQ(fonts.fonts[GraphFonts::Title].pointSize(), 20);
    EXPECT_TRUE(fonts.fonts[GraphFonts::Title].bold());
    EXPECT_EQ(fonts.fonts[GraphFonts::Legend].pointSize(), 12);
    EXPECT_EQ(fonts.fonts[GraphFonts::RLabel].pointSize(), 14);
    fonts.fonts[GraphFonts::LAxis].setPointSize(18);
    fonts.fonts[GraphFonts::LAxis].setItalic(true);
    // Writing keeps the [Report] entries, stores the style as letters ('I' for italic), and, with
    // false as the last argument, writes no MarkSize key. Reading back gives the new size.
    ASSERT_TRUE(WriteGraphFonts(ini, fonts, false));
    const core::IniFile written(ini);
    EXPECT_EQ(written.ReadString(QStringLiteral("FontGraph"), QStringLiteral("LAxisStyle")),
              QStringLiteral("I"));
    EXPECT_FALSE(written.ValueExists(QStringLiteral("FontGraph"), QStringLiteral("MarkSize")));
    EXPECT_EQ(written.ReadInteger(QStringLiteral("Report"), QStringLiteral("ColCount"), 0), 2);
    EXPECT_EQ(ReadGraphFonts(ini).fonts[GraphFonts::LAxis].pointSize(), 18);
}

// --- Export lines ------------------------------------------------------------------------

TEST(ExportLine, DropsWidthsAndMarksOrTheFormFeed)
{
    const struct {
        const char *line;
        int mode;
        const char *exported;
    } cases[] = {{"10<Sow|8>12|", ExportMode::Text, "Sow|12|"},
                 {"10<Sow|8>12|rest", ExportMode::Text, "Sow|12|"},
                 {"5|3^x|", ExportMode::Text, "5|x|"},
                 {"\x0c", ExportMode::Text, ""},
                 {"A|B|C|", ExportMode::Columns, "A|B|C|"},
                 {"A|\x0c|\x0c", ExportMode::Columns, "A||\x0c"}};
    // Text mode keeps each cell's text without its width and mark, drops anything after the last
    // '|', and turns a lone FF into an empty line; a digits-only cell such as '5' stays as text.
    // Columns mode keeps the line but empties a cell that is only FF, while an FF after the last
    // '|' stays.
    for (const auto &c : cases)
        EXPECT_EQ(ExportLine(QString::fromUtf8(c.line), c.mode), QString::fromUtf8(c.exported))
            << c.line;
}

TEST(ExportReport, RepeatsTheHeaderAfterEveryPageButTheLast)
{
    testsupport::TempFolder folder;
    const QString report = folder.file(QStringLiteral("r.txt"));
    // Three pages of rows, each closed by FF, with a one-row header of a left text and a right
    // text.
    viewfixture::writeRawLines(report, {"A|B|", FF, "C|", FF, "D|", FF});
    testsupport::writeBytes(folder.file(QStringLiteral("r.ini")),
                            "[Report]\r\nHeaderRows=1\r\nColCount=2\r\nColFormat=<12|>8\r\n"
                            "[LeftHeader]\r\n1=Farm A\r\n[RightHeader]\r\n1=Page 1\r\n");
    ExportRequest request{
        report, folder.file(QStringLiteral("r.ini")),  ExportMode::Columns, QLatin1Char(';'),
        true,   folder.file(QStringLiteral("out.csv"))};
    QString error;
    ASSERT_TRUE(ExportReportFile(request, error)) << error.toStdString();
    const QByteArray header = "Farm A        Page 1\r\n"; // 20 characters: 6, 8 blanks, 6
    // The header goes before each page's rows, and each FF becomes an empty line. No header
    // follows the last page end, so three pages give three headers. Every field ends with the
    // delimiter, as 'A;B;' shows.
    EXPECT_EQ(testsupport::readBytes(request.outputFile),
              header + "A;B;\r\n\r\n" + header + "C;\r\n\r\n" + header + "D;\r\n\r\n");
}

namespace {

// Reads delimited text as RFC 4180 does: fields between double quotes may hold the
// delimiter, line breaks and doubled quotes; records end with CR LF.
std::vector<QStringList> readDelimited(const QString &text, QChar delimiter)
{
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    // A quote opens a quoted field only as the field's first character; anywhere else it is plain
    // text. Only CR LF outside quotes ends a record, so a lone CR or LF stays in the field, and
    // any text after the last CR LF is not returned.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote adds one quote and skips its partner, while a single
            // quote closes the field.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"'))
                field += text[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                field += c;
        } else if (c == QLatin1Char('"') && field.isEmpty()) {
            quoted = true;
        } else if (c == delimiter) {
            record << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                   text[i + 1] == QLatin1Char('\n')) {
            record << field;
            field.clear();
            records.push_back(record);
            record.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return records;
}

} // namespace

// Report 215's payments line: a spreadsheet gets every cell as the report shows it, the
// amount with its thousands separator whole, whichever delimiter the dialog offers.
TEST(ExportReport, EveryCellReadsBackWholeForEachDelimiter)
{
    testsupport::TempFolder folder;
    const QString report = folder.file(QStringLiteral("r.txt"));
    // The header and cells hold a comma, a semicolon, blanks and double quotes, so the comma,
    // semicolon and blank delimiters each meet their own character inside a text and must quote
    // it.
    viewfixture::writeRawLines(report,
                               {"4>1|22<บริษัทอาหารสัตว์ไทย|12<เช็คขีดคร่อม|12>90,000.00|10<กรุงไทย|"
                                "14<เลขที่ \"12;34\"|8>-4,000.00|",
                                FF});
    testsupport::writeBytes(folder.file(QStringLiteral("r.ini")),
                            "[Report]\r\nHeaderRows=1\r\nCharCount=82\r\n"
                            "[LeftHeader]\r\n1=1 มีค 66, 15 มีค 66\r\n");
    // The last, empty cell is what follows the delimiter that ends the last field.
    const QStringList cells = {"1",      "บริษัทอาหารสัตว์ไทย", "เช็คขีดคร่อม", "90,000.00",
                               "กรุงไทย", "เลขที่ \"12;34\"",  "-4,000.00", ""};
    // Tab, Pipe, Comma, Semicolon, and "Other" with a blank.
    for (const QChar delimiter : {QLatin1Char('\t'), QLatin1Char('|'), QLatin1Char(','),
                                  QLatin1Char(';'), QLatin1Char(' ')}) {
        SCOPED_TRACE(int(delimiter.unicode()));
        ExportRequest request{
            report, folder.file(QStringLiteral("r.ini")),  ExportMode::Text, delimiter,
            true,   folder.file(QStringLiteral("out.csv"))};
        QString error;
        ASSERT_TRUE(ExportReportFile(request, error)) << error.toStdString();
        const std::vector<QStringList> records =
            readDelimited(QString::fromUtf8(testsupport::readBytes(request.outputFile)), delimiter);
        // There are three records: the header, the payments line, and the FF line, which gives one
        // empty field.
        ASSERT_EQ(records.size(), 3u);
        // The header stays one field even with a comma or blank delimiter, both of which occur
        // inside it; startsWith allows for padding after the text.
        EXPECT_TRUE(records[0].value(0).startsWith(QStringLiteral("1 มีค 66, 15 มีค 66")));
        EXPECT_EQ(records[0].size(), 1);
        EXPECT_EQ(records[1], cells);
        EXPECT_EQ(records[2], QStringList{QString()});
    }
}

namespace {

// A cash report's golden run exported in text mode and read back as a spreadsheet reads it.
std::vector<QStringList> exportedCashReport(const char *stem, QChar delimiter,
                                            const testsupport::TempFolder &folder)
{
    // Each stem names a stored golden run of the cash reports: a .txt report and its .ini layout.
    const QString run =
        QStringLiteral(TELLORN_TEST_SOURCE_DIR "/../../cashreports/tests/golden/") +
        QString::fromLatin1(stem);
    ExportRequest request{run + QStringLiteral(".txt"),
                          run + QStringLiteral(".ini"),
                          ExportMode::Text,
                          delimiter,
                          true,
                          folder.file(QStringLiteral("out.csv"))};
    QString error;
    EXPECT_TRUE(ExportReportFile(request, error)) << error.toStdString();
    std::vector<QStringList> records =
        readDelimited(QString::fromUtf8(testsupport::readBytes(request.outputFile)), delimiter);
    // Every field is followed by the delimiter: the empty one after the last goes.
    for (QStringList &record : records)
        if (record.size() > 1 && record.last().isEmpty())
            record.removeLast();
    return records;
}

// The first record whose first field is `first` (and that holds `also`).
QStringList recordOf(const std::vector<QStringList> &records, const QString &first,
                     const QString &also = QString())
{
    // When 'also' is empty, any record starting with 'first' matches; otherwise the record must
    // also hold 'also' as a whole field.
    for (const QStringList &record : records)
        if (record.value(0) == first && (also.isEmpty() || record.contains(also)))
            return record;
    // When nothing matches, a failure is recorded and an empty list is returned, whose value()
    // calls give empty strings.
    ADD_FAILURE() << "no record of " << first.toStdString();
    return {};
}

// Gives the indexes of the non-empty fields, the shape that the column checks compare.
std::vector<int> filledFields(const QStringList &record)
{
    std::vector<int> filled;
    for (int i = 0; i < record.size(); ++i)
        if (!record[i].isEmpty())
            filled.push_back(i);
    return filled;
}

// Gives the indexes of every field equal to the text, in order.
std::vector<int> fieldsHolding(const QStringList &record, const QString &text)
{
    std::vector<int> found;
    for (int i = 0; i < record.size(); ++i)
        if (record[i] == text)
            found.push_back(i);
    return found;
}

} // namespace

// The stock summary (250) and today's report (215) exported with a comma or a Tab: read
// back as a spreadsheet reads them, every value, total and group heading stands in the
// field of its column (a total in its group's "มูลค่า", a group heading over its group's
// first column), numbers whole with their thousands separators; rules give empty rows and
// title rows lose their padding.
TEST(ExportReport, EveryCashReportCellStandsUnderItsColumn)
{
    testsupport::TempFolder folder;
    for (const QChar delimiter : {QLatin1Char(','), QLatin1Char('\t')}) {
        SCOPED_TRACE(int(delimiter.unicode()));
        const std::vector<QStringList> stock = exportedCashReport("250-all", delimiter, folder);
        const QStringList heading = recordOf(stock, QStringLiteral("รหัส"));
        const QStringList product = recordOf(stock, QStringLiteral("11"));
        // The stock heading has 23 fields, and a product row must have as many, filled at the same
        // positions as the heading.
        ASSERT_EQ(heading.size(), 23);
        EXPECT_EQ(product.size(), heading.size());
        EXPECT_EQ(filledFields(product), filledFields(heading)) << "a value beside its column";
        // The product's value sits in the field of the heading's first 'มูลค่า'.
        EXPECT_EQ(product.value(fieldsHolding(heading, QStringLiteral("มูลค่า")).at(0)),
                  QStringLiteral("1,000.00"));

        // Groups begin at field 0 and at each 'จำนวน' of the heading. The group heading row must
        // fill exactly those fields, and its last text is 'ปลายงวด'.
        std::vector<int> groupStarts = fieldsHolding(heading, QStringLiteral("จำนวน"));
        groupStarts.insert(groupStarts.begin(), 0);
        const QStringList groups = recordOf(stock, QStringLiteral("ปัจจัยการผลิต"));
        EXPECT_EQ(filledFields(groups), groupStarts);
        EXPECT_EQ(groups.value(groupStarts.back()), QStringLiteral("ปลายงวด"));

        // The totals row fills field 0 with its title and each 'มูลค่า' field with a total.
        std::vector<int> values = fieldsHolding(heading, QStringLiteral("มูลค่า"));
        values.insert(values.begin(), 0);
        const QStringList totals = recordOf(stock, QStringLiteral("รวมมูลค่า"));
        EXPECT_EQ(filledFields(totals), values);
        QStringList totalTexts;
        for (const int field : values)
            totalTexts << totals.value(field);
        EXPECT_EQ(totalTexts, (QStringList{"รวมมูลค่า", "3,000.00", "12,350.00", "467.06", "97.06",
                                           "14,980.00"}));
        // No field may start with the box-line character or end with a blank, so rules must have
        // given empty rows and padding must have been trimmed.
        for (const QStringList &record : stock)
            for (const QString &field : record)
                EXPECT_FALSE(field.startsWith(QStringLiteral("─")) || field.endsWith(QLatin1Char(' ')))
                    << field.toStdString();

        const std::vector<QStringList> today = exportedCashReport("215-today", delimiter, folder);
        // A title line of today's report is a single field.
        EXPECT_EQ(recordOf(today, QStringLiteral("กำหนดรับสินค้า")).size(), 1);
        // Each table's data under its own headings, whichever line is the wider.
        const struct {
            const char *key;
            const char *also;
            const char *row;
            std::vector<std::pair<const char *, const char *>> cells; // heading, value
        } tables[] = {
            {"รหัสซื้อ", "กำหนดรับ", "1", {{"มูลค่า", "24,000.0"}, {"จำนวน", "2,000.0 [2]"},
                                            {"รับเมื่อ", "__________"}}},
            {"รหัสซื้อ", "ต้องจ่าย", "6", {{"ชื่อสินค้า", "ข้าวโพด"}, {"ต้องจ่าย", "15 มีค 66"}}},
            {"รหัสจ่าย", "สั่งจ่ายใคร", "1", {{"จำนวนเงิน", "3,000.00"}, {"ลงวันที่", "15 มีค 66"}}},
            {"รหัสสินค้า", "ระดับวิกฤต", "11", {{"ชื่อสินค้า", "ยาฉีด A"}, {"มูลค่ารวม", "3,000.00"}}},
            {"ชื่อหมวด", "มูลค่ารวม", "เวชภัณฑ์", {{"รหัสหมวด", "601"}, {"มูลค่ารวม", "3,000.00"}}}};
        for (const auto &table : tables) {
            SCOPED_TRACE(table.also);
            // Each heading is found by its first field plus one more field it must hold, because
            // two tables share 'รหัสซื้อ'.
            const QStringList head =
                recordOf(today, QString::fromUtf8(table.key), QString::fromUtf8(table.also));
            // The row right after the heading's.
            const auto at = std::find(today.begin(), today.end(), head);
            ASSERT_NE(at, today.end());
            // The data row is the first record from the heading onwards whose first field is the
            // row key. It must have the heading's field count, and each listed value must sit at
            // its heading's index.
            const auto row = std::find_if(at, today.end(), [&](const QStringList &r) {
                return r.value(0) == QString::fromUtf8(table.row);
            });
            ASSERT_NE(row, today.end());
            EXPECT_EQ(row->size(), head.size());
            for (const auto &[column, value] : table.cells)
                EXPECT_EQ(row->value(head.indexOf(QString::fromUtf8(column))),
                          QString::fromUtf8(value))
                    << column;
        }
        // The third record is the farm line, a single field.
        EXPECT_EQ(today.at(2), QStringList{QStringLiteral("ฟาร์ม: FARM")});
        // Rule rows of '--' leave no field text anywhere.
        for (const QStringList &record : today)
            EXPECT_FALSE(record.contains(QStringLiteral("--")));
    }
}

// Lines placed on the grid of their table: a heading above a blank line, totals after a
// page end and a heading one position off its data all land on their columns; a table of
// other columns below keeps its own; rules give no field.
TEST(ExportFields, PutEveryTextOnItsTablesColumns)
{
    const QString ff(ReportFile::FormFeed);
    const struct {
        const char *name;
        QStringList lines;
        std::vector<QStringList> fields;
    } cases[] = {
        {"heading above a blank line",
         {"20^ช่วงวันที่ผสม|5>ผ|8>คลอด|", "", "9<15 ตค. 52|2<-|9<13 พย. 52|5>14|8>42.9|"},
         {{"ช่วงวันที่ผสม", "", "", "ผ", "คลอด"}, {}, {"15 ตค. 52", "-", "13 พย. 52", "14", "42.9"}}},
        {"totals after a page end",
         {"5<รหัส|18<ชื่อ|10>จำนวน|13>มูลค่า|", "5<11|18<ข้าวโพด|10>9.50|13>980.00|", ff,
          "46<─|", "10<รวม|36>1,980.00|"},
         {{"รหัส", "ชื่อ", "จำนวน", "มูลค่า"}, {"11", "ข้าวโพด", "9.50", "980.00"}, {}, {},
          {"รวม", "", "", "1,980.00"}}},
        {"heading one position off its data",
         {"50<ครบกำหนดจ่ายเงิน|", "10>รหัสซื้อ|22>ชื่อสินค้า|12>ต้องจ่าย|",
          "10>--|22>--|12>--|", "9>6|22>ข้าวโพด|13>15 มีค 66|"},
         {{"ครบกำหนดจ่ายเงิน"}, {"รหัสซื้อ", "ชื่อสินค้า", "ต้องจ่าย"}, {},
          {"6", "ข้าวโพด", "15 มีค 66"}}},
        {"a table of other columns",
         {"10>รหัส|22>ชื่อ|12>มูลค่า|12>ราคา|", "10>1|22>ข้าวโพด|12>0.00|12>5.00|", "",
          "22>ชื่อหมวด|10>รหัสหมวด|", "21>เวชภัณฑ์|10>601|"},
         {{"รหัส", "ชื่อ", "มูลค่า", "ราคา"}, {"1", "ข้าวโพด", "0.00", "5.00"}, {},
          {"ชื่อหมวด", "รหัสหมวด"}, {"เวชภัณฑ์", "601"}}},
        {"a text of width 0, shown over its neighbours; a width that does not read shows nothing",
         {"5<รหัส|10>จำนวน|", "5<11|10>9.50|0<*|x<ไม่อ่าน|"},
         {{"รหัส", "จำนวน"}, {"11", "9.50", "*"}}}};
    // Each text is placed on the column edges of its table. In the first case, the data widths 9,
    // 2, 9, 5, 8 end at 9, 11, 20, 25 and 33. The heading's 20-wide cell ends at 20, so it fills
    // field 0 and leaves fields 1 and 2 empty, and its next two cells land on fields 3 and 4. The
    // blank line gives no fields.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // In the totals case, the heading's columns end at 5, 23, 33 and 46, and the total line's
        // cells end at 10 and 46. So 'รวม' takes field 0 and the amount takes field 3, even though
        // a page end and a rule come between them. In the off-by-one case, data edges 9, 31, 44
        // still pair with heading edges 10, 32, 44.
        const std::vector<QStringList> fields = ExportFields(c.lines, ExportMode::Text);
        ASSERT_EQ(fields.size(), c.fields.size());
        for (size_t i = 0; i < fields.size(); ++i)
            EXPECT_EQ(fields[i], c.fields[i]) << i;
    }
}

// A spreadsheet reads "1,200.00", not "$$1,200.00": the colour marks go as on the screen.
TEST(ExportFields, ColumnCellsLoseTheirColourMarks)
{
    // In columns mode, '$$' and '@@' are stripped as on the screen, and the '--' rule row gives an
    // empty record.
    const QStringList lines{"แม่สุกร ก|$$1,200.00|@@ดี|", "--|--|--|", "รวม|$$12|ปกติ|"};
    const std::vector<QStringList> expected{{"แม่สุกร ก", "1,200.00", "ดี"}, {}, {"รวม", "12", "ปกติ"}};
    EXPECT_EQ(ExportFields(lines, ExportMode::Columns), expected);
}

TEST(ExportReport, NamesTheFileItCannotOpenOrCreate)
{
    testsupport::TempFolder folder;
    // Only the file names are set on the request, and the first run names a report that does not
    // exist.
    ExportRequest request;
    request.reportFile = folder.file(QStringLiteral("none.txt"));
    request.outputFile = folder.file(QStringLiteral("out.txt"));
    QString error;
    EXPECT_FALSE(ExportReportFile(request, error));
    // The first failure's message begins with the fixed open-failure text, and the second's with
    // the create-failure text.
    EXPECT_TRUE(error.startsWith(QStringLiteral("ไม่สามารถเปิดแฟ้ม "))) << error.toStdString();
    viewfixture::writeRawLines(folder.file(QStringLiteral("r.txt")), {"a|"});
    request.reportFile = folder.file(QStringLiteral("r.txt"));
    // The report now exists, but the output's folder does not, so creating the output fails.
    request.outputFile = folder.file(QStringLiteral("no/such/folder/out.txt"));
    EXPECT_FALSE(ExportReportFile(request, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("ไม่สามารถสร้างแฟ้ม "))) << error.toStdString();
}

TEST(ExportHeader, TextWidthDefaultsAndCapsAt255)
{
    testsupport::TempFolder folder;
    const QString ini = folder.file(QStringLiteral("r.ini"));
    testsupport::writeBytes(
        ini, "[Report]\r\nHeaderRows=7\r\n[LeftHeader]\r\n1=L\r\n[RightHeader]\r\n1=R\r\n");
    // Seven header rows are asked for and five come back. With no CharCount, each text-mode line
    // is 80 characters wide.
    const QStringList rows = ExportHeaderLines(ini, ExportMode::Text);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].size(), 80);
    testsupport::writeBytes(ini,
                            "[Report]\r\nHeaderRows=1\r\nColCount=2\r\nColFormat=<200|>200\r\n");
    // Columns mode takes the width from the column formats, 200 + 200 = 400, and caps it at 255.
    EXPECT_EQ(ExportHeaderLines(ini, ExportMode::Columns).value(0).size(), 255);
}

// --- Rules of every report writer --------------------------------------------------------

TEST(ReportSession, PageLengthStartsAt36AndIsInheritedUntilSet)
{
    // The page length is shared between reports, so the test resets it first and again at the end,
    // leaving 36 for other tests.
    ResetLinesPerPage();
    EXPECT_EQ(LinesPerPage(), 36);
    // SetLinesPerPage returns the new length: 3 gives 39 here, and 9 later gives 37.
    EXPECT_EQ(SetLinesPerPage(3), 39);
    // A report that never sets it takes the last report's.
    EXPECT_EQ(LinesPerPage(), 39);
    SetLinesPerPage(9);
    EXPECT_EQ(LinesPerPage(), 37);
    ResetLinesPerPage();
}

TEST(ReportOptions, SlotsCountFromTheFirstRowWhateverTheReportCallsIt)
{
    // These are checked at compile time, so OptionSlot must be usable in constant expressions. Row
    // 0 counted from 0 and row 1 counted from 1 both give row 1, and row 12 from 0 and row 13 from
    // 1 name the same slot.
    static_assert(OptionSlot(0, 0).row() == 1);
    static_assert(OptionSlot(1, 1).row() == 1);
    static_assert(OptionSlot(12, 0) == OptionSlot(13, 1));
}
