#pragma once

#include "cashreports/cashreportkit.h"
#include "cashreports/ingredpriceparams.h"
#include "reporting/reportperiods.h"

#include <array>
#include <vector>

// The input price report: purchase value, quantity and average price of up to twelve
// inputs per period, with a total column.
namespace cashreports {

struct InputPrices {
    QString caption; // name, and " (/" unit ")" when the product was found
    bool found = false;
    // Periods 1..n at 0..n-1, the total column at n.
    std::array<double, 13> value{};
    std::array<double, 13> quantity{};
    std::array<double, 13> average{};
};

struct IngredPriceResult {
    reporting::ReportPeriods periods;
    std::vector<InputPrices> products;
    bool cancelled = false;
};

// Reads the farm's input products (pigs left out), their scales and every "Purchase.DB"
// row of the periods, whatever its marks. Raises db::DbError when a table cannot be read.
IngredPriceResult CollectIngredPrice(const QString &farmFolder, const IngredPriceParams &params,
                                     const reporting::KeepGoing &keepGoing = {});

} // namespace cashreports
