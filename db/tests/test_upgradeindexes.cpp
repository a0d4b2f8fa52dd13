// A table file made before its program defined some of its indexes gets them when a process
// first opens it, once, under the table's locks; a table held elsewhere or inside a change is
// left for a later opening at once, without waiting, and a process killed while adding leaves
// the table as it was.
#include "db/indexupgrade.h"
#include "db/bulkwriter.h"
#include "db/query.h"
#include "db/restructure.h"
#include "db/retry.h"
#include "db/storage.h"
#include "db/table.h"
#include "db/transaction.h"

#include "tablefixtures.h"
#include "testsupport/pausevfs.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using db::FieldType;
using db::IndexOption;
using db::Table;
using testsupport::ChildProcess;
using namespace tablefixtures;

namespace {

const QString UpStock = QStringLiteral("UpStock.DB");

// The table as this program defines it: lines by product, the day they were written and the
// day they were received.
db::TableDef upStockDef()
{
    return makeDef(UpStock,
                   {{"Id", FieldType::Long},
                    {"Code", FieldType::Long},
                    {"Day", FieldType::Date},
                    {"Got", FieldType::Date},
                    {"Name", FieldType::Alpha, 20}},
                   1,
                   {index(QStringLiteral("DayInd"), {"Day"}),
                    index(QStringLiteral("CodeGotInd"), {"Code", "Got", "Day"}),
                    index(QStringLiteral("NameInd"), {"Name"}, IndexOption::CaseInsensitive)});
}

// A table whose program defines, after a new index, a unique one that the lines break.
db::TableDef upCodesDef()
{
    db::TableDef def = upStockDef();
    def.fileName = QStringLiteral("UpCodes.DB");
    def.indexes = {index(QStringLiteral("DayInd"), {"Day"}),
                   index(QStringLiteral("GotInd"), {"Got"}),
                   index(QStringLiteral("CodeInd"), {"Code"}, IndexOption::Unique)};
    return def;
}

const db::SchemaRegistrar upgradeRegistrar{{.define = upStockDef}, {.define = upCodesDef}};

constexpr int RowCount = 300;

struct Line {
    int id = 0;
    int code = 0;
    double day = 0;
    double got = 0;
    QString name;
};

std::vector<Line> lines()
{
    std::vector<Line> rows;
    for (int i = 1; i <= RowCount; ++i) {
        const double day = 45000 + (i * 37) % 50;
        rows.push_back(
            {i, i % 7, day, day + i % 3, QStringLiteral("ชื่อ %1").arg((i * 13) % RowCount)});
    }
    return rows;
}

// The ids in an index's order: its key, then the row's place.
QVariantList idsOrdered(const std::function<int(const Line &, const Line &)> &compareKeys)
{
    std::vector<Line> rows = lines();
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const Line &a, const Line &b) { return compareKeys(a, b) < 0; });
    QVariantList ids;
    for (const Line &l : rows)
        ids << l.id;
    return ids;
}

template <typename T> int compareValues(const T &a, const T &b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

QVariantList idsByDay()
{
    return idsOrdered([](const Line &a, const Line &b) { return compareValues(a.day, b.day); });
}

QVariantList idsByCodeGotDay()
{
    return idsOrdered([](const Line &a, const Line &b) {
        if (const int c = compareValues(a.code, b.code))
            return c;
        if (const int c = compareValues(a.got, b.got))
            return c;
        return compareValues(a.day, b.day);
    });
}

QVariantList idsByNameAnyCase()
{
    return idsOrdered([](const Line &a, const Line &b) {
        return db::storage::compareText(a.name, b.name, true);
    });
}

// The file an earlier version made: the program's fields (less the one `without` names) and
// only the indexes given, filled without opening it the usual way. Returns its path.
QString makeOlderTable(const QString &folder, const QList<db::IndexDef> &indexes,
                       const QString &without = {}, const QString &fileName = UpStock)
{
    db::TableDef def = upStockDef();
    def.fileName = fileName;
    def.indexes = indexes;
    def.fields.removeIf([&](const db::FieldDef &f) { return f.name == without; });
    const QString path = QDir(folder).filePath(fileName);
    db::BulkTableWriter writer(path, def);
    for (const Line &l : lines()) {
        const QVariantList values{l.id, l.code, l.day, l.got, l.name};
        int column = 0;
        for (const char *field : {"Id", "Code", "Day", "Got", "Name"}) {
            const int at = def.fieldIndex(QString::fromLatin1(field));
            if (at >= 0)
                writer.setValue(at, values.at(column));
            ++column;
        }
        writer.appendRow();
    }
    writer.finish(1);
    return path;
}

// The indexes of the table before the product-and-receipt index was defined.
QList<db::IndexDef> olderIndexes()
{
    return {index(QStringLiteral("DayInd"), {"Day"}),
            index(QStringLiteral("NameInd"), {"Name"}, IndexOption::CaseInsensitive)};
}

// Indexes as "name:fields:options", sorted, on one line.
std::string linesOf(const QList<db::IndexDef> &indexes)
{
    QStringList lines;
    for (const db::IndexDef &ix : indexes)
        lines << ix.name + u':' + db::fieldList(ix.fields) + u':' +
                     QString::number(ix.options.toInt());
    lines.sort();
    return lines.join(u' ').toStdString();
}

// The file's indexes.
std::string indexesOf(const QString &path)
{
    return linesOf(db::readIndexDefs(path));
}

std::string programIndexes()
{
    const db::TableDef def = upStockDef();
    return linesOf(QList<db::IndexDef>{def.primaryIndex()} + def.secondaryIndexes());
}

// SQLite's count of the changes committed to the file (its header's bytes 24 to 27).
QByteArray changeCounter(const QString &path)
{
    return testsupport::readBytes(path).mid(24, 4);
}

void openAt(Table &t, const QString &path, bool readOnly = false)
{
    t.setTableName(path);
    t.setReadOnly(readOnly);
    t.open();
}

// The ids in the order of the index, as a cursor walks it.
QVariantList idsBy(const QString &path, const QString &indexName)
{
    Table t;
    openAt(t, path);
    t.setIndexName(indexName);
    return walk(t, QStringLiteral("Id"));
}

struct Opener {
    const char *name;
    std::function<void(const QString &path)> open;
};

const Opener openers[] = {
    {"cursor",
     [](const QString &path) {
         Table t;
         openAt(t, path);
     }},
    {"read-only cursor",
     [](const QString &path) {
         Table t;
         openAt(t, path, true);
     }},
    {"query",
     [](const QString &path) {
         db::Query q(QFileInfo(path).absolutePath());
         q.setReadOnly(true);
         q.selectAll(QStringLiteral("select count(*) from {%1}").arg(QFileInfo(path).fileName()));
     }},
};

} // namespace

TEST(IndexUpgrade, AnOlderTableGetsItsProgramsIndexesWhenFirstOpenedAndLaterOpensWriteNothing)
{
    for (const Opener &opener : openers) {
        SCOPED_TRACE(opener.name);
        testsupport::TempFolder folder;
        const QString path = makeOlderTable(folder.path(), olderIndexes());
        ASSERT_NE(indexesOf(path), programIndexes());

        opener.open(path);
        EXPECT_EQ(indexesOf(path), programIndexes());
        // The rows, walked through the new indexes and an old one.
        EXPECT_EQ(idsBy(path, QStringLiteral("CodeGotInd")), idsByCodeGotDay());
        EXPECT_EQ(idsBy(path, QStringLiteral("NameInd")), idsByNameAnyCase());
        EXPECT_EQ(idsBy(path, QStringLiteral("DayInd")), idsByDay());

        const QByteArray counter = changeCounter(path);
        for (const Opener &again : openers)
            again.open(path);
        EXPECT_EQ(changeCounter(path), counter);
    }
}

// An index the file carries under a defined name in another form (here without its
// case-insensitive order) stays as it is: only what is missing is added.
TEST(IndexUpgrade, AnIndexCarriedInAnotherFormStaysAsItIs)
{
    testsupport::TempFolder folder;
    const QList<db::IndexDef> older = {index(QStringLiteral("DayInd"), {"Day"}),
                                       index(QStringLiteral("NameInd"), {"Name"})};
    const QString path = makeOlderTable(folder.path(), older);
    openers[0].open(path);
    EXPECT_EQ(indexesOf(path), linesOf(QList<db::IndexDef>{upStockDef().primaryIndex(),
                                                           index(QStringLiteral("CodeGotInd"),
                                                                 {"Code", "Got", "Day"})} +
                                       older));
}

TEST(IndexUpgrade, WhatMayNotBeChangedOnOpeningIsLeftAsItIs)
{
    const std::string older =
        linesOf(QList<db::IndexDef>{upStockDef().primaryIndex()} + olderIndexes());
    struct Case {
        const char *name;
        std::function<QString(const QString &folder)> make;
        std::string expected; // the indexes after the opening
    };
    const Case cases[] = {
        {"a table this program does not define",
         [](const QString &folder) {
             return makeOlderTable(folder, olderIndexes(), {}, QStringLiteral("UpOther.DB"));
         },
         older},
        {"a table whose indexes are being made again (no primary key)",
         [](const QString &folder) {
             const QString path = makeOlderTable(folder, olderIndexes());
             db::dropAllIndexes(path);
             return path;
         },
         {}},
        {"an index naming a field the table lacks",
         [](const QString &folder) {
             return makeOlderTable(folder, olderIndexes(), QStringLiteral("Got"));
         },
         linesOf({upStockDef().primaryIndex(), index(QStringLiteral("DayInd"), {"Day"}),
                  index(QStringLiteral("NameInd"), {"Name"}, IndexOption::CaseInsensitive)})},
        {"rows that break a unique index: none is added",
         [](const QString &folder) {
             return makeOlderTable(folder, olderIndexes(), {}, QStringLiteral("UpCodes.DB"));
         },
         older},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder folder;
        const QString path = c.make(folder.path());
        const QStringList rows = testsupport::tableRows(path);
        EXPECT_EQ(indexesOf(path), c.expected);
        EXPECT_EQ(rows.size(), RowCount);
        EXPECT_EQ(testsupport::tableRows(path), rows);
    }
}

TEST(IndexUpgrade, ATableOpenedInsideAChangeGetsItsIndexesAtTheNextOpening)
{
    testsupport::TempFolder folder;
    const QString path = makeOlderTable(folder.path(), olderIndexes());
    const std::string older = indexesOf(path);
    {
        db::Transaction change;
        Table t;
        openAt(t, path);
        t.first();
        t.edit();
        t.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("แก้"));
        t.post();
        change.commit();
    }
    EXPECT_EQ(indexesOf(path), older);
    {
        Table side;
        openAt(side, create(folder.path(),
                            makeDef(QStringLiteral("UpSide.DB"), {{"Id", FieldType::Long}}, 1)));
        db::ReadSnapshot snapshot({&side});
        Table t;
        openAt(t, path);
    }
    EXPECT_EQ(indexesOf(path), older);
    Table t;
    openAt(t, path);
    EXPECT_EQ(indexesOf(path), programIndexes());
    EXPECT_EQ(t.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("แก้"));
}

// A child process as a workstation of the earlier version, which defines only the older
// indexes.
void actAsEarlierVersion()
{
    db::TableDef def = upStockDef();
    def.indexes = olderIndexes();
    db::SchemaRegistry::add(def);
}

// args: path, "table" or "record". Holds the table's write lock or a record's lock until told.
TELLORN_CHILD(upgradeHoldLock)
{
    actAsEarlierVersion();
    Table t;
    openAt(t, args.value(0));
    if (args.value(1) == QLatin1String("table"))
        t.lockTable();
    else
        t.lockRecord();
    testsupport::tellParent(QStringLiteral("held"));
    testsupport::readFromParent();
    return 0;
}

// args: path, "read" or "write". Another program's transaction on the file, held until told:
// a read (a long report, an earlier version's read snapshot) or a write.
TELLORN_CHILD(upgradeHoldFile)
{
    sqlite3 *handle = nullptr;
    if (sqlite3_open_v2(args.value(0).toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK)
        return 1;
    db::storage::registerCollations(handle);
    const char *hold = args.value(1) == QLatin1String("read")
                           ? "BEGIN; SELECT count(*) FROM data"
                           : "BEGIN IMMEDIATE; DELETE FROM _meta WHERE key = 'none'";
    if (sqlite3_exec(handle, hold, nullptr, nullptr, nullptr) != SQLITE_OK)
        return 1;
    testsupport::tellParent(QStringLiteral("held"));
    testsupport::readFromParent();
    sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    return 0;
}

// Nothing the opening does waits for the holder: no busy wait, no second attempt, and the
// rows read as they stand; the next opening after the hold adds the indexes.
TEST(IndexUpgrade, ATableAnotherProcessHoldsOpensAtOnceAsItIsAndGetsItsIndexesLater)
{
    struct Case {
        const char *hold;
        const char *child;
    };
    const Case cases[] = {{"table", "upgradeHoldLock"},
                          {"record", "upgradeHoldLock"},
                          {"read", "upgradeHoldFile"},
                          {"write", "upgradeHoldFile"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hold);
        testsupport::TempFolder folder;
        const QString path = makeOlderTable(folder.path(), olderIndexes());
        const std::string older = indexesOf(path);
        {
            ChildProcess child(QString::fromLatin1(c.child), {path, QString::fromLatin1(c.hold)});
            ASSERT_EQ(child.readLine(), QStringLiteral("held"));
            const quint64 waits = db::busyWaitCount();
            for (const Opener &opener : openers) {
                SCOPED_TRACE(opener.name);
                opener.open(path);
                EXPECT_EQ(db::busyWaitCount(), waits);
            }
            Table t;
            openAt(t, path);
            EXPECT_EQ(walk(t, QStringLiteral("Id")).size(), RowCount);
            t.close();
            EXPECT_EQ(db::busyWaitCount(), waits);
            EXPECT_EQ(indexesOf(path), older);
            child.writeLine(QStringLiteral("let go"));
            EXPECT_EQ(child.waitForExit(), 0);
        }
        Table t;
        openAt(t, path);
        EXPECT_EQ(indexesOf(path), programIndexes());
        EXPECT_EQ(idsBy(path, QStringLiteral("CodeGotInd")), idsByCodeGotDay());
    }
}

// args: path. An earlier version's walk of the table by day: half of it, then, when told, the rest;
// prints the ids.
TELLORN_CHILD(upgradeWalkByDay)
{
    actAsEarlierVersion();
    Table t;
    openAt(t, args.value(0));
    t.setIndexName(QStringLiteral("DayInd"));
    QStringList ids;
    t.first();
    for (int i = 0; i < RowCount / 2; ++i, t.next())
        ids << t.fieldByName(QStringLiteral("Id")).asString();
    testsupport::tellParent(QStringLiteral("half"));
    testsupport::readFromParent();
    for (; !t.eof(); t.next())
        ids << t.fieldByName(QStringLiteral("Id")).asString();
    testsupport::tellParent(ids.join(u' '));
    return 0;
}

TEST(IndexUpgrade, AWalkInAnotherProcessGoesOnWhileTheIndexesAreAdded)
{
    testsupport::TempFolder folder;
    const QString path = makeOlderTable(folder.path(), olderIndexes());
    QStringList expected;
    for (const QVariant &id : idsByDay())
        expected << id.toString();
    const std::string older = indexesOf(path);
    ChildProcess child(QStringLiteral("upgradeWalkByDay"), {path});
    ASSERT_EQ(child.readLine(), QStringLiteral("half"));
    EXPECT_EQ(indexesOf(path), older);
    {
        Table t;
        openAt(t, path);
    }
    EXPECT_EQ(indexesOf(path), programIndexes());
    child.writeLine(QStringLiteral("go on"));
    EXPECT_EQ(child.readLine(), expected.join(u' '));
    EXPECT_EQ(child.waitForExit(), 0);
}

// args: path. Opens the table and is stopped in the commit that adds its indexes.
TELLORN_CHILD(upgradeStopped)
{
    testsupport::pausevfs::install();
    testsupport::pausevfs::stopAtDatabaseSync(1);
    Table t;
    openAt(t, args.value(0));
    testsupport::tellParent(QStringLiteral("not stopped"));
    return 1;
}

TEST(IndexUpgrade, AProcessKilledWhileAddingLeavesTheTableAsItWasAndTheNextOpeningAddsThem)
{
    testsupport::TempFolder folder;
    const QString path = makeOlderTable(folder.path(), olderIndexes());
    const std::string older = indexesOf(path);
    {
        ChildProcess child(QStringLiteral("upgradeStopped"), {path});
        ASSERT_EQ(child.readLine(), QStringLiteral("paused"));
        child.kill();
    }
    EXPECT_TRUE(QFile::exists(path + QStringLiteral("-journal")));
    EXPECT_EQ(indexesOf(path), older);
    EXPECT_EQ(idsBy(path, QStringLiteral("DayInd")), idsByDay());
    EXPECT_EQ(indexesOf(path), programIndexes());
}

TEST(IndexUpgrade, TheDefinedIndexesAreTheProgramsOrTheFilesOwnForATableItDoesNotDefine)
{
    testsupport::TempFolder folder;
    const QString older = makeOlderTable(folder.path(), olderIndexes());
    EXPECT_EQ(linesOf(db::definedIndexes(older)), programIndexes());
    EXPECT_EQ(db::definedIndexes(older).first().options.testFlag(IndexOption::Primary), true);
    const QString other =
        makeOlderTable(folder.path(), olderIndexes(), {}, QStringLiteral("UpOther.DB"));
    EXPECT_EQ(linesOf(db::definedIndexes(other)), indexesOf(other));
    const QString lacking = makeOlderTable(folder.subfolder(QStringLiteral("b")), olderIndexes(),
                                           QStringLiteral("Got"));
    EXPECT_EQ(linesOf(db::definedIndexes(lacking)),
              linesOf({upStockDef().primaryIndex(), index(QStringLiteral("DayInd"), {"Day"}),
                       index(QStringLiteral("NameInd"), {"Name"}, IndexOption::CaseInsensitive)}));
}
