#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The one golden-file check of the tests: a writer's bytes against a reference file kept
// beside the test (TELLORN_TEST_SOURCE_DIR "/golden/").
namespace testsupport {

// True when reference files are being rewritten (TELLORN_UPDATE_GOLDEN=1).
bool updatingGolden();

// The lines where two texts differ, as "line N: -old" / "line N: +new" (at most `limit`
// lines, then "..."); empty when they are the same.
QStringList goldenChanges(const QByteArray &expected, const QByteArray &actual, int limit = 20);

// Checks `actual` against the reference file. In update mode a reference that differs (or
// is missing) is written from `actual`, the changed lines are listed and the test FAILS, so
// an update run never passes silently: read the diff, then run again without the setting.
void expectGolden(const QString &reference, const QByteArray &actual);
// The same for a file the writer wrote; a written file that is missing or empty fails.
void expectGoldenFile(const QString &reference, const QString &written);

// A line of a text report read back: each "<width><align><text>|" cell as its width and
// text; parts that are no cell are passed over.
struct PrintedCell {
    int width = 0;
    QString text;
};
QList<PrintedCell> printedCells(const QString &line);
// A figure as a report prints it: "1,300.00", "(5.00)" or "-5.00"; "." or nothing is 0.
double printedFigure(QString text);

} // namespace testsupport

// The reference file golden/<name> beside the test's own source.
#define GOLDEN_FILE(name)                                                                          \
    (QStringLiteral(TELLORN_TEST_SOURCE_DIR "/golden/") + QString(name))
