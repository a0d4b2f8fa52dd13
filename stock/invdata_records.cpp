// The record layer of the stock data module: plain records copied to and from the current
// row of the open set's tables, with the common rules of get, put, add and delete.
#include "core/messages.h"
#include "core/zqutil.h"
#include "db/errors.h"
#include "farmtables/farmtables.h"
#include "stock/invdata.h"
#include "stock/invdata_p.h"
#include "stock/recordlayout.h"
#include "stock/stockchange.h"

#include <cmath>
#include <optional>
#include <variant>
#include <vector>

namespace stock {

using namespace farmtables;

namespace {

// What each accessor of a record does besides copying: R refreshes first, L holds the
// table's write lock for the edit; the messages of the not-found boxes.
struct Rules {
    bool getRefresh = true;
    bool putRefresh = true;
    bool putLock = true;
    bool addRefresh = false;
    bool addLock = false;
    bool delRefresh = false;
    bool delLock = false;
    bool keyWritten = false; // bills and delivery notes carry the purchase line's number
    QString getMessage;
    QString putMessage;
};

Rules rules(const QString &get, const QString &put)
{
    Rules r;
    r.getMessage = get;
    r.putMessage = put;
    return r;
}

// The standard amount of a record and the conversion of the weight and volume scales.
template <class R> using Convert = void (*)(R &record, double factor, bool reading);

double convertAmount(double amount, double factor, bool reading)
{
    if (reading)
        return factor > 0 ? amount / factor : 0;
    return amount * factor;
}

template <class R> void convertPerAmount(R &record, double factor, bool reading)
{
    record.PerAmount = convertAmount(record.PerAmount, factor, reading);
}

double priceOf(double value, double quantity)
{
    return quantity != 0 ? std::fabs(value) / std::fabs(quantity) : 0;
}

void convertStockRow(TCheckInvRec &record, double factor, bool reading)
{
    record.TotalStdUnit = convertAmount(record.TotalStdUnit, factor, reading);
    record.ValueStdUnit = priceOf(record.TotalValue, record.TotalStdUnit);
}

// --- The layouts ------------------------------------------------------------------------------

const Layout<TProductRec> &productLayout()
{
    using R = TProductRec;
    static const Layout<R> layout{
        {fld::ProdCode, &R::ProdCode},   {fld::ProdClass, &R::ProdClass},
        {fld::SubClass, &R::SubClass},   {fld::ProdName, &R::ProdName},
        {fld::UnitCall, &R::UnitCall},   {fld::StdUnit, &R::StdUnit},
        {fld::PriceStd, &R::PriceStd},   {fld::RedLevel, &R::RedLevel},
        {fld::StdPrice, &R::StdPrice},   {fld::CanBeBought, &R::CanBeBought},
        {fld::CanBeSold, &R::CanBeSold}, {fld::StrictUnit, &R::StrictUnit},
        {fld::Deleted, &R::Deleted},     {fld::Default, &R::Default},
    };
    return layout;
}

const Layout<TScaleRec> &scaleLayout()
{
    using R = TScaleRec;
    static const Layout<R> layout{
        {fld::ScaleCode, &R::ScaleCode}, {fld::ScaleName, &R::ScaleName},
        {fld::IsWeight, &R::IsWeight},   {fld::IsPig, &R::IsPig},
        {fld::IsVolume, &R::IsVolume},   {fld::StdUnit, &R::StdUnit},
    };
    return layout;
}

const Layout<TPurchaseRec> &purchaseLayout()
{
    using R = TPurchaseRec;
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

const Layout<TTransacRec> &transacLayout()
{
    using R = TTransacRec;
    static const Layout<R> layout{
        {fld::ItemNo, &R::ItemNo},         {fld::Date, &R::Date},
        {fld::ProdCode, &R::ProdCode},     {fld::Amount, &R::Amount},
        {fld::PerAmount, &R::PerAmount},   {fld::TotalValue, &R::TotalValue},
        {fld::TargetUnit, &R::TargetUnit}, {fld::Gref, &R::Gref},
    };
    return layout;
}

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

const Layout<TDietHeadRec> &dietHeadLayout()
{
    using R = TDietHeadRec;
    static const Layout<R> layout{
        {fld::DietNo, &R::DietNo},
        {fld::Date, &R::Date},
        {fld::ProdCode, &R::ProdCode},
        {fld::Deleted, &R::Deleted},
    };
    return layout;
}

const Layout<TDietBodyRec> &dietBodyLayout()
{
    using R = TDietBodyRec;
    static const Layout<R> layout{
        {fld::BodyNo, &R::BodyNo},
        {fld::DietNo, &R::DietNo},
        {fld::ProdCode, &R::ProdCode},
        {fld::PercInDiet, &R::PercInDiet},
    };
    return layout;
}

// The mixing records carry neither the head's DietNo nor the body row's date; those fields
// are left to the caller's row.
const Layout<TMixHeadRec> &mixHeadLayout()
{
    using R = TMixHeadRec;
    static const Layout<R> layout{
        {fld::HeadRef, &R::HeadRef}, {fld::UnitNumber, &R::UnitNumber},
        {fld::Date, &R::Date},       {fld::ProdCode, &R::ProdCode},
        {fld::Amount, &R::Amount},   {fld::TotalValue, &R::TotalValue},
    };
    return layout;
}

const Layout<TMixBodyRec> &mixBodyLayout()
{
    using R = TMixBodyRec;
    static const Layout<R> layout{
        {fld::BodyRef, &R::BodyRef},       {fld::HeadRef, &R::HeadRef},
        {fld::ProdCode, &R::ProdCode},     {fld::Amount, &R::Amount},
        {fld::TotalValue, &R::TotalValue},
    };
    return layout;
}

} // namespace

// The common steps of the four accessor kinds over one table and one record layout.
struct RecordLayer {
    TInvData &data;

    // The write lock of one accessor: none when the active change covers the table. What
    // is written under it lands at commit(); going without it rolls the write back.
    struct Lock {
        std::optional<ZqUtil::TableWriteLock> lock;
        bool ok = true;
        void commit()
        {
            if (lock)
                lock->commit();
        }
    };
    void lockFor(db::Table &table, bool wanted, Lock &lock)
    {
        if (!wanted || data.coveredByChange(table))
            return;
        lock.lock.emplace(table, data.context());
        lock.ok = lock.lock->locked();
    }

    // The factor of the product's weight or volume scale, or nothing to convert.
    std::optional<double> factorOf(int prodCode)
    {
        TScaleRec scale;
        data.ProdCodeGetScaleRec(prodCode, scale);
        if (scale.ScaleCode <= 0 || !(scale.IsWeight || scale.IsVolume))
            return std::nullopt;
        return scale.StdUnit;
    }
    template <class R> std::optional<double> factorFor(const R &record)
    {
        if constexpr (requires { record.ProdCode; })
            return factorOf(record.ProdCode);
        else
            return std::nullopt;
    }

    template <class R>
    int get(db::Table &table, const Layout<R> &layout, const Rules &r, R &record, int key,
            Convert<R> convert = nullptr)
    {
        record = R{};
        if (r.getRefresh && !data.coveredByChange(table))
            table.refresh();
        if (!data.findKey(table, layout.front().name, key)) {
            core::ErrorSoundBox(r.getMessage + QString::number(key));
            return -1;
        }
        readRow(table, layout, record);
        if (convert)
            if (const auto factor = factorFor(record))
                convert(record, *factor, true);
        return key;
    }

    template <class R>
    int put(db::Table &table, const Layout<R> &layout, const Rules &r, const R &record, int key,
            Convert<R> convert = nullptr, bool lockFirst = false)
    {
        Lock lock;
        if (lockFirst) {
            lockFor(table, r.putLock, lock);
            if (!lock.ok)
                return -1;
        }
        if (r.putRefresh && !data.coveredByChange(table))
            table.refresh();
        if (!data.findKey(table, layout.front().name, key)) {
            core::ErrorSoundBox(r.putMessage + QString::number(key));
            return -1;
        }
        if (!lockFirst) {
            lockFor(table, r.putLock, lock);
            if (!lock.ok)
                return -1;
        }
        R converted = record;
        if (convert)
            if (const auto factor = factorFor(record))
                convert(converted, *factor, false);
        table.edit();
        writeRow(table, layout, converted, r.keyWritten);
        table.post();
        lock.commit();
        return key;
    }

    template <class R>
    int add(db::Table &table, const Layout<R> &layout, const Rules &r, const R &record,
            Convert<R> convert = nullptr)
    {
        Lock lock;
        lockFor(table, r.addLock, lock);
        if (!lock.ok)
            return -1;
        if (r.addRefresh && !data.coveredByChange(table))
            table.refresh();
        R converted = record;
        if (convert)
            if (const auto factor = factorFor(record))
                convert(converted, *factor, false);
        table.append();
        writeRow(table, layout, converted, r.keyWritten);
        table.post();
        lock.commit();
        return r.keyWritten ? keyOf(layout, record)
                            : table.fieldByName(layout.front().name).asInteger();
    }

    void del(db::Table &table, const QString &keyField, const Rules &r, int key)
    {
        Lock lock;
        lockFor(table, r.delLock, lock);
        if (!lock.ok)
            return;
        if (r.delRefresh && !data.coveredByChange(table))
            table.refresh();
        if (data.findKey(table, keyField, key))
            table.deleteRecord();
        lock.commit();
    }
};

bool TInvData::coveredByChange(const db::Table &table) const
{
    return m_change && m_change->covers(table);
}

// Leaves the cursor where it is when the current row has the key; otherwise searches.
bool TInvData::findKey(db::Table &table, const QString &keyField, int key)
{
    if (!table.isOpen() || table.isEmpty())
        return false;
    if (table.fieldByName(keyField).asInteger() == key)
        return true;
    return table.locate(keyField, {key});
}

// --- Members -------------------------------------------------------------------------------

namespace {

Rules withAdd(Rules r, bool refresh, bool lock)
{
    r.addRefresh = refresh;
    r.addLock = lock;
    return r;
}

Rules withDel(Rules r, bool refresh, bool lock)
{
    r.delRefresh = refresh;
    r.delLock = lock;
    return r;
}

const Rules &productRules()
{
    static const Rules r = [] {
        Rules x = rules(QStringLiteral("GetProdRecord ไม่พบ ProdCode "),
                        QStringLiteral("PutProdRecord ไม่พบ ProdCode "));
        return withAdd(x, true, true);
    }();
    return r;
}

} // namespace

int TInvData::GetProdRecord(TProductRec &record, int prodCode)
{
    const int result =
        RecordLayer{*this}.get(m_product, productLayout(), productRules(), record, prodCode);
    if (result > 0)
        record.SubClassName = FeedTypeName(record.SubClass);
    return result;
}

int TInvData::PutProdRecord(const TProductRec &record, int prodCode)
{
    RecordLayer layer{*this};
    RecordLayer::Lock lock;
    layer.lockFor(m_product, true, lock);
    if (!lock.ok)
        return -1;
    m_product.refresh();
    if (!findKey(m_product, fld::ProdCode, prodCode)) {
        core::ErrorSoundBox(productRules().putMessage + QString::number(prodCode));
        return -1;
    }
    const QVariant other = m_product.lookup(fld::ProdName, {record.ProdName}, fld::ProdCode);
    if (other.isValid() && other.toInt() != prodCode) {
        core::ErrorSoundBox(QStringLiteral("ชื่อสินค้าจะซ้ำกันไม่ได้"));
        return -1;
    }
    findKey(m_product, fld::ProdCode, prodCode);
    m_product.edit();
    writeRow(m_product, productLayout(), record, false);
    m_product.post();
    lock.commit();
    return prodCode;
}

int TInvData::AddProdRecord(const TProductRec &record)
{
    RecordLayer layer{*this};
    RecordLayer::Lock lock;
    layer.lockFor(m_product, true, lock);
    if (!lock.ok)
        return -1;
    m_product.refresh();
    if (m_product.lookup(fld::ProdName, {record.ProdName}, fld::ProdCode).isValid()) {
        core::ErrorSoundBox(QStringLiteral("ชื่อสินค้าใหม่ซ้ำกับสินค้าเก่าที่มีบันทึกอยู่แล้ว"));
        return -1;
    }
    m_product.append();
    writeRow(m_product, productLayout(), record, false);
    m_product.post();
    lock.commit();
    return m_product.fieldByName(fld::ProdCode).asInteger();
}

namespace {

constexpr int ProdNameWidth = 30;

} // namespace

void TInvData::DelProdRecord(int prodCode)
{
    if (!findKey(m_product, fld::ProdCode, prodCode)) {
        core::ErrorSoundBox(QStringLiteral("ไม่พบ Product Record ที่ต้องการลบ"));
        return;
    }
    RecordLayer layer{*this};
    RecordLayer::Lock lock;
    layer.lockFor(m_product, true, lock);
    if (!lock.ok || !findKey(m_product, fld::ProdCode, prodCode))
        return;
    m_product.edit();
    db::Field name = m_product.fieldByName(fld::ProdName);
    if (name.asString().size() < ProdNameWidth)
        name.setAsString(name.asString() + QLatin1Char('*'));
    m_product.fieldByName(fld::Deleted).setAsInteger(0);
    m_product.post();
    lock.commit();
}

void TInvData::UnDelProdRecord(int prodCode)
{
    if (!findKey(m_product, fld::ProdCode, prodCode)) {
        core::ErrorSoundBox(QStringLiteral("ไม่พบ Product Record ที่ต้องการ Undelete"));
        return;
    }
    RecordLayer layer{*this};
    RecordLayer::Lock lock;
    layer.lockFor(m_product, true, lock);
    if (!lock.ok || !findKey(m_product, fld::ProdCode, prodCode))
        return;
    m_product.edit();
    db::Field name = m_product.fieldByName(fld::ProdName);
    QString text = name.asString();
    const int star = text.indexOf(QLatin1Char('*'));
    if (star >= 0)
        text.remove(star, 1);
    name.setAsString(text);
    m_product.fieldByName(fld::Deleted).setAsInteger(1);
    m_product.post();
    lock.commit();
}

int TInvData::GetScaleRecord(TScaleRec &record, int scaleCode)
{
    Rules r = rules(QStringLiteral("GetScaleRecord ไม่พบ ScaleCode "), {});
    r.getRefresh = false;
    return RecordLayer{*this}.get(m_scale, scaleLayout(), r, record, scaleCode);
}

namespace {

const Rules &purchaseRules()
{
    static const Rules r = withDel(rules(QStringLiteral("GetPurRecord ไม่พบ PurchaseNo "),
                                         QStringLiteral("PutPurRecord ไม่พบ PurchaseNo ")),
                                   true, false);
    return r;
}

} // namespace

// The four accessors of a record as one-line calls of the record layer; the second form
// takes the conversion flag of standard amounts.
#define TELLORN_ACCESSORS(Rec, Get, Put, Add, Del, table, layout, rulesOf, keyField)               \
    int TInvData::Get(Rec &record, int key)                                                        \
    {                                                                                              \
        return RecordLayer{*this}.get(table, layout(), rulesOf(), record, key);                    \
    }                                                                                              \
    int TInvData::Put(const Rec &record, int key)                                                  \
    {                                                                                              \
        return RecordLayer{*this}.put(table, layout(), rulesOf(), record, key);                    \
    }                                                                                              \
    int TInvData::Add(const Rec &record)                                                           \
    {                                                                                              \
        return RecordLayer{*this}.add(table, layout(), rulesOf(), record);                         \
    }                                                                                              \
    void TInvData::Del(int key)                                                                    \
    {                                                                                              \
        RecordLayer{*this}.del(table, keyField, rulesOf(), key);                                   \
    }
#define TELLORN_CONVERTING_ACCESSORS(Rec, Get, Put, Add, table, layout, rulesOf, convertOf)        \
    int TInvData::Get(Rec &record, int key, bool convert)                                          \
    {                                                                                              \
        return RecordLayer{*this}.get(table, layout(), rulesOf(), record, key,                     \
                                      convert ? &convertOf : nullptr);                             \
    }                                                                                              \
    int TInvData::Put(const Rec &record, int key, bool convert)                                    \
    {                                                                                              \
        return RecordLayer{*this}.put(table, layout(), rulesOf(), record, key,                     \
                                      convert ? &convertOf : nullptr);                             \
    }                                                                                              \
    int TInvData::Add(const Rec &record, bool convert)                                             \
    {                                                                                              \
        return RecordLayer{*this}.add(table, layout(), rulesOf(), record,                          \
                                      convert ? &convertOf : nullptr);                             \
    }

TELLORN_CONVERTING_ACCESSORS(TPurchaseRec, GetPurRecord, PutPurRecord, AddPurRecord, m_purchase,
                             purchaseLayout, purchaseRules, convertPerAmount<TPurchaseRec>)

void TInvData::DelPurRecord(int purchaseNo)
{
    RecordLayer{*this}.del(m_purchase, fld::PurchaseNo, purchaseRules(), purchaseNo);
}

// Records whose accessors follow the plain rules: get and put refresh, put locks, add and
// delete neither refresh nor lock (unless the member says so).
#define TELLORN_PLAIN_ACCESSORS(Rec, Name, table, layout, keyField, KeyName, addR, addL, delL)     \
    namespace {                                                                                    \
    const Rules &Name##Rules()                                                                     \
    {                                                                                              \
        static const Rules r =                                                                     \
            withDel(withAdd(rules(QStringLiteral("Get" #Name "Record ไม่พบ " KeyName " "),          \
                                  QStringLiteral("Put" #Name "Record ไม่พบ " KeyName " ")),         \
                            addR, addL),                                                           \
                    false, delL);                                                                  \
        return r;                                                                                  \
    }                                                                                              \
    }                                                                                              \
    TELLORN_ACCESSORS(Rec, Get##Name##Record, Put##Name##Record, Add##Name##Record,                \
                      Del##Name##Record, table, layout, Name##Rules, keyField)

TELLORN_PLAIN_ACCESSORS(TPayRec, Pay, m_payable, payLayout, fld::PayNo, "PayNo", false, false,
                        false)
TELLORN_PLAIN_ACCESSORS(TPayDataRec, PayData, m_payData, payDataLayout, fld::PayDataNo, "PayDataNo",
                        false, false, false)
TELLORN_PLAIN_ACCESSORS(TClientRec, Client, m_clients, clientLayout, fld::RefNo, "RefNo", true,
                        false, false)
TELLORN_PLAIN_ACCESSORS(TRunPigRec, RunPig, m_runPigInv, runPigLayout, fld::PigInvNo, "PigInvNo",
                        true, false, false)
TELLORN_PLAIN_ACCESSORS(TTestWtRec, TestWt, m_testWt, testWtLayout, fld::TestRef, "TestRef", true,
                        true, true)
TELLORN_PLAIN_ACCESSORS(TTestP2Rec, TestP2, m_testP2, testP2Layout, fld::TestRef, "TestRef", true,
                        true, true)
TELLORN_PLAIN_ACCESSORS(TCheckPigRec, CheckPig, m_checkPigInv, checkPigLayout, fld::PigInvNo,
                        "PigInvNo", true, true, true)
#undef TELLORN_PLAIN_ACCESSORS

// The pig move's get box names the routine without its "Get".
namespace {

const Rules &movePigRules()
{
    static const Rules r = withAdd(rules(QStringLiteral("MovePigRecord ไม่พบ RefNo "),
                                         QStringLiteral("PutMovePigRecord ไม่พบ RefNo ")),
                                   true, false);
    return r;
}

// Bills and delivery notes carry the purchase line's number as their key.
Rules keyedByLine(const QString &get, const QString &put)
{
    Rules r = rules(get, put);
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

// Running rows and counts: the callers hold the locks of both tables.
Rules stockRows(const QString &get, const QString &put, bool getRefresh)
{
    Rules r = rules(get, put);
    r.getRefresh = getRefresh;
    r.putRefresh = false;
    r.putLock = false;
    return r;
}

const Rules &inventorRules()
{
    static const Rules r = stockRows(QStringLiteral("GetInvRecord ไม่พบ InvNo "),
                                     QStringLiteral("PutInvRecord ไม่พบ InvNo "), true);
    return r;
}

const Rules &checkInvRules()
{
    static const Rules r = stockRows(QStringLiteral("GetCheckInvRecord ไม่พบ InvNo "),
                                     QStringLiteral("PutCheckInvRecord ไม่พบ InvNo "), false);
    return r;
}

const Rules &transacRules()
{
    static const Rules r = withAdd(rules(QStringLiteral("GetTransacRecord ไม่พบ ItemNo "),
                                         QStringLiteral("PutTransacRecord ไม่พบ ItemNo ")),
                                   true, false);
    return r;
}

Rules formulaRules(const QString &get, const QString &put)
{
    return withDel(withAdd(rules(get, put), false, true), false, true);
}

const Rules &dietHeadRules()
{
    static const Rules r = formulaRules(QStringLiteral("GetDietHead ไม่พบ DietNo "),
                                        QStringLiteral("PutDietHead ไม่พบ DietNo "));
    return r;
}

const Rules &dietBodyRules()
{
    static const Rules r = formulaRules(QStringLiteral("GetDietBody ไม่พบ BodyNo "),
                                        QStringLiteral("PutDietBody ไม่พบ BodyNo "));
    return r;
}

const Rules &mixHeadRules()
{
    static const Rules r = formulaRules(QStringLiteral("GetMixHead ไม่พบ HeadRef "),
                                        QStringLiteral("PutMixHead ไม่พบ HeadRef "));
    return r;
}

const Rules &mixBodyRules()
{
    static const Rules r = formulaRules(QStringLiteral("GetMixBody ไม่พบ BodyRef "),
                                        QStringLiteral("PutMixBody ไม่พบ BodyRef "));
    return r;
}

} // namespace

TELLORN_ACCESSORS(TMovePigRec, GetMovePigRecord, PutMovePigRecord, AddMovePigRecord,
                  DelMovePigRecord, m_movePig, movePigLayout, movePigRules, fld::RefNo)
TELLORN_ACCESSORS(TBillRec, GetBillRecord, PutBillRecord, AddBillRecord, DelBillRecord, m_bill,
                  billLayout, billRules, fld::PurchaseNo)
TELLORN_CONVERTING_ACCESSORS(TInvoiceRec, GetInvoiceRecord, PutInvoiceRecord, AddInvoiceRecord,
                             m_invoice, invoiceLayout, invoiceRules, convertPerAmount<TInvoiceRec>)
TELLORN_ACCESSORS(TPigPriceRec, GetPriceRecord, PutPriceRecord, AddPriceRecord, DelPriceRecord,
                  m_pigPrice, pigPriceLayout, priceRules, fld::PriceNo)
TELLORN_CONVERTING_ACCESSORS(TSendProdRec, GetSendProd, PutSendProd, AddSendProd, m_sendProd,
                             sendProdLayout, sendProdRules, convertPerAmount<TSendProdRec>)
TELLORN_CONVERTING_ACCESSORS(TCheckInvRec, GetInvRecord, PutInvRecord, AddInvRecord, m_inventor,
                             stockRowLayout, inventorRules, convertStockRow)
TELLORN_CONVERTING_ACCESSORS(TCheckInvRec, GetCheckInvRecord, PutCheckInvRecord, AddCheckInvRecord,
                             m_checkInv, stockRowLayout, checkInvRules, convertStockRow)
TELLORN_CONVERTING_ACCESSORS(TTransacRec, GetTransacRecord, PutTransacRecord, AddTransacRecord,
                             m_transac, transacLayout, transacRules, convertPerAmount<TTransacRec>)
TELLORN_ACCESSORS(TDietHeadRec, GetDietHead, PutDietHead, AddDietHead, DelDietHead, m_dietHead,
                  dietHeadLayout, dietHeadRules, fld::DietNo)
TELLORN_ACCESSORS(TDietBodyRec, GetDietBody, PutDietBody, AddDietBody, DelDietBody, m_dietBody,
                  dietBodyLayout, dietBodyRules, fld::BodyNo)
TELLORN_ACCESSORS(TMixHeadRec, GetMixHead, PutMixHead, AddMixHead, DelMixHead, m_mixHead,
                  mixHeadLayout, mixHeadRules, fld::HeadRef)
TELLORN_ACCESSORS(TMixBodyRec, GetMixBody, PutMixBody, AddMixBody, DelMixBody, m_mixBody,
                  mixBodyLayout, mixBodyRules, fld::BodyRef)

void TInvData::DelInvoiceRecord(int purchaseNo)
{
    RecordLayer{*this}.del(m_invoice, fld::PurchaseNo, invoiceRules(), purchaseNo);
}

void TInvData::DelSendProd(int sendNo)
{
    RecordLayer{*this}.del(m_sendProd, fld::SendNo, sendProdRules(), sendNo);
}

void TInvData::DelTranSacRecord(int itemNo)
{
    RecordLayer{*this}.del(m_transac, fld::ItemNo, transacRules(), itemNo);
}
#undef TELLORN_ACCESSORS
#undef TELLORN_CONVERTING_ACCESSORS

// --- Product, scale and price lookups ---------------------------------------------------------

int TInvData::ProdCode(const QString &name, TProductRec &record, bool fill)
{
    record = TProductRec{};
    if (!m_product.isOpen() || !m_product.locate(fld::ProdName, {name}))
        return -1;
    const int code = m_product.fieldByName(fld::ProdCode).asInteger();
    if (fill)
        GetProdRecord(record, code);
    return code;
}

void TInvData::ProdName(int prodCode, TProductRec &record, QString &name, bool fill)
{
    record = TProductRec{};
    name.clear();
    if (!findKey(m_product, fld::ProdCode, prodCode))
        return;
    name = m_product.fieldByName(fld::ProdName).asString();
    if (fill)
        GetProdRecord(record, prodCode);
}

void TInvData::ScaleName(int scaleCode, TScaleRec &record, QString &name, bool fill)
{
    record = TScaleRec{};
    name.clear();
    if (!findKey(m_scale, fld::ScaleCode, scaleCode))
        return;
    name = m_scale.fieldByName(fld::ScaleName).asString();
    if (fill)
        GetScaleRecord(record, scaleCode);
}

int TInvData::ScaleCode(const QString &name, TScaleRec &record, bool fill)
{
    record = TScaleRec{};
    if (!m_scale.isOpen() || !m_scale.locate(fld::ScaleName, {name}))
        return -1;
    const int code = m_scale.fieldByName(fld::ScaleCode).asInteger();
    if (fill)
        GetScaleRecord(record, code);
    return code;
}

void TInvData::ProdCodeGetScaleRec(int prodCode, TScaleRec &record)
{
    record = TScaleRec{};
    int scale = 0;
    if (m_product.isOpen() && !m_product.isEmpty() &&
        m_product.fieldByName(fld::ProdCode).asInteger() == prodCode) {
        scale = m_product.fieldByName(fld::StdUnit).asInteger();
    } else {
        TProductRec product;
        QString name;
        ProdName(prodCode, product, name, false);
        if (name.isEmpty())
            return;
        scale = m_product.fieldByName(fld::StdUnit).asInteger();
    }
    QString scaleName;
    ScaleName(scale, record, scaleName, true);
}

double TInvData::ProdCodeScaleUnit(int prodCode)
{
    TScaleRec scale;
    ProdCodeGetScaleRec(prodCode, scale);
    return scale.StdUnit > 0 ? scale.StdUnit : -1.0;
}

int TInvData::GetPigPrice(TPigPriceRec &record, int prodCode, double date)
{
    record = TPigPriceRec{};
    db::Table &prices = m_pigPrice;
    if (!prices.isOpen() || prices.isEmpty())
        return -1;
    prices.first();
    const double first = prices.fieldByName(fld::Date).asDateTime();
    prices.last();
    const double last = prices.fieldByName(fld::Date).asDateTime();
    if (date < first)
        return -1;
    double inForce = last;
    if (date <= last) {
        prices.findNearest({prodCode, date});
        inForce = prices.fieldByName(fld::Date).asDateTime();
        if (inForce > date && prices.recNo() > 1) {
            prices.prior();
            inForce = prices.fieldByName(fld::Date).asDateTime();
        }
    }
    // Several prices of one date: the first of them in index order is in force.
    prices.findNearest({prodCode, inForce});
    readRow(prices, pigPriceLayout(), record);
    return prices.recNo();
}

} // namespace stock
