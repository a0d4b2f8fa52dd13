/*
 * Keeps the named unit groups of a farm and opens the site tables used to pick their units. Group
 * names live in a head table and each group's ordered units in a body table tied to it by RefNo as
 * master and detail, so the body shows only the current head's members. OpenGroupTables first
 * creates the group tables in the farm folder from the program folder when any are missing. Saves
 * and deletes go through changeGroupTables, which locks head then body, refreshes both and commits
 * only when the change succeeds, after checking the group is unchanged since it was read. The unit
 * table is filtered to the current herd and unit-type range.
 */
#include "sowreports/unitgroups/unitgroupdata.h"

#include "core/diskfreeunit.h"
#include "core/messages.h"
#include "core/zqutil.h"
#include "db/fileset.h"
#include "db/transaction.h"
#include "farmdata/farmdata.h"
#include "farmdata/makesite.h"

#include <QDir>
#include <QFileInfo>

namespace sowreports {

namespace {

const QString LowSpaceText =
    QStringLiteral("พื้นที่บนจานเก็บข้อมูลน้อยกว่า 1 เมกกะไบท์่ไม่สามารถเตรียมชื่อกลุ่มข้อมูลได้ !!!");

const db::SchemaRegistrar registrar{{.define = groupHeadTableDef}, {.define = groupBodyTableDef}};

QStringList groupTableFiles()
{
    return {GroupHeadTableName, GroupBodyTableName};
}

// An empty path is refused before the file system is asked.
bool usableFolder(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

} // namespace

// RefNo is auto-incremented and the only key field, so each head row gets its own number for body
// rows to point to.
db::TableDef groupHeadTableDef()
{
    using T = db::FieldType;
    db::TableDef def;
    def.fileName = GroupHeadTableName;
    def.fields = {db::makeField(GroupHeadFields::RefNo, T::AutoInc),
                  db::makeField(GroupHeadFields::GroupName, T::Alpha, GroupNameLength)};
    def.keyFieldCount = 1;
    return def;
}

db::TableDef groupBodyTableDef()
{
    using T = db::FieldType;
    db::TableDef def;
    def.fileName = GroupBodyTableName;
    def.fields = {db::makeField(GroupBodyFields::RefNo, T::Long),
                  db::makeField(GroupBodyFields::LineNo, T::Short),
                  db::makeField(GroupBodyFields::UnitName, T::Alpha, GroupUnitNameLength)};
    // No primary key: rows are reached through the unique index on RefNo and LineNo.
    def.keyFieldCount = 0;
    // A place in a group's list holds one unit: a change that went wrong cannot leave two.
    def.indexes = {db::makeIndex(QStringLiteral("HeadNoInd"),
                                 {GroupBodyFields::RefNo, GroupBodyFields::LineNo},
                                 db::IndexOption::Unique)};
    return def;
}

TGroupData::TGroupData(core::GlobalContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx)
{
    // Installed once here; it takes effect when ReopenSiteFolder turns filtering on.
    m_unit.setOnFilterRecord([this](db::Table &t) { return tbUnitFilterRecord(t); });
}

TGroupData::~TGroupData()
{
    CloseGroupTables();
    CloseSiteTables();
}

void TGroupData::OpenSiteTables()
{
    // Closing first lets the method be called again when the site changes.
    CloseSiteTables();
    m_site.setDatabaseName(m_ctx.programpath);
    m_site.setTableName(farmdata::SiteTableName);
    m_site.setIndexName(QStringLiteral("SiteNameInd"));
    m_site.setReadOnly(true);
    ZqUtil::OpenTableSafe(m_site);
    ReopenSiteFolder();
}

void TGroupData::ReopenSiteFolder()
{
    m_unit.close();
    m_farm.close();
    // Without a usable main folder the farm and unit tables stay closed, so users of m_unit check
    // isOpen first.
    if (!usableFolder(m_ctx.zqMainFilePath))
        return;
    m_farm.setDatabaseName(m_ctx.zqMainFilePath);
    m_farm.setTableName(QStringLiteral("FarmName.DB"));
    m_farm.setIndexFieldNames(farmdata::FarmNameFields::FarmName);
    m_farm.setReadOnly(true);
    m_unit.setDatabaseName(m_ctx.zqMainFilePath);
    m_unit.setTableName(QStringLiteral("UnitName.DB"));
    m_unit.setIndexName(QStringLiteral("UnitNameInd"));
    m_unit.setReadOnly(true);
    m_unit.setFiltered(true);
    ZqUtil::OpenTableSafe(m_farm);
    ZqUtil::OpenTableSafe(m_unit);
}

void TGroupData::CloseSiteTables()
{
    m_unit.close();
    m_farm.close();
    m_site.close();
}

// 1,000,000 bytes or fewer refuses: 1,000,000 is too little, 1,000,001 is enough.
bool TGroupData::TooLittleSpaceForGroups(qint64 freeBytes)
{
    // A figure that cannot be had (-1) is no reason to refuse: the copy itself will tell.
    return freeBytes >= 0 && freeBytes <= 1000000;
}

bool TGroupData::CopyGroupTables(const QString &source, const QString &target)
{
    // A blank target is refused before any disk or table work.
    if (target.trimmed().isEmpty())
        return false;
    // The space that counts is where the tables are about to go.
    if (TooLittleSpaceForGroups(DiskFreeUnit::DriveFreeBytes(target))) {
        core::ErrorBox(LowSpaceText);
        return false;
    }
    QStringList errors;
    if (db::fileset::createMissingTables(source, target, groupTableFiles(), &errors))
        return true;
    // Every creation error is shown in one box, one per line.
    core::ErrorBox(errors.join(QLatin1Char('\n')));
    return false;
}

void TGroupData::OpenGroupTables()
{
    CloseGroupTables();
    const QString folder = m_ctx.zqFarmFilePath;
    if (!usableFolder(folder))
        return;
    // A failed copy does not stop the opening below.
    if (!db::fileset::missingFiles(folder, groupTableFiles()).isEmpty())
        CopyGroupTables(m_ctx.programpath, folder);
    m_head.setDatabaseName(folder);
    m_head.setTableName(GroupHeadTableName);
    m_head.setIndexName(QString());
    m_body.setDatabaseName(folder);
    m_body.setTableName(GroupBodyTableName);
    m_body.setIndexName(QStringLiteral("HeadNoInd"));
    // Ties the body to the head row under the cursor, which readUnits, SaveGroup and DeleteGroup
    // rely on.
    m_body.setMasterSource(&m_head);
    m_body.setMasterFields(GroupBodyFields::RefNo);
    ZqUtil::OpenTableSafe(m_head);
    ZqUtil::OpenTableSafe(m_body);
    // Set only once both tables have been opened.
    m_groupFolder = folder;
}

void TGroupData::CloseGroupTables()
{
    // Unlinked before closing, so the body no longer follows a head that is about to close.
    m_body.setMasterSource(nullptr);
    m_body.close();
    m_head.close();
    m_groupFolder.clear();
}

bool TGroupData::GroupTablesOpen() const
{
    return m_head.isOpen() && m_body.isOpen();
}

QStringList TGroupData::GroupNames()
{
    QStringList names;
    if (!m_head.isOpen())
        return names;
    // Picks up groups saved meanwhile by other workstations.
    m_head.refresh();
    // The members need not follow while the names are read.
    m_head.disableControls();
    for (m_head.first(); !m_head.eof() && !m_head.isEmpty(); m_head.next())
        names << m_head.fieldByName(GroupHeadFields::GroupName).asString();
    m_head.enableControls();
    return names;
}

bool TGroupData::locateHead(const QString &name)
{
    // Moves the head cursor to the matching group, and the body follows it to that group's
    // members.
    return m_head.locate(GroupHeadFields::GroupName, {name.trimmed()},
                         db::LocateOption::CaseInsensitive);
}

bool TGroupData::GroupExists(const QString &name)
{
    if (!m_head.isOpen() || name.trimmed().isEmpty())
        return false;
    m_head.refresh();
    return locateHead(name);
}

void TGroupData::readUnits(QStringList &units)
{
    units.clear();
    m_body.refresh();
    // Stops at MaxGroupUnits even if more rows are stored, and cuts each name to
    // GroupUnitNameLength.
    for (m_body.first(); !m_body.eof() && !m_body.isEmpty() && units.size() < MaxGroupUnits;
         m_body.next())
        units << m_body.fieldByName(GroupBodyFields::UnitName).asString().left(GroupUnitNameLength);
}

bool TGroupData::LoadGroup(const QString &name, QStringList &units)
{
    // GroupExists leaves the head on the group, so readUnits reads its members.
    if (!GroupTablesOpen() || !GroupExists(name))
        return false;
    readUnits(units);
    return true;
}

bool TGroupData::changeGroupTables(const std::function<bool()> &change)
{
    // Head before members, in every change: two workstations never wait for each other.
    ZqUtil::TableWriteLock lock({&m_head, &m_body}, m_ctx);
    // Without both locks nothing is changed and false is returned.
    if (!lock.locked())
        return false;
    // What another workstation saved before the locks were had counts.
    m_head.refresh();
    m_body.refresh();
    // A change that returns false is never committed.
    if (!change())
        return false;
    lock.commit();
    return true;
}

QString TGroupData::storedGroupName(const QString &name)
{
    // Returns the group name as stored, or empty when no such group exists.
    if (!GroupExists(name))
        return QString();
    return m_head.fieldByName(GroupHeadFields::GroupName).asString();
}

bool TGroupData::groupStillAsRead(const QString &stored, const QString &key)
{
    // A group deleted, or a new name saved, on another workstation since it was read is
    // not overwritten: the user reads the groups again first.
    const bool asRead = stored.isEmpty()
                            ? !locateHead(key)
                            : db::rowStillAsRead(m_head, GroupHeadFields::GroupName, {stored});
    // For a new name the check passes only if no group of that name has appeared since; for an
    // existing one, rowStillAsRead compares the stored name.
    if (!asRead)
        core::ErrorBox(db::changedElsewhereText());
    return asRead;
}

bool TGroupData::SaveGroup(const QString &name, const QStringList &units)
{
    // Group names are trimmed, upper-cased and cut, so " sows a " saves as "SOWS A".
    const QString key = name.trimmed().toUpper().left(GroupNameLength);
    if (key.isEmpty() || !GroupTablesOpen())
        return false;
    QStringList list;
    for (const QString &unit : units.mid(0, MaxGroupUnits))
        list << unit.left(GroupUnitNameLength);
    // Read before the locks are taken, so groupStillAsRead can compare against it inside them.
    const QString stored = storedGroupName(key);
    // The head row (for a new name) and the members land together or not at all.
    const bool saved = changeGroupTables([&] {
        if (!groupStillAsRead(stored, key))
            return false;
        if (stored.isEmpty()) {
            m_head.append();
            m_head.fieldByName(GroupHeadFields::GroupName).setAsString(key);
            m_head.post();
        }
        // The members follow the head row: the old list goes, the new one comes in order.
        while (!m_body.isEmpty()) {
            m_body.first();
            m_body.deleteRecord();
        }
        // Lines are numbered from 1 in list order, which keeps each RefNo and LineNo pair unique.
        int line = 0;
        for (const QString &unit : list) {
            m_body.append();
            m_body.fieldByName(GroupBodyFields::LineNo).setAsInteger(++line);
            m_body.fieldByName(GroupBodyFields::UnitName).setAsString(unit);
            m_body.post();
        }
        return true;
    });
    // Both tables are refreshed whether or not the save went through.
    m_head.refresh();
    m_body.refresh();
    return saved;
}

bool TGroupData::DeleteGroup(const QString &name)
{
    if (!GroupTablesOpen() || name.trimmed().isEmpty())
        return false;
    const QString stored = storedGroupName(name);
    if (stored.isEmpty())
        return false;
    const bool deleted = changeGroupTables([&] {
        // Stored is never empty here, so the check always compares the row with the name as read.
        if (!groupStillAsRead(stored, stored))
            return false;
        while (!m_body.isEmpty()) {
            m_body.last();
            m_body.deleteRecord();
        }
        // The head row goes last, so no member row is left pointing at a deleted head.
        m_head.deleteRecord();
        return true;
    });
    m_head.refresh();
    m_body.refresh();
    return deleted;
}

bool TGroupData::tbUnitFilterRecord(db::Table &DataSet)
{
    const int type = DataSet.fieldByName(farmdata::UnitNameFields::UnitType).asInteger();
    // Rows of other herds, or of unit types outside MinUnitType to MaxUnitType, are hidden.
    return DataSet.fieldByName(farmdata::UnitNameFields::HerdNumber).asInteger() == m_ctx.HerdRef &&
           type >= MinUnitType && type <= MaxUnitType;
}

void TGroupData::ApplyUnitFilter()
{
    if (!m_unit.isOpen())
        return;
    // Switching the filter off and on makes the table apply it again with the current HerdRef.
    m_unit.setFiltered(false);
    m_unit.setFiltered(true);
}

bool TGroupData::LocateUnit(const QString &name)
{
    // A blank name finds nothing without searching, and a match ignores case.
    return m_unit.isOpen() && !name.trimmed().isEmpty() &&
           m_unit.locate(farmdata::UnitNameFields::UnitName, {name.trimmed()},
                         db::LocateOption::CaseInsensitive);
}

} // namespace sowreports
