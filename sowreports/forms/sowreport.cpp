/*
 * Runs the sow report window: a dialog whose menu bar is built from one table of entries, with
 * three combos that choose site, farm and unit and set the shared context's paths, refs and report
 * level. Open File opens the report system, fills the site list, then ResetComboPanel replays the
 * three combo exits so the combos match the context. A report item checks that the tables are
 * open, confirms any pending combo text, asks the report's password when one is set, and calls the
 * entry's runner. A runner that throws closes the files and sets the window up again. The window
 * will not close while the tables are open, and only one window is shown at a time.
 */
#include "sowreports/forms/sowreport.h"

#include "core/repword.h"
#include "ui_sowreport.h"

#include "core/forms/jxsetupdateform.h"
#include "core/forms/mainwheel.h"
#include "core/forms/jxutilsprinter.h"
#include "core/forms/maincommands.h"
#include "core/messages.h"
#include "core/zqutil.h"
#include "farmdata/farmdata.h"
#include "farmdata/herdparams.h"
#include "farmdata/makesite.h"
#include "reporting/forms/reportoutput.h"
#include "reporting/repdata.h"
#include "reporting/reportfonts.h"
#include "sowreports/breeding/forms/breedgroupform.h"
#include "sowreports/breeding/forms/boaruseform.h"
#include "sowreports/performance/forms/comparetarget.h"
#include "sowreports/performance/forms/compareform.h"
#include "sowreports/performance/forms/parityform.h"
#include "sowreports/performance/forms/performform.h"
#include "sowreports/performance/forms/subsetform.h"
#include "sowreports/eventlists/forms/eventlistforms.h"
#include "sowreports/dailylists/forms/historyform.h"
#include "sowreports/unitgroups/forms/inventoryform.h"
#include "sowreports/dailylists/forms/listsowsform.h"
#include "sowreports/dailylists/forms/sowcardform.h"
#include "sowreports/dailylists/forms/sowstatform.h"
#include "sowreports/breeding/forms/farrateform.h"
#include "sowreports/breeding/forms/paritygroupforms.h"
#include "sowreports/breeding/forms/pigsdeatform.h"
#include "sowreports/dailylists/forms/actionform.h"
#include "sowreports/dailylists/forms/giltselform.h"
#include "sowreports/dailylists/forms/pigletnoform.h"
#include "sowreports/dailylists/forms/sowselform.h"
#include "sowreports/unitgroups/forms/setgroup.h"
#include "sowreports/unitgroups/forms/unitgroupforms.h"
#include "sowreports/kitnames.h"
#include "sowreports/sowreports.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusTipEvent>

#include <algorithm>
#include <array>

namespace sowreports {

namespace {

// Shown when a report menu is opened with the tables closed, when the main folder is not a folder,
// when Done or Close is tried with the tables open, when a report id is out of the password range,
// and as the prefix of a runner's failure message.
const QString FilesClosedText = QStringLiteral("ท่านต้องเปิดไฟล์ฐานข้อมูลก่อนครับ !!!");
const QString NoSiteFolderText = QStringLiteral("ไม่พบไฟล์ข้อมูลฟาร์ม กรุณาลองเปิดไฟล์ใหม่อีกครั้งครับ !!!");
const QString CloseFilesFirstText = QStringLiteral("กรุณาปิดไฟล์ข้อมูลก่อนครับ !!!");
const QString ReportIdRangeText = QStringLiteral("ค่าของรหัสรายงานออกนอกพิสัย !!!");
const QString DispatchErrorText = QStringLiteral("เกิดความผิดพลาดขึ้นขณะจัดคิวรายงานระบบแจ้งว่า");

// A report's runner; nullptr while its form is still to be built.
using Runner = void (*)();

// Only Report entries go through Generator; UnitGroups, PrinterSetup, WorkingDate and
// CompareTargets open their dialogs in menuItemClick, and a Separator only adds a separator line.
enum class ItemKind { Report, UnitGroups, PrinterSetup, WorkingDate, CompareTargets, Separator };

struct MenuEntry {
    // header indexes Headers and picks the menu; name becomes the action's object name, which
    // MenuItem finds; key is a Qt key combination; reportId and runner are used only by Report
    // entries.
    int header; // 0 to 3
    const char *name;
    const char16_t *caption;
    int key;
    ItemKind kind;
    int reportId;
    Runner runner;
};

// Plain ints, so a modifier ORs with a Qt::Key value into the single int that QKeySequence takes,
// as in Ctrl | Qt::Key_A.
constexpr int Ctrl = int(Qt::CTRL);
constexpr int Alt = int(Qt::ALT);

// Menu titles in header index order; the & marks each title's mnemonic letter.
const std::array<const char16_t *, 4> Headers = {u"&จัดการวันต่อวัน", u"เ&ฝ้าระวังพ่อแม่พันธุ์",
                                                 u"&ปัญหาพ่อแม่พันธุ์", u"อื่นๆ"};

// The menu and the dispatch table: each report, its id and its runner.
// clang-format off
const MenuEntry Entries[] = {
    {0, "mAction",   u"ช่วยการปฏิบัติงาน",          Ctrl | Qt::Key_A,  ItemKind::Report, ActionReportId,    &RunActionReport},
    {0, "mGiltSel",  u"ช่วยคัดเลือกสุกรสาว",         Ctrl | Qt::Key_B,  ItemKind::Report, GiltSelReportId,   &RunGiltSelReport},
    {0, "mSowPerf",  u"ช่วยคัดเลือกแม่พันธุ์",        Ctrl | Qt::Key_C,  ItemKind::Report, SowPerfReportId,   &RunSowPerfReport},
    {0, "mPigletNo", u"จำนวนลูกสุกรในเล้าคลอด",      Ctrl | Qt::Key_D,  ItemKind::Report, PigletNoReportId,  &RunPigletNoReport},
    {0, "mHistory",  u"ประวัติพ่อแม่พันธุ์",           Ctrl | Qt::Key_E,  ItemKind::Report, HistoryReportId,   RunHistoryReport},
    {0, "mSowStat",  u"สถานภาพพ่อแม่พันธุ์",          Ctrl | Qt::Key_F,  ItemKind::Report, SowStatReportId,   RunSowStatReport},
    {0, "mSowCard",  u"สรุปประวัติแม่พันธุ์",          Ctrl | Qt::Key_G,  ItemKind::Report, SowCardReportId,   RunSowCardReport},
    {0, "mListSows", u"เรียกเบอร์พ่อแม่พันธุ์",         Ctrl | Qt::Key_H,  ItemKind::Report, ListSowsReportId,  RunListSowsReport},
    {1, "mFarRate",  u"การเข้าคลอด",                Ctrl | Qt::Key_I,  ItemKind::Report, FarRateReportId,   RunFarRateReport},
    {1, "mBoarUse",  u"การใช้พ่อพันธุ์",              Ctrl | Qt::Key_J,  ItemKind::Report, BoarUseReportId,   RunBoarUseReport},
    {1, "mBgSetup",  u"ประสิทธิภาพกลุ่มผสม:ผู้ใช้",     Ctrl | Qt::Key_K,  ItemKind::Report, BGSetupReportId,   RunBGSetupReport},
    {1, "mBGWeekly", u"สรุปกลุ่มผสม:สัปดาห์",         Ctrl | Qt::Key_L,  ItemKind::Report, BGWeeklyReportId,  RunBGWeeklyReport},
    {1, "mPerform",  u"ประสิทธิภาพโดยรวม",          Ctrl | Qt::Key_M,  ItemKind::Report, PerformReportId,   &RunPerformReport},
    {2, "mBreedP",   u"ประสิทธิภาพการผสม",          Ctrl | Qt::Key_N,  ItemKind::Report, BreedPReportId,    RunBreedPReport},
    {2, "mBoarPerf", u"ประสิทธิภาพพ่อพันธุ์",          Ctrl | Qt::Key_O,  ItemKind::Report, BoarPerfReportId,  RunBoarPerfReport},
    {2, "mServEff",  u"วิเคราะห์ผสมหลังหย่านม",       Ctrl | Qt::Key_P,  ItemKind::Report, ServEffReportId,   RunServEffReport},
    {2, "mCullSow",  u"วิเคราะห์การคัดทิ้ง",           Ctrl | Qt::Key_Q,  ItemKind::Report, CullSowReportId,   RunCullSowReport},
    {2, "mRemvSows", u"สาเหตุการคัดทิ้ง",             Ctrl | Qt::Key_R,  ItemKind::Report, RemvSowsReportId,  RunRemvSowsReport},
    {2, "mPigsDeat", u"สาเหตุลูกหมูตาย",             Ctrl | Qt::Key_S,  ItemKind::Report, PigsDeatReportId,  RunPigsDeatReport},
    {2, "mSubset",   u"จำแนกประสิทธิภาพด้วยตัวแปร",   Ctrl | Qt::Key_T,  ItemKind::Report, SubsetReportId,    &RunSubsetReport},
    {2, "mParity",   u"เปรียบเทียบโดยลำดับท้อง",      Ctrl | Qt::Key_U,  ItemKind::Report, ParityReportId,    &RunParityReport},
    {2, "mSiteComp", u"เปรียบเทียบสถานที่",           Ctrl | Qt::Key_V,  ItemKind::Report, SiteCompReportId,  &RunSiteCompReport},
    {2, "mFarmComp", u"เปรียบเทียบฟาร์ม",            Ctrl | Qt::Key_W,  ItemKind::Report, FarmCompReportId,  &RunFarmCompReport},
    {2, "mUnitComp", u"เปรียบเทียบยูนิต",             Ctrl | Qt::Key_X,  ItemKind::Report, UnitCompReportId,  &RunUnitCompReport},
    {2, "mRemvList", u"แม่พันธุ์ที่คัดทิ้ง",             Ctrl | Qt::Key_Y,  ItemKind::Report, RemvListReportId,  RunRemvListReport},
    {2, "mServList", u"แม่พันธุ์ที่ผสม",              Ctrl | Qt::Key_Z,  ItemKind::Report, ServListReportId,  RunServListReport},
    {2, "mWeanList", u"แม่พันธุ์ที่หย่านม",            Ctrl | Qt::Key_F1, ItemKind::Report, WeanListReportId,  RunWeanListReport},
    {2, "mFarList",  u"แม่พันธุ์ที่เข้าคลอด",           Ctrl | Qt::Key_F2, ItemKind::Report, FarListReportId,   RunFarListReport},
    {2, "mSowAbort", u"แม่พันธุ์แท้งลูก",             Ctrl | Qt::Key_F3, ItemKind::Report, SowAbortReportId,  RunSowAbortReport},
    {2, "mEntList",  u"แม่สาวเข้าฝูง",               Ctrl | Qt::Key_F4, ItemKind::Report, EntListReportId,   RunEntListReport},
    {3, "N17",       u"ทำชื่อกลุ่มยูนิตแม่พันธุ์",        Ctrl | Qt::Key_F5, ItemKind::UnitGroups, 0,           nullptr},
    {3, "N4",        u"เปรียบเทียบกลุ่มยูนิต",          Ctrl | Qt::Key_F6, ItemKind::Report, UCompReportId,     RunUCompReport},
    {3, "N6",        u"ประสิทธิภาพกลุ่มยูนิต",          Ctrl | Qt::Key_F7, ItemKind::Report, MUnitReportId,     RunMUnitReport},
    {3, "N10",       u"โครงสร้างประชากร",            Ctrl | Qt::Key_F8, ItemKind::Report, InventoryReportId, RunInventoryReport},
    {3, "N7",        u"",                           0,                 ItemKind::Separator, 0,              nullptr},
    {3, "N8",        u"ตั้งค่าเครื่องพิมพ์",             Alt | Qt::Key_P,   ItemKind::PrinterSetup, 0,         nullptr},
    {3, "N9",        u"ตั้งวันที่",                    Alt | Qt::Key_D,   ItemKind::WorkingDate, 0,          nullptr},
    {3, "N12",       u"",                           0,                 ItemKind::Separator, 0,              nullptr},
    {3, "N11",       u"ตั้งค่าการเปรียบเทียบ",          Alt | Qt::Key_C,   ItemKind::CompareTargets, 0,       nullptr},
};
// clang-format on

const MenuEntry *entryOfReport(int reportId)
{
    // A linear search over Report entries only, so a separator or dialog entry, whose id is 0, is
    // never returned; the first match wins.
    for (const MenuEntry &entry : Entries) {
        if (entry.kind == ItemKind::Report && entry.reportId == reportId)
            return &entry;
    }
    // Generator then does nothing for an id that is in range but has no entry.
    return nullptr;
}

// The window that exists, if any (at most one).
QPointer<TSowReport> &instance()
{
    // A QPointer goes back to null when the window is destroyed, so a later ShowSowReportForm can
    // open a new window.
    static QPointer<TSowReport> window;
    return window;
}

} // namespace

TSowReport::TSowReport(QWidget *parent, core::GlobalContext &ctx, Role role,
                       const reporting::ReportEnvironmentOptions &environment)
    : QDialog(parent), m_ui(std::make_unique<Ui::TSowReport>()), m_ctx(ctx), m_role(role),
      m_environment(environment)
{
    // Only the program window installs the mouse wheel hook, and only it removes the hook in the
    // destructor.
    if (m_role == Role::ProgramWindow)
        core::InstallMouseWheelHook();
    // setupUi must come before buildMenu, which puts the menu bar into the layout that setupUi
    // makes.
    m_ui->setupUi(this);
    buildMenu();
    // The filter goes on both the combo and its line edit, since typing and double-clicks reach
    // the line edit. Any change to the text marks the combo unconfirmed, so CheckReportLevel will
    // replay its exit.
    for (QComboBox *combo : {SiteCombo(), FarmCombo(), UnitCombo()}) {
        combo->installEventFilter(this);
        combo->lineEdit()->installEventFilter(this);
        connect(combo, &QComboBox::editTextChanged, this,
                [this, combo] { setComboState(combo, false); });
    }
    connect(m_ui->OpenFile, &QPushButton::clicked, this, &TSowReport::OpenFileClick);
    connect(m_ui->CloseFile, &QPushButton::clicked, this, &TSowReport::CloseFileClick);
    // Done goes through the overridden done, which refuses while the tables are open.
    connect(m_ui->Done, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    // The window is placed and its state prepared only after the menu and combos exist.
    place();
    setUp();
}

TSowReport::~TSowReport()
{
    if (m_role == Role::ProgramWindow)
        core::RemoveMouseWheelHook();
}

void TSowReport::place()
{
    // Two thirds down the screen and centred, moved up or left only as far as keeps the
    // whole window on the screen.
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // With a 1920x1080 screen and a 600x400 window, left = 960 - 300 = 660, within 0..1320. top =
    // 1080 / 12 * 8 = 720, clamped to 1080 - 400 = 680 so the bottom edge stays on the screen.
    const int left =
        std::clamp(area.width() / 2 - width() / 2, 0, std::max(0, area.width() - width()));
    const int top = std::clamp(area.height() / 12 * 8, 0, std::max(0, area.height() - height()));
    move(area.x() + left, area.y() + top);
}

QComboBox *TSowReport::SiteCombo() const
{
    return m_ui->SiteCombo;
}

QComboBox *TSowReport::FarmCombo() const
{
    return m_ui->FarmCombo;
}

QComboBox *TSowReport::UnitCombo() const
{
    return m_ui->UnitCombo;
}

QAction *TSowReport::MenuItem(const QString &name) const
{
    // Looks the action up by object name among the menu bar's descendants, nullptr when none has
    // that name; the N11/N12 swap in buildMenu decides which names the program window has.
    return m_menu->findChild<QAction *>(name);
}

void TSowReport::buildMenu()
{
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("MainMenu1"));
    layout()->setMenuBar(m_menu);
    // One menu per header; each entry goes into its header's menu in table order, so the table
    // order is the menu order.
    std::array<QMenu *, Headers.size()> menus{};
    for (size_t h = 0; h < Headers.size(); ++h) {
        menus[h] = m_menu->addMenu(QString::fromUtf16(Headers[h]));
        menus[h]->setObjectName(QStringLiteral("N1_%1").arg(h));
        // Opening a report menu with the tables closed is refused at once.
        connect(menus[h], &QMenu::aboutToShow, this, [this, menu = menus[h]] {
            if (!FilesOpen()) {
                core::ErrorBox(FilesClosedText);
                // The close is posted to run after aboutToShow returns, once the menu has finished
                // opening.
                QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
            }
        });
    }
    for (size_t i = 0; i < std::size(Entries); ++i) {
        const MenuEntry &entry = Entries[i];
        QMenu *menu = menus[size_t(entry.header)];
        // A separator still gets its object name below, but no shortcut and no handler.
        QAction *action = entry.kind == ItemKind::Separator
                              ? menu->addSeparator()
                              : menu->addAction(QString::fromUtf16(entry.caption));
        QString name = QString::fromLatin1(entry.name);
        // The sow report program names the comparison-target item and its separator the
        // other way round.
        if (m_role == Role::ProgramWindow && (name == u"N11" || name == u"N12"))
            name = name == u"N11" ? QStringLiteral("N12") : QStringLiteral("N11");
        action->setObjectName(name);
        if (entry.kind == ItemKind::Separator)
            continue;
        action->setShortcut(QKeySequence(entry.key));
        // The action lives in the window, so its shortcut works while the menu is shut.
        addAction(action);
        // The lambda keeps the entry's index, and menuItemClick looks the entry up again in
        // Entries.
        connect(action, &QAction::triggered, this, [this, i] { menuItemClick(int(i)); });
        // The inventory item keeps its shortcut but is hidden and disabled; a disabled action does
        // not trigger, and eventFilter also passes over disabled actions.
        if (entry.reportId == InventoryReportId) {
            action->setEnabled(false);
            action->setVisible(false);
        }
    }
}

void TSowReport::setUp()
{
    // Runs at creation and again after a runner has thrown, so every step here must be safe to
    // repeat.
    m_ui->StatusBar->clearMessage();
    // The program window prepares the whole workstation state (selection, working date,
    // passwords, herd parameters, printer, fonts); the menu works on the main program's.
    const bool program = m_role == Role::ProgramWindow;
    // The program window hands the herd parameter reader to the environment preparation; the menu
    // role reads only the passwords and the herd parameters itself.
    if (program) {
        reporting::PrepareReportEnvironment(m_ctx, m_environment, farmdata::ReadProgramHerdParams);
    } else {
        reporting::reportOutput().ReadReportPasswords(m_ctx);
        farmdata::ReadProgramHerdParams(m_ctx);
    }
    m_ui->OpenFile->setEnabled(true);
    m_ui->CloseFile->setEnabled(false);
    m_ui->Done->setEnabled(true);
    // The old module goes first: the report forms find the one that exists.
    m_repData.reset();
    m_repData = std::make_unique<reporting::TRepData>(m_ctx);
    // All three combos start disabled and unconfirmed until Open File.
    for (QComboBox *combo : {SiteCombo(), FarmCombo(), UnitCombo()}) {
        combo->setEnabled(false);
        setComboState(combo, false);
    }
    // The program window returns here, so only the menu role applies the printer settings and
    // loads the report fonts from the program folder.
    if (program)
        return;
    jxUtils::ApplyPrinterIni(m_ctx);
    reporting::ReportFonts::LoadReportFonts(m_ctx.programpath + reporting::ReportFonts::FileName);
}

bool TSowReport::FilesOpen() const
{
    // Open means a data module exists and its site table is open; the farm and unit tables are not
    // checked here.
    return m_repData && m_repData->SiteTB().isOpen();
}

bool TSowReport::Confirmed(const QComboBox *combo) const
{
    // An unset property reads as false, so a combo counts as unconfirmed until setComboState marks
    // it.
    return combo->property("confirmed").toBool();
}

void TSowReport::setComboState(QComboBox *combo, bool confirmed)
{
    combo->setProperty("confirmed", confirmed);
    // Confirmed: silver with a teal text; typed but not confirmed: the window's colours.
    combo->setStyleSheet(confirmed ? QStringLiteral("QComboBox { background-color: #c0c0c0; "
                                                    "color: #008080; }")
                                   : QStringLiteral("QComboBox { background-color: palette(base); "
                                                    "color: black; }"));
}

// Returns true when it refused and told the user, so callers write if (refuseClosedFiles())
// return.
bool TSowReport::refuseClosedFiles()
{
    if (FilesOpen())
        return false;
    core::ErrorBox(FilesClosedText);
    return true;
}

void TSowReport::OpenFileClick()
{
    for (QComboBox *combo : {SiteCombo(), FarmCombo(), UnitCombo()})
        combo->setEnabled(true);
    m_ui->OpenFile->setEnabled(false);
    m_ui->CloseFile->setEnabled(true);
    m_ui->Done->setEnabled(false);
    // A main path that is not a folder falls back to the program folder and drops the farm path
    // before the message, with the tables left unopened.
    if (!QFileInfo(m_ctx.zqMainFilePath).isDir()) {
        m_ctx.zqMainFilePath = m_ctx.programpath;
        m_ctx.zqFarmFilePath.clear();
        core::ErrorBox(NoSiteFolderText);
        return;
    }
    // The unit type range is set before OpenReportSystem opens the tables.
    m_repData->UnitTypeFrom = 52;
    m_repData->UnitTypeTo = 55;
    m_repData->OpenReportSystem();
    // A window that cannot open its lists says which, rather than refusing every report later.
    QStringList closed;
    // Each table that failed to open is named by its folder and table name, so folder /farm with
    // table Site is listed as /farm/Site.
    for (db::Table *table : {&m_repData->SiteTB(), &m_repData->FarmTB(), &m_repData->UnitTB()})
        if (!table->isOpen())
            closed << QDir(table->databaseName()).filePath(table->tableName());
    if (!closed.isEmpty()) {
        // CloseFileClick goes first, so the window is back in its closed state behind the message.
        CloseFileClick();
        core::ErrorBox(QStringLiteral("เปิดไฟล์ข้อมูลไม่ได้ครับ !!!\r\n") +
                       closed.join(QStringLiteral("\r\n")) +
                       QStringLiteral("\r\n\r\nกรุณาสร้างฟาร์มในเมนูจัดโครงสร้างไฟล์ก่อนครับ"));
        return;
    }
    // The site list is filled before ResetComboPanel replays the context's site, farm and unit
    // through their exits.
    refill(SiteCombo(), m_repData->SiteTB(), farmdata::SiteFields::SiteName);
    ResetComboPanel();
}

void TSowReport::CloseFileClick()
{
    m_ui->CloseFile->setEnabled(false);
    m_ui->OpenFile->setEnabled(true);
    m_ui->Done->setEnabled(true);
    m_repData->CloseReportSystem();
    for (QComboBox *combo : {SiteCombo(), FarmCombo(), UnitCombo()}) {
        // Signals are blocked so clearing the text does not fire editTextChanged; setComboState
        // marks each combo unconfirmed directly.
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->setEditText(QString());
        setComboState(combo, false);
        combo->setEnabled(false);
    }
}

void TSowReport::chooseCentralSite()
{
    // The central site has an empty SiteName and lives in the program's own folder.
    m_ctx.SiteName.clear();
    m_ctx.zqMainFilePath = m_ctx.programpath;
}

void TSowReport::clearFarmAndUnit()
{
    // Level 1 is what a choice with no farm leaves; FarmComboExit raises it to 2 and deriveLevel
    // to 3.
    m_ctx.FarmName.clear();
    m_ctx.zqFarmFilePath.clear();
    m_ctx.HerdRef = 0;
    m_ctx.UnitName.clear();
    m_ctx.UnitRef = 0;
    m_ctx.ReportLevel = 1;
}

// A combo's list from one field of every row its table shows, keeping what is typed.
void TSowReport::refill(QComboBox *combo, db::Table &table, const QString &field)
{
    // The typed text is saved and put back, because clear() empties the edit; with signals
    // blocked, neither step marks the combo unconfirmed.
    const QSignalBlocker quiet(combo);
    const QString text = combo->currentText();
    combo->clear();
    if (table.isOpen()) {
        // Walks from the first row to the end; an empty or closed table leaves the list empty but
        // keeps the text.
        for (table.first(); !table.eof() && !table.isEmpty(); table.next())
            combo->addItem(table.fieldByName(field).asString());
    }
    combo->setEditText(text);
}

void TSowReport::refillFarms()
{
    refill(FarmCombo(), m_repData->FarmTB(), farmdata::FarmNameFields::FarmName);
}

void TSowReport::reapplyUnitFilter()
{
    db::Table &units = m_repData->UnitTB();
    if (units.isOpen()) {
        // Turning the filter off and on makes the unit table apply it again; this is called each
        // time the farm choice changes.
        units.setFiltered(false);
        units.setFiltered(true);
    }
}

void TSowReport::refillUnits()
{
    refill(UnitCombo(), m_repData->UnitTB(), farmdata::UnitNameFields::UnitName);
}

void TSowReport::SiteComboExit()
{
    QComboBox *combo = SiteCombo();
    QString text = combo->currentText();
    const QSignalBlocker quiet(combo);
    // An empty site means the central site, and the farm and unit are dropped along with it.
    if (text.isEmpty()) {
        text = farmdata::CentralSiteName;
        chooseCentralSite();
        clearFarmAndUnit();
    }
    // A new choice only when the text differs from SiteName, with the central name counted as
    // equal to an empty SiteName. With SiteName empty and the central name typed, nothing is reset
    // and the farm and unit stay.
    if (text != m_ctx.SiteName &&
        !(text == farmdata::CentralSiteName && m_ctx.SiteName.isEmpty())) {
        db::Table &sites = m_repData->SiteTB();
        // A site is taken only when the site table has it, it is not the central name, and its
        // folder exists; every other case falls back to the central site.
        const bool found = sites.isOpen() && sites.locate(farmdata::SiteFields::SiteName, {text});
        if (found && text != farmdata::CentralSiteName) {
            const core::Global::PathResult folder =
                core::Global::SiteFolder(m_ctx.programpath, text);
            if (folder.ok() && QFileInfo(folder.path).isDir()) {
                m_ctx.SiteName = text;
                m_ctx.zqMainFilePath = folder.path;
            } else {
                text = farmdata::CentralSiteName;
                chooseCentralSite();
            }
        } else {
            text = farmdata::CentralSiteName;
            chooseCentralSite();
        }
        // Any new site drops the farm and unit and empties their combos; with their signals
        // blocked, they are not marked unconfirmed.
        clearFarmAndUnit();
        const QSignalBlocker quietFarm(FarmCombo());
        const QSignalBlocker quietUnit(UnitCombo());
        FarmCombo()->setEditText(QString());
        UnitCombo()->setEditText(QString());
    }
    combo->setEditText(text);
    // The farm and unit lists belong to the site's folder.
    db::Table &farms = m_repData->FarmTB();
    // Both lists are reopened in the site's folder when their folder differs or the farm table is
    // closed, so moving from the central site to a site reopens them there.
    if (QDir(farms.databaseName()) != QDir(m_ctx.zqMainFilePath) || !farms.isOpen()) {
        db::Table &units = m_repData->UnitTB();
        farms.close();
        units.close();
        farms.setDatabaseName(m_ctx.zqMainFilePath);
        units.setDatabaseName(m_ctx.zqMainFilePath);
        ZqUtil::OpenTableSafe(farms);
        ZqUtil::OpenTableSafe(units);
    }
    // The lists are refilled on every exit, even when the choice did not change.
    refillFarms();
    refillUnits();
    setComboState(combo, true);
}

void TSowReport::FarmComboExit()
{
    QComboBox *combo = FarmCombo();
    const QString text = combo->currentText();
    const QSignalBlocker quiet(combo);
    // Only a changed name is looked up; the same name is just confirmed.
    if (text != m_ctx.FarmName) {
        db::Table &farms = m_repData->FarmTB();
        // Empty text never matches, and the name is matched regardless of case.
        const bool found = farms.isOpen() && !text.isEmpty() &&
                           farms.locate(farmdata::FarmNameFields::FarmName, {text},
                                        db::LocateOption::CaseInsensitive);
        if (found) {
            // The stored spelling: it names the farm's folder, and folders here are
            // case-sensitive.
            const QString name = farms.fieldByName(farmdata::FarmNameFields::FarmName).asString();
            combo->setEditText(name);
            m_ctx.FarmName = name;
            // HerdRef comes from the row that locate left current.
            m_ctx.HerdRef = farms.fieldByName(farmdata::FarmNameFields::HerdNumber).asInteger();
            reapplyUnitFilter();
            const core::Global::PathResult folder =
                core::Global::FarmFolder(m_ctx.zqMainFilePath, name);
            // A farm that is found but whose folder is missing is cleared exactly as if it were
            // not found, and the level goes back to 1.
            if (folder.ok() && QFileInfo(folder.path).isDir()) {
                m_ctx.zqFarmFilePath = folder.path;
                m_ctx.ReportLevel = 2;
            } else {
                combo->setEditText(QString());
                m_ctx.FarmName.clear();
                m_ctx.HerdRef = 0;
                m_ctx.zqFarmFilePath.clear();
                m_ctx.ReportLevel = 1;
            }
        } else {
            combo->setEditText(QString());
            m_ctx.zqFarmFilePath.clear();
            m_ctx.FarmName.clear();
            m_ctx.HerdRef = 0;
            reapplyUnitFilter();
            m_ctx.ReportLevel = 1;
        }
        // Any farm change drops the unit and refills the unit list from the table whose filter was
        // just applied again.
        m_ctx.UnitName.clear();
        m_ctx.UnitRef = 0;
        const QSignalBlocker quietUnit(UnitCombo());
        UnitCombo()->setEditText(QString());
        refillUnits();
    }
    setComboState(combo, true);
}

void TSowReport::deriveLevel()
{
    // HerdRef 5 with UnitRef 7 gives 3; HerdRef 5 with UnitRef 0 gives 2; HerdRef 0 with UnitRef 7
    // gives 1.
    m_ctx.ReportLevel = m_ctx.HerdRef > 0 && m_ctx.UnitRef > 0 ? 3 : m_ctx.HerdRef > 0 ? 2 : 1;
}

void TSowReport::UnitComboExit()
{
    QComboBox *combo = UnitCombo();
    const QString text = combo->currentText();
    const QSignalBlocker quiet(combo);
    // Same pattern as the farm: only a changed name is looked up, case-insensitively, but no
    // folder is checked.
    if (text != m_ctx.UnitName) {
        db::Table &units = m_repData->UnitTB();
        const bool found = units.isOpen() && !text.isEmpty() &&
                           units.locate(farmdata::UnitNameFields::UnitName, {text},
                                        db::LocateOption::CaseInsensitive);
        if (found) {
            m_ctx.UnitName = units.fieldByName(farmdata::UnitNameFields::UnitName).asString();
            combo->setEditText(m_ctx.UnitName);
            m_ctx.UnitRef = units.fieldByName(farmdata::UnitNameFields::UnitNumber).asInteger();
        } else {
            combo->setEditText(QString());
            m_ctx.UnitName.clear();
            m_ctx.UnitRef = 0;
        }
    }
    // Runs even when nothing changed, so after every unit exit the level follows the refs.
    deriveLevel();
    setComboState(combo, true);
}

void TSowReport::CheckReportLevel()
{
    // A choice typed but not yet confirmed becomes current first, as leaving the combo
    // would make it.
    if (!Confirmed(SiteCombo())) {
        // Site, then farm, then unit: each later exit uses the context the earlier one left, and
        // the focus moves along to the next combo.
        SiteComboExit();
        FarmCombo()->setFocus();
    }
    if (!Confirmed(FarmCombo())) {
        FarmComboExit();
        UnitCombo()->setFocus();
    }
    if (!Confirmed(UnitCombo())) {
        UnitComboExit();
        SiteCombo()->setFocus();
    }
}

void TSowReport::ResetComboPanel()
{
    // Saved first, because SiteComboExit clears the farm and unit when it takes the site as new.
    const QString farm = m_ctx.FarmName;
    const QString unit = m_ctx.UnitName;
    {
        const QSignalBlocker quiet(SiteCombo());
        SiteCombo()->setEditText(m_ctx.SiteName.isEmpty() ? farmdata::CentralSiteName
                                                          : m_ctx.SiteName);
    }
    m_ctx.SiteName = QStringLiteral("$$$$"); // taken as a new choice
    SiteComboExit();
    {
        const QSignalBlocker quiet(FarmCombo());
        FarmCombo()->setEditText(farm);
    }
    // SiteComboExit has cleared FarmName, so a non-empty saved farm counts as a change and is
    // looked up again; the unit is handled the same way.
    FarmComboExit();
    {
        const QSignalBlocker quiet(UnitCombo());
        UnitCombo()->setEditText(unit);
    }
    UnitComboExit();
    SiteCombo()->setFocus();
}

void TSowReport::Generator(int reportId)
{
    // Ids run from 1 to ReportPasswordCount, so reportId - 1 indexes the password array.
    if (reportId < 1 || reportId > core::GlobalContext::ReportPasswordCount) {
        core::messages().beep(core::Beep::Error);
        core::ErrorBox(ReportIdRangeText);
        return;
    }
    // Pending combo text becomes current before the password and the runner, so the runner sees
    // the chosen site, farm and unit.
    CheckReportLevel();
    // When the passwords cannot be read, no report starts.
    if (!core::RepWord::PasswordsReadable(m_ctx))
        return;
    const qint16 password = m_ctx.ReportPasswords[size_t(reportId - 1)];
    // A password of 0 or less asks nothing. The dialog shows the report's name from the report
    // head table, or an empty name when that table is closed.
    if (password > 0) {
        QString name;
        db::Table &heads = m_repData->RepHeadTB();
        if (heads.isOpen())
            name = heads
                       .lookup(reporting::ReportHeadFields::ReportID, {reportId},
                               reporting::ReportHeadFields::ReportName)
                       .toString();
        const std::optional<int> typed = reporting::reportOutput().AskReportPassword(this, name);
        if (!typed || *typed != password)
            return; // a wrong or cancelled password starts nothing, silently
    }
    const MenuEntry *entry = entryOfReport(reportId);
    if (!entry)
        return;
    // A Report entry with no runner shows the not-available message instead of running.
    if (!entry->runner) {
        core::InfoBox(core::MainCommands::NotAvailableText);
        return;
    }
    // Only std::exception is caught; after the message the files are closed and the window is set
    // up again.
    try {
        entry->runner();
    } catch (const std::exception &error) {
        core::ErrorBox(DispatchErrorText + FailureMessage(error));
        CloseFileClick();
        // The program window starts over as at its creation: hook, place, state from the
        // workstation's files (a working date set by hand is dropped).
        if (m_role == Role::ProgramWindow) {
            // The program window installs the hook and places itself again, as it does at
            // creation.
            core::InstallMouseWheelHook();
            place();
        }
        // setUp builds a new data module, so the window is left as after its creation, with the
        // combos disabled.
        setUp();
    }
}

void TSowReport::menuItemClick(int index)
{
    // The index comes from buildMenu's loop, so it is always within Entries.
    const MenuEntry &entry = Entries[size_t(index)];
    switch (entry.kind) {
    case ItemKind::Report:
        if (refuseClosedFiles())
            return;
        Generator(entry.reportId);
        // A failed run has closed the files and started the window over: nothing to show.
        if (FilesOpen())
            ResetComboPanel();
        break;
    case ItemKind::UnitGroups:
        if (refuseClosedFiles())
            return;
        CheckReportLevel();
        // The unit group dialog gets the confirmed context, then the focus goes to the farm combo.
        ShowSetGroupDialog(QString(), this, m_ctx);
        FarmCombo()->setFocus();
        break;
    case ItemKind::PrinterSetup:
        jxUtils::PrinterSetupDialog();
        break;
    case ItemKind::WorkingDate:
        // The date dialog's result replaces the context's working date; the current date number is
        // passed as its last argument.
        m_ctx.today = jxSetupDateForm::ExecuteSetupDate(QStringLiteral("ตั้งวันที่ระบบ"), m_ctx.today, 0,
                                                        core::Global::CurrentDateNumber());
        break;
    case ItemKind::CompareTargets:
        ShowCompareTargetDialog(this, m_ctx);
        break;
    case ItemKind::Separator:
        break;
    }
}

bool TSowReport::event(QEvent *event)
{
    // Active again after a report window (which takes the wheel hook off while it is
    // active and may have ended by a failure): the program window's hook is back.
    if (event->type() == QEvent::WindowActivate && m_role == Role::ProgramWindow)
        core::InstallMouseWheelHook();
    // The long hint of the control under the mouse goes to the status bar.
    if (event->type() == QEvent::StatusTip) {
        // Returning true keeps QDialog from handling the status tip itself.
        m_ui->StatusBar->showMessage(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

bool TSowReport::eventFilter(QObject *watched, QEvent *event)
{
    QComboBox *combo = nullptr;
    // Events arrive from either the combo or its line edit; both map to the same combo.
    for (QComboBox *c : {SiteCombo(), FarmCombo(), UnitCombo()}) {
        if (watched == c || watched == c->lineEdit())
            combo = c;
    }
    if (combo) {
        // Leaving counts only on the combo's own FocusOut, not the line edit's, so one departure
        // runs the exit once; a double-click on either counts. No exit runs with the tables
        // closed.
        const bool leave = event->type() == QEvent::FocusOut && watched == combo;
        const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
        if ((leave || doubleClick) && FilesOpen()) {
            if (combo == SiteCombo())
                SiteComboExit();
            else if (combo == FarmCombo())
                FarmComboExit();
            else
                UnitComboExit();
        }
        // The window's menu shortcuts win over the editing keys of the combos.
        if (event->type() == QEvent::ShortcutOverride) {
            // Compared with every enabled action on the window, which buildMenu added. Returning
            // true with the event ignored stops the line edit from claiming the key, so the
            // action's shortcut fires.
            const auto *key = static_cast<QKeyEvent *>(event);
            const QKeySequence pressed(key->keyCombination());
            for (QAction *action : actions()) {
                if (action->isEnabled() && action->shortcut() == pressed) {
                    event->ignore();
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSowReport::reject()
{
    // Esc presses Done (which is off while the tables are open).
    if (m_ui->Done->isEnabled())
        m_ui->Done->click();
}

void TSowReport::closeEvent(QCloseEvent *event)
{
    // The close is ignored, and done shows the message and returns without closing, because the
    // tables are open.
    if (FilesOpen()) {
        event->ignore();
        done(QDialog::Rejected); // refused with its message
        return;
    }
    QDialog::closeEvent(event);
}

void TSowReport::done(int result)
{
    // Every way of finishing the dialog passes here, so none of them can leave it while the tables
    // are open.
    if (FilesOpen()) {
        core::messages().beep(core::Beep::Warning);
        core::InfoBox(CloseFilesFirstText);
        return;
    }
    QDialog::done(result);
}

void ShowSowReportForm(QWidget *owner, core::GlobalContext &ctx)
{
    // A second call while a window exists returns at once.
    if (instance())
        return;
    // The window lives only for this call: ExecModal runs it, and when the unique_ptr destroys it
    // on return, instance() goes back to null.
    auto window = std::make_unique<TSowReport>(owner, ctx);
    instance() = window.get();
    core::MainCommands::ExecModal(*window);
}

} // namespace sowreports
