/*
 * Checks a writer's bytes against a reference file and, when they differ, builds a line-by-line
 * list of the changes for the test's failure message. In update mode the reference is rewritten
 * from this run, yet the test still fails, so every rewrite is seen. The last two functions read a
 * text report back: one splits a printed line into width-and-text cells, the other turns a printed
 * figure into a number.
 */
#include "testsupport/golden.h"

#include "testsupport/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

bool updatingGolden()
{
    return qEnvironmentVariableIntValue("TELLORN_UPDATE_GOLDEN") == 1;
}

QStringList goldenChanges(const QByteArray &expected, const QByteArray &actual, int limit)
{
    QStringList changes;
    if (expected == actual)
        return changes;
    // Lines are paired by index, not aligned, so one inserted line makes every later line count as
    // changed, and a '\r' stays at the end of its line.
    const QStringList before = QString::fromUtf8(expected).split(QLatin1Char('\n'));
    const QStringList after = QString::fromUtf8(actual).split(QLatin1Char('\n'));
    const qsizetype lines = std::max(before.size(), after.size());
    for (qsizetype i = 0; i < lines; ++i) {
        // Past the end of the shorter text the pointer is null, so an extra line shows only its
        // '-' or '+' entry.
        const QString *old = i < before.size() ? &before[i] : nullptr;
        const QString *now = i < after.size() ? &after[i] : nullptr;
        if (old && now && *old == *now)
            continue;
        // The limit is checked before a line's entries are added, and one line can add two. With
        // limit 20 and 19 entries, a changed line brings the list to 21, and the next difference
        // adds "...".
        if (changes.size() >= limit) {
            changes << QStringLiteral("...");
            break;
        }
        const QString where = QStringLiteral("line %1: ").arg(i + 1);
        if (old)
            changes << where + QLatin1Char('-') + *old;
        if (now)
            changes << where + QLatin1Char('+') + *now;
    }
    if (changes.isEmpty()) // the same lines, different line ends or bytes
        changes << QStringLiteral("the bytes differ (line ends or encoding)");
    return changes;
}

void expectGolden(const QString &reference, const QByteArray &actual)
{
    const bool exists = QFileInfo::exists(reference);
    // A missing reference compares as empty, so every line of `actual` is listed with '+'.
    const QByteArray expected = exists ? readBytes(reference) : QByteArray();
    if (exists && expected == actual)
        return;
    const QStringList changes = goldenChanges(expected, actual);
    if (updatingGolden()) {
        // Creates the golden folder so the first reference of a new test can be written.
        QDir().mkpath(QFileInfo(reference).path());
        writeBytes(reference, actual);
        ADD_FAILURE() << "reference " << qPrintable(reference)
                      << (exists ? " rewritten" : " written") << " from this run:\n"
                      << qPrintable(changes.join(QLatin1Char('\n')))
                      << "\nread the change, then run again without TELLORN_UPDATE_GOLDEN";
        return;
    }
    ADD_FAILURE() << "differs from reference " << qPrintable(reference)
                  << (exists ? "" : " (missing)") << ":\n"
                  << qPrintable(changes.join(QLatin1Char('\n')))
                  << "\n(TELLORN_UPDATE_GOLDEN=1 rewrites it from this run)";
}

void expectGoldenFile(const QString &reference, const QString &written)
{
    const QByteArray bytes = readBytes(written);
    // Empty bytes fail here before any comparison, so an empty reference can never be matched
    // through this path.
    if (bytes.isEmpty()) {
        ADD_FAILURE() << "nothing written to " << qPrintable(written);
        return;
    }
    expectGolden(reference, bytes);
}

QList<PrintedCell> printedCells(const QString &line)
{
    // Digits, then one of '<', '>' or '^', then the rest. "12>1,300.00" gives width 12 and text
    // "1,300.00"; any padding spaces are kept in the text.
    static const QRegularExpression cell(QStringLiteral("^(\\d+)[<>^](.*)$"));
    QList<PrintedCell> cells;
    for (const QString &part : line.split(u'|', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = cell.match(part);
        if (m.hasMatch())
            cells.append({m.captured(1).toInt(), m.captured(2)});
    }
    return cells;
}

double printedFigure(QString text)
{
    text = text.trimmed().remove(u',');
    if (text == QStringLiteral(".") || text.isEmpty())
        return 0;
    if (text.startsWith(u'(') && text.endsWith(u')'))
        return -text.mid(1, text.size() - 2).toDouble();
    return text.toDouble();
}

} // namespace testsupport
