#pragma once

#include "cost/unitcostparams.h"

#include <QString>

// The options of the farm statements (reports 206 and 208) as the form hands them over.
namespace cost {

enum class FarmStatement {
    FarmCost,    // 206
    FarmExpense, // 208
};

struct FarmCostParams {
    FarmStatement Statement = FarmStatement::FarmCost;
    QString FarmName; // the farm reported (the current farm)
    double LastDay = 0;
    int PeriodLength = 1;
    int PeriodUnit = Months;
    int PeriodCount = 1;
    int PriceType = ActualPrice;
    double StockRate = 0; // yearly percentage of the stock value; 0: no stock valuation
    bool WithDepreciation = true;
    bool FixedBreederDepreciation = true;
    // The stage lengths from the farm's herd parameters (SetFarmLags).
    int NurseryDays = 35;
    int FinisherDays = 120;
    int NurseryEndDays = 175;
    int FinisherEndDays = 295;
};

} // namespace cost
