#pragma once

#include "core/messages.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace db {
class DbError;
class Table;
class Transaction;
} // namespace db

namespace core {
struct GlobalContext;
}

// The table services of the shared utility unit (the number-entry half is in
// core/zqutilnumbers.h): opening a shared table with on-the-spot repair, taking the table
// write lock with bounded retries, record locks, creating a new folder's empty tables from
// the templates, and code-book lookups. Engine errors of the table layer (db::DbError)
// are handled here where a routine says so and raised to the caller everywhere else.
namespace ZqUtil {

// The message boxes of this unit are those of the message service.
using core::ErrorBox;
using core::WarningBox;

// --- Opening and repair --------------------------------------------------------------
// Opens the table. A damaged table or index is repaired when the user agrees; a busy or
// locked file is explained. After a refusal, a message or any other engine error the
// table stays closed and nothing is raised; an engine error of the reopening after a
// repair reaches the caller. Errors other than engine errors pass unchanged.
db::Table &OpenTableSafe(db::Table &table);
// The two repairs behind OpenTableSafe.
void RepairDamagedTable(db::Table &table);
void RebuildAllIndexes(db::Table &table);
void ShowBusyFileMessage();
// The message of a table that did not open, as OpenTableSafe gives it: the busy or the locked
// message, and for any other error its own text when `otherErrors` is set.
void ShowTableError(const db::DbError &error, bool otherErrors = true);
void ShowLockedFileMessage();

// The text of the repair question for a table: damagedIndex picks the index wording.
QString RepairQuestion(const QString &tableName, bool damagedIndex);

// --- Locks ---------------------------------------------------------------------------
// Takes the table's write lock in at most TimeOutRound attempts with a random back-off
// below zqTimeOut between them. True (and `message` empty) when the lock is held; the
// caller releases it. Otherwise `message` holds the last reason and the user has been
// told. `attempts`, when given, receives the number of attempts made.
bool LockTableForEdit(db::Table &table, QString &message, int *attempts = nullptr);
bool LockTableForEdit(db::Table &table, QString &message, const core::GlobalContext &ctx,
                      int *attempts = nullptr);

// The one way to lock tables for a change: the write lock of each table, taken in the order
// given through LockTableForEdit (which retries and tells the user when it fails), and one
// transaction scope (db/transaction.h) over every write on this thread while the guard
// lives. commit() writes the change whole. A guard that goes without it (an early return,
// an exception) rolls the change back, cancels unfinished edits and reads its tables again.
// The locks are released when the guard goes; a guard inside another hands its locks to
// the outer one, whose change its own becomes part of.
class TableWriteLock {
public:
    // How the locks are taken: with the retries and the message of LockTableForEdit, or in
    // one attempt without a word (for work that waits for a later turn when a table is busy).
    enum class Wait { Retry, Once };
    explicit TableWriteLock(db::Table &table);
    TableWriteLock(db::Table &table, const core::GlobalContext &ctx);
    explicit TableWriteLock(std::initializer_list<db::Table *> tables);
    TableWriteLock(std::initializer_list<db::Table *> tables, const core::GlobalContext &ctx,
                   Wait wait = Wait::Retry);
    ~TableWriteLock();
    TableWriteLock(const TableWriteLock &) = delete;
    TableWriteLock &operator=(const TableWriteLock &) = delete;
    bool locked() const { return m_locked; }
    // Raises db::DbError when the change cannot be written; it is rolled back then.
    void commit();

private:
    std::unique_ptr<db::Transaction> m_change;
    std::vector<QPointer<db::Table>> m_tables; // locked by this guard
    bool m_locked = false;
    bool m_committed = false;
};
// Deletes the row whose `field` equals `value`, letter case ignored, under the table's
// write lock and after reading the table again. False when the lock cannot be had (the
// user has been told) or no row matches.
bool DeleteRowByName(db::Table &table, const QString &field, const QString &value,
                     const core::GlobalContext &ctx);
// The back-off of every retry loop: `count` idle steps, slept (a million steps to the
// millisecond), never spun.
void BusyWait(int count);
// The retry loop of the files that several workstations open: one attempt and up to
// TimeOutRound more, with a random back-off below zqTimeOut before each retry. True as
// soon as an attempt succeeds. The file form of core::retryWithSettings.
bool RetryAttempts(const core::GlobalContext &ctx, const std::function<bool()> &attempt);

// Write-locks the current record. True when locked; otherwise `message` holds one of the
// three reasons. No box is shown.
bool LockCurrentRecord(db::Table &table, QString &message);
// Releases the current record's lock when this cursor holds it; an engine error of the
// release is raised.
void UnlockCurrentRecord(db::Table &table);
// The queries behind the two record operations.
bool NoCurrentRecord(db::Table &table);
bool GetRecordLockState(db::Table &table, bool &locked, bool &notLocked); // false: no answer
bool IsRecordLocked(db::Table &table);

// --- Templates -----------------------------------------------------------------------
// The template sets as the file lists name them; here only the table files among them
// exist and are copied.
QStringList GroupTemplateFiles();
QStringList SowTemplateFiles();
QStringList ReportTemplateFiles();
QStringList WatchTemplateFiles();

// Copies the set's files that are missing in targetFolder from templateFolder, in list
// order; files already present are kept. Refuses with a message when the target folder
// is not a usable existing folder or has too little free space. A file that cannot be
// copied in two tries is reported. True when every file of the set is now present.
bool CopyTemplates(const QStringList &files, const QString &templateFolder,
                   const QString &targetFolder);
bool CopyGroupTemplates(const QString &templateFolder, const QString &targetFolder);
bool CopySowTemplates(const QString &templateFolder, const QString &targetFolder);
bool CopyReportTemplates(const QString &templateFolder, const QString &targetFolder);
bool CopyWatchTemplates(const QString &templateFolder, const QString &targetFolder);

// --- Code book and lookups -----------------------------------------------------------
// The name of an in-use code (Status 1) of a group; empty when there is none. The table
// is left open or closed as it was found.
void CodeToName(db::Table &table, qint16 group, int code, QString &name);
// The code of a name in a group, letter case ignored, any status; -1 when absent.
int NameToCode(db::Table &table, qint16 group, const QString &name);
// Puts the table on the row whose fieldName equals value; when there is none, the pick
// list chooses and value receives the choice (empty when cancelled).
void LocateOrPick(int left, int top, int height, bool exactCase, bool canCancel, QString &value,
                  const QString &fieldName, db::Table &table, int width);

// This workstation's user and host name ("user@host"), at most 15 characters.
void GetNetUserName(QString &name);

} // namespace ZqUtil
