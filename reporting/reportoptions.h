#pragma once

#include <QString>

#include <array>

// The parsers of the free-typed report options (output device, period, group list) and the
// period date arithmetic built on them. Report option forms keep each option as a short
// text; a parser reads it from a 1-based position with the option tokenizer, advances the
// position, sets the values and writes the option back in its normal form. Parsers never
// raise and never show anything: a failure is a Thai text in `error` (cleared on entry,
// empty on success) and leaves the values and the option as they were; the caller shows it.
namespace reporting::ScanRep {

// Saved report options are texts of at most this many characters.
constexpr int OptionMaxLength = 20;

// The period units, kept as plain numbers in the report-form helpers.
namespace PeriodUnit {
constexpr int Days = 1;
constexpr int Months = 2;
constexpr int Years = 3;
constexpr int Weeks = 4;
} // namespace PeriodUnit

// The output devices.
namespace OutputDevice {
constexpr int Screen = 1;
constexpr int Printer = 2;
} // namespace OutputDevice

// Group lists cover the values 0 to MaxGroupValue in at most MaxGroups groups.
constexpr int MaxGroupValue = 30;
constexpr int MaxGroups = 12;

// Bounds of groups numbered from 1; index 0 is not used, index MaxGroups + 1 is the place of
// the summary group that BuildGroupIndex adds.
using GroupBounds = std::array<int, MaxGroups + 2>;
// The group number of each value 0 to MaxGroupValue.
using GroupIndex = std::array<int, MaxGroupValue + 1>;

// The Thai and English words of a period unit, and its days for the length limit (0, empty
// for a unit outside 1..4).
QString PeriodUnitThaiWord(int unit);
QString PeriodUnitEnglishWord(int unit);
int PeriodUnitDays(int unit);

// One word: a token that "จอภาพ"/"SCREEN" begins with is the screen, one that
// "เครื่องพิมพ์"/"PRINTER" begins with the printer, any other the screen. An empty text
// changes nothing. Never fails.
void ParseOutputDevice(const QString &text, int &position, int &device, QString &option,
                       QString &error);

// An optional whole number (default 1) and a unit word, Thai or English, matched by prefix;
// the option becomes for example "3 เดือน". A number alone keeps the caller's unit. A
// period of no length or longer than 3653 days is refused.
void ParsePeriod(const QString &text, int &position, int &count, int &unit, QString &option,
                 QString &error);

// The last day of a period of `count` units beginning at `start`. A month or year step into
// a day the month does not have spills into the next month (30 February is 2 March), so
// the period ends the day before. Units outside 1..4 and an undecodable start leave `end`
// alone.
void PeriodEndDate(int count, int unit, double &end, double start);

// The first day of a period of `count` units ending at `end`. Weeks turn the caller's unit
// into days and the count into days. Months move `end` to the end of its month (of the
// previous month when it lies before the 28th) and start on the first of a month; years
// start the day after the same date `count` years earlier (after a month's last day, on the
// first of the next month). Units outside 1..4 leave `start` alone.
void PeriodStartDate(int &count, int &unit, double &start, double &end);

// True when the groups [a, b] and [c, d] share a value.
bool CheckGroupOverlap(int a, int b, int c, int d);

// The normal form of groups 1..count: runs of consecutive one-value groups as "a..b",
// ranges as "a-b" or "a+" when they reach 30, joined by ",". Not cut to any length.
QString NormaliseGroupList(const GroupBounds &lower, const GroupBounds &upper, int count);

// A list of groups over 0..30 such as "0..2,3-6,7+". With `allowNone`, a text beginning
// "ไม่ต้องการ" means no groups (count 0). On success count and bounds hold the groups and
// the option their normal form; on any error the previous groups and option stay, so a
// report can always run with valid groups. A list whose normal form does not fit in a saved
// option is refused rather than saved cut.
void ParseGroupList(bool allowNone, const QString &text, int &position, GroupBounds &lower,
                    GroupBounds &upper, int &count, QString &option, QString &error);

// Maps each value 0..30 to its group of the parsed groups 1..count; values in no group go
// to count + 1, which is also the summary group and is given the whole range 0..30 in the
// bounds. total is count + 1; shownCount adds the summary group when `withSummary`;
// rowCount is count when the last group reaches 30, else count + 1.
void BuildGroupIndex(GroupBounds &lower, GroupBounds &upper, bool withSummary,
                     GroupIndex &groupIndex, int count, int &total, int &shownCount, int &rowCount);

} // namespace reporting::ScanRep
