#pragma once

#include "cost/costfarm.h"
#include "cost/unitcostdef.h"

#include <QStringList>

#include <vector>

// The computations of the unit, comparison and section statements on the rows of a farm:
// periods with their biological lags, the units and production sections with their upstream
// sections and overhead shares, the gatherers, depreciation and the final computation.
namespace cost::UcostProc {

// Length of one period in days (1 day, 2 month, 3 year, 4 week).
int PeriodDays(int unit, int length);
// n periods of `length` units ending on `lastDay` (moved to a month's end for months), each
// with a window starting lag - 1 days before the period.
void SetStagePeriods(PeriodRecord &periods, int n, int lag, int length, int unit, double lastDay);
void SetTotalColumn(PeriodRecord &periods, int columnCount);
// The dialogs' variant: no window, and the state's length and unit as PeriodStartDate
// leaves them (weeks become days).
void SetReportPeriods(UnitCostParams &params, PeriodRecord &periods, int n, double lastDay);
void SetReportPeriods(int &length, int &unit, PeriodRecord &periods, int n, double lastDay);
// Columns 1..n whose window holds the date, ascending.
std::vector<int> PeriodsContaining(double date, const PeriodRecord &periods, int n);

// Office and feed house: the first unit of type 51 and 60, -1 when there is none.
void SetServiceUnits(UcostState &def, const CostFarm &farm);
// A unit's weight in period k of the overhead shares.
double AllocationWeight(const CostUnit &unit, const PeriodRecord &periods, int k);
void ComputeAllocationShares(StageRecord &record, const CostFarm &farm, int n);
// Whether a unit of the type is a member of the section's overhead share (the office and the
// feed house are in none).
bool SectionOwnsUnitType(int stageType, int unitType);

void BuildSection(UcostState &def, const CostFarm &farm, int stageType, StageRecord &record, int n,
                  int length, int unit, double lastDay);
void BuildUnit(UcostState &def, const CostFarm &farm, int unitNumber, StageRecord &record, int n,
               bool upstream, int length, int unit, double lastDay);
bool ClassInList(int prodClass, const StageRecord &record);

// Gathering, depreciation and the final computation of one block.
struct Run {
    UcostState &def;
    const CostFarm &farm;
    CostServices &services;
};
// Whether Esc stopped the run.
inline bool cancelled(Run &run)
{
    return run.services.Cancelled();
}
void GatherSection(Run &run, StageBlock &block);
void GatherUnit(Run &run, StageBlock &block);
void CountTransfersIn(Run &run, bool recursive);
void AddTransfersIn(const StageRecord &upstream, CostLineTable &target, int n);
void PassUnitCosts(const CostLineTable &table, StageRecord &record, int n);
// Straight-line depreciation of one equipment row in column k (0 when the row does not
// count there, or when its end falls before its install date).
double EquipmentDepreciation(const CostEquipment &row, const PeriodRecord &periods, int k);
void FixBreederDefaults(farmdata::HerdParams &params);
void FinishCostTable(const UcostState &def, StageBlock &block, bool section);

// Whole statements. Each returns false when Esc stopped it.
bool ComputeUnitCost(Run &run, int unitNumber, int n, double lastDay);
bool ComputeUnitCostLight(Run &run, int unitNumber, int n, double lastDay);
bool ComputeSectionCost(Run &run, int stageType, int n, double lastDay);
// Production units of a unit type or section from its pig count.
int ProductionUnitsOfType(int unitType, const farmtables::TCheckPigRec &pigs);
int ProductionUnitsOfSection(int stageType, const farmtables::TCheckPigRec &pigs);
void CountUnitProductionUnits(Run &run);
void CountSectionProductionUnits(Run &run, const StageBlock &block);
void UnitExpensePerProductionUnit(UcostState &def);
void SectionExpensePerProductionUnit(UcostState &def, StageBlock &block);

// The comparisons fill def.CompareTable; they return the names not found in the unit table.
struct CompareOutcome {
    bool completed = false;
    QStringList missing;
};
CompareOutcome ComputeCostCompare(Run &run);
CompareOutcome ComputeExpenseCompare(Run &run);
void CompareCostTotals(UcostState &def);

} // namespace cost::UcostProc
