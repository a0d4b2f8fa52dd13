#pragma once

#include "db/query.h"
#include "stock/invdata.h"

#include <QString>

// Helpers shared by the stock data module's source files.
namespace stock {

// The movement passes of the stock as at a date as one prepared statement over the farm's
// movement tables: each pass sums the product's rows after the count up to the date.
struct TInvData::MovementSums {
    explicit MovementSums(TInvData &data);
    // Adds the passes' sums for the product to the record's three quantities.
    void add(int prodCode, double counted, double date, TCheckInvRec &record);
    db::Query query;
};

} // namespace stock
