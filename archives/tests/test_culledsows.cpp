// Culled breeding stock: the split into a ".arc", the merge back, and what failures leave.
#include "archives/culledsows.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/errors.h"
#include "farmdata/sowrecords.h"
#include "maintenance/tests/fixture.h"
#include "platform/ziparchive.h"
#include "testsupport/testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace archives;
using testsupport::ChildProcess;
using testsupport::TempFolder;
namespace H = farmdata::SowHeaderFields;
namespace E = farmdata::SowEventFields;

namespace {

constexpr double Cutoff = 44000; // the culling date chosen

// One animal: its ear number and events as (date, event number).
struct Animal {
    QString id;
    QList<std::pair<double, int>> events;
};

// A farm F1 with the breeding unit "S1".
struct Herd {
    TempFolder root;
    core::GlobalContext ctx;
    core::ScriptedMessages messages;
    core::ScopedMessageService scope{messages};

    Herd()
    {
        ctx.programpath = root.path() + "/";
        ctx.zqMainFilePath = ctx.programpath;
        ctx.FarmName = "F1";
        ctx.HerdRef = 1;
        ctx.zqFarmFilePath = root.subfolder("F1") + "/";
        ctx.zqPrivateDir = root.subfolder("work") + "/";
        db::Table::createTable(unit("SH.DB"), farmdata::sowHeaderTableDef());
        db::Table::createTable(unit("SE.DB"), farmdata::sowEventTableDef());
    }
    QString unit(const QString &suffix) const { return ctx.zqFarmFilePath + "S1" + suffix; }

    void add(const QList<Animal> &animals)
    {
        db::Table head, event;
        head.setTableName(unit("SH.DB"));
        event.setTableName(unit("SE.DB"));
        head.open();
        event.open();
        for (const Animal &a : animals) {
            head.append();
            head.fieldByName(H::Rectype).setAsString("S");
            head.fieldByName(H::SowID).setAsString(a.id);
            head.fieldByName(H::Status).setAsInteger(3);
            head.fieldByName(H::Breed).setAsString("LW");
            head.post();
            const int ref = head.fieldByName(H::SowRef).asInteger();
            int parity = 0;
            for (const auto &[date, num] : a.events) {
                event.append();
                event.fieldByName(E::RefNo).setAsInteger(ref);
                event.fieldByName(E::Parity).setAsInteger(parity++);
                event.fieldByName(E::EventDate).setAsDateTime(date);
                event.fieldByName(E::EventNum).setAsInteger(num);
                event.fieldByName(E::F1).setAsString(a.id + "/" + QString::number(num));
                event.post();
            }
        }
    }

    // Every animal as "Rectype|SowID|...|events" without its SowRef, sorted.
    QStringList animals() const
    {
        QStringList rows;
        db::Table head, event;
        head.setTableName(unit("SH.DB"));
        event.setTableName(unit("SE.DB"));
        head.setReadOnly(true);
        event.setReadOnly(true);
        head.open();
        event.open();
        event.setIndexName("StandardInd");
        for (head.first(); !head.eof(); head.next()) {
            QString row = head.fieldByName(H::Rectype).asString() + "|" + head.fieldByName(H::SowID).asString() +
                          "|" + head.fieldByName(H::Status).asString() + "|" + head.fieldByName(H::Breed).asString();
            const int ref = head.fieldByName(H::SowRef).asInteger();
            event.setRange({ref}, {ref});
            for (event.first(); !event.eof(); event.next())
                row += QStringLiteral("|%1:%2:%3:%4")
                           .arg(event.fieldByName(E::Parity).asInteger())
                           .arg(event.fieldByName(E::EventDate).asDateTime())
                           .arg(event.fieldByName(E::EventNum).asInteger())
                           .arg(event.fieldByName(E::F1).asString());
            rows << row;
        }
        rows.sort();
        return rows;
    }

    QStringList archives() const
    {
        return QDir(ctx.zqFarmFilePath + "ArcData").entryList({"*.arc"}, QDir::Files);
    }
};

// Ten animals: six culled on or before the date (one exactly on it), the rest not candidates.
const QList<Animal> TenAnimals = {
    {"A01", {{43000, 1}, {43500, 8}}},
    {"A02", {{43100, 1}, {Cutoff, 8}}},
    {"A03", {{43900, 8}}},
    {"a04", {{42000, 1}, {42100, 3}, {42200, 8}}},
    {"A05", {{43800, 8}}},
    {"A06", {{43700, 8}}},
    {"B01", {{43000, 1}, {Cutoff + 1, 8}}}, // culled a day later
    {"B02", {{43000, 8}, {43100, 1}}},      // another event after the cull
    {"B03", {}},                            // no events
    {"B04", {{43000, 1}}},                  // never culled
};

int split(Herd &herd, TArcDMSow &engine)
{
    engine.State().ArcUnitName = "S1";
    engine.State().CullingDate = Cutoff;
    const int count = engine.PrepareCulledList();
    if (count > 0)
        EXPECT_TRUE(engine.SplitCulledSows()) << herd.messages.shownTexts().join("\n").toStdString();
    return count;
}

int merge(Herd &herd, const QString &archive)
{
    TArcDMSow engine(herd.ctx);
    engine.State().ArcUnitName = "S1";
    EXPECT_TRUE(engine.UnzipArchive(archive));
    const int count = engine.ReadArchive();
    if (count > 0)
        engine.MergeCulledSowList();
    return count;
}

} // namespace

TEST(CulledSows, NamesOfArchivesAndClashes)
{
    EXPECT_EQ(DefaultArcFileName("S1", QDateTime(QDate(2024, 3, 7), QTime(9, 5, 1))), "S1_070367_09.05.01");
    EXPECT_EQ(NextDupName(1), "DUP000000001");
    EXPECT_EQ(NextDupName(1234), "DUP000001234");
    EXPECT_EQ(RecTypeText("B"), "พ่อพันธุ์");
    EXPECT_EQ(RecTypeText("x"), "ไม่ทราบ");
}

TEST(CulledSows, SplitThenMergeGivesBackEveryAnimalWhole)
{
    Herd herd;
    herd.add(TenAnimals);
    const QStringList before = herd.animals();
    herd.messages.setDefaultAnswer(core::Answer::No, core::Answer::Cancel);
    {
        TArcDMSow engine(herd.ctx);
        EXPECT_EQ(split(herd, engine), 6);
        EXPECT_EQ(engine.State().Done, 6);
    }
    const QStringList left = herd.animals();
    ASSERT_EQ(left.size(), 4);
    for (const QString &row : left)
        EXPECT_TRUE(row.startsWith("S|B0")) << row.toStdString();
    ASSERT_EQ(herd.archives().size(), 1);
    const QString archive = herd.ctx.zqFarmFilePath + "ArcData/" + herd.archives().first();
    QStringList entries;
    ASSERT_TRUE(platform::zip::listEntries(archive, &entries).ok());
    EXPECT_EQ(entries.size(), 3);
    EXPECT_TRUE(herd.archives().first().startsWith("S1_"));

    EXPECT_EQ(merge(herd, archive), 6);
    EXPECT_EQ(herd.animals(), before);

    // Merged twice: every animal clashes and takes the next free "DUP" number in order; a
    // "DUP" number already in the unit is passed over.
    herd.add({{"DUP000000002", {}}});
    EXPECT_EQ(merge(herd, archive), 6);
    const QStringList twice = herd.animals();
    QStringList dups;
    for (const QString &row : twice)
        if (row.startsWith("S|DUP"))
            dups << row.section('|', 1, 1);
    EXPECT_EQ(dups, (QStringList{"DUP000000001", "DUP000000002", "DUP000000003", "DUP000000004",
                                 "DUP000000005", "DUP000000006", "DUP000000007"}));
}

// A failure while removing the animals leaves the unit as it was and no archive behind; a
// failure while merging one animal leaves none of it.
TEST(CulledSows, FailuresLeaveWholeAnimals)
{
    Herd herd;
    herd.add(TenAnimals);
    const QStringList before = herd.animals();
    for (const char *step : {"copy", "delete"}) {
        SCOPED_TRACE(step);
        TArcDMSow::setStepHook([step](const QString &at, int index) {
            if (at == step && index == 2)
                throw db::DbError(db::ErrorCode::General, "injected");
        });
        {
            TArcDMSow engine(herd.ctx);
            engine.State().ArcUnitName = "S1";
            engine.State().CullingDate = Cutoff;
            ASSERT_EQ(engine.PrepareCulledList(), 6);
            EXPECT_FALSE(engine.SplitCulledSows());
        }
        EXPECT_EQ(herd.animals(), before);
        EXPECT_TRUE(herd.archives().isEmpty());
    }

    // A pack that fails after the split: the animals are out and the archive stays.
    TArcDMSow::setStepHook([](const QString &at, int) {
        if (at == "pack")
            throw db::DbError(db::ErrorCode::General, "injected");
    });
    {
        TArcDMSow engine(herd.ctx);
        EXPECT_EQ(split(herd, engine), 6);
    }
    EXPECT_EQ(herd.animals().size(), 4);
    ASSERT_EQ(herd.archives().size(), 1);

    TArcDMSow::setStepHook([](const QString &at, int index) {
        if (at == "merge" && index == 3)
            throw db::DbError(db::ErrorCode::General, "injected");
    });
    herd.messages.clear();
    EXPECT_EQ(merge(herd, herd.ctx.zqFarmFilePath + "ArcData/" + herd.archives().first()), 6);
    TArcDMSow::setStepHook({});
    EXPECT_EQ(herd.animals().size(), 4 + 3); // the three before the failing one, whole
    for (const QString &row : herd.animals())
        EXPECT_TRUE(before.contains(row)) << row.toStdString();
    EXPECT_TRUE(herd.messages.shownTexts().last().contains("มีบางรายการที่ไม่สามารถนำกลับมารวมได้"));
}

TEST(CulledSows, ListIsMinusOneWhenTheUnitCannotBeOpened)
{
    Herd herd;
    herd.add(TenAnimals);
    ChildProcess holder(maintenancetest::HoldTable, {herd.unit("SH.DB")});
    ASSERT_EQ(holder.readLine(), "held");
    TArcDMSow engine(herd.ctx);
    engine.State().ArcUnitName = "S1";
    engine.State().CullingDate = Cutoff;
    EXPECT_EQ(engine.PrepareCulledList(), -1);
    EXPECT_EQ(herd.messages.shown().size(), 1u);
    holder.writeLine("done");
    EXPECT_EQ(holder.waitForExit(), 0);

    engine.State().ArcUnitName = "None";
    EXPECT_EQ(engine.PrepareCulledList(), -1);
}
