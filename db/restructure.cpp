/*
 * Maintains closed table files. Each public routine resolves the path to an absolute one and holds
 * an ExclusiveUse for its whole run. It then reads the stored definition and changes the file. The
 * index routines check the new definition in memory first. Inside changeFile's single write
 * transaction they drop and create SQLite indexes and rewrite the definition together.
 * restructureTable builds a complete new file beside the table, copying the rows through the SQL
 * function convert_field, and renames it over the original. packTable reindexes and vacuums the
 * file in place.
 */
#include "db/restructure.h"

#include "db/errors.h"
#include "db/fileset.h"
#include "db/query.h"
#include "db/storage.h"
#include "db/tablelocks.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <filesystem>
#include <memory>

namespace db {

namespace {

// Lets unique_ptr close the connection through sql::close on every way out, a thrown DbError
// included.
struct ConnectionCloser {
    void operator()(sqlite3 *db) const { sql::close(db); }
};
using ConnectionPtr = std::unique_ptr<sqlite3, ConnectionCloser>;

// Holds a table file for this routine alone: no cursor, process or workstation has it open
// while the mark is held, and none can open it meanwhile.
class ExclusiveUse {
public:
    // The order of checks matters: a missing file is NoSuchTable, not FileBusy. The check for an
    // open connection in this process comes before acquireOpen(true), so a cursor held here is
    // refused before the shared locks are asked.
    explicit ExclusiveUse(const QString &path) : m_locks(path)
    {
        if (!QFileInfo(path).isFile())
            throw DbError(ErrorCode::NoSuchTable,
                          QStringLiteral("ไม่พบแฟ้ม %1").arg(QDir::toNativeSeparators(path)));
        if (storage::Connection::isOpenInProcess(path) || !m_locks.acquireOpen(true))
            throw DbError(ErrorCode::FileBusy, QStringLiteral("แฟ้ม %1 กำลังถูกใช้งานอยู่ ต้องไม่มีผู้ใดเปิดใช้")
                                                   .arg(QFileInfo(path).fileName()));
    }

private:
    // Held for the object's lifetime, so each routine keeps its `use` alive until its change is
    // complete.
    TableLocks m_locks;
};

// Resolved once, so the lock, the definition read, the connection and the final rename all name
// the same file.
QString absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

// Runs `change` on the file inside one write transaction; rolled back when it raises.
template <typename Change> void changeFile(const QString &path, Change change)
{
    ConnectionPtr db(sql::openConnection(path, SQLITE_OPEN_READWRITE));
    // IMMEDIATE takes the write lock when the transaction starts, so `change` never runs only to
    // find another writer ahead of it at its first write.
    sql::execute(db.get(), QStringLiteral("BEGIN IMMEDIATE"));
    try {
        change(db.get());
        sql::execute(db.get(), QStringLiteral("COMMIT"));
    } catch (...) {
        // The result is ignored so that the original exception, not a failed rollback, is what the
        // caller sees.
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// convert_field(value, old type, new type, new size): a stored value brought to a new type
// the way the cursor converts what is assigned to a field.
void convertField(sqlite3_context *context, int, sqlite3_value **args)
{
    // Argument layout: 0 is the stored value, 1 and 2 are FieldType numbers written into the SQL
    // by restructureTable, and 3 is the new size.
    sqlite3_value *value = args[0];
    const auto from = FieldType(sqlite3_value_int(args[1]));
    const auto to = FieldType(sqlite3_value_int(args[2]));
    const int size = sqlite3_value_int(args[3]);

    QVariant in;
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        // A logical field is stored as an integer; it is handed on as a bool so the conversion
        // sees a truth value rather than a number.
        if (from == FieldType::Logical)
            in = sqlite3_value_int64(value) != 0;
        else
            in = qlonglong(sqlite3_value_int64(value));
        break;
    case SQLITE_FLOAT:
        in = sqlite3_value_double(value);
        break;
    case SQLITE_TEXT:
        in = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                               sqlite3_value_bytes(value));
        break;
    case SQLITE_BLOB:
        in = QByteArray(static_cast<const char *>(sqlite3_value_blob(value)),
                        sqlite3_value_bytes(value));
        break;
    // NULL leaves `in` invalid, which ends as an empty value below.
    default:
        break;
    }
    // A date written as text reads back as a date.
    if ((from == FieldType::Date || from == FieldType::Timestamp) && storage::isTextType(to) &&
        in.isValid() && in.typeId() != QMetaType::QString) {
        // A stored date is a day count from 30 December 1899, and any fraction is dropped. For
        // example, 2.5 becomes "01/01/1900", while 0 or a negative count becomes an empty string.
        const double days = in.toDouble();
        in = days > 0
                 ? QDate(1899, 12, 30).addDays(qint64(days)).toString(QStringLiteral("dd/MM/yyyy"))
                 : QString();
    }

    // The size is passed only for a text target, so only text is cut to the new width.
    const QVariant out = storage::toFieldValue(in, to, storage::isTextType(to) ? size : 0);
    // These are the same empties restructureTable writes for a field with no source: '' for text
    // and NULL for every other type.
    if (!out.isValid()) {
        if (storage::isTextType(to))
            sqlite3_result_text(context, "", 0, SQLITE_STATIC);
        else
            sqlite3_result_null(context);
        return;
    }
    switch (out.typeId()) {
    case QMetaType::QString: {
        const QByteArray utf8 = out.toString().toUtf8();
        // TRANSIENT makes SQLite copy the bytes, because `utf8` is freed at the end of this block.
        sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::Bool:
        sqlite3_result_int(context, out.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        sqlite3_result_int64(context, out.toLongLong());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = out.toByteArray();
        sqlite3_result_blob(context, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        sqlite3_result_double(context, out.toDouble());
        break;
    }
}

// Run just before the rename so that no journal or WAL file of the old file remains beside the new
// one under the same name.
void removeTransients(const QString &path)
{
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

// Only reads the definition and takes no ExclusiveUse. A primary key can come from keyFieldCount
// alone, in which case it carries no name.
QList<IndexDef> readIndexDefs(const QString &path)
{
    const TableDef def = storage::readDefinition(absolute(path));
    QList<IndexDef> result;
    if (def.hasPrimaryKey())
        result << def.primaryIndex();
    result << def.secondaryIndexes();
    return result;
}

namespace {

// The condition `sql IS NOT NULL` leaves out SQLite's automatic indexes for UNIQUE and PRIMARY KEY
// constraints, which cannot be dropped. If the prepare fails, `s` stays null and an empty list is
// returned.
QStringList indexNames(sqlite3 *db)
{
    // Every index on the rows, also one the definition lost track of.
    QStringList names;
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT name FROM sqlite_master WHERE type = 'index' AND "
                       "tbl_name = 'data' AND sql IS NOT NULL",
                       -1, &s, nullptr);
    while (s && sqlite3_step(s) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return names;
}

void dropIndexes(sqlite3 *db)
{
    for (const QString &name : indexNames(db))
        sql::execute(db, QStringLiteral("DROP INDEX ") + storage::quoteIdentifier(name));
}

// Checks `indexIn` against the definition and puts it into `def`; the field names take
// the definition's spelling.
IndexDef placeIndex(TableDef &def, const IndexDef &indexIn)
{
    // Works on a copy so that the field names can be rewritten. When a check throws, `def` may be
    // left unchanged or partly updated, but the callers only write it inside a later transaction.
    IndexDef index = indexIn;
    if (index.fields.isEmpty())
        throw DbError(ErrorCode::General, QStringLiteral("ดัชนี %1 ไม่มีฟิลด์").arg(index.name));
    // Field names are matched without regard to case and take the definition's spelling. For
    // example, "custno" becomes "CustNo".
    for (QString &name : index.fields) {
        const FieldDef *f = def.field(name);
        if (!f)
            throw DbError(ErrorCode::NoSuchField,
                          QStringLiteral("ไม่มีฟิลด์ %1 (ดัชนี %2)").arg(name, index.name));
        name = f->name;
    }
    // The primary key is forced to Unique, placed first, and sets keyFieldCount to its field
    // count. The name of a secondary index is never compared with it.
    if (index.options.testFlag(IndexOption::Primary)) {
        if (def.hasPrimaryKey())
            throw DbError(ErrorCode::General, QStringLiteral("ตารางนี้มีคีย์หลักอยู่แล้ว"));
        index.options |= IndexOption::Unique;
        def.indexes.prepend(index);
        def.keyFieldCount = int(index.fields.size());
    } else {
        if (index.name.isEmpty())
            throw DbError(ErrorCode::General, QStringLiteral("ดัชนีรองต้องมีชื่อ"));
        // Duplicate secondary names are found without regard to case, so "ByName" clashes with
        // "BYNAME".
        for (const IndexDef &other : def.secondaryIndexes()) {
            if (other.name.compare(index.name, Qt::CaseInsensitive) == 0)
                throw DbError(ErrorCode::General,
                              QStringLiteral("มีดัชนีชื่อ %1 อยู่แล้ว").arg(index.name));
        }
        def.indexes.append(index);
    }
    return index;
}

void createIndex(sqlite3 *db, const TableDef &def, const IndexDef &index)
{
    // A Covering index is refused on a file where storage::declaresRowid is false. The message
    // tells the user to define such an index when the table is created or restructured.
    if (index.options.testFlag(IndexOption::Covering) && !storage::declaresRowid(db))
        throw DbError(ErrorCode::General,
                      QStringLiteral("ดัชนี %1 เก็บทุกฟิลด์ไว้ด้วย จึงต้องกำหนดเมื่อสร้างหรือปรับโครงสร้างตาราง")
                          .arg(index.name));
    sql::execute(db, storage::createIndexSql(def, index));
}

// Field order counts, but letter case does not.
bool sameFields(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

} // namespace

// Clearing keyFieldCount as well as the list makes hasPrimaryKey false afterwards.
void dropAllIndexes(const QString &pathIn)
{
    const QString path = absolute(pathIn);
    ExclusiveUse use(path);
    TableDef def = storage::readDefinition(path);
    changeFile(path, [&](sqlite3 *db) {
        dropIndexes(db);
        def.indexes.clear();
        def.keyFieldCount = 0;
        storage::writeDefinition(db, def);
    });
}

void replaceIndexes(const QString &pathIn, const QList<IndexDef> &indexes)
{
    const QString path = absolute(pathIn);
    ExclusiveUse use(path);
    TableDef def = storage::readDefinition(path);
    const QList<IndexDef> before = def.indexes;
    // Every index is placed in memory before the file is opened for writing. A missing field or a
    // duplicate name therefore raises before anything changes.
    def.indexes.clear();
    def.keyFieldCount = 0;
    QList<IndexDef> placed;
    for (IndexDef index : indexes) {
        const bool primary = index.options.testFlag(IndexOption::Primary);
        for (const IndexDef &old : before) {
            const bool oldPrimary = old.options.testFlag(IndexOption::Primary);
            // Covering is carried over only from an old index with the same primary status and the
            // same fields in the same order, and, for a secondary index, the same name. For
            // example, an old covering "byName"(Name) gives Covering to a new "BYNAME"(name).
            if (primary == oldPrimary && old.options.testFlag(IndexOption::Covering) &&
                (primary || old.name.compare(index.name, Qt::CaseInsensitive) == 0) &&
                sameFields(old.fields, index.fields))
                index.options |= IndexOption::Covering;
        }
        placed << placeIndex(def, index);
    }
    // A key violation raised by createIndex rolls the whole transaction back, so the dropped
    // indexes return.
    changeFile(path, [&](sqlite3 *db) {
        dropIndexes(db);
        for (const IndexDef &index : placed)
            createIndex(db, def, index);
        storage::writeDefinition(db, def);
    });
}

void addIndex(const QString &pathIn, const IndexDef &indexIn)
{
    const QString path = absolute(pathIn);
    ExclusiveUse use(path);
    TableDef def = storage::readDefinition(path);
    // Existing indexes are neither dropped nor rebuilt; only the new one is created.
    const IndexDef index = placeIndex(def, indexIn);
    changeFile(path, [&](sqlite3 *db) {
        createIndex(db, def, index);
        storage::writeDefinition(db, def);
    });
}

// Only four options are written, so Covering and any other option are lost in a definition record.
quint8 toDefinitionOptions(IndexOptions options)
{
    quint8 bits = 0;
    if (options.testFlag(IndexOption::Primary))
        bits |= 1;
    if (options.testFlag(IndexOption::Unique))
        bits |= 2;
    if (options.testFlag(IndexOption::Descending))
        bits |= 4;
    if (options.testFlag(IndexOption::CaseInsensitive))
        bits |= 8;
    return bits;
}

IndexOptions fromDefinitionOptions(quint8 bits)
{
    IndexOptions options;
    if (bits & 1)
        options |= IndexOption::Primary;
    if (bits & 2)
        options |= IndexOption::Unique;
    if (bits & 4)
        options |= IndexOption::Descending;
    if (bits & 8)
        options |= IndexOption::CaseInsensitive;
    return options;
}

void restructureTable(const QString &pathIn, const TableDef &newDefIn, const QStringList &sourcesIn)
{
    const QString path = absolute(pathIn);
    ExclusiveUse use(path);
    const TableDef old = storage::readDefinition(path);
    TableDef newDef = newDefIn;
    newDef.fileName = QFileInfo(path).fileName();

    QStringList sources = sourcesIn;
    // With no sources given, each new field copies the old field of the same name. A field new to
    // the table gets an empty source and so an empty value.
    if (sources.isEmpty()) {
        for (const FieldDef &f : newDef.fields)
            sources << (old.field(f.name) ? f.name : QString());
    }
    if (sources.size() != newDef.fields.size())
        throw DbError(ErrorCode::General, QStringLiteral("จำนวนฟิลด์ต้นทางไม่ตรงกับโครงสร้างใหม่"));

    // The numbering order of a new autoincrement field: the old primary key, then rowid.
    QStringList order;
    // New autoincrement values follow the old key's expressions, using its case option, and then
    // rowid. For example, a key on Code gives ORDER BY <Code expression>,rowid, with rowid
    // breaking ties.
    if (old.hasPrimaryKey()) {
        const IndexDef pk = old.primaryIndex();
        for (const QString &name : pk.fields) {
            if (const FieldDef *f = old.field(name))
                order << storage::keyExpression(*f,
                                                pk.options.testFlag(IndexOption::CaseInsensitive));
        }
    }
    order << QStringLiteral("rowid");

    // Copying rowid keeps each row's rowid in the new file.
    QStringList columns{QStringLiteral("rowid")};
    QStringList values{QStringLiteral("rowid")};
    for (int i = 0; i < newDef.fields.size(); ++i) {
        const FieldDef &to = newDef.fields[i];
        columns << storage::quoteIdentifier(to.name);
        if (sources[i].isEmpty()) {
            if (to.type == FieldType::AutoInc)
                values << QStringLiteral("row_number() OVER (ORDER BY %1)").arg(order.join(','));
            else
                values << (storage::isTextType(to.type) ? QStringLiteral("''")
                                                        : QStringLiteral("NULL"));
            continue;
        }
        const FieldDef *from = old.field(sources[i]);
        if (!from)
            throw DbError(ErrorCode::NoSuchField, QStringLiteral("ไม่มีฟิลด์ %1").arg(sources[i]));
        // The field types are passed as plain integers, which convertField turns back into
        // FieldType.
        values << QStringLiteral("convert_field(%1, %2, %3, %4)")
                      .arg(storage::quoteIdentifier(from->name))
                      .arg(int(from->type))
                      .arg(int(to.type))
                      .arg(to.size);
    }

    const QString temporary = path + QStringLiteral(".restructure");
    // Any leftover from an interrupted run is removed before the new file is created.
    fileset::removeTableFile(temporary);
    storage::createTableFile(temporary, newDef);
    try {
        ConnectionPtr db(sql::openConnection(temporary, SQLITE_OPEN_READWRITE));
        // Registered only on this connection, because the INSERT that calls convert_field runs
        // here.
        sqlite3_create_function_v2(db.get(), "convert_field", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   nullptr, &convertField, nullptr, nullptr, nullptr);
        {
            const QByteArray file = QFile::encodeName(path);
            sqlite3_stmt *attach = nullptr;
            // The old file's path is bound as a parameter, so no quoting is needed.
            sqlite3_prepare_v2(db.get(), "ATTACH DATABASE ? AS old", -1, &attach, nullptr);
            sqlite3_bind_text(attach, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
            const int rc = sqlite3_step(attach);
            sqlite3_finalize(attach);
            if (rc != SQLITE_DONE)
                storage::raiseSqlite(db.get(), rc, QFileInfo(path).fileName());
        }
        sql::execute(db.get(), QStringLiteral("BEGIN"));
        // If an INSERT fails, the catch below removes the temporary file. The original file has
        // not been touched up to that point.
        sql::execute(db.get(), QStringLiteral("INSERT INTO main.data (%1) SELECT %2 FROM old.data "
                                              "ORDER BY rowid")
                                   .arg(columns.join(','), values.join(',')));
        // The counter goes on after the highest number any autoincrement field now holds.
        for (const FieldDef &f : newDef.fields) {
            if (f.type != FieldType::AutoInc)
                continue;
            // This sets nextAutoInc to the greater of the field's maximum plus one and the value
            // already stored, which defaults to 1. Rows numbered 1 to 5 give 6, and a stored 10
            // stays 10. With two autoincrement fields, the second statement sees the first one's
            // result, so the highest value wins.
            sql::execute(db.get(),
                         QStringLiteral("INSERT OR REPLACE INTO main._meta(key, value) "
                                        "SELECT 'nextAutoInc', max(coalesce(max(%1), 0) + 1, "
                                        "coalesce((SELECT value FROM main._meta WHERE key = "
                                        "'nextAutoInc'), 1)) FROM main.data")
                             .arg(storage::quoteIdentifier(f.name)));
        }
        sql::execute(db.get(), QStringLiteral("COMMIT"));
        sql::execute(db.get(), QStringLiteral("DETACH DATABASE old"));
    } catch (...) {
        fileset::removeTableFile(temporary);
        throw;
    }

    // Gives the new file the old file's permissions before it takes the old file's place.
    QFile::setPermissions(temporary, QFile::permissions(path));
    removeTransients(path);
    std::error_code error;
    // The rename replaces the old file. If it fails, only the temporary file is removed and the
    // original stays as it was.
    std::filesystem::rename(QFile::encodeName(temporary).toStdString(),
                            QFile::encodeName(path).toStdString(), error);
    if (error) {
        fileset::removeTableFile(temporary);
        throw DbError(ErrorCode::General, QString::fromStdString(error.message()) +
                                              QStringLiteral(" (") + path + QLatin1Char(')'));
    }
}

void packTable(const QString &pathIn)
{
    const QString path = absolute(pathIn);
    ExclusiveUse use(path);
    // Run for its exception alone.
    storage::readDefinition(path); // a file that is not a table is refused, not packed
    ConnectionPtr db(sql::openConnection(path, SQLITE_OPEN_READWRITE));
    // VACUUM runs outside any explicit transaction, because SQLite refuses it inside one.
    sql::execute(db.get(), QStringLiteral("REINDEX"));
    sql::execute(db.get(), QStringLiteral("VACUUM"));
}

bool packTableFile(const QString &folder, const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    // Only a bare name is accepted. "sub/t.db", an empty name, ".." and any name with a backslash
    // return false before any file is looked up.
    if (name != fileName || name.isEmpty() || name == QLatin1String("..") ||
        fileName.contains(QLatin1Char('\\')))
        return false;
    try {
        packTable(storage::resolveTablePath(folder, fileName));
        return true;
    } catch (const DbError &) {
        return false;
    }
}

} // namespace db
