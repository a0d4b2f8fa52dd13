#include "db/tablelocks.h"

#include "db/retry.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

using db::TableLocks;
using testsupport::ChildProcess;
using testsupport::TempFolder;

namespace {

// One kind of lock, taken and released the way a cursor does; shared by the in-process
// cases and the child processes so both sides speak of the same locks by name.
struct Action {
    const char *name;
    bool (*take)(TableLocks &);
    void (*release)(TableLocks &);
};

const std::vector<Action> &actions()
{
    static const std::vector<Action> list = {
        {"open-shared", [](TableLocks &l) { return l.acquireOpen(false); },
         [](TableLocks &l) { l.releaseOpen(); }},
        {"open-exclusive", [](TableLocks &l) { return l.acquireOpen(true); },
         [](TableLocks &l) { l.releaseOpen(); }},
        {"write-lock", [](TableLocks &l) { return l.lockTableWrite(); },
         [](TableLocks &l) { l.unlockTableWrite(); }},
        {"begin-write", [](TableLocks &l) { return l.beginWrite(); },
         [](TableLocks &l) { l.endWrite(); }},
        {"record-7", [](TableLocks &l) { return l.lockRecord(7); },
         [](TableLocks &l) { l.unlockRecord(7); }},
        {"record-8", [](TableLocks &l) { return l.lockRecord(8); },
         [](TableLocks &l) { l.unlockAllRecords(); }},
    };
    return list;
}

const Action *findAction(const QString &name)
{
    for (const Action &action : actions())
        if (name == QLatin1String(action.name))
            return &action;
    return nullptr;
}

// Which lock of another holder refuses which attempt; every other pair coexists.
bool refuses(const std::string &held, const std::string &attempt)
{
    static const std::set<std::pair<std::string, std::string>> refused = {
        {"open-shared", "open-exclusive"},    {"open-exclusive", "open-shared"},
        {"open-exclusive", "open-exclusive"}, {"write-lock", "write-lock"},
        {"write-lock", "begin-write"},        {"write-lock", "record-7"},
        {"write-lock", "record-8"},           {"begin-write", "write-lock"},
        {"record-7", "write-lock"},           {"record-7", "record-7"},
        {"record-8", "write-lock"},           {"record-8", "record-8"},
    };
    return refused.count({held, attempt}) > 0;
}

// Whether a fresh holder on `path` gets the lock of `attempt`; it lets go at once.
bool freshHolderGets(const QString &path, const Action &attempt)
{
    TableLocks other(path);
    return attempt.take(other);
}

} // namespace

// Holds one lock on a table for the parent: args are the table path and the action name.
// Prints "held" or "refused"; then "release" lets go (answering "released"), "quit" or the
// end of input ends the process.
TELLORN_CHILD(holdLock)
{
    const Action *action = findAction(args.value(1));
    if (!action)
        return 2;
    TableLocks locks(args.value(0));
    testsupport::tellParent(action->take(locks) ? QStringLiteral("held")
                                                : QStringLiteral("refused"));
    for (;;) {
        const QString line = testsupport::readFromParent();
        if (line == QLatin1String("release")) {
            action->release(locks);
            testsupport::tellParent(QStringLiteral("released"));
        } else {
            return 0;
        }
    }
}

// Waits for the table write lock as the program's lock routine does: asking, in at most
// `attempts` attempts with a short random pause between them.
bool takeInTurn(TableLocks &locks, int attempts)
{
    locks.askTableWrite(true);
    const bool taken = db::retry(attempts, 2, [&](int) { return locks.lockTableWrite(); });
    locks.askTableWrite(false);
    return taken;
}

// Keeps a table's write lock taken for the parent's test: two holders hand it to each other
// at once, the next one asking before the last lets go, as a tight posting loop does. Says
// "looping" once it holds the lock and goes on until killed.
TELLORN_CHILD(loopWriteLock)
{
    TableLocks one(args.value(0));
    TableLocks two(args.value(0));
    TableLocks *current = &one;
    TableLocks *next = &two;
    if (!takeInTurn(*current, 100000))
        return 2;
    testsupport::tellParent(QStringLiteral("looping"));
    for (;;) {
        next->askTableWrite(true);
        next->lockTableWrite(); // refused while `current` holds it: `next` joins the line
        current->unlockTableWrite();
        if (!takeInTurn(*next, 100000))
            return 3;
        std::swap(current, next);
    }
}

// Holds a table's write lock for the parent: says "held"; then "again" lets it go and at
// once tries to take it back, as a posting loop does, saying "taken back" or "gave way";
// the end of input ends the process.
TELLORN_CHILD(holdAndTakeBack)
{
    TableLocks locks(args.value(0));
    if (!takeInTurn(locks, 1))
        return 2;
    testsupport::tellParent(QStringLiteral("held"));
    while (testsupport::readFromParent() == QLatin1String("again")) {
        locks.unlockTableWrite();
        testsupport::tellParent(takeInTurn(locks, 1) ? QStringLiteral("taken back")
                                                     : QStringLiteral("gave way"));
    }
    return 0;
}

// Waits in line for a table's write lock the parent holds: says "in line"; then "release"
// stops asking (answering "released"); the end of input ends the process.
TELLORN_CHILD(waitInLine)
{
    TableLocks locks(args.value(0));
    locks.askTableWrite(true);
    if (locks.lockTableWrite())
        return 2;
    testsupport::tellParent(QStringLiteral("in line"));
    while (testsupport::readFromParent() == QLatin1String("release")) {
        locks.askTableWrite(false);
        testsupport::tellParent(QStringLiteral("released"));
    }
    return 0;
}

// A change of two tables taken in the given order, `rounds` times: the first table waited
// for long, the second briefly, giving the first back when the second is not had. Prints
// how many rounds held both.
TELLORN_CHILD(lockTwoTables)
{
    TableLocks first(args.value(0));
    TableLocks second(args.value(1));
    const int rounds = args.value(2).toInt();
    int done = 0;
    for (int round = 0; round < rounds; ++round) {
        if (!takeInTurn(first, 200))
            continue;
        if (takeInTurn(second, 5)) {
            ++done;
            second.unlockTableWrite();
        }
        first.unlockTableWrite();
    }
    testsupport::tellParent(QString::number(done));
    return 0;
}

class TableLocksTest : public ::testing::Test {
protected:
    QString table(const QString &name = QStringLiteral("SH.DB")) const
    {
        return m_folder.file(name);
    }
    TempFolder m_folder;
};

// --- Layout -------------------------------------------------------------------------

TEST_F(TableLocksTest, LockFileIsCreatedBesideTheTables)
{
    EXPECT_EQ(TableLocks::lockFileName(), QStringLiteral("tables.lck"));
    const QString farm = m_folder.subfolder(QStringLiteral("farm1"));
    TableLocks locks(farm + QStringLiteral("/SH.DB"));
    EXPECT_TRUE(locks.usable());
    EXPECT_TRUE(QFileInfo::exists(farm + QStringLiteral("/tables.lck")));
    EXPECT_FALSE(QFileInfo::exists(m_folder.file(QStringLiteral("tables.lck"))));
}

// Workstations running different builds must meet on the same bytes, so the layout is
// pinned: a change here means every workstation has to be updated at once.
TEST_F(TableLocksTest, RegionsArePinnedAndIgnoreLetterCaseAndFolder)
{
    const struct {
        QString name;
        qint64 region;
        qint64 line; // the waiting line, above every region
    } cases[] = {
        {QStringLiteral("SH.DB"), 0x387d25ba00000000LL, 0x400000070fa4b740LL},
        {QStringLiteral("sh.db"), 0x387d25ba00000000LL, 0x400000070fa4b740LL},
        {QStringLiteral("/some/farm/Sh.Db"), 0x387d25ba00000000LL, 0x400000070fa4b740LL},
        {QStringLiteral("UserData.DB"), 0x15fc5b0600000000LL, 0x40000002bf8b60c0LL},
        {QStringLiteral("ฟาร์ม.DB"), 0x3dd6a70300000000LL, 0x40000007bad4e060LL},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(TableLocks::regionOffset(c.name), c.region);
        EXPECT_EQ(TableLocks::recordOffset(c.name, 1), c.region + 17);
        EXPECT_EQ(TableLocks::lineOffset(c.name), c.line);
    }
}

TEST_F(TableLocksTest, RecordBytesStayInsideTheirRegionPastTheFixedBytes)
{
    const qint64 region = TableLocks::regionOffset(QStringLiteral("SH.DB"));
    const qint64 regionEnd = region + (qint64(1) << 32);
    const qint64 ids[] = {1,
                          2,
                          0xFFFFFFFFLL,
                          0x100000000LL,
                          0x123456789ABLL,
                          std::numeric_limits<qint64>::max(),
                          0,
                          -1,
                          std::numeric_limits<qint64>::min()};
    for (const qint64 id : ids) {
        SCOPED_TRACE(id);
        const qint64 offset = TableLocks::recordOffset(QStringLiteral("SH.DB"), id);
        EXPECT_GE(offset, region + 16);
        EXPECT_LT(offset, regionEnd);
    }
    EXPECT_NE(TableLocks::recordOffset(QStringLiteral("SH.DB"), 1),
              TableLocks::recordOffset(QStringLiteral("SH.DB"), 2));
}

// --- Two holders in one process -------------------------------------------------------

TEST_F(TableLocksTest, HoldersInOneProcessConflictUntilReleased)
{
    for (const Action &held : actions()) {
        for (const Action &attempt : actions()) {
            SCOPED_TRACE(std::string(held.name) + " held, " + attempt.name + " tried");
            TableLocks holder(table());
            ASSERT_TRUE(held.take(holder));
            const bool refused = refuses(held.name, attempt.name);
            EXPECT_EQ(freshHolderGets(table(), attempt), !refused);
            held.release(holder);
            EXPECT_TRUE(freshHolderGets(table(), attempt));
        }
    }
}

TEST_F(TableLocksTest, ProbesSeeOnlyOtherHoldersAndTakeNothing)
{
    TableLocks mine(table());
    TableLocks other(table());
    EXPECT_FALSE(other.recordLockedElsewhere(7));
    EXPECT_FALSE(other.tableWriteLockedElsewhere());

    ASSERT_TRUE(mine.lockRecord(7)); // the probes above left nothing behind
    EXPECT_TRUE(mine.recordLocked(7));
    EXPECT_FALSE(mine.recordLockedElsewhere(7));
    EXPECT_TRUE(other.recordLockedElsewhere(7));
    EXPECT_FALSE(other.recordLocked(7));
    EXPECT_FALSE(other.recordLockedElsewhere(8));
    mine.unlockRecord(7);
    EXPECT_FALSE(mine.recordLocked(7));
    EXPECT_FALSE(other.recordLockedElsewhere(7));

    ASSERT_TRUE(mine.lockTableWrite());
    EXPECT_TRUE(mine.tableWriteLocked());
    EXPECT_FALSE(mine.tableWriteLockedElsewhere());
    EXPECT_TRUE(other.tableWriteLockedElsewhere());
    EXPECT_FALSE(other.tableWriteLocked());
    mine.unlockTableWrite();
    EXPECT_FALSE(mine.tableWriteLocked());
    EXPECT_FALSE(other.tableWriteLockedElsewhere());
}

TEST_F(TableLocksTest, OwnLocksCombineAndTheGateFollowsWhatIsStillHeld)
{
    TableLocks mine(table());
    TableLocks other(table());
    ASSERT_TRUE(mine.lockRecord(7));
    ASSERT_TRUE(mine.lockRecord(8));
    ASSERT_TRUE(mine.lockTableWrite()); // our own record locks do not stand in the way
    EXPECT_FALSE(other.beginWrite());
    EXPECT_FALSE(other.lockRecord(9));

    mine.unlockTableWrite(); // the record locks still keep others' write lock out
    EXPECT_FALSE(other.lockTableWrite());
    EXPECT_TRUE(other.beginWrite());
    other.endWrite();
    mine.unlockAllRecords();
    EXPECT_TRUE(freshHolderGets(table(), *findAction(QStringLiteral("write-lock"))));

    ASSERT_TRUE(mine.beginWrite());
    ASSERT_TRUE(mine.beginWrite());
    ASSERT_TRUE(mine.lockTableWrite());
    mine.unlockTableWrite(); // still in the middle of two writes
    EXPECT_FALSE(other.lockTableWrite());
    mine.endWrite();
    EXPECT_FALSE(other.lockTableWrite());
    mine.endWrite();
    EXPECT_TRUE(other.lockTableWrite());
    other.unlockTableWrite();

    ASSERT_TRUE(mine.lockTableWrite());
    ASSERT_TRUE(mine.beginWrite());
    mine.endWrite(); // ending a write under the write lock keeps the write lock whole
    EXPECT_FALSE(other.beginWrite());
    EXPECT_TRUE(other.tableWriteLockedElsewhere());
}

TEST_F(TableLocksTest, SeveralRecordLocksAreReleasedOneByOneOrAllAtOnce)
{
    TableLocks mine(table());
    TableLocks other(table());
    for (const qint64 id : {1, 2, 3})
        ASSERT_TRUE(mine.lockRecord(id));
    ASSERT_TRUE(mine.lockRecord(2)); // locking a held record again is the same one lock
    mine.unlockRecord(2);
    EXPECT_TRUE(other.recordLockedElsewhere(1));
    EXPECT_FALSE(other.recordLockedElsewhere(2));
    EXPECT_TRUE(other.recordLockedElsewhere(3));
    EXPECT_FALSE(mine.recordLocked(2));
    EXPECT_TRUE(mine.recordLocked(3));
    mine.unlockRecord(99); // not held: nothing happens
    EXPECT_TRUE(other.recordLockedElsewhere(1));

    mine.unlockAllRecords();
    EXPECT_FALSE(mine.recordLocked(1));
    EXPECT_FALSE(other.recordLockedElsewhere(1));
    EXPECT_FALSE(other.recordLockedElsewhere(3));
    EXPECT_TRUE(other.lockTableWrite());
}

TEST_F(TableLocksTest, IdsSharingALockByteKeepItUntilBothAreReleased)
{
    const qint64 first = 5;
    const qint64 second = first + (qint64(1) << 32) - 16;
    ASSERT_EQ(TableLocks::recordOffset(table(), first), TableLocks::recordOffset(table(), second));
    TableLocks mine(table());
    TableLocks other(table());
    ASSERT_TRUE(mine.lockRecord(first));
    ASSERT_TRUE(mine.lockRecord(second));
    mine.unlockRecord(first);
    EXPECT_TRUE(mine.recordLocked(second));
    EXPECT_TRUE(other.recordLockedElsewhere(second));
    EXPECT_FALSE(other.lockRecord(second));
    mine.unlockRecord(second);
    EXPECT_TRUE(other.lockRecord(second));
}

TEST_F(TableLocksTest, OpenMarkChangesBetweenSharedAndExclusive)
{
    TableLocks mine(table());
    TableLocks other(table());
    TableLocks third(table());
    ASSERT_TRUE(mine.acquireOpen(false));
    ASSERT_TRUE(other.acquireOpen(false));
    EXPECT_FALSE(mine.acquireOpen(true));
    EXPECT_FALSE(third.acquireOpen(true)); // the refused change kept our shared open
    other.releaseOpen();
    EXPECT_TRUE(mine.acquireOpen(true));
    EXPECT_FALSE(third.acquireOpen(false));
    EXPECT_TRUE(mine.acquireOpen(false));
    EXPECT_TRUE(third.acquireOpen(false));
}

TEST_F(TableLocksTest, DestructorReleasesEverything)
{
    {
        TableLocks mine(table());
        ASSERT_TRUE(mine.acquireOpen(true));
        ASSERT_TRUE(mine.lockRecord(7));
        ASSERT_TRUE(mine.lockTableWrite());
        ASSERT_TRUE(mine.beginWrite());
    }
    TableLocks other(table());
    EXPECT_TRUE(other.acquireOpen(true));
    EXPECT_TRUE(other.lockRecord(7));
    EXPECT_TRUE(other.lockTableWrite());
}

// Classic POSIX record locks are dropped when any descriptor of the file is closed in the
// process; ours must survive other cursors and other readers of the lock file.
TEST_F(TableLocksTest, ClosingOtherDescriptorsOfTheLockFileKeepsOurLocks)
{
    TableLocks mine(table());
    ASSERT_TRUE(mine.lockRecord(7));
    ASSERT_TRUE(mine.lockTableWrite());
    {
        TableLocks passing(table());
    }
    {
        QFile file(m_folder.file(TableLocks::lockFileName()));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    }
    TableLocks other(table());
    EXPECT_TRUE(other.recordLockedElsewhere(7));
    EXPECT_TRUE(other.tableWriteLockedElsewhere());
}

TEST_F(TableLocksTest, LocksOfDifferentTablesDoNotInterfere)
{
    const QString farm1 = m_folder.subfolder(QStringLiteral("farm1"));
    const QString farm2 = m_folder.subfolder(QStringLiteral("farm2"));
    const struct {
        QString held;
        QString tried;
        bool interferes;
    } cases[] = {
        {farm1 + "/SH.DB", farm1 + "/SE.DB", false},
        {farm1 + "/A1SH.DB", farm1 + "/A2SH.DB", false},
        {farm1 + "/SH.DB", farm2 + "/SH.DB", false},
        {farm1 + "/SH.DB", farm1 + "/sh.db", true},
        {farm1 + "/SH.DB", farm1 + "/SH.DB", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.held + " held, " + c.tried + " tried").toStdString());
        TableLocks holder(c.held);
        ASSERT_TRUE(holder.acquireOpen(true));
        ASSERT_TRUE(holder.lockTableWrite());
        ASSERT_TRUE(holder.lockRecord(1));
        TableLocks prober(c.tried);
        EXPECT_EQ(prober.tableWriteLockedElsewhere(), c.interferes);
        EXPECT_EQ(prober.recordLockedElsewhere(1), c.interferes);
        for (const Action &attempt : actions()) {
            SCOPED_TRACE(attempt.name);
            EXPECT_EQ(freshHolderGets(c.tried, attempt), !c.interferes);
        }
    }
}

// A lock file that cannot be opened: nothing may be written without locks, reading goes on.
TEST_F(TableLocksTest, WithoutALockFileOnlySharedOpensSucceed)
{
    const QString blocked = m_folder.subfolder(QStringLiteral("blocked"));
    ASSERT_TRUE(QDir(blocked).mkdir(TableLocks::lockFileName())); // a folder in its place
    const QString paths[] = {blocked + QStringLiteral("/SH.DB"),
                             m_folder.file(QStringLiteral("missing/SH.DB"))};
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        TableLocks locks(path);
        EXPECT_FALSE(locks.usable());
        EXPECT_TRUE(locks.acquireOpen(false));
        EXPECT_FALSE(locks.acquireOpen(true));
        EXPECT_FALSE(locks.lockTableWrite());
        EXPECT_FALSE(locks.tableWriteLocked());
        EXPECT_FALSE(locks.beginWrite());
        EXPECT_FALSE(locks.lockRecord(1));
        EXPECT_FALSE(locks.recordLocked(1));
        EXPECT_FALSE(locks.recordLockedElsewhere(1));
        EXPECT_FALSE(locks.tableWriteLockedElsewhere());
        locks.endWrite();
        locks.unlockRecord(1);
        locks.unlockAllRecords();
        locks.unlockTableWrite();
        locks.releaseOpen();
    }
}

// --- Another process ----------------------------------------------------------------

enum class LetGo { Release, Kill };

class TableLocksChildTest : public TableLocksTest,
                            public ::testing::WithParamInterface<std::tuple<const char *, LetGo>> {
};

// Each lock held by another process refuses what it should here, and everything is free
// once the holder lets go, whether it releases or is killed outright.
TEST_P(TableLocksChildTest, ChildLockRefusesOursUntilItLetsGo)
{
    const auto [heldName, letGo] = GetParam();
    ChildProcess child(QStringLiteral("holdLock"), {table(), QString::fromLatin1(heldName)});
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.readLine(), QStringLiteral("held"));

    for (const Action &attempt : actions()) {
        SCOPED_TRACE(attempt.name);
        EXPECT_EQ(freshHolderGets(table(), attempt), !refuses(heldName, attempt.name));
    }

    if (letGo == LetGo::Release) {
        child.writeLine(QStringLiteral("release"));
        ASSERT_EQ(child.readLine(), QStringLiteral("released"));
    } else {
        child.kill();
    }
    for (const Action &attempt : actions()) {
        SCOPED_TRACE(std::string("after letting go: ") + attempt.name);
        EXPECT_TRUE(freshHolderGets(table(), attempt));
    }
    if (letGo == LetGo::Release) {
        child.writeLine(QStringLiteral("quit"));
        EXPECT_EQ(child.waitForExit(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLock, TableLocksChildTest,
                         ::testing::Combine(::testing::Values("open-shared", "open-exclusive",
                                                              "write-lock", "begin-write",
                                                              "record-7"),
                                            ::testing::Values(LetGo::Release, LetGo::Kill)),
                         [](const auto &info) {
                             std::string name = std::get<0>(info.param);
                             for (char &c : name)
                                 if (c == '-')
                                     c = '_';
                             return name + (std::get<1>(info.param) == LetGo::Kill ? "_killed"
                                                                                   : "_released");
                         });

TEST_F(TableLocksTest, ChildRecordLockIsReportedHereAndVanishesWithTheChild)
{
    ChildProcess child(QStringLiteral("holdLock"), {table(), QStringLiteral("record-7")});
    ASSERT_EQ(child.readLine(), QStringLiteral("held"));
    TableLocks mine(table());
    EXPECT_TRUE(mine.recordLockedElsewhere(7));
    EXPECT_FALSE(mine.recordLockedElsewhere(8));
    EXPECT_FALSE(mine.lockRecord(7));
    EXPECT_FALSE(mine.recordLocked(7));
    EXPECT_FALSE(mine.lockTableWrite());

    child.kill();
    EXPECT_FALSE(mine.recordLockedElsewhere(7));
    EXPECT_TRUE(mine.lockRecord(7));
    EXPECT_TRUE(mine.lockTableWrite());
}

TEST_F(TableLocksTest, ChildTableWriteLockRefusesOursAndWritesUntilReleased)
{
    ChildProcess child(QStringLiteral("holdLock"), {table(), QStringLiteral("write-lock")});
    ASSERT_EQ(child.readLine(), QStringLiteral("held"));
    TableLocks mine(table());
    EXPECT_TRUE(mine.acquireOpen(false)); // others may still read
    EXPECT_TRUE(mine.tableWriteLockedElsewhere());
    EXPECT_FALSE(mine.lockTableWrite());
    EXPECT_FALSE(mine.beginWrite());

    child.writeLine(QStringLiteral("release"));
    ASSERT_EQ(child.readLine(), QStringLiteral("released"));
    EXPECT_FALSE(mine.tableWriteLockedElsewhere());
    EXPECT_TRUE(mine.beginWrite());
    mine.endWrite();
    EXPECT_TRUE(mine.lockTableWrite());
    child.writeLine(QStringLiteral("quit"));
    EXPECT_EQ(child.waitForExit(), 0);
}

// Our own lock refuses the child's attempt: the other direction across processes.
TEST_F(TableLocksTest, OurLocksRefuseAnotherProcess)
{
    const struct {
        const char *ours;
        const char *theirs;
    } cases[] = {
        {"open-shared", "open-exclusive"},
        {"open-exclusive", "open-shared"},
        {"write-lock", "begin-write"},
        {"record-7", "write-lock"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.ours) + " held here, " + c.theirs + " tried there");
        TableLocks mine(table());
        ASSERT_TRUE(findAction(QLatin1String(c.ours))->take(mine));
        ChildProcess child(QStringLiteral("holdLock"), {table(), QLatin1String(c.theirs)});
        EXPECT_EQ(child.readLine(), QStringLiteral("refused"));
        child.writeLine(QStringLiteral("quit"));
        EXPECT_EQ(child.waitForExit(), 0);
    }
}

// --- The waiting line for the table write lock ------------------------------------------

// Waiters that ask get the lock in the order they came, round after round as their places
// go round the ring; a holder that comes straight back and an attempt that does not ask
// give way to them even while the lock is free.
TEST_F(TableLocksTest, WaitersGetTheWriteLockInTheOrderTheyCame)
{
    std::vector<std::unique_ptr<TableLocks>> holders;
    for (int i = 0; i < 4; ++i)
        holders.push_back(std::make_unique<TableLocks>(table()));
    TableLocks newcomer(table());
    ASSERT_TRUE(holders[0]->lockTableWrite());
    std::deque<int> line;
    for (int i = 1; i < 4; ++i) {
        holders[i]->askTableWrite(true);
        EXPECT_FALSE(holders[i]->lockTableWrite());
        line.push_back(i);
    }
    int holder = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        holders[holder]->unlockTableWrite();
        holders[holder]->askTableWrite(true);
        EXPECT_FALSE(holders[holder]->lockTableWrite()); // back at the end of the line
        line.push_back(holder);
        EXPECT_FALSE(newcomer.lockTableWrite());
        for (size_t later = 1; later < line.size(); ++later)
            EXPECT_FALSE(holders[line[later]]->lockTableWrite());
        holder = line.front();
        line.pop_front();
        ASSERT_TRUE(holders[holder]->lockTableWrite());
    }
    // Those still in line stop asking: the newcomer is next.
    for (const int waiter : line)
        holders[waiter]->askTableWrite(false);
    holders[holder]->unlockTableWrite();
    EXPECT_TRUE(newcomer.lockTableWrite());
}

// A waiting change of two tables gets the first one while two other processes keep it
// taken without a gap, each handing it from one holder to the next, and gets it again each
// time it comes back; the second table is free.
TEST_F(TableLocksTest, AChangeOfTwoTablesGetsItsTurnWhileOthersKeepTakingTheFirst)
{
    const QString first = table(QStringLiteral("Inventor.DB"));
    const QString second = table(QStringLiteral("CheckInv.DB"));
    ChildProcess loopOne(QStringLiteral("loopWriteLock"), {first});
    ChildProcess loopTwo(QStringLiteral("loopWriteLock"), {first});
    ASSERT_EQ(loopOne.readLine(), QStringLiteral("looping"));
    ASSERT_EQ(loopTwo.readLine(), QStringLiteral("looping"));
    TableLocks mineFirst(first);
    TableLocks mineSecond(second);
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        ASSERT_TRUE(takeInTurn(mineFirst, 1000));
        EXPECT_TRUE(takeInTurn(mineSecond, 1));
        mineSecond.unlockTableWrite();
        mineFirst.unlockTableWrite();
    }
}

// A process that lets the lock go and takes it straight back, as a posting loop does, gives
// way to a change waiting in another process, which then gets the lock at its next attempt.
TEST_F(TableLocksTest, AHolderComingStraightBackGivesWayToAWaiterElsewhere)
{
    ChildProcess loop(QStringLiteral("holdAndTakeBack"), {table()});
    ASSERT_EQ(loop.readLine(), QStringLiteral("held"));
    TableLocks mine(table());
    mine.askTableWrite(true);
    EXPECT_FALSE(mine.lockTableWrite()); // taken: now in line
    loop.writeLine(QStringLiteral("again"));
    EXPECT_EQ(loop.readLine(), QStringLiteral("gave way"));
    EXPECT_TRUE(mine.lockTableWrite());
    mine.unlockTableWrite();
    loop.writeLine(QStringLiteral("quit"));
    EXPECT_EQ(loop.waitForExit(), 0);
}

// A waiter that stops asking, or whose process is killed while it waits, leaves the line:
// until then a newcomer gives way to it, afterwards the lock is the newcomer's at once.
TEST_F(TableLocksTest, AWaiterLeavesTheLineWhenItStopsAskingOrIsKilled)
{
    for (const LetGo letGo : {LetGo::Release, LetGo::Kill}) {
        SCOPED_TRACE(letGo == LetGo::Kill ? "killed" : "released");
        TableLocks holder(table());
        ASSERT_TRUE(holder.lockTableWrite());
        ChildProcess waiter(QStringLiteral("waitInLine"), {table()});
        ASSERT_EQ(waiter.readLine(), QStringLiteral("in line"));
        holder.unlockTableWrite();
        TableLocks newcomer(table());
        EXPECT_FALSE(newcomer.lockTableWrite());
        if (letGo == LetGo::Release) {
            waiter.writeLine(QStringLiteral("release"));
            ASSERT_EQ(waiter.readLine(), QStringLiteral("released"));
        } else {
            waiter.kill();
        }
        EXPECT_TRUE(newcomer.lockTableWrite());
    }
}

// Two changes that take the same two tables in opposite orders never wait for each other
// for good: each gives its first table back when the second does not come, and both get
// through rounds holding both.
TEST_F(TableLocksTest, ChangesTakingTwoTablesInOppositeOrdersBothGetThrough)
{
    const QString one = table(QStringLiteral("MixHead.DB"));
    const QString two = table(QStringLiteral("MixBody.DB"));
    ChildProcess forward(QStringLiteral("lockTwoTables"), {one, two, QStringLiteral("60")});
    ChildProcess backward(QStringLiteral("lockTwoTables"), {two, one, QStringLiteral("60")});
    bool read = false;
    EXPECT_GT(forward.readLine(60000).toInt(&read), 0);
    EXPECT_TRUE(read);
    EXPECT_GT(backward.readLine(60000).toInt(&read), 0);
    EXPECT_TRUE(read);
    EXPECT_EQ(forward.waitForExit(), 0);
    EXPECT_EQ(backward.waitForExit(), 0);
}
