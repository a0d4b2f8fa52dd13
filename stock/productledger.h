#pragma once

#include "stock/invdata.h"
#include "stock/movementreader.h"
#include "stock/stockrule.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace stock {

// What one change knows of a product's stock: read once under the change's locks (so another
// workstation's posting before them is always seen), carried forward by each posting of the
// change, and dropped with it (nothing is kept that could go stale). It answers the rule's
// questions: where a posting stands in replay order, the stock at its place, what the stock is
// once it is on file, and the highest price a draw may be stored at. Each call takes what it
// needs; only `record` changes what the ledger holds.
//
// A posting that does not come last is replayed from its place. The ledger keeps the rows
// from a day on (the tail) with the figure after each: the stock before the tail is the count
// and the rows before it summed, when no draw could take the stock to zero or below before
// it (the count holds more than all the draws of those days, worth more, and none of them is
// left to the average); else the tail is every movement since the count.
class ProductLedger {
public:
    ProductLedger(MovementReader &reader, const MovementReader::LossUnits &units, int prodCode);

    // Whether the edit's row comes after every movement on file and of the change (one alike
    // the last takes its place after it, as the replay puts it), at `place`. A row taken back
    // never does.
    bool comesLast(const MovementEdit &edit, const TInvData::Place &place);
    // The stock just before `row` at its place after the count `counted` (stored units).
    TCheckInvRec figureBefore(const StockMovement &row, const TCheckInvRec &counted);
    // The stock once the edit is on file, the count `counted` holding what is before it: a dry
    // run, the ledger as it was.
    TCheckInvRec figureWith(const MovementEdit &edit, const TCheckInvRec &counted);

    // Where a posting the change puts on file stands.
    enum class Placed {
        Last,     // after every movement: the caller added it to the running row
        Replayed, // before others, or taken back: replayed from its place
        Held,     // dated on or before the count, which holds it
    };
    // Records the posting; for one Replayed, returns the stock once it is on file (else the
    // figure is the caller's).
    TCheckInvRec record(const MovementEdit &edit, const TCheckInvRec &counted, Placed placed);

    // The movements after `after` up to `upTo` with the change's postings, read afresh.
    std::vector<StockMovement> rowsBetween(double after, double upTo);
    // `value` of a draw of `stdUnit` (positive, stored units), at most the quantity at the
    // highest price the product was posted in at (on file and in the change).
    double capped(double value, double stdUnit);

    std::optional<double> factor; // base units per standard unit of the product's scale

private:
    // Reads the tail so that it holds `day` after the count `counted`.
    void holdDay(double day, const TCheckInvRec &counted);
    // The figures after each row of the tail from row `place` on.
    void replayFrom(size_t place);
    const TCheckInvRec &figureAt(size_t place) const
    {
        return place == 0 ? m_base : m_after[place - 1];
    }
    // Whether the tail read for the count dated `counted` holds `day`.
    bool tailHolds(double day, double counted) const
    {
        return m_counted == counted && day >= m_tailFrom;
    }

    MovementReader &m_reader;
    const MovementReader::LossUnits &m_units;
    int m_prodCode = 0;
    std::vector<MovementEdit> m_edits; // the change's postings, not on file for the reader
    // The greatest movement in replay order, once read (the outer optional) and kept since.
    std::optional<std::optional<StockMovement>> m_last;
    // The tail: the rows dated `m_tailFrom` on after the count dated `m_counted` (with the
    // change's edits), the stock before them and after each.
    std::optional<double> m_counted;
    double m_tailFrom = 0;
    TCheckInvRec m_base;
    std::vector<StockMovement> m_rows;
    std::vector<TCheckInvRec> m_after;
    // What is known of the prices posted in: one at or above `m_pricedFrom` exists; the highest
    // once read; and whether the change took a movement in away (then prices are read one by one).
    double m_pricedFrom = 0;
    std::optional<double> m_highest;
    bool m_tookInAway = false;
};

// The stock postings of the active change: the reader it reads with (the data module's,
// prepared once while its set is open: each run reads the files afresh), the losses' units
// read for it, and its ledgers.
struct ChangeStock {
    explicit ChangeStock(MovementReader &statements)
        : reader(statements), units(statements.readLossUnits())
    {
    }
    MovementReader &reader;
    const MovementReader::LossUnits units;
    std::unordered_map<int, ProductLedger> products;
};

} // namespace stock
