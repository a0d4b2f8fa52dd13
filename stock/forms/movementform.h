#pragma once

#include "stock/movemententry.h"
#include "stock/stockrecords.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace core {
struct GlobalContext;
class TDBNavigator;
} // namespace core
namespace db {
class TableModel;
}

namespace stock {

class TInvData;

// The screen of withdrawals, returns and losses: one screen for the three, which differ
// only in the kind handed to the data side and in their titles. The entry page records a
// movement; the delete page finds a saved one and deletes it, reversing its posting and
// handing the row back to the entry page for correction.
class TMovementForm : public QDialog {
    Q_OBJECT
public:
    TMovementForm(core::GlobalContext &ctx, MovementKind kind, QWidget *parent = nullptr);
    ~TMovementForm() override;

    // Exposed for the tests, which work the screen by keyboard.
    QTabWidget *pages() const { return m_pages; }
    QLineEdit *dateEdit() const { return m_date; }
    QComboBox *productBox() const { return m_product; }
    QComboBox *unitBox() const { return m_unit; }
    QLineEdit *amountEdit() const { return m_amount; }
    QLineEdit *perAmountEdit() const { return m_perAmount; }
    QLineEdit *valueEdit() const { return m_value; }
    QLineEdit *stockStdUnitEdit() const { return m_stockStdUnit; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QTableView *grid() const { return m_grid; }
    core::TDBNavigator *navigator() const { return m_navigator; }
    QLineEdit *searchDateEdit() const { return m_searchDate; }
    QComboBox *searchProductBox() const { return m_searchProduct; }
    QComboBox *searchUnitBox() const { return m_searchUnit; }
    QLineEdit *searchPerAmountEdit() const { return m_searchPerAmount; }
    QLabel *searchPerAmountLabel() const { return m_searchPerAmountLabel; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *highlightButton() const { return m_highlight; }
    QPushButton *resetButton() const { return m_reset; }

    // Prints the delete page's table through the table printer (a preview, or a PDF
    // without a printer).
    void PrintDataClick();

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The fields of the two pages, told apart by their tag as one exit handler serves each.
    enum class Field {
        Date,
        Product,
        PerAmount,
        Value,
        Unit,
        SearchDate,
        SearchProduct,
        SearchUnit
    };

    QWidget *buildEntryPage();
    QWidget *buildDeletePage();
    void tag(QWidget *widget, Field field);
    void fillProducts(QComboBox *box);
    void fillUnits(QComboBox *box);
    void entryExit(Field field);
    void searchExit(Field field);
    void dateExit();
    void productExit();
    void perAmountExit();
    void valueExit();
    void unitExit();
    void showEntry();
    void showStock();
    void setButtons();
    void saveClick();
    void cancelClick();
    void resetEntry();
    void pageChanged(int page);
    void bindGrid(bool bound);
    void reloadGrid();
    void showCurrentRow();
    void deleteClick();
    void resetTableClick();
    void highlightClick();
    void filterRows();
    void setDeleteButton();

    core::GlobalContext &m_ctx;
    std::unique_ptr<TInvData> m_data;
    std::unique_ptr<TMovementEntry> m_entry;
    TTransacRec m_rec;
    TProductRec m_prodRec;
    TScaleRec m_scaleRec;
    TCheckInvRec m_stock;
    double m_searchDateValue = 0;
    bool m_closing = false;  // no field is checked while the screen closes
    bool m_checking = false; // a field's check is running

    QTabWidget *m_pages = nullptr;
    QLineEdit *m_date = nullptr;
    QComboBox *m_product = nullptr;
    QComboBox *m_unit = nullptr;
    QLabel *m_amountLabel = nullptr;
    QLabel *m_perAmountLabel = nullptr;
    QLineEdit *m_amount = nullptr;
    QLineEdit *m_perAmount = nullptr;
    QLineEdit *m_value = nullptr;
    QLineEdit *m_stockDate = nullptr;
    QLineEdit *m_stockUnit = nullptr;
    QLineEdit *m_stockStdUnit = nullptr;
    QLineEdit *m_stockValue = nullptr;
    QLineEdit *m_stockValueUnit = nullptr;
    QLineEdit *m_stockValueStdUnit = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_done = nullptr;

    QTableView *m_grid = nullptr;
    db::TableModel *m_model = nullptr;
    core::TDBNavigator *m_navigator = nullptr;
    QLineEdit *m_searchDate = nullptr;
    QComboBox *m_searchProduct = nullptr;
    QComboBox *m_searchUnit = nullptr;
    QLabel *m_searchPerAmountLabel = nullptr;
    QLineEdit *m_searchPerAmount = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_deleteDone = nullptr;
    QPushButton *m_highlight = nullptr;
    QPushButton *m_reset = nullptr;
};

// The three screens as the main window opens them.
class TTran : public TMovementForm {
public:
    explicit TTran(core::GlobalContext &ctx, QWidget *parent = nullptr)
        : TMovementForm(ctx, MovementKind::Withdrawal, parent)
    {
    }
};
class TReturn : public TMovementForm {
public:
    explicit TReturn(core::GlobalContext &ctx, QWidget *parent = nullptr)
        : TMovementForm(ctx, MovementKind::Return, parent)
    {
    }
};
class TLost : public TMovementForm {
public:
    explicit TLost(core::GlobalContext &ctx, QWidget *parent = nullptr)
        : TMovementForm(ctx, MovementKind::Loss, parent)
    {
    }
};

std::unique_ptr<QDialog> CreateTranForm(QWidget *owner, core::GlobalContext &ctx);
std::unique_ptr<QDialog> CreateReturnForm(QWidget *owner, core::GlobalContext &ctx);
std::unique_ptr<QDialog> CreateLostForm(QWidget *owner, core::GlobalContext &ctx);

} // namespace stock
