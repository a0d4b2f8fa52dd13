// The work-action lists (report 7): the days-before-farrowing option, which sows each list
// takes at the edges of its day window, the written report against reference files, the
// empty run, the item limit and Esc.
//
// The report text and layout are compared with golden/07_action.txt and .ini. After a
// deliberate change of the collector or the writer, regenerate them with
//   TELLORN_UPDATE_GOLDEN=1 build/tests/sowreports_test_actionlists --gtest_filter='*Golden*'

#include "sowreports/dailylists/actioncollector.h"
#include "sowreports/dailylists/actionparams.h"
#include "sowreports/dailylists/actionwriter.h"

#include "core/scriptedmessages.h"
#include "farmdata/herdparams.h"
#include "farmdata/sowdata.h"
#include "testsupport/sowbuilder.h"
#include "sowreports/tests/herdfixture.h"
#include "unitherdtest.h"
#include "reporting/reportfile.h"
#include "reporting/reportlayout.h"
#include "testsupport/golden.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace sowreports;
using namespace sowtest;
using testfixture::day;
using testfixture::SowBuilder;

namespace {

struct DayRangeCase {
    QString text;
    int first;
    int second;
    QString option;
    QString error;
};

TEST(ActionParams, ParseDayRangeTakesOneOrTwoCountsLargerFirst)
{
    const QString notNumber = QStringLiteral("ต้องเป็นตัวเลข หรือ คำว่า \"ไม่ต้องการ\" เท่านั้น");
    const QString outside = QStringLiteral("ค่าต้องอยู่ระหว่าง 0 - 80");
    const std::vector<DayRangeCase> cases = {
        {"14", 14, 14, "14", ""},
        {"7,14", 14, 7, "14, 7", ""},
        {"7 14", 14, 7, "14, 7", ""},
        {"7,7", 7, 7, "7", ""},
        {"0", 0, 0, "0", ""},
        {"80, 0", 80, 0, "80, 0", ""},
        {"14, 7, 3", 14, 7, "14, 7", ""}, // tokens after the second are ignored
        {NotWantedText, 0, 0, NotWantedText, ""},
        {"90", -1, -1, "old", outside},
        {"7, 81", -1, -1, "old", outside},
        {"abc", -1, -1, "old", notNumber},
        {"7, x", -1, -1, "old", notNumber},
        {"", -1, -1, "old", ""}, // nothing typed: nothing changes
    };
    for (const DayRangeCase &c : cases) {
        int position = 1;
        int first = -1;
        int second = -1;
        QString error = QStringLiteral("stale");
        QString option = QStringLiteral("old");
        ParseDayRange(c.text, position, first, second, error, option);
        EXPECT_EQ(error, c.error) << c.text.toStdString();
        EXPECT_EQ(first, c.first) << c.text.toStdString();
        EXPECT_EQ(second, c.second) << c.text.toStdString();
        EXPECT_EQ(option, c.option) << c.text.toStdString();
    }
}

// The unit U1 on the working date 300 with a 7-day period (300 .. 306), gestation 114,
// pregnancy check at 35 days, work 14 and 7 days before farrowing. Each list has a sow just
// inside its window and one just outside.
farmdata::PackedSow animal(SowBuilder builder)
{
    return finished(std::move(builder));
}

std::vector<farmdata::PackedSow> edgeHerd()
{
    auto b = [](const char *id) { return SowBuilder(QString::fromLatin1(id)); };
    return {
        // Unmated gilts: April of two years in a row (no month break between them).
        animal(b("G1").entry(-70)),
        animal(b("G2").entry(290).location(291, "P1", "S1", "H1")),
        animal(b("G3").entry(-90)),
        // Served: +21 on the first day; both just before; +35 on the last day (one heat of two
        // matings); +35 on the first day (a second heat); +21 on the last day in lactation.
        animal(b("S1").entry(0).service(279)),
        animal(b("S2").entry(0).service(278)),
        animal(b("S3").entry(0).service(271).service(272, "B02")),
        animal(b("S4").entry(0).service(244).service(265)),
        animal(b("S5").entry(0).service(150).farrow(264, 10).service(285)),
        // Due to farrow (F = L + 114 <= 306): F on 306, F on 307, F already past.
        animal(b("P1").entry(0).service(192).check(220, 0)),
        animal(b("P2").entry(0).service(193).check(221, 0)),
        animal(b("P3").entry(0).service(180)),
        // Before farrowing: F - 14 on 306; F - 14 on 307 (out).
        animal(b("B1").entry(0).service(206)),
        animal(b("B2").entry(0).service(207)),
        // Not pregnant, with and without a check.
        animal(b("N1").entry(0).service(250).check(275, 1)),
        // Aborted: 60 days in pig; after the working date (out); an aborted gilt of parity 0
        // whose service lies 114 days or more before the abortion.
        animal(
            b("A1").entry(0).service(100).farrow(214, 8).wean(235, 8).service(240).abortion(300)),
        animal(b("A2").entry(0).service(250).abortion(301)),
        animal(b("A3").entry(0).service(100).abortion(214)),
        // False pregnancy and skipped heat, on and after the working date.
        animal(b("F1").entry(0).service(250).plain(300, 18)),
        animal(b("F2").entry(0).service(250).plain(301, 18)),
        animal(b("H1").entry(0).plain(295, 17)),
        animal(b("H2").entry(0).plain(301, 17)),
        // Farrowed: on 295, 293 and 292 (the after-farrowing vaccine on 302, 300 and 299).
        animal(b("R1").entry(0).service(181).farrow(295, 11)),
        animal(b("R2").entry(0).service(179).farrow(293, 9)),
        animal(b("R3").entry(0).service(178).farrow(292, 9)),
        // Weaned.
        animal(b("W1").entry(0).service(150).farrow(264, 10).wean(290, 9)),
    };
}

class ActionListsTest : public UnitHerdTest {
protected:
    static void SetUpTestSuite() { BuildHerd(edgeHerd()); }

    void SetUp() override
    {
        SetUpHerd(day(300));
        p.WorkingDate = day(300);
        p.WindowStart = day(300);
        p.WindowEnd = day(306);
        p.PregCheckDays = 35;
        p.PregCheckText = QStringLiteral("35");
        p.GestationLength = 114;
        p.FirstDaysBefore = 14;
        p.SecondDaysBefore = 7;
        p.TwoDayColumns = true;
        p.SiteName = QStringLiteral("ส่วนกลาง");
        p.FarmName = QStringLiteral("FARM1");
        p.UnitName = QStringLiteral("U1");
        farmdata::HerdParams herd{};
        herd.setVaccineProgramme({{QStringLiteral("PRRS"), true, 2},
                                  {QStringLiteral("AD"), false, 1},
                                  {QStringLiteral("FMD"), true, 0}}); // 0 weeks: not in use
        std::copy(std::begin(herd.Vaccines), std::end(herd.Vaccines), p.Vaccines.begin());
    }

    ActionCollectResult collect(std::vector<ActionList> &lists,
                                core::ProgressWindow *progress = nullptr)
    {
        UnitData unit(h->ctx());
        return CollectActionLists(unit.data, p, progress,
                                  [&](const ActionList &list) { lists.push_back(list); });
    }

    // The lists by title: the ear numbers in order.
    std::map<QString, QStringList> collectIds()
    {
        std::vector<ActionList> lists;
        collect(lists);
        std::map<QString, QStringList> ids;
        for (const ActionList &list : lists) {
            QStringList &names = ids[list.Title];
            for (const ActionItem &item : list.Items)
                names << item.SowID;
        }
        return ids;
    }

    // Writes the lists into <private>/Action.txt and .ini; the text file's name.
    QString write()
    {
        const QString base = h->privateFolder() + QStringLiteral("Action");
        int width = 0;
        {
            reporting::ReportTextFile file(base + QStringLiteral(".txt"));
            ActionReportWriter writer(file, p);
            std::vector<ActionList> lists;
            collect(lists);
            for (const ActionList &list : lists)
                writer.WriteActionList(list);
            writer.Finish();
            file.Close();
            width = writer.LineWidth();
        }
        reporting::TRepIniFile ini;
        ini.SetIniFileName(base + QStringLiteral(".ini"));
        SetActionLayout(ini, p, width, h->ctx());
        ini.WriteIni();
        return base + QStringLiteral(".txt");
    }

    ActionParams p;
};

} // namespace

TEST_F(ActionListsTest, EachListTakesTheSowsInsideItsWindowInIndexOrder)
{
    const std::map<QString, QStringList> ids = collectIds();
    const std::map<QString, QStringList> expected = {
        {"หมูสาวยังไม่ได้ผสม", {"G3", "G1", "G2"}},
        {"หมูนางผสมแล้ว รอตรวจสัด/ตรวจท้อง", {"S4", "S3", "S1", "S5"}},
        {"แม่พบว่าไม่ท้องในวันตรวจท้อง", {"N1"}},
        {"แม่มีรายงานพบว่าแท้ง", {"A3", "A1"}},
        {"แม่ที่เชื่อว่าท้องแต่ต่อมาพบว่าไม่ท้อง (ท้องลม)", {"F1"}},
        {"แม่ที่พบเป็นสัดแล้ว แต่ตัดสินใจไม่ผสม", {"H1"}},
        {"กำหนดเข้าคลอด", {"P3", "P1"}},
        {"ต้องทำก่อนครบกำหนดคลอด", {"B1", "P2"}},
        {"หมูนางคลอดแล้วแต่ยังไม่หย่านม", {"R3", "R2", "R1", "S5"}},
        {"หมูนางหย่านมแล้วแต่ยังไม่ได้ผสม", {"W1"}},
        {"แม่พันธุ์ที่ต้องทำวัคซีน PRRS 2 สัปดาห์ ก่อนคลอด", {"B1"}},
        {"แม่พันธุ์ที่ต้องทำวัคซีน AD 1 สัปดาห์ หลังคลอด", {"R2", "R1"}},
    };
    EXPECT_EQ(ids, expected);
}

TEST_F(ActionListsTest, ValuesAtTheWindowEdges)
{
    std::vector<ActionList> lists;
    collect(lists);
    auto find = [&](const QString &title, const QString &id) {
        for (const ActionList &list : lists) {
            if (list.Title != title)
                continue;
            for (const ActionItem &item : list.Items) {
                if (item.SowID == id)
                    return item.Values;
            }
        }
        ADD_FAILURE() << id.toStdString();
        return std::array<float, 4>{};
    };
    auto d = [](double x) { return float(day(x)); };
    const QString served = QStringLiteral("หมูนางผสมแล้ว รอตรวจสัด/ตรวจท้อง");
    // The 21-day date in the window, the check date after it: an empty check cell.
    EXPECT_EQ(find(served, "S1"), (std::array<float, 4>{d(279), 1, d(300), 0}));
    EXPECT_EQ(find(served, "S4"), (std::array<float, 4>{d(265), 2, 0, d(300)}));
    // Two services a day apart are one heat.
    EXPECT_EQ(find(served, "S3"), (std::array<float, 4>{d(271), 1, 0, d(306)}));
    const QString due = QStringLiteral("กำหนดเข้าคลอด");
    EXPECT_EQ(find(due, "P3"), (std::array<float, 4>{d(180), d(294), 6, 0}));
    EXPECT_EQ(find(due, "P1"), (std::array<float, 4>{d(192), d(306), -6, 0}));
    const QString before = QStringLiteral("ต้องทำก่อนครบกำหนดคลอด");
    EXPECT_EQ(find(before, "P2"), (std::array<float, 4>{d(193), 0, d(300), d(307)}));
    EXPECT_EQ(find(before, "B1"), (std::array<float, 4>{d(206), d(306), 0, d(320)}));
    const QString aborted = QStringLiteral("แม่มีรายงานพบว่าแท้ง");
    EXPECT_EQ(find(aborted, "A1"), (std::array<float, 4>{d(300), 0, 60, 1}));
    EXPECT_EQ(find(aborted, "A3"), (std::array<float, 4>{d(214), 86, 0, 0}));
    // Served again before weaning: the farrowing date of her current parity.
    EXPECT_EQ(find(QStringLiteral("หมูนางคลอดแล้วแต่ยังไม่หย่านม"), "S5"),
              (std::array<float, 4>{d(264), 36, 0, 0}));
    EXPECT_EQ(find(QStringLiteral("แม่พันธุ์ที่ต้องทำวัคซีน AD 1 สัปดาห์ หลังคลอด"), "R2"),
              (std::array<float, 4>{d(293), d(300), 0, 0}));
}

TEST_F(ActionListsTest, GoldenReportWithLocationAndCollectionCells)
{
    p.PrintLocation = true;
    p.PrintForm = true;
    const QString text = write();
    const QString layout = h->privateFolder() + QStringLiteral("Action.ini");
    testsupport::expectGoldenFile(GOLDEN_FILE("07_action.txt"), text);
    testsupport::expectGoldenFile(GOLDEN_FILE("07_action.ini"), layout);
}

TEST_F(ActionListsTest, OneListChosenIsWrittenEvenEmptyAndAnEmptyRunIsOneFormFeed)
{
    // Nothing before farrowing with no day counts: the sows due within the period, with
    // one day column titled "0 วัน".
    p.ReportType = ActionType::BeforeFarrowing;
    p.FirstDaysBefore = 0;
    p.SecondDaysBefore = 0;
    p.TwoDayColumns = false;
    std::vector<ActionList> lists;
    collect(lists);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].ColumnCount, 3);
    EXPECT_EQ(lists[0].Rows[ActionRow::Titles][1], QStringLiteral("0 วัน"));
    ASSERT_EQ(lists[0].Items.size(), 1u);
    EXPECT_EQ(lists[0].Items[0].SowID, QStringLiteral("P1"));

    // Far from every sow: a list chosen alone comes even empty, and so does each vaccine
    // list in use; under "all" they are left out.
    p.WorkingDate = p.WindowStart = day(5000);
    p.WindowEnd = day(5006);
    for (const int type : {ActionType::Served, ActionType::Vaccinations, ActionType::All}) {
        p.ReportType = type;
        lists.clear();
        collect(lists);
        std::map<QString, size_t> sizes;
        for (const ActionList &list : lists)
            sizes[list.Title] = list.Items.size();
        EXPECT_EQ(sizes.count(QStringLiteral("หมูนางผสมแล้ว รอตรวจสัด/ตรวจท้อง")),
                  type == ActionType::Served ? 1u : 0u);
        EXPECT_EQ(sizes.count(QStringLiteral("แม่พันธุ์ที่ต้องทำวัคซีน AD 1 สัปดาห์ หลังคลอด")),
                  type == ActionType::Vaccinations ? 1u : 0u);
        if (type != ActionType::All) {
            EXPECT_EQ(lists.size(), type == ActionType::Served ? 1u : 2u);
        }
    }

    // A unit without sows under "all": one form feed, 100 characters a line.
    h->chooseUnit(QStringLiteral("U2"));
    p.ReportType = ActionType::All;
    int width = 0;
    {
        reporting::ReportTextFile file(h->privateFolder() + QStringLiteral("Empty.txt"));
        ActionReportWriter writer(file, p);
        std::vector<ActionList> none;
        collect(none);
        EXPECT_TRUE(none.empty());
        writer.Finish();
        file.Close();
        EXPECT_FALSE(writer.AnyListWritten());
        width = writer.LineWidth();
    }
    EXPECT_EQ(width, 100);
    EXPECT_EQ(testsupport::readBytes(h->privateFolder() + QStringLiteral("Empty.txt")),
              QByteArray("\x0c"));
}

TEST_F(ActionListsTest, TheItemLimitSetsTheOverflowLineOnlyBeyondIt)
{
    p.ReportType = ActionType::UnmatedGilts;
    for (const int limit : {3, 2}) {
        p.ItemLimit = limit;
        std::vector<ActionList> lists;
        collect(lists);
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(int(lists[0].Items.size()), std::min(limit, 3));
        EXPECT_EQ(lists[0].Overflow, limit < 3) << limit;
        const QByteArray text = testsupport::readBytes(write());
        EXPECT_EQ(text.contains("100<จำนวนสุกรคัดออกรายงานมีมากกว่า  2  ตัว"), limit < 3);
    }
}

TEST_F(ActionListsTest, EscStopsTheRunAndTheListBeingCollectedIsNotHandedOn)
{
    core::ScriptedMessageScope messages;
    // The not-pregnant list (one header) is handed on; Esc at the first sow of the aborted
    // list.
    p.ReportType = ActionType::NotPregnant;
    messages.pressEscAtUpdate(2);
    std::unique_ptr<core::ProgressWindow> progress = core::messages().createProgressWindow();
    std::vector<ActionList> lists;
    const ActionCollectResult result = collect(lists, progress.get());
    EXPECT_TRUE(result.cancelled);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].Title, QStringLiteral("แม่พบว่าไม่ท้องในวันตรวจท้อง"));
    ASSERT_FALSE(messages.progressWindows().empty());
    EXPECT_FALSE(messages.progressWindows().back()->visible);
}

TEST_F(ActionListsTest, OnlyTheEventsOfSowsThatPassTheHeaderTestAreRead)
{
    p.ReportType = ActionType::DueToFarrow;
    std::vector<ActionList> lists;
    const ActionCollectResult result = collect(lists);
    // Statuses 2 to 7: S1..S5, P1..P3, B1, B2, N1, A1..A3, R1..R3 (W1 is weaned).
    EXPECT_EQ(result.headersRead, 17);
    EXPECT_EQ(result.eventSows, 2);
}
