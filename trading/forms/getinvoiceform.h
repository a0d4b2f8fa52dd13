#pragma once

#include "core/forms/entrybrowse.h"
#include "farmtables/farmrecords.h"
#include "stock/stockrecords.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui {
class TGetInvoice;
}

namespace trading {

// The delivery note of a purchase or sale line: edits a copy of the note and hands it back
// when closed with OK; the caller writes it.
class TGetInvoice : public core::TEntryBrowseForm {
    Q_OBJECT
public:
    explicit TGetInvoice(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TGetInvoice() override;

    void SetInvoiceData(const farmtables::TPurchaseRec &line, const stock::TScaleRec &scale,
                        const stock::TProductRec &product, const farmtables::TInvoiceRec &invoice,
                        int purchaseNo);
    const farmtables::TInvoiceRec &invoice() const { return m_invoice; }

    QLineEdit *invoiceNoEdit() const;
    QLineEdit *invoiceRefEdit() const;
    QLineEdit *amountEdit() const;
    QLineEdit *totalValueEdit() const;
    QPushButton *okButton() const;

protected:
    void fieldExit(int tag, bool towardsQuiet) override;
    void showEvent(QShowEvent *event) override;

private:
    void showRecord();

    std::unique_ptr<Ui::TGetInvoice> ui;
    farmtables::TPurchaseRec m_line;
    stock::TProductRec m_product;
    stock::TScaleRec m_scale;
    farmtables::TInvoiceRec m_invoice;
};

} // namespace trading
