/*
 * Holds the farm-structure side of the program: unit-type rules and unit-name marks, the table
 * definitions of the site, farm and backup-slot tables, the writing of the reference tables, and
 * TFarmData. TFarmData keeps cursors on the code book and on a site's farm, unit and installation
 * tables. OpenFarmDataDB points them at a site folder and links them so the unit view follows the
 * farm view and the installation view follows the unit view. The Get routines copy the current row
 * into records, and the Put and Add routines write records back under ZqUtil::TableWriteLock,
 * committing only when lock.commit() is reached. Routines that touch a farm's ActiveUnit.DB open
 * it per call, lock it with the unit table and close it through ScopeExit; deleted units stay as
 * rows with status 0 and a name ending in '*'.
 */
#include "farmdata/farmdata.h"
#include "farmdata/makesite.h"

#include "core/codebooktable.h"
#include "core/global.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "db/errors.h"
#include "db/query.h"
#include "db/transaction.h"
#include "farmdata/codebook.h"
#include "farmdata/sowrecords.h"
#include "farmtables/farmtables.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTime>

#include <functional>
#include <utility>

namespace farmdata {

namespace {

using db::makeField;

// The stored width of a unit name in the site's unit table; UnitDeletionMark keeps a marked name
// within it.
constexpr int UnitNameFieldWidth = 12;
// Trails the name of a deleted unit in the site's unit table; UnmarkedUnitName and HasDeletionMark
// test only the last character.
const QChar DeletionMark = QLatin1Char('*');

// The site's unit tables are named once, with the farm tables that read them.
const QString &UnitNameFile = farmtables::File::UnitName;
const QString &UnitEquipFile = farmtables::File::UnitEquip;
const QString ActiveUnitFile = QStringLiteral("ActiveUnit.DB");
const QString CodeBookFile = QStringLiteral("CodeBook.DB");

// The error box without the warning sound: the not-found boxes of the record routines
// come without one.
void silentErrorBox(const QString &text)
{
    core::ShownMessage box;
    box.kind = core::MessageKind::Error;
    box.text = text;
    core::messages().message(box);
}

// Runs a tidying routine when the scope ends, also when an exception passes. A table error
// while tidying is dropped: the error that is passing, or the result, matters more.
template <typename F> class ScopeExit {
public:
    explicit ScopeExit(F f) : m_f(std::move(f)) {}
    ~ScopeExit()
    {
        // Only db::DbError is caught here.
        try {
            m_f();
        } catch (const db::DbError &) {
        }
    }
    ScopeExit(const ScopeExit &) = delete;
    ScopeExit &operator=(const ScopeExit &) = delete;

private:
    F m_f;
};

QString text(db::Table &table, const QString &name, int width)
{
    // Cuts the text to the record member's width: a longer stored value is truncated, never
    // refused.
    return table.fieldByName(name).asString().left(width);
}

int integer(db::Table &table, const QString &name)
{
    return table.fieldByName(name).asInteger();
}

double number(db::Table &table, const QString &name)
{
    return table.fieldByName(name).asFloat();
}

void setText(db::Table &table, const QString &name, const QString &value)
{
    table.fieldByName(name).setAsString(value);
}

void setInteger(db::Table &table, const QString &name, int value)
{
    table.fieldByName(name).setAsInteger(value);
}

void setNumber(db::Table &table, const QString &name, double value)
{
    table.fieldByName(name).setAsFloat(value);
}

// A date field: an empty date (0) is stored as no date.
void setDate(db::Table &table, const QString &name, double value)
{
    // 0 or any negative value clears the field instead of storing a date.
    if (value > 0)
        table.fieldByName(name).setAsDateTime(value);
    else
        table.fieldByName(name).clear();
}

bool sameText(const QString &a, const QString &b)
{
    // Compares the whole text without regard to case, punctuation included: "PEN1*" and "pen1*"
    // match, "PEN1*" and "PEN1" do not.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Puts the table on the first row it shows whose field equals `value` without regard to
// case (and that `also` accepts); where it was when there is none. Names are compared here
// rather than through a case-insensitive index, whose collation also passes over
// punctuation and so would take "PEN1*" for "PEN1".
bool locateName(db::Table &table, const QString &fieldName, const QString &value,
                const std::function<bool(db::Table &)> &also = {})
{
    // An empty name or an empty table returns false without moving the cursor.
    if (value.isEmpty() || table.isEmpty())
        return false;
    // The starting row, to go back to when nothing matches.
    const db::Bookmark start = table.bookmark();
    bool found = false;
    // Controls stay off while the cursor walks every row and are switched back on along both the
    // normal exit and the rethrowing catch.
    table.disableControls();
    try {
        for (table.first(); !table.eof(); table.next()) {
            if (sameText(table.fieldByName(fieldName).asString(), value) &&
                (!also || also(table))) {
                found = true;
                break;
            }
        }
        // On success the cursor stays on the match; otherwise it returns to the starting row if
        // that row still exists.
        if (!found && table.bookmarkValid(start))
            table.gotoBookmark(start);
    } catch (...) {
        table.enableControls();
        throw;
    }
    table.enableControls();
    return found;
}

// A farm by its key as stored, else by its name in any case.
bool findFarm(db::Table &farms, const QString &name)
{
    if (name.isEmpty())
        return false;
    // Quick path: the cursor already stands on a farm of that name, so nothing moves.
    if (!farms.isEmpty() && sameText(farms.fieldByName(FarmNameFields::FarmName).asString(), name))
        return true;
    // The exact key lookup comes first; only when it fails is every row scanned without regard to
    // case.
    return farms.findKey({name}) || locateName(farms, FarmNameFields::FarmName, name);
}

// A row of a farm's unit list by the unit's plain name.
bool findActiveUnit(db::Table &active, const QString &name)
{
    // Same order as findFarm: a key lookup by the plain name, then a case-insensitive scan; an
    // empty name is refused by locateName.
    return (!name.isEmpty() && active.findKey({name})) ||
           locateName(active, ActiveUnitFields::UnitName, name);
}

// The stored name as the record holds it: at most 8 characters as typed, and the mark.
QString recordUnitName(const QString &stored)
{
    // The name is cut to UnitNameLength before the mark is put back, so a marked name keeps its
    // '*' even when the plain part is truncated.
    if (HasDeletionMark(stored))
        return UnmarkedUnitName(stored).left(UnitNameLength) + DeletionMark;
    return stored.left(UnitNameLength);
}

double systemDate()
{
    return core::Global::CurrentDateNumber();
}

// Opens through the safe open; a table file that is not there is said plainly, since the
// safe open leaves that case silent.
bool openSafe(db::Table &table)
{
    ZqUtil::OpenTableSafe(table);
    if (table.isOpen())
        return true;
    // Reached only when the open failed; the message names the table and the folder with native
    // separators.
    if (!table.exists())
        core::ErrorBox(QStringLiteral("ไม่พบแฟ้มข้อมูล ") + table.tableName() +
                       QStringLiteral(" ในโฟลเดอร์ ") +
                       QDir::toNativeSeparators(table.databaseName()) + QStringLiteral(" ครับ !!!"));
    return false;
}

// Calls `visit` on every row the table shows, with controls off, and puts the table back on
// the row it stood on, also when an exception passes.
void forEachRow(db::Table &table, const std::function<void(db::Table &)> &visit)
{
    // -1 marks an empty table: there is no row to return to.
    const db::Bookmark start = table.isEmpty() ? -1 : table.bookmark();
    table.disableControls();
    // The restore runs on every exit, so visit may raise and the table is still put back with its
    // controls on.
    ScopeExit restore([&] {
        if (start >= 0 && table.bookmarkValid(start))
            table.gotoBookmark(start);
        table.enableControls();
    });
    // isEmpty is tested on each step as well, so a table with no rows is never visited.
    for (table.first(); !table.eof() && !table.isEmpty(); table.next())
        visit(table);
}

// Shows a name check's message; true when there was one.
bool refusedName(const QString &error)
{
    // An empty error text means the name passed; otherwise the text is shown and the caller stops.
    if (error.isEmpty())
        return false;
    core::ErrorBox(error);
    return true;
}

// The row of a farm's unit list as the unit record has it.
void fillActiveUnitRow(db::Table &active, const QString &name, int unitNumber,
                       const TUnitRec &record)
{
    // The name comes apart from the record: callers pass it without a deletion mark.
    setText(active, ActiveUnitFields::UnitName, name);
    setInteger(active, ActiveUnitFields::UnitNumber, unitNumber);
    setInteger(active, ActiveUnitFields::UnitType, record.UnitType);
    setInteger(active, ActiveUnitFields::Status, record.Status);
}

// One of the two installations every unit is made with, in use from today.
void putStandardInstall(TEquipRec &record, qint16 kind, const QString &amountName,
                        qint16 deprePeriod, const QString &detail)
{
    // Every standard installation: amount 1, value 100000.00, installed today, not sold (date and
    // value 0), status 1; only the kind, amount name, depreciation period and detail differ.
    record.InstallKind = kind;
    record.Amount = 1;
    record.AmountName = amountName;
    record.InstallDate = systemDate();
    record.InitialValue = 100000.00;
    record.DeprePeriod = deprePeriod;
    record.InstallDetail = detail;
    record.DateSold = 0;
    record.ValueSold = 0;
    record.Status = 1;
}

bool folderExists(const QString &folder)
{
    // A blank or whitespace-only path is refused before the file system is asked.
    return !folder.trimmed().isEmpty() && QFileInfo(folder).isDir();
}

void showMissingFolder(const QString &folder)
{
    core::ErrorBox(QStringLiteral("ไม่พบโฟลเดอร์ \"") + QDir::toNativeSeparators(folder) +
                   QStringLiteral("\" ครับ !!!"));
}

// Opens the backup-slot table `tableName` of `folder` in date order; false after telling the
// user when the folder or the table is not there.
bool openBackupSlots(db::Table &back, const QString &folder, const QString &tableName)
{
    // Closed first, so the cursor can be pointed at another folder or table; it stays closed when
    // a check below fails.
    back.close();
    if (!folderExists(folder)) {
        showMissingFolder(folder);
        return false;
    }
    back.setDatabaseName(folder);
    back.setTableName(tableName);
    // Date then time order: first() is the oldest slot and last() the newest, which GetBackUpName
    // relies on.
    back.setIndexFieldNames(db::fieldList({BackupSlotFields::Date, BackupSlotFields::Time}));
    return openSafe(back);
}

} // namespace

// --- Unit types and names ----------------------------------------------------------------

bool isBreedingUnitType(int type)
{
    // A range over UnitType values, so it depends on the order of the enum: every type from Sow
    // through ParentStockNursery counts.
    return type >= int(UnitType::Sow) && type <= int(UnitType::ParentStockNursery);
}

bool keepsSowTables(int type)
{
    // Replacement gilts keep sow tables without being a breeding unit.
    return isBreedingUnitType(type) || type == int(UnitType::ReplacementGilt);
}

bool keepsGroupTables(int type)
{
    return type == int(UnitType::Office) || type == int(UnitType::Nursery) ||
           type == int(UnitType::Finisher);
}

bool hasProductionMode(int type)
{
    // Again an enum range, from Nursery through SaleHouse.
    return type >= int(UnitType::Nursery) && type <= int(UnitType::SaleHouse);
}

QString UnitDeletionMark(const QString &unitName)
{
    // The mark is removed first, so marking a marked name adds no second one: "PEN1*" stays
    // "PEN1*".
    const QString name = UnmarkedUnitName(unitName);
    // Only a name longer than any a user can type would lose a character here.
    return name.left(UnitNameFieldWidth - 1) + DeletionMark;
}

QString UnmarkedUnitName(const QString &storedName)
{
    // chopped(1) removes only the last character, so "A**" becomes "A*".
    return HasDeletionMark(storedName) ? storedName.chopped(1) : storedName;
}

bool HasDeletionMark(const QString &storedName)
{
    return storedName.endsWith(DeletionMark);
}

QString FarmNameError(const QString &name)
{
    // The general farm-name check comes first; the length limit is tested only when it passes.
    const QString error = core::Global::NameError(core::Global::NameKind::Farm, name);
    if (!error.isEmpty())
        return error;
    if (name.size() > FarmNameLength)
        return QStringLiteral("ชื่อฟาร์มยาวได้ไม่เกิน %1 ตัวอักษรครับ !!!").arg(FarmNameLength);
    return {};
}

std::vector<int> StockLossUnits(const QString &siteFolder, int herdRef)
{
    namespace U = UnitNameFields;
    // A read-only query over the site folder: unit numbers and types of one herd, ordered by unit
    // number.
    db::Query units(siteFolder);
    units.setReadOnly(true);
    units.prepare(QStringLiteral("select %1, %2 from {%3} where %4 = :herd order by 1")
                      .arg(U::UnitNumber, U::UnitType, UnitNameFile, U::HerdNumber));
    units.bindValue(QStringLiteral("herd"), herdRef);
    // execNumbers returns the cells flat, row after row: two per row here, the unit number and
    // then its type.
    const std::vector<double> cells = units.execNumbers();
    std::vector<int> found;
    // Cells are taken in pairs, and i + 2 <= size keeps a trailing odd cell out: [5, 51, 7, 53]
    // checks unit 5 with type 51 and unit 7 with type 53.
    for (size_t i = 0; i + 2 <= cells.size(); i += 2)
        if (farmtables::LossLeavesStock(int(db::Query::orZero(cells[i + 1]))))
            found.push_back(int(cells[i]));
    return found;
}

QString UnitNameError(const QString &name, bool allowMark)
{
    // With allowMark a trailing '*' is stripped before checking, so a deleted unit's stored name
    // passes as its plain name; without it the '*' is checked as part of the name.
    const QString plain = allowMark ? UnmarkedUnitName(name) : name;
    const QString error = core::Global::NameError(core::Global::NameKind::Unit, plain);
    if (!error.isEmpty())
        return error;
    if (plain.size() > UnitNameLength)
        return QStringLiteral("ชื่อยูนิตยาวได้ไม่เกิน %1 ตัวอักษรครับ !!!").arg(UnitNameLength);
    return {};
}

// --- Table definitions -------------------------------------------------------------------

db::TableDef farmNameTableDef()
{
    using T = db::FieldType;
    // The farm table: one key field, FarmName, which is also the primary index, and a unique index
    // on the auto-numbered HerdNumber that unit rows point to.
    db::TableDef def;
    def.fileName = FarmNameFile;
    def.fields = {
        makeField(FarmNameFields::FarmName, T::Alpha, FarmNameLength, QStringLiteral("ชื่อฟาร์ม")),
        makeField(FarmNameFields::HerdNumber, T::AutoInc),
        makeField(FarmNameFields::FullName, T::Alpha, 30),
        makeField(FarmNameFields::AddressLine1, T::Alpha, 30),
        makeField(FarmNameFields::AddressLine2, T::Alpha, 30),
        makeField(FarmNameFields::County, T::Alpha, 30),
        makeField(FarmNameFields::District, T::Alpha, 30),
        makeField(FarmNameFields::ZipCode, T::Alpha, 10),
        makeField(FarmNameFields::Country, T::Alpha, 15),
        makeField(FarmNameFields::Owner, T::Alpha, 30),
        makeField(FarmNameFields::Manager, T::Alpha, 30),
        makeField(FarmNameFields::Telephone, T::Alpha, 14),
        makeField(FarmNameFields::TeleFax, T::Alpha, 14),
        makeField(FarmNameFields::HerdType, T::Short),
        makeField(FarmNameFields::HerdSize, T::Long),
        makeField(FarmNameFields::StartDate, T::Date),
        makeField(FarmNameFields::LandinRai, T::Long),
        makeField(FarmNameFields::LandRentRate, T::Long),
    };
    def.keyFieldCount = 1;
    def.indexes = {
        db::makeIndex(QString(), {FarmNameFields::FarmName},
                      db::IndexOption::Primary | db::IndexOption::Unique),
        db::makeIndex(QStringLiteral("HerdNumberInd"), {FarmNameFields::HerdNumber},
                      db::IndexOption::Unique),
    };
    return def;
}

db::TableDef unitNameTableDef()
{
    using T = db::FieldType;
    db::TableDef def;
    // The site's unit table: UnitNumber is auto-numbered, HerdNumber ties a unit to its farm, and
    // deleted units stay as rows with status 0.
    def.fileName = UnitNameFile;
    def.fields = {
        makeField(UnitNameFields::UnitNumber, T::AutoInc),
        makeField(UnitNameFields::HerdNumber, T::Long),
        makeField(UnitNameFields::UnitName, T::Alpha, UnitNameFieldWidth, QStringLiteral("ชื่อยูนิต")),
        makeField(UnitNameFields::UnitType, T::Short),
        makeField(UnitNameFields::OperExpAlloc, T::Number),
        makeField(UnitNameFields::VastrelFileName, T::Alpha, 8),
        makeField(UnitNameFields::VastrelDirectory, T::Alpha, 50),
        makeField(UnitNameFields::Status, T::Short),
        makeField(UnitNameFields::Group, T::Logical),
        makeField(UnitNameFields::DateDelete, T::Date),
    };
    def.keyFieldCount = 1;
    // The case-insensitive UnitNameInd exists, but the name lookups in this file scan rows with
    // locateName instead.
    def.indexes = {
        db::makeIndex(QStringLiteral("HerdNo"), {UnitNameFields::HerdNumber}),
        db::makeIndex(QStringLiteral("UnitNameInd"), {UnitNameFields::UnitName},
                      db::IndexOption::CaseInsensitive),
    };
    return def;
}

db::TableDef unitEquipTableDef()
{
    using T = db::FieldType;
    db::TableDef def;
    // Installations of units: each row points to a unit by UnitNumber, the field the installation
    // view is linked on.
    def.fileName = UnitEquipFile;
    def.fields = {
        makeField(UnitEquipFields::EquipNumber, T::AutoInc),
        makeField(UnitEquipFields::UnitNumber, T::Long),
        makeField(UnitEquipFields::InstallKind, T::Short),
        makeField(UnitEquipFields::Amount, T::Short),
        makeField(UnitEquipFields::AmountName, T::Alpha, 12),
        makeField(UnitEquipFields::InstallDate, T::Date),
        makeField(UnitEquipFields::InitialValue, T::Number),
        makeField(UnitEquipFields::DeprePeriod, T::Short),
        makeField(UnitEquipFields::InstallDetail, T::Alpha, 20),
        makeField(UnitEquipFields::DateSold, T::Date),
        makeField(UnitEquipFields::ValueSold, T::Number),
        makeField(UnitEquipFields::Status, T::Short),
    };
    def.keyFieldCount = 1;
    def.indexes = {
        db::makeIndex(QStringLiteral("UnitNo"), {UnitEquipFields::UnitNumber}),
        db::makeIndex(QStringLiteral("InstallKindInd"), {UnitEquipFields::InstallKind}),
    };
    return def;
}

db::TableDef activeUnitTableDef()
{
    using T = db::FieldType;
    db::TableDef def;
    // A farm's own list of its units, kept in the farm folder: the plain name (at most
    // UnitNameLength), the unit's number in the site table, its type and its status.
    def.fileName = ActiveUnitFile;
    def.fields = {
        makeField(ActiveUnitFields::UnitName, T::Alpha, UnitNameLength),
        makeField(ActiveUnitFields::UnitNumber, T::Long),
        makeField(ActiveUnitFields::UnitType, T::Short),
        makeField(ActiveUnitFields::Status, T::Short),
    };
    def.keyFieldCount = 1;
    return def;
}

db::TableDef groupHeadTableDef()
{
    using T = db::FieldType;
    db::TableDef def;
    // One of the two tables the registrar below marks perUnit.
    def.fileName = QStringLiteral("LH.DB");
    def.fields = {
        makeField(GroupHeadFields::RefNo, T::AutoInc),
        makeField(GroupHeadFields::nGroups, T::Alpha, 10),
    };
    def.keyFieldCount = 1;
    // Group names are unique without regard to case.
    def.indexes = {
        db::makeIndex(QStringLiteral("nGroupsInd"), {GroupHeadFields::nGroups},
                      db::IndexOption::Unique | db::IndexOption::CaseInsensitive),
    };
    return def;
}

db::TableDef groupEventTableDef()
{
    using T = db::FieldType;
    db::TableDef def;
    def.fileName = QStringLiteral("LE.DB");
    def.fields = {
        makeField(GroupEventFields::Ref, T::AutoInc),
        makeField(GroupEventFields::GroupNo, T::Short),
        makeField(GroupEventFields::EventDate, T::Date),
        makeField(GroupEventFields::TimeStamp, T::Timestamp),
        makeField(GroupEventFields::EventNum, T::Short),
    };
    def.keyFieldCount = 1;
    def.indexes = {
        db::makeIndex(QStringLiteral("GroupNoInd"), {GroupEventFields::GroupNo}),
        db::makeIndex(QStringLiteral("EventDateInd"),
                      {GroupEventFields::EventDate, GroupEventFields::TimeStamp}),
        db::makeIndex(QStringLiteral("EventNumInd"), {GroupEventFields::EventNum}),
    };
    return def;
}

db::TableDef backupSlotTableDef(const QString &fileName)
{
    using T = db::FieldType;
    db::TableDef def;
    def.fileName = fileName;
    def.fields = {
        makeField(BackupSlotFields::Date, T::Date),
        makeField(BackupSlotFields::Name, T::Alpha, 12),
        makeField(BackupSlotFields::Time, T::Time),
    };
    // No key fields: rows are ordered through DateTimeInd and found by the unique slot name.
    def.keyFieldCount = 0;
    def.indexes = {
        db::makeIndex(QStringLiteral("DateTimeInd"),
                      {BackupSlotFields::Date, BackupSlotFields::Time}),
        db::makeIndex(QStringLiteral("NameInd"), {BackupSlotFields::Name}, db::IndexOption::Unique),
    };
    return def;
}

QStringList BackupSlotTableNames()
{
    // The order matters: the registrar below defines one table from each position.
    return {QStringLiteral("SysBackUp.DB"), QStringLiteral("zqBackUp.DB"),
            QStringLiteral("Morning.DB")};
}

QStringList BackupSlotNames(const QString &tableName)
{
    // Three slots for each of the first two tables and two for Morning.DB; table names match
    // without regard to case.
    if (sameText(tableName, QStringLiteral("SysBackUp.DB")))
        return {QStringLiteral("SYSBAK1"), QStringLiteral("SYSBAK2"), QStringLiteral("SYSBAK3")};
    if (sameText(tableName, QStringLiteral("zqBackUp.DB")))
        return {QStringLiteral("ZQBAK1"), QStringLiteral("ZQBAK2"), QStringLiteral("ZQBAK3")};
    if (sameText(tableName, QStringLiteral("Morning.DB")))
        return {QStringLiteral("MORNING1"), QStringLiteral("MORNING2")};
    return {};
}

// The farm-structure tables and the backup-slot tables: templates in the program folder.
const db::SchemaRegistrar registrar{
    {.define = farmNameTableDef},
    {.define = unitNameTableDef},
    {.define = unitEquipTableDef},
    {.define = activeUnitTableDef},
    {.define = groupHeadTableDef, .perUnit = true},
    {.define = groupEventTableDef, .perUnit = true},
    {.define = [] { return backupSlotTableDef(BackupSlotTableNames().at(0)); }},
    {.define = [] { return backupSlotTableDef(BackupSlotTableNames().at(1)); }},
    {.define = [] { return backupSlotTableDef(BackupSlotTableNames().at(2)); }},
};

bool writeReferenceTables(const QString &programFolder, QString &error)
{
    QList<CodeBookRow> codes;
    QList<EventTitleRow> titles;
    // Both resources are read and parsed before any file is written, so a bad text leaves every
    // table as it was.
    if (!referenceCodeBookRows(codes, error) || !referenceEventTitleRows(titles, error))
        return false;
    const QDir folder(programFolder);
    // Each table is written in its own change: a DbError stops the rest and keeps its message,
    // while files already written stay written.
    try {
        writeCodeBookTable(folder.filePath(CodeBookFile), codes);
        writeEventTitleTable(folder.filePath(eventTitleTableDef().fileName), titles);
        // The site list holds the user's sites: made once, never rewritten.
        EnsureSiteList(programFolder);
        // Each backup-slot table is recreated holding only its slot names; their dates and times
        // stay empty.
        for (const QString &name : BackupSlotTableNames())
            writeTable(folder.filePath(name), backupSlotTableDef(name), BackupSlotNames(name),
                       [](db::Table &table, const QString &slot) {
                           setText(table, BackupSlotFields::Name, slot);
                       });
    } catch (const db::DbError &e) {
        error = e.message();
        return false;
    }
    return true;
}

// --- The data module ----------------------------------------------------------------------

TFarmData::TFarmData(core::GlobalContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx)
{
    // The calculated fields are set up first; FarmDataCreate only checks for the network control
    // file.
    setUpTables();
    FarmDataCreate();
}

TFarmData::TFarmData(QObject *parent) : TFarmData(core::globalContext(), parent) {}

TFarmData::~TFarmData()
{
    // Closing also cancels any unposted edit on the site tables, through CloseFarmDataDB.
    CloseFarmDataDB();
}

void TFarmData::setUpTables()
{
    m_farmTable.setObjectName(QStringLiteral("FarmTable"));
    m_unitTable.setObjectName(QStringLiteral("UnitTable"));
    m_unitEquipTable.setObjectName(QStringLiteral("UnitEquipTable"));
    m_activeUnitTable.setObjectName(QStringLiteral("ActiveUnitTable"));
    m_codeTable.setObjectName(QStringLiteral("CodeTable"));
    m_backTable.setObjectName(QStringLiteral("BackTable"));

    using T = db::FieldType;
    // These fields are filled by the handlers below from the stored date and code fields; they are
    // not part of the table files.
    m_farmTable.addCalculatedField(makeField(FarmNameFields::ThaiStartDate, T::Alpha, 30));
    m_farmTable.addCalculatedField(makeField(FarmNameFields::HerdTypeStr, T::Alpha, CodeNameWidth));
    m_farmTable.setOnCalcFields([this](db::Table &table) { FarmTableCalcFields(table); });
    m_unitTable.addCalculatedField(makeField(UnitNameFields::UnitTypeStr, T::Alpha, CodeNameWidth));
    m_unitTable.setOnCalcFields([this](db::Table &table) { UnitTableCalcFields(table); });
    m_unitEquipTable.addCalculatedField(
        makeField(UnitEquipFields::InstallKindStr, T::Alpha, CodeNameWidth));
    m_unitEquipTable.addCalculatedField(makeField(UnitEquipFields::InstallThaiDate, T::Alpha, 30));
    m_unitEquipTable.addCalculatedField(makeField(UnitEquipFields::ThaiDateSold, T::Alpha, 30));
    m_unitEquipTable.setOnCalcFields([this](db::Table &table) { UnitEquipTableCalcFields(table); });
}

void TFarmData::linkMasters()
{
    // The unit view follows the current farm by HerdNumber and the installation view follows the
    // current unit by UnitNumber; ReconnectFarmToUnit unlinks them and relinks through this.
    m_unitTable.setMasterSource(&m_farmTable);
    m_unitTable.setMasterFields(FarmNameFields::HerdNumber);
    m_unitEquipTable.setMasterSource(&m_unitTable);
    m_unitEquipTable.setMasterFields(UnitNameFields::UnitNumber);
}

void TFarmData::FarmDataCreate()
{
    // Only a message: the data module is made whether or not the file is there.
    if (!core::Global::NetworkControlFileExists(m_ctx.zqnetfilepath))
        core::ErrorBox(QStringLiteral("ไม่พบ Network Control File, PDOXUSRS.NET"));
}

bool TFarmData::OpenFarmDataDB(const QString &siteFolder)
{
    // Everything is closed first, so a failed open below never leaves tables of the previous site
    // open.
    CloseFarmDataDB();
    if (!folderExists(siteFolder)) {
        showMissingFolder(siteFolder);
        return false;
    }
    // The code book comes from the program folder, read-only, ordered by CodeGroupInd.
    m_codeTable.setDatabaseName(m_ctx.programpath);
    m_codeTable.setTableName(CodeBookFile);
    m_codeTable.setIndexName(QStringLiteral("CodeGroupInd"));
    m_codeTable.setReadOnly(true);

    m_farmTable.setDatabaseName(siteFolder);
    m_farmTable.setTableName(FarmNameFile);
    m_farmTable.setIndexName(QString());

    m_unitTable.setDatabaseName(siteFolder);
    m_unitTable.setTableName(UnitNameFile);
    m_unitTable.setIndexName(QStringLiteral("HerdNo"));

    m_unitEquipTable.setDatabaseName(siteFolder);
    m_unitEquipTable.setTableName(UnitEquipFile);
    m_unitEquipTable.setIndexName(QStringLiteral("UnitNo"));
    linkMasters();

    // Opened in this order, the code book first, so the calculated name fields of the later views
    // can read it; the first failure closes everything and returns false.
    for (db::Table *table : {&m_codeTable, &m_farmTable, &m_unitTable, &m_unitEquipTable}) {
        if (!openSafe(*table)) {
            CloseFarmDataDB();
            return false;
        }
    }
    // The display labels are set only after the open, on the fields of the opened table.
    m_farmTable.fieldByName(FarmNameFields::County).setDisplayLabel(QStringLiteral("อำเภอ"));
    m_farmTable.fieldByName(FarmNameFields::District).setDisplayLabel(QStringLiteral("จังหวัด"));
    return true;
}

void TFarmData::CloseFarmDataDB()
{
    // Detail views are closed before their masters; a row still in edit or insert is cancelled, so
    // closing drops it unposted.
    for (db::Table *table : {&m_unitEquipTable, &m_unitTable, &m_farmTable, &m_codeTable}) {
        if (table->state() == db::TableState::Edit || table->state() == db::TableState::Insert)
            table->cancel();
        table->close();
    }
    // The farm-list and backup-slot cursors are opened per call elsewhere; they are closed here as
    // well in case one is still open.
    m_activeUnitTable.close();
    m_backTable.close();
}

QString TFarmData::codeName(int group, int code)
{
    // A code book that cannot be read shows no names; the views stay usable.
    return m_codeTable.isOpen() ? core::CodeNameOrEmpty(m_codeTable, group, code) : QString();
}

void TFarmData::FarmTableCalcFields(db::Table &table)
{
    setText(table, FarmNameFields::ThaiStartDate,
            ZqDate::ThaiDateText(0, number(table, FarmNameFields::StartDate)));
    setText(table, FarmNameFields::HerdTypeStr,
            codeName(CodeGroup::HerdType, integer(table, FarmNameFields::HerdType)));
}

void TFarmData::UnitTableCalcFields(db::Table &table)
{
    setText(table, UnitNameFields::UnitTypeStr,
            codeName(CodeGroup::UnitType, integer(table, UnitNameFields::UnitType)));
}

void TFarmData::UnitEquipTableCalcFields(db::Table &table)
{
    setText(table, UnitEquipFields::InstallKindStr,
            codeName(CodeGroup::InstallKind, integer(table, UnitEquipFields::InstallKind)));
    setText(table, UnitEquipFields::InstallThaiDate,
            ZqDate::ThaiDateText(0, number(table, UnitEquipFields::InstallDate)));
    const double sold = number(table, UnitEquipFields::DateSold);
    // A date sold of 0 or less shows "-" instead of a date text.
    setText(table, UnitEquipFields::ThaiDateSold,
            sold > 0 ? ZqDate::ThaiDateText(0, sold) : QStringLiteral("-"));
}

// --- Farms ---------------------------------------------------------------------------------

int TFarmData::AddFarmName(const QString &name)
{
    // The name is checked before the table state, so an invalid name is reported even when the
    // farm table is closed.
    if (refusedName(FarmNameError(name)))
        return -1;
    if (!m_farmTable.isOpen())
        return -1;
    ZqUtil::TableWriteLock lock(m_farmTable, m_ctx);
    if (!lock.locked())
        return -1;
    // Refreshed after the lock is held, so the duplicate check also sees farms added on other
    // workstations.
    m_farmTable.refresh();
    // Names that differ only in case would share one folder where case is not told apart.
    if (findFarm(m_farmTable, name)) {
        core::ErrorBox(QStringLiteral("มีฟาร์มชื่อ ") + name + QStringLiteral(" อยู่แล้วครับ !!!"));
        return -1;
    }
    // A new farm starts today with herd size 1 and herd type 1; HerdNumber is auto-numbered and
    // read back from the posted row.
    m_farmTable.append();
    setText(m_farmTable, FarmNameFields::FarmName, name);
    setDate(m_farmTable, FarmNameFields::StartDate, systemDate());
    setInteger(m_farmTable, FarmNameFields::HerdSize, 1);
    setInteger(m_farmTable, FarmNameFields::HerdType, 1);
    m_farmTable.post();
    lock.commit();
    return integer(m_farmTable, FarmNameFields::HerdNumber);
}

int TFarmData::HerdNameExists(const QString &name)
{
    if (!m_farmTable.isOpen() || name.isEmpty())
        return -1;
    // findFarm moves the farm view onto the farm, and the linked unit view then shows that farm's
    // units; UnitNameExists and the unit-list loaders depend on this.
    m_farmTable.refresh();
    if (!findFarm(m_farmTable, name))
        return -1;
    return integer(m_farmTable, FarmNameFields::HerdNumber);
}

QString TFarmData::HerdNumberExists(int herdNumber)
{
    if (!m_farmTable.isOpen())
        return {};
    // Refreshed so a farm added elsewhere is found.
    m_farmTable.refresh();
    if (!m_farmTable.locate(FarmNameFields::HerdNumber, {herdNumber}))
        return {};
    // The stored name, not cut to a record width.
    return m_farmTable.fieldByName(FarmNameFields::FarmName).asString();
}

int TFarmData::GetFarmRecord(TFarmRec &record, const QString &name)
{
    // The record is emptied first, so a farm that is not found leaves it all zero and empty.
    record = TFarmRec{};
    if (!m_farmTable.isOpen())
        return -1;
    m_farmTable.refresh();
    if (!findFarm(m_farmTable, name)) {
        silentErrorBox(QStringLiteral("GetFarmRecord ไม่พบฟาร์มชือ ") + name);
        return -1;
    }
    db::Table &t = m_farmTable;
    // FarmName is cut to 8 characters here, the other texts to their field widths.
    record.FarmName = text(t, FarmNameFields::FarmName, 8);
    record.HerdNumber = integer(t, FarmNameFields::HerdNumber);
    record.FullName = text(t, FarmNameFields::FullName, 30);
    record.AddressLine1 = text(t, FarmNameFields::AddressLine1, 30);
    record.AddressLine2 = text(t, FarmNameFields::AddressLine2, 30);
    record.District = text(t, FarmNameFields::District, 30);
    record.County = text(t, FarmNameFields::County, 30);
    record.ZipCode = text(t, FarmNameFields::ZipCode, 10);
    record.Country = text(t, FarmNameFields::Country, 15);
    record.Owner = text(t, FarmNameFields::Owner, 30);
    record.Manager = text(t, FarmNameFields::Manager, 30);
    record.Telephone = text(t, FarmNameFields::Telephone, 14);
    record.TeleFax = text(t, FarmNameFields::TeleFax, 14);
    record.LandinRai = integer(t, FarmNameFields::LandinRai);
    record.LandRentRate = integer(t, FarmNameFields::LandRentRate);
    record.HerdSize = integer(t, FarmNameFields::HerdSize);
    record.HerdType = qint16(integer(t, FarmNameFields::HerdType));
    record.StartDate = number(t, FarmNameFields::StartDate);
    return record.HerdNumber;
}

int TFarmData::PutFarmRecord(const TFarmRec &record, const QString &name)
{
    // The new name is checked, not the name the row is found by.
    if (refusedName(FarmNameError(record.FarmName)))
        return -1;
    if (!m_farmTable.isOpen())
        return -1;
    ZqUtil::TableWriteLock lock(m_farmTable, m_ctx);
    if (!lock.locked())
        return -1;
    // Refreshed under the lock, so the farm is found as other workstations left it.
    m_farmTable.refresh();
    // The row is found by the old name passed in; record.FarmName is then written into it, so a
    // save may rename the farm.
    if (!findFarm(m_farmTable, name)) {
        silentErrorBox(QStringLiteral("PutFarmRecord ไม่พบฟาร์มชือ ") + name);
        return -1;
    }
    db::Table &t = m_farmTable;
    t.edit();
    setText(t, FarmNameFields::FarmName, record.FarmName);
    setText(t, FarmNameFields::FullName, record.FullName);
    setText(t, FarmNameFields::AddressLine1, record.AddressLine1);
    setText(t, FarmNameFields::AddressLine2, record.AddressLine2);
    setText(t, FarmNameFields::District, record.District);
    setText(t, FarmNameFields::County, record.County);
    setText(t, FarmNameFields::ZipCode, record.ZipCode);
    setText(t, FarmNameFields::Country, record.Country);
    setText(t, FarmNameFields::Owner, record.Owner);
    setText(t, FarmNameFields::Manager, record.Manager);
    setText(t, FarmNameFields::Telephone, record.Telephone);
    setText(t, FarmNameFields::TeleFax, record.TeleFax);
    setInteger(t, FarmNameFields::LandinRai, record.LandinRai);
    setInteger(t, FarmNameFields::LandRentRate, record.LandRentRate);
    setInteger(t, FarmNameFields::HerdSize, record.HerdSize);
    setInteger(t, FarmNameFields::HerdType, record.HerdType);
    setDate(t, FarmNameFields::StartDate, record.StartDate);
    t.post();
    lock.commit();
    return integer(t, FarmNameFields::HerdNumber);
}

int TFarmData::AddFarmRecord(const TFarmRec &record)
{
    // The new row and its details land together.
    if (refusedName(FarmNameError(record.FarmName)) || !m_farmTable.isOpen())
        return -1;
    // This lock spans AddFarmName and PutFarmRecord, which take their own locks on the same table;
    // an early return leaves this one uncommitted.
    ZqUtil::TableWriteLock lock(m_farmTable, m_ctx);
    if (!lock.locked() || AddFarmName(record.FarmName) < 0)
        return -1;
    const int herdNumber = PutFarmRecord(record, record.FarmName);
    if (herdNumber < 0)
        return -1;
    lock.commit();
    return herdNumber;
}

// --- Units -------------------------------------------------------------------------------

bool TFarmData::findUnitByNumber(int unitNumber)
{
    // Quick path: the cursor already stands on that unit.
    if (!m_unitTable.isEmpty() && integer(m_unitTable, UnitNameFields::UnitNumber) == unitNumber)
        return true;
    return m_unitTable.locate(UnitNameFields::UnitNumber, {unitNumber});
}

int TFarmData::UnitNameExists(const QString &farmName, const QString &unitName, bool includeDeleted)
{
    if (HerdNameExists(farmName) < 0 || unitName.isEmpty())
        return -1;
    // The unit view was just moved to the farm by HerdNameExists, so only that farm's units are
    // searched.
    m_unitTable.refresh();
    if (!locateName(m_unitTable, UnitNameFields::UnitName, unitName))
        return -1;
    // A deleted unit (status other than 1) counts as absent unless includeDeleted is set.
    if (!includeDeleted && integer(m_unitTable, UnitNameFields::Status) != 1)
        return -1;
    return integer(m_unitTable, UnitNameFields::UnitNumber);
}

void TFarmData::LoadUnitName(const QString &farmName, QStringList &list, bool all)
{
    if (HerdNameExists(farmName) < 0) {
        core::ErrorBox(QStringLiteral("LoadUnitName ล้มเหลว แจ้งตัวแทนด้วย"));
        return;
    }
    m_unitTable.refresh();
    // Names are appended to list, which is not cleared first; with all false only units in use are
    // listed.
    forEachRow(m_unitTable, [&](db::Table &t) {
        if (all || integer(t, UnitNameFields::Status) == 1)
            list << t.fieldByName(UnitNameFields::UnitName).asString();
    });
}

void TFarmData::LoadBreedingUnitNames(const QString &farmName, QStringList &list)
{
    // A farm that is not found leaves list unchanged and shows no message, unlike LoadUnitName.
    if (HerdNameExists(farmName) < 0)
        return;
    m_unitTable.refresh();
    forEachRow(m_unitTable, [&](db::Table &t) {
        if (integer(t, UnitNameFields::Status) == 1 &&
            isBreedingUnitType(integer(t, UnitNameFields::UnitType)))
            list << t.fieldByName(UnitNameFields::UnitName).asString();
    });
}

namespace {

// Every field of the unit row a save writes or that names the unit.
db::FieldValues unitRowValues(db::Table &t)
{
    // The snapshot PutUnit compares against: it holds each field fillUnitRow writes plus
    // DateDelete, so a change to any of them on another workstation is noticed.
    db::FieldValues values;
    for (const QString &field :
         {UnitNameFields::UnitName, UnitNameFields::HerdNumber, UnitNameFields::UnitType,
          UnitNameFields::OperExpAlloc, UnitNameFields::Status, UnitNameFields::VastrelFileName,
          UnitNameFields::VastrelDirectory, UnitNameFields::Group, UnitNameFields::DateDelete})
        values.append({field, t.fieldByName(field).value()});
    return values;
}

} // namespace

int TFarmData::GetUnitRecord(TUnitRec &record, int unitNumber)
{
    record = TUnitRec{};
    if (!m_unitTable.isOpen())
        return -1;
    // Refreshed so the row is read as it is now.
    m_unitTable.refresh();
    if (!findUnitByNumber(unitNumber)) {
        silentErrorBox(QStringLiteral("GetUnitRecord ไม่พบ UnitNumber ") +
                       QString::number(unitNumber));
        return -1;
    }
    db::Table &t = m_unitTable;
    // recordUnitName keeps the deletion mark while cutting the plain part to the record's length.
    record.UnitName = recordUnitName(t.fieldByName(UnitNameFields::UnitName).asString());
    record.UnitNumber = integer(t, UnitNameFields::UnitNumber);
    record.HerdNumber = integer(t, UnitNameFields::HerdNumber);
    record.UnitType = qint16(integer(t, UnitNameFields::UnitType));
    record.OperExpAlloc = number(t, UnitNameFields::OperExpAlloc);
    record.Status = qint16(integer(t, UnitNameFields::Status));
    record.VastrelFileName = text(t, UnitNameFields::VastrelFileName, 8);
    record.VastrelDirectory = text(t, UnitNameFields::VastrelDirectory, 50);
    record.Group = t.fieldByName(UnitNameFields::Group).asBoolean();
    // The record keeps what the row held when read, so PutUnit can later tell whether another
    // workstation changed it.
    record.AsRead = unitRowValues(t);
    return record.UnitNumber;
}

void TFarmData::fillUnitRow(const TUnitRec &record)
{
    db::Table &t = m_unitTable;
    setText(t, UnitNameFields::UnitName, record.UnitName);
    setInteger(t, UnitNameFields::HerdNumber, record.HerdNumber);
    setInteger(t, UnitNameFields::UnitType, record.UnitType);
    setNumber(t, UnitNameFields::OperExpAlloc, record.OperExpAlloc);
    setInteger(t, UnitNameFields::Status, record.Status);
    setText(t, UnitNameFields::VastrelFileName, record.VastrelFileName);
    setText(t, UnitNameFields::VastrelDirectory, record.VastrelDirectory);
    t.fieldByName(UnitNameFields::Group).setAsBoolean(record.Group);
    // A unit in use has no deletion date.
    if (record.Status == 1)
        t.fieldByName(UnitNameFields::DateDelete).clear();
}

int TFarmData::PutUnitRecord(const TUnitRec &record, int unitNumber)
{
    // allowMark is true: a deleted unit's marked name may be saved back.
    if (refusedName(UnitNameError(record.UnitName, true)))
        return -1;
    if (!m_unitTable.isOpen())
        return -1;
    ZqUtil::TableWriteLock lock(m_unitTable, m_ctx);
    if (!lock.locked())
        return -1;
    // Refreshed under the lock; the unit is then found by number, not by name.
    m_unitTable.refresh();
    if (!findUnitByNumber(unitNumber)) {
        silentErrorBox(QStringLiteral("PutUnitRecord ไม่พบ UnitNumber ") +
                       QString::number(unitNumber));
        return -1;
    }
    m_unitTable.edit();
    fillUnitRow(record);
    m_unitTable.post();
    lock.commit();
    return integer(m_unitTable, UnitNameFields::UnitNumber);
}

// Takes no lock: AddUnitRecord and ReconnectFarmToUnit call it while holding one on the unit
// table.
int TFarmData::appendUnitRow(const TUnitRec &record)
{
    m_unitTable.append();
    fillUnitRow(record);
    m_unitTable.post();
    return integer(m_unitTable, UnitNameFields::UnitNumber);
}

int TFarmData::AddUnitRecord(const TUnitRec &record)
{
    if (refusedName(UnitNameError(record.UnitName, true)))
        return -1;
    if (!m_unitTable.isOpen())
        return -1;
    ZqUtil::TableWriteLock lock(m_unitTable, m_ctx);
    if (!lock.locked())
        return -1;
    const int unitNumber = appendUnitRow(record);
    lock.commit();
    return unitNumber;
}

int TFarmData::GetUnit(TUnitRec &record, int unitNumber)
{
    // GetUnitRecord already shows the silent box when the unit is missing; this adds the error box
    // with its sound.
    if (GetUnitRecord(record, unitNumber) < 0) {
        core::ErrorBox(QStringLiteral("GetUnit ไม่พบ UnitNumberหมายเลข ") +
                       QString::number(unitNumber));
        return -1;
    }
    // The installation view follows the unit view; it must stand on this unit.
    if (m_unitTable.isEmpty() || integer(m_unitTable, UnitNameFields::UnitNumber) != unitNumber ||
        !m_unitEquipTable.isOpen()) {
        core::ErrorBox(QStringLiteral("GetUnit ไม่สามารถ Log on Equipment File ได้"));
        // The unit record is still returned with its number; only the installations are left out.
        return unitNumber;
    }
    m_unitEquipTable.refresh();
    // Numbers are gathered first because GetEquipRecord refreshes and relocates the installation
    // cursor, which would break a walk over it; at most Equip.size() are taken.
    QList<int> numbers;
    for (m_unitEquipTable.first(); !m_unitEquipTable.eof() && !m_unitEquipTable.isEmpty() &&
                                   numbers.size() < int(record.Equip.size());
         m_unitEquipTable.next())
        numbers << integer(m_unitEquipTable, UnitEquipFields::EquipNumber);
    // EquipCount counts only installations read back; a failed read leaves its slot to be
    // overwritten by the next one.
    record.EquipCount = 0;
    for (int equipNumber : numbers) {
        if (GetEquipRecord(record.Equip[size_t(record.EquipCount)], equipNumber) >= 0)
            ++record.EquipCount;
    }
    return unitNumber;
}

bool TFarmData::openActiveUnit(const QString &farmFolder)
{
    // Closed first, so each call points it at the given farm folder.
    m_activeUnitTable.close();
    if (!folderExists(farmFolder)) {
        showMissingFolder(farmFolder);
        return false;
    }
    m_activeUnitTable.setDatabaseName(farmFolder);
    m_activeUnitTable.setTableName(ActiveUnitFile);
    m_activeUnitTable.setIndexName(QString());
    // The list is opened per call and closed again by each caller's ScopeExit.
    return openSafe(m_activeUnitTable);
}

int TFarmData::AddUnit(const QString &farmFolder, TUnitRec &record, int herdNumber)
{
    // The record is given the farm before its row is written.
    record.HerdNumber = herdNumber;
    // A new unit is a unit in use: its name carries no deletion mark.
    const QString name = record.UnitName;
    // Checked with the mark counted as part of the name.
    if (refusedName(UnitNameError(name)))
        return -1;
    if (!m_unitTable.isOpen() || !openActiveUnit(farmFolder))
        return -1;
    // Closes the farm's list on every exit, the refusals below included.
    ScopeExit closeActive([this] { m_activeUnitTable.close(); });
    // The farm's own list is locked first, as in every routine that writes both lists; the
    // unit, its place in the farm's list and its installations land together.
    ZqUtil::TableWriteLock lock({&m_activeUnitTable, &m_unitTable}, m_ctx);
    if (!lock.locked())
        return -1;
    // Refreshed under the lock, so a unit of that name added elsewhere is seen.
    m_activeUnitTable.refresh();
    if (findActiveUnit(m_activeUnitTable, name)) {
        core::ErrorBox(QStringLiteral("มียูนิตชื่อ ") + name + QStringLiteral(" อยู่แล้วในฟาร์มนี้ครับ !!!"));
        return -1;
    }
    // The unit row is added first because its auto-numbered UnitNumber is what the farm's list and
    // the installations point to.
    const int unitNumber = AddUnitRecord(record);
    if (unitNumber < 0)
        return -1;
    // The record gets the new number, as do its installations below, so the caller sees what was
    // made.
    record.UnitNumber = unitNumber;
    m_activeUnitTable.append();
    fillActiveUnitRow(m_activeUnitTable, name, unitNumber, record);
    m_activeUnitTable.post();
    // EquipCount is clamped to 0 to Equip.size(): a count of 5 with 4 slots adds 4, a negative
    // count adds none.
    const int count = qBound(0, record.EquipCount, int(record.Equip.size()));
    for (int i = 0; i < count; ++i) {
        TEquipRec &equip = record.Equip[size_t(i)];
        const int equipNumber = AddUnitEquip(equip, unitNumber);
        // An installation that could not be added keeps its old numbers; the unit is still saved.
        if (equipNumber >= 0) {
            equip.EquipNumber = equipNumber;
            equip.UnitNumber = unitNumber;
        }
    }
    lock.commit();
    return unitNumber;
}

int TFarmData::PutUnit(const QString &farmFolder, TUnitRec &record)
{
    // The farm's list holds the plain name, so a marked record name is looked up without its mark.
    const QString name = UnmarkedUnitName(record.UnitName);
    if (!m_unitTable.isOpen() || !openActiveUnit(farmFolder))
        return -1;
    ScopeExit closeActive([this] { m_activeUnitTable.close(); });
    ZqUtil::TableWriteLock lock({&m_activeUnitTable, &m_unitTable}, m_ctx);
    if (!lock.locked())
        return -1;
    m_activeUnitTable.refresh();
    // A unit missing from the farm's list is refused before anything is compared or written.
    if (!findActiveUnit(m_activeUnitTable, name)) {
        core::ErrorBox(QStringLiteral("PutUnit ไม่พบยูนิตชื่อ ") + record.UnitName +
                       QStringLiteral(" ใน Active unit Table"));
        return -1;
    }
    // The unit row must still be this farm's unit of this name: one deleted, moved or
    // renamed on another workstation since it was read is not written over.
    const db::FieldValues asRead =
        record.AsRead.isEmpty() ? db::FieldValues{{UnitNameFields::HerdNumber, record.HerdNumber}}
                                : record.AsRead;
    // rowStillAsRead relocates the unit cursor by UnitNumber and compares the captured fields; the
    // plain name is compared too, without regard to case.
    if (!db::rowStillAsRead(m_unitTable, UnitNameFields::UnitNumber, {record.UnitNumber}, asRead) ||
        !sameText(UnmarkedUnitName(m_unitTable.fieldByName(UnitNameFields::UnitName).asString()),
                  name)) {
        core::ErrorBox(db::changedElsewhereText());
        return -1;
    }
    // PutUnitRecord refreshes and finds the row by record.UnitNumber on its own.
    const int unitNumber = PutUnitRecord(record, record.UnitNumber);
    if (unitNumber < 0)
        return -1;
    // The farm's list keeps the name without its mark.
    m_activeUnitTable.edit();
    fillActiveUnitRow(m_activeUnitTable, name, unitNumber, record);
    m_activeUnitTable.post();
    const int count = qBound(0, record.EquipCount, int(record.Equip.size()));
    // Installations are written by the EquipNumber each record carries; their results do not stop
    // the save.
    for (int i = 0; i < count; ++i)
        PutEquipRecord(record.Equip[size_t(i)], record.Equip[size_t(i)].EquipNumber);
    db::FieldValues saved;
    // The unit row is read back under the lock, before the commit, so the saved snapshot is what
    // this save wrote.
    if (findUnitByNumber(unitNumber))
        saved = unitRowValues(m_unitTable);
    lock.commit();
    // A second save from the same screen compares with what this one wrote.
    record.AsRead = saved;
    return unitNumber;
}

int TFarmData::ConnectFarmToUnit(const QString &farmFolder, int herdNumber)
{
    // An office unit in use, not a group, with OperExpAlloc 10.0 and the default house and
    // equipment set.
    TUnitRec office;
    office.UnitName = OfficeUnitName;
    office.UnitType = qint16(UnitType::Office);
    office.OperExpAlloc = 10.0;
    office.Status = 1;
    office.Group = false;
    office.EquipCount = 2;
    PutBarnDefault(office.Equip[0]);
    PutEquipDefault(office.Equip[1]);
    return AddUnit(farmFolder, office, herdNumber);
}

bool TFarmData::ReconnectFarmToUnit(const QString &farmFolder, int herdNumber)
{
    if (!m_unitTable.isOpen() || !m_unitEquipTable.isOpen() || !openActiveUnit(farmFolder))
        return false;
    // Every unit of the site is looked at, whichever farm the farm view stands on.
    m_unitEquipTable.setMasterSource(nullptr);
    m_unitTable.setMasterSource(nullptr);
    // Runs on every exit: the farm list is closed and the master links of OpenFarmDataDB come
    // back.
    ScopeExit restore([this] {
        m_activeUnitTable.close();
        linkMasters();
    });

    // Farms other than this one that still exist: their units are not taken over.
    QSet<int> otherFarms;
    // Read before the lock: only the herd numbers are taken, and this farm is left out.
    m_farmTable.refresh();
    forEachRow(m_farmTable, [&](db::Table &t) {
        const int herd = integer(t, FarmNameFields::HerdNumber);
        if (herd != herdNumber)
            otherFarms.insert(herd);
    });

    ZqUtil::TableWriteLock lock({&m_activeUnitTable, &m_unitTable}, m_ctx);
    if (!lock.locked())
        return false;
    // Both lists are refreshed under the lock, so the walk sees their current rows.
    m_activeUnitTable.refresh();
    m_unitTable.refresh();

    QStringList refused;
    for (m_activeUnitTable.first(); !m_activeUnitTable.eof() && !m_activeUnitTable.isEmpty();
         m_activeUnitTable.next()) {
        const QString name = m_activeUnitTable.fieldByName(ActiveUnitFields::UnitName).asString();
        const int unitNumber = integer(m_activeUnitTable, ActiveUnitFields::UnitNumber);
        const qint16 unitType = qint16(integer(m_activeUnitTable, ActiveUnitFields::UnitType));
        const qint16 status = qint16(integer(m_activeUnitTable, ActiveUnitFields::Status));
        // A name the unit-name check refuses is collected and skipped; it is reported after the
        // commit.
        if (!UnitNameError(name).isEmpty()) {
            refused << name;
            continue;
        }
        // A deleted unit keeps its mark in the site's list.
        const QString storedName = status == 1 ? name : UnitDeletionMark(name);
        // The unit row is this unit only when it bears the unit's name and no other farm
        // holds it: unit numbers of a folder brought from elsewhere may name other units.
        bool found = m_unitTable.locate(UnitNameFields::UnitNumber, {unitNumber});
        if (found) {
            const QString rowName = m_unitTable.fieldByName(UnitNameFields::UnitName).asString();
            found = sameText(UnmarkedUnitName(rowName), name) &&
                    !otherFarms.contains(integer(m_unitTable, UnitNameFields::HerdNumber));
        }
        // A matching row is taken over: moved to this farm with the farm list's status and name.
        if (found) {
            m_unitTable.edit();
            setInteger(m_unitTable, UnitNameFields::HerdNumber, herdNumber);
            setInteger(m_unitTable, UnitNameFields::Status, status);
            setText(m_unitTable, UnitNameFields::UnitName, storedName);
            m_unitTable.post();
            continue;
        }
        // Otherwise a new unit row is made with the standard house and equipment set, and the
        // farm's list row is pointed at its new number.
        TUnitRec unit;
        unit.UnitName = storedName;
        unit.UnitType = unitType;
        unit.HerdNumber = herdNumber;
        unit.Status = status;
        // appendUnitRow takes no lock of its own; the lock held here covers it.
        const int newNumber = appendUnitRow(unit);
        TEquipRec house;
        PutBarnDefault(house);
        TEquipRec equipment;
        PutEquipDefault(equipment);
        AddUnitEquip(house, newNumber);
        AddUnitEquip(equipment, newNumber);
        m_activeUnitTable.edit();
        setInteger(m_activeUnitTable, ActiveUnitFields::UnitNumber, newNumber);
        m_activeUnitTable.post();
    }
    lock.commit();
    // The refused names are listed in one message; the other units are already written.
    if (!refused.isEmpty())
        core::ErrorBox(
            QStringLiteral("ชื่อยูนิต ") + refused.join(QStringLiteral(", ")) +
            QStringLiteral(" ใน ActiveUnit.DB ใช้เป็นชื่อแฟ้มข้อมูลไม่ได้ จึงไม่ได้นำกลับมาใช้ครับ !!!"));
    return true;
}

bool TFarmData::DeleteOneUnit(const QString &farmFolder, const QString &farmName,
                              const QString &unitName)
{
    // UnitNameExists leaves the unit cursor on the unit in use, so the name and status read next
    // are that row's.
    const int unitNumber = UnitNameExists(farmName, unitName, false);
    if (unitNumber < 0)
        return false;
    const QString storedName = m_unitTable.fieldByName(UnitNameFields::UnitName).asString();
    const db::FieldValues asRead = {
        {UnitNameFields::UnitName, storedName},
        {UnitNameFields::Status, m_unitTable.fieldByName(UnitNameFields::Status).value()}};
    // The mark comes from the stored name: "PEN1" becomes "PEN1*".
    const QString mark = UnitDeletionMark(storedName);
    // The farm's list is needed too: without it nothing is changed.
    if (!openActiveUnit(farmFolder))
        return false;
    ScopeExit closeActive([this] { m_activeUnitTable.close(); });
    // A unit deleted earlier under the same name would share the mark and could not be told
    // apart when one of them is brought back.
    if (locateName(m_unitTable, UnitNameFields::UnitName, mark, [unitNumber](db::Table &t) {
            return integer(t, UnitNameFields::UnitNumber) != unitNumber;
        })) {
        core::ErrorBox(QStringLiteral("มียูนิตชื่อ ") + storedName +
                       QStringLiteral(" ที่ถูกลบไปแล้วอยู่ในฟาร์มนี้ จึงลบยูนิตนี้ไม่ได้ครับ !!!"));
        return false;
    }
    // Both lists change together; the farm's own list is locked first.
    ZqUtil::TableWriteLock lock({&m_activeUnitTable, &m_unitTable}, m_ctx);
    if (!lock.locked())
        return false;
    // Deleted or changed on another workstation since it was read: the second deletion
    // would stamp the unit again.
    if (!db::rowStillAsRead(m_unitTable, UnitNameFields::UnitNumber, {unitNumber}, asRead)) {
        core::ErrorBox(db::changedElsewhereText());
        return false;
    }
    // The site's row keeps the unit with the mark, status 0 and today's date from the context.
    m_unitTable.edit();
    setText(m_unitTable, UnitNameFields::UnitName, mark);
    setInteger(m_unitTable, UnitNameFields::Status, 0);
    setDate(m_unitTable, UnitNameFields::DateDelete, m_ctx.today);
    m_unitTable.post();
    m_activeUnitTable.refresh();
    // The farm's list keeps the plain name and only its status becomes 0; a unit missing from that
    // list does not stop the deletion.
    if (findActiveUnit(m_activeUnitTable, UnmarkedUnitName(storedName))) {
        m_activeUnitTable.edit();
        setInteger(m_activeUnitTable, ActiveUnitFields::Status, 0);
        m_activeUnitTable.post();
    }
    lock.commit();
    return true;
}

void TFarmData::FindUnitInfo(const QString &farmName, const QString &unitName, bool &deleted,
                             int &unitNumber, bool &found)
{
    deleted = false;
    unitNumber = -1;
    found = false;
    const int herd = HerdNameExists(farmName);
    if (herd < 0 || unitName.isEmpty())
        return;
    m_unitTable.refresh();
    // Only rows of this farm count, and the name must match the stored name whole, so a deleted
    // unit is found by its marked name.
    if (!locateName(m_unitTable, UnitNameFields::UnitName, unitName, [herd](db::Table &t) {
            return integer(t, UnitNameFields::HerdNumber) == herd;
        }))
        return;
    found = true;
    unitNumber = integer(m_unitTable, UnitNameFields::UnitNumber);
    // Status 0 means deleted; any other status counts as not deleted.
    deleted = integer(m_unitTable, UnitNameFields::Status) == 0;
}

bool TFarmData::DeletedUnit(int unitNumber)
{
    if (!m_unitTable.isOpen())
        return false;
    // Refreshed so a deletion on another workstation is seen; a unit that is not found counts as
    // not deleted.
    m_unitTable.refresh();
    return findUnitByNumber(unitNumber) && integer(m_unitTable, UnitNameFields::Status) == 0;
}

// --- Installations ------------------------------------------------------------------------

bool TFarmData::findEquipByNumber(int equipNumber)
{
    if (!m_unitEquipTable.isEmpty() &&
        integer(m_unitEquipTable, UnitEquipFields::EquipNumber) == equipNumber)
        return true;
    return m_unitEquipTable.locate(UnitEquipFields::EquipNumber, {equipNumber});
}

int TFarmData::GetEquipRecord(TEquipRec &record, int equipNumber)
{
    // The record is emptied first, as in GetUnitRecord.
    record = TEquipRec{};
    if (!m_unitEquipTable.isOpen())
        return -1;
    // Refreshed, which may move the cursor; a caller walking the installation view cannot rely on
    // its place after this.
    m_unitEquipTable.refresh();
    if (!findEquipByNumber(equipNumber)) {
        silentErrorBox(QStringLiteral("GetEquipRecord ไม่พบ EqNumber ") +
                       QString::number(equipNumber));
        return -1;
    }
    db::Table &t = m_unitEquipTable;
    record.EquipNumber = integer(t, UnitEquipFields::EquipNumber);
    record.UnitNumber = integer(t, UnitEquipFields::UnitNumber);
    record.InstallKind = qint16(integer(t, UnitEquipFields::InstallKind));
    record.Amount = qint16(integer(t, UnitEquipFields::Amount));
    record.AmountName = text(t, UnitEquipFields::AmountName, 12);
    record.InstallDate = number(t, UnitEquipFields::InstallDate);
    record.InitialValue = number(t, UnitEquipFields::InitialValue);
    record.DeprePeriod = qint16(integer(t, UnitEquipFields::DeprePeriod));
    record.InstallDetail = text(t, UnitEquipFields::InstallDetail, 20);
    record.DateSold = number(t, UnitEquipFields::DateSold);
    record.ValueSold = number(t, UnitEquipFields::ValueSold);
    record.Status = qint16(integer(t, UnitEquipFields::Status));
    return record.EquipNumber;
}

namespace {

void fillEquipRow(db::Table &t, const TEquipRec &record)
{
    // UnitNumber is written too, so a save can move an installation to another unit.
    setInteger(t, UnitEquipFields::UnitNumber, record.UnitNumber);
    setInteger(t, UnitEquipFields::InstallKind, record.InstallKind);
    setInteger(t, UnitEquipFields::Amount, record.Amount);
    setText(t, UnitEquipFields::AmountName, record.AmountName);
    setDate(t, UnitEquipFields::InstallDate, record.InstallDate);
    setNumber(t, UnitEquipFields::InitialValue, record.InitialValue);
    setInteger(t, UnitEquipFields::DeprePeriod, record.DeprePeriod);
    setText(t, UnitEquipFields::InstallDetail, record.InstallDetail);
    setDate(t, UnitEquipFields::DateSold, record.DateSold);
    setNumber(t, UnitEquipFields::ValueSold, record.ValueSold);
    setInteger(t, UnitEquipFields::Status, record.Status);
}

} // namespace

int TFarmData::PutEquipRecord(const TEquipRec &record, int equipNumber)
{
    if (!m_unitEquipTable.isOpen())
        return -1;
    ZqUtil::TableWriteLock lock(m_unitEquipTable, m_ctx);
    if (!lock.locked())
        return -1;
    // Refreshed under the lock; the row is found by EquipNumber, and the record's UnitNumber may
    // differ from the row's.
    m_unitEquipTable.refresh();
    if (!findEquipByNumber(equipNumber)) {
        silentErrorBox(QStringLiteral("PutEquipRecord ไม่พบ EqNumber ") +
                       QString::number(equipNumber));
        return -1;
    }
    m_unitEquipTable.edit();
    fillEquipRow(m_unitEquipTable, record);
    m_unitEquipTable.post();
    lock.commit();
    return integer(m_unitEquipTable, UnitEquipFields::EquipNumber);
}

int TFarmData::AddEquipRecord(const TEquipRec &record)
{
    if (!m_unitEquipTable.isOpen())
        return -1;
    ZqUtil::TableWriteLock lock(m_unitEquipTable, m_ctx);
    if (!lock.locked())
        return -1;
    // A new row whose auto-numbered EquipNumber is read back after the post.
    m_unitEquipTable.append();
    fillEquipRow(m_unitEquipTable, record);
    m_unitEquipTable.post();
    lock.commit();
    return integer(m_unitEquipTable, UnitEquipFields::EquipNumber);
}

int TFarmData::AddUnitEquip(const TEquipRec &record, int unitNumber)
{
    // A copy, so the caller's record keeps its own UnitNumber.
    TEquipRec copy = record;
    copy.UnitNumber = unitNumber;
    return AddEquipRecord(copy);
}

void TFarmData::PutBarnDefault(TEquipRec &record)
{
    // The house: kind 101, depreciation period 10.
    putStandardInstall(record, 101, QStringLiteral("หลัง"), 10, QStringLiteral("โรงเรือนเดิม"));
}

void TFarmData::PutEquipDefault(TEquipRec &record)
{
    // The equipment set: kind 102, depreciation period 5.
    putStandardInstall(record, 102, QStringLiteral("ชุด"), 5, QStringLiteral("อุปกรณ์เดิม"));
}

// --- Backup slots -------------------------------------------------------------------------

bool TFarmData::GetBackUpName(const QString &folder, const QString &tableName, QString &slotName,
                              double limitDate)
{
    slotName.clear();
    // slotName is cleared first, so it is empty on every false return.
    if (!openBackupSlots(m_backTable, folder, tableName))
        return false;
    ScopeExit closeBack([this] { m_backTable.close(); });
    if (m_backTable.isEmpty())
        return false;
    // The newest slot decides: dated on or after limitDate, no backup is due. Slots dated 1, 5 and
    // 9 with limitDate 10 pass, and the oldest, dated 1, is the one returned.
    m_backTable.last();
    if (!(number(m_backTable, BackupSlotFields::Date) < limitDate))
        return false;
    // first() in date order is the oldest slot.
    m_backTable.first();
    const QString name = m_backTable.fieldByName(BackupSlotFields::Name).asString();
    // The slot becomes a sub-folder that a backup writes into.
    if (!core::Global::NameError(core::Global::NameKind::Farm, name).isEmpty()) {
        core::ErrorBox(QStringLiteral("ชื่อที่เก็บสำรองข้อมูล \"") + name + QStringLiteral("\" ใน ") +
                       tableName + QStringLiteral(" ใช้เป็นชื่อโฟลเดอร์ไม่ได้ครับ !!!"));
        return false;
    }
    slotName = name;
    return true;
}

bool TFarmData::UpdateBackupData(const QString &slotName, const QString &folder, double date,
                                 const QString &tableName)
{
    if (!openBackupSlots(m_backTable, folder, tableName))
        return false;
    ScopeExit closeBack([this] {
        // A post that raised leaves the row in edit; it is cancelled before closing.
        if (m_backTable.state() == db::TableState::Edit)
            m_backTable.cancel();
        m_backTable.close();
    });
    // An unknown slot name changes nothing and returns false.
    if (!m_backTable.locate(BackupSlotFields::Name, {slotName}))
        return false;
    m_backTable.edit();
    setDate(m_backTable, BackupSlotFields::Date, date);
    // The time is stored as a fraction of a day: 12:00 is 43200000 ms, and divided by 86400000 ms
    // it gives 0.5.
    m_backTable.fieldByName(BackupSlotFields::Time)
        .setAsDateTime(QTime::currentTime().msecsSinceStartOfDay() / 86400000.0);
    m_backTable.post();
    return true;
}

} // namespace farmdata
