/*
 * Holds the base frame shared by the two report views. An inner client frame stacks the header
 * band, the body and the footer band, and the status band sits below that frame. The constructor
 * builds the bands and a pop-up menu whose items are tagged by their position in the MenuItem
 * list. It also installs an application-wide event filter, so the owner form's keys reach KeyDown
 * before the focused control. THeader and TFooter keep their strings and row counts and redraw
 * through the view. The print commands check for pages, set the page flags and wrap the subclass's
 * PrintJob in a shared job. Full-screen mode lays the view over its owner and restores it
 * afterwards.
 */
#include "reporting/forms/repview.h"

#include "core/product.h"
#include "reporting/forms/disptext.h"
#include "reporting/forms/preview.h"
#include "reporting/forms/setprnrange.h"
#include "reporting/forms/woutils.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

namespace reporting {

namespace {

// Minimum band heights in pixels, indexed by rows-1, so only row counts 1 to 5 may index them.
constexpr int HeaderHeights[] = {30, 46, 60, 74, 88};
constexpr int FooterHeights[] = {27, 42, 56, 70, 84};

// A band's height for its rows: the fixed heights, or more where its texts need it: a
// Thai line (marks above and below, drawn in a fallback font) is taller than the band
// font's line, so every row of every text shows whole.
int bandHeight(const QWidget *band, const int (&heights)[5], int rows)
{
    // Example: a header with 2 rows and a line spacing of 20 needs 40; if a label's size hint is
    // 44, the result is max(46, 44+12) = 56.
    int needed = rows * band->fontMetrics().lineSpacing();
    for (const QLabel *label : band->findChildren<QLabel *>())
        needed = qMax(needed, label->sizeHint().height());
    return qMax(heights[rows - 1], needed + 12); // margins and frame
}

// Band texts read as the report's own text: full colour, though the band takes no input.
void readOnlyLabel(QLabel *label)
{
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setFocusPolicy(Qt::NoFocus);
}
// StatusHeight fixes the status band's height. MaxFullScreenControls caps how many of the owner's
// children full-screen mode hides and remembers; any beyond that stay as they are.
constexpr int StatusHeight = 19;
constexpr int MaxFullScreenControls = 51;

QString bandText(const QStringList &lines, int rows)
{
    // Keeps at most the first `rows` lines; fewer lines give fewer text rows, and an empty list
    // gives empty text.
    return lines.mid(0, rows).join(QLatin1Char('\n'));
}

} // namespace

// Each setter stores its lines and redraws. showHeader does nothing while the band is absent, so
// the lines are kept and appear once the band is created.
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
    // Values outside 1 to MaxBandRows, or a call made while the band is missing, leave m_rows
    // unchanged; this also keeps bandHeight's table index in range.
    if (rows < 1 || rows > ReportFile::MaxBandRows || !m_view->m_headerBand)
        return;
    m_rows = rows;
    m_view->m_headerBand->setFixedHeight(bandHeight(m_view->m_headerBand, HeaderHeights, rows));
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
    m_view->m_footerBand->setFixedHeight(bandHeight(m_view->m_footerBand, FooterHeights, rows));
    m_view->showFooter();
}

TRepView::TRepView(QWidget *owner, const QString &name, const std::vector<MenuItem> &items,
                   int fullScreenItem, std::vector<int> tailItems)
    : QFrame(owner), m_owner(owner),
      m_jobTitle(QStringLiteral("รายงานจากโปรแกรม") + core::productCaption()),
      m_fullScreenItem(fullScreenItem), m_tailItems(std::move(tailItems))
{
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Header, body and footer go inside m_client. The status band goes into the outer layout after
    // it, so it stays below the footer.
    m_client = new QFrame(this);
    auto *clientLayout = new QVBoxLayout(m_client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    layout->addWidget(m_client, 1);
    createHeaderBand();
    createFooterBand();
    createStatusBand();

    m_menu = new QMenu(this);
    // A tag is the item's index, and the same index is used in m_items and m_keys. Separators take
    // a tag too, so tags match positions in `items`.
    for (int tag = 0; tag < int(items.size()); ++tag) {
        const QString caption = QString::fromUtf8(items[size_t(tag)].caption);
        QAction *action =
            caption == QStringLiteral("-") ? m_menu->addSeparator() : m_menu->addAction(caption);
        const Qt::Key key = items[size_t(tag)].key;
        if (key != Qt::Key_unknown)
            action->setShortcut(QKeySequence(Qt::SHIFT | key));
        action->setData(tag);
        connect(action, &QAction::triggered, this, [this, tag] { MenuClick(tag); });
        m_items.push_back(action);
        m_keys.push_back(key);
    }
    // Each tail tag indexes m_items, so it must be below items.size(). These items stay hidden
    // until full-screen mode.
    for (int tag : m_tailItems)
        m_items[size_t(tag)]->setVisible(false);

    // The owner form's keys reach the view before the focused control.
    qApp->installEventFilter(this);
}

TRepView::~TRepView()
{
    qApp->removeEventFilter(this);
}

void TRepView::SetBody(QWidget *body)
{
    auto *layout = static_cast<QVBoxLayout *>(m_client->layout());
    // With a header band at index 0, the body goes to index 1, between header and footer; without
    // one it goes to index 0, ahead of the footer.
    const int at = m_headerBand ? 1 : 0;
    layout->insertWidget(at, body, 1);
}

void TRepView::createHeaderBand()
{
    // The create functions return early when their band exists, so SetRepBands and
    // ApplyLayoutBands can call them on every pass.
    if (m_headerBand)
        return;
    m_headerBand = new QFrame(m_client);
    m_headerBand->setObjectName(QStringLiteral("HeaderBand"));
    m_headerBand->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_headerBand->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QHBoxLayout(m_headerBand);
    layout->setContentsMargins(5, 5, 5, 5);
    // The side texts (site, farm and unit; dates) take the room their lines need.
    m_headerLeft = new QLabel(m_headerBand);
    m_headerLeft->setMinimumWidth(250);
    m_headerLeft->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_headerCenter = new QLabel(m_headerBand);
    m_headerCenter->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_headerRight = new QLabel(m_headerBand);
    m_headerRight->setMinimumWidth(250);
    m_headerRight->setAlignment(Qt::AlignRight | Qt::AlignTop);
    for (QLabel *label : {m_headerLeft, m_headerCenter, m_headerRight})
        readOnlyLabel(label);
    layout->addWidget(m_headerLeft);
    layout->addWidget(m_headerCenter, 1);
    layout->addWidget(m_headerRight);
    static_cast<QVBoxLayout *>(m_client->layout())->insertWidget(0, m_headerBand);
    // Uses the current m_rows, so a row count set before the band was removed still applies when
    // it is recreated.
    m_headerBand->setFixedHeight(bandHeight(m_headerBand, HeaderHeights, m_header.m_rows));
    showHeader();
}

void TRepView::createFooterBand()
{
    if (m_footerBand)
        return;
    m_footerBand = new QFrame(m_client);
    m_footerBand->setObjectName(QStringLiteral("FooterBand"));
    m_footerBand->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_footerBand->setFocusPolicy(Qt::NoFocus);
    m_footerBand->setAutoFillBackground(true);
    QPalette pal = m_footerBand->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    m_footerBand->setPalette(pal);
    auto *layout = new QVBoxLayout(m_footerBand);
    layout->setContentsMargins(5, 5, 5, 5);
    m_footerMemo = new QLabel(m_footerBand);
    m_footerMemo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    readOnlyLabel(m_footerMemo);
    layout->addWidget(m_footerMemo);
    m_client->layout()->addWidget(m_footerBand);
    m_footerBand->setFixedHeight(bandHeight(m_footerBand, FooterHeights, m_footer.m_rows));
    showFooter();
}

void TRepView::createStatusBand()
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
}

void TRepView::showHeader()
{
    if (!m_headerBand)
        return;
    m_headerLeft->setText(bandText(m_header.m_left, m_header.m_rows));
    m_headerCenter->setText(bandText(m_header.m_center, m_header.m_rows));
    m_headerRight->setText(bandText(m_header.m_right, m_header.m_rows));
    // Recomputed after the text changes, because the labels' size hints follow their text.
    m_headerBand->setFixedHeight(bandHeight(m_headerBand, HeaderHeights, m_header.m_rows));
}

void TRepView::showFooter()
{
    if (!m_footerBand)
        return;
    m_footerMemo->setText(bandText(m_footer.m_strings, m_footer.m_rows));
    m_footerBand->setFixedHeight(bandHeight(m_footerBand, FooterHeights, m_footer.m_rows));
}

// Deleting a band's frame also deletes its child labels. The header and footer label pointers are
// used only behind the band check in showHeader and showFooter. StatusText and ShowPageCountText
// test m_statusLabel, which is therefore cleared with its band. Strings and rows remain in
// m_header and m_footer for a later recreation.
void TRepView::SetRepBands(TRepBands bands)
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

QString TRepView::StatusText() const
{
    return m_statusLabel ? m_statusLabel->text() : QString();
}

void TRepView::ShowPageCountText(int count)
{
    if (!m_statusLabel)
        return;
    // A count of 0 shows empty text rather than a zero count.
    m_statusLabel->setText(count == 0 ? QString()
                                      : QStringLiteral("จำนวนหน้าของรายงานทั้งหมด:") +
                                            QLatin1Char(' ') + QString::number(count));
}

void TRepView::ClearBands()
{
    m_header.m_left.clear();
    m_header.m_center.clear();
    m_header.m_right.clear();
    m_footer.m_strings.clear();
    showHeader();
    showFooter();
}

void TRepView::ApplyLayoutBands(const TRepIniFile &ini)
{
    // A layout row count of 0 means no band. Otherwise the band is created before SetHeaderRows,
    // which ignores rows while the band is missing; a count outside 1 to 5 keeps the previous
    // rows.
    if (ini.HeaderRows() != 0) {
        m_bands |= TRepBand::rbHeader;
        createHeaderBand();
        m_header.SetHeaderRows(ini.HeaderRows());
        m_header.m_left = ini.LeftHeader();
        m_header.m_center = ini.CenterHeader();
        m_header.m_right = ini.RightHeader();
        showHeader();
    } else {
        // Clears only the header bit. SetRepBands re-applies the other bits and creates any
        // flagged band that is missing.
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
}

void TRepView::CloseOwner()
{
    // A dialog's exec returns 0; any other owner is closed. Full-screen mode is left afterwards,
    // so the owner's flags and the view's parent are restored.
    if (m_owner) {
        if (auto *dialog = qobject_cast<QDialog *>(m_owner.data()))
            dialog->done(0);
        else
            m_owner->close();
    }
    if (m_fullScreen)
        ToggleFullScreen();
}

bool TRepView::RunShortcut(int key, Qt::KeyboardModifiers modifiers)
{
    // Only Shift, Ctrl, Alt and Meta are compared, so other bits such as keypad are ignored. The
    // first item with a matching key runs.
    const Qt::KeyboardModifiers mods =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods != Qt::ShiftModifier)
        return false;
    for (int tag = 0; tag < int(m_keys.size()); ++tag)
        if (m_keys[size_t(tag)] == key) {
            MenuClick(tag);
            return true;
        }
    return false;
}

bool TRepView::eventFilter(QObject *watched, QEvent *event)
{
    // In full-screen mode the filter is also installed on the owner, and each owner resize refits
    // the view over it.
    if (watched == m_owner && event->type() == QEvent::Resize)
        fitFullScreen();
    // The owner form switches its key preview off while a list of its own takes the keys.
    const QVariant keyPreview = m_owner ? m_owner->window()->property("KeyPreview") : QVariant();
    // A missing KeyPreview property counts as on; only an explicit false stops the preview.
    const bool preview = m_owner && (!keyPreview.isValid() || keyPreview.toBool());
    if (event->type() == QEvent::KeyPress && preview && watched->isWidgetType() && isVisible()) {
        auto *widget = static_cast<QWidget *>(watched);
        // Once per key: at the control that has the focus (or the form when none has).
        QWidget *target =
            QApplication::focusWidget() ? QApplication::focusWidget() : m_owner->window();
        // The application filter sees one key at several objects as it propagates. Acting only at
        // the focus target, and only within the owner's window, handles each key once and ignores
        // other windows' keys.
        if (widget == target && widget->window() == m_owner->window()) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Returning true consumes the key, so the focused control never receives it.
            if (KeyDown(key->key(), key->modifiers()))
                return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

namespace {

// Every print command needs a report with at least one page end.
bool hasPages(const TRepView &view, bool shown)
{
    // With nothing shown the command does nothing silently; a shown report with no page end gives
    // the report error box 403.
    if (!shown)
        return false;
    if (view.PageCount() == 0) {
        WoUtils::ShowReportError(403);
        return false;
    }
    return true;
}

} // namespace

void TRepView::PreviewAll()
{
    if (!hasPages(*this, ReportShown()))
        return;
    // Flags every page before the preview. PrintSome instead leaves the flags to the range dialog.
    m_pageFlags.Fill(1);
    Preview();
}

void TRepView::PrintAll()
{
    if (!hasPages(*this, ReportShown()))
        return;
    m_pageFlags.Fill(1);
    Print(1);
}

void TRepView::PrintSome()
{
    if (!hasPages(*this, ReportShown()))
        return;
    int copies = 1;
    // copies is passed by reference, so the dialog can change it. Any other result, such as
    // cancel, does nothing.
    switch (ShowPrintRangeDialog(m_pageFlags, copies, PageCount())) {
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

TPrintEngine TRepView::PrintEngine() const
{
    return ReportJobEngine(std::make_shared<const TextReportJob>(PrintJob()), m_orientation,
                           JobTitle());
}

bool TRepView::Print(int copies)
{
    // The wait cursor covers only the building of the engine; the arrow returns before printing
    // starts.
    WoUtils::SetScreenCursor(Qt::WaitCursor);
    const TPrintEngine engine = PrintEngine();
    WoUtils::SetScreenCursor(Qt::ArrowCursor);
    return PrintEngineDocument(engine, copies);
}

TfmPreview *TRepView::Preview()
{
    return PreviewReportJob(std::make_shared<const TextReportJob>(PrintJob()), m_orientation,
                            JobTitle());
}

void TRepView::fitFullScreen()
{
    if (m_fullScreen && m_owner)
        setGeometry(m_owner->rect());
}

void TRepView::ToggleFullScreen()
{
    if (!m_owner)
        return;
    // m_fullScreenItem must be a valid index into m_items.
    QAction *item = m_items[size_t(m_fullScreenItem)];
    if (!m_fullScreen) {
        m_fullScreen = true;
        item->setText(QStringLiteral("สภาพเดิม"));
        for (int tag : m_tailItems)
            m_items[size_t(tag)]->setVisible(true);
        if (m_headerBand)
            m_headerBand->hide();
        if (m_statusBand)
            m_statusBand->hide();
        // Saves the owner's flags, the view's parent and its place in that parent's layout, for
        // the way back.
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
            // Views of this kind stay on show.
            if (control->isWindow() || control->metaObject() == metaObject())
                continue;
            // isVisibleTo records the control's own visibility relative to the owner, even while
            // the owner itself is hidden.
            m_savedVisible.emplace_back(control, control->isVisibleTo(m_owner));
            control->hide();
        }
        const bool shown = m_owner->isVisible();
        // Changing window flags hides a shown widget in Qt, so the owner is shown again only if it
        // was visible.
        m_owner->setWindowFlag(Qt::FramelessWindowHint, true);
        if (shown)
            m_owner->show();
        // Reparenting hides the view and removes it from its old layout, so it is resized, shown
        // and raised over the owner's other children.
        setParent(m_owner);
        fitFullScreen();
        show();
        raise();
        m_owner->installEventFilter(this);
    } else {
        m_fullScreen = false;
        m_owner->removeEventFilter(this);
        item->setText(QStringLiteral("เต็มจอภาพ"));
        for (int tag : m_tailItems)
            m_items[size_t(tag)]->setVisible(false);
        if (m_headerBand)
            m_headerBand->show();
        if (m_statusBand)
            m_statusBand->show();
        const bool shown = m_owner->isVisible();
        m_owner->setWindowFlags(m_savedFlags);
        if (shown)
            m_owner->show();
        if (m_savedParent) {
            // Reparenting takes the view out of the owner's layout; it goes back at its saved
            // index in a box layout, or is appended when the index is -1 or the layout is not a
            // box.
            setParent(m_savedParent);
            if (auto *box = qobject_cast<QBoxLayout *>(m_savedParent->layout());
                box && m_savedIndex >= 0)
                box->insertWidget(m_savedIndex, this);
            else if (m_savedParent->layout())
                m_savedParent->layout()->addWidget(this);
            show();
        }
        // Controls deleted in the meantime read as null through their QPointer and are skipped.
        for (const auto &[control, visible] : m_savedVisible)
            if (control)
                control->setVisible(visible);
        m_savedVisible.clear();
    }
}

} // namespace reporting
