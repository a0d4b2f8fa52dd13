/*
 * Runs a report over many units, either on the calling thread or on a pool of worker threads that
 * draw unit numbers from a shared counter. Each unit's result comes back through InOrder, which
 * holds finished units until every earlier one is done. It then calls hooks.finish under its
 * mutex, so results come in unit order whatever thread finished first. While the workers run, the
 * calling thread sits in InOrder::watch and relays progress and stop requests. ReadUnitAnimals is
 * the usual body of one unit, with the shared UnitWalk stop flag checked between animals.
 */
#include "farmdata/unitwalk.h"

#include "db/errors.h"
#include "farmdata/sowrecords.h"
#include "farmdata/sowunitreader.h"


#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace farmdata {

int WalkThreads(int requested, int units)
{
    // Units share no lock: a site report takes every processor.
    const int available =
        requested > 0 ? requested : int(std::max(std::thread::hardware_concurrency(), 1u));
    return std::max(1, std::min(available, units));
}

namespace {

// The units finished so far, handed back in order.
class InOrder {
public:
    InOrder(std::size_t units, const UnitWalkHooks &hooks) : m_done(units), m_hooks(hooks) {}

    // Called by each worker; every unit index must be finished exactly once, or m_handed never
    // reaches the end and watch never returns.
    void finish(std::size_t unit, QString failure)
    {
        std::lock_guard lock(m_mutex);
        m_done[unit] = Done{true, std::move(failure)};
        // Hands over the unbroken run of finished units from m_handed. Example with four units:
        // finishing 2 first hands nothing, finishing 0 hands 0, and finishing 1 then hands 1 and
        // 2.
        for (; m_handed < m_done.size() && m_done[m_handed].done; ++m_handed) {
            m_hooks.finish(m_handed, m_done[m_handed].failure);
            // A handed failure text is no longer needed, so its storage goes at once.
            m_done[m_handed].failure.clear();
        }
        m_changed.notify_all();
    }

    // Calls `watch` about every tenth of a second until every unit is handed back.
    void watch(const std::atomic<std::size_t> &started, UnitWalk &walk)
    {
        std::unique_lock lock(m_mutex);
        while (m_handed < m_done.size()) {
            // Wakes on a finished unit or after 100 ms, whichever comes first.
            m_changed.wait_for(lock, std::chrono::milliseconds(100));
            const std::size_t handed = m_handed;
            // The hook runs without the lock, so workers can keep finishing units while it draws
            // progress.
            lock.unlock();
            // started is clamped to the last unit index before it goes to the hook.
            if (!m_hooks.watch(std::min(started.load(), m_done.size() - 1), handed))
                walk.stop();
            lock.lock();
        }
    }

private:
    struct Done {
        bool done = false;
        QString failure;
    };
    std::vector<Done> m_done;
    std::size_t m_handed = 0;
    const UnitWalkHooks &m_hooks;
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

// Unit i read by `read`, its failure as text.
QString readOne(const std::function<void(std::size_t)> &read, std::size_t unit)
{
    // Catches db::DbError first for its own message, then any std::exception by its what() text.
    // Any other exception is not caught here, and an empty string means no failure.
    try {
        read(unit);
    } catch (const db::DbError &error) {
        return error.message();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace

void UnitWalk::run(std::size_t units, int threads, const UnitWalkHooks &hooks)
{
    // Zero units calls no hook, not even worker.
    if (units == 0)
        return;
    InOrder order(units, hooks);
    if (threads <= 1) {
        const std::function<void(std::size_t)> read = hooks.worker();
        // On one thread a stop ends the loop, and the units after it are not passed to finish.
        for (std::size_t i = 0; i < units && !stopped(); ++i)
            order.finish(i, readOne(read, i));
        return;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> started{0};
    std::vector<std::thread> workers;
    workers.reserve(std::size_t(threads));
    for (int t = 0; t < threads; ++t) {
        // The lambda captures run's locals by reference; the joins below keep them alive until
        // every worker is done.
        workers.emplace_back([&] {
            const std::function<void(std::size_t)> read = hooks.worker();
            // Each worker takes the next free index; after the last one, each worker's final fetch
            // is past units and ends its loop.
            for (std::size_t i = next++; i < units; i = next++) {
                if (stopped()) {
                    // A unit skipped after a stop is still finished, with no failure, so the
                    // in-order hand-over and watch can complete.
                    order.finish(i, QString());
                    continue;
                }
                // Records the unit most recently begun, for the progress shown by watch.
                started = i;
                order.finish(i, readOne(read, i));
            }
        });
    }
    if (hooks.watch)
        order.watch(started, *this);
    for (std::thread &worker : workers)
        worker.join();
}

UnitAnimals ReadUnitAnimals(const QString &farmFolder, const QString &unitName, PackedSow &sow,
                            UnitWalk &walk,
                            const std::function<bool(const PackedSow &header)> &wanted,
                            const std::function<bool(PackedSow &sow, bool wanted, int n,
                                                     int count)> &record)
{
    UnitAnimals result;
    SowUnitReader reader;
    // When the unit cannot be opened, the error text is returned with both counts left at 0.
    if (!reader.open(farmFolder, unitName)) {
        result.openError = reader.error();
        return result;
    }
    bool lastWanted = true;
    // Remembers the answer for the current header, so that record is told whether the events were
    // asked for.
    const auto wantEvents = [&wanted, &lastWanted](const PackedSow &header) {
        lastWanted = !wanted || wanted(header);
        return lastWanted;
    };
    const int count = reader.headerCount();
    int n = 0;
    // The stop flag is checked before each animal, so a stop from record or another thread ends
    // after the current one.
    while (!walk.stopped() && reader.next(sow, wantEvents)) {
        // n counts from 1 and is given with the header count, so record can show progress such as
        // 12 of 300.
        ++n;
        ++result.animals;
        // A record turned down arrives without its events.
        if (!record(sow, lastWanted, n, count))
            walk.stop();
    }
    // The event rows are counted even when the walk stopped early.
    result.events = reader.eventRowsRead();
    return result;
}

} // namespace farmdata
