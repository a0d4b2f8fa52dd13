// Several workstations post receipts and issues of the same products at once, and some die
// (SIGKILL) in the middle of a posting: afterwards every product has one running row, and
// its quantity and value equal a recomputation from the movement rows to the last satang.
//
// The run lasts TELLORN_STOCK_RELIABILITY_SECONDS seconds (2 unless set); the longer run of
// bench/stock_reliability.sh sets 120.
#include "db/table.h"
#include "farmtables/farmtables.h"
#include "stock/invdata.h"
#include "stock/stockchange.h"
#include "stock/tests/stockfixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QMap>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

using namespace stock;
using namespace farmtables;

namespace {

constexpr int Products = 20;
using stocktest::Day;

struct Totals {
    double unit = 0, stdUnit = 0, value = 0;
};

int runSeconds()
{
    const int seconds = qEnvironmentVariableIntValue("TELLORN_STOCK_RELIABILITY_SECONDS");
    return seconds > 0 ? seconds : 2;
}

// Sums of a movement table's rows by product, with a sign.
void addRows(const QString &path, double sign, QMap<int, Totals> &totals)
{
    db::Table t;
    t.setTableName(path);
    t.setReadOnly(true);
    t.open();
    for (t.first(); !t.isEmpty() && !t.eof(); t.next()) {
        Totals &p = totals[t.fieldByName(fld::ProdCode).asInteger()];
        p.unit += sign * t.fieldByName(fld::Amount).asFloat();
        p.stdUnit += sign * t.fieldByName(fld::PerAmount).asFloat();
        p.value += sign * t.fieldByName(fld::TotalValue).asFloat();
    }
}

} // namespace

// A workstation posting at random: receipts (returns to stock) at prices of its own, issues
// (withdrawals) at the running average cost. Arguments: program, site, farm and private
// folders, herd reference, seed, seconds, and the mode: "run" (post until the time is up),
// "stall" (stop in the middle of the 5th posting until killed). Prints "posted n" every 10
// postings and "done n" at the end.
TELLORN_CHILD(poster)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx = stocktest::childContext(args, Day, 400);
    std::mt19937 rng(args.value(5).toUInt());
    const QDeadlineTimer deadline(qint64(args.value(6).toInt()) * 1000);
    const bool stall = args.value(7) == QStringLiteral("stall");

    TInvData receipts(ctx);
    TInvData issues(ctx);
    if (!receipts.OpenReturnFile() || !issues.OpenTransacFile())
        return 1;
    int posted = 0;
    while (!deadline.hasExpired() || stall) {
        const bool in = rng() % 100 < 55;
        TInvData &data = in ? receipts : issues;
        TProductRec product;
        if (data.ProdCode(QStringLiteral("P%1").arg(1 + int(rng() % Products)), product, true) < 0)
            return 2;
        TTransacRec line;
        // One day for all: the recomputation replays a day's receipts before its issues, so
        // each issue meets at least the prices it met when posted.
        line.Date = Day;
        line.ProdCode = product.ProdCode;
        line.Amount = 1 + int(rng() % (in ? 10 : 5));
        line.PerAmount = line.Amount;
        line.TotalValue = line.Amount * (500 + int(rng() % 1000)) / 100.0;
        StockChange change(data, {&data.TransacTB()});
        if (!change.ok())
            continue; // told through the lock message; nothing written
        TCheckInvRec row;
        PostingResult posting;
        if (stocktest::adjust(data, product, row, line.Date, line.Amount, line.PerAmount,
                              line.TotalValue, in ? 1 : -1, true, !in, false, &posting) != 1)
            return 3;
        line.TotalValue = posting.rowValue;
        if (data.AddTransacRecord(line, false) < 0)
            return 4;
        if (stall && posted == 4) {
            testsupport::tellParent(QStringLiteral("mid"));
            testsupport::readFromParent(); // killed while waiting here
        }
        change.commit();
        if (++posted % 10 == 0)
            testsupport::tellParent(QStringLiteral("posted %1").arg(posted));
    }
    testsupport::tellParent(QStringLiteral("done %1").arg(posted));
    return 0;
}

TEST(StockReliability, ConcurrentPostersAndKilledOnesKeepTheStockRight)
{
    stocktest::StockFarm farm{QStringLiteral("FARM"), false};
    {
        TInvData data(farm.ctx);
        ASSERT_TRUE(data.OpenProductFile());
        for (int i = 1; i <= Products; ++i)
            ASSERT_GT(
                stocktest::addProduct(data, QStringLiteral("P%1").arg(i), 601, ScaleCode::Piece),
                0);
    }
    {
        // An opening stock that the issues never use up: the value then moves by exactly what
        // each posting adds, in whatever order they land, and a lost or doubled posting shows.
        TInvData data(farm.ctx);
        ASSERT_TRUE(data.OpenReturnFile());
        for (int i = 1; i <= Products; ++i) {
            TProductRec product;
            ASSERT_GT(data.ProdCode(QStringLiteral("P%1").arg(i), product, true), 0);
            TTransacRec line;
            line.Date = Day - 1;
            line.ProdCode = product.ProdCode;
            line.Amount = line.PerAmount = 10000;
            line.TotalValue = 75000;
            StockChange change(data, {&data.TransacTB()});
            ASSERT_TRUE(change.ok());
            TCheckInvRec row;
            ASSERT_EQ(stocktest::adjust(data, product, row, line.Date, line.Amount, line.PerAmount,
                                        line.TotalValue, 1, true, false),
                      1);
            ASSERT_GT(data.AddTransacRecord(line, false), 0);
            change.commit();
        }
    }
    const int seconds = runSeconds();
    auto poster = [&](int seed, const QString &mode) {
        return std::make_unique<testsupport::ChildProcess>(
            QStringLiteral("poster"),
            QStringList{farm.ctx.programpath, farm.siteFolder(), farm.farmFolder(),
                        farm.ctx.zqPrivateDir, QString::number(farm.ctx.HerdRef),
                        QString::number(seed), QString::number(seconds), mode});
    };

    // Killed in the middle of a posting: its running row and movement row are written, not
    // yet landed.
    {
        auto child = poster(1, QStringLiteral("stall"));
        ASSERT_EQ(child->readLine(), QStringLiteral("mid"));
        child->kill();
    }
    // Four at once; one of them is killed wherever it happens to be after 30 postings.
    std::vector<std::unique_ptr<testsupport::ChildProcess>> posters;
    for (int seed = 2; seed <= 5; ++seed)
        posters.push_back(poster(seed, QStringLiteral("run")));
    for (QString line = posters.back()->readLine();
         !line.isEmpty() && line != QStringLiteral("posted 30");
         line = posters.back()->readLine()) {
    }
    posters.back()->kill();
    int total = 0;
    for (size_t i = 0; i + 1 < posters.size(); ++i) {
        QString line;
        do
            line = posters[i]->readLine((seconds + 60) * 1000);
        while (!line.isEmpty() && !line.startsWith(QStringLiteral("done")));
        ASSERT_TRUE(line.startsWith(QStringLiteral("done"))) << i;
        total += line.mid(5).toInt();
        EXPECT_EQ(posters[i]->waitForExit(), 0);
    }
    EXPECT_GT(total, 0);
    RecordProperty("postings", total);

    // The recomputation from the movement rows.
    QMap<int, Totals> expected;
    addRows(QDir(farm.farmFolder()).filePath(File::Return), 1, expected);
    addRows(QDir(farm.farmFolder()).filePath(File::TranSac), -1, expected);
    db::Table running;
    running.setTableName(QDir(farm.farmFolder()).filePath(File::Inventor));
    running.setReadOnly(true);
    running.open();
    QMap<int, int> rows;
    for (running.first(); !running.isEmpty() && !running.eof(); running.next()) {
        const int code = running.fieldByName(fld::ProdCode).asInteger();
        ++rows[code];
        const Totals want = expected.value(code);
        const double unit = running.fieldByName(fld::TotalUnit).asFloat();
        const double value = running.fieldByName(fld::TotalValue).asFloat();
        EXPECT_NEAR(unit, want.unit, 1e-9) << code;
        EXPECT_NEAR(running.fieldByName(fld::TotalStdUnit).asFloat(), want.stdUnit, 1e-9) << code;
        EXPECT_NEAR(value, want.value, 0.005) << code;
        EXPECT_NEAR(running.fieldByName(fld::ValueUnit).asFloat(),
                    unit != 0 ? std::fabs(value) / std::fabs(unit) : 0, 1e-9)
            << code;
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(rows.value(it.key()), 1) << it.key();
    EXPECT_EQ(rows.size(), expected.size());

    // The stock as at a date agrees with the running rows.
    TInvData data(farm.ctx);
    ASSERT_TRUE(data.OpenCheckFile());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        TCheckInvRec figure;
        ASSERT_EQ(data.FindInventory(it.key(), {}, false, figure, Day + 40), 1);
        EXPECT_NEAR(figure.TotalUnit, it.value().unit, 1e-9);
        EXPECT_NEAR(figure.TotalValue, it.value().value, 0.005);
    }
}
