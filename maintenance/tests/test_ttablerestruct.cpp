// The field list editor over the table layer's restructure, packing, and the group header
// upgrade that gives an old header its "RefNo" key.
#include "fixture.h"

#include "core/scriptedmessages.h"
#include "db/errors.h"
#include "db/restructure.h"
#include "db/storage.h"
#include "db/table.h"
#include "maintenance/managefile.h"
#include "maintenance/ttablerestruct.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

using namespace maintenance;
using testsupport::TempFolder;

namespace {

class Restructure : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Four fields with a primary key on A and two rows. The table is named relative to the
        // folder and stays closed.
        maintenancetest::makeTable(
            m_folder.file("T.DB"),
            {db::makeField("A", db::FieldType::Long), db::makeField("B", db::FieldType::Alpha, 8),
             db::makeField("C", db::FieldType::Number), db::makeField("D", db::FieldType::Date)},
            {db::makeIndex({}, {"A"}, db::IndexOption::Primary)},
            {{1, "x", 1.5, 45000}, {2, "y", 2.5, 45001}});
        m_table.setDatabaseName(m_folder.path());
        m_table.setTableName("T.DB");
    }

    QStringList names(const TTableRestructure &r)
    {
        QStringList list;
        for (int i = 0; i < r.FieldCount(); ++i)
            list << r.FieldName(i);
        return list;
    }
    QList<qint32> ops(const TTableRestructure &r)
    {
        QList<qint32> list;
        for (int i = 0; i < r.FieldCount(); ++i)
            list << r.FieldOpAt(i);
        return list;
    }

    TempFolder m_folder;
    db::Table m_table;
};

} // namespace

TEST_F(Restructure, MoveFieldCases)
{
    struct Case {
        const char *name;
        int position;
        QStringList order; // empty: raises 9986
        QList<qint32> ops;
    };
    // Positions count from 1. Moving D to 1 shifts every field, so all four are marked 2. Moving
    // "b" (matched as B) to 3 marks only B and C, the two whose places changed. Position 0,
    // position 5 past the four fields, and an unknown name all raise.
    const Case cases[] = {
        {"D", 1, {"D", "A", "B", "C"}, {2, 2, 2, 2}},
        {"b", 3, {"A", "C", "B", "D"}, {0, 2, 2, 0}},
        {"C", 3, {"A", "B", "C", "D"}, {0, 0, 0, 0}}, // its own place
        {"A", 0, {}, {}},
        {"A", 5, {}, {}},
        {"Nothing", 1, {}, {}},
    };
    for (const Case &c : cases) {
        TTableRestructure r;
        r.LoadFields(&m_table);
        if (c.order.isEmpty()) {
            try {
                r.MoveField(c.name, c.position);
                ADD_FAILURE() << c.name << " " << c.position;
            } catch (const db::DbError &e) {
                EXPECT_EQ(e.code(), 9986) << c.name;
            }
            continue;
        }
        r.MoveField(c.name, c.position);
        EXPECT_EQ(names(r), c.order) << c.name;
        EXPECT_EQ(ops(r), c.ops) << c.name;
    }
}

TEST_F(Restructure, AddedFieldsKeepTheirCodeAndNothingIsAddedBeforeALoad)
{
    TTableRestructure r;
    // Before LoadFields there is no field list, so nothing can be added.
    EXPECT_EQ(r.AddField(), -1);
    r.LoadFields(&m_table);
    const int added = r.AddField();
    // The four loaded fields take indexes 0 to 3, so the new field gets 4.
    EXPECT_EQ(added, 4);
    r.SetFieldName(added, "E");
    EXPECT_EQ(r.FieldOpAt(added), FieldOp::Add);
    r.SetFieldName(1, "B2");
    EXPECT_EQ(r.FieldOpAt(1), FieldOp::Modify);
    // Index 9 is past the five fields, so the count stays 5.
    r.SetFieldName(9, "nothing"); // outside: nothing
    EXPECT_EQ(r.FieldCount(), 5);

    r.SetFieldType(added, FieldTypeCode::ZString);
    r.MoveField("E", 1);
    const QStringList before = testsupport::tableRows(m_folder.file("T.DB"));
    ASSERT_TRUE(r.DoRestructure(&m_table));
    const db::TableDef def = db::storage::readDefinition(m_folder.file("T.DB"));
    QStringList fields;
    for (const db::FieldDef &f : def.fields)
        fields << f.name;
    EXPECT_EQ(fields, (QStringList{"E", "A", "B2", "C", "D"}));
    QStringList expected;
    for (const QString &row : before)
        expected << QLatin1Char('|') + row; // the added field empty in front
    EXPECT_EQ(testsupport::tableRows(m_folder.file("T.DB")), expected);
}

TEST_F(Restructure, PackNeedsTheTableOpenAndForItself)
{
    try {
        PackTable(&m_table);
        ADD_FAILURE();
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Table must be opened to pack"));
    }
    m_table.open();
    // An open table still cannot be packed unless it is exclusive.
    EXPECT_THROW(PackTable(&m_table), db::DbError); // not exclusive
    m_table.close();
    m_table.setExclusive(true);
    m_table.open();
    // Packing leaves the exclusive table open.
    PackTable(&m_table);
    EXPECT_TRUE(m_table.isOpen());
    m_table.close();
    // The file name is matched without regard to case. A missing file gives false instead of
    // throwing.
    EXPECT_TRUE(PackTableFile(m_folder.path(), "t.db"));
    EXPECT_FALSE(PackTableFile(m_folder.path(), "None.DB"));
    SetTableOption(&m_table, "LEVEL", "7"); // exclusive: accepted, changes nothing
    EXPECT_FALSE(m_table.isOpen());
}

TEST(GroupHeaderUpgrade, AnOldHeaderGetsRefNoFirstAndKeepsItsRows)
{
    TempFolder folder;
    maintenancetest::makeOldGroupHeader(folder.file("N1LH.DB"), 3);
    const QStringList before = testsupport::tableRows(folder.file("N1LH.DB"));
    ASSERT_TRUE(RestructureGroupHeader(folder.path(), "N1"));
    const db::TableDef def = db::storage::readDefinition(folder.file("N1LH.DB"));
    ASSERT_EQ(def.fields.size(), 3);
    EXPECT_EQ(def.fields[0].name, QStringLiteral("RefNo"));
    EXPECT_EQ(def.fields[0].type, db::FieldType::AutoInc);
    EXPECT_EQ(def.fields[1].name, QStringLiteral("nGroups"));
    // Numbered 1.. in the old key's order; every row as it was behind its number.
    QStringList expected;
    // Rows numbered from 1: with three old rows, "1|" goes before the first and "3|" before the
    // last.
    for (int i = 0; i < before.size(); ++i)
        expected << QString::number(i + 1) + QLatin1Char('|') + before[i];
    EXPECT_EQ(testsupport::tableRows(folder.file("N1LH.DB")), expected);

    // A header that has "RefNo" is left as it is.
    const QByteArray upgraded = testsupport::readBytes(folder.file("N1LH.DB"));
    // The second upgrade must leave the file byte for byte as it was.
    ASSERT_TRUE(RestructureGroupHeader(folder.path(), "N1"));
    EXPECT_EQ(testsupport::readBytes(folder.file("N1LH.DB")), upgraded);

    // The new key and index go on from there.
    maintenancetest::makeGroupEvents(folder.file("N1LE.DB"), 5);
    // The rebuild keys the header on RefNo and adds the nGroups index.
    ASSERT_TRUE(RebuildGroupIndexes(folder.path(), "N1"));
    EXPECT_EQ(maintenancetest::indexLines(folder.file("N1LH.DB")),
              (QStringList{":RefNo:3", "nGroupsInd:nGroups:10"}));
}

TEST(GroupHeaderUpgrade, AMissingHeaderRaises)
{
    TempFolder folder;
    // Upgrading a header that does not exist throws instead of returning false.
    EXPECT_THROW(RestructureGroupHeader(folder.path(), "N9"), db::DbError);
}
