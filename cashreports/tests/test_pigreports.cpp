// Reports 218 (pig prices), 254 (pig sales) and 256 (pig counts) on the hand-built farm.
#include "cashreports/chkpiginvwriter.h"
#include "cashreports/hogpricewriter.h"
#include "cashreports/hogsoldwriter.h"
#include "cashreports/tests/hogpricefarm.h"
#include "reporting/reportoptions.h"
#include "cashreports/reportdata.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace cashreports;
using namespace hogpricetest;
namespace Unit = reporting::ScanRep::PeriodUnit;

namespace {

// One farm for the suite: the reports only read it. The pig counts are part of it.
class PigReports : public ::testing::Test {
protected:
    // Runs once before the first test of the suite and creates the shared farm; every fixture's
    // farm reference points at it, so no test may change the farm's tables.
    static void SetUpTestSuite();
    // Deletes the shared farm after the last test, so the farm reference is valid only between
    // these two calls.
    static void TearDownTestSuite() { delete s_farm; }
    static CashFarm *s_farm;
    // Bound when each fixture is constructed, which is after SetUpTestSuite has set s_farm, so the
    // dereference is valid.
    CashFarm &farm = *s_farm;
};

CashFarm *PigReports::s_farm = nullptr;

void PigReports::SetUpTestSuite()
{
    s_farm = new CashFarm;
    CashFarm &farm = *s_farm;
    // The trades come first; the price and sales reports read them, and the count rows below only
    // add to the check-count table.
    farm.addPigTrades();
    // Appends one count row dated 31 December 2022. LongUnit takes farm.longUnit rather than a
    // lookup through farm.unit, because the farm keeps that unit in its own member.
    auto count = [&](const QString &unit, int sows, int boars, int nursery, int finishers,
                     int gilts) {
        stocktest::appendRow(
            farm.farmFolder(), farmtables::File::CheckPigInv,
            {{farmtables::fld::UnitNumber, unit == LongUnit ? farm.longUnit : farm.unit(unit)},
             {farmtables::fld::Date, day(2022, 12, 31)},
             {farmtables::fld::Sow, sows},
             {farmtables::fld::Boar, boars},
             {farmtables::fld::Nursery, nursery},
             {farmtables::fld::Finisher, finishers},
             {farmtables::fld::Gilt, gilts}});
    };
    // Each unit counts only its own kind. For example, the sow unit holds 100 sows and zero of the
    // other four.
    count(stocktest::Sow, 100, 0, 0, 0, 0);
    count(stocktest::Boar, 0, 5, 0, 0, 0);
    count(stocktest::Nursery, 0, 0, 400, 0, 0);
    count(stocktest::Finisher, 0, 0, 0, 600, 0);
    count(stocktest::Gilt, 0, 0, 0, 0, 20);
    // Finishers appear under three units: 600 in the finisher unit, 40 here and 300 in the
    // long-named unit.
    count(stocktest::SaleHouse, 0, 0, 0, 40, 0);
    count(LongUnit, 0, 0, 0, 300, 0);
}

// --- Pig prices (218) -------------------------------------------------------------------

struct HogPriceCase {
    // Names the golden file and is shown by SCOPED_TRACE when a case fails.
    const char *name;
    QList<int> types;
    // Sets how many periods are shown. Each period is length units long, and the last one ends at
    // lastDay.
    int periods;
    int length;
    int unit;
    double lastDay;
};

TEST_F(PigReports, HogPriceGoldenFiles)
{
    // The cases vary the type count from one to nine, the period count from one to three, and
    // months against weeks. For example, the weeks case covers three periods of two weeks each,
    // ending 28 February 2023.
    const HogPriceCase cases[] = {
        {"218-one-type", {7}, 2, 1, Unit::Months, day(2023, 2, 28)},
        {"218-four-types-one-period", {1, 4, 5, 9}, 1, 1, Unit::Months, day(2023, 3, 15)},
        {"218-five-types-weeks", {1, 2, 3, 4, 7}, 3, 2, Unit::Weeks, day(2023, 2, 28)},
        {"218-nine-types", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 1, Unit::Months, day(2023, 3, 1)},
    };
    for (const HogPriceCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Aggregate order: last day, period length, period unit, period count, types.
        HogPriceParams params{c.lastDay, c.length, c.unit, c.periods, c.types};
        const HogPriceResult result = CollectHogPrice(farm.farmFolder(), params);
        // A cancelled result leaves nothing to compare, so the whole test stops at the first such
        // case.
        ASSERT_FALSE(result.cancelled);
        // The writer and the layout function are passed in, so one helper serves all three report
        // kinds.
        expectReport(farm, QString::fromUtf8(c.name), result, WriteHogPriceReport,
                     SetHogPriceLayout);
    }
}

TEST_F(PigReports, HogPriceFigures)
{
    // Gilts: 5 heads of 600 kg for 40,000 in January; 3 heads without weight for 27,000 in
    // February: no price per kilogram, but a price per head.
    HogPriceParams params{day(2023, 2, 28), 1, Unit::Months, 2, {1}};
    // Two one-month periods ending 28 February 2023, which are January and February, with type 1
    // only.
    const HogPriceResult r = CollectHogPrice(farm.farmFolder(), params);
    // bought[0] is the first and only requested type. Its columns are the two periods followed by
    // the total column.
    const HogColumns &gilts = r.bought[0];
    EXPECT_EQ(gilts[0].heads, 5);
    // The price per kilogram is value over weight: 40000 / 600 ≈ 66.67.
    EXPECT_DOUBLE_EQ(gilts[0].perKilo, 40000.0 / 600);
    EXPECT_EQ(gilts[1].heads, 3);
    EXPECT_DOUBLE_EQ(gilts[1].avgWeight, 0);
    EXPECT_DOUBLE_EQ(gilts[1].perKilo, 0);
    // With no weight the price per head is still value over heads: 27000 / 3 = 9000.
    EXPECT_DOUBLE_EQ(gilts[1].perHead, 9000);
    EXPECT_EQ(gilts[2].heads, 8); // total column
    // The total column adds both periods: 40000 + 27000 = 67000 over 5 + 3 = 8 heads.
    EXPECT_DOUBLE_EQ(gilts[2].value, 67000);
}

TEST_F(PigReports, StoredPeriodCountsAreClamped)
{
    // Stored counts are kept within 1..12. Both 0 and -3 become 1, both 13 and 99 become 12, and 6
    // passes unchanged. The price and sales collectors must apply the same range.
    for (const auto &[stored, used] : {std::pair{0, 1}, {-3, 1}, {13, 12}, {99, 12}, {6, 6}}) {
        HogPriceParams params{day(2023, 2, 28), 1, Unit::Months, stored, {1}};
        EXPECT_EQ(CollectHogPrice(farm.farmFolder(), params).periods.n, used) << stored;
        // Designated initializers must follow declaration order; the fields left out keep their
        // defaults.
        HogSoldParams sold{
            .lastDay = day(2023, 2, 28), .periods = stored, .types = {1}, .units = {}, .buyer = {}};
        EXPECT_EQ(CollectHogSold(farm.farmFolder(), sold).periods.n, used) << stored;
    }
}

// --- Pig sales (254) --------------------------------------------------------------------

TEST_F(PigReports, HogSoldGoldenFiles)
{
    // A report unit holds a display name, a unit number and a type. The long-named unit shares the
    // finisher unit's type value.
    const ReportUnit fin{stocktest::Finisher, farm.unit(stocktest::Finisher), 57};
    const ReportUnit sale{stocktest::SaleHouse, farm.unit(stocktest::SaleHouse), 59};
    const ReportUnit longName{LongUnit, farm.longUnit, 57};
    struct Case {
        const char *name;
        QList<int> types;
        int periods;
        bool allUnits;
        QList<ReportUnit> units;
        bool allBuyers;
        QString buyer;
    };
    // These cases cover a finisher unit listed twice, one named buyer, and an empty buyer text
    // with a single period.
    const Case cases[] = {
        {"254-all-units", {1, 2, 4, 7, 9}, 2, true, {}, true, {}},
        {"254-units-twice-nine-types",
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         2,
         false,
         {fin, sale, longName, fin},
         true,
         {}},
        {"254-one-buyer", {2, 5, 7}, 2, true, {}, false, QuoteBuyer},
        {"254-empty-buyer-one-period", {7}, 1, false, {sale, longName}, false, QString("")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only lastDay is fixed; every other field comes from the case.
        const HogSoldParams params{.lastDay = day(2023, 2, 28),
                                   .periods = c.periods,
                                   .types = c.types,
                                   .allUnits = c.allUnits,
                                   .units = c.units,
                                   .allBuyers = c.allBuyers,
                                   .buyer = c.buyer};
        const HogSoldResult result = CollectHogSold(farm.farmFolder(), params);
        ASSERT_FALSE(result.cancelled);
        expectReport(farm, QString::fromUtf8(c.name), result, WriteHogSoldReport, SetHogSoldLayout);
    }
}

TEST_F(PigReports, BuyerNamesAreValuesNotFilterText)
{
    struct Case {
        QString buyer;
        qint64 finishers; // finishers sold to that buyer, January and February
    };
    // Each buyer text must match only its own rows. Quotes inside a name don't widen the match,
    // and letter case counts: CP finds 100 finishers while cp finds none.
    const Case cases[] = {{QuoteBuyer, 50},
                          {QStringLiteral("X' or '1'='1"), 7},
                          {QStringLiteral("CP"), 100},
                          {QStringLiteral("cp"), 0},
                          {QString(""), 30}};
    for (const Case &c : cases) {
        const HogSoldParams params{.lastDay = day(2023, 2, 28),
                                   .periods = 2,
                                   .types = {7},
                                   .units = {},
                                   .allBuyers = false,
                                   .buyer = c.buyer};
        const HogSoldResult r = CollectHogSold(farm.farmFolder(), params);
        // The first index is the unit row and the second the only requested type. Column 2 is the
        // total after the two month columns.
        EXPECT_EQ(r.unitCells[0][0][2].heads, c.finishers) << c.buyer.toStdString();
    }
}

TEST_F(PigReports, UnitNamedTwiceCountsUnderItsLaterPlace)
{
    const ReportUnit fin{stocktest::Finisher, farm.unit(stocktest::Finisher), 57};
    const HogSoldParams params{.lastDay = day(2023, 2, 28),
                               .periods = 2,
                               .types = {7},
                               .allUnits = false,
                               .units = {fin, fin},
                               .buyer = {}};
    const HogSoldResult r = CollectHogSold(farm.farmFolder(), params);
    // A unit named twice gets two rows. All its sales land in the later row, so the earlier row
    // stays at zero and the grand total counts the 107 heads once.
    EXPECT_EQ(r.unitCells[0][0][2].heads, 0);
    EXPECT_EQ(r.unitCells[1][0][2].heads, 107);
    EXPECT_EQ(r.total[0][2].heads, 107);
}

// --- Pig counts (256) -------------------------------------------------------------------

TEST_F(PigReports, ChkPigInvGoldenFiles)
{
    // Builds a report unit, taking farm.longUnit for the long name just as the suite setup does.
    auto unitOf = [&](const QString &name, int type) {
        return ReportUnit{name, name == LongUnit ? farm.longUnit : farm.unit(name), type};
    };
    struct Case {
        const char *name;
        int periods;
        bool allUnits;
        QList<ReportUnit> units;
    };
    // The five-unit case mixes kinds, includes the long name and uses three periods. The last case
    // pairs the gilt unit with a type value the case name says has no name.
    const Case cases[] = {
        {"256-all-units", 2, true, {}},
        {"256-five-units",
         3,
         false,
         {unitOf(stocktest::Sow, 52), unitOf(stocktest::Boar, 53), unitOf(stocktest::Finisher, 57),
          unitOf(LongUnit, 57), unitOf(stocktest::SaleHouse, 59)}},
        {"256-one-unit", 1, false, {unitOf(stocktest::Finisher, 57)}},
        {"256-type-without-name", 1, false, {unitOf(stocktest::Gilt, 99)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Parameters in order: last day, period length, period unit, period count, the all-units
        // flag, units. Unlike the other two collectors, this one takes the context instead of the
        // farm folder.
        ChkPigInvParams params{day(2023, 2, 28), 1, Unit::Months, c.periods, c.allUnits, c.units};
        const ChkPigInvResult result = CollectChkPigInv(farm.ctx, params);
        ASSERT_FALSE(result.cancelled);
        expectReport(farm, QString::fromUtf8(c.name), result, WriteChkPigInvReport,
                     SetChkPigInvLayout);
    }
}

TEST_F(PigReports, AllUnitsSkipOfficeAndFeedHouse)
{
    ChkPigInvParams params{day(2023, 2, 28), 1, Unit::Months, 1, true, {}};
    const ChkPigInvResult r = CollectChkPigInv(farm.ctx, params);
    QStringList names;
    for (const ReportUnit &u : r.units) {
        names << u.name;
        // Every listed unit's type must lie within 52..59.
        EXPECT_TRUE(u.type >= 52 && u.type <= 59) << u.name.toStdString();
    }
    EXPECT_FALSE(names.contains(stocktest::FeedHouse));
    EXPECT_EQ(names.size(), 9); // the eight fixture units and the long-named one
    EXPECT_FALSE(r.unlistedUnits);
}

// --- What the forms read ----------------------------------------------------------------

TEST(PigReportForms, UnitCellsKeepTheFieldSize)
{
    // A twelve-character unit name survives the cell; a longer text is cut to the field.
    EXPECT_EQ(UnitCellText(QStringLiteral("finisherno02")), LongUnit);
    // One character past twelve is dropped, so the text comes back equal to the twelve-character
    // name.
    EXPECT_EQ(UnitCellText(QStringLiteral("finisherno02x")), LongUnit);
}

// Without a farm folder no partner table is copied into the process's working folder; with
// one, the farm's partner table is made there when missing.
TEST_F(PigReports, NoPartnerTableWithoutAFarm)
{
    // Runs inside a throwaway folder made current, so any table written to the working folder
    // shows up there as a file.
    testsupport::TempFolder work;
    const QString before = QDir::currentPath();
    QDir::setCurrent(work.path());
    // A copy of the farm context with the herd, farm name and farm path cleared, so no farm is
    // chosen.
    core::GlobalContext noFarm = farm.ctx;
    noFarm.HerdRef = 0;
    noFarm.FarmName.clear();
    noFarm.zqFarmFilePath.clear();
    {
        // Held in a block so the report data is destroyed before the folder is listed.
        cashreports::TReportData data(noFarm);
        EXPECT_FALSE(OpenBuyerList(data, noFarm));
        EXPECT_FALSE(data.ClientTB().isOpen());
    }
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files).isEmpty());
    // Restores the working folder before the second half, which uses the real farm path.
    QDir::setCurrent(before);

    core::GlobalContext &ctx = farm.ctx;
    // Removes the farm's partner table so that OpenBuyerList has to make it.
    QFile::remove(QDir(ctx.zqFarmFilePath).filePath(farmtables::File::Clients));
    cashreports::TReportData data(ctx);
    EXPECT_TRUE(OpenBuyerList(data, ctx));
    EXPECT_TRUE(QFile::exists(QDir(ctx.zqFarmFilePath).filePath(farmtables::File::Clients)));
    data.CloseClientsData();
}

// The grid's names become the unit list: letter case ignored, twelve characters kept,
// unknown names dropped, order and repeats kept.
TEST_F(PigReports, GridNamesBecomeTheUnitList)
{
    // Five grid entries: the long name, an empty cell, an unknown name, a space-padded name and
    // the long name in capitals.
    const QList<ReportUnit> units =
        FindFarmUnits(farm.siteFolder(), farm.ctx.HerdRef,
                      {QStringLiteral("finisherno02"), QString(), QStringLiteral("NOSUCH"),
                       QStringLiteral(" sale "), QStringLiteral("FINISHERNO02")});
    // The empty and unknown entries drop out, which leaves three. The padded entry still finds the
    // sale house.
    ASSERT_EQ(units.size(), 3);
    EXPECT_EQ(units[0].name, LongUnit);
    EXPECT_EQ(units[0].number, farm.longUnit);
    EXPECT_EQ(units[0].type, 57);
    EXPECT_EQ(units[1].name, stocktest::SaleHouse);
    EXPECT_EQ(units[1].type, 59);
    // The capitalised repeat finds the long-named unit again and keeps its own place at the end.
    EXPECT_EQ(units[2].number, farm.longUnit);
    // Another farm's units are not this farm's.
    EXPECT_TRUE(FindFarmUnits(farm.siteFolder(), farm.ctx.HerdRef + 1, {stocktest::Sow}).isEmpty());
}

} // namespace
