#include "stock/productledger.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace stock {

namespace {

// How far apart two prices may be and still be one, as values round.
constexpr double LedgerPriceSlack = 1e-9;

} // namespace

ProductLedger::ProductLedger(MovementReader &reader, const MovementReader::LossUnits &units,
                             int prodCode)
    : m_reader(reader), m_units(units), m_prodCode(prodCode)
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
    if (tailHolds(edit.row.day, counted)) {
        if (!m_rows.empty())
            last = m_rows.back();
    } else {
        if (!m_last) {
            std::optional<StockMovement> found = m_reader.lastMovement(m_units, m_prodCode);
            for (const MovementEdit &done : m_edits)
                if (!done.removes && (!found || !ReplaysBefore(done.row, *found)))
                    found = done.row;
            m_last = found;
        }
        last = *m_last;
    }
    return !last || !ReplaysBefore(edit.row, *last);
}

void ProductLedger::holdDay(double day, const TCheckInvRec &counted)
{
    if (tailHolds(day, counted.Date))
        return;
    m_counted = counted.Date;
    m_base = counted;
    StartFigure(m_base);
    m_tailFrom = -std::numeric_limits<double>::max();
    // Before the day, a sum: when the count holds more than every draw of those days takes
    // (and is worth more), the stock never comes near zero there, whatever their order.
    if (counted.TotalStdUnit > QuantityTolerance && counted.TotalValue >= 0 && day > counted.Date) {
        MovementReader::Sums before = m_reader.sums(m_units, m_prodCode, counted.Date, day);
        for (const MovementEdit &edit : m_edits)
            if (edit.row.day > counted.Date && edit.row.day < day) {
                StockMovement row = edit.row;
                if (edit.removes)
                    row.sign = -row.sign;
                before.add(row);
            }
        if (before.leftToAverage == 0 && counted.TotalStdUnit - before.outStd > QuantityTolerance &&
            counted.TotalValue - before.outValue >= 0) {
            PostToStock(m_base, before.inUnit, before.inStd, before.inValue);
            PostToStock(m_base, -before.outUnit, -before.outStd, -before.outValue);
            m_tailFrom = day;
        }
    }
    if (m_tailFrom > counted.Date) {
        m_rows = m_reader.movementsFrom(m_units, m_prodCode, m_tailFrom);
    } else {
        m_rows = m_reader.movements(m_units, m_prodCode, counted.Date,
                                    std::numeric_limits<double>::max());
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
        PostMovement(figure, m_rows[i]);
        m_after[i] = figure;
    }
}

TCheckInvRec ProductLedger::figureBefore(const StockMovement &row, const TCheckInvRec &counted)
{
    holdDay(row.day, counted);
    const auto at = std::upper_bound(m_rows.begin(), m_rows.end(), row, ReplaysBefore);
    return figureAt(size_t(at - m_rows.begin()));
}

TCheckInvRec ProductLedger::figureWith(const MovementEdit &edit, const TCheckInvRec &counted)
{
    holdDay(edit.row.day, counted);
    std::vector<StockMovement> rows = m_rows;
    const std::ptrdiff_t at = ApplyEdit(rows, edit);
    TCheckInvRec figure = figureAt(size_t(at));
    ReplayMovements(figure, {rows.begin() + at, rows.end()});
    return figure;
}

std::vector<StockMovement> ProductLedger::rowsBetween(double after, double upTo)
{
    std::vector<StockMovement> rows = m_reader.movements(m_units, m_prodCode, after, upTo);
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
        return highest && price > *highest * (1 + LedgerPriceSlack) ? stdUnit * *highest : value;
    };
    if (m_tookInAway) {
        // A movement in taken away may have been the highest: the prices one by one, as the
        // change leaves them.
        std::vector<double> prices = m_reader.storedPrices(m_prodCode);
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
            if (same != prices.end() && std::fabs(*same - p) <= LedgerPriceSlack * std::max(1.0, p))
                prices.erase(same);
        }
        return capAt(prices.empty()
                         ? std::nullopt
                         : std::optional(*std::max_element(prices.begin(), prices.end())));
    }
    if (price <= m_pricedFrom * (1 + LedgerPriceSlack))
        return value;
    if (!m_highest) {
        // Found through the first row at or above the price; the highest only when none is.
        if (m_reader.pricedFrom(m_prodCode, price * (1 - LedgerPriceSlack))) {
            m_pricedFrom = price;
            return value;
        }
        m_highest = m_reader.highestPrice(m_prodCode);
        if (m_pricedFrom > 0) // the change's own movements in
            m_highest = std::max(m_highest.value_or(0), m_pricedFrom);
    }
    return capAt(m_highest);
}

TCheckInvRec ProductLedger::record(const MovementEdit &edit, const TCheckInvRec &counted,
                                   Placed placed)
{
    TCheckInvRec figure;
    // The tail takes the posting at its place before the posting joins the change's edits
    // (which every later read of the tail applies).
    if (placed == Placed::Replayed) {
        holdDay(edit.row.day, counted);
        replayFrom(size_t(ApplyEdit(m_rows, edit)));
        figure = m_rows.empty() ? m_base : m_after.back();
    } else if (m_counted && edit.row.day > *m_counted) {
        if (*m_counted == counted.Date && edit.row.day >= m_tailFrom)
            replayFrom(size_t(ApplyEdit(m_rows, edit))); // its place is the end
        else
            m_counted.reset(); // before the tail, or after another count: read again
    }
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
    if (placed == Placed::Last)
        m_last = edit.row;
    else if (m_last && !edit.removes && (!*m_last || !ReplaysBefore(edit.row, **m_last)))
        m_last = edit.row;
    return figure;
}

} // namespace stock
