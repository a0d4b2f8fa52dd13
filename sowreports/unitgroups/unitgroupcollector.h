#pragma once

#include "core/global.h"
#include "sowreports/unitgroups/unitindicators.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace core {
class ProgressWindow;
}

// The collection of the unit-group reports 51 and 52: every herd record of each unit of a
// group read once, and added into one column per period of the run. No widgets and no
// message boxes: what must be asked goes through the caller's question routine.
//
// Units are independent of each other, so they are read in parallel, each on a thread with
// its own cursors; the result keeps the group's order whatever the number of threads.
namespace sowreports {

// Whether the herd tables of a unit are in the farm folder (on this platform the header and
// the event table files).
bool UnitFilesExist(const QString &farmFolder, const QString &unitName);

// The questions of a unit that cannot be reported (the unit's name in place of %1).
QString MissingUnitFilesQuestion(const QString &unitName);
QString UnitFailureQuestion(const QString &unitName);
inline const QString UnitCollectTitle = QStringLiteral("กำลังรวบรวมข้อมูลยูนิต ");

struct UnitGroupRunOptions {
    // Threads that read units: 0 one per processor (at most one per unit).
    int threads = 0;
    // The progress window; Esc in it stops the run. May be null.
    core::ProgressWindow *progress = nullptr;
    // The herd parameters' weight switch for the adjusted litter weight.
    bool weightsInPounds = false;
    // Asked about a unit that cannot be reported: true goes on without it, false stops the
    // run. Without one the run stops.
    std::function<bool(const QString &question)> askContinue;
    // A unit whose reading fails ends the run with UnitGroupError (report 52) instead of
    // the question (report 51).
    bool failureEndsRun = false;
};

// A unit collected: its name and one column of summed rows per period of the run.
struct CollectedUnit {
    QString UnitName;
    std::vector<UnitResult> columns;
};

struct UnitGroupCollection {
    std::vector<CollectedUnit> units; // in the group's order, skipped units left out
    int skipped = 0;
    bool cancelled = false; // Esc
    bool stopped = false;   // a question answered No
    qint64 animals = 0;     // records read
    qint64 records = 0;     // records summed
    qint64 events = 0;      // event rows of the units read
    int threads = 0;
    bool completed() const { return !cancelled && !stopped; }
};

// A unit's failure that ends a run; the message is the user's.
class UnitGroupError : public std::runtime_error {
public:
    explicit UnitGroupError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Collects the units of `units` (names of the group, in order) of the farm of `ctx` (its
// site folder, farm folder and HerdRef) over `periods`. A name that is no breeding unit of
// the farm is a unit whose tables are missing: nothing else ever becomes a path. Records
// whose last event lies more than 200 days before the first period are not summed (boars
// of status 10 and records without a last event excepted). Raises db::DbError when the
// farm's unit list cannot be read, UnitGroupError as options say.
UnitGroupCollection CollectUnitGroup(const QStringList &units,
                                     const reporting::ReportPeriods &periods,
                                     const core::GlobalContext &ctx,
                                     const UnitGroupRunOptions &options = {});

} // namespace sowreports
