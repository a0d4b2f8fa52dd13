// The running stock of the stock data module: one row per product in "Inventor.DB" kept at
// moving average cost, and the stock of a product as at a date recomputed from its count and
// movements.
#include "core/messages.h"
#include "core/numformat.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "stock/invdata.h"
#include "stock/productledger.h"
#include "stock/pigcount.h"
#include "stock/stockchange.h"
#include "stock/stockrule.h"

#include "db/query.h"
#include "db/storage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <initializer_list>
#include <optional>
#include <utility>

namespace stock {

using namespace farmtables;

namespace {

// Standard units per ordinary unit, to the nearest whole number (halves to even); 0 when the
// ordinary quantity is not positive.
qint64 unitRatio(double stdAmount, double amount)
{
    return amount > 0 ? core::Round(stdAmount / amount) : 0;
}

// The value at the average of `figure`, the stock just before the draw (all that is left's
// value for all of it); `given` when that stock holds no average.
double atAverageOf(const TCheckInvRec &figure, double stdUnit, double given)
{
    return figure.ValueStdUnit > 0 ? DrawAtAverage(figure, stdUnit) : given;
}

// Puts tables back on the rows the caller had them at: the running stock's reads stand the
// product table on their own product (its running row and counts are its details) and walk
// its counts.
class CursorsKept {
public:
    explicit CursorsKept(std::initializer_list<db::Table *> tables)
    {
        for (db::Table *table : tables)
            if (table->isOpen() && !table->isEmpty())
                m_marks.emplace_back(table, table->bookmark());
    }
    ~CursorsKept()
    {
        // The master first: its details are ranged on it again.
        for (const auto &[table, mark] : m_marks) {
            try {
                if (mark >= 0 && table->isOpen() && table->bookmark() != mark)
                    table->gotoBookmark(mark);
            } catch (const db::DbError &) {
                // The caller's row went with the change (gotoBookmark finds it gone): the
                // table stays where the change left it.
            }
        }
    }
    CursorsKept(const CursorsKept &) = delete;
    CursorsKept &operator=(const CursorsKept &) = delete;

private:
    std::vector<std::pair<db::Table *, db::Bookmark>> m_marks;
};

} // namespace

double TInvData::stdFactorOf(int prodCode)
{
    TScaleRec scale;
    ProdCodeGetScaleRec(prodCode, scale);
    return scale.ScaleCode > 0 && (scale.IsWeight || scale.IsVolume) && scale.StdUnit > 0
               ? scale.StdUnit
               : 1.0;
}

bool TInvData::placeOf(int prodCode, double date, Place &place)
{
    place = Place{};
    place.counted.ProdCode = prodCode;
    place.counted.ActionCode = ActionCode::Movement;
    const bool haveCount = !m_checkInv.isEmpty();
    if (haveCount) {
        m_checkInv.last();
        if (GetCheckInvRecord(place.counted, m_checkInv.fieldByName(fld::InvNo).asInteger(),
                              false) < 0)
            return false;
    }
    if (m_inventor.isEmpty()) {
        place.running.ProdCode = prodCode;
        place.running.Date = date;
        place.running.ActionCode = ActionCode::Movement;
    } else {
        m_inventor.first();
        place.invNo = m_inventor.fieldByName(fld::InvNo).asInteger();
        if (GetInvRecord(place.running, place.invNo, false) < 0)
            return false;
    }
    // Counted on or after the movement's day: the count already holds it (a product's first
    // movement makes its running row all the same).
    place.held = haveCount && place.invNo != 0 && place.counted.Date >= date;
    return true;
}

TCheckInvRec TInvData::figureBefore(ProductLedger &ledger, const Place &place,
                                    const MovementEdit &edit)
{
    if (!place.held && ledger.comesLast(edit, place))
        return place.running;
    if (!place.held)
        return ledger.figureBefore(edit.row, place.counted);
    // Held by the count: the stock at its place from the count before it.
    TCheckInvRec figure;
    const std::vector<StockMovement> rows =
        rowsBeforeCount(ledger, edit.prodCode, edit.row.day, figure);
    const auto end = std::upper_bound(rows.begin(), rows.end(), edit.row, ReplaysBefore);
    ReplayMovements(figure, {rows.begin(), end});
    return figure;
}

double TInvData::drawValue(ProductLedger &ledger, const Place &place, const MovementEdit &edit,
                           bool atAverage)
{
    double value = edit.row.value;
    if (atAverage)
        value = atAverageOf(figureBefore(ledger, place, edit), edit.row.stdUnit, value);
    return ledger.capped(value, edit.row.stdUnit);
}

PostingResult TInvData::AdJustInventory(const TProductRec &product, const TScaleRec &,
                                        const StockPosting &m)
{
    PostingResult result;
    const CursorsKept kept{&m_product, &m_inventor, &m_checkInv, &m_scale};
    // The read-modify-write of the running row holds the locks of both stock tables (which
    // reads them afresh); inside the caller's change it joins that change.
    std::optional<StockChange> own;
    if (!coveredByChange(m_inventor) || !coveredByChange(m_checkInv)) {
        own.emplace(*this);
        if (!own->ok())
            return result;
    }
    if (!KeepInStock(product.ProdClass))
        return result;
    if (m_product.isEmpty() ||
        m_product.fieldByName(fld::ProdCode).asInteger() != product.ProdCode) {
        if (!m_product.locate(fld::ProdCode, {product.ProdCode})) {
            core::ErrorSoundBox(QStringLiteral("ค้นทะเบียนสินค้าไม่พบครับ !"));
            return result;
        }
    }
    // The rule works on the row as stored (standard units in the scale's base unit); the
    // caller gets it in the scale's unit.
    ProductLedger &ledger = ledgerOf(product.ProdCode);
    if (!ledger.factor)
        ledger.factor = stdFactorOf(product.ProdCode);
    const double factor = *ledger.factor;
    Place place;
    if (!placeOf(product.ProdCode, m.date, place))
        return result;
    TCheckInvRec &row = place.running;
    if (place.invNo != 0 && !place.held) {
        if (product.StrictUnit) {
            const qint64 held = unitRatio(row.TotalStdUnit / factor, row.TotalUnit);
            if (held != 0 && held != unitRatio(m.stdAmount, m.amount)) {
                core::ErrorSoundBox(QStringLiteral("หน่วยมาตรฐานต่อหนึ่งหน่วยสามัญผิดไปจากเดิมครับ "
                                                   "น่าจะทำเป็นชื่อสินค้าอีกประเภทหนึ่งแยกกันต่างหาก ครับ !"));
                return result;
            }
        }
        if (row.Date < m.date)
            row.Date = m.date;
    }
    const double direction = m.sign < 0 ? -1 : 1;
    const double a = m.amount * direction;
    const double s = m.stdAmount * direction * factor;
    MovementEdit edit;
    edit.prodCode = product.ProdCode;
    edit.row.day = m.date;
    edit.row.sign = (m.takeBack ? -1 : 1) * direction;
    edit.row.unit = std::fabs(a);
    edit.row.stdUnit = std::fabs(s);
    edit.row.value = std::fabs(m.value);
    edit.removes = m.takeBack;
    // Every judgement about a draw's value is made now, so its row carries what it drew.
    if (direction < 0 && !m.takeBack) {
        // Placed among rows alike by the value at the running average until its own is known.
        if (m.averagePrice && row.ValueStdUnit > 0)
            edit.row.value = edit.row.stdUnit * row.ValueStdUnit;
        edit.row.value = drawValue(ledger, place, edit, m.averagePrice);
    }
    const double v = edit.row.value * direction;
    using Placed = ProductLedger::Placed;
    const Placed placed = place.held                      ? Placed::Held
                          : ledger.comesLast(edit, place) ? Placed::Last
                                                          : Placed::Replayed;
    // Held: the count holds it, the running row is the count and the rows after it.
    if (placed == Placed::Last) {
        PostToStock(row, a, s, v);
        if (m.post)
            ledger.record(edit, place.counted, placed);
    } else if (placed == Placed::Replayed) {
        // Placed before movements on file, or taken back: the product replays from its place
        // (the rule's cases near zero depend on the order).
        TakeReplayed(row,
                     m.post ? ledger.record(edit, place.counted, placed)
                            : ledger.figureWith(edit, place.counted),
                     a);
    } else if (m.post) {
        ledger.record(edit, place.counted, placed);
    }
    result.stock = row;
    ConvertStockFigure(result.stock, factor, true);
    result.rowValue = edit.row.value;
    result.addedValue = place.held ? 0 : v;
    if (!place.held && m.post) {
        if (result.stock.TotalUnit < 0 || result.stock.TotalStdUnit < 0 ||
            result.stock.TotalValue < 0) {
            core::messages().beep(core::Beep::Warning);
            core::InfoBox(QStringLiteral("สต๊อคคงเหลือของ ") + product.ProdName +
                          QStringLiteral(" ติดลบ !!!"));
        }
        const int written =
            place.invNo == 0 ? AddInvRecord(row, false) : PutInvRecord(row, place.invNo, false);
        if (written < 0)
            return result;
        result.stock.InvNo = written;
    }
    if (own && m.post)
        own->commit();
    result.accepted = true;
    return result;
}

ProductLedger &TInvData::readingLedger(int prodCode, std::optional<ProductLedger> &own)
{
    if (m_change)
        return ledgerOf(prodCode);
    m_readingUnits = movementReader().readLossUnits();
    return own.emplace(movementReader(), *m_readingUnits, prodCode);
}

double TInvData::ProposedValue(const TProductRec &product, double date, double stdAmount,
                               qint16 sign)
{
    const CursorsKept kept{&m_product, &m_inventor, &m_checkInv, &m_scale};
    if (!m_product.isOpen() || !m_product.locate(fld::ProdCode, {product.ProdCode}))
        return 0;
    m_inventor.refresh();
    m_checkInv.refresh();
    if (m_inventor.isEmpty())
        return 0;
    std::optional<ProductLedger> own;
    ProductLedger &ledger = readingLedger(product.ProdCode, own);
    Place place;
    if (!placeOf(product.ProdCode, date, place))
        return 0;
    MovementEdit edit;
    edit.prodCode = product.ProdCode;
    edit.row.day = date;
    edit.row.sign = sign < 0 ? -1 : 1;
    edit.row.stdUnit = std::fabs(stdAmount) * stdFactorOf(product.ProdCode);
    edit.row.value = edit.row.stdUnit * place.running.ValueStdUnit;
    if (sign < 0)
        return drawValue(ledger, place, edit, true);
    return edit.row.stdUnit * figureBefore(ledger, place, edit).ValueStdUnit;
}

double TInvData::StoredDrawValue(const TProductRec &product, double stdAmount, double value)
{
    const CursorsKept kept{&m_product, &m_scale};
    std::optional<ProductLedger> own;
    ProductLedger &ledger = readingLedger(product.ProdCode, own);
    return ledger.capped(std::fabs(value), std::fabs(stdAmount) * stdFactorOf(product.ProdCode));
}

std::vector<StockMovement> TInvData::rowsBeforeCount(ProductLedger &ledger, int prodCode,
                                                     double day, TCheckInvRec &start)
{
    start = TCheckInvRec{};
    start.ProdCode = prodCode;
    start.ActionCode = ActionCode::Movement;
    // The latest count before the day (the product's counts, in date order).
    bool found = false;
    for (m_checkInv.last(); !m_checkInv.isEmpty();) {
        if (m_checkInv.fieldByName(fld::Date).asDateTime() < day) {
            found = true;
            break;
        }
        if (m_checkInv.recNo() <= 1)
            break;
        m_checkInv.prior();
    }
    if (found)
        GetCheckInvRecord(start, m_checkInv.fieldByName(fld::InvNo).asInteger(), false);
    return ledger.rowsBetween(start.Date, day);
}

MovementReader &TInvData::movementReader()
{
    if (!m_reader)
        m_reader = std::make_unique<MovementReader>(farmFolder(), siteFolder(), m_ctx.HerdRef);
    return *m_reader;
}

ProductLedger &TInvData::ledgerOf(int prodCode)
{
    if (!m_changeStock)
        m_changeStock = std::make_unique<ChangeStock>(movementReader());
    auto found = m_changeStock->products.find(prodCode);
    if (found == m_changeStock->products.end())
        found = m_changeStock->products
                    .try_emplace(prodCode, m_changeStock->reader, m_changeStock->units, prodCode)
                    .first;
    return found->second;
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
    MovementReader &reader = movementReader();
    reader.replay(reader.readLossUnits(), prodCode, record.Date, date, record);
    if (convert && (scale.IsWeight || scale.IsVolume))
        ConvertStockFigure(record, scale.StdUnit, true);
    record.Date = date;
    return 1;
}

double TInvData::LastMovementDay(int prodCode)
{
    MovementReader &reader = movementReader();
    const std::optional<StockMovement> last = reader.lastMovement(reader.readLossUnits(), prodCode);
    return last ? std::max(0.0, last->day) : 0;
}

void TInvData::GetPigInventory(int unitNumber, qint16 unitType, TCheckPigRec &record, double date)
{
    PigCountAsAt pigs(farmFolder());
    pigs.compute(unitNumber, unitType, record, date);
}

} // namespace stock
