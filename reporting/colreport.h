#pragma once

#include "reporting/reportindex.h"
#include "reporting/reportlayout.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QString>

#include <array>
#include <vector>

// What the column view shows of a column report: the grid rows of the report's lines with
// their page ends, and the table model over them. Both work on the indexed file, so a
// report of any length opens at once; cells are read from their line when drawn.
namespace reporting {

namespace ColumnView {
constexpr int RowHeight = 17;
// Pixels a rule cell stays short of its column.
constexpr int RuleSpare = 6;
inline const QString PageEndText = QStringLiteral("สุดหน้า");
// Screen cells of a line's first column start after these blanks (paper has none).
inline const QString FirstCellIndent = QStringLiteral("  ");
} // namespace ColumnView

// The grid rows of a column report: each line of the file is a row; a line whose text
// after the last "|" holds a form feed is shown as its page's page-end row, followed by an
// empty row. No empty row follows the final page end, and a file cut short keeps its last
// lines.
class ColumnGridRows {
public:
    enum class Kind { Line, PageEnd, Empty };

    void Build(const ReportFileIndex &file);
    void Clear();
    int RowCount() const { return int(m_rows.size()); }
    int PageCount() const { return m_pageCount; }
    Kind KindOf(int row) const;
    int LineOf(int row) const; // the file line of a Line row, -1 otherwise
    int PageOf(int row) const; // the page number of a PageEnd row, 0 otherwise

private:
    // >= 0: a file line; below EmptyRow: a page end (-page); EmptyRow: an empty row.
    std::vector<qint32> m_rows;
    int m_pageCount = 0;
    static constexpr qint32 EmptyRow = -1;
};

// A text after the last "|" of the line bytes holds a form feed (bytes of UTF-8 or
// Windows-874; "|" and the form feed are single bytes in both).
bool IsColumnPageEndBytes(QByteArrayView line);

// The table model of the column view: one row per grid row, one column per report
// column. Display text as the screen shows it, ForegroundRole red or blue for marked
// cells, TextAlignmentRole the column's alignment, PageEndRole true on page-end rows.
class TColReportModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int PageEndRole = Qt::UserRole + 1;

    explicit TColReportModel(QObject *parent = nullptr);

    // Takes the report: its lines, grid rows and columns. `font` measures the pixel
    // widths of rules and page ends; a column is `zeroWidth` pixels per position.
    void SetReport(const ReportFileIndex *file, const ColumnGridRows *rows,
                   std::vector<ColumnFormat> columns, const QFont &font, int zeroWidth);
    void Clear();
    int ColumnPixelWidth(int column) const;
    const std::vector<ColumnFormat> &Columns() const { return m_columns; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The cell as shown, and its mark colour.
    QString CellText(int row, int column) const;
    CellColor CellMark(int row, int column) const;

private:
    struct ParsedRow {
        int row = -1;
        std::vector<ColumnCell> cells;
    };
    const ParsedRow &parsed(int row) const;
    QString pageEndText(int row, int column) const;

    const ReportFileIndex *m_file = nullptr;
    const ColumnGridRows *m_rows = nullptr;
    std::vector<ColumnFormat> m_columns;
    QFont m_font;
    int m_zeroWidth = 1;
    std::vector<QString> m_ruleTexts;    // per column
    std::vector<QString> m_pageEndFills; // per column
    // Rows parsed lately, by row number modulo the cache size.
    static constexpr int CacheSize = 512;
    mutable std::array<ParsedRow, CacheSize> m_cache;
};

} // namespace reporting
