/*
 * Tests the restructure routines on one table file: reading, dropping and adding indexes,
 * replacing them as a set, rebuilding the table with a new field list, and packing it. Each test
 * starts from the fixture's three-row table, which has a primary key on GroupName and two named
 * secondary indexes. It calls a routine and checks the result through readIndexDefs,
 * storage::readDefinition and SQL on the file's data table and sqlite_master. A refused call is
 * expected to throw DbError with a given code and leave the indexes or the whole file unchanged.
 * packTableFile reports failure by returning false instead of throwing.
 */
#include "db/query.h"
#include "db/restructure.h"
#include "db/schema.h"
#include "db/storage.h"
#include "db/tablelocks.h"
#include "sqlfixture.h"
#include "testsupport/testsupport.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace db;

namespace {

using testfixture::runSql;
using testsupport::readBytes;

// Compares the three attributes a round trip must keep. QString equality is case-sensitive, so an
// index name read back in another case counts as different here.
bool sameIndex(const IndexDef &a, const IndexDef &b)
{
    return a.name == b.name && a.fields == b.fields && a.options == b.options;
}

// A group header table of the old kind: keyed by its name, no number of its own.
class RestructureTest : public ::testing::Test {
protected:
    // The rows get explicit rowids 10, 11 and 12, so later tests can check that rows keep their
    // identity through a rebuild. In key order the Thai names put rowid 11 first and rowid 10
    // second, so key order differs from rowid order.
    void SetUp() override
    {
        // The definition is built by hand and written with createTableFile, so the file holds
        // exactly these three indexes and no others.
        TableDef def;
        def.fileName = "GroupHead.DB";
        def.fields = {
            makeField("GroupName", FieldType::Alpha, 10), makeField("Qty", FieldType::Long),
            makeField("Price", FieldType::Number),        makeField("Closed", FieldType::Logical),
            makeField("Began", FieldType::Date),          makeField("Note", FieldType::Memo)};
        def.keyFieldCount = 1;
        // The primary index has an empty name and is the only one flagged Primary. Its single
        // field agrees with keyFieldCount = 1.
        def.indexes = {
            IndexDef{"",
                     {"GroupName"},
                     IndexOption::Primary | IndexOption::Unique | IndexOption::CaseInsensitive},
            IndexDef{"QtyInd", {"Qty", "Began"}, IndexOption::Descending},
            IndexDef{"NoteInd", {"Note"}, IndexOption::Unique | IndexOption::CaseInsensitive}};
        m_path = m_folder.file("GroupHead.DB");
        storage::createTableFile(m_path, def);
        // Dates are stored as days counted from 1899-12-30, so this is the day number of
        // 2024-05-17. Two rows share it, which later makes a primary key on Began impossible.
        const double began = QDate(1899, 12, 30).daysTo(QDate(2024, 5, 17));
        // Rows go straight into the file's data table through SQL. The third row leaves Price,
        // Closed and Began NULL, so conversions of empty values are covered too.
        runSql(m_path,
               QStringLiteral(
                   "INSERT INTO data (rowid, GroupName, Qty, Price, Closed, Began, Note) VALUES "
                   "(10, 'ข-กลุ่มสอง', 20, 2.25, 0, %1, 'b'),"
                   "(11, 'ก-กลุ่มหนึ่ง', 10, 1.5, 1, %1, 'a'),"
                   "(12, 'ค-กลุ่มสาม', 30, NULL, NULL, NULL, 'c')")
                   .arg(began));
    }

    // A new Query on the folder for each call. SQL names a table file in braces, e.g.
    // {GroupHead.DB}.
    QList<QVariantList> rows(const QString &sql)
    {
        Query q(m_folder.path());
        return q.selectAll(sql);
    }

    testsupport::TempFolder m_folder;
    QString m_path;
};

} // namespace

TEST_F(RestructureTest, IndexesAreReadDroppedAndAddedAgain)
{
    // readIndexDefs lists the primary index first, then the secondaries in the order they were
    // defined, as the checks below rely on.
    const QList<IndexDef> original = readIndexDefs(m_path);
    ASSERT_EQ(original.size(), 3);
    EXPECT_TRUE(original[0].options.testFlag(IndexOption::Primary));
    EXPECT_EQ(original[0].fields, QStringList{"GroupName"});
    EXPECT_EQ(original[1].name, QStringLiteral("QtyInd"));
    EXPECT_EQ(original[1].fields, (QStringList{"Qty", "Began"}));

    // Dropping every index, the primary included, sets keyFieldCount to 0 but leaves all three
    // rows.
    dropAllIndexes(m_path);
    EXPECT_TRUE(readIndexDefs(m_path).isEmpty());
    EXPECT_EQ(storage::readDefinition(m_path).keyFieldCount, 0);
    EXPECT_EQ(rows("SELECT count(*) FROM {GroupHead.DB}")[0][0].toInt(), 3);

    // Adding the indexes back in their old order restores both the order readIndexDefs reports and
    // keyFieldCount = 1.
    for (const IndexDef &index : original)
        addIndex(m_path, index);
    const QList<IndexDef> again = readIndexDefs(m_path);
    ASSERT_EQ(again.size(), original.size());
    for (int i = 0; i < again.size(); ++i)
        EXPECT_TRUE(sameIndex(again[i], original[i])) << i;
    EXPECT_EQ(storage::readDefinition(m_path).keyFieldCount, 1);
    // Each IndexDef is one SQL index on the data table, the primary included. A count of 3 in
    // sqlite_master shows that nothing stray is left from the drop.
    Query q(m_folder.path());
    q.attach("g", "GroupHead.DB");
    EXPECT_EQ(
        q.selectAll(
             "SELECT count(*) FROM g.sqlite_master WHERE type = 'index' AND tbl_name = 'data'")
            [0][0]
                .toInt(),
        3);
}

TEST_F(RestructureTest, AddIndexRefusesWhatTheRowsOrTheKeyRulesDoNotAllow)
{
    // Starting with no indexes, each case below is judged on its own, and an empty list afterwards
    // shows that a refused add leaves nothing behind.
    dropAllIndexes(m_path);
    runSql(m_path,
           "UPDATE data SET Note = 'A' WHERE Note = 'b'"); // 'A' and 'a' collide without case
    struct Case {
        IndexDef index;
        int code;
    };
    // In order: a unique case-insensitive index on Note that 'A' and 'a' break; a primary key on
    // Began, which two rows share; an unnamed secondary index (General); and a field the table
    // lacks (NoSuchField).
    const Case cases[] = {
        {IndexDef{"NoteInd", {"Note"}, IndexOption::Unique | IndexOption::CaseInsensitive},
         ErrorCode::KeyViolation},
        {IndexDef{"", {"Began"}, IndexOption::Primary},
         ErrorCode::KeyViolation},                                      // two rows share it
        {IndexDef{"", {"Qty"}, IndexOption::None}, ErrorCode::General}, // secondary without a name
        {IndexDef{"X", {"Nothing"}, IndexOption::None}, ErrorCode::NoSuchField},
    };
    for (const Case &c : cases) {
        try {
            addIndex(m_path, c.index);
            ADD_FAILURE() << "accepted " << c.index.fields.join(';').toStdString();
        } catch (const DbError &e) {
            EXPECT_EQ(e.code(), c.code) << e.message().toStdString();
        }
        // Checked after every case, so a failing addIndex must undo its own work whole.
        EXPECT_TRUE(readIndexDefs(m_path).isEmpty());
    }
    // Without CaseInsensitive, 'A' and 'a' differ, so the same unique index is now accepted.
    addIndex(m_path, IndexDef{"NoteInd", {"Note"}, IndexOption::Unique}); // case counts: fine
    // A key need not lead the field list (the event tables are keyed on their second field).
    addIndex(m_path, IndexDef{"", {"Qty", "GroupName"}, IndexOption::Primary});
    EXPECT_EQ(readIndexDefs(m_path).value(0).fields, (QStringList{"Qty", "GroupName"}));
    // A second primary index is refused while one exists.
    EXPECT_THROW(addIndex(m_path, IndexDef{"", {"GroupName"}, IndexOption::Primary}), DbError);
    // Index names clash without regard to case: "noteind" collides with the NoteInd added above.
    EXPECT_THROW(addIndex(m_path, IndexDef{"noteind", {"Qty"}, IndexOption::None}), DbError);
}

TEST_F(RestructureTest, CoveringIndexComesWithANewStructureAndKeepsTheRows)
{
    // Only a table made with one holds the row number a covering index needs.
    const IndexDef covering{"QtyAll", {"Qty"}, IndexOption::Covering};
    // The fixture's file was created without a covering index, so adding one is refused and the
    // three indexes stay.
    EXPECT_THROW(addIndex(m_path, covering), DbError);
    EXPECT_EQ(readIndexDefs(m_path).size(), 3);

    TableDef def = storage::readDefinition(m_path);
    def.indexes << covering;
    // A restructure to the same fields plus the covering index rebuilds the file. Ordered by Qty,
    // the first row is still rowid 11 (Qty 10), and the last row still holds the third group's
    // name.
    restructureTable(m_path, def);
    const QList<QVariantList> kept =
        rows("SELECT rowid, GroupName, Qty FROM {GroupHead.DB} ORDER BY Qty");
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept[0][0].toInt(), 11);
    EXPECT_EQ(kept[2][1].toString(), QStringLiteral("ค-กลุ่มสาม"));
    // Only the indexes changed; all 6 fields are still there.
    EXPECT_EQ(storage::readDefinition(m_path).fields.size(), 6);

    // Now the table has the row number: the index can be dropped, added back and packed.
    dropAllIndexes(m_path);
    addIndex(m_path, covering);
    // packTableFile takes the folder and the file name and reports success as a bool.
    EXPECT_TRUE(packTableFile(m_folder.path(), "GroupHead.DB"));
    ASSERT_EQ(readIndexDefs(m_path).size(), 1);
    EXPECT_TRUE(sameIndex(readIndexDefs(m_path)[0], covering));
    // After drop, add and pack, the row with Qty 20 still has rowid 10.
    EXPECT_EQ(rows("SELECT rowid FROM {GroupHead.DB} WHERE Qty = 20")[0][0].toInt(), 10);
}

TEST_F(RestructureTest, ReplacingIndexesIsOneChangeThatKeepsCoveringAndFailsWhole)
{
    TableDef def = storage::readDefinition(m_path);
    def.indexes << IndexDef{"QtyAll", {"Qty"}, IndexOption::Covering};
    // The covering index must exist before the replace, so it is made through a restructure as in
    // the test above.
    restructureTable(m_path, def);

    // The records that describe indexes cannot say "covering": a same index keeps it.
    replaceIndexes(m_path, {IndexDef{"", {"GroupName"}, IndexOption::Primary},
                            IndexDef{"qtyall", {"Qty"}, IndexOption::None},
                            IndexDef{"PriceInd", {"Price"}, IndexOption::None}});
    // "qtyall" matches QtyAll by name, without regard to case, and has the same fields, so it
    // keeps Covering. PriceInd is new and gets no Covering flag.
    const QList<IndexDef> now = readIndexDefs(m_path);
    ASSERT_EQ(now.size(), 3);
    EXPECT_TRUE(now[1].options.testFlag(IndexOption::Covering));
    EXPECT_FALSE(now[2].options.testFlag(IndexOption::Covering));

    // A unique index the rows break, or a field the table lacks: the old indexes stay.
    runSql(m_path, "UPDATE data SET Note = 'A' WHERE Note = 'b'");
    // Both bad sets throw. The three indexes set by the earlier replace remain, PriceInd still
    // third, so a failed replace changes nothing.
    for (const QList<IndexDef> &bad :
         {QList<IndexDef>{IndexDef{"NoteInd", {"Note"}, IndexOption::Unique | IndexOption::CaseInsensitive}},
          QList<IndexDef>{IndexDef{"", {"GroupName"}, IndexOption::Primary},
                          IndexDef{"X", {"Nothing"}, IndexOption::None}}}) {
        EXPECT_THROW(replaceIndexes(m_path, bad), DbError);
        ASSERT_EQ(readIndexDefs(m_path).size(), 3);
        EXPECT_EQ(readIndexDefs(m_path)[2].name, QStringLiteral("PriceInd"));
    }
    // sqlite_master still holds exactly 3 SQL indexes on data: the failed replaces dropped none
    // and left none half-built.
    Query q(m_folder.path());
    q.attach("g", "GroupHead.DB");
    EXPECT_EQ(q.selectAll("SELECT count(*) FROM g.sqlite_master WHERE type = 'index' AND "
                          "tbl_name = 'data'")[0][0]
                  .toInt(),
              3);
}

TEST(IndexOptionBits, MatchTheDefinitionRecords)
{
    struct Case {
        IndexOptions options;
        quint8 bits;
    };
    // The cases fix the bit values: Primary 1, Unique 2, Descending 4, CaseInsensitive 8. For
    // example Unique | CaseInsensitive gives 2 + 8 = 10.
    const Case cases[] = {
        {IndexOption::Primary | IndexOption::Unique, 3},
        {IndexOption::CaseInsensitive, 8},
        {IndexOption::Unique | IndexOption::CaseInsensitive, 10},
        {IndexOption::Descending, 4},
        {IndexOption::None, 0},
    };
    // Each case is checked in both directions, so the two conversions are inverses for these sets.
    for (const Case &c : cases) {
        EXPECT_EQ(toDefinitionOptions(c.options), c.bits);
        EXPECT_EQ(fromDefinitionOptions(c.bits), c.options);
    }
}

TEST_F(RestructureTest, AddsAnAutoIncrementKeyAndConvertsMovedAndModifiedFields)
{
    TableDef def;
    def.fields = {
        makeField("RefNo", FieldType::AutoInc),       makeField("GroupName", FieldType::Alpha, 4),
        makeField("Qty", FieldType::Number),          makeField("Price", FieldType::Alpha, 10),
        makeField("ClosedText", FieldType::Alpha, 5), makeField("Began", FieldType::Alpha, 10),
        makeField("Extra", FieldType::Short)};
    def.keyFieldCount = 1;
    def.indexes = {IndexDef{"GroupNameInd", {"GroupName"}, IndexOption::CaseInsensitive}};
    // The third argument names, for each new field, the old field its values come from; "" means
    // none, so RefNo and Extra start empty. GroupName is cut to 4 characters, Qty goes from Long
    // to Number, and Price, Closed and Began become text. NULLs stay NULL.
    restructureTable(m_path, def, {"", "GroupName", "Qty", "Price", "Closed", "Began", ""});

    // RefNo is numbered in the old key's order: rowid 11 gets 1, rowid 10 gets 2, rowid 12 gets 3.
    // Each row keeps its rowid.
    const TableDef now = storage::readDefinition(m_path);
    ASSERT_EQ(now.fields.size(), 7);
    EXPECT_EQ(now.fields[0].type, FieldType::AutoInc);
    EXPECT_EQ(now.keyFieldCount, 1);
    const auto result = rows("SELECT RefNo, GroupName, Qty, Price, ClosedText, Began, Extra, "
                             "rowid FROM {GroupHead.DB} ORDER BY RefNo");
    ASSERT_EQ(result.size(), 3);
    // Numbered in the old key's order (Thai order of the names), rows keep their identity.
    const QList<QVariantList> expected = {
        {1, "ก-กล", 10.0, "1.5", "True", "17/05/2024", QVariant(), 11},
        {2, "ข-กล", 20.0, "2.25", "False", "17/05/2024", QVariant(), 10},
        {3, "ค-กล", 30.0, QVariant(), QVariant(), QVariant(), QVariant(), 12},
    };
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < expected[r].size(); ++c)
            EXPECT_EQ(result[r][c].toString(), expected[r][c].toString()) << r << "," << c;
    }
    Query q(m_folder.path());
    q.attach("g", "GroupHead.DB");
    // After numbering rows 1 to 3, the next value kept in the file's _meta table is 4.
    EXPECT_EQ(q.selectAll("SELECT value FROM g._meta WHERE key = 'nextAutoInc'")[0][0].toInt(), 4);
}

TEST_F(RestructureTest, FieldsMovedByNameKeepTheirValues)
{
    TableDef def = storage::readDefinition(m_path);
    // move(5, 1) gives GroupName, Note, Qty, Price, Closed, Began, so removeAt(3) then drops
    // Price.
    def.fields.move(5, 1);  // Note right after the key
    def.fields.removeAt(3); // Price dropped
    // With no field map, values follow the fields by name. Ordered by rowid, row 0 (rowid 10) has
    // Note 'b' in column 1, and row 1 (rowid 11) has Qty 10 in column 2.
    restructureTable(m_path, def);
    const auto result = rows("SELECT * FROM {GroupHead.DB} ORDER BY rowid");
    ASSERT_EQ(result.size(), 3);
    EXPECT_EQ(result[0][1].toString(), QStringLiteral("b"));
    EXPECT_EQ(result[1][2].toInt(), 10);
    EXPECT_EQ(storage::readDefinition(m_path).fields[1].name, QStringLiteral("Note"));
}

TEST_F(RestructureTest, KeyBrokenByTheNewStructureLeavesTheTableAsItWas)
{
    // Names become the same Thai prefix followed by each row's Qty, so the three names differ only
    // after their first characters.
    runSql(m_path, "UPDATE data SET GroupName = 'กลุ่ม-' || Qty");
    const QByteArray before = readBytes(m_path);
    TableDef def = storage::readDefinition(m_path);
    // All three names then truncate to one value, so the rebuilt primary key would hold
    // duplicates.
    def.fields[0].size = 3; // every name becomes 'กลุ'
    try {
        restructureTable(m_path, def);
        ADD_FAILURE() << "duplicate keys accepted";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), ErrorCode::KeyViolation);
    }
    // The file is byte-for-byte as before, and the work file beside it is gone, so a failed
    // rebuild leaves no trace.
    EXPECT_EQ(readBytes(m_path), before);
    EXPECT_FALSE(QFileInfo::exists(m_path + ".restructure"));
}

TEST_F(RestructureTest, PackShrinksTheFileAndKeepsRowsAndIndexes)
{
    // hex(zeroblob(100)) yields 200 '0' characters, each turned into 'x'. Inserting 3000 such rows
    // and deleting them again leaves the file large and mostly empty.
    runSql(m_path,
           "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 3000) "
           "INSERT INTO data (GroupName, Qty, Note) SELECT 'g' || i, i, "
           "replace(hex(zeroblob(100)), '0', 'x') || i FROM c; DELETE FROM data WHERE rowid > 12");
    const qint64 before = QFileInfo(m_path).size();
    // The name is given in another case, so packTableFile finds the file without regard to case.
    EXPECT_TRUE(packTableFile(m_folder.path(), "GROUPHEAD.db"));
    EXPECT_LT(QFileInfo(m_path).size(), before / 4);
    EXPECT_EQ(rows("SELECT count(*) FROM {GroupHead.DB}")[0][0].toInt(), 3);
    EXPECT_EQ(readIndexDefs(m_path).size(), 3);
}

TEST_F(RestructureTest, EveryRoutineNeedsTheTableFree)
{
    // Another holder opens the table through TableLocks, as a second user would.
    TableLocks other(m_path);
    ASSERT_TRUE(other.acquireOpen(false));
    const QByteArray before = readBytes(m_path);
    const std::function<void()> routines[] = {
        [&] { dropAllIndexes(m_path); },
        [&] {
            addIndex(m_path, IndexDef{"PriceInd", {"Price"}, IndexOption::None});
        },
        [&] { restructureTable(m_path, storage::readDefinition(m_path)); },
        [&] { packTable(m_path); },
    };
    // Every routine that changes the file must throw FileBusy, while packTableFile just returns
    // false. In both forms the file stays byte-for-byte unchanged.
    for (const auto &routine : routines) {
        try {
            routine();
            ADD_FAILURE() << "worked on a table in use";
        } catch (const DbError &e) {
            EXPECT_EQ(e.code(), ErrorCode::FileBusy);
        }
    }
    EXPECT_FALSE(packTableFile(m_folder.path(), "GroupHead.DB"));
    EXPECT_EQ(readBytes(m_path), before);
    EXPECT_EQ(readIndexDefs(m_path).size(), 3); // reading needs no exclusive use
}

TEST_F(RestructureTest, WorksOnATableFileOfAnyName)
{
    // A copy under a name with a space and another extension. The routines act on whatever file
    // they are given, and the original keeps its 3 indexes.
    const QString other = m_folder.file("group head.old");
    ASSERT_TRUE(QFile::copy(m_path, other));
    EXPECT_EQ(readIndexDefs(other).size(), 3);
    addIndex(other, IndexDef{"PriceInd", {"Price"}, IndexOption::None});
    packTable(other);
    EXPECT_EQ(readIndexDefs(other).size(), 4);
    EXPECT_EQ(readIndexDefs(m_path).size(), 3);
    Query q(m_folder.path());
    // The braces resolve the copy's name without regard to case.
    EXPECT_EQ(q.selectAll("SELECT count(*) FROM {GROUP HEAD.OLD}")[0][0].toInt(), 3);
}

TEST(PackTableFile, RefusesNamesOutsideTheFolderAndFilesThatAreNoTables)
{
    testsupport::TempFolder folder;
    QFile text(folder.file("Notes.DB"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text, not a table");
    text.close();
    // Refused: a path outside the folder, a subfolder, a missing file, a file that is not a table,
    // and an empty name. Each gives false, not an exception.
    for (const char *name : {"../Notes.DB", "sub/Notes.DB", "Missing.DB", "Notes.DB", ""})
        EXPECT_FALSE(packTableFile(folder.path(), QString::fromUtf8(name))) << name;
    // The text is 23 bytes, so the unchanged size shows that the non-table file was not rewritten.
    EXPECT_EQ(QFileInfo(folder.file("Notes.DB")).size(), 23);
}
