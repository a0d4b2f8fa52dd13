/*
 * Runs one sow performance report over its breeding units and returns what the user must be told.
 * Walk first lists the units of the scope, or of each compared site, farm or unit, as tasks with
 * their report row and weight setting. farmdata::UnitWalk then runs the tasks through worker
 * functions, each with its own SowPerfCollector and record buffer. Each worker sums a unit's
 * animals and input usage into a part of its own. finishUnit adds each part into the shared blocks
 * and the result; the first failure stops the walk and is thrown once the walk has ended.
 */
#include "sowreports/performance/sowperfcollector.h"

#include "core/messages.h"
#include "db/storage.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/herdparams.h"
#include "farmdata/makesite.h"
#include "farmdata/sowunitreader.h"
#include "sowreports/kitnames.h"
#include "sowreports/performance/rp2data.h"
#include "sowreports/performance/sowperfdetails.h"
#include "sowreports/performance/sowperfrecord.h"

#include "farmdata/unitwalk.h"

#include <QDir>

#include <algorithm>
#include <memory>
#include <vector>

namespace sowreports {

using farmdata::ReportUnit;

namespace {

// One unit to collect. row is the accumulator row it adds to: the compared column for reports 4 to
// 6, otherwise 1. pounds is the weight setting passed to the collector.
struct UnitTask {
    ReportUnit unit;
    int row = 1;
    bool pounds = false;
};

// What one unit added, kept until the units before it are added.
struct UnitPart {
    // Made and zeroed in collectUnit even for a unit without herd tables; finishUnit skips a part
    // whose blocks are null.
    std::unique_ptr<SowPerfBlocks> blocks;
    QStringList details;
    double sowDays = 0;
    double pdNpd = 0;
    QStringList messages;
    qint64 animals = 0;
    qint64 records = 0;
    qint64 events = 0;
};

// The kinds whose units also get their stock movements collected; other kinds stop after the
// animals.
bool usesInputs(SowPerfKind kind)
{
    return kind == SowPerfKind::Overall || kind == SowPerfKind::UnitComp ||
           kind == SowPerfKind::FarmComp || kind == SowPerfKind::SiteComp;
}

// The value of `resultField` in the first row of a site table whose `keyField` is `key`
// and that `accept` lets through; invalid when none.
QVariant lookupRow(const QString &folder, const QString &tableName, const QString &keyField,
                   const QString &key, const QString &resultField,
                   const std::function<bool(db::Table &)> &accept = {})
{
    // A fresh read-only table is opened on each call and scanned row by row from the first; a
    // table error goes on to the caller.
    db::Table table;
    table.setDatabaseName(folder);
    table.setTableName(tableName);
    table.setReadOnly(true);
    table.open();
    const db::Field field = table.fieldByName(keyField);
    for (table.first(); !table.eof() && !table.isEmpty(); table.next()) {
        if (field.asString() == key && (!accept || accept(table)))
            return table.fieldByName(resultField).value();
    }
    return QVariant();
}

// The scope of the compared name `name` of reports 4 to 6.
core::GlobalContext comparedScope(SowPerfKind kind, const core::GlobalContext &ctx,
                                  const QString &name)
{
    // Starts from the caller's context and changes only what the compared level needs.
    core::GlobalContext scope = ctx;
    switch (kind) {
    case SowPerfKind::SiteComp: {
        scope.FarmName.clear();
        scope.HerdRef = 0;
        scope.zqFarmFilePath.clear();
        scope.UnitName.clear();
        scope.UnitRef = 0;
        scope.ReportLevel = 1;
        // The central site, or an empty name, uses the program's own folder; a site folder that
        // cannot be resolved leaves the path empty.
        if (name == farmdata::CentralSiteName || name.isEmpty()) {
            scope.SiteName.clear();
            scope.zqMainFilePath = ctx.programpath;
        } else {
            scope.SiteName = name;
            const core::Global::PathResult folder = core::Global::SiteFolder(ctx.programpath, name);
            scope.zqMainFilePath = folder.ok() ? folder.path : QString();
        }
        break;
    }
    case SowPerfKind::FarmComp: {
        scope.FarmName = name;
        scope.UnitName.clear();
        scope.UnitRef = 0;
        scope.ReportLevel = 2;
        const core::Global::PathResult folder = core::Global::FarmFolder(ctx.zqMainFilePath, name);
        scope.zqFarmFilePath = folder.ok() ? folder.path : QString();
        // An unknown farm name gives an invalid value, whose toInt is 0.
        scope.HerdRef = lookupRow(ctx.zqMainFilePath, QStringLiteral("FarmName.DB"),
                                  farmdata::FarmNameFields::FarmName, name,
                                  farmdata::FarmNameFields::HerdNumber)
                            .toInt();
        break;
    }
    case SowPerfKind::UnitComp: {
        scope.UnitName = name;
        scope.ReportLevel = 3;
        // A unit of the chosen farm's breeding units, as the unit list offers them.
        scope.UnitRef =
            lookupRow(
                ctx.zqMainFilePath, QStringLiteral("UnitName.DB"),
                farmdata::UnitNameFields::UnitName, name, farmdata::UnitNameFields::UnitNumber,
                [&ctx](db::Table &row) {
                    const int type =
                        row.fieldByName(farmdata::UnitNameFields::UnitType).asInteger();
                    // Rows of other herds, and types outside 52 to 55, are passed over.
                    return row.fieldByName(farmdata::UnitNameFields::HerdNumber).asInteger() ==
                               ctx.HerdRef &&
                           type >= 52 && type <= 55;
                })
                .toInt();
        break;
    }
    default:
        break;
    }
    return scope;
}

class Walk {
public:
    // Keeps references to the blocks, context and options, so these must outlive the walk; the
    // parameters are copied after CheckedSowPerfParams.
    Walk(SowPerfKind kind, const SowPerfParams &params, SowPerfBlocks &blocks,
         const core::GlobalContext &ctx, const SowPerfRunOptions &options)
        : m_kind(kind), m_params(CheckedSowPerfParams(params)), m_blocks(blocks), m_ctx(ctx),
          m_options(options)
    {
    }

    SowPerfResult run();

private:
    void planTasks();
    bool unitPounds(const ReportUnit &unit, int level);
    void openDetails();
    // `follow`: the progress window follows every record (one thread, as a user watching
    // it expects).
    void collectUnit(std::size_t index, SowPerfCollector &collector, farmdata::PackedSow &sow,
                     bool follow);
    void collectInputs(const UnitTask &task, UnitPart &part, const QString &shownId,
                       bool follow);
    void finishUnit(std::size_t index, const QString &failure);
    bool watch(std::size_t started, std::size_t finished);
    std::unique_ptr<StockMovementSource> stockSource() const;

    SowPerfKind m_kind;
    const SowPerfParams m_params; // checked: columns within the windows built
    SowPerfBlocks &m_blocks;
    const core::GlobalContext &m_ctx;
    const SowPerfRunOptions &m_options;
    core::ProgressWindow *m_progress = nullptr;

    farmdata::UnitWalk m_walk;
    std::vector<UnitTask> m_tasks;
    std::vector<UnitPart> m_parts;

    bool m_details = false;
    SowPerfDetailsFile m_detailsFile;
    double m_detailSowDays = 0;
    double m_detailPdNpd = 0;
    QString m_failure;
    SowPerfResult m_result;
};

// Called once per unit, so each thread works on its own source and cursors; a factory in the
// options replaces TRp2Data.
std::unique_ptr<StockMovementSource> Walk::stockSource() const
{
    if (m_options.stockSource)
        return m_options.stockSource();
    return std::make_unique<TRp2Data>();
}

bool Walk::unitPounds(const ReportUnit &unit, int level)
{
    // Level 3 is a report on one unit, where the given or the program's parameters decide for
    // every unit.
    if (level == 3) {
        const farmdata::HerdParams &params =
            m_options.herdParams ? *m_options.herdParams : farmdata::programHerdParams();
        return params.WeightsInKg != 0;
    }
    // Farm and site walks take each unit's own parameters.
    const core::Global::PathResult base =
        core::Global::UnitFile(unit.farmFolder, unit.UnitName, QString());
    if (base.ok()) {
        // A parameter file that cannot be read adds its message, and the program's parameters
        // decide instead.
        try {
            auto params = std::make_unique<farmdata::HerdParams>();
            farmdata::RWParam::ReadHerdParams(base.path, *params);
            return params->WeightsInKg != 0;
        } catch (const farmdata::RWParam::ParamFileError &error) {
            m_result.messages << error.message();
        }
    }
    return farmdata::programHerdParams().WeightsInKg != 0;
}

void Walk::planTasks()
{
    // Tasks are added in the order ListReportUnits gives the units, scope after scope, and task
    // index i is the index of part i.
    auto addScope = [this](const core::GlobalContext &scope, int row) {
        for (const ReportUnit &unit : farmdata::ListReportUnits(scope, m_result.messages)) {
            const core::Global::PathResult header = farmdata::UnitTablePath(
                unit.farmFolder, unit.UnitName, farmdata::SowHeaderSuffix);
            // A unit whose sow header table cannot be resolved is reported and gets no task.
            if (!header.ok()) {
                m_result.messages << header.error;
                continue;
            }
            m_tasks.push_back(UnitTask{unit, row, unitPounds(unit, scope.ReportLevel)});
        }
    };
    switch (m_kind) {
    case SowPerfKind::UnitComp:
    case SowPerfKind::FarmComp:
    case SowPerfKind::SiteComp: {
        // ColumnNames counts from 1; a count above MaxColumns is cut to it, and a negative count
        // collects nothing.
        const int count = std::clamp(m_params.CompareCount, 0, MaxColumns);
        for (int i = 1; i <= count; ++i) {
            try {
                addScope(comparedScope(m_kind, m_ctx, m_params.ColumnNames[size_t(i)]), i);
            } catch (const db::DbError &error) {
                m_result.messages << error.message();
            }
        }
        break;
    }
    default:
        addScope(m_ctx, 1);
        break;
    }
}

void Walk::openDetails()
{
    m_details = m_kind == SowPerfKind::Overall && m_params.ShowDetails;
    if (!m_details)
        return;
    // Into the private work folder: a report never writes outside the program's folders.
    const QString folder = core::Global::WithSeparator(m_ctx.zqPrivateDir);
    QDir().mkpath(folder);
    // An empty private folder, or a file that will not open, turns the details off with a message;
    // the report itself goes on.
    if (folder.isEmpty() || !m_detailsFile.Open(folder + DetailsFileName)) {
        m_result.messages << QStringLiteral("ไม่สามารถเขียนแฟ้ม ") + DetailsFileName +
                                 QStringLiteral(" ได้ครับ !!!");
        m_details = false;
    }
}

void Walk::collectUnit(std::size_t index, SowPerfCollector &collector, farmdata::PackedSow &sow,
                       bool follow)
{
    const UnitTask &task = m_tasks[index];
    const ReportUnit &unit = task.unit;
    UnitPart &part = m_parts[index];
    // Each unit fills fresh blocks, so nothing from the previous unit on the same thread stays in
    // them.
    part.blocks = std::make_unique<SowPerfBlocks>();
    part.blocks->Zero();
    // A unit whose herd tables were never made has no animals.
    if (!farmdata::UnitHasHerdTables(unit.farmFolder, unit.UnitName))
        return;
    // The collector serves every unit of its thread, so the weight setting and row are set anew
    // for each one.
    collector.setWeightsInPounds(task.pounds);
    collector.setCompareRow(task.row);
    const farmdata::UnitAnimals read = farmdata::ReadUnitAnimals(
        unit.farmFolder, unit.UnitName, sow, m_walk,
        // Records the collector passes over are not worth reading the events of.
        [&collector](const farmdata::PackedSow &header) { return collector.Processed(header); },
        [&](farmdata::PackedSow &record, bool, int n, int count) {
            // Only records the collector takes are counted and, with details on, tallied.
            if (collector.AddRecord(record, *part.blocks)) {
                ++part.records;
                if (m_details) {
                    const RecordDays &days = collector.LastRecordDays();
                    part.sowDays += days.sowDays;
                    part.pdNpd += days.pd + days.npd;
                    // For example, sowDays 120 against pd 100 plus npd 15 writes a line; equal
                    // days write none.
                    if (days.sowDays != days.pd + days.npd)
                        part.details << DetailsLine(record.SowID.text(), days.sowDays, days.pd,
                                                    days.npd);
                }
            }
            // Without following, the callback keeps the reading going and leaves the window alone.
            if (!follow || !m_progress)
                return true;
            // The meter restarts at each unit's first record with that unit's record count.
            if (n == 1)
                m_progress->ResetMeter(count);
            m_progress->UpdatePanel(unit.SiteName, unit.FarmName, unit.UnitName,
                                    record.SowID.text(), n);
            // Returns false once the window reports a cancel.
            return !m_progress->Cancelled();
        });
    // A unit whose tables cannot be opened adds only its message, with no counts and no input
    // usage.
    if (!read.openError.isEmpty()) {
        part.messages << read.openError;
        return;
    }
    part.animals = read.animals;
    part.events = read.events;
    // The walk only reaches units that have animals; their input usage follows them.
    if (m_walk.stopped() || read.animals == 0 || !usesInputs(m_kind))
        return;
    // The ID shown is the one left in the record buffer, and only when the window follows records.
    collectInputs(task, part, follow ? sow.SowID.text() : QString(), follow);
}

void Walk::collectInputs(const UnitTask &task, UnitPart &part, const QString &shownId, bool follow)
{
    const ReportUnit &unit = task.unit;
    std::unique_ptr<StockMovementSource> source = stockSource();
    // A missing table (empty error) adds nothing and no message; an open failure adds its message.
    if (!source->OpenDataFiles(unit.farmFolder)) {
        if (!source->error().isEmpty())
            part.messages << source->error();
        return;
    }
    if (m_kind == SowPerfKind::Overall) {
        // Report 1 collects one window per column: with NCols 3, periods 1 to 3 go to cells (1,1),
        // (2,1) and (3,1), and a stopped walk ends the loop early.
        const int columns = std::clamp(m_params.NCols, 1, MaxColumns);
        for (int c = 1; c <= columns && !m_walk.stopped(); ++c) {
            if (follow && m_progress) {
                // The meter counts columns here, and the title goes back to the collecting one at
                // the last column.
                if (c == 1) {
                    m_progress->ChangeTitle(InputTitle);
                    m_progress->ResetMeter(columns);
                }
                m_progress->UpdatePanel(unit.SiteName, unit.FarmName, unit.UnitName, shownId, c);
                if (c == columns)
                    m_progress->ChangeTitle(CollectTitle);
            }
            CollectInputUsage(*source, unit.UnitRef, m_params.Periods.start[size_t(c)],
                              m_params.Periods.end[size_t(c)], part.blocks->cell(c, 1));
        }
    } else {
        // Comparisons use the first period only, written into the unit's compared row kept within
        // the 13 rows.
        CollectInputUsage(*source, unit.UnitRef, m_params.Periods.start[1], m_params.Periods.end[1],
                          part.blocks->cell(std::clamp(task.row, 1, CellRows), 1));
    }
    // Each unit closes its own source, which is freed on return.
    source->CloseDataFiles();
}

void Walk::finishUnit(std::size_t index, const QString &failure)
{
    UnitPart &part = m_parts[index];
    // A part without blocks adds nothing to the accumulators, only its messages and counts.
    if (part.blocks)
        m_blocks.Add(*part.blocks);
    if (m_details) {
        m_detailsFile.AddLines(part.details);
        m_detailSowDays += part.sowDays;
        m_detailPdNpd += part.pdNpd;
    }
    m_result.messages << part.messages;
    m_result.animals += part.animals;
    m_result.records += part.records;
    m_result.events += part.events;
    // Only the first failure is kept; later parts are still added, but their failures are dropped.
    if (m_failure.isEmpty() && !failure.isEmpty()) {
        m_failure = failure;
        m_walk.stop(); // the run ends with this failure
    }
    // Resetting frees the part's blocks as soon as they have been added.
    part = UnitPart{};
}

// Several threads: the window shows the units as they are done and passes Esc on.
bool Walk::watch(std::size_t started, std::size_t finished)
{
    if (!m_progress)
        return true;
    // The panel shows the unit at index started, and the meter shows the count of units finished.
    const ReportUnit &unit = m_tasks[started].unit;
    m_progress->UpdatePanel(unit.SiteName, unit.FarmName, unit.UnitName, QString(), int(finished));
    return !m_progress->Cancelled();
}

SowPerfResult Walk::run()
{
    // The constants are set to 1 here, before any part is added, and no part ever adds to them.
    m_blocks.ClearAccumulators();
    m_result.FeedNames = DefaultFeedNames();
    planTasks();
    // One part per task, filled by index.
    m_parts.resize(m_tasks.size());
    m_result.units = int(m_tasks.size());
    openDetails();

    const int threads = WalkThreads(m_options.threads, int(m_tasks.size()));
    m_result.threads = threads;
    m_progress = m_options.progress;
    if (m_progress && !m_tasks.empty()) {
        const ReportUnit &first = m_tasks.front().unit;
        // The meter total is 0 with one thread, since collectUnit resets it per unit; otherwise it
        // is the task count that watch counts against.
        m_progress->StartPanel(first.SiteName, first.FarmName, first.UnitName, QString(),
                               CollectTitle, threads == 1 ? 0 : int(m_tasks.size()));
    }
    // Also closes the panel when the failure is thrown below.
    const ProgressPanelCloser closeProgress(m_progress); // however the walk ends

    // One thread lets the window follow every record; with more threads, only watch updates it.
    const bool follow = threads == 1;
    farmdata::UnitWalkHooks hooks;
    hooks.worker = [this, follow]() -> std::function<void(std::size_t)> {
        // Each thread its own collector and record buffer.
        auto collector = std::make_shared<SowPerfCollector>(m_kind, m_params);
        auto sow = std::make_shared<farmdata::PackedSow>();
        // The collector and buffer are held by shared pointers, so the returned function owns them
        // for as long as it lives.
        return [this, collector, sow, follow](std::size_t i) {
            collectUnit(i, *collector, *sow, follow);
        };
    };
    hooks.finish = [this](std::size_t i, const QString &failure) { finishUnit(i, failure); };
    hooks.watch = [this](std::size_t started, std::size_t finished) {
        return watch(started, finished);
    };
    m_walk.run(m_tasks.size(), threads, hooks);

    // The details file is finished before a failure is thrown, so its totals cover the units
    // added.
    if (m_details && !m_detailsFile.Finish(m_detailSowDays, m_detailPdNpd))
        m_result.messages << QStringLiteral("ไม่สามารถเขียนแฟ้ม ") + DetailsFileName +
                                 QStringLiteral(" ได้ครับ !!!");
    // A failure throws instead of returning, so the caller gets no result object.
    if (!m_failure.isEmpty())
        throw SowPerfError(m_failure);
    // Set when the walk stopped without a failure, leaving partial totals in the blocks.
    m_result.cancelled = m_walk.stopped();
    return m_result;
}

} // namespace

SowPerfResult CalculateSowPerformance(SowPerfKind kind, const SowPerfParams &params,
                                      SowPerfBlocks &blocks, const core::GlobalContext &ctx,
                                      const SowPerfRunOptions &options)
{
    // One Walk per run; the walk itself clears the blocks, not the caller.
    Walk walk(kind, params, blocks, ctx, options);
    return walk.run();
}

} // namespace sowreports
