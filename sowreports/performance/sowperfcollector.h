#pragma once

#include "reporting/reportrun.h"
#include "core/global.h"
#include "sowreports/performance/inputusage.h"
#include "sowreports/performance/sowperfblocks.h"
#include "sowreports/performance/sowperfparams.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace core {
class ProgressWindow;
}
namespace farmdata {
struct HerdParams;
}

// The sow performance collection of the herd performance reports 1 to 6: every sow and boar
// of the report scope (a unit, a farm, a site, or the compared units, farms or sites) summed
// into the accumulators, and each breeding unit's input usage with them. No widgets and no
// message boxes: what the user must be told comes back in the result.
//
// Breeding units are independent of each other, so they are read in parallel, each on a
// thread with its own cursors. Each unit is summed into a part of its own and the parts are
// added in the walk's order, so the totals do not depend on how many threads ran.
namespace sowreports {

inline const QString CollectTitle = QStringLiteral("กำลังรวบรวมข้อมูลพ่อแม่พันธุ์.....");
inline const QString InputTitle = QStringLiteral("กำลังเก็บข้อมูลการใช้ปัจจัยการผลิต.....");

struct SowPerfRunOptions {
    // Threads that read units: 0 one per processor (at most one per unit); 1 all on
    // the calling thread, with the progress window updated record by record.
    int threads = 0;
    // The progress window (title, panels, meter); Esc in it stops the walk. May be null.
    core::ProgressWindow *progress = nullptr;
    // Makes the reader of a farm's stock tables (each unit gets its own); default TRp2Data.
    std::function<std::unique_ptr<StockMovementSource>()> stockSource;
    // The herd parameters in force for a report on one unit; null: the program's. Farm and
    // site walks read each unit's parameter file instead.
    const farmdata::HerdParams *herdParams = nullptr;
};

struct SowPerfResult {
    bool cancelled = false;
    QStringList messages;  // for the user, in the order met (error boxes)
    QStringList FeedNames; // captions of feeds 1 to 5
    qint64 animals = 0;    // records read
    qint64 records = 0;    // records collected
    qint64 events = 0;     // event rows of the units walked
    int units = 0;
    int threads = 0;
};

// A failure while reading (a damaged table, ...): the report run ends with its message.
class SowPerfError : public reporting::ReportError {
public:
    using ReportError::ReportError;
};

// Clears the blocks and collects the report `kind` over the scope of `ctx` (its site, farm
// and unit members and ReportLevel; for kinds 4 to 6 the names of params.ColumnNames). With
// params.ShowDetails, report 1 writes the details file into ctx.zqPrivateDir. Raises
// SowPerfError when a table cannot be read; a cancelled walk leaves partial totals.
SowPerfResult CalculateSowPerformance(SowPerfKind kind, const SowPerfParams &params,
                                      SowPerfBlocks &blocks, const core::GlobalContext &ctx,
                                      const SowPerfRunOptions &options = {});

} // namespace sowreports
