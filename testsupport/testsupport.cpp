/*
 * Shared test helpers: file bytes, the program folder, temporary folders, table dumps, a table
 * that refuses writes, child processes and a Qt warning collector. A child routine is registered
 * by name in a process-wide map, normally by TELLORN_CHILD during static initialisation;
 * ChildProcess starts this same executable with "--child" and the name, and its main routine finds
 * the routine through runChild. The parent talks to the child through readLine and writeLine, the
 * child answers through tellParent and readFromParent. QtWarningLog collects warnings into one
 * shared list while it lives.
 */
#include "testsupport/testsupport.h"

#include "db/query.h"
#include "db/table.h"

#include <QCoreApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QMap>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace testsupport {

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // ASSERT_TRUE returns from this function on failure, so nothing is written to a file that did
    // not open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString builtProgramDir()
{
    // Lookup order: TELLORN_PROGRAM_DIR, then a folder fixed at build time, else "program" beside
    // the executable's folder.
    const QByteArray env = qgetenv("TELLORN_PROGRAM_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
#ifdef TELLORN_DEFAULT_PROGRAM_DIR
    return QStringLiteral(TELLORN_DEFAULT_PROGRAM_DIR);
#else
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../program");
#endif
}

TempFolder::TempFolder() { m_dir.setAutoRemove(true); }

QString TempFolder::path() const { return m_dir.path(); }

QString TempFolder::file(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }

QString TempFolder::subfolder(const QString &name) const
{
    QDir(m_dir.path()).mkpath(name);
    return file(name);
}

static QMap<QString, ChildMain> &children()
{
    // A function-local static, so registrations made by static initialisers in other files find
    // the map built, whatever the order of initialisation.
    static QMap<QString, ChildMain> map;
    return map;
}

bool registerChild(const QString &name, ChildMain main)
{
    // One test program holds a folder's tests: a second routine of the same name would
    // silently replace the first.
    if (children().contains(name)) {
        std::cerr << "child routine " << name.toStdString() << " registered twice" << std::endl;
        std::abort();
    }
    children().insert(name, std::move(main));
    return true;
}

int runChild(const QString &name, const QStringList &args)
{
    auto it = children().find(name);
    if (it == children().end()) {
        std::cerr << "unknown child routine " << name.toStdString() << std::endl;
        // A distinct exit code for a name that was never registered.
        return 125;
    }
    return (*it)(args);
}

ChildProcess::ChildProcess(const QString &name, const QStringList &args)
    : m_process(std::make_unique<QProcess>())
{
    // Only stderr is forwarded to the test's own; stdout stays readable for the line exchange.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(QCoreApplication::applicationFilePath(),
                     QStringList{QStringLiteral("--child"), name} + args);
    // Waits at most 30 seconds; started() tells whether the child came up.
    m_process->waitForStarted(30000);
}

ChildProcess::~ChildProcess()
{
    if (m_process->state() != QProcess::NotRunning)
        kill();
}

bool ChildProcess::started() const { return m_process->state() == QProcess::Running; }

QString ChildProcess::readLine(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // Loops because data may bring part of a line; each wait gets only what is left of the one
    // timeout, e.g. 30000 ms with 12000 spent leaves 18000.
    while (!m_process->canReadLine()) {
        const int left = timeoutMs - int(timer.elapsed());
        if (left <= 0 || !m_process->waitForReadyRead(left))
            break;
    }
    // A partial line at timeout stays buffered and an empty string is returned.
    if (!m_process->canReadLine())
        return {};
    return QString::fromUtf8(m_process->readLine()).trimmed();
}

void ChildProcess::writeLine(const QString &line)
{
    m_process->write(line.toUtf8() + '\n');
    m_process->waitForBytesWritten(30000);
}

int ChildProcess::waitForExit(int timeoutMs)
{
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(timeoutMs))
        return -1;
    // A crash gives -1 even when the process has ended.
    if (m_process->exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process->exitCode();
}

void ChildProcess::kill()
{
    m_process->kill();
    m_process->waitForFinished(30000);
}

qint64 ChildProcess::pid() const
{
    return m_process->processId();
}

QStringList tableRows(const QString &path)
{
    db::Table table;
    table.setTableName(path);
    table.setReadOnly(true);
    table.open();
    QStringList rows;
    // The isEmpty check ends the loop at once on a table with no rows.
    for (table.first(); !table.eof() && !table.isEmpty(); table.next()) {
        QStringList cells;
        for (int i = 0; i < table.fieldCount(); ++i)
            cells << table.field(i).asString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

void refuseWrites(const QString &tablePath)
{
    // The triggers are stored in the file on the table named data, so every later insert, update
    // or delete through any connection aborts with "refused".
    sqlite3 *c = db::sql::openConnection(tablePath, SQLITE_OPEN_READWRITE);
    try {
        for (const char *what : {"INSERT", "UPDATE", "DELETE"})
            db::sql::execute(c, QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON data "
                                               "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                    .arg(QLatin1String(what)));
    } catch (...) {
        // Closes the connection before passing the failure on.
        db::sql::close(c);
        throw;
    }
    db::sql::close(c);
}

void tellParent(const QString &line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    // Flushes at once: stdout into a pipe is buffered, and the parent is waiting for this line.
    std::fflush(stdout);
}

QString readFromParent()
{
    std::string line;
    // End of input or a read error gives an empty string.
    if (!std::getline(std::cin, line))
        return {};
    return QString::fromStdString(line).trimmed();
}

namespace {

QStringList &qtWarnings()
{
    static QStringList lines;
    return lines;
}

void collectQtWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug and info messages are dropped; warnings, critical and fatal ones are kept.
    if (type != QtDebugMsg && type != QtInfoMsg)
        qtWarnings() << message;
}

} // namespace

QtWarningLog::QtWarningLog()
{
    // The list is shared by all logs, so a new log clears what an earlier one gathered.
    qtWarnings().clear();
    m_previous = qInstallMessageHandler(&collectQtWarning);
}

QtWarningLog::~QtWarningLog()
{
    qInstallMessageHandler(m_previous);
}

QStringList QtWarningLog::lines() const
{
    return qtWarnings();
}

} // namespace testsupport
