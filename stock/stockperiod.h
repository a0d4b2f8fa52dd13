#pragma once

#include "farmtables/farmtables.h"
#include "stock/stockrecords.h"
#include "stock/stockrule.h"

#include <vector>

// A product's stock over a period as the stock reports show it: the opening, every row of its
// movement tables in the period, what each moving row took in or out as the running stock's
// rule took it, the lines the rule set that no row carries, the counts, and the closing. No
// tables here: the rows come from the movement reader (stock/movementreader.h).
namespace stock {

// One line of a product's period; `event` is the stock card's event code
// (farmtables::StockCardEvent: 11 purchase, 12 return, 13 feed made, 21 sale, 22 withdrawal,
// 23 loss, 24 used in feed, 98 a value the stock's rule set, 99 stock count).
struct StockEvent {
    int event = 0;
    double date = 0;
    double amount = 0; // standard quantity in stored units (the counted stock for a count)
    double value = 0;  // as stored; a sale's is its sale value
    // A sale that moved stock: the value the stock gave, as stored or, where an older file
    // left it empty, at the average at its place.
    double valueDrawn = 0;
    bool getGoody = true;
    bool goInvt = true; // also false for a loss that does not leave stock
    int targetUnit = 0;
    // Purchases and sales change the stock only when delivered and meant for stock.
    bool moves() const { return getGoody && goInvt; }
    bool incoming() const { return event >= 11 && event <= 13; }
    bool outgoing() const { return event >= 21 && event <= 24; }
    // The value a movement takes out of stock.
    double valueOut() const
    {
        return event == farmtables::StockCardEvent::Sale ? valueDrawn : value;
    }
};

// A row of the movement tables: as a report shows it and as the replay takes it.
struct PeriodRow {
    StockEvent shown;
    StockMovement move;
};

struct StockPeriod {
    TCheckInvRec opening; // as at the day before the first (its Date that day)
    // Every row of the period with the counts (99) and the rule's lines (98), in replay order
    // (a count after the movements of its day).
    std::vector<StockEvent> events;
    TCheckInvRec closing; // as at the last day
};

// Walks a period from `period.opening`: `rows` in replay order (PeriodRow::move), `counts` of
// the period in date order; each count holds the movements of its day and before. Fills the
// events (a moving sale's drawn value as the stock took it) and the closing.
void WalkPeriod(StockPeriod &period, const std::vector<PeriodRow> &rows,
                const std::vector<TCheckInvRec> &counts);

} // namespace stock
