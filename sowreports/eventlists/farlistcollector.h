#pragma once

#include "sowreports/eventlist.h"
#include "sowreports/eventlists/farlistparams.h"

namespace core {
class ProgressWindow;
struct GlobalContext;
} // namespace core
namespace farmdata {
class TSowData;
}

// The collection of the farrowed sows list (report 40): every farrowing of the unit within
// the period that passes the condition, how its nursing ended, and the farrowing totals.
namespace sowreports {

struct FarListRec {
    EarNumber SowID;
    double FarrowDate = 0;
    int Parity = 0;
    int BornAlive = 0;
    int Stillborn = 0;
    int Mummified = 0;
    float LitterWeight = 0;
    float AvgBirthWeight = 0;
    quint8 NursingStatus = 0; // 0 no result yet, 1 weaned, 2 nursing stopped
    int Weaned = 0;
};

// Every farrowing that passes the condition counts here, also one the full store dropped.
// Dates are 0 while no farrowing gave one.
struct FarListTotals {
    float totalBorn = 0;
    float bornAlive = 0;
    float stillborn = 0;
    float mummified = 0;
    int littersWithWeight = 0;
    float weight = 0;
    int sowsWeaned = 0;
    int pigletsWeaned = 0;
    int netFostering = 0;
    double firstService = 0, lastService = 0;
    double firstWeaning = 0, lastWeaning = 0;
};

struct FarListResult {
    EventListStore<FarListRec> store; // sorted by farrowing date and ear number
    FarListTotals totals;
    bool cancelled = false;
};

inline const QString FarListTitle = QStringLiteral("แม่พันธุ์ที่เข้าคลอด");

std::unique_ptr<FarListResult> CollectFarList(const FarListParams &params, farmdata::TSowData &data,
                                              const core::GlobalContext &ctx,
                                              core::ProgressWindow *progress);

} // namespace sowreports
