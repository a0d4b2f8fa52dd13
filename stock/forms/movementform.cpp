/*
 * One dialog serves withdrawals, returns and losses of production inputs, taking its texts from
 * textsOf and handing its MovementKind to TMovementEntry, which does the checks, pricing and
 * posting. On the entry page each field is checked as it is left: fieldExit sends it by tag to an
 * exit handler. The handlers keep m_rec, the movement being typed, in step with the chosen
 * product's records (m_prodRec, m_scaleRec) and its running stock row (m_stock), which price the
 * entry and feed showStock. The delete page binds the grid to TransacTB, narrows it by date,
 * product and unit, and deletes the current row. A deleted row comes back into m_rec for
 * correction on the entry page.
 */
#include "stock/forms/movementform.h"

#include "core/forms/dbnavigator.h"
#include "core/forms/maincommands.h"
#include "core/forms/previewtb.h"
#include "core/forms/zqutilcombo.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "db/errors.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "stock/forms/stockwidgets.h"
#include "stock/invdata.h"
#include "ui_movementform.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <cmath>

namespace stock {

using namespace farmtables;

namespace {

namespace Unit = farmdata::UnitNameFields;

// What tells the three screens apart on screen.
struct KindTexts {
    const char *title;
    const char *entryPage;
    const char *deletePage;
    const char *date;
    const char *product;
    const char *unit;
    const char *what; // the movement in "ลบรายการ..."
};

// The switch returns only for Withdrawal and Return, so Loss and any other value get the loss
// texts. Each set is a function static, built once on first use.
const KindTexts &textsOf(MovementKind kind)
{
    static const KindTexts withdrawal{"เบิกปัจจัยการผลิต", "ลงบันทึกเบิก", "ลบบันทึกเบิก", "วันที่เบิก",
                                      "เบิกอะไร",       "ยูนิตที่เบิก",   "เบิก"};
    static const KindTexts returns{"คืนปัจจัยการผลิต", "ลงบันทึกคืน",   "ลบบันทึกคืน", "วันที่ส่งคืน",
                                   "คืนอะไร",       "ยูนิตที่ขอส่งคืน", "คืน"};
    static const KindTexts loss{
        "ปัจจัยการผลิตเสียหาย", "ลงบันทึกเสียหาย",    "ลบบันทึกเสียหาย", "วันที่การเสียหาย",
        "สินค้าอะไร ?",       "ยูนิตที่พบการเสียหาย", "เสียหาย"};
    switch (kind) {
    case MovementKind::Withdrawal:
        return withdrawal;
    case MovementKind::Return:
        return returns;
    case MovementKind::Loss:
        break;
    }
    return loss;
}

// The kind texts are UTF-8 literals, so they are decoded with fromUtf8 and not taken as Latin-1.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A number box shows nothing rather than 0.00, so that the next entry is typed afresh.
QString amountText(double value)
{
    // Negative values show empty too, since only values above 0 are formatted.
    return value > 0 ? Number2(value) : QString();
}

} // namespace

// m_entry is built on *m_data, so m_data must be declared, and therefore constructed, before it.
TMovementForm::TMovementForm(core::GlobalContext &ctx, MovementKind kind, QWidget *parent)
    : core::TEntryBrowseForm(ctx, parent), ui(std::make_unique<Ui::TMovementForm>()),
      m_data(std::make_unique<TInvData>(ctx)),
      m_entry(std::make_unique<TMovementEntry>(*m_data, kind))
{
    ui->setupUi(this);
    m_entry->Open();
    // The unit query must run before setUpPages, because fillUnits lists the rows of qUName.
    m_data->RunUnitQuery();
    setUpPages();

    // The date starts at today. A loss's unit is fixed here, before resetEntry, which carries
    // Date, ProdCode and TargetUnit over into the blank record.
    m_rec.Date = m_ctx.today;
    if (kind == MovementKind::Loss)
        m_rec.TargetUnit = m_entry->LossUnit();
    resetEntry();
    showEntry();
    ui->AddTsSaveButton->setEnabled(false);
    ui->PageControl->setCurrentWidget(ui->AddPage);
    ui->AddTsDateEd->setFocus();
    // Connected last, so that setting the current page above cannot run pageChanged's reset during
    // construction.
    connect(ui->PageControl, &QTabWidget::currentChanged, this, &TMovementForm::pageChanged);
}

TMovementForm::~TMovementForm()
{
    // The grid lets go of TransacTB before m_entry->Close().
    bindGrid(nullptr);
    m_entry->Close();
}

QTabWidget *TMovementForm::pages() const
{
    return ui->PageControl;
}
QLineEdit *TMovementForm::dateEdit() const
{
    return ui->AddTsDateEd;
}
QComboBox *TMovementForm::productBox() const
{
    return ui->AddTsProdNameDBCB;
}
QComboBox *TMovementForm::unitBox() const
{
    return ui->AddTsTargetUnitDBCB;
}
QLineEdit *TMovementForm::amountEdit() const
{
    return ui->AddTsAmountEd;
}
QLineEdit *TMovementForm::perAmountEdit() const
{
    return ui->AddTsPerAmountEd;
}
QLineEdit *TMovementForm::valueEdit() const
{
    return ui->AddTsTotalValueEd;
}
QLineEdit *TMovementForm::stockStdUnitEdit() const
{
    return ui->ShowTotalStdUnitEd;
}
QPushButton *TMovementForm::saveButton() const
{
    return ui->AddTsSaveButton;
}
QPushButton *TMovementForm::cancelButton() const
{
    return ui->AddTsCancelButton;
}
QLineEdit *TMovementForm::searchDateEdit() const
{
    return ui->ShowTDateEd;
}
QComboBox *TMovementForm::searchProductBox() const
{
    return ui->ShowTProdNameEd;
}
QComboBox *TMovementForm::searchUnitBox() const
{
    return ui->ShowTUnitNameEd;
}
QLineEdit *TMovementForm::searchPerAmountEdit() const
{
    return ui->ShowTPerAmountEd;
}
QLabel *TMovementForm::searchPerAmountLabel() const
{
    // Label4's text is rewritten by currentRowShown with the current row's scale name.
    return ui->Label4;
}
QPushButton *TMovementForm::deleteButton() const
{
    return ui->DelButton;
}
QPushButton *TMovementForm::printButton() const
{
    return ui->PrintData;
}
QPushButton *TMovementForm::highlightButton() const
{
    return ui->HighLight;
}
QPushButton *TMovementForm::resetButton() const
{
    return ui->ResetTable;
}

// The kind's texts on the pages laid out in the .ui, and the handlers.
void TMovementForm::setUpPages()
{
    const KindTexts &texts = textsOf(m_entry->kind());
    setWindowTitle(text(texts.title));
    ui->PageControl->setTabText(0, text(texts.entryPage));
    ui->PageControl->setTabText(1, text(texts.deletePage));
    ui->DateLb->setText(text(texts.date));
    ui->ProdNameLb->setText(text(texts.product));
    ui->TargetUnitLb->setText(text(texts.unit));
    // perAmountExit derives the ordinary amount from the standard one, so this box is never typed
    // in.
    ui->AddTsAmountEd->setEnabled(false); // follows the standard amount
    for (QComboBox *box : {ui->AddTsProdNameDBCB, ui->AddTsTargetUnitDBCB}) {
        // The typed start of a name is completed when the box is left, not while typing.
        box->setCompleter(nullptr);
    }
    fillProducts(ui->AddTsProdNameDBCB);
    fillUnits(ui->AddTsTargetUnitDBCB);
    // unitExit returns at once for a loss, so the TargetUnit set in the constructor stays.
    if (m_entry->kind() == MovementKind::Loss) {
        // Losses are kept at the office unit.
        ui->AddTsTargetUnitDBCB->setEnabled(false);
        ui->TargetUnitLb->setEnabled(false);
    }
    // The withdrawal screen offers only the names in its lists; the others take typing too.
    const bool typed = m_entry->kind() != MovementKind::Withdrawal;
    for (QComboBox *box : {ui->ShowTProdNameEd, ui->ShowTUnitNameEd}) {
        box->setEditable(typed);
        if (typed)
            box->setCompleter(nullptr);
    }
    fillProducts(ui->ShowTProdNameEd);
    fillUnits(ui->ShowTUnitNameEd);
    ui->DelButton->setText(QStringLiteral("ลบรายการ") + text(texts.what));
    // deleteClick shows this tooltip again as its message after a successful delete.
    ui->DelButton->setToolTip(QStringLiteral("ข้อมูลที่ถูกลบจะถูกโอนไปไว้ใน ") + text(texts.entryPage) +
                              QStringLiteral(" เพื่อให้แก้ไขได้"));

    // Each tag is a Field value cast to int, and fieldExit casts it back. The search fields come
    // last in Field, which is what fieldExit's >= SearchDate test relies on.
    tagField(ui->AddTsDateEd, int(Field::Date));
    tagField(ui->AddTsProdNameDBCB, int(Field::Product));
    tagField(ui->AddTsPerAmountEd, int(Field::PerAmount));
    tagField(ui->AddTsTotalValueEd, int(Field::Value));
    tagField(ui->AddTsTargetUnitDBCB, int(Field::Unit));
    tagField(ui->ShowTDateEd, int(Field::SearchDate));
    tagField(ui->ShowTProdNameEd, int(Field::SearchProduct));
    tagField(ui->ShowTUnitNameEd, int(Field::SearchUnit));
    setQuietTargets({ui->AddTsDoneButton, ui->DoneButton, ui->AddTsCancelButton});
    setUpBrowse(ui->DBGrid1, ui->DelSteer, ui->HighLight, ui->DelButton);

    connect(ui->AddTsSaveButton, &QPushButton::clicked, this, &TMovementForm::saveClick);
    setUpEntry(ui->AddPage, ui->AddTsSaveButton, ui->AddTsCancelButton, [this] { cancelClick(); });
    connect(ui->AddTsDoneButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->DelButton, &QPushButton::clicked, this, &TMovementForm::deleteClick);
    connect(ui->PrintData, &QPushButton::clicked, this, &TMovementForm::PrintDataClick);
    connect(ui->ResetTable, &QPushButton::clicked, this, &TMovementForm::resetTableClick);
    connect(ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
}

// For example, leaving Value for Cancel checks nothing, while leaving Unit for Cancel still runs
// unitExit. Search fields are checked whichever way they are left, unless they are left for a Done
// button.
void TMovementForm::fieldExit(int tag, bool towardsQuiet)
{
    const auto field = Field(tag);
    // Towards Done nothing is checked; towards Cancel only the unit, which Cancel keeps.
    if (leavingTo() == ui->AddTsDoneButton || leavingTo() == ui->DoneButton)
        return;
    if (field >= Field::SearchDate)
        searchExit(field);
    else if (!towardsQuiet || field == Field::Unit)
        entryExit(field);
}

void TMovementForm::fillProducts(QComboBox *box)
{
    // The set lets through only the products this kind may take.
    const QSignalBlocker block(box);
    box->clear();
    // The blank first item, with data 0, means nothing is chosen. This is why callers pass count()
    // - 1 as the number of real names.
    box->addItem(QString(), 0);
    db::Table &products = m_data->ProductTB();
    // If the table is closed, the box holds only the blank item.
    if (!products.isOpen())
        return;
    // The walk moves ProductTB's cursor and leaves it past the last row.
    products.first();
    while (!products.eof()) {
        box->addItem(products.fieldByName(fld::ProdName).asString(),
                     products.fieldByName(fld::ProdCode).asInteger());
        products.next();
    }
}

void TMovementForm::fillUnits(QComboBox *box)
{
    const QSignalBlocker block(box);
    box->clear();
    box->addItem(QString(), 0);
    for (const ActiveUnitRow &unit : m_data->qUName())
        box->addItem(unit.UnitName, unit.UnitNumber);
}

// --- Entry page ---------------------------------------------------------------------------

void TMovementForm::entryExit(Field field)
{
    switch (field) {
    case Field::Date:
        dateExit();
        break;
    case Field::Product:
        productExit();
        break;
    case Field::PerAmount:
        perAmountExit();
        break;
    case Field::Value:
        valueExit();
        break;
    case Field::Unit:
        unitExit();
        break;
    default:
        break;
    }
    // After every entry exit, Save is enabled or disabled again as TMovementEntry::CanSave judges
    // m_rec.
    setButtons();
}

// The typed text and m_rec.Date go through ZqDate::ValidateDateText with EarliestEntryDate and
// today as its limits. Whatever text it leaves is shown back.
void TMovementForm::dateExit()
{
    QString typed = ui->AddTsDateEd->text();
    const double before = m_rec.Date;
    ZqDate::ValidateDateText(typed, m_rec.Date, false, m_ctx.EarliestEntryDate, m_ctx.today,
                             m_ctx.today);
    ui->AddTsDateEd->setText(typed);
    // A value proposed at the average of the date before follows the new date.
    if (m_rec.Date != before && m_rec.PerAmount > 0 && m_rec.ProdCode > 0 &&
        std::fabs(m_rec.TotalValue - proposedValue(before)) < 0.005) {
        m_rec.TotalValue = proposedValue(m_rec.Date);
        ui->AddTsTotalValueEd->setText(Number2(m_rec.TotalValue));
    }
}

// The quantity at the average the stock held on `date` (the running row's for the latest).
double TMovementForm::proposedValue(double date)
{
    return m_entry->ProposedValue(m_prodRec, date, m_rec.PerAmount);
}

void TMovementForm::productExit()
{
    TProductRec found;
    const QString name = CompleteName(ui->AddTsProdNameDBCB, m_data->ProductTB(), fld::ProdName);
    // An empty name gives 0. A negative lookup result is raised to 0 by qMax, so code is never
    // below 0.
    const int code = name.isEmpty() ? 0 : qMax(0, m_data->ProdCode(name, found, false));
    ShowName(ui->AddTsProdNameDBCB, code > 0 ? name : QString());
    if (!name.isEmpty() && code <= 0) {
        // Not erased without a word: a new farm has no products yet, say so.
        core::ErrorSoundBox(
            NotInListMessage(QStringLiteral("สินค้า"), name, ui->AddTsProdNameDBCB->count() - 1));
        stayOn(ui->AddTsProdNameDBCB);
    }
    // The old quantities and value belong to the old product's units, so they are cleared.
    // Re-entering the same product keeps them.
    if (code != m_rec.ProdCode) {
        m_rec.Amount = m_rec.PerAmount = m_rec.TotalValue = 0;
        ui->AddTsAmountEd->clear();
        ui->AddTsPerAmountEd->clear();
        ui->AddTsTotalValueEd->clear();
    }
    m_rec.ProdCode = code;
    // The records are emptied before ChooseProduct fills them. With code 0, showStock then shows
    // "-" and zeros, and the labels lose their units.
    m_prodRec = {};
    m_scaleRec = {};
    m_stock = {};
    if (code > 0 && !m_entry->ChooseProduct(code, m_prodRec, m_scaleRec, m_stock)) {
        // Refused, and told why: the product box is to be filled again.
        m_rec.ProdCode = 0;
        m_prodRec = {};
        ShowName(ui->AddTsProdNameDBCB, QString());
        stayOn(ui->AddTsProdNameDBCB);
    }
    showStock();
    ui->AmountLb->setText(WithUnit(QStringLiteral("จำนวนเพิ่มเติม"), m_prodRec.UnitCall));
    ui->PerAmountLb->setText(WithUnit(QStringLiteral("จำนวนมาตรฐานรวม"), m_scaleRec.ScaleName));
    // Amount is cleared so that perAmountExit can derive it afresh from the standard amount.
    if (m_rec.ProdCode > 0) {
        m_rec.Amount = 0;
        ui->AddTsAmountEd->clear();
    }
}

// The standard amount takes 2 decimals and must lie between 0.001 and 100000000. Its previous
// value and m_rec.Amount are passed to the validator as well.
void TMovementForm::perAmountExit()
{
    QString typed = ui->AddTsPerAmountEd->text();
    const double previous = m_rec.PerAmount;
    ZqUtil::ValidateFloatTextMul(typed, 2, m_rec.PerAmount, 0.001, 100000000, m_rec.Amount,
                                 previous, false);
    ui->AddTsPerAmountEd->setText(typed);
    // The ordinary amount goes with the standard one at the running row's ratio.
    m_rec.Amount = TMovementEntry::OrdinaryAmount(m_stock, m_prodRec, m_rec.PerAmount);
    ui->AddTsAmountEd->setText(amountText(m_rec.Amount));
    // Every change of standard amount re-proposes the value at m_rec.Date, overwriting one typed
    // by hand.
    m_rec.TotalValue = proposedValue(m_rec.Date);
    ui->AddTsTotalValueEd->setText(Number2(m_rec.TotalValue));
}

void TMovementForm::valueExit()
{
    QString typed = ui->AddTsTotalValueEd->text();
    const double previous = m_rec.TotalValue;
    // A withdrawal may go out at no value (a running row priced at 0).
    const double least = m_entry->kind() == MovementKind::Withdrawal ? 0 : 0.001;
    // A product priced per standard unit (PriceStd) passes the standard amount to the validator;
    // any other product passes the ordinary amount.
    const double factor = m_prodRec.PriceStd ? m_rec.PerAmount : m_rec.Amount;
    ZqUtil::ValidateFloatTextMul(typed, 2, m_rec.TotalValue, least, 100000000, factor, previous,
                                 false);
    ui->AddTsTotalValueEd->setText(typed);
}

// Only a name that is in the unit list and passes TestUnitProductCompat gives number a value. An
// empty or refused name leaves TargetUnit at 0 and the box blank.
void TMovementForm::unitExit()
{
    if (m_entry->kind() == MovementKind::Loss)
        return; // fixed at the office
    QString name = CompleteName(ui->AddTsTargetUnitDBCB, m_data->UnitTB(), Unit::UnitName);
    int number = 0;
    if (!name.isEmpty() && m_data->GetUnitNumber(name) <= 0) {
        core::ErrorSoundBox(
            NotInListMessage(QStringLiteral("ยูนิต"), name, ui->AddTsTargetUnitDBCB->count() - 1));
        name.clear();
    }
    if (!name.isEmpty())
        m_data->TestUnitProductCompat(name, number, 1, m_prodRec.ProdClass);
    m_rec.TargetUnit = number;
    ShowName(ui->AddTsTargetUnitDBCB, number > 0 ? name : QString());
}

// Renders m_rec. The product and scale records are read again from ProdCode, so after a delete the
// labels match the returned row.
void TMovementForm::showEntry()
{
    ui->AddTsDateEd->setText(m_rec.Date > 0 ? ZqDate::ThaiDateText(1, m_rec.Date) : QString());
    QString name;
    QString scaleName;
    if (m_rec.ProdCode >= 1) {
        m_data->ProdName(m_rec.ProdCode, m_prodRec, name, true);
        m_data->ScaleName(m_prodRec.StdUnit, m_scaleRec, scaleName, true);
    }
    ShowName(ui->AddTsProdNameDBCB, name);
    ui->AmountLb->setText(WithUnit(QStringLiteral("จำนวนสามัญ"),
                                   m_rec.ProdCode >= 1 ? m_prodRec.UnitCall : QString()));
    ui->PerAmountLb->setText(WithUnit(QStringLiteral("จำนวนมาตรฐาน"), scaleName));
    ui->AddTsAmountEd->setText(amountText(m_rec.Amount));
    ui->AddTsPerAmountEd->setText(amountText(m_rec.PerAmount));
    ui->AddTsTotalValueEd->setText(amountText(m_rec.TotalValue));
    QString unitName;
    if (m_rec.TargetUnit >= 1)
        m_data->GetUnitName(m_rec.TargetUnit, unitName);
    ShowName(ui->AddTsTargetUnitDBCB, unitName);
}

void TMovementForm::showStock()
{
    ui->ShowDateEd->setText(m_stock.Date > 0 ? ZqDate::ThaiDateText(1, m_stock.Date)
                                             : QStringLiteral("-"));
    // The ratios guard against division by zero. For example, 10 ordinary and 250 standard units
    // show "10.00 (25.00)" and "250.00 (0.04)".
    const double perUnit = m_stock.TotalUnit > 0 ? m_stock.TotalStdUnit / m_stock.TotalUnit : 0;
    const double perStd = m_stock.TotalStdUnit > 0 ? m_stock.TotalUnit / m_stock.TotalStdUnit : 0;
    ui->ShowTotalUnitEd->setText(
        QStringLiteral("%1 (%2)").arg(Number2(m_stock.TotalUnit), Number2(perUnit)));
    ui->ShowTotalStdUnitEd->setText(
        QStringLiteral("%1 (%2)").arg(Number2(m_stock.TotalStdUnit), Number2(perStd)));
    ui->ShowTotalValueEd->setText(Number2(m_stock.TotalValue));
    ui->ShowValueUnitEd->setText(Number2(m_stock.ValueUnit));
    ui->ShowValueStdUnitEd->setText(Number2(m_stock.ValueStdUnit));
}

void TMovementForm::setButtons()
{
    ui->AddTsSaveButton->setEnabled(m_entry->CanSave(m_rec));
}

// The steps run in this order: check the focused field, test CanSave, agree any value cap, then
// Save. Any refusal returns with the entry left as typed.
void TMovementForm::saveClick()
{
    // A shortcut presses Save without leaving the field being typed in: check it first.
    checkFocusedField();
    if (!m_entry->CanSave(m_rec)) {
        setButtons();
        return;
    }
    // A value the stock would store at less is not changed without a word: asked, and stored
    // as the field then shows it, or left for correction.
    const DrawCap cap = m_entry->ValueCap(m_rec, m_prodRec, m_scaleRec);
    // Refused: the value field stays as it is, for correction.
    if (!CappedValueAgreed(cap, ui->AddTsTotalValueEd))
        return;
    // The stored value replaces the typed one both in m_rec and on screen before Save, so the
    // record and the field agree.
    if (cap.capped()) {
        m_rec.TotalValue = cap.storable;
        ui->AddTsTotalValueEd->setText(Number2(cap.storable));
    }
    // m_stock goes to Save by reference, so the stock shown by cancelClick is whatever Save leaves
    // in it.
    if (!m_entry->Save(m_rec, m_prodRec, m_scaleRec, m_stock, true)) {
        // A failed loss when there is no standard stock sends focus back to the product box, since
        // only another product can succeed.
        if (m_entry->kind() == MovementKind::Loss && !(m_stock.TotalStdUnit > 0))
            ui->AddTsProdNameDBCB->setFocus();
        return;
    }
    cancelClick();
}

// Clears the entry after a save, or on Cancel, while keeping the date, product and unit through
// resetEntry.
void TMovementForm::cancelClick()
{
    showStock();
    resetEntry();
    showEntry();
    ui->AddTsSaveButton->setEnabled(false);
    ui->AddTsDateEd->setFocus();
    entryCleared();
}

void TMovementForm::resetEntry()
{
    // The date, product and unit stay for the next entry of a series; so do the product's
    // records and running row, which price the next entry and test the next loss.
    TTransacRec next;
    next.Date = m_rec.Date;
    next.ProdCode = m_rec.ProdCode;
    next.TargetUnit = m_rec.TargetUnit;
    m_rec = next;
    // The search date also goes back to today.
    m_searchDateValue = m_ctx.today;
}

// --- Delete page --------------------------------------------------------------------------

void TMovementForm::pageChanged(int page)
{
    if (page == 0) {
        bindGrid(nullptr);
        resetTableClick();
        showEntry();
        ui->AddTsSaveButton->setEnabled(false);
        ui->AddTsDateEd->setFocus();
    } else {
        bindGrid(&m_data->TransacTB(),
                 {fld::TargetUnitName, fld::DateThai, fld::ProdName, fld::PerAmountX,
                  fld::TotalValue, fld::ItemNo, fld::Amount},
                 {90, 130, 200, 100, 100, 70});
        ui->DBGrid1->setFocus();
    }
}

// The search date is validated like the entry date, then FindDate moves to it. A product or unit
// name not in the lists, or an empty one, leaves the rows as they were.
void TMovementForm::searchExit(Field field)
{
    switch (field) {
    case Field::SearchDate: {
        QString typed = ui->ShowTDateEd->text();
        ZqDate::ValidateDateText(typed, m_searchDateValue, false, m_ctx.EarliestEntryDate,
                                 m_ctx.today, m_ctx.today);
        ui->ShowTDateEd->setText(typed);
        m_entry->FindDate(m_searchDateValue);
        break;
    }
    case Field::SearchProduct: {
        TProductRec product;
        const QString name = ui->ShowTProdNameEd->currentText().trimmed();
        if (!name.isEmpty() && m_data->ProdCode(name, product, false) > 0)
            filterRows();
        break;
    }
    case Field::SearchUnit: {
        const QString name = ui->ShowTUnitNameEd->currentText().trimmed();
        if (!name.isEmpty() && m_data->GetUnitNumber(name) > 0)
            filterRows();
        break;
    }
    default:
        break;
    }
}

void TMovementForm::filterRows()
{
    // Both boxes hold: a product and a unit named show that product's rows of that unit.
    TProductRec product;
    const QString prodName = ui->ShowTProdNameEd->currentText().trimmed();
    const QString unitName = ui->ShowTUnitNameEd->currentText().trimmed();
    // A lookup result below 0 is raised to 0. For example, a product named with the unit box empty
    // calls FilterRows(code, 0).
    const int prodCode = prodName.isEmpty() ? 0 : m_data->ProdCode(prodName, product, false);
    const int unit = unitName.isEmpty() ? 0 : m_data->GetUnitNumber(unitName);
    m_entry->FilterRows(qMax(0, prodCode), qMax(0, unit));
    reloadGrid();
    updateDeleteButton();
}

// A row with ItemNo 0 or less counts as no row, and the search fields keep their text.
void TMovementForm::currentRowShown()
{
    const TMovementEntry::RowView row = m_entry->CurrentRow();
    if (row.ItemNo <= 0)
        return;
    ui->ShowTDateEd->setText(ZqDate::ThaiDateText(1, row.Date));
    ShowName(ui->ShowTProdNameEd, row.ProdName);
    ShowName(ui->ShowTUnitNameEd, row.UnitName);
    ui->ShowTPerAmountEd->setText(Number2(row.PerAmountX));
    ui->Label4->setText(QStringLiteral("จำนวนมาตรฐาน(") + row.ScaleName + QStringLiteral(")"));
}

// Deletes the grid's current row by its ItemNo. The grid is reloaded whether or not the delete
// succeeds.
void TMovementForm::deleteClick()
{
    db::Table &rows = m_data->TransacTB();
    if (!rows.isOpen() || rows.isEmpty())
        return;
    TTransacRec row;
    // A refused delete has said why and leaves the entry page as it was.
    if (m_entry->Delete(rows.fieldByName(fld::ItemNo).asInteger(), row)) {
        // The returned row becomes the entry, and its product's records and stock are read so that
        // pricing and showStock follow it.
        m_rec = row;
        m_entry->ReadProduct(row.ProdCode, m_prodRec, m_scaleRec, m_stock);
        showStock();
        core::InfoBox(ui->DelButton->toolTip());
    }
    reloadGrid();
    updateDeleteButton();
}

// Drops the filter and clears the search fields. pageChanged also runs it on the way back to the
// entry page.
void TMovementForm::resetTableClick()
{
    m_entry->ResetRows();
    ui->ShowTDateEd->clear();
    ShowName(ui->ShowTProdNameEd, QString());
    ShowName(ui->ShowTUnitNameEd, QString());
    ui->ShowTPerAmountEd->clear();
    reloadGrid();
    updateDeleteButton();
}

void TMovementForm::PrintDataClick()
{
    core::PrintColumnList columns;
    qint16 count = 0;
    m_entry->PrintColumns(columns, count);
    try {
        // The printer gives the table back its order, filter and row when it closes.
        core::TPreviewTB preview(this);
        preview.SetPrintTable(m_data->TransacTB(), columns, count);
        preview.SetPrintIndex(TMovementEntry::PrintIndex());
        preview.SetPrintTitle(m_entry->PrintTitle());
        core::MainCommands::ExecModal(preview);
    } catch (const db::DbError &error) {
        core::ErrorBox(error.message());
    }
    reloadGrid();
}

// Each factory returns its screen as a QDialog owned by the caller.
std::unique_ptr<QDialog> CreateTranForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TTran>(ctx, owner);
}
std::unique_ptr<QDialog> CreateReturnForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TReturn>(ctx, owner);
}
std::unique_ptr<QDialog> CreateLostForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TLost>(ctx, owner);
}

} // namespace stock
