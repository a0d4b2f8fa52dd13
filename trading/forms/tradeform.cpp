/*
 * One form serves both purchase and sale lines, chosen by TradeKind; TTradeEntry reads and writes
 * the tables, while the form keeps the line being edited in m_buf, with its product, scale, price
 * and stock in m_product, m_scale, m_price and m_stock. It has four pages: entry (0), a list for
 * searching, deleting, printing and documents (1), receiving goods (2) over lines not yet
 * received, and paying (3) over lines not yet paid. fieldExit sends each field to its page's
 * handler by tag range. pageChanged always calls leavePage for the old page first, which unbinds
 * its grid, empties the buffers and drops the filter. Receive and pay pick the current line into
 * m_buf and m_seen and hand both back when saving.
 */
#include "trading/forms/tradeform.h"

#include "core/forms/maincommands.h"
#include "core/forms/previewtb.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "core/zqutilnumbers.h"
#include "db/errors.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/picklists.h"
#include "farmtables/farmtables.h"
#include "stock/forms/stockwidgets.h"
#include "trading/tradedata.h"
#include "trading/forms/getbillform.h"
#include "trading/forms/getinvoiceform.h"
#include "trading/forms/porderform.h"
#include "trading/pigrules.h"
#include "ui_tradeform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QStyledItemDelegate>
#include <QTableView>

#include <cmath>

namespace trading {

namespace {

namespace fld = farmtables::fld;
namespace Unit = farmdata::UnitNameFields;
using stock::Number2;
using stock::ShowName;

// The tags of the fields: the entry page's as its one exit handler tells them apart, then
// the list, receive and pay pages'.
enum Tag {
    // fieldExit dispatches on ranges, testing 80 and up, then 60, then 40, so a new tag must go in
    // the right block; 8, 10 and 12 are given to no field.
    ProdName = 0,
    Remark = 1,
    Date = 2,
    Amount = 3,
    PerAmount = 4,
    TotalValue = 5,
    DaysToGet = 6,
    CreditTerm = 7,
    EndInUnit = 9,
    DateGet = 11,
    PayType = 13,
    PayDate = 14,
    PayTo = 15,
    PayAmount = 16,
    Banking = 17,
    CheckNo = 18,
    CheckDate = 19,
    // The list page's tags run 40 to 45, the receive page's 60 to 63 and the pay page's 80 to 86,
    // each block counting up from its first value.
    SearchCode = 40,
    SearchDate,
    SearchName,
    SearchCheckNo,
    SearchBillNo,
    SearchInvoiceNo,
    GdDateGet = 60,
    GdAmount,
    GdPerAmount,
    GdTotalValue,
    PayPageDate = 80,
    PayPageType,
    PayPageTo,
    PayPageAmount,
    PayPageBanking,
    PayPageCheckDate,
    PayPageCheckNo,
};

// This is the code-table group that PickList, NameToCode and CodeToName use for payment types on
// both pages.
constexpr qint16 PayTypeGroup = 10;

// What tells the two screens apart on screen: (purchase, sale).
struct Texts {
    const char *purchase;
    const char *sale;
};

QString pick(bool sale, const Texts &texts)
{
    return QString::fromUtf8(sale ? texts.sale : texts.purchase);
}

// Baht named in a sentence: thousands separated, two decimals.
QString moneyText(double value)
{
    return core::FormatFloat(QStringLiteral("#,##0.00"), value);
}

QString amountText(double value)
{
    // Zero or less shows as blank, so an empty line shows nothing rather than 0.00.
    return value > 0 ? Number2(value) : QString();
}

QString dateText(double date)
{
    // A date of 0 stands for no date and is shown blank; format 1 is passed to ThaiDateText.
    return date > 0 ? ZqDate::ThaiDateText(1, date) : QString();
}

// Only StdAmount is copied into the core record that ValidatePriceText takes; every other field
// keeps its default.
core::TPigPriceRec corePrice(const farmtables::TPigPriceRec &price)
{
    core::TPigPriceRec p;
    p.StdAmount = price.StdAmount;
    return p;
}

void validateDate(QLineEdit *edit, double &date, bool permitEmpty, double min, double max,
                  double defaultDate)
{
    // The validator takes the text by reference and may rewrite it, so it is written back to the
    // edit.
    QString text = edit->text();
    ZqDate::ValidateDateText(text, date, permitEmpty, min, max, defaultDate);
    edit->setText(text);
}

void validateFloat(QLineEdit *edit, double &value, double min, double max, double defaultValue)
{
    QString text = edit->text();
    // Two decimals; text outside min to max gives defaultValue.
    ZqUtil::ValidateFloatText(text, 2, value, min, max, defaultValue, false);
    edit->setText(text);
}

void validateMul(QLineEdit *edit, double &value, double min, double max, double factor,
                 double defaultValue)
{
    QString text = edit->text();
    // factor goes to ValidateFloatTextMul with the value, as the receive page uses it with the
    // head count or the quantity.
    ZqUtil::ValidateFloatTextMul(text, 2, value, min, max, factor, defaultValue, false);
    edit->setText(text);
}

// A quantity or value of the entry page left empty stays empty and counts as not given
// (0), so that a line passed over by Tab never saves a default the user did not type.
void validateTyped(QLineEdit *edit, double &value, double min, double max, double factor)
{
    QString text = edit->text().trimmed();
    if (text.isEmpty()) {
        value = 0;
        edit->clear();
        return;
    }
    // The current value is the fallback for invalid text, so a bad entry does not wipe a value
    // typed earlier.
    ZqUtil::ValidateFloatTextMul(text, 2, value, min, max, factor, value, false);
    edit->setText(text);
}

void validateDays(QLineEdit *edit, qint16 &value)
{
    QString text = edit->text();
    // Days from 0 to 365, with 0 for invalid text.
    ZqUtil::ValidateSmallIntText(text, 0, 365, value, 0, false);
    edit->setText(text);
}

// The list's columns in groups on colours: the line, then its payment (blue), receipt
// (green), delivery note (red) and status (yellow).
class ListColours : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base style comes first, and only the background is changed on top of it.
        QStyledItemDelegate::initStyleOption(option, index);
        const int column = index.column();
        // The limits follow the column order bound in pageChanged: 13 to 18 are payment, 19 to 21
        // receipt, 22 to 24 delivery note, 25 status, and 0 to 12 keep the default; reordering
        // those fields means moving these numbers.
        if (column >= 25)
            option->backgroundBrush = QColor(255, 255, 170);
        else if (column >= 22)
            option->backgroundBrush = QColor(255, 200, 200);
        else if (column >= 19)
            option->backgroundBrush = QColor(200, 255, 200);
        else if (column >= 13)
            option->backgroundBrush = QColor(200, 220, 255);
    }
};

} // namespace

TTradeForm::TTradeForm(core::GlobalContext &ctx, TradeKind kind, QWidget *parent)
    : core::TEntryBrowseForm(ctx, parent), ui(std::make_unique<Ui::TTradeForm>()),
      m_data(std::make_unique<trading::TTradeData>(ctx)),
      m_entry(std::make_unique<TTradeEntry>(*m_data, kind))
{
    ui->setupUi(this);
    setObjectName(kind == TradeKind::Sale ? QStringLiteral("TSold") : QStringLiteral("TPurchase"));
    // A date search starts on today until the user types another date.
    m_searchDate = m_ctx.today;
    // Open comes before fillBoxes and the other reads; the destructor closes it after leaving the
    // current page.
    m_entry->Open();
    setUpTexts();
    setUpFields();
    fillBoxes();
    // The date is set before ClearEntryBuffers, which keeps only the date, so a new entry starts
    // on today.
    m_buf.line.Date = m_ctx.today;
    ClearEntryBuffers();
    showEntry();
    // Everything but the product box stays off until productStep accepts a product.
    enablePurchaseFields(false);
    setSave();
    ui->PageControl->setCurrentWidget(ui->AddPurchasePage);
    ui->AddctProdNameDBCB->setFocus();
    // Connected last, so setting the first page during construction does not run pageChanged and
    // leavePage before the form is built.
    connect(ui->PageControl, &QTabWidget::currentChanged, this, &TTradeForm::pageChanged);
}

TTradeForm::~TTradeForm()
{
    // Leaving the current page unbinds its grid and drops the filter before the tables close.
    leavePage(m_page);
    m_entry->Close();
}

QTabWidget *TTradeForm::pages() const
{
    return ui->PageControl;
}

void TTradeForm::setUpTexts()
{
    // Each pick pair gives the purchase text first and the sale text second; tabs 0 to 3 are the
    // page numbers pageChanged uses.
    const bool sale = m_entry->isSale();
    setWindowTitle(core::CaptionedTitle(pick(sale, {"ซื้อปัจจัยการผลิต", "ขายสุกร/ปัจจัยการผลิต"})));
    ui->PageControl->setTabText(0, pick(sale, {"ลงรายการซื้อ", "ลงรายการขาย"}));
    ui->PageControl->setTabText(1, pick(sale, {"ลบรายการซื้อ", "ลบรายการขาย"}));
    ui->PageControl->setTabText(2, pick(sale, {"ลงรับสินค้า", "ลงส่งสินค้า"}));
    ui->PageControl->setTabText(3, pick(sale, {"จ่ายค่าสินค้า", "รับค่าสินค้า"}));
    ui->DateLb->setText(pick(sale, {"วันที่ซื้อ", "วันที่สั่งขาย"}));
    ui->DaysToGetLb->setText(pick(sale, {"กำหนดรับของใน (วัน)", "กำหนดส่งของใน (วัน)"}));
    ui->CreditTermLb->setText(pick(sale, {"เครดิต (วัน)", "ให้เครดิตลูกค้า (วัน)"}));
    ui->EndInUnitLb->setText(pick(sale, {"ส่งไปที่ยูนิต", "ขายสินค้าจากยูนิต"}));
    ui->DateGetLb->setText(pick(sale, {"รับเมื่อวันที่", "ส่งเมื่อวันที่"}));
    ui->PayTypeLb->setText(pick(sale, {"วิธีการจ่าย", "ลูกค้าจ่ายด้วย"}));
    ui->PayToLb->setText(pick(sale, {"จ่ายให้แก่ใคร", "ชื่อที่สั่งจ่าย"}));
    ui->RemarkLb->setText(pick(sale, {"ซื้อจาก", "ขายให้"}));
    ui->AddctGoInvtCk->setText(pick(sale, {"เก็บสินค้าเข้าสต๊อค", "ขายสินค้าจากสต๊อค"}));
    ui->AddctGetGoodyCk->setText(pick(sale, {"รับสินค้าแล้ว", "ส่งสินค้าแล้ว"}));
    ui->AddctPaidCk->setText(pick(sale, {"จ่ายแล้ว", "รับเงินค่าสินค้าแล้ว"}));
    ui->PayBox->setTitle(pick(sale, {"การจ่ายเงิน", "การรับเงิน"}));
    ui->ShowCodeLb->setText(pick(sale, {"รหัสซื้อ", "รหัสขาย"}));
    ui->ShowDateLb2->setText(pick(sale, {"วันที่สั่งซื้อ", "วันที่สั่งขาย"}));
    ui->IndexOnDate->setText(pick(sale, {"วันที่ซื้อ", "วันที่ขาย"}));
    ui->IndexOnPurchaseNo->setText(pick(sale, {"รหัสซื้อ", "รหัสขาย"}));
    ui->DelButton->setText(pick(sale, {"ลบรายการซื้อ", "ลบรายการขาย"}));
    ui->DelButton->setToolTip(ui->DelButton->text());
    ui->PrintData->setToolTip(pick(sale, {"พิมพ์ตารางข้อมูล", "พิมพ์ตารางข้อมูลการขาย"}));
    ui->PrintForm->setText(pick(sale, {"พิมพ์ใบสั่งซื้อ", "พิมพ์ใบสั่งขาย"}));
    ui->PrintForm->setToolTip(pick(sale, {"พิมพ์แบบสั่งซื้อ|พิมพ์แบบฟอร์มการสั่งซื้อ", "พิมพ์ใบสั่งขาย"}));
    ui->GetInvoiceButton->setToolTip(QStringLiteral("ข้อมูลใบส่งของ|ลงบันทึกหรือแก้ไขข้อมูลใบส่งของ"));
    ui->GetRecieptButton->setToolTip(QStringLiteral("ข้อมูลใบเสร็จ|ลงบันทึกหรือแก้ไขข้อมูลใบเสร็จรับเงิน"));
    ui->GetGoodyButton->setText(pick(sale, {"รับสินค้า", "ลงรายการส่งสินค้า"}));
    ui->GetGoodyButton->setToolTip(ui->GetGoodyButton->text());
    ui->GdDateGetLb->setText(pick(sale, {"วันที่รับของ", "วันที่ส่งของ"}));
    ui->PayGoodyButton->setText(pick(sale, {"จ่ายค่าสินค้า", "รับค่าสินค้า"}));
    ui->PaypytDateLb->setText(pick(sale, {"วันที่จ่าย", "วันที่รับ"}));
    ui->PaypytPayTypeLb->setText(pick(sale, {"วิธีการจ่าย", "วิธีการชำระเงิน"}));
    ui->PaypytPayToLb->setText(pick(sale, {"จ่ายให้ใคร", "ชื่อที่สั่งจ่าย"}));
}

void TTradeForm::setUpFields()
{
    // Each widget is paired with its tag, so that fieldExit can tell which field was left.
    const std::pair<QWidget *, int> fields[] = {
        {ui->AddctProdNameDBCB, ProdName},
        {ui->AddctRemarkEd, Remark},
        {ui->AddctDateEd, Date},
        {ui->AddctAmountEd, Amount},
        {ui->AddctPerAmountEd, PerAmount},
        {ui->AddctTotalValueEd, TotalValue},
        {ui->AddctDaysToGetEd, DaysToGet},
        {ui->AddctCreditTermEd, CreditTerm},
        {ui->AddctEndInUnitDBCB, EndInUnit},
        {ui->AddctDateGetEd, DateGet},
        {ui->AddpytPayTypeCB, PayType},
        {ui->AddpytDateEd, PayDate},
        {ui->AddpytPayToEd, PayTo},
        {ui->AddpytAmountEd, PayAmount},
        {ui->AddpdtBankingEd, Banking},
        {ui->AddpdtCheckNoEd, CheckNo},
        {ui->AddpdtCheckDateEd, CheckDate},
        {ui->ShowCodeEd, SearchCode},
        {ui->ShowDateED, SearchDate},
        {ui->ShowNameEd, SearchName},
        {ui->ShowCheckNoEd, SearchCheckNo},
        {ui->ShowBillNoEd, SearchBillNo},
        {ui->ShowInvoiceNoEd, SearchInvoiceNo},
        {ui->GdDateGetEd, GdDateGet},
        {ui->GdAmountEd, GdAmount},
        {ui->GdPerAmountEd, GdPerAmount},
        {ui->GdTotalValueEd, GdTotalValue},
        {ui->PaypytDateEd, PayPageDate},
        {ui->PaypytPayTypeCB, PayPageType},
        {ui->PaypytPayToEd, PayPageTo},
        {ui->PaypytAmountEd, PayPageAmount},
        {ui->PaypdtBankingEd, PayPageBanking},
        {ui->PayPdtCheckDateEd, PayPageCheckDate},
        {ui->PaypdtCheckNoEd, PayPageCheckNo},
    };
    for (const auto &[field, tag] : fields)
        tagField(field, tag);
    for (QComboBox *box : {ui->AddctProdNameDBCB, ui->AddctRemarkEd, ui->AddctEndInUnitDBCB,
                           ui->ShowNameEd, ui->AddpytPayTypeCB, ui->PaypytPayTypeCB})
        stock::SetUpNameBox(box);
    // When focus leaves a field for one of these buttons, fieldExit is told towardsQuiet and skips
    // validation for most fields, so the user can leave a page without an invalid field holding
    // them.
    setQuietTargets({ui->AddDoneButton, ui->AddCancelButton, ui->DelDoneButton, ui->GdCancelButton,
                     ui->GdDoneButton, ui->PayCancelButton, ui->PayDoneButton});
    setUpBrowse(ui->EditGrid, ui->DelSteer, ui->Highlight, ui->DelButton);
    // The grid is made the delegate's parent, so the grid owns it.
    ui->EditGrid->setItemDelegate(new ListColours(ui->EditGrid));
    for (QTableView *grid : {ui->GetGoodyGrid, ui->PayGoodyGrid})
        core::PrepareReadOnlyGrid(grid);

    connect(ui->AddOkButton, &QPushButton::clicked, this, &TTradeForm::saveClick);
    setUpEntry(ui->AddPurchasePage, ui->AddOkButton, ui->AddCancelButton,
               [this] { cancelClick(); });
    for (QPushButton *done :
         {ui->AddDoneButton, ui->DelDoneButton, ui->GdDoneButton, ui->PayDoneButton})
        connect(done, &QPushButton::clicked, this, &QDialog::accept);
    // clicked, not toggled, so a setChecked from productStep or showEntry does not run these
    // handlers.
    connect(ui->AddctGoInvtCk, &QCheckBox::clicked, this, &TTradeForm::goInvtClicked);
    connect(ui->AddctGetGoodyCk, &QCheckBox::clicked, this, &TTradeForm::getGoodyClicked);
    connect(ui->AddctPaidCk, &QCheckBox::clicked, this, &TTradeForm::paidClicked);
    // Both pages write the same cheque buffer; only one page's line is in m_buf at a time, since
    // each page switch clears it.
    connect(ui->AddpdtCrossCk, &QCheckBox::clicked, this,
            [this](bool on) { m_buf.cheque.Cross = on; });
    connect(ui->AddpdtPayYeeCk, &QCheckBox::clicked, this,
            [this](bool on) { m_buf.cheque.PayYee = on; });
    connect(ui->PaypdtCrossCk, &QCheckBox::clicked, this,
            [this](bool on) { m_buf.cheque.Cross = on; });
    connect(ui->PaypdtPayYeeCk, &QCheckBox::clicked, this,
            [this](bool on) { m_buf.cheque.PayYee = on; });
    connect(ui->DelButton, &QPushButton::clicked, this, &TTradeForm::deleteClick);
    connect(ui->ResetTable, &QPushButton::clicked, this, &TTradeForm::resetTableClick);
    connect(ui->PrintData, &QPushButton::clicked, this, &TTradeForm::printDataClick);
    connect(ui->PrintForm, &QPushButton::clicked, this, &TTradeForm::printFormClick);
    connect(ui->GetInvoiceButton, &QPushButton::clicked, this, [this] { documentClick(true); });
    connect(ui->GetRecieptButton, &QPushButton::clicked, this, [this] { documentClick(false); });
    connect(ui->IndexOnDate, &QPushButton::clicked, this, [this] {
        m_data->PurchaseTB().setIndexName(farmtables::ind::DateInd);
        reloadGrid();
    });
    connect(ui->IndexOnPurchaseNo, &QPushButton::clicked, this, [this] {
        m_data->PurchaseTB().setIndexFieldNames(fld::PurchaseNo);
        reloadGrid();
    });
    // The number is looked for as it is typed.
    connect(ui->ShowCodeEd, &QLineEdit::textEdited, this, [this] { searchExit(SearchCode); });
    connect(ui->GetGoodyButton, &QPushButton::clicked, this, &TTradeForm::getGoodyClick);
    connect(ui->GdSaveButton, &QPushButton::clicked, this, &TTradeForm::getSaveClick);
    setUpEntry(ui->GetGoodyPage, ui->GdSaveButton, ui->GdCancelButton,
               [this] { getCancelClick(); });
    connect(ui->PayGoodyButton, &QPushButton::clicked, this, &TTradeForm::payGoodyClick);
    connect(ui->PaySaveButton, &QPushButton::clicked, this, &TTradeForm::paySaveClick);
    setUpEntry(ui->PayGoodyPage, ui->PaySaveButton, ui->PayCancelButton,
               [this] { payCancelClick(); });
    // Nothing is received or paid until a line is picked on its page.
    for (QPushButton *save : {ui->GdSaveButton, ui->PaySaveButton})
        save->setEnabled(false);
}

void TTradeForm::fillBoxes()
{
    // Signals are blocked while filling so no handler runs; the first item is a blank choice,
    // which is why other code subtracts one from count() when it counts names.
    auto fill = [](QComboBox *box, db::Table &table, const QString &field) {
        const QSignalBlocker block(box);
        box->clear();
        box->addItem(QString());
        // A closed table leaves just the blank item.
        if (!table.isOpen())
            return;
        for (table.first(); !table.isEmpty() && !table.eof(); table.next())
            box->addItem(table.fieldByName(field).asString());
        // The cursor goes back to the first row after the walk.
        table.first();
    };
    fill(ui->AddctProdNameDBCB, m_data->ProductTB(), fld::ProdName);
    fill(ui->ShowNameEd, m_data->ProductTB(), fld::ProdName);
    fill(ui->AddctRemarkEd, m_data->ClientsTB(), fld::AgencyName);
    {
        const QSignalBlocker block(ui->AddctEndInUnitDBCB);
        ui->AddctEndInUnitDBCB->clear();
        ui->AddctEndInUnitDBCB->addItem(QString());
        for (const stock::ActiveUnitRow &unit : m_data->qUName())
            ui->AddctEndInUnitDBCB->addItem(unit.UnitName);
    }
    // Both pages' payment-type boxes get the same list, after the blank first item.
    const QStringList types = farmdata::PickList(m_ctx.programpath, QStringLiteral("PayType.STR"),
                                                 m_data->CodeTB(), PayTypeGroup);
    for (QComboBox *box : {ui->AddpytPayTypeCB, ui->PaypytPayTypeCB}) {
        const QSignalBlocker block(box);
        box->clear();
        box->addItem(QString());
        box->addItems(types);
    }
}

void TTradeForm::ClearEntryBuffers()
{
    // Only the line's date is kept across a clear; all else, the pay class included, starts over.
    const double date = m_buf.line.Date;
    m_buf = TradeLine{};
    m_buf.line.Date = date;
    // The pay class comes from the entry object by kind, because a plain TradeLine{} does not set
    // it.
    m_buf.pay.PayClass = m_entry->payClass();
    m_product = {};
    m_scale = {};
    m_price = {};
    m_stock = {};
    // m_seen is emptied, so a later receive or pay can only use a row picked after this clear.
    m_seen.clear();
    // Clearing the told product lets the empty-stock warning show again for the next entry.
    m_emptyTold = 0;
    // No product: no unit to name.
    ui->AmountLb->setText(QStringLiteral("จำนวนเพิ่มเติม"));
    ui->PerAmountLb->setText(QStringLiteral("จำนวนมาตรฐาน"));
}

// --- Entry page -----------------------------------------------------------------------------

void TTradeForm::fieldExit(int tag, bool towardsQuiet)
{
    // The ranges are tested from the top down. Receive and pay exits are skipped toward quiet
    // buttons, and searches always run. The product runs unless focus goes to Done, even toward
    // Cancel. Other entry fields run only when focus is not going to a quiet button.
    if (tag >= PayPageDate) {
        if (!towardsQuiet)
            payExit(tag);
    } else if (tag >= GdDateGet) {
        if (!towardsQuiet)
            getExit(tag);
    } else if (tag >= SearchCode) {
        searchExit(tag);
    } else if (tag == ProdName) {
        if (leavingTo() != ui->AddDoneButton)
            productStep();
        // setSave runs after the product step either way, so Save reflects a product that was
        // refused and cleared.
        setSave();
    } else if (!towardsQuiet) {
        entryExit(tag);
        setSave();
    }
}

void TTradeForm::entryExit(int tag)
{
    farmtables::TPurchaseRec &line = m_buf.line;
    switch (tag) {
    case Remark:
        // The name is cut to 20 characters.
        line.Remark = ui->AddctRemarkEd->currentText().trimmed().left(20);
        ShowName(ui->AddctRemarkEd, line.Remark);
        break;
    case Date:
        // The purchase date must lie from EarliestEntryDate to today; priceFill then shows the
        // price in force on the new date.
        validateDate(ui->AddctDateEd, line.Date, false, m_ctx.EarliestEntryDate, m_ctx.today,
                     m_ctx.today);
        priceFill();
        break;
    case Amount:
        // Factor 1 leaves the head count as typed; an empty edit keeps it unset at 0.
        validateTyped(ui->AddctAmountEd, line.Amount, 0, 1000000, 1);
        // For a product with StrictUnit the standard quantity is worked out from the head count
        // and the stock, and the two fields never disagree.
        if (m_product.StrictUnit) {
            line.PerAmount = StrictPerAmount(line.Amount, m_stock);
            ui->AddctPerAmountEd->setText(Number2(line.PerAmount));
        }
        break;
    case PerAmount: {
        // The head count is passed as the factor, so the validator can work the standard quantity
        // against it.
        validateTyped(ui->AddctPerAmountEd, line.PerAmount, 0, 100000000, line.Amount);
        if (m_product.StrictUnit) {
            line.Amount = StrictAmount(line.PerAmount, m_stock);
            ui->AddctAmountEd->setText(Number2(line.Amount));
        }
        // Only head-scaled pig prices are weight-checked; the warning never stops the entry.
        if (m_scale.ScaleCode == PigScale::ByHead) {
            const QString warning = WeightWarning(m_price, line.Amount, line.PerAmount);
            if (!warning.isEmpty())
                ZqUtil::WarningBox(warning);
        }
        break;
    }
    case TotalValue:
        valueExit();
        break;
    case DaysToGet:
        validateDays(ui->AddctDaysToGetEd, line.DaysToGet);
        break;
    case CreditTerm:
        validateDays(ui->AddctCreditTermEd, line.CreditTerm);
        break;
    case EndInUnit:
        unitExit();
        break;
    case DateGet:
        // A delivery date may be left empty only while the goods are not yet marked received.
        checkDateGet(ui->AddctDateGetEd, !line.GetGoody);
        break;
    case PayType:
        payTypeExit(ui->AddpytPayTypeCB, ui->AddpdtCrossCk, ui->AddpdtPayYeeCk, ui->AddpdtBankingEd,
                    ui->AddpdtCheckNoEd, ui->AddpdtCheckDateEd);
        break;
    case PayDate:
        validateDate(ui->AddpytDateEd, m_buf.pay.Date, false, m_ctx.EarliestEntryDate, m_ctx.today,
                     m_ctx.today);
        break;
    case PayTo:
        m_buf.pay.PayTo = ui->AddpytPayToEd->text().left(30);
        break;
    case PayAmount:
        // An unset amount takes the line's total: with TotalValue 1500 and the edit left empty,
        // 1500.00 is shown and stored. The amount may then lie from 0 to the total.
        if (m_buf.pay.Amount == 0) {
            m_buf.pay.Amount = line.TotalValue;
            if (ui->AddpytAmountEd->text().trimmed().isEmpty())
                ui->AddpytAmountEd->setText(Number2(line.TotalValue));
        }
        validateFloat(ui->AddpytAmountEd, m_buf.pay.Amount, 0, line.TotalValue, line.TotalValue);
        break;
    case Banking:
        m_buf.cheque.Banking = ui->AddpdtBankingEd->text().left(30);
        break;
    case CheckNo:
        m_buf.cheque.CheckNo = ui->AddpdtCheckNoEd->text().left(10);
        break;
    case CheckDate:
        // A cheque date may be up to 365 days after today.
        validateDate(ui->AddpdtCheckDateEd, m_buf.cheque.CheckDate, false, m_ctx.EarliestEntryDate,
                     m_ctx.today + 365, m_ctx.today);
        break;
    default:
        break;
    }
}

void TTradeForm::productStep()
{
    QComboBox *box = ui->AddctProdNameDBCB;
    // CompleteName completes the typed text against the product names; an empty result returns
    // quietly and leaves every field as it was.
    const QString name = stock::CompleteName(box, m_data->ProductTB(), fld::ProdName);
    stock::TProductRec found;
    const int code = name.isEmpty() ? -1 : m_data->ProdCode(name, found, false);
    if (code < 1) {
        if (!name.isEmpty()) {
            // count() - 1 leaves out the blank first item.
            core::ErrorSoundBox(
                stock::NotInListMessage(QStringLiteral("สินค้า"), name, box->count() - 1));
            ShowName(box, QString());
        }
        return;
    }
    const bool sale = m_entry->isSale();
    // ReadProduct fills the product, its scale and its stock, which every later step reads.
    m_entry->ReadProduct(code, m_product, m_scale, m_stock);
    // The kind decides which flag is checked; a refused product is cleared and focus stays in the
    // box.
    if (sale ? !m_product.CanBeSold : !m_product.CanBeBought) {
        core::ErrorSoundBox(sale ? QStringLiteral("สินค้าชนิดนี้ขายไม่ได้ครับ !")
                                 : QStringLiteral("สินค้าชนิดนี้ซื้อไม่ได้ครับ !"));
        m_product = {};
        stayOn(box);
        return;
    }
    farmtables::TPurchaseRec &line = m_buf.line;
    // A product kept in stock always goes into stock, so its unit is cleared and the unit box
    // locked; any other class takes a unit instead.
    const bool keep = farmtables::KeepInStock(m_product.ProdClass);
    const bool pig = IsPigClass(m_product.ProdClass);
    // carried is worked out before ProdCode is overwritten: a line that already had a date,
    // quantity and product keeps its received and paid states; any other line starts with them
    // cleared.
    const bool carried = line.Date > 0 && line.PerAmount > 0 && line.ProdCode > 0;
    line.ProdCode = code;
    enablePurchaseFields(true);
    ui->AddctAmountEd->setEnabled(pig);
    ui->AddctGoInvtCk->setEnabled(keep);
    ui->AddctGoInvtCk->setChecked(keep);
    line.GoInvt = keep;
    if (keep) {
        line.EndInUnit = 0;
        ShowName(ui->AddctEndInUnitDBCB, QString());
    }
    ui->AddctEndInUnitDBCB->setEnabled(!keep);
    if (!carried) {
        line.GetGoody = line.Paid = false;
        line.DateGet = 0;
    }
    ui->AddctGetGoodyCk->setChecked(line.GetGoody);
    ui->AddctPaidCk->setChecked(line.Paid);
    ui->AddctDateGetEd->setEnabled(line.GetGoody);
    ui->AddctDateGetEd->setText(dateText(line.DateGet));
    // The payment fields follow Paid, so a carried paid line opens them straight away.
    for (QWidget *w :
         {static_cast<QWidget *>(ui->AddpytPayTypeCB), static_cast<QWidget *>(ui->AddpytDateEd),
          static_cast<QWidget *>(ui->AddpytPayToEd), static_cast<QWidget *>(ui->AddpytAmountEd)})
        w->setEnabled(line.Paid);
    FillInventor();
    // Only pigs have a head count, so any other class clears it.
    if (!pig) {
        line.Amount = 0;
        ui->AddctAmountEd->clear();
    }
    ui->AmountLb->setText(stock::WithUnit(QStringLiteral("จำนวนเพิ่มเติม"), m_product.UnitCall));
    ui->PerAmountLb->setText(stock::WithUnit(QStringLiteral("จำนวนมาตรฐานรวม"), m_scale.ScaleName));
    // Told once per product: the entry may go on, so a second Tab does not hold the user.
    if (sale && keep && !(m_stock.TotalStdUnit > 0) && m_emptyTold != code) {
        m_emptyTold = code;
        core::ErrorSoundBox(QStringLiteral("ไม่มีสินค้าให้สั่งขายได้ครับ!"));
        stayOn(box);
        return;
    }
    // When the product was confirmed and focus was not headed elsewhere, the cursor goes on to the
    // remark.
    if (!box->hasFocus() && leavingTo() == nullptr)
        ui->AddctRemarkEd->setFocus();
}

void TTradeForm::priceFill()
{
    farmtables::TPurchaseRec &line = m_buf.line;
    // Without a product there is no price to show.
    if (line.ProdCode <= 0)
        return;
    // valueExit passes this text through ValidatePriceText, so the form it is written in is what
    // that function reads: by head, the head price and the weight price joined by a comma;
    // otherwise a star before one price.
    if (IsPigClass(m_product.ProdClass)) {
        QString name;
        stock::TProductRec product;
        m_data->ProdName(line.ProdCode, product, name, false);
        m_data->GetPigPrice(m_price, line.ProdCode, line.Date);
        if (m_scale.ScaleCode == PigScale::ByHead)
            ui->AddctTotalValueEd->setText(Number2(m_price.AmountPrice) + QLatin1Char(',') +
                                           Number2(m_price.PerAmountPrice));
        else
            ui->AddctTotalValueEd->setText(QLatin1Char('*') + Number2(m_price.PerAmountPrice));
    } else if (!(line.TotalValue > 0)) {
        ui->AddctTotalValueEd->setText(QLatin1Char('*') + Number2(m_product.PriceStd
                                                                      ? m_stock.ValueStdUnit
                                                                      : m_stock.ValueUnit));
    }
}

void TTradeForm::valueExit()
{
    farmtables::TPurchaseRec &line = m_buf.line;
    QString text = ui->AddctTotalValueEd->text().trimmed();
    // An empty value counts as not given, like the other entry quantities.
    if (text.isEmpty()) {
        line.TotalValue = 0;
        ui->AddctTotalValueEd->clear();
        return;
    }
    // ValidatePriceText takes core records, so only the scale code, PriceStd and, through
    // corePrice, StdAmount are carried over.
    core::TScaleRec scale;
    scale.ScaleCode = m_scale.ScaleCode;
    core::TProductRec product;
    product.PriceStd = m_product.PriceStd;
    ZqUtil::ValidatePriceText(text, 2, line.TotalValue, line.PerAmount, line.Amount,
                              corePrice(m_price), scale, product, false, line.TotalValue,
                              1000000000, 0);
    ui->AddctTotalValueEd->setText(text);
    // A sale also records the value drawn from stock for this quantity.
    if (m_entry->isSale())
        line.ValueDrawn = DrawnValue(line.PerAmount, m_stock);
}

void TTradeForm::unitExit()
{
    QString name = stock::CompleteName(ui->AddctEndInUnitDBCB, m_data->UnitTB(), Unit::UnitName);
    int number = 0;
    // A name not found among the units is reported and dropped, so EndInUnit becomes 0.
    if (!name.isEmpty() && m_data->GetUnitNumber(name) <= 0) {
        core::ErrorSoundBox(stock::NotInListMessage(QStringLiteral("ยูนิต"), name,
                                                    ui->AddctEndInUnitDBCB->count() - 1));
        name.clear();
    }
    // A sale asks with 0 and a purchase with 1, the same values TSendProd passes for its sending
    // and receiving unit; the call fills number and may rewrite the name.
    if (!name.isEmpty())
        m_data->TestUnitProductCompat(name, number, m_entry->isSale() ? 0 : 1, m_product.ProdClass);
    m_buf.line.EndInUnit = number;
    ShowName(ui->AddctEndInUnitDBCB, number > 0 ? name : QString());
}

void TTradeForm::payTypeExit(QComboBox *box, QCheckBox *cross, QCheckBox *payYee,
                             QLineEdit *banking, QLineEdit *checkNo, QLineEdit *checkDate)
{
    const QString name = box->currentText().trimmed();
    // The first name starting with the typed text is chosen; index 0 is the blank item, so only a
    // match above 0 counts.
    int index = name.isEmpty() ? -1 : box->findText(name, Qt::MatchStartsWith);
    if (index > 0)
        box->setCurrentIndex(index);
    const int code =
        index > 0 ? ZqUtil::NameToCode(m_data->CodeTB(), PayTypeGroup, box->currentText()) : -1;
    if (!name.isEmpty() && code <= 0) {
        core::ErrorSoundBox(
            stock::NotInListMessage(QStringLiteral("วิธีการจ่าย"), name, box->count() - 1));
        ShowName(box, QString());
    }
    m_buf.pay.PayType = qint16(qMax(0, code));
    // Every type other than none (0) and cash opens the cheque fields.
    const bool cheque = m_buf.pay.PayType != 0 && m_buf.pay.PayType != PayTypeCash;
    for (QWidget *w : {static_cast<QWidget *>(banking), static_cast<QWidget *>(checkNo),
                       static_cast<QWidget *>(checkDate), static_cast<QWidget *>(cross),
                       static_cast<QWidget *>(payYee)})
        w->setEnabled(cheque);
    // This type keeps the cheque fields open but turns crossing and pay-to-payee off, both on
    // screen and in the buffer.
    if (m_buf.pay.PayType == PayTypeNoCrossing) {
        cross->setChecked(false);
        payYee->setChecked(false);
        cross->setEnabled(false);
        payYee->setEnabled(false);
        m_buf.cheque.Cross = m_buf.cheque.PayYee = false;
    }
}

void TTradeForm::goInvtClicked()
{
    farmtables::TPurchaseRec &line = m_buf.line;
    line.GoInvt = ui->AddctGoInvtCk->isChecked();
    ui->AddctEndInUnitDBCB->setEnabled(!line.GoInvt);
    // Going into stock clears the unit; coming out of stock with no unit takes the context's own
    // unit as the default.
    if (line.GoInvt) {
        line.EndInUnit = 0;
        ShowName(ui->AddctEndInUnitDBCB, QString());
    } else if (line.EndInUnit == 0 && m_ctx.UnitRef > 0) {
        line.EndInUnit = m_ctx.UnitRef;
        ShowName(ui->AddctEndInUnitDBCB, m_ctx.UnitName);
    }
    setSave();
}

void TTradeForm::getGoodyClicked()
{
    farmtables::TPurchaseRec &line = m_buf.line;
    line.GetGoody = ui->AddctGetGoodyCk->isChecked();
    ui->AddctDateGetEd->setEnabled(line.GetGoody);
    // Ticking received with no date gives today; unticking clears the date, so an unreceived line
    // never keeps one.
    if (line.GetGoody && !(line.DateGet > 0))
        line.DateGet = m_ctx.today;
    if (!line.GetGoody)
        line.DateGet = 0;
    ui->AddctDateGetEd->setText(dateText(line.DateGet));
    setSave();
}

void TTradeForm::paidClicked()
{
    m_buf.line.Paid = ui->AddctPaidCk->isChecked();
    for (QWidget *w :
         {static_cast<QWidget *>(ui->AddpytPayTypeCB), static_cast<QWidget *>(ui->AddpytDateEd),
          static_cast<QWidget *>(ui->AddpytPayToEd), static_cast<QWidget *>(ui->AddpytAmountEd)})
        w->setEnabled(m_buf.line.Paid);
    setSave();
}

void TTradeForm::enablePurchaseFields(bool on)
{
    for (QWidget *w :
         {static_cast<QWidget *>(ui->AddctRemarkEd), static_cast<QWidget *>(ui->AddctDateEd),
          static_cast<QWidget *>(ui->AddctPerAmountEd),
          static_cast<QWidget *>(ui->AddctTotalValueEd),
          static_cast<QWidget *>(ui->AddctDaysToGetEd),
          static_cast<QWidget *>(ui->AddctCreditTermEd),
          static_cast<QWidget *>(ui->AddctGetGoodyCk), static_cast<QWidget *>(ui->AddctPaidCk)})
        w->setEnabled(on);
    // Turning on leaves the dependent fields to productStep, which sets each by class and check
    // box; turning off closes them all.
    if (!on) {
        for (QWidget *w :
             {static_cast<QWidget *>(ui->AddctAmountEd), static_cast<QWidget *>(ui->AddctGoInvtCk),
              static_cast<QWidget *>(ui->AddctEndInUnitDBCB),
              static_cast<QWidget *>(ui->AddctDateGetEd),
              static_cast<QWidget *>(ui->AddpytPayTypeCB), static_cast<QWidget *>(ui->AddpytDateEd),
              static_cast<QWidget *>(ui->AddpytPayToEd), static_cast<QWidget *>(ui->AddpytAmountEd),
              static_cast<QWidget *>(ui->AddpdtBankingEd),
              static_cast<QWidget *>(ui->AddpdtCheckNoEd),
              static_cast<QWidget *>(ui->AddpdtCheckDateEd),
              static_cast<QWidget *>(ui->AddpdtCrossCk),
              static_cast<QWidget *>(ui->AddpdtPayYeeCk)})
            w->setEnabled(false);
    }
    // The product box always stays open, since a new entry starts there.
    ui->AddctProdNameDBCB->setEnabled(true);
}

void TTradeForm::showEntry()
{
    const farmtables::TPurchaseRec &line = m_buf.line;
    QString name;
    if (line.ProdCode > 0) {
        stock::TProductRec product;
        m_data->ProdName(line.ProdCode, product, name, false);
    }
    ShowName(ui->AddctProdNameDBCB, name);
    ShowName(ui->AddctRemarkEd, line.Remark);
    ui->AddctDateEd->setText(dateText(line.Date));
    ui->AddctAmountEd->setText(amountText(line.Amount));
    ui->AddctPerAmountEd->setText(amountText(line.PerAmount));
    ui->AddctTotalValueEd->setText(amountText(line.TotalValue));
    ui->AddctDaysToGetEd->setText(QString::number(line.DaysToGet));
    ui->AddctCreditTermEd->setText(QString::number(line.CreditTerm));
    QString unitName;
    if (line.EndInUnit > 0)
        m_data->GetUnitName(line.EndInUnit, unitName);
    ShowName(ui->AddctEndInUnitDBCB, unitName);
    ui->AddctGoInvtCk->setChecked(line.GoInvt);
    ui->AddctGetGoodyCk->setChecked(line.GetGoody);
    ui->AddctDateGetEd->setText(dateText(line.DateGet));
    ui->AddctPaidCk->setChecked(line.Paid);
    QString typeName;
    // A stored code is turned back into its name for the box.
    if (m_buf.pay.PayType > 0)
        ZqUtil::CodeToName(m_data->CodeTB(), PayTypeGroup, m_buf.pay.PayType, typeName);
    ShowName(ui->AddpytPayTypeCB, typeName);
    ui->AddpytDateEd->setText(dateText(m_buf.pay.Date));
    ui->AddpytPayToEd->setText(m_buf.pay.PayTo);
    ui->AddpytAmountEd->setText(amountText(m_buf.pay.Amount));
    ui->AddpdtBankingEd->setText(m_buf.cheque.Banking);
    ui->AddpdtCheckNoEd->setText(m_buf.cheque.CheckNo);
    ui->AddpdtCheckDateEd->setText(dateText(m_buf.cheque.CheckDate));
    ui->AddpdtCrossCk->setChecked(m_buf.cheque.Cross);
    ui->AddpdtPayYeeCk->setChecked(m_buf.cheque.PayYee);
    // These boxes show whether the line already has a receipt or a delivery note; saveClick reads
    // them to decide which dialogs to open.
    ui->AddHasBillDataCk->setChecked(line.BillNo > 0);
    ui->AddHasInvoiceDataCk->setChecked(line.GetNo > 0);
    FillInventor();
}

void TTradeForm::FillInventor()
{
    // A zero divisor shows 0. With TotalStdUnit 500 and TotalUnit 10 the standard total reads
    // 500.00 (0.02) and the unit total 10.00 (50.00).
    auto ratio = [](double a, double b) { return b != 0 ? a / b : 0; };
    ui->ShowDateEd->setText(dateText(m_stock.Date));
    ui->ShowTotalStdUnitEd->setText(QStringLiteral("%1 (%2)").arg(
        Number2(m_stock.TotalStdUnit), Number2(ratio(m_stock.TotalUnit, m_stock.TotalStdUnit))));
    ui->ShowTotalUnitEd->setText(QStringLiteral("%1 (%2)").arg(
        Number2(m_stock.TotalUnit), Number2(ratio(m_stock.TotalStdUnit, m_stock.TotalUnit))));
    ui->ShowTotalValueEd->setText(Number2(m_stock.TotalValue));
    ui->ShowValueUnitEd->setText(Number2(ratio(m_stock.TotalValue, m_stock.TotalUnit)));
    ui->ShowValueStdUnitEd->setText(Number2(ratio(m_stock.TotalValue, m_stock.TotalStdUnit)));
}

bool TTradeForm::receivedBeforeLine(QLineEdit *dateGet)
{
    const farmtables::TPurchaseRec &line = m_buf.line;
    // Only a set delivery date earlier than the line's date is refused, for instance one two days
    // before the purchase; an empty one passes.
    if (!(line.DateGet > 0) || !(line.DateGet < line.Date))
        return false;
    core::ErrorSoundBox(pick(m_entry->isSale(), {"วันที่รับของต้องไม่ก่อนวันที่ซื้อ %1 ครับ !",
                                                 "วันที่ส่งของต้องไม่ก่อนวันที่สั่งขาย %1 ครับ !"})
                            .arg(dateText(line.Date)));
    stayOn(dateGet);
    return true;
}

void TTradeForm::checkDateGet(QLineEdit *edit, bool permitEmpty)
{
    farmtables::TPurchaseRec &line = m_buf.line;
    validateDate(edit, line.DateGet, permitEmpty, m_ctx.EarliestEntryDate, m_ctx.today,
                 m_ctx.today);
    if (receivedBeforeLine(edit)) {
        // A refused date falls back to today, so the stored date is always one that passes.
        line.DateGet = m_ctx.today;
        edit->setText(dateText(line.DateGet));
    }
}

void TTradeForm::setSave()
{
    ui->AddOkButton->setEnabled(EntryComplete(m_buf));
}

void TTradeForm::saveClick()
{
    // The focused field is put through its exit first, so its value is in the buffer before the
    // check.
    checkFocusedField();
    if (!EntryComplete(m_buf)) {
        setSave();
        return;
    }
    // The line's date may have moved past its receipt since the receipt was typed.
    if (m_buf.line.GetGoody && receivedBeforeLine(ui->AddctDateGetEd))
        return;
    // The check boxes are read before the save; documents are asked for only after it, once the
    // line has a number.
    const bool invoice = ui->AddHasInvoiceDataCk->isChecked();
    const bool bill = ui->AddHasBillDataCk->isChecked();
    const int no = m_entry->Save(m_buf, m_stock);
    // Zero or less means nothing was saved; the entry stays for another try.
    if (no <= 0) {
        ui->AddctProdNameDBCB->setFocus();
        return;
    }
    // The stock shown is read again so it includes the line just saved.
    FillInventor();
    addDocuments(no, invoice, bill);
    cancelClick();
}

// The delivery note and the receipt of a saved line, each its own change after its dialog.
void TTradeForm::addDocuments(int purchaseNo, bool invoice, bool bill)
{
    // Each document is saved on its own, so cancelling one dialog keeps the other.
    farmtables::TPurchaseRec line = m_buf.line;
    if (invoice) {
        farmtables::TInvoiceRec note = m_buf.invoice;
        if (askInvoice(line, purchaseNo, note))
            m_entry->SaveInvoice(purchaseNo, note);
    }
    if (bill) {
        farmtables::TBillRec receipt = m_buf.bill;
        if (askBill(line, purchaseNo, receipt))
            m_entry->SaveBill(purchaseNo, receipt);
    }
}

bool TTradeForm::askInvoice(const farmtables::TPurchaseRec &line, int purchaseNo,
                            farmtables::TInvoiceRec &note)
{
    stock::TProductRec product;
    stock::TScaleRec scale;
    stock::TCheckInvRec stock;
    // The product is read into locals, so the form's own product, scale and stock stay as they
    // are.
    m_entry->ReadProduct(line.ProdCode, product, scale, stock);
    TGetInvoice dialog(m_ctx, this);
    dialog.SetInvoiceData(line, scale, product, note, purchaseNo);
    // Only an accepted dialog changes note; on cancel the caller saves nothing.
    if (core::MainCommands::ExecModal(dialog) != QDialog::Accepted)
        return false;
    note = dialog.invoice();
    return true;
}

bool TTradeForm::askBill(const farmtables::TPurchaseRec &line, int purchaseNo,
                         farmtables::TBillRec &bill)
{
    TGetBill dialog(m_ctx, this);
    dialog.SetBillData(line, bill, purchaseNo);
    if (core::MainCommands::ExecModal(dialog) != QDialog::Accepted)
        return false;
    bill = dialog.bill();
    return true;
}

void TTradeForm::cancelClick()
{
    ClearEntryBuffers();
    showEntry();
    enablePurchaseFields(false);
    ui->AddOkButton->setEnabled(false);
    ui->AddctProdNameDBCB->setFocus();
    entryCleared();
}

// --- List page ----------------------------------------------------------------------------

int TTradeForm::currentNo()
{
    db::Table &lines = m_data->PurchaseTB();
    // 0 stands for no line, and every list action returns on it.
    if (!lines.isOpen() || lines.isEmpty())
        return 0;
    return lines.fieldByName(fld::PurchaseNo).asInteger();
}

void TTradeForm::searchExit(int tag)
{
    db::Table &lines = m_data->PurchaseTB();
    if (!lines.isOpen())
        return;
    // Finds a line through a document's row by a typed number (a bound value, never text of a
    // filter).
    auto viaDocument = [&](db::Table &docs, const QString &field, const QString &text) {
        if (text.trimmed().isEmpty())
            return;
        docs.refresh();
        if (docs.locate(field, {text.trimmed()}))
            lines.locate(fld::PurchaseNo, {docs.fieldByName(fld::PurchaseNo).asInteger()});
    };
    switch (tag) {
    case SearchCode: {
        // In number order the nearest number is found; otherwise the number itself.
        const int code = ZqUtil::StrToIntDef0(ui->ShowCodeEd->text());
        // findNearest needs the rows ordered by number; under any other index only an exact number
        // is found.
        if (lines.indexFieldNames().compare(fld::PurchaseNo, Qt::CaseInsensitive) == 0)
            lines.findNearest({code});
        else
            lines.locate(fld::PurchaseNo, {code});
        break;
    }
    case SearchDate:
        // A search date may be anything up to today, and it defaults to today.
        validateDate(ui->ShowDateED, m_searchDate, false, 0, m_ctx.today, m_ctx.today);
        findDate(lines, fld::Date, m_searchDate, farmtables::ind::DateInd);
        break;
    case SearchName: {
        stock::TProductRec product;
        const QString name = ui->ShowNameEd->currentText().trimmed();
        const int code = name.isEmpty() ? -1 : m_data->ProdCode(name, product, false);
        // An empty or unknown name leaves the rows filtered as they were.
        if (code > 0)
            filterRows(lines, fld::ProdCode, code);
        break;
    }
    // A cheque is found through its payment: cheque number gives PayNo, and PayNo gives the line's
    // PurchaseNo.
    case SearchCheckNo: {
        const QString text = ui->ShowCheckNoEd->text().trimmed();
        db::Table &cheques = m_data->PayDataTB();
        cheques.refresh();
        if (!text.isEmpty() && cheques.locate(fld::CheckNo, {text})) {
            db::Table &pays = m_data->PayableTB();
            pays.refresh();
            if (pays.locate(fld::PayNo, {cheques.fieldByName(fld::PayNo).asInteger()}))
                lines.locate(fld::PurchaseNo, {pays.fieldByName(fld::PurchaseNo).asInteger()});
        }
        break;
    }
    case SearchBillNo:
        viaDocument(m_data->PBillTB(), fld::BillNo, ui->ShowBillNoEd->text());
        break;
    case SearchInvoiceNo:
        viaDocument(m_data->PInvoiceTB(), fld::InvoiceNo, ui->ShowInvoiceNoEd->text());
        break;
    default:
        break;
    }
    // Every search ends by reloading the grid and the delete button, whether or not a row was
    // found.
    reloadGrid();
    updateDeleteButton();
}

void TTradeForm::currentRowShown()
{
    const int no = currentNo();
    if (no <= 0)
        return;
    db::Table &lines = m_data->PurchaseTB();
    ui->ShowCodeEd->setText(QString::number(no));
    ui->ShowDateED->setText(dateText(lines.fieldByName(fld::Date).asFloat()));
    ShowName(ui->ShowNameEd, lines.fieldByName(fld::ProdName).asString());
    ui->ShowTotalValueEd2->setText(Number2(lines.fieldByName(fld::TotalValue).asFloat()));
    stock::TScaleRec scale;
    m_data->ProdCodeGetScaleRec(lines.fieldByName(fld::ProdCode).asInteger(), scale);
    ui->ShowScaleEd->setText(scale.ScaleName);
    ui->ShowInvoiceNoEd->setText(lines.fieldByName(fld::GetNumber).asString());
    ui->ShowBillNoEd->setText(lines.fieldByName(fld::BillNumber).asString());
    ui->ShowCheckNoEd->setText(lines.fieldByName(fld::CheckNo).asString());
}

void TTradeForm::deleteClick()
{
    const int no = currentNo();
    if (no <= 0)
        return;
    // The row as it was seen on screen goes to Delete with its number.
    const db::FieldValues seen = m_entry->SeenRow();
    TradeLine back;
    if (m_entry->Delete(no, seen, back)) {
        // The deleted line is put back into the entry buffer with its product, so the entry page
        // shows it ready to be saved again.
        m_buf = back;
        m_buf.pay.PayClass = m_entry->payClass();
        m_entry->ReadProduct(back.line.ProdCode, m_product, m_scale, m_stock);
        ui->AmountLb->setText(stock::WithUnit(QStringLiteral("จำนวนสามัญรวม"), m_product.UnitCall));
        ui->PerAmountLb->setText(
            stock::WithUnit(QStringLiteral("จำนวนมาตรฐานรวม"), m_scale.ScaleName));
        core::messages().beep(core::Beep::Default);
        core::InfoBox(m_entry->DeletedText());
    }
    reloadGrid();
    updateDeleteButton();
}

void TTradeForm::resetTableClick()
{
    // The filter is dropped and the date order restored, and every search field is emptied.
    resetRows(m_data->PurchaseTB(), farmtables::ind::DateInd);
    for (QLineEdit *edit : {ui->ShowCodeEd, ui->ShowDateED, ui->ShowTotalValueEd2, ui->ShowScaleEd,
                            ui->ShowInvoiceNoEd, ui->ShowBillNoEd, ui->ShowCheckNoEd})
        edit->clear();
    ShowName(ui->ShowNameEd, QString());
    reloadGrid();
    updateDeleteButton();
}

void TTradeForm::printDataClick()
{
    // Each pair is a column and its printed width; the file id by kind picks the report.
    printTable(m_data->PurchaseTB(),
               {{fld::PurchaseNo, 10},
                {fld::Date, 12},
                {fld::ProdName, 30},
                {fld::PerAmount, 10},
                {fld::TotalValue, 10}},
               farmtables::ind::DateInd,
               m_entry->isSale() ? farmtables::File::Sold : farmtables::File::Purchase);
    reloadGrid();
}

void TTradeForm::printFormClick()
{
    const int no = currentNo();
    if (no <= 0)
        return;
    ShowOrderPreview(this, *m_data, m_entry->isSale(), no);
    reloadGrid();
}

void TTradeForm::documentClick(bool invoice)
{
    const int no = currentNo();
    if (no <= 0)
        return;
    farmtables::TPurchaseRec line;
    db::FieldValues seen;
    // A line that cannot be read opens no dialog.
    if (!m_entry->Pick(no, line, seen))
        return;
    if (invoice) {
        // The line's present document data is what the dialog starts from.
        farmtables::TInvoiceRec note = m_entry->InvoiceOf(line);
        if (askInvoice(line, no, note))
            m_entry->SaveInvoice(no, note);
    } else {
        farmtables::TBillRec bill = m_entry->BillOf(line);
        if (askBill(line, no, bill))
            m_entry->SaveBill(no, bill);
    }
    reloadGrid();
}

// --- Receive page -------------------------------------------------------------------------

bool TTradeForm::pickCurrentLine()
{
    const int no = currentNo();
    // A missing row or a failed read leaves the receive or pay page without a line.
    if (no <= 0 || !m_entry->Pick(no, m_buf.line, m_seen))
        return false;
    // Reading the line runs over every line: the grid stands on the chosen one again.
    m_data->PurchaseTB().locate(fld::PurchaseNo, {no});
    return true;
}

void TTradeForm::getGoodyClick()
{
    if (!pickCurrentLine())
        return;
    farmtables::TPurchaseRec &line = m_buf.line;
    // Receiving starts as today and received; the user may change the date in getExit.
    line.DateGet = m_ctx.today;
    line.GetGoody = true;
    m_entry->ReadProduct(line.ProdCode, m_product, m_scale, m_stock);
    if (m_entry->isSale()) {
        // A sale of a stocked product with nothing in stock cannot be sent, and the picked line is
        // dropped.
        if (farmtables::KeepInStock(m_product.ProdClass) && !(m_stock.TotalStdUnit > 0)) {
            core::ErrorSoundBox(QStringLiteral("ไม่มีสินค้าให้ส่งครับ!"));
            ClearEntryBuffers();
            return;
        }
        line.ValueDrawn = DrawnValue(line.PerAmount, m_stock);
    }
    for (QWidget *w :
         {static_cast<QWidget *>(ui->GdDateGetEd), static_cast<QWidget *>(ui->GdPerAmountEd),
          static_cast<QWidget *>(ui->GdTotalValueEd), static_cast<QWidget *>(ui->HasInvoiceCk),
          static_cast<QWidget *>(ui->GdSaveButton), static_cast<QWidget *>(ui->GdCancelButton)})
        w->setEnabled(true);
    // As on the entry page, only pigs have a head count.
    ui->GdAmountEd->setEnabled(IsPigClass(m_product.ProdClass));
    ui->HasInvoiceCk->setChecked(false);
    ui->GdDateGetEd->setText(dateText(line.DateGet));
    ui->GdAmountEd->setText(Number2(line.Amount));
    ui->GdPerAmountEd->setText(Number2(line.PerAmount));
    ui->GdTotalValueEd->setText(Number2(line.TotalValue));
    ui->GdDateGetEd->setFocus();
}

void TTradeForm::getExit(int tag)
{
    farmtables::TPurchaseRec &line = m_buf.line;
    switch (tag) {
    case GdDateGet:
        checkDateGet(ui->GdDateGetEd, false);
        break;
    case GdAmount:
        // An invalid head count keeps its old value.
        validateFloat(ui->GdAmountEd, line.Amount, 0, 1000000, line.Amount);
        break;
    case GdPerAmount:
        // The standard quantity must be at least 1, with the head count as the factor.
        validateMul(ui->GdPerAmountEd, line.PerAmount, 1, 100000000, line.Amount, line.PerAmount);
        break;
    case GdTotalValue:
        // The value's factor is the standard quantity when the product is priced by standard unit,
        // otherwise the head count.
        validateMul(ui->GdTotalValueEd, line.TotalValue, 0, 100000000,
                    m_product.PriceStd ? line.PerAmount : line.Amount, line.TotalValue);
        break;
    default:
        break;
    }
}

void TTradeForm::getSaveClick()
{
    checkFocusedField();
    // Without a picked line, or with a delivery date before the line's date, nothing is saved.
    if (m_buf.line.PurchaseNo <= 0 || receivedBeforeLine(ui->GdDateGetEd))
        return;
    const int no = m_buf.line.PurchaseNo;
    // A delivery note is asked for only after the receipt has been stored, and only when its box
    // is ticked.
    if (m_entry->Receive(m_buf.line, m_seen, m_stock) && ui->HasInvoiceCk->isChecked()) {
        farmtables::TInvoiceRec note;
        if (askInvoice(m_buf.line, no, note))
            m_entry->SaveInvoice(no, note);
    }
    getCancelClick();
}

void TTradeForm::getCancelClick()
{
    // entryCleared runs before the buffers clear, then the fields are emptied and locked until the
    // next line is picked.
    entryCleared(ui->GetGoodyPage);
    ClearEntryBuffers();
    for (QLineEdit *edit : {ui->GdDateGetEd, ui->GdAmountEd, ui->GdPerAmountEd, ui->GdTotalValueEd})
        edit->clear();
    for (QWidget *w :
         {static_cast<QWidget *>(ui->GdDateGetEd), static_cast<QWidget *>(ui->GdAmountEd),
          static_cast<QWidget *>(ui->GdPerAmountEd), static_cast<QWidget *>(ui->GdTotalValueEd),
          static_cast<QWidget *>(ui->HasInvoiceCk), static_cast<QWidget *>(ui->GdSaveButton),
          static_cast<QWidget *>(ui->GdCancelButton)})
        w->setEnabled(false);
    core::ShowTableInGrid(ui->GetGoodyGrid, &m_data->PurchaseTB(),
                          {fld::PurchaseNo, fld::DateThai, fld::ProdName, fld::PerAmountX,
                           fld::DateGetThai, fld::GetGoodyThai, fld::Amount, fld::PaidThai,
                           fld::PayNo, fld::ProcStatus});
    // Under the not-received filter an empty table means nothing is left to receive.
    ui->GetGoodyButton->setEnabled(!m_data->PurchaseTB().isEmpty());
    ui->GetGoodyGrid->setFocus();
}

// --- Pay page -------------------------------------------------------------------------------

void TTradeForm::payGoodyClick()
{
    if (!pickCurrentLine())
        return;
    m_entry->ReadProduct(m_buf.line.ProdCode, m_product, m_scale, m_stock);
    // Payment starts as paid today for the line's full value.
    m_buf.line.Paid = true;
    m_buf.pay.PayClass = m_entry->payClass();
    m_buf.pay.Date = m_ctx.today;
    m_buf.pay.Amount = m_buf.line.TotalValue;
    for (QWidget *w :
         {static_cast<QWidget *>(ui->PaypytDateEd), static_cast<QWidget *>(ui->PaypytPayTypeCB),
          static_cast<QWidget *>(ui->PaypytPayToEd), static_cast<QWidget *>(ui->PaypytAmountEd),
          static_cast<QWidget *>(ui->HasBillCk), static_cast<QWidget *>(ui->PayCancelButton)})
        w->setEnabled(true);
    ui->HasBillCk->setChecked(false);
    showPayment();
    ui->PaypytDateEd->setFocus();
}

void TTradeForm::showPayment()
{
    ui->PaypytDateEd->setText(dateText(m_buf.pay.Date));
    QString typeName;
    if (m_buf.pay.PayType > 0)
        ZqUtil::CodeToName(m_data->CodeTB(), PayTypeGroup, m_buf.pay.PayType, typeName);
    ShowName(ui->PaypytPayTypeCB, typeName);
    ui->PaypytPayToEd->setText(m_buf.pay.PayTo);
    ui->PaypytAmountEd->setText(amountText(m_buf.pay.Amount));
    ui->PaypdtBankingEd->setText(m_buf.cheque.Banking);
    ui->PayPdtCheckDateEd->setText(dateText(m_buf.cheque.CheckDate));
    ui->PaypdtCheckNoEd->setText(m_buf.cheque.CheckNo);
    ui->PaypdtCrossCk->setChecked(m_buf.cheque.Cross);
    ui->PaypdtPayYeeCk->setChecked(m_buf.cheque.PayYee);
    // Save needs Paid and every field PaymentComplete asks for.
    ui->PaySaveButton->setEnabled(m_buf.line.Paid && PaymentComplete(m_buf.pay, m_buf.cheque));
}

void TTradeForm::payExit(int tag)
{
    switch (tag) {
    case PayPageDate:
        validateDate(ui->PaypytDateEd, m_buf.pay.Date, false, m_ctx.EarliestEntryDate, m_ctx.today,
                     m_ctx.today);
        break;
    case PayPageType:
        payTypeExit(ui->PaypytPayTypeCB, ui->PaypdtCrossCk, ui->PaypdtPayYeeCk, ui->PaypdtBankingEd,
                    ui->PaypdtCheckNoEd, ui->PayPdtCheckDateEd);
        break;
    case PayPageTo:
        m_buf.pay.PayTo = ui->PaypytPayToEd->text().left(30);
        break;
    case PayPageAmount:
        // An unset amount takes the line's total; the ceiling is 100000000 for a sale and
        // 1000000000 for a purchase.
        if (m_buf.pay.Amount == 0)
            m_buf.pay.Amount = m_buf.line.TotalValue;
        validateFloat(ui->PaypytAmountEd, m_buf.pay.Amount, 0,
                      m_entry->isSale() ? 100000000 : 1000000000, m_buf.line.TotalValue);
        break;
    case PayPageBanking:
        m_buf.cheque.Banking = ui->PaypdtBankingEd->text().left(30);
        break;
    case PayPageCheckDate:
        validateDate(ui->PayPdtCheckDateEd, m_buf.cheque.CheckDate, false, m_ctx.EarliestEntryDate,
                     m_ctx.today + 365, m_ctx.today);
        break;
    case PayPageCheckNo:
        m_buf.cheque.CheckNo = ui->PaypdtCheckNoEd->text().left(10);
        break;
    default:
        break;
    }
    ui->PaySaveButton->setEnabled(m_buf.line.Paid && PaymentComplete(m_buf.pay, m_buf.cheque));
}

void TTradeForm::paySaveClick()
{
    checkFocusedField();
    // The same checks that enable Save are run again, since checkFocusedField may have changed the
    // buffer.
    if (!m_buf.line.Paid || m_buf.line.PurchaseNo <= 0 || !PaymentComplete(m_buf.pay, m_buf.cheque))
        return;
    // Another amount becomes the line's value, so a part payment would close the line with
    // the rest owed gone: the clerk says so first, and No goes back to the amount.
    if (PaymentRevaluesLine(m_buf.pay.Amount, m_buf.line.TotalValue) &&
        !core::ConfirmedDiscard(
            QStringLiteral("มูลค่าของรายการนี้จะเปลี่ยนจาก %1 บาท เป็น %2 บาท ตามจำนวนที่%3 "
                           "ต้องการบันทึกหรือไม่ ?")
                .arg(moneyText(m_buf.line.TotalValue), moneyText(m_buf.pay.Amount),
                     pick(m_entry->isSale(), {"จ่าย", "รับ"})))) {
        ui->PaypytAmountEd->setFocus();
        ui->PaypytAmountEd->selectAll();
        return;
    }
    // The receipt is asked first: its row joins the payment's change.
    bool withBill = false;
    if (ui->HasBillCk->isChecked()) {
        // The receipt is asked with the amount actually paid as its value, on a copy, so the
        // line's own total stays as it was until Pay.
        farmtables::TPurchaseRec priced = m_buf.line;
        priced.TotalValue = m_buf.pay.Amount;
        withBill = askBill(priced, m_buf.line.PurchaseNo, m_buf.bill);
    }
    // Pay receives the row seen when the line was picked and whether a receipt joins the change.
    m_entry->Pay(m_buf, m_seen, withBill);
    payCancelClick();
}

void TTradeForm::payCancelClick()
{
    // As on the receive page, the buffers clear and every field locks until another line is
    // picked.
    entryCleared(ui->PayGoodyPage);
    ClearEntryBuffers();
    showPayment();
    for (QWidget *w :
         {static_cast<QWidget *>(ui->PaypytDateEd), static_cast<QWidget *>(ui->PaypytPayTypeCB),
          static_cast<QWidget *>(ui->PaypytPayToEd), static_cast<QWidget *>(ui->PaypytAmountEd),
          static_cast<QWidget *>(ui->PaypdtBankingEd),
          static_cast<QWidget *>(ui->PayPdtCheckDateEd),
          static_cast<QWidget *>(ui->PaypdtCheckNoEd), static_cast<QWidget *>(ui->PaypdtCrossCk),
          static_cast<QWidget *>(ui->PaypdtPayYeeCk), static_cast<QWidget *>(ui->HasBillCk),
          static_cast<QWidget *>(ui->PaySaveButton), static_cast<QWidget *>(ui->PayCancelButton)})
        w->setEnabled(false);
    core::ShowTableInGrid(ui->PayGoodyGrid, &m_data->PurchaseTB(),
                          {fld::PurchaseNo, fld::DateThai, fld::ProdName, fld::PerAmountX,
                           fld::TotalValue, fld::Amount, fld::CreditTerm, fld::GoInvtThai,
                           fld::GetGoodyThai, fld::DateGetThai, fld::PaidThai, fld::PayNo,
                           fld::ProcStatus});
    // Under the not-paid filter an empty table means nothing is left to pay.
    ui->PayGoodyButton->setEnabled(!m_data->PurchaseTB().isEmpty());
    ui->PayGoodyGrid->setFocus();
}

// --- Pages ----------------------------------------------------------------------------------

void TTradeForm::leavePage(int page)
{
    db::Table &lines = m_data->PurchaseTB();
    switch (page) {
    // The numbers are the tab pages; only the list page binds the shared grid, and the receive and
    // pay pages each show their own.
    case 1:
        bindGrid(nullptr);
        break;
    case 2:
        core::ShowTableInGrid(ui->GetGoodyGrid, nullptr);
        ClearEntryBuffers();
        break;
    case 3:
        core::ShowTableInGrid(ui->PayGoodyGrid, nullptr);
        ClearEntryBuffers();
        break;
    default:
        break;
    }
    // Any page's filter is dropped on leaving, so the next page starts from all lines.
    if (lines.isOpen()) {
        lines.setFiltered(false);
        lines.setFilter(QString());
    }
}

void TTradeForm::pageChanged(int page)
{
    // The old page is left before m_page changes, so leavePage cleans up the page that is actually
    // going.
    leavePage(m_page);
    m_page = page;
    db::Table &lines = m_data->PurchaseTB();
    if (lines.isOpen()) {
        // Every page starts in date order, with the rows read again.
        lines.setIndexName(farmtables::ind::DateInd);
        lines.refresh();
    }
    switch (page) {
    case 0:
        showEntry();
        // The entry fields open only when the buffer already holds a product, as after
        // deleteClick.
        enablePurchaseFields(m_buf.line.ProdCode > 0);
        setSave();
        ui->AddctProdNameDBCB->setFocus();
        break;
    case 1:
        // This column order sets the positions that ListColours colours by.
        bindGrid(&lines, {fld::PurchaseNo,   fld::DateThai,    fld::ProdName,      fld::PerAmountX,
                          fld::TotalValue,   fld::Amount,      fld::PaidThai,      fld::GoInvtThai,
                          fld::GetGoodyThai, fld::DateGetThai, fld::EndInUnitName, fld::CreditTerm,
                          fld::DaysToGet,    fld::PayNo,       fld::PayType,       fld::PayTo,
                          fld::Banking,      fld::CheckDate,   fld::CheckNo,       fld::BillDate,
                          fld::BillNumber,   fld::BillRef,     fld::GetDate,       fld::GetNumber,
                          fld::GetRef,       fld::ProcStatus});
        updateDeleteButton();
        ui->EditGrid->setFocus();
        break;
    case 2:
        // The receive page shows only lines not yet received.
        lines.setFilter(QStringLiteral("NOT ") + fld::GetGoody);
        lines.setFiltered(true);
        getCancelClick();
        break;
    case 3:
        // The pay page shows only lines not yet paid.
        lines.setFilter(QStringLiteral("NOT ") + fld::Paid);
        lines.setFiltered(true);
        payCancelClick();
        break;
    default:
        break;
    }
}

std::unique_ptr<QDialog> CreatePurchaseForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TPurchase>(ctx, owner);
}

std::unique_ptr<QDialog> CreateSoldForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TSold>(ctx, owner);
}

} // namespace trading
