/*
 * Implements the moving-average stock rule. postToStock sums a signed movement into a figure,
 * snaps near-zero quantities to zero, replaces a value of the wrong sign and reports what it
 * changed beyond the plain sum. postMovement decides a row's value, stored or drawn at the
 * average, before handing it on. The exported functions wrap these, ApplyEdit keeps a row list in
 * replay order, and ReplayMovements runs such a list from a starting figure.
 */
#include "stock/stockrule.h"

#include <algorithm>
#include <cmath>

namespace stock {

namespace {

double snapped(double quantity)
{
    // Example: a total of 3e-7 becomes 0, while 2e-6 stays.
    return std::fabs(quantity) <= QuantityTolerance ? 0 : quantity;
}

void setPrices(TCheckInvRec &figure, double lastUnitPrice, double lastStdPrice)
{
    // Absolute values keep the price positive even for a negative stock; at a zero quantity the
    // previous price is kept.
    figure.ValueStdUnit = figure.TotalStdUnit != 0
                              ? std::fabs(figure.TotalValue) / std::fabs(figure.TotalStdUnit)
                              : lastStdPrice;
    figure.ValueUnit = figure.TotalUnit != 0
                           ? std::fabs(figure.TotalValue) / std::fabs(figure.TotalUnit)
                           : lastUnitPrice;
}

bool near(double a, double b)
{
    // Relative tolerance with a floor of 1, so for magnitudes below 1 it is an absolute 1e-9.
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

} // namespace

namespace {

// The rule's steps, here where the replay's loop can take them in (the exported routines may
// be replaced from outside the library, so calls to them are not).
RuleValue postToStock(TCheckInvRec &figure, double unit, double stdUnit, double value)
{
    // The prices before the movement are kept because the wrong-sign case and a zero result both
    // fall back to them.
    const double lastUnitPrice = figure.ValueUnit;
    const double lastStdPrice = figure.ValueStdUnit;
    figure.TotalUnit += unit;
    figure.TotalStdUnit += stdUnit;
    figure.TotalValue += value;
    RuleValue set;
    const double unitSnapped = snapped(figure.TotalUnit);
    const double stdSnapped = snapped(figure.TotalStdUnit);
    // The set quantity is the negation of what snapping removed: a total of -4e-7 gives 4e-7.
    set.unit = unitSnapped - figure.TotalUnit;
    set.stdUnit = stdSnapped - figure.TotalStdUnit;
    figure.TotalUnit = unitSnapped;
    figure.TotalStdUnit = stdSnapped;
    double settled = figure.TotalValue;
    // Example: stock 10 worth 50 (price 5), posting -4 worth -60 leaves 6 worth -10; the sign
    // differs, so the value becomes 6 * 5 = 30 and set.value is 40.
    if (stdSnapped == 0)
        settled = 0;
    else if (settled * stdSnapped < 0) // a value of the wrong sign says nothing of the price
        settled = stdSnapped * lastStdPrice;
    set.value = settled - figure.TotalValue;
    figure.TotalValue = settled;
    setPrices(figure, lastUnitPrice, lastStdPrice);
    return set;
}

RuleValue postMovement(TCheckInvRec &figure, const StockMovement &move, double *taken)
{
    // The average draw must read the figure before this movement is posted.
    const double value = move.atAverage ? DrawAtAverage(figure, move.stdUnit) : move.value;
    if (taken)
        *taken = value;
    return postToStock(figure, move.sign * move.unit, move.sign * move.stdUnit, move.sign * value);
}

} // namespace

RuleValue PostToStock(TCheckInvRec &figure, double unit, double stdUnit, double value)
{
    return postToStock(figure, unit, stdUnit, value);
}

RuleValue PostMovement(TCheckInvRec &figure, const StockMovement &move, double *taken)
{
    return postMovement(figure, move, taken);
}

std::ptrdiff_t ApplyEdit(std::vector<StockMovement> &rows, const MovementEdit &edit)
{
    StockMovement row = edit.row;
    if (edit.removes) {
        // The row alike of that date; a row is dated by its own date, which a posting at
        // another date may not carry.
        auto alike = rows.end();
        // Among rows of the same direction with near-equal quantity and value, the nearest day
        // wins; on a tie the earlier row in order is kept.
        for (auto r = rows.begin(); r != rows.end(); ++r)
            if (r->sign == row.sign && near(r->stdUnit, row.stdUnit) && near(r->value, row.value) &&
                (alike == rows.end() ||
                 std::fabs(r->day - row.day) < std::fabs(alike->day - row.day)))
                alike = r;
        if (alike != rows.end()) {
            const std::ptrdiff_t at = alike - rows.begin();
            rows.erase(alike);
            return at;
        }
        // With no matching row, the reversal goes in as a movement of the opposite direction.
        row.sign = -row.sign;
    }
    // upper_bound places the row after any equal rows, so every row before the returned index
    // stays where it was.
    const std::ptrdiff_t at =
        std::upper_bound(rows.begin(), rows.end(), row, ReplaysBefore) - rows.begin();
    rows.insert(rows.begin() + at, row);
    return at;
}

void ReplayMovements(TCheckInvRec &figure, std::span<const StockMovement> rows)
{
    StartFigure(figure);
    for (const StockMovement &move : rows)
        postMovement(figure, move, nullptr);
}

void TakeReplayed(TCheckInvRec &running, const TCheckInvRec &replayed, double unit)
{
    const double lastUnitPrice = running.ValueUnit;
    running.TotalStdUnit = replayed.TotalStdUnit;
    running.TotalValue = replayed.TotalValue;
    running.ValueStdUnit = replayed.ValueStdUnit;
    // The ordinary quantity is summed, not replayed, and snapped like the rule's quantities.
    running.TotalUnit = snapped(running.TotalUnit + unit);
    running.ValueUnit = running.TotalUnit != 0
                            ? std::fabs(running.TotalValue) / std::fabs(running.TotalUnit)
                            : lastUnitPrice;
}

void StartFigure(TCheckInvRec &figure)
{
    setPrices(figure, figure.ValueUnit, figure.ValueStdUnit);
}

double DrawAtAverage(const TCheckInvRec &before, double stdUnit)
{
    // Example: stock 5 worth 23 drawn whole gives exactly 23, leaving no residue from a rounded
    // price.
    if (before.TotalStdUnit > 0 && std::fabs(before.TotalStdUnit - stdUnit) <= QuantityTolerance)
        return before.TotalValue;
    return stdUnit * before.ValueStdUnit;
}

void ConvertStockFigure(TCheckInvRec &figure, double factor, bool toShown)
{
    const double price = figure.ValueStdUnit;
    if (toShown) {
        // A factor that is not above 0 gives a zero quantity instead of a division.
        figure.TotalStdUnit = factor > 0 ? figure.TotalStdUnit / factor : 0;
        figure.ValueStdUnit = price * factor;
    } else {
        figure.TotalStdUnit *= factor;
        figure.ValueStdUnit = factor > 0 ? price / factor : 0;
    }
    // For a nonzero quantity the price is recomputed from the totals, which overrides the scaled
    // price.
    if (figure.TotalStdUnit != 0)
        figure.ValueStdUnit = std::fabs(figure.TotalValue) / std::fabs(figure.TotalStdUnit);
}

} // namespace stock
