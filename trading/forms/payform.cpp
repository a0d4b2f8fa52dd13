/*
 * One dialog for both payments (PayKind::Pay) and receipts (PayKind::Recv, built by TRecv). The
 * kind chooses the files opened and closed, the labels, the class pick list and the class code
 * group. On the entry page field exits fill m_pay and m_cheque; Save checks PayEntryComplete,
 * writes with SavePayment and clears the entry. The browse page shows PayableTB, filtered to rows
 * with PurchaseNo 0. A second grid shows PayDataTB, linked to the current payable row only while
 * that page is open. The search fields locate or filter PayableTB, and deleting a payment moves it
 * back into the entry page.
 */
#include "trading/forms/payform.h"

#include "core/forms/zqutilcombo.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "core/zqutilnumbers.h"
#include "db/table.h"
#include "farmdata/codebook.h"
#include "farmdata/farmdata.h"
#include "farmdata/picklists.h"
#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "trading/forms/pigformkit.h"
#include "ui_payform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>

#include <algorithm>

namespace trading {

namespace fld = farmtables::fld;
namespace ind = farmtables::ind;

namespace {

// Bounds for the amount; MinAmount is also the value to fall back on when the typed amount is
// refused.
constexpr double MinAmount = 1;
constexpr double MaxAmount = 100000000;
// The cheque date may lie up to today + 365.
constexpr double ChequeDaysAhead = 365;
// The text fields are cut to these lengths on exit, and the edit is rewritten to show the cut
// text.
constexpr int PayToLength = 30;
constexpr int BankingLength = 30;
constexpr int CheckNoLength = 10;

// A pick list as the combo offers it: an empty line, then the names in Thai order.
void fillPickBox(QComboBox *box, QStringList names)
{
    // Sorting is locale aware, so Thai names come in dictionary order rather than code-point
    // order.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    // Signals are blocked while the box is rebuilt, so clearing and refilling it fires no index
    // changes.
    const QSignalBlocker block(box);
    SetUpNameBox(box);
    box->clear();
    // The empty first line puts index 0 on "nothing chosen", which pickedName treats as no match.
    box->addItem(QString());
    box->addItems(names);
    box->setCurrentIndex(0);
}

// The typed name completed against the combo's list, or empty when it names nothing there.
QString pickedName(QComboBox *box)
{
    // An empty or all-blank entry comes back empty at once.
    QString typed = box->currentText().trimmed();
    if (typed.isEmpty())
        return typed;
    // The combo completes the typed prefix, and typed may come back as the full name.
    ZqUtil::ComboIncrementalSelect(box, typed);
    // A result of 0 or below covers both "not found" (-1) and the empty first line.
    // Qt::MatchFixedString matches whole names without regard to case.
    if (box->findText(typed, Qt::MatchFixedString) <= 0)
        return {};
    return typed;
}

} // namespace

// The plain constructor is the payment form.
TPay::TPay(core::GlobalContext &ctx, QWidget *parent) : TPay(PayKind::Pay, ctx, parent) {}

TPay::TPay(PayKind kind, core::GlobalContext &ctx, QWidget *parent)
    : TPigStockForm(ctx, parent), ui(std::make_unique<Ui::TPay>()), m_kind(kind)
{
    ui->setupUi(this);
    // The receipt labels are set before the lists are filled and the table is bound.
    if (kind == PayKind::Recv)
        setUpReceipts();
    // The search dates start at today so that the first date search compares against something.
    m_showDate = m_showEnd = ctx.today;
    if (kind == PayKind::Pay)
        m_data->OpenPaymentFile();
    else
        m_data->OpenRecvFile();

    db::Table &codes = m_data->CodeTB();
    fillPickBox(ui->PaypytPayTypeCB,
                farmdata::PickList(ctx.programpath, QStringLiteral("PayType.STR"), codes,
                                   farmdata::CodeGroup::PayType));
    // The search box gets the full class list; the entry box gets the list without the trade
    // class.
    QStringList classes =
        farmdata::PickList(ctx.programpath, PayClassListFile(kind), codes, PayClassGroup(kind));
    fillPickBox(ui->ShowPayClassEd, classes);
    // The purchase (sale) screen keeps the payments of its trades.
    classes.removeAll(className(TradeClass(kind)));
    fillPickBox(ui->PaypytPayClassCB, classes);
    fillUnitBoxes({ui->PaypytCauseUnitDBCB});
    // Not finding the office gives 0 because of qMax; m_office becomes the fallback cause unit.
    m_office = qMax(0, m_data->GetUnitNumber(QStringLiteral("สำนักงาน")));
    m_officeName = unitName(m_office);

    // The browse uses key PayNo and lists nine columns with their widths, ordered by EndInd.
    setBrowsed({&m_data->PayableTB(),
                fld::PayNo,
                {fld::DateThai, fld::EndThai, fld::PayClassThai, fld::Amount, fld::PayTypeThai,
                 fld::PayTo, fld::CauseUnitName, fld::PayNo, fld::PayDataNo},
                {125, 125, 150, 95, 100, 150, 90, 60, 60},
                ind::EndInd,
                ind::EndInd});
    setUpBrowse(ui->DBGrid1, ui->EditSteer, ui->HighLight, ui->DelButton);
    // The cheque grid is display-only; its table is attached in pageChanged.
    core::PrepareReadOnlyGrid(ui->DBGrid2);

    tagField(ui->PaypytDateEd, DateTag);
    tagField(ui->PaypytEndEd, EndTag);
    tagField(ui->PaypytPayClassCB, ClassTag);
    tagField(ui->PaypytPayTypeCB, TypeTag);
    tagField(ui->PaypytPayToEd, PayToTag);
    tagField(ui->PaypytAmountEd, AmountTag);
    tagField(ui->PaypdtBankingEd, BankingTag);
    tagField(ui->PaypdtCheckDateEd, CheckDateTag);
    tagField(ui->PaypdtCheckNoEd, CheckNoTag);
    tagField(ui->PaypytCauseUnitDBCB, CauseUnitTag);
    tagField(ui->ShowDateEd, SearchDate);
    tagField(ui->ShowEndEd, SearchEnd);
    tagField(ui->ShowCheckNoEd, SearchCheckNo);
    tagField(ui->ShowPayToEd, SearchPayTo);
    tagField(ui->ShowPayClassEd, SearchClass);
    // A field left toward these buttons arrives with towardsQuiet set, and the class, type, amount
    // and cause-unit checks skip it.
    setQuietTargets({ui->DoneButton, ui->CancelButton, ui->DelDone});

    // The checkboxes write straight into m_cheque, because a click is no field exit.
    connect(ui->PaypdtCrossCk, &QCheckBox::clicked, this, [this](bool on) {
        m_cheque.Cross = on;
        updateSave();
    });
    connect(ui->PaypdtPayYeeCk, &QCheckBox::clicked, this, [this](bool on) {
        m_cheque.PayYee = on;
        updateSave();
    });
    connect(ui->SaveButton, &QPushButton::clicked, this, &TPay::saveClick);
    // setUpEntry gets the cancel routine to run for the entry's Cancel.
    setUpEntry(ui->AddPayment, ui->SaveButton, ui->CancelButton, [this] { cancelClick(); });
    connect(ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->DelDone, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->DelButton, &QPushButton::clicked, this, &TPay::deleteClick);
    connect(ui->ResetTable, &QPushButton::clicked, this, &TPay::resetTable);
    connect(ui->PrintData, &QPushButton::clicked, this, [this] {
        printBrowsed({{fld::PayNo, 12},
                      {fld::DateThai, 15},
                      {fld::PayClassThai, 20},
                      {fld::PayTypeThai, 20},
                      {fld::Amount, 10}},
                     m_kind == PayKind::Pay ? farmtables::File::Payable
                                            : farmtables::File::Recvable);
    });
    // orderBy with empty fields selects the named index; otherwise it orders by the field names.
    connect(ui->IndexOnPayNo, &QPushButton::clicked, this,
            [this] { orderBy(QString(), fld::PayNo); });
    connect(ui->IndexOnDate, &QPushButton::clicked, this,
            [this] { orderBy(QString(), fld::Date); });
    connect(ui->IndexOnEnd, &QPushButton::clicked, this,
            [this] { orderBy(ind::EndInd, QString()); });
    // Switching pages binds or unbinds the tables, so the page signal drives that work.
    connect(ui->PageControl, &QTabWidget::currentChanged, this, &TPay::pageChanged);

    // The table is reset first, and the grid is not reloaded because it is not bound yet.
    resetTable();
    clearPaymentBuffers();
    fillPayData();
    setChequeFields(false);
    ui->SaveButton->setEnabled(false);
    ui->PageControl->setCurrentWidget(ui->AddPayment);
    ui->PaypytDateEd->setFocus();
}

TPay::~TPay()
{
    // The teardown detaches the detail grid, unbinds the browse grid, drops the master link and
    // clears every filter, and closes the files last.
    core::ShowTableInGrid(ui->DBGrid2, nullptr);
    bindGrid(nullptr);
    m_data->PayDataTB().setMasterSource(nullptr);
    db::Table &payable = m_data->PayableTB();
    if (payable.isOpen()) {
        // Both filter kinds are removed, the record callback and the filter text, so the table is
        // closed unfiltered.
        payable.setOnFilterRecord(nullptr);
        payable.setFiltered(false);
        payable.setFilter(QString());
    }
    if (m_kind == PayKind::Pay)
        m_data->ClosePaymentFile();
    else
        m_data->CloseRecvFile();
}

void TPay::setUpReceipts()
{
    setObjectName(QStringLiteral("TRecv"));
    setWindowTitle(QStringLiteral("ลงรายการรับ"));
    ui->PaypytPayClassLb->setText(QStringLiteral("จัดรายรับนี้ในหมวด"));
    ui->PaypytPayTypeLb->setText(QStringLiteral("รับในรูปของ"));
    ui->PaypytPayToLb->setText(QStringLiteral("ข้อมูลการรับ"));
    ui->PaypdtBankingLb->setText(QStringLiteral("สั่งจ่ายธนาคาร"));
    ui->PaypytCauseUnitLb->setText(QStringLiteral("ยูนิตที่ก่อให้เกิดรายรับนี้"));
    ui->ShowPayToLb->setText(QStringLiteral("ข้อมูลการรับ"));
    ui->ShowPayClassLb->setText(QStringLiteral("รับในหมวด"));
    ui->IndexOnPayNo->setText(QStringLiteral("รหัสรับ"));
    ui->PrintData->setObjectName(QStringLiteral("PrintTable"));
    ui->PrintData->setText(QStringLiteral("พิมพ์ข้อมูล"));
    ui->PrintData->setToolTip(QStringLiteral("พิมพ์ข้อมูลจากตาราง"));
}

QString TPay::className(int code)
{
    // A code of 0 or below gives an empty name without a lookup.
    QString name;
    if (code > 0)
        ZqUtil::CodeToName(m_data->CodeTB(), PayClassGroup(m_kind), code, name);
    return name;
}

QString TPay::typeName(int code)
{
    QString name;
    if (code > 0)
        ZqUtil::CodeToName(m_data->CodeTB(), farmdata::CodeGroup::PayType, code, name);
    return name;
}

void TPay::clearPaymentBuffers()
{
    // Both buffers are cleared together, so no cheque data carries over to the next payment.
    m_pay = {};
    m_cheque = {};
}

void TPay::fillPayData()
{
    ui->PaypytDateEd->setText(DateText(m_pay.Date));
    ui->PaypytEndEd->setText(DateText(m_pay.End));
    ShowName(ui->PaypytPayClassCB, className(m_pay.PayClass));
    ShowName(ui->PaypytPayTypeCB, typeName(m_pay.PayType));
    ui->PaypytPayToEd->setText(m_pay.PayTo);
    ui->PaypytAmountEd->setText(Number2(m_pay.Amount));
    ShowName(ui->PaypytCauseUnitDBCB, unitName(m_pay.CauseUnit));
    ui->PaypdtBankingEd->setText(m_cheque.Banking);
    ui->PaypdtCheckDateEd->setText(DateText(m_cheque.CheckDate));
    ui->PaypdtCheckNoEd->setText(m_cheque.CheckNo);
    ui->PaypdtCrossCk->setChecked(m_cheque.Cross);
    ui->PaypdtPayYeeCk->setChecked(m_cheque.PayYee);
}

// Cheque data belongs to every way of paying but cash; a cheque to cash is never crossed.
void TPay::setChequeFields(bool on)
{
    // Labels change state together with their edits.
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui->PaypdtBankingEd, ui->PaypdtBankingLb, ui->PaypdtCheckDateEd, ui->PaypdtCheckDateLb,
             ui->PaypdtCheckNoEd, ui->PaypdtCheckNoLb, ui->PaypdtCrossCk, ui->PaypdtPayYeeCk})
        w->setEnabled(on);
    // For CashCheque the record is cleared as well as the boxes, so a cross or payee flag set
    // earlier is not saved. Both boxes are then locked off.
    if (on && m_pay.PayType == PayCode::CashCheque) {
        m_cheque.Cross = false;
        m_cheque.PayYee = false;
        ui->PaypdtCrossCk->setChecked(false);
        ui->PaypdtPayYeeCk->setChecked(false);
        ui->PaypdtCrossCk->setEnabled(false);
        ui->PaypdtPayYeeCk->setEnabled(false);
    }
}

void TPay::updateSave()
{
    ui->SaveButton->setEnabled(PayEntryComplete(m_pay, m_cheque));
}

void TPay::fieldExit(int tag, bool towardsQuiet)
{
    switch (tag) {
    case DateTag: {
        // The date must lie between EarliestEntryDate and today.
        QString typed = ui->PaypytDateEd->text();
        ZqDate::ValidateDateText(typed, m_pay.Date, false, m_ctx.EarliestEntryDate, m_ctx.today,
                                 m_ctx.today);
        ui->PaypytDateEd->setText(typed);
        // A start after the end moves the end up; for example, a start of day 10 with an end of
        // day 5 sets the end to day 10.
        if (m_pay.Date > m_pay.End) {
            m_pay.End = m_pay.Date;
            ui->PaypytEndEd->setText(DateText(m_pay.End));
        }
        break;
    }
    case EndTag: {
        QString typed = ui->PaypytEndEd->text();
        ZqDate::ValidateDateText(typed, m_pay.End, false, m_ctx.EarliestEntryDate, m_ctx.today,
                                 m_ctx.today);
        ui->PaypytEndEd->setText(typed);
        // The mirror rule moves the start back, so Date <= End always holds after either exit.
        if (m_pay.End < m_pay.Date) {
            m_pay.Date = m_pay.End;
            ui->PaypytDateEd->setText(DateText(m_pay.Date));
        }
        break;
    }
    case ClassTag: {
        if (towardsQuiet)
            break;
        // A name the list does not hold whole leaves the class unset; the trade class is
        // never one of this screen's.
        const QString name = pickedName(ui->PaypytPayClassCB);
        const int code =
            name.isEmpty() ? 0 : ZqUtil::NameToCode(m_data->CodeTB(), PayClassGroup(m_kind), name);
        // The code is stored as 0 when it is unknown or is the trade class, so that class cannot
        // be entered here. The value is narrowed to qint16 to fit the record.
        m_pay.PayClass = qint16(code > 0 && code != TradeClass(m_kind) ? code : 0);
        // The box is rewritten with the stored name only for a known class; otherwise it keeps the
        // typed text.
        if (m_pay.PayClass > 0)
            ShowName(ui->PaypytPayClassCB, className(m_pay.PayClass));
        break;
    }
    case TypeTag: {
        if (towardsQuiet)
            break;
        const QString name = pickedName(ui->PaypytPayTypeCB);
        const int code = name.isEmpty() ? 0
                                        : ZqUtil::NameToCode(m_data->CodeTB(),
                                                             farmdata::CodeGroup::PayType, name);
        // A negative lookup result is clamped to 0, which means no type.
        m_pay.PayType = qint16(qMax(0, code));
        if (m_pay.PayType > 0)
            ShowName(ui->PaypytPayTypeCB, typeName(m_pay.PayType));
        // The cheque fields are on for any known type except Cash; CashCheque also locks the cross
        // and payee boxes.
        setChequeFields(m_pay.PayType > 0 && m_pay.PayType != PayCode::Cash);
        break;
    }
    case PayToTag:
        m_pay.PayTo = ui->PaypytPayToEd->text().left(PayToLength);
        ui->PaypytPayToEd->setText(m_pay.PayTo);
        break;
    case AmountTag: {
        if (towardsQuiet)
            break;
        QString typed = ui->PaypytAmountEd->text();
        // Two decimals are kept, within MinAmount to MaxAmount, and a refused value becomes
        // MinAmount.
        ZqUtil::ValidateFloatText(typed, 2, m_pay.Amount, MinAmount, MaxAmount, MinAmount, false);
        ui->PaypytAmountEd->setText(typed);
        break;
    }
    case BankingTag:
        m_cheque.Banking = ui->PaypdtBankingEd->text().left(BankingLength);
        ui->PaypdtBankingEd->setText(m_cheque.Banking);
        break;
    case CheckDateTag: {
        QString typed = ui->PaypdtCheckDateEd->text();
        // Unlike the period dates, a cheque date may be up to 365 days after today.
        ZqDate::ValidateDateText(typed, m_cheque.CheckDate, false, m_ctx.EarliestEntryDate,
                                 m_ctx.today + ChequeDaysAhead, m_ctx.today);
        ui->PaypdtCheckDateEd->setText(typed);
        break;
    }
    case CheckNoTag:
        m_cheque.CheckNo = ui->PaypdtCheckNoEd->text().left(CheckNoLength);
        ui->PaypdtCheckNoEd->setText(m_cheque.CheckNo);
        break;
    case CauseUnitTag: {
        if (towardsQuiet)
            break;
        const QString name = CompleteName(ui->PaypytCauseUnitDBCB, m_data->UnitTB(),
                                          farmdata::UnitNameFields::UnitName);
        // An empty name is looked up as -1, which leads to the office below.
        const int number = name.isEmpty() ? -1 : m_data->GetUnitNumber(name);
        // A name that is no unit of the farm: the office caused it.
        m_pay.CauseUnit = number > 0 ? number : m_office;
        // The box shows the unit actually stored, the office when the name matched nothing.
        ShowName(ui->PaypytCauseUnitDBCB, unitName(m_pay.CauseUnit));
        break;
    }
    case SearchDate:
        // The search fields return without updateSave, because they do not touch the entry.
        findPeriodDate(ui->ShowDateEd, m_showDate, fld::Date);
        return;
    case SearchEnd:
        findPeriodDate(ui->ShowEndEd, m_showEnd, fld::End);
        return;
    case SearchCheckNo:
        findCheque();
        return;
    case SearchPayTo:
        filterPayTo();
        return;
    case SearchClass:
        filterClass();
        return;
    default:
        break;
    }
    // The entry fields all end here, so the save button follows m_pay and m_cheque.
    updateSave();
}

// Insert saves from any field of the entry page, the field typed in checked first.
void TPay::keyPressEvent(QKeyEvent *event)
{
    // Only an unmodified Insert on the entry page saves; any other key goes to the base form.
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier &&
        ui->PageControl->currentWidget() == ui->AddPayment) {
        saveClick();
        return;
    }
    TPigStockForm::keyPressEvent(event);
}

void TPay::saveClick()
{
    // The field being typed in is exited first, so its value is in the buffers before the check.
    checkFocusedField();
    if (!PayEntryComplete(m_pay, m_cheque)) {
        // An incomplete entry turns Save off rather than saving.
        ui->SaveButton->setEnabled(false);
        return;
    }
    // A refused save keeps the entry, to be saved again.
    if (SavePayment(*m_data, m_pay, m_cheque, m_office) < 0)
        return;
    // After a save the entry is cleared exactly as a cancel would clear it.
    cancelClick();
}

void TPay::cancelClick()
{
    clearPaymentBuffers();
    fillPayData();
    setChequeFields(false);
    ui->SaveButton->setEnabled(false);
    ui->PaypytDateEd->setFocus();
    // The entry is marked as ended after the buffers and screen are reset.
    entryCleared();
}

void TPay::deleteClick()
{
    const farmtables::TPayRec seen = CurrentPayment(*m_data);
    farmtables::TPayRec pay;
    farmtables::TPayDataRec cheque;
    // DeletePayment fills pay and cheque with what was removed, and these go back into the entry
    // buffers.
    if (seen.PayNo > 0 && DeletePayment(*m_data, seen, pay, cheque)) {
        // Back in the entry page, to be corrected and saved under a new number.
        m_pay = pay;
        m_cheque = cheque;
        core::messages().beep(core::Beep::Warning);
        core::InfoBox(PayDeletedMessage());
    }
    // The grid is reloaded even when nothing was deleted.
    reloadGrid();
    updateDeleteButton();
}

void TPay::pageChanged(int page)
{
    db::Table &payData = m_data->PayDataTB();
    // On the entry page the detail grid and browse grid are unbound and the master link dropped
    // before the table is reset, so the reset does not drive the grids.
    if (ui->PageControl->widget(page) == ui->AddPayment) {
        core::ShowTableInGrid(ui->DBGrid2, nullptr);
        bindGrid(nullptr);
        payData.setMasterSource(nullptr);
        resetTable();
        fillPayData();
        // The cheque fields follow the buffered type, which may come from a payment just deleted.
        setChequeFields(m_pay.PayType > 0 && m_pay.PayType != PayCode::Cash);
        updateSave();
        ui->PaypytDateEd->setFocus();
    } else {
        // The detail table follows the current payable row through PayDataNo.
        payData.setMasterFields(fld::PayDataNo);
        payData.setMasterSource(&m_data->PayableTB());
        enterBrowse();
        core::ShowTableInGrid(ui->DBGrid2, &payData,
                              {fld::PayDataNo, fld::Banking, fld::CheckDateThai, fld::CheckNo,
                               fld::CrossThai, fld::PayYeeThai, fld::PayNo},
                              {70, 170, 100, 100, 80, 80, 60});
        updateDeleteButton();
    }
}

// Every payment of the screen's own again (purchase and sale payments never show), latest
// period end first in the order of the period ends.
void TPay::resetTable()
{
    db::Table &payable = m_data->PayableTB();
    if (payable.isOpen()) {
        payable.setOnFilterRecord(nullptr);
        // The end-date index and the PurchaseNo = 0 filter are restored, and any payee callback is
        // removed.
        payable.setIndexName(ind::EndInd);
        payable.setFilter(fld::PurchaseNo + QStringLiteral(" = 0"));
        payable.setFiltered(true);
        payable.first();
    }
    ui->IndexOnEnd->setChecked(true);
    for (QLineEdit *edit : {ui->ShowDateEd, ui->ShowEndEd, ui->ShowCheckNoEd, ui->ShowPayToEd})
        edit->clear();
    ShowName(ui->ShowPayClassEd, QString());
    // The grid is reloaded only when bound, so the call from the constructor skips it.
    if (gridBound()) {
        reloadGrid();
        updateDeleteButton();
    }
}

void TPay::orderBy(const QString &index, const QString &fields)
{
    db::Table &payable = m_data->PayableTB();
    if (!payable.isOpen())
        return;
    // An empty field list means the index name is used, so one routine serves both kinds of
    // ordering.
    if (fields.isEmpty())
        payable.setIndexName(index);
    else
        payable.setIndexFieldNames(fields);
    reloadGrid();
}

void TPay::findPeriodDate(QLineEdit *edit, double &date, const QString &field)
{
    CheckDate(edit, date, m_ctx);
    db::Table &payable = m_data->PayableTB();
    // No move is made when the current row already has this date.
    if (!payable.isOpen() || payable.isEmpty() || payable.fieldByName(field).asFloat() == date)
        return;
    const QStringList order = payable.activeIndexFields();
    // When the active order leads with the field, the nearest row is found; otherwise only an
    // exact match moves the cursor.
    if (!order.isEmpty() && order.first().compare(field, Qt::CaseInsensitive) == 0)
        payable.findNearest({date});
    else
        payable.locate(field, {date});
    reloadGrid();
}

// The cheque by its number, then the payment it belongs to; a reader of its own leaves the
// list's cheque detail alone.
void TPay::findCheque()
{
    const QString number = ui->ShowCheckNoEd->text().trimmed();
    if (number.isEmpty())
        return;
    // A separate read-only table is used, so the master-linked detail table keeps its cursor and
    // link.
    db::Table cheques;
    cheques.setDatabaseName(m_data->PayDataTB().databaseName());
    cheques.setTableName(m_data->PayDataTB().tableName());
    cheques.setReadOnly(true);
    cheques.open();
    // An unknown cheque number leaves the list where it is.
    if (cheques.isEmpty() || !cheques.locate(fld::CheckNo, {number}))
        return;
    const int payNo = cheques.fieldByName(fld::PayNo).asInteger();
    db::Table &payable = m_data->PayableTB();
    if (payNo > 0 && payable.isOpen() && !payable.isEmpty())
        payable.locate(fld::PayNo, {payNo});
    reloadGrid();
}

// Only the payments to exactly this payee: the typed text is compared as a value, so a quote
// or a "*" in it is just a character of the name.
void TPay::filterPayTo()
{
    const QString payee = ui->ShowPayToEd->text();
    db::Table &payable = m_data->PayableTB();
    if (payee.isEmpty() || !payable.isOpen())
        return;
    // The base filter is restored before the payee callback is set, so filters from other searches
    // do not stack.
    payable.setFilter(fld::PurchaseNo + QStringLiteral(" = 0"));
    payable.setOnFilterRecord(
        [payee](db::Table &t) { return t.fieldByName(fld::PayTo).asString() == payee; });
    payable.setFiltered(true);
    payable.first();
    reloadGrid();
    updateDeleteButton();
}

void TPay::filterClass()
{
    const QString name = pickedName(ui->ShowPayClassEd);
    db::Table &payable = m_data->PayableTB();
    if (name.isEmpty() || !payable.isOpen())
        return;
    // A name without a code in the class group leaves the current filter in place.
    const int code = ZqUtil::NameToCode(m_data->CodeTB(), PayClassGroup(m_kind), name);
    if (code <= 0)
        return;
    ShowName(ui->ShowPayClassEd, name);
    // The payee callback is dropped, so only the class filter applies.
    payable.setOnFilterRecord(nullptr);
    // For class code 5 this gives "(PurchaseNo = 0) AND (PayClass = 5)", with each name taken from
    // its fld constant.
    payable.setFilter(QStringLiteral("(%1 = 0) AND (%2 = %3)")
                          .arg(fld::PurchaseNo, fld::PayClass, QString::number(code)));
    payable.setFiltered(true);
    payable.first();
    reloadGrid();
    updateDeleteButton();
}

void TPay::currentRowShown()
{
    const farmtables::TPayRec row = CurrentPayment(*m_data);
    if (row.PayNo <= 0)
        return;
    // The search dates follow the row, so findPeriodDate compares typed dates against the row
    // being shown.
    m_showDate = row.Date;
    m_showEnd = row.End;
    ui->ShowDateEd->setText(DateText(row.Date));
    ui->ShowEndEd->setText(DateText(row.End));
    db::Table &payData = m_data->PayDataTB();
    // The cheque number is shown only when the row has cheque data and the linked detail table has
    // a row.
    ui->ShowCheckNoEd->setText(row.PayDataNo > 0 && payData.isOpen() && !payData.isEmpty()
                                   ? payData.fieldByName(fld::CheckNo).asString()
                                   : QString());
    ui->ShowPayToEd->setText(row.PayTo);
    ShowName(ui->ShowPayClassEd, className(row.PayClass));
}

// The receipt form is the same class built with PayKind::Recv.
TRecv::TRecv(core::GlobalContext &ctx, QWidget *parent) : TPay(PayKind::Recv, ctx, parent) {}

std::unique_ptr<QDialog> CreatePayForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TPay>(ctx, owner);
}

std::unique_ptr<QDialog> CreateRecvForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TRecv>(ctx, owner);
}

} // namespace trading
