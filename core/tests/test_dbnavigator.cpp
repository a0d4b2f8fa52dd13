// The navigator bar: which buttons a table's position and state allow, the delete question,
// an edit posted or cancelled, a refused post shown without leaving the table in an edit,
// and the grid following the table.
#include "core/forms/dbnavigator.h"
#include "core/scriptedmessages.h"
#include "db/errors.h"
#include "db/table.h"
#include "db/tablemodel.h"
#include "testsupport/testsupport.h"

#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

using core::TDBNavigator;

namespace {

// Field names shared by the table definition and every field lookup below.
const QString Ref = QStringLiteral("Ref");
const QString Name = QStringLiteral("Name");

// Each test gets a keyed table of three rows, row1 to row3, in a temporary folder, open and
// standing on its first row. Members are destroyed in reverse order, so the bar goes before the
// table, the table before its folder, and the message service before the scripted messages it
// points to.
class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::TableDef def;
        def.fileName = QStringLiteral("Items.DB");
        def.fields = {db::makeField(Ref, db::FieldType::Long),
                      db::makeField(Name, db::FieldType::Alpha, 12)};
        // Only Ref is the key, so giving a row the Ref of another row makes the two collide.
        def.keyFieldCount = 1;
        db::Table::createTable(m_folder.file(def.fileName), def);
        m_table.setDatabaseName(m_folder.path());
        m_table.setTableName(def.fileName);
        m_table.open();
        for (int ref = 1; ref <= 3; ++ref) {
            m_table.append();
            m_table.fieldByName(Ref).setAsInteger(ref);
            m_table.fieldByName(Name).setAsString(QStringLiteral("row%1").arg(ref));
            m_table.post();
        }
        // The table starts on row1, so First and Prior begin disabled once the bar is bound.
        m_table.first();
    }
    bool enabled(TDBNavigator::Button which) const { return m_nav.button(which)->isEnabled(); }
    QString name() { return m_table.fieldByName(Name).asString(); }

    testsupport::TempFolder m_folder;
    core::ScriptedMessages m_messages;
    core::ScopedMessageService m_service{m_messages};
    db::Table m_table;
    // The bar has nine buttons and is bound to no table until a test calls setTable.
    TDBNavigator m_nav{{TDBNavigator::First, TDBNavigator::Prior, TDBNavigator::Next,
                        TDBNavigator::Last, TDBNavigator::Delete, TDBNavigator::Edit,
                        TDBNavigator::Post, TDBNavigator::Cancel, TDBNavigator::Refresh}};
};

} // namespace

TEST_F(NavigatorTest, ButtonsFollowThePositionAndTheState)
{
    // The table is open, but the bar is still unbound.
    for (auto b : {TDBNavigator::First, TDBNavigator::Next, TDBNavigator::Refresh})
        EXPECT_FALSE(enabled(b)) << "unbound bar must be disabled";

    // On the first row in browse state: First is off, Next is on, and Post is off because no edit
    // is open.
    m_nav.setTable(&m_table);
    EXPECT_FALSE(enabled(TDBNavigator::First));
    EXPECT_TRUE(enabled(TDBNavigator::Next));
    EXPECT_FALSE(enabled(TDBNavigator::Post));

    m_nav.button(TDBNavigator::Last)->click();
    EXPECT_EQ(name(), QStringLiteral("row3"));
    EXPECT_TRUE(enabled(TDBNavigator::Prior));
    EXPECT_FALSE(enabled(TDBNavigator::Next));
    m_nav.button(TDBNavigator::Prior)->click();
    EXPECT_EQ(name(), QStringLiteral("row2"));

    // While an edit is open, Post and Cancel turn on and moving buttons turn off.
    m_nav.button(TDBNavigator::Edit)->click();
    EXPECT_TRUE(enabled(TDBNavigator::Post));
    EXPECT_TRUE(enabled(TDBNavigator::Cancel));
    EXPECT_FALSE(enabled(TDBNavigator::Next)) << "no moving away from an open edit";
    m_table.fieldByName(Name).setAsString(QStringLiteral("changed"));
    // Cancel drops the change, so the field reads row2 again.
    m_nav.button(TDBNavigator::Cancel)->click();
    EXPECT_EQ(name(), QStringLiteral("row2"));

    m_nav.button(TDBNavigator::Edit)->click();
    m_table.fieldByName(Name).setAsString(QStringLiteral("kept"));
    m_nav.button(TDBNavigator::Post)->click();
    // refresh reads the row back from the table, so "kept" here shows that Post wrote it.
    m_table.refresh();
    EXPECT_EQ(name(), QStringLiteral("kept"));

    // After reopening read-only, the buttons that change data are off and moving still works.
    m_table.close();
    m_table.setReadOnly(true);
    m_table.open();
    EXPECT_FALSE(enabled(TDBNavigator::Edit));
    EXPECT_FALSE(enabled(TDBNavigator::Delete));
    EXPECT_TRUE(enabled(TDBNavigator::Next));

    // Unbinding the bar disables its buttons again.
    m_nav.setTable(nullptr);
    EXPECT_FALSE(enabled(TDBNavigator::Next));
}

TEST_F(NavigatorTest, DeleteAsksFirst)
{
    m_nav.setTable(&m_table);
    // The first answer, No, keeps all three rows; the second, Yes, deletes one. Each click asks
    // once, so two questions are recorded.
    m_messages.queueAnswers({core::Answer::No, core::Answer::Yes});
    m_nav.button(TDBNavigator::Delete)->click();
    EXPECT_EQ(m_table.recordCount(), 3);
    m_nav.button(TDBNavigator::Delete)->click();
    EXPECT_EQ(m_table.recordCount(), 2);
    ASSERT_EQ(m_messages.shown().size(), 2u);
    EXPECT_EQ(m_messages.shown()[0].text, QStringLiteral("ต้องการลบรายการนี้ใช่ไหมครับ ?"));
}

TEST_F(NavigatorTest, ARefusedPostIsShownAndTheEditDropped)
{
    m_nav.setTable(&m_table);
    m_nav.button(TDBNavigator::Edit)->click();
    // Ref 2 already belongs to row2, so posting row1 this way repeats a key.
    m_table.fieldByName(Ref).setAsInteger(2); // the key of the next row
    m_nav.button(TDBNavigator::Post)->click();
    ASSERT_EQ(m_messages.shown().size(), 1u);
    EXPECT_EQ(m_messages.shown()[0].kind, core::MessageKind::Error);
    // After the error is shown, the table is back in Browse rather than left in Edit.
    EXPECT_EQ(m_table.state(), db::TableState::Browse);
    m_table.refresh();
    m_table.first();
    // The first row still has key 1, so the refused post wrote nothing.
    EXPECT_EQ(m_table.fieldByName(Ref).asInteger(), 1);
    EXPECT_TRUE(enabled(TDBNavigator::Next));
}

TEST_F(NavigatorTest, TheGridFollowsTheBarAndTheBarTheGrid)
{
    QTableView view;
    auto *model = new db::TableModel(&m_table, &view);
    view.setModel(model);
    // Grid and table are linked in both directions: the bar moving the table moves the grid, and
    // the grid's current row moves the table.
    core::SyncGridWithTable(&view, model);
    m_nav.setTable(&m_table, &view);
    m_nav.button(TDBNavigator::Last)->click();
    // Row index 2 is the third row, row3, counted from zero.
    EXPECT_EQ(view.currentIndex().row(), 2);
    view.setCurrentIndex(model->index(0, 1));
    EXPECT_EQ(name(), QStringLiteral("row1"));
}
