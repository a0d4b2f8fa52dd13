// The option forms of reports 218, 254, 256 and 253: their checks and messages, the pig type
// menu, the unit grids, the saved slots, a second run of 253 on the workstation, and a
// screenshot of each.
#include "cashreports/forms/chkpiginvform.h"
#include "cashreports/forms/feedmixform.h"
#include "cashreports/forms/hogpriceform.h"
#include "cashreports/forms/pigtypeboxes.h"
#include "cashreports/forms/hogsoldform.h"
#include "cashreports/forms/hogsoldunitgrid.h"
#include "cashreports/forms/ingredpriceform.h"
#include "cashreports/forms/productsetblock.h"
#include "cashreports/forms/sumpurchaseform.h"
#include "cashreports/forms/stockcardform.h"
#include "cashreports/forms/sumstockform.h"
#include "cashreports/forms/sumtransacform.h"
#include "cashreports/forms/translistform.h"
#include "cashreports/forms/menuform.h"
#include "cashreports/sumpurchasewriter.h"
#include "core/forms/jxedit.h"
#include "core/forms/maincommands.h"
#include "core/forms/uprn.h"
#include "core/zqdate.h"
#include "db/query.h"
#include "farmdata/farmdata.h"
#include "menufixture.h"
#include "reporting/repdata.h"
#include "reporting/reportfile.h"
#include "sowreports/tests/fakeoutput.h"
#include "cashreports/reportdata.h"
#include "farmtables/farmtables.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/printers.h"
#include "testsupport/screenwalk.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

#include <map>

#include <gtest/gtest.h>

#include <optional>

using namespace cashreports;

namespace {

namespace U = farmdata::UnitNameFields;
// Twelve characters long; the tests type it in lower case and expect the grids to give it back
// whole and in upper case, so no length limit or case rule may cut or change a name of this size.
const QString LongUnit = QStringLiteral("FINISHERNO02");
// The one message the tests expect when a run is tried with no pig type ticked.
const QString NoTypeText = QStringLiteral("ท่านต้องเลือกประเภทของสุกรด้วยครับ !!!");
// The one message the tests expect when a run is tried with the some-units choice and no known
// unit in the grid.
const QString NoUnitText = QStringLiteral("กรุณาเลือกยูนิตที่ต้องการออกรายงาน");

// Each test starts with a farm named PIGS holding three active units, the fixture's date put in
// the global context, the cash report menu opened, and the message log emptied, so that told()
// only ever holds what the test's own steps caused.
class PigFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The farm's number is written as the herd number of every unit row below and is later
        // handed to the child program of the feed mix test.
        herd = f.addFarm(QStringLiteral("PIGS"));
        // FIN and the twelve-character unit share one unit type and SALE has another; each row
        // gets status 1.
        for (const auto &[name, type] :
             {std::pair{QStringLiteral("FIN"), 57}, {LongUnit, 57}, {QStringLiteral("SALE"), 59}})
            stocktest::appendRow(
                f.siteFolder(), farmtables::File::UnitName,
                {{U::HerdNumber, herd}, {U::UnitName, name}, {U::UnitType, type}, {U::Status, 1}});
        // The global date is saved here and put back in TearDown, so a test cannot leave the
        // fixture's date behind for later tests.
        m_today = core::globalContext().today;
        core::globalContext().today = f.ctx.today; // the option edits check dates against it
        // The menu is built with no parent on the fixture's context; opening it is what lets the
        // reports read and save their option slots through RepData().
        menu = std::make_unique<TjxCashReport>(nullptr, f.ctx);
        menu->bbOpenClick();
        // Messages shown while the menu opened are dropped, so the first told() of a test compares
        // only the test's own messages.
        f.messages.clear();
    }
    void TearDown() override
    {
        // The date is put back before the menu closes; the menu is closed only if it is still
        // open, so a test that closed it does not close it twice.
        core::globalContext().today = m_today;
        if (menu && menu->ReportSystemOpen())
            menu->bbCloseClick();
    }
    // Writes the given texts into numbered option rows of the report, as an earlier use of its
    // form would have left them; rows not in the map are not written.
    void storeOptions(int id, const std::map<int, QString> &values)
    {
        reporting::ReportOptions options;
        for (const auto &[slot, text] : values)
            options[reporting::OptionSlot::Row(slot)] = text;
        // The form then reads these slots when it opens, so a test can start a form in a chosen
        // state, such as the some-units mode or a farm already filled in.
        menu->RepData()->SaveReportParam(id, options);
    }
    // Reads back what the form saved for the report, so a test can check the slots after a run.
    reporting::ReportOptions savedOptions(int id)
    {
        reporting::ReportOptions options;
        menu->RepData()->GetReportParam(id, options);
        return options;
    }
    // Runs a report's form; `script` works it each time it is shown (Accepted: the user
    // leaves it).
    template <typename Form>
    void runForm(const std::function<int(Form &)> &script,
                 void (*runner)(int, core::GlobalContext &))
    {
        // While this scope lives, every dialog the report runs modally is handed to the lambda.
        // The reference dynamic_cast throws std::bad_cast if the dialog is not of type Form. A
        // script that returns Rejected after a run whose output closes with RunAgain gets the form
        // shown again; returning Accepted calls done() and the form is left, which ends the
        // report.
        core::MainCommands::ScopedModalRunner modal([&](QDialog &dialog) {
            auto &form = dynamic_cast<Form &>(dialog);
            const int result = script(form);
            if (result == QDialog::Accepted)
                form.done(result);
            return result;
        });
        // The report's entry point runs on the fixture's context and opens its form under the hook
        // above; the call returns once the script has let the form go.
        runner(1, f.ctx);
    }
    // Types a name into a grid row and leaves the row, as the keyboard does.
    static void typeIntoGrid(UnitGrid &grid, int row, const QString &text)
    {
        // Grid rows count from 1 while table cells count from 0, so grid row 2 is table row 1: the
        // cursor is put on that row, the text is set, and the cursor is moved to the next table
        // row, so the form's leave-cell handling looks the name up and upper-cases it as it would
        // after a key press.
        grid.setCurrentCell(row - 1, 1);
        grid.SetCell(row, text);
        grid.setCurrentCell(row, 1); // the row is left: its cell is taken
    }

    // No printer names are listed, so the report code sees a machine with no printer unless a test
    // installs its own printer system.
    testsupport::TestPrinters printers; // none
    // Declared after the printer list it uses, so the list is built before the scope and destroyed
    // after it, as the language orders members.
    uPrn::ScopedPrinterSystem printerScope{printers};
    cashtest::MenuFixture f;
    // Reports send their output here instead of a viewer; tests read shown[] and set closeWith to
    // choose how the viewer is left.
    sowtest::FakeOutput output;
    reporting::ScopedReportOutput outputScope{output};
    // Declared after the fixture f, so the menu is destroyed before the context it was built on.
    std::unique_ptr<TjxCashReport> menu;
    int herd = 0;
    double m_today = 0;
    // All shown messages are joined with '|', so comparing the result with one message text also
    // proves that this was the only message shown.
    std::string told() const
    {
        return f.messages.shownTexts().join(QLatin1Char('|')).toStdString();
    }
};

TEST_F(PigFormTest, HogPriceNeedsAFarmThenATypeAndKeepsNoTicks)
{
    // Used before on the central site with no farm; a damaged period count.
    storeOptions(HogPriceReportId, {{1, QStringLiteral("ส่วนกลาง")}, {5, QStringLiteral("40")}});
    int shown = 0;
    runForm<THogPrice>(
        [&](THogPrice &form) {
            // Only the first showing is worked; the showing that comes back after the RunAgain
            // output is left at once.
            if (shown++ > 0)
                return int(QDialog::Accepted);
            // The damaged period count must come back inside 1 to 12 on opening.
            EXPECT_EQ(form.nperiodsEd->text().toInt() >= 1 && form.nperiodsEd->text().toInt() <= 12,
                      true)
                << form.nperiodsEd->text().toStdString();
            // A type is ticked first, so the run below fails on the farm check alone.
            form.Panel1->Box(7)->setChecked(true);
            form.RunButtonClick(); // no farm: no parameter file is read or made anywhere
            EXPECT_EQ(told(), NoReportFarmText.toStdString());
            form.FarmEd()->setText(QStringLiteral("PIGS"));
            // N2Click clears every tick and N1Click ticks all nine types; the run with none ticked
            // must stop with the type message.
            form.Panel1->N2Click();
            EXPECT_TRUE(form.Panel1->TickedTypes().isEmpty());
            f.messages.clear();
            form.RunButtonClick();
            EXPECT_EQ(told(), NoTypeText.toStdString());
            form.Panel1->N1Click();
            EXPECT_EQ(form.Panel1->TickedTypes().size(), 9);
            form.Panel1->N2Click();
            form.Panel1->Box(1)->setChecked(true);
            form.Panel1->Box(7)->setChecked(true);
            // RunAgain makes the output close asking for another run, so the form is shown a
            // second time.
            output.closeWith = reporting::ReportOutput::Closed::RunAgain;
            form.RunButtonClick();
            // The chosen types reach the parameters in box order, as 1 then 7.
            EXPECT_EQ(form.Params().types, QList<int>({1, 7}));
            return int(QDialog::Rejected);
        },
        &RunHogPriceReport);
    // Two showings and one output: the runs stopped by the farm and type checks show no report.
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(output.shown.size(), 1u);
    EXPECT_EQ(output.shown[0].reportId, HogPriceReportId);
    EXPECT_TRUE(QFile::exists(output.shown[0].layoutFile));
    // The parameter file named here must not be made in the working folder.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("KTParam.PAM"))));
    // The ticks are not kept.
    runForm<THogPrice>(
        [&](THogPrice &form) {
            // A new run of the report shows no ticks, whatever was ticked in the run before.
            EXPECT_TRUE(form.Panel1->TickedTypes().isEmpty());
            return int(QDialog::Accepted);
        },
        &RunHogPriceReport);
}

TEST_F(PigFormTest, HogSoldGridBuyerAndSlots)
{
    // Slot 2 gives the farm and slot 3 the some-units mode; the unit names are read from slot 4
    // onward.
    storeOptions(HogSoldReportId, {{2, QStringLiteral("PIGS")}, {3, QStringLiteral("บางยูนิต")}});
    int shown = 0;
    runForm<TjxHogSold>(
        [&](TjxHogSold &form) {
            if (shown++ > 0)
                return int(QDialog::Accepted);
            // The partner table came into the farm folder, and only there.
            EXPECT_TRUE(
                QFile::exists(f.farmFolder(QStringLiteral("PIGS")) + farmtables::File::Clients));
            // The units mode comes from slot 3, while the buyer choice starts on all clients with
            // its list disabled.
            EXPECT_TRUE(form.rbSomeUnit->isChecked());
            EXPECT_TRUE(form.rbAllClients->isChecked());
            EXPECT_FALSE(form.cbClients->isEnabled());
            form.pnPigType->Box(7)->setChecked(true);
            // With some units chosen and the grid empty, the run stops on the unit check.
            form.RunButtonClick();
            EXPECT_EQ(told(), NoUnitText.toStdString());
            // Twelve characters typed in lower case are kept whole and found.
            typeIntoGrid(*form.unitGrid, 1, QStringLiteral("nosuch"));
            typeIntoGrid(*form.unitGrid, 2, QStringLiteral("finisherno02"));
            EXPECT_EQ(form.unitGrid->Cell(2), LongUnit);
            typeIntoGrid(*form.unitGrid, 3, QStringLiteral("sale"));
            // Clearing the ticks makes the next run stop on the type check, before any buyer is
            // taken.
            form.pnPigType->N2Click();
            f.messages.clear();
            form.RunButtonClick();
            EXPECT_EQ(told(), NoTypeText.toStdString());
            form.pnPigType->Box(7)->setChecked(true);
            // Choosing some clients enables the client list so a buyer can be typed.
            form.rbSomeClients->click();
            EXPECT_TRUE(form.cbClients->isEnabled());
            // A buyer name with Thai letters and an apostrophe must reach the parameters
            // unchanged.
            form.cbClients->setEditText(QStringLiteral("ร้าน O'Neil"));
            form.cbClientsExit();
            output.closeWith = reporting::ReportOutput::Closed::RunAgain;
            form.RunButtonClick();
            EXPECT_EQ(form.Params().buyer, QStringLiteral("ร้าน O'Neil"));
            // Two units remain, since the unknown name is dropped from the run.
            EXPECT_EQ(form.Params().units.size(), 2);
            // The grid closed up over the unknown name.
            EXPECT_EQ(form.unitGrid->Cell(1), LongUnit);
            EXPECT_EQ(form.unitGrid->Cell(2), QStringLiteral("SALE"));
            EXPECT_EQ(form.unitGrid->Cell(3), QString());
            return int(QDialog::Rejected);
        },
        &RunHogSoldReport);
    ASSERT_EQ(output.shown.size(), 1u);
    // The units are saved from slot 4 on in their closed-up order, and slot 6 is left empty after
    // the two names.
    const reporting::ReportOptions saved = savedOptions(HogSoldReportId);
    EXPECT_EQ(saved[reporting::OptionSlot::Row(3)], QStringLiteral("บางยูนิต"));
    EXPECT_EQ(saved[reporting::OptionSlot::Row(4)], LongUnit);
    EXPECT_EQ(saved[reporting::OptionSlot::Row(5)], QStringLiteral("SALE"));
    EXPECT_EQ(saved[reporting::OptionSlot::Row(6)], QString());
}

TEST_F(PigFormTest, HogSoldWithoutAFarmCopiesNoPartnerTable)
{
    // The working folder is switched to an empty temporary folder and put back at the end, so any
    // file the form writes there would be counted.
    const QString before = QDir::currentPath();
    testsupport::TempFolder work;
    QDir::setCurrent(work.path());
    runForm<TjxHogSold>(
        [&](TjxHogSold &form) {
            // With no farm stored the client list stays empty, and no file is written into the
            // working folder.
            EXPECT_EQ(form.cbClients->count(), 0);
            return int(QDialog::Accepted);
        },
        &RunHogSoldReport);
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files).isEmpty());
    QDir::setCurrent(before);
}

TEST_F(PigFormTest, ChkPigInvUnitsAndSlots)
{
    // For this report slot 7 holds the some-units mode and the unit names start at slot 8.
    storeOptions(ChkPigInvReportId, {{2, QStringLiteral("PIGS")}, {7, QStringLiteral("บางยูนิต")}});
    int shown = 0;
    runForm<TjxChkPigInv>(
        [&](TjxChkPigInv &form) {
            if (shown++ > 0)
                return int(QDialog::Accepted);
            EXPECT_TRUE(form.unitGrid->isEnabled());
            form.RunButtonClick();
            EXPECT_EQ(told(), NoUnitText.toStdString());
            // Names in rows 4 and 9 with empty rows around them; the run takes both.
            typeIntoGrid(*form.unitGrid, 4, QStringLiteral("finisherno02"));
            EXPECT_EQ(form.unitGrid->Cell(4), LongUnit);
            typeIntoGrid(*form.unitGrid, 9, QStringLiteral("fin"));
            output.closeWith = reporting::ReportOutput::Closed::RunAgain;
            form.RunButtonClick();
            EXPECT_EQ(form.Params().units.size(), 2);
            // Choosing all units disables the grid.
            form.rbAllUnit->click();
            EXPECT_FALSE(form.unitGrid->isEnabled());
            return int(QDialog::Rejected);
        },
        &RunChkPigInvReport);
    ASSERT_EQ(output.shown.size(), 1u);
    // The two names are saved in slots 8 and 9 with no gap, and slot 10 is left empty.
    const reporting::ReportOptions saved = savedOptions(ChkPigInvReportId);
    EXPECT_EQ(saved[reporting::OptionSlot::Row(8)], LongUnit);
    EXPECT_EQ(saved[reporting::OptionSlot::Row(9)], QStringLiteral("FIN"));
    EXPECT_EQ(saved[reporting::OptionSlot::Row(10)], QString());
}

TELLORN_CHILD(feedmixformholder)
{
    // The child builds its context from the arguments the parent passes; the two numbers are
    // passed as they stand.
    core::GlobalContext ctx = stocktest::childContext(args, 45000, 1);
    cashreports::TReportData data(ctx);
    // If the feed mix files cannot be opened the parent is told "failed" and the child ends with
    // 1.
    if (!data.OpenFeedMixFiles()) {
        testsupport::tellParent(QStringLiteral("failed"));
        return 1;
    }
    // The files stay open while the child waits for the parent's line, so the parent's run happens
    // while another program on the workstation holds them.
    testsupport::tellParent(QStringLiteral("held"));
    testsupport::readFromParent();
    return 0;
}

// The other program of the workstation runs 253: this run ends in the error box and the
// form comes back; once the other is done, the run goes through.
TEST_F(PigFormTest, FeedMixOneRunAtATimeOnTheWorkstation)
{
    // The child gets the program path, site folder, farm folder, private folder and herd number,
    // and works on the same farm as the form.
    storeOptions(FeedMixReportId, {{2, QStringLiteral("PIGS")}});
    const QString farm = f.farmFolder(QStringLiteral("PIGS"));
    testsupport::ChildProcess other(
        QStringLiteral("feedmixformholder"),
        {f.ctx.programpath, f.siteFolder(), farm, f.ctx.zqPrivateDir, QString::number(herd)});
    // The form is run only after the child says it holds the files.
    ASSERT_EQ(other.readLine(), QStringLiteral("held"));
    int shown = 0;
    runForm<TFeedMix>(
        [&](TFeedMix &form) {
            ++shown;
            // First showing: the run must fail with a single message that begins with the run
            // error text, and Rejected brings the form back.
            if (shown == 1) {
                form.RunButtonClick();
                EXPECT_EQ(f.messages.shownTexts().size(), 1);
                EXPECT_TRUE(f.messages.shownTexts().value(0).startsWith(reporting::RunErrorText));
                return int(QDialog::Rejected);
            }
            // Second showing: the child is let go and must end with 0 before the same run is tried
            // again, which then goes through with a RunAgain output.
            if (shown == 2) {
                other.writeLine(QStringLiteral("done"));
                EXPECT_EQ(other.waitForExit(), 0);
                output.closeWith = reporting::ReportOutput::Closed::RunAgain;
                form.RunButtonClick();
                return int(QDialog::Rejected);
            }
            return int(QDialog::Accepted);
        },
        &RunFeedMixReport);
    // Three showings and one output: the failed run showed no report.
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(output.shown.size(), 1u);
}

TEST_F(PigFormTest, ScreenshotsOfTheOptionForms)
{
    // Options stored here give these two forms a farm, and for the purchase summary a set choice
    // in slot 7, when they are built below.
    storeOptions(HogSoldReportId, {{2, QStringLiteral("PIGS")}});
    storeOptions(SumPurchaseReportId, {{2, QStringLiteral("PIGS")}, {7, QStringLiteral("1")}});
    // Each entry pairs the class name, used as the screenshot title, with a maker that builds the
    // form with no parent on the fixture's context.
    const std::pair<const char *, std::function<std::unique_ptr<QWidget>()>> forms[] = {
        {"THogPrice", [&] { return std::make_unique<THogPrice>(nullptr, f.ctx); }},
        {"TjxHogSold", [&] { return std::make_unique<TjxHogSold>(nullptr, f.ctx); }},
        {"TjxChkPigInv", [&] { return std::make_unique<TjxChkPigInv>(nullptr, f.ctx); }},
        {"TFeedMix", [&] { return std::make_unique<TFeedMix>(nullptr, f.ctx); }},
        {"TIngredPrice", [&] { return std::make_unique<TIngredPrice>(nullptr, f.ctx); }},
        {"TjxSumPurchase", [&] { return std::make_unique<TjxSumPurchase>(nullptr, f.ctx); }},
    };
    for (const auto &[name, make] : forms) {
        std::unique_ptr<QWidget> window = make();
        // FormCreate is called by hand because no report runner opens these forms; the static_cast
        // needs every listed form to be a TReportForm.
        static_cast<reporting::TReportForm &>(*window).FormCreate();
        window->show();
        const QString title = QString::fromLatin1(name);
        // CheckScreen gives back a list of problems found on the window; joined, it must be empty.
        EXPECT_EQ(testsupport::CheckScreen(*window, title).join(QLatin1Char('|')).toStdString(),
                  "");
        EXPECT_TRUE(testsupport::SaveScreenshot(*window, title));
    }
}

// --- Product sets (217, 257) -------------------------------------------------------------

class SetFormTest : public PigFormTest {
protected:
    void SetUp() override
    {
        PigFormTest::SetUp();
        // Two products are added to the PIGS farm with class 601, the class the stock summary test
        // expects its class choice to give.
        const QString farm = f.farmFolder(QStringLiteral("PIGS"));
        for (const char *name : {"ข้าวโพด", "ปลาป่น"})
            stocktest::appendRow(farm, farmtables::File::Product,
                                 {{farmtables::fld::ProdName, QString::fromUtf8(name)},
                                  {farmtables::fld::ProdClass, 601},
                                  {farmtables::fld::StdUnit, 1},
                                  {farmtables::fld::Deleted, 1}});
    }
};

TEST_F(SetFormTest, IngredPriceChecksTheFarmAndTheSetThenSavesIt)
{
    // Slot 1 names the central site, so the form opens with no farm filled in.
    storeOptions(IngredPriceReportId,
                 {{1, QStringLiteral("ส่วนกลาง")}}); // used before, with no farm
    int shown = 0;
    runForm<TIngredPrice>(
        [&](TIngredPrice &form) {
            if (shown++ > 0)
                return int(QDialog::Accepted);
            // The farm is checked first, then the set name, then the product names, each run
            // stopping at the first failing check.
            form.RunButtonClick();
            EXPECT_EQ(told(), "กรุณาเลือกฟาร์มที่ต้องการออกรายงาน");
            form.FarmEd()->setText(QStringLiteral("PIGS"));
            f.messages.clear();
            form.RunButtonClick();
            EXPECT_EQ(told(), "กรุณาให้ชื่อชุดปัจจัยการผลิตที่ต้องการออกรายงาน");
            form.Set().edSetName->setEditText(QStringLiteral("ชุดอาหาร"));
            // A grid holding only an unknown name counts as a set with no product.
            typeIntoGrid(*form.Set().IngredGrid, 1, QStringLiteral("ไม่มี"));
            f.messages.clear();
            form.RunButtonClick();
            EXPECT_EQ(told(), "กรุณาให้ชื่อปัจจัยการผลิตที่ต้องการออกรายงาน");
            // Products in rows 2 and 4 reach the parameters in grid order with the gap dropped and
            // the unknown name of row 1 gone.
            typeIntoGrid(*form.Set().IngredGrid, 2, QStringLiteral("ปลาป่น"));
            typeIntoGrid(*form.Set().IngredGrid, 4, QStringLiteral("ข้าวโพด"));
            output.closeWith = reporting::ReportOutput::Closed::RunAgain;
            form.RunButtonClick();
            EXPECT_EQ(form.Params().products,
                      QStringList({QStringLiteral("ปลาป่น"), QStringLiteral("ข้าวโพด")}));
            return int(QDialog::Rejected);
        },
        &RunIngredPriceReport);
    ASSERT_EQ(output.shown.size(), 1u);
    // The set name goes to slot 3 and the products to slots 4 and 5, in the order they were typed.
    const reporting::ReportOptions saved = savedOptions(IngredPriceReportId);
    EXPECT_EQ(saved[reporting::OptionSlot::Row(3)], QStringLiteral("ชุดอาหาร"));
    EXPECT_EQ(saved[reporting::OptionSlot::Row(4)], QStringLiteral("ปลาป่น"));
    EXPECT_EQ(saved[reporting::OptionSlot::Row(5)], QStringLiteral("ข้าวโพด"));
    // The set was saved in the farm and comes back when the form opens again.
    runForm<TIngredPrice>(
        [&](TIngredPrice &form) {
            // On reopening, the set is read back from the farm in name order, so the product saved
            // second is now in row 1.
            EXPECT_EQ(form.Set().IngredGrid->Cell(1), QStringLiteral("ข้าวโพด"));
            EXPECT_EQ(form.Set().edSetName->currentText(), QStringLiteral("ชุดอาหาร"));
            return int(QDialog::Accepted);
        },
        &RunIngredPriceReport);
}

TEST_F(SetFormTest, SumPurchaseChecksFiguresFarmAndSet)
{
    storeOptions(SumPurchaseReportId,
                 {{1, QStringLiteral("ส่วนกลาง")}}); // used before, with no farm
    int shown = 0;
    // The program's page length: kept without a printer, the report's 37 lines with one.
    reporting::SetExactLinesPerPage(26);
    testsupport::TestPrinters laser;
    laser.names = QStringList{QStringLiteral("Laser")};
    // Empty until the second showing, when a printer system with one printer is installed for the
    // rest of the test.
    std::optional<uPrn::ScopedPrinterSystem> withPrinter;
    runForm<TjxSumPurchase>(
        [&](TjxSumPurchase &form) {
            // shown starts at 0, so this branch runs on the second showing: with a printer the run
            // sets the report's own page length.
            if (shown++ == 1) {
                EXPECT_EQ(reporting::LinesPerPage(), 26);
                withPrinter.emplace(laser);
                form.RunButtonClick();
                EXPECT_EQ(reporting::LinesPerPage(), SumPurchasePageLines);
                return int(QDialog::Rejected);
            }
            // The third showing, after the second run's output, leaves the form.
            if (shown > 1)
                return int(QDialog::Accepted);
            // Unticking the one figure ticked by default leaves no figure, so the first run stops
            // on the figure check.
            EXPECT_TRUE(form.cbQuan->isChecked());
            form.cbQuan->click();
            form.RunButtonClick(); // the figures come before the farm
            EXPECT_EQ(told(), "กรุณาระบุรายละเอียดที่ต้องการแสดง");
            form.cbValue->click();
            form.cbUPrice->click();
            f.messages.clear();
            // Choosing a set with no farm shows the farm message and puts the choice back on all
            // products.
            form.rbSelectSomeIngred->click();
            EXPECT_EQ(told(), "กรุณาระบุฟาร์มที่ต้องการออกรายงาน");
            EXPECT_TRUE(form.rbSelectAll->isChecked());
            form.FarmEd()->setText(QStringLiteral("PIGS"));
            // FarmStep takes the farm typed in the edit, after which the set choice is allowed and
            // enables the grid.
            form.FarmStep();
            form.rbSelectSomeIngred->click();
            EXPECT_TRUE(form.Set().IngredGrid->isEnabled());
            form.Set().edSetName->setEditText(QStringLiteral("ชุดซื้อ"));
            typeIntoGrid(*form.Set().IngredGrid, 1, QStringLiteral("ข้าวโพด"));
            form.rbWantUnit->click();
            output.closeWith = reporting::ReportOutput::Closed::RunAgain;
            f.messages.clear();
            // With figures, farm, set and unit choice in place the run shows no message; the
            // parameters carry the unticked quantity and the chosen per-unit view.
            form.RunButtonClick();
            EXPECT_EQ(told(), "");
            EXPECT_FALSE(form.Params().everyProduct);
            EXPECT_EQ(form.Params().products.size(), 1);
            EXPECT_TRUE(form.Params().byUnit);
            EXPECT_FALSE(form.Params().quantity);
            return int(QDialog::Rejected);
        },
        &RunSumPurchaseReport);
    // Two outputs: one from the run without a printer and one from the run with it.
    ASSERT_EQ(output.shown.size(), 2u);
    reporting::ResetLinesPerPage();
    const reporting::ReportOptions saved = savedOptions(SumPurchaseReportId);
    // Each slot is compared with its expected text, and the slot number is printed with any
    // failure.
    const std::pair<int, QString> slotValues[] = {
        {7, QStringLiteral("1")},  {8, QStringLiteral("ชุดซื้อ")}, {9, QStringLiteral("ข้าวโพด")},
        {10, QString()},           {21, QStringLiteral("1")},   {22, QStringLiteral("0")},
        {23, QStringLiteral("1")}, {24, QStringLiteral("1")}};
    for (const auto &[slot, value] : slotValues)
        EXPECT_EQ(saved[reporting::OptionSlot::Row(slot)], value) << slot;
}

} // namespace

namespace {

// The product choice every stock and input form shares, on its own: a set is listed in name
// order and upper-cased, an emptied middle row closes up at the run, another farm without
// the set asks whether to keep its name, and the set choice needs a farm.
TEST_F(SetFormTest, TheProductChoiceKeepsItsSetsAsTheFormsUseThem)
{
    // A reference, so onFarm below changes the context every product choice box in this test
    // reads.
    core::GlobalContext &c = f.ctx;
    ASSERT_GT(c.HerdRef, 0); // FARM1 of the workstation
    const int farm1 = c.HerdRef;
    const QString farm1Folder = c.zqFarmFilePath;
    const QString pigs = f.farmFolder(QStringLiteral("PIGS"));
    // Names in mixed case and out of order; the checks below need them upper-cased and listed in
    // name order.
    for (const char *name : {"premix b", "Premix A", "Salt"})
        stocktest::appendRow(pigs, farmtables::File::Product,
                             {{farmtables::fld::ProdName, QString::fromUtf8(name)},
                              {farmtables::fld::ProdClass, 609},
                              {farmtables::fld::StdUnit, 1},
                              {farmtables::fld::Deleted, 1}});
    // Switches the context's farm number and folder, as picking another farm would.
    auto onFarm = [&](int herdRef, const QString &folder) {
        c.HerdRef = herdRef;
        c.zqFarmFilePath = folder;
    };
    onFarm(herd, pigs);
    std::map<int, QString> stored;
    // The box reads and writes the map through this reference; operator[] makes an empty entry for
    // any slot not yet written, which is why unwritten slots compare equal to an empty text.
    const reporting::SlotOf option = [&](int s) -> QString & { return stored[s]; };
    QWidget farmEdit;
    // The three buttons are, in order, all products, products with a stock record, and a set; the
    // numbers after the captions are passed as they stand.
    const ProductChoiceBox::Buttons buttons{
        {QStringLiteral("rbSelectAll"), QStringLiteral("rbHasRecord"),
         QStringLiteral("rbSelectSomeIngred")},
        {QStringLiteral("ปัจจัยการผลิตทุกตัว"), QStringLiteral("เฉพาะที่มีการบันทึกสต๊อค"),
         QStringLiteral("เลือกจากชุดปัจจัยการผลิต")},
        2,
        0,
        1,
        true,
        {}};
    auto open = [&] {
        // Slot 7 holds the choice and slot 8 the set name; the set's products fill slot 9 onward,
        // one per grid row.
        auto box = std::make_unique<ProductChoiceBox>(c, option, 7, 8, buttons, &farmEdit);
        // FarmLoaded comes before the choice row is read, so a set choice read from slot 7 finds
        // the farm already known.
        box->FarmLoaded();
        box->Row(7).load(option);
        return box;
    };
    const QString mix = QStringLiteral("MIX");
    {
        // "2" picks the third button, the set, so the box opens with the set chosen.
        stored[7] = QStringLiteral("2");
        auto box = open();
        ASSERT_TRUE(box->SetChosen());
        ProductSetBlock &set = *box->Set();
        set.edSetName->setEditText(QStringLiteral("mix"));
        // Leaving the name edit stores it upper-cased, "mix" becoming "MIX" in slot 8.
        box->SetNameExit();
        EXPECT_EQ(stored[8], mix);
        typeIntoGrid(*set.IngredGrid, 1, QStringLiteral("salt"));
        typeIntoGrid(*set.IngredGrid, 2, QStringLiteral("premix b"));
        typeIntoGrid(*set.IngredGrid, 3, QStringLiteral("premix a"));
        EXPECT_EQ(set.IngredGrid->Cell(1), QStringLiteral("SALT"));
        EXPECT_EQ(stored[9], QStringLiteral("SALT"));
        // Emptying row 2 empties slot 10 at once; the close-up only happens when the set is taken.
        typeIntoGrid(*set.IngredGrid, 2, QString());
        EXPECT_EQ(stored[10], QString());
        QList<int> codes;
        // TakeSet skips the empty row, so two codes come back and the grid and slots 9 to 11 close
        // up over the gap.
        ASSERT_TRUE(box->TakeSet(codes)) << told();
        EXPECT_EQ(codes.size(), 2);
        EXPECT_EQ(set.IngredGrid->Names().mid(0, 3),
                  QStringList({QStringLiteral("SALT"), QStringLiteral("PREMIX A"), QString()}));
        EXPECT_EQ(stored[10], QStringLiteral("PREMIX A"));
        EXPECT_EQ(stored[11], QString());
    }
    // The first box is gone with its scope; a new one reads the saved set back from the farm in
    // name order.
    auto box = open(); // the saved set comes back in name order
    ProductSetBlock &set = *box->Set();
    EXPECT_EQ(set.IngredGrid->Names().mid(0, 2),
              QStringList({QStringLiteral("PREMIX A"), QStringLiteral("SALT")}));

    // To FARM1, which lacks the set: No empties the name, the slot and the grid.
    f.messages.queueAnswer(core::Answer::No);
    onFarm(farm1, farm1Folder);
    box->FarmChanged();
    // No pending answer proves the keep-the-name question was asked exactly once.
    EXPECT_EQ(f.messages.pendingAnswers(), 0);
    EXPECT_EQ(stored[8], QString());
    EXPECT_EQ(set.edSetName->currentText(), QString());
    EXPECT_EQ(set.IngredGrid->Cell(1), QString());
    // Back on PIGS with the name typed again, then to FARM1 answering Yes: name and grid kept.
    onFarm(herd, pigs);
    box->FarmChanged();
    // Typing the name again on PIGS loads the set's rows from that farm.
    set.edSetName->setEditText(mix);
    box->SetNameExit();
    EXPECT_EQ(set.IngredGrid->Cell(1), QStringLiteral("PREMIX A"));
    f.messages.queueAnswer(core::Answer::Yes);
    onFarm(farm1, farm1Folder);
    // Answering Yes on a farm without the set keeps the name in slot 8 and the rows in the grid.
    box->FarmChanged();
    EXPECT_EQ(f.messages.pendingAnswers(), 0);
    EXPECT_EQ(stored[8], mix);
    EXPECT_EQ(set.IngredGrid->Cell(1), QStringLiteral("PREMIX A"));

    // Without a farm the set cannot be chosen: the other choice comes back.
    onFarm(0, QString());
    f.messages.clear();
    // With no farm, the set button is refused: the farm message is shown, the first button is
    // checked again, the grid is disabled and slot 7 goes back to "0".
    box->Clicked(0);
    box->Clicked(2);
    EXPECT_EQ(told(), "กรุณาระบุฟาร์มที่ต้องการออกรายงาน");
    EXPECT_TRUE(box->buttons[0]->isChecked());
    EXPECT_FALSE(set.IngredGrid->isEnabled());
    EXPECT_EQ(stored[7], QStringLiteral("0"));
}

} // namespace

namespace {

// The stock summary's form: the product class choice, the dates in order, a run shown in the
// text view with its options saved.
TEST_F(SetFormTest, StockSummaryFormChecksTheClassAndTheDates)
{
    int shown = 0;
    // Holds the class name picked, for the check on the saved slot after the form is gone.
    QString className;
    runForm<TSumStock>(
        [&](TSumStock &form) {
            if (shown++ > 0)
                return int(QDialog::Accepted);
            // The form is shown, made active and given its events, so the screen check and
            // screenshot see a laid-out active window.
            form.show();
            QApplication::setActiveWindow(&form);
            QCoreApplication::processEvents();
            EXPECT_EQ(
                testsupport::CheckScreen(form, QStringLiteral("SumStock")).join(QLatin1Char('|')),
                QString());
            EXPECT_TRUE(testsupport::SaveScreenshot(form, QStringLiteral("cashreport_250")));
            EXPECT_TRUE(form.Products().buttons[0]->isChecked());
            EXPECT_FALSE(form.cbProdClass->isEnabled());
            form.FarmEd()->setText(QStringLiteral("PIGS"));
            // The fourth button chooses by product class and enables the class list; a run with no
            // class picked stops on the class check.
            form.Products().buttons[3]->click();
            EXPECT_TRUE(form.cbProdClass->isEnabled());
            form.RunButtonClick();
            EXPECT_EQ(told(), "กรุณาเลือกหมวดสินค้าที่ต้องการออกรายงาน");
            EXPECT_GT(form.cbProdClass->count(), 0);
            form.cbProdClass->setCurrentIndex(0);
            className = form.cbProdClass->currentText();
            // The first day is set to the shown last day and the last day three days earlier. The
            // run refuses the order and moves the first day to ten days before the old last day,
            // which is seven before the new one.
            const double last = ZqDate::ThaiTextToDate(form.edLastDay->text());
            form.edFirstDay->setText(ZqDate::ThaiDateText(1, last));
            form.edLastDay->setText(ZqDate::ThaiDateText(1, last - 3));
            f.messages.clear();
            form.RunButtonClick();
            EXPECT_EQ(told(), "วันเริ่มต้น ต้องก่อนหน้าวันสิ้นสุด");
            EXPECT_EQ(form.edFirstDay->text(), ZqDate::ThaiDateText(1, last - 10));
            output.closeWith = reporting::ReportOutput::Closed::RunAgain;
            f.messages.clear();
            form.RunButtonClick();
            EXPECT_EQ(told(), "");
            EXPECT_EQ(form.Params().choice, StockChoice::FromClass);
            // The class picked first must be 601, the class of the two products added in SetUp.
            EXPECT_EQ(form.Params().prodClass, 601) << className.toStdString();
            return int(QDialog::Rejected);
        },
        &RunSumStockReport);
    ASSERT_EQ(output.shown.size(), 1u);
    EXPECT_EQ(output.shown[0].reportId, SumStockReportId);
    EXPECT_EQ(output.shown[0].view, reporting::ReportView::Text);
    const reporting::ReportOptions saved = savedOptions(SumStockReportId);
    // Slot 7 keeps the index of the class button and slot 21 the class name.
    EXPECT_EQ(saved[reporting::OptionSlot::Row(7)], QStringLiteral("3"));
    EXPECT_EQ(saved[reporting::OptionSlot::Row(21)], className);
}

} // namespace

namespace {

// The stock card's form: the inputs with a stock record by default, its advice, a set of
// the farm run in the text view, and the work tables left empty.
TEST_F(SetFormTest, StockCardFormRunsASetAndLeavesItsWorkTablesEmpty)
{
    int shown = 0;
    runForm<TStockCard>(
        [&](TStockCard &form) {
            if (shown++ > 0)
                return int(QDialog::Accepted);
            form.show();
            QApplication::setActiveWindow(&form);
            QCoreApplication::processEvents();
            EXPECT_EQ(
                testsupport::CheckScreen(form, QStringLiteral("StockCard")).join(QLatin1Char('|')),
                QString());
            EXPECT_TRUE(testsupport::SaveScreenshot(form, QStringLiteral("cashreport_251")));
            // The second button, products with a stock record, is chosen by default.
            EXPECT_TRUE(form.Products().buttons[1]->isChecked());
            // This button shows advice text without running the report.
            form.BitBtn1->click();
            EXPECT_EQ(told(), "ไม่ควรตั้งช่วงวันที่ที่ต้องการออกรายงานยาวเกินไป\r\n"
                              "เพราะจะทำให้แฟ้มของรายงานมีขนาดใหญ่มาก\r\nจนไม่สามารถแสดงผลได้");
            form.FarmEd()->setText(QStringLiteral("PIGS"));
            form.RunButtonClick(); // the farm is taken; the set needs it
            // The set is chosen after the farm has been taken, then filled with both products
            // added in SetUp.
            form.Products().buttons[2]->click();
            form.Products().Set()->edSetName->setEditText(QStringLiteral("การ์ด"));
            typeIntoGrid(*form.Products().Set()->IngredGrid, 1, QStringLiteral("ปลาป่น"));
            typeIntoGrid(*form.Products().Set()->IngredGrid, 2, QStringLiteral("ข้าวโพด"));
            output.closeWith = reporting::ReportOutput::Closed::RunAgain;
            f.messages.clear();
            form.RunButtonClick();
            EXPECT_EQ(told(), "");
            EXPECT_EQ(form.Params().choice, StockChoice::FromSet);
            EXPECT_EQ(form.Params().setCodes.size(), 2);
            return int(QDialog::Rejected);
        },
        &RunStockCardReport);
    // At least one output, and the last is the set run's, whose text file must name a product of
    // the set.
    ASSERT_GE(output.shown.size(), 1u);
    EXPECT_EQ(output.shown.back().reportId, StockCardReportId);
    EXPECT_EQ(output.shown.back().view, reporting::ReportView::Text);
    EXPECT_TRUE(testsupport::readBytes(output.shown.back().textFile).contains("ปลาป่น"));
    EXPECT_EQ(savedOptions(StockCardReportId)[reporting::OptionSlot::Row(7)], QStringLiteral("2"));
    // After the run, each of the two work tables in the private folder must hold no rows.
    for (const QString &file : {farmtables::File::StockCardHead, farmtables::File::StockCardBody}) {
        db::Query q(f.ctx.zqPrivateDir);
        EXPECT_EQ(q.selectAll(QStringLiteral("select count(*) from {%1}").arg(file))
                      .value(0)
                      .value(0)
                      .toInt(),
                  0);
    }
}

} // namespace

namespace {

// 255 opens its grid from the stored names and lists the set's products; 252 opens an empty
// grid (only a stored set fills it), so its run asks for the products.
TEST_F(SetFormTest, TransactionListAndWithdrawalSummaryTakeTheirSets)
{
    // In this form slot 7 "1" chooses the set, slot 8 names it and slot 9 gives its first product;
    // the grid opens from these stored names.
    storeOptions(TransListReportId, {{2, QStringLiteral("PIGS")},
                                     {7, QStringLiteral("1")},
                                     {8, QStringLiteral("ชุดเบิก")},
                                     {9, QStringLiteral("ปลาป่น")}});
    int shown = 0;
    runForm<TjxTransList>(
        [&](TjxTransList &form) {
            if (shown++ > 0)
                return int(QDialog::Accepted);
            EXPECT_TRUE(form.Products().SetChosen());
            EXPECT_EQ(form.Products().Set()->IngredGrid->Cell(1), QStringLiteral("ปลาป่น"));
            output.closeWith = reporting::ReportOutput::Closed::RunAgain;
            form.RunButtonClick();
            EXPECT_EQ(told(), "");
            EXPECT_FALSE(form.Params().allProducts);
            EXPECT_EQ(form.Params().prodCodes.size(), 1);
            return int(QDialog::Rejected);
        },
        &RunTransListReport);
    EXPECT_EQ(output.shown.size(), 1u);

    // In this form the choice is in slot 8, the set name in slot 9 and its product in slot 10, yet
    // the grid opens empty.
    storeOptions(SumTransacReportId, {{2, QStringLiteral("PIGS")},
                                      {8, QStringLiteral("2")},
                                      {9, QStringLiteral("ชุดใหม่")},
                                      {10, QStringLiteral("ปลาป่น")}});
    shown = 0;
    runForm<TSumTransac>(
        [&](TSumTransac &form) {
            if (shown++ > 0)
                return int(QDialog::Accepted);
            EXPECT_TRUE(form.Products().SetChosen());
            EXPECT_EQ(form.Products().Set()->IngredGrid->Cell(1), QString());
            f.messages.clear();
            // With the grid empty the run asks for a product name; one product typed is enough to
            // pass.
            form.RunButtonClick();
            EXPECT_EQ(told(), "กรุณาให้ชื่อปัจจัยการผลิตที่ต้องการออกรายงาน");
            typeIntoGrid(*form.Products().Set()->IngredGrid, 1, QStringLiteral("ข้าวโพด"));
            f.messages.clear();
            form.RunButtonClick();
            EXPECT_EQ(told(), "");
            EXPECT_EQ(form.Params().choice, ProductChoice::FromSet);
            EXPECT_EQ(form.Params().setCodes.size(), 1);
            return int(QDialog::Rejected);
        },
        &RunSumTransacReport);
}

} // namespace
