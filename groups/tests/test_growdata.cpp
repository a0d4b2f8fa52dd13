// The group data module on a hand-built farm: what each collector takes, the end date and
// mode a group is computed with, the picture's sums, the performance copy and unit names
// that cannot name a parameter file.
#include "groups/growdata.h"
#include "groups/tests/growfarm.h"

#include "core/scriptedmessages.h"
#include "core/zqdate.h"
#include "db/table.h"
#include "farmtables/farmtables.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace groups;
using growtest::GrowFarm;

namespace {

constexpr double Open = 45000;
constexpr double Close = 45049; // a 50-day group

// Rows of a finisher group, worked by hand: see the expectations below.
void fillFinisher(GrowFarm &f, int fin, int nur)
{
    const int other = f.unit(growtest::Finisher2);
    f.purchase(fin, Open, f.pig, 100, 2500, 250000);      // pig-days 100 x 49
    f.purchase(fin, Close, f.pig, 10, 300, 30000);        // on the end date: no pig-days
    f.purchase(fin, Close + 1, f.pig, 50, 1500, 150000);  // after the group
    f.purchase(other, Open + 1, f.pig, 50, 1500, 150000); // another unit
    f.purchase(fin, Open + 10, f.feed[3], 0, 1000, 15000);
    f.purchase(fin, Open + 10, f.medicine, 1, 1, 500);
    f.sale(fin, Open, f.pig, 5, 150, 15000); // on the open date: the whole stay removed
    f.sale(fin, Open + 40, f.pig, 80, 8000, 600000);
    f.sale(fin, Open + 30, f.dead, 1, 40, 0);
    f.sale(fin, Open + 45, f.premarket, 2, 150, 6000);
    f.withdraw(fin, Open + 20, f.feed[5], 2000, 30000);
    f.withdraw(fin, Open + 20, f.medicine, 0, 700);
    f.giveBack(fin, Open + 30, f.feed[5], 100, 1500);
    f.send(nur, fin, Open + 5, f.pig, 20, 600, 40000);
    f.send(fin, other, Open + 48, f.pig, 10, 1000, 70000);
    f.move(nur, fin, Open + 2, 3, 5, 150);
    f.move(fin, other, Open + 46, 0, 4, 400);
    f.death(fin, Open + 25, 1, 2, 60);
}

struct Fixture : testing::Test {
    GrowFarm farm;
    int fin = farm.unit(stocktest::Finisher);
    int nur = farm.unit(stocktest::Nursery);
    std::unique_ptr<TGrowData> data;

    void SetUp() override
    {
        fillFinisher(farm, fin, nur);
        farm.ctx.today = 45100;
        ASSERT_TRUE(CopyGrowViewFiles(farm.farmFolder(), farm.ctx.zqPrivateDir));
        data = std::make_unique<TGrowData>(farm.ctx);
        ASSERT_TRUE(data->OpenGrowData());
    }
};

} // namespace

TEST_F(Fixture, CollectorsTakeWhatTheGroupOwns)
{
    ASSERT_TRUE(data->OpenGrowGroupData(fin, 1, Open, Close));
    GrowBuffer b;
    ASSERT_TRUE(data->GetGrowData(b, TrueMode));
    EXPECT_EQ(b.Mode, TrueMode);
    EXPECT_EQ(b.EndDate, Close);
    EXPECT_TRUE(b.Closed);
    EXPECT_EQ(b.nBought, 130);
    EXPECT_EQ(b.KgsBought, 3400);
    EXPECT_EQ(b.ValBought, 320000);
    EXPECT_EQ(b.nSold, 95);
    EXPECT_EQ(b.KgsSold, 9150);
    EXPECT_EQ(b.ValSold, 691000);
    EXPECT_EQ(b.nPremarket, 2);
    EXPECT_EQ(b.nDead, 3);
    EXPECT_EQ(b.KgsDead, 100);
    EXPECT_EQ(b.nMovedIn, 5);
    EXPECT_EQ(b.KgsMovedIn, 150);
    EXPECT_EQ(b.nMovedOut, 4);
    EXPECT_EQ(b.KgsFeedUse, 2900); // kilograms, though the tables hold grams
    EXPECT_EQ(b.ValFeedUse, 43500);
    EXPECT_EQ(b.ValOther, 1200);
    EXPECT_EQ(b.PigDays, 4953);
    data->SummarizePerformance(b);
    EXPECT_EQ(b.PerfType, QStringLiteral("จริง"));
    EXPECT_DOUBLE_EQ(b.Adg, (400 + 9150 + 150 - 3400 - 150) / 4953.0 * 1000);
}

TEST_F(Fixture, EndDateAndModeOfEachCase)
{
    farm.weigh(fin, Open + 39, 20, 0, 90);
    farm.weigh(farm.unit(growtest::Finisher2), Open + 44, 20, 0, 99);
    struct Case {
        const char *name;
        double end;
        int mode;
        int modeUsed;
        double endUsed;
    };
    farm.ctx.GroupReportLastDay = 45080;
    const Case cases[] = {
        {"test mode stops at the last test", Close, Tested, Tested, Open + 39},
        {"closed true", Close, TrueMode, TrueMode, Close},
        {"open true becomes estimated to the last day", 0, TrueMode, Estimated, 45080},
        {"open estimated", 0, Estimated, Estimated, 45080},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(data->OpenGrowGroupData(fin, 1, Open, c.end));
        GrowBuffer b;
        ASSERT_TRUE(data->GetGrowData(b, c.mode));
        EXPECT_EQ(b.Mode, c.modeUsed);
        EXPECT_EQ(b.PerfType, ModeName(c.modeUsed));
        EXPECT_EQ(b.EndDate, c.endUsed);
        if (c.mode == Tested) {
            EXPECT_EQ(b.LastTestWt, 90);
            EXPECT_EQ(b.nSold, 5); // only the sale of the open date lies before the test
            data->SummarizePerformance(b);
            EXPECT_EQ(b.nSold, 5 + (100 + 20 + 5 - 5 - 1 - 2)); // the rest sold at 90 kg
        }
    }
    // A group opened after the last day runs to the working date.
    ASSERT_TRUE(data->OpenGrowGroupData(fin, 1, 45090, 0));
    EXPECT_EQ(data->SelectedGroup().EndDate, 45100);
    // Without a selection the collectors refuse.
    data->CloseGrowGroupData();
    GrowBuffer b;
    EXPECT_FALSE(data->GetGrowData(b, TrueMode));
    EXPECT_EQ(farm.messages.shownTexts().last(),
              QStringLiteral("ท่านยังไม่ได้กำหนดชุดข้อมูลสุกรขุนต้องเรียก OpenGrowGroupData ก่อน !!!"));
}

TEST_F(Fixture, PictureSumsMatchThePerformance)
{
    ASSERT_TRUE(data->OpenGrowGroupData(fin, 1, Open, Close));
    PictureBuffer p;
    QString message;
    ASSERT_TRUE(data->GetGrowPicture(p, message, 7));
    EXPECT_TRUE(message.isEmpty());
    ASSERT_EQ(p.PeriodCount, 8);
    EXPECT_EQ(p.PeriodStart[1], Close - 55);
    EXPECT_EQ(p.nIn[1], 100);
    EXPECT_EQ(p.PigsAtEnd[8], 135 - 104);
    data->SummarizePicture(p);
    EXPECT_EQ(p.CumPigDays[8], 4953);
    EXPECT_EQ(p.CumKgsFeed[8], 2900);
    EXPECT_EQ(p.FeedList[3].CumKgsIn[8], 1000);
    EXPECT_EQ(p.FeedList[5].CumKgsIn[8], 1900);
    EXPECT_EQ(p.FeedList[1].CumKgsIn[8], 0);
    EXPECT_EQ(p.FeedList[3].FeedName, QStringLiteral("อาหารหมูเล็ก"));
    EXPECT_EQ(p.FeedList[6].FeedName, QStringLiteral("อาหารชนิดอื่น ๆ"));

    // More than 30 periods: refused with the unit's name, nothing collected.
    ASSERT_TRUE(data->OpenGrowGroupData(fin, 1, Open, Open + 210));
    ASSERT_TRUE(data->GetGrowPicture(p, message, 7));
    EXPECT_EQ(p.PeriodCount, 0);
    EXPECT_TRUE(message.startsWith(stocktest::Finisher + QStringLiteral(" มีจำนวนช่วงเวลา")));
}

TEST_F(Fixture, ResultsGoToThePrivateCopyOnly)
{
    farm.addGroup(fin, Open, Close);
    data->CloseGrowData();
    ASSERT_TRUE(CopyGrowViewFiles(farm.farmFolder(), farm.ctx.zqPrivateDir));
    ASSERT_TRUE(data->OpenGrowData());
    ASSERT_EQ(data->PerformTB.recordCount(), 1);
    ASSERT_TRUE(data->OpenGrowGroupData(fin, 1, Open, Close));
    GrowBuffer b;
    ASSERT_TRUE(data->GetGrowData(b, TrueMode));
    data->SummarizePerformance(b);
    ASSERT_TRUE(data->PutPerformTB(b));
    EXPECT_EQ(data->PerformTB.fieldByName(farmtables::fld::PigsIn).asInteger(), 135);
    EXPECT_EQ(data->PerformTB.fieldByName(farmtables::fld::PerfType).asString(),
              QStringLiteral("จริง"));
    // The farm's own row is untouched.
    data->GrowViewTB.refresh();
    EXPECT_TRUE(data->GrowViewTB.fieldByName(farmtables::fld::PerfType).asString().isEmpty());

    // The history views show the group's rows only.
    EXPECT_EQ(data->View(1).recordCount(), 4); // purchases of the unit within the dates
    EXPECT_EQ(data->View(9).recordCount(), 0);
    EXPECT_EQ(HistoryViewName(1), QStringLiteral("ซื้อ"));
    EXPECT_EQ(ShownHistoryFields(1).size(), 6);
    EXPECT_EQ(data->View(1).fieldByName(farmtables::fld::DateThai).asString(),
              ZqDate::ThaiDateText(1, Open));
}

TEST(GrowDataPaths, UnitNameThatIsNoFileNameIsRefused)
{
    GrowFarm farm;
    const int bad = farm.addUnit(QStringLiteral("../X"), 57);
    TGrowData data(farm.ctx);
    ASSERT_TRUE(data.OpenGrowView());
    EXPECT_FALSE(data.OpenGrowGroupData(bad, 1, Open, Close));
    EXPECT_EQ(farm.messages.shownTexts().size(), 1);
    EXPECT_FALSE(QFile::exists(farm.siteFolder() + QStringLiteral("X.PAM")));
    EXPECT_EQ(data.SelectedGroup().UnitNumber, 0);
    // A unit of another type is not one of the groups' units.
    EXPECT_FALSE(data.OpenGrowGroupData(farm.unit(stocktest::Sow), 1, Open, Close));
    EXPECT_EQ(farm.messages.shownTexts().last(), QStringLiteral("ไม่พบรหัสยูนิตที่ต้องการครับ !!!"));
}

TEST(GrowDataNavigation, HistoryIndexStaysInRange)
{
    GrowFarm farm;
    TGrowData data(farm.ctx);
    data.MoveTableUp();
    EXPECT_EQ(data.HistoryIndex, 1);
    data.LastTable();
    data.MoveTableDown();
    EXPECT_EQ(data.HistoryIndex, 12);
    EXPECT_TRUE(IsFieldShown(1, 5));
    EXPECT_FALSE(IsFieldShown(1, 6));
    EXPECT_FALSE(IsFieldShown(11, 4));
}
