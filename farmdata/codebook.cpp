/*
 * Parses the tab-separated reference texts of the code book and the event titles into rows, and
 * writes rows into fresh tables through writeTable. dataLines splits the text, drops blank and
 * comment lines and keeps each line's number for messages. The parsers then check field count,
 * number ranges, widths and repeated keys, stopping at the first bad line with its message in
 * `error`. The reference functions read an embedded resource and parse it; the write functions map
 * each row's members onto the table fields.
 */
#include "farmdata/codebook.h"

#include "db/table.h"
#include "db/transaction.h"
#include "farmdata/sowrecords.h"

#include <QFile>
#include <QMap>
#include <QSet>

#include <utility>

namespace farmdata {

namespace {

// A field width counts characters, not UTF-16 units.
int characterCount(const QString &text)
{
    // toUcs4 counts a character outside the basic plane once, where size() would count its two
    // UTF-16 units.
    return int(text.toUcs4().size());
}

// The data lines of a reference text: (line number, tab-separated fields).
QList<std::pair<int, QStringList>> dataLines(const QByteArray &text)
{
    QList<std::pair<int, QStringList>> lines;
    const QList<QByteArray> raw = text.split('\n');
    for (int i = 0; i < raw.size(); ++i) {
        QString line = QString::fromUtf8(raw.at(i));
        // Text with CR LF line ends keeps the CR after splitting on line feeds; it is dropped
        // here.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Only the test uses the trimmed line; the kept line is split untrimmed, so a leading tab
        // still yields an empty first field.
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        // i + 1 is the 1-based line number in the whole text, skipped lines included, so a message
        // points at the real line.
        lines.append({i + 1, line.split(QLatin1Char('\t'))});
    }
    return lines;
}

bool readNumber(const QString &text, int low, int high, int &value)
{
    bool ok = false;
    // value is written even when the text is not a number (then 0) or out of range; callers look
    // only at the return value.
    value = text.trimmed().toInt(&ok);
    return ok && value >= low && value <= high;
}

QString lineError(int line, const QString &what)
{
    return QStringLiteral("line %1: %2").arg(line).arg(what);
}

bool readResource(const QString &path, QByteArray &bytes, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    bytes = file.readAll();
    return true;
}

} // namespace

QString codeGroupCaption(int group)
{
    if (group < 0 || group >= int(CodeGroupNames.size()))
        return {};
    const std::string_view name = CodeGroupNames[size_t(group)];
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

bool parseCodeBookText(const QByteArray &text, QList<CodeBookRow> &rows, QString &error)
{
    // Cleared at the start; on failure rows keep the lines accepted before the bad one.
    rows.clear();
    QSet<std::pair<int, int>> keys;
    for (const auto &[line, fields] : dataLines(text)) {
        if (fields.size() != 4) {
            error =
                lineError(line, QStringLiteral("expected 4 fields, found %1").arg(fields.size()));
            return false;
        }
        CodeBookRow row;
        int group = 0;
        int status = 0;
        bool codeOk = false;
        // The code has no range check: any text toInt accepts is taken, negative numbers included.
        row.Code = fields.at(1).trimmed().toInt(&codeOk);
        // Group 0 to 32767 fits the qint16 GroupNumber; status must be 0 or 1.
        if (!readNumber(fields.at(0), 0, 32767, group) || !codeOk ||
            !readNumber(fields.at(3), 0, 1, status)) {
            error = lineError(line, QStringLiteral("group, code or status is not a number"));
            return false;
        }
        row.GroupNumber = qint16(group);
        row.Status = qint16(status);
        row.Name = fields.at(2).trimmed();
        if (row.Name.isEmpty() || characterCount(row.Name) > CodeNameWidth) {
            error = lineError(line, QStringLiteral("the name is empty or longer than %1 characters")
                                        .arg(CodeNameWidth));
            return false;
        }
        // Keys are (group, code): one code may appear in different groups, but not twice in one
        // group.
        if (keys.contains({group, row.Code})) {
            error = lineError(
                line, QStringLiteral("group %1 code %2 is listed twice").arg(group).arg(row.Code));
            return false;
        }
        keys.insert({group, row.Code});
        rows.append(row);
    }
    return true;
}

bool parseEventTitleText(const QByteArray &text, QList<EventTitleRow> &rows, QString &error)
{
    constexpr int MaxLines = 6;
    constexpr int ShortWidth = 12;
    constexpr int LongWidth = 80;
    rows.clear();
    // For each event code, the title line numbers seen so far; a QMap, so the gap check walks
    // codes in ascending order.
    QMap<int, QSet<int>> linesOfCode;
    for (const auto &[line, fields] : dataLines(text)) {
        if (fields.size() != 4) {
            error =
                lineError(line, QStringLiteral("expected 4 fields, found %1").arg(fields.size()));
            return false;
        }
        int code = 0;
        int lineNo = 0;
        if (!readNumber(fields.at(0), 0, 255, code) ||
            !readNumber(fields.at(1), 1, MaxLines, lineNo)) {
            error = lineError(line, QStringLiteral("event code 0 to 255 and line 1 to 6 expected"));
            return false;
        }
        EventTitleRow row{qint16(code), qint16(lineNo), fields.at(2).trimmed(),
                          fields.at(3).trimmed()};
        // Titles may be empty; only their width is limited.
        if (characterCount(row.ShortTitle) > ShortWidth ||
            characterCount(row.LongTitle) > LongWidth) {
            error = lineError(line, QStringLiteral("a title is longer than its field"));
            return false;
        }
        if (linesOfCode[code].contains(lineNo)) {
            error = lineError(
                line, QStringLiteral("event %1 line %2 is listed twice").arg(code).arg(lineNo));
            return false;
        }
        linesOfCode[code].insert(lineNo);
        rows.append(row);
    }
    // The title block is read from line 1 on while lines follow; a gap would shift them.
    for (auto it = linesOfCode.cbegin(); it != linesOfCode.cend(); ++it) {
        // With repeats already refused, a code's set holds n distinct numbers from 1 to 6, and
        // they must be exactly 1 to n: lines {1, 3} give n = 2, and 2 is missing.
        for (int n = 1; n <= it.value().size(); ++n) {
            if (!it.value().contains(n)) {
                // This message names the event, not a line of the text.
                error = QStringLiteral("event %1: its lines must be numbered 1 to %2")
                            .arg(it.key())
                            .arg(it.value().size());
                return false;
            }
        }
    }
    return true;
}

bool referenceCodeBookRows(QList<CodeBookRow> &rows, QString &error)
{
    QByteArray bytes;
    // The parser runs only when the resource was read; either step leaves its message in error.
    return readResource(QStringLiteral(":/referencedata/codebook.tsv"), bytes, error) &&
           parseCodeBookText(bytes, rows, error);
}

bool referenceEventTitleRows(QList<EventTitleRow> &rows, QString &error)
{
    QByteArray bytes;
    return readResource(QStringLiteral(":/referencedata/kttitle.tsv"), bytes, error) &&
           parseEventTitleText(bytes, rows, error);
}

void writeCodeBookTable(const QString &filePath, const QList<CodeBookRow> &rows)
{
    // The lambda fills each appended row; writeTable posts all of them under one Transaction.
    writeTable(filePath, codeBookTableDef(), rows, [](db::Table &table, const CodeBookRow &row) {
        table.fieldByName(CodeBookFields::GroupNumber).setAsInteger(row.GroupNumber);
        table.fieldByName(CodeBookFields::Code).setAsInteger(row.Code);
        table.fieldByName(CodeBookFields::Name).setAsString(row.Name);
        table.fieldByName(CodeBookFields::Status).setAsInteger(row.Status);
    });
}

void writeEventTitleTable(const QString &filePath, const QList<EventTitleRow> &rows)
{
    writeTable(filePath, eventTitleTableDef(), rows,
               [](db::Table &table, const EventTitleRow &row) {
                   table.fieldByName(EventTitleFields::EventNum).setAsInteger(row.EventNum);
                   table.fieldByName(EventTitleFields::LineNo).setAsInteger(row.LineNo);
                   table.fieldByName(EventTitleFields::ShortTitle).setAsString(row.ShortTitle);
                   table.fieldByName(EventTitleFields::LongTitle).setAsString(row.LongTitle);
               });
}

} // namespace farmdata
