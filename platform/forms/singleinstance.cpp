#include "platform/forms/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QWidget>

namespace platform {

namespace {

const QByteArray ActivateRequest = QByteArrayLiteral("activate\n");
const QByteArray ActivateAnswer = QByteArrayLiteral("ok\n");

// Connecting waits for a first copy that holds the lock but is not yet listening (it
// takes the lock a moment before it opens the socket). Bounded: a copy never hangs here.
constexpr int ConnectAttempts = 40;
constexpr int ConnectWaitMs = 250;
constexpr int ConnectPauseMs = 50;
constexpr int AnswerWaitMs = 3000;

// Where the session's sockets and lock files live: the user's runtime folder, so that
// each user of a shared machine has a copy of their own, as each Windows session had.
QString sessionFolder()
{
#ifdef Q_OS_WIN
    return QDir::tempPath();
#else
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    // No runtime folder (a bare session): a private folder of this user under /tmp.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QDir::home().dirName();
    const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("tellorn-") + user);
    if (QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    return folder;
#endif
}

} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent), m_name(name)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::serverName(const QString &name)
{
#ifdef Q_OS_WIN
    return name;
#else
    return QDir(sessionFolder()).filePath(name);
#endif
}

QString SingleInstance::lockFilePath(const QString &name)
{
    return QDir(sessionFolder()).filePath(name + QStringLiteral(".lock"));
}

bool SingleInstance::CheckPreviousInstance()
{
    if (m_first)
        return true;
    m_lock = std::make_unique<QLockFile>(lockFilePath(m_name));
    // Only a dead holder makes the lock stale, never its age: a copy may run for weeks.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        m_first = true;
        CreateInstanceServer();
        return true;
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        // No lock file can be made here at all: run unguarded rather than not at all.
        m_errorFlags |= 2;
        m_lock.reset();
        m_first = true;
        CreateInstanceServer();
        return true;
    }
    m_lock.reset();
    ActivatePreviousInstance();
    return false;
}

void SingleInstance::CreateInstanceServer()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket left under the name belongs to a copy that died.
    QLocalServer::removeServer(serverName(m_name));
    if (!m_server->listen(serverName(m_name))) {
        m_errorFlags |= 1;
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() != ActivateRequest)
                    continue;
                if (m_window)
                    BringToFront(m_window);
                emit activationRequested();
                socket->write(ActivateAnswer);
                socket->flush();
            }
        });
    }
}

bool SingleInstance::ActivatePreviousInstance()
{
    QLocalSocket socket;
    for (int attempt = 0; attempt < ConnectAttempts; ++attempt) {
        socket.connectToServer(serverName(m_name));
        if (socket.waitForConnected(ConnectWaitMs))
            break;
        socket.abort();
        QThread::msleep(ConnectPauseMs);
    }
    if (socket.state() != QLocalSocket::ConnectedState)
        return false;
    socket.write(ActivateRequest);
    if (!socket.waitForBytesWritten(AnswerWaitMs))
        return false;
    // Wait for the answer, so the request is known to have arrived before this copy ends.
    QByteArray received;
    while (!received.contains(ActivateAnswer) && socket.waitForReadyRead(AnswerWaitMs))
        received += socket.readAll();
    const bool answered = received.contains(ActivateAnswer);
    socket.disconnectFromServer();
    return answered;
}

void SingleInstance::setWindow(QWidget *window)
{
    m_window = window;
}

void SingleInstance::BringToFront(QWidget *window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace platform
