// The option forms of the unit's cards and lists (reports 11 to 14, 37 to 40, 42 and 53),
// run through their runners as the sow report window starts them: each form fits the
// screen, is stored as a screenshot and has every control reached with Tab, an ear number
// typed in another letter case finds its animal and a missing one is told, the event
// lists' period check and condition controls, the served list's summary classes, the
// population structure's run that does nothing, and the options of a run coming back.

#include "cardherd.h"
#include "fakeoutput.h"

#include "core/forms/dblistcb.h"
#include "core/forms/jxedit.h"
#include "core/forms/maincommands.h"
#include "core/scriptedmessages.h"
#include "reporting/forms/repformcontrols.h"
#include "reporting/repdata.h"
#include "sowreports/eventlists/farlistparams.h"
#include "sowreports/eventlists/forms/eventlistforms.h"
#include "sowreports/dailylists/forms/historyform.h"
#include "sowreports/unitgroups/forms/inventoryform.h"
#include "sowreports/dailylists/forms/listsowsform.h"
#include "sowreports/dailylists/forms/sowcardform.h"
#include "sowreports/dailylists/forms/sowstatform.h"
#include "sowreports/kitnames.h"
#include "sowreports/sowreports.h"
#include "testsupport/screenwalk.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace sowreports;
using namespace sowtest;

namespace {

// Each test points the global context at the card herd's folders, opens the report system on it
// and captures two things while forms run: report output in the fake output and shown messages in
// the scripted message scope. TearDown puts back the context the test found.
class CardListForms : public ::testing::Test {
protected:
    // The order matters: the outside context is saved before it is overwritten, and the templates
    // are written into the herd's program folder before its context becomes the global one. The
    // report data is built only after that, so it opens the herd's tables rather than the outside
    // ones.
    void SetUp() override
    {
        saved = core::globalContext();
        // The report menus copy these template tables, so every runner below needs them in the
        // herd's program folder.
        herd.h().addReportTemplates();
        core::globalContext() = herd.ctx();
        // TRepData is built from the global context as it stands now, so it must come after the
        // assignment above.
        rep = std::make_unique<reporting::TRepData>(core::globalContext());
        rep->OpenReportSystem();
    }
    // The report data is released while the global context still points at the herd. Only then
    // does the saved context come back.
    void TearDown() override
    {
        rep.reset();
        core::globalContext() = saved;
    }

    // Runs a report through its runner; each time its form is shown the next step works it.
    template <typename Form>
    void run(void (*runner)(), std::vector<std::function<void(Form &)>> steps)
    {
        // Counts how many times a form was shown. A runner that shows its form again after a run,
        // for example when the output closes with "run again", moves on to the next step each
        // time.
        size_t shown = 0;
        // While this scope lives, every modal dialog the runner opens comes here instead of
        // running its own loop. The form is shown and made active so focus and key presses work,
        // and the dialog's result is returned as the modal call's result.
        core::MainCommands::ScopedModalRunner modal([&](QDialog &dialog) {
            auto *form = dynamic_cast<Form *>(&dialog);
            EXPECT_TRUE(form);
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            // One showing more than scripted fails here, but the count still goes up so the final
            // check reports the real number too.
            EXPECT_LT(shown, steps.size()) << "shown once more than scripted";
            // A dialog of the wrong type, or a showing past the script, is counted but no step
            // works it.
            if (form && shown < steps.size())
                steps[shown](*form);
            ++shown;
            return dialog.result();
        });
        // The runner returns once its form has been closed for the last time, so every step has
        // run by the next line.
        runner();
        EXPECT_EQ(shown, steps.size());
    }

    // Closing with Done ends the runner's loop. Since it takes the base form, it can serve as a
    // step for any form type (passed as done below).
    static void done(TReportForm &form) { form.DoneButton()->click(); }

    // The fake output keeps only the path of the report's text file, so the content is read back
    // from disk as UTF-8.
    static QString shownText(const FakeOutput::Shown &shown)
    {
        return QString::fromUtf8(testsupport::readBytes(shown.textFile));
    }

    core::GlobalContext saved;
    core::ScriptedMessageScope messages;
    FakeOutput output;
    // Declared after output, so it is built after the fake output and torn down before it; while
    // it lives, reports go to output instead of a viewer.
    reporting::ScopedReportOutput outputScope{output};
    CardHerd herd;
    std::unique_ptr<reporting::TRepData> rep;
};

// Stores the form as shown under build/artifacts and checks it against what a farm office
// cannot work with (too big for the screen, a control without a label, English buttons).
void screenshot(QWidget &form, const QString &name)
{
    // Lets pending layout and paint events run so the checks and the picture see the form at its
    // real size.
    QCoreApplication::processEvents();
    const QStringList problems = testsupport::CheckScreen(form, name);
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));
    EXPECT_TRUE(testsupport::SaveScreenshot(form, name)) << qPrintable(name);
}

// The controls a user works that Tab, pressed round the form, never reaches (their names,
// joined). A radio group counts as reached through its checked button (the arrows move
// within it).
QString unreachedByTab(QWidget &form)
{
    // Maps a widget to the combo box that encloses it, or to itself if there is none. That way the
    // line edit or list inside an editable combo counts as the combo being reached.
    auto owner = [](QWidget *w) -> QWidget * {
        for (QWidget *p = w; p; p = p->parentWidget()) {
            if (qobject_cast<QComboBox *>(p))
                return p;
        }
        return w;
    };
    QList<QWidget *> controls;
    // Only line edits, combo boxes and buttons count as controls, and only when they stand on
    // their own (not inside a combo), are visible within the form and enabled. Qt's own helper
    // widgets, named with "qt_", are left out.
    for (QWidget *w : form.findChildren<QWidget *>()) {
        const bool control = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                             qobject_cast<QAbstractButton *>(w);
        if (control && owner(w) == w && w->isVisibleTo(&form) && w->isEnabled() &&
            !w->objectName().startsWith(QLatin1String("qt_")))
            controls << w;
    }
    QSet<QWidget *> reached;
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    // Tab needs a starting point: if nothing has the focus yet, the first listed control takes it.
    if (!QApplication::focusWidget() && !controls.isEmpty())
        controls.first()->setFocus(Qt::TabFocusReason);
    // 2n+1 presses for n controls, with the focus recorded before each press. For example, 4
    // controls give 9 presses, so the chain is walked about twice even when widgets outside the
    // list take the focus on the way.
    for (int press = 0; press <= 2 * controls.size(); ++press) {
        // Recording before pressing means the widget that had the focus at the start counts as
        // reached too.
        if (QWidget *focus = QApplication::focusWidget())
            reached << owner(focus);
        // With no focus widget, the Tab goes to the form itself so the walk can still begin.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form,
                        Qt::Key_Tab);
    }
    QStringList missing;
    for (QWidget *w : controls) {
        if (reached.contains(w))
            continue;
        // An unreached radio button passes if any radio button under the same parent was reached,
        // since Tab enters a group only at its checked button.
        if (auto *radio = qobject_cast<QRadioButton *>(w)) {
            const auto siblings = radio->parentWidget()->findChildren<QRadioButton *>();
            if (std::any_of(siblings.begin(), siblings.end(),
                            [&](QRadioButton *r) { return reached.contains(r); }))
                continue;
        }
        missing << w->objectName();
    }
    return missing.join(QStringLiteral(", "));
}

// Insert where the user presses it: on the control that has the focus.
void pressInsert(QWidget &form)
{
    QWidget *focus = QApplication::focusWidget();
    // The Insert key goes to the focused control only when that control belongs to this form's
    // window; otherwise it goes to the form.
    QTest::keyClick(focus && focus->window() == &form ? focus : &form, Qt::Key_Insert);
}

} // namespace

// Every one of the nine runners opens its form once. The single step checks it and presses Insert,
// which must run the report and close the form, so exactly one output per runner is expected.
TEST_F(CardListForms, EveryFormOpensFromItsRunnerFitsTheScreenAndRuns)
{
    struct Case {
        void (*runner)();
        const char *name;
        int reportId;
    };
    const Case cases[] = {
        {RunHistoryReport, "history", HistoryReportId},
        {RunSowStatReport, "sowstat", SowStatReportId},
        {RunSowCardReport, "sowcard", SowCardReportId},
        {RunListSowsReport, "listsows", ListSowsReportId},
        {RunRemvListReport, "remvlist", RemvListReportId},
        {RunServListReport, "servlist", ServListReportId},
        {RunWeanListReport, "weanlist", WeanListReportId},
        {RunFarListReport, "farlist", FarListReportId},
        {RunEntListReport, "entlist", EntListReportId},
    };
    // Cleared per case, so index 0 below is this runner's report.
    for (const Case &c : cases) {
        output.shown.clear();
        run<TReportForm>(c.runner, {[&](TReportForm &form) {
                                screenshot(form, QString::fromLatin1(c.name));
                                EXPECT_EQ(unreachedByTab(form).toStdString(), "") << c.name;
                                EXPECT_EQ(form.RunButton()->text(), QStringLiteral("ตกลง"));
                                EXPECT_EQ(form.DoneButton()->text(), QStringLiteral("เสร็จแล้ว"));
                                // Insert runs the report as the run button does.
                                pressInsert(form);
                            }});
        // The messages shown are added to the failure text, because a refused run usually explains
        // itself there.
        ASSERT_EQ(output.shown.size(), 1u) << c.name << qPrintable(messages.shownTexts().join('|'));
        EXPECT_EQ(output.shown[0].reportId, c.reportId);
        EXPECT_EQ(output.shown[0].view, reporting::ReportView::Text);
        // The layout file the report wrote must exist on disk for each runner, not just be named.
        EXPECT_TRUE(QFileInfo::exists(output.shown[0].layoutFile)) << c.name;
    }
    // None of the nine runs may have shown a message.
    EXPECT_TRUE(messages.shownTexts().isEmpty()) << qPrintable(messages.shownTexts().join('\n'));
    // The selection and the report level are what they were.
    EXPECT_EQ(core::globalContext().UnitName, QStringLiteral("U1"));
    EXPECT_EQ(core::globalContext().ReportLevel, 3);
}

// With the output closing as "run again", the history form comes back after each run. It is shown
// three times: a run that finds the sow, a run that finds nothing, and Done.
TEST_F(CardListForms, AnEarNumberInAnotherCaseFindsItsSowAndAMissingOneIsTold)
{
    // Makes the fake output ask for the form again after it shows a report.
    output.closeWith = reporting::ReportOutput::Closed::RunAgain;
    run<TfmHistory>(RunHistoryReport,
                    {[](TfmHistory &form) {
                         form.cbMethod->setCurrentIndex(HistoryParams::ByEarNumber);
                         // setCurrentIndex alone does not call the form's choice handler, so the
                         // test calls it directly, as a user's pick would.
                         form.cbMethodClick();
                         EXPECT_EQ(form.valuePlace->currentWidget(), form.dbViewSowID);
                         EXPECT_EQ(form.lbValue->text(), QStringLiteral("เบอร์แม่"));
                         // Typed in lower case, the ear number S05 must still find its sow, and
                         // the report prints it as S05.
                         form.dbViewSowID->setEditText(QStringLiteral("s05"));
                         form.RunButton()->click();
                     },
                     [](TfmHistory &form) {
                         // An ear number the herd lacks gives the not-found message and no second
                         // report, which is why only one output is checked below.
                         form.dbViewSowID->setEditText(QStringLiteral("S99"));
                         form.RunButton()->click();
                     },
                     done});
    ASSERT_EQ(output.shown.size(), 1u);
    EXPECT_TRUE(shownText(output.shown[0]).contains(QStringLiteral("เบอร์แม่: S05")));
    EXPECT_EQ(messages.shownTexts(), QStringList({EarNumberNotFoundText}));

    // The summary card finds her too; the stored ear number comes back with the form.
    messages.clear();
    output.shown.clear();
    // The sow card opens with the ear number method already chosen, and its date edit hidden.
    run<TSowCard>(RunSowCardReport, {[](TSowCard &form) {
                                         EXPECT_EQ(form.cbMethod->currentIndex(),
                                                   SowCardParams::ByEarNumber);
                                         EXPECT_FALSE(form.edDate->isVisibleTo(&form));
                                         form.dbViewSowID->setEditText(QStringLiteral("s01"));
                                         form.RunButton()->click();
                                     },
                                     done});
    ASSERT_EQ(output.shown.size(), 1u);
    EXPECT_TRUE(shownText(output.shown[0]).contains(QStringLiteral("เบอร์หู: S01")));
    // Opening the card again, the combo shows S01 in the stored case, not as s01 was typed.
    run<TSowCard>(RunSowCardReport, {[](TSowCard &form) {
                      EXPECT_EQ(form.dbViewSowID->currentText(), QStringLiteral("S01"));
                      done(form);
                  }});
}

// One far-list form checks two things. First, the condition controls keep a separate value per
// condition kind. Second, a reversed period is refused and the first day reset before any report
// runs; the final run then uses a valid period.
TEST_F(CardListForms, TheEventListsCheckThePeriodAndKeepAValuePerKind)
{
    run<TFarList>(RunFarListReport, {[&](TFarList &form) {
                      screenshot(form, QStringLiteral("farlist_condition"));
                      // No condition: comparison and value are off.
                      EXPECT_EQ(form.cbConditionList->currentText(), NoConditionItem);
                      EXPECT_FALSE(form.cbConditionType->isEnabled());
                      EXPECT_FALSE(form.valuePlace->isEnabled());
                      EXPECT_EQ(form.cbConditionType->currentIndex(), int(Comparison::Equal));
                      // A value typed for one kind comes back when that kind comes back.
                      form.cbConditionList->setCurrentIndex(FarListKind::LitterWeight);
                      form.cbConditionListClick();
                      EXPECT_TRUE(form.valuePlace->isEnabled());
                      EXPECT_EQ(form.edConditionValue->text(), QStringLiteral("0.0"));
                      // Focus goes into the edit and then leaves it, so the typed 15.5 is taken in
                      // for this kind before the kind changes.
                      form.edConditionValue->setFocus();
                      form.edConditionValue->setText(QStringLiteral("15.5"));
                      form.cbConditionType->setFocus();
                      form.cbConditionList->setCurrentIndex(FarListKind::BornAlive);
                      form.cbConditionListClick();
                      EXPECT_EQ(form.edConditionValue->text(), QStringLiteral("0"));
                      form.cbConditionList->setCurrentIndex(FarListKind::LitterWeight);
                      form.cbConditionListClick();
                      EXPECT_EQ(form.edConditionValue->text(), QStringLiteral("15.5"));
                      // A period the wrong way round is refused and mended.
                      form.edFirstDay->setText(QStringLiteral("20/2/54"));
                      form.edLastDay->setText(QStringLiteral("1/2/54"));
                      form.RunButton()->click();
                      EXPECT_EQ(messages.shownTexts(),
                                QStringList({QStringLiteral("วันเริ่มต้น ต้องก่อนหน้าวันสิ้นสุด")}));
                      // After the refusal, the first day holds this date instead of the one typed,
                      // and nothing was shown.
                      EXPECT_EQ(form.edFirstDay->text(), QStringLiteral("25 มค. 54"));
                      EXPECT_TRUE(output.shown.empty());
                      // An earlier first day puts the period in order, so this run goes ahead and
                      // shows the one report.
                      form.edFirstDay->setText(QStringLiteral("1/1/52"));
                      form.RunButton()->click();
                  }});
    ASSERT_EQ(output.shown.size(), 1u);
    const QString text = shownText(output.shown[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("18<S01|10<27 พย. 52|")));
    EXPECT_TRUE(text.contains(QStringLiteral("99<แม่สุกรคัดออกรายงานจำนวน 1 ตัว|")));
    // The layout file names the period as run, from the new first day to the last day typed.
    const QString layout = QString::fromUtf8(testsupport::readBytes(output.shown[0].layoutFile));
    EXPECT_TRUE(layout.contains(QStringLiteral("2=1 มค. 52-1 กพ. 54")));
}

// Choosing the weekday summary enables the class edit and fills it with default classes. A class
// list that does not parse is refused and replaced by those defaults, and a valid one then runs.
TEST_F(CardListForms, TheServedListClassesItsSummaryByTheClassesShown)
{
    run<TServList>(RunServListReport, {[](TServList &form) {
                       EXPECT_FALSE(form.edSummaryValue->isEnabled());
                       form.edFirstDay->setText(QStringLiteral("1/1/52"));
                       form.cbSummaryBy->setCurrentIndex(ServSummaryBy::Weekday);
                       form.cbSummaryByClick();
                       EXPECT_TRUE(form.edSummaryValue->isEnabled());
                       EXPECT_EQ(form.edSummaryValue->text(), QStringLiteral("0..2,3-6,7+"));
                       form.edSummaryValue->setText(QStringLiteral("0..6"));
                       // A class list that does not parse is refused.
                       form.edSummaryValue->setText(QStringLiteral("7-3"));
                       form.RunButton()->click();
                       // The refusal restores the defaults, not the "0..6" set just before.
                       EXPECT_EQ(form.edSummaryValue->text(), QStringLiteral("0..2,3-6,7+"));
                       form.edSummaryValue->setText(QStringLiteral("0..6"));
                       form.RunButton()->click();
                   }});
    // The one message is the refusal of "7-3"; the later run shows none.
    EXPECT_EQ(messages.shownTexts().size(), 1);
    ASSERT_EQ(output.shown.size(), 1u);
    const QString text = shownText(output.shown[0]);
    // Seven weekday columns and the total: 9 x 8 + 23 characters, at least 116.
    EXPECT_TRUE(text.contains(QStringLiteral("23<|63^วันในสัปดาห์|")));
    EXPECT_TRUE(text.contains(QStringLiteral("116<วันในสัปดาห์แทนด้วยตัวเรียงลำดับจาก 0-เสาร์ ถึง 6-ศุกร์|")));
}

// Each way of starting this report (Insert, the run button, the previous-run button) leaves the
// form open and shows nothing. The report's next output name is the same before and after, and no
// text file with that name appears in the private folder.
TEST_F(CardListForms, ThePopulationStructureRunDoesNothing)
{
    // Asks the report data for the next output name before the form opens, so the comparison at
    // the end shows that no run used it up.
    const QString next = [&] {
        QString name;
        rep->GetOutputName(InventoryReportId, name);
        return name;
    }();
    run<TInventory>(RunInventoryReport, {[&](TInventory &form) {
                        screenshot(form, QStringLiteral("inventory"));
                        EXPECT_EQ(unreachedByTab(form).toStdString(), "");
                        EXPECT_EQ(form.edPeriods->text(), QStringLiteral("10"));
                        EXPECT_EQ(form.edPeriodLen->text(), QStringLiteral("1 เดือน"));
                        pressInsert(form);
                        form.RunButton()->click();
                        // The run button leaves the form open, where a run of the other forms
                        // closes it.
                        EXPECT_TRUE(form.isVisible());
                        // 40 periods are refused with the range of 1 to 31.
                        form.edPeriods->setText(QStringLiteral("40"));
                        // Entering and then leaving the periods edit triggers its range check. The
                        // value 40 is refused with the 1 to 31 range and put back to 10.
                        form.edPeriods->setFocus();
                        form.edLastDay->setFocus();
                        EXPECT_EQ(form.edPeriods->text(), QStringLiteral("10"));
                        // With no earlier run to bring back, this shows the no-previous-run
                        // message, the second of the two messages expected.
                        form.PrevButton()->click();
                        done(form);
                    }});
    EXPECT_TRUE(output.shown.empty());
    EXPECT_EQ(messages.shownTexts(),
              QStringList({reporting::RepFormHelpers::RangeMessage(1, 31), NoPreviousRunText}));
    QString after;
    rep->GetOutputName(InventoryReportId, after);
    EXPECT_EQ(after, next);
    EXPECT_FALSE(QFileInfo::exists(herd.h().privateFolder() + next + QStringLiteral(".txt")));
}

namespace {

// What a control shows: an edit's text, a list's item, a radio box's checked item.
QString shownIn(QWidget &form, const QString &name)
{
    // The control is looked up by object name. A container counts as a radio group and gives its
    // checked button's text.
    auto *control = form.findChild<QWidget *>(name);
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentText();
    if (control) {
        for (QRadioButton *radio : control->findChildren<QRadioButton *>()) {
            if (radio->isChecked())
                return radio->text();
        }
    }
    // Reached both when the name finds nothing and when a group has no checked button. The marker
    // text then makes the comparison fail with the name shown.
    return QStringLiteral("<no control %1>").arg(name);
}

// Works a control as the user does: types into an edit, picks a list's item, clicks a radio.
void enter(QWidget &form, const QString &name, const QString &value)
{
    // ASSERT in a void helper ends only this helper; the test goes on with the next entry.
    auto *control = form.findChild<QWidget *>(name);
    ASSERT_TRUE(control) << qPrintable(name);
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(value);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // findText needs the item's exact text; a missing item fails with the control's name and
        // value.
        const int index = combo->findText(value);
        ASSERT_GE(index, 0) << qPrintable(name + QLatin1Char(' ') + value);
        combo->setCurrentIndex(index);
        // Emitting activated after setting the index means whatever listens for a user's pick runs
        // too, not only what listens for an index change.
        emit combo->activated(index);
    } else {
        bool found = false;
        // Each radio button whose text equals the value is clicked, and at least one must match.
        for (QRadioButton *radio : control->findChildren<QRadioButton *>()) {
            if (radio->text() == value) {
                radio->click();
                found = true;
            }
        }
        ASSERT_TRUE(found) << qPrintable(name + QLatin1Char(' ') + value);
    }
}

} // namespace

// The options a run saved come back into the same controls when the form opens again, for
// the forms whose controls change with a choice (each method or kind keeps its own value).
TEST_F(CardListForms, TheOptionsOfARunComeBackWhenTheFormOpensAgain)
{
    // Each case names a runner and the controls to work, with the value each one is given.
    struct Case {
        void (*runner)();
        const char *name;
        std::vector<std::pair<const char *, QString>> entries; // in the order a user works them
    };
    const QString firstDay = QStringLiteral("1/1/52");
    // Each case's entries go through a choice that changes which controls the form shows (method,
    // condition kind, summary), then fill the controls that choice brings in.
    const Case cases[] = {
        {RunHistoryReport,
         "history",
         {{"rgRptType", QStringLiteral("พ่อพันธุ์")},
          {"cbMethod", QStringLiteral("วันที่ลงข้อมูล")},
          {"edDate", firstDay}}},
        {RunSowCardReport,
         "sowcard",
         {{"rgRptType", QStringLiteral("แบบฟอร์ม")},
          {"cbMethod", QStringLiteral("สถานภาพ")},
          {"cbStatus", QStringLiteral("ผสม")},
          {"edDate", firstDay}}},
        {RunRemvListReport,
         "remvlist",
         {{"edFirstDay", firstDay},
          {"cbConditionList", QStringLiteral("ลำดับท้อง")},
          {"cbConditionType", QStringLiteral("มากกว่า")},
          {"edParity", QStringLiteral("2")}}},
        {RunServListReport,
         "servlist",
         {{"edFirstDay", firstDay},
          {"cbConditionList", QStringLiteral("ครั้งที่ผสม")},
          {"edCondValue", QStringLiteral("2")},
          {"cbSummaryBy", QStringLiteral("วันในสัปดาห์")},
          {"edSummaryValue", QStringLiteral("0..6")}}},
        {RunWeanListReport,
         "weanlist",
         {{"edFirstDay", firstDay},
          {"cbConditionList", QStringLiteral("นน.หย่านม")},
          {"cbConditionType", QStringLiteral("น้อยกว่า")},
          {"edConditionValue", QStringLiteral("6.5")}}},
        {RunFarListReport,
         "farlist",
         {{"cbConditionList", QStringLiteral("ลูกตาย")},
          {"edConditionValue", QStringLiteral("2")}}},
        {RunEntListReport,
         "entlist",
         {{"cbConditionList", QStringLiteral("แหล่งที่มา")},
          {"edConditionValue", QStringLiteral("FARM X")}}},
    };
    for (const Case &c : cases) {
        output.shown.clear();
        QStringList opened;
        QStringList ran;
        // First opening: record what each control shows, enter the values in order, run, then
        // record what the controls show as the run took them in.
        run<TReportForm>(c.runner, {[&](TReportForm &form) {
                                for (const auto &[name, value] : c.entries)
                                    opened << shownIn(form, QString::fromLatin1(name));
                                for (const auto &[name, value] : c.entries)
                                    enter(form, QString::fromLatin1(name), value);
                                form.RunButton()->click();
                                // As the run took them in.
                                for (const auto &[name, value] : c.entries)
                                    ran << shownIn(form, QString::fromLatin1(name));
                            }});
        ASSERT_EQ(output.shown.size(), 1u) << c.name << qPrintable(messages.shownTexts().join('|'));
        // Every value taken in must differ from what the form opened with; a value equal to the
        // default would come back whether or not it had been stored.
        for (int i = 0; i < ran.size(); ++i)
            EXPECT_NE(ran[i], opened[i]) << c.name << " " << c.entries[size_t(i)].first
                                         << ": the case must change what the form opens with";
        // Second opening: every control must show what the run took in. Comparing the joined
        // strings shows every control at once when one differs.
        run<TReportForm>(c.runner, {[&](TReportForm &form) {
                                QStringList reopened;
                                for (const auto &[name, value] : c.entries)
                                    reopened << shownIn(form, QString::fromLatin1(name));
                                EXPECT_EQ(reopened.join(QLatin1Char('|')).toStdString(),
                                          ran.join(QLatin1Char('|')).toStdString())
                                    << c.name;
                                done(form);
                            }});
    }
    // None of the seven cases, across both openings, may have shown a message.
    EXPECT_TRUE(messages.shownTexts().isEmpty()) << qPrintable(messages.shownTexts().join('\n'));
}
