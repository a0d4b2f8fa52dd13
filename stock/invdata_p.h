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

// The movements of the stock as at a date, as prepared statements over the farm's movement
// tables: the product's rows after the count up to the date, the range of the prices it was
// posted in at, and its last movement in replay order. Each reads through the product index
// of every table and hands the program only what the rule needs.
// Shared by the entry side (TInvData) and the report side (TCostData).
struct MovementSums {
    // `offices`: the units whose losses count against the stock.
    MovementSums(const QString &folder, const QList<int> &offices);
    // The product's movements dated after `counted` up to `date`, in replay order; with
    // `outside`, the prices posted in outside them (older and later rows, counts) join it.
    std::vector<StockMovement> movements(int prodCode, double counted, double date,
                                         PostedPrices *outside = nullptr);
    // The product's greatest movement on file in replay order, whatever its date; `range`
    // takes the range of the prices it was posted in at (its movements in and counts,
    // whatever their date), read in the same statement as one aggregate row.
    std::optional<StockMovement> lastMovement(int prodCode, PostedPrices &range);
    // Replays the product's movements after `counted` up to `date` onto the record (the
    // count, in stored units) through the running stock's rule (ReplayMovements).
    void replay(int prodCode, double counted, double date, TCheckInvRec &record,
                bool saleAtAverage = false);
    // The prices the product was posted in at on file one by one, for a caller that must
    // take one of them away.
    std::vector<double> storedPrices(int prodCode);
    // `posted` with the prices of the product's movements in that `edits` add or take away.
    static std::vector<double> pricesWith(std::vector<double> posted, int prodCode,
                                          const std::vector<MovementEdit> &edits);
    static PostedPrices rangeOf(const std::vector<double> &posted);
    // Whether a price on file is the one a movement in was posted at (as values round).
    static bool samePrice(double stored, double price);

    db::Query rows;
    db::Query prices;
    db::Query last;
};

// What one change knows of a product's stock: read once under the change's locks (so another
// workstation's posting before them is always seen), carried forward by each posting of the
// change, and dropped with it (nothing is kept that could go stale).
struct ProductLedger {
    std::vector<MovementEdit> edits; // the change's postings of the product, rows not on file
    std::optional<PostedPrices> range; // the prices posted in, on file and of the change
    // The same prices one by one: read only once a posting took one of them away at an end of
    // the range (which may then shrink).
    std::optional<std::vector<double>> prices;
    bool noneOnFile = false;           // the product has no movement on file at all
    std::optional<StockMovement> last; // the greatest movement in replay order, while no rows
    std::optional<double> rowsAfter; // `rows` holds every movement after this count's date
    std::vector<StockMovement> rows; // in replay order, with the change's edits
    // Whether the range decided anything of `rows` replayed at `range` (unknown until they are
    // replayed): while it did not, a wider range values them alike.
    std::optional<bool> held;
    std::optional<double> factor; // base units per standard unit of the product's scale
};

// The stock postings of the active change: the statements it reads with (the data module's,
// prepared once while its set is open: each run reads the files afresh) and its ledgers.
struct ChangeStock {
    explicit ChangeStock(MovementSums &statements) : sums(statements) {}
    MovementSums &sums;
    std::unordered_map<int, ProductLedger> products;
};

} // namespace stock
