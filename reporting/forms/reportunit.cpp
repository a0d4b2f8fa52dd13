/*
 * Runs the report window. It is one dialog that shows a report run's text and layout files in a
 * column view (TDispCol) or a text view (TDispText), each on its own tab page. From it the user
 * can step through earlier and later runs of the report, switch to another report's newest run,
 * preview, print or export the run, and leave with a result code. SetReportId must come before
 * ShowColReport or ShowTextReport, which record the run's folder and name that stepping and report
 * switching work from. The free functions keep one registered window (g_reportUnit), create and
 * free it around a single showing, and print run files through hidden views without showing
 * anything.
 */
#include "reporting/forms/reportunit.h"

#include "core/global.h"
#include "core/forms/jxutilsprinter.h"
#include "core/forms/maincommands.h"
#include "core/forms/mainwheel.h"
#include "core/messages.h"
#include "reporting/forms/disptext.h"
#include "reporting/forms/dispcol.h"
#include "reporting/forms/savetofile.h"
#include "reporting/repdata.h"
#include "reporting/reportfile.h"
#include "reporting/reportoptions.h"
#include "ui_reportunit.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStatusTipEvent>
#include <QStyle>

namespace reporting {

namespace {

// The first window constructed registers itself here and later ones do not replace it; the
// destructor clears it only for that window.
TReportUnit *g_reportUnit = nullptr;

// A page of the window without a view of the report shown: where to look instead.
const QString PageNoteText =
    QStringLiteral("รายงานนี้ไม่ได้แสดงในหน้านี้ กรุณาดูที่หน้า \"%1\" (กด Ctrl+Tab) ครับ");
const QString NoPreviousRunText = QStringLiteral("ไม่พบไฟล์รายงานก่อนหน้านี้ครับ !!!");
const QString NoEarlierText = QStringLiteral("ไม่พบไฟล์รายงานในลำดับก่อนหน้าไฟล์ที่ท่านกำลังดูอยู่นี้ครับ !!!");
const QString NoLaterText = QStringLiteral("ไม่พบไฟล์รายงานในลำดับต่อจากไฟล์ที่ท่านกำลังดูอยู่นี้ครับ!!!");
const QString NoSuchRunText =
    QStringLiteral("ไม่พบไฟล์รายงานที่ท่านต้องการ ท่านอาจยังไม่เคยออกรายงานนี้เลยครับ!!!");

// The latest run of a report: the most recently stamped name of its ring.
QString latestRun(TRepData &data, int id)
{
    QString name;
    // GetOutputName gives the next name of the report's ring; stepping back once from it gives the
    // newest stamped run.
    data.GetOutputName(id, name);
    data.PrevOutputName(id, name, name);
    return name;
}

// The title and display type of report `id`; false when "RepHead.DB" has no such row.
bool headOf(int id, QString &name, int &displayType)
{
    TRepData *data = RepData();
    // The locate leaves RepHeadTB on the report's row, and both fields are read from that row;
    // name and displayType stay untouched on failure.
    if (!data || !data->RepHeadTB().isOpen() ||
        !data->RepHeadTB().locate(ReportHeadFields::ReportID, {id}))
        return false;
    name = data->RepHeadTB().fieldByName(ReportHeadFields::ReportName).asString();
    displayType = data->RepHeadTB().fieldByName(ReportHeadFields::DisplayType).asInteger();
    return true;
}

bool bothFilesExist(const QString &folder, const QString &name)
{
    // A run counts only when its names can be formed and both its text and layout files exist.
    const ReportOutputFiles files = ReportOutputPaths(folder, name);
    return files.ok() && QFileInfo::exists(files.textPath) && QFileInfo::exists(files.layoutPath);
}

} // namespace

TReportUnit::TReportUnit(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ui(std::make_unique<Ui::TReportUnit>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ReportUnit"));
    setWindowTitle(QStringLiteral("ส่วนแสดงผลรายงาน"));
    // eventFilter reads and switches KeyPreview to decide whether the report list may take arrow
    // and page keys.
    setProperty("KeyPreview", true);
    if (!g_reportUnit)
        g_reportUnit = this;

    QStyle *s = style();
    const struct {
        QToolButton *button;
        QStyle::StandardPixmap icon;
    } icons[] = {{m_ui->CloseForm, QStyle::SP_DialogCloseButton},
                 {m_ui->RunAgain, QStyle::SP_BrowserReload},
                 {m_ui->ShowPreview, QStyle::SP_FileDialogContentsView},
                 {m_ui->ShowPrint, QStyle::SP_DialogSaveButton},
                 {m_ui->SetupPrinter, QStyle::SP_FileDialogDetailedView},
                 {m_ui->sbSaveToFile, QStyle::SP_DriveFDIcon},
                 {m_ui->GoPrevious, QStyle::SP_ArrowBack},
                 {m_ui->GoNext, QStyle::SP_ArrowForward},
                 {m_ui->SelectReport, QStyle::SP_DialogApplyButton}};
    // Example: a hint of "Close|Close the report" gives the tip "Close" and the hint line "Close
    // the report"; a hint without '|' serves as both.
    for (const auto &[button, icon] : icons) {
        button->setIcon(s->standardIcon(icon));
        // The hint: the short text as the tip, the long one for the hint line.
        const QStringList hint = button->property("hint").toString().split(QLatin1Char('|'));
        button->setToolTip(hint.value(0));
        button->setStatusTip(hint.value(hint.size() > 1 ? 1 : 0));
    }
    // The export to a delimited text file is one of the window's own tools.
    m_listDroppedDown = false;
    // A page without a view says where the report is, rather than standing blank.
    m_textNote = new QLabel(PageNoteText.arg(m_ui->PageControl->tabText(
                                m_ui->PageControl->indexOf(m_ui->ColDispPage))),
                            m_ui->TextDispPage);
    m_textNote->setObjectName(QStringLiteral("TextPageNote"));
    m_colNote = new QLabel(PageNoteText.arg(m_ui->PageControl->tabText(
                               m_ui->PageControl->indexOf(m_ui->TextDispPage))),
                           m_ui->ColDispPage);
    m_colNote->setObjectName(QStringLiteral("ColPageNote"));
    // Each note names the other page's tab and sits in its own page's layout; updatePageNotes
    // shows it only while that page has no view.
    for (QLabel *note : {m_textNote.data(), m_colNote.data()}) {
        note->setAlignment(Qt::AlignCenter);
        note->setWordWrap(true);
        note->parentWidget()->layout()->addWidget(note);
    }
    updatePageNotes();

    connect(m_ui->CloseForm, &QToolButton::clicked, this, [this] { CloseFormClick(); });
    connect(m_ui->RunAgain, &QToolButton::clicked, this, [this] { RunAgainClick(); });
    connect(m_ui->ShowPreview, &QToolButton::clicked, this, [this] { ShowPreviewClick(); });
    connect(m_ui->ShowPrint, &QToolButton::clicked, this, [this] { ShowPrintClick(); });
    connect(m_ui->SetupPrinter, &QToolButton::clicked, this, [this] { bbSetupPrinterClick(); });
    connect(m_ui->sbSaveToFile, &QToolButton::clicked, this, [this] { sbSaveToFileClick(); });
    connect(m_ui->GoPrevious, &QToolButton::clicked, this, [this] { GoPreviousClick(); });
    connect(m_ui->GoNext, &QToolButton::clicked, this, [this] { GoNextClick(); });
    connect(m_ui->SelectReport, &QToolButton::clicked, this, [this] { SelectReportClick(); });
    // The filter watches the list, its line edit and its drop-down view; the view's show and hide
    // events tell whether the list is open.
    m_ui->RepHeadTBLookup->installEventFilter(this);
    if (m_ui->RepHeadTBLookup->lineEdit())
        m_ui->RepHeadTBLookup->lineEdit()->installEventFilter(this);
    m_ui->RepHeadTBLookup->view()->installEventFilter(this);
    fillReportList();
}

TReportUnit::~TReportUnit()
{
    delete m_colView.data();
    delete m_textView.data();
    if (g_reportUnit == this)
        g_reportUnit = nullptr;
}

void TReportUnit::fillReportList()
{
    QComboBox *list = m_ui->RepHeadTBLookup;
    list->clear();
    TRepData *data = RepData();
    if (!data || !data->RepHeadTB().isOpen())
        return;
    db::Table &head = data->RepHeadTB();
    // Walking the table leaves it at its end; setCurrentIndex(-1) keeps any title from looking
    // chosen until showReportName sets one.
    for (head.first(); !head.eof(); head.next())
        list->addItem(head.fieldByName(ReportHeadFields::ReportName).asString());
    list->setCurrentIndex(-1);
}

void TReportUnit::showReportName(const QString &name)
{
    QComboBox *list = m_ui->RepHeadTBLookup;
    // A title not in the list gives index -1, yet the edit text still shows it; the cursor goes to
    // the start so a long title is read from its beginning.
    const int at = list->findText(name);
    list->setCurrentIndex(at);
    list->setEditText(name);
    if (list->lineEdit())
        list->lineEdit()->setCursorPosition(0);
}

TDispCol *TReportUnit::ColView() const
{
    return m_colView;
}

TDispText *TReportUnit::TextView() const
{
    return m_textView;
}

void TReportUnit::SetReportId(int id)
{
    // When neither the new id nor the current ReportId has a head row, DisplayType and the shown
    // title stay as they were; ReportId takes the new id in every case.
    QString name;
    int displayType = DisplayType;
    // An id without a head row takes the title and view of the report shown before.
    if (headOf(id, name, displayType) || headOf(ReportId, name, displayType)) {
        DisplayType = displayType;
        showReportName(name);
    }
    ReportId = id;
}

void TReportUnit::setRunFiles(const QString &reportFile)
{
    const QFileInfo info(reportFile);
    QString name = info.fileName();
    // Example: a run file named R12 plus TextExtension gives OutName R12, cut at the first
    // occurrence of the extension; RepFolder is its folder in native separators with a trailing
    // separator.
    const int at = int(name.indexOf(ReportFile::TextExtension));
    if (at >= 0)
        name.remove(at, int(ReportFile::TextExtension.size()));
    OutName = name;
    RepFolder = core::Global::WithSeparator(QDir::toNativeSeparators(info.absolutePath()));
}

void TReportUnit::showModally()
{
    // The window is maximized before ExecModal runs it modally.
    setWindowState(windowState() | Qt::WindowMaximized);
    core::MainCommands::ExecModal(*this);
}

void TReportUnit::ShowColReport(const QString &reportFile, const QString &layoutFile)
{
    // Each call makes a new view on the column page; the print colour is the opposite of
    // PrintBlack, and setRunFiles records the run for stepping before the window goes modal.
    m_colView = new TDispCol(this);
    m_ui->ColDispPage->layout()->addWidget(m_colView);
    m_colView->SetRepFile(reportFile);
    m_colView->SetRepIni(layoutFile);
    m_colView->SetPrintColor(!core::globalContext().PrintBlack);
    m_ui->PageControl->setCurrentWidget(m_ui->ColDispPage);
    setRunFiles(reportFile);
    ColShown = true;
    m_colView->show();
    m_colView->LoadReport();
    updatePageNotes();
    showModally();
}

void TReportUnit::ShowTextReport(const QString &reportFile, const QString &layoutFile)
{
    // As ShowColReport, but on the text page and with no print colour setting.
    m_textView = new TDispText(this);
    m_ui->TextDispPage->layout()->addWidget(m_textView);
    m_textView->SetRepFile(reportFile);
    m_textView->SetRepIni(layoutFile);
    m_ui->PageControl->setCurrentWidget(m_ui->TextDispPage);
    setRunFiles(reportFile);
    TextShown = true;
    m_textView->show();
    m_textView->LoadReport();
    updatePageNotes();
    showModally();
}

void TReportUnit::ShowPreviewClick()
{
    // The column view is used when it is the only view, or when both exist and the column page is
    // current; otherwise the text view is used, if there is one.
    const bool column =
        m_colView && (!m_textView || m_ui->PageControl->currentWidget() == m_ui->ColDispPage);
    if (column)
        m_colView->PreviewAll();
    else if (m_textView)
        m_textView->PreviewAll();
}

void TReportUnit::ShowPrintClick()
{
    const bool column =
        m_colView && (!m_textView || m_ui->PageControl->currentWidget() == m_ui->ColDispPage);
    if (column)
        m_colView->PrintAll();
    else if (m_textView)
        m_textView->PrintAll();
}

void TReportUnit::bbSetupPrinterClick()
{
    jxUtils::PrinterSetupDialog();
}

void TReportUnit::CloseFormClick()
{
    CloseDisplay();
    // CloseResult 2 is the close command; ShowReportOutput passes it on to its caller.
    done(2);
}

void TReportUnit::RunAgainClick()
{
    CloseDisplay();
    // CloseResult 1 is the run-again command.
    done(1);
}

void TReportUnit::updatePageNotes()
{
    m_textNote->setVisible(!m_textView);
    m_colNote->setVisible(!m_colView);
}

void TReportUnit::CloseDisplay()
{
    SwitchDisplay();
}

void TReportUnit::SwitchDisplay()
{
    // Only views flagged as shown are deleted; the flags then drop and updatePageNotes shows the
    // notes of the emptied pages.
    if (ColShown)
        delete m_colView.data();
    if (TextShown)
        delete m_textView.data();
    ColShown = false;
    TextShown = false;
    updatePageNotes();
}

void TReportUnit::ReShowColReport()
{
    // Used inside the window that is already open: the files are rebuilt from RepFolder, OutName
    // and the two extensions, no print colour is set and no new modal loop starts.
    m_colView = new TDispCol(this);
    m_ui->ColDispPage->layout()->addWidget(m_colView);
    m_colView->SetRepFile(RepFolder + OutName + ReportFile::TextExtension);
    m_colView->SetRepIni(RepFolder + OutName + ReportFile::LayoutExtension);
    m_ui->PageControl->setCurrentWidget(m_ui->ColDispPage);
    ColShown = true;
    m_colView->show();
    m_colView->LoadReport();
    updatePageNotes();
}

void TReportUnit::ReShowTextReport()
{
    m_textView = new TDispText(this);
    m_ui->TextDispPage->layout()->addWidget(m_textView);
    m_textView->SetRepFile(RepFolder + OutName + ReportFile::TextExtension);
    m_textView->SetRepIni(RepFolder + OutName + ReportFile::LayoutExtension);
    m_ui->PageControl->setCurrentWidget(m_ui->TextDispPage);
    TextShown = true;
    m_textView->show();
    m_textView->LoadReport();
    updatePageNotes();
}

bool TReportUnit::runFilesExist(const QString &name) const
{
    return bothFilesExist(RepFolder, name);
}

void TReportUnit::stepRun(bool backward)
{
    TRepData *data = RepData();
    if (!data)
        return;
    QString name;
    // The ring step starts from the run on show (OutName); when the neighbour's files are missing,
    // the message is shown and the current view stays.
    if (backward)
        data->PrevOutputName(ReportId, OutName, name);
    else
        data->NextOutputName(ReportId, OutName, name);
    if (!runFilesExist(name)) {
        core::ErrorBox(backward ? NoEarlierText : NoLaterText);
        return;
    }
    OutName = name;
    SwitchDisplay();
    // A DisplayType other than Columns or Text leaves both pages without a view.
    if (DisplayType == reporting::DisplayType::Columns)
        ReShowColReport();
    else if (DisplayType == reporting::DisplayType::Text)
        ReShowTextReport();
}

void TReportUnit::GoPreviousClick()
{
    stepRun(true);
}

void TReportUnit::GoNextClick()
{
    stepRun(false);
}

void TReportUnit::SelectReportClick()
{
    TRepData *data = RepData();
    if (!data || !data->RepHeadTB().isOpen())
        return;
    db::Table &head = data->RepHeadTB();
    const QString typed = m_ui->RepHeadTBLookup->currentText();
    QString title;
    int displayType = 0;
    // An unknown typed title puts the current report's title back in the list and changes nothing
    // else.
    if (!head.locate(ReportHeadFields::ReportName, {typed}, db::LocateOption::CaseInsensitive)) {
        if (headOf(ReportId, title, displayType))
            showReportName(title);
        return;
    }
    // The row's fields are read now, because the headOf calls below move RepHeadTB to another row.
    const int id = head.fieldByName(ReportHeadFields::ReportID).asInteger();
    displayType = head.fieldByName(ReportHeadFields::DisplayType).asInteger();
    title = head.fieldByName(ReportHeadFields::ReportName).asString();
    const QString name = latestRun(*data, id);
    // The chosen report's newest run is looked for in the current run's folder; without both its
    // files the current report stays and its title returns to the list.
    if (!runFilesExist(name)) {
        core::ErrorBox(NoSuchRunText);
        if (headOf(ReportId, title, displayType))
            showReportName(title);
        return;
    }
    ReportId = id;
    DisplayType = displayType;
    OutName = name;
    showReportName(title);
    SwitchDisplay();
    if (DisplayType == reporting::DisplayType::Columns)
        ReShowColReport();
    else if (DisplayType == reporting::DisplayType::Text)
        ReShowTextReport();
}

void TReportUnit::sbSaveToFileClick()
{
    // Unlike preview and print, export takes the column view whenever one exists, whichever page
    // is current.
    if (m_colView)
        ExportColReport(m_colView->RepFile(), m_colView->RepIni());
    else if (m_textView)
        ExportTextReport(m_textView->RepFile(), m_textView->RepIni());
}

void TReportUnit::done(int result)
{
    // Closing is always allowed; the wheel hook of the forms comes back.
    CloseResult = result;
    core::InstallMouseWheelHook();
    // QDialog::done runs after CloseResult is stored, so showRun reads the command once the modal
    // showing returns.
    QDialog::done(result);
}

bool TReportUnit::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        // Wheel turns reach the views unchanged while the window is active.
        core::RemoveMouseWheelHook();
        break;
    case QEvent::StatusTip:
        // Status tips from the tool buttons go to the hint line and are consumed there.
        m_ui->HintLine->setText(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    default:
        break;
    }
    return QDialog::event(event);
}

void TReportUnit::keyPressEvent(QKeyEvent *event)
{
    // Esc leaves as the close button does.
    if (event->key() == Qt::Key_Escape) {
        CloseFormClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TReportUnit::eventFilter(QObject *watched, QEvent *event)
{
    QComboBox *list = m_ui->RepHeadTBLookup;
    // While the drop-down is open KeyPreview is off, so navigation keys move the list; once it
    // closes KeyPreview is on again. The event passes on either way.
    if (watched == list->view()) {
        if (event->type() == QEvent::Show) {
            setProperty("KeyPreview", false);
            m_listDroppedDown = true;
        } else if (event->type() == QEvent::Hide) {
            setProperty("KeyPreview", true);
            m_listDroppedDown = false;
        }
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Alt, alone or as a modifier, turns KeyPreview off, and the key is not consumed.
        if (key->key() == Qt::Key_Alt || (key->modifiers() & Qt::AltModifier)) {
            setProperty("KeyPreview", false);
            return false;
        }
        // Return or Enter with the list closed selects the typed report and is consumed; with the
        // list open the drop-down handles it.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !m_listDroppedDown) {
            SelectReportClick();
            return true;
        }
        switch (key->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // The view has had them already: the list does not move.
            return property("KeyPreview").toBool();
        default:
            break;
        }
    }
    // Releasing Alt turns KeyPreview back on unless the drop-down is open.
    if (event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Alt && !m_listDroppedDown)
        setProperty("KeyPreview", true);
    return QDialog::eventFilter(watched, event);
}

TReportUnit *ReportUnit()
{
    return g_reportUnit;
}

TReportUnit *CreateReportUnit(QWidget *parent)
{
    // The constructor registers the new window; when one exists already, it is returned and parent
    // is not used.
    if (!g_reportUnit)
        new TReportUnit(parent);
    return g_reportUnit;
}

void FreeReportUnit()
{
    // The destructor clears g_reportUnit; with no window this deletes nothing.
    delete g_reportUnit;
}

bool PrintTextReportFile(QWidget *owner, const QString &reportFile, const QString &layoutFile)
{
    // The hidden view is owned here and deleted on return; the result is whatever LoadAndPrint
    // returns.
    auto view = std::make_unique<TDispText>(owner);
    view->hide();
    view->SetRepFile(reportFile);
    view->SetRepIni(layoutFile);
    return view->LoadAndPrint();
}

bool PrintColReportFile(QWidget *owner, const QString &reportFile, const QString &layoutFile)
{
    auto view = std::make_unique<TDispCol>(owner);
    view->hide();
    view->SetRepFile(reportFile);
    view->SetRepIni(layoutFile);
    return view->LoadAndPrint();
}

namespace {

// Shows report `id`'s run `name` of the private work folder: false when its files are
// missing (nothing shown).
bool showRun(int id, int displayType, const QString &name, QWidget *owner, int &result)
{
    const ReportOutputFiles files = ReportOutputPaths(core::globalContext().zqPrivateDir, name);
    if (!files.ok() || !QFileInfo::exists(files.textPath) || !QFileInfo::exists(files.layoutPath))
        return false;
    // A window made just for this showing is freed afterwards; an existing one is reused and kept.
    const bool created = !ReportUnit();
    TReportUnit *unit = CreateReportUnit(owner);
    unit->SetReportId(id);
    // CloseResult starts at 0, and result gets that 0 when the display type matches neither view;
    // true is still returned then.
    unit->CloseResult = 0;
    if (displayType == reporting::DisplayType::Columns)
        unit->ShowColReport(files.textPath, files.layoutPath);
    else if (displayType == reporting::DisplayType::Text)
        unit->ShowTextReport(files.textPath, files.layoutPath);
    result = unit->CloseResult;
    if (created)
        FreeReportUnit();
    return true;
}

} // namespace

void ShowPreviousRun(int id, int displayType)
{
    TRepData *data = RepData();
    int result = 0;
    // latestRun is evaluated only when data is present; a missing run and a missing report module
    // give the same message.
    if (!data || !showRun(id, displayType, latestRun(*data, id), nullptr, result))
        core::ErrorBox(NoPreviousRunText);
}

void ShowFormOnTop(QWidget *form)
{
    if (!form)
        return;
    form->show();
    form->raise();
    form->activateWindow();
    form->repaint();
}

// Returns 0 when the head row or the run is missing, 2 after printing, and otherwise the window's
// CloseResult.
int ShowReportOutput(int id, int device, QWidget *owner)
{
    TRepData *data = RepData();
    QString title;
    int displayType = 0;
    if (!data || !headOf(id, title, displayType)) {
        core::ErrorBox(NoPreviousRunText);
        return 0;
    }
    const QString name = latestRun(*data, id);
    if (device == ScanRep::OutputDevice::Printer) {
        // Printing checks only that the names can be formed, not that the files exist; any display
        // type other than Columns is printed as text.
        const ReportOutputFiles files = ReportOutputPaths(core::globalContext().zqPrivateDir, name);
        if (!files.ok()) {
            core::ErrorBox(files.error);
            return 0;
        }
        if (displayType == reporting::DisplayType::Columns)
            PrintColReportFile(owner, files.textPath, files.layoutPath);
        else
            PrintTextReportFile(owner, files.textPath, files.layoutPath);
        return 2;
    }
    int result = 0;
    if (!showRun(id, displayType, name, owner, result)) {
        core::ErrorBox(NoPreviousRunText);
        return 0;
    }
    return result;
}

} // namespace reporting
