// The cash flow report: its periods, rows and forecast steps with hand-worked figures, and
// its text and layout files on a small hand-built farm against the reference files beside
// this test. After a deliberate writer change:
//   TELLORN_UPDATE_GOLDEN=1 build/tests/cashreports_test_cashflow
// rewrites them (and fails, naming each file that changed); read the diff before committing.
#include "cashreports/cashflowwriter.h"
#include "cashreports/cashflowrows.h"
#include "cashreports/cashreportkit.h"
#include "cashreports/moneyoptions.h"
#include "cashreports/tests/cashflowfarm.h"

#include "core/numformat.h"
#include "testsupport/sowbuilder.h"
#include "core/messages.h"
#include "reporting/repdata.h"
#include "reporting/reportlayout.h"
#include "testsupport/golden.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace cashreports;
using cashtest::day;

namespace {

// Period-unit codes as CashFlowParams takes them, named here so the cases read plainly.
constexpr int Month = 2, Day = 1, Week = 4;

// Dates are compared as text so that a failure prints a readable date rather than a serial number.
QString dateText(double d)
{
    return ZqDate::ThaiDateText(1, d);
}

} // namespace

TEST(CashFlowPeriods, HistoryEndsOnAMonthEndAndTheForecastStartsOnAFirst)
{
    // Each case gives the history's last day, unit, length and count, with the expected start and
    // end of the last period and the start of the first.
    struct Case {
        double lastDay;
        int unit, length, n;
        double lastStart, lastEnd, firstStart;
    } cases[] = {
        {day(2023, 5, 15), Month, 1, 6, day(2023, 4, 1), day(2023, 4, 30), day(2022, 11, 1)},
        {day(2023, 5, 28), Month, 1, 6, day(2023, 5, 1), day(2023, 5, 31), day(2022, 12, 1)},
        {day(2023, 5, 28), Week, 2, 3, day(2023, 5, 15), day(2023, 5, 28), day(2023, 4, 17)},
        {day(2023, 5, 28), Day, 10, 2, day(2023, 5, 19), day(2023, 5, 28), day(2023, 5, 9)},
        // A stored count beyond the table is held to 12 periods.
        {day(2023, 5, 28), Month, 1, 40, day(2023, 5, 1), day(2023, 5, 31), day(2022, 6, 1)},
    };
    // 15 May is not taken as a month's end, so six months end with April and start on 1 November
    // 2022; two-week periods ending 28 May run 15 to 28 May, and three of them reach back to 17
    // April; ten-day periods give 19 to 28 May and 9 to 18 May.
    for (const Case &c : cases) {
        CashFlowParams p;
        p.lastDay = c.lastDay;
        p.periodUnit = c.unit;
        p.periodLength = c.length;
        p.periods = c.n;
        const CashPeriods h = HistoryPeriods(p);
        // The expected count is the stored count held to 1..12, so 40 gives 12 months back to 1
        // June 2022.
        const int n = std::clamp(c.n, 1, 12);
        ASSERT_EQ(h.count, n);
        EXPECT_EQ(dateText(h.start[size_t(n)]), dateText(c.lastStart))
            << dateText(c.lastDay).toStdString();
        EXPECT_EQ(dateText(h.end[size_t(n)]), dateText(c.lastEnd));
        EXPECT_EQ(dateText(h.start[1]), dateText(c.firstStart));
        // Slot n + 1 spans the whole history: the first period's start and the last period's end.
        EXPECT_EQ(h.start[size_t(n + 1)], h.start[1]);
        EXPECT_EQ(h.end[size_t(n + 1)], h.end[size_t(n)]);
    }

    struct First {
        double firstDay;
        int unit, m;
        double start, lastEnd;
    } firsts[] = {
        {day(2023, 1, 10), Month, 2, day(2023, 1, 1), day(2023, 2, 28)},
        {day(2023, 1, 28), Month, 1, day(2023, 2, 1), day(2023, 2, 28)},
        {day(2023, 1, 28), Day, 3, day(2023, 1, 28), day(2023, 1, 30)},
        {day(2023, 1, 28), Month, 0, day(2023, 2, 1), day(2023, 2, 28)}, // held to 1
    };
    // From 10 January the monthly forecast starts on the 1st of that month, and from 28 January on
    // the 1st of the next; a day unit starts on the day itself, so three one-day periods end on 30
    // January; the count is held to 1..8.
    for (const First &f : firsts) {
        CashFlowParams p;
        p.firstForecastDay = f.firstDay;
        p.forecastUnit = f.unit;
        p.forecastLength = 1;
        p.forecastPeriods = f.m;
        const CashPeriods fp = ForecastPeriods(p);
        EXPECT_EQ(dateText(fp.start[1]), dateText(f.start)) << dateText(f.firstDay).toStdString();
        EXPECT_EQ(dateText(fp.end[size_t(fp.count)]), dateText(f.lastEnd));
        EXPECT_EQ(fp.count, std::clamp(f.m, 1, 8));
    }
}

TEST(CashFlowRows, ClassesAndPayClassesGoToTheirRows)
{
    struct Case {
        char kind; // s sale, p purchase, P payment, R receipt
        int code;
        std::vector<int> rows; // rows that receive the amount
    } cases[] = {
        {'s', 601, {22, 38}}, {'s', 626, {37, 38}}, {'s', 623, {5, 13}}, {'s', 621, {6, 14}},
        {'s', 622, {6, 14}},  {'s', 627, {21}},     {'s', 613, {}},      {'p', 601, {52}},
        {'p', 614, {64}},     {'p', 623, {44, 48}}, {'p', 615, {}},      {'p', 618, {}},
        {'P', 801, {65}},     {'P', 809, {72}},     {'P', 808, {81}},    {'P', 818, {81}},
        {'P', 850, {81}},     {'P', 823, {86}},     {'R', 901, {39}},    {'R', 905, {42}},
        {'R', 903, {}},
    };
    for (const Case &c : cases) {
        // A fresh table for each case, so every nonzero cell of period 2 comes from this one call
        // with amount 100 and count 3.
        CashFlowTable table{};
        switch (c.kind) {
        case 's':
            AddSaleToCashFlow(table, c.code, 2, 100, 3);
            break;
        case 'p':
            AddPurchaseToCashFlow(table, c.code, 2, 100, 3);
            break;
        case 'P':
            AddPaymentToCashFlow(table, c.code, 2, 100);
            break;
        default:
            AddReceiptToCashFlow(table, c.code, 2, 100);
            break;
        }
        std::vector<int> touched;
        // Rows are collected in ascending order to match the expected lists; an empty list means
        // the code lands in no row.
        for (int r = 0; r < CashFlowRows; ++r) {
            if (table[2][size_t(r)] != 0)
                touched.push_back(r);
        }
        EXPECT_EQ(touched, c.rows) << c.kind << c.code;
    }

    // Totals: receipts leave out the input rows 22 to 37 (row 38 holds them once).
    CashFlowTable table{};
    AddSaleToCashFlow(table, 601, 1, 500, 0);
    AddSaleToCashFlow(table, 623, 1, 1000, 10);
    AddPaymentToCashFlow(table, 815, 1, 2000);
    AddPurchaseToCashFlow(table, 623, 2, 300, 2);
    // With two periods, column 3 is the total column. Row 88 of period 1 is 500 + 1000, row 89 is
    // the 2000 payment and row 90 is their difference, -500. Period 2's 300 purchase makes the
    // total net -800, and row 5 totals the 10 head sold.
    TotalCashFlowTable(table, 2);
    EXPECT_EQ(table[1][88], 1500);
    EXPECT_EQ(table[1][89], 2000);
    EXPECT_EQ(table[1][90], -500);
    EXPECT_EQ(table[3][90], -800);
    EXPECT_EQ(table[3][5], 10);
}

TEST(CashFlowHistory, AnUnreceivedPurchaseFallsDueFromItsOrderDay)
{
    struct Case {
        double date;
        int daysToGet;
        double dateGet;
        int credit;
        double due;
    } cases[] = {
        {day(2023, 1, 10), 5, 0, 30, day(2023, 2, 14)},                // blank
        {day(2023, 1, 10), 5, ZqDate::NoDate, 30, day(2023, 2, 14)},   // 31/12/1960
        {day(2023, 1, 10), 5, day(2023, 1, 20), 30, day(2023, 2, 19)}, // received
    };
    // Not received: 10 January + 5 days to get + 30 days' credit = 14 February, and the no-date
    // value counts as blank; received: 20 January + 30 = 19 February, so daysToGet no longer adds.
    for (const Case &c : cases)
        EXPECT_EQ(dateText(DueDay(c.date, c.daysToGet, c.dateGet, c.credit)), dateText(c.due));
}

TEST(CashFlowForecast, BreedingCountsAndHeatsFromTheSowHistories)
{
    CashFlowParams p;
    p.farrowRate = 85;
    p.nurseRate = 1.5;
    p.weanPerLit = 10;
    int farrowed = 0, weaned = 0, piglets = 0;
    // From 85: 85 × 85% = 72.25, rounded to 72 farrowed; 72.25 less 1.5% = 71.17, rounded to 71
    // weaned; 71.17 × 10 = 711.7, rounded to 712 piglets. Each step works on the unrounded figure
    // before it.
    BreedingCounts(p, 85, farrowed, weaned, piglets);
    EXPECT_EQ(farrowed, 72);
    EXPECT_EQ(weaned, 71);
    EXPECT_EQ(piglets, 712);
    // core::Round takes halves to the even neighbour.
    EXPECT_EQ(core::Round(12.5), 12);
    EXPECT_EQ(core::Round(13.5), 14);

    // Two 30-day mating windows, days 0–29 and 30–59, the group's first and last periods.
    MatingGroup group;
    group.groupPeriods = 2;
    group.firstPeriod = 1;
    group.lastPeriod = 2;
    group.mateStart[1] = testfixture::day(0);
    group.mateEnd[1] = testfixture::day(29);
    group.mateStart[2] = testfixture::day(30);
    group.mateEnd[2] = testfixture::day(59);
    // Served twice within 10 days (one heat), then again 21 days later; a boar has none.
    CountGroupServices(
        group, testfixture::SowBuilder().entry(-100).service(5).service(12).service(33).build());
    CountGroupServices(
        group,
        testfixture::SowBuilder(QStringLiteral("B1"), QStringLiteral("B")).boarEntry(-100).build());
    // The services on days 5 and 12 count as one sow mated in window 1, with day 5 as both the
    // first and the last service; day 33 starts a new heat in window 2; the boar adds nothing.
    EXPECT_EQ(group.sowsMated[1], 1);
    EXPECT_EQ(group.sowsMated[2], 1);
    EXPECT_EQ(group.firstService[1], testfixture::day(5));
    EXPECT_EQ(group.lastService[1], testfixture::day(5));
    EXPECT_EQ(group.firstService[2], testfixture::day(33));
}

TEST(CashFlowForecast, MoneyRowsAndOldDataTakeWhatTheHistoryAndTheEarlierCycleGive)
{
    CashFlowParams p;
    // With the last period as base, April's 3000 over its 30 days is 100 a day, and May's 31 days
    // give 3100.
    p.lastPeriodBase = true;
    CashFlowResult r;
    r.history.count = 2;
    r.history.start = {0, day(2023, 3, 1), day(2023, 4, 1), day(2023, 3, 1)};
    r.history.end = {0, day(2023, 3, 31), day(2023, 4, 30), day(2023, 4, 30)};
    r.historyTable[2][72] = 3000; // telephone in a 30-day last period
    r.historyTable[3][72] = 6100;
    r.historyTable[2][5] = 99; // a predicted row is not taken from the history
    r.forecastPeriods.count = 1;
    r.forecastPeriods.start[1] = day(2023, 5, 1);
    r.forecastPeriods.end[1] = day(2023, 5, 31);
    ForecastMoneyRows(p, r);
    EXPECT_DOUBLE_EQ(r.forecastTable[1][72], 3100);
    EXPECT_EQ(r.forecastTable[1][5], 0);
    p.lastPeriodBase = false; // 6,100 over 61 days
    ForecastMoneyRows(p, r);
    // March and April together also come to 100 a day, so both bases give the same 3100 here.
    EXPECT_DOUBLE_EQ(r.forecastTable[1][72], 3100);

    // Period 3 mates one cycle (5 + 21 + 114 days) after period 1's window; period 4 has no
    // earlier window.
    CashFlowResult old;
    old.forecastPeriods.count = 4;
    const double base = day(2023, 1, 1);
    for (int j = 1; j <= 4; ++j) {
        // Windows start 30 days apart except window 3, at day 150. Stepping it back 140 days lands
        // on day 10, inside window 1's days 0–29. Window 4, moved to day 400, steps back to day
        // 260, which is inside no window.
        old.nurseryStage.mateStart[size_t(j)] = base + (j == 3 ? 140 + 10 : (j - 1) * 30);
        old.nurseryStage.mateEnd[size_t(j)] = old.nurseryStage.mateStart[size_t(j)] + 29;
        old.nurseryStage.source[size_t(j)] = j <= 2 ? 2 : 3;
    }
    old.nurseryStage.mateStart[4] = base + 400;
    old.nurseryGroup.pigletsWeaned[1] = 700;
    old.nurseryGroup.pigletsWeaned[2] = 650;
    // Window 3 therefore takes window 1's 700 weaned piglets, both in the nursery group and in
    // forecast row 6, while window 4 keeps 0.
    CarryOldData(CashFlowParams{}, old);
    EXPECT_EQ(old.nurseryGroup.pigletsWeaned[3], 700);
    EXPECT_EQ(old.forecastTable[3][6], 700);
    EXPECT_EQ(old.nurseryGroup.pigletsWeaned[4], 0);
    EXPECT_EQ(old.forecastTable[4][6], 0);

    CashFlowParams shares;
    shares.finisherLoss = 60;
    shares.soldAsGilt = 30;
    shares.soldAsBoar = 10;
    // The loss and sold shares may sum to exactly 100; a total of 100.5 fails.
    EXPECT_TRUE(FinisherSharesFit(shares));
    shares.soldAsBoar = 10.5;
    EXPECT_FALSE(FinisherSharesFit(shares));
}

namespace {

// The farm of the report runs: six months of trade to 28 February 2023 and a sow unit whose
// services feed the forecast's breeding groups.
void fillFarm(cashtest::CashFarm &farm)
{
    const QString supplier = QStringLiteral("ซีพี");
    // Purchases: unpaid and not yet received (blank DateGet), due 10 + 5 + 30 days later.
    farm.trade(cashtest::Purchase, {.date = day(2022, 12, 10),
                                    .cls = 610,
                                    .count = 2,
                                    .quantity = 2000,
                                    .value = 24000,
                                    .partner = supplier,
                                    .got = false,
                                    .daysToGet = 5,
                                    .credit = 30});
    // Unpaid, received; a year-old one due inside period 2, one due before the periods.
    farm.trade(cashtest::Purchase, {.date = day(2022, 3, 1),
                                    .cls = 601,
                                    .count = 10,
                                    .quantity = 10,
                                    .value = 1500,
                                    .partner = supplier,
                                    .dateGet = day(2022, 3, 5),
                                    .credit = 220});
    // Received 1 February 2022 with 10 days' credit, so it falls due 11 February 2022, before the
    // first period in September 2022.
    farm.trade(cashtest::Purchase, {.date = day(2022, 2, 1),
                                    .cls = 601,
                                    .count = 1,
                                    .quantity = 1,
                                    .value = 999,
                                    .partner = supplier,
                                    .dateGet = day(2022, 2, 1),
                                    .credit = 10});
    // No credit term, so it falls due on its receiving day, 5 January, in period 5.
    farm.trade(cashtest::Purchase, {.date = day(2023, 1, 5),
                                    .cls = 623,
                                    .count = 20,
                                    .quantity = 600,
                                    .value = 60000,
                                    .partner = supplier,
                                    .dateGet = day(2023, 1, 5)});
    // Paid: in cash, and by cheque dated in the next period.
    const int cash = farm.trade(cashtest::Purchase, {.date = day(2022, 10, 3),
                                                     .cls = 611,
                                                     .count = 5,
                                                     .quantity = 5000,
                                                     .value = 40000,
                                                     .partner = supplier,
                                                     .paid = true,
                                                     .dateGet = day(2022, 10, 3)});
    // Paid in October, period 2, 1000 below the purchase's value.
    farm.pay({.date = day(2022, 10, 20), .payType = 1105, .amount = 39000, .purchaseNo = cash});
    const int cheque = farm.trade(cashtest::Purchase, {.date = day(2022, 11, 2),
                                                       .cls = 617,
                                                       .count = 4,
                                                       .quantity = 480,
                                                       .value = 48000,
                                                       .partner = supplier,
                                                       .paid = true,
                                                       .dateGet = day(2022, 11, 2)});
    // Paid 25 November but by a cheque dated 5 December, so money() writes a PayData row, forces
    // the cheque pay type, and the 47000 falls in period 4.
    farm.pay({.date = day(2022, 11, 25),
              .amount = 47000,
              .purchaseNo = cheque,
              .chequeDate = day(2022, 12, 5),
              .bank = QStringLiteral("กสิกร"),
              .chequeNo = QStringLiteral("0001")});
    // Salaries by their end, bills, an unlisted pay class.
    farm.pay({.date = day(2022, 11, 1),
              .end = day(2022, 11, 30),
              .payClass = 815,
              .amount = 30000,
              .causeUnit = 1});
    // A bill entered in December whose End, 19 January, puts it in period 5.
    farm.pay({.date = day(2022, 12, 20),
              .end = day(2023, 1, 19),
              .payClass = 809,
              .amount = 3000,
              .causeUnit = 1});
    // Pay class 850 shares row 81 with 808 and 818.
    farm.pay({.date = day(2023, 2, 1),
              .end = day(2023, 2, 10),
              .payClass = 850,
              .amount = 700,
              .causeUnit = 1});
    // Sales: unpaid finishers, a drug and a cull sow received.
    farm.trade(cashtest::Sold, {.date = day(2023, 2, 1),
                                .cls = 623,
                                .count = 30,
                                .quantity = 3150,
                                .value = 189000,
                                .dateGet = day(2023, 2, 1),
                                .credit = 7});
    farm.trade(cashtest::Sold, {.date = day(2022, 9, 12),
                                .cls = 601,
                                .count = 2,
                                .quantity = 2,
                                .value = 800,
                                .dateGet = day(2022, 9, 12)});
    // Paid in full by a receipt two days later; the sale's 21000 counts in period 2.
    const int cull = farm.trade(cashtest::Sold, {.date = day(2022, 10, 12),
                                                 .cls = 618,
                                                 .count = 3,
                                                 .quantity = 600,
                                                 .value = 21000,
                                                 .paid = true,
                                                 .dateGet = day(2022, 10, 12)});
    farm.receive({.date = day(2022, 10, 14), .payType = 1105, .amount = 21000, .purchaseNo = cull});
    farm.receive({.date = day(2022, 12, 1),
                  .end = day(2022, 12, 31),
                  .payClass = 905,
                  .amount = 250,
                  .causeUnit = 1});
    // Forecast sources: finishers and weaners placed, and services.
    farm.transfer(day(2022, 11, 20), 622, 150);
    farm.transfer(day(2022, 12, 15), 622, 140);
    farm.transfer(day(2023, 2, 20), 621, 160);
    farm.transfer(day(2023, 2, 10), 621, 155);
    farm.trade(cashtest::Purchase, {.date = day(2023, 1, 20),
                                    .cls = 622,
                                    .count = 25,
                                    .quantity = 500,
                                    .value = 50000,
                                    .partner = supplier,
                                    .paid = true,
                                    .dateGet = day(2023, 1, 20)});
    using testfixture::SowBuilder;
    // SowBuilder takes days relative to testfixture::Day0, so at() turns calendar dates into those
    // offsets.
    const double base = testfixture::Day0;
    auto at = [&](int y, int m, int d) { return day(y, m, d) - base; };
    // S1's two services five days apart make one heat; S2 and S3 are served in November and
    // December.
    farm.breedingUnit(
        QStringLiteral("BRD"),
        {SowBuilder(QStringLiteral("S1"))
             .entry(at(2022, 6, 1))
             .service(at(2022, 10, 25))
             .service(at(2022, 10, 30))
             .build(),
         SowBuilder(QStringLiteral("S2")).entry(at(2022, 6, 1)).service(at(2022, 11, 15)).build(),
         SowBuilder(QStringLiteral("S3")).entry(at(2022, 6, 1)).service(at(2022, 12, 20)).build()});
}

// Six months of history to 28 February 2023 with the forecast off; the forecast would begin the
// day after the farm's working day.
CashFlowParams runParams(const cashtest::CashFarm &farm)
{
    CashFlowParams p;
    p.farmName = farm.ctx.FarmName;
    p.today = farm.ctx.today;
    p.lastDay = day(2023, 2, 28);
    p.periods = 6;
    p.forecast = false;
    p.firstForecastDay = farm.ctx.today + 1;
    p.forecastPeriods = 8;
    p.finisherLoss = 2;
    p.soldAsNursery = 10;
    p.soldAsGilt = 5;
    p.soldAsBoar = 1;
    p.nurseryPrice = 80;
    p.finisherPrice = 60;
    p.giltPrice = 9000;
    p.boarPrice = 15000;
    return p;
}

} // namespace

TEST(CashFlowReport, TextAndLayoutMatchTheirReferences)
{
    cashtest::CashFarm farm;
    fillFarm(farm);
    const QString out = farm.ctx.zqPrivateDir;
    struct Case {
        const char *name;
        // Each case starts from runParams and changes only the fields it sets.
        std::function<void(CashFlowParams &)> set;
    } cases[] = {
        {"219-history", [](CashFlowParams &) {}},
        {"219-forecast",
         [](CashFlowParams &p) {
             p.forecast = true;
             p.lastPeriodBase = true;
         }},
        {"219-diagnostic",
         [](CashFlowParams &p) {
             p.forecast = true;
             p.diagnostics = true;
         }},
        {"219-weeks",
         [](CashFlowParams &p) {
             p.periodUnit = Week;
             p.periodLength = 4;
             p.periods = 12;
         }},
        {"219-days",
         [](CashFlowParams &p) {
             p.periodUnit = Day;
             p.periodLength = 15;
             p.periods = 1;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CashFlowParams p = runParams(farm);
        c.set(p);
        const CashFlowResult result = CollectCashFlow(p, farm.ctx, nullptr);
        ASSERT_FALSE(result.cancelled);
        const QString base = out + QString::fromLatin1(c.name);
        WriteCashFlowReport(base + QStringLiteral(".txt"), p, result);
        reporting::TRepIniFile ini;
        ini.SetIniFileName(base + QStringLiteral(".ini"));
        SetCashFlowLayout(ini, p, result.history);
        ini.WriteIni();
        testsupport::expectGoldenFile(GOLDEN_FILE(QString::fromLatin1(c.name) + ".txt"),
                                      base + QStringLiteral(".txt"));
        testsupport::expectGoldenFile(GOLDEN_FILE(QString::fromLatin1(c.name) + ".ini"),
                                      base + QStringLiteral(".ini"));
        if (QString::fromLatin1(c.name) == QStringLiteral("219-history")) {
            // Hand-worked: the unreceived feed falls due 14 January (period 5), the year-old
            // drug on 11 October (period 2), the cheque on its date (period 4).
            const CashFlowTable &t = result.historyTable;
            EXPECT_EQ(t[5][61], 24000);
            EXPECT_EQ(t[2][52], 1500);
            EXPECT_EQ(t[4][50], 47000);
            EXPECT_EQ(t[4][46], 4);
            EXPECT_EQ(t[2][62], 40000); // paid in cash: the purchase's value
            EXPECT_EQ(t[3][78], 30000); // a salary by its end
            EXPECT_EQ(t[7][52], 1500);  // the one due before the periods counts nowhere
            EXPECT_EQ(t[5][72], 3000);
            EXPECT_EQ(t[6][81], 700);
            EXPECT_EQ(t[6][13], 189000);
            EXPECT_EQ(t[1][38], 800);
            EXPECT_EQ(t[2][15], 21000);
            EXPECT_EQ(t[4][42], 250);
        }
        if (QString::fromLatin1(c.name) == QStringLiteral("219-diagnostic")) {
            // The forecast reads the sow unit that fillFarm built, and some of its services fall
            // in the nursery group's second window.
            EXPECT_TRUE(result.sowsRead);
            EXPECT_GT(result.nurseryGroup.sowsMated[2], 0);
        }
    }
    // None of the five runs may show a message.
    EXPECT_TRUE(farm.messages.shownTexts().isEmpty())
        << farm.messages.shownTexts().join('|').toStdString();
}

TEST(CashFlowOptions, StoredSlotsAreHeldToTheirRangesAndEmptyOnesTakeTheHerds)
{
    const double today = day(2023, 3, 15);
    const farmdata::HerdParams herd = farmdata::HerdParams::defaults();
    {
        // Empty options give the defaults and are written back into their slots, as the
        // period-length text and the LastBase item show.
        reporting::ReportOptions options;
        CashFlowParams p;
        LoadCashFlowOptions(options, herd, today, p);
        EXPECT_EQ(p.lastDay, today);
        EXPECT_EQ(p.periodUnit, Month);
        EXPECT_EQ(p.periods, 6);
        EXPECT_TRUE(p.forecast);
        EXPECT_EQ(p.firstForecastDay, today + 1);
        EXPECT_EQ(p.forecastPeriods, 6);
        EXPECT_EQ(p.finisherLoss, 3);
        EXPECT_EQ(p.nurseryMortality, 3);
        EXPECT_EQ(p.lactLen, 21);
        EXPECT_EQ(p.nurseryLen, 35);
        EXPECT_EQ(p.finisherLen, 114);
        EXPECT_EQ(p.nurseryWtOut, 20);
        EXPECT_EQ(p.finisherWtOut, 105);
        EXPECT_EQ(p.farrowRate, 85);
        EXPECT_EQ(p.nurseRate, 1.5);
        EXPECT_EQ(p.weanPerLit, 10);
        EXPECT_EQ(p.gestLen, 114);
        EXPECT_EQ(p.weanToService, 5);
        EXPECT_FALSE(p.lastPeriodBase);
        EXPECT_EQ(options[reporting::OptionSlot::Row(CashFlowSlot::PeriodLen)],
                  QStringLiteral("1 เดือน"));
        EXPECT_EQ(options[reporting::OptionSlot::Row(CashFlowSlot::LastBase)], LastBaseItems[1]);
    }
    // Each case gives the stored period count, forecast count, predict caption and last day, with
    // the values expected back.
    struct Case {
        QString n, m, predict, lastDay;
        int periods, forecastPeriods;
        bool forecast;
        double lastDayRead;
    } cases[] = {
        {"40", "99", PredictCaption, "", 12, 8, true, today},
        {"0", "0", "x", "31/12/03", 1, 1, false, day(2023, 2, 28)}, // 31/12/1960: no date
        {"-5", "abc", PredictCaption, "1/3/66", 1, 1, true, day(2023, 3, 1)},
    };
    // 40 and 99 are held to 12 and 8, while 0, -5 and text give 1. A predict slot other than
    // PredictCaption turns the forecast off. A blank last day gives today, a date reading as the
    // no-date value gives 28 February, and 1/3/66 reads as 1 March 2023.
    for (const Case &c : cases) {
        reporting::ReportOptions options;
        options[reporting::OptionSlot::Row(CashFlowSlot::Periods)] = c.n;
        options[reporting::OptionSlot::Row(CashFlowSlot::ForecastCount)] = c.m;
        options[reporting::OptionSlot::Row(CashFlowSlot::Predict)] = c.predict;
        options[reporting::OptionSlot::Row(CashFlowSlot::LastDay)] = c.lastDay;
        // Item 0 of LastBaseItems turns lastPeriodBase on, where the default item 1 leaves it off.
        options[reporting::OptionSlot::Row(CashFlowSlot::LastBase)] = LastBaseItems[0];
        CashFlowParams p;
        LoadCashFlowOptions(options, herd, today, p);
        EXPECT_EQ(p.periods, c.periods) << c.n.toStdString();
        EXPECT_EQ(p.forecastPeriods, c.forecastPeriods);
        EXPECT_EQ(p.forecast, c.forecast);
        EXPECT_EQ(dateText(p.lastDay), dateText(c.lastDayRead)) << c.lastDay.toStdString();
        EXPECT_TRUE(p.lastPeriodBase);
        // The clamped count is written back into its slot as text.
        EXPECT_EQ(options[reporting::OptionSlot::Row(CashFlowSlot::Periods)],
                  QString::number(c.periods));
    }

    // The checks of a run: a forecast of more than 250 days, finisher shares over 100.
    CashFlowParams p;
    p.firstForecastDay = today + 1;
    p.forecastUnit = Month;
    p.forecastLength = 1;
    p.forecastPeriods = 8;
    QString focus;
    EXPECT_TRUE(CashFlowFrameError(p, focus).isEmpty()); // 1 March to 31 October: 245 days
    // Eight two-month periods run past 250 days, so the error names the period-length field for
    // focus.
    p.forecastLength = 2;
    EXPECT_EQ(CashFlowFrameError(p, focus), ForecastTooLongText);
    EXPECT_EQ(focus, QStringLiteral("pPeriodlenEd"));
    // With the forecast off, its length is not checked.
    p.forecast = false;
    EXPECT_TRUE(CashFlowFrameError(p, focus).isEmpty());
    // 95 and 6 already pass 100, so the share check fails and puts the focus on the loss field.
    p.finisherLoss = 95;
    p.soldAsGilt = 6;
    EXPECT_TRUE(CashFlowFrameError(p, focus).endsWith(QStringLiteral("จะรวมกันเกิน 100 ไม่ได้ !!!")));
    EXPECT_EQ(focus, QStringLiteral("FinisherLossEd"));
}

TEST(CashFlowOptions, HerdParametersAreReadOnlyFromAFarmThatExistsOrTheProgramFolder)
{
    cashtest::CashFarm farm;
    farmdata::HerdParams herd{};
    // Reading from an existing farm succeeds and leaves a parameter file in the farm folder.
    EXPECT_TRUE(ReadReportHerdParams(farm.ctx, herd, false));
    EXPECT_EQ(herd.GestLen, 114);
    EXPECT_TRUE(QFileInfo::exists(farmdata::RWParam::paramFilePath(farm.farmFolder() + "KTParam")));

    // No farm chosen: nothing is read and no parameter file appears in the working folder.
    core::GlobalContext none = farm.ctx;
    none.FarmName.clear();
    none.HerdRef = 0;
    none.zqFarmFilePath.clear();
    testsupport::TempFolder work;
    const QString previous = QDir::currentPath();
    // The working folder is switched to an empty temp folder so that any parameter file written
    // there would show; the previous folder is restored afterwards.
    QDir::setCurrent(work.path());
    farmdata::HerdParams untouched{};
    // Without a farm and without the fallback, the read fails and herd keeps its zeroed fields.
    EXPECT_FALSE(ReadReportHerdParams(none, untouched, false));
    EXPECT_EQ(untouched.GestLen, 0);
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files).isEmpty());
    QDir::setCurrent(previous);
    // The cash flow falls back to the program folder's.
    EXPECT_TRUE(ReadReportHerdParams(none, untouched, true));
    EXPECT_EQ(untouched.GestLen, 114);
}

TEST(CashFlowReport, EscStopsTheCollection)
{
    cashtest::CashFarm farm;
    fillFarm(farm);
    CashFlowParams p = runParams(farm);
    p.forecast = true;
    // Esc is pressed at the first progress update, so the collection stops before the forecast is
    // made and before the sow histories are read.
    farm.messages.pressEscAtUpdate(1);
    const auto progress = core::messages().createProgressWindow();
    const CashFlowResult result = CollectCashFlow(p, farm.ctx, progress.get());
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.forecastMade);
    EXPECT_FALSE(result.sowsRead);
}
