/*
 * Builds the program's main window and drives a session through it. FormCreate runs the
 * admin-password check, the login form, a reset of the context and SignOn. It then restores the
 * last selection and writes the connection, log and printer files, and FormCloseQuery signs off
 * only once. wireCommands binds a static table of Command entries and tag-numbered menu items to
 * handlers. These check that a farm is chosen, then open forms or call routines looked up in
 * MainCommands. m_openForms is shared by openModally, mManageFileClick and the about box so that
 * each runs at most once at a time, and three status-bar labels show hint, site and farm.
 */
#include "core/forms/main.h"

#include "core/forms/about.h"
#include "core/forms/aboutteam.h"
#include "core/forms/adminpasswordform.h"
#include "core/inifile.h"
#include "core/forms/jxutilsprinter.h"
#include "core/forms/logo.h"
#include "core/mainsignon.h"
#include "core/forms/mainwheel.h"
#include "core/messages.h"
#include "core/forms/netset.h"
#include "core/forms/netuser.h"
#include "core/product.h"
#include "core/forms/setword.h"
#include "core/forms/userrights.h"
#include "db/errors.h"
#include "db/table.h"
#include "platform/programlaunch.h"

#include "ui_main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>

#include <functional>
#include <vector>

namespace core {

// FarmNeededA, B and C are shown by FarmChosen for FarmCheck A, B and C.
const QString TMain::FarmNeededA =
    QStringLiteral("ท่านต้องเลือกฟาร์มที่ต้องการป้อนข้อมูลก่อนครับ ! ไปที่จัดระบบไฟล์ข้อมูล");
const QString TMain::FarmNeededB = QStringLiteral("ท่านต้องเลือกฟาร์มที่ต้องการป้อนข้อมูลก่อนครับ !!!");
const QString TMain::FarmNeededC =
    QStringLiteral("ท่านต้องเลือกฟาร์มที่ต้องการทำงานก่อนครับ ! ไปที่จัดระบบไฟล์ข้อมูล");
// ConfirmFileRepair asks this with Yes/No; only Yes goes on to the connection check.
const QString TMain::FileRepairQuestion =
    QStringLiteral("ท่านต้องมั่นใจจริงๆว่าไม่มีเครื่องคอมพิวเตอร์อื่นๆกำลังใช้โปรแกรม \"Korvana\" "
                   "ร่วมกับท่านอยู่ในขณะที่ท่านตรวจแก้ไฟล์ ถ้ามีผู้ใช้ร่วมอยู่อาจทำให้ไฟล์ข้อมูลทั้งระบบเสียหายได้ "
                   "ท่านยืนยันที่จะตรวจแก้ไฟล์เดี๋ยวนี้ใช่ หรือ ไม่ใช่");
const QString TMain::FileRepairRefused =
    QStringLiteral("ข้อมูลระบบแสดงว่ากำลังมีผู้ใช้ระบบร่วมกับท่านอยู่ในขณะนี้ครับ!!!");
// Asked with OK/Cancel before an archive; only OK runs the routine.
const QString TMain::ArchiveWarning =
    QStringLiteral("คำเตือน !!!\n\r1. ก่อนทำการแยกไฟล์ข้อมูล ท่านต้องทำการสำรองข้อมูลเดิมก่อน\n\r2. "
                   "ท่านต้องมั่นใจจริง ๆ ว่าไม่มีเครื่องคอมพิวเตอร์อื่น ๆ กำลังใช้\n\r    โปรแกรม \"Korvana\" "
                   "ร่วมกับท่านอยู่\n\r\n\rถ้าพร้อมที่จะทำการแยกไฟล์ข้อมูลให้กดปุ่ม OK หรือ กดปุ่ม Cancle เพื่อยกเลิก");
const QString TMain::MergeWarning =
    QStringLiteral("คำเตือน !!!\n\r1. ก่อนทำการรวมไฟล์ข้อมูล ท่านต้องทำการสำรองข้อมูลเดิมก่อน\n\r2. "
                   "ท่านต้องมั่นใจจริง ๆ ว่าไม่มีเครื่องคอมพิวเตอร์อื่น ๆ กำลังใช้\n\r    โปรแกรม \"Korvana\" "
                   "ร่วมกับท่านอยู่\n\r\n\rถ้าพร้อมที่จะทำการรวมไฟล์ข้อมูลให้กดปุ่ม OK หรือ กดปุ่ม Cancle เพื่อยกเลิก");
const QString TMain::FileNotFound = QStringLiteral("ไม่พบไฟล์: ");
const QString TMain::FileRepairAdminOnly = QStringLiteral("ใช้ได้เฉพาะผู้ดูแลระบบ (admin) ครับ");
const QString TMain::FileRepairHostOnly = QStringLiteral("ใช้ได้เฉพาะที่เครื่องแม่ข่ายครับ");
// explainFileRepair appends the names of the other connections to this text.
const QString TMain::FileRepairOthersConnected = QStringLiteral(
    "ใช้ไม่ได้ เพราะตอนเข้าโปรแกรมมีเครื่องอื่นเชื่อมต่ออยู่ (เข้าโปรแกรมใหม่เมื่อเครื่องอื่นออกหมดแล้ว): ");

namespace {

// The starting texts of the three status panels; StatusCentralSite replaces the site text when no
// site is named.
const QString StatusHint = QStringLiteral("คำแนะนำ");
const QString StatusSite = QStringLiteral("สถานที่:");
const QString StatusCentralSite = QStringLiteral("สถานที่:ส่วนกลาง");
const QString StatusFarm = QStringLiteral("ฟาร์ม:");
const QString ReportIniName = QStringLiteral("Report.ini");
const QString StartFailedText = QStringLiteral("ไม่สามารถเปิดโปรแกรม: ");

// A text that names a program file of ours on this platform: the path as shown.
QString shownPath(const QString &path)
{
    // Only the separators change; the path is not checked.
    return QDir::toNativeSeparators(path);
}

// Resets the hourglass whatever way the scope is left.
class WaitCursor {
public:
    // Pushes an override cursor on construction; release pops it once, so the destructor does
    // nothing after an early release.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { release(); }
    void release()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
        // Cleared so a second release, or the destructor, cannot pop a cursor pushed by someone
        // else.
        m_on = false;
    }

private:
    bool m_on = true;
};

} // namespace

// One command of the window: the menu item and the tool button that carry it and what
// it does.
struct TMain::Command {
    // Object name of the QAction; null when the command has no menu item.
    const char *menuItem;
    // Object name of the tool button; null when the command has no button.
    const char *button;
    // Called with the window when the item is triggered or the button clicked.
    std::function<void(TMain &)> run;
};

TMain::TMain(GlobalContext &ctx, QWidget *parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::TMain>()), m_ctx(ctx)
{
    m_ui->setupUi(this);
    setWindowTitle(productCaption());
    m_ui->Logo->setText(productCaption());
    QFont logoFont = m_ui->Logo->font();
    // Triples the design's point size for the big product caption.
    logoFont.setPointSize(logoFont.pointSize() * 3);
    logoFont.setBold(true);
    m_ui->Logo->setFont(logoFont);
    // The report panel takes the room between the two columns and stays centred in it.
    m_ui->MainClientLayout->setColumnStretch(1, 1);
    m_ui->pnSow->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_ui->pnGrow->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);

    // The status bar's three panels: hint, site, farm (widths 7 : 3 : the rest of 12).
    const QString initial[3] = {StatusHint, StatusSite, StatusFarm};
    const int stretch[3] = {7, 3, 2};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(initial[i], m_ui->StatusBar1);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // An Ignored horizontal policy lets the stretch factors alone set the widths, so a long
        // hint cannot widen its panel.
        m_panels[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        m_ui->StatusBar1->addWidget(m_panels[i], stretch[i]);
    }

    // Separators that carry names of their own.
    for (const char *name : {"N12", "N29", "mmDataEntryS2", "mmDataEntryS3", "mmDataEntryS4"})
        menuItem(QString::fromLatin1(name))->setSeparator(true);
    // In the design: the help item and two separators hidden; the site commands appear
    // with the login.
    for (const char *name : {"N12", "N29", "mHelp"})
        menuItem(QString::fromLatin1(name))->setVisible(false);
    m_ui->pnBKSpBtnMakeSite->setVisible(false);
    m_ui->MakeSiteButton->setEnabled(false);
    m_ui->mMakeSite->setVisible(false);
    m_ui->mMakeSite->setEnabled(false);

    // The design's tips are kept so explainFileRepair always rebuilds from them and never appends
    // a second reason onto an earlier one.
    m_repairTip[0] = m_ui->RebuildButton->toolTip();
    m_repairTip[1] = m_ui->RebuildButton->statusTip();
    m_ui->UserList->setVisible(false);
    // Double-clicking goes to UserListDblClick, which works from the list's current item.
    connect(m_ui->UserList, &QListWidget::itemDoubleClicked, this, [this] { UserListDblClick(); });
    // The filter lets eventFilter see these buttons' mouse release together with its keyboard
    // modifiers, which the clicked signal does not carry.
    for (QAbstractButton *button : {toolButton(QStringLiteral("LaunchSowReport")),
                                    toolButton(QStringLiteral("LaunchPigReport")),
                                    toolButton(QStringLiteral("LaunchCashReport")),
                                    toolButton(QStringLiteral("RebuildButton"))})
        button->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                // Each time the application becomes active after sign-on, stale connections are
                // pruned and the user list redrawn.
                if (state == Qt::ApplicationActive && m_signedOn)
                    RefreshUser();
            });
    // Wiring comes after setupUi, because every lookup finds its control by object name.
    wireCommands();
}

TMain::~TMain()
{
    // Removes the mouse-wheel hook that FormCreate installed.
    RemoveMouseWheelHook();
    // FreeCalculator runs only when a routine is registered for it in MainCommands.
    if (const auto release = MainCommands::routine(MainCommand::FreeCalculator))
        release(this, m_ctx);
}

// --- Controls -------------------------------------------------------------------------

QAction *TMain::menuItem(const QString &name) const
{
    // Searches all descendants by object name; null when none matches.
    return findChild<QAction *>(name);
}

QMenu *TMain::menu(const QString &name) const
{
    return findChild<QMenu *>(name);
}

QAbstractButton *TMain::toolButton(const QString &name) const
{
    return findChild<QAbstractButton *>(name);
}

QListWidget *TMain::UserList() const
{
    return m_ui->UserList;
}

QString TMain::statusPanel(int index) const
{
    // An index outside 0–2 gives an empty string instead of touching m_panels.
    return index >= 0 && index < 3 ? m_panels[index]->text() : QString();
}

// --- Wiring ---------------------------------------------------------------------------

void TMain::wireCommands()
{
    using F = FarmCheck;
    using C = MainCommand;
    // Builds a handler that checks the farm, optionally lets pending events run first, then opens
    // the command's form modally.
    auto form = [](F check, C command, bool pending = false) {
        return [=](TMain &w) {
            if (!w.FarmChosen(check))
                return;
            // pending is true for TCheck and TMakeDiet, which get queued events processed before
            // their form is built.
            if (pending)
                QApplication::processEvents();
            w.openModally(command);
        };
    };
    // Wraps a MainCommands routine; callRoutine reports when none is registered.
    auto routine = [](C command) { return [=](TMain &w) { w.callRoutine(command); }; };
    auto method = [](void (TMain::*m)()) { return [=](TMain &w) { (w.*m)(); }; };

    // Static, so the entries live for the whole program; the connect lambdas below capture them by
    // reference, and any further TMain reuses the same table.
    static const std::vector<Command> commands = {
        {"mMakeSite", "MakeSiteButton", method(&TMain::MakeSiteButtonClick)},
        {"mManageFile", "ManageFileButton", method(&TMain::mManageFileClick)},
        {"mFixedFile", nullptr, method(&TMain::ConfirmFileRepair)},
        {"mSystemBkup", "BackupSystem", form(F::None, C::TBackZipSys)},
        {"mFarmBkup", "BackupFarm", form(F::A, C::TBackzipFarm)},
        {"nSetNetwork", "NetSetButton", method(&TMain::NetSetItemClick)},
        {"mViewUser", nullptr, method(&TMain::mViewUserClick)},
        {nullptr, "ViewUserButton", method(&TMain::ViewUserButtonClick)},
        {"mSetPW", "PassWordButton", method(&TMain::PassWordButtonClick)},
        {"mMakeProd", "MakeNameButton", form(F::A, C::TMakeName)},
        {"mSetFont", nullptr, method(&TMain::mSetFontClick)},
        {"N1", nullptr, method(&TMain::N1Click)},
        {"mExit", "CloseButton", [](TMain &w) { w.close(); }},
        {nullptr, "SowData", method(&TMain::SowDataClick)},
        {nullptr, "ConvertQv", method(&TMain::ConvertQvClick)},
        {nullptr, "ConvertPC", method(&TMain::ConvertPCClick)},
        {nullptr, "SowToolButton", method(&TMain::SowToolButtonClick)},
        {nullptr, "SetParamButton", method(&TMain::SetParamButtonClick)},
        {nullptr, "GrowViewButton", method(&TMain::GrowViewButtonClick)},
        {nullptr, "TestWtButton", method(&TMain::TestWtButtonClick)},
        {nullptr, "TestP2Button", method(&TMain::TestP2ButtonClick)},
        {nullptr, "sbEntryGrowData", method(&TMain::sbEntryGrowDataClick)},
        {"mArchiveSow", nullptr, method(&TMain::ArchiveSow)},
        {"mArchiveFin", nullptr, method(&TMain::ArchiveFin)},
        {"mArchiveGrow", nullptr, [](TMain &) {}},
        {"mMergeSow", nullptr, method(&TMain::MergeSow)},
        {"mMergeGrow", nullptr, [](TMain &) {}},
        {"mPay", "PayButton", form(F::A, C::TPay)},
        {"mReceive", "ReceiveButton", form(F::A, C::TRecv)},
        {"mBougth", "PurchaseButton", form(F::A, C::TPurchase)},
        {"mSold", "SellButton", form(F::A, C::TSold)},
        {"mLost", "LostButton", form(F::A, C::TLost)},
        {"mWithdraw", "WithdrawButton", form(F::A, C::TTran)},
        {"mReturn", "ReturnButton", form(F::A, C::TReturn)},
        {"mSendProd", "SendProdButton", form(F::A, C::TSendProd)},
        {"mMovePig", "MovePigButton", form(F::B, C::TMovePig)},
        {"mRunPigInvt", "RunPigInvt", form(F::A, C::TRunPig)},
        {"mCheckProd", "ActualIngredInvt", form(F::A, C::TCheck, true)},
        {"mCheckPig", "CheckPigInvt", form(F::A, C::TCheckPig)},
        {"mPigPrice", "PigPriceButton", form(F::A, C::TPigPrice)},
        {"mBanking", "Banking", form(F::A, C::TCreditDebit)},
        {"mMixDiet", "MixDiet", form(F::A, C::TMakeDiet, true)},
        {"mCalculator", "sbCalculator", routine(C::ShowCalculator)},
        {"mCV", "sbCV", routine(C::ShowStatCalculator)},
        {"mFarmRecord", "sbFarmRecord", routine(C::ShowFarmNotes)},
        {"mSetRepPassword", "SetRepPassWord", form(F::None, C::TSetRepWord)},
        {"mMakeClients", "MakeClients", form(F::B, C::TClients)},
        {"mAboutProgram", nullptr, method(&TMain::mAboutProgramClick)},
        {"mAboutProgrammer", nullptr, method(&TMain::mAboutProgrammerClick)},
    };
    for (const Command &command : commands) {
        // An entry with a null menuItem or button skips that side, which is why mViewUser and
        // ViewUserButton each get their own handler.
        if (command.menuItem) {
            QAction *action = menuItem(QString::fromLatin1(command.menuItem));
            // &command points into the static vector, which is never resized after it is built, so
            // the reference stays valid.
            connect(action, &QAction::triggered, this, [this, &command] { runCommand(command); });
        }
        if (command.button) {
            QAbstractButton *button = toolButton(QString::fromLatin1(command.button));
            connect(button, &QAbstractButton::clicked, this,
                    [this, &command] { runCommand(command); });
        }
    }
    // The data-entry menu: one handler, told apart by the items' Tags.
    for (QAction *action : menu(QStringLiteral("mmDataEntry"))->actions()) {
        // Items that open a submenu get no handler.
        if (action->menu())
            continue;
        // A missing tag property converts to 0, and mDataEntryClick does nothing for 0.
        const int tag = action->property("tag").toInt();
        connect(action, &QAction::triggered, this, [this, tag] { mDataEntryClick(tag); });
    }
    // Unlike mmDataEntry, every action of this menu is connected, submenus included.
    for (QAction *action : menu(QStringLiteral("mConvert"))->actions()) {
        const int tag = action->property("tag").toInt();
        connect(action, &QAction::triggered, this, [this, tag] { mDataEntryClick(tag); });
    }
    // The three report items dispatch by their tag to mReportClick.
    for (const char *name : {"mSowReport", "mPigReport", "mCashReport"}) {
        QAction *action = menuItem(QString::fromLatin1(name));
        const int tag = action->property("tag").toInt();
        connect(action, &QAction::triggered, this, [this, tag] { mReportClick(tag); });
    }
}

void TMain::runCommand(const Command &command)
{
    command.run(*this);
}

// The name is looked up as a menu item first and a disabled item is skipped; only a name with no
// such action is tried as a button.
void TMain::trigger(const QString &name)
{
    if (QAction *action = menuItem(name)) {
        if (action->isEnabled())
            action->trigger();
    } else if (QAbstractButton *button = toolButton(name)) {
        button->click();
    }
}

// --- Start-up -------------------------------------------------------------------------

bool TMain::FormCreate(const StartupOptions &options)
{
    m_terminated = false;
    InstallMouseWheelHook();
    CommandLineValues commandLine;
    // The command line is parsed only when arguments were given; otherwise the user name and
    // password stay empty and the login form is not pre-filled.
    if (!options.arguments.isEmpty())
        commandLine = ReadCommandLine(options.arguments);
    // A folder from the options overrides the program's own folder; either one ends with a
    // separator.
    m_ctx.programpath = Global::WithSeparator(
        options.programFolder.isEmpty() ? Global::ProgramFolder()
                                        : QDir::toNativeSeparators(options.programFolder));

    // The administrator password is an installation setting: the first start asks for it.
    bool loggedIn = AdminPassword::EnsureAdminPassword(this, m_ctx);
    if (loggedIn) {
        const LoginEntry entry =
            ExecuteLogo(commandLine.userName, commandLine.password, this, m_ctx);
        // A fatal-flag file in the program folder refuses the login even after OK.
        const bool fatal =
            QFileInfo::exists(Global::ResolveFile(m_ctx.programpath, FatalFlagFileName));
        loggedIn = entry.accepted && !fatal;
        if (!loggedIn) {
            messages().beep(Beep::Question);
            messages().message({MessageKind::Plain,
                                CaptionedTitle(SignOnText::LoginRefusedCaptionTail),
                                SignOnText::LoginRefused, Buttons::Ok});
        } else {
            // Clears any user list left in the context before SignOn fills it again.
            m_ctx.UserRecords.clear();
            m_ctx.UserCount = 0;
            // Cut again to the form's maximum lengths.
            m_ctx.LoginName = entry.userName.left(TLogo::UserNameMaxLength);
            m_ctx.LoginPassword = entry.password.left(TLogo::PasswordMaxLength);
        }
    }
    if (!loggedIn) {
        m_terminated = true;
    } else {
        // Runs after the login, so its reset of site, farm and unit leaves LoginName and
        // LoginPassword as just stored.
        if (!StartupTakeOver(options))
            return false; // no private work folder: nothing else may run
        // The wait box covers SignOn and is closed after it, also when SignOn threw a
        // std::exception.
        std::unique_ptr<WaitBox> wait = messages().createWaitBox();
        wait->ShowMessage(SignOnText::WaitCaption, SignOnText::WaitText);
        try {
            // SignOn is given ValidPassWord as a callback taking a connection name.
            m_signedOn = SignOn(
                m_connections, m_hold, [this](const QString &name) { return ValidPassWord(name); },
                m_ctx);
        } catch (const std::exception &) {
            // Only std::exception is caught here; any other exception leaves FormCreate.
            m_signedOn = false;
            ErrorBox(SignOnText::SignOnError);
        }
        m_terminated = !m_signedOn;
        wait->CloseMessage();
        // The workstation goes on where its last session left off.
        if (m_signedOn) {
            RestoreLastSelection();
            // Written only after a successful sign-on, and after the selection is restored, so the
            // file names that selection.
            Global::WriteConnectionIni(Global::ConnectionIniPath(m_ctx), m_ctx);
        }
        // Also after a refused sign-on: the workstation's files always name this run.
        Global::WriteLogIni(m_ctx);
        // Recorded after every passed login, whether sign-on succeeded or not.
        jxUtils::RecordPrinterSettings(m_ctx);
        raise();
    }
    // Every run, also one that ends here, is classified and loads the report fonts.
    VersionClassification();
    // The status bar names the selection the run goes on with.
    if (m_ctx.HerdRef > 0 || !m_ctx.SiteName.isEmpty())
        ShowSelection();
    else
        m_panels[1]->setText(StatusCentralSite);
    if (const auto load = MainCommands::routine(MainCommand::LoadReportFonts))
        load(this, m_ctx);
    // False when the login or the sign-on failed; a failed StartupTakeOver has already returned
    // false above and skipped the classification and the status bar.
    return !m_terminated;
}

// The site, farm and unit the last session logged, as far as their folders still stand. The
// folders are made again from the program folder and the names, never taken from the file.
void TMain::RestoreLastSelection()
{
    // Works on a copy, so a partly read log file cannot change m_ctx; each level below is taken
    // only when the level above it was.
    GlobalContext last = m_ctx;
    if (!QFileInfo::exists(Global::LogIniPath(m_ctx)) || !Global::ReadLogIni(last))
        return;
    // The folder is rebuilt from the program folder and the logged name, and must exist as a
    // directory.
    const Global::PathResult site = Global::SiteFolder(m_ctx.programpath, last.SiteName);
    if (!site.ok() || !QFileInfo(site.path).isDir())
        return;
    m_ctx.SiteName = last.SiteName;
    m_ctx.zqMainFilePath = site.path;
    // A farm needs a name and a positive HerdRef; otherwise only the site is restored.
    if (last.FarmName.isEmpty() || last.HerdRef <= 0)
        return;
    const Global::PathResult farm = Global::FarmFolder(site.path, last.FarmName);
    if (!farm.ok() || !QFileInfo(farm.path).isDir())
        return;
    m_ctx.FarmName = last.FarmName;
    m_ctx.HerdRef = last.HerdRef;
    m_ctx.zqFarmFilePath = farm.path;
    // A unit is taken only when its name gives no error from NameError for units.
    if (last.UnitName.isEmpty() || last.UnitRef <= 0 ||
        !Global::NameError(Global::NameKind::Unit, last.UnitName).isEmpty())
        return;
    m_ctx.UnitName = last.UnitName;
    m_ctx.UnitRef = last.UnitRef;
}

// The program state of a fresh run: private work folder, no selection, network settings.
bool TMain::StartupTakeOver(const StartupOptions &options)
{
    m_ctx.zqPrivateDir = Global::WithSeparator(options.privateDir.isEmpty()
                                                   ? Global::DefaultPrivateDir()
                                                   : QDir::toNativeSeparators(options.privateDir));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_ctx.zqPrivateDir)) {
        ErrorBox(QStringLiteral("ไม่สามารถสร้างโฟลเดอร์ ") + m_ctx.zqPrivateDir +
                 QStringLiteral(" ได้ครับ !!!"));
        m_terminated = true;
        return false;
    }
    // The site commands hidden by the constructor become available only here, after a passed
    // login.
    m_ui->pnBKSpBtnMakeSite->setVisible(true);
    m_ui->MakeSiteButton->setEnabled(true);
    m_ui->mMakeSite->setVisible(true);
    m_ui->mMakeSite->setEnabled(true);
    m_ctx.zqfarmactive = false;
    m_ctx.otheractive = 0;
    m_ctx.fparams = GlobalContext::HerdParamsPresent;
    m_ctx.SiteName.clear();
    m_ctx.FarmName.clear();
    m_ctx.UnitName.clear();
    m_ctx.HerdRef = 0;
    m_ctx.UnitRef = 0;
    m_ctx.zqFarmFilePath.clear();
    m_ctx.zqHost = true;
    m_ctx.zqnetfilepath = Global::DefaultNetworkFolder(m_ctx.programpath);
    // Main and data paths start at the program folder before ReadNetIni.
    m_ctx.zqMainFilePath = m_ctx.programpath;
    m_ctx.zqdatafilepath = m_ctx.programpath;
    // Default timeout and rounds, set before ReadNetIni.
    m_ctx.zqTimeOut = 20'000'000;
    m_ctx.TimeOutRound = 10;
    Global::ReadNetIni(m_ctx);
    // Set again after ReadNetIni, so the main file path is the program folder whatever the file
    // held.
    m_ctx.zqMainFilePath = m_ctx.programpath;
    // Follows the zqHost value left by ReadNetIni.
    enableHostCommands(m_ctx.zqHost);
    // A missing network control file is reported but does not stop start-up; true is returned
    // either way.
    if (Global::NetworkControlFileExists(m_ctx.zqnetfilepath)) {
        Global::SetNetworkControlDirectory(m_ctx.zqnetfilepath);
    } else {
        messages().beep(Beep::Error);
        messages().message(
            {MessageKind::Error, QString(), SignOnText::NoNetworkControlFile, Buttons::Ok});
    }
    return true;
}

void TMain::enableHostCommands(bool host)
{
    // Each name is looked up as a menu item first, then as a button; a name that is neither is
    // skipped.
    for (const char *name : {"PassWordButton", "SetRepPassWord", "MakeNameButton", "mSetPW",
                             "mMakeProd", "mSetRepPassword"}) {
        const QString objectName = QString::fromLatin1(name);
        if (QAction *action = menuItem(objectName))
            action->setEnabled(host);
        else if (QAbstractButton *button = toolButton(objectName))
            button->setEnabled(host);
    }
}

int TMain::ValidPassWord(const QString &connection)
{
    // Kept in m_login for ApplyLoginRights and explainFileRepair.
    m_login = CheckUserPassword(m_ctx.LoginName, m_ctx.LoginPassword, m_ctx);
    if (!m_login.found)
        return -1;
    // Any non-zero result from writing the sign-on row refuses the login, as an unknown user does.
    if (WriteSignOnRow(connection, m_ctx.LoginName, m_ctx) != 0)
        return -1;
    ApplyLoginRights(this, m_login);
    explainFileRepair();
    return 0;
}

// A file repair that is not offered says why in its hints.
void TMain::explainFileRepair()
{
    // reason stays empty when repair is allowed; otherwise the first failing condition, in the
    // order admin, host, then other connections, decides the text.
    QString reason;
    if (!m_login.fileRepairEnabled) {
        if (!m_login.administrator) {
            reason = FileRepairAdminOnly;
        } else if (!m_ctx.zqHost) {
            reason = FileRepairHostOnly;
        } else {
            // The others are the connection names minus the user's own; for example the names A, B
            // and the user give "A, B".
            QStringList others = m_connections.names();
            others.removeAll(m_ctx.zqusername);
            reason = FileRepairOthersConnected + others.join(QStringLiteral(", "));
        }
    }
    // Rebuilt from the saved design tips; for example tip T with reason R gives "T: R", and with
    // no reason just T.
    const QString toolTip =
        reason.isEmpty() ? m_repairTip[0] : m_repairTip[0] + QStringLiteral(": ") + reason;
    // The status tip shows the reason alone, so the hint panel says why.
    const QString statusTip = reason.isEmpty() ? m_repairTip[1] : reason;
    m_ui->RebuildButton->setToolTip(toolTip);
    m_ui->RebuildButton->setStatusTip(statusTip);
    m_ui->mFixedFile->setToolTip(toolTip);
    m_ui->mFixedFile->setStatusTip(statusTip);
}

void TMain::VersionClassification()
{
    // Grow data entry and the grow archive and merge items are hidden in every run; the sow and
    // finance archive items and the sow merge are shown.
    m_ui->mGrowDataEntry->setVisible(false);
    m_ui->mGrowDataEntry->setEnabled(false);
    m_ui->sbEntryGrowData->setVisible(false);
    m_ui->sbEntryGrowData->setEnabled(false);
    for (QAction *action : {m_ui->mArchiveSow, m_ui->mArchiveFin, m_ui->mMergeSow}) {
        action->setVisible(true);
        action->setEnabled(true);
    }
    for (QAction *action : {m_ui->mArchiveGrow, m_ui->mMergeGrow}) {
        action->setVisible(false);
        action->setEnabled(false);
    }
}

// --- Sign-off -------------------------------------------------------------------------

bool TMain::FormCloseQuery()
{
    // Closing before sign-on, or after a finished sign-off, asks nothing; m_signedOff keeps
    // SignOff from running twice.
    if (!m_signedOn || m_signedOff)
        return true;
    // When SignOffAllowed refuses, the close is cancelled and the session stays signed on.
    if (!SignOffAllowed(m_connections, m_ctx))
        return false;
    SignOff(m_connections, m_hold, m_ctx);
    m_signedOff = true;
    return true;
}

void TMain::closeEvent(QCloseEvent *event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

// --- Window events --------------------------------------------------------------------

bool TMain::event(QEvent *event)
{
    // Status tips go to the hint panel; returning true keeps QMainWindow from handling them
    // itself.
    if (event->type() == QEvent::StatusTip) {
        DoShowHint(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TMain::DoShowHint(const QString &hint)
{
    m_panels[0]->setText(hint);
}

void TMain::mouseDoubleClickEvent(QMouseEvent *event)
{
    RefreshMainForm();
    event->accept();
}

void TMain::RefreshMainForm()
{
    // Falls back to the primary screen when the window has no screen yet.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // Clears the maximized and minimized states first, so the move and resize take effect.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    move(area.topLeft());
    // Leaves 28 pixels at the bottom of the screen uncovered.
    resize(area.width(), area.height() - 28);
}

bool TMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *button = qobject_cast<QAbstractButton *>(watched);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Acts only on a release inside the button's rect of an enabled button, which is when a
        // click would fire.
        if (button && button->isEnabled() && button->rect().contains(mouse->position().toPoint())) {
            // Let the button finish its own release first; the command may open a window.
            const Qt::KeyboardModifiers modifiers = mouse->modifiers();
            if (button == m_ui->RebuildButton) {
                QMetaObject::invokeMethod(
                    this, [this, modifiers] { RebuildButtonMouseUp(modifiers); },
                    Qt::QueuedConnection);
            } else {
                // The launch buttons carry their report number in the tag property; a missing tag
                // gives 0, which LaunchSowReportMouseUp ignores.
                const int tag = button->property("tag").toInt();
                QMetaObject::invokeMethod(
                    this, [this, tag, modifiers] { LaunchSowReportMouseUp(tag, modifiers); },
                    Qt::QueuedConnection);
            }
        }
    }
    // The event is never consumed, so the button still sees its release.
    return QMainWindow::eventFilter(watched, event);
}

void TMain::RefreshUser()
{
    // The list is redrawn only when PruneConnections reports true; its visibility is left as it
    // is.
    if (PruneConnections(m_connections, m_ctx))
        placeUserList(false);
    QApplication::restoreOverrideCursor();
}

void TMain::placeUserList(bool toggle)
{
    QListWidget *list = m_ui->UserList;
    list->clear();
    list->addItems(m_connections.names());
    list->move(0, 40);
    if (toggle)
        list->setVisible(!list->isVisible());
    // All rows are taken to be as tall as the first, or as tall as the font when the list is
    // empty, so an empty list is 2 pixels high.
    const int itemHeight =
        list->count() > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height();
    // The width is the widest name plus frames and 8, and at least 121; for example three rows of
    // 17 pixels give a height of 53.
    list->resize(qMax(list->sizeHintForColumn(0) + 2 * list->frameWidth() + 8, 121),
                 list->count() * itemHeight + 2);
    // Raised so the list stays on top of the client panels.
    list->raise();
}

void TMain::ShowSelection()
{
    // An empty site name shows the central-site text.
    m_panels[1]->setText(m_ctx.SiteName.isEmpty() ? StatusCentralSite
                                                  : StatusSite + m_ctx.SiteName);
    m_panels[2]->setText(QStringLiteral("ฟาร์ม: ") + m_ctx.FarmName);
}

// --- Commands -------------------------------------------------------------------------

bool TMain::FarmChosen(FarmCheck check)
{
    // A positive HerdRef counts as a chosen farm; FarmCheck::None always passes.
    if (check == FarmCheck::None || m_ctx.HerdRef > 0)
        return true;
    // A and C show a warning box, B an error box; each returns false.
    switch (check) {
    case FarmCheck::A:
        WarningBox(FarmNeededA);
        break;
    case FarmCheck::B:
        ErrorBox(FarmNeededB);
        break;
    case FarmCheck::C:
        WarningBox(FarmNeededC);
        break;
    case FarmCheck::None:
        break;
    }
    return false;
}

void TMain::notAvailable()
{
    InfoBox(MainCommands::NotAvailableText);
}

void TMain::openModally(MainCommand command)
{
    // The command's enum value keys m_openForms; the about box uses -1.
    const int key = int(command);
    // A second trigger while the form is still running modally returns here.
    if (m_openForms.contains(key))
        return; // its form is showing already
    const MainCommands::FormFactory factory = MainCommands::form(command);
    if (!factory) {
        notAvailable();
        return;
    }
    m_openForms.insert(key);
    // Scope guard: removes the key on every exit, including when the factory or the form throws.
    struct Showing {
        QSet<int> &open;
        int key;
        ~Showing() { open.remove(key); }
    } showing{m_openForms, key};
    // The wait cursor covers only building the form, not its modal run.
    WaitCursor cursor;
    std::unique_ptr<QDialog> form = factory(this, m_ctx);
    cursor.release();
    // A factory may return null; then nothing is shown.
    if (form)
        MainCommands::ExecModal(*form);
}

void TMain::callRoutine(MainCommand command)
{
    const MainCommands::Routine routine = MainCommands::routine(command);
    if (!routine) {
        notAvailable();
        return;
    }
    routine(this, m_ctx);
}

void TMain::MakeSiteButtonClick()
{
    // Checked here as well as in openModally, so the log and connection files are not rewritten
    // when no form is wired.
    if (!MainCommands::wired(MainCommand::TMakeSite)) {
        notAvailable();
        return;
    }
    openModally(MainCommand::TMakeSite);
    // Written after the form has closed, whatever its result.
    Global::WriteLogIni(m_ctx);
    Global::WriteConnectionIni(Global::ConnectionIniPath(m_ctx), m_ctx);
    ShowSelection();
}

void TMain::mManageFileClick()
{
    // The same guard as in openModally, plus zqfarmactive, which is true while the form runs and
    // cleared by the guard.
    const int key = int(MainCommand::TFarmEntry);
    if (m_openForms.contains(key))
        return;
    const MainCommands::FormFactory factory = MainCommands::form(MainCommand::TFarmEntry);
    if (!factory) {
        notAvailable();
        return;
    }
    m_openForms.insert(key);
    m_ctx.zqfarmactive = true;
    struct Showing {
        QSet<int> &open;
        int key;
        GlobalContext &ctx;
        ~Showing()
        {
            open.remove(key);
            ctx.zqfarmactive = false;
        }
    } showing{m_openForms, key, m_ctx};
    WaitCursor cursor;
    std::unique_ptr<QDialog> form = factory(this, m_ctx);
    cursor.release();
    if (!form)
        return;
    const int result = MainCommands::ExecModal(*form);
    // The selection is read only from a form that implements FarmEntrySelection; any other form
    // changes nothing in the context.
    if (const auto *editor = dynamic_cast<const FarmEntrySelection *>(form.get())) {
        if (result == QDialog::Accepted) {
            m_ctx.FarmName = editor->SelFarmName();
            m_ctx.HerdRef = editor->SelHerdRef();
            m_ctx.UnitName = editor->SelUnitName();
            m_ctx.UnitRef = editor->SelUnitRef();
            // The folders change only when a farm was chosen; an accepted empty farm name keeps
            // the previous paths.
            if (!m_ctx.FarmName.isEmpty()) {
                m_ctx.zqMainFilePath = editor->SelSiteFolder();
                m_ctx.zqFarmFilePath = editor->SelFarmFolder();
            }
        } else {
            // On cancel, only what the editor reports as cleared is dropped; clearing the farm
            // also drops the unit.
            if (editor->FarmCleared()) {
                m_ctx.FarmName.clear();
                m_ctx.HerdRef = 0;
                m_ctx.UnitName.clear();
                m_ctx.UnitRef = 0;
            }
            if (editor->UnitCleared()) {
                m_ctx.UnitName.clear();
                m_ctx.UnitRef = 0;
            }
        }
    }
    // Written on both outcomes, before the guard's destructor resets zqfarmactive.
    Global::WriteLogIni(m_ctx);
    Global::WriteConnectionIni(Global::ConnectionIniPath(m_ctx), m_ctx); // still farm-active
    ShowSelection();
}

void TMain::ConfirmFileRepair()
{
    messages().beep(Beep::Warning);
    const Answer answer =
        messages().message({MessageKind::Warning, QString(), FileRepairQuestion, Buttons::YesNo});
    if (answer != Answer::Yes)
        return;
    // Repair runs only when the connection list loaded and holds exactly one entry; any other
    // count is refused.
    const bool loaded = PruneConnections(m_connections, m_ctx);
    if (loaded && m_connections.count() == 1)
        callRoutine(MainCommand::ShowManageFileDialog);
    else
        ErrorBox(FileRepairRefused);
}

// The parameter file of the rebuild tool: what to repair and where.
bool WritePdxRbldIni(const GlobalContext &ctx)
{
    // The parameter file goes into the program folder.
    IniFile ini(Global::ResolveFile(ctx.programpath, QStringLiteral("PdxRbld.ini")));
    ini.WriteInteger(QStringLiteral("OPTIONS"), QStringLiteral("SELECT"), 1);
    ini.WriteInteger(QStringLiteral("OPTIONS"), QStringLiteral("SCREPAIR"), 1);
    ini.WriteInteger(QStringLiteral("OPTIONS"), QStringLiteral("LOG"), 1);
    ini.WriteInteger(QStringLiteral("OPTIONS"), QStringLiteral("PACK"), 0);
    // The folder to work on is the site's main file folder.
    ini.WriteString(QStringLiteral("PATHS"), QStringLiteral("PATH"), ctx.zqMainFilePath);
    // False unless the file is readable and UpdateFile succeeds.
    return ini.readable() && ini.UpdateFile();
}

void TMain::RunPdxRbld()
{
    const QString path = platform::ProgramFile(m_ctx.programpath, QStringLiteral("PdxRbld.exe"));
    // A missing program is reported with its native path, and nothing is written.
    if (!platform::ProgramExists(path)) {
        ErrorBox2(FileNotFound + shownPath(path));
        return;
    }
    // The write result is not looked at; the tool is started either way.
    WritePdxRbldIni(m_ctx);
    if (!platform::StartProgram({path, {}, {}}))
        ErrorBox2(StartFailedText + shownPath(path));
}

void TMain::RebuildButtonMouseUp(Qt::KeyboardModifiers modifiers)
{
    // A Shift release starts the rebuild tool directly, without the confirmation or the connection
    // check.
    if (modifiers & Qt::ShiftModifier)
        RunPdxRbld();
    else
        ConfirmFileRepair();
}

QString TMain::ReportProgramName(int tag)
{
    // Tags 1–3 name the report programs; any other tag gives an empty name.
    switch (tag) {
    case 1:
        return QStringLiteral("Brindmoor.exe");
    case 2:
        return QStringLiteral("Quorrel.exe");
    case 3:
        return QStringLiteral("Tallvane.exe");
    default:
        return {};
    }
}

void TMain::LaunchSowReportMouseUp(int tag, Qt::KeyboardModifiers modifiers)
{
    if (tag < 1 || tag > 3)
        return;
    // Without Ctrl this acts like the report menu item; with Ctrl the separate report program is
    // started.
    if (!(modifiers & Qt::ControlModifier)) {
        mReportClick(tag);
        return;
    }
    const QString path = platform::ProgramFile(m_ctx.programpath, ReportProgramName(tag));
    if (!platform::ProgramExists(path)) {
        ErrorBox(FileNotFound + shownPath(path));
        return;
    }
    // The program folder goes in the launch record's third field.
    if (!platform::StartProgram({path, {}, m_ctx.programpath}))
        ErrorBox(StartFailedText + shownPath(path));
}

void TMain::mReportClick(int tag)
{
    // Tags outside 1–3 do nothing.
    switch (tag) {
    case 1:
        callRoutine(MainCommand::ShowSowReportForm);
        break;
    case 2:
        callRoutine(MainCommand::ShowGrowPerformance);
        break;
    case 3:
        callRoutine(MainCommand::ShowCashReportMenu);
        break;
    default:
        break;
    }
}

void TMain::NetSetItemClick()
{
    TNetSet::Execute(this, m_ctx);
}

void TMain::ViewUserButtonClick()
{
    // The prune result is not looked at; the list shows whatever connections are loaded.
    PruneConnections(m_connections, m_ctx);
    // Each call flips the list's visibility.
    placeUserList(true);
    const bool visible = m_ui->UserList->isVisible();
    // MatchFixedString compares without regard to case, so the user's own entry is selected
    // however it is written.
    const QList<QListWidgetItem *> own =
        m_ui->UserList->findItems(m_ctx.zqusername, Qt::MatchFixedString);
    if (!own.isEmpty())
        m_ui->UserList->setCurrentItem(own.first());
    // The menu item and the button both follow the list's new visibility.
    m_ui->mViewUser->setChecked(visible);
    m_ui->ViewUserButton->setChecked(visible);
}

void TMain::mViewUserClick()
{
    ViewUserButtonClick();
    // The button is set to the menu item's checked state after the handler has set both.
    m_ui->ViewUserButton->setChecked(m_ui->mViewUser->isChecked());
}

void TMain::UserListDblClick()
{
    const QListWidgetItem *item = m_ui->UserList->currentItem();
    // No current item, or an empty one, opens nothing.
    if (!item || item->text().isEmpty())
        return;
    // The user table in the program folder is searched for the row whose UserOrder equals the item
    // text.
    db::Table table;
    table.setDatabaseName(m_ctx.programpath);
    table.setTableName(UserData::FileName);
    table.open();
    if (table.locate(UserData::Fields::UserOrder, {item->text()})) {
        TNetUser box(this);
        box.setValues(table.fieldByName(UserData::Fields::UserOrder).asString(),
                      table.fieldByName(UserData::Fields::UserName).asString(),
                      table.fieldByName(UserData::Fields::Terminal).asString());
        // Closed before the box runs modally, so the table is not held open during it.
        table.close();
        MainCommands::ExecModal(box);
    }
}

void TMain::PassWordButtonClick()
{
    ExecuteSetWord(this, m_ctx);
}

void TMain::mSetFontClick()
{
    callRoutine(MainCommand::ShowReportFontDialog);
}

void TMain::N1Click()
{
    // The result is ignored; the command shows its own box when no printer is installed.
    jxUtils::PrinterSetupCommand(m_ctx);
}

// Tag 5, and any tag not listed, does nothing.
void TMain::mDataEntryClick(int tag)
{
    switch (tag) {
    case 1:
        SowDataClick();
        break;
    case 2:
        GrowViewButtonClick();
        break;
    case 3:
        TestWtButtonClick();
        break;
    case 4:
        TestP2ButtonClick();
        break;
    case 6:
        SetParamButtonClick();
        break;
    case 7:
        SowToolButtonClick();
        break;
    case 8:
        sbEntryGrowDataClick();
        break;
    case 51:
        ConvertQvClick();
        break;
    case 52:
        ConvertPCClick();
        break;
    default:
        break;
    }
}

void TMain::SowDataClick()
{
    if (FarmChosen(FarmCheck::A))
        callRoutine(MainCommand::SowDataEntry);
}

void TMain::ConvertQvClick()
{
    if (FarmChosen(FarmCheck::A))
        callRoutine(MainCommand::ConvertSowData);
}

void TMain::ConvertPCClick()
{
    if (FarmChosen(FarmCheck::A))
        callRoutine(MainCommand::ConvertPCData);
}

void TMain::SowToolButtonClick()
{
    // FarmCheck::B shows an error box instead of a warning.
    if (FarmChosen(FarmCheck::B))
        openModally(MainCommand::TSowTool);
}

void TMain::SetParamButtonClick()
{
    // Parameters open without a farm check.
    callRoutine(MainCommand::ShowFarmParameters);
}

void TMain::GrowViewButtonClick()
{
    if (FarmChosen(FarmCheck::B))
        openModally(MainCommand::TGrowView);
}

void TMain::TestWtButtonClick()
{
    if (FarmChosen(FarmCheck::A))
        openModally(MainCommand::TTestWt);
}

void TMain::TestP2ButtonClick()
{
    if (FarmChosen(FarmCheck::A))
        openModally(MainCommand::TTestP2);
}

void TMain::ArchiveSow()
{
    // The farm check comes first, so the warning is asked only when a farm is chosen; only OK runs
    // the routine.
    if (FarmChosen(FarmCheck::C) &&
        messages().message({MessageKind::Warning, QString(), ArchiveWarning, Buttons::OkCancel}) ==
            Answer::Ok)
        callRoutine(MainCommand::ArchiveCulledSows);
}

void TMain::ArchiveFin()
{
    // Same order as ArchiveSow, for the finance archive.
    if (FarmChosen(FarmCheck::C) &&
        messages().message({MessageKind::Warning, QString(), ArchiveWarning, Buttons::OkCancel}) ==
            Answer::Ok)
        callRoutine(MainCommand::ArchiveFinance);
}

void TMain::MergeSow()
{
    // Same order, with the merge warning.
    if (FarmChosen(FarmCheck::C) &&
        messages().message({MessageKind::Warning, QString(), MergeWarning, Buttons::OkCancel}) ==
            Answer::Ok)
        callRoutine(MainCommand::MergeCulledSows);
}

void TMain::mAboutProgramClick()
{
    const int key = -1; // the about box is one of its kind too
    if (m_openForms.contains(key))
        return;
    // The key is removed after ExecModal returns, so a second request while the box is open does
    // nothing.
    m_openForms.insert(key);
    TAbout box(this, m_ctx);
    MainCommands::ExecModal(box);
    m_openForms.remove(key);
}

void TMain::mAboutProgrammerClick()
{
    // Runs with no one-at-a-time check.
    ShowAboutTeam(m_ctx.programpath, this);
}

} // namespace core
