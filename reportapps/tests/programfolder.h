#pragma once

#include "testsupport/testsupport.h"

#include <QDateTime>
#include <QMap>
#include <QProcess>
#include <QString>

#include <memory>

// A workstation for the report programs as a new user meets it: a fresh home (where the
// private work folder goes), a session folder of its own for the single-instance guards,
// and a copy of the built program folder (its executables and files; the libraries are
// found in the build's program folder).
namespace reportappstest {

class Workstation {
public:
    Workstation();

    QString home() const { return m_root.subfolder(QStringLiteral("home")); }
    QString privateDir() const { return home() + QStringLiteral("/Tellorn"); }
    QString programDir() const { return m_root.subfolder(QStringLiteral("program")); }

    // Starts one of the programs of the copy with this workstation's home and session.
    std::unique_ptr<QProcess> start(const QString &program) const;

    // Every file under the home and the program folder with its bytes and time stamp.
    struct FileState {
        QByteArray bytes;
        QDateTime modified;
        bool operator==(const FileState &) const = default;
    };
    QMap<QString, FileState> files() const;

private:
    testsupport::TempFolder m_root;
};

// Waits (bounded) until the running copy under `instanceName` answers a request to come to
// the front: then its window exists and its event loop runs.
bool waitUntilAnswering(const QString &instanceName, int timeoutMs = 30000);

// Ends a program as the session does and waits for it: its exit code, -1 when it did not
// end normally in time.
int endProgram(QProcess &process, int timeoutMs = 30000);

} // namespace reportappstest
