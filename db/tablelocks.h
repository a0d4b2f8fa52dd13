#pragma once

#include "db/errors.h"

#include <QString>

#include <memory>

// Locks between processes and workstations that share a folder. They live as byte-range
// locks in one lock file per folder ("tables.lck"): the operating system releases them
// when the holder dies, so no stale lock ever needs cleaning up. Every open cursor has its
// own TableLocks; locks conflict between cursors even inside one process.
namespace db {

class TableLocks {
public:
    explicit TableLocks(const QString &tableFilePath);
    ~TableLocks(); // releases everything this object holds

    // Open marks: any number of shared opens, or one exclusive open and nothing else.
    bool acquireOpen(bool exclusive); // false when it conflicts
    void releaseOpen();

    // The table write lock: one holder; refused while another holds it or holds record
    // locks or is in the middle of a write. Waiters get it in the order they came: one that
    // asks (below) and finds it taken joins the table's waiting line and, once first in it,
    // watches the lock for a few milliseconds in each attempt; everyone else, including an
    // attempt that does not ask, is refused while someone is in line before it.
    bool lockTableWrite();
    void unlockTableWrite();
    bool tableWriteLocked() const;          // held here
    bool tableWriteLockedElsewhere() const; // held by another cursor or process
    // While a holder waits for the table write lock it asks for it: new record locks and
    // writes of others that hold no record lock are refused until it stops asking (taking
    // the lock, or askTableWrite(false), which also leaves the waiting line), so that
    // record-lock traffic cannot starve it.
    void askTableWrite(bool asking);
    bool askedElsewhere() const;

    // A short shared mark around a write by a cursor that does not hold the table write
    // lock; refused while another holds the write lock.
    bool beginWrite();
    void endWrite();

    // Record locks by record identity; several at once.
    bool lockRecord(qint64 id);
    void unlockRecord(qint64 id);
    bool recordLocked(qint64 id) const;          // held here
    bool recordLockedElsewhere(qint64 id) const; // held by another cursor or process
    void unlockAllRecords();

    // False when the lock file could not be opened for writing (read-only media, no right
    // to create it). Then shared opens succeed and everything that prepares a write (the
    // table write lock, beginWrite, record locks, exclusive opens) is refused, so nothing
    // is ever written without the locks that protect it; the probes report nothing held.
    // Also false once the file at the lock file's path is no longer the one the locks live
    // in (deleted or replaced while in use): then nothing more is taken.
    bool usable() const;
    // What to report when a lock is refused because of usable(): read-only media, a lock
    // file that cannot be opened (a folder of that name), or one removed while in use.
    DbError unusableError(const QString &tableName) const;

    static QString lockFileName(); // "tables.lck"

    // Where a table's bytes lie in the lock file. Fixed by the table's file name alone (any
    // letter case), so every workstation and every version of the program meets the same
    // bytes; changing it would let mixed versions miss each other's locks.
    static qint64 regionOffset(const QString &tableFileName);
    static qint64 recordOffset(const QString &tableFileName, qint64 id);
    // The first byte of the table's waiting line for the write lock (32 places).
    static qint64 lineOffset(const QString &tableFileName);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace db
