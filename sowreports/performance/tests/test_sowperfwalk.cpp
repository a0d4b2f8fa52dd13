// The herd performance walk over a program folder: the scope of a unit, a farm or a site,
// the compared units, farms and sites, parallel walks, the input usage of each unit, the
// details file, cancelling and what the user is told. The sample herd's figures are worked
// out in test_sowperfrecord.cpp (A: 1 farrowing, 300 sow days; B: 2, 241; E: 1, 205).
//
// The details file is compared with golden/01_overall_details.txt. After a deliberate change of
// its writer, regenerate the reference with
//   TELLORN_UPDATE_GOLDEN=1 build/tests/sowreports_test_sowperfwalk --gtest_filter='*Details*'

#include "sowreports/performance/sowperfcollector.h"

#include "core/scriptedmessages.h"
#include "farmdata/herdparams.h"
#include "farmdata/sowunitreader.h"
#include "testsupport/sowbuilder.h"
#include "farmtables/farmtables.h"
#include "sowreports/tests/herdfixture.h"
#include "sowreports/performance/rp2data.h"
#include "sowreports/performance/sowperfdetails.h"
#include "testsupport/golden.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstring>
#include <memory>

using namespace sowreports;
using namespace sowtest;
using testfixture::day;

namespace {


SowPerfParams compared(const QStringList &names)
{
    SowPerfParams params = overallParams({{100, 399}});
    params.CompareCount = int(names.size());
    for (int i = 0; i < names.size(); ++i)
        params.ColumnNames[size_t(i + 1)] = names[i];
    return params;
}

// The sample farms, with a nursery and a unit out of use in FARM1 that must never be walked.
class SowPerfWalkTest : public ::testing::Test {
protected:
    // Built once; every test works on a copy of its own.
    static void SetUpTestSuite()
    {
        core::ScriptedMessageScope quiet;
        s_herd = new HerdFixture;
        HerdFixture &h = *s_herd;
        addSampleFarms(h);
        h.addUnit(QStringLiteral("FARM1"), QStringLiteral("NURSE"), 56);
        h.addUnit(QStringLiteral("FARM1"), QStringLiteral("OLD"), 52, 0);
        for (const QString &unit : {QStringLiteral("NURSE"), QStringLiteral("OLD")})
            h.addAnimals(QStringLiteral("FARM1"), unit, {renamed(giltA(), unit)});
    }
    static void TearDownTestSuite()
    {
        delete s_herd;
        s_herd = nullptr;
    }

    void SetUp() override
    {
        m_u1 = unitNumber(QStringLiteral("U1"));
        m_u2 = unitNumber(QStringLiteral("U2"));
        // Weights are entered in kilograms everywhere unless a test says otherwise.
        m_params.WeightsInKg = 1;
        options.herdParams = &m_params;
        options.threads = 1;
    }

    SowPerfResult run(SowPerfKind kind, const SowPerfParams &params)
    {
        blocks->ClearAccumulators();
        return CalculateSowPerformance(kind, params, *blocks, h.ctx(), options);
    }
    double at(sumindex member, int row = 1, int col = 1) const
    {
        return blocks->value(row, col, member);
    }

    int unitNumber(const QString &unit)
    {
        h.chooseSite();
        h.chooseUnit(unit);
        const int number = h.ctx().UnitRef;
        h.chooseSite();
        return number;
    }

    static HerdFixture *s_herd;
    core::ScriptedMessageScope messages;
    HerdFixture h{*s_herd};
    int m_u1 = 0;
    int m_u2 = 0;
    farmdata::HerdParams m_params{};
    SowPerfRunOptions options;
    std::unique_ptr<SowPerfBlocks> blocks = std::make_unique<SowPerfBlocks>();
};

HerdFixture *SowPerfWalkTest::s_herd = nullptr;

} // namespace

TEST_F(SowPerfWalkTest, TheScopeIsAUnitAFarmOrTheWholeSite)
{
    const SowPerfParams params = overallParams({{100, 399}});
    struct Case {
        const char *scope;
        std::function<void()> choose;
        double farrowed, sowDays, boars;
        int units;
    };
    const Case cases[] = {
        {"unit U1",
         [&] {
             h.chooseSite();
             h.chooseFarm("FARM1");
             h.chooseUnit("U1");
         },
         3, 541, 0, 1},
        {"farm FARM1",
         [&] {
             h.chooseSite();
             h.chooseFarm("FARM1");
         },
         4, 746, 1, 2},
        {"central site", [&] { h.chooseSite(); }, 5, 1046, 1, 3},
        {"site SITE2", [&] { h.chooseSite("SITE2"); }, 1, 205, 0, 1},
    };
    for (const Case &c : cases) {
        c.choose();
        const SowPerfResult result = run(SowPerfKind::Overall, params);
        EXPECT_EQ(at(nfarrowed), c.farrowed) << c.scope;
        EXPECT_EQ(at(sowdays), c.sowDays) << c.scope;
        EXPECT_EQ(at(boarinv), c.boars) << c.scope;
        EXPECT_EQ(result.units, c.units) << c.scope;
        EXPECT_TRUE(result.messages.isEmpty()) << c.scope;
        EXPECT_FALSE(result.cancelled);
    }
}

TEST_F(SowPerfWalkTest, ThreadsChangeNothingInTheTotals)
{
    h.chooseSite();
    SowPerfParams params = overallParams({{100, 249}, {250, 399}, {400, 549}});
    options.threads = 1;
    run(SowPerfKind::Overall, params);
    auto single = std::make_unique<SowPerfBlocks>(*blocks);
    options.threads = 3;
    const SowPerfResult result = run(SowPerfKind::Overall, params);
    EXPECT_EQ(result.threads, 3);
    EXPECT_EQ(std::memcmp(single.get(), blocks.get(), sizeof(SowPerfBlocks)), 0);
    EXPECT_EQ(result.animals, 5); // A, B, E, the boar and A3; nothing of NURSE or OLD
}

TEST_F(SowPerfWalkTest, ComparedUnitsFarmsAndSitesFillOneRowEach)
{
    // Units of the chosen farm; a nursery is no breeding unit and an unknown name names
    // nothing: both rows stay empty and the user hears about each.
    h.chooseSite();
    h.chooseFarm(QStringLiteral("FARM1"));
    SowPerfResult result = run(SowPerfKind::UnitComp, compared({"U2", "U1", "NURSE", "NOPE"}));
    EXPECT_EQ(at(nfarrowed, 1), 1);
    EXPECT_EQ(at(boarinv, 1), 1);
    EXPECT_EQ(at(nfarrowed, 2), 3);
    EXPECT_EQ(at(sowdays, 3), 0);
    EXPECT_EQ(at(sowdays, 4), 0);
    EXPECT_EQ(result.messages,
              QStringList({farmdata::NoReportUnitText, farmdata::NoReportUnitText}));

    h.chooseSite();
    result = run(SowPerfKind::FarmComp, compared({"FARM2", "FARM1"}));
    EXPECT_EQ(at(nfarrowed, 1), 1);
    EXPECT_EQ(at(nfarrowed, 2), 4);
    EXPECT_TRUE(result.messages.isEmpty());

    result = run(SowPerfKind::SiteComp, compared({"SITE2", CentralSiteName}));
    EXPECT_EQ(at(nfarrowed, 1), 1);
    EXPECT_EQ(at(sowdays, 1), 205);
    EXPECT_EQ(at(nfarrowed, 2), 5);
    EXPECT_TRUE(result.messages.isEmpty());
    // The walk never changes the program's scope.
    EXPECT_TRUE(h.ctx().SiteName.isEmpty());
    EXPECT_EQ(h.ctx().ReportLevel, 1);
}

TEST_F(SowPerfWalkTest, EachUnitTakesTheWeightsOfItsOwnParameters)
{
    // Farm walks read each unit's parameters: U1's weights are already in pounds. A unit
    // report takes the parameters in force (kilograms: converted).
    farmdata::HerdParams pounds = m_params;
    pounds.WeightsInKg = 0;
    farmdata::RWParam::WriteHerdParams(h.farmFolder(QStringLiteral("FARM1")) + QStringLiteral("U1"),
                                       pounds);
    h.chooseSite();
    h.chooseFarm(QStringLiteral("FARM1"));
    run(SowPerfKind::Overall, overallParams({{100, 399}}));
    EXPECT_NEAR(at(totalspi), 143.9 + 102.3, 1e-9);
    h.chooseUnit(QStringLiteral("U1"));
    run(SowPerfKind::Overall, overallParams({{100, 399}}));
    EXPECT_NEAR(at(totalspi), (71.5 + 60 * 2.2046 - 4.0 + 16.4) + (39 + 10 * 2.2046 + 36.9 + 16.4),
                1e-9);
}

TEST_F(SowPerfWalkTest, InputUsageComesFromTheUnitsStockMovementsInEachWindow)
{
    const QString farm = QStringLiteral("FARM1");
    h.addStockTables(farm);
    h.addProduct(farm, 610, 2, QStringLiteral("lactation feed")); // 1
    h.addProduct(farm, 610, 4, QStringLiteral("nursery feed"));   // 2: counts as feed 5
    h.addProduct(farm, 601, 0, QStringLiteral("medicine"));       // 3
    h.addProduct(farm, 627, 0, QStringLiteral("not an input"));   // 4
    h.addProduct(farm, 620, 0, QStringLiteral("pigs"));           // 5
    const QString transac = farmtables::File::TranSac;
    h.addMovement(farm, transac, {day(200), 1, 500, 4000, m_u1});
    h.addMovement(farm, transac, {day(400), 1, 500, 4000, m_u1}); // after the last window
    h.addMovement(farm, transac, {day(200), 4, 5, 55, m_u1});
    h.addMovement(farm, transac, {day(200), 5, 1, 66, m_u1});
    h.addMovement(farm, transac, {day(200), 1, 70, 560, m_u2}); // another unit's
    h.addMovement(farm, farmtables::File::Return, {day(250), 1, 100, 800, m_u1});
    h.addMovement(farm, farmtables::File::Lost, {day(300), 3, 1, 50, m_u1});
    h.addMovement(farm, farmtables::File::Purchase, {day(150), 2, 30, 300, m_u1});
    h.addMovement(farm, farmtables::File::Purchase, {day(150), 1, 999, 9999, m_u2});

    h.chooseSite();
    h.chooseFarm(farm);
    h.chooseUnit(QStringLiteral("U1"));
    SowPerfResult result = run(SowPerfKind::Overall, overallParams({{100, 249}, {250, 399}}));
    EXPECT_TRUE(result.messages.isEmpty());
    // Window 1: the withdrawal of 500 and the purchase delivered to the unit.
    EXPECT_EQ(at(feed2weight, 1), 500);
    EXPECT_EQ(at(feed2value, 1), 4000);
    EXPECT_EQ(at(feed5weight, 1), 30);
    EXPECT_EQ(at(feed5value, 1), 300);
    EXPECT_EQ(at(otherthing, 1), 0);
    // Window 2: the return is taken off, the loss is used.
    EXPECT_EQ(at(feed2weight, 2), -100);
    EXPECT_EQ(at(feed2value, 2), -800);
    EXPECT_EQ(at(injectdrug, 2), 50);
    EXPECT_EQ(result.FeedNames, DefaultFeedNames());

    // A unit comparison sums the single window into the unit's row.
    result = run(SowPerfKind::UnitComp, compared({"U1", "U2"}));
    EXPECT_EQ(at(feed2weight, 1), 400);
    EXPECT_EQ(at(feed2value, 1), 3200);
    EXPECT_EQ(at(feed2weight, 2), 70 + 999);

    // A farm without its stock tables has no input usage and nothing to say about it.
    h.chooseSite();
    result = run(SowPerfKind::FarmComp, compared({"FARM2"}));
    EXPECT_TRUE(result.messages.isEmpty());
    EXPECT_EQ(at(feed2weight, 1), 0);
}

TEST_F(SowPerfWalkTest, UnitsWithoutTablesAndHalfATableSet)
{
    h.addUnit(QStringLiteral("FARM1"), QStringLiteral("NEW"), 52);
    h.addUnit(QStringLiteral("FARM1"), QStringLiteral("HALF"), 52);
    h.addAnimals(QStringLiteral("FARM1"), QStringLiteral("HALF"), {renamed(giltA(), "H")});
    QFile::remove(h.farmFolder(QStringLiteral("FARM1")) + QStringLiteral("HALFSE.DB"));
    h.chooseSite();
    h.chooseFarm(QStringLiteral("FARM1"));
    const SowPerfResult result = run(SowPerfKind::Overall, overallParams({{100, 399}}));
    // NEW has no tables yet: no animals and no message. HALF lost its events: said once.
    ASSERT_EQ(result.messages.size(), 1);
    EXPECT_TRUE(result.messages[0].contains(QStringLiteral("HALFSE.DB")));
    EXPECT_EQ(at(nfarrowed), 4);
}

TEST_F(SowPerfWalkTest, EscStopsTheWalkAndTheWindowFollowsIt)
{
    h.chooseSite();
    messages.pressEscAtUpdate(2);
    std::unique_ptr<core::ProgressWindow> progress = core::messages().createProgressWindow();
    options.progress = progress.get();
    const SowPerfResult result = run(SowPerfKind::Overall, overallParams({{100, 399}}));
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.animals, 2);
    const auto &record = *messages.progressWindows().back();
    EXPECT_EQ(record.titles.front(), CollectTitle);
    EXPECT_FALSE(record.visible);
    EXPECT_EQ(record.panels.value(2), QStringLiteral("ยูนิต: U1"));
}

TEST(SowPerfDetails, TheHiddenDetailsFileListsRecordsWhoseDaysDoNotAddUp)
{
    // A record whose only event is a location has sow days but neither productive nor
    // non-productive ones: 100 .. 250 (exit: the event on 50 + 200) is 151 days.
    core::ScriptedMessageScope messages;
    HerdFixture h;
    h.addFarm(QStringLiteral("FARM1"));
    h.addUnit(QStringLiteral("FARM1"), QStringLiteral("U1"));
    h.addAnimals(
        QStringLiteral("FARM1"), QStringLiteral("U1"),
        {giltA(), sowB(), sowE(),
         finished(testfixture::SowBuilder(QStringLiteral("G")).location(50, "P1", "S1", "H1"))});
    h.chooseFarm(QStringLiteral("FARM1"));
    SowPerfParams params = overallParams({{100, 399}});
    params.ShowDetails = true;
    auto blocks = std::make_unique<SowPerfBlocks>();
    SowPerfRunOptions options;
    options.threads = 1;
    const SowPerfResult result =
        CalculateSowPerformance(SowPerfKind::Overall, params, *blocks, h.ctx(), options);
    EXPECT_TRUE(result.messages.isEmpty());

    const QString written = h.privateFolder() + DetailsFileName;
    testsupport::expectGoldenFile(GOLDEN_FILE("01_overall_details.txt"), written);
    // Nothing lands at the root of a drive or outside the private work folder.
    EXPECT_FALSE(QFile::exists(QDir::rootPath() + DetailsFileName));
}
