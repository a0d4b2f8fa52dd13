// Report 201 benchmark: prints figures and whether the bar is met. Not a test.
//
//   bench_watch [--withdrawals N]
//
// A farm of 12 units (sow, nursery, finisher, office ...) and 40 products with N withdrawals
// (100,000 by default) spread over 2 years and monthly pig counts, written straight into the
// tables. Then report 201 of 12 products, 12 units and 12 monthly periods per production unit,
// timed from the collection to the closed text file (bar 2 s); then the opening of the cost
// report dialogs and of the report 201 dialog with their stored options (bar 0.3 s).

#include "bench/bulkrows.h"
#include "bench/stockfarm.h"

#include "core/scriptedmessages.h"
#include "core/zqdate.h"
#include "cost/forms/costreportform.h"
#include "cost/forms/watch.h"
#include "cost/watchreport.h"
#include "farmdata/farmdata.h"
#include "reporting/repdata.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <random>

namespace {

using namespace stock;
using namespace farmtables;

// Production units listed in the report parameters, numbered 1 to 12; withdrawals draw their
// target unit from this range.
constexpr int Units = 12;
// Products written to the product table; withdrawals draw their product code from 1 to this count,
// so each code names a written row.
constexpr int Products = 40;

using bench::Rows;

// Unit type of each unit, read at unit number minus one when the parameters are built; every value
// lies within the 51 to 60 range given to the report system below.
const qint16 UnitTypes[Units] = {52, 52, 53, 54, 55, 56, 56, 57, 57, 58, 51, 60};

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built so the dialogs timed at the end can be created without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int withdrawals = 100000;
    const QStringList args = app.arguments();
    // Only a flag followed by a value is read; a repeated flag keeps its last value, and a value
    // that is not a number gives 0.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QStringLiteral("--withdrawals"))
            withdrawals = args[i + 1].toInt();
    }
    core::ScriptedMessageScope quiet;
    // The farm is built inside this temporary folder, which QTemporaryDir removes when main
    // returns.
    QTemporaryDir root;
    core::GlobalContext ctx;
    QList<QVariantList> unitRows;
    bench::makeStockFarm(root.path(), ctx, unitRows);
    ctx.FarmName = QStringLiteral("BENCH");
    // A fixed today and a fixed two-year window keep every run of the benchmark on the same dates.
    ctx.today = ZqDate::EncodeDate(2024, 12, 31);
    const double first = ZqDate::EncodeDate(2023, 1, 1);
    const double last = ZqDate::EncodeDate(2024, 12, 31);

    QElapsedTimer timer;
    timer.start();
    {
        // The writers live in this block so each is finished and destroyed before the report reads
        // the tables.
        Rows products(ctx.zqFarmFilePath + File::Product, *db::SchemaRegistry::find(File::Product));
        for (int p = 1; p <= Products; ++p)
            products.set(fld::ProdName, QStringLiteral("P%1").arg(p, 3, 10, QLatin1Char('0')))
                .set(fld::ProdClass, 601 + p % 10)
                .set(fld::StdUnit, 1)
                .next();
        products.finish();
        // Fixed seed, so every run writes the same withdrawals; dates are drawn over last - first
        // + 1 days, 731 for 2023 and 2024, both ends included.
        std::mt19937 random(7);
        Rows rows(ctx.zqFarmFilePath + File::TranSac, *db::SchemaRegistry::find(File::TranSac));
        for (int i = 0; i < withdrawals; ++i) {
            rows.set(fld::Date, first + double(random() % int(last - first + 1)))
                .set(fld::ProdCode, 1 + int(random() % Products))
                .set(fld::TargetUnit, 1 + int(random() % Units))
                .set(fld::Amount, 10.0)
                .set(fld::PerAmount, 10.0 + random() % 90)
                .set(fld::TotalValue, 100.0 + random() % 900)
                .next();
        }
        rows.finish();
        Rows counts(ctx.zqFarmFilePath + File::CheckPigInv,
                    *db::SchemaRegistry::find(File::CheckPigInv));
        // Pig counts on the first of each month: m = 13 gives February 2024, and 12 units by 24
        // months make 288 rows.
        for (int u = 1; u <= Units; ++u) {
            for (int m = 0; m < 24; ++m) {
                counts.set(fld::UnitNumber, u)
                    .set(fld::Date, ZqDate::EncodeDate(2023 + m / 12, 1 + m % 12, 1))
                    .set(fld::Sow, 300)
                    .set(fld::Boar, 10)
                    .set(fld::Nursery, 800)
                    .set(fld::Finisher, 1500)
                    .set(fld::Gilt, 60)
                    .next();
            }
        }
        counts.finish();
    }
    std::printf("farm: %d withdrawals written in %lld ms\n", withdrawals, qint64(timer.elapsed()));

    cost::WatchParams params;
    params.FarmName = ctx.FarmName;
    params.Kind = cost::WatchValuePerUnit;
    params.LastDay = last;
    params.PeriodLength = 1;
    params.PeriodUnit = 2;
    params.PeriodCount = 12;
    for (int u = 1; u <= Units; ++u)
        params.Units.append({QStringLiteral("U%1").arg(u), u, UnitTypes[u - 1]});
    // Names P001 onward, formatted as in the product table so each entry matches a written row.
    for (int p = 1; p <= cost::MaxWatchItems; ++p)
        params.Products.append(
            {QStringLiteral("P%1").arg(p, 3, 10, QLatin1Char('0')), p, QStringLiteral("กิโลกรัม")});
    // Runs the collection and the writing of the text file three times for one kind and returns
    // the fastest in seconds; each run gets its own TWatchData.
    auto timeReport = [&](int kind) {
        params.Kind = kind;
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            cost::TWatchData data(ctx);
            timer.restart();
            const cost::WatchResult result = cost::CollectWatch(params, data, ctx, nullptr);
            cost::WriteWatchReport(params, result, ctx.zqPrivateDir + QStringLiteral("201.txt"));
            best = std::min(best, timer.elapsed() / 1000.0);
        }
        return best;
    };
    const double perUnit = timeReport(cost::WatchValuePerUnit);
    std::printf("report 201, 12 products x 12 units x 12 months per production unit: %.3f s "
                "(best of 3; bar 2 s: %s)\n",
                perUnit, perUnit < 2.0 ? "met" : "NOT met");
    std::printf("the same by value, without pig counts: %.3f s\n", timeReport(cost::WatchValue));

    // The dialogs, opened with the report module on the farm's site.
    QString error;
    // Report templates go into the program folder first; if that fails the benchmark stops with
    // exit code 1 before any dialog is timed.
    if (!reporting::writeReportTemplates(ctx.programpath, error)) {
        std::printf("report templates: %s\n", qPrintable(error));
        return 1;
    }
    {
        // One farm-name row naming this farm with herd 1, written and finished before the report
        // system is opened.
        Rows farms(ctx.programpath + farmdata::farmNameTableDef().fileName,
                   farmdata::farmNameTableDef());
        farms.set(farmdata::FarmNameFields::FarmName, ctx.FarmName)
            .set(farmdata::FarmNameFields::HerdNumber, 1)
            .next();
        farms.finish();
    }
    // The dialogs below are built without a context argument, so the farm's context is copied into
    // the global one first.
    core::globalContext() = ctx;
    reporting::TRepData rep(core::globalContext());
    // Unit types 51 to 60 cover every entry of UnitTypes.
    rep.UnitTypeFrom = 51;
    rep.UnitTypeTo = 60;
    rep.OpenReportSystem();
    // Fastest of five openings in seconds; each opening builds its form and destroys it when the
    // lambda returns.
    auto timeOpening = [](const std::function<void()> &open) {
        double fastest = 1e9;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer t;
            t.start();
            open();
            fastest = std::min(fastest, t.elapsed() / 1000.0);
        }
        return fastest;
    };
    double slowest = 0;
    // The report 201 dialog takes its own data object; every other cost report opens as a
    // TCostReportForm by its id.
    for (const int id : cost::CostReportIds()) {
        const double seconds = timeOpening([&] {
            if (id == cost::WatchReportId) {
                cost::TWatchData data(core::globalContext());
                cost::TWatch form(data);
                form.FormCreate();
            } else {
                cost::TCostReportForm form(id);
                form.FormCreate();
            }
        });
        // The bar applies to the slowest dialog, each dialog timed by its fastest opening.
        slowest = std::max(slowest, seconds);
        std::printf("dialog %d opens in %.3f s\n", id, seconds);
    }
    std::printf("slowest dialog: %.3f s (bar 0.3 s: %s)\n", slowest,
                slowest < 0.3 ? "met" : "NOT met");
    return 0;
}
