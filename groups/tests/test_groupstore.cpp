// The group editor's changes: numbering in open-date order, refusals that leave the table
// as it was, and two workstations opening, closing and deleting groups of one unit at once.
#include "groups/groupstore.h"
#include "groups/growdata.h"
#include "groups/tests/growfarm.h"

#include "core/scriptedmessages.h"
#include "db/table.h"
#include "farmtables/farmtables.h"
#include "testsupport/testsupport.h"

#include <QDeadlineTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <random>

using namespace groups;
using growtest::GrowFarm;

namespace {

QList<int> numbers(const QList<GroupRow> &rows)
{
    QList<int> list;
    for (const GroupRow &r : rows)
        list << r.GroupNo;
    return list;
}

QList<double> begins(const QList<GroupRow> &rows)
{
    QList<double> list;
    for (const GroupRow &r : rows)
        list << r.BeginDate;
    return list;
}

int runSeconds()
{
    const int seconds = qEnvironmentVariableIntValue("TELLORN_GROUP_STRESS_SECONDS");
    return seconds > 0 ? seconds : 2;
}

} // namespace

TEST(GroupStore, NumbersFollowOpenDates)
{
    GrowFarm farm;
    const int fin = farm.unit(stocktest::Finisher);
    GroupStore store(farm.ctx);
    for (double begin : {44950.0, 44900.0, 45000.0})
        ASSERT_EQ(store.OpenGroup(fin, FinisherUnit, begin, 0), GroupChange::Saved);
    QList<GroupRow> rows = store.Groups(fin).value();
    EXPECT_EQ(numbers(rows), (QList<int>{1, 2, 3}));
    EXPECT_EQ(begins(rows), (QList<double>{44900, 44950, 45000}));
    EXPECT_EQ(store.LastOverlap(), 0); // open groups never overlap

    // Closing the first one day after the second opened warns of group 2.
    ASSERT_EQ(store.CloseGroup(rows[0], 44951), GroupChange::Saved);
    EXPECT_EQ(store.LastOverlap(), 2);
    rows = store.Groups(fin).value();
    ASSERT_EQ(store.EditGroup(rows[0], FinisherUnit, 44900, 44950, 20.25), GroupChange::Saved);
    EXPECT_EQ(store.LastOverlap(), 0); // on the next open date is fine

    // Deleting the second renumbers the third.
    rows = store.Groups(fin).value();
    ASSERT_EQ(store.DeleteGroup(rows[1]), GroupChange::Saved);
    rows = store.Groups(fin).value();
    EXPECT_EQ(numbers(rows), (QList<int>{1, 2}));
    EXPECT_EQ(begins(rows), (QList<double>{44900, 45000}));
    EXPECT_EQ(rows[0].AgeIn, 20.25);

    // The unit type is stored for the sort by unit type.
    db::Table t;
    t.setDatabaseName(farm.farmFolder());
    t.setTableName(farmtables::File::GrowView);
    t.open();
    for (t.first(); !t.eof(); t.next())
        EXPECT_EQ(t.fieldByName(farmtables::fld::UType).asInteger(), FinisherUnit);
}

TEST(GroupStore, RefusalsChangeNothing)
{
    GrowFarm farm;
    const int nur = farm.unit(stocktest::Nursery);
    GroupStore store(farm.ctx);
    ASSERT_EQ(store.OpenGroup(nur, NurseryUnit, 45000, 21), GroupChange::Saved);
    const GroupRow group = store.Groups(nur).value().value(0);
    const QStringList before =
        testsupport::tableRows(farm.farmFolder() + farmtables::File::GrowView);

    struct Case {
        const char *name;
        std::function<GroupChange()> change;
        GroupChange result;
        QString message;
    };
    GroupRow stale = group;
    stale.BeginDate = 44999; // what another workstation's edit left behind
    GroupRow gone = group;
    gone.RefNo = 999;
    const Case cases[] = {
        {"close on the open date", [&] { return store.CloseGroup(group, 45000); },
         GroupChange::Refused, CloseBeforeOpenMessage},
        {"edit to close before open",
         [&] { return store.EditGroup(group, NurseryUnit, 45000, 44990, 21); },
         GroupChange::Refused, CloseBeforeOpenMessage},
        {"close a row changed elsewhere", [&] { return store.CloseGroup(stale, 45010); },
         GroupChange::Changed, GroupChangedMessage},
        {"delete a row gone elsewhere", [&] { return store.DeleteGroup(gone); },
         GroupChange::Changed, GroupChangedMessage},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        farm.messages.clear();
        EXPECT_EQ(c.change(), c.result);
        EXPECT_EQ(farm.messages.shownTexts(), QStringList{c.message});
        EXPECT_EQ(testsupport::tableRows(farm.farmFolder() + farmtables::File::GrowView), before);
    }
}

// A table that refuses writes stops the change, told, and one that cannot be read gives no
// list rather than an empty one.
TEST(GroupStore, AFailedWriteOrReadIsToldNotTakenForNoGroups)
{
    GrowFarm farm;
    const int nur = farm.unit(stocktest::Nursery);
    GroupStore store(farm.ctx);
    ASSERT_EQ(store.OpenGroup(nur, NurseryUnit, 45000, 21), GroupChange::Saved);
    const QString file = farm.farmFolder() + farmtables::File::GrowView;
    const QStringList before = testsupport::tableRows(file);
    testsupport::refuseWrites(file);
    farm.messages.clear();
    EXPECT_EQ(store.OpenGroup(nur, NurseryUnit, 45030, 21), GroupChange::Failed);
    ASSERT_EQ(farm.messages.shownTexts().size(), 1);
    EXPECT_TRUE(farm.messages.shownTexts().first().contains(farmtables::File::GrowView));
    EXPECT_EQ(testsupport::tableRows(file), before);
    EXPECT_EQ(store.Groups(nur).value().size(), 1);

    // Damaged: its pages overwritten.
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    ASSERT_TRUE(damaged.seek(1024));
    damaged.write(QByteArray(damaged.size() - 1024, '\x5a'));
    damaged.close();
    farm.messages.clear();
    EXPECT_FALSE(store.Groups(nur).has_value());
    ASSERT_EQ(farm.messages.shownTexts().size(), 1);
    EXPECT_TRUE(farm.messages.shownTexts().first().contains(QStringLiteral("ไม่ได้")) ||
                farm.messages.shownTexts().first().contains(QStringLiteral("เสียหาย")))
        << farm.messages.shownTexts().first().toStdString();
}

// A workstation opening, closing and deleting groups of one unit at random. Arguments:
// site, farm and private folders, program folder, herd, unit, seed, seconds. Prints
// "done <opened> <deleted>".
TELLORN_CHILD(group_editor)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx;
    ctx.zqMainFilePath = args.value(0);
    ctx.zqFarmFilePath = args.value(1);
    ctx.zqPrivateDir = args.value(2);
    ctx.programpath = args.value(3);
    ctx.HerdRef = args.value(4).toInt();
    ctx.TimeOutRound = 400;
    ctx.zqTimeOut = 2000000;
    ctx.today = 46000;
    const int unit = args.value(5).toInt();
    std::mt19937 rng(args.value(6).toUInt());
    const QDeadlineTimer deadline(qint64(args.value(7).toInt()) * 1000);
    GroupStore store(ctx);
    int opened = 0, deleted = 0;
    while (!deadline.hasExpired()) {
        const QList<GroupRow> rows = store.Groups(unit).value();
        const int op = int(rng() % 10);
        if (op < 5 || rows.size() < 2) {
            if (store.OpenGroup(unit, FinisherUnit, 45000 + int(rng() % 900), 0) ==
                GroupChange::Saved)
                ++opened;
        } else if (op < 7) {
            const GroupRow &g = rows[int(rng() % rows.size())];
            if (g.EndDate <= 0)
                store.CloseGroup(g, g.BeginDate + 1 + int(rng() % 60));
        } else {
            if (store.DeleteGroup(rows[int(rng() % rows.size())]) == GroupChange::Saved)
                ++deleted;
        }
    }
    testsupport::tellParent(QStringLiteral("done %1 %2").arg(opened).arg(deleted));
    return 0;
}

TEST(GroupStore, TwoWorkstationsKeepNumbersAndSaves)
{
    GrowFarm farm;
    const int fin = farm.unit(stocktest::Finisher);
    GroupStore store(farm.ctx);
    ASSERT_EQ(store.OpenGroup(fin, FinisherUnit, 44000, 0), GroupChange::Saved);
    // Workstation A's private copy, taken before B starts.
    ASSERT_TRUE(CopyGrowViewFiles(farm.farmFolder(), farm.ctx.zqPrivateDir));
    const QString copy = farm.ctx.zqPrivateDir + farmtables::File::GrowView;
    const QStringList copied = testsupport::tableRows(copy);

    std::vector<std::unique_ptr<testsupport::ChildProcess>> children;
    for (int seed : {1, 2})
        children.push_back(std::make_unique<testsupport::ChildProcess>(
            QStringLiteral("group_editor"),
            QStringList{farm.siteFolder(), farm.farmFolder(), farm.ctx.zqPrivateDir,
                        farm.ctx.programpath, QString::number(farm.ctx.HerdRef),
                        QString::number(fin), QString::number(seed),
                        QString::number(runSeconds())}));
    // Whatever moment it is read at, the unit's groups are numbered 1 to n by open date.
    int checks = 0;
    QDeadlineTimer until(qint64(runSeconds()) * 1000);
    while (!until.hasExpired()) {
        const QList<GroupRow> rows = store.Groups(fin).value();
        for (int i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].GroupNo, i + 1);
            if (i > 0)
                ASSERT_LE(rows[i - 1].BeginDate, rows[i].BeginDate);
        }
        ++checks;
    }
    int opened = 1, deleted = 0;
    for (auto &child : children) {
        const QStringList done = child->readLine(60000).split(QLatin1Char(' '));
        ASSERT_EQ(done.value(0), QStringLiteral("done"));
        opened += done.value(1).toInt();
        deleted += done.value(2).toInt();
        EXPECT_EQ(child->waitForExit(), 0);
    }
    EXPECT_GT(checks, 0);
    EXPECT_GT(opened, 1);
    // No save lost: every group opened and not deleted is there.
    EXPECT_EQ(store.Groups(fin).value().size(), opened - deleted);
    // A's copy did not follow B until A cleared the report.
    EXPECT_EQ(testsupport::tableRows(copy), copied);
    ASSERT_TRUE(CopyGrowViewFiles(farm.farmFolder(), farm.ctx.zqPrivateDir));
    EXPECT_EQ(testsupport::tableRows(copy),
              testsupport::tableRows(farm.farmFolder() + farmtables::File::GrowView));
}
