#pragma once

#include "sowreports/eventlists/entlistparams.h"
#include "sowreports/eventlist.h"

namespace core {
class ProgressWindow;
struct GlobalContext;
} // namespace core
namespace farmdata {
class TSowData;
}

// The collection of the herd entries list (report 42): the sows and boars of the unit whose
// first event lies within the period, optionally of one breed or source.
namespace sowreports {

struct EntryRecord {
    EarNumber SowID;
    double EntryDate = 0;
    quint8 Sex = 0; // 0 sow, 1 boar
    EarNumber Source;
    EarNumber Breed;
    quint8 Status = 0;
    double LastEvent = 0;
    quint8 LastParity = 0;
};

struct EntListResult {
    EventListStore<EntryRecord> store; // sows first, then by entry date and ear number
    bool cancelled = false;
};

inline const QString EntListTitle = QStringLiteral("พ่อแม่สุกรเข้าฝูง");

std::unique_ptr<EntListResult> CollectEntList(const EntListParams &params, farmdata::TSowData &data,
                                              const core::GlobalContext &ctx,
                                              core::ProgressWindow *progress);

} // namespace sowreports
