/*
 * Tests the file-set helpers. They map companion names such as .PX, .XG0 or .MB files to their
 * table file, shrink template lists to table files and check presence without letter case. They
 * also match patterns while skipping transient and companion files, and copy or remove table files
 * together with their journals. Table files are created through storage and filled with raw SQL.
 * The last test kills a child writer inside a transaction, so the copy must give the table as it
 * was before that transaction.
 */
#include "db/fileset.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/storage.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace db;

namespace {

// Creates or truncates the file and writes `bytes`; a failed open ends only this helper through
// the ASSERT, and the calling test goes on.
void touch(const QString &path, const QByteArray &bytes = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Two fields with Code as the one key field; the Alpha size of 60 holds the 60-digit names the
// interrupted writer inserts.
TableDef smallDef(const QString &fileName)
{
    TableDef def;
    def.fileName = fileName;
    FieldDef code;
    code.name = "Code";
    code.type = FieldType::Long;
    FieldDef name;
    name.name = "Name";
    name.type = FieldType::Alpha;
    name.size = 60;
    def.fields = {code, name};
    def.keyFieldCount = 1;
    return def;
}

// The {name} form in the query names the table file `file` inside `folder`.
int rowCount(const QString &folder, const QString &file)
{
    Query q(folder);
    return q.selectAll("SELECT count(*) FROM {" + file + "}")[0][0].toInt();
}

} // namespace

TEST(FileSet, CompanionNames)
{
    struct Case {
        const char *name;
        bool companion;
        const char *owner;
    };
    // Each case gives a file name, whether it is a companion and its owner. A non-companion owns
    // itself, and a companion's owner keeps the name's stem with .DB, as "sh.yg6" gives "sh.DB".
    const Case cases[] = {
        {"SH.DB", false, "SH.DB"},
        {"SH.PX", true, "SH.DB"},
        {"SH.XG0", true, "SH.DB"},
        {"sh.yg6", true, "sh.DB"},
        {"TempInv.XG5", true, "TempInv.DB"},
        {"Clients.YGA", true, "Clients.DB"},
        {"Stock.X02", true, "Stock.DB"},
        {"Stock.Y0F", true, "Stock.DB"},
        {"Memo.MB", true, "Memo.DB"},
        {"a.VAL", true, "a.DB"},
        {"a.tv", true, "a.DB"},
        {"Farm.pam", false, "Farm.pam"},
        {"FarmData.def", false, "FarmData.def"},
        {"Stock.XGZ", false, "Stock.XGZ"},
        {"Stock.X", false, "Stock.X"},
        {"XG0", false, "XG0"},
        {"UnitName.db", false, "UnitName.db"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fileset::isCompanion(c.name), c.companion) << c.name;
        EXPECT_EQ(fileset::ownerTable(c.name), QString(c.owner)) << c.name;
    }
}

TEST(FileSet, TemplateListsMapToTheirTableFiles)
{
    // The sow template set: 24 names, two tables.
    QStringList sow{"SE.DB",  "SE.PX",  "SE.XG0", "SE.YG0", "SE.XG1",
                    "SE.YG1", "SE.XG2", "SE.YG2", "SH.DB",  "SH.PX"};
    // Seven pairs SH.XG0..SH.XG6 and SH.YG0..SH.YG6 add 14 names to the 10 above, making the 24
    // checked next.
    for (int i = 0; i <= 6; ++i)
        sow << QString("SH.XG%1").arg(i) << QString("SH.YG%1").arg(i);
    ASSERT_EQ(sow.size(), 24);
    EXPECT_EQ(fileset::tableFiles(sow), (QStringList{"SE.DB", "SH.DB"}));
    // Repeated names in another spelling count once; other files of a list stay.
    EXPECT_EQ(fileset::tableFiles({"Farm.pam", "a.DB", "A.db", "a.PX", "", "b.DB"}),
              (QStringList{"Farm.pam", "a.DB", "b.DB"}));
}

TEST(FileSet, PresenceIsCheckedOnTheTableFileWithoutLetterCase)
{
    testsupport::TempFolder folder;
    touch(folder.file("clients.db"));
    touch(folder.file("TrackTB.DB"));
    const QStringList clients{"Clients.DB", "Clients.PX", "Clients.XG0", "Clients.YG0"};
    EXPECT_TRUE(fileset::allPresent(folder.path(), clients));
    // Only the table file is returned, spelled as it is on disk ("clients.db"), although the list
    // names it "Clients.DB".
    EXPECT_EQ(fileset::existingFiles(folder.path(), clients),
              QStringList{folder.file("clients.db")});
    const QStringList mixed{"TrackTB.DB", "TrackTB.PX", "WatchHead.DB", "WatchHead.XG0",
                            "WatchBody.DB"};
    EXPECT_FALSE(fileset::allPresent(folder.path(), mixed));
    // WatchHead.DB is named once, for itself and its companion WatchHead.XG0, so each missing
    // table appears once by its table file.
    EXPECT_EQ(fileset::missingFiles(folder.path(), mixed),
              (QStringList{"WatchHead.DB", "WatchBody.DB"}));
}

TEST(FileSet, PatternsSkipTransientFilesAndCompanions)
{
    testsupport::TempFolder folder;
    for (const char *name : {"FarmName.DB", "FarmName.DB-journal", "FarmName.PX", "farmname.txt",
                             "FarmNames.DB", "tables.lck", "UnitName.DB", "UnitName.db-wal"})
        touch(folder.file(name));
    // FarmName.PX is a companion and FarmName.DB-journal is transient, so both are left out;
    // FarmNames.DB does not match the pattern.
    EXPECT_EQ(fileset::matchFiles(folder.path(), "FarmName.*"),
              (QStringList{folder.file("FarmName.DB"), folder.file("farmname.txt")}));
    // Of the eight files, the journal, the .PX companion, tables.lck and the -wal file are
    // skipped, leaving four.
    EXPECT_EQ(fileset::matchFiles(folder.path(), "*").size(), 4);
    for (const char *name : {"tables.lck", "TABLES.LCK", "X.DB-journal", "x.db-wal", "x.db-shm"})
        EXPECT_TRUE(fileset::isTransientFile(name)) << name;
    for (const char *name : {"X.DB", "journal.DB", "tables.lck.bak"})
        EXPECT_FALSE(fileset::isTransientFile(name)) << name;
}

TEST(FileSet, CopyReplacesTheTargetAndRemoveTakesTheJournal)
{
    testsupport::TempFolder folder;
    const QString source = folder.file("Clients.DB");
    storage::createTableFile(source, smallDef("Clients.DB"));
    sqlite3 *c = sql::openConnection(source, SQLITE_OPEN_READWRITE);
    sql::execute(c, "INSERT INTO data VALUES (1, 'หนึ่ง'), (2, 'สอง')");
    sql::close(c);

    const QString target = folder.subfolder("farm") + "/Clients.DB";
    touch(target, "an older file in the way");
    // The stale journal must be removed rather than applied to the copied table; the row count of
    // 2 below shows the target holds the source's rows.
    touch(target + "-journal", "a stale journal that must never be applied");
    QString error;
    ASSERT_TRUE(fileset::copyTableFile(source, target, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target + "-journal"));
    EXPECT_EQ(rowCount(folder.file("farm"), "Clients.DB"), 2);

    // A file that is not a table is copied as it is.
    touch(folder.file("Farm.pam"), "[Farm]\nName=ทดสอบ\n");
    ASSERT_TRUE(fileset::copyTableFile(folder.file("Farm.pam"), folder.file("farm/Farm.pam")));
    QFile copied(folder.file("farm/Farm.pam"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("[Farm]\nName=ทดสอบ\n"));

    // A failed copy fills `error` and leaves no target file behind.
    EXPECT_FALSE(fileset::copyTableFile(folder.file("Missing.DB"), folder.file("x.DB"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder.file("x.DB")));

    // A journal placed beside the target again checks that removeTableFile deletes it together
    // with the table.
    touch(target + "-journal");
    EXPECT_TRUE(fileset::removeTableFile(target));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(target + "-journal"));
}

// A writer killed in the middle of a transaction leaves the table file half written and a
// hot journal beside it; a copy must give the table as it was before that transaction.
TELLORN_CHILD(fileset_interrupted_writer)
{
    // args.value(0) is the table path the parent passes when it starts this child.
    sqlite3 *c = db::sql::openConnection(args.value(0), SQLITE_OPEN_READWRITE);
    // A cache of two pages makes SQLite spill changed pages into the file before the transaction
    // ends, so the 5001 inserted rows of 60-digit names and the UPDATE leave the file half written
    // and the journal hot.
    db::sql::execute(c, "PRAGMA cache_size = 2; BEGIN; "
                        "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n "
                        "WHERE i < 6000) INSERT INTO data SELECT i, printf('%060d', i) FROM n; "
                        "UPDATE data SET Name = 'changed'");
    // The parent waits for this line before the kill, so the kill always falls inside the open
    // transaction.
    testsupport::tellParent("written");
    testsupport::readFromParent(); // killed while waiting here
    return 0;
}

TEST(FileSet, CopyOfATableWithAHotJournalIsTheCommittedTable)
{
    testsupport::TempFolder folder;
    const QString source = folder.file("Stock.DB");
    storage::createTableFile(source, smallDef("Stock.DB"));
    sqlite3 *c = sql::openConnection(source, SQLITE_OPEN_READWRITE);
    sql::execute(c, "INSERT INTO data VALUES (1, 'one'), (2, 'two'), (3, 'three')");
    sql::close(c);

    testsupport::ChildProcess writer("fileset_interrupted_writer", {source});
    ASSERT_EQ(writer.readLine(), QStringLiteral("written"));
    writer.kill();
    // Without the hot journal the copy would have nothing to roll back and the test would prove
    // nothing.
    ASSERT_TRUE(QFileInfo::exists(source + "-journal"));

    const QString target = folder.file("Copy.DB");
    QString error;
    ASSERT_TRUE(fileset::copyTableFile(source, target, &error)) << error.toStdString();
    // Three rows, with Code 2 still named "two", show that both the inserted rows and the UPDATE
    // of the killed writer were rolled back in the copy.
    EXPECT_EQ(rowCount(folder.path(), "Copy.DB"), 3);
    Query q(folder.path());
    EXPECT_EQ(q.selectAll("SELECT Name FROM {Copy.DB} WHERE Code = 2")[0][0].toString(),
              QStringLiteral("two"));
}
