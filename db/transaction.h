#pragma once

#include <QList>
#include <QString>

#include <memory>

// Changes that land whole or not at all, across the table files of one folder.
//
// How: each table file is its own SQLite database in rollback-journal mode. While a scope
// is open on a thread, the first file it takes in lends its connection's handle to the scope
// and every further file is ATTACHed to that handle, so all of them share one SQLite
// transaction. SQLite commits a transaction over several files through a super-journal:
// each file's journal names it, and deleting it is the one moment the change becomes
// real. A writer killed before that moment leaves hot journals that the next opener of any
// of the files (another process, another workstation) rolls back; killed after it, the
// change stands in every file. While committing, the writer holds every file exclusively,
// so a reader that holds all of them at once (ReadSnapshot) sees the change whole or not
// at all. Our own crash-safe log beside the tables would only repeat what the engine does,
// and one connection per folder with every table attached would hit SQLite's limit of
// attached files; here only the files of one change are attached, and only while it runs.
// (The super-journal is found by its full path: workstations must mount the shared folder
// alike for a crash to be rolled back from another one.)
//
// Cursors follow by themselves: a cursor on a file of the scope's folder, on the scope's
// thread, writes inside the scope from its first write on, and its reads go through the
// scope's handle from then on, so it sees the rows written so far. A file's own transaction
// (a table write lock taken before the scope began) is committed when the file joins.
// At most 11 files take part in one change.
namespace db {

class Table;

namespace storage {
class Scope;
}

// A transaction scope: commit() writes everything at once; when the object goes without a
// commit (an exception passing, an early return) everything is rolled back. Scopes of one
// folder nest: an inner one is a savepoint of the outer one, which alone writes to the
// files. Used on the thread that made it, and ended in the reverse order of beginning.
// A db::Query cannot change tables of the folder while the scope is open.
class Transaction {
public:
    // A change of the table files in `folder`. No file is touched before the first write.
    explicit Transaction(const QString &folder);
    // A change in the folder of `table`, which joins at once (its write starts now).
    explicit Transaction(Table &table);
    ~Transaction(); // rolls back unless committed; never raises
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Takes an open table of the folder in now, so that its file is written with the others
    // even before its first write (its reads then see the change in progress).
    void include(Table &table);
    // Writes the change. Raises DbError when the files cannot be written (then the scope
    // stays open and is rolled back when it goes) or when the change was already rolled
    // back from below (a cursor's rollback); nothing is written then.
    void commit();
    void rollback();
    bool active() const; // neither committed nor rolled back
    QString folder() const;

private:
    storage::Scope *m_scope = nullptr;
    std::unique_ptr<storage::Scope> m_owned; // the outermost scope of its folder
    int m_level = 0;                         // 0 outermost, else the savepoint level
    bool m_done = false;
};

// A consistent view of several open tables of one folder for a reader: until it goes,
// their cursors on this thread read one state of all of them, neither part of a change
// committed meanwhile by another process nor one half of it (rows a cursor buffered before
// it began are read again by refresh() or a move). Writers elsewhere wait for it (keep it
// short); a write through these tables inside it is refused. Inside a Transaction of the
// same folder the tables join that instead.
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
