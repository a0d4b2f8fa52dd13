#include "reporting/exportreport.h"

#include "core/inifile.h"
#include "reporting/reportindex.h"
#include "reporting/reportlayout.h"

#include <QDir>
#include <QFile>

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

} // namespace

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

QString DelimitedLine(const QString &exported, QChar delimiter)
{
    QString result;
    qsizetype start = 0;
    for (qsizetype bar = exported.indexOf(QLatin1Char('|')); bar >= 0;
         bar = exported.indexOf(QLatin1Char('|'), start)) {
        result += DelimitedField(exported.mid(start, bar - start), delimiter) + delimiter;
        start = bar + 1;
    }
    if (start < exported.size())
        result += DelimitedField(exported.mid(start), delimiter);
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
        headerFields << DelimitedField(row, request.delimiter);
    for (const QString &row : headerFields)
        writeLine(row);
    const int lines = report.LineCount();
    for (int i = 0; i < lines; ++i) {
        const QString line = report.Line(i);
        writeLine(DelimitedLine(ExportLine(line, request.mode), request.delimiter));
        if (line.contains(ReportFile::FormFeed) && i + 1 < lines)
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
