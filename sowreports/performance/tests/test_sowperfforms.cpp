// The option forms of the herd performance reports 1 to 6, worked as a user would: the
// check of each option with its Thai message, the list check of the comparisons, Insert
// running the report with what is typed, the saved options coming back on reopening, the
// selection and the site lists put back after a comparison, and screenshots of the forms
// and of the report window showing reports 1 and 4.

#include "sowreports/performance/forms/compareform.h"
#include "sowreports/performance/forms/parityform.h"
#include "sowreports/performance/forms/performform.h"
#include "sowreports/performance/forms/subsetform.h"

#include "core/forms/maincommands.h"
#include "core/scriptedmessages.h"
#include "core/zqdate.h"
#include "db/table.h"
#include "sowreports/tests/fakeoutput.h"
#include "sowreports/tests/herdfixture.h"
#include "reporting/repdata.h"
#include "reporting/reportoptions.h"
#include "sowreports/performance/sowperfoptions.h"
#include "sowreports/sowreports.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <optional>
#include <vector>

using namespace sowreports;
using namespace sowtest;

namespace {

// Expected message text, compared with what the scripted messages record; the first case expects
// it when a last day lies after the working date.
const QString RangeDateText = QStringLiteral("วันที่ค่าออกนอกพิสัยที่กำหนด !");
// Text the forms show for an option that is turned off; cases both type it and expect it back.
const QString NotWanted = QStringLiteral("ไม่ต้องการ");

using MakeForm = std::function<std::unique_ptr<TSowPerfForm>(core::GlobalContext &)>;

// Each call of the returned lambda builds a new form with no parent on the given context, so a
// form shown twice in one run comes from two calls.
template <class Form> MakeForm Maker()
{
    return [](core::GlobalContext &ctx) { return std::make_unique<Form>(nullptr, ctx); };
}

// One entry of a form: a line edit typed and left, a radio item chosen, or a grid row
// ("StrGrid:2") typed and taken in.
struct Entry {
    // Object name of a line edit or button group, or "StrGrid:" followed by a row number; Enter
    // and Shown both pick the control kind from this text.
    const char *control;
    // The text to type, or the label of the radio button to click.
    QString text;
};

// Runs the text through the group-list parser or the Thai date parser and returns whatever error
// that parser set. The cases then follow the parser's own wording instead of repeating it.
QString ExpectedParseError(const QString &text, bool groups)
{
    int position = 1;
    QString option, error;
    if (groups) {
        // The bounds, count and option are outputs only; only the error is kept.
        reporting::ScanRep::GroupBounds lower{}, upper{};
        int count = 0;
        reporting::ScanRep::ParseGroupList(true, text, position, lower, upper, count, option,
                                           error);
    } else {
        double date = 0;
        // The date parser is given a local copy, so the caller's const text is never handed to it.
        QString typed = text;
        ZqDate::ParseThaiDate(typed, date, error, 1);
    }
    return error;
}

// One shared herd for the whole suite, copied into `h` for each test. Each test also gets a fresh
// scripted message scope, a fake report output and an opened report system.
class SowPerfFormTest : public ::testing::Test {
protected:
    // The sample farms, with a nursery NURSE and a unit U4 without tables in FARM1, FARM3
    // whose folder is gone, the empty site SITE3 and GONE (in the site list, its folder
    // gone).
    static void SetUpTestSuite()
    {
        // The suite builds the herd under a scripted message scope of its own. That scope ends
        // before any test makes the one held in `messages`.
        core::ScriptedMessageScope quiet;
        // Built once for the suite; SetUpTestSuite and TearDownTestSuite own it through this raw
        // pointer.
        s_herd = new HerdFixture;
        HerdFixture &h = *s_herd;
        h.addReportTemplates();
        addSampleFarms(h);
        const QString farm1 = QStringLiteral("FARM1");
        h.addUnit(farm1, QStringLiteral("NURSE"), 56);
        h.addUnit(farm1, QStringLiteral("U4"), 52);
        h.addFarm(QStringLiteral("FARM3"));
        // FARM3 stays in the tables but its folder is deleted, which is the case "a farm without
        // its folder" expects.
        QDir(h.farmFolder(QStringLiteral("FARM3"))).removeRecursively();
        h.addSite(QStringLiteral("SITE2"));
        // FARM9 and its unit U9 exist only at SITE2, so the F5 test and the farm comparison must
        // move to that site to reach them.
        h.addFarm(QStringLiteral("FARM9"), QStringLiteral("SITE2"));
        h.addUnit(QStringLiteral("FARM9"), QStringLiteral("U9"), 55, 1, QStringLiteral("SITE2"));
        h.addAnimals(QStringLiteral("FARM9"), QStringLiteral("U9"), {sowE()},
                     QStringLiteral("SITE2"));
        // SITE3 is added and left empty. It is still accepted as a column of the site comparison.
        h.addSite(QStringLiteral("SITE3"));
        h.addSite(QStringLiteral("GONE"));
        // GONE stays in the site list while its folder is removed; the site cases expect it
        // refused.
        QDir(h.siteFolder(QStringLiteral("GONE"))).removeRecursively();
    }
    static void TearDownTestSuite()
    {
        delete s_herd;
        s_herd = nullptr;
    }

    void SetUp() override
    {
        // The performance options live in a shared object, so every test starts from defaults
        // rather than what the last test left.
        sowPerfParams() = SowPerfParams{};
        h.chooseSite();
        h.ctx().ReportLevel = 1;
        // Units added with types 52..55, such as U4 (52) and U9 (55), fall inside this range.
        // NURSE, added with 56, lies outside it, and the form empties that row.
        rep.UnitTypeFrom = 52;
        rep.UnitTypeTo = 55;
        // Opened only after the unit type range is set.
        rep.OpenReportSystem();
    }

    // Runs a report; each time its form is shown the next step works it. Another dialog
    // (the report window behind the output seam) goes to `other`.
    void run(const MakeForm &make, std::vector<std::function<void(TSowPerfForm &)>> steps,
             const std::function<void(core::GlobalContext &)> &moveScope = {},
             const std::function<int(QDialog &)> &other = {})
    {
        // Counts how often a form appears. It is compared with the script at the end, so a form
        // shown too few or too many times fails.
        size_t shown = 0;
        // Each modal dialog opened during the run goes to this lambda instead of a real event
        // loop; the returned int becomes the dialog's result.
        core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
            auto *form = qobject_cast<TSowPerfForm *>(&dialog);
            // Dialogs that are not option forms, such as the report window, go to `other`; without
            // one they are rejected.
            if (!form)
                return other ? other(dialog) : int(QDialog::Rejected);
            // Shown and made active so that focus moves and key clicks reach the form, as the
            // focus and keyboard checks need.
            form->show();
            QApplication::setActiveWindow(form);
            EXPECT_LT(shown, steps.size()) << "shown once more than scripted";
            // An extra showing is reported above but not worked; the form's current result is
            // returned either way.
            if (shown < steps.size())
                steps[shown](*form);
            ++shown;
            // Whatever result the step left, for example after clicking Run or Done.
            return form->result();
        });
        // RunSowPerfReport builds each form through `make`; `moveScope` is passed on for the
        // comparison forms.
        RunSowPerfReport([&] { return make(h.ctx()); }, moveScope, h.ctx());
        EXPECT_EQ(shown, steps.size());
    }

    // Looks the control up by object name; the result is null when the form has no such edit.
    static QLineEdit *Edit(TSowPerfForm &form, const char *name)
    {
        return form.findChild<QLineEdit *>(QString::fromUtf8(name));
    }
    static QTableWidget *Grid(TSowPerfForm &form)
    {
        return form.findChild<QTableWidget *>(QStringLiteral("StrGrid"));
    }

    // Enters the text as the user would and leaves the control.
    static void Enter(TSowPerfForm &form, const Entry &entry)
    {
        const QString name = QString::fromUtf8(entry.control);
        if (name.startsWith(QLatin1String("StrGrid:"))) {
            // The row comes after the 8-character "StrGrid:" prefix, so "StrGrid:5" sets column 1
            // of row 5. The text is set on the item directly, without an editor.
            Grid(form)->item(name.mid(8).toInt(), 1)->setText(entry.text);
        } else if (auto *group = form.findChild<QButtonGroup *>(name)) {
            // Clicks each button whose label matches; a label that matches nothing clicks nothing.
            for (QAbstractButton *button : group->buttons())
                if (button->text() == entry.text)
                    button->click();
        } else if (QLineEdit *edit = Edit(form, entry.control)) {
            // Focus goes in, the text is set, then focus moves to Done. That move out of the edit
            // is what makes the form check and take the value.
            edit->setFocus();
            edit->setText(entry.text);
            form.DoneButton()->setFocus();
        } else {
            ADD_FAILURE() << "no control " << entry.control;
        }
    }

    // What a control shows: an edit's text, a radio group's chosen item, a grid row's text.
    static QString Shown(TSowPerfForm &form, const char *control)
    {
        const QString name = QString::fromUtf8(control);
        if (name.startsWith(QLatin1String("StrGrid:")))
            return Grid(form)->item(name.mid(8).toInt(), 1)->text();
        if (auto *group = form.findChild<QButtonGroup *>(name))
            return group->checkedButton() ? group->checkedButton()->text() : QString();
        if (QLineEdit *edit = Edit(form, control))
            return edit->text();
        ADD_FAILURE() << "no control " << control;
        return QString();
    }

    // Types into a control without leaving it and presses Insert there.
    static void TypeAndInsert(TSowPerfForm &form, const Entry &entry)
    {
        // Asserts rather than expects, so a missing control stops the step instead of
        // dereferencing null.
        QLineEdit *edit = Edit(form, entry.control);
        ASSERT_TRUE(edit) << entry.control;
        edit->setFocus();
        edit->setText(entry.text);
        // Focus never leaves the edit, so the Insert handler must take the typed text itself. The
        // leave check has not run on it.
        QTest::keyClick(edit, Qt::Key_Insert);
    }

    static QString Artifacts()
    {
        // Screenshots go to an artifacts folder beside the test binary's folder; mkpath creates it
        // when absent.
        const QString folder =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../artifacts");
        QDir().mkpath(folder);
        return folder;
    }

    static HerdFixture *s_herd;
    // Declared before `output` and the scope, so it is built first and destroyed last.
    core::ScriptedMessageScope messages;
    FakeOutput output;
    // Held in an optional so a test can reset it and let the program's own report window come up.
    std::optional<reporting::ScopedReportOutput> outputScope{std::in_place, output};
    // Declared before `rep`, which is built from h.ctx(), so this order must stay.
    HerdFixture h{*s_herd};
    reporting::TRepData rep{h.ctx()};
};

HerdFixture *SowPerfFormTest::s_herd = nullptr;

// A check of one form: `entries` are entered in order, `messages` must be exactly the texts shown,
// in order, and `shown` is read afterwards.
struct CheckCase {
    const char *what;
    std::vector<Entry> entries;
    QStringList messages;
    std::vector<Entry> shown;
};

} // namespace

TEST_F(SowPerfFormTest, EachOptionOfTheOverallReportIsChecked)
{
    // What LastDayEd shows after a refused or empty last day: the working date written with
    // ThaiDateText.
    const QString today = ZqDate::ThaiDateText(1, h.ctx().today);
    // In the unreadable case, "9/8/53" is entered first, so the valid value comes back as "9 สค.
    // 53" after "45/13/53" is refused.
    const CheckCase cases[] = {
        {"a last day after the working date",
         {{"LastDayEd", "1/1/70"}},
         {RangeDateText},
         {{"LastDayEd", today}}},
        {"an unreadable last day",
         {{"LastDayEd", "9/8/53"}, {"LastDayEd", "45/13/53"}},
         {ExpectedParseError("45/13/53", false)},
         {{"LastDayEd", "9 สค. 53"}}},
        {"an empty last day is the working date", {{"LastDayEd", ""}}, {}, {{"LastDayEd", today}}},
        {"no periods",
         {{"nperiodsEd", "0"}},
         {QStringLiteral("ระวัง! ค่าต้องอยู่ระหว่าง 1 ถึง 12 เท่านั้น")},
         {{"nperiodsEd", "5"}}},
        {"13 periods",
         {{"nperiodsEd", "13"}},
         {QStringLiteral("ระวัง! ค่าต้องอยู่ระหว่าง 1 ถึง 12 เท่านั้น")},
         {{"nperiodsEd", "5"}}},
        {"the number of periods left empty", {{"nperiodsEd", ""}}, {}, {{"nperiodsEd", "5"}}},
        {"a period in no known unit",
         {{"PeriodlenEd", "2 ฟอร์ต"}},
         {QStringLiteral("หน่วยเป็นวัน เดือน ปี หรือ สัปดาห์")},
         {{"PeriodlenEd", "1 เดือน"}}},
        {"a period over ten years",
         {{"PeriodlenEd", "11 ปี"}},
         {QStringLiteral("ความยาวของช่วงเวลามากกว่า 10 ปีไม่ได้")},
         {{"PeriodlenEd", "1 เดือน"}}},
        {"a week's average over periods of a month",
         {{"RollenEd", "1 สัปดาห์"}},
         {RollTooShortText},
         {{"RollenEd", NotWanted}, {"SummaryGr", "สะสม"}}},
        {"an average as long as the period",
         {{"RollenEd", "30 วัน"}},
         {RollTooShortText},
         {{"RollenEd", NotWanted}}},
        {"three months' average over weekly periods",
         {{"PeriodlenEd", "1 สัปดาห์"}, {"RollenEd", "3 เดือน"}},
         {},
         {{"RollenEd", "3 เดือน"}, {"SummaryGr", NotWanted}}},
        {"a summary column with an average",
         {{"RollenEd", "3 เดือน"}, {"SummaryGr", "สะสม"}},
         {NoSummaryWithRollText},
         {{"SummaryGr", NotWanted}}},
        {"a year's period drops a six months' average",
         {{"RollenEd", "6 เดือน"}, {"PeriodlenEd", "1 ปี"}},
         {},
         {{"RollenEd", NotWanted}, {"PeriodlenEd", "1 ปี"}}},
        {"the printer", {{"DeviceNameEd", "printer"}}, {}, {{"DeviceNameEd", "เครื่องพิมพ์"}}},
    };
    // Each case is a separate run with default options, and the messages are cleared, so it is
    // compared only with its own messages.
    for (const CheckCase &c : cases) {
        messages.clear();
        sowPerfParams() = SowPerfParams{};
        // The single step enters the values and reads the controls without clicking Run.
        run(Maker<TPerform>(), {[&](TSowPerfForm &form) {
                for (const Entry &entry : c.entries)
                    Enter(form, entry);
                for (const Entry &entry : c.shown)
                    EXPECT_EQ(Shown(form, entry.control), entry.text) << c.what;
            }});
        EXPECT_EQ(messages.shownTexts(), c.messages) << c.what;
    }
    // No case here runs a report, so the fake output must stay empty.
    EXPECT_TRUE(output.shown.empty());
}

TEST_F(SowPerfFormTest, TheOtherFormsCheckTheirOptions)
{
    struct FormCase {
        MakeForm make;
        CheckCase check;
    };
    // The first case shows the cut: "landrace-x-large" keeps its first 12 characters,
    // "LANDRACE-X-L", after upper-casing.
    const FormCase cases[] = {
        {Maker<TSubset>(),
         {"a value is cut to 12 and upper-cased",
          {{"StrGrid:1", "landrace-x-large"}},
          {},
          {{"StrGrid:1", "LANDRACE-X-L"}}}},
        {Maker<TSubset>(),
         {"parity groups that do not read",
          {{"ParityEd", "0,1+"}, {"ParityEd", "7-3"}},
          {ExpectedParseError("7-3", true)},
          {{"ParityEd", "0,1+"}}}},
        {Maker<TSubset>(),
         {"no parity groups", {{"ParityEd", "ไม่ต้องการอีก"}}, {}, {{"ParityEd", NotWanted}}}},
        {Maker<TParity>(),
         {"parity groups that do not read",
          {{"ParityEd", "0..40"}},
          {ExpectedParseError("0..40", true)},
          {{"ParityEd", "0..6,7+"}}}},
        {Maker<TParity>(),
         {"20 periods",
          {{"nperiodsEd", "20"}},
          {QStringLiteral("ระวัง! ค่าต้องอยู่ระหว่าง 1 ถึง 12 เท่านั้น")},
          {{"nperiodsEd", "5"}}}},
        {Maker<TUnitComp>(),
         {"a site without its folder",
          {{"SitenameEd", "gone"}},
          {QStringLiteral("ไม่มีข้อมูลสถานที่นี้อยู่บนคอมพิวเตอร์เครื่องนี้ครับ !!!")},
          {{"SitenameEd", CentralSiteName}}}},
        {Maker<TUnitComp>(),
         {"a farm without its folder",
          {{"FarmNameEd", "farm3"}},
          {QStringLiteral("ไม่มีข้อมูลฟาร์มนี้อยู่บนคอมพิวเตอร์เครื่องนี้ครับ!!!")},
          {{"FarmNameEd", ""}}}},
        {Maker<TUnitComp>(),
         {"units are upper-cased; a nursery is no breeding unit",
          {{"FarmNameEd", "farm1"}, {"StrGrid:0", "u2"}, {"StrGrid:1", "nurse"}},
          {},
          {{"FarmNameEd", "FARM1"}, {"StrGrid:0", "U2"}, {"StrGrid:1", ""}}}},
        {Maker<TFarmComp>(),
         {"a farm whose data is gone",
          {{"StrGrid:0", "farm1"}, {"StrGrid:1", "farm3"}},
          {QStringLiteral("ข้อมูลสำหรับฟาร์ม FARM3 ไม่ได้เก็บรักษาไว้ในระบบแล้วครับ !!!")},
          {{"StrGrid:0", "FARM1"}, {"StrGrid:1", ""}}}},
        {Maker<TSiteComp>(),
         {"a site whose data is gone",
          {{"StrGrid:0", "gone"}, {"StrGrid:1", CentralSiteName}},
          {QStringLiteral("ข้อมูลสำหรับสถานที่ GONE ไม่ได้เก็บรักษาไว้ในระบบแล้วครับ !!!")},
          {{"StrGrid:0", ""}, {"StrGrid:1", CentralSiteName}}}},
    };
    // Same loop as the overall report, with the form chosen by each case.
    for (const FormCase &c : cases) {
        messages.clear();
        sowPerfParams() = SowPerfParams{};
        run(c.make, {[&](TSowPerfForm &form) {
                for (const Entry &entry : c.check.entries)
                    Enter(form, entry);
                for (const Entry &entry : c.check.shown)
                    EXPECT_EQ(Shown(form, entry.control), entry.text) << c.check.what;
            }});
        EXPECT_EQ(messages.shownTexts(), c.check.messages) << c.check.what;
    }
}

TEST_F(SowPerfFormTest, AFarmOrUnitNotInTheTablesIsPicked)
{
    // A farm the list does not hold opens the list; the pick is taken.
    messages.queuePick(QStringLiteral("FARM1"));
    messages.queuePick(QStringLiteral("U1"));
    run(Maker<TUnitComp>(), {[&](TSowPerfForm &form) {
            Enter(form, {"FarmNameEd", "FARMX"});
            // Entered after the farm, so the unit list comes from FARM1 as picked.
            Enter(form, {"StrGrid:0", "UX"});
            EXPECT_EQ(Shown(form, "FarmNameEd"), QStringLiteral("FARM1"));
            EXPECT_EQ(Shown(form, "StrGrid:0"), QStringLiteral("U1"));
            // The picked farm is also written into the shared context, not only the edit.
            EXPECT_EQ(h.ctx().FarmName, QStringLiteral("FARM1"));
        }});
    int picks = 0;
    for (const auto &event : messages.events())
        picks += event.type == core::ScriptedMessages::Event::Type::PickList;
    EXPECT_EQ(picks, 2);
    // A pick replaces the unknown name without any message.
    EXPECT_TRUE(messages.shownTexts().isEmpty());
}

TEST_F(SowPerfFormTest, F5PicksFromTheListOfTheControl)
{
    // Picks are queued in lower case; the checks below expect upper case in the controls.
    messages.queuePick(QStringLiteral("site2"));
    messages.queuePick(QStringLiteral("farm9"));
    messages.queuePick(QStringLiteral("u9"));
    run(Maker<TUnitComp>(), {[&](TSowPerfForm &form) {
            auto &units = static_cast<TUnitComp &>(form);
            units.SitenameEd->setFocus();
            QTest::keyClick(units.SitenameEd, Qt::Key_F5);
            EXPECT_EQ(units.SitenameEd->text(), QStringLiteral("SITE2"));
            // Only leaving the site edit puts SITE2 into the context. The farm list opened next
            // therefore comes from SITE2, where FARM9 lives.
            units.FarmNameEd->setFocus(); // leaving the site takes it
            EXPECT_EQ(h.ctx().SiteName, QStringLiteral("SITE2"));
            QTest::keyClick(units.FarmNameEd, Qt::Key_F5);
            units.StrGrid->setFocus();
            EXPECT_EQ(h.ctx().FarmName, QStringLiteral("FARM9"));
            QTest::keyClick(units.StrGrid, Qt::Key_F5);
            EXPECT_EQ(Shown(form, "StrGrid:0"), QStringLiteral("U9"));
        }});
    // All three queued picks must be used, one per F5.
    EXPECT_EQ(messages.pendingPicks(), 0);
    EXPECT_TRUE(messages.shownTexts().isEmpty());
}

TEST_F(SowPerfFormTest, EscDuringTheWalkShowsNothingAndTheFormComesBack)
{
    QString next;
    // The output name the report would get now. If it is the same after the aborted run, the run
    // used up no name.
    rep.GetOutputName(PerformReportId, next);
    // Esc comes at the first progress update of the walk, so the run stops before anything is
    // shown.
    messages.pressEscAtUpdate(1);
    run(Maker<TPerform>(), {[&](TSowPerfForm &form) {
                                Enter(form, {"PeriodlenEd", "1 ปี"});
                                Enter(form, {"LastDayEd", "9/8/53"});
                                // Run starts the walk. After the Esc the form is shown again,
                                // which the second step handles.
                                form.RunButton()->click();
                            },
                            [&](TSowPerfForm &form) {
                                // The form comes back with the last day focused; Done then closes
                                // it.
                                EXPECT_TRUE(form.LastDayEdit()->hasFocus());
                                form.DoneButton()->click();
                            }});
    EXPECT_TRUE(output.shown.empty());
    QString after;
    rep.GetOutputName(PerformReportId, after);
    EXPECT_EQ(after, next);
}

TEST_F(SowPerfFormTest, TheListCheckOfTheComparisons)
{
    // The message expected when no unit of the list passes the check.
    const QString noUnits = QStringLiteral("รายชื่อยูนิตที่ต้องการเปรียบเทียบไม่ผ่านขั้นตอนการตรวจสอบครับ!!!");
    struct Case {
        const char *what;
        MakeForm make;
        std::vector<Entry> entries;
        QStringList messages;
        // Names expected in ColumnNames[1..], in order. When the list is empty, no report may
        // appear.
        QStringList compared; // empty: nothing runs
        std::vector<Entry> shown;
    };
    const Case cases[] = {
        {"no farm named",
         Maker<TUnitComp>(),
         {},
         {QStringLiteral("ระบบยังไม่สามารถเข้าหาข้อมูลของยูนิตได้???")},
         {},
         {}},
        {"a unit typed twice is one column",
         Maker<TUnitComp>(),
         {{"FarmNameEd", "FARM1"}, {"StrGrid:0", "U2"}, {"StrGrid:2", "U1"}, {"StrGrid:5", "U2"}},
         {},
         {"U2", "U1"},
         {}},
        {"a unit without its sow tables is emptied at the run",
         Maker<TUnitComp>(),
         {{"FarmNameEd", "FARM1"}, {"StrGrid:0", "U4"}, {"StrGrid:1", "U1"}},
         {},
         {"U1"},
         {{"StrGrid:0", ""}}},
        {"only units without tables",
         Maker<TUnitComp>(),
         {{"FarmNameEd", "FARM1"}, {"StrGrid:0", "U4"}},
         {noUnits},
         {},
         {}},
        {"the central site and two others",
         Maker<TSiteComp>(),
         {{"StrGrid:0", CentralSiteName}, {"StrGrid:1", "SITE2"}, {"StrGrid:3", "SITE3"}},
         {},
         {CentralSiteName, "SITE2", "SITE3"},
         {}},
        {"the farms of another site",
         Maker<TFarmComp>(),
         {{"SitenameEd", "site2"}, {"StrGrid:0", "FARM9"}},
         {},
         {"FARM9"},
         {}},
    };
    for (const Case &c : cases) {
        messages.clear();
        // Cleared per case, since several cases here each add a report.
        output.shown.clear();
        sowPerfParams() = SowPerfParams{};
        run(c.make, {[&](TSowPerfForm &form) {
                // The names the last case saved are cleared first.
                for (int r = 0; r < 12; ++r)
                    Grid(form)->item(r, 1)->setText(QString());
                for (const Entry &entry : c.entries)
                    Enter(form, entry);
                // A fixed last day, so every case walks to the same date.
                Enter(form, {"LastDayEd", "9/8/53"});
                form.RunButton()->click();
                for (const Entry &entry : c.shown)
                    EXPECT_EQ(Shown(form, entry.control), entry.text) << c.what;
            }});
        EXPECT_EQ(messages.shownTexts(), c.messages) << c.what;
        EXPECT_EQ(output.shown.size(), c.compared.isEmpty() ? 0u : 1u) << c.what;
        const SowPerfParams &p = sowPerfParams();
        if (!c.compared.isEmpty()) {
            EXPECT_EQ(p.CompareCount, c.compared.size()) << c.what;
            // ColumnNames is indexed from 1. In "a unit typed twice is one column", rows 0, 2 and
            // 5 hold U2, U1, U2, which gives CompareCount 2, [1] = U2 and [2] = U1.
            for (int i = 0; i < c.compared.size(); ++i)
                EXPECT_EQ(p.ColumnNames[size_t(i + 1)], c.compared[i]) << c.what;
        }
    }
}

TEST_F(SowPerfFormTest, OnlyNamesTheTablesHoldBecomeFoldersAndTheSiteListsComeBack)
{
    // Stored options that name no site, among them one that would leave the program
    // folder: dropped at the run, never looked for on disk.
    reporting::ReportOptions stored;
    // On this form, saved Row(n) fills grid row n-1, so ".." shows in row 0, "../../ETC" in row 1
    // and SITE2 in row 2.
    stored[reporting::OptionSlot::Row(1)] = QStringLiteral("..");
    stored[reporting::OptionSlot::Row(2)] = QStringLiteral("../../ETC");
    stored[reporting::OptionSlot::Row(3)] = QStringLiteral("SITE2");
    rep.SaveReportParam(SiteCompReportId, stored);
    // A copy of the context, so both runs below can be compared with the state before them.
    const core::GlobalContext before = h.ctx();
    run(Maker<TSiteComp>(), {[&](TSowPerfForm &form) {
            EXPECT_EQ(Shown(form, "StrGrid:0"), QStringLiteral(".."));
            Enter(form, {"LastDayEd", "9/8/53"});
            form.RunButton()->click();
            // Both names that name no site are emptied in the grid at the run; SITE2 stays as the
            // only column.
            EXPECT_EQ(Shown(form, "StrGrid:0"), QString());
            EXPECT_EQ(Shown(form, "StrGrid:1"), QString());
        }});
    ASSERT_EQ(output.shown.size(), 1u);
    EXPECT_EQ(sowPerfParams().CompareCount, 1);
    EXPECT_EQ(sowPerfParams().ColumnNames[1], QStringLiteral("SITE2"));
    reporting::ReportOptions saved;
    rep.GetReportParam(SiteCompReportId, saved);
    // The emptied rows are what gets saved, so the names do not come back next time.
    EXPECT_TRUE(saved[reporting::OptionSlot::Row(1)].isEmpty() && saved[reporting::OptionSlot::Row(2)].isEmpty());
    // The program's main path is unchanged after a run with such names.
    EXPECT_EQ(h.ctx().zqMainFilePath, before.zqMainFilePath);

    // A farm comparison over another site: the selection and the site lists come back.
    run(Maker<TFarmComp>(), {[&](TSowPerfForm &form) {
            Enter(form, {"SitenameEd", "SITE2"});
            // While the form is open on SITE2, the farm table reads from that site's folder and
            // the report level is 2.
            EXPECT_EQ(QDir(rep.FarmTB().databaseName()), QDir(h.siteFolder("SITE2")));
            EXPECT_EQ(h.ctx().ReportLevel, 2);
        }},
        FarmCompScope);
    // After the run the site, main path and report level are those from before. Both tables point
    // at the main path again and are open.
    EXPECT_EQ(h.ctx().SiteName, before.SiteName);
    EXPECT_EQ(h.ctx().zqMainFilePath, before.zqMainFilePath);
    EXPECT_EQ(h.ctx().ReportLevel, before.ReportLevel);
    EXPECT_EQ(QDir(rep.FarmTB().databaseName()), QDir(before.zqMainFilePath));
    EXPECT_EQ(QDir(rep.UnitTB().databaseName()), QDir(before.zqMainFilePath));
    EXPECT_TRUE(rep.FarmTB().isOpen() && rep.UnitTB().isOpen());
}

namespace {

struct InsertCase {
    const char *name;
    int reportId;
    MakeForm make;
    // The move scope passed to RunSowPerfReport; empty for forms that stay on the current site.
    std::function<void(core::GlobalContext &)> scope;
    std::vector<Entry> entries;  // typed and left
    Entry typed;                 // typed, then Insert
    std::vector<Entry> reopened; // shown when the form opens again
    // Checks the options the run left in the shared parameters.
    std::function<void(const SowPerfParams &)> ran;
};

} // namespace

TEST_F(SowPerfFormTest, InsertRunsWithWhatIsTypedAndTheOptionsComeBack)
{
    // In "farmcomp", two farms are compared with the summary choice left as the form opens it, and
    // the test expects three columns.
    const InsertCase cases[] = {
        {"perform",
         PerformReportId,
         Maker<TPerform>(),
         {},
         {{"PeriodlenEd", "150 วัน"},
          {"LastDayEd", "9/8/53"},
          {"RollenEd", "300 วัน"},
          {"DeviceNameEd", "จอ"}},
         {"nperiodsEd", "2"},
         {{"LastDayEd", "9 สค. 53"},
          {"nperiodsEd", "2"},
          {"PeriodlenEd", "150 วัน"},
          {"RollenEd", NotWanted},
          {"SummaryGr", NotWanted},
          {"DeviceNameEd", "จอภาพ"}},
         [](const SowPerfParams &p) {
             EXPECT_EQ(p.NPeriods, 2);
             EXPECT_EQ(p.NCols, 2);
             EXPECT_EQ(p.RollLen, 300);
         }},
        {"subset",
         SubsetReportId,
         Maker<TSubset>(),
         {},
         {{"CompareByGr", "แหล่งที่มา"},
          {"StrGrid:0", "gp1"},
          {"StrGrid:3", "old"},
          {"LastdayEd", "9/8/53"},
          {"SumColGr", NotWanted}},
         {"PeriodLenEd", "1 ปี"},
         {{"CompareByGr", "แหล่งที่มา"},
          {"StrGrid:0", "GP1"},
          {"StrGrid:1", ""},
          {"StrGrid:3", "OLD"},
          {"LastdayEd", "9 สค. 53"},
          {"PeriodLenEd", "1 ปี"},
          {"SumColGr", NotWanted},
          {"ParityEd", NotWanted}},
         [](const SowPerfParams &p) {
             EXPECT_EQ(p.SubsetCount, 2);
             EXPECT_EQ(p.SubsetCols, 2);
             EXPECT_EQ(p.PeriodUnit, reporting::ScanRep::PeriodUnit::Years);
         }},
        {"parity",
         ParityReportId,
         Maker<TParity>(),
         {},
         {{"ParityEd", "0..2,3+"},
          {"SummaryCol", NotWanted},
          {"LastDayEd", "9/8/53"},
          {"PeriodlenEd", "6 เดือน"}},
         {"nperiodsEd", "2"},
         {{"ParityEd", "0..2,3+"},
          {"SummaryCol", NotWanted},
          {"nperiodsEd", "2"},
          {"PeriodlenEd", "6 เดือน"}},
         [](const SowPerfParams &p) {
             EXPECT_EQ(p.NPeriods, 2);
             EXPECT_EQ(p.ParityGroupCount, 4);
         }},
        {"unitcomp",
         UnitCompReportId,
         Maker<TUnitComp>(),
         UnitCompScope,
         {{"FarmNameEd", "farm1"},
          {"StrGrid:0", "u1"},
          {"StrGrid:1", "u2"},
          {"LastDayEd", "9/8/53"},
          {"UseIdGr", "ตัวเลข"}},
         {"PeriodlenEd", "1 ปี"},
         {{"SitenameEd", CentralSiteName},
          {"FarmNameEd", "FARM1"},
          {"StrGrid:0", "U1"},
          {"StrGrid:1", "U2"},
          {"UseIdGr", "ตัวเลข"},
          {"PeriodlenEd", "1 ปี"}},
         [](const SowPerfParams &p) {
             EXPECT_EQ(p.CompareCount, 2);
             EXPECT_FALSE(p.UseColumnNames);
         }},
        {"farmcomp",
         FarmCompReportId,
         Maker<TFarmComp>(),
         FarmCompScope,
         {{"StrGrid:0", "farm2"}, {"StrGrid:1", "farm1"}, {"LastDayEd", "9/8/53"}},
         {"PeriodlenEd", "1 ปี"},
         {{"SitenameEd", CentralSiteName},
          {"StrGrid:0", "FARM2"},
          {"StrGrid:1", "FARM1"},
          {"SumColGr", "ต้องการ"}},
         [](const SowPerfParams &p) { EXPECT_EQ(p.CompareCols, 3); }},
        {"sitecomp",
         SiteCompReportId,
         Maker<TSiteComp>(),
         SiteCompScope,
         {{"StrGrid:0", CentralSiteName}, {"StrGrid:1", "site2"}, {"LastDayEd", "9/8/53"}},
         {"PeriodlenEd", "1 ปี"},
         {{"StrGrid:0", CentralSiteName}, {"StrGrid:1", "SITE2"}, {"LastDayEd", "9 สค. 53"}},
         [](const SowPerfParams &p) { EXPECT_EQ(p.CompareCount, 2); }},
    };
    for (const InsertCase &c : cases) {
        output.shown.clear();
        messages.clear();
        sowPerfParams() = SowPerfParams{};
        run(c.make, {[&](TSowPerfForm &form) {
                for (const Entry &entry : c.entries)
                    Enter(form, entry);
                // Each form must fit a 1024x768 screen.
                EXPECT_LE(form.width(), 1024) << c.name;
                EXPECT_LE(form.height(), 768) << c.name;
                EXPECT_TRUE(form.grab().save(Artifacts() + QStringLiteral("/sowperf_") +
                                             QString::fromUtf8(c.name) + QStringLiteral(".png")));
                // Typed last and run with Insert, so each case shows the typed value reaching the
                // run without leaving the control.
                TypeAndInsert(form, c.typed);
            }},
            c.scope);
        EXPECT_TRUE(messages.shownTexts().isEmpty())
            << c.name << ": " << qPrintable(messages.shownTexts().join('\n'));
        ASSERT_EQ(output.shown.size(), 1u) << c.name;
        EXPECT_EQ(output.shown[0].reportId, c.reportId) << c.name;
        // Every report here opens in the column view, and its text and layout files exist on disk.
        EXPECT_EQ(output.shown[0].view, reporting::ReportView::Column) << c.name;
        EXPECT_TRUE(QFileInfo::exists(output.shown[0].textFile)) << c.name;
        EXPECT_TRUE(QFileInfo::exists(output.shown[0].layoutFile)) << c.name;
        c.ran(sowPerfParams());
        // Reset before reopening, so the values checked next must come back from the saved
        // options, not from the parameters in memory.
        sowPerfParams() = SowPerfParams{};
        run(c.make, {[&](TSowPerfForm &form) {
                for (const Entry &entry : c.reopened)
                    EXPECT_EQ(Shown(form, entry.control), entry.text) << c.name;
            }},
            c.scope);
    }
}

TEST_F(SowPerfFormTest, ARefusedTextComesBackSelectedForRetyping)
{
    run(Maker<TPerform>(), {[&](TSowPerfForm &form) {
            QLineEdit *edit = Edit(form, "PeriodlenEd");
            // Tab focus, so the edit is entered the way a user tabbing in would reach it.
            edit->setFocus(Qt::TabFocusReason);
            edit->setText(QStringLiteral("11 ปี"));
            QTest::keyClick(edit, Qt::Key_Tab);
            // The focus is given back only after the event queue runs, so the checks follow this
            // call.
            QCoreApplication::processEvents(); // the focus is given back after the move
            EXPECT_EQ(QApplication::focusWidget(), edit);
            // The refused "11 ปี" is replaced by the previous period, which comes back selected.
            EXPECT_EQ(edit->selectedText(), QStringLiteral("1 เดือน"));
            // Typing replaces the refused period.
            QTest::keyClicks(edit, QStringLiteral("2"));
            // One key replaces the whole selection, so a single "2" is left.
            EXPECT_EQ(edit->text(), QStringLiteral("2"));
        }});
    EXPECT_EQ(messages.shownTexts(),
              QStringList{QStringLiteral("ความยาวของช่วงเวลามากกว่า 10 ปีไม่ได้")});
}

TEST_F(SowPerfFormTest, TheDetailsSwitchIsHiddenUntilAsked)
{
    run(Maker<TPerform>(), {[&](TSowPerfForm &form) {
            auto &perform = static_cast<TPerform &>(form);
            // The details box starts hidden.
            EXPECT_FALSE(perform.cbShowDetails->isVisible());
            // Ctrl+Shift+S in the last day edit shows the box.
            QTest::keyClick(perform.LastDayEd, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
            ASSERT_TRUE(perform.cbShowDetails->isVisible());
            perform.cbShowDetails->click();
        }});
    // Clicking the box sets ShowDetails in the shared options.
    EXPECT_TRUE(sowPerfParams().ShowDetails);
    // It stays on for later runs, and the box shows it.
    run(Maker<TPerform>(), {[&](TSowPerfForm &form) {
            // A second run with the options kept shows the box checked.
            EXPECT_TRUE(static_cast<TPerform &>(form).cbShowDetails->isChecked());
        }});
}

TEST_F(SowPerfFormTest, EachFormIsWorkedByTheKeyboardAlone)
{
    struct Case {
        const char *name;
        MakeForm make;
        std::function<void(core::GlobalContext &)> scope;
    };
    const Case cases[] = {
        {"perform", Maker<TPerform>(), {}},
        {"subset", Maker<TSubset>(), {}},
        {"parity", Maker<TParity>(), {}},
        {"unitcomp", Maker<TUnitComp>(), UnitCompScope},
        {"farmcomp", Maker<TFarmComp>(), FarmCompScope},
        {"sitecomp", Maker<TSiteComp>(), SiteCompScope},
    };
    for (const Case &c : cases) {
        messages.clear();
        run(c.make, {[&](TSowPerfForm &form) {
                // Tab goes round every option control and the three buttons.
                QSet<QWidget *> reached;
                // Each press records the focused widget, so `reached` ends with every widget Tab
                // visited in 40 presses.
                for (int i = 0; i < 40; ++i) {
                    QWidget *focus = QApplication::focusWidget();
                    ASSERT_TRUE(focus) << c.name;
                    reached.insert(focus);
                    QTest::keyClick(focus, Qt::Key_Tab);
                }
                // Only direct child edits are checked, and hidden ones are skipped.
                for (QLineEdit *edit : form.findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
                    EXPECT_TRUE(!edit->isVisible() || reached.contains(edit))
                        << c.name << " " << qPrintable(edit->objectName());
                // A group counts as reached when any one of its buttons took focus.
                for (QButtonGroup *group : form.findChildren<QButtonGroup *>()) {
                    bool any = false;
                    for (QAbstractButton *button : group->buttons())
                        any = any || reached.contains(button);
                    EXPECT_TRUE(any) << c.name << " " << qPrintable(group->objectName());
                }
                // Only forms that have the grid check it.
                if (QTableWidget *grid = Grid(form)) {
                    EXPECT_TRUE(reached.contains(grid)) << c.name;
                }
                for (QWidget *button : {static_cast<QWidget *>(form.RunButton()),
                                        static_cast<QWidget *>(form.PrevButton()),
                                        static_cast<QWidget *>(form.DoneButton())})
                    EXPECT_TRUE(reached.contains(button)) << c.name;
            }},
            c.scope);
        // Going round by Tab alone must raise no message on any form.
        EXPECT_TRUE(messages.shownTexts().isEmpty())
            << c.name << ": " << qPrintable(messages.shownTexts().join('\n'));
    }

    // Typing into the grid: Enter stores the row and moves to the next; arrows choose an
    // item; Insert runs and saves what was chosen.
    const auto type = [](const QString &text, Qt::Key end) {
        // toLatin1 makes one key per character, so this helper is only fed Latin text.
        for (const QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), end);
        QCoreApplication::processEvents(); // the editor hands its text in after the key
    };
    run(Maker<TSubset>(), {[&](TSowPerfForm &form) {
            auto &subset = static_cast<TSubset &>(form);
            // Saved grid names are cleared first, so rows 0 and 1 hold only what is typed here.
            for (int r = 0; r < 12; ++r)
                subset.StrGrid->item(r, 1)->setText(QString());
            subset.StrGrid->setFocus();
            subset.StrGrid->setCurrentCell(0, 1);
            // Each Return stores the row and moves down, so after two names the current row is 2.
            // The second name is cut to 12 characters.
            type(QStringLiteral("lw"), Qt::Key_Return);
            type(QStringLiteral("landrace-x-large"), Qt::Key_Return);
            EXPECT_EQ(Shown(form, "StrGrid:0"), QStringLiteral("LW"));
            EXPECT_EQ(Shown(form, "StrGrid:1"), QStringLiteral("LANDRACE-X-L"));
            EXPECT_EQ(subset.StrGrid->currentRow(), 2);
            // Tab from the grid goes on to the last day edit.
            QTest::keyClick(subset.StrGrid, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), subset.LastdayEd);

            subset.CompareByGr->checkedButton()->setFocus();
            // Down on the checked radio moves the choice to the next item of CompareBy.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            EXPECT_EQ(Shown(form, "CompareByGr"), QStringLiteral("เบอร์สำรอง"));
            // Insert pressed from the radio button runs the report and saves the choice.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        }});
    EXPECT_EQ(output.shown.size(), 1u);
    reporting::ReportOptions saved;
    rep.GetReportParam(SubsetReportId, saved);
    // On this form Row(1) saves the CompareBy choice, and Row(2) and Row(3) save grid rows 0 and
    // 1.
    EXPECT_EQ(saved[reporting::OptionSlot::Row(1)], QStringLiteral("เบอร์สำรอง"));
    EXPECT_EQ(saved[reporting::OptionSlot::Row(2)], QStringLiteral("LW"));
    EXPECT_EQ(saved[reporting::OptionSlot::Row(3)], QStringLiteral("LANDRACE-X-L"));
}

TEST_F(SowPerfFormTest, TheReportWindowShowsReportsOneAndFour)
{
    // With the fake output gone, the report window comes up as a dialog and reaches the `other`
    // handler below.
    outputScope.reset(); // the output the program has
    struct Case {
        const char *file;
        MakeForm make;
        std::function<void(core::GlobalContext &)> scope;
        std::vector<Entry> entries;
    };
    const Case cases[] = {
        {"sowperf_report1.png",
         Maker<TPerform>(),
         {},
         {{"PeriodlenEd", "3 เดือน"}, {"nperiodsEd", "4"}}},
        {"sowperf_report4.png",
         Maker<TUnitComp>(),
         UnitCompScope,
         {{"FarmNameEd", "FARM1"},
          {"StrGrid:0", "U1"},
          {"StrGrid:1", "U2"},
          {"PeriodlenEd", "1 ปี"}}},
    };
    for (const Case &c : cases) {
        int windows = 0;
        run(c.make, {[&](TSowPerfForm &form) {
                for (const Entry &entry : c.entries)
                    Enter(form, entry);
                Enter(form, {"LastDayEd", "9/8/53"});
                form.RunButton()->click();
            }},
            c.scope, [&](QDialog &window) {
                // Counts report windows; exactly one is expected per run.
                ++windows;
                window.show();
                EXPECT_LE(window.width(), 1024);
                EXPECT_LE(window.height(), 768);
                EXPECT_TRUE(
                    window.grab().save(Artifacts() + QLatin1Char('/') + QString::fromUtf8(c.file)));
                // Rejected closes the window after the screenshot.
                return int(QDialog::Rejected);
            });
        EXPECT_EQ(windows, 1) << c.file;
        EXPECT_TRUE(messages.shownTexts().isEmpty())
            << qPrintable(messages.shownTexts().join('\n'));
    }
}
