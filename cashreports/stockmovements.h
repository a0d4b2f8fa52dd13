#pragma once

#include <QSet>
#include <QString>

#include <memory>
#include <vector>

// The movements of one input within a period as the stock reports read them: each movement
// table through its (product, date) index, so a run reads only the rows of its period.
namespace cashreports {

// A quantity (base units) and its value.
struct StockFigures {
    double quantity = 0;
    double value = 0;
};

// One movement; `event` is the stock card's event code (11 purchase, 12 return, 13 feed
// made, 21 sale, 22 withdrawal, 23 loss, 24 used in feed, 98 a value the stock's rule set,
// 99 stock count).
struct StockEvent {
    int event = 0;
    double date = 0;
    double amount = 0; // base units (the counted stock for a count)
    double value = 0;
    double valueDrawn = 0;
    bool drawnStored = false; // a sale that stored the value it drew (0 is a value drawn)
    bool getGoody = true;
    bool goInvt = true; // also false for a loss that does not leave stock
    int targetUnit = 0;
    // Purchases and sales change the stock only when delivered and meant for stock.
    bool moves() const { return getGoody && goInvt; }
    bool incoming() const { return event >= 11 && event <= 13; }
    bool outgoing() const { return event >= 21 && event <= 24; }
    // The value a movement takes out of stock: a sale's drawn value when it stored one (older
    // files may leave it empty: then its sale value).
    double valueOut() const { return event == 21 && drawnStored ? valueDrawn : value; }
};

class StockMovements {
public:
    // The farm's movement tables, days `firstDay` to `lastDay` both included; a purchase or
    // sale on the day it was received or sent. A loss moves stock only at a unit of the herd
    // whose losses leave stock (farmtables::LossLeavesStock).
    StockMovements(const QString &farmFolder, const QString &siteFolder, int herdRef,
                   double firstDay, double lastDay);
    ~StockMovements();

    // The product's movements in event order, each table's rows in date order; with
    // `counts` its stock counts (event 99) last.
    std::vector<StockEvent> Of(int prodCode, bool counts);

private:
    struct Source;
    std::vector<std::unique_ptr<Source>> m_sources;
    QSet<int> m_offices;
    double m_after; // the day before the first
    double m_upTo;
};

} // namespace cashreports
