// The sow report form pattern, on a small report of its own: runs by RunButton and Insert,
// output names taken from the report's ring and stamped only when a run completes, the
// previous run, printing, failures, Esc, and the selection put back by the runner.

#include "sowreports/forms/sowreportform.h"

#include "core/forms/maincommands.h"
#include "core/scriptedmessages.h"
#include "db/errors.h"
#include "fakeoutput.h"
#include "farmdata/sowdata.h"
#include "herdfixture.h"
#include "reporting/forms/repformcontrols.h"
#include "reporting/repdata.h"
#include "reporting/reportfile.h"
#include "sowreports/kitnames.h"
#include "sowreports/sowreports.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <vector>

using namespace sowreports;
using namespace sowtest;

namespace {

// Lists the ear numbers of the chosen unit: one line each.
class TListReport : public TSowReportForm {
public:
    // Passes the report id, its title and a text view to the base form, then adds one line edit,
    // named OutputEdit, as the output device field.
    explicit TListReport(core::GlobalContext &ctx)
        : TSowReportForm(
              {ListSowsReportId, QStringLiteral("เบอร์พ่อแม่พันธุ์"), reporting::ReportView::Text},
              nullptr, ctx)
    {
        device = new QLineEdit(this);
        device->setObjectName(QStringLiteral("OutputEdit"));
        OptionsArea()->addWidget(device);
    }

    // Public so that test steps can type a device into it directly.
    QLineEdit *device = nullptr;
    std::function<void()> duringRun; // what happens while the report is written
    // Counts calls to WriteReport, including a call whose hook throws.
    int runs = 0;

protected:
    void LoadOptions() override
    {
        // Fills the device field from stored option 1 and takes the device it names as the current
        // choice; this is how a printer chosen in one run shows up again in the next form.
        Choices().device = reporting::RepFormHelpers::SetOutputDeviceEdit(device, Option(1)).device;
    }
    bool PrepareRun() override
    {
        // Reads the device field back into option 1 and into the choices before a run.
        return reporting::RepFormHelpers::ReadReportOptionCombo(
            device, reporting::RepFormHelpers::OptionKind::Device, Option(1), Choices());
    }
    Written WriteReport(const QString &textFile) override
    {
        // Counted before duringRun runs, so the failure test sees 1 even though the hook throws.
        ++runs;
        // The hook runs before any file or panel is opened, so a throw here leaves nothing open.
        if (duringRun)
            duringRun();
        reporting::ReportTextFile file(textFile);
        auto out = std::make_unique<farmdata::SowWalkOutput>();
        Working().StartPanel(ctx().SiteName, ctx().FarmName, ctx().UnitName, QString(),
                             QStringLiteral("กำลังรวบรวมข้อมูล"), 10);
        int n = 0;
        // Walks the chosen unit's sows: OpenSowReport puts the first record into out,
        // NextSowRecord puts in each following one, and the loop stops when Found is false.
        for (SowData().OpenSowReport(*out); out->Found; SowData().NextSowRecord(*out)) {
            Working().UpdatePanel(ctx().SiteName, ctx().FarmName, ctx().UnitName, out->SowID, ++n);
            // Esc at a panel update cancels the run: the sow walk and the panel are closed, and
            // the method returns without calling EndReportFile.
            if (Working().Cancelled()) {
                SowData().CloseSowReport();
                Working().ClosePanel();
                return Written::Cancelled;
            }
            // Writes one line per sow, in the form the first test reads back as 12<A| and 12<B|.
            file.Write(QStringLiteral("12<") + out->SowID + QLatin1Char('|'));
            file.WriteLineEnd();
        }
        SowData().CloseSowReport();
        Working().ClosePanel();
        reporting::EndReportFile(file);
        file.Close();
        return Written::Done;
    }
    void SetIniFile() override
    {
        // Two header rows: the title and the selection scope on the left, and the version on the
        // right.
        RepIniFile().SetHeaderRows(2);
        RepIniFile().SetLeftHeader({windowTitle(), ReportScopeLine(ctx())});
        RepIniFile().SetRightHeader({ReportVersionLine(ctx())});
    }
};

class SowReportFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One farm with a unit holding gilt A and sow B, chosen down to the unit, so that unit
        // reports may run.
        h.addReportTemplates();
        h.addFarm(QStringLiteral("FARM1"));
        h.addUnit(QStringLiteral("FARM1"), QStringLiteral("U1"));
        h.addAnimals(QStringLiteral("FARM1"), QStringLiteral("U1"), {giltA(), sowB()});
        h.chooseFarm(QStringLiteral("FARM1"));
        h.chooseUnit(QStringLiteral("U1"));
        rep.OpenReportSystem();
    }

    // Runs the report; each time the form is shown the next step works it.
    void run(std::vector<std::function<void(TListReport &)>> steps, int level = 3)
    {
        // Each showing of the form runs the next step; an extra showing fails the EXPECT_LT and
        // does nothing else.
        size_t shown = 0;
        core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
            auto &form = static_cast<TListReport &>(dialog);
            form.show();
            QApplication::setActiveWindow(&form);
            EXPECT_LT(shown, steps.size()) << "shown once more than scripted";
            if (shown < steps.size())
                steps[shown](form);
            ++shown;
            return form.result();
        });
        // Level 3, the default, is the unit level. The factory hands the new form to RunReportForm
        // and keeps only a plain pointer to it in made.
        RunReportForm(
            level,
            [this] {
                auto form = std::make_unique<TListReport>(h.ctx());
                made = form.get();
                return form;
            },
            h.ctx());
        EXPECT_EQ(shown, steps.size());
    }

    QString nextName()
    {
        QString name;
        // Gives the name the ring would hand the next run; asking twice with no completed run in
        // between gives the same name, which is how the tests see whether a run stamped it.
        rep.GetOutputName(ListSowsReportId, name);
        return name;
    }

    static void clickRun(TListReport &form) { form.RunButton()->click(); }

    core::ScriptedMessageScope messages;
    FakeOutput output;
    reporting::ScopedReportOutput outputScope{output};
    HerdFixture h;
    // Declared after h because members are built in declaration order and this one needs h's
    // context.
    reporting::TRepData rep{h.ctx()};
    TListReport *made = nullptr;
};

} // namespace

TEST_F(SowReportFormTest, RunsTwiceUnderTwoNamesAndShowsTheLatestAsThePreviousRun)
{
    // The name taken before any run must be the one that the first run uses.
    const QString first = nextName();
    // Each closed report brings the form back, so three steps give three showings.
    output.closeWith = reporting::ReportOutput::Closed::RunAgain;
    run({[](TListReport &form) {
             // Insert runs the report as the run button does.
             form.device->setFocus();
             QTest::keyClick(form.device, Qt::Key_Insert);
         },
         clickRun,
         [&](TListReport &form) {
             // Shows the previous run again under the second run's file name, and then Done ends
             // the form.
             form.PrevButtonClick();
             form.DoneButton()->click();
         }});
    ASSERT_EQ(output.shown.size(), 3u);
    const QString folder = h.privateFolder();
    EXPECT_EQ(output.shown[0].textFile, folder + first + QStringLiteral(".txt"));
    EXPECT_EQ(output.shown[0].layoutFile, folder + first + QStringLiteral(".ini"));
    // The second run took a new name, and the previous-run showing reuses that name.
    EXPECT_NE(output.shown[1].textFile, output.shown[0].textFile);
    EXPECT_EQ(output.shown[2].textFile, output.shown[1].textFile);
    EXPECT_EQ(output.shown[0].reportId, ListSowsReportId);
    EXPECT_EQ(output.shown[0].view, reporting::ReportView::Text);
    const reporting::ReportText text = reporting::ReadReportTextFile(output.shown[0].textFile);
    // The first two lines are the sows in walk order; EndReportFile may write more lines after
    // them.
    EXPECT_EQ(text.lines.mid(0, 2), QStringList({"12<A|", "12<B|"}));
    EXPECT_TRUE(QFileInfo::exists(output.shown[1].layoutFile));
    EXPECT_TRUE(messages.shownTexts().isEmpty());
}

TEST_F(SowReportFormTest, EscStampsNothingAndTheSameNameServesTheNextRun)
{
    const QString first = nextName();
    // Esc is pressed at the first panel update, so the first run is cancelled at sow A and the
    // form comes back for the second step.
    messages.pressEscAtUpdate(1);
    run({clickRun, [](TListReport &form) { form.DoneButton()->click(); }});
    EXPECT_TRUE(output.shown.empty());
    // Nothing was stamped: the next run still gets the first name, and no text file exists under
    // that name.
    EXPECT_EQ(nextName(), first);
    EXPECT_FALSE(QFileInfo::exists(h.privateFolder() + first + QStringLiteral(".txt")));
}

TEST_F(SowReportFormTest, ClosingTheShownReportClosesTheFormAndPrintingToo)
{
    // Closing the shown report now ends the form, so one step per run is enough.
    output.closeWith = reporting::ReportOutput::Closed::Done;
    run({clickRun});
    ASSERT_EQ(output.shown.size(), 1u);
    EXPECT_FALSE(output.shown[0].printed);

    // The stored device comes back with the form: printed, and then the form is done.
    run({[](TListReport &form) {
        // A printer device is typed, so this run prints instead of only showing the report.
        form.device->setText(QStringLiteral("เครื่องพิมพ์"));
        form.RunButton()->click();
    }});
    ASSERT_EQ(output.shown.size(), 2u);
    EXPECT_TRUE(output.shown[1].printed);
    // The device stored by the last run is loaded into the new form.
    run({[](TListReport &form) {
        EXPECT_EQ(form.device->text(), QStringLiteral("เครื่องพิมพ์"));
        form.DoneButton()->click();
    }});
}

TEST_F(SowReportFormTest, AFailureIsShownAndTheFormComesBackWithTheRingUnchanged)
{
    const QString first = nextName();
    run({[](TListReport &form) {
             // A locked-file error is thrown from inside the run.
             form.duringRun = [] {
                 throw db::DbError(db::ErrorCode::FileLocked, QStringLiteral("แฟ้มถูกล็อก"));
             };
             form.RunButton()->click();
         },
         [](TListReport &form) {
             EXPECT_EQ(form.runs, 1);
             form.DoneButton()->click();
         }});
    // The error is shown once, as the run-error text followed by the error's own message.
    EXPECT_EQ(messages.shownTexts(), QStringList({RunErrorText + QStringLiteral("แฟ้มถูกล็อก")}));
    // The failed run stamped nothing.
    EXPECT_EQ(nextName(), first);
    EXPECT_TRUE(output.shown.empty());
}

TEST_F(SowReportFormTest, TheRunnerChecksTheScopeAndPutsTheSelectionBack)
{
    const core::GlobalContext before = h.ctx();
    run({[&](TListReport &form) {
        // A report that moves the selection while it runs.
        form.duringRun = [&] {
            // Farm, unit reference and level are changed during the run; after the runner returns,
            // each of them must be back, and the farm folder too.
            h.ctx().FarmName = QStringLiteral("OTHER");
            h.ctx().UnitRef = 99;
            h.ctx().ReportLevel = 1;
        };
        form.RunButton()->click();
    }});
    EXPECT_EQ(h.ctx().FarmName, before.FarmName);
    EXPECT_EQ(h.ctx().UnitRef, before.UnitRef);
    EXPECT_EQ(h.ctx().ReportLevel, before.ReportLevel);
    EXPECT_EQ(h.ctx().zqFarmFilePath, before.zqFarmFilePath);

    // Without a unit a unit report does not open; the check said why.
    h.ctx().UnitName.clear();
    h.ctx().UnitRef = 0;
    h.ctx().ReportLevel = 2;
    messages.clear();
    run({});
    EXPECT_EQ(messages.shownTexts().size(), 1);
    EXPECT_EQ(h.ctx().ReportLevel, 2);
}
