#pragma once

#include <QString>
#include <QList>
#include <QStringList>

#include <memory>
#include <utility>

namespace core {
struct GlobalContext;
}
namespace db {
class Table;
}

// The farm's bank deposits and loans without their widgets: accounts with a kind and dated
// balances; a balance stays the account's balance until the account's next one.
namespace trading {

enum class BankSide { Deposit, Loan };

struct BankAccount {
    int Number = 0; // 0 for a new account
    QString Name;      // 30
    QString AccountNo; // 12
    qint16 Kind = 0;   // code-book group 11 (deposits) or 12 (loans)
    qint16 Term = 0;   // loans: months to repayment
};

QString MissingAccountDataMessage();
QString DuplicateAccountMessage();
QString AccountNotFoundMessage();
QString DuplicateBalanceDateMessage();

// The kind names of a side as the kind box lists them, sorted. Read from the program
// folder's list ("CredKind.STR", "DebtKind.STR"), else from the code book's group.
QStringList BankKindNames(const QString &programFolder, db::Table &codes, BankSide side);

class TBankData {
public:
    explicit TBankData(core::GlobalContext &ctx);
    ~TBankData();
    TBankData(const TBankData &) = delete;
    TBankData &operator=(const TBankData &) = delete;

    // The four tables of the farm folder (made from the program folder's empty templates when
    // missing) and the code book; each balance table follows its account table.
    bool OpenBankFiles();
    void CloseBankFiles();

    db::Table &HeadTB(BankSide side);
    db::Table &BodyTB(BankSide side);
    db::Table &CodeTB();

    // The total on a date: over the accounts, each one's latest balance on or before it.
    double GetCredit(double date);
    double GetDebit(double date);
    double Total(BankSide side, double date);

    // The accounts in name order: (name, number).
    QList<std::pair<QString, int>> Accounts(BankSide side);
    // Puts the account table, and so the balance table, on the account. False when it is gone.
    bool SelectAccount(BankSide side, int number, BankAccount &account);
    // The row number of the balance table's current row, 0 when none.
    int CurrentBalance(BankSide side);

    // A kind name's code (-1 when none) and back (empty when none).
    int KindCode(BankSide side, const QString &name);
    QString KindName(BankSide side, int code);

    // Saves a new account (Number 0) or rewrites one, under the account table's lock after
    // reading again: refused, told, when the name or kind is missing, when an account of the
    // same name, number and kind (loans: and term), letter case ignored, exists, or when the
    // account to rewrite is gone. Its number, or -1.
    int SaveAccount(BankSide side, const BankAccount &account);
    // Deletes the account and its balances as one change. False when the lock could not be
    // had (told); nothing is changed then.
    bool DeleteAccount(BankSide side, int number);
    // Appends a balance, under the balance table's lock: refused, told, when the account is
    // gone or already has a balance that day. Its row number, or -1.
    int SaveBalance(BankSide side, int account, double date, double amount);
    // Deletes a balance row, handing back its date and amount. False, told, when it is gone.
    bool DeleteBalance(BankSide side, int refNo, double &date, double &amount);

private:
    struct Tables;
    core::GlobalContext &m_ctx;
    std::unique_ptr<Tables> m_t;
};

} // namespace trading
