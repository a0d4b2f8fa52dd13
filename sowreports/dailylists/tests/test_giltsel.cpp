// The gilt selection aid (report 8): which litters are named in the period, their sires,
// the dams' averages with their rounding, the sort orders and the written report against
// reference files.
//
// The report text and layout are compared with golden/08_giltsel.txt and .ini. After a
// deliberate change of the collector or the writer, regenerate them with
//   TELLORN_UPDATE_GOLDEN=1 build/tests/sowreports_test_giltsel --gtest_filter='*Golden*'

#include "sowreports/dailylists/giltselcollector.h"
#include "sowreports/dailylists/giltselwriter.h"
#include "sowreports/dailylists/listcells.h"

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

TEST(ListCells, AveragesRoundHalvesToEvenAndPrintTenths)
{
    struct Case {
        double sum;
        double count;
        int timesTen;
        QString text;
    };
    const std::vector<Case> cases = {
        {209, 20, 104, "10.4"},                     // 104.5 -> 104
        {211, 20, 106, "10.6"},                     // 105.5 -> 106
        {19, 2, 95, "9.5"},     {21, 4, 52, "5.2"}, // 52.5 -> 52
        {23, 4, 58, "5.8"},                         // 57.5 -> 58
        {0, 3, 0, "0.0"},       {7, 0, 0, "0.0"},   // no count: 0
    };
    for (const Case &c : cases) {
        EXPECT_EQ(cells::AverageTimesTen(c.sum, c.count), c.timesTen) << c.sum << "/" << c.count;
        EXPECT_EQ(cells::TenthsText(cells::AverageTimesTen(c.sum, c.count)), c.text);
    }
    // Whole averages: 2.5 -> 2, 3.5 -> 4; printed whole numbers take halves away from zero.
    EXPECT_EQ(cells::RoundedRatio(5, 2), 2);
    EXPECT_EQ(cells::RoundedRatio(7, 2), 4);
    EXPECT_EQ(cells::RoundedRatio(7, 0), 0);
    EXPECT_EQ(cells::WholeNumber(2.5), QStringLiteral("3"));
    EXPECT_EQ(cells::WholeNumber(12.45), QStringLiteral("12"));
}

// A sow whose litter-name events (code 16) carry the given names in order.
farmdata::PackedSow named(SowBuilder builder, const QStringList &names)
{
    farmdata::PackedSow sow = finished(std::move(builder));
    int n = 0;
    for (int k = 1; k <= sow.eventCount() && n < names.size(); ++k) {
        if (sow.event(k).EventNum == farmdata::SowEventCode::LitterName)
            sow.event(k).setTextAt(0, 12, names[n++]);
    }
    return sow;
}

// The period 200 .. 400.
std::vector<farmdata::PackedSow> litterHerd()
{
    auto b = [](const char *id) { return SowBuilder(QString::fromLatin1(id)); };
    return {
        // Two named litters in the period: same averages, their own sires and dates.
        named(b("D1")
                  .entry(0)
                  .service(100, "B1")
                  .service(101, "B2")
                  .farrow(214, 10)
                  .plain(220, 16)
                  .wean(235, 9, 60.0)
                  .service(240, "B3")
                  .farrow(354, 11)
                  .plain(360, 16),
              {"L-D1-1", "L-D1-2"}),
        // Named 36 days after the farrowing: no named litter.
        named(b("D2").entry(0).service(150).farrow(264, 12).plain(300, 16), {"L-D2"}),
        // Five boars in one heat: the first four.
        named(b("D3")
                  .entry(0)
                  .service(150, "BA")
                  .service(151, "BB")
                  .service(152, "BC")
                  .service(153, "BD")
                  .service(154, "BE")
                  .farrow(265, 8)
                  .plain(270, 16),
              {"L-D3"}),
        // Boars of 8 characters: the second loses its last one, the third is left out.
        named(b("D4")
                  .entry(0)
                  .service(150, "ABCDEFGH")
                  .service(151, "IJKLMNOP")
                  .service(152, "QRSTUVWX")
                  .farrow(266, 9)
                  .plain(268, 16),
              {"A-D4"}),
        // The service 140 days before the farrowing begot no litter: no sires.
        named(b("D5").entry(0).service(100, "B9").farrow(240, 9).plain(245, 16), {"M-D5"}),
        // Farrowed before the period, named inside it: not listed.
        named(b("D6").entry(0).service(60).farrow(174, 9).plain(205, 16), {"L-D6"}),
        boarC(),
    };
}

class GiltSelTest : public UnitHerdTest {
protected:
    static void SetUpTestSuite() { BuildHerd(litterHerd()); }

    void SetUp() override
    {
        SetUpHerd(day(420));
        p.FirstDay = day(200);
        p.LastDay = day(400);
    }

    GiltSelResult collect(core::ProgressWindow *progress = nullptr)
    {
        UnitData unit(h->ctx());
        return CollectLitters(unit.data, p, progress);
    }

    GiltSelParams p;
};

QStringList names(const std::vector<LitterRow> &rows)
{
    QStringList out;
    for (const LitterRow &row : rows)
        out << row.LitterName;
    return out;
}

} // namespace

TEST_F(GiltSelTest, NamedLittersOfThePeriodWithTheirSires)
{
    GiltSelResult result = collect();
    EXPECT_FALSE(result.overflow);
    SortLitterRows(result.rows, LitterSort::LitterName);
    EXPECT_EQ(names(result.rows), QStringList({"A-D4", "L-D1-1", "L-D1-2", "L-D3", "M-D5"}));
    const std::vector<QString> sires = {"ABCDEFGH  IJKLMNO", "B1  B2", "B3", "BA  BB  BC  BD", ""};
    for (size_t i = 0; i < sires.size(); ++i)
        EXPECT_EQ(result.rows[i].SireText, sires[i]) << i;
    // Both litters of D1 carry her averages over all litters: 10 and 11 born alive.
    EXPECT_EQ(result.rows[1].Dam.BornAliveAvg10, 105);
    EXPECT_EQ(result.rows[2].Dam.BornAliveAvg10, 105);
    EXPECT_EQ(result.rows[1].Dam.IntervalSum, 140);
    EXPECT_EQ(result.rows[1].BirthDate, int(day(214)));
    EXPECT_EQ(result.rows[2].BirthDate, int(day(354)));
}

TEST_F(GiltSelTest, SortOrdersFallBackOnTheLitterName)
{
    auto row = [](const char *name, int date, int alive) {
        LitterRow r;
        r.LitterName = QString::fromLatin1(name);
        r.BirthDate = date;
        r.Dam.BornAliveAvg10 = alive;
        return r;
    };
    const std::vector<LitterRow> rows = {row("C", 3, 90), row("a", 1, 100), row("B", 1, 90)};
    const std::vector<std::pair<int, QStringList>> cases = {
        {LitterSort::LitterName, {"B", "C", "a"}}, // byte order: capitals first
        {LitterSort::BirthDate, {"B", "a", "C"}},
        {LitterSort::BornAlive, {"B", "C", "a"}},
    };
    for (const auto &[kind, expected] : cases) {
        std::vector<LitterRow> sorted = rows;
        SortLitterRows(sorted, kind);
        EXPECT_EQ(names(sorted), expected) << kind;
    }
}

TEST_F(GiltSelTest, GoldenReportSortedByBirthDate)
{
    GiltSelResult result = collect();
    SortLitterRows(result.rows, LitterSort::BirthDate);
    const QString base = h->privateFolder() + QStringLiteral("GiltSel");
    {
        reporting::ReportTextFile file(base + QStringLiteral(".txt"));
        WriteLitterReport(file, result, p);
        file.Close();
    }
    reporting::TRepIniFile ini;
    ini.SetIniFileName(base + QStringLiteral(".ini"));
    SetGiltSelLayout(ini, p, h->ctx());
    ini.WriteIni();
    for (const QString &ext : {QStringLiteral(".txt"), QStringLiteral(".ini")})
        testsupport::expectGoldenFile(GOLDEN_FILE(QStringLiteral("08_giltsel") + ext), base + ext);
}

TEST_F(GiltSelTest, TheRowLimitSetsTheOverflowNote)
{
    p.RowLimit = 2;
    const GiltSelResult result = collect();
    EXPECT_TRUE(result.overflow);
    EXPECT_EQ(result.rows.size(), 2u);
    const QString path = h->privateFolder() + QStringLiteral("Over.txt");
    {
        reporting::ReportTextFile file(path);
        WriteLitterReport(file, result, p);
        file.Close();
    }
    EXPECT_TRUE(testsupport::readBytes(path).contains(
        "90<หมายเหตุ: จำนวนครอกที่ถูกคัดเลือกมีมากกว่า 2 ครอก ครอกที่มากกว่านี้"));
}

TEST_F(GiltSelTest, EscStopsTheCollection)
{
    core::ScriptedMessageScope messages;
    messages.pressEscAtUpdate(1);
    std::unique_ptr<core::ProgressWindow> progress = core::messages().createProgressWindow();
    const GiltSelResult result = collect(progress.get());
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.rows.empty());
}
