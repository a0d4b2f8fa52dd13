#pragma once

#include "core/global.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace db {
class TableLocks;
}

namespace core {

// The connection list "ZQMAIN.INI" of the program folder: one connection name per line,
// every main program signed on anywhere. In memory the names are kept in ascending text
// order without regard to case (USER1, USER10, USER2), and the file is written in that
// order. Files are written whole (a reader never sees half of one).
class ConnectionList {
public:
    static inline const QString FileName = QStringLiteral("ZQMAIN.INI");
    static inline const QString NamePrefix = QStringLiteral("USER");

    // The list file of a program folder (an existing file found without regard to case).
    static QString FilePath(const QString &programpath);

    const QStringList &names() const { return m_names; }
    int count() const { return int(m_names.size()); }
    bool contains(const QString &name) const;
    int indexOf(const QString &name) const; // -1 when absent

    // LoadConnectionList: replaces the names by the file's lines, blank lines left out.
    // Opening is retried (TimeOutRound more times, random back-off below zqTimeOut) while
    // another workstation holds the file. False when the file is missing or unreadable;
    // the names are then unchanged.
    bool Load(const QString &path, const GlobalContext &ctx = globalContext());
    // SaveConnectionList: writes every name, one per line, replacing the file (created
    // when missing). False when it could not be written.
    bool Save(const QString &path) const;

    // GetFreeConnectionName: "USER" followed by the first of 1, 2, 3, ... not in the list.
    QString FreeName() const;
    // AddConnectionName: the name at its sorted place.
    void Add(const QString &name);
    // RemoveConnectionName: the name's first entry; a name not in the list changes nothing.
    void Remove(const QString &name);
    void Clear() { m_names.clear(); }

    // The order of the list (case-insensitive text order).
    static bool Before(const QString &a, const QString &b);

private:
    QStringList m_names;
};

// Holds the lock that keeps two workstations from interleaving their read and write of
// the connection list: taken before the list is read, released after it is written. It
// is an operating-system lock in the program folder's lock file, so it vanishes with a
// process that dies while holding it.
class ConnectionListLock {
public:
    // Waits at most about `timeoutMs` (sleeping a random back-off between attempts).
    explicit ConnectionListLock(const QString &programpath, int timeoutMs = DefaultTimeoutMs);
    ~ConnectionListLock();
    ConnectionListLock(const ConnectionListLock &) = delete;
    ConnectionListLock &operator=(const ConnectionListLock &) = delete;

    bool locked() const { return m_locked; }
    void release();

    static constexpr int DefaultTimeoutMs = 15000;

private:
    std::unique_ptr<db::TableLocks> m_locks;
    bool m_locked = false;
};

// The operating-system lock a running main program holds on its connection name while it
// is signed on. The lock vanishes with the process (a power cut, a killed program), so a
// listed connection whose lock is free belongs to no running program.
class ConnectionHold {
public:
    ConnectionHold();
    ~ConnectionHold();
    ConnectionHold(const ConnectionHold &) = delete;
    ConnectionHold &operator=(const ConnectionHold &) = delete;

    // Takes the lock of `connection` in the program folder (letting go of one held
    // before); false when another program holds it.
    bool Take(const QString &programpath, const QString &connection);
    void Release();
    QString connection() const { return m_connection; } // empty when none is held

    // Whether a running program holds the connection. Where locks cannot be had (a
    // read-only folder) the answer is yes: nothing is taken out on a guess.
    static bool Running(const QString &programpath, const QString &connection);

private:
    std::unique_ptr<db::TableLocks> m_locks;
    QString m_connection;
};

// Deletes a file, trying again a bounded number of times with a short back-off while it
// still exists. True when the file is gone.
bool DeleteFileBounded(const QString &path, int attempts = 10);

} // namespace core
