/*
 * Reads the herd records of each listed breeding unit of a farm and sums them into one column per
 * report period, possibly on several threads. GroupWalk first maps the listed names onto the
 * farm's breeding units and checks their table files, then hands each unit index to
 * farmdata::UnitWalk, whose workers call collectUnit and fill only that unit's slot of m_parts.
 * Once the walk ends, run merges the parts in list order, adding the counts and keeping the
 * columns, or asking or throwing for a failed unit. Questions go through the options' askContinue
 * callback, and a missing callback answers no.
 */
#include "sowreports/unitgroups/unitgroupcollector.h"

#include "core/messages.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/sowimage.h"
#include "farmdata/sowunitreader.h"
#include "farmtables/farmtables.h"
#include "reporting/repformhelpers.h"
#include "sowreports/performance/sowperfrecord.h"
#include "sowreports/kitnames.h"
#include "sowreports/unitgroups/unitgroupdata.h"

#include "farmdata/unitwalk.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <memory>

namespace sowreports {

namespace {

// Records idle longer than this before the first period add nothing to it.
constexpr double IdleDays = 200;

// Appended to both questions below, so every question ends with the same prompt.
const QString ContinueQuestion = QStringLiteral("\n\rต้องการออกรายงานต่อหรือไม่ ?");

// The breeding units of the farm as "UnitName.DB" spells them, by their upper-cased names.
QHash<QString, QString> farmBreedingUnits(const core::GlobalContext &ctx)
{
    QHash<QString, QString> units;
    db::Table table;
    table.setDatabaseName(ctx.zqMainFilePath);
    table.setTableName(farmtables::File::UnitName);
    table.setReadOnly(true);
    table.open();
    const db::Field herd = table.fieldByName(farmdata::UnitNameFields::HerdNumber);
    const db::Field type = table.fieldByName(farmdata::UnitNameFields::UnitType);
    const db::Field name = table.fieldByName(farmdata::UnitNameFields::UnitName);
    // Checking isEmpty as well as eof makes an empty table yield an empty map.
    for (table.first(); !table.eof() && !table.isEmpty(); table.next()) {
        // Keys are upper-cased so a listed name matches in any case, while the value keeps the
        // table's spelling, which is what later becomes a path. Two names equal once upper-cased
        // keep the later row.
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
    std::vector<UnitResult> columns;
    // Empty when the unit was read without error.
    QString failure;
    qint64 animals = 0;
    qint64 records = 0;
    qint64 events = 0;
};

// Holds only references to the periods, context and options, so they must outlive the walk.
class GroupWalk {
public:
    // m_cutoff is the first period's first day minus 200: with a first day of 45000, records whose
    // last event falls before 44800 are passed over.
    GroupWalk(const reporting::ReportPeriods &periods, const core::GlobalContext &ctx,
              const UnitGroupRunOptions &options)
        : m_periods(periods), m_ctx(ctx), m_options(options),
          m_cutoff(periods.FirstDay() - IdleDays)
    {
    }

    UnitGroupCollection run(const QStringList &units);

private:
    bool ask(const QString &question) const
    {
        // Without a callback the answer is no, so the run stops rather than skipping a unit
        // silently.
        return m_options.askContinue && m_options.askContinue(question);
    }
    bool planTasks(const QStringList &units);
    bool processed(const farmdata::PackedSow &sow) const
    {
        // Used by the reader as its test of each header: an undated last event, one on or after
        // the cutoff, or a boar all count.
        return !IsDate(sow.Lastevent) || sow.Lastevent >= m_cutoff ||
               sow.Status == farmdata::SowStatus::Boar;
    }
    // `follow`: the window follows every record of the unit (one thread).
    void collectUnit(std::size_t index, farmdata::PackedSow &sow, farmdata::SowImage &image,
                     bool follow);
    bool watch(std::size_t finished);
    void startPanel(const QString &unit, int maximum);

    const reporting::ReportPeriods &m_periods;
    const core::GlobalContext &m_ctx;
    const UnitGroupRunOptions &m_options;
    const double m_cutoff;
    // Null until run has planned the tasks, and every use checks for null.
    core::ProgressWindow *m_progress = nullptr;

    farmdata::UnitWalk m_walk;
    std::vector<UnitTask> m_tasks;
    // Sized to m_tasks before the walk, and each collectUnit call writes only the slot of its own
    // index.
    std::vector<UnitPart> m_parts;
    UnitGroupCollection m_result;
};

bool GroupWalk::planTasks(const QStringList &units)
{
    const QHash<QString, QString> known = farmBreedingUnits(m_ctx);
    for (const QString &listed : units) {
        // An unknown name looks up as empty and is handled exactly like a unit whose files are
        // missing.
        const QString name = known.value(listed.trimmed().toUpper());
        if (!name.isEmpty() && UnitFilesExist(m_ctx.zqFarmFilePath, name)) {
            m_tasks.push_back({name});
            continue;
        }
        if (!ask(MissingUnitFilesQuestion(listed))) {
            m_result.stopped = true;
            // Returns false only when a question is answered no.
            return false;
        }
        ++m_result.skipped;
    }
    return true;
}

void GroupWalk::collectUnit(std::size_t index, farmdata::PackedSow &sow, farmdata::SowImage &image,
                            bool follow)
{
    const QString &unit = m_tasks[index].name;
    UnitPart &part = m_parts[index];
    // Reset to one empty column per period; period k, counted from 1 in start and end, goes to
    // column k-1.
    part.columns.assign(size_t(m_periods.n), UnitResult{});
    if (follow)
        startPanel(unit, 0);
    const farmdata::UnitAnimals read = farmdata::ReadUnitAnimals(
        m_ctx.zqFarmFilePath, unit, sow, m_walk,
        [this](const farmdata::PackedSow &header) { return processed(header); },
        [&](farmdata::PackedSow &record, bool wanted, int n, int count) {
            if (wanted) {
                ++part.records;
                // One summary of the record serves every period.
                farmdata::SumSowImage(record, image);
                // With n = 3 the record is added to columns 0, 1 and 2, using start[1..3] and
                // end[1..3].
                for (int k = 1; k <= m_periods.n; ++k)
                    AddSowToUnit(image, record, m_periods.start[size_t(k)],
                                 m_periods.end[size_t(k)], m_options.weightsInPounds,
                                 part.columns[size_t(k - 1)]);
            }
            // Unless this thread follows the window, the callback returns at once.
            if (!follow || !m_progress)
                return true;
            // The meter is sized on the first record, from the count the reader passes.
            if (n == 1)
                m_progress->ResetMeter(count);
            m_progress->UpdatePanel(m_ctx.SiteName, m_ctx.FarmName, unit, record.SowID.text(), n);
            return !m_progress->Cancelled();
        });
    // The finish hook later replaces this when the walk reports a non-empty failure of its own.
    part.failure = read.openError;
    part.animals = read.animals;
    part.events = read.events;
}

void GroupWalk::startPanel(const QString &unit, int maximum)
{
    if (!m_progress)
        return;
    m_progress->StartPanel(m_ctx.SiteName, m_ctx.FarmName, unit, QString(),
                           UnitCollectTitle + unit + QStringLiteral("..."), maximum);
}

// Several threads: the window shows the units as they are done and passes Esc on.
bool GroupWalk::watch(std::size_t finished)
{
    if (!m_progress)
        return true;
    // When every unit is done, finished equals the task count, so min clamps it: with 4 tasks, 4
    // shows the name at index 3.
    const QString unit = m_tasks[std::min(finished, m_tasks.size() - 1)].name;
    m_progress->ChangeTitle(UnitCollectTitle + unit + QStringLiteral("..."));
    m_progress->UpdatePanel(m_ctx.SiteName, m_ctx.FarmName, unit, QString(), int(finished));
    return !m_progress->Cancelled();
}

UnitGroupCollection GroupWalk::run(const QStringList &units)
{
    // A stop during planning, or no readable unit, returns before any window or thread is started.
    if (!planTasks(units) || m_tasks.empty())
        return m_result;
    m_parts.resize(m_tasks.size());
    const int threads = WalkThreads(m_options.threads, int(m_tasks.size()));
    m_result.threads = threads;
    m_progress = m_options.progress;
    const ProgressPanelCloser closeProgress(m_progress); // however the walk ends
    // With one thread the window follows each record; with more, it counts finished units up to
    // the unit count.
    const bool follow = threads == 1;
    if (!follow)
        startPanel(m_tasks.front().name, int(m_tasks.size()));
    farmdata::UnitWalkHooks hooks;
    // Each worker gets its own record and image buffers, kept for every unit it runs, so no buffer
    // is used by two workers.
    hooks.worker = [this, follow]() -> std::function<void(std::size_t)> {
        auto sow = std::make_shared<farmdata::PackedSow>();
        auto image = std::make_shared<farmdata::SowImage>();
        return [this, sow, image, follow](std::size_t i) { collectUnit(i, *sow, *image, follow); };
    };
    // The units are taken together once all are read: a failure asks the user then.
    hooks.finish = [this](std::size_t i, const QString &failure) {
        if (!failure.isEmpty())
            m_parts[i].failure = failure;
    };
    hooks.watch = [this](std::size_t, std::size_t finished) { return watch(finished); };
    m_walk.run(m_tasks.size(), threads, hooks);
    // A cancelled walk adds none of the parts' counts or columns.
    if (m_walk.stopped()) {
        m_result.cancelled = true;
        return m_result;
    }
    // Merging in list order keeps the group's order whatever order the threads finished in. Counts
    // are added before a failure is handled, so a skipped unit still counts.
    for (size_t i = 0; i < m_tasks.size(); ++i) {
        UnitPart &part = m_parts[i];
        m_result.animals += part.animals;
        m_result.records += part.records;
        m_result.events += part.events;
        if (!part.failure.isEmpty()) {
            if (m_options.failureEndsRun)
                throw UnitGroupError(part.failure);
            if (!ask(UnitFailureQuestion(m_tasks[i].name))) {
                m_result.stopped = true;
                // Units after this one are left out, their counts too.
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
    // Every suffix must resolve to an existing file; a path that cannot be built counts as
    // missing. With no suffixes the unit passes.
    for (const QString &suffix : reporting::RepFormHelpers::SowTableSetSuffixes()) {
        const core::Global::PathResult file = farmdata::UnitTablePath(farmFolder, unitName, suffix);
        if (!file.ok() || !QFileInfo::exists(file.path))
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

UnitGroupCollection CollectUnitGroup(const QStringList &units,
                                     const reporting::ReportPeriods &periods,
                                     const core::GlobalContext &ctx,
                                     const UnitGroupRunOptions &options)
{
    // walk is local, so the references it keeps to the arguments stay valid for the whole run.
    GroupWalk walk(periods, ctx, options);
    return walk.run(units);
}

} // namespace sowreports
