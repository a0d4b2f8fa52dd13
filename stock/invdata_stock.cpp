// The running stock of the stock data module: one row per product in "Inventor.DB" kept at
// moving average cost, and the stock of a product as at a date recomputed from its count and
// movements.
#include "core/messages.h"
#include "core/numformat.h"
#include "farmtables/farmtables.h"
#include "stock/invdata.h"
#include "stock/invdata_p.h"
#include "stock/pigcount.h"
#include "stock/stockchange.h"

#include "db/query.h"
#include "db/storage.h"

#include <cmath>
#include <optional>

namespace stock {

using namespace farmtables;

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
    // The read-modify-write of the running row holds the locks of both stock tables (which
    // reads them afresh); inside the caller's change it joins that change.
    std::optional<StockChange> own;
    if (!coveredByChange(m_inventor) || !coveredByChange(m_checkInv)) {
        own.emplace(*this);
        if (!own->ok())
            return 0;
    }
    if (!KeepInStock(product.ProdClass))
        return 0;
    if (m_product.isEmpty() ||
        m_product.fieldByName(fld::ProdCode).asInteger() != product.ProdCode) {
        if (!m_product.locate(fld::ProdCode, {product.ProdCode})) {
            core::ErrorSoundBox(QStringLiteral("ค้นทะเบียนสินค้าไม่พบครับ !"));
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
                core::ErrorSoundBox(QStringLiteral("หน่วยมาตรฐานต่อหนึ่งหน่วยสามัญผิดไปจากเดิมครับ "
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

    // The movements after the count up to the date, summed pass by pass.
    if (!m_sums)
        m_sums = std::make_unique<MovementSums>(*this);
    m_sums->add(prodCode, counted, date, record);
    setPrices(record);
    if (convert && (scale.IsWeight || scale.IsVolume)) {
        record.TotalStdUnit = scale.StdUnit > 0 ? record.TotalStdUnit / scale.StdUnit : 0;
        record.ValueStdUnit = unitPrice(record.TotalValue, record.TotalStdUnit);
    }
    record.Date = date;
    return 1;
}

void TInvData::GetPigInventory(int unitNumber, qint16 unitType, TCheckPigRec &record, double date)
{
    PigCountAsAt pigs(farmFolder());
    pigs.compute(unitNumber, unitType, record, date);
}

// --- The passes of the stock as at a date -------------------------------------------------------

namespace {

// One pass: a movement table, how its rows count, and which rows it takes.
struct Pass {
    const QString &file;
    double sign;
    const QString &unitField; // empty: the pass leaves the ordinary quantity alone
    const QString &stdField;
    const QString &valueField;
    QString condition; // filter on the pass's rows, or empty
};

} // namespace

TInvData::MovementSums::MovementSums(TInvData &data) : query(data.farmFolder())
{
    query.setReadOnly(true);
    // Losses count at the farm's office units only.
    QStringList offices;
    for (const ActiveUnitRow &unit : data.officeUnits())
        offices << QString::number(unit.UnitNumber);
    const QString received = QStringLiteral("coalesce(") + fld::GetGoody +
                             QStringLiteral(", 0) <> 0 and coalesce(") + fld::GoInvt +
                             QStringLiteral(", 0) <> 0");
    QStringList officeMarks;
    for (int i = 0; i < offices.size(); ++i)
        officeMarks << QStringLiteral(":office%1").arg(i);
    const QString none;
    const Pass passes[] = {
        {File::Purchase, 1, fld::Amount, fld::PerAmount, fld::TotalValue, received},
        {File::Return, 1, fld::Amount, fld::PerAmount, fld::TotalValue, {}},
        {File::Sold, -1, fld::Amount, fld::PerAmount, fld::ValueDrawn, received},
        {File::TranSac, -1, fld::Amount, fld::PerAmount, fld::TotalValue, {}},
        {File::Lost, -1, fld::Amount, fld::PerAmount, fld::TotalValue,
         fld::TargetUnit + QStringLiteral(" in (") + officeMarks.join(QLatin1Char(',')) +
             QLatin1Char(')')},
        {File::MixHead, 1, none, fld::Amount, fld::TotalValue, {}},
        {File::MixBody, -1, none, fld::Amount, fld::TotalValue, {}},
    };
    // Each pass reads the range of the product's rows after the count up to the date from the
    // product-and-date index, which carries the fields summed.
    const db::TableDef keys = transacTableDef(File::TranSac);
    const QString product = db::storage::keyExpression(*keys.field(fld::ProdCode), false);
    const QString day = db::storage::keyExpression(*keys.field(fld::Date), false);
    QStringList selects;
    for (const Pass &pass : passes) {
        if (&pass.file == &File::Lost && offices.isEmpty())
            continue;
        auto total = [](const QString &field) {
            return field.isEmpty() ? QStringLiteral("0")
                                   : QStringLiteral("total(") + field + QLatin1Char(')');
        };
        selects << QStringLiteral("select %1, %2, %3, %4 from {%5} where %6 = :product and %7 > "
                                  ":counted and %7 <= :date%8")
                       .arg(pass.sign)
                       .arg(total(pass.unitField), total(pass.stdField), total(pass.valueField),
                            pass.file, product, day,
                            pass.condition.isEmpty() ? QString()
                                                     : QStringLiteral(" and ") + pass.condition);
    }
    query.prepare(selects.join(QStringLiteral(" union all ")));
    for (int i = 0; i < offices.size(); ++i)
        query.bindValue(QStringLiteral("office%1").arg(i), offices[i].toInt());
}

void TInvData::MovementSums::add(int prodCode, double counted, double date, TCheckInvRec &record)
{
    query.bindValue(QStringLiteral("product"), prodCode);
    query.bindValue(QStringLiteral("counted"), counted);
    query.bindValue(QStringLiteral("date"), date);
    query.exec();
    while (query.next()) {
        const double sign = query.value(0).toDouble();
        record.TotalUnit += sign * query.value(1).toDouble();
        record.TotalStdUnit += sign * query.value(2).toDouble();
        record.TotalValue += sign * query.value(3).toDouble();
    }
}

} // namespace stock
