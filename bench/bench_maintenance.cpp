// Data maintenance benchmark: prints figures and whether each bar is met. Not a test.
//
//   bench_maintenance [--folder DIR] [--units N] [--headers N] [--groups N]
//
// A farm of N breeding units (4) of N animals each (20,000, with their histories' events)
// is generated into DIR (a temporary folder unless given) by a child process, as
// bench/sowgen does; the farm is filled up to 40 units with nursery and finisher units whose
// group tables (old layout: the header without "RefNo") hold about three years of groups,
// and gets the farm tables of the program folder. Then:
//   - the index definition file "FarmData.def" is written from the templates (bar 2 s);
//   - the farm's index rebuild (item 0 of the maintenance dialog) runs, with a figure per
//     farm table and per unit (bar 2 min);
//   - a 10,000-row group header of the old layout gets its "RefNo" key (bar 5 s).

#include "bench/measure.h"
#include "bench/sowgen.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/bulkwriter.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmtables/farmtables.h"
#include "maintenance/jxfileutils.h"
#include "maintenance/managefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// Bars in seconds: verdict counts a time as met only when it is strictly below its bar, so exactly
// 2.0 s for the definition file is "NOT met". The bars are 2 s for the definition file, 2 min for
// the rebuild and 5 s for the header upgrade.
constexpr double DefBar = 2.0;
constexpr double RebuildBar = 120.0;
constexpr double UpgradeBar = 5.0;

// Prints how long each step of a rebuild took: the time from one status line to the next.
class TimingView : public maintenance::MaintenanceView {
public:
    TimingView() { m_clock.start(); }
    // Each status line first closes the step that is still open, then starts a new one. A step's
    // printed time therefore runs from its own status line to the next, and the caption and
    // message arguments are ignored.
    void UpdateWorking2(const QString &, const QString &, const QString &status) override
    {
        finishStep();
        m_step = status;
        m_at = m_clock.nsecsElapsed();
    }
    // Closes the last step, which no later status line would close.
    void HideWorking2() override { finishStep(); }
    // Lists are printed instead of shown: the caption and message on one line, then each line
    // indented.
    void ShowListDialog(const QString &caption, const QString &message,
                        const QStringList &lines) override
    {
        std::printf("  LIST %s: %s\n", qPrintable(caption), qPrintable(message));
        for (const QString &line : lines)
            std::printf("    %s\n", qPrintable(line));
    }

private:
    // Does nothing while no step is open, so the first status line and a repeated HideWorking2
    // print nothing. Nanoseconds divided by 1e9 give seconds.
    void finishStep()
    {
        if (m_step.isEmpty())
            return;
        std::printf("  %8.3f s  %s\n", (m_clock.nsecsElapsed() - m_at) / 1e9, qPrintable(m_step));
        m_step.clear();
    }
    QElapsedTimer m_clock;
    QString m_step;
    qint64 m_at = 0;
};

// Writes a group header in the old layout, keyed only by "nGroups" and with no "RefNo" field. For
// i = 7 it writes "G000007", BeginDate 44207 and Pigs 207. BeginDate cycles every 1095 days, and
// Pigs runs 200 to 599.
void oldGroupHeader(const QString &path, int rows)
{
    db::TableDef def;
    def.fileName = QFileInfo(path).fileName();
    def.fields = {db::makeField(QStringLiteral("nGroups"), db::FieldType::Alpha, 10),
                  db::makeField(QStringLiteral("BeginDate"), db::FieldType::Date),
                  db::makeField(QStringLiteral("Pigs"), db::FieldType::Long),
                  db::makeField(QStringLiteral("Note"), db::FieldType::Alpha, 30)};
    def.keyFieldCount = 1;
    def.indexes = {db::makeIndex({}, {QStringLiteral("nGroups")},
                                 db::IndexOption::Primary | db::IndexOption::Unique)};
    db::BulkTableWriter writer(path, def);
    for (int i = 0; i < rows; ++i) {
        writer.setText(0, QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')));
        writer.setDouble(1, 44200 + i % 1095);
        writer.setInt(2, 200 + i % 400);
        writer.setText(3, QStringLiteral("กลุ่มสุกรขุน %1").arg(i));
        writer.appendRow();
    }
    writer.finish(rows + 1);
}

// Writes the group events: Ref is i + 1 and GroupNo is i % groups, so with rows = groups * 40 each
// group gets 40 events. EventDate uses integer division and TimeStamp does not. For rows 6000 and
// i 3000, EventDate is 44200 + 547 = 44747 and TimeStamp is 44747.5.
void groupEvents(const QString &path, int rows, int groups)
{
    db::TableDef def;
    def.fileName = QFileInfo(path).fileName();
    def.fields = {db::makeField(QStringLiteral("Ref"), db::FieldType::AutoInc),
                  db::makeField(QStringLiteral("GroupNo"), db::FieldType::Long),
                  db::makeField(QStringLiteral("EventDate"), db::FieldType::Date),
                  db::makeField(QStringLiteral("TimeStamp"), db::FieldType::Timestamp),
                  db::makeField(QStringLiteral("EventNum"), db::FieldType::Short),
                  db::makeField(QStringLiteral("Qty"), db::FieldType::Number)};
    def.keyFieldCount = 1;
    def.indexes = {db::makeIndex({}, {QStringLiteral("Ref")},
                                 db::IndexOption::Primary | db::IndexOption::Unique)};
    db::BulkTableWriter writer(path, def);
    for (int i = 0; i < rows; ++i) {
        writer.setInt(0, i + 1);
        writer.setInt(1, i % groups);
        writer.setDouble(2, 44200 + (i * 1095) / rows);
        writer.setDouble(3, 44200 + (i * 1095.0) / rows);
        writer.setInt(4, 700 + i % 9);
        writer.setDouble(5, i % 50);
        writer.appendRow();
    }
    writer.finish(rows + 1);
}

// Appends and posts one unit row with Status 1, using the type and herd number given.
void addUnit(db::Table &units, const QString &name, int type, int herd)
{
    units.append();
    units.fieldByName(farmdata::UnitNameFields::UnitName).setAsString(name);
    units.fieldByName(farmdata::UnitNameFields::UnitType).setAsInteger(type);
    units.fieldByName(farmdata::UnitNameFields::HerdNumber).setAsInteger(herd);
    units.fieldByName(farmdata::UnitNameFields::Status).setAsInteger(1);
    units.post();
}

const char *verdict(double seconds, double bar)
{
    return seconds < bar ? "met" : "NOT met";
}

} // namespace

int main(int argc, char **argv)
{
    // When BenchMain reports a child exit code of zero or more, this process was the generating
    // child and returns that code unchanged.
    bench::BenchMain main(argc, argv);
    if (main.childExit >= 0)
        return main.childExit;
    const int breeding = main.options.number(QStringLiteral("--units"), 4);
    const int headers = main.options.number(QStringLiteral("--headers"), 20000);
    const int groups = main.options.number(QStringLiteral("--groups"), 150);
    const bench::BenchSite site = main.PrepareSite(breeding, headers);
    const QString farm = site.farm.farmFolder;
    // The templates are taken from "program", which sits beside the executable's folder.
    const QString templates =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../program");
    std::printf("bench_maintenance: %d breeding units of %d animals; load %s\n", breeding, headers,
                qPrintable(bench::loadAverage()));

    // The rest of the 40 units, the farm tables and the program folder's templates.
    QList<QPair<QString, int>> groupUnits{{QStringLiteral("สำนักงาน"), 51}};
    {
        // Counts the units already registered and keeps those of type 56 or 57 as group units,
        // next to the type 51 entry the list starts with.
        db::Table units;
        units.setDatabaseName(site.farm.siteFolder);
        units.setTableName(farmtables::File::UnitName);
        units.open();
        int count = 0;
        // The isEmpty check stops the loop on a table with no rows.
        for (units.first(); !units.eof() && !units.isEmpty(); units.next()) {
            ++count;
            const int type = units.fieldByName(farmdata::UnitNameFields::UnitType).asInteger();
            if (type == 56 || type == 57)
                groupUnits << qMakePair(
                    units.fieldByName(farmdata::UnitNameFields::UnitName).asString(), type);
        }
        // Adds units until the count reaches 40. Type 59 goes to every tenth unit, and 56 or 57 to
        // the rest. For example, i = 0 gives "G01" of type 56, i = 1 gives type 57, and i = 9
        // gives type 59. A type 59 unit gets no group tables.
        for (int i = 0; count < 40; ++i, ++count) {
            const int type = i % 10 == 9 ? 59 : (i % 3 == 0 ? 56 : 57);
            const QString name = QStringLiteral("G%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            addUnit(units, name, type, site.farm.herdNumber);
            if (type != 59)
                groupUnits << qMakePair(name, type);
        }
    }
    // Each group unit's header "<name>LH.DB" is deleted and rewritten in the old layout. Its
    // "<name>LE.DB" is written with groups * 40 events.
    for (const auto &unit : groupUnits) {
        const QString lh = QDir(farm).filePath(unit.first + QStringLiteral("LH.DB"));
        if (QFileInfo::exists(lh))
            QFile::remove(lh);
        oldGroupHeader(lh, groups);
        groupEvents(QDir(farm).filePath(unit.first + QStringLiteral("LE.DB")), groups * 40, groups);
    }
    const QString program = site.program;
    // Each template replaces its copy in the program folder. It is copied to the farm only when
    // the farm lacks it, so farm tables already there are kept.
    for (const QString &t : maintenance::FarmDefinitionTables(templates)) {
        const QString name = QFileInfo(t).fileName();
        QFile::remove(QDir(program).filePath(name));
        QFile::copy(t, QDir(program).filePath(name));
        if (!QFileInfo::exists(QDir(farm).filePath(name)))
            QFile::copy(t, QDir(farm).filePath(name));
    }
    // Removing FarmData.def first means the size printed afterwards is that of the file this run
    // writes.
    QFile::remove(QDir(program).filePath(maintenance::FarmDataDefName));
    std::printf("  %d units with group tables (%d groups, %d events each)\n",
                int(groupUnits.size()), groups, groups * 40);

    // The TimingView is handed to ScopedMaintenanceView for the rest of main, together with the
    // scripted message scope.
    core::ScriptedMessageScope messages;
    TimingView view;
    maintenance::ScopedMaintenanceView scope(view);

    QElapsedTimer clock;
    clock.start();
    const bool written = maintenance::BuildFarmDataDef(program);
    const double defSeconds = clock.nsecsElapsed() / 1e9;
    std::printf("FarmData.def: %.3f s (%lld bytes, %s) bar %.0f s %s\n", defSeconds,
                QFileInfo(QDir(program).filePath(maintenance::FarmDataDefName)).size(),
                written ? "written" : "FAILED", DefBar, verdict(defSeconds, DefBar));

    // The main file path carries a trailing slash, and the private folder is the program folder.
    core::GlobalContext ctx;
    ctx.programpath = program;
    ctx.zqPrivateDir = program;
    ctx.zqMainFilePath = site.farm.siteFolder + QLatin1Char('/');
    ctx.zqFarmFilePath = farm;
    ctx.FarmName = site.farm.farmName;
    ctx.HerdRef = site.farm.herdNumber;
    std::printf("Item 0, the farm's indexes:\n");
    clock.restart();
    // CPU time is taken as the difference of two bench::cpuSeconds readings around the rebuild.
    const double cpu0 = bench::cpuSeconds();
    const bool rebuilt = maintenance::RebuildFarmIndexes(ctx);
    const double rebuildSeconds = clock.nsecsElapsed() / 1e9;
    std::printf("Item 0: %.1f s (cpu %.1f s, %s) bar %.0f s %s\n", rebuildSeconds,
                bench::cpuSeconds() - cpu0, rebuilt ? "no failures" : "FAILURES", RebuildBar,
                verdict(rebuildSeconds, RebuildBar));

    // Named "BIGLH.DB" to follow the "<unit>LH.DB" pattern, so RestructureGroupHeader finds it
    // under the unit name "BIG".
    const QString big = QDir(farm).filePath(QStringLiteral("BIGLH.DB"));
    oldGroupHeader(big, 10000);
    clock.restart();
    const bool upgraded = maintenance::RestructureGroupHeader(farm, QStringLiteral("BIG"));
    const double upgradeSeconds = clock.nsecsElapsed() / 1e9;
    std::printf("Group header upgrade, 10,000 rows: %.3f s (%s) bar %.0f s %s\n", upgradeSeconds,
                upgraded ? "done" : "FAILED", UpgradeBar, verdict(upgradeSeconds, UpgradeBar));
    std::printf("peak memory %.0f MB\n", bench::mb(bench::peakRssKb()));
    // Exits 0 only when all three steps succeed. A missed bar is printed but does not change the
    // exit code.
    return rebuilt && written && upgraded ? 0 : 1;
}
