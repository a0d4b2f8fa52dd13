#pragma once

#include "farmtables/farmrecords.h"

#include <QString>

namespace trading {
class TTradeData;
}

// The farm's other payments and other receipts without their widgets: a payable (receivable)
// row with PurchaseNo 0 and, unless paid in cash, its cheque row, written and removed
// together. The stock data module must have the payment (receipt) set open.
namespace trading {

enum class PayKind { Pay, Recv };

namespace PayCode {
constexpr qint16 Cash = 1105;       // no cheque data
constexpr qint16 CashCheque = 1101; // a cheque to cash: never crossed
constexpr qint16 PurchasePay = 808; // payments of purchases, kept by the purchase screen
constexpr qint16 SaleReceipt = 903; // receipts of sales, kept by the sale screen
} // namespace PayCode

// The code-book group of the classes, the class kept by the trade screens, the pick-list file.
qint16 PayClassGroup(PayKind kind);
qint16 TradeClass(PayKind kind);
QString PayClassListFile(PayKind kind);

// Whether an entry holds everything a save needs: dates of a period, class, type, amount, and
// the bank, cheque number and date unless paid in cash.
bool PayEntryComplete(const farmtables::TPayRec &pay, const farmtables::TPayDataRec &cheque);

QString PaySaveFailedMessage();
QString PayDeletedMessage();

// Saves the entry as one change under the write locks of both tables: the payable row, its
// cheque row and their links. A cause unit of 0 becomes `defaultUnit`. Refused, told, when a
// lock cannot be had, the cause unit has left the farm, or a row cannot be written; nothing
// is kept then. The new PayNo (also set in both records), or -1.
int SavePayment(trading::TTradeData &data, farmtables::TPayRec &pay,
                farmtables::TPayDataRec &cheque, int defaultUnit);

// The payable row under the list's cursor as the user sees it (PayNo 0 when none).
farmtables::TPayRec CurrentPayment(trading::TTradeData &data);

// Deletes payment `seen.PayNo` and its cheque row as one change. Under the locks the row is
// read again: gone, changed since `seen` was read, or a purchase's payment refuses the change
// with db::changedElsewhereText(). On success the rows deleted are handed back in `pay` and
// `cheque` with their numbers set to 0, ready to be saved again.
bool DeletePayment(trading::TTradeData &data, const farmtables::TPayRec &seen,
                   farmtables::TPayRec &pay, farmtables::TPayDataRec &cheque);

} // namespace trading
