#pragma once

#include <QString>
#include <QtGlobal>

// Number rounding and formatting with the rules the reports and entry forms were built on
// (Delphi's Round, FormatFloat and fixed-point conversion). Two rounding rules live side
// by side on purpose: Round takes halves to the even neighbour, while text formatting
// takes them away from zero, as users reading a printed figure expect.
namespace core {

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
// A value beyond the 64-bit range is clamped to it; NaN gives 0.
qint64 Round(double value);

// Formats a number with a Delphi-style format: sections "positive;negative;zero";
// placeholders "0" (a digit, zero when there is none) and "#" (a digit or nothing); the
// first "." places the decimal point; any "," asks for thousands separators; text in
// single or double quotes and any other character is copied. The value is first taken to
// 15 significant digits, then rounded half away from zero at the last placeholder.
// A negative value under a format with no negative section gets "-" in front; a value that
// rounds to zero uses the zero section when there is one and never shows a sign.
// An empty format, or a value of more than 18 integer digits, gives FloatToStr's text.
QString FormatFloat(const QString &format, double value);

// The fixed form of number entry: at least one integer digit, exactly `decimals` digits
// after "." (0 to 18), no thousands separators, rounded half away from zero at 15
// significant digits. Values of 1e15 or more in magnitude get FloatToStr's text.
QString FormatFixed(double value, int decimals);

// The general form: up to 15 significant digits without trailing zeros, in exponent form
// ("1.5E20", "1E-5") when the value has more than 15 integer digits or is below 0.0001.
QString FloatToStr(double value);

} // namespace core
