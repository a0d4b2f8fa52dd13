/*
 * Builds a throwaway workstation under a temporary root: home, session and program subfolders,
 * with the built executables copied in. Processes start against that home and session, file
 * snapshots catch any write, and two helpers probe a program's single-instance server and end a
 * program with SIGTERM. The constructor sets XDG_RUNTIME_DIR for the test process itself, which
 * start() then hands to each child.
 */
#include "programfolder.h"

#include "platform/forms/singleinstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace reportappstest {

Workstation::Workstation()
{
    // The guards of this test's programs live in a session folder of their own (the test
    // process's guards too, so a test can play the first copy).
    const QString session = m_root.subfolder(QStringLiteral("session"));
    // Owner-only permissions, as Qt expects of a runtime folder.
    QFile::setPermissions(session,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(session));
    const QDir built(testsupport::builtProgramDir());
    for (const QFileInfo &file : built.entryInfoList(QDir::Files)) {
        // Any name containing ".so" is skipped, versioned libraries such as libx.so.6 included.
        if (file.fileName().contains(QStringLiteral(".so")))
            continue;
        EXPECT_TRUE(QFile::copy(file.filePath(), programDir() + QLatin1Char('/') + file.fileName()))
            << file.fileName().toStdString();
    }
}

std::unique_ptr<QProcess> Workstation::start(const QString &program) const
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home());
    // The test's own session folder, so the children's guards and the test's guards meet in one
    // place.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), qEnvironmentVariable("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(env);
    // Started from elsewhere: the program folder is still the executable's.
    process->setWorkingDirectory(home());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(programDir() + QLatin1Char('/') + program, {});
    EXPECT_TRUE(process->waitForStarted(30000)) << program.toStdString();
    return process;
}

QMap<QString, Workstation::FileState> Workstation::files() const
{
    QMap<QString, FileState> state;
    // Keyed by full path, so comparing two snapshots shows new, removed or rewritten files and
    // changed time stamps.
    for (const QString &root : {home(), programDir()}) {
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            state.insert(file.filePath(),
                         {testsupport::readBytes(file.filePath()), file.lastModified()});
        }
    }
    return state;
}

bool waitUntilAnswering(const QString &instanceName, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray answer;
    // qWaitFor retries until the lambda returns true; one connected attempt ends the wait,
    // whatever the answer.
    QTest::qWaitFor(
        [&] {
            QLocalSocket socket;
            socket.connectToServer(platform::SingleInstance::serverName(instanceName));
            if (!socket.waitForConnected(200))
                return false; // not listening yet
            socket.write("activate\n");
            socket.waitForBytesWritten(1000);
            // qMax keeps each wait at least 1 ms once the deadline has passed.
            while (!answer.contains('\n') &&
                   socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                answer += socket.readAll();
            return true;
        },
        timeoutMs);
    // Only the exact reply "ok\n" counts.
    return answer == "ok\n";
}

int endProgram(QProcess &process, int timeoutMs)
{
    if (process.state() == QProcess::NotRunning)
        return -1;
    ::kill(pid_t(process.processId()), SIGTERM);
    // A crash, or no end within the timeout, gives -1, as a program that had already stopped does.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

} // namespace reportappstest
