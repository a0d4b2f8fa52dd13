// The sow report window: its menus and shortcuts, the site, farm and unit choice written
// into the program's selection, report passwords, and the reports still to come.

#include "sowreports/forms/sowreport.h"

#include "core/forms/formservices.h"
#include "core/forms/maincommands.h"
#include "core/scriptedmessages.h"
#include "fakeoutput.h"
#include "herdfixture.h"
#include "reporting/repdata.h"
#include "reporting/repformhelpers.h"
#include "sowreports/performance/forms/comparetarget.h"
#include "sowreports/sowreports.h"
#include "testsupport/screenwalk.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

using namespace sowreports;
using namespace sowtest;

namespace {


// The central site with FARM1 (units U1, U2 and a nursery), FARM2 whose folder is gone, and
// the sites SITE2 (with FARM9) and GONE (a row without a folder).
class SowReportWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.addReportTemplates();
        h.addFarm(QStringLiteral("FARM1"));
        h.addUnit(QStringLiteral("FARM1"), QStringLiteral("U1"), 52);
        h.addUnit(QStringLiteral("FARM1"), QStringLiteral("U2"), 53);
        h.addUnit(QStringLiteral("FARM1"), QStringLiteral("NURSE"), 56);
        h.addFarm(QStringLiteral("FARM2"));
        // FARM2 stays listed, but its folder is removed so that it cannot be opened.
        QDir(h.farmFolder(QStringLiteral("FARM2"))).removeRecursively();
        h.addSite(QStringLiteral("SITE2"));
        h.addFarm(QStringLiteral("FARM9"), QStringLiteral("SITE2"));
        h.addSite(QStringLiteral("GONE"));
        // The site GONE stays listed, but its folder is removed so that it cannot be opened.
        QDir(h.siteFolder(QStringLiteral("GONE"))).removeRecursively();
        // The window is built last so that it reads the finished fixture, including the report
        // passwords.
        window = std::make_unique<TSowReport>(nullptr, h.ctx());
    }

    core::GlobalContext &ctx() { return h.ctx(); }
    // Only sets the text; the tests call the matching exit handler themselves, as leaving the
    // combo would.
    void type(QComboBox *combo, const QString &text) { combo->setEditText(text); }
    void trigger(const char *item) { window->MenuItem(QString::fromLatin1(item))->trigger(); }

    core::ScriptedMessageScope messages;
    FakeOutput output;
    reporting::ScopedReportOutput outputScope{output};
    HerdFixture h;
    std::unique_ptr<TSowReport> window;
};

} // namespace

TEST_F(SowReportWindowTest, OpensWithItsMenusAndShortcuts)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ส่วนออกรายงานพ่อแม่พันธุ์"));
    // The constructor reads the report passwords exactly once.
    EXPECT_EQ(output.passwordReads, 1);
    QStringList headers;
    for (QAction *action : window->MainMenu1()->actions())
        headers << action->text();
    // The four menu headers, in order and with their accelerator marks.
    EXPECT_EQ(headers, QStringList({"&จัดการวันต่อวัน", "เ&ฝ้าระวังพ่อแม่พันธุ์", "&ปัญหาพ่อแม่พันธุ์", "อื่นๆ"}));
    struct Item {
        const char *name;
        const char *caption;
        const char *shortcut;
    };
    // A sample of items from across the menus, each with its caption and its shortcut as
    // QKeySequence::toString renders it.
    const Item items[] = {
        {"mAction", "ช่วยการปฏิบัติงาน", "Ctrl+A"},
        {"mPerform", "ประสิทธิภาพโดยรวม", "Ctrl+M"},
        {"mListSows", "เรียกเบอร์พ่อแม่พันธุ์", "Ctrl+H"},
        {"mUnitComp", "เปรียบเทียบยูนิต", "Ctrl+X"},
        {"mWeanList", "แม่พันธุ์ที่หย่านม", "Ctrl+F1"},
        {"mEntList", "แม่สาวเข้าฝูง", "Ctrl+F4"},
        {"N17", "ทำชื่อกลุ่มยูนิตแม่พันธุ์", "Ctrl+F5"},
        {"N6", "ประสิทธิภาพกลุ่มยูนิต", "Ctrl+F7"},
        {"N8", "ตั้งค่าเครื่องพิมพ์", "Alt+P"},
        {"N9", "ตั้งวันที่", "Alt+D"},
        {"N11", "ตั้งค่าการเปรียบเทียบ", "Alt+C"},
    };
    // Each item must exist, show its caption and shortcut, and be both visible and enabled.
    for (const Item &item : items) {
        QAction *action = window->MenuItem(QString::fromLatin1(item.name));
        ASSERT_TRUE(action) << item.name;
        EXPECT_EQ(action->text(), QString::fromUtf8(item.caption)) << item.name;
        EXPECT_EQ(action->shortcut().toString(), QString::fromLatin1(item.shortcut)) << item.name;
        EXPECT_TRUE(action->isVisible() && action->isEnabled()) << item.name;
    }
    // The population structure is hidden and off, so Ctrl+F8 does nothing.
    EXPECT_FALSE(window->MenuItem(QStringLiteral("N10"))->isVisible());
    EXPECT_FALSE(window->MenuItem(QStringLiteral("N10"))->isEnabled());

    // With a farm chosen, as a user sees it.
    window->OpenFileClick();
    type(window->FarmCombo(), QStringLiteral("FARM1"));
    window->FarmComboExit();
    window->show();
    // Pops up the third menu at the window's top-left corner so that the window and the menu can
    // both be grabbed as screenshots.
    window->MainMenu1()->actions().at(2)->menu()->popup(window->mapToGlobal(QPoint(0, 0)));
    // Lets the window and the menu paint before they are grabbed.
    QCoreApplication::processEvents();
    const QString artifacts =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../artifacts");
    // Screenshots go to an artifacts folder next to the test program's folder, which is created if
    // it is absent.
    ASSERT_TRUE(QDir().mkpath(artifacts));
    EXPECT_TRUE(window->grab().save(artifacts + QStringLiteral("/sowreportwindow.png")));
    EXPECT_TRUE(window->MainMenu1()->actions().at(2)->menu()->grab().save(
        artifacts + QStringLiteral("/sowreportwindow_menu.png")));
    // The popup is closed before the tables are closed.
    window->MainMenu1()->actions().at(2)->menu()->close();
    // The window must fit on a 1024 by 768 screen.
    EXPECT_LE(window->width(), 1024);
    EXPECT_LE(window->height(), 768);
    window->CloseFileClick();
}

// A box over the window reads as every box does: the window's yellow bold labels on teal are
// its own, not its boxes' (yellow on a box's light grey is barely readable).
TEST_F(SowReportWindowTest, ABoxOverTheWindowLooksAsEveryBoxDoes)
{
    window->OpenFileClick();
    type(window->FarmCombo(), QStringLiteral("FARM1"));
    window->FarmComboExit();
    window->show();
    // With only a farm chosen, a unit-level check fails and shows one message; that message is the
    // box used below.
    EXPECT_FALSE(reporting::RepFormHelpers::CheckReportScope(3, &ctx()));
    ASSERT_EQ(messages.shownTexts(), QStringList{QStringLiteral("กรุณาเลือกยูนิตที่ต้องการออกรายงาน")});
    // The same message is built twice, once with the window as parent and once with no parent;
    // each check below compares the two boxes.
    const auto over = core::CreateMessageBox(messages.shown().front(), window.get());
    const auto alone = core::CreateMessageBox(messages.shown().front());
    over->show();
    alone->show();
    EXPECT_TRUE(testsupport::SaveScreenshot(*over, QStringLiteral("sowreportwindow_errorbox")));
    const auto *text = over->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    const auto *plain = alone->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    ASSERT_TRUE(text && plain);
    // Text colour, boldness and the whole rendered box must match, so none of the window's style
    // reaches its boxes.
    EXPECT_EQ(text->palette().color(text->foregroundRole()),
              plain->palette().color(plain->foregroundRole()));
    EXPECT_EQ(text->font().bold(), plain->font().bold());
    EXPECT_EQ(over->grab().toImage(), alone->grab().toImage());
    // The window keeps its own colours.
    const auto *label = window->findChild<QLabel *>(QStringLiteral("FarmLB"));
    // The window's own farm label keeps its yellow text.
    EXPECT_EQ(label->palette().color(label->foregroundRole()), QColor(0xff, 0xff, 0x00));
    window->CloseFileClick();
}

TEST_F(SowReportWindowTest, ReportsNeedTheTablesOpenButTheSettingsDoNot)
{
    // Without OpenFileClick, both a report and the group editor are refused with the closed-files
    // text.
    trigger("mPerform");
    EXPECT_EQ(messages.shownTexts(), QStringList({FilesClosedText}));
    messages.clear();
    trigger("N17");
    EXPECT_EQ(messages.shownTexts(), QStringList({FilesClosedText}));
    messages.clear();
    QStringList opened;
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        opened << dialog.metaObject()->className();
        return int(QDialog::Accepted);
    });
    // The comparison settings open while the tables are closed, without any message.
    trigger("N11");
    EXPECT_EQ(opened, QStringList({"sowreports::TfmCompareTarget"}));
    EXPECT_TRUE(messages.shownTexts().isEmpty());
}

TEST_F(SowReportWindowTest, TheChoiceBecomesTheProgramsSelection)
{
    window->OpenFileClick();
    // Opening the tables selects the central site at level 1, already confirmed, and lists its two
    // farms, including FARM2 even though its folder is gone.
    EXPECT_EQ(window->SiteCombo()->currentText(), CentralSiteName);
    EXPECT_EQ(ctx().ReportLevel, 1);
    EXPECT_TRUE(window->Confirmed(window->SiteCombo()));
    EXPECT_EQ(window->FarmCombo()->count(), 2); // FARM1 and FARM2

    // A farm typed and a report started without leaving the combo: confirmed first.
    type(window->FarmCombo(), QStringLiteral("farm1"));
    // The lower-case text has not yet been confirmed by an exit handler.
    EXPECT_FALSE(window->Confirmed(window->FarmCombo()));
    // Starting report 15 confirms the pending farm first, which raises the level to 2 and sets
    // herd reference 1.
    window->Generator(15);
    EXPECT_TRUE(window->Confirmed(window->FarmCombo()));
    EXPECT_EQ(ctx().ReportLevel, 2);
    EXPECT_EQ(ctx().HerdRef, 1);
    // It takes the stored spelling, which names its folder.
    EXPECT_EQ(ctx().FarmName, QStringLiteral("FARM1"));
    EXPECT_EQ(window->FarmCombo()->currentText(), QStringLiteral("FARM1"));
    EXPECT_EQ(ctx().zqFarmFilePath, h.farmFolder(QStringLiteral("FARM1")));
    // NURSE is not offered among the units.
    EXPECT_EQ(window->UnitCombo()->count(), 2); // the breeding units U1, U2

    struct Step {
        const char *what;
        QComboBox *combo;
        QString text;
        QString shown;
        qint16 level;
        QString site, farm, unit;
    };
    // Each step types into one combo and calls its exit handler. A refused unit empties the combo
    // and keeps level 2; a farm without a folder empties the combo and drops to level 1; a site
    // without a folder falls back to the central site; the central site leaves SiteName empty.
    const Step steps[] = {
        {"a unit the farm does not have", window->UnitCombo(), "NURSE", "", 2, "", "FARM1", ""},
        {"a unit of the farm", window->UnitCombo(), "u1", "U1", 3, "", "FARM1", "U1"},
        {"a farm whose folder is gone", window->FarmCombo(), "FARM2", "", 1, "", "", ""},
        {"a site whose folder is gone", window->SiteCombo(), "GONE", CentralSiteName, 1, "", "",
         ""},
        {"another site", window->SiteCombo(), "SITE2", "SITE2", 1, "SITE2", "", ""},
        {"its farm", window->FarmCombo(), "FARM9", "FARM9", 2, "SITE2", "FARM9", ""},
        {"an empty site", window->SiteCombo(), "", CentralSiteName, 1, "", "", ""},
    };
    for (const Step &step : steps) {
        type(step.combo, step.text);
        if (step.combo == window->SiteCombo())
            window->SiteComboExit();
        else if (step.combo == window->FarmCombo())
            window->FarmComboExit();
        else
            window->UnitComboExit();
        // Each failure is printed together with the name of its step.
        EXPECT_EQ(step.combo->currentText(), step.shown) << step.what;
        EXPECT_EQ(ctx().ReportLevel, step.level) << step.what;
        EXPECT_EQ(ctx().SiteName, step.site) << step.what;
        EXPECT_EQ(ctx().FarmName, step.farm) << step.what;
        EXPECT_EQ(ctx().UnitName, step.unit) << step.what;
    }
    // After returning to the central site, the main file path is the program folder again.
    EXPECT_EQ(ctx().zqMainFilePath, ctx().programpath);
    // None of the refusals above showed a message.
    EXPECT_TRUE(messages.shownTexts().isEmpty());
    window->CloseFileClick();
}

TEST_F(SowReportWindowTest, EachHerdPerformanceReportOpensItsFormAndTheSiteComesBack)
{
    // The menu's runners work on the program's selection: the window does too here.
    core::GlobalContext &global = core::globalContext();
    struct Restore {
        core::GlobalContext &global;
        const core::GlobalContext saved = global;
        ~Restore() { global = saved; }
    } restore{global};
    global = ctx();
    window.reset(); // its report tables first: one set at a time
    window = std::make_unique<TSowReport>(nullptr, global);
    window->OpenFileClick();
    // The site, folder and level are recorded before any report runs; each must be back after its
    // form closes.
    const QString site = global.SiteName;
    const QString folder = global.zqMainFilePath;
    const int level = global.ReportLevel;
    const struct {
        const char *item;
        const char *form;
    } cases[] = {
        {"mPerform", "sowreports::TPerform"},   {"mSubset", "sowreports::TSubset"},
        {"mParity", "sowreports::TParity"},     {"mUnitComp", "sowreports::TUnitComp"},
        {"mFarmComp", "sowreports::TFarmComp"}, {"mSiteComp", "sowreports::TSiteComp"},
    };
    for (const auto &c : cases) {
        messages.clear();
        QStringList opened;
        core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
            opened << dialog.metaObject()->className();
            // A comparison moved over another site while its form is open.
            if (auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("SitenameEd"))) {
                dialog.show();
                QApplication::setActiveWindow(&dialog);
                edit->setFocus();
                edit->setText(QStringLiteral("SITE2"));
                dialog.findChild<QPushButton *>(QStringLiteral("DoneButton"))->setFocus();
                EXPECT_EQ(global.SiteName, QStringLiteral("SITE2")) << c.item;
            }
            return int(QDialog::Rejected);
        });
        trigger(c.item);
        EXPECT_EQ(opened, QStringList({QString::fromLatin1(c.form)})) << c.item;
        EXPECT_TRUE(messages.shownTexts().isEmpty())
            << c.item << ": " << qPrintable(messages.shownTexts().join('\n'));
        // Once the form is closed, the site, its folder and the level must be back.
        EXPECT_EQ(global.SiteName, site) << c.item;
        EXPECT_EQ(global.zqMainFilePath, folder) << c.item;
        EXPECT_EQ(global.ReportLevel, level) << c.item;
        ASSERT_TRUE(reporting::RepData());
        // The report data's farm and unit tables must point at the original site's folder again.
        EXPECT_EQ(QDir(reporting::RepData()->FarmTB().databaseName()), QDir(folder)) << c.item;
        EXPECT_EQ(QDir(reporting::RepData()->UnitTB().databaseName()), QDir(folder)) << c.item;
    }
    window->CloseFileClick();
    // The window is destroyed here, before Restore writes the saved context back at the end of the
    // test body.
    window.reset();
}

TEST_F(SowReportWindowTest, TheUnitGroupItemOpensTheGroupEditor)
{
    window->OpenFileClick();
    QStringList opened;
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        opened << dialog.metaObject()->className();
        return int(QDialog::Accepted);
    });
    trigger("N17");
    EXPECT_EQ(opened, QStringList({"sowreports::TSetGroup"}));
    window->CloseFileClick();
}

TEST_F(SowReportWindowTest, EveryReportItemOpensItsReportAndOutOfRangeIdsAreRefused)
{
    window->OpenFileClick();
    // Each form is closed as soon as it shows: what counts is that the item reaches a report.
    core::MainCommands::ScopedModalRunner runner([](QDialog &) { return int(QDialog::Rejected); });
    // All 33 items are triggered, including the hidden N10; none may answer that its report is not
    // available.
    for (const char *item :
         {"mAction",   "mGiltSel",  "mSowPerf",  "mPigletNo", "mHistory",  "mSowStat",  "mSowCard",
          "mListSows", "mFarRate",  "mBoarUse",  "mBgSetup",  "mBGWeekly", "mPerform",  "mBreedP",
          "mBoarPerf", "mServEff",  "mCullSow",  "mRemvSows", "mPigsDeat", "mSubset",   "mParity",
          "mSiteComp", "mFarmComp", "mUnitComp", "mRemvList", "mServList", "mWeanList", "mFarList",
          "mSowAbort", "mEntList",  "N4",        "N6",        "N10"}) {
        messages.clear();
        trigger(item);
        EXPECT_FALSE(messages.shownTexts().contains(core::MainCommands::NotAvailableText)) << item;
    }
    // An id in range without a report does nothing; one outside gives its box and a beep.
    messages.clear();
    // Id 15 is in range but has no report here, so it causes no message, no beep and no other
    // event.
    window->Generator(15);
    EXPECT_TRUE(messages.events().empty());
    // Ids 0 and 501 are outside the range; each gives the range message and an error beep.
    for (int id : {0, 501}) {
        messages.clear();
        window->Generator(id);
        EXPECT_EQ(messages.shownTexts(),
                  QStringList({QStringLiteral("ค่าของรหัสรายงานออกนอกพิสัย !!!")}));
        EXPECT_EQ(messages.beeps().front(), core::Beep::Error);
    }
    window->CloseFileClick();
}

TEST_F(SowReportWindowTest, AReportWithAPasswordStartsOnlyWithThatNumber)
{
    // The password list is indexed from zero, by report id minus one.
    output.passwords[ServEffReportId - 1] = 1234;
    // A new window is built because the passwords are read only when a window is constructed.
    window = std::make_unique<TSowReport>(nullptr, h.ctx()); // reads the passwords
    window->OpenFileClick();
    struct Case {
        std::optional<int> answer;
        bool starts;
    };
    // Three answers are tried: no number, a wrong number and the right one; only the last one
    // starts the report.
    for (const Case &c : {Case{std::nullopt, false}, Case{4321, false}, Case{1234, true}}) {
        messages.clear();
        output.asked.clear();
        // Sets the prompt's next answer; nullopt means the prompt gets no number.
        output.answers = {c.answer};
        window->Generator(ServEffReportId);
        // The prompt is asked exactly once for each request.
        ASSERT_EQ(output.asked.size(), 1);
        // The prompt is given the report's title; it puts "ชื่อรายงาน: " before it itself.
        EXPECT_FALSE(output.asked[0].isEmpty());
        EXPECT_FALSE(output.asked[0].startsWith(QStringLiteral("ชื่อรายงาน: ")));
        // Started: here the report is still to come, which it says.
        EXPECT_EQ(messages.shownTexts().size(), c.starts ? 1 : 0);
    }
    // Reports without a password ask nothing.
    output.asked.clear();
    // The boar performance report has no password set.
    window->Generator(BoarPerfReportId);
    EXPECT_TRUE(output.asked.isEmpty());
    window->CloseFileClick();
}

TEST_F(SowReportWindowTest, ClosingWaitsForTheTablesToBeClosed)
{
    window->show();
    window->OpenFileClick();
    // Done is disabled while the tables are open.
    EXPECT_FALSE(window->findChild<QPushButton *>(QStringLiteral("Done"))->isEnabled());
    // A close request while the tables are open is refused: the window stays open, shows its one
    // message and beeps a warning.
    window->done(QDialog::Accepted);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(messages.shownTexts(), QStringList({QStringLiteral("กรุณาปิดไฟล์ข้อมูลก่อนครับ !!!")}));
    EXPECT_EQ(messages.beeps().front(), core::Beep::Warning);
    window->CloseFileClick();
    // With the tables closed, Done is enabled again and hides the window.
    window->findChild<QPushButton *>(QStringLiteral("Done"))->click();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(SowReportWindowTest, TheMainWindowsCommandOpensOneWindow)
{
    int opened = 0;
    // The runner takes the place of the window's modal run; inside it, a second request is made
    // while the first window is still open.
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        ++opened;
        EXPECT_TRUE(qobject_cast<TSowReport *>(&dialog));
        // A second request while it is open opens nothing.
        ShowSowReportForm(nullptr, h.ctx());
        return int(QDialog::Accepted);
    });
    ShowSowReportForm(nullptr, h.ctx());
    // Only the first request opened a window.
    EXPECT_EQ(opened, 1);
}
