#pragma once

#include "cost/ucostdef.h"

#include <QString>

namespace farmdata {
struct HerdParams;
}

// The farm statements (reports 206 and 208): the whole farm as one production unit, with a
// catalogue of 108 lines, its groups and maps, and the module state the farm dialogs set.
namespace cost {

constexpr int FarmLineCount = 108;
using FarmLineTable = std::array<std::array<double, TableColumns>, FarmLineCount>;

struct FarmRecord {
    int HerdNumber = 0;
    int HerdType = 0;
    int MainClass = 0;
    PeriodRecord Periods;
};

struct FcostState {
    QString FarmName; // the farm reported (the current farm)
    double LastDay = 0;
    int PeriodLength = 1;
    int PeriodUnit = Months;
    int PeriodCount = 1;
    int ColumnCount = 2;
    int PriceType = ActualPrice;
    double StockRate = 0; // yearly percentage of the stock value; 0: no stock valuation
    bool WithDepreciation = true;
    bool FixedBreederDepreciation = true;
    bool ExpenseMode = false;
    int NurseryDays = 35;
    int FinisherDays = 120;
    int NurseryEndDays = 175;
    int FinisherEndDays = 295;
    FarmRecord Farm;
    FarmLineTable Lines{};
    CostLayout Layout;
};

// The stage lengths from the farm's herd parameters.
void SetFarmLags(FcostState &def, const farmdata::HerdParams &params);

namespace FcostDef {
void InitFarmCaptions(CostLayout &layout, bool expense);
void BuildFarmCostLayout(CostLayout &layout);
void BuildFarmExpenseLayout(CostLayout &layout);
} // namespace FcostDef

namespace FcostProc {
// The farm maps; `value` has had the price rule applied.
void AddFarmClassAmount(int prodClass, int column, FarmLineTable &t, double value,
                        double stdQuantity, double quantity);
void AddFarmPayAmount(int payClass, int column, FarmLineTable &t, double amount);
void AddFarmSaleAmount(int prodClass, int mainClass, int column, FarmLineTable &t,
                       double totalValue, double stdQuantity, double quantity);
// Standard value only for classes outside 617 to 623, with the sign of the booked value.
double FarmInputValue(int priceType, int prodClass, double stdPrice, double totalValue,
                      double stdQuantity);
// The line of a unit type's equipment depreciation (-1 for none).
int EquipmentLine(int unitType);
void FinishFarmTable(FcostState &def);
// The farm dialogs' periods (no window); weeks in the state become days.
void SetFarmReportPeriods(FcostState &def, PeriodRecord &periods, int n, double lastDay);
} // namespace FcostProc

} // namespace cost
