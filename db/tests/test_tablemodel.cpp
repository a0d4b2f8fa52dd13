/*
 * Checks TableModel, a Qt item model over a db::Table, against a 300-row Stock.DB built fresh for
 * each test. The model's columns come from the table's visible fields. Its rows follow the table's
 * range, filter, index and posted changes, and edits made through the model are posted by the
 * table. QAbstractItemModelTester runs in Warning mode, so its complaints arrive as Qt warnings;
 * TesterMessages collects them, and a test fails when any were logged.
 */
#include "db/query.h"
#include "db/schema.h"
#include "db/storage.h"
#include "db/table.h"
#include "db/tablemodel.h"
#include "sqlfixture.h"
#include "testsupport/testsupport.h"

#include <QAbstractItemModelTester>
#include <QDate>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace db;

namespace {

using testfixture::runSql;

// What QAbstractItemModelTester reports, so a broken model fails the test.
using TesterMessages = testsupport::QtWarningLog;

// Each test gets its own temporary folder holding Stock.DB, and m_table is already open on it in
// key order.
class TableModelTest : public ::testing::Test {
protected:
    // Codes run 1..Rows in key order, so in an unfiltered model the row at index r has Code r + 1.
    static constexpr int Rows = 300;

    void SetUp() override
    {
        TableDef def;
        def.fileName = "Stock.DB";
        // Only Code and Name carry labels, and those become their headers; the other columns show
        // the field name.
        def.fields = {makeField("Code", FieldType::Long, 0, "รหัส"),
                      makeField("Name", FieldType::Alpha, 20, "ชื่อสินค้า"),
                      makeField("Amount", FieldType::Number),
                      makeField("Day", FieldType::Date),
                      makeField("Active", FieldType::Logical),
                      makeField("Secret", FieldType::Alpha, 5),
                      makeField("LineNo", FieldType::AutoInc)};
        // Hiding Secret leaves six columns, so LineNo, the autoincrement field, is column 5.
        def.fields[5].visible = false;
        def.keyFieldCount = 1;
        // The tests below switch to this index to reverse the row order.
        def.indexes = {IndexDef{"AmountDown", {"Amount"}, IndexOption::Descending}};
        const QString path = m_folder.file("Stock.DB");
        storage::createTableFile(path, def);
        // Row i gets Amount i * 2.5 and Day as a day count from 1899-12-30. That count is
        // 2024-01-01 plus i, so the first row's Day is 2024-01-02. Active is i % 2, so the first
        // row is True. nextAutoInc is set to Rows + 1, so the next autoincrement value follows the
        // rows already stored.
        runSql(path,
               QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                              "WHERE i < %1) INSERT INTO data SELECT i, 'สินค้า ' || i, i * 2.5, "
                              "%2 + i, i % 2, 'x', i FROM c; "
                              "UPDATE _meta SET value = %1 + 1 WHERE key = 'nextAutoInc'")
                   .arg(Rows)
                   .arg(QDate(1899, 12, 30).daysTo(QDate(2024, 1, 1))));
        m_table.setDatabaseName(m_folder.path());
        // The table is named in lower case, unlike the file created above.
        m_table.setTableName("stock.db");
        m_table.open();
    }

    // Reads column 0, which is Code as long as setFieldNames has not reordered the columns.
    int code(TableModel &model, int row) { return model.data(model.index(row, 0)).toInt(); }

    testsupport::TempFolder m_folder;
    Table m_table;
};

} // namespace

// The later expectations count columns after Secret has been hidden.
TEST_F(TableModelTest, VisibleFieldsAreColumnsWithTheirLabels)
{
    TableModel model(&m_table);
    QStringList headers;
    for (int c = 0; c < model.columnCount(); ++c)
        headers << model.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"รหัส", "ชื่อสินค้า", "Amount", "Day", "Active", "LineNo"}));
    EXPECT_EQ(model.rowCount(), Rows);
    // columnOf finds "day" although the field is named Day; a hidden field gives -1.
    EXPECT_EQ(model.columnOf("day"), 3);
    EXPECT_EQ(model.columnOf("Secret"), -1);

    const QModelIndex day = model.index(0, 3);
    EXPECT_EQ(model.data(day).toString(), QStringLiteral("02/01/2024"));
    EXPECT_EQ(model.data(day, Qt::EditRole).toDate(), QDate(2024, 1, 2));
    EXPECT_EQ(model.data(model.index(0, 4)).toString(), QStringLiteral("True"));
    // The second row's Amount is 2 * 2.5 = 5 and is shown without decimals.
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QStringLiteral("5"));
    // Large amounts and values read as numbers, never in exponent form ("1e+05").
    runSql(m_folder.file("Stock.DB"), "UPDATE data SET Amount = 100000 WHERE Code = 1; "
                                      "UPDATE data SET Amount = -100000 WHERE Code = 2");
    model.reload();
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("100000"));
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QStringLiteral("-100000"));
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 5)) & Qt::ItemIsEditable); // autoincrement
    // Making the field read-only after the model exists still clears the editable flag.
    m_table.fieldByName("Name").setReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

    // Columns chosen by field name, in the order given.
    model.setFieldNames({"Name", "Code"});
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("ชื่อสินค้า"));
    // Column 1 now shows Code, which is field 0 of the table.
    EXPECT_EQ(model.fieldIndex(1), 0);
}

TEST_F(TableModelTest, ReadsWindowsAndLeavesTheCurrentRecordAlone)
{
    TesterMessages messages;
    TableModel model(&m_table);
    // With windows of 16 rows, the cachedRows check below allows at most four windows' worth of
    // rows.
    model.setWindowSize(16);
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);

    // The reads below go backwards in steps of 7 and forwards in steps of 3. Afterwards the
    // bookmark and Code must still be those of record 150.
    m_table.findKey({150});
    const Bookmark current = m_table.bookmark();
    for (int row = Rows - 1; row >= 0; row -= 7)
        ASSERT_EQ(code(model, row), row + 1) << row;
    for (int row = 0; row < Rows; row += 3)
        ASSERT_EQ(code(model, row), row + 1) << row;
    EXPECT_LE(model.cachedRows(), 4 * 16);
    EXPECT_EQ(m_table.bookmark(), current);
    EXPECT_EQ(m_table.fieldByName("Code").asInteger(), 150);
    EXPECT_TRUE(messages.lines().isEmpty()) << messages.lines().join('\n').toStdString();
}

TEST_F(TableModelTest, FollowsRangeFilterAndChangedRows)
{
    TesterMessages messages;
    TableModel model(&m_table);
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);

    // A key range of 100..109 gives 10 rows, starting at Code 100.
    m_table.setRange({100}, {109});
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(code(model, 0), 100);
    m_table.cancelRange();
    m_table.setIndexName("AmountDown");
    // Amount rises with Code, so the descending index puts Code 300 first and Code 1 last.
    EXPECT_EQ(code(model, 0), Rows);
    EXPECT_EQ(code(model, Rows - 1), 1);
    m_table.setIndexName("");
    // The filter keeps Codes 291..300, and the last of these is row 9.
    m_table.setFilter("Code > 290");
    m_table.setFiltered(true);
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(code(model, 9), 300);
    m_table.setFiltered(false);
    EXPECT_EQ(model.rowCount(), Rows);

    // Code 1000 sorts after every existing key, so the new row lands at index Rows.
    m_table.append();
    m_table.fieldByName("Code").setAsInteger(1000);
    m_table.fieldByName("Name").setAsString("ใหม่");
    m_table.post();
    EXPECT_EQ(model.rowCount(), Rows + 1);
    EXPECT_EQ(code(model, Rows), 1000);
    // Deleting Code 1 moves every row up one place, so Code 2 becomes row 0.
    m_table.findKey({1});
    m_table.deleteRecord();
    EXPECT_EQ(model.rowCount(), Rows);
    EXPECT_EQ(code(model, 0), 2);
    EXPECT_TRUE(messages.lines().isEmpty()) << messages.lines().join('\n').toStdString();
}

TEST_F(TableModelTest, ShowsTheEditBufferOfTheCurrentRecord)
{
    TableModel model(&m_table);
    // Code 5 is at row 4 in key order.
    m_table.findKey({5});
    const int row = 4;
    EXPECT_EQ(model.data(model.index(row, 1)).toString(), QStringLiteral("สินค้า 5"));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    m_table.edit();
    // The unposted edit buffer is shown at once and signalled through dataChanged; cancel brings
    // back the stored value.
    m_table.fieldByName("Name").setAsString("กำลังแก้");
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_EQ(model.data(model.index(row, 1)).toString(), QStringLiteral("กำลังแก้"));
    m_table.cancel();
    EXPECT_EQ(model.data(model.index(row, 1)).toString(), QStringLiteral("สินค้า 5"));
}

// Row 9 is the record with Code 10.
TEST_F(TableModelTest, EditsGoThroughTheTable)
{
    TableModel model(&m_table);
    QSignalSpy failed(&model, &TableModel::editFailed);
    // Each successful setData posts the change, so the table returns to Browse between the two
    // calls.
    ASSERT_TRUE(model.setData(model.index(9, 1), QStringLiteral("แก้ชื่อแล้ว")));
    ASSERT_TRUE(model.setData(model.index(9, 3), QDate(2025, 3, 4)));
    EXPECT_EQ(model.data(model.index(9, 1)).toString(), QStringLiteral("แก้ชื่อแล้ว"));
    EXPECT_EQ(m_table.state(), TableState::Browse);

    Query q(m_folder.path());
    const auto stored = q.selectAll("SELECT Name, Day FROM {Stock.DB} WHERE Code = 10");
    EXPECT_EQ(stored[0][0].toString(), QStringLiteral("แก้ชื่อแล้ว"));
    // Day is stored as a day count from 1899-12-30.
    EXPECT_DOUBLE_EQ(stored[0][1].toDouble(), QDate(1899, 12, 30).daysTo(QDate(2025, 3, 4)));

    // A post the table refuses (a key taken) is cancelled and reported; nothing changes.
    EXPECT_FALSE(model.setData(model.index(9, 0), 11));
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(m_table.state(), TableState::Browse);
    EXPECT_EQ(code(model, 9), 10);
    EXPECT_FALSE(model.setData(model.index(9, 5), 77)); // autoincrement
}

// The detail table shows only the Line.DB records whose HeadNo matches the master's current
// record.
TEST_F(TableModelTest, DetailModelFollowsItsMaster)
{
    TableDef head;
    head.fileName = "Head.DB";
    head.fields = {makeField("HeadNo", FieldType::Long)};
    head.keyFieldCount = 1;
    storage::createTableFile(m_folder.file("Head.DB"), head);
    runSql(m_folder.file("Head.DB"), "INSERT INTO data VALUES (1), (2), (3)");
    TableDef lines;
    lines.fileName = "Line.DB";
    lines.fields = {makeField("HeadNo", FieldType::Long), makeField("LineNo", FieldType::Long)};
    lines.keyFieldCount = 2;
    storage::createTableFile(m_folder.file("Line.DB"), lines);
    runSql(m_folder.file("Line.DB"),
           "INSERT INTO data VALUES (1,1),(1,2),(1,3),(1,4),(1,5),(3,1),(3,2)");

    Table master;
    master.setDatabaseName(m_folder.path());
    master.setTableName("Head.DB");
    master.open();
    Table detail;
    detail.setDatabaseName(m_folder.path());
    detail.setTableName("Line.DB");
    detail.setMasterSource(&master);
    detail.setMasterFields("HeadNo");
    detail.open();

    TesterMessages messages;
    TableModel model(&detail);
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    // Head 1 has five lines, head 2 none and head 3 two. LineNo runs 1..n for each head, so the
    // last row's LineNo equals the count.
    const int expected[] = {5, 0, 2};
    for (int count : expected) {
        EXPECT_EQ(model.rowCount(), count);
        if (count > 0) {
            EXPECT_EQ(model.data(model.index(count - 1, 1)).toInt(), count);
        }
        master.next();
    }
    EXPECT_TRUE(messages.lines().isEmpty()) << messages.lines().join('\n').toStdString();
}
