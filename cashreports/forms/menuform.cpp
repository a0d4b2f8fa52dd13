/*
 * Builds and runs the cash report menu dialog. The constructor makes one hidden list per group and
 * a popup menu of the same items from CashMenuItems, then FormCreate prepares the report
 * environment and a fresh TRepData. Open opens the report system and turns the shortcuts on. A
 * list click, Enter or a shortcut goes through RunGroupItem to ExecuteReport, which checks the id
 * and the password before DispatchReport calls the runner registered for that id. A runner failure
 * closes the files and runs FormCreate again, and the dialog will not close while the site table
 * is open.
 */
#include "cashreports/forms/menuform.h"

#include "ui_menuform.h"

#include "cashreports/menureports.h"
#include "core/forms/jxsetupdateform.h"
#include "core/forms/jxutilsprinter.h"
#include "core/forms/maincommands.h"
#include "core/forms/passworddlg.h"
#include "core/forms/uprn.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "db/table.h"
#include "farmdata/herdparams.h"
#include "reporting/forms/reportenv.h"
#include "reporting/forms/reportscope.h"
#include "reporting/repdata.h"
#include "reporting/reportrun.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QTreeWidget>

namespace cashreports {

namespace {

// Indexed by group 0 to 2, in the same order as GroupButton and the radio buttons.
const std::array<QString, CashMenuGroups> GroupMenuNames = {
    QStringLiteral("miActionList"), QStringLiteral("miMonitoring"), QStringLiteral("miAnalyze")};
const std::array<QString, CashMenuGroups> ListNames = {
    QStringLiteral("lvActionList"), QStringLiteral("lvMonitoring"), QStringLiteral("lvAnalyze")};

} // namespace

TjxCashReport::TjxCashReport(QWidget *parent, core::GlobalContext &ctx)
    : QDialog(parent), m_ui(std::make_unique<Ui::TjxCashReport>()), m_ctx(ctx)
{
    m_ui->setupUi(this);
    m_hintPanel = new QLabel(this);
    m_hintPanel->setObjectName(QStringLiteral("StatusPanel0"));
    m_hintPanel->setFixedWidth(200);
    m_printerPanel = new QLabel(this);
    m_printerPanel->setObjectName(QStringLiteral("StatusPanel1"));
    m_printerPanel->setMinimumWidth(300);
    m_ui->StatusBar->addWidget(m_hintPanel);
    m_ui->StatusBar->addWidget(m_printerPanel, 1);
    // These Tag values match the literal tags that the two clicked handlers below pass: 0 for the
    // printer, 1 for the date.
    m_ui->sbSetupPrinter->setProperty("Tag", 0);
    m_ui->sbSetupDate->setProperty("Tag", 1);
    BuildReportLists();
    BuildPopupMenu();

    connect(m_ui->bbOpen, &QPushButton::clicked, this, &TjxCashReport::bbOpenClick);
    connect(m_ui->bbClose, &QPushButton::clicked, this, &TjxCashReport::bbCloseClick);
    connect(m_ui->bbDone, &QPushButton::clicked, this, &TjxCashReport::bbDoneClick);
    connect(m_ui->sbSetupPrinter, &QToolButton::clicked, this, [this] { sbSetupPrinterClick(0); });
    connect(m_ui->sbSetupDate, &QToolButton::clicked, this, [this] { sbSetupPrinterClick(1); });
    // Only the button that turns on switches the list, so the toggled-off signal of the previous
    // button does nothing.
    for (int group = 0; group < CashMenuGroups; ++group) {
        connect(GroupButton(group), &QRadioButton::toggled, this, [this, group](bool on) {
            if (on)
                ShowReportGroup(group);
        });
    }
    FormCreate();
}

TjxCashReport::~TjxCashReport()
{
    if (m_repData)
        m_repData->CloseReportSystem();
}

QRadioButton *TjxCashReport::GroupButton(int group) const
{
    // Any group other than 0 and 1 falls to the analysis button.
    switch (group) {
    case 0:
        return m_ui->rbActionList;
    case 1:
        return m_ui->rbMonitoring;
    default:
        return m_ui->rbAnalyze;
    }
}

QAction *TjxCashReport::MenuItem(const QString &name) const
{
    return m_pmMain->findChild<QAction *>(name);
}

QString TjxCashReport::DateText() const
{
    return m_ui->pnDate->text();
}

bool TjxCashReport::ReportSystemOpen() const
{
    // The system counts as open only while TRepData exists and its site table is open; this
    // decides closing and whether the list gets the focus back after a run.
    return m_repData && m_repData->SiteTB().isOpen();
}

void TjxCashReport::BuildReportLists()
{
    for (int group = 0; group < CashMenuGroups; ++group) {
        auto *list = new QTreeWidget(m_ui->pnSubMenu);
        list->setObjectName(ListNames[size_t(group)]);
        list->setProperty("Tag", group);
        list->setGeometry(32, 16, 320, 230);
        list->setColumnCount(2);
        list->setHeaderLabels({QStringLiteral("ชื่อรายงาน"), QStringLiteral("ปุ่มลัด")});
        list->header()->hide();
        list->setColumnWidth(0, 200);
        list->setColumnWidth(1, 100);
        list->setRootIsDecorated(false);
        list->setFrameShape(QFrame::NoFrame);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setStyleSheet(QStringLiteral("color: blue;"));
        list->setToolTip(QStringLiteral("คลิ๊ก เลือกรายงานที่ต้องการ"));
        list->setStatusTip(list->toolTip());
        list->setAccessibleName(QStringLiteral("รายการรายงาน"));
        list->viewport()->setCursor(Qt::PointingHandCursor);
        for (const CashMenuItem &item : CashMenuItems()) {
            if (item.group != group)
                continue;
            // Column 1 shows the shortcut in portable text; the list events pass the row's
            // position within its group as the item index.
            auto *row = new QTreeWidgetItem(
                list,
                {item.caption, QKeySequence(item.shortcut).toString(QKeySequence::PortableText)});
            row->setData(0, Qt::UserRole, item.index);
        }
        // Each list starts with its first row current, so Enter can run it before any click.
        list->setCurrentItem(list->topLevelItem(0));
        // Key presses reach the list itself and mouse releases reach its viewport, so the filter
        // is set on both.
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        list->hide();
        m_lists[size_t(group)] = list;
    }
}

void TjxCashReport::BuildPopupMenu()
{
    m_pmMain = new QMenu(this);
    m_pmMain->setObjectName(QStringLiteral("pmMain"));
    const std::array<QString, CashMenuGroups> captions = {
        m_ui->rbActionList->text(), m_ui->rbMonitoring->text(), m_ui->rbAnalyze->text()};
    std::array<QMenu *, CashMenuGroups> groups{};
    for (int group = 0; group < CashMenuGroups; ++group) {
        groups[size_t(group)] = m_pmMain->addMenu(captions[size_t(group)]);
        groups[size_t(group)]->setObjectName(GroupMenuNames[size_t(group)]);
    }
    for (const CashMenuItem &item : CashMenuItems()) {
        QAction *action = groups[size_t(item.group)]->addAction(item.caption);
        action->setObjectName(item.name);
        action->setShortcut(QKeySequence(item.shortcut));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setProperty("Tag", item.index);
        // Triggers are ignored while shortcuts are off, so a shortcut cannot start a report before
        // the tables are opened.
        connect(action, &QAction::triggered, this, [this, group = item.group, index = item.index] {
            if (m_shortcutsOn)
                RunGroupItem(group, index);
        });
        m_items << action;
    }
}

void TjxCashReport::SetShortcutsOn(bool on)
{
    // The shortcuts reach the window only while its actions are added to it.
    m_shortcutsOn = on;
    for (QAction *action : std::as_const(m_items)) {
        if (on)
            addAction(action);
        else
            removeAction(action);
    }
}

void TjxCashReport::FormCreate()
{
    for (QTreeWidget *list : m_lists)
        list->hide();
    // Leaves the menu closed: lists hidden, shortcuts off, and only Open and Done enabled.
    SetShortcutsOn(false);
    m_ctx.ReportLevel = 1;
    m_ui->bbOpen->setEnabled(true);
    m_ui->bbClose->setEnabled(false);
    m_ui->bbDone->setEnabled(true);
    m_ui->pnBkMain->hide();
    m_ui->pnBkMainLogo->show();
    // The old TRepData is released before the environment is prepared, and a new one is built on
    // the prepared context.
    m_repData.reset();
    reporting::PrepareReportEnvironment(m_ctx, {m_ctx.programpath, m_ctx.zqPrivateDir},
                                        farmdata::ReadProgramHerdParams);
    m_repData = std::make_unique<reporting::TRepData>(m_ctx);
    ShowPrinterStatus();
    ShowWorkingDate();
    m_ui->bbOpen->setFocus();
}

void TjxCashReport::bbOpenClick()
{
    m_ui->bbOpen->setEnabled(false);
    m_ui->bbClose->setEnabled(true);
    m_ui->bbDone->setEnabled(false);
    // Without the main folder the paths fall back to the program folder and the farm path is
    // emptied; Close stays enabled so the user can go back.
    if (!reporting::ReportScope::IsFolder(m_ctx.zqMainFilePath)) {
        m_ctx.zqMainFilePath = m_ctx.programpath;
        m_ctx.zqFarmFilePath.clear();
        core::ErrorBox(NoSiteFolderText);
        m_ui->bbClose->setFocus();
        return;
    }
    m_repData->UnitTypeFrom = 51;
    m_repData->UnitTypeTo = 60;
    // A failure to open is only reported and the menu still shows; ReportSystemOpen then tells
    // whether the tables can be used.
    try {
        m_repData->OpenReportSystem();
    } catch (const std::exception &error) {
        core::ErrorBox(reporting::FailureMessage(error));
    }
    m_ui->pnBkMainLogo->hide();
    m_ui->pnBkMain->show();
    SetShortcutsOn(true);
    m_ui->rbActionList->setChecked(true);
    ShowReportGroup(0);
    m_ui->rbActionList->setFocus();
}

void TjxCashReport::bbCloseClick()
{
    m_ui->bbClose->setEnabled(false);
    m_ui->bbOpen->setEnabled(true);
    m_ui->bbDone->setEnabled(true);
    if (m_repData)
        m_repData->CloseReportSystem();
    m_ui->pnBkMainLogo->show();
    m_ui->pnBkMain->hide();
    SetShortcutsOn(false);
    m_ui->bbOpen->setFocus();
}

void TjxCashReport::bbDoneClick()
{
    done(QDialog::Accepted);
}

void TjxCashReport::sbSetupPrinterClick(int tag)
{
    if (tag == 0) {
        jxUtils::PrinterSetupDialog();
        ShowPrinterStatus();
        return;
    }
    // Tag 1 sets the working date: the dialog starts from the current working date, and the status
    // panel then shows the result.
    m_ctx.today = jxSetupDateForm::ExecuteSetupDate(QStringLiteral("ตั้งวันที่ระบบ"), m_ctx.today, 0,
                                                    core::Global::CurrentDateNumber());
    ShowWorkingDate();
}

void TjxCashReport::ShowReportGroup(int group)
{
    for (int g = 0; g < CashMenuGroups; ++g)
        m_lists[size_t(g)]->setVisible(g == group);
    m_ui->lbMenuName->setBuddy(m_lists[size_t(group)]);
    m_ui->lbMenuName->setText(QStringLiteral("กลุ่มรายงาน") + GroupButton(group)->text());
}

void TjxCashReport::RunGroupItem(int group, int index)
{
    const int id = CashReportIdOf(group, index);
    // An id of 0 runs nothing.
    if (id == 0)
        return;
    ExecuteReport(id, 1);
    // After the report the menu comes back to the front, and its list gets the focus again only if
    // the tables stayed open.
    raise();
    activateWindow();
    if (ReportSystemOpen())
        m_lists[size_t(group)]->setFocus();
}

void TjxCashReport::ExecuteReport(int reportId, int mode)
{
    // Ids outside 1 to ReportPasswordCount beep and are refused before any password is asked.
    if (reportId < 1 || reportId > core::GlobalContext::ReportPasswordCount) {
        core::messages().beep(core::Beep::Error);
        core::ErrorBox(ReportIdRangeText);
        return;
    }
    if (CheckReportPassword(reportId))
        DispatchReport(reportId, mode);
}

bool TjxCashReport::CheckReportPassword(int reportId)
{
    QString name;
    // The report's name is looked up for the password prompt only while the head table is open;
    // otherwise the prompt gets an empty name.
    if (m_repData && m_repData->RepHeadTB().isOpen())
        name = m_repData->RepHeadTB()
                   .lookup(reporting::ReportHeadFields::ReportID, {reportId},
                           reporting::ReportHeadFields::ReportName)
                   .toString();
    return core::AskReportPassword(reportId, name, this, m_ctx);
}

void TjxCashReport::DispatchReport(int reportId, int mode)
{
    const CashReportRunner runner = CashReportRunnerOf(reportId);
    // An id with no runner that is still on the menu tells the user it is not available; an id on
    // neither is ignored silently.
    if (!runner) {
        if (CashMenuItemOf(reportId))
            core::InfoBox(core::MainCommands::NotAvailableText);
        return;
    }
    QString failure;
    try {
        // Whatever the report reads into the program-wide herd parameters goes back.
        const farmdata::HerdParamsKeeper herdParams;
        runner(mode, m_ctx);
        return;
    } catch (const std::exception &error) {
        failure = reporting::FailureMessage(error);
    } catch (...) {
        failure = QStringLiteral("ไม่ทราบสาเหตุ");
    }
    core::ErrorBox(DispatchErrorText + failure);
    // After a failure the files are closed and the menu is built again as at the start.
    bbCloseClick();
    FormCreate();
}

void TjxCashReport::ShowPrinterStatus()
{
    const uPrn::TPrinter &printer = uPrn::Printer();
    m_printerPanel->setText(printer.HasPrinters()
                                ? QStringLiteral("เครื่องพิมพ์: ") + printer.PrinterName()
                                : NoPrinterStatusText);
}

void TjxCashReport::ShowWorkingDate()
{
    m_ui->pnDate->setText(QStringLiteral("วันที่: ") + ZqDate::ThaiDateText(1, m_ctx.today));
}

bool TjxCashReport::mayClose()
{
    // Closing, by Done or by the window, is refused with a warning while the report tables are
    // open.
    if (!ReportSystemOpen())
        return true;
    core::messages().beep(core::Beep::Warning);
    core::InfoBox(CloseFilesFirstText);
    return false;
}

void TjxCashReport::done(int result)
{
    if (mayClose())
        QDialog::done(result);
}

void TjxCashReport::closeEvent(QCloseEvent *event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TjxCashReport::changeEvent(QEvent *event)
{
    // Printer and date are shown again each time the dialog becomes active, so the panels are
    // current when the user returns to it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        ShowPrinterStatus();
        ShowWorkingDate();
    }
    QDialog::changeEvent(event);
}

bool TjxCashReport::event(QEvent *event)
{
    // The hint of the control under the mouse goes to status panel 0.
    if (event->type() == QEvent::StatusTip) {
        m_hintPanel->setText(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

bool TjxCashReport::eventFilter(QObject *watched, QEvent *event)
{
    for (int group = 0; group < CashMenuGroups; ++group) {
        QTreeWidget *list = m_lists[size_t(group)];
        if (!list)
            continue;
        // A release on a list's viewport is taken only for the left button with a current row;
        // other releases go on as unhandled.
        if (watched == list->viewport() && event->type() == QEvent::MouseButtonRelease) {
            // A left release anywhere on the list runs the selected row.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
                list->currentItem()) {
                RunGroupItem(group, list->indexOfTopLevelItem(list->currentItem()));
                return true;
            }
            return false;
        }
        // Return or Enter runs the current row; other keys fall through to the base filter.
        if (watched == list && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list->currentItem()) {
                RunGroupItem(group, list->indexOfTopLevelItem(list->currentItem()));
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowCashReportMenu(QWidget *owner, core::GlobalContext &ctx)
{
    // The dialog lives on the stack, so it is freed as soon as the modal run returns.
    TjxCashReport menu(owner, ctx);
    core::MainCommands::ExecModal(menu);
}

} // namespace cashreports
