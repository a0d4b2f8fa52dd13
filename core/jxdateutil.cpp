/*
 * Formats date numbers as Thai texts with Buddhist years and reads such texts back.
 * FormatDateByType writes four styles, and ParseDayMonthYearText reads day, month and year tokens
 * from ScanUnit. NormalizeDateText turns what the user typed (a signed day offset, a text with
 * month names, or bare digits) into a date relative to the last good text or today, then rewrites
 * the text in the chosen style. Failures raise DateError inside and are caught only in
 * NormalizeDateText, which sets failed and shows the reference date. Year texts passed to convert
 * are Christian years; positions are one-based.
 */
#include "core/jxdateutil.h"

#include "core/scanunit.h"
#include "core/typedyear.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"

#include <QDate>

#include <algorithm>

namespace jxDateUtil {

using ScanUnit::TokenKind;
using ZqDate::DateError;

namespace {

// The framework's conversion of day, month and year texts (in that order, as every date
// format the system sets); raises for anything that is not a calendar date.
double convert(const QString &day, const QString &month, const QString &year)
{
    int d = 0, m = 0, y = 0;
    if (!ZqUtil::TryStrToInt(day, d) || !ZqUtil::TryStrToInt(month, m) ||
        !ZqUtil::TryStrToInt(year, y))
        throw DateError("Invalid date");
    return ZqDate::EncodeDate(y, m, d);
}

double systemToday()
{
    // When today cannot be encoded, 0.0 is returned.
    double today = 0.0;
    const QDate now = QDate::currentDate();
    ZqDate::TryEncodeDate(now.year(), now.month(), now.day(), today);
    return today;
}

void decodeOrRaise(double date, int &year, int &month, int &day)
{
    if (!ZqDate::DecodeDate(date, year, month, day))
        throw DateError("Invalid date");
}

// A word token with a "." right after it takes the point along (so "มค." and "มค.67"
// read as the abbreviation followed by what comes next).
void takeFollowingPoint(const QString &text, int &position, QString &word)
{
    // position is one-based and stands one past the token, so text[position - 1] is the character
    // just after it; the first test keeps that index inside the text.
    if (position <= text.size() && text[position - 1] == QLatin1Char('.')) {
        word += QLatin1Char('.');
        ++position;
    }
}

// The Christian year of digits typed as a year, by the one rule of the typed dates (two
// digits the short year, four the Buddhist year); raises for anything else.
void yearTextFromDigits(const QString &digits, QString &text)
{
    int shortYear = 0;
    if (!ZqDate::ShortYearFromDigits(digits, shortYear).isEmpty())
        throw DateError("Invalid year");
    YearTextFromBE(shortYear, text);
}

bool isWord(TokenKind kind)
{
    return kind == TokenKind::Identifier || kind == TokenKind::Keyword;
}

} // namespace

const QStringList &MonthNameList()
{
    // The first twelve entries are the abbreviations and the next twelve the full names, so entry
    // p is month p + 1 or p - 11.
    static const QStringList list = {
        QStringLiteral("มค."),     QStringLiteral("กพ."),      QStringLiteral("มีค."),
        QStringLiteral("เมย."),    QStringLiteral("พค."),      QStringLiteral("มิย."),
        QStringLiteral("กค."),     QStringLiteral("สค."),      QStringLiteral("กย."),
        QStringLiteral("ตค."),     QStringLiteral("พย."),      QStringLiteral("ธค."),
        QStringLiteral("มกราคม"),  QStringLiteral("กุมภาพันธ์"),  QStringLiteral("มีนาคม"),
        QStringLiteral("เมษายน"),  QStringLiteral("พฤษภาคม"),  QStringLiteral("มิถุนายน"),
        QStringLiteral("กรกฎาคม"), QStringLiteral("สิงหาคม"),   QStringLiteral("กันยายน"),
        QStringLiteral("ตุลาคม"),   QStringLiteral("พฤศจิกายน"), QStringLiteral("ธันวาคม")};
    return list;
}

void FormatDateByType(TDateType dateType, QString &text, double date)
{
    int y = 0, m = 0, d = 0;
    if (!ZqDate::DecodeDate(date, y, m, d)) {
        text.clear();
        return;
    }
    const int be = y + 543;
    // The short year is the last two Buddhist digits: 2024 becomes 2567, shown as "67".
    const QString yy = QStringLiteral("%1").arg(be % 100, 2, 10, QLatin1Char('0'));
    const QString day = QString::number(d);
    switch (dateType) {
    case TDateType::Compact:
        // For the 5th of January 2024, the numeric styles give "5/1/67" and "5/1/2567".
        text = day + QLatin1Char(' ') + MonthNameList()[m - 1] + QLatin1Char(' ') + yy;
        break;
    case TDateType::Full:
        text = day + QLatin1Char(' ') + MonthNameList()[m + 11] + QLatin1Char(' ') +
               QString::number(be);
        break;
    case TDateType::NumCompact:
        text = day + QLatin1Char('/') + QString::number(m) + QLatin1Char('/') + yy;
        break;
    case TDateType::NumFull:
        text = day + QLatin1Char('/') + QString::number(m) + QLatin1Char('/') + QString::number(be);
        break;
    }
}

double ParseDayMonthYearText(const QString &text)
{
    QString day, month, year, token;
    TokenKind kind = TokenKind::End;
    int position = 1;
    for (;;) {
        ScanUnit::NextDateToken(text, position, token, kind);
        if (kind == TokenKind::End)
            break;
        // A month name sets the month whenever it appears; integers fill day, month and year in
        // that order, and any further integer is ignored.
        if (isWord(kind)) {
            takeFollowingPoint(text, position, token);
            MonthNumberFromName(token, month);
        } else if (kind == TokenKind::Integer) {
            if (day.isEmpty())
                day = token;
            else if (month.isEmpty())
                month = token;
            else if (year.isEmpty())
                YearTextFromBE(ZqUtil::StrToIntDef0(token), year);
        }
    }
    return convert(day, month, year);
}

void NormalizeDateText(bool &failed, const QString &lastGood, const QString &typed, QString &text,
                       TDateType dateType)
{
    NormalizeDateText(failed, lastGood, typed, text, dateType, systemToday());
}

void NormalizeDateText(bool &failed, const QString &lastGood, const QString &typed, QString &text,
                       TDateType dateType, double today)
{
    QString good = lastGood;
    // Without a last good text, today is written in the abbreviated "d/month/BE year" form so that
    // the same parser reads it back.
    if (good.isEmpty()) {
        int y = 0, m = 0, d = 0;
        if (ZqDate::DecodeDate(today, y, m, d))
            good = QString::number(d) + QLatin1Char('/') + MonthNameList()[m - 1] +
                   QLatin1Char('/') + QString::number(y + 543);
    }
    double base = today;
    try {
        base = ParseDayMonthYearText(good);
    } catch (const DateError &) {
        // An unreadable last good text falls back to today as the reference date.
        base = today;
    }

    const QString t = typed.trimmed();
    try {
        double result = 0.0;
        if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) {
            int n = 0;
            if (!ZqUtil::TryStrToInt(t.mid(1), n))
                throw DateError("No number after the sign");
            // "+3" is three days after the reference date and "-10" ten days before it; the decode
            // check rejects a result outside the calendar.
            result = t.startsWith(QLatin1Char('+')) ? base + n : base - n;
            int y = 0, m = 0, d = 0;
            decodeOrRaise(result, y, m, d);
        } else if (IsNotWholeNumber(t)) {
            QString day, month, year, token;
            TokenKind kind = TokenKind::End;
            int position = 1;
            for (;;) {
                ScanUnit::NextDateToken(t, position, token, kind);
                if (kind == TokenKind::End)
                    break;
                if (isWord(kind)) {
                    takeFollowingPoint(t, position, token);
                    int firstDigit = 0;
                    if (HasNoDigit(token, firstDigit)) {
                        MonthNumberFromName(token, month);
                    } else {
                        // Letters run straight into the year, as in "มค67".
                        QString letters, digits;
                        SplitText(token, firstDigit, letters, digits);
                        // Only ASCII digits count toward the year, and anything after them is
                        // dropped.
                        qsizetype run = 0;
                        while (run < digits.size() && digits[run].isDigit() &&
                               digits[run].unicode() < 0x80)
                            ++run;
                        MonthNumberFromName(letters, month);
                        yearTextFromDigits(digits.left(run), year);
                    }
                } else if (kind == TokenKind::Integer) {
                    if (day.isEmpty())
                        day = token;
                    else if (month.isEmpty())
                        month = token;
                    else if (year.isEmpty())
                        yearTextFromDigits(token, year);
                }
            }
            // A date typed without a year takes the year of the reference date.
            if (year.isEmpty()) {
                int y = 0, m = 0, d = 0;
                decodeOrRaise(base, y, m, d);
                year = QString::number(y);
            }
            result = convert(day, month, year);
        } else {
            int y = 0, m = 0, d = 0;
            decodeOrRaise(base, y, m, d);
            QString day, month, year = QString::number(y);
            // Bare digits are taken as day, then month, then year. "5" is the 5th of the reference
            // month, "0503" is 5 March of the reference year, "050367" is 5 March 2024, and "123"
            // is day 12 of month 3.
            if (t.size() <= 2) {
                day = t;
                month = QString::number(m);
            } else if (t.size() > 4) {
                day = t.left(2);
                month = t.mid(2, 2);
                yearTextFromDigits(t.mid(4), year);
            } else {
                day = t.left(2);
                month = t.mid(2);
            }
            result = convert(day, month, year);
        }
        failed = false;
        FormatDateByType(dateType, text, result);
    } catch (const DateError &) {
        failed = true;
        // On failure the text reverts to the reference date, that is the last good text or today.
        FormatDateByType(dateType, text, base);
    }
}

void MonthNumberFromName(const QString &name, QString &text)
{
    QString upper = name;
    // Only ASCII letters are uppercased, so Thai names must match exactly, their point included;
    // an unknown name leaves text unchanged.
    for (QChar &c : upper)
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    const qsizetype p = MonthNameList().indexOf(upper);
    if (p >= 0)
        text = QString::number(p < 12 ? p + 1 : p - 11);
}

void YearTextFromBE(int year, QString &text)
{
    // 0 to 99 are short Buddhist years: both 67 and 2567 give "2024".
    if (year >= 0 && year <= 99)
        year += 2500;
    text = QString::number(year - 543);
}

bool IsNotWholeNumber(const QString &text)
{
    int ignored = 0;
    return !ZqUtil::TryStrToInt(text, ignored);
}

bool HasNoDigit(const QString &text, int &firstDigit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
            // firstDigit is one-based and counts only ASCII digits; it is left unchanged when
            // there are none.
            firstDigit = int(i) + 1;
            return false;
        }
    }
    return true;
}

void SplitText(const QString &text, int at, QString &head, QString &tail)
{
    // at is one-based and clamped, so 0 or 1 gives an empty head; for "มค67" with at 3 the head
    // holds the two letters and the tail is "67".
    const qsizetype cut = std::clamp<qsizetype>(at - 1, 0, text.size());
    head = text.left(cut);
    tail = text.mid(cut);
}

} // namespace jxDateUtil
