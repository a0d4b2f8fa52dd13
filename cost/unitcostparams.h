#pragma once

#include <QStringList>

// The options of the unit statements (reports 202 to 205, 210 and 211) as the form hands
// them over.
namespace cost {

enum PriceKind { ActualPrice = 1, StandardPrice = 2 };
enum PeriodUnitKind { Days = 1, Months = 2, Years = 3, Weeks = 4 };

// Days of the section and unit windows, derived from a farm's herd parameters.
struct StageLags {
    int NurseryDays = 35;
    int FinisherDays = 120;
    int SowCycleDays = 140;
    int NurseryEndDays = 175;
    int GiltRearingDays = 60;
};

enum class UnitStatement {
    UnitCost,           // 202
    UnitCostCompare,    // 203
    UnitExpense,        // 204
    UnitExpenseCompare, // 205
    StageCost,          // 210
    StageExpense,       // 211
};

struct UnitCostParams {
    UnitStatement Statement = UnitStatement::UnitCost;
    double LastDay = 0;
    int PeriodLength = 1;
    int PeriodUnit = Months;
    int PeriodCount = 1;
    int PriceType = ActualPrice;
    bool WithDepreciation = true;
    bool FixedBreederDepreciation = true;
    int StageType = 2; // the production section of 210 and 211
    bool PrintAllStages = false;
    StageLags Lags;
    QStringList CompareUnitNames; // the units of 203 and 205, in column order
    int UnitRef = 0;              // the unit of 202 and 204 (the program's current unit)
};

} // namespace cost
