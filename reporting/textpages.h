#pragma once

#include "reporting/reportfile.h"
#include "reporting/reportlayout.h"

#include <QColor>
#include <QLine>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QFont;
class QFontMetrics;
class QPainter;

// The text view's page arithmetic: display lines, the body's scroll layout, the print
// font, and which report lines land where on which printed sheet. All of it is free of
// widgets; the drawing routines at the end take a painter only.
namespace reporting {

class TDynArray;
struct ReportFontSettings;

namespace TextView {
// Screen geometry of the body, in pixels.
constexpr int RowHeight = 17;
constexpr int TopMargin = 10;
constexpr int CharWidth = 6;
constexpr int LeftMargin = 5;
constexpr int ScrollLargeChange = 10;
inline const QString PageEndText = QStringLiteral("สุดหน้า");
inline const QString PageNumberText = QStringLiteral("แผ่นที่:");
inline const QString BandText = QStringLiteral(" ส่วน ");
constexpr int PageNumberLength = 30;
} // namespace TextView

// The pages of a report text file: its page-end lines, plus one when text follows the
// last page end (a file cut short still shows and prints all its lines).
int TextPageCount(const QStringList &lines);

// What the body shows: every line, a page end as the form feed followed by its page
// number and then an empty row; no empty row after the final page end.
struct DisplayLines {
    QStringList lines;
    int pageCount = 0;
};
DisplayLines BuildDisplayLines(const QStringList &fileLines);

// The scroll layout of the body (its paint box inside the scroll bars).
struct BodyLayout {
    int visibleRows = 0;
    bool vertical = false; // the vertical bar shows
    int verticalMax = 0;
    int first = 0; // first and last visible display lines
    int last = -1;
    bool horizontal = false;
    int horizontalMax = 0;
    int originX = TextView::LeftMargin;
    int boxWidth = 0; // the paint box, less the bars that show
    int boxHeight = 0;
};
// `width` and `height` are the body's client size; `bar` the thickness of a scroll bar;
// the positions are clamped to the bars' ranges.
BodyLayout ComputeBodyLayout(int lineCount, int charCount, int width, int height, int bar,
                             int verticalPos, int horizontalPos);

// The print font size: size 1 when charCount widths of "0" fit in the printable width,
// else size 2, else size 3. `zeroWidthAt` measures "0" at a size.
int ChoosePrintFontSize(int charCount, int printableWidth, const ReportFontSettings &fonts,
                        const std::function<int(int size)> &zeroWidthAt);

// A printed sheet's measures, in canvas units of the oriented paper.
struct PrintMetrics {
    double dotsPerMM = 1.0;
    int paperWidth = 0;
    int paperHeight = 0;
    int lineHeight = 1;
    int charWidth = 1;
    int mm(double millimetres) const;
};

// The header and page rules of a text report.
struct TextPrintSetup {
    int charCount = 0; // a column report: the total of its column widths
    int pageCount = 0;
    int headerRows = 0; // 0 to 5
    QStringList left;
    QStringList center;
    QStringList right;
    // A column report: its lines are printed whole as cells of these columns, a page ends
    // where the first cell holds a form feed, and red and blue marks print in colour when
    // printColor.
    bool columnReport = false;
    std::vector<ColumnFormat> columns;
    bool printColor = true;
    // Printed in bands across: this is band `band` (from 0) of `bands`; the page number
    // says which. `pageBands` (from page 1 at 0), when set, holds each page's own count.
    int band = 0;
    int bands = 1;
    std::vector<int> pageBands;
};

// The printed pages of a column report: its print page-end lines, plus one when text
// follows the last of them.
int ColumnPrintPageCount(const QStringList &lines);

struct PrintedText {
    int x = 0;
    int y = 0;
    QString text;
    bool operator==(const PrintedText &) const = default;
};

// One printed sheet.
struct PrintedPage {
    int reportPage = 0;
    bool continuation = false; // a later sheet of a page longer than the paper
    std::vector<PrintedText> header;
    std::vector<PrintedText> lines; // report lines (cells), x the left margin
    std::optional<PrintedText> pageNumber;
};

// Lays the flagged pages of a report out on sheets: the header on every sheet, the lines
// at one line height apart, a continuation sheet when a page passes the bottom limit, the
// page number ("แผ่นที่: n/count") at the foot of the sheet that ends a page.
// `textWidth` measures a text in the print font. Pages outside `flags` are not printed.
std::vector<PrintedPage> ComposeTextPages(const QStringList &fileLines, const TextPrintSetup &setup,
                                          const TDynArray &flags, const PrintMetrics &metrics,
                                          const std::function<int(const QString &)> &textWidth);
// A text report wider than the sheet, printed in bands across: the first band from the
// left margin, every later one led by the table's first columns (`lead` positions) and
// by the titles that start in them (lines of one text). Bands end between columns where
// no text, heading underline ("--") or centred group heading is cut, else where no text
// is cut when such a place exists.
struct BandPlan {
    int lead = 0;
    std::vector<std::pair<int, int>> ranges; // [first, end) positions of each band
};
struct TextBands : BandPlan {
    // Each page's own plan (its tables may differ), from page 0: a page that fits the
    // sheet is one band, whatever the others need.
    std::vector<BandPlan> pages;
    // The bands of page `page` (from 0); of all the lines as one page for -1.
    const BandPlan &Page(int page) const;
    // The most bands any page has.
    size_t MostBands() const;
};
// The positions a text-report line takes: its cells' widths added up.
int TextLineWidth(const QString &line);
// A text-view cell placed on its line. (The cell types are named `struct`: the writers'
// TextCell() and ColumnCell() routines hide them where a unity batch sees both.)
struct PlacedCell {
    int at = 0; // first position
    struct TextCell cell;
    int textStart = 0; // positions the text takes (Text cells), marks on a letter not counted
    int textEnd = 0;
};
std::vector<PlacedCell> PlaceCells(const QString &line);
// One band for lines that fit `fitChars` positions, else bands of at most `fitChars`;
// planned for all the lines as one page and for each page on its own.
TextBands PlanTextBands(const QStringList &lines, int fitChars);
// The line as band `band` of page `page` (from 0; -1 all the lines as one) prints it: the
// lead cells, then the cells of the band's range moved to follow them. A centred heading
// crossing a band's edge heads its columns on both sides; a rule or line piece crossing
// it is cut there; any other text crossing it prints whole in the band where it starts.
// Page ends stay as they are.
QString TextBandLine(const QString &line, const TextBands &bands, size_t band, int page = -1);

// The line height at which every flagged page a writer laid out for one sheet (at most
// ReportFile::PageLines lines) prints on one sheet with its header: `metrics.lineHeight`
// when they already do, never more.
int SheetLineHeight(const QStringList &fileLines, const TextPrintSetup &setup,
                    const TDynArray &flags, const PrintMetrics &metrics);

// For each flagged page in order, the 1-based sheet it starts on.
std::vector<int> PageStarts(const std::vector<PrintedPage> &pages);

// How line pieces are drawn: one piece per `step`, the vertical stroke at `half`, the
// horizontal one at y + `mid`, from y + `top` (y + `topFull` for crosses and tees) to
// y + `bottom`, the right arm to a + `right`.
struct PieceGeometry {
    int step = TextView::CharWidth;
    int half = 3;
    int right = 6;
    int mid = 8;
    int top = -1;
    int topFull = 0;
    int bottom = 17;
};
PieceGeometry ScreenPieceGeometry();
PieceGeometry PrintPieceGeometry(const PrintMetrics &metrics);

// The strokes of a piece across a cell `width` units wide at (x0, y).
std::vector<QLine> PieceStrokes(LinePiece piece, int x0, int y, int width,
                                const PieceGeometry &geometry);
// Hyphens until at least `pixelWidth` wide (at least one).
QString RuleFill(const QFontMetrics &metrics, int pixelWidth);

// Where the cells of a report line are drawn. A text keeps the place its mark gives it,
// except that it never reaches within `gap` of the text or line before or after it: a
// text wider than its room moves aside or, where none is left, is drawn narrower
// (`scale` below 1), so neighbouring cells never run together. `measure` gives a text's
// width.
struct PlacedText {
    TextCellKind kind = TextCellKind::Text;
    LinePiece piece = LinePiece::None;
    QString text; // a rule: its hyphens
    int cellX = 0;
    int cellWidth = 0;
    int x = 0;     // where the text starts
    int width = 0; // the text's width as drawn
    double scale = 1.0;
};
std::vector<PlacedText> LayoutTextLine(const QString &line, int x, int unit, int ruleSpare, int gap,
                                       bool windows874,
                                       const std::function<int(const QString &)> &measure,
                                       const std::function<QString(int)> &ruleFill);

// Draws one report line of cells at (x, y): `unit` units per character position, rules
// `ruleSpare` units short of their cell. A cell whose width does not read is drawn as
// nothing. `background` invalid: transparent text.
void DrawTextLine(QPainter &painter, const QString &line, int x, int y, int unit, int ruleSpare,
                  const PieceGeometry &geometry, bool windows874, const QColor &background);

// Draws one column-report line at (x, y) on paper: each column `charWidth` units per
// position; a cell beginning "--" is a rule two positions short of its column; the first
// "$$" (red) and "@@" (blue) are removed and colour the text only when `printColor`.
void PrintColRow(QPainter &painter, const QString &line, int x, int y,
                 const std::vector<ColumnFormat> &columns, int charWidth, bool printColor);

// Paints one composed sheet with `font` (the print font).
void PaintPrintedPage(QPainter &painter, const PrintedPage &page, const PrintMetrics &metrics,
                      bool windows874, const TextPrintSetup &setup = {});

} // namespace reporting
