// The text and layout files of reports 21 to 24, 31 to 36 and 41 on the fixed herd
// (breedherd.h), byte for byte against the reference files in golden/. After a deliberate
// change of a writer, regenerate them with
//   TELLORN_UPDATE_GOLDEN=1 build/tests/sowreports_test_breedgolden
// and read the difference before committing it.

#include "breedherd.h"
#include "core/scriptedmessages.h"
#include "reporting/reportlayout.h"
#include "sowreports/breeding/boarperfwriter.h"
#include "sowreports/breeding/boarusewriter.h"
#include "sowreports/breeding/breedgroupwriter.h"
#include "sowreports/breeding/breedpwriter.h"
#include "sowreports/breeding/cullsowwriter.h"
#include "sowreports/breeding/farratewriter.h"
#include "sowreports/breeding/pigsdeatwriter.h"
#include "sowreports/breeding/remvsowswriter.h"
#include "sowreports/breeding/serveffwriter.h"
#include "sowreports/breeding/sowabortwriter.h"
#include "testsupport/golden.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace sowreports;
using breedtest::day;
namespace ScanRep = reporting::ScanRep;

namespace {

// Parses a group list such as "0..2,3-6,7+" into lower and upper bounds and a count. A parse error
// fails the test but still returns the groups built from whatever bounds were filled; withSummary
// goes straight to ValueGroups::Make.
ValueGroups groupsOf(const QString &list, bool withSummary = true)
{
    // Zero-initialised so bounds the parser leaves untouched are zero.
    ScanRep::GroupBounds lower{};
    ScanRep::GroupBounds upper{};
    int count = 0;
    int position = 1;
    QString option;
    QString error;
    ScanRep::ParseGroupList(false, list, position, lower, upper, count, option, error);
    EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
    return ValueGroups::Make(lower, upper, count, withSummary);
}

// Days count from Day0 and are converted by day(); every parity report here uses the same three
// groups.
ParityGroupParams parityParams(double first, double last)
{
    return {day(first), day(last), groupsOf(QStringLiteral("0..2,3-6,7+"))};
}

class BreedGolden : public ::testing::Test {
protected:
    // Writes the report through `write` and its layout through `layout`, and compares both
    // files with golden/<name>.txt and golden/<name>.ini.
    void check(const QString &name, const std::function<void(const QString &text)> &write,
               const std::function<void(reporting::TRepIniFile &)> &layout)
    {
        // The private folder is the one holding this test's herd copy; base has no extension so
        // the .txt and .ini files share it.
        const QString base = herd.h().privateFolder() + name;
        write(base + QStringLiteral(".txt"));
        reporting::TRepIniFile ini;
        layout(ini);
        // The file name must be set before WriteIni, which writes the layout built in memory by
        // the callback.
        ini.SetIniFileName(base + QStringLiteral(".ini"));
        ini.WriteIni();
        // EXPECT-style comparison, so a mismatch in the text file does not hide one in the layout
        // file.
        for (const QString &extension : {QStringLiteral(".txt"), QStringLiteral(".ini")}) {
            testsupport::expectGoldenFile(GOLDEN_FILE(name + extension), base + extension);
        }
    }

    core::ScriptedMessageScope messages;
    breedtest::HerdCopy herd;
};

} // namespace

TEST_F(BreedGolden, FarrowingRateMonitor)
{
    FarRateParams params;
    // Six periods of 30 days ending on day 280, the same length the piglet-death test states
    // through periodLength.
    params.periods = BuildReportPeriods(6, 30, ScanRep::PeriodUnit::Days, day(280));
    // Both parts on, so the golden file covers the count and the cause sections.
    params.countPart = true;
    params.causePart = true;
    params.WorkingDate = herd.ctx().today;
    // The figures are collected once and the writer only formats them; the layout depends on
    // params alone.
    const FarRateResult result = CollectFarrowRates(params, herd.ctx());
    check(
        QStringLiteral("21_farrate"),
        [&](const QString &path) { WriteFarrowRates(path, params, result.figures); },
        [&](reporting::TRepIniFile &ini) { SetFarRateLayout(ini, params, herd.ctx()); });
}

TEST_F(BreedGolden, BoarUsage)
{
    BoarUseParams params;
    params.periods = BuildReportPeriods(3, 30, ScanRep::PeriodUnit::Days, day(190));
    const BoarUseResult result = CollectBoarUsage(params, herd.ctx());
    check(
        QStringLiteral("22_boaruse"),
        [&](const QString &path) { WriteBoarUsage(path, params, result); },
        [&](reporting::TRepIniFile &ini) { SetBoarUseLayout(ini, params, herd.ctx()); });
}

TEST_F(BreedGolden, BreedingGroupsByUserPeriodsInTheFullAndShortLayouts)
{
    // Both passes build the same period groups afresh, so only FormType differs between the two
    // golden files.
    for (const auto &[name, layout] :
         {std::pair{QStringLiteral("23_breedgroup_full"), BreedingGroupLayout::Full},
          std::pair{QStringLiteral("23_breedgroup_short"), BreedingGroupLayout::Short}}) {
        BreedGroupParams params = UserPeriodGroups(day(280), 30, ScanRep::PeriodUnit::Days, 6);
        params.FormType = layout;
        params.WorkingDate = herd.ctx().today;
        // MakeBreedingGroupReport writes the text file itself at base, so the path handed to the
        // write callback goes unused.
        const QString base = herd.h().privateFolder() + name;
        check(
            name,
            [&](const QString &) {
                // A cancelled walk would leave a partial file, so it fails here before the golden
                // comparison.
                EXPECT_FALSE(MakeBreedingGroupReport(params, base, herd.ctx()).walk.cancelled);
            },
            [&](reporting::TRepIniFile &ini) { SetBreedingGroupLayout(ini, params, herd.ctx()); });
    }
}

TEST_F(BreedGolden, BreedingGroupsByTheWeekSystemInTwoBlocks)
{
    // A first week of 3 days from day 101, then weeks of 7, weeks 1 to 14: fourteen weeks laid out
    // in two blocks.
    BreedGroupParams params = WeekSystemGroups(day(101), 3, 7, 1, 14);
    params.FormType = BreedingGroupLayout::Long;
    params.WorkingDate = herd.ctx().today;
    const QString base = herd.h().privateFolder() + QStringLiteral("24_breedgroup_weekly");
    check(
        QStringLiteral("24_breedgroup_weekly"),
        [&](const QString &) { MakeBreedingGroupReport(params, base, herd.ctx()); },
        [&](reporting::TRepIniFile &ini) { SetBreedingGroupLayout(ini, params, herd.ctx()); });
}

TEST_F(BreedGolden, BreedingPerformanceByParityGroup)
{
    const ParityGroupParams params = parityParams(101, 190);
    const BreedPResult result = CollectBreedingPerformance(params, herd.ctx());
    check(
        QStringLiteral("31_breedp"),
        [&](const QString &path) { WriteBreedingPerformance(path, params, result.figures); },
        [&](reporting::TRepIniFile &ini) { SetBreedPLayout(ini, params, herd.ctx()); });
}

TEST_F(BreedGolden, BoarPerformance)
{
    // The boar writer takes the whole result rather than figures plus params.
    const BoarPerfParams params{day(101), day(190)};
    const BoarPerfResult result = CollectBoarPerformance(params, herd.ctx());
    check(
        QStringLiteral("32_boarperf"),
        [&](const QString &path) { WriteBoarPerformance(path, result); },
        [&](reporting::TRepIniFile &ini) { SetBoarPerfLayout(ini, params, herd.ctx()); });
}

TEST_F(BreedGolden, ServiceAfterWeaning)
{
    const ParityGroupParams params = parityParams(101, 190);
    const ServEffResult result = CollectServiceIntervals(params, herd.ctx());
    check(
        QStringLiteral("33_serveff"),
        [&](const QString &path) { WriteServiceIntervals(path, params, result.figures); },
        [&](reporting::TRepIniFile &ini) { SetServEffLayout(ini, params, herd.ctx()); });
}

TEST_F(BreedGolden, CullingAnalysis)
{
    // Culling looks at the later window, days 191 to 280, unlike breeding and service reports on
    // 101 to 190.
    const ParityGroupParams params = parityParams(191, 280);
    const CullSowResult result = CollectCullingCohort(params, herd.ctx());
    check(
        QStringLiteral("34_cullsow"),
        [&](const QString &path) { WriteCullingCohort(path, params, result.figures); },
        [&](reporting::TRepIniFile &ini) { SetCullSowLayout(ini, params, herd.ctx()); });
}

TEST_F(BreedGolden, RemovalKindsAndCauses)
{
    const ParityGroupParams params = parityParams(101, 280);
    const RemvSowsResult result = CollectRemovals(params, herd.ctx());
    // Removal names are loaded from the herd's context so kinds and causes print by name.
    const RemovalNames names = LoadRemovalNames(herd.ctx());
    check(
        QStringLiteral("35_remvsows"),
        [&](const QString &path) { WriteRemovals(path, params, result.figures, names); },
        [&](reporting::TRepIniFile &ini) { SetRemvSowsLayout(ini, params, herd.ctx()); });
}

TEST_F(BreedGolden, PigletDeathCauses)
{
    PigsDeatParams params;
    params.periods = BuildReportPeriods(3, 30, ScanRep::PeriodUnit::Days, day(280));
    params.periodLength = 30;
    params.periodUnit = ScanRep::PeriodUnit::Days;
    params.ageGroups = groupsOf(QStringLiteral("0..2,3-6,7-14,15+"));
    // The litter parity groups start from the parsed three-group list with a count of 5;
    // AdjustLitterParityGroups may change bounds and count before they are made into groups.
    ScanRep::GroupBounds lower = groupsOf(QStringLiteral("0..2,3-6,7+")).lower;
    ScanRep::GroupBounds upper = groupsOf(QStringLiteral("0..2,3-6,7+")).upper;
    int count = 5;
    AdjustLitterParityGroups(lower, upper, count);
    params.parityGroups = ValueGroups::Make(lower, upper, count);
    params.level = DeathLocationLevel::House;
    const PigsDeatResult result = CollectPigletDeaths(params, herd.ctx());
    check(
        QStringLiteral("36_pigsdeat"),
        [&](const QString &path) { WritePigletDeaths(path, params, result.figures); },
        [&](reporting::TRepIniFile &ini) { SetPigsDeatLayout(ini, params, herd.ctx()); });
}

TEST_F(BreedGolden, AbortionAnalysisWithTheList)
{
    SowAbortParams params;
    params.FirstDay = day(101);
    params.LastDay = day(280);
    params.groups = groupsOf(QStringLiteral("0..2,3-6,7+"));
    params.totalWanted = true;
    params.listWanted = true;
    const SowAbortResult result = CollectAbortions(params, herd.ctx());
    // Status names are loaded only for the sows in the result's list, which the report prints
    // because listWanted is set.
    const QHash<int, QString> names = LoadStatusNames(result.items, herd.ctx());
    check(
        QStringLiteral("41_sowabort"),
        [&](const QString &path) { WriteAbortReport(path, params, result, names); },
        [&](reporting::TRepIniFile &ini) { SetSowAbortLayout(ini, params, herd.ctx()); });
}
