/*
 * Turns an indexed report file into the grid rows and table model of the column view.
 * ColumnGridRows::Build runs over the file first. SetReport then hands the model pointers to the
 * file and the rows, not copies, so both must stay alive until the next SetReport or Clear. A
 * row's cells are parsed only when asked for, through parsed, which splits the line into column
 * cells and keeps the result in a fixed ring cache slotted by row number. Rule texts and page-end
 * fills are built once per SetReport from the font and column widths.
 */
#include "reporting/colreport.h"

#include <QColor>
#include <QFontMetrics>

namespace reporting {

bool IsColumnPageEndBytes(QByteArrayView line)
{
    // With no "|" lastIndexOf gives -1, so the search starts at 0 and covers the whole line.
    const qsizetype bar = line.lastIndexOf('|');
    return line.sliced(bar + 1).contains('\f');
}

void ColumnGridRows::Build(const ReportFileIndex &file)
{
    Clear();
    const int lines = file.LineCount();
    m_rows.reserve(size_t(lines) + 16);
    for (int i = 0; i < lines; ++i) {
        if (IsColumnPageEndBytes(file.LineBytes(i))) {
            // The page-end row takes the line's place, so that line is never shown as text. Pages
            // are stored as EmptyRow minus their number: page 1 is -2 and page 3 is -4, and PageOf
            // gets back -1 - (-4) = 3.
            m_rows.push_back(EmptyRow - ++m_pageCount);
            m_rows.push_back(EmptyRow);
        } else {
            m_rows.push_back(i);
        }
    }
    // Only the empty row after the final page end goes; a report line never does.
    if (!m_rows.empty() && m_rows.back() == EmptyRow)
        m_rows.pop_back();
}

void ColumnGridRows::Clear()
{
    m_rows.clear();
    m_pageCount = 0;
}

ColumnGridRows::Kind ColumnGridRows::KindOf(int row) const
{
    // A row outside the grid reads as Empty, so LineOf gives -1 and PageOf gives 0 for it.
    if (row < 0 || row >= RowCount())
        return Kind::Empty;
    const qint32 v = m_rows[size_t(row)];
    return v >= 0 ? Kind::Line : v == EmptyRow ? Kind::Empty : Kind::PageEnd;
}

int ColumnGridRows::LineOf(int row) const
{
    return KindOf(row) == Kind::Line ? m_rows[size_t(row)] : -1;
}

int ColumnGridRows::PageOf(int row) const
{
    return KindOf(row) == Kind::PageEnd ? EmptyRow - m_rows[size_t(row)] : 0;
}

TColReportModel::TColReportModel(QObject *parent) : QAbstractTableModel(parent) {}

void TColReportModel::SetReport(const ReportFileIndex *file, const ColumnGridRows *rows,
                                std::vector<ColumnFormat> columns, const QFont &font, int zeroWidth)
{
    // The reset brackets every change, so attached views drop their indexes before the pointers
    // and columns change.
    beginResetModel();
    m_file = file;
    m_rows = rows;
    m_columns = std::move(columns);
    m_font = font;
    // A zero or negative width is raised to 1 pixel per position, so column pixel widths stay
    // non-negative.
    m_zeroWidth = qMax(1, zeroWidth);
    // Clearing resets every slot's row to -1, which no row matches, so no cells of the previous
    // report survive.
    for (ParsedRow &entry : m_cache)
        entry = ParsedRow();
    const QFontMetrics metrics(m_font);
    m_ruleTexts.clear();
    m_pageEndFills.clear();
    for (int c = 0; c < int(m_columns.size()); ++c) {
        const int w = ColumnPixelWidth(c);
        // A rule is built from "-" for the column's pixel width less RuleSpare, and the first
        // column's rule begins with the screen indent. The page-end fill is built from "- " and
        // spans the full width.
        m_ruleTexts.push_back(PadToPixelWidth(metrics, w - ColumnView::RuleSpare,
                                              c == 0 ? ColumnView::FirstCellIndent : QString(),
                                              QStringLiteral("-")));
        m_pageEndFills.push_back(PadToPixelWidth(metrics, w, QString(), QStringLiteral("- ")));
    }
    endResetModel();
}

void TColReportModel::Clear()
{
    // Keeps the font and zero width; with no rows, rowCount and columnCount become 0.
    SetReport(nullptr, nullptr, {}, m_font, m_zeroWidth);
}

int TColReportModel::ColumnPixelWidth(int column) const
{
    if (column < 0 || column >= int(m_columns.size()))
        return 0;
    // For example, a 10-position column at 7 pixels per position is 70 pixels wide.
    return m_columns[size_t(column)].width * m_zeroWidth;
}

int TColReportModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_rows ? 0 : m_rows->RowCount();
}

int TColReportModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_rows ? 0 : int(m_columns.size());
}

const TColReportModel::ParsedRow &TColReportModel::parsed(int row) const
{
    // Rows 5 and 517 share slot 5 (CacheSize 512), so parsing one evicts the other. The returned
    // reference stays valid only until parsed refills that slot.
    ParsedRow &entry = m_cache[size_t(row % CacheSize)];
    if (entry.row == row)
        return entry;
    // The slot is claimed before the row kind is checked, so page-end and empty rows are also
    // cached, with no cells.
    entry.row = row;
    entry.cells.clear();
    const int line = m_rows ? m_rows->LineOf(row) : -1;
    if (line < 0 || !m_file)
        return entry;
    const QStringList cells = ColumnLineCells(m_file->Line(line));
    // Cells beyond the last column are dropped. Columns past the last cell show empty text and the
    // default colour.
    const int count = qMin(int(cells.size()), int(m_columns.size()));
    entry.cells.reserve(size_t(count));
    for (int c = 0; c < count; ++c) {
        // A cell longer than the format allows shows what fits.
        const QString text = cells[c].left(ReportFile::MaxColumnTextLength);
        ColumnCell cell;
        // A cell starting with "--" is a rule and shows the prebuilt rule text, whatever its own
        // length.
        if (text.startsWith(QStringLiteral("--"))) {
            cell.rule = true;
            cell.text = m_ruleTexts[size_t(c)];
        } else {
            cell = ParseColumnCell(text);
            // Rules already carry the indent from SetReport, so only parsed text gets it here.
            if (c == 0)
                cell.text.prepend(ColumnView::FirstCellIndent);
        }
        entry.cells.push_back(std::move(cell));
    }
    return entry;
}

QString TColReportModel::pageEndText(int row, int column) const
{
    // Columns after the first show the shared fill. The first column is rebuilt on each call with
    // its page number, e.g. PageEndText, a blank and "3" for page 3, and is then filled out with
    // "- ".
    if (column > 0)
        return m_pageEndFills[size_t(column)];
    const QFontMetrics metrics(m_font);
    return PadToPixelWidth(metrics, ColumnPixelWidth(0),
                           ColumnView::PageEndText + QLatin1Char(' ') +
                               QString::number(m_rows->PageOf(row)),
                           QStringLiteral("- "));
}

QString TColReportModel::CellText(int row, int column) const
{
    if (!m_rows || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    switch (m_rows->KindOf(row)) {
    case ColumnGridRows::Kind::PageEnd:
        return pageEndText(row, column);
    case ColumnGridRows::Kind::Empty:
        return {};
    case ColumnGridRows::Kind::Line:
        break;
    }
    const ParsedRow &entry = parsed(row);
    return column < int(entry.cells.size()) ? entry.cells[size_t(column)].text : QString();
}

CellColor TColReportModel::CellMark(int row, int column) const
{
    // Only Line rows carry marks; page ends, empty rows and cells out of range are Default.
    if (!m_rows || m_rows->KindOf(row) != ColumnGridRows::Kind::Line || column < 0 ||
        column >= columnCount())
        return CellColor::Default;
    const ParsedRow &entry = parsed(row);
    return column < int(entry.cells.size()) ? entry.cells[size_t(column)].color
                                            : CellColor::Default;
}

QVariant TColReportModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return CellText(index.row(), index.column());
    case Qt::ForegroundRole:
        switch (CellMark(index.row(), index.column())) {
        case CellColor::Red:
            return QColor(Qt::red);
        case CellColor::Blue:
            return QColor(Qt::blue);
        default:
            return {};
        }
    case Qt::TextAlignmentRole: {
        const CellAlignment a = m_columns[size_t(index.column())].alignment;
        // Any alignment other than Right or Center is drawn left-aligned, always centred
        // vertically.
        const Qt::Alignment h = a == CellAlignment::Right    ? Qt::AlignRight
                                : a == CellAlignment::Center ? Qt::AlignHCenter
                                                             : Qt::AlignLeft;
        return int(h | Qt::AlignVCenter);
    }
    case PageEndRole:
        return m_rows->KindOf(index.row()) == ColumnGridRows::Kind::PageEnd;
    default:
        return {};
    }
}

} // namespace reporting
