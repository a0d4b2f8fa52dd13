// The stock data module's records: products, scales, running rows and counts, withdrawals,
// formulas and mixings, through the record layer.
#include "db/errors.h"
#include "farmtables/farmtables.h"
#include "stock/invdata.h"
#include "stock/productledger.h"
#include "stock/recordlayer.h"
#include "stock/stockchange.h"
#include "stock/stockrule.h"

#include <cmath>
#include <optional>
#include <variant>
#include <vector>

namespace stock {

using namespace farmtables;
using namespace records;

namespace {

// Adapts ConvertStockFigure to the converter slot of the running-row and count kinds below;
// `reading` passes through unchanged and tells the direction of the conversion.
void convertStockRow(TCheckInvRec &record, double factor, bool reading)
{
    ConvertStockFigure(record, factor, reading);
}

// --- The layouts ------------------------------------------------------------------------------

const Layout<TProductRec> &productLayout()
{
    using R = TProductRec;
    // Built once, on the first call, and shared by every later call. Each entry ties a field name
    // of the product table to the record member it is copied to and from. SubClassName has no
    // entry: GetProdRecord fills it after the read.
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

// False whenever no StockChange is active. Otherwise the active change decides whether it covers
// this table.
bool TInvData::coveredByChange(const db::Table &table) const
{
    return m_change && m_change->covers(table);
}

// Leaves the cursor where it is when the current row has the key; otherwise searches.
bool TInvData::findKey(db::Table &table, const QString &keyField, int key)
{
    // A closed or empty table gives false without a search, so the current row is never read from
    // a table that has none.
    if (!table.isOpen() || table.isEmpty())
        return false;
    if (table.fieldByName(keyField).asInteger() == key)
        return true;
    return table.locate(keyField, {key});
}

// --- Members -------------------------------------------------------------------------------

namespace {

const Rules &productRules()
{
    // The lambda runs once, so the product rules are built a single time and then shared by
    // GetProdRecord, PutProdRecord and AddProdRecord.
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
    // The sub-class name is filled only after a read that found its key. After a miss the record
    // stays as the record layer left it.
    if (result > 0)
        record.SubClassName = FeedTypeName(record.SubClass);
    return result;
}

int TInvData::PutProdRecord(const TProductRec &record, int prodCode)
{
    RecordLayer layer{*this};
    // The product table is locked before anything is read. The name check below and the write then
    // see the same rows, and no other workstation can post between them.
    RecordLayer::Lock lock;
    layer.lockFor(m_product, true, lock);
    if (!lock.ok)
        return -1;
    // The refresh comes after the lock, so rows another workstation posted before the lock are
    // seen by the key search and the name check.
    m_product.refresh();
    if (!findKey(m_product, fld::ProdCode, prodCode)) {
        core::ErrorSoundBox(productRules().putMessage + QString::number(prodCode));
        return -1;
    }
    // A product named like the record is refused only when it is a different product. Keeping its
    // own name lets an edit that leaves the name alone pass.
    const QVariant other = m_product.lookup(fld::ProdName, {record.ProdName}, fld::ProdCode);
    if (other.isValid() && other.toInt() != prodCode) {
        core::ErrorSoundBox(QStringLiteral("ชื่อสินค้าจะซ้ำกันไม่ได้"));
        return -1;
    }
    // The key is searched again so that the cursor stands on the product's row before edit(),
    // wherever the name lookup left it.
    findKey(m_product, fld::ProdCode, prodCode);
    m_product.edit();
    writeRow(m_product, productLayout(), record, false);
    m_product.post();
    // The commit comes only on success. Every early return above leaves without committing the
    // lock.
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
    // Any product row with the same name refuses the new one. This includes a deleted product
    // whose name has not been starred.
    if (m_product.lookup(fld::ProdName, {record.ProdName}, fld::ProdCode).isValid()) {
        core::ErrorSoundBox(QStringLiteral("ชื่อสินค้าใหม่ซ้ำกับสินค้าเก่าที่มีบันทึกอยู่แล้ว"));
        return -1;
    }
    m_product.append();
    writeRow(m_product, productLayout(), record, false);
    m_product.post();
    lock.commit();
    // The key is read from the row just posted, so the caller gets the code the table gave the new
    // product.
    return m_product.fieldByName(fld::ProdCode).asInteger();
}

namespace {

// A '*' is appended to a deleted product's name only when the name is shorter than this. For
// example, a 29-character name becomes 30 characters, while a 30-character name is left as it is.
constexpr int ProdNameWidth = 30;

} // namespace

void TInvData::DelProdRecord(int prodCode)
{
    // The first search exists only to tell the user of a missing product. After the lock, a miss
    // returns silently.
    if (!findKey(m_product, fld::ProdCode, prodCode)) {
        core::ErrorSoundBox(QStringLiteral("ไม่พบ Product Record ที่ต้องการลบ"));
        return;
    }
    RecordLayer layer{*this};
    RecordLayer::Lock lock;
    layer.lockFor(m_product, true, lock);
    // The key is searched again under the lock because the row may have moved, or gone, before the
    // lock was taken.
    if (!lock.ok || !findKey(m_product, fld::ProdCode, prodCode))
        return;
    m_product.edit();
    db::Field name = m_product.fieldByName(fld::ProdName);
    // The star makes the deleted product's name differ from a live one, so the same name can be
    // added again; see AddProdRecord's check.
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
    // Only the first '*' anywhere in the name is removed. For example, "A*B*" becomes "AB*", and a
    // name without a star is written back unchanged.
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
    // The rules are built on each call, with no put message, since scales are only read here. With
    // getRefresh off, the read uses the cursor's rows without refreshing them first.
    Rules r = rules(QStringLiteral("GetScaleRecord ไม่พบ ScaleCode "), {});
    r.getRefresh = false;
    return RecordLayer{*this}.get(m_scale, scaleLayout(), r, record, scaleCode);
}

namespace {

} // namespace

namespace {

// Running rows and counts: the callers hold the locks of both tables.
Rules stockRows(const QString &get, const QString &put, bool getRefresh)
{
    Rules r = rules(get, put);
    r.getRefresh = getRefresh;
    // Neither refresh nor lock on put: the callers already hold the locks of both the running and
    // count tables and have read them.
    r.putRefresh = false;
    r.putLock = false;
    return r;
}

const Rules &inventorRules()
{
    // Running rows are refreshed before a get. Counts (below) are read without a refresh.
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

// Each kind binds a table accessor, a layout, rules, a key field and an optional converter for the
// generic record routines. The diet and mixing kinds have no converter, which is why their members
// take no `convert` flag. Calling the rule functions here builds their function-local statics
// before these objects use them.
const RecordKind<TInvData, TCheckInvRec> InventorKind{&TInvData::InventorTB, stockRowLayout,
                                                      inventorRules(), fld::InvNo, convertStockRow};
const RecordKind<TInvData, TCheckInvRec> CheckInvKind{&TInvData::CheckInvTB, stockRowLayout,
                                                      checkInvRules(), fld::InvNo, convertStockRow};
const RecordKind<TInvData, TTransacRec> TransacKind{&TInvData::TransacTB, transacLayout,
                                                    transacRules(), fld::ItemNo,
                                                    convertPerAmount<TTransacRec>};
const RecordKind<TInvData, TDietHeadRec> DietHeadKind{&TInvData::DietHeadTB, dietHeadLayout,
                                                      dietHeadRules(), fld::DietNo};
const RecordKind<TInvData, TDietBodyRec> DietBodyKind{&TInvData::DietBodyTB, dietBodyLayout,
                                                      dietBodyRules(), fld::BodyNo};
const RecordKind<TInvData, TMixHeadRec> MixHeadKind{&TInvData::MixHeadTB, mixHeadLayout,
                                                    mixHeadRules(), fld::HeadRef};
const RecordKind<TInvData, TMixBodyRec> MixBodyKind{&TInvData::MixBodyTB, mixBodyLayout,
                                                    mixBodyRules(), fld::BodyRef};

} // namespace

// These members only pick the kind. Locking, searching, messages, conversion and the -1 results
// come from the shared record routines.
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
    // The record is zeroed first, so a name that is not found, or a closed table, leaves an empty
    // record and returns -1.
    record = TProductRec{};
    if (!m_product.isOpen() || !m_product.locate(fld::ProdName, {name}))
        return -1;
    const int code = m_product.fieldByName(fld::ProdCode).asInteger();
    // The code is returned even when `fill` is set and GetProdRecord then fails to read the row.
    if (fill)
        GetProdRecord(record, code);
    return code;
}

void TInvData::ProdName(int prodCode, TProductRec &record, QString &name, bool fill)
{
    record = TProductRec{};
    name.clear();
    // findKey leaves the cursor alone when it already stands on the product, so repeated calls for
    // one code do not search.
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
    // Fast path: when the cursor already stands on the product, its scale code is read directly,
    // without a search.
    if (m_product.isOpen() && !m_product.isEmpty() &&
        m_product.fieldByName(fld::ProdCode).asInteger() == prodCode) {
        scale = m_product.fieldByName(fld::StdUnit).asInteger();
    } else {
        TProductRec product;
        QString name;
        // ProdName is called only to move ProductTB onto the product; its record and name are
        // otherwise unused beyond the empty check.
        ProdName(prodCode, product, name, false);
        if (name.isEmpty())
            return;
        // After ProdName found the product, the cursor stands on its row, so StdUnit here is that
        // product's scale code.
        scale = m_product.fieldByName(fld::StdUnit).asInteger();
    }
    QString scaleName;
    // An unknown scale code leaves the record zeroed, as ScaleName clears it first.
    ScaleName(scale, record, scaleName, true);
}

double TInvData::ProdCodeScaleUnit(int prodCode)
{
    TScaleRec scale;
    ProdCodeGetScaleRec(prodCode, scale);
    // A missing product or scale leaves StdUnit at 0, so the result is -1. For example, a scale
    // with StdUnit 50 gives 50, and one with 0 gives -1.
    return scale.StdUnit > 0 ? scale.StdUnit : -1.0;
}

} // namespace stock
