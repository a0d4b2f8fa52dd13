#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace core {
struct GlobalContext;
}
namespace db {
class Table;
}

// The farm's groups in "GrowView.DB" as the group editor changes them. Each save or delete
// is one change under the table's write lock: once the lock is held the rows it depends on
// are read again, the row is written and the unit's groups are numbered 1, 2, 3 ... in
// open-date order; a row that another workstation changed or deleted meanwhile refuses the
// change with a Thai message and nothing is written. No widgets.
namespace groups {

// One group as the editor knows it.
struct GroupRow {
    int RefNo = 0;
    int UnitNumber = 0;
    int GroupNo = 0;
    double BeginDate = 0;
    double EndDate = 0; // 0 while the group is open
    double AgeIn = 0;   // 0 when empty
    bool operator==(const GroupRow &) const = default;
};

// The current row of a cursor on "GrowView.DB".
GroupRow GroupRowOf(db::Table &table);

enum class GroupChange {
    Saved,
    Refused,    // bad entry: told, nothing written, the entry stays
    LockFailed, // the lock routine told the user
    Changed,    // another workstation changed or deleted the row: told, nothing written
    Failed,     // the table could not be read or written (busy, damaged): told, nothing written
};

// The walk that warns of overlaps: the number of the first group that opens before the
// previous group's close date, 0 when none does. Groups in open-date order.
int FirstOverlap(const QList<GroupRow> &groups);
// The overlap warning for a group number.
QString OverlapMessage(int groupNo);
// Told when another workstation changed the row being saved.
extern const QString GroupChangedMessage;
// Told when a close date does not lie after the open date.
extern const QString CloseBeforeOpenMessage;

class GroupStore {
public:
    explicit GroupStore(core::GlobalContext &ctx);

    // The unit's groups in open-date order; none (not an empty list), after telling the user
    // why in Thai, when the table cannot be read (busy, damaged, missing).
    std::optional<QList<GroupRow>> Groups(int unitNumber) const;

    // Appends a group of the unit (unit type 56 or 57 is stored with it).
    GroupChange OpenGroup(int unitNumber, int unitType, double beginDate, double ageIn);
    // Sets the close date of `group` (as the editor read it).
    GroupChange CloseGroup(const GroupRow &group, double endDate);
    // Sets open date, close date and entry age of `group`; an end date of 0 keeps it open.
    GroupChange EditGroup(const GroupRow &group, int unitType, double beginDate, double endDate,
                          double ageIn);
    GroupChange DeleteGroup(const GroupRow &group);

    // The number of the first overlapping group after the last change (0: none); the
    // editor warns with OverlapMessage after the change.
    int LastOverlap() const { return m_overlap; }

private:
    template <typename Write>
    GroupChange change(int unitNumber, const GroupRow *expected, Write write);

    core::GlobalContext &m_ctx;
    int m_overlap = 0;
};

} // namespace groups
