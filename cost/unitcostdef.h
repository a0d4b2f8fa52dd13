#pragma once

#include "cost/unitcostparams.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace farmdata {
struct HerdParams;
}

// The cost and expense statements of a unit, a comparison of units and a production
// section: the catalogue of 84 numbered lines, its printed groups, the maps that route a
// transaction to its line, and the module state a run computes. Columns are counted from
// 1: 1..PeriodCount are the periods, PeriodCount + 1 the total; index 0 is never used.
namespace cost {

constexpr int LineCount = 84;
constexpr int MaxPeriods = 12;
constexpr int TableColumns = MaxPeriods + 2; // 0 unused, 12 periods, the total
constexpr int CompareColumns = 52;           // 0 unused, 50 units, the total
constexpr int MaxCompareUnits = 50;

// The lines of the unit catalogue by what they hold; the values are the line numbers, so
// captions, printing order and computations name a line alike.
namespace Line {
constexpr int CulledBoarsSold = 0;       // culled boars sold, head (sales of class 620)
constexpr int CulledBoarsSoldWeight = 1; // culled boars sold, weight
constexpr int CulledSowsSold = 2;        // culled sows sold, head (class 618)
constexpr int CulledSowsSoldWeight = 3;  // culled sows sold, weight
constexpr int GiltsIn = 4;               // replacement gilts transferred in, head
constexpr int SemenIn = 5;               // semen transferred in, doses
constexpr int WeanersIn = 6;             // weaners transferred in, head
constexpr int NurseryPigsIn = 7;         // nursery pigs transferred in, head
constexpr int FinishersIn = 8;           // finishers transferred in, head
constexpr int GiltsBought = 9;           // gilts bought, head (class 617)
constexpr int GiltsWeight = 10;          // weight of the gilts bought and transferred in
constexpr int BoarsBought = 11;          // boars bought, head (class 619)
constexpr int BoarsBoughtWeight = 12;    // weight of the boars bought
constexpr int SemenBought = 13;          // semen bought, doses (class 614)
constexpr int WeanersBought = 14;        // weaners bought, head (class 621)
constexpr int NurseryPigsBought = 15;    // nursery pigs bought, head (class 622)
constexpr int FinishersBought = 16;      // finishers bought, head (class 623)
constexpr int GiltsInCost = 17;          // cost of the gilts transferred in
constexpr int BoarsBoughtCost = 18;
constexpr int GiltsBoughtCost = 19;
constexpr int SemenInCost = 20;
constexpr int WeanersInCost = 21;
constexpr int NurseryPigsInCost = 22;
constexpr int FinishersInCost = 23;
constexpr int SemenBoughtCost = 24;
constexpr int WeanersBoughtCost = 25;
constexpr int NurseryPigsBoughtCost = 26;
constexpr int FinishersBoughtCost = 27;
constexpr int OfficeShare = 28;       // office overhead allocated
constexpr int FeedHouseShare = 29;    // feed-house overhead allocated
constexpr int HouseDepreciation = 30; // buildings and equipment
constexpr int SowDepreciation = 31;
constexpr int BoarDepreciation = 32;
constexpr int Fuel = 33;            // class 608
constexpr int Lubricants = 34;      // class 609
constexpr int Medicines = 35;       // class 601
constexpr int FeedMedicines = 36;   // class 602
constexpr int Disinfectants = 37;   // class 603
constexpr int Vaccines = 38;        // class 604
constexpr int Premix = 39;          // classes 605 and 626
constexpr int FeedSupplements = 40; // class 606
constexpr int Consumables = 41;     // class 607
constexpr int Feed = 42;            // classes 610 and 615
constexpr int FeedIngredients = 43; // class 611
constexpr int Chemicals = 44;       // class 612
constexpr int Interest = 45;        // pay class 805
constexpr int OtherUtilities = 46;  // pay class 801
constexpr int Charity = 47;         // pay class 802
constexpr int Hospitality = 48;     // pay class 803
constexpr int Consulting = 49;      // pay class 804
constexpr int Water = 50;           // pay class 806
constexpr int Electricity = 51;     // pay class 807
constexpr int Telephone = 52;       // pay class 809
constexpr int Supplies = 53;        // pay class 810
constexpr int Contracts = 54;       // pay class 811
constexpr int Vehicles = 55;        // pay class 812
constexpr int Lodging = 56;         // pay class 813
constexpr int Allowances = 57;      // pay class 814
constexpr int Salaries = 58;        // pay class 815
constexpr int Bonuses = 59;         // pay class 816
constexpr int Taxes = 60;           // pay class 817
constexpr int DailyWages = 61;      // pay class 819
constexpr int WeeklyWages = 62;     // pay class 820
constexpr int OutputRewards = 63;   // pay class 822
constexpr int Overtime = 64;        // pay class 821
constexpr int MedicalCare = 65;     // pay class 823
constexpr int OtherPayments = 66;   // every other pay class
constexpr int TotalCost = 67;
constexpr int EarlySalesCount = 68; // output sold before its time
constexpr int EarlySalesValue = 69; // the same, value, with the gains on culled breeding stock
constexpr int CulledBoarsValue = 70;
constexpr int CulledSowsValue = 71;
constexpr int NetCost = 72;
constexpr int OutputHead = 73;   // main product sold or sent out
constexpr int OutputWeight = 74; // the same, weight or doses
constexpr int CostPerHead = 75;
constexpr int CostPerWeight = 76; // per kilogram or per dose
constexpr int OutputValue = 77; // main product sold (per production unit in the expense statements)
constexpr int FeedHouseCosts = 78; // feed-house costs of the period window
constexpr int FeedHouseDepreciation = 79;
constexpr int FeedProduced = 80;       // kilograms the feed house mixed
constexpr int MixedFeedTaken = 81;     // class 615 taken by the unit or section
constexpr int OfficeCosts = 82;        // office costs times the allocation share
constexpr int OfficeDepreciation = 83; // office depreciation times the allocation share
} // namespace Line

using CostLineTable = std::array<std::array<double, TableColumns>, LineCount>;
using ColumnValues = std::array<double, CompareColumns>;

// One printed group: its lines are LineOrder[FirstLine..LastLine] (positions from 1).
struct ReportHead {
    QString Title;
    int FirstLine = 0;
    int LastLine = 0;
    ColumnValues Values{}; // the group's total per column, filled by the writers
    bool PageBreak = false;
};

// Captions, printing order and groups of one statement (the unit catalogue's 84 lines or the
// farm catalogue's 108).
struct CostLayout {
    std::vector<QString> LineCaptions;
    std::vector<int> LineOrder{0};           // position 0 unused
    std::array<ReportHead, 11> LineGroups{}; // 1..10
    int LineGroupCount = 0;
};

// Lines that never enter a group total: head counts and doses, and the summary lines.
bool IsCountLine(int line);

namespace UcostDef {
struct GroupSpec {
    QString title;
    std::vector<int> lines;
    bool pageBreak;
};
// Clears order and groups and sets the groups in order.
void SetGroups(CostLayout &layout, const std::vector<GroupSpec> &groups);
// Wording of the cost statements; working lines have an empty caption.
void InitLineCaptions(CostLayout &layout);
QString CostCaption(int line);
// The cost wording with the expense lines, and lines 73 to 76 by unit type.
void InitExpenseCaptions(CostLayout &layout, int unitType);
void BuildCostLayout(CostLayout &layout);
// summaryLevel 0 titles the summary by section, 1 by unit, anything else leaves it empty.
void BuildExpenseLayout(CostLayout &layout, int unitType, int summaryLevel);
} // namespace UcostDef

// The section windows of a farm's herd parameters.
StageLags LagsFromHerdParams(const farmdata::HerdParams &params);

// Report periods: column k runs from StartDate[k] to EndDate[k]; its data window from
// WindowStart[k]. Dates are day numbers.
struct PeriodRecord {
    std::array<double, TableColumns> WindowStart{};
    std::array<double, TableColumns> StartDate{};
    std::array<double, TableColumns> EndDate{};
};

// What an upstream section passes on in one period: head, weight or doses, and its cost per
// head or dose.
struct TransferSlot {
    int Count = 0;
    double Quantity = 0;
    double UnitCost = 0;
};

// What one block computes: a unit (Active 0) or a production section (Active 1).
struct StageRecord {
    int Active = 0;
    int StageType = 0;
    int UnitNumber = 0;
    int UnitType = 0;
    std::array<double, TableColumns> Share{};
    std::array<int, 11> Classes{}; // main output class first; ends at a value not above 0
    std::array<TransferSlot, TableColumns> Transfers{};
    PeriodRecord Periods;
};

struct StageBlock {
    CostLineTable Lines{};
    StageRecord Record;
};

// The module state: the parameters of the run (which the computations may narrow, a
// comparison to one period and the unit it is on), the blocks the computations fill and the
// layout the writers print.
struct UcostState : UnitCostParams {
    int ColumnCount = 2;
    bool ExpenseMode = false;
    int OfficeUnitNumber = -1;
    int FeedHouseUnitNumber = -1;
    int CompareUnitCount = 0;
    PeriodRecord ComparePeriods;
    int SummaryLevel = 1;

    StageBlock MainBlock, SemenBlock, ReplacementBlock, WeaningBlock, NurseryBlock, FinishingBlock;
    ColumnValues SowCounts{}, BoarCounts{}, ProductionUnits{};
    std::array<ColumnValues, LineCount> CompareTable{};
    CostLayout Layout;

    // The block of a production section (2 to 6); the main block for any other.
    StageBlock &SectionBlock(int stageType);
};

namespace UcostProc {
// Adds one input transaction by its product class; `value` has had the price rule applied.
void AddClassAmount(int prodClass, int column, CostLineTable &table, double value,
                    double stdQuantity, double quantity);
// The line of a pay class: every class outside the map goes to OtherPayments.
int PayLine(int payClass);
// Adds a payment by its pay class.
void AddPayAmount(int payClass, int column, CostLineTable &table, double amount);
// The value of an input row on a unit's own lines: under standard prices, for a class
// outside 617 to 623 with a standard price above 0, StdPrice x standard quantity with the
// sign of the booked value; otherwise the booked value.
double OwnInputValue(int priceType, int prodClass, double stdPrice, double totalValue,
                     double stdQuantity);
// The same for the office and feed-house lines, which know no class exception.
double ServiceInputValue(int priceType, double stdPrice, double totalValue, double stdQuantity);
// The line of a product class in the class map (-1: the class adds nothing).
int ClassLine(int prodClass);
} // namespace UcostProc

} // namespace cost
