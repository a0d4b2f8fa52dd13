#pragma once

#include "core/global.h"
#include "db/schema.h"
#include "db/table.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Unit groups: named lists of breeding units of one farm, kept in the farm folder in
// "GroupHead.db" (one row per group) and "GroupBody.db" (one row per listed unit, in list
// order), from which the unit-group reports 51 and 52 take their units. The group editor
// is forms/setgroup.h.
namespace sowreports {

inline const QString GroupHeadTableName = QStringLiteral("GroupHead.db");
inline const QString GroupBodyTableName = QStringLiteral("GroupBody.db");

// A group lists at most this many units (the editor's grid has as many rows).
constexpr int MaxGroupUnits = 500;
// Characters kept of a unit name and of a group name.
constexpr int GroupUnitNameLength = 12;
constexpr int GroupNameLength = 20;

db::TableDef groupHeadTableDef(); // "GroupHead.db", farm folder
db::TableDef groupBodyTableDef(); // "GroupBody.db", farm folder

namespace GroupHeadFields {
inline const QString GroupName = QStringLiteral("GroupName"); // upper case
inline const QString RefNo = QStringLiteral("RefNo");         // given by the table
} // namespace GroupHeadFields
namespace GroupBodyFields {
inline const QString RefNo = QStringLiteral("RefNo");   // the group's head row
inline const QString LineNo = QStringLiteral("LineNo"); // place in the list, from 1
inline const QString UnitName = QStringLiteral("UnitName");
} // namespace GroupBodyFields

// The unit types of the breeding units (sow, boar and parent-stock units).
constexpr qint16 FirstBreedingUnitType = 52;
constexpr qint16 LastBreedingUnitType = 55;

// The data module of the unit groups: the group tables of the farm folder of the selection
// and, for the editor, the site, farm and unit lists it picks from. Table-layer errors
// other than those of opening reach the caller (db::DbError); a change the tables cannot be
// locked for is refused after telling the user.
class TGroupData : public QObject {
    Q_OBJECT
public:
    explicit TGroupData(core::GlobalContext &ctx = core::globalContext(),
                        QObject *parent = nullptr);
    ~TGroupData() override;

    db::Table &tbGroupHead() { return m_head; }
    db::Table &tbGroupBody() { return m_body; }
    db::Table &tbSite() { return m_site; }
    db::Table &tbFarm() { return m_farm; }
    db::Table &tbUnit() { return m_unit; }

    // The unit types tbUnit lets through, both ends included.
    qint16 MinUnitType = FirstBreedingUnitType;
    qint16 MaxUnitType = LastBreedingUnitType;

    // "Site.DB" of the program folder, "FarmName.DB" and "UnitName.DB" of the site folder,
    // read-only; tbUnit is filtered to the farm of HerdRef and the unit types.
    void OpenSiteTables();
    void CloseSiteTables();
    // tbFarm and tbUnit on the site folder of the selection, opened again.
    void ReopenSiteFolder();

    // The group tables of the selection's farm folder, made from the program folder's
    // templates where missing. The tables stay closed when the folder is not usable.
    void OpenGroupTables();
    void CloseGroupTables();
    bool GroupTablesOpen() const;
    // The farm folder the group tables were opened in (empty while closed).
    QString GroupFolder() const { return m_groupFolder; }

    // Copies the missing group tables from `source` into `target`. Refused, after the
    // low-space box, when the storage of `target` is known to have 1,000,000 bytes or less
    // free; a copy failing twice is left to the opening to notice.
    static bool CopyGroupTables(const QString &source, const QString &target);
    // Whether `freeBytes` (-1: not known) refuses the copy.
    static bool TooLittleSpaceForGroups(qint64 freeBytes);

    // The names of the groups in table order.
    QStringList GroupNames();
    bool GroupExists(const QString &name);
    // The units of a group in list order (at most MaxGroupUnits); false, leaving `units`,
    // when there is no such group. Letter case of the name is ignored.
    bool LoadGroup(const QString &name, QStringList &units);
    // Stores the group as one change: the head row (made for a new name, kept with its
    // number otherwise) and exactly the given units in order. False when the tables are
    // closed or could not be locked (the user was told).
    bool SaveGroup(const QString &name, const QStringList &units);
    // Removes the group's rows as one change; false when there was no such group or the
    // tables could not be locked.
    bool DeleteGroup(const QString &name);

    // The filter of tbUnit, and applying it again after HerdRef changed.
    bool tbUnitFilterRecord(db::Table &DataSet);
    void ApplyUnitFilter();
    // Puts tbUnit on the breeding unit of the farm named `name` (letter case ignored);
    // false when there is none.
    bool LocateUnit(const QString &name);

private:
    // The one place the group tables are locked for a change: `change` runs with both
    // tables locked and read again, and what it wrote lands as one change unless it
    // returns false (nothing is changed then).
    bool changeGroupTables(const std::function<bool()> &change);
    // The group's name as stored, or empty when there is no such group.
    QString storedGroupName(const QString &name);
    // Under the locks: the group is still there (or still missing) as read before them.
    bool groupStillAsRead(const QString &stored, const QString &key);
    bool locateHead(const QString &name);
    void readUnits(QStringList &units);

    core::GlobalContext &m_ctx;
    db::Table m_head;
    db::Table m_body;
    db::Table m_site;
    db::Table m_farm;
    db::Table m_unit;
    QString m_groupFolder;
};

} // namespace sowreports
