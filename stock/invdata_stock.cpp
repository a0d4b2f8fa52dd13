// The running stock of the stock data module: one row per product in "Inventor.DB" kept at
// moving average cost, and the stock of a product as at a date recomputed from its count and
// movements.
#include "core/messages.h"
#include "core/numformat.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "stock/invdata.h"
#include "stock/invdata_p.h"
#include "stock/pigcount.h"
#include "stock/stockchange.h"
#include "stock/stockrule.h"

#include "db/query.h"
#include "db/storage.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

// How far apart two prices may be and still be one, as values round.
constexpr double PriceSlack = 1e-9;

// The value at the average of `figure`, the stock just before the draw (all that is left's
// value for all of it); `given` when that stock holds no average.
double atAverageOf(const TCheckInvRec &figure, double stdUnit, double given)
{
    return figure.ValueStdUnit > 0 ? DrawAtAverage(figure, stdUnit) : given;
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
    const bool last = !place.held && ledger.comesLast(edit, place);
    if (place.held) {
        // The count holds it: the running row is the count and the rows after it.
    } else if (last) {
        PostToStock(row, a, s, v);
    } else {
        // Placed before movements on file, or taken back: the product replays from its place
        // (the rule's cases near zero depend on the order).
        TakeReplayed(row, ledger.figureWith(edit, place.counted, m.post), a);
    }
    if (m.post)
        ledger.record(edit, last);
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

double TInvData::ProposedValue(const TProductRec &product, double date, double stdAmount,
                               qint16 sign)
{
    if (!m_product.isOpen() || !m_product.locate(fld::ProdCode, {product.ProdCode}))
        return 0;
    m_inventor.refresh();
    m_checkInv.refresh();
    if (m_inventor.isEmpty())
        return 0;
    // Inside a change, what the change knows; otherwise a reading of its own.
    std::optional<MovementSums::LossUnits> units;
    std::optional<ProductLedger> own;
    ProductLedger *ledger = nullptr;
    if (m_change) {
        ledger = &ledgerOf(product.ProdCode);
    } else {
        units = movementSums().readLossUnits();
        ledger = &own.emplace(movementSums(), *units, product.ProdCode);
    }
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
        return drawValue(*ledger, place, edit, true);
    return edit.row.stdUnit * figureBefore(*ledger, place, edit).ValueStdUnit;
}

double TInvData::StoredDrawValue(const TProductRec &product, double stdAmount, double value)
{
    std::optional<MovementSums::LossUnits> units;
    std::optional<ProductLedger> own;
    ProductLedger *ledger = nullptr;
    if (m_change) {
        ledger = &ledgerOf(product.ProdCode);
    } else {
        units = movementSums().readLossUnits();
        ledger = &own.emplace(movementSums(), *units, product.ProdCode);
    }
    const double stdUnit = std::fabs(stdAmount) * stdFactorOf(product.ProdCode);
    return ledger->capped(std::fabs(value), stdUnit);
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

MovementSums &TInvData::movementSums()
{
    if (!m_sums)
        m_sums = std::make_unique<MovementSums>(farmFolder(), siteFolder(), m_ctx.HerdRef);
    return *m_sums;
}

ProductLedger &TInvData::ledgerOf(int prodCode)
{
    if (!m_changeStock)
        m_changeStock = std::make_unique<ChangeStock>(movementSums());
    auto found = m_changeStock->products.find(prodCode);
    if (found == m_changeStock->products.end())
        found = m_changeStock->products
                    .try_emplace(prodCode, m_changeStock->sums, m_changeStock->units, prodCode)
                    .first;
    return found->second;
}

// --- The per-change ledger of a product --------------------------------------------------------

ProductLedger::ProductLedger(MovementSums &sums, const MovementSums::LossUnits &units, int prodCode)
    : m_sums(sums), m_units(units), m_prodCode(prodCode)
{
}

bool ProductLedger::comesLast(const MovementEdit &edit, const TInvData::Place &place)
{
    if (edit.removes)
        return false;
    // The running row is dated by the latest movement posted to it (or later): a day after it
    // is after every movement posted; a day before it is taken as one before others, which the
    // replay from its place values the same when it is not.
    if (place.invNo == 0)
        return true; // the product's first posting makes its running row
    if (edit.row.day != place.running.Date)
        return edit.row.day > place.running.Date;
    const double counted = place.counted.Date;
    // Where the product's last movement stands: the tail's when it holds the day (the rows
    // from its first day on), else the last one on file, read once, and the change's since.
    std::optional<StockMovement> last;
    if (m_counted == counted && edit.row.day >= m_tailFrom) {
        if (!m_rows.empty())
            last = m_rows.back();
    } else {
        if (!m_lastRead) {
            m_last = m_sums.lastMovement(m_units, m_prodCode);
            for (const MovementEdit &done : m_edits)
                if (!done.removes && (!m_last || !ReplaysBefore(done.row, *m_last)))
                    m_last = done.row;
            m_lastRead = true;
        }
        last = m_last;
    }
    return !last || !ReplaysBefore(edit.row, *last);
}

void ProductLedger::holdDay(double day, const TCheckInvRec &counted)
{
    if (m_counted == counted.Date && day >= m_tailFrom)
        return;
    m_counted = counted.Date;
    m_base = counted;
    StartFigure(m_base);
    m_tailFrom = -std::numeric_limits<double>::max();
    // Before the day, a sum: when the count holds more than every draw of those days takes
    // (and is worth more), the stock never comes near zero there, whatever their order.
    if (counted.TotalStdUnit > QuantityTolerance && counted.TotalValue >= 0 && day > counted.Date) {
        MovementSums::Sums before = m_sums.sums(m_units, m_prodCode, counted.Date, day);
        for (const MovementEdit &edit : m_edits)
            if (edit.row.day > counted.Date && edit.row.day < day) {
                StockMovement row = edit.row;
                if (edit.removes)
                    row.sign = -row.sign;
                before.add(row);
            }
        if (counted.TotalStdUnit - before.outStd > QuantityTolerance &&
            counted.TotalValue - before.outValue >= 0) {
            PostToStock(m_base, before.inUnit, before.inStd, before.inValue);
            PostToStock(m_base, -before.outUnit, -before.outStd, -before.outValue);
            m_tailFrom = day;
        }
    }
    if (m_tailFrom > counted.Date) {
        m_rows = m_sums.movementsFrom(m_units, m_prodCode, m_tailFrom);
    } else {
        m_rows =
            m_sums.movements(m_units, m_prodCode, counted.Date, std::numeric_limits<double>::max());
    }
    for (const MovementEdit &edit : m_edits)
        if (edit.row.day > counted.Date && edit.row.day >= m_tailFrom)
            ApplyEdit(m_rows, edit);
    replayFrom(0);
    // The prices the tail was posted in at are prices posted in: a draw within them needs no
    // look for a higher one. Without a count the tail is every movement: its highest price is
    // the highest.
    std::optional<double> highest;
    for (const StockMovement &row : m_rows)
        if (row.sign > 0 && row.stdUnit > 0)
            highest = std::max(highest.value_or(0), row.value / row.stdUnit);
    if (highest)
        m_pricedFrom = std::max(m_pricedFrom, *highest);
    if (counted.InvNo == 0 && m_tailFrom <= counted.Date)
        m_highest = highest;
}

void ProductLedger::replayFrom(size_t place)
{
    m_after.resize(m_rows.size());
    TCheckInvRec figure = figureAt(place);
    for (size_t i = place; i < m_rows.size(); ++i) {
        const StockMovement &move = m_rows[i];
        PostToStock(figure, move.sign * move.unit, move.sign * move.stdUnit,
                    move.sign * move.value);
        m_after[i] = figure;
    }
}

TCheckInvRec ProductLedger::figureBefore(const StockMovement &row, const TCheckInvRec &counted)
{
    holdDay(row.day, counted);
    const auto at = std::upper_bound(m_rows.begin(), m_rows.end(), row, ReplaysBefore);
    return figureAt(size_t(at - m_rows.begin()));
}

TCheckInvRec ProductLedger::figureWith(const MovementEdit &edit, const TCheckInvRec &counted,
                                       bool keep)
{
    holdDay(edit.row.day, counted);
    if (!keep) {
        std::vector<StockMovement> rows = m_rows;
        const std::ptrdiff_t at = ApplyEdit(rows, edit);
        TCheckInvRec figure = figureAt(size_t(at));
        ReplayMovements(figure, {rows.begin() + at, rows.end()});
        return figure;
    }
    const size_t at = size_t(ApplyEdit(m_rows, edit));
    replayFrom(at);
    m_inTail = true;
    return m_rows.empty() ? m_base : m_after.back();
}

std::vector<StockMovement> ProductLedger::rowsBetween(double after, double upTo)
{
    std::vector<StockMovement> rows = m_sums.movements(m_units, m_prodCode, after, upTo);
    for (const MovementEdit &edit : m_edits)
        if (edit.row.day > after && edit.row.day <= upTo)
            ApplyEdit(rows, edit);
    return rows;
}

double ProductLedger::capped(double value, double stdUnit)
{
    if (!(value > 0) || !(stdUnit > 0))
        return value;
    const double price = value / stdUnit;
    auto capAt = [&](std::optional<double> highest) {
        return highest && price > *highest * (1 + PriceSlack) ? stdUnit * *highest : value;
    };
    if (m_tookInAway) {
        // A movement in taken away may have been the highest: the prices one by one, as the
        // change leaves them.
        std::vector<double> prices = m_sums.storedPrices(m_prodCode);
        for (const MovementEdit &edit : m_edits) {
            if (edit.row.sign < 0 || !(edit.row.stdUnit > 0))
                continue;
            const double p = edit.row.value / edit.row.stdUnit;
            if (!edit.removes) {
                prices.push_back(p);
                continue;
            }
            const auto same =
                std::min_element(prices.begin(), prices.end(), [p](double x, double y) {
                    return std::fabs(x - p) < std::fabs(y - p);
                });
            if (same != prices.end() && std::fabs(*same - p) <= PriceSlack * std::max(1.0, p))
                prices.erase(same);
        }
        return capAt(prices.empty()
                         ? std::nullopt
                         : std::optional(*std::max_element(prices.begin(), prices.end())));
    }
    if (price <= m_pricedFrom * (1 + PriceSlack))
        return value;
    if (!m_highest) {
        // Found through the first row at or above the price; the highest only when none is.
        if (m_sums.pricedFrom(m_prodCode, price * (1 - PriceSlack))) {
            m_pricedFrom = price;
            return value;
        }
        m_highest = m_sums.highestPrice(m_prodCode);
        if (m_pricedFrom > 0) // the change's own movements in
            m_highest = std::max(m_highest.value_or(0), m_pricedFrom);
    }
    return capAt(m_highest);
}

void ProductLedger::record(const MovementEdit &edit, bool cameLast)
{
    m_edits.push_back(edit);
    if (edit.row.sign > 0 && edit.row.stdUnit > 0) {
        if (edit.removes) {
            m_tookInAway = true;
        } else {
            const double price = edit.row.value / edit.row.stdUnit;
            m_pricedFrom = std::max(m_pricedFrom, price);
            if (m_highest)
                m_highest = std::max(*m_highest, price);
        }
    }
    // The tail took a posting placed before others as it replayed it; one that comes last
    // joins it here (its place is the end), one the count holds stays out of it.
    if (std::exchange(m_inTail, false) || !m_counted || edit.row.day <= *m_counted) {
        // nothing to add
    } else if (edit.row.day >= m_tailFrom) {
        replayFrom(size_t(ApplyEdit(m_rows, edit)));
    } else {
        m_counted.reset(); // before the tail: read again when next needed
    }
    if (cameLast) {
        m_last = edit.row;
        m_lastRead = true;
    } else if (m_lastRead && !edit.removes && (!m_last || !ReplaysBefore(edit.row, *m_last))) {
        m_last = edit.row;
    }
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
    MovementSums &sums = movementSums();
    sums.replay(sums.readLossUnits(), prodCode, record.Date, date, record);
    if (convert && (scale.IsWeight || scale.IsVolume))
        ConvertStockFigure(record, scale.StdUnit, true);
    record.Date = date;
    return 1;
}

double TInvData::LastMovementDay(int prodCode)
{
    MovementSums &sums = movementSums();
    const std::optional<StockMovement> last = sums.lastMovement(sums.readLossUnits(), prodCode);
    return last ? std::max(0.0, last->day) : 0;
}

void TInvData::GetPigInventory(int unitNumber, qint16 unitType, TCheckPigRec &record, double date)
{
    PigCountAsAt pigs(farmFolder());
    pigs.compute(unitNumber, unitType, record, date);
}

// --- The movements of a product -----------------------------------------------------------------

namespace {

// One pass: a movement table, its direction, the fields of its quantities and value, and
// which rows it takes.
struct Pass {
    const QString &file;
    double sign;
    const QString &unitField; // empty: the pass leaves the ordinary quantity alone
    const QString &stdField;
    const QString &valueField;
    QString condition;  // filter on the pass's rows, or empty
    bool sale = false;  // the value is what the sale drew; its own value comes along
    bool trade = false; // a purchase or sale line: it moves stock on its stock day
};

// The columns a read of movements gives, in this order: the pass (its number, negative for a
// movement out), ordinary and standard quantity, value, day, a sale's own value (NoSale for
// the others).
constexpr size_t Columns = 6;
constexpr double NoSale = -1e300;

} // namespace

MovementSums::MovementSums(const QString &folder, const QString &site, int herd)
    : lossUnits(std::make_unique<farmdata::StockLossUnits>(site, herd)), rows(folder),
      rowsFrom(folder), sumsBefore(folder), last(folder), from(folder), highest(folder),
      prices(folder)
{
    for (db::Query *q : {&rows, &rowsFrom, &sumsBefore, &last, &from, &highest, &prices})
        q->setReadOnly(true);
    const QString received = QStringLiteral("coalesce(") + fld::GetGoody +
                             QStringLiteral(", 0) <> 0 and coalesce(") + fld::GoInvt +
                             QStringLiteral(", 0) <> 0");
    // Losses count at the units the run binds (",3,7,").
    const QString lossUnits =
        QStringLiteral("instr(:offices, ',' || cast(%1 as integer) || ',') > 0")
            .arg(fld::TargetUnit);
    const QString none;
    const Pass passes[] = {
        {File::Purchase, 1, fld::Amount, fld::PerAmount, fld::TotalValue, received, false, true},
        {File::Return, 1, fld::Amount, fld::PerAmount, fld::TotalValue, {}},
        {File::MixHead, 1, none, fld::Amount, fld::TotalValue, {}},
        {File::Sold, -1, fld::Amount, fld::PerAmount, fld::ValueDrawn, received, true, true},
        {File::TranSac, -1, fld::Amount, fld::PerAmount, fld::TotalValue, {}},
        {File::Lost, -1, fld::Amount, fld::PerAmount, fld::TotalValue, lossUnits},
        {File::MixBody, -1, none, fld::Amount, fld::TotalValue, {}},
    };
    // Each read is a range of a product index of each table (the key expressions of the
    // index), which carries the fields read; the engine sorts nothing (the program does, by the
    // rule's order, the passes' order and the rows' order in each file).
    const db::TableDef keys = transacTableDef(File::TranSac);
    const QString product = db::storage::keyExpression(*keys.field(fld::ProdCode), false);
    const QString indexDay = db::storage::keyExpression(*keys.field(fld::Date), false);
    auto where = [&](const Pass &pass, const QString &condition) {
        return QStringLiteral(" from {%1} where %2 = :product and %3")
                   .arg(pass.file, product, condition) +
               (pass.condition.isEmpty() ? QString() : QStringLiteral(" and ") + pass.condition);
    };
    auto number = [](const QString &field) {
        return QStringLiteral("coalesce(") + field + QStringLiteral(", 0)");
    };
    // A sale's own value, for one that never stored the value it drew (an empty field, as
    // older files leave it); a stored 0 is what it drew.
    const QString neverDrawn =
        QStringLiteral("case when %1 is null then %2 else %3 end")
            .arg(fld::ValueDrawn, number(fld::TotalValue), QString::number(NoSale));
    QStringList selects, selectsFrom, sums, lasts, priced, pricedFrom;
    int order = 0;
    for (const Pass &pass : passes) {
        // The fields as stored (an empty one reads as 0).
        auto raw = [](const QString &field) {
            return field.isEmpty() ? QStringLiteral("0") : field;
        };
        auto columns = [&](const QString &day) {
            return QStringLiteral("select %1, %2, %3, %4, %5, %6")
                .arg(++order * pass.sign)
                .arg(raw(pass.unitField), raw(pass.stdField), raw(pass.valueField), day,
                     pass.sale ? neverDrawn : QString::number(NoSale));
        };
        const QString totals =
            QStringLiteral("select %1, total(%2), total(%3), total(%4)")
                .arg(pass.sign)
                .arg(raw(pass.unitField), raw(pass.stdField), raw(pass.valueField));
        if (pass.trade) {
            // A purchase or sale moves stock on its stock day: one range of the date index
            // and one of the receipt index.
            const QString day = StockDaySql();
            const StockDayRanges window =
                StockDayRange(QStringLiteral(":after"), false, QStringLiteral(":upTo"));
            selects << columns(day) + where(pass, window.byDate)
                    << columns(day) + where(pass, window.byReceipt);
            const StockDayRanges onward = StockDayRange(QStringLiteral(":from"), true);
            selectsFrom << columns(day) + where(pass, onward.byDate)
                        << columns(day) + where(pass, onward.byReceipt);
            const StockDayRanges before =
                StockDayRange(QStringLiteral(":after"), false, QStringLiteral(":before"), false);
            sums << totals + where(pass, before.byDate) << totals + where(pass, before.byReceipt);
            // The last day: the later of the last date and the last receipt, each found
            // from the end of its index.
            auto lastOf = [&](const QString &key) {
                return QStringLiteral("coalesce((select ") + key +
                       where(pass, QStringLiteral("1")) + QStringLiteral(" order by ") + key +
                       QStringLiteral(" desc limit 1), -1e308)");
            };
            const db::TableDef lines = purchaseTableDef(pass.file);
            const QString lastDay =
                QStringLiteral("max(") + lastOf(indexDay) + QStringLiteral(", ") +
                lastOf(db::storage::keyExpression(*lines.field(fld::DateGet), false)) +
                QLatin1Char(')');
            const StockDayRanges onLastDay = StockDayRange(lastDay, true);
            lasts << columns(day) + where(pass, onLastDay.byDate)
                  << columns(day) + where(pass, onLastDay.byReceipt);
        } else {
            selects << columns(fld::Date) +
                           where(pass, indexDay + QStringLiteral(" > :after and ") + indexDay +
                                           QStringLiteral(" <= :upTo"));
            selectsFrom << columns(fld::Date) + where(pass, indexDay + QStringLiteral(" >= :from"));
            sums << totals + where(pass, indexDay + QStringLiteral(" > :after and ") + indexDay +
                                             QStringLiteral(" < :before"));
            // The rows of the pass's last day, found through the index from its end.
            lasts << columns(fld::Date) +
                         where(pass, indexDay + QStringLiteral(" = (select ") + indexDay +
                                         where(pass, QStringLiteral("1")) +
                                         QStringLiteral(" order by ") + indexDay +
                                         QStringLiteral(" desc limit 1)"));
        }
        if (pass.sign > 0) {
            const QString positive = pass.stdField + QStringLiteral(" > 0");
            priced << QStringLiteral("select abs(%1) / %2 as p")
                              .arg(number(pass.valueField), pass.stdField) +
                          where(pass, positive);
            pricedFrom << QStringLiteral("exists(select 1") +
                              where(pass,
                                    positive + QStringLiteral(" and abs(%1) >= :price * %2")
                                                   .arg(number(pass.valueField), pass.stdField)) +
                              QLatin1Char(')');
        }
    }
    // Counts value the stock too.
    const db::TableDef checks = checkInvTableDef();
    const QString counted =
        QStringLiteral(" from {%1} where %2 = :product and %3 > 0")
            .arg(File::CheckInv, db::storage::keyExpression(*checks.field(fld::ProdCode), false),
                 fld::TotalStdUnit);
    priced << QStringLiteral("select abs(%1) / %2 as p")
                      .arg(number(fld::TotalValue), fld::TotalStdUnit) +
                  counted;
    pricedFrom << QStringLiteral("exists(select 1") + counted +
                      QStringLiteral(" and abs(%1) >= :price * %2)")
                          .arg(number(fld::TotalValue), fld::TotalStdUnit);
    rows.prepare(selects.join(QStringLiteral(" union all ")));
    rowsFrom.prepare(selectsFrom.join(QStringLiteral(" union all ")));
    sumsBefore.prepare(sums.join(QStringLiteral(" union all ")));
    last.prepare(lasts.join(QStringLiteral(" union all ")));
    const QString allPrices = priced.join(QStringLiteral(" union all "));
    prices.prepare(allPrices);
    highest.prepare(QStringLiteral("select max(p), count(p) from (") + allPrices +
                    QLatin1Char(')'));
    from.prepare(QStringLiteral("select ") + pricedFrom.join(QStringLiteral(" or ")));
}

MovementSums::~MovementSums() = default;

MovementSums::LossUnits MovementSums::readLossUnits()
{
    LossUnits units{QStringLiteral(",")};
    for (const int unit : lossUnits->read())
        units.list += QString::number(unit) + QLatin1Char(',');
    return units;
}

namespace {

// Reads the rows of a prepared movement statement in replay order into `found` (`cells`,
// `found` and `merged` are the reader's room, kept between reads, so a long history is not
// allocated afresh each time); rows alike stand in the order of the passes and of their files. The
// engine gives each pass's rows in the order of its index (date, then the row's number), so each
// run is nearly sorted already: each is sorted in place, keeping that order among rows alike, and
// the runs are merged one after the other.
const std::vector<StockMovement> &readMovements(db::Query &query, std::vector<double> &cells,
                                                std::vector<StockMovement> &found,
                                                std::vector<StockMovement> &merged)
{
    query.execNumbers(cells);
    const auto number = &db::Query::orZero;
    found.clear();
    found.reserve(cells.size() / Columns);
    std::vector<size_t> runs; // where each pass's rows start
    double pass = std::numeric_limits<double>::quiet_NaN();
    for (size_t i = 0; i + Columns <= cells.size(); i += Columns) {
        const double *c = &cells[i];
        if (c[0] != pass) {
            pass = c[0];
            runs.push_back(found.size());
        }
        StockMovement &row = found.emplace_back();
        row.sign = c[0] < 0 ? -1 : 1;
        row.unit = number(c[1]);
        row.stdUnit = number(c[2]);
        row.value = number(c[3]);
        row.day = number(c[4]);
        if (c[5] > NoSale)
            row.saleValue = c[5];
    }
    runs.push_back(found.size());
    for (size_t k = 0; k + 1 < runs.size(); ++k)
        for (size_t i = runs[k] + 1; i < runs[k + 1]; ++i) {
            if (!ReplaysBefore(found[i], found[i - 1]))
                continue;
            const StockMovement moving = found[i];
            size_t j = i;
            for (; j > runs[k] && ReplaysBefore(moving, found[j - 1]); --j)
                found[j] = found[j - 1];
            found[j] = moving;
        }
    if (runs.size() <= 2)
        return found;
    // The runs' heads, each taken in turn when it comes first (the earlier run among rows
    // alike).
    std::vector<std::pair<size_t, size_t>> heads; // next, end
    for (size_t k = 0; k + 1 < runs.size(); ++k)
        heads.emplace_back(runs[k], runs[k + 1]);
    merged.clear();
    merged.reserve(found.size());
    while (!heads.empty()) {
        size_t best = 0;
        for (size_t h = 1; h < heads.size(); ++h)
            if (ReplaysBefore(found[heads[h].first], found[heads[best].first]))
                best = h;
        merged.push_back(found[heads[best].first]);
        if (++heads[best].first == heads[best].second)
            heads.erase(heads.begin() + std::ptrdiff_t(best));
    }
    found.swap(merged);
    return found;
}

} // namespace

const std::vector<StockMovement> &MovementSums::movements(const LossUnits &units, int prodCode,
                                                          double after, double upTo)
{
    rows.bindValue(QStringLiteral("offices"), units.list);
    rows.bindValue(QStringLiteral("product"), prodCode);
    rows.bindValue(QStringLiteral("after"), after);
    rows.bindValue(QStringLiteral("upTo"), upTo);
    return readMovements(rows, cells, found, merged);
}

const std::vector<StockMovement> &MovementSums::movementsFrom(const LossUnits &units, int prodCode,
                                                              double from)
{
    rowsFrom.bindValue(QStringLiteral("offices"), units.list);
    rowsFrom.bindValue(QStringLiteral("product"), prodCode);
    rowsFrom.bindValue(QStringLiteral("from"), from);
    return readMovements(rowsFrom, cells, found, merged);
}

void MovementSums::Sums::add(const StockMovement &row)
{
    if (row.sign > 0) {
        inUnit += row.unit;
        inStd += row.stdUnit;
        inValue += row.value;
    } else {
        outUnit += row.unit;
        outStd += row.stdUnit;
        outValue += row.value;
    }
}

MovementSums::Sums MovementSums::sums(const LossUnits &units, int prodCode, double after,
                                      double before)
{
    sumsBefore.bindValue(QStringLiteral("offices"), units.list);
    sumsBefore.bindValue(QStringLiteral("product"), prodCode);
    sumsBefore.bindValue(QStringLiteral("after"), after);
    sumsBefore.bindValue(QStringLiteral("before"), before);
    sumsBefore.execNumbers(cells);
    Sums found;
    const auto number = &db::Query::orZero;
    for (size_t i = 0; i + 4 <= cells.size(); i += 4) {
        StockMovement row;
        row.sign = cells[i];
        row.unit = number(cells[i + 1]);
        row.stdUnit = number(cells[i + 2]);
        row.value = number(cells[i + 3]);
        found.add(row);
    }
    return found;
}

std::optional<StockMovement> MovementSums::lastMovement(const LossUnits &units, int prodCode)
{
    last.bindValue(QStringLiteral("offices"), units.list);
    last.bindValue(QStringLiteral("product"), prodCode);
    const std::vector<StockMovement> &rows = readMovements(last, cells, found, merged);
    if (rows.empty())
        return std::nullopt;
    return rows.back();
}

void MovementSums::replay(const LossUnits &units, int prodCode, double counted, double date,
                          TCheckInvRec &record, bool saleAtAverage, std::vector<RuleValue> *shown)
{
    ReplayMovements(record, movements(units, prodCode, counted, date), saleAtAverage, shown);
}

bool MovementSums::pricedFrom(int prodCode, double price)
{
    from.bindValue(QStringLiteral("product"), prodCode);
    from.bindValue(QStringLiteral("price"), price);
    const std::vector<double> found = from.execNumbers();
    return !found.empty() && db::Query::orZero(found[0]) != 0;
}

std::optional<double> MovementSums::highestPrice(int prodCode)
{
    highest.bindValue(QStringLiteral("product"), prodCode);
    const std::vector<double> found = highest.execNumbers();
    if (found.size() < 2 || !(db::Query::orZero(found[1]) > 0))
        return std::nullopt;
    return found[0];
}

std::vector<double> MovementSums::storedPrices(int prodCode)
{
    prices.bindValue(QStringLiteral("product"), prodCode);
    return prices.execNumbers();
}

} // namespace stock
