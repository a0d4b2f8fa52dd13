#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <utility>

// Changes that land whole or not at all, across table files.
//
// How: each table file is its own SQLite database in rollback-journal mode. While a scope
// is open on a thread, the first file written lends its connection's handle to the scope
// and every further file is ATTACHed to that handle, so all of them share one SQLite
// transaction. SQLite commits a transaction over several files through a super-journal:
// each file's journal names it, and deleting it is the one moment the change becomes
// real. A writer killed before that moment leaves hot journals that the next opener of any
// of the files (another process, another workstation) rolls back; killed after it, the
// change stands in every file. While committing, the writer holds every file exclusively,
// so a reader that holds all of them at once (ReadSnapshot) sees the change whole or not
// at all. A crash-safe log of our own beside the tables would only repeat what the engine
// does, and one connection with every table of a folder attached would hit SQLite's limit
// of attached files; here only the files of one change are attached, and only while it
// runs, so one change takes in at most 11 files. (Each journal names the super-journal by
// its writer's full path; db/recovery.h finds it where this workstation sees the folder,
// so a crash is rolled back from a workstation that uses any path for it.)
//
// Syncs: the engine's rollback journal at synchronous=FULL costs 4 syncs per written file
// (the journal twice, its folder once as the journal is new, the file) and 3 for the
// super-journal of a change of several files (it, its folder when made and when removed):
// 15 for a mixing (3 files), 11 for a withdrawal (2). Only files written count: a table a
// change locks but only reads stays out of the commit. A change of one file commits by
// deleting its journal, so the folder is synced after that too (db/recovery.cpp: 5 syncs),
// or a power cut could bring the journal back and undo it. A persisted journal (PERSIST,
// TRUNCATE) saves nothing here: the journal is opened anew, folder sync included, for every
// change, and emptying it is one more sync per file.
//
// Cursors follow by themselves: every write on the scope's thread while it is open joins it
// (whatever the table's folder: a site's unit list and a farm's list of its units change
// together), and a cursor's reads go through the scope's handle from its file's first write
// on, so it sees the rows written so far. A file's own transaction (a table write lock
// taken before the scope began) is committed when the file joins.
namespace db {

class Table;

namespace storage {
class Scope;
}

// A transaction scope: commit() writes everything at once; when the object goes without a
// commit (an exception passing, an early return) everything is rolled back. Scopes nest:
// an inner one is a savepoint of the outer one, which alone writes to the files. Used on
// the thread that made it, and ended in the reverse order of beginning. While it is open a
// db::Query cannot change tables, and indexes cannot be added, removed or rebuilt.
class Transaction {
public:
    // No file is touched before the first write.
    Transaction();
    // `table` joins at once (its write transaction starts now).
    explicit Transaction(Table &table);
    ~Transaction(); // rolls back unless committed; never raises
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Takes an open table in now, before its first write (its reads then see the change in
    // progress).
    void include(Table &table);
    // Writes the change. Raises DbError when the files cannot be written (then the scope
    // stays open and is rolled back when it goes) or when the change was already rolled
    // back from below (a cursor's rollback); nothing is written then.
    void commit();
    void rollback();
    bool active() const; // neither committed nor rolled back

private:
    storage::Scope *m_scope = nullptr;
    std::unique_ptr<storage::Scope> m_owned; // the outermost scope of the thread
    int m_level = 0;                         // 0 outermost, else the savepoint level
    bool m_done = false;
};

// The rule of every change: once its locks are held it reads again each row it depends on
// (the row it deletes or corrects, a header it rewrites) and, when another workstation
// changed or deleted that row since the user saw it, refuses with changedElsewhereText()
// and changes nothing (the guard goes without commit()).
//
// Reads `table` again and puts its cursor on the row whose `keyFields` (";"-joined) hold
// `key`. True when the row is there and each field of `expected` still holds its value
// (numbers compared to within 1e-9 of their size).
using FieldValues = QList<std::pair<QString, QVariant>>;
bool rowStillAsRead(Table &table, const QString &keyFields, const QVariantList &key,
                    const FieldValues &expected = {});
// "This row was changed or deleted on another workstation", in Thai, for the user.
QString changedElsewhereText();

// A consistent view of several open tables for a reader: until it goes,
// their cursors on this thread read one state of all of them, neither part of a change
// committed meanwhile by another process nor one half of it (rows a cursor buffered before
// it began are read again by refresh() or a move). Writers elsewhere wait for it (keep it
// short); a write through these tables inside it is refused. Inside a Transaction the
// tables join that instead; tables already in one view of this thread (another reader of
// the same files) stay in that one.
class ReadSnapshot {
public:
    explicit ReadSnapshot(const QList<Table *> &tables); // raises DbError
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

private:
    std::unique_ptr<storage::Scope> m_scope;
};

} // namespace db
