/*
 * Tests the shared list of connection names in the program folder, its lock across processes and a
 * file delete that gives up after a set number of tries. The free-name cases write a list as lines
 * ending in CRLF, load it, ask for a free name, add it and save, then compare the exact bytes
 * written. Other cases check that loading sorts and trims the lines, that a missing file fails
 * without clearing names already held, that names match without regard to case, and that the lock
 * has one holder at a time and is free again once its holding process dies.
 */
#include "core/global.h"
#include "core/mainconnections.h"

#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace core;
using testsupport::ChildProcess;
using testsupport::TempFolder;

using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// Builds USER<from> through USER<to>, both ends included, in numeric order; e.g. numbered(2, 4)
// gives USER2, USER3, USER4, and from greater than to gives an empty list.
QStringList numbered(int from, int to)
{
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << QStringLiteral("USER%1").arg(i);
    return names;
}

// Context with only two retry rounds and the given timeout, so that a Load of a missing or busy
// file gives up after a short wait and the failing cases finish quickly.
GlobalContext quickRetries()
{
    GlobalContext ctx;
    ctx.TimeOutRound = 2;
    ctx.zqTimeOut = 1'000'000;
    return ctx;
}

} // namespace

// Each case: the names listed before, the name a new connection gets and the file after
// it was added.
struct FreeNameCase {
    QStringList listed;
    QString expected;
    QStringList saved;
};

class ConnectionListFreeName : public ::testing::TestWithParam<FreeNameCase> {};

TEST_P(ConnectionListFreeName, TakesTheFirstFreeNumberAndSavesInTextOrder)
{
    const FreeNameCase &c = GetParam();
    TempFolder folder;
    const QString path = folder.file(ConnectionList::FileName);
    // The file gets a CRLF after every name, the layout Save is expected to write, so the final
    // comparison checks the bytes and not just the names.
    QByteArray before;
    for (const QString &name : c.listed)
        before += name.toUtf8() + "\r\n";
    writeBytes(path, before);
    const GlobalContext ctx = quickRetries();

    ConnectionList list;
    ASSERT_TRUE(list.Load(path, ctx));
    const QString name = list.FreeName();
    EXPECT_EQ(name, c.expected);
    list.Add(name);
    ASSERT_TRUE(list.Save(path));
    // Saved order is text order, not numeric order: in the third case USER10 and USER11 sort
    // between USER1 and USER2, which is why numbered(2, 9) comes last in the expected list.
    EXPECT_EQ(readBytes(path), c.saved.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
}

// The third case takes all ten numbers, so the first free one is 11, and the fourth shows that the
// number held by a name is found without regard to case.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionListFreeName,
    ::testing::Values(FreeNameCase{{}, QStringLiteral("USER1"), {QStringLiteral("USER1")}},
                      FreeNameCase{{QStringLiteral("USER1"), QStringLiteral("USER3")},
                                   QStringLiteral("USER2"),
                                   {QStringLiteral("USER1"), QStringLiteral("USER2"),
                                    QStringLiteral("USER3")}},
                      FreeNameCase{numbered(1, 10), QStringLiteral("USER11"),
                                   QStringList{QStringLiteral("USER1"), QStringLiteral("USER10"),
                                               QStringLiteral("USER11")} +
                                       numbered(2, 9)},
                      // A name typed by hand in another case still holds its number.
                      FreeNameCase{{QStringLiteral("user1")},
                                   QStringLiteral("USER2"),
                                   {QStringLiteral("user1"), QStringLiteral("USER2")}}));

TEST(ConnectionList, LoadSortsTheLinesAndLeavesOutBlankOnes)
{
    TempFolder folder;
    const QString path = folder.file(ConnectionList::FileName);
    // Mixes LF, CRLF and lone CR endings, an empty line, blanks around a name and no final
    // newline; the expected names show that each ending splits, the blanks are trimmed, the empty
    // line is dropped and the result is sorted as text, so USER10 comes before USER2.
    writeBytes(path, "USER2\nUSER10\r\n\r\n  USER1  \rUSER3");
    ConnectionList list;
    ASSERT_TRUE(list.Load(path, quickRetries()));
    EXPECT_EQ(list.names(), (QStringList{QStringLiteral("USER1"), QStringLiteral("USER10"),
                                         QStringLiteral("USER2"), QStringLiteral("USER3")}));
    EXPECT_EQ(list.count(), 4);
}

TEST(ConnectionList, MissingFileIsAnErrorAndKeepsTheNames)
{
    TempFolder folder;
    ConnectionList list;
    list.Add(QStringLiteral("USER4"));
    // Load returns false for a missing file, yet the name added before stays, so a failed reload
    // does not empty a list already in memory.
    EXPECT_FALSE(list.Load(folder.file(ConnectionList::FileName), quickRetries()));
    EXPECT_EQ(list.names(), QStringList{QStringLiteral("USER4")});
}

TEST(ConnectionList, RemoveTakesOneEntryAndIgnoresAbsentNames)
{
    ConnectionList list;
    for (const QString &name :
         {QStringLiteral("USER2"), QStringLiteral("USER1"), QStringLiteral("USER2")})
        list.Add(name);
    // Removing a name that is not there changes nothing.
    list.Remove(QStringLiteral("USER9"));
    EXPECT_EQ(list.count(), 3);
    // With USER2 listed twice, removing user2 drops only one entry, matched without regard to
    // case.
    list.Remove(QStringLiteral("user2"));
    EXPECT_EQ(list.names(), (QStringList{QStringLiteral("USER1"), QStringLiteral("USER2")}));
}

TEST(ConnectionList, FileIsFoundWithoutRegardToCase)
{
    TempFolder folder;
    writeBytes(folder.file(QStringLiteral("zqmain.ini")), "USER1\r\n");
    // An existing file spelled in lower case is returned with its own spelling; in an empty folder
    // the path ends in the upper-case spelling.
    EXPECT_EQ(ConnectionList::FilePath(folder.path()), folder.file(QStringLiteral("zqmain.ini")));
    TempFolder empty;
    EXPECT_EQ(QFileInfo(ConnectionList::FilePath(empty.path())).fileName(),
              QStringLiteral("ZQMAIN.INI"));
}

TEST(ConnectionListLock, OneHolderAtATimeAndFreeAgainAfterRelease)
{
    TempFolder folder;
    ConnectionListLock first(folder.path());
    ASSERT_TRUE(first.locked());
    // These attempts pass 0 as the second argument and are expected to fail while another holder
    // exists and to succeed once it has released.
    ConnectionListLock second(folder.path(), 0);
    EXPECT_FALSE(second.locked());
    first.release();
    ConnectionListLock third(folder.path(), 0);
    EXPECT_TRUE(third.locked());
}

// Holds the list's lock until it is killed.
TELLORN_CHILD(hold_connection_lock)
{
    // Takes the lock on the folder given as the first argument, tells the parent whether it got
    // it, then blocks reading from the parent, so the lock stays held until the process is killed.
    ConnectionListLock lock(args.value(0));
    testsupport::tellParent(lock.locked() ? QStringLiteral("locked") : QStringLiteral("refused"));
    testsupport::readFromParent();
    return 0;
}

TEST(ConnectionListLock, LockOfAProcessThatDiedIsGone)
{
    TempFolder folder;
    ChildProcess holder(QStringLiteral("hold_connection_lock"), {folder.path()});
    ASSERT_EQ(holder.readLine(), QStringLiteral("locked"));
    {
        // Checked while the child still runs: the lock is refused across processes, not only
        // inside one.
        ConnectionListLock meanwhile(folder.path(), 0);
        EXPECT_FALSE(meanwhile.locked());
    }
    holder.kill();
    // The killed holder never released, yet the lock can be taken, so freeing it does not depend
    // on the holder cleaning up.
    ConnectionListLock after(folder.path(), 0);
    EXPECT_TRUE(after.locked());
}

TEST(DeleteFileBounded, DeletesOrGivesUpAfterItsAttempts)
{
    TempFolder folder;
    const QString file = folder.file(QStringLiteral("USER1.INI"));
    writeBytes(file, "[Global]\r\n");
    EXPECT_TRUE(DeleteFileBounded(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    // A file that is already gone counts as deleted.
    EXPECT_TRUE(DeleteFileBounded(file)); // already gone

    // Something that cannot be deleted as a file: the routine ends instead of looping.
    const QString stuck = folder.subfolder(QStringLiteral("USER2.INI"));
    // A folder named like a connection INI, with a file inside, cannot be removed as a file; with
    // 3 attempts the call returns false and the folder remains.
    writeBytes(stuck + QStringLiteral("/inside"), "x");
    EXPECT_FALSE(DeleteFileBounded(stuck, 3));
    EXPECT_TRUE(QFileInfo::exists(stuck));
}
