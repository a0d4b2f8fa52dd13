/*
 * Checks the builders of box-drawing rows by reading each built row back through SplitReportLine
 * and ParseTextCell, the same path the text view takes. Every cell is written as a width, an
 * alignment mark, its text and a closing '|'. Single pieces, the four kinds of border row, the
 * column format and text rows are compared as exact strings. One test also checks that every row
 * of a box lines up under the corners and tees of its top row, and an empty list of widths yields
 * no box at all.
 */
#include "reporting/boxcells.h"

#include "reporting/reportfile.h"

#include <gtest/gtest.h>

using namespace reporting;
using namespace reporting::jxBoxUtils;

namespace {

// The cells of a built row as the text view reads them.
std::vector<TextCell> cellsOf(const QString &row)
{
    // Every built row must end on its last '|', so nothing may be left over after the cells; the
    // row's text is printed when this fails.
    const ReportLineCells line = SplitReportLine(row);
    EXPECT_TRUE(line.rest.isEmpty()) << row.toStdString();
    std::vector<TextCell> cells;
    for (const QString &cell : line.cells)
        cells.push_back(ParseTextCell(cell));
    return cells;
}

// Positions (from 0) where each cell of a row starts, and the row's full width.
std::vector<int> starts(const std::vector<TextCell> &cells, int *width = nullptr)
{
    std::vector<int> result;
    // Starts are running sums of the cell widths: widths 1, 12, 1, 8, 1 give starts 0, 1, 13, 14,
    // 22 and a full width of 23.
    int x = 0;
    for (const TextCell &cell : cells) {
        result.push_back(x);
        x += cell.width;
    }
    if (width)
        *width = x;
    return result;
}

} // namespace

TEST(BoxCells, SingleCells)
{
    // An empty cell has a width and a mark but no text, while a line cell holds a single '─'
    // whatever its width.
    EXPECT_EQ(MakeEmptyCell(45), QStringLiteral("45<|"));
    EXPECT_EQ(MakeLineCell(12), QStringLiteral("12<─|"));
    const struct {
        QString cell;
        LinePiece piece;
    } cases[] = {
        {MakeTopLeftCell(), LinePiece::TopLeft},
        {MakeTopRightCell(), LinePiece::TopRight},
        {MakeBottomLeftCell(), LinePiece::BottomLeft},
        {MakeBottomRightCell(), LinePiece::BottomRight},
        {MakeVerticalCell(), LinePiece::Vertical},
        {MakeDownTeeCell(), LinePiece::DownTee},
        {MakeCrossCell(), LinePiece::Cross},
        {MakeUpTeeCell(), LinePiece::UpTee},
        {MakeLeftTeeCell(), LinePiece::LeftTee},
        {MakeRightTeeCell(), LinePiece::RightTee},
    };
    for (const auto &c : cases) {
        // Each piece is a one-wide, left-aligned cell holding LinePieceChar of its piece, and it
        // must read back as a Piece cell of that same kind.
        EXPECT_EQ(c.cell, QStringLiteral("1<") + LinePieceChar(c.piece) + QLatin1Char('|'));
        const std::vector<TextCell> cells = cellsOf(c.cell);
        ASSERT_EQ(cells.size(), 1u);
        EXPECT_EQ(cells[0].kind, TextCellKind::Piece);
        EXPECT_EQ(cells[0].piece, c.piece);
        EXPECT_EQ(cells[0].width, 1);
    }
}

TEST(BoxCells, RowsOfABoxOfTwoColumns)
{
    const std::vector<int> widths{12, 8};
    // Two columns give five cells per row: a border piece, 12, a join, 8 and a border piece. Only
    // the pieces differ between the top, rule, split and bottom rows.
    EXPECT_EQ(MakeBoxTopRow(widths), QStringLiteral("1<┌|12<─|1<┬|8<─|1<┐|"));
    EXPECT_EQ(MakeBoxRuleRow(widths), QStringLiteral("1<├|12<─|1<┼|8<─|1<┤|"));
    EXPECT_EQ(MakeBoxSplitRow(widths), QStringLiteral("1<├|12<─|1<┬|8<─|1<┤|"));
    EXPECT_EQ(MakeBoxBottomRow(widths), QStringLiteral("1<└|12<─|1<┴|8<─|1<┘|"));
    EXPECT_EQ(MakeBoxColumnFormat(widths), QStringLiteral("1<│|12|1<│|8|1<│|"));
    // A text with no leading mark is centred ('^'), while a leading '>' makes the cell
    // right-aligned and is itself dropped.
    EXPECT_EQ(MakeBoxTextRow(widths, {QStringLiteral("ชื่อ"), QStringLiteral(">12.5")}),
              QStringLiteral("1<│|12^ชื่อ|1<│|8>12.5|1<│|"));
}

TEST(BoxCells, TheBarsOfEveryRowStandUnderTheJoinsOfTheTopRow)
{
    // With widths 30, 12, 1 and 7, the top row's cells are 1, 30, 1, 12, 1, 1, 1, 7, 1 wide, so
    // its joins stand at 0, 31, 44, 46 and 54 and the row is 55 wide.
    const std::vector<int> widths{30, 12, 1, 7};
    int topWidth = 0;
    const std::vector<TextCell> top = cellsOf(MakeBoxTopRow(widths));
    const std::vector<int> topStarts = starts(top, &topWidth);
    // Positions of the corners and tees: every second cell.
    std::vector<int> joins;
    for (std::size_t i = 0; i < top.size(); i += 2)
        joins.push_back(topStarts[i]);

    // The text row leaves its second text empty and gives the fourth none, so both short and
    // missing texts must keep the widths of the top row.
    const QString rows[] = {
        MakeBoxRuleRow(widths), MakeBoxSplitRow(widths), MakeBoxBottomRow(widths),
        MakeBoxColumnFormat(widths),
        MakeBoxTextRow(widths, {QStringLiteral("a"), {}, QStringLiteral("<b")})};
    for (const QString &row : rows) {
        SCOPED_TRACE(row.toStdString());
        int width = 0;
        const std::vector<TextCell> cells = cellsOf(row);
        const std::vector<int> rowStarts = starts(cells, &width);
        EXPECT_EQ(width, topWidth);
        ASSERT_EQ(cells.size(), top.size());
        // Even-indexed cells are the border and join pieces, and each must start exactly where the
        // top row's join does.
        for (std::size_t i = 0; i < cells.size(); i += 2) {
            EXPECT_EQ(rowStarts[i], joins[i / 2]);
            EXPECT_EQ(cells[i].kind, TextCellKind::Piece);
        }
    }
}

TEST(BoxCells, TextRowMarks)
{
    const struct {
        QString text;
        QString cell;
        CellAlignment alignment;
        QString shown;
    } cases[] = {
        {QStringLiteral("ab"), QStringLiteral("10^ab|"), CellAlignment::Center,
         QStringLiteral("ab")},
        {QString(), QStringLiteral("10^|"), CellAlignment::Center, QString()},
        {QStringLiteral(">12"), QStringLiteral("10>12|"), CellAlignment::Right,
         QStringLiteral("12")},
        {QStringLiteral("<x"), QStringLiteral("10<x|"), CellAlignment::Left, QStringLiteral("x")},
        {QStringLiteral("^y"), QStringLiteral("10^y|"), CellAlignment::Center, QStringLiteral("y")},
        {QStringLiteral("=5"), QStringLiteral("10^=5|"), CellAlignment::Center,
         QStringLiteral("=5")},
        {QStringLiteral("a|b"), QStringLiteral("10^a¦b|"), CellAlignment::Center,
         QStringLiteral("a¦b")},
        {QStringLiteral("a\r\nb"), QStringLiteral("10^a  b|"), CellAlignment::Center,
         QStringLiteral("a  b")},
    };
    // A leading '<', '>' or '^' picks the alignment and is removed; any other first character,
    // such as '=', stays, and the text is centred. A '|' inside the text becomes '¦' and CR LF
    // becomes two blanks, so no text can end its cell or the row early.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // A single column of width 10 puts each text between two vertical cells, so the text cell
        // is always cells[1].
        const QString row = MakeBoxTextRow({10}, {c.text});
        EXPECT_EQ(row, MakeVerticalCell() + c.cell + MakeVerticalCell());
        const std::vector<TextCell> cells = cellsOf(row);
        ASSERT_EQ(cells.size(), 3u);
        EXPECT_EQ(cells[1].width, 10);
        EXPECT_EQ(cells[1].alignment, c.alignment);
        EXPECT_EQ(cells[1].text, c.shown);
    }
    // Texts missing for the last columns are empty, centred.
    EXPECT_EQ(MakeBoxTextRow({3, 4}, {QStringLiteral("a")}), QStringLiteral("1<│|3^a|1<│|4^|1<│|"));
}

TEST(BoxCells, NoWidthsNoBox)
{
    const std::vector<int> none;
    // Every builder returns an empty string when there are no widths, even when a text is given.
    EXPECT_TRUE(MakeBoxTopRow(none).isEmpty());
    EXPECT_TRUE(MakeBoxRuleRow(none).isEmpty());
    EXPECT_TRUE(MakeBoxSplitRow(none).isEmpty());
    EXPECT_TRUE(MakeBoxBottomRow(none).isEmpty());
    EXPECT_TRUE(MakeBoxColumnFormat(none).isEmpty());
    EXPECT_TRUE(MakeBoxTextRow(none, {QStringLiteral("a")}).isEmpty());
}
