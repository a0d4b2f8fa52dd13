// The writes and searches of the pig stock screens without their widgets: the prices in
// force on a day, one price of a product a day and one count of a unit a day re-checked
// under the lock, a delete of a row another workstation removed, the pig count search of a
// small hand-built farm, and the one-workstation claim of the pig count screen, across
// processes and after a kill.
#include "core/scriptedmessages.h"
#include "db/query.h"
#include "db/transaction.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "stock/costdata.h"
#include "trading/tradedata.h"
#include "stock/tests/stockfixture.h"
#include "testsupport/testsupport.h"
#include "trading/pigentry.h"
#include "trading/tests/workstation.h"

#include <gtest/gtest.h>

using namespace trading;
namespace fld = farmtables::fld;
namespace File = farmtables::File;

namespace {

using stocktest::Today;

struct PigProducts {
    int finishers = 0; // by weight
    int weaners = 0;   // by head
    int nurseries = 0; // by head
};

// A new farm comes with the pig products of the reference tables; found by name.
PigProducts pigProducts(stocktest::StockFarm &farm)
{
    db::Query q(farm.farmFolder());
    auto code = [&](const QString &name) {
        const auto rows = q.selectAll(QStringLiteral("select %1 from {%2} where %3 = ?")
                                          .arg(fld::ProdCode, File::Product, fld::ProdName),
                                      {name});
        EXPECT_EQ(rows.size(), 1) << name.toStdString();
        return rows.isEmpty() ? -1 : rows[0][0].toInt();
    };
    return {code(QStringLiteral("สุกรขุน")), code(QStringLiteral("ลูกสุกรหย่านม")),
            code(QStringLiteral("สุกรอนุบาล"))};
}

// The workstation's list of a day's prices, read through its own cursor (held
// exclusively): (name, set weight, price at it, per kg).
QList<QVariantList> dayList(trading::TTradeData &data)
{
    db::Table &shown = data.ShowPriceTB();
    QList<QVariantList> rows;
    for (shown.first(); !shown.eof(); shown.next())
        rows.append({shown.fieldByName(fld::PigName).asString(),
                     shown.fieldByName(fld::StdAmount).asFloat(),
                     shown.fieldByName(fld::AmountPrice).asFloat(),
                     shown.fieldByName(fld::PerAmountPrice).asFloat()});
    return rows;
}

} // namespace

TEST(PigEntry, PricesInForceOnADay)
{
    stocktest::StockFarm farm;
    const PigProducts p = pigProducts(farm);
    trading::TTradeData data(farm.ctx);
    PrepareDayPriceList(farm.ctx.programpath, farm.ctx.zqPrivateDir);
    ASSERT_TRUE(data.OpenPigPriceFile());
    farmtables::TPigPriceRec finishers{0, p.finishers, Today - 20, 0, 0, 60};
    farmtables::TPigPriceRec finishersLater{0, p.finishers, Today - 10, 0, 0, 65};
    farmtables::TPigPriceRec weaners{0, p.weaners, Today - 10, 30, 2000, 50};
    for (farmtables::TPigPriceRec *price : {&finishers, &finishersLater, &weaners})
        ASSERT_GT(SavePigPrice(data, *price), 0);

    // A second price of a product on one date is refused, with the screen's own words.
    farmtables::TPigPriceRec again{0, p.weaners, Today - 10, 31, 2100, 51};
    EXPECT_EQ(SavePigPrice(data, again), -1);
    EXPECT_EQ(farm.messages.shownTexts().last(), QStringLiteral("มีบันทึกที่คล้ายกันบันทึกอยู่แล้วครับ !!!"));

    const struct {
        double day;
        QList<QVariantList> listed; // in product code order (weaners before finishers)
    } cases[] = {
        {Today - 21, {}},
        {Today - 20, {{QStringLiteral("สุกรขุน"), 0.0, 0.0, 60.0}}},
        {Today - 11, {{QStringLiteral("สุกรขุน"), 0.0, 0.0, 60.0}}},
        {Today - 10,
         {{QStringLiteral("ลูกสุกรหย่านม"), 30.0, 2000.0, 50.0},
          {QStringLiteral("สุกรขุน"), 0.0, 0.0, 65.0}}},
        {Today,
         {{QStringLiteral("ลูกสุกรหย่านม"), 30.0, 2000.0, 50.0},
          {QStringLiteral("สุกรขุน"), 0.0, 0.0, 65.0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day - Today);
        EXPECT_EQ(ListPricesOfDay(data, c.day), c.listed.size());
        const auto rows = dayList(data);
        ASSERT_EQ(rows.size(), c.listed.size());
        for (int i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i][0].toString(), c.listed[i][0].toString());
            for (int f = 1; f < 4; ++f)
                EXPECT_DOUBLE_EQ(rows[i][f].toDouble(), c.listed[i][f].toDouble()) << f;
        }
    }
    data.ClosePigPriceFile();
}

namespace {

// A second workstation: the fixture farm's folders, one action, told back line by line.
core::GlobalContext pigContextFrom(const QStringList &args)
{
    core::GlobalContext ctx;
    ctx.programpath = args.value(0);
    ctx.zqnetfilepath = ctx.programpath;
    ctx.zqMainFilePath = args.value(1);
    ctx.zqFarmFilePath = args.value(2);
    ctx.zqPrivateDir = args.value(3);
    ctx.HerdRef = args.value(4).toInt();
    ctx.TimeOutRound = 3;
    ctx.zqTimeOut = 1000;
    ctx.today = Today;
    return ctx;
}

using tradingtest::argsOf;

} // namespace

TELLORN_CHILD(pig_delete_event)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx = pigContextFrom(args);
    trading::TTradeData data(ctx);
    data.OpenRunPigFiles();
    farmtables::TRunPigRec row;
    testsupport::tellParent(DeleteEvent(data, args.value(5).toInt(), row) ? "deleted" : "refused");
    return 0;
}

// args (after the farm's): a product, priced at 70 a kg; or a price number, a new price a
// kg and the product, corrected on the row as read.
TELLORN_CHILD(pig_save_price)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx = pigContextFrom(args);
    trading::TTradeData data(ctx);
    PrepareDayPriceList(ctx.programpath, ctx.zqPrivateDir);
    data.OpenPigPriceFile();
    if (args.size() > 7) {
        // The prices are a detail of the product list, as the screen shows them.
        farmtables::TPigPriceRec seen;
        if (!data.ProductTB().locate(fld::ProdCode, {args.value(7).toInt()}) ||
            data.GetPriceRecord(seen, args.value(5).toInt()) < 0)
            return 1;
        farmtables::TPigPriceRec price = seen;
        price.PerAmountPrice = args.value(6).toDouble();
        testsupport::tellParent(PutPigPrice(data, price, seen) ? "corrected" : "refused");
        return 0;
    }
    farmtables::TPigPriceRec price{0, args.value(5).toInt(), Today, 0, 0, 70};
    testsupport::tellParent(SavePigPrice(data, price) > 0 ? "saved" : "refused");
    return 0;
}

// A correction compares the row under the lock with what this workstation read: another
// workstation's correction in between is not written over; read again, it goes through.
TEST(PigEntry, APriceCorrectedElsewhereMeanwhileIsNotWrittenOver)
{
    stocktest::StockFarm farm;
    const PigProducts p = pigProducts(farm);
    PrepareDayPriceList(farm.ctx.programpath, farm.ctx.zqPrivateDir);
    trading::TTradeData data(farm.ctx);
    ASSERT_TRUE(data.OpenPigPriceFile());
    farmtables::TPigPriceRec price{0, p.finishers, Today, 0, 0, 70};
    const int key = SavePigPrice(data, price);
    ASSERT_GT(key, 0);
    farmtables::TPigPriceRec seen;
    ASSERT_GE(data.GetPriceRecord(seen, key), 0);
    auto perKg = [&] {
        db::Query q(farm.farmFolder());
        return q
            .selectAll(
                QStringLiteral("select %1 from {%2}").arg(fld::PerAmountPrice, File::PigPrice))
            .value(0)
            .value(0)
            .toDouble();
    };
    {
        testsupport::ChildProcess other(QStringLiteral("pig_save_price"),
                                        argsOf(farm, {QString::number(key), QStringLiteral("75"),
                                                      QString::number(p.finishers)}));
        EXPECT_EQ(other.readLine(), QStringLiteral("corrected"));
        EXPECT_EQ(other.waitForExit(), 0);
    }
    farmtables::TPigPriceRec mine = seen;
    mine.PerAmountPrice = 80;
    farm.messages.clear();
    EXPECT_FALSE(PutPigPrice(data, mine, seen));
    EXPECT_EQ(farm.messages.shownTexts(), QStringList{db::changedElsewhereText()});
    EXPECT_DOUBLE_EQ(perKg(), 75);
    ASSERT_GE(data.GetPriceRecord(seen, key), 0);
    EXPECT_TRUE(PutPigPrice(data, mine, seen));
    EXPECT_DOUBLE_EQ(perKg(), 80);
    // Deleted meanwhile: refused the same way.
    ASSERT_GE(data.GetPriceRecord(seen, key), 0);
    ASSERT_TRUE(DeletePigPrice(data, key));
    EXPECT_FALSE(PutPigPrice(data, mine, seen));
    EXPECT_EQ(farm.messages.shownTexts().last(), db::changedElsewhereText());
    data.ClosePigPriceFile();
}

TEST(PigEntry, ChangesReadAgainUnderTheLockAcrossWorkstations)
{
    stocktest::StockFarm farm;
    const PigProducts p = pigProducts(farm);
    const int fin = farm.unit(stocktest::Finisher);

    // An event deleted on another workstation cannot be deleted here again.
    trading::TTradeData data(farm.ctx);
    ASSERT_TRUE(data.OpenRunPigFiles());
    farmtables::TRunPigRec event{0, fin, Today};
    event.FinisherOut = 2;
    const int key = SaveEvent(data, event);
    ASSERT_GT(key, 0);
    {
        testsupport::ChildProcess other(QStringLiteral("pig_delete_event"),
                                        argsOf(farm, {QString::number(key)}));
        EXPECT_EQ(other.readLine(), QStringLiteral("deleted"));
        EXPECT_EQ(other.waitForExit(), 0);
    }
    farmtables::TRunPigRec back;
    EXPECT_FALSE(DeleteEvent(data, key, back));
    EXPECT_TRUE(farm.messages.shownTexts().last().contains(QStringLiteral("ถูกลบจากเครื่องอื่น")));
    EXPECT_EQ(back.PigInvNo, 0);
    data.CloseRunPigFiles();

    // A price saved elsewhere after this screen read its rows still refuses the second one.
    PrepareDayPriceList(farm.ctx.programpath, farm.ctx.zqPrivateDir);
    ASSERT_TRUE(data.OpenPigPriceFile());
    farmtables::TPigPriceRec mine{0, p.finishers, Today, 0, 0, 71};
    {
        testsupport::ChildProcess other(QStringLiteral("pig_save_price"),
                                        argsOf(farm, {QString::number(p.finishers)}));
        EXPECT_EQ(other.readLine(), QStringLiteral("saved"));
        EXPECT_EQ(other.waitForExit(), 0);
    }
    EXPECT_EQ(SavePigPrice(data, mine), -1);
    db::Query q(farm.farmFolder());
    const auto prices =
        q.selectAll(QStringLiteral("select %1 from {%2}").arg(fld::PerAmountPrice, File::PigPrice));
    ASSERT_EQ(prices.size(), 1);
    EXPECT_DOUBLE_EQ(prices[0][0].toDouble(), 70);
    data.ClosePigPriceFile();
}

namespace {

// A small farm's pig movements, by hand: the counts as at Today are worked in the test.
void buildPigHistory(stocktest::StockFarm &farm, const PigProducts &p)
{
    const QString folder = farm.farmFolder();
    const int fin = farm.unit(stocktest::Finisher), nur = farm.unit(stocktest::Nursery),
              sow = farm.unit(stocktest::Sow), sale = farm.unit(stocktest::SaleHouse);
    using V = std::vector<std::pair<QString, QVariant>>;
    auto count = [&](int unit, double date, V counts) {
        counts.insert(counts.begin(), {{fld::UnitNumber, unit}, {fld::Date, date}});
        stocktest::appendRow(folder, File::CheckPigInv, counts);
    };
    count(fin, Today - 60, {{fld::Finisher, 999}}); // older: not the base
    count(fin, Today - 30, {{fld::Finisher, 100}});
    count(nur, Today - 40, {{fld::Nursery, 200}});
    count(sow, Today - 10, {{fld::Sow, 50}, {fld::Boar, 2}, {fld::Suckling, 300}});
    auto event = [&](int unit, double date, V counts) {
        counts.insert(counts.begin(), {{fld::UnitNumber, unit}, {fld::Date, date}});
        stocktest::appendRow(folder, File::RunPigInv, counts);
    };
    event(fin, Today - 20, {{fld::FinisherOut, 3}});
    event(fin, Today - 40, {{fld::FinisherOut, 500}}); // before the count
    event(nur, Today - 1, {{fld::NurseryOut, 5}});
    event(sow, Today - 5, {{fld::SucklingIn, 120}, {fld::SucklingOut, 8}});
    stocktest::appendRow(folder, File::SendProd,
                         {{fld::SendUnit, nur},
                          {fld::ProdCode, p.nurseries},
                          {fld::Date, Today - 15},
                          {fld::Amount, 40},
                          {fld::PerAmount, 1000},
                          {fld::GetUnit, fin}});
    stocktest::appendRow(
        folder, File::MovePig,
        {{fld::Date, Today - 10}, {fld::FromUnit, fin}, {fld::Finisher, 10}, {fld::ToUnit, sale}});
    auto trade = [&](const QString &file, int unit, double date, double heads) {
        stocktest::appendRow(folder, file,
                             {{fld::Date, date},
                              {fld::ProdCode, p.finishers},
                              {fld::Amount, heads},
                              {fld::PerAmount, heads * 100},
                              {fld::EndInUnit, unit}});
    };
    trade(File::Purchase, fin, Today - 5, 20);
    trade(File::Sold, fin, Today - 2, 50);
    trade(File::Sold, fin, Today + 5, 7); // after the date
}

struct Counted {
    int sow, boar, suckling, nursery, finisher, gilt;
};

// The rows of the work table, read through the screen's own cursor (the table is held).
QMap<int, Counted> searched(trading::TTradeData &data)
{
    db::Table &shown = data.ShowPigInvTB();
    QMap<int, Counted> rows;
    for (shown.first(); !shown.eof(); shown.next()) {
        auto n = [&](const QString &field) { return shown.fieldByName(field).asInteger(); };
        rows.insert(n(fld::UnitNumber), {n(fld::Sow), n(fld::Boar), n(fld::Suckling),
                                         n(fld::Nursery), n(fld::Finisher), n(fld::Gilt)});
    }
    return rows;
}

} // namespace

TEST(PigEntry, PigCountSearchOfAHandBuiltFarm)
{
    stocktest::StockFarm farm;
    const PigProducts p = pigProducts(farm);
    buildPigHistory(farm, p);
    trading::TTradeData data(farm.ctx);
    PigCountClaim claim(data);
    ASSERT_TRUE(claim.Claim());
    data.RunUnitQuery();
    const QList<stock::ActiveUnitRow> units = data.qUName();
    ASSERT_EQ(SearchPigCounts(data, Today), units.size());

    const QMap<int, Counted> rows = searched(data);
    ASSERT_EQ(rows.size(), units.size() + 1);
    const struct {
        QString unit;
        Counted expected;
    } byHand[] = {
        {stocktest::Finisher, {0, 0, 0, 0, 100 - 3 + 40 - 10 + 20 - 50, 0}},
        {stocktest::Nursery, {0, 0, 0, 200 - 40 - 5, 0, 0}},
        {stocktest::SaleHouse, {0, 0, 0, 0, 10, 0}},
        {stocktest::Sow, {50, 2, 300 + 120 - 8, 0, 0, 0}},
        {stocktest::Gilt, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto &c : byHand) {
        SCOPED_TRACE(c.unit.toStdString());
        const Counted got = rows.value(farm.unit(c.unit));
        EXPECT_EQ(got.sow, c.expected.sow);
        EXPECT_EQ(got.boar, c.expected.boar);
        EXPECT_EQ(got.suckling, c.expected.suckling);
        EXPECT_EQ(got.nursery, c.expected.nursery);
        EXPECT_EQ(got.finisher, c.expected.finisher);
        EXPECT_EQ(got.gilt, c.expected.gilt);
    }
    const Counted total = rows.value(TotalRowUnit);
    EXPECT_EQ(total.sow, 50);
    EXPECT_EQ(total.boar, 2);
    EXPECT_EQ(total.suckling, 412);
    EXPECT_EQ(total.nursery, 155);
    EXPECT_EQ(total.finisher, 107);
    EXPECT_EQ(total.gilt, 0);
    claim.Release();

    // Unit by unit as the report data module counts.
    stock::TCostData cost(farm.ctx);
    ASSERT_TRUE(cost.OpenPigInventory());
    for (const stock::ActiveUnitRow &unit : units) {
        farmtables::TCheckPigRec expected;
        cost.GetPigInventory(unit.UnitNumber, unit.UnitType, expected, Today);
        const Counted got = rows.value(unit.UnitNumber);
        EXPECT_EQ(got.finisher, expected.Finisher) << unit.UnitName.toStdString();
        EXPECT_EQ(got.nursery, expected.Nursery) << unit.UnitName.toStdString();
        EXPECT_EQ(got.suckling, expected.Suckling) << unit.UnitName.toStdString();
        EXPECT_EQ(got.sow, expected.Sow) << unit.UnitName.toStdString();
    }
    cost.ClosePigInventory();
}

TEST(PigEntry, StoppedSearchAndAFarmWithoutActiveUnits)
{
    stocktest::StockFarm farm;
    trading::TTradeData data(farm.ctx);
    PigCountClaim claim(data);
    ASSERT_TRUE(claim.Claim());
    // Esc after the first unit: that unit's row stays, no total row.
    int calls = 0;
    EXPECT_EQ(SearchPigCounts(data, Today, [&](int, int, const QString &) { return ++calls < 1; }),
              -1);
    QMap<int, Counted> rows = searched(data);
    EXPECT_EQ(rows.size(), 1);
    EXPECT_FALSE(rows.contains(TotalRowUnit));
    // The count table is held again after the search.
    EXPECT_TRUE(data.CheckPigInvTB().isOpen());

    {
        db::Query q(farm.siteFolder());
        q.exec(QStringLiteral("update {%1} set %2 = 0")
                   .arg(File::UnitName, farmdata::UnitNameFields::Status));
    }
    EXPECT_EQ(SearchPigCounts(data, Today), 0);
    rows = searched(data);
    ASSERT_EQ(rows.size(), 1);
    ASSERT_TRUE(rows.contains(TotalRowUnit));
    EXPECT_EQ(rows[TotalRowUnit].finisher, 0);
}

TEST(PigEntry, OneCountOfAUnitADay)
{
    stocktest::StockFarm farm;
    trading::TTradeData data(farm.ctx);
    PigCountClaim claim(data);
    ASSERT_TRUE(claim.Claim());
    farmtables::TCheckPigRec count{0, farm.unit(stocktest::Finisher), Today};
    count.Finisher = 80;
    ASSERT_GT(SaveCount(data, count), 0);
    farmtables::TCheckPigRec again{0, farm.unit(stocktest::Finisher), Today};
    EXPECT_EQ(SaveCount(data, again), -1);
    EXPECT_EQ(farm.messages.shownTexts().last(),
              QStringLiteral("ท่านจะบันทึกยืนยันยอดสุกรซ้ำในวันเดียวกันไม่ได้ครับ !!!"));
    // Deleted, the same unit and date may be counted again.
    farmtables::TCheckPigRec back;
    ASSERT_TRUE(DeleteCount(data, count.PigInvNo, back));
    EXPECT_EQ(back.Finisher, 80);
    EXPECT_GT(SaveCount(data, again), 0);
}

TELLORN_CHILD(pig_count_claim)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx = pigContextFrom(args);
    trading::TTradeData data(ctx);
    PigCountClaim claim(data);
    testsupport::tellParent(claim.Claim() ? "held" : "busy");
    testsupport::readFromParent(); // holds until told, or killed
    return 0;
}

TEST(PigEntry, PigCountScreenIsOneWorkstationsAtATime)
{
    stocktest::StockFarm farm;
    trading::TTradeData data(farm.ctx);
    PigCountClaim mine(data);
    {
        testsupport::ChildProcess other(QStringLiteral("pig_count_claim"), argsOf(farm));
        ASSERT_EQ(other.readLine(), QStringLiteral("held"));
        EXPECT_FALSE(mine.Claim());
        EXPECT_EQ(farm.messages.shownTexts().last(), PigCountClaim::BusyMessage());
        // Nothing of the count set was opened.
        EXPECT_FALSE(data.CheckPigInvTB().isOpen());
        EXPECT_FALSE(data.ShowPigInvTB().isOpen());
        other.writeLine(QStringLiteral("go"));
        EXPECT_EQ(other.waitForExit(), 0);
    }
    ASSERT_TRUE(mine.Claim());
    {
        // While this workstation holds it, the other one is told.
        testsupport::ChildProcess other(QStringLiteral("pig_count_claim"), argsOf(farm));
        EXPECT_EQ(other.readLine(), QStringLiteral("busy"));
        other.writeLine(QStringLiteral("go"));
        other.waitForExit();
    }
    mine.Release();
    {
        testsupport::ChildProcess other(QStringLiteral("pig_count_claim"), argsOf(farm));
        ASSERT_EQ(other.readLine(), QStringLiteral("held"));
        other.kill(); // a workstation that dies lets go
    }
    EXPECT_TRUE(mine.Claim());
}
