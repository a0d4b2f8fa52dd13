/*
 * End-to-end tests of the TMain window and the program start. They cover signing on through the
 * login form, the connection files and the sign-on table row it writes, enabling commands by user
 * rights, host status and version, the commands' forms and routines, the connection list, refused
 * start-ups, and the window on two screen sizes. MainFixture gives each test temporary program and
 * private folders, an empty sign-on table and network control file, a reset global context, empty
 * command registries and scripted messages. Tests replace the login, modal dialogs, program starts
 * and commands with lambdas. Some tests run the program in child processes to play other
 * workstations.
 */
#include "core/forms/about.h"
#include "core/forms/aboutteam.h"
#include "core/adminpassword.h"
#include "core/forms/adminpasswordform.h"
#include "core/global.h"
#include "core/inifile.h"
#include "core/forms/logo.h"
#include "core/forms/main.h"
#include "core/forms/onscreen.h"
#include "core/forms/maincommands.h"
#include "core/mainsignon.h"
#include "core/forms/netuser.h"
#include "core/passwordhash.h"
#include "core/product.h"
#include "core/forms/programmain.h"
#include "core/userfile.h"
#include "core/scriptedmessages.h"
#include "core/forms/userrights.h"
#include "db/errors.h"
#include "db/table.h"
#include "platform/programlaunch.h"
#include "platform/forms/singleinstance.h"

#include "testsupport/screenwalk.h"
#include "testsupport/testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

using namespace core;
using testsupport::ChildProcess;
using testsupport::TempFolder;

namespace {

// The administrator password for every test that signs on as admin. The whole-run test checks that
// its bytes never appear in Security.ini.
const QString AdminSecret = QStringLiteral("krua5678");

// name is the object name looked up through menuItem() or menu(). shortcut is compared with
// QKeySequence::toString() output.
struct MenuItemCase {
    const char *name;
    QString caption;
    const char *shortcut;
};

struct HintCase {
    const char *name;
    QString hint; // short text, "|", long text
};

// Every menu item as the menu offers it: caption, shortcut (empty: none).
const MenuItemCase MenuItems[] = {
    {"mMakeSite", QStringLiteral("จัดโครงสร้างสถานที่..."), "Alt+L"},
    {"mManageFile", QStringLiteral("จัดโครงสร้างไฟล์..."), "Alt+C"},
    {"mFixedFile", QStringLiteral("ตรวจแก้ไขไฟล์ข้อมูล"), "Alt+D"},
    {"mSystemBkup", QStringLiteral("สำรองข้อมูลระบบ..."), "Alt+S"},
    {"mFarmBkup", QStringLiteral("สำรองข้อมูลฟาร์ม..."), "Alt+F"},
    {"nSetNetwork", QStringLiteral("ตั้งค่าระบบเครือข่าย..."), "Alt+N"},
    {"mViewUser", QStringLiteral("แสดงผู้ใช้งานปัจจุบัน"), "Alt+V"},
    {"mSetPW", QStringLiteral("กำหนดคำผ่าน..."), "Alt+W"},
    {"mMakeProd", QStringLiteral("ทำรายชื่อสินค้า..."), "Alt+M"},
    {"mSetFont", QStringLiteral("แบบอักษรรายงาน..."), "Alt+R"},
    {"N1", QStringLiteral("ตั้งค่าเครื่องพิมพ์..."), "Alt+P"},
    {"mExit", QStringLiteral("จบการทำงาน"), "Alt+F4"},
    {"mSowDataEntry", QStringLiteral("ป้อนข้อมูลแม่พันธุ์..."), "Shift+D"},
    {"mGrowDataEntry", QStringLiteral("ป้อนข้อมูลสุกรอนุบาล, ขุน..."), "Shift+G"},
    {"mConvertQv", QStringLiteral("แปลข้อมูลจากKorvana 2.0..."), "Shift+T"},
    {"mConvertPC", QStringLiteral("แปลข้อมูลจากพิกแชมป์ 2.0..."), "Shift+E"},
    {"mChangeID", QStringLiteral("เปลี่ยน/ลบเบอร์พ่อแม่พันธุ์..."), "Shift+C"},
    {"nSetFarmParam", QStringLiteral("ตั้งตัวแปรฟาร์ม..."), "Shift+S"},
    {"mGrowView", QStringLiteral("ควบคุมชุดสุกรอนุบาลและขุน..."), "Shift+F"},
    {"mTestWt", QStringLiteral("ทดสอบน้ำหนักสุกร..."), "Shift+W"},
    {"mTestP2", QStringLiteral("ทดสอบคุณภาพซากสุกร..."), "Shift+Q"},
    {"mArchiveSow", QStringLiteral("คัดแยกข้อมูลแม่พันธุ์"), "Shift+U"},
    {"mArchiveFin", QStringLiteral("คัดแยกข้อมูลการเงิน"), "Shift+V"},
    // Their keys belong to earlier items (Shift+V finance, Shift+W weight test): no key shown.
    {"mArchiveGrow", QStringLiteral("คัดแยกข้อมูลสุกรขุน"), ""},
    {"mMergeSow", QStringLiteral("รวมข้อมูลแม่พันธุ์"), ""},
    {"mMergeGrow", QStringLiteral("รวมข้อมูลสุกรอนุบาล/ขุน"), "Shift+X"},
    {"mSowReport", QStringLiteral("รายงานพ่อแม่พันธุ์"), "F2"},
    {"mPigReport", QStringLiteral("รายงานสุกรอนุบาล, ขุน"), "F3"},
    {"mCashReport", QStringLiteral("รายงานการเงิน"), "F4"},
    {"mPay", QStringLiteral("จ่ายเงิน..."), "Shift+P"},
    {"mReceive", QStringLiteral("รับเงิน..."), "Shift+R"},
    {"mBougth", QStringLiteral("ซื้อ..."), "Ctrl+B"},
    {"mSold", QStringLiteral("ขาย..."), "Ctrl+S"},
    {"mLost", QStringLiteral("เสียหาย..."), "Ctrl+L"},
    {"mWithdraw", QStringLiteral("เบิกของ..."), "Ctrl+W"},
    {"mReturn", QStringLiteral("คืนของ..."), "Ctrl+R"},
    {"mSendProd", QStringLiteral("ส่งผลผลิตสุกร..."), "Ctrl+T"},
    {"mMovePig", QStringLiteral("ย้ายสุกร..."), "Ctrl+M"},
    {"mRunPigInvt", QStringLiteral("จำนวนสุกรเข้าออก..."), "Ctrl+I"},
    {"mCheckProd", QStringLiteral("ปัจจัยการผลิต..."), "Ctrl+F"},
    {"mCheckPig", QStringLiteral("จำนวนสุกร..."), "Ctrl+P"},
    {"mPigPrice", QStringLiteral("ราคาสุกร..."), "F6"},
    {"mBanking", QStringLiteral("ยอดเงินฝากและหนี้สิน..."), "F7"},
    {"mMixDiet", QStringLiteral("สูตรอาหารและการผสมอาหาร..."), "F8"},
    {"mCalculator", QStringLiteral("เครื่องคิดเลข"), "F10"},
    {"mCV", QStringLiteral("คำนวณค่าสถิติ..."), "F11"},
    {"mFarmRecord", QStringLiteral("บันทึกประจำฟาร์ม..."), "F12"},
    {"mSetRepPassword", QStringLiteral("ตั้งคำผ่านรายงาน..."), "Ctrl+F6"},
    {"mMakeClients", QStringLiteral("บันทึกคู่ค้า..."), "Ctrl+F7"},
    {"mHelp", QStringLiteral("คู่มือการใช้"), "F1"},
    {"mAboutProgram", QStringLiteral("เกี่ยวกับโปรแกรม..."), "Alt+A"},
    {"mAboutProgrammer", QStringLiteral("เกี่ยวกับทีมพัฒนาโปรแกรม..."), "Alt+T"},
};

// Every titled submenu.
const MenuItemCase Menus[] = {
    {"mmMainFarm", QStringLiteral("&จัดการข้อมูลระบบ"), ""},
    {"N4", QStringLiteral("จัดระบบไฟล์"), ""},
    {"N6", QStringLiteral("จัดระบบเครือข่าย"), ""},
    {"mmDataEntry", QStringLiteral("&บันทึกข้อมูล"), ""},
    {"mConvert", QStringLiteral("แปลข้อมูลจากโปรแกรมเดิม"), ""},
    {"mArchive", QStringLiteral("คัดแยกข้อมูล"), ""},
    {"mMerge", QStringLiteral("รวมข้อมูล"), ""},
    {"mmReport", QStringLiteral("&รายงาน"), ""},
    {"mmPayRecv", QStringLiteral("จ่า&ย/รับ"), ""},
    {"mmStockControl", QStringLiteral("&สต๊อคสินค้า"), ""},
    {"mmPigControl", QStringLiteral("สต๊อคสุ&กร"), ""},
    {"mmCheck", QStringLiteral("ยั&นยอด"), ""},
    {"mmDaily", QStringLiteral("&ข้อมูลประจำวัน"), ""},
    {"mmOthers", QStringLiteral("&อื่นๆ"), ""},
    {"mmHelp", QStringLiteral("&คำแนะนำ"), ""},
};

// Every tool button hint: the short text, then the long text.
const HintCase Hints[] = {
    {"SetRepPassWord",
     QStringLiteral("ตั้งคำผ่านรายงาน| รายงานแต่ละรายงานสามารถให้คำผ่านเป็นตัวเลข 4 ตัวได้")},
    {"MakeClients", QStringLiteral("บันทึกคู่ค้า|บันทึกข้อมูลของคู่ค้า")},
    {"CloseButton", QStringLiteral("พอกันที่|กดเพื่อปิดโปรแกรม")},
    {"MakeSiteButton", QStringLiteral("จัดโครงสร้างสถานที่|เพิ่ม เลือก หรือ ลบสถานที่ติดตั้งโปรแกรม")},
    {"ManageFileButton", QStringLiteral("จัดโครงสร้างไฟล์|กดเพื่อเข้าสู่การจัดระบบไฟล์ข้อมูล")},
    {"RebuildButton", QStringLiteral("ตรวจแก้ไฟล์|ตรวจแก้ไขโครงสร้างไฟล์เมื่อสงสัยมีความผิดปรกติ")},
    {"BackupFarm", QStringLiteral("สำรองข้อมูลฟาร์ม|ก๊อปปี้ข้อมูลฟาร์มลงแผ่นดิสก์เพื่อเก็บไว้เป็นข้อมูลสำรอง")},
    {"BackupSystem", QStringLiteral("สำรองข้อมูลระบบ|ก็อปปี้ข้อมูลสำคัญของระบบเพื่อเก็บรักษาไว้ภายนอกเครื่อง")},
    {"NetSetButton", QStringLiteral("ตั้งค่าระบบเครื่อข่าย")},
    {"ViewUserButton", QStringLiteral("ใครใช้อยู่|แสดงชื่อผู้ใช้ที่กำลังใช้โปรแกรมอยู่ในขณะนี้")},
    {"PayButton", QStringLiteral("จ่ายเงิน|จ่ายในส่วนที่ไม่เกี่ยวข้องกับการซื้อปัจจัยการผลิต")},
    {"ReceiveButton", QStringLiteral("ลงรับเงิน|ลงรับเป็นรายได้ในส่วนที่ไม่เกี่ยวข้องกับการขายปัจจัยการผลิต/สุกร")},
    {"PurchaseButton", QStringLiteral("ซื้ออะไร?|เข้าสู่ส่วนของการลงรายการซื้อปัจจัยการผลิต")},
    {"SellButton", QStringLiteral("ขายอะไร?|ลงรายการขายสุกร/ปัจจัยการผลิต ลงส่งของ และ รับเงิน")},
    {"LostButton", QStringLiteral("เสียหาย|ลงบันทึกปัจจัยการผลิตที่พบว่าเสียหายแทงออกจากยอด")},
    {"WithdrawButton", QStringLiteral("ลงเบิกของ|ลงบันทึกการเบิกปัจจัยการผลิตของยูนิตต่างๆ")},
    {"ReturnButton", QStringLiteral("คืนของ|ลงบันทึกปัจจัยการผลิตที่ยูนิตขอส่งคืนส่วนกลาง")},
    {"SendProdButton", QStringLiteral("ส่งผลผลิต|ลงบันทึกส่งมอบผลผลิตให้หน่วยผลิตอื่นในฟาร์มเดียวกัน")},
    {"MovePigButton", QStringLiteral("บันทึกการย้ายสุกร|บันทึกการย้ายสุกรระหว่างโรงเรือนประเภทเดียวกัน")},
    {"RunPigInvt", QStringLiteral("เกิด ตาย ทำลาย|แจ้งจำนวนลูกสุกรคลอด สุกรตายและทำลายทิ้งโดยไม่ขายซาก")},
    {"ActualIngredInvt",
     QStringLiteral("ยันยอดปัจจัยการผลิต|ยันเฉพาะยอดของปัจจัยการผลิตที่พบว่าไม่ตรงกับยอดบันทึกเท่านั้น")},
    {"CheckPigInvt", QStringLiteral("นับยันยอดสุกร|ลงบันทึกแจ้งยอดจำนวนสุกรแต่ละประเภทที่มีอยู่ในฟาร์ม")},
    {"PigPriceButton", QStringLiteral("ตารางราคาสุกร|ดู แก้ไข เพิ่มเติม ราคาสุกรรายวัน")},
    {"Banking", QStringLiteral("เงินฝากและหนี้สิน|ลงบันทึกเงินฝาก เงินสด และ ยอดหนี้สิน")},
    {"MixDiet", QStringLiteral("สูตรอาหาร|บันทึกสูตรอาหารและบันทึกการผสมอาหาร")},
    {"PassWordButton", QStringLiteral("ตั้งคำผ่าน|สำหรับผู้จัดการระบบตั้งคำผ่านสำหรับผู้ใช้แต่ละคน")},
    {"MakeNameButton", QStringLiteral("ทำรายชื่อสินค้า|กดเข้าสู่การทำรายชื่อสินค้าของฟาร์ม")},
    {"LaunchPigReport",
     QStringLiteral("ออกรายงานสุกรขุน|คือกลุ่มของรายงานสุกรขุนที่ปรากฏในโปรแกรม \"Korvana\" 2.0")},
    {"LaunchCashReport", QStringLiteral("ออกรายงานการเงิน|คือรายงานที่เกี่ยวข้องโดยตรงกับต้นทุนการผลิต")},
    {"SowData", QStringLiteral("ป้อนข้อมูลพ่อแม่พันธุ์|ส่วนป้อนข้อมูลเหมือนใน\"Korvana\" 1.0-2.0")},
    {"sbCalculator", QStringLiteral("เครื่องคิดเลข")},
    {"sbCV", QStringLiteral("คำนวณค่า CV")},
    {"sbFarmRecord", QStringLiteral("บันทึกข้อมูลที่เกี่ยวข้องกับฟาร์ม")},
    {"ConvertQv", QStringLiteral("แปลข้อมูลKorvana 2.0|ถ่ายข้อมูลพ่อแม่พันธุ์จากโปรแกรม \"Korvana\" 2.0")},
    {"ConvertPC", QStringLiteral("แปลข้อมูลพิกแชมป์ 2.0|ถ่ายข้อมูลพ่อแม่พันธุ์จากโปรแกรมพิกแชมป์ 2.0")},
    {"sbEntryGrowData", QStringLiteral("ป้อนข้อมูลอนุบาล ขุน|ส่วนป้อนข้อมูลเหมือนในKorvana 2.0")},
    {"SetParamButton", QStringLiteral("ตั้งตัวแปรฟาร์ม|ตั้งค่าตัวแปรทางชีวภาพในระดับฟาร์มและระดับยูนิต")},
    {"GrowViewButton", QStringLiteral("คุมชุดสุกรอนุบาลและขุน|กำหนดวันเปิดชุดและปิดชุดของสุกรอนุบาลและสุกรขุน")},
    {"TestWtButton", QStringLiteral("ทดสอบน้ำหนัก|ลงบันทึกข้อมูลการทดสอบน้ำหนักสุกรขุน")},
    {"TestP2Button", QStringLiteral("ทดสอบคุณภาพซาก|ลงบันทึกข้อมูลคุณภาพซากสุกรขุน")},
};

using testsupport::writeBytes;

// Reads a whole file. A file that cannot be opened reads as "<missing>", which differs from every
// content the tests compare with, so a missing file fails with a readable value.
QByteArray readBytesOrMissing(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Writes a one-line script and adds the owner's execute bit so the file passes as an installed
// program. The tests that use it replace the program starter, so the script is never run.
void makeExecutable(const QString &path)
{
    writeBytes(path, "#!/bin/false\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}

// A fresh program folder (sign-on table and network control file, as the build lays them
// out), a private work folder, a fresh program state and scripted messages.
class MainFixture : public ::testing::Test {
protected:
    // The context and the command registry are cleared before the files are laid out. The program
    // folder then holds the sign-on table and an empty network control file, which is what a start
    // looks for.
    void SetUp() override
    {
        resetGlobalContext();
        MainCommands::clear();
        db::Table::createTable(m_program.file(UserData::FileName), UserData::TableDef());
        // An empty file is enough. The missing-file test removes it to see the warning.
        writeBytes(m_program.file(QStringLiteral("PDOXUSRS.NET")), {});
    }

    // Registries are cleared again because registered lambdas capture locals of the finished test
    // by reference.
    void TearDown() override
    {
        MainCommands::clear();
        resetGlobalContext();
    }

    // The program folder with a trailing separator. The context and the INI files hold paths in
    // this form, so comparisons use it too.
    QString programPath() const { return Global::WithSeparator(m_program.path()); }

    // Start-up options pointing at the two temporary folders. arguments play the command line.
    StartupOptions options(const QStringList &arguments = {}) const
    {
        StartupOptions o;
        o.programFolder = m_program.path();
        o.privateDir = m_private.path();
        o.arguments = arguments;
        return o;
    }

    // Stores AdminSecret through a context that knows only the program path, so later start-ups
    // find an administrator password already set.
    void storeAdminPassword()
    {
        GlobalContext c;
        c.programpath = programPath();
        ASSERT_TRUE(AdminPassword::Store(AdminSecret, c));
    }

    // The user file with one user.
    void storeUser(const QString &name, const QString &password,
                   std::initializer_list<UserRight> rights)
    {
        // A single record with the rights given turned on. Every other right keeps the record's
        // default.
        UserRecord record;
        record.setUserName(name);
        record.setPassword(password);
        for (UserRight right : rights)
            record.setRight(right, true);
        GlobalContext c;
        c.programpath = programPath();
        c.TimeOutRound = 2;
        ASSERT_EQ(UserFile::WriteUsers(std::vector<UserRecord>{record}, c),
                  UserFile::FileResult::Ok);
    }

    // Starts the main window with a login of `user`; nullptr when the start-up ended it.
    std::unique_ptr<TMain> start(const QString &user, const QString &password,
                                 const QStringList &arguments = {})
    {
        // Only non-null strings are put into the fields, so passing a null QString keeps what the
        // command line placed there. The runner always accepts.
        ScopedLogoRunner login([&](TLogo &form) {
            if (!user.isNull())
                form.UserNameEd()->setText(user);
            if (!password.isNull())
                form.PassWordEd()->setText(password);
            return int(QDialog::Accepted);
        });
        auto window = std::make_unique<TMain>();
        // FormCreate returns false when the start-up ended the program, and the window is then
        // dropped.
        if (!window->FormCreate(options(arguments)))
            return nullptr;
        return window;
    }

    std::unique_ptr<TMain> startAdmin()
    {
        storeAdminPassword();
        return start(QStringLiteral("admin"), AdminSecret);
    }

    // A field of the connection's row as text (dates as their day number).
    QString row(const QString &order, const QString &field)
    {
        // Opens the sign-on table afresh on each call, so it sees what the program wrote. Date
        // fields come back as a day number comparable with Global::CurrentDateNumber(), and a
        // missing UserOrder gives "<no row>".
        db::Table table;
        table.setDatabaseName(m_program.path());
        table.setTableName(UserData::FileName);
        table.open();
        if (!table.locate(UserData::Fields::UserOrder, {order}))
            return QStringLiteral("<no row>");
        const db::Field f = table.fieldByName(field);
        return f.type() == db::FieldType::Date ? QString::number(f.asFloat()) : f.asString();
    }

    // Programs of other workstations running under these connection names.
    void runElsewhere(const QStringList &names)
    {
        // Each ConnectionHold stays in m_others for the rest of the test, so its name counts as
        // another live workstation until the fixture is destroyed.
        for (const QString &name : names) {
            m_others.push_back(std::make_unique<ConnectionHold>());
            ASSERT_TRUE(m_others.back()->Take(programPath(), name)) << name.toStdString();
        }
    }

    TempFolder m_program;
    TempFolder m_private;
    ScriptedMessageScope shown;
    // Sets the PasswordHash cost to 4 while the fixture lives. storeAdminPassword, storeUser and
    // every sign-on run under it.
    PasswordHash::ScopedCost cost{4};
    std::vector<std::unique_ptr<ConnectionHold>> m_others;
};

// What the tests saw a command open.
struct Opened {
    QStringList names;
};

} // namespace

// The whole life of one run: the first start sets the administrator password, the
// administrator signs on, a second copy started meanwhile brings this one forward and
// ends, and closing signs off.
TELLORN_CHILD(second_copy)
{
    // Runs in a child process started by the whole-run test, with the instance name and both
    // folders from its arguments. The parent expects "ended 0" as the first line. So a login
    // reaching this runner, which would send "login shown" first, fails the test: the second copy
    // must end before any login.
    ScriptedMessageScope messages;
    ScopedLogoRunner login([](TLogo &) {
        testsupport::tellParent(QStringLiteral("login shown"));
        return int(QDialog::Rejected);
    });
    ProgramOptions options;
    options.instanceName = args.value(0);
    options.startup.programFolder = args.value(1);
    options.startup.privateDir = args.value(2);
    // The exit code is sent to the parent as well as returned, so the parent can check both.
    const int code = ProgramMain(options);
    testsupport::tellParent(QStringLiteral("ended %1").arg(code));
    return code;
}

TEST_F(MainFixture, WholeRunFromFirstStartToSignOff)
{
    QStringList fontFiles;
    // Records the Report.ini path the report-font routine is run with. A single entry in the
    // program folder is expected.
    MainCommands::registerRoutine(MainCommand::LoadReportFonts, [&](QWidget *, GlobalContext &ctx) {
        fontFiles << ctx.programpath + QStringLiteral("Report.ini");
    });
    int passwordAsked = 0;
    // The first start finds no administrator password. This runner fills both fields and confirms,
    // and the counter shows it was asked exactly once.
    ScopedAdminPasswordRunner firstStart([&](TAdminPassword &form) {
        ++passwordAsked;
        form.PassWordEd()->setText(AdminSecret);
        form.RepeatEd()->setText(AdminSecret);
        form.OkButtonClick();
        return form.result();
    });
    ScopedLogoRunner login([](TLogo &form) {
        form.UserNameEd()->setText(QStringLiteral("admin"));
        form.PassWordEd()->setText(AdminSecret);
        return int(QDialog::Accepted);
    });
    ProgramOptions options;
    // The process id makes the instance name differ between test runs. The second copy is given
    // the same name so it meets this run's single-instance guard.
    options.instanceName =
        QStringLiteral("Tellorn test run %1").arg(QCoreApplication::applicationPid());
    options.startup = this->options();
    // StartMainProgram returns the window and the single-instance guard. The guard is watched
    // below for the second copy's request.
    MainRun run = StartMainProgram(options);
    ASSERT_TRUE(run.window);
    TMain &window = *run.window;
    GlobalContext &ctx = globalContext();

    // The administrator password was asked for once and is kept as a hash.
    EXPECT_EQ(passwordAsked, 1);
    GlobalContext check;
    check.programpath = programPath();
    // Load succeeding proves something was stored. The check below shows that the plain secret is
    // not what was stored.
    EXPECT_TRUE(AdminPassword::Load(check));
    EXPECT_FALSE(
        readBytesOrMissing(m_program.file(QStringLiteral("Security.ini"))).contains(AdminSecret.toUtf8()));

    // Signed on as the first connection.
    EXPECT_EQ(ctx.zqusername, QStringLiteral("USER1"));
    // ZQMAIN.INI lists live connection names, each line ending in CRLF. The first sign-on takes
    // USER1.
    EXPECT_EQ(readBytesOrMissing(m_program.file(QStringLiteral("ZQMAIN.INI"))), QByteArray("USER1\r\n"));
    EXPECT_EQ(row(QStringLiteral("USER1"), UserData::Fields::UserName), QStringLiteral("admin"));
    EXPECT_EQ(row(QStringLiteral("USER1"), UserData::Fields::Terminal), SignOnTerminal());
    // A sign-off date of 0 marks the row as an open connection.
    EXPECT_EQ(row(QStringLiteral("USER1"), UserData::Fields::DateLogOut).toDouble(), 0);
    {
        // Each connection has its own INI in the program folder, named after it, holding the
        // Global and Network values the session started with.
        IniFile ini(m_program.file(QStringLiteral("USER1.INI")));
        const QString g = QStringLiteral("Global");
        EXPECT_EQ(ini.ReadString(g, QStringLiteral("zqusername")), QStringLiteral("USER1"));
        EXPECT_EQ(ini.ReadString(g, QStringLiteral("programpath")), programPath());
        EXPECT_EQ(ini.ReadString(g, QStringLiteral("zqnusers")), QStringLiteral("1"));
        EXPECT_EQ(ini.ReadString(g, QStringLiteral("zqMainFilePath")), programPath());
        EXPECT_EQ(ini.ReadString(g, QStringLiteral("FarmName")), QString());
        EXPECT_EQ(ini.ReadString(g, QStringLiteral("HerdRef")), QStringLiteral("0"));
        EXPECT_EQ(ini.ReadString(g, QStringLiteral("zqPrivateDir")),
                  Global::WithSeparator(m_private.path()));
        EXPECT_EQ(ini.ReadString(g, QStringLiteral("fparams")), QStringLiteral("1"));
        EXPECT_EQ(ini.ReadString(QStringLiteral("Network"), QStringLiteral("zqHost")),
                  QStringLiteral("1"));
    }
    // The private work folder's files, the status bar and the report fonts.
    for (const char *name : {"ZQNET.INI", "ZQLOGFILE.INI", "Printer.ini"})
        EXPECT_TRUE(QFileInfo::exists(m_private.file(QString::fromLatin1(name)))) << name;
    // The private log file records the program folder as the main path. A later start reads its
    // site, farm and unit from this file.
    EXPECT_EQ(IniFile(m_private.file(QStringLiteral("ZQLOGFILE.INI")))
                  .ReadString(QStringLiteral("LogName"), QStringLiteral("zqMainFilePath")),
              programPath());
    // The default of -1 makes a missing key fail unless the context also holds -1.
    EXPECT_EQ(IniFile(m_private.file(QStringLiteral("Printer.ini")))
                  .ReadInteger(QStringLiteral("Printer"), QStringLiteral("PaperIndex"), -1),
              ctx.PaperIndex);
    EXPECT_EQ(window.statusPanel(1), QStringLiteral("สถานที่:ส่วนกลาง"));
    EXPECT_EQ(window.statusPanel(2), QStringLiteral("ฟาร์ม:"));
    EXPECT_EQ(fontFiles, QStringList{programPath() + QStringLiteral("Report.ini")});
    EXPECT_EQ(shown.shownTexts(), QStringList()); // nothing went wrong
    // The administrator on the host as the only connection may repair files.
    EXPECT_TRUE(window.toolButton(QStringLiteral("RebuildButton"))->isEnabled());
    EXPECT_TRUE(window.menuItem(QStringLiteral("mFixedFile"))->isEnabled());
    EXPECT_TRUE(window.toolButton(QStringLiteral("MakeSiteButton"))->isEnabled());

    // A second copy started meanwhile asks this one to come forward and ends.
    window.show();
    // Shown and then minimized, so the check after the second copy ends can see the window brought
    // forward.
    window.showMinimized();
    // The spy is attached before the child starts, so the activation request cannot be missed.
    QSignalSpy forward(run.guard.get(), &platform::SingleInstance::activationRequested);
    ChildProcess second(QStringLiteral("second_copy"),
                        {options.instanceName, m_program.path(), m_private.path()});
    // Waits up to 30 seconds for the child process to start and ask for activation.
    ASSERT_TRUE(forward.wait(30000));
    EXPECT_EQ(second.readLine(), QStringLiteral("ended 0"));
    EXPECT_EQ(second.waitForExit(), 0);
    EXPECT_FALSE(window.isMinimized());
    // The second copy signed nothing on: the connection list still holds only USER1.
    EXPECT_EQ(readBytesOrMissing(m_program.file(QStringLiteral("ZQMAIN.INI"))), QByteArray("USER1\r\n"));

    // Closing signs off: the connection is gone, the row keeps the sign-off stamp.
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(QFileInfo::exists(m_program.file(QStringLiteral("ZQMAIN.INI"))));
    EXPECT_FALSE(QFileInfo::exists(m_program.file(QStringLiteral("USER1.INI"))));
    // Closing stamps the sign-off date with today's day number.
    EXPECT_EQ(row(QStringLiteral("USER1"), UserData::Fields::DateLogOut).toDouble(),
              Global::CurrentDateNumber());
}

TEST_F(MainFixture, UserWithTwoRightsGetsExactlyTheirCommands)
{
    storeAdminPassword();
    storeUser(QStringLiteral("Somsri"), QStringLiteral("ss1234"),
              {UserRight::Purchase, UserRight::SowData});
    auto window = start(QStringLiteral("Somsri"), QStringLiteral("ss1234"));
    ASSERT_TRUE(window);
    // What the two rights turn on. Purchase turns on its tool button and menu item. SowData turns
    // on sow entry, both conversions, the sow tool button and the ID change.
    const QStringList granted = {QStringLiteral("PurchaseButton"), QStringLiteral("mBougth"),
                                 QStringLiteral("SowData"),        QStringLiteral("ConvertQv"),
                                 QStringLiteral("ConvertPC"),      QStringLiteral("SowToolButton"),
                                 QStringLiteral("mSowDataEntry"),  QStringLiteral("mConvertQv"),
                                 QStringLiteral("mConvertPC"),     QStringLiteral("mChangeID")};
    // RightGovernedItems mixes menu actions and tool buttons. menuItem() is tried first and
    // toolButton() is used for the rest.
    for (const QString &name : RightGovernedItems()) {
        const bool enabled = window->menuItem(name) ? window->menuItem(name)->isEnabled()
                                                    : window->toolButton(name)->isEnabled();
        EXPECT_EQ(enabled, granted.contains(name)) << name.toStdString();
    }
    // Commands no right governs stay usable; the file repair is the administrator's.
    for (const char *name :
         {"LaunchSowReport", "LaunchCashReport", "BackupFarm", "BackupSystem", "ManageFileButton",
          "MakeSiteButton", "MakeClients", "sbCalculator", "SetParamButton", "CloseButton"})
        EXPECT_TRUE(window->toolButton(QString::fromLatin1(name))->isEnabled()) << name;
    for (const char *name : {"mSowReport", "mFarmBkup", "mSystemBkup", "mMakeSite", "mExit"})
        EXPECT_TRUE(window->menuItem(QString::fromLatin1(name))->isEnabled()) << name;
    // Somsri is not the administrator, so repair stays off even though this workstation is the
    // host and the only connection.
    EXPECT_FALSE(window->toolButton(QStringLiteral("RebuildButton"))->isEnabled());
    EXPECT_FALSE(window->menuItem(QStringLiteral("mFixedFile"))->isEnabled());
    // The row stores the login name under the connection name USER1.
    EXPECT_EQ(row(QStringLiteral("USER1"), UserData::Fields::UserName), QStringLiteral("Somsri"));
}

// Every command of the window against the rights of a user who may only record purchases
// and payments: exactly the commands of those two rights among the governed ones, the
// host's and the administrator's commands as their rules say, everything else usable.
// A command that is not offered cannot be reached by its key or its button either.
TEST_F(MainFixture, EveryCommandFollowsTheRightsOfItsUser)
{
    storeAdminPassword();
    storeUser(QStringLiteral("Nid"), QStringLiteral("nid123"),
              {UserRight::Purchase, UserRight::Pay});
    auto window = start(QStringLiteral("Nid"), QStringLiteral("nid123"));
    ASSERT_TRUE(window);
    // With HerdRef 3 a farm counts as chosen, so the farm check before a command cannot be what
    // stops it.
    globalContext().HerdRef = 3; // a farm is chosen: nothing stops at the farm check
    const QStringList granted = {QStringLiteral("PurchaseButton"), QStringLiteral("mBougth"),
                                 QStringLiteral("PayButton"), QStringLiteral("mPay")};
    const QStringList governed = RightGovernedItems();
    // The workstation is the host; only the administrator repairs files; what the version
    // leaves out is hidden and off.
    const QStringList hostOnly = {
        QStringLiteral("PassWordButton"), QStringLiteral("SetRepPassWord"),
        QStringLiteral("MakeNameButton"), QStringLiteral("mSetPW"),
        QStringLiteral("mMakeProd"),      QStringLiteral("mSetRepPassword")};
    // FileRepairItems are off because Nid is not the administrator. The grow entry, its archive
    // and merge, and help are off because of the version.
    const QStringList off =
        FileRepairItems + QStringList{QStringLiteral("mGrowDataEntry"),
                                      QStringLiteral("sbEntryGrowData"),
                                      QStringLiteral("mArchiveGrow"), QStringLiteral("mMergeGrow"),
                                      QStringLiteral("mHelp")};
    // Every named leaf action except separators and submenu actions, plus every named tool button
    // except Qt's internal ones, whose names start with qt_.
    QStringList commands;
    for (QAction *action : window->findChildren<QAction *>()) {
        if (!action->objectName().isEmpty() && !action->isSeparator() && !action->menu())
            commands << action->objectName();
    }
    for (QToolButton *button : window->findChildren<QToolButton *>()) {
        if (!button->objectName().isEmpty() &&
            !button->objectName().startsWith(QLatin1String("qt_")))
            commands << button->objectName();
    }
    // A floor on the count, so a walk that found too few commands cannot pass by checking almost
    // nothing.
    ASSERT_GT(commands.size(), 90);
    QStringList refused;
    for (const QString &name : commands) {
        // Worked examples: PurchaseButton is governed and granted, so on. mSetPW is host-only and
        // this is the host, so on. mFixedFile is in off, so off. CloseButton is none of these, so
        // on.
        const bool expected = governed.contains(name)   ? granted.contains(name)
                              : hostOnly.contains(name) ? true
                                                        : !off.contains(name);
        const bool enabled = window->menuItem(name) ? window->menuItem(name)->isEnabled()
                                                    : window->toolButton(name)->isEnabled();
        EXPECT_EQ(enabled, expected) << name.toStdString();
        if (!enabled)
            refused << name;
    }
    // No right governs the farm structure, the parameters, reports or small tools.
    for (const char *name : {"ManageFileButton", "mManageFile", "SetParamButton", "nSetFarmParam"})
        EXPECT_TRUE(commands.contains(QString::fromLatin1(name)) &&
                    !refused.contains(QString::fromLatin1(name)))
            << name;

    // Every form and routine is wired to a recorder: nothing refused may run.
    QStringList ran;
    // A recorder for every form command from TMakeSite to TClients, taken as an integer range of
    // the enum. Each recorder notes the number and returns an empty dialog owned by the window.
    for (int c = int(MainCommand::TMakeSite); c <= int(MainCommand::TClients); ++c)
        MainCommands::registerForm(MainCommand(c), [&ran, c](QWidget *parent, GlobalContext &) {
            ran << QString::number(c);
            return std::make_unique<QDialog>(parent);
        });
    // Routines from ShowManageFileDialog to ShowFarmNotes are registered the same way, except
    // FreeCalculator.
    for (int c = int(MainCommand::ShowManageFileDialog); c <= int(MainCommand::ShowFarmNotes); ++c)
        if (MainCommand(c) != MainCommand::FreeCalculator) // runs when the window goes
            MainCommands::registerRoutine(MainCommand(c), [&ran, c](QWidget *, GlobalContext &) {
                ran << QString::number(c);
            });
    // Every modal form is rejected at once, so no command waits on a user.
    MainCommands::ScopedModalRunner modal([](QDialog &) { return int(QDialog::Rejected); });
    window->show();
    QApplication::setActiveWindow(window.get());
    // Each refused command is tried the ways a user could: its shortcut then trigger() for a menu
    // item, or a real left click for a tool button. ran must stay empty after each one.
    for (const QString &name : refused) {
        if (QAction *action = window->menuItem(name)) {
            if (!action->shortcut().isEmpty())
                QTest::keySequence(window.get(), action->shortcut());
            action->trigger();
        } else {
            QTest::mouseClick(window->toolButton(name), Qt::LeftButton);
        }
        // Queued events are handled before ran is checked, so a command started through an event
        // would also be recorded.
        QCoreApplication::processEvents();
        EXPECT_TRUE(ran.isEmpty()) << name.toStdString() << " ran " << ran.join(',').toStdString();
        ran.clear();
    }
    // Refused commands are also expected to show no message.
    EXPECT_TRUE(shown.shownTexts().isEmpty()) << shown.shownTexts().join('|').toStdString();
    // The granted ones do run.
    window->trigger(QStringLiteral("PurchaseButton"));
    window->trigger(QStringLiteral("mPay"));
    EXPECT_EQ(ran, (QStringList{QString::number(int(MainCommand::TPurchase)),
                                QString::number(int(MainCommand::TPay))}));
}

TEST_F(MainFixture, OnlyTheHostOffersUsersReportPasswordsAndProducts)
{
    const QStringList hostOnly = {
        QStringLiteral("PassWordButton"), QStringLiteral("SetRepPassWord"),
        QStringLiteral("MakeNameButton"), QStringLiteral("mSetPW"),
        QStringLiteral("mMakeProd"),      QStringLiteral("mSetRepPassword")};
    for (const bool host : {true, false}) {
        SCOPED_TRACE(host);
        resetGlobalContext();
        // ZQNET.INI in the private folder sets host status: zqHost=1 on the first pass and 0 on
        // the second. The program folder serves as both network and data path.
        writeBytes(m_private.file(QStringLiteral("ZQNET.INI")),
                   QStringLiteral("[Network]\r\nzqHost=%1\r\nzqnetfilepath=%2\r\nzqdatafilepath=%2"
                                  "\r\nzqTimeOut=20\r\nTimeOutRound=10\r\n")
                       .arg(host ? 1 : 0)
                       .arg(programPath())
                       .toUtf8());
        auto window = startAdmin();
        ASSERT_TRUE(window);
        for (const QString &name : hostOnly) {
            const bool enabled = window->menuItem(name) ? window->menuItem(name)->isEnabled()
                                                        : window->toolButton(name)->isEnabled();
            EXPECT_EQ(enabled, host) << name.toStdString();
        }
        // File repair needs the host too.
        EXPECT_EQ(window->menuItem(QStringLiteral("mFixedFile"))->isEnabled(), host);
        // Closing signs off, so the next pass starts with no connection left over.
        EXPECT_TRUE(window->close());
    }
}

// Start-ups that end the program: what the user sees and what is left on disk.
TEST_F(MainFixture, RefusedStartUpsEndTheProgramAndLeaveNoConnection)
{
    storeAdminPassword();
    // Its caption names the program once, where the desktop shows the program's name too.
    const QString loginRefusedCaption = CaptionedTitle(QStringLiteral("ต้องขออภัยครับ"));
    struct Case {
        const char *title;
        std::function<void()> prepare;
        QString user;
        QString password;
        bool cancel;
        QStringList texts;
        bool privateFilesWritten;
    };
    // The cases run in order and share the folders. The second leaves ZQFATAL.FAG behind, the
    // third's prepare removes it, and the fourth deletes the sign-on table for good. The last two
    // refuse after the private files were written.
    const std::vector<Case> cases = {
        {"login cancelled",
         [] {},
         QStringLiteral("admin"),
         AdminSecret,
         true,
         {SignOnText::LoginRefused},
         false},
        {"files being repaired",
         [&] { writeBytes(m_program.file(QStringLiteral("ZQFATAL.FAG")), {}); },
         QStringLiteral("admin"),
         AdminSecret,
         false,
         {SignOnText::LoginRefused},
         false},
        {"wrong password, no users yet",
         [&] { QFile::remove(m_program.file(QStringLiteral("ZQFATAL.FAG"))); },
         QStringLiteral("nobody"),
         QStringLiteral("x"),
         false,
         {NoUsersDefinedText, SignOnText::RefusedFirst},
         true},
        {"sign-on table missing",
         [&] { QFile::remove(m_program.file(UserData::FileName)); },
         QStringLiteral("admin"),
         AdminSecret,
         false,
         {SignOnText::SignOnError},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // The context and the recorded messages are reset for each case. Emptying the private
        // folder lets the written-files checks see only this case.
        resetGlobalContext();
        shown.clear();
        QDir(m_private.path()).removeRecursively();
        c.prepare();
        ScopedLogoRunner login([&](TLogo &form) {
            form.UserNameEd()->setText(c.user);
            form.PassWordEd()->setText(c.password);
            return int(c.cancel ? QDialog::Rejected : QDialog::Accepted);
        });
        TMain window;
        // The start-up is expected to end the program: FormCreate fails and the window reports
        // itself terminated.
        EXPECT_FALSE(window.FormCreate(options()));
        EXPECT_TRUE(window.terminated());
        EXPECT_EQ(shown.shownTexts(), c.texts);
        // Only the login refusal has its caption checked.
        if (c.texts.first() == SignOnText::LoginRefused) {
            EXPECT_EQ(shown.shown().front().caption, loginRefusedCaption);
        }
        // In every case, no connection is left in the list and no connection INI remains.
        EXPECT_FALSE(QFileInfo::exists(m_program.file(QStringLiteral("ZQMAIN.INI"))));
        EXPECT_FALSE(QFileInfo::exists(m_program.file(QStringLiteral("USER1.INI"))));
        EXPECT_EQ(QFileInfo::exists(m_private.file(QStringLiteral("ZQLOGFILE.INI"))),
                  c.privateFilesWritten);
        EXPECT_EQ(QFileInfo::exists(m_private.file(QStringLiteral("Printer.ini"))),
                  c.privateFilesWritten);
        // The status panel shows the site text even on a refused start.
        EXPECT_EQ(window.statusPanel(1), QStringLiteral("สถานที่:ส่วนกลาง"));
        EXPECT_TRUE(window.close()); // nothing to sign off
    }
}

TEST_F(MainFixture, MissingNetworkControlFileIsReportedAndStartUpGoesOn)
{
    QFile::remove(m_program.file(QStringLiteral("PDOXUSRS.NET")));
    auto window = startAdmin();
    ASSERT_TRUE(window);
    // The missing network control file is reported once with an error beep. The sign-on still
    // completes as USER1.
    EXPECT_EQ(shown.shownTexts(), QStringList{SignOnText::NoNetworkControlFile});
    EXPECT_EQ(shown.beeps(), std::vector<Beep>{Beep::Error});
    EXPECT_EQ(globalContext().zqusername, QStringLiteral("USER1"));
}

TEST_F(MainFixture, CommandLinePutsNameAndPasswordIntoTheLogin)
{
    storeAdminPassword();
    storeUser(QStringLiteral("Nid"), QStringLiteral("n1d2n3"), {UserRight::Pay});
    QString seenName;
    QString seenPassword;
    ScopedLogoRunner login([&](TLogo &form) {
        seenName = form.UserNameEd()->text();
        seenPassword = form.PassWordEd()->text();
        return int(QDialog::Accepted);
    });
    TMain window;
    // The command line holds -geometry, a lower-case /u: switch and an upper-case /P: switch. Both
    // values are expected in the login fields before it is shown.
    ASSERT_TRUE(window.FormCreate(options(
        {QStringLiteral("-geometry"), QStringLiteral("/u:Nid"), QStringLiteral("/P:n1d2n3")})));
    EXPECT_EQ(seenName, QStringLiteral("Nid"));
    EXPECT_EQ(seenPassword, QStringLiteral("n1d2n3"));
    EXPECT_EQ(globalContext().LoginName, QStringLiteral("Nid"));
    // Nid holds only the Pay right: Pay is on and Sell is off.
    EXPECT_TRUE(window.toolButton(QStringLiteral("PayButton"))->isEnabled());
    EXPECT_FALSE(window.toolButton(QStringLiteral("SellButton"))->isEnabled());
}

TEST_F(MainFixture, PrivateWorkFolderIsTellornInTheHomeFolder)
{
    storeAdminPassword();
    TempFolder home;
    const QByteArray oldHome = qgetenv("HOME");
    // HOME points at a temporary folder. It is restored right after FormCreate, before the ASSERT
    // can leave the test, so a failing start still restores it.
    qputenv("HOME", home.path().toLocal8Bit());
    {
        ScopedLogoRunner login([](TLogo &form) {
            form.UserNameEd()->setText(QStringLiteral("admin"));
            form.PassWordEd()->setText(AdminSecret);
            return int(QDialog::Accepted);
        });
        TMain window;
        StartupOptions o = options();
        // With no private folder given, the start uses a Tellorn folder under HOME and writes its
        // files there.
        o.privateDir.clear();
        const bool started = window.FormCreate(o);
        qputenv("HOME", oldHome);
        ASSERT_TRUE(started);
        const QString folder = home.file(QStringLiteral("Tellorn"));
        EXPECT_EQ(globalContext().zqPrivateDir, Global::WithSeparator(folder));
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/ZQNET.INI")));
    }
}

// A child program started as the administrator: scripted messages and login, its program
// and private folders from its first two arguments.
struct AdminChildStart {
    explicit AdminChildStart(const QStringList &args)
    {
        options.programFolder = args.value(0);
        options.privateDir = args.value(1);
    }
    // Member order: messages and the login runner are built before options and live as long as the
    // object, which lasts for the child's whole run.
    ScriptedMessageScope messages;
    ScopedLogoRunner login{[](TLogo &form) {
        form.UserNameEd()->setText(QStringLiteral("admin"));
        form.PassWordEd()->setText(AdminSecret);
        return int(QDialog::Accepted);
    }};
    StartupOptions options;
};

// Workstations started at the same moment: each gets a name of its own.
TELLORN_CHILD(sign_on_together)
{
    AdminChildStart start(args);
    const StartupOptions &options = start.options;
    // Sends "ready" and waits for "go", so all four children call FormCreate at about the same
    // moment.
    testsupport::tellParent(QStringLiteral("ready"));
    if (testsupport::readFromParent() != QStringLiteral("go"))
        return 2;
    TMain window;
    const bool signedOn = window.FormCreate(options);
    // The parent receives the connection name taken, or "refused".
    testsupport::tellParent(signedOn ? globalContext().zqusername : QStringLiteral("refused"));
    testsupport::readFromParent(); // stay signed on until the parent has looked
    return 0;
}

TEST_F(MainFixture, WorkstationsSigningOnTogetherGetNamesOfTheirOwn)
{
    storeAdminPassword();
    // Four children share the program folder, each with its own private folder.
    constexpr int Count = 4;
    std::vector<std::unique_ptr<TempFolder>> privates;
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (int i = 0; i < Count; ++i) {
        privates.push_back(std::make_unique<TempFolder>());
        children.push_back(
            std::make_unique<ChildProcess>(QStringLiteral("sign_on_together"),
                                           QStringList{m_program.path(), privates.back()->path()}));
    }
    for (auto &child : children)
        ASSERT_EQ(child->readLine(), QStringLiteral("ready"));
    for (auto &child : children)
        child->writeLine(QStringLiteral("go"));
    QStringList names;
    for (auto &child : children)
        names << child->readLine(60000);
    // Sorted, because the children answer in any order.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("USER1"), QStringLiteral("USER2"),
                                  QStringLiteral("USER3"), QStringLiteral("USER4")}));
    // The list file is expected in number order, whatever order the children signed on in.
    EXPECT_EQ(readBytesOrMissing(m_program.file(QStringLiteral("ZQMAIN.INI"))),
              QByteArray("USER1\r\nUSER2\r\nUSER3\r\nUSER4\r\n"));
    for (auto &child : children) {
        // "done" lets the child return, and each one should exit with 0.
        child->writeLine(QStringLiteral("done"));
        EXPECT_EQ(child->waitForExit(), 0);
    }
}

// A main program signed on as the administrator, killed by the parent as a power cut would.
TELLORN_CHILD(signed_on_until_killed)
{
    AdminChildStart start(args);
    const StartupOptions &options = start.options;
    TMain window;
    const bool signedOn = window.FormCreate(options);
    testsupport::tellParent(signedOn ? globalContext().zqusername : QStringLiteral("refused"));
    testsupport::readFromParent(); // until killed
    return 0;
}

// Signs a program on in a child process; the child and its private folder.
struct RunningProgram {
    // Each program gets its own private folder through the default member initializer.
    std::unique_ptr<TempFolder> privateDir = std::make_unique<TempFolder>();
    std::unique_ptr<ChildProcess> process;
    QString connection;
};

// Starts a child and waits up to 60 seconds for its first line, the connection name or "refused".
RunningProgram startProgramElsewhere(const QString &programFolder)
{
    RunningProgram program;
    program.process =
        std::make_unique<ChildProcess>(QStringLiteral("signed_on_until_killed"),
                                       QStringList{programFolder, program.privateDir->path()});
    program.connection = program.process->readLine(60000);
    return program;
}

TEST_F(MainFixture, ProgramsKilledByAPowerCutAreTakenOutAtTheNextSignOn)
{
    storeAdminPassword();
    RunningProgram first = startProgramElsewhere(m_program.path());
    RunningProgram second = startProgramElsewhere(m_program.path());
    ASSERT_EQ(first.connection, QStringLiteral("USER1"));
    ASSERT_EQ(second.connection, QStringLiteral("USER2"));
    // Killed without signing off, the children leave their names in the list, USER2.INI on disk
    // and open rows.
    first.process->kill();
    second.process->kill();
    // What the power cut left behind.
    EXPECT_EQ(readBytesOrMissing(m_program.file(QStringLiteral("ZQMAIN.INI"))),
              QByteArray("USER1\r\nUSER2\r\n"));
    EXPECT_TRUE(QFileInfo::exists(m_program.file(QStringLiteral("USER2.INI"))));
    EXPECT_EQ(row(QStringLiteral("USER2"), QStringLiteral("DateLogOut")).toDouble(), 0);

    // The next sign-on removes both dead connections and takes USER1 again, so only one connection
    // is counted.
    auto window = start(QStringLiteral("admin"), AdminSecret);
    ASSERT_TRUE(window);
    EXPECT_EQ(globalContext().zqusername, QStringLiteral("USER1"));
    EXPECT_EQ(globalContext().zqnusers, 1);
    EXPECT_EQ(readBytesOrMissing(m_program.file(QStringLiteral("ZQMAIN.INI"))), QByteArray("USER1\r\n"));
    EXPECT_FALSE(QFileInfo::exists(m_program.file(QStringLiteral("USER2.INI"))));
    // USER2's row is stamped closed with today. USER1's row was taken again by this sign-on and
    // stays open at 0.
    EXPECT_EQ(row(QStringLiteral("USER2"), QStringLiteral("DateLogOut")).toDouble(),
              Global::CurrentDateNumber());
    EXPECT_EQ(row(QStringLiteral("USER1"), QStringLiteral("DateLogOut")).toDouble(), 0);
    // Alone on the host again: the file repair is offered, with its own hint.
    EXPECT_TRUE(window->toolButton(QStringLiteral("RebuildButton"))->isEnabled());
    EXPECT_EQ(window->toolButton(QStringLiteral("RebuildButton"))->statusTip(),
              QStringLiteral("ตรวจแก้ไขโครงสร้างไฟล์เมื่อสงสัยมีความผิดปรกติ"));
    // The connection list shows just this window's connection.
    window->trigger(QStringLiteral("ViewUserButton"));
    EXPECT_EQ(window->UserList()->count(), 1);
    // Closing asks nothing: nobody else is connected.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(shown.shownTexts(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(m_program.file(QStringLiteral("ZQMAIN.INI"))));
}

TEST_F(MainFixture, AProgramKilledWhileOthersRunLeavesWhenTheListIsRead)
{
    storeAdminPassword();
    RunningProgram other = startProgramElsewhere(m_program.path());
    ASSERT_EQ(other.connection, QStringLiteral("USER1"));
    auto window = start(QStringLiteral("admin"), AdminSecret);
    ASSERT_TRUE(window);
    // The live child holds USER1, so this window signs on as USER2.
    EXPECT_EQ(globalContext().zqusername, QStringLiteral("USER2"));
    // Another program runs: no file repair, and its hints say why.
    const QString why = TMain::FileRepairOthersConnected + QStringLiteral("USER1");
    EXPECT_FALSE(window->toolButton(QStringLiteral("RebuildButton"))->isEnabled());
    EXPECT_EQ(window->toolButton(QStringLiteral("RebuildButton"))->statusTip(), why);
    EXPECT_EQ(window->toolButton(QStringLiteral("RebuildButton"))->toolTip(),
              QStringLiteral("ตรวจแก้ไฟล์: ") + why);
    EXPECT_EQ(window->menuItem(QStringLiteral("mFixedFile"))->statusTip(), why);
    window->trigger(QStringLiteral("ViewUserButton"));
    EXPECT_EQ(window->UserList()->count(), 2);

    other.process->kill();
    // Rereading the list finds USER1's program gone. Its name is dropped from the list file,
    // USER1.INI is deleted and its row is stamped closed.
    window->RefreshUser(); // the window comes to the front again
    EXPECT_EQ(window->UserList()->count(), 1);
    EXPECT_EQ(readBytesOrMissing(m_program.file(QStringLiteral("ZQMAIN.INI"))), QByteArray("USER2\r\n"));
    EXPECT_FALSE(QFileInfo::exists(m_program.file(QStringLiteral("USER1.INI"))));
    EXPECT_EQ(row(QStringLiteral("USER1"), QStringLiteral("DateLogOut")).toDouble(),
              Global::CurrentDateNumber());
    // The host closes without the warning that others are connected.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(shown.shownTexts(), QStringList());
}

// The other reasons a file repair is not offered.
TEST_F(MainFixture, FileRepairNotOfferedSaysWhy)
{
    storeAdminPassword();
    storeUser(QStringLiteral("Somsri"), QStringLiteral("ss1234"), {UserRight::Purchase});
    auto window = start(QStringLiteral("Somsri"), QStringLiteral("ss1234"));
    ASSERT_TRUE(window);
    // First reason: a user other than the administrator.
    EXPECT_EQ(window->toolButton(QStringLiteral("RebuildButton"))->statusTip(),
              TMain::FileRepairAdminOnly);
    EXPECT_TRUE(window->close());
    resetGlobalContext();
    // Second reason: the administrator on a workstation that is not the host.
    writeBytes(m_private.file(QStringLiteral("ZQNET.INI")),
               QStringLiteral("[Network]\r\nzqHost=0\r\nzqnetfilepath=%1\r\n")
                   .arg(programPath())
                   .toUtf8());
    // The new window replaces the first one, which was already closed and signed off.
    window = start(QStringLiteral("admin"), AdminSecret);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->menuItem(QStringLiteral("mFixedFile"))->statusTip(),
              TMain::FileRepairHostOnly);
}

TEST_F(MainFixture, EveryMenuItemHasItsCaptionAndShortcut)
{
    TMain window;
    for (const MenuItemCase &c : MenuItems) {
        const QString name = QString::fromLatin1(c.name);
        // Each item in the table must exist, with its caption and its shortcut exactly.
        QAction *action = window.menuItem(name);
        ASSERT_TRUE(action) << c.name;
        EXPECT_EQ(action->text(), c.caption) << c.name;
        EXPECT_EQ(action->shortcut().toString(), QString::fromLatin1(c.shortcut)) << c.name;
    }
    // No key is shown by two items, hidden ones included: the second would show a key that
    // does what the first does. A key written into a caption counts as shown.
    QHash<QString, QString> shownBy;
    for (QAction *action : window.findChildren<QAction *>()) {
        // An action without a shortcut counts the text after a tab in its caption as its key. For
        // example, a caption "X\tF9" counts as F9.
        const QString key = action->shortcut().isEmpty() ? action->text().section(u'\t', 1)
                                                         : action->shortcut().toString();
        if (key.isEmpty())
            continue;
        EXPECT_FALSE(shownBy.contains(key))
            << key.toStdString() << ": " << shownBy.value(key).toStdString() << " and "
            << action->objectName().toStdString();
        shownBy.insert(key, action->objectName());
    }
    // Shift+W belongs to the weight test, which the table lists before mArchiveGrow.
    EXPECT_EQ(shownBy.value(QStringLiteral("Shift+W")), QStringLiteral("mTestWt"));
    for (const MenuItemCase &c : Menus) {
        // Each titled submenu from the table must exist with its title.
        QMenu *menu = window.menu(QString::fromLatin1(c.name));
        ASSERT_TRUE(menu) << c.name;
        EXPECT_EQ(menu->title(), c.caption) << c.name;
    }
    // Tags that tell the dispatching handlers' items apart.
    EXPECT_EQ(window.menuItem(QStringLiteral("mConvertPC"))->property("tag").toInt(), 52);
    EXPECT_EQ(window.menuItem(QStringLiteral("mCashReport"))->property("tag").toInt(), 3);
    EXPECT_EQ(window.toolButton(QStringLiteral("LaunchPigReport"))->property("tag").toInt(), 2);
}

TEST_F(MainFixture, EveryToolButtonShowsItsHintAsTooltipAndInTheStatusBar)
{
    TMain window;
    for (const HintCase &c : Hints) {
        QAbstractButton *button = window.toolButton(QString::fromLatin1(c.name));
        ASSERT_TRUE(button) << c.name;
        // Worked example: a hint "a|b" expects tool tip "a" and status tip "b". A hint without
        // "|", such as NetSetButton's, is both.
        const QString shortText = c.hint.section(QLatin1Char('|'), 0, 0);
        const QString longText =
            c.hint.contains(QLatin1Char('|')) ? c.hint.section(QLatin1Char('|'), 1) : c.hint;
        EXPECT_EQ(button->toolTip(), shortText) << c.name;
        EXPECT_EQ(button->statusTip(), longText) << c.name;
    }
    // These two buttons carry no tool tip.
    for (const char *name : {"SowToolButton", "LaunchSowReport"})
        EXPECT_TRUE(window.toolButton(QString::fromLatin1(name))->toolTip().isEmpty()) << name;
    // The long text goes to status panel 0 as the mouse passes.
    QAbstractButton *pay = window.toolButton(QStringLiteral("PayButton"));
    // Sending the status tip event directly, as hovering would, puts the long text in status panel
    // 0.
    QStatusTipEvent tip(pay->statusTip());
    QCoreApplication::sendEvent(pay, &tip);
    EXPECT_EQ(window.statusPanel(0), QStringLiteral("จ่ายในส่วนที่ไม่เกี่ยวข้องกับการซื้อปัจจัยการผลิต"));
    // Without a start, the site panel shows its label with nothing after the colon.
    EXPECT_EQ(window.statusPanel(1), QStringLiteral("สถานที่:"));
}

TEST_F(MainFixture, VersionClassificationHidesTheGrowEntryAndOffersArchives)
{
    TMain window;
    // Called directly on a window that was never started.
    window.VersionClassification();
    for (const char *name :
         {"mGrowDataEntry", "mArchiveGrow", "mMergeGrow", "mHelp", "N12", "N29"}) {
        EXPECT_FALSE(window.menuItem(QString::fromLatin1(name))->isVisible()) << name;
        // Only the names starting with m are also expected disabled, mHelp excepted. N12, N29 and
        // mHelp are only checked as hidden.
        if (name[0] == 'm' && std::string(name) != "mHelp") {
            EXPECT_FALSE(window.menuItem(QString::fromLatin1(name))->isEnabled()) << name;
        }
    }
    // isVisibleTo is used because the window itself is not shown.
    EXPECT_FALSE(window.toolButton(QStringLiteral("sbEntryGrowData"))->isVisibleTo(&window));
    EXPECT_FALSE(window.toolButton(QStringLiteral("sbEntryGrowData"))->isEnabled());
    // The sow and finance archives and the sow merge stay visible and enabled.
    for (const char *name : {"mArchiveSow", "mArchiveFin", "mMergeSow"}) {
        EXPECT_TRUE(window.menuItem(QString::fromLatin1(name))->isVisible()) << name;
        EXPECT_TRUE(window.menuItem(QString::fromLatin1(name))->isEnabled()) << name;
    }
}

// Commands that need a chosen farm: the message of their variant, and nothing opens.
TEST_F(MainFixture, CommandsNeedingAFarmSayWhichOneItIs)
{
    // No farm is chosen after startAdmin, so every command below meets the farm check.
    auto window = startAdmin();
    ASSERT_TRUE(window);
    int opened = 0;
    // Recorders for the forms and routine behind the commands tried. opened must stay 0.
    for (MainCommand command : {MainCommand::TPay, MainCommand::TMovePig, MainCommand::TMakeName})
        MainCommands::registerForm(command, [&](QWidget *, GlobalContext &) {
            ++opened;
            return std::make_unique<QDialog>();
        });
    MainCommands::registerRoutine(MainCommand::ArchiveCulledSows,
                                  [&](QWidget *, GlobalContext &) { ++opened; });
    // The expected message per command: variant A as a warning, B as an error and C as a warning.
    struct Case {
        const char *name;
        QString text;
        MessageKind kind;
    } cases[] = {
        {"PayButton", TMain::FarmNeededA, MessageKind::Warning},
        {"mPay", TMain::FarmNeededA, MessageKind::Warning},
        {"MakeNameButton", TMain::FarmNeededA, MessageKind::Warning},
        {"MovePigButton", TMain::FarmNeededB, MessageKind::Error},
        {"SowToolButton", TMain::FarmNeededB, MessageKind::Error},
        {"mMakeClients", TMain::FarmNeededB, MessageKind::Error},
        {"SowData", TMain::FarmNeededA, MessageKind::Warning},
        {"mArchiveSow", TMain::FarmNeededC, MessageKind::Warning},
        {"mMergeSow", TMain::FarmNeededC, MessageKind::Warning},
    };
    for (const Case &c : cases) {
        shown.clear();
        window->trigger(QString::fromLatin1(c.name));
        // Exactly one message for each command, with its text and kind.
        ASSERT_EQ(shown.shown().size(), 1u) << c.name;
        EXPECT_EQ(shown.shown().front().text, c.text) << c.name;
        EXPECT_EQ(shown.shown().front().kind, c.kind) << c.name;
    }
    EXPECT_EQ(opened, 0);
}

TEST_F(MainFixture, CommandsOpenTheirFormsModallyWithTheWindowAsOwner)
{
    auto window = startAdmin();
    ASSERT_TRUE(window);
    // A farm is chosen, so the commands get past the farm check.
    globalContext().HerdRef = 3;
    QStringList opened;
    QWidget *owner = nullptr;
    for (auto [command, name] :
         {std::pair{MainCommand::TPay, "TPay"}, std::pair{MainCommand::TCheck, "TCheck"},
          std::pair{MainCommand::TBackZipSys, "TBackZipSys"}}) {
        const QString formName = QString::fromLatin1(name);
        // formName is captured by value because the loop's names go out of scope.
        MainCommands::registerForm(command, [&, formName](QWidget *parent, GlobalContext &) {
            owner = parent;
            auto form = std::make_unique<QDialog>(parent);
            form->setObjectName(formName);
            return form;
        });
    }
    // Records the name of each dialog run modally and accepts it.
    MainCommands::ScopedModalRunner modal([&](QDialog &dialog) {
        opened << dialog.objectName();
        return int(QDialog::Accepted);
    });
    window->trigger(QStringLiteral("PayButton"));
    window->trigger(QStringLiteral("mCheckProd"));
    window->trigger(QStringLiteral("BackupSystem"));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("TPay"), QStringLiteral("TCheck"),
                                   QStringLiteral("TBackZipSys")}));
    // owner holds the parent from the last form built, the backup one.
    EXPECT_EQ(owner, window.get());
    EXPECT_TRUE(shown.shownTexts().isEmpty());

    // A command whose form is not part of this build says so.
    window->trigger(QStringLiteral("mPigPrice"));
    EXPECT_EQ(shown.shownTexts(), QStringList{MainCommands::NotAvailableText});
}

TEST_F(MainFixture, ArchiveAndMergeRunOnlyAfterOk)
{
    auto window = startAdmin();
    ASSERT_TRUE(window);
    globalContext().HerdRef = 1;
    QStringList ran;
    for (auto [command, name] : {std::pair{MainCommand::ArchiveCulledSows, "sows"},
                                 std::pair{MainCommand::ArchiveFinance, "finance"},
                                 std::pair{MainCommand::MergeCulledSows, "merge"}})
        MainCommands::registerRoutine(command, [&ran, name = QString::fromLatin1(name)](
                                                   QWidget *, GlobalContext &) { ran << name; });
    // The answers are used in order: Ok for the sow archive, Cancel for finance, Ok for the merge.
    // So the finance routine never runs.
    shown.queueAnswers({Answer::Ok, Answer::Cancel, Answer::Ok});
    window->trigger(QStringLiteral("mArchiveSow"));
    window->trigger(QStringLiteral("mArchiveFin"));
    window->trigger(QStringLiteral("mMergeSow"));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("sows"), QStringLiteral("merge")}));
    EXPECT_EQ(shown.shownTexts(),
              (QStringList{TMain::ArchiveWarning, TMain::ArchiveWarning, TMain::MergeWarning}));
    // These questions make no beep.
    EXPECT_TRUE(shown.beeps().empty());
    EXPECT_TRUE(TMain::ArchiveWarning.contains(QStringLiteral("ก่อนทำการแยกไฟล์ข้อมูล")));
    EXPECT_TRUE(TMain::MergeWarning.contains(QStringLiteral("ถ้าพร้อมที่จะทำการรวมไฟล์ข้อมูล")));
}

TEST_F(MainFixture, ReportButtonsStartTheReportProgramWithCtrlAndOpenTheMenuWithout)
{
    auto window = startAdmin();
    ASSERT_TRUE(window);
    window->show();
    std::vector<platform::ProgramStart> started;
    // Runs instead of a real program start: it records each start and reports success.
    platform::ScopedProgramStarter starter([&](const platform::ProgramStart &start) {
        started.push_back(start);
        return true;
    });
    QStringList menus;
    for (auto [command, name] : {std::pair{MainCommand::ShowSowReportForm, "sow"},
                                 std::pair{MainCommand::ShowGrowPerformance, "grow"},
                                 std::pair{MainCommand::ShowCashReportMenu, "cash"}})
        MainCommands::registerRoutine(command, [&menus, name = QString::fromLatin1(name)](
                                                   QWidget *, GlobalContext &) { menus << name; });
    // Tallvane.exe is made to exist in the program folder. Brindmoor.exe is left missing for the
    // last part.
    const QString tallvane = platform::ProgramFile(programPath(), QStringLiteral("Tallvane.exe"));
    makeExecutable(tallvane);

    // A right-button release with Ctrl counts like a left one.
    QAbstractButton *cash = window->toolButton(QStringLiteral("LaunchCashReport"));
    QTest::mousePress(cash, Qt::RightButton, Qt::ControlModifier);
    QTest::mouseRelease(cash, Qt::RightButton, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // The report program starts once, with no arguments and the program folder as working folder.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].path, tallvane);
    EXPECT_TRUE(started[0].arguments.isEmpty());
    EXPECT_EQ(started[0].workingFolder, programPath());

    // Without Ctrl, and always from the menu, the family's menu opens inside the program.
    QTest::mouseClick(cash, Qt::LeftButton);
    QCoreApplication::processEvents();
    window->trigger(QStringLiteral("mSowReport"));
    window->trigger(QStringLiteral("mPigReport"));
    EXPECT_EQ(menus,
              (QStringList{QStringLiteral("cash"), QStringLiteral("sow"), QStringLiteral("grow")}));
    // No new start came from the click without Ctrl or from the menu items.
    EXPECT_EQ(started.size(), 1u);

    // A report program that is not installed.
    window->LaunchSowReportMouseUp(1, Qt::ControlModifier);
    const QString brindmoor = platform::ProgramFile(programPath(), QStringLiteral("Brindmoor.exe"));
    EXPECT_EQ(shown.shownTexts(),
              QStringList{QStringLiteral("ไม่พบไฟล์: ") + QDir::toNativeSeparators(brindmoor)});
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(MainFixture, ShiftOnTheRebuildButtonWritesTheToolsFileAndStartsIt)
{
    auto window = startAdmin();
    ASSERT_TRUE(window);
    std::vector<platform::ProgramStart> started;
    platform::ScopedProgramStarter starter([&](const platform::ProgramStart &start) {
        started.push_back(start);
        return true;
    });
    // Missing tool: nothing is written.
    window->RebuildButtonMouseUp(Qt::ShiftModifier);
    const QString tool = platform::ProgramFile(programPath(), QStringLiteral("PdxRbld.exe"));
    EXPECT_EQ(shown.shownTexts(),
              QStringList{QStringLiteral("ไม่พบไฟล์: ") + QDir::toNativeSeparators(tool)});
    EXPECT_FALSE(QFileInfo::exists(m_program.file(QStringLiteral("PdxRbld.ini"))));

    makeExecutable(tool);
    // A file already there with OWN=7 and PACK=1. After the start, OWN is kept, PACK becomes 0,
    // SELECT, SCREPAIR and LOG are 1, and PATH is the program folder.
    writeBytes(m_program.file(QStringLiteral("PdxRbld.ini")), "[OPTIONS]\r\nOWN=7\r\nPACK=1\r\n");
    window->RebuildButtonMouseUp(Qt::ShiftModifier);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].path, tool);
    EXPECT_TRUE(started[0].arguments.isEmpty());
    IniFile ini(m_program.file(QStringLiteral("PdxRbld.ini")));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("OPTIONS"), QStringLiteral("SELECT"), -1), 1);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("OPTIONS"), QStringLiteral("SCREPAIR"), -1), 1);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("OPTIONS"), QStringLiteral("LOG"), -1), 1);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("OPTIONS"), QStringLiteral("PACK"), -1), 0);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("OPTIONS"), QStringLiteral("OWN"), -1), 7);
    EXPECT_EQ(ini.ReadString(QStringLiteral("PATHS"), QStringLiteral("PATH")), programPath());
}

TEST_F(MainFixture, FileRepairOnlyForTheOnlyConnection)
{
    auto window = startAdmin();
    ASSERT_TRUE(window);
    int dialogs = 0;
    MainCommands::registerRoutine(MainCommand::ShowManageFileDialog,
                                  [&](QWidget *, GlobalContext &) { ++dialogs; });
    // The answers are used in order: No for the menu item, Yes for the button.
    shown.queueAnswers({Answer::No, Answer::Yes});
    window->trigger(QStringLiteral("mFixedFile")); // No: nothing
    window->RebuildButtonMouseUp(Qt::NoModifier);  // Yes, alone: the dialog
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(shown.shownTexts(),
              (QStringList{TMain::FileRepairQuestion, TMain::FileRepairQuestion}));
    // Each question comes with a warning beep.
    EXPECT_EQ(shown.beeps(), (std::vector<Beep>{Beep::Warning, Beep::Warning}));

    // A second workstation signed on later: still enabled, but refused.
    writeBytes(m_program.file(QStringLiteral("ZQMAIN.INI")), "USER1\r\nUSER2\r\n");
    runElsewhere({QStringLiteral("USER2")});
    shown.clear();
    shown.queueAnswer(Answer::Yes);
    window->trigger(QStringLiteral("mFixedFile"));
    EXPECT_EQ(dialogs, 1);
    // Yes is answered, but the second connection brings the refusal text and no dialog.
    EXPECT_EQ(shown.shownTexts(),
              (QStringList{TMain::FileRepairQuestion, TMain::FileRepairRefused}));
    // The list is put back to only this window's connection before the window closes.
    writeBytes(m_program.file(QStringLiteral("ZQMAIN.INI")), "USER1\r\n");
}

TEST_F(MainFixture, ConnectionListShowsEveryoneAndTheirDetails)
{
    auto window = startAdmin();
    ASSERT_TRUE(window);
    window->show();
    // Written unsorted, with USER10 to show that the list sorts as text: USER1, USER10, USER2.
    writeBytes(m_program.file(QStringLiteral("ZQMAIN.INI")), "USER2\r\nUSER1\r\nUSER10\r\n");
    runElsewhere({QStringLiteral("USER2"), QStringLiteral("USER10")});
    window->trigger(QStringLiteral("ViewUserButton"));
    QListWidget *list = window->UserList();
    ASSERT_TRUE(list->isVisible());
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("USER1"), QStringLiteral("USER10"),
                                  QStringLiteral("USER2")}));
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("USER1"));
    EXPECT_EQ(list->pos(), QPoint(0, 40));
    // The list is sized to its three rows plus 2 pixels.
    EXPECT_EQ(list->height(), 3 * list->sizeHintForRow(0) + 2);
    EXPECT_TRUE(window->menuItem(QStringLiteral("mViewUser"))->isChecked());

    // Double-clicking a name shows who signed on there.
    QStringList boxes;
    MainCommands::ScopedModalRunner modal([&](QDialog &dialog) {
        // Dialogs that are not TNetUser give null and add nothing.
        auto *box = qobject_cast<TNetUser *>(&dialog);
        if (box)
            boxes << box->windowTitle() << box->UserOrderEd()->text() << box->UserNameEd()->text()
                  << box->TerminalEd()->text();
        return int(QDialog::Accepted);
    });
    // The current item is USER1, so the box shows its order, the admin login and this
    // workstation's terminal.
    window->UserListDblClick();
    EXPECT_EQ(boxes, (QStringList{QStringLiteral("ข้อมูลผู้ใช้"), QStringLiteral("USER1"),
                                  QStringLiteral("admin"), SignOnTerminal()}));

    // The menu item hides it again and keeps the button in step.
    window->trigger(QStringLiteral("mViewUser"));
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(window->menuItem(QStringLiteral("mViewUser"))->isChecked());
    EXPECT_FALSE(window->toolButton(QStringLiteral("ViewUserButton"))->isChecked());
    writeBytes(m_program.file(QStringLiteral("ZQMAIN.INI")), "USER1\r\n");
}

// The farm structure editor as the main window sees it.
class FakeFarmEntry : public QDialog, public FarmEntrySelection {
public:
    using QDialog::QDialog;
    // Fixed answers the window reads back after the editor closes: farm, herd 7, unit 3, folders,
    // and both cleared flags true.
    QString SelFarmName() const override { return QStringLiteral("ฟาร์มหนึ่ง"); }
    int SelHerdRef() const override { return 7; }
    QString SelUnitName() const override { return QStringLiteral("U1"); }
    int SelUnitRef() const override { return 3; }
    QString SelSiteFolder() const override { return QStringLiteral("/site/"); }
    QString SelFarmFolder() const override { return QStringLiteral("/site/farm/"); }
    bool FarmCleared() const override { return true; }
    bool UnitCleared() const override { return true; }
};

TEST_F(MainFixture, FarmEditorChoiceBecomesTheSelectionEvenAfterCancelClears)
{
    auto window = startAdmin();
    ASSERT_TRUE(window);
    bool activeWhileOpen = false;
    MainCommands::registerForm(MainCommand::TFarmEntry, [&](QWidget *parent, GlobalContext &ctx) {
        // Records whether the context counted the farm editor as active while the form was being
        // built.
        activeWhileOpen = ctx.zqfarmactive;
        return std::make_unique<FakeFarmEntry>(parent);
    });
    // Read each time the runner runs, so changing result changes the next command's outcome.
    int result = QDialog::Accepted;
    MainCommands::ScopedModalRunner modal([&](QDialog &) { return result; });
    window->trigger(QStringLiteral("ManageFileButton"));
    GlobalContext &ctx = globalContext();
    EXPECT_TRUE(activeWhileOpen);
    EXPECT_FALSE(ctx.zqfarmactive);
    EXPECT_EQ(ctx.FarmName, QStringLiteral("ฟาร์มหนึ่ง"));
    EXPECT_EQ(ctx.HerdRef, 7);
    EXPECT_EQ(ctx.UnitRef, 3);
    EXPECT_EQ(ctx.zqFarmFilePath, QStringLiteral("/site/farm/"));
    EXPECT_EQ(window->statusPanel(2), QStringLiteral("ฟาร์ม: ฟาร์มหนึ่ง"));
    EXPECT_EQ(IniFile(m_private.file(QStringLiteral("ZQLOGFILE.INI")))
                  .ReadString(QStringLiteral("LogName"), QStringLiteral("FarmName")),
              QStringLiteral("ฟาร์มหนึ่ง"));
    // The connection INI was written while the editor still counted as open.
    EXPECT_TRUE(IniFile(m_program.file(QStringLiteral("USER1.INI")))
                    .ReadBool(QStringLiteral("Global"), QStringLiteral("zqfarmactive"), false));

    result = QDialog::Rejected; // the editor cleared the farm before Cancel
    // The editor reports both levels cleared, so a rejected editor leaves no farm: empty name and
    // HerdRef 0.
    window->trigger(QStringLiteral("mManageFile"));
    EXPECT_EQ(ctx.FarmName, QString());
    EXPECT_EQ(ctx.HerdRef, 0);
    EXPECT_EQ(window->statusPanel(2), QStringLiteral("ฟาร์ม: "));
}

TEST_F(MainFixture, SiteChoiceShowsInTheStatusBar)
{
    auto window = startAdmin();
    ASSERT_TRUE(window);
    // The form builder sets the site on the context directly. The window is expected to show it
    // and log it after the dialog closes.
    MainCommands::registerForm(MainCommand::TMakeSite, [](QWidget *parent, GlobalContext &ctx) {
        ctx.SiteName = QStringLiteral("สาขาเหนือ");
        return std::make_unique<QDialog>(parent);
    });
    MainCommands::ScopedModalRunner modal([](QDialog &) { return int(QDialog::Accepted); });
    window->trigger(QStringLiteral("MakeSiteButton"));
    EXPECT_EQ(window->statusPanel(1), QStringLiteral("สถานที่:สาขาเหนือ"));
    EXPECT_EQ(IniFile(m_private.file(QStringLiteral("ZQLOGFILE.INI")))
                  .ReadString(QStringLiteral("LogName"), QStringLiteral("LicenseSite")),
              QStringLiteral("สาขาเหนือ"));
}

// A start goes on with the site, farm and unit the last session logged, as far as their
// folders still stand; a path in the file is never taken as it stands.
TEST_F(MainFixture, StartRestoresTheLastSessionsSelectionWhereItsFoldersStand)
{
    const QString site = QStringLiteral("SITE2");
    const QString farm = QStringLiteral("FARM1");
    // Creates SITE2/FARM1 under the program folder. GONE never exists.
    QDir(m_program.path()).mkpath(site + QLatin1Char('/') + farm);
    const QString siteFolder = Global::WithSeparator(m_program.file(site));
    const QString farmFolder = Global::WithSeparator(siteFolder + farm);
    struct Case {
        const char *name;
        QString site, farm, unit;
        QString expectSite, expectFarm, expectUnit;
    };
    // The ".." case is treated like a missing farm folder: the site is kept and the farm and unit
    // are cleared.
    const Case cases[] = {
        {"all three", site, farm, QStringLiteral("SOW1"), site, farm, QStringLiteral("SOW1")},
        {"a farm folder gone", site, QStringLiteral("GONE"), QStringLiteral("SOW1"), site, {}, {}},
        {"a site folder gone", QStringLiteral("GONE"), farm, QStringLiteral("SOW1"), {}, {}, {}},
        {"a farm name that is a path", site, QStringLiteral(".."), QStringLiteral("SOW1"), site,
         {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            IniFile ini(m_private.file(QStringLiteral("ZQLOGFILE.INI")));
            const QString g = QStringLiteral("LogName");
            ini.WriteString(g, QStringLiteral("LicenseSite"), c.site);
            // The stored paths point elsewhere. The expected paths are built from the program
            // folder and the names, so a stored path must not be taken.
            ini.WriteString(g, QStringLiteral("zqMainFilePath"), QStringLiteral("/elsewhere/"));
            ini.WriteString(g, QStringLiteral("FarmName"), c.farm);
            ini.WriteInteger(g, QStringLiteral("HerdRef"), 4);
            ini.WriteString(g, QStringLiteral("zqFarmFilePath"), QStringLiteral("/elsewhere/x/"));
            ini.WriteString(g, QStringLiteral("UnitName"), c.unit);
            ini.WriteInteger(g, QStringLiteral("UnitRef"), 9);
            ASSERT_TRUE(ini.UpdateFile());
        }
        auto window = startAdmin();
        ASSERT_TRUE(window);
        const GlobalContext &ctx = globalContext();
        EXPECT_EQ(ctx.SiteName, c.expectSite);
        EXPECT_EQ(ctx.zqMainFilePath, c.expectSite.isEmpty() ? programPath() : siteFolder);
        EXPECT_EQ(ctx.FarmName, c.expectFarm);
        // HerdRef 4 and UnitRef 9 are kept only together with their names.
        EXPECT_EQ(ctx.HerdRef, c.expectFarm.isEmpty() ? 0 : 4);
        EXPECT_EQ(ctx.zqFarmFilePath, c.expectFarm.isEmpty() ? QString() : farmFolder);
        EXPECT_EQ(ctx.UnitName, c.expectUnit);
        EXPECT_EQ(ctx.UnitRef, c.expectUnit.isEmpty() ? 0 : 9);
        EXPECT_EQ(window->statusPanel(1), c.expectSite.isEmpty()
                                              ? QStringLiteral("สถานที่:ส่วนกลาง")
                                              : QStringLiteral("สถานที่:") + c.expectSite);
        // Closes the window before the next case writes the log file.
        window.reset();
    }
}

TEST_F(MainFixture, AboutBoxesShowVersionTeamAndThanks)
{
    GlobalContext &ctx = globalContext();
    ctx.programpath = programPath();
    TAbout about(nullptr, ctx);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("เกี่ยวกับโปรแกรม"));
    EXPECT_EQ(about.lbVersion()->text(), ctx.VersionText);
    EXPECT_EQ(about.lbBuild()->text(), ctx.BuildText);
    // Every caption of the box is Thai.
    for (const QLabel *label : about.findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("Build"))) << label->objectName().toStdString();

    // AboutTeam.ini maps member names to text files. somying.txt is never written, so that member
    // shows the not-found text.
    writeBytes(m_program.file(QStringLiteral("AboutTeam.ini")),
               QStringLiteral("[Members]\r\nสมชาย=somchai.txt\r\nสมหญิง=somying.txt\r\n").toUtf8());
    writeBytes(m_program.file(QStringLiteral("somchai.txt")),
               QStringLiteral("เขียนโปรแกรมตั้งแต่ปี 2540").toUtf8());
    writeBytes(m_program.file(QStringLiteral("Thanks.txt")), QStringLiteral("ฟาร์มทุกแห่ง").toUtf8());
    TAboutTeam team(ctx.programpath, ReadTeamMembers(ctx.programpath));
    EXPECT_EQ(team.windowTitle(), QStringLiteral("เกี่ยวกับทีมพัฒนา"));
    ASSERT_EQ(team.memberButtons().size(), 2);
    team.show(); // the first member on activation
    EXPECT_EQ(team.pnTitle()->text(), QStringLiteral("ประวัติ : สมชาย"));
    EXPECT_EQ(team.mmText()->toPlainText(), QStringLiteral("เขียนโปรแกรมตั้งแต่ปี 2540"));
    // Button numbers start at 1: 2 is the second member.
    team.MemberButtonClick(2);
    EXPECT_EQ(team.mmText()->toPlainText(), QStringLiteral("ไม่พบไฟล์ somying.txt"));
    // The thanks view reads Thanks.txt and unchecks every member button.
    team.bbOthersClick();
    EXPECT_EQ(team.pnTitle()->text(), QStringLiteral("ขอขอบพระคุณผู้ให้การสนับสนุน ดังรายนามต่อไปนี้"));
    EXPECT_EQ(team.mmText()->toPlainText(), QStringLiteral("ฟาร์มทุกแห่ง"));
    for (QAbstractButton *button : team.memberButtons())
        EXPECT_FALSE(button->isChecked());
}

TEST_F(MainFixture, DoubleClickFillsTheScreen)
{
    TMain window;
    window.show();
    window.RefreshMainForm();
    const QRect screen = window.screen()->geometry();
    EXPECT_EQ(window.pos(), screen.topLeft());
    // A screen narrower than the window's smallest width leaves that width.
    EXPECT_EQ(window.size(),
              QSize(qMax(screen.width(), window.minimumSizeHint().width()), screen.height() - 28));
}

TEST(TopLevelFailures, AreShownWithTheErrorBoxAndTheProgramGoesOn)
{
    ScriptedMessageScope shown;
    // DeliverCaught catches a DbError or a standard exception, shows its message and returns
    // false. A normal true passes through with no message.
    EXPECT_FALSE(DeliverCaught([]() -> bool {
        throw db::DbError(db::ErrorCode::FileLocked, QStringLiteral("ตารางถูกล็อก"));
    }));
    EXPECT_FALSE(DeliverCaught([]() -> bool { throw std::runtime_error("disk full"); }));
    EXPECT_TRUE(DeliverCaught([] { return true; }));
    EXPECT_EQ(shown.shownTexts(),
              (QStringList{QStringLiteral("ตารางถูกล็อก"), QStringLiteral("disk full")}));
}

// The main window opened as the program opens it, on the screen of the run.
struct OpenedOnScreen {
    QRect frame;
    QRect area;
    QSize smallest;
};
OpenedOnScreen openOnScreen(TMain &window)
{
    // Fits the window before showing it, then handles events so that the frame geometry is that of
    // the shown window.
    FitOnScreen(window);
    window.show();
    QCoreApplication::processEvents();
    return {window.frameGeometry(), window.screen()->availableGeometry(), window.minimumSizeHint()};
}

TELLORN_CHILD(main_window_on_a_wider_screen)
{
    AdminChildStart start(args);
    PasswordHash::ScopedCost cost{4};
    const StartupOptions &options = start.options;
    TMain window;
    if (!window.FormCreate(options))
        return 1;
    const OpenedOnScreen opened = openOnScreen(window);
    // Reports three space-separated values: the available width, 1 if the frame lies wholly inside
    // the available area, and the frame width.
    testsupport::tellParent(QStringLiteral("%1 %2 %3")
                                .arg(opened.area.width())
                                .arg(opened.area.contains(opened.frame) ? 1 : 0)
                                .arg(opened.frame.width()));
    testsupport::SaveScreenshot(window, QStringLiteral("mainwindow-1366x768"));
    window.close();
    return 0;
}

// The main window as a user sees it on the two screens a farm office has, kept for review
// beside the build: wholly on the screen, every command reachable.
TEST_F(MainFixture, MainWindowOpensWhollyOnSmallAndWideScreens)
{
    auto window = startAdmin();
    ASSERT_TRUE(window);
    GlobalContext &ctx = globalContext();
    ctx.FarmName = QStringLiteral("ฟาร์มบ้านนา");
    // A farm name is set so the status bar shows a selection in the screenshot.
    window->ShowSelection();
    const OpenedOnScreen opened = openOnScreen(*window);
    // The test screen's available area is expected to be SmallestScreen.
    EXPECT_EQ(opened.area.size(), testsupport::SmallestScreen);
    EXPECT_TRUE(opened.area.contains(opened.frame))
        << opened.frame.x() << "," << opened.frame.y() << " " << opened.frame.width() << "x"
        << opened.frame.height();
    EXPECT_LE(opened.smallest.width(), testsupport::SmallestScreen.width());
    EXPECT_LE(opened.smallest.height(),
              testsupport::SmallestScreen.height() - testsupport::TitleAndTaskbarHeight);
    // The first menu and the left column are on the screen.
    for (const char *name : {"SowData", "CloseButton", "LaunchSowReport", "TestP2Button"}) {
        // Each button's rectangle is mapped to screen coordinates and must lie inside the
        // available area.
        QWidget *button = window->toolButton(QString::fromLatin1(name));
        const QRect onScreen(button->mapToGlobal(QPoint()), button->size());
        EXPECT_TRUE(opened.area.contains(onScreen)) << name;
    }
    window->DoShowHint(window->toolButton(QStringLiteral("SowData"))->statusTip());
    QCoreApplication::processEvents();
    EXPECT_TRUE(testsupport::SaveScreenshot(*window, QStringLiteral("mainwindow-1024x768")));
    EXPECT_TRUE(window->close());

    // The same on a 1,366 x 768 screen, in a program of its own.
    resetGlobalContext();
    // The screen size reaches the child through its environment and is unset right after the child
    // is created.
    qputenv("TELLORN_TEST_SCREEN", "1366x768");
    ChildProcess wide(QStringLiteral("main_window_on_a_wider_screen"),
                      {m_program.path(), m_private.path()});
    qunsetenv("TELLORN_TEST_SCREEN");
    const QStringList answer = wide.readLine(60000).split(QLatin1Char(' '));
    ASSERT_EQ(answer.size(), 3);
    EXPECT_EQ(answer[0], QStringLiteral("1366"));
    EXPECT_EQ(answer[1], QStringLiteral("1")) << "partly off the screen";
    EXPECT_LE(answer[2].toInt(), 1366);
    EXPECT_EQ(wide.waitForExit(), 0);
}

// The rebuild tool as data maintenance starts it: one table, a whole folder, refusals.
TEST(PdxRbld, RebuildsByCommandLineAndReportsInItsExitCode)
{
    // The test is skipped when the tool is not found as an executable.
    const QString tool = testsupport::builtProgramDir() + QStringLiteral("/pdxrbld");
    if (!QFileInfo(tool).isExecutable())
        GTEST_SKIP() << "pdxrbld is not built";
    TempFolder folder;
    db::Table::createTable(folder.file(UserData::FileName), UserData::TableDef());
    {
        db::Table table;
        table.setDatabaseName(folder.path());
        table.setTableName(UserData::FileName);
        table.open();
        // One row, so the record count at the end shows the rebuilds kept the data.
        table.append();
        table.fieldByName(UserData::Fields::UserOrder).setAsString(QStringLiteral("USER1"));
        table.post();
    }
    auto run = [&](const QStringList &arguments) {
        QProcess process;
        process.start(tool, arguments);
        if (!process.waitForFinished(60000))
            return -999;
        return int(qint8(process.exitCode())); // the callers read a signed byte
    };
    // /F is followed by the folder path with no space.
    const QString dir = QStringLiteral("/F") + folder.path();
    // (Without "-L+": the log would go into the shared program folder.)
    EXPECT_EQ(
        run({QStringLiteral("-Q+"), QStringLiteral("-R1"), dir, QStringLiteral("/TUserData.DB")}),
        0);
    // Without /T the whole folder is rebuilt.
    EXPECT_EQ(run({QStringLiteral("-Q+"), QStringLiteral("-R1"), dir}), 0);
    // A folder that does not exist gives -1.
    EXPECT_EQ(
        run({QStringLiteral("-Q+"), QStringLiteral("/F") + folder.file(QStringLiteral("none"))}),
        -1);
    {
        // A table open elsewhere cannot be rebuilt now.
        db::Table open;
        open.setDatabaseName(folder.path());
        open.setTableName(UserData::FileName);
        open.open();
        // The table is still open in this process, which gives -2.
        EXPECT_EQ(run({QStringLiteral("-Q+"), dir, QStringLiteral("/TUserData.DB")}), -2);
    }
    db::Table table;
    table.setDatabaseName(folder.path());
    table.setTableName(UserData::FileName);
    table.open();
    // After every run, the single record is still there.
    EXPECT_EQ(table.recordCount(), 1);
}
