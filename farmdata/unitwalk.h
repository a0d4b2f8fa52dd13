#pragma once

#include "farmdata/unittables.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>

namespace farmdata {

struct PackedSow;

// Threads for a walk over `units` units: `requested`, or with 0 one per processor; never
// more than the units, at least one.
int WalkThreads(int requested, int units);

// The walk of the report engines over the units of a scope: each unit read apart (on a
// worker thread with its own cursors when there are several threads), and handed back in
// the units' order whatever thread read it, so that figures never depend on the number of
// threads. What a unit's reading gives is kept by the caller (one part per unit); the walk
// runs the workers, catches a unit's failure, and hands the units back in order.
struct UnitWalkHooks {
    // Reads unit i into its part. Made once per thread, on that thread, so that each thread
    // keeps its own record buffers. May raise db::DbError or std::exception: that unit then
    // fails with the error's text.
    std::function<std::function<void(std::size_t unit)>()> worker;
    // Takes unit i's part, with the failure of its reading (empty when none), in the units'
    // order and never two at once. A unit skipped after a stop comes with nothing read.
    std::function<void(std::size_t unit, const QString &failure)> finish;
    // With several threads, on the calling thread about every tenth of a second: the unit
    // started last and the units finished so far. False stops the walk (Esc in the window).
    std::function<bool(std::size_t started, std::size_t finished)> watch;
};

class UnitWalk {
public:
    // Walks units 0 .. units-1 on `threads` threads (1: all on the calling thread). Stopped
    // walks hand back what was read before the stop.
    void run(std::size_t units, int threads, const UnitWalkHooks &hooks);
    // Stops after the record being read (any thread may ask).
    void stop() { m_stop = true; }
    bool stopped() const { return m_stop.load(std::memory_order_relaxed); }
    // For the loops of a worker: whether to go on.
    const std::atomic<bool> &stopFlag() const { return m_stop; }

private:
    std::atomic<bool> m_stop{false};
};

// What reading the animals of one unit gave.
struct UnitAnimals {
    QString openError; // the unit's tables could not be opened (nothing read)
    qint64 animals = 0;
    qint64 events = 0; // event rows passed
};

// Reads every animal of a unit in one pass (farmdata::SowUnitReader), until the walk stops.
// `wanted` turns a header down before its events are read (null: every record); `record`
// gets each record read, with whether it was wanted, its number and the unit's count of
// headers, and returns false to stop the walk. Database errors are raised.
UnitAnimals ReadUnitAnimals(const QString &farmFolder, const QString &unitName, PackedSow &sow,
                            UnitWalk &walk,
                            const std::function<bool(const PackedSow &header)> &wanted,
                            const std::function<bool(PackedSow &sow, bool wanted, int n,
                                                     int count)> &record);

} // namespace farmdata
