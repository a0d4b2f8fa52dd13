/*
 * Builds a new table file in one pass. The constructor replaces any file at the path, creates an
 * empty table from the definition, drops its indexes and prepares one INSERT inside an open
 * transaction. The setters fill a buffer of one Cell per field. appendRow() binds that buffer,
 * runs the insert and empties the buffer again. finish() rebuilds the indexes, stores the
 * autoincrement value, commits and syncs the file. Private owns the connection, the statement and
 * the buffer. Until finish() completes, a failure in the constructor or the destruction of the
 * writer removes the file.
 */
#include "db/bulkwriter.h"

#include "db/errors.h"
#include "db/fileset.h"
#include "db/query.h"
#include "db/storage.h"
#include "db/tableswap.h"

#include <QStringEncoder>
#include <QStringList>

#include <sqlite3.h>

#include <vector>

namespace db {

namespace {

// One value of the row being built, as it will be bound.
struct Cell {
    // Says which member holds the value. Empty binds the field's empty value in appendRow().
    enum class Kind { Empty, Int, Double, Text, Stored } kind = Kind::Empty;
    qint64 number = 0;
    double real = 0;
    QByteArray utf8; // Text: kept between rows, so that a row costs no allocation
    QVariant stored; // Stored: a value in the form storage::toFieldValue() gives
};

} // namespace

struct BulkTableWriter::Private {
    QString path;
    TableDef def;
    sqlite3 *db = nullptr;
    sqlite3_stmt *insert = nullptr;
    // Holds one Cell per field, by field position. It is sized in the constructor, and every cell
    // goes back to Empty after each row.
    std::vector<Cell> row;
    // A stateless encoder, so each text is encoded on its own, with no state carried over from the
    // text before it.
    QStringEncoder encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    // Counted only after a step succeeds, so a row that raised is not included.
    qint64 rows = 0;
    // Set only as the last step of finish(). While it is false, the destructor removes the file.
    bool finished = false;

    // The primary key first, as the file has them.
    QList<IndexDef> indexes() const
    {
        // The constructor drops the indexes in this list and finish() creates them again, so both
        // steps cover the same set.
        QList<IndexDef> all;
        if (def.hasPrimaryKey())
            all << def.primaryIndex();
        return all + def.secondaryIndexes();
    }

    // Can run more than once: both handles are reset to null, and sqlite3_finalize does nothing
    // with a null statement.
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
    // Any older file and its transient files go first, so the new table starts from nothing and no
    // leftover journal is applied to it.
    fileset::removeTableFile(path);
    storage::createTableFile(path, def);
    // The file exists from here on. Any failure closes the connection and removes the file before
    // the error is rethrown.
    try {
        d->db = sql::openConnection(path, SQLITE_OPEN_READWRITE);
        // Nobody else uses the file until it is finished, and an unfinished file is thrown
        // away: no journal, no syncing until the end, and the indexes are built once from
        // the sorted rows instead of row by row.
        sql::execute(d->db, QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; "
                                           "PRAGMA cache_size = -16384"));
        // Each index of the definition is dropped now and built again in finish() over all rows at
        // once.
        for (const IndexDef &index : d->indexes())
            sql::execute(d->db, QStringLiteral("DROP INDEX ") +
                                    storage::quoteIdentifier(storage::indexSqlName(index)));
        // This one transaction stays open over every appendRow() until finish() commits it.
        sql::execute(d->db, QStringLiteral("BEGIN"));
        QStringList columns;
        QStringList marks;
        for (const FieldDef &field : def.fields) {
            columns << storage::quoteIdentifier(field.name);
            marks << QStringLiteral("?");
        }
        // The columns follow the definition's order, so field i binds to placeholder i + 1.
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
    // The value is converted here with the field's type and size, so appendRow() only has to bind
    // it.
    const FieldDef &def = d->def.fields[field];
    Cell &cell = d->row[size_t(field)];
    cell.kind = Cell::Kind::Stored;
    cell.stored = storage::toFieldValue(value, def.type, def.size);
}

void BulkTableWriter::setInt(int field, qint64 value)
{
    const FieldType type = d->def.fields[field].type;
    // Every type other than Short gets the 32-bit range. For example, 40000 given to a Short field
    // becomes Empty and is stored as the field's empty value.
    const qint64 low = type == FieldType::Short ? -32768 : -2147483648LL;
    const qint64 high = type == FieldType::Short ? 32767 : 2147483647LL;
    Cell &cell = d->row[size_t(field)];
    cell.kind = value < low || value > high ? Cell::Kind::Empty : Cell::Kind::Int;
    cell.number = value;
}

void BulkTableWriter::setDouble(int field, double value)
{
    Cell &cell = d->row[size_t(field)];
    cell.kind = Cell::Kind::Double;
    cell.real = value;
}

void BulkTableWriter::setText(int field, QStringView text)
{
    // A size of 0 or less sets no limit on the text.
    const int size = d->def.fields[field].size;
    if (size > 0 && text.size() > size) {
        // The limit counts characters (code points), not UTF-16 units.
        qsizetype i = 0;
        // Counts a surrogate pair as one code point. For a size of 3, a text of two emoji and one
        // letter (5 UTF-16 units) stops at i = 5 and keeps the whole text.
        for (int points = 0; i < text.size() && points < size; ++points)
            i += (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        text = text.left(i);
    }
    Cell &cell = d->row[size_t(field)];
    cell.kind = Cell::Kind::Text;
    // Reserves the worst case for this UTF-16 length, then cuts the buffer to the bytes actually
    // written.
    cell.utf8.resize(d->encoder.requiredSpace(text.size()));
    char *end = d->encoder.appendToBuffer(cell.utf8.data(), text);
    cell.utf8.resize(end - cell.utf8.constData());
}

void BulkTableWriter::setNull(int field)
{
    d->row[size_t(field)].kind = Cell::Kind::Empty;
}

void BulkTableWriter::appendRow()
{
    // Readies the statement to run again. Every placeholder is bound again in the loop below,
    // because each case binds position i + 1.
    sqlite3_reset(d->insert);
    for (int i = 0; i < int(d->row.size()); ++i) {
        Cell &cell = d->row[size_t(i)];
        const FieldType type = d->def.fields[i].type;
        switch (cell.kind) {
        case Cell::Kind::Int:
            sqlite3_bind_int64(d->insert, i + 1, cell.number);
            break;
        case Cell::Kind::Double:
            sqlite3_bind_double(d->insert, i + 1, cell.real);
            break;
        case Cell::Kind::Text:
            // With SQLITE_STATIC, SQLite reads the bytes in place. cell.utf8 must therefore stay
            // unchanged until the step below, and only the next setText() changes it.
            sqlite3_bind_text(d->insert, i + 1, cell.utf8.constData(), int(cell.utf8.size()),
                              SQLITE_STATIC);
            break;
        case Cell::Kind::Stored:
            storage::bindStoredValue(d->insert, i + 1, cell.stored, type);
            cell.stored = QVariant();
            break;
        case Cell::Kind::Empty:
            // As a cursor stores an empty value: '' for a text, NULL for the rest.
            storage::bindStoredValue(d->insert, i + 1, QVariant(), type);
            break;
        }
        // Every cell starts the next row empty, so a field that is not set is stored as its empty
        // value.
        cell.kind = Cell::Kind::Empty;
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
    // Unique indexes are checked over all rows only here, while they are built.
    for (const IndexDef &index : d->indexes())
        sql::execute(d->db, storage::createIndexSql(d->def, index));
    // The autoincrement value and the commit run in one call, so they land in the same transaction
    // as the rows.
    sql::execute(d->db,
                 QStringLiteral("UPDATE _meta SET value = %1 WHERE key = 'nextAutoInc'; COMMIT")
                     .arg(nextAutoInc));
    d->close();
    // Synchronous writes were off, so the file is synced explicitly. finished is set only after
    // the sync succeeds, which leaves a failed file for the destructor to remove.
    if (!syncFile(d->path))
        throw DbError(ErrorCode::General,
                      QStringLiteral("The table cannot be written to the disk: ") + d->path);
    d->finished = true;
}

} // namespace db
