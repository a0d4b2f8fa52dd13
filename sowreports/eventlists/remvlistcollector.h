#pragma once

#include "sowreports/eventlist.h"
#include "sowreports/eventlists/remvlistparams.h"

namespace core {
class ProgressWindow;
struct GlobalContext;
} // namespace core
namespace farmdata {
class TSowData;
}

// The collection of the culled breeding stock list (report 37): the sows and boars of the
// unit culled within the period, with the point of the production cycle at which they left.
namespace sowreports {

struct RemvListRec {
    EarNumber SowID;
    quint8 Sex = 0; // 0 sow, 1 boar
    double CullDate = 0;
    int CullType = 0;
    int CullReason = 0;
    int Parity = 0;
    int Point = 0; // 0 no stage event, 1 to 4 the points of RemvPointNames
    int Days = 0;  // from the point's event (or the first event) to the culling
    bool PointLooked = false;
};

struct RemvListResult {
    EventListStore<RemvListRec> store; // sorted: boars first, then by date and ear number
    bool cancelled = false;
};

inline const QString RemvListTitle = QStringLiteral("พ่อแม่พันธุ์คัดทิ้ง");

std::unique_ptr<RemvListResult> CollectRemvList(const RemvListParams &params,
                                                farmdata::TSowData &data,
                                                const core::GlobalContext &ctx,
                                                core::ProgressWindow *progress);

} // namespace sowreports
