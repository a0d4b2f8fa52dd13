/*
 * Keeps the farm's bank accounts in two pairs of tables, deposits in the credit head and body and
 * loans in the debit ones; the side argument picks the pair for every call. OpenBankFiles must run
 * first: it opens the read-only code book and links each body to its head, so the body shows only
 * the balances of the head's current account. SelectAccount moves the head; the save and delete
 * calls take a write lock, check through separate read-only cursors, then post and commit. Totals
 * read all balances through their own cursors and count only accounts that still have a head row.
 */
#include "trading/bankdata.h"

#include "core/codebooktable.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "db/table.h"
#include "farmdata/codebook.h"
#include "farmdata/picklists.h"
#include "farmtables/farmtables.h"
#include "trading/pigentry.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace trading {

namespace fld = farmtables::fld;
namespace File = farmtables::File;
namespace ind = farmtables::ind;

namespace {

// The code-book group of a side's account kinds, used by BankKindNames, KindCode and KindName
// alike.
qint16 kindGroup(BankSide side)
{
    return side == BankSide::Deposit ? farmdata::CodeGroup::DepositKind
                                     : farmdata::CodeGroup::LoanKind;
}
const QString &numberField(BankSide side)
{
    return side == BankSide::Deposit ? fld::CreditNo : fld::DebitNo;
}
const QString &headFile(BankSide side)
{
    return side == BankSide::Deposit ? File::CreditHead : File::DebitHead;
}
const QString &bodyFile(BankSide side)
{
    return side == BankSide::Deposit ? File::CreditBody : File::DebitBody;
}
const QString &bodyIndex(BankSide side)
{
    return side == BankSide::Deposit ? ind::CreditNoDateInd : ind::DebitNoDateInd;
}

// Ignores surrounding spaces and letter case, so " Farm " and "farm" are the same.
bool sameText(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// A cursor of its own on a farm table, so the screen's cursors do not move.
void openReader(db::Table &table, const QString &folder, const QString &file, const QString &index)
{
    table.setDatabaseName(folder);
    table.setTableName(file);
    table.setIndexName(index);
    table.setReadOnly(true);
    table.open();
}

} // namespace

// Message texts passed to the error and info boxes of the calls below.
QString MissingAccountDataMessage()
{
    return QStringLiteral("ข้อมูลชื่อ หมายเลข หรือ ประเภท ขาดหายไปครับ !!!");
}
QString DuplicateAccountMessage()
{
    return QStringLiteral("ท่านจะเปิดบัญชีที่มี ชื่อ หมายเลข หรือ ประเภท ซ้ำกันไม่ได้ครับ !!!");
}
QString AccountNotFoundMessage()
{
    return QStringLiteral("ไม่พบระเบียนที่ต้องการบันทึกครับ !!!");
}
QString DuplicateBalanceDateMessage()
{
    return QStringLiteral("มียอดบันทึกในวันที่เดียวกันนี้แล้วครับ !!!");
}

QStringList BankKindNames(const QString &programFolder, db::Table &codes, BankSide side)
{
    // Deposits and loans read their kind names from different list files.
    const QString listFile =
        side == BankSide::Deposit ? QStringLiteral("CredKind.STR") : QStringLiteral("DebtKind.STR");
    QStringList names = farmdata::PickList(programFolder, listFile, codes, kindGroup(side));
    // Sorted with localeAwareCompare, in the system locale's order rather than by character codes.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    return names;
}

// All five cursors live together in one heap object owned through m_t.
struct TBankData::Tables {
    db::Table creditHead, creditBody, debitHead, debitBody, code;
};

TBankData::TBankData(core::GlobalContext &ctx) : m_ctx(ctx), m_t(std::make_unique<Tables>()) {}

TBankData::~TBankData()
{
    // Destruction closes every table.
    CloseBankFiles();
}

db::Table &TBankData::HeadTB(BankSide side)
{
    return side == BankSide::Deposit ? m_t->creditHead : m_t->debitHead;
}
db::Table &TBankData::BodyTB(BankSide side)
{
    return side == BankSide::Deposit ? m_t->creditBody : m_t->debitBody;
}
db::Table &TBankData::CodeTB()
{
    return m_t->code;
}

bool TBankData::OpenBankFiles()
{
    // A table that fails to open ends the loop with false; the tables opened before it stay open.
    try {
        // The code book comes from the program folder, the account tables from the farm file.
        m_t->code.setDatabaseName(m_ctx.programpath);
        m_t->code.setTableName(core::CodeBookFileName);
        m_t->code.setReadOnly(true);
        ZqUtil::OpenTableSafe(m_t->code);
        for (BankSide side : {BankSide::Deposit, BankSide::Loan}) {
            EnsureFarmTable(m_ctx.programpath, m_ctx.zqFarmFilePath, headFile(side));
            EnsureFarmTable(m_ctx.programpath, m_ctx.zqFarmFilePath, bodyFile(side));
            db::Table &head = HeadTB(side);
            head.setDatabaseName(m_ctx.zqFarmFilePath);
            head.setTableName(headFile(side));
            head.setIndexName(ind::NameInd);
            ZqUtil::OpenTableSafe(head);
            db::Table &body = BodyTB(side);
            body.setDatabaseName(m_ctx.zqFarmFilePath);
            body.setTableName(bodyFile(side));
            body.setIndexName(bodyIndex(side));
            // The body follows the head's current row through the account number field, so after
            // the head moves it holds only that account's balances, in number-date index order.
            body.setMasterSource(&head);
            body.setMasterFields(numberField(side));
            // The calculated date column is added once, so opening again after a close does not
            // add it twice.
            if (!body.findField(fld::DateThai)) {
                body.addCalculatedField(
                    db::makeField(fld::DateThai, db::FieldType::Alpha, 20, QStringLiteral("วันที่")));
                body.setOnCalcFields([](db::Table &t) {
                    const double date = t.fieldByName(fld::Date).asFloat();
                    t.fieldByName(fld::DateThai)
                        .setAsString(date > 0 ? ZqDate::ThaiDateText(0, date)
                                              : QStringLiteral("-"));
                });
            }
            ZqUtil::OpenTableSafe(body);
        }
    } catch (const std::exception &) {
        // The safe open has told the user; the screen opens all the same.
        return false;
    }
    return true;
}

void TBankData::CloseBankFiles()
{
    for (db::Table *t :
         {&m_t->creditBody, &m_t->debitBody, &m_t->creditHead, &m_t->debitHead, &m_t->code})
        t->close();
}

double TBankData::GetCredit(double date)
{
    return Total(BankSide::Deposit, date);
}

double TBankData::GetDebit(double date)
{
    return Total(BankSide::Loan, date);
}

double TBankData::Total(BankSide side, double date)
{
    // Balances of a deleted account that a failed change left behind belong to no account.
    QSet<int> accounts;
    db::Table heads;
    openReader(heads, m_ctx.zqFarmFilePath, headFile(side), ind::NameInd);
    for (heads.first(); !heads.isEmpty() && !heads.eof(); heads.next())
        accounts.insert(heads.fieldByName(numberField(side)).asInteger());

    // In account, then date order: the last balance on or before the date of each account.
    QHash<int, double> latest;
    db::Table body;
    openReader(body, m_ctx.zqFarmFilePath, bodyFile(side), bodyIndex(side));
    for (body.first(); !body.isEmpty() && !body.eof(); body.next()) {
        const int account = body.fieldByName(numberField(side)).asInteger();
        // The index orders by account then date, so each matching row overwrites the one before:
        // balances 100 on day 5 and 250 on day 9 leave 100 for date 7 and 250 for date 10.
        if (accounts.contains(account) && body.fieldByName(fld::Date).asFloat() <= date)
            latest[account] = body.fieldByName(fld::Amount).asFloat();
    }
    double sum = 0;
    // One latest balance per account is summed: accounts at 100 and 250 give 350.
    for (double amount : std::as_const(latest))
        sum += amount;
    return sum;
}

QList<std::pair<QString, int>> TBankData::Accounts(BankSide side)
{
    QList<std::pair<QString, int>> accounts;
    db::Table heads;
    openReader(heads, m_ctx.zqFarmFilePath, headFile(side), ind::NameInd);
    for (heads.first(); !heads.isEmpty() && !heads.eof(); heads.next())
        accounts.append({heads.fieldByName(fld::Name).asString(),
                         heads.fieldByName(numberField(side)).asInteger()});
    return accounts;
}

bool TBankData::SelectAccount(BankSide side, int number, BankAccount &account)
{
    db::Table &head = HeadTB(side);
    // Cleared first, so a false return leaves an empty account.
    account = {};
    if (number <= 0 || !head.isOpen())
        return false;
    // Re-reads the head before the locate so rows posted since the last read are found.
    head.refresh();
    if (head.isEmpty() || !head.locate(numberField(side), {number}))
        return false;
    account.Number = number;
    account.Name = head.fieldByName(fld::Name).asString();
    account.AccountNo = head.fieldByName(fld::AccountNo).asString();
    account.Kind = qint16(head.fieldByName(fld::Kind).asInteger());
    account.Term = qint16(head.fieldByName(fld::Term).asInteger());
    // The body now follows the head's new row; the refresh reloads its balances.
    BodyTB(side).refresh();
    return true;
}

int TBankData::CurrentBalance(BankSide side)
{
    db::Table &body = BodyTB(side);
    if (!body.isOpen() || body.isEmpty())
        return 0;
    // Returns the RefNo of the body's current row, not an amount; 0 when the body is closed or has
    // no rows.
    return body.fieldByName(fld::RefNo).asInteger();
}

int TBankData::KindCode(BankSide side, const QString &name)
{
    // -1 for a blank name or a closed code book, before any lookup.
    if (name.trimmed().isEmpty() || !m_t->code.isOpen())
        return -1;
    return ZqUtil::NameToCode(m_t->code, kindGroup(side), name.trimmed());
}

QString TBankData::KindName(BankSide side, int code)
{
    QString name;
    // An empty name for a code of 0 or less or a closed code book.
    if (code > 0 && m_t->code.isOpen())
        ZqUtil::CodeToName(m_t->code, kindGroup(side), code, name);
    return name;
}

int TBankData::SaveAccount(BankSide side, const BankAccount &account)
{
    // A name and a kind above 0 are required; the account number may be blank.
    if (account.Name.trimmed().isEmpty() || account.Kind <= 0) {
        core::ErrorSoundBox(MissingAccountDataMessage());
        return -1;
    }
    db::Table &head = HeadTB(side);
    ZqUtil::TableWriteLock lock(head, m_ctx);
    // Returns -1 without a message of its own when the lock is not taken.
    if (!lock.locked())
        return -1;
    {
        db::Table others;
        openReader(others, m_ctx.zqFarmFilePath, headFile(side), ind::NameInd);
        // A duplicate matches name and account number ignoring case and spaces and has the same
        // kind; for loans the term must match too.
        for (others.first(); !others.isEmpty() && !others.eof(); others.next())
            if (sameText(others.fieldByName(fld::Name).asString(), account.Name) &&
                sameText(others.fieldByName(fld::AccountNo).asString(), account.AccountNo) &&
                others.fieldByName(fld::Kind).asInteger() == account.Kind &&
                (side == BankSide::Deposit ||
                 others.fieldByName(fld::Term).asInteger() == account.Term)) {
                core::ErrorSoundBox(DuplicateAccountMessage());
                return -1;
            }
    }
    head.refresh();
    // A number above 0 edits that account; 0 or less appends a new one.
    if (account.Number > 0) {
        if (head.isEmpty() || !head.locate(numberField(side), {account.Number})) {
            core::messages().beep(core::Beep::Warning);
            core::InfoBox(AccountNotFoundMessage());
            return -1;
        }
        head.edit();
    } else {
        head.append();
    }
    // Stored trimmed and cut to 30 and 12 characters.
    head.fieldByName(fld::Name).setAsString(account.Name.trimmed().left(30));
    head.fieldByName(fld::AccountNo).setAsString(account.AccountNo.trimmed().left(12));
    head.fieldByName(fld::Kind).setAsInteger(account.Kind);
    if (side == BankSide::Loan)
        head.fieldByName(fld::Term).setAsInteger(account.Term);
    head.post();
    // Read after the post, so a new row returns the number the table gave it.
    const int number = head.fieldByName(numberField(side)).asInteger();
    lock.commit();
    return number;
}

bool TBankData::DeleteAccount(BankSide side, int number)
{
    if (number <= 0)
        return false;
    db::Table &head = HeadTB(side);
    db::Table &body = BodyTB(side);
    // Both tables are locked because the account's balances go with it.
    ZqUtil::TableWriteLock lock({&head, &body}, m_ctx);
    if (!lock.locked())
        return false;
    head.refresh();
    // An unknown number still commits and returns true.
    if (!head.isEmpty() && head.locate(numberField(side), {number})) {
        // The detail now shows this account's balances only.
        body.refresh();
        // Each delete removes the body's current row; the loop ends when the detail holds none of
        // this account's balances, before the head row goes.
        while (!body.isEmpty())
            body.deleteRecord();
        head.deleteRecord();
    }
    lock.commit();
    return true;
}

int TBankData::SaveBalance(BankSide side, int account, double date, double amount)
{
    db::Table &head = HeadTB(side);
    db::Table &body = BodyTB(side);
    // Only the body is locked; the head is just read to check the account.
    ZqUtil::TableWriteLock lock(body, m_ctx);
    if (!lock.locked())
        return -1;
    head.refresh();
    if (account <= 0 || head.isEmpty() || !head.locate(numberField(side), {account})) {
        core::messages().beep(core::Beep::Warning);
        core::InfoBox(AccountNotFoundMessage());
        return -1;
    }
    {
        db::Table same;
        openReader(same, m_ctx.zqFarmFilePath, bodyFile(side), bodyIndex(side));
        // One balance per account per day: the number-date key finds a row with the same pair.
        if (same.findKey({account, date})) {
            core::messages().beep(core::Beep::Warning);
            core::InfoBox(DuplicateBalanceDateMessage());
            return -1;
        }
    }
    body.refresh();
    body.append();
    body.fieldByName(numberField(side)).setAsInteger(account);
    body.fieldByName(fld::Date).setAsDateTime(date);
    body.fieldByName(fld::Amount).setAsFloat(amount);
    body.post();
    // The RefNo the table gave the new row after the post.
    const int refNo = body.fieldByName(fld::RefNo).asInteger();
    lock.commit();
    return refNo;
}

bool TBankData::DeleteBalance(BankSide side, int refNo, double &date, double &amount)
{
    db::Table &body = BodyTB(side);
    // The first lambda copies the date and amount of the body's current row into the out
    // parameters and returns refNo; the second deletes that row.
    return DeleteUnderLock(
        m_ctx, body, fld::RefNo, refNo,
        [&] {
            date = body.fieldByName(fld::Date).asFloat();
            amount = body.fieldByName(fld::Amount).asFloat();
            return refNo;
        },
        [&] { body.deleteRecord(); });
}

} // namespace trading
