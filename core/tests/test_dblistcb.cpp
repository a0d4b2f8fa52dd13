// The list combo over one field of a table: loading, return values, the cursor left where
// it was, and the item a typed character picks.
#include "core/forms/dblistcb.h"
#include "db/table.h"
#include "testsupport/testsupport.h"

#include <QTest>

#include <gtest/gtest.h>

using core::TDBListCombo;

namespace {

// Sows.DB sits in a temporary folder with the Long key SowRef and two 12-character text fields.
// SetUp creates the table but leaves it closed, and the combo is bound only when a test sets its
// source.
class ListComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::TableDef def;
        def.fileName = QStringLiteral("Sows.DB");
        def.fields = {db::makeField(QStringLiteral("SowRef"), db::FieldType::Long),
                      db::makeField(QStringLiteral("SowID"), db::FieldType::Alpha, 12),
                      db::makeField(QStringLiteral("Breed"), db::FieldType::Alpha, 12)};
        def.keyFieldCount = 1;
        db::Table::createTable(m_folder.file(def.fileName), def);
        m_table.setDatabaseName(m_folder.path());
        m_table.setTableName(def.fileName);
    }
    // Needs an open table. Records get SowRef 1, 2, 3… in order, and their Breed is "LW" plus the
    // id, so each return value shows which record it came from.
    void fill(const QStringList &ids)
    {
        int ref = 0;
        for (const QString &id : ids) {
            m_table.append();
            m_table.fieldByName(QStringLiteral("SowRef")).setAsInteger(++ref);
            m_table.fieldByName(QStringLiteral("SowID")).setAsString(id);
            m_table.fieldByName(QStringLiteral("Breed")).setAsString(QStringLiteral("LW") + id);
            m_table.post();
        }
    }
    QStringList items() const
    {
        QStringList list;
        for (int i = 0; i < m_combo.count(); ++i)
            list << m_combo.itemText(i);
        return list;
    }

    testsupport::TempFolder m_folder;
    db::Table m_table;
    TDBListCombo m_combo;
};

} // namespace

TEST_F(ListComboTest, EmptyOrClosedTablesGiveAnEmptyListWithNothingSelected)
{
    m_combo.setListField(QStringLiteral("SowID"));
    m_combo.setListSource(&m_table);
    // Refreshing while the table is closed loads nothing. Opening an empty table also leaves
    // nothing selected (-1). A list field the table lacks gives no items even after a record is
    // added.
    m_combo.RefreshItems(); // closed
    EXPECT_EQ(m_combo.count(), 0);
    m_table.open();
    EXPECT_EQ(m_combo.count(), 0);
    EXPECT_EQ(m_combo.currentIndex(), -1);
    m_combo.setListField(QStringLiteral("NoSuchField"));
    fill({QStringLiteral("A1")});
    m_combo.RefreshItems();
    EXPECT_EQ(m_combo.count(), 0);
}

TEST_F(ListComboTest, LoadsOnceOnTheFirstChangeThenOnRefreshKeepingTheRecord)
{
    m_table.open();
    fill({QStringLiteral("A12"), QStringLiteral("B07"), QStringLiteral("C01")});
    // The table is closed before the source is set, so the items can only come from the data
    // change that opening causes.
    m_table.close();
    m_combo.setListField(QStringLiteral("SowID"));
    m_combo.setReturnField(QStringLiteral("Breed"));
    m_combo.setListSource(&m_table);
    m_table.open(); // the first data change loads the items
    EXPECT_EQ(items(), (QStringList{"A12", "B07", "C01"}));
    EXPECT_EQ(m_combo.currentIndex(), 0);
    // Item 1 is B07, so its return value is that record's Breed.
    EXPECT_EQ(m_combo.ReturnValue(1), QStringLiteral("LWB07"));

    // Later changes do not reload; a pending edit is posted by the refresh, and the table
    // stays on its record.
    m_table.last();
    m_table.edit();
    m_table.fieldByName(QStringLiteral("SowID")).setAsString(QStringLiteral("C99"));
    // The edit is not yet posted and the list is not reloaded, so item 2 still shows C01.
    EXPECT_EQ(m_combo.count(), 3);
    EXPECT_EQ(m_combo.itemText(2), QStringLiteral("C01"));
    // The refresh posts the pending edit (state back to Browse), reloads the items, and returns
    // the table to record SowRef 3 with its controls enabled again.
    m_combo.RefreshItems();
    EXPECT_EQ(m_table.state(), db::TableState::Browse);
    EXPECT_EQ(items(), (QStringList{"A12", "B07", "C99"}));
    EXPECT_EQ(m_table.fieldByName(QStringLiteral("SowRef")).asInteger(), 3);
    EXPECT_FALSE(m_table.controlsDisabled());

    // Without a return field every return value is empty.
    m_combo.setReturnField(QString());
    m_combo.RefreshItems();
    EXPECT_TRUE(m_combo.ReturnValue(0).isEmpty());
}

TEST_F(ListComboTest, TypedCharacterPicksTheFirstItemStartingWithItOrAfterIt)
{
    m_combo.addItems({QStringLiteral("A12"), QStringLiteral("B07"), QStringLiteral("B20"),
                      QStringLiteral("C01"), QStringLiteral("ก01"), QStringLiteral("ข02")});
    struct Case {
        QChar typed;
        int expected;
    };
    // Codes are compared, not letters. '0' lies before 'A', so the first item wins. 'b' (0x62)
    // lies after every Latin capital but before ก (U+0E01), so it picks item 4. ค (U+0E04) lies
    // past ข02, so it falls back to the last item, 5. Backspace (8) lies below everything, giving
    // 0.
    const Case cases[] = {
        {QLatin1Char('B'), 1}, {QLatin1Char('A'), 0}, {QLatin1Char('0'), 0},
        {QLatin1Char('b'), 4}, // codes, not letters: 'b' comes after every Latin capital
        {QChar(0x0E02), 5},    // ข
        {QChar(0x0E04), 5},    // ค: after every item, so the last
        {QChar(8), 0},         // Backspace: the first item with printable text
    };
    for (const Case &c : cases)
        EXPECT_EQ(m_combo.FindItemByFirstChar(c.typed), c.expected) << int(c.typed.unicode());
    m_combo.clear();
    // An empty list gives 0 rather than -1.
    EXPECT_EQ(m_combo.FindItemByFirstChar(QLatin1Char('A')), 0);
    m_combo.addItems({QString(), QStringLiteral("Z1")});
    EXPECT_EQ(m_combo.FindItemByFirstChar(QLatin1Char('A')), 1); // empty items never match
}

TEST_F(ListComboTest, KeysInADropDownListSelectTheFoundItem)
{
    m_combo.addItems({QStringLiteral("A12"), QStringLiteral("B07"), QStringLiteral("C01")});
    m_combo.setCurrentIndex(0);
    // The typed key selects the item FindItemByFirstChar finds: 'C' gives index 2 and Backspace
    // gives 0.
    QTest::keyClick(&m_combo, Qt::Key_C);
    EXPECT_EQ(m_combo.currentIndex(), 2);
    m_combo.hidePopup();
    QTest::keyClick(&m_combo, Qt::Key_Backspace);
    EXPECT_EQ(m_combo.currentIndex(), 0);
    m_combo.hidePopup();
}
