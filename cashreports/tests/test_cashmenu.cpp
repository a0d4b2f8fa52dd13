// The cash report menu (groups, lists, shortcuts, passwords, dispatch by report id, herd
// parameters given back) and the option form pattern its reports share (scope from the
// stored options, farm check, runs, cancel, print, the selection put back).

#include "cashreports/forms/menuform.h"
#include "cashreports/forms/cashreportform.h"
#include "cashreports/menureports.h"

#include "core/forms/jxedit.h"
#include "core/forms/jxsetupdateform.h"
#include "core/forms/jxutilsprinter.h"
#include "core/forms/maincommands.h"
#include "core/forms/printoutput.h"
#include "core/forms/uprn.h"
#include "core/global.h"
#include "core/repword.h"
#include "core/zqdate.h"
#include "db/table.h"
#include "farmdata/herdparams.h"
#include "menufixture.h"
#include "reporting/forms/reportunit.h"
#include "reporting/repdata.h"
#include "reporting/reportfile.h"
#include "sowreports/tests/fakeoutput.h"
#include "testsupport/globalcontext.h"
#include "testsupport/printers.h"
#include "testsupport/screenwalk.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <cstring>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

using namespace cashreports;

namespace {

// The name the forms show for the central site; the tests expect it wherever a stored site is
// missing.
const QString Central = QStringLiteral("ส่วนกลาง");

// A report of the pattern that writes one line: enough to see the pattern's steps.
class ProbeForm : public TCashReportForm {
public:
    // Report 250 in the Text view, with the standard scope edits and a device edit on option row
    // 3. The listed rows are the scope rows followed by the device row, which is why saved options
    // hold the farm on row 2 and the device text on row 3.
    explicit ProbeForm(core::GlobalContext &ctx)
        : TCashReportForm({250, QStringLiteral("ทดสอบรายงาน"), reporting::ReportView::Text},
                          nullptr, ctx)
    {
        AddScopeEdits();
        AddDeviceEdit(3);
        std::vector<reporting::OptionRow> rows = ScopeRows();
        rows.push_back(DeviceRow(3));
        ListOptions(std::move(rows));
    }
    bool cancel = false; // Esc during the run
    // Counts WriteReport calls, so a test can tell that a run was refused before anything was
    // written.
    int writes = 0;

protected:
    // Writes one CRLF-ended line to the text file, then returns Cancelled when `cancel` is set,
    // which stands for Esc pressed during the run; a cancelled run neither shows the report nor
    // stamps an output name.
    Written WriteReport(const QString &textFile) override
    {
        ++writes;
        QFile file(textFile);
        file.open(QIODevice::WriteOnly);
        file.write("line\r\n");
        return cancel ? Written::Cancelled : Written::Done;
    }
    void SetIniFile() override { RepIniFile().SetHeaderRows(3); }
};

// Unlike the option form fixture, SetUp leaves the tables closed; CashPatternTest opens them for
// its own tests.
class CashMenuTest : public ::testing::Test {
protected:
    void SetUp() override { menu = std::make_unique<TjxCashReport>(nullptr, f.ctx); }
    void TearDown() override
    {
        if (menu && menu->ReportSystemOpen())
            menu->bbCloseClick();
    }
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros cannot be used in a function
    // that returns a value, so the result can be null after a failure.
    template <typename T> T *child(const char *name)
    {
        T *found = menu->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    void setPasswords(const core::RepWord::Passwords &values)
    {
        // The menu is rebuilt after the file is written so that it starts from the new password
        // file.
        testsupport::writeBytes(core::RepWord::FilePath(f.ctx), core::RepWord::Encode(values));
        menu = std::make_unique<TjxCashReport>(nullptr, f.ctx);
    }
    // The stamps of report 250's ring of output names.
    QStringList stamps()
    {
        // Each row of report 250 in the name table is joined as output name, date and time;
        // comparing the list before and after a run shows whether the run added or changed a
        // stamp.
        QStringList rows;
        db::Table &names = menu->RepData()->RepNameTB();
        for (names.first(); !names.eof(); names.next()) {
            if (names.fieldByName(reporting::ReportNameFields::ReportID).asInteger() == 250)
                rows << names.fieldByName(reporting::ReportNameFields::OutName).asString() +
                            names.fieldByName(reporting::ReportNameFields::Date).asString() +
                            names.fieldByName(reporting::ReportNameFields::Time).asString();
        }
        return rows;
    }
    QString nextOutputName()
    {
        QString name;
        // The name report 250 would use next; an unchanged name after a run means the run did not
        // take a name from the ring.
        menu->RepData()->GetOutputName(250, name);
        return name;
    }

    testsupport::TestPrinters printers; // none
    uPrn::ScopedPrinterSystem printerScope{printers};
    cashtest::MenuFixture f;
    sowtest::FakeOutput output;
    reporting::ScopedReportOutput outputScope{output};
    std::unique_ptr<TjxCashReport> menu;
};

} // namespace

TEST_F(CashMenuTest, OpensClosedWithItsThreeGroupsListsAndShortcuts)
{
    EXPECT_EQ(menu->objectName(), QStringLiteral("TjxCashReport"));
    EXPECT_EQ(menu->windowTitle(), CashMenuTitle);
    EXPECT_TRUE(child<QWidget>("bbOpen")->isEnabled());
    EXPECT_FALSE(child<QWidget>("bbClose")->isEnabled());
    EXPECT_TRUE(child<QWidget>("bbDone")->isEnabled());
    EXPECT_TRUE(child<QWidget>("pnBkMain")->isHidden());
    EXPECT_FALSE(child<QWidget>("pnBkMainLogo")->isHidden());
    EXPECT_EQ(menu->DateText(), QStringLiteral("วันที่: ") + ZqDate::ThaiDateText(1, f.ctx.today));
    EXPECT_EQ(menu->StatusPanel(1)->text(), NoPrinterStatusText);
    EXPECT_EQ(f.ctx.ReportLevel, 1);

    // The groups hold 8, 12 and 2 reports. The rows below check the first and last rows of groups
    // 0 and 1 and the last row of group 2, each in both the list and the matching menu action.
    const int counts[] = {8, 12, 2};
    for (int group = 0; group < 3; ++group)
        EXPECT_EQ(menu->ReportList(group)->topLevelItemCount(), counts[group]) << group;
    struct Row {
        int group;
        int row;
        const char *caption;
        const char *shortcut;
        const char *item;
    };
    const Row rows[] = {
        {0, 0, "ราคาซื้อปัจจัยการผลิต", "Ctrl+A", "N10"},
        {0, 7, "สรุปการซื้อปัจจัยการผลิต", "Ctrl+H", "N8"},
        {1, 9, "สรุปสต๊อคปัจจัยการผลิต", "Ctrl+R", "N43"},
        {1, 11, "สรุปการผสมอาหาร", "Ctrl+T", "N45"},
        {2, 1, "จำแนกสต๊อคปัจจัยการผลิต", "Ctrl+F2", "N5"},
    };
    for (const Row &r : rows) {
        QTreeWidgetItem *item = menu->ReportList(r.group)->topLevelItem(r.row);
        EXPECT_EQ(item->text(0), QString::fromUtf8(r.caption));
        EXPECT_EQ(item->text(1), QString::fromLatin1(r.shortcut));
        QAction *action = menu->MenuItem(QString::fromLatin1(r.item));
        ASSERT_TRUE(action) << r.item;
        EXPECT_EQ(action->text(), QString::fromUtf8(r.caption));
        EXPECT_EQ(action->shortcut().toString(), QString::fromLatin1(r.shortcut));
    }
    // Each list starts with its first row current.
    for (int group = 0; group < 3; ++group)
        EXPECT_EQ(menu->ReportList(group)->currentItem(), menu->ReportList(group)->topLevelItem(0));

    menu->show();
    EXPECT_EQ(testsupport::CheckScreen(*menu, QStringLiteral("TjxCashReport")), QStringList());
    EXPECT_TRUE(testsupport::SaveScreenshot(*menu, QStringLiteral("cashmenu_closed")));
    // Opening disables both Open and Done, so the menu cannot be left while its tables are open.
    menu->bbOpenClick();
    ASSERT_TRUE(menu->ReportSystemOpen());
    EXPECT_FALSE(child<QWidget>("bbOpen")->isEnabled());
    EXPECT_FALSE(child<QWidget>("bbDone")->isEnabled());
    for (int group = 0; group < 3; ++group) {
        // Clicking a group button shows only that group's list and sets the label to the fixed
        // prefix followed by the button's text.
        menu->GroupButton(group)->click();
        for (int g = 0; g < 3; ++g)
            EXPECT_EQ(menu->ReportList(g)->isVisible(), g == group);
        EXPECT_EQ(child<QLabel>("lbMenuName")->text(),
                  QStringLiteral("กลุ่มรายงาน") + menu->GroupButton(group)->text());
        EXPECT_EQ(
            testsupport::CheckScreen(*menu, QStringLiteral("TjxCashReport")).join(QLatin1Char('|')),
            QString());
        EXPECT_TRUE(
            testsupport::SaveScreenshot(*menu, QStringLiteral("cashmenu_group%1").arg(group)));
    }
    // The whole menu must fit a 1024 by 768 screen.
    EXPECT_LE(menu->width(), 1024);
    EXPECT_LE(menu->height(), 768);
}

TEST_F(CashMenuTest, ShortcutsAndListsRunReportsOnlyWhileTheTablesAreOpen)
{
    QList<int> ran;
    // The runner records 257 * 10 + mode, so report 257 run in mode 1 appears as 2571; report 250
    // records only its id.
    ScopedCashReport purchases(257,
                               [&](int mode, core::GlobalContext &) { ran << 257 * 10 + mode; });
    ScopedCashReport stock(250, [&](int, core::GlobalContext &) { ran << 250; });
    menu->show();
    QApplication::setActiveWindow(menu.get());
    // With the tables closed, Ctrl+H runs nothing.
    QTest::keyClick(menu.get(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(ran.isEmpty());

    menu->bbOpenClick();
    // With the tables open, Ctrl+H reaches report 257 even while the focus is in a list.
    QTest::keyClick(menu->ReportList(0), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(ran, QList<int>({2571}));
    // Enter and a left release on the list run the selected row; the right button nothing.
    menu->GroupButton(1)->click();
    QTreeWidget *list = menu->ReportList(1);
    // Row 9 of group 1 runs report 250: Return runs it once, the right release nothing and the
    // left release once more, so 250 appears twice.
    list->setCurrentItem(list->topLevelItem(9));
    QTest::keyClick(list, Qt::Key_Return);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, QPoint(5, 200));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(5, 200));
    EXPECT_EQ(ran, QList<int>({2571, 250, 250}));
    EXPECT_TRUE(list->hasFocus());
    menu->bbCloseClick();
    // After closing, Ctrl+H is ignored again, so the count stays at 3.
    QTest::keyClick(menu.get(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(ran.size(), 3);
    EXPECT_TRUE(f.messages.shownTexts().isEmpty());
}

TEST_F(CashMenuTest, AReportWithAPasswordRunsOnlyWithThatNumber)
{
    core::RepWord::Passwords passwords{};
    // Passwords are indexed by report id minus one, so slot 249 holds report 250's password, 12.
    passwords[250 - 1] = 12;
    setPasswords(passwords);
    menu->bbOpenClick();
    int runs = 0;
    ScopedCashReport stock(250, [&](int, core::GlobalContext &) { ++runs; });
    ScopedCashReport plain(252, [&](int, core::GlobalContext &) { ++runs; });
    {
        // Any prompt for report 252 fails the test; the inner block ends this runner before the
        // password cases install their own.
        core::MainCommands::ScopedModalRunner noPrompt([](QDialog &) {
            ADD_FAILURE() << "no prompt for a report without a password";
            return 0;
        });
        menu->ExecuteReport(252, 1);
        EXPECT_EQ(runs, 1);
    }
    struct Case {
        const char *typed; // nullptr: Cancel
        bool runs;
    };
    // Leading zeros are accepted, since "0012" runs like "12"; a wrong number, an empty entry and
    // Cancel all run nothing.
    const Case cases[] = {
        {"12", true}, {"0012", true}, {"13", false}, {nullptr, false}, {"", false}};
    for (const Case &c : cases) {
        runs = 0;
        QString shownName;
        core::MainCommands::ScopedModalRunner prompt([&](QDialog &dialog) {
            // The prompt's report name label must begin with the fixed prefix in every case,
            // Cancel included, so it is read before the case decides what to do.
            shownName = dialog.findChild<QLabel *>(QStringLiteral("RepNameLB"))->text();
            if (!c.typed)
                return int(QDialog::Rejected);
            auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("PasswordEd"));
            QTest::keyClicks(edit, QString::fromLatin1(c.typed));
            dialog.findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();
            // After OK, the dialog's own result is returned as the modal result, so the code under
            // test sees what the dialog decided.
            return dialog.result();
        });
        menu->ExecuteReport(250, 1);
        EXPECT_EQ(runs, c.runs ? 1 : 0) << (c.typed ? c.typed : "cancel");
        EXPECT_TRUE(shownName.startsWith(QStringLiteral("ชื่อรายงาน: "))) << qPrintable(shownName);
    }
    EXPECT_TRUE(f.messages.shownTexts().isEmpty());
}

// Report passwords fail closed: a password file that cannot be read refuses every report,
// also one without a password, with the busy message.
TEST_F(CashMenuTest, AnUnreadablePasswordFileRefusesEveryReport)
{
    // An empty password set, so report 252 has no password of its own; only the unreadable file
    // can stop it.
    setPasswords({});
    menu->bbOpenClick();
    int runs = 0;
    ScopedCashReport plain(252, [&](int, core::GlobalContext &) { ++runs; });
    const QString path = core::RepWord::FilePath(f.ctx);
    // Others may reach the file but not read it.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0), 0);
    // The site folder and the folder above it get mode 0755, so the other user can reach the file
    // and the refusal comes only from the file's own mode 0.
    for (const QString &folder : {f.ctx.programpath, f.ctx.programpath + QStringLiteral("..")})
        ASSERT_EQ(chmod(QFile::encodeName(QDir::cleanPath(folder)).constData(), 0755), 0);
    f.ctx.ReportPasswordsUnread = true;
    // The owner of the test may read anything: read as another user.
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        ASSERT_EQ(seteuid(65534), 0);
    }
    menu->ExecuteReport(252, 1);
    if (asRoot) {
        ASSERT_EQ(seteuid(0), 0);
    }
    EXPECT_EQ(runs, 0);
    // The report does not run, and the only message is the busy text.
    EXPECT_EQ(f.messages.shownTexts(), QStringList({core::RepWord::ReadBusyText}));
    // Readable again: the next try reads it and runs.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    menu->ExecuteReport(252, 1);
    // With owner read and write restored, the same call now runs the report.
    EXPECT_EQ(runs, 1);
}

TEST_F(CashMenuTest, IdsOutsideTheRangeAndItemsWithoutARunnerRunNothing)
{
    menu->bbOpenClick();
    for (const int id : {0, 501})
        menu->ExecuteReport(id, 1);
    // Each out-of-range id gives one message, an error beep and then a warning beep, so the two
    // ids give two messages and four beeps.
    EXPECT_EQ(f.messages.shownTexts(), QStringList({ReportIdRangeText, ReportIdRangeText}));
    EXPECT_EQ(f.messages.beeps(),
              (std::vector<core::Beep>{core::Beep::Error, core::Beep::Warning, core::Beep::Error,
                                       core::Beep::Warning}));
    f.messages.clear();
    // Report 201 is installed with an empty runner, so its item has none; row 12 lies past the
    // last row of group 1, which is row 11.
    ScopedCashReport none(201, {});
    menu->RunGroupItem(1, 0);  // 201, a cost report without its runner
    menu->RunGroupItem(1, 12); // outside the group
    // The two calls give a single message: NotAvailableText for the empty runner, and nothing for
    // the row outside the group.
    EXPECT_EQ(f.messages.shownTexts(), QStringList({core::MainCommands::NotAvailableText}));
}

TEST_F(CashMenuTest, ARunnerThatRaisesIsToldAndTheMenuIsPreparedAgain)
{
    menu->bbOpenClick();
    ScopedCashReport failing(
        250, [](int, core::GlobalContext &) { throw std::runtime_error("ตารางเสีย"); });
    menu->RunGroupItem(1, 9);
    // The one message is DispatchErrorText followed by the exception's text.
    EXPECT_EQ(f.messages.shownTexts(),
              QStringList({DispatchErrorText + QStringLiteral("ตารางเสีย")}));
    // After the exception the menu is back in its closed state and opens again normally.
    EXPECT_FALSE(menu->ReportSystemOpen());
    EXPECT_TRUE(child<QWidget>("bbOpen")->isEnabled());
    EXPECT_FALSE(child<QWidget>("bbClose")->isEnabled());
    EXPECT_TRUE(child<QWidget>("pnBkMain")->isHidden());
    menu->bbOpenClick();
    EXPECT_TRUE(menu->ReportSystemOpen());
}

TEST_F(CashMenuTest, ASiteFolderRemovedBeforeOpenIsToldAndTheCentralSiteOpensNext)
{
    // The log ini makes FARM9 of SITE2 the workstation's choice; the menu is rebuilt so that it
    // reads this.
    f.writeLogIni(QStringLiteral("FARM9"), QStringLiteral("SITE2"));
    menu = std::make_unique<TjxCashReport>(nullptr, f.ctx);
    ASSERT_EQ(f.ctx.SiteName, QStringLiteral("SITE2"));
    QDir(f.siteFolder(QStringLiteral("SITE2"))).removeRecursively();
    menu->bbOpenClick();
    // Open fails with NoSiteFolderText but enables only Close, so the user must close first.
    // Closing and opening again uses the central site, whose main file path is the program path.
    EXPECT_EQ(f.messages.shownTexts(), QStringList({NoSiteFolderText}));
    EXPECT_FALSE(menu->ReportSystemOpen());
    EXPECT_FALSE(child<QWidget>("bbOpen")->isEnabled());
    EXPECT_TRUE(child<QWidget>("bbClose")->isEnabled());
    EXPECT_FALSE(child<QWidget>("bbDone")->isEnabled());
    menu->bbCloseClick();
    menu->bbOpenClick();
    EXPECT_TRUE(menu->ReportSystemOpen());
    EXPECT_EQ(QDir(f.ctx.zqMainFilePath), QDir(f.ctx.programpath));
}

TEST_F(CashMenuTest, ClosingWaitsForTheTablesToBeClosed)
{
    menu->bbOpenClick();
    menu->bbDoneClick();
    menu->reject();
    // Done and reject are both refused while the tables are open, each with CloseFilesFirstText
    // and a warning beep; after closing, Done shows nothing.
    EXPECT_EQ(f.messages.shownTexts(), QStringList({CloseFilesFirstText, CloseFilesFirstText}));
    EXPECT_EQ(f.messages.beeps(),
              (std::vector<core::Beep>{core::Beep::Warning, core::Beep::Warning}));
    menu->bbCloseClick();
    f.messages.clear();
    menu->bbDoneClick();
    EXPECT_TRUE(f.messages.shownTexts().isEmpty());
}

// Inside the main program the sow entry library reads the program-wide herd parameters in
// place: the menu and its reports read other "KTParam" files into that block and must give
// back the block they found.
// The date dialog by keys: Esc keeps the working date, a day after the computer's date is
// refused with the Thai message and the dialog stays, a day chosen with the arrow keys
// becomes the working date the report forms start from.
TEST_F(CashMenuTest, TheDateDialogByKeysSetsTheWorkingDateTheReportsStartFrom)
{
    // In the program the menu works on the program's selection, which the option forms read.
    testsupport::ScopedGlobalContext program(f.ctx);
    core::GlobalContext &global = program.context();
    // The menu is built on the program-wide context, so the option forms that read it see the date
    // this dialog sets.
    menu = std::make_unique<TjxCashReport>(nullptr, global);
    menu->show();
    QApplication::setActiveWindow(menu.get());
    const double old = global.today;
    auto *button = child<QToolButton>("sbSetupDate");
    EXPECT_EQ(button->toolTip(), QStringLiteral("เปลี่ยนวันที่ระบบ"));
    // `script` is replaced before each press of the button; the setup-date runner shows the
    // dialog, runs the current script with it, returns the dialog's result and counts each opening
    // in `runs`.
    std::function<void(core::TSetupDate &)> script;
    int runs = 0;
    core::ScopedSetupDateRunner runner([&](core::TSetupDate &dialog) {
        ++runs;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QCoreApplication::processEvents();
        script(dialog);
        return dialog.result();
    });
    // The widget gets the focus before the key so that the key reaches it; Space activates a
    // focused button.
    auto press = [](QWidget *widget, Qt::Key key) {
        widget->setFocus();
        QTest::keyClick(widget, key);
    };
    // Esc goes to whichever widget has the focus, or to the dialog if none has it, and must close
    // the dialog.
    auto escape = [](core::TSetupDate &dialog) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    };

    // First opening: the calendar starts on the working date, and moving a month then pressing Esc
    // leaves the working date unchanged.
    script = [&](core::TSetupDate &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ตั้งวันที่ระบบ"));
        EXPECT_EQ(dialog.CalendarDate(), old);
        EXPECT_EQ(testsupport::CheckScreen(dialog, QStringLiteral("TSetupDate")), QStringList());
        EXPECT_TRUE(testsupport::SaveScreenshot(dialog, QStringLiteral("cashmenu_date")));
        press(dialog.findChild<QToolButton *>(QStringLiteral("spbMonthUp")), Qt::Key_Space);
        escape(dialog);
    };
    press(button, Qt::Key_Space);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(global.today, old);

    // Second opening: the year is stepped up until the calendar passes the computer's date, then
    // OK is refused with one message and the dialog stays open until Esc closes it.
    script = [&](core::TSetupDate &dialog) {
        auto *yearUp = dialog.findChild<QToolButton *>(QStringLiteral("spbYearUp"));
        while (dialog.CalendarDate() <= core::Global::CurrentDateNumber())
            press(yearUp, Qt::Key_Space);
        press(dialog.findChild<QPushButton *>(QStringLiteral("bbOk")), Qt::Key_Space);
        EXPECT_EQ(f.messages.shownTexts(), QStringList{QStringLiteral("วันที่ไม่อยู่ในช่วงที่จะตั้งได้")});
        EXPECT_TRUE(dialog.isVisible());
        escape(dialog);
    };
    press(button, Qt::Key_Space);
    EXPECT_EQ(global.today, old);

    // Third opening: three Left presses in the calendar go three days back, and OK makes old - 3
    // the working date and the menu's date text.
    script = [&](core::TSetupDate &dialog) {
        dialog.findChild<QCalendarWidget *>(QStringLiteral("Calendar"))->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        EXPECT_EQ(dialog.CalendarDate(), old - 3);
        press(dialog.findChild<QPushButton *>(QStringLiteral("bbOk")), Qt::Key_Space);
        EXPECT_FALSE(dialog.isVisible());
    };
    press(button, Qt::Key_Space);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(global.today, old - 3);
    EXPECT_EQ(menu->DateText(), QStringLiteral("วันที่: ") + ZqDate::ThaiDateText(1, old - 3));
    // Only the refusal of the second opening has shown a message.
    EXPECT_EQ(f.messages.shownTexts().size(), 1);

    // The feed mixing form, with no stored last day, starts from the new working date.
    menu->bbOpenClick();
    QString lastDay;
    // Report 253's form gives up the text of its last-day edit and is accepted at once.
    core::MainCommands::ScopedModalRunner forms([&](QDialog &dialog) {
        lastDay = dialog.findChild<QLineEdit *>(QStringLiteral("edLastDay"))->text();
        dialog.done(QDialog::Accepted);
        return int(QDialog::Accepted);
    });
    menu->ExecuteReport(253, 1);
    EXPECT_EQ(lastDay, ZqDate::ThaiDateText(1, old - 3));
    // The menu is closed and destroyed here, so that the menu built on the scoped program context
    // does not outlive `program`.
    menu->bbCloseClick();
    menu.reset();
}

// Printer set-up and status by keys: refused in Thai without a printer; with one, its name in
// the status bar, and the paper chosen there gives the page of the reports that follow it.
TEST_F(CashMenuTest, ThePrinterSetUpByKeysAndThePageOfTheReports)
{
    menu->show();
    QApplication::setActiveWindow(menu.get());
    auto *button = child<QToolButton>("sbSetupPrinter");
    EXPECT_EQ(button->toolTip(), QStringLiteral("ตั้งค่าเครื่องพิมพ์"));
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    // Without a printer, the set-up is refused with one message whose text begins with the fixed
    // Thai prefix, and the status keeps NoPrinterStatusText.
    ASSERT_EQ(f.messages.shownTexts().size(), 1);
    EXPECT_TRUE(
        f.messages.shownTexts()[0].startsWith(QStringLiteral("ไม่สามารถตั้งค่าเครื่องพิมพ์ได้เนื่องจาก")));
    EXPECT_EQ(menu->StatusPanel(1)->text(), NoPrinterStatusText);
    // With no printer the paper gives 26 lines, and the program's lines per page follow it.
    EXPECT_EQ(SetPagesByPaper().lines, 26);
    EXPECT_EQ(reporting::LinesPerPage(), 26);
    EXPECT_TRUE(testsupport::SaveScreenshot(*menu, QStringLiteral("cashmenu_noprinter")));

    // Two printers are installed; the set-up runner picks Office and the paper held in `paper`,
    // which is fanfold first and gives 37 lines, portrait.
    testsupport::TestPrinters one;
    one.names = QStringList{QStringLiteral("Laser"), QStringLiteral("Office")};
    const uPrn::ScopedPrinterSystem scope{one};
    int paper = reporting::FanfoldPaper;
    jxUtils::ScopedPrinterSetupRunner setup([&](QString &name, int &chosen) {
        name = QStringLiteral("Office");
        chosen = paper;
    });
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(menu->StatusPanel(1)->text(), QStringLiteral("เครื่องพิมพ์: Office"));
    // Still only the one message from the first attempt.
    EXPECT_EQ(f.messages.shownTexts().size(), 1);
    const reporting::PaperPage fanfold = SetPagesByPaper();
    EXPECT_EQ(fanfold.lines, 37);
    EXPECT_TRUE(fanfold.portrait);
    EXPECT_EQ(reporting::LinesPerPage(), 37);
    // The transaction list takes only the orientation: the program's page length stays.
    reporting::SetExactLinesPerPage(26);
    EXPECT_TRUE(PagesByPaper().portrait);
    EXPECT_EQ(reporting::LinesPerPage(), 26);

    // Paper 9 gives 26 lines, landscape.
    paper = 9;
    QTest::keyClick(button, Qt::Key_Space);
    const reporting::PaperPage a4 = SetPagesByPaper();
    EXPECT_EQ(a4.lines, 26);
    EXPECT_FALSE(a4.portrait);
    EXPECT_TRUE(testsupport::SaveScreenshot(*menu, QStringLiteral("cashmenu_printer")));
    // The page length is program-wide, so it is reset for the tests that follow.
    reporting::ResetLinesPerPage();
}

TEST_F(CashMenuTest, TheHerdParameterBlockIsByteEqualAfterTheMenu)
{
    menu.reset();
    farmdata::HerdParams &block = farmdata::programHerdParams();
    // The program-wide herd block is filled with a pattern of 0x5A bytes and a copy is kept;
    // report 250 then reads a farm's KTParam into the same block, and the block must equal the
    // copy byte for byte once the menu is gone.
    std::memset(static_cast<void *>(&block), 0x5A, sizeof block);
    const QByteArray before(reinterpret_cast<const char *>(&block), sizeof block);
    ScopedCashReport reader(250, [](int mode, core::GlobalContext &ctx) {
        RunCashReport(mode, ctx, [&ctx] {
            auto form = std::make_unique<ProbeForm>(ctx);
            return std::unique_ptr<TCashReportForm>(std::move(form));
        });
    });
    {
        core::MainCommands::ScopedModalRunner script([this](QDialog &dialog) {
            auto *form = dynamic_cast<ProbeForm *>(&dialog);
            if (!form)
                return int(QDialog::Rejected);
            form->FarmEd()->setText(QStringLiteral("FARM1"));
            form->ProcessFarmData();
            // Reads the farm's parameters into the program block as a report would, so the block
            // is changed during the run.
            farmdata::RWParam::ReadHerdParams(f.ctx.zqFarmFilePath + QStringLiteral("KTParam"),
                                              farmdata::programHerdParams());
            return int(QDialog::Accepted);
        });
        TjxCashReport window(nullptr, f.ctx);
        // Building the menu already changes the block, so the test checks that whatever the menu
        // and report read is undone, not that nothing was read.
        EXPECT_NE(QByteArray(reinterpret_cast<const char *>(&block), sizeof block), before);
        window.bbOpenClick();
        window.ExecuteReport(250, 1);
        window.bbCloseClick();
    }
    // Once the window's block has ended, the block holds the same bytes it had before the menu was
    // built.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(&block), sizeof block), before);
}

// ---- the option form pattern

class CashPatternTest : public CashMenuTest {
protected:
    void SetUp() override
    {
        CashMenuTest::SetUp();
        menu->bbOpenClick();
    }
    // Runs the probe report; `script` works the form each time it is shown and returns its
    // result.
    void runProbe(const std::function<int(ProbeForm &)> &script, bool cancel = false)
    {
        core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
            auto &form = dynamic_cast<ProbeForm &>(dialog);
            form.cancel = cancel;
            // Accepted: the user leaves the form; anything else: a run hid it.
            const int result = script(form);
            if (result == QDialog::Accepted)
                form.done(result);
            return result;
        });
        // RunCashReport builds a fresh ProbeForm through the factory for mode 1; the runner above
        // works each showing of it.
        RunCashReport(1, f.ctx, [this] { return std::make_unique<ProbeForm>(f.ctx); });
    }
    // Runs a menu item with the fixture's working date as the program's, which the option
    // forms read.
    void runItem(int group, int index)
    {
        // The program's date is saved and restored around the call, so later tests see their own
        // date.
        const double globalToday = core::globalContext().today;
        core::globalContext().today = f.ctx.today;
        menu->RunGroupItem(group, index);
        core::globalContext().today = globalToday;
    }
    static void showActive(QDialog &dialog)
    {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QCoreApplication::processEvents();
    }
    void storeOptions(const QString &site, const QString &farm, int id = 250)
    {
        reporting::ReportOptions options;
        // Rows 1 and 2 hold site and farm; the first-use tests store both empty.
        options[reporting::OptionSlot::Row(1)] = site;
        options[reporting::OptionSlot::Row(2)] = farm;
        menu->RepData()->SaveReportParam(id, options);
    }
};

TEST_F(CashPatternTest, AFirstOpeningShowsTheProgramsFarmAndTheScreen)
{
    storeOptions(QString(), QString());
    runProbe([&](ProbeForm &form) {
        // The workstation's farm (FARM1 of the central site) is the program's choice.
        EXPECT_EQ(form.SiteEd()->text(), Central);
        EXPECT_EQ(form.FarmEd()->text(), QStringLiteral("FARM1"));
        EXPECT_EQ(form.DeviceEd()->text(), QStringLiteral("จอภาพ"));
        // Choosing a farm on opening sets a positive herd reference.
        EXPECT_GT(f.ctx.HerdRef, 0);
        form.show();
        EXPECT_EQ(testsupport::CheckScreen(form, QStringLiteral("CashReportForm")), QStringList());
        return int(QDialog::Accepted);
    });
}

// A report used for the first time starts from the site and farm the program has chosen,
// so that a new office's first report runs; once it has stored its own, those win.
TEST_F(CashPatternTest, AFirstUseTakesTheProgramsSiteAndFarmAndStoredChoicesWinAfterwards)
{
    storeOptions(QString(), QString());
    f.ctx.SiteName = QStringLiteral("SITE2");
    f.ctx.zqMainFilePath = f.siteFolder(QStringLiteral("SITE2"));
    f.ctx.FarmName = QStringLiteral("FARM9");
    f.ctx.zqFarmFilePath = f.farmFolder(QStringLiteral("FARM9"), QStringLiteral("SITE2"));
    runProbe([&](ProbeForm &form) {
        EXPECT_EQ(form.SiteEd()->text(), QStringLiteral("SITE2"));
        EXPECT_EQ(form.FarmEd()->text(), QStringLiteral("FARM9"));
        EXPECT_GT(f.ctx.HerdRef, 0);
        return int(QDialog::Accepted);
    });
    storeOptions(Central, QStringLiteral("FARM1"));
    runProbe([&](ProbeForm &form) {
        EXPECT_EQ(form.SiteEd()->text(), Central);
        EXPECT_EQ(form.FarmEd()->text(), QStringLiteral("FARM1"));
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(f.messages.shownTexts().isEmpty());
}

TEST_F(CashPatternTest, AStoredSiteOrFarmThatIsGoneOpensTheCentralSiteOrNoFarm)
{
    struct Case {
        QString site, farm;
        QString shownSite, shownFarm;
    };
    f.addSite(QStringLiteral("GONE"));
    QDir(f.siteFolder(QStringLiteral("GONE"))).removeRecursively();
    QDir(f.farmFolder(QStringLiteral("FARM9"), QStringLiteral("SITE2"))).removeRecursively();
    // A site that is gone, unknown, or given as a path with "../" falls back to Central; a site or
    // farm whose case differs opens with the folder's spelling (site2 becomes SITE2, farm1 becomes
    // FARM1). A farm not found in the site opens empty, as with FARM1 under SITE2 or the removed
    // FARM9, and the herd reference is positive exactly when a farm is shown.
    const Case cases[] = {
        {QStringLiteral("GONE"), QStringLiteral("FARM1"), Central, QStringLiteral("FARM1")},
        {QStringLiteral("NOWHERE"), QString(), Central, QString()},
        {QStringLiteral("../SITE2"), QString(), Central, QString()},
        {QStringLiteral("site2"), QStringLiteral("FARM1"), QStringLiteral("SITE2"), QString()},
        {QStringLiteral("SITE2"), QStringLiteral("FARM9"), QStringLiteral("SITE2"), QString()},
        {Central, QStringLiteral("farm1"), Central, QStringLiteral("FARM1")},
    };
    for (const Case &c : cases) {
        storeOptions(c.site, c.farm);
        runProbe([&](ProbeForm &form) {
            EXPECT_EQ(form.SiteEd()->text(), c.shownSite) << qPrintable(c.site);
            EXPECT_EQ(form.FarmEd()->text(), c.shownFarm) << qPrintable(c.site);
            EXPECT_EQ(f.ctx.HerdRef > 0, !c.shownFarm.isEmpty());
            return int(QDialog::Accepted);
        });
    }
    EXPECT_TRUE(f.messages.shownTexts().isEmpty());
}

TEST_F(CashPatternTest, ARunNeedsAFarmWritesBothFilesStampsAndShows)
{
    storeOptions(Central, QString()); // used before, with no farm
    int shown = 0;
    runProbe([&](ProbeForm &form) {
        // First showing: Run with no farm shows NoReportFarmText and writes nothing; with FARM1
        // typed, it writes once and RunAgain brings the form back, and the second showing accepts.
        if (shown++ == 0) {
            form.RunButtonClick();
            EXPECT_EQ(f.messages.shownTexts(), QStringList({NoReportFarmText}));
            EXPECT_EQ(form.writes, 0);
            form.FarmEd()->setText(QStringLiteral("FARM1"));
            output.closeWith = reporting::ReportOutput::Closed::RunAgain;
            form.RunButtonClick(); // the farm typed but not left is taken
            EXPECT_EQ(form.writes, 1);
            return int(QDialog::Rejected);
        }
        return int(QDialog::Accepted);
    });
    ASSERT_EQ(output.shown.size(), 1u);
    EXPECT_EQ(output.shown[0].reportId, 250);
    EXPECT_TRUE(QFile::exists(output.shown[0].textFile));
    EXPECT_TRUE(output.shown[0].textFile.endsWith(QStringLiteral(".txt")));
    EXPECT_TRUE(QFile::exists(output.shown[0].layoutFile));
    EXPECT_TRUE(output.shown[0].layoutFile.endsWith(QStringLiteral(".ini")));
    EXPECT_EQ(shown, 2); // Run again brought the form back
    reporting::ReportOptions saved;
    menu->RepData()->GetReportParam(250, saved);
    // The run saved its options: the farm on row 2 and the device text on row 3.
    EXPECT_EQ(saved[reporting::OptionSlot::Row(2)], QStringLiteral("FARM1"));
    EXPECT_EQ(saved[reporting::OptionSlot::Row(3)], QStringLiteral("จอภาพ"));
}

TEST_F(CashPatternTest, EscKeepsTheOutputNameAndStampsNothing)
{
    storeOptions(QString(), QStringLiteral("FARM1"));
    const QString name = nextOutputName();
    const QStringList before = stamps();
    int shown = 0;
    // With `cancel` set, WriteReport returns Cancelled: the form comes back, nothing is shown, the
    // next output name stays the same and no stamp is added.
    runProbe(
        [&](ProbeForm &form) {
            if (shown++ > 0)
                return int(QDialog::Accepted);
            form.RunButtonClick();
            return int(QDialog::Rejected);
        },
        true);
    EXPECT_EQ(shown, 2); // the form came back
    EXPECT_TRUE(output.shown.empty());
    EXPECT_EQ(nextOutputName(), name);
    EXPECT_EQ(stamps(), before);
}

TEST_F(CashPatternTest, PrintingClosesTheFormAndTheSelectionComesBack)
{
    storeOptions(QString(), QStringLiteral("FARM1"));
    f.ctx.FarmName = QStringLiteral("BEFORE");
    f.ctx.HerdRef = 77;
    f.ctx.zqFarmFilePath = QStringLiteral("/before/");
    int shown = 0;
    // A run to the printer device prints and closes the form, so it is shown only once. Afterwards
    // the site name is empty, the farm, herd reference and farm path are those set before, and the
    // farm table points at the program path.
    runProbe([&](ProbeForm &form) {
        ++shown;
        form.SiteEd()->setText(QStringLiteral("SITE2"));
        form.ProcessSiteData();
        form.FarmEd()->setText(QStringLiteral("FARM9"));
        form.ProcessFarmData();
        EXPECT_EQ(f.ctx.SiteName, QStringLiteral("SITE2"));
        form.DeviceEd()->setText(QStringLiteral("PRINTER"));
        form.RunButtonClick();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(output.shown.size(), 1u);
    EXPECT_TRUE(output.shown[0].printed);
    EXPECT_EQ(f.ctx.SiteName, QString());
    EXPECT_EQ(f.ctx.FarmName, QStringLiteral("BEFORE"));
    EXPECT_EQ(f.ctx.HerdRef, 77);
    EXPECT_EQ(f.ctx.zqFarmFilePath, QStringLiteral("/before/"));
    EXPECT_EQ(QDir(menu->RepData()->FarmTB().databaseName()), QDir(f.ctx.programpath));
}

// ---- the option forms of the reports

TEST_F(CashPatternTest, TheTransactionListFormChecksItsDatesAndListsTheChosenKind)
{
    storeOptions(QString(), QStringLiteral("FARM1"), 255);
    int shown = 0;
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        if (shown++ > 0) {
            dialog.done(QDialog::Accepted);
            return int(QDialog::Accepted);
        }
        EXPECT_EQ(dialog.objectName(), QStringLiteral("jxTransList"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ซื้อขายปัจจัยการผลิต"));
        // The report level is 2 while this form is open and 1 again after it closes.
        EXPECT_EQ(f.ctx.ReportLevel, 2);
        EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("FarmNameEd"))->text(),
                  QStringLiteral("FARM1"));
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        EXPECT_EQ(
            testsupport::CheckScreen(dialog, QStringLiteral("jxTransList")).join(QLatin1Char('|')),
            QString());
        EXPECT_TRUE(testsupport::SaveScreenshot(dialog, QStringLiteral("cashreport_255")));
        auto *first = dialog.findChild<QLineEdit *>(QStringLiteral("edFirstDay"));
        auto *last = dialog.findChild<QLineEdit *>(QStringLiteral("edLastDay"));
        auto *kind = dialog.findChild<QComboBox *>(QStringLiteral("cbItems"));
        EXPECT_EQ(kind->currentText(), QStringLiteral("ซื้อ"));
        // A first day after the last is refused with a message; nothing runs.
        last->setText(ZqDate::ThaiDateText(1, f.ctx.today - 10));
        first->setText(ZqDate::ThaiDateText(1, f.ctx.today - 2));
        QCoreApplication::processEvents();
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Insert);
        EXPECT_EQ(f.messages.shownTexts().size(), 1);
        EXPECT_TRUE(output.shown.empty());
        // The first day moved to 17 days back is before the last day; Down picks the next kind in
        // the combo, and Insert runs with no new message.
        first->setText(ZqDate::ThaiDateText(1, f.ctx.today - 17));
        kind->setFocus();
        QTest::keyClick(kind, Qt::Key_Down);
        QTest::keyClick(kind, Qt::Key_Insert);
        EXPECT_EQ(f.messages.shownTexts().size(), 1);
        return int(QDialog::Rejected);
    });
    // The option readers take the working date of the program's state.
    const double globalToday = core::globalContext().today;
    core::globalContext().today = f.ctx.today;
    menu->RunGroupItem(0, 5);
    core::globalContext().today = globalToday;
    ASSERT_EQ(output.shown.size(), 1u);
    EXPECT_EQ(output.shown[0].reportId, 255);
    EXPECT_EQ(output.shown[0].view, reporting::ReportView::Text);
    EXPECT_TRUE(testsupport::readBytes(output.shown[0].layoutFile).contains("รายละเอียดของการขาย"));
    EXPECT_EQ(f.ctx.ReportLevel, 1);
}

TEST_F(CashPatternTest, TheWithdrawalSummaryFormRunsInTheColumnView)
{
    storeOptions(QString(), QStringLiteral("FARM1"), 252);
    int shown = 0;
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        if (shown++ > 0) {
            dialog.done(QDialog::Accepted);
            return int(QDialog::Accepted);
        }
        EXPECT_EQ(dialog.objectName(), QStringLiteral("SumTransac"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("สรุปการเบิกปัจจัยการผลิต"));
        // The defaults are 6 periods of one month; 12 is typed and Insert runs the report in the
        // column view.
        EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("edPeriods"))->text(),
                  QStringLiteral("6"));
        EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("edPeriodLen"))->text(),
                  QStringLiteral("1 เดือน"));
        showActive(dialog);
        EXPECT_EQ(
            testsupport::CheckScreen(dialog, QStringLiteral("SumTransac")).join(QLatin1Char('|')),
            QString());
        EXPECT_TRUE(testsupport::SaveScreenshot(dialog, QStringLiteral("cashreport_252")));
        auto *periods = dialog.findChild<QLineEdit *>(QStringLiteral("edPeriods"));
        periods->setFocus();
        periods->setText(QStringLiteral("12"));
        QTest::keyClick(periods, Qt::Key_Insert);
        return int(QDialog::Rejected);
    });
    runItem(1, 10);
    ASSERT_EQ(output.shown.size(), 1u);
    EXPECT_EQ(output.shown[0].reportId, 252);
    EXPECT_EQ(output.shown[0].view, reporting::ReportView::Column);
    EXPECT_TRUE(testsupport::readBytes(output.shown[0].layoutFile).contains("ColCount=14"));
    reporting::ReportOptions saved;
    menu->RepData()->GetReportParam(252, saved);
    // The saved options hold the typed 12 on row 5, "1" on row 8 and the text on row 22.
    EXPECT_EQ(saved[reporting::OptionSlot::Row(5)], QStringLiteral("12"));
    EXPECT_EQ(saved[reporting::OptionSlot::Row(8)], QStringLiteral("1"));
    EXPECT_EQ(saved[reporting::OptionSlot::Row(22)], QStringLiteral("ทั้งจำนวนและมูลค่า"));
}

// The withdrawal summary's page set-up: on fanfold paper portrait and 37 lines a page for the
// program, without a printer landscape and 26; the run leaves that length in force.
TEST_F(CashPatternTest, TheWithdrawalSummarySetsTheProgramsPageByThePaper)
{
    storeOptions(QString(), QStringLiteral("FARM1"), 252);
    testsupport::TestPrinters fanfold;
    fanfold.names = QStringList{QStringLiteral("Dot matrix")};
    fanfold.papers[QStringLiteral("Dot matrix")] = reporting::FanfoldPaper;
    const struct {
        uPrn::PrinterSystem *printers;
        const char *orientation;
        int lines;
    } cases[] = {{&fanfold, "Orientation=PORTRAIT", 37}, {&printers, "Orientation=LANDSCAPE", 26}};
    for (const auto &c : cases) {
        const uPrn::ScopedPrinterSystem scope{*c.printers};
        // The page length is reset before each run, so the length checked afterwards comes from
        // that run alone.
        reporting::ResetLinesPerPage();
        output.shown.clear();
        int shown = 0;
        core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
            if (shown++ > 0) {
                dialog.done(QDialog::Accepted);
                return int(QDialog::Accepted);
            }
            showActive(dialog);
            auto *periods = dialog.findChild<QLineEdit *>(QStringLiteral("edPeriods"));
            periods->setFocus();
            QTest::keyClick(periods, Qt::Key_Insert);
            return int(QDialog::Rejected);
        });
        runItem(1, 10);
        ASSERT_EQ(output.shown.size(), 1u) << c.lines;
        EXPECT_TRUE(testsupport::readBytes(output.shown[0].layoutFile).contains(c.orientation))
            << c.lines;
        EXPECT_EQ(reporting::LinesPerPage(), c.lines);
    }
    reporting::ResetLinesPerPage();
}

// Printed without a printer: the user is asked in Thai and the report goes into a PDF file.
TEST_F(CashPatternTest, WithoutAPrinterTheWithdrawalSummaryPrintsIntoAPdf)
{
    storeOptions(QString(), QStringLiteral("FARM1"), 252);
    // Unlike the fake, this output prints through the real column report printer, so a run to the
    // printer device really produces a file.
    struct PdfOutput : sowtest::FakeOutput {
        bool PrintReport(QWidget *owner, reporting::ReportView, const QString &textFile,
                         const QString &layoutFile) override
        {
            return reporting::PrintColReportFile(owner, textFile, layoutFile);
        }
    } pdfOutput;
    const reporting::ScopedReportOutput pdfScope{pdfOutput};
    const QString pdf = QDir(f.ctx.zqPrivateDir).filePath(QStringLiteral("252.pdf"));
    // The file chooser returns a path in the private folder, and the queued Yes answers
    // PrintToPdfQuestion.
    const core::ScopedPdfFileChooser chooser([&](const QString &) { return pdf; });
    f.messages.queueAnswer(core::Answer::Yes);
    int shown = 0;
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        ++shown;
        showActive(dialog);
        QLineEdit *device = dynamic_cast<TCashReportForm &>(dialog).DeviceEd();
        device->setFocus();
        device->setText(QStringLiteral("เครื่องพิมพ์"));
        QTest::keyClick(device, Qt::Key_Insert);
        return int(QDialog::Accepted);
    });
    runItem(1, 10);
    // Printing closes the form after a single showing, and the PDF must exist with some content.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(f.messages.shownTexts(), QStringList{core::PrintToPdfQuestion});
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    reporting::ResetLinesPerPage();
}
