/*
 * Walks every report unit in scope, reads each unit's sow records into a collector made for that
 * unit, and hands the filled collectors back to the caller strictly in unit order. Walk::run lists
 * the units and chooses one thread or several. With one thread, runHere reads the units in the
 * calling thread and shows progress per record. With several, runThreads lets workers claim the
 * next index from a shared counter. Each finished unit lands in its slot of m_parts under m_mutex,
 * and finishUnit then merges the leading run of done slots, so a collector is added only after
 * every earlier unit's. The first failure stops further adds, cancels the walk and is rethrown as
 * SowWalkError once every thread has joined.
 */
#include "sowreports/scopewalk.h"

#include "core/global.h"
#include "core/messages.h"
#include "db/errors.h"
#include "db/storage.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace sowreports {

using farmdata::ReportUnit;

namespace {

// What one unit gave, kept until the units before it are handed back.
struct UnitPart {
    // The unit's collector, made before reading and released as soon as its part has been merged.
    std::unique_ptr<UnitCollector> collector;
    QStringList messages;
    // Empty unless the read threw; the first non-empty failure in walk order ends the run.
    QString failure;
    qint64 animals = 0;
    qint64 events = 0;
    // Set only by finishUnit; while a slot is not done, no later slot can be merged.
    bool done = false;
};

// One run's state; it holds references to the caller's callbacks and options, so it must not
// outlive WalkReportScope's arguments.
class Walk {
public:
    Walk(const core::GlobalContext &ctx, const MakeUnitCollector &make, const AddUnitCollector &add,
         const ScopeWalkOptions &options)
        : m_ctx(ctx), m_make(make), m_add(add), m_options(options)
    {
    }

    ScopeWalkResult run();

private:
    // The per-unit title callback wins over fixedTitle when it is set.
    QString titleOf(const ReportUnit &unit) const
    {
        return m_options.title ? m_options.title(unit) : m_options.fixedTitle;
    }
    UnitPart readUnit(const ReportUnit &unit, farmdata::PackedSow &sow,
                      const std::function<bool(int, int)> &onRecord);
    void finishUnit(size_t index, UnitPart part);
    void runHere();
    void runThreads(int threads);

    const core::GlobalContext &m_ctx;
    const MakeUnitCollector &m_make;
    const AddUnitCollector &m_add;
    const ScopeWalkOptions &m_options;
    core::ProgressWindow *m_progress = nullptr;

    QList<ReportUnit> m_units;
    // One slot per unit, sized in run before any thread starts, so workers write distinct indexes
    // and the vector never reallocates.
    std::vector<UnitPart> m_parts;
    size_t m_added = 0; // parts handed back, in walk order
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Set by a failure, by the window's cancel or by onRecord returning false; it is checked
    // between records and between units.
    std::atomic<bool> m_cancel{false};
    // Fetch-and-increment hands each index to exactly one worker; a value past the unit count ends
    // that worker's loop.
    std::atomic<size_t> m_next{0};
    // The latest index a worker began, used only to choose which unit the progress panel names.
    std::atomic<size_t> m_started{0};
    QString m_failure;
    ScopeWalkResult m_result;
};

// Never lets a db::DbError or std::exception escape; their message goes into failure instead. A
// unit with neither its header table nor its event table yields an empty part whose collector is
// still added later. If the reader cannot open, its error goes into messages rather than failure,
// so the run goes on. The caller owns the sow buffer and reuses it for every unit.
UnitPart Walk::readUnit(const ReportUnit &unit, farmdata::PackedSow &sow,
                        const std::function<bool(int, int)> &onRecord)
{
    UnitPart part;
    part.collector = m_make(unit);
    try {
        const QString headerPath =
            db::storage::resolveTablePath(unit.farmFolder, unit.UnitName + QStringLiteral("SH.DB"));
        const QString eventPath =
            db::storage::resolveTablePath(unit.farmFolder, unit.UnitName + QStringLiteral("SE.DB"));
        // One of the two tables being present is enough to try opening the unit.
        if (!QFileInfo::exists(headerPath) && !QFileInfo::exists(eventPath))
            return part;
        farmdata::SowUnitReader reader;
        if (!reader.open(unit.farmFolder, unit.UnitName)) {
            part.messages << reader.error();
            return part;
        }
        UnitCollector &collector = *part.collector;
        // Set by the filter for the record just read, so the loop knows whether that record came
        // with its events.
        bool lastWanted = false;
        const auto wanted = [&collector, &lastWanted](const farmdata::PackedSow &header) {
            lastWanted = collector.Wanted(header);
            return lastWanted;
        };
        const int count = reader.headerCount();
        int n = 0;
        // Cancel is checked before each record, so a cancelled walk stops mid-unit and keeps what
        // was read so far.
        while (!m_cancel.load(std::memory_order_relaxed) && reader.next(sow, wanted)) {
            ++n;
            // Every record read counts as an animal, wanted or not.
            ++part.animals;
            // A record turned down arrives without its events and adds nothing.
            if (lastWanted)
                collector.AddRecord(sow);
            // n is the 1-based number of records so far and count is the unit's header total; a
            // false answer cancels the whole walk.
            if (onRecord && !onRecord(n, count))
                m_cancel = true;
        }
        // Event rows are taken even when the loop ended by cancel.
        part.events = reader.eventRowsRead();
    } catch (const db::DbError &error) {
        part.failure = error.message();
    } catch (const std::exception &error) {
        part.failure = QString::fromUtf8(error.what());
    }
    return part;
}

// Stores a unit's part and, under m_mutex, merges every consecutive done part from m_added on.
// Example: units 0 and 2 are done and unit 1 finishes; the loop merges 1 and 2 and m_added becomes
// 3. Messages and counts are merged for every part. Collectors reach m_add only while no failure
// has been seen, so the failing unit's collector and all later ones are dropped.
void Walk::finishUnit(size_t index, UnitPart part)
{
    std::lock_guard lock(m_mutex);
    part.done = true;
    m_parts[index] = std::move(part);
    for (; m_added < m_parts.size() && m_parts[m_added].done; ++m_added) {
        UnitPart &next = m_parts[m_added];
        m_result.messages << next.messages;
        m_result.animals += next.animals;
        m_result.events += next.events;
        if (m_failure.isEmpty() && !next.failure.isEmpty()) {
            m_failure = next.failure;
            m_cancel = true; // the run ends with this failure
        }
        if (next.collector && m_failure.isEmpty())
            m_add(*next.collector);
        next.collector.reset();
    }
    // Wakes the progress loop in runThreads so it can show the new count.
    m_changed.notify_all();
}

// Reads the units one after another in the calling thread, with progress per record. shown points
// at the unit being read so the lambda can name it, and the lambda shows the ID held in the same
// sow buffer readUnit fills.
void Walk::runHere()
{
    auto sow = std::make_unique<farmdata::PackedSow>();
    const ReportUnit *shown = nullptr;
    auto onRecord = [&](int n, int count) {
        if (!m_progress)
            return true;
        // The meter restarts on each unit's first record: to meterMax(count) when given, otherwise
        // to the header count.
        if (n == 1)
            m_progress->ResetMeter(m_options.meterMax ? m_options.meterMax(count) : count);
        const int position = m_options.meterPosition ? m_options.meterPosition(n, count) : n;
        m_progress->UpdatePanel(shown->SiteName, shown->FarmName, shown->UnitName,
                                sow->SowID.text(), position);
        return !m_progress->Cancelled();
    };
    for (qsizetype i = 0; i < m_units.size() && !m_cancel; ++i) {
        shown = &m_units[i];
        // The first unit's title was already set by StartPanel in run.
        if (m_progress && i > 0)
            m_progress->ChangeTitle(titleOf(*shown));
        finishUnit(size_t(i), readUnit(*shown, *sow, onRecord));
    }
}

// Starts the given number of workers, each with its own sow buffer. After a cancel, a worker still
// finishes each index it claims with an empty part, so every slot becomes done and m_added reaches
// the unit count that the progress loop waits for.
void Walk::runThreads(int threads)
{
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([this] {
            auto sow = std::make_unique<farmdata::PackedSow>();
            for (size_t i = m_next++; i < size_t(m_units.size()); i = m_next++) {
                if (m_cancel) {
                    // An empty part has no collector, so nothing is added for it.
                    finishUnit(i, UnitPart{});
                    continue;
                }
                m_started = i;
                // No per-record callback here; progress comes only from the loop below.
                finishUnit(i, readUnit(m_units[qsizetype(i)], *sow, {}));
            }
        });
    }
    if (m_progress) {
        // The window shows the units as they are done and passes Esc on to the workers.
        std::unique_lock lock(m_mutex);
        // Waits at most 100 ms per round, so a cancel in the window is seen even while no unit
        // finishes. The lock is released around the window calls so workers are not held up in
        // finishUnit.
        while (m_added < size_t(m_units.size())) {
            m_changed.wait_for(lock, std::chrono::milliseconds(100));
            const ReportUnit &unit =
                m_units[qsizetype(std::min(m_started.load(), size_t(m_units.size()) - 1))];
            // The number of units merged so far, against the unit-count maximum that run gave the
            // panel.
            const int done = int(m_added);
            lock.unlock();
            m_progress->ChangeTitle(titleOf(unit));
            m_progress->UpdatePanel(unit.SiteName, unit.FarmName, unit.UnitName, QString(), done);
            if (m_progress->Cancelled())
                m_cancel = true;
            lock.lock();
        }
    }
    // Without a window the caller simply waits here until every worker ends.
    for (std::thread &worker : workers)
        worker.join();
}

ScopeWalkResult Walk::run()
{
    // Listing the units may add messages to the result before any unit is read.
    m_units = farmdata::ListReportUnits(m_ctx, m_result.messages);
    m_parts.resize(size_t(m_units.size()));
    m_result.units = int(m_units.size());
    // A positive threads option forces the count; otherwise the hardware count is clamped to 1..4,
    // and a reported 0 becomes 1.
    const int available = m_options.threads > 0
                              ? m_options.threads
                              : int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    // At least one thread and never more than there are units. Example: 4 available and 3 units
    // give 3; 0 or 1 units give 1, which runs in the calling thread.
    const int threads = std::max(1, std::min(available, int(m_units.size())));
    m_result.threads = threads;
    m_progress = m_options.progress;
    if (m_progress && !m_units.isEmpty()) {
        const ReportUnit &first = m_units.front();
        // With several threads the meter counts units; with one it starts at 0 and onRecord resets
        // it for each unit.
        m_progress->StartPanel(first.SiteName, first.FarmName, first.UnitName, QString(),
                               titleOf(first), threads == 1 ? 0 : int(m_units.size()));
    }
    // The window goes away however the walk ends.
    struct CloseProgress {
        // Null for an empty scope, where StartPanel was not called. The destructor also runs when
        // the throw below leaves run, so the panel closes first.
        core::ProgressWindow *progress;
        ~CloseProgress()
        {
            if (progress)
                progress->ClosePanel();
        }
    } closeProgress{m_units.isEmpty() ? nullptr : m_progress};

    if (threads == 1)
        runHere();
    else
        runThreads(threads);
    // Thrown only after all workers have joined; the partial result is discarded.
    if (!m_failure.isEmpty())
        throw SowWalkError(m_failure);
    m_result.cancelled = m_cancel;
    return m_result;
}

} // namespace

// A fixed caption, then the unit name, then an ellipsis.
QString UnitWalkTitle(const ReportUnit &unit)
{
    return QStringLiteral("กำลังรวบรวมข้อมูลยูนิต ") + unit.UnitName + QStringLiteral("...");
}

// A fixed caption followed by the report's name.
QString SowWalkTitle(const QString &report)
{
    return QStringLiteral("กำลังรวบรวมข้อมูลพ่อแม่พันธุ์.....  ") + report;
}

// A fresh Walk for each call; its references to make, add and options stay valid because they are
// this call's parameters.
ScopeWalkResult WalkReportScope(const core::GlobalContext &ctx, const MakeUnitCollector &make,
                                const AddUnitCollector &add, const ScopeWalkOptions &options)
{
    Walk walk(ctx, make, add, options);
    return walk.run();
}

} // namespace sowreports
