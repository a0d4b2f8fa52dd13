// Report 8's option form and runner: the last day set to the end of the month 27 days
// before the working date, the period of whole months ending there, and a run by Insert.

#include "sowreports/forms/giltselform.h"

#include "core/forms/jxedit.h"
#include "core/forms/maincommands.h"
#include "core/scriptedmessages.h"
#include "fakeoutput.h"
#include "farmdata/tests/sowbuilder.h"
#include "herdfixture.h"
#include "reporting/repdata.h"
#include "reporting/reportlayout.h"
#include "sowreports/sowreports.h"
#include "testsupport/screenwalk.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QPushButton>
#include <QTest>

using namespace sowreports;
using namespace sowtest;
using testfixture::SowBuilder;

TEST(GiltSelForm, OpensOnTheLastNamedMonthAndRunsByInsert)
{
    core::ScriptedMessageScope messages;
    FakeOutput output;
    reporting::ScopedReportOutput outputScope{output};
    HerdFixture h;
    h.addReportTemplates();
    h.addFarm(QStringLiteral("FARM1"));
    h.addUnit(QStringLiteral("FARM1"), QStringLiteral("U1"));
    // 1 January 2024 is Day0 + 5292; farrowed 10 December 2023, named 5 days later.
    farmdata::PackedSow dam = finished(SowBuilder(QStringLiteral("D1"))
                                           .entry(5000)
                                           .service(5126)
                                           .farrow(5270, 11)
                                           .plain(5275, 16));
    // The name L-11 set here is what the report row is checked for at the end.
    dam.event(dam.eventCount()).setTextAt(0, 12, QStringLiteral("L-11"));
    h.addAnimals(QStringLiteral("FARM1"), QStringLiteral("U1"), {dam});
    h.chooseFarm(QStringLiteral("FARM1"));
    h.chooseUnit(QStringLiteral("U1"));
    h.ctx().today = 45292 + 20; // 21 January 2024
    // The option routines check dates against the program's working date.
    struct TodayBack {
        double saved = core::globalContext().today;
        ~TodayBack() { core::globalContext().today = saved; }
    } todayBack;
    core::globalContext().today = h.ctx().today;
    reporting::TRepData rep{h.ctx()};
    rep.OpenReportSystem();
    // The form comes back after each shown report, which is why a second step is scripted.
    output.closeWith = reporting::ReportOutput::Closed::RunAgain;

    std::vector<std::function<void(TGiltSel &)>> steps = {
        [&](TGiltSel &form) {
            // Working date 45312 minus 27 gives 45285, which falls in December 2023 (45261 to
            // 45291), so the last day is the end of that month, 45291, and one whole month ends
            // there.
            EXPECT_EQ(form.edLastDay()->text(), QStringLiteral("31 ธค. 66"));
            EXPECT_EQ(form.edPeriodLen()->text(), QStringLiteral("1 เดือน"));
            EXPECT_EQ(QApplication::focusWidget(), form.edLastDay());
            const QStringList problems = testsupport::CheckScreen(form, QStringLiteral("GiltSel"));
            EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
            EXPECT_TRUE(
                testsupport::SaveScreenshot(form, QStringLiteral("sowreports_giltsel_form")));
            // Pressing Insert in the last-day field runs the report, just as the run button would.
            QTest::keyClick(form.edLastDay(), Qt::Key_Insert);
        },
        [&](TGiltSel &form) {
            // After the run the period is 45261 to 45291, the 31 days of December 2023, which is
            // the one month shown in the form.
            EXPECT_EQ(form.Params().FirstDay, 45261); // 1 December 2023
            EXPECT_EQ(form.Params().LastDay, 45291);
            form.DoneButton()->click();
        }};
    // Counts the showings; a showing beyond the scripted steps is only counted here, and the check
    // after the run catches it.
    size_t shown = 0;
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        auto &form = static_cast<TGiltSel &>(dialog);
        form.show();
        QApplication::setActiveWindow(&form);
        if (shown < steps.size())
            steps[shown](form);
        ++shown;
        // The form's own result, set by the Insert run or by the Done button, is returned as the
        // dialog's result.
        return form.result();
    });
    RunGiltSelReport(h.ctx());
    EXPECT_EQ(shown, steps.size());
    // Exactly one report must have been shown; if not, the messages are printed with the failure.
    ASSERT_EQ(output.shown.size(), 1u) << messages.shownTexts().join('\n').toStdString();
    EXPECT_EQ(output.shown[0].reportId, GiltSelReportId);
    const QByteArray text = testsupport::readBytes(output.shown[0].textFile);
    // The row holds the name L-11 and the farrow day 5270, which is 10 December 2023, each in the
    // report's cell format.
    EXPECT_TRUE(text.contains("18<L-11|12<10 ธค. 66|")) << text.toStdString();
    reporting::TRepIniFile ini;
    // The layout file written beside the text file is read back so that its character count can be
    // checked.
    ini.SetIniFileName(output.shown[0].layoutFile);
    ini.ReadIni();
    EXPECT_EQ(ini.CharCount(), 105);
}
