// Other payments and bank accounts benchmark: prints figures and whether each bar is met.
// Not a test.
//
//   bench_payments [--folder DIR] [--savers N] [--saves N]
//
// A farm of 10 units with 30,000 other payments (two in three by cheque, with their cheque
// rows) over 5 years, and 20 bank accounts (12 deposits, 8 loans) with 5 years of monthly
// balances, written straight into the files.
// 1. The total of the deposits and of the loans on a date (`GetCredit`, `GetDebit`; bar 20 ms).
// 2. The payment list found by a payee (every payment compared with the typed name).
// 3. A payment by cheque saved (the payable row, its cheque row and their links as one change)
//    while N other processes (default 3) save payments: the median and the slowest of the
//    saves (bars: median 30 ms, slowest 300 ms).

#include "bench/datagen.h"
#include "bench/measure.h"
#include "bench/stockfarm.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/errors.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "trading/bankdata.h"
#include "trading/payrecv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace stock;
using namespace farmtables;
namespace Unit = farmdata::UnitNameFields;

// Days ignores leap days, so the farm's 5 years run 1,825 days from FirstDay, and ctx.today is set
// to their end. Months gives each bank account 60 monthly balances.
constexpr double FirstDay = 43000;
constexpr int Months = 60;
constexpr int Days = 5 * 365;
constexpr int Units = 10;
constexpr int Payments = 30000;
constexpr int Deposits = 12;
constexpr int Loans = 8;

// The main process and every `--saver` process call this with the same root, so they all open the
// same table files with the same settings.
void useFarm(const QString &root, core::GlobalContext &ctx)
{
    bench::useStockFarm(root, ctx);
    ctx.zqTimeOut = 20;
    ctx.today = FirstDay + Days;
}

void makeFarm(const QString &root, core::GlobalContext &ctx)
{
    // The unit list is then written through an ordinary `db::Table` (append, set, post), row by
    // row. The payments and bank accounts are written in bulk with `bench::TableWriter`.
    bench::makeStockFarm(root, ctx);
    useFarm(root, ctx);
    {
        db::Table units;
        units.setTableName(ctx.zqMainFilePath + farmdata::unitNameTableDef().fileName);
        units.open();
        for (int i = 0; i < Units; ++i) {
            units.append();
            units.fieldByName(Unit::HerdNumber).setAsInteger(1);
            // Only the first unit gets its own name; the rest are U1 to U9. Their types cycle from
            // 51 to 60 by `i % 10`.
            units.fieldByName(Unit::UnitName)
                .setAsString(i == 0 ? QStringLiteral("สำนักงาน") : QStringLiteral("U%1").arg(i));
            units.fieldByName(Unit::UnitType).setAsInteger(51 + i % 10);
            units.fieldByName(Unit::Status).setAsInteger(1);
            units.post();
        }
    }

    // A fixed seed, so every run of the benchmark draws its payees, amounts, banks and balances
    // from the same seed.
    bench::Rng rng(31);
    const QString farm = ctx.zqFarmFilePath;
    {
        bench::TableWriter pay(farm + File::Payable, payTableDef(File::Payable));
        bench::TableWriter cheques(farm + File::PayData, payDataTableDef(File::PayData));
        int chequeNo = 0;
        for (int i = 1; i <= Payments; ++i) {
            // Spreads the payments evenly over the 5 years: payment 15,000 falls on FirstDay +
            // 912.5, and payment 30,000 on the last day.
            const double day = FirstDay + double(i) * Days / Payments;
            // Payments 3, 6, 9, ... are cash and the other two in three go by cheque. Only cheque
            // payments take a cheque number and a cheque row.
            const bool byCheque = i % 3 != 0;
            const int type = byCheque ? rng.between(1101, 1104) : trading::PayCode::Cash;
            // The cheque row takes the next cheque number and a date up to 30 days after the
            // payment. Its cheque number text is 100000 + i, and its last value is i, the
            // payment's own number.
            if (byCheque)
                cheques.add({++chequeNo, QStringLiteral("ธนาคาร %1").arg(rng.between(1, 9)),
                             day + rng.between(0, 30), QString::number(100000 + i), false, true,
                             i});
            // A payment's value for the cheque is the number of its cheque row, or 0 for cash.
            // This links each payable row to the cheque written just above.
            pay.add({i, day - 30, day, rng.between(801, 823), type,
                     QStringLiteral("ผู้รับเงิน %1").arg(rng.between(1, 400)),
                     double(rng.between(100, 500000)), 0, byCheque ? chequeNo : 0,
                     rng.between(1, Units)});
        }
        // Each writer is given the number after its last row: the count of cheques written (about
        // 20,000) plus one, and 30,001 for the payments.
        cheques.finish(chequeNo + 1);
        pay.finish(Payments + 1);
    }
    // Runs once for the deposit files (CreditHead/CreditBody) and once for the loan files
    // (DebitHead/DebitBody), with the same layout.
    for (const bool loans : {false, true}) {
        const QString head = loans ? File::DebitHead : File::CreditHead;
        const QString body = loans ? File::DebitBody : File::CreditBody;
        const int accounts = loans ? Loans : Deposits;
        bench::TableWriter heads(farm + head, bankHeadTableDef(head));
        bench::TableWriter balances(farm + body, bankBodyTableDef(body));
        // Balance numbers run on across all accounts of one kind: the deposits get 1 to 720 (12 ×
        // 60), the loans 1 to 480.
        int refNo = 0;
        for (int a = 1; a <= accounts; ++a) {
            heads.add({a, QStringLiteral("บัญชี %1").arg(a), QString::number(5000 + a),
                       loans ? 1301 : 1201, loans ? 24 : 0, 0, 0.0});
            // Month m's balance is dated FirstDay + m × 30.4. Month 59 lands at about FirstDay +
            // 1,793.6, inside the 1,825 days.
            for (int m = 0; m < Months; ++m)
                balances.add({++refNo, a, FirstDay + m * 30.4, double(rng.between(0, 2000000))});
        }
        heads.finish(accounts + 1);
        balances.finish(refNo + 1);
    }
}

void benchTotals(core::GlobalContext &ctx)
{
    trading::TBankData bank(ctx);
    if (!bank.OpenBankFiles())
        throw db::DbError(0, QStringLiteral("the bank tables did not open"));
    double deposits = 0, loans = 0;
    // The half day puts the date between balance dates: 900.5 / 30.4 ≈ 29.6, so it falls after
    // month 29's balance (881.6) and before month 30's (912).
    const double date = FirstDay + 900.5;
    const double credit = bench::bestOf(5, [&] { deposits = bank.GetCredit(date); });
    const double debit = bench::bestOf(5, [&] { loans = bank.GetDebit(date); });
    // bestOf returns seconds: the bar is checked as under 0.02 s and printed as milliseconds.
    std::printf("total of %d deposit accounts on a date (GetCredit): %.2f ms, %.2f baht "
                "(bar 20 ms: %s)\n",
                Deposits, credit * 1000, deposits, credit < 0.02 ? "met" : "NOT MET");
    std::printf("total of %d loan accounts on a date (GetDebit): %.2f ms, %.2f baht "
                "(bar 20 ms: %s)\n",
                Loans, debit * 1000, loans, debit < 0.02 ? "met" : "NOT MET");
}

void benchPayeeSearch(core::GlobalContext &ctx)
{
    trading::TTradeData data(ctx);
    if (!data.OpenPaymentFile())
        throw db::DbError(0, QStringLiteral("the payment set did not open"));
    db::Table &list = data.PayableTB();
    // One of the 400 payee names drawn in makeFarm; with 30,000 payments spread over 400 names,
    // one name has about 75.
    const QString payee = QStringLiteral("ผู้รับเงิน 77");
    int found = 0;
    const double seconds = bench::bestOf(3, [&] {
        list.setFilter(fld::PurchaseNo + QStringLiteral(" = 0"));
        // The callback compares each row's PayTo with the whole typed name, so every row that
        // passes the PurchaseNo filter is read and compared.
        list.setOnFilterRecord(
            [payee](db::Table &t) { return t.fieldByName(fld::PayTo).asString() == payee; });
        list.setFiltered(true);
        list.first();
        found = list.recordCount();
        // The callback and the filter are removed inside the timed run. Each of the 3 runs then
        // starts from an unfiltered list, and the table is left unfiltered afterwards.
        list.setOnFilterRecord(nullptr);
        list.setFiltered(false);
    });
    std::printf("payment list of one payee among %d payments: %d found in %.1f ms\n", Payments,
                found, seconds * 1000);
}

// One workstation saving payments by cheque; the time of each save in ms.
std::vector<double> savePayments(core::GlobalContext &ctx, int saves)
{
    trading::TTradeData data(ctx);
    if (!data.OpenPaymentFile())
        throw db::DbError(0, QStringLiteral("the payment set did not open"));
    // For each i, the outer lambda builds the payment and its cheque and returns the closure that
    // saves them. The payment and cheque are copied into the closure.
    return bench::timeEach(saves, [&](int i) -> std::function<void()> {
        TPayRec pay;
        // Each save is dated from 30 days before today to today. Its amount is 1000 + i and its
        // cheque number is i, so no two saves of one process are alike.
        pay.Date = ctx.today - 30;
        pay.End = ctx.today;
        pay.PayClass = 806;
        pay.PayType = 1102;
        pay.PayTo = QStringLiteral("การประปา");
        pay.Amount = 1000 + i;
        TPayDataRec cheque;
        cheque.Banking = QStringLiteral("กรุงเทพ");
        cheque.CheckDate = ctx.today;
        cheque.CheckNo = QString::number(i);
        return [&data, pay, cheque]() mutable {
            // A negative result is a refusal: it ends the whole run with a DbError instead of
            // being counted as a time.
            if (trading::SavePayment(data, pay, cheque, 1) < 0)
                throw db::DbError(0, QStringLiteral("a save was refused"));
        };
    });
}

void benchSaves(const QString &root, core::GlobalContext &ctx, int savers, int saves)
{
    // The local saves come from the same savePayments that the `--saver` processes run, so all of
    // them save the same kind of cheque payment into the same files.
    const bench::SaveTimes t =
        bench::timeBesideOtherSavers(root, savers, saves, [&] { return savePayments(ctx, saves); });
    std::printf("save of a payment by cheque with %d other processes saving: median %.2f ms, "
                "90%% %.2f ms, slowest %.2f ms over %zu saves (bars median 30 ms: %s, "
                "slowest 300 ms: %s)\n",
                savers, t.median, t.ninety, t.slowest, t.count, t.median < 30 ? "met" : "NOT MET",
                t.slowest < 300 ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    core::ScriptedMessageScope messages;
    try {
        // A process started as `--saver ROOT N` only saves N payments into the farm at ROOT and
        // exits 0. It never builds a farm.
        if (args.value(1) == QStringLiteral("--saver")) {
            core::GlobalContext ctx;
            useFarm(args.value(2), ctx);
            savePayments(ctx, args.value(3).toInt());
            return 0;
        }
        const bench::SaverOptions options = bench::readSaverOptions(args);
        // The temporary folder lives until main returns, so the farm outlasts every bench. With
        // `--folder` it is made but unused.
        QTemporaryDir temp;
        const QString root = options.folder.isEmpty() ? temp.path() : options.folder;
        core::GlobalContext ctx;
        QElapsedTimer timer;
        timer.start();
        makeFarm(root, ctx);
        std::printf("farm of %d payments and %d bank accounts with 5 years of monthly balances "
                    "made in %.1f s (%s)\n",
                    Payments, Deposits + Loans, timer.elapsed() / 1000.0,
                    qPrintable(bench::loadAverage()));
        benchTotals(ctx);
        benchPayeeSearch(ctx);
        benchSaves(root, ctx, options.savers, options.saves);
    } catch (const db::DbError &e) {
        // Any DbError from the farm, a bench or a saver ends the program with status 1.
        std::fprintf(stderr, "bench_payments: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
