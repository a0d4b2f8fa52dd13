// Culled breeding stock: the split into a ".arc", the merge back, and what failures leave.
#include "archives/culledsows.h"
#include "archives/tests/herd.h"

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
using namespace herdtest;

namespace {

int split(Herd &herd, TArcDMSow &engine)
{
    engine.State().ArcUnitName = "S1";
    engine.State().CullingDate = Cutoff;
    const int count = engine.PrepareCulledList();
    if (count > 0) {
        EXPECT_TRUE(engine.SplitCulledSows()) << herd.messages.shownTexts().join("\n").toStdString();
    }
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

// A split stopped after its archive was written and before its change (a killed program)
// leaves the animals in the unit and the archive on disk: merging that archive adds none
// of them a second time, and says why.
TEST(CulledSows, AnArchiveOfASplitThatNeverRemovedItsAnimalsAddsNoneAgain)
{
    Herd herd;
    herd.add(TenAnimals);
    const QStringList before = herd.animals();
    QString kept; // the archive as the killed split left it (same name, another folder)
    TArcDMSow::setStepHook([&](const QString &at, int index) {
        if (at != "delete" || index != 0)
            return;
        ASSERT_EQ(herd.archives().size(), 1);
        kept = herd.ctx.zqFarmFilePath + herd.archives().first();
        ASSERT_TRUE(QFile::copy(herd.ctx.zqFarmFilePath + "ArcData/" + herd.archives().first(), kept));
        throw db::DbError(db::ErrorCode::General, "killed");
    });
    {
        TArcDMSow engine(herd.ctx);
        engine.State().ArcUnitName = "S1";
        engine.State().CullingDate = Cutoff;
        ASSERT_EQ(engine.PrepareCulledList(), 6);
        EXPECT_FALSE(engine.SplitCulledSows());
    }
    TArcDMSow::setStepHook({});
    ASSERT_EQ(herd.animals(), before);

    herd.messages.clear();
    EXPECT_EQ(merge(herd, kept), 6);
    EXPECT_EQ(herd.animals(), before);
    EXPECT_TRUE(herd.messages.shownTexts().last().contains("พ่อแม่พันธุ์ 6 ตัวยังอยู่ในหน่วยนี้"))
        << herd.messages.shownTexts().join("\n").toStdString();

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

namespace {

// What a run reports, as the summary's status line and bar would show it; Esc is pressed
// at the SetProgress call numbered `escAt` (1-based; 0 never).
class RecordedProgress : public ArcProgress {
public:
    explicit RecordedProgress(int escAt = 0) : m_escAt(escAt) {}
    void SetStatus(const QString &text) override { steps << "status " + text; }
    void StartProgress(int max) override { steps << QStringLiteral("start %1").arg(max); }
    void SetProgress(int position) override
    {
        steps << QStringLiteral("at %1").arg(position);
        m_cancelled = m_cancelled || ++m_calls == m_escAt;
    }
    void EndProgress() override { steps << "end"; }
    bool Cancelled() const override { return m_cancelled; }

    QStringList steps;

private:
    int m_escAt;
    int m_calls = 0;
    bool m_cancelled = false;
};

// The six candidates of TenAnimals in the list's order (kind, culling date, ear number).
const QStringList CandidateOrder = {"a04", "A01", "A06", "A05", "A03", "A02"};

// Reads the farm's one archive into S1's list for a merge; the candidates.
int readOnlyArchive(Herd &herd, TArcDMSow &engine)
{
    engine.State().ArcUnitName = "S1";
    if (herd.archives().size() != 1 ||
        !engine.UnzipArchive(herd.ctx.zqFarmFilePath + "ArcData/" + herd.archives().first()))
        return -1;
    return engine.ReadArchive();
}

QStringList animalSteps(QString (*text)(const QString &), const QStringList &ids)
{
    QStringList steps{QStringLiteral("start %1").arg(ids.size())};
    for (int i = 0; i < ids.size(); ++i)
        steps << "status " + text(ids[i]) << QStringLiteral("at %1").arg(i + 1);
    return steps;
}

} // namespace

// A split reports each animal as it is copied into the archive and again as it leaves the
// unit, with the bar at the animal's row; then the packing and the count.
TEST(CulledSowsProgress, SplitReportsEachAnimalThenPacking)
{
    Herd herd;
    herd.add(TenAnimals);
    RecordedProgress progress;
    TArcDMSow engine(herd.ctx);
    engine.SetProgressSink(&progress);
    ASSERT_EQ(split(herd, engine), 6);
    const QStringList expected =
        animalSteps(&CopyingText, CandidateOrder) + QStringList{"status กำลังสร้างแฟ้มคัดแยกพ่อแม่พันธุ์"} +
        animalSteps(&SplittingText, CandidateOrder) +
        QStringList{"end", "status กำลังจัดเรียงข้อมูล", "status จำนวนพ่อแม่พันธุ์ที่ถูกแยกออกมา: 6 ตัว", "end"};
    EXPECT_EQ(progress.steps, expected);
    EXPECT_FALSE(engine.State().Cancelled);
}

TEST(CulledSowsProgress, MergeReportsEachAnimalThenTheCount)
{
    Herd herd;
    herd.add(TenAnimals);
    {
        TArcDMSow engine(herd.ctx);
        ASSERT_EQ(split(herd, engine), 6);
    }
    RecordedProgress progress;
    TArcDMSow engine(herd.ctx);
    ASSERT_EQ(readOnlyArchive(herd, engine), 6);
    QStringList listed;
    for (engine.ArcList().first(); !engine.ArcList().eof(); engine.ArcList().next())
        listed << engine.ArcList().fieldByName(ArcSowDataFields::SowID).asString();
    engine.SetProgressSink(&progress);
    EXPECT_TRUE(engine.MergeCulledSowList());
    const QStringList expected = animalSteps(&MergingText, listed) +
                                 QStringList{"end", "status จำนวนข้อมูลที่นำกลับมารวม: 6", "end"};
    EXPECT_EQ(progress.steps, expected);
    EXPECT_EQ(MergingText("A01"), "กำลังรวมข้อมูลข้อมูลเบอร์: A01");
    EXPECT_EQ(SplittingText("A01"), "กำลังแยกข้อมูลเบอร์: A01");
}

// Esc while copying, or while the animals leave the unit (the change rolls back), or while
// they go back in: the unit, the archive folder and the list stay as they were, no box
// asks anything, and a run after it works.
TEST(CulledSowsProgress, EscStopsARunWithNothingChanged)
{
    Herd herd;
    herd.add(TenAnimals);
    const QStringList before = herd.animals();
    const QString unchanged = "status หยุดการทำงานแล้ว ข้อมูลเดิมไม่เปลี่ยนแปลง";
    for (const int escAt : {1, 3, 6 + 1, 6 + 5}) {
        SCOPED_TRACE(escAt);
        {
            RecordedProgress progress(escAt);
            TArcDMSow engine(herd.ctx);
            engine.SetProgressSink(&progress);
            engine.State().ArcUnitName = "S1";
            engine.State().CullingDate = Cutoff;
            ASSERT_EQ(engine.PrepareCulledList(), 6);
            EXPECT_FALSE(engine.SplitCulledSows());
            EXPECT_TRUE(engine.State().Cancelled);
            EXPECT_EQ(engine.State().Done, 0);
            EXPECT_EQ(progress.steps.mid(progress.steps.size() - 2),
                      (QStringList{unchanged, "end"}));
            for (engine.ArcList().first(); !engine.ArcList().eof(); engine.ArcList().next())
                EXPECT_FALSE(engine.ArcList().fieldByName(ArcSowDataFields::Removed).asBoolean());
        } // the unit's tables are held until the engine goes
        EXPECT_EQ(herd.animals(), before);
        EXPECT_TRUE(herd.archives().isEmpty());
    }
    EXPECT_TRUE(herd.messages.shownTexts().isEmpty())
        << herd.messages.shownTexts().join("\n").toStdString();

    herd.messages.setDefaultAnswer(core::Answer::No, core::Answer::Cancel);
    {
        TArcDMSow engine(herd.ctx);
        ASSERT_EQ(split(herd, engine), 6);
    }
    const QStringList afterSplit = herd.animals();
    ASSERT_EQ(afterSplit.size(), 4);
    herd.messages.clear();
    {
        RecordedProgress progress(4);
        TArcDMSow engine(herd.ctx);
        ASSERT_EQ(readOnlyArchive(herd, engine), 6);
        engine.SetProgressSink(&progress);
        EXPECT_FALSE(engine.MergeCulledSowList());
        EXPECT_TRUE(engine.State().Cancelled);
        EXPECT_EQ(progress.steps.mid(progress.steps.size() - 2), (QStringList{unchanged, "end"}));
        for (engine.ArcList().first(); !engine.ArcList().eof(); engine.ArcList().next())
            EXPECT_FALSE(engine.ArcList().fieldByName(ArcSowDataFields::Removed).asBoolean());
    }
    EXPECT_EQ(herd.animals(), afterSplit);
    EXPECT_TRUE(herd.messages.shownTexts().isEmpty())
        << herd.messages.shownTexts().join("\n").toStdString();
    EXPECT_EQ(merge(herd, herd.ctx.zqFarmFilePath + "ArcData/" + herd.archives().first()), 6);
    EXPECT_EQ(herd.animals(), before);
}
