// The option forms of the daily alerts (215), the trading partners (216) and the cash flow
// (219): their defaults, the checks of their edits with the Thai messages, the forecast
// panel, Shift+Ctrl+S, their runners in the menu and a screenshot of each.

#include "cashreports/moneyoptions.h"
#include "cashreports/forms/cashflowform.h"
#include "cashreports/forms/clientsreportform.h"
#include "cashreports/forms/menuform.h"
#include "cashreports/forms/todayactionform.h"
#include "cashreports/menureports.h"

#include "core/forms/jxedit.h"
#include "core/forms/maincommands.h"
#include "core/forms/uprn.h"
#include "core/zqdate.h"
#include "menufixture.h"
#include "reporting/repdata.h"
#include "sowreports/tests/fakeoutput.h"
#include "testsupport/printers.h"
#include "testsupport/screenwalk.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace cashreports;

namespace {

// Members are built top to bottom and torn down in reverse, so the empty printer set and the fake
// output stay installed for the whole life of the menu fixture and of the menu built in SetUp.
class CashFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        menu = std::make_unique<TjxCashReport>(nullptr, f.ctx);
        // Opening the report system first lets the option forms read and save their stored options
        // in the report tables; the messages shown while opening are dropped next, so each test
        // counts only the messages of its own steps.
        menu->bbOpenClick();
        f.messages.clear();
    }
    void TearDown() override
    {
        // Closing only while the report system is open keeps teardown from calling close on a menu
        // whose tables are already closed.
        if (menu && menu->ReportSystemOpen())
            menu->bbCloseClick();
    }
    // Leaves the control of `tag`: its check runs and its option is written.
    static bool leave(reporting::TReportForm &form, int tag)
    {
        // Reads the option row of `tag` from the form's option table; the lambda hands the reader
        // the form's own option string for that row. The returned bool is the reader's verdict on
        // the typed text: in the day cases below, -365 and 365 give true while 366 gives false.
        return form.Table().Read(tag, [&form](int option) -> QString & {
            return form.Options()[reporting::OptionSlot::Row(option)];
        });
    }
    // Every expected date text in these tests is built with the same ThaiDateText style 1 call, so
    // comparisons follow the format the forms use.
    QString today() const { return ZqDate::ThaiDateText(1, f.ctx.today); }

    testsupport::TestPrinters printers; // none
    uPrn::ScopedPrinterSystem printerScope{printers};
    cashtest::MenuFixture f;
    // Records each report a run would show instead of opening a viewer; the runner test reads its
    // `shown` list and sets `closeWith` to bring a form back.
    sowtest::FakeOutput output;
    reporting::ScopedReportOutput outputScope{output};
    std::unique_ptr<TjxCashReport> menu;
};

} // namespace

TEST_F(CashFormsTest, TheRunnersAreThoseOfTheirMenuItems)
{
    // Each of the three ids must have both a runner and a menu item; the shortcut checks below
    // dereference the item, so a null item stops the test here.
    for (const int id : {215, 216, 219}) {
        EXPECT_TRUE(bool(CashReportRunnerOf(id))) << id;
        ASSERT_NE(CashMenuItemOf(id), nullptr);
    }
    // Shortcuts are stored as combined key integers, so the expected values are built with
    // toCombined as well.
    EXPECT_EQ(CashMenuItemOf(215)->shortcut, (Qt::CTRL | Qt::Key_C).toCombined());
    EXPECT_EQ(CashMenuItemOf(216)->shortcut, (Qt::CTRL | Qt::Key_D).toCombined());
    EXPECT_EQ(CashMenuItemOf(219)->shortcut, (Qt::CTRL | Qt::Key_F1).toCombined());
}

TEST_F(CashFormsTest, DailyAlertsStartTodayWithEverySectionAndCheckTheDays)
{
    TTodayAction form(nullptr, f.ctx);
    form.FormCreate();
    EXPECT_EQ(form.TodayEd->text(), today());
    EXPECT_EQ(form.DayEd->text(), QStringLiteral("0"));
    // Sections are numbered from 1 to TodaySections, so slot 0 of the array is not checked.
    for (int s = 1; s <= TodaySections; ++s)
        EXPECT_TRUE(form.Sections[size_t(s)]->isChecked()) << s;
    // Each case types a day count, leaves tag 11 and checks the verdict, the text left in the edit
    // and the message count. Cases run in order on one form: after -365 and 365 are taken, 366,
    // -400 and a non-number are each refused with one message and the edit shows 365, the text it
    // held before each of those cases.
    struct Case {
        const char *typed;
        bool taken;
        const char *shown;
    } cases[] = {{"-365", true, "-365"},
                 {"365", true, "365"},
                 {"366", false, "365"},
                 {"-400", false, "365"},
                 {"x", false, "365"}};
    for (const Case &c : cases) {
        f.messages.clear();
        form.DayEd->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(leave(form, 11), c.taken) << c.typed;
        EXPECT_EQ(form.DayEd->text(), QString::fromLatin1(c.shown)) << c.typed;
        // A refusal shows exactly one message; the messages are cleared at the top of each case so
        // the counts do not add up across cases.
        EXPECT_EQ(f.messages.shownTexts().size(), c.taken ? 0 : 1) << c.typed;
    }
    // A day after the working date takes the working date back.
    form.TodayEd->setText(ZqDate::ThaiDateText(1, f.ctx.today + 3));
    leave(form, 10);
    EXPECT_EQ(form.TodayEd->text(), today());
    // The form must be shown so that CheckScreen sees laid-out widgets; an empty list means it
    // found no problems.
    form.show();
    EXPECT_EQ(testsupport::CheckScreen(form, QStringLiteral("TTodayAction")), QStringList());
    EXPECT_TRUE(testsupport::SaveScreenshot(form, QStringLiteral("cashreports_todayaction")));
}

TEST_F(CashFormsTest, TradingPartnersTakeTheirDefaultsAndHoldTheNumberOfPeriods)
{
    TfmClients form(nullptr, f.ctx);
    form.FormCreate();
    EXPECT_EQ(form.LastDayEd->text(), today());
    EXPECT_EQ(form.PeriodlenEd->text(), QStringLiteral("1 เดือน"));
    EXPECT_EQ(form.nperiodsEd->text(), QStringLiteral("6"));
    EXPECT_EQ(form.NoZeroGr->checkedId(), 0);
    // Counts 1 and 12 are kept, while 13 and 0 show 6, the default, even though 12 was the text
    // just before 13: unlike the day edit, this edit does not go back to its previous text.
    const std::pair<const char *, const char *> cases[] = {
        {"1", "1"}, {"12", "12"}, {"13", "6"}, {"0", "6"}};
    for (const auto &[typed, shown] : cases) {
        form.nperiodsEd->setText(QString::fromLatin1(typed));
        leave(form, 5);
        EXPECT_EQ(form.nperiodsEd->text(), QString::fromLatin1(shown)) << typed;
    }
    form.show();
    EXPECT_EQ(testsupport::CheckScreen(form, QStringLiteral("TfmClients")), QStringList());
    EXPECT_TRUE(testsupport::SaveScreenshot(form, QStringLiteral("cashreports_clients")));
}

TEST_F(CashFormsTest, CashFlowDefaultsTheForecastPanelAndTheChecksOfItsEdits)
{
    TCashFlow form(nullptr, f.ctx);
    form.FormCreate();
    EXPECT_TRUE(form.PredictCk->isChecked());
    // With the forecast ticked its edits are enabled, yet FirstDay stays disabled and shows the
    // day after the working date: a working date n shows as n + 1 in the same Thai format.
    EXPECT_TRUE(form.EditOf(CashFlowSlot::SoldAsGilt)->isEnabled());
    EXPECT_FALSE(form.EditOf(CashFlowSlot::FirstDay)->isEnabled());
    EXPECT_EQ(form.EditOf(CashFlowSlot::FirstDay)->text(),
              ZqDate::ThaiDateText(1, f.ctx.today + 1));
    // Decimal edits show two places, such as 21.00, 114.00 and 1.50; the count edit shows a plain
    // integer.
    EXPECT_EQ(form.EditOf(CashFlowSlot::LactLen)->text(), QStringLiteral("21.00"));
    EXPECT_EQ(form.EditOf(CashFlowSlot::FinisherLen)->text(), QStringLiteral("114.00"));
    EXPECT_EQ(form.EditOf(CashFlowSlot::NurseRate)->text(), QStringLiteral("1.50"));
    EXPECT_EQ(form.EditOf(CashFlowSlot::ForecastCount)->text(), QStringLiteral("6"));
    EXPECT_EQ(form.LastBaseGr->checkedId(), 1);
    form.show();
    const QStringList problems = testsupport::CheckScreen(form, QStringLiteral("TCashFlow"));
    // Any problems are joined one per line into the failure message, so each layout fault is
    // listed.
    EXPECT_EQ(problems, QStringList()) << problems.join('\n').toStdString();
    EXPECT_TRUE(testsupport::SaveScreenshot(form, QStringLiteral("cashreports_cashflow_forecast")));

    // Each case types into one edit, leaves it, then checks the text left and whether any message
    // was shown. The cases share one form and run in order, so each check sees what the earlier
    // cases left; ForecastCount takes 8 but not 9, and 8 is still in the edit when ForecastLen is
    // checked.
    struct Case {
        int tag;
        const char *typed;
        const char *shown;
        bool told;
    } cases[] = {
        {CashFlowSlot::FinisherLoss, "150", "0.00", true},
        {CashFlowSlot::FinisherLoss, "4", "4.00", false},
        {CashFlowSlot::GiltPrice, "500001", "0.00", true},
        {CashFlowSlot::LactLen, "40", "21.00", true},
        {CashFlowSlot::NurseryLen, "181", "35.00", true},
        {CashFlowSlot::FinisherLen, "200", "112.00", true},
        {CashFlowSlot::FinisherWtOut, "201", "105.00", true},
        {CashFlowSlot::FarrowRate, "101", "85.00", true}, // the value before the edit
        {CashFlowSlot::WeanPerLit, "31", "10.00", true},
        {CashFlowSlot::ForecastCount, "9", "6", true},
        {CashFlowSlot::ForecastCount, "8", "8", false},
        {CashFlowSlot::ForecastLen, "9 เดือน", "1 เดือน", true}, // 270 days
        {CashFlowSlot::Periods, "13", "6", true},
    };
    for (const Case &c : cases) {
        f.messages.clear();
        core::TjxEdit *edit = form.EditOf(c.tag);
        edit->setText(QString::fromUtf8(c.typed));
        leave(form, c.tag);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown)) << c.tag << " " << c.typed;
        // `told` only asks whether some message was shown, not how many.
        EXPECT_EQ(!f.messages.shownTexts().isEmpty(), c.told) << c.tag << " " << c.typed;
    }

    // Eight periods of 30 days and more: the forecast span refuses after the checks of a
    // run; unticking the forecast disables its panel.
    form.EditOf(CashFlowSlot::ForecastCount)->setText(QStringLiteral("8"));
    leave(form, CashFlowSlot::ForecastCount);
    EXPECT_EQ(form.EditOf(CashFlowSlot::ForecastCount)->text(), QStringLiteral("8"));
    // setChecked does not emit clicked, so the click handler is called by hand to enable or
    // disable the forecast panel.
    form.PredictCk->setChecked(false);
    form.PredictCkClick();
    EXPECT_FALSE(form.EditOf(CashFlowSlot::SoldAsGilt)->isEnabled());
    EXPECT_FALSE(form.LastBaseGr->button(0)->isEnabled());
    EXPECT_TRUE(testsupport::SaveScreenshot(form, QStringLiteral("cashreports_cashflow_history")));
    // Ticking again re-enables the forecast edits, but FirstDay stays disabled, as it was at
    // creation.
    form.PredictCk->setChecked(true);
    form.PredictCkClick();
    EXPECT_TRUE(form.EditOf(CashFlowSlot::SoldAsGilt)->isEnabled());
    EXPECT_FALSE(form.EditOf(CashFlowSlot::FirstDay)->isEnabled());

    // Shift+Ctrl+S answered Yes asks for the diagnostic pages; No takes them away again.
    f.messages.clear();
    // The queued Yes answers the question the shortcut shows; a key release alone is enough to
    // trigger it in this test.
    f.messages.queueAnswer(core::Answer::Yes);
    QTest::keyRelease(&form, Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(form.DiagnosticsWanted());
    EXPECT_EQ(f.messages.shownTexts().value(0), QStringLiteral("ต้องการพิมพ์ข้อมูลกลุ่มผสมหรือไม่"));
    // The same keys answered No turn the diagnostic pages off again, so the answer, not the
    // earlier state, decides the result.
    f.messages.queueAnswer(core::Answer::No);
    QTest::keyRelease(&form, Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(form.DiagnosticsWanted());
}

TEST_F(CashFormsTest, StoredPeriodCountsBeyondTheTablesAreHeldWhenTheFormsOpen)
{
    // Options are saved straight into the report tables before either form exists, so FormCreate
    // reads them as stored values: Periods 40 opens as 12 and ForecastCount 20 as 8, while the
    // stored Predict text unticks the forecast and disables its panel. The partners' stored 99
    // periods likewise opens as 12.
    reporting::ReportOptions options;
    options[reporting::OptionSlot::Row(CashFlowSlot::Periods)] = QStringLiteral("40");
    options[reporting::OptionSlot::Row(CashFlowSlot::ForecastCount)] = QStringLiteral("20");
    options[reporting::OptionSlot::Row(CashFlowSlot::Predict)] = QStringLiteral("ไม่");
    menu->RepData()->SaveReportParam(CashFlowReportId, options);
    reporting::ReportOptions clients;
    clients[reporting::OptionSlot::Row(ClientSlot::Periods)] = QStringLiteral("99");
    menu->RepData()->SaveReportParam(ClientReportId, clients);

    TCashFlow flow(nullptr, f.ctx);
    flow.FormCreate();
    EXPECT_EQ(flow.EditOf(CashFlowSlot::Periods)->text(), QStringLiteral("12"));
    EXPECT_EQ(flow.EditOf(CashFlowSlot::ForecastCount)->text(), QStringLiteral("8"));
    EXPECT_FALSE(flow.PredictCk->isChecked());
    EXPECT_FALSE(flow.EditOf(CashFlowSlot::SoldAsGilt)->isEnabled());
    TfmClients partners(nullptr, f.ctx);
    partners.FormCreate();
    EXPECT_EQ(partners.nperiodsEd->text(), QStringLiteral("12"));
}

TEST_F(CashFormsTest, EachReportRunsFromItsMenuRunnerOnAFarmAndShowsItsFiles)
{
    struct Case {
        int id;
        reporting::ReportView view;
        QString firstLine;
    } cases[] = {
        {TodayReportId, reporting::ReportView::Text, QStringLiteral("50<กำหนดรับสินค้า|")},
        // The farm has registered no partner: each part holds only its page end.
        {ClientReportId, reporting::ReportView::Column, QStringLiteral("\f")},
        {CashFlowReportId, reporting::ReportView::Column, QString()},
    };
    // The program's farm selection is kept so that the end of the test can check it is put back
    // after each form switches to FARM1.
    const QString farmBefore = f.ctx.FarmName;
    const int herdBefore = f.ctx.HerdRef;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        output.shown.clear();
        f.messages.clear();
        int shown = 0;
        // Each time a form would be shown modally, this lambda runs instead and its return value
        // becomes the result. On the first showing it types FARM1 and runs with the output closing
        // as RunAgain, which brings the form back; the second showing accepts and ends the form,
        // so `shown` must end at 2.
        core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
            // A reference cast throws std::bad_cast if a dialog of another type is shown, which
            // fails the test.
            auto &form = dynamic_cast<TCashReportForm &>(dialog);
            if (shown++ > 0) {
                form.done(QDialog::Accepted);
                return int(QDialog::Accepted);
            }
            form.FarmEd()->setText(QStringLiteral("FARM1"));
            output.closeWith = reporting::ReportOutput::Closed::RunAgain;
            form.RunButtonClick();
            // Rejected after a run means the run hid the form, not that the user left it.
            return int(QDialog::Rejected);
        });
        CashReportRunnerOf(c.id)(1, f.ctx);
        EXPECT_EQ(f.messages.shownTexts(), QStringList());
        // Nothing after this may index shown[0] unless exactly one report was shown.
        ASSERT_EQ(output.shown.size(), 1u);
        EXPECT_EQ(output.shown[0].reportId, c.id);
        EXPECT_EQ(output.shown[0].view, c.view);
        EXPECT_TRUE(QFile::exists(output.shown[0].layoutFile));
        QFile text(output.shown[0].textFile);
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        // The cash flow case has an empty firstLine, so only the other two reports have their
        // first text line checked.
        if (!c.firstLine.isEmpty()) {
            EXPECT_TRUE(QString::fromUtf8(text.readLine()).startsWith(c.firstLine));
        }
        EXPECT_EQ(shown, 2);
    }
    EXPECT_EQ(f.ctx.FarmName, farmBefore); // the selection came back
    EXPECT_EQ(f.ctx.HerdRef, herdBefore);
}
