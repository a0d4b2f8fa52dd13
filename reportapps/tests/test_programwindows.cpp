// The main windows of the report programs as their start-up creates them: where they start
// from, what differs from their twins in the main program, what happens after a failed
// report, the wheel hook, closing, coming to the front on a second start, and the
// herd-parameter block that the twins inside the main program give back.
#include "programfolder.h"

#include "cashreports/forms/menuform.h"
#include "cashreports/menureports.h"
#include "core/forms/maincommands.h"
#include "core/forms/mainwheel.h"
#include "core/global.h"
#include "core/repword.h"
#include "core/scriptedmessages.h"
#include "core/zqdate.h"
#include "farmdata/herdparams.h"
#include "groups/forms/groupeditorpanel.h"
#include "groups/forms/growperform.h"
#include "groups/growbuffers.h"
#include "groups/growdata.h"
#include "groups/tests/growfarm.h"
#include "platform/forms/singleinstance.h"
#include "reportapps/forms/growperformwindow.h"
#include "reportapps/forms/reportprogram.h"
#include "reporting/repdata.h"
#include "sowreports/forms/sowreport.h"
#include "sowreports/tests/herdfixture.h"
#include "testsupport/screenwalk.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTreeWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

using reportapps::ReportProgram;
using sowreports::TSowReport;

namespace {

const QString CloseFilesFirst = QStringLiteral("กรุณาปิดไฟล์ข้อมูลก่อนครับ !!!");
const QString DispatchError = QStringLiteral("เกิดความผิดพลาดขึ้นขณะจัดคิวรายงานระบบแจ้งว่า");

double today()
{
    return core::Global::CurrentDateNumber();
}

// Writes the selection the main program left on this workstation.
void writeLog(const QString &privateDir, const QString &site, const QString &farmFolder,
              const QString &farm, int herd, const QString &unit, int unitRef, double workingDate)
{
    core::GlobalContext log;
    log.zqPrivateDir = privateDir;
    log.zqMainFilePath = site;
    log.zqFarmFilePath = farmFolder;
    log.FarmName = farm;
    log.HerdRef = herd;
    log.UnitName = unit;
    log.UnitRef = unitRef;
    log.today = workingDate;
    ASSERT_TRUE(core::Global::WriteLogIni(log));
}

// Another window comes to the front (a report window takes the wheel hook off while it is
// active, and one that ends by a failure does not put it back), then `window` again.
void activateAfterAReportWindow(QWidget *window)
{
    QDialog report;
    report.show();
    QApplication::setActiveWindow(&report);
    core::RemoveMouseWheelHook();
    report.hide();
    QApplication::setActiveWindow(window);
}

bool sameBlock(const farmdata::HerdParams &a, const farmdata::HerdParams &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A block unlike the defaults, as sow entry's farm would have left it.
farmdata::HerdParams farmBlock()
{
    farmdata::HerdParams block{};
    block.GestLen = 77;
    return block;
}

// The central site with FARM1 and its breeding unit U1; the main program left FARM1 and U1
// chosen with a working date next week.
struct SowProgram : testing::Test {
    core::ScriptedMessageScope messages;
    sowtest::HerdFixture h;
    int herd = 0, unit = 0;
    std::unique_ptr<TSowReport> window;

    void SetUp() override
    {
        h.addReportTemplates();
        herd = h.addFarm(QStringLiteral("FARM1"));
        unit = h.addUnit(QStringLiteral("FARM1"), QStringLiteral("U1"), 52);
        testsupport::writeBytes(h.programFolder() + QStringLiteral("PDOXUSRS.NET"), {});
        writeLog(h.privateFolder(), h.programFolder(), h.farmFolder(QStringLiteral("FARM1")),
                 QStringLiteral("FARM1"), herd, QStringLiteral("U1"), unit, today() + 7);
        h.ctx().today = 0;
        std::unique_ptr<QWidget> made = reportapps::CreateMainWindow(
            ReportProgram::Brindmoor, h.ctx(), {h.programFolder(), h.privateFolder()});
        window.reset(qobject_cast<TSowReport *>(made.release()));
        ASSERT_TRUE(window);
        window->show();
        QApplication::setActiveWindow(window.get());
    }
    void TearDown() override
    {
        if (window && window->FilesOpen())
            window->CloseFileClick();
        window.reset();
    }
};

} // namespace

TEST_F(SowProgram, StartsFromTheLoggedSelectionTwoThirdsDownWithAltCOnN12)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ส่วนออกรายงานพ่อแม่พันธุ์"));
    EXPECT_TRUE(core::MouseWheelHookInstalled());
    EXPECT_DOUBLE_EQ(h.ctx().today, today() + 7); // a later working date stays
    EXPECT_TRUE(messages.shownTexts().isEmpty()) << messages.shownTexts().join(u'|').toStdString();

    // On 1,024 x 768: the top edge at 512, centred, the whole window on the screen.
    const QRect frame = window->frameGeometry();
    EXPECT_EQ(frame.top(), 512);
    EXPECT_EQ(window->x(), 1024 / 2 - window->width() / 2);
    EXPECT_LE(frame.bottom(), 767);

    QAction *targets = window->MenuItem(QStringLiteral("N12"));
    ASSERT_TRUE(targets);
    EXPECT_EQ(targets->text(), QStringLiteral("ตั้งค่าการเปรียบเทียบ"));
    EXPECT_EQ(targets->shortcut(), QKeySequence(QStringLiteral("Alt+C")));
    ASSERT_TRUE(window->MenuItem(QStringLiteral("N11")));
    EXPECT_TRUE(window->MenuItem(QStringLiteral("N11"))->isSeparator());
    QStringList opened;
    {
        core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
            opened << dialog.windowTitle();
            return int(QDialog::Rejected);
        });
        QTest::keyClick(window.get(), Qt::Key_C, Qt::AltModifier);
    }
    EXPECT_EQ(opened, QStringList{QStringLiteral("ตั้งค่าการเปรียบเทียบ")});
    activateAfterAReportWindow(window.get());
    EXPECT_TRUE(core::MouseWheelHookInstalled());

    window->OpenFileClick();
    ASSERT_TRUE(window->FilesOpen());
    EXPECT_EQ(window->SiteCombo()->currentText(), QStringLiteral("ส่วนกลาง"));
    EXPECT_EQ(window->FarmCombo()->currentText(), QStringLiteral("FARM1"));
    EXPECT_EQ(window->UnitCombo()->currentText(), QStringLiteral("U1"));

    window.reset();
    EXPECT_FALSE(core::MouseWheelHookInstalled());
}

// A report that fails starts the window over from the workstation's files: a working date
// set by hand and a selection made in the window are dropped, and the window goes back to
// its place (for a tall one, as far up as keeps it whole on the screen).
TEST_F(SowProgram, AFailedReportStartsOverFromTheLoggedState)
{
    window->resize(window->width(), 400);
    window->OpenFileClick();
    window->FarmCombo()->setEditText(QString());
    window->FarmComboExit();
    ASSERT_TRUE(h.ctx().FarmName.isEmpty());
    h.ctx().today = today() + 30; // as the date item sets it
    core::RemoveMouseWheelHook(); // as the report window leaves it while active
    {
        core::MainCommands::ScopedModalRunner runner(
            [](QDialog &) -> int { throw std::runtime_error("ไฟล์เสีย"); });
        window->MenuItem(QStringLiteral("mPerform"))->trigger();
    }
    ASSERT_FALSE(messages.shownTexts().isEmpty());
    EXPECT_EQ(messages.shownTexts().last(), DispatchError + QStringLiteral("ไฟล์เสีย"));
    EXPECT_FALSE(window->FilesOpen());
    EXPECT_DOUBLE_EQ(h.ctx().today, today() + 7);
    EXPECT_EQ(h.ctx().FarmName, QStringLiteral("FARM1"));
    EXPECT_TRUE(core::MouseWheelHookInstalled());
    EXPECT_EQ(window->frameGeometry().top(), 768 - 400);
}

// A private work folder that cannot be made is said; the window opens all the same.
TEST(ReportProgramWindows, AnUnusablePrivateFolderIsSaidAndTheWindowOpens)
{
    for (const ReportProgram program :
         {ReportProgram::Tallvane, ReportProgram::Brindmoor, ReportProgram::Quorrel}) {
        core::ScriptedMessageScope messages;
        testsupport::TempFolder folder;
        testsupport::writeBytes(folder.file(QStringLiteral("file")), "x");
        core::GlobalContext ctx;
        auto window = reportapps::CreateMainWindow(program, ctx,
                                                   {folder.subfolder(QStringLiteral("program")),
                                                    folder.file(QStringLiteral("file/Tellorn"))});
        ASSERT_TRUE(window);
        window->show();
        EXPECT_TRUE(window->isVisible());
        ASSERT_FALSE(messages.shownTexts().isEmpty());
        EXPECT_TRUE(messages.shownTexts().first().startsWith(QStringLiteral("ไม่สามารถสร้างโฟลเดอร์")))
            << messages.shownTexts().first().toStdString();
    }
}

TEST_F(SowProgram, DoneEndsOnlyWithTheFilesClosed)
{
    QSignalSpy finished(window.get(), &QDialog::finished);
    window->OpenFileClick();
    EXPECT_FALSE(window->findChild<QPushButton *>(QStringLiteral("Done"))->isEnabled());
    EXPECT_FALSE(window->close());
    EXPECT_EQ(messages.shownTexts(), QStringList{CloseFilesFirst});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(finished.count(), 0);

    window->CloseFileClick();
    window->findChild<QPushButton *>(QStringLiteral("Done"))->click();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(window->isVisible());
}

// A second start of the real program brings this window back from minimised and ends.
TEST_F(SowProgram, ASecondStartBringsTheMinimisedWindowForward)
{
    reportappstest::Workstation w;
    platform::SingleInstance guard(platform::InstanceName::Brindmoor);
    ASSERT_TRUE(guard.CheckPreviousInstance());
    guard.setWindow(window.get());
    window->showMinimized();
    ASSERT_TRUE(window->isMinimized());
    auto second = w.start(QStringLiteral("brindmoor"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return second->state() == QProcess::NotRunning && !window->isMinimized(); }, 30000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(QFile::exists(w.privateDir())); // the second copy prepared nothing
}

namespace {

// Tallvane on the central site with no farm chosen.
struct CashProgram : testing::Test {
    core::ScriptedMessageScope messages;
    sowtest::HerdFixture h;
    std::unique_ptr<cashreports::TjxCashReport> window;

    void SetUp() override
    {
        h.addReportTemplates();
        testsupport::writeBytes(h.programFolder() + QStringLiteral("PDOXUSRS.NET"), {});
        std::unique_ptr<QWidget> made = reportapps::CreateMainWindow(
            ReportProgram::Tallvane, h.ctx(), {h.programFolder(), h.privateFolder()});
        window.reset(qobject_cast<cashreports::TjxCashReport *>(made.release()));
        ASSERT_TRUE(window);
        window->show();
        QApplication::setActiveWindow(window.get());
    }
    QPushButton *done() const { return window->findChild<QPushButton *>(QStringLiteral("bbDone")); }
};

} // namespace

TEST_F(CashProgram, DoneEndsItOnlyWhileTheReportSystemIsClosed)
{
    EXPECT_STREQ(window->metaObject()->className(), "reportapps::TjxCashReport");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ส่วนออกรายงานการเงิน"));
    EXPECT_TRUE(core::MouseWheelHookInstalled());
    EXPECT_TRUE(messages.shownTexts().isEmpty()) << messages.shownTexts().join(u'|').toStdString();
    QSignalSpy finished(window.get(), &QDialog::finished);

    window->bbOpenClick();
    ASSERT_TRUE(window->ReportSystemOpen()) << messages.shownTexts().join(u'|').toStdString();
    EXPECT_FALSE(done()->isEnabled());
    EXPECT_FALSE(window->close());
    EXPECT_EQ(messages.shownTexts(), QStringList{CloseFilesFirst});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(finished.count(), 0);

    window->bbCloseClick();
    ASSERT_TRUE(done()->isEnabled());
    done()->click();
    EXPECT_EQ(finished.count(), 1);
    window.reset();
    EXPECT_FALSE(core::MouseWheelHookInstalled());
}

// A report that raises while its report window is up: the menu is prepared again, and the
// hook that window took is back once the menu is active again.
TEST_F(CashProgram, AReportThatRaisesLeavesTheMenuPreparedWithTheHookSet)
{
    window->bbOpenClick();
    ASSERT_TRUE(window->ReportSystemOpen());
    const int reportId = cashreports::CashMenuItems().front().reportId;
    cashreports::ScopedCashReport failing(reportId, [](int, core::GlobalContext &) {
        QDialog report;
        report.show();
        QApplication::setActiveWindow(&report);
        core::RemoveMouseWheelHook();
        throw std::runtime_error("ไฟล์เสีย");
    });
    window->ExecuteReport(reportId, 1);
    ASSERT_FALSE(messages.shownTexts().isEmpty());
    EXPECT_EQ(messages.shownTexts().last(), DispatchError + QStringLiteral("ไฟล์เสีย"));
    EXPECT_FALSE(window->ReportSystemOpen());
    EXPECT_TRUE(done()->isEnabled());
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(core::MouseWheelHookInstalled());
}

namespace {

// A farm with two finisher groups; the main program left it chosen with a working date in
// the past.
struct GrowProgram : testing::Test {
    growtest::GrowFarm farm;
    int fin = farm.unit(stocktest::Finisher);

    void SetUp() override
    {
        const QDir templates(stocktest::templateFolder());
        for (const QString &name : templates.entryList(QDir::Files))
            if (!QFile::exists(farm.siteFolder() + name))
                QFile::copy(templates.filePath(name), farm.siteFolder() + name);
        QString error;
        ASSERT_TRUE(reporting::writeReportTemplates(farm.siteFolder(), error))
            << error.toStdString();
        testsupport::writeBytes(farm.siteFolder() + QStringLiteral("PDOXUSRS.NET"), {});
        farm.addGroup(fin, 45000, 45049, 0, 1);
        farm.addGroup(fin, 45050, 0, 0, 2);
        writeLog(farm.ctx.zqPrivateDir, farm.siteFolder(), farm.farmFolder(), farm.ctx.FarmName,
                 farm.ctx.HerdRef, QString(), 0, today() - 3);
    }
    std::unique_ptr<reportapps::TGrowPerform> create()
    {
        return std::make_unique<reportapps::TGrowPerform>(
            farm.ctx,
            reporting::ReportEnvironmentOptions{farm.siteFolder(), farm.ctx.zqPrivateDir});
    }
    // Opens the files and chooses the logged farm, as a user does first.
    static void openFarm(groups::TfmGrowPerform &window)
    {
        window.OpenSystemClick();
        auto *farmCB = window.findChild<QComboBox *>(QStringLiteral("FarmCB"));
        farmCB->setEditText(QStringLiteral("FARM"));
        window.FarmExit();
        window.SelectFileClick();
    }
};

} // namespace

TEST_F(GrowProgram, StartsWithTodayAsTheLastGrowthDayAndClosesOnlyWithTheFilesClosed)
{
    auto window = create();
    EXPECT_STREQ(window->metaObject()->className(), "reportapps::TGrowPerform");
    EXPECT_EQ(window->objectName(), QStringLiteral("GrowPerform"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ประสิทธิภาพการผลิตสุกรขุน"));
    EXPECT_TRUE(core::MouseWheelHookInstalled());
    EXPECT_DOUBLE_EQ(farm.ctx.today, today());
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("LastGrowDayEd"))->text(),
              ZqDate::ThaiDateText(0, today()));
    EXPECT_TRUE(farm.messages.shownTexts().isEmpty())
        << farm.messages.shownTexts().join(u'|').toStdString();

    window->show();
    activateAfterAReportWindow(window.get());
    EXPECT_TRUE(core::MouseWheelHookInstalled());
    QSignalSpy finished(window.get(), &QDialog::finished);
    openFarm(*window);
    ASSERT_TRUE(window->Data() && window->Data()->IsGrowDataOpen());
    EXPECT_FALSE(window->close());
    EXPECT_EQ(farm.messages.shownTexts(), QStringList{CloseFilesFirst});
    EXPECT_EQ(finished.count(), 0);
    window->CloseSystemClick();
    window->findChild<QPushButton *>(QStringLiteral("Done"))->click();
    EXPECT_EQ(finished.count(), 1);

    window.reset();
    EXPECT_FALSE(core::MouseWheelHookInstalled());
}

// One notch towards the user moves the group list one row down, one notch away one row up.
TEST_F(GrowProgram, AWheelNotchMovesTheGroupListOneRow)
{
    auto window = create();
    window->show();
    QApplication::setActiveWindow(window.get());
    openFarm(*window);
    groups::GroupEditorPanel &panel = *window->Panel();
    ASSERT_TRUE(window->Data()->UnitTB.locate(QStringLiteral("UnitName"), {stocktest::Finisher}));
    QTableView *list = panel.GrowViewGrid();
    ASSERT_EQ(list->model()->rowCount(), 2);
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    auto notch = [&](int delta) {
        const QPointF at = list->viewport()->rect().center();
        QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &wheel);
        return list->currentIndex().row();
    };
    EXPECT_EQ(notch(-120), 1);
    EXPECT_EQ(notch(120), 0);
    window->CloseSystemClick();
}

// Report passwords fail closed: after a failed read, a protected report asks again from
// the file rather than running on the zeros in memory.
TEST_F(GrowProgram, AProtectedReportIsNotGivenAwayAfterAFailedPasswordRead)
{
    core::GlobalContext &global = core::globalContext();
    global.programpath = farm.siteFolder();
    global.zqHost = true;
    global.ReportPasswords.fill(0);
    global.ReportPasswords[400] = 4321;
    ASSERT_EQ(core::RepWord::WriteReportPasswords(global), core::RepWord::FileResult::Ok);
    global.ReportPasswords.fill(0);
    global.ReportPasswordsUnread = true;
    auto window = create();
    window->CloseSystemClick();
    global.ReportPasswords.fill(0);
    global.ReportPasswordsUnread = true;
    int prompts = 0;
    core::MainCommands::ScopedModalRunner runner([&](QDialog &) {
        ++prompts;
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(window->CheckPassWord(401));
    EXPECT_EQ(prompts, 1);
    core::resetGlobalContext();
}

// Inside the main program the sow report menu and the growth window read parameters into
// the block sow entry reads; each gives the block back as it found it.
TEST(HerdParamsInTheMainProgram, TheReportWindowsGiveTheBlockBack)
{
    const farmdata::HerdParams entry = farmBlock();
    {
        core::ScriptedMessageScope messages;
        sowtest::HerdFixture h;
        h.addReportTemplates();
        farmdata::programHerdParams() = entry;
        auto menu = std::make_unique<TSowReport>(nullptr, h.ctx());
        EXPECT_FALSE(sameBlock(farmdata::programHerdParams(), entry)); // the program's defaults
        menu.reset();
        EXPECT_TRUE(sameBlock(farmdata::programHerdParams(), entry));
    }
    {
        growtest::GrowFarm farm;
        farm.ctx.programpath = farm.siteFolder();
        const QDir templates(stocktest::templateFolder());
        for (const QString &name : templates.entryList(QDir::Files))
            if (!QFile::exists(farm.siteFolder() + name))
                QFile::copy(templates.filePath(name), farm.siteFolder() + name);
        const int fin = farm.unit(stocktest::Finisher);
        farm.addGroup(fin, 45000, 45049, 0, 1);
        farm.purchase(fin, 45000, farm.pig, 100, 2500, 250000);
        farm.sale(fin, 45049, farm.pig, 98, 9800, 700000);
        farmdata::programHerdParams() = entry;
        auto window = std::make_unique<groups::TfmGrowPerform>(farm.ctx);
        window->show();
        GrowProgram::openFarm(*window);
        auto *grid = window->findChild<QTableView *>(QStringLiteral("PerformGrid"));
        grid->selectionModel()->select(grid->model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        window->Compute(groups::TrueMode);
        EXPECT_FALSE(sameBlock(farmdata::programHerdParams(), entry)); // the farm's parameters
        window->CloseSystemClick();
        window.reset();
        EXPECT_TRUE(sameBlock(farmdata::programHerdParams(), entry));
    }
}

// The three main windows as a new user first meets them.
TELLORN_SCREEN(TjxCashReport)
{
    return reportapps::CreateMainWindow(ReportProgram::Tallvane,
                                        fixture.keep(std::make_unique<core::GlobalContext>()),
                                        {fixture.folder().subfolder(QStringLiteral("program")),
                                         fixture.folder().subfolder(QStringLiteral("private"))});
}

TELLORN_SCREEN(TSowReport)
{
    return reportapps::CreateMainWindow(ReportProgram::Brindmoor,
                                        fixture.keep(std::make_unique<core::GlobalContext>()),
                                        {fixture.folder().subfolder(QStringLiteral("program")),
                                         fixture.folder().subfolder(QStringLiteral("private"))});
}

TELLORN_SCREEN(TGrowPerform)
{
    return reportapps::CreateMainWindow(ReportProgram::Quorrel,
                                        fixture.keep(std::make_unique<core::GlobalContext>()),
                                        {fixture.folder().subfolder(QStringLiteral("program")),
                                         fixture.folder().subfolder(QStringLiteral("private"))});
}

TEST(ReportProgramScreens, TheMainWindowsFitAndAreShot)
{
    core::ScriptedMessageScope messages;
    EXPECT_EQ(testsupport::WalkScreens(), QStringList());
    for (const auto &[program, name] : {std::pair{ReportProgram::Tallvane, "tallvane"},
                                        std::pair{ReportProgram::Brindmoor, "brindmoor"},
                                        std::pair{ReportProgram::Quorrel, "quorrel"}}) {
        testsupport::TempFolder folder;
        core::GlobalContext ctx;
        auto window = reportapps::CreateMainWindow(program, ctx,
                                                   {folder.subfolder(QStringLiteral("program")),
                                                    folder.subfolder(QStringLiteral("private"))});
        window->show();
        EXPECT_TRUE(testsupport::SaveScreenshot(*window, QStringLiteral("reportapps_") +
                                                             QLatin1String(name)));
    }
    EXPECT_EQ(reportapps::ApplicationTitle(ReportProgram::Brindmoor),
              QStringLiteral("\"Korvana\" สุกรพันธุ์"));
}
