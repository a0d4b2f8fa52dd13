/*
 * Carries out the three maintenance jobs: rebuilding the indexes of a farm's tables and of each
 * in-use unit's herd and group tables, repairing the site tables with the external rebuild tool
 * and then reindexing them, and repairing a whole farm folder with that tool. The tool runs
 * through RunAndWait, which polls the child process and returns its exit code as a signed byte, so
 * 254 arrives as -2 and is read as "data in use". Unit tables are reached only through
 * farmdata::UnitTablePath. The built-in index records get the actual file name before
 * RebuildTableIndexes sees them. Group headers are first brought to the layout with the RefNo key
 * by RestructureGroupHeader. Problems are gathered into one list shown at the end, so one failing
 * table or unit does not stop the others.
 */
#include "maintenance/managefile.h"

#include "core/global.h"
#include "core/messages.h"
#include "db/errors.h"
#include "db/table.h"
#include "farmdata/farmdata.h"
#include "farmdata/unittables.h"
#include "maintenance/jxfileutils.h"
#include "maintenance/ttablerestruct.h"
#include "platform/programlaunch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace maintenance {

namespace {

// Exit status that RepairFarmFiles reports as the database being in use; RunAndWait turns an exit
// code of 254 into this value.
constexpr int ExitInUse = -2;
// The suffixes of a unit's group tables (unit name + suffix).
const QString GroupHeaderSuffix = QStringLiteral("LH.DB");
const QString GroupEventSuffix = QStringLiteral("LE.DB");

// Path as shown in reports: the folder with its separator, then the name, all in the platform's
// native separators.
QString shownPath(const QString &folder, const QString &name)
{
    return QDir::toNativeSeparators(core::Global::WithSeparator(folder) + name);
}

// The record is taken by value, so the built-in record it came from keeps its own name. The copy
// carries the file name the rebuild should open.
TableIndexDefRec named(TableIndexDefRec record, const QString &tableName)
{
    record.TableName = tableName;
    return record;
}

// One row of UnitName.db: the unit's name and the type code that decides which of its tables
// exist.
struct FarmUnit {
    QString name;
    int type = 0;
};

// The units in use of farm `herdRef`, in table order. False when the site's "UnitName.db"
// cannot be opened.
bool farmUnits(const QString &siteFolder, int herdRef, QList<FarmUnit> &units)
{
    // A false from tryOpen is the only failure before the loop. Reads inside the loop can still
    // raise db::DbError, which is caught below.
    db::Table table;
    table.setDatabaseName(siteFolder);
    table.setTableName(QStringLiteral("UnitName.db"));
    table.setReadOnly(true);
    if (!table.tryOpen())
        return false;
    try {
        for (table.first(); !table.eof(); table.next()) {
            // Only rows of this herd whose Status is 1 are kept; every other row is passed over.
            if (table.fieldByName(farmdata::UnitNameFields::HerdNumber).asInteger() != herdRef ||
                table.fieldByName(farmdata::UnitNameFields::Status).asInteger() != 1)
                continue;
            units << FarmUnit{table.fieldByName(farmdata::UnitNameFields::UnitName).asString(),
                              table.fieldByName(farmdata::UnitNameFields::UnitType).asInteger()};
        }
    } catch (const db::DbError &) {
        // Units appended before the error stay in `units`, but the caller walks none of them once
        // this returns false.
        return false;
    }
    return true;
}

// Closes the second progress window and the hourglass however the walk ends.
struct WorkingGuard {
    WorkingGuard(const QString &caption, const QString &message)
    {
        // Busy is set first and the window shown after; the destructor undoes them in reverse
        // order, also when an exception leaves the scope.
        maintenanceView().SetBusy(true);
        ShowWorking2(caption, message, QString());
    }
    ~WorkingGuard()
    {
        HideWorking2();
        maintenanceView().SetBusy(false);
    }
};

} // namespace

// Resolved through platform::ProgramFile; callers check separately with platform::ProgramExists
// whether the file is there.
QString RebuildToolPath(const QString &programFolder)
{
    return platform::ProgramFile(programFolder, QStringLiteral("PdxRbld.exe"));
}

// The folder is glued to "/F" without a space. For example, folder C:/Farm and table Site.db give
// -Q+ -R1 -L+ /FC:/Farm /TSite.db. An empty table leaves out the /T argument, so the tool works on
// the whole folder.
QStringList RebuildToolArguments(const QString &folder, const QString &table)
{
    QStringList arguments{QStringLiteral("-Q+"), QStringLiteral("-R1"), QStringLiteral("-L+"),
                          QStringLiteral("/F") + folder};
    if (!table.isEmpty())
        arguments << QStringLiteral("/T") + table;
    return arguments;
}

// QProcess starts the program directly, so each argument reaches it as given. Its output goes to
// this process's own channels.
int RunAndWait(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    // Waits without a time limit for the start; a program that cannot start gives -1.
    if (!process.waitForStarted(-1))
        return -1;
    process.closeWriteChannel(); // it reads nothing from us
    // The caller's windows repaint meanwhile; keys and clicks wait until the tool is done.
    while (!process.waitForFinished(40)) {
        if (process.state() == QProcess::NotRunning)
            break;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // A crash counts as -1, whatever exit code was left.
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    // Only the low byte counts, read as signed. For example, 254 becomes -2, 255 becomes -1 (the
    // same as a start failure), and 3 stays 3.
    return qint8(quint8(process.exitCode() & 0xFF));
}

bool RestructureGroupHeader(const QString &farmFolder, const QString &unitName)
{
    db::Table table;
    const core::Global::PathResult file =
        farmdata::SetUnitTable(table, farmFolder, unitName, GroupHeaderSuffix);
    // SetUnitTable points `table` at the unit's header file. A unit name that cannot be a file
    // name is shown and gives false before anything is opened.
    if (!file.ok()) {
        core::ErrorBox(file.error);
        return false;
    }
    // The table is opened for this process alone just to read its field list; it is closed again
    // before SetTableOption and DoRestructure take it.
    table.setExclusive(true);
    table.open();
    TTableRestructure restructure;
    restructure.LoadFields(&table);
    table.close();
    // A header that already has RefNo keeps its layout and counts as success, so a second run
    // changes nothing.
    if (restructure.IndexOfField(QStringLiteral("RefNo")) >= 0)
        return true;
    SetTableOption(&table, QStringLiteral("LEVEL"), QStringLiteral("7"));
    // AddField gives the new field's position, or a negative number when the list cannot grow. The
    // negative case is shown with the unit name.
    const int added = restructure.AddField();
    if (added < 0) {
        core::ErrorBox(QStringLiteral("พบข้อผิดพลาดในการแก้ไขโครงสร้างแฟ้มหัวประวัติของยูนิต: ") + unitName);
        return false;
    }
    restructure.SetFieldName(added, QStringLiteral("RefNo"));
    restructure.SetFieldType(added, FieldTypeCode::Int32);
    restructure.SetFieldSubType(added, FieldSubTypeCode::AutoInc);
    // One change instead of three: the rows are numbered and the key put first together, so
    // the table is never left with a half-made layout.
    restructure.MoveField(QStringLiteral("RefNo"), 1);
    // nGroups becomes the second field only when it exists and there are at least two fields. For
    // example, the old [nGroups, Qty] ends as [RefNo, nGroups, Qty].
    if (restructure.IndexOfField(QStringLiteral("nGroups")) >= 0 && restructure.FieldCount() >= 2)
        restructure.MoveField(QStringLiteral("nGroups"), 2);
    // All the pending changes are applied in this single DoRestructure, whose result is the
    // function's result.
    return restructure.DoRestructure(&table);
}

namespace {

// Rebuilds one of a unit's tables from its built-in record; the file name comes from
// farmdata::UnitTablePath, so a unit name that cannot be a file name reaches no file.
// A table without a registered definition is refused and listed in `refused`.
bool rebuildUnitTable(const QString &farmFolder, const QString &unitName, const QString &suffix,
                      const std::optional<TableIndexDefRec> &record, QStringList *refused)
{
    // The path check comes before the definition check. A bad unit name therefore fails without
    // being listed in `refused`.
    const core::Global::PathResult file = farmdata::UnitTablePath(farmFolder, unitName, suffix);
    if (!file.ok())
        return false;
    // Only the file name goes into the record. RebuildTableIndexes gets the folder separately and
    // refuses names that carry a folder part.
    const QString name = QFileInfo(file.path).fileName();
    if (!record) {
        if (refused)
            *refused << NoDefinitionText(name);
        return false;
    }
    return RebuildTableIndexes(farmFolder, named(*record, name));
}

} // namespace

// Both tables are tried even when the first fails, so every refusal is listed. For example, a
// failed header and a good event table give false.
bool RebuildSowIndexes(const QString &farmFolder, const QString &unitName, QStringList *refused)
{
    const bool head = rebuildUnitTable(farmFolder, unitName, farmdata::SowHeaderSuffix,
                                       SowHeadIndexDef(), refused);
    const bool events = rebuildUnitTable(farmFolder, unitName, farmdata::SowEventSuffix,
                                         SowEventIndexDef(), refused);
    return head && events;
}

bool RebuildGroupIndexes(const QString &farmFolder, const QString &unitName, QStringList *refused)
{
    const core::Global::PathResult header =
        farmdata::UnitTablePath(farmFolder, unitName, GroupHeaderSuffix);
    if (!header.ok())
        return false;
    // The header's old index files are removed before its layout change and rebuild.
    DeleteIndexFiles(header.path);
    // Its result is not part of the return value. A db::DbError it raises, such as for a header
    // held by another process, leaves this function and is caught by RebuildFarmIndexes.
    RestructureGroupHeader(farmFolder, unitName);
    const bool head = rebuildUnitTable(farmFolder, unitName, GroupHeaderSuffix,
                                       GroupHeadIndexDef(), refused);
    const bool events = rebuildUnitTable(farmFolder, unitName, GroupEventSuffix,
                                         GroupEventIndexDef(), refused);
    return head && events;
}

// First rebuilds the farm folder's own tables from FarmData.def, then walks the units. A failure
// in the first part is recorded, but the unit walk still runs.
bool RebuildFarmIndexes(const core::GlobalContext &ctx)
{
    QStringList errors;
    const QString definitionFile = QDir(ctx.programpath).filePath(FarmDataDefName);
    bool rebuilt = false;
    bool ran = true;
    // An existing definition file is used as it stands, without comparing it with the templates.
    if (QFileInfo::exists(definitionFile)) {
        rebuilt = RebuildFolderIndexes(ctx.zqFarmFilePath, definitionFile);
    } else {
        QList<TableIndexDefRec> records;
        bool written = false;
        // When the file is built and written, it is then used exactly as an existing one would be.
        // The fallback below serves from memory only when nothing was written and `records` holds
        // one entry for every table FarmDefinitionTables lists.
        if (BuildFarmDataDef(ctx.programpath, &records, &written)) {
            rebuilt = RebuildFolderIndexes(ctx.zqFarmFilePath, definitionFile);
        } else if (!written && !records.isEmpty() &&
                   records.size() == FarmDefinitionTables(ctx.programpath).size()) {
            // A program folder we may not write to: the definitions serve from memory.
            rebuilt = RebuildFolderIndexes(ctx.zqFarmFilePath, records);
        } else {
            // An incomplete file would be taken as it stands by every later run.
            QFile::remove(definitionFile);
            errors << QStringLiteral("ไม่สามารถสร้างแฟ้ม: FarmData.def ได้");
            // A missing definition and a failed rebuild both lead to the general message below,
            // after any specific one.
            ran = false;
        }
    }
    if (!ran || !rebuilt)
        errors << QStringLiteral("ขบวนการสร้างแฟ้มดัชนีของฟาร์มมีปัญหา");

    QList<FarmUnit> units;
    // Busy only while UnitName.db is read; the working window below sets it again for the walk.
    maintenanceView().SetBusy(true);
    // UnitName.db is read from the main folder, while the unit tables live in the farm folder.
    const bool unitsRead = farmUnits(ctx.zqMainFilePath, ctx.HerdRef, units);
    maintenanceView().SetBusy(false);
    if (!unitsRead) {
        errors << QStringLiteral("ไม่สามารถเปิดแฟ้มข้อมูล UnitName.db ได้");
    } else {
        // The guard's scope is the unit walk, so the window closes when the loop ends or when an
        // exception other than the caught db::DbError leaves it.
        WorkingGuard working(QStringLiteral("สร้างแฟ้มดัชนี"),
                             QStringLiteral("...แฟ้มดัชนีแม่พันธุ์และสุกรขุน..."));
        for (const FarmUnit &unit : units) {
            // The unit's name is shown in the status line before any of its tables are touched.
            UpdateWorking2(QString(), QString(), QStringLiteral("แฟ้มดัชนีของยูนิต: ") + unit.name);
            // A name read from "UnitName.DB" that cannot be a file name: listed, the rest goes on.
            const core::Global::PathResult file =
                farmdata::UnitTablePath(ctx.zqFarmFilePath, unit.name, farmdata::SowHeaderSuffix);
            // The check runs once with the herd suffix for every unit, whatever its type. A bad
            // name is therefore listed once, with the path error.
            if (!file.ok()) {
                errors << file.error;
                continue;
            }
            // Every unit with herd tables (52 to 55 and 58) and with group tables (51, 56, 57).
            if (farmdata::keepsSowTables(unit.type) &&
                !RebuildSowIndexes(ctx.zqFarmFilePath, unit.name, &errors))
                errors << QStringLiteral("ไม่สามารถสร้างแฟ้มดัชนีแม่พันธุ์ของ: ") + unit.name +
                              QStringLiteral(" ได้");
            // Only the group rebuild is guarded, because RestructureGroupHeader may raise
            // db::DbError.
            if (farmdata::keepsGroupTables(unit.type)) {
                bool ok = false;
                try {
                    ok = RebuildGroupIndexes(ctx.zqFarmFilePath, unit.name, &errors);
                } catch (const db::DbError &) {
                    ok = false; // a header missing or in use: this unit fails, the walk goes on
                }
                if (!ok)
                    errors << QStringLiteral("ไม่สามารถสร้างแฟ้มดัชนีสุกรขุนของ: ") + unit.name +
                                  QStringLiteral(" ได้");
            }
        }
    }

    // One dialog shows every collected line in the order it was added: refusals, unit failures and
    // farm-level messages. Without errors, the fixed done message is shown.
    if (!errors.isEmpty()) {
        ShowListDialog(QStringLiteral("ผิดพลาด"), QStringLiteral("รายละเอียดข้อผิดพลาด !!!"), errors);
        return false;
    }
    core::InfoBox(ManageFileText::IndexesDone);
    return true;
}

// Four tables: Site.db of the program folder and three structure tables of the site folder. The
// tool and then the index rebuild each run over all four before any report is made.
bool RepairSystemFiles(const QString &programFolder, const QString &siteFolder)
{
    // `code` holds the tool's exit value (0 when the tool was not run); `indexed` tells whether
    // the index rebuild succeeded.
    struct SiteTable {
        QString folder;
        QString name;
        std::optional<TableIndexDefRec> record;
        int code = 0;
        bool indexed = false;
    };
    QList<SiteTable> tables{
        {programFolder, QStringLiteral("Site.db"), SiteIndexDef()},
        {siteFolder, QStringLiteral("FarmName.db"), FarmNameIndexDef()},
        {siteFolder, QStringLiteral("UnitName.db"), UnitNameIndexDef()},
        {siteFolder, QStringLiteral("UnitEquip.db"), UnitEquipIndexDef()},
    };
    const QString tool = RebuildToolPath(programFolder);
    // Without the tool every code stays 0, so only the index rebuild can fail the job.
    if (platform::ProgramExists(tool)) {
        for (SiteTable &t : tables)
            t.code = RunAndWait(tool, RebuildToolArguments(t.folder, t.name));
    } else {
        core::InfoBox(QStringLiteral("ไม่พบโปรแกรมตรวจแก้ไฟล์ข้อมูล: ") +
                      QDir::toNativeSeparators(tool) + QStringLiteral("\r\n\r\n") +
                      QStringLiteral("ระบบจะทำการสร้างแฟ้มดัชนีเพียงอย่างเดียว"));
    }
    // A table with no built-in record is never indexed. Its report line says so, and it counts as
    // failed through `indexed`.
    for (SiteTable &t : tables)
        t.indexed = t.record && RebuildTableIndexes(t.folder, named(*t.record, t.name));

    QStringList report;
    bool failed = false;
    // The report names every table, successes too, but is shown only when something failed. For
    // example, FarmName.db with tool exit -2 gives an "Error: -2" line and then its index line,
    // and the job fails even if its indexes were rebuilt.
    for (const SiteTable &t : tables) {
        const QString shown = shownPath(t.folder, t.name);
        if (t.code != 0)
            report << QStringLiteral("%1 ตรวจแก้ Error: %2").arg(shown).arg(t.code);
        if (!t.record)
            report << NoDefinitionText(shown);
        else
            report << (t.indexed ? shown + QStringLiteral(" สร้างแฟ้มดัชนีเรียบร้อยแล้ว")
                                 : shown + QStringLiteral(" ไม่สามารถสร้างแฟ้มดัชนีได้"));
        failed = failed || t.code != 0 || !t.indexed;
    }
    if (failed) {
        ShowListDialog(QStringLiteral("ผิดพลาด"), QStringLiteral("ข้อผิดพลาด"), report);
        return false;
    }
    core::InfoBox(ManageFileText::SystemDone);
    return true;
}

bool RepairFarmFiles(const QString &programFolder, const QString &farmFolder)
{
    const QString tool = RebuildToolPath(programFolder);
    // The tool is required here; there is no index-only fallback as in RepairSystemFiles.
    if (!platform::ProgramExists(tool)) {
        core::ErrorBox(QStringLiteral("ไม่พบไฟล์: ") + QDir::toNativeSeparators(tool));
        return false;
    }
    QStringList backups;
    // Files matching Backup.* in the farm folder are deleted before the tool runs.
    ListFiles(farmFolder, QStringLiteral("Backup.*"), backups, false);
    DeleteFileList(backups);
    // No table argument, so the tool takes the whole folder.
    const int code = RunAndWait(tool, RebuildToolArguments(farmFolder));
    // Any non-negative exit counts as done. -2 is the in-use case; other negatives, including -1
    // from a failed start or a crash, are shown with their number.
    if (code >= 0) {
        core::InfoBox(ManageFileText::FarmDone);
        return true;
    }
    if (code == ExitInUse)
        core::ErrorBox(ManageFileText::InUse);
    else
        core::ErrorBox(QStringLiteral("พบข้อผิดพลาด\r\nโปรแกรม: ") + QDir::toNativeSeparators(tool) +
                       QStringLiteral(" รายงานข้อผิดพลาดระดับ ") + QString::number(code));
    return false;
}

} // namespace maintenance
