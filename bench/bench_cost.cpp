// Cost report engines benchmark: prints figures and whether each bar is met. Not a test.
//
//   bench_cost [--folder DIR]
//
// A 1,500-sow farrow-to-finish farm of 30 units and 500 products over 3 years: 90,000
// withdrawals, 15,000 purchases, 15,000 sales, 10,000 transfers, 9,000 payments, 3,000
// mixings of 12 ingredients, two pieces of equipment a unit and monthly pig counts, written
// straight into the tables. Then, each timed from its engine call to the closed text file:
//   202 of a finisher unit over 12 months (bar 2 s), 210 of the finishing section with every
//   section printed (bar 3 s), 203 of 20 units (bar 5 s), 206 with a stock rate (500 products
//   at 12 month ends, bar 5 s).

#include "bench/bulkrows.h"
#include "bench/measure.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "core/zqdate.h"
#include "cost/costsource.h"
#include "cost/farmcostwriter.h"
#include "cost/unitcostwriter.h"
#include "db/bulkwriter.h"
#include "db/errors.h"
#include "db/fileset.h"
#include "db/schema.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/farmentrylogic.h"
#include "farmtables/farmtables.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <random>

namespace {

using namespace stock;
using namespace farmtables;

// Product codes run from 1 to 500; classOf is indexed by code, so it holds 501 slots.
constexpr int Products = 500;
// 1,095 days, with no leap day added.
constexpr int Days = 3 * 365;

using bench::Rows;

// Holds what the timed reports need: the paths in ctx, the first and last serial day of the data,
// the numbers of the type-57 units, and every unit's name in creation order, so names[i] belongs
// to unit number i + 1.
struct Farm {
    core::GlobalContext ctx;
    double first = 0, last = 0;
    std::vector<int> finishers;
    std::vector<QString> names;
};

// Throws when the schema has no definition, so a table without a layout stops the build instead of
// being written without one.
const db::TableDef &def(const QString &file)
{
    const db::TableDef *d = db::SchemaRegistry::find(file);
    if (!d)
        throw db::DbError(0, QStringLiteral("no definition of ") + file);
    return *d;
}

void makeFarm(const QString &root, Farm &f)
{
    const QDir dir(root);
    // Creates the four folders that the context paths below point to.
    for (const char *sub : {"program", "site", "farm", "private"})
        dir.mkpath(QString::fromLatin1(sub));
    core::GlobalContext &ctx = f.ctx;
    ctx.programpath = core::Global::WithSeparator(dir.filePath(QStringLiteral("program")));
    ctx.zqnetfilepath = ctx.programpath;
    ctx.zqMainFilePath = core::Global::WithSeparator(dir.filePath(QStringLiteral("site")));
    ctx.zqFarmFilePath = core::Global::WithSeparator(dir.filePath(QStringLiteral("farm")));
    ctx.zqPrivateDir = core::Global::WithSeparator(dir.filePath(QStringLiteral("private")));
    ctx.HerdRef = 1;
    ctx.FarmName = QStringLiteral("BENCH");
    ctx.TimeOutRound = 10;
    ctx.zqTimeOut = 20000000;
    // Creates every farm table empty first, so tables that get no rows below still exist when the
    // reports open them.
    for (const QString &name : db::fileset::tableFiles(farmdata::FarmTableFiles()))
        db::Table::createTable(ctx.zqFarmFilePath + name, def(name));
    f.first = ZqDate::EncodeDate(2022, 1, 1);
    f.last = f.first + Days - 1;
    // A fixed seed, so every run builds the same farm.
    std::mt19937 rng(5);
    // uniform_int_distribution includes both ends: between(1, 50) can return 1 or 50.
    auto between = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };

    {
        // The farm-name table lives in the site folder and gets one row, herd 1, named as
        // ctx.FarmName.
        Rows farms(ctx.zqMainFilePath + farmdata::farmNameTableDef().fileName,
                   farmdata::farmNameTableDef());
        farms.set(farmdata::FarmNameFields::FarmName, ctx.FarmName)
            .set(farmdata::FarmNameFields::HerdNumber, 1)
            .set(farmdata::FarmNameFields::HerdType, 1)
            .next();
        farms.finish();
    }
    // 30 units: office, feed house, 4 sow, boar, 2 gilt, 6 nursery, 13 finisher, 2 sale.
    std::vector<std::pair<int, int>> kinds{{51, 1}, {60, 1}, {52, 4},  {53, 1},
                                           {58, 2}, {56, 6}, {57, 13}, {59, 2}};
    // Numbers run in the order of kinds: 1 is type 51, 2 is type 60, 3–6 are type 52, 7 is type
    // 53, 8–9 are type 58, 10–15 are type 56, 16–28 are type 57 and 29–30 are type 59.
    std::vector<std::pair<int, int>> units; // number, type
    {
        namespace U = farmdata::UnitNameFields;
        Rows rows(ctx.zqMainFilePath + farmdata::unitNameTableDef().fileName,
                  farmdata::unitNameTableDef());
        int number = 1;
        for (const auto &[type, count] : kinds)
            for (int i = 0; i < count; ++i, ++number) {
                const QString name = QStringLiteral("U%1-%2").arg(type).arg(i + 1);
                rows.set(U::UnitNumber, number)
                    .set(U::HerdNumber, 1)
                    .set(U::UnitName, name)
                    .set(U::UnitType, type)
                    .set(U::OperExpAlloc, 1 + number % 3)
                    .set(U::Status, 1)
                    .next();
                units.push_back({number, type});
                f.names.push_back(name);
                if (type == 57)
                    f.finishers.push_back(number);
            }
        rows.finish();
    }
    // Rebuilds the list of units of the given type on each call, then picks one of them uniformly.
    auto unitOf = [&](int type) {
        std::vector<int> of;
        for (const auto &[n, t] : units)
            if (t == type)
                of.push_back(n);
        return of[size_t(between(0, int(of.size()) - 1))];
    };
    auto anyUnit = [&] { return units[size_t(between(0, int(units.size()) - 1))].first; };
    auto day = [&] { return f.first + between(0, Days - 1); };
    {
        namespace E = farmdata::UnitEquipFields;
        // Two equipment rows per unit, numbered 1 to 60. The second row is worth 150,000 instead
        // of 100,000, was installed 300 days later (first − 100 instead of first − 400) and
        // depreciates over 6 instead of 5.
        Rows rows(ctx.zqMainFilePath + File::UnitEquip, def(File::UnitEquip));
        int number = 1;
        for (const auto &[unit, type] : units)
            for (int i = 0; i < 2; ++i)
                rows.set(E::EquipNumber, number++)
                    .set(E::UnitNumber, unit)
                    .set(E::InitialValue, 100000 + 50000 * i)
                    .set(E::ValueSold, 10000)
                    .set(E::InstallDate, f.first - 400 + 300 * i)
                    .set(E::DeprePeriod, 5 + i)
                    .next();
        rows.finish();
    }
    std::vector<int> classOf(Products + 1);
    {
        Rows rows(ctx.zqFarmFilePath + File::Product, def(File::Product));
        for (int code = 1; code <= Products; ++code) {
            // Classes run from 601 to 627; for example, code 27 gives 601 and code 43 gives 617.
            classOf[size_t(code)] = 601 + code % 27;
            rows.set(fld::ProdCode, code)
                .set(fld::ProdName, QStringLiteral("สินค้า %1").arg(code))
                .set(fld::ProdClass, classOf[size_t(code)])
                .set(fld::StdPrice, 10 + code % 40)
                .next();
        }
        rows.finish();
    }
    // k runs from 0 to 17 (500 / 27 = 18). For class 617: 16 + 27·2 = 70, and 70 % 27 = 16, so
    // code 70 is in class 617.
    auto productOfClass = [&](int cls) {
        // Products of a class are those with code % 27 == cls - 601.
        return (cls - 601) + 27 * between(0, Products / 27 - 1);
    };
    // Dates are drawn first and then sorted, so the rows go into each table in date order. Pig
    // movements take products from classes 617 to 623. PerAmount is ten times the amount, and the
    // value is the amount times 100 to 900.
    auto movements = [&](const QString &file, const QString &unitField, int count, bool pigs) {
        Rows rows(ctx.zqFarmFilePath + file, def(file));
        std::vector<double> dates(static_cast<size_t>(count));
        for (double &d : dates)
            d = day();
        std::sort(dates.begin(), dates.end());
        for (int i = 0; i < count; ++i) {
            const int prod = pigs ? productOfClass(between(617, 623)) : between(1, Products);
            const double amount = between(1, 50);
            rows.set(fld::Date, dates[size_t(i)])
                .set(unitField, anyUnit())
                .set(fld::ProdCode, prod)
                .set(fld::Amount, amount)
                .set(fld::PerAmount, amount * 10)
                .set(fld::TotalValue, amount * between(100, 900));
            // Only purchases and sales carry GetGoody, with GoInvt set at random.
            if (file == File::Purchase || file == File::Sold)
                rows.set(fld::GetGoody, true).set(fld::GoInvt, between(0, 1) == 1);
            rows.next();
        }
        rows.finish();
    };
    // Withdrawals are keyed by TargetUnit, purchases and sales by EndInUnit; sales use only pig
    // classes.
    movements(File::TranSac, fld::TargetUnit, 90000, false);
    movements(File::Purchase, fld::EndInUnit, 15000, false);
    movements(File::Sold, fld::EndInUnit, 15000, true);
    {
        Rows rows(ctx.zqFarmFilePath + File::SendProd, def(File::SendProd));
        std::vector<double> dates(10000);
        for (double &d : dates)
            d = day();
        std::sort(dates.begin(), dates.end());
        // Transfers cycle through five steps by i % 5. Each step pairs a sending unit type with a
        // receiving unit type and uses the product class at the same index in classes.
        const std::pair<int, int> chain[] = {{53, 52}, {58, 52}, {52, 56}, {56, 57}, {57, 59}};
        const int classes[] = {616, 617, 621, 622, 623};
        for (size_t i = 0; i < dates.size(); ++i) {
            const size_t step = i % 5;
            const double amount = between(10, 200);
            rows.set(fld::Date, dates[i])
                .set(fld::SendUnit, unitOf(chain[step].first))
                .set(fld::GetUnit, unitOf(chain[step].second))
                .set(fld::ProdCode, productOfClass(classes[step]))
                .set(fld::Amount, amount)
                .set(fld::PerAmount, amount * 25)
                .next();
        }
        rows.finish();
    }
    {
        Rows rows(ctx.zqFarmFilePath + File::Payable, def(File::Payable));
        for (int i = 0; i < 9000; ++i) {
            // Each payment ends 0 to 60 days after it starts and is charged to a random unit.
            const double start = day();
            rows.set(fld::Date, start)
                .set(fld::End, start + between(0, 60))
                .set(fld::CauseUnit, anyUnit())
                .set(fld::PayClass, between(801, 823))
                .set(fld::Amount, between(500, 50000))
                .next();
        }
        rows.finish();
    }
    {
        Rows heads(ctx.zqFarmFilePath + File::MixHead, def(File::MixHead));
        Rows bodies(ctx.zqFarmFilePath + File::MixBody, def(File::MixBody));
        for (int i = 0; i < 3000; ++i) {
            // Mixings are spaced evenly and truncated to whole days; for example, i = 1500 gives
            // first + 547.5, stored as first + 547.
            const double d = f.first + i * Days / 3000.0;
            heads.set(fld::HeadRef, i + 1)
                .set(fld::Date, double(int(d)))
                .set(fld::ProdCode, productOfClass(610))
                .set(fld::Amount, 2000)
                .set(fld::TotalValue, 24000)
                .next();
            // The twelve ingredient rows share the head's HeadRef. Their amounts add up to the
            // head's 2,000, and their values, 12 × 2,000, equal the head's 24,000.
            for (int k = 0; k < 12; ++k)
                bodies.set(fld::HeadRef, i + 1)
                    .set(fld::Date, double(int(d)))
                    .set(fld::ProdCode, productOfClass(611))
                    .set(fld::Amount, 2000 / 12.0)
                    .set(fld::TotalValue, 2000)
                    .next();
        }
        heads.finish();
        bodies.finish();
    }
    {
        Rows rows(ctx.zqFarmFilePath + File::CheckPigInv, def(File::CheckPigInv));
        for (const auto &[unit, type] : units) {
            // Counts are written only for types 52 to 59, so the type-51 and type-60 units have
            // none. Each counted unit gets 36 rows spaced 30.4 days apart, with the figure in the
            // field that matches its type.
            if (type < 52 || type > 59)
                continue;
            for (int m = 0; m < 36; ++m)
                rows.set(fld::UnitNumber, unit)
                    .set(fld::Date, f.first + m * 30.4)
                    .set(fld::Sow, type == 52 ? 375 : 0)
                    .set(fld::Boar, type == 53 ? 20 : 0)
                    .set(fld::Nursery, type == 56 ? 800 : 0)
                    .set(fld::Finisher, type == 57 || type == 59 ? 1500 : 0)
                    .set(fld::Gilt, type == 58 ? 60 : 0)
                    .next();
        }
        rows.finish();
    }
}

// Builds the parameters for a run of months periods, each one month long, ending on the farm's
// last day.
cost::UnitCostParams monthly(const Farm &f, int months)
{
    cost::UnitCostParams def;
    def.LastDay = f.last;
    def.PeriodLength = 1;
    def.PeriodUnit = cost::Months;
    def.PeriodCount = months;
    return def;
}

// A unit statement collected and written, as the form runs it.
bool unitReport(cost::UnitCostParams params, cost::UnitStatement statement,
                core::GlobalContext &ctx, const QString &base)
{
    // The statement is set on the by-value copy. A cancelled collection returns false without
    // writing any file, and timeIt then prints "(not completed)".
    params.Statement = statement;
    cost::UnitCostResult result = cost::CollectUnitCost(params, ctx, nullptr);
    if (result.cancelled)
        return false;
    cost::WriteUnitCostReport(base + QStringLiteral(".txt"), result);
    return true;
}

// Only wall time is held against the bar, with a strict less-than; CPU time is printed alongside
// for comparison.
void timeIt(const char *what, double bar, const std::function<bool()> &run)
{
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = bench::cpuSeconds();
    const bool completed = run();
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("%-52s %7.3f s (cpu %6.3f s)  bar %.0f s: %s%s\n", what, seconds,
                bench::cpuSeconds() - cpu0, bar, seconds < bar ? "met" : "NOT MET",
                completed ? "" : "  (not completed)");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    core::ScriptedMessageScope messages;
    QString folder;
    const QStringList args = app.arguments();
    // --folder takes the argument after it. Without one, the temporary folder is used, and
    // QTemporaryDir removes it when main returns.
    const int at = int(args.indexOf(QStringLiteral("--folder")));
    if (at >= 0 && at + 1 < args.size())
        folder = args[at + 1];
    QTemporaryDir temp;
    if (folder.isEmpty())
        folder = temp.path();
    std::printf("machine load: %s\n", qPrintable(bench::loadAverage()));
    Farm f;
    QElapsedTimer build;
    build.start();
    makeFarm(folder, f);
    std::printf("%-52s %7.3f s\n", "farm written", build.nsecsElapsed() / 1e9);
    core::GlobalContext &ctx = f.ctx;
    const QString out = ctx.zqPrivateDir;

    {
        // Not held to a bar: times loading the rows from EarliestDataDay up to the last day, then
        // 30 units × 12 dates = 360 pig-count lookups spaced 30 days apart.
        QElapsedTimer timer;
        timer.start();
        const cost::UnitCostParams def = monthly(f, 12);
        cost::CostSource source(ctx, nullptr);
        source.Load(cost::EarliestDataDay(def, 12), def.LastDay);
        std::printf("%-52s %7.3f s\n", "  of which: reading the farm's rows",
                    timer.nsecsElapsed() / 1e9);
        timer.restart();
        for (const cost::CostUnit &u : source.Farm().units)
            for (int m = 1; m <= 12; ++m)
                source.PigCount(u, def.LastDay - 30 * m);
        std::printf("%-52s %7.3f s\n", "  pig counts of every unit at 12 dates",
                    timer.nsecsElapsed() / 1e9);
    }
    timeIt("202 of a finisher unit, 12 months", 2, [&] {
        cost::UnitCostParams def = monthly(f, 12);
        // The first finisher is unit 16.
        def.UnitRef = f.finishers.front();
        return unitReport(def, cost::UnitStatement::UnitCost, ctx, out + QStringLiteral("202"));
    });
    timeIt("210 finishing, every section printed, 12 months", 3, [&] {
        cost::UnitCostParams def = monthly(f, 12);
        def.StageType = 4;
        def.PrintAllStages = true;
        return unitReport(def, cost::UnitStatement::StageCost, ctx, out + QStringLiteral("210"));
    });
    timeIt("203 of 20 units", 5, [&] {
        cost::UnitCostParams def = monthly(f, 1);
        // names[2] to names[21] are units 3 to 22: four of type 52, one of 53, two of 58, six of
        // 56 and seven of 57. The first two units are left out.
        for (int i = 0; i < 20; ++i)
            def.CompareUnitNames << f.names[size_t(i + 2)];
        return unitReport(def, cost::UnitStatement::UnitCostCompare, ctx,
                          out + QStringLiteral("203"));
    });
    timeIt("206 with a stock rate, 12 month ends", 5, [&] {
        cost::FarmCostParams def;
        def.FarmName = ctx.FarmName;
        def.LastDay = f.last;
        def.PeriodCount = 12;
        def.StockRate = 12;
        cost::FarmCostResult result = cost::CollectFarmCost(def, ctx, nullptr);
        if (result.cancelled)
            return false;
        cost::WriteFarmCostReport(out + QStringLiteral("206.txt"), result);
        return true;
    });
    return 0;
}
