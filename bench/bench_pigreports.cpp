// Pig, feed and input reports benchmark: prints figures and whether each bar is met. Not a
// test.
//
//   bench_pigreports [--folder DIR]
//
// A farm of 40 units (types 52 to 59) and 1,000 products (the nine pig products first) with
// 3 years written straight into the files: 20,000 pig sales and 30,000 purchases a year,
// 3,000 mixings of 15 ingredients a year, pig counts at every quarter end.
// 1. Report 256, 40 units at 12 month ends (bar 2 s).
// 2. Report 254, 9 types x 12 units x 12 periods (bar 3 s).
// 3. Report 257, every product, 10 periods, by unit (bar 5 s).
// 4. Report 253, 12 months (bar 3 s).
// 5. Reports 217 (12 inputs, 12 months) and 218 (9 types, 12 months) (bar 2 s each).
// Each figure is the collection and the writing of the text file, the best of 3 runs.

#include "bench/datagen.h"
#include "bench/measure.h"
#include "bench/stockfarm.h"

#include "cashreports/chkpiginvwriter.h"
#include "cashreports/feedmixwriter.h"
#include "cashreports/hogpricewriter.h"
#include "cashreports/hogsoldwriter.h"
#include "cashreports/ingredpricewriter.h"
#include "cashreports/sumpurchasewriter.h"
#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "reporting/reportoptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

using namespace stock;
using namespace farmtables;
using namespace cashreports;
namespace Months = reporting::ScanRep::PeriodUnit;

constexpr double FirstDay = 44197; // 1 January 2021
constexpr int Years = 3;
constexpr int Days = Years * 365;
constexpr int Units = 40;
constexpr int Products = 1000;
// Products 1 to 9 are the pig products, in classes 617 to 625 (616 + p). Sales draw only from
// these.
constexpr int PigProducts = 9;

// One row in the definition's field order from named values; other fields stay empty.
class Rows {
public:
    // m_def is declared before m_writer, so it is built first; add reads its field list for every
    // row.
    Rows(const QString &path, const db::TableDef &def) : m_def(def), m_writer(path, def) {}
    void add(const QHash<QString, QVariant> &values)
    {
        QVariantList row;
        // A field not named in values gets an invalid QVariant from `QHash::value`. This lets each
        // table below name only the fields it fills.
        for (const db::FieldDef &field : m_def.fields)
            row << values.value(field.name);
        m_writer.add(row);
        ++m_count;
    }
    // The writer is given the number after the last row, e.g. 60,001 after 60,000 sales.
    void finish() { m_writer.finish(m_count + 1); }

private:
    db::TableDef m_def;
    bench::TableWriter m_writer;
    int m_count = 0;
};

void makeFarm(const QString &root, core::GlobalContext &ctx)
{
    bench::makeStockFarmOfUnits(root, ctx, Units);
    ctx.today = FirstDay + Days;
    ctx.FarmName = QStringLiteral("BENCH");
    ctx.ReportLevel = 2;
    const QString farm = ctx.zqFarmFilePath;
    bench::Rng rng(23);
    {
        Rows rows(farm + File::Product, productTableDef());
        // Other products take classes 601 to 615 by `p % 15`: product 10 is class 611, and product
        // 15 is class 601. Each product's StdUnit cycles from 1 to 8.
        for (int p = 1; p <= Products; ++p)
            rows.add({{fld::ProdCode, p},
                      {fld::ProdClass, p <= PigProducts ? 616 + p : 601 + p % 15},
                      {fld::ProdName, QStringLiteral("สินค้า %1").arg(p, 4, 10, QLatin1Char('0'))},
                      {fld::StdUnit, 1 + p % 8},
                      {fld::Deleted, 1}});
        rows.finish();
    }
    // Spreads count rows evenly over the days: row 30,000 of 60,000 sales falls on FirstDay +
    // 547.5.
    auto day = [&](int i, int count) { return FirstDay + double(i) * Days / count; };
    {
        const int sales = 20000 * Years;
        Rows rows(farm + File::Sold, purchaseTableDef(File::Sold));
        for (int i = 0; i < sales; ++i) {
            // Each sale is 1 to 40 head of one pig product to one of the 40 units. PerAmount and
            // TotalValue are 100 and 5,000.25 per head.
            const double heads = rng.between(1, 40);
            rows.add({{fld::PurchaseNo, i + 1},
                      {fld::Date, day(i, sales)},
                      {fld::ProdCode, rng.between(1, PigProducts)},
                      {fld::Amount, heads},
                      {fld::PerAmount, heads * 100},
                      {fld::TotalValue, heads * 5000.25},
                      {fld::GetGoody, true},
                      {fld::EndInUnit, rng.between(1, Units)},
                      {fld::Remark, QStringLiteral("ผู้ซื้อ %1").arg(rng.between(1, 30))}});
        }
        rows.finish();
    }
    {
        const int purchases = 30000 * Years;
        Rows rows(farm + File::Purchase, purchaseTableDef(File::Purchase));
        // Purchases cover all 1,000 products. GetGoody is true for nine draws in ten, and
        // EndInUnit may be 0 as well as units 1 to 40.
        for (int i = 0; i < purchases; ++i)
            rows.add({{fld::PurchaseNo, i + 1},
                      {fld::Date, day(i, purchases)},
                      {fld::ProdCode, rng.between(1, Products)},
                      {fld::Amount, rng.between(1, 50)},
                      {fld::PerAmount, double(rng.between(1, 5000))},
                      {fld::TotalValue, rng.between(100, 500000) + 0.37},
                      {fld::GetGoody, rng.between(0, 9) > 0},
                      {fld::EndInUnit, rng.between(0, Units)}});
        rows.finish();
    }
    {
        const int mixings = 3000 * Years;
        Rows heads(farm + File::MixHead, mixHeadTableDef());
        Rows bodies(farm + File::MixBody, mixBodyTableDef());
        // Body numbers run on across all mixings: 9,000 heads × 15 ingredients give bodies 1 to
        // 135,000. Each body points back to its head through HeadRef.
        int body = 0;
        for (int i = 0; i < mixings; ++i) {
            const double date = day(i, mixings);
            // Every mixing is at unit 8 and makes one of products 900 to 920. Its 1,000 and
            // 9,500.5 are split evenly over its 15 ingredient rows, which take the head's date.
            heads.add({{fld::HeadRef, i + 1},
                       {fld::UnitNumber, 8},
                       {fld::Date, date},
                       {fld::ProdCode, rng.between(900, 920)},
                       {fld::Amount, 1000.0},
                       {fld::TotalValue, 9500.5}});
            for (int k = 0; k < 15; ++k)
                bodies.add({{fld::BodyRef, ++body},
                            {fld::HeadRef, i + 1},
                            {fld::ProdCode, rng.between(10, 300)},
                            {fld::Amount, 1000.0 / 15},
                            {fld::TotalValue, 9500.5 / 15},
                            {fld::Date, date}});
        }
        heads.finish();
        bodies.finish();
    }
    {
        Rows rows(farm + File::CheckPigInv, pigCountTableDef(File::CheckPigInv));
        int no = 0;
        // Counts fall every 90 days from day 90 to day 1,080 (12 dates), for each of the 40 units:
        // 480 rows.
        for (int d = 90; d < Days; d += 90)
            for (int u = 1; u <= Units; ++u)
                rows.add({{fld::PigInvNo, ++no},
                          {fld::UnitNumber, u},
                          {fld::Date, FirstDay + d},
                          {fld::Sow, 100},
                          {fld::Boar, 5},
                          {fld::Suckling, 200},
                          {fld::Nursery, 300},
                          {fld::Finisher, 400},
                          {fld::Gilt, 20}});
        rows.finish();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Line buffering makes each result line appear when printed, even when stdout goes to a pipe
    // or file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    core::ScriptedMessageScope messages;
    QTemporaryDir temp;
    QString root = temp.path();
    const QStringList args = app.arguments();
    // `--folder` counts only when a value follows it; otherwise the temporary folder stays the
    // root.
    if (const int at = args.indexOf(QStringLiteral("--folder")); at > 0 && at + 1 < args.size())
        root = args[at + 1];
    core::GlobalContext ctx;
    QElapsedTimer made;
    made.start();
    makeFarm(root, ctx);
    std::printf("farm of %d units, %d products, %d years written in %.1f s\n", Units, Products,
                Years, made.nsecsElapsed() / 1e9);
    // Every report writes this one file, so the timings include writing its text but keep no
    // report.
    const QString out = QDir(ctx.zqPrivateDir).filePath(QStringLiteral("bench.txt"));
    const double lastDay = ctx.today;
    QList<int> nineTypes;
    // Types 1 to PigTypeCount, passed to reports 254 and 218.
    for (int t = 1; t <= PigTypeCount; ++t)
        nineTypes << t;

    // Each figure is the best of 3 runs of collecting and writing, checked by reportBar against
    // the bar in seconds given last.
    bench::reportBar("256, 40 units at 12 month ends",
                     bench::bestOf(3,
                                   [&] {
                                       const ChkPigInvParams p{lastDay, 1,    Months::Months,
                                                               12,      true, {}};
                                       WriteChkPigInvReport(out, CollectChkPigInv(ctx, p));
                                   }),
                     2);
    QList<ReportUnit> twelve;
    // Twelve units named U01 to U12, with codes 1 to 12 and type 52.
    for (int u = 1; u <= 12; ++u)
        twelve << ReportUnit{QStringLiteral("U%1").arg(u, 2, 10, QLatin1Char('0')), u, 52};
    bench::reportBar(
        "254, 9 types x 12 units x 12 periods",
        bench::bestOf(3,
                      [&] {
                          const HogSoldParams p{lastDay, 1,      Months::Months, 12, nineTypes,
                                                false,   twelve, true,           {}};
                          WriteHogSoldReport(out, CollectHogSold(ctx.zqFarmFilePath, p));
                      }),
        3);
    bench::reportBar(
        "257, every product, 10 periods, by unit",
        bench::bestOf(3,
                      [&] {
                          SumPurchaseParams p;
                          p.lastDay = lastDay;
                          p.periods = 10;
                          p.byUnit = true;
                          // Quantity, value and unit price are all asked for, over 10 periods and
                          // by unit.
                          p.quantity = p.value = p.unitPrice = true;
                          WriteSumPurchaseReport(
                              out, CollectSumPurchase(ctx.zqFarmFilePath, ctx.zqMainFilePath, p));
                      }),
        5);
    bench::reportBar("253, 12 months",
                     bench::bestOf(3,
                                   [&] {
                                       FeedMixParams p;
                                       p.lastDay = lastDay;
                                       p.periods = 12;
                                       WriteFeedMixReport(out, CollectFeedMix(ctx, p));
                                   }),
                     3);
    bench::reportBar(
        "217, 12 inputs, 12 months",
        bench::bestOf(3,
                      [&] {
                          IngredPriceParams p{lastDay, 1, Months::Months, 12, {}};
                          // Names are built with the same four-digit format as the product names
                          // in makeFarm, so they match products 100, 107, ..., 177.
                          for (int i = 0; i < 12; ++i)
                              p.products << QStringLiteral("สินค้า %1").arg(100 + i * 7, 4, 10,
                                                                          QLatin1Char('0'));
                          WriteIngredPriceReport(out, CollectIngredPrice(ctx.zqFarmFilePath, p));
                      }),
        2);
    bench::reportBar(
        "218, 9 types, 12 months",
        bench::bestOf(3,
                      [&] {
                          const HogPriceParams p{lastDay, 1, Months::Months, 12, nineTypes};
                          WriteHogPriceReport(out, CollectHogPrice(ctx.zqFarmFilePath, p));
                      }),
        2);
    return 0;
}
