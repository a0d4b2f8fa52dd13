/*
 * Runs the pig price screen's three pages: the show page lists one day's prices, the add page
 * enters a new price, and the edit page browses saved prices of a chosen product to correct or
 * delete them. Each field's exit check writes into m_price, then enables that page's save button
 * when PriceCanSave accepts the record with the product's scale code. The scale decides the
 * pricing form: by weight only a per-kg price is entered, by head a set weight, its price and a
 * per-kg price above it. An edit keeps the row as read in m_seen and passes it to PutPigPrice
 * beside the changed record.
 */
#include "trading/forms/pigpriceform.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/zqutilnumbers.h"
#include "db/fileset.h"
#include "db/table.h"
#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "trading/forms/pigformkit.h"
#include "trading/pigentry.h"
#include "trading/pigrules.h"
#include "ui_pigpriceform.h"

#include <QDir>

namespace trading {

namespace fld = farmtables::fld;
using core::ShowTableInGrid;

namespace {

// Label texts swapped in by choosePricingForm: the first for by-head pricing, the second for
// by-weight.
const QString PerKgAbove = QStringLiteral("นน.เกินคิด กก ละ ? บาท");
const QString PerKg = QStringLiteral("ราคา กก.ละ");

// The three amounts: their ranges and defaults.
struct AmountRule {
    // The TPigPriceRec field this rule fills; checkAmounts writes through m_price.*member.
    double farmtables::TPigPriceRec::*member;
    double min, max, defaultValue;
};
// fieldExit indexes this array with a tag's offset from its page's first amount tag, so the rows
// must keep this order. For example EditPerAmountPrice minus EditStdAmount gives 2, the per-kg
// rule: range 1 to 300, default 40.
constexpr AmountRule Amounts[3] = {{&farmtables::TPigPriceRec::StdAmount, 1, 150, 12},
                                   {&farmtables::TPigPriceRec::AmountPrice, 1, 100000, 750},
                                   {&farmtables::TPigPriceRec::PerAmountPrice, 1, 300, 40}};

} // namespace

TPigPrice::TPigPrice(core::GlobalContext &ctx, QWidget *parent)
    : TPigStockForm(ctx, parent), ui(std::make_unique<Ui::TPigPrice>()), m_showDate(ctx.today)
{
    ui->setupUi(this);
    PrepareDayPriceList(ctx.programpath, ctx.zqPrivateDir);
    m_data->OpenPigPriceFile();
    fillProductBoxes({ui->AddProdNameDBCB, ui->EditProdNameDBCB});
    core::PrepareReadOnlyGrid(ui->ShowPriceGrid);
    ShowTableInGrid(ui->ShowPriceGrid, &m_data->ShowPriceTB(), {}, {200, 110, 110});
    // PriceNo is the key column here; currentKey later passes its value to GetPriceRecord and
    // DeletePigPrice as a price number.
    setBrowsed(
        {&m_data->PigPriceTB(),
         fld::PriceNo,
         {fld::DateThai, fld::StdAmount, fld::AmountPrice, fld::PerAmountPrice, fld::PriceNo},
         {120, 110, 110, 150},
         farmtables::ind::ProdCodeDateInd,
         {}});
    setUpBrowse(ui->EditGrid, ui->EditSteer, nullptr, nullptr);
    tagField(ui->AddDateEd, AddDate);
    tagField(ui->AddProdNameDBCB, AddProduct);
    tagField(ui->AddStdAmountED, AddStdAmount);
    tagField(ui->AddAmountPriceEd, AddAmountPrice);
    tagField(ui->AddPerAmountPriceEd, AddPerAmountPrice);
    tagField(ui->EditDateEd, EditDate);
    tagField(ui->EditStdAmountEd, EditStdAmount);
    tagField(ui->EditAmountPriceEd, EditAmountPrice);
    tagField(ui->EditPerAmountPriceEd, EditPerAmountPrice);
    tagField(ui->ShowDateEd, ShowDate);
    tagField(ui->EditProdNameDBCB, EditProduct);
    // A field left toward one of these buttons counts as a quiet exit, which the product fields
    // use to skip their lookup.
    setQuietTargets({ui->AddDone, ui->AddCancel, ui->EditDone, ui->EditCancel, ui->ShowDone});

    connect(ui->ShowSearch, &QPushButton::clicked, this, &TPigPrice::ShowSearchClick);
    connect(ui->ShowPrint, &QPushButton::clicked, this, [this] {
        // The grid is detached while ShowPriceTB is printed and reattached afterwards with the
        // same column widths.
        ShowTableInGrid(ui->ShowPriceGrid, nullptr);
        printTable(m_data->ShowPriceTB(),
                   {{fld::PigName, 15},
                    {fld::StdAmount, 10},
                    {fld::AmountPrice, 10},
                    {fld::PerAmountPrice, 14}},
                   {}, QStringLiteral("ราคาสุกรวันที่ ") + DateText(m_showDate));
        ShowTableInGrid(ui->ShowPriceGrid, &m_data->ShowPriceTB(), {}, {200, 110, 110});
    });
    connect(ui->EditPrint, &QPushButton::clicked, this, [this] {
        printBrowsed({{fld::ProdName, 15},
                      {fld::DateThai, 15},
                      {fld::StdAmount, 10},
                      {fld::AmountPrice, 14},
                      {fld::PerAmountPrice, 14}},
                     farmtables::File::PigPrice);
    });
    for (QPushButton *done : {ui->ShowDone, ui->AddDone, ui->EditDone})
        connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->AddSave, &QPushButton::clicked, this, &TPigPrice::addSaveClick);
    setUpEntry(ui->AddPage, ui->AddSave, ui->AddCancel, [this] { addCancelClick(); });
    connect(ui->EditEdit, &QPushButton::clicked, this, &TPigPrice::editEditClick);
    connect(ui->EditSave, &QPushButton::clicked, this, &TPigPrice::editSaveClick);
    // A price row taken to be corrected is the edit page's entry; its product only finds rows.
    setUpEntry(ui->EditPage, ui->EditSave, ui->EditCancel, [this] { editCancelClick(); });
    lookupField(ui->EditProdNameDBCB);
    connect(ui->EditDel, &QPushButton::clicked, this, &TPigPrice::editDelClick);
    connect(ui->PageControl, &QTabWidget::currentChanged, this, &TPigPrice::pageChanged);

    // The reset drops the date, so the add date is then set to the working date.
    clearRecords(false);
    m_price.Date = ctx.today;
    ui->PageControl->setCurrentWidget(ui->ShowPage);
    m_lastPage = ui->ShowPage;
    ui->AddDateEd->setText(DateText(m_price.Date));
    ui->ShowDateEd->setText(DateText(m_showDate));
    ui->AddSave->setEnabled(false);
    ui->EditSave->setEnabled(false);
    ui->ShowDateEd->setFocus();
}

TPigPrice::~TPigPrice()
{
    // Both grids are detached before the price file they show is closed.
    bindGrid(nullptr);
    ShowTableInGrid(ui->ShowPriceGrid, nullptr);
    m_data->ClosePigPriceFile();
}

void TPigPrice::clearRecords(bool keepDate)
{
    // The date is read before the reset, so a kept date carries into the next entry.
    const double date = m_price.Date;
    m_prod = {};
    m_scale = {};
    m_price = {};
    if (keepDate)
        m_price.Date = date;
}

void TPigPrice::checkAmounts(int which, QLineEdit *edit)
{
    const AmountRule &rule = Amounts[which];
    QString typed = edit->text();
    // The validator may rewrite the text and stores the value in the rule's member of m_price,
    // within the rule's range and default.
    ZqUtil::ValidateFloatText(typed, 2, m_price.*rule.member, rule.min, rule.max, rule.defaultValue,
                              false);
    edit->setText(typed);
}

// Scale 10 prices by the kg alone: no set weight and no price at it.
void TPigPrice::choosePricingForm(bool editPage)
{
    QLineEdit *std = editPage ? ui->EditStdAmountEd : ui->AddStdAmountED;
    QLineEdit *price = editPage ? ui->EditAmountPriceEd : ui->AddAmountPriceEd;
    QLabel *stdLabel = editPage ? ui->EditStdAmountLb : ui->AddStdAmountLb;
    QLabel *priceLabel = editPage ? ui->EditAmountPriceLb : ui->AddAmountPriceLb;
    QLabel *perLabel = editPage ? ui->EditPerAmountPriceLb : ui->AddPerAmountPriceLb;
    // By weight, the set weight and its price are zeroed and blanked, so figures left from a
    // by-head product cannot be saved with this one.
    if (m_scale.ScaleCode == PigScale::ByWeight) {
        m_price.StdAmount = m_price.AmountPrice = 0;
        ShowField(std, stdLabel, false);
        ShowField(price, priceLabel, false);
        perLabel->setText(PerKg);
    } else if (m_scale.ScaleCode == PigScale::ByHead) {
        std->setEnabled(true);
        price->setEnabled(true);
        stdLabel->setEnabled(true);
        priceLabel->setEnabled(true);
        perLabel->setText(PerKgAbove);
    }
}

void TPigPrice::fieldExit(int tag, bool towardsQuiet)
{
    // Date and amount tags break out to the save-button update at the end; the product, show-date
    // and unknown tags return before it.
    switch (tag) {
    case AddDate:
    case EditDate:
        CheckDate(tag == AddDate ? ui->AddDateEd : ui->EditDateEd, m_price.Date, m_ctx);
        break;
    case AddProduct: {
        // A quiet exit skips the lookup, so moving to a button such as Cancel leaves the product
        // as it was.
        if (towardsQuiet)
            return;
        // A negative result from productOf is stored as 0, so no scale is read and the pricing
        // form is left unchanged.
        m_price.ProdCode = qMax(0, productOf(ui->AddProdNameDBCB, m_prod));
        m_scale = {};
        if (m_price.ProdCode > 0) {
            QString name;
            m_data->ScaleName(m_prod.StdUnit, m_scale, name, true);
        }
        // Only a pig scale switches the pricing form; focus then moves to the first field that
        // form uses.
        if (m_price.ProdCode > 0 && m_scale.IsPig) {
            choosePricingForm(false);
            if (m_scale.ScaleCode == PigScale::ByWeight)
                ui->AddPerAmountPriceEd->setFocus();
            else if (m_scale.ScaleCode == PigScale::ByHead)
                ui->AddStdAmountED->setFocus();
        }
        break;
    }
    case AddStdAmount:
    case AddAmountPrice:
    case AddPerAmountPrice:
        checkAmounts(tag - AddStdAmount, tag == AddStdAmount     ? ui->AddStdAmountED
                                         : tag == AddAmountPrice ? ui->AddAmountPriceEd
                                                                 : ui->AddPerAmountPriceEd);
        break;
    case EditStdAmount:
    case EditAmountPrice:
    case EditPerAmountPrice:
        checkAmounts(tag - EditStdAmount, tag == EditStdAmount     ? ui->EditStdAmountEd
                                          : tag == EditAmountPrice ? ui->EditAmountPriceEd
                                                                   : ui->EditPerAmountPriceEd);
        break;
    case ShowDate:
        CheckDate(ui->ShowDateEd, m_showDate, m_ctx);
        return;
    case EditProduct: {
        if (towardsQuiet)
            return;
        stock::TProductRec product;
        // A name that finds no product keeps the previous product, scale and grid; only the
        // buttons are refreshed.
        if (productOf(ui->EditProdNameDBCB, product) > 0) {
            m_prod = product;
            QString name;
            m_data->ScaleName(m_prod.StdUnit, m_scale, name, true);
            choosePricingForm(true);
            reloadGrid();
        }
        setButton();
        return;
    }
    default:
        return;
    }
    const bool can = PriceCanSave(m_price, m_scale.ScaleCode);
    // Tags numbered below EditDate belong to the add page, so this picks the save button of the
    // page being typed on.
    if (tag < EditDate)
        ui->AddSave->setEnabled(can);
    else
        ui->EditSave->setEnabled(can);
}

void TPigPrice::setButton()
{
    // Edit and delete work only while the browsed grid has a current row with a positive key.
    const bool rows = currentKey() > 0;
    ui->EditEdit->setEnabled(rows);
    ui->EditDel->setEnabled(rows);
}

void TPigPrice::addSaveClick()
{
    checkFocusedField();
    if (!PriceCanSave(m_price, m_scale.ScaleCode))
        return;
    if (SavePigPrice(*m_data, m_price) < 0)
        return; // told; the entry stays
    // A saved price clears the entry, but the date is kept for the next price.
    addCancelClick();
}

void TPigPrice::addCancelClick()
{
    clearRecords(true);
    ShowName(ui->AddProdNameDBCB, QString());
    for (QLineEdit *edit : {ui->AddStdAmountED, ui->AddAmountPriceEd, ui->AddPerAmountPriceEd})
        edit->clear();
    ui->AddSave->setEnabled(false);
    ui->AddDateEd->setFocus();
    entryCleared();
}

void TPigPrice::editEditClick()
{
    // A missing row or a failed read leaves the page untouched.
    const int priceNo = currentKey();
    if (priceNo <= 0 || m_data->GetPriceRecord(m_price, priceNo) < 0)
        return;
    // m_seen keeps the row as read, for PutPigPrice to compare against at save.
    m_seen = m_price;
    // The product's scale is read so PriceCanSave judges the edited figures by it.
    m_data->ProdCodeGetScaleRec(m_price.ProdCode, m_scale);
    ui->EditDateEd->setText(DateText(m_price.Date));
    ui->EditStdAmountEd->setText(Number2(m_price.StdAmount));
    ui->EditAmountPriceEd->setText(Number2(m_price.AmountPrice));
    ui->EditPerAmountPriceEd->setText(Number2(m_price.PerAmountPrice));
    ui->EditDateEd->setFocus();
    ui->EditEdit->setEnabled(false);
    ui->EditDel->setEnabled(false);
    // The product box, edit and delete stay locked until editCancelClick, after a save or a
    // cancel.
    ui->EditProdNameDBCB->setEnabled(false);
}

void TPigPrice::editSaveClick()
{
    checkFocusedField();
    // A PriceNo of 0 or less means no row was taken to be edited.
    if (m_price.PriceNo <= 0 || !PriceCanSave(m_price, m_scale.ScaleCode))
        return;
    if (!PutPigPrice(*m_data, m_price, m_seen)) {
        // Told; the user's figures stay. The grid shows the row as it now is, and a second
        // save, made knowing it, corrects that.
        farmtables::TPigPriceRec now;
        if (m_data->GetPriceRecord(now, m_price.PriceNo) >= 0)
            m_seen = now;
        reloadGrid();
        return;
    }
    // Cancel clears the entry and unlocks the product box before the grid is reloaded.
    editCancelClick();
    reloadGrid();
}

void TPigPrice::editCancelClick()
{
    // Only the price is cleared; m_prod and m_scale stay, so the chosen product keeps its scale
    // for the next edit.
    m_price = {};
    ui->EditSave->setEnabled(false);
    for (QLineEdit *edit :
         {ui->EditDateEd, ui->EditStdAmountEd, ui->EditAmountPriceEd, ui->EditPerAmountPriceEd})
        edit->clear();
    setButton();
    ui->EditProdNameDBCB->setEnabled(true);
    ui->EditProdNameDBCB->setFocus();
    entryCleared(ui->EditPage);
}

void TPigPrice::editDelClick()
{
    const int priceNo = currentKey();
    if (priceNo > 0)
        DeletePigPrice(*m_data, priceNo); // at once, as the button says
    reloadGrid();
    setButton();
}

void TPigPrice::ShowSearchClick()
{
    checkFocusedField();
    // Both grids are detached while ListPricesOfDay refills ShowPriceTB for the date, then the
    // show grid is reattached.
    ShowTableInGrid(ui->ShowPriceGrid, nullptr);
    bindGrid(nullptr);
    ListPricesOfDay(*m_data, m_showDate);
    ShowTableInGrid(ui->ShowPriceGrid, &m_data->ShowPriceTB(), {}, {200, 110, 110});
}

void TPigPrice::pageChanged(int page)
{
    QWidget *shown = ui->PageControl->widget(page);
    // Leaving the edit page detaches its browse grid.
    if (m_lastPage == ui->EditPage)
        bindGrid(nullptr);
    m_lastPage = shown;
    if (shown == ui->EditPage) {
        ui->EditSave->setEnabled(false);
        // The entry is cleared but its date kept, and the browse is entered afresh.
        clearRecords(true);
        enterBrowse();
        db::Table &products = m_data->ProductTB();
        // The product table's current row, if any, gives the box's starting name.
        if (products.isOpen() && !products.isEmpty())
            ShowName(ui->EditProdNameDBCB, products.fieldByName(fld::ProdName).asString());
        setButton();
        ui->EditProdNameDBCB->setFocus();
    } else if (shown == ui->AddPage) {
        clearRecords(true);
        ui->AddSave->setEnabled(false);
        ui->AddDateEd->setFocus();
    } else {
        ui->ShowDateEd->setFocus();
    }
}

// The form is returned owned by the caller, with owner as its Qt parent.
std::unique_ptr<QDialog> CreatePigPriceForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TPigPrice>(ctx, owner);
}

} // namespace trading
