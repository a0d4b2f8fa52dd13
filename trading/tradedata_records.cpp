// The trading data module's records: purchase and sale lines, payments and receipts with
// their cheque data, bills, delivery notes, trading partners, pig prices, transfers and the
// pig-stock rows, through the stock module's record layer.
#include "farmtables/farmtables.h"
#include "farmtables/recordlayout.h"
#include "stock/recordlayer.h"
#include "trading/tradedata.h"

namespace trading {

using namespace farmtables;
using namespace stock;
using namespace stock::records;

namespace {

// --- The layouts ------------------------------------------------------------------------------

const Layout<TPurchaseRec> &purchaseLayout()
{
    using R = TPurchaseRec;
    // Built once on the first call, then handed by reference to every later caller. Each entry
    // pairs a field name with the record member that the record layer reads it into and writes it
    // from.
    static const Layout<R> layout{
        {fld::PurchaseNo, &R::PurchaseNo},
        {fld::Date, &R::Date},
        {fld::ProdCode, &R::ProdCode},
        {fld::Amount, &R::Amount},
        {fld::PerAmount, &R::PerAmount},
        {fld::GoInvt, &R::GoInvt},
        {fld::Paid, &R::Paid},
        {fld::TotalValue, &R::TotalValue},
        {fld::DaysToGet, &R::DaysToGet},
        {fld::GetGoody, &R::GetGoody},
        {fld::DateGet, &R::DateGet},
        {fld::CreditTerm, &R::CreditTerm},
        {fld::PayNo, &R::PayNo},
        {fld::EndInUnit, &R::EndInUnit},
        {fld::ProcStatus, &R::ProcStatus},
        {fld::Remark, &R::Remark},
        {fld::ValueDrawn, &R::ValueDrawn},
        {fld::FromRef, &R::FromRef},
        {fld::BillNo, &R::BillNo},
        {fld::GetNo, &R::GetNo},
        {fld::Gref, &R::Gref},
    };
    return layout;
}

// A payment row holds PurchaseNo and PayDataNo beside its own PayNo key, and the cheque-data row
// below holds PayNo in turn.
const Layout<TPayRec> &payLayout()
{
    using R = TPayRec;
    static const Layout<R> layout{
        {fld::PayNo, &R::PayNo},
        {fld::Date, &R::Date},
        {fld::End, &R::End},
        {fld::PayClass, &R::PayClass},
        {fld::PayType, &R::PayType},
        {fld::PayTo, &R::PayTo},
        {fld::Amount, &R::Amount},
        {fld::CauseUnit, &R::CauseUnit},
        {fld::PurchaseNo, &R::PurchaseNo},
        {fld::PayDataNo, &R::PayDataNo},
    };
    return layout;
}

// The cheque details of a payment, keyed by PayDataNo.
const Layout<TPayDataRec> &payDataLayout()
{
    using R = TPayDataRec;
    static const Layout<R> layout{
        {fld::PayDataNo, &R::PayDataNo}, {fld::Banking, &R::Banking},
        {fld::CheckDate, &R::CheckDate}, {fld::CheckNo, &R::CheckNo},
        {fld::Cross, &R::Cross},         {fld::PayYee, &R::PayYee},
        {fld::PayNo, &R::PayNo},
    };
    return layout;
}

// A bill row holds PurchaseNo, the same field BillKind uses as its key, so a bill is found by its
// purchase line's number.
const Layout<TBillRec> &billLayout()
{
    using R = TBillRec;
    static const Layout<R> layout{
        {fld::PurchaseNo, &R::PurchaseNo},
        {fld::ProdCode, &R::ProdCode},
        {fld::Date, &R::Date},
        {fld::BillNo, &R::BillNo},
        {fld::BillRef, &R::BillRef},
        {fld::TotalValue, &R::TotalValue},
    };
    return layout;
}

// Like the purchase and transfer layouts, this one holds Amount and PerAmount. These three kinds
// are the only ones given convertPerAmount below, and the only accessors that take a convert flag.
const Layout<TInvoiceRec> &invoiceLayout()
{
    using R = TInvoiceRec;
    static const Layout<R> layout{
        {fld::PurchaseNo, &R::PurchaseNo},
        {fld::ProdCode, &R::ProdCode},
        {fld::Date, &R::Date},
        {fld::InvoiceNo, &R::InvoiceNo},
        {fld::InvoiceRef, &R::InvoiceRef},
        {fld::Amount, &R::Amount},
        {fld::PerAmount, &R::PerAmount},
        {fld::TotalValue, &R::TotalValue},
    };
    return layout;
}

// Every field of a trading partner, keyed by RefNo.
const Layout<TClientRec> &clientLayout()
{
    using R = TClientRec;
    static const Layout<R> layout{
        {fld::RefNo, &R::RefNo},
        {fld::AgencyName, &R::AgencyName},
        {fld::ContactName, &R::ContactName},
        {fld::ContactLastName, &R::ContactLastName},
        {fld::Street, &R::Street},
        {fld::County, &R::County},
        {fld::District, &R::District},
        {fld::Province, &R::Province},
        {fld::ZipCode, &R::ZipCode},
        {fld::Country, &R::Country},
        {fld::Telephone, &R::Telephone},
        {fld::TeleFax, &R::TeleFax},
        {fld::ClientType, &R::ClientType},
    };
    return layout;
}

// ProdCode and Date are the two fields GetPigPrice searches by, and PriceNo is the key for the
// plain price accessors.
const Layout<TPigPriceRec> &pigPriceLayout()
{
    using R = TPigPriceRec;
    static const Layout<R> layout{
        {fld::PriceNo, &R::PriceNo},
        {fld::ProdCode, &R::ProdCode},
        {fld::Date, &R::Date},
        {fld::StdAmount, &R::StdAmount},
        {fld::AmountPrice, &R::AmountPrice},
        {fld::PerAmountPrice, &R::PerAmountPrice},
    };
    return layout;
}

// A transfer row holds both the sending unit and the receiving unit of one product movement.
const Layout<TSendProdRec> &sendProdLayout()
{
    using R = TSendProdRec;
    static const Layout<R> layout{
        {fld::SendNo, &R::SendNo},   {fld::SendUnit, &R::SendUnit}, {fld::ProdCode, &R::ProdCode},
        {fld::Date, &R::Date},       {fld::Amount, &R::Amount},     {fld::PerAmount, &R::PerAmount},
        {fld::GetUnit, &R::GetUnit}, {fld::Value, &R::Value},       {fld::SGref, &R::SGref},
        {fld::RGref, &R::RGref},
    };
    return layout;
}

// One pig-stock row per unit and date, holding in and out counts for each class of pig plus a
// total weight.
const Layout<TRunPigRec> &runPigLayout()
{
    using R = TRunPigRec;
    static const Layout<R> layout{
        {fld::PigInvNo, &R::PigInvNo},
        {fld::UnitNumber, &R::UnitNumber},
        {fld::Date, &R::Date},
        {fld::SowIn, &R::SowIn},
        {fld::SowOut, &R::SowOut},
        {fld::BoarIn, &R::BoarIn},
        {fld::BoarOut, &R::BoarOut},
        {fld::SucklingIn, &R::SucklingIn},
        {fld::SucklingOut, &R::SucklingOut},
        {fld::NurseryIn, &R::NurseryIn},
        {fld::NurseryOut, &R::NurseryOut},
        {fld::FinisherIn, &R::FinisherIn},
        {fld::FinisherOut, &R::FinisherOut},
        {fld::TotalWeight, &R::TotalWeight},
        {fld::GiltIn, &R::GiltIn},
        {fld::GiltOut, &R::GiltOut},
    };
    return layout;
}

// TestWtRec and TestP2Rec share TestRef, UnitNumber, Date, Number and AveWt. Only the P2 layout
// adds the carcass and backfat fields.
const Layout<TTestWtRec> &testWtLayout()
{
    using R = TTestWtRec;
    static const Layout<R> layout{
        {fld::TestRef, &R::TestRef}, {fld::UnitNumber, &R::UnitNumber}, {fld::Date, &R::Date},
        {fld::Number, &R::Number},   {fld::AveAge, &R::AveAge},         {fld::AveWt, &R::AveWt},
    };
    return layout;
}

const Layout<TTestP2Rec> &testP2Layout()
{
    using R = TTestP2Rec;
    static const Layout<R> layout{
        {fld::TestRef, &R::TestRef},     {fld::UnitNumber, &R::UnitNumber},
        {fld::Date, &R::Date},           {fld::Number, &R::Number},
        {fld::AveWt, &R::AveWt},         {fld::Carcus, &R::Carcus},
        {fld::P2backFat, &R::P2backFat},
    };
    return layout;
}

// A move row names its FromUnit and ToUnit, with a head count per class and the total weight
// moved.
const Layout<TMovePigRec> &movePigLayout()
{
    using R = TMovePigRec;
    static const Layout<R> layout{
        {fld::RefNo, &R::RefNo},       {fld::Date, &R::Date},
        {fld::FromUnit, &R::FromUnit}, {fld::Sow, &R::Sow},
        {fld::Boar, &R::Boar},         {fld::Suckling, &R::Suckling},
        {fld::Nursery, &R::Nursery},   {fld::Finisher, &R::Finisher},
        {fld::Gilt, &R::Gilt},         {fld::TotalWeight, &R::TotalWeight},
        {fld::ToUnit, &R::ToUnit},
    };
    return layout;
}

// --- The rules --------------------------------------------------------------------------------

const Rules &purchaseRules()
{
    // Purchase lines take rules() with only the delete part overridden, so add keeps rules()'
    // defaults. Read with the argument order plainRules passes to withDel, deleting a line
    // refreshes but does not lock.
    static const Rules r = withDel(rules(QStringLiteral("GetPurRecord ไม่พบ PurchaseNo "),
                                         QStringLiteral("PutPurRecord ไม่พบ PurchaseNo ")),
                                   true, false);
    return r;
}

// The records that follow the plain rules: get and put refresh, put locks, add and delete
// neither refresh nor lock unless told.
Rules plainRules(const char *name, const char *key, bool addRefresh, bool addLock, bool delLock)
{
    // Each call builds its own Rules by value. It runs once per kind, when that kind's constant is
    // initialised.
    const QString n = QString::fromLatin1(name), k = QString::fromLatin1(key);
    // The messages are made from the two names. For example, ("Pay", "PayNo") gives a get message
    // that starts with GetPayRecord, then the Thai not-found words, then PayNo and a trailing
    // space. Delete always passes false for refresh, so only its lock can be switched on.
    return withDel(withAdd(rules(QStringLiteral("Get%1Record ไม่พบ %2 ").arg(n, k),
                                 QStringLiteral("Put%1Record ไม่พบ %2 ").arg(n, k)),
                           addRefresh, addLock),
                   false, delLock);
}

// The pig move's get box names the routine without its "Get".
const Rules &movePigRules()
{
    // Add refreshes without locking, and delete keeps rules()' defaults. This is the only kind
    // whose get message lacks the Get prefix.
    static const Rules r = withAdd(rules(QStringLiteral("MovePigRecord ไม่พบ RefNo "),
                                         QStringLiteral("PutMovePigRecord ไม่พบ RefNo ")),
                                   true, false);
    return r;
}

// Bills and delivery notes carry the purchase line's number as their key.
Rules keyedByLine(const QString &get, const QString &put)
{
    Rules r = rules(get, put);
    // Only the bill and delivery-note rules set keyWritten in this file.
    r.keyWritten = true;
    return r;
}

const Rules &billRules()
{
    static const Rules r = keyedByLine(QStringLiteral("GetBillRecord ไม่พบ PurchaseNo "),
                                       QStringLiteral("PutBillRecord ไม่พบ PurchaseNo "));
    return r;
}

const Rules &invoiceRules()
{
    static const Rules r = keyedByLine(QStringLiteral("GetInvoiceRecord ไม่พบ PurchaseNo "),
                                       QStringLiteral("PutInvoiceRecord ไม่พบ PurchaseNo "));
    return r;
}

const Rules &priceRules()
{
    // Prices and transfers use rules() with nothing overridden, so add and delete keep its
    // defaults.
    static const Rules r = rules(QStringLiteral("GetPriceRecord ไม่พบ PriceNo "),
                                 QStringLiteral("PutPriceRecord ไม่พบ PriceNo "));
    return r;
}

const Rules &sendProdRules()
{
    static const Rules r = rules(QStringLiteral("GetSendProd ไม่พบ SendNo "),
                                 QStringLiteral("PutSendProd ไม่พบ SendNo "));
    return r;
}

// The record table.
// The record table.
const RecordKind<TTradeData, TPurchaseRec> PurchaseKind{&TTradeData::PurchaseTB, purchaseLayout,
                                                        purchaseRules(), fld::PurchaseNo,
                                                        convertPerAmount<TPurchaseRec>};
// The kinds are namespace-scope constants built in declaration order at static initialisation.
// Their rules come from function-local statics or plainRules. Layouts are passed as functions, so
// each one is built on its first use. The table is named by a member-function pointer, which is
// called on whichever TTradeData object the accessor passes in.
const RecordKind<TTradeData, TPayRec> PayKind{
    &TTradeData::PayableTB, payLayout, plainRules("Pay", "PayNo", false, false, false), fld::PayNo};
// Payments and cheque data neither refresh nor lock on add or delete.
const RecordKind<TTradeData, TPayDataRec> PayDataKind{
    &TTradeData::PayDataTB, payDataLayout, plainRules("PayData", "PayDataNo", false, false, false),
    fld::PayDataNo};
// Partners and pig-stock rows refresh on add but do not lock on add or delete.
const RecordKind<TTradeData, TClientRec> ClientKind{
    &TTradeData::ClientsTB, clientLayout, plainRules("Client", "RefNo", true, false, false),
    fld::RefNo};
const RecordKind<TTradeData, TRunPigRec> RunPigKind{
    &TTradeData::RunPigInvTB, runPigLayout, plainRules("RunPig", "PigInvNo", true, false, false),
    fld::PigInvNo};
// The two test kinds and the pig-count kind lock on both add and delete, and they also refresh on
// add.
const RecordKind<TTradeData, TTestWtRec> TestWtKind{
    &TTradeData::TestWtTB, testWtLayout, plainRules("TestWt", "TestRef", true, true, true),
    fld::TestRef};
const RecordKind<TTradeData, TTestP2Rec> TestP2Kind{
    &TTradeData::TestP2TB, testP2Layout, plainRules("TestP2", "TestRef", true, true, true),
    fld::TestRef};
const RecordKind<TTradeData, TCheckPigRec> CheckPigKind{
    &TTradeData::CheckPigInvTB, checkPigLayout,
    plainRules("CheckPig", "PigInvNo", true, true, true), fld::PigInvNo};
const RecordKind<TTradeData, TMovePigRec> MovePigKind{&TTradeData::MovePigTB, movePigLayout,
                                                      movePigRules(), fld::RefNo};
// Bills and delivery notes are keyed by fld::PurchaseNo, the same key as purchase lines. A
// purchase number therefore reaches the line, its bill and its note in three different tables.
const RecordKind<TTradeData, TBillRec> BillKind{&TTradeData::PBillTB, billLayout, billRules(),
                                                fld::PurchaseNo};
const RecordKind<TTradeData, TInvoiceRec> InvoiceKind{&TTradeData::PInvoiceTB, invoiceLayout,
                                                      invoiceRules(), fld::PurchaseNo,
                                                      convertPerAmount<TInvoiceRec>};
const RecordKind<TTradeData, TPigPriceRec> PriceKind{&TTradeData::PigPriceTB, pigPriceLayout,
                                                     priceRules(), fld::PriceNo};
// Transfers follow the purchase pattern: a rules table without add or delete overrides, and a
// convertPerAmount hook chosen by the convert flag of each accessor.
const RecordKind<TTradeData, TSendProdRec> SendProdKind{&TTradeData::SendProdTB, sendProdLayout,
                                                        sendProdRules(), fld::SendNo,
                                                        convertPerAmount<TSendProdRec>};

} // namespace

// The accessors, each a call of the record layer with its kind.
// The accessors, each a call of the record layer with its kind.
int TTradeData::GetPurRecord(TPurchaseRec &record, int key, bool convert)
{
    // The convert flag goes to the record layer together with the kind's convertPerAmount hook.
    // The result is whatever getRecord returns.
    return getRecord(*this, PurchaseKind, record, key, convert);
}
int TTradeData::PutPurRecord(const TPurchaseRec &record, int key, bool convert)
{
    return putRecord(*this, PurchaseKind, record, key, convert);
}
int TTradeData::AddPurRecord(const TPurchaseRec &record, bool convert)
{
    return addRecord(*this, PurchaseKind, record, convert);
}
void TTradeData::DelPurRecord(int key)
{
    delRecord(*this, PurchaseKind, key);
}
int TTradeData::GetPayRecord(TPayRec &record, int key)
{
    // PayKind reaches its table through PayableTB() on this object, so one kind serves whichever
    // file that member currently holds.
    return getRecord(*this, PayKind, record, key);
}
int TTradeData::PutPayRecord(const TPayRec &record, int key)
{
    return putRecord(*this, PayKind, record, key);
}
int TTradeData::AddPayRecord(const TPayRec &record)
{
    return addRecord(*this, PayKind, record);
}
void TTradeData::DelPayRecord(int key)
{
    delRecord(*this, PayKind, key);
}
int TTradeData::GetPayDataRecord(TPayDataRec &record, int key)
{
    return getRecord(*this, PayDataKind, record, key);
}
int TTradeData::PutPayDataRecord(const TPayDataRec &record, int key)
{
    return putRecord(*this, PayDataKind, record, key);
}
int TTradeData::AddPayDataRecord(const TPayDataRec &record)
{
    return addRecord(*this, PayDataKind, record);
}
void TTradeData::DelPayDataRecord(int key)
{
    delRecord(*this, PayDataKind, key);
}
int TTradeData::GetClientRecord(TClientRec &record, int key)
{
    // The get, put, add and delete rules used here are ClientKind's: add refreshes and nothing
    // locks.
    return getRecord(*this, ClientKind, record, key);
}
int TTradeData::PutClientRecord(const TClientRec &record, int key)
{
    return putRecord(*this, ClientKind, record, key);
}
int TTradeData::AddClientRecord(const TClientRec &record)
{
    return addRecord(*this, ClientKind, record);
}
void TTradeData::DelClientRecord(int key)
{
    delRecord(*this, ClientKind, key);
}
int TTradeData::GetRunPigRecord(TRunPigRec &record, int key)
{
    return getRecord(*this, RunPigKind, record, key);
}
int TTradeData::PutRunPigRecord(const TRunPigRec &record, int key)
{
    return putRecord(*this, RunPigKind, record, key);
}
int TTradeData::AddRunPigRecord(const TRunPigRec &record)
{
    return addRecord(*this, RunPigKind, record);
}
void TTradeData::DelRunPigRecord(int key)
{
    delRecord(*this, RunPigKind, key);
}
int TTradeData::GetTestWtRecord(TTestWtRec &record, int key)
{
    // TestWtKind's rules make both add and delete lock the table.
    return getRecord(*this, TestWtKind, record, key);
}
int TTradeData::PutTestWtRecord(const TTestWtRec &record, int key)
{
    return putRecord(*this, TestWtKind, record, key);
}
int TTradeData::AddTestWtRecord(const TTestWtRec &record)
{
    return addRecord(*this, TestWtKind, record);
}
void TTradeData::DelTestWtRecord(int key)
{
    delRecord(*this, TestWtKind, key);
}
int TTradeData::GetTestP2Record(TTestP2Rec &record, int key)
{
    return getRecord(*this, TestP2Kind, record, key);
}
int TTradeData::PutTestP2Record(const TTestP2Rec &record, int key)
{
    return putRecord(*this, TestP2Kind, record, key);
}
int TTradeData::AddTestP2Record(const TTestP2Rec &record)
{
    return addRecord(*this, TestP2Kind, record);
}
void TTradeData::DelTestP2Record(int key)
{
    delRecord(*this, TestP2Kind, key);
}
int TTradeData::GetCheckPigRecord(TCheckPigRec &record, int key)
{
    return getRecord(*this, CheckPigKind, record, key);
}
int TTradeData::PutCheckPigRecord(const TCheckPigRec &record, int key)
{
    return putRecord(*this, CheckPigKind, record, key);
}
int TTradeData::AddCheckPigRecord(const TCheckPigRec &record)
{
    return addRecord(*this, CheckPigKind, record);
}
void TTradeData::DelCheckPigRecord(int key)
{
    delRecord(*this, CheckPigKind, key);
}
int TTradeData::GetMovePigRecord(TMovePigRec &record, int key)
{
    // A failed lookup reports through movePigRules' message, which reads MovePigRecord rather than
    // GetMovePigRecord.
    return getRecord(*this, MovePigKind, record, key);
}
int TTradeData::PutMovePigRecord(const TMovePigRec &record, int key)
{
    return putRecord(*this, MovePigKind, record, key);
}
int TTradeData::AddMovePigRecord(const TMovePigRec &record)
{
    return addRecord(*this, MovePigKind, record);
}
void TTradeData::DelMovePigRecord(int key)
{
    delRecord(*this, MovePigKind, key);
}
int TTradeData::GetBillRecord(TBillRec &record, int key)
{
    // The key is the purchase line number, looked up in PBillTB rather than PurchaseTB.
    return getRecord(*this, BillKind, record, key);
}
int TTradeData::PutBillRecord(const TBillRec &record, int key)
{
    return putRecord(*this, BillKind, record, key);
}
int TTradeData::AddBillRecord(const TBillRec &record)
{
    return addRecord(*this, BillKind, record);
}
void TTradeData::DelBillRecord(int key)
{
    delRecord(*this, BillKind, key);
}
int TTradeData::GetInvoiceRecord(TInvoiceRec &record, int key, bool convert)
{
    return getRecord(*this, InvoiceKind, record, key, convert);
}
int TTradeData::PutInvoiceRecord(const TInvoiceRec &record, int key, bool convert)
{
    return putRecord(*this, InvoiceKind, record, key, convert);
}
int TTradeData::AddInvoiceRecord(const TInvoiceRec &record, bool convert)
{
    return addRecord(*this, InvoiceKind, record, convert);
}
void TTradeData::DelInvoiceRecord(int key)
{
    delRecord(*this, InvoiceKind, key);
}
int TTradeData::GetPriceRecord(TPigPriceRec &record, int key)
{
    // This looks up by PriceNo. To look up by product and date, use GetPigPrice instead.
    return getRecord(*this, PriceKind, record, key);
}
int TTradeData::PutPriceRecord(const TPigPriceRec &record, int key)
{
    return putRecord(*this, PriceKind, record, key);
}
int TTradeData::AddPriceRecord(const TPigPriceRec &record)
{
    return addRecord(*this, PriceKind, record);
}
void TTradeData::DelPriceRecord(int key)
{
    delRecord(*this, PriceKind, key);
}
int TTradeData::GetSendProd(TSendProdRec &record, int key, bool convert)
{
    // The only transfer accessors are these four, named without the Record suffix. They carry the
    // convert flag like the purchase and delivery-note accessors.
    return getRecord(*this, SendProdKind, record, key, convert);
}
int TTradeData::PutSendProd(const TSendProdRec &record, int key, bool convert)
{
    return putRecord(*this, SendProdKind, record, key, convert);
}
int TTradeData::AddSendProd(const TSendProdRec &record, bool convert)
{
    return addRecord(*this, SendProdKind, record, convert);
}
void TTradeData::DelSendProd(int key)
{
    // Delete uses sendProdRules, so it keeps rules()' default refresh and lock behaviour.
    delRecord(*this, SendProdKind, key);
}
// This moves PigPriceTB's cursor and leaves it on the returned row, or on the last row when the
// date comes before every price.
int TTradeData::GetPigPrice(TPigPriceRec &record, int prodCode, double date)
{
    // The record is cleared first, so every -1 return hands back a zeroed record.
    record = TPigPriceRec{};
    db::Table &prices = m_pigPrice;
    // A closed table or an empty product has no price in force.
    if (!prices.isOpen() || prices.isEmpty())
        return -1;
    // The table is the detail of the product, so first and last are that product's earliest and
    // latest price dates in index order.
    prices.first();
    const double first = prices.fieldByName(fld::Date).asDateTime();
    prices.last();
    const double last = prices.fieldByName(fld::Date).asDateTime();
    // A date before the earliest price has no price in force.
    if (date < first)
        return -1;
    // A date after the latest price gets the latest price, and the search below is skipped.
    double inForce = last;
    if (date <= last) {
        // With no row on exactly the asked date, findNearest can stand on a later one. For
        // example, with price dates 100, 110 and 120 and a query of 115, it stands on 120.
        prices.findNearest({prodCode, date});
        inForce = prices.fieldByName(fld::Date).asDateTime();
        // Stepping back finds the latest earlier date: 120 becomes 110 for a query of 115. A query
        // of 110 stays on 110. The recNo check keeps prior() from being called on the first row.
        if (inForce > date && prices.recNo() > 1) {
            prices.prior();
            inForce = prices.fieldByName(fld::Date).asDateTime();
        }
    }
    // Several prices of one date: the first of them in index order is in force.
    prices.findNearest({prodCode, inForce});
    // The found row is copied into the record field by field, through the same layout that
    // PriceKind uses.
    readRow(prices, pigPriceLayout(), record);
    // Returns the row's position as recNo counts it. That count starts at 1, which is why the
    // step-back check tests for greater than 1.
    return prices.recNo();
}

} // namespace trading
