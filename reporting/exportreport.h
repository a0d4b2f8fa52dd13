#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

// The delimited-text export of a report file: one output line per report line, its cells
// as delimited fields under the columns of its table, optionally with the report's header
// rows at the top and after every page end, so a report can be taken into a spreadsheet.
// No widgets.
namespace reporting {

namespace ExportMode {
constexpr int Text = 1;    // cells carry a width and an alignment mark
constexpr int Columns = 2; // plain cells
} // namespace ExportMode

struct ExportRequest {
    QString reportFile;
    QString layoutFile;
    int mode = ExportMode::Text;
    QChar delimiter = QLatin1Char('\t');
    bool header = false;
    QString outputFile;
};

// Header rows wanted in the export: at most this many, of at most 255 characters.
constexpr int ExportHeaderRows = 5;
constexpr int ExportLineLimit = 255;

// One report line as exported (without the delimiter change): text cells lose their width
// and mark and the text after the last "|"; column lines lose their first form feed.
QString ExportLine(const QString &line, int mode);
// The fields of a report's lines as the export writes them, one list a line, so that a
// spreadsheet shows every value under its column. Text cells: the lines between blank
// lines and page ends take the grid of their line of most cells (the last of them: a data
// line), or the finer grid of the nearest such lines of the page (else of the page before)
// on which all their texts sit exactly (a heading above its data, totals below them); a
// right-aligned text goes into the field of the column whose end is nearest its end, a
// left-aligned or centred one into that of the column whose start is nearest its start
// (the column it ends or starts in on a tie), a later text of the line always into a later
// field, up to the column of the line's last cell; texts lose their padding, and a text of
// width 0 (shown over its neighbours) is kept. Column cells: ExportLine's fields without
// their colour marks "$$" and "@@", as the screen and paper show them. Rule lines, blank
// lines and page ends give no field.
std::vector<QStringList> ExportFields(const QStringList &lines, int mode);
// A field quoted as delimited files quote it when it holds the delimiter, a double quote
// or a line break: between double quotes, each double quote in it doubled.
QString DelimitedField(const QString &field, QChar delimiter);
// Fields each followed by the delimiter, each quoted when it must be.
QString DelimitedFields(const QStringList &fields, QChar delimiter);
// The header rows of the layout file: left header, blanks, right header across the
// report's width (mode 1 CharCount, mode 2 the sum of the column widths; 80 when none).
QStringList ExportHeaderLines(const QString &layoutFile, int mode);

// Writes the output file (UTF-8, CR LF): the header rows without their outer blanks, then
// the report's lines as ExportFields gives them. False with the Thai message in `error`
// when the report file cannot be opened or the output file cannot be created; nothing is
// written then (the output file may exist empty).
bool ExportReportFile(const ExportRequest &request, QString &error);

} // namespace reporting
