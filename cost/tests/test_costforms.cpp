// The option dialogs of the cost reports worked by keys on a small farm: options saved and
// reopened, the defaults of empty options, the checks of the stored and typed values, the
// site and farm without folders, a run without a unit, the comparison grid, the layout file
// of every dialog and a screenshot of each.

#include "cost/forms/costreportform.h"
#include "cost/forms/watch.h"

#include "core/forms/maincommands.h"
#include "core/zqdate.h"
#include "farmdata/farmdata.h"
#include "farmdata/makesite.h"
#include "farmtables/farmtables.h"
#include "reporting/repdata.h"
#include "reporting/repformhelpers.h"
#include "sowreports/tests/fakeoutput.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/golden.h"
#include "testsupport/screenwalk.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <optional>

using cost::CostChoice;
using cost::TCostReportForm;
namespace Id = cost::CostReportId;

namespace {

// Read once at namespace scope, so tests compare against the library's own texts.
const QString Central = farmdata::CentralSiteName;
const QString RunError = reporting::RunErrorText;

using Step = std::function<void(TCostReportForm &)>;

// One StockFarm is shared by the whole suite. Each test copies its context into the global context
// and puts the previous context back afterwards.
class CostForms : public ::testing::Test {
protected:
    // Builds the program folder, site table, extra products, farms and units once, before any
    // test. A failed ASSERT returns early and skips the remaining setup.
    static void SetUpTestSuite()
    {
        s_farm = new stocktest::StockFarm;
        // A reference to the shared farm's own context. The changes made below reach every test
        // through SetUp's copy.
        core::GlobalContext &c = s_farm->ctx;
        // The program folder holds the site "SITE" and is the central site too.
        QDir root(c.zqMainFilePath);
        // The program folder is the parent of the main file path's folder.
        root.cdUp();
        const QString program = core::Global::WithSeparator(root.absolutePath());
        QString error;
        ASSERT_TRUE(stocktest::writeProgramFolder(program, error)) << error.toStdString();
        ASSERT_TRUE(reporting::writeReportTemplates(program, error)) << error.toStdString();
        // The program folder serves as both arguments, which is why it doubles as the central
        // site.
        ASSERT_TRUE(farmdata::CreateSiteTables(program, program));
        // Two site names are listed. Only "SITE" resolves to data on this computer, and typing
        // "gone" later gives the missing-site message.
        for (const char *site : {"SITE", "GONE"})
            stocktest::appendRow(program, farmdata::SiteTableName,
                                 {{farmdata::SiteFields::SiteName, QString::fromLatin1(site)}});
        // A product named CORN of class 601 that the watch tests type as "corn".
        stocktest::appendRow(c.zqFarmFilePath, farmtables::File::Product,
                             {{farmtables::fld::ProdName, QStringLiteral("CORN")},
                              {farmtables::fld::ProdClass, 601},
                              {farmtables::fld::StdUnit, 1}});
        // A second farm with one unit. The test that lacks a set switches to it.
        s_farm->addFarm(QStringLiteral("FARM2"), QStringLiteral("NUR2"));
        // Ten more sow units, so that a comparison can take eleven names.
        for (int i = 1; i <= 10; ++i)
            stocktest::appendRow(
                c.zqMainFilePath, QStringLiteral("UnitName.DB"),
                {{farmdata::UnitNameFields::UnitName, QStringLiteral("S%1").arg(i)},
                 {farmdata::UnitNameFields::HerdNumber, c.HerdRef},
                 {farmdata::UnitNameFields::UnitType, 52},
                 {farmdata::UnitNameFields::Status, 1}});
        // Set after the tables are written, so the context points at the folder just built.
        c.programpath = program;
        c.SiteName = QStringLiteral("SITE");
        // A farm in the list whose folder is gone, and a name that cannot be a folder.
        for (const char *farm : {"LOST", "A/B"})
            stocktest::appendRow(c.zqMainFilePath, QStringLiteral("FarmName.DB"),
                                 {{farmdata::FarmNameFields::FarmName, QString::fromLatin1(farm)}});
    }
    // Frees the shared farm once, after the last test.
    static void TearDownTestSuite()
    {
        delete s_farm;
        s_farm = nullptr;
    }

    // Order matters. The global context is saved before it is overwritten, and the option files
    // are removed before TRepData opens the report system, so each test reads the templates' empty
    // options.
    void SetUp() override
    {
        m_saved = core::globalContext();
        ctx() = s_farm->ctx;
        // Every test starts from the report templates' empty options.
        for (const QString *file : {&reporting::ReportFile::Head, &reporting::ReportFile::Param,
                                    &reporting::ReportFile::Name})
            QFile::remove(QDir(ctx().zqPrivateDir).filePath(*file));
        // Recreated per test on the fresh context. The unit-type range 51 to 60 covers every type
        // smallFarm-style units use here.
        rep.emplace(ctx());
        rep->UnitTypeFrom = 51;
        rep->UnitTypeTo = 60;
        rep->OpenReportSystem();
        // Messages left over from opening the report system are cleared, so each test sees only
        // its own.
        s_farm->messages.clear();
    }
    // The report data is released before the global context it was built on is restored.
    void TearDown() override
    {
        rep.reset();
        core::globalContext() = m_saved;
    }

    static core::GlobalContext &ctx() { return core::globalContext(); }
    core::ScriptedMessages &messages() { return s_farm->messages; }

    // Runs the report's runner; each showing of the dialog works the next step.
    template <class Form = TCostReportForm>
    size_t run(int id, std::vector<std::function<void(Form &)>> steps)
    {
        // Counts every showing, including those past the last step, which then just return the
        // dialog's current result.
        size_t shown = 0;
        // While in scope, the runner replaces each modal exec. Its return value becomes the
        // dialog's result, so a step has to close the dialog or trigger a run.
        core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
            auto *form = qobject_cast<Form *>(&dialog);
            // A dialog of another class is rejected at once, without using a step.
            if (!form)
                return int(QDialog::Rejected);
            form->show();
            // Focus-driven checks and key clicks need the dialog to be the active window.
            QApplication::setActiveWindow(form);
            if (shown < steps.size())
                steps[shown](*form);
            ++shown;
            return form->result();
        });
        // The report must report success whatever the steps did.
        EXPECT_TRUE(cost::RunCostReport(id, ctx()));
        return shown;
    }

    // Types into an edit and leaves it for the next control, as the user does.
    static void type(QLineEdit *edit, const QString &text)
    {
        // Focus first, so the Tab below leaves this edit and fires its check on exit.
        edit->setFocus();
        edit->selectAll();
        edit->setText(text);
        // Moving focus on is what makes the dialog validate and normalise the typed text.
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // The fixture farm "FARM" of the site "SITE".
    template <class Form>
    static void chooseFarm(Form &form, const QString &typed = QStringLiteral("farm"))
    {
        type(form.SiteNameEd, QStringLiteral("site"));
        type(form.FarmNameEd, typed);
    }
    static void insert(QWidget &form)
    {
        // The Insert key goes to the focused control when there is one, and to the form otherwise.
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
        QTest::keyClick(focus, Qt::Key_Insert);
    }
    // Gives an empty string when no button in the group is checked.
    static QString checked(TCostReportForm &form, CostChoice choice)
    {
        QAbstractButton *button = form.Group(choice)->checkedButton();
        return button ? button->text() : QString();
    }
    // Stores option rows of a report as a damaged or older table might hold them.
    void store(int id, const std::vector<std::pair<int, QString>> &items)
    {
        // Reads the stored options first, so only the given items change and every other row stays
        // as it was.
        reporting::ReportOptions options;
        rep->GetReportParam(id, options);
        for (const auto &[item, text] : items)
            options[reporting::OptionSlot(item, 1)] = text;
        rep->SaveReportParam(id, options);
    }
    // Reads back one item's column-1 value from what is stored now.
    QString stored(int id, int item)
    {
        reporting::ReportOptions options;
        rep->GetReportParam(id, options);
        return options[reporting::OptionSlot(item, 1)];
    }

    // Shared with the static setup and teardown, so it is a static member.
    static stocktest::StockFarm *s_farm;
    std::optional<reporting::TRepData> rep;
    // Collects what a report run shows instead of opening a window.
    sowtest::FakeOutput output;
    // Declared after `output`, so it is built after the fake and torn down before it, and report
    // output goes to the fake for the whole test.
    reporting::ScopedReportOutput outputScope{output};

private:
    // The global context as it was before the test. TearDown puts it back.
    core::GlobalContext m_saved;
};

stocktest::StockFarm *CostForms::s_farm = nullptr;

} // namespace

TEST_F(CostForms, EmptyOptionsOpenAtTheirDefaultsAndTheProgramsFarm)
{
    QString lastDay, period, count, device, price, fixed, farmName;
    QString siteName;
    // Reads every field before Done closes the dialog.
    run(Id::UnitCost, {[&](TCostReportForm &form) {
            siteName = form.SiteNameEd->text();
            farmName = form.FarmNameEd->text();
            lastDay = form.LastDayEd->text();
            period = form.periodlenEd->text();
            count = form.nperiodsEd->text();
            device = form.DeviceNameEd->text();
            price = checked(form, CostChoice::PriceType);
            fixed = checked(form, CostChoice::FixedBreeder);
            // The percentage edit is hidden in the unit-cost dialog.
            EXPECT_FALSE(form.PercInvtEd->isVisible());
            form.DoneButton()->click();
        }});
    // A first use starts from the program's site and farm, not the central site.
    EXPECT_EQ(siteName, QStringLiteral("SITE"));
    EXPECT_EQ(farmName, s_farm->ctx.FarmName);
    EXPECT_FALSE(farmName.isEmpty());
    // The last-day field starts at today, written with ThaiDateText format 1.
    EXPECT_EQ(lastDay, ZqDate::ThaiDateText(1, ctx().today));
    EXPECT_EQ(period, QStringLiteral("1 เดือน"));
    EXPECT_EQ(count, QStringLiteral("5"));
    EXPECT_EQ(device, QStringLiteral("จอภาพ"));
    EXPECT_EQ(price, QStringLiteral("ราคาจริง"));
    EXPECT_EQ(fixed, QStringLiteral("คงที่"));
    // The selection is put back when the dialog ends.
    EXPECT_EQ(ctx().SiteName, QStringLiteral("SITE"));
    EXPECT_EQ(ctx().FarmName, s_farm->ctx.FarmName);
    // Opening at the defaults must not show any message.
    EXPECT_TRUE(messages().shownTexts().isEmpty())
        << messages().shownTexts().join('|').toStdString();
}

// Stored values that do not hold: each opens at its rule.
TEST_F(CostForms, StoredValuesThatDoNotHoldOpenAtTheirRules)
{
    // Items 1 and 2 are a valid site and a farm typed in lowercase. The rest are a zero last day,
    // 13 periods, 150 and a price text that matches no choice. The expectations below show where
    // each one lands.
    store(Id::FarmCost, {{1, QStringLiteral("SITE")},
                         {2, QStringLiteral("farm")},
                         {3, QStringLiteral("0")},
                         {5, QStringLiteral("13")},
                         {7, QStringLiteral("150")},
                         {8, QStringLiteral("ราคาไม่มี")}});
    run(Id::FarmCost, {[&](TCostReportForm &form) {
            // The lowercase stored farm opens under the name as listed.
            EXPECT_EQ(form.FarmNameEd->text(), QStringLiteral("FARM"));
            // Working date 15 March 2023: the end of February.
            EXPECT_EQ(form.LastDayEd->text(),
                      ZqDate::ThaiDateText(1, ZqDate::EncodeDate(2023, 2, 28)));
            // Thirteen periods opens as 6, and the percentage opens as 0.0.
            EXPECT_EQ(form.nperiodsEd->text(), QStringLiteral("6"));
            EXPECT_EQ(form.PercInvtEd->text(), QStringLiteral("0.0"));
            // A choice matching no item opens at the group's default.
            EXPECT_EQ(checked(form, CostChoice::PriceType), QStringLiteral("ราคาจริง"));
            form.DoneButton()->click();
        }});
    EXPECT_TRUE(messages().shownTexts().isEmpty())
        << messages().shownTexts().join('|').toStdString();
}

TEST_F(CostForms, TypedValuesAreCheckedWhenLeft)
{
    // Stores the central site as the previously used one, so the dialog opens on it.
    store(Id::StageCost, {{1, Central}}); // used before, on the central site
    run(Id::StageCost, {[&](TCostReportForm &form) {
            // Thirteen is refused on leaving: the edit falls back to 6 and the first message
            // appears.
            type(form.nperiodsEd, QStringLiteral("13"));
            EXPECT_EQ(form.nperiodsEd->text(), QStringLiteral("6"));
            // A site that is listed but has no data here puts the central site back in the edit
            // and clears the context's site name.
            type(form.SiteNameEd, QStringLiteral("gone"));
            EXPECT_EQ(form.SiteNameEd->text(), Central);
            EXPECT_TRUE(ctx().SiteName.isEmpty());
            // Choosing "site" again points the main file path back at the fixture farm's.
            type(form.SiteNameEd, QStringLiteral("site"));
            EXPECT_EQ(ctx().zqMainFilePath, s_farm->ctx.zqMainFilePath);
            // A farm in the list without a folder empties both the edit and the farm path.
            type(form.FarmNameEd, QStringLiteral("lost"));
            EXPECT_TRUE(form.FarmNameEd->text().isEmpty());
            EXPECT_TRUE(ctx().zqFarmFilePath.isEmpty());
            form.DoneButton()->click();
        }});
    const QStringList shown = messages().shownTexts();
    // One message per refusal, in the order they were typed.
    ASSERT_EQ(shown.size(), 3) << shown.join('|').toStdString();
    // Accepts the range message whether it spells out the range or only the upper bound.
    EXPECT_TRUE(shown[0].contains(QStringLiteral("1 ถึง 12")) ||
                shown[0].contains(QStringLiteral("12")))
        << shown[0].toStdString();
    EXPECT_EQ(shown[1], QStringLiteral("ไม่มีข้อมูลสถานที่นี้อยู่บนคอมพิวเตอร์เครื่องนี้ครับ !!!"));
    EXPECT_EQ(shown[2], QStringLiteral("ไม่มีข้อมูลฟาร์มนี้อยู่บนคอมพิวเตอร์เครื่องนี้ครับ!!!"));
}

TEST_F(CostForms, F5PicksAndANameThatIsNoFolderIsRefused)
{
    // The scripted answer to the pick list that F5 opens.
    messages().queuePick(QStringLiteral("SOW"));
    run(Id::UnitExpense, {[&](TCostReportForm &form) {
            chooseFarm(form);
            form.UnitNameEd->setFocus();
            QTest::keyClick(form.UnitNameEd, Qt::Key_F5);
            EXPECT_EQ(form.UnitNameEd->text(), QStringLiteral("SOW"));
            // The unit is committed only when the edit is left, and that sets UnitRef.
            QTest::keyClick(form.UnitNameEd, Qt::Key_Tab);
            EXPECT_EQ(ctx().UnitRef, s_farm->unit(stocktest::Sow));
            // A farm name with a slash is refused, and the edit and context keep the farm chosen
            // before.
            type(form.FarmNameEd, QStringLiteral("a/b"));
            EXPECT_EQ(form.FarmNameEd->text(), QStringLiteral("FARM"));
            EXPECT_EQ(ctx().FarmName, QStringLiteral("FARM"));
            form.DoneButton()->click();
        }});
    // F5 used up the queued pick.
    EXPECT_EQ(messages().pendingPicks(), 0);
    // The only message is the refusal of "a/b".
    EXPECT_EQ(messages().shownTexts().size(), 1);
}

TEST_F(CostForms, ARunWithoutAUnitIsRefusedAndLeavesNoTrace)
{
    const size_t shown = run(Id::UnitCost, {[&](TCostReportForm &form) {
                                 chooseFarm(form, QStringLiteral("FARM"));
                                 // With no unit chosen, Insert shows the run error and the dialog
                                 // stays open.
                                 insert(form);
                                 EXPECT_TRUE(form.isVisible());
                                 // With no earlier run to go back to, this gives the
                                 // no-previous-run message.
                                 form.PrevButton()->click();
                                 form.DoneButton()->click();
                             }});
    EXPECT_EQ(shown, 1u);
    EXPECT_EQ(messages().shownTexts(),
              QStringList({RunError + QStringLiteral("ไม่สามารถเข้าหาข้อมูลของยูนิตได้ครับ ???"),
                           reporting::NoPreviousRunText}));
    EXPECT_TRUE(output.shown.empty());
    // Item 2 stays empty, so the refused run stored no options.
    EXPECT_TRUE(stored(Id::UnitCost, 2).isEmpty()); // nothing saved
}

// Insert runs with the options typed; they come back at the next opening, and the
// "ตั้งค่าใหม่" of the report window brings the dialog back.
TEST_F(CostForms, OptionsOfARunComeBackAtTheNextOpening)
{
    // The fake report window asks to run again, so the runner shows the dialog a second time.
    output.closeWith = reporting::ReportOutput::Closed::RunAgain;
    const size_t shown =
        run(Id::UnitCost, {[&](TCostReportForm &form) {
                               chooseFarm(form);
                               type(form.UnitNameEd, QStringLiteral("fin"));
                               // The last day is typed in the short Thai form.
                               type(form.LastDayEd, QStringLiteral("28/2/66"));
                               type(form.nperiodsEd, QStringLiteral("2"));
                               // Button 1 is the price choice that is later read back as checked.
                               form.Group(CostChoice::PriceType)->button(1)->click();
                               insert(form);
                           },
                           [&](TCostReportForm &form) {
                               form.PrevButton()->click();
                               form.DoneButton()->click();
                           }});
    EXPECT_EQ(shown, 2u);
    ASSERT_EQ(output.shown.size(), 2u) << messages().shownTexts().join('|').toStdString();
    EXPECT_EQ(output.shown[0].reportId, Id::UnitCost);
    // The run and its rerun write to the same text file.
    EXPECT_EQ(output.shown[1].textFile, output.shown[0].textFile);
    QString farm, unit, count, price;
    // This time the report window closes with Done, so the dialog opens only once.
    output.closeWith = reporting::ReportOutput::Closed::Done;
    run(Id::UnitCost, {[&](TCostReportForm &form) {
            farm = form.FarmNameEd->text();
            unit = form.UnitNameEd->text();
            count = form.nperiodsEd->text();
            price = checked(form, CostChoice::PriceType);
            form.DoneButton()->click();
        }});
    EXPECT_EQ(farm, QStringLiteral("FARM"));
    // The typed "fin" was stored as the finisher unit's full name.
    EXPECT_EQ(unit, stocktest::Finisher);
    EXPECT_EQ(count, QStringLiteral("2"));
    EXPECT_EQ(price, QStringLiteral("ราคามาตรฐาน"));
}

// Esc in the progress window: nothing shown or stamped, and the dialog comes back.
TEST_F(CostForms, EscStopsARunWhichIsNeitherShownNorStamped)
{
    // The fake messages press Esc at progress update 1.
    messages().pressEscAtUpdate(1);
    const size_t shown = run(Id::FarmExpense, {[&](TCostReportForm &form) {
                                                   chooseFarm(form);
                                                   insert(form);
                                               },
                                               [&](TCostReportForm &form) {
                                                   // Prev finds no earlier run, which shows that the
                                                   // cancelled run left no stamp.
                                                   form.PrevButton()->click();
                                                   form.DoneButton()->click();
                                               }});
    EXPECT_EQ(shown, 2u);
    EXPECT_TRUE(output.shown.empty());
    // The cancelled run shows no message of its own. The only message is the no-previous-run one.
    EXPECT_EQ(messages().shownTexts(), QStringList{reporting::NoPreviousRunText});
}

TEST_F(CostForms, TheComparisonGridTakesNamesOfItsKind)
{
    QString layout;
    run(Id::UnitCostCompare, {[&](TCostReportForm &form) {
            chooseFarm(form, QStringLiteral("FARM"));
            QTableWidget *grid = form.StrGrid;
            grid->setFocus();
            // Rows 1, 3 and 7; a boar is not of the sow kind and the pick list is left.
            messages().queuePick(QString());
            for (const auto &[row, name] :
                 {std::pair{0, QStringLiteral("sow")}, std::pair{2, QStringLiteral("ps")},
                  std::pair{6, QStringLiteral("ps2")}, std::pair{4, QStringLiteral("boar")}})
                grid->item(row, 0)->setText(name);
            // Only the three names of the right kind are kept, in row order, each as its unit's
            // full name.
            EXPECT_EQ(form.GridNames(),
                      QStringList({stocktest::Sow, stocktest::Parent, stocktest::Parent2}));
            // Enter moves down to row 13 and no further.
            grid->setCurrentCell(11, 0);
            QTest::keyClick(grid, Qt::Key_Return);
            // The processEvents calls let the move triggered by Enter settle before the row is
            // read.
            QCoreApplication::processEvents();
            EXPECT_EQ(grid->currentRow(), 12);
            QTest::keyClick(grid, Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_EQ(grid->currentRow(), 12);
            insert(form);
        }});
    ASSERT_EQ(output.shown.size(), 1u) << messages().shownTexts().join('|').toStdString();
    reporting::TRepIniFile ini;
    ini.SetIniFileName(output.shown[0].layoutFile);
    ini.ReadIni();
    // A 35-wide label column followed by four 12-wide columns.
    EXPECT_EQ(ini.ColFormat(), QStringLiteral("<35|12|12|12|12"));
    EXPECT_EQ(ini.ColCount(), 5);
    // Eleven names or more: 12 data columns whatever their number.
    output.shown.clear();
    run(Id::UnitExpenseCompare, {[&](TCostReportForm &form) {
            chooseFarm(form);
            form.StrGrid->item(0, 0)->setText(stocktest::Sow);
            // Ten more sow units written in setup, typed in lowercase, make eleven names.
            for (int i = 1; i <= 10; ++i)
                form.StrGrid->item(i, 0)->setText(QStringLiteral("s%1").arg(i));
            EXPECT_EQ(form.GridNames().size(), 11);
            insert(form);
        }});
    ASSERT_EQ(output.shown.size(), 1u) << messages().shownTexts().join('|').toStdString();
    ini.SetIniFileName(output.shown[0].layoutFile);
    ini.ReadIni();
    EXPECT_EQ(ini.ColFormat(), QStringLiteral("<35") + QStringLiteral("|12").repeated(12));
    // The filter for kind 1: sow types 52 to 55, excluding 53.
    EXPECT_EQ(TCostReportForm::UnitKindFilter(1),
              QStringLiteral("(UnitType >= 52) and (UnitType <= 55) and not (UnitType = 53)"));
}

// Every dialog runs on the farm and writes its layout file; a screenshot of each.
TEST_F(CostForms, EveryDialogWritesItsLayoutFile)
{
    // Every cost report goes through the same steps, except the watch report, whose dialog is a
    // TWatch.
    for (const int id : cost::CostReportIds()) {
        if (id == cost::WatchReportId)
            continue; // its own dialog
        SCOPED_TRACE(id);
        output.shown.clear();
        run(id, {[&](TCostReportForm &form) {
                // CheckScreen returns the problems it finds on the form. The list must be empty
                // before the screenshot is taken.
                EXPECT_EQ(testsupport::CheckScreen(form, form.objectName()), QStringList());
                testsupport::SaveScreenshot(form, form.objectName());
                chooseFarm(form, QStringLiteral("FARM"));
                // Some dialogs have no unit edit, grid or period count. Those pointers are null,
                // and the step skips them.
                if (form.UnitNameEd)
                    type(form.UnitNameEd, stocktest::Sow);
                if (form.StrGrid) {
                    form.StrGrid->item(0, 0)->setText(QStringLiteral("SOW"));
                    form.StrGrid->item(1, 0)->setText(QStringLiteral("PS"));
                }
                type(form.LastDayEd, QStringLiteral("28/2/66"));
                if (form.nperiodsEd)
                    type(form.nperiodsEd, QStringLiteral("2"));
                insert(form);
            }});
        ASSERT_EQ(output.shown.size(), 1u) << messages().shownTexts().join('|').toStdString();
        // Each report's layout file must match its stored golden file, named by report id.
        testsupport::expectGoldenFile(
            QStringLiteral(TELLORN_TEST_SOURCE_DIR "/golden/layout-%1.ini").arg(id),
            output.shown[0].layoutFile);
    }
}

// Report 201 by keys: units and products in the grids, the set saved under its name and
// recalled at the next opening, Insert runs it.
TEST_F(CostForms, TheWithdrawalComparisonSavesItsSetAndRuns)
{
    // Form is TWatch here, so the runner's qobject_cast matches the watch dialog.
    run<cost::TWatch>(cost::WatchReportId, {[&](cost::TWatch &form) {
                          EXPECT_EQ(testsupport::CheckScreen(form, form.objectName()),
                                    QStringList());
                          testsupport::SaveScreenshot(form, QStringLiteral("TWatch"));
                          chooseFarm(form);
                          form.UnitGrid->item(0, 0)->setText(QStringLiteral("sow"));
                          form.UnitGrid->item(1, 0)->setText(QStringLiteral("office"));
                          type(form.SetNameEd, QStringLiteral("feeds"));
                          form.IngredGrid->item(0, 0)->setText(QStringLiteral("corn"));
                          // A name that is no product. On reopening the grid shows this row empty.
                          form.IngredGrid->item(1, 0)->setText(QStringLiteral("nothing"));
                          // Button 1 of the response-type group.
                          form.RespTypeGr->button(1)->click();
                          type(form.LastdayEd, QStringLiteral("28/2/66"));
                          type(form.nperiodsEd, QStringLiteral("2"));
                          insert(form);
                      }});
    ASSERT_EQ(output.shown.size(), 1u) << messages().shownTexts().join('|').toStdString();
    EXPECT_EQ(output.shown[0].reportId, cost::WatchReportId);
    QStringList units, products;
    QString set;
    // The second opening reads back what the first run saved.
    run<cost::TWatch>(cost::WatchReportId, {[&](cost::TWatch &form) {
                          for (int r = 0; r < 2; ++r) {
                              units << form.UnitGrid->item(r, 0)->text();
                              products << form.IngredGrid->item(r, 0)->text();
                          }
                          set = form.SetNameEd->text();
                          // Params() reports no products at this point, even though the grid shows
                          // CORN.
                          EXPECT_EQ(form.Params().Products.count, 0);
                          form.DoneButton()->click();
                      }});
    // The set name is kept in upper case.
    EXPECT_EQ(set, QStringLiteral("FEEDS"));
    EXPECT_EQ(products, QStringList({QStringLiteral("CORN"), QString()}));
    EXPECT_EQ(units.first(), stocktest::Sow);
    // Opens the watch files on the farm folder directly, without the dialog.
    cost::TWatchData data(ctx());
    ctx().zqFarmFilePath = s_farm->farmFolder();
    data.OpenWatchFiles();
    cost::IngredList list;
    // The lookup uses "Feeds" and still finds the set saved as FEEDS.
    ASSERT_TRUE(data.GetWatchSet(QStringLiteral("Feeds"), list));
    // Only CORN was saved, because the unknown name was dropped.
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.items[0].ProdName, QStringLiteral("CORN"));
}

// Report 201's grids by keys alone: a name typed into a cell and Enter is kept as the list
// holds it and the cursor goes to the next row, as with a name picked by F5, which the
// grid's caption names.
TEST_F(CostForms, ANameTypedIntoTheWatchGridsIsKeptOnEnter)
{
    QStringList kept, captions;
    QList<int> rows;
    run<cost::TWatch>(cost::WatchReportId, {[&](cost::TWatch &form) {
                          chooseFarm(form);
                          for (QTableWidget *grid : {form.UnitGrid, form.IngredGrid}) {
                              grid->setFocus();
                              grid->setCurrentCell(0, 0);
                              const QString typed = grid == form.UnitGrid ? QStringLiteral("sow")
                                                                          : QStringLiteral("corn");
                              // Each character goes to whatever widget has focus, so the first key
                              // opens the cell editor and the rest type into it.
                              for (const QChar c : typed)
                                  QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(),
                                                      Qt::Key_unknown, QString(c), Qt::NoModifier);
                              // Return commits the cell, replaces the text with the list's own
                              // name and moves the cursor to row 1.
                              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                              QCoreApplication::processEvents();
                              kept << grid->item(0, 0)->text();
                              rows << grid->currentRow();
                              // The grid's caption is the label whose buddy is that grid.
                              for (QLabel *label : form.findChildren<QLabel *>())
                                  if (label->buddy() == grid)
                                      captions << label->text();
                          }
                          form.DoneButton()->click();
                      }});
    EXPECT_EQ(kept, QStringList({stocktest::Sow, QStringLiteral("CORN")}))
        << kept.join('|').toStdString();
    EXPECT_EQ(rows, QList<int>({1, 1}));
    ASSERT_EQ(captions.size(), 2);
    for (const QString &caption : captions)
        EXPECT_TRUE(caption.contains(QStringLiteral("F5"))) << caption.toStdString();
}

// A farm that lacks the chosen set: the question, and No leaves the set and its products.
TEST_F(CostForms, AFarmWithoutTheSetAsksWhetherToKeepItsName)
{
    // Two calls, the second keeping the rows the first stored: site and farm, then the set name
    // and its first product.
    store(cost::WatchReportId, {{1, QStringLiteral("SITE")}, {2, QStringLiteral("FARM")}});
    store(cost::WatchReportId, {{15, QStringLiteral("OTHERS")}, {16, QStringLiteral("CORN")}});
    // The answer to the question about the missing set.
    messages().queueAnswer(core::Answer::No);
    QString set, product;
    run<cost::TWatch>(cost::WatchReportId, {[&](cost::TWatch &form) {
                          EXPECT_EQ(form.SetNameEd->text(), QStringLiteral("OTHERS"));
                          // Switching to FARM2, which lacks the OTHERS set, asks the question. The
                          // No answer clears the set and its products.
                          type(form.FarmNameEd, QStringLiteral("farm2"));
                          set = form.SetNameEd->text();
                          product = form.IngredGrid->item(0, 0)->text();
                          form.DoneButton()->click();
                      }});
    const QStringList shown = messages().shownTexts();
    ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    // The question names the missing set and begins with a fixed text.
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("ไม่พบชื่อชุดปัจจัยการผลิต OTHERS สำหรับฟาร์มนี้")));
    EXPECT_TRUE(set.isEmpty());
    EXPECT_TRUE(product.isEmpty());
}
