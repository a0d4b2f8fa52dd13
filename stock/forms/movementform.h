#pragma once

#include "stock/movemententry.h"
#include "stock/stockrecords.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
struct GlobalContext;
}

namespace stock {

class TInvData;

// The entry screen of withdrawals, returns and losses: one screen for the three, which
// differ only in the kind handed to the data side and in their titles.
class TMovementForm : public QDialog {
    Q_OBJECT
public:
    TMovementForm(core::GlobalContext &ctx, MovementKind kind, QWidget *parent = nullptr);
    ~TMovementForm() override;

    // Exposed for the tests, which work the screen by keyboard.
    QLineEdit *dateEdit() const { return m_date; }
    QComboBox *productBox() const { return m_product; }
    QComboBox *unitBox() const { return m_unit; }
    QLineEdit *perAmountEdit() const { return m_perAmount; }
    QLineEdit *valueEdit() const { return m_value; }
    QPushButton *saveButton() const { return m_save; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildScreen();
    void fillProducts();
    void fillUnits();
    void dateExit();
    void productChosen();
    void amountsChanged();
    void showStock();
    void setButtons();
    void saveClick();
    void cancelClick();
    void resetEntry();

    core::GlobalContext &m_ctx;
    std::unique_ptr<TInvData> m_data;
    std::unique_ptr<TMovementEntry> m_entry;
    TTransacRec m_rec;
    TProductRec m_prodRec;
    TScaleRec m_scaleRec;
    TCheckInvRec m_stock;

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
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_done = nullptr;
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
