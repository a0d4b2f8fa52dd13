// Report 7's option form and runner: stored options repaired when the form opens, refused
// entries with the keyboard, a run by Insert that shows the lists, and the unit's herd
// parameters in force only while the form is open, and the options of a run coming back.

#include "sowreports/dailylists/forms/actionform.h"

#include "core/forms/jxedit.h"
#include "core/forms/maincommands.h"
#include "core/scriptedmessages.h"
#include "sowreports/tests/fakeoutput.h"
#include "formsteps.h"
#include "farmdata/herdparams.h"
#include "testsupport/sowbuilder.h"
#include "sowreports/tests/herdfixture.h"
#include "reporting/repdata.h"
#include "reporting/reportfile.h"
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
using testfixture::day;
using testfixture::SowBuilder;

namespace {

// Sets up a farm with unit U1. The gilt G1 enters on day 290. The sow W1 is served on day 150,
// farrows 9 on day 264 and weans 9 on day 290. Today is day 300.
class ActionFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.addReportTemplates();
        h.addFarm(QStringLiteral("FARM1"));
        h.addUnit(QStringLiteral("FARM1"), QStringLiteral("U1"));
        h.addAnimals(QStringLiteral("FARM1"), QStringLiteral("U1"),
                     {finished(SowBuilder(QStringLiteral("G1")).entry(290)),
                      finished(SowBuilder(QStringLiteral("W1"))
                                   .entry(0)
                                   .service(150)
                                   .farrow(264, 9)
                                   .wean(290, 9))});
        h.chooseFarm(QStringLiteral("FARM1"));
        h.chooseUnit(QStringLiteral("U1"));
        h.ctx().today = day(300);
        const QString farm = h.farmFolder(QStringLiteral("FARM1"));
        // Default parameters go to the farm's KTParam file, and their gestation length is
        // remembered so the tests can check it comes back.
        farmdata::HerdParams params{};
        farmdata::RWParam::CreateDefaultParams(farm + QStringLiteral("KTParam"), params);
        farmGestation = params.GestLen;
        // 117 and the PRRS programme are written only to the unit's own parameter file.
        params.GestLen = 117;
        params.setVaccineProgramme({{QStringLiteral("PRRS"), false, 1}});
        farmdata::RWParam::WriteHerdParams(farm + QStringLiteral("U1"), params);
        // The program parameters are reset and then loaded from the farm's file, so before any
        // form opens they hold the farm's values, not the unit's.
        farmdata::programHerdParams() = farmdata::HerdParams{};
        farmdata::RWParam::ReadHerdParams(farm + QStringLiteral("KTParam"),
                                          farmdata::programHerdParams());
        // Opened before storeOptions and the runners read or save stored options.
        rep.OpenReportSystem();
    }

    // Stores options of report 7 as a earlier run would have left them.
    void storeOptions(std::initializer_list<std::pair<int, QString>> values)
    {
        reporting::ReportOptions options;
        // Only the given slots are overwritten. Every other stored option is kept.
        rep.GetReportParam(ActionReportId, options);
        for (const auto &[slot, text] : values)
            options[reporting::OptionSlot(slot, 0)] = text;
        rep.SaveReportParam(ActionReportId, options);
    }

    void run(const std::vector<std::function<void(TAction &)>> &steps)
    {
        // Each step must run once, so the form must be shown exactly as many times as there are
        // steps.
        EXPECT_EQ(RunFormSteps<TAction>([this] { RunActionReport(h.ctx()); }, steps), steps.size());
    }

    // Types into an edit and leaves it with Tab, as a user would.
    static void typeAndLeave(core::TjxEdit *edit, const QString &text)
    {
        // selectAll makes the typed text replace the old value, and Tab makes the edit run its
        // check on leaving.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    // Members are built in declaration order: outputScope needs output, and rep needs h's context.
    core::ScriptedMessageScope messages;
    FakeOutput output;
    reporting::ScopedReportOutput outputScope{output};
    HerdFixture h;
    reporting::TRepData rep{h.ctx()};
    int farmGestation = 0;
};

} // namespace

TEST_F(ActionFormTest, StoredOptionsOutOfBoundsAreRepairedWhenTheFormOpens)
{
    // Four slots get values the form must not accept as they are. The checks below show the
    // defaults the form put in their place.
    storeOptions({{2, "200"}, {3, "90"}, {7, "99"}, {4, "x"}});
    run({[&](TAction &form) {
        EXPECT_EQ(form.edPregChk()->text(), QStringLiteral("35"));
        EXPECT_EQ(form.edBeforeFR()->text(), NotWantedText);
        // The unit's gestation length, from its own parameter file.
        EXPECT_EQ(form.edGestLen()->text(), QStringLiteral("117"));
        // While the form is open, the program parameters hold the unit's gestation length.
        EXPECT_EQ(farmdata::programHerdParams().GestLen, 117);
        EXPECT_EQ(form.edPeriodLen()->text(), QStringLiteral("7 วัน"));
        EXPECT_EQ(form.rgRepType()->checkedId(), 0);
        EXPECT_EQ(form.rgPrintLoc()->checkedId(), 1);
        EXPECT_TRUE(testsupport::CheckScreen(form, QStringLiteral("Action")).isEmpty())
            << testsupport::CheckScreen(form, QStringLiteral("Action")).join('\n').toStdString();
        EXPECT_TRUE(testsupport::SaveScreenshot(form, QStringLiteral("sowreports_action_form")));
        form.DoneButton()->click();
    }});
    // The farm's parameters are back.
    EXPECT_EQ(farmdata::programHerdParams().GestLen, farmGestation);
}

TEST_F(ActionFormTest, RefusedEntriesComeBackWithTheirMessageAndTheFocus)
{
    run({[&](TAction &form) {
        // 20 is below the lower bound of 21. The message is shown, the old 35 comes back and the
        // focus stays in the edit.
        typeAndLeave(form.edPregChk(), QStringLiteral("20"));
        EXPECT_EQ(messages.shownTexts().value(0), QStringLiteral("ค่าต้องอยู่ระหว่าง 21 ถึง 114 เท่านั้น"));
        EXPECT_EQ(form.edPregChk()->text(), QStringLiteral("35"));
        EXPECT_EQ(QApplication::focusWidget(), form.edPregChk());

        typeAndLeave(form.edBeforeFR(), QStringLiteral("90"));
        EXPECT_EQ(messages.shownTexts().value(1), QStringLiteral("ค่าต้องอยู่ระหว่าง 0 - 80"));
        EXPECT_EQ(form.edBeforeFR()->text(), NotWantedText);
        EXPECT_EQ(QApplication::focusWidget(), form.edBeforeFR());

        // Two values are accepted and shown in descending order: "7,14" becomes "14, 7".
        typeAndLeave(form.edBeforeFR(), QStringLiteral("7,14"));
        EXPECT_EQ(form.edBeforeFR()->text(), QStringLiteral("14, 7"));
        // 121 is refused like the others. Its message is the third one counted below, and the
        // unit's 117 stays.
        typeAndLeave(form.edGestLen(), QStringLiteral("121"));
        EXPECT_EQ(form.edGestLen()->text(), QStringLiteral("117"));
        EXPECT_EQ(messages.shownTexts().size(), 3);
        form.DoneButton()->click();
    }});
}

TEST_F(ActionFormTest, InsertRunsTheListsAndTheUnitParametersServeTheRun)
{
    // Each run's output closes with RunAgain, so the form is shown again after each run: three
    // showings for three steps.
    output.closeWith = reporting::ReportOutput::Closed::RunAgain;
    run({[&](TAction &form) {
             // Weaned sows with location cells, by the keyboard only.
             form.rgRepType()->button(7)->setFocus();
             // Space on the focused radio button selects list 7 without a mouse click.
             QTest::keyClick(form.rgRepType()->button(7), Qt::Key_Space);
             form.rgPrintLoc()->button(0)->click();
             // Clicking the print-location button must not take the focus, so Insert reaches the
             // form from the list button.
             ASSERT_EQ(QApplication::focusWidget(), form.rgRepType()->button(7));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
         },
         [&](TAction &form) {
             // The after-farrowing vaccine of the unit's parameters: one week after 264 is
             // out of the period, so the list chosen alone is written empty.
             form.rgRepType()->button(8)->click();
             form.RunButton()->click();
         },
         [](TAction &form) { form.DoneButton()->click(); }});
    // One shown report for each of the two runs.
    ASSERT_EQ(output.shown.size(), 2u) << messages.shownTexts().join('\n').toStdString();
    EXPECT_EQ(output.shown[0].reportId, ActionReportId);
    const QByteArray weaned = testsupport::readBytes(output.shown[0].textFile);
    EXPECT_TRUE(weaned.contains("50<หมูนางหย่านมแล้วแต่ยังไม่ได้ผสม|"));
    // W1's row: the 10 matches today, day 300, minus her weaning on day 290.
    EXPECT_TRUE(weaned.contains("18<W1|12<22 เมษ 53|12>10|2<|"));
    reporting::TRepIniFile ini;
    ini.SetIniFileName(output.shown[0].layoutFile);
    ini.ReadIni();
    // The layout's width is the sum of the weaned list's cells.
    EXPECT_EQ(ini.CharCount(), 18 + 24 + 32); // ear number, two columns, location
    EXPECT_EQ(ini.LeftHeader().value(1), QStringLiteral("2 พค. 53 - 8 พค. 53"));
    const QByteArray vaccine = testsupport::readBytes(output.shown[1].textFile);
    EXPECT_TRUE(vaccine.contains("แม่พันธุ์ที่ต้องทำวัคซีน PRRS 1 สัปดาห์ หลังคลอด"));
    EXPECT_TRUE(vaccine.contains("40<สุกรคัดเลือกออกรายงานจำนวน  0  ตัว|"));
    // Once the runs are over, the farm's gestation length is in force again.
    EXPECT_EQ(farmdata::programHerdParams().GestLen, farmGestation);
}

TEST_F(ActionFormTest, TheOptionsOfARunComeBackWhenTheFormOpensAgain)
{
    // Every control, as it shows its option.
    const auto shown = [](TAction &form) {
        // All six controls are joined into one string, so a single comparison checks every option.
        return QStringList{form.rgRepType()->checkedButton()->text(),
                           form.edPeriodLen()->text(),
                           form.edPregChk()->text(),
                           form.rgPrintLoc()->checkedButton()->text(),
                           form.rgPrintForm()->checkedButton()->text(),
                           form.edGestLen()->text()}
            .join(QLatin1Char('|'))
            .toStdString();
    };
    std::string opened;
    std::string ran;
    run({[&](TAction &form) {
        opened = shown(form);
        form.rgRepType()->button(2)->click();
        form.edPeriodLen()->setText(QStringLiteral("14 วัน"));
        // The check edit is typed into and left with Tab so its leave check accepts 28. The other
        // controls are set directly.
        typeAndLeave(form.edPregChk(), QStringLiteral("28"));
        form.rgPrintLoc()->button(0)->click();
        form.rgPrintForm()->button(0)->click();
        form.edGestLen()->setText(QStringLiteral("116"));
        form.RunButton()->click();
        ran = shown(form);
    }});
    ASSERT_EQ(output.shown.size(), 1u) << messages.shownTexts().join('\n').toStdString();
    EXPECT_EQ(ran, "ผสม|14 วัน|28|ต้องการ|ต้องการ|116");
    // The run changed every option, so what the form showed on opening differs from what it ran
    // with.
    EXPECT_NE(ran, opened);
    run({[&](TAction &form) {
        // The reopened form shows the options saved by the previous run.
        EXPECT_EQ(shown(form), ran);
        form.DoneButton()->click();
    }});
}
