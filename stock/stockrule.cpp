#include "stock/stockrule.h"

#include <algorithm>
#include <cmath>

namespace stock {

namespace {

double snapped(double quantity)
{
    return std::fabs(quantity) <= QuantityTolerance ? 0 : quantity;
}

// Half a satang: how far a value may stray from the range's ends, as values are rounded.
constexpr double ValueSlack = 0.005;

// Whether the value of a quantity (same sign) lies within the range of prices.
bool inRange(double value, double quantity, const PostedPrices &prices)
{
    if (!prices.known)
        return true;
    const double v = std::fabs(value);
    const double q = std::fabs(quantity);
    return v >= q * prices.lowest - ValueSlack && v <= q * prices.highest + ValueSlack;
}

void setPrices(TCheckInvRec &figure, double lastUnitPrice, double lastStdPrice)
{
    figure.ValueStdUnit = figure.TotalStdUnit != 0
                              ? std::fabs(figure.TotalValue) / std::fabs(figure.TotalStdUnit)
                              : lastStdPrice;
    figure.ValueUnit = figure.TotalUnit != 0
                           ? std::fabs(figure.TotalValue) / std::fabs(figure.TotalUnit)
                           : lastUnitPrice;
}

// The rule's last steps, after the movement's quantities and value are in. Returns whether
// the range decided the value.
bool settle(TCheckInvRec &figure, double lastUnitPrice, double lastStdPrice,
            const PostedPrices &prices)
{
    bool held = false;
    figure.TotalUnit = snapped(figure.TotalUnit);
    figure.TotalStdUnit = snapped(figure.TotalStdUnit);
    const double quantity = figure.TotalStdUnit;
    if (quantity == 0) {
        figure.TotalValue = 0;
    } else {
        const double price = figure.TotalValue / quantity;
        // A value of the wrong sign says nothing of the price: the last valid one stands.
        // A price only outside the range goes to its nearer end.
        if (price < 0) {
            const double valid = prices.clamp(lastStdPrice);
            figure.TotalValue = quantity * valid;
            held = valid != lastStdPrice;
        } else if (!inRange(figure.TotalValue, quantity, prices)) {
            figure.TotalValue = quantity * prices.clamp(price);
            held = true;
        }
    }
    setPrices(figure, lastUnitPrice, lastStdPrice);
    return held;
}

} // namespace

void PostedPrices::add(double value, double stdQuantity)
{
    if (!(stdQuantity > 0))
        return;
    const double price = std::fabs(value) / stdQuantity;
    lowest = known ? std::min(lowest, price) : price;
    highest = known ? std::max(highest, price) : price;
    known = true;
}

double PostedPrices::clamp(double price) const
{
    return known ? std::clamp(price, lowest, highest) : std::max(price, 0.0);
}

double PostToStock(TCheckInvRec &figure, double unit, double stdUnit, double value,
                   PostedPrices prices, bool *held)
{
    bool capped = false;
    const double lastUnitPrice = figure.ValueUnit;
    const double lastStdPrice = figure.ValueStdUnit;
    const bool in = stdUnit > 0 || (stdUnit == 0 && (unit > 0 || (unit == 0 && value > 0)));
    // The average the stock holds (or held last, when empty) came from prices posted in, also
    // from rows no longer on file (a movement taken back since): it stays a valid price.
    if (lastStdPrice > 0)
        prices.add(lastStdPrice, 1);
    double posted = value;
    if (in) {
        prices.add(value, stdUnit);
        const bool empty = snapped(figure.TotalStdUnit) <= 0;
        figure.TotalUnit += unit;
        figure.TotalStdUnit += stdUnit;
        if (empty && stdUnit > 0)
            figure.TotalValue = figure.TotalStdUnit * (value / stdUnit);
        else
            figure.TotalValue += value;
    } else {
        const double quantity = -stdUnit;
        double taken = std::fabs(value);
        if (prices.known && quantity > 0 && taken > quantity * prices.highest) {
            taken = quantity * prices.highest;
            capped = true;
        }
        posted = -taken;
        figure.TotalUnit += unit;
        figure.TotalStdUnit += stdUnit;
        figure.TotalValue -= taken;
    }
    const bool clamped = settle(figure, lastUnitPrice, lastStdPrice, prices);
    if (held)
        *held = *held || capped || clamped;
    return posted;
}

bool ReplaysBefore(const StockMovement &a, const StockMovement &b)
{
    if (a.day != b.day)
        return a.day < b.day;
    if (a.sign != b.sign)
        return a.sign > b.sign;
    if (a.stdUnit != b.stdUnit)
        return a.stdUnit < b.stdUnit;
    if (a.value != b.value)
        return a.value < b.value;
    return a.saleValue < b.saleValue; // none first
}

namespace {

bool near(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

} // namespace

std::ptrdiff_t ApplyEdit(std::vector<StockMovement> &rows, const MovementEdit &edit)
{
    StockMovement row = edit.row;
    if (edit.removes) {
        // The row alike of that date; a row is dated by its own date, which a posting at
        // another date may not carry.
        auto alike = rows.end();
        for (auto r = rows.begin(); r != rows.end(); ++r)
            if (r->sign == row.sign && near(r->stdUnit, row.stdUnit) &&
                near(r->value, row.value) &&
                (alike == rows.end() ||
                 std::fabs(r->day - row.day) < std::fabs(alike->day - row.day)))
                alike = r;
        if (alike != rows.end()) {
            rows.erase(alike);
            return -1;
        }
        row.sign = -row.sign;
    }
    const std::ptrdiff_t at =
        std::upper_bound(rows.begin(), rows.end(), row, ReplaysBefore) - rows.begin();
    rows.insert(rows.begin() + at, row);
    return at;
}

double ReplayMovements(TCheckInvRec &figure, const std::vector<StockMovement> &rows,
                       const PostedPrices &prices, bool saleAtAverage, bool *held)
{
    StartFigure(figure);
    double posted = 0;
    for (const StockMovement &move : rows) {
        double value = move.value;
        if (saleAtAverage && move.saleValue && !(value > 0))
            value = figure.ValueStdUnit > 0 ? move.stdUnit * figure.ValueStdUnit : *move.saleValue;
        const double added = PostToStock(figure, move.sign * move.unit, move.sign * move.stdUnit,
                                         move.sign * value, prices, held);
        if (move.posting)
            posted = added;
    }
    return posted;
}

void TakeReplayed(TCheckInvRec &running, const TCheckInvRec &replayed, double unit)
{
    const double lastUnitPrice = running.ValueUnit;
    running.TotalStdUnit = replayed.TotalStdUnit;
    running.TotalValue = replayed.TotalValue;
    running.ValueStdUnit = replayed.ValueStdUnit;
    running.TotalUnit = snapped(running.TotalUnit + unit);
    running.ValueUnit = running.TotalUnit != 0
                            ? std::fabs(running.TotalValue) / std::fabs(running.TotalUnit)
                            : lastUnitPrice;
}

void StartFigure(TCheckInvRec &figure)
{
    setPrices(figure, figure.ValueUnit, figure.ValueStdUnit);
}

void ConvertStockFigure(TCheckInvRec &figure, double factor, bool toShown)
{
    const double price = figure.ValueStdUnit;
    if (toShown) {
        figure.TotalStdUnit = factor > 0 ? figure.TotalStdUnit / factor : 0;
        figure.ValueStdUnit = price * factor;
    } else {
        figure.TotalStdUnit *= factor;
        figure.ValueStdUnit = factor > 0 ? price / factor : 0;
    }
    if (figure.TotalStdUnit != 0)
        figure.ValueStdUnit = std::fabs(figure.TotalValue) / std::fabs(figure.TotalStdUnit);
}

} // namespace stock
