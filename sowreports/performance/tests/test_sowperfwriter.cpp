// The writer of the herd performance reports: how one value cell is printed, and every
// report (1 to 6) on one small fixed herd against reference files kept in golden/.
// The reference files are the report text and layout files byte for byte. After a
// deliberate change of the writer or the layout, regenerate them with
//   TELLORN_UPDATE_GOLDEN=1 build/tests/sowreports_test_sowperfwriter
// and review the difference before committing it.

#include "sowreports/performance/sowperfwriter.h"

#include "core/scriptedmessages.h"
#include "testsupport/sowbuilder.h"
#include "farmtables/farmtables.h"
#include "sowreports/tests/herdfixture.h"
#include "reporting/reportlayout.h"
#include "reporting/reportoptions.h"
#include "sowreports/performance/rp2data.h"
#include "sowreports/performance/sowperfcollector.h"
#include "sowreports/performance/sowperfoptions.h"
#include "testsupport/golden.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <functional>
#include <memory>

using namespace sowreports;
using namespace sowtest;
using testfixture::day;
namespace PeriodUnit = reporting::ScanRep::PeriodUnit;

namespace {

// Reference files live under the test source tree, not the build tree; the trailing slash lets a
// bare file name and extension be appended directly.
const QString GoldenDir = QStringLiteral(TELLORN_TEST_SOURCE_DIR "/golden/");

// Builds targets that show every comparable indicator: each gets its default target and is flagged
// in the set for its direction. A default-constructed CompareTargets, the `hidden` of the cell
// test, shows none, so no cell can get the "$$" marker with it.
CompareTargets AllShown()
{
    CompareTargets targets;
    for (const sumindex member : ComparableIndicators) {
        targets.CompareTarget[size_t(member)] = DefaultTarget(member);
        (HigherIsBetter(member) ? targets.ShownHigherBetter : targets.ShownLowerBetter)
            .set(size_t(member));
    }
    return targets;
}

} // namespace

// The cases pin the cell format. A value is right-aligned to `width` and followed by "|". A base
// of 0, or a value outside an indicator's accepted range, prints only ".|" whatever the width. A
// shown target that the value misses prefixes "$$" without narrowing the padding, so the text
// grows by 2. A value equal to its target gets no marker. Text wider than the cell is printed
// whole, as 123456 in width 4 gives "123456|".
TEST(SowPerfCell, OneValueCell)
{
    const CompareTargets shown = AllShown();
    const CompareTargets hidden;
    struct Case {
        const char *what;
        sumindex member;
        int width;
        double base, value;
        // Held by reference, since each case points at `shown` or `hidden`, which outlive the
        // loop.
        const CompareTargets &targets;
        const char *expected;
    };
    const Case cases[] = {
        {"a count", nfarrowed, 9, 1, 12, hidden, "       12|"},
        {"one decimal, rounded", avetotal, 9, 3, 11.25, hidden, "     11.3|"},
        {"two decimals", litpmated, 12, 5, 2.346, hidden, "        2.35|"},
        {"no base: a dot", avetotal, 9, 0, 11.2, hidden, ".|"},
        {"farrowing rate of 105", farrowrate, 9, 100, 105, hidden, ".|"},
        {"farrowing rate of 100", farrowrate, 9, 100, 100, hidden, "    100.0|"},
        {"more than 3 litters", litpmated, 9, 10, 3.01, hidden, ".|"},
        {"more than 42 piglets", thaiwpsy, 9, 10, 42.5, hidden, ".|"},
        {"42 piglets", usawpsy, 9, 10, 42, hidden, "     42.0|"},
        {"index below 150", avespi, 9, 3, 149.9, hidden, ".|"},
        {"index of 150", avespi, 9, 3, 150, hidden, "      150|"},
        {"index above 400", avespi, 9, 3, 400.5, hidden, ".|"},
        {"below a higher-is-better target", pigspmated, 9, 10, 21.4, shown, "$$     21.4|"},
        {"the same, target not shown", pigspmated, 9, 10, 21.4, hidden, "     21.4|"},
        {"above a lower-is-better target", percrepeats, 12, 10, 30, shown, "$$        30.0|"},
        {"a value equal to its target", pigspmated, 9, 10, 24, shown, "     24.0|"},
        {"a negative input", feed2weight, 9, -1, -0.25, hidden, "     -0.3|"},
        {"wider than the cell", totalweaned, 4, 1, 123456, hidden, "123456|"},
    };
    // `what` labels the failing case; EXPECT lets the remaining cases run after a mismatch.
    for (const Case &c : cases)
        EXPECT_EQ(IndicatorCellText(c.member, c.width, c.base, c.value, c.targets),
                  QString::fromUtf8(c.expected))
            << c.what;
}

// Row counts over all sections of each layout: the `true` variants add 6 rows to the inputs layout
// (67 to 73) and 4 to the parity layout (32 to 36).
TEST(SowPerfLayout, RowsOfTheTwoLayouts)
{
    auto rows = [](const std::vector<LayoutSection> &layout) {
        size_t n = 0;
        for (const LayoutSection &section : layout)
            n += section.rows.size();
        return n;
    };
    EXPECT_EQ(rows(LayoutWithInputs(false)), 67u);
    EXPECT_EQ(rows(LayoutWithInputs(true)), 73u);
    EXPECT_EQ(rows(LayoutByParity(false)), 32u);
    EXPECT_EQ(rows(LayoutByParity(true)), 36u);
}

namespace {

// The herd is built once for the suite in SetUpTestSuite. Each test then constructs its own
// HerdFixture `h` from that shared one and moves the selection on `h`, not on `s_herd`.
class SowPerfGoldenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Holds the scripted-message scope for the whole herd build, and is released when setup
        // returns.
        core::ScriptedMessageScope quiet;
        // Allocated with new and freed in TearDownTestSuite, which also resets the pointer to
        // null.
        s_herd = new HerdFixture;
        HerdFixture &h = *s_herd;
        addSampleFarms(h);
        const QString farm1 = QStringLiteral("FARM1");
        // U1's inputs: lactation feed, a medicine, and feed returned.
        h.chooseSite();
        h.chooseFarm(farm1);
        h.chooseUnit(QStringLiteral("U1"));
        // Read after choosing U1, so it is that unit's reference; every movement below targets it.
        const int u1 = h.ctx().UnitRef;
        h.addStockTables(farm1);
        h.addProduct(farm1, 610, 2, QStringLiteral("lactation feed"));
        h.addProduct(farm1, 601, 0, QStringLiteral("medicine"));
        h.addMovement(farm1, farmtables::File::TranSac, {day(200), 1, 500, 4000, u1});
        h.addMovement(farm1, farmtables::File::TranSac, {day(330), 1, 300, 2500, u1});
        h.addMovement(farm1, farmtables::File::Lost, {day(300), 2, 1, 50, u1});
        h.addMovement(farm1, farmtables::File::Return, {day(350), 1, 20, 160, u1});
        // Returns the shared herd to site scope, which the site-level tests such as
        // OverallOfTheSiteRollingSixMonthsWithDetails rely on because they never choose a farm.
        h.chooseSite();
    }
    static void TearDownTestSuite()
    {
        delete s_herd;
        s_herd = nullptr;
    }

    // Runs report `kind` over the scope chosen and compares both files with the reference
    // files named `name`.
    void check(const char *name, SowPerfKind kind, SowPerfParams params)
    {
        // Both output files go to the fixture's private folder under `name`; only the extension
        // differs.
        const QString base = h.privateFolder() + QString::fromUtf8(name);
        auto blocks = std::make_unique<SowPerfBlocks>();
        SowPerfRunOptions options;
        // One walk thread for the calculation.
        options.threads = 1;
        // Points at the member that SetUp resets before every test, so the run sees WeightsInKg ==
        // 1.
        options.herdParams = &m_herdParams;
        const SowPerfResult result =
            CalculateSowPerformance(kind, params, *blocks, h.ctx(), options);
        // EXPECT rather than ASSERT: the report is still written and compared, so a message and a
        // layout difference both show in one run.
        EXPECT_TRUE(result.messages.isEmpty())
            << name << ": " << qPrintable(result.messages.join('\n'));
        // The writer needs the blocks and the feed names that CalculateSowPerformance produced, so
        // the calculation must come first.
        WriteSowPerformanceReport(kind, base + QStringLiteral(".txt"), params, *blocks,
                                  result.FeedNames, h.ctx());
        reporting::TRepIniFile ini;
        ini.SetIniFileName(base + QStringLiteral(".ini"));
        SetSowPerfIniFile(kind, params, ini, h.ctx());
        ini.WriteIni();
        // Each of the two files is checked against its reference; under TELLORN_UPDATE_GOLDEN the
        // references are rewritten instead.
        for (const char *extension : {".txt", ".ini"}) {
            const QString written = base + QString::fromUtf8(extension);
            testsupport::expectGoldenFile(
                GoldenDir + QString::fromUtf8(name) + QString::fromUtf8(extension), written);
        }
    }

    // Every test starts with HasSummary on; tests that need otherwise change it before or after
    // their Prepare call.
    static SowPerfParams Options(double lastDay, int length, int unit)
    {
        SowPerfParams p;
        p.LastDay = day(lastDay);
        p.PeriodLen = length;
        p.PeriodUnit = unit;
        p.HasSummary = true;
        return p;
    }

    void SetUp() override { m_herdParams.WeightsInKg = 1; }

    static HerdFixture *s_herd;
    // Declared before `h`, so the message scope is constructed before the test's herd copy and
    // destroyed after it.
    core::ScriptedMessageScope messages;
    HerdFixture h{*s_herd};
    farmdata::HerdParams m_herdParams{};
};

HerdFixture *SowPerfGoldenTest::s_herd = nullptr;

} // namespace

TEST_F(SowPerfGoldenTest, OverallOfAUnitByQuarters)
{
    // Four quarters to the end of July 2010 and the cumulative column; 5 columns of 9.
    h.chooseFarm(QStringLiteral("FARM1"));
    h.chooseUnit(QStringLiteral("U1"));
    // Three-month periods with NPeriods 4 plus the cumulative column give NCols 5.
    SowPerfParams p = Options(399, 3, PeriodUnit::Months);
    p.NPeriods = 4;
    p.SummaryKind = 2;
    PrepareOverall(p);
    ASSERT_EQ(p.NCols, 5);
    ASSERT_EQ(p.DateCaptionStyle, 3);
    check("01_overall_unit", SowPerfKind::Overall, p);
}

TEST_F(SowPerfGoldenTest, OverallOfAFarmByDaysWithTheYear)
{
    h.chooseFarm(QStringLiteral("FARM1"));
    // Two 150-day periods at farm level; PrepareOverall widens the cells to 12 here.
    SowPerfParams p = Options(399, 150, PeriodUnit::Days);
    p.NPeriods = 2;
    p.SummaryKind = 1;
    PrepareOverall(p);
    ASSERT_EQ(p.CellWidth, 12);
    check("01_overall_farm", SowPerfKind::Overall, p);
}

TEST_F(SowPerfGoldenTest, OverallOfTheSiteRollingSixMonthsWithDetails)
{
    // Site scope, as SetUpTestSuite left it: three one-month periods, each also rolled over 6
    // months, with details shown.
    SowPerfParams p = Options(399, 1, PeriodUnit::Months);
    p.NPeriods = 3;
    p.RollLen = 6;
    p.RollUnit = PeriodUnit::Months;
    p.SummaryKind = 3;
    p.ShowDetails = true;
    PrepareOverall(p);
    check("01_overall_site_rolling", SowPerfKind::Overall, p);
}

TEST_F(SowPerfGoldenTest, SubsetOfAFarmByBreed)
{
    h.chooseFarm(QStringLiteral("FARM1"));
    SowPerfParams p = Options(399, 1, PeriodUnit::Years);
    p.SubsetKind = int(SubsetField::Breed);
    // Four entries go in and SubsetCount comes out as 2: the two null strings are dropped, leaving
    // " lw " and "L?".
    PrepareSubset(p, {QString(), QStringLiteral(" lw "), QString(), QStringLiteral("L?")});
    ASSERT_EQ(p.SubsetCount, 2);
    check("02_subset_farm", SowPerfKind::Subset, p);
}

TEST_F(SowPerfGoldenTest, SubsetOfTheSiteByBreedAndParity)
{
    SowPerfParams p = Options(399, 1, PeriodUnit::Years);
    p.SubsetKind = int(SubsetField::Breed);
    // SetParityGroups returns an empty text on success; PrepareSubset then sets UseParityGroups.
    ASSERT_TRUE(SetParityGroups(p, QStringLiteral("0,1+")).isEmpty());
    PrepareSubset(p, {QStringLiteral("LW"), QStringLiteral("DU")});
    ASSERT_TRUE(p.UseParityGroups);
    check("02_subset_site_parity", SowPerfKind::Subset, p);
}

TEST_F(SowPerfGoldenTest, ParityOfTheSiteInOnePeriod)
{
    SowPerfParams p = Options(399, 1, PeriodUnit::Years);
    p.NPeriods = 1;
    ASSERT_TRUE(SetParityGroups(p, QStringLiteral("0..1,2-4")).isEmpty());
    PrepareParity(p);
    // The groups "0..1,2-4" on one period give 4 parity columns of width 10.
    ASSERT_EQ(p.ParityCols, 4);
    ASSERT_EQ(p.CellWidth, 10);
    check("03_parity_site", SowPerfKind::Parity, p);
}

// Uses the same reference as ParityOfTheSiteInOnePeriod. Output after the wide run must match that
// file byte for byte, so nothing of the 13-column state may survive.
TEST_F(SowPerfGoldenTest, ParityInOnePeriodAfterAWideOverallRun)
{
    // The forms share one parameter set: report 1's thirteen columns left behind must not
    // reach report 3's one-period page or its dates.
    SowPerfParams p = Options(399, 1, PeriodUnit::Months);
    p.NPeriods = 12;
    p.SummaryKind = 1;
    PrepareOverall(p);
    // Twelve monthly periods plus the summary column give 13.
    ASSERT_EQ(p.Periods.ColumnCount(), 13);
    p.PeriodLen = 1;
    p.PeriodUnit = PeriodUnit::Years;
    p.NPeriods = 1;
    p.HasSummary = true;
    ASSERT_TRUE(SetParityGroups(p, QStringLiteral("0..1,2-4")).isEmpty());
    PrepareParity(p);
    ASSERT_EQ(p.Periods.ColumnCount(), 1);
    check("03_parity_site", SowPerfKind::Parity, p);
}

TEST_F(SowPerfGoldenTest, ParityOfAUnitOverPeriods)
{
    h.chooseFarm(QStringLiteral("FARM1"));
    h.chooseUnit(QStringLiteral("U1"));
    SowPerfParams p = Options(399, 4, PeriodUnit::Months);
    p.NPeriods = 3;
    ASSERT_TRUE(SetParityGroups(p, QStringLiteral("0,1+")).isEmpty());
    // PrepareParity clears the HasSummary that Options set for this three-period run.
    PrepareParity(p);
    ASSERT_FALSE(p.HasSummary);
    check("03_parity_unit_periods", SowPerfKind::Parity, p);
}

TEST_F(SowPerfGoldenTest, UnitsOfAFarm)
{
    h.chooseFarm(QStringLiteral("FARM1"));
    // ReportLevel 3 with a farm chosen compares units of FARM1; names fill slots 1 and 2 for
    // CompareCount 2.
    h.ctx().ReportLevel = 3;
    SowPerfParams p = Options(399, 1, PeriodUnit::Years);
    p.CompareCount = 2;
    p.ColumnNames[1] = QStringLiteral("U1");
    p.ColumnNames[2] = QStringLiteral("U2");
    PrepareCompare(p);
    check("04_unitcomp", SowPerfKind::UnitComp, p);
}

TEST_F(SowPerfGoldenTest, FarmsOfTheCentralSiteHeadedByNumbers)
{
    h.ctx().ReportLevel = 2;
    SowPerfParams p = Options(399, 6, PeriodUnit::Months);
    p.CompareCount = 2;
    p.ColumnNames[1] = QStringLiteral("FARM1");
    p.ColumnNames[2] = QStringLiteral("FARM2");
    // Columns are headed by their numbers instead of the farm names put in slots 1 and 2.
    p.UseColumnNames = false;
    PrepareCompare(p);
    check("05_farmcomp", SowPerfKind::FarmComp, p);
}

TEST_F(SowPerfGoldenTest, SitesWithoutASummary)
{
    h.ctx().ReportLevel = 1;
    SowPerfParams p = Options(399, 1, PeriodUnit::Years);
    // Set before PrepareCompare so the comparison is prepared without a summary column.
    p.HasSummary = false;
    p.CompareCount = 2;
    p.ColumnNames[1] = CentralSiteName;
    p.ColumnNames[2] = QStringLiteral("SITE2");
    PrepareCompare(p);
    check("06_sitecomp", SowPerfKind::SiteComp, p);
}
