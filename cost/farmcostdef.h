#pragma once

#include "cost/farmcostparams.h"
#include "cost/unitcostdef.h"

#include <QString>

namespace farmdata {
struct HerdParams;
}

// The farm statements (reports 206 and 208): the whole farm as one production unit, with a
// catalogue of 108 lines, its groups and maps, and the module state a run computes.
namespace cost {

constexpr int FarmLineCount = 108;
using FarmLineTable = std::array<std::array<double, TableColumns>, FarmLineCount>;

// The lines of the farm catalogue by what they hold; the values are the line numbers. The
// input and payment lines are the unit catalogue's, in its order, nine places up.
namespace FarmLine {
constexpr int FromUnitLine(int unitLine)
{
    return unitLine - (Line::Fuel - 24);
}

constexpr int GiltsBought = 0; // head (class 617)
constexpr int GiltsBoughtWeight = 1;
constexpr int BoarsBought = 2; // head (class 619)
constexpr int BoarsBoughtWeight = 3;
constexpr int SemenBought = 4;       // doses (class 614)
constexpr int WeanersBought = 5;     // head (class 621)
constexpr int NurseryPigsBought = 6; // head (class 622)
constexpr int FinishersBought = 7;   // head (class 623)
constexpr int GiltsBoughtCost = 8;
constexpr int BoarsBoughtCost = 9;
constexpr int SemenBoughtCost = 10;
constexpr int WeanersBoughtCost = 11;
constexpr int NurseryPigsBoughtCost = 12;
constexpr int FinishersBoughtCost = 13;
// Depreciation of the equipment of the units, by unit type.
constexpr int OfficeHouseDepreciation = 14;   // type 51
constexpr int FeedHouseDepreciation = 15;     // type 60
constexpr int SowHouseDepreciation = 16;      // types 52, 54 and 55
constexpr int BoarHouseDepreciation = 17;     // type 53
constexpr int GiltHouseDepreciation = 18;     // type 58
constexpr int NurseryHouseDepreciation = 19;  // type 56
constexpr int FinisherHouseDepreciation = 20; // type 57
constexpr int SaleHouseDepreciation = 21;     // type 59
constexpr int SowDepreciation = 22;
constexpr int BoarDepreciation = 23;

constexpr int Fuel = FromUnitLine(Line::Fuel); // 24, the first input line
constexpr int Lubricants = FromUnitLine(Line::Lubricants);
constexpr int Medicines = FromUnitLine(Line::Medicines);
constexpr int FeedMedicines = FromUnitLine(Line::FeedMedicines);
constexpr int Disinfectants = FromUnitLine(Line::Disinfectants);
constexpr int Vaccines = FromUnitLine(Line::Vaccines);
constexpr int Premix = FromUnitLine(Line::Premix);
constexpr int FeedSupplements = FromUnitLine(Line::FeedSupplements);
constexpr int Consumables = FromUnitLine(Line::Consumables);
constexpr int Feed = FromUnitLine(Line::Feed);
constexpr int FeedIngredients = FromUnitLine(Line::FeedIngredients);
constexpr int Chemicals = FromUnitLine(Line::Chemicals);         // 35
constexpr int Interest = FromUnitLine(Line::Interest);           // 36, the first payment line
constexpr int OtherPayments = FromUnitLine(Line::OtherPayments); // 57, the last

constexpr int TotalCost = 58;
constexpr int SemenSold = 59; // doses (class 616)
constexpr int SemenSoldValue = 60;
constexpr int GiltsSold = 61; // head (class 617)
constexpr int GiltsSoldValue = 62;
constexpr int BoarsSold = 63; // head (class 619)
constexpr int BoarsSoldValue = 64;
constexpr int WeanersSold = 65; // head (class 621)
constexpr int WeanersSoldValue = 66;
constexpr int NurseryPigsSold = 67; // head (class 622)
constexpr int NurseryPigsSoldValue = 68;
constexpr int FinishersSold = 69; // head (class 623)
constexpr int FinishersSoldValue = 70;
constexpr int CulledBoarsSold = 71; // head (class 620)
constexpr int CulledBoarsSoldWeight = 72;
constexpr int CulledBoarsValue = 73;
constexpr int BoarsBoughtAtCullPrice = 74; // weight of boars bought at the culled boars' price
constexpr int CulledSowsSold = 75;         // head (class 618)
constexpr int CulledSowsSoldWeight = 76;
constexpr int CulledSowsValue = 77;
constexpr int GiltsBoughtAtCullPrice = 78; // weight of gilts bought at the culled sows' price
constexpr int DeadPigsSold = 79;           // head (class 625)
constexpr int DeadPigsSoldValue = 80;
constexpr int StuntedPigsSold = 81; // head (class 624)
constexpr int StuntedPigsSoldValue = 82;
constexpr int ByProductsValue = 83; // by-products sold (class 627) and the gains on culled stock
constexpr int TotalSales = 84;
constexpr int NetCost = 85;
constexpr int OutputHead = 86;   // the farm's main product sold
constexpr int OutputWeight = 87; // the same, weight or doses
constexpr int CostPerHead = 88;
constexpr int CostPerWeight = 89;
constexpr int WeightSold = 90; // all pigs sold, with the weight culled above the weight bought
constexpr int FeedValue = 91;  // classes 610 and 615
constexpr int FeedKilograms = 92;
constexpr int FeedCostPerKilogram = 93;
constexpr int FeedConversion = 94;
// Head at the period end; the expense statement turns them into the expense per head.
constexpr int NurseryPigsAtEnd = 95;
constexpr int FinishersAtEnd = 96;
constexpr int BoarsAtEnd = 97;
constexpr int SowsAtEnd = 98;
constexpr int HeadSoldPerSowYear = 99;
constexpr int KilogramsSoldPerSowYear = 100;
constexpr int StockValue = 101; // at the period end
constexpr int StockHoldingCost = 102;
constexpr int BreedingHouseDepreciation = 103; // sow, boar and gilt houses
constexpr int BreedingStockSales = 104;        // semen, gilts and boars sold
constexpr int EarlyIncome = 105;               // sales other than the main product
constexpr int IncomeOverExpenses = 106;        // the expense statement only
constexpr int LastSummed = EarlyIncome;        // lines 0 to this one are summed over the periods
} // namespace FarmLine

// The farm's kind of business (its HerdType, a code of code-book group 1).
namespace HerdKind {
constexpr int FarrowToFinish = 1;
constexpr int FarrowToNursery = 2;
constexpr int FinishingOnly = 3;
} // namespace HerdKind

struct FarmRecord {
    int HerdNumber = 0;
    int HerdType = 0;
    int MainClass = 0;
    PeriodRecord Periods;
};

// The module state: the parameters of the run, the farm's window, the line table the
// computation fills and the layout the writer prints.
struct FcostState : FarmCostParams {
    int ColumnCount = 2;
    bool ExpenseMode = false;
    FarmRecord Farm;
    FarmLineTable Lines{};
    CostLayout Layout;
};

// The stage lengths from the farm's herd parameters.
void SetFarmLags(FarmCostParams &def, const farmdata::HerdParams &params);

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
void SetFarmReportPeriods(FarmCostParams &def, PeriodRecord &periods, int n, double lastDay);
} // namespace FcostProc

} // namespace cost
