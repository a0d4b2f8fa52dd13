#pragma once

#include "stock/stockrecords.h"

#include <cstddef>
#include <span>
#include <vector>

// The one rule of the running stock at moving average cost. The stock's value is what was
// posted in less what was drawn, set anew only by a count: the running row ("Inventor.DB")
// and the stock as at a date are the latest count plus the stored rows after it. Every
// judgement about a value is made when a row is stored (TInvData::AdJustInventory), so the
// row carries what it drew. Two rare cases set a value that no stored row carries, each one
// shown (report 251 prints it as a line of its day, report 250 counts it in the
// reconciliation):
// - a standard quantity within QuantityTolerance of zero is zero, worth zero;
// - a value of the wrong sign for its quantity goes to the quantity at the last valid
//   average, the unit price before the movement.
// At zero the unit prices keep the last valid average, at which a draw from empty stock is
// proposed. Quantities are in standard units as stored (the base unit of a weight or volume
// scale); the value follows the standard quantity. Because those two cases depend on the
// order of the movements, the replay takes them in one order (ReplaysBefore).
namespace stock {

constexpr double QuantityTolerance = 1e-6;

// What the rule set beyond the sum of the rows, on a movement's day: the standard and
// ordinary quantities it took to zero and the value it added (negative when it took value
// away).
struct RuleValue {
    double day = 0;
    double stdUnit = 0;
    double unit = 0;
    double value = 0;
    bool any() const { return stdUnit != 0 || unit != 0 || value != 0; }
};

// Applies one movement (signed quantities and value: into stock positive, out negative) to
// `figure` as a sum, then the rule's two cases, and sets its unit prices. Returns what the
// rule set beyond the sum (`day` left 0).
RuleValue PostToStock(TCheckInvRec &figure, double unit, double stdUnit, double value);

// One movement of a product as the replay takes it: quantities and value as stored
// (positive), `sign` +1 into stock, -1 out.
struct StockMovement {
    double day = 0;
    double sign = 1;
    double unit = 0;
    double stdUnit = 0;
    double value = 0;
    // A sale that never stored the value it drew (older files leave the field empty): it
    // draws at the average at its place, which only the replay knows (`value` is 0).
    bool atAverage = false;
};

// The replay order: by date; within a day the movements in first, then by standard quantity
// and value. Rows of different tables have no common order of writing, and a movement not yet
// on file must find the place its row will take; rows alike stand together, so which of
// them a delete takes away does not change the figure.
inline bool ReplaysBefore(const StockMovement &a, const StockMovement &b)
{
    if (a.day != b.day)
        return a.day < b.day;
    if (a.sign != b.sign)
        return a.sign > b.sign;
    if (a.stdUnit != b.stdUnit)
        return a.stdUnit < b.stdUnit;
    if (a.value != b.value)
        return a.value < b.value;
    return a.atAverage < b.atAverage; // a stored value first
}

// Posts one movement to `figure` through PostToStock at the value the stock takes it at: its
// stored value, or for a row left to the average the draw at the average of `figure`
// (DrawAtAverage). The one place a row's value is decided; `taken`, when given, receives it.
RuleValue PostMovement(TCheckInvRec &figure, const StockMovement &move, double *taken = nullptr);

// A change to a product's movement rows not yet on file (written inside the change that
// posts it): a row added, or one taken away.
struct MovementEdit {
    int prodCode = 0;
    StockMovement row;
    bool removes = false;
};

// Applies an edit to a product's rows (in replay order, kept so): a row added takes its
// place; one taken away is the row alike on file (same date, direction, standard quantity
// and value), or, when none is, the reversal is added as a movement of its own. Returns the
// place of the row added or taken away: the rows before it are as they were.
std::ptrdiff_t ApplyEdit(std::vector<StockMovement> &rows, const MovementEdit &edit);

// Replays rows in replay order onto `figure` (a count, or nothing) through PostMovement.
void ReplayMovements(TCheckInvRec &figure, std::span<const StockMovement> rows);

// The running row after a movement of `unit` ordinary units whose figure came from the
// replay: the standard quantity, the value and its price are the replay's, the ordinary
// quantity adds up as posted.
void TakeReplayed(TCheckInvRec &running, const TCheckInvRec &replayed, double unit);

// The unit prices of a figure a replay starts from (a count, or nothing): from its totals,
// or as they are for a quantity of 0.
void StartFigure(TCheckInvRec &figure);

// The value a draw of `stdUnit` (stored units, positive) is proposed at from the stock it
// leaves, `before` (the figure at its place): all that is left takes all that is left's
// value, so rounding leaves no residue; any other draw, the quantity at the average (at zero
// and below, the last valid average).
double DrawAtAverage(const TCheckInvRec &before, double stdUnit);

// Converts a stock figure's standard quantity and price between the stored base unit and the
// unit of the product's scale (`factor` base units each): to it when `toShown`, else back.
// The price of a zero quantity (the last valid average) is converted with it.
void ConvertStockFigure(TCheckInvRec &figure, double factor, bool toShown);

} // namespace stock
