// The ear-number tool: changing a number (the history follows it, the refusals in their
// order), deleting a history (the lock kept until the rows are gone, given back on Cancel),
// an animal another workstation holds, and the tool's keys.

#include "farmdata/forms/sowtoolform.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/herdparams.h"
#include "farmdata/sowdata.h"
#include "farmdata/sowtool.h"
#include "testsupport/sowbuilder.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace farmdata;
using testfixture::SowBuilder;

namespace {

// The one sow unit every test works in. Its event table is Unit + SE.DB in the farm folder.
const QString Unit = QStringLiteral("SOW1");

// A site with one farm and its sow unit; animals written as the entry screen leaves them.
class SowToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program and farm folders are made inside the temporary folder, each path ending in a
        // slash, because tables are opened by folder plus file name.
        m_global.programpath = m_dir.subfolder(QStringLiteral("program")) + QLatin1Char('/');
        m_global.zqMainFilePath = m_global.programpath;
        m_global.zqFarmFilePath =
            m_dir.subfolder(QStringLiteral("program/FARM1")) + QLatin1Char('/');
        m_global.HerdRef = 1;
        m_global.today = 45000;
        m_global.TimeOutRound = 3; // a history is written under the event table's lock
        m_global.zqTimeOut = 1'000'000;
        QString error;
        // Reference tables are written first; on failure the error text is shown with the
        // assertion.
        ASSERT_TRUE(writeReferenceTables(m_global.programpath, error)) << error.toStdString();
        db::Table::createTable(m_global.programpath + QStringLiteral("UnitName.DB"),
                               unitNameTableDef());
        db::Table units;
        units.setDatabaseName(m_global.programpath);
        units.setTableName(QStringLiteral("UnitName.DB"));
        units.open();
        units.append();
        units.fieldByName(UnitNameFields::HerdNumber).setAsInteger(1);
        units.fieldByName(UnitNameFields::UnitName).setAsString(Unit);
        // One unit row: herd 1, type 54, status 1. The tool's unit list offers SOW1 from this row.
        units.fieldByName(UnitNameFields::UnitType).setAsInteger(54);
        units.fieldByName(UnitNameFields::Status).setAsInteger(1);
        units.post();
        // Two sows and a boar: S001 and s002 with three events each, B001 with one, so the event
        // table starts with seven rows.
        store(QStringLiteral("S001"), 0);
        store(QStringLiteral("s002"), 0); // an older record in small letters
        store(QStringLiteral("B001"), 1);
        m_sow.SowUnitName = Unit;
        // The module the tool works through, opened on the unit after all three animals are
        // stored.
        m_data = std::make_unique<TSowData>(m_global, m_sow, m_params);
        ASSERT_EQ(m_data->OpenSowFile(), 0);
    }

    // The record kind is set on a fresh context before its module is built. Kind 0 is a sow built
    // with entry, service and farrowing; kind 1 is a boar with only a boar entry.
    void store(const QString &id, quint8 kind)
    {
        SowContext sow;
        sow.SowUnitName = Unit;
        sow.RecordKind = kind;
        TSowData data(m_global, sow, m_params);
        ASSERT_EQ(data.OpenSowFile(), 0);
        PackedSow animal = kind == 0 ? SowBuilder(id).entry(0).service(100).farrow(214, 11).build()
                                     : SowBuilder(id, QStringLiteral("B")).boarEntry(0).build();
        animal.SowRef = 0;
        animal.EditFlag = 1;
        // Status follows from the events before the record is written.
        applyStatusRule(animal);
        ASSERT_EQ(data.PutSow(true, animal), 0);
    }

    // The animal as another reader finds it: its event count, -1 when it is not there.
    int events(const QString &id, quint8 kind = 0)
    {
        SowContext sow;
        sow.SowUnitName = Unit;
        sow.RecordKind = kind;
        // A scope of its own, so a failing look-up keeps its messages out of m_messages, whose
        // last text the tests check.
        core::ScriptedMessageScope quiet;
        TSowData data(m_global, sow, m_params);
        data.OpenSowFile();
        PackedSow animal{};
        // Passing false loads without the lock, so the check itself leaves the animal free. A
        // failed load gives -1.
        return data.LoadSow(id, false, animal) == 0 ? animal.eventCount() : -1;
    }

    testsupport::TempFolder m_dir;
    core::GlobalContext m_global;
    SowContext m_sow;
    HerdParams m_params{};
    core::ScriptedMessageScope m_messages;
    // Declared last, so it is destroyed first, while the global context, unit context and
    // parameters it was built on still exist.
    std::unique_ptr<TSowData> m_data;
};

// CheckChange returns the field the user must correct and shows one message with one error beep. A
// blank new number, or one equal to the old number or taken by another in any letter case, points
// at the new-number field. A free number with trailing spaces passes with Field::None and no
// message.
TEST_F(SowToolTest, RefusalsComeInTheirOrderWithTheFieldToCorrect)
{
    using SowTool::Field;
    struct Case {
        const char *name;
        bool unitOpen;
        QString oldId;
        QString newId;
        Field field;
        QString text;
    };
    const Case cases[] = {
        {"no unit", false, QStringLiteral("S001"), QStringLiteral("X"), Field::Unit,
         SowTool::Text::NoUnit},
        {"no old number", true, QString(), QStringLiteral("X"), Field::OldId,
         SowTool::Text::NoOldId},
        {"blank new number", true, QStringLiteral("S001"), QStringLiteral("   "), Field::NewId,
         SowTool::Text::NoNewId},
        {"the same number", true, QStringLiteral("S001"), QStringLiteral("S001"), Field::NewId,
         SowTool::Text::SameId},
        {"the same number in other letters", true, QStringLiteral("s002"), QStringLiteral("S002"),
         Field::NewId, SowTool::Text::SameId},
        {"taken in other letters", true, QStringLiteral("S001"), QStringLiteral("s002"),
         Field::NewId, QStringLiteral("เบอร์แม่สุกร: S002 มีอยู่บนฐานข้อมูลแล้ว")},
        {"old number gone", true, QStringLiteral("S009"), QStringLiteral("S010"), Field::OldId,
         QStringLiteral("ไม่พบเบอร์เดิมของแม่สุกร")},
        {"a free number", true, QStringLiteral("S001"), QStringLiteral("S100  "), Field::None,
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so each check sees only that case's message and beep.
        m_messages.clear();
        EXPECT_EQ(SowTool::CheckChange(*m_data, c.unitOpen, c.oldId, c.newId), c.field);
        EXPECT_EQ(m_messages.shownTexts(), c.text.isEmpty() ? QStringList() : QStringList{c.text});
        if (!c.text.isEmpty()) {
            EXPECT_EQ(m_messages.beeps(), std::vector<core::Beep>{core::Beep::Error});
        }
    }
}

TEST_F(SowToolTest, ChangedNumberTakesTheHistoryAlong)
{
    // Cancel at the confirmation leaves the sow and her three events under the old number.
    m_messages.queueAnswer(core::Answer::Cancel);
    EXPECT_FALSE(SowTool::ChangeEarNumber(*m_data, QStringLiteral("S001"), QStringLiteral("S100")));
    EXPECT_EQ(events(QStringLiteral("S001")), 3);

    m_messages.queueAnswer(core::Answer::Ok);
    // The new number is given in small letters and stored in capitals. Afterwards the old number
    // loads nothing (-1).
    EXPECT_TRUE(SowTool::ChangeEarNumber(*m_data, QStringLiteral("S001"), QStringLiteral("s100")));
    EXPECT_EQ(events(QStringLiteral("S001")), -1);
    EXPECT_EQ(events(QStringLiteral("S100")), 3);
    EXPECT_EQ(m_messages.shownTexts().last(),
              QStringLiteral("เปลี่ยนเบอร์แม่สุกร: S001 เป็น: S100 เรียบร้อยแล้ว"));
}

TEST_F(SowToolTest, AnimalHeldElsewhereKeepsItsNumberAndItsHistory)
{
    // A second module on the same unit, like the entry screen, loads S001 with her lock (true) and
    // gets EditFlag 1.
    SowContext other = m_sow;
    TSowData entryScreen(m_global, other, m_params);
    ASSERT_EQ(entryScreen.OpenSowFile(), 0);
    PackedSow held{};
    ASSERT_EQ(entryScreen.LoadSow(QStringLiteral("S001"), true, held), 0);
    ASSERT_EQ(held.EditFlag, 1);

    // Both the change and the delete are answered Ok, so neither stops at a confirmation; the
    // refusals come from the held animal.
    m_messages.queueAnswers({core::Answer::Ok, core::Answer::Ok});
    EXPECT_FALSE(SowTool::ChangeEarNumber(*m_data, QStringLiteral("S001"), QStringLiteral("S100")));
    EXPECT_TRUE(m_messages.shownTexts().contains(SowTool::Text::ChangeFailed));
    EXPECT_FALSE(SowTool::DeleteAnimal(*m_data, true, QStringLiteral("S001")));
    EXPECT_TRUE(
        m_messages.shownTexts().contains(QStringLiteral("ลบข้อมูลไม่ได้เพราะไม่ได้สิทธิเขียนข้อมูลครับ !!!")));
    EXPECT_EQ(events(QStringLiteral("S001")), 3);
    // The entry screen still holds it and can write.
    EXPECT_EQ(entryScreen.PutHeader(QStringLiteral("S001"), true, held), 0);
}

// After Cancel on the delete, the second module can load S001 with the lock, which shows the tool
// gave the lock back.
TEST_F(SowToolTest, DeleteHoldsTheAnimalUntilItsRowsAreGoneAndCancelGivesItBack)
{
    SowContext other = m_sow;
    TSowData entryScreen(m_global, other, m_params);
    ASSERT_EQ(entryScreen.OpenSowFile(), 0);

    m_messages.queueAnswer(core::Answer::Cancel);
    EXPECT_FALSE(SowTool::DeleteAnimal(*m_data, true, QStringLiteral("S001")));
    PackedSow sow{};
    ASSERT_EQ(entryScreen.LoadSow(QStringLiteral("S001"), true, sow), 0);
    EXPECT_EQ(sow.EditFlag, 1) << "the cancel left the animal locked";
    // Written back before the tool's second delete, which then takes the animal.
    ASSERT_EQ(entryScreen.PutHeader(QStringLiteral("S001"), true, sow), 0);

    // With Ok the delete removes S001's header and her three event rows, so 7 rows less 3 leaves
    // the 4 counted below.
    m_messages.queueAnswer(core::Answer::Ok);
    EXPECT_TRUE(SowTool::DeleteAnimal(*m_data, true, QStringLiteral("S001")));
    EXPECT_EQ(events(QStringLiteral("S001")), -1);
    db::Table rows;
    rows.setDatabaseName(m_global.zqFarmFilePath);
    // The unit's event table, opened directly to count the rows that are left.
    rows.setTableName(Unit + QStringLiteral("SE.DB"));
    rows.open();
    EXPECT_EQ(rows.recordCount(), 4) << "the other two animals keep their events";
    EXPECT_EQ(m_messages.shownTexts().last(), QStringLiteral("ลบแม่เบอร์: S001 เรียบร้อยแล้ว"));
}

// The fixture's module is released first, leaving the form's own module as the only one in this
// test.
TEST_F(SowToolTest, FormByKeys)
{
    m_data.reset();
    core::ScriptedMessageScope messages;
    TSowTool tool(m_global);
    tool.show();
    QApplication::setActiveWindow(&tool);
    auto *units = tool.findChild<QComboBox *>(QStringLiteral("UnitNameDBCB"));
    // Choosing the unit and pressing Return opens it.
    units->setCurrentIndex(units->findText(Unit));
    QTest::keyClick(units, Qt::Key_Return);
    ASSERT_TRUE(tool.UnitOpen());

    // The old numbers of the sows only; the new number arrives in capitals.
    auto *oldIds = tool.findChild<QComboBox *>(QStringLiteral("dblkOldID"));
    // Two old numbers are offered, S001 and s002; the boar B001 is not.
    EXPECT_EQ(oldIds->count(), 2);
    oldIds->setCurrentIndex(oldIds->findText(QStringLiteral("S001")));
    auto *newId = tool.findChild<QLineEdit *>(QStringLiteral("NewIdEd"));
    newId->setFocus();
    // Typed in small letters, the number shows in capitals at once.
    QTest::keyClicks(newId, QStringLiteral("s200"));
    EXPECT_EQ(newId->text(), QStringLiteral("S200"));
    messages.queueAnswer(core::Answer::Ok);
    // Return on the new number runs the change. The queued Ok answers its confirmation, and
    // afterwards the old-number choice is cleared (index -1).
    QTest::keyClick(newId, Qt::Key_Return);
    EXPECT_EQ(events(QStringLiteral("S200")), 3);
    EXPECT_EQ(oldIds->currentIndex(), -1);

    // The delete page: the search leads the grid; Down moves into it and not past its end.
    auto *pages = tool.findChild<QTabWidget *>(QStringLiteral("PageControl"));
    pages->setCurrentIndex(1);
    auto *search = tool.findChild<QLineEdit *>(QStringLiteral("edID"));
    auto *grid = tool.findChild<QTableView *>(QStringLiteral("gDelete"));
    search->setFocus();
    // Typing s2 selects S200 in the grid, so the search does not mind letter case.
    QTest::keyClicks(search, QStringLiteral("s2"));
    EXPECT_EQ(tool.SelectedId(), QStringLiteral("S200"));
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    // Down on the last row keeps S200 selected.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(tool.SelectedId(), QStringLiteral("S200"));

    // A picture of the form is saved in an artifacts folder beside the program's folder.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../artifacts");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(tool.grab().save(folder + QStringLiteral("/sowtool.png")));
}

} // namespace
