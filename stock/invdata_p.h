#pragma once

#include "db/query.h"
#include "stock/invdata.h"
#include "stock/stockrule.h"

#include <QString>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace farmdata {
class StockLossUnits;
}

// Helpers shared by the stock data module's source files.
namespace stock {

// The movements of a product as prepared statements over the farm's movement tables, read
// through each table's product index (a purchase or sale by the day it moved stock, through
// its date and its receipt index) and handed to the program as numbers only. Shared by the
// entry side (TInvData) and the report side (TCostData).
struct MovementSums {
    // The movement tables of the farm folder; the herd's units in the site folder.
    MovementSums(const QString &folder, const QString &siteFolder, int herdRef);
    ~MovementSums();

    // Which of the herd's units' losses leave stock, as read for one run (a change, a stock as
    // at a date): every read of the movements takes it, so none can miss a unit changed on
    // another workstation.
    struct LossUnits {
        QString list; // ",3,7,"
    };
    LossUnits readLossUnits();

    // The product's movements dated after `after` up to `upTo`, in replay order (the rows
    // stand until the next read).
    const std::vector<StockMovement> &movements(const LossUnits &units, int prodCode, double after,
                                                double upTo);
    // The product's movements dated `from` on, in replay order (until the next read).
    const std::vector<StockMovement> &movementsFrom(const LossUnits &units, int prodCode,
                                                    double from);
    // What the product's movements dated after `after` and before `before` add up to: in and
    // out apart (quantities and values positive).
    struct Sums {
        double inUnit = 0, inStd = 0, inValue = 0;
        double outUnit = 0, outStd = 0, outValue = 0;
        void add(const StockMovement &row);
    };
    Sums sums(const LossUnits &units, int prodCode, double after, double before);
    // The product's greatest movement on file in replay order, whatever its date.
    std::optional<StockMovement> lastMovement(const LossUnits &units, int prodCode);
    // Replays the product's movements after `counted` up to `date` onto the record (the count,
    // in stored units) through the running stock's rule (ReplayMovements).
    void replay(const LossUnits &units, int prodCode, double counted, double date,
                TCheckInvRec &record, bool saleAtAverage = false,
                std::vector<RuleValue> *shown = nullptr);

    // Whether the product was posted in (a movement in, a count) at `price` a standard unit
    // or above, whatever the date: found through the first such row.
    bool pricedFrom(int prodCode, double price);
    // The highest price the product was posted in at; none when it never was.
    std::optional<double> highestPrice(int prodCode);
    // The same prices one by one, for a change that took one of them away.
    std::vector<double> storedPrices(int prodCode);

    std::unique_ptr<farmdata::StockLossUnits> lossUnits;
    db::Query rows;
    db::Query rowsFrom;
    db::Query sumsBefore;
    db::Query last;
    db::Query from;
    db::Query highest;
    db::Query prices;
    // The room of the reads, kept between them.
    std::vector<double> cells;
    std::vector<StockMovement> found, merged;
};

// What one change knows of a product's stock: read once under the change's locks (so another
// workstation's posting before them is always seen), carried forward by each posting of the
// change, and dropped with it (nothing is kept that could go stale). It answers the rule's
// questions: where a posting stands in replay order, the stock at its place, what the stock is
// once it is on file, and the highest price a draw may be stored at.
//
// A posting that does not come last is replayed from its place. The ledger keeps the rows
// from a day on (the tail) with the figure after each: the stock before the tail is the count
// and the rows before it summed, when no draw could take the stock to zero or below before
// it (the count holds more than all the draws of those days, worth more); else the tail is
// every movement since the count.
class ProductLedger {
public:
    ProductLedger(MovementSums &sums, const MovementSums::LossUnits &units, int prodCode);

    // Whether the edit's row comes after every movement on file and of the change (one alike
    // the last takes its place after it, as the replay puts it), at `place`. A row taken back
    // never does.
    bool comesLast(const MovementEdit &edit, const TInvData::Place &place);
    // The stock just before `row` at its place after the count `counted` (stored units).
    TCheckInvRec figureBefore(const StockMovement &row, const TCheckInvRec &counted);
    // The stock once the edit is on file, the count `counted` holding what is before it. A
    // posting (`keep`) stays in the ledger; a dry run leaves it as it was.
    TCheckInvRec figureWith(const MovementEdit &edit, const TCheckInvRec &counted, bool keep);
    // The movements after `after` up to `upTo` with the change's postings, read afresh.
    std::vector<StockMovement> rowsBetween(double after, double upTo);
    // `value` of a draw of `stdUnit` (positive, stored units), at most the quantity at the
    // highest price the product was posted in at (on file and in the change).
    double capped(double value, double stdUnit);
    // A posting once it is on file (figureWith kept its row already); `cameLast` when it came
    // after every movement, which it now is the last of.
    void record(const MovementEdit &edit, bool cameLast);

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

    MovementSums &m_sums;
    const MovementSums::LossUnits &m_units;
    int m_prodCode = 0;
    std::vector<MovementEdit> m_edits;
    bool m_lastRead = false;
    std::optional<StockMovement> m_last; // the greatest movement in replay order
    // The tail: the rows dated `m_tailFrom` on after the count dated `m_counted` (with the
    // change's edits), the stock before them and after each.
    std::optional<double> m_counted;
    double m_tailFrom = 0;
    TCheckInvRec m_base;
    std::vector<StockMovement> m_rows;
    std::vector<TCheckInvRec> m_after;
    bool m_inTail = false; // the posting being recorded is in the tail already
    // What is known of the prices posted in: one at or above `m_pricedFrom` exists; the highest
    // once read; and whether the change took a movement in away (then prices are read one by one).
    double m_pricedFrom = 0;
    std::optional<double> m_highest;
    bool m_tookInAway = false;
};

// The stock postings of the active change: the statements it reads with (the data module's,
// prepared once while its set is open: each run reads the files afresh), the losses' units
// read for it, and its ledgers.
struct ChangeStock {
    explicit ChangeStock(MovementSums &statements)
        : sums(statements), units(statements.readLossUnits())
    {
    }
    MovementSums &sums;
    const MovementSums::LossUnits units;
    std::unordered_map<int, ProductLedger> products;
};

} // namespace stock
