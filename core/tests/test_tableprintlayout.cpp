// The widget-free half of the table printer: the column list, cell texts, default widths,
// print width, header texts and the exact place of every text on every page.
#include "core/tableprintlayout.h"
#include "db/table.h"
#include "testsupport/testsupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace core;
using core::TablePrint::PrintedText;
using Align = core::TablePrint::PrintedText::Align;

namespace {

// Checks the printer's layout functions without any widget: preview-column records, print width,
// page metrics, the page line, and where PageBuilder places header, title and cell texts and how
// it breaks pages. It also checks cell texts and default widths taken from a real table file, the
// record walk with its abort callback, and that rendering clips each text to its box. Column
// widths come in tenths of an inch, become tenths of a millimetre for the print width, and become
// pixels through PageMetrics. PageBuilder lays out the header and titles when it is built, and
// each addRow puts cells on the next line, starting a new page when the bottom margin is reached.
TEST(AddPreviewColumn, FillsTheNextRecordAndCutsTheTitle)
{
    PrintColumnList list;
    qint16 count = 0;
    // The list is used from index 1: the first call fills list[1], the second list[2], and count
    // counts the filled records.
    Global::AddPreviewColumn(list, count, 3, 12, QStringLiteral("ชื่อสินค้า"));
    // A title longer than 20 characters is cut to its first 20, as list[2] shows below.
    Global::AddPreviewColumn(list, count, 0, 30, QStringLiteral("123456789012345678901234"));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(list[1].FieldIndex, 3);
    EXPECT_EQ(list[1].Width, 12);
    EXPECT_EQ(list[1].Title, QStringLiteral("ชื่อสินค้า"));
    EXPECT_EQ(list[2].Title, QStringLiteral("12345678901234567890"));
}

TEST(AddPreviewColumn, AFullListIsLeftAlone)
{
    PrintColumnList list;
    qint16 count = 0;
    // Sixty calls, more than the list holds; calls past MaxPrintColumns change nothing, so the
    // last slot keeps the field index from call number MaxPrintColumns, which is MaxPrintColumns -
    // 1.
    for (int i = 0; i < 60; ++i)
        Global::AddPreviewColumn(list, count, i, 10, QString::number(i));
    EXPECT_EQ(count, MaxPrintColumns);
    EXPECT_EQ(list[MaxPrintColumns].FieldIndex, MaxPrintColumns - 1);
}

struct WidthCase {
    QList<int> widths;
    int paperWidth;
    int expected;
};

TEST(MeasurePrintWidth, RoundsTheSumAndKeepsAtLeastHalfThePaper)
{
    // Widths are summed in tenths of an inch, converted at 25.4 to tenths of a millimetre, then
    // raised to paperWidth / 2 if smaller: {10, 20} gives 30 × 25.4 = 762, below 2100 / 2, so
    // 1050.
    const WidthCase cases[] = {
        {{10, 20}, 2100, 1050},  // 762 is below half of A4
        {{40, 50}, 2100, 2286},  // 90 tenths of an inch
        {{}, 2100, 1050},        // no columns
        {{1}, 0, 25},            // 25.4 rounds down
        {{3}, 0, 76},            // 76.2
        {{5}, 0, 127},           // 127.0
        {{10, 10}, 2101, 1050},  // integer halving of an odd width
        {{100, 100}, 2100, 5080} // wider than the paper: kept
    };
    for (const WidthCase &c : cases) {
        QList<PrintColumn> columns;
        for (int w : c.widths)
            columns << PrintColumn{0, w, {}};
        EXPECT_EQ(TablePrint::MeasurePrintWidth(columns, c.paperWidth), c.expected)
            << c.widths.size() << " columns on " << c.paperWidth;
    }
}

TEST(PageMetrics, InchGapLineHeightAndRightEdge)
{
    struct Case {
        double dpi;
        int textHeight;
        int ppi, gap, lineHeight, rightEdgeOf1050;
    };
    // Pixels per inch is the per-tenth-mm factor times 254; the gap is a twentieth of an inch
    // rounded (300 / 20 = 15); the line height is text height plus gap (50 + 15 = 65); RightEdge
    // scales 1050 tenths of a millimetre to pixels and rounds.
    const Case cases[] = {
        {254, 20, 254, 13, 33, 1050}, // one pixel per tenth of a millimetre; gap 12.7
        {300, 50, 300, 15, 65, 1240}, // 1050 x 300/254 = 1240.16
        {600, 100, 600, 30, 130, 2480},
        {72, 10, 72, 4, 14, 298}, // 3.6 rounds up
    };
    for (const Case &c : cases) {
        TablePrint::PageMetrics m;
        m.pixelsPerTenthMmX = c.dpi / 254.0;
        m.pixelsPerTenthMmY = c.dpi / 254.0;
        m.textHeight = c.textHeight;
        EXPECT_EQ(m.pixelsPerInch(), c.ppi) << c.dpi;
        EXPECT_EQ(m.gap(), c.gap) << c.dpi;
        EXPECT_EQ(m.lineHeight(), c.lineHeight) << c.dpi;
        EXPECT_EQ(TablePrint::RightEdge(1050, m), c.rightEdgeOf1050) << c.dpi;
    }
}

TEST(PageLine, NamesPageOrderAndFilter)
{
    struct Case {
        QString fields, index, filter, expected;
    };
    // The page number leads; index field names win over an index name when both are set (fourth
    // case), and a filter is appended after either, or alone, each part behind its own separator.
    const Case cases[] = {
        {{}, {}, {}, QStringLiteral("หน้าที่ 3")},
        {QStringLiteral("Code"), {}, {}, QStringLiteral("หน้าที่ 3;    เรียงข้อมูลด้วยดัชนีหลัก Code")},
        {{}, QStringLiteral("ByName"), {}, QStringLiteral("หน้าที่ 3;    เรียงข้อมูลด้วยดัชนีรอง ByName")},
        {QStringLiteral("A;B"), QStringLiteral("ByName"), QStringLiteral("Qty > 2"),
         QStringLiteral("หน้าที่ 3;    เรียงข้อมูลด้วยดัชนีหลัก A;B;  กรองข้อมูลด้วยเงือนไข Qty > 2")},
        {{}, {}, QStringLiteral("Qty > 2"), QStringLiteral("หน้าที่ 3;  กรองข้อมูลด้วยเงือนไข Qty > 2")},
    };
    for (const Case &c : cases) {
        TablePrint::HeaderInfo h;
        h.indexFieldNames = c.fields;
        h.indexName = c.index;
        h.filterText = c.filter;
        EXPECT_EQ(TablePrint::PageLine(3, h), c.expected);
    }
}

// One pixel per tenth of a millimetre, "X" 20 pixels high: lines of 33, a gap of 13, and a
// page on which three rows fit (the bottom margin is 25 gaps, 325 pixels).
class PageBuilderTest : public ::testing::Test {
protected:
    // A default-built PageMetrics gives one pixel per tenth of a millimetre, so pixels per inch is
    // 254 and widths of 10 and 15 tenths of an inch become 254 and 381 pixels.
    TablePrint::PageMetrics metrics() const
    {
        TablePrint::PageMetrics m;
        m.textHeight = 20;
        // 325 of bottom margin, plus 198 for the y of the first row, plus 99 for three lines of
        // 33. A fourth row would end at 330, past 622 - 325 = 297, so it goes to the next page.
        m.pageHeightPixels = 325 + 198 + 99;
        return m;
    }
    TablePrint::HeaderInfo header() const
    {
        TablePrint::HeaderInfo h;
        h.caption = QStringLiteral("CAP");
        h.tableFileName = QStringLiteral("Product.DB");
        h.printDate = 45000; // 15 March 2023
        return h;
    }
    // Cell texts are the clipped texts without the title flag; header lines are unclipped, and
    // titles are clipped with the title flag set.
    static QList<PrintedText> rowsOf(const TablePrint::PrintedPage &page)
    {
        QList<PrintedText> rows;
        for (const PrintedText &t : page.texts) {
            if (t.clip && !t.title)
                rows << t;
        }
        return rows;
    }
};

TEST_F(PageBuilderTest, HeaderTitlesAndCellsSitExactly)
{
    // With right alignment each box is one pixel narrower than its column (253 of 254, 380 of
    // 381); the left-aligned test below gets the full widths.
    TablePrint::PageBuilder builder(metrics(), 1050, false, header(), {10, 15},
                                    {QStringLiteral("รหัส"), QStringLiteral("ชื่อ")});
    builder.addRow({QStringLiteral("A1"), QStringLiteral("หมู")});
    ASSERT_EQ(builder.pages().size(), 1);
    // Header lines step by the 33-pixel line height from y 0 to 99. A blank line follows, so the
    // titles sit at 165 and the first row at 198. Right-aligned header texts span 1049, one pixel
    // short of the right edge.
    const QList<PrintedText> expected = {
        {0, 0, 1050, 33, QStringLiteral("พิมพ์ตารางข้อมูล"), Align::Left, false, false},
        {0, 0, 1049, 33, QStringLiteral("CAP"), Align::Right, false, false},
        {0, 33, 1050, 33, QStringLiteral("Product.DB"), Align::Left, false, false},
        {0, 66, 1049, 33, QStringLiteral("พิมพ์เมื่อ:15 มีนาคม 2566"), Align::Right, false, false},
        {0, 99, 1050, 33, QStringLiteral("หน้าที่ 1"), Align::Left, false, false},
        {0, 165, 253, 33, QStringLiteral("รหัส"), Align::Right, true, true},
        {254, 165, 380, 33, QStringLiteral("ชื่อ"), Align::Right, true, true},
        {0, 198, 253, 33, QStringLiteral("A1"), Align::Right, true, false},
        {254, 198, 380, 33, QStringLiteral("หมู"), Align::Right, true, false},
    };
    EXPECT_EQ(builder.pages().first().texts, expected);
    // After one row the next line starts at 198 + 33.
    EXPECT_EQ(builder.linePosition(), 231);
}

// A caption that would run into the title goes on a line of its own, and a right text
// wider than the print starts at its left edge; with room they share the line.
TEST_F(PageBuilderTest, HeaderTextsThatWouldMeetTakeLinesOfTheirOwn)
{
    struct Case {
        int rightEdge;
        int captionY;
        int fileY;
        Align captionAlign;
    };
    for (const Case &c : {Case{1050, 0, 33, Align::Right}, Case{300, 33, 66, Align::Right},
                          Case{100, 33, 66, Align::Left}}) {
        TablePrint::PageMetrics m = metrics();
        // Ten pixels per character, so the collision checks depend only on string length.
        m.textWidth = [](const QString &text) { return 10 * int(text.size()); };
        TablePrint::HeaderInfo h = header();
        h.caption = QStringLiteral("CAPTION-OF-THE-PRODUCT"); // 22 characters, 220 pixels
        TablePrint::PageBuilder builder(m, c.rightEdge, false, h, {10}, {"t"});
        const auto &texts = builder.pages().first().texts;
        // Index 0 is the title, 1 the caption and 2 the file name, whatever line each lands on.
        EXPECT_EQ(texts.at(1).text, h.caption);
        EXPECT_EQ(texts.at(1).y, c.captionY) << c.rightEdge;
        EXPECT_EQ(texts.at(1).align, c.captionAlign) << c.rightEdge;
        EXPECT_EQ(texts.at(2).y, c.fileY) << c.rightEdge;
    }
}

TEST_F(PageBuilderTest, LeftAlignmentStartsAtTheBoxAndFillsIt)
{
    TablePrint::PageBuilder builder(metrics(), 1050, true, header(), {10, 15}, {"a", "b"});
    builder.addRow({QStringLiteral("A1"), QStringLiteral("B1")});
    const QList<PrintedText> rows = rowsOf(builder.pages().first());
    ASSERT_EQ(rows.size(), 2);
    // Left-aligned boxes start at the column's x and take its full 254 and 381 pixels.
    EXPECT_EQ(rows[0], (PrintedText{0, 198, 254, 33, "A1", Align::Left, true, false}));
    EXPECT_EQ(rows[1], (PrintedText{254, 198, 381, 33, "B1", Align::Left, true, false}));
}

TEST_F(PageBuilderTest, RowsBreakIntoPagesWithoutATrailingHeaderPage)
{
    struct Case {
        int rows;
        QList<int> perPage;
    };
    // Three rows fit a page. Zero rows still give one header-only page, and exactly three rows
    // give a single page, with no empty page after a full one.
    const Case cases[] = {{0, {0}}, {1, {1}}, {3, {3}}, {4, {3, 1}}, {6, {3, 3}}, {7, {3, 3, 1}}};
    for (const Case &c : cases) {
        TablePrint::PageBuilder builder(metrics(), 1050, false, header(), {10}, {"t"});
        for (int r = 0; r < c.rows; ++r)
            builder.addRow({QString::number(r)});
        QList<int> perPage;
        for (const TablePrint::PrintedPage &page : builder.pages())
            perPage << int(rowsOf(page).size());
        EXPECT_EQ(perPage, c.perPage) << c.rows << " rows";
        // Every page has its own header with its number, and the titles again.
        for (int p = 0; p < builder.pages().size(); ++p) {
            const auto &texts = builder.pages().at(p).texts;
            // Index 4 is the page line and 5 the first title, so each page repeats the header with
            // its own number and the titles.
            EXPECT_EQ(texts.at(4).text, QStringLiteral("หน้าที่ ") + QString::number(p + 1));
            EXPECT_EQ(texts.at(5).text, QStringLiteral("t"));
            EXPECT_TRUE(texts.at(5).title);
            if (!rowsOf(builder.pages().at(p)).isEmpty()) {
                // Rows on every page, later ones included, start at 198 below the repeated header.
                EXPECT_EQ(rowsOf(builder.pages().at(p)).first().y, 198);
            }
        }
    }
}

TEST_F(PageBuilderTest, NoColumnsGiveAnEmptyTitlesLineAndEmptyRows)
{
    TablePrint::PageBuilder builder(metrics(), 1050, false, header(), {}, {});
    // Even without columns, the titles line at 165 is used up. Each empty row still moves down 33,
    // reaching 264 after two.
    EXPECT_EQ(builder.linePosition(), 198); // the titles line was taken
    builder.addRow({});
    builder.addRow({});
    EXPECT_EQ(builder.linePosition(), 264);
    // Five header texts and nothing else: no titles or cells are emitted without columns.
    EXPECT_EQ(builder.pages().first().texts.size(), 5); // the header only
}

TEST_F(PageBuilderTest, NoPrintDateLeavesTheDateEmpty)
{
    TablePrint::HeaderInfo h = header();
    // A date of zero counts as no date, leaving only the label up to the colon.
    h.printDate = 0;
    TablePrint::PageBuilder builder(metrics(), 1050, false, h, {}, {});
    EXPECT_EQ(builder.pages().first().texts.at(3).text, QStringLiteral("พิมพ์เมื่อ:"));
}

// A table with one field of each kind the printer treats apart.
class FieldTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::TableDef def;
        def.fileName = QStringLiteral("Kinds.DB");
        // Id comes first and, with keyFieldCount 1, is the only key; Tiny is an Alpha of size 3
        // whose label is longer than its size.
        def.fields = {db::makeField("Id", db::FieldType::AutoInc),
                      db::makeField("Code", db::FieldType::Alpha, 6),
                      db::makeField("Qty", db::FieldType::Short),
                      db::makeField("Total", db::FieldType::Long),
                      db::makeField("Done", db::FieldType::Logical),
                      db::makeField("Price", db::FieldType::Number),
                      db::makeField("Cost", db::FieldType::Money),
                      db::makeField("Made", db::FieldType::Date),
                      db::makeField("Note", db::FieldType::Memo),
                      db::makeField("Tiny", db::FieldType::Alpha, 3, "Longer label")};
        def.keyFieldCount = 1;
        // The file is created in the temporary folder before the table is pointed at that folder
        // and file and opened.
        db::Table::createTable(m_folder.file(def.fileName), def);
        m_table.setDatabaseName(m_folder.path());
        m_table.setTableName(def.fileName);
        m_table.open();
    }
    // Appends and posts one record. Total and Cost are derived from qty and price, and Note from
    // the code; Tiny is never set.
    void add(const QString &code, int qty, bool done, double price, double made)
    {
        m_table.append();
        m_table.fieldByName("Code").setAsString(code);
        m_table.fieldByName("Qty").setAsInteger(qty);
        m_table.fieldByName("Total").setAsInteger(qty * 1000);
        m_table.fieldByName("Done").setAsBoolean(done);
        m_table.fieldByName("Price").setAsFloat(price);
        m_table.fieldByName("Cost").setAsFloat(price * 2);
        m_table.fieldByName("Made").setAsDateTime(made);
        m_table.fieldByName("Note").setAsString(QStringLiteral("บันทึก ") + code);
        m_table.post();
    }
    // Reads the current record, so callers position m_table first.
    QString cell(const char *name) { return TablePrint::CellText(m_table.fieldByName(name)); }

    testsupport::TempFolder m_folder;
    db::Table m_table;
};

TEST_F(FieldTableTest, CellTextsFollowTheFieldType)
{
    add("A1", 7, true, 1234.565, 45000);
    add("B2", -3, false, -0.5, 22281);
    struct Case {
        const char *field;
        QString first, second;
    };
    // Number and Money print with two decimals (1234.565 gives 1234.57, price × 2 gives 2469.13,
    // -0.5 gives -0.50). Short and Long print as plain integers, Logical as one of two fixed
    // words, and AutoInc as 1 and 2 in append order.
    const Case cases[] = {
        {"Code", "A1", "B2"},
        {"Qty", "7", "-3"},
        {"Total", "7000", "-3000"},
        {"Done", QStringLiteral("ใช่"), QStringLiteral("ไม่ใช่")},
        {"Price", "1234.57", "-0.50"},
        {"Cost", "2469.13", "-1.00"},
        {"Made", QStringLiteral("15 มีค 66"), ""}, // 31/12/1960 is no date
        {"Note", QStringLiteral("บันทึก A1"), QStringLiteral("บันทึก B2")},
        {"Id", "1", "2"},
    };
    // Cell texts come from the current record, so the cursor goes to the first record and then the
    // second.
    m_table.first();
    for (const Case &c : cases)
        EXPECT_EQ(cell(c.field), c.first) << c.field;
    m_table.next();
    for (const Case &c : cases)
        EXPECT_EQ(cell(c.field), c.second) << c.field;
}

TEST_F(FieldTableTest, DefaultWidthsFollowTheFieldType)
{
    struct Case {
        const char *field;
        QString title;
        int width;
    };
    // Width is the larger of the type's default and the title length plus one. Alpha uses its size
    // (6), Short and Logical 5, Long, Date and Memo 10, Number and Money 12. Tiny's 12-character
    // title gives 13, and Qty titled Quantity gives 9.
    const Case cases[] = {
        {"Code", "Code", 6},          {"Qty", "Qty", 5},
        {"Done", "Done", 5},          {"Price", "Price", 12},
        {"Cost", "Cost", 12},         {"Total", "Total", 10},
        {"Made", "Made", 10},         {"Note", "Note", 10},
        {"Tiny", "Longer label", 13}, // never narrower than its title
        {"Qty", "Quantity", 9},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TablePrint::DefaultColumnWidth(m_table.fieldByName(c.field), c.title), c.width)
            << c.field;
}

TEST_F(FieldTableTest, WalkPrintsEveryRecordUntilAborted)
{
    for (int i = 0; i < 5; ++i)
        add(QString("C%1").arg(i), i, i % 2 == 0, i, 45000 + i);
    TablePrint::PageMetrics m;
    m.textHeight = 20;
    // A page this tall holds every record, so the row count does not depend on page breaks.
    m.pageHeightPixels = 100000;
    // Field 1 is Code with no own title, field 9 is Tiny with its own title, and 99 lies past the
    // table's fields.
    const QList<PrintColumn> columns = {{1, 10, {}}, {9, 10, QStringLiteral("สั้น")}, {99, 5, {}}};
    TablePrint::HeaderInfo h;
    auto rows = [](const QList<TablePrint::PrintedPage> &pages) {
        QStringList texts;
        for (const auto &page : pages) {
            for (const PrintedText &t : page.texts) {
                // Only clipped texts, titles and cells, are collected; header lines are left out.
                if (t.clip)
                    texts << t.text;
            }
        }
        return texts;
    };
    const auto all = TablePrint::TablePrintWalk(m_table, columns, m, 1050, false, h);
    const QStringList texts = rows(all);
    // Titles: the field's label, the own title, nothing for a field the table lacks.
    ASSERT_EQ(texts.size(), 3 * 6);
    EXPECT_EQ(texts.mid(0, 3), (QStringList{"Code", QStringLiteral("สั้น"), ""}));
    // In the last record Tiny was never set, and the missing field prints nothing.
    EXPECT_EQ(texts.mid(15, 3), (QStringList{"C4", "", ""}));

    int asked = 0;
    // The callback returns true on its third call, and what remains is the titles and two records.
    const auto cut = TablePrint::TablePrintWalk(m_table, columns, m, 1050, false, h,
                                                [&] { return ++asked > 2; });
    EXPECT_EQ(rows(cut).size(), 3 * 3);
}

TEST(RenderTablePage, CellTextsStayInsideTheirBoxes)
{
    QImage image(400, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    TablePrint::PrintedPage page;
    // Far wider than the 50- and 49-pixel boxes, so without clipping its ink would spill outside
    // them.
    const QString wide = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    page.texts << PrintedText{10, 10, 50, 30, wide, Align::Left, true, false}
               << PrintedText{200, 10, 49, 30, wide, Align::Right, true, true};
    {
        QPainter painter(&image);
        QFont font;
        font.setPixelSize(16);
        painter.setFont(font);
        TablePrint::RenderTablePage(painter, page);
    }
    auto inkIn = [&](int x0, int x1) {
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = x0; x < x1; ++x)
                ink += image.pixel(x, y) != qRgb(255, 255, 255);
        return ink;
    };
    // Ink inside each box shows the text was drawn; the right-aligned box spans 200 to 248, inside
    // the 200 to 250 window.
    EXPECT_GT(inkIn(10, 60), 0);
    EXPECT_GT(inkIn(200, 250), 0);
    // No ink left of the first box, between the boxes or right of the second: the right-aligned
    // wide text does not spill leftward, nor the left-aligned one rightward.
    EXPECT_EQ(inkIn(0, 10), 0);
    EXPECT_EQ(inkIn(60, 200), 0);
    EXPECT_EQ(inkIn(250, 400), 0);
}

} // namespace
