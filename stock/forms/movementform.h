#pragma once

#include "stock/movemententry.h"
#include "stock/stockrecords.h"

#include "core/forms/entrybrowse.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace Ui {
class TMovementForm;
}

namespace stock {

class TInvData;

// The screen of withdrawals, returns and losses: one screen for the three, which differ
// only in the kind handed to the data side and in their titles. The entry page records a
// movement; the delete page finds a saved one and deletes it, reversing its posting and
// handing the row back to the entry page for correction. Laid out in movementform.ui, on
// the entry-and-browse base.
class TMovementForm : public core::TEntryBrowseForm {
    Q_OBJECT
public:
    TMovementForm(core::GlobalContext &ctx, MovementKind kind, QWidget *parent = nullptr);
    ~TMovementForm() override;

    // Exposed for the tests, which work the screen by keyboard.
    QTabWidget *pages() const;
    QLineEdit *dateEdit() const;
    QComboBox *productBox() const;
    QComboBox *unitBox() const;
    QLineEdit *amountEdit() const;
    QLineEdit *perAmountEdit() const;
    QLineEdit *valueEdit() const;
    QLineEdit *stockStdUnitEdit() const;
    QPushButton *saveButton() const;
    QPushButton *cancelButton() const;
    QLineEdit *searchDateEdit() const;
    QComboBox *searchProductBox() const;
    QComboBox *searchUnitBox() const;
    QLineEdit *searchPerAmountEdit() const;
    QLabel *searchPerAmountLabel() const;
    QPushButton *deleteButton() const;
    QPushButton *printButton() const;
    QPushButton *highlightButton() const;
    QPushButton *resetButton() const;

    // Prints the delete page's table through the table printer (a preview, or a PDF
    // without a printer).
    void PrintDataClick();

protected:
    void fieldExit(int tag, bool towardsQuiet) override;
    void currentRowShown() override;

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

    void setUpPages();
    void fillProducts(QComboBox *box);
    void fillUnits(QComboBox *box);
    void entryExit(Field field);
    void searchExit(Field field);
    void dateExit();
    void productExit();
    void perAmountExit();
    double proposedValue(double date);
    void valueExit();
    void unitExit();
    void showEntry();
    void showStock();
    void setButtons();
    void saveClick();
    void cancelClick();
    void resetEntry();
    void pageChanged(int page);
    void deleteClick();
    void resetTableClick();
    void filterRows();

    std::unique_ptr<Ui::TMovementForm> ui;
    std::unique_ptr<TInvData> m_data;
    std::unique_ptr<TMovementEntry> m_entry;
    TTransacRec m_rec;
    TProductRec m_prodRec;
    TScaleRec m_scaleRec;
    TCheckInvRec m_stock;
    double m_searchDateValue = 0;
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
