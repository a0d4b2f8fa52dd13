#pragma once

#include "cashreports/stockreportparams.h"

#include <QString>

#include <vector>

// The inputs the stock reports 250 and 251 walk, and how they show a quantity and a unit.
namespace cashreports {

// A product of the farm's catalogue as the stock reports see it, in the order asked.
struct StockProduct {
    int prodCode = 0;
    QString prodName;
    int prodClass = 0;
    bool inUse = true;
    bool hasRecord = false; // a running stock row
    QString scaleName;
    double factor = 0;
    bool isWeight = false;
    bool isVolume = false;
};

// The classes kept in stock.
bool KeptInStock(int prodClass);
// The products the choice walks, in order; `anyProduct` tells whether there were products
// to walk at all (the header is then written even when none is taken).
std::vector<StockProduct> ChosenStockProducts(const QString &farmFolder,
                                              const StockReportParams &params, bool &anyProduct);
// A quantity in standard units in the scale's own unit: divided by the factor for weights and
// volumes (0 without a factor), as it stands otherwise.
double StockQuantityInUnit(double quantity, bool weightOrVolume, double factor);
// The quantity a stock report shows: at two decimals, then in the scale's own unit.
double ShownStockQuantity(double quantity, bool weightOrVolume, double factor);
// "กก." for a unit name that begins "กิโลกรัม", else the name.
QString StockUnitText(const QString &unitName);

} // namespace cashreports
