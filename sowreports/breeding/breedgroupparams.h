#pragma once

#include <QString>

#include <array>

// The breeding groups of reports 23 and 24: consecutive date ranges whose served heats the
// breeding-group engine follows (breedgroupcollector.h), and the options that make them.
namespace sowreports {

// One breeding group. The caller sets the range; the engine fills the dates it met (whole
// days; 0: none).
struct BreedingGroup {
    double StartDate = 0; // first day, inclusive
    double EndDate = 0;   // last day, inclusive
    double FirstService = 0;
    double LastService = 0;
    double FirstFarrowing = 0; // recorded farrowings; expected ones when none is recorded
    double LastFarrowing = 0;
    double FirstWeaning = 0;
    double LastWeaning = 0;
};

// Entries 1..53 (entry 0 unused): groups FirstGroup..LastGroup and, with a total column,
// the entry after LastGroup spanning them all.
constexpr int MaxBreedingGroups = 53;
using BreedingGroupTable = std::array<BreedingGroup, MaxBreedingGroups + 1>;

// How the report is laid out.
enum class BreedingGroupLayout { Short = 0, Long = 1, Full = 2 };

// The groups and the layout of one run.
struct BreedGroupParams {
    BreedingGroupTable groups{};
    int FirstGroup = 1;
    int LastGroup = 1;
    int TotalIndex = 1;  // the total column's entry, LastGroup without one
    int ColumnCount = 1; // value columns: the groups, plus the total column
    bool TotalFlag = false;
    bool WeekFlag = false; // report 24: the week system's wording
    BreedingGroupLayout FormType = BreedingGroupLayout::Long;
    double WorkingDate = 0; // decides whether a heat's outcome can be known yet
};

// Report 23: n (1..12) periods of `length` units (ScanRep::PeriodUnit) each, the last one
// ending on `lastDay` (periods of months end on a month's last day); a total column when
// n > 1.
BreedGroupParams UserPeriodGroups(double lastDay, int length, int unit, int n);

// Report 24: the weeks a..b of the week system whose week 1 starts on `firstDay` and has
// `firstWeekDays` days (1..7), week 52 `lastWeekDays` (1..7), the others 7; a total column
// when a != b. The week numbers must satisfy 1 <= a <= b <= 52 (the form refuses others).
BreedGroupParams WeekSystemGroups(double firstDay, int firstWeekDays, int lastWeekDays, int a,
                                  int b);

// The form's refusal of a start week after the stop week.
inline const QString StartWeekAfterStopText =
    QStringLiteral("สัปดาห์เริ่มต้นต้องไม่อยู่หลังสัปดาห์สุดท้ายของกลุ่มผสมครับ !!!");

} // namespace sowreports
