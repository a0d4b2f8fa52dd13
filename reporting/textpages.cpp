#include "reporting/textpages.h"

#include "reporting/dynarray.h"
#include "reporting/reportfonts.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace reporting {

namespace {

// Index of the last page-end line, -1 when there is none.
int lastPageEnd(const QStringList &lines)
{
    for (int i = int(lines.size()) - 1; i >= 0; --i)
        if (IsTextPageEnd(lines[i]))
            return i;
    return -1;
}

bool hasTrailingText(const QStringList &lines)
{
    for (int i = lastPageEnd(lines) + 1; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            return true;
    return false;
}

} // namespace

int TextPageCount(const QStringList &lines)
{
    return CountTextPages(lines) + (hasTrailingText(lines) ? 1 : 0);
}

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

DisplayLines BuildDisplayLines(const QStringList &fileLines)
{
    DisplayLines result;
    int page = 0;
    bool endsWithAddedRow = false;
    for (const QString &line : fileLines) {
        if (IsTextPageEnd(line)) {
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
    result.pageCount = TextPageCount(fileLines);
    return result;
}

BodyLayout ComputeBodyLayout(int lineCount, int charCount, int width, int height, int bar,
                             int verticalPos, int horizontalPos)
{
    BodyLayout layout;
    const int reportWidth = charCount * TextView::CharWidth + TextView::LeftMargin;
    auto rows = [&](int boxHeight) {
        layout.boxHeight = boxHeight;
        layout.visibleRows = qMax(0, (boxHeight - TextView::TopMargin) / TextView::RowHeight);
        layout.vertical = layout.visibleRows < lineCount;
    };
    rows(height);
    layout.boxWidth = width - (layout.vertical ? bar : 0);
    layout.horizontal = reportWidth > layout.boxWidth;
    if (layout.horizontal) {
        rows(height - bar);
        layout.boxWidth = width - (layout.vertical ? bar : 0);
    }
    if (layout.vertical) {
        layout.verticalMax = lineCount - layout.visibleRows;
        layout.first = qBound(0, verticalPos, layout.verticalMax);
        layout.last = layout.first + layout.visibleRows - 1;
    } else {
        layout.first = 0;
        layout.last = lineCount - 1;
    }
    if (layout.horizontal) {
        const int spare = reportWidth - layout.boxWidth;
        layout.horizontalMax = (spare + 9) / 10;
        const int pos = qBound(0, horizontalPos, layout.horizontalMax);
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
    return int(std::lround(millimetres * dotsPerMM));
}

std::vector<PrintedPage> ComposeTextPages(const QStringList &fileLines, const TextPrintSetup &setup,
                                          const TDynArray &flags, const PrintMetrics &m,
                                          const std::function<int(const QString &)> &textWidth)
{
    std::vector<PrintedPage> pages;
    const int headerRows = qBound(0, setup.headerRows, ReportFile::MaxBandRows);
    const double bottomLimit = m.paperHeight - m.mm(10) - 1.5 * m.lineHeight;
    int y = m.mm(8);

    auto selected = [&](int page) { return page <= setup.pageCount && flags.IsSet(page); };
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
    auto endPage = [&](int page) {
        const QString text = (TextView::PageNumberText + QLatin1Char(' ') + QString::number(page) +
                              QLatin1Char('/') + QString::number(setup.pageCount))
                                 .left(TextView::PageNumberLength);
        pages.back().pageNumber = PrintedText{m.paperWidth - m.mm(10) - textWidth(text),
                                              m.paperHeight - m.mm(10) - m.lineHeight / 2, text};
    };

    int p = 1;
    bool first = true;
    for (const QString &fullLine : fileLines) {
        const QString line =
            setup.columnReport ? fullLine : fullLine.left(ReportFile::MaxPrintedLineLength);
        if (first) {
            if (selected(p))
                startSheet(p, false);
            first = false;
        }
        if (setup.columnReport ? IsColumnPrintPageEnd(line) : IsTextPageEnd(line)) {
            if (selected(p))
                endPage(p);
            ++p;
            if (selected(p))
                startSheet(p, false);
            continue;
        }
        if (!selected(p))
            continue;
        if (y > bottomLimit)
            startSheet(p, true);
        if (!line.isEmpty())
            pages.back().lines.push_back({m.mm(15), y, line});
        y += m.lineHeight;
    }
    // Text after the last page end is a page of its own and gets its number too.
    if (selected(p) && !pages.empty() && pages.back().reportPage == p && !pages.back().pageNumber)
        endPage(p);
    return pages;
}

std::vector<int> PageStarts(const std::vector<PrintedPage> &pages)
{
    std::vector<int> starts;
    for (int i = 0; i < int(pages.size()); ++i)
        if (!pages[i].continuation)
            starts.push_back(i + 1);
    return starts;
}

PieceGeometry ScreenPieceGeometry()
{
    return {};
}

PieceGeometry PrintPieceGeometry(const PrintMetrics &m)
{
    // One piece per character position, reaching the rows above and below so boxes close.
    PieceGeometry g;
    g.step = qMax(1, m.charWidth);
    g.half = g.step / 2;
    g.right = g.step;
    g.mid = m.lineHeight / 2;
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
        if (width / g.step > 0)
            s.emplace_back(x0, mid, x0 + width, mid);
        return s;
    }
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
    if (dash <= 0)
        return rule;
    while (metrics.horizontalAdvance(rule) < pixelWidth)
        rule += QLatin1Char('-');
    return rule;
}

void DrawTextLine(QPainter &painter, const QString &line, int x, int y, int unit, int ruleSpare,
                  const PieceGeometry &geometry, bool windows874, const QColor &background)
{
    if (line.isEmpty())
        return;
    const QFontMetrics metrics = painter.fontMetrics();
    const ReportLineCells cells = SplitReportLine(line);
    for (const QString &cellText : cells.cells) {
        const TextCell cell = ParseTextCell(cellText, windows874);
        if (!cell.widthValid)
            continue; // a damaged cell is skipped rather than ending the drawing
        const int w = cell.width * unit;
        QString text = cell.text;
        if (cell.kind == TextCellKind::Rule)
            text = RuleFill(metrics, w - ruleSpare);
        if (!text.isEmpty()) {
            const int tx = x + AlignedOffset(cell.alignment, w, metrics.horizontalAdvance(text));
            if (cell.kind == TextCellKind::Piece) {
                for (const QLine &stroke : PieceStrokes(cell.piece, tx, y, w, geometry))
                    painter.drawLine(stroke);
            } else {
                const QRect box(tx, y, metrics.horizontalAdvance(text), metrics.height());
                if (background.isValid())
                    painter.fillRect(box, background);
                painter.drawText(tx, y + metrics.ascent(), text);
            }
        }
        x += w;
    }
}

void PrintColRow(QPainter &painter, const QString &line, int x, int y,
                 const std::vector<ColumnFormat> &columns, int charWidth, bool printColor)
{
    const QFontMetrics metrics = painter.fontMetrics();
    const QPen black = painter.pen();
    // Every "|" closes a record; the rest after the last one is the next record.
    const ReportLineCells split = SplitReportLine(line);
    for (size_t c = 0; c < columns.size(); ++c) {
        const int w = columns[c].width * charWidth;
        QString text = c < size_t(split.cells.size())    ? split.cells[qsizetype(c)]
                       : c == size_t(split.cells.size()) ? split.rest
                                                         : QString();
        if (text.startsWith(QStringLiteral("--")))
            text = RuleFill(metrics, w - 2 * charWidth);
        const ColumnCell cell = ParseColumnCell(text);
        if (printColor && cell.color != CellColor::Default)
            painter.setPen(cell.color == CellColor::Red ? Qt::red : Qt::blue);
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
        painter.drawText(t.x, t.y + metrics.ascent(), t.text);
    };
    for (const PrintedText &t : page.header)
        drawAt(t);
    const PieceGeometry geometry = PrintPieceGeometry(m);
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
