#pragma once

#include "reporting/reportrun.h"
#include "farmdata/sowunitreader.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace core {
class ProgressWindow;
struct GlobalContext;
} // namespace core
namespace farmdata {
struct PackedSow;
}

// The walk of a sow report over every animal of its scope (the chosen unit, the breeding
// units of the farm or of every farm of the site), one linear pass over each unit's herd
// tables. No widgets and no message boxes: what the user must be told comes back in the
// result.
//
// A report gives a collector per unit; the units' collectors are handed back in the walk's
// order, whatever thread read them, so a report's figures never depend on how many threads
// ran. Units are independent, so they may be read in parallel, each on a thread with its
// own cursors.
namespace sowreports {

// What one unit adds to a report.
class UnitCollector {
public:
    virtual ~UnitCollector() = default;
    // Whether the record (header only, no events yet) is read any further.
    virtual bool Wanted(const farmdata::PackedSow &header) const
    {
        (void)header;
        return true;
    }
    // A wanted record, header and events.
    virtual void AddRecord(const farmdata::PackedSow &sow) = 0;
};

using MakeUnitCollector =
    std::function<std::unique_ptr<UnitCollector>(const farmdata::ReportUnit &unit)>;
// Receives each unit's collector, in the walk's order, on the calling thread's behalf
// (never two at once).
using AddUnitCollector = std::function<void(UnitCollector &collector)>;

struct ScopeWalkOptions {
    // Threads that read units: 0 one per processor (at most one per unit); 1 all on
    // the calling thread, the progress window following every record.
    int threads = 1;
    // The progress window; Esc in it stops the walk after the current record. May be null.
    core::ProgressWindow *progress = nullptr;
    // The window's title for a unit; the same title for every unit when not set.
    std::function<QString(const farmdata::ReportUnit &unit)> title;
    QString fixedTitle;
    // The meter of one unit: its maximum for `count` records, and the position after the
    // n-th. Default: 0 to the record count, at the running record number.
    std::function<int(int count)> meterMax;
    std::function<int(int n, int count)> meterPosition;
};

struct ScopeWalkResult {
    bool cancelled = false;
    QStringList messages; // for the user, in the order met
    qint64 animals = 0;   // records read
    qint64 events = 0;    // event rows of the units read
    int units = 0;
    int threads = 0;
};

// A unit's tables could not be read (a damaged table, ...): the run ends with its message.
class SowWalkError : public reporting::ReportError {
public:
    using ReportError::ReportError;
};

// The progress title of the reports over several units: "กำลังรวบรวมข้อมูลยูนิต ", the
// unit's name and "...".
QString UnitWalkTitle(const farmdata::ReportUnit &unit);
// The progress title of a unit-level report: "กำลังรวบรวมข้อมูลพ่อแม่พันธุ์.....  " and
// the report's words.
QString SowWalkTitle(const QString &report);

// Walks the breeding units of ctx's scope (ctx.ReportLevel with its site, farm and unit).
// A unit whose tables were never made has no animals. Raises SowWalkError when a unit's
// tables fail while read; a cancelled walk hands back the units read so far.
ScopeWalkResult WalkReportScope(const core::GlobalContext &ctx, const MakeUnitCollector &make,
                                const AddUnitCollector &add, const ScopeWalkOptions &options = {});

// The walk of one report: a collector Unit(params) for each unit, each handed to `add` in
// the walk's order. The progress title is `title`, or with an empty one the unit's
// (UnitWalkTitle), unless the options give one.
template <typename Unit, typename Params, typename Add>
ScopeWalkResult WalkUnits(const Params &params, const core::GlobalContext &ctx,
                          ScopeWalkOptions options, const QString &title, Add add)
{
    if (!options.title && options.fixedTitle.isEmpty()) {
        if (title.isEmpty())
            options.title = UnitWalkTitle;
        else
            options.fixedTitle = title;
    }
    return WalkReportScope(
        ctx,
        [&params](const farmdata::ReportUnit &) -> std::unique_ptr<UnitCollector> {
            return std::make_unique<Unit>(params);
        },
        [&add](UnitCollector &collector) { add(static_cast<Unit &>(collector)); }, options);
}

} // namespace sowreports
