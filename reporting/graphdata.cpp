/*
 * Builds the chart input from a report's selected cells and keeps the chart fonts in a layout
 * file. SetGraphLabels fixes the mode and labels, then AddGraphSeries appends series whose
 * orientation follows that mode, with GraphCellValue converting each cell. DeleteGraphSeries and
 * ClearGraphData edit the same TGraphData, which by default is the one GraphData returns. The font
 * half maps each GraphFonts index to its key names and defaults through the Keys table.
 */
#include "reporting/graphdata.h"

#include <limits>

#include "core/inifile.h"
#include "reporting/reportlayout.h"

namespace reporting {

namespace {

QString cutText(const QString &text)
{
    return text.left(TGraphData::MaxText);
}

// One entry per chart font: the key prefix, the default point size and the default style text.
struct FontKeys {
    const char *prefix;
    int size;
    const char *style;
};
// In the order of GraphFonts::Index.
constexpr FontKeys Keys[GraphFonts::Count] = {
    {"Title", 20, "B"},  {"Legend", 12, "R"}, {"Mark", 12, "R"},
    {"BAxis", 14, "R"},  {"LAxis", 14, "R"},  {"RAxis", 14, "R"},
    {"BLabel", 14, "R"}, {"LLabel", 14, "R"}, {"RLabel", 14, "R"},
};

// For example, index 0 with part "Size" gives the key TitleSize.
QString key(int index, const char *part)
{
    return QString::fromLatin1(Keys[index].prefix) + QString::fromLatin1(part);
}

} // namespace

TGraphData &GraphData()
{
    static TGraphData data;
    return data;
}

void ClearGraphData(TGraphData &data)
{
    data = TGraphData();
    // A fresh TGraphData has notDrawn all false, so it is refilled with true.
    data.notDrawn.fill(true);
}

void DeleteGraphSeries(int k, TGraphData &data)
{
    // Deleting series 2 of 4 copies series 3 into 2 and series 4 into 3, then blanks the fourth
    // slot, leaving 3 series in use.
    if (k < 1 || k > data.seriesCount)
        return;
    for (int s = k - 1; s + 1 < data.seriesCount; ++s) {
        data.values[size_t(s)] = data.values[size_t(s + 1)];
        data.names[size_t(s)] = data.names[size_t(s + 1)];
        data.notDrawn[size_t(s)] = data.notDrawn[size_t(s + 1)];
    }
    const size_t last = size_t(data.seriesCount - 1);
    data.values[last].fill(0);
    data.names[last].clear();
    data.notDrawn[last] = true;
    --data.seriesCount;
}

double GraphCellValue(const QString &text)
{
    QString value = text.trimmed();
    // Only a cell with no text at all is no value (a gap in the chart); the reports print
    // "." for a zero, so a month with no deaths is a point at 0.
    if (value.isEmpty())
        return std::numeric_limits<double>::quiet_NaN();
    if (value == QStringLiteral("."))
        return 0;
    // Thousands separators are removed before parsing, so 1,234.5 reads as 1234.5. A text that
    // still fails to parse, such as abc, counts as 0.
    value.remove(QLatin1Char(','));
    bool ok = false;
    const double result = value.toDouble(&ok);
    return ok ? result : 0;
}

GraphError SetGraphLabels(const GraphSelection &s, const GraphCellReader &cell, TGraphData &data)
{
    const int cols = s.right - s.left + 1;
    const int rows = s.bottom - s.top + 1;
    // A single column of more than 60 rows is refused, and so is any selection wider than 60
    // columns. The block test comes after these, so a block over 60 columns gets 105 rather than
    // 106.
    if (cols > TGraphData::MaxPoints || (cols == 1 && rows > TGraphData::MaxPoints))
        return {105, QString::number(TGraphData::MaxPoints)};
    if (rows > 1 && cols > 1)
        return {106, {}};
    // A single cell matches neither case and keeps the current mode. If the mode is still 0,
    // nothing is written and the call still succeeds.
    if (rows == 1 && cols > 1)
        data.mode = 1;
    else if (cols == 1 && rows > 1)
        data.mode = 2;
    if (data.mode == 1) {
        for (int n = 0; n < cols; ++n)
            data.labels[size_t(n)] = cutText(cell(s.top, s.left + n));
        data.pointCount = quint8(cols);
    } else if (data.mode == 2) {
        for (int n = 0; n < rows; ++n)
            data.labels[size_t(n)] = cutText(cell(s.top + n, s.left));
        data.pointCount = quint8(rows);
    }
    return {};
}

GraphError AddGraphSeries(const GraphSelection &s, const GraphCellReader &cell, TGraphData &data)
{
    const int cols = s.right - s.left + 1;
    const int rows = s.bottom - s.top + 1;
    // With no labels yet, mode 0 is treated like mode 1, with series along rows.
    const bool alongRows = data.mode != 2;
    const int series = alongRows ? rows : cols;
    const int points = alongRows ? cols : rows;
    // With 14 series already stored, free is 2, so selecting three rows is refused with 104 and
    // argument 2.
    const int free = TGraphData::MaxSeries - data.seriesCount;
    if (series > free)
        return {104, QString::number(free)};
    if (points > TGraphData::MaxPoints)
        return {105, QString::number(TGraphData::MaxPoints)};
    // Labels are then taken from grid row 0 over the selected columns, and the mode becomes 1.
    if (data.mode == 0) {
        data.mode = 1;
        for (int n = 0; n < cols; ++n)
            data.labels[size_t(n)] = cutText(cell(0, s.left + n));
        data.pointCount = quint8(cols);
    }
    for (int k = 0; k < series; ++k) {
        const size_t at = data.seriesCount++;
        if (alongRows) {
            const int row = s.top + k;
            // Names come from grid column 0 of each row, or from grid row 0 of each column,
            // trimmed and cut to 60 characters.
            data.names[at] = cutText(cell(row, 0).trimmed());
            for (int n = 0; n < points; ++n)
                data.values[at][size_t(n)] = GraphCellValue(cell(row, s.left + n));
        } else {
            const int col = s.left + k;
            data.names[at] = cutText(cell(0, col).trimmed());
            for (int n = 0; n < points; ++n)
                data.values[at][size_t(n)] = GraphCellValue(cell(s.top + n, col));
        }
    }
    return {};
}

void FontStyleFromText(const QString &text, QFont &font)
{
    // Only the first ten characters are read, and they are upper-cased first, so lower-case
    // letters work too. R or an empty text leaves all four styles off.
    const QString style = text.left(10).toUpper();
    font.setBold(style.contains(QLatin1Char('B')));
    font.setItalic(style.contains(QLatin1Char('I')));
    font.setUnderline(style.contains(QLatin1Char('U')));
    font.setStrikeOut(style.contains(QLatin1Char('S')));
}

QString FontStyleToText(const QFont &font)
{
    QString text;
    if (font.bold())
        text += QLatin1Char('B');
    if (font.italic())
        text += QLatin1Char('I');
    if (font.underline())
        text += QLatin1Char('U');
    if (font.strikeOut())
        text += QLatin1Char('S');
    return text.isEmpty() ? QStringLiteral("R") : text;
}

GraphFonts ReadGraphFonts(const QString &iniPath)
{
    GraphFonts result;
    const core::IniFile ini(iniPath);
    const QString &section = ReportLayout::FontGraphSection;
    for (int i = 0; i < GraphFonts::Count; ++i) {
        QFont &font = result.fonts[size_t(i)];
        font.setFamily(ini.ReadString(section, key(i, "Name"), GraphFontDefaultName));
        // A stored size below 1 is raised to 1.
        font.setPointSize(qMax(1, ini.ReadInteger(section, key(i, "Size"), Keys[i].size)));
        FontStyleFromText(
            ini.ReadString(section, key(i, "Style"), QString::fromLatin1(Keys[i].style)), font);
    }
    return result;
}

bool WriteGraphFonts(const QString &iniPath, const GraphFonts &fonts, bool withMarks)
{
    core::IniFile ini(iniPath);
    const QString &section = ReportLayout::FontGraphSection;
    for (int i = 0; i < GraphFonts::Count; ++i) {
        if (i == GraphFonts::Mark && !withMarks)
            continue;
        const QFont &font = fonts.fonts[size_t(i)];
        ini.WriteString(section, key(i, "Name"), font.family());
        ini.WriteInteger(section, key(i, "Size"), font.pointSize());
        ini.WriteString(section, key(i, "Style"), FontStyleToText(font));
    }
    // The result comes from UpdateFile alone.
    return ini.UpdateFile();
}

} // namespace reporting
