/*
 * Exercises rebuildTable, which copies a table file's rows into a fresh file with the same
 * definition. It sets duplicate keys aside in KEYVIOL.DB and rows with bad values in PROBLEM.DB,
 * and keeps the rows as they were in Backup.DB. Helpers build stock tables straight through SQLite
 * and read results back through Query. They damage files by overwriting a leaf page, truncating,
 * altering the definition tables, or writing raw bytes. The tests check each RebuildResult's
 * status and counts, the rebuilt contents, and that refused or unreadable files stay byte for byte
 * as they were. Tests that register a definition in SchemaRegistry clear it again.
 */
#include "db/query.h"
#include "db/rebuild.h"
#include "db/schema.h"
#include "db/storage.h"
#include "db/tablelocks.h"
#include "sqlfixture.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace db;

namespace {

// Stock rows: a key, a name, an amount, a day number and a line number of its own.
TableDef stockDef(const QString &fileName)
{
    // Tests also register this definition in SchemaRegistry, under other file names, as the one a
    // damaged file should have.
    TableDef def;
    def.fileName = fileName;
    def.fields = {makeField("Code", FieldType::Long), makeField("Name", FieldType::Alpha, 40),
                  makeField("Amount", FieldType::Number), makeField("Day", FieldType::Date),
                  makeField("LineNo", FieldType::AutoInc)};
    def.keyFieldCount = 1;
    def.indexes = {IndexDef{"NameInd", {"Name"}, IndexOption::CaseInsensitive}};
    return def;
}

using testfixture::runSql;

// A table of `rows` rows numbered 1..rows (Code = LineNo = i).
QString makeStock(const testsupport::TempFolder &folder, const QString &name, int rows)
{
    const QString path = folder.file(name);
    storage::createTableFile(path, stockDef(name));
    // The recursive CTE counts i from 1 to rows and inserts one row per i. The name pads i to five
    // digits, Amount is i * 1.5 and Day is 44000 + i. nextAutoInc is then set to rows + 1 so the
    // counter follows the last LineNo; for 500 rows it becomes 501.
    runSql(path, QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                                "WHERE i < %1) INSERT INTO data (Code, Name, Amount, Day, LineNo) "
                                "SELECT i, printf('สินค้า %05d ทดสอบการกู้ข้อมูล', i), i * 1.5, "
                                "44000 + i, i FROM c; "
                                "UPDATE _meta SET value = %2 WHERE key = 'nextAutoInc'")
                     .arg(rows)
                     .arg(rows + 1));
    return path;
}

QList<QVariantList> rows(const QString &folder, const QString &sql)
{
    Query q(folder);
    return q.selectAll(sql);
}

qint64 scalar(const QString &folder, const QString &sql)
{
    // Takes the first column of the first row. With no rows, QList::value yields an invalid
    // QVariant, so the result is 0.
    return rows(folder, sql).value(0).value(0).toLongLong();
}

// The page numbers of table leaf pages, read from the file itself.
QList<int> tableLeafPages(const QString &path)
{
    // In the SQLite file format, the page size is the big-endian 16-bit value at offset 16, where
    // 1 means 65536, and a table b-tree leaf page starts with type byte 0x0D.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    int pageSize = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
    if (pageSize == 1)
        pageSize = 65536;
    QList<int> pages;
    // Page 1 begins with the database header rather than a page type, so the scan starts at page
    // 2. The bound stops at the last page wholly present in the file.
    for (int page = 2; page * pageSize <= bytes.size(); ++page) {
        if (quint8(bytes[(page - 1) * pageSize]) == 0x0D)
            pages << page;
    }
    return pages;
}

void overwritePage(const QString &path, int page, char fill)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray header = file.read(18);
    const int pageSize = (quint8(header[16]) << 8) | quint8(header[17]);
    // Pages are numbered from 1, so page p begins at (p - 1) times the page size.
    file.seek(qint64(page - 1) * pageSize);
    QByteArray garbage(pageSize, fill);
    garbage[0] = 0x0D; // still looks like a leaf, so the damage shows only when read
    garbage[3] = 0x7F; // an impossible cell count
    file.write(garbage);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A missing or unopenable file reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class RebuildTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, so Backup.DB, KEYVIOL.DB and PROBLEM.DB from one
    // test never meet another.
    testsupport::TempFolder m_folder;
};

TEST_F(RebuildTest, HealthyTableIsCopiedWithItsDefinitionAndCounter)
{
    const QString path = makeStock(m_folder, "Stock.DB", 500);
    const RebuildResult r = rebuildTable(path);
    EXPECT_EQ(r.status, RebuildStatus::Rebuilt) << r.detail.toStdString();
    EXPECT_EQ(r.text, QStringLiteral("แก้ไขแฟ้มข้อมูลเรียบร้อย"));
    EXPECT_EQ(r.rowsCopied, 500);
    // A clean table creates neither side file.
    EXPECT_EQ(r.keyViolations + r.problems + r.unreadableRanges, 0);
    EXPECT_FALSE(QFileInfo::exists(m_folder.file("KEYVIOL.DB")));
    EXPECT_FALSE(QFileInfo::exists(m_folder.file("PROBLEM.DB")));

    const TableDef def = storage::readDefinition(path);
    EXPECT_EQ(def.fields.size(), 5);
    EXPECT_EQ(def.keyFieldCount, 1);
    ASSERT_NE(def.index("NameInd"), nullptr);
    EXPECT_TRUE(def.index("NameInd")->options.testFlag(IndexOption::CaseInsensitive));
    EXPECT_EQ(scalar(m_folder.path(), "SELECT count(*) FROM {Stock.DB}"), 500);
    // Codes 1 to 500 sum to 500 * 501 / 2 = 125250, so together with the count every key came
    // through.
    EXPECT_EQ(scalar(m_folder.path(), "SELECT sum(Code) FROM {Stock.DB}"), 500 * 501 / 2);
    // Backup.DB holds the rows as they were before the rebuild.
    EXPECT_EQ(scalar(m_folder.path(), "SELECT count(*) FROM {Backup.DB}"), 500);
    // The counter goes on where it was, so new rows never reuse a number.
    Query q(m_folder.path());
    // Attaching under an alias reaches the file's own _meta table, where the counter is kept.
    q.attach("s", "Stock.DB");
    EXPECT_EQ(q.selectAll("SELECT value FROM s._meta WHERE key = 'nextAutoInc'").value(0).value(0),
              QVariant(qlonglong(501)));
}

TEST_F(RebuildTest, RowsBreakingTheKeyGoToKeyViolAndBadValuesToProblem)
{
    const QString path = makeStock(m_folder, "Stock.DB", 100);
    // Damage of the kind a lost index leaves: duplicates and values of the wrong kind.
    runSql(
        path,
        "DROP INDEX pk; DROP INDEX ix_NameInd;"
        "INSERT INTO data VALUES (5, 'ซ้ำ ห้า', 1, 44000, 101);"
        "INSERT INTO data VALUES (5, 'ซ้ำ ห้า อีก', 1, 44000, 102);"
        "INSERT INTO data VALUES (7, 'ซ้ำ เจ็ด', 1, 44000, 103);"
        "INSERT INTO data VALUES ('abc', 'รหัสไม่ใช่ตัวเลข', 1, 44000, 104);"
        "INSERT INTO data VALUES (200, 'ชื่อยาวเกินขนาดของฟิลด์ที่กำหนดไว้สี่สิบตัวอักษรแน่นอน', 1, 44000, 105);"
        "INSERT INTO data VALUES (201, X'0102', 1, 44000, 106);"
        "INSERT INTO data VALUES (202, 'วันที่ผิด', 1, 'พรุ่งนี้', 107);"
        "INSERT INTO data VALUES (203, 'ถูกต้อง', '2.5', 44000, 108);");
    // Dropping pk and ix_NameInd lets the inserts break the key. Rows 101 and 102 repeat Code 5
    // and row 103 repeats 7: three key violations. Row 104 has a text Code, 105 a Name longer than
    // 40, 106 a blob Name and 107 a text Day: four problems. Row 108's only oddity is the text
    // '2.5' in Amount, which converts, so the row is kept.
    const RebuildResult r = rebuildTable(path);
    ASSERT_EQ(r.status, RebuildStatus::Rebuilt) << r.detail.toStdString();
    EXPECT_EQ(r.rowsCopied, 101); // 100 good + row 203 (its amount written as text converts)
    EXPECT_EQ(r.keyViolations, 3);
    EXPECT_EQ(r.problems, 4);
    EXPECT_FALSE(r.detail.isEmpty());

    const QString f = m_folder.path();
    EXPECT_EQ(scalar(f, "SELECT count(*) FROM {Stock.DB}"), 101);
    // Every Code is distinct after the rebuild, so no duplicate slipped through.
    EXPECT_EQ(scalar(f, "SELECT count(DISTINCT Code) FROM {Stock.DB}"), 101);
    EXPECT_DOUBLE_EQ(rows(f, "SELECT Amount FROM {Stock.DB} WHERE Code = 203")[0][0].toDouble(),
                     2.5);
    // The first row of each key stays; the later ones are set aside, whole.
    EXPECT_EQ(rows(f, "SELECT Name FROM {Stock.DB} WHERE Code = 5")[0][0].toString(),
              QStringLiteral("สินค้า 00005 ทดสอบการกู้ข้อมูล"));
    EXPECT_EQ(scalar(f, "SELECT count(*) FROM {KEYVIOL.DB} WHERE Code IN (5, 7)"), 3);
    EXPECT_EQ(scalar(f, "SELECT count(*) FROM {PROBLEM.DB}"), 4);
    // Appending '' reads Code as text, which shows the bad value reached PROBLEM.DB unchanged.
    EXPECT_EQ(rows(f, "SELECT Code || '' FROM {PROBLEM.DB} WHERE LineNo = 104")[0][0].toString(),
              QStringLiteral("abc")); // kept as it was found
    // KEYVIOL.DB is created with the same five fields as the table.
    EXPECT_EQ(storage::readDefinition(m_folder.file("KEYVIOL.DB")).fields.size(), 5);
    // The backup has all 108 rows as they were: the 100 made plus the 8 inserted.
    EXPECT_EQ(scalar(f, "SELECT count(*) FROM {Backup.DB}"), 108);
}

TEST_F(RebuildTest, CorruptedPageLosesOnlyItsOwnRows)
{
    const int total = 3000;
    const QString path = makeStock(m_folder, "Stock.DB", total);
    // More than 20 leaf pages are needed so that a middle one can be hit with rows left on both
    // sides.
    const QList<int> leaves = tableLeafPages(path);
    ASSERT_GT(leaves.size(), 20);
    // Overwriting a middle leaf leaves the first and last rows intact, which is why min and max
    // Code below still come out as 1 and 3000.
    overwritePage(path, leaves[leaves.size() / 2], '\xA5');

    // The damage is real: a full read of the table fails.
    EXPECT_THROW(rows(m_folder.path(), "SELECT sum(length(Name)) FROM {Stock.DB}"), DbError);

    const RebuildResult r = rebuildTable(path);
    ASSERT_EQ(r.status, RebuildStatus::Rebuilt) << r.detail.toStdString();
    EXPECT_GE(r.unreadableRanges, 1);
    EXPECT_LT(r.rowsCopied, total);
    EXPECT_GT(r.rowsCopied, total - 200); // one page holds a few dozen rows
    const QString f = m_folder.path();
    EXPECT_EQ(scalar(f, "SELECT count(*) FROM {Stock.DB}"), r.rowsCopied);
    EXPECT_EQ(scalar(f, "SELECT min(Code) FROM {Stock.DB}"), 1);
    EXPECT_EQ(scalar(f, "SELECT max(Code) FROM {Stock.DB}"), total);
    // Every copied name still starts as written, so no bytes from the overwritten page came
    // through as a row.
    EXPECT_EQ(scalar(f, "SELECT count(*) FROM {Stock.DB} WHERE Name LIKE 'สินค้า%'"), r.rowsCopied);
}

TEST_F(RebuildTest, TruncatedFileKeepsTheRowsBeforeTheCut)
{
    const int total = 3000;
    const QString path = makeStock(m_folder, "Stock.DB", total);
    // Cuts the file to half its size, dropping its later pages.
    QFile::resize(path, QFileInfo(path).size() / 2);

    const RebuildResult r = rebuildTable(path);
    ASSERT_EQ(r.status, RebuildStatus::Rebuilt) << r.detail.toStdString();
    EXPECT_GT(r.rowsCopied, 0);
    EXPECT_LT(r.rowsCopied, total);
    EXPECT_EQ(scalar(m_folder.path(), "SELECT count(*) FROM {Stock.DB}"), r.rowsCopied);
    // The first rows survive the cut.
    EXPECT_EQ(scalar(m_folder.path(), "SELECT min(Code) FROM {Stock.DB}"), 1);
}

TEST_F(RebuildTest, UnreadableDefinitionFallsBackToTheRegistry)
{
    const QString path = makeStock(m_folder, "UnitStock.DB", 50);
    // Without _fields, the file's own definition can no longer be read.
    runSql(path, "DROP TABLE _fields");
    EXPECT_THROW(storage::readDefinition(path), DbError);

    // The definition is registered as Stock.DB while the file is UnitStock.DB. With the third
    // argument set, the rebuild still takes it for this file.
    SchemaRegistry::add(stockDef("Stock.DB"), false, true); // a per-unit table
    const RebuildResult r = rebuildTable(path);
    // The registry is cleared before the assertions, because a failing ASSERT returns early and
    // would leave the definition set for later tests.
    SchemaRegistry::clear();
    ASSERT_EQ(r.status, RebuildStatus::Rebuilt) << r.detail.toStdString();
    EXPECT_EQ(r.rowsCopied, 50);
    // The rebuilt file carries a readable definition again.
    EXPECT_EQ(storage::readDefinition(path).fields.size(), 5);
}

TEST_F(RebuildTest, FilesThatCannotBeRebuiltAreLeftAsTheyWere)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        bool registered;
        RebuildStatus expected;
    };
    // The explicit length keeps the magic string's closing NUL. The result is a real SQLite header
    // with nothing valid behind it.
    QByteArray sqliteHeaderOnly("SQLite format 3\0", 16);
    sqliteHeaderOnly.append(QByteArray(100, '\x01'));
    // Unregistered files that cannot be read give ReadFailed. With a registered definition the
    // rebuild gets further and fails as RebuildFailed. In every case the bytes stay as written,
    // and no backup or .rebuild file is left behind.
    const Case cases[] = {
        {"Notes.DB", QByteArray("not a table at all\n").repeated(200), false,
         RebuildStatus::ReadFailed},
        {"Stock.DB", QByteArray("not a table at all\n").repeated(200), true,
         RebuildStatus::RebuildFailed},
        {"Header.DB", sqliteHeaderOnly, false, RebuildStatus::ReadFailed},
        {"Empty.DB", QByteArray(), true, RebuildStatus::RebuildFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared at the start of each case so that only this case's registration applies.
        SchemaRegistry::clear();
        if (c.registered)
            SchemaRegistry::add(stockDef(QString::fromUtf8(c.name)), false);
        const QString path = m_folder.file(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();

        const RebuildResult r = rebuildTable(path);
        EXPECT_EQ(r.status, c.expected) << r.detail.toStdString();
        EXPECT_NE(r.text, QStringLiteral("แก้ไขแฟ้มข้อมูลเรียบร้อย"));
        EXPECT_EQ(contents(path), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(m_folder.file("Backup.DB")));
        EXPECT_FALSE(QFileInfo::exists(path + ".rebuild"));
    }
    SchemaRegistry::clear();

    // The rebuild's own files would be overwritten by the rebuild: refused, untouched.
    const QString backup = makeStock(m_folder, "backup.db", 5);
    const QByteArray before = contents(backup);
    EXPECT_EQ(rebuildTable(backup).status, RebuildStatus::PrepareFailed);
    EXPECT_EQ(contents(backup), before);

    // A file that does not exist gives ReadFailed with the read-error text.
    const RebuildResult missing = rebuildTable(m_folder.file("Missing.DB"));
    EXPECT_EQ(missing.status, RebuildStatus::ReadFailed);
    EXPECT_EQ(missing.text, QStringLiteral("ผิดพลาด ! ขณะอ่านแฟ้มข้อมูลเพื่อทำการแก้ไข"));
}

TEST_F(RebuildTest, TableInUseIsNotTouched)
{
    const QString path = makeStock(m_folder, "Stock.DB", 10);
    const QByteArray before = contents(path);
    // Another holder's shared open makes the rebuild refuse with PrepareFailed and leave the file
    // alone. Once the hold is released, the same rebuild succeeds.
    TableLocks other(path);
    ASSERT_TRUE(other.acquireOpen(false));
    const RebuildResult r = rebuildTable(path);
    EXPECT_EQ(r.status, RebuildStatus::PrepareFailed);
    EXPECT_EQ(r.text, QStringLiteral("ผิดพลาด ! ขณะกำลังแก้ไขแฟ้มข้อมูล"));
    EXPECT_EQ(contents(path), before);
    other.releaseOpen();
    EXPECT_EQ(rebuildTable(path).status, RebuildStatus::Rebuilt);
}

TEST_F(RebuildTest, AnyFileNameAndExtension)
{
    // The name has a space and a .tmp extension, and the braced name in the query still resolves
    // it in upper case.
    const QString path = makeStock(m_folder, "stock copy.tmp", 20);
    const RebuildResult r = rebuildTable(path);
    EXPECT_EQ(r.status, RebuildStatus::Rebuilt) << r.detail.toStdString();
    EXPECT_EQ(scalar(m_folder.path(), "SELECT count(*) FROM {STOCK COPY.TMP}"), 20);
}

// A field renamed in the file (same count) is neither read as its own name nor emptied by
// the rebuild: opening refuses the file, and the rebuild leaves it as it is.
TEST_F(RebuildTest, ARenamedFieldIsNeitherReadAsItsNameNorLostByTheRebuild)
{
    const QString path = makeStock(m_folder, "Stock.DB", 20);
    // The field count is the same, but the file's Name column is now Title.
    runSql(path, "ALTER TABLE data RENAME COLUMN Name TO Title");
    const QByteArray before = contents(path);
    try {
        storage::readDefinition(path);
        ADD_FAILURE() << "the renamed field was not noticed";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), ErrorCode::HeaderCorrupt);
    }
    // A double-quoted name the file lacks is an error, never a text constant.
    EXPECT_THROW(rows(m_folder.path(), "SELECT \"Name\" FROM {Stock.DB}"), DbError);

    // Unregistered, the file's definition cannot be read; registered, the rebuild sees the
    // unknown column and stops.
    for (const bool registered : {false, true}) {
        // First unregistered: no definition can be had, so the result is ReadFailed. Then
        // registered: the rebuild compares columns, finds Title, and stops with RebuildFailed,
        // naming Title in detail.
        if (registered)
            SchemaRegistry::add(stockDef("Stock.DB"), false);
        const RebuildResult r = rebuildTable(path);
        // Cleared before the checks so a failure cannot leave the definition registered.
        SchemaRegistry::clear();
        EXPECT_EQ(r.status, registered ? RebuildStatus::RebuildFailed : RebuildStatus::ReadFailed)
            << r.detail.toStdString();
        if (registered) {
            EXPECT_TRUE(r.detail.contains(QStringLiteral("Title"))) << r.detail.toStdString();
        }
        // In both passes the file is byte for byte unchanged and no Backup.DB was made.
        EXPECT_EQ(contents(path), before);
        EXPECT_FALSE(QFileInfo::exists(m_folder.file("Backup.DB")));
    }
}

// Rows a torn page leaves (a text with NUL bytes, a row with every field empty) are set
// aside in PROBLEM.DB, not kept as good.
TEST_F(RebuildTest, TornRowsGoToProblem)
{
    const QString path = makeStock(m_folder, "Stock.DB", 100);
    runSql(path, "DROP INDEX pk;"
                 "INSERT INTO data VALUES (300, CAST(X'41420000000043' AS TEXT), 1, 44000, 300);"
                 "INSERT INTO data VALUES (NULL, NULL, NULL, NULL, NULL);"
                 "INSERT INTO data VALUES (NULL, '', NULL, NULL, NULL);");
    // Dropping pk lets these rows in. The first has a Name cast from bytes with embedded NULs, the
    // second is all NULL, and the third has only an empty Name. All three go to PROBLEM.DB, while
    // the 100 good rows are copied.
    const RebuildResult r = rebuildTable(path);
    ASSERT_EQ(r.status, RebuildStatus::Rebuilt) << r.detail.toStdString();
    EXPECT_EQ(r.rowsCopied, 100);
    EXPECT_EQ(r.problems, 3);
    EXPECT_EQ(scalar(m_folder.path(), "SELECT count(*) FROM {PROBLEM.DB}"), 3);
}

// A damaged definition in the file (field types swapped, an index on a field that does not
// exist) gives way to the registered one.
TEST_F(RebuildTest, ADamagedDefinitionGivesWayToTheRegisteredOne)
{
    const char *damages[] = {
        "UPDATE _fields SET type = 'Alpha' WHERE name = 'Amount';"
        "UPDATE _fields SET type = 'Number' WHERE name = 'Name'",
        "UPDATE _indexes SET fields = 'Missing' WHERE name = 'NameInd'",
    };
    for (const char *damage : damages) {
        SCOPED_TRACE(damage);
        // A fresh folder keeps each pass independent of the files the previous pass left behind.
        testsupport::TempFolder folder;
        const QString path = makeStock(folder, "Stock.DB", 30);
        runSql(path, damage);
        // The registered definition wins over the damaged one in the file. The rows fit it, so
        // none become problems.
        SchemaRegistry::add(stockDef("Stock.DB"), false);
        const RebuildResult r = rebuildTable(path);
        SchemaRegistry::clear();
        ASSERT_EQ(r.status, RebuildStatus::Rebuilt) << r.detail.toStdString();
        EXPECT_EQ(r.rowsCopied, 30);
        EXPECT_EQ(r.problems, 0);
        const TableDef def = storage::readDefinition(path);
        // In stockDef, field 1 is Name and field 2 is Amount, so these types and the index on Name
        // show the registered definition was written back.
        EXPECT_EQ(def.fields.at(1).type, FieldType::Alpha);
        EXPECT_EQ(def.fields.at(2).type, FieldType::Number);
        ASSERT_NE(def.index("NameInd"), nullptr);
        EXPECT_EQ(def.index("NameInd")->fields, QStringList{"Name"});
    }
}

// The backup of one table is not overwritten by the rebuild of another in the same folder;
// the same table may replace its own.
TEST_F(RebuildTest, TheBackupOfAnotherTableIsKept)
{
    const QString stock = makeStock(m_folder, "Stock.DB", 40);
    // This first rebuild leaves Backup.DB holding Stock's 40 rows.
    ASSERT_EQ(rebuildTable(stock).status, RebuildStatus::Rebuilt);
    TableDef notes;
    notes.fileName = "Notes.DB";
    notes.fields = {makeField("Ref", FieldType::Long), makeField("Text", FieldType::Memo)};
    notes.keyFieldCount = 1;
    const QString other = m_folder.file("Notes.DB");
    storage::createTableFile(other, notes);
    const QByteArray before = contents(other);

    // Notes.DB is refused because Backup.DB belongs to Stock. The detail names Backup.DB, Notes
    // stays untouched, and the 40 backup rows remain.
    const RebuildResult refused = rebuildTable(other);
    EXPECT_EQ(refused.status, RebuildStatus::PrepareFailed);
    EXPECT_TRUE(refused.detail.contains(QStringLiteral("Backup.DB")));
    EXPECT_EQ(contents(other), before);
    EXPECT_EQ(scalar(m_folder.path(), "SELECT count(*) FROM {Backup.DB}"), 40);

    // Stock may still rebuild over its own backup.
    EXPECT_EQ(rebuildTable(stock).status, RebuildStatus::Rebuilt);
}
