// The running stock of the stock data module: one row per product in "Inventor.DB" kept at
// moving average cost, and the stock of a product as at a date recomputed from its count and
// movements.
#include "core/messages.h"
#include "core/numformat.h"
#include "stock/invdata.h"
#include "stock/invdata_p.h"
#include "stock/stockchange.h"
#include "stock/stocktables.h"

#include <cmath>
#include <optional>

namespace stock {

namespace {

// |value| / |quantity|, 0 when the quantity is 0: the unit prices of every stock figure.
double unitPrice(double value, double quantity)
{
    return quantity != 0 ? std::fabs(value) / std::fabs(quantity) : 0;
}

void setPrices(TCheckInvRec &stock)
{
    stock.ValueUnit = unitPrice(stock.TotalValue, stock.TotalUnit);
    stock.ValueStdUnit = unitPrice(stock.TotalValue, stock.TotalStdUnit);
}

// Standard units per ordinary unit, to the nearest whole number (halves to even); 0 when the
// ordinary quantity is not positive.
qint64 unitRatio(double stdAmount, double amount)
{
    return amount > 0 ? core::Round(stdAmount / amount) : 0;
}

} // namespace

int TInvData::AdJustInventory(const TProductRec &product, const TScaleRec &, TCheckInvRec &stock,
                              double date, double amount, double stdAmount, double value,
                              qint16 sign, bool post, bool averagePrice)
{
    m_lastPostedValue = 0;
    // The read-modify-write of the running row holds the locks of both stock tables; inside
    // the caller's change it joins that change.
    std::optional<StockChange> own;
    if (!coveredByChange(m_inventor) || !coveredByChange(m_checkInv)) {
        own.emplace(*this);
        if (!own->ok())
            return 0;
    }
    m_inventor.refresh();
    m_checkInv.refresh();
    if (!KeepInStock(product.ProdClass))
        return 0;
    if (m_product.isEmpty() ||
        m_product.fieldByName(fld::ProdCode).asInteger() != product.ProdCode) {
        if (!m_product.locate(fld::ProdCode, {product.ProdCode})) {
            errorSoundBox(QStringLiteral("ค้นทะเบียนสินค้าไม่พบครับ !"));
            return 0;
        }
    }
    const double a = amount * sign;
    const double s = stdAmount * sign;
    double v = value * sign;
    int invNo = 0;
    if (m_inventor.isEmpty()) {
        stock = TCheckInvRec{};
        stock.ProdCode = product.ProdCode;
        stock.Date = date;
        stock.ActionCode = ActionCode::Movement;
        stock.TotalUnit = a;
        stock.TotalStdUnit = s;
        stock.TotalValue = v;
        setPrices(stock);
    } else {
        m_inventor.first();
        invNo = m_inventor.fieldByName(fld::InvNo).asInteger();
        if (!m_checkInv.isEmpty()) {
            m_checkInv.last();
            if (m_checkInv.fieldByName(fld::Date).asDateTime() >= date) {
                // Counted after the movement: the count already holds it.
                GetInvRecord(stock, invNo, true);
                if (own)
                    own->commit();
                return 1;
            }
        }
        if (GetInvRecord(stock, invNo, true) < 0)
            return 0;
        if (product.StrictUnit) {
            const qint64 held = unitRatio(stock.TotalStdUnit, stock.TotalUnit);
            if (held != 0 && held != unitRatio(stdAmount, amount)) {
                errorSoundBox(QStringLiteral("หน่วยมาตรฐานต่อหนึ่งหน่วยสามัญผิดไปจากเดิมครับ "
                                             "น่าจะทำเป็นชื่อสินค้าอีกประเภทหนึ่งแยกกันต่างหาก ครับ !"));
                return 0;
            }
        }
        if (averagePrice && stock.ValueStdUnit > 0)
            v = product.PriceStd ? s * stock.ValueStdUnit : a * stock.ValueUnit;
        stock.TotalUnit += a;
        stock.TotalStdUnit += s;
        stock.TotalValue += v;
        setPrices(stock);
        if (stock.Date < date)
            stock.Date = date;
    }
    if (post && (stock.TotalUnit < 0 || stock.TotalStdUnit < 0 || stock.TotalValue < 0)) {
        core::messages().beep(core::Beep::Warning);
        core::InfoBox(QStringLiteral("สต๊อคคงเหลือของ ") + product.ProdName +
                      QStringLiteral(" ติดลบ !!!"));
    }
    if (post) {
        const int written =
            invNo == 0 ? AddInvRecord(stock, true) : PutInvRecord(stock, invNo, true);
        if (written < 0)
            return 0;
        if (own)
            own->commit();
    }
    m_lastPostedValue = v;
    return 1;
}

int TInvData::FindInventory(int prodCode, const TScaleRec &scale, bool convert,
                            TCheckInvRec &record, double date)
{
    record = TCheckInvRec{};
    m_checkInv.refresh();
    m_inventor.refresh();
    if (!m_product.isOpen() || !m_product.locate(fld::ProdCode, {prodCode}))
        return -1;

    // The latest count on or before the date.
    if (!m_checkInv.isEmpty()) {
        m_checkInv.first();
        const double first = m_checkInv.fieldByName(fld::Date).asDateTime();
        m_checkInv.last();
        const double last = m_checkInv.fieldByName(fld::Date).asDateTime();
        bool found = false;
        if (date > last) {
            found = true;
        } else if (date >= first) {
            m_checkInv.findNearest({prodCode, date});
            if (m_checkInv.fieldByName(fld::Date).asDateTime() > date && m_checkInv.recNo() > 1)
                m_checkInv.prior();
            found = m_checkInv.fieldByName(fld::Date).asDateTime() <= date;
        }
        if (found)
            GetCheckInvRecord(record, m_checkInv.fieldByName(fld::InvNo).asInteger(), false);
    }
    if (record.InvNo == 0) {
        record.ProdCode = prodCode;
        record.ActionCode = ActionCode::Movement;
    }
    const double counted = record.Date;

    // Each pass walks the product's rows of one table in date order after the count.
    auto replay = [&](db::Table &table, auto &&apply) {
        if (!table.isOpen())
            return;
        table.refresh();
        table.findNearest({prodCode, counted});
        for (; !table.isEmpty() && !table.eof(); table.next()) {
            const double day = table.fieldByName(fld::Date).asDateTime();
            if (day <= counted)
                continue;
            if (day > date)
                break;
            apply(table);
        }
    };
    auto add = [&](db::Table &t, double sign) {
        record.TotalUnit += sign * t.fieldByName(fld::Amount).asFloat();
        record.TotalStdUnit += sign * t.fieldByName(fld::PerAmount).asFloat();
        record.TotalValue += sign * t.fieldByName(fld::TotalValue).asFloat();
    };
    replay(m_bought, [&](db::Table &t) {
        if (t.fieldByName(fld::GetGoody).asBoolean() && t.fieldByName(fld::GoInvt).asBoolean())
            add(t, 1);
    });
    replay(m_return, [&](db::Table &t) { add(t, 1); });
    replay(m_sold, [&](db::Table &t) {
        if (!t.fieldByName(fld::GetGoody).asBoolean() || !t.fieldByName(fld::GoInvt).asBoolean())
            return;
        record.TotalUnit -= t.fieldByName(fld::Amount).asFloat();
        record.TotalStdUnit -= t.fieldByName(fld::PerAmount).asFloat();
        record.TotalValue -= t.fieldByName(fld::ValueDrawn).asFloat();
    });
    replay(m_transac, [&](db::Table &t) { add(t, -1); });
    replay(m_lost, [&](db::Table &t) {
        if (GetUnitType(t.fieldByName(fld::TargetUnit).asInteger()) == 51)
            add(t, -1);
    });
    replay(m_mixHead, [&](db::Table &t) {
        record.TotalStdUnit += t.fieldByName(fld::Amount).asFloat();
        record.TotalValue += t.fieldByName(fld::TotalValue).asFloat();
    });
    replay(m_mixBody, [&](db::Table &t) {
        record.TotalStdUnit -= t.fieldByName(fld::Amount).asFloat();
        record.TotalValue -= t.fieldByName(fld::TotalValue).asFloat();
    });
    setPrices(record);
    if (convert && (scale.IsWeight || scale.IsVolume)) {
        record.TotalStdUnit = scale.StdUnit > 0 ? record.TotalStdUnit / scale.StdUnit : 0;
        record.ValueStdUnit = unitPrice(record.TotalValue, record.TotalStdUnit);
    }
    record.Date = date;
    return 1;
}

} // namespace stock
