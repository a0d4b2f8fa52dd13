/*
 * Writes, reads back and deletes the farm's other payments and receipts: a payable row and, for
 * any pay type other than cash, a cheque row that the payable row points to by PayDataNo and that
 * points back by PayNo. SavePayment and DeletePayment each take the write locks of both tables
 * together and commit only after every step has succeeded; any refusal returns before the commit.
 * CurrentPayment reads the row under the payable cursor, which a caller can then pass to
 * DeletePayment as its `seen` copy. The small helpers choose the code group, the trade class and
 * the pick-list file for Pay or Recv.
 */
#include "trading/payrecv.h"

#include "core/messages.h"
#include "core/zqutil.h"
#include "db/table.h"
#include "db/transaction.h"
#include "farmdata/codebook.h"
#include "farmtables/farmtables.h"
#include "trading/tradedata.h"
#include "trading/pigentry.h"

namespace trading {

namespace fld = farmtables::fld;

qint16 PayClassGroup(PayKind kind)
{
    return kind == PayKind::Pay ? farmdata::CodeGroup::PayClass : farmdata::CodeGroup::ReceiptClass;
}

qint16 TradeClass(PayKind kind)
{
    return kind == PayKind::Pay ? PayCode::PurchasePay : PayCode::SaleReceipt;
}

QString PayClassListFile(PayKind kind)
{
    return kind == PayKind::Pay ? QStringLiteral("PayFor.STR") : QStringLiteral("RecvFrom.STR");
}

bool PayEntryComplete(const farmtables::TPayRec &pay, const farmtables::TPayDataRec &cheque)
{
    // Date must be above 0 and not after End, so a one-day period has Date equal to End. Class,
    // type and amount must be nonzero; a negative amount still passes.
    if (pay.Date <= 0 || pay.End <= 0 || pay.Date > pay.End || pay.PayClass == 0 ||
        pay.PayType == 0 || pay.Amount == 0)
        return false;
    // Only cash skips the cheque fields. The bank and cheque number are checked after trimming, so
    // a field holding only blanks fails.
    return pay.PayType == PayCode::Cash ||
           (!cheque.Banking.trimmed().isEmpty() && !cheque.CheckNo.trimmed().isEmpty() &&
            cheque.CheckDate != 0);
}

QString PaySaveFailedMessage()
{
    return QStringLiteral("ไม่สามารถบันทึกรายการจ่ายได้ อาจมีผู้ใช้อื่นกำลังบันทึกอยู่ครับ !");
}

QString PayDeletedMessage()
{
    return QStringLiteral("ข้อมูลที่ถูกลบ ได้ถูกโอนย้ายไปในส่วนของเพิ่มรายการแล้ว "
                          "หากท่านต้องการแก้ไขข้อมูล ไปที่หน้าเพิ่มรายการ "
                          "เพื่อแก้ไขและบันทึกใหม่ครับ !!!");
}

int SavePayment(trading::TTradeData &data, farmtables::TPayRec &pay,
                farmtables::TPayDataRec &cheque, int defaultUnit)
{
    db::Table &payable = data.PayableTB();
    db::Table &payData = data.PayDataTB();
    // A negative defaultUnit is clamped to 0, which leaves the payment without a cause unit and
    // skips the unit check below.
    if (pay.CauseUnit == 0)
        pay.CauseUnit = qMax(0, defaultUnit);
    // Any numbers the entry carries are dropped, so a save always appends new rows. PurchaseNo 0
    // marks the row as not belonging to a purchase.
    pay.PurchaseNo = 0;
    pay.PayNo = 0;
    pay.PayDataNo = 0;
    const bool withCheque = pay.PayType != PayCode::Cash;
    ZqUtil::TableWriteLock lock({&payable, &payData}, data.context());
    if (!lock.locked())
        return -1;
    // The unit is checked under the locks, so a unit that another workstation removed just before
    // the save is still caught.
    if (pay.CauseUnit > 0) {
        const QString gone = UnitGoneMessage(data, {int(pay.CauseUnit)});
        if (!gone.isEmpty()) {
            core::ErrorSoundBox(gone);
            return -1;
        }
    }
    // The payable row is added first so that its number can go into the cheque row. The payable
    // row is then rewritten with both links, PayNo and PayDataNo.
    const int payNo = data.AddPayRecord(pay);
    if (payNo <= 0) {
        core::ErrorSoundBox(PaySaveFailedMessage());
        return -1;
    }
    int payDataNo = 0;
    if (withCheque) {
        farmtables::TPayDataRec row = cheque;
        row.PayDataNo = 0;
        row.PayNo = payNo;
        payDataNo = data.AddPayDataRecord(row);
        farmtables::TPayRec linked = pay;
        linked.PayNo = payNo;
        linked.PayDataNo = payDataNo;
        // Failing here returns before the commit, so the payable row added above is not kept
        // either.
        if (payDataNo <= 0 || data.PutPayRecord(linked, payNo) < 0) {
            core::ErrorSoundBox(PaySaveFailedMessage());
            return -1;
        }
    }
    lock.commit();
    // The caller's records receive the new numbers only after the commit. A failed save leaves
    // them as entered, apart from the zeroed numbers and the defaulted unit.
    pay.PayNo = payNo;
    pay.PayDataNo = payDataNo;
    // For cash the cheque record stays unlinked, with both of its numbers 0.
    cheque.PayNo = withCheque ? payNo : 0;
    cheque.PayDataNo = payDataNo;
    return payNo;
}

farmtables::TPayRec CurrentPayment(trading::TTradeData &data)
{
    farmtables::TPayRec pay;
    db::Table &t = data.PayableTB();
    if (!t.isOpen() || t.isEmpty())
        return pay;
    pay.PayNo = t.fieldByName(fld::PayNo).asInteger();
    pay.Date = t.fieldByName(fld::Date).asFloat();
    pay.End = t.fieldByName(fld::End).asFloat();
    pay.PayClass = qint16(t.fieldByName(fld::PayClass).asInteger());
    pay.PayType = qint16(t.fieldByName(fld::PayType).asInteger());
    pay.PayTo = t.fieldByName(fld::PayTo).asString();
    pay.Amount = t.fieldByName(fld::Amount).asFloat();
    pay.CauseUnit = t.fieldByName(fld::CauseUnit).asInteger();
    pay.PurchaseNo = t.fieldByName(fld::PurchaseNo).asInteger();
    pay.PayDataNo = t.fieldByName(fld::PayDataNo).asInteger();
    return pay;
}

bool DeletePayment(trading::TTradeData &data, const farmtables::TPayRec &seen,
                   farmtables::TPayRec &pay, farmtables::TPayDataRec &cheque)
{
    // A `seen` record with PayNo 0 is the empty result of CurrentPayment, so there is nothing to
    // delete.
    if (seen.PayNo <= 0)
        return false;
    db::Table &payable = data.PayableTB();
    db::Table &payData = data.PayDataTB();
    ZqUtil::TableWriteLock lock({&payable, &payData}, data.context());
    if (!lock.locked())
        return false;
    // Deleted or corrected on another workstation since the list showed it: deleting what is
    // there now would remove a row the user never saw.
    if (seen.PurchaseNo != 0 || !db::rowStillAsRead(payable, fld::PayNo, {seen.PayNo},
                                                    {{fld::Date, seen.Date},
                                                     {fld::End, seen.End},
                                                     {fld::PayClass, seen.PayClass},
                                                     {fld::PayType, seen.PayType},
                                                     {fld::PayTo, seen.PayTo},
                                                     {fld::Amount, seen.Amount},
                                                     {fld::CauseUnit, seen.CauseUnit},
                                                     {fld::PurchaseNo, 0},
                                                     {fld::PayDataNo, seen.PayDataNo}})) {
        core::ErrorSoundBox(db::changedElsewhereText());
        return false;
    }
    farmtables::TPayRec row;
    // The full row is read again so that it can be handed back to the caller after it is deleted.
    if (data.GetPayRecord(row, seen.PayNo) < 0)
        return false;
    farmtables::TPayDataRec chequeRow;
    bool hasCheque = false;
    if (row.PayDataNo > 0) {
        // The cheque table is refreshed so that the locate sees deletions made on other
        // workstations.
        payData.refresh();
        // A cheque row missing already leaves nothing to delete with the payment.
        if (!payData.isEmpty() && payData.locate(fld::PayDataNo, {row.PayDataNo})) {
            if (data.GetPayDataRecord(chequeRow, row.PayDataNo) < 0)
                return false;
            hasCheque = true;
            data.DelPayDataRecord(row.PayDataNo);
        }
    }
    data.DelPayRecord(seen.PayNo);
    lock.commit();
    pay = row;
    pay.PayNo = 0;
    pay.PayDataNo = 0;
    // When no cheque row was found, `cheque` comes back default-constructed, with only its numbers
    // cleared.
    cheque = hasCheque ? chequeRow : farmtables::TPayDataRec{};
    cheque.PayNo = 0;
    cheque.PayDataNo = 0;
    return true;
}

} // namespace trading
