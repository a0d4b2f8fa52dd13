#pragma once

#include "core/forms/entrybrowse.h"
#include "trading/bankdata.h"

#include <array>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace Ui {
class TCreditDebit;
}

namespace trading {

// The balances of the farm's bank deposits and loans: one page each with the accounts,
// the dated balances of the chosen account and the total on a date.
class TCreditDebit : public core::TEntryBrowseForm {
    Q_OBJECT
public:
    explicit TCreditDebit(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TCreditDebit() override;

    TBankData &bank() { return *m_bank; }

protected:
    void fieldExit(int tag, bool towardsQuiet) override;

private:
    enum Field { NameField, KindField, TermField, DateField, AmountField, SearchDateField,
                 FieldCount };
    struct Page {
        BankSide side = BankSide::Deposit;
        QComboBox *name = nullptr, *kind = nullptr;
        QLineEdit *accountNo = nullptr, *term = nullptr, *date = nullptr, *amount = nullptr,
                  *searchDate = nullptr, *total = nullptr;
        QPushButton *saveHead = nullptr, *cancelHead = nullptr, *delHead = nullptr,
                    *saveBody = nullptr, *delBody = nullptr, *doSearch = nullptr,
                    *done = nullptr;
        QTableView *grid = nullptr;
        // The page is one entry: the account (head) and the balance typed for it (body).
        QWidget *page = nullptr, *head = nullptr, *body = nullptr;
        QList<QWidget *> balanceArea;
        int account = 0; // selected, 0 for none
        double dateValue = 0, amountValue = 0, searchValue = 0;
    };

    Page &page(BankSide side) { return m_pages[side == BankSide::Deposit ? 0 : 1]; }
    void setUpPage(Page &p, const QString &prefix);
    void fillNames(Page &p);
    void chooseAccount(Page &p);
    void clearAccountArea(Page &p);
    void setBalanceArea(Page &p, bool on);
    void showBalances(Page &p);
    void saveHead(Page &p);
    void delHead(Page &p);
    void saveBody(Page &p);
    void delBody(Page &p);
    void doSearch(Page &p);

    std::unique_ptr<Ui::TCreditDebit> ui;
    std::unique_ptr<TBankData> m_bank;
    std::array<Page, 2> m_pages;
};

std::unique_ptr<QDialog> CreateCreditDebitForm(QWidget *owner, core::GlobalContext &ctx);

} // namespace trading
