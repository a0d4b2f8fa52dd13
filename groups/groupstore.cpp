/*
 * Reads and writes the groups of one unit in the farm's grow view table, opening a fresh table for
 * each call. Groups reads a unit's rows under a read snapshot. Every write goes through change: it
 * takes a write lock, refreshes, checks that the row the editor read is unchanged, applies the
 * edit, renumbers the unit's groups and records the first overlap before committing. Errors are
 * shown to the user and returned as GroupChange values.
 */
#include "groups/groupstore.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/zqutil.h"
#include "db/errors.h"
#include "db/retry.h"
#include "db/table.h"
#include "db/transaction.h"
#include "farmtables/farmtables.h"

namespace groups {

namespace fld = farmtables::fld;

const QString GroupChangedMessage =
    QStringLiteral("ข้อมูลชุดนี้ถูกแก้ไขหรือลบจากเครื่องอื่นแล้ว ไม่ได้บันทึกการเปลี่ยนแปลง "
                   "กรุณากด ข้อมูลล่าสุด แล้วลองใหม่อีกครั้งครับ");
const QString CloseBeforeOpenMessage =
    QStringLiteral("วันปิดชุดต้องอยู่หลังวันเปิดชุด กรุณาแก้ไขวันที่ก่อนบันทึกครับ !!!");

// Takes rows in order and returns the number of the first group that opens before the previous one
// closed, or 0. For example, a group closing on day 50 followed by one opening on day 40 returns
// the second group's number.
int FirstOverlap(const QList<GroupRow> &groups)
{
    double previousEnd = 0;
    for (const GroupRow &g : groups) {
        if (previousEnd > g.BeginDate)
            return g.GroupNo;
        previousEnd = g.EndDate;
    }
    return 0;
}

QString OverlapMessage(int groupNo)
{
    return QStringLiteral("ระวัง! ช่วงเวลาของชุดที่ ") + QString::number(groupNo) +
           QStringLiteral(" ทับกับชุดอื่นครับ !!!");
}

GroupRow GroupRowOf(db::Table &t)
{
    GroupRow row;
    row.RefNo = t.fieldByName(fld::RefNo).asInteger();
    row.UnitNumber = t.fieldByName(fld::UnitNumber).asInteger();
    row.GroupNo = t.fieldByName(fld::GroupNo).asInteger();
    row.BeginDate = t.fieldByName(fld::BeginDate).asFloat();
    row.EndDate = t.fieldByName(fld::EndDate).asFloat();
    row.AgeIn = t.fieldByName(fld::AgeIn).asFloat();
    return row;
}

namespace {

// What the editor read is still what the table holds (the number may have moved when
// another workstation renumbered the unit).
bool sameGroup(const GroupRow &a, const GroupRow &b)
{
    return a.RefNo == b.RefNo && a.UnitNumber == b.UnitNumber && a.BeginDate == b.BeginDate &&
           a.EndDate == b.EndDate && a.AgeIn == b.AgeIn;
}

// Why the unit's groups could not be read or the change not written, for the user.
QString groupsFailedText(const db::DbError &e, bool reading)
{
    const QString file = farmtables::File::GrowView;
    // For busy and damaged files the message names the file and asks for a retry or a repair; any
    // other error only says whether reading or saving failed.
    if (db::isBusy(e))
        return QStringLiteral("แฟ้ม %1 กำลังถูกใช้งานจากเครื่องอื่น กรุณาลองใหม่อีกครั้งครับ").arg(file);
    if (e.isDamagedTable() || e.isDamagedIndex())
        return QStringLiteral("แฟ้ม %1 เสียหาย กรุณาซ่อมแฟ้มข้อมูลที่เมนูดูแลข้อมูลก่อนครับ").arg(file);
    return reading
               ? QStringLiteral("อ่านรายการชุดจากแฟ้ม %1 ไม่ได้ครับ").arg(file)
               : QStringLiteral("บันทึกรายการชุดลงแฟ้ม %1 ไม่ได้ ไม่มีการเปลี่ยนแปลงใดถูกบันทึกครับ").arg(file);
}

void setAgeIn(db::Table &t, double ageIn)
{
    // An age of zero or below is stored as empty rather than as a number.
    if (ageIn > 0)
        t.fieldByName(fld::AgeIn).setAsFloat(ageIn);
    else
        t.fieldByName(fld::AgeIn).clear();
}

void openGroups(db::Table &t, const core::GlobalContext &ctx)
{
    t.setDatabaseName(ctx.zqFarmFilePath);
    t.setTableName(farmtables::File::GrowView);
    t.setIndexName(farmtables::ind::StandardInd);
    t.open();
}

QList<GroupRow> unitRows(db::Table &t, int unitNumber)
{
    QList<GroupRow> rows;
    t.setIndexName(farmtables::ind::StandardInd);
    // Limits the standard index to this unit's number, so rows come back in that index's order.
    t.setRange({unitNumber}, {unitNumber});
    for (t.first(); !t.eof(); t.next())
        rows << GroupRowOf(t);
    return rows;
}

} // namespace

GroupStore::GroupStore(core::GlobalContext &ctx) : m_ctx(ctx) {}

std::optional<QList<GroupRow>> GroupStore::Groups(int unitNumber) const
{
    try {
        db::Table t;
        openGroups(t, m_ctx);
        // One state of the table, not rows from before and after another's change.
        db::ReadSnapshot snapshot({&t});
        return unitRows(t, unitNumber);
    } catch (const db::DbError &e) {
        core::ErrorBox(groupsFailedText(e, true));
        return std::nullopt;
    }
}

template <typename Write>
GroupChange GroupStore::change(int unitNumber, const GroupRow *expected, Write write)
{
    // The previous change's overlap is cleared first, so a refused or failed change never reports
    // an old overlap.
    m_overlap = 0;
    int overlap = 0;
    try {
        db::Table t;
        openGroups(t, m_ctx);
        ZqUtil::TableWriteLock lock(t, m_ctx);
        // If the lock cannot be taken, the change ends with nothing written.
        if (!lock.locked())
            return GroupChange::LockFailed;
        // The refresh comes after the lock, so the check and the write see other workstations'
        // latest rows.
        t.refresh();
        if (expected) {
            // With no index name set, the row is looked up by RefNo. A row that is gone, or whose
            // fields differ from what the editor read, stops the change.
            t.setIndexName(QString());
            if (!t.findKey({expected->RefNo}) || !sameGroup(GroupRowOf(t), *expected)) {
                core::ErrorBox(GroupChangedMessage);
                return GroupChange::Changed;
            }
        }
        write(t);
        // The unit's groups numbered 1, 2, 3 ... in open-date order, in the same change.
        QList<GroupRow> rows = unitRows(t, unitNumber);
        int number = 0;
        for (t.first(); !t.eof(); t.next()) {
            ++number;
            if (t.fieldByName(fld::GroupNo).asInteger() != number) {
                t.edit();
                t.fieldByName(fld::GroupNo).setAsInteger(number);
                t.post();
            }
            // The copy gets the new number, so any overlap is reported by the number the group now
            // has.
            rows[number - 1].GroupNo = number;
        }
        overlap = FirstOverlap(rows);
        // The commit comes after the renumbering, so the edit and the new numbers are saved
        // together; m_overlap is set only once the commit has returned.
        lock.commit();
    } catch (const db::DbError &e) {
        core::ErrorBox(groupsFailedText(e, false));
        return GroupChange::Failed;
    }
    m_overlap = overlap;
    return GroupChange::Saved;
}

GroupChange GroupStore::OpenGroup(int unitNumber, int unitType, double beginDate, double ageIn)
{
    // An open date of zero or below is refused without a message.
    if (beginDate <= 0)
        return GroupChange::Refused;
    return change(unitNumber, nullptr, [&](db::Table &t) {
        t.append();
        t.fieldByName(fld::UnitNumber).setAsInteger(unitNumber);
        t.fieldByName(fld::BeginDate).setAsDateTime(beginDate);
        setAgeIn(t, ageIn);
        t.fieldByName(fld::UType).setAsInteger(unitType);
        t.post();
    });
}

GroupChange GroupStore::CloseGroup(const GroupRow &group, double endDate)
{
    // Closing on or before the open date is refused with a message before any table is opened.
    if (endDate <= group.BeginDate) {
        core::ErrorBox(CloseBeforeOpenMessage);
        return GroupChange::Refused;
    }
    return change(group.UnitNumber, &group, [&](db::Table &t) {
        t.edit();
        t.fieldByName(fld::EndDate).setAsDateTime(endDate);
        t.post();
    });
}

GroupChange GroupStore::EditGroup(const GroupRow &group, int unitType, double beginDate,
                                  double endDate, double ageIn)
{
    if (beginDate <= 0)
        return GroupChange::Refused;
    // An end date of zero or below clears the stored end date.
    if (endDate > 0 && endDate <= beginDate) {
        core::ErrorBox(CloseBeforeOpenMessage);
        return GroupChange::Refused;
    }
    return change(group.UnitNumber, &group, [&](db::Table &t) {
        t.edit();
        t.fieldByName(fld::BeginDate).setAsDateTime(beginDate);
        if (endDate > 0)
            t.fieldByName(fld::EndDate).setAsDateTime(endDate);
        else
            t.fieldByName(fld::EndDate).clear();
        setAgeIn(t, ageIn);
        t.fieldByName(fld::UType).setAsInteger(unitType);
        t.post();
    });
}

GroupChange GroupStore::DeleteGroup(const GroupRow &group)
{
    // Deleting also renumbers the unit's remaining groups.
    return change(group.UnitNumber, &group, [](db::Table &t) { t.deleteRecord(); });
}

} // namespace groups
