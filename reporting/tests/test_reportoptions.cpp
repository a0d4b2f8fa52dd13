/*
 * Tests the parsers and date arithmetic behind the ScanRep report options: the output device word,
 * a period given as a count and a unit, the first and last days of such a period, the columns of
 * periods a report builds from its rules, group lists that split the values 0 to 30 into at most
 * twelve groups, and the index mapping each value to its group. The parsers take the text, a
 * 1-based position, in-out values, an option text and an error text. On success they set the
 * values, rewrite the option in a normal form and clear the error. On failure they leave values
 * and option as passed and set the error to one of the exact texts below.
 */
#include "reporting/reportoptions.h"
#include "reporting/reportperiods.h"

#include "core/zqdate.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace reporting::ScanRep;

namespace {

// Error texts from the period parser. Each is compared whole, so any change to the wording must be
// made here too.
const QString UnitError = QStringLiteral("หน่วยเป็นวัน เดือน ปี หรือ สัปดาห์");
const QString LengthError = QStringLiteral("ความยาวของช่วงเวลามากกว่า 10 ปีไม่ได้");
const QString ZeroError = QStringLiteral("ความยาวของช่วงเวลาต้องมากกว่า 0");

// Error texts from the group-list parser. Their numbers match the limits the cases test: a value
// of at most 30, twelve groups, and an option of twenty characters.
const QString NotNumber = QStringLiteral("ต้องให้ค่าเป็นตัวเลขเท่านั้น");
const QString AboveMax = QStringLiteral("ตัวเลขมีค่ามากกว่า 30");
const QString Overlap = QStringLiteral("สมาชิกของกลุ่มจะคาบเกี่ยวกันไม่ได้");
const QString TooMany = QStringLiteral("จำนวนกลุ่มมากเกินกว่า 12");
const QString LowToHigh = QStringLiteral("ค่าพิสัยต้องเริ่มจากตัวเลขต่ำไล่ไปหาสูง");
const QString BadSeparator = QStringLiteral("เครื่องหมายแยกลุ่มประกอบด้วย, '-','..', หรือ ')'");
const QString TooLong = QStringLiteral("รายการกลุ่มยาวเกินกว่า 20 ตัวอักษร");

// Returns the ZqDate serial that the period functions take and return.
double date(int year, int month, int day)
{
    return ZqDate::EncodeDate(year, month, day);
}

// Dates are compared as year-month-day text so a failure prints readable dates. A value DecodeDate
// rejects reads as "no date".
QString dateText(double d)
{
    int y = 0, m = 0, day = 0;
    if (!ZqDate::DecodeDate(d, y, m, day))
        return QStringLiteral("no date");
    return QStringLiteral("%1-%2-%3").arg(y).arg(m).arg(day);
}

using Groups = std::vector<std::pair<int, int>>;

// Group bounds are 1-based: slot j holds group j, and slot 0 is never read here.
Groups groupsOf(const GroupBounds &lower, const GroupBounds &upper, int count)
{
    Groups groups;
    for (int j = 1; j <= count; ++j)
        groups.emplace_back(lower[j], upper[j]);
    return groups;
}

// Every slot is set to -1 first, so a leftover from an earlier case cannot pass for a parsed
// bound.
void setGroups(const Groups &groups, GroupBounds &lower, GroupBounds &upper, int &count)
{
    lower.fill(-1);
    upper.fill(-1);
    count = int(groups.size());
    for (int j = 1; j <= count; ++j) {
        lower[j] = groups[j - 1].first;
        upper[j] = groups[j - 1].second;
    }
}

} // namespace

// --- Output device --------------------------------------------------------------------

struct DeviceCase {
    const char *text;
    int device;         // expected; 0 means unchanged (starts at 0)
    const char *option; // expected; "" means unchanged
};

class OutputDeviceParse : public ::testing::TestWithParam<DeviceCase> {};

// Device 2 is chosen when the token is a prefix, in any letter case, of "print" or its Thai word.
// Device 1 is chosen for "screen" or its Thai word, and also for any other non-blank token,
// including one longer than the word. Blank text changes neither device nor option, and no input
// produces an error.
TEST_P(OutputDeviceParse, MatchesWordsByPrefixAndWritesTheThaiWord)
{
    const DeviceCase &c = GetParam();
    int position = 1;
    int device = 0;
    QString option = QStringLiteral("before");
    QString error = QStringLiteral("stale");
    ParseOutputDevice(QString::fromUtf8(c.text), position, device, option, error);
    EXPECT_EQ(device, c.device);
    // An empty expected option means the option must still hold its starting text.
    EXPECT_EQ(option, *c.option ? QString::fromUtf8(c.option) : QStringLiteral("before"));
    EXPECT_TRUE(error.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputDeviceParse,
    ::testing::Values(DeviceCase{"", 0, ""}, DeviceCase{"   ", 0, ""}, DeviceCase{"x", 1, "จอภาพ"},
                      DeviceCase{"p", 2, "เครื่องพิมพ์"}, DeviceCase{"Print", 2, "เครื่องพิมพ์"},
                      DeviceCase{"s", 1, "จอภาพ"}, DeviceCase{"screen", 1, "จอภาพ"},
                      DeviceCase{"จอ", 1, "จอภาพ"}, DeviceCase{"เครื่อง", 2, "เครื่องพิมพ์"},
                      DeviceCase{"เครื่องพิมพ์", 2, "เครื่องพิมพ์"},
                      // longer than the word: not a prefix, so the screen
                      DeviceCase{"PRINTERS", 1, "จอภาพ"}, DeviceCase{"-", 1, "จอภาพ"}));

// Only the first token is consumed. The position ends at 4, the space just after "p", which leaves
// " screen" for whatever parses next.
TEST(OutputDeviceParse, ReadsOneTokenAndAdvancesThePosition)
{
    int position = 1;
    int device = 1;
    QString option, error;
    ParseOutputDevice(QStringLiteral("  p screen"), position, device, option, error);
    EXPECT_EQ(device, 2);
    EXPECT_EQ(position, 4);
}

// --- Period ---------------------------------------------------------------------------

struct PeriodCase {
    const char *text;
    int unitIn;
    int count, unit;    // expected
    const char *option; // expected
    QString error;
};

class PeriodParse : public ::testing::TestWithParam<PeriodCase> {};

// The text is an optional count and then an optional unit word, English or Thai, matched as a
// prefix. The units are 1 days, 2 months, 3 years and 4 weeks. A count alone keeps the incoming
// unit, a unit alone means a count of 1, and words after the unit are ignored. The option becomes
// the count and the Thai unit word. Empty text changes nothing and gives no error.
TEST_P(PeriodParse, SetsCountUnitAndOptionOrLeavesThemOnError)
{
    const PeriodCase &c = GetParam();
    int position = 1;
    int count = 7;
    int unit = c.unitIn;
    QString option = QStringLiteral("previous");
    QString error = QStringLiteral("stale");
    ParsePeriod(QString::fromUtf8(c.text), position, count, unit, option, error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(unit, c.unit);
    EXPECT_EQ(option, QString::fromUtf8(c.option));
}

// Counts up to 10 years, 121 months or 3653 days pass, while 11 years, 522 weeks or 3654 days fail
// the length check. A huge count also fails that check rather than wrapping. Zero has its own
// error. A sign, a decimal point, an unknown word, a word longer than the unit, or a bare count
// while the unit is 0 give the unit error.
INSTANTIATE_TEST_SUITE_P(
    Cases, PeriodParse,
    ::testing::Values(
        PeriodCase{"", 2, 7, 2, "previous", {}}, PeriodCase{"m", 1, 1, 2, "1 เดือน", {}},
        PeriodCase{"2 w", 1, 2, 4, "2 สัปดาห์", {}}, PeriodCase{"3", 2, 3, 2, "3 เดือน", {}},
        PeriodCase{"3", 4, 3, 4, "3 สัปดาห์", {}}, PeriodCase{"14 ว", 2, 14, 1, "14 วัน", {}},
        PeriodCase{"2 ปี", 1, 2, 3, "2 ปี", {}}, PeriodCase{"4 ส", 1, 4, 4, "4 สัปดาห์", {}},
        PeriodCase{"Year", 1, 1, 3, "1 ปี", {}}, PeriodCase{"6 เดือน ถัดไป", 1, 6, 2, "6 เดือน", {}},
        PeriodCase{"10 ปี", 2, 10, 3, "10 ปี", {}}, PeriodCase{"121 เดือน", 2, 121, 2, "121 เดือน", {}},
        PeriodCase{"3653 d", 2, 3653, 1, "3653 วัน", {}},
        PeriodCase{"11 ปี", 2, 7, 2, "previous", LengthError},
        PeriodCase{"522 สัปดาห์", 2, 7, 2, "previous", LengthError},
        PeriodCase{"3654 วัน", 2, 7, 2, "previous", LengthError},
        PeriodCase{"2147483646 y", 2, 7, 2, "previous", LengthError},
        // a number alone is held to the same limit in the unit it keeps
        PeriodCase{"5000", 3, 7, 3, "previous", LengthError},
        PeriodCase{"0 วัน", 2, 7, 2, "previous", ZeroError},
        PeriodCase{"0", 2, 7, 2, "previous", ZeroError},
        PeriodCase{"3 x", 2, 7, 2, "previous", UnitError},
        PeriodCase{"MONTHLY", 1, 7, 1, "previous", UnitError},
        PeriodCase{"3 ,", 2, 7, 2, "previous", UnitError},
        PeriodCase{"1.5 เดือน", 2, 7, 2, "previous", UnitError},
        PeriodCase{"-3 วัน", 2, 7, 2, "previous", UnitError},
        PeriodCase{"3", 0, 7, 0, "previous", UnitError}));

// --- Period dates -----------------------------------------------------------------------

struct EndCase {
    int count, unit;
    double start;
    double end; // expected
};

class PeriodEnd : public ::testing::TestWithParam<EndCase> {};

// The end is the start plus count units, less one day: 10 days from 25 Jan ends 3 Feb. Months and
// years move to the same day number, which rolls over when that day does not exist. So 30 Jan 2023
// plus a month is 30 Feb, that is 2 Mar, and the period ends 1 Mar. Likewise 29 Feb 2024 plus a
// year is 1 Mar 2025, ending 28 Feb.
TEST_P(PeriodEnd, GivesTheLastDayOfThePeriod)
{
    const EndCase &c = GetParam();
    // Preset so that an end the call leaves untouched can be detected.
    double end = 12345;
    // The end is the out argument and comes before the start.
    PeriodEndDate(c.count, c.unit, end, c.start);
    EXPECT_EQ(dateText(end), dateText(c.end));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PeriodEnd,
    ::testing::Values(EndCase{1, PeriodUnit::Days, date(2024, 1, 1), date(2024, 1, 1)},
                      EndCase{10, PeriodUnit::Days, date(2024, 1, 25), date(2024, 2, 3)},
                      EndCase{2, PeriodUnit::Weeks, date(2024, 1, 7), date(2024, 1, 20)},
                      EndCase{1, PeriodUnit::Months, date(2024, 1, 1), date(2024, 1, 31)},
                      EndCase{1, PeriodUnit::Months, date(2023, 12, 15), date(2024, 1, 14)},
                      // 30 February spills into March
                      EndCase{1, PeriodUnit::Months, date(2023, 1, 30), date(2023, 3, 1)},
                      EndCase{1, PeriodUnit::Months, date(2024, 1, 29), date(2024, 2, 28)},
                      EndCase{1, PeriodUnit::Months, date(2024, 1, 31), date(2024, 3, 1)},
                      // 31 April spills the same way
                      EndCase{1, PeriodUnit::Months, date(2024, 3, 31), date(2024, 4, 30)},
                      EndCase{12, PeriodUnit::Months, date(2024, 1, 1), date(2024, 12, 31)},
                      EndCase{13, PeriodUnit::Months, date(2024, 6, 1), date(2025, 6, 30)},
                      EndCase{25, PeriodUnit::Months, date(2024, 11, 1), date(2026, 11, 30)},
                      EndCase{1, PeriodUnit::Years, date(2024, 1, 1), date(2024, 12, 31)},
                      EndCase{2, PeriodUnit::Years, date(2023, 7, 15), date(2025, 7, 14)},
                      EndCase{1, PeriodUnit::Years, date(2024, 2, 29), date(2025, 2, 28)},
                      EndCase{4, PeriodUnit::Years, date(2024, 2, 29), date(2028, 2, 28)},
                      // an unknown unit leaves the end as it was
                      EndCase{1, 9, date(2024, 1, 1), 12345}));

struct StartCase {
    int count, unit;
    double end;
    int countOut, unitOut;
    double start, endOut; // expected
};

class PeriodStart : public ::testing::TestWithParam<StartCase> {};

// Weeks are rewritten in the arguments as days, so 2 weeks becomes 14 days. For months, an end day
// before the 28th moves back to the last day of the previous month, and a later day moves to the
// last day of its own month; the start is the 1st of the month count-1 months before that. For
// years, the start is the day after the end moved back count years: 15 Mar 2025 gives 16 Mar 2024,
// and 29 Feb 2024 gives 1 Mar 2023. For days, 5 days ending 2 Mar 2024 start on 27 Feb.
TEST_P(PeriodStart, GivesTheFirstDayAndAdjustsItsArguments)
{
    const StartCase &c = GetParam();
    int count = c.count;
    int unit = c.unit;
    // Preset so that the unknown-unit case, which leaves the start alone, can be seen.
    double start = 12345;
    double end = c.end;
    PeriodStartDate(count, unit, start, end);
    EXPECT_EQ(count, c.countOut);
    EXPECT_EQ(unit, c.unitOut);
    EXPECT_EQ(dateText(start), dateText(c.start));
    EXPECT_EQ(dateText(end), dateText(c.endOut));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PeriodStart,
    ::testing::Values(StartCase{2, PeriodUnit::Weeks, date(2024, 1, 20), 14, PeriodUnit::Days,
                                date(2024, 1, 7), date(2024, 1, 20)},
                      StartCase{5, PeriodUnit::Days, date(2024, 3, 2), 5, PeriodUnit::Days,
                                date(2024, 2, 27), date(2024, 3, 2)},
                      // an end before the 28th belongs to the month before
                      StartCase{1, PeriodUnit::Months, date(2024, 3, 15), 1, PeriodUnit::Months,
                                date(2024, 2, 1), date(2024, 2, 29)},
                      StartCase{1, PeriodUnit::Months, date(2024, 3, 28), 1, PeriodUnit::Months,
                                date(2024, 3, 1), date(2024, 3, 31)},
                      StartCase{1, PeriodUnit::Months, date(2023, 2, 28), 1, PeriodUnit::Months,
                                date(2023, 2, 1), date(2023, 2, 28)},
                      StartCase{2, PeriodUnit::Months, date(2024, 1, 31), 2, PeriodUnit::Months,
                                date(2023, 12, 1), date(2024, 1, 31)},
                      StartCase{13, PeriodUnit::Months, date(2024, 1, 31), 13, PeriodUnit::Months,
                                date(2023, 1, 1), date(2024, 1, 31)},
                      StartCase{1, PeriodUnit::Years, date(2024, 12, 31), 1, PeriodUnit::Years,
                                date(2024, 1, 1), date(2024, 12, 31)},
                      StartCase{1, PeriodUnit::Years, date(2025, 3, 15), 1, PeriodUnit::Years,
                                date(2024, 3, 16), date(2025, 3, 15)},
                      // after a month's last day the period starts on the first of the next month
                      StartCase{1, PeriodUnit::Years, date(2024, 2, 29), 1, PeriodUnit::Years,
                                date(2023, 3, 1), date(2024, 2, 29)},
                      StartCase{1, PeriodUnit::Years, date(2025, 2, 28), 1, PeriodUnit::Years,
                                date(2024, 3, 1), date(2025, 2, 28)},
                      StartCase{3, PeriodUnit::Years, date(2024, 4, 30), 3, PeriodUnit::Years,
                                date(2021, 5, 1), date(2024, 4, 30)},
                      StartCase{1, 0, date(2024, 1, 1), 1, 0, 12345, date(2024, 1, 1)}));

// A period of whole months written out from its first day reads back to that first day.
TEST(PeriodDates, MonthPeriodsFromAFirstDayRoundTrip)
{
    // Every month start of 2023 with lengths up to 30 months lets the ends cross years and land on
    // months of every length. PeriodStartDate must also leave such a month-end unchanged.
    for (int n = 1; n <= 30; ++n) {
        for (int month = 1; month <= 12; ++month) {
            const double first = date(2023, month, 1);
            double end = 0;
            PeriodEndDate(n, PeriodUnit::Months, end, first);
            int count = n;
            int unit = PeriodUnit::Months;
            double start = 0;
            double endBack = end;
            PeriodStartDate(count, unit, start, endBack);
            EXPECT_EQ(dateText(start), dateText(first)) << n << " months from month " << month;
            EXPECT_EQ(endBack, end);
        }
    }
}

// --- The periods of a report --------------------------------------------------------

struct PeriodsCase {
    const char *name;
    reporting::PeriodRules rules;
    int length, unit;                               // as the built periods see them
    std::vector<std::pair<double, double>> columns; // the periods, then the summary column
};

// n periods are placed back to back, ending on the rule's last day after the month adjustment
// PeriodStartDate makes. An n of 0 still gives one period, and weeks become days. A rolling
// window, also in days, moves each column's start back to cover the window ending at that column's
// end: 42 days ending 1 Mar 2010 start 19 Jan. A LastYear summary adds the year ending at the last
// period's end, and WholeRun spans the first start to the last end.
TEST(ReportPeriodsBuild, FollowTheRulesOfEachReport)
{
    using Rules = reporting::PeriodRules;
    const PeriodsCase cases[] = {
        {"an end on the 28th keeps its month",
         {.n = 2, .length = 1, .unit = PeriodUnit::Months, .lastDay = date(2024, 3, 28)},
         1,
         PeriodUnit::Months,
         {{date(2024, 2, 1), date(2024, 2, 29)}, {date(2024, 3, 1), date(2024, 3, 31)}}},
        {"an end before the 28th ends the month before",
         {.n = 1, .length = 3, .unit = PeriodUnit::Months, .lastDay = date(2024, 3, 27)},
         3,
         PeriodUnit::Months,
         {{date(2023, 12, 1), date(2024, 2, 29)}}},
        {"weeks are days and follow each other",
         {.n = 2, .length = 2, .unit = PeriodUnit::Weeks, .lastDay = date(2010, 3, 15)},
         14,
         PeriodUnit::Days,
         {{date(2010, 2, 16), date(2010, 3, 1)}, {date(2010, 3, 2), date(2010, 3, 15)}}},
        {"no period asked is one period",
         {.n = 0, .length = 10, .unit = PeriodUnit::Days, .lastDay = date(2010, 3, 15)},
         10,
         PeriodUnit::Days,
         {{date(2010, 3, 6), date(2010, 3, 15)}}},
        {"a year to a day inside a month",
         {.n = 1, .length = 1, .unit = PeriodUnit::Years, .lastDay = date(2010, 8, 9)},
         1,
         PeriodUnit::Years,
         {{date(2009, 8, 10), date(2010, 8, 9)}}},
        {"a rolling window of weeks over periods of days",
         {.n = 2,
          .length = 14,
          .unit = PeriodUnit::Days,
          .lastDay = date(2010, 3, 15),
          .rollLength = 6,
          .rollUnit = PeriodUnit::Weeks},
         14,
         PeriodUnit::Days,
         {{date(2010, 1, 19), date(2010, 3, 1)}, {date(2010, 2, 2), date(2010, 3, 15)}}},
        {"a year column after month ends starts on a first",
         {.n = 2,
          .length = 1,
          .unit = PeriodUnit::Months,
          .lastDay = date(2010, 3, 15),
          .summary = Rules::Summary::LastYear},
         1,
         PeriodUnit::Months,
         {{date(2010, 1, 1), date(2010, 1, 31)},
          {date(2010, 2, 1), date(2010, 2, 28)},
          {date(2009, 3, 1), date(2010, 2, 28)}}},
        {"a column over the whole run",
         {.n = 3,
          .length = 10,
          .unit = PeriodUnit::Days,
          .lastDay = date(2010, 3, 15),
          .summary = Rules::Summary::WholeRun},
         10,
         PeriodUnit::Days,
         {{date(2010, 2, 14), date(2010, 2, 23)},
          {date(2010, 2, 24), date(2010, 3, 5)},
          {date(2010, 3, 6), date(2010, 3, 15)},
          {date(2010, 2, 14), date(2010, 3, 15)}}},
    };
    for (const PeriodsCase &c : cases) {
        const reporting::ReportPeriods periods = reporting::BuildReportPeriods(c.rules);
        EXPECT_EQ(periods.length, c.length) << c.name;
        EXPECT_EQ(periods.unit, c.unit) << c.name;
        // ColumnCount counts the periods plus any summary column, and start and end are indexed
        // from 1.
        ASSERT_EQ(size_t(periods.ColumnCount()), c.columns.size()) << c.name;
        for (int k = 1; k <= periods.ColumnCount(); ++k) {
            EXPECT_EQ(dateText(periods.start[size_t(k)]), dateText(c.columns[size_t(k - 1)].first))
                << c.name << ", column " << k;
            EXPECT_EQ(dateText(periods.end[size_t(k)]), dateText(c.columns[size_t(k - 1)].second))
                << c.name << ", column " << k;
        }
    }
}

// A positive maxPeriods caps n, so 20 asked becomes 12; a maxPeriods of 0 keeps 20. The rolling
// window is reported in days, so 6 weeks becomes 42.
TEST(ReportPeriodsBuild, AtMostTheReportsLimitAndTheRollingWindowInDays)
{
    reporting::PeriodRules rules{
        .n = 20, .maxPeriods = 12, .length = 1, .unit = PeriodUnit::Months};
    rules.lastDay = date(2024, 3, 31);
    EXPECT_EQ(reporting::BuildReportPeriods(rules).n, 12);
    rules.maxPeriods = 0;
    EXPECT_EQ(reporting::BuildReportPeriods(rules).n, 20);
    rules.n = 2;
    rules.rollLength = 6;
    rules.rollUnit = PeriodUnit::Weeks;
    const reporting::ReportPeriods rolling = reporting::BuildReportPeriods(rules);
    EXPECT_EQ(rolling.rollLength, 42);
    EXPECT_EQ(rolling.rollUnit, PeriodUnit::Days);
}

// --- Group lists ------------------------------------------------------------------------

const Groups Previous{{0, 0}, {1, 5}};

// Previous is loaded before every parse, so on error the test can check that both it and the
// option are left as they were.
struct GroupCase {
    const char *text;
    bool allowNone;
    Groups groups;      // expected (Previous on error)
    const char *option; // expected ("previous" on error)
    QString error;
};

class GroupListParse : public ::testing::TestWithParam<GroupCase> {};

// Groups are separated by commas or spaces. "a..b" makes one group per value, "a-b" makes one
// range, and "a+" runs to 30. Leading zeros and a trailing comma are dropped, and the typed order
// is kept. The option is a normal form: consecutive singles become "a..b", a range to 30 becomes
// "a+", and "30+" becomes "30". When that form is longer than 20 characters, the list is saved as
// typed if it fits, and gives TooLong otherwise. The none word is accepted only with allowNone,
// and it clears the groups.
TEST_P(GroupListParse, ParsesOrKeepsThePreviousGroups)
{
    const GroupCase &c = GetParam();
    GroupBounds lower, upper;
    int count = 0;
    setGroups(Previous, lower, upper, count);
    int position = 1;
    QString option = QStringLiteral("previous");
    QString error = QStringLiteral("stale");
    ParseGroupList(c.allowNone, QString::fromUtf8(c.text), position, lower, upper, count, option,
                   error);
    EXPECT_EQ(error, c.error);
    // The error cases cover: a range running down or left open, or reaching past 30, gives
    // LowToHigh; a thirteenth group gives TooMany; groups that overlap in either order give
    // Overlap; and a single value above 30 gives AboveMax.
    EXPECT_EQ(groupsOf(lower, upper, count), c.groups);
    EXPECT_EQ(option, QString::fromUtf8(c.option));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupListParse,
    ::testing::Values(
        GroupCase{
            "0..2,3-6,7+", false, {{0, 0}, {1, 1}, {2, 2}, {3, 6}, {7, 30}}, "0..2,3-6,7+", {}},
        GroupCase{"7+,0..2", false, {{7, 30}, {0, 0}, {1, 1}, {2, 2}}, "7+,0..2", {}},
        GroupCase{"1 2 3", false, {{1, 1}, {2, 2}, {3, 3}}, "1..3", {}},
        GroupCase{"02,05", false, {{2, 2}, {5, 5}}, "2,5", {}},
        GroupCase{"4 , 1 - 3 ", false, {{4, 4}, {1, 3}}, "4,1-3", {}},
        GroupCase{"0,1", false, {{0, 0}, {1, 1}}, "0..1", {}},
        GroupCase{"0,1,", false, {{0, 0}, {1, 1}}, "0..1", {}},
        GroupCase{"5-30", false, {{5, 30}}, "5+", {}},
        GroupCase{"30+", false, {{30, 30}}, "30", {}},
        GroupCase{"3,5,6-8", false, {{3, 3}, {5, 5}, {6, 8}}, "3,5,6-8", {}},
        GroupCase{"0..11",
                  false,
                  {{0, 0},
                   {1, 1},
                   {2, 2},
                   {3, 3},
                   {4, 4},
                   {5, 5},
                   {6, 6},
                   {7, 7},
                   {8, 8},
                   {9, 9},
                   {10, 10},
                   {11, 11}},
                  "0..11",
                  {}},
        // the normal form would be "0..1,3..4,6..7,9..10,12", too long to save whole
        GroupCase{"0,1,3,4,6,7,9,10,12",
                  false,
                  {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {6, 6}, {7, 7}, {9, 9}, {10, 10}, {12, 12}},
                  "0,1,3,4,6,7,9,10,12",
                  {}},
        GroupCase{"0,2,4,6,8,10,12,14,16,18", false, Previous, "previous", TooLong},
        GroupCase{"", false, Previous, "previous", {}},
        GroupCase{"ไม่ต้องการ", true, {}, "ไม่ต้องการ", {}},
        GroupCase{"ไม่ต้องการ", false, Previous, "previous", NotNumber},
        GroupCase{"3-1", false, Previous, "previous", LowToHigh},
        GroupCase{"3-", false, Previous, "previous", LowToHigh},
        GroupCase{"3-31", false, Previous, "previous", LowToHigh},
        GroupCase{"5..2", false, Previous, "previous", LowToHigh},
        GroupCase{"0..12,13", false, Previous, "previous", TooMany},
        GroupCase{"2,1-3", false, Previous, "previous", Overlap},
        GroupCase{"1-5,0-9", false, Previous, "previous", Overlap},
        GroupCase{"0-9,1-5", false, Previous, "previous", Overlap},
        GroupCase{"4+,30", false, Previous, "previous", Overlap},
        GroupCase{"31", false, Previous, "previous", AboveMax},
        GroupCase{"a", false, Previous, "previous", NotNumber},
        GroupCase{"1,,2", false, Previous, "previous", NotNumber},
        GroupCase{"1.5", false, Previous, "previous", NotNumber},
        GroupCase{"1*2", false, Previous, "previous", BadSeparator},
        GroupCase{"1-3 x", false, Previous, "previous", BadSeparator}));

// NormaliseGroupList returns the full shortened form whatever its length; only the parser applies
// the 20-character limit.
TEST(GroupListParse, NormalFormIsNotCutWhenAskedDirectly)
{
    GroupBounds lower, upper;
    int count = 0;
    setGroups({{0, 0}, {1, 1}, {3, 3}, {4, 4}, {6, 6}, {7, 7}, {9, 9}, {10, 10}, {12, 12}}, lower,
              upper, count);
    EXPECT_EQ(NormaliseGroupList(lower, upper, count), QStringLiteral("0..1,3..4,6..7,9..10,12"));
}

// --- Group index ------------------------------------------------------------------------

struct IndexCase {
    const char *title;
    Groups groups;
    bool withSummary;
    std::vector<int> index; // the group of each value 0..30
    int total, shown, rows;
};

// Expands (group, repeat) pairs into the expected index, for example {{1,1},{2,1},{5,24}} gives 1,
// 2, then 5 twenty-four times. The repeats must sum to 31, one entry for each value from 0 to 30.
std::vector<int> indexOf(std::initializer_list<std::pair<int, int>> spans)
{
    std::vector<int> index;
    for (const auto &[group, times] : spans)
        index.insert(index.end(), std::size_t(times), group);
    return index;
}

class GroupIndexBuild : public ::testing::TestWithParam<IndexCase> {};

// Each value is mapped to its 1-based group. A later group wins where groups overlap, a reversed
// group maps nothing, and uncovered values go to the extra group count+1. In every case total is
// count+1, shown adds the extra group only when withSummary is set, and rows adds it only when the
// last group ends below 30. So {0-10, 5-6, 9-8} without summary gives total 4, shown 3 and rows 4.
TEST_P(GroupIndexBuild, MapsValuesAndCountsRows)
{
    const IndexCase &c = GetParam();
    GroupBounds lower, upper;
    int count = 0;
    setGroups(c.groups, lower, upper, count);
    GroupIndex index;
    index.fill(-1);
    // Preset to -1 so that any output the call fails to set is caught.
    int total = -1, shown = -1, rows = -1;
    BuildGroupIndex(lower, upper, c.withSummary, index, count, total, shown, rows);
    EXPECT_EQ(std::vector<int>(index.begin(), index.end()), c.index) << c.title;
    EXPECT_EQ(total, c.total) << c.title;
    EXPECT_EQ(shown, c.shown) << c.title;
    EXPECT_EQ(rows, c.rows) << c.title;
    // The slot just past the parsed groups holds the full range 0..30 as the extra group's bounds.
    EXPECT_EQ(lower[count + 1], 0) << c.title;
    EXPECT_EQ(upper[count + 1], 30) << c.title;
    // the parsed groups themselves stay as they were
    EXPECT_EQ(groupsOf(lower, upper, count), c.groups) << c.title;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupIndexBuild,
    ::testing::Values(IndexCase{"open end: 7 to 30 fall into the extra group",
                                {{0, 0}, {1, 1}, {2, 2}, {3, 6}},
                                true,
                                indexOf({{1, 1}, {2, 1}, {3, 1}, {4, 4}, {5, 24}}),
                                5,
                                5,
                                5},
                      IndexCase{"closed at 30: no extra row",
                                {{0, 0}, {1, 1}, {2, 2}, {3, 6}, {7, 30}},
                                false,
                                indexOf({{1, 1}, {2, 1}, {3, 1}, {4, 4}, {5, 24}}),
                                6,
                                5,
                                5},
                      IndexCase{"the last group decides the rows, not the highest",
                                {{7, 30}, {0, 2}},
                                true,
                                indexOf({{2, 3}, {3, 4}, {1, 24}}),
                                3,
                                3,
                                3},
                      IndexCase{
                          "a later group wins where groups meet; a reversed group maps nothing",
                          {{0, 10}, {5, 6}, {9, 8}},
                          false,
                          indexOf({{1, 5}, {2, 2}, {1, 4}, {4, 20}}),
                          4,
                          3,
                          4},
                      IndexCase{"no groups: everything in the one summary group",
                                {},
                                true,
                                indexOf({{1, 31}}),
                                1,
                                1,
                                1}));
