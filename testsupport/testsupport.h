#pragma once

#include <QDir>
#include <QtGlobal>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// Helpers shared by the test executables: temporary program folders and child
// processes for tests that need a second workstation.
namespace testsupport {

// A file's bytes; empty when it cannot be read.
QByteArray readBytes(const QString &path);
// Writes `bytes` as the whole file; a file that cannot be written fails the test.
void writeBytes(const QString &path, const QByteArray &bytes);

// Every row of a table file as text (its fields joined by '|'), in primary order, read by
// a cursor of its own: what a change left on file.
QStringList tableRows(const QString &path);

// Makes every write to a table file fail from now on (the engine refuses each insert, update
// and delete of its rows), as a damaged or refusing file does: for tests of what a change
// does when one of its writes fails. Reads still work.
void refuseWrites(const QString &tablePath);

// The program folder laid out by the build (executables, libraries, template tables).
QString builtProgramDir();

// A fresh temporary folder, removed when the object goes away.
class TempFolder {
public:
    TempFolder();
    QString path() const;                       // without a trailing separator
    QString file(const QString &name) const;    // path() + "/" + name
    QString subfolder(const QString &name) const; // created when missing
private:
    QTemporaryDir m_dir;
};

using ChildMain = std::function<int(const QStringList &args)>;

// Registers a routine that the test executable runs instead of its tests when it is
// started as "<exe> --child <name> args...". Use through TELLORN_CHILD.
bool registerChild(const QString &name, ChildMain main);
int runChild(const QString &name, const QStringList &args);

// A copy of this test executable running a registered child routine. The child and the
// test talk in lines over stdin/stdout, so no test ever sleeps to wait for the other.
class ChildProcess {
public:
    ChildProcess(const QString &name, const QStringList &args = {});
    ~ChildProcess();                 // kills the child if it still runs
    bool started() const;
    QString readLine(int timeoutMs = 30000); // next line the child printed, trimmed; empty on timeout
    void writeLine(const QString &line);
    int waitForExit(int timeoutMs = 30000);  // exit code, -1 on timeout or crash
    void kill();                              // SIGKILL, and waits until it is gone
    qint64 pid() const;
private:
    std::unique_ptr<QProcess> m_process;
};

// In a child: print a line to the parent and flush; read one line from the parent.
void tellParent(const QString &line);
QString readFromParent();

// What Qt reports while it lives (warnings and worse): a grid handed an editor it no longer
// knows, a model QAbstractItemModelTester finds broken.
class QtWarningLog {
public:
    QtWarningLog();
    ~QtWarningLog();
    QtWarningLog(const QtWarningLog &) = delete;
    QtWarningLog &operator=(const QtWarningLog &) = delete;
    QStringList lines() const;
    QStringList containing(const QString &part) const { return lines().filter(part); }

private:
    QtMessageHandler m_previous;
};

} // namespace testsupport

#define TELLORN_CHILD_CONCAT2(a, b) a##b
#define TELLORN_CHILD_CONCAT(a, b) TELLORN_CHILD_CONCAT2(a, b)
// TELLORN_CHILD(name) { ...body using args...; return 0; }
#define TELLORN_CHILD(name)                                                                   \
    static int TELLORN_CHILD_CONCAT(childMain_, name)(const QStringList &args);              \
    static const bool TELLORN_CHILD_CONCAT(childReg_, name) =                                 \
        testsupport::registerChild(QStringLiteral(#name), &TELLORN_CHILD_CONCAT(childMain_, name)); \
    static int TELLORN_CHILD_CONCAT(childMain_, name)([[maybe_unused]] const QStringList &args)
