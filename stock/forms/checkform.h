#pragma once

#include "stock/stockrecords.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace core {
struct GlobalContext;
class TDBNavigator;
} // namespace core
namespace db {
class TableModel;
}

namespace Ui {
class TCheck;
}

namespace stock {

struct StockCountOptions;

class TCostData;
class TInvData;
class TStockCount;
class TCountCells;

// The stock count screen: prepares the list of every input's stock as at a count date,
// lets the user overwrite the counted figures and saves them; its second page corrects or
// deletes the saved counts of one product. Closing the screen (Esc, the window's close
// button, "เสร็จแล้ว") or "ยกเลิก" with typed counts not yet saved asks first.
class TCheck : public QDialog {
    Q_OBJECT
public:
    explicit TCheck(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TCheck() override;

    // Esc, the close button and "เสร็จแล้ว" end here: typed counts are not thrown away unasked.
    void done(int result) override;

    // Exposed for the tests, which work the screen by keyboard.
    QTabWidget *pages() const { return m_pages; }
    QLineEdit *countDateEdit() const { return m_countDate; }
    QPushButton *fillButton() const { return m_fill; }
    QTableView *listGrid() const { return m_listGrid; }
    QPushButton *saveSomeButton() const { return m_saveSome; }
    QPushButton *saveAllButton() const { return m_saveAll; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *doneButton() const { return m_addDone; }
    QComboBox *productBox() const { return m_product; }
    QTableView *countGrid() const { return m_countGrid; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *deleteButton() const { return m_delete; }
    QLineEdit *stdAmountEdit() const { return m_stdAmount; }
    QLineEdit *valueEdit() const { return m_value; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *editCancelButton() const { return m_editCancel; }
    core::TDBNavigator *listNavigator() const { return m_listNav; }
    core::TDBNavigator *countNavigator() const { return m_countNav; }
    QLineEdit *valueUnitEdit() const { return m_valueUnit; }
    QLineEdit *valueStdUnitEdit() const { return m_valueStdUnit; }
    // False when another workstation was counting at opening: only closing is left.
    bool ready() const { return m_ready; }

    // Prints the list through the table printer (a preview, or a PDF without a printer).
    void PrintDataClick();

private:
    void setUpConfirmPage();
    void setUpEditPage();
    void dateExit();
    void fillClick();
    QString emptyListReason(const StockCountOptions &options);
    void saveClick(bool allRows);
    void cancelClick();
    // True when no typed count would be lost, or the user agreed to lose them; a count still
    // in the grid's open editor is written into the list first.
    bool typedCountsMayGo();
    bool unsavedCounts();
    void reloadList();
    void setUpperHalf(bool enabled);
    void orderList(bool byCode);
    void productChosen();
    void setButtons();
    void editClick();
    void deleteClick();
    void amountExit(QLineEdit *edit);
    void showPrices();
    void okClick();
    void setEditing(bool editing);
    void productExit();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void lockOut();
    int currentInvNo() const;

    core::GlobalContext &m_ctx;
    std::unique_ptr<TCostData> m_cost;
    std::unique_ptr<TInvData> m_inv;
    std::unique_ptr<TStockCount> m_count;
    std::unique_ptr<Ui::TCheck> ui;
    double m_countDateValue = 0;
    bool m_ready = false;
    bool m_editing = false;
    int m_editInvNo = 0;
    TProductRec m_productRec; // the product chosen on the edit page
    TCheckInvRec m_editCount; // the count being corrected, in the shown unit

    QTabWidget *m_pages = nullptr;
    QLineEdit *m_countDate = nullptr;
    QCheckBox *m_hasRecord = nullptr;
    QCheckBox *m_amountNotZero = nullptr;
    QCheckBox *m_perAmountNotZero = nullptr;
    QPushButton *m_fill = nullptr;
    QTableView *m_listGrid = nullptr;
    db::TableModel *m_listModel = nullptr;
    TCountCells *m_listCells = nullptr;
    QRadioButton *m_byCode = nullptr;
    QRadioButton *m_byName = nullptr;
    QPushButton *m_saveSome = nullptr;
    QPushButton *m_saveAll = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_print = nullptr;
    core::TDBNavigator *m_listNav = nullptr;
    QPushButton *m_addDone = nullptr;

    QComboBox *m_product = nullptr;
    QLineEdit *m_unitCall = nullptr;
    QLineEdit *m_stdUnitName = nullptr;
    QLabel *m_productLabel = nullptr;
    QTableView *m_countGrid = nullptr;
    core::TDBNavigator *m_countNav = nullptr;
    db::TableModel *m_countModel = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_delete = nullptr;
    QLineEdit *m_totalUnit = nullptr;
    QLineEdit *m_stdAmount = nullptr;
    QLineEdit *m_value = nullptr;
    QLineEdit *m_valueUnit = nullptr;
    QLineEdit *m_valueStdUnit = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_editCancel = nullptr;
    QPushButton *m_editDone = nullptr;
    QLabel *m_stdAmountLabel = nullptr;
    QLabel *m_valueLabel = nullptr;
};

std::unique_ptr<QDialog> CreateCheckForm(QWidget *owner, core::GlobalContext &ctx);

} // namespace stock
