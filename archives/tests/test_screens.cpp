// The archive windows as a farm office meets them: 1,024 x 768, Thai, by keyboard; each
// page kept as a picture.
#include "archives/culledsows.h"
#include "archives/financearchive.h"
#include "archives/forms/arcfinform.h"
#include "archives/forms/arcsowform.h"
#include "archives/forms/backzipform.h"
#include "archives/tests/financefarm.h"
#include "archives/tests/herd.h"

#include "core/forms/formservices.h"
#include "core/forms/jxdateedit.h"
#include "core/forms/workingform.h"
#include "core/forms/maincommands.h"
#include "core/global.h"
#include "farmdata/sowrecords.h"
#include "core/scriptedmessages.h"
#include "core/zqdate.h"
#include "maintenance/tests/fixture.h"
#include "testsupport/screenwalk.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace archives;

namespace {

// Builds a context the fixture keeps for its own lifetime, so the returned reference stays good
// for every window built on it. Program and main-file paths are the same folder; farm files go in
// subfolder F1 and private work in subfolder work. Each path ends in "/" because callers append
// file names straight on, as in zqFarmFilePath + "S1SH.DB".
core::GlobalContext &farmContext(testsupport::ScreenFixture &fixture)
{
    auto &ctx = fixture.keep(std::make_unique<core::GlobalContext>());
    ctx.programpath = fixture.folder().path() + "/";
    ctx.zqMainFilePath = ctx.programpath;
    ctx.FarmName = "F1";
    ctx.HerdRef = 1;
    ctx.zqFarmFilePath = fixture.folder().subfolder("F1") + "/";
    ctx.zqPrivateDir = fixture.folder().subfolder("work") + "/";
    return ctx;
}

// The breeding unit S1 of the farm (beside a nursery and another farm's unit) with one
// sow, "A1", culled long ago.
void addUnitWithCulledSow(const core::GlobalContext &ctx)
{
    // Three units: S1 and N1 in herd 1 with different unit types, and S9 of the same type as S1
    // but in herd 2. Only S1 matches both herd 1 and S1's type, which is what the unit combo count
    // of 1 in the date-limit test expects.
    maintenancetest::makeTable(ctx.zqMainFilePath + "UnitName.db",
                               {db::makeField("UnitNumber", db::FieldType::Long),
                                db::makeField("HerdNumber", db::FieldType::Long),
                                db::makeField("UnitName", db::FieldType::Alpha, 12),
                                db::makeField("UnitType", db::FieldType::Short),
                                db::makeField("Status", db::FieldType::Short)},
                               {db::makeIndex({}, {"UnitNumber"}, db::IndexOption::Primary)},
                               {{1, 1, "S1", 52, 1}, {2, 1, "N1", 56, 1}, {3, 2, "S9", 52, 1}});
    // Empty header and event tables for unit S1, named from the unit name plus SH and SE, created
    // from the shared table definitions.
    db::Table::createTable(ctx.zqFarmFilePath + "S1SH.DB", farmdata::sowHeaderTableDef());
    db::Table::createTable(ctx.zqFarmFilePath + "S1SE.DB", farmdata::sowEventTableDef());
    {
        // The block ends both tables' lifetime before the function returns, ahead of the dialogs
        // under test opening the same files.
        db::Table head, event;
        head.setTableName(ctx.zqFarmFilePath + "S1SH.DB");
        event.setTableName(ctx.zqFarmFilePath + "S1SE.DB");
        head.open();
        event.open();
        head.append();
        head.fieldByName(farmdata::SowHeaderFields::Rectype).setAsString("S");
        head.fieldByName(farmdata::SowHeaderFields::SowID).setAsString("A1");
        head.post();
        event.append();
        // SowRef is read only after the header is posted, so the event carries the reference the
        // stored header holds. The one event is dated day 40000, well before the tests' limit of
        // 46000 - 1095 = 44905, so A1 is always a candidate there.
        event.fieldByName(farmdata::SowEventFields::RefNo)
            .setAsInteger(head.fieldByName(farmdata::SowHeaderFields::SowRef).asInteger());
        event.fieldByName(farmdata::SowEventFields::EventDate).setAsDateTime(40000);
        event.fieldByName(farmdata::SowEventFields::EventNum).setAsInteger(8);
        event.post();
    }
}

} // namespace

// Each registered screen body gets the fixture and returns the window to build, all over a context
// from farmContext.
TELLORN_SCREEN(TBackzipFarm)
{
    return std::make_unique<TBackzipFarm>(farmContext(fixture));
}

TELLORN_SCREEN(TBackZipSys)
{
    return std::make_unique<TBackZipSys>(farmContext(fixture));
}

// The engine is handed to the fixture to keep, so it lives as long as the fixture and so outlasts
// the returned dialog that is given it.
TELLORN_SCREEN(TArcSow)
{
    auto &ctx = farmContext(fixture);
    auto &engine = fixture.keep(std::make_unique<TArcDMSow>(ctx));
    return std::make_unique<TArcSow>(ctx, engine);
}

TELLORN_SCREEN(TArcMerge)
{
    auto &ctx = farmContext(fixture);
    auto &engine = fixture.keep(std::make_unique<TArcDMSow>(ctx));
    return std::make_unique<TArcMerge>(ctx, engine);
}

TELLORN_SCREEN(TArcSowSummary)
{
    auto &ctx = farmContext(fixture);
    auto &engine = fixture.keep(std::make_unique<TArcDMSow>(ctx));
    // The unit is named and OpenArcList called before the summary is constructed, so the summary
    // is built over an open list.
    engine.State().ArcUnitName = "S1";
    engine.OpenArcList();
    return std::make_unique<TArcSowSummary>(ctx, engine);
}

TELLORN_SCREEN(TArcMergeSowSummary)
{
    auto &ctx = farmContext(fixture);
    auto &engine = fixture.keep(std::make_unique<TArcDMSow>(ctx));
    engine.State().ArcUnitName = "S1";
    // The merge summary also gets the unit merged from, here the same S1.
    engine.State().ArcFromUnit = "S1";
    engine.OpenArcList();
    return std::make_unique<TArcMergeSowSummary>(ctx, engine);
}

TELLORN_SCREEN(TArcFin)
{
    auto &ctx = farmContext(fixture);
    auto &engine = fixture.keep(std::make_unique<TArcDMFin>(ctx));
    return std::make_unique<TArcFin>(ctx, engine);
}

TEST(Screens, EveryArchiveWindowIsUsableOnTheSmallestScreen)
{
    // The walk over the registered screens must return an empty list; any entry fails the test and
    // is printed by gtest.
    EXPECT_EQ(testsupport::WalkScreens(), QStringList());
    testsupport::ScreenFixture fixture;
    auto &ctx = farmContext(fixture);
    TBackzipFarm farm(ctx);
    TBackZipSys site(ctx);
    // One sow engine with its list opened first serves all four sow dialogs, including both
    // summaries that need the open list.
    TArcDMSow engine(ctx);
    engine.OpenArcList();
    TArcSow arcSow(ctx, engine);
    TArcSowSummary arcSummary(ctx, engine);
    TArcMerge arcMerge(ctx, engine);
    TArcMergeSowSummary mergeSummary(ctx, engine);
    TArcDMFin finance(ctx);
    TArcFin arcFin(ctx, finance);
    for (QDialog *dialog : std::initializer_list<QDialog *>{&arcSow, &arcSummary, &arcMerge,
                                                            &mergeSummary, &arcFin}) {
        dialog->show();
        EXPECT_TRUE(testsupport::SaveScreenshot(*dialog, "archives_" + dialog->objectName()));
    }
    // The two backup dialogs are cast to their shared base so the initializer list has one element
    // type; each tab page is made current in turn and pictured under the dialog's and the page's
    // object names.
    for (TBackZipBase *dialog :
         {static_cast<TBackZipBase *>(&farm), static_cast<TBackZipBase *>(&site)}) {
        dialog->show();
        auto *pages = dialog->findChild<QTabWidget *>("PageControl");
        // ASSERT stops the test here, since the page loop would dereference a missing tab widget.
        ASSERT_NE(pages, nullptr);
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            EXPECT_TRUE(
                testsupport::SaveScreenshot(*dialog, "archives_" + dialog->objectName() + "_" +
                                                         pages->widget(page)->objectName()));
        }
    }
}

// Backup and restore worked from the dialog's keys and buttons, with the boxes a user sees.
TEST(BackupDialog, SavesAsksBeforeReplacingAndRestores)
{
    testsupport::ScreenFixture fixture;
    auto &ctx = farmContext(fixture);
    // Product.DB holds the one row P1 at backup time; it is overwritten with P9 before the
    // restore, so a restore shows up as P1 coming back.
    maintenancetest::makeTable(ctx.zqFarmFilePath + "Product.DB",
                               {db::makeField("Code", db::FieldType::Alpha, 10)},
                               {db::makeIndex({}, {"Code"}, db::IndexOption::Primary)}, {{"P1"}});
    const QString stick = fixture.folder().subfolder("stick");
    // The scripted service records each text shown and hands out queued answers; the scope
    // installs it until the end of the test.
    core::ScriptedMessages messages;
    core::ScopedMessageService scope(messages);
    TBackzipFarm dialog(ctx);
    dialog.show();
    // Making the dialog the active window lets the key clicks below reach the focused button.
    QApplication::setActiveWindow(&dialog);

    // A folder that cannot be written: the drive test refuses it.
    dialog.driveBox()->setEditText(fixture.folder().file("none"));
    // DriveBoxChange is called directly after setting the text, to run the drive test that follows
    // a change of the box.
    dialog.DriveBoxChange();
    EXPECT_EQ(messages.shownTexts(), QStringList{BackupText::NotReady});
    // Nor is the program folder, whose tables the backup is for, ever proposed instead.
    EXPECT_EQ(dialog.driveBox()->currentText(), QDir::toNativeSeparators(QDir::homePath()));

    messages.clear();
    dialog.driveBox()->setEditText(stick);
    auto *ok = dialog.findChild<QPushButton *>("OkButton");
    ok->setFocus();
    // Return on the focused OK button runs the backup; the report names a count of 1 and the stick
    // folder, and the archive file is named after FarmName F1.
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(messages.shownTexts(), QStringList{BackupText::BackedUp(1, stick)});
    EXPECT_TRUE(QFileInfo::exists(stick + "/F1.frm"));

    messages.clear();
    // A second backup into the same folder asks first whether to replace; the queued No answers
    // it, and the disk prompt follows, in that order.
    messages.queueAnswer(core::Answer::No);
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(messages.shownTexts(),
              (QStringList{BackupText::ReplaceOld, BackupText::PrepareNewDisk}));

    // Esc while idle stops nothing and keeps the dialog open.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());

    messages.clear();
    // Product.DB rewritten with P9 so the restore has something to undo.
    maintenancetest::makeTable(ctx.zqFarmFilePath + "Product.DB",
                               {db::makeField("Code", db::FieldType::Alpha, 10)},
                               {db::makeIndex({}, {"Code"}, db::IndexOption::Primary)}, {{"P9"}});
    // Index 1 of PageControl is the restore page.
    dialog.findChild<QTabWidget *>("PageControl")->setCurrentIndex(1);
    // The restore looks where the backup went, also in the dialog opened next time.
    EXPECT_EQ(dialog.rsDriveBox()->currentText(), QDir::toNativeSeparators(stick));
    // A dialog built afresh on the same context also proposes the stick, so the remembered folder
    // does not live in the first dialog object.
    EXPECT_EQ(TBackzipFarm(ctx).rsDriveBox()->currentText(), QDir::toNativeSeparators(stick));
    TBackZipSys site(ctx); // never backed up: the same first choice as for a backup
    EXPECT_EQ(site.rsDriveBox()->currentText(), site.driveBox()->currentText());
    // The restore target is the farm folder, cleaned of its trailing "/" and shown with native
    // separators.
    EXPECT_EQ(dialog.rDriveBox()->currentText(),
              QDir::toNativeSeparators(QDir::cleanPath(ctx.zqFarmFilePath)));
    auto *rok = dialog.findChild<QPushButton *>("ROKButton");
    rok->setFocus();
    // The restore first asks, naming the farm and the backup's day; No changes nothing.
    messages.queueAnswer(core::Answer::No);
    QTest::keyClick(rok, Qt::Key_Return);
    // ASSERT on the count so front() and first() below are not read from an empty list.
    ASSERT_EQ(messages.shownTexts().size(), 1);
    EXPECT_TRUE(messages.shown().front().defaultNegative) << "Enter alone never restores";
    const QString question = messages.shownTexts().first();
    // The box as the user reads it.
    const auto box = core::CreateMessageBox(messages.shown().front(), &dialog);
    box->show();
    EXPECT_TRUE(testsupport::SaveScreenshot(*box, "archives_restore_question"));
    box->hide();
    EXPECT_TRUE(question.contains("ฟาร์ม F1")) << question.toStdString();
    EXPECT_TRUE(question.contains(ZqDate::ThaiDateText(
        0, ZqDate::EncodeDate(QDate::currentDate().year(), QDate::currentDate().month(),
                              QDate::currentDate().day()))))
        << question.toStdString();
    // After No the table still holds P9 and the restore button is enabled again.
    EXPECT_EQ(testsupport::tableRows(ctx.zqFarmFilePath + "Product.DB"), QStringList{"P9"});
    EXPECT_TRUE(rok->isEnabled());

    messages.clear();
    messages.queueAnswer(core::Answer::Yes);
    QTest::keyClick(rok, Qt::Key_Return);
    // With Yes, two texts are shown: the question and then the restored report with a count of 1.
    ASSERT_EQ(messages.shownTexts().size(), 2);
    EXPECT_EQ(messages.shownTexts().last(), BackupText::Restored(1));
    EXPECT_EQ(testsupport::tableRows(ctx.zqFarmFilePath + "Product.DB"), QStringList{"P1"});
    EXPECT_TRUE(rok->isEnabled());
}

// The archive dialogs driven as a user would: the culling date limit, then a split of the
// listed candidates through the summary.
TEST(ArchiveDialogs, RefuseADateTooLateAndSplitTheList)
{
    testsupport::ScreenFixture fixture;
    auto &ctx = farmContext(fixture);
    // With today 46000 the limit date is 46000 - 1095 = 44905, which the next lines check.
    ctx.today = 46000;
    addUnitWithCulledSow(ctx);
    core::ScriptedMessages messages;
    core::ScopedMessageService scope(messages);
    TArcDMSow engine(ctx);
    TArcSow dialog(ctx, engine);
    EXPECT_EQ(dialog.findChild<QComboBox *>("cbUnitName")->count(), 1); // S1 only
    EXPECT_EQ(dialog.ArcLimitDate(), 46000 - 1095);

    // One day past the limit, 44906, is refused with a message that starts with the fixed prefix,
    // and no summary is run.
    dialog.findChild<core::TjxDateEdit *>("dedCullingDate")->SetDate(dialog.ArcLimitDate() + 1);
    dialog.bbPrepareClick();
    ASSERT_EQ(messages.shownTexts().size(), 1);
    EXPECT_TRUE(messages.shownTexts().first().startsWith("วันคัดทิ้งต้องไม่เกินวันที่: "));

    messages.clear();
    // The limit date itself, 44905, is accepted: A1's event at 40000 falls on or before it.
    dialog.findChild<core::TjxDateEdit *>("dedCullingDate")->SetDate(dialog.ArcLimitDate());
    QString status;
    // The runner stands in for the summary's modal run: it clicks process, reads the status label
    // and accepts, so bbPrepareClick returns without a user.
    core::MainCommands::ScopedModalRunner runner([&](QDialog &summary) {
        summary.findChild<QPushButton *>("bbProcess")->click();
        status = summary.findChild<QLabel *>("sb")->text();
        return int(QDialog::Accepted);
    });
    dialog.bbPrepareClick();
    EXPECT_EQ(status, "จำนวนพ่อแม่พันธุ์ที่ถูกแยกออกมา: 1 ตัว");
    // Exactly one ".arc" file in ArcData for the single animal split.
    EXPECT_EQ(QDir(ctx.zqFarmFilePath + "ArcData").entryList({"*.arc"}).size(), 1);
}

// A split as the user watches it: the summary shows the animal at work and the bar; Esc
// then stops it, and the unit and the archive folder stay as they were.
TEST(ArchiveDialogs, SplitShowsItsProgressAndEscStopsIt)
{
    testsupport::ScreenFixture fixture;
    auto &ctx = farmContext(fixture);
    ctx.today = 46000;
    addUnitWithCulledSow(ctx);
    // The event rows before the run; after Esc they must read the same.
    const QStringList before = testsupport::tableRows(ctx.zqFarmFilePath + "S1SE.DB");
    core::ScriptedMessages messages;
    core::ScopedMessageService scope(messages);
    // Engine and dialog are held by unique_ptr so they can be destroyed before the tables are read
    // back below.
    auto engine = std::make_unique<TArcDMSow>(ctx);
    auto dialog = std::make_unique<TArcSow>(ctx, *engine);
    bool seen = false;
    // The hook is static and is called by the split at each step. At "copy" it finds the summary
    // among the top-level windows, checks the bar at 1 of 1 for the one candidate, the label
    // naming A1 and Exit disabled, then sends Esc.
    TArcDMSow::setStepHook([&](const QString &step, int) {
        if (step != "copy")
            return;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *summary = qobject_cast<TArcSowSummary *>(widget);
            if (!summary)
                continue;
            seen = true;
            auto *bar = summary->findChild<QProgressBar *>("ProgressBar");
            EXPECT_TRUE(bar->isVisible());
            EXPECT_EQ(bar->maximum(), 1);
            EXPECT_EQ(bar->value(), 1);
            EXPECT_EQ(summary->findChild<QLabel *>("sb")->text(), CopyingText("A1"));
            EXPECT_FALSE(summary->findChild<QPushButton *>("bbExit")->isEnabled());
            EXPECT_TRUE(testsupport::SaveScreenshot(*summary, "archives_arcsow_running"));
            QTest::keyClick(summary, Qt::Key_Escape);
            EXPECT_TRUE(summary->isVisible()) << "Esc stops the run, not the window";
        }
    });
    QString status;
    bool barShown = true, processEnabled = false, exitEnabled = false;
    core::MainCommands::ScopedModalRunner runner([&](QDialog &summary) {
        // The summary is shown before processing so the hook finds it visible among the top-level
        // widgets.
        summary.show();
        summary.findChild<QPushButton *>("bbProcess")->click();
        status = summary.findChild<QLabel *>("sb")->text();
        barShown = summary.findChild<QProgressBar *>("ProgressBar")->isVisible();
        processEnabled = summary.findChild<QPushButton *>("bbProcess")->isEnabled();
        exitEnabled = summary.findChild<QPushButton *>("bbExit")->isEnabled();
        return int(QDialog::Accepted);
    });
    dialog->findChild<core::TjxDateEdit *>("dedCullingDate")->SetDate(dialog->ArcLimitDate());
    dialog->bbPrepareClick();
    // Clearing the static hook keeps it from firing in later tests.
    TArcDMSow::setStepHook({});
    dialog.reset();
    engine.reset(); // it holds the unit's tables until it goes
    EXPECT_TRUE(seen);
    EXPECT_EQ(status, "หยุดการทำงานแล้ว ข้อมูลเดิมไม่เปลี่ยนแปลง");
    EXPECT_FALSE(barShown);
    EXPECT_TRUE(processEnabled) << "the list can still be split";
    EXPECT_TRUE(exitEnabled);
    EXPECT_EQ(testsupport::tableRows(ctx.zqFarmFilePath + "S1SE.DB"), before);
    // Checking the size makes the unchanged-rows comparison above mean something: the one event of
    // A1.
    EXPECT_EQ(before.size(), 1);
    EXPECT_TRUE(QDir(ctx.zqFarmFilePath + "ArcData").entryList({"*.arc"}).isEmpty());
    EXPECT_TRUE(messages.shownTexts().isEmpty()) << messages.shownTexts().join("\n").toStdString();
}

// The merge summary's "เบอร์ใหม่" names only the animals a clash renamed: A01 found its number
// taken in the unit meanwhile, A02 came back under its own.
TEST(ArchiveDialogs, MergeShowsOnlyTheNewNumbersOfRenamedAnimals)
{
    herdtest::Herd herd;
    // Two sows with one event each; the split in the block below takes both out into one archive.
    herd.add({{"A01", {{43000, 8}}}, {"A02", {{43100, 8}}}});
    {
        TArcDMSow split(herd.ctx);
        split.State().ArcUnitName = "S1";
        split.State().CullingDate = herdtest::Cutoff;
        ASSERT_EQ(split.PrepareCulledList(), 2);
        ASSERT_TRUE(split.SplitCulledSows());
    }
    // A01 is added again with no events, so on merging its number is already taken in the unit.
    herd.add({{"A01", {}}});
    ASSERT_EQ(herd.archives().size(), 1);
    TArcDMSow engine(herd.ctx);
    engine.State().ArcUnitName = "S1";
    ASSERT_TRUE(engine.UnzipArchive(herd.ctx.zqFarmFilePath + "ArcData/" + herd.archives().first()));
    ASSERT_EQ(engine.ReadArchive(), 2);
    TArcMergeSowSummary summary(herd.ctx, engine);
    auto *grid = summary.findChild<QTableView *>("dbgTransac");
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel *model = grid->model();
    int idColumn = -1, newColumn = -1;
    // Columns are found by header title, not by position, so column order can change without
    // breaking the test.
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        if (title == "เบอร์หู")
            idColumn = c;
        if (title == "เบอร์ใหม่")
            newColumn = c;
    }
    ASSERT_GE(idColumn, 0);
    ASSERT_GE(newColumn, 0);
    EXPECT_TRUE(grid->isColumnHidden(newColumn)) << "shown once the merge is done";

    summary.findChild<QPushButton *>("bbMerge")->click();
    EXPECT_FALSE(grid->isColumnHidden(newColumn));
    QMap<QString, QString> newNumbers;
    for (int r = 0; r < model->rowCount(); ++r)
        newNumbers.insert(model->index(r, idColumn).data().toString(),
                          model->index(r, newColumn).data().toString());
    // A01 gets the new number shown; A02, whose number was free, gets an empty cell.
    EXPECT_EQ(newNumbers, (QMap<QString, QString>{{"A01", "DUP000000001"}, {"A02", ""}}));
}

// The finance dialog refuses a cut-off less than a year back and does nothing unless the
// user confirms; the folder it names is made.
TEST(ArchiveDialogs, FinanceDialogRefusesARecentDateAndAsksFirst)
{
    testsupport::ScreenFixture fixture;
    auto &ctx = farmContext(fixture);
    // With today 46000, the date box starts at 46000 - 365 = 45635.
    ctx.today = 46000;
    core::ScriptedMessages messages;
    core::ScopedMessageService scope(messages);
    TArcDMFin engine(ctx);
    TArcFin dialog(ctx, engine);
    auto *date = dialog.findChild<core::TjxDateEdit *>("dedDate");
    EXPECT_EQ(date->GetDate(), 46000 - 365);
    EXPECT_EQ(dialog.findChild<QLineEdit *>("edPath")->text(),
              QDir::toNativeSeparators(ctx.zqFarmFilePath + "ArcData"));

    // 45636, only 364 days back, is refused with the one text and no question.
    date->SetDate(46000 - 364);
    dialog.bbProcessClick();
    EXPECT_EQ(messages.shownTexts(), QStringList{"วันคัดแยกข้อมูลจะต้องน้อยกว่าวันปัจจุบัน 1 ปี"});

    messages.clear();
    // 365 days back passes the date check and reaches the question; the queued No ends the run.
    date->SetDate(46000 - 365);
    messages.queueAnswer(core::Answer::No);
    dialog.bbProcessClick();
    ASSERT_EQ(messages.shownTexts().size(), 1);
    EXPECT_TRUE(messages.shownTexts().first().startsWith("ข้อมูลระบบเดิมจะเก็บไว้ที่: "));
    EXPECT_TRUE(messages.shownTexts().first().contains("Tellorn.sys"));
    EXPECT_TRUE(messages.shownTexts().first().contains("F1.frm"));
    // ArcData exists after the No even though nothing was written into it.
    EXPECT_TRUE(QFileInfo(ctx.zqFarmFilePath + "ArcData").isDir());
    EXPECT_EQ(QDir(ctx.zqFarmFilePath + "ArcData").entryList(QDir::Files), QStringList());
}

// The finance run's progress window as the user sees it: Thai, on the smallest screen; Esc
// stops the run and the farm stays as it was.
TEST(ArchiveDialogs, FinanceRunShowsItsProgressAndEscStopsIt)
{
    // Form services are installed so messages() returns the real windowed service; the scope then
    // puts it back over the one FinanceFarm set up.
    core::installFormServices();
    core::MessageService &windows = core::messages();
    financetest::FinanceFarm f;
    const QStringList before = f.snapshot();
    core::ScopedMessageService scope(windows); // the real progress window over the fixture's
    bool seen = false;
    // At the Purge step the hook finds the visible working window, checks its title and that it
    // fits 1024 by 768, pictures it and sends Esc.
    TArcDMFin::setStepHook([&](TArcDMFin::Step step) {
        if (step != TArcDMFin::Step::Purge)
            return;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *working = qobject_cast<core::TWorking *>(widget);
            if (!working || !working->isVisible())
                continue;
            seen = true;
            EXPECT_EQ(working->title(), FinanceText::PostingCounts);
            EXPECT_LE(working->frameGeometry().width(), 1024);
            EXPECT_LE(working->frameGeometry().height(), 768);
            EXPECT_TRUE(testsupport::SaveScreenshot(*working, "archives_TWorking_finance"));
            QTest::keyClick(working, Qt::Key_Escape);
        }
    });
    const Outcome outcome = f.run();
    TArcDMFin::setStepHook({});
    EXPECT_TRUE(seen);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, BackupText::Cancelled);
    // The farm's snapshot after the cancelled run equals the one taken before it.
    EXPECT_EQ(f.snapshot(), before);
}
