// The option forms and runners of reports 8 to 10: the sow selection aid by the keyboard; the gilt
// selection aid's last day set to the end of the month 27 days before the working date and its
// period of whole months, the piglet count's date refused after the working date; runs by Insert
// and by the run button.

#include "sowreports/dailylists/forms/giltselform.h"
#include "sowreports/dailylists/forms/pigletnoform.h"
#include "sowreports/dailylists/forms/sowselform.h"

#include "core/forms/jxedit.h"
#include "core/forms/maincommands.h"
#include "core/scriptedmessages.h"
#include "sowreports/tests/fakeoutput.h"
#include "formsteps.h"
#include "testsupport/sowbuilder.h"
#include "sowreports/tests/herdfixture.h"
#include "reporting/repdata.h"
#include "reporting/reportlayout.h"
#include "sowreports/sowreports.h"
#include "testsupport/screenwalk.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QPushButton>
#include <QTest>

using namespace sowreports;
using namespace sowtest;
using testfixture::SowBuilder;

namespace {

// A unit with one dam that farrowed 10 December 2023 (Day0 + 5292 is 1 January 2024) and
// named the litter 5 days later; the working date 21 January 2024.
class ListFormTest : public ::testing::Test {
protected:
    // Builds FARM1 with unit U1 holding one dam, D1. She is served on 5126, farrows 11 on 5270 (10
    // December 2023), and gets a plain event on 5275 (15 December) that becomes her named litter.
    // Both farm and unit are then chosen, and the working date is set before the report system
    // opens.
    void SetUp() override
    {
        h.addReportTemplates();
        h.addFarm(QStringLiteral("FARM1"));
        h.addUnit(QStringLiteral("FARM1"), QStringLiteral("U1"));
        farmdata::PackedSow dam = finished(SowBuilder(QStringLiteral("D1"))
                                               .entry(5000)
                                               .service(5126)
                                               .farrow(5270, 11)
                                               .plain(5275, 16));
        // The last event is the plain one of day 5275. Its first 12 characters carry the litter
        // name that the gilt selection report prints as "L-11".
        dam.event(dam.eventCount()).setTextAt(0, 12, QStringLiteral("L-11"));
        h.addAnimals(QStringLiteral("FARM1"), QStringLiteral("U1"), {dam});
        h.chooseFarm(QStringLiteral("FARM1"));
        h.chooseUnit(QStringLiteral("U1"));
        // 45292 is 1 January 2024 (45261 is 1 December 2023), so this is 21 January 2024, shown by
        // the forms as "21 มค. 67".
        h.ctx().today = 45292 + 20;
        // The option routines check dates against the program's working date.
        core::globalContext().today = h.ctx().today;
        rep.OpenReportSystem();
        // When a shown report closes, the fake output asks for another run, so the form opens
        // again; that is how each test reaches its second step.
        output.closeWith = reporting::ReportOutput::Closed::RunAgain;
    }
    // savedToday was read when the fixture was constructed, before SetUp overwrote the global
    // date, so this puts back the value from before the test.
    void TearDown() override { core::globalContext().today = savedToday; }

    core::ScriptedMessageScope messages;
    FakeOutput output;
    // Declared after output, so the scope installs a FakeOutput that already exists and is
    // destroyed before it.
    reporting::ScopedReportOutput outputScope{output};
    HerdFixture h;
    // Declared after h, so the report data gets a herd context that is already built.
    reporting::TRepData rep{h.ctx()};
    double savedToday = core::globalContext().today;
};

} // namespace

// 27 days before 21 January 2024 is 25 December 2023, and that month ends on the 31st. A one-month
// period then runs 1 to 31 December, which covers the litter born on 10 December and named on the
// 15th.
TEST_F(ListFormTest, GiltSelOpensOnTheMonthBeforeTheNamingDaysAndRunsByInsert)
{
    std::vector<std::function<void(TGiltSel &)>> steps = {
        [&](TGiltSel &form) {
            EXPECT_EQ(form.edLastDay()->text(), QStringLiteral("31 ธค. 66"));
            EXPECT_EQ(form.edPeriodLen()->text(), QStringLiteral("1 เดือน"));
            EXPECT_EQ(QApplication::focusWidget(), form.edLastDay());
            const QStringList problems = testsupport::CheckScreen(form, QStringLiteral("GiltSel"));
            EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
            EXPECT_TRUE(
                testsupport::SaveScreenshot(form, QStringLiteral("sowreports_giltsel_form")));
            // Insert runs the report with the values on the form, without the run button.
            QTest::keyClick(form.edLastDay(), Qt::Key_Insert);
        },
        [&](TGiltSel &form) {
            EXPECT_EQ(form.Params().FirstDay, 45261); // 1 December 2023
            EXPECT_EQ(form.Params().LastDay, 45291);
            form.DoneButton()->click();
        }};
    EXPECT_EQ(RunFormSteps<TGiltSel>([&] { RunGiltSelReport(h.ctx()); }, steps), steps.size());
    // If no report was shown, the messages the run displayed are printed to tell why.
    ASSERT_EQ(output.shown.size(), 1u) << messages.shownTexts().join('\n').toStdString();
    EXPECT_EQ(output.shown[0].reportId, GiltSelReportId);
    const QByteArray text = testsupport::readBytes(output.shown[0].textFile);
    // Each cell is its width, an alignment mark (< left, > right), its text and a bar: the litter
    // name in 18 columns, then the birth date in 12.
    EXPECT_TRUE(text.contains("18<L-11|12<10 ธค. 66|")) << text.toStdString();
    reporting::TRepIniFile ini;
    ini.SetIniFileName(output.shown[0].layoutFile);
    ini.ReadIni();
    // The layout written for this run is 105 characters wide.
    EXPECT_EQ(ini.CharCount(), 105);
}

// The date opens on the working date. A later day is refused; an earlier one is taken and counted.
TEST_F(ListFormTest, PigletNoCountsOnTheWorkingDateUnlessAnEarlierDateIsTyped)
{
    std::vector<std::function<void(TPigletNo &)>> steps = {
        [&](TPigletNo &form) {
            EXPECT_EQ(form.edLastDay()->text(), QStringLiteral("21 มค. 67"));
            EXPECT_EQ(QApplication::focusWidget(), form.edLastDay());
            const QStringList problems = testsupport::CheckScreen(form, QStringLiteral("PigletNo"));
            EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
            EXPECT_TRUE(
                testsupport::SaveScreenshot(form, QStringLiteral("sowreports_pigletno_form")));
            // A day after the working date is refused; the stored one comes back.
            // (Thai letters cannot be sent as key clicks: the text is put in.)
            form.edLastDay()->setText(QStringLiteral("22 มค. 67"));
            // Tab leaves the field, which checks the typed date against the working date.
            QTest::keyClick(form.edLastDay(), Qt::Key_Tab);
            // The refusal is the only message shown up to here.
            EXPECT_EQ(messages.shownTexts().size(), 1);
            EXPECT_EQ(form.edLastDay()->text(), QStringLiteral("21 มค. 67"));
            form.edLastDay()->setText(QStringLiteral("20 ธค. 66"));
            // On 20 December the litter born on the 10th is 10 days old.
            QTest::keyClick(form.edLastDay(), Qt::Key_Insert);
        },
        [](TPigletNo &form) { form.DoneButton()->click(); }};
    EXPECT_EQ(RunFormSteps<TPigletNo>([&] { RunPigletNoReport(h.ctx()); }, steps), steps.size());
    ASSERT_EQ(output.shown.size(), 1u) << messages.shownTexts().join('\n').toStdString();
    EXPECT_EQ(output.shown[0].reportId, PigletNoReportId);
    // Ten days old on 20 December: 11 piglets in the second week, sire unknown.
    const QByteArray text = testsupport::readBytes(output.shown[0].textFile);
    // The sire cell holds 8 blanks because the service named no boar, and the dam line is empty.
    // Zero counts print as ".", so the 11 piglets stand in the second age band and again in the
    // total.
    EXPECT_TRUE(text.contains("12<        |12<|8>.|12>11|12>.|12>.|12>.|12>11|"))
        << text.toStdString();
}

TEST_F(ListFormTest, SowPerfListsTheNursingSowsChosenByTheKeyboard)
{
    std::vector<std::function<void(TSowPerf &)>> steps = {
        [&](TSowPerf &form) {
            // The form opens on status 0 and sort 9.
            EXPECT_EQ(form.rgSowStatus()->checkedId(), 0);
            EXPECT_EQ(form.rgSort()->checkedId(), 9);
            const QStringList problems = testsupport::CheckScreen(form, QStringLiteral("SowPerf"));
            EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
            EXPECT_TRUE(
                testsupport::SaveScreenshot(form, QStringLiteral("sowreports_sowperf_form")));
            // Button 2 of the status group is the nursing filter; D1 has farrowed and is not
            // weaned, so she is nursing.
            QAbstractButton *nursing = form.rgSowStatus()->button(2);
            nursing->setFocus();
            // Space checks the focused radio button; Insert then runs the report.
            QTest::keyClick(nursing, Qt::Key_Space);
            QTest::keyClick(nursing, Qt::Key_Insert);
        },
        [](TSowPerf &form) { form.DoneButton()->click(); }};
    EXPECT_EQ(RunFormSteps<TSowPerf>([&] { RunSowPerfReport(h.ctx()); }, steps), steps.size());
    ASSERT_EQ(output.shown.size(), 1u) << messages.shownTexts().join('\n').toStdString();
    EXPECT_EQ(output.shown[0].reportId, SowPerfReportId);
    const QByteArray text = testsupport::readBytes(output.shown[0].textFile);
    // The heading names the chosen status.
    EXPECT_TRUE(text.contains("50<สถานภาพ: เลี้ยงลูก|")) << text.toStdString();
    // D1's row, with an empty sire cell and her farrowing date of 10 December, ends with 11.
    EXPECT_TRUE(text.contains("18<D1|23<|12<10 ธค. 66|8>1|8>11|")) << text.toStdString();
}
