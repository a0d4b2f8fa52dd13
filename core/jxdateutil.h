#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The text forms and the tolerant reader behind the date edit controls. These work with
// Buddhist-era years written in full (2567) or as two digits (67) and read what the user
// typed in many shapes: "050167", "5 มค.67", "5/1/2567", "+7". Conversions that fail raise
// ZqDate::DateError; NormalizeDateText turns that into its Failed flag.
namespace jxDateUtil {

// The text form of a date edit, in this order.
enum class TDateType { Compact, Full, NumCompact, NumFull };

// Month lengths of an ordinary year, January first (the edits step months with them).
constexpr std::array<int, 12> MonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The 24 month names the edits read and write: twelve abbreviations ("มีค." and "มิย."
// with a dot, "เมย." for April), then the twelve full names.
const QStringList &MonthNameList();

// The date in the form:  Compact "5 มค. 67", Full "5 มกราคม 2567", NumCompact "5/1/67",
// NumFull "5/1/2567" (day and month without leading zeros). Empty for a value that names
// no date.
void FormatDateByType(TDateType dateType, QString &text, double date);

// Reads a text in any of the four forms back into a date; raises ZqDate::DateError.
double ParseDayMonthYearText(const QString &text);

// Turns what the user typed into a date text of the given form, with the last good text
// as the base for missing parts and "+n"/"-n". On failure `failed` is set and `text` is the
// base date in that form. The first form takes today from the system clock; the second
// takes it as a day number.
void NormalizeDateText(bool &failed, const QString &lastGood, const QString &typed, QString &text,
                       TDateType dateType);
void NormalizeDateText(bool &failed, const QString &lastGood, const QString &typed, QString &text,
                       TDateType dateType, double today);

// Sets `text` to the month number (1-12) of a month name of the list, Latin letters
// compared in upper case; leaves it unchanged when no name matches.
void MonthNumberFromName(const QString &name, QString &text);
// The Christian year of a Buddhist-era year; 0 to 99 count from 2500.
void YearTextFromBE(int year, QString &text);
bool IsNotWholeNumber(const QString &text);
// True when the text has no digit; otherwise `firstDigit` is the 1-based position of the
// first one.
bool HasNoDigit(const QString &text, int &firstDigit);
// Head: the characters before 1-based position `at`; tail: the rest.
void SplitText(const QString &text, int at, QString &head, QString &tail);

} // namespace jxDateUtil
