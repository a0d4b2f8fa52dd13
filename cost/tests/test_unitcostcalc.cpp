// The unit and section statements against hand-worked values: maps, layouts, periods,
// shares, gathering, depreciation and the final computation.
#include "cost/tests/costtestfarm.h"
#include "cost/unitcostproc.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace cost;
using costtest::day;
using costtest::FakeServices;

namespace {

// Builds the smallest state the gathering tests start from: one monthly period ending on the given
// day, with two columns, the period itself and the total after it.
UcostState oneMonth(double lastDay)
{
    UcostState def;
    def.LastDay = lastDay;
    def.PeriodLength = 1;
    def.PeriodUnit = Months;
    def.PeriodCount = 1;
    def.ColumnCount = 2;
    return def;
}

// Gathers one unit of the farm over the state's periods and finishes its table.
const CostLineTable &gatherUnit(UcostState &def, const CostFarm &farm, FakeServices &services,
                                int unit)
{
    // The farm's service units are set on the state first. The unit's block is then built over the
    // state's period settings and then gathered. The transfer and Esc tests below also call
    // SetServiceUnits before ComputeUnitCost.
    UcostProc::SetServiceUnits(def, farm);
    // Resetting the block drops lines and records left by an earlier call on the same state. The
    // returned reference points into def.MainBlock, so it is valid only while the caller's def
    // lives.
    def.MainBlock = StageBlock{};
    UcostProc::BuildUnit(def, farm, unit, def.MainBlock.Record, def.PeriodCount, false,
                         def.PeriodLength, def.PeriodUnit, def.LastDay);
    // Run bundles the state, farm and services, and GatherUnit writes its sums into the block
    // passed to it.
    UcostProc::Run run{def, farm, services};
    UcostProc::GatherUnit(run, def.MainBlock);
    return def.MainBlock.Lines;
}

// One period of 30 days ending on the day, every stage 30 days but the finisher and gilts.
UcostState chainState(double lastDay)
{
    // A window starts lag minus one days before its period. A lag of 30 on this 30-day period
    // therefore gives a window of 59 days, the 59 the transfer tests below divide by.
    UcostState def = oneMonth(lastDay);
    def.PeriodLength = 30;
    def.PeriodUnit = Days;
    def.Lags = {30, 120, 30, 60, 60};
    return def;
}

} // namespace

// Each product class adds its value to one line and, for some classes, its quantity and standard
// quantity to others. A class mapped to -1 in every column must leave the whole table untouched.
TEST(CostMaps, ClassesAndPayClassesReachTheirLines)
{
    struct ClassCase {
        int cls;
        int valueLine;
        int qtyLine;    // quantity (Amount) line or -1
        int stdQtyLine; // standard quantity line or -1
    };
    const ClassCase classes[] = {
        {601, 35, -1, -1}, {602, 36, -1, -1}, {603, 37, -1, -1}, {604, 38, -1, -1},
        {605, 39, -1, -1}, {626, 39, -1, -1}, {606, 40, -1, -1}, {607, 41, -1, -1},
        {608, 33, -1, -1}, {609, 34, -1, -1}, {610, 42, -1, -1}, {611, 43, -1, -1},
        {612, 44, -1, -1}, {614, 24, -1, 13}, {615, 42, -1, 81}, {617, 19, 9, 10},
        {619, 18, 11, 12}, {621, 25, 14, -1}, {622, 26, 15, -1}, {623, 27, 16, -1},
        {613, -1, -1, -1}, {616, -1, -1, -1}, {618, -1, -1, -1}, {620, -1, -1, -1},
        {624, -1, -1, -1}, {625, -1, -1, -1}, {627, -1, -1, -1}};
    for (const ClassCase &c : classes) {
        SCOPED_TRACE(c.cls);
        CostLineTable t{};
        // Value 100, standard quantity 7 and quantity 3 are distinct, so a class that writes a
        // quantity to the wrong line fails on a wrong number instead of passing by chance.
        UcostProc::AddClassAmount(c.cls, 1, t, 100, 7, 3);
        CostLineTable want{};
        if (c.valueLine >= 0)
            want[size_t(c.valueLine)][1] += 100;
        if (c.qtyLine >= 0)
            want[size_t(c.qtyLine)][1] += 3;
        if (c.stdQtyLine >= 0)
            want[size_t(c.stdQtyLine)][1] += 7;
        // Comparing the whole table, not only the expected lines, also catches a class that writes
        // anything extra.
        EXPECT_EQ(t, want);
    }
    const std::pair<int, int> pays[] = {
        {801, 46}, {802, 47}, {803, 48}, {804, 49}, {805, 45}, {806, 50}, {807, 51}, {809, 52},
        {810, 53}, {811, 54}, {812, 55}, {813, 56}, {814, 57}, {815, 58}, {816, 59}, {817, 60},
        {819, 61}, {820, 62}, {821, 64}, {822, 63}, {823, 65}, {808, 66}, {818, 66}, {999, 66}};
    for (const auto &[payClass, line] : pays) {
        SCOPED_TRACE(payClass);
        CostLineTable t{};
        // Column 2 is used so the column argument is checked as well as the line.
        UcostProc::AddPayAmount(payClass, 2, t, 50);
        EXPECT_EQ(t[size_t(line)][2], 50);
    }
}

TEST(CostLayouts, GroupsAndSummaryLinesFollowTheUnitType)
{
    CostLayout cost;
    UcostDef::BuildCostLayout(cost);
    EXPECT_EQ(cost.LineGroupCount, 8);
    EXPECT_EQ(int(cost.LineOrder.size()) - 1, 62);
    EXPECT_EQ(cost.LineCaptions[67], QStringLiteral("ต้นทุนรวมทั้งสิ้น"));
    EXPECT_TRUE(cost.LineCaptions[78].isEmpty());

    struct Case {
        int type;
        std::vector<int> summary;
        QString line74;
    };
    const Case cases[] = {
        {51, {67, 69, 72}, QStringLiteral("**********")},
        {52, {67, 69, 72, 73, 75, 74, 76, 77}, QStringLiteral("นน.สุกรขายหรือย้ายออก")},
        {57, {67, 69, 72, 73, 75, 74, 76, 77}, QStringLiteral("นน.สุกรขายหรือย้ายออก")},
        {53, {67, 69, 72, 74, 76, 77}, QStringLiteral("จำนวนโด๊สน้ำเชื้อที่ผลิต")},
        {60, {67, 69, 72, 74, 76}, QStringLiteral("กิโลกรัมอาหารที่ผลิต")},
        {61, {67, 69, 72, 77}, QStringLiteral("นน.สุกรหรือโด๊สน้ำเชื้อขาย")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        CostLayout l;
        // The last argument chooses the summary title: 1 gives the unit-level title checked here,
        // and 0 below gives the section-level one.
        UcostDef::BuildExpenseLayout(l, c.type, 1);
        ASSERT_EQ(l.LineGroupCount, 7);
        const ReportHead &s = l.LineGroups[7];
        EXPECT_EQ(s.Title, QStringLiteral("สรุปค่าใช้จ่ายระดับยูนิต"));
        EXPECT_EQ(std::vector<int>(l.LineOrder.begin() + s.FirstLine,
                                   l.LineOrder.begin() + s.LastLine + 1),
                  c.summary);
        EXPECT_EQ(l.LineCaptions[74], c.line74);
        EXPECT_EQ(l.LineCaptions[72], QStringLiteral("ค่าใช้จ่ายสุทธิ"));
    }
    CostLayout section;
    UcostDef::BuildExpenseLayout(section, 52, 0);
    EXPECT_EQ(section.LineGroups[7].Title, QStringLiteral("สรุปค่าใช้จ่ายระดับส่วนการผลิต"));
    // Neighbouring lines fall on opposite sides of IsCountLine (0 and 1, 16 and 17, 77 and 78), so
    // a range that is one line off fails.
    for (int line : {0, 2, 4, 9, 11, 13, 16, 67, 77})
        EXPECT_TRUE(IsCountLine(line)) << line;
    for (int line : {1, 3, 10, 12, 17, 35, 66, 78})
        EXPECT_FALSE(IsCountLine(line)) << line;
}

// In these cases a mid-month last day of 15 March makes February the last period. The week, year
// and day periods end on the last day itself.
TEST(CostPeriods, StagePeriodsAndTheirWindows)
{
    struct Case {
        const char *name;
        int n, lag, length, unit;
        double lastDay;
        std::vector<std::pair<double, double>> periods; // start, end of 1..n
    };
    const Case cases[] = {
        {"months from a 15 March last day",
         3,
         1,
         1,
         Months,
         day(2025, 3, 15),
         {{day(2024, 12, 1), day(2024, 12, 31)},
          {day(2025, 1, 1), day(2025, 1, 31)},
          {day(2025, 2, 1), day(2025, 2, 28)}}},
        {"weeks",
         2,
         1,
         1,
         Weeks,
         day(2025, 3, 14),
         {{day(2025, 3, 1), day(2025, 3, 7)}, {day(2025, 3, 8), day(2025, 3, 14)}}},
        {"years",
         2,
         1,
         1,
         Years,
         day(2025, 12, 31),
         {{day(2024, 1, 1), day(2024, 12, 31)}, {day(2025, 1, 1), day(2025, 12, 31)}}},
        {"lag 147",
         2,
         147,
         30,
         Days,
         day(2025, 6, 30),
         {{day(2025, 5, 2), day(2025, 5, 31)}, {day(2025, 6, 1), day(2025, 6, 30)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PeriodRecord p;
        UcostProc::SetStagePeriods(p, c.n, c.lag, c.length, c.unit, c.lastDay);
        UcostProc::SetTotalColumn(p, c.n + 1);
        for (int k = 1; k <= c.n; ++k) {
            EXPECT_EQ(p.StartDate[size_t(k)], c.periods[size_t(k - 1)].first) << k;
            EXPECT_EQ(p.EndDate[size_t(k)], c.periods[size_t(k - 1)].second) << k;
            // A lag of 1 starts the window on the period's first day; a lag of 147 starts it 146
            // days earlier.
            EXPECT_EQ(p.StartDate[size_t(k)] - p.WindowStart[size_t(k)], c.lag - 1);
        }
        // The total column reaches from the first period's start and window to the last period's
        // end.
        EXPECT_EQ(p.StartDate[size_t(c.n + 1)], p.StartDate[1]);
        EXPECT_EQ(p.WindowStart[size_t(c.n + 1)], p.WindowStart[1]);
        EXPECT_EQ(p.EndDate[size_t(c.n + 1)], p.EndDate[size_t(c.n)]);
    }
    // Overlapping windows: a day can belong to several columns.
    PeriodRecord p;
    // Three 30-day periods ending 30 June run 2 April to 1 May, 2 May to 31 May and 1 June to 30
    // June. 20 May lies in period 2 and inside period 3's window, which starts in early January.
    // It is past period 1's end, so only columns 2 and 3 contain it.
    UcostProc::SetStagePeriods(p, 3, 147, 30, Days, day(2025, 6, 30));
    EXPECT_EQ(UcostProc::PeriodsContaining(day(2025, 5, 20), p, 3), (std::vector<int>{2, 3}));
    EXPECT_EQ(UcostProc::PeriodsContaining(day(2025, 6, 15), p, 3), (std::vector<int>{3}));
    EXPECT_TRUE(UcostProc::PeriodsContaining(day(2025, 7, 1), p, 3).empty());
    // PeriodDays counts a month as 30 days, a week as 7 and a year as 365.
    EXPECT_EQ(UcostProc::PeriodDays(Months, 2), 60);
    EXPECT_EQ(UcostProc::PeriodDays(Weeks, 3), 21);
    EXPECT_EQ(UcostProc::PeriodDays(Years, 1), 365);
}

TEST(CostShares, AUnitDeletedMidWindowCountsInPartAndNoWeightGivesNoShare)
{
    CostFarm farm = costtest::smallFarm();
    // January: the window runs 30 days; the nursery goes on the 16th, half way.
    farm.units[3].Status = 0;
    farm.units[3].DateDelete = day(2025, 1, 16);
    StageRecord unit;
    unit.UnitNumber = costtest::Nursery;
    UcostProc::SetStagePeriods(unit.Periods, 1, 1, 1, Months, day(2025, 1, 31));
    // The nursery's weight of 20, as the gathering test lists it, is cut to the part of the window
    // before its deletion, which gives 10.
    EXPECT_DOUBLE_EQ(UcostProc::AllocationWeight(farm.units[3], unit.Periods, 1), 10);
    UcostProc::ComputeAllocationShares(unit, farm, 1);
    // W = office 10 + sow 30 + nursery 10 + finisher 40.
    EXPECT_DOUBLE_EQ(unit.Share[1], 10.0 / 90);

    StageRecord weaning;
    weaning.Active = 1;
    weaning.StageType = 2;
    weaning.Periods = unit.Periods;
    // A weaning section (stage type 2) takes the sow unit's weight of 30 out of the same total of
    // 90.
    UcostProc::ComputeAllocationShares(weaning, farm, 1);
    EXPECT_DOUBLE_EQ(weaning.Share[1], 30.0 / 90);

    // A unit deleted before the window has no weight.
    farm.units[3].DateDelete = day(2024, 12, 1);
    // A unit deleted before the window starts weighs nothing.
    EXPECT_EQ(UcostProc::AllocationWeight(farm.units[3], unit.Periods, 1), 0);

    // With every OperExpAlloc at zero the weights sum to zero, and both shares come out 0 rather
    // than the result of a division by zero.
    for (CostUnit &u : farm.units)
        u.OperExpAlloc = 0;
    UcostProc::ComputeAllocationShares(weaning, farm, 1);
    UcostProc::ComputeAllocationShares(unit, farm, 1);
    EXPECT_EQ(weaning.Share[1], 0);
    EXPECT_EQ(unit.Share[1], 0);
}

// A payment is spread evenly over the days from its date to its end, and each column takes the
// days that fall inside it. For example, 3,000 over 30 days gives 1,500 to a 15-day column.
TEST(CostGathering, PaymentsAreProratedOverTheirSpan)
{
    struct Case {
        const char *name;
        double date, end, amount;
        int unit, length, periodUnit;
        double lastDay;
        double want; // on line 50 (pay class 806)
    };
    const Case cases[] = {
        {"a month column", day(2025, 1, 1), day(2025, 1, 30), 3000, Months, 1, Months,
         day(2025, 1, 31), 3000},
        {"a column ending on the 15th", day(2025, 1, 1), day(2025, 1, 30), 3000, Days, 15, Days,
         day(2025, 1, 15), 1500},
        {"an end before its date is a payment of one day", day(2025, 1, 10), day(2025, 1, 5), 500,
         Months, 1, Months, day(2025, 1, 31), 500},
        {"a payment before the window", day(2024, 11, 1), day(2024, 11, 30), 900, Months, 1, Months,
         day(2025, 1, 31), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CostFarm farm = costtest::smallFarm();
        farm.payments = {{c.date, c.end, costtest::Sow, 806, c.amount}};
        UcostState def = oneMonth(c.lastDay);
        def.PeriodLength = c.length;
        def.PeriodUnit = c.periodUnit;
        // A sow cycle lag of 1 makes the sow unit's window equal to its period, so nothing from
        // before the column is drawn in.
        def.Lags.SowCycleDays = 1;
        FakeServices services;
        const CostLineTable &t = gatherUnit(def, farm, services, costtest::Sow);
        EXPECT_NEAR(t[50][1], c.want, 1e-9);
    }
}

TEST(CostGathering, RowsOfTheUnitTheOfficeAndTheFeedHouseGoToTheirLines)
{
    CostFarm farm = costtest::smallFarm();
    const double d = day(2025, 1, 10);
    farm.withdrawals = {{d, costtest::Finisher, 610, 100, 1000, 8000},
                        {d, costtest::Office, 601, 1, 10, 900},
                        {d, costtest::Feed, 610, 1, 100, 700},
                        {d, costtest::Sow, 610, 1, 100, 5000}}; // another unit: not seen
    // A return under standard prices: 10 kg of a 601 product at 25 lowers line 35 by 250.
    farm.returns = {{d, costtest::Finisher, 601, 1, 10, 180}};
    farm.sales = {{d, costtest::Finisher, 623, 50, 5000, 250000},
                  {d, costtest::Finisher, 617, 2, 200, 9000},
                  {d, costtest::Office, 627, 1, 1, 450},
                  {d, costtest::Feed, 627, 1, 1, 200}};
    farm.mixes = {{d, 4000}};
    farm.sortByDate();
    UcostState def = oneMonth(day(2025, 1, 31));
    def.PriceType = StandardPrice;
    // A finisher lag of 1 keeps the window to January itself.
    def.Lags.FinisherDays = 1;
    FakeServices services;
    const CostLineTable &t = gatherUnit(def, farm, services, costtest::Finisher);
    const double share = 40.0 / 100; // finisher 40 of office 10 + sow 30 + nursery 20 + finisher 40
    EXPECT_DOUBLE_EQ(def.MainBlock.Record.Share[1], share);
    EXPECT_DOUBLE_EQ(t[42][1], 8000);
    EXPECT_DOUBLE_EQ(t[35][1], -250);
    EXPECT_DOUBLE_EQ(t[82][1], (10 * 25 - 450) * share);
    EXPECT_DOUBLE_EQ(t[78][1], 700 - 200);
    EXPECT_DOUBLE_EQ(t[80][1], 4000);
    EXPECT_DOUBLE_EQ(t[73][1], 50);
    EXPECT_DOUBLE_EQ(t[74][1], 5000);
    EXPECT_DOUBLE_EQ(t[77][1], 250000);
    EXPECT_DOUBLE_EQ(t[68][1], 2);
    EXPECT_DOUBLE_EQ(t[69][1], 9000);
    // No 615 taken: no feed-house share; the office share is all of line 82.
    EXPECT_EQ(t[29][1], 0);
    EXPECT_DOUBLE_EQ(t[28][1], t[82][1]);
    EXPECT_DOUBLE_EQ(t[67][1], 8000 - 250 + t[28][1]);
    EXPECT_DOUBLE_EQ(t[72][1], t[67][1] - 9000);
    EXPECT_DOUBLE_EQ(t[75][1], t[72][1] / 50);
    EXPECT_DOUBLE_EQ(t[76][2], t[72][2] / 5000);
}

// Depreciation is cost less salvage, spread over the days of the item's life and charged for the
// days held in the column. A 3-year life counts as 1,096 days and a 1-year life as 366, so a full
// January takes 31 of 1,096.
TEST(CostDepreciation, StraightLineOverTheDaysHeld)
{
    PeriodRecord jan;
    UcostProc::SetStagePeriods(jan, 1, 1, 1, Months, day(2025, 1, 31));
    struct Case {
        const char *name;
        CostEquipment row;
        double want;
    };
    // After the first field, each row gives cost, salvage, install date, end date (0 while still
    // held) and life in years. Once an item is sold, its whole 90,000 is spread over the days
    // actually held, and January takes its 10 of them.
    const Case cases[] = {
        {"kept three years", {1, 100000, 10000, day(2024, 1, 1), 0, 3}, 90000.0 * 31 / 1096},
        {"sold on 10 January: all over the days held",
         {1, 100000, 10000, day(2024, 1, 1), day(2025, 1, 10), 3},
         90000.0 * 10 / (day(2025, 1, 10) - day(2024, 1, 1) + 1)},
        {"installed mid-month", {1, 36600, 0, day(2025, 1, 17), 0, 1}, 36600.0 * 15 / 366},
        {"after its life", {1, 100000, 0, day(2020, 1, 1), 0, 3}, 0},
        {"an end before its install date", {1, 100000, 0, day(2025, 1, 5), day(2025, 1, 1), 3}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(UcostProc::EquipmentDepreciation(c.row, jan, 1), c.want, 1e-9);
    }
}

TEST(CostDepreciation, FixedBreedingStockIsScaledToThePeriod)
{
    CostFarm farm = costtest::smallFarm();
    UcostState def = oneMonth(day(2025, 6, 30));
    def.PeriodLength = 30;
    def.PeriodUnit = Days;
    // The window is the 30-day period plus the lag of 147 minus one.
    def.Lags.SowCycleDays = 147; // a window of 176 days
    FakeServices services;
    services.pigs[costtest::Sow].Sow = 100;
    services.params.Breeder.SowInValue = 5000;
    services.params.Breeder.SowOutValue = 2500;
    services.params.Breeder.SowPeriod = 2;
    const CostLineTable &t = gatherUnit(def, farm, services, costtest::Sow);
    const PeriodRecord &p = def.MainBlock.Record.Periods;
    ASSERT_EQ(p.EndDate[1] - p.WindowStart[1] + 1, 176);
    // The fixed method spreads 2,500 over the two-year period of 730 days. It charges that for the
    // 30 days of the period, not the 176-day window, for each of the 100 sows.
    EXPECT_NEAR(t[31][1], 2500.0 / 730 * 30 * 100, 1e-6);
    // With a single period, the total column equals column 1.
    EXPECT_NEAR(t[31][2], t[31][1], 1e-9);
    // No boars counted: nothing for boars whatever the defaults.
    EXPECT_EQ(t[32][1], 0);

    // Given a zeroed HerdParams, FixBreederDefaults sets the boar and sow values checked below.
    // The sow values match those set above.
    farmdata::HerdParams empty{};
    UcostProc::FixBreederDefaults(empty);
    EXPECT_EQ(empty.Breeder.BoarInValue, 20000);
    EXPECT_EQ(empty.Breeder.BoarOutValue, 2000);
    EXPECT_EQ(empty.Breeder.BoarPeriod, 3);
    EXPECT_EQ(empty.Breeder.SowInValue, 5000);
    EXPECT_EQ(empty.Breeder.SowOutValue, 2500);
    EXPECT_EQ(empty.Breeder.SowPeriod, 2);
}

TEST(CostDepreciation, VariableMethodSetsReplacementsAgainstCulls)
{
    CostFarm farm = costtest::smallFarm();
    const double d = day(2025, 1, 10);
    farm.sales = {{d, costtest::Sow, 618, 10, 1500, 30000}};
    farm.purchases = {{d, costtest::Sow, 617, 5, 500, 25000}};
    farm.sortByDate();
    UcostState def = oneMonth(day(2025, 1, 31));
    def.FixedBreederDepreciation = false;
    def.Lags.SowCycleDays = 1;
    FakeServices services;
    const CostLineTable &t = gatherUnit(def, farm, services, costtest::Sow);
    // Price of culled sows 20 a kg; 500 kg of gilts at it: 10,000.
    EXPECT_DOUBLE_EQ(t[69][1], 30000 - 10000);
    EXPECT_DOUBLE_EQ(t[31][1], 25000 - 10000);
    EXPECT_DOUBLE_EQ(t[67][1], 15000); // the gilts bought enter through line 31 only
    // The net cost is the total of 15,000 less the remaining sale income of 20,000.
    EXPECT_DOUBLE_EQ(t[72][1], -5000);
}

TEST(CostFinish, OverheadsScalingTotalsAndCostPerUnit)
{
    struct Case {
        const char *name;
        bool depreciation;
        bool expense;
        double line29, line28, line35, line67;
    };
    // Window of 60 days for a 30-day period: lines 0 to 77 are halved.
    const Case cases[] = {
        {"cost, with depreciation", true, false, 1200 / 2.0, 400 / 2.0, 300, 300 + 600 + 200 + 50},
        {"without depreciation", false, false, 1000 / 2.0, 300 / 2.0, 300, 300 + 500 + 150},
        {"expense: lines 17 to 19 count", true, true, 1200 / 2.0, 400 / 2.0, 300,
         300 + 600 + 200 + 50 + 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UcostState def;
        def.PeriodCount = 1;
        def.ColumnCount = 2;
        def.WithDepreciation = c.depreciation;
        def.ExpenseMode = c.expense;
        StageBlock b;
        b.Record.UnitType = 57;
        UcostProc::SetStagePeriods(b.Record.Periods, 1, 31, 30, Days, day(2025, 6, 30));
        UcostProc::SetTotalColumn(b.Record.Periods, 2);
        auto &t = b.Lines;
        t[81][1] = 200;
        t[80][1] = 1000;
        t[78][1] = 5000;
        t[79][1] = 1000;
        t[82][1] = 300;
        t[83][1] = 100;
        t[35][1] = 600;
        t[30][1] = 100;
        t[19][1] = 2000;
        t[69][1] = 100;
        t[73][1] = 10;
        t[74][1] = 1000;
        UcostProc::FinishCostTable(def, b, false);
        EXPECT_DOUBLE_EQ(t[29][1], c.line29);
        EXPECT_DOUBLE_EQ(t[28][1], c.line28);
        EXPECT_DOUBLE_EQ(t[35][1], c.line35);
        EXPECT_DOUBLE_EQ(t[67][1], c.line67);
        EXPECT_DOUBLE_EQ(t[72][1], c.line67 - 50);
        EXPECT_DOUBLE_EQ(t[75][1], (c.line67 - 50) / 5);
        EXPECT_DOUBLE_EQ(t[76][2], (c.line67 - 50) / 500);
        EXPECT_DOUBLE_EQ(t[78][1], 5000); // working lines keep their window
    }
    // A parent-stock unit shows no cost per head; a boar unit only per dose.
    for (const auto &[type, perHead, perDose] :
         {std::tuple{55, false, false}, std::tuple{53, false, true}, std::tuple{52, true, true}}) {
        // Types 55, 53 and 52 differ only in which per-unit lines FinishCostTable fills.
        UcostState def;
        StageBlock b;
        b.Record.UnitType = type;
        UcostProc::SetStagePeriods(b.Record.Periods, 1, 1, 30, Days, day(2025, 6, 30));
        b.Lines[35][1] = 100;
        b.Lines[73][1] = 10;
        b.Lines[74][1] = 20;
        UcostProc::FinishCostTable(def, b, false);
        EXPECT_EQ(b.Lines[75][1] != 0, perHead) << type;
        EXPECT_EQ(b.Lines[76][1] != 0, perDose) << type;
    }
}

// A unit's transfer-in cost is the upstream section's cost per head times the head received.
TEST(CostTransfers, TransferInCostIsTheUpstreamCostPerHead)
{
    CostFarm farm = costtest::smallFarm();
    const double last = day(2025, 6, 30);
    farm.withdrawals = {{last - 40, costtest::Sow, 610, 1, 1000, 50000}};
    farm.sends = {{last - 35, costtest::Sow, costtest::Nursery, 621, 100, 700},
                  {last - 36, costtest::Boar, costtest::Sow, 616, 0, 40}};
    farm.sortByDate();
    UcostState def = chainState(last);
    FakeServices services;
    UcostProc::SetServiceUnits(def, farm);
    UcostProc::Run run{def, farm, services};
    // Computing the nursery also fills its upstream sections: the weaning block from the sow
    // unit's rows and, through it, the semen block from the boar's send.
    ASSERT_TRUE(UcostProc::ComputeUnitCost(run, costtest::Nursery, 1, last));
    const auto &weaning = def.WeaningBlock.Lines;
    const auto &main = def.MainBlock.Lines;
    EXPECT_EQ(def.WeaningBlock.Record.Transfers[1].Count, 100);
    EXPECT_GT(weaning[75][1], 0);
    // The 100 weaners scale by the 30-day period over the 59-day window, giving 100 × 30 / 59
    // head.
    EXPECT_DOUBLE_EQ(weaning[73][1], 100 * 30.0 / 59);
    EXPECT_DOUBLE_EQ(main[21][1], weaning[75][1] * main[6][1]);
    EXPECT_DOUBLE_EQ(main[6][1], 100 * 30.0 / 59);
    // The semen sent to the sow unit reached the weaning section through the semen section.
    EXPECT_DOUBLE_EQ(def.SemenBlock.Record.Transfers[1].Quantity, 40);
}

TEST(CostRun, EscStopsAtTheNextStep)
{
    CostFarm farm = costtest::smallFarm();
    farm.withdrawals = {{day(2025, 1, 10), costtest::Finisher, 610, 1, 1, 100}};
    UcostState def = oneMonth(day(2025, 1, 31));
    FakeServices services;
    // The fake services report Esc once the number of starts set by startsBeforeCancel is reached,
    // and ComputeUnitCost then returns false instead of finishing.
    services.cancelAfterStarts = true;
    services.startsBeforeCancel = 2;
    UcostProc::SetServiceUnits(def, farm);
    UcostProc::Run run{def, farm, services};
    EXPECT_FALSE(UcostProc::ComputeUnitCost(run, costtest::Finisher, 1, def.LastDay));
}

TEST(CostLags, FromTheFarmsHerdParameters)
{
    farmdata::HerdParams p{};
    // All-zero herd parameters give the default day counts 35, 120, 140, 175 and 60.
    StageLags lags = LagsFromHerdParams(p);
    EXPECT_EQ(lags.NurseryDays, 35);
    EXPECT_EQ(lags.FinisherDays, 120);
    EXPECT_EQ(lags.SowCycleDays, 140);
    EXPECT_EQ(lags.NurseryEndDays, 175);
    EXPECT_EQ(lags.GiltRearingDays, 60);
    p.Nursery.DaysInBarn = 41.6;
    p.Finisher.DaysInBarn = 110.2;
    p.GestLen = 114;
    p.NurseLen = 28;
    p.WTFS = 5;
    p.GEnter = 160;
    p.BredGilt = 200;
    lags = LagsFromHerdParams(p);
    // Fractional day counts are rounded: 41.6 becomes 42 and 110.2 becomes 110. The sow cycle is
    // 114 + 28 + 5 = 147, the nursery end is that plus 42 = 189, and gilt rearing is 200 - 160 =
    // 40.
    EXPECT_EQ(lags.NurseryDays, 42);
    EXPECT_EQ(lags.FinisherDays, 110);
    EXPECT_EQ(lags.SowCycleDays, 147);
    EXPECT_EQ(lags.NurseryEndDays, 189);
    EXPECT_EQ(lags.GiltRearingDays, 40);
    p.BredGilt = 150; // entry after first mating: the default
    EXPECT_EQ(LagsFromHerdParams(p).GiltRearingDays, 60);
}

// Semen is priced per dose: the sow unit's line 20 is the semen section's line 76 times the
// doses it received.
TEST(CostTransfers, SemenInIsPricedPerDose)
{
    CostFarm farm = costtest::smallFarm();
    const double last = day(2025, 6, 30);
    farm.withdrawals = {{last - 45, costtest::Boar, 610, 1, 100, 8000}};
    farm.sends = {{last - 40, costtest::Boar, costtest::Sow, 616, 0, 40}};
    farm.sortByDate();
    UcostState def = chainState(last);
    FakeServices services;
    UcostProc::SetServiceUnits(def, farm);
    UcostProc::Run run{def, farm, services};
    // The sow unit's computation builds the semen section from the boar's rows first.
    ASSERT_TRUE(UcostProc::ComputeUnitCost(run, costtest::Sow, 1, last));
    const auto &semen = def.SemenBlock.Lines;
    const auto &main = def.MainBlock.Lines;
    EXPECT_DOUBLE_EQ(semen[74][1], 40);
    // The boar's 8,000 over 40 doses sent is 200 per dose.
    EXPECT_DOUBLE_EQ(semen[76][1], 8000.0 / 40);
    EXPECT_DOUBLE_EQ(main[5][1], 40 * 30.0 / 59);
    EXPECT_DOUBLE_EQ(main[20][1], semen[76][1] * main[5][1]);
}
