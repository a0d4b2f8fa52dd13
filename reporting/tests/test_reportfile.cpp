/*
 * Exercises the report text-file writer and reader through their free functions and checks the
 * exact bytes and lines they produce. The writer side shares a process-wide lines-per-page value,
 * set by SetLinesPerPage and its paper and exact variants. It also uses a caller-held line counter
 * that EnsureLinesLeft, WriteReportLine and NewReportPage advance or reset, while a ReportTextFile
 * holds the text until Close. The reader side decodes bytes into lines, splits each line into
 * pipe-ended cells and parses those cells for the text view or the column view, with page ends
 * judged per view. Output names and pixel padding are checked with table-driven cases too.
 */
#include "reporting/reportfile.h"

#include "reporting/boxcells.h"

#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

using namespace reporting;
using testsupport::TempFolder;

namespace {

// A form feed on its own: the line the reader gives back for each page end written by
// NewReportPage, EnsureLinesLeft or EndReportFile.
const QString FileFF(QChar(12));

// Wraps one UTF-16 code unit as a one-character string so a line-drawing character can be joined
// into a cell's text.
QString box(char16_t c)
{
    return QString(QChar(c));
}

} // namespace

// ---- the writer routines

TEST(ReportWriter, LinesPerPageAreFortyTwoLessTheHeaderRows)
{
    // The length is 42 less the header rows, never below 37, and a negative count acts as zero: 4
    // rows give 38, while 9 rows would give 33 and are held at 37.
    const struct {
        int headerRows, pageLength;
    } cases[] = {{0, 42}, {3, 39}, {4, 38}, {5, 37}, {9, 37}, {-1, 42}};
    for (const auto &c : cases)
        EXPECT_EQ(SetLinesPerPage(c.headerRows), c.pageLength) << c.headerRows;
}

// 26 lines cannot be reached by header rows: the page set-up by paper sets the length exactly.
TEST(ReportWriter, ThePageByPaperIsSetExactly)
{
    const struct {
        std::optional<int> paper;
        int lines;
        bool portrait;
    } cases[] = {{FanfoldPaper, 37, true}, {std::nullopt, 26, false}, {9, 26, false},
                 {0, 26, false},           {38, 26, false},           {40, 26, false}};
    for (const auto &c : cases) {
        // A header-based length of 38 is set first, so each case shows that the paper call
        // replaces it rather than adjusting it.
        SetLinesPerPage(4);
        const PaperPage page = SetLinesPerPageByPaper(c.paper);
        // Used only in failure messages; value_or(-1) stands in for the case with no paper.
        const int paper = c.paper.value_or(-1);
        EXPECT_EQ(page.lines, c.lines) << paper;
        EXPECT_EQ(page.portrait, c.portrait) << paper;
        EXPECT_EQ(LinesPerPage(), c.lines) << paper;
    }
    // An exact length is taken as asked, except that anything below 1 is raised to 1, so 0 and -5
    // both give 1.
    const struct {
        int asked, set;
    } exact[] = {{26, 26}, {37, 37}, {60, 60}, {1, 1}, {0, 1}, {-5, 1}};
    for (const auto &c : exact) {
        EXPECT_EQ(SetExactLinesPerPage(c.asked), c.set) << c.asked;
        EXPECT_EQ(LinesPerPage(), c.set) << c.asked;
    }
    // The page length is process-wide state, so it is put back for the tests that follow.
    ResetLinesPerPage();
}

TEST(ReportWriter, EnsureLinesLeftStartsANewPageOnlyWhenTheBlockDoesNotFit)
{
    // A block fits when needed is at most pageLength minus counter: at 37 of 38 one line is left,
    // so 1 fits and 2 does not, and 0 lines at 38 of 38 still fit.
    const struct {
        int counter, pageLength, needed;
        bool fits;
    } cases[] = {
        {37, 38, 2, false}, // 2 > 38 - 37
        {37, 38, 1, true},  {1, 38, 37, true}, {1, 38, 38, false}, {38, 38, 0, true},
    };
    for (const auto &c : cases) {
        TempFolder folder;
        const QString path = folder.file(QStringLiteral("r.txt"));
        ReportTextFile file(path);
        int counter = c.counter;
        EXPECT_EQ(EnsureLinesLeft(file, counter, c.needed, c.pageLength), c.fits)
            << c.counter << " " << c.needed;
        // When the block does not fit, the counter restarts at 1 for the new page; otherwise it is
        // left as it was.
        EXPECT_EQ(counter, c.fits ? c.counter : 1);
        // The file has to be closed before its bytes can be read back.
        file.Close();
        // A page break is a form feed followed by CR LF; nothing at all is written when the block
        // fits.
        EXPECT_EQ(testsupport::readBytes(path), c.fits ? QByteArray() : QByteArray("\f\r\n"));
    }
}

TEST(ReportWriter, WritesTheFixedBytesOfASmallReport)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("Rep1.txt"));
    ReportTextFile file(path);
    int counter = 1;
    // Three header rows give a page of 39 lines, so the first two lines fit without a break.
    const int pageLength = SetLinesPerPage(3);
    EXPECT_TRUE(EnsureLinesLeft(file, counter, 2, pageLength));
    file.Write(QStringLiteral("18<--|12<แม่สุกร|"));
    // Each WriteReportLine ends the pending text with CR LF and moves the counter on by one, so
    // two lines take it from 1 to 3.
    WriteReportLine(file, counter);
    // A top row for one box of width 2 is three cells of widths 1, 2 and 1, holding the two
    // corners and the horizontal line, as the read-back below shows.
    file.Write(jxBoxUtils::MakeBoxTopRow({2}));
    WriteReportLine(file, counter);
    EXPECT_EQ(counter, 3);
    // NewReportPage writes the form feed and CR LF and resets the counter to 1 even though the
    // page is not full.
    NewReportPage(file, counter);
    EXPECT_EQ(counter, 1);
    file.Write(QStringLiteral("5>x|"));
    WriteReportLine(file, counter);
    // The closing form feed gets no line end after it, unlike the page breaks.
    EndReportFile(file);
    file.Close();

    // Every line ends in CR LF and the Thai text is stored as UTF-8, which the read-back confirms
    // by reporting windows874 as false.
    const QByteArray expected = QByteArray("18<--|12<\xE0\xB9\x81\xE0\xB8\xA1\xE0\xB9\x88"
                                           "\xE0\xB8\xAA\xE0\xB8\xB8\xE0\xB8\x81\xE0\xB8\xA3|\r\n"
                                           "1<\xE2\x94\x8C|2<\xE2\x94\x80|1<\xE2\x94\x90|\r\n"
                                           "\f\r\n"
                                           "5>x|\r\n"
                                           "\f");
    EXPECT_EQ(testsupport::readBytes(path), expected);

    // Read back: the same lines, two pages, each ended by a page-end line.
    const ReportText text = ReadReportTextFile(path);
    ASSERT_EQ(text.status, ReportReadStatus::Ok);
    EXPECT_FALSE(text.windows874);
    EXPECT_EQ(text.lines,
              (QStringList{QStringLiteral("18<--|12<แม่สุกร|"), QStringLiteral("1<┌|2<─|1<┐|"),
                           FileFF, QStringLiteral("5>x|"), FileFF}));
    // Each form-feed line closes one page, so the mid-report break and the final end make two
    // pages.
    EXPECT_EQ(CountTextPages(text.lines), 2);
}

TEST(ReportWriter, NothingAppearsUntilTheFileIsClosed)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("Rep1.txt"));
    // An earlier report with the same name is put in place first, to see whether it survives.
    testsupport::writeBytes(path, "previous run\f");
    {
        ReportTextFile file(path);
        int counter = 1;
        file.Write(QStringLiteral("1<a|"));
        WriteReportLine(file, counter);
        EndReportFile(file);
        // Even after EndReportFile the target still holds the earlier report, because the new text
        // is only put in place by Close.
        EXPECT_EQ(testsupport::readBytes(path), QByteArray("previous run\f"));
        // Leaving without Close(): a run that failed half-way.
    }
    // Destroying the writer without Close leaves the earlier report untouched.
    EXPECT_EQ(testsupport::readBytes(path), QByteArray("previous run\f"));
    // The abandoned run leaves no other file behind in the folder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Rep1.txt")});
}

TEST(ReportWriter, LineBreaksInsideAWriteDoNotSplitTheLine)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("r.txt"));
    ReportTextFile file(path);
    int counter = 1;
    // Each CR and each LF inside the written text becomes one space, so CR LF turns into two
    // spaces and everything stays on one report line.
    file.Write(QStringLiteral("10<a\r\nb|3<c\nd|"));
    WriteReportLine(file, counter);
    file.Close();
    EXPECT_EQ(testsupport::readBytes(path), QByteArray("10<a  b|3<c d|\r\n"));
}

TEST(ReportWriter, LongReportsAreWrittenWhole)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("r.txt"));
    ReportTextFile file(path);
    int counter = 1;
    // Four header rows give a page of 38 lines.
    const int pageLength = SetLinesPerPage(4);
    int expectedPages = 0;
    for (int i = 0; i < 5000; ++i) {
        // With one line needed, the check fails once the counter reaches 38, so a page holds 37
        // lines before a break; each failed check is one page break.
        if (!EnsureLinesLeft(file, counter, 1, pageLength))
            ++expectedPages;
        file.Write(QStringLiteral("10>%1|").arg(i));
        WriteReportLine(file, counter);
    }
    EndReportFile(file);
    file.Close();
    const ReportText text = ReadReportTextFile(path);
    EXPECT_EQ(CountTextPages(text.lines), expectedPages + 1);
    // Every data line, plus one form-feed line per page break, plus the final form-feed line from
    // EndReportFile.
    EXPECT_EQ(text.lines.size(), 5000 + expectedPages + 1);
    // The last data line sits just before the final page end, so no line was dropped or moved.
    EXPECT_EQ(text.lines.at(text.lines.size() - 2), QStringLiteral("10>4999|"));
    // At most page length - 1 lines on a page.
    int run = 0;
    for (const QString &line : text.lines) {
        // Counts lines since the last page end, starting again at each form-feed line.
        run = IsTextPageEnd(line) ? 0 : run + 1;
        EXPECT_LE(run, pageLength - 1);
    }
}

TEST(ReportWriter, FailuresRaiseWithAThaiMessage)
{
    TempFolder folder;
    try {
        // The constructor opens the file at once, so a path inside a folder that does not exist
        // throws here.
        ReportTextFile file(folder.file(QStringLiteral("missing/r.txt")));
        FAIL() << "opened a file in a missing folder";
    } catch (const ReportFileError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("ไม่สามารถสร้างแฟ้มข้อมูลสำหรับออกรายงาน")))
            << e.what();
    }
    // A default-constructed writer has no file, so every write call on it throws.
    ReportTextFile unopened;
    int counter = 1;
    EXPECT_THROW(WriteReportLine(unopened, counter), ReportFileError);
    EXPECT_THROW(EndReportFile(unopened), ReportFileError);
    EXPECT_THROW(unopened.Close(), ReportFileError);
    // A WriteReportLine that throws leaves the counter unchanged.
    EXPECT_EQ(counter, 1);
}

// ---- output names

TEST(ReportOutput, TheOutputNameMustBeOnePathComponent)
{
    TempFolder folder;
    // Accepted names are any single path component, including Thai text, inner spaces and dots.
    // Empty or blank names, the two dot names, either slash, a drive colon, wildcards, tabs and
    // pipes are refused.
    const struct {
        QString name;
        bool ok;
    } cases[] = {
        {QStringLiteral("Rep0001"), true}, {QStringLiteral("รายงาน 1"), true},
        {QStringLiteral("a.b"), true},     {QString(), false},
        {QStringLiteral("  "), false},     {QStringLiteral("."), false},
        {QStringLiteral(".."), false},     {QStringLiteral("../x"), false},
        {QStringLiteral("a/b"), false},    {QStringLiteral("a\\b"), false},
        {QStringLiteral("c:x"), false},    {QStringLiteral("a*"), false},
        {QStringLiteral("a\tb"), false},   {QStringLiteral("a|b"), false},
    };
    for (const auto &c : cases) {
        // Both paths use the same folder and name and differ only in their .txt and .ini endings.
        const ReportOutputFiles files = ReportOutputPaths(folder.path(), c.name);
        EXPECT_EQ(files.ok(), c.ok) << c.name.toStdString();
        if (c.ok) {
            EXPECT_EQ(files.textPath, folder.file(c.name + QStringLiteral(".txt")));
            EXPECT_EQ(files.layoutPath, folder.file(c.name + QStringLiteral(".ini")));
        } else {
            // A refused name gives no paths at all and a non-empty error message instead.
            EXPECT_TRUE(files.textPath.isEmpty());
            EXPECT_TRUE(files.layoutPath.isEmpty());
            EXPECT_FALSE(files.error.isEmpty());
        }
    }
}

// ---- reading

TEST(ReportReader, SplitsLinesAtEveryKindOfLineEnd)
{
    // CR LF, lone LF and lone CR each end a line, and a final line end adds no empty line. LF
    // followed by CR counts as two ends, so "a\n\rb" gives a, an empty line and b. A leading UTF-8
    // byte-order mark is dropped.
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a", {QStringLiteral("a")}},
        {"a\r\nb", {QStringLiteral("a"), QStringLiteral("b")}},
        {"a\r\nb\r\n", {QStringLiteral("a"), QStringLiteral("b")}},
        {"a\nb\n", {QStringLiteral("a"), QStringLiteral("b")}},
        {"a\rb", {QStringLiteral("a"), QStringLiteral("b")}},
        {"\r\n", {QString()}},
        {"a\r\n\r\nb", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"a\n\rb", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"\f", {FileFF}},
        {"\xEF\xBB\xBFx|\r\n\f", {QStringLiteral("x|"), FileFF}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeReportText(c.bytes).lines, c.lines) << c.bytes.toStdString();
}

TEST(ReportReader, FilesOfOlderToolsAreReadAsWindows874)
{
    // "5<" + the Thai word for sow, a top-left corner cell, a form feed.
    const QByteArray bytes("5<\xE1\xC1\xE8\xCA\xD8\xA1\xC3|1<\xE7|\r\n\f");
    // Bytes that are not valid UTF-8 are decoded as Windows-874, and the flag records this so that
    // cell parsing can treat the decoded characters as line pieces.
    const ReportText text = DecodeReportText(bytes);
    EXPECT_TRUE(text.windows874);
    ASSERT_EQ(text.lines.size(), 2);
    const ReportLineCells cells = SplitReportLine(text.lines.at(0));
    ASSERT_EQ(cells.cells.size(), 2);
    EXPECT_EQ(ParseTextCell(cells.cells.at(0), text.windows874).text, QStringLiteral("แม่สุกร"));
    // With the flag set, the character decoded from the last byte of the line is read as a line
    // piece.
    const TextCell corner = ParseTextCell(cells.cells.at(1), text.windows874);
    EXPECT_EQ(corner.kind, TextCellKind::Piece);
    EXPECT_EQ(corner.piece, LinePiece::TopLeft);
    // The same character in a UTF-8 file is a Thai sign, not a line piece.
    EXPECT_EQ(ParseTextCell(cells.cells.at(1), false).kind, TextCellKind::Text);
}

TEST(ReportReader, MissingAndUnreadableFilesAreToldApart)
{
    TempFolder folder;
    // A path that does not exist is Missing, while an existing path that cannot be read as a file,
    // here a folder, is Unreadable.
    EXPECT_EQ(ReadReportTextFile(folder.file(QStringLiteral("none.txt"))).status,
              ReportReadStatus::Missing);
    EXPECT_EQ(ReadReportTextFile(folder.subfolder(QStringLiteral("dir.txt"))).status,
              ReportReadStatus::Unreadable);
}

TEST(ReportReader, DamagedBytesAreReadWithoutLoss)
{
    // Every byte value from 0 to 255, twice over, so the pipe and the form feed each occur exactly
    // twice.
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    bytes += bytes;
    const ReportText text = DecodeReportText(bytes);
    // These bytes are not valid UTF-8, so the decoder falls back to Windows-874.
    EXPECT_TRUE(text.windows874);
    int pipes = 0;
    int formFeeds = 0;
    for (const QString &line : text.lines) {
        formFeeds += int(line.count(FileFF));
        const ReportLineCells cells = SplitReportLine(line);
        pipes += int(cells.cells.size());
        // Both parsers are run on every cell only to show they cope with arbitrary text; their
        // results are not checked.
        for (const QString &cell : cells.cells)
            ParseTextCell(cell, true);
        for (const QString &cell : ColumnLineCells(line))
            ParseColumnCell(cell);
    }
    // Decoding and splitting neither lost nor added a pipe or a form feed.
    EXPECT_EQ(pipes, 2);
    EXPECT_EQ(formFeeds, 2);
}

TEST(ReportReader, SplitsALineIntoCellsKeepingEveryCharacter)
{
    // A cell far wider than usual, to show that cells are never cut.
    const QString longWord(150, QLatin1Char('x'));
    // Each cell is the text before a pipe, kept with all its spaces and signs. Empty cells between
    // two pipes are kept, and whatever follows the last pipe, such as a form feed, comes back as
    // rest. A line with no pipe is all rest.
    const struct {
        QString line;
        QStringList cells;
        QString rest;
    } cases[] = {
        {QString(), {}, QString()},
        {QStringLiteral("abc"), {}, QStringLiteral("abc")},
        {QStringLiteral("18<--|12<--|8>--|"),
         {QStringLiteral("18<--"), QStringLiteral("12<--"), QStringLiteral("8>--")},
         QString()},
        {QStringLiteral("a||b|") + FileFF,
         {QStringLiteral("a"), QString(), QStringLiteral("b")},
         FileFF},
        {QStringLiteral(" 2< x <= y |"), {QStringLiteral(" 2< x <= y ")}, QString()},
        {QStringLiteral("200<") + longWord + QLatin1Char('|'),
         {QStringLiteral("200<") + longWord},
         QString()},
    };
    for (const auto &c : cases) {
        const ReportLineCells cells = SplitReportLine(c.line);
        EXPECT_EQ(cells.cells, c.cells) << c.line.toStdString();
        EXPECT_EQ(cells.rest, c.rest) << c.line.toStdString();
    }
}

TEST(ReportReader, PageEndsOfEachView)
{
    // The text and column-print views end a page on a line that starts with a form feed. The
    // column view judges only the part after the last pipe, so a form feed before the cells or
    // between two pipes does not count for it.
    const struct {
        QString line;
        bool text, column, columnPrint;
    } cases[] = {
        {FileFF, true, true, true},
        {FileFF + QStringLiteral("x"), true, true, true},
        {QStringLiteral("a|b|") + FileFF, false, true, false},
        {FileFF + QStringLiteral("a|b|"), true, false, true},
        {QStringLiteral("a|") + FileFF + QStringLiteral("|"), false, false, false},
        {QStringLiteral("a|b|"), false, false, false},
        {QString(), false, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsTextPageEnd(c.line), c.text) << c.line.toStdString();
        EXPECT_EQ(IsColumnPageEnd(c.line), c.column) << c.line.toStdString();
        EXPECT_EQ(IsColumnPrintPageEnd(c.line), c.columnPrint) << c.line.toStdString();
    }
}

// ---- text-view cells

TEST(TextCells, ParseWidthMarkAndText)
{
    using K = TextCellKind;
    using A = CellAlignment;
    // Spaces around the width are skipped, and the width is followed by an optional mark: < left,
    // > right, ^ center, or left when there is no mark. Text starting with two dashes is a rule,
    // text starting with a line-drawing character is a piece, and anything else is plain text. A
    // missing, non-numeric or too large width gives 0 with widthValid false, but the mark and text
    // are still parsed.
    const struct {
        QString cell;
        int width;
        bool valid;
        bool mark;
        A alignment;
        QString text;
        K kind;
    } cases[] = {
        {QStringLiteral("2<"), 2, true, true, A::Left, QString(), K::Empty},
        {QStringLiteral("45"), 45, true, false, A::Left, QString(), K::Empty},
        {QStringLiteral(" 8>12.5"), 8, true, true, A::Right, QStringLiteral("12.5"), K::Text},
        {QStringLiteral("6^ab"), 6, true, true, A::Center, QStringLiteral("ab"), K::Text},
        {QStringLiteral("40<แม่สุกร <> ^"), 40, true, true, A::Left, QStringLiteral("แม่สุกร <> ^"),
         K::Text},
        {QStringLiteral("18<--"), 18, true, true, A::Left, QStringLiteral("--"), K::Rule},
        {QStringLiteral("18<--x y"), 18, true, true, A::Left, QStringLiteral("--x y"), K::Rule},
        {QStringLiteral("10<a--b"), 10, true, true, A::Left, QStringLiteral("a--b"), K::Text},
        {QStringLiteral("10<-1"), 10, true, true, A::Left, QStringLiteral("-1"), K::Text},
        // A text that begins with a sign that makes a two-sign token keeps its width.
        {QStringLiteral("5<=x"), 5, true, true, A::Left, QStringLiteral("=x"), K::Text},
        {QStringLiteral("5>=x"), 5, true, true, A::Right, QStringLiteral("=x"), K::Text},
        {QStringLiteral("5<>x"), 5, true, true, A::Left, QStringLiteral(">x"), K::Text},
        {QStringLiteral("5 <x"), 5, true, true, A::Left, QStringLiteral("x"), K::Text},
        {QStringLiteral("<abc"), 0, false, true, A::Left, QStringLiteral("abc"), K::Text},
        {QStringLiteral("x<abc"), 0, false, true, A::Left, QStringLiteral("abc"), K::Text},
        {QStringLiteral("99999<a"), 0, false, true, A::Left, QStringLiteral("a"), K::Text},
        {QString(), 0, false, false, A::Left, QString(), K::Empty},
        {QStringLiteral("1<┼"), 1, true, true, A::Left, QStringLiteral("┼"), K::Piece},
    };
    for (const auto &c : cases) {
        const TextCell cell = ParseTextCell(c.cell);
        SCOPED_TRACE(c.cell.toStdString());
        EXPECT_EQ(cell.width, c.width);
        EXPECT_EQ(cell.widthValid, c.valid);
        EXPECT_EQ(cell.hasMark, c.mark);
        EXPECT_EQ(cell.alignment, c.alignment);
        EXPECT_EQ(cell.text, c.text);
        EXPECT_EQ(cell.kind, c.kind);
    }
}

TEST(TextCells, EveryLineDrawingCodeIsAPiece)
{
    const struct {
        char16_t box;
        LinePiece piece;
    } cases[] = {
        {u'┌', LinePiece::TopLeft},    {u'┐', LinePiece::TopRight},
        {u'└', LinePiece::BottomLeft}, {u'┘', LinePiece::BottomRight},
        {u'─', LinePiece::Horizontal}, {u'│', LinePiece::Vertical},
        {u'┼', LinePiece::Cross},      {u'┬', LinePiece::DownTee},
        {u'┴', LinePiece::UpTee},      {u'├', LinePiece::LeftTee},
        {u'┤', LinePiece::RightTee},
    };
    // Windows-874 byte codes from 0xE7 upward match the eleven pieces in table order.
    int code = 0xE7;
    for (const auto &c : cases) {
        EXPECT_EQ(LinePieceOf(QChar(c.box)), c.piece);
        EXPECT_EQ(LinePieceChar(c.piece), QChar(c.box));
        // The Windows-874 byte of the same code.
        const QChar thai(char16_t(0x0E00 + code - 0xA0));
        EXPECT_EQ(LinePieceOf(thai, true), c.piece) << code;
        // Without the Windows-874 flag the same character is Thai text, not a piece.
        EXPECT_EQ(LinePieceOf(thai, false), LinePiece::None) << code;
        // Only the first character counts; the rest of the text is ignored.
        const TextCell cell =
            ParseTextCell(QStringLiteral("3<") + box(c.box) + QStringLiteral("x"));
        EXPECT_EQ(cell.kind, TextCellKind::Piece);
        EXPECT_EQ(cell.piece, c.piece);
        ++code;
    }
    // All eleven pieces were checked, so the codes ran from 0xE7 through 0xF1.
    EXPECT_EQ(code, 0xF2);
    // A Thai letter outside that byte range is not a piece, even with the flag set.
    EXPECT_EQ(LinePieceOf(QChar(u'ก'), true), LinePiece::None);
    EXPECT_TRUE(LinePieceChar(LinePiece::None).isNull());
}

TEST(TextCells, RulesAndAlignment)
{
    // A rule is two dashes shorter than its width, but always has at least one dash: width 10
    // gives 8, and widths 2 and 0 give 1.
    EXPECT_EQ(RuleText(2), QStringLiteral("-"));
    EXPECT_EQ(RuleText(0), QStringLiteral("-"));
    EXPECT_EQ(RuleText(10), QStringLiteral("--------"));
    // The offset is 0 for left, cell minus text for right, and half of that for center, and it
    // goes negative when the text is wider. For example, right 4 against 10 gives -6, center 10
    // against 5 gives 2, and center 5 against 8 gives -3, halved toward zero to -1.
    const struct {
        CellAlignment alignment;
        int cell, text, offset;
    } cases[] = {
        {CellAlignment::Left, 10, 4, 0},   {CellAlignment::Left, 2, 9, 0},
        {CellAlignment::Right, 10, 4, 6},  {CellAlignment::Right, 4, 10, -6},
        {CellAlignment::Center, 10, 5, 2}, {CellAlignment::Center, 5, 8, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AlignedOffset(c.alignment, c.cell, c.text), c.offset) << c.cell << " " << c.text;
}

// ---- column-view cells

TEST(ColumnCells, ColourMarksAreRemovedOnce)
{
    using C = CellColor;
    // $$ anywhere marks red and @@ marks blue, and blue wins when both appear, in either order.
    // Each mark is removed only once, so $$12$$ keeps its second $$. A cell of dashes alone is a
    // rule, but dashes after other text are not.
    const struct {
        QString cell;
        QString text;
        C color;
        bool rule;
    } cases[] = {
        {QStringLiteral("1,234.50"), QStringLiteral("1,234.50"), C::Default, false},
        {QStringLiteral("$$1,234"), QStringLiteral("1,234"), C::Red, false},
        {QStringLiteral("1,2$$34"), QStringLiteral("1,234"), C::Red, false},
        {QStringLiteral("@@ยอดรวม"), QStringLiteral("ยอดรวม"), C::Blue, false},
        {QStringLiteral("$$@@12"), QStringLiteral("12"), C::Blue, false},
        {QStringLiteral("@@12$$"), QStringLiteral("12"), C::Blue, false},
        {QStringLiteral("$$12$$"), QStringLiteral("12$$"), C::Red, false},
        {QStringLiteral("--"), QStringLiteral("--"), C::Default, true},
        {QStringLiteral("a--"), QStringLiteral("a--"), C::Default, false},
        {QString(), QString(), C::Default, false},
    };
    for (const auto &c : cases) {
        const ColumnCell cell = ParseColumnCell(c.cell);
        EXPECT_EQ(cell.text, c.text) << c.cell.toStdString();
        EXPECT_EQ(cell.color, c.color) << c.cell.toStdString();
        EXPECT_EQ(cell.rule, c.rule) << c.cell.toStdString();
    }
}

TEST(ColumnCells, ALineGivesAtMostFortyNineColumns)
{
    QString line;
    // Sixty numbered cells, more than one column line can hold.
    for (int i = 1; i <= 60; ++i)
        line += QString::number(i) + QLatin1Char('|');
    const QStringList cells = ColumnLineCells(line);
    // Columns past the 49th are dropped, so the last cell kept is 49.
    ASSERT_EQ(cells.size(), 49);
    EXPECT_EQ(cells.last(), QStringLiteral("49"));
    EXPECT_EQ(ColumnLineCells(QStringLiteral("a|b|c|")).size(), 3);
}

// ---- padding to a pixel width

TEST(PadToPixelWidth, FillsUpToTheWidthAndNoFurther)
{
    // The default application font is used, so exact lengths vary by system and only the bounds
    // are checked.
    const QFontMetrics metrics{QFont()};
    const QString start = QStringLiteral("สุดหน้า 3");
    const QString fill = QStringLiteral("- ");
    for (const int width : {0, 10, 300, 5000}) {
        // The fill is appended at least once, even for a width of 0, and then repeated until the
        // text is at least as wide as asked.
        const QString padded = PadToPixelWidth(metrics, width, start, fill);
        ASSERT_TRUE(padded.startsWith(start + fill)) << width;
        EXPECT_GE(metrics.horizontalAdvance(padded), width);
        // When more than one fill was added, dropping the last one must leave the text narrower
        // than asked, so no fill beyond the needed one is added.
        if (padded.size() > start.size() + fill.size()) {
            EXPECT_LT(metrics.horizontalAdvance(padded.chopped(fill.size())), width) << width;
        }
    }
    // With an empty fill the start text comes back unchanged.
    EXPECT_EQ(PadToPixelWidth(metrics, 100, start, QString()), start);
}
