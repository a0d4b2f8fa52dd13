#pragma once

#include "sowreports/eventlist.h"
#include "sowreports/eventlists/weanlistparams.h"

namespace core {
class ProgressWindow;
struct GlobalContext;
} // namespace core
namespace farmdata {
class TSowData;
}

// The collection of the weaned sows list (report 39): every nursing period of the unit that
// ended within the period (a sow's own litter weaned or given up, a litter taken in and
// weaned or given up), and the weaning totals of the period.
namespace sowreports {

struct WeanListRec {
    EarNumber SowID;
    quint8 Parity = 0;
    quint8 StartKind = 0; // 0 unknown, 1 farrowed, 2 taken in
    double StartDate = 0;
    int StartCount = 0;
    int NetFostered = 0;
    int EndCount = 0;
    double EndDate = 0;
    quint8 EndKind = 0; // 0 unknown, 1 weaned, 2 nursing stopped
    float AvgWeanWeight = 0;
    float AvgWeanAge = 0;
    quint8 Status = 0;
};

// Every nursing period that ends in the period counts here, whatever the condition and the
// store's room.
struct WeanListTotals {
    float littersWeaned = 0;
    float pigletsWeaned = 0;
    float pigletsWithWeight = 0;
    float weight = 0;
    float sowsFarrowedWeaned = 0;
    float bornAlive = 0;
    float netFostering = 0;
    float pigletsForMortality = 0;
    float ageSum = 0;
};

struct WeanListResult {
    EventListStore<WeanListRec> store; // sorted by end date, then status
    WeanListTotals totals;
    bool cancelled = false;
};

inline const QString WeanListTitle = QStringLiteral("แม่พันธุ์ที่หย่านม");

std::unique_ptr<WeanListResult> CollectWeanList(const WeanListParams &params,
                                                farmdata::TSowData &data,
                                                const core::GlobalContext &ctx,
                                                core::ProgressWindow *progress);

} // namespace sowreports
