#pragma once

#include "db/query.h"
#include "stock/invdata.h"
#include "stock/stockrule.h"

#include <QString>

#include <vector>

// Helpers shared by the stock data module's source files.
namespace stock {

// The movements of the stock as at a date, as prepared statements over the farm's movement
// tables: the product's rows after the count up to the date in replay order, and the range of
// the prices it was posted in at.
// Shared by the entry side (TInvData) and the report side (TCostData).
struct MovementSums {
    // `offices`: the units whose losses count against the stock.
    MovementSums(const QString &folder, const QList<int> &offices);
    // The product's movements dated after `counted` up to `date`, in replay order.
    std::vector<StockMovement> movements(int prodCode, double counted, double date);
    // Replays the product's movements after `counted` up to `date`, with `edits` (rows not
    // yet on file), onto the record (the count, in stored units) through the running stock's
    // rule. `saleAtAverage`: a sale written without the value it drew is taken at the average
    // before it (or, with none, at its own value), as the reports have always taken it.
    // Returns the value the movement being posted added (0 without one).
    // `prices`: the range to take, instead of the one of the rows with the edits.
    double replay(int prodCode, double counted, double date, TCheckInvRec &record,
                  bool saleAtAverage = false, const std::vector<MovementEdit> &edits = {},
                  const PostedPrices *prices = nullptr);
    // The prices the product was posted in at: its movements in and counts, whatever their
    // date, with the movements in that `edits` add or take away.
    PostedPrices pricesOf(int prodCode, const std::vector<MovementEdit> &edits = {});
    // The same in two steps, for a caller that needs the range with several sets of edits:
    // the unit prices on file, read once, and the range they give with `edits`.
    std::vector<double> storedPrices(int prodCode);
    static PostedPrices rangeOf(std::vector<double> posted, int prodCode,
                                const std::vector<MovementEdit> &edits);
    db::Query rows;
    db::Query prices;
};

} // namespace stock
