/*
 * Shows a plain text report with its own scrolling body, and holds the printing shared by both
 * report views. On the print side, MeasureTextPrint picks the font and page metrics,
 * ComposeJobSheets cuts a report wider than the sheet into bands and orders the sheets page by
 * page, and RenderTextReport paints a range of those sheets; ReportJobEngine and PreviewReportJob
 * wrap the same steps for the printer and the preview. TRepBody holds the display lines, its two
 * scroll bars and a paint box whose painting it does itself. TDispText reads the layout for the
 * width, bands and orientation, loads the body, and for printing reads the report file again.
 */
#include "reporting/forms/disptext.h"

#include "core/forms/jxutilsprinter.h"
#include "core/product.h"
#include "core/forms/uprn.h"
#include "reporting/forms/preview.h"
#include "reporting/forms/repstatus.h"
#include "reporting/forms/setprnrange.h"
#include "reporting/forms/woutils.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>

#include <cmath>

namespace reporting {

namespace {

constexpr int FanfoldPaper = 39;

// A lines' progress step: the status window is refreshed this often while loading.
constexpr int LoadStatusStep = 256;

// The printer set-up of a text report: the workstation's printer and paper (US fanfold as
// its wide custom paper), the report's orientation, coordinates from the paper's edge.
void SetUpTextPrinter(QPrinter &printer, TJxOrientation orientation)
{
    // Printer information is refreshed only when any printer is installed.
    uPrn::TPrinter &current = uPrn::Printer();
    if (current.HasPrinters())
        jxUtils::RefreshPrinterInfo(uPrn::PrinterInfo());
    current.ConfigurePrinter(printer);
    if (current.PaperSize() == FanfoldPaper)
        printer.setPageSize(QPageSize(QSizeF(377.8, 279.4), QPageSize::Millimeter,
                                      QStringLiteral("US Std Fanfold"), QPageSize::ExactMatch));
    printer.setPageOrientation(orientation == TJxOrientation::jxLandscape ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
    // Full page makes painting coordinates start at the paper's edge rather than at the printable
    // margin.
    printer.setFullPage(true);
}

// The columns of each printed band: the whole report when it fits the sheet's width,
// otherwise bands across, each led by the first column (the row titles), in the order the
// column view shows them.
std::vector<std::vector<int>> ColumnBands(const std::vector<ColumnFormat> &columns, int fitChars)
{
    // One band of every column comes back when the report fits or has fewer than two columns.
    std::vector<int> all(columns.size());
    int total = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
        all[c] = int(c);
        total += columns[c].width;
    }
    if (columns.size() < 2 || total <= fitChars)
        return {all};
    std::vector<std::vector<int>> bands;
    const int lead = columns[0].width;
    std::vector<int> band{0};
    int used = lead;
    for (size_t c = 1; c < columns.size(); ++c) {
        // A band always takes at least one column after the lead, even one wider than the sheet.
        // For widths 10, 30, 30, 30 and fitChars 60 the bands are {0,1}, {0,2}, {0,3}, since
        // 10+30+30 = 70 exceeds 60.
        if (band.size() > 1 && used + columns[c].width > fitChars) {
            bands.push_back(band);
            band = {0};
            used = lead;
        }
        band.push_back(int(c));
        used += columns[c].width;
    }
    bands.push_back(band);
    return bands;
}

// A report line cut to a band's cells; page ends stay as they are.
QString BandLine(const QString &line, const std::vector<int> &band)
{
    // Page-end lines go to every band unchanged, so each band keeps the same page breaks.
    if (IsColumnPrintPageEnd(line))
        return line;
    const ReportLineCells split = SplitReportLine(line);
    QString out;
    // A band column past the last cell takes the text after the last "|" when it is the next
    // index, and stays empty beyond that; each cell is closed by "|".
    for (const int c : band) {
        if (c < split.cells.size())
            out += split.cells[c];
        else if (c == split.cells.size())
            out += split.rest;
        out += QLatin1Char('|');
    }
    return out;
}

// The sheets of a job in print order, each with the set-up it is painted with.
struct JobSheets {
    // pages and band run in step, and band[i] indexes setups for pages[i].
    std::vector<TextPrintSetup> setups; // one per band
    std::vector<PrintedPage> pages;
    std::vector<int> band; // of each sheet
};

JobSheets ComposeJobSheets(const TextReportJob &job, const PrintMetrics &m,
                           const QFontMetrics &metrics)
{
    const auto width = [&](const QString &text) { return metrics.horizontalAdvance(text); };
    JobSheets sheets;
    // The characters a sheet holds: the width less 25 mm divided by the character width, at least
    // 1. With 1600 dots left and a width of 20 that is 80.
    const int fitChars = qMax(1, (m.paperWidth - m.mm(25)) / qMax(1, m.charWidth));
    // Each band's set-up, lines and pages: a report wider than the sheet prints in bands
    // across.
    struct Band {
        TextPrintSetup setup;
        QStringList lines;
        TDynArray flags;
    };
    std::vector<Band> banded;
    // Column reports band by whole columns; each band's set-up gets its own columns and a width
    // that is their sum.
    if (job.setup.columnReport) {
        const std::vector<std::vector<int>> bands = ColumnBands(job.setup.columns, fitChars);
        for (const std::vector<int> &band : bands) {
            TextPrintSetup setup = job.setup;
            setup.columns.clear();
            setup.charCount = 0;
            for (const int c : band) {
                setup.columns.push_back(job.setup.columns[size_t(c)]);
                setup.charCount += job.setup.columns[size_t(c)].width;
            }
            QStringList lines;
            lines.reserve(job.lines.size());
            for (const QString &line : job.lines)
                lines.append(bands.size() == 1 ? line : BandLine(line, band));
            banded.push_back({std::move(setup), std::move(lines), job.flags});
        }
    } else {
        // Text reports band by character ranges that can differ from page to page.
        const TextBands bands = PlanTextBands(job.lines, fitChars);
        for (size_t b = 0; b < bands.MostBands(); ++b) {
            Band band{job.setup, {}, job.flags};
            band.lines.reserve(job.lines.size());
            int page = 0;
            for (const QString &line : job.lines) {
                band.lines.append(TextBandLine(line, bands, b, page));
                // The page number advances after each page-end line, so the lines after it belong
                // to the next page.
                page += IsTextPageEnd(line) ? 1 : 0;
            }
            // A page that needs fewer bands prints none of this one.
            for (int p = 0; p < int(bands.pages.size()); ++p) {
                const int count = int(bands.Page(p).ranges.size());
                band.setup.pageBands.push_back(count);
                // Flags are indexed from 1 here, so page p is item p + 1; a page with two bands
                // prints nothing in band 2.
                if (size_t(count) <= b && p < band.flags.Size())
                    band.flags.SetItem(p + 1, 0);
            }
            banded.push_back(std::move(band));
        }
    }
    std::vector<std::vector<PrintedPage>> composed;
    for (size_t b = 0; b < banded.size(); ++b) {
        TextPrintSetup &setup = banded[b].setup;
        // Each set-up learns its band and the band count before its pages are composed.
        setup.band = int(b);
        setup.bands = int(banded.size());
        composed.push_back(ComposeTextPages(banded[b].lines, setup, banded[b].flags, m, width));
        sheets.setups.push_back(setup);
    }
    // Page by page, every band of a page before the next page.
    std::vector<size_t> next(composed.size(), 0);
    // The first band leads: each of its report pages gathers, band by band, all the sheets of that
    // page before the next page starts.
    for (const PrintedPage &lead : composed[0]) {
        // Continuation sheets of the lead band were already taken by the while loop of their first
        // sheet.
        if (lead.continuation)
            continue;
        for (size_t b = 0; b < composed.size(); ++b) {
            while (next[b] < composed[b].size() &&
                   composed[b][next[b]].reportPage == lead.reportPage) {
                sheets.pages.push_back(composed[b][next[b]++]);
                // A page's later bands continue it, as its later sheets do.
                sheets.pages.back().continuation = sheets.pages.back().continuation || b > 0;
                sheets.band.push_back(int(b));
            }
        }
    }
    return sheets;
}

} // namespace

// --- Print side -----------------------------------------------------------------------

PrintMetrics MeasureTextPrint(QPaintDevice &device, const TextReportJob &job, QFont &font)
{
    PrintMetrics m;
    m.paperWidth = device.width();
    m.paperHeight = device.height();
    // Logical dots per inch over 25.4 gives dots per millimetre for the mm() measures.
    m.dotsPerMM = device.logicalDpiX() / 25.4;
    font = QFont(job.fonts.ReportFontName);
    font.setStyleHint(QFont::SansSerif);
    // Shaped Thai tone marks become glyph variants that a PDF cannot map back to text;
    // unshaped, a printed or PDF report stays searchable (the marks sit a little higher).
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setPointSize(job.fonts.ReportFontSize1);
    const QFontMetrics first(font, &device);
    // The line height comes from the first font size times the height factor, at least 1.
    m.lineHeight = qMax(1, int(std::lround(first.height() * job.fonts.ReportHeightFactor)));
    const int printable = m.paperWidth - m.mm(25);
    // The size is picked by measuring the width of "0" at each candidate size on the device.
    const int size = ChoosePrintFontSize(job.setup.charCount, printable, job.fonts, [&](int s) {
        QFont f = font;
        f.setPointSize(s);
        return QFontMetrics(f, &device).horizontalAdvance(QLatin1Char('0'));
    });
    font.setPointSize(size);
    // A page laid out for one sheet prints on one: closer lines, and a smaller font where
    // its own lines are taller than that.
    const int fitted = SheetLineHeight(job.lines, job.setup, job.flags, m);
    // Only a tighter fit changes anything. With a fitted height of 40 and the font's own 50, the
    // point size is scaled by 0.8.
    if (fitted < m.lineHeight) {
        m.lineHeight = fitted;
        const double own = QFontMetrics(font, &device).height() * job.fonts.ReportHeightFactor;
        if (own > fitted)
            font.setPointSizeF(font.pointSizeF() * fitted / own);
    }
    // The character width is measured on the final font, since ComposeJobSheets divides the sheet
    // by it.
    m.charWidth = qMax(1, QFontMetrics(font, &device).horizontalAdvance(QLatin1Char('0')));
    return m;
}

int RenderTextReport(QPagedPaintDevice &device, const TextReportJob &job, int fromPage, int toPage)
{
    QFont font;
    const PrintMetrics m = MeasureTextPrint(device, job, font);
    const QFontMetrics metrics(font, &device);
    const JobSheets sheets = ComposeJobSheets(job, m, metrics);
    const std::vector<PrintedPage> &pages = sheets.pages;
    // No sheets and a painter that cannot start on the device both return 0 pages drawn.
    if (pages.empty())
        return 0;
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    painter.setFont(font);
    painter.setBackgroundMode(Qt::TransparentMode);
    // Page numbers count from 1 over all sheets; 0 or less as the first means 1, and 0 or less or
    // past the end as the last means the last sheet.
    const int first = fromPage > 0 ? fromPage : 1;
    const int last = toPage > 0 ? qMin(toPage, int(pages.size())) : int(pages.size());
    int drawn = 0;
    for (int i = first; i <= last; ++i) {
        // A new page is started only between sheets, never before the first.
        if (drawn > 0)
            device.newPage();
        // Each sheet is painted with the set-up of the band it came from.
        PaintPrintedPage(painter, pages[i - 1], m, job.windows874,
                         sheets.setups[size_t(sheets.band[size_t(i - 1)])]);
        ++drawn;
    }
    painter.end();
    return drawn;
}

// --- Body -------------------------------------------------------------------------------

namespace {

// The paint box of the body.
class TRepPaintBox : public QWidget {
public:
    explicit TRepPaintBox(TRepBody *body) : QWidget(body), m_body(body) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        // Painting is handed to the body with the area to redraw.
        m_body->PaintBox(painter, event->rect());
    }

private:
    TRepBody *m_body;
};

} // namespace

TRepBody::TRepBody(TDispText *view) : QFrame(view), m_view(view)
{
    setObjectName(QStringLiteral("RepBody"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    m_box = new TRepPaintBox(this);
    m_vertical = new QScrollBar(Qt::Vertical, this);
    m_horizontal = new QScrollBar(Qt::Horizontal, this);
    // Both bars stay hidden until UpdateLayout finds them needed, take no focus so keys reach the
    // view, and repaint the box when moved.
    for (QScrollBar *bar : {m_vertical, m_horizontal}) {
        bar->setPageStep(TextView::ScrollLargeChange);
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, m_box, qOverload<>(&QWidget::update));
    }
}

void TRepBody::Clear()
{
    m_lines.clear();
    m_pageCount = 0;
    m_loaded = false;
    m_windows874 = false;
    m_vertical->hide();
    m_horizontal->hide();
    m_vertical->setValue(0);
    m_horizontal->setValue(0);
    m_box->update();
}

bool TRepBody::LoadFile()
{
    // On a read failure error 402 is shown and the body is left empty.
    m_lines.clear();
    const ReportText text = ReadReportTextFile(m_fileName);
    if (text.status != ReportReadStatus::Ok) {
        WoUtils::ShowReportError(402);
        Clear();
        return false;
    }
    // The lines are already built when the status runs; it moves in steps of 256 lines, so 1000
    // lines show 0, 25, 51 and 76 percent.
    ShowRepStatus(0, 100);
    const DisplayLines display = BuildDisplayLines(text.lines);
    for (int i = 0; i < text.lines.size(); i += LoadStatusStep) {
        UpdateRepStatus(int(qint64(i) * 100 / qMax<qsizetype>(text.lines.size(), 1)));
        // User input is held back so the report cannot be used while loading.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    CloseRepStatus();
    m_lines = display.lines;
    m_windows874 = text.windows874;
    m_pageCount = display.pageCount;
    // With no pages the view's page flags keep their previous size.
    if (m_pageCount > 0)
        m_view->m_pageFlags.SetSize(m_pageCount);
    m_vertical->setValue(0);
    m_horizontal->setValue(0);
    m_loaded = true;
    UpdateLayout();
    m_box->update();
    return true;
}

void TRepBody::placeBars()
{
    const QRect inner = contentsRect();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The box loses a bar's width on each side whose bar is shown; the bars sit along the right
    // and bottom edges.
    const int w = inner.width() - (m_layout.vertical ? bar : 0);
    const int h = inner.height() - (m_layout.horizontal ? bar : 0);
    m_box->setGeometry(inner.x(), inner.y(), qMax(0, w), qMax(0, h));
    m_vertical->setGeometry(inner.x() + w, inner.y(), bar, qMax(0, h));
    m_horizontal->setGeometry(inner.x(), inner.y() + h, qMax(0, w), bar);
}

void TRepBody::UpdateLayout()
{
    const QRect inner = contentsRect();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // With nothing loaded both bars go and the box takes the whole inner area.
    if (!m_loaded) {
        m_layout = BodyLayout();
        m_vertical->hide();
        m_horizontal->hide();
        placeBars();
        return;
    }
    m_layout = ComputeBodyLayout(int(m_lines.size()), m_view->m_charCount, inner.width(),
                                 inner.height(), bar, m_vertical->value(), m_horizontal->value());
    {
        // Signals are blocked so that a value clamped by the new range does not repaint the box
        // while it may be painting.
        const QSignalBlocker blockV(m_vertical);
        const QSignalBlocker blockH(m_horizontal);
        m_vertical->setRange(0, m_layout.verticalMax);
        m_horizontal->setRange(0, m_layout.horizontalMax);
    }
    m_vertical->setVisible(m_layout.vertical);
    m_horizontal->setVisible(m_layout.horizontal);
    placeBars();
}

void TRepBody::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    UpdateLayout();
}

void TRepBody::PaintBox(QPainter &painter, const QRect &clip)
{
    const QColor background = palette().color(QPalette::Window);
    painter.fillRect(clip, background);
    if (!m_loaded)
        return;
    // The layout is recomputed on each paint so that the first and last visible lines match the
    // current bar values.
    UpdateLayout();
    painter.setFont(m_view->font());
    // Lines are drawn from the top margin down, one row height apart, only from the first to the
    // last visible line.
    int y = TextView::TopMargin;
    for (int i = m_layout.first; i <= m_layout.last && i < m_lines.size(); ++i) {
        DrawLine(painter, m_lines[i], m_layout.originX, y);
        y += TextView::RowHeight;
    }
}

void TRepBody::DrawLine(QPainter &painter, const QString &line, int x, int y)
{
    // Empty lines draw nothing but still take their row.
    if (line.isEmpty())
        return;
    // A line starting with a form feed is a page end whose number follows it.
    if (line[0] == ReportFile::FormFeed) {
        DrawPageEnd(painter, line.mid(1).toInt(), x, y);
        return;
    }
    DrawTextLine(painter, line, x, y, TextView::CharWidth, 2 * TextView::CharWidth,
                 ScreenPieceGeometry(), m_windows874, palette().color(QPalette::Window));
}

void TRepBody::DrawPageEnd(QPainter &painter, int page, int x, int y)
{
    const QFontMetrics metrics = painter.fontMetrics();
    // The page end is padded with "- " to the report's width in screen pixels.
    const QString text = PadToPixelWidth(
        metrics, m_view->m_charCount * TextView::CharWidth,
        TextView::PageEndText + QLatin1Char(' ') + QString::number(page), QStringLiteral("- "));
    // y is the top of the row, so the baseline is placed one ascent below it.
    painter.drawText(x, y + metrics.ascent(), text);
}

bool TRepBody::ScrollKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Page up and down move one row less than the visible rows, at least 1, so 30 visible rows
    // move by 29.
    const int page = qMax(1, m_layout.visibleRows - 1);
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_PageUp:
        m_vertical->setValue(m_vertical->value() - page);
        break;
    case Qt::Key_PageDown:
        m_vertical->setValue(m_vertical->value() + page);
        break;
    case Qt::Key_Home:
        m_vertical->setValue(0);
        break;
    case Qt::Key_End:
        m_vertical->setValue(m_vertical->maximum());
        break;
    case Qt::Key_Up:
        m_vertical->setValue(m_vertical->value() - 1);
        break;
    case Qt::Key_Down:
        m_vertical->setValue(m_vertical->value() + 1);
        break;
    case Qt::Key_Left:
        // Ctrl with left or right jumps to the edge, plain arrows move by one; the bar clamps
        // values to its range.
        m_horizontal->setValue(ctrl ? 0 : m_horizontal->value() - 1);
        break;
    case Qt::Key_Right:
        m_horizontal->setValue(ctrl ? m_horizontal->maximum() : m_horizontal->value() + 1);
        break;
    default:
        // Other keys are left to the caller.
        return false;
    }
    m_box->update();
    return true;
}

// --- View -------------------------------------------------------------------------------

TDispText::TDispText(QWidget *owner)
    : TRepView(owner, QStringLiteral("DispText"),
               {{"เต็มจอภาพ", Qt::Key_S},
                {"-", Qt::Key_unknown},
                {"พิมพ์ทุกหน้า", Qt::Key_P},
                {"พิมพ์บางหน้า", Qt::Key_R},
                {"ภาพก่อนพิมพ์", Qt::Key_V},
                {"-", Qt::Key_unknown},
                {"เสร็จแล้ว", Qt::Key_unknown}},
               0, {5, 6})
{
    m_body = new TRepBody(this);
    SetBody(m_body);
    // The first three menu entries follow m_loaded each time the menu opens.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        for (int tag : {0, 1, 2})
            m_items[size_t(tag)]->setEnabled(m_loaded);
    });
    // The paint box covers most of the body, so both the body and the box open the menu on a right
    // click.
    m_body->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_body, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_body->mapToGlobal(at)); });
    m_body->Box()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_body->Box(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_body->Box()->mapToGlobal(at)); });
    ShowPageCount();
}

TDispText::~TDispText() = default;

void TDispText::ShowPageCount()
{
    ShowPageCountText(m_body->PageCount());
}

void TDispText::Clear()
{
    m_loaded = false;
    m_body->Clear();
    ClearBands();
    ShowPageCount();
}

bool TDispText::ReadLayout()
{
    TRepIniFile ini;
    ini.SetIniFileName(m_repIni);
    try {
        // A missing layout file reads as the defaults.
        if (QFileInfo::exists(m_repIni))
            ini.ReadIni();
    } catch (const ReportFileError &) {
        return false;
    }
    // A negative character count is clamped to 0.
    m_charCount = qMax(0, ini.CharCount());
    ApplyLayoutBands(ini);
    m_orientation = ini.PaperOrientation();
    return true;
}

bool TDispText::LoadReport()
{
    WoUtils::SetScreenCursor(Qt::WaitCursor);
    struct Restore {
        // The arrow comes back on every return from the load.
        ~Restore() { WoUtils::SetScreenCursor(Qt::ArrowCursor); }
    } restore;
    // Clearing first means a failure at any step leaves an empty view.
    Clear();
    // The layout is read only when both names are set.
    if (!m_repFile.isEmpty() && !m_repIni.isEmpty() && !ReadLayout()) {
        Clear();
        return false;
    }
    if (m_repFile.isEmpty() || !QFileInfo::exists(m_repFile)) {
        WoUtils::ShowReportError(400);
        Clear();
        return false;
    }
    m_body->SetFileName(m_repFile);
    if (!m_body->LoadFile()) {
        Clear();
        return false;
    }
    ShowPageCount();
    m_loaded = true;
    return true;
}

bool TDispText::ReportShown() const
{
    return m_loaded;
}

int TDispText::CountPages() const
{
    // Reads the file again rather than using the loaded body, so it works without a load.
    return TextPageCount(ReadReportTextFile(m_repFile).lines);
}

bool TDispText::LoadAndPrint()
{
    if (m_repFile.isEmpty() || !QFileInfo::exists(m_repFile)) {
        WoUtils::ShowReportError(400);
        return false;
    }
    if (m_repIni.isEmpty() || !QFileInfo::exists(m_repIni)) {
        WoUtils::ShowReportError(401);
        return false;
    }
    const ReportText text = ReadReportTextFile(m_repFile);
    if (text.status != ReportReadStatus::Ok) {
        WoUtils::ShowReportError(402);
        return false;
    }
    // A report with no pages stops with error 403 before the layout is read.
    if (CountTextPages(text.lines) == 0) {
        WoUtils::ShowReportError(403);
        return false;
    }
    if (!ReadLayout()) {
        WoUtils::ShowReportError(103);
        return false;
    }
    // Every page is flagged, so Print(1) prints the whole report.
    m_pageFlags.SetSize(TextPageCount(text.lines));
    m_pageFlags.Fill(1);
    return Print(1);
}

TextReportJob TDispText::PrintJob() const
{
    TextReportJob job;
    // The print job reads the report file again for its raw lines rather than the body's display
    // lines.
    const ReportText text = ReadReportTextFile(m_repFile);
    job.lines = text.lines;
    job.windows874 = text.windows874;
    job.setup.charCount = m_charCount;
    job.setup.pageCount = TextPageCount(text.lines);
    job.setup.headerRows = HeaderBand() ? Header().HeaderRows() : 0;
    job.setup.left = Header().LeftStrings();
    job.setup.center = Header().CenterStrings();
    job.setup.right = Header().RightStrings();
    job.flags = m_pageFlags;
    // Flags shorter than the page count are grown to it.
    if (job.flags.Size() < job.setup.pageCount && job.setup.pageCount > 0)
        job.flags.SetSize(job.setup.pageCount);
    job.fonts = reportFonts();
    return job;
}

TPrintEngine ReportJobEngine(std::shared_ptr<const TextReportJob> job, TJxOrientation orientation,
                             const QString &title)
{
    TPrintEngine engine;
    engine.Title = title;
    // The job is shared, so the engine keeps it alive for as long as printing or preview may still
    // render.
    engine.SetUp = [orientation](QPrinter &printer) { SetUpTextPrinter(printer, orientation); };
    engine.Render = [job](QPrinter &printer) {
        // Only a page range set in the print dialog limits the sheets; otherwise 0 and 0 print all
        // of them.
        const bool range = printer.printRange() == QPrinter::PageRange;
        RenderTextReport(printer, *job, range ? printer.fromPage() : 0,
                         range ? printer.toPage() : 0);
    };
    return engine;
}

TfmPreview *PreviewReportJob(std::shared_ptr<const TextReportJob> job, TJxOrientation orientation,
                             const QString &title)
{
    WoUtils::SetScreenCursor(Qt::WaitCursor);
    const TPrintEngine engine = ReportJobEngine(job, orientation, title);
    // Where each chosen page starts among the prepared sheets, measured as the preview's
    // own printer will measure.
    QPrinter printer(QPrinter::HighResolution);
    engine.SetUp(printer);
    QFont font;
    const PrintMetrics m = MeasureTextPrint(printer, *job, font);
    const QFontMetrics metrics(font, &printer);
    const std::vector<int> starts = PageStarts(ComposeJobSheets(*job, m, metrics).pages);
    TfmPreview *window = ShowPrintPreview(engine, job->flags, starts);
    WoUtils::SetScreenCursor(Qt::ArrowCursor);
    return window;
}

void TDispText::MenuClick(int tag)
{
    // Tags are menu positions: 0 full screen, 2 print all, 3 print some, 4 preview, 6 done; 1 and
    // 5 are separators.
    switch (tag) {
    case 0:
        ToggleFullScreen();
        break;
    case 2:
        PrintAll();
        break;
    case 3:
        PrintSome();
        break;
    case 4:
        PreviewAll();
        break;
    case 6:
        CloseOwner();
        break;
    default:
        break;
    }
}

bool TDispText::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Shortcuts are tried first, then F10 opens the menu near the body's top left, and any other
    // key goes to scrolling.
    if (RunShortcut(key, modifiers))
        return true;
    if (key == Qt::Key_F10) {
        m_menu->popup(m_body->mapToGlobal(QPoint(20, 20)));
        return true;
    }
    return m_body->ScrollKey(key, modifiers);
}

} // namespace reporting
