#pragma once

#include "db/query.h"
#include "stock/stockperiod.h"
#include "stock/stockrule.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace farmdata {
class StockLossUnits;
}

namespace stock {

// The one reader of a product's movements: prepared statements over the farm's movement
// tables, each read through a product index (a purchase or sale by the day it moved stock,
// through its date and its receipt index), handed to the program as numbers in replay order.
// What a row is worth is decided here and in the replay (PostMovement) only: a row's stored
// value, or for a sale that never stored what it drew the average at its place. The running
// row's postings (TInvData), both stocks as at a date, the stock reports (TCostData) and the
// finance archive's counts all read through it.
class MovementReader {
public:
    // The movement tables of the farm folder; the herd's units in the site folder.
    MovementReader(const QString &folder, const QString &siteFolder, int herdRef);
    ~MovementReader();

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
    // out apart (quantities and values positive), and how many are left to the average (their
    // values are in no sum).
    struct Sums {
        double inUnit = 0, inStd = 0, inValue = 0;
        double outUnit = 0, outStd = 0, outValue = 0;
        double leftToAverage = 0;
        void add(const StockMovement &row);
    };
    Sums sums(const LossUnits &units, int prodCode, double after, double before);
    // The product's greatest movement on file in replay order, whatever its date.
    std::optional<StockMovement> lastMovement(const LossUnits &units, int prodCode);
    // Replays the product's movements after `counted` up to `date` onto the record (the count,
    // in stored units) through the running stock's rule (ReplayMovements).
    void replay(const LossUnits &units, int prodCode, double counted, double date,
                TCheckInvRec &record);
    // Every row of the product's movement tables dated from `firstDay` to `lastDay` (a
    // purchase or sale by its stock day), those that move no stock too, in replay order, each
    // as a report shows it and as the replay takes it.
    const std::vector<PeriodRow> &periodRows(const LossUnits &units, int prodCode, double firstDay,
                                             double lastDay);

    // Whether the product was posted in (a movement in, a count) at `price` a standard unit
    // or above, whatever the date: found through the first such row.
    bool pricedFrom(int prodCode, double price);
    // The highest price the product was posted in at; none when it never was.
    std::optional<double> highestPrice(int prodCode);
    // The same prices one by one, for a change that took one of them away.
    std::vector<double> storedPrices(int prodCode);

private:
    // A statement prepared when it is first run: a posting runs only a few of them.
    struct Statement {
        explicit Statement(const QString &folder);
        db::Query &operator()();
        db::Query query;
        QString sql; // until prepared
    };
    // The rows of a prepared statement of movements, in replay order.
    const std::vector<StockMovement> &readMovements(db::Query &query);

    std::unique_ptr<farmdata::StockLossUnits> m_lossUnits;
    Statement m_rows, m_rowsFrom, m_sums, m_last, m_period, m_from, m_highest, m_prices;
    std::vector<int> m_events;     // the card's event of each pass, by pass number
    std::vector<bool> m_toAverage; // whether a pass's empty value is left to the average
    // The room of the reads, kept between them, so that a long history is not allocated
    // afresh each time.
    std::vector<double> m_cells;
    std::vector<StockMovement> m_found, m_merged;
    std::vector<PeriodRow> m_periodFound, m_periodMerged;
};

} // namespace stock
