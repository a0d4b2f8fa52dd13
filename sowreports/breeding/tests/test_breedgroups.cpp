// The breeding-group engine on single sows: what a heat is, how it turned out and what its
// litter did; how heats add up in a group and the total column; the groups of the two
// reports. The whole engine on the fixed herd is checked by the golden files.

#include "breedherd.h"
#include "core/global.h"
#include "reporting/reportlayout.h"
#include "reporting/reportoptions.h"
#include "sowreports/breeding/breedgroupcollector.h"
#include "sowreports/breeding/breedgroupparams.h"
#include "sowreports/breeding/breedgroupwriter.h"

#include <gtest/gtest.h>

using namespace sowreports;
using breedtest::day;
using breedtest::Finished;
using testfixture::SowBuilder;
namespace ScanRep = reporting::ScanRep;

namespace {

// The heat served at event `s` of the sow, judged on the fixed working date.
HeatRecord heatAt(const farmdata::PackedSow &sow, int s, LitterRecord *litter = nullptr)
{
    LitterRecord unused;
    return MakeHeatRecord(sow, s, sow.event(s).EventDate, breedtest::Today,
                          litter ? *litter : unused);
}

} // namespace

TEST(BreedingGroupHeat, MatingsAndHeatNumbersFollowTheTenDayRule)
{
    // Services 10 days apart are one heat of two matings; 11 days apart two heats. A service
    // of code 23 is never a mating.
    const farmdata::PackedSow sow = Finished(
        SowBuilder().entry(0).service(100).otherService(105).service(110).service(121).service(
            140));
    EXPECT_EQ(heatAt(sow, 2).Matings, 2);
    EXPECT_EQ(heatAt(sow, 2).HeatNumber, 1);
    EXPECT_EQ(heatAt(sow, 5).HeatNumber, 2);
    EXPECT_EQ(heatAt(sow, 6).HeatNumber, 3);
    // A heat of a later parity counts from 1 again.
    const farmdata::PackedSow later =
        Finished(SowBuilder().entry(0).service(100).farrow(214, 10).wean(235, 9).service(240));
    EXPECT_EQ(heatAt(later, 5).HeatNumber, 1);
    EXPECT_EQ(heatAt(later, 5).WeanDate, day(235));
    EXPECT_EQ(heatAt(later, 5).Parity, 1);
}

TEST(BreedingGroupHeat, OutcomeClassesAtTheirEdges)
{
    struct Case {
        const char *what;
        SowBuilder sow;
        HeatClass expected;
        int returnDays;
    };
    const double today = breedtest::Today - testfixture::Day0; // 300
    const Case cases[] = {
        {"no outcome, served 30 days ago", SowBuilder().entry(0).service(today - 30),
         HeatClass::NotYetKnown, 0},
        {"no outcome, served 31 days ago", SowBuilder().entry(0).service(today - 31),
         HeatClass::PresumedPregnant, 0},
        {"a negative check after a positive one",
         SowBuilder().entry(0).service(100).check(130, 0).check(150, 1), HeatClass::TestedEmpty, 0},
        {"only a pregnant check", SowBuilder().entry(0).service(100).check(130, 0),
         HeatClass::TestedPregnant, 0},
        {"re-served after 89 days", SowBuilder().entry(0).service(100).service(189),
         HeatClass::Returned, 89},
        {"re-served after 90 days", SowBuilder().entry(0).service(100).service(190),
         HeatClass::PseudoPregnant, 0},
        {"culled for cause 2 after 8 days", SowBuilder().entry(0).service(100).cull(108, 0, 2),
         HeatClass::Returned, 8},
        {"culled, other cause", SowBuilder().entry(0).service(100).cull(120, 1, 9),
         HeatClass::Culled, 0},
        {"moved out", SowBuilder().entry(0).service(100).cull(120, 3, 1), HeatClass::MovedOut, 0},
        {"ear number lost", SowBuilder().entry(0).service(100).earLost(120),
         HeatClass::EarNumberLost, 0},
        {"farrowed 125 days after", SowBuilder().entry(0).service(100).farrow(225, 9),
         HeatClass::Returned, 11},
        {"farrowed 124 days after", SowBuilder().entry(0).service(100).farrow(224, 9),
         HeatClass::Farrowed, 0},
    };
    for (const Case &c : cases) {
        const HeatRecord heat = heatAt(Finished(c.sow), 2);
        EXPECT_EQ(heat.Class, c.expected) << c.what;
        EXPECT_EQ(heat.ReturnDays, c.returnDays) << c.what;
    }
}

TEST(BreedingGroupHeat, TheLitterFromFarrowingToWeaning)
{
    LitterRecord litter;
    const farmdata::PackedSow sow = Finished(SowBuilder()
                                                 .entry(0)
                                                 .service(100)
                                                 .farrow(214, 10, 1, 1, 15.0)
                                                 .foster(216, -2)
                                                 .partWean(225, 2, 12.0)
                                                 .wean(235, 5, 35.0)
                                                 .wean(240, 1, 8.0));
    EXPECT_EQ(heatAt(sow, 2, &litter).Class, HeatClass::Farrowed);
    EXPECT_EQ(litter.BornAlive, 10);
    EXPECT_FLOAT_EQ(litter.MeanBirthWeight, 1.5f);
    EXPECT_EQ(litter.NetFostered, -2);
    EXPECT_EQ(litter.WeaningState, 1);
    EXPECT_EQ(litter.FirstWeanPigs, 5);
    EXPECT_FLOAT_EQ(litter.FirstWeanPigDays, 21 * 5);
    EXPECT_EQ(litter.NurseEndPigs, 2);
    EXPECT_FLOAT_EQ(litter.NurseEndPigDays, 11 * 2);
    EXPECT_EQ(litter.LaterWeanPigs, 1);
    EXPECT_EQ(litter.WeaningEvents, 2);

    // A parity that went on without a farrowing record farrowed, but has no litter.
    farmdata::PackedSow implied = Finished(SowBuilder().entry(0).service(100).restart(230, 1));
    implied.event(3).Parity = 1;
    EXPECT_EQ(heatAt(implied, 2, &litter).Class, HeatClass::Farrowed);
    EXPECT_EQ(litter.FarrowDate, 0);
}

TEST(BreedingGroupFigures, HeatsAddUpAndTheTotalColumnIsComputedFromItsSums)
{
    BreedGroupParams params = UserPeriodGroups(day(200), 50, ScanRep::PeriodUnit::Days, 2);
    ASSERT_TRUE(params.TotalFlag);
    ASSERT_EQ(params.TotalIndex, 3);
    BreedGroupFigures figures;
    figures.groups = params.groups;
    const auto heat = [](double date, HeatClass c, int returnDays = 0) {
        HeatRecord h;
        h.ServiceDate = day(date);
        h.Class = c;
        h.ReturnDays = returnDays;
        return h;
    };
    const LitterRecord none;
    // Group 1: one return after 9 days (no bucket) and one farrowed; group 2: three returns.
    figures.AddHeat(1, 3, heat(120, HeatClass::Returned, 9), none);
    figures.AddHeat(1, 3, heat(101, HeatClass::Farrowed), none);
    for (const int days : {10, 17, 49})
        figures.AddHeat(2, 3, heat(160, HeatClass::Returned, days), none);
    FinishBreedingGroups(params, figures);
    const auto &g1 = figures.indexes[1];
    const auto &total = figures.indexes[3];
    EXPECT_FLOAT_EQ(g1[10], 50.0f);
    EXPECT_FLOAT_EQ(g1[11] + g1[12] + g1[13] + g1[14] + g1[15], 0.0f);
    EXPECT_FLOAT_EQ(figures.indexes[2][11], 200.0f / 3.0f);
    EXPECT_FLOAT_EQ(figures.indexes[2][15], 100.0f / 3.0f);
    EXPECT_FLOAT_EQ(total[10], 80.0f); // 4 of 5, not the mean of 50 and 100
    EXPECT_FLOAT_EQ(total[25], 20.0f);
    // Service dates in whole days, the total spanning all; without recorded farrowings the
    // expected ones, 114 days on.
    EXPECT_EQ(figures.groups[1].FirstService, day(101));
    EXPECT_EQ(figures.groups[1].LastService, day(120));
    EXPECT_EQ(figures.groups[3].FirstService, day(101));
    EXPECT_EQ(figures.groups[3].LastService, day(160));
    EXPECT_EQ(figures.groups[1].FirstFarrowing, day(215));
    EXPECT_EQ(figures.groups[3].LastFarrowing, day(274));
}

TEST(BreedingGroupTables, UserPeriodsAndTheWeekSystem)
{
    // Monthly periods end on a month's last day: a last day of 20 March gives periods
    // ending 28 February, 31 January, ...
    const double march20 = 40257; // 20 March 2010
    const BreedGroupParams months = UserPeriodGroups(march20, 1, ScanRep::PeriodUnit::Months, 3);
    EXPECT_EQ(months.groups[3].EndDate, 40237); // 28 February 2010
    EXPECT_EQ(months.groups[3].StartDate, 40210);
    EXPECT_EQ(months.groups[2].EndDate, 40209); // 31 January
    EXPECT_EQ(months.groups[4].StartDate, months.groups[1].StartDate);
    EXPECT_EQ(months.groups[4].EndDate, 40237);
    EXPECT_EQ(months.ColumnCount, 4);
    EXPECT_FALSE(UserPeriodGroups(march20, 1, ScanRep::PeriodUnit::Months, 1).TotalFlag);

    // Week 1 of 3 days from a Friday, then weeks of 7 from the Monday after; week 52 ends
    // 3 + 357 - 1 days after the first day.
    const double friday = 40186; // 8 January 2010
    const BreedGroupParams weeks = WeekSystemGroups(friday, 3, 7, 1, 52);
    EXPECT_EQ(weeks.groups[1].EndDate, friday + 2);
    EXPECT_EQ(weeks.groups[2].StartDate, friday + 3);
    EXPECT_EQ(weeks.groups[52].EndDate, friday + 3 + 357 - 1);
    EXPECT_EQ(weeks.TotalIndex, 53);
    EXPECT_EQ(weeks.ColumnCount, 53);
    const BreedGroupParams one = WeekSystemGroups(friday, 7, 7, 5, 5);
    EXPECT_FALSE(one.TotalFlag);
    EXPECT_EQ(one.ColumnCount, 1);
}

TEST(BreedingGroupTables, TheLayoutFormatsEveryCellOfABlock)
{
    // One entry per cell: the caption and the value columns of the widest block, the
    // total column too when the report fits in one block.
    const double friday = 40186;
    struct Case {
        const char *what;
        BreedGroupParams params;
        BreedingGroupLayout layout;
        int cells;
    };
    const Case cases[] = {
        {"three weeks and the total", WeekSystemGroups(friday, 7, 7, 5, 7),
         BreedingGroupLayout::Long, 5},
        {"one week", WeekSystemGroups(friday, 7, 7, 5, 5), BreedingGroupLayout::Long, 2},
        {"fourteen weeks in two blocks", WeekSystemGroups(friday, 7, 7, 1, 14),
         BreedingGroupLayout::Long, 14},
        {"three months and the total", UserPeriodGroups(40257, 1, ScanRep::PeriodUnit::Months, 3),
         BreedingGroupLayout::Full, 5},
    };
    const core::GlobalContext ctx;
    for (const Case &c : cases) {
        BreedGroupParams params = c.params;
        params.FormType = c.layout;
        reporting::TRepIniFile ini;
        SetBreedingGroupLayout(ini, params, ctx);
        EXPECT_EQ(ini.ColCount(), c.cells) << c.what;
        EXPECT_EQ(ini.ColFormat().split(QLatin1Char('|')).size(), c.cells) << c.what;
    }
}
