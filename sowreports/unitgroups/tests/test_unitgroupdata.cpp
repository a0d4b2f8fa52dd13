// The unit-group tables: saving, reading back and deleting groups, the tables made from
// the program folder's templates, the free-space check on the folder written, and two
// workstations saving one group at once.

#include "sowreports/unitgroups/unitgroupdata.h"

#include "core/scriptedmessages.h"
#include "core/zqutil.h"
#include "db/table.h"
#include "db/tablelocks.h"
#include "db/transaction.h"
#include "sowreports/tests/herdfixture.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

using namespace sowreports;
using namespace sowtest;

namespace {

// The farm's six units, added in SetUp; the saved lists below use these names, except the
// 15-character one, which SaveGroup still accepts and cuts.
const QStringList FarmUnits = {QStringLiteral("U1"), QStringLiteral("U2"), QStringLiteral("U3"),
                               QStringLiteral("U4"), QStringLiteral("U5"), QStringLiteral("U6")};

// These are empty head and body tables in the program folder. The first test shows that opening
// the group tables leaves copies of both in the farm folder, so they must exist before
// OpenGroupTables runs.
void addGroupTemplates(const QString &programFolder)
{
    db::Table::createTable(programFolder + GroupHeadTableName, groupHeadTableDef());
    db::Table::createTable(programFolder + GroupBodyTableName, groupBodyTableDef());
}

class UnitGroupDataTest : public ::testing::Test {
protected:
    // The farm is chosen before the tables are opened because the group folder is the chosen
    // farm's folder (see the first test); an ASSERT here ends the test before its body runs.
    void SetUp() override
    {
        addGroupTemplates(h.programFolder());
        h.addFarm(Farm1Name);
        for (const QString &unit : FarmUnits)
            h.addUnit(Farm1Name, unit);
        h.chooseFarm(Farm1Name);
        data.OpenGroupTables();
        ASSERT_TRUE(data.GroupTablesOpen());
    }

    // EXPECT, not ASSERT, because ASSERT cannot be used in a function that returns a value. A
    // failed load is reported with its name and gives an empty list.
    QStringList load(const QString &name)
    {
        QStringList units;
        EXPECT_TRUE(data.LoadGroup(name, units)) << qPrintable(name);
        return units;
    }

    // Members are built in declaration order: the message scope exists before anything can show a
    // message, and data is built from h's context after h.
    core::ScriptedMessageScope messages;
    HerdFixture h;
    TGroupData data{h.ctx()};
};

TEST_F(UnitGroupDataTest, TablesComeFromTheProgramFoldersTemplates)
{
    for (const QString &name : {GroupHeadTableName, GroupBodyTableName})
        EXPECT_TRUE(QFile::exists(h.farmFolder(Farm1Name) + name)) << qPrintable(name);
    EXPECT_EQ(data.GroupFolder(), h.ctx().zqFarmFilePath);
}

TEST_F(UnitGroupDataTest, SavedGroupsReadBackInListOrder)
{
    struct Case {
        const char *what;
        QStringList saved;
        QStringList read;
    };
    // Fifteen characters; the last case reads back only the first 12, "ABCDEFGHIJKL".
    const QString long15 = QStringLiteral("ABCDEFGHIJKLMNO");
    const std::vector<Case> cases = {
        {"new group", {"U3", "U1", "U2"}, {"U3", "U1", "U2"}},
        {"fewer units", {"U5"}, {"U5"}},
        {"more units, one twice", {"U1", "U2", "U1", "U6"}, {"U1", "U2", "U1", "U6"}},
        {"names cut to 12 characters", {long15}, {long15.left(12)}},
    };
    // -1 marks that no head row has been seen yet; from the second case on, each save over the
    // same name must keep the number the first save gave.
    qint64 refNo = -1;
    for (const Case &c : cases) {
        ASSERT_TRUE(data.SaveGroup(QStringLiteral("east"), c.saved)) << c.what;
        // Saved as "east", loaded as "EAST": the case of a group name does not matter on lookup.
        EXPECT_EQ(load(QStringLiteral("EAST")), c.read) << c.what;
        // The head row stays, with its number, and the name is kept in upper case.
        ASSERT_TRUE(data.GroupExists(QStringLiteral("East")));
        EXPECT_EQ(data.tbGroupHead().fieldByName(GroupHeadFields::GroupName).asString(),
                  QStringLiteral("EAST"));
        const qint64 now = data.tbGroupHead().fieldByName(GroupHeadFields::RefNo).asInteger();
        if (refNo >= 0) {
            EXPECT_EQ(now, refNo) << c.what;
        }
        refNo = now;
    }
    // Four saves under one name leave a single group.
    EXPECT_EQ(data.GroupNames(), QStringList({QStringLiteral("EAST")}));
}

TEST_F(UnitGroupDataTest, CopyingUnderANewNameLeavesTheOldGroupAndDeleteRemovesOnlyOne)
{
    ASSERT_TRUE(data.SaveGroup(QStringLiteral("A"), {"U1", "U2"}));
    // B is A's units read back plus U3, saved under a new name; A must stay as it was.
    ASSERT_TRUE(data.SaveGroup(QStringLiteral("B"), load(QStringLiteral("A")) << "U3"));
    EXPECT_EQ(load(QStringLiteral("A")), QStringList({"U1", "U2"}));
    EXPECT_EQ(load(QStringLiteral("B")), QStringList({"U1", "U2", "U3"}));

    // Deleting an unknown group gives false, while "a" finds A whatever the case.
    EXPECT_FALSE(data.DeleteGroup(QStringLiteral("NONE")));
    EXPECT_TRUE(data.DeleteGroup(QStringLiteral("a")));
    // A failed load must leave the caller's list untouched, which the sentinel entry shows.
    QStringList kept{QStringLiteral("unchanged")};
    EXPECT_FALSE(data.LoadGroup(QStringLiteral("A"), kept));
    EXPECT_EQ(kept, QStringList({QStringLiteral("unchanged")}));
    EXPECT_EQ(load(QStringLiteral("B")), QStringList({"U1", "U2", "U3"}));
    // No member row of the deleted group is left behind.
    db::Table body;
    body.setDatabaseName(h.farmFolder(Farm1Name));
    body.setTableName(GroupBodyTableName);
    body.open();
    EXPECT_EQ(body.recordCount(), 3);
}

TEST_F(UnitGroupDataTest, FreeSpaceIsMeasuredOnTheFolderWritten)
{
    // The program folder need not start with a drive letter; the target folder is what
    // counts, and a real folder here has room.
    const QString target = h.farmFolder(Farm1Name) + QStringLiteral("sub/");
    QDir().mkpath(target);
    EXPECT_TRUE(TGroupData::CopyGroupTables(h.programFolder(), target));
    EXPECT_TRUE(QFile::exists(target + GroupHeadTableName));
    // Enough room means no message was shown.
    EXPECT_TRUE(messages.shownTexts().isEmpty());
    // Where the free space cannot be known, nothing is refused.
    for (const auto &[free, refused] : std::vector<std::pair<qint64, bool>>{
             {-1, false}, {0, true}, {1000000, true}, {1000001, false}})
        EXPECT_EQ(TGroupData::TooLittleSpaceForGroups(free), refused) << free;
    // No folder is no place to copy to (never the working folder).
    const bool before = QFile::exists(GroupHeadTableName);
    EXPECT_FALSE(TGroupData::CopyGroupTables(h.programFolder(), QString()));
    EXPECT_EQ(QFile::exists(GroupHeadTableName), before);
}

TEST_F(UnitGroupDataTest, OnlyTheFarmsBreedingUnitsPassTheUnitFilter)
{
    // NURSERY is a unit of the farm, yet LocateUnit rejects it, while the lower-case "u2" is
    // found.
    h.addUnit(Farm1Name, QStringLiteral("NURSERY"), 60);
    // SetUp opened only the group tables; LocateUnit needs these opened first.
    data.OpenSiteTables();
    EXPECT_TRUE(data.LocateUnit(QStringLiteral("u2")));
    EXPECT_FALSE(data.LocateUnit(QStringLiteral("NURSERY")));
    EXPECT_FALSE(data.LocateUnit(QStringLiteral("NONE")));
}

// --- Two workstations --------------------------------------------------------------------

// args: program folder, farm folder, the units to save (comma separated). Saves the group
// "SHARED" over and over once told to start.
TELLORN_CHILD(SaveSharedGroup)
{
    // Any message raised by the child's saves is caught by this scope instead of being shown.
    core::ScriptedMessageScope quiet;
    // The child is its own process, so it builds its own context from the arguments instead of
    // using the fixture's.
    core::GlobalContext ctx;
    ctx.programpath = args.value(0);
    ctx.zqFarmFilePath = args.value(1);
    ctx.HerdRef = 1;
    ctx.TimeOutRound = 200;
    ctx.zqTimeOut = 1'000'000;
    const QStringList units = args.value(2).split(QLatin1Char(','));
    TGroupData data(ctx);
    data.OpenGroupTables();
    // The child reports "ready" only after opening its tables and then waits for "go", so both
    // children start saving at about the same moment. Any other reply exits with 2, which the
    // parent's exit-code check catches.
    testsupport::tellParent(QStringLiteral("ready"));
    if (testsupport::readFromParent() != QLatin1String("go"))
        return 2;
    int saved = 0;
    // A refused save adds nothing; the parent only checks that the count line arrives.
    for (int i = 0; i < 25; ++i)
        saved += data.SaveGroup(QStringLiteral("SHARED"), units) ? 1 : 0;
    testsupport::tellParent(QStringLiteral("saved %1").arg(saved));
    return 0;
}

TEST_F(UnitGroupDataTest, TwoWorkstationsSavingAtOnceLeaveOneSaveWhole)
{
    const QStringList first = {"U1", "U2", "U3", "U4", "U5", "U6", "U1", "U2"};
    const QStringList second = {"U6", "U5", "U4"};
    // The group exists before the children start, so each of their saves replaces a stored group.
    ASSERT_TRUE(data.SaveGroup(QStringLiteral("SHARED"), {"U3"}));
    // Closed so that the parent holds nothing on the tables while the children save.
    data.CloseGroupTables();
    // One child saves eight units (two of them twice) and the other saves three, so a mix of the
    // two saves could equal neither list.
    testsupport::ChildProcess a(QStringLiteral("SaveSharedGroup"),
                                {h.programFolder(), h.farmFolder(Farm1Name), first.join(',')});
    testsupport::ChildProcess b(QStringLiteral("SaveSharedGroup"),
                                {h.programFolder(), h.farmFolder(Farm1Name), second.join(',')});
    // Both children must be ready before either is told to go.
    ASSERT_EQ(a.readLine(), QStringLiteral("ready"));
    ASSERT_EQ(b.readLine(), QStringLiteral("ready"));
    a.writeLine(QStringLiteral("go"));
    b.writeLine(QStringLiteral("go"));
    // Each child gets up to 60 s to finish its 25 saves.
    EXPECT_TRUE(a.readLine(60000).startsWith(QLatin1String("saved ")));
    EXPECT_TRUE(b.readLine(60000).startsWith(QLatin1String("saved ")));
    EXPECT_EQ(a.waitForExit(), 0);
    EXPECT_EQ(b.waitForExit(), 0);

    data.OpenGroupTables();
    const QStringList result = load(QStringLiteral("SHARED"));
    // The result must be exactly one child's list, whole; rows from both saves, or a save cut
    // short, would match neither.
    EXPECT_TRUE(result == first || result == second) << qPrintable(result.join(','));
    EXPECT_EQ(data.GroupNames(), QStringList({QStringLiteral("SHARED")}));
}

// args: program folder, farm folder, "delete" or "save", the group's name. Reads the groups,
// then deletes or saves that one, waiting for the locks meanwhile.
TELLORN_CHILD(ChangeGroup)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx;
    ctx.programpath = args.value(0);
    ctx.zqFarmFilePath = args.value(1);
    ctx.HerdRef = 1;
    ctx.TimeOutRound = 2000; // waits for the other workstation's change
    ctx.zqTimeOut = 2'000'000;
    TGroupData data(ctx);
    // The tables are opened while the parent already holds its write locks on both, so the change
    // below works from this reading.
    data.OpenGroupTables();
    // "delete" deletes the named group; anything else saves it with the single unit U1.
    const bool done = args.value(2) == QLatin1String("delete")
                          ? data.DeleteGroup(args.value(3))
                          : data.SaveGroup(args.value(3), {QStringLiteral("U1")});
    // Two lines go back: the outcome, then every message shown, joined with '|' (empty when none).
    testsupport::tellParent(done ? QStringLiteral("done") : QStringLiteral("refused"));
    testsupport::tellParent(messages.shownTexts().join(QLatin1Char('|')));
    return 0;
}

// The other workstation read the groups before this one's change landed and took the locks
// after it: it is refused and told, and the groups stay as this workstation left them.
TEST_F(UnitGroupDataTest, AGroupChangedOnAnotherWorkstationIsNotWrittenOver)
{
    struct Case {
        const char *name;
        const char *childAction;
        QString group;
        bool existed; // before this workstation's change, which deletes or adds it
    };
    const Case cases[] = {
        {"deleted there, deleted here", "delete", QStringLiteral("EAST"), true},
        {"deleted there, saved here", "save", QStringLiteral("NORTH"), true},
        {"new there, new here", "save", QStringLiteral("WEST"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // For the two deletion cases the group is saved first, so this workstation has something
        // to delete.
        if (c.existed) {
            ASSERT_TRUE(data.SaveGroup(c.group, {"U2", "U3"}));
        }
        // Both tables are opened directly, outside TGroupData, to act as this workstation.
        db::Table head;
        head.setDatabaseName(h.farmFolder(Farm1Name));
        head.setTableName(GroupHeadTableName);
        head.open();
        db::Table body;
        body.setDatabaseName(h.farmFolder(Farm1Name));
        body.setTableName(GroupBodyTableName);
        body.open();
        // The write lock on both tables is taken before the child starts, so the child's change
        // has to wait for it.
        auto hold = std::make_unique<ZqUtil::TableWriteLock>(
            std::initializer_list<db::Table *>{&head, &body}, h.ctx());
        ASSERT_TRUE(hold->locked());
        testsupport::ChildProcess other(
            QStringLiteral("ChangeGroup"),
            {h.programFolder(), h.farmFolder(Farm1Name), QString::fromUtf8(c.childAction),
             c.group});
        // Polls the head table's locks, yielding, for up to 30 s until the child is seen asking
        // for them. Only then does this workstation make its change, so the child's reading comes
        // before it.
        db::TableLocks probe(h.farmFolder(Farm1Name) + GroupHeadTableName);
        const QDeadlineTimer deadline(30000);
        while (!probe.askedElsewhere() && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        ASSERT_TRUE(probe.askedElsewhere());
        // Refreshed so that locate sees the group saved above; only the head row is deleted or
        // added, never body rows.
        head.refresh();
        if (c.existed) {
            ASSERT_TRUE(head.locate(GroupHeadFields::GroupName, {c.group}));
            head.deleteRecord();
        } else {
            head.append();
            head.fieldByName(GroupHeadFields::GroupName).setAsString(c.group);
            head.post();
        }
        // Commit, then reset to release the locks; the child then gets them and finds the groups
        // changed since its reading.
        hold->commit();
        hold.reset();

        EXPECT_EQ(other.readLine(), QStringLiteral("refused"));
        // The second line is the message the child was shown: the changed-elsewhere text.
        EXPECT_EQ(other.readLine().toStdString(), db::changedElsewhereText().toStdString());
        EXPECT_EQ(other.waitForExit(), 0);
        // Deleted where the group existed, present where it was added.
        EXPECT_EQ(data.GroupExists(c.group), !c.existed);
        if (!c.existed) {
            // The added head row has no body rows, so WEST loads as an empty list: the child's U1
            // never landed.
            EXPECT_EQ(load(c.group), QStringList());
        }
    }
}

} // namespace
