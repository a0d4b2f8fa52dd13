/*
 * Runs one report's walk over the units of the scope. run lists the units and gives each one a
 * UnitPart slot. farmdata::UnitWalk then calls readUnit for each index, on one or more threads,
 * and finishUnit for each index. readUnit fills only its own slot with a new collector, messages
 * and counts, and finishUnit moves that slot into the shared result and passes the collector to
 * the report's add. The first failure stops the walk, keeps all later collectors out and is raised
 * as SowWalkError once the walk returns.
 */
#include "sowreports/breeding/scopewalk.h"

#include "core/global.h"
#include "core/messages.h"
#include "farmdata/unitwalk.h"

#include <memory>
#include <vector>

namespace sowreports {

using farmdata::ReportUnit;

namespace {

// What one unit gave, kept until the units before it are handed back.
struct UnitPart {
    // Made by the report for this unit and released once finishUnit has handed it on.
    std::unique_ptr<UnitCollector> collector;
    QStringList messages;
    qint64 animals = 0;
    qint64 events = 0;
};

class Walk {
public:
    Walk(const core::GlobalContext &ctx, const MakeUnitCollector &make, const AddUnitCollector &add,
         const ScopeWalkOptions &options)
        : m_ctx(ctx), m_make(make), m_add(add), m_options(options)
    {
    }

    ScopeWalkResult run();

private:
    QString titleOf(const ReportUnit &unit) const
    {
        // A per-unit title function wins over the fixed title.
        return m_options.title ? m_options.title(unit) : m_options.fixedTitle;
    }
    void readUnit(std::size_t index, farmdata::PackedSow &sow, bool follow);
    void finishUnit(std::size_t index, const QString &failure);
    bool watch(std::size_t started, std::size_t finished);

    const core::GlobalContext &m_ctx;
    // These reference the caller's objects, so Walk must not outlive them.
    const MakeUnitCollector &m_make;
    const AddUnitCollector &m_add;
    const ScopeWalkOptions &m_options;
    core::ProgressWindow *m_progress = nullptr;

    farmdata::UnitWalk m_walk;
    QList<ReportUnit> m_units;
    // Holds one slot per unit, indexed like m_units, so each thread writes only the slot of the
    // unit it reads.
    std::vector<UnitPart> m_parts;
    // Holds the first failure only. Once it is set, no further collector is added.
    QString m_failure;
    ScopeWalkResult m_result;
};

// `follow`: the progress window follows every record (one thread, as a user watching it
// expects).
void Walk::readUnit(std::size_t index, farmdata::PackedSow &sow, bool follow)
{
    const ReportUnit &unit = m_units[qsizetype(index)];
    UnitPart &part = m_parts[index];
    // The collector is made before the table check, so a unit without herd tables hands back an
    // empty collector.
    part.collector = m_make(unit);
    // Index 0 is skipped because StartPanel in run already set the first unit's title.
    if (follow && m_progress && index > 0)
        m_progress->ChangeTitle(titleOf(unit));
    if (!farmdata::UnitHasHerdTables(unit.farmFolder, unit.UnitName))
        return;
    UnitCollector &collector = *part.collector;
    const farmdata::UnitAnimals read = farmdata::ReadUnitAnimals(
        unit.farmFolder, unit.UnitName, sow, m_walk,
        [&collector](const farmdata::PackedSow &header) { return collector.Wanted(header); },
        [&](farmdata::PackedSow &record, bool wanted, int n, int count) {
            // A record turned down arrives without its events and adds nothing.
            if (wanted)
                collector.AddRecord(record);
            if (!follow || !m_progress)
                return true;
            // The meter is reset at each unit's first record, to meterMax(count) when given and
            // otherwise to count.
            if (n == 1)
                m_progress->ResetMeter(m_options.meterMax ? m_options.meterMax(count) : count);
            const int position = m_options.meterPosition ? m_options.meterPosition(n, count) : n;
            m_progress->UpdatePanel(unit.SiteName, unit.FarmName, unit.UnitName,
                                    record.SowID.text(), position);
            // Returning false after Esc ends the read after this record.
            return !m_progress->Cancelled();
        });
    // An open error becomes a message for the user, not a failure.
    if (!read.openError.isEmpty())
        part.messages << read.openError;
    part.animals = read.animals;
    part.events = read.events;
}

void Walk::finishUnit(std::size_t index, const QString &failure)
{
    UnitPart &part = m_parts[index];
    m_result.messages << part.messages;
    m_result.animals += part.animals;
    m_result.events += part.events;
    // Only the first failure is kept. Stopping the walk ends the run with it.
    if (m_failure.isEmpty() && !failure.isEmpty()) {
        m_failure = failure;
        m_walk.stop(); // the run ends with this failure
    }
    // A slot whose unit was never read has no collector. After a failure no collector is added,
    // including the failing unit's own.
    if (part.collector && m_failure.isEmpty())
        m_add(*part.collector);
    // Resetting the slot frees the collector and messages once they are handed on.
    part = UnitPart{};
}

// Several threads: the window shows the units as they are done and passes Esc on.
bool Walk::watch(std::size_t started, std::size_t finished)
{
    if (!m_progress)
        return true;
    const ReportUnit &unit = m_units[qsizetype(started)];
    m_progress->ChangeTitle(titleOf(unit));
    // With several threads the meter position is the count of finished units, against the unit
    // count given to StartPanel.
    m_progress->UpdatePanel(unit.SiteName, unit.FarmName, unit.UnitName, QString(), int(finished));
    return !m_progress->Cancelled();
}

ScopeWalkResult Walk::run()
{
    m_units = farmdata::ListReportUnits(m_ctx, m_result.messages);
    // The slots are sized before the walk starts and are not resized while threads run.
    m_parts.resize(size_t(m_units.size()));
    m_result.units = int(m_units.size());
    const int threads = farmdata::WalkThreads(m_options.threads, int(m_units.size()));
    m_result.threads = threads;
    m_progress = m_options.progress;
    if (m_progress && !m_units.isEmpty()) {
        const ReportUnit &first = m_units.front();
        m_progress->StartPanel(first.SiteName, first.FarmName, first.UnitName, QString(),
                               titleOf(first), threads == 1 ? 0 : int(m_units.size()));
    }
    // The window goes away however the walk ends.
    const reporting::ProgressPanelCloser closeProgress(m_units.isEmpty() ? nullptr : m_progress);

    const bool follow = threads == 1;
    farmdata::UnitWalkHooks hooks;
    // Each worker gets its own PackedSow buffer, reused for every unit it reads, so no two threads
    // share a record.
    hooks.worker = [this, follow]() -> std::function<void(std::size_t)> {
        auto sow = std::make_shared<farmdata::PackedSow>();
        return [this, sow, follow](std::size_t i) { readUnit(i, *sow, follow); };
    };
    hooks.finish = [this](std::size_t i, const QString &failure) { finishUnit(i, failure); };
    hooks.watch = [this](std::size_t started, std::size_t finished) {
        return watch(started, finished);
    };
    m_walk.run(m_parts.size(), threads, hooks);
    // A failure is raised even when it came with a stop, and it outranks cancellation.
    if (!m_failure.isEmpty())
        throw SowWalkError(m_failure);
    m_result.cancelled = m_walk.stopped();
    return m_result;
}

} // namespace

QString UnitWalkTitle(const ReportUnit &unit)
{
    return QStringLiteral("กำลังรวบรวมข้อมูลยูนิต ") + unit.UnitName + QStringLiteral("...");
}

QString SowWalkTitle(const QString &report)
{
    return QStringLiteral("กำลังรวบรวมข้อมูลพ่อแม่พันธุ์.....  ") + report;
}

ScopeWalkResult WalkReportScope(const core::GlobalContext &ctx, const MakeUnitCollector &make,
                                const AddUnitCollector &add, const ScopeWalkOptions &options)
{
    Walk walk(ctx, make, add, options);
    return walk.run();
}

} // namespace sowreports
