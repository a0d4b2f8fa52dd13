/*
 * Parses the typed report options (output device, period, group list) and does the period date
 * arithmetic built on them. Each parser takes its tokens from ZqUtil::NextOptionToken, which moves
 * the caller's position forward. It clears `error` on entry and writes the values and the option
 * only after every check passes. A group list is read into GroupListReader's own arrays, checked
 * for overlap and count, then rendered by normalise into the text that must fit OptionMaxLength.
 * PeriodEndDate and PeriodStartDate step months and years through addMonths and encodeSpilling, so
 * a day past a month's end moves into the next month rather than failing.
 */
#include "reporting/reportoptions.h"

#include "core/zqdate.h"
#include "core/zqutilnumbers.h"

#include <QDate>
#include <QStringList>

#include <algorithm>

namespace reporting::ScanRep {

using ScanUnit::TokenKind;

namespace {

const QString &unitErrorText()
{
    // A function-local static, so the returned reference outlives the call; ParsePeriod copies it
    // into `error` when no unit can be found.
    static const QString s = QStringLiteral("หน่วยเป็นวัน เดือน ปี หรือ สัปดาห์");
    return s;
}

// Longest period a report may cover, in days (the unit's days times the count).
constexpr qint64 MaxPeriodDays = 3653;

int floorDiv(int a, int b)
{
    // C++ division truncates toward zero, so one is subtracted when there is a remainder and the
    // signs differ. Example: floorDiv(-1, 12) is 0 - 1 = -1, where -1 / 12 alone is 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Days of a month with February's length by the four-year rule; where that rule and the
// calendar part ways (2100) the calendar wins, so the date can always be formed.
int monthLength(int year, int month)
{
    // Index 0 is unused so `month` indexes directly; month must be 1..12.
    static constexpr int days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int length = days[month];
    if (month == 2 && ZqDate::IsLeapYear4(year + 543))
        length = 29;
    // The calendar's own month length caps the result, so a 29 from the four-year rule in a year
    // the calendar has as common becomes 28 and the date can always be encoded.
    return std::min(length, QDate(year, month, 1).daysInMonth());
}

// The date of year, month, day where a day beyond the month's end spills into the next
// month (30 February is 2 March). False when the year is out of the calendar's range.
bool encodeSpilling(int year, int month, int day, double &date)
{
    const int length = monthLength(year, month);
    // Spills at most one month, which is enough for a day taken from a decoded date. Example: 30
    // February 2023 has length 28, so day 2 of month 3 gives 2 March; month 13 becomes January of
    // the next year.
    if (day > length) {
        day -= length;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return ZqDate::TryEncodeDate(year, month, day, date);
}

// Adds `months` (any sign) to year and month 1..12.
void addMonths(int &year, int &month, int months)
{
    // Counting months from year 0 handles either sign in one step. Example: January 2024 minus 1
    // gives total 24287; floorDiv gives 2023, and 24287 - 24276 + 1 = 12, so December 2023.
    const int total = year * 12 + (month - 1) + months;
    year = floorDiv(total, 12);
    month = total - year * 12 + 1;
}

bool isWord(TokenKind kind)
{
    // Unit words may arrive as either kind of word token.
    return kind == TokenKind::Identifier || kind == TokenKind::Keyword;
}

// A typed word matches a full word that begins with it.
bool matchesPrefix(const QString &fullWord, const QString &upperToken)
{
    // Without the empty check, startsWith would let an empty token match every word. The token
    // must be a prefix of the full word, so "MON" matches "MONTH".
    return !upperToken.isEmpty() && fullWord.startsWith(upperToken);
}

// Consecutive one-value groups merge into one "a..b" item, and other groups are written "a-b", or
// "a+" when they reach MaxGroupValue. Example: groups {0},{1},{2},{3..6},{7..30} give
// "0..2,3-6,7+". With pairsAsList, a run of exactly two is written "4,5" instead of "4..5", one
// character shorter.
QString normalise(const GroupBounds &lower, const GroupBounds &upper, int count, bool pairsAsList)
{
    // Clamped so that a bad count cannot index past the bound arrays.
    count = std::clamp(count, 0, MaxGroups);
    QStringList items;
    int j = 1;
    while (j <= count) {
        if (lower[j] == upper[j]) {
            int k = j;
            // The run grows only while the next group is also one value and lies exactly one above
            // the run's current end.
            while (k < count && lower[k + 1] == upper[k + 1] && lower[k + 1] == upper[k] + 1)
                ++k;
            if (k == j)
                items << QString::number(lower[j]);
            else if (k == j + 1 && pairsAsList)
                items << QString::number(lower[j]) << QString::number(lower[k]);
            else
                items << QString::number(lower[j]) + QStringLiteral("..") +
                             QString::number(upper[k]);
            j = k + 1;
        } else {
            // A one-value group at MaxGroupValue takes the branch above, so "a+" here always has a
            // < MaxGroupValue.
            if (upper[j] == MaxGroupValue)
                items << QString::number(lower[j]) + QStringLiteral("+");
            else
                items << QString::number(lower[j]) + QStringLiteral("-") +
                             QString::number(upper[j]);
            ++j;
        }
    }
    return items.join(QLatin1Char(','));
}

// Reads the items of a group list into its own groups; the caller takes them only when the
// whole list read without error.
class GroupListReader {
public:
    // Keeps references to the caller's text and position, so the position moves as tokens are
    // read, even when the list is later refused; the reader must not outlive either.
    GroupListReader(const QString &text, int &position) : m_text(text), m_position(position) {}

    void next() { ZqUtil::NextOptionToken(m_text, m_position, m_token, m_kind); }

    // Reads items from the current token to the end; the error text, empty on success.
    QString readItems()
    {
        // Each pass reads one item starting at an Integer token: a lone number, "a-b" as one
        // group, "a..b" as one group per value, or "a+" up to MaxGroupValue. Items may be
        // separated by a comma or simply follow each other. Example: "0..2,3-6,7+" yields five
        // groups.
        for (;;) {
            if (m_kind != TokenKind::Integer)
                return QStringLiteral("ต้องให้ค่าเป็นตัวเลขเท่านั้น");
            const int a = m_token.toInt();
            if (a > MaxGroupValue)
                return QStringLiteral("ตัวเลขมีค่ามากกว่า ") + QString::number(MaxGroupValue);
            next();
            QString error;
            // End, a comma or another number right after the value makes it a one-value group; the
            // separator is left for the checks at the end of the pass.
            if (m_kind == TokenKind::End || isComma() || m_kind == TokenKind::Integer) {
                error = add(a, a);
            } else if (m_token == QLatin1String("-")) {
                int b = 0;
                error = readUpperBound(a, b);
                if (error.isEmpty())
                    error = add(a, b);
                // readUpperBound stopped on b, so this moves on to the separator.
                next();
            } else if (m_token == QLatin1String("..")) {
                int b = 0;
                error = readUpperBound(a, b);
                // "0..2" takes three of the MaxGroups slots. The loop stops at the first overlap
                // or overflow.
                for (int v = a; error.isEmpty() && v <= b; ++v)
                    error = add(v, v);
                next();
            } else if (m_token == QLatin1String("+")) {
                error = add(a, MaxGroupValue);
                next();
            } else {
                return separatorError();
            }
            if (!error.isEmpty())
                return error;

            if (m_kind == TokenKind::End)
                return {};
            // A comma is consumed here; a number without a comma starts the next item directly.
            if (isComma()) {
                next();
                if (m_kind == TokenKind::End) // a comma at the end closes the list
                    return {};
            } else if (m_kind != TokenKind::Integer) {
                return separatorError();
            }
        }
    }

    const QString &token() const { return m_token; }
    TokenKind kind() const { return m_kind; }

    GroupBounds m_lower{};
    GroupBounds m_upper{};
    int m_count = 0;

private:
    bool isComma() const { return m_kind == TokenKind::Other && m_token == QLatin1String(","); }

    static QString separatorError()
    {
        return QStringLiteral("เครื่องหมายแยกลุ่มประกอบด้วย, '-','..', หรือ ')'");
    }

    // b must be a number with a <= b <= MaxGroupValue, so "5-5" is accepted (normalise later
    // writes it "5") and "6-3" is refused.
    QString readUpperBound(int a, int &b)
    {
        next();
        if (m_kind == TokenKind::Integer) {
            b = m_token.toInt();
            if (b <= MaxGroupValue && b >= a)
                return {};
        }
        return QStringLiteral("ค่าพิสัยต้องเริ่มจากตัวเลขต่ำไล่ไปหาสูง");
    }

    // Overlap with any earlier group is tested before the count limit. Groups are stored 1-based
    // at the new m_count. Example: "3-6,5" fails because 5 lies in [3,6].
    QString add(int a, int b)
    {
        for (int j = 1; j <= m_count; ++j)
            if (CheckGroupOverlap(a, b, m_lower[j], m_upper[j]))
                return QStringLiteral("สมาชิกของกลุ่มจะคาบเกี่ยวกันไม่ได้");
        if (m_count >= MaxGroups)
            return QStringLiteral("จำนวนกลุ่มมากเกินกว่า ") + QString::number(MaxGroups);
        ++m_count;
        m_lower[m_count] = a;
        m_upper[m_count] = b;
        return {};
    }

    const QString &m_text;
    int &m_position;
    QString m_token;
    TokenKind m_kind = TokenKind::End;
};

} // namespace

// These are also the words ParsePeriod matches typed units against, tried in unit order Days to
// Weeks.
QString PeriodUnitThaiWord(int unit)
{
    switch (unit) {
    case PeriodUnit::Days:
        return QStringLiteral("วัน");
    case PeriodUnit::Months:
        return QStringLiteral("เดือน");
    case PeriodUnit::Years:
        return QStringLiteral("ปี");
    case PeriodUnit::Weeks:
        return QStringLiteral("สัปดาห์");
    default:
        return {};
    }
}

QString PeriodUnitEnglishWord(int unit)
{
    switch (unit) {
    case PeriodUnit::Days:
        return QStringLiteral("DAY");
    case PeriodUnit::Months:
        return QStringLiteral("MONTH");
    case PeriodUnit::Years:
        return QStringLiteral("YEAR");
    case PeriodUnit::Weeks:
        return QStringLiteral("WEEK");
    default:
        return {};
    }
}

// Approximate lengths, used here only for the MaxPeriodDays limit and as the test that a unit is
// valid (0 otherwise).
int PeriodUnitDays(int unit)
{
    switch (unit) {
    case PeriodUnit::Days:
        return 1;
    case PeriodUnit::Months:
        return 30;
    case PeriodUnit::Years:
        return 365;
    case PeriodUnit::Weeks:
        return 7;
    default:
        return 0;
    }
}

void ParseOutputDevice(const QString &text, int &position, int &device, QString &option,
                       QString &error)
{
    error.clear();
    QString token;
    TokenKind kind = TokenKind::End;
    ZqUtil::NextOptionToken(text, position, token, kind);
    if (kind == TokenKind::End)
        return;
    const QString word = token.toUpper();
    // Screen words are tested first, and a word matching neither gives the screen, so only a
    // prefix of a printer word selects the printer. Example: "PR" gives the printer; "S" or "X"
    // gives the screen.
    const bool printer = !matchesPrefix(QStringLiteral("จอภาพ"), word) &&
                         !matchesPrefix(QStringLiteral("SCREEN"), word) &&
                         (matchesPrefix(QStringLiteral("เครื่องพิมพ์"), word) ||
                          matchesPrefix(QStringLiteral("PRINTER"), word));
    device = printer ? OutputDevice::Printer : OutputDevice::Screen;
    option = printer ? QStringLiteral("เครื่องพิมพ์") : QStringLiteral("จอภาพ");
}

void ParsePeriod(const QString &text, int &position, int &count, int &unit, QString &option,
                 QString &error)
{
    error.clear();
    QString token;
    TokenKind kind = TokenKind::End;
    ZqUtil::NextOptionToken(text, position, token, kind);
    if (kind == TokenKind::End)
        return;

    // With no number the count is 1, so "MONTH" alone means one month.
    qint64 n = 1;
    if (kind == TokenKind::Integer) {
        // Read as qint64 so the count is range-checked below before it is narrowed to int.
        n = token.toLongLong();
        ZqUtil::NextOptionToken(text, position, token, kind);
    }

    int newUnit = 0;
    if (kind == TokenKind::End) {
        newUnit = unit; // a number alone keeps the unit in force
    } else if (isWord(kind)) {
        const QString word = token.toUpper();
        // Thai words are tried before English, and the first unit matched wins. Example: "M" skips
        // DAY and matches MONTH. A token matching nothing leaves newUnit 0.
        for (int u = PeriodUnit::Days; u <= PeriodUnit::Weeks && !newUnit; ++u)
            if (matchesPrefix(PeriodUnitThaiWord(u), word))
                newUnit = u;
        for (int u = PeriodUnit::Days; u <= PeriodUnit::Weeks && !newUnit; ++u)
            if (matchesPrefix(PeriodUnitEnglishWord(u), word))
                newUnit = u;
    }
    // Reached by an unknown word, by a number followed by a non-word token, or by a number alone
    // while the caller's unit is not 1..4.
    if (PeriodUnitDays(newUnit) == 0) {
        error = unitErrorText();
        return;
    }
    // A period of no length would give a report whose end lies before its start.
    if (n < 1) {
        error = QStringLiteral("ความยาวของช่วงเวลาต้องมากกว่า 0");
        return;
    }
    // Also checked for a number alone, so omitting the word cannot get round the limit.
    if (n * PeriodUnitDays(newUnit) > MaxPeriodDays) {
        error = QStringLiteral("ความยาวของช่วงเวลามากกว่า 10 ปีไม่ได้");
        return;
    }
    // The values are written only after all checks, so a refused period leaves count, unit and
    // option as they were.
    count = int(n);
    unit = newUnit;
    option =
        (QString::number(n) + QLatin1Char(' ') + PeriodUnitThaiWord(newUnit)).left(OptionMaxLength);
}

// Days and weeks are plain arithmetic on the date value, one day being 1.0. Months and years go
// through the calendar. Example: 30 January plus one month spills to 2 March in a common year, so
// the end is 1 March.
void PeriodEndDate(int count, int unit, double &end, double start)
{
    switch (unit) {
    case PeriodUnit::Days:
        // Both ends are counted: start + 3 - 1 covers three days.
        end = start + count - 1;
        return;
    case PeriodUnit::Weeks:
        end = start + 7.0 * count - 1;
        return;
    case PeriodUnit::Months:
    case PeriodUnit::Years: {
        int year = 0, month = 0, day = 0;
        if (!ZqDate::DecodeDate(start, year, month, day))
            return;
        if (unit == PeriodUnit::Months)
            addMonths(year, month, count);
        else
            year += count;
        double next = 0.0;
        if (encodeSpilling(year, month, day, next))
            end = next - 1;
        return;
    }
    default:
        return;
    }
}

void PeriodStartDate(int &count, int &unit, double &start, double &end)
{
    // Changes the caller's count and unit, so later calls with the same variables work in days.
    // Example: 2 weeks becomes 14 days, start = end - 13.
    if (unit == PeriodUnit::Weeks) {
        unit = PeriodUnit::Days;
        count *= 7;
    }
    switch (unit) {
    case PeriodUnit::Days:
        start = end - count + 1;
        return;
    case PeriodUnit::Months: {
        // An end before the 28th belongs to the previous month, whose end it becomes.
        const double monthEnd = ZqDate::LastDayOfMonth(end - 27);
        int year = 0, month = 0, day = 0;
        if (!ZqDate::DecodeDate(monthEnd, year, month, day))
            return;
        // Count months ending at monthEnd begin count - 1 months earlier on the 1st: 3 months to
        // 31 March start on 1 January.
        addMonths(year, month, -(count - 1));
        double first = 0.0;
        if (!ZqDate::TryEncodeDate(year, month, 1, first))
            return;
        // end is moved only when both the decode and the encode succeeded.
        end = monthEnd;
        start = first;
        return;
    }
    case PeriodUnit::Years: {
        int year = 0, month = 0, day = 0;
        if (!ZqDate::DecodeDate(end, year, month, day))
            return;
        year -= count;
        double first = 0.0;
        bool ok = false;
        // Uses the month's length in the end's own year, before the subtraction. Example: an end
        // of 30 June 2024 with count 1 starts 1 July 2023.
        if (day >= monthLength(year + count, month)) {
            // A year that ends on a month's last day starts on the first of the next month.
            addMonths(year, month, 1);
            ok = ZqDate::TryEncodeDate(year, month, 1, first);
        } else {
            ok = ZqDate::TryEncodeDate(year, month, day, first);
            // Example: an end of 15 June 2024 gives 15 June 2023 plus one day, so 16 June 2023.
            first += 1;
        }
        if (ok)
            start = first;
        return;
    }
    default:
        return;
    }
}

bool CheckGroupOverlap(int a, int b, int c, int d)
{
    const auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    // Testing each endpoint against the other group also covers one group lying inside the other.
    // Example: [3,6] and [5,5] overlap; [3,6] and [7,9] do not.
    return within(a, c, d) || within(b, c, d) || within(c, a, b) || within(d, a, b);
}

QString NormaliseGroupList(const GroupBounds &lower, const GroupBounds &upper, int count)
{
    return normalise(lower, upper, count, false);
}

void ParseGroupList(bool allowNone, const QString &text, int &position, GroupBounds &lower,
                    GroupBounds &upper, int &count, QString &option, QString &error)
{
    error.clear();
    GroupListReader reader(text, position);
    reader.next();
    if (reader.kind() == TokenKind::End)
        return;
    const QString none = QStringLiteral("ไม่ต้องการ");
    // The raw token is compared, not an upper-cased one.
    if (allowNone && reader.token().startsWith(none)) {
        count = 0;
        option = none;
        return;
    }

    // The groups stay in the reader until every check passes, so a failure leaves the caller's
    // arrays untouched.
    error = reader.readItems();
    if (!error.isEmpty())
        return;

    // A normal form cut to the saved length would read back as other groups; two-value runs
    // written "a,b" may make it fit, otherwise the list is refused.
    QString normal = normalise(reader.m_lower, reader.m_upper, reader.m_count, false);
    if (normal.size() > OptionMaxLength)
        normal = normalise(reader.m_lower, reader.m_upper, reader.m_count, true);
    if (normal.size() > OptionMaxLength) {
        error = QStringLiteral("รายการกลุ่มยาวเกินกว่า ") + QString::number(OptionMaxLength) +
                QStringLiteral(" ตัวอักษร");
        return;
    }
    // Written only on success.
    lower = reader.m_lower;
    upper = reader.m_upper;
    count = reader.m_count;
    option = normal;
}

// Example: "0-4,5-9" gives count 2 and summary 3; values 0..4 map to 1, 5..9 to 2, and 10..30 to
// 3. rowCount is 3 because upper[2] is 9; shownCount is 3 with the summary, 2 without.
void BuildGroupIndex(GroupBounds &lower, GroupBounds &upper, bool withSummary,
                     GroupIndex &groupIndex, int count, int &total, int &shownCount, int &rowCount)
{
    count = std::clamp(count, 0, MaxGroups);
    const int summary = count + 1;
    total = summary;
    shownCount = withSummary ? summary : count;
    rowCount = count > 0 && upper[count] == MaxGroupValue ? count : summary;
    // Filled first, so any value no group covers falls to the summary group.
    groupIndex.fill(summary);
    for (int j = 1; j <= count; ++j)
        for (int v = std::max(lower[j], 0); v <= std::min(upper[j], MaxGroupValue); ++v)
            groupIndex[v] = j;
    // Writes the caller's arrays at count + 1, at most MaxGroups + 1, which GroupBounds has room
    // for.
    lower[summary] = 0;
    upper[summary] = MaxGroupValue;
}

} // namespace reporting::ScanRep
