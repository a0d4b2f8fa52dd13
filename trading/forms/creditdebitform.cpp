/*
 * Handles bank deposits and loans on two matching pages, each working one side of TBankData. Each
 * page has a head area to choose, save or delete an account by name, a balance area that lists and
 * adds the chosen account's dated balances, and a search that gives the side's total on a date.
 * Each page's widgets are found by name, with the loan page's names carrying a "D" prefix, and are
 * kept in a Page, so the same handlers serve both sides. Field tags are the page index times
 * FieldCount plus the field, so fieldExit finds the page by division and the field by remainder.
 * The balance area is enabled only while p.account holds an account on file.
 */
#include "trading/forms/creditdebitform.h"

#include "core/forms/zqutilcombo.h"
#include "core/global.h"
#include "core/zqutilnumbers.h"
#include "db/table.h"
#include "farmtables/farmtables.h"
#include "trading/forms/pigformkit.h"
#include "ui_creditdebitform.h"

#include <QComboBox>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTableView>

namespace trading {

namespace fld = farmtables::fld;

namespace {

// Balances are checked against 0 to MaxAmount, and loan terms against 0 to MaxTerm months.
constexpr double MaxAmount = 100000000;
constexpr int MaxTerm = 1000;

// One column of the balance grid in its own colours; the selected row keeps the highlight.
class ColumnColours : public QStyledItemDelegate {
public:
    ColumnColours(const QColor &text, const QColor &back, QObject *parent)
        : QStyledItemDelegate(parent), m_text(text), m_back(back)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base runs first so the cell's text and other options are set. Only the background
        // and the text colour are then replaced.
        QStyledItemDelegate::initStyleOption(option, index);
        option->backgroundBrush = m_back;
        option->palette.setColor(QPalette::Text, m_text);
    }

private:
    QColor m_text, m_back;
};

} // namespace

TCreditDebit::TCreditDebit(core::GlobalContext &ctx, QWidget *parent)
    : core::TEntryBrowseForm(ctx, parent), ui(std::make_unique<Ui::TCreditDebit>()),
      m_bank(std::make_unique<TBankData>(ctx))
{
    ui->setupUi(this);
    m_bank->OpenBankFiles();
    // Sides are set before setUpPage, which uses p.side to choose the term edit, the page widget
    // and the tag base.
    m_pages[0].side = BankSide::Deposit;
    m_pages[1].side = BankSide::Loan;
    setUpPage(m_pages[0], QString());
    setUpPage(m_pages[1], QStringLiteral("D"));
    ui->PageControl->setCurrentWidget(ui->CreditPage);
    m_pages[0].name->setFocus();
}

TCreditDebit::~TCreditDebit()
{
    for (Page &p : m_pages)
        core::ShowTableInGrid(p.grid, nullptr);
    m_bank->CloseBankFiles();
}

void TCreditDebit::setUpPage(Page &p, const QString &prefix)
{
    auto w = [&](const char *name) {
        return findChild<QWidget *>(prefix + QString::fromLatin1(name));
    };
    p.name = qobject_cast<QComboBox *>(w("NameDBCB"));
    p.kind = qobject_cast<QComboBox *>(w("KindCB"));
    p.accountNo = qobject_cast<QLineEdit *>(w("AccountNoEd"));
    // Only the loan page has a term edit, found under its full name. On the deposit page p.term is
    // null, and every use of it checks for that.
    p.term = p.side == BankSide::Loan ? ui->DTermED : nullptr;
    p.date = qobject_cast<QLineEdit *>(w("DateEd"));
    p.amount = qobject_cast<QLineEdit *>(w("AmountEd"));
    p.searchDate = qobject_cast<QLineEdit *>(w("DateSearchEd"));
    p.total = qobject_cast<QLineEdit *>(w("AmountSearchEd"));
    p.saveHead = qobject_cast<QPushButton *>(w("SaveHead"));
    p.cancelHead = qobject_cast<QPushButton *>(w("CancelHead"));
    p.delHead = qobject_cast<QPushButton *>(w("DelHead"));
    p.saveBody = qobject_cast<QPushButton *>(w("SaveBody"));
    p.delBody = qobject_cast<QPushButton *>(w("DelBody"));
    p.doSearch = qobject_cast<QPushButton *>(w("DoSearch"));
    p.done = qobject_cast<QPushButton *>(w("Done"));
    p.grid = qobject_cast<QTableView *>(w("BodyGrid"));
    p.page = p.side == BankSide::Deposit ? ui->CreditPage : ui->DebitPage;
    p.head = w("HeadBox");
    p.body = w("BodyBox");
    // setBalanceArea skips any entry here that came back null.
    p.balanceArea = {p.grid, p.date, p.amount, w("DateLb"), w("AmountLb"), p.delBody, p.saveBody};

    SetUpNameBox(p.name);
    SetUpNameBox(p.kind);
    p.kind->addItems(BankKindNames(m_ctx.programpath, m_bank->CodeTB(), p.side));
    // The kind box starts with no kind chosen.
    p.kind->setCurrentIndex(-1);
    core::PrepareReadOnlyGrid(p.grid);
    // The dates white on blue, the balances red on yellow.
    p.grid->setItemDelegateForColumn(0, new ColumnColours(Qt::white, Qt::blue, p.grid));
    p.grid->setItemDelegateForColumn(1, new ColumnColours(Qt::red, Qt::yellow, p.grid));

    // Deposit tags run from 0 to FieldCount - 1 and loan tags from FieldCount upward. For example,
    // the loan date edit's tag is FieldCount + DateField.
    const int base = (p.side == BankSide::Deposit ? 0 : 1) * FieldCount;
    tagField(p.name, base + NameField);
    tagField(p.kind, base + KindField);
    if (p.term)
        tagField(p.term, base + TermField);
    tagField(p.date, base + DateField);
    tagField(p.amount, base + AmountField);
    tagField(p.searchDate, base + SearchDateField);
    setQuietTargets({ui->Done, ui->DDone, ui->CancelHead, ui->DCancelHead});
    // The lambdas keep a reference to the Page, so each handler works on the page it was set up
    // for.
    setUpEntry(p.page, nullptr, p.cancelHead, [this, &p] { clearAccountArea(p); });
    lookupField(p.searchDate);

    connect(p.saveHead, &QPushButton::clicked, this, [this, &p] { saveHead(p); });
    connect(p.delHead, &QPushButton::clicked, this, [this, &p] { delHead(p); });
    connect(p.saveBody, &QPushButton::clicked, this, [this, &p] { saveBody(p); });
    connect(p.delBody, &QPushButton::clicked, this, [this, &p] { delBody(p); });
    connect(p.doSearch, &QPushButton::clicked, this, [this, &p] { doSearch(p); });
    connect(p.done, &QPushButton::clicked, this, &QDialog::accept);

    p.searchValue = m_ctx.today;
    p.searchDate->setText(DateText(p.searchValue));
    // The total shows 0 until a search is run.
    p.total->setText(Number2(0));
    fillNames(p);
    clearAccountArea(p);
}

void TCreditDebit::fillNames(Page &p)
{
    // The blocker stops the box from sending change signals while it is emptied and refilled.
    const QSignalBlocker block(p.name);
    p.name->clear();
    // Each line carries its account number as item data, because names may repeat.
    for (const auto &[name, number] : m_bank->Accounts(p.side))
        p.name->addItem(name, number);
    p.name->setCurrentIndex(-1);
}

void TCreditDebit::clearAccountArea(Page &p)
{
    p.account = 0;
    ShowName(p.name, QString());
    p.accountNo->clear();
    p.kind->setCurrentIndex(-1);
    p.kind->setEditText(QString());
    if (p.term)
        p.term->clear();
    // A cleared balance entry starts on today's date with amount 0.
    p.dateValue = m_ctx.today;
    p.amountValue = 0;
    p.date->setText(DateText(p.dateValue));
    p.amount->setText(Number2(p.amountValue));
    // With no account chosen there is nothing to hold balances.
    setBalanceArea(p, false);
    p.name->setFocus();
    entryCleared(p.page);
}

void TCreditDebit::setBalanceArea(Page &p, bool on)
{
    for (QWidget *w : p.balanceArea)
        if (w)
            w->setEnabled(on);
    showBalances(p);
}

void TCreditDebit::showBalances(Page &p)
{
    // The balance grid shows the side's balance table only while an account is chosen. That table
    // follows the account table, so SelectAccount must already have put it on the account.
    core::ShowTableInGrid(p.grid, p.account > 0 ? &m_bank->BodyTB(p.side) : nullptr,
                          {fld::DateThai, fld::Amount}, {220, 160});
}

void TCreditDebit::chooseAccount(Page &p)
{
    const QString typed = p.name->currentText().trimmed();
    // Accounts may share a name: the chosen line of the list tells them apart.
    int number = 0;
    const int index = p.name->currentIndex();
    // For two accounts named "Savings", choosing the second line gives index 1 with matching text,
    // so its own number is used. Typing "savings" without choosing a line falls to findText's
    // exact, case-blind match and takes the first "Savings". With no match at all, findText gives
    // -1, the item data is invalid and the number is 0, which means a new account.
    if (index >= 0 && p.name->itemText(index) == typed)
        number = p.name->itemData(index).toInt();
    else if (!typed.isEmpty())
        number = p.name->itemData(p.name->findText(typed, Qt::MatchFixedString)).toInt();
    BankAccount account;
    if (number > 0 && m_bank->SelectAccount(p.side, number, account)) {
        p.account = number;
        p.accountNo->setText(account.AccountNo);
        const QString kind = m_bank->KindName(p.side, account.Kind);
        // A kind code with no name gives an empty name: no line is selected and the edit text is
        // empty.
        p.kind->setCurrentIndex(p.kind->findText(kind));
        p.kind->setEditText(kind);
        if (p.term)
            p.term->setText(QString::number(account.Term));
        setBalanceArea(p, true);
        // An account on file chosen by its name: nothing of it is typed.
        entryCleared(p.head);
    } else {
        // A new account: the typed name stays.
        p.account = 0;
        p.accountNo->clear();
        p.kind->setCurrentIndex(-1);
        p.kind->setEditText(QString());
        if (p.term)
            p.term->clear();
        setBalanceArea(p, false);
    }
}

void TCreditDebit::fieldExit(int tag, bool towardsQuiet)
{
    Page &p = m_pages[tag / FieldCount];
    switch (tag % FieldCount) {
    case NameField:
        if (!towardsQuiet)
            chooseAccount(p);
        break;
    case KindField: {
        QString typed = p.kind->currentText();
        // A typed kind is matched against the box's list as it stands; an empty entry is left
        // alone.
        if (!typed.trimmed().isEmpty())
            ZqUtil::ComboIncrementalSelect(p.kind, typed);
        break;
    }
    case TermField: {
        QString typed = p.term->text();
        int term = 0;
        ZqUtil::ValidateIntText(typed, 0, MaxTerm, term, 0, true);
        // The edit gets back the text as ValidateIntText left it.
        p.term->setText(typed);
        break;
    }
    case DateField:
        // Date and amount checks are skipped when leaving toward a quiet button.
        if (!towardsQuiet)
            CheckDate(p.date, p.dateValue, m_ctx);
        break;
    case AmountField:
        if (!towardsQuiet)
            CheckAmount(p.amount, p.amountValue, 0, MaxAmount, p.amountValue);
        break;
    case SearchDateField:
        if (!towardsQuiet)
            CheckDate(p.searchDate, p.searchValue, m_ctx);
        break;
    }
}

void TCreditDebit::saveHead(Page &p)
{
    checkFocusedField();
    BankAccount account;
    account.Number = p.account;
    account.Name = p.name->currentText().trimmed();
    account.AccountNo = p.accountNo->text().trimmed();
    // A kind name not in the list gives -1.
    account.Kind = qint16(m_bank->KindCode(p.side, p.kind->currentText()));
    if (p.term) {
        // An empty term is no term: 0 months.
        QString typed = p.term->text();
        int term = 0;
        ZqUtil::ValidateIntText(typed, 0, MaxTerm, term, 0, true);
        p.term->setText(typed);
        account.Term = qint16(term);
    }
    // On refusal SaveAccount has already told the user, and the entries stay for correction.
    if (m_bank->SaveAccount(p.side, account) < 0)
        return;
    // The name list is refilled to hold the new or changed account. The cleared area means the
    // account must be chosen again before balances can be added.
    fillNames(p);
    clearAccountArea(p);
}

void TCreditDebit::delHead(Page &p)
{
    if (p.account <= 0)
        return;
    if (!m_bank->DeleteAccount(p.side, p.account))
        return;
    fillNames(p);
    clearAccountArea(p);
}

void TCreditDebit::saveBody(Page &p)
{
    checkFocusedField();
    // Nothing is saved without a date, with a negative amount, or with no account chosen.
    if (p.dateValue <= 0 || p.amountValue < 0 || p.account <= 0)
        return;
    if (m_bank->SaveBalance(p.side, p.account, p.dateValue, p.amountValue) < 0)
        return;
    BankAccount account;
    // The account is selected again so the balance table is back on it before the grid is redrawn.
    m_bank->SelectAccount(p.side, p.account, account);
    showBalances(p);
    entryCleared(p.body);
    p.date->setFocus();
}

void TCreditDebit::delBody(Page &p)
{
    // The balance to delete is the balance table's current row, as picked in the grid.
    const int refNo = m_bank->CurrentBalance(p.side);
    if (p.account <= 0 || refNo <= 0)
        return;
    double date = 0, amount = 0;
    if (m_bank->DeleteBalance(p.side, refNo, date, amount)) {
        // Back in the entry fields, to be saved again corrected.
        p.dateValue = date;
        p.amountValue = amount;
        p.date->setText(DateText(date));
        p.amount->setText(Number2(amount));
        entryTyped(p.amount);
    }
    BankAccount account;
    // The account is selected again whether or not the delete went through, so the grid keeps
    // showing only this account's balances.
    m_bank->SelectAccount(p.side, p.account, account);
    showBalances(p);
    p.date->setFocus();
}

void TCreditDebit::doSearch(Page &p)
{
    checkFocusedField();
    if (p.searchValue <= 0)
        return;
    // If an account has 100 dated the 1st and 150 dated the 10th, a search on the 5th counts 100
    // for it. Each account's count is added into the side's total.
    p.total->setText(Number2(m_bank->Total(p.side, p.searchValue)));
}

std::unique_ptr<QDialog> CreateCreditDebitForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TCreditDebit>(ctx, owner);
}

} // namespace trading
