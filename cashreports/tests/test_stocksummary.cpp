// The stock summary (250) and the stock card (251) on one hand-built farm, byte for byte
// against reference files (TELLORN_UPDATE_GOLDEN=1 rewrites them), and the writers' rules
// case by case.
#include "cashreports/stockcardwriter.h"
#include "cashreports/sumstockwriter.h"
#include "db/query.h"
#include "reporting/reportlayout.h"
#include "farmtables/farmtables.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/golden.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <optional>

using namespace cashreports;
namespace fld = farmtables::fld;
namespace File = farmtables::File;

namespace {

constexpr double Day0 = 45000; // 15 March 2023, the last day
constexpr double First = Day0 - 9;
constexpr int Fillers = 18; // with the three inputs of the farm they fill a 26-line page

// FARM: corn on a kilogram of 1,000 base units with a count before and one inside the
// period, a purchase not yet received, sales with and without a drawn value, a loss at the
// sow unit, a return, a mixing; fish meal with a running stock record and no movement; a
// vitamin no longer in use; a medicine of class 613; and fillers up to a full page.
class StockSummaryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_farm = new stocktest::StockFarm;
        stocktest::StockFarm &farm = *s_farm;
        farm.ctx.ReportLevel = 2;
        farm.ctx.ProgramVersion = 3.0;
        farm.ctx.today = Day0;
        const QString folder = farm.farmFolder();
        const int kiloScale = stocktest::appendRow(folder, File::Scale,
                                                   {{fld::ScaleName, QStringLiteral("กิโลกรัม")},
                                                    {fld::IsWeight, true},
                                                    {fld::StdUnit, 1000}});
        corn = product(QStringLiteral("ข้าวโพดบดละเอียดพิเศษคัดเกรด"), 601, kiloScale);
        fish = product(QStringLiteral("ปลาป่น"), 602, farmtables::ScaleCode::Bag);
        vitamin = product(QStringLiteral("วิตามินรวม"), 605, farmtables::ScaleCode::Litre, false);
        medicine = product(QStringLiteral("ยาแดง"), 613, farmtables::ScaleCode::Piece);
        feed = product(QStringLiteral("อาหารหมูขุน"), 615, farmtables::ScaleCode::Kilogram);
        for (int i = 1; i <= Fillers; ++i)
            product(QStringLiteral("วัสดุ %1").arg(i, 2, 10, QLatin1Char('0')), 609,
                    farmtables::ScaleCode::Piece);
        const int sow = farm.unit(stocktest::Sow);
        count(corn, Day0 - 20, 10000, 1000);
        count(fish, Day0 - 30, 4, 2000);
        record(corn);
        record(fish);
        trade(File::Purchase, Day0 - 5, corn, 2500, 300, true);
        trade(File::Purchase, Day0 - 4, corn, 1000, 120, false); // not yet received
        trade(File::Purchase, Day0 - 40, corn, 1000, 110, true); // before the period
        trade(File::Sold, Day0 - 2, corn, 500, 80, true, 55);
        trade(File::Sold, Day0 - 1, corn, 500, 90, true);
        movement(File::TranSac, Day0 - 3, corn, 1500, 160, sow);
        movement(File::Lost, Day0 - 2, corn, 200, 20, sow); // away from the office
        movement(File::Return, Day0, corn, 500, 50, sow);
        movement(File::TranSac, Day0 - 3, vitamin, 2, 300, sow);
        stocktest::appendRow(folder, File::MixHead,
                             {{fld::Date, Day0 - 3},
                              {fld::ProdCode, feed},
                              {fld::Amount, 1000},
                              {fld::TotalValue, 12000}});
        stocktest::appendRow(folder, File::MixBody,
                             {{fld::Date, Day0 - 3},
                              {fld::ProdCode, corn},
                              {fld::Amount, 2000},
                              {fld::TotalValue, 200}});
        count(corn, Day0 - 1, 9000, 930);
    }

    static void TearDownTestSuite()
    {
        delete s_farm;
        s_farm = nullptr;
    }

    static int product(const QString &name, int prodClass, int scale, bool inUse = true)
    {
        return stocktest::appendRow(s_farm->farmFolder(), File::Product,
                                    {{fld::ProdName, name},
                                     {fld::ProdClass, prodClass},
                                     {fld::StdUnit, scale},
                                     {fld::Deleted, inUse ? 1 : 0}});
    }
    static void count(int code, double date, double amount, double value)
    {
        stocktest::appendRow(s_farm->farmFolder(), File::CheckInv,
                             {{fld::ProdCode, code},
                              {fld::Date, date},
                              {fld::ActionCode, 1002},
                              {fld::TotalUnit, amount},
                              {fld::TotalStdUnit, amount},
                              {fld::TotalValue, value}});
    }
    static void record(int code)
    {
        stocktest::appendRow(s_farm->farmFolder(), File::Inventor,
                             {{fld::ProdCode, code}, {fld::Date, Day0 - 30}});
    }
    // A sale without `drawn` never stored what it drew (older files leave it empty).
    static void trade(const QString &file, double date, int code, double amount, double value,
                      bool received, std::optional<double> drawn = std::nullopt)
    {
        stocktest::appendRow(s_farm->farmFolder(), file,
                             {{fld::Date, date},
                              {fld::ProdCode, code},
                              {fld::Amount, amount},
                              {fld::PerAmount, amount},
                              {fld::TotalValue, value},
                              {fld::GetGoody, received},
                              {fld::GoInvt, true},
                              {fld::ValueDrawn, drawn ? QVariant(*drawn) : QVariant()}});
    }
    static void movement(const QString &file, double date, int code, double amount, double value,
                         int unit)
    {
        stocktest::appendRow(s_farm->farmFolder(), file,
                             {{fld::Date, date},
                              {fld::ProdCode, code},
                              {fld::Amount, amount},
                              {fld::PerAmount, amount},
                              {fld::TotalValue, value},
                              {fld::TargetUnit, unit}});
    }
    // Writes the report and its layout and compares both with their references.
    template <typename Write>
    void expectReport(const QString &name, const StockReportParams &params, const QString &title,
                      Write write)
    {
        const QString base = out.path() + QLatin1Char('/') + name;
        write(base + QStringLiteral(".txt"));
        reporting::TRepIniFile ini;
        SetStockReportLayout(ini, title, params, farm.ctx);
        ini.SetIniFileName(base + QStringLiteral(".ini"));
        ini.WriteIni();
        testsupport::expectGoldenFile(GOLDEN_FILE(name + QStringLiteral(".txt")),
                                      base + QStringLiteral(".txt"));
        testsupport::expectGoldenFile(GOLDEN_FILE(name + QStringLiteral(".ini")),
                                      base + QStringLiteral(".ini"));
    }

    static stocktest::StockFarm *s_farm;
    static int corn, fish, vitamin, medicine, feed;
    stocktest::StockFarm &farm = *s_farm;
    testsupport::TempFolder out;
};

stocktest::StockFarm *StockSummaryTest::s_farm = nullptr;
int StockSummaryTest::corn = 0;
int StockSummaryTest::fish = 0;
int StockSummaryTest::vitamin = 0;
int StockSummaryTest::medicine = 0;
int StockSummaryTest::feed = 0;

// A reference run: its file name, the choice, the page length and the order.
struct Case {
    const char *name;
    StockChoice choice;
    int pageLength;
    bool byName;
};

StockReportParams paramsOf(StockChoice choice, int pageLength, bool byName = false)
{
    StockReportParams p;
    p.firstDay = First;
    p.lastDay = Day0;
    p.choice = choice;
    p.byName = byName;
    p.pageLength = pageLength;
    p.portrait = pageLength == 37;
    return p;
}

} // namespace

// Every choice: all inputs on a full 26-line page (the totals on a new page), those with a
// stock record by name on fanfold paper, class 613 (not kept in stock: header and zero
// totals), and a set in its own order with a product no longer in use and a missing code.
TEST_F(StockSummaryTest, StockSummaryOfEachChoice)
{
    const Case cases[] = {
        {"250-all", StockChoice::All, 26, false},
        {"250-record", StockChoice::WithRecord, 37, true},
        {"250-class", StockChoice::FromClass, 26, false},
        {"250-set", StockChoice::FromSet, 37, true},
    };
    for (const Case &c : cases) {
        StockReportParams params = paramsOf(c.choice, c.pageLength, c.byName);
        params.prodClass = 613;
        params.setCodes = {vitamin, 9999, corn, fish};
        const SumStockResult result = CollectSumStock(farm.ctx, params);
        expectReport(QString::fromLatin1(c.name), params, SumStockReportTitle,
                     [&](const QString &file) { WriteSumStock(file, params, result); });
    }
}

// The figures of corn worked by hand, and the edges of the walk.
TEST_F(StockSummaryTest, StockSummaryFigures)
{
    StockReportParams params = paramsOf(StockChoice::FromSet, 26);
    params.setCodes = {corn, fish};
    const SumStockResult r = CollectSumStock(farm.ctx, params);
    ASSERT_EQ(r.lines.size(), 2u);
    const StockSummaryLine &c = r.lines[0];
    EXPECT_EQ(c.unitName, QStringLiteral("กิโลก"));
    EXPECT_EQ(StockUnitText(c.unitName), QStringLiteral("กก."));
    EXPECT_DOUBLE_EQ(c.opening.quantity, 10000);
    EXPECT_DOUBLE_EQ(c.received.quantity, 2500 + 500); // purchase and return, not unreceived
    EXPECT_DOUBLE_EQ(c.received.value, 350);
    // The loss of 200 at the sow unit is a record only: it leaves no stock.
    EXPECT_DOUBLE_EQ(c.issued.quantity, 500 + 500 + 1500 + 2000);
    // The sale that never stored what it drew (0.5 kg sold for 90) draws at the average at its
    // place, 885 for 8.5 kg.
    const double atAverage = 0.5 * 885 / 8.5;
    EXPECT_NEAR(c.issued.value, 55 + atAverage + 160 + 200, 1e-9);
    EXPECT_TRUE(c.reconciled);
    EXPECT_DOUBLE_EQ(c.adjustment.quantity,
                     c.closing.quantity - (c.opening.quantity + 3000 - 4500));
    EXPECT_DOUBLE_EQ(ShownStockQuantity(2500, true, 1000), 2.5);
    const StockSummaryLine &f = r.lines[1];
    EXPECT_FALSE(f.reconciled);
    EXPECT_DOUBLE_EQ(f.opening.quantity, f.closing.quantity);
    EXPECT_DOUBLE_EQ(f.adjustment.value, 0);

    // One day: the opening is the stock at the end of the day before.
    params.firstDay = params.lastDay = Day0 - 1;
    const SumStockResult day = CollectSumStock(farm.ctx, params);
    ASSERT_EQ(day.lines.size(), 2u);
    EXPECT_NEAR(day.lines[0].issued.value, atAverage, 1e-9);

    // Esc stops every choice but the set, and leaves the totals out.
    StockReportParams all = paramsOf(StockChoice::All, 26);
    EXPECT_TRUE(CollectSumStock(farm.ctx, all, [] { return false; }).cancelled);
    EXPECT_FALSE(CollectSumStock(farm.ctx, params, [] { return false; }).cancelled);
}

// The writer's cells: "." against "0.00", the unit shown, the lines a page holds.
TEST(StockSummaryWriter, CellsAndPages)
{
    struct Case {
        double quantity;
        bool weight;
        double factor;
        double shown;
    };
    const Case quantities[] = {
        {2500, true, 1000, 2.5}, {2500, false, 1000, 2500}, {2500, true, 0, 0},
        {0.004, false, 1, 0},    {0.005, false, 1, 0.01},
    };
    for (const Case &c : quantities)
        EXPECT_DOUBLE_EQ(ShownStockQuantity(c.quantity, c.weight, c.factor), c.shown) << c.quantity;
    const std::pair<QString, QString> units[] = {{QStringLiteral("กิโลก"), QStringLiteral("กก.")},
                                                 {QStringLiteral("กิโล"), QStringLiteral("กก.")},
                                                 {QStringLiteral("กรัม"), QStringLiteral("กรัม")},
                                                 {QString(), QString()}};
    for (const auto &[name, shown] : units)
        EXPECT_EQ(StockUnitText(name), shown);

    testsupport::TempFolder out;
    struct Page {
        int pageLength;
        int perPage;
    };
    for (const Page page : {Page{26, 21}, Page{37, 32}}) {
        StockReportParams params;
        params.pageLength = page.pageLength;
        SumStockResult r;
        r.listed = true;
        StockSummaryLine counted;
        counted.reconciled = true;
        StockSummaryLine plain;
        r.lines.assign(size_t(page.perPage + 1), plain);
        r.lines[0] = counted;
        const QString path = out.path() + QStringLiteral("/page.txt");
        WriteSumStock(path, params, r);
        const QStringList pages =
            QString::fromUtf8(testsupport::readBytes(path)).split(QLatin1Char('\f'));
        ASSERT_GE(pages.size(), 3);
        const QStringList first = pages[0].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(first.size(), 5 + page.perPage) << page.pageLength;
        // Adjustments: "0.00" for a product reconciled in the period, "." otherwise.
        EXPECT_TRUE(first[5].contains(QStringLiteral("10>0.00|11>0.00|")))
            << first[5].toStdString();
        EXPECT_TRUE(first[6].contains(QStringLiteral("10>.|11>.|"))) << first[6].toStdString();
    }
}

// Vitamin C in kilograms, drawn beyond its stock and bought again (0.3 kg for 90; 0.1, 0.1,
// 0.1 and 0.2 kg drawn; 0.3 kg for 30): the stock's rule sets 0.1 kg at the last average, 30,
// which no row carries. Its line shows that reconciliation, as a line with a count does; salt,
// with neither, shows "."; each printed line adds up, and its figures are the card's.
TEST(StockSummaryWriter, AValueTheRuleSetIsReconciledOnItsLine)
{
    stocktest::StockFarm farm;
    farm.ctx.ReportLevel = 2;
    farm.ctx.ProgramVersion = 3.0;
    farm.ctx.today = Day0;
    const QString folder = farm.farmFolder();
    const int kilo = stocktest::appendRow(
        folder, File::Scale,
        {{fld::ScaleName, QStringLiteral("กิโลกรัม")}, {fld::IsWeight, true}, {fld::StdUnit, 1}});
    const auto product = [&](const QString &name) {
        return stocktest::appendRow(folder, File::Product,
                                    {{fld::ProdName, name},
                                     {fld::ProdClass, 605},
                                     {fld::StdUnit, kilo},
                                     {fld::Deleted, 1}});
    };
    const int vitamin = product(QStringLiteral("วิตามินซี"));
    const int salt = product(QStringLiteral("เกลือ"));
    const int sows = farm.unit(stocktest::Sow);
    const auto row = [&](const QString &file, double date, int code, double amount, double value) {
        std::vector<std::pair<QString, QVariant>> values{{fld::Date, date},
                                                         {fld::ProdCode, code},
                                                         {fld::Amount, amount},
                                                         {fld::PerAmount, amount},
                                                         {fld::TotalValue, value}};
        if (file == File::Purchase)
            values.insert(values.end(), {{fld::GetGoody, true}, {fld::GoInvt, true}});
        else
            values.push_back({fld::TargetUnit, sows});
        stocktest::appendRow(folder, file, values);
    };
    row(File::Purchase, Day0 - 8, vitamin, 0.3, 90);
    for (int day = 7; day >= 5; --day)
        row(File::TranSac, Day0 - day, vitamin, 0.1, 30);
    row(File::TranSac, Day0 - 4, vitamin, 0.2, 60); // beyond the stock, at the last average
    row(File::Purchase, Day0 - 3, vitamin, 0.3, 30);
    row(File::Purchase, Day0 - 40, salt, 10, 50);
    row(File::TranSac, Day0 - 2, salt, 4, 20);

    StockReportParams params = paramsOf(StockChoice::FromSet, 26);
    params.setCodes = {vitamin, salt};
    const SumStockResult result = CollectSumStock(farm.ctx, params);
    testsupport::TempFolder out;
    const QString base = out.path() + QStringLiteral("/250-rule");
    WriteSumStock(base + QStringLiteral(".txt"), params, result);
    reporting::TRepIniFile ini;
    SetStockReportLayout(ini, SumStockReportTitle, params, farm.ctx);
    ini.SetIniFileName(base + QStringLiteral(".ini"));
    ini.WriteIni();
    testsupport::expectGoldenFile(GOLDEN_FILE(QStringLiteral("250-rule.txt")),
                                  base + QStringLiteral(".txt"));
    testsupport::expectGoldenFile(GOLDEN_FILE(QStringLiteral("250-rule.ini")),
                                  base + QStringLiteral(".ini"));

    const StockCardResult card = CollectStockCard(farm.ctx, params);
    ASSERT_EQ(card.products.size(), 2u);
    // The product lines as printed, each as its cells' texts.
    std::vector<QStringList> lines;
    for (const QString &line :
         QString::fromUtf8(testsupport::readBytes(base + QStringLiteral(".txt")))
             .split(QStringLiteral("\r\n"))) {
        QStringList cells;
        for (const testsupport::PrintedCell &c : testsupport::printedCells(line))
            cells << c.text;
        if (cells.size() == 23 && cells[0] != QStringLiteral("รหัส"))
            lines.push_back(cells);
    }
    ASSERT_EQ(lines.size(), 2u);
    using testsupport::printedFigure;
    struct Expected {
        int code;
        bool reconciled;
        double reconciliation;
    };
    const Expected expected[] = {{vitamin, true, 60}, {salt, false, 0}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QStringList &cells = lines[size_t(i)];
        EXPECT_EQ(cells[0].toInt(), expected[i].code);
        EXPECT_EQ(cells[18] != QStringLiteral("."), expected[i].reconciled);
        const double shown[5] = {printedFigure(cells[6]), printedFigure(cells[10]),
                                 printedFigure(cells[14]), printedFigure(cells[18]),
                                 printedFigure(cells[21])};
        EXPECT_NEAR(shown[3], expected[i].reconciliation, 0.005);
        EXPECT_NEAR(shown[0] + shown[1] - shown[2] + shown[3], shown[4], 0.005);
        EXPECT_NEAR(printedFigure(cells[5]) + printedFigure(cells[9]) - printedFigure(cells[13]) +
                        printedFigure(cells[17]),
                    printedFigure(cells[20]), 0.005);
        // The card's figures of the same product.
        StockCardFigures walked;
        for (const StockEvent &e : card.products[size_t(i)].events)
            walked.apply(e);
        const StockSummaryLine &line = result.lines[size_t(i)];
        EXPECT_NEAR(line.received.value, walked.received.value, 1e-9);
        EXPECT_NEAR(line.issued.value, walked.issued.value, 1e-9);
        EXPECT_NEAR(line.adjustment.value, walked.adjustment().value, 1e-9);
        EXPECT_NEAR(line.closing.value, walked.balance.value, 1e-9);
        EXPECT_NEAR(line.adjustment.quantity, walked.adjustment().quantity, 1e-9);
    }
    EXPECT_NEAR(result.totals[3].value, 60, 1e-9);
}

// The stock card of a set of three (corn with every kind of event, fish meal without
// movements, the vitamin no longer in use) on 26-line paper, and the rest by name on
// fanfold paper; the work tables are empty afterwards.
TEST_F(StockSummaryTest, StockCardOfASetOfThree)
{
    const Case cases[] = {
        {"251-set", StockChoice::FromSet, 26, false},
        {"251-record", StockChoice::WithRecord, 37, true},
    };
    for (const Case &c : cases) {
        StockReportParams params = paramsOf(c.choice, c.pageLength, c.byName);
        params.setCodes = {corn, vitamin, fish};
        const StockCardResult result = CollectStockCard(farm.ctx, params);
        expectReport(QString::fromLatin1(c.name), params, StockCardReportTitle,
                     [&](const QString &file) { WriteStockCard(file, params, result); });
        for (const QString &file : {File::StockCardHead, File::StockCardBody}) {
            db::Query q(farm.ctx.zqPrivateDir);
            EXPECT_EQ(q.selectAll(QStringLiteral("select count(*) from {%1}").arg(file))
                          .value(0)
                          .value(0)
                          .toInt(),
                      0)
                << file.toStdString();
        }
    }
}

// The card's running balance: one day's events in event order, the unreceived purchase
// printed with " ???" and no effect, a sale lowering the balance by its drawn value, a
// count setting the balance.
TEST_F(StockSummaryTest, StockCardBalance)
{
    StockReportParams params = paramsOf(StockChoice::FromSet, 26);
    params.setCodes = {corn};
    const StockCardResult r = CollectStockCard(farm.ctx, params);
    ASSERT_EQ(r.products.size(), 1u);
    std::vector<int> events;
    for (const StockEvent &e : r.products[0].events)
        events.push_back(e.event);
    // Day0 - 3: a withdrawal (22) before the corn used in feed (24).
    const std::vector<int> expected{StockCardOpening, 11, 11, 22, 24, 21, 23, 21, 99, 12};
    EXPECT_EQ(events, expected);
    const QString path = out.path() + QStringLiteral("/card.txt");
    WriteStockCard(path, params, r);
    const QString text = QString::fromUtf8(testsupport::readBytes(path));
    EXPECT_TRUE(text.contains(QStringLiteral("12<ซื้อ ???|"))) << text.toStdString();
}
