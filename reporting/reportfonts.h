#pragma once

#include <QString>

// The report fonts: one family at three sizes with a common line-height factor, kept in
// "Report.ini" of the program folder so every workstation and every program draws reports
// alike. Every program loads them at start; both report views read the loaded values.
namespace reporting {

// The values in force in this program.
struct ReportFontSettings {
    static constexpr int NameMaxLength = 20;

    QString ReportFontName = QStringLiteral("AngsanaUPC");
    int ReportFontSize1 = 16;
    int ReportFontSize2 = 14;
    int ReportFontSize3 = 12;
    float ReportHeightFactor = 0.80f; // "HeightFactor" / 100
};

// The program's copy (one per program).
ReportFontSettings &reportFonts();

namespace ReportFonts {

inline const QString FileName = QStringLiteral("Report.ini");
inline const QString FontSection = QStringLiteral("Font");
inline const QString DefaultSection = QStringLiteral("Default");

// Built-in defaults, written where the file has no value.
inline const QString BuiltInName = QStringLiteral("AngsanaUPC");
constexpr int BuiltInSize1 = 16;
constexpr int BuiltInSize2 = 14;
constexpr int BuiltInSize3 = 12;
constexpr int BuiltInHeightFactor = 80; // percent

// Reads the five values of "Font"; a value missing there is taken from "Default" (and
// "Font" is not written); one missing in both gets its built-in default written into both
// sections. A value of 0 or less, or an empty name, counts as missing. Remembers the path
// for the routines below. False when the file could not be written (the values are still
// set).
bool LoadReportFonts(const QString &iniPath, ReportFontSettings &fonts = reportFonts());

// Writes the five values into "Font" of the remembered file; the height factor as a whole
// percent (halves to the even neighbour). False when nothing was loaded yet or the file
// could not be written.
bool SaveReportFonts(const ReportFontSettings &fonts = reportFonts());

// Reads "Default" of the remembered file into the values; a missing value is written into
// "Default" with its built-in default ("Font" is not touched).
bool LoadDefaultReportFonts(ReportFontSettings &fonts = reportFonts());

// The file the last load used.
QString RememberedPath();

} // namespace ReportFonts

} // namespace reporting
