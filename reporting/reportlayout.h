#pragma once

#include "reporting/reportfile.h"

#include <QFlags>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

// The report layout file: an INI file beside the report text file that gives the header
// and footer rows, the paper orientation and either the characters per line (text
// reports) or the columns (column reports). Chart fonts live in its section "FontGraph",
// which the chart window keeps and this unit leaves alone.
namespace reporting {

enum class TJxOrientation { jxPortrait, jxLandscape };

// The bands a report view shows.
enum class TRepBand : unsigned { rbHeader = 0x1, rbFooter = 0x2, rbStatus = 0x4 };
Q_DECLARE_FLAGS(TRepBands, TRepBand)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRepBands)

namespace ReportLayout {

inline const QString ReportSection = QStringLiteral("Report");
inline const QString LeftHeaderSection = QStringLiteral("LeftHeader");
inline const QString CenterHeaderSection = QStringLiteral("CenterHeader");
inline const QString RightHeaderSection = QStringLiteral("RightHeader");
inline const QString FooterSection = QStringLiteral("Footer");
inline const QString FontGraphSection = QStringLiteral("FontGraph");

inline const QString HeaderRowsKey = QStringLiteral("HeaderRows");
inline const QString FooterRowsKey = QStringLiteral("FooterRows");
inline const QString DefAlignmentKey = QStringLiteral("DefAlignment");
inline const QString ColCountKey = QStringLiteral("ColCount");
inline const QString ColFormatKey = QStringLiteral("ColFormat");
inline const QString CharCountKey = QStringLiteral("CharCount");
inline const QString OrientationKey = QStringLiteral("Orientation");

inline const QString Portrait = QStringLiteral("PORTRAIT");
inline const QString Landscape = QStringLiteral("LANDSCAPE");

} // namespace ReportLayout

// The layout file of one report: every report form fills one and writes it after the
// report text file; the views' print-without-showing operations read one. Keeps no file
// open between operations. WriteIni and ReadIni raise ReportFileError when the file
// cannot be written or read; a missing key is never an error (the defaults apply).
class TRepIniFile : public QObject {
    Q_OBJECT

public:
    explicit TRepIniFile(QObject *parent = nullptr);

    QString IniFileName() const { return m_iniFileName; }
    void SetIniFileName(const QString &value) { m_iniFileName = value; }
    // Header and footer rows count 0 to 5; larger values are taken as 5.
    int HeaderRows() const { return m_headerRows; }
    void SetHeaderRows(int value);
    int FooterRows() const { return m_footerRows; }
    void SetFooterRows(int value);
    QChar DefAlignment() const { return m_defAlignment; }
    void SetDefAlignment(QChar value) { m_defAlignment = value; }
    // Columns count 0 to 255.
    int ColCount() const { return m_colCount; }
    void SetColCount(int value);
    QString ColFormat() const { return m_colFormat; }
    void SetColFormat(const QString &value) { m_colFormat = value; }
    int CharCount() const { return m_charCount; }
    void SetCharCount(int value) { m_charCount = value; }
    TJxOrientation PaperOrientation() const { return m_orientation; }
    void SetPaperOrientation(TJxOrientation value) { m_orientation = value; }

    // The header and footer lists: the component's own; assigning copies the lines.
    QStringList &LeftHeader() { return m_leftHeader; }
    QStringList &CenterHeader() { return m_centerHeader; }
    QStringList &RightHeader() { return m_rightHeader; }
    QStringList &Footer() { return m_footer; }
    const QStringList &LeftHeader() const { return m_leftHeader; }
    const QStringList &CenterHeader() const { return m_centerHeader; }
    const QStringList &RightHeader() const { return m_rightHeader; }
    const QStringList &Footer() const { return m_footer; }
    void SetLeftHeader(const QStringList &lines) { m_leftHeader = lines; }
    void SetCenterHeader(const QStringList &lines) { m_centerHeader = lines; }
    void SetRightHeader(const QStringList &lines) { m_rightHeader = lines; }
    void SetFooter(const QStringList &lines) { m_footer = lines; }

    // Writes every key of "Report" and all five keys of each header and footer section
    // (row n when n is within the row count and the list has it, else empty), creating the
    // file or replacing those keys; other sections stay. Nothing when IniFileName is empty.
    void WriteIni();
    // Reads the "Report" keys (defaults: 0 rows, ">", 0 columns, empty format, 0
    // characters, portrait) and refills the lists: each header list gets exactly
    // HeaderRows lines, the footer list FooterRows. Nothing when IniFileName is empty.
    void ReadIni();

private:
    QString m_iniFileName;
    int m_headerRows = 0;
    int m_footerRows = 0;
    QChar m_defAlignment = QLatin1Char('>');
    int m_colCount = 0;
    QString m_colFormat;
    int m_charCount = 0;
    QStringList m_leftHeader;
    QStringList m_centerHeader;
    QStringList m_rightHeader;
    QStringList m_footer;
    TJxOrientation m_orientation = TJxOrientation::jxPortrait;
};

// The format of one column of a column report.
struct ColumnFormat {
    CellAlignment alignment = CellAlignment::Left;
    int width = 0; // character positions
};

// Report error numbers of a column layout.
enum class ColumnLayoutError {
    None = 0,
    TooFewEntries = 101, // the format has fewer entries than ColCount
    BadWidth = 102,      // an entry's width is not a number of 0 to 255
    NoLayout = 103       // neither ColCount nor ColFormat in the layout file
};

struct ColFormatResult {
    ColumnLayoutError error = ColumnLayoutError::None;
    std::vector<ColumnFormat> columns; // the columns read before any error
    int totalWidth = 0;                // character positions of those columns
};

// Reads `colCount` entries of a column format: entries separated by "|", the last one
// the whole rest; each a width, after an optional mark ("<", "^", ">", found in that
// order of preference, everything up to it dropped). An entry without a mark takes
// `defAlignment` ("<", ">", "^"; any other keeps the previous column's alignment, left
// for the first). A column count above MaxColumns is outside the format (TooFewEntries).
ColFormatResult ParseColFormat(int colCount, const QString &colFormat, QChar defAlignment);

// What the column view takes from a layout file.
struct ColumnLayout {
    ColFormatResult format;
    QChar defAlignment = QLatin1Char('<');
    int colCount = 0;
    TJxOrientation orientation = TJxOrientation::jxPortrait;
};

// Reads the column part of a layout file with the column view's defaults (DefAlignment
// "<", ColCount 0, no format): NoLayout when it has neither ColCount nor ColFormat
// (a missing or unreadable file included), otherwise the result of ParseColFormat.
ColumnLayout ReadColumnLayout(const QString &iniPath);

// The orientation a view takes from the text of "Orientation": landscape when it is
// "LANDSCAPE" in any case, portrait otherwise.
TJxOrientation ViewOrientation(const QString &value);

} // namespace reporting
