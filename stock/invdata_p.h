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
// Shared by the entry side (TInvData) and the report side (TCostData).
struct MovementSums {
    // `offices`: the units whose losses count against the stock. `pricesOnly`: only
    // pricesOf() is used.
    MovementSums(const QString &folder, const QList<int> &offices, bool pricesOnly = false);
    // Replays the product's movements after `counted` up to `date` onto the record (the
    // count, in stored units) through the running stock's rule. `saleAtAverage`: a sale
    // written without the value it drew is taken at the average before it (or, with none, at
    // its own value), as the reports have always taken it.
    void replay(int prodCode, double counted, double date, TCheckInvRec &record,
                bool saleAtAverage = false);
    // The prices of the product's movements in and counts, whenever dated.
    PostedPrices pricesOf(int prodCode);
    db::Query rows;
    db::Query prices;
};

} // namespace stock
