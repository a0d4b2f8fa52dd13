/*
 * Runs one user SQL statement over the table files of a folder. Each file is attached under an
 * alias to a private in-memory SQLite connection, and a "{name}" in the text stands for a file's
 * data table, attaching that file when first named. An authorizer lets statements read anything
 * but change only rows of attached data tables. A SELECT is read whole by exec(): rows go to
 * memory up to a byte budget and the rest to a temporary table, so the folder's files are not left
 * locked, and next() and value() then walk that kept result. Calls go prepare() (or exec(sql,
 * ...)), then bindValue(), then exec(), then next() and value().
 */
#include "db/query.h"

#include "db/indexupgrade.h"
#include "db/recovery.h"

#include "db/schema.h"
#include "db/storage.h"
#include "db/tablelocks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <limits>
#include <optional>

namespace db {

namespace {

// Each connection waits up to this many milliseconds for a lock held elsewhere before the engine
// reports SQLITE_BUSY.
constexpr int BusyTimeoutMs = 5000;
// The table inside every table file that holds its rows: tableReference() points at it, the
// authorizer lets only it be changed, and describeColumns() types only columns drawn from it.
const char DataTable[] = "data";
// How much of a result is kept in memory; the rest waits in the connection's temporary file.
constexpr size_t ResultMemoryBytes = size_t(4) << 20;
// Lives in the connection's temp schema, which the authorizer lets INSERT into, so spilled rows
// lock nothing in the folder.
const char SpillTable[] = "temp.result_rows";

} // namespace

namespace sql {

// Installs the recovery hook before the open. It turns on extended result codes so raised errors
// carry the precise code, sets the busy wait, and registers the storage layer's collations so text
// compares as the table layer's does.
sqlite3 *openConnection(const QString &path, int flags)
{
    sqlite3 *db = nullptr;
    recovery::install();
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK)
        storage::raiseOpenFailure(db, rc, path);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    storage::registerCollations(db);
    return db;
}

void execute(sqlite3 *db, const QString &sql)
{
    // sqlite3_exec runs every statement in the text, one after another; a failure raises with no
    // file name.
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        storage::raiseSqlite(db, rc, QString());
}

void close(sqlite3 *db)
{
    // The caller finalizes its statements first, or SQLite keeps the connection open.
    sqlite3_close(db);
}

} // namespace sql

namespace {

bool isPlainFileName(const QString &name)
{
    // Accepts one name inside the folder: no separators, no drive colon, no control characters,
    // not "." or "..", at most 255 characters. For example "trade.dat" passes and "../trade.dat"
    // fails on the slash.
    if (name.isEmpty() || name.size() > 255 || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

bool isAlias(const QString &alias)
{
    // A letter or underscore, then up to 63 letters, digits or underscores ("t1" passes, "1t"
    // fails). "main" and "temp" are refused in any case because SQLite reserves them as schema
    // names.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    return re.match(alias).hasMatch() &&
           alias.compare(QLatin1String("main"), Qt::CaseInsensitive) != 0 &&
           alias.compare(QLatin1String("temp"), Qt::CaseInsensitive) != 0;
}

QVariant nativeValue(sqlite3_stmt *statement, int column)
{
    // Used for columns with no known field type, such as expressions: each storage class maps to
    // its nearest QVariant, and NULL gives an invalid QVariant.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column)));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                       sqlite3_column_bytes(statement, column)));
    default:
        return {};
    }
}

} // namespace

// Counts statements and rows read by every Query on this thread; readsSoFar() returns a copy.
thread_local Query::Reads t_reads;

struct Query::Private {
    // One attached file. Its definition is read at attach time and types result columns. Its locks
    // hold the open mark and any write marks, and they are released when the entry is destroyed.
    struct Attached {
        QString alias;
        QString path;
        TableDef definition;
        std::unique_ptr<TableLocks> locks;
    };

    QString folder;
    bool readOnly = false;
    // Made by open() only when first needed, and closed in the destructor.
    sqlite3 *db = nullptr;
    std::vector<Attached> attached;
    // Grows with each automatic alias (t1, t2, ...) and is never reset, even by detachAll().
    int autoAliasCounter = 0;

    sqlite3_stmt *statement = nullptr;
    bool changesTables = false;
    QSet<QString> writtenAliases; // lower-cased
    bool internal = false;        // our own statements bypass the authorizer
    QString refusal;              // why the authorizer refused the statement
    // Set once exec() has run the current statement. next() gives nothing before that, and
    // endRun() only clears a result that exists.
    bool executed = false;
    bool onRow = false;
    int rowsAffected = 0;
    QStringList columns;
    std::vector<std::optional<FieldType>> columnTypes;

    // The result of the last SELECT, read whole by exec(): a statement left part way through
    // its rows would hold a read lock on the folder's files while the caller is idle (a form
    // kept open), and every writer elsewhere would wait for it and fail. The first rows are
    // kept in memory, the others in a table of this connection's temporary file, which
    // locks nothing in the folder.
    std::vector<QVariantList> rows;
    // How many in-memory rows have been given; the current one is rows[nextRow - 1].
    size_t nextRow = 0;
    bool spilled = false;              // rows wait in SpillTable
    sqlite3_stmt *spillRead = nullptr; // reading them; the current row when onSpill
    bool onSpill = false;

    // Statements are finalized before the close, because sqlite3_close refuses while any remain.
    // The attached entries, and their marks, are released after this body, once the connection is
    // closed.
    ~Private()
    {
        sqlite3_finalize(spillRead);
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }

    // The main schema is an empty in-memory database, so table files are only ever attached
    // schemas. That is why the authorizer can refuse every change to "main". NOMUTEX is used
    // because the connection serves one thread at a time.
    void open()
    {
        if (db)
            return;
        // A query is used on one thread at a time, as the table layer's connections are.
        db = sql::openConnection(QStringLiteral(":memory:"),
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
        // A big result's rows go to a temporary file, not to memory.
        sqlite3_exec(db, "PRAGMA temp_store=FILE", nullptr, nullptr, nullptr);
        sqlite3_set_authorizer(db, &Private::authorize, this);
    }

    // Statements may read anything attached but change only the rows of the tables, never
    // a table's definition, its indexes or the set of attached files.
    static int authorize(void *self, int action, const char *arg3, const char *,
                         const char *database, const char *)
    {
        // The authorizer runs while a statement is prepared. The internal flag lets this file's
        // own ATTACH, DETACH, CREATE, DROP and spill statements through. Otherwise the message of
        // a refusal is kept in refusal, and prepare() raises it in place of the engine's generic
        // error.
        auto *p = static_cast<Private *>(self);
        if (p->internal)
            return SQLITE_OK;
        switch (action) {
        case SQLITE_SELECT:
        case SQLITE_READ:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_INSERT:
            // INSERT is allowed only into temp, which covers the spill table and the engine's work
            // tables; even attached data tables refuse it.
            if (qstrcmp(database, "temp") == 0)
                return SQLITE_OK;
            p->refusal = QStringLiteral("ใช้ได้เฉพาะคำสั่ง SELECT, UPDATE และ DELETE");
            return SQLITE_DENY;
        case SQLITE_UPDATE:
        case SQLITE_DELETE: {
            const QString db = QString::fromUtf8(database ? database : "");
            if (db == QLatin1String("temp"))
                return SQLITE_OK; // the engine's own work tables of a statement
            // For UPDATE and DELETE, arg3 is the table name. Only the data table of an attached
            // schema passes, and its alias is recorded. For example, "UPDATE {trade.dat} SET ..."
            // expands to t1's data table and leaves writtenAliases holding "t1".
            if (qstrcmp(arg3, DataTable) != 0 || db == QLatin1String("main")) {
                p->refusal = QStringLiteral("คำสั่งนี้แก้ไขได้เฉพาะข้อมูลในตาราง");
                return SQLITE_DENY;
            }
            p->writtenAliases.insert(db.toLower());
            return SQLITE_OK;
        }
        default:
            p->refusal = QStringLiteral("คำสั่งนี้ไม่อนุญาตให้ใช้");
            return SQLITE_DENY;
        }
    }

    Attached *findAlias(const QString &alias)
    {
        for (Attached &a : attached) {
            // Case-insensitive, as SQLite matches schema names.
            if (a.alias.compare(alias, Qt::CaseInsensitive) == 0)
                return &a;
        }
        return nullptr;
    }

    Attached *findPath(const QString &path)
    {
        for (Attached &a : attached) {
            // Paths are absolute (see attach()), so the same file named two ways maps to one
            // entry.
            if (a.path == path)
                return &a;
        }
        return nullptr;
    }

    // Sets internal so that the authorizer passes the statement. A non-null bindText is bound as
    // parameter 1, which keeps a path out of the SQL text. Every row is stepped through and
    // discarded, and internal is cleared before any raise so later user statements are checked
    // again.
    void runInternal(const QString &sql, const QString &bindText = {})
    {
        internal = true;
        sqlite3_stmt *s = nullptr;
        const QByteArray text = sql.toUtf8();
        int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &s, nullptr);
        if (rc == SQLITE_OK && !bindText.isNull()) {
            const QByteArray value = bindText.toUtf8();
            sqlite3_bind_text(s, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        }
        if (rc == SQLITE_OK) {
            do {
                rc = sqlite3_step(s);
            } while (rc == SQLITE_ROW);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        }
        sqlite3_finalize(s);
        internal = false;
        if (rc != SQLITE_OK)
            storage::raiseSqlite(db, rc, QString());
    }

    Attached &attach(const QString &alias, const QString &fileName)
    {
        // The checks come before any open or lock, so a bad alias or file name changes nothing.
        if (!isAlias(alias) || findAlias(alias))
            throw DbError(ErrorCode::General, QStringLiteral("ชื่อย่อตาราง \"%1\" ใช้ไม่ได้").arg(alias));
        if (!isPlainFileName(fileName))
            throw DbError(ErrorCode::General, QStringLiteral("ชื่อแฟ้ม \"%1\" ใช้ไม่ได้").arg(fileName));
        const QString path =
            QFileInfo(storage::resolveTablePath(folder, fileName)).absoluteFilePath();
        if (!QFileInfo(path).isFile())
            throw DbError(ErrorCode::NoSuchTable,
                          QStringLiteral("ไม่พบแฟ้ม %1").arg(QDir(folder).filePath(fileName)));
        open();
        // Passing -1 reads SQLite's attach limit without changing it.
        const int limit = sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, -1);
        if (int(attached.size()) >= limit)
            throw DbError(ErrorCode::General,
                          QStringLiteral("คำสั่งเดียวใช้ตารางได้ไม่เกิน %1 ตาราง").arg(limit));

        Attached entry;
        entry.alias = alias;
        entry.path = path;
        entry.locks = std::make_unique<TableLocks>(path);
        // The open mark is taken before the definition is read, and it is given back if a later
        // step throws, since the entry is then destroyed.
        if (!entry.locks->acquireOpen(false))
            throw DbError(ErrorCode::FileBusy,
                          QStringLiteral("แฟ้ม %1 ถูกเปิดใช้แบบห้ามผู้อื่นใช้ร่วม").arg(path));
        entry.definition = storage::readDefinition(path); // damaged-table class when not a table
        // Runs before ATTACH, on a connection of its own, so the attached schema already sees any
        // index it adds.
        addLackingIndexes(path, entry.definition);
        runInternal(QStringLiteral("ATTACH DATABASE ? AS %1").arg(storage::quoteIdentifier(alias)),
                    path);
        // The returned reference stays valid only until the next attach grows the vector.
        attached.push_back(std::move(entry));
        return attached.back();
    }

    // Replaces every "{name}" outside quotes and comments by the attached table it names.
    QString expandTables(const QString &sql)
    {
        // Copies a quoted run up to the next matching close character. A doubled quote, as in
        // 'O''Brien', simply starts another run, and an unclosed run is copied to the end.
        // Comments are copied whole. Replacing a "{name}" may attach a file, even when the
        // statement later fails to prepare.
        QString out;
        out.reserve(sql.size() + 32);
        const int n = int(sql.size());
        int i = 0;
        while (i < n) {
            const QChar c = sql[i];
            if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
                c == QLatin1Char('[')) {
                const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
                int j = i + 1;
                while (j < n && sql[j] != close)
                    ++j;
                out += QStringView(sql).mid(i, qMin(j + 1, n) - i);
                i = j + 1;
            } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
                int j = sql.indexOf(QLatin1Char('\n'), i);
                if (j < 0)
                    j = n;
                out += QStringView(sql).mid(i, j - i);
                i = j;
            } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
                int j = sql.indexOf(QStringLiteral("*/"), i + 2);
                j = j < 0 ? n : j + 2;
                out += QStringView(sql).mid(i, j - i);
                i = j;
            } else if (c == QLatin1Char('{')) {
                const int j = sql.indexOf(QLatin1Char('}'), i + 1);
                if (j < 0)
                    throw DbError(ErrorCode::General, QStringLiteral("ชื่อตารางในคำสั่งไม่มีวงเล็บปิด"));
                out += tableReference(sql.mid(i + 1, j - i - 1).trimmed());
                i = j + 1;
            } else {
                out += c;
                ++i;
            }
        }
        return out;
    }

    QString tableReference(const QString &name)
    {
        // The name is tried as an alias first, then as a file name. A file already attached under
        // any alias is reused; otherwise it gets the first free tN. For example, if the user
        // attached "t1" and the counter is 0, "t1" is skipped and the file becomes "t2".
        const Attached *a = findAlias(name);
        if (!a) {
            if (!isPlainFileName(name))
                throw DbError(ErrorCode::General, QStringLiteral("ชื่อแฟ้ม \"%1\" ใช้ไม่ได้").arg(name));
            const QString path =
                QFileInfo(storage::resolveTablePath(folder, name)).absoluteFilePath();
            a = findPath(path);
            if (!a) {
                QString alias;
                do {
                    alias = QStringLiteral("t%1").arg(++autoAliasCounter);
                } while (findAlias(alias));
                a = &attach(alias, name);
            }
        }
        return storage::quoteIdentifier(a->alias) + QLatin1Char('.') +
               QString::fromLatin1(DataTable);
    }

    // New values end the last run: its rows are not given any more.
    void endRun()
    {
        // Called before each bind, so a result is never walked with values that differ from the
        // ones that made it.
        if (statement && executed)
            clearResult();
    }

    void finalize()
    {
        // Also clears the column description, so value() and columnCount() see none until the next
        // prepare.
        clearResult();
        sqlite3_finalize(statement);
        statement = nullptr;
        columns.clear();
        columnTypes.clear();
    }

    void clearResult()
    {
        sqlite3_finalize(spillRead);
        spillRead = nullptr;
        // Swapping with an empty vector gives its memory back, which clear() would keep.
        std::vector<QVariantList>().swap(rows);
        nextRow = 0;
        if (spilled) {
            spilled = false;
            // The DROP runs with internal set, so the authorizer allows it.
            internal = true;
            sqlite3_exec(db, (QByteArray("DROP TABLE IF EXISTS ") + SpillTable).constData(),
                         nullptr, nullptr, nullptr);
            internal = false;
        }
        executed = onRow = onSpill = false;
    }

    // A column of the statement's current row, as the field it comes from stores it.
    QVariant cell(sqlite3_stmt *st, int column) const
    {
        // Serves both the statement and the spill reader; the spill table keeps the statement's
        // column order, so columnTypes applies to either.
        if (sqlite3_column_type(st, column) == SQLITE_NULL)
            return {};
        if (const auto &type = columnTypes[size_t(column)])
            return storage::columnValue(st, column, *type);
        return nativeValue(st, column);
    }

    // The statement that puts rows into a new, empty SpillTable.
    sqlite3_stmt *beginSpill()
    {
        // Columns c0, c1, ... have no declared type, so bound values keep their storage class, and
        // cell() converts them when they are read back.
        QStringList names;
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) {
            names << QStringLiteral("c%1").arg(i);
            marks << QStringLiteral("?");
        }
        runInternal(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(SpillTable));
        // Set before CREATE, so clearResult() drops the table even when the CREATE fails.
        spilled = true;
        runInternal(QStringLiteral("CREATE TABLE %1(%2)")
                        .arg(QLatin1String(SpillTable), names.join(QLatin1Char(','))));
        const QByteArray insert = QStringLiteral("INSERT INTO %1 VALUES(%2)")
                                      .arg(QLatin1String(SpillTable), marks.join(QLatin1Char(',')))
                                      .toUtf8();
        sqlite3_stmt *st = nullptr;
        internal = true;
        const int rc = sqlite3_prepare_v2(db, insert.constData(), -1, &st, nullptr);
        internal = false;
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            storage::raiseSqlite(db, rc, QString());
        }
        return st;
    }

    // Runs the SELECT to its end and keeps its rows; the statement is reset after.
    void readResult()
    {
        // A row stays in memory when the budget is not yet reached as it starts, so the row that
        // crosses 4 MiB is kept whole and every later row is spilled. A 10-byte text cell counts
        // sizeof(QVariant) + 20. Spilled rows are bound as raw engine values, in insertion order,
        // which is rowid order.
        sqlite3_stmt *spillWrite = nullptr;
        size_t bytes = 0;
        int rc = SQLITE_OK;
        const int count = int(columns.size());
        try {
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
                ++t_reads.rows;
                if (!spillWrite && bytes < ResultMemoryBytes) {
                    QVariantList row;
                    row.reserve(count);
                    for (int i = 0; i < count; ++i) {
                        row.append(cell(statement, i));
                        // Text is held in two bytes a character.
                        bytes += sizeof(QVariant) + 2 * size_t(sqlite3_column_bytes(statement, i));
                    }
                    rows.push_back(std::move(row));
                    continue;
                }
                if (!spillWrite)
                    spillWrite = beginSpill();
                for (int i = 0; i < count; ++i)
                    sqlite3_bind_value(spillWrite, i + 1, sqlite3_column_value(statement, i));
                const int written = sqlite3_step(spillWrite);
                sqlite3_reset(spillWrite);
                if (written != SQLITE_DONE) {
                    rc = written;
                    break;
                }
            }
        } catch (...) {
            // On any exception, from beginSpill() or a conversion, the partial result is dropped
            // and the read is ended before the exception goes on.
            sqlite3_finalize(spillWrite);
            sqlite3_reset(statement);
            clearResult();
            throw;
        }
        sqlite3_finalize(spillWrite);
        if (rc != SQLITE_DONE) {
            // The engine's message before the resets replace it.
            sqlite3_reset(statement);
            clearResult();
            storage::raiseSqlite(db, rc, QString());
        }
        sqlite3_reset(statement); // ends the read: others may write
        executed = true;
    }

    // The next row of the kept result; false after the last.
    bool nextResultRow()
    {
        // In-memory rows come first, then spilled ones, read by a reader prepared on first need.
        // Once only in-memory rows have been given, they stay until the next exec() or prepare();
        // a spilled result is dropped as soon as its last row is given.
        onRow = onSpill = false;
        if (nextRow < rows.size()) {
            ++nextRow;
            onRow = true;
            return true;
        }
        if (!spilled)
            return false;
        if (!spillRead) {
            const QByteArray text = (QByteArray("SELECT * FROM ") + SpillTable + " ORDER BY rowid");
            internal = true;
            const int rc = sqlite3_prepare_v2(db, text.constData(), -1, &spillRead, nullptr);
            internal = false;
            if (rc != SQLITE_OK)
                storage::raiseSqlite(db, rc, QString());
        }
        const int rc = sqlite3_step(spillRead);
        if (rc == SQLITE_ROW) {
            onRow = onSpill = true;
            return true;
        }
        if (rc != SQLITE_DONE)
            storage::raiseSqlite(db, rc, QString());
        // The last row was given: the spilled rows go.
        clearResult();
        // Kept true after the clear, so later calls just return false.
        executed = true;
        return false;
    }

    // The origin functions give the schema, table and column a result column is drawn straight
    // from. Only a column of an attached data table gets its field's type; expressions and other
    // tables leave nullopt.
    void describeColumns()
    {
        columns.clear();
        columnTypes.clear();
        const int count = sqlite3_column_count(statement);
        for (int i = 0; i < count; ++i) {
            columns.append(QString::fromUtf8(sqlite3_column_name(statement, i)));
            std::optional<FieldType> type;
            const char *database = sqlite3_column_database_name(statement, i);
            const char *table = sqlite3_column_table_name(statement, i);
            const char *origin = sqlite3_column_origin_name(statement, i);
            if (database && table && origin && qstrcmp(table, DataTable) == 0) {
                if (const Attached *a = findAlias(QString::fromUtf8(database))) {
                    if (const FieldDef *f = a->definition.field(QString::fromUtf8(origin)))
                        type = f->type;
                }
            }
            columnTypes.push_back(type);
        }
    }
};

Query::Query(const QString &folder) : d(std::make_unique<Private>())
{
    // No connection is made until a file is attached or a statement prepared.
    d->folder = QFileInfo(folder).absoluteFilePath();
}

Query::~Query() = default;

QString Query::folder() const
{
    return d->folder;
}

void Query::setReadOnly(bool readOnly)
{
    // Checked by prepare(), so it affects statements prepared afterwards.
    d->readOnly = readOnly;
}

bool Query::readOnly() const
{
    return d->readOnly;
}

void Query::attach(const QString &alias, const QString &fileName)
{
    d->attach(alias, fileName);
}

void Query::detachAll()
{
    // The statement is finalized first, since DETACH fails while a statement still uses the
    // schema.
    d->finalize();
    for (const auto &a : d->attached)
        d->runInternal(QStringLiteral("DETACH DATABASE %1").arg(storage::quoteIdentifier(a.alias)));
    d->attached.clear(); // releases the open marks
}

QStringList Query::aliases() const
{
    QStringList result;
    for (const auto &a : d->attached)
        result.append(a.alias);
    return result;
}

void Query::prepare(const QString &sql)
{
    // Expansion happens after the old statement goes and before the new one is prepared, because
    // it may attach.
    d->finalize();
    d->open();
    const QByteArray text = d->expandTables(sql).toUtf8();
    // The authorizer fills these during sqlite3_prepare_v2, so they are cleared just before it.
    d->writtenAliases.clear();
    d->refusal.clear();
    const char *tail = nullptr;
    const int rc =
        sqlite3_prepare_v2(d->db, text.constData(), int(text.size()), &d->statement, &tail);
    if (rc != SQLITE_OK) {
        d->finalize();
        if (!d->refusal.isEmpty())
            throw DbError(ErrorCode::General, d->refusal);
        storage::raiseSqlite(d->db, rc, QString());
    }
    // Text that is empty or only comments prepares to a null statement.
    if (!d->statement)
        throw DbError(ErrorCode::General, QStringLiteral("ไม่มีคำสั่ง SQL"));
    // Only whitespace or a lone ";" may follow the first statement, so "SELECT 1; SELECT 2" is
    // refused.
    if (tail && QByteArray(tail).trimmed().size() > 0 &&
        QByteArray(tail).trimmed() != QByteArray(";")) {
        d->finalize();
        throw DbError(ErrorCode::General, QStringLiteral("ใช้ได้ครั้งละหนึ่งคำสั่ง"));
    }
    // The engine's read-only test catches changes the authorizer records no alias for, such as
    // writes to temp.
    d->changesTables = !d->writtenAliases.isEmpty() || !sqlite3_stmt_readonly(d->statement);
    if (d->changesTables && d->readOnly) {
        d->finalize();
        throw DbError(ErrorCode::ReadOnly, QStringLiteral("คำสั่งนี้แก้ไขข้อมูลไม่ได้ (อ่านอย่างเดียว)"));
    }
    d->describeColumns();
}

void Query::bindValue(const QString &name, const QVariant &value)
{
    if (!d->statement)
        throw DbError(ErrorCode::General, QStringLiteral("ยังไม่ได้เตรียมคำสั่ง SQL"));
    QString key = name;
    // A bare name is taken as ":name", so "id" binds ":id"; names written with "@" or "$" keep
    // their prefix.
    if (!key.startsWith(QLatin1Char(':')) && !key.startsWith(QLatin1Char('@')) &&
        !key.startsWith(QLatin1Char('$')))
        key.prepend(QLatin1Char(':'));
    // An index of 0 means the statement has no such parameter.
    const int position = sqlite3_bind_parameter_index(d->statement, key.toUtf8().constData());
    if (position <= 0)
        throw DbError(ErrorCode::General, QStringLiteral("ไม่มีพารามิเตอร์ %1").arg(key));
    d->endRun();
    storage::bindVariant(d->statement, position, value);
}

void Query::bindValue(int position, const QVariant &value)
{
    if (!d->statement)
        throw DbError(ErrorCode::General, QStringLiteral("ยังไม่ได้เตรียมคำสั่ง SQL"));
    // Positions count the "?" parameters only, whatever named ones stand between them.
    const int count = sqlite3_bind_parameter_count(d->statement);
    // Unnamed "?" parameters have no name, and "?NNN" ones start with "?". For example, in "a=?
    // AND b=:b AND c=?", position 1 binds parameter index 3. The error reports the position
    // counted from 1.
    int seen = -1;
    for (int i = 1; i <= count; ++i) {
        const char *name = sqlite3_bind_parameter_name(d->statement, i);
        if (name && name[0] != '?')
            continue;
        if (++seen == position) {
            d->endRun();
            storage::bindVariant(d->statement, i, value);
            return;
        }
    }
    throw DbError(ErrorCode::General, QStringLiteral("ไม่มีพารามิเตอร์ที่ %1").arg(position + 1));
}

void Query::exec()
{
    if (!d->statement)
        throw DbError(ErrorCode::General, QStringLiteral("ยังไม่ได้เตรียมคำสั่ง SQL"));
    // A read statement clears its old result and reset before running. A changing statement also
    // runs from a reset, and its rowsAffected starts at 0.
    d->clearResult();
    sqlite3_reset(d->statement);
    d->rowsAffected = 0;

    if (!d->changesTables) {
        ++t_reads.statements;
        d->readResult();
        return;
    }
    // Set before the checks, and next() ignores changing statements anyway, so no rows are ever
    // walked for them.
    d->executed = true;

    // A query has its own connection: inside a transaction scope its change would be no
    // part of the scope and would wait for the scope's own locks.
    if (storage::Scope *scope = storage::Scope::current(storage::Scope::Mode::Write);
        scope && !scope->ended())
        throw DbError(ErrorCode::General,
                      QStringLiteral("A query cannot change tables inside a transaction"));
    // A changing statement runs only under the write marks of the tables it changes.
    std::vector<TableLocks *> marked;
    // Given back before any raise and after the step, so a mark never outlives the statement's
    // run.
    auto release = [&marked] {
        for (TableLocks *locks : marked)
            locks->endWrite();
    };
    for (const QString &alias : std::as_const(d->writtenAliases)) {
        // Aliases were recorded lower-cased; findAlias() matches them regardless of case.
        Private::Attached *a = d->findAlias(alias);
        if (!a)
            continue;
        if (!a->locks->beginWrite()) {
            release();
            throw DbError(ErrorCode::FileLocked,
                          QStringLiteral("แฟ้ม %1 ถูกล็อคโดยผู้อื่น").arg(QFileInfo(a->path).fileName()));
        }
        marked.push_back(a->locks.get());
    }
    int rc;
    do {
        rc = sqlite3_step(d->statement);
    } while (rc == SQLITE_ROW);
    release();
    if (rc != SQLITE_DONE) {
        sqlite3_reset(d->statement);
        storage::raiseSqlite(d->db, rc, QString());
    }
    // Counts only the rows the last statement changed directly.
    d->rowsAffected = sqlite3_changes(d->db);
    sqlite3_reset(d->statement);
    // Cursors of this process on a changed table must not take rows they read before the
    // change for current ones.
    for (const QString &alias : std::as_const(d->writtenAliases)) {
        const Private::Attached *a = d->findAlias(alias);
        if (a && storage::Connection::isOpenInProcess(a->path))
            storage::Connection::open(a->path, false)->noteChange();
    }
}

std::vector<double> Query::execNumbers()
{
    std::vector<double> cells;
    execNumbers(cells);
    return cells;
}

void Query::execNumbers(std::vector<double> &cells)
{
    // Cells come row by row: row r, column c is at r * columnCount() + c, so 3 rows of 2 columns
    // give 6 cells. Nothing is kept for next().
    cells.clear();
    if (!d->statement)
        throw DbError(ErrorCode::General, QStringLiteral("ยังไม่ได้เตรียมคำสั่ง SQL"));
    if (d->changesTables)
        throw DbError(ErrorCode::General, QStringLiteral("execNumbers reads a SELECT only"));
    d->clearResult();
    sqlite3_reset(d->statement);
    d->rowsAffected = 0;
    ++t_reads.statements;
    const int count = int(d->columns.size());
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(d->statement)) == SQLITE_ROW) {
        ++t_reads.rows;
        for (int i = 0; i < count; ++i) {
            // NULL reads as 0: only a 0 needs its type looked at.
            const double cell = sqlite3_column_double(d->statement, i);
            // Text that is not numeric reads as 0, since sqlite3_column_double converts it that
            // way.
            cells.push_back(cell == 0 && sqlite3_column_type(d->statement, i) == SQLITE_NULL
                                ? std::numeric_limits<double>::quiet_NaN()
                                : cell);
        }
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(d->statement);
        storage::raiseSqlite(d->db, rc, QString());
    }
    sqlite3_reset(d->statement); // ends the read: others may write
}

Query::Reads Query::readsSoFar()
{
    // Totals for the calling thread only, across all of its queries.
    return t_reads;
}

bool Query::next()
{
    if (!d->statement || !d->executed || d->changesTables)
        return false;
    return d->nextResultRow();
}

QVariant Query::value(int column) const
{
    // An invalid QVariant comes back outside a row or for a column out of range, as it also does
    // for NULL.
    if (!d->onRow || column < 0 || column >= int(d->columns.size()))
        return {};
    if (d->onSpill)
        return d->cell(d->spillRead, column);
    return d->rows[d->nextRow - 1][column];
}

QVariant Query::value(const QString &name) const
{
    // The first column whose name matches, in any case, wins. Unlike value(int), an unknown name
    // raises.
    for (int i = 0; i < d->columns.size(); ++i) {
        if (d->columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return value(i);
    }
    throw DbError(ErrorCode::NoSuchField, QStringLiteral("ไม่มีคอลัมน์ %1").arg(name));
}

int Query::columnCount() const
{
    return int(d->columns.size());
}

QStringList Query::columnNames() const
{
    return d->columns;
}

int Query::rowsAffected() const
{
    return d->rowsAffected;
}

void Query::exec(const QString &sql, const QVariantList &values, const QVariantMap &named)
{
    prepare(sql);
    // List values bind to the "?" parameters in order, counted from 0; named values are bound
    // after them.
    for (int i = 0; i < values.size(); ++i)
        bindValue(i, values[i]);
    for (auto it = named.begin(); it != named.end(); ++it)
        bindValue(it.key(), it.value());
    exec();
}

QList<QVariantList> Query::selectAll(const QString &sql, const QVariantList &values,
                                     const QVariantMap &named)
{
    // A changing statement runs but gives an empty list, since next() returns false for it.
    exec(sql, values, named);
    QList<QVariantList> rows;
    while (next()) {
        QVariantList row;
        row.reserve(columnCount());
        for (int i = 0; i < columnCount(); ++i)
            row.append(value(i));
        rows.append(row);
    }
    return rows;
}

} // namespace db
