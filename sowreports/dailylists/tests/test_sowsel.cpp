// The sow selection aid (report 9): which sows each status filter takes, the sire of the
// last heat, the last litter against the averages, and the written report against
// reference files.
//
// The reports are compared with golden/09_sowsel_all.txt, 09_sowsel_pregnant.txt and
// 09_sowsel.ini.
// After a deliberate change of the collector or the writer, regenerate them with
//   TELLORN_UPDATE_GOLDEN=1 build/tests/sowreports_test_sowsel --gtest_filter='*Golden*'

#include "sowreports/dailylists/sowselcollector.h"
#include "sowreports/dailylists/sowselwriter.h"

#include "testsupport/sowbuilder.h"
#include "reporting/reportfile.h"
#include "reporting/reportlayout.h"
#include "testsupport/golden.h"
#include "testsupport/testsupport.h"
#include "unitherdtest.h"

#include <gtest/gtest.h>

using namespace sowreports;
using namespace sowtest;
using testfixture::day;
using testfixture::SowBuilder;

namespace {

// The working date is 300: a sow served before 216 is due within 30 days.
std::vector<farmdata::PackedSow> selectionHerd()
{
    auto b = [](const char *id) { return SowBuilder(QString::fromLatin1(id)); };
    return {
        // Gilts served 85 and 84 days ago.
        finished(b("P1").entry(0).service(215, "B5")),
        finished(b("P2").entry(0).service(216)),
        // Nursing her first litter, begot by the heat of B1 and B2.
        finished(
            b("N1").entry(0).service(100, "B1").service(101, "B2").farrow(214, 10).foster(216, -1)),
        // Weaned twice.
        finished(b("W1")
                     .entry(0)
                     .service(0, "B1")
                     .farrow(114, 11)
                     .wean(135, 10, 60.0)
                     .service(140, "B3")
                     .farrow(254, 12)
                     .deaths(260, 1)
                     .wean(275, 11, 65.0)),
        // The last heat lies 36 days off the litter: no sire.
        finished(b("X1").entry(0).service(50, "B7").farrow(200, 9).wean(221, 9)),
        // Aborted after a litter.
        finished(
            b("A1").entry(0).service(0).farrow(114, 8).wean(135, 8).service(150).abortion(200)),
    };
}

class SowSelTest : public UnitHerdTest {
protected:
    static void SetUpTestSuite() { BuildHerd(selectionHerd()); }
    void SetUp() override
    {
        SetUpHerd(day(300));
        p.WorkingDate = day(300);
    }

    SowSelResult collect(int filter, core::ProgressWindow *progress = nullptr)
    {
        p.StatusFilter = filter;
        UnitData unit(h->ctx());
        SowSelResult result = CollectSowSel(unit.data, p, progress);
        SortSowSelRows(result.rows, p.SortKind);
        return result;
    }

    QByteArray write(const SowSelResult &result, const QString &name)
    {
        const QString path = h->privateFolder() + name;
        reporting::ReportTextFile file(path);
        WriteSowPerfReport(file, result, p);
        file.Close();
        return testsupport::readBytes(path);
    }

    SowSelParams p;
};

QStringList ids(const SowSelResult &result)
{
    QStringList out;
    for (const SowSelRow &row : result.rows)
        out << row.SowID;
    return out;
}

} // namespace

TEST_F(SowSelTest, EachFilterTakesItsSows)
{
    const std::vector<std::pair<int, QStringList>> cases = {
        {SowSelFilter::All, {"A1", "N1", "W1", "X1"}},
        {SowSelFilter::Pregnant, {"P1"}},
        {SowSelFilter::Nursing, {"N1"}},
        {SowSelFilter::Weaned, {"W1", "X1"}},
    };
    for (const auto &[filter, expected] : cases)
        EXPECT_EQ(ids(collect(filter)), expected) << filter;
}

TEST_F(SowSelTest, LastLitterSireAndAverages)
{
    const SowSelResult all = collect(SowSelFilter::All);
    const SowSelRow &n1 = all.rows[1];
    EXPECT_EQ(n1.SireText, QStringLiteral("B1  B2"));
    EXPECT_EQ(n1.LastFostered, -1);
    const SowSelRow &w1 = all.rows[2];
    EXPECT_EQ(w1.SireText, QStringLiteral("B3"));
    EXPECT_EQ(w1.LastWeaned, 11);
    EXPECT_EQ(w1.LastWeaningWeight, 65);
    EXPECT_EQ(w1.Dam.BornAliveAvg10, 115); // 23 over 2
    EXPECT_EQ(w1.Dam.WeanedAvg10, 105);    // 21 over 2
    EXPECT_EQ(w1.Dam.IntervalSum, 140);
    EXPECT_EQ(all.rows[3].SireText, QString());
    const SowSelResult due = collect(SowSelFilter::Pregnant);
    EXPECT_EQ(due.rows[0].ExpectedFarrowing, int(day(215 + 114)));
    EXPECT_EQ(due.rows[0].SireText, QStringLiteral("B5"));
}

TEST_F(SowSelTest, GoldenReportsAllSowsAndPregnantSows)
{
    p.SortKind = SowSelSort::BornAliveAverage;
    const QByteArray all = write(collect(SowSelFilter::All), QStringLiteral("All.txt"));
    p.StatusText = QStringLiteral("ท้องรอคลอด");
    const QByteArray due = write(collect(SowSelFilter::Pregnant), QStringLiteral("Due.txt"));
    const QString layout = h->privateFolder() + QStringLiteral("SowSel.ini");
    reporting::TRepIniFile ini;
    ini.SetIniFileName(layout);
    SetSowSelLayout(ini, p, h->ctx());
    ini.WriteIni();
    testsupport::expectGolden(GOLDEN_FILE("09_sowsel_all.txt"), all);
    testsupport::expectGolden(GOLDEN_FILE("09_sowsel_pregnant.txt"), due);
    testsupport::expectGoldenFile(GOLDEN_FILE("09_sowsel.ini"), layout);
}

TEST_F(SowSelTest, TheRowLimitSetsTheOverflowLine)
{
    p.RowLimit = 3;
    const SowSelResult result = collect(SowSelFilter::All);
    EXPECT_TRUE(result.overflow);
    EXPECT_EQ(result.rows.size(), 3u);
    EXPECT_TRUE(write(result, QStringLiteral("Over.txt"))
                    .contains("100<จำนวนสุกรคัดออกรายงานมีมากกว่า  3  ตัว"));
}
