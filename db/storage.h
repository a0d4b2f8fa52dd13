#pragma once

#include "db/errors.h"
#include "db/schema.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The file format of a table and the SQLite plumbing under the cursor.
//
// A table file is one SQLite database holding:
//   "data"      one column per stored field, in field order, named after the field; the
//               rowid is the record's identity (bookmarks and record locks use it).
//   "_fields"   the field definitions (position, name, type, size, label, format, ...).
//   "_indexes"  the index definitions (name, ";"-joined fields, options); the primary key
//               is the row with the Primary option.
//   "_meta"     key/value pairs: "format" and the next autoincrement value "nextAutoInc".
// The primary key is a UNIQUE index "pk"; a secondary index "ix_<name>". Text columns use
// the collation "THAI" (ICU, case-sensitive, a total order); columns of case-insensitive
// indexes "THAI_CI" (folded case first). Every connection registers both collations.
// Index columns are the key expressions of keyExpression(): an empty field takes the lowest
// key ('' for text, NullKeyNumber for numbers), so keys never hold NULL and every order is
// total. An empty text is stored as ''; an empty number, date or logical as NULL.
namespace db::storage {

// The key of an empty number, date or logical field: below every real value.
constexpr double NullKeyNumber = -1e308;

// The file of `fileName` in `folder`, found without regard to letter case; when no file
// matches, `folder` + `fileName` as given. `fileName` must be a bare name (isBareTableName):
// one with a folder part, a drive, or "." or ".." raises DbError, so a name read from a
// table or an archive never reaches outside `folder`.
QString resolveTablePath(const QString &folder, const QString &fileName);
// A table file named by its whole path on purpose (a path the user chose, or one a caller
// built itself): the folder part is taken as is, the name found without regard to case.
QString resolveTablePathAt(const QString &path);
// No "/", "\" or ":", not "." or "..", not absolute.
bool isBareTableName(const QString &fileName);

class Scope;

// One SQLite connection per table file per thread, shared by every cursor of that thread on
// it, so a thread sees its own uncommitted rows. Released with the last user. A thread never
// gets another thread's connection, so they are opened without SQLite's per-call mutex; a
// cursor is used on the thread that opened it (checked in debug builds).
//
// While the file belongs to a transaction scope (see db/transaction.h and Scope below) its
// statements run on the scope's shared handle, where the file is attached under another
// schema name: handle() and dataTable() follow, and routeGeneration() changes each time
// they do, so that a cursor prepares its statements again.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    static std::shared_ptr<Connection> open(const QString &path, bool readOnly); // DbError
    ~Connection();
    sqlite3 *handle() const;
    // The file's row table and key/value table as SQL names on handle(): "data" and "_meta",
    // or "t1".data and "t1"._meta while attached to a scope's handle.
    QString dataTable() const;
    QString metaTable() const;
    quint64 routeGeneration() const;
    bool onOwnerThread() const; // called on the thread that opened the connection
    QString path() const;
    const TableDef &definition() const; // read from the file
    void reloadDefinition();
    bool readOnly() const; // the file could only be opened for reading
    // Counts the writes through this connection (callers report theirs with noteChange(),
    // rollbacks count too), so a cursor knows whether rows it read a moment ago still hold.
    quint64 changeCount() const;
    void noteChange();
    static bool isOpenInProcess(const QString &path); // on any thread

    // Transactions nest by count; the outermost commit writes (tried again a few times while
    // readers elsewhere keep the file longer than the busy timeout). A cursor holding the table
    // write lock keeps one open so that many posts cost one commit. Inside a scope the
    // scope alone commits or rolls back: begin() joins it (a transaction of the file's own
    // is committed first), commit() only steps a level down, rollback() rolls back the
    // whole scope. `lockHeld`: the caller holds the file's table write lock, so no one
    // else writes the file; a scope it starts takes the engine's write lock on the file
    // only when it is first written, so a file the change only reads stays out of its
    // commit (one written file commits without a super-journal).
    void begin(bool lockHeld = false);
    void commit();
    void rollback();
    int transactionDepth() const;
    Scope *scope() const; // the scope the file belongs to now, or nullptr
    // A read batch: the reads through this connection share one deferred read transaction
    // instead of starting one per statement. It is re-opened after `statementLimit` reads
    // or `msLimit` ms, so that a writer elsewhere (a rollback journal waits for readers to
    // leave) is held back only briefly; it also stops hiding other processes' commits for
    // longer than that. A read of any file of the thread also ends the thread's other batches
    // that are past their limits, and a read that has to wait for a writer ends them all
    // (the writer may be waiting for one of them). On a thread with an event loop a batch
    // past its time also ends when the loop runs, so that one left idle (a form open while
    // the user types) holds nobody back. Batches nest by count. Writes are
    // untouched: begin() ends an open batch first, and the batch waits while a transaction
    // of ours is open.
    void beginReadBatch(int statementLimit, int msLimit);
    void endReadBatch();
    // Called before a read statement starts (no statement of ours mid-step): may re-open.
    void noteReadStatement();
    bool readBatchOpen() const; // a batch's read transaction is open now
    // The autoincrement value for a new row, inside a transaction: the next free one, or
    // `explicitValue` when positive (a copied row keeps its number); the counter moves past it.
    // The counter is written to the file when the outermost transaction commits, inside it.
    qint64 takeAutoInc(qint64 explicitValue = 0);

    // Raises the DbError class that fits the SQLite result code and message.
    [[noreturn]] void raise(int sqliteResult, const QString &context) const;

    // Work the program does of itself (an older file's indexes) makes no one wait: while a
    // NoWaits lives, a lock another process holds on the file fails this connection's
    // statements at once as busy, and the outermost commit is tried once; a refused commit
    // still holds the file's pending lock, which keeps new readers out, so the caller rolls
    // back at once.
    class NoWaits {
    public:
        explicit NoWaits(Connection &connection);
        ~NoWaits();
        NoWaits(const NoWaits &) = delete;
        NoWaits &operator=(const NoWaits &) = delete;

    private:
        Connection &m_connection;
        bool m_waited;
    };
    // Whether no other process reads or writes the file at this moment: the file's exclusive
    // lock taken for an instant and let go, without waiting. False inside a transaction of
    // this connection (an open read batch is ended first) and on a busy file.
    bool idleElsewhere();

private:
    friend class Scope;
    struct Private;
    std::unique_ptr<Private> d;
    explicit Connection(std::unique_ptr<Private> p);
};

// The state behind db::Transaction and db::ReadSnapshot: the table files that share one
// SQLite transaction on one thread. The first file that joins lends its connection's handle
// (the hub); every other file is ATTACHed to it, so one COMMIT writes them all through
// SQLite's super-journal. Files leave (DETACH) when the scope ends. Levels nest: level 0 is
// the transaction itself, each inner level a SAVEPOINT. A thread has at most one write
// scope, which every write on the thread joins while it is open.
class Scope {
public:
    enum class Mode { Write, Read };
    explicit Scope(Mode mode);
    ~Scope(); // rolls back what is still open; never throws
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

    // The innermost scope of this thread of the mode, or nullptr.
    static Scope *current(Mode mode);

    Mode mode() const { return m_mode; }
    bool open() const { return m_hub != nullptr && !m_ended; } // a SQLite transaction runs
    bool ended() const { return m_ended; }                     // committed, rolled back or aborted
    bool aborted() const { return m_aborted; }                 // rolled back from below

    // Takes a file in (write mode: its write transaction starts; the first file's BEGIN
    // IMMEDIATE is the scope's, or a deferred BEGIN when `deferred`). Raises DbError.
    void join(Connection &connection, bool deferred = false);
    // Read mode: takes a shared lock on every member at once, giving way (and trying
    // again with a short random pause) to a writer in the middle of its commit.
    void beginRead();

    int pushLevel();               // an inner level; its number
    void releaseLevel(int level);  // commits an inner level into the one around it
    void rollbackLevel(int level); // undoes an inner level only
    int levelCount() const { return int(m_levels.size()); }
    void commit();   // level 0: writes everything; raises DbError (the scope stays open)
    void rollback(); // level 0: undoes everything
    // A member's rollback() from below (a cursor gave up): everything is undone and the
    // scope's commit raises.
    void abort();

private:
    void openSavepoints();
    void leave();
    void exec(const char *sql);
    Mode m_mode;
    std::shared_ptr<Connection> m_hub;
    std::vector<std::shared_ptr<Connection>> m_members; // the hub first
    std::vector<bool> m_levels; // inner levels: whether their savepoint is open
    bool m_ended = false;
    bool m_aborted = false;
};

// Holds a read batch on a connection for its lifetime (see Connection::beginReadBatch).
class ReadBatch {
public:
    explicit ReadBatch(std::shared_ptr<Connection> connection, int statementLimit = 256,
                       int msLimit = 10);
    ~ReadBatch();
    ReadBatch(const ReadBatch &) = delete;
    ReadBatch &operator=(const ReadBatch &) = delete;

private:
    std::shared_ptr<Connection> m_connection;
};

// What an engine failure means for the user: its error class and a Thai message naming
// the file (`file` may be empty). The one place where engine results become messages:
// busy (SQLITE_BUSY/LOCKED give `busyCode`; a read-only connection meeting another's hot
// journal is busy too), read-only, no right, disk full, cannot open, read or write errors,
// damaged files and indexes, doubled keys. Only a file that is not a table of this program
// (or whose header cannot be read) is HeaderCorrupt. Needs `db` as the failure left it.
struct EngineFailure {
    int code = ErrorCode::General;
    QString message;
};
EngineFailure classifyEngineFailure(sqlite3 *db, int rc, const QString &file,
                                    int busyCode = ErrorCode::FileLocked);
// "This file is not a table of the program, or its header is damaged", in Thai.
QString notATableText(const QString &file);
// The engine's own words for a failure, with `context`, for the support staff: they go to
// the log (category "tellorn.db.engine"), never into a message for the user.
void logEngineFailure(sqlite3 *db, int rc, const QString &context);
// Raises classifyEngineFailure()'s DbError for an SQLite result on `db` about `file`
// (usually the table's file name); the engine's words go to the log.
[[noreturn]] void raiseSqlite(sqlite3 *db, int rc, const QString &file,
                              int busyCode = ErrorCode::FileLocked);
// raiseSqlite() for a handle that sqlite3_open_v2() failed to open on `path`; closes it.
[[noreturn]] void raiseOpenFailure(sqlite3 *db, int rc, const QString &path,
                                   int busyCode = ErrorCode::FileLocked);
// Registers the THAI and THAI_CI collations on a connection opened elsewhere; needed to
// write to a table file or to use its indexes. Also turns off double-quoted text literals,
// so that a quoted field name the file lacks is an error, never a constant.
void registerCollations(sqlite3 *db);

// Creates (or replaces) a table file from a definition. Refused (FileBusy) while this
// process has the file open.
void createTableFile(const QString &path, const TableDef &def);
// Rewrites the "_fields" and "_indexes" rows of an open file (inside the caller's
// transaction); the data table and its SQL indexes are the caller's.
void writeDefinition(sqlite3 *db, const TableDef &def);
// Reads the definition a table file carries. Raises the damaged-table class when the file
// is not a table or cannot be read.
TableDef readDefinition(const QString &path);

// The order the text collations give (negative, 0, positive).
int compareText(const QString &a, const QString &b, bool caseInsensitive);

// SQL helpers shared by the cursor and the maintenance routines.
QString quoteIdentifier(const QString &name);
QString collationFor(const FieldDef &field, bool caseInsensitive); // "" for non-text
bool isTextType(FieldType type);                                   // Alpha and Memo
QString fieldTypeName(FieldType type); // "Alpha", "Short", ... as the file stores them
FieldType fieldTypeFromName(const QString &name, bool *ok = nullptr);
// The expression an index holds for a field ("coalesce("Name",'') COLLATE THAI_CI").
QString keyExpression(const FieldDef &field, bool caseInsensitive);
QString indexSqlName(const IndexDef &index); // "pk" or "ix_<name>"
QString createIndexSql(const TableDef &def, const IndexDef &index);
// A table made with a covering index declares its row number as a column ("rowid INTEGER
// PRIMARY KEY", the same number under the same name), so that the index can hold it right
// after the key. The first form tells whether a new file from `def` gets one, the second
// whether an open file has one.
bool declaresRowid(const TableDef &def);
bool declaresRowid(sqlite3 *db);
// The SQL names of the indexes of `def` whose pages cannot be read through (each is read
// whole). Call outside a write transaction: one that meets a damaged page cannot go on.
QStringList damagedIndexes(sqlite3 *db, const TableDef &def);
// A value converted to the field's type: QString for text (cut to `size` characters when
// size > 0), int, double (dates as day numbers; QDate/QDateTime accepted), bool,
// QByteArray; an invalid QVariant for NULL, for an empty text and for what does not
// convert (then *ok is false, as for an integer out of the field's range).
QVariant toFieldValue(const QVariant &value, FieldType type, int size = 0, bool *ok = nullptr);
// Binds a value as the field's type stores it (an empty text as '', other NULLs as NULL).
void bindValue(sqlite3_stmt *statement, int position, const QVariant &value, FieldType type);
// Whether a value is in the form toFieldValue() gives for the type (an invalid one is).
bool isStoredForm(const QVariant &value, FieldType type);
// bindValue() for a value toFieldValue() already converted: bound as it stands, without
// converting it again (a value of another form is still converted).
void bindStoredValue(sqlite3_stmt *statement, int position, const QVariant &value, FieldType type);
// Binds a value compared with a key expression: NULL becomes the empty key.
void bindKeyValue(sqlite3_stmt *statement, int position, const QVariant &value, FieldType type);
// Binds a value by its own type (filter values, query parameters).
void bindVariant(sqlite3_stmt *statement, int position, const QVariant &value);
// A column read as the field's type; NULL and an empty text give an invalid QVariant.
QVariant columnValue(sqlite3_stmt *statement, int column, FieldType type);

} // namespace db::storage
