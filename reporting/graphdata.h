#pragma once

#include <QFont>
#include <QString>

#include <array>
#include <functional>

// The input of a report chart: point labels and up to 16 series of up to 60 values, picked
// from the cells of a column report in two steps (labels, then series), and the chart
// fonts kept in the section "FontGraph" of the report's layout file. No widgets: the
// column view hands in its selection and a reader of its cells.
namespace reporting {

struct TGraphData {
    static constexpr int MaxSeries = 16;
    static constexpr int MaxPoints = 60;
    static constexpr int MaxText = 60;

    // 0 no labels chosen yet; 1 series are rows, points lie along columns; 2 series are
    // columns, points lie along rows.
    quint8 mode = 0;
    quint8 pointCount = 0;
    quint8 seriesCount = 0;
    std::array<QString, MaxPoints> labels;
    std::array<std::array<double, MaxPoints>, MaxSeries> values{};
    std::array<QString, MaxSeries> names;
    std::array<bool, MaxSeries> notDrawn{};
};

// The program's chart input.
TGraphData &GraphData();

// Empties it: no mode, labels, series or values; every series not yet drawn.
void ClearGraphData(TGraphData &data = GraphData());
// Removes series k (from 1); later series move down one place. Outside the series in
// use nothing changes.
void DeleteGraphSeries(int k, TGraphData &data = GraphData());

// A cell as a value: an empty cell is no value (NaN, a gap in the chart), "." (the
// reports' zero) is 0, ","
// are dropped, blanks around are ignored, anything else that does not read as a number is 0.
double GraphCellValue(const QString &text);

// The selected cells (grid rows and columns, inclusive) and how to read one.
struct GraphSelection {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
using GraphCellReader = std::function<QString(int row, int col)>;

// A refused command: a report error number (104, 105, 106) and the argument of its text.
// The input is unchanged after one.
struct GraphError {
    int code = 0;
    QString argument;
    bool ok() const { return code == 0; }
};

// "กำหนดแกนข้อมูล": a row of cells gives the point labels of series lying along rows
// (mode 1), a column of cells those of series lying along columns (mode 2).
GraphError SetGraphLabels(const GraphSelection &selection, const GraphCellReader &cell,
                          TGraphData &data = GraphData());
// "เพิ่มชุดข้อมูลกราฟ": adds a series per selected row (modes 0 and 1) or column (mode 2),
// named from the report's first column (or row) and valued from the selected cells.
// Without labels the first row over the selected columns gives them.
GraphError AddGraphSeries(const GraphSelection &selection, const GraphCellReader &cell,
                          TGraphData &data = GraphData());

// Chart fonts: a style text holds "B", "I", "U", "S" (any case) for bold, italic,
// underlined and struck out; anything else is the regular style.
void FontStyleFromText(const QString &text, QFont &font);
// The letters of the font's style in the order B, I, U, S; "R" when it has none.
QString FontStyleToText(const QFont &font);

// The nine fonts of a chart.
struct GraphFonts {
    enum Index { Title, Legend, Mark, BAxis, LAxis, RAxis, BLabel, LLabel, RLabel, Count };
    std::array<QFont, Count> fonts;
};
inline const QString GraphFontDefaultName = QStringLiteral("AngsanaUPC");
// Reads "FontGraph" of a layout file; missing keys take their defaults (name
// "AngsanaUPC", sizes 20 title, 12 legend and marks, 14 axes, style "B" title, else "R").
GraphFonts ReadGraphFonts(const QString &iniPath);
// Writes every key; the three mark keys only when `withMarks` (the chart has a series).
// False when the file could not be written.
bool WriteGraphFonts(const QString &iniPath, const GraphFonts &fonts, bool withMarks);

} // namespace reporting
