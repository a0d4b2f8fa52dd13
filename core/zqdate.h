#pragma once

#include <QString>

#include <stdexcept>

// Thai dates for every entry form and report. Stored dates are day numbers counted from
// 30 December 1899; a date on or before 22281 (31 December 1960) is no date and shows as
// empty text. Users type day, month and a two-digit year counted from Buddhist era 2500
// (the short year: Christian year - 1957), with digits, a Thai month abbreviation and
// separators, or as "+n"/"-n" days from a base date.
namespace ZqDate {

constexpr double NoDate = 22281.0;   // 31 December 1960, and what an empty text reads as
constexpr double ParseFailed = -1.0; // the date a failed parse gives

// Raised by the encoding routines for a day, month or year that makes no calendar date.
class DateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Day numbers and calendar dates (years 1 to 9999). DecodeDate is false for a value that
// names no such date (NaN, out of range); the time of day is ignored.
bool DecodeDate(double date, int &year, int &month, int &day);
double EncodeDate(int year, int month, int day); // raises DateError
bool TryEncodeDate(int year, int month, int day, double &date);

// The month abbreviations ("มค.", ... "มีค", "เมษ", "มิย" without a dot) and full names,
// month 1 to 12; empty for any other number.
QString MonthAbbreviation(int month);
QString MonthName(int month);

// True when Year + 1 is divisible by 4: the Christian rule for a Buddhist-era year, full
// or short. There is no century rule.
bool IsLeapYear4(int year);
// The last day of the date's month, the leap-year row chosen by IsLeapYear4.
double LastDayOfMonth(double date);

// Day, month and short year of a date (all 0 when it names no date).
void DecodeThaiDate(double date, int &day, int &month, int &shortYear);
// The date of Christian year shortYear + 1957; raises DateError for an impossible date.
double EncodeThaiDate(int day, int month, int shortYear);

// Parses a typed date. On entry `date` is the base date (0 for none) that completes
// missing parts and anchors "+n"/"-n"; on return it is the date, or ParseFailed with the
// Thai reason in `errorText`. On success `text` is rewritten in `style` (0, 1 or 2; other
// styles leave it as typed); on failure it is left alone. Never raises.
void ParseThaiDate(QString &text, double &date, QString &errorText, int style);

// NoDate for an empty text; otherwise the parse with base NoDate and style 1, ParseFailed on
// any error.
double ThaiTextToDate(const QString &text);

// The text of a date in style 0 to 4:
//   0 "5 มกราคม 2567"   1 "5 มค. 67"   2 "5มค.67"   3 "มค. 67"   4 "5 มค."
// Empty for no date (<= NoDate) and for any other style; "-" for a value that names no date.
void ThaiDateText(int style, QString &text, double date);
QString ThaiDateText(int style, double date);

// The check run when a date field is left: parse the text against the previous date,
// check it against [min, max], and rewrite it in style 1. A parse error shows its message
// and restores the previous date (the default when there was none); a date out of range
// shows the range warning and takes the default. An empty text takes the default unless
// `permitEmpty`.
void ValidateDateText(QString &text, double &date, bool permitEmpty, double min, double max,
                      double defaultDate);

} // namespace ZqDate
