#pragma once

#include "cashreports/cashreportkit.h"
#include "cashreports/stockproducts.h"
#include "core/global.h"
#include "stock/stockperiod.h"

#include <QHash>

// Report 251's collection, the stock card of the inputs of one farm: for every chosen input
// its opening and each movement of the period in date and event order. The events pass
// through the work tables "StockCardHead.db" and "StockCardBody.db" of the private work
// folder, which are held exclusively for the run and left empty. No widgets and no message
// boxes.
namespace cashreports {

constexpr int StockCardOpening = 1; // the event of the opening line

using stock::StockEvent;

// A quantity (base units) and its value.
struct StockFigures {
    double quantity = 0;
    double value = 0;
};

struct StockCardProduct {
    int prodCode = 0;
    QString prodName;
    QString unitName; // "กก." for a name that begins "กิโลกรัม"
    bool weightOrVolume = false;
    double factor = 0;
    std::vector<StockEvent> events; // in date and event order; none without an opening
};

// One product's card as its lines add up: the opening, what was received and issued (a sale
// at the value it drew), the balance after each line (a count sets it; a value the stock's
// rule set moves it, neither received nor issued), and what counts and the rule changed: the
// reconciliation.
struct StockCardFigures {
    using Figures = StockFigures;
    Figures opening, received, issued, balance;
    void apply(const StockEvent &e);
    Figures adjustment() const; // the balance less opening + received - issued
};

// Whether a line of the card prints: every line but a value the stock's rule set that would
// print 0.00 in every cell, the noise of a quantity drawn to exactly zero (0.3 - 0.1 - 0.1 -
// 0.1 kg), which stays in the balance and the reconciliation.
bool StockCardLinePrints(const StockEvent &e, bool weightOrVolume, double factor);

struct StockCardResult {
    std::vector<StockCardProduct> products; // in the order taken
    QHash<int, QString> unitNames;          // the site's units by number
    bool cancelled = false;
};

// Gathers the chosen products' openings and movements into the work tables (emptied first)
// and reads them back in product, date and event order; the work tables are emptied again
// however the run ends. Raises db::DbError when the tables cannot be opened (held by another
// run of this workstation).
StockCardResult CollectStockCard(core::GlobalContext &ctx, const StockReportParams &params,
                                 const reporting::KeepGoing &keepGoing = {});

} // namespace cashreports
