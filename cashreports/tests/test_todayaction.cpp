// The daily alert report on a small hand-built farm, its text and layout files against the
// reference files beside this test. After a deliberate writer change:
//   TELLORN_UPDATE_GOLDEN=1 build/tests/cashreports_test_todayaction
// rewrites them (and fails, naming each file that changed); read the diff before committing.
#include "cashreports/tests/cashflowfarm.h"
#include "cashreports/todayactionwriter.h"

#include "core/messages.h"
#include "reporting/repdata.h"
#include "reporting/reportlayout.h"
#include "testsupport/golden.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace cashreports;
using cashtest::day;

namespace {

// The working date is 15 March 2023.
void fillTodayFarm(cashtest::CashFarm &farm)
{
    // Every date below is counted from this working day, so the ranges of 0, +7 and -7 days all
    // end or start here.
    const double today = day(2023, 3, 15);
    // Goods to receive: due today, due in 5 days, ordered on 22 March (the end of +7) with no
    // waiting, and one ordered after that, which ends the scan.
    farm.trade(cashtest::Purchase, {.date = today - 3,
                                    .cls = 610,
                                    .count = 2,
                                    .quantity = 2000,
                                    .value = 24000,
                                    .partner = QStringLiteral("ซีพี"),
                                    .got = false,
                                    .daysToGet = 3,
                                    .credit = 30});
    // Due on today+5, so it appears only in the week-ahead run: today 1, ahead 3, back 2 to
    // receive.
    farm.trade(cashtest::Purchase, {.date = today,
                                    .cls = 601,
                                    .count = 10,
                                    .quantity = 10,
                                    .value = 1500,
                                    .partner = QStringLiteral("เวทฟาร์ม"),
                                    .got = false,
                                    .daysToGet = 5});
    // Ordered on today-10 with 3 days to wait, it is due on today-7, the first day of the
    // week-back range.
    farm.trade(cashtest::Purchase, {.date = today - 10,
                                    .cls = 601,
                                    .count = 1,
                                    .quantity = 1,
                                    .value = 150,
                                    .got = false,
                                    .daysToGet = 3});
    // With no wait given it is due on its order date, today+7, the last day of the week ahead.
    farm.trade(cashtest::Purchase, {.date = today + 7,
                                    .cls = 623,
                                    .count = 20,
                                    .quantity = 600,
                                    .value = 60000,
                                    .partner = QStringLiteral("ซีพี"),
                                    .got = false});
    // Ordered on today+8, it lies outside every range tested here.
    farm.trade(cashtest::Purchase, {.date = today + 8,
                                    .cls = 623,
                                    .count = 1,
                                    .quantity = 30,
                                    .value = 3000,
                                    .got = false,
                                    .daysToGet = 0});
    // Payments due: received, unpaid, due DateGet + credit.
    farm.trade(cashtest::Purchase, {.date = today - 40,
                                    .cls = 611,
                                    .count = 5,
                                    .quantity = 5000,
                                    .value = 40000,
                                    .partner = QStringLiteral("ซีพี"),
                                    .dateGet = today - 30,
                                    .credit = 30});
    // The paid twin of the purchase above is left out, so exactly one payment is due (today-30 +
    // 30 = today) in every run.
    farm.trade(cashtest::Purchase, {.date = today - 40,
                                    .cls = 611,
                                    .count = 5,
                                    .quantity = 5000,
                                    .value = 40000,
                                    .partner = QStringLiteral("ซีพี"),
                                    .paid = true,
                                    .dateGet = today - 30,
                                    .credit = 30});
    // Goods to send and money to receive; an unpaid sale not sent yet is not due.
    farm.trade(cashtest::Sold, {.date = today - 2,
                                .cls = 623,
                                .count = 30,
                                .quantity = 3150,
                                .value = 189000,
                                .partner = QStringLiteral("โรงเชือด"),
                                .got = false,
                                .daysToGet = 2});
    // Sent on today-20 with 15 days of credit, the money is due on today-5, so toCollect is 1 only
    // in the week-back run.
    farm.trade(cashtest::Sold, {.date = today - 20,
                                .cls = 618,
                                .count = 3,
                                .quantity = 600,
                                .value = 21000,
                                .partner = QStringLiteral("พ่อค้า"),
                                .dateGet = today - 20,
                                .credit = 15});
    // Not sent yet, so despite its credit it is counted in none of the collect figures.
    farm.trade(cashtest::Sold, {.date = today - 20,
                                .cls = 618,
                                .count = 1,
                                .quantity = 200,
                                .value = 7000,
                                .partner = QStringLiteral("พ่อค้า"),
                                .got = false,
                                .credit = 20});
    // Cheques: ours today and in six days, theirs a week ago, one in cash.
    farm.pay({.date = today - 5,
              .payClass = 809,
              .amount = 3000,
              .payTo = QStringLiteral("ทีโอที"),
              .chequeDate = today,
              .bank = QStringLiteral("กสิกร"),
              .chequeNo = QStringLiteral("0001")});
    // Dated today+6, this cheque raises our count from 1 to 2 only in the week-ahead run.
    farm.pay({.date = today - 5,
              .payClass = 815,
              .amount = 30000,
              .payTo = QStringLiteral("พนักงาน"),
              .chequeDate = today + 6,
              .bank = QStringLiteral("กรุงไทย"),
              .chequeNo = QStringLiteral("0002")});
    // A cash payment with no cheque date is not counted among our cheques.
    farm.pay({.date = today, .payClass = 807, .amount = 500, .payTo = QStringLiteral("การไฟฟ้า")});
    // Their cheque dated today-7 is counted only in the week-back run, giving theirs 1 there and 0
    // elsewhere.
    farm.receive({.date = today - 9,
                  .amount = 21000,
                  .payTo = QStringLiteral("พ่อค้า"),
                  .chequeDate = today - 7,
                  .bank = QStringLiteral("ออมสิน"),
                  .chequeNo = QStringLiteral("9001")});
    // Stock: feed in tons (2,500 kg against a level of 3 tons), a drug above its level, a
    // product with no stock and level 0, one not in use, pigs not kept in stock.
    farm.stockRecord(farm.product[610], today - 1, 2500, 30000);
    // Of these six records the one not in use and the class-623 pigs drop out, leaving four stock
    // lines and four classes.
    farm.stockRecord(farm.product[601], today - 4, 20, 3000);
    farm.stockRecord(farm.product[611], today - 2, 0, 0);
    farm.stockRecord(farm.product[615], today - 9, 800, 9600);
    farm.stockRecord(farm.unused, today - 2, 0, 0);
    farm.stockRecord(farm.product[623], today - 2, 50, 150000);
}

// Turns every section on, including element 0, which the loops here never read (they run from 1 to
// TodaySections).
TodayParams params(const cashtest::CashFarm &farm, int days)
{
    TodayParams p;
    p.farmName = farm.ctx.FarmName;
    p.day = farm.ctx.today;
    p.days = days;
    p.sections.fill(true);
    return p;
}

// Runs the collection without a progress window, writes the text and layout files into the private
// folder and compares both with their references; kept receives the result for the caller's
// counts.
void expectRun(cashtest::CashFarm &farm, const TodayParams &p, const QString &name,
               TodayResult *kept = nullptr)
{
    const TodayResult result = CollectToday(p, farm.ctx, nullptr);
    // An ASSERT in a void helper returns only from the helper, so on failure kept stays as the
    // caller built it.
    ASSERT_FALSE(result.cancelled);
    const QString base = farm.ctx.zqPrivateDir + name;
    WriteTodayReport(base + QStringLiteral(".txt"), p, result);
    reporting::TRepIniFile ini;
    ini.SetIniFileName(base + QStringLiteral(".ini"));
    SetTodayLayout(ini, p);
    ini.WriteIni();
    testsupport::expectGoldenFile(GOLDEN_FILE(name + ".txt"), base + QStringLiteral(".txt"));
    testsupport::expectGoldenFile(GOLDEN_FILE(name + ".ini"), base + QStringLiteral(".ini"));
    if (kept)
        *kept = result;
}

} // namespace

// Each case checks the six section counts traced in the farm above; only the range moves, so the
// stock figures are the same in all three.
TEST(TodayReport, SectionsMatchTheirReferencesForTheDayAndAWeekEachWay)
{
    cashtest::CashFarm farm;
    fillTodayFarm(farm);
    struct Case {
        const char *name;
        int days;
        int toReceive, toSend, toPay, toCollect, ours, theirs;
    } cases[] = {
        {"215-today", 0, 1, 1, 1, 0, 1, 0},
        {"215-week-ahead", 7, 3, 1, 1, 0, 2, 0},
        {"215-week-back", -7, 2, 1, 1, 1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TodayResult result;
        expectRun(farm, params(farm, c.days), QString::fromLatin1(c.name), &result);
        EXPECT_EQ(result.trades[1].size(), c.toReceive);
        EXPECT_EQ(result.trades[2].size(), c.toSend);
        EXPECT_EQ(result.trades[3].size(), c.toPay);
        EXPECT_EQ(result.trades[4].size(), c.toCollect);
        EXPECT_EQ(result.cheques[0].size(), c.ours);
        EXPECT_EQ(result.cheques[1].size(), c.theirs);
        // The feed: 2.50 tons, under its level of 3 tons; the empty stock at level 0 too.
        ASSERT_EQ(result.critical.size(), 2);
        EXPECT_EQ(result.critical[0].quantity, 0);
        EXPECT_EQ(result.critical[1].quantity, 2.5);
        EXPECT_EQ(result.stock.size(), 4);
        EXPECT_EQ(result.classes.size(), 4);
    }
    // The collection leaves the TempInv table in the private folder after the three runs.
    EXPECT_TRUE(QFileInfo::exists(farm.ctx.zqPrivateDir + farmtables::File::TempInv));
    // No message was shown during any run.
    EXPECT_TRUE(farm.messages.shownTexts().isEmpty());
}

// Thirty-five unreceived purchases all due today, with only section 1 on, so the reference file
// holds that one section spread across a page break.
TEST(TodayReport, ASectionOfThirtyFiveRowsEndsItsPageWithAnEmptyHeading)
{
    cashtest::CashFarm farm;
    for (int i = 0; i < 35; ++i)
        farm.trade(cashtest::Purchase, {.date = farm.ctx.today,
                                        .cls = 601,
                                        .count = 1,
                                        .quantity = double(i + 1),
                                        .value = 10.0 * (i + 1),
                                        .partner = QStringLiteral("ร้านยา"),
                                        .got = false});
    TodayParams p = params(farm, 0);
    p.sections.fill(false);
    p.sections[1] = true;
    expectRun(farm, p, QStringLiteral("215-thirty-five"));
}

// Stored day counts are clamped to plus or minus 365 and an empty one reads as 0; the stored day
// itself is ignored in favour of the working date.
TEST(TodayReport, StoredOptionsStartAtTheWorkingDateWithAHeldNumberOfDays)
{
    const double today = day(2023, 3, 15);
    const std::pair<QString, int> cases[] = {{"", 0}, {"-7", -7}, {"400", 365}, {"-999", -365}};
    for (const auto &[stored, days] : cases) {
        reporting::ReportOptions options;
        options[reporting::OptionSlot::Row(TodaySlot::Day)] = QStringLiteral("1/1/66");
        options[reporting::OptionSlot::Row(TodaySlot::Days)] = stored;
        TodayParams p;
        LoadTodayOptions(options, today, p);
        EXPECT_EQ(p.day, today);
        EXPECT_EQ(p.days, days) << stored.toStdString();
        // Loading the options leaves every section from 1 to TodaySections on.
        for (int s = 1; s <= TodaySections; ++s)
            EXPECT_TRUE(p.sections[size_t(s)]);
    }
    // With a negative count the range runs back from the day: -7 gives today-7 to today.
    TodayParams back;
    back.day = today;
    back.days = -7;
    EXPECT_EQ(back.RangeStart(), today - 7);
    EXPECT_EQ(back.RangeEnd(), today);
}

TEST(TodayReport, EscFinishesTheSectionAndWritesNoMore)
{
    cashtest::CashFarm farm;
    fillTodayFarm(farm);
    // Esc is pressed at the first progress update, during the week-ahead run.
    farm.messages.pressEscAtUpdate(1);
    const auto progress = core::messages().createProgressWindow();
    const TodayResult result = CollectToday(params(farm, 7), farm.ctx, progress.get());
    EXPECT_TRUE(result.cancelled);
    // The section being collected when Esc came is finished with all three of its rows, and the
    // next is never started.
    EXPECT_TRUE(result.collected[1]);
    EXPECT_EQ(result.trades[1].size(), 3);
    EXPECT_FALSE(result.collected[2]);
}
