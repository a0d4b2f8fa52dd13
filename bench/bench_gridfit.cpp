// The purchase list's column fit: prints figures. Not a test.
//
//   bench_gridfit [--folder DIR] [--lines N[,N...]] [--repeats N] [--at-end]
//
// For each number of lines (default 5,000, then 80,000): a farm of 20 feeds with that many
// purchase lines over four years up to 25 November 2569 (three in ten paid), written straight
// into the files. The purchase screen is opened offscreen at 1,024 x 768 on its list page,
// standing on the first line (with --at-end on the last one). Each figure is the median and the
// worst of the repeats (default 15) in ms, painting aside (the grid paints between the repeats,
// outside the clock):
// - reset: the list read again and its line chosen again, as the page does after each save,
//   delete and search (and the same with the paint that follows, where the rows in view are
//   read by a grid without the fit);
// - insert: a line of the same date appended through the list's table (the list reads its
//   rows again and stands on the new line, next to the one it stood on);
// - change: a shown cell (the credit days) of the line stood on changed through the table.
// Then the same on a plain grid with the list's columns over the same table, without the fit:
// what the fit adds is the difference (the insert and the change include the write).
//
// The farms are made in DIR (a temporary folder unless given).

#include "bench/bulkrows.h"
#include "bench/datagen.h"
#include "bench/measure.h"
#include "bench/stockfarm.h"

#include "core/forms/dbnavigator.h"
#include "core/forms/entrybrowse.h"
#include "core/forms/formservices.h"
#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/errors.h"
#include "db/table.h"
#include "db/tablemodel.h"
#include "farmtables/farmtables.h"
#include "trading/forms/tradeform.h"
#include "trading/tradedata.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace farmtables;

constexpr int Feeds = 20;
constexpr int Units = 4;
constexpr int Years = 4;
const QSize Screen(1024, 768);

double dayOf(const QDate &date)
{
    return double(QDate(1899, 12, 30).daysTo(date));
}

const double Today = dayOf(QDate(2026, 11, 25)); // 25 November 2569

// The feeds and `lines` purchase lines up to the working date.
void makeFarm(const QString &root, core::GlobalContext &ctx, int lines)
{
    bench::makeStockFarmOfUnits(root, ctx, Units);
    ctx.today = Today;
    const QString farm = ctx.zqFarmFilePath;
    QStringList feeds;
    for (int feed = 1; feed <= Feeds; ++feed)
        feeds << QStringLiteral("อาหารสุกรขุนระยะที่ %1").arg(feed);
    bench::writeFeeds(farm, feeds);
    bench::Rng rng(70);
    bench::Rows purchases(farm + File::Purchase, purchaseTableDef(File::Purchase));
    bench::Rows payments(farm + File::Payable, payTableDef(File::Payable));
    const double first = Today - 365.0 * Years;
    int paid = 0;
    for (int i = 0; i < lines; ++i) {
        const double date = first + double(i) * (Today - first) / lines;
        const double amount = rng.between(10, 400);
        const double value = amount * rng.between(300, 450);
        const bool isPaid = i % 10 < 3;
        const bool received = i + 50 < lines;
        purchases.set(fld::Date, date)
            .set(fld::ProdCode, rng.between(1, Feeds))
            .set(fld::Amount, amount)
            .set(fld::PerAmount, amount)
            .set(fld::Paid, isPaid)
            .set(fld::GoInvt, true)
            .set(fld::TotalValue, value)
            .set(fld::CreditTerm, rng.between(0, 60))
            .set(fld::DaysToGet, rng.between(0, 7))
            .set(fld::GetGoody, received)
            .set(fld::DateGet, received ? QVariant(date + rng.between(0, 3)) : QVariant())
            .set(fld::EndInUnit, rng.between(0, Units))
            .set(fld::PayNo, isPaid ? paid + 1 : 0)
            .set(fld::ProcStatus, received ? ProcStatus::Posted : ProcStatus::NotYetIn)
            .set(fld::Remark, QStringLiteral("ร้านค้า %1").arg(rng.between(1, 40)));
        purchases.next();
        if (isPaid) {
            payments.set(fld::Date, date)
                .set(fld::PayClass, 808)
                .set(fld::PayType, 1101)
                .set(fld::PayTo, QStringLiteral("บริษัทอาหารสัตว์ %1 จำกัด").arg(rng.between(1, 12)))
                .set(fld::Amount, value)
                .set(fld::PurchaseNo, i + 1);
            payments.next();
            ++paid;
        }
    }
    purchases.finish();
    payments.finish();
}

struct Figure {
    double median = 0;
    double worst = 0;
};

// `work` timed `repeats` times with the calls it queued (the fit measures once a change is
// over), and with the paint that follows when `painted`; the grid paints before each run,
// outside the clock.
Figure timed(int repeats, bool painted, const std::function<void(int)> &work)
{
    std::vector<double> times = bench::timeEach(repeats, [&](int i) -> std::function<void()> {
        QCoreApplication::processEvents();
        return [&work, i, painted] {
            work(i);
            if (painted)
                QCoreApplication::processEvents();
            else
                QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        };
    });
    QCoreApplication::processEvents();
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

// The figures of a grid over the purchase table, bound by `model`.
struct GridFigures {
    Figure reset, painted, insert, change;
};

// Stands on the first line of the list, or the last one.
void standOnEnd(db::Table &lines, bool atEnd)
{
    if (atEnd)
        lines.last();
    else
        lines.first();
}

GridFigures measure(QTableView &grid, db::TableModel &model, int repeats, bool atEnd)
{
    db::Table &lines = *model.table();
    standOnEnd(lines, atEnd);
    const double day = lines.fieldByName(fld::Date).asFloat();
    const auto reset = [&](int) {
        model.reload();
        grid.setCurrentIndex(model.index(model.currentRow(), 0));
    };
    GridFigures f;
    f.reset = timed(repeats, false, reset);
    f.painted = timed(repeats, true, reset);
    f.insert = timed(repeats, false, [&](int i) {
        lines.append();
        lines.fieldByName(fld::Date).setAsFloat(day);
        lines.fieldByName(fld::ProdCode).setAsInteger(1 + i % Feeds);
        lines.fieldByName(fld::Amount).setAsFloat(10);
        lines.fieldByName(fld::PerAmount).setAsFloat(10);
        lines.fieldByName(fld::TotalValue).setAsFloat(4000);
        lines.fieldByName(fld::GoInvt).setAsBoolean(true);
        lines.fieldByName(fld::ProcStatus).setAsInteger(ProcStatus::NotYetIn);
        lines.fieldByName(fld::Remark).setAsString(QStringLiteral("ร้านค้า 1"));
        lines.post();
    });
    standOnEnd(lines, atEnd);
    f.change = timed(repeats, false, [&](int i) {
        lines.edit();
        lines.fieldByName(fld::CreditTerm).setAsInteger(i % 2 ? 45 : 30);
        lines.post();
    });
    return f;
}

void print(const char *what, const Figure &fit, const Figure &plain)
{
    std::printf("  %-16s %7.2f ms (worst %7.2f)   without the fit %6.2f ms (worst %6.2f)\n", what,
                fit.median, fit.worst, plain.median, plain.worst);
}

void benchLines(const QString &root, int lines, int repeats, bool atEnd)
{
    core::GlobalContext ctx;
    QElapsedTimer made;
    made.start();
    makeFarm(root, ctx, lines);
    std::printf("%d purchase lines, farm made in %.1f s (load %s)\n", lines,
                made.elapsed() / 1000.0, qPrintable(bench::loadAverage()));

    GridFigures fit;
    QStringList fields;
    QSize size;
    {
        const std::unique_ptr<QDialog> form = trading::CreatePurchaseForm(nullptr, ctx);
        auto *screen = static_cast<trading::TTradeForm *>(form.get());
        screen->resize(Screen);
        screen->show();
        screen->pages()->setCurrentIndex(1);
        QCoreApplication::processEvents();
        QTableView *grid = screen->grid();
        auto *model = qobject_cast<db::TableModel *>(grid ? grid->model() : nullptr);
        if (!model || !model->table())
            throw db::DbError(0, QStringLiteral("the purchase list did not open"));
        for (int column = 0; column < model->columnCount(); ++column)
            fields << model->table()->field(model->fieldIndex(column)).name();
        size = grid->size();
        std::printf("  the purchase screen's list: %d columns, %d rows in a grid of %d x %d, "
                    "standing on the %s line\n",
                    model->columnCount(), model->rowCount(), size.width(), size.height(),
                    atEnd ? "last" : "first");
        fit = measure(*grid, *model, repeats, atEnd);
        screen->hide();
    }

    // The same columns over the same table in a grid of the same size, without the fit.
    trading::TTradeData data(ctx);
    if (!data.OpenPurchaseFile())
        throw db::DbError(0, QStringLiteral("the purchase set did not open"));
    QTableView grid;
    core::PrepareReadOnlyGrid(&grid);
    auto *model = new db::TableModel(&data.PurchaseTB(), &grid);
    model->setFieldNames(fields);
    model->setFormatter(core::TwoDecimalNumbers);
    grid.setModel(model);
    core::SyncGridWithTable(&grid, model);
    grid.resize(size);
    grid.show();
    QCoreApplication::processEvents();
    const GridFigures plain = measure(grid, *model, repeats, atEnd);
    data.ClosePurchaseFile();

    print("reset", fit.reset, plain.reset);
    print("reset and paint", fit.painted, plain.painted);
    print("insert", fit.insert, plain.insert);
    print("change", fit.change, plain.change);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    core::installFormServices();
    core::ScriptedMessageScope messages;
    messages.setDefaultAnswer(core::Answer::Yes, core::Answer::Ok);
    const bench::Options options(app.arguments());
    const int repeats = std::max(1, options.number(QStringLiteral("--repeats"), 15));
    std::vector<int> counts;
    for (const QString &n :
         options.value(QStringLiteral("--lines"), QStringLiteral("5000,80000")).split(u','))
        if (n.toInt() > 0)
            counts.push_back(n.toInt());
    QTemporaryDir temporary;
    const QString folder = options.value(QStringLiteral("--folder"), temporary.path());
    try {
        for (const int lines : counts) {
            const QString root = QDir(folder).filePath(QStringLiteral("lines%1").arg(lines));
            QDir(root).removeRecursively();
            benchLines(root, lines, repeats, options.has(QStringLiteral("--at-end")));
        }
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "bench_gridfit: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
