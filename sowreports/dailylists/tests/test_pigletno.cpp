// Piglets in the farrowing house (report 10): the age bands, which litter each sow gives,
// the sire and dam lines, and the written report against reference files.
//
// The report text and layout are compared with golden/10_pigletno.txt and .ini. After a
// deliberate change of the collector or the writer, regenerate them with
//   TELLORN_UPDATE_GOLDEN=1 build/tests/sowreports_test_pigletno --gtest_filter='*Golden*'

#include "sowreports/dailylists/pigletnocollector.h"
#include "sowreports/dailylists/pigletnowriter.h"

#include "core/scriptedmessages.h"
#include "farmdata/herdparams.h"
#include "farmdata/sowdata.h"
#include "testsupport/sowbuilder.h"
#include "sowreports/tests/herdfixture.h"
#include "unitherdtest.h"
#include "reporting/reportfile.h"
#include "reporting/reportlayout.h"
#include "testsupport/golden.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace sowreports;
using namespace sowtest;
using testfixture::day;
using testfixture::SowBuilder;

namespace {

farmdata::PackedSow ofLine(SowBuilder builder, const char *breed)
{
    farmdata::PackedSow sow = finished(std::move(builder));
    sow.Breed.setText(QString::fromLatin1(breed));
    return sow;
}

// Counting on day 300: the five weeks are 266 .. 300.
std::vector<farmdata::PackedSow> farrowingHouse()
{
    auto b = [](const char *id) { return SowBuilder(QString::fromLatin1(id)); };
    return {
        ofLine(SowBuilder(QStringLiteral("BR1"), QStringLiteral("B")).boarEntry(0), "LW"),
        // 34 days old: the oldest band, with fostering and a death.
        ofLine(b("S1").entry(0).service(152, "BR1").farrow(266, 10).foster(270, 2).deaths(275, 1),
               "LR"),
        // 35 days old: too old.
        ofLine(b("S2").entry(0).service(151, "BR1").farrow(265, 10), "LR"),
        // Born on the counting day, weaned after it: the weaning is not applied.
        ofLine(b("S3").entry(0).service(186, "BR1").farrow(300, 9).wean(301, 9), "LR"),
        // A boar not in the unit; weaned before the day: 0, but the line is there.
        ofLine(b("S4").entry(0).service(160, "ZZ9").farrow(274, 8).wean(290, 8), "DU"),
        // No service; a nursing event of 0 starts no litter.
        ofLine(b("S5").entry(0).farrow(280, 7).nurse(296, 0), "DU"),
        // A litter taken on to nurse.
        ofLine(b("S6").entry(0).nurse(290, 5), "LR"),
    };
}

class PigletNoTest : public UnitHerdTest {
protected:
    static void SetUpTestSuite() { BuildHerd(farrowingHouse()); }

    void SetUp() override
    {
        SetUpHerd(day(300));
        p.CountDate = day(300);
    }

    PigletNoResult collect(core::ProgressWindow *progress = nullptr)
    {
        UnitData unit(h->ctx());
        return CollectPiglets(unit.data, p, progress);
    }

    QByteArray write(const PigletNoResult &result, const QString &name)
    {
        const QString path = h->privateFolder() + name;
        reporting::ReportTextFile file(path);
        WritePigletReport(file, result, p);
        file.Close();
        return testsupport::readBytes(path);
    }

    PigletNoParams p;
};

} // namespace

TEST(PigletNoBands, FiveWeeksEndingOnTheCountingDay)
{
    const AgeBands bands(1000);
    const std::vector<std::pair<double, int>> cases = {
        {1000, 1}, {994, 1}, {993, 2}, {987, 2}, {986, 3},  {979, 4},
        {973, 4},  {972, 5}, {966, 5}, {965, 0}, {1001, 0},
    };
    for (const auto &[date, column] : cases)
        EXPECT_EQ(bands.ColumnOf(date), column) << date;
}

TEST_F(PigletNoTest, LittersByLineAndAge)
{
    const PigletNoResult result = collect();
    EXPECT_FALSE(result.overflow);
    const QString none(8, QLatin1Char(' '));
    ASSERT_EQ(result.rows.size(), 3u);
    EXPECT_EQ(result.rows[0].SireLine, QStringLiteral("LW"));
    EXPECT_EQ(result.rows[0].DamLine, QStringLiteral("LR"));
    EXPECT_EQ(result.rows[0].Counts, (std::array<int, 6>{9, 0, 0, 0, 11, 20}));
    EXPECT_EQ(result.rows[1].SireLine, none);
    EXPECT_EQ(result.rows[1].DamLine, QStringLiteral("DU"));
    EXPECT_EQ(result.rows[1].Counts, (std::array<int, 6>{0, 0, 7, 0, 0, 7}));
    EXPECT_EQ(result.rows[2].DamLine, QStringLiteral("LR"));
    EXPECT_EQ(result.rows[2].Counts, (std::array<int, 6>{0, 5, 0, 0, 0, 5}));
    EXPECT_EQ(result.totals.Counts, (std::array<int, 6>{9, 5, 7, 0, 11, 32}));
}

TEST_F(PigletNoTest, GoldenReport)
{
    const PigletNoResult result = collect();
    const QByteArray text = write(result, QStringLiteral("PigletNo.txt"));
    const QString layout = h->privateFolder() + QStringLiteral("PigletNo.ini");
    reporting::TRepIniFile ini;
    ini.SetIniFileName(layout);
    SetPigletNoLayout(ini, p, h->ctx());
    ini.WriteIni();
    testsupport::expectGolden(GOLDEN_FILE("10_pigletno.txt"), text);
    testsupport::expectGoldenFile(GOLDEN_FILE("10_pigletno.ini"), layout);
}

TEST_F(PigletNoTest, MoreLinesThanTheLimitAreLeftOutWithANote)
{
    p.RowLimit = 2;
    const PigletNoResult result = collect();
    EXPECT_TRUE(result.overflow);
    EXPECT_EQ(result.rows.size(), 2u);
    EXPECT_EQ(result.totals.Counts[5], 27);
    const QByteArray text = write(result, QStringLiteral("Over.txt"));
    EXPECT_TRUE(text.contains("96<จำนวนสายพันธุ์มีมากกว่า 2 สาย|"));
}

TEST_F(PigletNoTest, EscStopsTheCollection)
{
    core::ScriptedMessageScope messages;
    messages.pressEscAtUpdate(1);
    std::unique_ptr<core::ProgressWindow> progress = core::messages().createProgressWindow();
    const PigletNoResult result = collect(progress.get());
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.rows.empty());
}
