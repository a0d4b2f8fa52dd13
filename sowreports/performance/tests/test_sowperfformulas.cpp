// The indicator formulas and the combining of summary cells, on cells filled by hand.

#include "sowreports/performance/sowperfformulas.h"

#include "sowreports/tests/herdfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace sowreports;

namespace {

// Owns one cleared set of accumulators on the heap. cell() hands out a writable cell for seeding
// inputs, and operator() reads a member back after the formulas have run.
struct Blocks {
    std::unique_ptr<SowPerfBlocks> b = std::make_unique<SowPerfBlocks>();
    Blocks() { b->ClearAccumulators(); }
    SowPerfCell cell(int row = 1, int col = 1) { return b->cell(row, col); }
    double operator()(sumindex member, int row = 1, int col = 1) const
    {
        return b->value(row, col, member);
    }
};

// One period of 365 days (d = 365) in window 1.
SowPerfParams OneYear()
{
    SowPerfParams p;
    // Both ends count: 40365 - 40001 + 1 = 365 days.
    p.Periods = sowtest::givenWindows({{40001, 40365}});
    return p;
}

} // namespace

TEST(SowPerfFormulas, RatiosOfOneCell)
{
    struct Case {
        const char *what;
        std::vector<std::pair<sumindex, double>> raw;
        double days;
        sumindex member;
        double expected;
    };
    // For example, 36500 mated-sow days over 365 days are 100 sows, so 50 litters give 0.5.
    // Pre-weaning deaths use 110 - 2 = 108 as the base, with 108 - 96 = 12 deaths. A zero divisor
    // yields 0, while a negative divisor still divides.
    const Case cases[] = {
        {"litters a mated sow a year", {{nfarrowed, 50}, {farsowdays, 36500}}, 365, litpmated, 0.5},
        {"no mated-sow days", {{nfarrowed, 50}}, 365, litpmated, 0},
        {"mated sows", {{farsowdays, 36500}}, 365, farsowinv, 100},
        {"pre-weaning deaths over born alive and net fostering",
         {{pigstart, 110}, {nfoster, -2}, {nfwean, 96}},
         30,
         preweanmort,
         12.0 / 108 * 100},
        {"the mortality base replaces its collected value",
         {{pigstart, 110}, {nfoster, -2}, {mortstart, 5}},
         30,
         mortstart,
         108},
        {"litter gain a day",
         {{TotalLitWtGain, 1000}, {nweanfar, 10}, {totalage, 250}},
         30,
         aveLitWtGain,
         4.0},
        {"culls over 91 days",
         {{sowdays, 9100}, {nculled, 3}},
         91,
         cullrate,
         3.0 / 100 * 100 * 365 / 91},
        {"average sows", {{sowdays, 9100}}, 91, aveinv, 100},
        {"services but no first service after weaning", {{allservs, 4}}, 30, pserv7days, 0},
        {"days from weaning without weaned sows", {{allservs, 4}}, 30, wean1stserv, 0},
        {"input per piglet weaned", {{feed2value, 40000}, {totalweaned, 800}}, 30, feed2value, 50},
        {"input without piglets weaned", {{feed2value, 40000}}, 30, feed2value, 0},
        {"piglets a sow a year (PigCHAMP)",
         {{totalweaned, 200}, {usainvt, 1000}},
         100,
         usawpsy,
         200 / 10.0 * 3.65},
        {"sow days not split", {{sowdays, 300}, {pd, 200}, {npd, 90}}, 100, diffsowdays, 10},
        {"negative divisor divides", {{totalborn, 10}, {nfarrowed, -2}}, 30, avetotal, -5},
    };
    for (const Case &c : cases) {
        // Each case gets fresh accumulators, so no case's raw values leak into the next.
        Blocks v;
        SowPerfCell cell = v.cell();
        for (const auto &[member, value] : c.raw)
            cell[member] = value;
        // The day count scales yearly rates, as in 3 culls over 100 average sows times 365/91.
        ComputeIndicators(cell, c.days);
        // A tolerance is needed because ratios such as 12/108 are not exact in floating point.
        EXPECT_NEAR(v(c.member), c.expected, 1e-9) << c.what;
    }
}

TEST(SowPerfFormulas, WindowLengthIsAtLeastOneDay)
{
    // Both ends count, 190 - 100 + 1 = 91. An equal or reversed pair of ends is clamped to 1.
    EXPECT_EQ(WindowDays(100, 190), 91);
    EXPECT_EQ(WindowDays(100, 100), 1);
    EXPECT_EQ(WindowDays(100, 50), 1);
}

TEST(SowPerfFormulas, TheComparisonSummaryLeavesImplausibleRowsOutOfItsRates)
{
    // Three farms; the second farrowed more than it was served, the third reports more
    // piglets a mated sow than any sow weans.
    Blocks v;
    SowPerfParams p = OneYear();
    p.CompareCount = 3;
    // Three farm rows and the summary as column 4.
    p.CompareCols = 4;
    p.HasSummary = true;
    const double farrowed[] = {40, 13, 10};
    const double served[] = {50, 10, 20};
    const double weaned[] = {400, 130, 1000};
    // Farm rates: 40/50 = 80 %, 13/10 = 130 % (more litters than services), and 1000 piglets over
    // 20 mated sows = 50.
    for (int r = 1; r <= 3; ++r) {
        SowPerfCell cell = v.cell(r);
        cell[nfarrowed] = farrowed[r - 1];
        cell[nservbefore] = served[r - 1];
        cell[farsowdays] = 365 * 20;
        cell[totalweaned] = weaned[r - 1];
        cell[weansowdays] = 365 * 20;
    }
    SumCompareRows(p, *v.b);
    EXPECT_EQ(v(farrowrate, 1), 80);
    EXPECT_EQ(v(farrowrate, 2), 130);
    EXPECT_EQ(v(pigspmated, 3), 50);
    // The sums keep every farm; the farrowing rate only the first and third.
    EXPECT_EQ(v(nfarrowed, 4), 63);
    // Only farms 1 and 3: (40 + 10) / (50 + 20).
    EXPECT_NEAR(v(farrowrate, 4), 50.0 / 70 * 100, 1e-9);
    // All three farms: 63 litters over 3 x 20 mated sows.
    EXPECT_NEAR(v(litpmated, 4), 63.0 / 60, 1e-9);
    // Farm 3 is dropped: (400 + 130) / (20 + 20).
    EXPECT_NEAR(v(pigspmated, 4), 530.0 / 40, 1e-9);
    // The constants are not summed.
    EXPECT_EQ(v(sneverzero, 4), 1);
}

TEST(SowPerfFormulas, TheParityTotalKeepsWhatWasCollectedIntoIt)
{
    // Groups 2 and 3-6 ("2,3-6"): parities 0, 1 and 7 on are in no group and were collected
    // straight into the total column (3).
    Blocks v;
    SowPerfParams p = OneYear();
    p.NPeriods = 1;
    p.HasSummary = true;
    // An empty returned string means the groups parsed, giving two group columns and the total as
    // column 3.
    ASSERT_TRUE(SetParityGroups(p, QStringLiteral("2,3-6")).isEmpty());
    ASSERT_EQ(p.ParitySummaryCol, 3);
    ASSERT_EQ(p.ParityCols, 3);
    v.cell(1, 1)[nfarrowed] = 4;
    v.cell(1, 2)[nfarrowed] = 5;
    v.cell(1, 3)[nfarrowed] = 6; // gilts' and old sows' litters
    v.cell(1, 1)[totalinv] = 10;
    v.cell(1, 3)[totalinv] = 7;
    v.cell(1, 1)[feed1value] = 99; // inputs are not combined
    SumParityColumns(p, *v.b);
    // 4 + 5 added to the 6 already collected in the total.
    EXPECT_EQ(v(nfarrowed, 1, 3), 15);
    EXPECT_EQ(v(totalinv, 1, 3), 17);
    // The total column's input value ends at 0, not 99.
    EXPECT_EQ(v(feed1value, 1, 3), 0);
}

TEST(SowPerfFormulas, TheSubsetSummaryAddsEachParityColumn)
{
    Blocks v;
    SowPerfParams p = OneYear();
    p.SubsetCount = 2;
    // Two subset rows and the summary as row 3, which already holds sows that matched no value.
    p.SubsetCols = 3;
    p.HasSummary = true;
    p.UseParityGroups = true;
    p.ParityGroupCount = 2;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 2; ++c) {
            // Row r, column c holds r * 10 + c weanings, so each cell is distinct.
            v.cell(r, c)[nweaned] = r * 10 + c; // row 3: what matched no value
            v.cell(r, c)[totalweaned] = 10 * (r * 10 + c);
        }
    SumSubsetColumns(p, *v.b);
    // The summary's own 31 plus each subset row in the same parity column.
    EXPECT_EQ(v(nweaned, 3, 1), 31 + 11 + 21);
    EXPECT_EQ(v(nweaned, 3, 2), 32 + 12 + 22);
    // totalweaned is always 10 x nweaned, so every cell's average is 10, summed or not.
    EXPECT_EQ(v(avepigswean, 3, 2), 10);
    EXPECT_EQ(v(avepigswean, 1, 1), 10);

    // Without a summary nothing is added.
    Blocks w;
    p.HasSummary = false;
    p.SubsetCols = 2;
    w.cell(3, 1)[nweaned] = 5;
    w.cell(1, 1)[nweaned] = 7;
    SumSubsetColumns(p, *w.b);
    // The summary row keeps only what was collected into it.
    EXPECT_EQ(w(nweaned, 3, 1), 5);
}
