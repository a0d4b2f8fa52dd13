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

namespace {

// The records that follow the plain rules: get and put refresh, put locks, add and delete
// neither refresh nor lock unless told.
Rules plainRules(const char *name, const char *key, bool addRefresh, bool addLock, bool delLock)
{
    const QString n = QString::fromLatin1(name), k = QString::fromLatin1(key);
    return withDel(withAdd(rules(QStringLiteral("Get%1Record ไม่พบ %2 ").arg(n, k),
                                 QStringLiteral("Put%1Record ไม่พบ %2 ").arg(n, k)),
                           addRefresh, addLock),
                   false, delLock);
}

// The pig move's get box names the routine without its "Get".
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

// A record kind of the data module: the table its rows live in, its layout and rules, the
// key field a delete finds, and the conversion of its standard amounts (none: they never
// convert).
template <class R> struct RecordKind {
    db::Table &(TInvData::*table)();
    const Layout<R> &(*layout)();
    Rules rules;
    const QString &keyField;
    Convert<R> convert = nullptr;
};

template <class R>
int getRecord(TInvData &data, const RecordKind<R> &kind, R &record, int key, bool convert = false)
{
    return RecordLayer{data}.get((data.*kind.table)(), kind.layout(), kind.rules, record, key,
                                 convert ? kind.convert : nullptr);
}

template <class R>
int putRecord(TInvData &data, const RecordKind<R> &kind, const R &record, int key,
              bool convert = false)
{
    return RecordLayer{data}.put((data.*kind.table)(), kind.layout(), kind.rules, record, key,
                                 convert ? kind.convert : nullptr);
}

template <class R>
int addRecord(TInvData &data, const RecordKind<R> &kind, const R &record, bool convert = false)
{
    return RecordLayer{data}.add((data.*kind.table)(), kind.layout(), kind.rules, record,
                                 convert ? kind.convert : nullptr);
}

template <class R> void delRecord(TInvData &data, const RecordKind<R> &kind, int key)
{
    RecordLayer{data}.del((data.*kind.table)(), kind.keyField, kind.rules, key);
}

// The record table.
const RecordKind<TPurchaseRec> PurchaseKind{&TInvData::PurchaseTB, purchaseLayout, purchaseRules(),
                                            fld::PurchaseNo, convertPerAmount<TPurchaseRec>};
const RecordKind<TPayRec> PayKind{&TInvData::PayableTB, payLayout,
                                  plainRules("Pay", "PayNo", false, false, false), fld::PayNo};
const RecordKind<TPayDataRec> PayDataKind{&TInvData::PayDataTB, payDataLayout,
                                          plainRules("PayData", "PayDataNo", false, false, false),
                                          fld::PayDataNo};
const RecordKind<TClientRec> ClientKind{&TInvData::ClientsTB, clientLayout,
                                        plainRules("Client", "RefNo", true, false, false),
                                        fld::RefNo};
const RecordKind<TRunPigRec> RunPigKind{&TInvData::RunPigInvTB, runPigLayout,
                                        plainRules("RunPig", "PigInvNo", true, false, false),
                                        fld::PigInvNo};
const RecordKind<TTestWtRec> TestWtKind{&TInvData::TestWtTB, testWtLayout,
                                        plainRules("TestWt", "TestRef", true, true, true),
                                        fld::TestRef};
const RecordKind<TTestP2Rec> TestP2Kind{&TInvData::TestP2TB, testP2Layout,
                                        plainRules("TestP2", "TestRef", true, true, true),
                                        fld::TestRef};
const RecordKind<TCheckPigRec> CheckPigKind{&TInvData::CheckPigInvTB, checkPigLayout,
                                            plainRules("CheckPig", "PigInvNo", true, true, true),
                                            fld::PigInvNo};
const RecordKind<TMovePigRec> MovePigKind{&TInvData::MovePigTB, movePigLayout, movePigRules(),
                                          fld::RefNo};
const RecordKind<TBillRec> BillKind{&TInvData::PBillTB, billLayout, billRules(), fld::PurchaseNo};
const RecordKind<TInvoiceRec> InvoiceKind{&TInvData::PInvoiceTB, invoiceLayout, invoiceRules(),
                                          fld::PurchaseNo, convertPerAmount<TInvoiceRec>};
const RecordKind<TPigPriceRec> PriceKind{&TInvData::PigPriceTB, pigPriceLayout, priceRules(),
                                         fld::PriceNo};
const RecordKind<TSendProdRec> SendProdKind{&TInvData::SendProdTB, sendProdLayout, sendProdRules(),
                                            fld::SendNo, convertPerAmount<TSendProdRec>};
const RecordKind<TCheckInvRec> InventorKind{&TInvData::InventorTB, stockRowLayout, inventorRules(),
                                            fld::InvNo, convertStockRow};
const RecordKind<TCheckInvRec> CheckInvKind{&TInvData::CheckInvTB, stockRowLayout, checkInvRules(),
                                            fld::InvNo, convertStockRow};
const RecordKind<TTransacRec> TransacKind{&TInvData::TransacTB, transacLayout, transacRules(),
                                          fld::ItemNo, convertPerAmount<TTransacRec>};
const RecordKind<TDietHeadRec> DietHeadKind{&TInvData::DietHeadTB, dietHeadLayout, dietHeadRules(),
                                            fld::DietNo};
const RecordKind<TDietBodyRec> DietBodyKind{&TInvData::DietBodyTB, dietBodyLayout, dietBodyRules(),
                                            fld::BodyNo};
const RecordKind<TMixHeadRec> MixHeadKind{&TInvData::MixHeadTB, mixHeadLayout, mixHeadRules(),
                                          fld::HeadRef};
const RecordKind<TMixBodyRec> MixBodyKind{&TInvData::MixBodyTB, mixBodyLayout, mixBodyRules(),
                                          fld::BodyRef};

} // namespace

// The accessors, each a call of the record layer with its kind.
int TInvData::GetPurRecord(TPurchaseRec &record, int key, bool convert)
{
    return getRecord(*this, PurchaseKind, record, key, convert);
}
int TInvData::PutPurRecord(const TPurchaseRec &record, int key, bool convert)
{
    return putRecord(*this, PurchaseKind, record, key, convert);
}
int TInvData::AddPurRecord(const TPurchaseRec &record, bool convert)
{
    return addRecord(*this, PurchaseKind, record, convert);
}
void TInvData::DelPurRecord(int key)
{
    delRecord(*this, PurchaseKind, key);
}

int TInvData::GetPayRecord(TPayRec &record, int key)
{
    return getRecord(*this, PayKind, record, key);
}
int TInvData::PutPayRecord(const TPayRec &record, int key)
{
    return putRecord(*this, PayKind, record, key);
}
int TInvData::AddPayRecord(const TPayRec &record)
{
    return addRecord(*this, PayKind, record);
}
void TInvData::DelPayRecord(int key)
{
    delRecord(*this, PayKind, key);
}

int TInvData::GetPayDataRecord(TPayDataRec &record, int key)
{
    return getRecord(*this, PayDataKind, record, key);
}
int TInvData::PutPayDataRecord(const TPayDataRec &record, int key)
{
    return putRecord(*this, PayDataKind, record, key);
}
int TInvData::AddPayDataRecord(const TPayDataRec &record)
{
    return addRecord(*this, PayDataKind, record);
}
void TInvData::DelPayDataRecord(int key)
{
    delRecord(*this, PayDataKind, key);
}

int TInvData::GetClientRecord(TClientRec &record, int key)
{
    return getRecord(*this, ClientKind, record, key);
}
int TInvData::PutClientRecord(const TClientRec &record, int key)
{
    return putRecord(*this, ClientKind, record, key);
}
int TInvData::AddClientRecord(const TClientRec &record)
{
    return addRecord(*this, ClientKind, record);
}
void TInvData::DelClientRecord(int key)
{
    delRecord(*this, ClientKind, key);
}

int TInvData::GetRunPigRecord(TRunPigRec &record, int key)
{
    return getRecord(*this, RunPigKind, record, key);
}
int TInvData::PutRunPigRecord(const TRunPigRec &record, int key)
{
    return putRecord(*this, RunPigKind, record, key);
}
int TInvData::AddRunPigRecord(const TRunPigRec &record)
{
    return addRecord(*this, RunPigKind, record);
}
void TInvData::DelRunPigRecord(int key)
{
    delRecord(*this, RunPigKind, key);
}

int TInvData::GetTestWtRecord(TTestWtRec &record, int key)
{
    return getRecord(*this, TestWtKind, record, key);
}
int TInvData::PutTestWtRecord(const TTestWtRec &record, int key)
{
    return putRecord(*this, TestWtKind, record, key);
}
int TInvData::AddTestWtRecord(const TTestWtRec &record)
{
    return addRecord(*this, TestWtKind, record);
}
void TInvData::DelTestWtRecord(int key)
{
    delRecord(*this, TestWtKind, key);
}

int TInvData::GetTestP2Record(TTestP2Rec &record, int key)
{
    return getRecord(*this, TestP2Kind, record, key);
}
int TInvData::PutTestP2Record(const TTestP2Rec &record, int key)
{
    return putRecord(*this, TestP2Kind, record, key);
}
int TInvData::AddTestP2Record(const TTestP2Rec &record)
{
    return addRecord(*this, TestP2Kind, record);
}
void TInvData::DelTestP2Record(int key)
{
    delRecord(*this, TestP2Kind, key);
}

int TInvData::GetCheckPigRecord(TCheckPigRec &record, int key)
{
    return getRecord(*this, CheckPigKind, record, key);
}
int TInvData::PutCheckPigRecord(const TCheckPigRec &record, int key)
{
    return putRecord(*this, CheckPigKind, record, key);
}
int TInvData::AddCheckPigRecord(const TCheckPigRec &record)
{
    return addRecord(*this, CheckPigKind, record);
}
void TInvData::DelCheckPigRecord(int key)
{
    delRecord(*this, CheckPigKind, key);
}

int TInvData::GetMovePigRecord(TMovePigRec &record, int key)
{
    return getRecord(*this, MovePigKind, record, key);
}
int TInvData::PutMovePigRecord(const TMovePigRec &record, int key)
{
    return putRecord(*this, MovePigKind, record, key);
}
int TInvData::AddMovePigRecord(const TMovePigRec &record)
{
    return addRecord(*this, MovePigKind, record);
}
void TInvData::DelMovePigRecord(int key)
{
    delRecord(*this, MovePigKind, key);
}

int TInvData::GetBillRecord(TBillRec &record, int key)
{
    return getRecord(*this, BillKind, record, key);
}
int TInvData::PutBillRecord(const TBillRec &record, int key)
{
    return putRecord(*this, BillKind, record, key);
}
int TInvData::AddBillRecord(const TBillRec &record)
{
    return addRecord(*this, BillKind, record);
}
void TInvData::DelBillRecord(int key)
{
    delRecord(*this, BillKind, key);
}

int TInvData::GetInvoiceRecord(TInvoiceRec &record, int key, bool convert)
{
    return getRecord(*this, InvoiceKind, record, key, convert);
}
int TInvData::PutInvoiceRecord(const TInvoiceRec &record, int key, bool convert)
{
    return putRecord(*this, InvoiceKind, record, key, convert);
}
int TInvData::AddInvoiceRecord(const TInvoiceRec &record, bool convert)
{
    return addRecord(*this, InvoiceKind, record, convert);
}
void TInvData::DelInvoiceRecord(int key)
{
    delRecord(*this, InvoiceKind, key);
}

int TInvData::GetPriceRecord(TPigPriceRec &record, int key)
{
    return getRecord(*this, PriceKind, record, key);
}
int TInvData::PutPriceRecord(const TPigPriceRec &record, int key)
{
    return putRecord(*this, PriceKind, record, key);
}
int TInvData::AddPriceRecord(const TPigPriceRec &record)
{
    return addRecord(*this, PriceKind, record);
}
void TInvData::DelPriceRecord(int key)
{
    delRecord(*this, PriceKind, key);
}

int TInvData::GetSendProd(TSendProdRec &record, int key, bool convert)
{
    return getRecord(*this, SendProdKind, record, key, convert);
}
int TInvData::PutSendProd(const TSendProdRec &record, int key, bool convert)
{
    return putRecord(*this, SendProdKind, record, key, convert);
}
int TInvData::AddSendProd(const TSendProdRec &record, bool convert)
{
    return addRecord(*this, SendProdKind, record, convert);
}
void TInvData::DelSendProd(int key)
{
    delRecord(*this, SendProdKind, key);
}

int TInvData::GetInvRecord(TCheckInvRec &record, int key, bool convert)
{
    return getRecord(*this, InventorKind, record, key, convert);
}
int TInvData::PutInvRecord(const TCheckInvRec &record, int key, bool convert)
{
    return putRecord(*this, InventorKind, record, key, convert);
}
int TInvData::AddInvRecord(const TCheckInvRec &record, bool convert)
{
    return addRecord(*this, InventorKind, record, convert);
}

int TInvData::GetCheckInvRecord(TCheckInvRec &record, int key, bool convert)
{
    return getRecord(*this, CheckInvKind, record, key, convert);
}
int TInvData::PutCheckInvRecord(const TCheckInvRec &record, int key, bool convert)
{
    return putRecord(*this, CheckInvKind, record, key, convert);
}
int TInvData::AddCheckInvRecord(const TCheckInvRec &record, bool convert)
{
    return addRecord(*this, CheckInvKind, record, convert);
}

int TInvData::GetTransacRecord(TTransacRec &record, int key, bool convert)
{
    return getRecord(*this, TransacKind, record, key, convert);
}
int TInvData::PutTransacRecord(const TTransacRec &record, int key, bool convert)
{
    return putRecord(*this, TransacKind, record, key, convert);
}
int TInvData::AddTransacRecord(const TTransacRec &record, bool convert)
{
    return addRecord(*this, TransacKind, record, convert);
}
void TInvData::DelTranSacRecord(int key)
{
    delRecord(*this, TransacKind, key);
}

int TInvData::GetDietHead(TDietHeadRec &record, int key)
{
    return getRecord(*this, DietHeadKind, record, key);
}
int TInvData::PutDietHead(const TDietHeadRec &record, int key)
{
    return putRecord(*this, DietHeadKind, record, key);
}
int TInvData::AddDietHead(const TDietHeadRec &record)
{
    return addRecord(*this, DietHeadKind, record);
}
void TInvData::DelDietHead(int key)
{
    delRecord(*this, DietHeadKind, key);
}

int TInvData::GetDietBody(TDietBodyRec &record, int key)
{
    return getRecord(*this, DietBodyKind, record, key);
}
int TInvData::PutDietBody(const TDietBodyRec &record, int key)
{
    return putRecord(*this, DietBodyKind, record, key);
}
int TInvData::AddDietBody(const TDietBodyRec &record)
{
    return addRecord(*this, DietBodyKind, record);
}
void TInvData::DelDietBody(int key)
{
    delRecord(*this, DietBodyKind, key);
}

int TInvData::GetMixHead(TMixHeadRec &record, int key)
{
    return getRecord(*this, MixHeadKind, record, key);
}
int TInvData::PutMixHead(const TMixHeadRec &record, int key)
{
    return putRecord(*this, MixHeadKind, record, key);
}
int TInvData::AddMixHead(const TMixHeadRec &record)
{
    return addRecord(*this, MixHeadKind, record);
}
void TInvData::DelMixHead(int key)
{
    delRecord(*this, MixHeadKind, key);
}

int TInvData::GetMixBody(TMixBodyRec &record, int key)
{
    return getRecord(*this, MixBodyKind, record, key);
}
int TInvData::PutMixBody(const TMixBodyRec &record, int key)
{
    return putRecord(*this, MixBodyKind, record, key);
}
int TInvData::AddMixBody(const TMixBodyRec &record)
{
    return addRecord(*this, MixBodyKind, record);
}
void TInvData::DelMixBody(int key)
{
    delRecord(*this, MixBodyKind, key);
}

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
