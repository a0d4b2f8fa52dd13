#include "reporting/exportreport.h"

#include "core/inifile.h"
#include "reporting/reportfile.h"
#include "reporting/reportindex.h"
#include "reporting/reportlayout.h"
#include "reporting/textpages.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <limits>

namespace reporting {

namespace {

bool isMark(QChar c)
{
    return c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('^');
}

// The width of column-report header rows: the column widths of ColFormat added up.
int columnWidthSum(const core::IniFile &ini)
{
    const QString format = ini.ReadString(ReportLayout::ReportSection, ReportLayout::ColFormatKey);
    const int count = ini.ReadInteger(ReportLayout::ReportSection, ReportLayout::ColCountKey, 0);
    if (format.isEmpty())
        return 0;
    int sum = 0;
    QStringView rest(format);
    for (int column = 0; column < count; ++column) {
        const qsizetype bar = rest.indexOf(QLatin1Char('|'));
        const bool last = column == count - 1 || bar < 0;
        QString entry = (last ? rest : rest.left(bar)).toString();
        for (const QChar c :
             {QLatin1Char('|'), QLatin1Char('<'), QLatin1Char('>'), QLatin1Char('^')})
            entry.remove(c);
        bool ok = false;
        const int width = entry.trimmed().toInt(&ok);
        sum += ok ? width : 0;
        if (last)
            break;
        rest = rest.mid(bar + 1);
    }
    return sum;
}

// A line that draws rules and pieces only.
bool IsRuleLine(const std::vector<PlacedCell> &cells)
{
    bool ruled = false;
    for (const PlacedCell &p : cells) {
        if (p.cell.kind == TextCellKind::Text)
            return false;
        ruled = ruled || p.cell.kind == TextCellKind::Rule || p.cell.kind == TextCellKind::Piece;
    }
    return ruled;
}

bool HasText(const std::vector<PlacedCell> &cells)
{
    return std::any_of(cells.begin(), cells.end(), [](const PlacedCell &p) {
        return p.cell.kind == TextCellKind::Text && !p.cell.text.trimmed().isEmpty();
    });
}

// The columns of a table: [start, end) positions of the cells of its grid line.
using Grid = std::vector<std::pair<int, int>>;

Grid GridOf(const std::vector<PlacedCell> &cells)
{
    Grid grid;
    for (const PlacedCell &p : cells)
        if (p.cell.width > 0)
            grid.push_back({p.at, p.at + p.cell.width});
    return grid;
}

bool RightAligned(const PlacedCell &p)
{
    return p.cell.alignment == CellAlignment::Right;
}

// The column of a text: by its cell's end for a right-aligned one, else by its start.
int ColumnOf(const Grid &grid, const PlacedCell &p)
{
    const bool right = RightAligned(p);
    const int edge = right ? p.at + p.cell.width : p.at;
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    bool bestHolds = false;
    for (int c = 0; c < int(grid.size()); ++c) {
        const auto [start, end] = grid[size_t(c)];
        const int distance = qAbs((right ? end : start) - edge);
        // On a tie, the column the text ends (or starts) in.
        const int inside = right ? edge - 1 : edge;
        const bool holds = start <= inside && inside < end;
        if (distance < bestDistance || (distance == bestDistance && holds && !bestHolds)) {
            best = c;
            bestDistance = distance;
            bestHolds = holds;
        }
    }
    return best;
}

// True when every text of the lines lies exactly on a column edge of the grid.
bool SitsOn(const Grid &grid, const std::vector<std::vector<PlacedCell>> &lines)
{
    for (const std::vector<PlacedCell> &cells : lines)
        for (const PlacedCell &p : cells) {
            if (p.cell.kind != TextCellKind::Text)
                continue;
            const int edge = RightAligned(p) ? p.at + p.cell.width : p.at;
            if (std::none_of(grid.begin(), grid.end(), [&](const std::pair<int, int> &column) {
                    return (RightAligned(p) ? column.second : column.first) == edge;
                }))
                return false;
        }
    return true;
}

// The line's texts in the fields of their columns, up to the column of its last cell; a
// line of rules gives no field.
QStringList FieldsOn(const Grid &grid, const std::vector<PlacedCell> &cells)
{
    QStringList fields;
    int reach = 0;
    for (const PlacedCell &p : cells) {
        // A text of width 0 is shown (it runs over its neighbours), so it is exported too;
        // a cell whose width does not read is shown as nothing.
        if (!p.cell.widthValid || p.cell.kind == TextCellKind::Rule ||
            p.cell.kind == TextCellKind::Piece ||
            (p.cell.width <= 0 && p.cell.kind != TextCellKind::Text))
            continue;
        const int column = ColumnOf(grid, p);
        reach = qMax(reach, column + 1);
        const QString text = p.cell.text.trimmed();
        if (p.cell.kind != TextCellKind::Text || text.isEmpty())
            continue;
        const int field = qMax(column, int(fields.size()));
        while (fields.size() < field)
            fields << QString();
        fields << text;
    }
    while (!fields.isEmpty() && fields.size() < reach)
        fields << QString();
    return fields;
}

// Lines between blank lines and page ends, with the grid of their line of most cells.
struct Block {
    int first = 0;
    std::vector<std::vector<PlacedCell>> lines;
    Grid grid;
};

std::vector<QStringList> TextFields(const QStringList &lines)
{
    std::vector<QStringList> fields(size_t(lines.size()));
    Grid previousPage;
    int i = 0;
    while (i < int(lines.size())) {
        std::vector<Block> blocks(1);
        for (; i < int(lines.size()) && !IsTextPageEnd(lines[i]); ++i) {
            std::vector<PlacedCell> cells = PlaceCells(lines[i]);
            if (!HasText(cells) && !IsRuleLine(cells)) {
                if (!blocks.back().lines.empty())
                    blocks.emplace_back();
                continue;
            }
            Block &block = blocks.back();
            if (block.lines.empty())
                block.first = i;
            const Grid grid = GridOf(cells);
            if (grid.size() >= block.grid.size())
                block.grid = grid;
            block.lines.push_back(std::move(cells));
        }
        ++i; // past the page end
        std::erase_if(blocks, [](const Block &block) { return block.lines.empty(); });
        // A block whose texts sit exactly on the finer grid of a block near it (a heading
        // above its data, totals below it) takes that grid: the nearest such block of the
        // page, else the last grid of the page before.
        std::vector<const Grid *> used;
        for (int b = 0; b < int(blocks.size()); ++b) {
            const Grid *grid = &blocks[size_t(b)].grid;
            std::vector<const Grid *> near;
            for (int d = 1; d < int(blocks.size()); ++d)
                for (const int other : {b - d, b + d})
                    if (other >= 0 && other < int(blocks.size()))
                        near.push_back(&blocks[size_t(other)].grid);
            near.push_back(&previousPage);
            for (const Grid *other : near)
                if (other->size() > grid->size() && SitsOn(*other, blocks[size_t(b)].lines)) {
                    grid = other;
                    break;
                }
            used.push_back(grid);
        }
        for (size_t b = 0; b < blocks.size(); ++b)
            for (size_t k = 0; k < blocks[b].lines.size(); ++k)
                fields[size_t(blocks[b].first) + k] = FieldsOn(*used[b], blocks[b].lines[k]);
        if (!used.empty())
            previousPage = *used.back();
    }
    return fields;
}

} // namespace

std::vector<QStringList> ExportFields(const QStringList &lines, int mode)
{
    if (mode != ExportMode::Columns)
        return TextFields(lines);
    std::vector<QStringList> fields;
    fields.reserve(size_t(lines.size()));
    for (const QString &line : lines) {
        const QString exported = ExportLine(line, mode);
        QStringList cells = exported.split(QLatin1Char('|'));
        // Every "|" closes a field; text after the last one is a field of its own.
        if (cells.last().isEmpty())
            cells.removeLast();
        const bool rule = std::all_of(cells.begin(), cells.end(), [](const QString &cell) {
            return cell.trimmed().isEmpty() || cell.startsWith(QStringLiteral("--"));
        });
        if (rule) {
            fields.emplace_back();
            continue;
        }
        // The colour marks go as on the screen and paper: a spreadsheet reads the number.
        for (QString &cell : cells)
            cell = ParseColumnCell(cell).text;
        fields.push_back(cells);
    }
    return fields;
}

QString ExportLine(const QString &line, int mode)
{
    if (mode == ExportMode::Columns) {
        QString result = line;
        const qsizetype at = result.indexOf(ReportFile::FormFeed);
        if (at >= 0)
            result.remove(at, 1);
        return result;
    }
    QString result;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) != QLatin1Char('|'))
            continue;
        const QStringView piece = QStringView(line).mid(start, i + 1 - start);
        qsizetype mark = -1;
        for (qsizetype k = 0; k < piece.size() && mark < 0; ++k)
            if (isMark(piece.at(k)))
                mark = k;
        result += mark >= 0 ? piece.mid(mark + 1) : piece;
        start = i + 1;
    }
    return result;
}

QString DelimitedField(const QString &field, QChar delimiter)
{
    if (!field.contains(delimiter) && !field.contains(QLatin1Char('"')) &&
        !field.contains(QLatin1Char('\r')) && !field.contains(QLatin1Char('\n')))
        return field;
    QString quoted = field;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString DelimitedFields(const QStringList &fields, QChar delimiter)
{
    QString result;
    for (const QString &field : fields)
        result += DelimitedField(field, delimiter) + delimiter;
    return result;
}

QStringList ExportHeaderLines(const QString &layoutFile, int mode)
{
    const core::IniFile ini(layoutFile);
    const int count =
        qMin(ini.ReadInteger(ReportLayout::ReportSection, ReportLayout::HeaderRowsKey, 0),
             ExportHeaderRows);
    if (count <= 0)
        return {};
    int width = mode == ExportMode::Text
                    ? ini.ReadInteger(ReportLayout::ReportSection, ReportLayout::CharCountKey, 80)
                    : columnWidthSum(ini);
    if (width <= 0)
        width = 80;
    // A header row holds at most 255 characters: wider reports are capped.
    width = qMin(width, ExportLineLimit);
    QStringList rows;
    for (int k = 1; k <= count; ++k) {
        const QString left = ini.ReadString(ReportLayout::LeftHeaderSection, QString::number(k));
        const QString right = ini.ReadString(ReportLayout::RightHeaderSection, QString::number(k));
        const int blanks = qMax(1, width - int(left.size()) - int(right.size()));
        rows << (left + QString(blanks, QLatin1Char(' ')) + right).left(ExportLineLimit);
    }
    return rows;
}

bool ExportReportFile(const ExportRequest &request, QString &error)
{
    error.clear();
    ReportFileIndex report;
    if (report.Open(request.reportFile) != ReportReadStatus::Ok) {
        error = QStringLiteral("ไม่สามารถเปิดแฟ้ม ") + QDir::toNativeSeparators(request.reportFile) +
                QStringLiteral(" ได้");
        return false;
    }
    QFile output(request.outputFile);
    if (request.outputFile.isEmpty() || !output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("ไม่สามารถสร้างแฟ้ม ") + QDir::toNativeSeparators(request.outputFile) +
                QStringLiteral(" ได้");
        return false;
    }
    const QStringList header =
        request.header ? ExportHeaderLines(request.layoutFile, request.mode) : QStringList();
    QByteArray bytes;
    auto writeLine = [&](const QString &text) {
        bytes += text.toUtf8();
        bytes += "\r\n";
    };
    // A header row is one field: a comma in a date range must not split it.
    QStringList headerFields;
    for (const QString &row : header)
        headerFields << DelimitedField(row.trimmed(), request.delimiter);
    for (const QString &row : headerFields)
        writeLine(row);
    QStringList lines;
    for (int i = 0; i < report.LineCount(); ++i)
        lines << report.Line(i);
    const std::vector<QStringList> fields = ExportFields(lines, request.mode);
    for (int i = 0; i < int(lines.size()); ++i) {
        writeLine(DelimitedFields(fields[size_t(i)], request.delimiter));
        if (lines[i].contains(ReportFile::FormFeed) && i + 1 < int(lines.size()))
            for (const QString &row : headerFields)
                writeLine(row);
    }
    if (output.write(bytes) != bytes.size() || !output.flush()) {
        error = QStringLiteral("ไม่สามารถสร้างแฟ้ม ") + QDir::toNativeSeparators(request.outputFile) +
                QStringLiteral(" ได้");
        return false;
    }
    return true;
}

} // namespace reporting
