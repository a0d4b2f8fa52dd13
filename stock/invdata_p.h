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
    // The movement tables of the farm folder; the herd's units in the site folder.
    MovementSums(const QString &folder, const QString &siteFolder, int herdRef);
    // Reads which of the herd's units' losses leave stock (LossLeavesStock, whatever their
    // status) for the runs that follow: the caller reads them for each change and each stock
    // as at a date, so a unit changed on another workstation is never missed.
    void readOffices();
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
    std::vector<int> tradePasses; // the passes of `rows` that read a trade line's every row
    db::Query prices;
    db::Query last;
    db::Query units;
};

// What one change knows of a product's stock: read once under the change's locks (so another
// workstation's posting before them is always seen), carried forward by each posting of the
// change, and dropped with it (nothing is kept that could go stale). It keeps the rule's
// questions in one place: where a posting stands in replay order, whether the range of
// prices it moves changes how the movements since the count are valued, and what a posting
// leaves once it is on file.
class ProductLedger {
public:
    // Reads the product's range of prices and its last movement (one statement).
    ProductLedger(MovementSums &sums, int prodCode);

    // One posting as the ledger sees it before it is on file: its row, and the range of
    // prices before and after it.
    struct Step {
        MovementEdit edit;
        PostedPrices before;
        PostedPrices after;
        std::optional<std::vector<double>> prices; // the prices one by one, as it leaves them
        bool grew = false; // the range only grew (or stayed)
        bool rangeMoved() const
        {
            return after.known != before.known || after.lowest != before.lowest ||
                   after.highest != before.highest;
        }
    };
    // The step of `edit`: a movement in extends the range; one taken away at an end of the
    // range reads the prices one by one (once for the change).
    Step step(const MovementEdit &edit);
    // Whether the step's row comes last in replay order after the count dated `counted` (one
    // alike the last takes its place after it, as the replay puts it). A row taken back never
    // does.
    bool comesLast(const Step &step, double counted);
    // Whether the ends the step moves change how the movements since `counted` are valued:
    // their rows replayed in memory under both ranges. Nothing the range decided, and a range
    // that only grew: the same values, unread.
    bool rangeMatters(const Step &step, const TCheckInvRec &counted);
    // The movements after the count dated `counted` with the change's postings, in replay
    // order: read once, kept while the count stands.
    const std::vector<StockMovement> &rowsSince(double counted);
    // The change's postings of the product, rows not on file.
    const std::vector<MovementEdit> &edits() const { return m_edits; }

    // What a posting leaves once it is on file.
    enum class Outcome {
        Applied,     // applied to the running row; `held`: what the range decided of it
        Replayed,    // the row is the replay of `rows` (the rows since the count, with it)
        HeldByCount, // dated on or before the count: `rows`, when given, replayed since it
    };
    void record(Step step, Outcome outcome, double counted,
                std::optional<std::vector<StockMovement>> rows = std::nullopt,
                bool held = false);

    std::optional<double> factor; // base units per standard unit of the product's scale

private:
    MovementSums &m_sums;
    int m_prodCode = 0;
    std::vector<MovementEdit> m_edits;
    PostedPrices m_range; // the prices posted in, on file and of the change
    // The same prices one by one: read only once a posting took one of them away at an end of
    // the range (which may then shrink).
    std::optional<std::vector<double>> m_prices;
    bool m_noneOnFile = false;           // the product has no movement on file at all
    std::optional<StockMovement> m_last; // the greatest movement in replay order, while no rows
    std::optional<double> m_rowsAfter; // `m_rows` holds every movement after this count's date
    std::vector<StockMovement> m_rows; // in replay order, with the change's edits
    // Whether the range decided anything of `m_rows` replayed at `m_range` (unknown until they
    // are replayed): while it did not, a wider range values them alike.
    std::optional<bool> m_held;
};

// The stock postings of the active change: the statements it reads with (the data module's,
// prepared once while its set is open: each run reads the files afresh) and its ledgers.
struct ChangeStock {
    explicit ChangeStock(MovementSums &statements) : sums(statements) {}
    MovementSums &sums;
    std::unordered_map<int, ProductLedger> products;
};

} // namespace stock
