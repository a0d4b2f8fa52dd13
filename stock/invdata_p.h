#pragma once

#include "db/query.h"
#include "stock/invdata.h"
#include "stock/stockrule.h"

#include <QString>

#include <optional>
#include <unordered_map>
#include <vector>

// Helpers shared by the stock data module's source files.
namespace stock {

// The movements of a product as prepared statements over the farm's movement tables, read
// through each table's product index (a purchase or sale by the day it moved stock, through
// its date and its receipt index) and handed to the program as numbers only. Shared by the
// entry side (TInvData) and the report side (TCostData).
struct MovementSums {
    // The movement tables of the farm folder; the herd's units in the site folder.
    MovementSums(const QString &folder, const QString &siteFolder, int herdRef);

    // Which of the herd's units' losses leave stock, as read for one run (a change, a stock as
    // at a date): every read of the movements takes it, so none can miss a unit changed on
    // another workstation.
    struct LossUnits {
        QString list; // ",3,7,"
    };
    LossUnits readLossUnits() const;

    // The product's movements dated after `after` up to `upTo`, in replay order.
    std::vector<StockMovement> movements(const LossUnits &units, int prodCode, double after,
                                         double upTo);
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

    QString siteFolder;
    int herdRef = 0;
    db::Query rows;
    db::Query last;
    db::Query from;
    db::Query highest;
    db::Query prices;
};

// What one change knows of a product's stock: read once under the change's locks (so another
// workstation's posting before them is always seen), carried forward by each posting of the
// change, and dropped with it (nothing is kept that could go stale). It answers the rule's
// questions: where a posting stands in replay order, the rows a posting that does not come
// last is replayed with, and the highest price a draw may be stored at.
class ProductLedger {
public:
    ProductLedger(MovementSums &sums, const MovementSums::LossUnits &units, int prodCode);

    // Whether `row` comes after every movement after the count dated `counted` (one alike the
    // last takes its place after it, as the replay puts it). A row taken back never does.
    bool comesLast(const MovementEdit &edit, double counted);
    // The movements after the count dated `counted` with the change's postings, in replay
    // order: read once, kept while the count stands.
    const std::vector<StockMovement> &rowsSince(double counted);
    // The movements after `after` up to `upTo` with the change's postings, read afresh.
    std::vector<StockMovement> rowsBetween(double after, double upTo);
    // `value` of a draw of `stdUnit` (positive, stored units), at most the quantity at the
    // highest price the product was posted in at (on file and in the change).
    double capped(double value, double stdUnit);
    // A posting once it is on file; `replayed`, when given, are the rows since the count with
    // it (what rowsSince gives from now on).
    void record(const MovementEdit &edit, double counted,
                std::optional<std::vector<StockMovement>> replayed = std::nullopt);

    std::optional<double> factor; // base units per standard unit of the product's scale

private:
    MovementSums &m_sums;
    const MovementSums::LossUnits &m_units;
    int m_prodCode = 0;
    std::vector<MovementEdit> m_edits;
    bool m_lastRead = false;
    std::optional<StockMovement> m_last; // the greatest movement in replay order, while no rows
    std::optional<double> m_rowsAfter;   // `m_rows` holds every movement after this count's date
    std::vector<StockMovement> m_rows;   // in replay order, with the change's edits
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
