#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// The delimited-text export of a report file: one output line per report line, every "|"
// turned into the delimiter, optionally with the report's header rows at the top and
// after every page end, so a report can be taken into a spreadsheet. No widgets.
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
// An exported line's fields (its "|"-closed cells) joined by the delimiter, each followed
// by it; text after the last "|" stays a last field with none after it. A field holding the
// delimiter, a double quote or a line break is quoted as delimited files quote it: between
// double quotes, each double quote in it doubled.
QString DelimitedLine(const QString &exported, QChar delimiter);
// One field, quoted when it must be (as above).
QString DelimitedField(const QString &field, QChar delimiter);
// The header rows of the layout file: left header, blanks, right header across the
// report's width (mode 1 CharCount, mode 2 the sum of the column widths; 80 when none).
QStringList ExportHeaderLines(const QString &layoutFile, int mode);

// Writes the output file (UTF-8, CR LF). False with the Thai message in `error` when the
// report file cannot be opened or the output file cannot be created; nothing is written
// then (the output file may exist empty).
bool ExportReportFile(const ExportRequest &request, QString &error);

} // namespace reporting
