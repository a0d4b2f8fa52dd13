/*
 * Sends rendered reports to the printer and shows them in a preview window. Printing goes through
 * printSink, a process-wide pointer that ScopedPrintSink replaces for a scope and that otherwise
 * falls back to the platform printer; with no printer, PrintEngineDocument may offer a PDF written
 * through printOn instead. TfmPreview wraps Qt's QPrintPreviewWidget on a printer it owns, renders
 * the engine's pages when Qt asks, and keeps a list of the flagged pages in step with the page
 * shown, mapping list entries to prepared pages through pageStarts. Buttons, keys and mouse clicks
 * all go through the tag-based handlers, so each action has one implementation.
 */
#include "reporting/forms/preview.h"

#include "core/forms/uprn.h"
#include "reporting/dynarray.h"
#include "reporting/forms/woutils.h"
#include "ui_preview.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyle>

namespace reporting {

namespace {

// Prints the engine's pages fromPage..toPage (0: all) on a printer; `pdfPath` not empty
// turns it into that PDF file.
void printOn(const TPrintEngine &engine, int fromPage, int toPage, const QString &pdfPath = {})
{
    QPrinter printer(QPrinter::HighResolution);
    // PDF format is set before SetUp so the engine configures paper on a PDF printer, and again
    // after it so SetUp cannot switch the output away from the file.
    if (!pdfPath.isEmpty())
        printer.setOutputFormat(QPrinter::PdfFormat);
    if (engine.SetUp)
        engine.SetUp(printer);
    if (!pdfPath.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
    }
    printer.setDocName(engine.Title);
    // A fromPage of 0 leaves the print range unset, so Render draws every page.
    if (fromPage > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(fromPage, toPage);
    }
    if (engine.Render)
        engine.Render(printer);
}

// The platform's printer: uPrn's current printer, as the view set it up.
class PlatformPrintSink : public PrintSink {
public:
    // PrintEngineDocument falls back to a PDF when this returns false, since this sink offers one.
    bool HasPrinter() const override { return uPrn::Printer().HasPrinters(); }
    bool OffersPdf() const override { return true; }
    void Print(const TPrintEngine &engine, int fromPage, int toPage) override
    {
        printOn(engine, fromPage, toPage);
    }
};

// One pointer for the whole process, held in a function-local static; ScopedPrintSink swaps it and
// printSink reads it.
PrintSink *&currentSink()
{
    static PrintSink *sink = nullptr;
    return sink;
}

// The preview's background: blue FA, green AA, red 00.
const QColor PreviewBackground(0x00, 0xAA, 0xFA);
// This is the smallest zoom factor ZoomBy allows, not the step it applies: at factor 0.3,
// ZoomBy(-20) would give 0.1, so the call is ignored.
constexpr double ZoomStep = 0.20;

} // namespace

PrintSink &printSink()
{
    static PlatformPrintSink platform;
    // A null pointer means no scope is active, so the static platform sink is used.
    return currentSink() ? *currentSink() : platform;
}

// The constructor saves the sink in force and the destructor restores it, so nested scopes unwind
// like a stack when they are destroyed in reverse order.
ScopedPrintSink::ScopedPrintSink(PrintSink &sink) : m_previous(currentSink())
{
    currentSink() = &sink;
}

ScopedPrintSink::~ScopedPrintSink()
{
    currentSink() = m_previous;
}

bool PrintToPdf(const TPrintEngine &engine, const QString &path, int fromPage, int toPage)
{
    printOn(engine, fromPage, toPage, path);
    // printOn returns nothing, so success is judged by whether the file was written.
    return core::CheckPdfWritten(path);
}

bool PrintEngineDocument(const TPrintEngine &engine, int copies, int fromPage, int toPage)
{
    PrintSink &sink = printSink();
    if (!sink.HasPrinter()) {
        if (!sink.OffersPdf()) {
            WoUtils::ShowReportError(500);
            return false;
        }
        const QString path = core::AskPdfInstead(engine.Title);
        // An empty path means the user declined; the PDF gets a single copy whatever copies says.
        return !path.isEmpty() && PrintToPdf(engine, path, fromPage, toPage);
    }
    // A copies value below 1 still prints once, because qMax(0, 1) is 1.
    for (int copy = 0; copy < qMax(copies, 1); ++copy)
        sink.Print(engine, fromPage, toPage);
    return true;
}

TfmPreview::TfmPreview(const TPrintEngine &engine, const TDynArray &pageFlags,
                       std::vector<int> pageStarts, QWidget *parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::TfmPreview>()),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)), m_engine(engine),
      m_pageStarts(std::move(pageStarts))
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("แสดงภาพก่อนพิมพ์"));

    QStyle *s = style();
    m_ui->sbFirstPage->setIcon(s->standardIcon(QStyle::SP_MediaSkipBackward));
    m_ui->sbPriorPage->setIcon(s->standardIcon(QStyle::SP_MediaSeekBackward));
    m_ui->sbNextPage->setIcon(s->standardIcon(QStyle::SP_MediaSeekForward));
    m_ui->sbLastPage->setIcon(s->standardIcon(QStyle::SP_MediaSkipForward));
    m_ui->sbZoomToFit->setIcon(s->standardIcon(QStyle::SP_TitleBarNormalButton));
    m_ui->sbZoomTo100->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    m_ui->sbZoomToWidth->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));

    // SetUp runs before the preview widget is built on this printer, so the previewed pages use
    // the engine's paper and orientation.
    if (m_engine.SetUp)
        m_engine.SetUp(*m_printer);
    m_printer->setDocName(m_engine.Title);
    m_preview = new QPrintPreviewWidget(m_printer.get(), m_ui->pnPreviewHost);
    m_preview->setObjectName(QStringLiteral("QRPreview"));
    m_ui->previewLayout->addWidget(m_preview);
    // Mouse presses reach the graphics view's viewport while keys reach the view itself, so the
    // filter goes on both; the cross cursor marks that clicks zoom.
    if (auto *view = m_preview->findChild<QGraphicsView *>()) {
        view->setBackgroundBrush(PreviewBackground);
        view->viewport()->setCursor(Qt::CrossCursor);
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this);
    }

    // Page numbers start at 1, each flagged page becomes one list entry, and m_chosenPages counts
    // the entries.
    for (int page = 1; page <= pageFlags.Size(); ++page)
        if (pageFlags.IsSet(page))
            m_ui->cbCurrentPage->addItem(QString::number(page));
    m_chosenPages = m_ui->cbCurrentPage->count();
    if (m_chosenPages > 0)
        m_ui->cbCurrentPage->setCurrentIndex(0);

    for (QToolButton *b :
         {m_ui->sbFirstPage, m_ui->sbPriorPage, m_ui->sbNextPage, m_ui->sbLastPage}) {
        // Each button's Tag property from the form decides which case of the handler it runs.
        const int tag = b->property("Tag").toInt();
        connect(b, &QToolButton::clicked, this, [this, tag] { sbOnClick(tag); });
    }
    for (QToolButton *b : {m_ui->sbZoomToFit, m_ui->sbZoomTo100, m_ui->sbZoomToWidth}) {
        const int tag = b->property("Tag").toInt();
        connect(b, &QToolButton::clicked, this, [this, tag] { sbZoomClick(tag); });
    }
    for (QPushButton *b : {m_ui->btnPrintThisPage, m_ui->btnPrint, m_ui->btnClose}) {
        const int tag = b->property("Tag").toInt();
        connect(b, &QPushButton::clicked, this, [this, tag] { OnClickBtn(tag); });
    }
    // activated fires only when the user picks an entry, not when goToPage calls setCurrentIndex.
    connect(m_ui->cbCurrentPage, &QComboBox::activated, this, &TfmPreview::cbCurrentPageChange);

    // The paint handler captures a copy of the engine so it owns its SetUp and Render closures.
    const TPrintEngine render = m_engine;
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [render](QPrinter *printer) {
        if (render.Render)
            render.Render(*printer);
    });
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &TfmPreview::pagesAvailable);
    // updatePreview makes Qt emit paintRequested and render the pages, and previewChanged then
    // runs pagesAvailable.
    m_preview->updatePreview();
}

TfmPreview::~TfmPreview() = default;

int TfmPreview::CurrentPage() const
{
    return m_preview->currentPage();
}

int TfmPreview::PageCount() const
{
    return m_preview->pageCount();
}

void TfmPreview::pagesAvailable()
{
    // Qt prepares every page at once: the status panel has done its work.
    m_ui->pbStatus->setValue(100);
    m_ui->pnStatus->hide();
    m_ui->pnPageCount->setText(QString::number(m_preview->pageCount()));
    updateButtons();
    update();
}

int TfmPreview::listIndexOfPage(int page) const
{
    // Without page starts, prepared pages map one to one onto list entries: page 5 with 3 entries
    // is clamped to index 2.
    if (m_pageStarts.empty())
        return qBound(0, page - 1, qMax(m_chosenPages - 1, 0));
    // Otherwise the last entry whose start is at or before the page wins: with starts {1, 3, 4},
    // page 3 gives index 1 and page 2 gives index 0.
    int index = 0;
    for (int i = 0; i < int(m_pageStarts.size()); ++i)
        if (m_pageStarts[i] <= page)
            index = i;
    return index;
}

void TfmPreview::goToPage(int page)
{
    const int count = m_preview->pageCount();
    if (count < 1)
        return;
    // Out-of-range pages are clamped, so prior on page 1 and next on the last page stay where they
    // are.
    m_preview->setCurrentPage(qBound(1, page, count));
    if (m_chosenPages > 0) {
        // The list's signals are blocked while it follows the preview, so this update does not
        // trigger page selection again.
        QSignalBlocker block(m_ui->cbCurrentPage);
        m_ui->cbCurrentPage->setCurrentIndex(listIndexOfPage(m_preview->currentPage()));
    }
    updateButtons();
}

void TfmPreview::updateButtons()
{
    const int page = m_preview->currentPage();
    const int count = m_preview->pageCount();
    // On page 1 only next and last stay enabled, and on the last page only first and prior.
    m_ui->sbFirstPage->setEnabled(page > 1);
    m_ui->sbPriorPage->setEnabled(page > 1);
    m_ui->sbNextPage->setEnabled(page < count);
    m_ui->sbLastPage->setEnabled(page < count);
}

void TfmPreview::sbOnClick(int tag)
{
    switch (tag) {
    case 1:
        goToPage(1);
        break;
    case 2:
        goToPage(m_preview->currentPage() - 1);
        break;
    case 3:
        goToPage(m_preview->currentPage() + 1);
        break;
    case 4:
        goToPage(m_preview->pageCount());
        break;
    default:
        break;
    }
}

void TfmPreview::cbCurrentPageChange(int index)
{
    if (index < 0)
        return;
    // An index within pageStarts jumps to the prepared page that entry starts on; otherwise entry
    // i shows prepared page i + 1.
    if (index < int(m_pageStarts.size()))
        goToPage(m_pageStarts[index]);
    else
        goToPage(index + 1);
}

void TfmPreview::sbZoomClick(int tag)
{
    // Events still pending are handled before the zoom changes.
    QApplication::processEvents();
    switch (tag) {
    case 1:
        m_preview->fitInView();
        break;
    case 2:
        m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_preview->setZoomFactor(1.0);
        break;
    case 3:
        m_preview->fitToWidth();
        break;
    default:
        break;
    }
}

void TfmPreview::ZoomBy(int percent)
{
    // The percentage is added to the factor, not multiplied: at 1.0, ZoomBy(20) gives 1.2 and
    // ZoomBy(-20) gives 0.8.
    const double factor = m_preview->zoomFactor() + percent / 100.0;
    if (factor < ZoomStep)
        return;
    m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_preview->setZoomFactor(factor);
}

void TfmPreview::OnClickBtn(int tag)
{
    switch (tag) {
    case 0: {
        const int page = m_preview->currentPage();
        // The current page is both ends of the range, so one copy of that page alone is printed.
        PrintEngineDocument(m_engine, 1, page, page);
        break;
    }
    case 1:
        // Passing 0, 0 asks for every page.
        PrintEngineDocument(m_engine, 1, 0, 0);
        break;
    case 2:
        close();
        break;
    default:
        break;
    }
}

bool TfmPreview::HandleKey(int key)
{
    // PageUp and PageDown step pages, Home and End jump to the ends, F5 and F6 zoom by 20 percent,
    // and Escape closes.
    switch (key) {
    case Qt::Key_PageUp:
        sbOnClick(2);
        return true;
    case Qt::Key_PageDown:
        sbOnClick(3);
        return true;
    case Qt::Key_End:
        sbOnClick(4);
        return true;
    case Qt::Key_Home:
        sbOnClick(1);
        return true;
    case Qt::Key_F5:
        ZoomBy(20);
        return true;
    case Qt::Key_F6:
        ZoomBy(-20);
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return false;
    }
}

void TfmPreview::keyPressEvent(QKeyEvent *event)
{
    if (!HandleKey(event->key()))
        QMainWindow::keyPressEvent(event);
}

bool TfmPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Keys that reach the graphics view go through the same HandleKey as the window's own keys,
    // and unhandled ones pass on.
    if (event->type() == QEvent::KeyPress) {
        if (HandleKey(static_cast<QKeyEvent *>(event)->key()))
            return true;
    } else if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A left click zooms in and a right click zooms out; both presses are consumed so the view
        // does not act on them.
        if (mouse->button() == Qt::LeftButton) {
            ZoomBy(20);
            return true;
        }
        if (mouse->button() == Qt::RightButton) {
            ZoomBy(-20);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

TfmPreview *ShowPrintPreview(const TPrintEngine &engine, const TDynArray &pageFlags,
                             std::vector<int> pageStarts)
{
    // A window of the modal report window (or of the active one), so it opens in front of
    // it and takes the keyboard rather than waiting behind it.
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    auto *window = new TfmPreview(engine, pageFlags, std::move(pageStarts), owner);
    // Qt::Window keeps the preview a separate top-level window even though it has an owner.
    window->setWindowFlag(Qt::Window, true);
    window->showMaximized();
    window->raise();
    window->activateWindow();
    // Fitting to width comes after maximising, so the width used is that of the maximised window.
    window->Preview()->fitToWidth();
    return window;
}

} // namespace reporting
