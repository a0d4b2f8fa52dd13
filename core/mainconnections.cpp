/*
 * Keeps the program folder's connection list file and the operating-system locks around it.
 * ConnectionList loads, edits and saves the names in case-insensitive order. ConnectionListLock
 * makes a workstation's read, change and write of the list one step, using a write lock in a lock
 * file named after the list. ConnectionHold is a per-connection lock that a running program keeps,
 * so Running can tell live entries from left-over ones. Callers take the list lock, then Load, Add
 * or Remove, Save, and release.
 */
#include "core/mainconnections.h"

#include "core/codec.h"
#include "core/inifile.h"
#include "core/retry.h"
#include "core/zqutil.h"
#include "db/retry.h"
#include "db/tablelocks.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <limits>

namespace core {

namespace {
// The pauses between two tries of the connection list's lock and of deleting a file.
constexpr int ListPauseMs = 21;
constexpr int DeletePauseMs = 51;
} // namespace

QString ConnectionList::FilePath(const QString &programpath)
{
    return Global::ResolveFile(Global::WithSeparator(programpath), FileName);
}

int ConnectionList::indexOf(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool ConnectionList::contains(const QString &name) const
{
    return indexOf(name) >= 0;
}

bool ConnectionList::Before(const QString &a, const QString &b)
{
    // Names are ordered first without case; names equal apart from case fall back to exact
    // comparison, so "USER1" comes before "user1".
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

bool ConnectionList::Load(const QString &path, const GlobalContext &ctx)
{
    QFile file(path);
    bool opened = false;
    // An attempt counts as done when the file opened or does not exist, so a missing file is not
    // waited for.
    retryWithSettings(ctx, RetryKind::FileOpen, [&](int) {
        opened = file.open(QIODevice::ReadOnly);
        return opened || !file.exists();
    });
    if (!opened)
        return false;
    const QString text = decodeTextFile(file.readAll());
    QStringList names;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const QString name = line.trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    // A file edited by hand may be out of order; sorting restores the order that Add's upper_bound
    // relies on.
    std::stable_sort(names.begin(), names.end(), &ConnectionList::Before);
    m_names = names;
    return true;
}

bool ConnectionList::Save(const QString &path) const
{
    QByteArray bytes;
    for (const QString &name : m_names)
        bytes += name.toUtf8() + IniFile::LineBreak;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile replaces the target only on commit, so a short write leaves the old file as it
    // was.
    return file.write(bytes) == bytes.size() && file.commit();
}

QString ConnectionList::FreeName() const
{
    // The list is finite, so the loop ends: names USER1, USER2, USER4 give USER3.
    for (qint64 number = 1;; ++number) {
        const QString name = NamePrefix + QString::number(number);
        if (!contains(name))
            return name;
    }
}

void ConnectionList::Add(const QString &name)
{
    // The name goes after any equal names: adding USER10 to USER1, USER2 gives USER1, USER10,
    // USER2.
    const auto at = std::upper_bound(m_names.begin(), m_names.end(), name, &ConnectionList::Before);
    m_names.insert(at, name);
}

void ConnectionList::Remove(const QString &name)
{
    const int at = indexOf(name);
    if (at >= 0)
        m_names.removeAt(at);
}

ConnectionListLock::ConnectionListLock(const QString &programpath, int timeoutMs)
    : m_locks(std::make_unique<db::TableLocks>(Global::WithSeparator(programpath) +
                                               ConnectionList::FileName))
{
    QElapsedTimer timer;
    timer.start();
    // Another workstation reads and writes the list in a moment; wait a little between tries.
    db::retry(std::numeric_limits<int>::max(), ListPauseMs, [&](int) {
        m_locked = m_locks->lockTableWrite();
        // Stops once locked, once locks cannot be used at all, or once timeoutMs has passed; the
        // caller then checks locked().
        return m_locked || !m_locks->usable() || timer.elapsed() >= timeoutMs;
    });
}

ConnectionListLock::~ConnectionListLock()
{
    release();
}

void ConnectionListLock::release()
{
    if (m_locked)
        m_locks->unlockTableWrite();
    m_locked = false;
}

namespace {

// The place of a connection's lock: named after the connection, in the program folder's
// lock file.
QString holdPath(const QString &programpath, const QString &connection)
{
    return Global::WithSeparator(programpath) + connection.toUpper() +
           QStringLiteral(".CONNECTION");
}

} // namespace

ConnectionHold::ConnectionHold() = default;

ConnectionHold::~ConnectionHold() = default;

bool ConnectionHold::Take(const QString &programpath, const QString &connection)
{
    Release();
    auto locks = std::make_unique<db::TableLocks>(holdPath(programpath, connection));
    if (!locks->lockTableWrite())
        return !locks->usable(); // a read-only folder: nobody can tell, nobody is kept out
    m_locks = std::move(locks);
    m_connection = connection;
    return true;
}

void ConnectionHold::Release()
{
    m_locks.reset(); // closing the lock file's descriptor drops the lock
    m_connection.clear();
}

bool ConnectionHold::Running(const QString &programpath, const QString &connection)
{
    const db::TableLocks probe(holdPath(programpath, connection));
    // A lock that cannot be used counts as running, so a name is never dropped on a guess.
    return !probe.usable() || probe.tableWriteLockedElsewhere();
}

bool DeleteFileBounded(const QString &path, int attempts)
{
    db::retry(attempts, DeletePauseMs,
              [&](int) { return !QFileInfo::exists(path) || QFile::remove(path); });
    // The result comes from a final existence check, not from how the retries ended.
    return !QFileInfo::exists(path);
}

} // namespace core
