// Waiting for locks between processes: a row is edited as it stands once its lock is held,
// a holder of a record lock is not refused by a busy file, a workstation asking for the
// table write lock goes before new record locks, and the lock file itself is watched.
#include "db/retry.h"
#include "db/table.h"
#include "db/tablelocks.h"

#include "tablefixtures.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

using db::DbError;
using db::FieldType;
using db::Table;
using testsupport::ChildProcess;
using namespace tablefixtures;
namespace Code = db::ErrorCode;

namespace {

const QString Id = QStringLiteral("Id");
const QString Batch = QStringLiteral("Batch");

QString makeTable(const testsupport::TempFolder &folder)
{
    const QString path =
        create(folder.path(), makeDef(QStringLiteral("Waits.DB"),
                                      {{"Id", FieldType::Long}, {"Batch", FieldType::Long}}, 1));
    Table t;
    t.setTableName(path);
    t.open();
    appendRows(t, {Id, Batch}, {{1, 0}, {2, 0}});
    return path;
}

void openAt(Table &t, const QString &path, int id)
{
    t.setTableName(path);
    t.open();
    ASSERT_TRUE(t.findKey({id}));
}

constexpr int Done = -1; // no error (0 is the general error's code)

int waitErrorCode(const std::function<void()> &action, QString *message = nullptr)
{
    try {
        action();
    } catch (const DbError &e) {
        if (message)
            *message = e.message();
        return e.code();
    }
    return Done;
}

// Installs a lock waiter for one test: the first attempt; when it is refused, `order` to
// the child (what another workstation does meanwhile) and its `reply`; then one more
// attempt.
class TwoAttempts {
public:
    TwoAttempts(ChildProcess &child, const QString &order, const QString &reply)
    {
        db::setLockWaiter([this, &child, order, reply](const std::function<bool(int)> &attempt) {
            if (attempt(1))
                return true;
            ++waits;
            child.writeLine(order);
            EXPECT_EQ(child.readLine(), reply);
            return attempt(2);
        });
    }
    ~TwoAttempts() { db::setLockWaiter({}); }
    int waits = 0; // waits whose first attempt was refused
};

// args: path, id. Holds the record lock of the row; on "change" sets Batch to 7, posts,
// lets go of the lock and says "done".
TELLORN_CHILD(changeUnderLock)
{
    Table t;
    t.setTableName(args.value(0));
    t.open();
    if (!t.findKey({args.value(1).toInt()}))
        return 1;
    t.lockRecord();
    testsupport::tellParent(QStringLiteral("locked"));
    if (testsupport::readFromParent() != QLatin1String("change"))
        return 1;
    t.edit();
    t.fieldByName(Batch).setAsInteger(7);
    t.post();
    t.unlockRecord();
    testsupport::tellParent(QStringLiteral("done"));
    testsupport::readFromParent();
    return 0;
}

// args: path. Holds the file's write transaction directly (as a writer in the middle of
// its commit does) until told to let go.
TELLORN_CHILD(holdFileBusy)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(args.value(0)).constData(), &db) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 1;
    testsupport::tellParent(QStringLiteral("busy"));
    testsupport::readFromParent();
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    testsupport::tellParent(QStringLiteral("free"));
    testsupport::readFromParent();
    return 0;
}

// args: path. Holds the record lock of row 1; on "lock 2" tries row 2 and reports the
// error code; on "post" changes row 1 under its lock and reports the code.
TELLORN_CHILD(recordLocker)
{
    Table t;
    t.setTableName(args.value(0));
    t.open();
    if (!t.findKey({1}))
        return 1;
    t.lockRecord();
    testsupport::tellParent(QStringLiteral("locked"));
    for (;;) {
        const QString order = testsupport::readFromParent();
        if (order == QLatin1String("lock 2")) {
            Table other;
            other.setTableName(args.value(0));
            other.open();
            other.findKey({2});
            testsupport::tellParent(QString::number(waitErrorCode([&] { other.lockRecord(); })));
        } else if (order == QLatin1String("post")) {
            testsupport::tellParent(QString::number(waitErrorCode([&] {
                t.edit();
                t.fieldByName(Batch).setAsInteger(3);
                t.post();
            })));
        } else if (order == QLatin1String("release")) {
            t.unlockRecord();
            testsupport::tellParent(QStringLiteral("released"));
        } else {
            return 0;
        }
    }
}

} // namespace

// Another workstation changes the row while this one waits for its lock: the edit and the
// explicit lock both show the change, not the row as read before the wait.
TEST(LockWaits, TheRowIsReadAgainOnceItsLockIsHeld)
{
    for (const bool explicitLock : {false, true}) {
        SCOPED_TRACE(explicitLock ? "lockRecord" : "edit");
        testsupport::TempFolder folder;
        const QString path = makeTable(folder);
        Table t;
        openAt(t, path, 1);
        ChildProcess child(QStringLiteral("changeUnderLock"), {path, QStringLiteral("1")});
        ASSERT_EQ(child.readLine(), QStringLiteral("locked"));
        TwoAttempts waiter(child, QStringLiteral("change"), QStringLiteral("done"));
        if (explicitLock)
            t.lockRecord();
        t.edit();
        EXPECT_EQ(waiter.waits, 1);
        EXPECT_EQ(t.fieldByName(Batch).asInteger(), 7);
        t.fieldByName(Batch).setAsInteger(t.fieldByName(Batch).asInteger() + 1);
        t.post();
        EXPECT_EQ(t.fieldByName(Batch).asInteger(), 8);
        child.writeLine(QStringLiteral("end"));
        EXPECT_EQ(child.waitForExit(), 0);
    }
}

// A post under a held record lock that meets the file busy beyond the engine's timeout
// waits and is made again instead of failing with "table locked".
TEST(LockWaits, APostUnderARecordLockWaitsForABusyFile)
{
    testsupport::TempFolder folder;
    const QString path = makeTable(folder);
    Table t;
    openAt(t, path, 1);
    t.lockRecord();
    t.edit();
    t.fieldByName(Batch).setAsInteger(5);
    ChildProcess child(QStringLiteral("holdFileBusy"), {path});
    ASSERT_EQ(child.readLine(), QStringLiteral("busy"));
    TwoAttempts waiter(child, QStringLiteral("go"), QStringLiteral("free"));
    EXPECT_EQ(waitErrorCode([&] { t.post(); }), Done);
    t.refresh();
    EXPECT_EQ(t.fieldByName(Batch).asInteger(), 5);
    child.writeLine(QStringLiteral("end"));
    EXPECT_EQ(child.waitForExit(), 0);
}

// While a workstation asks for the table write lock, another's new record locks wait
// behind it; one already holding a record lock still posts, and the asker gets the lock
// as soon as that lock goes.
TEST(LockWaits, AskingForTheTableLockHoldsBackNewRecordLocks)
{
    testsupport::TempFolder folder;
    const QString path = makeTable(folder);
    Table t;
    openAt(t, path, 1);
    ChildProcess child(QStringLiteral("recordLocker"), {path});
    ASSERT_EQ(child.readLine(), QStringLiteral("locked"));
    t.askForTableLock(true);
    EXPECT_EQ(waitErrorCode([&] { t.lockTable(); }), Code::FileLocked);
    child.writeLine(QStringLiteral("lock 2"));
    EXPECT_EQ(child.readLine(), QString::number(Code::RecordLocked));
    child.writeLine(QStringLiteral("post"));
    EXPECT_EQ(child.readLine(), QString::number(Done));
    child.writeLine(QStringLiteral("release"));
    ASSERT_EQ(child.readLine(), QStringLiteral("released"));
    EXPECT_EQ(waitErrorCode([&] { t.lockTable(); }), Done);
    t.unlockTable();
    // Once the lock was taken nobody is held back any more.
    child.writeLine(QStringLiteral("lock 2"));
    EXPECT_EQ(child.readLine(), QString::number(Done));
    child.writeLine(QStringLiteral("end"));
    EXPECT_EQ(child.waitForExit(), 0);
}

// A lock file deleted while locks are held: cursors of this process still meet the held
// locks, and the holder refuses new locks naming the cause.
TEST(LockWaits, ADeletedLockFileIsNoticedAndKeepsHeldLocksInForce)
{
    testsupport::TempFolder folder;
    const QString path = makeTable(folder);
    Table holder;
    openAt(holder, path, 1);
    holder.lockRecord();
    ASSERT_TRUE(QFile::remove(folder.file(db::TableLocks::lockFileName())));
    Table other;
    openAt(other, path, 1);
    EXPECT_TRUE(other.recordLockedElsewhere());
    EXPECT_NE(waitErrorCode([&] { other.lockRecord(); }), Done);
    holder.findKey({2});
    QString message;
    EXPECT_EQ(waitErrorCode([&] { holder.lockRecord(); }, &message), Code::General);
    EXPECT_TRUE(message.contains(QStringLiteral("removed or replaced"))) << message.toStdString();
}

// A lock file that cannot be opened (a folder of that name) is reported as such.
TEST(LockWaits, AnUnusableLockFileIsReportedAsSuch)
{
    testsupport::TempFolder folder;
    const QString path = makeTable(folder);
    ASSERT_TRUE(QFile::remove(folder.file(db::TableLocks::lockFileName())));
    ASSERT_TRUE(QDir(folder.path()).mkdir(db::TableLocks::lockFileName()));
    Table t;
    openAt(t, path, 1);
    const std::vector<std::function<void()>> actions = {
        [&] { t.lockRecord(); },
        [&] { t.lockTable(); },
        [&] {
            t.edit();
            t.post();
        },
    };
    for (const auto &action : actions) {
        QString message;
        EXPECT_EQ(waitErrorCode(action, &message), Code::General);
        EXPECT_TRUE(message.contains(QStringLiteral("lock file cannot be used")))
            << message.toStdString();
        t.cancel();
    }
}
