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

constexpr int HeaderHeights[] = {30, 46, 60, 74, 88};
constexpr int FooterHeights[] = {27, 42, 56, 70, 84};
constexpr int StatusHeight = 19;
constexpr int FanfoldPaper = 39;
constexpr int MaxFullScreenControls = 51;

// A lines' progress step: the status window is refreshed this often while loading.
constexpr int LoadStatusStep = 256;

QString bandText(const QStringList &lines, int rows)
{
    return lines.mid(0, rows).join(QLatin1Char('\n'));
}

// The printer set-up of a text report: the workstation's printer and paper (US fanfold as
// its wide custom paper), the report's orientation, coordinates from the paper's edge.
void SetUpTextPrinter(QPrinter &printer, TJxOrientation orientation)
{
    uPrn::TPrinter &current = uPrn::Printer();
    if (current.HasPrinters())
        jxUtils::RefreshPrinterInfo(uPrn::PrinterInfo());
    current.ConfigurePrinter(printer);
    if (current.PaperSize() == FanfoldPaper)
        printer.setPageSize(QPageSize(QSizeF(377.8, 279.4), QPageSize::Millimeter,
                                      QStringLiteral("US Std Fanfold"), QPageSize::ExactMatch));
    printer.setPageOrientation(orientation == TJxOrientation::jxLandscape ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
    printer.setFullPage(true);
}

} // namespace

// --- Print side -----------------------------------------------------------------------

PrintMetrics MeasureTextPrint(QPaintDevice &device, const TextReportJob &job, QFont &font)
{
    PrintMetrics m;
    m.paperWidth = device.width();
    m.paperHeight = device.height();
    m.dotsPerMM = device.logicalDpiX() / 25.4;
    font = QFont(job.fonts.ReportFontName);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(job.fonts.ReportFontSize1);
    const QFontMetrics first(font, &device);
    m.lineHeight = qMax(1, int(std::lround(first.height() * job.fonts.ReportHeightFactor)));
    const int printable = m.paperWidth - m.mm(25);
    const int size = ChoosePrintFontSize(job.setup.charCount, printable, job.fonts, [&](int s) {
        QFont f = font;
        f.setPointSize(s);
        return QFontMetrics(f, &device).horizontalAdvance(QLatin1Char('0'));
    });
    font.setPointSize(size);
    m.charWidth = qMax(1, QFontMetrics(font, &device).horizontalAdvance(QLatin1Char('0')));
    return m;
}

int RenderTextReport(QPagedPaintDevice &device, const TextReportJob &job, int fromPage, int toPage)
{
    QFont font;
    const PrintMetrics m = MeasureTextPrint(device, job, font);
    const QFontMetrics metrics(font, &device);
    const std::vector<PrintedPage> pages =
        ComposeTextPages(job.lines, job.setup, job.flags, m,
                         [&](const QString &text) { return metrics.horizontalAdvance(text); });
    if (pages.empty())
        return 0;
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    painter.setFont(font);
    painter.setBackgroundMode(Qt::TransparentMode);
    const int first = fromPage > 0 ? fromPage : 1;
    const int last = toPage > 0 ? qMin(toPage, int(pages.size())) : int(pages.size());
    int drawn = 0;
    for (int i = first; i <= last; ++i) {
        if (drawn > 0)
            device.newPage();
        PaintPrintedPage(painter, pages[i - 1], m, job.windows874);
        ++drawn;
    }
    painter.end();
    return drawn;
}

// --- Header and footer ----------------------------------------------------------------

void THeader::SetLeftStrings(const QStringList &lines)
{
    m_left = lines;
    m_view->showHeader();
}

void THeader::SetCenterStrings(const QStringList &lines)
{
    m_center = lines;
    m_view->showHeader();
}

void THeader::SetRightStrings(const QStringList &lines)
{
    m_right = lines;
    m_view->showHeader();
}

void THeader::SetHeaderRows(int rows)
{
    if (rows < 1 || rows > ReportFile::MaxBandRows || !m_view->m_headerBand)
        return;
    m_rows = rows;
    m_view->m_headerBand->setFixedHeight(HeaderHeights[rows - 1]);
    m_view->showHeader();
}

void TFooter::SetFooterStrings(const QStringList &lines)
{
    m_strings = lines;
    m_view->showFooter();
}

void TFooter::SetFooterRows(int rows)
{
    if (rows < 1 || rows > ReportFile::MaxBandRows || !m_view->m_footerBand)
        return;
    m_rows = rows;
    m_view->m_footerBand->setFixedHeight(FooterHeights[rows - 1]);
    m_view->showFooter();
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
    m_lines.clear();
    const ReportText text = ReadReportTextFile(m_fileName);
    if (text.status != ReportReadStatus::Ok) {
        WoUtils::ShowReportError(402);
        Clear();
        return false;
    }
    ShowRepStatus(0, 100);
    const DisplayLines display = BuildDisplayLines(text.lines);
    for (int i = 0; i < text.lines.size(); i += LoadStatusStep) {
        UpdateRepStatus(int(qint64(i) * 100 / qMax<qsizetype>(text.lines.size(), 1)));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    CloseRepStatus();
    m_lines = display.lines;
    m_windows874 = text.windows874;
    m_pageCount = display.pageCount;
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
    UpdateLayout();
    painter.setFont(m_view->font());
    int y = TextView::TopMargin;
    for (int i = m_layout.first; i <= m_layout.last && i < m_lines.size(); ++i) {
        DrawLine(painter, m_lines[i], m_layout.originX, y);
        y += TextView::RowHeight;
    }
}

void TRepBody::DrawLine(QPainter &painter, const QString &line, int x, int y)
{
    if (line.isEmpty())
        return;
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
    const QString text = PadToPixelWidth(
        metrics, m_view->m_charCount * TextView::CharWidth,
        TextView::PageEndText + QLatin1Char(' ') + QString::number(page), QStringLiteral("- "));
    painter.drawText(x, y + metrics.ascent(), text);
}

bool TRepBody::ScrollKey(int key, Qt::KeyboardModifiers modifiers)
{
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
        m_horizontal->setValue(ctrl ? 0 : m_horizontal->value() - 1);
        break;
    case Qt::Key_Right:
        m_horizontal->setValue(ctrl ? m_horizontal->maximum() : m_horizontal->value() + 1);
        break;
    default:
        return false;
    }
    m_box->update();
    return true;
}

// --- View -------------------------------------------------------------------------------

TDispText::TDispText(QWidget *owner)
    : QFrame(owner), m_owner(owner),
      m_jobTitle(QStringLiteral("รายงานจากโปรแกรม") + core::productCaption())
{
    setObjectName(QStringLiteral("DispText"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_client = new QFrame(this);
    auto *clientLayout = new QVBoxLayout(m_client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    m_body = new TRepBody(this);
    clientLayout->addWidget(m_body, 1);
    layout->addWidget(m_client, 1);
    createHeaderBand();
    createFooterBand();
    createStatusBand();

    m_menu = new QMenu(this);
    const struct {
        const char *caption;
        Qt::Key key;
    } items[] = {{"เต็มจอภาพ", Qt::Key_S},     {"-", Qt::Key_unknown},   {"พิมพ์ทุกหน้า", Qt::Key_P},
                 {"พิมพ์บางหน้า", Qt::Key_R},    {"ภาพก่อนพิมพ์", Qt::Key_V}, {"-", Qt::Key_unknown},
                 {"เสร็จแล้ว", Qt::Key_unknown}};
    for (int tag = 0; tag < 7; ++tag) {
        const QString caption = QString::fromUtf8(items[tag].caption);
        QAction *action =
            caption == QStringLiteral("-") ? m_menu->addSeparator() : m_menu->addAction(caption);
        if (items[tag].key != Qt::Key_unknown)
            action->setShortcut(QKeySequence(Qt::SHIFT | items[tag].key));
        action->setData(tag);
        connect(action, &QAction::triggered, this, [this, tag] { MenuClick(tag); });
        m_items.push_back(action);
    }
    m_items[5]->setVisible(false);
    m_items[6]->setVisible(false);
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        for (int tag : {0, 1, 2})
            m_items[tag]->setEnabled(m_loaded);
    });
    m_body->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_body, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_body->mapToGlobal(at)); });
    m_body->Box()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_body->Box(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_body->Box()->mapToGlobal(at)); });

    // The owner form's keys reach the view before the focused control.
    qApp->installEventFilter(this);
    ShowPageCount();
}

TDispText::~TDispText()
{
    qApp->removeEventFilter(this);
}

void TDispText::createHeaderBand()
{
    if (m_headerBand)
        return;
    m_headerBand = new QFrame(m_client);
    m_headerBand->setObjectName(QStringLiteral("HeaderBand"));
    m_headerBand->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_headerBand->setEnabled(false);
    auto *layout = new QHBoxLayout(m_headerBand);
    layout->setContentsMargins(5, 5, 5, 5);
    m_headerLeft = new QLabel(m_headerBand);
    m_headerLeft->setFixedWidth(250);
    m_headerLeft->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_headerCenter = new QLabel(m_headerBand);
    m_headerCenter->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_headerRight = new QLabel(m_headerBand);
    m_headerRight->setFixedWidth(250);
    m_headerRight->setAlignment(Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(m_headerLeft);
    layout->addWidget(m_headerCenter, 1);
    layout->addWidget(m_headerRight);
    static_cast<QVBoxLayout *>(m_client->layout())->insertWidget(0, m_headerBand);
    m_headerBand->setFixedHeight(HeaderHeights[m_header.m_rows - 1]);
    showHeader();
}

void TDispText::createFooterBand()
{
    if (m_footerBand)
        return;
    m_footerBand = new QFrame(m_client);
    m_footerBand->setObjectName(QStringLiteral("FooterBand"));
    m_footerBand->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_footerBand->setEnabled(false);
    m_footerBand->setAutoFillBackground(true);
    QPalette pal = m_footerBand->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    m_footerBand->setPalette(pal);
    auto *layout = new QVBoxLayout(m_footerBand);
    layout->setContentsMargins(5, 5, 5, 5);
    m_footerMemo = new QLabel(m_footerBand);
    m_footerMemo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_footerMemo);
    m_client->layout()->addWidget(m_footerBand);
    m_footerBand->setFixedHeight(FooterHeights[m_footer.m_rows - 1]);
    showFooter();
}

void TDispText::createStatusBand()
{
    if (m_statusBand)
        return;
    m_statusBand = new QFrame(this);
    m_statusBand->setObjectName(QStringLiteral("StatusBand"));
    m_statusBand->setFixedHeight(StatusHeight);
    auto *layout = new QHBoxLayout(m_statusBand);
    layout->setContentsMargins(0, 0, 0, 0);
    m_statusBar = new QStatusBar(m_statusBand);
    m_statusBar->setSizeGripEnabled(false);
    m_statusLabel = new QLabel(m_statusBar);
    m_statusBar->addWidget(m_statusLabel, 1);
    layout->addWidget(m_statusBar);
    this->layout()->addWidget(m_statusBand);
    ShowPageCount();
}

void TDispText::showHeader()
{
    if (!m_headerBand)
        return;
    m_headerLeft->setText(bandText(m_header.m_left, m_header.m_rows));
    m_headerCenter->setText(bandText(m_header.m_center, m_header.m_rows));
    m_headerRight->setText(bandText(m_header.m_right, m_header.m_rows));
}

void TDispText::showFooter()
{
    if (m_footerBand)
        m_footerMemo->setText(bandText(m_footer.m_strings, m_footer.m_rows));
}

void TDispText::SetRepBands(TRepBands bands)
{
    m_bands = bands;
    if (bands & TRepBand::rbHeader)
        createHeaderBand();
    else {
        delete m_headerBand;
        m_headerBand = nullptr;
    }
    if (bands & TRepBand::rbFooter)
        createFooterBand();
    else {
        delete m_footerBand;
        m_footerBand = nullptr;
    }
    if (bands & TRepBand::rbStatus)
        createStatusBand();
    else {
        delete m_statusBand;
        m_statusBand = nullptr;
        m_statusLabel = nullptr;
    }
}

QString TDispText::StatusText() const
{
    return m_statusLabel ? m_statusLabel->text() : QString();
}

void TDispText::ShowPageCount()
{
    if (!m_statusLabel)
        return;
    const int count = m_body->PageCount();
    m_statusLabel->setText(count == 0 ? QString()
                                      : QStringLiteral("จำนวนหน้าของรายงานทั้งหมด:") +
                                            QLatin1Char(' ') + QString::number(count));
}

void TDispText::Clear()
{
    m_loaded = false;
    m_body->Clear();
    m_header.m_left.clear();
    m_header.m_center.clear();
    m_header.m_right.clear();
    m_footer.m_strings.clear();
    showHeader();
    showFooter();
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
    m_charCount = qMax(0, ini.CharCount());
    if (ini.HeaderRows() != 0) {
        m_bands |= TRepBand::rbHeader;
        createHeaderBand();
        m_header.SetHeaderRows(ini.HeaderRows());
        m_header.m_left = ini.LeftHeader();
        m_header.m_center = ini.CenterHeader();
        m_header.m_right = ini.RightHeader();
        showHeader();
    } else {
        SetRepBands(m_bands & ~TRepBands(TRepBand::rbHeader));
        m_header.m_left.clear();
        m_header.m_center.clear();
        m_header.m_right.clear();
    }
    if (ini.FooterRows() != 0) {
        m_bands |= TRepBand::rbFooter;
        createFooterBand();
        m_footer.SetFooterRows(ini.FooterRows());
        m_footer.m_strings = ini.Footer();
        showFooter();
    } else {
        SetRepBands(m_bands & ~TRepBands(TRepBand::rbFooter));
        m_footer.m_strings.clear();
    }
    m_orientation = ini.PaperOrientation();
    return true;
}

bool TDispText::LoadReport()
{
    WoUtils::SetScreenCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { WoUtils::SetScreenCursor(Qt::ArrowCursor); }
    } restore;
    Clear();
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

int TDispText::CountPages() const
{
    return TextPageCount(ReadReportTextFile(m_repFile).lines);
}

bool TDispText::hasPages()
{
    if (!m_loaded)
        return false;
    if (m_body->PageCount() == 0) {
        WoUtils::ShowReportError(403);
        return false;
    }
    return true;
}

void TDispText::PreviewAll()
{
    if (!hasPages())
        return;
    m_pageFlags.Fill(1);
    Preview();
}

void TDispText::PrintAll()
{
    if (!hasPages())
        return;
    m_pageFlags.Fill(1);
    Print(1);
}

void TDispText::PrintSome()
{
    if (!hasPages())
        return;
    int copies = 1;
    switch (ShowPrintRangeDialog(m_pageFlags, copies, m_body->PageCount())) {
    case PrintRange::ActionPreview:
        Preview();
        break;
    case PrintRange::ActionPrint:
        Print(copies);
        break;
    default:
        break;
    }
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
    if (CountTextPages(text.lines) == 0) {
        WoUtils::ShowReportError(403);
        return false;
    }
    if (!ReadLayout()) {
        WoUtils::ShowReportError(103);
        return false;
    }
    m_pageFlags.SetSize(TextPageCount(text.lines));
    m_pageFlags.Fill(1);
    return Print(1);
}

TextReportJob TDispText::PrintJob() const
{
    TextReportJob job;
    const ReportText text = ReadReportTextFile(m_repFile);
    job.lines = text.lines;
    job.windows874 = text.windows874;
    job.setup.charCount = m_charCount;
    job.setup.pageCount = TextPageCount(text.lines);
    job.setup.headerRows = m_headerBand ? m_header.m_rows : 0;
    job.setup.left = m_header.m_left;
    job.setup.center = m_header.m_center;
    job.setup.right = m_header.m_right;
    job.flags = m_pageFlags;
    if (job.flags.Size() < job.setup.pageCount && job.setup.pageCount > 0)
        job.flags.SetSize(job.setup.pageCount);
    job.fonts = reportFonts();
    return job;
}

TPrintEngine TDispText::PrintEngine() const
{
    auto job = std::make_shared<const TextReportJob>(PrintJob());
    const TJxOrientation orientation = m_orientation;
    TPrintEngine engine;
    engine.Title = m_jobTitle;
    engine.SetUp = [orientation](QPrinter &printer) { SetUpTextPrinter(printer, orientation); };
    engine.Render = [job](QPrinter &printer) {
        const bool range = printer.printRange() == QPrinter::PageRange;
        RenderTextReport(printer, *job, range ? printer.fromPage() : 0,
                         range ? printer.toPage() : 0);
    };
    return engine;
}

bool TDispText::Print(int copies)
{
    if (!printSink().HasPrinter()) {
        WoUtils::ShowReportError(500);
        return false;
    }
    WoUtils::SetScreenCursor(Qt::WaitCursor);
    const TPrintEngine engine = PrintEngine();
    WoUtils::SetScreenCursor(Qt::ArrowCursor);
    return PrintEngineDocument(engine, copies);
}

TfmPreview *TDispText::Preview()
{
    WoUtils::SetScreenCursor(Qt::WaitCursor);
    const TPrintEngine engine = PrintEngine();
    // Where each chosen page starts among the prepared sheets, measured as the preview's
    // own printer will measure.
    QPrinter printer(QPrinter::HighResolution);
    engine.SetUp(printer);
    const TextReportJob job = PrintJob();
    QFont font;
    const PrintMetrics m = MeasureTextPrint(printer, job, font);
    const QFontMetrics metrics(font, &printer);
    const std::vector<int> starts =
        PageStarts(ComposeTextPages(job.lines, job.setup, job.flags, m, [&](const QString &text) {
            return metrics.horizontalAdvance(text);
        }));
    TfmPreview *window = ShowPrintPreview(engine, m_pageFlags, starts);
    WoUtils::SetScreenCursor(Qt::ArrowCursor);
    return window;
}

void TDispText::MenuClick(int tag)
{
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
        if (m_owner) {
            if (auto *dialog = qobject_cast<QDialog *>(m_owner.data()))
                dialog->done(0);
            else
                m_owner->close();
        }
        if (m_fullScreen)
            ToggleFullScreen();
        break;
    default:
        break;
    }
}

bool TDispText::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers mods =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods == Qt::ShiftModifier) {
        switch (key) {
        case Qt::Key_S:
            MenuClick(0);
            return true;
        case Qt::Key_P:
            MenuClick(2);
            return true;
        case Qt::Key_R:
            MenuClick(3);
            return true;
        case Qt::Key_V:
            MenuClick(4);
            return true;
        default:
            break;
        }
    }
    if (key == Qt::Key_F10) {
        m_menu->popup(m_body->mapToGlobal(QPoint(20, 20)));
        return true;
    }
    return m_body->ScrollKey(key, modifiers);
}

bool TDispText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_owner && event->type() == QEvent::Resize)
        fitFullScreen();
    if (event->type() == QEvent::KeyPress && m_owner && watched->isWidgetType() && isVisible()) {
        auto *widget = static_cast<QWidget *>(watched);
        // Once per key: at the control that has the focus (or the form when none has).
        QWidget *target =
            QApplication::focusWidget() ? QApplication::focusWidget() : m_owner->window();
        if (widget == target && widget->window() == m_owner->window()) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (KeyDown(key->key(), key->modifiers()))
                return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TDispText::fitFullScreen()
{
    if (m_fullScreen && m_owner)
        setGeometry(m_owner->rect());
}

void TDispText::ToggleFullScreen()
{
    if (!m_owner)
        return;
    if (!m_fullScreen) {
        m_fullScreen = true;
        m_items[0]->setText(QStringLiteral("สภาพเดิม"));
        m_items[5]->setVisible(true);
        m_items[6]->setVisible(true);
        if (m_headerBand)
            m_headerBand->hide();
        if (m_statusBand)
            m_statusBand->hide();
        m_savedFlags = m_owner->windowFlags();
        m_savedParent = parentWidget();
        m_savedIndex = -1;
        if (m_savedParent && m_savedParent->layout())
            m_savedIndex = m_savedParent->layout()->indexOf(this);
        m_savedVisible.clear();
        const auto controls =
            m_owner->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *control : controls) {
            if (int(m_savedVisible.size()) >= MaxFullScreenControls)
                break;
            if (control->isWindow() || qobject_cast<TDispText *>(control))
                continue;
            m_savedVisible.emplace_back(control, control->isVisibleTo(m_owner));
            control->hide();
        }
        const bool shown = m_owner->isVisible();
        m_owner->setWindowFlag(Qt::FramelessWindowHint, true);
        if (shown)
            m_owner->show();
        setParent(m_owner);
        fitFullScreen();
        show();
        raise();
        m_owner->installEventFilter(this);
    } else {
        m_fullScreen = false;
        m_owner->removeEventFilter(this);
        m_items[0]->setText(QStringLiteral("เต็มจอภาพ"));
        m_items[5]->setVisible(false);
        m_items[6]->setVisible(false);
        if (m_headerBand)
            m_headerBand->show();
        if (m_statusBand)
            m_statusBand->show();
        const bool shown = m_owner->isVisible();
        m_owner->setWindowFlags(m_savedFlags);
        if (shown)
            m_owner->show();
        if (m_savedParent) {
            setParent(m_savedParent);
            if (auto *box = qobject_cast<QBoxLayout *>(m_savedParent->layout());
                box && m_savedIndex >= 0)
                box->insertWidget(m_savedIndex, this);
            else if (m_savedParent->layout())
                m_savedParent->layout()->addWidget(this);
            show();
        }
        for (const auto &[control, visible] : m_savedVisible)
            if (control)
                control->setVisible(visible);
        m_savedVisible.clear();
    }
}

} // namespace reporting
