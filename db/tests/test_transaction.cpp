// Transaction scopes over several table files: a change lands whole or not at all, in this
// process, for a writer killed at any point of it, and for readers in other processes.
#include "db/query.h"
#include "db/recovery.h"
#include "db/storage.h"
#include "db/tableswap.h"
#include "db/table.h"
#include "db/transaction.h"

#include "sqlfixture.h"
#include "tablefixtures.h"
#include "testsupport/pausevfs.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <thread>

using db::DbError;
using db::FieldType;
using db::ReadSnapshot;
using db::Table;
using db::Transaction;
using testsupport::ChildProcess;
namespace pausevfs = testsupport::pausevfs;
using namespace tablefixtures;
namespace Code = db::ErrorCode;

namespace {

const QString HeaderFile = QStringLiteral("Header.DB");
const QString EventsFile = QStringLiteral("Events.DB");
const QString Id = QStringLiteral("Id");
const QString Count = QStringLiteral("Count");
const QString Note = QStringLiteral("Note");
const QString Ref = QStringLiteral("Ref");
const QString Seq = QStringLiteral("Seq");
const QString Payload = QStringLiteral("Payload");

// A sow's header (one row, Id 1, counting its events) and its events, numbered.
void makeTables(const QString &folder)
{
    create(folder, makeDef(HeaderFile,
                           {{"Id", FieldType::Long},
                            {"Count", FieldType::Long},
                            {"Note", FieldType::Alpha, 20}},
                           1));
    create(folder, makeDef(EventsFile,
                           {{"Ref", FieldType::AutoInc},
                            {"Seq", FieldType::Long},
                            {"Payload", FieldType::Memo}},
                           1));
    Table header;
    header.setDatabaseName(folder);
    header.setTableName(HeaderFile);
    header.open();
    appendRows(header, {Id, Count, Note}, {{1, 3, QStringLiteral("start")}});
    Table events;
    events.setDatabaseName(folder);
    events.setTableName(EventsFile);
    events.open();
    appendRows(events, {Seq, Payload}, {{1, "a"}, {2, "b"}, {3, "c"}});
}

void openIn(Table &t, const QString &folder, const QString &file)
{
    t.setDatabaseName(folder);
    t.setTableName(file);
    t.open();
}

// Every row and the counters of a table file, read past the table layer from the file as
// it stands on disk (a connection of its own sees no one's uncommitted rows).
QStringList dumpFile(const QString &path)
{
    sqlite3 *c = db::sql::openConnection(path, SQLITE_OPEN_READONLY);
    QStringList rows;
    for (const char *sql :
         {"SELECT * FROM data ORDER BY rowid", "SELECT * FROM _meta ORDER BY key"}) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(c, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cells;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                cells << QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
            rows << cells.join(QLatin1Char('|'));
        }
        sqlite3_finalize(st);
    }
    db::sql::close(c);
    return rows;
}

QStringList dumpFolder(const QString &folder)
{
    return dumpFile(QDir(folder).filePath(HeaderFile)) + QStringList{QStringLiteral("--")} +
           dumpFile(QDir(folder).filePath(EventsFile));
}

void appendEvent(Table &events, int seq, const QString &payload = QStringLiteral("x"))
{
    events.append();
    events.fieldByName(Seq).setAsInteger(seq);
    events.fieldByName(Payload).setAsString(payload);
    events.post();
}

void setCount(Table &header, int count)
{
    ASSERT_TRUE(header.findKey({1}));
    header.edit();
    header.fieldByName(Count).setAsInteger(count);
    header.post();
}

int txErrorCode(const std::function<void()> &action)
{
    try {
        action();
    } catch (const DbError &e) {
        return e.code();
    }
    return -1;
}

class TransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        makeTables(m_folder.path());
        openIn(m_header, m_folder.path(), HeaderFile);
        openIn(m_events, m_folder.path(), EventsFile);
    }
    QString folder() const { return m_folder.path(); }

    testsupport::TempFolder m_folder;
    Table m_header;
    Table m_events;
};

TEST_F(TransactionTest, AChangeThatFailsPartWayLeavesEveryTableAsItWas)
{
    // The change: two events appended (numbered), the header counted up, an old event
    // removed, the note edited. It fails after `failAfter` of its steps, with or without
    // the tables' write locks taken inside it.
    struct Case {
        int failAfter;
        bool locked;
    };
    const Case cases[] = {{1, false}, {2, false}, {3, false}, {4, false},
                          {5, false}, {2, true},  {4, true},  {5, true}};
    const QStringList before = dumpFolder(folder());
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "fail after " << c.failAfter << " locked " << c.locked);
        int step = 0;
        auto done = [&] {
            if (++step == c.failAfter)
                throw std::runtime_error("failed on purpose");
        };
        EXPECT_THROW(
            {
                Transaction change;
                if (c.locked) {
                    m_header.lockTable();
                    m_events.lockTable();
                }
                appendEvent(m_events, 4);
                done();
                appendEvent(m_events, 5);
                done();
                setCount(m_header, 5);
                done();
                EXPECT_TRUE(m_events.locate(Seq, {1}));
                m_events.deleteRecord();
                done();
                EXPECT_TRUE(m_header.findKey({1}));
                m_header.edit();
                m_header.fieldByName(Note).setAsString(QStringLiteral("changed"));
                m_header.post();
                done();
                change.commit();
            },
            std::runtime_error);
        // The locks of a failed change are released as ever; they commit nothing.
        m_header.unlockTable();
        m_events.unlockTable();
        EXPECT_EQ(dumpFolder(folder()), before);
        m_header.refresh();
        m_events.refresh();
        EXPECT_EQ(walk(m_events, Seq), (QVariantList{1, 2, 3}));
        ASSERT_TRUE(m_header.findKey({1}));
        EXPECT_EQ(m_header.fieldByName(Count).asInteger(), 3);
    }
    // The numbers the failed changes took are free again.
    appendEvent(m_events, 4);
    EXPECT_EQ(m_events.fieldByName(Ref).asInteger(), 4);
}

TEST_F(TransactionTest, CommitWritesEveryTableAtOnceAndCursorsSeeTheirOwnRows)
{
    const QStringList before = dumpFolder(folder());
    Transaction change;
    appendEvent(m_events, 4);
    setCount(m_header, 4);
    // A cursor opened inside the change sees its rows; the files do not hold them yet.
    Table other;
    openIn(other, folder(), EventsFile);
    EXPECT_EQ(other.recordCount(), 4);
    Table otherHeader;
    openIn(otherHeader, folder(), HeaderFile);
    ASSERT_TRUE(otherHeader.findKey({1}));
    EXPECT_EQ(otherHeader.fieldByName(Count).asInteger(), 4);
    EXPECT_EQ(dumpFolder(folder()), before);
    appendEvent(other, 5);
    EXPECT_TRUE(change.active());
    change.commit();
    EXPECT_FALSE(change.active());

    EXPECT_NE(dumpFolder(folder()), before);
    m_events.refresh();
    EXPECT_EQ(walk(m_events, Seq), (QVariantList{1, 2, 3, 4, 5}));
    EXPECT_EQ(walk(m_events, Ref), (QVariantList{1, 2, 3, 4, 5}));
    // After the commit, writes are single changes again.
    const QString eventsPath = QDir(folder()).filePath(EventsFile);
    const qsizetype onDisk = dumpFile(eventsPath).size();
    appendEvent(m_events, 6);
    EXPECT_EQ(dumpFile(eventsPath).size(), onDisk + 1);
}

// A walk holds a read batch on one file while it reads another; a writer elsewhere that
// commits to both has taken the second and waits for the first. The walk's wait lets go of
// its batch, so both go on at once instead of waiting out each other's busy timeout.
// Were the two to wait for each other, the writer's commit would give up after the busy
// timeout and roll back: its commit is what shows that the walk let go.
TEST_F(TransactionTest, AWalkWaitingForAWriterLetsGoOfItsOtherFiles)
{
    m_header.setReadBatch(true);
    m_events.setReadBatch(true);
    m_header.refresh();
    ASSERT_TRUE(m_header.findKey({1})); // the header file's batch is open now

    std::atomic<bool> committed = false;
    std::atomic<bool> over = false;
    QString failure;
    std::thread writer([&] {
        try {
            Table header;
            Table events;
            openIn(events, folder(), EventsFile);
            openIn(header, folder(), HeaderFile);
            Transaction change;
            appendEvent(events, 4); // the events file first: its commit takes it first
            setCount(header, 4);
            change.commit();
            committed = true;
        } catch (const DbError &e) {
            failure = e.message();
        }
        over = true;
    });

    // Wait until the writer holds the events file in its commit (readers are shut out), or
    // is over without having been seen there.
    sqlite3 *probe =
        db::sql::openConnection(QDir(folder()).filePath(EventsFile), SQLITE_OPEN_READONLY);
    sqlite3_busy_timeout(probe, 0);
    bool held = false;
    while (!held && !over) {
        held = sqlite3_exec(probe, "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                            nullptr) == SQLITE_BUSY;
        std::this_thread::yield();
    }
    db::sql::close(probe);

    int error = -1;
    try {
        m_events.refresh();
    } catch (const DbError &e) {
        error = e.code();
    }
    writer.join();
    EXPECT_TRUE(held) << "the writer never reached its commit";
    EXPECT_EQ(error, -1);
    EXPECT_TRUE(committed) << qPrintable(failure);
    m_events.refresh();
    EXPECT_EQ(walk(m_events, Seq), (QVariantList{1, 2, 3, 4}));
}

TEST_F(TransactionTest, AnInnerChangeRollsBackAloneAndTheOuterOneDecides)
{
    {
        Transaction outer;
        appendEvent(m_events, 4);
        try {
            Transaction inner;
            appendEvent(m_events, 5);
            setCount(m_header, 99);
            throw std::runtime_error("inner fails");
        } catch (const std::runtime_error &) {
        }
        {
            Transaction inner;
            appendEvent(m_events, 6);
            inner.commit();
        }
        setCount(m_header, 5);
        outer.commit();
    }
    m_events.refresh();
    EXPECT_EQ(walk(m_events, Seq), (QVariantList{1, 2, 3, 4, 6}));
    ASSERT_TRUE(m_header.findKey({1}));
    EXPECT_EQ(m_header.fieldByName(Count).asInteger(), 5);

    // An inner change committed inside an outer one that fails is undone with it.
    const QStringList before = dumpFolder(folder());
    {
        Transaction outer;
        {
            Transaction inner;
            appendEvent(m_events, 7);
            inner.commit();
        }
    }
    EXPECT_EQ(dumpFolder(folder()), before);
}

TEST_F(TransactionTest, AWriteLockTakenBeforeTheChangeCommitsItsOwnRowsWhenTheTableJoins)
{
    m_events.lockTable();
    appendEvent(m_events, 4); // under the lock alone: committed when the lock goes, as ever
    {
        Transaction change;
        appendEvent(m_events, 5);
        setCount(m_header, 9);
    }
    m_events.unlockTable();
    m_events.refresh();
    EXPECT_EQ(walk(m_events, Seq), (QVariantList{1, 2, 3, 4}));
    ASSERT_TRUE(m_header.findKey({1}));
    EXPECT_EQ(m_header.fieldByName(Count).asInteger(), 3);
}

// A table a change locks but only reads stays out of its commit: the engine's write lock on
// that file is not taken, so a change that writes one file commits without a super-journal
// (three syncs fewer), whichever of its tables was locked first.
TEST_F(TransactionTest, ATableTheChangeOnlyReadsStaysOutOfItsCommit)
{
    const QString headerPath = QDir(folder()).filePath(HeaderFile);
    // Whether another connection could start writing the header file at once.
    const auto headerWritable = [&] {
        sqlite3 *c = db::sql::openConnection(headerPath, SQLITE_OPEN_READWRITE);
        sqlite3_busy_timeout(c, 0);
        const bool free = sqlite3_exec(c, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
        db::sql::close(c);
        return free;
    };
    // Round 4 commits, round 5 is rolled back; each appends event `round` and counts `round`.
    for (const int round : {4, 5}) {
        const bool commit = round == 4;
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        {
            Transaction change;
            m_header.lockTable(); // locked first and read, not yet written
            m_events.lockTable();
            ASSERT_TRUE(m_header.findKey({1}));
            appendEvent(m_events, round);
            EXPECT_TRUE(headerWritable());
            setCount(m_header, round); // a write takes the file in after all
            EXPECT_FALSE(headerWritable());
            if (commit)
                change.commit();
        }
        m_header.unlockTable();
        m_events.unlockTable();
        m_events.refresh();
        EXPECT_EQ(walk(m_events, Seq), (QVariantList{1, 2, 3, 4}));
        m_header.refresh();
        ASSERT_TRUE(m_header.findKey({1}));
        EXPECT_EQ(m_header.fieldByName(Count).asInteger(), 4);
    }
}

TEST_F(TransactionTest, TablesOfOtherFoldersJoinTooAndQueriesAndIndexesWait)
{
    testsupport::TempFolder elsewhere;
    makeTables(elsewhere.path());
    Table foreign;
    openIn(foreign, elsewhere.path(), EventsFile);
    {
        Transaction change(m_header);
        change.include(m_events);
        appendEvent(foreign, 4);
        appendEvent(m_events, 4);
        EXPECT_EQ(foreign.recordCount(), 4);
        db::Query query(folder());
        EXPECT_EQ(txErrorCode([&] { query.exec(QStringLiteral("DELETE FROM {Events.DB}")); }),
                  Code::General);
        EXPECT_EQ(txErrorCode([&] { m_header.rebuildIndexes(); }), Code::General);
    }
    for (Table *t : {&foreign, &m_events}) {
        t->refresh();
        EXPECT_EQ(t->recordCount(), 3);
    }
    m_header.rebuildIndexes();
}

TEST_F(TransactionTest, AReadSnapshotRefusesWritesToItsTables)
{
    ReadSnapshot snapshot({&m_header, &m_events});
    EXPECT_EQ(m_events.recordCount(), 3);
    EXPECT_EQ(txErrorCode([&] { appendEvent(m_events, 4); }), Code::ReadOnly);
    m_events.cancel();
    Transaction change;
    EXPECT_EQ(txErrorCode([&] { setCount(m_header, 4); }), Code::ReadOnly);
}

// --- Other processes ---------------------------------------------------------------------

// args: folder, stage[, events folder[, private folder]]. Counts the header up by 40 and
// appends 40 events with big payloads in one change (and counts up the header of the private
// folder, as a sow save writes the workstation's own audit table), then stops at `stage` and
// waits to be killed: "written" before the commit, "first-file" with one file's new pages on
// disk, "all-files" with every file's, "committed" just past the commit point.
TELLORN_CHILD(stopInAChange)
{
    pausevfs::install();
    const QString folder = args.value(0);
    const QString stage = args.value(1);
    Table header;
    Table events;
    Table own;
    openIn(header, folder, HeaderFile);
    openIn(events, args.value(2, folder), EventsFile);
    if (!args.value(3).isEmpty())
        openIn(own, args.value(3), HeaderFile);
    Transaction change;
    for (int i = 0; i < 40; ++i)
        appendEvent(events, 100 + i, QString(2000, QChar(0x0E01 + i % 40)));
    setCount(header, 43);
    if (own.isOpen())
        setCount(own, 43);
    if (stage == QLatin1String("written"))
        pausevfs::stopHere();
    pausevfs::stopAtDatabaseSync(stage == QLatin1String("first-file")  ? 1
                                 : stage == QLatin1String("all-files") ? (own.isOpen() ? 3 : 2)
                                                                       : 0);
    pausevfs::stopAfterSuperJournal(stage == QLatin1String("committed"));
    change.commit();
    testsupport::tellParent(QStringLiteral("not stopped"));
    return 1;
}

TEST(TransactionProcesses, AWriterKilledInTheMiddleOfAChangeLeavesAllOrNothingOfIt)
{
    struct Case {
        const char *stage;
        bool superJournal;
        bool landed;
    };
    for (const Case &c : {Case{"written", false, false}, Case{"first-file", true, false},
                          Case{"all-files", true, false}, Case{"committed", false, true}}) {
        SCOPED_TRACE(c.stage);
        testsupport::TempFolder folder;
        makeTables(folder.path());
        const QStringList before = dumpFolder(folder.path());
        {
            ChildProcess child(QStringLiteral("stopInAChange"),
                               {folder.path(), QString::fromLatin1(c.stage)});
            ASSERT_EQ(child.readLine(), QStringLiteral("paused"));
            child.kill();
        }
        // It stopped where asked: both files journaled, the super-journal there until the
        // commit point.
        const QStringList files = QDir(folder.path()).entryList(QDir::Files);
        EXPECT_EQ(files.filter(QStringLiteral("-journal")).size(), 2);
        EXPECT_EQ(files.filter(QStringLiteral("-mj")).size(), c.superJournal ? 1 : 0);
        // Another process opens, checks and writes at once.
        Table header;
        Table events;
        openIn(header, folder.path(), HeaderFile);
        openIn(events, folder.path(), EventsFile);
        ASSERT_TRUE(header.findKey({1}));
        if (c.landed) {
            EXPECT_EQ(header.fieldByName(Count).asInteger(), 43);
            EXPECT_EQ(events.recordCount(), 43);
        } else {
            EXPECT_EQ(dumpFolder(folder.path()), before);
            EXPECT_EQ(header.fieldByName(Count).asInteger(), 3);
            EXPECT_EQ(events.recordCount(), 3);
        }
        {
            Transaction change;
            appendEvent(events, 500);
            setCount(header, events.recordCount());
            change.commit();
        }
        const int expected = c.landed ? 44 : 4;
        EXPECT_EQ(events.fieldByName(Ref).asInteger(), expected); // numbering goes on
        events.refresh();
        EXPECT_EQ(events.recordCount(), expected);
        // Every journal was played back or dropped.
        const QStringList left =
            QDir(folder.path()).entryList({QStringLiteral("*-journal"), QStringLiteral("*-mj*")});
        EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
    }
}

// args: folder. Makes changes of two events and the header's count until the folder holds a
// file "stop"; then reports how many.
TELLORN_CHILD(changeUntilStopped)
{
    const QString folder = args.value(0);
    Table header;
    Table events;
    openIn(header, folder, HeaderFile);
    openIn(events, folder, EventsFile);
    testsupport::tellParent(QStringLiteral("started"));
    int changes = 0;
    while (!QFile::exists(QDir(folder).filePath(QStringLiteral("stop")))) {
        Transaction change;
        appendEvent(events, 2 * changes);
        appendEvent(events, 2 * changes + 1);
        setCount(header, 3 + 2 * (changes + 1));
        change.commit();
        ++changes;
    }
    testsupport::tellParent(QStringLiteral("changes %1").arg(changes));
    return 0;
}

TEST(TransactionProcesses, AReaderInAnotherProcessNeverSeesHalfAChange)
{
    testsupport::TempFolder folder;
    makeTables(folder.path());
    Table header;
    Table events;
    openIn(header, folder.path(), HeaderFile);
    openIn(events, folder.path(), EventsFile);
    ChildProcess writer(QStringLiteral("changeUntilStopped"), {folder.path()});
    ASSERT_EQ(writer.readLine(), QStringLiteral("started"));
    // Read until many states were seen, each between two changes of the writer.
    QSet<int> seen;
    int reads = 0;
    for (; reads < 100000 && seen.size() < 20; ++reads) {
        ReadSnapshot snapshot({&header, &events});
        header.refresh();
        events.refresh();
        ASSERT_TRUE(header.findKey({1}));
        const int count = header.fieldByName(Count).asInteger();
        ASSERT_EQ(count, events.recordCount()) << "after " << reads << " reads";
        seen.insert(count);
    }
    testsupport::writeBytes(QDir(folder.path()).filePath(QStringLiteral("stop")), "stop");
    EXPECT_TRUE(writer.readLine().startsWith(QStringLiteral("changes ")));
    EXPECT_GE(seen.size(), 20) << "the writer made too few changes while " << reads << " reads ran";
}

// A writer killed in a change over a farm's table and one beside it or in its site folder;
// `site` is made under `root`/"a". Returns false when the child did not stop where asked.
struct KilledChange {
    QString farm;
    QString eventsFolder;
};
KilledChange killInAChange(const QString &root, const char *stage, bool eventsAbove)
{
    const QString site = QDir(root).filePath(QStringLiteral("a/site"));
    const QString farm = QDir(site).filePath(QStringLiteral("farm"));
    QDir().mkpath(farm);
    makeTables(farm);
    const QString eventsFolder = eventsAbove ? site : farm;
    if (eventsAbove)
        QFile::rename(QDir(farm).filePath(EventsFile), QDir(site).filePath(EventsFile));
    ChildProcess child(QStringLiteral("stopInAChange"),
                       {farm, QString::fromLatin1(stage), eventsFolder});
    EXPECT_EQ(child.readLine(), QStringLiteral("paused"));
    child.kill();
    return {farm, eventsFolder};
}

// The same path with the writer's "a" read as `other`.
QString seenAs(const QString &path, const QString &root, const QString &other)
{
    return QDir(root).filePath(other) + path.mid(QDir(root).filePath(QStringLiteral("a")).size());
}

QStringList leftovers(const QStringList &folders)
{
    QStringList left;
    for (const QString &folder : QSet<QString>(folders.begin(), folders.end()))
        left += QDir(folder).entryList({QStringLiteral("*-journal"), QStringLiteral("*-mj*")});
    return left;
}

// Another workstation reaches the shared folder under another path (the writer's folder is
// gone under its own name): a change cut short is rolled back all the same, one that passed
// its commit point stands, and no journal or super-journal is left.
TEST(TransactionProcesses, AHalfChangeIsRolledBackWhateverPathReachesTheFolder)
{
    struct Case {
        const char *stage;
        bool eventsAbove; // the change's first file lies in the site folder
        bool landed;
    };
    for (const Case &c : {Case{"first-file", false, false}, Case{"all-files", false, false},
                          Case{"all-files", true, false}, Case{"committed", true, true}}) {
        SCOPED_TRACE(std::string(c.stage) + (c.eventsAbove ? " events above" : ""));
        testsupport::TempFolder root;
        const KilledChange killed = killInAChange(root.path(), c.stage, c.eventsAbove);
        EXPECT_EQ(leftovers({killed.farm, killed.eventsFolder}).filter(QStringLiteral("-mj")).size(),
                  c.landed ? 0 : 1);
        ASSERT_TRUE(QDir(root.path()).rename(QStringLiteral("a"), QStringLiteral("b")));
        const QString farm = seenAs(killed.farm, root.path(), QStringLiteral("b"));
        const QString eventsFolder = seenAs(killed.eventsFolder, root.path(), QStringLiteral("b"));
        Table header;
        Table events;
        openIn(header, farm, HeaderFile);
        openIn(events, eventsFolder, EventsFile);
        ASSERT_TRUE(header.findKey({1}));
        EXPECT_EQ(header.fieldByName(Count).asInteger(), c.landed ? 43 : 3);
        EXPECT_EQ(events.recordCount(), c.landed ? 43 : 3);
        {
            Transaction change;
            appendEvent(events, 500);
            setCount(header, events.recordCount());
            change.commit();
        }
        EXPECT_EQ(leftovers({farm, eventsFolder}), QStringList());
    }
}

// When the change's super-journal is out of reach from here, the folder is refused with the
// path the writer used, and the journal is kept until the folder is opened from there.
TEST(TransactionProcesses, AHalfChangeOutOfReachIsRefusedAndKept)
{
    testsupport::TempFolder root;
    const KilledChange killed = killInAChange(root.path(), "all-files", true);
    // Only the farm folder reaches this workstation.
    const QString farm = QDir(root.path()).filePath(QStringLiteral("c/farm"));
    QDir().mkpath(farm);
    for (const QString &name : QDir(killed.farm).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(killed.farm).filePath(name), QDir(farm).filePath(name)));
    ASSERT_TRUE(QDir(root.path()).rename(QStringLiteral("a"), QStringLiteral("z")));
    Table header;
    header.setDatabaseName(farm);
    header.setTableName(HeaderFile);
    try {
        header.open();
        ADD_FAILURE() << "opened";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ยกเลิกการบันทึกที่ค้าง")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(QStringLiteral("/a/site"))))
            << e.message().toStdString();
    }
    EXPECT_EQ(leftovers({farm}), QStringList{HeaderFile + QStringLiteral("-journal")});
    // From the writer's own path it is rolled back.
    ASSERT_TRUE(QDir(root.path()).rename(QStringLiteral("z"), QStringLiteral("a")));
    openIn(header, killed.farm, HeaderFile);
    ASSERT_TRUE(header.findKey({1}));
    EXPECT_EQ(header.fieldByName(Count).asInteger(), 3);
}

// A change over the farm's tables and a workstation's private table, killed, then the farm
// reached under another path on the same machine: the farm's tables are rolled back, and the
// private table's journal (reachable from here) with them, so no super-journal stays behind.
TEST(TransactionProcesses, AChangeThatAlsoWroteAPrivateTableLeavesNothingBehind)
{
    testsupport::TempFolder root;
    const QString farm = QDir(root.path()).filePath(QStringLiteral("a/site/farm"));
    const QString own = QDir(root.path()).filePath(QStringLiteral("private"));
    QDir().mkpath(farm);
    QDir().mkpath(own);
    makeTables(farm);
    makeTables(own);
    {
        ChildProcess child(QStringLiteral("stopInAChange"),
                           {farm, QStringLiteral("all-files"), farm, own});
        ASSERT_EQ(child.readLine(), QStringLiteral("paused"));
        child.kill();
    }
    ASSERT_EQ(leftovers({farm}).filter(QStringLiteral("-mj")).size(), 1);
    ASSERT_EQ(leftovers({own}), QStringList{HeaderFile + QStringLiteral("-journal")});
    ASSERT_TRUE(QFile::link(QDir(root.path()).filePath(QStringLiteral("a")),
                            QDir(root.path()).filePath(QStringLiteral("b"))));
    const QString seen = seenAs(farm, root.path(), QStringLiteral("b"));
    Table header;
    Table events;
    openIn(header, seen, HeaderFile);
    openIn(events, seen, EventsFile);
    ASSERT_TRUE(header.findKey({1}));
    EXPECT_EQ(header.fieldByName(Count).asInteger(), 3);
    EXPECT_EQ(events.recordCount(), 3);
    EXPECT_EQ(leftovers({farm, own}), QStringList());
    Table ownHeader;
    openIn(ownHeader, own, HeaderFile);
    ASSERT_TRUE(ownHeader.findKey({1}));
    EXPECT_EQ(ownHeader.fieldByName(Count).asInteger(), 3);
}

// A read-only look at a table's definition (as a query takes it) that meets a killed writer's
// journal waits for it to be played back instead of calling the table damaged.
TEST(TransactionProcesses, ADefinitionReadMeetingAKilledWritersJournalIsNoDamage)
{
    testsupport::TempFolder root;
    const KilledChange killed = killInAChange(root.path(), "all-files", false);
    ASSERT_FALSE(leftovers({killed.farm}).isEmpty());
    const QString path = QDir(killed.farm).filePath(HeaderFile);
    EXPECT_NO_THROW(db::storage::readDefinition(path));
    db::Query query(killed.farm);
    query.setReadOnly(true);
    EXPECT_EQ(query.selectAll(QStringLiteral("select Count from {%1}").arg(HeaderFile)),
              (QList<QVariantList>{{3}}));
    EXPECT_EQ(leftovers({killed.farm}), QStringList());
}

// What killed writers and imports leave and nothing refers to any longer goes when the
// folder is next prepared; what a live import holds stays.
TEST(TransactionProcesses, LeftoversNothingRefersToAreRemoved)
{
    testsupport::TempFolder folder;
    makeTables(folder.path());
    const QDir dir(folder.path());
    // A super-journal whose change never named it in a journal, a staged import and the
    // draft of a marker that never became the marker.
    testsupport::writeBytes(dir.filePath(HeaderFile + QStringLiteral("-mj0A1B2C9D3")),
                            QByteArray("/elsewhere/farm/Header.DB-journal\0", 34));
    testsupport::writeBytes(dir.filePath(HeaderFile + QStringLiteral(".imp")), "staged");
    testsupport::writeBytes(dir.filePath(QStringLiteral("tables.swp.Ab12Cd")),
                            "Header.DB.imp\tHeader.DB\nend\n");
    // A writer killed after it named its super-journal in a journal but before it synced that
    // journal (its header still zero): the engine never plays such a journal back, and no
    // table page of the change was written.
    {
        const QString journal = dir.filePath(HeaderFile + QStringLiteral("-journal"));
        const QByteArray super =
            QFile::encodeName(dir.filePath(HeaderFile + QStringLiteral("-mj1B2C3D9E4")));
        testsupport::writeBytes(QFile::decodeName(super), QFile::encodeName(journal) + '\0');
        auto u32 = [](quint32 v) {
            const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
            return QByteArray(bytes, 4);
        };
        quint32 sum = 0;
        for (char c : super)
            sum += quint32(c);
        testsupport::writeBytes(journal, QByteArray(512, '\0') + u32(1 << 30) + super +
                                             u32(quint32(super.size())) + u32(sum) +
                                             QByteArray::fromHex("d9d505f920a163d7"));
        ASSERT_EQ(db::recovery::superJournalOf(journal), QFile::decodeName(super));
    }
    {
        db::TableSetReplacement importing({dir.filePath(EventsFile)});
        ASSERT_TRUE(importing.hold());
        testsupport::writeBytes(importing.stagedPath(0), "being built");
        db::recovery::tidyFolder(folder.path());
        EXPECT_EQ(dir.entryList({QStringLiteral("*.imp"), QStringLiteral("*-mj*"),
                                 QStringLiteral("tables.swp*")}),
                  QStringList{EventsFile + QStringLiteral(".imp")});
    }
}

} // namespace
