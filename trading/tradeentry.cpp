#include "trading/tradeentry.h"

#include "core/messages.h"
#include "core/zqutilnumbers.h"
#include "db/table.h"
#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "stock/stockchange.h"
#include "trading/pigrules.h"

#include <cmath>
#include <functional>

namespace trading {

namespace fld = farmtables::fld;
namespace ProcStatus = farmtables::ProcStatus;

namespace {

// The fields of a line that a change depends on: what decides its posting, its links and
// its value.
const QString *const SeenFields[] = {
    &fld::ProdCode,   &fld::Date,       &fld::Amount,   &fld::PerAmount, &fld::TotalValue,
    &fld::ValueDrawn, &fld::GoInvt,     &fld::GetGoody, &fld::DateGet,   &fld::Paid,
    &fld::PayNo,      &fld::ProcStatus, &fld::BillNo,   &fld::GetNo,
};

// The line table without the screen's filter while a change looks for its row; the filter
// comes back when the change is over.
class Unfiltered {
public:
    explicit Unfiltered(db::Table &table) : m_table(table), m_filtered(table.filtered())
    {
        if (m_filtered)
            m_table.setFiltered(false);
    }
    ~Unfiltered()
    {
        if (m_filtered && m_table.isOpen())
            m_table.setFiltered(true);
    }
    Unfiltered(const Unfiltered &) = delete;
    Unfiltered &operator=(const Unfiltered &) = delete;

private:
    db::Table &m_table;
    bool m_filtered;
};

} // namespace

// --- Rules -------------------------------------------------------------------------------------

bool PaymentComplete(const farmtables::TPayRec &pay, const farmtables::TPayDataRec &cheque)
{
    if (!(pay.Date > 0) || pay.PayClass == 0 || pay.PayType == 0)
        return false;
    if (pay.PayType == PayTypeCash)
        return true;
    return !cheque.Banking.trimmed().isEmpty() && !cheque.CheckNo.trimmed().isEmpty() &&
           cheque.CheckDate > 0;
}

bool EntryComplete(const TradeLine &entry)
{
    const farmtables::TPurchaseRec &line = entry.line;
    if (!(line.Date > 0) || line.ProdCode == 0 || line.PerAmount == 0)
        return false;
    if (line.GetGoody && !(line.DateGet > 0))
        return false;
    if (!line.GoInvt && line.EndInUnit == 0)
        return false;
    return !line.Paid || PaymentComplete(entry.pay, entry.cheque);
}

double StrictPerAmount(double amount, const stock::TCheckInvRec &stock)
{
    return stock.TotalUnit != 0 ? amount * (stock.TotalStdUnit / stock.TotalUnit) : 0;
}

double StrictAmount(double perAmount, const stock::TCheckInvRec &stock)
{
    return stock.TotalStdUnit != 0 ? perAmount * (stock.TotalUnit / stock.TotalStdUnit) : 0;
}

QString WeightWarning(const farmtables::TPigPriceRec &price, double amount, double perAmount)
{
    if (!(price.StdAmount > 0) || !(perAmount / price.StdAmount < amount))
        return {};
    QString weight;
    ZqUtil::FloatToStr2(weight, price.StdAmount * amount);
    return QStringLiteral("น้ำหนักควร >= ") + weight +
           QStringLiteral(" กก. ผิดหรือเปล่าครับ??? ตรวจทานด้วย");
}

double DrawnValue(double perAmount, const stock::TCheckInvRec &stock)
{
    return perAmount * stock.ValueStdUnit;
}

bool PaymentRevaluesLine(double amount, double value)
{
    return std::fabs(amount - value) >= 0.005;
}

// --- The core ------------------------------------------------------------------------------------

TTradeEntry::TTradeEntry(TTradeData &data, TradeKind kind) : m_data(data), m_kind(kind) {}

bool TTradeEntry::Open()
{
    return isSale() ? m_data.OpenSoldFile() : m_data.OpenPurchaseFile();
}

void TTradeEntry::Close()
{
    if (isSale())
        m_data.CloseSoldFile();
    else
        m_data.ClosePurchaseFile();
}

QString TTradeEntry::DeletedText() const
{
    return QStringLiteral("ข้อมูลซื้อที่ถูกลบได้โอนย้ายไปในส่วนของ ลงรายการซื้อ "
                          "หากท่านต้องการแก้ไขรายการซื้อให้ไปที่ลงรายการซื้อ แก้ไขข้อมูล "
                          "แล้วจึงบันทึกใหม่ครับ !");
}

db::FieldValues TTradeEntry::SeenRow()
{
    db::FieldValues seen;
    db::Table &lines = m_data.PurchaseTB();
    if (!lines.isOpen() || lines.isEmpty())
        return seen;
    for (const QString *field : SeenFields)
        seen.append({*field, lines.fieldByName(*field).value()});
    return seen;
}

bool TTradeEntry::Pick(int purchaseNo, farmtables::TPurchaseRec &line, db::FieldValues &seen)
{
    Unfiltered all(m_data.PurchaseTB());
    if (purchaseNo <= 0 || m_data.GetPurRecord(line, purchaseNo, true) < 0)
        return false;
    seen = SeenRow();
    return true;
}

bool TTradeEntry::readRunning(stock::TCheckInvRec &stock)
{
    stock = stock::TCheckInvRec{};
    db::Table &running = m_data.InventorTB();
    if (running.isEmpty())
        return false;
    running.first();
    return m_data.GetInvRecord(stock, running.fieldByName(fld::InvNo).asInteger(), true) > 0;
}

bool TTradeEntry::ReadProduct(int prodCode, stock::TProductRec &product, stock::TScaleRec &scale,
                              stock::TCheckInvRec &stock)
{
    stock = stock::TCheckInvRec{};
    scale = stock::TScaleRec{};
    QString name;
    m_data.ProdName(prodCode, product, name, true);
    if (prodCode <= 0 || product.ProdCode != prodCode)
        return false;
    m_data.ScaleName(product.StdUnit, scale, name, true);
    if (farmtables::KeepInStock(product.ProdClass)) {
        m_data.InventorTB().refresh();
        readRunning(stock);
    }
    return true;
}

double TTradeEntry::postedValue(const farmtables::TPurchaseRec &line) const
{
    return isSale() ? line.ValueDrawn : line.TotalValue;
}

// Posts the line into stock as the line itself moves it (direction +1), or takes the line as
// stored back (-1: it is deleted or corrected in the same change). It moves stock on the day it
// was received or sent (StockDay), where the stock as at a date takes it: a count between the
// order and the receipt does not hold goods that were not yet on the farm. A sale posted
// with `drawAtAverage` draws at the average the stock held at its place, which becomes its
// drawn value. False when the running stock refused it (told).
bool TTradeEntry::post(farmtables::TPurchaseRec &line, qint16 direction, stock::TCheckInvRec &stock,
                       bool drawAtAverage)
{
    stock::TProductRec product;
    stock::TScaleRec scale;
    QString name;
    m_data.ProdName(line.ProdCode, product, name, true);
    if (product.ProdCode != line.ProdCode || line.ProdCode <= 0) {
        core::ErrorSoundBox(QStringLiteral("สินค้านี้ไม่อยู่ในรายการสินค้าของฟาร์มแล้วครับ !"));
        return false;
    }
    m_data.ScaleName(product.StdUnit, scale, name, true);
    stock::StockPosting posting;
    posting.date = farmtables::StockDay(line.Date, line.DateGet);
    posting.amount = line.Amount;
    posting.stdAmount = line.PerAmount;
    posting.value = postedValue(line);
    posting.sign = qint16(sign() * direction);
    posting.averagePrice = drawAtAverage;
    posting.takeBack = direction < 0;
    const stock::PostingResult posted = m_data.AdJustInventory(product, scale, posting);
    if (!posted)
        return false;
    stock = posted.stock;
    if (drawAtAverage)
        line.ValueDrawn = posted.rowValue;
    return true;
}

// Posts a line received (delivered) now; a sale draws at the average the stock held at its
// place, read under the lock, whatever the screen showed.
bool TTradeEntry::postReceived(farmtables::TPurchaseRec &line, stock::TCheckInvRec &stock)
{
    if (isSale()) {
        // The running row's average stands for a stock with no average at its place.
        stock::TCheckInvRec current;
        stock::TProductRec product;
        stock::TScaleRec scale;
        ReadProduct(line.ProdCode, product, scale, current);
        line.ValueDrawn = DrawnValue(line.PerAmount, current);
    }
    if (!post(line, 1, stock, isSale()))
        return false;
    line.ProcStatus = ProcStatus::Posted;
    return true;
}

bool TTradeEntry::lineStillAsSeen(int purchaseNo, const db::FieldValues &seen)
{
    if (purchaseNo > 0 &&
        db::rowStillAsRead(m_data.PurchaseTB(), fld::PurchaseNo, {purchaseNo}, seen))
        return true;
    core::ErrorSoundBox(db::changedElsewhereText());
    return false;
}

// Adds the payment row of the line and its cheque row, linked to the line and each other.
// False when a row was not written (the record layer told why): the caller's change must
// then end without its commit.
bool TTradeEntry::addPayment(TradeLine &entry, int purchaseNo)
{
    entry.pay.PayClass = payClass();
    entry.pay.PurchaseNo = purchaseNo;
    entry.pay.PayDataNo = 0;
    entry.pay.PayNo = m_data.AddPayRecord(entry.pay);
    if (entry.pay.PayNo <= 0)
        return false;
    if (entry.pay.PayType != PayTypeCash) {
        entry.cheque.PayNo = entry.pay.PayNo;
        entry.cheque.PayDataNo = m_data.AddPayDataRecord(entry.cheque);
        entry.pay.PayDataNo = entry.cheque.PayDataNo;
        if (entry.cheque.PayDataNo <= 0 || m_data.PutPayRecord(entry.pay, entry.pay.PayNo) < 0)
            return false;
    } else {
        entry.cheque.PayDataNo = 0;
    }
    entry.line.PayNo = entry.pay.PayNo;
    return true;
}

int TTradeEntry::Save(TradeLine &entry, stock::TCheckInvRec &stock)
{
    farmtables::TPurchaseRec &line = entry.line;
    Unfiltered all(m_data.PurchaseTB());
    stock::StockChange change(m_data,
                              {&m_data.PurchaseTB(), &m_data.PayableTB(), &m_data.PayDataTB()});
    if (!change.ok())
        return -1;
    line.PurchaseNo = 0;
    line.PayNo = 0;
    line.BillNo = 0;
    line.GetNo = 0;
    line.FromRef = 0;
    line.Gref = 0;
    if (!line.GetGoody)
        line.DateGet = 0;
    if (line.GoInvt)
        line.EndInUnit = 0;
    if (!isSale())
        line.ValueDrawn = 0;
    if (line.GoInvt && line.GetGoody) {
        if (!postReceived(line, stock))
            return -1;
    } else {
        line.ProcStatus = line.GoInvt ? ProcStatus::NotYetIn : ProcStatus::NotForStock;
    }
    const int no = m_data.AddPurRecord(line, true);
    if (no <= 0)
        return -1;
    line.PurchaseNo = no;
    if (line.Paid) {
        if (!addPayment(entry, no) || m_data.PutPurRecord(line, no, true) < 0)
            return -1;
    } else {
        entry.pay.PayNo = 0;
        entry.cheque.PayDataNo = 0;
    }
    change.commit();
    return no;
}

bool TTradeEntry::Receive(farmtables::TPurchaseRec &line, const db::FieldValues &seen,
                          stock::TCheckInvRec &stock)
{
    const int no = line.PurchaseNo;
    Unfiltered all(m_data.PurchaseTB());
    stock::StockChange change(m_data, {&m_data.PurchaseTB()});
    if (!change.ok())
        return false;
    if (!lineStillAsSeen(no, seen))
        return false;
    line.GetGoody = true;
    if (line.GoInvt) {
        if (!postReceived(line, stock))
            return false;
    } else {
        line.ProcStatus = ProcStatus::NotForStock;
    }
    if (m_data.PutPurRecord(line, no, true) < 0)
        return false;
    change.commit();
    return true;
}

bool TTradeEntry::Pay(TradeLine &entry, const db::FieldValues &seen, bool withBill)
{
    farmtables::TPurchaseRec &line = entry.line;
    const int no = line.PurchaseNo;
    Unfiltered all(m_data.PurchaseTB());
    stock::StockChange change(m_data, {&m_data.PurchaseTB(), &m_data.PayableTB(),
                                       &m_data.PayDataTB(), &m_data.PBillTB()});
    if (!change.ok())
        return false;
    if (!lineStillAsSeen(no, seen))
        return false;
    farmtables::TPurchaseRec stored;
    if (m_data.GetPurRecord(stored, no, true) < 0)
        return false;
    // The row as seen was picked when the pay page's button was pressed, after the page
    // listed it unpaid: another workstation may have paid it in between.
    if (stored.Paid || stored.PayNo > 0) {
        core::ErrorSoundBox(db::changedElsewhereText());
        return false;
    }
    if (PaymentRevaluesLine(entry.pay.Amount, stored.TotalValue)) {
        if (!isSale() && stored.ProcStatus == ProcStatus::Posted) {
            // The posted value follows the price paid: out at the old value, in at the new,
            // both at the receive date.
            stock::TCheckInvRec stock;
            if (!post(stored, -1, stock))
                return false;
            stored.TotalValue = entry.pay.Amount;
            if (!post(stored, 1, stock))
                return false;
        }
        stored.TotalValue = entry.pay.Amount;
    }
    line = stored;
    line.Paid = true;
    if (!addPayment(entry, no))
        return false;
    if (withBill) {
        entry.bill.PurchaseNo = no;
        entry.bill.ProdCode = line.ProdCode;
        const bool exists = m_data.PBillTB().locate(fld::PurchaseNo, {no});
        const int written =
            exists ? m_data.PutBillRecord(entry.bill, no) : m_data.AddBillRecord(entry.bill);
        if (written != no)
            return false;
        line.BillNo = no;
    }
    if (m_data.PutPurRecord(line, no, true) < 0)
        return false;
    change.commit();
    return true;
}

bool TTradeEntry::Delete(int purchaseNo, const db::FieldValues &seen, TradeLine &entry)
{
    entry = TradeLine{};
    Unfiltered all(m_data.PurchaseTB());
    stock::StockChange change(m_data,
                              {&m_data.PurchaseTB(), &m_data.PayableTB(), &m_data.PayDataTB(),
                               &m_data.PBillTB(), &m_data.PInvoiceTB()});
    if (!change.ok())
        return false;
    if (!lineStillAsSeen(purchaseNo, seen))
        return false;
    farmtables::TPurchaseRec &line = entry.line;
    if (m_data.GetPurRecord(line, purchaseNo, true) < 0)
        return false;
    db::Table &pays = m_data.PayableTB();
    const bool hasPay = line.PayNo > 0 && pays.locate(fld::PayNo, {line.PayNo});
    if (hasPay) {
        m_data.GetPayRecord(entry.pay, line.PayNo);
        if (entry.pay.PayDataNo > 0 &&
            m_data.PayDataTB().locate(fld::PayDataNo, {entry.pay.PayDataNo}))
            m_data.GetPayDataRecord(entry.cheque, entry.pay.PayDataNo);
    }
    // The receipt and delivery note go with the line, paid or not.
    if (m_data.PBillTB().locate(fld::PurchaseNo, {purchaseNo})) {
        m_data.GetBillRecord(entry.bill, purchaseNo);
        m_data.DelBillRecord(purchaseNo);
    }
    if (m_data.PInvoiceTB().locate(fld::PurchaseNo, {purchaseNo})) {
        m_data.GetInvoiceRecord(entry.invoice, purchaseNo, true);
        m_data.DelInvoiceRecord(purchaseNo);
    }
    if (line.ProcStatus == ProcStatus::Posted) {
        stock::TCheckInvRec stock;
        if (!post(line, -1, stock))
            return false;
    }
    m_data.DelPurRecord(purchaseNo);
    if (hasPay)
        m_data.DelPayRecord(entry.pay.PayNo);
    if (entry.cheque.PayDataNo > 0)
        m_data.DelPayDataRecord(entry.cheque.PayDataNo);
    change.commit();
    line.PurchaseNo = 0;
    entry.pay.PayNo = 0;
    entry.cheque.PayDataNo = 0;
    return true;
}

// Adds or rewrites a document row of a saved line and sets the line's reference to it, as
// one change; `write` writes the row (its key: the line's number) and `ref` names the
// line's field that points at it.
bool TTradeEntry::saveDocument(int purchaseNo, db::Table &docs,
                               const std::function<int(bool exists)> &write,
                               qint32 farmtables::TPurchaseRec::*ref)
{
    Unfiltered all(m_data.PurchaseTB());
    stock::StockChange change(m_data, {&m_data.PurchaseTB(), &docs});
    if (!change.ok())
        return false;
    if (!lineStillAsSeen(purchaseNo, {}))
        return false;
    farmtables::TPurchaseRec line;
    if (m_data.GetPurRecord(line, purchaseNo, true) < 0)
        return false;
    if (write(docs.locate(fld::PurchaseNo, {purchaseNo})) != purchaseNo)
        return false;
    line.*ref = purchaseNo;
    if (m_data.PutPurRecord(line, purchaseNo, true) < 0)
        return false;
    change.commit();
    return true;
}

bool TTradeEntry::SaveBill(int purchaseNo, const farmtables::TBillRec &bill)
{
    farmtables::TBillRec written = bill;
    written.PurchaseNo = purchaseNo;
    return saveDocument(
        purchaseNo, m_data.PBillTB(),
        [&](bool exists) {
            return exists ? m_data.PutBillRecord(written, purchaseNo)
                          : m_data.AddBillRecord(written);
        },
        &farmtables::TPurchaseRec::BillNo);
}

bool TTradeEntry::SaveInvoice(int purchaseNo, const farmtables::TInvoiceRec &invoice)
{
    farmtables::TInvoiceRec written = invoice;
    written.PurchaseNo = purchaseNo;
    return saveDocument(
        purchaseNo, m_data.PInvoiceTB(),
        [&](bool exists) {
            // A product that is not a pig class carries no additional amount.
            db::Table &products = m_data.ProductTB();
            farmtables::TPurchaseRec line;
            m_data.GetPurRecord(line, purchaseNo, false);
            if (!(products.locate(fld::ProdCode, {line.ProdCode}) &&
                  IsPigClass(products.fieldByName(fld::ProdClass).asInteger())))
                written.Amount = 0;
            return exists ? m_data.PutInvoiceRecord(written, purchaseNo, true)
                          : m_data.AddInvoiceRecord(written, true);
        },
        &farmtables::TPurchaseRec::GetNo);
}

farmtables::TBillRec TTradeEntry::BillOf(const farmtables::TPurchaseRec &line)
{
    farmtables::TBillRec bill;
    db::Table &bills = m_data.PBillTB();
    bills.refresh();
    if (line.PurchaseNo > 0 && bills.locate(fld::PurchaseNo, {line.PurchaseNo}))
        m_data.GetBillRecord(bill, line.PurchaseNo);
    return bill;
}

farmtables::TInvoiceRec TTradeEntry::InvoiceOf(const farmtables::TPurchaseRec &line)
{
    farmtables::TInvoiceRec invoice;
    db::Table &notes = m_data.PInvoiceTB();
    notes.refresh();
    if (line.PurchaseNo > 0 && notes.locate(fld::PurchaseNo, {line.PurchaseNo}))
        m_data.GetInvoiceRecord(invoice, line.PurchaseNo, true);
    return invoice;
}

} // namespace trading
