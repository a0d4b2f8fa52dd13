/*
 * Exercises Query, which runs SQL over the table files in one folder, each named in braces and
 * resolved to an attached file. Before each test a fixture builds three tables in a temporary
 * folder: DietHead and DietBody, linked by DietNo, and Payable, whose dates fall around a cut-off.
 * The tests cover binding and field types, file-name resolution, the anti-join deletes used for
 * purging, and Thai ordering. They also cover refusal of unsafe statements, read-only mode, the
 * lock checks, key violations, and that an open Table cursor sees what a statement changed.
 */
#include "db/query.h"
#include "db/schema.h"
#include "db/storage.h"
#include "db/table.h"
#include "db/tablelocks.h"
#include "testsupport/testsupport.h"

#include <QDate>
#include <QFile>

#include "tablefixtures.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace db;

namespace {

using tablefixtures::day;

// A small farm folder with the tables the finance archive purges.
class QueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TableDef head;
        head.fileName = QStringLiteral("DietHead.DB");
        head.fields = {makeField("DietNo", FieldType::Long), makeField("Date", FieldType::Date)};
        head.keyFieldCount = 1;
        make(QStringLiteral("DietHead.DB"), head,
             {"(1, " + QString::number(day(2020, 1, 1)) + ")", "(3, NULL)"});

        TableDef body;
        body.fileName = QStringLiteral("DietBody.DB");
        body.fields = {makeField("LineNo", FieldType::Long), makeField("DietNo", FieldType::Long),
                       makeField("Item", FieldType::Alpha, 20)};
        body.keyFieldCount = 1;
        body.indexes = {IndexDef{
            QStringLiteral("DietNoInd"), {QStringLiteral("DietNo")}, IndexOption::CaseInsensitive}};
        // The file is created under a lower-case name, unlike its definition, so queries must find
        // it whatever the letter case.
        make(QStringLiteral("dietbody.db"), body,
             {"(1, 1, 'a')", "(2, 2, 'b')", "(3, 2, 'c')", "(4, 3, 'd')", "(5, 4, 'e')"});

        TableDef payable;
        payable.fileName = QStringLiteral("Payable.DB");
        payable.fields = {makeField("PayNo", FieldType::AutoInc),
                          makeField("Date", FieldType::Date), makeField("End", FieldType::Date),
                          makeField("PayTo", FieldType::Alpha, 30),
                          makeField("Paid", FieldType::Logical)};
        payable.keyFieldCount = 1;
        // Dates are stored as day numbers from day(), so they are spliced into the row literals as
        // plain numbers.
        const QString cut = QString::number(day(2021, 1, 1));
        const QString before = QString::number(day(2020, 6, 1));
        const QString after = QString::number(day(2021, 6, 1));
        make(QStringLiteral("Payable.DB"), payable,
             {"(1, " + before + ", " + before + ", 'ก ไก่', 1)",    // both before: goes
              "(2, " + before + ", NULL, 'ข ไข่', 0)",              // open item: stays
              "(3, " + before + ", " + after + ", 'O''Brien', 0)", // ends later: stays
              "(4, " + cut + ", " + before + ", 'ค ควาย', 1)"});   // starts on the cut-off: stays
        Q_UNUSED(cut);
    }

    // Creates the table file, then inserts the rows straight into its data table through SQLite,
    // bypassing Query. def is taken by value, so its file name can be set to name without touching
    // the caller's definition. An empty row list returns early, because the joined INSERT would
    // have nothing after VALUES.
    void make(const QString &name, TableDef def, const QStringList &rows)
    {
        def.fileName = name;
        const QString path = m_folder.file(name);
        storage::createTableFile(path, def);
        if (rows.isEmpty())
            return;
        sqlite3 *c = sql::openConnection(path, SQLITE_OPEN_READWRITE);
        sql::execute(c, "INSERT INTO data VALUES " + rows.join(','));
        sql::close(c);
    }

    // Runs sql with the positional values and returns the first column of each row as an int.
    QList<int> column(Query &q, const QString &sql, const QVariantList &values = {})
    {
        QList<int> result;
        for (const QVariantList &row : q.selectAll(sql, values))
            result << row.value(0).toInt();
        return result;
    }

    testsupport::TempFolder m_folder;
};

} // namespace

TEST_F(QueryTest, SelectBindsNamedAndPositionalValuesAndReadsFieldTypes)
{
    Query q(m_folder.path());
    q.prepare("SELECT PayNo, Date, End, PayTo, Paid FROM {Payable.DB} "
              "WHERE Paid = :paid AND PayNo > ? ORDER BY PayNo");
    // The named :paid and the single positional ? are bound separately. Position 0 lands on the ?,
    // since the rows returned show Paid was left true.
    q.bindValue(QStringLiteral("paid"), true);
    q.bindValue(0, 0);
    q.exec();
    // Paid is true only for rows 1 and 4, and both have PayNo above 0, so exactly these two come
    // back in PayNo order.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    // Column names match without regard to letter case, and a Date field comes back as its day
    // number in a double.
    EXPECT_EQ(q.value("date").typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(q.value("Date").toDouble(), day(2020, 6, 1));
    EXPECT_EQ(q.value("PayTo").toString(), QStringLiteral("ก ไก่"));
    EXPECT_EQ(q.value("Paid").typeId(), QMetaType::Bool);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 4);
    // A second next() past the end still returns false rather than failing.
    EXPECT_FALSE(q.next());
    EXPECT_FALSE(q.next());
    EXPECT_EQ(q.columnNames(), (QStringList{"PayNo", "Date", "End", "PayTo", "Paid"}));
}

TEST_F(QueryTest, QuoteInAValueIsData)
{
    Query q(m_folder.path());
    // O'Brien was stored from the escaped literal O''Brien in SetUp. Bound as a value, it matches
    // row 3. The second string finds nothing because it is compared as text, not run as SQL.
    EXPECT_EQ(column(q, "SELECT PayNo FROM {Payable.DB} WHERE PayTo = ?", {"O'Brien"}),
              QList<int>{3});
    EXPECT_TRUE(
        column(q, "SELECT PayNo FROM {Payable.DB} WHERE PayTo = ?", {"x' OR '1'='1"}).isEmpty());
    // Braces inside a literal are text, not a table.
    const auto rows = q.selectAll("SELECT '{Payable.DB}'");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("{Payable.DB}"));
}

TEST_F(QueryTest, FileNamesResolveWithoutLetterCaseAndShareOneAttachment)
{
    Query q(m_folder.path());
    // Both spellings name the same file, which is attached once. The self-join on LineNo then
    // counts each of the five lines once.
    EXPECT_EQ(column(q, "SELECT count(*) FROM {DIETBODY.db} b JOIN {DietBody.DB} c "
                        "ON b.LineNo = c.LineNo"),
              QList<int>{5});
    EXPECT_EQ(q.aliases().size(), 1);
    // attach gives the file an alias of the caller's choosing, and {h} then names that alias.
    q.attach("h", "diethead.db");
    EXPECT_EQ(column(q, "SELECT DietNo FROM {h} ORDER BY DietNo"), (QList<int>{1, 3}));
}

TEST_F(QueryTest, DeletesWithAntiJoinsOverSeveralTables)
{
    Query q(m_folder.path());
    // Formula lines whose formula is gone, written both ways the archive needs.
    q.exec("DELETE FROM {DietBody.db} WHERE DietNo IN (SELECT DISTINCT b.DietNo "
           "FROM {DietBody.db} b LEFT OUTER JOIN {DietHead.db} h ON b.DietNo = h.DietNo "
           "WHERE h.DietNo IS NULL)");
    EXPECT_EQ(q.rowsAffected(), 3);
    EXPECT_EQ(column(q, "SELECT LineNo FROM {DietBody.db} ORDER BY LineNo"), (QList<int>{1, 4}));

    // Only row 1 has both dates before the cut-off. Row 2's NULL End fails the comparison, row 3
    // ends later, and row 4 starts on the cut-off itself. The QDate is bound by name and compared
    // with the stored day numbers.
    q.exec("DELETE FROM {Payable.DB} WHERE Date < :cut AND End < :cut", {},
           {{"cut", QDate(2021, 1, 1)}});
    EXPECT_EQ(q.rowsAffected(), 1);
    q.exec("DELETE FROM {DietBody.db} WHERE NOT EXISTS (SELECT 1 FROM {DietHead.db} h "
           "WHERE h.DietNo = {DietBody.db}.DietNo AND h.Date IS NOT NULL)");
    EXPECT_EQ(q.rowsAffected(), 1);
    EXPECT_EQ(column(q, "SELECT PayNo FROM {Payable.DB} ORDER BY PayNo"), (QList<int>{2, 3, 4}));
    EXPECT_EQ(column(q, "SELECT LineNo FROM {DietBody.db}"), QList<int>{1});
}

TEST_F(QueryTest, TextOrdersByThaiCollation)
{
    Query q(m_folder.path());
    QStringList names;
    for (const QVariantList &row : q.selectAll("SELECT PayTo FROM {Payable.DB} ORDER BY PayTo"))
        names << row[0].toString();
    // Thai letters in their dictionary order, ahead of Latin ones as the Thai locale sorts.
    EXPECT_EQ(names, (QStringList{"ก ไก่", "ข ไข่", "ค ควาย", "O'Brien"}));
}

TEST_F(QueryTest, RefusesWhatIsNotAPlainStatementOverTheFolder)
{
    // A file of plain bytes with no table header, used to show how a non-table file is reported.
    QFile foreign(m_folder.file("notes.db"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write(QByteArray(4096, 'x'));
    foreign.close();

    struct Case {
        const char *sql;
        int code;
    };
    const Case cases[] = {
        {"SELECT * FROM {../Payable.DB}", ErrorCode::General},
        {"SELECT * FROM {sub/Payable.DB}", ErrorCode::General},
        {"SELECT * FROM {..}", ErrorCode::General},
        {"SELECT * FROM {/etc/passwd}", ErrorCode::General},
        {"SELECT * FROM {Missing.DB}", ErrorCode::NoSuchTable},
        {"SELECT * FROM {notes.db}", ErrorCode::HeaderCorrupt},
        {"SELECT * FROM {Payable.DB", ErrorCode::General},
        {"DELETE FROM {Payable.DB}; DELETE FROM {DietHead.DB}", ErrorCode::General},
        {"INSERT INTO {Payable.DB} (PayNo) VALUES (9)", ErrorCode::General},
        {"ATTACH DATABASE '/tmp/x.db' AS x", ErrorCode::General},
        {"PRAGMA writable_schema = 1", ErrorCode::General},
        {"DROP INDEX t1.pk", ErrorCode::General},
        {"SELECT nosuchcolumn FROM {Payable.DB}", ErrorCode::General},
    };
    for (const Case &c : cases) {
        // A fresh Query per case keeps attachments and errors from one case out of the next.
        Query q(m_folder.path());
        try {
            q.exec(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "accepted: " << c.sql;
        } catch (const DbError &e) {
            EXPECT_EQ(e.code(), c.code) << c.sql << ": " << e.message().toStdString();
        }
    }
    // Nothing was changed on the way.
    Query q(m_folder.path());
    // Still four rows, so the two-statement DELETE did not run its first half.
    EXPECT_EQ(column(q, "SELECT count(*) FROM {Payable.DB}"), QList<int>{4});
    // Neither main nor a name containing a space is accepted as an alias.
    EXPECT_THROW(q.attach("main", "Payable.DB"), DbError);
    EXPECT_THROW(q.attach("a b", "Payable.DB"), DbError);
}

TEST_F(QueryTest, ReadOnlyQueryRefusesChanges)
{
    Query q(m_folder.path());
    // Reads still work in read-only mode. The DELETE fails with ReadOnly and all four rows remain.
    q.setReadOnly(true);
    EXPECT_EQ(column(q, "SELECT count(*) FROM {Payable.DB}"), QList<int>{4});
    try {
        q.exec("DELETE FROM {Payable.DB}");
        ADD_FAILURE() << "a read-only query deleted";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), ErrorCode::ReadOnly);
    }
    EXPECT_EQ(column(q, "SELECT count(*) FROM {Payable.DB}"), QList<int>{4});
}

TEST_F(QueryTest, HonoursExclusiveOpensAndTableWriteLocks)
{
    const QString path = storage::resolveTablePath(m_folder.path(), "Payable.DB");
    {
        // Another holder opens the file exclusively, so the query cannot attach it and reports
        // FileBusy. The block scope ends that hold before the next part.
        TableLocks other(path);
        ASSERT_TRUE(other.acquireOpen(true));
        Query q(m_folder.path());
        try {
            q.exec("SELECT * FROM {Payable.DB}");
            ADD_FAILURE() << "attached a table opened exclusively elsewhere";
        } catch (const DbError &e) {
            EXPECT_EQ(e.code(), ErrorCode::FileBusy);
        }
    }
    TableLocks other(path);
    // A shared open plus a table write lock: reads pass, but writes fail with FileLocked until the
    // lock is released.
    ASSERT_TRUE(other.acquireOpen(false));
    ASSERT_TRUE(other.lockTableWrite());
    Query q(m_folder.path());
    EXPECT_EQ(column(q, "SELECT count(*) FROM {Payable.DB}"), QList<int>{4}); // reading is fine
    try {
        q.exec("DELETE FROM {Payable.DB} WHERE PayNo = 1");
        ADD_FAILURE() << "deleted under another's table write lock";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), ErrorCode::FileLocked);
    }
    other.unlockTableWrite();
    q.exec("DELETE FROM {Payable.DB} WHERE PayNo = 1");
    EXPECT_EQ(q.rowsAffected(), 1);

    // The query's own open mark goes with detachAll(), so an exclusive open can follow.
    TableLocks packer(path);
    // The query and other both still hold shared opens, so the exclusive open fails until each of
    // them lets go.
    EXPECT_FALSE(packer.acquireOpen(true));
    q.detachAll();
    other.releaseOpen();
    EXPECT_TRUE(packer.acquireOpen(true));
}

TEST_F(QueryTest, UpdateThatBreaksTheKeyIsAKeyViolation)
{
    Query q(m_folder.path());
    try {
        // Row 2 would take key 1, which row 1 already holds.
        q.exec("UPDATE {Payable.DB} SET PayNo = 1 WHERE PayNo = 2");
        ADD_FAILURE() << "duplicate key accepted";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), ErrorCode::KeyViolation);
    }
    // Changing a non-key field to a bound Thai value is accepted and reads back unchanged.
    q.exec("UPDATE {Payable.DB} SET PayTo = ? WHERE PayNo = 2", {"ง งู"});
    EXPECT_EQ(q.rowsAffected(), 1);
    EXPECT_EQ(q.selectAll("SELECT PayTo FROM {Payable.DB} WHERE PayNo = 2")[0][0].toString(),
              QStringLiteral("ง งู"));
}

TEST_F(QueryTest, OpenCursorsSeeWhatAStatementChanged)
{
    // A Table cursor is opened on a lower-case name before the query's DELETE. After first() it
    // starts at PayNo 2 and counts three rows, so it sees the deletion.
    Table payable;
    payable.setDatabaseName(m_folder.path());
    payable.setTableName("payable.db");
    payable.open();
    payable.first();
    ASSERT_EQ(payable.fieldByName("PayNo").asInteger(), 1);

    Query q(m_folder.path());
    q.exec("DELETE FROM {Payable.DB} WHERE PayNo = 1");
    payable.first();
    EXPECT_EQ(payable.fieldByName("PayNo").asInteger(), 2);
    EXPECT_EQ(payable.recordCount(), 3);
}
