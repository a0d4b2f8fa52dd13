/*
 * A dialog that edits one delivery note for a purchase or sale line. SetInvoiceData keeps copies
 * of the line, scale and product, builds m_invoice with StartInvoice, and relabels the quantity
 * fields. The extra amount field is live only for pig products. Field exits check their text into
 * m_invoice, and OK is enabled only while InvoiceDataComplete holds. OK accepts the dialog with
 * invoice() left for the caller to write; Cancel rejects it.
 */
#include "trading/forms/getinvoiceform.h"

#include "core/global.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "stock/forms/stockwidgets.h"
#include "trading/pigrules.h"
#include "trading/tradedocs.h"
#include "ui_getinvoiceform.h"

#include <QLineEdit>
#include <QPushButton>

namespace trading {

namespace {

// The tags run in field order; fieldExit maps each one to an invoice member.
enum Tag { Date, InvoiceNo, InvoiceRef, Amount, PerAmount, TotalValue };

} // namespace

TGetInvoice::TGetInvoice(core::GlobalContext &ctx, QWidget *parent)
    : core::TEntryBrowseForm(ctx, parent), ui(std::make_unique<Ui::TGetInvoice>())
{
    ui->setupUi(this);
    setWindowTitle(core::CaptionedTitle(windowTitle()));
    tagField(ui->DateEd, Date);
    tagField(ui->InvoiceNoEd, InvoiceNo);
    tagField(ui->InvoiceRefEd, InvoiceRef);
    tagField(ui->AmountEd, Amount);
    tagField(ui->PerAmountEd, PerAmount);
    tagField(ui->TotalValueEd, TotalValue);
    // A field left toward Cancel is not checked, so a bad value cannot block the cancel.
    setQuietTargets({ui->CancelButton});
    // The whole dialog is the entry; "ยกเลิก" is Esc, and OK hands the entry back.
    setUpEntry(this, nullptr, nullptr, {});
    connect(ui->OkButton, &QPushButton::clicked, this, [this] {
        // The focused field is exited first, so its text is in m_invoice before the completeness
        // test.
        checkFocusedField();
        if (!InvoiceDataComplete(m_invoice))
            return;
        // The entry is marked as ended before the dialog closes.
        entryCleared();
        accept();
    });
    connect(ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ui->OkButton->setEnabled(false);
}

TGetInvoice::~TGetInvoice() = default;

QLineEdit *TGetInvoice::invoiceNoEdit() const
{
    return ui->InvoiceNoEd;
}
QLineEdit *TGetInvoice::invoiceRefEdit() const
{
    return ui->InvoiceRefEd;
}
QLineEdit *TGetInvoice::amountEdit() const
{
    return ui->AmountEd;
}
QLineEdit *TGetInvoice::totalValueEdit() const
{
    return ui->TotalValueEd;
}
QPushButton *TGetInvoice::okButton() const
{
    return ui->OkButton;
}

void TGetInvoice::SetInvoiceData(const farmtables::TPurchaseRec &line,
                                 const stock::TScaleRec &scale, const stock::TProductRec &product,
                                 const farmtables::TInvoiceRec &invoice, int purchaseNo)
{
    m_line = line;
    m_scale = scale;
    m_product = product;
    m_invoice = StartInvoice(line, product, invoice, purchaseNo, m_ctx.today);
    // Only pig products get the extra amount; for any other product the label loses its unit and
    // both label and edit are disabled.
    const bool pig = IsPigClass(product.ProdClass);
    ui->AmountLb->setText(
        stock::WithUnit(QStringLiteral("จำนวนเพิ่มเติม"), pig ? product.UnitCall : QString()));
    ui->AmountLb->setEnabled(pig);
    ui->AmountEd->setEnabled(pig);
    // The standard amount is labelled with the scale's name as its unit.
    ui->PerAmountLb->setText(stock::WithUnit(QStringLiteral("จำนวนมาตรฐาน"), scale.ScaleName));
    // showRecord reads AmountEd's enabled state, so the enabling above has to come first.
    showRecord();
    ui->CancelButton->setEnabled(true);
    // OK starts off even when the loaded note is complete; the next field exit decides.
    ui->OkButton->setEnabled(false);
}

void TGetInvoice::showRecord()
{
    ui->DateEd->setText(ZqDate::ThaiDateText(1, m_invoice.Date));
    ui->InvoiceNoEd->setText(m_invoice.InvoiceNo);
    ui->InvoiceRefEd->setText(m_invoice.InvoiceRef);
    // A disabled amount edit shows blank, while m_invoice.Amount keeps whatever StartInvoice gave
    // it.
    ui->AmountEd->setText(ui->AmountEd->isEnabled() ? stock::Number2(m_invoice.Amount) : QString());
    ui->PerAmountEd->setText(stock::Number2(m_invoice.PerAmount));
    ui->TotalValueEd->setText(stock::Number2(m_invoice.TotalValue));
}

void TGetInvoice::showEvent(QShowEvent *event)
{
    core::TEntryBrowseForm::showEvent(event);
    ui->DateEd->setFocus();
}

void TGetInvoice::fieldExit(int tag, bool towardsQuiet)
{
    if (towardsQuiet)
        return;
    // The three numeric fields share one check: two decimals, 0.001 to 1e9, with the field's
    // current value as the fallback.
    auto number = [](QLineEdit *edit, double &value) {
        QString text = edit->text();
        // value is both the result and the fallback, so a rejected entry leaves the member as it
        // was.
        ZqUtil::ValidateFloatText(text, 2, value, 0.001, 1e9, value, false);
        edit->setText(text);
    };
    switch (tag) {
    case Date: {
        QString text = ui->DateEd->text();
        ZqDate::ValidateDateText(text, m_invoice.Date, false, 0, m_ctx.today, m_ctx.today);
        ui->DateEd->setText(text);
        break;
    }
    case InvoiceNo:
        m_invoice.InvoiceNo = ui->InvoiceNoEd->text().left(DocumentTextLength);
        break;
    case InvoiceRef:
        m_invoice.InvoiceRef = ui->InvoiceRefEd->text().left(DocumentTextLength);
        break;
    case Amount:
        number(ui->AmountEd, m_invoice.Amount);
        break;
    case PerAmount:
        number(ui->PerAmountEd, m_invoice.PerAmount);
        break;
    case TotalValue:
        number(ui->TotalValueEd, m_invoice.TotalValue);
        break;
    default:
        break;
    }
    // This runs after every checked exit, so OK follows m_invoice.
    ui->OkButton->setEnabled(InvoiceDataComplete(m_invoice));
}

} // namespace trading
