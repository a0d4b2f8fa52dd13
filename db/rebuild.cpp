#include "db/rebuild.h"

#include "db/errors.h"
#include "db/fileset.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/storage.h"
#include "db/tablelocks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace db {

namespace RebuildText {
QString rebuilt()
{
    return QStringLiteral("แก้ไขแฟ้มข้อมูลเรียบร้อย");
}
QString readFailed()
{
    return QStringLiteral("ผิดพลาด ! ขณะอ่านแฟ้มข้อมูลเพื่อทำการแก้ไข");
}
QString prepareFailed()
{
    return QStringLiteral("ผิดพลาด ! ขณะกำลังแก้ไขแฟ้มข้อมูล");
}
QString rebuildFailed()
{
    return QStringLiteral("ผิดพลาด ! ไม่สามารถแก้ไขแฟ้มข้อมูลได้");
}
} // namespace RebuildText

namespace {

constexpr qint64 MinRowid = std::numeric_limits<qint64>::min();
constexpr qint64 MaxRowid = std::numeric_limits<qint64>::max();

struct ConnectionCloser {
    void operator()(sqlite3 *db) const { sql::close(db); }
};
using ConnectionPtr = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

StatementPtr prepare(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        storage::raiseSqlite(db, rc, QString());
    }
    return StatementPtr(statement);
}

// A raw value as read, kept beyond the statement's step.
struct Value {
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes; // text (UTF-8) or blob

    static Value read(sqlite3_stmt *s, int column)
    {
        Value v;
        v.type = sqlite3_column_type(s, column);
        switch (v.type) {
        case SQLITE_INTEGER:
            v.integer = sqlite3_column_int64(s, column);
            break;
        case SQLITE_FLOAT:
            v.real = sqlite3_column_double(s, column);
            break;
        case SQLITE_TEXT:
            v.bytes = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, column)),
                                 sqlite3_column_bytes(s, column));
            break;
        case SQLITE_BLOB:
            v.bytes = QByteArray(static_cast<const char *>(sqlite3_column_blob(s, column)),
                                 sqlite3_column_bytes(s, column));
            break;
        default:
            break;
        }
        return v;
    }

    void bind(sqlite3_stmt *s, int position) const
    {
        switch (type) {
        case SQLITE_INTEGER:
            sqlite3_bind_int64(s, position, integer);
            break;
        case SQLITE_FLOAT:
            sqlite3_bind_double(s, position, real);
            break;
        case SQLITE_TEXT:
            sqlite3_bind_text64(s, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                                SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        case SQLITE_BLOB:
            sqlite3_bind_blob64(s, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                                SQLITE_TRANSIENT);
            break;
        default:
            sqlite3_bind_null(s, position);
            break;
        }
    }
};

int codePoints(const QByteArray &utf8)
{
    int count = 0;
    for (const char c : utf8) {
        if ((quint8(c) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

// Brings a raw value to its field's kind; false when it cannot belong to the field.
bool fitValue(const FieldDef &field, Value &v)
{
    if (v.type == SQLITE_NULL)
        return true;
    switch (field.type) {
    case FieldType::Alpha:
    case FieldType::Memo:
        // A NUL inside a text is what a torn or cut-off page leaves, never typed text.
        if (v.type == SQLITE_TEXT && v.bytes.contains('\0'))
            return false;
        if (field.type == FieldType::Memo)
            return v.type != SQLITE_BLOB;
        if (v.type == SQLITE_BLOB)
            return false;
        if (v.type == SQLITE_TEXT)
            return field.size <= 0 || codePoints(v.bytes) <= field.size;
        return true;
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc: {
        qint64 n = 0;
        if (v.type == SQLITE_INTEGER) {
            n = v.integer;
        } else if (v.type == SQLITE_FLOAT) {
            if (!std::isfinite(v.real) || std::trunc(v.real) != v.real || std::fabs(v.real) > 9e18)
                return false;
            n = qint64(v.real);
        } else if (v.type == SQLITE_TEXT) {
            bool ok = false;
            n = QString::fromUtf8(v.bytes).trimmed().toLongLong(&ok);
            if (!ok)
                return false;
        } else {
            return false;
        }
        const qint64 low =
            field.type == FieldType::Short ? -32768 : std::numeric_limits<qint32>::min();
        const qint64 high =
            field.type == FieldType::Short ? 32767 : std::numeric_limits<qint32>::max();
        if (n < low || n > high)
            return false;
        v = Value{SQLITE_INTEGER, n, 0, {}};
        return true;
    }
    case FieldType::Number:
    case FieldType::Money:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::Timestamp:
        if (v.type == SQLITE_INTEGER || v.type == SQLITE_FLOAT)
            return true;
        if (v.type == SQLITE_TEXT) {
            bool ok = false;
            const double d = QString::fromUtf8(v.bytes).trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(d))
                return false;
            v = Value{SQLITE_FLOAT, 0, d, {}};
            return true;
        }
        return false;
    case FieldType::Logical:
        if (v.type == SQLITE_INTEGER)
            return v.integer == 0 || v.integer == 1;
        if (v.type == SQLITE_FLOAT && (v.real == 0.0 || v.real == 1.0)) {
            v = Value{SQLITE_INTEGER, qint64(v.real), 0, {}};
            return true;
        }
        return false;
    case FieldType::Bytes:
        return true;
    }
    return true;
}

// A side table ("KEYVIOL.DB", "PROBLEM.DB") made on first use: the table's fields, no key.
// It is written beside its final name and takes that name only when the rebuild succeeds,
// so a failed rebuild leaves the side tables of an earlier one as they were.
class SideTable {
public:
    SideTable(QString path, TableDef def)
        : m_path(std::move(path)), m_temporary(m_path + QStringLiteral(".side")),
          m_def(std::move(def))
    {
        m_def.keyFieldCount = 0;
        QList<IndexDef> kept;
        for (IndexDef ix : m_def.indexes) {
            if (ix.options.testFlag(IndexOption::Primary))
                continue;
            ix.options &= ~IndexOptions(IndexOption::Unique);
            kept << ix;
        }
        m_def.indexes = kept;
        m_def.fileName = QFileInfo(m_path).fileName();
    }

    ~SideTable()
    {
        m_insert.reset();
        m_db.reset();
        if (!m_published)
            fileset::removeTableFile(m_temporary);
    }

    void add(const std::vector<Value> &values)
    {
        if (!m_db) {
            fileset::removeTableFile(m_temporary);
            storage::createTableFile(m_temporary, m_def);
            m_db.reset(sql::openConnection(m_temporary, SQLITE_OPEN_READWRITE));
            sql::execute(m_db.get(), QStringLiteral("BEGIN"));
            QStringList columns;
            QStringList marks;
            for (const FieldDef &f : m_def.fields) {
                columns << storage::quoteIdentifier(f.name);
                marks << QStringLiteral("?");
            }
            m_insert = prepare(
                m_db.get(), QStringLiteral("INSERT INTO data (%1) VALUES (%2)")
                                .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        }
        sqlite3_stmt *s = m_insert.get();
        sqlite3_reset(s);
        for (size_t i = 0; i < values.size(); ++i)
            values[i].bind(s, int(i) + 1);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE)
            storage::raiseSqlite(m_db.get(), rc, m_def.fileName);
        ++m_count;
    }

    // Commits the rows; the file keeps its temporary name until publish().
    void finish()
    {
        if (!m_db)
            return;
        m_insert.reset();
        sql::execute(m_db.get(), QStringLiteral("COMMIT"));
        m_db.reset();
    }

    // Gives the finished side table its name; false when that fails.
    bool publish()
    {
        if (m_count == 0)
            return true;
        fileset::removeTableFile(m_path);
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(m_temporary).toStdString(),
                                QFile::encodeName(m_path).toStdString(), error);
        m_published = !error;
        return m_published;
    }

    int count() const { return m_count; }

private:
    QString m_path;
    QString m_temporary;
    TableDef m_def;
    ConnectionPtr m_db;
    StatementPtr m_insert;
    int m_count = 0;
    bool m_published = false;
};

enum class Probe { Found, End, Failed };

// Reads the rows of a damaged "data" table in rowid order, row by row, stepping over the
// stretches of the file that cannot be read.
class RowReader {
public:
    RowReader(sqlite3 *db, const QStringList &selectList)
    {
        m_columnCount = int(selectList.size());
        const QString list = selectList.join(QLatin1Char(','));
        m_scan = prepare(db, QStringLiteral("SELECT rowid, %1 FROM data WHERE rowid >= ?1 "
                                            "ORDER BY rowid")
                                 .arg(list));
        m_probe = prepare(db, QStringLiteral("SELECT rowid FROM data WHERE rowid >= ?1 "
                                             "ORDER BY rowid LIMIT 1"));
        m_single = prepare(db, QStringLiteral("SELECT %1 FROM data WHERE rowid = ?1").arg(list));
        for (const QString &column : selectList)
            m_columns.push_back(
                prepare(db, QStringLiteral("SELECT %1 FROM data WHERE rowid = ?1").arg(column)));
    }

    int unreadableRanges() const { return m_unreadable; }

    // Calls row(rowid, values, whole) for every row found; `whole` is false for a row whose
    // record could only be read in part (its unreadable values are NULL).
    template <typename RowFn> void run(RowFn row)
    {
        qint64 from = MinRowid;
        while (true) {
            sqlite3_stmt *s = m_scan.get();
            sqlite3_reset(s);
            sqlite3_bind_int64(s, 1, from);
            bool any = false;
            qint64 last = 0;
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                const qint64 rowid = sqlite3_column_int64(s, 0);
                if (rowid < from || (any && rowid <= last)) {
                    rc = SQLITE_CORRUPT; // a b-tree that runs backwards is damaged
                    break;
                }
                std::vector<Value> values;
                values.reserve(size_t(m_columnCount));
                for (int c = 0; c < m_columnCount; ++c)
                    values.push_back(Value::read(s, c + 1));
                row(rowid, values, true);
                last = rowid;
                any = true;
            }
            sqlite3_reset(s);
            if (rc == SQLITE_DONE)
                return;
            if (any && last == MaxRowid)
                return;
            const qint64 start = any ? last + 1 : from;

            qint64 found = 0;
            const Probe p = probe(start, &found);
            if (p == Probe::End)
                return;
            if (p == Probe::Found) {
                readAlone(found, row);
                if (found == MaxRowid)
                    return;
                from = found + 1;
                continue;
            }
            // The page holding `start` cannot be read: find where readable rows begin again.
            ++m_unreadable;
            const std::optional<qint64> next = skipUnreadable(start);
            if (!next)
                return;
            from = *next;
        }
    }

private:
    Probe probe(qint64 from, qint64 *rowid)
    {
        sqlite3_stmt *s = m_probe.get();
        sqlite3_reset(s);
        sqlite3_bind_int64(s, 1, from);
        const int rc = sqlite3_step(s);
        Probe result = Probe::Failed;
        if (rc == SQLITE_ROW) {
            *rowid = sqlite3_column_int64(s, 0);
            result = *rowid >= from ? Probe::Found : Probe::Failed;
        } else if (rc == SQLITE_DONE) {
            result = Probe::End;
        }
        sqlite3_reset(s);
        return result;
    }

    // Rows are found again where a seek succeeds. Seeks into an unreadable page fail and
    // seeks past it succeed, so a doubling search and a bisection find the first good one.
    std::optional<qint64> skipUnreadable(qint64 failing)
    {
        qint64 low = failing; // known to fail
        qint64 high = 0;
        quint64 step = 1;
        qint64 dummy = 0;
        while (true) {
            const qint64 candidate =
                quint64(MaxRowid) - quint64(low) < step ? MaxRowid : qint64(quint64(low) + step);
            if (probe(candidate, &dummy) != Probe::Failed) {
                high = candidate;
                break;
            }
            if (candidate == MaxRowid)
                return std::nullopt;
            low = candidate;
            step *= 2;
        }
        while (quint64(high) - quint64(low) > 1) {
            const qint64 mid = qint64(quint64(low) + (quint64(high) - quint64(low)) / 2);
            if (probe(mid, &dummy) == Probe::Failed)
                low = mid;
            else
                high = mid;
        }
        return high;
    }

    template <typename RowFn> void readAlone(qint64 rowid, RowFn &row)
    {
        sqlite3_stmt *s = m_single.get();
        sqlite3_reset(s);
        sqlite3_bind_int64(s, 1, rowid);
        if (sqlite3_step(s) == SQLITE_ROW) {
            std::vector<Value> values;
            for (int c = 0; c < m_columnCount; ++c)
                values.push_back(Value::read(s, c));
            sqlite3_reset(s);
            row(rowid, values, true);
            return;
        }
        sqlite3_reset(s);
        // Salvage what can be read of the record, value by value.
        std::vector<Value> values(static_cast<size_t>(m_columnCount));
        for (int c = 0; c < m_columnCount; ++c) {
            sqlite3_stmt *one = m_columns[size_t(c)].get();
            sqlite3_reset(one);
            sqlite3_bind_int64(one, 1, rowid);
            if (sqlite3_step(one) == SQLITE_ROW)
                values[size_t(c)] = Value::read(one, 0);
            sqlite3_reset(one);
        }
        row(rowid, values, false);
    }

    int m_columnCount = 0;
    StatementPtr m_scan;
    StatementPtr m_probe;
    StatementPtr m_single;
    std::vector<StatementPtr> m_columns;
    int m_unreadable = 0;
};

QStringList dataColumns(sqlite3 *db)
{
    StatementPtr s = prepare(db, QStringLiteral("PRAGMA main.table_info(data)"));
    QStringList names;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 1)));
    if (rc != SQLITE_DONE)
        storage::raiseSqlite(db, rc, QString());
    return names;
}

bool hardLinkOrCopy(const QString &from, const QString &to)
{
#if defined(Q_OS_UNIX)
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
#endif
    return QFile::copy(from, to);
}

// The definition of a file cut short (a copy broken off, a disk that filled up): the engine
// refuses a file shorter than its header's page count, so a copy whose header tells the
// true length is read instead.
std::optional<TableDef> readDefinitionOfShortFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    file.close();
    if (bytes.size() < 100 || !bytes.startsWith(QByteArray("SQLite format 3\0", 16)))
        return std::nullopt;
    qint64 pageSize = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512)
        return std::nullopt;
    const quint32 pages = quint32((bytes.size() + pageSize - 1) / pageSize);
    const quint32 declared = (quint32(quint8(bytes[28])) << 24) |
                             (quint32(quint8(bytes[29])) << 16) |
                             (quint32(quint8(bytes[30])) << 8) | quint32(quint8(bytes[31]));
    if (declared <= pages)
        return std::nullopt; // not short: the definition is damaged some other way
    bytes[28] = char(pages >> 24);
    bytes[29] = char(pages >> 16);
    bytes[30] = char(pages >> 8);
    bytes[31] = char(pages);
    const QString copy = path + QStringLiteral(".definition");
    QFile out(copy);
    std::optional<TableDef> result;
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size()) {
        out.close();
        try {
            result = storage::readDefinition(copy);
        } catch (const DbError &) {
        }
    }
    fileset::removeTableFile(copy);
    return result;
}

RebuildResult failed(RebuildStatus status, const QString &detail)
{
    RebuildResult r;
    r.status = status;
    switch (status) {
    case RebuildStatus::ReadFailed:
        r.text = RebuildText::readFailed();
        break;
    case RebuildStatus::PrepareFailed:
        r.text = RebuildText::prepareFailed();
        break;
    default:
        r.text = RebuildText::rebuildFailed();
        break;
    }
    r.detail = detail;
    return r;
}

// Whether a file's own definition can be trusted against the table's registered one: its
// indexes name only its fields, and fields named as registered have the registered types
// (a damaged definition can swap them, and values would then be judged by the wrong type).
bool trustworthy(const TableDef &own, const TableDef &registered)
{
    QSet<QString> names;
    for (const FieldDef &f : own.fields)
        names.insert(f.name.toCaseFolded());
    for (const IndexDef &ix : own.indexes) {
        for (const QString &field : ix.fields) {
            if (!names.contains(field.toCaseFolded()))
                return false;
        }
    }
    for (const FieldDef &f : own.fields) {
        for (const FieldDef &r : registered.fields) {
            if (f.name.compare(r.name, Qt::CaseInsensitive) == 0 && f.type != r.type)
                return false;
        }
    }
    return true;
}

// Whether "Backup.DB" holds an earlier copy of the table being rebuilt (the same fields),
// so that replacing it loses nothing another table's user may still need. A backup that
// cannot be read is kept: it may be the only copy of a damaged table.
bool backupOf(const QString &backup, const TableDef &def)
{
    try {
        const TableDef old = storage::readDefinition(backup);
        if (old.fields.size() != def.fields.size())
            return false;
        for (qsizetype i = 0; i < old.fields.size(); ++i) {
            if (old.fields.at(i).name.compare(def.fields.at(i).name, Qt::CaseInsensitive) != 0)
                return false;
        }
        return true;
    } catch (const DbError &) {
        return false;
    }
}

} // namespace

RebuildResult rebuildTable(const QString &pathIn)
{
    const QFileInfo info(pathIn);
    const QString path = info.absoluteFilePath();
    const QString folder = info.absolutePath();
    if (!info.isFile())
        return failed(RebuildStatus::ReadFailed, QStringLiteral("ไม่พบแฟ้ม %1").arg(path));

    // The rebuild's own file names cannot be rebuilt in place: the old file or the set-aside
    // rows would land on the table itself.
    for (const char *reserved : {"Backup.DB", "KEYVIOL.DB", "PROBLEM.DB"}) {
        if (info.fileName().compare(QLatin1String(reserved), Qt::CaseInsensitive) == 0)
            return failed(RebuildStatus::PrepareFailed,
                          QStringLiteral("แฟ้มชื่อ %1 ใช้เก็บผลของการแก้ไขแฟ้ม "
                                         "กรุณาเปลี่ยนชื่อก่อนแก้ไข")
                              .arg(info.fileName()));
    }

    // Nobody may use the table while its file is replaced.
    TableLocks locks(path);
    if (storage::Connection::isOpenInProcess(path) || !locks.acquireOpen(true))
        return failed(RebuildStatus::PrepareFailed,
                      QStringLiteral("แฟ้ม %1 กำลังถูกใช้งานอยู่").arg(info.fileName()));

    TableDef def;
    try {
        def = storage::readDefinition(path);
    } catch (const DbError &e) {
        if (const std::optional<TableDef> read = readDefinitionOfShortFile(path)) {
            def = *read;
        } else if (const TableDef *registered = SchemaRegistry::find(info.fileName())) {
            def = *registered;
        } else {
            return failed(RebuildStatus::ReadFailed, e.message());
        }
    }
    def.fileName = info.fileName();
    if (const TableDef *registered = SchemaRegistry::find(info.fileName());
        registered && !trustworthy(def, *registered)) {
        def = *registered;
        def.fileName = info.fileName();
    }

    // A backup left by the rebuild of another table is not overwritten.
    const QString backup = QDir(folder).filePath(QStringLiteral("Backup.DB"));
    if (QFileInfo::exists(backup) && !backupOf(backup, def))
        return failed(RebuildStatus::PrepareFailed,
                      QStringLiteral("แฟ้ม Backup.DB ที่มีอยู่เป็นสำเนาของตารางอื่น "
                                     "กรุณาย้ายแฟ้มนั้นออกไปก่อนแก้ไขแฟ้ม %1")
                          .arg(info.fileName()));

    // The old file is opened for writing only so that an interrupted write's journal can be
    // rolled back first; nothing else is written to it.
    ConnectionPtr old;
    QStringList present;
    try {
        try {
            old.reset(sql::openConnection(path, SQLITE_OPEN_READWRITE));
        } catch (const DbError &) {
            old.reset(sql::openConnection(path, SQLITE_OPEN_READONLY));
        }
        // A file shorter than its header says opens only with writable_schema; nothing is
        // written through this connection.
        sql::execute(old.get(), QStringLiteral("PRAGMA writable_schema = ON"));
        sql::execute(old.get(), QStringLiteral("PRAGMA cell_size_check = ON"));
        present = dataColumns(old.get());
    } catch (const DbError &e) {
        return failed(RebuildStatus::RebuildFailed, e.message());
    }
    if (present.isEmpty())
        return failed(RebuildStatus::RebuildFailed,
                      QStringLiteral("แฟ้ม %1 ไม่ใช่ตารางข้อมูล").arg(info.fileName()));

    QStringList selectList;
    QSet<QString> presentFolded;
    for (const QString &name : present)
        presentFolded.insert(name.toCaseFolded());
    // A field the file lacks is left empty (an older layout), but when the file holds columns
    // no field names, a field was renamed: copying would lose its values, so the file is left
    // as it is.
    QSet<QString> defined{QStringLiteral("rowid")};
    QStringList missing;
    for (const FieldDef &f : def.fields) {
        defined.insert(f.name.toCaseFolded());
        if (!presentFolded.contains(f.name.toCaseFolded()))
            missing << f.name;
    }
    QStringList unknown;
    for (const QString &name : present) {
        if (!defined.contains(name.toCaseFolded()))
            unknown << name;
    }
    if (!missing.isEmpty() && !unknown.isEmpty())
        return failed(RebuildStatus::RebuildFailed,
                      QStringLiteral("แฟ้ม %1 มีเขตข้อมูล %2 ซึ่งไม่อยู่ในโครงสร้าง แต่ขาดเขตข้อมูล %3")
                          .arg(info.fileName(), unknown.join(QStringLiteral(", ")),
                               missing.join(QStringLiteral(", "))));
    for (const FieldDef &f : def.fields)
        selectList << (presentFolded.contains(f.name.toCaseFolded())
                           ? storage::quoteIdentifier(f.name)
                           : QStringLiteral("NULL"));

    const QString temporary = path + QStringLiteral(".rebuild");
    SideTable keyViolations(QDir(folder).filePath(QStringLiteral("KEYVIOL.DB")), def);
    SideTable problems(QDir(folder).filePath(QStringLiteral("PROBLEM.DB")), def);
    RebuildResult result;
    int autoIncField = -1;
    for (int i = 0; i < def.fields.size(); ++i) {
        if (def.fields[i].type == FieldType::AutoInc)
            autoIncField = i;
    }
    qint64 highestAutoInc = 0;

    try {
        fileset::removeTableFile(temporary);
        storage::createTableFile(temporary, def);
    } catch (const DbError &e) {
        fileset::removeTableFile(temporary);
        return failed(RebuildStatus::PrepareFailed, e.message());
    }

    try {
        ConnectionPtr fresh(sql::openConnection(temporary, SQLITE_OPEN_READWRITE));
        sql::execute(fresh.get(), QStringLiteral("BEGIN"));
        QStringList columns{QStringLiteral("rowid")};
        QStringList marks{QStringLiteral("?")};
        for (const FieldDef &f : def.fields) {
            columns << storage::quoteIdentifier(f.name);
            marks << QStringLiteral("?");
        }
        StatementPtr insert = prepare(
            fresh.get(), QStringLiteral("INSERT INTO data (%1) VALUES (%2)")
                             .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        RowReader reader(old.get(), selectList);
        reader.run([&](qint64 rowid, std::vector<Value> &values, bool whole) {
            // A row with every field empty is what a torn page leaves behind.
            bool fits =
                whole && !std::all_of(values.begin(), values.end(), [](const Value &v) {
                    return v.type == SQLITE_NULL ||
                           ((v.type == SQLITE_TEXT || v.type == SQLITE_BLOB) && v.bytes.isEmpty());
                });
            std::vector<Value> converted = values;
            for (size_t i = 0; fits && i < converted.size(); ++i)
                fits = fitValue(def.fields[int(i)], converted[i]);
            if (!fits) {
                problems.add(values);
                return;
            }
            sqlite3_stmt *s = insert.get();
            sqlite3_reset(s);
            sqlite3_bind_int64(s, 1, rowid);
            for (size_t i = 0; i < converted.size(); ++i)
                converted[i].bind(s, int(i) + 2);
            const int rc = sqlite3_step(s);
            sqlite3_reset(s);
            if (rc == SQLITE_DONE) {
                ++result.rowsCopied;
                if (autoIncField >= 0 && converted[size_t(autoIncField)].type == SQLITE_INTEGER)
                    highestAutoInc = qMax(highestAutoInc, converted[size_t(autoIncField)].integer);
            } else if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
                keyViolations.add(converted);
            } else if ((rc & 0xff) == SQLITE_CONSTRAINT) {
                problems.add(values);
            } else {
                storage::raiseSqlite(fresh.get(), rc, temporary);
            }
        });
        insert.reset();
        // The counter goes on after both the old counter and the highest number kept.
        qint64 next = highestAutoInc + 1;
        {
            sqlite3_stmt *s = nullptr;
            if (sqlite3_prepare_v2(old.get(), "SELECT value FROM _meta WHERE key = 'nextAutoInc'",
                                   -1, &s, nullptr) == SQLITE_OK &&
                sqlite3_step(s) == SQLITE_ROW)
                next = qMax(next, sqlite3_column_int64(s, 0));
            sqlite3_finalize(s);
        }
        sql::execute(fresh.get(), QStringLiteral("INSERT OR REPLACE INTO _meta(key, value) VALUES "
                                                 "('nextAutoInc', %1)")
                                      .arg(next));
        sql::execute(fresh.get(), QStringLiteral("COMMIT"));
        result.unreadableRanges = reader.unreadableRanges();
        keyViolations.finish();
        problems.finish();
    } catch (const DbError &e) {
        fileset::removeTableFile(temporary);
        return failed(RebuildStatus::RebuildFailed, e.message());
    }
    old.reset(); // also ends the old file's journal, rolled back or not

    // The old file becomes the backup (with a journal the rollback could not apply), then
    // the fresh file takes the table's name in one rename.
    fileset::removeTableFile(backup);
    for (const QString &suffix :
         {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(path + suffix))
            QFile::rename(path + suffix, backup + suffix);
    }
    if (!hardLinkOrCopy(path, backup)) {
        fileset::removeTableFile(temporary);
        return failed(RebuildStatus::RebuildFailed, QStringLiteral("เก็บแฟ้มเดิมเป็น Backup.DB ไม่ได้"));
    }
    QFile::setPermissions(temporary, QFile::permissions(path));
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(temporary).toStdString(),
                            QFile::encodeName(path).toStdString(), error);
    if (error) {
        fileset::removeTableFile(temporary);
        return failed(RebuildStatus::RebuildFailed, QString::fromStdString(error.message()));
    }

    if (!keyViolations.publish() || !problems.publish())
        return failed(RebuildStatus::RebuildFailed,
                      QStringLiteral("เขียน KEYVIOL.DB หรือ PROBLEM.DB ไม่ได้ "
                                     "ตารางเดิมอยู่ใน Backup.DB"));
    result.status = RebuildStatus::Rebuilt;
    result.text = RebuildText::rebuilt();
    result.keyViolations = keyViolations.count();
    result.problems = problems.count();
    QStringList notes;
    if (result.keyViolations > 0)
        notes << QStringLiteral("ระเบียนซ้ำ %1 ระเบียนอยู่ใน KEYVIOL.DB").arg(result.keyViolations);
    if (result.problems > 0)
        notes << QStringLiteral("ระเบียนที่มีปัญหา %1 ระเบียนอยู่ใน PROBLEM.DB").arg(result.problems);
    if (result.unreadableRanges > 0)
        notes << QStringLiteral("บางส่วนของแฟ้มอ่านไม่ได้ %1 ช่วง").arg(result.unreadableRanges);
    result.detail = notes.join(QLatin1Char('\n'));
    return result;
}

} // namespace db
