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
#include "stock/stockrule.h"

#include "db/query.h"
#include "db/storage.h"

#include <cmath>
#include <limits>
#include <optional>

namespace stock {

using namespace farmtables;

namespace {

// Standard units per ordinary unit, to the nearest whole number (halves to even); 0 when the
// ordinary quantity is not positive.
qint64 unitRatio(double stdAmount, double amount)
{
    return amount > 0 ? core::Round(stdAmount / amount) : 0;
}

} // namespace

double TInvData::stdFactorOf(int prodCode)
{
    TScaleRec scale;
    ProdCodeGetScaleRec(prodCode, scale);
    return scale.ScaleCode > 0 && (scale.IsWeight || scale.IsVolume) && scale.StdUnit > 0
               ? scale.StdUnit
               : 1.0;
}

int TInvData::AdJustInventory(const TProductRec &product, const TScaleRec &, TCheckInvRec &stock,
                              double date, double amount, double stdAmount, double value,
                              qint16 sign, bool post, bool averagePrice, bool takeBack)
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
    // The rule works on the row as stored (standard units in the scale's base unit); the
    // caller gets it in the scale's unit.
    const double factor = stdFactorOf(product.ProdCode);
    const double a = amount * sign;
    const double s = stdAmount * sign * factor;
    double v = value * sign;
    TCheckInvRec row;
    TCheckInvRec counted; // the latest count, where a replay starts
    counted.ProdCode = product.ProdCode;
    counted.ActionCode = ActionCode::Movement;
    const bool haveCount = !m_checkInv.isEmpty();
    if (haveCount) {
        m_checkInv.last();
        if (GetCheckInvRecord(counted, m_checkInv.fieldByName(fld::InvNo).asInteger(), false) < 0)
            return 0;
    }
    int invNo = 0;
    bool heldByCount = false;
    if (m_inventor.isEmpty()) {
        row.ProdCode = product.ProdCode;
        row.Date = date;
        row.ActionCode = ActionCode::Movement;
    } else {
        m_inventor.first();
        invNo = m_inventor.fieldByName(fld::InvNo).asInteger();
        if (GetInvRecord(row, invNo, false) < 0)
            return 0;
        // Counted after the movement: the count already holds it.
        heldByCount = haveCount && counted.Date >= date;
        if (product.StrictUnit && !heldByCount) {
            const qint64 held = unitRatio(row.TotalStdUnit / factor, row.TotalUnit);
            if (held != 0 && held != unitRatio(stdAmount, amount)) {
                core::ErrorSoundBox(QStringLiteral("หน่วยมาตรฐานต่อหนึ่งหน่วยสามัญผิดไปจากเดิมครับ "
                                                   "น่าจะทำเป็นชื่อสินค้าอีกประเภทหนึ่งแยกกันต่างหาก ครับ !"));
                return 0;
            }
        }
        if (averagePrice && row.ValueStdUnit > 0)
            v = product.PriceStd ? s * row.ValueStdUnit : a * row.ValueUnit;
        if (row.Date < date && !heldByCount)
            row.Date = date;
    }
    MovementEdit edit;
    edit.prodCode = product.ProdCode;
    edit.row.day = date;
    edit.row.sign = (takeBack ? -1 : 1) * (sign < 0 ? -1 : 1);
    edit.row.unit = std::fabs(amount);
    edit.row.stdUnit = std::fabs(s);
    edit.row.value = std::fabs(v);
    edit.row.posting = true;
    edit.removes = takeBack;
    std::vector<MovementEdit> edits = m_pending;
    edits.push_back(edit);
    // Read for this posting only: an entry form keeps no hold on the other movement tables.
    MovementSums sums(farmFolder(), officeUnitNumbers());
    const double never = std::numeric_limits<double>::max();
    // The movements since the count replayed with the prices as they were and as they are
    // now: when a movement in or its delete moves the ends of the range, the same.
    const std::vector<double> stored = sums.storedPrices(product.ProdCode);
    const PostedPrices before = MovementSums::rangeOf(stored, product.ProdCode, m_pending);
    const PostedPrices after = MovementSums::rangeOf(stored, product.ProdCode, edits);
    auto rangeMatters = [&] {
        if (before.known == after.known && before.lowest == after.lowest &&
            before.highest == after.highest)
            return false;
        TCheckInvRec was = counted;
        TCheckInvRec now = counted;
        sums.replay(product.ProdCode, counted.Date, never, was, false, m_pending, &before);
        sums.replay(product.ProdCode, counted.Date, never, now, false, m_pending, &after);
        return std::fabs(was.TotalValue - now.TotalValue) >
                   1e-9 * std::max(1.0, std::fabs(was.TotalValue)) ||
               was.ValueStdUnit != now.ValueStdUnit;
    };
    double posted = 0;
    if (heldByCount) {
        // The count holds the movement; its price can still change how the movements after
        // the count are valued.
        if (!rangeMatters()) {
            if (post) {
                edit.row.posting = false;
                m_pending.push_back(edit);
            }
            GetInvRecord(stock, invNo, true);
            if (own)
                own->commit();
            return 1;
        }
        TCheckInvRec figure = counted;
        sums.replay(product.ProdCode, counted.Date, never, figure, false, edits, &after);
        TakeReplayed(row, figure, 0);
    } else {
        // A movement that comes last in replay order, and changes nothing of how the
        // movements before it are valued, is applied to the row; any other change replays
        // the product from its count with the rows of this change not yet on file.
        bool replayed = takeBack;
        for (const MovementEdit &earlier : m_pending)
            replayed = replayed || earlier.prodCode == product.ProdCode;
        if (!replayed)
            for (const StockMovement &later :
                 sums.movements(product.ProdCode, std::nextafter(date, -never), never))
                replayed = replayed || !ReplaysBefore(later, edit.row);
        replayed = replayed || rangeMatters();
        if (replayed) {
            TCheckInvRec figure = counted;
            posted =
                sums.replay(product.ProdCode, counted.Date, never, figure, false, edits, &after);
            if (takeBack)
                posted = v;
            TakeReplayed(row, figure, a);
        } else {
            posted = PostToStock(row, a, s, v, before);
        }
    }
    stock = row;
    ConvertStockFigure(stock, factor, true);
    if (post && (stock.TotalUnit < 0 || stock.TotalStdUnit < 0 || stock.TotalValue < 0)) {
        core::messages().beep(core::Beep::Warning);
        core::InfoBox(QStringLiteral("สต๊อคคงเหลือของ ") + product.ProdName +
                      QStringLiteral(" ติดลบ !!!"));
    }
    if (post) {
        const int written = invNo == 0 ? AddInvRecord(row, false) : PutInvRecord(row, invNo, false);
        if (written < 0)
            return 0;
        stock.InvNo = written;
        edit.row.posting = false;
        m_pending.push_back(edit);
        if (own)
            own->commit();
    }
    m_lastPostedValue = posted;
    return 1;
}

QList<int> TInvData::officeUnitNumbers()
{
    QList<int> offices;
    for (const ActiveUnitRow &unit : officeUnits())
        offices << unit.UnitNumber;
    return offices;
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

    // The movements after the count up to the date, replayed in date order through the rule
    // the running row follows.
    if (!m_sums)
        m_sums = std::make_unique<MovementSums>(farmFolder(), officeUnitNumbers());
    m_sums->replay(prodCode, record.Date, date, record);
    if (convert && (scale.IsWeight || scale.IsVolume))
        ConvertStockFigure(record, scale.StdUnit, true);
    record.Date = date;
    return 1;
}

void TInvData::GetPigInventory(int unitNumber, qint16 unitType, TCheckPigRec &record, double date)
{
    PigCountAsAt pigs(farmFolder());
    pigs.compute(unitNumber, unitType, record, date);
}

// --- The movements of the stock as at a date ---------------------------------------------------

namespace {

// One pass: a movement table, its direction, the fields of its quantities and value, and
// which rows it takes.
struct Pass {
    const QString &file;
    double sign;
    const QString &unitField; // empty: the pass leaves the ordinary quantity alone
    const QString &stdField;
    const QString &valueField;
    QString condition; // filter on the pass's rows, or empty
    bool sale = false; // the value is what the sale drew; its own value comes along
};

} // namespace

MovementSums::MovementSums(const QString &folder, const QList<int> &officeUnits)
    : rows(folder), prices(folder)
{
    rows.setReadOnly(true);
    prices.setReadOnly(true);
    // Losses count at the farm's office units only.
    QStringList offices;
    for (int unit : officeUnits)
        offices << QString::number(unit);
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
        {File::MixHead, 1, none, fld::Amount, fld::TotalValue, {}},
        {File::Sold, -1, fld::Amount, fld::PerAmount, fld::ValueDrawn, received, true},
        {File::TranSac, -1, fld::Amount, fld::PerAmount, fld::TotalValue, {}},
        {File::Lost, -1, fld::Amount, fld::PerAmount, fld::TotalValue,
         fld::TargetUnit + QStringLiteral(" in (") + officeMarks.join(QLatin1Char(',')) +
             QLatin1Char(')')},
        {File::MixBody, -1, none, fld::Amount, fld::TotalValue, {}},
    };
    // Each pass reads the range of the product's rows from the product-and-date index, which
    // carries the fields read.
    const db::TableDef keys = transacTableDef(File::TranSac);
    const QString product = db::storage::keyExpression(*keys.field(fld::ProdCode), false);
    const QString day = db::storage::keyExpression(*keys.field(fld::Date), false);
    auto where = [&](const Pass &pass, const QString &dates) {
        return QStringLiteral(" from {%1} where %2 = :product and %3")
                   .arg(pass.file, product, dates) +
               (pass.condition.isEmpty() ? QString() : QStringLiteral(" and ") + pass.condition);
    };
    auto number = [](const QString &field) {
        return field.isEmpty() ? QStringLiteral("0")
                               : QStringLiteral("coalesce(") + field + QStringLiteral(", 0)");
    };
    QStringList selects;
    QStringList priced;
    int order = 0;
    for (const Pass &pass : passes) {
        ++order;
        if (&pass.file == &File::Lost && offices.isEmpty())
            continue;
        selects << QStringLiteral("select %1, %2, %3, %4, %5, %6, rowid, %7")
                           .arg(pass.sign)
                           .arg(number(pass.unitField), number(pass.stdField),
                                number(pass.valueField), day)
                           .arg(order)
                           .arg(pass.sale ? number(fld::TotalValue) : QStringLiteral("null")) +
                       where(pass, day + QStringLiteral(" > :counted and ") + day +
                                       QStringLiteral(" <= :date"));
        if (pass.sign > 0)
            priced << QStringLiteral("select abs(%1) / %2 as p")
                              .arg(number(pass.valueField), pass.stdField) +
                          where(pass, pass.stdField + QStringLiteral(" > 0"));
    }
    // Counts value the stock too.
    priced << QStringLiteral("select abs(coalesce(%1, 0)) / %2 as p from {%3} where %4 = :product "
                             "and %2 > 0")
                  .arg(fld::TotalValue, fld::TotalStdUnit, File::CheckInv, product);
    prices.prepare(priced.join(QStringLiteral(" union all ")));
    // In replay order (ReplaysBefore); rows alike in the order their tables were written.
    rows.prepare(selects.join(QStringLiteral(" union all ")) +
                 QStringLiteral(" order by 5, 1 desc, 3, 4, 8, 6, 7"));
    for (int i = 0; i < offices.size(); ++i)
        rows.bindValue(QStringLiteral("office%1").arg(i), offices[i].toInt());
}

PostedPrices MovementSums::pricesOf(int prodCode, const std::vector<MovementEdit> &edits)
{
    return rangeOf(storedPrices(prodCode), prodCode, edits);
}

std::vector<double> MovementSums::storedPrices(int prodCode)
{
    std::vector<double> posted;
    prices.bindValue(QStringLiteral("product"), prodCode);
    prices.exec();
    while (prices.next())
        posted.push_back(prices.value(0).toDouble());
    return posted;
}

PostedPrices MovementSums::rangeOf(std::vector<double> posted, int prodCode,
                                   const std::vector<MovementEdit> &edits)
{
    for (const MovementEdit &edit : edits) {
        if (edit.prodCode != prodCode || edit.row.sign < 0 || !(edit.row.stdUnit > 0))
            continue;
        const double price = std::fabs(edit.row.value) / edit.row.stdUnit;
        if (!edit.removes) {
            posted.push_back(price);
            continue;
        }
        auto nearest = posted.end();
        for (auto p = posted.begin(); p != posted.end(); ++p)
            if (nearest == posted.end() || std::fabs(*p - price) < std::fabs(*nearest - price))
                nearest = p;
        if (nearest != posted.end() && std::fabs(*nearest - price) <= 1e-9 * std::max(1.0, price))
            posted.erase(nearest);
    }
    PostedPrices range;
    for (double price : posted)
        range.add(price, 1);
    return range;
}

std::vector<StockMovement> MovementSums::movements(int prodCode, double counted, double date)
{
    std::vector<StockMovement> found;
    rows.bindValue(QStringLiteral("product"), prodCode);
    rows.bindValue(QStringLiteral("counted"), counted);
    rows.bindValue(QStringLiteral("date"), date);
    rows.exec();
    while (rows.next()) {
        StockMovement row;
        row.sign = rows.value(0).toDouble();
        row.unit = rows.value(1).toDouble();
        row.stdUnit = rows.value(2).toDouble();
        row.value = rows.value(3).toDouble();
        row.day = rows.value(4).toDouble();
        if (!rows.value(7).isNull())
            row.saleValue = rows.value(7).toDouble();
        found.push_back(row);
    }
    // The engine's order and ReplaysBefore agree; sorting again costs little and keeps them so.
    std::stable_sort(found.begin(), found.end(), ReplaysBefore);
    return found;
}

double MovementSums::replay(int prodCode, double counted, double date, TCheckInvRec &record,
                            bool saleAtAverage, const std::vector<MovementEdit> &edits,
                            const PostedPrices *prices)
{
    std::vector<StockMovement> moves = movements(prodCode, counted, date);
    std::vector<MovementEdit> within;
    for (const MovementEdit &edit : edits)
        if (edit.prodCode == prodCode && edit.row.day > counted && edit.row.day <= date)
            within.push_back(edit);
    ApplyEdits(moves, within);
    const PostedPrices range = prices ? *prices : pricesOf(prodCode, edits);
    StartFigure(record);
    double posted = 0;
    for (const StockMovement &move : moves) {
        double value = move.value;
        if (saleAtAverage && move.saleValue && !(value > 0))
            value = record.ValueStdUnit > 0 ? move.stdUnit * record.ValueStdUnit : *move.saleValue;
        const double added = PostToStock(record, move.sign * move.unit, move.sign * move.stdUnit,
                                         move.sign * value, range);
        if (move.posting)
            posted = added;
    }
    return posted;
}

} // namespace stock
