#pragma once

#include "stock/stockrecords.h"

#include <cstddef>
#include <optional>
#include <vector>

// The one rule of the running stock at moving average cost, at and below zero as above it.
// The stock as at a date (TInvData::FindInventory, TCostData::FindInventory) replays the
// movements after the latest count through it in replay order (ReplaysBefore). The running
// row ("Inventor.DB", TInvData::AdJustInventory) is that replay's figure after every change:
// a movement that comes last in replay order (or alike the last) is applied to the row; any
// other (one that replays before a movement on file or of the change, one taken back by a
// delete or a correction, and a movement in, or its delete, that moves the ends of the range
// of prices when that changes how the movements since the count are valued) makes the row
// the replay from the count with the change's rows, under the same locks. The row's
// ordinary quantity adds up as posted. Quantities are in standard units as stored (the base
// unit of a weight or volume scale); the value follows the standard quantity.
//
// - A movement into stock that holds something adds its quantities and value. One into zero
//   or negative stock sets the average from its own price: the stock afterwards, whatever
//   its sign, is valued at that price.
// - A movement out of stock takes the value it is given (the forms give the quantity at the
//   average), never more than its quantity at the highest unit price the product was posted
//   in at (its movements in and counts whatever their date, and the average held). Past
//   zero it leaves negative stock valued negative.
// - A quantity within QuantityTolerance of zero is zero, and so is the value of a zero
//   standard quantity.
// - The value of a quantity other than zero has its sign: a movement that would leave it
//   otherwise leaves the quantity valued at the last valid average, the unit price before
//   the movement. And its unit price stays within the range of those prices: one that would
//   fall outside is taken to the nearer end.
// - At zero the unit prices keep the last valid average: what a withdrawal from empty stock
//   is valued at.
namespace stock {

constexpr double QuantityTolerance = 1e-6;

// The unit prices (per standard unit) the product was posted in at: movements in and counts.
struct PostedPrices {
    double lowest = 0;
    double highest = 0;
    bool known = false;
    void add(double value, double stdQuantity); // a quantity of 0 or below adds nothing
    double clamp(double price) const;
};

// Applies one movement (signed quantities and value: into stock positive, out negative) to
// `figure` and sets its unit prices. `prices` holds the movements in and counts; the average
// of the stock held and the price of a movement in count as posted too. Returns
// the value the movement added (signed).
// `held`, when given, is set when the range decided anything of the result (a withdrawal
// capped, a price taken to an end): a wider range can change only such a movement.
double PostToStock(TCheckInvRec &figure, double unit, double stdUnit, double value,
                   PostedPrices prices, bool *held = nullptr);

// One movement of a product as the replay takes it: quantities and value as stored
// (positive), `sign` +1 into stock, -1 out.
struct StockMovement {
    double day = 0;
    double sign = 1;
    double unit = 0;
    double stdUnit = 0;
    double value = 0;
    std::optional<double> saleValue; // a sale's own value, besides the value it drew
    bool posting = false; // the movement being posted: the replay tells the value it added
};

// The replay order: by date; within a day the movements in first, then by standard quantity
// and value. Rows of different tables have no common order of writing, and a movement not yet
// on file must find the place its row will take; rows alike stand together, so which of
// them a delete takes away does not change the figure.
bool ReplaysBefore(const StockMovement &a, const StockMovement &b);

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
// place of the row it added, or -1 when it took one away.
std::ptrdiff_t ApplyEdit(std::vector<StockMovement> &rows, const MovementEdit &edit);

// Replays rows in replay order onto `figure` (a count, or nothing) through PostToStock with
// the range `prices`. `saleAtAverage`: a sale written without the value it drew is taken at
// the average before it (or, with none, at its own value), as the reports have always taken
// it. Returns the value the row marked `posting` added (0 without one).
// `held` as for PostToStock, over every row.
double ReplayMovements(TCheckInvRec &figure, const std::vector<StockMovement> &rows,
                       const PostedPrices &prices, bool saleAtAverage = false,
                       bool *held = nullptr);

// The running row after a movement of `unit` ordinary units whose figure came from the
// replay: the standard quantity, the value and its price are the replay's, the ordinary
// quantity adds up as posted.
void TakeReplayed(TCheckInvRec &running, const TCheckInvRec &replayed, double unit);

// The unit prices of a figure a replay starts from (a count, or nothing): from its totals,
// or as they are for a quantity of 0.
void StartFigure(TCheckInvRec &figure);

// Converts a stock figure's standard quantity and price between the stored base unit and the
// unit of the product's scale (`factor` base units each): to it when `toShown`, else back.
// The price of a zero quantity (the last valid average) is converted with it.
void ConvertStockFigure(TCheckInvRec &figure, double factor, bool toShown);

} // namespace stock
