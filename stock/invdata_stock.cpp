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
    if (!place.held && ledger.comesLast(edit, place.counted.Date))
        return place.running;
    TCheckInvRec figure = place.counted;
    std::vector<StockMovement> held;
    if (place.held)
        held = rowsBeforeCount(ledger, edit.prodCode, edit.row.day, figure);
    const std::vector<StockMovement> &rows =
        place.held ? held : ledger.rowsSince(place.counted.Date);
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
    edit.row.saleValue = m.saleValue;
    edit.removes = m.takeBack;
    // Every judgement about a draw's value is made now, so its row carries what it drew.
    if (direction < 0 && !m.takeBack) {
        // Placed among rows alike by the value at the running average until its own is known.
        if (m.averagePrice && row.ValueStdUnit > 0)
            edit.row.value = edit.row.stdUnit * row.ValueStdUnit;
        edit.row.value = drawValue(ledger, place, edit, m.averagePrice);
    }
    const double v = edit.row.value * direction;
    std::optional<std::vector<StockMovement>> replayed;
    if (place.held) {
        // The count holds it: the running row is the count and the rows after it.
    } else if (ledger.comesLast(edit, place.counted.Date)) {
        PostToStock(row, a, s, v);
    } else {
        // Placed before movements on file, or taken back: the product replays from its count
        // with the change's rows (the rule's cases near zero depend on the order).
        replayed = ledger.rowsSince(place.counted.Date);
        ApplyEdit(*replayed, edit);
        TCheckInvRec figure = place.counted;
        ReplayMovements(figure, *replayed);
        TakeReplayed(row, figure, a);
    }
    if (m.post)
        ledger.record(edit, place.counted.Date, std::move(replayed));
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

bool ProductLedger::comesLast(const MovementEdit &edit, double counted)
{
    if (edit.removes)
        return false;
    // Where the product's last movement stands: its rows once read (a count written since
    // reads them again), else the last one on file, read once, and the change's since.
    std::optional<StockMovement> last;
    if (m_rowsAfter) {
        if (*m_rowsAfter != counted)
            return false;
        if (!m_rows.empty())
            last = m_rows.back();
    } else {
        if (!m_lastRead) {
            m_last = m_sums.lastMovement(m_units, m_prodCode);
            m_lastRead = true;
        }
        last = m_last;
    }
    return !last || !ReplaysBefore(edit.row, *last);
}

const std::vector<StockMovement> &ProductLedger::rowsSince(double counted)
{
    if (m_rowsAfter != counted) {
        m_rows = rowsBetween(counted, std::numeric_limits<double>::max());
        m_rowsAfter = counted;
    }
    return m_rows;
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

void ProductLedger::record(const MovementEdit &edit, double counted,
                           std::optional<std::vector<StockMovement>> replayed)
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
    if (replayed) {
        m_rows = std::move(*replayed);
        m_rowsAfter = counted;
    } else if (m_rowsAfter && edit.row.day > *m_rowsAfter) {
        ApplyEdit(m_rows, edit);
    }
    if (m_lastRead && !edit.removes && (!m_last || !ReplaysBefore(edit.row, *m_last)))
        m_last = edit.row;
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

// The columns a read of movements gives, in this order: sign, ordinary and standard quantity,
// value, day, pass, row number, a sale's own value.
constexpr size_t Columns = 8;

} // namespace

MovementSums::MovementSums(const QString &folder, const QString &site, int herd)
    : siteFolder(site), herdRef(herd), rows(folder), last(folder), from(folder), highest(folder),
      prices(folder)
{
    for (db::Query *q : {&rows, &last, &from, &highest, &prices})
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
    QStringList selects, lasts, priced, pricedFrom;
    int order = 0;
    for (const Pass &pass : passes) {
        // The fields as stored (an empty one reads as 0), a sale's own value as 0 when empty.
        auto raw = [](const QString &field) {
            return field.isEmpty() ? QStringLiteral("0") : field;
        };
        auto columns = [&](const QString &day) {
            return QStringLiteral("select %1, %2, %3, %4, %5, %6, rowid, %7")
                .arg(pass.sign)
                .arg(raw(pass.unitField), raw(pass.stdField), raw(pass.valueField), day)
                .arg(++order)
                .arg(pass.sale ? number(fld::TotalValue) : QStringLiteral("null"));
        };
        if (pass.trade) {
            // A purchase or sale moves stock on its stock day: one range of the date index
            // and one of the receipt index.
            const QString day = StockDaySql();
            const StockDayRanges window =
                StockDayRange(QStringLiteral(":after"), false, QStringLiteral(":upTo"));
            selects << columns(day) + where(pass, window.byDate)
                    << columns(day) + where(pass, window.byReceipt);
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
    last.prepare(lasts.join(QStringLiteral(" union all ")));
    const QString allPrices = priced.join(QStringLiteral(" union all "));
    prices.prepare(allPrices);
    highest.prepare(QStringLiteral("select max(p), count(p) from (") + allPrices +
                    QLatin1Char(')'));
    from.prepare(QStringLiteral("select ") + pricedFrom.join(QStringLiteral(" or ")));
}

MovementSums::LossUnits MovementSums::readLossUnits() const
{
    LossUnits units{QStringLiteral(",")};
    for (const int unit : farmdata::StockLossUnits(siteFolder, herdRef))
        units.list += QString::number(unit) + QLatin1Char(',');
    return units;
}

namespace {

// Reads the rows of a prepared movement statement in replay order; rows alike stand in the
// order of the passes and of their files. The engine gives each pass's rows in date order,
// so each run is nearly sorted already and the runs are merged.
std::vector<StockMovement> readMovements(db::Query &query)
{
    const std::vector<double> cells = query.execNumbers();
    const auto number = &db::Query::orZero;
    struct Read {
        StockMovement row;
        double rowNo;
    };
    std::vector<Read> read;
    read.reserve(cells.size() / Columns);
    std::vector<size_t> runs; // where each pass's rows start
    double pass = std::numeric_limits<double>::quiet_NaN();
    for (size_t i = 0; i + Columns <= cells.size(); i += Columns) {
        const double *c = &cells[i];
        if (c[5] != pass) {
            pass = c[5];
            runs.push_back(read.size());
        }
        Read r{{}, c[6]};
        r.row.sign = c[0];
        r.row.unit = number(c[1]);
        r.row.stdUnit = number(c[2]);
        r.row.value = number(c[3]);
        r.row.day = number(c[4]);
        if (!std::isnan(c[7]))
            r.row.saleValue = c[7];
        read.push_back(r);
    }
    runs.push_back(read.size());
    auto inRun = [](const Read &a, const Read &b) {
        if (ReplaysBefore(a.row, b.row))
            return true;
        return !ReplaysBefore(b.row, a.row) && a.rowNo < b.rowNo;
    };
    auto acrossRuns = [](const Read &a, const Read &b) { return ReplaysBefore(a.row, b.row); };
    // Each run in order by insertion (it is nearly so), then the runs merged in pass order:
    // a merge keeps the earlier run's rows first among rows alike.
    for (size_t k = 0; k + 1 < runs.size(); ++k) {
        for (size_t i = runs[k] + 1; i < runs[k + 1]; ++i) {
            Read moving = read[i];
            size_t j = i;
            for (; j > runs[k] && inRun(moving, read[j - 1]); --j)
                read[j] = read[j - 1];
            read[j] = moving;
        }
        if (k > 0)
            std::inplace_merge(read.begin(), read.begin() + std::ptrdiff_t(runs[k]),
                               read.begin() + std::ptrdiff_t(runs[k + 1]), acrossRuns);
    }
    std::vector<StockMovement> found;
    found.reserve(read.size());
    for (const Read &r : read)
        found.push_back(r.row);
    return found;
}

} // namespace

std::vector<StockMovement> MovementSums::movements(const LossUnits &units, int prodCode,
                                                   double after, double upTo)
{
    rows.bindValue(QStringLiteral("offices"), units.list);
    rows.bindValue(QStringLiteral("product"), prodCode);
    rows.bindValue(QStringLiteral("after"), after);
    rows.bindValue(QStringLiteral("upTo"), upTo);
    return readMovements(rows);
}

std::optional<StockMovement> MovementSums::lastMovement(const LossUnits &units, int prodCode)
{
    last.bindValue(QStringLiteral("offices"), units.list);
    last.bindValue(QStringLiteral("product"), prodCode);
    const std::vector<StockMovement> found = readMovements(last);
    if (found.empty())
        return std::nullopt;
    return found.back();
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
