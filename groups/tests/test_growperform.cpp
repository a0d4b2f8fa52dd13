// Performance, target weight, entry age and periods on hand-worked figures.
#include "groups/groupstore.h"
#include "groups/growbuffers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace groups;

namespace {

// 100 pigs bought at 7 kg; 90 sold (9,000 kg), 2 premarket (150 kg), 3 dead, 5 moved out
// (500 kg); 25,000 kg of feed worth 250,000; 10,000 pig-days over 100 days.
GrowBuffer closedGroup()
{
    // Every worked figure below starts from these fields: 700 kg in and 9,650 kg out alive (9,000
    // + 150 + 500) give 8,950 kg of gain over 10,000 pig-days, a 100-day span and 100 pigs on
    // average.
    GrowBuffer b;
    b.BeginDate = 45000;
    b.EndDate = 45100;
    b.nBought = 100;
    b.KgsBought = 700;
    b.nSold = 90;
    b.KgsSold = 9000;
    b.nPremarket = 2;
    b.KgsPremarket = 150;
    b.nDead = 3;
    b.KgsDead = 60;
    b.nMovedOut = 5;
    b.KgsMovedOut = 500;
    b.KgsFeedUse = 25000;
    b.ValFeedUse = 250000;
    b.PigDays = 10000;
    return b;
}

// Sets a section's equation flags and its three coefficients; the expected weights in these tests
// read them as weight = B0 + B1 * age + B2 * age squared.
void setEquation(farmdata::GrowthSection &s, bool present, bool used, double b0, double b1,
                 double b2)
{
    s.EquationPresent = present;
    s.EquationUsed = used;
    s.B0 = b0;
    s.B1 = b1;
    s.B2 = b2;
}

} // namespace

TEST(GrowPerformance, WorkedBuffers)
{
    // Each case sets how many pigs were sold and the last test weight, then gives the expected
    // results; Adjust is expected to be -10 only when true mode finds pigs unaccounted for, and 0
    // otherwise.
    struct Case {
        const char *name;
        int mode;
        double nSold, kgsSold, lastTestWt;
        double adg, fcr, aveDays, aveWtOut, adjust;
    };
    // Ten pigs unaccounted for: tests sell them at 95 kg, the equation (weight = age, entry
    // age 0) at 103 kg after round(10000 / 97) days.
    const Case cases[] = {
        {"true", TrueMode, 90, 9000, 0, 895, 25000 / 8950.0, 10000 / 97.0, 9150 / 92.0, 0},
        {"test", Tested, 80, 8000, 95, 890, 25000 / 8900.0, 10000 / 97.0, 9100 / 92.0, 0},
        {"estimated", Estimated, 80, 8000, 0, 898, 25000 / 8980.0, 10000 / 97.0, 9180 / 92.0, 0},
        {"true, pigs missing", TrueMode, 80, 8000, 0, 795, 25000 / 7950.0, 10000 / 87.0,
         8150 / 82.0, -10},
    };
    // A finisher unit whose own equation is present and used, with weight equal to age (B1 = 1),
    // so estimated mode sells missing pigs at their average days and keeps the plain type text.
    GrowthModel model;
    model.UnitType = FinisherUnit;
    model.hasAgeIn = true;
    setEquation(model.FinisherCurve, true, true, 0, 1, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GrowBuffer b = closedGroup();
        b.Mode = qint16(c.mode);
        b.PerfType = ModeName(c.mode);
        b.nSold = c.nSold;
        b.KgsSold = c.kgsSold;
        b.LastTestWt = c.lastTestWt;
        // Worked for the tested case: 80 sold + 2 premarket + 3 dead + 5 moved out leave 10 pigs,
        // sold at 95 kg, so 8,000 + 950 + 150 + 500 - 700 = 8,900 kg of gain over 10,000 pig-days
        // gives 890 g a day and an average weight out of 9,100 / 92.
        SummarizePerformance(b, model);
        EXPECT_DOUBLE_EQ(b.Adg, c.adg);
        EXPECT_DOUBLE_EQ(b.Fcr, c.fcr);
        EXPECT_DOUBLE_EQ(b.Fcg, 10 * c.fcr);
        // Average days divides pig-days by the pigs that left alive: 97 normally, but 87 when the
        // ten missing pigs are only written off. Average weight out counts sold and premarket pigs
        // only, 92 or 82.
        EXPECT_DOUBLE_EQ(b.AveDays, c.aveDays);
        EXPECT_DOUBLE_EQ(b.AveWtOut, c.aveWtOut);
        EXPECT_DOUBLE_EQ(b.Adjust, c.adjust);
        // 2.5 kg a pig-day is 25,000 kg of feed over 10,000 pig-days, and 100 average pigs is
        // 10,000 pig-days over the 100-day span; 3 dead and 2 premarket of 100 bought give 3 and 2
        // percent.
        EXPECT_DOUBLE_EQ(b.FeedIntake, 2.5);
        EXPECT_DOUBLE_EQ(b.AvePigs, 100);
        EXPECT_DOUBLE_EQ(b.Mortality, 3);
        EXPECT_DOUBLE_EQ(b.Premarket, 2);
        EXPECT_DOUBLE_EQ(b.AveWtIn, 7);
        EXPECT_EQ(b.PerfType, ModeName(c.mode)); // the unit's own equation has no mark
    }
}

TEST(GrowPerformance, EmptyAndDegenerateGroups)
{
    GrowBuffer b;
    b.Mode = TrueMode;
    b.PerfType = ModeName(TrueMode);
    // Equal open and close dates give a zero span, and a default buffer has no pigs or feed, so
    // every result is expected to come out as zero.
    b.BeginDate = b.EndDate = 45000;
    SummarizePerformance(b, {});
    for (double v : {b.Adg, b.Fcr, b.Fcg, b.AveDays, b.AvePigs, b.Mortality, b.AveWtIn, b.AveWtOut,
                     b.FeedIntake})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(b.PerfType, QStringLiteral("จริง"));

    // A loss of weight gives no feed conversion rather than a negative one.
    GrowBuffer loss = closedGroup();
    loss.KgsSold = 0;
    loss.KgsMovedOut = 0;
    loss.KgsPremarket = 0;
    // CalPerformance is called directly, without the mode handling. With nothing sold, premarket
    // or moved out, the 700 kg bought outweighs what is left, so the gain is negative.
    CalPerformance(loss);
    EXPECT_EQ(loss.Fcr, 0);
    EXPECT_LT(loss.Adg, 0);

    // Any other mode leaves the buffer as it was.
    GrowBuffer other = closedGroup();
    // 7 is none of the three modes handled, so nothing is computed and Adg keeps the zero it had
    // from closedGroup.
    other.Mode = 7;
    SummarizePerformance(other, {});
    EXPECT_EQ(other.Adg, 0);
}

// A group counted into its unit (a pig count) with no purchase, receipt or move in: pigs
// leave that never came in and its pig-days run negative. In every mode it says so and
// gives no results, never negative days or pigs.
TEST(GrowPerformance, AGroupWithoutPigsInIsNotValued)
{
    // Cases vary only the pigs moved in (at 30 kg each) and the pig-days. Every group sends out 98
    // sold and 2 dead, so at least 95 more pigs leave than came in.
    struct Case {
        const char *name;
        double nMovedIn, pigDays;
        bool valued;
    };
    const Case cases[] = {
        {"nothing in, pigs out", 0, -1800, false},
        {"nothing in, pig-days zero", 0, 0, false},
        {"pigs in, pig-days negative", 5, -100, false},
        {"pigs in, pig-days positive", 5, 900, true},
    };
    GrowthModel model;
    model.UnitType = FinisherUnit;
    model.hasAgeIn = true;
    for (const Case &c : cases) {
        // The verdict must not depend on the mode: with 5 pigs in and 900 pig-days the group is
        // valued in all three modes; with zero or negative pig-days it is valued in none.
        for (const int mode : {Estimated, Tested, TrueMode}) {
            SCOPED_TRACE(std::string(c.name) + " " + ModeName(mode).toStdString());
            GrowBuffer b;
            b.Mode = qint16(mode);
            b.PerfType = ModeName(mode);
            b.BeginDate = 45000;
            b.EndDate = 45100;
            b.nMovedIn = c.nMovedIn;
            b.KgsMovedIn = c.nMovedIn * 30;
            b.nSold = 98;
            b.KgsSold = 9800;
            b.nDead = 2;
            b.KgsDead = 100;
            b.LastTestWt = 90;
            b.KgsFeedUse = 1000;
            b.PigDays = c.pigDays;
            SummarizePerformance(b, model);
            // Even the valued case, where 100 pigs leave after only 5 came in, must not produce
            // negative average days or pigs.
            EXPECT_EQ(b.Unvalued, !c.valued);
            EXPECT_GE(b.AveDays, 0);
            EXPECT_GE(b.AvePigs, 0);
            if (!c.valued) {
                // An unvalued group replaces its type text with the shared mark and zeroes every
                // result field.
                EXPECT_EQ(b.PerfType, UnvaluedPerfType);
                for (double v : {b.Adg, b.Fcr, b.Fcg, b.AveDays, b.AvePigs, b.Mortality,
                                 b.Premarket, b.AveWtIn, b.AveWtOut, b.FeedIntake})
                    EXPECT_EQ(v, 0);
            }
            EXPECT_EQ(b.nDead, 2); // the counts themselves stay as recorded
        }
    }
}

TEST(GrowPerformance, EstimatedMarksTheWeightSource)
{
    // Each case switches the unit's own and the farm's equations on or off. The expected weight is
    // at age 60 (entry age 50 plus 10 days). The type text gains one star when the farm equation
    // supplies the weight and two when the growth curve does.
    struct Case {
        const char *name;
        bool ownPresent, ownUsed, farmPresent, farmUsed;
        QString perfType;
        double weight; // for 10 days at entry age 50
    };
    // Growth-curve weight at age 60 from the unit section's mature weight 150, rate 0.02 and
    // inflection 100, set further down.
    const double gompertz = 150 * std::exp(-std::exp(-0.02 * (60 - 100)));
    const Case cases[] = {
        {"unit equation", true, true, true, true, QStringLiteral("ประมาณ"),
         1 + 2 * 60 + 0.01 * 3600},
        {"unit present, not used", true, false, true, true, QStringLiteral("ประมาณ*"), 5 + 60},
        {"farm equation", false, false, true, true, QStringLiteral("ประมาณ*"), 5 + 60},
        {"farm present, not used", false, false, true, false, QStringLiteral("ประมาณ**"), gompertz},
        {"growth curve", false, false, false, false, QStringLiteral("ประมาณ**"), gompertz},
    };
    // Both unit types are run, so each must read its own pair of sections: FinisherCurve with
    // FarmFinisherCurve, or NurseryCurve with FarmNurseryCurve.
    for (const int type : {FinisherUnit, NurseryUnit}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (type == NurseryUnit ? " nursery" : " finisher"));
            GrowthModel m;
            m.UnitType = qint16(type);
            m.hasAgeIn = true;
            m.AgeIn = 50;
            farmdata::GrowthSection &own = type == FinisherUnit ? m.FinisherCurve : m.NurseryCurve;
            farmdata::GrowthSection &farm =
                type == FinisherUnit ? m.FarmFinisherCurve : m.FarmNurseryCurve;
            setEquation(own, c.ownPresent, c.ownUsed, 1, 2, 0.01);
            // At age 60 the farm equation gives 5 + 60 = 65 and the unit equation 1 + 120 + 36 =
            // 157, so the weight shows which source was chosen. An equation present but not used
            // falls through to the next source.
            setEquation(farm, c.farmPresent, c.farmUsed, 5, 1, 0);
            own.MatureWt = 150;
            own.GamPertz = 0.02;
            own.Inflection = 100;
            int source = -1;
            EXPECT_NEAR(m.TargetWeight(10, source), c.weight, 1e-9);

            // All ten pigs still there after 10 pig-days each: sold at that weight.
            GrowBuffer b;
            b.Mode = Estimated;
            b.PerfType = ModeName(Estimated);
            b.nBought = 10;
            // 100 pig-days over 10 pigs is 10 days each. With nothing recorded out, all 10 are
            // sold as missing pigs at the target weight for 10 days.
            b.PigDays = 100;
            b.EndDate = 10;
            SummarizePerformance(b, m);
            EXPECT_EQ(b.PerfType, c.perfType);
            EXPECT_NEAR(b.KgsSold, 10 * c.weight, 1e-9);
        }
    }
    GrowthModel office;
    // Unit type 51 gives a weight of zero and leaves source as the caller set it.
    office.UnitType = 51;
    int source = 1;
    EXPECT_EQ(office.TargetWeight(10, source), 0);
    EXPECT_EQ(source, 1);
}

TEST(GrowPerformance, EntryAge)
{
    struct Case {
        const char *name;
        int unitType;
        bool hasAgeIn;
        double ageIn;
        int entryAge;
        double exact;
    };
    // Farm: practical lactation 14 days, nursery stage from 14 to 50.6 days of age.
    const Case cases[] = {
        {"20.5 rounds to even", FinisherUnit, true, 20.5, 20, 20},
        {"21.5 rounds to even", NurseryUnit, true, 21.5, 22, 22},
        {"nursery without AgeIn", NurseryUnit, false, 0, 14, 14},
        {"finisher without AgeIn", FinisherUnit, false, 0, 14 + 37, 14 + 36.6},
    };
    // With hasAgeIn set, AgeIn is used, and EntryAge rounds halves to even (20.5 to 20, 21.5 to
    // 22). Without it, a nursery enters at 14 days and a finisher at 50.6 exactly, which the
    // whole-day version gives as 14 + 37 = 51.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GrowthModel m;
        m.UnitType = qint16(c.unitType);
        m.PracLactLen = 14;
        m.NurseryCurve.AgeIn = 14;
        m.NurseryCurve.AgeOut = 50.6;
        m.hasAgeIn = c.hasAgeIn;
        m.AgeIn = c.ageIn;
        EXPECT_EQ(m.EntryAge(), c.entryAge);
        EXPECT_NEAR(m.EntryAgeExact(), c.exact, 1e-9);
    }
}

TEST(GrowPicture, BuildPeriods)
{
    // Periods are laid back from the close date, so a span that is not a whole number of periods
    // starts its first period before the open date.
    struct Case {
        int days, length, count;
        double firstStart; // relative to the open date
        bool refused;
    };
    const Case cases[] = {
        {70, 7, 10, 0, false},     {71, 7, 11, -6, false}, {211, 7, 0, 0, true},
        {211, 14, 16, -13, false}, {1, 7, 1, -6, false},   {0, 7, 0, 0, false},
        {210, 7, 30, 0, false},
    };
    const double begin = 45000;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.days << " days at " << c.length);
        PeriodValues starts{}, ends{};
        qint32 count = -1;
        QString message;
        // The close date passed is begin + days - 1. So 70 days run 45000 to 45069; 71 days need
        // 11 periods of 7, whose 77 days start 6 before the open date; 211 days at 14 need 16
        // periods, 224 days, starting 13 before.
        BuildPeriods(QStringLiteral("FIN1"), c.length, begin + c.days - 1, begin, starts, ends,
                     count, message);
        EXPECT_EQ(count, c.count);
        // More than 30 periods is refused with a message and a count of zero: 211 days would need
        // 31 of 7 days, while 210 fit exactly 30. Zero days give zero periods and no message.
        EXPECT_EQ(message.isEmpty(), !c.refused);
        if (c.refused)
            EXPECT_EQ(message,
                      QStringLiteral("FIN1 มีจำนวนช่วงเวลามากกว่า 30 น่าจะเป็นชุดที่ไม่ได้ลงข้อมูลมานานแล้ครับ"));
        if (count == 0)
            continue;
        EXPECT_EQ(starts[1], begin + c.firstStart);
        EXPECT_EQ(ends[size_t(count)], begin + c.days - 1);
        // Arrays are indexed from 1. Every period spans exactly the period length and starts the
        // day after the previous one ends.
        for (int k = 1; k <= count; ++k) {
            EXPECT_EQ(ends[size_t(k)] - starts[size_t(k)] + 1, c.length);
            if (k > 1)
                EXPECT_EQ(starts[size_t(k)], ends[size_t(k - 1)] + 1);
        }
    }
}

TEST(GrowPicture, WhichPeriod)
{
    PeriodValues starts{}, ends{};
    qint32 count = 0;
    QString message;
    BuildPeriods(QStringLiteral("N"), 7, 45069, 45000, starts, ends, count, message);
    ASSERT_EQ(count, 10);
    // Periods are numbered from 1. A date before the first start or after the last end gives 0,
    // and 45069 is the last day of period 10.
    const std::pair<double, int> cases[] = {{44999, 0}, {45000, 1},  {45006, 1},
                                            {45007, 2}, {45069, 10}, {45070, 0}};
    for (const auto &[date, period] : cases)
        EXPECT_EQ(WhichPeriod(starts, ends, date, count), period) << date;
}

TEST(GrowPicture, PigsFeedAndSummary)
{
    // Two 7-day periods: 45000-45006 and 45007-45013.
    PictureBuffer p;
    p.PeriodCount = 2;
    p.PeriodStart[1] = 45000;
    p.PeriodEnd[1] = 45006;
    p.PeriodStart[2] = 45007;
    p.PeriodEnd[2] = 45013;
    // 10 pigs of 70 kg in on the open date, 4 more on the last day of period 1.
    p.WtIn[1] = 980;
    p.nIn[1] = 14;
    // Pig-days run from the move date to the period's last day, so 10 pigs on 45000 give 6 days
    // each and the 4 on 45006 give none. The sign +1 adds pigs and -1 removes them.
    PicturePigs(p, 1, 45000, 10, +1);
    PicturePigs(p, 1, 45006, 4, +1);
    // 2 die in period 2 (day 45010), weighing 160 kg.
    p.WtDead[2] = 160;
    p.nDeadOut[2] = 2;
    // Removing 2 pigs on 45010 takes 45013 - 45010 = 3 days each from the 14 * 7 = 98 of period 2.
    PicturePigs(p, 2, 45010, 2, -1);
    // 500 kg of feed in period 1, 100 kg returned in period 2.
    PictureFeed(p, 1, 3, 500, 5000);
    PictureFeed(p, 2, 3, -100, -1000);

    EXPECT_EQ(p.PeriodPigDays[1], 60);             // 10 x 6; the late four add none
    EXPECT_EQ(p.PeriodPigDays[2], 14 * 7 - 2 * 3); // dead pigs leave their days
    EXPECT_EQ(p.PigsAtEnd[1], 14);
    EXPECT_EQ(p.PigsAtEnd[2], 12);
    EXPECT_EQ(p.FeedList[3].CumKgsIn[2], 400);
    EXPECT_EQ(p.CumKgsFeed[1], 500);
    EXPECT_EQ(p.CumKgsFeed[2], 400);

    // Records the 80 kg test weight for period 2; the summary values that period's gain from it.
    PictureTest(p, 2, 80);
    GrowthModel m; // unit type 0: no predicted weight
    SummarizePicture(p, m);
    // The summary builds cumulative pig-days, 60 + 92 = 152, and divides them by the 12 pigs alive
    // at the end.
    EXPECT_EQ(p.CumPigDays[2], 60 + 92);
    EXPECT_DOUBLE_EQ(p.PeriodAveDays[2], 152 / 12.0); // dead pigs not in the divisor
    EXPECT_EQ(p.TestWt[2], 80);
    // Gain: 12 pigs at the test weight less the 980 kg that came in.
    EXPECT_DOUBLE_EQ(p.PeriodAdg[2], (12 * 80 - 980) / 152.0 * 1000);
    EXPECT_EQ(p.PeriodFcr[2], 0); // a loss gives no conversion
    // The summary also turns the stored totals into per-pig weights: 980 kg over 14 pigs in is 70,
    // and 160 kg over 2 dead is 80.
    EXPECT_EQ(p.WtIn[1], 70);
    EXPECT_EQ(p.WtDead[2], 80);
    // 500 kg over the 60 pig-days of period 1.
    EXPECT_DOUBLE_EQ(p.FeedPerPigDay[1], 500 / 60.0);
}

TEST(GroupNumbers, OverlapWalk)
{
    // Only the group number, begin and end date vary; an end of 0 marks a group still open.
    auto g = [](int no, double begin, double end) { return GroupRow{0, 1, no, begin, end, 0}; };
    struct Case {
        const char *name;
        QList<GroupRow> groups;
        int overlap;
    };
    // FirstOverlap gives the number of the first group found overlapping an earlier one, or 0. A
    // group ending on the day the next begins does not overlap, and an earlier group with end 0 is
    // not counted as overlapping. In the last case group 2 clears group 1, but group 3 starts at
    // 150, before group 2 ends at 200.
    const Case cases[] = {
        {"none", {g(1, 100, 150), g(2, 150, 0)}, 0},
        {"second still open", {g(1, 100, 0), g(2, 120, 0)}, 0},
        {"one day over", {g(1, 100, 151), g(2, 150, 0)}, 2},
        {"first of two", {g(1, 100, 130), g(2, 120, 200), g(3, 150, 0)}, 2},
        {"third", {g(1, 100, 130), g(2, 140, 200), g(3, 150, 0)}, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FirstOverlap(c.groups), c.overlap) << c.name;
    EXPECT_EQ(OverlapMessage(2), QStringLiteral("ระวัง! ช่วงเวลาของชุดที่ 2 ทับกับชุดอื่นครับ !!!"));
}
