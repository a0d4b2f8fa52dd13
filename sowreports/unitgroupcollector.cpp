/*
 * Collects per-period results for each breeding unit named in a list, reading each unit's sow
 * records once and adding every kept record to every period. CollectUnitGroup builds a GroupWalk,
 * whose run first matches the listed names against the farm's unit table and checks their files,
 * asking whether to go on when one is missing. It then reads the units on the calling thread or on
 * worker threads, and each unit's result goes into its list slot under a mutex. Finally, run sums
 * the slots in list order, asking or throwing when a unit failed, unless Esc in the progress
 * window cancelled the walk.
 */
#include "sowreports/unitgroupcollector.h"

#include "core/messages.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/sowimage.h"
#include "farmdata/sowunitreader.h"
#include "farmtables/farmtables.h"
#include "reporting/repformhelpers.h"
#include "sowreports/sowperfrecord.h"
#include "sowreports/kitnames.h"
#include "sowreports/unitgroupdata.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace sowreports {

namespace {

// Records idle longer than this before the first period add nothing to it.
constexpr double IdleDays = 200;

// Appended to both questions below; the leading "\n\r" puts it on its own line.
const QString ContinueQuestion = QStringLiteral("\n\rต้องการออกรายงานต่อหรือไม่ ?");

// The breeding units of the farm as "UnitName.DB" spells them, by their upper-cased names.
QHash<QString, QString> farmBreedingUnits(const core::GlobalContext &ctx)
{
    // Keyed by upper-case name so planTasks can match a listed name whatever its case and spaces.
    // The value keeps the table's spelling for opening the files.
    QHash<QString, QString> units;
    db::Table table;
    table.setDatabaseName(ctx.zqMainFilePath);
    table.setTableName(farmtables::File::UnitName);
    table.setReadOnly(true);
    table.open();
    const db::Field herd = table.fieldByName(farmdata::UnitNameFields::HerdNumber);
    const db::Field type = table.fieldByName(farmdata::UnitNameFields::UnitType);
    const db::Field name = table.fieldByName(farmdata::UnitNameFields::UnitName);
    // The isEmpty test also ends the loop on an empty table.
    for (table.first(); !table.eof() && !table.isEmpty(); table.next()) {
        // Only rows of the current herd whose type lies within the breeding range are kept. A
        // later row with the same upper-cased name replaces an earlier one.
        if (herd.asInteger() == ctx.HerdRef && type.asInteger() >= FirstBreedingUnitType &&
            type.asInteger() <= LastBreedingUnitType)
            units.insert(name.asString().toUpper(), name.asString());
    }
    return units;
}

struct UnitTask {
    QString name; // as the unit list spells it
};

// What one unit gave, kept until the units before it are taken.
struct UnitPart {
    // One result per period, at index k - 1 for period k.
    std::vector<UnitResult> columns;
    // Non-empty when the unit could not be read; run then throws, or asks and skips.
    QString failure;
    qint64 animals = 0;
    qint64 records = 0;
    qint64 events = 0;
    // Set by finishUnit. Every slot before m_finished is done.
    bool done = false;
};

class GroupWalk {
public:
    GroupWalk(const UnitGroupPeriods &periods, const core::GlobalContext &ctx,
              const UnitGroupRunOptions &options)
        : m_periods(periods), m_ctx(ctx), m_options(options),
          m_cutoff(periods.firstStart() - IdleDays)
    {
    }

    UnitGroupCollection run(const QStringList &units);

private:
    bool ask(const QString &question) const
    {
        // With no askContinue callback every question counts as no, so the run stops.
        return m_options.askContinue && m_options.askContinue(question);
    }
    bool planTasks(const QStringList &units);
    bool processed(const farmdata::PackedSow &sow) const
    {
        // The test is handed to the reader for headers and applied again to the full record in
        // collectUnit.
        return !IsDate(sow.Lastevent) || sow.Lastevent >= m_cutoff ||
               sow.Status == farmdata::SowStatus::Boar;
    }
    void collectUnit(const UnitTask &task, UnitPart &part,
                     const std::function<void(const QString &, int, int)> &onRecord);
    void finishUnit(size_t index, UnitPart part);
    void runHere();
    void runThreads(int threads);
    void startPanel(const QString &unit, int maximum);

    const UnitGroupPeriods &m_periods;
    const core::GlobalContext &m_ctx;
    const UnitGroupRunOptions &m_options;
    const double m_cutoff;
    core::ProgressWindow *m_progress = nullptr;

    std::vector<UnitTask> m_tasks;
    std::vector<UnitPart> m_parts;
    // The progress loop shows this many units as finished.
    size_t m_finished = 0; // parts done in order
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<bool> m_cancel{false};
    // The next task index a worker claims.
    std::atomic<size_t> m_next{0};
    UnitGroupCollection m_result;
};

bool GroupWalk::planTasks(const QStringList &units)
{
    const QHash<QString, QString> known = farmBreedingUnits(m_ctx);
    for (const QString &listed : units) {
        // An unknown name gives an empty string and is treated like a unit with missing files.
        const QString name = known.value(listed.trimmed().toUpper());
        if (!name.isEmpty() && UnitFilesExist(m_ctx.zqFarmFilePath, name)) {
            m_tasks.push_back({name});
            continue;
        }
        // A no stops the whole run before any unit is read. A yes skips the unit and counts it.
        if (!ask(MissingUnitFilesQuestion(listed))) {
            m_result.stopped = true;
            return false;
        }
        ++m_result.skipped;
    }
    return true;
}

void GroupWalk::collectUnit(const UnitTask &task, UnitPart &part,
                            const std::function<void(const QString &, int, int)> &onRecord)
{
    // Sized before the reader opens, so a unit that fails still has one empty result per period.
    part.columns.assign(size_t(m_periods.count), UnitResult{});
    try {
        farmdata::SowUnitReader reader;
        if (!reader.open(m_ctx.zqFarmFilePath, task.name)) {
            part.failure = reader.error();
            return;
        }
        auto sow = std::make_unique<farmdata::PackedSow>();
        auto image = std::make_unique<farmdata::SowImage>();
        const int count = reader.headerCount();
        const auto wanted = [this](const farmdata::PackedSow &header) { return processed(header); };
        int n = 0;
        // Cancellation is checked before each record, so a unit can stop part way.
        while (!m_cancel.load(std::memory_order_relaxed) && reader.next(*sow, wanted)) {
            ++n;
            ++part.animals;
            // Records failing the test still count as animals but add nothing to any period.
            if (processed(*sow)) {
                ++part.records;
                // One summary of the record serves every period.
                farmdata::SumSowImage(*sow, *image);
                for (int k = 1; k <= m_periods.count; ++k)
                    AddSowToUnit(*image, *sow, m_periods.start[size_t(k)], m_periods.end[size_t(k)],
                                 m_options.weightsInPounds, part.columns[size_t(k - 1)]);
            }
            if (onRecord)
                onRecord(sow->SowID.text(), n, count);
        }
        // Only reached when reading finished without an exception.
        part.events = reader.eventRowsRead();
    } catch (const db::DbError &error) {
        part.failure = error.message();
    } catch (const std::exception &error) {
        part.failure = QString::fromUtf8(error.what());
    }
}

void GroupWalk::finishUnit(size_t index, UnitPart part)
{
    // Parts can finish out of order. With slots 0 and 2 done, m_finished stays at 1 until slot 1
    // finishes, then jumps to 3.
    std::lock_guard lock(m_mutex);
    part.done = true;
    m_parts[index] = std::move(part);
    while (m_finished < m_parts.size() && m_parts[m_finished].done)
        ++m_finished;
    // Wakes the progress loop in runThreads.
    m_changed.notify_all();
}

void GroupWalk::startPanel(const QString &unit, int maximum)
{
    if (!m_progress)
        return;
    m_progress->StartPanel(m_ctx.SiteName, m_ctx.FarmName, unit, QString(),
                           UnitCollectTitle + unit + QStringLiteral("..."), maximum);
}

// One thread: the window follows every record of the unit being read.
void GroupWalk::runHere()
{
    // Stops between units once Esc set m_cancel; collectUnit also stops between records.
    for (size_t i = 0; i < m_tasks.size() && !m_cancel; ++i) {
        const QString &unit = m_tasks[i].name;
        startPanel(unit, 0);
        UnitPart part;
        collectUnit(m_tasks[i], part, [&](const QString &id, int n, int count) {
            if (!m_progress)
                return;
            // The meter maximum is only known once the reader is open, so it is reset at the first
            // record.
            if (n == 1)
                m_progress->ResetMeter(count);
            m_progress->UpdatePanel(m_ctx.SiteName, m_ctx.FarmName, unit, id, n);
            if (m_progress->Cancelled())
                m_cancel = true;
        });
        finishUnit(i, std::move(part));
    }
}

// Several threads: the window shows the units as they are done and passes Esc on.
void GroupWalk::runThreads(int threads)
{
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([this] {
            // The atomic increment gives each task index to exactly one worker.
            for (size_t i = m_next++; i < m_tasks.size(); i = m_next++) {
                UnitPart part;
                // After a cancel, the remaining tasks are still finished as empty parts, so
                // m_finished reaches the task count and the wait loop below ends.
                if (!m_cancel)
                    collectUnit(m_tasks[i], part, {});
                finishUnit(i, std::move(part));
            }
        });
    }
    if (m_progress) {
        // Here the meter counts finished units, not records, since workers pass no onRecord.
        startPanel(m_tasks.front().name, int(m_tasks.size()));
        std::unique_lock lock(m_mutex);
        while (m_finished < m_tasks.size()) {
            // Wakes on each finished unit or every 100 ms, so Esc is polled even while no unit
            // finishes.
            m_changed.wait_for(lock, std::chrono::milliseconds(100));
            const size_t done = m_finished;
            // Shows the first unfinished unit, clamped to the last one when all are done.
            const QString unit = m_tasks[std::min(done, m_tasks.size() - 1)].name;
            // Released while the window updates, so workers can store parts meanwhile.
            lock.unlock();
            m_progress->ChangeTitle(UnitCollectTitle + unit + QStringLiteral("..."));
            m_progress->UpdatePanel(m_ctx.SiteName, m_ctx.FarmName, unit, QString(), int(done));
            if (m_progress->Cancelled())
                m_cancel = true;
            lock.lock();
        }
    }
    // Without a progress window, the calling thread only waits here.
    for (std::thread &worker : workers)
        worker.join();
}

UnitGroupCollection GroupWalk::run(const QStringList &units)
{
    // A stop at a missing unit, or an empty task list, returns before any thread count is set.
    if (!planTasks(units) || m_tasks.empty())
        return m_result;
    m_parts.resize(m_tasks.size());
    const int threads = WalkThreads(m_options.threads, int(m_tasks.size()));
    m_result.threads = threads;
    m_progress = m_options.progress;
    const ProgressPanelCloser closeProgress(m_progress); // however the walk ends
    if (threads == 1)
        runHere();
    else
        runThreads(threads);
    // A cancelled run returns no units or totals, even for units that finished before Esc.
    if (m_cancel) {
        m_result.cancelled = true;
        return m_result;
    }
    // Parts are taken in list order, so the units and the failure questions follow the list
    // whichever thread finished first.
    for (size_t i = 0; i < m_tasks.size(); ++i) {
        UnitPart &part = m_parts[i];
        // Counts are added before the failure check, so a failed unit's partial counts enter the
        // totals, while units after a stop add nothing.
        m_result.animals += part.animals;
        m_result.records += part.records;
        m_result.events += part.events;
        if (!part.failure.isEmpty()) {
            // The first failure in list order throws, and no collection is returned.
            if (m_options.failureEndsRun)
                throw UnitGroupError(part.failure);
            if (!ask(UnitFailureQuestion(m_tasks[i].name))) {
                m_result.stopped = true;
                break;
            }
            ++m_result.skipped;
            continue;
        }
        m_result.units.push_back({m_tasks[i].name, std::move(part.columns)});
    }
    return m_result;
}

} // namespace

bool UnitFilesExist(const QString &farmFolder, const QString &unitName)
{
    // Every suffix of the sow table set needs an existing file; the first one that cannot be
    // resolved or found gives false.
    for (const QString &suffix : reporting::RepFormHelpers::SowTableSetSuffixes()) {
        const core::Global::PathResult file = core::Global::UnitFile(farmFolder, unitName, suffix);
        if (!file.ok() || !QFileInfo::exists(core::Global::ResolveFile(
                              core::Global::WithSeparator(farmFolder), unitName + suffix)))
            return false;
    }
    return true;
}

QString MissingUnitFilesQuestion(const QString &unitName)
{
    return QStringLiteral("แฟ้มข้อมูลของยูนิต: %1 ขาดหายไป").arg(unitName) + ContinueQuestion;
}

QString UnitFailureQuestion(const QString &unitName)
{
    return QStringLiteral("พบปัญหาขณะรวบรวมข้อมูลยูนิต: %1 ").arg(unitName) + ContinueQuestion;
}

UnitGroupCollection CollectUnitGroup(const QStringList &units, const UnitGroupPeriods &periods,
                                     const core::GlobalContext &ctx,
                                     const UnitGroupRunOptions &options)
{
    GroupWalk walk(periods, ctx, options);
    return walk.run(units);
}

} // namespace sowreports
