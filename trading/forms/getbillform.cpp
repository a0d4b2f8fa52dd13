/*
 * A dialog that edits one receipt for a purchase or sale line. SetBillData builds the working copy
 * with StartBill and shows it. Each field's exit handler checks its text and writes it into
 * m_bill. OK is enabled only while BillDataComplete(m_bill) holds. OK accepts the dialog and
 * leaves the caller to read bill() and write it; Cancel rejects it, and nothing is written here.
 */
#include "trading/forms/getbillform.h"

#include "core/global.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "stock/forms/stockwidgets.h"
#include "trading/tradedocs.h"
#include "ui_getbillform.h"

#include <QLineEdit>
#include <QPushButton>

namespace trading {

namespace {

// The tags run in field order; fieldExit switches on them to know which edit was left.
enum Tag { Date, BillNo, BillRef, TotalValue };

} // namespace

TGetBill::TGetBill(core::GlobalContext &ctx, QWidget *parent)
    : core::TEntryBrowseForm(ctx, parent), ui(std::make_unique<Ui::TGetBill>())
{
    ui->setupUi(this);
    setWindowTitle(core::CaptionedTitle(windowTitle()));
    tagField(ui->DateEd, Date);
    tagField(ui->BillNoEd, BillNo);
    tagField(ui->BillRefEd, BillRef);
    tagField(ui->TotalValueEd, TotalValue);
    // Leaving a field toward Cancel reaches fieldExit with towardsQuiet set, so a half-typed value
    // is not checked and does not hold up the cancel.
    setQuietTargets({ui->CancelButton});
    // The whole dialog is the entry; "ยกเลิก" is Esc, and OK hands the entry back.
    setUpEntry(this, nullptr, nullptr, {});
    connect(ui->OkButton, &QPushButton::clicked, this, [this] {
        // The field that still has focus has not been exited yet, so its typed text only reaches
        // m_bill here, before the completeness test.
        checkFocusedField();
        if (!BillDataComplete(m_bill))
            return;
        // The entry is marked as ended before the dialog closes with the edited copy.
        entryCleared();
        accept();
    });
    connect(ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ui->OkButton->setEnabled(false);
}

TGetBill::~TGetBill() = default;

QLineEdit *TGetBill::dateEdit() const
{
    return ui->DateEd;
}
QLineEdit *TGetBill::billNoEdit() const
{
    return ui->BillNoEd;
}
QLineEdit *TGetBill::totalValueEdit() const
{
    return ui->TotalValueEd;
}
QPushButton *TGetBill::okButton() const
{
    return ui->OkButton;
}

void TGetBill::SetBillData(const farmtables::TPurchaseRec &line, const farmtables::TBillRec &bill,
                           int purchaseNo)
{
    m_line = line;
    // m_line keeps its own copy of the line; m_bill is the copy that the fields edit.
    m_bill = StartBill(line, bill, purchaseNo, m_ctx.today);
    showRecord();
    ui->CancelButton->setEnabled(true);
    // OK stays off even when the loaded receipt is already complete; it turns on at the next field
    // exit.
    ui->OkButton->setEnabled(false);
}

void TGetBill::showRecord()
{
    ui->DateEd->setText(ZqDate::ThaiDateText(1, m_bill.Date));
    ui->BillNoEd->setText(m_bill.BillNo);
    ui->BillRefEd->setText(m_bill.BillRef);
    ui->TotalValueEd->setText(stock::Number2(m_bill.TotalValue));
}

void TGetBill::showEvent(QShowEvent *event)
{
    core::TEntryBrowseForm::showEvent(event);
    ui->DateEd->setFocus();
}

void TGetBill::fieldExit(int tag, bool towardsQuiet)
{
    if (towardsQuiet)
        return;
    switch (tag) {
    case Date: {
        QString text = ui->DateEd->text();
        // Both bounds after the minimum of 0 are today's date, so a date later than today is not
        // taken.
        ZqDate::ValidateDateText(text, m_bill.Date, false, 0, m_ctx.today, m_ctx.today);
        ui->DateEd->setText(text);
        break;
    }
    case BillNo:
        // Text longer than DocumentTextLength is cut, not refused.
        m_bill.BillNo = ui->BillNoEd->text().left(DocumentTextLength);
        break;
    case BillRef:
        m_bill.BillRef = ui->BillRefEd->text().left(DocumentTextLength);
        break;
    case TotalValue: {
        QString text = ui->TotalValueEd->text();
        // Two decimals are kept, and the range is 0.001 to 1e9. The current total is passed as the
        // value to fall back on.
        ZqUtil::ValidateFloatText(text, 2, m_bill.TotalValue, 0.001, 1e9, m_bill.TotalValue, false);
        ui->TotalValueEd->setText(text);
        break;
    }
    default:
        break;
    }
    // This is recomputed after every checked exit, so OK follows the current state of m_bill.
    ui->OkButton->setEnabled(BillDataComplete(m_bill));
}

} // namespace trading
