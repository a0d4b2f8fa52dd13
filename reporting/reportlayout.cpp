/*
 * Reads and writes the report layout INI file and parses its column format. TRepIniFile keeps the
 * layout in memory: its setters clamp the counts, WriteIni writes every field and commits with
 * UpdateFile, and ReadIni replaces every field from the file. ParseColFormat turns the
 * "|"-separated format into column alignments and widths; ReadColumnLayout reads the column view's
 * keys and passes them to it. Each operation opens its own IniFile from the path.
 */
#include "reporting/reportlayout.h"

#include "core/inifile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace reporting {

namespace {

using namespace ReportLayout;

// In the same order as the lists in WriteIni, so one index picks both a band's section and its
// lines.
const QString *const BandSections[] = {&LeftHeaderSection, &CenterHeaderSection,
                                       &RightHeaderSection, &FooterSection};

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Both helpers throw ReportFileError with the path in native separators and never return.
[[noreturn]] void raiseUnreadable(const QString &path)
{
    throw ReportFileError(
        QStringLiteral("ไม่สามารถอ่านไฟล์เก็บรายละเอียดรายงานได้ \"%1\"").arg(shownPath(path)));
}

[[noreturn]] void raiseUnwritable(const QString &path)
{
    throw ReportFileError(
        QStringLiteral("ไม่สามารถบันทึกแฟ้มเก็บรายละเอียดรายงาน \"%1\" ได้ครับ").arg(shownPath(path)));
}

// Row n (from 1) of a band list for writing: empty beyond the row count or the list.
QString bandRow(const QStringList &lines, int rows, int n)
{
    // Lines {"A","B","C"} with rows 2 give "A" and "B" for n 1 and 2, then empty from n 3 on.
    return n <= rows && n <= lines.size() ? lines.at(n - 1) : QString();
}

QStringList readBand(const core::IniFile &ini, const QString &section, int rows)
{
    QStringList lines;
    for (int n = 1; n <= rows; ++n)
        lines.append(ini.ReadString(section, QString::number(n)));
    return lines;
}

} // namespace

TRepIniFile::TRepIniFile(QObject *parent) : QObject(parent) {}

void TRepIniFile::SetHeaderRows(int value)
{
    // Keeps 0 to MaxBandRows, so readBand never reads past the keys WriteIni writes.
    m_headerRows = std::clamp(value, 0, ReportFile::MaxBandRows);
}

void TRepIniFile::SetFooterRows(int value)
{
    m_footerRows = std::clamp(value, 0, ReportFile::MaxBandRows);
}

void TRepIniFile::SetColCount(int value)
{
    m_colCount = std::clamp(value, 0, 255);
}

void TRepIniFile::WriteIni()
{
    if (m_iniFileName.isEmpty())
        return;
    core::IniFile ini(m_iniFileName);
    if (!ini.readable())
        raiseUnwritable(m_iniFileName); // never overwrite a file we could not read
    ini.WriteInteger(ReportSection, HeaderRowsKey, m_headerRows);
    ini.WriteInteger(ReportSection, FooterRowsKey, m_footerRows);
    ini.WriteString(ReportSection, DefAlignmentKey,
                    m_defAlignment.isNull() ? QString() : QString(m_defAlignment));
    ini.WriteInteger(ReportSection, ColCountKey, m_colCount);
    ini.WriteString(ReportSection, ColFormatKey, m_colFormat);
    ini.WriteInteger(ReportSection, CharCountKey, m_charCount);
    ini.WriteString(ReportSection, OrientationKey,
                    m_orientation == TJxOrientation::jxLandscape ? Landscape : Portrait);
    const QStringList *const lists[] = {&m_leftHeader, &m_centerHeader, &m_rightHeader, &m_footer};
    for (int band = 0; band < 4; ++band) {
        // Header bands share m_headerRows, the footer uses m_footerRows; every band writes all
        // MaxBandRows keys, so rows beyond the count are overwritten with empty values.
        const int rows = band < 3 ? m_headerRows : m_footerRows;
        for (int n = 1; n <= ReportFile::MaxBandRows; ++n)
            ini.WriteString(*BandSections[band], QString::number(n),
                            bandRow(*lists[band], rows, n));
    }
    // Nothing reaches the disk until UpdateFile.
    if (!ini.UpdateFile())
        raiseUnwritable(m_iniFileName);
}

void TRepIniFile::ReadIni()
{
    if (m_iniFileName.isEmpty())
        return;
    const QFileInfo info(m_iniFileName);
    if (info.exists() && !info.isFile())
        raiseUnreadable(m_iniFileName);
    const core::IniFile ini(m_iniFileName);
    if (!ini.readable())
        raiseUnreadable(m_iniFileName);
    SetHeaderRows(ini.ReadInteger(ReportSection, HeaderRowsKey, 0));
    SetFooterRows(ini.ReadInteger(ReportSection, FooterRowsKey, 0));
    const QString alignment = ini.ReadString(ReportSection, DefAlignmentKey);
    // Only the first character is kept; an empty or missing value gives '>'.
    m_defAlignment = alignment.isEmpty() ? QLatin1Char('>') : alignment.at(0);
    SetColCount(ini.ReadInteger(ReportSection, ColCountKey, 0));
    m_colFormat = ini.ReadString(ReportSection, ColFormatKey);
    m_charCount = ini.ReadInteger(ReportSection, CharCountKey, 0);
    // Case-sensitive here, unlike ViewOrientation: "landscape" reads as portrait.
    m_orientation = ini.ReadString(ReportSection, OrientationKey) == Landscape
                        ? TJxOrientation::jxLandscape
                        : TJxOrientation::jxPortrait;
    // Read after the counts, since each list's length comes from the clamped row counts.
    m_leftHeader = readBand(ini, LeftHeaderSection, m_headerRows);
    m_centerHeader = readBand(ini, CenterHeaderSection, m_headerRows);
    m_rightHeader = readBand(ini, RightHeaderSection, m_headerRows);
    m_footer = readBand(ini, FooterSection, m_footerRows);
}

ColFormatResult ParseColFormat(int colCount, const QString &colFormat, QChar defAlignment)
{
    ColFormatResult result;
    if (colCount > ReportFile::MaxColumns) {
        result.error = ColumnLayoutError::TooFewEntries;
        return result;
    }
    QStringView rest(colFormat);
    CellAlignment previous = CellAlignment::Left;
    // With colCount 3, "<10|^5|8" and default '>': left 10, centre 5, then "8" right from the
    // default; totalWidth 23.
    for (int column = 0; column < colCount; ++column) {
        const bool last = column == colCount - 1;
        const qsizetype bar = rest.indexOf(QLatin1Char('|'));
        if (bar < 0 && !last) {
            result.error = ColumnLayoutError::TooFewEntries;
            return result;
        }
        // The last entry is the whole rest, so extra "|" entries end up in its width text.
        QStringView entry = last ? rest : rest.left(bar);
        if (!last)
            rest = rest.mid(bar + 1);
        ColumnFormat format;
        qsizetype at;
        // Marks are tried in the order <, ^, > regardless of position: "a>^7" finds '^', is
        // centred, and keeps "7".
        if ((at = entry.indexOf(QLatin1Char('<'))) >= 0) {
            format.alignment = CellAlignment::Left;
        } else if ((at = entry.indexOf(QLatin1Char('^'))) >= 0) {
            format.alignment = CellAlignment::Center;
        } else if ((at = entry.indexOf(QLatin1Char('>'))) >= 0) {
            format.alignment = CellAlignment::Right;
        } else if (defAlignment == QLatin1Char('<')) {
            format.alignment = CellAlignment::Left;
        } else if (defAlignment == QLatin1Char('>')) {
            format.alignment = CellAlignment::Right;
        } else if (defAlignment == QLatin1Char('^')) {
            format.alignment = CellAlignment::Center;
        } else {
            // An unknown default carries the previous column's alignment; the first column gets
            // Left.
            format.alignment = previous;
        }
        if (at >= 0)
            entry = entry.mid(at + 1);
        // The columns parsed before a bad width stay in the result with their total.
        if (!ReportFile::ReadWidth(entry, ReportFile::MaxColumnWidth, format.width)) {
            result.error = ColumnLayoutError::BadWidth;
            return result;
        }
        previous = format.alignment;
        result.totalWidth += format.width;
        result.columns.push_back(format);
    }
    return result;
}

ColumnLayout ReadColumnLayout(const QString &iniPath)
{
    ColumnLayout layout;
    const QFileInfo info(iniPath);
    if (!info.isFile()) {
        layout.format.error = ColumnLayoutError::NoLayout;
        return layout;
    }
    const core::IniFile ini(iniPath);
    if (!ini.readable()) {
        layout.format.error = ColumnLayoutError::NoLayout;
        return layout;
    }
    const QString alignment = ini.ReadString(ReportSection, DefAlignmentKey);
    if (!alignment.isEmpty())
        layout.defAlignment = alignment.at(0);
    layout.colCount = std::clamp(ini.ReadInteger(ReportSection, ColCountKey, 0), 0, 255);
    // The view's own default for a missing format: a text no width reads from.
    const QString colFormat = ini.ReadString(ReportSection, ColFormatKey, QStringLiteral("Error"));
    layout.orientation = ViewOrientation(ini.ReadString(ReportSection, OrientationKey));
    // NoLayout only when both are absent. A count with no format parses "Error": TooFewEntries
    // when the count is above 1, else BadWidth; a format with count 0 gives no columns and no
    // error.
    if (layout.colCount == 0 && colFormat == QStringLiteral("Error")) {
        layout.format.error = ColumnLayoutError::NoLayout;
        return layout;
    }
    layout.format = ParseColFormat(layout.colCount, colFormat, layout.defAlignment);
    return layout;
}

TJxOrientation ViewOrientation(const QString &value)
{
    // "Landscape" and "landscape" both match after toUpper.
    return value.toUpper() == Landscape ? TJxOrientation::jxLandscape : TJxOrientation::jxPortrait;
}

} // namespace reporting
