// The table layer between processes: write locks, record locks that die with their
// holder, exclusive opens, and a writer killed in the middle of its work.
#include "db/query.h"
#include "db/storage.h"
#include "db/table.h"

#include "tablefixtures.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

using db::DbError;
using db::FieldType;
using db::Table;
using testsupport::ChildProcess;
using namespace tablefixtures;
namespace Code = db::ErrorCode;

namespace {

QString makeSharedTable(const testsupport::TempFolder &folder)
{
    return create(folder.path(), makeDef(QStringLiteral("Shared.DB"),
                                         {{"Id", FieldType::Long},
                                          {"Batch", FieldType::Long},
                                          {"Payload", FieldType::Memo},
                                          {"Check", FieldType::Long}},
                                         1));
}

void openTable(Table &t, const QString &path)
{
    t.setTableName(path);
    t.open();
}

void addRow(Table &t, int id, int batch = 0, const QString &payload = QString())
{
    t.append();
    t.fieldByName(QStringLiteral("Id")).setAsInteger(id);
    t.fieldByName(QStringLiteral("Batch")).setAsInteger(batch);
    t.fieldByName(QStringLiteral("Payload")).setAsString(payload);
    t.fieldByName(QStringLiteral("Check")).setAsInteger(int(payload.size()) + id);
    t.post();
}

// args: path. Takes the table write lock, appends 100 rows under it, and releases it when told.
TELLORN_CHILD(holdWriteLock)
{
    Table t;
    openTable(t, args.value(0));
    t.lockTable();
    for (int i = 1; i <= 100; ++i)
        addRow(t, 1000 + i);
    testsupport::tellParent(QStringLiteral("locked"));
    if (testsupport::readFromParent() != QLatin1String("release"))
        return 1;
    t.unlockTable();
    testsupport::tellParent(QStringLiteral("released"));
    testsupport::readFromParent();
    return 0;
}

// args: path, id. Locks the row with that id and waits to be killed.
TELLORN_CHILD(holdRecordLock)
{
    Table t;
    openTable(t, args.value(0));
    if (!t.findKey({args.value(1).toInt()}))
        return 1;
    t.lockRecord();
    testsupport::tellParent(QStringLiteral("locked"));
    testsupport::readFromParent();
    return 0;
}

// args: path, "exclusive"|"shared". Opens the table, reports the outcome, waits, closes.
TELLORN_CHILD(openAndHold)
{
    Table t;
    t.setTableName(args.value(0));
    t.setExclusive(args.value(1) == QLatin1String("exclusive"));
    int code = 0;
    t.tryOpen(&code);
    testsupport::tellParent(QStringLiteral("open %1").arg(code));
    testsupport::readFromParent();
    t.close();
    testsupport::tellParent(QStringLiteral("closed"));
    return 0;
}

// args: path. Appends batches of 200 rows with big payloads, each batch one write-locked
// transaction, forever; reports each committed batch.
TELLORN_CHILD(writeBatches)
{
    Table t;
    openTable(t, args.value(0));
    const QString payload = QString(3000, QChar(0x0E01));
    for (int batch = 1;; ++batch) {
        t.lockTable();
        for (int i = 0; i < 200; ++i)
            addRow(t, batch * 1000 + i, batch, payload);
        t.unlockTable();
        testsupport::tellParent(QStringLiteral("batch %1").arg(batch));
    }
}

QString makeNumberedTable(const testsupport::TempFolder &folder)
{
    return create(folder.path(),
                  makeDef(QStringLiteral("Numbered.DB"),
                          {{"Ref", FieldType::AutoInc}, {"Batch", FieldType::Long}}, 1));
}

// args: path. Appends batches of 50 numbered rows, each batch under the table write lock,
// forever; reports each committed batch.
TELLORN_CHILD(appendNumbered)
{
    Table t;
    openTable(t, args.value(0));
    for (int batch = 1;; ++batch) {
        t.lockTable();
        for (int i = 0; i < 50; ++i) {
            t.append();
            t.fieldByName(QStringLiteral("Batch")).setAsInteger(batch);
            t.post();
        }
        t.unlockTable();
        testsupport::tellParent(QStringLiteral("batch %1").arg(batch));
    }
}

TEST(MultiProcess, AutoIncrementNumbersAreNeverReusedAfterAWriterIsKilled)
{
    testsupport::TempFolder folder;
    const QString path = makeNumberedTable(folder);
    ChildProcess child(QStringLiteral("appendNumbered"), {path});
    ASSERT_EQ(child.readLine(), QStringLiteral("batch 1"));
    ASSERT_EQ(child.readLine(), QStringLiteral("batch 2"));
    child.kill();

    Table t;
    openTable(t, path);
    const int rows = t.recordCount();
    EXPECT_GE(rows, 100);
    EXPECT_EQ(rows % 50, 0) << "a batch was committed in part";
    int highest = 0;
    for (t.first(); !t.eof(); t.next())
        highest = std::max(highest, t.fieldByName(QStringLiteral("Ref")).asInteger());
    EXPECT_EQ(highest, rows) << "numbers of committed rows run from 1 without gaps";
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        if (locked)
            t.lockTable();
        t.append();
        t.post();
        EXPECT_EQ(t.fieldByName(QStringLiteral("Ref")).asInteger(), ++highest);
        if (locked)
            t.unlockTable();
    }
}

TEST(MultiProcess, TableWriteLockShutsOutOtherProcessesUntilReleased)
{
    testsupport::TempFolder folder;
    const QString path = makeSharedTable(folder);
    ChildProcess child(QStringLiteral("holdWriteLock"), {path});
    ASSERT_EQ(child.readLine(), QStringLiteral("locked"));

    Table t;
    openTable(t, path);
    EXPECT_EQ(t.recordCount(), 0); // the holder's rows are not committed yet
    EXPECT_EQ(errorCode([&] { t.lockTable(); }), Code::FileLocked);
    EXPECT_EQ(errorCode([&] { addRow(t, 1); }), Code::FileLocked);
    EXPECT_EQ(t.state(), db::TableState::Insert);
    t.cancel();

    child.writeLine(QStringLiteral("release"));
    ASSERT_EQ(child.readLine(), QStringLiteral("released"));
    t.refresh();
    EXPECT_EQ(t.recordCount(), 100);
    addRow(t, 1);
    t.lockTable();
    t.unlockTable();
    child.writeLine(QStringLiteral("quit"));
    EXPECT_EQ(child.waitForExit(), 0);
    EXPECT_EQ(t.recordCount(), 101);
}

TEST(MultiProcess, RecordLockOfAKilledProcessIsReleased)
{
    testsupport::TempFolder folder;
    const QString path = makeSharedTable(folder);
    Table t;
    openTable(t, path);
    for (int id = 1; id <= 3; ++id)
        addRow(t, id);

    ChildProcess child(QStringLiteral("holdRecordLock"), {path, QStringLiteral("2")});
    ASSERT_EQ(child.readLine(), QStringLiteral("locked"));
    ASSERT_TRUE(t.findKey({2}));
    EXPECT_TRUE(t.recordLockedElsewhere());
    EXPECT_EQ(errorCode([&] { t.lockRecord(); }), Code::RecordLocked);
    EXPECT_EQ(errorCode([&] { t.edit(); }), Code::RecordLocked);
    EXPECT_EQ(errorCode([&] { t.lockTable(); }), Code::FileLocked);
    ASSERT_TRUE(t.findKey({3}));
    EXPECT_FALSE(t.recordLockedElsewhere());
    t.lockRecord();
    t.unlockRecord();

    child.kill();
    ASSERT_TRUE(t.findKey({2}));
    EXPECT_FALSE(t.recordLockedElsewhere());
    t.lockRecord();
    EXPECT_TRUE(t.recordLockedHere());
    t.edit();
    t.fieldByName(QStringLiteral("Batch")).setAsInteger(9);
    t.post();
    t.unlockRecord();
}

TEST(MultiProcess, ExclusiveOpenRefusesOthersBothWays)
{
    testsupport::TempFolder folder;
    const QString path = makeSharedTable(folder);
    {
        ChildProcess child(QStringLiteral("openAndHold"), {path, QStringLiteral("exclusive")});
        ASSERT_EQ(child.readLine(), QStringLiteral("open 0"));
        Table t;
        t.setTableName(path);
        int code = 0;
        EXPECT_FALSE(t.tryOpen(&code));
        EXPECT_EQ(code, Code::FileBusy);
        child.writeLine(QStringLiteral("close"));
        ASSERT_EQ(child.readLine(), QStringLiteral("closed"));
        EXPECT_TRUE(t.tryOpen(&code));
        EXPECT_EQ(child.waitForExit(), 0);
    }
    {
        // Nor may a table be created anew over a file another process has open.
        ChildProcess child(QStringLiteral("openAndHold"), {path, QStringLiteral("shared")});
        ASSERT_EQ(child.readLine(), QStringLiteral("open 0"));
        EXPECT_EQ(errorCode([&] { Table::createTable(path, db::storage::readDefinition(path)); }),
                  Code::FileBusy);
        child.writeLine(QStringLiteral("close"));
        ASSERT_EQ(child.readLine(), QStringLiteral("closed"));
        EXPECT_EQ(child.waitForExit(), 0);
    }
    Table shared;
    openTable(shared, path);
    ChildProcess child(QStringLiteral("openAndHold"), {path, QStringLiteral("exclusive")});
    EXPECT_EQ(child.readLine(), QStringLiteral("open %1").arg(Code::FileBusy));
    child.writeLine(QStringLiteral("quit"));
    EXPECT_EQ(child.readLine(), QStringLiteral("closed"));
    EXPECT_EQ(child.waitForExit(), 0);
}

TEST(MultiProcess, AWriterKilledMidTransactionLeavesNoPartialRows)
{
    testsupport::TempFolder folder;
    const QString path = makeSharedTable(folder);
    ChildProcess child(QStringLiteral("writeBatches"), {path});
    // Let a few batches commit, then kill the writer while it keeps writing.
    ASSERT_EQ(child.readLine(), QStringLiteral("batch 1"));
    ASSERT_EQ(child.readLine(), QStringLiteral("batch 2"));
    child.kill();

    Table t;
    openTable(t, path);
    const int rows = t.recordCount();
    EXPECT_GE(rows, 400);
    EXPECT_EQ(rows % 200, 0) << "a batch was committed in part";
    QMap<int, int> perBatch;
    t.first();
    while (!t.eof()) {
        const int id = t.fieldByName(QStringLiteral("Id")).asInteger();
        const QString payload = t.fieldByName(QStringLiteral("Payload")).asString();
        EXPECT_EQ(payload.size(), 3000);
        EXPECT_EQ(t.fieldByName(QStringLiteral("Check")).asInteger(), int(payload.size()) + id);
        ++perBatch[t.fieldByName(QStringLiteral("Batch")).asInteger()];
        t.next();
    }
    for (auto it = perBatch.cbegin(); it != perBatch.cend(); ++it)
        EXPECT_EQ(it.value(), 200) << "batch " << it.key();
    // The table takes writes again: the dead writer's locks are gone.
    t.lockTable();
    addRow(t, 1);
    t.unlockTable();
}

// args: path. Each time it is told "write", changes the row of Id 5000 (Batch 1) and adds
// the row of the next Id past 6000, each committed at once; tells what came of it.
TELLORN_CHILD(writeWhenTold)
{
    Table t;
    openTable(t, args.value(0));
    testsupport::tellParent(QStringLiteral("ready"));
    for (int added = 6001; testsupport::readFromParent() == QLatin1String("write"); ++added) {
        try {
            if (!t.findKey({5000}))
                return 1;
            t.edit();
            t.fieldByName(QStringLiteral("Batch")).setAsInteger(1);
            t.post();
            addRow(t, added);
            testsupport::tellParent(QStringLiteral("written"));
        } catch (const DbError &e) {
            testsupport::tellParent(QStringLiteral("refused %1 %2").arg(e.code()).arg(e.message()));
        }
    }
    return 0;
}

TEST(MultiProcess, AQueryOrCursorLeftPartWayHoldsNoWriterElsewhereBack)
{
    // A form keeps its query and cursors open while the user types; another workstation
    // saves meanwhile. 6,000 rows of 1,000 characters: more than a query keeps in memory,
    // so the rows past the first part are read from its temporary file.
    testsupport::TempFolder folder;
    const QString path = makeSharedTable(folder);
    constexpr int Rows = 6000;
    const QString payload(1000, QChar(0x0E01));
    {
        Table t;
        openTable(t, path);
        t.lockTable();
        for (int id = 1; id <= Rows; ++id)
            addRow(t, id, 0, payload);
        t.unlockTable();
    }
    db::Query query(folder.path());
    query.setReadOnly(true);
    query.exec(QStringLiteral("select Id, Batch, Payload, \"Check\" from {Shared.DB} order by Id"));
    Table cursor;
    openTable(cursor, path);
    cursor.first();
    int read = 0;
    // The rows as they stood when the query ran, however far the writer got since.
    auto readOn = [&](int rows) {
        for (int i = 0; i < rows && query.next(); ++i) {
            ++read;
            ASSERT_EQ(query.value(0).toInt(), read);
            ASSERT_EQ(query.value(1).toInt(), 0);
            ASSERT_EQ(query.value(2).toString(), payload);
            ASSERT_EQ(query.value(3).toInt(), int(payload.size()) + read);
            ASSERT_EQ(cursor.fieldByName(QStringLiteral("Id")).asInteger(), read);
            cursor.next();
        }
    };
    ChildProcess writer(QStringLiteral("writeWhenTold"), {path});
    ASSERT_EQ(writer.readLine(), QStringLiteral("ready"));
    readOn(10); // part way through the rows in memory
    writer.writeLine(QStringLiteral("write"));
    EXPECT_EQ(writer.readLine(), QStringLiteral("written"));
    readOn(4000); // into the rows of the temporary file
    writer.writeLine(QStringLiteral("write"));
    EXPECT_EQ(writer.readLine(), QStringLiteral("written"));
    readOn(Rows);
    EXPECT_EQ(read, Rows);
    EXPECT_FALSE(query.next());
    // The cursor went on from where it stood, into the rows added meanwhile.
    EXPECT_EQ(cursor.fieldByName(QStringLiteral("Id")).asInteger(), Rows + 1);
    cursor.next();
    EXPECT_EQ(cursor.fieldByName(QStringLiteral("Id")).asInteger(), Rows + 2);
    // Run again, the query sees both writes.
    const QList<QVariantList> now =
        query.selectAll(QStringLiteral("select count(*), sum(Batch) from {Shared.DB}"));
    ASSERT_EQ(now.size(), 1);
    EXPECT_EQ(now[0].value(0).toInt(), Rows + 2);
    EXPECT_EQ(now[0].value(1).toInt(), 1);
    writer.writeLine(QStringLiteral("quit"));
    EXPECT_EQ(writer.waitForExit(), 0);
}

} // namespace
