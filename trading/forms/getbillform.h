#pragma once

#include "core/forms/entrybrowse.h"
#include "farmtables/farmrecords.h"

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

    void SetBillData(const farmtables::TPurchaseRec &line, const farmtables::TBillRec &bill,
                     int purchaseNo);
    const farmtables::TBillRec &bill() const { return m_bill; }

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
    farmtables::TPurchaseRec m_line;
    farmtables::TBillRec m_bill;
};

} // namespace trading
