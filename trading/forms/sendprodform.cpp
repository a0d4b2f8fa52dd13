/*
 * Records a product sent from one farm unit to another on an entry page, and finds, prints and
 * deletes those transfers on a browse page bound to SendProdTB. The constructor opens the transfer
 * files, fills the unit and product boxes and tags every field, so the base form's focus handling
 * calls fieldExit with the tag of the field being left. Each exit stores its value in m_rec and
 * then runs testTransfer over the whole record, whose result enables Save. m_prod, m_scale and
 * m_price hold the chosen product, its standard scale and the price in force; they are read again
 * whenever the product or the date changes. saveClick checks everything once more before
 * SaveTransfer, then clears the entry but keeps the date.
 */
#include "trading/forms/sendprodform.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/zqutilnumbers.h"
#include "db/table.h"
#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "trading/forms/pigformkit.h"
#include "trading/pigentry.h"
#include "trading/pigrules.h"
#include "ui_sendprodform.h"

namespace trading {

namespace fld = farmtables::fld;

TSendProd::TSendProd(core::GlobalContext &ctx, QWidget *parent)
    : TPigStockForm(ctx, parent), ui(std::make_unique<Ui::TSendProd>())
{
    ui->setupUi(this);
    // The date is set before initRecord, which keeps m_rec.Date while it empties the rest, so a
    // new form starts on today's date.
    m_rec.Date = ctx.today;
    // Every lookup below reads these files, so they are opened first; the destructor closes them.
    m_data->OpenSendProdFiles();
    fillUnitBoxes({ui->AddSendUnitDBCB, ui->AddGetUnitDBCB, ui->SendUnitEd, ui->GetUnitEd});
    fillProductBoxes({ui->AddProdNameDBCB, ui->ProdNameEd});
    // A failed lookup, which is a negative number, is clamped to 0, the same value the other
    // TransferReceiver calls pass for this argument.
    m_office = qMax(0, m_data->GetUnitNumber(QStringLiteral("สำนักงาน")));
    // The browse lists SendProdTB keyed on SendNo, with these columns and widths, and takes the
    // date index both for its order and for date searches.
    setBrowsed({&m_data->SendProdTB(),
                fld::SendNo,
                {fld::SendUnitName, fld::ProdName, fld::DateThai, fld::GetUnitName, fld::Amount,
                 fld::PerAmountX, fld::SendNo},
                {90, 180, 110, 90},
                farmtables::ind::DateInd,
                farmtables::ind::DateInd});
    setUpBrowse(ui->EditGrid, ui->EditSteer, ui->Highlight, ui->EditDelete);
    // Entry tags count up from 0 and search tags from 20, so fieldExit's one switch can tell them
    // apart; a new field needs a tag from the right group.
    tagField(ui->AddSendUnitDBCB, SendTag);
    tagField(ui->AddProdNameDBCB, ProductTag);
    tagField(ui->AddDateEd, DateTag);
    tagField(ui->AddAmountEd, AmountTag);
    tagField(ui->AddPerAmountEd, PerAmountTag);
    tagField(ui->AddGetUnitDBCB, GetTag);
    tagField(ui->SendUnitEd, SearchSend);
    tagField(ui->ProdNameEd, SearchProduct);
    tagField(ui->DateEd, SearchDate);
    tagField(ui->GetUnitEd, SearchGet);
    // When focus leaves a field for one of these buttons, fieldExit is told towardsQuiet, and most
    // cases then skip validation, so the user can leave the form without an invalid field holding
    // them.
    setQuietTargets({ui->AddDone, ui->AddCancel, ui->EditDone});

    connect(ui->AddSave, &QPushButton::clicked, this, &TSendProd::saveClick);
    setUpEntry(ui->AddPage, ui->AddSave, ui->AddCancel, [this] { cancelClick(); });
    connect(ui->AddDone, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->EditDone, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->EditDelete, &QPushButton::clicked, this, [this] {
        deleteCurrent([this](int key) {
            // A false result tells deleteCurrent that the row was not deleted; on success m_rec
            // keeps the deleted transfer's data.
            if (!DeleteTransfer(*m_data, key, m_rec))
                return false;
            m_rec.SendNo = 0; // saved again under a new number
            return true;
        });
    });
    connect(ui->SpeedButton1, &QPushButton::clicked, this, [this] {
        // Each pair is a column and its printed width; the file id picks the report that the rows
        // are printed under.
        printBrowsed({{fld::SendUnitName, 10},
                      {fld::DateThai, 10},
                      {fld::ProdName, 15},
                      {fld::Amount, 10},
                      {fld::PerAmountX, 10},
                      {fld::GetUnitName, 10}},
                     farmtables::File::SendProd);
    });
    connect(ui->ResetTable, &QPushButton::clicked, this, &TSendProd::resetTableClick);
    connect(ui->PageControl, &QTabWidget::currentChanged, this, &TSendProd::pageChanged);

    initRecord();
    // Save stays off until testTransfer has passed after some field exit.
    ui->AddSave->setEnabled(false);
    ui->PageControl->setCurrentWidget(ui->AddPage);
    ui->AddSendUnitDBCB->setFocus();
}

TSendProd::~TSendProd()
{
    // The grid is detached before the files close, so it never reads a table that has been closed
    // under it.
    bindGrid(nullptr);
    m_data->CloseSendProdFiles();
}

void TSendProd::initRecord()
{
    // initRecord runs on every clear, and only the date survives it; product, scale, price and
    // receiver type start empty.
    const double date = m_rec.Date;
    m_rec = {};
    m_rec.Date = date;
    m_prod = {};
    m_scale = {};
    m_price = {};
    m_getType = 0;
    fillAddData();
}

void TSendProd::fillAddData()
{
    ShowName(ui->AddSendUnitDBCB, unitName(m_rec.SendUnit));
    ShowName(ui->AddGetUnitDBCB, unitName(m_rec.GetUnit));
    // m_getType is the receiving unit's type, or 0 when there is no receiver or the lookup fails;
    // only the buys-only rule reads it.
    m_getType = m_rec.GetUnit > 0 ? qMax(0, m_data->GetUnitType(m_rec.GetUnit)) : 0;
    QString name;
    m_prod = {};
    m_scale = {};
    // With no product the name stays empty and m_prod keeps its default class, so
    // showProductFields hides the pig-only field.
    if (m_rec.ProdCode > 0) {
        m_data->ProdName(m_rec.ProdCode, m_prod, name, true);
        QString scaleName;
        m_data->ScaleName(m_prod.StdUnit, m_scale, scaleName, true);
    }
    ShowName(ui->AddProdNameDBCB, name);
    showProductFields();
    ui->AddDateEd->setText(DateText(m_rec.Date));
    // The extra quantity is shown only for a pig product, which matches showProductFields hiding
    // it for any other class.
    ui->AddAmountEd->setText(IsPigClass(m_prod.ProdClass) ? Number2(m_rec.Amount) : QString());
    ui->AddPerAmountEd->setText(Number2(m_rec.PerAmount));
}

// The additional quantity is for pigs only; the labels name the product's units.
void TSendProd::showProductFields()
{
    const bool pig = IsPigClass(m_prod.ProdClass);
    ui->AddAmountLb->setText(WithUnit(QStringLiteral("จำนวนเพิ่มเติม"), m_prod.UnitCall));
    ui->AddPerAmountLb->setText(WithUnit(QStringLiteral("จำนวนมาตรฐาน"), m_scale.ScaleName));
    // Moving from a pig product to another class zeroes Amount, so a head count typed for the pig
    // is never saved with the new product.
    if (!pig)
        m_rec.Amount = 0;
    ShowField(ui->AddAmountEd, ui->AddAmountLb, pig, Number2(m_rec.Amount));
}

void TSendProd::fieldExit(int tag, bool towardsQuiet)
{
    switch (tag) {
    case SendTag:
        // Leaving for a quiet button keeps the sender already stored instead of reading a
        // half-typed name.
        if (!towardsQuiet)
            m_rec.SendUnit = unitOf(ui->AddSendUnitDBCB);
        break;
    case ProductTag:
        if (towardsQuiet)
            break;
        // productOf fills m_prod; the scale is read again because its labels and the weight
        // warning depend on it.
        m_rec.ProdCode = productOf(ui->AddProdNameDBCB, m_prod);
        m_scale = {};
        if (m_rec.ProdCode > 0) {
            QString scaleName;
            m_data->ScaleName(m_prod.StdUnit, m_scale, scaleName, true);
        }
        showProductFields();
        break;
    case DateTag: {
        // The date is validated first, because the price is looked up at the date stored here.
        CheckDate(ui->AddDateEd, m_rec.Date, m_ctx);
        // The price in force of the product chosen now, at this date.
        m_price = {};
        if (m_rec.ProdCode > 0) {
            stock::TProductRec product;
            QString name;
            m_data->ProdName(m_rec.ProdCode, product, name, false);
            // m_price is the price at this date; the PerAmountTag case checks the typed weight
            // against it.
            m_data->GetPigPrice(m_price, m_rec.ProdCode, m_rec.Date);
        }
        break;
    }
    case AmountTag:
        if (!towardsQuiet) {
            QString typed = ui->AddAmountEd->text();
            // Two decimals within 0.001 to 10000000; an invalid entry falls back to the current
            // Amount.
            ZqUtil::ValidateFloatText(typed, 2, m_rec.Amount, 0.001, 10000000, m_rec.Amount, false);
            ui->AddAmountEd->setText(typed);
        }
        break;
    case PerAmountTag:
        if (!towardsQuiet) {
            CheckAmount(ui->AddPerAmountEd, m_rec.PerAmount, 0, 100000000, m_rec.PerAmount,
                        m_rec.Amount);
            // The warning only informs the user: the value stays and the entry goes on.
            const QString warning = TransferWeightWarning(m_rec, m_scale.ScaleCode, m_price);
            if (!warning.isEmpty())
                core::WarningBox(warning);
        }
        break;
    case GetTag:
        // Only the Done button skips reading the receiver, unlike the other cases that test
        // towardsQuiet, so leaving for Cancel still stores the typed unit.
        if (leavingTo() != ui->AddDone) {
            m_rec.GetUnit = unitOf(ui->AddGetUnitDBCB);
            m_getType = m_rec.GetUnit > 0 ? qMax(0, m_data->GetUnitType(m_rec.GetUnit)) : 0;
        }
        break;
    case SearchSend:
        // Search fields return early: they act on the browse rows, not on m_rec, so Save is not
        // re-evaluated.
        filterByUnit(ui->SendUnitEd, fld::SendUnit);
        return;
    case SearchGet:
        filterByUnit(ui->GetUnitEd, fld::GetUnit);
        return;
    case SearchProduct: {
        stock::TProductRec product;
        const QString name = ui->ProdNameEd->currentText().trimmed();
        // An empty or unknown name gives a code of 0 or less, and the rows stay filtered as
        // before.
        const int code = name.isEmpty() ? -1 : m_data->ProdCode(name, product, false);
        if (code > 0 && m_browsed.table) {
            filterRows(*m_browsed.table, fld::ProdCode, code);
            reloadGrid();
            updateDeleteButton();
        }
        return;
    }
    case SearchDate:
        findBrowseDate(ui->DateEd);
        return;
    default:
        break;
    }
    // testTransfer runs after each entry field, so any change of unit or product is checked
    // against all the others at once.
    ui->AddSave->setEnabled(testTransfer());
}

// The checks run after every field: the receiving unit against the sender, the office and
// the unit types that only buy pigs; each unit against the product's class.
bool TSendProd::testTransfer()
{
    bool pass = false;
    // Types and office are passed as 0 here, so only the same-unit answer matters for this first
    // test.
    const ReceiverRefusal same = TransferReceiver(m_rec.SendUnit, m_rec.GetUnit, 0, 0);
    // Two empty units are also equal, so a fresh record returns false here; a message is shown
    // only when TransferReceiver gives the same-unit refusal.
    if (m_rec.SendUnit == m_rec.GetUnit) {
        if (same == ReceiverRefusal::SameUnit) {
            m_rec.GetUnit = 0;
            m_getType = 0;
            ShowName(ui->AddGetUnitDBCB, QString());
            core::ErrorSoundBox(ReceiverMessage(same));
            ui->AddSendUnitDBCB->setFocus();
        }
        return false;
    }
    if (m_rec.SendUnit > 0 && m_rec.ProdCode > 0) {
        QString name = unitName(m_rec.SendUnit);
        // TestUnitProductCompat may rewrite the name, which is why it is shown again; 0 asks about
        // the sending side and 1 about the receiving side.
        m_data->TestUnitProductCompat(name, m_rec.SendUnit, 0, m_prod.ProdClass);
        ShowName(ui->AddSendUnitDBCB, name);
    }
    if (m_rec.GetUnit > 0 && m_rec.ProdCode > 0) {
        // The receiver is cleared and focus goes back to the sender, so the user picks again from
        // the sending unit.
        if (TransferReceiver(m_rec.SendUnit, m_rec.GetUnit, 0, m_office) ==
            ReceiverRefusal::Office) {
            m_rec.GetUnit = 0;
            m_getType = 0;
            ShowName(ui->AddGetUnitDBCB, QString());
            core::messages().beep(core::Beep::Warning);
            core::ErrorBox(ReceiverMessage(ReceiverRefusal::Office));
            ui->AddSendUnitDBCB->setFocus();
        } else {
            QString name = unitName(m_rec.GetUnit);
            m_data->TestUnitProductCompat(name, m_rec.GetUnit, 1, m_prod.ProdClass);
            ShowName(ui->AddGetUnitDBCB, name);
        }
    }
    pass = SendProdCanSave(m_rec, m_prod.ProdClass);
    // This check may turn a pass from SendProdCanSave into a failure; it uses m_getType, which is
    // kept current whenever GetUnit changes.
    if (m_rec.GetUnit > 0 && TransferReceiver(m_rec.SendUnit, m_rec.GetUnit, m_getType, 0) ==
                                 ReceiverRefusal::BuysOnly) {
        core::ErrorSoundBox(ReceiverMessage(ReceiverRefusal::BuysOnly));
        ui->AddSendUnitDBCB->setFocus();
        pass = false;
    }
    return pass;
}

void TSendProd::saveClick()
{
    // The focused field is put through its exit first, so a value typed but not yet left is part
    // of m_rec.
    checkFocusedField();
    // Both the receiver type and the office go in one call here, whereas testTransfer checked them
    // separately.
    if (!SendProdCanSave(m_rec, m_prod.ProdClass) ||
        TransferReceiver(m_rec.SendUnit, m_rec.GetUnit, m_getType, m_office) !=
            ReceiverRefusal::None) {
        ui->AddSave->setEnabled(false);
        return;
    }
    // A negative result leaves the entry as it was, so the user can try the save again.
    if (SaveTransfer(*m_data, m_rec) < 0)
        return;
    cancelClick();
}

void TSendProd::cancelClick()
{
    initRecord(); // the date stays
    ui->AddSave->setEnabled(false);
    ui->AddSendUnitDBCB->setFocus();
    entryCleared();
}

void TSendProd::pageChanged(int page)
{
    if (ui->PageControl->widget(page) == ui->AddPage) {
        // The browse filter is reset when returning, so the next visit to the browse starts with
        // all rows.
        leaveBrowse();
        resetTableClick();
        fillAddData();
        // SendProdCanSave alone sets Save here, so switching pages never raises testTransfer's
        // message boxes.
        ui->AddSave->setEnabled(SendProdCanSave(m_rec, m_prod.ProdClass));
        ui->AddSendUnitDBCB->setFocus();
    } else {
        enterBrowse();
    }
}

void TSendProd::resetTableClick()
{
    // resetRows drops the filter and puts the rows back in the index order set in setBrowsed.
    if (m_browsed.table)
        resetRows(*m_browsed.table, m_browsed.index);
    for (QComboBox *box : {ui->SendUnitEd, ui->ProdNameEd, ui->GetUnitEd})
        ShowName(box, QString());
    ui->DateEd->clear();
    ui->PerAmountEd->clear();
    reloadGrid();
    updateDeleteButton();
}

void TSendProd::currentRowShown()
{
    db::Table &rows = m_data->SendProdTB();
    // With no current row the search fields keep whatever they showed before.
    if (currentKey() <= 0)
        return;
    ui->DateEd->setText(DateText(rows.fieldByName(fld::Date).asFloat()));
    ShowName(ui->SendUnitEd, rows.fieldByName(fld::SendUnitName).asString());
    ShowName(ui->GetUnitEd, rows.fieldByName(fld::GetUnitName).asString());
    ShowName(ui->ProdNameEd, rows.fieldByName(fld::ProdName).asString());
    ui->PerAmountEd->setText(Number2(rows.fieldByName(fld::PerAmountX).asFloat()));
    stock::TScaleRec scale;
    // The scale of the row's product names the unit in the label of the standard quantity.
    m_data->ProdCodeGetScaleRec(rows.fieldByName(fld::ProdCode).asInteger(), scale);
    ui->Label5->setText(QStringLiteral("จำนวนมาตรฐาน(") + scale.ScaleName + QStringLiteral(")"));
}

std::unique_ptr<QDialog> CreateSendProdForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TSendProd>(ctx, owner);
}

} // namespace trading
