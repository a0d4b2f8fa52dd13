// The cost and expense reports on a small hand-built farm, checked byte for byte against the
// reference files beside this test. After a deliberate writer change:
//   TELLORN_UPDATE_GOLDEN=1 build/tests/cost_test_costreports
// rewrites them (and fails, naming each file that changed); read the diff before committing.
#include "cost/tests/busypigcounts.h"
#include "cost/tests/costdbfarm.h"
#include "cost/costsource.h"
#include "cost/farmcostwriter.h"
#include "cost/unitcostwriter.h"
#include "db/errors.h"
#include "db/retry.h"
#include "db/table.h"
#include "core/messages.h"
#include "farmdata/herdparams.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace cost;
using costtest::dbDay;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void expectGolden(const QString &written, const QString &name)
{
    const QString reference = QStringLiteral(TELLORN_TEST_SOURCE_DIR "/golden/") + name;
    const QByteArray actual = readAll(written);
    ASSERT_FALSE(actual.isEmpty()) << name.toStdString();
    if (qEnvironmentVariableIntValue("TELLORN_UPDATE_GOLDEN") == 1) {
        if (readAll(reference) != actual) {
            QDir().mkpath(QFileInfo(reference).path());
            QFile f(reference);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(actual);
            ADD_FAILURE() << "rewritten: " << name.toStdString();
        }
        return;
    }
    EXPECT_EQ(actual, readAll(reference))
        << name.toStdString() << " (TELLORN_UPDATE_GOLDEN=1 writes it from this run)";
}

UnitCostParams unitState(costtest::CostDbFarm &farm, const QString &unit)
{
    UnitCostParams def;
    def.LastDay = dbDay(2023, 2, 28);
    def.PeriodLength = 1;
    def.PeriodUnit = Months;
    def.PeriodCount = 2;
    def.Lags = costtest::fixtureLags();
    def.UnitRef = farm.unit(unit);
    return def;
}

// The statement collected, and written to base + ".txt" unless the run was stopped.
UnitCostResult runUnit(UnitCostParams params, UnitStatement statement, core::GlobalContext &ctx,
                       const QString &base, core::ProgressWindow *progress = nullptr)
{
    params.Statement = statement;
    UnitCostResult result = CollectUnitCost(params, ctx, progress);
    if (!result.cancelled)
        WriteUnitCostReport(base + QStringLiteral(".txt"), result);
    return result;
}

} // namespace

TEST(CostReports, UnitSectionAndComparisonReportsMatchTheirReferences)
{
    costtest::CostDbFarm farm;
    const QString out = farm.ctx.zqPrivateDir;
    struct Case {
        const char *file;
        QString unit;
        UnitStatement statement;
        std::function<void(UnitCostParams &)> set;
    };
    QStringList fourteen{stocktest::Sow,           stocktest::Boar,      stocktest::Parent,
                         stocktest::Parent2,       stocktest::Nursery,   stocktest::Finisher,
                         stocktest::Gilt,          stocktest::SaleHouse, stocktest::FeedHouse,
                         farmdata::OfficeUnitName, stocktest::Finisher,  stocktest::Nursery,
                         stocktest::Sow,           stocktest::Gilt};
    const Case cases[] = {
        {"202.txt", stocktest::Finisher, UnitStatement::UnitCost, nullptr},
        {"202-sow.txt", stocktest::Sow, UnitStatement::UnitCost, nullptr},
        {"204.txt", stocktest::Sow, UnitStatement::UnitExpense, nullptr},
        {"204-office.txt", farmdata::OfficeUnitName, UnitStatement::UnitExpense, nullptr},
        {"210.txt", QString(), UnitStatement::StageCost,
         [](UnitCostParams &d) {
             d.StageType = 4;
             d.PrintAllStages = true;
         }},
        {"211.txt", QString(), UnitStatement::StageExpense,
         [](UnitCostParams &d) { d.StageType = 2; }},
        {"203.txt", QString(), UnitStatement::UnitCostCompare,
         [&](UnitCostParams &d) { d.CompareUnitNames = fourteen; }},
        {"205.txt", QString(), UnitStatement::UnitExpenseCompare,
         [&](UnitCostParams &d) {
             d.CompareUnitNames = {stocktest::Sow, stocktest::Parent, stocktest::Parent2};
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        UnitCostParams def = unitState(farm, c.unit);
        if (c.set)
            c.set(def);
        const QString base = out + QFileInfo(QString::fromLatin1(c.file)).completeBaseName();
        const UnitCostResult result = runUnit(def, c.statement, farm.ctx, base);
        EXPECT_FALSE(result.cancelled);
        EXPECT_TRUE(result.missingUnits.isEmpty());
        expectGolden(base + QStringLiteral(".txt"), QString::fromLatin1(c.file));
    }
    EXPECT_TRUE(farm.messages.shownTexts().isEmpty());
}

TEST(CostReports, FarmReportsMatchTheirReferences)
{
    costtest::CostDbFarm farm;
    for (const bool expense : {false, true}) {
        FarmCostParams def;
        def.Statement = expense ? FarmStatement::FarmExpense : FarmStatement::FarmCost;
        def.FarmName = farm.ctx.FarmName.toLower(); // found whatever the case
        def.LastDay = dbDay(2023, 2, 28);
        def.PeriodCount = 2;
        def.StockRate = expense ? 0 : 12;
        const QString name = expense ? QStringLiteral("208") : QStringLiteral("206");
        const QString base = farm.ctx.zqPrivateDir + name;
        FarmCostResult result = CollectFarmCost(def, farm.ctx, nullptr);
        ASSERT_FALSE(result.cancelled);
        WriteFarmCostReport(base + QStringLiteral(".txt"), result);
        if (!expense) {
            // 31 January: the feed counted (120,000), bought for stock (11,000) and drawn
            // (5,000); the mixed feed: 3,000 drawn before any was mixed, at the 36,000 its row
            // carries, then 10,000 mixed worth 100,000: 7,000 worth 64,000; the ingredients
            // (40,000) and consumables (2,000) drawn without stock.
            EXPECT_DOUBLE_EQ(result.state->Lines[101][1], 148000);
            EXPECT_DOUBLE_EQ(result.state->Lines[102][1], 1480);
        }
        expectGolden(base + QStringLiteral(".txt"), name + QStringLiteral(".txt"));
    }
}

// A comparison whose first name is not a unit still prices the others' transfers, and says
// which names it did not find.
TEST(CostReports, ComparisonStartsAtTheFirstNameFound)
{
    costtest::CostDbFarm farm;
    UnitCostParams def = unitState(farm, {});
    def.CompareUnitNames = {QStringLiteral("NOSUCH"), stocktest::SaleHouse, stocktest::Finisher};
    const UnitCostResult result = runUnit(def, UnitStatement::UnitCostCompare, farm.ctx,
                                          farm.ctx.zqPrivateDir + QStringLiteral("c"));
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.missingUnits, QStringList{QStringLiteral("NOSUCH")});
    // The sale house's finishers come priced at the finishing section's cost per head.
    const auto &table = result.state->CompareTable;
    EXPECT_DOUBLE_EQ(table[8][2], 30);
    EXPECT_GT(table[23][2], 0);
    EXPECT_EQ(table[23][1], 0);
}

TEST(CostReports, AUnitNoLongerInTheTableGivesEmptyColumns)
{
    costtest::CostDbFarm farm;
    UnitCostParams def = unitState(farm, {});
    def.UnitRef = 99999;
    const QString base = farm.ctx.zqPrivateDir + QStringLiteral("gone");
    ASSERT_FALSE(runUnit(def, UnitStatement::UnitCost, farm.ctx, base).cancelled);
    const QString text = QString::fromUtf8(readAll(base + QStringLiteral(".txt")));
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\d\\.\\d"))));
}

// Another workstation's pig count screen holds "CheckPigInv.DB": the run stops with the
// table layer's busy error and writes no report.
TEST(CostReports, APigCountHeldElsewhereStopsTheRunWithTheBusyError)
{
    costtest::CostDbFarm farm;
    const UnitCostParams def = unitState(farm, stocktest::Sow);
    const QString base = farm.ctx.zqPrivateDir + QStringLiteral("busy");
    costtest::expectBusyWhilePigCountsHeld(
        farm.farmFolder(), [&] { runUnit(def, UnitStatement::UnitExpense, farm.ctx, base); });
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".txt")));
    EXPECT_TRUE(farm.messages.shownTexts().isEmpty());
}

// Esc in the progress window ends the run at the next step: no report, the window closed.
TEST(CostReports, EscStopsTheRunAndNothingIsWritten)
{
    costtest::CostDbFarm farm;
    for (const int esc : {1, 4}) {
        SCOPED_TRACE(esc);
        farm.messages.pressEscAtUpdate(esc);
        std::unique_ptr<core::ProgressWindow> progress = core::messages().createProgressWindow();
        const UnitCostParams def = unitState(farm, stocktest::Finisher);
        const QString base = farm.ctx.zqPrivateDir + QStringLiteral("esc");
        EXPECT_TRUE(
            runUnit(def, UnitStatement::UnitCost, farm.ctx, base, progress.get()).cancelled);
        EXPECT_FALSE(QFile::exists(base + QStringLiteral(".txt")));
        EXPECT_FALSE(farm.messages.progressWindows().back()->visible);
    }
}

// The engines read parameters into their own copy; a unit name that is not one path
// component is refused, not turned into a path elsewhere.
TEST(CostReports, HerdParametersStayTheEnginesOwn)
{
    costtest::CostDbFarm farm;
    farmdata::programHerdParams().Breeder.SowInValue = 1234;
    const UnitCostParams def = unitState(farm, stocktest::Sow);
    ASSERT_FALSE(
        runUnit(def, UnitStatement::UnitCost, farm.ctx, farm.ctx.zqPrivateDir + QStringLiteral("p"))
            .cancelled);
    EXPECT_EQ(farmdata::programHerdParams().Breeder.SowInValue, 1234);
    farmdata::programHerdParams() = {};

    CostSource source(farm.ctx, nullptr);
    CostUnit odd;
    odd.UnitName = QStringLiteral("../SOW");
    EXPECT_THROW(source.UnitParams(&odd), db::DbError);
    odd.UnitName = QStringLiteral("SOW*");
    EXPECT_NO_THROW(source.UnitParams(&odd)); // a deleted unit's mark is not part of its file
}
