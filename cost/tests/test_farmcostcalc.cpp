// The farm statements against hand-worked values: maps, layouts and the farm lines.
#include "cost/costwriter.h"
#include "cost/farmcostdef.h"
#include "cost/tests/costtestfarm.h"
#include "cost/costsource.h"
#include "cost/unitcostproc.h"

#include <gtest/gtest.h>

using namespace cost;
using costtest::day;
using costtest::FakeServices;

namespace {

// Monthly periods of a farm of the herd type, every window equal to its period.
FcostState farmState(int n, double lastDay, int herdType, bool expense)
{
    FcostState def;
    def.PeriodCount = n;
    def.ColumnCount = n + 1;
    def.LastDay = lastDay;
    def.ExpenseMode = expense;
    def.Farm.HerdType = herdType;
    def.Farm.MainClass = herdType == 2 ? 622 : 623;
    UcostProc::SetStagePeriods(def.Farm.Periods, n, 1, 1, Months, lastDay);
    UcostProc::SetTotalColumn(def.Farm.Periods, n + 1);
    return def;
}

double noStock(int, double)
{
    return 0;
}

} // namespace

TEST(FarmMaps, ClassesPayClassesAndSales)
{
    struct Case {
        int cls;
        std::vector<std::pair<int, double>> lines; // value 100, standard 7, quantity 3
    };
    const Case classes[] = {{601, {{26, 100}}},
                            {605, {{30, 100}}},
                            {626, {{30, 100}}},
                            {608, {{24, 100}}},
                            {610, {{33, 100}, {91, 100}, {92, 7}}},
                            {615, {{33, 100}, {91, 100}, {92, 7}}},
                            {612, {{35, 100}}},
                            {614, {{10, 100}, {4, 7}}},
                            {617, {{8, 100}, {0, 3}, {1, 7}}},
                            {619, {{9, 100}, {2, 3}, {3, 7}}},
                            {621, {{11, 100}, {5, 3}}},
                            {623, {{13, 100}, {7, 3}}},
                            {618, {}},
                            {627, {}}};
    for (const Case &c : classes) {
        SCOPED_TRACE(c.cls);
        FarmLineTable t{}, want{};
        FcostProc::AddFarmClassAmount(c.cls, 1, t, 100, 7, 3);
        for (const auto &[line, v] : c.lines)
            want[size_t(line)][1] += v;
        EXPECT_EQ(t, want);
    }
    for (const auto &[payClass, line] :
         {std::pair{805, 36}, {801, 37}, {821, 55}, {822, 54}, {823, 56}, {808, 57}}) {
        FarmLineTable t{};
        FcostProc::AddFarmPayAmount(payClass, 1, t, 9);
        EXPECT_EQ(t[size_t(line)][1], 9) << payClass;
    }
    const Case sales[] = {
        {616, {{59, 7}, {60, 100}}},
        {618, {{75, 3}, {77, 100}, {76, 7}}},
        {620, {{71, 3}, {73, 100}, {72, 7}}},
        {623, {{69, 3}, {70, 100}, {90, 7}, {86, 3}, {87, 7}}}, // the main class
        {625, {{79, 3}, {80, 100}}},
        {627, {{83, 100}}},
    };
    for (const Case &c : sales) {
        SCOPED_TRACE(c.cls);
        FarmLineTable t{}, want{};
        FcostProc::AddFarmSaleAmount(c.cls, 623, 1, t, 100, 7, 3);
        for (const auto &[line, v] : c.lines)
            want[size_t(line)][1] += v;
        EXPECT_EQ(t, want);
    }
    CostLayout cost, expense;
    FcostDef::BuildFarmCostLayout(cost);
    FcostDef::BuildFarmExpenseLayout(expense);
    EXPECT_EQ(cost.LineGroups[1].Title, cost.LineGroups[2].Title);
    EXPECT_EQ(cost.LineCaptions[24], QStringLiteral("ค่าวัสดุเชื้อเพลิง"));
    EXPECT_EQ(cost.LineCaptions[57], QStringLiteral("อื่นๆ"));
    EXPECT_EQ(expense.LineCaptions[58], QStringLiteral("รายจ่ายรวมทั้งสิ้น"));
    EXPECT_EQ(expense.LineCaptions[106], QStringLiteral("รายรับเหนือรายจ่าย"));
    EXPECT_TRUE(cost.LineCaptions[106].isEmpty());
}

TEST(FarmLines, PurchasesStockHoldingSalesRatesAndIncome)
{
    CostFarm farm = costtest::smallFarm();
    const double last = day(2025, 3, 31);
    farm.purchases = {{day(2025, 1, 5), costtest::Finisher, 610, 10, 1000, 9000, true},
                      {day(2025, 1, 6), costtest::Finisher, 610, 10, 1000, 8000, false},
                      {day(2025, 1, 7), 0, 601, 1, 1, 500, false}}; // no unit: left out
    farm.returns = {{day(2025, 2, 3), costtest::Finisher, 601, 1, 10, 180}};
    farm.sales = {{day(2025, 1, 20), costtest::Finisher, 623, 100, 10000, 500000},
                  {day(2025, 2, 20), costtest::Nursery, 622, 50, 1000, 60000},
                  {day(2025, 3, 20), costtest::Sow, 621, 40, 300, 20000}};
    farm.sortByDate();
    FakeServices services;
    services.byDate[{costtest::Sow, day(2025, 1, 31)}].Sow = 100;
    services.byDate[{costtest::Sow, day(2025, 2, 28)}].Sow = 110;
    services.byDate[{costtest::Sow, day(2025, 3, 31)}].Sow = 120;

    FcostState def = farmState(3, last, 1, false);
    def.PriceType = StandardPrice;
    def.StockRate = 12;
    def.FixedBreederDepreciation = false;
    ASSERT_TRUE(ComputeFarm(def, farm, services,
                            [](int prod, double) { return prod == 601 ? 120000.0 : 0.0; }));
    const auto &t = def.Lines;
    // Only the feed not marked to go into stock is a cost at once.
    EXPECT_DOUBLE_EQ(t[33][1], 8000);
    EXPECT_DOUBLE_EQ(t[26][2], -250); // the standard-priced return, negative once
    EXPECT_DOUBLE_EQ(t[101][1], 120000);
    EXPECT_DOUBLE_EQ(t[102][1], 1200);
    EXPECT_DOUBLE_EQ(t[98][4], 330);
    const double days = last - day(2025, 1, 1) + 1;
    EXPECT_DOUBLE_EQ(t[99][4], 100.0 / 330 * 365 / days * 3);
    // A farrow-to-finish farm takes the weaners and nursery pigs sold off its net cost.
    EXPECT_DOUBLE_EQ(t[105][2], 60000);
    EXPECT_DOUBLE_EQ(t[105][3], 20000);
    EXPECT_DOUBLE_EQ(t[85][2], t[58][2] - 60000);
    EXPECT_DOUBLE_EQ(t[84][4], 580000);

    FcostState finishing = farmState(3, last, 3, false);
    ASSERT_TRUE(ComputeFarm(finishing, farm, services, &noStock));
    EXPECT_DOUBLE_EQ(finishing.Lines[105][2], 60000);
    EXPECT_DOUBLE_EQ(finishing.Lines[105][3], 0);

    // The expense statement: income over expenses, negative when short, printed as a number.
    FcostState expense = farmState(1, day(2025, 2, 28), 1, true);
    farm.payments = {{day(2025, 2, 1), day(2025, 2, 28), costtest::Office, 815, 900000}};
    ASSERT_TRUE(ComputeFarm(expense, farm, services, &noStock));
    EXPECT_DOUBLE_EQ(expense.Lines[106][1], 60000 - 900000 + 180); // actual prices
    EXPECT_EQ(SignedCostNumber(expense.Lines[106][1]), QStringLiteral("-839,820.0"));
    EXPECT_EQ(CostNumber(expense.Lines[106][1]), QStringLiteral("."));
    EXPECT_EQ(CostNumber(1234567.25), QStringLiteral("1,234,567.3"));
    EXPECT_EQ(CostNumber(0.04), QStringLiteral("0.0"));
}

TEST(FarmLines, WindowsScaleFlowsButNotLevels)
{
    CostFarm farm = costtest::smallFarm();
    farm.withdrawals = {{day(2025, 6, 10), costtest::Finisher, 601, 1, 1, 600}};
    FakeServices services;
    services.pigs[costtest::Sow].Sow = 100;
    FcostState def = farmState(1, day(2025, 6, 30), 1, false);
    UcostProc::SetStagePeriods(def.Farm.Periods, 1, 31, 30, Days, day(2025, 6, 30)); // window 60
    UcostProc::SetTotalColumn(def.Farm.Periods, 2);
    def.StockRate = 12;
    ASSERT_TRUE(ComputeFarm(def, farm, services, [](int, double) { return 120000.0; }));
    EXPECT_DOUBLE_EQ(def.Lines[26][1], 300);
    EXPECT_DOUBLE_EQ(def.Lines[98][1], 100);
    EXPECT_DOUBLE_EQ(def.Lines[102][1], 1200.0 * 5);
}

// Report 206's totals are the sums of the lines it prints above them, whatever the window:
// the cost lines of the first three groups (but the head counts bought and the stock value,
// a level) make the total cost; the net cost, the cost per head and per kilogram follow from
// the printed total, early income and output. The holding cost is a level of the period, as
// the stock value: February 2024 with a 148-day window, a barn's 2,900 and a holding cost of
// 960 (1% of 96,000) make 3,860.
TEST(FarmLines, TotalsAreTheSumsOfThePrintedLines)
{
    struct Case {
        const char *what;
        int periods;
        double lastDay;
        int lag;      // the window starts lag - 1 days before each period
        double total; // the first period's total cost, when given
    };
    const Case cases[] = {
        {"February with a window of 148 days", 1, day(2024, 2, 29), 120, 3860},
        {"three months, each its own window", 3, day(2025, 3, 31), 1, 0},
        {"two months with windows", 2, day(2025, 2, 28), 31, 0},
    };
    CostLayout layout;
    FcostDef::BuildFarmCostLayout(layout);
    std::vector<int> costLines;
    for (int g = 1; g <= 3; ++g)
        for (int pos = layout.LineGroups[size_t(g)].FirstLine;
             pos <= layout.LineGroups[size_t(g)].LastLine; ++pos) {
            const int line = layout.LineOrder[size_t(pos)];
            if (!(line >= FarmLine::SemenBought && line <= FarmLine::FinishersBought) &&
                line != FarmLine::StockValue && line != FarmLine::TotalCost)
                costLines.push_back(line);
        }
    ASSERT_NE(std::find(costLines.begin(), costLines.end(), FarmLine::StockHoldingCost),
              costLines.end());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FcostState def = farmState(c.periods, c.lastDay, 1, false);
        UcostProc::SetStagePeriods(def.Farm.Periods, c.periods, c.lag, 1, Months, c.lastDay);
        UcostProc::SetTotalColumn(def.Farm.Periods, c.periods + 1);
        const PeriodRecord &p = def.Farm.Periods;
        CostFarm farm = costtest::smallFarm();
        // The barn's payment over the first window: 2,900 of it falls in February 2024.
        farm.payments = {
            {p.WindowStart[1], p.EndDate[1], costtest::Finisher, 808,
             2900.0 * (p.EndDate[1] - p.WindowStart[1] + 1) / (p.EndDate[1] - p.StartDate[1] + 1)}};
        for (int k = 1; k <= c.periods; ++k) {
            const double mid = p.StartDate[size_t(k)] + 9;
            if (c.total == 0) {
                farm.withdrawals.push_back({mid, costtest::Finisher, 601, 1, 10, 700.0 * k});
                farm.purchases.push_back({mid, costtest::Finisher, 610, 2, 2000, 1300, false});
            }
            farm.sales.push_back({mid + 1, costtest::Finisher, 623, 90.0 + k, 9500, 450000});
            farm.sales.push_back({mid + 2, costtest::Sow, 621, 40, 300, 20000});
        }
        farm.sortByDate();
        FakeServices services;
        if (c.total == 0)
            services.pigs[costtest::Sow].Sow = 100;
        def.StockRate = 12;
        ASSERT_TRUE(ComputeFarm(def, farm, services, [](int, double) { return 19200.0; }));
        const auto &t = def.Lines;
        for (size_t col = 1; col <= size_t(c.periods + 1); ++col) {
            SCOPED_TRACE(col);
            double printed = 0;
            for (int line : costLines)
                printed += t[size_t(line)][col];
            EXPECT_NEAR(t[FarmLine::TotalCost][col], printed, 1e-6);
            EXPECT_NEAR(t[FarmLine::NetCost][col],
                        t[FarmLine::TotalCost][col] - t[FarmLine::EarlyIncome][col], 1e-6);
            EXPECT_NEAR(t[FarmLine::CostPerHead][col],
                        t[FarmLine::NetCost][col] / t[FarmLine::OutputHead][col], 1e-9);
            EXPECT_NEAR(t[FarmLine::CostPerWeight][col],
                        t[FarmLine::NetCost][col] / t[FarmLine::OutputWeight][col], 1e-9);
        }
        EXPECT_DOUBLE_EQ(t[FarmLine::StockHoldingCost][1], 960);
        if (c.total > 0) {
            EXPECT_NEAR(t[FarmLine::OtherPayments][1], 2900, 1e-6);
            EXPECT_NEAR(t[FarmLine::TotalCost][1], c.total, 1e-6);
        }
    }
}
