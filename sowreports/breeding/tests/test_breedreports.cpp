// The report walks and the rules of reports 21, 33, 35, 36 and 41 that the golden files do
// not reach: the same figures whatever the threads, Esc, the interval and list bounds, and
// stored codes that lie outside the tables.

#include "breedherd.h"
#include "core/messages.h"
#include "core/scriptedmessages.h"
#include "sowreports/breeding/breedgroupwriter.h"
#include "sowreports/breeding/farratecollector.h"
#include "sowreports/breeding/pigsdeatcollector.h"
#include "sowreports/breeding/remvsowscollector.h"
#include "sowreports/breeding/serveffcollector.h"
#include "sowreports/breeding/sowabortcollector.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace sowreports;
using breedtest::day;
using breedtest::Finished;
using testfixture::SowBuilder;
namespace ScanRep = reporting::ScanRep;

namespace {

// Fills the bound arrays from index 1, so g - 1 picks the pair for group g and index 0 of both
// arrays stays zero.
ValueGroups defaultGroups()
{
    ScanRep::GroupBounds lower{};
    ScanRep::GroupBounds upper{};
    // Five ranges: 0, 1, 2, 3 to 6 and 7 to 30. StoredCodesOutsideTheTablesAreBounded relies on 7
    // to 30 being the last one.
    const std::pair<int, int> groups[] = {{0, 0}, {1, 1}, {2, 2}, {3, 6}, {7, 30}};
    for (int g = 1; g <= 5; ++g) {
        lower[size_t(g)] = groups[g - 1].first;
        upper[size_t(g)] = groups[g - 1].second;
    }
    return ValueGroups::Make(lower, upper, 5);
}

} // namespace

// Runs the same report with one thread and with three threads. Each text must equal the first
// run's text, and that text must equal the golden file made from the whole herd in one unit.
TEST(BreedReportWalk, AFarmOfUnitsGivesTheSameReportOnOneThreadOrMany)
{
    // The fixed herd split over three units of one farm.
    sowtest::HerdFixture h;
    h.addFarm(QStringLiteral("FARM1"));
    const std::vector<farmdata::PackedSow> herd = breedtest::FixedHerd();
    for (int u = 0; u < 3; ++u) {
        const QString unit = QStringLiteral("U%1").arg(u + 1);
        h.addUnit(QStringLiteral("FARM1"), unit);
        std::vector<farmdata::PackedSow> part;
        // Sow i goes to unit i mod 3, so each sow of the herd lands in exactly one unit and the
        // three units together hold the whole herd.
        for (size_t i = size_t(u); i < herd.size(); i += 3)
            part.push_back(herd[i]);
        h.addAnimals(QStringLiteral("FARM1"), unit, part);
    }
    h.chooseFarm(QStringLiteral("FARM1"));
    h.ctx().today = breedtest::Today;
    BreedGroupParams params = UserPeriodGroups(day(280), 30, ScanRep::PeriodUnit::Days, 6);
    params.FormType = BreedingGroupLayout::Full;
    params.WorkingDate = breedtest::Today;
    QByteArray first;
    for (const int threads : {1, 3}) {
        ScopeWalkOptions options;
        options.threads = threads;
        // Each thread count writes to its own file name, so the second run can never be compared
        // against text it did not write.
        const QString name = h.privateFolder() + QStringLiteral("T%1").arg(threads);
        const BreedGroupResult result = MakeBreedingGroupReport(params, name, h.ctx(), options);
        EXPECT_EQ(result.walk.units, 3);
        EXPECT_EQ(result.walk.threads, threads);
        EXPECT_EQ(result.walk.animals, qint64(herd.size()));
        const QByteArray text = testsupport::readBytes(name + QStringLiteral(".txt"));
        // first is empty only before the first run, so the one-thread text becomes the reference.
        if (first.isEmpty())
            first = text;
        EXPECT_EQ(text, first) << threads << " threads";
    }
    // The same text as the unit that holds them all.
    EXPECT_EQ(first, testsupport::readBytes(
                         QStringLiteral(TELLORN_TEST_SOURCE_DIR "/golden/23_breedgroup_full.txt")));
}

TEST(BreedReportWalk, EscStopsTheRunAndLeavesThePreviousFile)
{
    core::ScriptedMessageScope messages;
    std::vector<farmdata::PackedSow> sows;
    for (const char *id : {"S1", "S2", "S3", "S4", "S5"})
        sows.push_back(Finished(SowBuilder(QString::fromLatin1(id)).entry(0).service(150)));
    const auto unit = breedtest::UnitOf(sows);
    const QString name = unit->privateFolder() + QStringLiteral("R023A");
    // Seeds the output with known text, so the check can tell an untouched file from one the
    // cancelled run rewrote.
    testsupport::writeBytes(name + QStringLiteral(".txt"), "previous run");
    // Esc is pressed at the third progress update, so the walk stops with 3 of the 5 animals
    // counted.
    messages.pressEscAtUpdate(3);
    std::unique_ptr<core::ProgressWindow> progress = core::messages().createProgressWindow();
    ScopeWalkOptions options;
    options.progress = progress.get();
    const BreedGroupParams params = UserPeriodGroups(day(280), 30, ScanRep::PeriodUnit::Days, 6);
    const BreedGroupResult result = MakeBreedingGroupReport(params, name, unit->ctx(), options);
    EXPECT_TRUE(result.walk.cancelled);
    EXPECT_EQ(result.walk.animals, 3);
    EXPECT_EQ(testsupport::readBytes(name + QStringLiteral(".txt")), QByteArray("previous run"));
}

TEST(BreedReportRules, IntervalBoundsExcludedSowsAndKeptDeaths)
{
    // D51 farrows at 150 and then gets 51 death events of one piglet each. The days cycle through
    // 151 to 170 because of i % 20.
    SowBuilder deaths = SowBuilder("D51").restart(0, 1).farrow(150, 60);
    for (int i = 0; i < 51; ++i)
        deaths.deaths(151 + i % 20, 1, 1);
    deaths.wean(180, 5);
    const auto unit = breedtest::UnitOf({
        Finished(SowBuilder("R108").entry(0).service(100).service(208)),
        Finished(SowBuilder("R109").entry(0).service(100).service(209)),
        Finished(SowBuilder("MOV2").entry(0).service(100).service(130).cull(150, 3, 1)),
        Finished(deaths),
    });
    // The service-interval period runs from day 200 to day 240. R108 returns 208 - 100 = 108 days
    // after her first service, and R109 returns 209 - 100 = 109 days after hers.
    const ParityGroupParams period{day(200), day(240), defaultGroups()};
    // Returns 108 days after the heat are counted, 109 days not.
    const ServEffResult intervals = CollectServiceIntervals(period, unit->ctx());
    // Reads the figures of the total group rather than those of a single parity group.
    const ServEffGroup &total = intervals.figures.groups[size_t(period.groups.total)];
    EXPECT_EQ(total.repeatServices, 1);
    // The 108-day return lands in the last return class.
    EXPECT_EQ(total.returnClasses[ReturnClasses - 1], 1);

    // A sow moved out after a heat is noted once; her earlier heat, which returned, counts.
    FarRateParams rates;
    rates.periods = BuildReportPeriods(1, 100, ScanRep::PeriodUnit::Days, day(199));
    rates.WorkingDate = breedtest::Today;
    const FarRateResult farrowing = CollectFarrowRates(rates, unit->ctx());
    EXPECT_EQ(farrowing.figures.ExcludedSows, 1);
    EXPECT_EQ(farrowing.figures.HeatsTotal, 3);

    // Of 51 death events 50 are kept as recorded deaths; the last one is a loss only.
    PigsDeatParams params;
    params.periods = BuildReportPeriods(1, 90, ScanRep::PeriodUnit::Days, day(200));
    params.ageGroups = defaultGroups();
    const PigsDeatResult result = CollectPigletDeaths(params, unit->ctx());
    // The total column over all age groups, picked by the groups' total index.
    const DeathColumn &ages = result.figures.ages[size_t(params.ageGroups.total)];
    EXPECT_EQ(ages.deaths[0], 50);
    EXPECT_EQ(result.figures.periods[1].losses, 55);
}

// A stored code outside a table falls into a catch-all row: 4 for removal kinds, 51 for removal
// causes and 18 for death causes. Codes inside the table keep their own row.
TEST(BreedReportRules, StoredCodesOutsideTheTablesAreBounded)
{
    EXPECT_EQ(RemovalKindRow(-1), 4);
    EXPECT_EQ(RemovalKindRow(7), 4);
    EXPECT_EQ(RemovalKindRow(2), 2);
    EXPECT_EQ(RemovalCauseRow(0), 51);
    EXPECT_EQ(RemovalCauseRow(52), 51);
    EXPECT_EQ(RemovalCauseRow(-3), 51);
    EXPECT_EQ(RemovalCauseRow(17), 17);
    EXPECT_EQ(DeathCauseRow(0), 18);
    EXPECT_EQ(DeathCauseRow(19), 18);
    EXPECT_EQ(DeathCauseRow(-1), 18);
    EXPECT_EQ(DeathCauseRow(4), 4);
    const ValueGroups groups = defaultGroups();
    EXPECT_EQ(groups.GroupOf(-2), groups.total); // a negative age counts in the total only
    EXPECT_EQ(groups.GroupOf(0), 1);
    // 31 lies above the last upper bound of 30, yet it is counted in group 5 rather than dropped.
    EXPECT_EQ(groups.GroupOf(31), 5); // the last group reaches 30
}

// Each case is checked against the window from day 150 to day 200. Age is counted in days from the
// service, for example 170 - 100 = 70. Two abortions 20 days apart give number 1, while two that
// are 31 days apart give number 2. A cull coded for abortion one day after an abortion reports the
// abortion's date. A cull of that kind on its own gives 161 - 100 = 61. An abortion 120 days after
// the service gives age 0.
TEST(BreedReportRules, TheLatestAbortionItsAgeAndNumber)
{
    struct Case {
        const char *what;
        SowBuilder sow;
        bool found;
        int age;
        int number;
        double date;
    };
    const Case cases[] = {
        {"two abortions 20 days apart",
         SowBuilder().entry(0).service(100).abortion(150).abortion(170), true, 70, 1, 170},
        {"an earlier abortion 31 days before",
         SowBuilder().entry(0).service(100).abortion(139).abortion(170), true, 70, 2, 170},
        {"a cull for abortion after its abortion",
         SowBuilder().entry(0).service(100).abortion(160).cull(161, 0, 5), true, 60, 1, 160},
        {"a cull for abortion alone", SowBuilder().entry(0).service(100).cull(161, 0, 5), true, 61,
         1, 161},
        {"120 days after the service", SowBuilder().entry(0).service(50).abortion(170), true, 0, 1,
         170},
        {"15 days after the service", SowBuilder().entry(0).service(145).abortion(160), true, 15, 1,
         160},
        {"before the period", SowBuilder().entry(0).service(50).abortion(120), false, 0, 0, 0},
        {"first event after the period", SowBuilder().entry(300).abortion(310), false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        AbortionItem item;
        const bool found = FindLatestAbortion(Finished(c.sow), day(150), day(200), item);
        EXPECT_EQ(found, c.found) << c.what;
        // Item fields are checked only when both the code and the case expect a find; a mismatch
        // in found has already been reported above.
        if (!found || !c.found)
            continue;
        EXPECT_EQ(item.age, c.age) << c.what;
        EXPECT_EQ(item.number, c.number) << c.what;
        EXPECT_EQ(item.abortionDate, day(c.date)) << c.what;
    }
}
