// Report 201 on a small hand-built farm: three products over twelve units (the office among
// them), per production unit with monthly periods and by quantity with weekly ones, against
// reference files; and a run that stops when the pig counts are held elsewhere.

#include "cost/watchreport.h"

#include "cost/tests/busypigcounts.h"
#include "cost/tests/costtestfarm.h"

#include "core/zqdate.h"
#include "db/errors.h"
#include "db/retry.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmrecords.h"
#include "farmtables/farmtables.h"
#include "reporting/reportlayout.h"
#include "reporting/reportoptions.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/golden.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace cost;
namespace fld = farmtables::fld;

namespace {

using costtest::day;

// The fixture farm with three products withdrawn by some of its units and pig counts at
// the year's start; the params of twelve units (two of them never withdrew) and the products.
struct WatchFarm {
    // The farm folder and context that every table row below is written to.
    stocktest::StockFarm farm;
    // Units and products the report runs on; each test copies and then completes them.
    WatchParams params;

    WatchFarm()
    {
        const QString folder = farm.farmFolder();
        // Adds a product row and returns its new code, which the params and withdrawals below
        // refer to.
        auto product = [&](const char *name, int cls, int scale) {
            return stocktest::appendRow(folder, farmtables::File::Product,
                                        {{fld::ProdName, QString::fromLatin1(name)},
                                         {fld::ProdClass, cls},
                                         {fld::StdUnit, scale}});
        };
        const int feed = product("SOWFEED", 615, 1);
        const int drug = product("VACCINE", 607, 6);
        const int bags = product("BAGS", 611, 4);
        params.FarmName = farm.ctx.FarmName;
        params.SiteName = QStringLiteral("SITE");
        const QString names[] = {
            stocktest::Sow,       stocktest::Boar,         stocktest::Parent, stocktest::Parent2,
            stocktest::Nursery,   stocktest::Finisher,     stocktest::Gilt,   stocktest::SaleHouse,
            stocktest::FeedHouse, farmdata::OfficeUnitName};
        // Paired with the names by position: Sow is 52, each following name one more up to
        // FeedHouse at 60, and the office is 51.
        const qint16 types[] = {52, 53, 54, 55, 56, 57, 58, 59, 60, 51};
        for (size_t i = 0; i < std::size(names); ++i)
            params.Units.append({names[i], farm.unit(names[i]), types[i]});
        // Units 901 and 902 take the nursery and finisher types 56 and 57 but get no withdrawals
        // or counts.
        params.Units.append({QStringLiteral("NEW1"), 901, 56});
        params.Units.append({QStringLiteral("NEW2"), 902, 57});
        params.Products.append({QStringLiteral("SOWFEED"), feed, QStringLiteral("กิโลกรัม")});
        params.Products.append({QStringLiteral("VACCINE"), drug, QStringLiteral("ลิตร")});
        params.Products.append({QStringLiteral("BAGS"), bags, QStringLiteral("ถุง")});

        // Adds a withdrawal to `unit`, with the same figure as amount and as per-amount.
        auto draw = [&](double date, const QString &unit, int code, double amount, double value) {
            stocktest::appendRow(folder, farmtables::File::TranSac,
                                 {{fld::Date, date},
                                  {fld::TargetUnit, farm.unit(unit)},
                                  {fld::ProdCode, code},
                                  {fld::Amount, amount},
                                  {fld::PerAmount, amount},
                                  {fld::TotalValue, value}});
        };
        // Sow feed is 1000 and 500 in January and 1250.5 in February; Parent adds 300 on the last
        // day of February.
        draw(day(2023, 1, 3), stocktest::Sow, feed, 1000, 12000);
        draw(day(2023, 1, 20), stocktest::Sow, feed, 500, 6000);
        draw(day(2023, 2, 14), stocktest::Sow, feed, 1250.5, 15006);
        draw(day(2023, 2, 28), stocktest::Parent, feed, 300, 3600);
        draw(day(2022, 12, 31), stocktest::Sow, feed, 999,
             999); // in the first month, before the weeks
        draw(day(2023, 3, 1), stocktest::Sow, feed, 999, 999); // after both ranges
        // The nursery's vaccine, the office's vaccine and the bags of two units give each product
        // more than one withdrawing unit.
        draw(day(2023, 2, 10), stocktest::Nursery, drug, 2, 800);
        draw(day(2023, 1, 25), farmdata::OfficeUnitName, drug, 1, 400);
        draw(day(2023, 2, 21), stocktest::Finisher, bags, 10, 150);
        draw(day(2023, 1, 9), stocktest::Gilt, bags, 4, 60);
        // Adds one pig count row dated 31 December 2022 for the unit, holding the given count
        // fields.
        auto count = [&](const QString &unit,
                         const std::vector<std::pair<QString, QVariant>> &pigs) {
            std::vector<std::pair<QString, QVariant>> row{{fld::UnitNumber, farm.unit(unit)},
                                                          {fld::Date, day(2022, 12, 31)}};
            row.insert(row.end(), pigs.begin(), pigs.end());
            stocktest::appendRow(folder, farmtables::File::CheckPigInv, row);
        };
        // Parent2, the sale house, the feed house and the office get no count row.
        count(stocktest::Sow, {{fld::Sow, 100}});
        count(stocktest::Boar, {{fld::Boar, 5}});
        count(stocktest::Parent, {{fld::Sow, 40}});
        count(stocktest::Nursery, {{fld::Nursery, 400}});
        count(stocktest::Finisher, {{fld::Finisher, 800}});
        count(stocktest::Gilt, {{fld::Gilt, 20}});
    }
};

} // namespace

TEST(WatchReport, MatchesItsReferences)
{
    WatchFarm w;
    struct Case {
        const char *name;
        int kind;
        int length;
        int unit;
        double lastDay;
    };
    // Monthly runs three one-month periods by quantity per unit; weekly runs three two-week
    // periods by value, ending 28 February.
    const Case cases[] = {
        // 15 March: the last monthly period is February.
        {"201-monthly", WatchQuantityPerUnit, 1, reporting::ScanRep::PeriodUnit::Months,
         day(2023, 3, 15)},
        {"201-weekly", WatchValue, 2, reporting::ScanRep::PeriodUnit::Weeks, day(2023, 2, 28)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a copy, so one case's settings never reach the next.
        WatchParams params = w.params;
        params.Kind = c.kind;
        params.PeriodLength = c.length;
        params.PeriodUnit = c.unit;
        params.PeriodCount = 3;
        params.LastDay = c.lastDay;
        // A new data module per case, so no open file or cursor is carried from the last run.
        TWatchData data(w.farm.ctx);
        // No progress window is passed, so the run cannot be cancelled.
        const WatchResult result = CollectWatch(params, data, w.farm.ctx, nullptr);
        ASSERT_FALSE(result.cancelled);
        // Both outputs are written under the case name in the private folder and compared with the
        // golden file of the same name.
        const QString base = w.farm.ctx.zqPrivateDir + QString::fromLatin1(c.name);
        WriteWatchReport(params, result, base + QStringLiteral(".txt"));
        testsupport::expectGoldenFile(QStringLiteral(TELLORN_TEST_SOURCE_DIR "/golden/%1.txt")
                                          .arg(QString::fromLatin1(c.name)),
                                      base + QStringLiteral(".txt"));
        // The layout file built from the same result is checked as well.
        reporting::TRepIniFile ini;
        SetWatchLayout(ini, params, result, w.farm.ctx);
        ini.SetIniFileName(base + QStringLiteral(".ini"));
        ini.WriteIni();
        testsupport::expectGoldenFile(QStringLiteral(TELLORN_TEST_SOURCE_DIR "/golden/%1.ini")
                                          .arg(QString::fromLatin1(c.name)),
                                      base + QStringLiteral(".ini"));
    }
    // Neither run may show a message.
    EXPECT_TRUE(w.farm.messages.shownTexts().isEmpty());
}

TEST(WatchReport, ProductionUnitsFollowTheUnitType)
{
    farmtables::TCheckPigRec pigs;
    pigs.Sow = 1;
    pigs.Boar = 2;
    pigs.Nursery = 3;
    pigs.Finisher = 4;
    pigs.Gilt = 5;
    // Each type uses its own count field: 51 and 60 give 0; 52, 54 and 55 give sows; 53 boars; 56
    // nursery pigs; 57 and 59 finishers; 58 gilts; for example, type 57 gives Finisher = 4.
    const std::pair<int, double> cases[] = {{51, 0}, {52, 1}, {53, 2}, {54, 1}, {55, 1},
                                            {56, 3}, {57, 4}, {58, 5}, {59, 4}, {60, 0}};
    for (const auto &[type, units] : cases)
        EXPECT_EQ(ProductionUnits(pigs, type), units) << type;
}

// Per production unit, pig counts held elsewhere stop the run instead of giving 0 pigs.
TEST(WatchReport, PigCountsHeldElsewhereStopTheRun)
{
    WatchFarm w;
    WatchParams params = w.params;
    // Per production unit needs pig counts, so this kind must open them.
    params.Kind = WatchValuePerUnit;
    params.LastDay = day(2023, 2, 28);
    TWatchData data(w.farm.ctx);
    // Runs the collection while the pig counts are held elsewhere; the helper checks how the run
    // ends.
    costtest::expectBusyWhilePigCountsHeld(
        w.farm.farmFolder(), [&] { CollectWatch(params, data, w.farm.ctx, nullptr); });
}
