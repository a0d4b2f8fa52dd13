/*
 * Tests the text-report viewer and the helpers it is built on: turning report lines into display
 * lines, the body's scroll layout, print font choice, composing printed sheets, line-piece strokes
 * and text-line layout, then the TDispText widget's loading, printing, preview, full-screen and
 * keys. The free helpers write report and layout files with the application's own writers, so each
 * load reads what those writers produce. The widget fixture owns a temporary folder, a message
 * scope whose shownTexts() lists every message shown, and a PdfSink that receives print jobs so
 * they can be counted. View tests call LoadReport or LoadAndPrint first, because page count, page
 * flags and bands all come from the load.
 */
#include "reporting/forms/disptext.h"
#include "reporting/forms/preview.h"
#include "reporting/reportfile.h"
#include "reporting/reportlayout.h"
#include "reporting/forms/setprnrange.h"
#include "reporting/textpages.h"
#include "reporting/forms/woutils.h"

#include "core/scriptedmessages.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace reporting;

namespace {

// The page-end marker as a string: a whole line in a report file, and the prefix of the numbered
// page-end line in display lines (DispFF + "2").
const QString DispFF(ReportFile::FormFeed);

// Writes a report text file with the report writer: each page's lines, page ends between
// pages and the final page end; `trailing` lines follow the final page end (a file cut
// short or written by hand).
void writeReport(const QString &path, const std::vector<QStringList> &pages,
                 const QStringList &trailing = {})
{
    // One counter, starting at 1, is passed to every writer call for this file.
    ReportTextFile file(path);
    int counter = 1;
    for (size_t p = 0; p < pages.size(); ++p) {
        for (const QString &line : pages[p]) {
            file.Write(line);
            WriteReportLine(file, counter);
        }
        // Every page but the last gets a page end; the last gets the final end unless trailing
        // lines follow, in which case it gets an ordinary page end and the trailing text sits
        // after it. With no pages, only the trailing lines are written.
        if (p + 1 < pages.size() || !trailing.isEmpty())
            NewReportPage(file, counter);
        else
            EndReportFile(file);
    }
    for (const QString &line : trailing) {
        file.Write(line);
        WriteReportLine(file, counter);
    }
    file.Close();
}

// Writes a layout file with the given width, row counts and orientation; the first string of the
// left and centre headers and of the footer is Thai, so tests see non-ASCII text come back from
// the file unchanged.
void writeLayout(const QString &path, int charCount, int headerRows, int footerRows,
                 TJxOrientation orientation = TJxOrientation::jxPortrait)
{
    TRepIniFile ini;
    ini.SetIniFileName(path);
    ini.SetCharCount(charCount);
    ini.SetHeaderRows(headerRows);
    ini.SetFooterRows(footerRows);
    ini.SetLeftHeader({QStringLiteral("ฟาร์ม"), QStringLiteral("L2")});
    ini.SetCenterHeader({QStringLiteral("รายงาน"), QStringLiteral("C2")});
    ini.SetRightHeader({QStringLiteral("R1"), QStringLiteral("R2")});
    ini.SetFooter({QStringLiteral("ท้าย")});
    ini.SetPaperOrientation(orientation);
    ini.WriteIni();
}

// Builds count pages of linesPerPage lines, each line naming its page and row, so page 2 row 1 is
// "10<p2 l1|" and any line shows where it came from.
std::vector<QStringList> pagesOf(int count, int linesPerPage)
{
    std::vector<QStringList> pages;
    for (int p = 1; p <= count; ++p) {
        QStringList lines;
        for (int l = 1; l <= linesPerPage; ++l)
            lines << QStringLiteral("10<p%1 l%2|").arg(p).arg(l);
        pages.push_back(lines);
    }
    return pages;
}

// The exact text the view shows for an error code, so tests compare against what the user would
// see, e.g. errorText(400) for a missing report.
QString errorText(int code)
{
    return WoUtils::ReportErrorText(code);
}

// Prints to PDF files in a temporary folder and counts the jobs.
class PdfSink : public PrintSink {
public:
    // Returns the test-set flag, so a test can clear hasPrinter to act as a machine with no
    // printer.
    bool HasPrinter() const override { return hasPrinter; }
    void Print(const TPrintEngine &engine, int fromPage, int toPage) override
    {
        QPrinter printer(QPrinter::HighResolution);
        engine.SetUp(printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Job N is written to jobN.pdf, N being the number of jobs before it, so no job overwrites
        // another.
        printer.setOutputFileName(folder.file(QStringLiteral("job%1.pdf").arg(jobs.size())));
        engine.Render(printer);
        // The engine's Title is recorded per job, letting tests count jobs and check the title.
        jobs.push_back(engine.Title);
    }
    bool hasPrinter = true;
    QStringList jobs;
    testsupport::TempFolder folder;
};

} // namespace

// --- Display lines ----------------------------------------------------------------------

struct DisplayCase {
    // One BuildDisplayLines case: the file's lines, the expected display lines and the expected
    // page count.
    const char *name;
    QStringList file;
    QStringList display;
    int pages;
};

class DisplayLinesTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayLinesTest, NumbersPageEndsAndKeepsEveryReportLine)
{
    const DisplayCase &c = GetParam();
    const DisplayLines d = BuildDisplayLines(c.file);
    EXPECT_EQ(d.lines, c.display);
    EXPECT_EQ(d.pageCount, c.pages);
}

// Each page end becomes DispFF plus its page number, followed by a blank line unless it is the
// last line; text after the last end counts as one more page, with no numbered end of its own; a
// blank line there adds no page; a file with no page end is one page; an empty file is zero pages.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayLinesTest,
    ::testing::Values(
        DisplayCase{"three",
                    {"a", DispFF, "b", DispFF, "c", DispFF},
                    {"a", DispFF + "1", "", "b", DispFF + "2", "", "c", DispFF + "3"},
                    3},
        DisplayCase{"textAfterLastEnd", {"a", DispFF, "b"}, {"a", DispFF + "1", "", "b"}, 2},
        DisplayCase{"blankAfterLastEnd", {"a", DispFF, ""}, {"a", DispFF + "1", "", ""}, 1},
        DisplayCase{"noPageEnd", {"a", "b"}, {"a", "b"}, 1}, DisplayCase{"empty", {}, {}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// --- Body layout ------------------------------------------------------------------------

struct LayoutCase {
    // One ComputeBodyLayout case: line count, width in positions, box size and scroll values in,
    // then visible rows, bar presence, bar maxima, first and last shown lines and the x origin
    // out.
    const char *name;
    int lines, charCount, width, height, vpos, hpos;
    int rows;
    bool vertical;
    int vmax, first, last;
    bool horizontal;
    int hmax, originX;
};

class BodyLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BodyLayoutTest, Scrolls)
{
    const LayoutCase &c = GetParam();
    const BodyLayout l =
        ComputeBodyLayout(c.lines, c.charCount, c.width, c.height, 20, c.vpos, c.hpos);
    EXPECT_EQ(l.visibleRows, c.rows);
    EXPECT_EQ(l.vertical, c.vertical);
    EXPECT_EQ(l.verticalMax, c.vmax);
    EXPECT_EQ(l.first, c.first);
    EXPECT_EQ(l.last, c.last);
    EXPECT_EQ(l.horizontal, c.horizontal);
    EXPECT_EQ(l.horizontalMax, c.hmax);
    EXPECT_EQ(l.originX, c.originX);
}

// Bars 20 pixels thick; 10 rows fit in 180 pixels, 8 in the 160 left under a bar (and
// the vertical bar narrows the box to 380).
INSTANTIATE_TEST_SUITE_P(
    Cases, BodyLayoutTest,
    ::testing::Values(
        LayoutCase{"fits", 5, 0, 400, 180, 0, 0, 10, false, 0, 0, 4, false, 0, 5},
        LayoutCase{"vertical", 100, 10, 400, 180, 30, 0, 10, true, 90, 30, 39, false, 0, 5},
        LayoutCase{"verticalClamped", 100, 10, 400, 180, 500, 0, 10, true, 90, 90, 99, false, 0, 5},
        // 100 positions = 605 pixels in 400: 21 steps; the bar takes a row.
        LayoutCase{"horizontalStart", 5, 100, 400, 180, 0, 0, 8, false, 0, 0, 4, true, 21, 5},
        LayoutCase{"horizontalMiddle", 5, 100, 400, 180, 0, 3, 8, false, 0, 0, 4, true, 21, -30},
        LayoutCase{"horizontalEnd", 5, 100, 400, 180, 0, 21, 8, false, 0, 0, 4, true, 21, -205},
        LayoutCase{"horizontalTakesTheRowsItCovers", 10, 100, 400, 180, 0, 0, 8, true, 2, 0, 7,
                   true, 23, 5}),
    [](const auto &info) { return std::string(info.param.name); });

// --- Print font -------------------------------------------------------------------------

struct FontCase {
    // One ChoosePrintFontSize case: positions per line, printable width and the expected size.
    int charCount;
    int printable;
    int expected;
};

class PrintFontSize : public ::testing::TestWithParam<FontCase> {};

TEST_P(PrintFontSize, TakesTheFirstSizeThatFits)
{
    const FontCase &c = GetParam();
    ReportFontSettings fonts; // 16, 14, 12
    // With each size s measuring s - 1 per character: 100 at size 16 is 1500, within 1850; 130
    // needs 14 (1690, where 16 gives 1950); 150 needs 12 (1650). 200 fits no size and still gets
    // the last, 12; 0 positions gets the first, 16.
    const int size = ChoosePrintFontSize(c.charCount, c.printable, fonts,
                                         [](int s) { return s - 1; }); // "0" is size-1 wide
    EXPECT_EQ(size, c.expected);
}

// 185 mm at 10 units a millimetre.
INSTANTIATE_TEST_SUITE_P(Cases, PrintFontSize,
                         ::testing::Values(FontCase{100, 1850, 16}, FontCase{130, 1850, 14},
                                           FontCase{150, 1850, 12}, FontCase{200, 1850, 12},
                                           FontCase{0, 0, 16}));

// --- Page composition -----------------------------------------------------------------

namespace {

// A4 portrait at 10 units a millimetre; lines 50 units apart; texts 10 units a character.
PrintMetrics a4()
{
    // Paper of 2100 by 2970 units is 210 by 297 mm at 10 units a millimetre.
    PrintMetrics m;
    m.dotsPerMM = 10;
    m.paperWidth = 2100;
    m.paperHeight = 2970;
    m.lineHeight = 50;
    m.charWidth = 20;
    return m;
}

int width10(const QString &text)
{
    return 10 * int(text.size());
}

// Builds the lines of a report file directly: each page followed by a page end, and trailing lines
// after the last one with no end after them.
QStringList fileOf(const std::vector<QStringList> &pages, const QStringList &trailing = {})
{
    QStringList lines;
    for (const QStringList &page : pages)
        lines << page << DispFF;
    if (!trailing.isEmpty())
        lines << trailing;
    return lines;
}

// A flag array of the given size; each listed page number is passed unchanged as the index to set,
// so flagsOf(4, {2, 3}) marks pages 2 and 3.
TDynArray flagsOf(int size, std::initializer_list<int> pages)
{
    TDynArray flags(size);
    for (int p : pages)
        flags.SetItem(p, 1);
    return flags;
}

} // namespace

TEST(ComposePages, PrintsChosenPagesWithHeaderAndPageNumbers)
{
    TextPrintSetup setup;
    setup.pageCount = 4;
    setup.headerRows = 1;
    setup.left = {QStringLiteral("L")};
    setup.center = {QStringLiteral("CC")};
    setup.right = {QStringLiteral("R")};
    const auto pages =
        ComposeTextPages(fileOf(pagesOf(4, 2)), setup, flagsOf(4, {2, 3}), a4(), width10);
    // Only the two flagged pages print, each on one sheet, keeping its report page number.
    ASSERT_EQ(pages.size(), 2u);
    const PrintedPage &first = pages[0];
    EXPECT_EQ(first.reportPage, 2);
    EXPECT_FALSE(first.continuation);
    ASSERT_EQ(first.header.size(), 3u);
    EXPECT_EQ(first.header[0], (PrintedText{150, 80, QStringLiteral("L")}));
    // "CC" is 20 units wide, so centring it on 2100-unit paper gives x (2100 - 20) / 2 = 1040.
    EXPECT_EQ(first.header[1], (PrintedText{1040, 80, QStringLiteral("CC")}));
    // "R" is 10 units wide and ends at x 2000, the same right edge the page number is aligned to
    // below.
    EXPECT_EQ(first.header[2], (PrintedText{1990, 80, QStringLiteral("R")}));
    ASSERT_EQ(first.lines.size(), 2u);
    // One header row and one spare row below it.
    EXPECT_EQ(first.lines[0], (PrintedText{150, 180, QStringLiteral("10<p2 l1|")}));
    EXPECT_EQ(first.lines[1], (PrintedText{150, 230, QStringLiteral("10<p2 l2|")}));
    const QString number = QStringLiteral("แผ่นที่: 2/4");
    ASSERT_TRUE(first.pageNumber.has_value());
    // The page number shows the report page out of the whole report's count, 2/4, not out of the
    // pages chosen.
    EXPECT_EQ(*first.pageNumber, (PrintedText{2000 - width10(number), 2845, number}));
    EXPECT_EQ(pages[1].reportPage, 3);
    EXPECT_EQ(pages[1].pageNumber->text, QStringLiteral("แผ่นที่: 3/4"));
    // The report pages start on sheets 1 and 2.
    EXPECT_EQ(PageStarts(pages), (std::vector<int>{1, 2}));
}

TEST(ComposePages, ContinuesALongPageWithoutANumberOnItsFirstSheet)
{
    TextPrintSetup setup;
    setup.pageCount = 2;
    // No header: lines from 80, 50 apart; the limit is 2970 - 100 - 75 = 2795, so the
    // 56th line (y 2830) starts the next sheet.
    const auto pages =
        ComposeTextPages(fileOf(pagesOf(2, 60)), setup, flagsOf(2, {1, 2}), a4(), width10);
    // Two 60-line pages make four sheets: 55 lines then 5 for each page.
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0].lines.size(), 55u);
    // Only the last sheet of a report page carries its page number.
    EXPECT_FALSE(pages[0].pageNumber.has_value());
    EXPECT_TRUE(pages[1].continuation);
    EXPECT_EQ(pages[1].reportPage, 1);
    EXPECT_EQ(pages[1].lines.size(), 5u);
    EXPECT_EQ(pages[1].lines[0].y, 80);
    EXPECT_EQ(pages[1].pageNumber->text, QStringLiteral("แผ่นที่: 1/2"));
    // Report page 2 starts on sheet 3, after both sheets of page 1.
    EXPECT_EQ(PageStarts(pages), (std::vector<int>{1, 3}));
}

TEST(ComposePages, PrintsTextAfterTheLastPageEndAsAPageOfItsOwn)
{
    TextPrintSetup setup;
    const QStringList file = fileOf(pagesOf(1, 1), {QStringLiteral("5<tail|")});
    // TextPageCount counts the text after the last page end as page 2.
    setup.pageCount = TextPageCount(file);
    ASSERT_EQ(setup.pageCount, 2);
    const auto pages = ComposeTextPages(file, setup, flagsOf(2, {1, 2}), a4(), width10);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].lines.at(0).text, QStringLiteral("5<tail|"));
    EXPECT_EQ(pages[1].pageNumber->text, QStringLiteral("แผ่นที่: 2/2"));
}

TEST(ComposePages, NeverReadsPastTheFlags)
{
    TextPrintSetup setup;
    setup.pageCount = 3;
    // Flags of one page while the file has three: the others are simply not chosen.
    const auto pages =
        ComposeTextPages(fileOf(pagesOf(3, 1)), setup, flagsOf(1, {1}), a4(), width10);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].reportPage, 1);
    // An empty file gives no sheets even with a page flagged.
    EXPECT_TRUE(ComposeTextPages({}, setup, flagsOf(1, {1}), a4(), width10).empty());
}

// A page laid out for one sheet prints on one sheet whatever the font's height: its lines
// come closer, just as close as they must. A page longer than any sheet keeps its lines and
// continues; pages not chosen do not count.
TEST(ComposePages, APageLaidOutForOneSheetPrintsOnOne)
{
    TextPrintSetup setup;
    setup.pageCount = 3;
    setup.headerRows = 3;
    setup.left = {QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3")};
    PrintMetrics m = a4();
    m.lineHeight = 80; // a tall font: a sheet holds 30 of 41 lines below 3 header rows
    // Page 1 has 41 lines, page 2 has 10 and page 3 has PageLines + 1, so page 3 is longer than
    // any sheet.
    std::vector<QStringList> pages = pagesOf(3, 41);
    pages[1] = pagesOf(1, 10)[0];
    pages[2] = pagesOf(1, ReportFile::PageLines + 1)[0];
    const QStringList file = fileOf(pages);
    auto sheetsAt = [&](int lineHeight, const TDynArray &flags) {
        PrintMetrics at = m;
        at.lineHeight = lineHeight;
        return ComposeTextPages(file, setup, flags, at, width10);
    };
    // At the tall font's spacing page 1 alone needs two sheets.
    ASSERT_EQ(sheetsAt(80, flagsOf(3, {1})).size(), 2u);

    // SheetLineHeight gives the spacing to print the chosen pages at; with all three chosen it
    // comes out below 80 so page 1's 41 lines fit one sheet, while page 3 still needs two, making
    // four sheets in all.
    const int fitted = SheetLineHeight(file, setup, flagsOf(3, {1, 2, 3}), m);
    ASSERT_LT(fitted, 80);
    const auto all = sheetsAt(fitted, flagsOf(3, {1, 2, 3}));
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].lines.size(), 41u);
    EXPECT_TRUE(all[0].pageNumber.has_value());
    EXPECT_EQ(all[1].reportPage, 2);
    EXPECT_TRUE(all[3].continuation) << "the longer page continues";
    // As close as it must, no closer.
    EXPECT_EQ(sheetsAt(fitted + 1, flagsOf(3, {1})).size(), 2u);

    // Page 2 fits at 80 and page 3 fits at no spacing, so choosing either alone leaves the spacing
    // unchanged.
    EXPECT_EQ(SheetLineHeight(file, setup, flagsOf(3, {2}), m), 80);
    EXPECT_EQ(SheetLineHeight(file, setup, flagsOf(3, {3}), m), 80);
    m.lineHeight = 40;
    // A spacing already small enough is returned as it is; it is never widened.
    EXPECT_EQ(SheetLineHeight(file, setup, flagsOf(3, {1, 2, 3}), m), 40);
}

// --- Line pieces ------------------------------------------------------------------------

struct PieceCase {
    // One PieceStrokes case: the piece, its width in pixels and the lines it should draw.
    LinePiece piece;
    int width;
    std::vector<QLine> strokes; // at x0 0, y 100
};

class ScreenPieces : public ::testing::TestWithParam<PieceCase> {};

TEST_P(ScreenPieces, FollowTheScreenGeometry)
{
    const PieceCase &c = GetParam();
    EXPECT_EQ(PieceStrokes(c.piece, 0, 100, c.width, ScreenPieceGeometry()), c.strokes);
}

// With a 6-pixel width the vertical stroke runs at x 3, from y 99 to 117, and horizontal strokes
// at y 108; a 12-pixel vertical gets a stroke at x 3 and at x 9, one per 6 pixels, a horizontal
// spans the full width, and a zero-width piece draws nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenPieces,
    ::testing::Values(
        PieceCase{LinePiece::Vertical, 6, {QLine(3, 99, 3, 117)}},
        PieceCase{LinePiece::TopLeft, 6, {QLine(3, 117, 3, 108), QLine(3, 108, 6, 108)}},
        PieceCase{LinePiece::Cross, 6, {QLine(0, 108, 6, 108), QLine(3, 100, 3, 117)}},
        PieceCase{LinePiece::Horizontal, 30, {QLine(0, 108, 30, 108)}},
        PieceCase{LinePiece::Horizontal, 0, {}},
        PieceCase{LinePiece::Vertical, 12, {QLine(3, 99, 3, 117), QLine(9, 99, 9, 117)}}));

// --- The view ---------------------------------------------------------------------------

class DispTextTest : public ::testing::Test {
protected:
    DispTextTest()
    {
        // A label sits above the view in the owner's layout, so the full-screen test can check the
        // rest of the form hides and returns.
        m_owner.resize(800, 600);
        auto *layout = new QVBoxLayout(&m_owner);
        m_other = new QLabel(QStringLiteral("other"), &m_owner);
        layout->addWidget(m_other);
        m_view = new TDispText(&m_owner);
        layout->addWidget(m_view);
        // Only paths are set here; the files exist once a test writes them.
        m_view->SetRepFile(m_folder.file(QStringLiteral("rep.txt")));
        m_view->SetRepIni(m_folder.file(QStringLiteral("rep.ini")));
    }

    core::ScriptedMessageScope m_messages;
    // The sink is declared before the scope that takes it, so it is built first and destroyed
    // last.
    PdfSink m_sink;
    ScopedPrintSink m_sinkScope{m_sink};
    testsupport::TempFolder m_folder;
    QDialog m_owner;
    QLabel *m_other = nullptr;
    TDispText *m_view = nullptr;
};

TEST_F(DispTextTest, LoadsTheReportWithItsBandsAndPageCount)
{
    writeReport(m_view->RepFile(), pagesOf(3, 2));
    writeLayout(m_view->RepIni(), 40, 2, 1);
    ASSERT_TRUE(m_view->LoadReport());
    EXPECT_TRUE(m_view->Loaded());
    EXPECT_EQ(m_view->PageCount(), 3);
    EXPECT_EQ(m_view->PageFlags().Size(), 3);
    EXPECT_EQ(m_view->StatusText(), QStringLiteral("จำนวนหน้าของรายงานทั้งหมด: 3"));
    EXPECT_EQ(m_view->CharCount(), 40);
    EXPECT_EQ(m_view->Header().HeaderRows(), 2);
    ASSERT_NE(m_view->HeaderBand(), nullptr);
    // Two header rows give a 46-pixel header band.
    EXPECT_EQ(m_view->HeaderBand()->height(), 46);
    EXPECT_EQ(m_view->Header().CenterStrings(),
              (QStringList{QStringLiteral("รายงาน"), QStringLiteral("C2")}));
    // The Part's 27 pixels, or more where its Thai line needs them: never cut.
    QLabel *footer = m_view->FooterBand()->findChild<QLabel *>();
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(m_view->FooterBand()->height(), qMax(27, footer->sizeHint().height() + 12));
    // The body holds display lines, so the last line is the numbered end of page 3.
    EXPECT_EQ(m_view->Body()->Lines().last(), DispFF + QStringLiteral("3"));
    EXPECT_TRUE(m_messages.shownTexts().isEmpty());
    // Painting the body draws every row without complaint.
    m_owner.show();
    EXPECT_FALSE(m_view->Body()->grab().isNull());
}

struct BandCase {
    int headerRows;
    bool headerBand;
    int shownRows;
};

class HeaderRowsTest : public DispTextTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(HeaderRowsTest, FollowsTheLayoutFile)
{
    const BandCase &c = GetParam();
    writeReport(m_view->RepFile(), pagesOf(1, 1));
    writeLayout(m_view->RepIni(), 10, c.headerRows, 0);
    ASSERT_TRUE(m_view->LoadReport());
    // Zero header rows give no header band, though HeaderRows still reports 1; zero footer rows
    // give no footer band.
    EXPECT_EQ(m_view->HeaderBand() != nullptr, c.headerBand);
    EXPECT_EQ(m_view->Header().HeaderRows(), c.shownRows);
    EXPECT_EQ(m_view->FooterBand(), nullptr);
}

// The layout writer keeps rows to 5; the view ignores larger counts on its own too.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderRowsTest,
                         ::testing::Values(BandCase{0, false, 1}, BandCase{3, true, 3},
                                           BandCase{5, true, 5}));

TEST_F(DispTextTest, HeaderRowsOutsideOneToFiveAreIgnored)
{
    // Six and zero both leave the count at 1.
    m_view->Header().SetHeaderRows(6);
    EXPECT_EQ(m_view->Header().HeaderRows(), 1);
    m_view->Header().SetHeaderRows(0);
    EXPECT_EQ(m_view->Header().HeaderRows(), 1);
    // Once the bands no longer include the header, even 3, within range, leaves the count at 1.
    m_view->SetRepBands(TRepBand::rbFooter | TRepBand::rbStatus);
    m_view->Header().SetHeaderRows(3);
    EXPECT_EQ(m_view->Header().HeaderRows(), 1);
}

TEST_F(DispTextTest, MissingLayoutFileGivesTheDefaults)
{
    writeReport(m_view->RepFile(), pagesOf(2, 1));
    ASSERT_TRUE(m_view->LoadReport());
    // Without a layout file the width is 0 and neither band is made, while the page count still
    // comes from the report.
    EXPECT_EQ(m_view->CharCount(), 0);
    EXPECT_EQ(m_view->HeaderBand(), nullptr);
    EXPECT_EQ(m_view->FooterBand(), nullptr);
    EXPECT_EQ(m_view->PageCount(), 2);
}

TEST_F(DispTextTest, MissingReportFileEmptiesTheView)
{
    writeReport(m_view->RepFile(), pagesOf(2, 1));
    ASSERT_TRUE(m_view->LoadReport());
    m_view->SetRepFile(m_folder.file(QStringLiteral("gone.txt")));
    // A failed load clears the earlier one: not loaded, body empty, status blank, and error 400
    // shown once.
    EXPECT_FALSE(m_view->LoadReport());
    EXPECT_FALSE(m_view->Loaded());
    EXPECT_TRUE(m_view->Body()->Lines().isEmpty());
    EXPECT_EQ(m_view->StatusText(), QString());
    EXPECT_EQ(m_messages.shownTexts(), QStringList{errorText(400)});
}

TEST_F(DispTextTest, EmptyAndDamagedFilesShowWithoutCrashing)
{
    testsupport::writeBytes(m_view->RepFile(), QByteArray());
    ASSERT_TRUE(m_view->LoadReport());
    EXPECT_EQ(m_view->PageCount(), 0);
    EXPECT_EQ(m_view->StatusText(), QString());
    // With no pages there is nothing to print: error 403 is shown and no job reaches the sink.
    m_view->PrintAll();
    EXPECT_EQ(m_messages.shownTexts(), QStringList{errorText(403)});
    EXPECT_TRUE(m_sink.jobs.isEmpty());

    // Malformed cells and raw bytes, still ending with a page end, must load, paint and print as
    // one job.
    testsupport::writeBytes(m_view->RepFile(),
                            QByteArray("x<bad width|5>ok|--|\r\n2<|\xe0\xb8\x81\r\n\x0c"));
    m_owner.show();
    ASSERT_TRUE(m_view->LoadReport());
    EXPECT_FALSE(m_view->Body()->grab().isNull());
    m_view->PrintAll();
    EXPECT_EQ(m_sink.jobs.size(), 1);
}

TEST_F(DispTextTest, PrintsAllOrChosenPagesAndCopies)
{
    writeReport(m_view->RepFile(), pagesOf(4, 3));
    writeLayout(m_view->RepIni(), 60, 1, 1);
    ASSERT_TRUE(m_view->LoadReport());
    m_view->PrintAll();
    EXPECT_EQ(m_sink.jobs.size(), 1);
    // Printing everything marks all four page flags.
    EXPECT_EQ(m_view->PageFlags().CountSet(), 4);
    EXPECT_EQ(m_sink.jobs[0], QStringLiteral("รายงานจากโปรแกรม\"Korvana\""));

    // The runner fills the range dialog: pages 2 to 3, two copies, then OK.
    ScopedPrintRangeRunner runner([](TfmSetPrnRange &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("edPrnSet"))->setText(QStringLiteral("2-3"));
        dialog.findChild<QLineEdit *>(QStringLiteral("edNumCopies"))->setText(QStringLiteral("2"));
        dialog.findChild<QPushButton *>(QStringLiteral("bbOk"))->click();
    });
    m_view->PrintSome();
    // Two copies add two jobs to the one already printed, and only pages 2 and 3 stay flagged.
    EXPECT_EQ(m_sink.jobs.size(), 3);
    EXPECT_EQ(m_view->PageFlags().CountSet(), 2);

    // The chosen pages land on two sheets.
    QPdfWriter pdf(m_sink.folder.file(QStringLiteral("check.pdf")));
    pdf.setResolution(300);
    // The last print job renders those two pages on two sheets.
    EXPECT_EQ(RenderTextReport(pdf, m_view->PrintJob()), 2);
    EXPECT_TRUE(m_messages.shownTexts().isEmpty());
}

TEST_F(DispTextTest, PrintingNeedsAPrinter)
{
    writeReport(m_view->RepFile(), pagesOf(1, 1));
    ASSERT_TRUE(m_view->LoadReport());
    m_sink.hasPrinter = false;
    m_view->PrintAll();
    EXPECT_TRUE(m_sink.jobs.isEmpty());
    // With no printer the view shows error 500 and sends no job.
    EXPECT_EQ(m_messages.shownTexts(), QStringList{errorText(500)});
}

struct LoadAndPrintCase {
    const char *name;
    bool report;
    bool layout;
    bool pageEnd;
    int error; // 0: printed
};

class LoadAndPrintTest : public DispTextTest,
                         public ::testing::WithParamInterface<LoadAndPrintCase> {};

// LoadAndPrint reports success only when it printed, and either way leaves the view not loaded.
TEST_P(LoadAndPrintTest, PrintsWithoutShowingOrSaysWhy)
{
    const LoadAndPrintCase &c = GetParam();
    if (c.report) {
        if (c.pageEnd)
            writeReport(m_view->RepFile(), pagesOf(2, 2));
        else
            testsupport::writeBytes(m_view->RepFile(), QByteArray("5<a|\r\n"));
    }
    if (c.layout)
        writeLayout(m_view->RepIni(), 30, 2, 0, TJxOrientation::jxLandscape);
    EXPECT_EQ(m_view->LoadAndPrint(), c.error == 0);
    EXPECT_FALSE(m_view->Loaded());
    if (c.error) {
        EXPECT_EQ(m_messages.shownTexts(), QStringList{errorText(c.error)});
        EXPECT_TRUE(m_sink.jobs.isEmpty());
    } else {
        EXPECT_TRUE(m_messages.shownTexts().isEmpty());
        EXPECT_EQ(m_sink.jobs.size(), 1);
        // The orientation comes from the layout file, here landscape, and both pages are flagged.
        EXPECT_EQ(m_view->Orientation(), TJxOrientation::jxLandscape);
        EXPECT_EQ(m_view->PageFlags().CountSet(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadAndPrintTest,
                         ::testing::Values(LoadAndPrintCase{"printed", true, true, true, 0},
                                           LoadAndPrintCase{"noReport", false, true, true, 400},
                                           LoadAndPrintCase{"noLayout", true, false, true, 401},
                                           LoadAndPrintCase{"noPageEnd", true, true, false, 403}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DispTextTest, PreviewsTheChosenPages)
{
    writeReport(m_view->RepFile(), pagesOf(3, 2));
    writeLayout(m_view->RepIni(), 40, 1, 0);
    ASSERT_TRUE(m_view->LoadReport());
    // The range "1,3" is sent to the preview button instead of printing.
    ScopedPrintRangeRunner runner([](TfmSetPrnRange &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("edPrnSet"))->setText(QStringLiteral("1,3"));
        dialog.findChild<QPushButton *>(QStringLiteral("bbPreview"))->click();
    });
    m_view->PrintSome();
    TfmPreview *preview = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<TfmPreview *>(w))
            preview = p;
    ASSERT_NE(preview, nullptr);
    auto *list = preview->findChild<QComboBox *>(QStringLiteral("cbCurrentPage"));
    EXPECT_EQ(list->count(), 2);
    // The preview's page list names report pages, so its second entry is "3", not "2".
    EXPECT_EQ(list->itemText(1), QStringLiteral("3"));
    EXPECT_EQ(preview->PageCount(), 2);
    // Deleted here so it does not outlive the test.
    delete preview;
}

TEST_F(DispTextTest, FullScreenHidesTheFormAndComesBack)
{
    writeReport(m_view->RepFile(), pagesOf(1, 1));
    ASSERT_TRUE(m_view->LoadReport());
    m_owner.show();
    QWidget *parentBefore = m_view->parentWidget();
    // Shift+S enters full screen: the label and status band hide, the owner goes frameless, the
    // popup's first action is relabelled and its seventh becomes visible.
    EXPECT_TRUE(m_view->KeyDown(Qt::Key_S, Qt::ShiftModifier));
    EXPECT_TRUE(m_view->FullScreen());
    EXPECT_FALSE(m_other->isVisible());
    EXPECT_FALSE(m_view->StatusBand()->isVisible());
    EXPECT_EQ(m_view->PopupMenu()->actions().at(0)->text(), QStringLiteral("สภาพเดิม"));
    EXPECT_TRUE(m_view->PopupMenu()->actions().at(6)->isVisible());
    EXPECT_TRUE(m_owner.windowFlags() & Qt::FramelessWindowHint);
    // Toggling back undoes all of it and leaves the view under its original parent.
    m_view->ToggleFullScreen();
    EXPECT_FALSE(m_view->FullScreen());
    EXPECT_TRUE(m_other->isVisible());
    EXPECT_TRUE(m_view->StatusBand()->isVisible());
    EXPECT_EQ(m_view->parentWidget(), parentBefore);
    EXPECT_FALSE(m_owner.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(m_view->PopupMenu()->actions().at(0)->text(), QStringLiteral("เต็มจอภาพ"));
}

TEST_F(DispTextTest, ScrollKeysMoveTheBody)
{
    writeReport(m_view->RepFile(), pagesOf(3, 40));
    ASSERT_TRUE(m_view->LoadReport());
    m_owner.show();
    // Run after show, so the layout reflects the size the body is shown at.
    m_view->Body()->UpdateLayout();
    const int rows = m_view->Body()->Layout().visibleRows;
    ASSERT_TRUE(m_view->Body()->Layout().vertical);
    EXPECT_TRUE(m_view->KeyDown(Qt::Key_PageDown, Qt::NoModifier));
    // Page Down moves by one less than the visible rows, keeping the last row of the old view on
    // screen.
    EXPECT_EQ(m_view->Body()->VerticalBar()->value(), rows - 1);
    EXPECT_TRUE(m_view->KeyDown(Qt::Key_End, Qt::NoModifier));
    EXPECT_EQ(m_view->Body()->VerticalBar()->value(), m_view->Body()->VerticalBar()->maximum());
    EXPECT_TRUE(m_view->KeyDown(Qt::Key_Home, Qt::NoModifier));
    EXPECT_EQ(m_view->Body()->VerticalBar()->value(), 0);
    // An unhandled key returns false.
    EXPECT_FALSE(m_view->KeyDown(Qt::Key_A, Qt::NoModifier));
}

// Report 215's widest cells, in a font whose characters are wider than a position: every
// text keeps at least the separator from the next, a text that fits stays where its mark
// puts it, and nothing is squeezed past reading.
TEST(TextLineLayout, CellsThatFillTheirWidthStillLeaveTheSeparator)
{
    const QString line =
        QStringLiteral("4>1|22<บริษัทอาหารสัตว์ไทยจำกัดมหาชน|12<เช็คขีดคร่อม|12>90,000.00|"
                       "12>-4,000.00|12>-100,000.00|1<│|12^รวม|12>999,999,999.99|");
    for (const int perChar : {6, 7, 9}) {
        SCOPED_TRACE(perChar);
        const int gap = 3;
        // Worked case: positions are 6 pixels from x 5, so the right-aligned "1" in 4 positions
        // ends at 5 + 4 * 6 = 29; "รวม" starts after 4 + 22 + 48 + 1 = 75 positions and is centred
        // in its 72 pixels, so at 9 pixels a character it sits at 5 + 450 + (72 - 27) / 2 = 477.
        const std::vector<PlacedText> placed = LayoutTextLine(
            line, 5, 6, 12, gap, false,
            [&](const QString &text) { return int(text.size()) * perChar; },
            [](int) { return QStringLiteral("-"); });
        // Nine cells in all, the separator cell included.
        ASSERT_EQ(placed.size(), 9u);
        for (size_t i = 0; i + 1 < placed.size(); ++i) {
            const PlacedText &a = placed[i];
            const PlacedText &b = placed[i + 1];
            // Pieces are drawn strokes, not text, so the gap rule covers text cells only.
            if (a.kind == TextCellKind::Piece || b.kind == TextCellKind::Piece)
                continue;
            EXPECT_LE(a.x + a.width + gap, b.x)
                << a.text.toStdString() << " runs into " << b.text.toStdString();
        }
        // No text is scaled below 0.6 of its size.
        for (const PlacedText &p : placed)
            EXPECT_GE(p.scale, 0.6) << p.text.toStdString();
        // "1" in its 4 positions and "รวม" in its 12 fit: where their marks put them.
        EXPECT_EQ(placed[0].x + placed[0].width, 5 + 4 * 6);
        EXPECT_EQ(placed[7].x, 5 + (4 + 22 + 12 * 4 + 1) * 6 + (72 - 3 * perChar) / 2);
    }
}
