// The unit-group editor and the option forms of reports 51 and 52, worked from the
// keyboard: a group typed into the grid and saved, the editor without a farm, and both
// reports run into the report window's column view, their options coming back when the
// form opens again. Screenshots go to build/artifacts/.

#include "sowreports/unitgroups/forms/setgroup.h"
#include "sowreports/unitgroups/forms/unitgroupforms.h"

#include "core/forms/maincommands.h"
#include "core/scriptedmessages.h"
#include "sowreports/tests/fakeoutput.h"
#include "testsupport/sowbuilder.h"
#include "sowreports/tests/herdfixture.h"
#include "reporting/repdata.h"
#include "reporting/reportfile.h"
#include "sowreports/sowreports.h"
#include "sowreports/unitgroups/unitgroupdata.h"
#include "testsupport/screenwalk.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace sowreports;
using namespace sowtest;

namespace {


class UnitGroupFormTest : public ::testing::Test {
protected:
    // The group tables are made in the program folder as in the data tests. U1 to U3 hold animals
    // so both reports have figures, and the report system is opened before any form.
    void SetUp() override
    {
        db::Table::createTable(h.programFolder() + GroupHeadTableName, groupHeadTableDef());
        db::Table::createTable(h.programFolder() + GroupBodyTableName, groupBodyTableDef());
        h.addReportTemplates();
        h.addFarm(Farm1Name);
        for (const char *unit : {"U1", "U2", "U3"})
            h.addUnit(Farm1Name, QString::fromLatin1(unit));
        h.addAnimals(Farm1Name, QStringLiteral("U1"), {giltA(), sowB()});
        h.addAnimals(Farm1Name, QStringLiteral("U2"), {sowE(), boarC()});
        h.addAnimals(Farm1Name, QStringLiteral("U3"), {sowB()});
        h.chooseFarm(Farm1Name);
        rep.OpenReportSystem();
    }

    // Each key goes where the focus is (a grid's first key opens its cell editor).
    static void typeKeys(const QString &text)
    {
        // The focus widget is asked again for every character, because after the first key a
        // grid's cell editor holds the focus.
        for (const QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    // Types `text` into the widget and leaves it with Tab.
    static void typeAndLeave(QWidget *widget, const QString &text)
    {
        widget->setFocus();
        typeKeys(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }

    // A separate TGroupData reads what was stored, apart from the form. LoadGroup's result is
    // ignored, so a missing group gives an empty list.
    QStringList savedGroup(const QString &name)
    {
        TGroupData data(h.ctx());
        data.OpenGroupTables();
        QStringList units;
        data.LoadGroup(name, units);
        return units;
    }

    // The runner takes each modal dialog that RunReportForm opens. The first showing runs step,
    // any later showing clicks Done, and the form's result is what the dialog returns.
    template <typename Form> void runReport(const std::function<void(Form &)> &step)
    {
        int shown = 0;
        core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
            auto &form = static_cast<Form &>(dialog);
            form.show();
            QApplication::setActiveWindow(&form);
            if (shown++ == 0)
                step(form);
            else
                form.DoneButton()->click();
            return form.result();
        });
        RunReportForm(
            2, [this] { return std::make_unique<Form>(h.ctx()); }, h.ctx());
    }

    // Built in declaration order: output exists before outputScope routes reports into it, and h
    // before rep, which uses its context.
    core::ScriptedMessageScope messages;
    FakeOutput output;
    reporting::ScopedReportOutput outputScope{output};
    HerdFixture h;
    reporting::TRepData rep{h.ctx()};
};

TEST_F(UnitGroupFormTest, AGroupTypedIntoTheGridIsSavedInOrderAndReopened)
{
    // Kept to check that the editor puts the selection back when it closes.
    const QString farmBefore = h.ctx().FarmName;
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        auto &form = static_cast<TSetGroup &>(dialog);
        form.show();
        QApplication::setActiveWindow(&form);
        EXPECT_EQ(form.edFarmName()->text(), Farm1Name);
        // The name typed in lower case is taken as EAST.
        typeAndLeave(form.dblkSetGroup(), QStringLiteral("east"));
        EXPECT_EQ(form.CurrentGroupName(), QStringLiteral("EAST"));
        // Names in rows 3, 7 and 9 (one typed in lower case), empty rows between.
        QTableWidget *grid = form.UnitGrid();
        for (auto [row, name] :
             std::vector<std::pair<int, const char *>>{{3, "u3"}, {7, "U1"}, {9, "U2"}}) {
            grid->setFocus();
            // Grid rows count from zero, so row 3 is index 2; column 1 takes the unit name.
            grid->setCurrentCell(row - 1, 1);
            typeKeys(QString::fromLatin1(name));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        testsupport::SaveScreenshot(form, QStringLiteral("sowreports_setgroup"));
        // Saved, then closed; the checks after the dialog show the empty rows dropped, the typed
        // order kept and "u3" raised to U3.
        form.bbSave()->click();
        form.bbDone()->click();
        return int(QDialog::Accepted);
    });
    ShowSetGroupDialog(QString(), nullptr, h.ctx());
    EXPECT_EQ(savedGroup(QStringLiteral("EAST")), QStringList({"U3", "U1", "U2"}));
    EXPECT_EQ(messages.shownTexts(), QStringList({QStringLiteral("บันทึกกลุ่มยูนิต EAST เรียบร้อยแล้ว")}));
    EXPECT_EQ(h.ctx().FarmName, farmBefore); // the selection is put back

    // Opened again with the group named, the grid shows it.
    core::MainCommands::ScopedModalRunner again([&](QDialog &dialog) {
        auto &form = static_cast<TSetGroup &>(dialog);
        // Reopened with the name in lower case, the group loads packed: U1, the second unit, sits
        // in grid row index 1.
        EXPECT_EQ(form.GroupUnitList(), QStringList({"U3", "U1", "U2"}));
        EXPECT_EQ(form.UnitGrid()->item(1, 1)->text(), QStringLiteral("U1"));
        return int(QDialog::Accepted);
    });
    ShowSetGroupDialog(QStringLiteral("east"), nullptr, h.ctx());
}

TEST_F(UnitGroupFormTest, WithoutAFarmTheGroupAndTheGridSendTheUserToTheFarm)
{
    // Only the site is chosen, no farm.
    h.chooseSite();
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        auto &form = static_cast<TSetGroup &>(dialog);
        form.show();
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(form.edFarmName()->text().isEmpty());
        // Entering the grid is refused, and the focus goes to the farm name.
        EXPECT_FALSE(form.UnitGridEnter());
        EXPECT_TRUE(form.edFarmName()->hasFocus());
        // Saving without a farm writes nothing.
        form.bbSave()->click();
        return int(QDialog::Accepted);
    });
    ShowSetGroupDialog(QString(), nullptr, h.ctx());
    // Exactly these two messages, in this order, and nothing else.
    EXPECT_EQ(messages.shownTexts(),
              QStringList({QStringLiteral("กรุณาเลือกฟาร์มที่ต้องสร้างกลุ่มยูนิต"),
                           QStringLiteral("กรุณาเลือกฟาร์มที่ต้องการสร้างกลุ่มยูนิต")}));
}

TEST_F(UnitGroupFormTest, BothReportsRunFromTheKeyboardIntoTheColumnView)
{
    // The option routines date their defaults by the program's working date.
    const double today = core::globalContext().today;
    // The working date is pinned to day 399. PutBack restores it on every exit from the test, a
    // failed ASSERT included.
    core::globalContext().today = testfixture::day(399);
    struct PutBack {
        double today;
        ~PutBack() { core::globalContext().today = today; }
    } putBack{today};
    {
        // The scope closes this TGroupData before any form opens the tables.
        TGroupData data(h.ctx());
        data.OpenGroupTables();
        ASSERT_TRUE(data.SaveGroup(QStringLiteral("EAST"), {"U1", "U2", "U3"}));
    }
    runReport<TUComp>([&](TUComp &form) {
        // No options are stored yet, so no group is chosen.
        EXPECT_EQ(form.cbGroupName()->currentIndex(), -1); // nothing stored yet
        // No group: the run is refused.
        form.edLastDay()->setFocus();
        // Insert runs the report; with no group it is refused with one message.
        QTest::keyClick(form.edLastDay(), Qt::Key_Insert);
        EXPECT_EQ(messages.shownTexts(),
                  QStringList({QStringLiteral("กรุณาระบุชื่อกลุ่มยูนิตที่ต้องการออกรายงาน")}));
        form.cbGroupName()->setFocus();
        // Down picks the first and only group.
        QTest::keyClick(form.cbGroupName(), Qt::Key_Down);
        EXPECT_EQ(form.cbGroupName()->currentText(), QStringLiteral("EAST"));
        typeAndLeave(form.edPeriodLen(), QString());
        testsupport::SaveScreenshot(form, QStringLiteral("sowreports_ucomp"));
        EXPECT_LE(form.width(), 1024);
        // Insert from whichever control now has the focus, after the period length was left empty.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
    });
    // One run reached the output, in the column view, and its text opens with the three units and
    // the total.
    ASSERT_EQ(output.shown.size(), 1u);
    EXPECT_EQ(output.shown[0].reportId, UCompReportId);
    EXPECT_EQ(output.shown[0].view, reporting::ReportView::Column);
    const QString text51 = QString::fromUtf8(testsupport::readBytes(output.shown[0].textFile));
    EXPECT_TRUE(text51.startsWith(QStringLiteral("|U1|U2|U3|รวม|")));

    // Cleared so the last check covers only report 52's runs.
    messages.clear();
    // Every control of report 52, as it shows its option.
    const auto shown = [](TMUnit &form) {
        return QStringList{form.cbGroupName()->currentText(), form.edLastDay()->text(),
                           form.edPeriodLen()->text(), form.edPeriods()->text(),
                           form.rgRanking()->checkedButton()->text(),
                           form.edDeviceName()->text()}
            .join(QLatin1Char('|'))
            .toStdString();
    };
    std::string ran;
    runReport<TMUnit>([&](TMUnit &form) {
        form.cbGroupName()->setCurrentIndex(0);
        form.edPeriods()->setText(QStringLiteral("3"));
        form.rgRanking()->button(0)->setChecked(true);
        testsupport::SaveScreenshot(form, QStringLiteral("sowreports_munit"));
        EXPECT_LE(form.height(), 768 - testsupport::TitleAndTaskbarHeight);
        form.edPeriods()->setFocus();
        QTest::keyClick(form.edPeriods(), Qt::Key_Insert);
        // Taken after the run, whose options the next opening must show.
        ran = shown(form);
    });
    // The options of the run come back when the form opens again.
    runReport<TMUnit>([&](TMUnit &form) {
        // The reopened form must show the same values; Done then closes it without a run, so only
        // two reports reach the output.
        EXPECT_EQ(shown(form), ran);
        form.DoneButton()->click();
    });
    ASSERT_EQ(output.shown.size(), 2u);
    EXPECT_EQ(output.shown[1].reportId, MUnitReportId);
    const QString text52 = QString::fromUtf8(testsupport::readBytes(output.shown[1].textFile));
    // The ranking lists U1 first.
    EXPECT_TRUE(text52.contains(QStringLiteral("ชื่อยูนิต (Name)|1|U1|")));
    // Report 52's runs showed no message at all.
    EXPECT_TRUE(messages.shownTexts().isEmpty()) << qPrintable(messages.shownTexts().join('\n'));
}

} // namespace
