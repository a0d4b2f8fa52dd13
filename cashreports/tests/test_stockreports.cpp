// Reports 217 (input prices), 253 (feed mixing) and 257 (purchase summary) on the
// hand-built farm.
#include "cashreports/feedmixwriter.h"
#include "cashreports/ingredpriceset.h"
#include "cashreports/ingredpricewriter.h"
#include "cashreports/sumpurchasewriter.h"
#include "cashreports/tests/hogpricefarm.h"
#include "core/numformat.h"
#include "db/errors.h"
#include "reporting/reportfile.h"
#include "reporting/reportoptions.h"
#include "cashreports/reportdata.h"

#include <gtest/gtest.h>

using namespace cashreports;
using namespace hogpricetest;
namespace Unit = reporting::ScanRep::PeriodUnit;
namespace fld = farmtables::fld;

namespace {

// The inputs of the farm: name, class, scale code (11 is a weight scale without factor).
struct Input {
    const char *name;
    int prodClass;
    int scale;
};
// Each input's position in this array is also its k in the purchase loop: the two class-615 feeds
// (k 13 and 14) are only made, never bought, and the first eleven rows feed the 217 product grid.
const Input Inputs[] = {{"ข้าวโพด", 601, 1},    {"ปลาป่น", 602, 8},     {"กากถั่วเหลือง", 603, 1},
                        {"รำละเอียด", 604, 4},  {"วิตามินรวม", 605, 11}, {"ยาถ่ายพยาธิ", 606, 3},
                        {"Premix A", 607, 1},  {"Premix B", 608, 1},  {"เกลือ", 609, 1},
                        {"ไดแคลเซียม", 610, 1}, {"น้ำมันพืช", 611, 3},    {"รถบรรทุก", 612, 2},
                        {"อาหารหมูขุน", 615, 1}, {"อาหารแม่พันธุ์", 615, 8}};

// Builds the farm once for the whole suite. Every test reads the same rows, so no test may change
// them; s_code maps each input name to the product code that appendRow handed back.
class StockReports : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite() { delete s_farm; }
    static CashFarm *s_farm;
    static QMap<QString, int> s_code;
    // Bound when each test's fixture is built, which is after SetUpTestSuite has set s_farm.
    CashFarm &farm = *s_farm;
    // A name that was never stored gives 0, QMap's default value, instead of failing.
    static int code(const char *name) { return s_code.value(QString::fromUtf8(name)); }
};

CashFarm *StockReports::s_farm = nullptr;
QMap<QString, int> StockReports::s_code;

// Writes the whole farm: the scale, the catalogue, the purchases and the mixings. The golden files
// and the sums checked below depend on every number here.
void StockReports::SetUpTestSuite()
{
    s_farm = new CashFarm;
    CashFarm &farm = *s_farm;
    const QString folder = farm.farmFolder();
    {
        // A weight scale without its factor.
        db::Table scale;
        scale.setDatabaseName(folder);
        scale.setTableName(farmtables::File::Scale);
        scale.open();
        scale.append();
        // The scale code field is made writable so the row can take code 11, the code that the
        // vitamin input names in its scale column.
        db::Field code = scale.fieldByName(fld::ScaleCode);
        code.setReadOnly(false);
        code.setAsInteger(11);
        scale.fieldByName(fld::ScaleName).setAsString(QStringLiteral("กระสอบ"));
        scale.fieldByName(fld::IsWeight).setAsBoolean(true);
        // A factor of 0 is what makes this scale "without factor".
        scale.fieldByName(fld::StdUnit).setAsFloat(0);
        scale.post();
    }
    // Each product's code is kept by name, so later rows and tests can refer to inputs by name.
    for (const Input &in : Inputs)
        s_code[QString::fromUtf8(in.name)] =
            stocktest::appendRow(folder, farmtables::File::Product,
                                 {{fld::ProdName, QString::fromUtf8(in.name)},
                                  {fld::ProdClass, in.prodClass},
                                  {fld::StdUnit, in.scale},
                                  {fld::Deleted, 1}});
    // A null name gives code 998. An empty unit string writes unit 0, which the purchase summary
    // shows as the office. A purchase counts as received unless told otherwise.
    auto buy = [&](const char *name, double date, const QString &unit, double amount,
                   double perAmount, double value, bool received = true) {
        const int product = name ? code(name) : 998; // 998: not in the catalogue
        stocktest::appendRow(folder, farmtables::File::Purchase,
                             {{fld::Date, date},
                              {fld::EndInUnit, unit.isEmpty() ? 0 : farm.unit(unit)},
                              {fld::ProdCode, product},
                              {fld::Amount, amount},
                              {fld::PerAmount, perAmount},
                              {fld::TotalValue, value},
                              {fld::GetGoody, received}});
    };
    // Every input bought in January and February, at prices that differ by input.
    int k = 0;
    // For example, the truck is k = 12: it is bought on Jan 17 with amount 12 and value 12000.25,
    // and on Feb 17 at 15600. That January row is the 12000.25 in the sum test.
    for (const Input &in : Inputs) {
        ++k;
        if (in.prodClass == 615)
            continue;
        buy(in.name, day(2023, 1, 5 + k), stocktest::FeedHouse, k, 100.0 * k, 1000.0 * k + 0.25);
        buy(in.name, day(2023, 2, 5 + k), stocktest::Sow, k, 120.0 * k, 1300.0 * k);
    }
    buy("รำละเอียด", day(2023, 2, 20), stocktest::FeedHouse, 0, 0, 500); // no quantity
    buy("เกลือ", day(2023, 1, 28), QString(), 1, 0.3, 0.4);              // below 0.5
    buy("รถบรรทุก", day(2023, 1, 3), QString(), 1, 1, 12345678.91);      // unit 0
    buy("รถบรรทุก", day(2023, 1, 4), stocktest::Finisher, 1, 1, 9876543.27);
    buy("รถบรรทุก", day(2023, 1, 30), QString(), 1, 1, 0.01);
    buy("ข้าวโพด", day(2023, 2, 25), stocktest::Sow, 3, 3000, 27000, false); // not received
    buy(nullptr, day(2023, 2, 2), stocktest::Sow, 2, 20, 200);              // no name
    // Pigs count by head: 4 gilts weighing 400 kg.
    stocktest::appendRow(folder, farmtables::File::Purchase,
                         {{fld::Date, day(2023, 2, 14)},
                          {fld::EndInUnit, farm.unit(stocktest::Gilt)},
                          {fld::ProdCode, CashFarm::pigProduct(1)},
                          {fld::Amount, 4},
                          {fld::PerAmount, 400},
                          {fld::TotalValue, 32000},
                          {fld::GetGoody, true}});

    // Mixings: a head (feed made) with its ingredients, dated by their own rows.
    auto mix = [&](const char *feed, double date, double amount, double value,
                   std::vector<std::tuple<int, double, double, double>> body) {
        // The head's returned key becomes HeadRef in each body row, which ties the ingredients to
        // the feed made.
        const int head = stocktest::appendRow(folder, farmtables::File::MixHead,
                                              {{fld::Date, date},
                                               {fld::UnitNumber, farm.unit(stocktest::FeedHouse)},
                                               {fld::ProdCode, code(feed)},
                                               {fld::Amount, amount},
                                               {fld::TotalValue, value}});
        // Each tuple is product code, date, kilograms and cost, in that order.
        for (const auto &[product, bodyDate, kilos, cost] : body)
            stocktest::appendRow(folder, farmtables::File::MixBody,
                                 {{fld::HeadRef, head},
                                  {fld::ProdCode, product},
                                  {fld::Date, bodyDate},
                                  {fld::Amount, kilos},
                                  {fld::TotalValue, cost}});
    };
    mix("อาหารหมูขุน", day(2023, 1, 10), 1000, 9500,
        {{code("ข้าวโพด"), day(2023, 1, 10), 600, 5400},
         {code("ปลาป่น"), day(2023, 1, 10), 250, 3500},
         {code("วิตามินรวม"), day(2023, 1, 10), 50, 400},
         {997, day(2023, 1, 10), 100, 200}});
    mix("อาหารแม่พันธุ์", day(2023, 2, 12), 2000, 21000,
        {{code("ข้าวโพด"), day(2023, 2, 12), 1200, 10800},
         {code("กากถั่วเหลือง"), day(2023, 2, 12), 700, 9800},
         {code("วิตามินรวม"), day(2023, 2, 12), 100, 400}});
    // Fractional amount and value check how the mixing report rounds.
    mix("อาหารหมูขุน", day(2023, 2, 27), 1500.555, 14250.75,
        {{code("ข้าวโพด"), day(2023, 2, 27), 900.125, 8100},
         {code("ปลาป่น"), day(2023, 3, 1), 375, 5250}}); // an ingredient dated after the range
}

// --- Input prices (217) -----------------------------------------------------------------

TEST_F(StockReports, IngredPriceGoldenFiles)
{
    // Eleven catalogue names plus one unknown name inserted at index 4 make twelve names.
    QStringList twelve;
    for (int i = 0; i < 11; ++i)
        twelve << QString::fromUtf8(Inputs[i].name);
    twelve.insert(4, QStringLiteral("ไม่มีในฟาร์ม")); // a name not in the farm
    struct Case {
        const char *name;
        QStringList products;
        int periods;
        int length;
        int unit;
        double lastDay;
    };
    // The second case names "premix a" in lower case. It asks for three periods of two weeks each,
    // ending Feb 28.
    const Case cases[] = {
        {"217-twelve-products", twelve, 2, 1, Unit::Months, day(2023, 2, 28)},
        {"217-weeks",
         {QStringLiteral("premix a"), QStringLiteral("เกลือ"), QStringLiteral("รำละเอียด")},
         3,
         2,
         Unit::Weeks,
         day(2023, 2, 28)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The params take length before unit, which is not the order of the Case fields.
        const IngredPriceParams params{c.lastDay, c.length, c.unit, c.periods, c.products};
        const IngredPriceResult result = CollectIngredPrice(farm.farmFolder(), params);
        ASSERT_FALSE(result.cancelled);
        // Writes the result with the given writer and layout, then checks it against the report
        // stored under the case name.
        expectReport(farm, QString::fromUtf8(c.name), result, WriteIngredPriceReport,
                     SetIngredPriceLayout);
    }
}

// --- Feed mixing (253) ------------------------------------------------------------------

TEST_F(StockReports, FeedMixGoldenFiles)
{
    struct Case {
        QString name;
        int kind;
        int detail;
        int periods;
        int unit;
        double lastDay;
    };
    std::vector<Case> cases;
    // Every kind crossed with every detail gives nine cases, each of two monthly periods ending
    // Mar 15.
    for (int kind = 0; kind < 3; ++kind)
        for (int detail = 0; detail < 3; ++detail)
            cases.push_back({QStringLiteral("253-kind%1-detail%2").arg(kind).arg(detail), kind,
                             detail, 2, Unit::Months, day(2023, 3, 15)});
    // One 60-day period ending Feb 28 (see the length chosen below).
    cases.push_back({QStringLiteral("253-one-period"), 0, 0, 1, Unit::Days, day(2023, 2, 28)});
    // Three months ending in June 2021, which is before any row of the farm.
    cases.push_back({QStringLiteral("253-no-data"), 0, 0, 3, Unit::Months, day(2021, 6, 30)});
    // Landscape paper: the page set-up leaves 26 lines a page for the program.
    reporting::SetExactLinesPerPage(26);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        FeedMixParams params;
        params.lastDay = c.lastDay;
        params.periodUnit = c.unit;
        // Day periods are 60 days long; the other units are one unit long.
        params.periodLength = c.unit == Unit::Days ? 60 : 1;
        params.periods = c.periods;
        params.kind = c.kind;
        params.detail = c.detail;
        const FeedMixResult result = CollectFeedMix(farm.ctx, params);
        ASSERT_FALSE(result.cancelled);
        expectReport(farm, c.name, result, WriteFeedMixReport, SetFeedMixLayout);
        // Laying out and writing a report must not change the exact line count set above.
        EXPECT_EQ(reporting::LinesPerPage(), 26);
    }
    // The work table is left empty.
    db::Table work;
    work.setDatabaseName(farm.ctx.zqPrivateDir);
    work.setTableName(farmtables::File::FeedMix);
    work.open();
    EXPECT_EQ(work.recordCount(), 0);
}

// Opens the feed-mix work files under the same context and keeps them open until the parent sends
// any line.
TELLORN_CHILD(feedmixholder)
{
    core::GlobalContext ctx = stocktest::childContext(args, 45000, 1);
    cashreports::TReportData data(ctx);
    if (!data.OpenFeedMixFiles()) {
        testsupport::tellParent(QStringLiteral("failed"));
        return 1;
    }
    testsupport::tellParent(QStringLiteral("held"));
    // Whatever line arrives, the files are released after it.
    testsupport::readFromParent();
    data.CloseFeedMixFiles();
    return 0;
}

TEST_F(StockReports, FeedMixRunsOneAtATimeOnAWorkstation)
{
    FeedMixParams params;
    params.lastDay = day(2023, 2, 28);
    params.periods = 2;
    {
        testsupport::ChildProcess other(QStringLiteral("feedmixholder"),
                                        stocktest::contextArgs(farm));
        ASSERT_EQ(other.readLine(), QStringLiteral("held"));
        // While the child holds the files, the collect call must throw a DbError that carries a
        // message, not run.
        try {
            CollectFeedMix(farm.ctx, params);
            ADD_FAILURE() << "a second run went on while the other held the work table";
        } catch (const db::DbError &e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
        other.writeLine(QStringLiteral("done"));
        EXPECT_EQ(other.waitForExit(), 0);
    }
    // Once the holder has exited, the same call goes through.
    const FeedMixResult r = CollectFeedMix(farm.ctx, params);
    EXPECT_EQ(r.made.size(), 2u);
}

// --- Purchase summary (257) -------------------------------------------------------------

TEST_F(StockReports, SumPurchaseGoldenFiles)
{
    // The three flags choose which columns the report shows. byUnit also splits each product by
    // unit.
    struct Case {
        const char *name;
        bool quantity, value, price, byUnit;
        int periods;
        int unit;
        int length;
        QList<int> set;
    };
    // Mixes an input, the truck with its large sums, and a name whose letter case differs from the
    // grid cases.
    const QList<int> aSet{code("ข้าวโพด"), code("รถบรรทุก"), code("Premix B")};
    const Case cases[] = {
        {"257-q-by-unit", true, false, false, true, 2, Unit::Months, 1, {}},
        {"257-v", false, true, false, false, 2, Unit::Months, 1, {}},
        {"257-p", false, false, true, false, 2, Unit::Months, 1, {}},
        {"257-qv-by-unit", true, true, false, true, 2, Unit::Months, 1, {}},
        {"257-qp-one-period", true, false, true, false, 1, Unit::Months, 1, {}},
        {"257-vp-ten-periods", false, true, true, false, 10, Unit::Months, 1, {}},
        {"257-qvp-set-days", true, true, true, true, 3, Unit::Days, 20, aSet},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SumPurchaseParams params;
        params.lastDay = day(2023, 2, 28);
        params.periodUnit = c.unit;
        params.periodLength = c.length;
        params.periods = c.periods;
        // An empty set means every product.
        params.everyProduct = c.set.isEmpty();
        params.products = c.set;
        params.byUnit = c.byUnit;
        params.quantity = c.quantity;
        params.value = c.value;
        params.unitPrice = c.price;
        const SumPurchaseResult result =
            CollectSumPurchase(farm.farmFolder(), farm.siteFolder(), params);
        ASSERT_FALSE(result.cancelled);
        expectReport(farm, QString::fromUtf8(c.name), result, WriteSumPurchaseReport,
                     SetSumPurchaseLayout);
    }
}

// January's truck total is 12345678.91 + 9876543.27 = 22222222.18, then + 0.01 = 22222222.19, then
// + 12000.25 = 22234222.44. It must come out to the satang.
TEST_F(StockReports, SumPurchaseSumsToTheSatangAboveTwentyMillion)
{
    SumPurchaseParams params;
    params.lastDay = day(2023, 2, 28);
    params.periods = 2;
    params.byUnit = true;
    params.value = true;
    const SumPurchaseResult r = CollectSumPurchase(farm.farmFolder(), farm.siteFolder(), params);
    const auto truck =
        std::find_if(r.products.begin(), r.products.end(),
                     [](const PurchasedProduct &p) { return p.code == code("รถบรรทุก"); });
    ASSERT_NE(truck, r.products.end());
    // January: the three big rows and the ordinary purchase of the loop, recomputed in double.
    const double expected = 12345678.91 + 9876543.27 + 0.01 + 12000.25;
    EXPECT_EQ(AmountOrDot(truck->figures.value[0]),
              core::FormatFloat(QStringLiteral("#,##0.00"), expected));
    EXPECT_EQ(AmountOrDot(truck->figures.value[0]), QStringLiteral("22,234,222.44"));
    // Unit 0 is the office; its rows keep their cents too.
    ASSERT_EQ(truck->units.size(), 4u); // office, finisher, feed house, sow: as first met
    EXPECT_EQ(truck->units[0].name, QStringLiteral("สำนักงาน"));
    // Unit 0 holds the Jan 3 and Jan 30 rows: 12345678.91 + 0.01 = 12345678.92.
    EXPECT_EQ(AmountOrDot(truck->units[0].figures.value[0]), QStringLiteral("12,345,678.92"));
}

TEST_F(StockReports, SumPurchaseOrderAndWhatCounts)
{
    SumPurchaseParams params;
    params.lastDay = day(2023, 2, 28);
    params.periods = 2;
    const SumPurchaseResult r = CollectSumPurchase(farm.farmFolder(), farm.siteFolder(), params);
    ASSERT_FALSE(r.products.empty());
    // Product 998 has no catalogue row and so no name, and it sorts after all the others.
    EXPECT_TRUE(r.products.back().name.isEmpty()); // the code missing from the catalogue
    // Every named product comes in strictly ascending name order. The loop stops before the
    // unnamed last one.
    for (size_t i = 1; i + 1 < r.products.size(); ++i)
        EXPECT_LT(r.products[i - 1].name, r.products[i].name);
    for (const PurchasedProduct &p : r.products) {
        if (p.code == code("ข้าวโพด")) { // the unreceived purchase is left out
            // Only the received February row counts (amount 1 at 120). The unreceived 3 at 3000
            // from Feb 25 is not added.
            EXPECT_DOUBLE_EQ(p.figures.quantity[1], 120);
        }
        if (p.code == CashFarm::pigProduct(1)) { // pigs by head
            // Pigs count by Amount, giving 4 head, not the 400 in PerAmount.
            EXPECT_DOUBLE_EQ(p.figures.quantity[1], 4);
        }
    }
}

// --- Product sets -----------------------------------------------------------------------

// The grid's names become the product list: known inputs in grid order (letter case
// ignored), pigs and unknown names dropped, the gap closed, the unit a report shows.
TEST_F(StockReports, GridNamesBecomeTheProductList)
{
    // Seven grid entries give four items. The empty name, the unknown name and the pig name are
    // dropped, and later entries move up to close the gap.
    const cost::IngredList list = BuildProductList(
        farm.farmFolder(), {QStringLiteral("premix b"), QString(), QStringLiteral("ไม่มีในฟาร์ม"),
                            QStringLiteral("ปลาป่น"), QStringLiteral("สุกรสาวทดแทน"),
                            QStringLiteral("ยาถ่ายพยาธิ"), QStringLiteral("รำละเอียด")});
    ASSERT_EQ(list.count, 4);
    // The name stays as it was typed in the grid, while the code is found by matching without
    // regard to case.
    EXPECT_EQ(list.items[0].ProdName, QStringLiteral("premix b"));
    EXPECT_EQ(list.items[0].ProdCode, code("Premix B"));
    EXPECT_EQ(list.items[0].UnitName, QStringLiteral("กิโลกรัม"));
    EXPECT_EQ(list.items[1].UnitName, QStringLiteral("กิโลกรัม")); // tons show as kilograms
    // The deworming drug uses scale 3 and the rice bran uses scale 4, which gives litres here and
    // bags below.
    EXPECT_EQ(list.items[2].UnitName, QStringLiteral("ลิตร"));
    EXPECT_EQ(list.items[3].UnitName, QStringLiteral("ถุง"));
}

} // namespace
