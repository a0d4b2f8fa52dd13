#pragma once

#include "db/schema.h"
#include "db/table.h"
#include "db/transaction.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace core {
struct GlobalContext;
}

namespace farmdata {

// --- Unit types ---------------------------------------------------------------------------

// Unit type codes (code-book group 2), stored in `UnitType` of "UnitName.DB" and
// "ActiveUnit.DB".
enum class UnitType : qint16 {
    Office = 51,
    Sow = 52,
    Boar = 53,
    ParentStock = 54,
    ParentStockNursery = 55,
    Nursery = 56,
    Finisher = 57,
    ReplacementGilt = 58,
    SaleHouse = 59,
    FeedHouse = 60,
};

// Breeding units (52 to 55): each keeps a sow-herd table pair.
bool isBreedingUnitType(int type);
// Units that the structure editor gives the sow-herd tables: the breeding units and 58.
bool keepsSowTables(int type);
// Units that the structure editor gives the group tables: 51, 56 and 57.
bool keepsGroupTables(int type);
// Units with a production mode (all in/all out or continuous): 56 to 59.
bool hasProductionMode(int type);

// --- Unit names and the deletion mark -------------------------------------------------------

constexpr int FarmNameLength = 8; // characters of a farm name (also its folder's name)
constexpr int UnitNameLength = 8; // characters of a unit name as typed
inline const QString OfficeUnitName = QStringLiteral("สำนักงาน");

// The name a deleted unit keeps in "UnitName.DB": the name followed by "*". Every name keeps
// all its characters (the field has room for 12), so two units never share a mark and the
// name can always be restored.
QString UnitDeletionMark(const QString &unitName);
// The name without its deletion mark (the name itself when it has none).
QString UnmarkedUnitName(const QString &storedName);
bool HasDeletionMark(const QString &storedName);

// Empty when `name` may name a farm (at most 8 characters, usable as a folder name);
// otherwise the Thai message.
QString FarmNameError(const QString &name);
// Empty when `name` may name a unit (at most 8 characters, usable in file names); a name
// carrying the deletion mark is judged without it when `allowMark` is set.
QString UnitNameError(const QString &name, bool allowMark = false);

// --- In-memory records ----------------------------------------------------------------------

// One farm row; texts hold at most the widths noted.
struct TFarmRec {
    QString FarmName; // 8
    qint32 HerdNumber = 0;
    QString FullName;     // 30
    QString AddressLine1; // 30
    QString AddressLine2; // 30
    QString District;     // 30
    QString County;       // 30
    QString ZipCode;      // 10
    QString Country;      // 15
    QString Owner;        // 30
    QString Manager;      // 30
    QString Telephone;    // 14
    QString TeleFax;      // 14
    qint32 LandinRai = 0;
    qint32 LandRentRate = 0;
    qint32 HerdSize = 0;
    qint16 HerdType = 0;
    double StartDate = 0;
};

// One installation row.
struct TEquipRec {
    qint32 EquipNumber = 0;
    qint32 UnitNumber = 0;
    qint16 InstallKind = 0;
    qint16 Amount = 0;
    QString AmountName; // 12
    double InstallDate = 0;
    double InitialValue = 0;
    qint16 DeprePeriod = 0;
    QString InstallDetail; // 20
    double DateSold = 0;
    double ValueSold = 0;
    qint16 Status = 0; // 1 made by the system with the unit, 0 added by the user
};

// One unit row with its two standard installations (0 the house, 1 the equipment set).
struct TUnitRec {
    QString UnitName; // 8 as typed, plus the deletion mark of a deleted unit
    qint32 UnitNumber = 0;
    qint32 HerdNumber = 0;
    qint16 UnitType = 0;
    double OperExpAlloc = 0;
    qint16 Status = 0;        // 1 in use, 0 deleted
    QString VastrelFileName;  // 8
    QString VastrelDirectory; // 50
    bool Group = false;       // all in/all out (types 56 to 59)
    qint32 EquipCount = 0;    // 0 to 2
    std::array<TEquipRec, 2> Equip{};
    // The unit row as GetUnit read it; a save refuses when the row changed since. Empty for
    // a record not read from the table.
    db::FieldValues AsRead;
};

// --- Table definitions ----------------------------------------------------------------------

// The site folder's farm list.
inline const QString FarmNameFile = QStringLiteral("FarmName.DB");

db::TableDef farmNameTableDef();   // "FarmName.DB", site folder
db::TableDef unitNameTableDef();   // "UnitName.DB", site folder
db::TableDef unitEquipTableDef();  // "UnitEquip.DB", site folder
db::TableDef activeUnitTableDef(); // "ActiveUnit.DB", farm folder
// The group tables of units of types 51, 56 and 57, in the farm folder.
db::TableDef groupHeadTableDef();  // per unit: unit name + "LH.DB"
db::TableDef groupEventTableDef(); // per unit: unit name + "LE.DB"
// The backup-slot layout under each of its file names: "SysBackUp.DB" (site folder),
// "zqBackUp.DB" and "Morning.DB" (farm folder).
db::TableDef backupSlotTableDef(const QString &fileName);
QStringList BackupSlotTableNames();
// The slot sub-folder names each backup-slot template ships with.
QStringList BackupSlotNames(const QString &tableName);

// The field names of "FarmName.DB".
namespace FarmNameFields {
inline const QString FarmName = QStringLiteral("FarmName");
inline const QString HerdNumber = QStringLiteral("HerdNumber");
inline const QString FullName = QStringLiteral("FullName");
inline const QString AddressLine1 = QStringLiteral("AddressLine1");
inline const QString AddressLine2 = QStringLiteral("AddressLine2");
inline const QString County = QStringLiteral("County");
inline const QString District = QStringLiteral("District");
inline const QString ZipCode = QStringLiteral("ZipCode");
inline const QString Country = QStringLiteral("Country");
inline const QString Owner = QStringLiteral("Owner");
inline const QString Manager = QStringLiteral("Manager");
inline const QString Telephone = QStringLiteral("Telephone");
inline const QString TeleFax = QStringLiteral("TeleFax");
inline const QString HerdType = QStringLiteral("HerdType");
inline const QString HerdSize = QStringLiteral("HerdSize");
inline const QString StartDate = QStringLiteral("StartDate");
inline const QString LandinRai = QStringLiteral("LandinRai");
inline const QString LandRentRate = QStringLiteral("LandRentRate");
// Calculated by TFarmData.
inline const QString ThaiStartDate = QStringLiteral("ThaiStartDate");
inline const QString HerdTypeStr = QStringLiteral("HerdTypeStr");
} // namespace FarmNameFields
// The field names of "UnitName.DB".
namespace UnitNameFields {
inline const QString UnitNumber = QStringLiteral("UnitNumber");
inline const QString HerdNumber = QStringLiteral("HerdNumber");
inline const QString UnitName = QStringLiteral("UnitName");
inline const QString UnitType = QStringLiteral("UnitType");
inline const QString OperExpAlloc = QStringLiteral("OperExpAlloc");
inline const QString VastrelFileName = QStringLiteral("VastrelFileName");
inline const QString VastrelDirectory = QStringLiteral("VastrelDirectory");
inline const QString Status = QStringLiteral("Status");
inline const QString Group = QStringLiteral("Group");
inline const QString DateDelete = QStringLiteral("DateDelete");
// Calculated by TFarmData; uType by TUserTgWtData.
inline const QString UnitTypeStr = QStringLiteral("UnitTypeStr");
inline const QString uType = QStringLiteral("uType");
} // namespace UnitNameFields
// The herd's units whose losses leave stock (farmtables::LossLeavesStock), whatever their
// status, as the site's "UnitName.DB" holds them now: the one reading of that rule for the
// stock's postings, its recomputations and the stock reports. Ascending.
std::vector<int> StockLossUnits(const QString &siteFolder, int herdRef);
// The field names of "UnitEquip.DB".
namespace UnitEquipFields {
inline const QString EquipNumber = QStringLiteral("EquipNumber");
inline const QString UnitNumber = QStringLiteral("UnitNumber");
inline const QString InstallKind = QStringLiteral("InstallKind");
inline const QString Amount = QStringLiteral("Amount");
inline const QString AmountName = QStringLiteral("AmountName");
inline const QString InstallDate = QStringLiteral("InstallDate");
inline const QString InitialValue = QStringLiteral("InitialValue");
inline const QString DeprePeriod = QStringLiteral("DeprePeriod");
inline const QString InstallDetail = QStringLiteral("InstallDetail");
inline const QString DateSold = QStringLiteral("DateSold");
inline const QString ValueSold = QStringLiteral("ValueSold");
inline const QString Status = QStringLiteral("Status");
// Calculated by TFarmData.
inline const QString InstallKindStr = QStringLiteral("InstallKindStr");
inline const QString InstallThaiDate = QStringLiteral("InstallThaiDate");
inline const QString ThaiDateSold = QStringLiteral("ThaiDateSold");
} // namespace UnitEquipFields
// The field names of "ActiveUnit.DB".
namespace ActiveUnitFields {
inline const QString UnitName = QStringLiteral("UnitName");
inline const QString UnitNumber = QStringLiteral("UnitNumber");
inline const QString UnitType = QStringLiteral("UnitType");
inline const QString Status = QStringLiteral("Status");
} // namespace ActiveUnitFields
// The field names of a unit's group header table (unit name + "LH.DB").
namespace GroupHeadFields {
inline const QString RefNo = QStringLiteral("RefNo");
inline const QString nGroups = QStringLiteral("nGroups");
} // namespace GroupHeadFields
// The field names of a unit's group event table (unit name + "LE.DB").
namespace GroupEventFields {
inline const QString Ref = QStringLiteral("Ref");
inline const QString GroupNo = QStringLiteral("GroupNo");
inline const QString EventDate = QStringLiteral("EventDate");
inline const QString TimeStamp = QStringLiteral("TimeStamp");
inline const QString EventNum = QStringLiteral("EventNum");
} // namespace GroupEventFields
// The field names of the backup-slot tables.
namespace BackupSlotFields {
inline const QString Date = QStringLiteral("Date");
inline const QString Name = QStringLiteral("Name");
inline const QString Time = QStringLiteral("Time");
} // namespace BackupSlotFields

// Writes (or rewrites) the tables of the program folder that ship with rows: "CodeBook.DB",
// "KtTitle.DB" and the backup-slot tables with their slots; makes the site list "Site.DB" with
// its central row when it is missing. False with the reason in
// `error` when the reference data is bad or a table cannot be written.
bool writeReferenceTables(const QString &programFolder, QString &error);

// --- The data module ------------------------------------------------------------------------

// The farm-structure data module: owns the farm, unit, installation and code-book tables of
// a site as one linked set (units follow the current farm, installations the current unit)
// and the record routines over them. Record routines report failure in their result (-1, an
// empty text, false) after telling the user; table-layer errors other than those the
// routines name are raised as db::DbError, with any table lock released and any edit
// cancelled.
class TFarmData : public QObject {
    Q_OBJECT
public:
    // Creation checks for the network control file (FarmDataCreate).
    explicit TFarmData(core::GlobalContext &ctx, QObject *parent = nullptr);
    explicit TFarmData(QObject *parent = nullptr); // the program's context
    ~TFarmData() override;

    // The components.
    db::Table &FarmTable() { return m_farmTable; }
    db::Table &UnitTable() { return m_unitTable; }
    db::Table &UnitEquipTable() { return m_unitEquipTable; }
    db::Table &ActiveUnitTable() { return m_activeUnitTable; }
    db::Table &CodeTable() { return m_codeTable; }
    db::Table &BackTable() { return m_backTable; }

    // Table set. OpenFarmDataDB points the code book at the program folder and the three
    // structure tables at the site folder, links them and opens the four through the safe
    // open; true when all four are open.
    bool OpenFarmDataDB(const QString &siteFolder);
    void CloseFarmDataDB();
    void FarmDataCreate();

    // Farms. Lookups leave FarmTable on the farm found, which moves the unit and
    // installation views with it.
    int AddFarmName(const QString &name); // the new HerdNumber, or -1
    int HerdNameExists(const QString &name);
    QString HerdNumberExists(int herdNumber);
    int GetFarmRecord(TFarmRec &record, const QString &name);
    int PutFarmRecord(const TFarmRec &record, const QString &name);
    int AddFarmRecord(const TFarmRec &record);

    // Units, within the farm on which FarmTable stands.
    int UnitNameExists(const QString &farmName, const QString &unitName, bool includeDeleted);
    void LoadUnitName(const QString &farmName, QStringList &list, bool all);
    // The names of the farm's breeding units in use (types 52 to 55).
    void LoadBreedingUnitNames(const QString &farmName, QStringList &list);
    int GetUnitRecord(TUnitRec &record, int unitNumber);
    int PutUnitRecord(const TUnitRec &record, int unitNumber);
    int AddUnitRecord(const TUnitRec &record);
    int GetUnit(TUnitRec &record, int unitNumber);
    int AddUnit(const QString &farmFolder, TUnitRec &record,
                int herdNumber);                                      // new UnitNumber or -1
    int PutUnit(const QString &farmFolder, TUnitRec &record);         // UnitNumber or -1
    int ConnectFarmToUnit(const QString &farmFolder, int herdNumber); // office UnitNumber or -1
    bool ReconnectFarmToUnit(const QString &farmFolder, int herdNumber);
    // Marks the unit deleted; false when it is not a unit in use of the farm or the change
    // could not be made.
    bool DeleteOneUnit(const QString &farmFolder, const QString &farmName, const QString &unitName);
    void FindUnitInfo(const QString &farmName, const QString &unitName, bool &deleted,
                      int &unitNumber, bool &found);
    bool DeletedUnit(int unitNumber);

    // Installations, within the unit on which UnitTable stands.
    int GetEquipRecord(TEquipRec &record, int equipNumber);
    int PutEquipRecord(const TEquipRec &record, int equipNumber);
    int AddEquipRecord(const TEquipRec &record);
    int AddUnitEquip(const TEquipRec &record, int unitNumber);
    static void PutBarnDefault(TEquipRec &record);
    static void PutEquipDefault(TEquipRec &record);

    // Backup slots. GetBackUpName is true, with the oldest slot's name, when the newest slot
    // was written before `limitDate`.
    bool GetBackUpName(const QString &folder, const QString &tableName, QString &slotName,
                       double limitDate);
    bool UpdateBackupData(const QString &slotName, const QString &folder, double date,
                          const QString &tableName);

    // Calculated fields of the three views.
    void FarmTableCalcFields(db::Table &table);
    void UnitTableCalcFields(db::Table &table);
    void UnitEquipTableCalcFields(db::Table &table);

private:
    void setUpTables();
    void linkMasters();
    bool openActiveUnit(const QString &farmFolder);
    bool findUnitByNumber(int unitNumber);
    bool findEquipByNumber(int equipNumber);
    void fillUnitRow(const TUnitRec &record);
    int appendUnitRow(const TUnitRec &record); // under the caller's lock
    QString codeName(int group, int code);

    core::GlobalContext &m_ctx;
    db::Table m_farmTable;
    db::Table m_unitTable;
    db::Table m_unitEquipTable;
    db::Table m_activeUnitTable;
    db::Table m_codeTable;
    db::Table m_backTable;
};

} // namespace farmdata
