#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;
class QWidget;

namespace platform {

// The names under which each program of ours runs at most once per user session.
namespace InstanceName {
inline const QString Pendrix = QStringLiteral("Tellorn is Running");
inline const QString Tallvane = QStringLiteral("Cash report is running");
inline const QString Brindmoor = QStringLiteral("Sow report is running");
inline const QString Quorrel = QStringLiteral("Hog report is running");
} // namespace InstanceName

// The single-instance guard: the first copy of a program holds a lock file and answers on
// a local socket under the instance name; a later copy finds the lock taken, asks the
// first copy to come to the front and ends. The lock is an operating-system lock, so a
// copy that died never keeps the next one out.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only running copy (it now answers later copies). False when
    // another copy runs: it has been asked to come to the front, and this copy should end
    // without showing anything.
    bool CheckPreviousInstance();
    bool isFirst() const { return m_first; }

    // The window a later copy brings to the front: the main form once it exists. Until
    // one is set, requests are answered and otherwise dropped (the first copy may still be
    // in its login).
    void setWindow(QWidget *window);

    // What went wrong for the first copy, kept only for diagnosis: 1 the socket could not
    // be opened, 2 the lock file could not be made.
    int errorFlags() const { return m_errorFlags; }

    // The local socket and the lock file used for a name in this session.
    static QString serverName(const QString &name);
    static QString lockFilePath(const QString &name);

    // Restores a window from minimised, raises it and gives it the focus.
    static void BringToFront(QWidget *window);

signals:
    // A later copy asked this one to come to the front.
    void activationRequested();

private:
    void CreateInstanceServer();
    bool ActivatePreviousInstance();
    void onNewConnection();

    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    QPointer<QWidget> m_window;
    bool m_first = false;
    int m_errorFlags = 0;
};

} // namespace platform
