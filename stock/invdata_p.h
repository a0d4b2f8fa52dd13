#pragma once

#include "db/query.h"
#include "stock/invdata.h"
#include "stock/stockrule.h"

#include <QString>

// Helpers shared by the stock data module's source files.
namespace stock {

// The movements of the stock as at a date, as prepared statements over the farm's movement
// tables: the product's rows after the count up to the date in date order, and the range of
// the prices it was posted in at.
struct TInvData::MovementSums {
    // `pricesOnly`: only pricesOf() is used.
    explicit MovementSums(TInvData &data, bool pricesOnly = false);
    // Replays the product's movements after `counted` up to `date` onto the record (the
    // count, in stored units) through the running stock's rule.
    void replay(int prodCode, double counted, double date, TCheckInvRec &record);
    // The prices of the product's movements in and counts, whenever dated.
    PostedPrices pricesOf(int prodCode);
    db::Query rows;
    db::Query prices;
};

} // namespace stock
