#include "db/indexupgrade.h"

#include "db/retry.h"
#include "db/storage.h"
#include "db/tablelocks.h"

#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>

#include <sqlite3.h>

#include <mutex>

namespace db {

namespace {

Q_LOGGING_CATEGORY(indexUpgradeLog, "tellorn.db.indexes", QtWarningMsg)

// What the registry defines for one file name, looked up once per name while the registry
// stays as it is, so that an opening pays a hash look-up and a comparison of a few names.
struct RegisteredIndexes {
    bool registered = false;
    bool hasKey = false;
    QList<IndexDef> primaryFirst; // the primary key (when there is one), then the others
    QList<IndexDef> secondary;
};

struct UpgradeState {
    std::mutex mutex;
    quint64 generation = ~quint64(0);
    QHash<QString, std::shared_ptr<const RegisteredIndexes>> byName; // file name as opened
    QSet<QString> failed; // absolute paths whose upgrade failed other than by being busy
    IndexUpgradeNotifier notifier;
};

UpgradeState &upgradeState()
{
    static UpgradeState s;
    return s;
}

std::shared_ptr<const RegisteredIndexes> registeredIndexes(const QString &fileName)
{
    const quint64 generation = SchemaRegistry::generation();
    const QString &key = fileName;
    UpgradeState &s = upgradeState();
    {
        std::lock_guard lock(s.mutex);
        if (s.generation != generation) {
            s.byName.clear();
            s.generation = generation;
        }
        if (const auto it = s.byName.constFind(key); it != s.byName.cend())
            return it.value();
    }
    auto found = std::make_shared<RegisteredIndexes>();
    if (const TableDef *def = SchemaRegistry::find(fileName)) {
        found->registered = true;
        found->hasKey = def->hasPrimaryKey();
        if (found->hasKey)
            found->primaryFirst << def->primaryIndex();
        found->secondary = def->secondaryIndexes();
        found->primaryFirst << found->secondary;
    }
    std::lock_guard lock(s.mutex);
    if (s.generation == generation)
        s.byName.insert(key, found);
    return found;
}

bool hasFields(const TableDef &def, const IndexDef &index)
{
    for (const QString &field : index.fields) {
        if (!def.field(field))
            return false;
    }
    return true;
}

// A file made from the definition carries its secondary indexes as written there, in order.
bool carriedAsDefined(const TableDef &file, const QList<IndexDef> &defined)
{
    qsizetype at = 0;
    for (const IndexDef &ix : file.indexes) {
        if (ix.options.testFlag(IndexOption::Primary))
            continue;
        if (at == defined.size() || ix.name != defined.at(at).name ||
            ix.fields != defined.at(at).fields || ix.options != defined.at(at).options)
            return false;
        ++at;
    }
    return at == defined.size();
}

QString upgradeKey(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

bool failedBefore(const QString &path)
{
    UpgradeState &s = upgradeState();
    std::lock_guard lock(s.mutex);
    return s.failed.contains(upgradeKey(path));
}

// Index work never joins a change or a snapshot of the thread: it commits on its own, and
// waiting for the file while holding others could hold up a writer that waits for them.
bool threadInTransaction()
{
    return storage::Scope::current(storage::Scope::Mode::Write) ||
           storage::Scope::current(storage::Scope::Mode::Read);
}

void execOn(sqlite3 *db, const QString &sql, const QString &file)
{
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_exec(db, text.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        storage::raiseSqlite(db, rc, file);
}

qint64 rowsAbout(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    qint64 rows = 0;
    if (sqlite3_prepare_v2(db, "SELECT max(rowid) FROM data", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        rows = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return rows;
}

QStringList namesOf(const QList<IndexDef> &indexes)
{
    QStringList names;
    for (const IndexDef &ix : indexes)
        names << ix.name;
    return names;
}

} // namespace

QList<IndexDef> definedIndexes(const QString &path)
{
    const TableDef file = storage::readDefinition(path);
    const auto registered = registeredIndexes(QFileInfo(path).fileName());
    if (!registered->registered)
        return file.indexes;
    QList<IndexDef> indexes;
    for (const IndexDef &ix : registered->primaryFirst) {
        if (hasFields(file, ix))
            indexes << ix;
    }
    return indexes;
}

QList<IndexDef> lackingIndexes(const TableDef &fileDefinition)
{
    const auto registered = registeredIndexes(fileDefinition.fileName);
    if (!registered->registered || carriedAsDefined(fileDefinition, registered->secondary) ||
        (registered->hasKey && !fileDefinition.primaryIndexEntry()))
        return {};
    QList<IndexDef> lacking;
    for (const IndexDef &ix : registered->primaryFirst) {
        if (ix.options.testFlag(IndexOption::Primary) || !hasFields(fileDefinition, ix))
            continue;
        // One the file carries under that name, in whatever form, stays as it is: what other
        // programs of the folder read and the file's own order rely on it (the index rebuild
        // makes the indexes anew as this program defines them).
        if (!fileDefinition.index(ix.name))
            lacking << ix;
    }
    return lacking;
}

bool addLackingIndexes(storage::Connection &connection)
{
    if (connection.readOnly() || connection.transactionDepth() > 0 || threadInTransaction())
        return false;
    QList<IndexDef> lacking = lackingIndexes(connection.definition());
    if (lacking.isEmpty())
        return false;
    const QString path = connection.path();
    if (failedBefore(path))
        return false;
    // Nothing here waits for another process: a file read or written elsewhere is left as it
    // is at once, and a later opening tries again. A look first, so that the index is not
    // built only to be thrown away while a reader holds the file.
    storage::Connection::NoWaits noWaits(connection);
    if (!connection.idleElsewhere())
        return false;
    sqlite3 *db = connection.handle();
    // Shown before the lock is taken: the window lets events run once, and nothing the user
    // does then may find the table locked by its own program.
    std::unique_ptr<IndexUpgradeNotice> notice;
    const qint64 rows = rowsAbout(db);
    if (rows >= IndexUpgradeNoticeRows) {
        IndexUpgradeNotifier notify;
        {
            UpgradeState &s = upgradeState();
            std::lock_guard lock(s.mutex);
            notify = s.notifier;
        }
        if (notify)
            notice = notify(path, rows, namesOf(lacking));
    }
    // The table write lock, as any index work on a table takes it, tried once: while another
    // holds the table, the next opening tries again.
    TableLocks locks(path);
    if (connection.transactionDepth() > 0 || threadInTransaction() || !locks.usable() ||
        !locks.acquireOpen(false) || !locks.lockTableWrite())
        return false;
    const QString file = QFileInfo(path).fileName();
    bool changed = false;
    try {
        connection.begin(true);
        // Read again under the lock: another process may have done the work meanwhile.
        connection.reloadDefinition();
        TableDef def = connection.definition();
        lacking = lackingIndexes(def);
        if (lacking.isEmpty()) {
            connection.rollback();
            return false;
        }
        for (const IndexDef &ix : lacking) {
            execOn(db, storage::createIndexSql(def, ix), file);
            def.indexes << ix;
        }
        storage::writeDefinition(db, def);
        // Refused while a reader came meanwhile; the rollback below lets its file go at once.
        connection.commit();
        changed = true;
        qCInfo(indexUpgradeLog).noquote()
            << "Indexes added to" << path << ":" << namesOf(lacking).join(u' ');
    } catch (const DbError &e) {
        connection.rollback();
        if (isBusy(e)) {
            qCInfo(indexUpgradeLog).noquote()
                << "Indexes not added to" << path << "while it is used elsewhere";
        } else {
            {
                UpgradeState &s = upgradeState();
                std::lock_guard lock(s.mutex);
                s.failed.insert(upgradeKey(path));
            }
            qCWarning(indexUpgradeLog).noquote()
                << "Indexes not added to" << path << ":" << namesOf(lacking).join(u' ') << "-"
                << e.message();
        }
    }
    try {
        connection.reloadDefinition();
    } catch (const DbError &) {
        // The definition read at the open stays; the next reading of the file reports.
    }
    return changed;
}

void addLackingIndexes(const QString &path, const TableDef &fileDefinition)
{
    if (threadInTransaction() || lackingIndexes(fileDefinition).isEmpty() || failedBefore(path))
        return;
    try {
        // A connection made here adds them; one this thread already has was tried when made.
        storage::Connection::open(path, false);
    } catch (const DbError &) {
        // The reader meets the same trouble and reports it.
    }
}

void setIndexUpgradeNotifier(IndexUpgradeNotifier notifier)
{
    UpgradeState &s = upgradeState();
    std::lock_guard lock(s.mutex);
    s.notifier = std::move(notifier);
}

} // namespace db
