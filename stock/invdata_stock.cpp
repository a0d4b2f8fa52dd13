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
                              qint16 sign, bool post, bool averagePrice, bool takeBack,
                              std::optional<double> saleValue)
{
    m_lastPostedValue = 0;
    m_postedRowValue = 0;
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
    ProductLedger &ledger = ledgerOf(product.ProdCode);
    if (!ledger.factor)
        ledger.factor = stdFactorOf(product.ProdCode);
    const double factor = *ledger.factor;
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
    // Counted on or after the movement's day: the count already holds it (a product's first
    // movement makes its running row all the same).
    const bool heldByCount = haveCount && !m_inventor.isEmpty() && counted.Date >= date;
    int invNo = 0;
    if (m_inventor.isEmpty()) {
        row.ProdCode = product.ProdCode;
        row.Date = date;
        row.ActionCode = ActionCode::Movement;
    } else {
        m_inventor.first();
        invNo = m_inventor.fieldByName(fld::InvNo).asInteger();
        if (GetInvRecord(row, invNo, false) < 0)
            return 0;
        if (product.StrictUnit && !heldByCount) {
            const qint64 held = unitRatio(row.TotalStdUnit / factor, row.TotalUnit);
            if (held != 0 && held != unitRatio(stdAmount, amount)) {
                core::ErrorSoundBox(QStringLiteral("หน่วยมาตรฐานต่อหนึ่งหน่วยสามัญผิดไปจากเดิมครับ "
                                                   "น่าจะทำเป็นชื่อสินค้าอีกประเภทหนึ่งแยกกันต่างหาก ครับ !"));
                return 0;
            }
        }
        if (row.Date < date && !heldByCount)
            row.Date = date;
    }
    // At the average: the one the running row holds, which is the one at the end of the
    // replay order; a movement placed before others takes the one at its place below.
    const bool atAverage = averagePrice && !takeBack && sign < 0;
    if (atAverage && row.ValueStdUnit > 0)
        v = s * row.ValueStdUnit;
    MovementEdit edit;
    edit.prodCode = product.ProdCode;
    edit.row.day = date;
    edit.row.sign = (takeBack ? -1 : 1) * (sign < 0 ? -1 : 1);
    edit.row.unit = std::fabs(amount);
    edit.row.stdUnit = std::fabs(s);
    edit.row.value = std::fabs(v);
    edit.row.saleValue = saleValue;
    edit.removes = takeBack;
    // The value at the average the stock held just before the movement at its place.
    auto valueAtPlace = [&](ProductLedger::Step &step, TCheckInvRec figure,
                            const std::vector<StockMovement> &rows) {
        const auto end =
            std::upper_bound(rows.begin(), rows.end(), step.edit.row, ReplaysBefore);
        ReplayMovements(figure, {rows.begin(), end}, step.before);
        if (figure.ValueStdUnit > 0) {
            v = s * figure.ValueStdUnit;
            step.edit.row.value = std::fabs(v);
        }
    };

    ProductLedger::Step step = ledger.step(edit);
    double posted = 0;
    if (heldByCount) {
        if (atAverage) {
            TCheckInvRec before;
            const std::vector<StockMovement> rows =
                rowsBeforeCount(ledger, product.ProdCode, date, before);
            valueAtPlace(step, before, rows);
        }
        // The count holds the movement; its price can still change how the movements after
        // the count are valued.
        if (!ledger.rangeMatters(step, counted)) {
            if (post)
                ledger.record(std::move(step), ProductLedger::Outcome::HeldByCount, counted.Date);
            m_postedRowValue = std::fabs(v);
            GetInvRecord(stock, invNo, true);
            if (own)
                own->commit();
            return 1;
        }
        std::vector<StockMovement> replayed = ledger.rowsSince(counted.Date);
        TCheckInvRec figure = counted;
        bool held = false;
        ReplayMovements(figure, replayed, step.after, false, &held);
        TakeReplayed(row, figure, 0);
        if (post)
            ledger.record(std::move(step), ProductLedger::Outcome::HeldByCount, counted.Date,
                          std::move(replayed), held);
    } else if (ledger.comesLast(step, counted.Date) && !ledger.rangeMatters(step, counted)) {
        bool held = false;
        posted = PostToStock(row, a, s, v, step.before, &held);
        if (post)
            ledger.record(std::move(step), ProductLedger::Outcome::Applied, counted.Date,
                          std::nullopt, held);
    } else {
        // Any other change replays the product from its count with the change's rows.
        std::vector<StockMovement> replayed = ledger.rowsSince(counted.Date);
        if (atAverage)
            valueAtPlace(step, counted, replayed);
        MovementEdit posting = step.edit;
        posting.row.posting = true;
        const std::ptrdiff_t at = ApplyEdit(replayed, posting);
        TCheckInvRec figure = counted;
        bool held = false;
        posted = ReplayMovements(figure, replayed, step.after, false, &held);
        if (at >= 0)
            replayed[size_t(at)].posting = false;
        if (takeBack)
            posted = v;
        TakeReplayed(row, figure, a);
        if (post)
            ledger.record(std::move(step), ProductLedger::Outcome::Replayed, counted.Date,
                          std::move(replayed), held);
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
        if (own)
            own->commit();
    }
    m_lastPostedValue = posted;
    m_postedRowValue = std::fabs(v);
    return 1;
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
    std::vector<StockMovement> rows =
        m_changeStock->sums.movements(prodCode, start.Date, day);
    for (const MovementEdit &edit : ledger.edits())
        if (edit.row.day > start.Date && edit.row.day <= day)
            ApplyEdit(rows, edit);
    return rows;
}

MovementSums &TInvData::movementSums()
{
    if (!m_sums)
        m_sums = std::make_unique<MovementSums>(farmFolder(), siteFolder(), m_ctx.HerdRef);
    // Which units' losses leave stock is read for every change and run, never kept.
    m_sums->readOffices();
    return *m_sums;
}

ProductLedger &TInvData::ledgerOf(int prodCode)
{
    if (!m_changeStock)
        m_changeStock = std::make_unique<ChangeStock>(movementSums());
    auto found = m_changeStock->products.find(prodCode);
    if (found == m_changeStock->products.end())
        found = m_changeStock->products.try_emplace(prodCode, m_changeStock->sums, prodCode).first;
    return found->second;
}

// --- The per-change ledger of a product --------------------------------------------------------

ProductLedger::ProductLedger(MovementSums &sums, int prodCode) : m_sums(sums), m_prodCode(prodCode)
{
    m_last = m_sums.lastMovement(prodCode, m_range);
    m_noneOnFile = !m_last;
}

ProductLedger::Step ProductLedger::step(const MovementEdit &edit)
{
    Step step;
    step.edit = edit;
    step.before = m_range;
    step.after = m_range;
    if (edit.row.sign > 0 && edit.row.stdUnit > 0) {
        const double price = edit.row.value / edit.row.stdUnit;
        const bool atEnd =
            m_range.known && (MovementSums::samePrice(m_range.lowest, price) ||
                              MovementSums::samePrice(m_range.highest, price));
        if (m_prices)
            step.prices = m_prices;
        else if (edit.removes && atEnd)
            step.prices = MovementSums::pricesWith(m_sums.storedPrices(m_prodCode), m_prodCode,
                                                   m_edits);
        if (step.prices) {
            *step.prices = MovementSums::pricesWith(std::move(*step.prices), m_prodCode, {edit});
            step.after = MovementSums::rangeOf(*step.prices);
        } else if (!edit.removes) {
            step.after.add(edit.row.value, edit.row.stdUnit);
        }
    }
    step.grew = step.before.known && step.after.lowest <= step.before.lowest &&
                step.after.highest >= step.before.highest;
    return step;
}

const std::vector<StockMovement> &ProductLedger::rowsSince(double counted)
{
    if (m_rowsAfter != counted) {
        m_rows.clear();
        if (!m_noneOnFile)
            m_rows = m_sums.movements(m_prodCode, counted, std::numeric_limits<double>::max());
        m_held.reset();
        for (const MovementEdit &edit : m_edits)
            if (edit.row.day > counted)
                ApplyEdit(m_rows, edit);
        m_rowsAfter = counted;
    }
    return m_rows;
}

bool ProductLedger::comesLast(const Step &step, double counted)
{
    if (step.edit.removes)
        return false;
    // Where the product's last movement stands: its rows once read (a count written since
    // reads them again), else the last one on file, read once, and the change's since.
    std::optional<StockMovement> last = m_last;
    if (m_rowsAfter) {
        if (*m_rowsAfter != counted)
            return false;
        last.reset();
        if (!m_rows.empty())
            last = m_rows.back();
    }
    return !last || !ReplaysBefore(step.edit.row, *last);
}

bool ProductLedger::rangeMatters(const Step &step, const TCheckInvRec &counted)
{
    if (!step.rangeMoved())
        return false;
    if (step.grew && m_rowsAfter == counted.Date && m_held == false)
        return false;
    const std::vector<StockMovement> &since = rowsSince(counted.Date);
    TCheckInvRec was = counted;
    TCheckInvRec now = counted;
    bool held = false;
    ReplayMovements(was, since, step.before, false, &held);
    m_held = held;
    ReplayMovements(now, since, step.after);
    return std::fabs(was.TotalValue - now.TotalValue) >
               1e-9 * std::max(1.0, std::fabs(was.TotalValue)) ||
           was.ValueStdUnit != now.ValueStdUnit;
}

void ProductLedger::record(Step step, Outcome outcome, double counted,
                           std::optional<std::vector<StockMovement>> rows, bool held)
{
    m_edits.push_back(step.edit);
    m_range = step.after;
    if (step.prices)
        m_prices = std::move(step.prices);
    if (rows)
        m_held = held; // what the range decided of the rows replayed
    else if (!step.grew)
        m_held.reset(); // values under another range: unknown until replayed
    switch (outcome) {
    case Outcome::HeldByCount:
        break; // the rows since the count are as they were
    case Outcome::Replayed:
        m_rows = std::move(*rows);
        m_rowsAfter = counted;
        break;
    case Outcome::Applied:
        m_last = step.edit.row;
        if (m_rowsAfter == counted)
            m_rows.push_back(step.edit.row);
        if (m_held)
            *m_held = *m_held || held;
        break;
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
    movementSums().replay(prodCode, record.Date, date, record);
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
    bool trade = false; // a purchase or sale line: it moves stock on its stock day
};

} // namespace

MovementSums::MovementSums(const QString &folder, const QString &siteFolder, int herdRef)
    : rows(folder), prices(folder), last(folder), units(siteFolder)
{
    for (db::Query *q : {&rows, &prices, &last, &units})
        q->setReadOnly(true);
    const QString received = QStringLiteral("coalesce(") + fld::GetGoody +
                             QStringLiteral(", 0) <> 0 and coalesce(") + fld::GoInvt +
                             QStringLiteral(", 0) <> 0");
    // Losses count at the office units the run binds (",3,7,"), read afresh for each run.
    const QString atOffice = QStringLiteral("instr(:offices, ',' || cast(%1 as integer) || ',') > 0")
                                 .arg(fld::TargetUnit);
    const QString none;
    const Pass passes[] = {
        {File::Purchase, 1, fld::Amount, fld::PerAmount, fld::TotalValue, received, false, true},
        {File::Return, 1, fld::Amount, fld::PerAmount, fld::TotalValue, {}},
        {File::MixHead, 1, none, fld::Amount, fld::TotalValue, {}},
        {File::Sold, -1, fld::Amount, fld::PerAmount, fld::ValueDrawn, received, true, true},
        {File::TranSac, -1, fld::Amount, fld::PerAmount, fld::TotalValue, {}},
        {File::Lost, -1, fld::Amount, fld::PerAmount, fld::TotalValue, atOffice},
        {File::MixBody, -1, none, fld::Amount, fld::TotalValue, {}},
    };
    // Each pass reads the range of the product's rows from the product-and-date index, which
    // carries the fields read; the engine sorts nothing (the program does, by the rule's
    // order, the passes' order and the rows' order in each file). A purchase or sale moves
    // stock on the day it was received or sent: its rows are the product's range of the
    // index, taken by that day.
    const db::TableDef keys = transacTableDef(File::TranSac);
    const QString product = db::storage::keyExpression(*keys.field(fld::ProdCode), false);
    const QString indexDay = db::storage::keyExpression(*keys.field(fld::Date), false);
    const QString tradeDay = StockDaySql();
    auto condition = [](const Pass &pass) {
        return pass.condition.isEmpty() ? QString() : QStringLiteral(" and ") + pass.condition;
    };
    auto where = [&](const Pass &pass, const QString &dates) {
        return QStringLiteral(" from {%1} where %2 = :product and %3")
                   .arg(pass.file, product, dates) +
               condition(pass);
    };
    auto number = [](const QString &field) {
        return field.isEmpty() ? QStringLiteral("0")
                               : QStringLiteral("coalesce(") + field + QStringLiteral(", 0)");
    };
    QStringList selects;
    QStringList lasts;
    QStringList priced;
    QStringList outside; // the prices posted in outside the rows a replay reads
    int order = 0;
    for (const Pass &pass : passes) {
        ++order;
        const QString &day = pass.trade ? tradeDay : indexDay;
        // The fields as stored (an empty one reads as 0), a sale's own value as 0 when empty.
        auto raw = [](const QString &field) {
            return field.isEmpty() ? QStringLiteral("0") : field;
        };
        const QString columns = QStringLiteral("select %1, %2, %3, %4, %5, %6, rowid, %7")
                                    .arg(pass.sign)
                                    .arg(raw(pass.unitField), raw(pass.stdField),
                                         raw(pass.valueField), pass.trade ? tradeDay : fld::Date)
                                    .arg(order)
                                    .arg(pass.sale ? number(fld::TotalValue)
                                                   : QStringLiteral("null"));
        // A line's stock day is never before its date: the index bounds its rows from above.
        auto upTo = [&](const QString &bound) {
            return day + QStringLiteral(" <= ") + bound +
                   (pass.trade ? QStringLiteral(" and ") + indexDay + QStringLiteral(" <= ") + bound
                               : QString());
        };
        // A trade line's rows: every one the index holds up to the date, in one range; the
        // program keeps those whose stock day falls in the window and takes the prices of the
        // others, so no second pass over them is made for the range.
        selects << columns + where(pass, pass.trade
                                             ? indexDay + QStringLiteral(" <= :date")
                                             : day + QStringLiteral(" > :counted and ") +
                                                   upTo(QStringLiteral(":date")));
        if (pass.trade)
            tradePasses.push_back(order);
        // The rows of the pass's last day: found through the index from its end, or, by the
        // day a line was received or sent, as the greatest of the product's lines.
        const QString lastDay =
            pass.trade ? QStringLiteral("(select max(") + day + QLatin1Char(')') +
                             where(pass, QStringLiteral("1")) + QLatin1Char(')')
                       : QStringLiteral("(select ") + day + where(pass, QStringLiteral("1")) +
                             QStringLiteral(" order by ") + day + QStringLiteral(" desc limit 1)");
        lasts << columns + where(pass, day + QStringLiteral(" = ") + lastDay);
        if (pass.sign > 0) {
            const QString price = QStringLiteral("select abs(%1) / %2 as p")
                                      .arg(number(pass.valueField), pass.stdField);
            const QString positive = pass.stdField + QStringLiteral(" > 0 and ");
            priced << price + where(pass, pass.stdField + QStringLiteral(" > 0"));
            if (pass.trade) // the rows after the date by the index; the others are read
                outside << price + where(pass, positive + indexDay + QStringLiteral(" > :above"));
            else
                outside << price + where(pass, positive + upTo(QStringLiteral(":below")))
                        << price + where(pass, positive + day + QStringLiteral(" > :above"));
        }
    }
    // Counts value the stock too.
    const QString counts =
        QStringLiteral("select abs(coalesce(%1, 0)) / %2 as p from {%3} where %4 = :product "
                       "and %2 > 0")
            .arg(fld::TotalValue, fld::TotalStdUnit, File::CheckInv, product);
    priced << counts;
    outside << counts;
    const QString allPrices = priced.join(QStringLiteral(" union all "));
    prices.prepare(allPrices);
    // The rows, then (pass 0) the range of the prices outside them as one aggregate row: one
    // statement a replay.
    selects << QStringLiteral("select 0, min(p), max(p), count(p), 0, 0, 0, null from (") +
                   outside.join(QStringLiteral(" union all ")) + QLatin1Char(')');
    rows.prepare(selects.join(QStringLiteral(" union all ")));
    // The last day's rows, then (pass 0) the range of every price posted in.
    lasts << QStringLiteral("select 0, min(p), max(p), count(p), 0, 0, 0, null from (") +
                 allPrices + QLatin1Char(')');
    last.prepare(lasts.join(QStringLiteral(" union all ")));
    units.prepare(farmdata::HerdUnitTypesSql());
    units.bindValue(QStringLiteral("herd"), herdRef);
}

void MovementSums::readOffices()
{
    QString offices = QStringLiteral(",");
    const std::vector<double> cells = units.execNumbers();
    for (size_t i = 0; i + 2 <= cells.size(); i += 2)
        if (LossLeavesStock(int(db::Query::orZero(cells[i + 1]))))
            offices += QString::number(qint64(cells[i])) + QLatin1Char(',');
    for (db::Query *q : {&rows, &last})
        q->bindValue(QStringLiteral("offices"), offices);
}

namespace {

// Reads the rows of a prepared movement statement (columns: sign, ordinary and standard
// quantity, value, date, pass, row number, a sale's own value) in replay order; rows alike
// stand in the order of the passes and of their files. The engine gives each pass's rows in
// date order, so each run is nearly sorted already and the runs are merged.
// Rows of the passes in `trade` are every row up to the date: only those after `counted` and
// up to `date` by their stock day are kept, the prices of the others join `outside`.
std::vector<StockMovement> readMovements(db::Query &query, PostedPrices *outside = nullptr,
                                         const std::vector<int> &trade = {},
                                         double counted = 0, double date = 0)
{
    constexpr size_t Columns = 8;
    std::vector<double> cells = query.execNumbers();
    // The aggregate row of the prices outside the rows (pass 0) comes last.
    if (cells.size() >= Columns && cells[cells.size() - Columns + 5] == 0) {
        const double *c = &cells[cells.size() - Columns];
        if (outside && c[3] > 0) {
            outside->add(c[1], 1);
            outside->add(c[2], 1);
        }
        cells.resize(cells.size() - Columns);
    }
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
        if (std::find(trade.begin(), trade.end(), int(c[5])) != trade.end() &&
            !(r.row.day > counted && r.row.day <= date)) {
            if (outside && r.row.sign > 0)
                outside->add(r.row.value, r.row.stdUnit);
            continue;
        }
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

std::vector<double> MovementSums::storedPrices(int prodCode)
{
    prices.bindValue(QStringLiteral("product"), prodCode);
    return prices.execNumbers();
}

std::vector<double> MovementSums::pricesWith(std::vector<double> posted, int prodCode,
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
        if (nearest != posted.end() && samePrice(*nearest, price))
            posted.erase(nearest);
    }
    return posted;
}

bool MovementSums::samePrice(double stored, double price)
{
    return std::fabs(stored - price) <= 1e-9 * std::max(1.0, price);
}

PostedPrices MovementSums::rangeOf(const std::vector<double> &posted)
{
    PostedPrices range;
    for (double price : posted)
        range.add(price, 1);
    return range;
}

std::vector<StockMovement> MovementSums::movements(int prodCode, double counted, double date,
                                                  PostedPrices *outside)
{
    rows.bindValue(QStringLiteral("product"), prodCode);
    rows.bindValue(QStringLiteral("counted"), counted);
    rows.bindValue(QStringLiteral("date"), date);
    // Without `outside` its aggregate reads no row of the movement tables.
    constexpr double end = std::numeric_limits<double>::max();
    rows.bindValue(QStringLiteral("below"), outside ? counted : -end);
    rows.bindValue(QStringLiteral("above"), outside ? date : end);
    return readMovements(rows, outside, tradePasses, counted, date);
}

std::optional<StockMovement> MovementSums::lastMovement(int prodCode, PostedPrices &range)
{
    last.bindValue(QStringLiteral("product"), prodCode);
    const std::vector<StockMovement> found = readMovements(last, &range);
    if (found.empty())
        return std::nullopt;
    return found.back();
}

void MovementSums::replay(int prodCode, double counted, double date, TCheckInvRec &record,
                          bool saleAtAverage)
{
    // The range: the prices of the rows read, and the others (rows outside them, counts) as
    // one aggregate row.
    PostedPrices range;
    const std::vector<StockMovement> moves = movements(prodCode, counted, date, &range);
    for (const StockMovement &move : moves)
        if (move.sign > 0)
            range.add(move.value, move.stdUnit);
    ReplayMovements(record, moves, range, saleAtAverage);
}

} // namespace stock
