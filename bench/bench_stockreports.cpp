// Stock reports benchmark: prints figures and whether each bar is met. Not a test.
//
//   bench_stockreports [--folder DIR] [--runs N]
//
// A farm of 1,000 inputs with 3 years written straight into its files: 100,000 withdrawals
// and 20,000 purchases a year, a stock count of every input at every month's end, a running
// stock row for every input.
// 1. Report 250, every input, one month (bar 3 s) and one year (bar 5 s).
// 2. Report 251, every input with a stock record, one month (bar 5 s).
// 3. Report 252, 12 months (bar 5 s).
// 4. Report 255, the withdrawals of one month (bar 2 s).
// Each figure is the collection and the writing of the text file, the best of the runs. The
// month is taken at the start and at the end of the 3 years: the times follow the rows of
// the period, not the size of the tables.

#include "bench/bulkrows.h"
#include "bench/measure.h"
#include "bench/stockfarm.h"

#include "cashreports/stockcardwriter.h"
#include "cashreports/sumstockwriter.h"
#include "cashreports/sumtransacwriter.h"
#include "cashreports/translistwriter.h"
#include "core/global.h"
#include "core/scriptedmessages.h"
#include "reporting/reportperiods.h"
#include "reporting/reportoptions.h"
#include "cashreports/reportdata.h"
#include "farmtables/farmtables.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

using namespace stock;
using namespace farmtables;
using namespace cashreports;

constexpr double FirstDay = 44197; // 1 January 2021
constexpr int Years = 3;
constexpr int Days = Years * 365;
constexpr int Products = 1000;
constexpr int WithdrawalsAYear = 100000;
constexpr int PurchasesAYear = 20000;

void makeFarm(const QString &root, core::GlobalContext &ctx)
{
    bench::makeStockFarm(root, ctx); // no units: the cards show "." for them
    for (const db::TableDef &def : db::SchemaRegistry::templates()) // the work tables' templates
        if (!QFile::exists(ctx.programpath + def.fileName))
            db::Table::createTable(ctx.programpath + def.fileName, def);
    // Today is the day after the three generated years, so every written row lies in the past;
    // main takes the day before it as the last day of the reports.
    ctx.today = FirstDay + Days;
    ctx.FarmName = QStringLiteral("BENCH");
    ctx.ReportLevel = 2;
    const QString farm = ctx.zqFarmFilePath;
    // A fixed seed gives the same farm on every run, so figures from different runs compare like
    // with like.
    bench::Rng rng(41);
    {
        // Each input gets one of twelve classes (601 to 612) and one of eight standard units;
        // names are zero-padded to four digits.
        bench::Rows rows(farm + File::Product, productTableDef());
        for (int p = 1; p <= Products; ++p) {
            rows.set(fld::ProdCode, p)
                .set(fld::ProdClass, 601 + p % 12)
                .set(fld::ProdName, QStringLiteral("สินค้า %1").arg(p, 4, 10, QLatin1Char('0')))
                .set(fld::StdUnit, 1 + p % 8)
                .set(fld::Deleted, 1);
            rows.next();
        }
        rows.finish();
    }
    {
        // One running stock row per input, dated the first day and carrying only its code and
        // date.
        bench::Rows rows(farm + File::Inventor, inventorTableDef());
        for (int p = 1; p <= Products; ++p) {
            rows.set(fld::ProdCode, p).set(fld::Date, FirstDay);
            rows.next();
        }
        rows.finish();
    }
    // Spreads `count` rows evenly over the three years without rounding to whole days: row 150,000
    // of 300,000 falls on FirstDay + 547.5.
    auto day = [](int i, int count) { return FirstDay + double(i) * Days / count; };
    {
        const int n = WithdrawalsAYear * Years;
        bench::Rows rows(farm + File::TranSac, transacTableDef(File::TranSac));
        for (int i = 0; i < n; ++i) {
            // Withdrawals of 1 to 500 units at 12.5 a unit (100 units are worth 1,250), for a
            // random input and one of 20 target units.
            const double amount = rng.between(1, 500);
            rows.set(fld::Date, day(i, n))
                .set(fld::ProdCode, rng.between(1, Products))
                .set(fld::Amount, amount)
                .set(fld::PerAmount, amount)
                .set(fld::TotalValue, amount * 12.5)
                .set(fld::TargetUnit, rng.between(1, 20));
            rows.next();
        }
        rows.finish();
    }
    {
        const int n = PurchasesAYear * Years;
        bench::Rows rows(farm + File::Purchase, purchaseTableDef(File::Purchase));
        for (int i = 0; i < n; ++i) {
            // Purchases of 100 to 5,000 units at 12 a unit plus 0.37, so values are not round. A
            // draw of 1 to 9 out of 0 to 9 marks about nine in ten as received.
            const double amount = rng.between(100, 5000);
            rows.set(fld::Date, day(i, n))
                .set(fld::ProdCode, rng.between(1, Products))
                .set(fld::Amount, amount)
                .set(fld::PerAmount, amount)
                .set(fld::TotalValue, amount * 12.0 + 0.37)
                .set(fld::GetGoody, rng.between(0, 9) > 0)
                .set(fld::GoInvt, true)
                .set(fld::EndInUnit, 0);
            rows.next();
        }
        rows.finish();
    }
    {
        bench::Rows rows(farm + File::CheckInv, checkInvTableDef());
        // Month m's count falls a day before m twelfths of a year: m = 1 gives FirstDay + 29.42.
        // There are 36 months times 1,000 inputs, so 36,000 count rows.
        for (int m = 1; m <= Years * 12; ++m) {
            const double date = FirstDay + m * 365.0 / 12 - 1;
            for (int p = 1; p <= Products; ++p) {
                const double amount = rng.between(1000, 50000);
                rows.set(fld::ProdCode, p)
                    .set(fld::Date, date)
                    .set(fld::ActionCode, 1002)
                    .set(fld::TotalUnit, amount)
                    .set(fld::TotalStdUnit, amount)
                    .set(fld::TotalValue, amount * 12.2);
                rows.next();
            }
        }
        rows.finish();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Line buffering makes each bar's line appear as soon as it is printed, even when the output
    // goes to a pipe or file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    core::ScriptedMessageScope messages;
    const bench::Options options(app.arguments());
    QTemporaryDir temp;
    // Without --folder, the farm goes in the temporary folder, which QTemporaryDir removes when
    // main returns.
    const QString root = options.value(QStringLiteral("--folder"), temp.path());
    const int runs = std::max(1, options.number(QStringLiteral("--runs"), 3));
    core::GlobalContext ctx;
    QElapsedTimer made;
    made.start();
    makeFarm(root, ctx);
    std::printf("farm of %d inputs, %d years, %d withdrawals and %d purchases a year, written in "
                "%.1f s; machine load %s\n",
                Products, Years, WithdrawalsAYear, PurchasesAYear, made.nsecsElapsed() / 1e9,
                qPrintable(bench::loadAverage()));
    // Every report writes the same file, so each run overwrites the last one's text; the writing
    // is part of each timed figure.
    const QString out = QDir(ctx.zqPrivateDir).filePath(QStringLiteral("bench.txt"));
    const double lastDay = ctx.today - 1;

    auto stockParams = [&](double first, double last, StockChoice choice) {
        StockReportParams p;
        p.firstDay = first;
        p.lastDay = last;
        p.choice = choice;
        // All the stock reports here use a page length of 37 lines.
        p.pageLength = 37;
        return p;
    };
    struct Month {
        const char *name;
        double first;
    };
    // Both months span 30 days, from `first` to first + 29. The last one ends exactly on lastDay,
    // and the first starts 31 days into the history.
    const Month months[] = {{"first", FirstDay + 31}, {"last", lastDay - 29}};
    for (const Month &m : months) {
        const StockReportParams p = stockParams(m.first, m.first + 29, StockChoice::All);
        // Each figure is the best of `runs` runs of collection plus writing, compared with the bar
        // given as the last argument in seconds (3 s here).
        bench::reportBar(QStringLiteral("250, every input, the %1 month").arg(QLatin1String(m.name)),
               bench::bestOf(runs, [&] { WriteSumStock(out, p, CollectSumStock(ctx, p)); }), 3);
    }
    {
        // 365 days ending on lastDay.
        const StockReportParams p = stockParams(lastDay - 364, lastDay, StockChoice::All);
        bench::reportBar(QStringLiteral("250, every input, the last year"),
               bench::bestOf(runs, [&] { WriteSumStock(out, p, CollectSumStock(ctx, p)); }), 5);
    }
    for (const Month &m : months) {
        const StockReportParams p = stockParams(m.first, m.first + 29, StockChoice::WithRecord);
        bench::reportBar(QStringLiteral("251, every input with a stock record, the %1 month")
                   .arg(QLatin1String(m.name)),
               bench::bestOf(runs, [&] { WriteStockCard(out, p, CollectStockCard(ctx, p)); }), 5);
    }
    {
        SumTransacParams p;
        p.choice = ProductChoice::All;
        // The twelve periods are built with a month unit from lastDay.
        p.periods = reporting::BuildReportPeriods(12, 1, reporting::ScanRep::PeriodUnit::Months,
                                                  lastDay);
        p.monthUnit = true;
        bench::reportBar(QStringLiteral("252, 12 months"), bench::bestOf(runs, [&] {
                   // The report data object is made inside the timed call, so its setup counts in
                   // the 252 and 255 figures.
                   cashreports::TReportData data(ctx);
                   WriteSumTransac(out, p, CollectSumTransac(data, p, nullptr));
               }),
               5);
    }
    for (const Month &m : months) {
        TransListParams p;
        // Only withdrawals are listed, for the same two 30-day months as reports 250 and 251.
        p.kind = TransactionKind::Withdrawal;
        p.firstDay = m.first;
        p.lastDay = m.first + 29;
        bench::reportBar(QStringLiteral("255, the withdrawals of the %1 month").arg(QLatin1String(m.name)),
               bench::bestOf(runs, [&] {
                   cashreports::TReportData data(ctx);
                   WriteTransList(out, p, CollectTransList(data, p, nullptr));
               }),
               2);
    }
    return 0;
}
