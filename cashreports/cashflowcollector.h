#pragma once

#include "cashreports/cashflowparams.h"

#include <array>

namespace core {
class ProgressWindow;
struct GlobalContext;
} // namespace core
namespace farmdata {
struct PackedSow;
}

// Report 219's collection: the history passes over purchases, sales, payments and receipts,
// and the forecast (the pig sales predicted from the herd, the other rows from the
// history's amounts per day). No widgets and no message boxes.
namespace cashreports {

// The diagnostic counts of one stage's breeding group.
struct MatingGroup {
    int kind = 0; // 0 finisher, 1 nursery
    ColumnDates mateStart{}, mateEnd{};
    ColumnDates firstService{}, lastService{};
    int groupPeriods = 0, firstPeriod = 0, lastPeriod = 0;
    std::array<int, CashFlowMaxColumns + 1> sowsMated{}, sowsFarrowed{}, sowsWeaned{},
        pigletsWeaned{};
};

// The windows of one stage per forecast period.
struct ForecastStage {
    int kind = 0; // 0 finisher, 1 nursery
    std::array<int, CashFlowMaxColumns + 1> source{};
    ColumnDates finStart{}, finEnd{}, nurStart{}, nurEnd{}, farStart{}, farEnd{}, mateStart{},
        mateEnd{};
};

// What the computation produced.
struct CashFlowResult {
    CashPeriods history;
    CashPeriods forecastPeriods;
    CashFlowTable historyTable{};
    CashFlowTable forecastTable{};
    std::array<double, CashFlowRows> perDay{};
    ForecastStage finisherStage, nurseryStage;
    MatingGroup finisherGroup, nurseryGroup;
    bool forecastMade = false;
    bool sowsRead = false; // the sow histories were walked
    bool cancelled = false;
};

// The whole computation: history, and the forecast when wanted. Reads the farm of the
// context; the sow walk loads each unit's herd parameters into the program-wide block
// (the caller keeps a farmdata::HerdParamsKeeper). Raises ReportError or the table layer's
// errors; Esc in `progress` (may be null) sets `cancelled`.
CashFlowResult CollectCashFlow(const CashFlowParams &params, core::GlobalContext &ctx,
                               core::ProgressWindow *progress);

// Parts of the collection, for tests.
void BuildForecastStages(const CashFlowParams &params, CashFlowResult &result);
void ForecastMoneyRows(const CashFlowParams &params, CashFlowResult &result);
// Counts the services of one animal into the group's windows (a heat counts once).
void CountGroupServices(MatingGroup &group, const farmdata::PackedSow &record);
// Nursery periods whose matings lie after the working date take the piglets weaned of the
// period whose mating window holds the day one breeding cycle earlier (0 when none).
void CarryOldData(const CashFlowParams &params, CashFlowResult &result);
// Farrowed, weaned sows and piglets of sows mated: each step on the unrounded one before.
void BreedingCounts(const CashFlowParams &params, int sowsMated, int &farrowed, int &weaned,
                    int &piglets);

} // namespace cashreports
