#pragma once

#include "stock/stockrecords.h"

// The one rule of the running stock at moving average cost, at and below zero as above it.
// The running row ("Inventor.DB", TInvData::AdJustInventory) applies it to each movement as
// it is posted; the stock as at a date (TInvData::FindInventory) replays the movements after
// the latest count through it in date order. So both give the same figure for movements
// posted in date order. Quantities are in standard units as stored (the base unit of a
// weight or volume scale); the value follows the standard quantity.
//
// - A movement into stock that holds something adds its quantities and value. One into zero
//   or negative stock sets the average from its own price: the stock afterwards, whatever
//   its sign, is valued at that price.
// - A movement out of stock takes the value it is given (the forms give the quantity at the
//   average), never more than its quantity at the highest unit price the product was posted
//   in at (its movements in and counts whatever their date, and the average held). Past zero
//   it leaves negative stock valued negative.
// - A quantity within QuantityTolerance of zero is zero, and so is the value of a zero
//   standard quantity.
// - The value of a quantity other than zero has its sign: a movement that would leave it
//   otherwise (the reversal of a movement in after stock has gone out at its price) leaves
//   the quantity valued at the last valid average, the unit price before the movement. And
//   its unit price stays within the range of the prices posted in: one that would fall
//   outside is taken to the nearer end.
// - At zero the unit prices keep the last valid average: what a withdrawal from empty stock
//   is valued at, and what a later reversal falls back on.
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
// `figure` and sets its unit prices. `prices` holds the movements in and counts before it;
// the average of the stock held and the price of a movement in count as posted too. Returns
// the value the movement added (signed).
double PostToStock(TCheckInvRec &figure, double unit, double stdUnit, double value,
                   PostedPrices prices);

// The unit prices of a figure a replay starts from (a count, or nothing): from its totals,
// or as they are for a quantity of 0.
void StartFigure(TCheckInvRec &figure);

// Converts a stock figure's standard quantity and price between the stored base unit and the
// unit of the product's scale (`factor` base units each): to it when `toShown`, else back.
// The price of a zero quantity (the last valid average) is converted with it.
void ConvertStockFigure(TCheckInvRec &figure, double factor, bool toShown);

} // namespace stock
