// The group editor window as a user drives it: opening, closing, editing and deleting
// groups, refused entries, and the windows under the screen walk.
#include "groups/forms/groupeditorpanel.h"
#include "groups/forms/growview.h"
#include "groups/groupstore.h"
#include "groups/growdata.h"
#include "groups/tests/growfarm.h"

#include "core/zqdate.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "testsupport/screenwalk.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

using namespace groups;
using growtest::GrowFarm;

namespace {

struct Editor {
    GrowFarm farm;
    // The form is declared after the farm, so it is destroyed first, while the farm's context it
    // was built on still exists.
    std::unique_ptr<TGrowView> form;
    // The panel belongs to the form, so this pointer is only valid while the form lives.
    GroupEditorPanel *panel = nullptr;

    Editor()
    {
        form = std::make_unique<TGrowView>(farm.ctx);
        panel = form->Panel();
        form->show();
        // groups() reads the finisher unit's groups, so the unit grid must stand on that same unit
        // for the panel's changes to show up there.
        goToUnit(stocktest::Finisher);
    }
    // Finds a child widget by its object name, which gives null if no widget of that type has the
    // name; the callers use the result unchecked.
    template <typename T> T *w(const char *name) { return form->findChild<T *>(QString::fromLatin1(name)); }
    void goToUnit(const QString &name)
    {
        form->Data().UnitTB.locate(farmdata::UnitNameFields::UnitName, {name});
    }
    void type(const char *field, const QString &text)
    {
        // setText does not run the field's exit check, so each caller calls the matching Exit
        // handler itself, as openGroup does with BeginDateExit.
        w<QLineEdit>(field)->setText(text);
    }
    QList<GroupRow> groups()
    {
        // Reads through a fresh GroupStore instead of the form's table, so the tests see what was
        // actually saved.
        return GroupStore(farm.ctx).Groups(farm.unit(stocktest::Finisher)).value();
    }
    // With the default empty age, AgeInEd is left blank. The date goes in as Thai date text in
    // format 1, the same text the field shows.
    void openGroup(double begin, const QString &age = {})
    {
        panel->OpenGroupClick();
        type("BeginDateEd", ZqDate::ThaiDateText(1, begin));
        // Runs the open-date check before the save, as leaving the field would.
        panel->BeginDateExit();
        type("AgeInEd", age);
        panel->SaveClick();
    }
};

} // namespace

TEST(GroupEditor, OpenCloseEditDelete)
{
    Editor e;
    testsupport::SaveScreenshot(*e.form, QStringLiteral("TGrowView"));
    // The first group opens on 44900 with age 21.5. The second opens on 44950 with no age.
    e.openGroup(44900, QStringLiteral("21.5"));
    e.openGroup(44950);
    ASSERT_EQ(e.groups().size(), 2);
    EXPECT_EQ(e.groups()[0].AgeIn, 21.5);
    EXPECT_EQ(e.groups()[1].GroupNo, 2);
    EXPECT_TRUE(e.farm.messages.shownTexts().isEmpty()); // two open groups never overlap

    // Close the latest, one day after it opened.
    e.panel->EndGroupClick();
    EXPECT_EQ(e.w<QLineEdit>("GroupNoEd")->text(), QStringLiteral("2"));
    EXPECT_FALSE(e.w<QLineEdit>("BeginDateEd")->isEnabled());
    EXPECT_FALSE(e.panel->GrowViewGrid()->isEnabled()); // locked while the operation runs
    e.type("EndDateEd", ZqDate::ThaiDateText(1, 44951));
    e.panel->EndDateExit();
    e.panel->SaveClick();
    // Index 1 is the group opened on 44950, because the list comes back ordered by open date.
    EXPECT_EQ(e.groups()[1].EndDate, 44951);

    // Editing the first to close after the second opened warns of group 2.
    e.form->Data().GrowViewTB.first();
    e.panel->EditGroupClick();
    e.type("EndDateEd", ZqDate::ThaiDateText(1, 44960));
    e.panel->EndDateExit();
    e.panel->SaveClick();
    // The first group now closes on 44960, after group 2's open date of 44950. The save goes
    // through, and the warning names group 2.
    EXPECT_EQ(e.farm.messages.shownTexts(), QStringList{OverlapMessage(2)});

    // Delete the first: the second becomes group 1.
    e.farm.messages.queueAnswer(core::Answer::Yes);
    e.form->Data().GrowViewTB.first();
    // Answered by the Yes queued above. That answer is queued before the click, because the click
    // is where the confirmation is asked.
    e.panel->DeleteGroupClick();
    ASSERT_EQ(e.groups().size(), 1);
    EXPECT_EQ(e.groups()[0].GroupNo, 1);
    EXPECT_EQ(e.groups()[0].BeginDate, 44950);
}

TEST(GroupEditor, BadEntriesStoreNothing)
{
    Editor e;
    struct Case {
        const char *name;
        QString age;
        double begin;
        QString message;
        int stored;
    };
    const Case cases[] = {
        {"age 0.5", QStringLiteral("0.5"), 44900, QStringLiteral("ตัวเลขต้องอยู่ระหว่าง 1 - 120 เท่านั้น"), 0},
        {"age 121", QStringLiteral("121"), 44900, QStringLiteral("ตัวเลขต้องอยู่ระหว่าง 1 - 120 เท่านั้น"), 0},
        {"age abc", QStringLiteral("abc"), 44900, QStringLiteral("ข้อมูลที่ป้อนต้องเป็นตัวเลขเท่านั้น"), 0},
    };
    // Messages are cleared so that each case compares only its own message. CancelClick at the end
    // returns the panel to idle, so the next OpenGroupClick starts fresh.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        e.farm.messages.clear();
        e.openGroup(c.begin, c.age);
        EXPECT_EQ(e.farm.messages.shownTexts(), QStringList{c.message});
        EXPECT_EQ(e.groups().size(), c.stored);
        // After a refusal the open operation stays active, so the entry can be corrected.
        EXPECT_EQ(e.panel->CurrentOperation(), GroupEditorPanel::Operation::Open);
        e.panel->CancelClick();
    }
    // 1 and 120 are taken with their decimals.
    e.farm.messages.clear();
    e.openGroup(44900, QStringLiteral("120"));
    // 120 and 1 are the two ends of the accepted range. The second group opens on 44800, before
    // the first.
    e.openGroup(44800, QStringLiteral("1"));
    EXPECT_EQ(e.groups().size(), 2);
    // After a successful save the age field is blank again.
    EXPECT_EQ(e.w<QLineEdit>("AgeInEd")->text(), QString());

    // An open date after the working date is put back to it with the range warning.
    e.panel->OpenGroupClick();
    e.type("BeginDateEd", ZqDate::ThaiDateText(1, e.farm.ctx.today + 5));
    e.panel->BeginDateExit();
    EXPECT_EQ(e.farm.messages.shownTexts().last(), QStringLiteral("วันที่ค่าออกนอกพิสัยที่กำหนด !"));
    EXPECT_EQ(e.w<QLineEdit>("BeginDateEd")->text(), ZqDate::ThaiDateText(1, e.farm.ctx.today));
    e.panel->CancelClick();

    // A close date on the open date is refused in words; the entry stays.
    e.form->Data().GrowViewTB.refresh();
    e.panel->EndGroupClick();
    e.farm.messages.clear();
    // The grid stands on the group opened on 44900, the second by open date. Closing it on that
    // same date is refused.
    e.type("EndDateEd", ZqDate::ThaiDateText(1, 44900));
    e.panel->EndDateExit();
    e.panel->SaveClick();
    EXPECT_EQ(e.farm.messages.shownTexts(), QStringList{CloseBeforeOpenMessage});
    EXPECT_EQ(e.panel->CurrentOperation(), GroupEditorPanel::Operation::Close);
    EXPECT_EQ(e.groups()[1].EndDate, 0);
}

// Keyboard only: Insert leaves the field (its check runs) and saves.
TEST(GroupEditor, InsertSavesThroughTheFieldCheck)
{
    Editor e;
    // The window is made active so that hasFocus and the key events reach its widgets.
    QApplication::setActiveWindow(e.form.get());
    struct Case {
        const char *age;
        QStringList messages;
        int stored;
    };
    const Case cases[] = {
        {"abc", {QStringLiteral("ข้อมูลที่ป้อนต้องเป็นตัวเลขเท่านั้น")}, 0},
        {"21", {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.age);
        e.farm.messages.clear();
        // Cancelling first clears the open operation left behind by the refused case, so every
        // case starts from idle.
        e.panel->CancelClick();
        e.panel->OpenGroupClick();
        QLineEdit *begin = e.w<QLineEdit>("BeginDateEd");
        ASSERT_TRUE(begin->hasFocus());
        QTest::keyClicks(begin, QStringLiteral("5/12/65")); // 44900, as typed
        // Tab leaves the date field, which runs its check and moves the focus to the age field.
        QTest::keyClick(begin, Qt::Key_Tab);
        QLineEdit *age = e.w<QLineEdit>("AgeInEd");
        ASSERT_TRUE(age->hasFocus());
        QTest::keyClicks(age, QString::fromLatin1(c.age));
        // Insert goes to whatever has the focus, the age field here, so the save passes through
        // that field's check.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        EXPECT_EQ(e.farm.messages.shownTexts(), c.messages);
        ASSERT_EQ(e.groups().size(), c.stored);
    }
    // Only the "21" case stored a group, so it is the only row.
    EXPECT_EQ(e.groups()[0].AgeIn, 21);
    EXPECT_EQ(e.groups()[0].BeginDate, 44900);
    EXPECT_EQ(e.panel->CurrentOperation(), GroupEditorPanel::Operation::None);
    // Idle, Insert saves nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
    EXPECT_EQ(e.groups().size(), 1);
}

TEST(GroupEditor, AnEmptyGroupGridHandsTheFocusToTheUnits)
{
    Editor e;
    QApplication::setActiveWindow(e.form.get());
    QTableView *units = e.panel->UnitGrid();
    QTableView *groups = e.panel->GrowViewGrid();
    groups->setFocus();
    // While the group grid is empty, it passes the focus straight on to the unit grid.
    EXPECT_TRUE(units->hasFocus());

    e.openGroup(44900);
    e.openGroup(44950);
    // With two groups the grid has rows, so it keeps the focus itself.
    ASSERT_GT(groups->model()->rowCount(), 0);
    groups->setFocus();
    EXPECT_TRUE(groups->hasFocus());
    // Entering the units drops a multiple selection of groups.
    groups->selectAll();
    units->setFocus();
    EXPECT_TRUE(groups->selectionModel()->selectedRows().isEmpty());
}

TEST(GroupEditor, FarmWithoutGroupUnits)
{
    // This farm has no nursery or finisher unit. Both clicks show the same refusal, once each.
    stocktest::StockFarm farm(QStringLiteral("FARM"), false);
    TGrowView form(farm.ctx);
    form.Panel()->OpenGroupClick();
    form.Panel()->EndGroupClick();
    EXPECT_EQ(farm.messages.shownTexts(),
              QStringList(2, QStringLiteral("ไม่พบยูนิต อนุบาล หรือ สุกรขุน ที่ใช้เก็บข้อมูล")));
}

TELLORN_SCREEN(TGrowView)
{
    // The farm is handed to the fixture to hold, so the context the window is built on outlives
    // this body.
    auto &farm = fixture.keep(std::make_unique<GrowFarm>());
    // One closed nursery group gives the walked window a row to show.
    farm.addGroup(farm.unit(stocktest::Nursery), 44900, 44950, 21, 1);
    return std::make_unique<TGrowView>(farm.ctx);
}

TEST(Screens, EveryWindowIsUsableOnTheSmallestScreen)
{
    // Each problem the walk finds is a line of text. The lines are joined into the failure
    // message.
    const QStringList problems = testsupport::WalkScreens(testsupport::WalkChecks::LayoutAndFocus);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}
