#pragma once

#include <QString>
#include <QStringList>

namespace core {
struct GlobalContext;
}

// The three jobs of the data file maintenance dialog, free of widgets: each tells the user
// through the message service and the maintenance view and returns whether everything
// succeeded. They rely on being the only user of the data (the main window checks that
// before it opens the dialog); every table they change is held for them alone meanwhile.
namespace maintenance {

// The rebuild tool of the program folder.
QString RebuildToolPath(const QString &programFolder);
// Its arguments: one table of a folder, or the whole folder (empty table).
QStringList RebuildToolArguments(const QString &folder, const QString &table = {});

// Runs a program with its arguments (never through a shell) and waits for it, repainting
// but taking no user input meanwhile. Its exit status as a signed byte (254 is -2); -1 when
// it cannot be started or does not end normally.
int RunAndWait(const QString &program, const QStringList &arguments);

// Gives an old-layout group header table (unit name + "LH.DB" of the farm folder) the
// autoincrement key "RefNo" in first place, numbering its rows; a table that has "RefNo" is
// left as it is. False when the field list could not be extended or the change failed (told);
// raises db::DbError when the table cannot be opened for it alone.
bool RestructureGroupHeader(const QString &farmFolder, const QString &unitName);

// A unit's herd and group table indexes. Its table names come from
// farmdata::UnitTablePath: a unit name that cannot be a file name reaches no file and fails.
// A table without a registered definition fails and is named in `refused`.
bool RebuildSowIndexes(const QString &farmFolder, const QString &unitName,
                       QStringList *refused = nullptr);
bool RebuildGroupIndexes(const QString &farmFolder, const QString &unitName,
                         QStringList *refused = nullptr);

// Item 0: every index of the farm's tables and of its units' herd and group tables. A unit
// whose name cannot be a file name is listed with its message and the others go on.
bool RebuildFarmIndexes(const core::GlobalContext &ctx);
// Item 1: the site tables repaired by the tool (Site.db of the program folder, the structure
// tables of the site folder), then their indexes rebuilt.
bool RepairSystemFiles(const QString &programFolder, const QString &siteFolder);
// Item 2: the farm folder repaired by the program folder's tool.
bool RepairFarmFiles(const QString &programFolder, const QString &farmFolder);

// The messages a test or a form compares with.
namespace ManageFileText {
inline const QString NoFarm = QStringLiteral("ท่านต้องเลือกฟาร์มที่ต้องการทำงานก่อนครับ ! ไปที่จัดระบบไฟล์ข้อมูล");
inline const QString IndexesDone = QStringLiteral("สร้างแฟ้มดัชนีของฟาร์มเรียบร้อยแล้ว");
inline const QString SystemDone = QStringLiteral("ตรวจแก้ไขและสร้างแฟ้มดัชนีของระบบเรียบร้อยแล้ว");
inline const QString FarmDone = QStringLiteral("ตรวจแก้แฟ้มข้อมูลเรียบร้อยแล้ว");
inline const QString InUse = QStringLiteral("ไม่สามารถทำงานได้เพราะฐานข้อมูลกำลังถูกเปิดใช้อยู่");
} // namespace ManageFileText

} // namespace maintenance
