#pragma once

#include "db/transaction.h"
#include "farmtables/farmrecords.h"
#include "stock/stockrecords.h"

#include <QString>

#include <functional>

namespace trading {
class TTradeData;
}

// Purchases and sales without their screens: the two differ only in their tables, the sign
// of their posting and the value they post (a purchase its price, a sale the stock value it
// draws at average cost), so one core serves both. Every action the user takes on a line
// (save, receive or deliver later, pay or collect later, delete, a receipt or delivery note
// of a saved line) is one change under the write locks of the running stock and of the
// line's tables: once the locks are held it reads again the line it changes and refuses,
// with db::changedElsewhereText() and nothing written, when another workstation changed or
// deleted it since it was read. Postings and their reversals are dated at the line's
// receive (delivery) date, so a stock count after that date treats both alike.
namespace trading {

enum class TradeKind { Purchase, Sale };

// Everything one line carries: the line with its payment, cheque, receipt and delivery-note
// rows (the entry screen's buffers).
struct TradeLine {
    farmtables::TPurchaseRec line;
    farmtables::TPayRec pay;
    farmtables::TPayDataRec cheque;
    farmtables::TBillRec bill;
    farmtables::TInvoiceRec invoice;
};

// The pay type that carries no cheque data.
constexpr qint16 PayTypeCash = 1105;
// The pay type of which neither crossing applies.
constexpr qint16 PayTypeNoCrossing = 1101;
// Payment classes of purchase payments and sale receipts.
constexpr qint16 PurchasePayClass = 808;
constexpr qint16 SaleRecvClass = 903;

// --- Rules the screens apply (no tables) -------------------------------------------------
// Whether the payment part is complete: date, class and type, and cheque data unless 1105.
bool PaymentComplete(const farmtables::TPayRec &pay, const farmtables::TPayDataRec &cheque);
// Whether the entry page may save the line.
bool EntryComplete(const TradeLine &entry);
// The standard amount of an ordinary amount of a strict-unit product at the running row's
// ratio, and back (0 when the running row has no quantity to divide by).
double StrictPerAmount(double amount, const stock::TCheckInvRec &stock);
double StrictAmount(double perAmount, const stock::TCheckInvRec &stock);
// The warning of a head-count purchase whose weight is below the set weight of the price in
// force (empty when there is nothing to warn).
QString WeightWarning(const farmtables::TPigPriceRec &price, double amount, double perAmount);
// The stock value a sale of `perAmount` standard units draws at the running row's average.
double DrawnValue(double perAmount, const stock::TCheckInvRec &stock);
// Whether an amount paid or collected for a line makes another value of it (a satang apart).
bool PaymentRevaluesLine(double amount, double value);

class TTradeEntry {
public:
    TTradeEntry(TTradeData &data, TradeKind kind);

    bool Open(); // the purchase or the sale set of the stock data module
    void Close();
    TradeKind kind() const { return m_kind; }
    bool isSale() const { return m_kind == TradeKind::Sale; }
    qint16 payClass() const { return isSale() ? SaleRecvClass : PurchasePayClass; }
    TTradeData &data() { return m_data; }

    // The line table's current row as a change will check it again (the fields it depends
    // on, as stored).
    db::FieldValues SeenRow();
    // Reads the line (standard amount in the product's unit) and what it was seen as.
    // False, told, when it is gone.
    bool Pick(int purchaseNo, farmtables::TPurchaseRec &line, db::FieldValues &seen);

    // Reads the product, its standard unit and its running row (in the product's unit;
    // zeroed without one). False when the product is not in the set.
    bool ReadProduct(int prodCode, stock::TProductRec &product, stock::TScaleRec &scale,
                     stock::TCheckInvRec &stock);

    // Saves a new line with its payment and cheque rows (status from the ticks: posted when
    // kept and received). The new number (also in the line), or -1 when refused (told) and
    // nothing written. `stock` receives the running row as posted.
    int Save(TradeLine &entry, stock::TCheckInvRec &stock);
    // Receives (delivers) a saved line later: posting and rewrite. `line` holds the edited
    // values, `seen` the row as read.
    bool Receive(farmtables::TPurchaseRec &line, const db::FieldValues &seen,
                 stock::TCheckInvRec &stock);
    // Pays (collects) a saved line later: a payment amount other than the line's value
    // revalues a posted purchase (a sale takes the amount as its price), then the payment,
    // the cheque and, when given, the receipt row, with the links.
    bool Pay(TradeLine &entry, const db::FieldValues &seen, bool withBill);
    // Deletes a line with its posting, payment, cheque, receipt and delivery-note rows. The
    // rows stay in `entry` with their numbers cleared, for correction.
    bool Delete(int purchaseNo, const db::FieldValues &seen, TradeLine &entry);

    // A receipt or delivery note of a saved line, added or rewritten, and the line's
    // reference to it, as one change.
    bool SaveBill(int purchaseNo, const farmtables::TBillRec &bill);
    bool SaveInvoice(int purchaseNo, const farmtables::TInvoiceRec &invoice);

    // The receipt (delivery note) of a line; a zeroed record when it has none.
    farmtables::TBillRec BillOf(const farmtables::TPurchaseRec &line);
    farmtables::TInvoiceRec InvoiceOf(const farmtables::TPurchaseRec &line);

    // The message of a delete.
    QString DeletedText() const;

private:
    qint16 sign() const { return isSale() ? -1 : 1; }
    // The value a posting of the line carries: the price of a purchase, the drawn value of
    // a sale.
    double postedValue(const farmtables::TPurchaseRec &line) const;
    bool post(farmtables::TPurchaseRec &line, qint16 direction, stock::TCheckInvRec &stock,
              bool drawAtAverage = false);
    bool postReceived(farmtables::TPurchaseRec &line, stock::TCheckInvRec &stock);
    bool readRunning(stock::TCheckInvRec &stock);
    bool lineStillAsSeen(int purchaseNo, const db::FieldValues &seen);
    bool addPayment(TradeLine &entry, int purchaseNo);
    bool saveDocument(int purchaseNo, db::Table &docs, const std::function<int(bool exists)> &write,
                      qint32 farmtables::TPurchaseRec::*ref);

    TTradeData &m_data;
    TradeKind m_kind;
};

} // namespace trading
