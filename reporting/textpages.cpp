/*
 * Turns a report text file's lines into what the text view shows and prints: page counts, display
 * rows with page-number rows, the body's scroll layout, a print font size, and sheets with header
 * and page number. Reports wider than the sheet are cut into bands across. PlanTextBands scores
 * cut places with TextPlaces and plans position ranges for the whole file and for each page, and
 * TextBandLine then rewrites one line into the lead cells followed by one band's cells.
 * ComposeTextPages only computes positions into PrintedPage values. PaintPrintedPage draws them,
 * through PrintColRow for column reports or DrawTextLine (LayoutTextLine, PieceStrokes) for text
 * reports. SheetLineHeight repeats ComposeTextPages' vertical arithmetic, so a margin changed in
 * one must change in the other.
 */
#include "reporting/textpages.h"

#include "reporting/dynarray.h"
#include "reporting/reportfonts.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <limits>

namespace reporting {

namespace {

// Index of the last page-end line, -1 when there is none.
int lastPageEnd(const QStringList &lines)
{
    // Scanning from the end makes the first match the last page end.
    for (int i = int(lines.size()) - 1; i >= 0; --i)
        if (IsTextPageEnd(lines[i]))
            return i;
    return -1;
}

bool hasTrailingText(const QStringList &lines)
{
    // With no page end the start is 0, so the whole file is checked; lines of spaces only do not
    // count as text.
    for (int i = lastPageEnd(lines) + 1; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            return true;
    return false;
}

} // namespace

int TextPageCount(const QStringList &lines)
{
    // Example: if CountTextPages gives 3 and a non-blank line follows the last page end, the
    // result is 4; with only blank lines after it, 3.
    return CountTextPages(lines) + (hasTrailingText(lines) ? 1 : 0);
}

// Applies the TextPageCount rule to column print page ends, counted here directly. Example: "A",
// end, "B", end, "C" gives pages 2 and last 3, and "C" adds a page, so 3.
int ColumnPrintPageCount(const QStringList &lines)
{
    int pages = 0;
    int last = -1;
    for (int i = 0; i < lines.size(); ++i)
        if (IsColumnPrintPageEnd(lines[i])) {
            ++pages;
            last = i;
        }
    for (int i = last + 1; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            return pages + 1;
    return pages;
}

int SheetLineHeight(const QStringList &fileLines, const TextPrintSetup &setup,
                    const TDynArray &flags, const PrintMetrics &m)
{
    // Clamped exactly as ComposeTextPages clamps it, so both reserve the same rows.
    const int headerRows = qBound(0, setup.headerRows, ReportFile::MaxBandRows);
    // The header rows and the row below them, as ComposeTextPages lays them out.
    const int above = headerRows > 0 ? headerRows + 1 : 0;
    // The lines of each page, from page 1 at 0.
    std::vector<int> counts(1, 0);
    // Each page end opens a new count and is not itself counted, so "a", "b", end, "c" gives
    // counts {2, 1}.
    for (const QString &line : fileLines) {
        if (setup.columnReport ? IsColumnPrintPageEnd(line) : IsTextPageEnd(line))
            counts.push_back(0);
        else
            ++counts.back();
    }
    int tallest = 0;
    // Only flagged pages up to pageCount take part. Pages longer than PageLines are left out, so
    // they never shrink the line height.
    for (int page = 1; page <= setup.pageCount && page <= int(counts.size()); ++page)
        if (flags.IsSet(page) && counts[size_t(page - 1)] <= ReportFile::PageLines)
            tallest = qMax(tallest, counts[size_t(page - 1)]);
    // No flagged page has lines, so the font's own height is kept.
    if (tallest == 0)
        return m.lineHeight;
    // The last line may start no lower than the bottom limit of ComposeTextPages, 1.5 lines
    // above the foot's margin.
    const double room = m.paperHeight - m.mm(10) - m.mm(8);
    // Rows needed: the header block, tallest - 1 steps down to the last line, and the 1.5 lines
    // kept above the foot. Example: 2 header rows (above 3), tallest 60, room 2700 gives 2700 /
    // 63.5 = 42.5, so 42.
    const int fitted = int(std::floor(room / (above + tallest - 1 + 1.5)));
    // Never below 1 and never above the font's line height, so this only ever shrinks lines.
    return qBound(1, fitted, m.lineHeight);
}

DisplayLines BuildDisplayLines(const QStringList &fileLines)
{
    DisplayLines result;
    int page = 0;
    bool endsWithAddedRow = false;
    for (const QString &line : fileLines) {
        if (IsTextPageEnd(line)) {
            // Each page end becomes a form feed plus a running page number (1, 2, …) and is
            // followed by one empty row.
            result.lines << QString(ReportFile::FormFeed) + QString::number(++page);
            result.lines << QString();
            endsWithAddedRow = true;
        } else {
            result.lines << line;
            endsWithAddedRow = false;
        }
    }
    // Only the row added after the final page end goes; a report line never does.
    if (endsWithAddedRow)
        result.lines.removeLast();
    // Taken from TextPageCount, so a page after the last page end counts even though it has no
    // form-feed row.
    result.pageCount = TextPageCount(fileLines);
    return result;
}

BodyLayout ComputeBodyLayout(int lineCount, int charCount, int width, int height, int bar,
                             int verticalPos, int horizontalPos)
{
    BodyLayout layout;
    const int reportWidth = charCount * TextView::CharWidth + TextView::LeftMargin;
    // Recomputes the rows that fit a box height; the vertical bar is needed when fewer rows fit
    // than there are lines.
    auto rows = [&](int boxHeight) {
        layout.boxHeight = boxHeight;
        layout.visibleRows = qMax(0, (boxHeight - TextView::TopMargin) / TextView::RowHeight);
        layout.vertical = layout.visibleRows < lineCount;
    };
    // Order matters: a horizontal bar takes height, which can newly require the vertical bar.
    // Example: height 200, bar 17, 11 lines gives (200-10)/17 = 11 rows and no bar. A wide report
    // then leaves (183-10)/17 = 10 rows, so the vertical bar shows and the width is cut again.
    rows(height);
    layout.boxWidth = width - (layout.vertical ? bar : 0);
    layout.horizontal = reportWidth > layout.boxWidth;
    if (layout.horizontal) {
        rows(height - bar);
        layout.boxWidth = width - (layout.vertical ? bar : 0);
    }
    if (layout.vertical) {
        // The largest first line that still fills the box down to the last line.
        layout.verticalMax = lineCount - layout.visibleRows;
        layout.first = qBound(0, verticalPos, layout.verticalMax);
        layout.last = layout.first + layout.visibleRows - 1;
    } else {
        layout.first = 0;
        // Everything fits; last is -1 for no lines.
        layout.last = lineCount - 1;
    }
    if (layout.horizontal) {
        const int spare = reportWidth - layout.boxWidth;
        // Horizontal scrolling goes in 10-pixel steps, rounded up: 25 spare pixels give 3 steps.
        layout.horizontalMax = (spare + 9) / 10;
        const int pos = qBound(0, horizontalPos, layout.horizontalMax);
        // At 0 the left margin shows and at the maximum the report's right edge meets the box's
        // right edge. In between, each step moves 10 pixels from 0 without the margin, so step 2
        // gives -20.
        if (pos == 0)
            layout.originX = TextView::LeftMargin;
        else if (pos == layout.horizontalMax)
            layout.originX = layout.boxWidth - reportWidth;
        else
            layout.originX = -10 * pos;
    }
    return layout;
}

int ChoosePrintFontSize(int charCount, int printableWidth, const ReportFontSettings &fonts,
                        const std::function<int(int size)> &zeroWidthAt)
{
    // Sizes are tried in order 1, 2, 3; size 3 is taken without measuring, even if it does not fit
    // either.
    int size = fonts.ReportFontSize1;
    if (charCount * zeroWidthAt(size) > printableWidth) {
        size = fonts.ReportFontSize2;
        if (charCount * zeroWidthAt(size) > printableWidth)
            size = fonts.ReportFontSize3;
    }
    return size;
}

int PrintMetrics::mm(double millimetres) const
{
    // Rounded to the nearest unit: at 11.81 dots per mm, 8 mm gives 94.48, so 94.
    return int(std::lround(millimetres * dotsPerMM));
}

std::vector<PrintedPage> ComposeTextPages(const QStringList &fileLines, const TextPrintSetup &setup,
                                          const TDynArray &flags, const PrintMetrics &m,
                                          const std::function<int(const QString &)> &textWidth)
{
    std::vector<PrintedPage> pages;
    const int headerRows = qBound(0, setup.headerRows, ReportFile::MaxBandRows);
    // A line starting below this limit goes to a continuation sheet. This keeps 1.5 lines clear
    // above the 10 mm foot where the page number sits.
    const double bottomLimit = m.paperHeight - m.mm(10) - 1.5 * m.lineHeight;
    int y = m.mm(8);

    // A page past pageCount is never printed, even when flagged.
    auto selected = [&](int page) { return page <= setup.pageCount && flags.IsSet(page); };
    // Resets y for each sheet. Left header texts go at 15 mm, centre texts are centred on the
    // paper, and right texts end 10 mm from the right edge. An empty text is skipped, but its row
    // still takes a line, and one blank line follows the header block.
    auto startSheet = [&](int page, bool continuation) {
        PrintedPage sheet;
        sheet.reportPage = page;
        sheet.continuation = continuation;
        y = m.mm(8);
        if (headerRows > 0) {
            for (int row = 0; row < headerRows; ++row) {
                const QString left = setup.left.value(row);
                const QString center = setup.center.value(row);
                const QString right = setup.right.value(row);
                if (!left.isEmpty())
                    sheet.header.push_back({m.mm(15), y, left});
                if (!center.isEmpty())
                    sheet.header.push_back({m.paperWidth / 2 - textWidth(center) / 2, y, center});
                if (!right.isEmpty())
                    sheet.header.push_back({m.paperWidth - m.mm(10) - textWidth(right), y, right});
                y += m.lineHeight;
            }
            y += m.lineHeight;
        }
        pages.push_back(std::move(sheet));
    };
    // Numbers the last sheet pushed, which is the last sheet of page `page`, whether or not it is
    // a continuation.
    auto endPage = [&](int page) {
        QString text = TextView::PageNumberText + QLatin1Char(' ') + QString::number(page) +
                       QLatin1Char('/') + QString::number(setup.pageCount);
        // The sheets across of one page are told apart by their part.
        const int bands = page >= 1 && page <= int(setup.pageBands.size())
                              ? setup.pageBands[size_t(page - 1)]
                              : setup.bands;
        // Example: page 4 of 10, band 1 of 3 appends BandText and "2/3" after "4/10".
        if (bands > 1)
            text += TextView::BandText + QString::number(setup.band + 1) + QLatin1Char('/') +
                    QString::number(bands);
        // Cut to PageNumberLength characters and right-aligned 10 mm from the right edge, half a
        // line above the foot margin.
        text = text.left(TextView::PageNumberLength);
        pages.back().pageNumber = PrintedText{m.paperWidth - m.mm(10) - textWidth(text),
                                              m.paperHeight - m.mm(10) - m.lineHeight / 2, text};
    };

    // `p` is the current report page from 1. The first sheet opens only when a first line is met,
    // so an empty file yields no sheets.
    int p = 1;
    bool first = true;
    for (const QString &fullLine : fileLines) {
        // Every character prints: a line wider than the sheet was cut into bands before.
        const QString &line = fullLine;
        if (first) {
            if (selected(p))
                startSheet(p, false);
            first = false;
        }
        // The page-end line itself is never printed; it closes page p and opens p+1 when that page
        // is selected.
        if (setup.columnReport ? IsColumnPrintPageEnd(line) : IsTextPageEnd(line)) {
            if (selected(p))
                endPage(p);
            ++p;
            if (selected(p))
                startSheet(p, false);
            continue;
        }
        // Lines of unselected pages are still walked so page ends keep `p` right.
        if (!selected(p))
            continue;
        // Checked before placing, so a line starting exactly at the limit stays on the sheet.
        if (y > bottomLimit)
            startSheet(p, true);
        // An empty line takes its row but adds no text.
        if (!line.isEmpty())
            pages.back().lines.push_back({m.mm(15), y, line});
        y += m.lineHeight;
    }
    // Text after the last page end is a page of its own and gets its number too.
    if (selected(p) && !pages.empty() && pages.back().reportPage == p && !pages.back().pageNumber)
        endPage(p);
    return pages;
}

std::vector<PlacedCell> PlaceCells(const QString &line)
{
    // Positions a text takes: its characters less the marks that sit on another.
    auto displayLength = [](const QString &text) {
        // Example: a base letter with two non-spacing marks over it counts as one position.
        int n = 0;
        for (const QChar c : text)
            if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_Enclosing)
                ++n;
        return n;
    };
    std::vector<PlacedCell> placed;
    int at = 0;
    for (const QString &text : SplitReportLine(line).cells) {
        PlacedCell p;
        p.at = at;
        p.cell = ParseTextCell(text);
        if (p.cell.kind == TextCellKind::Text) {
            const int length = displayLength(p.cell.text);
            // The text's positions within the cell follow its alignment; `at` only adds cell
            // widths, so cells lie edge to edge.
            p.textStart = at + AlignedOffset(p.cell.alignment, p.cell.width, length);
            p.textEnd = p.textStart + length;
        }
        at += p.cell.width;
        placed.push_back(std::move(p));
    }
    return placed;
}

namespace {

bool IsBandedLine(const QString &line)
{
    // Empty lines and page ends are neither measured nor cut into bands.
    return !line.isEmpty() && !IsTextPageEnd(line);
}

QString CellText(int width, const struct TextCell &cell)
{
    // A cell without a mark is written back as empty room of the given width.
    if (!cell.hasMark)
        return QString::number(width) + QLatin1Char('|');
    // Re-encodes a cell with a new width: width 5, centred "Total" gives "5^Total|".
    const QChar mark = cell.alignment == CellAlignment::Right    ? QLatin1Char('>')
                       : cell.alignment == CellAlignment::Center ? QLatin1Char('^')
                                                                 : QLatin1Char('<');
    return QString::number(width) + mark + cell.text + QLatin1Char('|');
}

// The cells of positions [first, end) of a line, from position `first` on.
QString BandCells(const std::vector<PlacedCell> &cells, int first, int end)
{
    QString out;
    // `at` is the next position written; gapTo fills a skip with an empty cell, so at 20 a cell at
    // 24 first gets "4|". It never moves `at` back.
    int at = first;
    auto gapTo = [&](int position) {
        if (position > at)
            out += QString::number(position - at) + QLatin1Char('|');
        at = qMax(at, position);
    };
    for (const PlacedCell &p : cells) {
        const int a = p.at;
        const int b = p.at + p.cell.width;
        if (p.cell.width <= 0)
            continue;
        // The cell clipped to the band's range.
        const int from = qMax(a, first);
        const int to = qMin(b, end);
        if (p.cell.kind == TextCellKind::Text) {
            // A text wholly inside the band is written unchanged, unless an earlier text already
            // ran past its start.
            if (a >= first && b <= end) {
                if (a < at)
                    continue;
                gapTo(a);
                out += CellText(p.cell.width, p.cell);
                at = b;
            } else if (p.cell.alignment == CellAlignment::Center && from < to && from >= at) {
                // A heading over a group of columns heads the group's columns in every band.
                gapTo(from);
                out += CellText(to - from, p.cell);
                at = to;
            } else if (p.textStart >= first && p.textStart < end && p.textStart >= at) {
                // Crossing the band's edge: the whole text in the band it starts in.
                gapTo(p.textStart);
                const int width = p.textEnd - p.textStart;
                out += QString::number(width) + QLatin1Char('<') + p.cell.text + QLatin1Char('|');
                at += width;
            }
            continue;
        }
        // Rules, pieces and empty cells are clipped to the band, so a rule crossing an edge is cut
        // there.
        if (to <= from || from < at)
            continue;
        gapTo(from);
        out += CellText(to - from, p.cell);
        at = to;
    }
    // The band is as wide as its range, so what follows it keeps its place.
    gapTo(end);
    return out;
}

// A title: a line whose one text is its only cell that is not empty. It is printed in
// every band whose lead it starts in, so it does not hold the lead back.
bool IsTitleLine(const std::vector<PlacedCell> &cells)
{
    // Any rule or piece makes the line a non-title; exactly one text cell is required.
    int texts = 0;
    for (const PlacedCell &p : cells) {
        if (p.cell.kind == TextCellKind::Text)
            ++texts;
        else if (p.cell.kind != TextCellKind::Empty)
            return false;
    }
    return texts == 1;
}

} // namespace

int TextLineWidth(const QString &line)
{
    // Only cell widths count, whatever text or marks the cells hold.
    int width = 0;
    for (const QString &text : SplitReportLine(line).cells)
        width += ParseTextCell(text).width;
    return width;
}

namespace {

// Where the cells of some lines lie: the places no text lies across, no heading underline
// ("--") and no cell of a centred group heading, and the places where a cell ends.
struct TextPlaces {
    // Indexed by boundary position 0..widest. True where the boundary is not strictly inside any
    // text.
    std::vector<bool> noText;
    std::vector<bool> noRule;
    std::vector<bool> noGroup;
    // True where some cell ends exactly at that boundary.
    std::vector<bool> cellEnds;
    // The leftmost text start, or widest when there is no text.
    int firstText = 0;

    TextPlaces(const QStringList &lines, int from, int to, int widest, bool withTitles)
        : cellEnds(size_t(widest) + 1, false), firstText(widest)
    {
        // Sized widest + 2 because `across` may decrement index widest + 1.
        std::vector<int> texts(size_t(widest) + 2, 0);
        std::vector<int> rules(size_t(widest) + 2, 0);
        std::vector<int> groups(size_t(widest) + 2, 0);
        // Marks the positions strictly inside [start, end).
        auto across = [&](std::vector<int> &counts, int start, int end) {
            start = qBound(0, start + 1, widest + 1);
            end = qBound(0, end, widest + 1);
            if (start < end) {
                ++counts[size_t(start)];
                --counts[size_t(end)];
            }
        };
        for (int i = from; i < to; ++i) {
            if (!IsBandedLine(lines[i]))
                continue;
            const std::vector<PlacedCell> cells = PlaceCells(lines[i]);
            // Titles are left out when asked, so a title's long text does not block the lead.
            if (!withTitles && IsTitleLine(cells))
                continue;
            for (const PlacedCell &p : cells) {
                const int end = p.at + p.cell.width;
                if (end <= widest)
                    cellEnds[size_t(end)] = true;
                if (p.cell.kind == TextCellKind::Rule)
                    across(rules, p.at, end);
                if (p.cell.kind != TextCellKind::Text)
                    continue;
                if (p.cell.alignment == CellAlignment::Center)
                    across(groups, p.at, end);
                // A text of no positions blocks nothing.
                if (p.textEnd <= p.textStart)
                    continue;
                firstText = qMin(firstText, qMax(0, p.textStart));
                across(texts, p.textStart, p.textEnd);
            }
        }
        noText = running(texts, widest);
        noRule = running(rules, widest);
        noGroup = running(groups, widest);
    }

    // Running sums of the difference array; a boundary is free where the sum is zero.
    static std::vector<bool> running(const std::vector<int> &counts, int widest)
    {
        std::vector<bool> free(size_t(widest) + 1, false);
        int sum = 0;
        for (int p = 0; p <= widest; ++p) {
            sum += counts[size_t(p)];
            free[size_t(p)] = sum == 0;
        }
        return free;
    }

    // How good a place between two bands is: 4 between columns with nothing cut, 3 with a
    // group heading cut, 2 with a heading underline cut, 1 between texts, 0 through a
    // text.
    int Quality(int p) const
    {
        const size_t i = size_t(p);
        // Example: a boundary where a cell ends, no text crosses, and only a centred group crosses
        // gives 3.
        if (!noText[i])
            return 0;
        if (!cellEnds[i])
            return 1;
        if (!noRule[i])
            return 2;
        return noGroup[i] ? 4 : 3;
    }

    // The best place in (low, high] of at least `least` quality, the furthest of equal
    // ones; `low` when there is none. `groups`: whole groups count.
    int Best(int low, int high, bool groups, int least = 1) const
    {
        // Starting below `least` rejects weaker places. The downward scan with a strict ">" keeps
        // the furthest of equal ones.
        int best = low;
        int quality = least - 1;
        for (int p = qMin(high, int(noText.size()) - 1); p > low; --p) {
            int q = Quality(p);
            // Without `groups`, cutting a group heading scores as well as a clean cut.
            if (q == 4 && !groups)
                q = 3;
            if (q > quality) {
                best = p;
                quality = q;
            }
        }
        return best;
    }

    // The first columns: as many as end, between cells and texts, in `room` positions.
    int Lead(int room) const
    {
        // The lead must end at a cell end with no text cut (quality 2 or more) past the first
        // text; otherwise there is no lead.
        const int p = Best(firstText, room, true, 2);
        return p > firstText ? p : 0;
    }
};

BandPlan PlanBands(const QStringList &lines, int from, int to, int fitChars)
{
    BandPlan plan;
    // The widest line fixes the positions to be cut; page ends and empty lines do not count.
    int widest = 0;
    for (int i = from; i < to; ++i)
        if (IsBandedLine(lines[i]))
            widest = qMax(widest, TextLineWidth(lines[i]));
    // Fits: one band with no lead, even when widest is 0.
    if (widest <= fitChars) {
        plan.ranges.push_back({0, widest});
        return plan;
    }
    // The lead: at most a third of the sheet.
    const int lead = TextPlaces(lines, from, to, widest, false).Lead(fitChars / 3);
    plan.lead = lead;
    const TextPlaces all(lines, from, to, widest, true);
    auto cut = [&](bool groups) {
        std::vector<std::pair<int, int>> ranges;
        int first = 0;
        while (first < widest) {
            // Later bands lose the lead's positions. Example: fitChars 120 and lead 30 allow up to
            // 120, then 90 per band.
            const int room = first == 0 ? fitChars : fitChars - plan.lead;
            int end = qMin(widest, first + room);
            if (end < widest) {
                const int p = all.Best(first, end, groups);
                // With no scored place, the band is cut at its full room, through whatever lies
                // there.
                if (p > first)
                    end = p;
            }
            ranges.push_back({first, end});
            first = end;
        }
        return ranges;
    };
    // Groups stay whole unless that takes more bands.
    plan.ranges = cut(true);
    std::vector<std::pair<int, int>> fewer = cut(false);
    // Only strictly fewer bands justify cutting group headings.
    if (fewer.size() < plan.ranges.size())
        plan.ranges = std::move(fewer);
    return plan;
}

} // namespace

const BandPlan &TextBands::Page(int page) const
{
    // -1 or any out-of-range page gives the whole-file plan held in this object's base.
    return page >= 0 && page < int(pages.size()) ? pages[size_t(page)] : *this;
}

size_t TextBands::MostBands() const
{
    // Counts the whole-file plan too.
    size_t most = ranges.size();
    for (const BandPlan &plan : pages)
        most = qMax(most, plan.ranges.size());
    return most;
}

TextBands PlanTextBands(const QStringList &lines, int fitChars)
{
    TextBands bands;
    fitChars = qMax(1, fitChars);
    // The whole-file plan, used for page -1.
    static_cast<BandPlan &>(bands) = PlanBands(lines, 0, int(lines.size()), fitChars);
    int pageStart = 0;
    // Running to lines.size() closes the last page, so there is one plan per page end plus one.
    for (int i = 0; i <= int(lines.size()); ++i)
        if (i == int(lines.size()) || IsTextPageEnd(lines[i])) {
            bands.pages.push_back(PlanBands(lines, pageStart, i, fitChars));
            pageStart = i + 1;
        }
    return bands;
}

QString TextBandLine(const QString &line, const TextBands &bands, size_t band, int page)
{
    const BandPlan &plan = bands.Page(page);
    // Unchanged when the page has one band, the band is beyond its count, or the line is empty or
    // a page end.
    if (plan.ranges.size() <= 1 || band >= plan.ranges.size() || !IsBandedLine(line))
        return line;
    const std::vector<PlacedCell> cells = PlaceCells(line);
    const auto [first, end] = plan.ranges[band];
    if (band == 0 || plan.lead == 0)
        return BandCells(cells, first, end);
    // A centred heading reaching into the band heads it there, not the lead as well.
    std::vector<PlacedCell> lead = cells;
    for (PlacedCell &p : lead)
        if (p.cell.kind == TextCellKind::Text && p.cell.alignment == CellAlignment::Center &&
            p.at < end && p.at + p.cell.width > first) {
            p.cell.kind = TextCellKind::Empty;
            p.cell.text.clear();
        }
    // The lead's cells [0, lead) come first, then the band's cells counted from `first`.
    return BandCells(lead, 0, plan.lead) + BandCells(cells, first, end);
}

std::vector<int> PageStarts(const std::vector<PrintedPage> &pages)
{
    std::vector<int> starts;
    // Example: sheets page 1, page 1 continued, page 2 give {1, 3}.
    for (int i = 0; i < int(pages.size()); ++i)
        if (!pages[i].continuation)
            starts.push_back(i + 1);
    return starts;
}

PieceGeometry ScreenPieceGeometry()
{
    // The default members are the screen geometry in pixels.
    return {};
}

PieceGeometry PrintPieceGeometry(const PrintMetrics &m)
{
    // One piece per character position, reaching the rows above and below so boxes close.
    PieceGeometry g;
    // At least 1, so PieceStrokes never divides by zero.
    g.step = qMax(1, m.charWidth);
    g.half = g.step / 2;
    g.right = g.step;
    g.mid = m.lineHeight / 2;
    // Both reach one unit into the row above, so vertical strokes join across rows.
    g.top = -1;
    g.topFull = -1;
    g.bottom = m.lineHeight;
    return g;
}

std::vector<QLine> PieceStrokes(LinePiece piece, int x0, int y, int width, const PieceGeometry &g)
{
    std::vector<QLine> s;
    const int mid = y + g.mid;
    const int top = y + g.top;
    const int topFull = y + g.topFull;
    const int bottom = y + g.bottom;
    if (piece == LinePiece::Horizontal) {
        // One stroke across the whole cell, drawn only when the cell holds at least one step.
        if (width / g.step > 0)
            s.emplace_back(x0, mid, x0 + width, mid);
        return s;
    }
    // Only whole steps are drawn: width 20 at step 6 gives 3 pieces and leaves 2 units empty.
    const int n = width / g.step;
    for (int k = 0; k < n; ++k) {
        const int a = x0 + g.step * k;
        const int c = a + g.half;
        switch (piece) {
        case LinePiece::TopLeft:
            s.emplace_back(c, bottom, c, mid);
            s.emplace_back(c, mid, a + g.right, mid);
            break;
        case LinePiece::TopRight:
            s.emplace_back(a, mid, c, mid);
            s.emplace_back(c, mid, c, bottom);
            break;
        case LinePiece::BottomLeft:
            s.emplace_back(c, top, c, mid);
            s.emplace_back(c, mid, a + g.right, mid);
            break;
        case LinePiece::BottomRight:
            s.emplace_back(a, mid, c, mid);
            s.emplace_back(c, mid, c, top);
            break;
        case LinePiece::Vertical:
            s.emplace_back(c, top, c, bottom);
            break;
        case LinePiece::Cross:
            s.emplace_back(a, mid, a + g.right, mid);
            s.emplace_back(c, topFull, c, bottom);
            break;
        case LinePiece::DownTee:
            s.emplace_back(a, mid, a + g.right, mid);
            s.emplace_back(c, mid, c, bottom);
            break;
        case LinePiece::UpTee:
            s.emplace_back(a, mid, a + g.right, mid);
            s.emplace_back(c, mid, c, top);
            break;
        case LinePiece::LeftTee:
            s.emplace_back(c, topFull, c, bottom);
            s.emplace_back(c, mid, a + g.right, mid);
            break;
        case LinePiece::RightTee:
            s.emplace_back(a, mid, c, mid);
            s.emplace_back(c, topFull, c, bottom);
            break;
        default:
            break;
        }
    }
    return s;
}

QString RuleFill(const QFontMetrics &metrics, int pixelWidth)
{
    QString rule(QLatin1Char('-'));
    const int dash = metrics.horizontalAdvance(rule);
    // A dash of no width would never reach the target; one hyphen is returned.
    if (dash <= 0)
        return rule;
    // May overshoot `pixelWidth` by up to one hyphen.
    while (metrics.horizontalAdvance(rule) < pixelWidth)
        rule += QLatin1Char('-');
    return rule;
}

std::vector<PlacedText> LayoutTextLine(const QString &line, int x, int unit, int ruleSpare, int gap,
                                       bool windows874,
                                       const std::function<int(const QString &)> &measure,
                                       const std::function<QString(int)> &ruleFill)
{
    std::vector<PlacedText> placed;
    if (line.isEmpty())
        return placed;
    for (const QString &cellText : SplitReportLine(line).cells) {
        const auto cell = ParseTextCell(cellText, windows874);
        if (!cell.widthValid)
            continue; // a damaged cell is skipped rather than ending the drawing
        // Cell width in drawing units; x advances by it for every valid cell, drawn or not.
        const int w = cell.width * unit;
        // A rule becomes hyphens `ruleSpare` short of its cell.
        QString text = cell.kind == TextCellKind::Rule ? ruleFill(w - ruleSpare) : cell.text;
        if (!text.isEmpty() && cell.kind != TextCellKind::Empty) {
            PlacedText p;
            p.kind = cell.kind;
            p.piece = cell.piece;
            p.cellX = x;
            p.cellWidth = w;
            // A piece takes its whole cell; a text takes its measured width at its aligned offset.
            p.width = cell.kind == TextCellKind::Piece ? w : measure(text);
            p.x = cell.kind == TextCellKind::Piece ? x
                                                   : x + AlignedOffset(cell.alignment, w, p.width);
            p.text = std::move(text);
            placed.push_back(std::move(p));
        }
        x += w;
    }
    // Keep every text `gap` clear of its neighbours: it may run over empty room, never
    // into the next text.
    int previousEnd = std::numeric_limits<int>::min() / 2;
    for (size_t i = 0; i < placed.size(); ++i) {
        PlacedText &p = placed[i];
        if (p.kind == TextCellKind::Piece) {
            // A piece's strokes stay in their cell; the vertical one stands in the middle.
            previousEnd = p.cellX + p.cellWidth / 2;
            continue;
        }
        const int low = previousEnd + gap;
        int high = std::numeric_limits<int>::max() / 2;
        if (i + 1 < placed.size()) {
            const PlacedText &next = placed[i + 1];
            // The next text's original start less the gap, but never left of the next cell's edge.
            high = qMax(next.cellX, next.x - gap);
        }
        // Moved right to clear the previous text, then left to end by `high`, never left of `low`.
        int start = qMax(p.x, low);
        if (start + p.width > high)
            start = qMax(low, high - p.width);
        // Example: width 100 with 70 of room gives scale 0.7 and width 70. With 40 of room the
        // scale stays 0.6, so the text is 60 wide, runs 20 past `high`, and pushes the next text's
        // `low` on.
        if (start + p.width > high && p.width > 0) {
            // Narrower down to a readable limit; past it the text pushes the next one on.
            constexpr double Narrowest = 0.6;
            p.scale = qMax(Narrowest, (high - start) / double(p.width));
            p.width = qMax(1, int(p.width * p.scale));
        }
        p.x = start;
        previousEnd = p.x + p.width;
    }
    return placed;
}

void DrawTextLine(QPainter &painter, const QString &line, int x, int y, int unit, int ruleSpare,
                  const PieceGeometry &geometry, bool windows874, const QColor &background)
{
    if (line.isEmpty())
        return;
    const QFontMetrics metrics = painter.fontMetrics();
    // The gap is half a unit, at least 1.
    const std::vector<PlacedText> placed = LayoutTextLine(
        line, x, unit, ruleSpare, qMax(1, unit / 2), windows874,
        [&](const QString &text) { return metrics.horizontalAdvance(text); },
        [&](int width) { return RuleFill(metrics, width); });
    for (const PlacedText &p : placed) {
        if (p.kind == TextCellKind::Piece) {
            for (const QLine &stroke : PieceStrokes(p.piece, p.x, y, p.cellWidth, geometry))
                painter.drawLine(stroke);
            continue;
        }
        // Only texts and rules get the background; pieces are stroked over whatever is there.
        if (background.isValid())
            painter.fillRect(QRect(p.x, y, p.width, metrics.height()), background);
        // Scales horizontally only, around the text's baseline start.
        if (p.scale < 1.0) {
            painter.save();
            painter.translate(p.x, y + metrics.ascent());
            painter.scale(p.scale, 1.0);
            painter.drawText(0, 0, p.text);
            painter.restore();
        } else {
            painter.drawText(p.x, y + metrics.ascent(), p.text);
        }
    }
}

void PrintColRow(QPainter &painter, const QString &line, int x, int y,
                 const std::vector<ColumnFormat> &columns, int charWidth, bool printColor)
{
    const QFontMetrics metrics = painter.fontMetrics();
    // The pen is kept so each cell's colour is reset before the next.
    const QPen black = painter.pen();
    // Every "|" closes a record; the rest after the last one is the next record.
    const ReportLineCells split = SplitReportLine(line);
    for (size_t c = 0; c < columns.size(); ++c) {
        const int w = columns[c].width * charWidth;
        // Example: "a|b|c" gives cells "a" and "b" with rest "c", so column 3 gets "c" and any
        // later column nothing.
        QString text = c < size_t(split.cells.size())    ? split.cells[qsizetype(c)]
                       : c == size_t(split.cells.size()) ? split.rest
                                                         : QString();
        // A rule fills its column less two positions before the cell is parsed.
        if (text.startsWith(QStringLiteral("--")))
            text = RuleFill(metrics, w - 2 * charWidth);
        const auto cell = ParseColumnCell(text);
        if (printColor && cell.color != CellColor::Default)
            painter.setPen(cell.color == CellColor::Red ? Qt::red : Qt::blue);
        // Aligned by the column's format, not by anything in the cell.
        const int tx =
            x + AlignedOffset(columns[c].alignment, w, metrics.horizontalAdvance(cell.text));
        painter.drawText(tx, y + metrics.ascent(), cell.text);
        painter.setPen(black);
        x += w;
    }
}

void PaintPrintedPage(QPainter &painter, const PrintedPage &page, const PrintMetrics &m,
                      bool windows874, const TextPrintSetup &setup)
{
    const QFontMetrics metrics = painter.fontMetrics();
    auto drawAt = [&](const PrintedText &t) {
        // `y` is the text's top, so the baseline is placed one ascent lower.
        painter.drawText(t.x, t.y + metrics.ascent(), t.text);
    };
    for (const PrintedText &t : page.header)
        drawAt(t);
    const PieceGeometry geometry = PrintPieceGeometry(m);
    // Text lines draw rules two character widths short, with no background.
    for (const PrintedText &t : page.lines)
        if (setup.columnReport)
            PrintColRow(painter, t.text, t.x, t.y, setup.columns, m.charWidth, setup.printColor);
        else
            DrawTextLine(painter, t.text, t.x, t.y, m.charWidth, 2 * m.charWidth, geometry,
                         windows874, QColor());
    if (page.pageNumber)
        drawAt(*page.pageNumber);
}

} // namespace reporting
