/*
 * Lays out, draws and sends out the printout of one farm note, sharing a single printout object
 * between calls. run copies the date, title and lines into the printout, creating it on first use.
 * It then either hands the printout to an installed runner or drives a high-resolution A4 QPrinter
 * through print or Qt's preview. Print asks Layout for pages: breakLine wraps each line to the
 * body width, and PaginateMemoRows cuts the rows into pages sized from geometry. RenderPage then
 * draws each page in turn. The printout keeps its contents between calls until FreeMemoPrint
 * destroys it.
 */
#include "core/forms/farmnotesprint.h"

#include "core/forms/onscreen.h"

#include "core/global.h"
#include "core/forms/printoutput.h"
#include "core/forms/uprn.h"
#include "core/zqdate.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace core {

namespace {

const QString HeadingText = QStringLiteral("บันทึกประจำฟาร์ม");
const QString FontName = QStringLiteral("AngsanaUPC");

// A function-local static, so the runner exists on first use; while it is empty, run uses the real
// printer or preview.
MemoPrintRunner &printRunner()
{
    static MemoPrintRunner runner;
    return runner;
}

// The one printout shared by run, FreeMemoPrint and CurrentMemoPrint; it stays empty until run
// first needs it.
std::unique_ptr<TPrintMemo> &printMemo()
{
    static std::unique_ptr<TPrintMemo> memo;
    return memo;
}

// The parts of a line that fit `width`, broken where Thai and Latin text may break.
QStringList breakLine(const QString &line, const QFont &font, QPaintDevice &device, qreal width)
{
    // An empty line returns one blank row rather than none, so blank lines in the note keep their
    // vertical space on paper.
    if (line.isEmpty())
        return {QString()};
    QTextLayout layout(line, font, &device);
    QTextOption option;
    // Breaks at word boundaries where possible and anywhere otherwise, so a run wider than the
    // body is cut into parts instead of running past the margin.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList parts;
    layout.beginLayout();
    // Each created line is given the full body width; textStart and textLength then give the slice
    // of the source line it took.
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(width);
        parts << line.mid(row.textStart(), row.textLength());
    }
    layout.endLayout();
    if (parts.isEmpty())
        parts << line;
    return parts;
}

} // namespace

QList<MemoPage> PaginateMemoRows(const QStringList &rows, int firstPageRows, int otherPageRows)
{
    // Clamping keeps the loop moving: a page size of 0, which Layout gets when a row is taller
    // than the body, would otherwise add 0 to next forever.
    firstPageRows = qMax(1, firstPageRows);
    otherPageRows = qMax(1, otherPageRows);
    QList<MemoPage> pages;
    MemoPage first;
    first.header = true;
    // mid past the end yields an empty list, so empty text still gives the header page. Example: 5
    // rows, first 2, other 3 gives rows 0–1 on page one, then page two with firstRow 2 and rows
    // 2–4.
    first.rows = rows.mid(0, firstPageRows);
    pages << first;
    for (int next = firstPageRows; next < rows.size(); next += otherPageRows) {
        MemoPage page;
        page.firstRow = next;
        page.rows = rows.mid(next, otherPageRows);
        pages << page;
    }
    return pages;
}

struct TPrintMemo::Geometry {
    qreal mmX = 1, mmY = 1; // device units per millimetre
    QRectF body;            // inside the margins
    qreal headingHeight = 0;
    qreal infoHeight = 0;
    qreal ruleHeight = 0;
    qreal rowHeight = 0;
};

// floor drops the time-of-day fraction, so the foot line shows only the day the printout object
// was created.
TPrintMemo::TPrintMemo() : m_printDate(std::floor(Global::CurrentDateNumber())) {}

QFont TPrintMemo::HeadingFont() const
{
    QFont font(FontName, 20);
    font.setBold(true);
    return font;
}

QFont TPrintMemo::TextFont() const
{
    return QFont(FontName, 16);
}

TPrintMemo::Geometry TPrintMemo::geometry(QPaintDevice &device) const
{
    Geometry g;
    // 25.4 mm per inch turns dots per inch into device units per millimetre; at 1200 dpi that is
    // about 47.2 units per mm.
    g.mmX = device.logicalDpiX() / 25.4;
    g.mmY = device.logicalDpiY() / 25.4;
    const QMarginsF m = MarginsMm();
    g.body =
        QRectF(m.left() * g.mmX, m.top() * g.mmY, device.width() - (m.left() + m.right()) * g.mmX,
               device.height() - (m.top() + m.bottom()) * g.mmY);
    const QFontMetricsF heading(HeadingFont(), &device);
    const QFontMetricsF text(TextFont(), &device);
    g.headingHeight = heading.height() * 1.4;
    g.infoHeight = text.height() * 1.3;
    g.ruleHeight = 3 * g.mmY;
    g.rowHeight = text.lineSpacing();
    return g;
}

QList<MemoPage> TPrintMemo::Layout(QPaintDevice &device) const
{
    const Geometry g = geometry(device);
    QStringList rows;
    for (const QString &line : m_lines)
        rows << breakLine(line, TextFont(), device, g.body.width());
    const qreal headerHeight = g.headingHeight + g.infoHeight + g.ruleHeight;
    // Truncation rounds down so a partial row never spills below the body. Example: body 1000,
    // header 150, row 40 gives 21 rows on the first page and 25 on later pages.
    const int first = int((g.body.height() - headerHeight) / g.rowHeight);
    const int other = int(g.body.height() / g.rowHeight);
    return PaginateMemoRows(rows, first, other);
}

void TPrintMemo::RenderPage(QPainter &painter, const QList<MemoPage> &pages, int index) const
{
    // An index outside the pages draws nothing.
    if (index < 0 || index >= pages.size())
        return;
    QPaintDevice &device = *painter.device();
    const Geometry g = geometry(device);
    const MemoPage &page = pages[index];
    qreal y = g.body.top();
    if (page.header) {
        painter.setFont(HeadingFont());
        painter.drawText(QRectF(g.body.left(), y, g.body.width(), g.headingHeight),
                         Qt::AlignHCenter | Qt::AlignVCenter, HeadingText);
        y += g.headingHeight;
        painter.setFont(TextFont());
        // The date takes the first third of the body width and the title the remaining two thirds.
        const qreal half = g.body.width() / 3;
        painter.drawText(QRectF(g.body.left(), y, half, g.infoHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("วันที่  ") + m_dateText);
        painter.drawText(QRectF(g.body.left() + half, y, g.body.width() - half, g.infoHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("หัวข้อ  ") + m_title);
        y += g.infoHeight;
        // The rule runs through the middle of its 3 mm band.
        const qreal ruleY = y + g.ruleHeight / 2;
        painter.drawLine(QPointF(g.body.left(), ruleY), QPointF(g.body.right(), ruleY));
        y += g.ruleHeight;
    }
    painter.setFont(TextFont());
    for (const QString &row : page.rows) {
        painter.drawText(QRectF(g.body.left(), y, g.body.width(), g.rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, row);
        y += g.rowHeight;
    }
    // The foot line sits in the bottom margin, below the last row any page can hold.
    const qreal footTop = g.body.bottom() + 4 * g.mmY;
    const QRectF foot(g.body.left(), footTop, g.body.width(), g.rowHeight);
    // Both foot texts share one rectangle: the print date is aligned left and the page number
    // right.
    painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("พิมพ์เมื่อ ") + ZqDate::ThaiDateText(1, m_printDate));
    painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("หน้า ") + QString::number(index + 1));
}

int TPrintMemo::Print(QPagedPaintDevice &device) const
{
    // Layout uses the same device as the painting, so the wrap widths and row counts match what is
    // drawn.
    const QList<MemoPage> pages = Layout(device);
    QPainter painter;
    // When the painter cannot start, 0 is returned, which the print path reports as no output.
    if (!painter.begin(&device))
        return 0;
    for (int i = 0; i < pages.size(); ++i) {
        // A new page is started only between pages; calling it before the first page would leave a
        // blank sheet.
        if (i > 0)
            device.newPage();
        RenderPage(painter, pages, i);
    }
    painter.end();
    return int(pages.size());
}

// The current runner is moved aside before the new one goes in, and the destructor puts it back,
// so nested scopes unwind in order.
ScopedMemoPrintRunner::ScopedMemoPrintRunner(MemoPrintRunner runner)
    : m_previous(std::move(printRunner()))
{
    printRunner() = std::move(runner);
}

ScopedMemoPrintRunner::~ScopedMemoPrintRunner()
{
    printRunner() = std::move(m_previous);
}

namespace {

// A4 portrait on the current printer; the layout draws its own margins.
void setUpPrinter(QPrinter &printer)
{
    uPrn::Printer().ConfigurePrinter(printer);
    // Full page with zero margins makes device coordinates start at the sheet edge, so the margins
    // from MarginsMm apply once, in geometry.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setDocName(HeadingText);
}

void run(const QString &dateText, const QString &title, const QStringList &lines, MemoOutput output)
{
    auto &memo = printMemo();
    if (!memo)
        memo = std::make_unique<TPrintMemo>();
    memo->SetDateText(dateText);
    memo->SetTitle(title);
    memo->SetLines(lines);
    // An installed runner replaces all output; no QPrinter is built in that case.
    if (printRunner()) {
        printRunner()(*memo, output);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer);
    if (output == MemoOutput::Print) {
        // Printing happens only when ChoosePrintOutput agrees; CheckPrintOutput is told whether at
        // least one page came out.
        if (ChoosePrintOutput(printer))
            CheckPrintOutput(printer, memo->Print(printer) > 0);
        return;
    }
    PreparePreviewPrinter(printer);
    QPrintPreviewDialog preview(&printer, OwnerWindow());
    PlaceOver(preview, preview.parentWidget());
    preview.setWindowTitle(HeadingText);
    TPrintMemo *shown = memo.get();
    // paintRequested can fire again for each preview refresh, and each time the printout is laid
    // out afresh on the preview's printer.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [shown](QPrinter *target) { shown->Print(*target); });
    preview.exec();
}

} // namespace

void PreviewMemoPrint(const QString &dateText, const QString &title, const QStringList &lines)
{
    run(dateText, title, lines, MemoOutput::Preview);
}

void PrintMemoText(const QString &dateText, const QString &title, const QStringList &lines)
{
    run(dateText, title, lines, MemoOutput::Print);
}

void FreeMemoPrint()
{
    // The next preview or print creates a new printout, which takes its print date anew.
    printMemo().reset();
}

TPrintMemo *CurrentMemoPrint()
{
    return printMemo().get();
}

} // namespace core
