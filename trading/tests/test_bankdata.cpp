// Bank deposits and loans: the total on dates before, on and after the balances, an
// account's balances removed with it in one change, doubles refused letter case ignored,
// also when another workstation saved after this one read, and one balance a day.
#include "core/zqdate.h"
#include "db/query.h"
#include "farmtables/farmtables.h"
#include "stock/tests/stockfixture.h"
#include "core/zqutil.h"
#include "testsupport/testsupport.h"
#include "trading/bankdata.h"
#include "trading/tests/workstation.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace trading;
namespace fld = farmtables::fld;
namespace File = farmtables::File;
using tradingtest::argsOf;
using tradingtest::contextFrom;

namespace {

constexpr double D = 45000; // a day; balances around it
constexpr qint16 Savings = 1201, Fixed = 1202, ShortLoan = 1301;

int count(const stocktest::StockFarm &farm, const QString &file)
{
    db::Query q(farm.farmFolder());
    return q.selectAll(QStringLiteral("select count(*) from {%1}").arg(file)).value(0).value(0).toInt();
}

} // namespace

TELLORN_CHILD(bank_save_account)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx = contextFrom(args);
    TBankData bank(ctx);
    bank.OpenBankFiles();
    BankAccount a{0, args.value(5), args.value(6), Savings, 0};
    testsupport::tellParent(bank.SaveAccount(BankSide::Deposit, a) > 0 ? "saved" : "refused");
    return 0;
}

TEST(BankData, TotalsOnDatesBeforeOnAndAfterBalances)
{
    stocktest::StockFarm farm;
    TBankData bank(farm.ctx);
    ASSERT_TRUE(bank.OpenBankFiles());
    EXPECT_DOUBLE_EQ(bank.GetCredit(D), 0); // no balances at all

    const int a = bank.SaveAccount(BankSide::Deposit, {0, QStringLiteral("กสิกร"), QStringLiteral("111"), Savings, 0});
    const int b = bank.SaveAccount(BankSide::Deposit, {0, QStringLiteral("กสิกร"), QStringLiteral("222"), Savings, 0});
    const int loan = bank.SaveAccount(BankSide::Loan, {0, QStringLiteral("ธกส."), QStringLiteral("9"), ShortLoan, 12});
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0); // the same name with another number is another account
    ASSERT_GT(loan, 0);
    bank.SaveAccount(BankSide::Deposit, {0, QStringLiteral("ว่าง"), {}, Fixed, 0}); // no balances
    ASSERT_GT(bank.SaveBalance(BankSide::Deposit, a, D, 1000), 0);
    ASSERT_GT(bank.SaveBalance(BankSide::Deposit, a, D + 10, 1500), 0);
    ASSERT_GT(bank.SaveBalance(BankSide::Deposit, b, D + 5, 0), 0); // 0 is a balance
    ASSERT_GT(bank.SaveBalance(BankSide::Deposit, b, D + 20, 300), 0);
    ASSERT_GT(bank.SaveBalance(BankSide::Loan, loan, D + 5, 50000), 0);

    struct Case {
        double date;
        double deposits, loans;
    };
    const Case cases[] = {
        {D - 1, 0, 0},           // before every first balance
        {D, 1000, 0},            // on a's first
        {D + 5, 1000, 50000},    // on b's 0 and the loan's first
        {D + 9, 1000, 50000},    // between
        {D + 10, 1500, 50000},   // on a's second
        {D + 20, 1800, 50000},   // on b's last
        {D + 400, 1800, 50000},  // after every last balance
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date - D);
        EXPECT_DOUBLE_EQ(bank.GetCredit(c.date), c.deposits);
        EXPECT_DOUBLE_EQ(bank.GetDebit(c.date), c.loans);
    }

    // One balance an account a day.
    EXPECT_EQ(bank.SaveBalance(BankSide::Deposit, a, D + 10, 1), -1);
    EXPECT_EQ(farm.messages.shownTexts().last(), DuplicateBalanceDateMessage());

    // A balance deleted hands back its date and amount.
    const int extra = bank.SaveBalance(BankSide::Deposit, a, D + 30, 7);
    double date = 0, amount = 0;
    ASSERT_TRUE(bank.DeleteBalance(BankSide::Deposit, extra, date, amount));
    EXPECT_DOUBLE_EQ(date, D + 30);
    EXPECT_DOUBLE_EQ(amount, 7);

    // Deleting an account takes its balances with it; the other's stay.
    ASSERT_TRUE(bank.DeleteAccount(BankSide::Deposit, a));
    EXPECT_EQ(count(farm, File::CreditBody), 2);
    EXPECT_EQ(count(farm, File::CreditHead), 2);
    EXPECT_DOUBLE_EQ(bank.GetCredit(D + 400), 300);
    EXPECT_EQ(bank.SaveBalance(BankSide::Deposit, a, D + 40, 1), -1); // its account is gone
    EXPECT_EQ(count(farm, File::CreditBody), 2);
}

TEST(BankData, AccountsRefusedLetterCaseIgnoredAcrossWorkstations)
{
    stocktest::StockFarm farm;
    TBankData bank(farm.ctx);
    ASSERT_TRUE(bank.OpenBankFiles());
    ASSERT_GT(bank.SaveAccount(BankSide::Deposit, {0, QStringLiteral("Bangkok Bank"), QStringLiteral("12a"), Savings, 0}), 0);
    ASSERT_GT(bank.SaveAccount(BankSide::Loan, {0, QStringLiteral("BAAC"), QStringLiteral("1"), ShortLoan, 12}), 0);

    struct Case {
        const char *what;
        BankSide side;
        BankAccount account;
        QString told; // empty: saved
    };
    const Case cases[] = {
        {"no name", BankSide::Deposit, {0, QStringLiteral("  "), QStringLiteral("1"), Savings, 0}, MissingAccountDataMessage()},
        {"no kind", BankSide::Deposit, {0, QStringLiteral("X"), QStringLiteral("1"), 0, 0}, MissingAccountDataMessage()},
        {"other case", BankSide::Deposit, {0, QStringLiteral("BANGKOK bank"), QStringLiteral("12A"), Savings, 0}, DuplicateAccountMessage()},
        {"other kind", BankSide::Deposit, {0, QStringLiteral("Bangkok Bank"), QStringLiteral("12a"), Fixed, 0}, {}},
        {"loan, same term", BankSide::Loan, {0, QStringLiteral("baac"), QStringLiteral("1"), ShortLoan, 12}, DuplicateAccountMessage()},
        {"loan, other term", BankSide::Loan, {0, QStringLiteral("baac"), QStringLiteral("1"), ShortLoan, 0}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        farm.messages.clear();
        EXPECT_EQ(bank.SaveAccount(c.side, c.account) > 0, c.told.isEmpty());
        EXPECT_EQ(farm.messages.shownTexts(), c.told.isEmpty() ? QStringList() : QStringList{c.told});
    }
    EXPECT_EQ(count(farm, File::CreditHead), 2);
    EXPECT_EQ(count(farm, File::DebitHead), 2);

    // Saved on another workstation after this one opened its tables: refused here.
    {
        testsupport::ChildProcess other(QStringLiteral("bank_save_account"),
                                        argsOf(farm, {QStringLiteral("Krungthai"), QStringLiteral("77")}));
        EXPECT_EQ(other.readLine(), QStringLiteral("saved"));
        EXPECT_EQ(other.waitForExit(), 0);
    }
    EXPECT_EQ(bank.SaveAccount(BankSide::Deposit, {0, QStringLiteral("KRUNGTHAI"), QStringLiteral("77"), Savings, 0}), -1);
    EXPECT_EQ(count(farm, File::CreditHead), 3);

    // A rewrite of an account another workstation deleted is told, not appended.
    db::Query q(farm.farmFolder());
    const int gone = q.selectAll(QStringLiteral("select %1 from {%2} where %3 = ?")
                                     .arg(fld::CreditNo, File::CreditHead, fld::Name),
                                 {QStringLiteral("Krungthai")})
                         .value(0).value(0).toInt();
    ASSERT_TRUE(bank.DeleteAccount(BankSide::Deposit, gone));
    farm.messages.clear();
    EXPECT_EQ(bank.SaveAccount(BankSide::Deposit, {gone, QStringLiteral("Krungthai 2"), QStringLiteral("77"), Savings, 0}), -1);
    EXPECT_EQ(farm.messages.shownTexts(), QStringList{AccountNotFoundMessage()});
    EXPECT_EQ(count(farm, File::CreditHead), 2);
}

// Holds the balance table's write lock until the parent says so.
TELLORN_CHILD(bank_hold_balances)
{
    core::ScriptedMessageScope messages;
    core::GlobalContext ctx = contextFrom(args);
    TBankData bank(ctx);
    bank.OpenBankFiles();
    ZqUtil::TableWriteLock lock(bank.BodyTB(BankSide::Loan), ctx);
    testsupport::tellParent(lock.locked() ? "held" : "busy");
    testsupport::readFromParent();
    return 0;
}

TEST(BankData, AnAccountIsNotDeletedWithoutItsBalances)
{
    stocktest::StockFarm farm;
    TBankData bank(farm.ctx);
    ASSERT_TRUE(bank.OpenBankFiles());
    const int loan = bank.SaveAccount(BankSide::Loan, {0, QStringLiteral("ธกส."), QStringLiteral("9"), ShortLoan, 12});
    ASSERT_GT(bank.SaveBalance(BankSide::Loan, loan, D, 100), 0);
    ASSERT_GT(bank.SaveBalance(BankSide::Loan, loan, D + 1, 90), 0);
    {
        testsupport::ChildProcess other(QStringLiteral("bank_hold_balances"), argsOf(farm));
        ASSERT_EQ(other.readLine(), QStringLiteral("held"));
        EXPECT_FALSE(bank.DeleteAccount(BankSide::Loan, loan));
        EXPECT_EQ(farm.messages.shownTexts().size(), 1); // the lock's message
        other.writeLine(QStringLiteral("done"));
        EXPECT_EQ(other.waitForExit(), 0);
    }
    EXPECT_EQ(count(farm, File::DebitHead), 1);
    EXPECT_EQ(count(farm, File::DebitBody), 2);
    EXPECT_DOUBLE_EQ(bank.GetDebit(D + 1), 90);

    ASSERT_TRUE(bank.DeleteAccount(BankSide::Loan, loan));
    EXPECT_EQ(count(farm, File::DebitHead), 0);
    EXPECT_EQ(count(farm, File::DebitBody), 0);
}
