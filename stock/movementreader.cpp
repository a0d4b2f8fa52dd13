#include "stock/movementreader.h"

#include "db/storage.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"

#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace stock {

using namespace farmtables;

namespace {

// One pass: a movement table, its direction, the fields of its quantities and value, and
// which rows move stock.
struct Pass {
    int event; // the stock card's
    const QString &file;
    double sign;
    const QString &unitField; // empty: the pass leaves the ordinary quantity alone
    const QString &stdField;
    const QString &valueField; // what the stock takes; a sale's drawn value
    QString moves;             // the condition on the pass's rows that move stock, or empty
    unsigned kind = 0;         // PassKind flags
    bool is(unsigned flag) const { return (kind & flag) != 0; }
};

// What sets a pass apart.
enum PassKind : unsigned {
    Trade = 1,  // a purchase or sale line: it moves stock on its stock day
    Sale = 2,   // an empty value is left to the average
    AtUnit = 4, // the row names the unit it came from or went to
};

// The columns of a read of movements, in this order: the pass (its number, negative for a
// movement out), ordinary and standard quantity, value (NULL: left to the average), day; a
// read of a period adds the row's own value, whether it was received or sent, whether it is
// meant for stock (a loss: whether it leaves it) and its unit.
constexpr size_t MoveColumns = 5;
constexpr size_t PeriodColumns = 9;

// Sorts each pass's rows (a run: the engine gives them in the order of its index, date then
// the row's number, so nearly sorted) in place into replay order, keeping that order among
// rows alike, and merges the runs one after the other (the earlier run first among rows
// alike). `runs` holds where each run starts and, last, the end.
template <typename Row, typename Move>
void intoReplayOrder(std::vector<Row> &found, std::vector<Row> &merged,
                     const std::vector<size_t> &runs, Move move)
{
    auto before = [&](const Row &a, const Row &b) { return ReplaysBefore(move(a), move(b)); };
    for (size_t k = 0; k + 1 < runs.size(); ++k)
        for (size_t i = runs[k] + 1; i < runs[k + 1]; ++i) {
            if (!before(found[i], found[i - 1]))
                continue;
            Row moving = std::move(found[i]);
            size_t j = i;
            for (; j > runs[k] && before(moving, found[j - 1]); --j)
                found[j] = std::move(found[j - 1]);
            found[j] = std::move(moving);
        }
    if (runs.size() <= 2)
        return;
    std::vector<std::pair<size_t, size_t>> heads; // next, end
    for (size_t k = 0; k + 1 < runs.size(); ++k)
        heads.emplace_back(runs[k], runs[k + 1]);
    merged.clear();
    merged.reserve(found.size());
    while (!heads.empty()) {
        size_t best = 0;
        for (size_t h = 1; h < heads.size(); ++h)
            if (before(found[heads[h].first], found[heads[best].first]))
                best = h;
        merged.push_back(std::move(found[heads[best].first]));
        if (++heads[best].first == heads[best].second)
            heads.erase(heads.begin() + std::ptrdiff_t(best));
    }
    found.swap(merged);
}

// Reads the rows of a prepared movement statement in replay order: `columns` cells a row, each
// made by `make(cells, row)`; rows alike stand in the order of the passes and of their files.
template <typename Row, typename Make, typename Move>
const std::vector<Row> &readRows(db::Query &query, size_t columns, std::vector<double> &cells,
                                 std::vector<Row> &found, std::vector<Row> &merged, Make make,
                                 Move move)
{
    query.execNumbers(cells);
    found.clear();
    found.reserve(cells.size() / columns);
    std::vector<size_t> runs; // where each pass's rows start
    double pass = std::numeric_limits<double>::quiet_NaN();
    for (size_t i = 0; i + columns <= cells.size(); i += columns) {
        if (cells[i] != pass) {
            pass = cells[i];
            runs.push_back(found.size());
        }
        make(&cells[i], found.emplace_back());
    }
    runs.push_back(found.size());
    intoReplayOrder(found, merged, runs, move);
    return found;
}

// A movement from the first MoveColumns cells of a row; `toAverage`: whether the pass leaves
// an empty value to the average.
StockMovement movementOf(const double *c, bool toAverage)
{
    const auto number = &db::Query::orZero;
    StockMovement row;
    row.sign = c[0] < 0 ? -1 : 1;
    row.unit = number(c[1]);
    row.stdUnit = number(c[2]);
    row.atAverage = toAverage && std::isnan(c[3]);
    row.value = number(c[3]);
    row.day = number(c[4]);
    return row;
}

constexpr auto itself = [](const StockMovement &row) -> const StockMovement & { return row; };

} // namespace

MovementReader::MovementReader(const QString &folder, const QString &site, int herd)
    : m_lossUnits(std::make_unique<farmdata::StockLossUnits>(site, herd)), m_rows(folder),
      m_rowsFrom(folder), m_sums(folder), m_last(folder), m_period(folder), m_from(folder),
      m_highest(folder), m_prices(folder)
{
    auto number = [](const QString &field) {
        return QStringLiteral("coalesce(") + field + QStringLiteral(", 0)");
    };
    const QString received = number(fld::GetGoody) + QStringLiteral(" <> 0 and ") +
                             number(fld::GoInvt) + QStringLiteral(" <> 0");
    // Losses leave stock at the units the run binds (",3,7,").
    const QString office = QStringLiteral("instr(:offices, ',' || cast(%1 as integer) || ',') > 0")
                               .arg(fld::TargetUnit);
    const QString none;
    namespace Ev = StockCardEvent;
    const Pass passes[] = {
        {Ev::Purchase, File::Purchase, 1, fld::Amount, fld::PerAmount, fld::TotalValue, received,
         Trade},
        {Ev::Return, File::Return, 1, fld::Amount, fld::PerAmount, fld::TotalValue, {}, AtUnit},
        {Ev::MixMade, File::MixHead, 1, none, fld::Amount, fld::TotalValue, {}},
        {Ev::Sale, File::Sold, -1, fld::Amount, fld::PerAmount, fld::ValueDrawn, received,
         Trade | Sale},
        {Ev::Withdrawal,
         File::TranSac,
         -1,
         fld::Amount,
         fld::PerAmount,
         fld::TotalValue,
         {},
         AtUnit},
        {Ev::Loss, File::Lost, -1, fld::Amount, fld::PerAmount, fld::TotalValue, office, AtUnit},
        {Ev::MixUsed, File::MixBody, -1, none, fld::Amount, fld::TotalValue, {}},
    };
    // Each read is a range of a product index of each table (the key expressions of the
    // index), which carries the fields read; the engine sorts nothing (the program does, by the
    // rule's order, the passes' order and the rows' order in each file).
    const db::TableDef keys = transacTableDef(File::TranSac);
    const QString product = db::storage::keyExpression(*keys.field(fld::ProdCode), false);
    const QString indexDay = db::storage::keyExpression(*keys.field(fld::Date), false);
    auto within = [&](const Pass &pass, const QString &condition, bool moving) {
        QString sql = QStringLiteral(" from {%1} where %2 = :product and %3")
                          .arg(pass.file, product, condition);
        if (moving && !pass.moves.isEmpty())
            sql += QStringLiteral(" and ") + pass.moves;
        return sql;
    };
    auto where = [&](const Pass &pass, const QString &condition) {
        return within(pass, condition, true);
    };
    QStringList selects, selectsFrom, sums, lasts, period, priced, pricedFrom;
    m_events.assign(1, 0);
    m_toAverage.assign(1, false);
    for (const Pass &pass : passes) {
        const int order = int(m_events.size());
        m_events.push_back(pass.event);
        m_toAverage.push_back(pass.is(Sale));
        // The fields as stored (an empty one reads as NULL).
        auto raw = [](const QString &field) {
            return field.isEmpty() ? QStringLiteral("0") : field;
        };
        auto columns = [&](const QString &day) {
            return QStringLiteral("select %1, %2, %3, %4, %5")
                .arg(order * pass.sign)
                .arg(raw(pass.unitField), raw(pass.stdField), raw(pass.valueField), day);
        };
        auto shownColumns = [&](const QString &day) {
            const QString yes = QStringLiteral("1");
            return columns(day) +
                   QStringLiteral(", %1, %2, %3, %4")
                       .arg(fld::TotalValue, pass.is(Trade) ? number(fld::GetGoody) : yes,
                            pass.is(Trade) ? number(fld::GoInvt)
                                           : (pass.moves.isEmpty() ? yes : pass.moves),
                            pass.is(AtUnit) ? fld::TargetUnit : QStringLiteral("0"));
        };
        const QString totals =
            QStringLiteral("select %1, total(%2), total(%3), total(%4), %5")
                .arg(pass.sign)
                .arg(raw(pass.unitField), raw(pass.stdField), raw(pass.valueField),
                     pass.is(Sale) ? QStringLiteral("count(*) - count(%1)").arg(pass.valueField)
                                   : QStringLiteral("0"));
        if (pass.is(Trade)) {
            // A purchase or sale moves stock on its stock day: one range of the date index
            // and one of the receipt index.
            const QString day = StockDaySql();
            const StockDayRanges window =
                StockDayRange(QStringLiteral(":after"), false, QStringLiteral(":upTo"));
            selects << columns(day) + where(pass, window.byDate)
                    << columns(day) + where(pass, window.byReceipt);
            period << shownColumns(day) + within(pass, window.byDate, false)
                   << shownColumns(day) + within(pass, window.byReceipt, false);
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
            const QString window = indexDay + QStringLiteral(" > :after and ") + indexDay +
                                   QStringLiteral(" <= :upTo");
            selects << columns(fld::Date) + where(pass, window);
            period << shownColumns(fld::Date) + within(pass, window, false);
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
    const QString unionAll = QStringLiteral(" union all ");
    m_rows.sql = selects.join(unionAll);
    m_rowsFrom.sql = selectsFrom.join(unionAll);
    m_sums.sql = sums.join(unionAll);
    m_last.sql = lasts.join(unionAll);
    m_period.sql = period.join(unionAll);
    const QString allPrices = priced.join(unionAll);
    m_prices.sql = allPrices;
    m_highest.sql = QStringLiteral("select max(p), count(p) from (") + allPrices + QLatin1Char(')');
    m_from.sql = QStringLiteral("select ") + pricedFrom.join(QStringLiteral(" or "));
}

MovementReader::~MovementReader() = default;

MovementReader::Statement::Statement(const QString &folder) : query(folder)
{
    query.setReadOnly(true);
}

db::Query &MovementReader::Statement::operator()()
{
    if (!sql.isEmpty()) {
        query.prepare(sql);
        sql.clear();
    }
    return query;
}

MovementReader::LossUnits MovementReader::readLossUnits()
{
    LossUnits units{QStringLiteral(",")};
    for (const int unit : m_lossUnits->read())
        units.list += QString::number(unit) + QLatin1Char(',');
    return units;
}

const std::vector<StockMovement> &MovementReader::readMovements(db::Query &query)
{
    return readRows(
        query, MoveColumns, m_cells, m_found, m_merged,
        [this](const double *c, StockMovement &row) {
            row = movementOf(c, m_toAverage[size_t(std::abs(int(c[0])))]);
        },
        itself);
}

const std::vector<StockMovement> &MovementReader::movements(const LossUnits &units, int prodCode,
                                                            double after, double upTo)
{
    db::Query &q = m_rows();
    q.bindValue(QStringLiteral("offices"), units.list);
    q.bindValue(QStringLiteral("product"), prodCode);
    q.bindValue(QStringLiteral("after"), after);
    q.bindValue(QStringLiteral("upTo"), upTo);
    return readMovements(q);
}

const std::vector<StockMovement> &MovementReader::movementsFrom(const LossUnits &units,
                                                                int prodCode, double from)
{
    db::Query &q = m_rowsFrom();
    q.bindValue(QStringLiteral("offices"), units.list);
    q.bindValue(QStringLiteral("product"), prodCode);
    q.bindValue(QStringLiteral("from"), from);
    return readMovements(q);
}

const std::vector<PeriodRow> &MovementReader::periodRows(const LossUnits &units, int prodCode,
                                                         double firstDay, double lastDay)
{
    db::Query &q = m_period();
    q.bindValue(QStringLiteral("offices"), units.list);
    q.bindValue(QStringLiteral("product"), prodCode);
    q.bindValue(QStringLiteral("after"), firstDay - 1);
    q.bindValue(QStringLiteral("upTo"), lastDay);
    return readRows(
        q, PeriodColumns, m_cells, m_periodFound, m_periodMerged,
        [this](const double *c, PeriodRow &row) {
            const size_t pass = size_t(std::abs(int(c[0])));
            const auto number = &db::Query::orZero;
            row.move = movementOf(c, m_toAverage[pass]);
            StockEvent &e = row.shown;
            e = StockEvent{};
            e.event = m_events[pass];
            e.date = row.move.day;
            e.amount = row.move.stdUnit;
            e.value = number(c[5]);
            e.getGoody = number(c[6]) != 0;
            e.goInvt = number(c[7]) != 0;
            e.targetUnit = int(number(c[8]));
        },
        [](const PeriodRow &row) -> const StockMovement & { return row.move; });
}

void MovementReader::Sums::add(const StockMovement &row)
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
    leftToAverage += row.atAverage;
}

MovementReader::Sums MovementReader::sums(const LossUnits &units, int prodCode, double after,
                                          double before)
{
    db::Query &q = m_sums();
    q.bindValue(QStringLiteral("offices"), units.list);
    q.bindValue(QStringLiteral("product"), prodCode);
    q.bindValue(QStringLiteral("after"), after);
    q.bindValue(QStringLiteral("before"), before);
    q.execNumbers(m_cells);
    Sums found;
    const auto number = &db::Query::orZero;
    for (size_t i = 0; i + 5 <= m_cells.size(); i += 5) {
        StockMovement row;
        row.sign = m_cells[i];
        row.unit = number(m_cells[i + 1]);
        row.stdUnit = number(m_cells[i + 2]);
        row.value = number(m_cells[i + 3]);
        found.add(row);
        found.leftToAverage += number(m_cells[i + 4]);
    }
    return found;
}

std::optional<StockMovement> MovementReader::lastMovement(const LossUnits &units, int prodCode)
{
    db::Query &q = m_last();
    q.bindValue(QStringLiteral("offices"), units.list);
    q.bindValue(QStringLiteral("product"), prodCode);
    const std::vector<StockMovement> &rows = readMovements(q);
    if (rows.empty())
        return std::nullopt;
    return rows.back();
}

void MovementReader::replay(const LossUnits &units, int prodCode, double counted, double date,
                            TCheckInvRec &record)
{
    ReplayMovements(record, movements(units, prodCode, counted, date));
}

bool MovementReader::pricedFrom(int prodCode, double price)
{
    db::Query &q = m_from();
    q.bindValue(QStringLiteral("product"), prodCode);
    q.bindValue(QStringLiteral("price"), price);
    const std::vector<double> found = q.execNumbers();
    return !found.empty() && db::Query::orZero(found[0]) != 0;
}

std::optional<double> MovementReader::highestPrice(int prodCode)
{
    db::Query &q = m_highest();
    q.bindValue(QStringLiteral("product"), prodCode);
    const std::vector<double> found = q.execNumbers();
    if (found.size() < 2 || !(db::Query::orZero(found[1]) > 0))
        return std::nullopt;
    return found[0];
}

std::vector<double> MovementReader::storedPrices(int prodCode)
{
    db::Query &q = m_prices();
    q.bindValue(QStringLiteral("product"), prodCode);
    return q.execNumbers();
}

} // namespace stock
