#pragma once

#include "core/forms/entrybrowse.h"
#include "stock/stockrecords.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui {
class TGetBill;
}

namespace trading {

// The receipt of a purchase or sale line: edits a copy of the receipt and hands it back
// when closed with OK; the caller writes it.
class TGetBill : public core::TEntryBrowseForm {
    Q_OBJECT
public:
    explicit TGetBill(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TGetBill() override;

    void SetBillData(const stock::TPurchaseRec &line, const stock::TBillRec &bill, int purchaseNo);
    const stock::TBillRec &bill() const { return m_bill; }

    QLineEdit *dateEdit() const;
    QLineEdit *billNoEdit() const;
    QLineEdit *totalValueEdit() const;
    QPushButton *okButton() const;

protected:
    void fieldExit(int tag, bool towardsQuiet) override;
    void showEvent(QShowEvent *event) override;

private:
    void showRecord();

    std::unique_ptr<Ui::TGetBill> ui;
    stock::TPurchaseRec m_line;
    stock::TBillRec m_bill;
};

} // namespace trading
