// The trading-partner report on a small hand-built farm, its text and layout files against
// the reference files beside this test. After a deliberate writer change:
//   TELLORN_UPDATE_GOLDEN=1 build/tests/cashreports_test_clientsreport
// rewrites them (and fails, naming each file that changed); read the diff before committing.
#include "cashreports/clientsreportwriter.h"
#include "cashreports/tests/cashflowfarm.h"

#include "core/messages.h"
#include "reporting/repdata.h"
#include "reporting/reportlayout.h"
#include "testsupport/golden.h"

#include <gtest/gtest.h>

using namespace cashreports;
using cashtest::day;

namespace {

// Builds a farm of thirteen trading partners, runs CollectClients over it with one and with twelve
// periods, compares the written text report and layout ini with reference files, and then checks
// some partner totals by hand. A second test gives stored option texts to LoadClientOptions and
// checks the defaults and limits it applies and writes back. A third presses Esc during collection
// and checks that collection stops part way through the purchases and gathers no sales. Each
// collection test builds its own farm, so the tests share no state.
const QString Quoted = QStringLiteral("โอ'นีล ฟาร์ม");
// This name is used only as a plain value: the checks expect it to get exactly its own 50 purchase
// and nothing booked to other partners.
const QString Crafted = QStringLiteral("x') OR ('1'='1");

// Thirteen partners; one with a quote in its name, one whose name would widen a filter
// text, one that never traded, one whose purchases carry its name in another spelling.
void fillClientsFarm(cashtest::CashFarm &farm)
{
    QStringList names;
    for (int i = 1; i <= 10; ++i)
        names << QStringLiteral("คู่ค้า %1").arg(i, 2, 10, QLatin1Char('0'));
    names << Quoted << Crafted << QStringLiteral("ไม่มีการค้า");
    for (const QString &name : names)
        farm.partner(name);
    for (int i = 0; i < 10; ++i) {
        // Bought from every one of the ten in February; sold to the even ones in March 2022
        // and February 2023; the odd ones paid.
        farm.trade(cashtest::Purchase, {.date = day(2023, 2, 1 + i),
                                        .cls = 610,
                                        .value = 1000.0 * (i + 1),
                                        .partner = names[i],
                                        .paid = i % 2 == 1});
        // For i = 0 (คู่ค้า 01) this adds an unpaid 500 sale and a paid 250 sale, which the
        // twelve-period case later sums to 750 with 500 unpaid.
        if (i % 2 == 0) {
            farm.trade(cashtest::Sold,
                       {.date = day(2022, 3, 1), .cls = 623, .value = 500, .partner = names[i]});
            farm.trade(cashtest::Sold, {.date = day(2023, 2, 28),
                                        .cls = 623,
                                        .value = 250,
                                        .partner = names[i],
                                        .paid = true});
        }
    }
    farm.trade(cashtest::Purchase,
               {.date = day(2023, 2, 14), .cls = 601, .value = 777.7, .partner = Quoted});
    // Dated 31 January, so a single period ending 28 February leaves it out, while twelve periods
    // take it in.
    farm.trade(
        cashtest::Purchase,
        {.date = day(2023, 1, 31), .cls = 601, .value = 50, .partner = Crafted, .paid = true});
    // Another spelling of a partner's name, and a day outside every period.
    farm.trade(
        cashtest::Purchase,
        {.date = day(2023, 2, 3), .cls = 601, .value = 99, .partner = QStringLiteral("คู่ค้า 1")});
    // Falls after the last day of 28 February 2023, so it must not reach any total.
    farm.trade(cashtest::Purchase,
               {.date = day(2023, 3, 1), .cls = 601, .value = 88, .partner = names[0]});
}

// Returns a pointer into the list, valid only while that list lives, or nullptr when no record has
// exactly this name.
const ClientRec *find(const QList<ClientRec> &list, const QString &name)
{
    for (const ClientRec &rec : list) {
        if (rec.name == name)
            return &rec;
    }
    return nullptr;
}

} // namespace

TEST(ClientsReport, PartnersMatchTheirReferencesAndNamesAreValues)
{
    cashtest::CashFarm farm;
    fillClientsFarm(farm);
    struct Case {
        const char *name;
        int periods;
        bool leaveOut;
    } cases[] = {
        {"216-one", 1, true},
        {"216-twelve", 12, false},
        {"216-twelve-traded", 12, true},
    };
    // Each case writes files under its own base name in the private directory, so one case never
    // overwrites the files of another.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClientParams p;
        p.farmName = farm.ctx.FarmName;
        p.today = farm.ctx.today;
        p.lastDay = farm.ctx.today;
        p.periods = c.periods;
        p.leaveOutNoTrade = c.leaveOut;
        const ClientsResult result = CollectClients(p, farm.ctx, nullptr);
        ASSERT_FALSE(result.cancelled);
        // All three cases expect thirteen purchase records, with or without leaving out partners
        // that never traded.
        ASSERT_EQ(result.purchases.size(), 13);
        const int n = result.periods.count;
        // end[n] closes the last of the n periods and must fall on 28 February 2023 whatever the
        // period count.
        EXPECT_EQ(ZqDate::ThaiDateText(1, result.periods.end[size_t(n)]),
                  ZqDate::ThaiDateText(1, day(2023, 2, 28)));
        const QString base = farm.ctx.zqPrivateDir + QString::fromLatin1(c.name);
        WriteClientReport(base + QStringLiteral(".txt"), p, result);
        reporting::TRepIniFile ini;
        ini.SetIniFileName(base + QStringLiteral(".ini"));
        SetClientLayout(ini, p, result.periods);
        ini.WriteIni();
        testsupport::expectGoldenFile(GOLDEN_FILE(QString::fromLatin1(c.name) + ".txt"),
                                      base + QStringLiteral(".txt"));
        testsupport::expectGoldenFile(GOLDEN_FILE(QString::fromLatin1(c.name) + ".ini"),
                                      base + QStringLiteral(".ini"));

        const ClientRec *quoted = find(result.purchases, Quoted);
        ASSERT_NE(quoted, nullptr);
        // Index n+1, past the n periods, is read as the partner's total, and the quoted name must
        // still find its own unpaid 777.7 purchase.
        EXPECT_DOUBLE_EQ(quoted->trade[size_t(n + 1)], 777.7);
        EXPECT_DOUBLE_EQ(quoted->unpaid[size_t(n + 1)], 777.7);
        const ClientRec *crafted = find(result.purchases, Crafted);
        ASSERT_NE(crafted, nullptr);
        // One period covers February only, so the 31 January purchase drops out, while twelve
        // periods include it; it was paid, so unpaid stays 0 either way.
        EXPECT_DOUBLE_EQ(crafted->trade[size_t(n + 1)], n == 1 ? 0 : 50);
        EXPECT_EQ(crafted->unpaid[size_t(n + 1)], 0);
        // Only the zero-padded spelling counts, so the 99 booked under คู่ค้า 1 and the 88 on 1
        // March stay out of this total.
        const ClientRec *first = find(result.purchases, QStringLiteral("คู่ค้า 01"));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->trade[size_t(n + 1)], 1000); // not 99 nor the March one
        const ClientRec *seller = find(result.sales, QStringLiteral("คู่ค้า 01"));
        ASSERT_NE(seller, nullptr);
        // Twelve periods reach back to 1 March 2022 and add the unpaid 500 sale to the paid 250
        // one, giving 750 traded and 500 unpaid.
        EXPECT_EQ(seller->trade[size_t(n + 1)], n == 12 ? 750 : 250);
        EXPECT_EQ(seller->unpaid[size_t(n + 1)], n == 12 ? 500 : 0);
    }
    // No message may reach the user across all three runs.
    EXPECT_TRUE(farm.messages.shownTexts().isEmpty());
}

TEST(ClientsReport, StoredOptionsTakeDefaultsAndAHeldNumberOfPeriods)
{
    const double today = day(2023, 3, 15);
    struct Case {
        QString n, noZero;
        int periods;
        bool leaveOut;
    } cases[] = {
        {"", "", 6, true},
        {"13", NoZeroItems[1], 12, false},
        {"-1", NoZeroItems[0], 1, true},
    };
    // An empty periods text gives 6 and an empty no-zero text leaves non-trading partners out; 13
    // is held down to 12 and -1 raised to 1.
    for (const Case &c : cases) {
        reporting::ReportOptions options;
        options[reporting::OptionSlot::Row(ClientSlot::Periods)] = c.n;
        options[reporting::OptionSlot::Row(ClientSlot::NoZero)] = c.noZero;
        ClientParams p;
        LoadClientOptions(options, today, p);
        EXPECT_EQ(p.periods, c.periods) << c.n.toStdString();
        EXPECT_EQ(p.leaveOutNoTrade, c.leaveOut);
        EXPECT_EQ(p.lastDay, today);
        // Loading also writes the options back: the period length slot gets a fixed text, and the
        // periods slot gets the held count.
        EXPECT_EQ(options[reporting::OptionSlot::Row(ClientSlot::PeriodLen)],
                  QStringLiteral("1 เดือน"));
        EXPECT_EQ(options[reporting::OptionSlot::Row(ClientSlot::Periods)],
                  QString::number(c.periods));
    }
}

TEST(ClientsReport, EscStopsAfterTheCurrentPartnerAndSkipsTheSales)
{
    cashtest::CashFarm farm;
    fillClientsFarm(farm);
    ClientParams p;
    p.farmName = farm.ctx.FarmName;
    p.lastDay = farm.ctx.today;
    // Esc comes at the third progress update, so three purchase records are finished and the sales
    // pass never runs.
    farm.messages.pressEscAtUpdate(3);
    const auto progress = core::messages().createProgressWindow();
    const ClientsResult result = CollectClients(p, farm.ctx, progress.get());
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.purchases.size(), 3);
    EXPECT_TRUE(result.sales.isEmpty());
}
