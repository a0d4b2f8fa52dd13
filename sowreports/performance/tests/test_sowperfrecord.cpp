// What single records add to the herd performance accumulators, on hand-built sows whose
// figures are worked out by hand in the comments. Days count from testfixture::Day0.

#include "sowreports/performance/sowperfrecord.h"

#include "farmdata/sowimage.h"
#include "testsupport/sowbuilder.h"
#include "sowreports/tests/herdfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace sowreports;
using farmdata::PackedSow;
using testfixture::day;
using testfixture::SowBuilder;
using namespace sowtest;

namespace {

struct Collected {
    std::unique_ptr<SowPerfBlocks> blocks = std::make_unique<SowPerfBlocks>();
    double operator()(sumindex member, int row = 1, int col = 1) const
    {
        return blocks->value(row, col, member);
    }
};

Collected collect(SowPerfKind kind, const SowPerfParams &params, const std::vector<PackedSow> &sows,
                  std::vector<RecordDays> *days = nullptr)
{
    Collected result;
    result.blocks->ClearAccumulators();
    SowPerfCollector collector(kind, params);
    for (const PackedSow &sow : sows) {
        collector.AddRecord(sow, *result.blocks);
        if (days)
            days->push_back(collector.LastRecordDays());
    }
    return result;
}

} // namespace

TEST(SowPerfRecord, OneWindowOfTheOverallReportWorkedOutByHand)
{
    // Window 100 .. 399; the farrowing base is -14 .. 285, the weaning base -40 .. 259.
    const SowPerfParams params = overallParams({{100, 399}});
    std::vector<RecordDays> days;
    const Collected v =
        collect(SowPerfKind::Overall, params, {giltA(), sowB(), boarC(), sowE()}, &days);

    // Services. A: first service 150 (2 matings) and after weaning on 287 the service on 292;
    // B: 40 and 60 lie before the window, 210 is 5 days after its weaning on 205.
    EXPECT_EQ(v(n1stservs), 3);
    EXPECT_EQ(v(nrepservs), 0);
    EXPECT_EQ(v(allservs), 3);
    EXPECT_EQ(v(nmultmating), 1);
    EXPECT_EQ(v(nentserv), 1);
    EXPECT_EQ(v(daysto1serv), 50); // entered 100, served 150
    EXPECT_EQ(v(nsow1stserv), 2);
    EXPECT_EQ(v(nserv7days), 2);
    EXPECT_EQ(v(totwean1st), 10); // 292 - 287 and 210 - 205

    // Farrowings: A on 266, B on 184 and 324, E on 104.
    EXPECT_EQ(v(nfarrowed), 4);
    EXPECT_EQ(v(sumfarparity), 5); // 1 + 1 + 2 + 1
    EXPECT_EQ(v(totalborn), 38);   // 12 + 7 + 9 + 10
    EXPECT_EQ(v(totalalive), 36);
    EXPECT_EQ(v(totaldead), 1);
    EXPECT_EQ(v(totalmum), 1);
    EXPECT_EQ(v(less7live), 1); // B's 6
    EXPECT_EQ(v(nbirthwt), 11);
    EXPECT_EQ(v(totalbirwt), 15);
    // Gestation: A 266 - 150 = 116, B 324 - 210 = 114; 124 days (B's 184, E's 104) is out.
    EXPECT_EQ(v(ngeslen), 2);
    EXPECT_EQ(v(totgeslen), 230);
    EXPECT_EQ(v(nfartofar), 1);
    EXPECT_EQ(v(totfartofar), 140); // B: 324 - 184
    // Services 114 days before the window: A's 150, B's 40, 60 and 210 (their farrowings all
    // fall in the window); E's farrowing on 104 has no such service.
    EXPECT_EQ(v(nservbefore), 5);

    // Weanings: A's litter and B's first, which had 2 part-weaned at 16 days.
    EXPECT_EQ(v(nweaned), 2);
    EXPECT_EQ(v(totalweaned), 14); // 10 + 2 + 2
    EXPECT_EQ(v(nweanwt), 14);
    EXPECT_EQ(v(totweanwt), 82); // 60 + 10 + 12
    EXPECT_EQ(v(nweanfar), 2);
    EXPECT_EQ(v(pigstart), 26); // 11 + 6, and B's unweaned 9 at her culling
    EXPECT_EQ(v(nfoster), -1);
    EXPECT_EQ(v(nfwean), 14);
    EXPECT_DOUBLE_EQ(v(totalage), 39.5);     // 21 + (32 + 21 x 2) / 4
    EXPECT_DOUBLE_EQ(v(TotalLitWtGain), 67); // 60 - 15 and 10 + 12 - 0
    // Adjusted weights: A 11 x 6.5 + (60 - 4.0) x 1.00 + 16.4 = 143.9; B (litter of 5,
    // 6 alive) 6 x 6.5 + (10 + 36.9) x 1.00 + 16.4 = 102.3.
    EXPECT_EQ(v(nspi), 2);
    EXPECT_NEAR(v(totalspi), 246.2, 1e-9);

    // Inventory: only A is still there on 399 (B culled on 340, E left on 304).
    EXPECT_EQ(v(totalinv), 1);
    EXPECT_EQ(v(sumparity), 1);
    EXPECT_EQ(v(boarinv), 1);
    EXPECT_EQ(v(sowdays), 746); // A 100..399, B 100..340, E 100..304
    EXPECT_EQ(v(nentered), 1);
    EXPECT_EQ(v(nculled), 1);
    EXPECT_EQ(v(sumreparity), 2);
    EXPECT_EQ(v(ndied), 0);
    // Mated-sow days from the first service: A 150..285, B 40..285, E -14..285.
    EXPECT_EQ(v(farsowdays), 682);
    EXPECT_EQ(v(weansowdays), 610);
    EXPECT_EQ(v(usainvt), 700);
    EXPECT_EQ(v(euinvt), 700);

    // Productive days. A: 150..265 gestation, 266..286 lactation, 292..399 served = 245;
    // not productive 100..149 and 287..291 = 55. B: 100..183, 184..204, 210..323 = 219;
    // 205..209 and 324..340 = 22. E: 100..103 and 104..304 = 205.
    EXPECT_EQ(v(pd), 669);
    EXPECT_EQ(v(npd), 77);
    ASSERT_EQ(days.size(), 4u);
    EXPECT_EQ(days[0].sowDays, 300);
    EXPECT_EQ(days[0].pd + days[0].npd, 300);
    EXPECT_EQ(days[1].pd, 219);
    EXPECT_EQ(days[1].npd, 22);

    // The constants stay 1.
    EXPECT_EQ(v(sneverzero), 1);
    EXPECT_EQ(v(ineverzero), 1);
    EXPECT_EQ(v(eceverzero), 1);
}

TEST(SowPerfRecord, MatingsWithinTenDaysAreOneServiceAndLaterOnesRepeats)
{
    // Served on 110, 112 and 130: two services, the first with two matings; the gilt entered
    // on 0, 110 days before her first service.
    const Collected v = collect(
        SowPerfKind::Overall, overallParams({{100, 399}}),
        {finished(
            SowBuilder(QStringLiteral("R")).entry(0).service(110).service(112).service(130))});
    EXPECT_EQ(v(allservs), 2);
    EXPECT_EQ(v(n1stservs), 1);
    EXPECT_EQ(v(nrepservs), 1);
    EXPECT_EQ(v(nmultmating), 1);
    EXPECT_EQ(v(nentserv), 1);
    EXPECT_EQ(v(daysto1serv), 110);
    // Not productive from entry to the first service (100..109 in the window) and from the
    // first heat to the repeat (110..129); productive from the repeat to her exit (130..330,
    // the last event + 200).
    EXPECT_EQ(v(npd), 30);
    EXPECT_EQ(v(pd), 201);
    EXPECT_EQ(v(sowdays), 231);
}

TEST(SowPerfRecord, ColumnsCutTheStayAtTheirWindows)
{
    // A's stay 100..492 in two windows: 100..249 and 250..399.
    const SowPerfParams params = overallParams({{100, 249}, {250, 399}});
    const Collected v = collect(SowPerfKind::Overall, params, {giltA(), boarC()});
    EXPECT_EQ(v(sowdays, 1), 150);
    EXPECT_EQ(v(sowdays, 2), 150);
    // Not productive 100..149 in the first, 287..291 in the second.
    EXPECT_EQ(v(npd, 1), 50);
    EXPECT_EQ(v(pd, 1), 100);
    EXPECT_EQ(v(npd, 2), 5);
    EXPECT_EQ(v(pd, 2), 145);
    EXPECT_EQ(v(nfarrowed, 1), 0);
    EXPECT_EQ(v(nfarrowed, 2), 1);
    EXPECT_EQ(v(n1stservs, 1), 1);
    EXPECT_EQ(v(n1stservs, 2), 1);
    // Still in the herd at the end of each window, in parity 0 and then 1.
    EXPECT_EQ(v(totalinv, 1), 1);
    EXPECT_EQ(v(sumparity, 1), 0);
    EXPECT_EQ(v(sumparity, 2), 1);
    // The boar counts in every column and never as a sow.
    EXPECT_EQ(v(boarinv, 1), 1);
    EXPECT_EQ(v(boarinv, 2), 1);
}

TEST(SowPerfRecord, RecordsLongGoneAreLeftOutAndBoarsOnlyWhereTheyBelong)
{
    // The cut-off is 200 days before the earliest first day (100): day -100.
    const SowPerfParams params = overallParams({{100, 399}});
    const SowPerfCollector overallCollector(SowPerfKind::Overall, params);
    SowPerfParams parityParams = params;
    parityParams.NPeriods = 1;
    ASSERT_TRUE(SetParityGroups(parityParams, QStringLiteral("0..2,3+")).isEmpty());
    const SowPerfCollector parityCollector(SowPerfKind::Parity, parityParams);

    struct Case {
        const char *what;
        farmdata::SowStatus status;
        double lastEvent; // days; 0: no date at all
        bool overall;
        bool parity;
    };
    using S = farmdata::SowStatus;
    const Case cases[] = {
        {"culled 201 days before", S::CulledSow, -101, false, false},
        {"culled 200 days before", S::CulledSow, -100, true, true},
        {"no last event", S::Entered, 0, true, true},
        {"boar long gone from the tables", S::Boar, -500, true, false},
        {"culled boar, recent", S::CulledBoar, 300, true, false},
        {"culled boar, long ago", S::CulledBoar, -500, false, false},
    };
    for (const Case &c : cases) {
        PackedSow sow{};
        sow.Status = c.status;
        sow.Lastevent = c.lastEvent == 0 ? 0 : day(c.lastEvent);
        EXPECT_EQ(overallCollector.Processed(sow), c.overall) << c.what;
        EXPECT_EQ(parityCollector.Processed(sow), c.parity) << c.what;
    }
}

namespace {

// Six litters, one a cycle of 150 days: served on 10 + 150k, farrowing 114 days later with
// 10 alive, weaned 21 days after with 9.
PackedSow sixLitters()
{
    SowBuilder builder(QStringLiteral("F"));
    builder.entry(0);
    for (int k = 0; k < 6; ++k)
        builder.service(10 + 150 * k).farrow(124 + 150 * k, 10).wean(145 + 150 * k, 9);
    return finished(builder);
}

SowPerfParams parityReport(const QString &groups)
{
    SowPerfParams params = overallParams({{0, 1200}});
    params.NPeriods = 1;
    EXPECT_TRUE(SetParityGroups(params, groups).isEmpty());
    return params;
}

} // namespace

TEST(SowPerfRecord, AParityOfNoGroupGoesToTheTotalAloneAndLaterGroupsKeepTheirs)
{
    struct Case {
        QString groups;
        // Expected farrowings, weanings and services before, by column 1 .. 5.
        std::vector<int> farrowed;
        std::vector<int> servicesBefore;
    };
    // "0..2,5-6": groups {0}, {1}, {2}, {5, 6}; the total is column 5. Parities 3 and 4
    // (litters 3 and 4, and the services that led to them) are in no group.
    // "2-3": one group {2, 3}; the total is column 2 and takes parities 1, 4, 5 and 6.
    const Case cases[] = {
        {QStringLiteral("0..2,5-6"), {0, 1, 1, 2, 2}, {0, 1, 1, 2, 2}},
        {QStringLiteral("2-3"), {2, 4, 0, 0, 0}, {2, 4, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        const Collected v = collect(SowPerfKind::Parity, parityReport(c.groups), {sixLitters()});
        for (int col = 1; col <= 5; ++col) {
            EXPECT_EQ(v(nfarrowed, 1, col), c.farrowed[size_t(col - 1)])
                << c.groups.toStdString() << " column " << col;
            EXPECT_EQ(v(nweaned, 1, col), c.farrowed[size_t(col - 1)])
                << c.groups.toStdString() << " column " << col;
            EXPECT_EQ(v(nservbefore, 1, col), c.servicesBefore[size_t(col - 1)])
                << c.groups.toStdString() << " column " << col;
        }
    }
}

TEST(SowPerfRecord, SubsetRowsSplitByParityGroupLeaveBoarsOut)
{
    // Report 2 with parity groups: the sow's row by breed, her litters in the columns of
    // their parities' groups; boars are never counted there.
    SowPerfParams params = parityReport(QStringLiteral("0..2,3+"));
    params.SubsetKind = int(SubsetField::Breed);
    params.SubsetCount = 1;
    params.SubsetCols = 1;
    params.ColumnNames[1] = QStringLiteral("LW");
    params.UseParityGroups = true;
    PackedSow sow = sixLitters();
    sow.Breed.setText(u"LW");
    PackedSow boar = boarC();
    boar.Breed.setText(u"LW");
    const Collected v = collect(SowPerfKind::Subset, params, {sow, boar});
    EXPECT_EQ(v(nfarrowed, 1, 2), 1); // parity 1
    EXPECT_EQ(v(nfarrowed, 1, 3), 1); // parity 2
    EXPECT_EQ(v(nfarrowed, 1, 4), 4); // parities 3 to 6
    EXPECT_EQ(v(boarinv, 1, 1), 0);
    // No mated-sow days in this report.
    EXPECT_EQ(v(farsowdays, 1, 1), 0);
}

TEST(SowPerfRecord, ParityGroupsSplitTheStayAtEachFarrowing)
{
    // Groups {0..2}, {3+}: the stay 0..1200 (exit 1095 = last weaning 895 + 200) is cut at the
    // farrowings on 124, 274, 424 (parities 1 to 3): 0..423 in group 1, 424..1095 in group 2.
    const Collected v =
        collect(SowPerfKind::Parity, parityReport(QStringLiteral("0-2,3+")), {sixLitters()});
    EXPECT_EQ(v(sowdays, 1, 1), 424);
    EXPECT_EQ(v(sowdays, 1, 2), 672);
    // On the last day she had left the herd.
    EXPECT_EQ(v(totalinv, 1, 1) + v(totalinv, 1, 2), 0);
}

TEST(SowPerfRecord, AdjustedLitterWeight)
{
    struct Case {
        const char *what;
        int parity, alive, fostered;
        double weight;
        int weaned, deaths;
        double age;
        bool pounds;
        double expected;
    };
    const Case cases[] = {
        // 11 x 6.5 + (60 - 4.0) x 1.00 + 4.5
        {"the worked example", 2, 11, 0, 60, 10, 0, 21, false, 132.0},
        {"weights in pounds", 2, 11, 0, 60, 10, 0, 21, true, 71.5 + (60 * 2.2046 - 4.0) + 4.5},
        // litter of 15 counts as 13: 15 x 6.5 + (50 - 9.2) x 1.33 + 8.4
        {"a large litter, weaned at 13 days", 9, 15, 0, 50, 12, 0, 13, false,
         97.5 + 40.8 * 1.33 + 8.4},
        {"a litter of two", 2, 2, 0, 20, 2, 0, 21, false, 0},
        {"weaned at 12 days", 2, 10, 0, 60, 9, 0, 12, false, 0},
        {"weaned at 31 days", 2, 10, 0, 60, 9, 0, 31, false, 0},
        {"more weaned than lived", 2, 10, 0, 60, 9, 2, 21, false, 0},
        {"no weaning weight", 2, 10, 0, 0, 9, 0, 21, false, 0},
        {"parity 0", 0, 10, 0, 60, 9, 0, 21, false, 0},
    };
    for (const Case &c : cases) {
        const double farrowed = day(100);
        EXPECT_NEAR(AdjustedLitterWeight(c.parity, c.alive, c.fostered, c.weight, c.weaned,
                                         c.deaths, farrowed + c.age, farrowed, c.pounds),
                    c.expected, 1e-9)
            << c.what;
    }
}

TEST(SowPerfRecord, SubsetValuesMatchExactlyOrAroundOneQuestionMark)
{
    struct Case {
        const char *value;
        const char *field;
        bool matches;
    };
    const Case cases[] = {
        {"LW", "LW", true},    {"LW", "LW1", false}, {"lw", "LW", false},   {"LW?", "LW", true},
        {"LW?", "LW12", true}, {"LW?", "L", false},  {"?12", "AB12", true}, {"?12", "AB13", false},
        {"L?W", "LxxW", true}, {"L?W", "LW", true},  {"L?W", "LW1", false}, {"L?W", "W", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SubsetValueMatches(QString::fromLatin1(c.value), QString::fromLatin1(c.field)),
                  c.matches)
            << c.value << " " << c.field;
}

TEST(SowPerfRecord, SubsetRowsAndTheSummaryRow)
{
    SowPerfParams params = overallParams({{100, 399}});
    params.SubsetKind = int(SubsetField::Breed);
    params.SubsetCount = 2;
    params.SubsetCols = 3;
    params.ColumnNames[1] = QStringLiteral("LW");
    params.ColumnNames[2] = QStringLiteral("D?");
    PackedSow lw = giltA();
    lw.Breed.setText(u" LW ");
    PackedSow duroc = sowE();
    duroc.Breed.setText(u"DR");
    PackedSow other = sowB();
    other.Breed.setText(u"LR");

    params.HasSummary = true;
    EXPECT_EQ(SubsetColumnOf(params, lw), 1);
    EXPECT_EQ(SubsetColumnOf(params, duroc), 2);
    EXPECT_EQ(SubsetColumnOf(params, other), 3);
    Collected v = collect(SowPerfKind::Subset, params, {lw, duroc, other});
    EXPECT_EQ(v(nfarrowed, 1), 1);
    EXPECT_EQ(v(nfarrowed, 2), 1);
    EXPECT_EQ(v(nfarrowed, 3), 2);

    // Without a summary row a sow of another breed is left out entirely.
    params.HasSummary = false;
    EXPECT_EQ(SubsetColumnOf(params, other), 0);
    v = collect(SowPerfKind::Subset, params, {lw, duroc, other});
    EXPECT_EQ(v(nfarrowed, 3), 0);
    EXPECT_EQ(v(sowdays, 3), 0);
    EXPECT_EQ(v(npd, 3), 0);
}
