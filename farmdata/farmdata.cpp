#include "farmdata/farmdata.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "db/errors.h"
#include "farmdata/codebook.h"
#include "farmdata/sowrecords.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTime>

#include <functional>
#include <utility>

namespace farmdata {

namespace {

using db::makeField;

constexpr int UnitNameFieldWidth = 12;
const QChar DeletionMark = QLatin1Char('*');

const QString FarmNameFile = QStringLiteral("FarmName.DB");
const QString UnitNameFile = QStringLiteral("UnitName.DB");
const QString UnitEquipFile = QStringLiteral("UnitEquip.DB");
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
    if (value > 0)
        table.fieldByName(name).setAsDateTime(value);
    else
        table.fieldByName(name).clear();
}

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Puts the table on the first row it shows whose field equals `value` without regard to
// case (and that `also` accepts); where it was when there is none. Names are compared here
// rather than through a case-insensitive index, whose collation also passes over
// punctuation and so would take "PEN1*" for "PEN1".
bool locateName(db::Table &table, const QString &fieldName, const QString &value,
                const std::function<bool(db::Table &)> &also = {})
{
    if (value.isEmpty() || table.isEmpty())
        return false;
    const db::Bookmark start = table.bookmark();
    bool found = false;
    table.disableControls();
    try {
        for (table.first(); !table.eof(); table.next()) {
            if (sameText(table.fieldByName(fieldName).asString(), value) &&
                (!also || also(table))) {
                found = true;
                break;
            }
        }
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
    if (!farms.isEmpty() &&
        sameText(farms.fieldByName(QStringLiteral("FarmName")).asString(), name))
        return true;
    return farms.findKey({name}) || locateName(farms, QStringLiteral("FarmName"), name);
}

// A row of a farm's unit list by the unit's plain name.
bool findActiveUnit(db::Table &active, const QString &name)
{
    return (!name.isEmpty() && active.findKey({name})) ||
           locateName(active, QStringLiteral("UnitName"), name);
}

// The stored name as the record holds it: at most 8 characters as typed, and the mark.
QString recordUnitName(const QString &stored)
{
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
    const db::Bookmark start = table.isEmpty() ? -1 : table.bookmark();
    table.disableControls();
    ScopeExit restore([&] {
        if (start >= 0 && table.bookmarkValid(start))
            table.gotoBookmark(start);
        table.enableControls();
    });
    for (table.first(); !table.eof() && !table.isEmpty(); table.next())
        visit(table);
}

// Shows a name check's message; true when there was one.
bool refusedName(const QString &error)
{
    if (error.isEmpty())
        return false;
    core::ErrorBox(error);
    return true;
}

// The row of a farm's unit list as the unit record has it.
void fillActiveUnitRow(db::Table &active, const QString &name, int unitNumber,
                       const TUnitRec &record)
{
    setText(active, QStringLiteral("UnitName"), name);
    setInteger(active, QStringLiteral("UnitNumber"), unitNumber);
    setInteger(active, QStringLiteral("UnitType"), record.UnitType);
    setInteger(active, QStringLiteral("Status"), record.Status);
}

// One of the two installations every unit is made with, in use from today.
void putStandardInstall(TEquipRec &record, qint16 kind, const QString &amountName,
                        qint16 deprePeriod, const QString &detail)
{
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
    back.close();
    if (!folderExists(folder)) {
        showMissingFolder(folder);
        return false;
    }
    back.setDatabaseName(folder);
    back.setTableName(tableName);
    back.setIndexFieldNames(QStringLiteral("Date;Time"));
    return openSafe(back);
}

} // namespace

// --- Unit types and names ----------------------------------------------------------------

bool isBreedingUnitType(int type)
{
    return type >= int(UnitType::Sow) && type <= int(UnitType::ParentStockNursery);
}

bool keepsSowTables(int type)
{
    return isBreedingUnitType(type) || type == int(UnitType::ReplacementGilt);
}

bool keepsGroupTables(int type)
{
    return type == int(UnitType::Office) || type == int(UnitType::Nursery) ||
           type == int(UnitType::Finisher);
}

bool hasProductionMode(int type)
{
    return type >= int(UnitType::Nursery) && type <= int(UnitType::SaleHouse);
}

QString UnitDeletionMark(const QString &unitName)
{
    const QString name = UnmarkedUnitName(unitName);
    // Only a name longer than any a user can type would lose a character here.
    return name.left(UnitNameFieldWidth - 1) + DeletionMark;
}

QString UnmarkedUnitName(const QString &storedName)
{
    return HasDeletionMark(storedName) ? storedName.chopped(1) : storedName;
}

bool HasDeletionMark(const QString &storedName)
{
    return storedName.endsWith(DeletionMark);
}

QString FarmNameError(const QString &name)
{
    const QString error = core::Global::NameError(core::Global::NameKind::Farm, name);
    if (!error.isEmpty())
        return error;
    if (name.size() > FarmNameLength)
        return QStringLiteral("ชื่อฟาร์มยาวได้ไม่เกิน %1 ตัวอักษรครับ !!!").arg(FarmNameLength);
    return {};
}

QString UnitNameError(const QString &name, bool allowMark)
{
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
    db::TableDef def;
    def.fileName = FarmNameFile;
    def.fields = {
        makeField(QStringLiteral("FarmName"), T::Alpha, FarmNameLength),
        makeField(QStringLiteral("HerdNumber"), T::AutoInc),
        makeField(QStringLiteral("FullName"), T::Alpha, 30),
        makeField(QStringLiteral("AddressLine1"), T::Alpha, 30),
        makeField(QStringLiteral("AddressLine2"), T::Alpha, 30),
        makeField(QStringLiteral("County"), T::Alpha, 30),
        makeField(QStringLiteral("District"), T::Alpha, 30),
        makeField(QStringLiteral("ZipCode"), T::Alpha, 10),
        makeField(QStringLiteral("Country"), T::Alpha, 15),
        makeField(QStringLiteral("Owner"), T::Alpha, 30),
        makeField(QStringLiteral("Manager"), T::Alpha, 30),
        makeField(QStringLiteral("Telephone"), T::Alpha, 14),
        makeField(QStringLiteral("TeleFax"), T::Alpha, 14),
        makeField(QStringLiteral("HerdType"), T::Short),
        makeField(QStringLiteral("HerdSize"), T::Long),
        makeField(QStringLiteral("StartDate"), T::Date),
        makeField(QStringLiteral("LandinRai"), T::Long),
        makeField(QStringLiteral("LandRentRate"), T::Long),
    };
    def.keyFieldCount = 1;
    def.indexes = {
        db::makeIndex(QString(), {QStringLiteral("FarmName")},
                      db::IndexOption::Primary | db::IndexOption::Unique),
        db::makeIndex(QStringLiteral("HerdNumberInd"), {QStringLiteral("HerdNumber")},
                      db::IndexOption::Unique),
    };
    return def;
}

db::TableDef unitNameTableDef()
{
    using T = db::FieldType;
    db::TableDef def;
    def.fileName = UnitNameFile;
    def.fields = {
        makeField(QStringLiteral("UnitNumber"), T::AutoInc),
        makeField(QStringLiteral("HerdNumber"), T::Long),
        makeField(QStringLiteral("UnitName"), T::Alpha, UnitNameFieldWidth),
        makeField(QStringLiteral("UnitType"), T::Short),
        makeField(QStringLiteral("OperExpAlloc"), T::Number),
        makeField(QStringLiteral("VastrelFileName"), T::Alpha, 8),
        makeField(QStringLiteral("VastrelDirectory"), T::Alpha, 50),
        makeField(QStringLiteral("Status"), T::Short),
        makeField(QStringLiteral("Group"), T::Logical),
        makeField(QStringLiteral("DateDelete"), T::Date),
    };
    def.keyFieldCount = 1;
    def.indexes = {
        db::makeIndex(QStringLiteral("HerdNo"), {QStringLiteral("HerdNumber")}),
        db::makeIndex(QStringLiteral("UnitNameInd"), {QStringLiteral("UnitName")},
                      db::IndexOption::CaseInsensitive),
    };
    return def;
}

db::TableDef unitEquipTableDef()
{
    using T = db::FieldType;
    db::TableDef def;
    def.fileName = UnitEquipFile;
    def.fields = {
        makeField(QStringLiteral("EquipNumber"), T::AutoInc),
        makeField(QStringLiteral("UnitNumber"), T::Long),
        makeField(QStringLiteral("InstallKind"), T::Short),
        makeField(QStringLiteral("Amount"), T::Short),
        makeField(QStringLiteral("AmountName"), T::Alpha, 12),
        makeField(QStringLiteral("InstallDate"), T::Date),
        makeField(QStringLiteral("InitialValue"), T::Number),
        makeField(QStringLiteral("DeprePeriod"), T::Short),
        makeField(QStringLiteral("InstallDetail"), T::Alpha, 20),
        makeField(QStringLiteral("DateSold"), T::Date),
        makeField(QStringLiteral("ValueSold"), T::Number),
        makeField(QStringLiteral("Status"), T::Short),
    };
    def.keyFieldCount = 1;
    def.indexes = {
        db::makeIndex(QStringLiteral("UnitNo"), {QStringLiteral("UnitNumber")}),
        db::makeIndex(QStringLiteral("InstallKindInd"), {QStringLiteral("InstallKind")}),
    };
    return def;
}

db::TableDef activeUnitTableDef()
{
    using T = db::FieldType;
    db::TableDef def;
    def.fileName = ActiveUnitFile;
    def.fields = {
        makeField(QStringLiteral("UnitName"), T::Alpha, UnitNameLength),
        makeField(QStringLiteral("UnitNumber"), T::Long),
        makeField(QStringLiteral("UnitType"), T::Short),
        makeField(QStringLiteral("Status"), T::Short),
    };
    def.keyFieldCount = 1;
    return def;
}

db::TableDef backupSlotTableDef(const QString &fileName)
{
    using T = db::FieldType;
    db::TableDef def;
    def.fileName = fileName;
    def.fields = {
        makeField(QStringLiteral("Date"), T::Date),
        makeField(QStringLiteral("Name"), T::Alpha, 12),
        makeField(QStringLiteral("Time"), T::Time),
    };
    def.keyFieldCount = 0;
    def.indexes = {
        db::makeIndex(QStringLiteral("DateTimeInd"),
                      {QStringLiteral("Date"), QStringLiteral("Time")}),
        db::makeIndex(QStringLiteral("NameInd"), {QStringLiteral("Name")}, db::IndexOption::Unique),
    };
    return def;
}

QStringList BackupSlotTableNames()
{
    return {QStringLiteral("SysBackUp.DB"), QStringLiteral("zqBackUp.DB"),
            QStringLiteral("Morning.DB")};
}

QStringList BackupSlotNames(const QString &tableName)
{
    if (sameText(tableName, QStringLiteral("SysBackUp.DB")))
        return {QStringLiteral("SYSBAK1"), QStringLiteral("SYSBAK2"), QStringLiteral("SYSBAK3")};
    if (sameText(tableName, QStringLiteral("zqBackUp.DB")))
        return {QStringLiteral("ZQBAK1"), QStringLiteral("ZQBAK2"), QStringLiteral("ZQBAK3")};
    if (sameText(tableName, QStringLiteral("Morning.DB")))
        return {QStringLiteral("MORNING1"), QStringLiteral("MORNING2")};
    return {};
}

void registerFarmTables()
{
    db::SchemaRegistry::add(farmNameTableDef());
    db::SchemaRegistry::add(unitNameTableDef());
    db::SchemaRegistry::add(unitEquipTableDef());
    db::SchemaRegistry::add(activeUnitTableDef());
    db::SchemaRegistry::add(codeBookTableDef());
    for (const QString &name : BackupSlotTableNames())
        db::SchemaRegistry::add(backupSlotTableDef(name));
}

bool writeReferenceTables(const QString &programFolder, QString &error)
{
    QList<CodeBookRow> codes;
    QList<EventTitleRow> titles;
    if (!referenceCodeBookRows(codes, error) || !referenceEventTitleRows(titles, error))
        return false;
    const QDir folder(programFolder);
    try {
        writeCodeBookTable(folder.filePath(CodeBookFile), codes);
        writeEventTitleTable(folder.filePath(eventTitleTableDef().fileName), titles);
        for (const QString &name : BackupSlotTableNames()) {
            const QString path = folder.filePath(name);
            db::Table::createTable(path, backupSlotTableDef(name));
            db::Table table;
            table.setTableName(path);
            table.open();
            for (const QString &slot : BackupSlotNames(name)) {
                table.append();
                setText(table, QStringLiteral("Name"), slot);
                table.post();
            }
            table.close();
        }
    } catch (const db::DbError &e) {
        error = e.message();
        return false;
    }
    return true;
}

// --- The data module ----------------------------------------------------------------------

TFarmData::TFarmData(core::GlobalContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx)
{
    setUpTables();
    FarmDataCreate();
}

TFarmData::TFarmData(QObject *parent) : TFarmData(core::globalContext(), parent) {}

TFarmData::~TFarmData()
{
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
    m_farmTable.addCalculatedField(makeField(QStringLiteral("ThaiStartDate"), T::Alpha, 30));
    m_farmTable.addCalculatedField(
        makeField(QStringLiteral("HerdTypeStr"), T::Alpha, CodeNameWidth));
    m_farmTable.setOnCalcFields([this](db::Table &table) { FarmTableCalcFields(table); });
    m_unitTable.addCalculatedField(
        makeField(QStringLiteral("UnitTypeStr"), T::Alpha, CodeNameWidth));
    m_unitTable.setOnCalcFields([this](db::Table &table) { UnitTableCalcFields(table); });
    m_unitEquipTable.addCalculatedField(
        makeField(QStringLiteral("InstallKindStr"), T::Alpha, CodeNameWidth));
    m_unitEquipTable.addCalculatedField(makeField(QStringLiteral("InstallThaiDate"), T::Alpha, 30));
    m_unitEquipTable.addCalculatedField(makeField(QStringLiteral("ThaiDateSold"), T::Alpha, 30));
    m_unitEquipTable.setOnCalcFields([this](db::Table &table) { UnitEquipTableCalcFields(table); });
}

void TFarmData::linkMasters()
{
    m_unitTable.setMasterSource(&m_farmTable);
    m_unitTable.setMasterFields(QStringLiteral("HerdNumber"));
    m_unitEquipTable.setMasterSource(&m_unitTable);
    m_unitEquipTable.setMasterFields(QStringLiteral("UnitNumber"));
}

void TFarmData::FarmDataCreate()
{
    if (!core::Global::NetworkControlFileExists(m_ctx.zqnetfilepath))
        core::ErrorBox(QStringLiteral("ไม่พบ Network Control File, PDOXUSRS.NET"));
}

bool TFarmData::OpenFarmDataDB(const QString &siteFolder)
{
    CloseFarmDataDB();
    if (!folderExists(siteFolder)) {
        showMissingFolder(siteFolder);
        return false;
    }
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

    for (db::Table *table : {&m_codeTable, &m_farmTable, &m_unitTable, &m_unitEquipTable}) {
        if (!openSafe(*table)) {
            CloseFarmDataDB();
            return false;
        }
    }
    m_farmTable.fieldByName(QStringLiteral("County")).setDisplayLabel(QStringLiteral("อำเภอ"));
    m_farmTable.fieldByName(QStringLiteral("District")).setDisplayLabel(QStringLiteral("จังหวัด"));
    return true;
}

void TFarmData::CloseFarmDataDB()
{
    for (db::Table *table : {&m_unitEquipTable, &m_unitTable, &m_farmTable, &m_codeTable}) {
        if (table->state() == db::TableState::Edit || table->state() == db::TableState::Insert)
            table->cancel();
        table->close();
    }
    m_activeUnitTable.close();
    m_backTable.close();
}

QString TFarmData::codeName(int group, int code)
{
    QString name;
    if (!m_codeTable.isOpen())
        return name;
    try {
        ZqUtil::CodeToName(m_codeTable, qint16(group), code, name);
    } catch (const db::DbError &) {
        // A code book that cannot be read shows no names; the views stay usable.
        name.clear();
    }
    return name;
}

void TFarmData::FarmTableCalcFields(db::Table &table)
{
    setText(table, QStringLiteral("ThaiStartDate"),
            ZqDate::ThaiDateText(0, number(table, QStringLiteral("StartDate"))));
    setText(table, QStringLiteral("HerdTypeStr"),
            codeName(CodeGroup::HerdType, integer(table, QStringLiteral("HerdType"))));
}

void TFarmData::UnitTableCalcFields(db::Table &table)
{
    setText(table, QStringLiteral("UnitTypeStr"),
            codeName(CodeGroup::UnitType, integer(table, QStringLiteral("UnitType"))));
}

void TFarmData::UnitEquipTableCalcFields(db::Table &table)
{
    setText(table, QStringLiteral("InstallKindStr"),
            codeName(CodeGroup::InstallKind, integer(table, QStringLiteral("InstallKind"))));
    setText(table, QStringLiteral("InstallThaiDate"),
            ZqDate::ThaiDateText(0, number(table, QStringLiteral("InstallDate"))));
    const double sold = number(table, QStringLiteral("DateSold"));
    setText(table, QStringLiteral("ThaiDateSold"),
            sold > 0 ? ZqDate::ThaiDateText(0, sold) : QStringLiteral("-"));
}

// --- Farms ---------------------------------------------------------------------------------

int TFarmData::AddFarmName(const QString &name)
{
    if (refusedName(FarmNameError(name)))
        return -1;
    if (!m_farmTable.isOpen())
        return -1;
    ZqUtil::TableWriteLock lock(m_farmTable, m_ctx);
    if (!lock.locked())
        return -1;
    m_farmTable.refresh();
    // Names that differ only in case would share one folder where case is not told apart.
    if (findFarm(m_farmTable, name)) {
        core::ErrorBox(QStringLiteral("มีฟาร์มชื่อ ") + name + QStringLiteral(" อยู่แล้วครับ !!!"));
        return -1;
    }
    m_farmTable.append();
    setText(m_farmTable, QStringLiteral("FarmName"), name);
    setDate(m_farmTable, QStringLiteral("StartDate"), systemDate());
    setInteger(m_farmTable, QStringLiteral("HerdSize"), 1);
    setInteger(m_farmTable, QStringLiteral("HerdType"), 1);
    m_farmTable.post();
    return integer(m_farmTable, QStringLiteral("HerdNumber"));
}

int TFarmData::HerdNameExists(const QString &name)
{
    if (!m_farmTable.isOpen() || name.isEmpty())
        return -1;
    m_farmTable.refresh();
    if (!findFarm(m_farmTable, name))
        return -1;
    return integer(m_farmTable, QStringLiteral("HerdNumber"));
}

QString TFarmData::HerdNumberExists(int herdNumber)
{
    if (!m_farmTable.isOpen())
        return {};
    m_farmTable.refresh();
    if (!m_farmTable.locate(QStringLiteral("HerdNumber"), {herdNumber}))
        return {};
    return m_farmTable.fieldByName(QStringLiteral("FarmName")).asString();
}

int TFarmData::GetFarmRecord(TFarmRec &record, const QString &name)
{
    record = TFarmRec{};
    if (!m_farmTable.isOpen())
        return -1;
    m_farmTable.refresh();
    if (!findFarm(m_farmTable, name)) {
        silentErrorBox(QStringLiteral("GetFarmRecord ไม่พบฟาร์มชือ ") + name);
        return -1;
    }
    db::Table &t = m_farmTable;
    record.FarmName = text(t, QStringLiteral("FarmName"), 8);
    record.HerdNumber = integer(t, QStringLiteral("HerdNumber"));
    record.FullName = text(t, QStringLiteral("FullName"), 30);
    record.AddressLine1 = text(t, QStringLiteral("AddressLine1"), 30);
    record.AddressLine2 = text(t, QStringLiteral("AddressLine2"), 30);
    record.District = text(t, QStringLiteral("District"), 30);
    record.County = text(t, QStringLiteral("County"), 30);
    record.ZipCode = text(t, QStringLiteral("ZipCode"), 10);
    record.Country = text(t, QStringLiteral("Country"), 15);
    record.Owner = text(t, QStringLiteral("Owner"), 30);
    record.Manager = text(t, QStringLiteral("Manager"), 30);
    record.Telephone = text(t, QStringLiteral("Telephone"), 14);
    record.TeleFax = text(t, QStringLiteral("TeleFax"), 14);
    record.LandinRai = integer(t, QStringLiteral("LandinRai"));
    record.LandRentRate = integer(t, QStringLiteral("LandRentRate"));
    record.HerdSize = integer(t, QStringLiteral("HerdSize"));
    record.HerdType = qint16(integer(t, QStringLiteral("HerdType")));
    record.StartDate = number(t, QStringLiteral("StartDate"));
    return record.HerdNumber;
}

int TFarmData::PutFarmRecord(const TFarmRec &record, const QString &name)
{
    if (refusedName(FarmNameError(record.FarmName)))
        return -1;
    if (!m_farmTable.isOpen())
        return -1;
    ZqUtil::TableWriteLock lock(m_farmTable, m_ctx);
    if (!lock.locked())
        return -1;
    m_farmTable.refresh();
    if (!findFarm(m_farmTable, name)) {
        silentErrorBox(QStringLiteral("PutFarmRecord ไม่พบฟาร์มชือ ") + name);
        return -1;
    }
    db::Table &t = m_farmTable;
    t.edit();
    setText(t, QStringLiteral("FarmName"), record.FarmName);
    setText(t, QStringLiteral("FullName"), record.FullName);
    setText(t, QStringLiteral("AddressLine1"), record.AddressLine1);
    setText(t, QStringLiteral("AddressLine2"), record.AddressLine2);
    setText(t, QStringLiteral("District"), record.District);
    setText(t, QStringLiteral("County"), record.County);
    setText(t, QStringLiteral("ZipCode"), record.ZipCode);
    setText(t, QStringLiteral("Country"), record.Country);
    setText(t, QStringLiteral("Owner"), record.Owner);
    setText(t, QStringLiteral("Manager"), record.Manager);
    setText(t, QStringLiteral("Telephone"), record.Telephone);
    setText(t, QStringLiteral("TeleFax"), record.TeleFax);
    setInteger(t, QStringLiteral("LandinRai"), record.LandinRai);
    setInteger(t, QStringLiteral("LandRentRate"), record.LandRentRate);
    setInteger(t, QStringLiteral("HerdSize"), record.HerdSize);
    setInteger(t, QStringLiteral("HerdType"), record.HerdType);
    setDate(t, QStringLiteral("StartDate"), record.StartDate);
    t.post();
    return integer(t, QStringLiteral("HerdNumber"));
}

int TFarmData::AddFarmRecord(const TFarmRec &record)
{
    if (AddFarmName(record.FarmName) < 0)
        return -1;
    return PutFarmRecord(record, record.FarmName);
}

// --- Units -------------------------------------------------------------------------------

bool TFarmData::findUnitByNumber(int unitNumber)
{
    if (!m_unitTable.isEmpty() && integer(m_unitTable, QStringLiteral("UnitNumber")) == unitNumber)
        return true;
    return m_unitTable.locate(QStringLiteral("UnitNumber"), {unitNumber});
}

int TFarmData::UnitNameExists(const QString &farmName, const QString &unitName, bool includeDeleted)
{
    if (HerdNameExists(farmName) < 0 || unitName.isEmpty())
        return -1;
    m_unitTable.refresh();
    if (!locateName(m_unitTable, QStringLiteral("UnitName"), unitName))
        return -1;
    if (!includeDeleted && integer(m_unitTable, QStringLiteral("Status")) != 1)
        return -1;
    return integer(m_unitTable, QStringLiteral("UnitNumber"));
}

void TFarmData::LoadUnitName(const QString &farmName, QStringList &list, bool all)
{
    if (HerdNameExists(farmName) < 0) {
        core::ErrorBox(QStringLiteral("LoadUnitName ล้มเหลว แจ้งตัวแทนด้วย"));
        return;
    }
    m_unitTable.refresh();
    forEachRow(m_unitTable, [&](db::Table &t) {
        if (all || integer(t, QStringLiteral("Status")) == 1)
            list << t.fieldByName(QStringLiteral("UnitName")).asString();
    });
}

void TFarmData::LoadBreedingUnitNames(const QString &farmName, QStringList &list)
{
    if (HerdNameExists(farmName) < 0)
        return;
    m_unitTable.refresh();
    forEachRow(m_unitTable, [&](db::Table &t) {
        if (integer(t, QStringLiteral("Status")) == 1 &&
            isBreedingUnitType(integer(t, QStringLiteral("UnitType"))))
            list << t.fieldByName(QStringLiteral("UnitName")).asString();
    });
}

int TFarmData::GetUnitRecord(TUnitRec &record, int unitNumber)
{
    record = TUnitRec{};
    if (!m_unitTable.isOpen())
        return -1;
    m_unitTable.refresh();
    if (!findUnitByNumber(unitNumber)) {
        silentErrorBox(QStringLiteral("GetUnitRecord ไม่พบ UnitNumber ") +
                       QString::number(unitNumber));
        return -1;
    }
    db::Table &t = m_unitTable;
    record.UnitName = recordUnitName(t.fieldByName(QStringLiteral("UnitName")).asString());
    record.UnitNumber = integer(t, QStringLiteral("UnitNumber"));
    record.HerdNumber = integer(t, QStringLiteral("HerdNumber"));
    record.UnitType = qint16(integer(t, QStringLiteral("UnitType")));
    record.OperExpAlloc = number(t, QStringLiteral("OperExpAlloc"));
    record.Status = qint16(integer(t, QStringLiteral("Status")));
    record.VastrelFileName = text(t, QStringLiteral("VastrelFileName"), 8);
    record.VastrelDirectory = text(t, QStringLiteral("VastrelDirectory"), 50);
    record.Group = t.fieldByName(QStringLiteral("Group")).asBoolean();
    return record.UnitNumber;
}

void TFarmData::fillUnitRow(const TUnitRec &record)
{
    db::Table &t = m_unitTable;
    setText(t, QStringLiteral("UnitName"), record.UnitName);
    setInteger(t, QStringLiteral("HerdNumber"), record.HerdNumber);
    setInteger(t, QStringLiteral("UnitType"), record.UnitType);
    setNumber(t, QStringLiteral("OperExpAlloc"), record.OperExpAlloc);
    setInteger(t, QStringLiteral("Status"), record.Status);
    setText(t, QStringLiteral("VastrelFileName"), record.VastrelFileName);
    setText(t, QStringLiteral("VastrelDirectory"), record.VastrelDirectory);
    t.fieldByName(QStringLiteral("Group")).setAsBoolean(record.Group);
    // A unit in use has no deletion date.
    if (record.Status == 1)
        t.fieldByName(QStringLiteral("DateDelete")).clear();
}

int TFarmData::PutUnitRecord(const TUnitRec &record, int unitNumber)
{
    if (refusedName(UnitNameError(record.UnitName, true)))
        return -1;
    if (!m_unitTable.isOpen())
        return -1;
    ZqUtil::TableWriteLock lock(m_unitTable, m_ctx);
    if (!lock.locked())
        return -1;
    m_unitTable.refresh();
    if (!findUnitByNumber(unitNumber)) {
        silentErrorBox(QStringLiteral("PutUnitRecord ไม่พบ UnitNumber ") +
                       QString::number(unitNumber));
        return -1;
    }
    m_unitTable.edit();
    fillUnitRow(record);
    m_unitTable.post();
    return integer(m_unitTable, QStringLiteral("UnitNumber"));
}

int TFarmData::appendUnitRow(const TUnitRec &record)
{
    m_unitTable.append();
    fillUnitRow(record);
    m_unitTable.post();
    return integer(m_unitTable, QStringLiteral("UnitNumber"));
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
    return appendUnitRow(record);
}

int TFarmData::GetUnit(TUnitRec &record, int unitNumber)
{
    if (GetUnitRecord(record, unitNumber) < 0) {
        core::ErrorBox(QStringLiteral("GetUnit ไม่พบ UnitNumberหมายเลข ") +
                       QString::number(unitNumber));
        return -1;
    }
    // The installation view follows the unit view; it must stand on this unit.
    if (m_unitTable.isEmpty() || integer(m_unitTable, QStringLiteral("UnitNumber")) != unitNumber ||
        !m_unitEquipTable.isOpen()) {
        core::ErrorBox(QStringLiteral("GetUnit ไม่สามารถ Log on Equipment File ได้"));
        return unitNumber;
    }
    m_unitEquipTable.refresh();
    QList<int> numbers;
    for (m_unitEquipTable.first(); !m_unitEquipTable.eof() && !m_unitEquipTable.isEmpty() &&
                                   numbers.size() < int(record.Equip.size());
         m_unitEquipTable.next())
        numbers << integer(m_unitEquipTable, QStringLiteral("EquipNumber"));
    record.EquipCount = 0;
    for (int equipNumber : numbers) {
        if (GetEquipRecord(record.Equip[size_t(record.EquipCount)], equipNumber) >= 0)
            ++record.EquipCount;
    }
    return unitNumber;
}

bool TFarmData::openActiveUnit(const QString &farmFolder)
{
    m_activeUnitTable.close();
    if (!folderExists(farmFolder)) {
        showMissingFolder(farmFolder);
        return false;
    }
    m_activeUnitTable.setDatabaseName(farmFolder);
    m_activeUnitTable.setTableName(ActiveUnitFile);
    m_activeUnitTable.setIndexName(QString());
    return openSafe(m_activeUnitTable);
}

int TFarmData::AddUnit(const QString &farmFolder, TUnitRec &record, int herdNumber)
{
    record.HerdNumber = herdNumber;
    // A new unit is a unit in use: its name carries no deletion mark.
    const QString name = record.UnitName;
    if (refusedName(UnitNameError(name)))
        return -1;
    if (!m_unitTable.isOpen() || !openActiveUnit(farmFolder))
        return -1;
    ScopeExit closeActive([this] { m_activeUnitTable.close(); });
    // The farm's own list is locked first, as in every routine that writes both lists.
    ZqUtil::TableWriteLock activeLock(m_activeUnitTable, m_ctx);
    if (!activeLock.locked())
        return -1;
    m_activeUnitTable.refresh();
    if (findActiveUnit(m_activeUnitTable, name)) {
        core::ErrorBox(QStringLiteral("มียูนิตชื่อ ") + name + QStringLiteral(" อยู่แล้วในฟาร์มนี้ครับ !!!"));
        return -1;
    }
    const int unitNumber = AddUnitRecord(record);
    if (unitNumber < 0)
        return -1;
    record.UnitNumber = unitNumber;
    m_activeUnitTable.append();
    fillActiveUnitRow(m_activeUnitTable, name, unitNumber, record);
    m_activeUnitTable.post();
    const int count = qBound(0, record.EquipCount, int(record.Equip.size()));
    for (int i = 0; i < count; ++i) {
        TEquipRec &equip = record.Equip[size_t(i)];
        const int equipNumber = AddUnitEquip(equip, unitNumber);
        if (equipNumber >= 0) {
            equip.EquipNumber = equipNumber;
            equip.UnitNumber = unitNumber;
        }
    }
    return unitNumber;
}

int TFarmData::PutUnit(const QString &farmFolder, const TUnitRec &record)
{
    const QString name = UnmarkedUnitName(record.UnitName);
    if (!m_unitTable.isOpen() || !openActiveUnit(farmFolder))
        return -1;
    ScopeExit closeActive([this] { m_activeUnitTable.close(); });
    ZqUtil::TableWriteLock activeLock(m_activeUnitTable, m_ctx);
    if (!activeLock.locked())
        return -1;
    m_activeUnitTable.refresh();
    if (!findActiveUnit(m_activeUnitTable, name)) {
        core::ErrorBox(QStringLiteral("PutUnit ไม่พบยูนิตชื่อ ") + record.UnitName +
                       QStringLiteral(" ใน Active unit Table"));
        return -1;
    }
    const int unitNumber = PutUnitRecord(record, record.UnitNumber);
    if (unitNumber < 0)
        return -1;
    // The farm's list keeps the name without its mark.
    m_activeUnitTable.edit();
    fillActiveUnitRow(m_activeUnitTable, name, unitNumber, record);
    m_activeUnitTable.post();
    const int count = qBound(0, record.EquipCount, int(record.Equip.size()));
    for (int i = 0; i < count; ++i)
        PutEquipRecord(record.Equip[size_t(i)], record.Equip[size_t(i)].EquipNumber);
    return unitNumber;
}

int TFarmData::ConnectFarmToUnit(const QString &farmFolder, int herdNumber)
{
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
    ScopeExit restore([this] {
        m_activeUnitTable.close();
        linkMasters();
    });

    // Farms other than this one that still exist: their units are not taken over.
    QSet<int> otherFarms;
    m_farmTable.refresh();
    forEachRow(m_farmTable, [&](db::Table &t) {
        const int herd = integer(t, QStringLiteral("HerdNumber"));
        if (herd != herdNumber)
            otherFarms.insert(herd);
    });

    ZqUtil::TableWriteLock activeLock(m_activeUnitTable, m_ctx);
    if (!activeLock.locked())
        return false;
    ZqUtil::TableWriteLock unitLock(m_unitTable, m_ctx);
    if (!unitLock.locked())
        return false;
    m_activeUnitTable.refresh();
    m_unitTable.refresh();

    QStringList refused;
    for (m_activeUnitTable.first(); !m_activeUnitTable.eof() && !m_activeUnitTable.isEmpty();
         m_activeUnitTable.next()) {
        const QString name = m_activeUnitTable.fieldByName(QStringLiteral("UnitName")).asString();
        const int unitNumber = integer(m_activeUnitTable, QStringLiteral("UnitNumber"));
        const qint16 unitType = qint16(integer(m_activeUnitTable, QStringLiteral("UnitType")));
        const qint16 status = qint16(integer(m_activeUnitTable, QStringLiteral("Status")));
        if (!UnitNameError(name).isEmpty()) {
            refused << name;
            continue;
        }
        // A deleted unit keeps its mark in the site's list.
        const QString storedName = status == 1 ? name : UnitDeletionMark(name);
        // The unit row is this unit only when it bears the unit's name and no other farm
        // holds it: unit numbers of a folder brought from elsewhere may name other units.
        bool found = m_unitTable.locate(QStringLiteral("UnitNumber"), {unitNumber});
        if (found) {
            const QString rowName = m_unitTable.fieldByName(QStringLiteral("UnitName")).asString();
            found = sameText(UnmarkedUnitName(rowName), name) &&
                    !otherFarms.contains(integer(m_unitTable, QStringLiteral("HerdNumber")));
        }
        if (found) {
            m_unitTable.edit();
            setInteger(m_unitTable, QStringLiteral("HerdNumber"), herdNumber);
            setInteger(m_unitTable, QStringLiteral("Status"), status);
            setText(m_unitTable, QStringLiteral("UnitName"), storedName);
            m_unitTable.post();
            continue;
        }
        TUnitRec unit;
        unit.UnitName = storedName;
        unit.UnitType = unitType;
        unit.HerdNumber = herdNumber;
        unit.Status = status;
        const int newNumber = appendUnitRow(unit);
        TEquipRec house;
        PutBarnDefault(house);
        TEquipRec equipment;
        PutEquipDefault(equipment);
        AddUnitEquip(house, newNumber);
        AddUnitEquip(equipment, newNumber);
        m_activeUnitTable.edit();
        setInteger(m_activeUnitTable, QStringLiteral("UnitNumber"), newNumber);
        m_activeUnitTable.post();
    }
    if (!refused.isEmpty())
        core::ErrorBox(
            QStringLiteral("ชื่อยูนิต ") + refused.join(QStringLiteral(", ")) +
            QStringLiteral(" ใน ActiveUnit.DB ใช้เป็นชื่อแฟ้มข้อมูลไม่ได้ จึงไม่ได้นำกลับมาใช้ครับ !!!"));
    return true;
}

bool TFarmData::DeleteOneUnit(const QString &farmFolder, const QString &farmName,
                              const QString &unitName)
{
    const int unitNumber = UnitNameExists(farmName, unitName, false);
    if (unitNumber < 0)
        return false;
    const QString storedName = m_unitTable.fieldByName(QStringLiteral("UnitName")).asString();
    const QString mark = UnitDeletionMark(storedName);
    // The farm's list is needed too: without it nothing is changed.
    if (!openActiveUnit(farmFolder))
        return false;
    ScopeExit closeActive([this] { m_activeUnitTable.close(); });
    // A unit deleted earlier under the same name would share the mark and could not be told
    // apart when one of them is brought back.
    if (locateName(m_unitTable, QStringLiteral("UnitName"), mark, [unitNumber](db::Table &t) {
            return integer(t, QStringLiteral("UnitNumber")) != unitNumber;
        })) {
        core::ErrorBox(QStringLiteral("มียูนิตชื่อ ") + storedName +
                       QStringLiteral(" ที่ถูกลบไปแล้วอยู่ในฟาร์มนี้ จึงลบยูนิตนี้ไม่ได้ครับ !!!"));
        return false;
    }
    {
        ZqUtil::TableWriteLock lock(m_unitTable, m_ctx);
        if (!lock.locked())
            return false;
        m_unitTable.refresh();
        if (!findUnitByNumber(unitNumber))
            return false;
        m_unitTable.edit();
        setText(m_unitTable, QStringLiteral("UnitName"), mark);
        setInteger(m_unitTable, QStringLiteral("Status"), 0);
        setDate(m_unitTable, QStringLiteral("DateDelete"), m_ctx.today);
        m_unitTable.post();
    }
    ZqUtil::TableWriteLock activeLock(m_activeUnitTable, m_ctx);
    if (!activeLock.locked())
        return false;
    m_activeUnitTable.refresh();
    if (findActiveUnit(m_activeUnitTable, UnmarkedUnitName(storedName))) {
        m_activeUnitTable.edit();
        setInteger(m_activeUnitTable, QStringLiteral("Status"), 0);
        m_activeUnitTable.post();
    }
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
    if (!locateName(m_unitTable, QStringLiteral("UnitName"), unitName, [herd](db::Table &t) {
            return integer(t, QStringLiteral("HerdNumber")) == herd;
        }))
        return;
    found = true;
    unitNumber = integer(m_unitTable, QStringLiteral("UnitNumber"));
    deleted = integer(m_unitTable, QStringLiteral("Status")) == 0;
}

bool TFarmData::DeletedUnit(int unitNumber)
{
    if (!m_unitTable.isOpen())
        return false;
    m_unitTable.refresh();
    return findUnitByNumber(unitNumber) && integer(m_unitTable, QStringLiteral("Status")) == 0;
}

// --- Installations ------------------------------------------------------------------------

bool TFarmData::findEquipByNumber(int equipNumber)
{
    if (!m_unitEquipTable.isEmpty() &&
        integer(m_unitEquipTable, QStringLiteral("EquipNumber")) == equipNumber)
        return true;
    return m_unitEquipTable.locate(QStringLiteral("EquipNumber"), {equipNumber});
}

int TFarmData::GetEquipRecord(TEquipRec &record, int equipNumber)
{
    record = TEquipRec{};
    if (!m_unitEquipTable.isOpen())
        return -1;
    m_unitEquipTable.refresh();
    if (!findEquipByNumber(equipNumber)) {
        silentErrorBox(QStringLiteral("GetEquipRecord ไม่พบ EqNumber ") +
                       QString::number(equipNumber));
        return -1;
    }
    db::Table &t = m_unitEquipTable;
    record.EquipNumber = integer(t, QStringLiteral("EquipNumber"));
    record.UnitNumber = integer(t, QStringLiteral("UnitNumber"));
    record.InstallKind = qint16(integer(t, QStringLiteral("InstallKind")));
    record.Amount = qint16(integer(t, QStringLiteral("Amount")));
    record.AmountName = text(t, QStringLiteral("AmountName"), 12);
    record.InstallDate = number(t, QStringLiteral("InstallDate"));
    record.InitialValue = number(t, QStringLiteral("InitialValue"));
    record.DeprePeriod = qint16(integer(t, QStringLiteral("DeprePeriod")));
    record.InstallDetail = text(t, QStringLiteral("InstallDetail"), 20);
    record.DateSold = number(t, QStringLiteral("DateSold"));
    record.ValueSold = number(t, QStringLiteral("ValueSold"));
    record.Status = qint16(integer(t, QStringLiteral("Status")));
    return record.EquipNumber;
}

namespace {

void fillEquipRow(db::Table &t, const TEquipRec &record)
{
    setInteger(t, QStringLiteral("UnitNumber"), record.UnitNumber);
    setInteger(t, QStringLiteral("InstallKind"), record.InstallKind);
    setInteger(t, QStringLiteral("Amount"), record.Amount);
    setText(t, QStringLiteral("AmountName"), record.AmountName);
    setDate(t, QStringLiteral("InstallDate"), record.InstallDate);
    setNumber(t, QStringLiteral("InitialValue"), record.InitialValue);
    setInteger(t, QStringLiteral("DeprePeriod"), record.DeprePeriod);
    setText(t, QStringLiteral("InstallDetail"), record.InstallDetail);
    setDate(t, QStringLiteral("DateSold"), record.DateSold);
    setNumber(t, QStringLiteral("ValueSold"), record.ValueSold);
    setInteger(t, QStringLiteral("Status"), record.Status);
}

} // namespace

int TFarmData::PutEquipRecord(const TEquipRec &record, int equipNumber)
{
    if (!m_unitEquipTable.isOpen())
        return -1;
    ZqUtil::TableWriteLock lock(m_unitEquipTable, m_ctx);
    if (!lock.locked())
        return -1;
    m_unitEquipTable.refresh();
    if (!findEquipByNumber(equipNumber)) {
        silentErrorBox(QStringLiteral("PutEquipRecord ไม่พบ EqNumber ") +
                       QString::number(equipNumber));
        return -1;
    }
    m_unitEquipTable.edit();
    fillEquipRow(m_unitEquipTable, record);
    m_unitEquipTable.post();
    return integer(m_unitEquipTable, QStringLiteral("EquipNumber"));
}

int TFarmData::AddEquipRecord(const TEquipRec &record)
{
    if (!m_unitEquipTable.isOpen())
        return -1;
    ZqUtil::TableWriteLock lock(m_unitEquipTable, m_ctx);
    if (!lock.locked())
        return -1;
    m_unitEquipTable.append();
    fillEquipRow(m_unitEquipTable, record);
    m_unitEquipTable.post();
    return integer(m_unitEquipTable, QStringLiteral("EquipNumber"));
}

int TFarmData::AddUnitEquip(const TEquipRec &record, int unitNumber)
{
    TEquipRec copy = record;
    copy.UnitNumber = unitNumber;
    return AddEquipRecord(copy);
}

void TFarmData::PutBarnDefault(TEquipRec &record)
{
    putStandardInstall(record, 101, QStringLiteral("หลัง"), 10, QStringLiteral("โรงเรือนเดิม"));
}

void TFarmData::PutEquipDefault(TEquipRec &record)
{
    putStandardInstall(record, 102, QStringLiteral("ชุด"), 5, QStringLiteral("อุปกรณ์เดิม"));
}

// --- Backup slots -------------------------------------------------------------------------

bool TFarmData::GetBackUpName(const QString &folder, const QString &tableName, QString &slotName,
                              double limitDate)
{
    slotName.clear();
    if (!openBackupSlots(m_backTable, folder, tableName))
        return false;
    ScopeExit closeBack([this] { m_backTable.close(); });
    if (m_backTable.isEmpty())
        return false;
    m_backTable.last();
    if (!(number(m_backTable, QStringLiteral("Date")) < limitDate))
        return false;
    m_backTable.first();
    const QString name = m_backTable.fieldByName(QStringLiteral("Name")).asString();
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
        if (m_backTable.state() == db::TableState::Edit)
            m_backTable.cancel();
        m_backTable.close();
    });
    if (!m_backTable.locate(QStringLiteral("Name"), {slotName}))
        return false;
    m_backTable.edit();
    setDate(m_backTable, QStringLiteral("Date"), date);
    m_backTable.fieldByName(QStringLiteral("Time"))
        .setAsDateTime(QTime::currentTime().msecsSinceStartOfDay() / 86400000.0);
    m_backTable.post();
    return true;
}

} // namespace farmdata
