// The unit-group reports 51 and 52: the collection of a group of three units on a small
// hand-built herd, the writers' bytes against reference files, the page pairs of many
// units, the ranking order and its pages, and the units that cannot be reported.
//
// The reference files are golden/51_ucomp.{txt,ini} and golden/52_munit.{txt,ini}. After a
// deliberate change of a writer, regenerate them with
//   TELLORN_UPDATE_GOLDEN=1 build/tests/sowreports_test_unitgroupreports --gtest_filter='*Golden*'

#include "sowreports/unitgroups/unitgroupcollector.h"
#include "sowreports/unitgroups/unitgroupparams.h"
#include "sowreports/unitgroups/unitgroupwriter.h"

#include "core/scriptedmessages.h"
#include "core/zqdate.h"
#include "farmdata/sowimage.h"
#include "testsupport/sowbuilder.h"
#include "sowreports/tests/herdfixture.h"
#include "reporting/reportfile.h"
#include "reporting/reportlayout.h"
#include "reporting/reportoptions.h"
#include "testsupport/golden.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace sowreports;
using namespace sowtest;
using testfixture::day;
namespace R = UnitRow;

namespace {


farmdata::PackedSow renamed(farmdata::PackedSow sow, const QString &id)
{
    sow.SowID.setText(id);
    return sow;
}

reporting::ReportPeriods periodsOf(const std::vector<std::pair<double, double>> &days)
{
    reporting::ReportPeriods periods;
    periods.columns = days.size() == 1 ? reporting::ReportPeriods::Columns::Units
                                       : reporting::ReportPeriods::Columns::Periods;
    periods.n = int(days.size());
    periods.start.assign(days.size() + 1, 0.0);
    periods.end.assign(days.size() + 1, 0.0);
    for (size_t k = 0; k < days.size(); ++k) {
        periods.start[k + 1] = day(days[k].first);
        periods.end[k + 1] = day(days[k].second);
    }
    return periods;
}

void expectGolden(const QString &written, const QString &name)
{
    testsupport::expectGoldenFile(GOLDEN_FILE(name), written);
}

// FARM1 with the breeding units U1 (gilt A, sow B), U2 (sow E, boar C), U3 (a copy of B
// and a sow that farrowed 10 days before the end with 11 born alive, 1 fostered on and 2
// dead since), a nursery NURS and a unit U4 whose herd tables are missing.
class UnitGroupReportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        core::ScriptedMessageScope quiet;
        base = new HerdFixture;
        HerdFixture &h = *base;
        h.addFarm(Farm1Name);
        for (const char *unit : {"U1", "U2", "U3", "U4"})
            h.addUnit(Farm1Name, QString::fromLatin1(unit));
        h.addUnit(Farm1Name, QStringLiteral("NURS"), 60);
        h.addAnimals(Farm1Name, QStringLiteral("U1"), {giltA(), sowB()});
        h.addAnimals(Farm1Name, QStringLiteral("U2"), {sowE(), boarC()});
        h.addAnimals(Farm1Name, QStringLiteral("U3"),
                     {renamed(sowB(), QStringLiteral("B2")),
                      finished(testfixture::SowBuilder(QStringLiteral("D"))
                                   .entry(100)
                                   .service(275)
                                   .farrow(389, 11, 1)
                                   .foster(390, 1)
                                   .deaths(392, 2))});
        h.addAnimals(Farm1Name, QStringLiteral("NURS"), {sowE()});
    }
    static void TearDownTestSuite()
    {
        delete base;
        base = nullptr;
    }
    void SetUp() override { h.chooseFarm(Farm1Name); }

    UnitGroupCollection collect(const QStringList &units, const reporting::ReportPeriods &periods,
                                std::function<bool(const QString &)> ask = {}, int threads = 1)
    {
        UnitGroupRunOptions options;
        options.threads = threads;
        options.askContinue = std::move(ask);
        return CollectUnitGroup(units, periods, h.ctx(), options);
    }

    static HerdFixture *base;
    core::ScriptedMessageScope messages;
    HerdFixture h{*base};
};

HerdFixture *UnitGroupReportTest::base = nullptr;

TEST_F(UnitGroupReportTest, TheGroupOfThreeUnitsCollectsOnceAndWritesTheGoldenFiles)
{
    const QStringList group = {"U1", "U2", "U3"};
    const reporting::ReportPeriods single = periodsOf({{100, 399}});
    const UnitGroupCollection units = collect(group, single);
    ASSERT_TRUE(units.completed());
    ASSERT_EQ(units.units.size(), 3u);
    const UCompResult ucomp = MakeUCompResult(units, single);
    // Hand-worked figures: A and B farrow once each in the period in U1, E's farrowing on
    // 104 and B2's and D's in U3; the boar counts in U2 only.
    EXPECT_EQ(ucomp.columns[0][R::Farrowings], 3); // A on 266, B on 184 and 324
    EXPECT_EQ(ucomp.columns[1][R::Farrowings], 1);
    EXPECT_EQ(ucomp.columns[1][R::Boars], 1);
    EXPECT_EQ(ucomp.columns[0][R::Boars], 0);
    // D: 11 born alive, 1 fostered on, 2 dead: 10 piglets of 7-13 days... started 10 days
    // before the end, so in the second week.
    EXPECT_EQ(ucomp.columns[2][R::SucklingWeek1 + 1], 10);
    EXPECT_EQ(ucomp.total[R::Farrowings], ucomp.columns[0][R::Farrowings] +
                                              ucomp.columns[1][R::Farrowings] +
                                              ucomp.columns[2][R::Farrowings]);

    const QString text51 = h.privateFolder() + QStringLiteral("51_ucomp.txt");
    WriteUCompReport(text51, ucomp);
    expectGolden(text51, QStringLiteral("51_ucomp.txt"));
    reporting::TRepIniFile ini51;
    SetUCompLayout(ini51, ucomp, QStringLiteral("EAST"), h.ctx());
    ini51.SetIniFileName(h.privateFolder() + QStringLiteral("51_ucomp.ini"));
    ini51.WriteIni();
    expectGolden(h.privateFolder() + QStringLiteral("51_ucomp.ini"),
                 QStringLiteral("51_ucomp.ini"));

    const reporting::ReportPeriods three = periodsOf({{100, 199}, {200, 299}, {300, 399}});
    const UnitGroupCollection periods = collect(group, three, {}, 3);
    ASSERT_TRUE(periods.completed());
    const MUnitResult munit =
        MakeMUnitResult(periods, three, reporting::ScanRep::PeriodUnit::Days, 1);
    ASSERT_EQ(munit.columns.size(), 4u); // three periods and the total
    // Every unit is read once, whatever the number of periods.
    EXPECT_EQ(periods.animals, units.animals);
    // The group's periods add up to what the single period gave, for the summed rows.
    EXPECT_EQ(munit.columns[3][R::Farrowings], ucomp.total[R::Farrowings]);
    EXPECT_EQ(munit.columns[3][R::Weaned], ucomp.total[R::Weaned]);
    // The last-period rows of the total are the latest period's.
    EXPECT_EQ(munit.columns[3][R::Females], munit.columns[2][R::Females]);
    const QString text52 = h.privateFolder() + QStringLiteral("52_munit.txt");
    WriteMUnitReport(text52, munit, reporting::StartLinesPerPage);
    expectGolden(text52, QStringLiteral("52_munit.txt"));
    reporting::TRepIniFile ini52;
    SetMUnitLayout(ini52, munit, QStringLiteral("EAST"), h.ctx());
    ini52.SetIniFileName(h.privateFolder() + QStringLiteral("52_munit.ini"));
    ini52.WriteIni();
    expectGolden(h.privateFolder() + QStringLiteral("52_munit.ini"),
                 QStringLiteral("52_munit.ini"));
}

TEST_F(UnitGroupReportTest, UnitsThatCannotBeReportedAreAskedAbout)
{
    const reporting::ReportPeriods single = periodsOf({{100, 399}});
    struct Case {
        const char *what;
        QStringList group;
        bool answer;
        int units;
        int skipped;
        bool stopped;
    };
    // U4 has no herd tables; NURS is no breeding unit; "../U1" is no unit name at all.
    const std::vector<Case> cases = {
        {"missing tables, go on", {"U1", "U4", "U2"}, true, 2, 1, false},
        {"missing tables, stop", {"U1", "U4", "U2"}, false, 0, 0, true},
        {"not a breeding unit", {"NURS", "U2"}, true, 1, 1, false},
        {"no name of the table", {"../U1", "U2"}, true, 1, 1, false},
        {"listed twice", {"U2", "u2"}, true, 2, 0, false},
    };
    for (const Case &c : cases) {
        QStringList asked;
        const UnitGroupCollection result = collect(c.group, single, [&](const QString &q) {
            asked << q;
            return c.answer;
        });
        EXPECT_EQ(int(result.units.size()), c.units) << c.what;
        EXPECT_EQ(result.skipped, c.skipped) << c.what;
        EXPECT_EQ(result.stopped, c.stopped) << c.what;
        EXPECT_EQ(asked.size(), c.skipped + (c.stopped ? 1 : 0)) << c.what;
    }
    EXPECT_EQ(MissingUnitFilesQuestion(QStringLiteral("U4")),
              QStringLiteral("แฟ้มข้อมูลของยูนิต: U4 ขาดหายไป\n\rต้องการออกรายงานต่อหรือไม่ ?"));
}

// Every figure of a farrowing belongs to the period it fell in: an earlier farrowing of the
// same sow adds no gestation, interval or heat that could farrow.
TEST(UnitIndicators, FarrowingFiguresBelongToThePeriodOfTheFarrowing)
{
    const farmdata::PackedSow sow = finished(testfixture::SowBuilder(QStringLiteral("F"))
                                                 .entry(-30)
                                                 .service(0)
                                                 .farrow(114, 10)
                                                 .wean(135, 9)
                                                 .service(140)
                                                 .farrow(254, 11));
    auto image = std::make_unique<farmdata::SowImage>();
    farmdata::SumSowImage(sow, *image);
    UnitResult column;
    AddSowToUnit(*image, sow, day(200), day(260), false, column);
    EXPECT_EQ(column[R::Farrowings], 1);
    EXPECT_EQ(column[R::Gestations], 1);
    EXPECT_EQ(column[R::GestationDays], 114);
    EXPECT_EQ(column[R::FarrowingIntervals], 1);
    EXPECT_EQ(column[R::FarrowingIntervalDays], 140);
    EXPECT_EQ(column[R::HeatsToFarrow], 1); // the heat of 140, not the farrowing of 114
}

TEST(UnitIndicators, ShortPeriodsShowNoYearlyRates)
{
    std::vector<UnitResult> columns(1);
    columns[0][R::Farrowings] = 4;
    columns[0][R::FarrowSowDays] = 200;
    columns[0][R::Weaned] = 40;
    columns[0][R::WeanSowDays] = 200;
    for (const int days : {21, 28}) {
        std::vector<UnitResult> c = columns;
        ComputeUnitIndicators(c, periodsOf({{1, double(days)}}), true);
        const bool zero = days < 28;
        for (const UnitResult &column : c) {
            EXPECT_EQ(column[R::LittersPerSowYear] == 0, zero) << days;
            EXPECT_EQ(column[R::WeanedPerSowYear] == 0, zero) << days;
            EXPECT_EQ(column[R::FarrowSowDays] == 0, zero) << days;
        }
    }
}

// The page pairs of report 51: twelve units to a pair, the total with the last units or,
// when they fill the pair, alone on a pair of its own.
TEST(UnitGroupWriter, TwelveUnitsToAPagePairAndTheTotalOnce)
{
    testsupport::TempFolder dir;
    struct Case {
        int units;
        std::vector<int> columnsPerPair; // value columns of each page pair
    };
    for (const Case &c :
         std::vector<Case>{{3, {4}}, {12, {12, 1}}, {13, {12, 2}}, {25, {12, 12, 2}}}) {
        UCompResult result;
        result.periods = periodsOf({{1, 100}});
        for (int u = 0; u < c.units; ++u) {
            result.titles << QStringLiteral("U%1").arg(u + 1);
            UnitResult column;
            column[R::Farrowings] = 1;
            result.columns.push_back(column);
        }
        result.total[R::Farrowings] = c.units;
        const QString path = dir.file(QStringLiteral("u%1.txt").arg(c.units));
        WriteUCompReport(path, result);
        const QString text = QString::fromUtf8(testsupport::readBytes(path));
        const QStringList pages = text.split(reporting::ReportFile::FormFeed);
        // Two pages a pair; the end of the file may add an empty last part.
        ASSERT_GE(pages.size(), int(c.columnsPerPair.size()) * 2) << c.units;
        for (size_t pair = 0; pair < c.columnsPerPair.size(); ++pair) {
            const QString first = pages[int(pair * 2)].trimmed();
            const QString titles = first.section(QLatin1Char('\n'), 0, 0);
            EXPECT_EQ(titles.count(QLatin1Char('|')) - 1, c.columnsPerPair[pair])
                << c.units << " pair " << pair;
        }
        EXPECT_EQ(text.count(QLatin1Char('|') + TotalColumnTitle + QLatin1Char('|')), 2)
            << c.units; // both pages
        EXPECT_TRUE(text.contains(QStringLiteral("    จำนวนแม่เข้าคลอด|")));
    }
}

TEST(UnitGroupRanking, AscendingByKeyThenByName)
{
    auto item = [](const char *name, double psy) {
        RankingItem i;
        i.UnitName = QString::fromLatin1(name);
        i.figures[0] = psy;
        i.figures[9] = 100 - psy;
        return i;
    };
    const std::vector<RankingItem> items = {item("C", 20), item("A", 25), item("B", 20),
                                            item("D", 18)};
    struct Case {
        int criterion;
        QString order;
    };
    for (const Case &c : std::vector<Case>{{0, "ABCD"}, {1, "DBCA"}, {10, "ABCD"}}) {
        std::vector<RankingItem> sorted = items;
        SortRanking(sorted, c.criterion);
        QString order;
        for (const RankingItem &i : sorted)
            order += i.UnitName;
        EXPECT_EQ(order, c.order) << c.criterion;
    }
}

TEST(UnitGroupRanking, RankingPagesFollowTheSessionsPageLength)
{
    testsupport::TempFolder dir;
    MUnitResult result;
    result.periods = periodsOf({{1, 30}});
    result.columns.resize(2);
    for (int u = 0; u < 40; ++u) {
        RankingItem i;
        i.UnitName = QStringLiteral("U%1").arg(u + 10);
        result.ranking.push_back(i);
    }
    const QString path = dir.file(QStringLiteral("r.txt"));
    WriteMUnitReport(path, result, reporting::StartLinesPerPage);
    const QStringList pages =
        QString::fromUtf8(testsupport::readBytes(path)).split(reporting::ReportFile::FormFeed);
    ASSERT_GE(pages.size(), 4);
    auto itemLines = [](const QString &page) {
        int n = 0;
        for (const QString &line : page.split(QLatin1Char('\n')))
            n += line.contains(QStringLiteral("|U")) ? 1 : 0;
        return n;
    };
    // Pages 1 and 2 are the period table; then 34 items after the two title lines, the
    // other 6 on the next page with the legend.
    EXPECT_EQ(itemLines(pages[2]), 34);
    EXPECT_EQ(itemLines(pages[3]), 6);
    EXPECT_TRUE(pages[2].contains(QStringLiteral("ชื่อฟาร์ม (Name)")) ||
                pages[2].contains(QStringLiteral("(PSY)")));
    EXPECT_TRUE(pages[3].contains(QStringLiteral("ความหมายของตัวย่อภาษาอังกฤษ|")));
}

} // namespace

TEST(UnitGroupPeriodsOfOptions, MonthsEndOnMonthEndsAndWeeksFollowEachOther)
{
    namespace Unit = reporting::ScanRep::PeriodUnit;
    const auto date = [](int y, int m, int d) { return ZqDate::EncodeDate(y, m, d); };
    UnitGroupParams params;
    params.LastDay = date(2024, 3, 15); // months: the month that holds 17 February ends it
    params.PeriodUnit = Unit::Months;
    params.PeriodCount = 1;
    params.Periods = 3;
    const reporting::ReportPeriods months = params.RankingPeriods();
    ASSERT_EQ(months.n, 3);
    EXPECT_EQ(months.columns, reporting::ReportPeriods::Columns::Periods);
    const double expected[][2] = {{date(2023, 12, 1), date(2023, 12, 31)},
                                  {date(2024, 1, 1), date(2024, 1, 31)},
                                  {date(2024, 2, 1), date(2024, 2, 29)}};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(months.start[size_t(k)], expected[k - 1][0]) << k;
        EXPECT_EQ(months.end[size_t(k)], expected[k - 1][1]) << k;
    }

    params.PeriodUnit = Unit::Weeks;
    params.PeriodCount = 2;
    params.Periods = 20; // at most twelve
    const reporting::ReportPeriods weeks = params.RankingPeriods();
    ASSERT_EQ(weeks.n, MaxReportPeriods);
    EXPECT_EQ(weeks.LastDay(), params.LastDay);
    for (int k = 1; k <= weeks.n; ++k) {
        EXPECT_EQ(weeks.Days(k), 14) << k;
        if (k > 1) {
            EXPECT_EQ(weeks.start[size_t(k)], weeks.end[size_t(k - 1)] + 1) << k;
        }
    }

    const reporting::ReportPeriods one = params.ComparisonPeriods();
    EXPECT_EQ(one.columns, reporting::ReportPeriods::Columns::Units);
    ASSERT_EQ(one.n, 1);
    EXPECT_EQ(one.Days(1), 14);
    EXPECT_EQ(one.LastDay(), params.LastDay);
}
