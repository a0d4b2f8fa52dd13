#pragma once

#include "farmtables/farmrecords.h"
#include "stock/stockrecords.h"

#include <QList>
#include <QString>

namespace trading {
class TTradeData;
}

// The receipt and delivery-note records of a purchase or sale line as their dialogs start
// and check them, and the order printout's filled fields, without widgets.
namespace trading {

// --- Receipt and delivery note --------------------------------------------------------------
// The working receipt of a dialog: the line's number and product; the receipt's own date,
// numbers and value where it has them, else the working date and the line's value.
farmtables::TBillRec StartBill(const farmtables::TPurchaseRec &line,
                               const farmtables::TBillRec &bill, int purchaseNo, double today);
// The working delivery note; a product that is not a pig class carries no additional amount.
farmtables::TInvoiceRec StartInvoice(const farmtables::TPurchaseRec &line,
                                     const stock::TProductRec &product,
                                     const farmtables::TInvoiceRec &invoice, int purchaseNo,
                                     double today);
bool BillDataComplete(const farmtables::TBillRec &bill);
bool InvoiceDataComplete(const farmtables::TInvoiceRec &invoice);
// The texts of both records hold at most 12 characters.
constexpr int DocumentTextLength = 12;

// --- Order printout -----------------------------------------------------------------------------
struct OrderField {
    QString caption;
    QString value;
};

// One order as printed: the heading lines and the captions with their values.
struct OrderSheet {
    QString product; // the product caption line
    QString title;
    QString farm;
    QString address1;
    QString address2;
    QList<OrderField> fields;
};

// The order's number, padded with zeros to 5 digits (longer numbers as they are).
QString OrderNumberText(int purchaseNo);
// Fills the order of a purchase (or, with `sale`, a sale) line from the open purchase or
// sale set: the line, its payment and cheque rows (absent rows leave their values empty),
// the product and its unit, and the current farm's name and address. The product and
// scale tables are left on the rows they stood on.
OrderSheet PrepareOrderSheet(trading::TTradeData &data, bool sale, int purchaseNo);
// The sheet as text, a line a heading or "caption: value" (what the golden files hold).
QString OrderSheetText(const OrderSheet &sheet);

} // namespace trading
