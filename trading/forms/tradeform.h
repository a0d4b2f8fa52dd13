#pragma once

#include "core/forms/entrybrowse.h"
#include "db/transaction.h"
#include "farmtables/farmrecords.h"
#include "stock/stockrecords.h"
#include "trading/tradeentry.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

namespace Ui {
class TTradeForm;
}

namespace trading {

// The purchase and the sale screens: one screen for both, which differ only in the kind
// handed to the trade core and in their texts. Four pages: enter a line with its payment,
// receipt and delivery note; list, look up, delete and print lines; receive (deliver) lines
// later; pay (collect) lines later. Each save or delete is one change of the core; a
// document dialog follows a saved line as a change of its own.
class TTradeForm : public core::TEntryBrowseForm {
    Q_OBJECT
public:
    TTradeForm(core::GlobalContext &ctx, TradeKind kind, QWidget *parent = nullptr);
    ~TTradeForm() override;

    QTabWidget *pages() const;
    const TradeLine &entry() const { return m_buf; }

protected:
    void fieldExit(int tag, bool towardsQuiet) override;
    void currentRowShown() override;

private:
    void setUpTexts();
    void setUpFields();
    void fillBoxes();
    void ClearEntryBuffers();

    // Entry page.
    void entryExit(int tag);
    void productStep();
    void priceFill();
    void valueExit();
    void unitExit();
    void payTypeExit(QComboBox *box, QCheckBox *cross, QCheckBox *payYee, QLineEdit *banking,
                     QLineEdit *checkNo, QLineEdit *checkDate);
    void goInvtClicked();
    void getGoodyClicked();
    void paidClicked();
    void enablePurchaseFields(bool on);
    void showEntry();
    void FillInventor();
    void setSave();
    // A receipt (delivery) dated before its line is told and kept on `dateGet`: true then.
    bool receivedBeforeLine(QLineEdit *dateGet);
    // The receiving (sending) date: a date up to the working date, never before the line's.
    void checkDateGet(QLineEdit *edit, bool permitEmpty);
    void saveClick();
    void cancelClick();
    void addDocuments(int purchaseNo, bool invoice, bool bill);
    bool askInvoice(const farmtables::TPurchaseRec &line, int purchaseNo,
                    farmtables::TInvoiceRec &note);
    bool askBill(const farmtables::TPurchaseRec &line, int purchaseNo, farmtables::TBillRec &bill);

    // List page.
    void searchExit(int tag);
    void deleteClick();
    void resetTableClick();
    void printDataClick();
    void printFormClick();
    void documentClick(bool invoice);
    int currentNo();

    // Receive and pay pages.
    // Reads the line the page's grid stands on into the entry; false when there is none.
    bool pickCurrentLine();
    void getGoodyClick();
    void getExit(int tag);
    void getSaveClick();
    void getCancelClick();
    void payGoodyClick();
    void payExit(int tag);
    void paySaveClick();
    void payCancelClick();
    void showPayment();

    void pageChanged(int page);
    void leavePage(int page);

    std::unique_ptr<Ui::TTradeForm> ui;
    std::unique_ptr<trading::TTradeData> m_data;
    std::unique_ptr<TTradeEntry> m_entry;
    TradeLine m_buf;
    stock::TProductRec m_product;
    stock::TScaleRec m_scale;
    farmtables::TPigPriceRec m_price;
    stock::TCheckInvRec m_stock;
    db::FieldValues m_seen;
    double m_searchDate = 0;
    int m_page = 0;
    int m_emptyTold = 0; // the product whose empty stock the sale entry has told
};

// The two screens as the main window opens them.
class TPurchase : public TTradeForm {
public:
    explicit TPurchase(core::GlobalContext &ctx, QWidget *parent = nullptr)
        : TTradeForm(ctx, TradeKind::Purchase, parent)
    {
    }
};
class TSold : public TTradeForm {
public:
    explicit TSold(core::GlobalContext &ctx, QWidget *parent = nullptr)
        : TTradeForm(ctx, TradeKind::Sale, parent)
    {
    }
};

std::unique_ptr<QDialog> CreatePurchaseForm(QWidget *owner, core::GlobalContext &ctx);
std::unique_ptr<QDialog> CreateSoldForm(QWidget *owner, core::GlobalContext &ctx);

} // namespace trading
