#pragma once

#include "farmdata/farmdata.h"

#include <QString>
#include <QStringList>

namespace core {
struct GlobalContext;
}

namespace farmdata {

// The farm structure editor's state: the chosen farm and unit, the folders, and whether the
// program-wide farm or unit was deleted or found gone while the editor was open.
struct FarmEntryState {
    QString SelFarmName;
    int SelHerdRef = 0;
    QString SelUnitName;
    int SelUnitRef = 0;
    QString SelSiteFolder;
    QString SelFarmFolder;
    bool FarmCleared = false;
    bool UnitCleared = false;
};

// The file lists of the editor, as the old layout names them (companions included; only the
// table files among them exist here).
QStringList FarmTableFiles();  // 281 names of 40 tables
QStringList SiteTableFiles();  // 14 names: unit, farm and installation tables
QStringList HerdTableFiles();  // 24 names, appended to a unit name
QStringList GroupTableFiles(); // 12 names, appended to a unit name
QStringList ClientTableFiles(); // 10 names: trading partners

// Copies the farm table set from one folder to another, replacing files, each retried once.
// Refuses (with its box) when a source file cannot be measured or the target lacks the room.
bool CopyFarmTableSet(const QString &sourceFolder, const QString &targetFolder);
// Copies a unit's set: sourceFolder + sourceUnit + name to targetFolder + targetUnit + name.
// onlyMissing keeps files already there. Missing sources are passed over. True when every
// file of the set is in the target afterwards.
bool CopyUnitSet(const QStringList &files, const QString &sourceFolder, const QString &sourceUnit,
                 const QString &targetFolder, const QString &targetUnit, bool onlyMissing);

// The unit types the editor offers: the program folder's pick list (or the code book's
// names), without the office, which every farm has once, and each name once: two codes
// share the name of parent stock, and the name stands for the first of them.
QStringList UnitTypeChoices(const QString &programFolder, db::Table &codes);

// What the editor says when a name typed or pasted is longer than names may be and is cut
// to `kept`; `kind` is "ฟาร์ม" or "ยูนิต". Thai vowel and tone marks count as characters.
QString NameCutText(const QString &kind, int limit, const QString &kept);

// Deleting a farm or unit is allowed while the connection list of the program folder names
// at most one connection of a running program; otherwise the user is told.
bool DeletionAllowed(core::GlobalContext &ctx);

// The editor's operations, free of widgets: each works on the data module and the editor
// state, tells the user through the message service and reports success in its result.
// Table-layer errors (db::DbError) reach the caller, which started the operation.
class FarmEntryLogic {
public:
    FarmEntryLogic(core::GlobalContext &ctx, TFarmData &data, FarmEntryState &state);

    FarmEntryState &state() { return m_state; }
    TFarmData &data() { return m_data; }

    // Farms.
    QStringList FarmNames(); // sorted
    enum class CreateResult { Created, Relinked, Failed };
    CreateResult CreateFarm(const QString &name);
    bool SelectFarm(const QString &name);
    bool DeleteFarm(const QString &name);
    // A unit's herd or group tables by its type, from the program folder where missing;
    // false when one could not be made.
    bool MakeUnitTables(const QString &farmFolder, const QString &unitName, int unitType);
    // Backups: the site tables after a change of farms or units; the farm's monthly and daily.
    void SiteBackup();
    void FarmBackups();

    // Units of the chosen farm.
    QStringList UnitNames(bool all);
    // Reads a unit with its standard installations by name (deleted ones included); false
    // when the farm has no such unit.
    bool ReadUnit(const QString &name, TUnitRec &unit);
    bool SaveUnit(TUnitRec &unit);
    bool DeleteUnit(const QString &name);
    bool RenameUnit(const QString &oldName, const QString &newName);
    bool ChooseUnit(const QString &name);

    // Installations of the chosen unit. Items read "number->kind name->detail".
    QStringList EquipItems();
    QString EquipItem(const TEquipRec &equip);
    int AddEquip(TEquipRec &equip); // the new number, or -1
    bool ReadEquip(int equipNumber, TEquipRec &equip);
    bool EditEquip(const TEquipRec &equip);
    bool SellEquip(const TEquipRec &equip);
    bool DeleteEquip(int equipNumber);

    // Re-reads the structure and drops a chosen farm or unit that is gone.
    void Refresh();

private:
    bool farmChosen() const;
    void addMissingUnitTables();
    void backupInto(const QString &tableName, double limit);
    bool positionChosenUnit();
    bool locateEquip(int equipNumber);
    QString kindName(int kind);
    bool moveUnitFiles(const QStringList &files, const QString &oldName, const QString &newName,
                       const QString &existsWarning, QStringList &moved);
    void readParams(const QString &base, bool createDefaults);

    core::GlobalContext &m_ctx;
    TFarmData &m_data;
    FarmEntryState &m_state;
};

} // namespace farmdata
