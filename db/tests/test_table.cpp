// Cursor behaviour: navigation, order, ranges, searching, filters, NULLs and collation.
#include "db/storage.h"
#include "db/table.h"

#include "sqlfixture.h"
#include "tablefixtures.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using db::DbError;
using db::FieldType;
using db::IndexOption;
using db::Table;
using namespace tablefixtures;

namespace {

// Wraps each int in a QVariant so a literal list can be passed where a key is expected;
// findKey(ints({37})) looks up the row whose first key field is 37.
QVariantList ints(std::initializer_list<int> values)
{
    QVariantList list;
    for (int v : values)
        list << v;
    return list;
}

// Both ends are included, so intRange(1, 1000) yields the 1000 values 1..1000. When from is
// greater than to, the loop never runs and the list is empty.
QVariantList intRange(int from, int to)
{
    QVariantList list;
    for (int v = from; v <= to; ++v)
        list << v;
    return list;
}

// A table "Nums.DB": Id (key), Grp, Name, Amount; indexes on Grp and on Name (CI).
class NumsTable : public ::testing::Test {
protected:
    // Each test gets a fresh Nums.DB in its own temporary folder, so no test sees rows another
    // test added. The three indexes give four orders to check: key, Grp, case-insensitive Name,
    // and descending (Grp, Id).
    void SetUp() override
    {
        path = create(
            folder.path(),
            makeDef(QStringLiteral("Nums.DB"),
                    {{"Id", FieldType::Long},
                     {"Grp", FieldType::Short},
                     {"Name", FieldType::Alpha, 20},
                     {"Amount", FieldType::Number}},
                    1,
                    {index(QStringLiteral("GrpInd"), {QStringLiteral("Grp")}),
                     index(QStringLiteral("NameInd"), {QStringLiteral("Name")},
                           IndexOption::CaseInsensitive),
                     index(QStringLiteral("GrpDesc"), {QStringLiteral("Grp"), QStringLiteral("Id")},
                           IndexOption::Descending)}));
        // Only the folder is set here, and the bare table name is resolved inside it when open()
        // runs.
        table.setDatabaseName(folder.path());
        table.setTableName(QStringLiteral("Nums.DB"));
        table.open();
    }
    // Appends Ids 1..count inside one table lock, so the whole batch is written under a single
    // lock. Callers rely on the cursor being left on the first row.
    void fill(int count)
    {
        table.lockTable();
        for (int i = 1; i <= count; ++i) {
            table.append();
            table.fieldByName(QStringLiteral("Id")).setAsInteger(i);
            // Grp cycles 0..9, so 100 rows give exactly 10 rows per group. The range and filter
            // counts below depend on this.
            table.fieldByName(QStringLiteral("Grp")).setAsInteger(i % 10);
            // The name is zero-padded to four digits, so 7 becomes "n0007" and 1000 becomes
            // "n1000". Text order on Name then matches numeric Id order for every row fill() can
            // make up to 9999.
            table.fieldByName(QStringLiteral("Name"))
                .setAsString(QStringLiteral("n%1").arg(i, 4, 10, QLatin1Char('0')));
            // Amount is 1.5 times the Id, so "Amount > 1200" holds exactly for Ids 801..1000.
            table.fieldByName(QStringLiteral("Amount")).setAsFloat(i * 1.5);
            table.post();
        }
        table.unlockTable();
        table.first();
    }
    testsupport::TempFolder folder;
    QString path;
    Table table;
};

// On an empty table the cursor is at both ends at once. recNo and bookmark report -1, and moving
// in any direction changes nothing. Deleting raises NoCurrentRecord instead of acting on a phantom
// row.
TEST_F(NumsTable, EmptyTableIsAtBothEnds)
{
    EXPECT_TRUE(table.isEmpty());
    EXPECT_TRUE(table.bof());
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_EQ(table.recNo(), -1);
    table.next();
    table.prior();
    table.last();
    EXPECT_TRUE(table.bof() && table.eof());
    EXPECT_TRUE(table.fieldByName(QStringLiteral("Id")).isNull());
    EXPECT_EQ(table.bookmark(), -1);
    // errorCode runs the lambda and gives back the code of the error it raises, so the exact
    // reason is checked and not just that something failed.
    EXPECT_EQ(errorCode([&] { table.deleteRecord(); }), db::ErrorCode::NoCurrentRecord);
}

// bof and eof are flags that stay set while the cursor sits on the end row; they are not positions
// past the data. prior() on row 1 keeps row 1 with bof set. A next() that cannot move keeps row 3
// with eof set and recNo 3.
TEST_F(NumsTable, PriorOnFirstSetsBofAndStaysNextOnLastSetsEofAndStays)
{
    fill(3);
    table.first();
    EXPECT_TRUE(table.bof());
    EXPECT_FALSE(table.eof());
    table.prior();
    EXPECT_TRUE(table.bof());
    EXPECT_EQ(table.fieldByName(QStringLiteral("Id")).asInteger(), 1);
    table.next();
    EXPECT_FALSE(table.bof());
    // last() sets eof at once. Moving away with prior() clears it again.
    table.last();
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.fieldByName(QStringLiteral("Id")).asInteger(), 3);
    table.prior();
    EXPECT_FALSE(table.eof());
    EXPECT_EQ(table.fieldByName(QStringLiteral("Id")).asInteger(), 2);
    // From row 2, the first next() reaches row 3, and the second cannot move, so eof is set while
    // row 3 stays current.
    table.next();
    table.next();
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.fieldByName(QStringLiteral("Id")).asInteger(), 3);
    EXPECT_EQ(table.recNo(), 3);
}

// 1000 rows are enough to cross many cursor windows. Every order must give all rows walking
// forward, and the same list walking backward.
TEST_F(NumsTable, WalksManyWindowsBothWaysInEveryOrder)
{
    fill(1000);
    struct Case {
        const char *index;
        const char *field;
    };
    // An empty index name selects the key order, here Id.
    for (const Case &c :
         {Case{"", "Id"}, Case{"GrpInd", "Id"}, Case{"NameInd", "Name"}, Case{"GrpDesc", "Id"}}) {
        SCOPED_TRACE(c.index);
        table.setIndexName(QString::fromUtf8(c.index));
        const QVariantList forward = walk(table, QString::fromUtf8(c.field));
        EXPECT_EQ(forward.size(), 1000);
        // The backward walk is expected to produce the same list as the forward one. A row skipped
        // or repeated at a window border in either direction would make them differ.
        EXPECT_EQ(walkBack(table, QString::fromUtf8(c.field)), forward);
    }
    table.setIndexName(QString());
    // Key order is plain Id order 1..1000.
    EXPECT_EQ(walk(table, QStringLiteral("Id")), intRange(1, 1000));
    // Grp order: within one Grp, rows keep their insertion (rowid) order.
    table.setIndexName(QStringLiteral("GrpInd"));
    // Builds the expected GrpInd order: group 0 is 10, 20, ..., 1000, then group 1 is 1, 11, ...,
    // 991, and so on up to group 9.
    QVariantList expected;
    for (int g = 0; g < 10; ++g)
        for (int i = 1; i <= 1000; ++i)
            if (i % 10 == g)
                expected << i;
    EXPECT_EQ(walk(table, QStringLiteral("Id")), expected);
    // GrpDesc covers (Grp, Id) descending, so its order is the exact reverse of the list above: it
    // starts at 999 (Grp 9, highest Id) and ends at 1.
    table.setIndexName(QStringLiteral("GrpDesc"));
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(walk(table, QStringLiteral("Id")), expected);
}

// recNo is 1-based and, in key order, equals the Id. moveBy returns how far the cursor actually
// moved, which is less than asked when it hits an end.
TEST_F(NumsTable, RecNoMoveByAndSetRecNo)
{
    fill(300);
    table.setRecNo(150);
    EXPECT_EQ(table.fieldByName(QStringLiteral("Id")).asInteger(), 150);
    EXPECT_EQ(table.recNo(), 150);
    EXPECT_EQ(table.moveBy(100), 100);
    EXPECT_EQ(table.recNo(), 250);
    // From row 250 only 249 steps back are possible, so the result is -249, the cursor stops on
    // row 1 and bof is set.
    EXPECT_EQ(table.moveBy(-1000), -249);
    EXPECT_TRUE(table.bof());
    // From row 1 the most it can move is 299 steps, to row 300, and eof is set.
    EXPECT_EQ(table.moveBy(1000), 299);
    EXPECT_TRUE(table.eof());
    // A record number past the end lands on the last row and does not raise. The count stays 300.
    table.setRecNo(5000);
    EXPECT_EQ(table.fieldByName(QStringLiteral("Id")).asInteger(), 300);
    EXPECT_EQ(table.recordCount(), 300);
}

// Each case combines filter text, an optional row callback, or both. It checks the count, both
// walk directions, and recNo positioning inside the filtered set. NameInd order equals Id order
// here because of the zero-padded names.
TEST_F(NumsTable, FiltersInSqlAndInMemoryAgreeAcrossManyWindows)
{
    fill(1000);
    table.setIndexName(QStringLiteral("NameInd"));
    struct Case {
        const char *text;
        bool callback;
        int count;
    };
    // Expected counts for the four cases. "Grp = 3" gives Ids 3, 13, ..., 993, which is 100 rows.
    // The callback alone keeps multiples of 7, and 1000/7 gives 142. Both conditions together keep
    // multiples of 70, which is 14 rows. Ids 801..1000 give 200 rows, minus the 20 with Grp 1
    // (801, 811, ..., 991), which leaves 180.
    for (const Case &c :
         {Case{"Grp = 3", false, 100}, Case{"", true, 142}, Case{"Grp = 0", true, 14},
          Case{"Amount > 1200 AND NOT (Grp = 1)", false, 180}}) {
        SCOPED_TRACE(c.text);
        // Filtering is switched off before the text and callback change, then back on. An empty
        // std::function clears the callback left by an earlier case, so text-only cases are not
        // narrowed by it.
        table.setFiltered(false);
        table.setFilter(QString::fromLatin1(c.text));
        table.setOnFilterRecord(c.callback ? std::function<bool(Table &)>([](Table &t) {
            return t.fieldByName(QStringLiteral("Id")).asInteger() % 7 == 0;
        })
                                           : std::function<bool(Table &)>());
        table.setFiltered(true);
        EXPECT_EQ(table.recordCount(), c.count);
        const QVariantList forward = walk(table, QStringLiteral("Id"));
        EXPECT_EQ(forward.size(), c.count);
        EXPECT_EQ(walkBack(table, QStringLiteral("Id")), forward);
        // recNo counts from 1, so record count/2 is forward[count/2 - 1]. In the callback case,
        // 142/2 is 71, and the row is forward[70], Id 497.
        table.setRecNo(c.count / 2);
        EXPECT_EQ(table.fieldByName(QStringLiteral("Id")).value(), forward.at(c.count / 2 - 1));
        EXPECT_EQ(table.recNo(), c.count / 2);
    }
}

// Changing the order, by index name or by field list, keeps the current row and does not jump to
// the first row. The two ways of naming an order exclude each other: setting field names clears
// the index name. A failed setIndexName leaves the field-name order in place.
TEST_F(NumsTable, SwitchingOrderKeepsTheCurrentRecord)
{
    fill(50);
    // With no index set, findKey searches the key, Id.
    ASSERT_TRUE(table.findKey(ints({37})));
    table.setIndexName(QStringLiteral("GrpInd"));
    EXPECT_EQ(table.fieldByName(QStringLiteral("Id")).asInteger(), 37);
    EXPECT_EQ(table.activeIndexFields(), QStringList{QStringLiteral("Grp")});
    table.setIndexFieldNames(QStringLiteral("Name"));
    EXPECT_EQ(table.fieldByName(QStringLiteral("Id")).asInteger(), 37);
    EXPECT_EQ(table.indexName(), QString());
    EXPECT_EQ(errorCode([&] { table.setIndexName(QStringLiteral("NoSuch")); }),
              db::ErrorCode::NoSuchIndex);
    EXPECT_EQ(table.indexFieldNames(), QStringLiteral("Name"));
}

// setRange bounds are inclusive and apply to the active index, GrpInd. Groups 2..7 are 6 groups of
// 10 rows each in 100 rows, which gives 60. recordCount, recNo and last() all count only rows
// inside the range.
TEST_F(NumsTable, RangeOnStatusLikeFieldHonoursCountRecNoAndNavigation)
{
    fill(100);
    table.setIndexName(QStringLiteral("GrpInd"));
    table.setRange({2}, {7});
    EXPECT_TRUE(table.rangeActive());
    EXPECT_EQ(table.recordCount(), 60);
    const QVariantList ids = walk(table, QStringLiteral("Grp"));
    ASSERT_EQ(ids.size(), 60);
    for (const QVariant &g : ids)
        EXPECT_TRUE(g.toInt() >= 2 && g.toInt() <= 7);
    // The last row in the range is record 60 and belongs to Grp 7, the upper bound.
    table.last();
    EXPECT_EQ(table.recNo(), 60);
    EXPECT_EQ(table.fieldByName(QStringLiteral("Grp")).asInteger(), 7);
    // Cancelling the range restores the full count of 100 rows.
    table.cancelRange();
    EXPECT_EQ(table.recordCount(), 100);
}

// An index that carries every field: the order and its windows must be exactly those of a
// plain index, duplicate keys included, through edits that move rows.
TEST(TableCoveringIndex, OrdersLikeAPlainIndexThroughEditsAndRanges)
{
    // The 0 after the field list leaves Events.DB with no key fields. The only orders are the two
    // indexes on Ref.
    testsupport::TempFolder folder;
    create(folder.path(),
           makeDef(QStringLiteral("Events.DB"),
                   {{"Ref", FieldType::Long},
                    {"Seq", FieldType::AutoInc},
                    {"Code", FieldType::Short},
                    {"Note", FieldType::Alpha, 12}},
                   0,
                   {index(QStringLiteral("Plain"), {QStringLiteral("Ref")}),
                    index(QStringLiteral("Covering"), {QStringLiteral("Ref")},
                          IndexOption::Covering)}));
    Table table;
    table.setDatabaseName(folder.path());
    table.setTableName(QStringLiteral("Events.DB"));
    table.open();
    // 600 rows over 3 references: 200 share each key, several windows each. Notes run
    // against insertion order, so an order that sorted on the carried fields would show.
    table.lockTable();
    // Ref is i % 3, so each key value holds 200 rows. Code is i, which makes every row
    // identifiable, and Note counts down from 999.
    for (int i = 0; i < 600; ++i) {
        table.append();
        table.fieldByName(QStringLiteral("Ref")).setAsInteger(i % 3);
        table.fieldByName(QStringLiteral("Code")).setAsInteger(i);
        table.fieldByName(QStringLiteral("Note")).setAsString(QString::number(999 - i));
        table.post();
    }
    table.unlockTable();

    // Walks Code under Plain, then under Covering, forward and backward. All three lists must
    // match, so ties on Ref must also come out in the same order.
    auto sameAsPlain = [&](const char *step) {
        SCOPED_TRACE(step);
        table.setIndexName(QStringLiteral("Plain"));
        const QVariantList plain = walk(table, QStringLiteral("Code"));
        table.setIndexName(QStringLiteral("Covering"));
        EXPECT_EQ(walk(table, QStringLiteral("Code")), plain);
        EXPECT_EQ(walkBack(table, QStringLiteral("Code")), plain);
    };
    sameAsPlain("appended");

    table.setIndexName(QStringLiteral("Covering"));
    // An equal lower and upper bound selects one key value: the 200 rows with Ref 1. The first of
    // them has Code 1, which is i = 1.
    table.setRange({1}, {1});
    EXPECT_EQ(table.recordCount(), 200);
    table.first();
    EXPECT_EQ(table.fieldByName(QStringLiteral("Code")).asInteger(), 1);
    table.moveBy(150);
    // The bookmark is taken before the edit and is used after the row has left the range and the
    // range is gone. It must still reach the same row.
    const db::Bookmark mark = table.bookmark();
    const int code = table.fieldByName(QStringLiteral("Code")).asInteger();
    table.edit();
    table.fieldByName(QStringLiteral("Ref")).setAsInteger(0); // leaves the range
    table.fieldByName(QStringLiteral("Note")).setAsString(QStringLiteral("moved"));
    table.post();
    // Changing Ref to 0 takes the edited row out of the Ref 1 range at once, so the count drops
    // from 200 to 199 without reopening.
    EXPECT_EQ(table.recordCount(), 199);
    table.cancelRange();
    table.gotoBookmark(mark);
    EXPECT_EQ(table.fieldByName(QStringLiteral("Code")).asInteger(), code);
    EXPECT_EQ(table.fieldByName(QStringLiteral("Note")).asString(), QStringLiteral("moved"));
    table.first();
    // Deletes the first row in Covering order, so the next comparison also covers a removal at the
    // start of a key.
    table.deleteRecord();
    sameAsPlain("edited and deleted");

    // findKey uses the active Covering index and lands on the first Ref 2 row, i = 2.
    EXPECT_TRUE(table.findKey({2}));
    EXPECT_EQ(table.fieldByName(QStringLiteral("Code")).asInteger(), 2);
    // After closing, the definition stored in the file still holds exactly the 4 declared fields.
    // A covering index adds no field to it.
    table.close();
    EXPECT_EQ(db::storage::readDefinition(folder.file(QStringLiteral("Events.DB"))).fields.size(),
              4);
}

// Both bad definitions make create() raise DbError, so no table is made with the changed meaning.
TEST(TableCoveringIndex, RefusedWhereItWouldChangeMeaning)
{
    testsupport::TempFolder folder;
    // Carrying the fields would make a unique index unique over the whole row.
    EXPECT_THROW(create(folder.path(),
                        makeDef(QStringLiteral("U.DB"), {{"A", FieldType::Long}}, 0,
                                {index(QStringLiteral("U"), {QStringLiteral("A")},
                                       IndexOption::Unique | IndexOption::Covering)})),
                 DbError);
    // A field under the engine's name for the row number would hide it.
    for (const char *name : {"rowid", "OID", "_RowID_"}) {
        // The same folder and table name are reused each time. This only works because every
        // attempt is refused before a table is left behind.
        SCOPED_TRACE(name);
        EXPECT_THROW(create(folder.path(), makeDef(QStringLiteral("R.DB"),
                                                   {{name, FieldType::Long}}, 0)),
                     DbError);
    }
}

// Pairs.DB is keyed on (A, B). Each range is bounded by key tuples compared field by field. A
// shorter tuple acts as a prefix that covers every B under that A.
TEST(TableRange, TwoFieldRangesAreLexicographic)
{
    testsupport::TempFolder folder;
    create(folder.path(), makeDef(QStringLiteral("Pairs.DB"),
                                  {{"A", FieldType::Short}, {"B", FieldType::Alpha, 5}}, 2));
    Table t;
    t.setTableName(folder.file(QStringLiteral("Pairs.DB")));
    t.open();
    // Builds 15 rows: A from 1 to 3 crossed with B from "a" to "e".
    QList<QVariantList> rows;
    for (int a = 1; a <= 3; ++a)
        for (const char *b : {"a", "b", "c", "d", "e"})
            rows << QVariantList{a, QString::fromLatin1(b)};
    appendRows(t, {QStringLiteral("A"), QStringLiteral("B")}, rows);
    struct Case {
        QVariantList start, end;
        QStringList expected; // "A:B"
    };
    // Worked cases. {1,"d"} to {2,"b"} crosses from A 1 into A 2. {3,"e"} to {3,"z"} needs no row
    // equal to the upper bound. {2,"x"} to {3,"a"} starts after every A 2 row. {4} to {9} is past
    // all rows and must give an empty walk and a count of 0.
    const QList<Case> cases = {
        {{1, "b"}, {1, "d"}, {"1:b", "1:c", "1:d"}},
        {{1, "d"}, {2, "b"}, {"1:d", "1:e", "2:a", "2:b"}},
        {{2}, {2}, {"2:a", "2:b", "2:c", "2:d", "2:e"}},
        {{3, "e"}, {3, "z"}, {"3:e"}},
        {{2, "x"}, {3, "a"}, {"3:a"}},
        {{4}, {9}, {}},
    };
    for (const Case &c : cases) {
        // A new setRange replaces the previous one without cancelRange in between.
        t.setRange(c.start, c.end);
        QStringList got;
        t.first();
        while (!t.eof()) {
            got << t.fieldByName(QStringLiteral("A")).asString() + QLatin1Char(':') +
                       t.fieldByName(QStringLiteral("B")).asString();
            t.next();
        }
        EXPECT_EQ(got, c.expected) << c.start.first().toInt();
        EXPECT_EQ(t.recordCount(), c.expected.size());
        QStringList back;
        // The backward walk prepends, so it rebuilds forward order. It must equal the forward
        // list, including the empty case, where last() is already at bof.
        t.last();
        while (!t.bof()) {
            back.prepend(t.fieldByName(QStringLiteral("A")).asString() + QLatin1Char(':') +
                         t.fieldByName(QStringLiteral("B")).asString());
            t.prior();
        }
        EXPECT_EQ(back, c.expected);
    }
}

// A price list keyed by (Kind, Date): the price in force is FindNearest's "next row".
class PriceTable : public ::testing::Test {
protected:
    // Price.DB is keyed on (Kind, Date), with dates given as day numbers. The rows are appended
    // out of key order: the PIG rows fall between HOG dates. This checks that lookups follow the
    // key and not insertion order.
    void SetUp() override
    {
        create(folder.path(), makeDef(QStringLiteral("Price.DB"),
                                      {{"Kind", FieldType::Alpha, 4},
                                       {"Date", FieldType::Date},
                                       {"Price", FieldType::Money}},
                                      2));
        t.setDatabaseName(folder.path());
        t.setTableName(QStringLiteral("price.db")); // resolved without regard to case
        t.open();
        appendRows(t, {QStringLiteral("Kind"), QStringLiteral("Date"), QStringLiteral("Price")},
                   {{"HOG", 45000, 60.0},
                    {"HOG", 45010, 62.0},
                    {"HOG", 45020, 65.0},
                    {"PIG", 45005, 80.0},
                    {"PIG", 45015, 85.0}});
    }
    testsupport::TempFolder folder;
    Table t;
};

// findNearest moves to the first row whose key is at or after the search key. When no such row
// exists it ends on the last row. An empty key lands on the first row.
TEST_F(PriceTable, FindNearestPositionsOnFirstRowAtOrAfterTheKey)
{
    struct Case {
        QVariantList key;
        double price;
    };
    const QList<Case> cases = {
        {{"HOG", 45000}, 60.0},                         // exact
        {{"HOG", 45001}, 62.0},                         // next row
        {{"HOG", 45011}, 65.0}, {{"HOG", 45030}, 80.0}, // past the HOG rows: the first PIG row
        {{"HOG"}, 60.0},                                // partial key
        {{"PIG", 45016}, 85.0},                         // beyond every row: the last row
        {{"ZZZ"}, 85.0},        {{"AAA", 99999}, 60.0}, {{}, 60.0},
    };
    for (const Case &c : cases) {
        // findNearest returns nothing that is checked here. The result is read from the row it
        // leaves current.
        t.findNearest(c.key);
        // QList::value returns an empty QVariant past the end, so printing a key shorter than two
        // parts, or the empty key, is safe.
        EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("Price")).asFloat(), c.price)
            << c.key.value(0).toString().toStdString() << " " << c.key.value(1).toInt();
    }
}

// findKey needs an exact match on the given key fields. Kind text is compared with case. A miss
// returns false and leaves the cursor where it was, which is why the price is still 80 after the
// failed PIG 45006 search.
TEST_F(PriceTable, FindKeyIsExactAndLeavesTheCursorWhenNotFound)
{
    ASSERT_TRUE(t.findKey({"PIG", 45005}));
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("Price")).asFloat(), 80.0);
    EXPECT_FALSE(t.findKey({"PIG", 45006}));
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("Price")).asFloat(), 80.0);
    EXPECT_FALSE(t.findKey({"pig", 45005})); // the key is case-sensitive
    // A key giving only Kind matches the first HOG row in Date order.
    ASSERT_TRUE(t.findKey({"HOG"}));
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("Price")).asFloat(), 60.0);
    EXPECT_TRUE(t.findKey({"HOG", QDate(2023, 3, 15)})); // 45000 as a date
}

// A search key before the range lands on the range's first row, and one past it lands on its last
// row. findKey fails for a row outside the range even though that row is in the table.
TEST_F(PriceTable, FindNearestWithinARangeStaysInsideIt)
{
    t.setRange({"PIG"}, {"PIG"});
    t.findNearest({"HOG", 45001});
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("Price")).asFloat(), 80.0);
    t.findNearest({"ZZZ"});
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("Price")).asFloat(), 85.0);
    EXPECT_FALSE(t.findKey({"HOG", 45000}));
}

class PeopleTable : public ::testing::Test {
protected:
    // Id is AutoInc, so key order is append order. The rows hold two spellings of one name that
    // differ only in case, names with quote characters, and Thai text, for the search tests below.
    void SetUp() override
    {
        create(folder.path(), makeDef(QStringLiteral("People.DB"),
                                      {{"Id", FieldType::AutoInc},
                                       {"Name", FieldType::Alpha, 30},
                                       {"Town", FieldType::Alpha, 20},
                                       {"Active", FieldType::Logical}},
                                      1,
                                      {index(QStringLiteral("NameInd"), {QStringLiteral("Name")},
                                             IndexOption::CaseInsensitive)}));
        t.setTableName(folder.file(QStringLiteral("People.DB")));
        t.open();
        appendRows(t, {QStringLiteral("Name"), QStringLiteral("Town"), QStringLiteral("Active")},
                   {{"Somchai", "Chiang Mai", true},
                    {"O'Brien", "Cork", true},
                    {"somchai", "Bangkok", false},
                    {"Anong", "Bangkok", true},
                    {"x' OR '1'='1", "Nowhere", true},
                    {"สมชาย", "ขอนแก่น", true}});
    }
    // Reads the Name of the current row, which is how each test identifies where the cursor went.
    QString nameOf() { return t.fieldByName(QStringLiteral("Name")).asString(); }
    testsupport::TempFolder folder;
    Table t;
};

// Each locate starts from the first row. Fields are given as a ';'-separated list, matched in
// order against the values. With no options, values must match whole and with case.
// CaseInsensitive folds case, and PartialKey lets the value match a prefix.
TEST_F(PeopleTable, LocateWholeValuesExactOrCaseInsensitive)
{
    struct Case {
        const char *fields;
        QVariantList values;
        db::LocateOptions options;
        const char *found; // "" = not found
    };
    // "Somchai" with "Bangkok" finds nothing exactly, because that name lives in Chiang Mai.
    // Values with quote characters, such as "O'Brien", are matched as literal text: "x' OR '1'='1"
    // finds only its own row, and "' OR 1=1 --" finds none.
    const QList<Case> cases = {
        {"Name", {"somchai"}, db::LocateOption::None, "somchai"},
        {"Name", {"SOMCHAI"}, db::LocateOption::None, ""},
        {"Name", {"SOMCHAI"}, db::LocateOption::CaseInsensitive, "Somchai"},
        {"Name", {"Somch"}, db::LocateOption::None, ""},
        {"Name", {"Somch"}, db::LocateOption::PartialKey, "Somchai"},
        {"Name;Town", {"SOMCHAI", "bangkok"}, db::LocateOption::CaseInsensitive, "somchai"},
        {"Name;Town", {"Somchai", "Bangkok"}, db::LocateOption::None, ""},
        {"Name", {"O'Brien"}, db::LocateOption::None, "O'Brien"},
        {"Name", {"x' OR '1'='1"}, db::LocateOption::None, "x' OR '1'='1"},
        {"Name", {"' OR 1=1 --"}, db::LocateOption::None, ""},
        {"Town", {"ขอนแก่น"}, db::LocateOption::None, "สมชาย"},
        {"Active;Town", {false, "Bangkok"}, db::LocateOption::None, "somchai"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fields) + " " + c.values.first().toString().toStdString());
        t.first();
        const bool found = t.locate(QString::fromUtf8(c.fields), c.values, c.options);
        // An empty expected name means the locate must fail. Any other name must be the one the
        // cursor lands on.
        EXPECT_EQ(found, *c.found != 0);
        if (found) {
            EXPECT_EQ(nameOf(), QString::fromUtf8(c.found));
        }
    }
}

// The bare filter "Active" keeps the 5 active rows. locate and lookup see only rows that pass the
// active filter. An exact "somchai" fails because that row is inactive, while the case-insensitive
// search reaches "Somchai".
TEST_F(PeopleTable, LocateAndLookupHonourTheFilter)
{
    t.setFilter(QStringLiteral("Active"));
    t.setFiltered(true);
    EXPECT_EQ(t.recordCount(), 5);
    EXPECT_FALSE(t.locate(QStringLiteral("Name"), {"somchai"}));
    EXPECT_TRUE(t.locate(QStringLiteral("Name"), {"somchai"}, db::LocateOption::CaseInsensitive));
    EXPECT_EQ(nameOf(), QStringLiteral("Somchai"));
    EXPECT_EQ(t.lookup(QStringLiteral("Name"), {"Anong"}, QStringLiteral("Town")).toString(),
              QStringLiteral("Bangkok"));
    // A lookup that matches no visible row returns an invalid QVariant, not an empty string.
    EXPECT_FALSE(t.lookup(QStringLiteral("Name"), {"somchai"}, QStringLiteral("Town")).isValid());
    t.setFiltered(false);
    // With filtering off, the inactive row is found again. Naming two result fields returns their
    // values as a list, in the order given.
    EXPECT_EQ(t.lookup(QStringLiteral("Name"), {"somchai"}, QStringLiteral("Town;Active")).toList(),
              (QVariantList{"Bangkok", false}));
}

// The case-insensitive index finds a key in any case. "Somchai" and "somchai" tie in that order,
// so next() moves from one to the other.
TEST_F(PeopleTable, CaseInsensitiveIndexFindsAnyCaseAndOrdersFolded)
{
    t.setIndexName(QStringLiteral("NameInd"));
    ASSERT_TRUE(t.findKey({"ANONG"}));
    EXPECT_EQ(nameOf(), QStringLiteral("Anong"));
    ASSERT_TRUE(t.findKey({"SOMCHAI"}));
    EXPECT_EQ(nameOf(), QStringLiteral("Somchai")); // first of the two in rowid order
    t.next();
    EXPECT_EQ(nameOf(), QStringLiteral("somchai"));
}

// Filter text and the callback both apply: Bangkok alone gives 2 rows, and adding Active leaves
// only Anong as record 1. findFirst, findNext, findPrior and findLast keep applying both
// conditions even after setFiltered(false). They search all 6 rows, so Anong is then record 4.
TEST_F(PeopleTable, FilterTextAndCallbackCombineWithCountsAndFindFirst)
{
    t.setFilter(QStringLiteral("Town = 'Bangkok'"));
    t.setFiltered(true);
    EXPECT_EQ(t.recordCount(), 2);
    t.setOnFilterRecord(
        [](Table &table) { return table.fieldByName(QStringLiteral("Active")).asBoolean(); });
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(walk(t, QStringLiteral("Name")), QVariantList{"Anong"});
    EXPECT_EQ(t.recNo(), 1);
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 6);
    ASSERT_TRUE(t.findFirst());
    EXPECT_EQ(nameOf(), QStringLiteral("Anong"));
    EXPECT_EQ(t.recNo(), 4);
    // Anong is the last row matching both conditions in key order, so findNext has nowhere to go.
    EXPECT_FALSE(t.findNext());
    // Without the callback only the Town text applies, so the find calls step between "somchai"
    // (row 3) and "Anong" (row 4).
    t.setOnFilterRecord(nullptr);
    ASSERT_TRUE(t.findFirst());
    EXPECT_EQ(nameOf(), QStringLiteral("somchai"));
    ASSERT_TRUE(t.findNext());
    EXPECT_EQ(nameOf(), QStringLiteral("Anong"));
    ASSERT_TRUE(t.findPrior());
    EXPECT_EQ(nameOf(), QStringLiteral("somchai"));
    ASSERT_TRUE(t.findLast());
    EXPECT_EQ(nameOf(), QStringLiteral("Anong"));
}

// An unclosed quote raises InvalidFilter. The previous filter text stays in force and its 5-row
// count is unchanged.
TEST_F(PeopleTable, BadFilterTextRaisesAndKeepsTheOldFilter)
{
    t.setFilter(QStringLiteral("Active"));
    t.setFiltered(true);
    EXPECT_EQ(errorCode([&] { t.setFilter(QStringLiteral("Name = 'unclosed")); }),
              db::ErrorCode::InvalidFilter);
    EXPECT_EQ(t.filter(), QStringLiteral("Active"));
    EXPECT_EQ(t.recordCount(), 5);
}

// The calculated field is added while the table is closed, and the filter is set before open().
// Because the filter names Upper, each row's value comes from the OnCalcFields callback. The two
// spellings of Somchai both match, in key order.
TEST_F(PeopleTable, FilterOnACalculatedFieldRunsInMemory)
{
    t.close();
    db::FieldDef upper;
    upper.name = QStringLiteral("Upper");
    upper.type = FieldType::Alpha;
    upper.size = 30;
    t.addCalculatedField(upper);
    t.setOnCalcFields([](Table &table) {
        table.fieldByName(QStringLiteral("Upper"))
            .setAsString(table.fieldByName(QStringLiteral("Name")).asString().toUpper());
    });
    t.setFilter(QStringLiteral("Upper = 'SOMCHAI'"));
    t.setFiltered(true);
    t.open();
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(walk(t, QStringLiteral("Town")), (QVariantList{"Chiang Mai", "Bangkok"}));
}

TEST(TableNulls, EmptyNumbersAndDatesAreNullAndSortFirst)
{
    // The 1 makes Id the key, as in the other tables. DayInd orders on Day alone, so the NULL
    // dates tie and the tie order shows in the walks.
    testsupport::TempFolder folder;
    create(folder.path(), makeDef(QStringLiteral("N.DB"),
                                  {{"Id", FieldType::Long},
                                   {"Day", FieldType::Date},
                                   {"Qty", FieldType::Short},
                                   {"Note", FieldType::Alpha, 10}},
                                  1, {index(QStringLiteral("DayInd"), {QStringLiteral("Day")})}));
    Table t;
    t.setTableName(folder.file(QStringLiteral("N.DB")));
    t.open();
    // Enough rows that the NULL dates span several windows in both directions.
    t.lockTable();
    // Day is left empty for every third Id, which gives 133 of 400 rows. The other rows take 45000
    // + i % 7. Qty is written, as 0, only for even Ids. Note is never written.
    for (int i = 1; i <= 400; ++i) {
        t.append();
        t.fieldByName(QStringLiteral("Id")).setAsInteger(i);
        if (i % 3 != 0)
            t.fieldByName(QStringLiteral("Day")).setAsDateTime(45000 + (i % 7));
        if (i % 2 == 0)
            t.fieldByName(QStringLiteral("Qty")).setAsInteger(0);
        t.post();
    }
    t.unlockTable();
    ASSERT_TRUE(t.findKey({1}));
    EXPECT_FALSE(t.fieldByName(QStringLiteral("Day")).isNull());
    // Qty never written reads as NULL. asInteger still gives 0, but value() is an invalid
    // QVariant, so callers that need to tell NULL from 0 must use isNull or value.
    EXPECT_TRUE(t.fieldByName(QStringLiteral("Qty")).isNull());
    EXPECT_EQ(t.fieldByName(QStringLiteral("Qty")).asInteger(), 0);
    EXPECT_FALSE(t.fieldByName(QStringLiteral("Qty")).value().isValid());
    EXPECT_TRUE(t.fieldByName(QStringLiteral("Note")).isNull());
    ASSERT_TRUE(t.findKey({2}));
    // An explicit 0 is stored as a value and is not NULL.
    EXPECT_FALSE(t.fieldByName(QStringLiteral("Qty")).isNull());
    ASSERT_TRUE(t.findKey({3}));
    EXPECT_TRUE(t.fieldByName(QStringLiteral("Day")).isNull());
    // A NULL date reads as an empty string.
    EXPECT_EQ(t.fieldByName(QStringLiteral("Day")).asString(), QString());

    t.setIndexName(QStringLiteral("DayInd"));
    const QVariantList days = walk(t, QStringLiteral("Day"));
    ASSERT_EQ(days.size(), 400);
    EXPECT_EQ(walkBack(t, QStringLiteral("Day")), days);
    const QVariantList ids = walk(t, QStringLiteral("Id"));
    EXPECT_EQ(walkBack(t, QStringLiteral("Id")), ids);
    // The first 133 rows in Day order are exactly the NULL dates, and the dated rows follow in
    // ascending order.
    for (int i = 0; i < 133; ++i)
        EXPECT_FALSE(days.at(i).isValid()) << i;
    EXPECT_TRUE(
        std::is_sorted(days.begin() + 133, days.end(), [](const QVariant &a, const QVariant &b) {
            return a.toDouble() < b.toDouble();
        }));
    // An empty key value searches for NULL and lands on the first NULL row. That is Id 3, the
    // lowest Id with i % 3 == 0.
    t.findNearest({QVariant()});
    EXPECT_EQ(t.fieldByName(QStringLiteral("Id")).asInteger(), 3);
    t.findNearest({45003});
    EXPECT_EQ(t.fieldByName(QStringLiteral("Day")).asInteger(), 45003);
    // Rows before the first Day 45003 are the NULL rows plus the dated rows with day 45000..45002,
    // that is i % 7 < 3. The condition counts each row once even where both hold.
    int before = 0;
    for (int i = 1; i <= 400; ++i)
        before += (i % 3 == 0 || i % 7 < 3) ? 1 : 0;
    EXPECT_EQ(t.recNo(), before + 1);
    // An empty lower and upper bound selects exactly the 133 NULL rows.
    t.setRange({QVariant()}, {QVariant()});
    EXPECT_EQ(t.recordCount(), 133);
    // Two empty values match only where both Day and Qty are NULL. Id 3 is the first such row: no
    // date, and odd, so no Qty.
    EXPECT_TRUE(t.locate(QStringLiteral("Day;Qty"), {QVariant(), QVariant()}));
    EXPECT_EQ(t.fieldByName(QStringLiteral("Id")).asInteger(), 3);
}

TEST(TableCollation, ThaiTextSortsByIcuAndCaseInsensitiveFolds)
{
    testsupport::TempFolder folder;
    // Name is the single key field, so the plain walk below follows the key's text order. CiInd
    // adds a case-insensitive order on the same field.
    create(folder.path(), makeDef(QStringLiteral("T.DB"), {{"Name", FieldType::Alpha, 20}}, 1,
                                  {index(QStringLiteral("CiInd"), {QStringLiteral("Name")},
                                         IndexOption::CaseInsensitive)}));
    Table t;
    t.setTableName(folder.file(QStringLiteral("T.DB")));
    t.open();
    const QStringList words = {QStringLiteral("ขา"), QStringLiteral("ไก่"),  QStringLiteral("กา"),
                               QStringLiteral("b"),  QStringLiteral("เกา"), QStringLiteral("B"),
                               QStringLiteral("a"),  QStringLiteral("คน"),  QStringLiteral("A")};
    QList<QVariantList> rows;
    for (const QString &w : words)
        rows << QVariantList{w};
    appendRows(t, {QStringLiteral("Name")}, rows);

    // Sorting the words with compareText(..., false), the case-sensitive comparison, must give the
    // same order as the table key. This ties the stored order to that function.
    QStringList sorted = words;
    std::sort(sorted.begin(), sorted.end(), [](const QString &x, const QString &y) {
        return db::storage::compareText(x, y, false) < 0;
    });
    QVariantList expected;
    for (const QString &w : sorted)
        expected << w;
    EXPECT_EQ(walk(t, QStringLiteral("Name")), expected);
    // The Thai order puts Thai script first; lower case before upper at equal letters; the
    // prevowel does not lead: "ไก่" and "เกา" sort among the words of ก, before "ขา".
    EXPECT_EQ(sorted.mid(5), (QStringList{"a", "A", "b", "B"}));
    EXPECT_LT(sorted.indexOf(QStringLiteral("ไก่")), sorted.indexOf(QStringLiteral("ขา")));
    EXPECT_LT(sorted.indexOf(QStringLiteral("เกา")), sorted.indexOf(QStringLiteral("ขา")));
    EXPECT_LT(sorted.indexOf(QStringLiteral("กา")), sorted.indexOf(QStringLiteral("ขา")));
    EXPECT_LT(sorted.indexOf(QStringLiteral("ขา")), sorted.indexOf(QStringLiteral("คน")));

    // The last argument turns case folding on: with true, "abc" and "ABC" compare equal, and with
    // false they differ.
    EXPECT_EQ(db::storage::compareText(QStringLiteral("abc"), QStringLiteral("ABC"), true), 0);
    EXPECT_NE(db::storage::compareText(QStringLiteral("abc"), QStringLiteral("ABC"), false), 0);
    t.setIndexName(QStringLiteral("CiInd"));
    // "b" was appended before "B". The two tie under CiInd, and the walk goes from "b" to "B".
    ASSERT_TRUE(t.findKey({"b"}));
    EXPECT_EQ(t.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("b"));
    t.next();
    EXPECT_EQ(t.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("B"));
}

// Texts that differ only in punctuation or symbols are different keys in both orders;
// only letter case is folded by the case-insensitive one.
TEST(TableCollation, PunctuationCountsAndOnlyCaseIsFolded)
{
    struct Case {
        const char *a;
        const char *b;
        bool equalIgnoringCase;
    };
    // equalIgnoringCase is true only where the strings differ in nothing but letter case. A
    // hyphen, dot, star or space keeps two texts apart even with case folded.
    const Case cases[] = {
        {"PEN1*", "PEN1", false}, {"SOW-1", "SOW1", false}, {"A.B", "AB", false},
        {"sow-1", "SOW-1", true}, {"กา", "กา", true},       {"Pen 1", "pen1", false},
    };
    for (const Case &c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(db::storage::compareText(a, b, true) == 0, c.equalIgnoringCase) << c.a << " " << c.b;
        // Without folding, compareText reports equality exactly when the two strings are
        // identical.
        EXPECT_EQ(db::storage::compareText(a, b, false) == 0, a == b) << c.a << " " << c.b;
    }

    testsupport::TempFolder folder;
    // A unique case-insensitive index on Name checks that only case is folded when uniqueness is
    // enforced.
    create(folder.path(), makeDef(QStringLiteral("T.DB"), {{"Name", FieldType::Alpha, 20}}, 1,
                                  {index(QStringLiteral("CiInd"), {QStringLiteral("Name")},
                                         IndexOption::CaseInsensitive | IndexOption::Unique)}));
    Table t;
    t.setTableName(folder.file(QStringLiteral("T.DB")));
    t.open();
    appendRows(t, {QStringLiteral("Name")}, {{QStringLiteral("PEN1*")}, {QStringLiteral("SOW-1")}});
    // "pen1" does not match "PEN1*": the star still counts after case is folded.
    EXPECT_FALSE(t.locate(QStringLiteral("Name"), {QStringLiteral("pen1")},
                          db::LocateOption::CaseInsensitive));
    EXPECT_TRUE(t.locate(QStringLiteral("Name"), {QStringLiteral("pen1*")},
                         db::LocateOption::CaseInsensitive));
    // A unique case-insensitive index holds "SOW1" beside "SOW-1".
    appendRows(t, {QStringLiteral("Name")}, {{QStringLiteral("SOW1")}});
    // Three rows confirm that "SOW1" was accepted beside "SOW-1" and did not break the unique
    // index.
    EXPECT_EQ(t.recordCount(), 3);
}

TEST(TableOpen, NamesResolveWithoutRegardToCaseAndMissingTablesRaise)
{
    testsupport::TempFolder folder;
    create(folder.path(), makeDef(QStringLiteral("UserData.DB"), {{"Id", FieldType::Long}}, 1));
    // A code of 0 means the open must succeed. With an empty folder, the table name is itself a
    // full path.
    struct Case {
        QString folder, name;
        int code;
    };
    const QList<Case> cases = {
        {folder.path(), QStringLiteral("USERDATA.db"), 0},
        {QString(), folder.file(QStringLiteral("userdata.DB")), 0},
        {folder.path(), QStringLiteral("Missing.DB"), db::ErrorCode::NoSuchTable},
    };
    for (const Case &c : cases) {
        Table t;
        t.setDatabaseName(c.folder);
        t.setTableName(c.name);
        // code starts at -1, so the check below also proves tryOpen writes 0 on success and not
        // only on failure.
        int code = -1;
        QString message;
        // tryOpen reports failure through its result, code and message instead of raising. The
        // message is printed only if the check fails.
        EXPECT_EQ(t.tryOpen(&code, &message), c.code == 0) << message.toStdString();
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(t.exists(), c.code == 0);
        if (c.code == 0) {
            // However the name was spelled, filePath gives the file's own spelling on disk, and
            // the stored definition can be read after opening.
            EXPECT_EQ(QFileInfo(t.filePath()).fileName(), QStringLiteral("UserData.DB"));
            EXPECT_EQ(t.definition().fields.first().name, QStringLiteral("Id"));
        }
    }
}

TEST(TableThreads, ACursorUsedOnAnotherThreadThanItsOwnStopsTheProgram)
{
    // Death tests that start threads need the threadsafe style. It runs the statement in a fresh
    // child process, so the parent's Table is not touched by the abort.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testsupport::TempFolder folder;
    create(folder.path(), makeDef(QStringLiteral("Threads.DB"), {{"Id", FieldType::Long}}, 1));
    Table t;
    t.setDatabaseName(folder.path());
    t.setTableName(QStringLiteral("Threads.DB"));
    t.open();
    // Reading state() from another thread is allowed and must not stop the program.
    std::thread([&] { EXPECT_EQ(t.state(), db::TableState::Browse); }).join(); // no engine use
    // Using the cursor from a thread other than the one that opened it must abort, with a message
    // containing "thread that opened it".
    EXPECT_DEATH(std::thread([&] { t.first(); }).join(), "thread that opened it");
    // Back on the opening thread, the same cursor still works.
    t.first(); // its own thread
}

} // namespace

// Key or index values of another kind than their field (text and blobs in a number key,
// a blob in a text index, as a damaged or foreign file holds them) are walked once each,
// in the engine's order (after the field's own values), both ways, across window borders.
TEST(TableForeignKeys, RowsWithValuesOfAnotherKindAreReadOnceAndNeverStallTheWalk)
{
    // Walks Seq in one direction and stops at 1000 entries. A walk that stalls or loops then ends
    // with a wrong list instead of hanging the test.
    auto steps = [](Table &t, bool forward) {
        QVariantList ids;
        forward ? t.first() : t.last();
        while (!(forward ? t.eof() : t.bof()) && ids.size() < 1000) {
            ids << t.fieldByName(QStringLiteral("Seq")).value();
            forward ? t.next() : t.prior();
        }
        return ids;
    };
    // Around the first window's last row, so that a foreign row ends a window.
    for (const int plain : {60, 61, 62, 63, 125, 190}) {
        // Each size gets a fresh folder and table, so the foreign rows always follow exactly
        // `plain` ordinary rows.
        SCOPED_TRACE(plain);
        testsupport::TempFolder folder;
        const QString path = create(folder.path(), makeDef(QStringLiteral("Odd.DB"),
                                                           {{"Id", FieldType::Long},
                                                            {"Name", FieldType::Alpha, 20},
                                                            {"Seq", FieldType::Long}},
                                                           1, {index("ByName", {"Name"})}));
        // Writes straight into the file's data table with SQL, bypassing Table. This is how the
        // text and blob values get into the Long Id and the Alpha Name. Id -5 is a proper integer,
        // while its Name is a blob.
        testfixture::runSql(
            path, QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                                 "WHERE i < %1) INSERT INTO data (Id, Name, Seq) "
                                 "SELECT i, printf('n%05d', i), i FROM c;"
                                 "INSERT INTO data VALUES ('', 'x1', 9001);"
                                 "INSERT INTO data VALUES ('abc', 'x2', 9002);"
                                 "INSERT INTO data VALUES (X'01', X'02', 9003);"
                                 "INSERT INTO data VALUES (-5, X'03', 9004);")
                      .arg(plain));
        // Expected key order follows SQLite's ordering of stored values: numbers before text, and
        // text before blobs. So -5 (Seq 9004) comes first, then Ids 1..plain, then the text Ids ''
        // and 'abc' (9001, 9002), then the blob (9003).
        QVariantList expected;
        expected << 9004;
        for (int i = 1; i <= plain; ++i)
            expected << i;
        expected << 9001 << 9002 << 9003;
        for (const QString &order : {QString(), QStringLiteral("ByName")}) {
            SCOPED_TRACE(order.toStdString());
            Table t;
            t.setTableName(path);
            t.setIndexName(order);
            t.open();
            const QVariantList forward = steps(t, true);
            QVariantList backward = steps(t, false);
            // The backward walk is reversed so that it can be compared with the forward one entry
            // by entry.
            std::reverse(backward.begin(), backward.end());
            EXPECT_EQ(forward.size(), expected.size());
            EXPECT_EQ(forward, backward);
            // Sorting both lists by Seq compares them as collections. Each row must appear exactly
            // once in any order, including ByName, where no exact order is asserted.
            QVariantList sorted = forward;
            std::sort(sorted.begin(), sorted.end(),
                      [](const QVariant &a, const QVariant &b) { return a.toInt() < b.toInt(); });
            QVariantList want = expected;
            std::sort(want.begin(), want.end(),
                      [](const QVariant &a, const QVariant &b) { return a.toInt() < b.toInt(); });
            EXPECT_EQ(sorted, want); // every row once
            // Only the key order has its exact sequence checked against expected.
            if (order.isEmpty()) {
                EXPECT_EQ(forward, expected);
            }
        }
    }
}
