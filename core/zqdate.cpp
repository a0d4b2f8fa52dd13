/*
 * Converts between day counts held in doubles and Thai dates whose years are short Buddhist years
 * counted from 2500, and parses and formats typed dates. DecodeDate and TryEncodeDate map counts
 * to Christian dates through Qt's Julian day; DecodeThaiDate and EncodeThaiDate apply the
 * 1957-year offset between short and Christian years. ParseThaiDate either moves a base date by a
 * signed day count or reads text with scanParts driving the TypedDate checker, fills left-out
 * parts from the base, and may rewrite the text. ValidateDateText wraps parsing with range checks,
 * messages and fallbacks for an entry field.
 */
#include "core/zqdate.h"

#include "core/messages.h"
#include "core/typedyear.h"
#include "core/zqutilnumbers.h"

#include <QDate>

#include <array>
#include <cmath>

namespace ZqDate {

namespace {

constexpr qint64 kJulianDayOfZero = 2415019; // 30 December 1899

const std::array<QString, 12> &abbreviations()
{
    static const std::array<QString, 12> list = {
        QStringLiteral("มค."), QStringLiteral("กพ."), QStringLiteral("มีค"),  QStringLiteral("เมษ"),
        QStringLiteral("พค."), QStringLiteral("มิย"),  QStringLiteral("กค."), QStringLiteral("สค."),
        QStringLiteral("กย."), QStringLiteral("ตค."), QStringLiteral("พย."), QStringLiteral("ธค.")};
    return list;
}

const std::array<QString, 12> &fullNames()
{
    static const std::array<QString, 12> list = {
        QStringLiteral("มกราคม"),  QStringLiteral("กุมภาพันธ์"),  QStringLiteral("มีนาคม"),
        QStringLiteral("เมษายน"),  QStringLiteral("พฤษภาคม"),  QStringLiteral("มิถุนายน"),
        QStringLiteral("กรกฎาคม"), QStringLiteral("สิงหาคม"),   QStringLiteral("กันยายน"),
        QStringLiteral("ตุลาคม"),   QStringLiteral("พฤศจิกายน"), QStringLiteral("ธันวาคม")};
    return list;
}

// Days per month for common (row 0) and leap (row 1) years; index 0 is unused so months index 1 to
// 12 directly.
constexpr int kMonthDays[2][13] = {
    {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

// The length of a month of a short (or full Buddhist-era) year.
int monthLength(int year, int month)
{
    // Short year 67 (2024) gives 68 % 4 == 0, so February here has 29 days.
    return kMonthDays[IsLeapYear4(year) ? 1 : 0][month];
}

const QString &msgFormat()
{
    static const QString s = QStringLiteral("รูปแบบวันที่ผิดจาก ววดดปป");
    return s;
}

// Step by step reader of a typed date: day, month and short year, each checked as soon as
// it is set, in the order ววดดปป.
class TypedDate {
public:
    int day = 0;
    int month = 0;
    int year = 0;
    QString error;

    // A number goes to the first unset part in order: day, then month, then year; the year is only
    // reached once a month, numeric or word, is set.
    void setNumber(int n)
    {
        if (day == 0)
            setDay(n);
        else if (month != 0)
            setYear(n);
        else
            setMonth(n);
    }

    void setWord(QString word)
    {
        if (month != 0) {
            error = msgFormat();
            return;
        }
        // One or two letters get a dot so they can match the three-character dotted abbreviations,
        // since the scan hands over at most three letters.
        if (word.size() <= 2)
            word += QLatin1Char('.');
        for (int m = 1; m <= 12; ++m) {
            if (abbreviations()[std::size_t(m - 1)] == word) {
                setMonth(m);
                return;
            }
        }
        error = QStringLiteral("คำย่อของชื่อเดือนผิดครับ");
    }

    void setDay(int n)
    {
        int limit = 31;
        // Until the year is known the leap row is used, so 29 February passes here; setYear calls
        // setDay again to check it against the real year.
        if (month != 0)
            limit = year != 0 ? monthLength(year, month) : kMonthDays[1][month];
        if (n == 0 || n > limit)
            error = QStringLiteral("วันที่เกินค่ากำหนดในเดือนนั้นๆ");
        else
            day = n;
    }

    void setMonth(int m)
    {
        if (m == 0 || m > 12) {
            error = QStringLiteral("เดือนมีค่าตั้งแต่ 1-12 เท่านั้น");
            return;
        }
        month = m;
        if (day != 0)
            setDay(day);
    }

    void setYear(int y)
    {
        if (y == 0 || y >= 100) {
            error = QStringLiteral("ปีมีค่าระหว่าง 1-99");
            return;
        }
        year = y;
        if (day != 0)
            setDay(day);
    }
};

bool isDateLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= 0x0E01 && u <= 0x0E39) ||
           (u >= 0x0E40 && u <= 0x0E4C);
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

void skipSpaces(const QString &text, qsizetype &i)
{
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
}

// The scan of the parts (day, month word or number, short year) up to the year.
void scanParts(const QString &text, TypedDate &t)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (t.error.isEmpty() && t.year == 0) {
        skipSpaces(text, i);
        // After the first part, one character that is neither letter nor digit may separate parts,
        // with spaces around it, so 15/3/66, 15-3-66 and 15 3 66 read alike.
        if ((t.day != 0 || t.month != 0) && i < n && !isDateLetter(text[i]) && !isDigit(text[i])) {
            ++i; // one separator between parts
            skipSpaces(text, i);
        }
        if (i >= n)
            break;
        // With day and month set, all following digits form the year: 15/3/2566 gives year text
        // 2566 and short year 66.
        if (isDigit(text[i]) && t.day != 0 && t.month != 0) {
            // The year takes every digit that follows: two for the short year, four for
            // the Buddhist year in full.
            const qsizetype start = i;
            while (i < n && isDigit(text[i]))
                ++i;
            int shortYear = 0;
            t.error = ShortYearFromDigits(text.mid(start, i - start), shortYear);
            if (t.error.isEmpty())
                t.setYear(shortYear);
        } else if (isDigit(text[i])) {
            // Day and month take at most two digits, so 150366 reads as day 15, month 03 and year
            // 66.
            int value = text[i].unicode() - u'0';
            ++i;
            if (i < n && isDigit(text[i])) {
                value = value * 10 + (text[i].unicode() - u'0');
                ++i;
            }
            t.setNumber(value);
        } else if (isDateLetter(text[i])) {
            const qsizetype start = i;
            // At most three letters are taken; leftover letters are read as another month word,
            // which fails because the month is then set.
            while (i < n && i - start < 3 && isDateLetter(text[i]))
                ++i;
            t.setWord(text.mid(start, i - start));
        } else {
            t.error = msgFormat();
        }
    }
}

} // namespace

bool DecodeDate(double date, int &year, int &month, int &day)
{
    if (!std::isfinite(date) || std::fabs(date) > 3.0e6)
        return false;
    const QDate q = QDate::fromJulianDay(qint64(std::trunc(date)) + kJulianDayOfZero);
    int y = 0, m = 0, d = 0;
    q.getDate(&y, &m, &d);
    if (!q.isValid() || y < 1 || y > 9999)
        return false;
    year = y;
    month = m;
    day = d;
    return true;
}

bool TryEncodeDate(int year, int month, int day, double &date)
{
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return false;
    // Whole days counted from kJulianDayOfZero; 1 January 1900 gives 2.
    date = double(QDate(year, month, day).toJulianDay() - kJulianDayOfZero);
    return true;
}

double EncodeDate(int year, int month, int day)
{
    double date = 0.0;
    if (!TryEncodeDate(year, month, day, date))
        throw DateError("Invalid argument to date encode");
    return date;
}

QString MonthAbbreviation(int month)
{
    return month >= 1 && month <= 12 ? abbreviations()[std::size_t(month - 1)] : QString();
}

QString MonthName(int month)
{
    return month >= 1 && month <= 12 ? fullNames()[std::size_t(month - 1)] : QString();
}

bool IsLeapYear4(int year)
{
    // Buddhist year 2567 (2024) gives 2568 % 4 == 0, as does short year 67; century years are not
    // exempted.
    return (year + 1) % 4 == 0;
}

double LastDayOfMonth(double date)
{
    int y = 0, m = 0, d = 0;
    if (!DecodeDate(date, y, m, d))
        return date;
    // Christian years 1 to 99 are taken as 1901 to 1999, as in DecodeThaiDate; an undecodable
    // count is returned unchanged.
    const int christian = y < 100 ? 1900 + y : y;
    double last = 0.0;
    // The four-year rule and the calendar part ways in 2100; the calendar's last day wins.
    if (!TryEncodeDate(y, m, monthLength(christian + 543, m), last))
        last = EncodeDate(y, m, QDate(y, m, 1).daysInMonth());
    return last;
}

void DecodeThaiDate(double date, int &day, int &month, int &shortYear)
{
    int y = 0, m = 0, d = 0;
    if (!DecodeDate(date, y, m, d)) {
        day = month = shortYear = 0;
        return;
    }
    if (y < 100)
        y += 1900;
    day = d;
    month = m;
    // Short year is the Christian year minus 1957 (Buddhist years run 543 ahead, less 2500): 15
    // March 2023 gives 15, 3, 66; results outside 1-99 are not clamped.
    shortYear = y - 1957;
}

QString ShortYearFromDigits(const QString &digits, int &shortYear)
{
    int value = 0;
    // Any non-digit, a sign included, gives the format message before the length is looked at;
    // empty text also falls to the format message.
    for (QChar c : digits) {
        if (!isDigit(c))
            return msgFormat();
        value = value * 10 + (c.unicode() - u'0');
    }
    if (digits.size() == 1 || digits.size() == 2) {
        if (value == 0)
            return QStringLiteral("ปีมีค่าระหว่าง 1-99");
        shortYear = value;
        return {};
    }
    if (digits.size() != 4)
        return msgFormat();
    if (value < 2501 || value > 2599)
        return QStringLiteral("ปีมีค่าระหว่าง 2501-2599");
    shortYear = value - 2500;
    return {};
}

double EncodeThaiDate(int day, int month, int shortYear)
{
    return EncodeDate(shortYear + 1957, month, day);
}

void ParseThaiDate(QString &text, double &date, QString &errorText, int style)
{
    // The incoming date is the base for relative input and for left-out parts.
    const double base = date;
    const bool haveBase = base > 0; // false for NaN too
    TypedDate t;
    bool relative = false;

    // +n or -n moves the base by n days when the token after the sign is an integer below 1000;
    // other text falls through to scanParts, where a leading sign is a format error.
    if (haveBase && (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')))) {
        int pos = 1;
        QString sign, number;
        ScanUnit::TokenKind signKind, numberKind;
        ZqUtil::NextOptionToken(text, pos, sign, signKind);
        ZqUtil::NextOptionToken(text, pos, number, numberKind);
        const int n = ZqUtil::StrToIntDef0(number);
        if (numberKind == ScanUnit::TokenKind::Integer && n < 1000) {
            const double moved = sign == QLatin1String("-") ? base - n : base + n;
            DecodeThaiDate(moved, t.day, t.month, t.year);
            relative = true;
        }
    }

    if (!relative) {
        scanParts(text, t);
        // A month without a day, as with a lone month word, is refused.
        if (t.error.isEmpty() && t.month != 0 && t.day == 0)
            t.error = msgFormat();
        // Day only, or day and month, take the missing parts from the base: 15 typed against a
        // base of 3 March 66 gives 15 March 66.
        if (t.error.isEmpty() && t.year == 0) {
            if (!haveBase) {
                t.error = QStringLiteral("รูปแบบการป้อนวันที่ผิดจากที่กำหนด ววดดปป");
            } else {
                int bd = 0, bm = 0, by = 0;
                DecodeThaiDate(base, bd, bm, by);
                t.year = by;
                if (t.day == 0)
                    t.day = bd;
                if (t.month == 0)
                    t.month = bm;
                if (t.month < 1 || t.month > 12 || t.day > monthLength(t.year, t.month))
                    t.error = QStringLiteral("วันที่ค่ามากกว่าที่จะมีได้ในเดือนนั้นๆ");
            }
        }
    }

    double result = 0.0;
    // The four-year rule of the month table is wider than the calendar only outside the
    // short years 1-99 (29 February 2100 from a base date); that is a day too many.
    if (t.error.isEmpty() && !TryEncodeDate(t.year + 1957, t.month, t.day, result))
        t.error = QStringLiteral("วันที่ค่ามากกว่าที่จะมีได้ในเดือนนั้นๆ");

    errorText = t.error;
    if (!t.error.isEmpty()) {
        date = ParseFailed;
        return;
    }
    date = result;
    // On success styles 0 to 2 rewrite the typed text in that display form; on failure the text
    // stays as typed.
    if (style <= 2 && style >= 0)
        ThaiDateText(style, text, date);
}

double ThaiTextToDate(const QString &text)
{
    if (text.isEmpty())
        return NoDate;
    QString copy = text;
    double date = NoDate;
    QString error;
    ParseThaiDate(copy, date, error, 1);
    return error.isEmpty() ? date : ParseFailed;
}

void ThaiDateText(int style, QString &text, double date)
{
    // Dates at or below NoDate and styles outside 0 to 4 give empty text; an undecodable count
    // gives a dash.
    if (date <= NoDate || style < 0 || style > 4) {
        text.clear();
        return;
    }
    int day = 0, month = 0, shortYear = 0;
    int y = 0, m = 0, d = 0;
    if (!DecodeDate(date, y, m, d)) {
        text = QStringLiteral("-");
        return;
    }
    DecodeThaiDate(date, day, month, shortYear);
    const QString &abbr = abbreviations()[std::size_t(month - 1)];
    // For 15 March 2023: style 0 gives day, full month name and 2566; 1 gives 15, abbreviation and
    // 66 with spaces; 2 the same without spaces; 3 month and year; 4 day and month.
    switch (style) {
    case 0:
        text = QString::number(day) + QLatin1Char(' ') + fullNames()[std::size_t(month - 1)] +
               QLatin1Char(' ') + QString::number(shortYear + 2500);
        break;
    case 1:
        text = QString::number(day) + QLatin1Char(' ') + abbr + QLatin1Char(' ') +
               QString::number(shortYear);
        break;
    case 2:
        text = QString::number(day) + abbr + QString::number(shortYear);
        break;
    case 3:
        text = abbr + QLatin1Char(' ') + QString::number(shortYear);
        break;
    case 4:
        text = QString::number(day) + QLatin1Char(' ') + abbr;
        break;
    }
}

QString ThaiDateText(int style, double date)
{
    QString text;
    ThaiDateText(style, text, date);
    return text;
}

void ValidateDateText(QString &text, double &date, bool permitEmpty, double min, double max,
                      double defaultDate)
{
    using core::Beep;
    using core::Buttons;
    using core::MessageKind;
    using core::messages;

    // Empty text skips parsing; the current date is the base, so a partly typed entry completes
    // from the previous value.
    if (!text.isEmpty()) {
        QString typed = text;
        double parsed = date;
        QString error;
        ParseThaiDate(typed, parsed, error, 1);
        if (!error.isEmpty()) {
            // A parse error restores the text from the current date, or from defaultDate when the
            // date is 0, before the error message.
            if (date == 0)
                date = defaultDate;
            text = ThaiDateText(1, date);
            messages().beep(Beep::Default);
            messages().message({MessageKind::Error, QString(), error, Buttons::Ok});
        } else if (parsed < min || parsed > max) {
            date = defaultDate;
            text = ThaiDateText(1, defaultDate);
            messages().beep(Beep::Default);
            messages().message({MessageKind::Warning, QString(),
                                QStringLiteral("วันที่ค่าออกนอกพิสัยที่กำหนด !"), Buttons::Ok});
        } else {
            date = parsed;
            text = typed;
        }
    }
    // Only when empty input is not allowed is the text filled, from the date or, when that is
    // NoDate or 0, from defaultDate.
    if (text.isEmpty() && !permitEmpty) {
        if (date == NoDate || date == 0)
            date = defaultDate;
        text = ThaiDateText(1, date);
    }
}

} // namespace ZqDate
