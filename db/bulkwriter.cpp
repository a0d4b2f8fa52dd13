#include "db/bulkwriter.h"

#include "db/errors.h"
#include "db/fileset.h"
#include "db/query.h"
#include "db/storage.h"
#include "db/tableswap.h"

#include <QStringList>

#include <sqlite3.h>

#include <vector>

namespace db {

struct BulkTableWriter::Private {
    QString path;
    TableDef def;
    sqlite3 *db = nullptr;
    sqlite3_stmt *insert = nullptr;
    std::vector<QVariant> row;
    qint64 rows = 0;
    bool finished = false;

    // The primary key first, as the file has them.
    QList<IndexDef> indexes() const
    {
        QList<IndexDef> all;
        if (def.hasPrimaryKey())
            all << def.primaryIndex();
        return all + def.secondaryIndexes();
    }

    void close()
    {
        sqlite3_finalize(insert);
        insert = nullptr;
        if (db)
            sql::close(db);
        db = nullptr;
    }
};

BulkTableWriter::BulkTableWriter(const QString &path, const TableDef &def)
    : d(std::make_unique<Private>())
{
    d->path = path;
    d->def = def;
    fileset::removeTableFile(path);
    storage::createTableFile(path, def);
    try {
        d->db = sql::openConnection(path, SQLITE_OPEN_READWRITE);
        // Nobody else uses the file until it is finished, and an unfinished file is thrown
        // away: no journal, no syncing until the end, and the indexes are built once from
        // the sorted rows instead of row by row.
        sql::execute(d->db, QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; "
                                           "PRAGMA cache_size = -16384"));
        for (const IndexDef &index : d->indexes())
            sql::execute(d->db, QStringLiteral("DROP INDEX ") +
                                    storage::quoteIdentifier(storage::indexSqlName(index)));
        sql::execute(d->db, QStringLiteral("BEGIN"));
        QStringList columns;
        QStringList marks;
        for (const FieldDef &field : def.fields) {
            columns << storage::quoteIdentifier(field.name);
            marks << QStringLiteral("?");
        }
        const QByteArray text =
            QStringLiteral("INSERT INTO data (%1) VALUES (%2)")
                .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                .toUtf8();
        const int rc = sqlite3_prepare_v2(d->db, text.constData(), -1, &d->insert, nullptr);
        if (rc != SQLITE_OK)
            storage::raiseSqlite(d->db, rc, def.fileName);
    } catch (...) {
        d->close();
        fileset::removeTableFile(path);
        throw;
    }
    d->row.resize(size_t(def.fields.size()));
}

BulkTableWriter::~BulkTableWriter()
{
    d->close();
    if (!d->finished)
        fileset::removeTableFile(d->path);
}

const TableDef &BulkTableWriter::definition() const
{
    return d->def;
}

void BulkTableWriter::setValue(int field, const QVariant &value)
{
    const FieldDef &def = d->def.fields[field];
    d->row[size_t(field)] = storage::toFieldValue(value, def.type, def.size);
}

void BulkTableWriter::appendRow()
{
    sqlite3_reset(d->insert);
    for (int i = 0; i < int(d->row.size()); ++i) {
        storage::bindStoredValue(d->insert, i + 1, d->row[size_t(i)], d->def.fields[i].type);
        d->row[size_t(i)] = QVariant();
    }
    const int rc = sqlite3_step(d->insert);
    if (rc != SQLITE_DONE)
        storage::raiseSqlite(d->db, rc, d->def.fileName);
    ++d->rows;
}

qint64 BulkTableWriter::rowCount() const
{
    return d->rows;
}

void BulkTableWriter::finish(qint64 nextAutoInc)
{
    sqlite3_finalize(d->insert);
    d->insert = nullptr;
    for (const IndexDef &index : d->indexes())
        sql::execute(d->db, storage::createIndexSql(d->def, index));
    sql::execute(d->db,
                 QStringLiteral("UPDATE _meta SET value = %1 WHERE key = 'nextAutoInc'; COMMIT")
                     .arg(nextAutoInc));
    d->close();
    if (!syncFile(d->path))
        throw DbError(ErrorCode::General,
                      QStringLiteral("The table cannot be written to the disk: ") + d->path);
    d->finished = true;
}

} // namespace db
