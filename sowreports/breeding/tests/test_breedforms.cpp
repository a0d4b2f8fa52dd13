// The option forms of reports 21 to 24, 31 to 36 and 41 run as a user runs them: each opens
// with its options, runs on RunButton (or Insert), and its report is shown in the report
// window in the report's view; a screenshot of each form goes to build/artifacts/. Report
// 24 refuses a start week after the stop week; report 21 puts the month end it used back.

#include "breedherd.h"
#include "core/forms/jxedit.h"
#include "core/forms/maincommands.h"
#include "core/global.h"
#include "core/scriptedmessages.h"
#include "sowreports/tests/fakeoutput.h"
#include "reporting/repdata.h"
#include "sowreports/breeding/breedgroupparams.h"
#include "sowreports/breeding/forms/breedgroupform.h"
#include "sowreports/breeding/forms/boaruseform.h"
#include "sowreports/breeding/forms/farrateform.h"
#include "sowreports/breeding/forms/paritygroupforms.h"
#include "sowreports/breeding/forms/pigsdeatform.h"
#include "sowreports/kitnames.h"
#include "sowreports/sowreports.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <functional>

using namespace sowreports;
using reporting::ReportView;

namespace {

using MakeForm = std::function<std::unique_ptr<TReportForm>(core::GlobalContext &)>;

// Returns a factory that builds the form with no parent on whatever context it is given; the
// report table stores these so one loop can open forms of different types, and run() calls the
// factory inside RunReportForm so every form is made on the herd copy's context.
template <typename Form> MakeForm make()
{
    return [](core::GlobalContext &ctx) { return std::make_unique<Form>(nullptr, ctx); };
}

// Members are built in declaration order: scripted messages, the fake output, the scope that sends
// shown reports to it, the herd copy, and the report data on the herd's context. They are
// destroyed in reverse, so the report data goes before the herd it was opened on.
class BreedForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global context gets the herd copy's working date, so code that reads the global
        // context sees the same date as code given herd.ctx().
        core::globalContext().today = herd.ctx().today;
        rep.OpenReportSystem();
    }

    // Runs the report; each time the form is shown the next step works it.
    void run(int level, const MakeForm &makeForm,
             std::vector<std::function<void(TReportForm &)>> steps)
    {
        // Counts the times a form was shown. The runner takes the place of each modal exec: it
        // works the form with the step for that showing and hands back the form's result as the
        // dialog's result, so the report runs without blocking.
        size_t shown = 0;
        core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
            auto &form = static_cast<TReportForm &>(dialog);
            form.show();
            QApplication::setActiveWindow(&form);
            // A showing beyond the scripted steps fails the test, and the form is returned
            // unworked with whatever result it already has.
            EXPECT_LT(shown, steps.size()) << "shown once more than scripted";
            if (shown < steps.size())
                steps[shown](form);
            ++shown;
            return form.result();
        });
        RunReportForm(
            level, [&] { return makeForm(herd.ctx()); }, herd.ctx());
        // Equality means each step ran exactly once; a lower count means the report finished
        // before all scripted showings.
        EXPECT_EQ(shown, steps.size());
    }

    static void screenshot(QWidget &form, const QString &name)
    {
        const QString folder =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../artifacts");
        // A failed ASSERT returns from screenshot only, so the step goes on to run the report.
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(form.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
        // It fits a 1,024 x 768 screen.
        EXPECT_LE(form.frameGeometry().width(), 1024);
        EXPECT_LE(form.frameGeometry().height(), 768);
    }

    core::ScriptedMessageScope messages;
    sowtest::FakeOutput output;
    reporting::ScopedReportOutput outputScope{output};
    breedtest::HerdCopy herd;
    reporting::TRepData rep{herd.ctx()};
};

} // namespace

TEST_F(BreedForms, EveryReportRunsFromItsFormAndIsShownInItsView)
{
    struct Report {
        const char *name;
        int id;
        int level;
        MakeForm form;
        ReportView view;
    };
    // Each row gives the name used for the screenshot and in failure messages, the report id and
    // view the output must show, the level passed to run(), and the form factory.
    const Report reports[] = {
        {"farrate", FarRateReportId, 0, make<TFarRate>(), ReportView::Text},
        {"boaruse", BoarUseReportId, 3, make<TBoarUse>(), ReportView::Text},
        {"bgsetup", BGSetupReportId, 0, make<TBGSetup>(), ReportView::Column},
        {"bgweekly", BGWeeklyReportId, 0, make<TBGWeekly>(), ReportView::Column},
        {"breedp", BreedPReportId, 3, make<TBreedP>(), ReportView::Text},
        {"boarperf", BoarPerfReportId, 3, make<TBoarPerf>(), ReportView::Text},
        {"serveff", ServEffReportId, 3, make<TServEff>(), ReportView::Text},
        {"cullsow", CullSowReportId, 3, make<TCullSow>(), ReportView::Text},
        {"remvsows", RemvSowsReportId, 3, make<TRemvSows>(), ReportView::Text},
        {"pigsdeat", PigsDeatReportId, 3, make<TPigsDeat>(), ReportView::Text},
        {"sowabort", SowAbortReportId, 3, make<TSowAbort>(), ReportView::Text},
    };
    for (const Report &report : reports) {
        // The fake output is shared by the whole loop, so it is emptied first; otherwise the count
        // of one below would include earlier reports.
        output.shown.clear();
        run(report.level, report.form, {[&](TReportForm &form) {
                screenshot(form, QStringLiteral("sowreport_") + QLatin1String(report.name));
                // The || stops at any other name, so only a child named edDeviceName is cast to a
                // line edit and its text compared.
                for (QWidget *child : form.findChildren<QWidget *>())
                    EXPECT_TRUE(child->objectName() != QLatin1String("edDeviceName") ||
                                qobject_cast<QLineEdit *>(child)->text() == QStringLiteral("จอภาพ"))
                        << report.name;
                form.RunButton()->click();
            }});
        // Exactly one shown report per form; ASSERT stops the loop here so front() is never read
        // on an empty list.
        ASSERT_EQ(output.shown.size(), 1u) << report.name;
        const sowtest::FakeOutput::Shown &shown = output.shown.front();
        EXPECT_EQ(shown.reportId, report.id) << report.name;
        EXPECT_EQ(shown.view, report.view) << report.name;
        EXPECT_TRUE(QFileInfo::exists(shown.textFile)) << report.name;
        EXPECT_TRUE(QFileInfo::exists(shown.layoutFile)) << report.name;
        // A row fails when any scripted message has been shown.
        EXPECT_TRUE(messages.shownTexts().isEmpty()) << report.name;
    }
}

TEST_F(BreedForms, TheWeekSystemRefusesAStartWeekAfterTheStopWeek)
{
    run(0, make<TBGWeekly>(), {[](TReportForm &dialog) {
            auto &form = static_cast<TBGWeekly &>(dialog);
            form.edStartWk->setText(QStringLiteral("30"));
            form.edStopWk->setText(QStringLiteral("29"));
            // With the start week after the stop week the click must leave the form open: the run
            // is refused and the report is not shown.
            form.RunButton()->click();
            EXPECT_TRUE(form.isVisible());
            form.edStopWk->setText(QStringLiteral("30"));
            // Insert runs the report as the run button does.
            form.edStopWk->setFocus();
            QTest::keyClick(form.edStopWk, Qt::Key_Insert);
        }});
    // The refusal message appears once and the later Insert run adds nothing.
    EXPECT_EQ(messages.shownTexts(), QStringList({StartWeekAfterStopText}));
    // Only the run after the stop week was corrected reached the output.
    ASSERT_EQ(output.shown.size(), 1u);
    // One week: no total column; the layout has a cell format for both cells of a line.
    const QString layout = QString::fromUtf8(testsupport::readBytes(output.shown[0].layoutFile));
    EXPECT_TRUE(layout.contains(QStringLiteral("ColCount=2"))) << qPrintable(layout);
    EXPECT_TRUE(layout.contains(QStringLiteral("ColFormat=<28|8"))) << qPrintable(layout);
}

TEST_F(BreedForms, MonthlyPeriodsPutTheMonthEndTheyUsedBack)
{
    run(0, make<TFarRate>(), {[](TReportForm &dialog) {
            auto &form = static_cast<TFarRate &>(dialog);
            // A period length in months, so the periods end on a month's last day and the form
            // writes the end it used back into the last-day field.
            form.edPeriodLen->setText(QStringLiteral("1 เดือน"));
            form.edLastDay->setText(QStringLiteral("20 มีค. 53"));
            form.RunButton()->click();
            // 20 March less 27 days lies in February: its last day ends the periods.
            EXPECT_EQ(form.edLastDay->text(), QStringLiteral("28 กพ. 53"));
            // The parsed parameters hold the same last day as the field, as a day number.
            EXPECT_EQ(form.Params().periods.LastDay(), 40237);
        }});
    EXPECT_EQ(output.shown.size(), 1u);
}
