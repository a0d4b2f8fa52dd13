#include "db/storage.h"

#include "db/indexupgrade.h"
#include "db/recovery.h"
#include "db/retry.h"
#include "db/tablelocks.h"
#include "db/tableswap.h"

#include <QAbstractEventDispatcher>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QTime>
#include <QTimer>

#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace db::storage {

Q_LOGGING_CATEGORY(engineLog, "tellorn.db.engine")

namespace {

constexpr int FormatVersion = 1;
constexpr int BusyTimeoutMs = 5000;
// A COMMIT refused because readers elsewhere hold the file a little longer than the busy
// timeout is tried again this many times.
constexpr int CommitAttempts = 6;
constexpr int CommitPauseMs = 50;
// A read snapshot that meets a writer in the middle of its commit lets go and tries again.
constexpr int SnapshotAttempts = 1000;
// The page cache of a connection, and the bigger one a read batch uses.
constexpr const char *CacheSql = "PRAGMA cache_size=-8192";
constexpr const char *BatchCacheSql = "PRAGMA cache_size=-16384";

// --- Collations ----------------------------------------------------------------------

// The two ICU collators, made once per process. A collator is safe to share between
// threads for comparisons.
struct Collators {
    UCollator *thai = nullptr;   // tertiary: case and accents count
    UCollator *thaiCi = nullptr; // secondary: case folded away

    Collators()
    {
        UErrorCode status = U_ZERO_ERROR;
        thai = ucol_open("th", &status);
        if (U_FAILURE(status)) {
            status = U_ZERO_ERROR;
            thai = ucol_open("", &status);
        }
        status = U_ZERO_ERROR;
        thaiCi = ucol_open("th", &status);
        if (U_FAILURE(status)) {
            status = U_ZERO_ERROR;
            thaiCi = ucol_open("", &status);
        }
        // The Thai tailoring ignores punctuation by default ("PEN1*" would equal "PEN1"),
        // which would let two different keys collide: every character counts here.
        for (UCollator *c : {thai, thaiCi}) {
            if (!c)
                continue;
            status = U_ZERO_ERROR;
            ucol_setAttribute(c, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        }
        if (thai)
            ucol_setStrength(thai, UCOL_TERTIARY);
        if (thaiCi)
            ucol_setStrength(thaiCi, UCOL_SECONDARY);
    }
};

const Collators &collators()
{
    static const Collators c;
    return c;
}

int byteOrder(int n1, const void *s1, int n2, const void *s2)
{
    const int r = std::memcmp(s1, s2, size_t(std::min(n1, n2)));
    if (r != 0)
        return r < 0 ? -1 : 1;
    return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
}

// THAI: ICU order, ties broken by code points (UTF-8 byte order is code-point order), so
// that two different texts never compare equal and a unique key holds each text once.
int thaiCompare(void *, int n1, const void *s1, int n2, const void *s2)
{
    if (n1 == n2 && std::memcmp(s1, s2, size_t(n1)) == 0)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(collators().thai, static_cast<const char *>(s1), n1,
                                                static_cast<const char *>(s2), n2, &status);
    if (U_FAILURE(status) || r == UCOL_EQUAL)
        return byteOrder(n1, s1, n2, s2);
    return r == UCOL_LESS ? -1 : 1;
}

// Code-point order of the case-folded texts: the tie-break of THAI_CI, so that exactly the
// texts that differ only in letter case compare equal.
int foldedOrder(const QString &a, const QString &b)
{
    const QList<uint> ua = a.toCaseFolded().toUcs4();
    const QList<uint> ub = b.toCaseFolded().toUcs4();
    if (ua == ub)
        return 0;
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end()) ? -1 : 1;
}

// THAI_CI: ICU order without case; texts that differ only in case are equal.
int thaiCiCompare(void *, int n1, const void *s1, int n2, const void *s2)
{
    if (n1 == n2 && std::memcmp(s1, s2, size_t(n1)) == 0)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(collators().thaiCi, static_cast<const char *>(s1),
                                                n1, static_cast<const char *>(s2), n2, &status);
    if (U_FAILURE(status) || r == UCOL_EQUAL)
        return foldedOrder(QString::fromUtf8(static_cast<const char *>(s1), n1),
                           QString::fromUtf8(static_cast<const char *>(s2), n2));
    return r == UCOL_LESS ? -1 : 1;
}

// --- Errors ----------------------------------------------------------------------------

QString engineMessage(sqlite3 *db, int rc)
{
    if (db) {
        const char *msg = sqlite3_errmsg(db);
        if (msg && *msg)
            return QString::fromUtf8(msg);
    }
    return QString::fromUtf8(sqlite3_errstr(rc));
}

// Reads every row a statement gives; the SQLite result (SQLITE_DONE when all went well).
int stepThrough(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
    }
    sqlite3_finalize(st);
    return rc;
}

// Whether a fault the engine met lies in an index alone, so that building the indexes
// anew repairs the table: every table of the file reads from end to end without its
// indexes (each page of their trees is whole), and some index does not (the damaged page
// is in its tree). A damaged page in neither, such as a free page, is the table's.
bool corruptionOnlyInIndexes(sqlite3 *db)
{
    for (const char *sql :
         {"SELECT * FROM data NOT INDEXED", "SELECT * FROM _fields NOT INDEXED",
          "SELECT * FROM _indexes NOT INDEXED", "SELECT * FROM _meta NOT INDEXED"}) {
        if (stepThrough(db, QByteArray(sql)) != SQLITE_DONE)
            return false;
    }
    std::vector<std::pair<QString, QString>> indexes; // table, index
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT tbl_name, name FROM sqlite_master WHERE type = 'index'", -1,
                           &st, nullptr) == SQLITE_OK) {
        auto text = [st](int col) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, col)));
        };
        while (sqlite3_step(st) == SQLITE_ROW)
            indexes.emplace_back(text(0), text(1));
    }
    sqlite3_finalize(st);
    for (const auto &[table, index] : indexes) {
        // A scan of the whole index visits every page of its tree.
        const int rc = stepThrough(db, (QStringLiteral("SELECT 1 FROM ") + quoteIdentifier(table) +
                                        QStringLiteral(" INDEXED BY ") + quoteIdentifier(index))
                                           .toUtf8());
        if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB)
            return true;
    }
    return false;
}

// --- Connections ---------------------------------------------------------------------

// Process-wide engine settings, made before the first connection opens (SQLite takes them
// only before it initializes; later they are refused and nothing changes).
void configureEngine()
{
    static const bool configured = [] {
        // Without allocation statistics, the engine's allocations skip a global mutex.
        return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    }();
    Q_UNUSED(configured);
    recovery::install();
}

// The connections open in this process: one per file and thread, since a connection
// opened without SQLite's mutex must never be used from two threads.
struct ConnectionRegistry {
    struct Entry {
        std::thread::id thread;
        std::weak_ptr<Connection> connection;
    };
    std::mutex mutex;
    std::unordered_map<std::string, std::vector<Entry>> open;

    // Drops the entries whose connection is gone, and the file when none is left.
    void prune(const std::string &key)
    {
        auto it = open.find(key);
        if (it == open.end())
            return;
        std::erase_if(it->second, [](const Entry &e) { return e.connection.expired(); });
        if (it->second.empty())
            open.erase(it);
    }
};

ConnectionRegistry &connections()
{
    static ConnectionRegistry r;
    return r;
}

std::string registryKey(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return (canonical.isEmpty() ? info.absoluteFilePath() : canonical).toStdString();
}

void exec(sqlite3 *db, const char *sql, const QString &context,
          int busyCode = ErrorCode::FileLocked)
{
    char *err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        raiseSqlite(db, rc, context, busyCode);
}

void exec(sqlite3 *db, const QString &sql, const QString &context)
{
    exec(db, sql.toUtf8().constData(), context);
}

QString textColumn(sqlite3_stmt *st, int col)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, col)) : QString();
}

// Reads the definition through an open handle. A file the engine reads whose definition
// tables are missing or do not match is the damaged-table class; what keeps the file from
// being read at all (busy, no right, disk) is said as such.
TableDef readDefinitionFrom(sqlite3 *db, const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    auto fail = [&](int rc) {
        const QString refusal = recovery::takeRefusal();
        if (!refusal.isEmpty())
            throw DbError(ErrorCode::General, refusal);
        // A plain error here is a statement over "_meta", "_fields" or "_indexes" that the
        // file cannot answer: not a table of this program.
        if ((rc & 0xff) == SQLITE_ERROR) {
            logEngineFailure(db, rc, name);
            throw DbError(ErrorCode::HeaderCorrupt, notATableText(name));
        }
        raiseSqlite(db, rc, name, ErrorCode::FileBusy);
    };
    auto query = [&](const char *sql, const std::function<void(sqlite3_stmt *)> &row) {
        sqlite3_stmt *st = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            fail(rc);
        }
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            row(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            fail(rc);
    };

    int format = 0;
    query("SELECT value FROM _meta WHERE key = 'format'",
          [&](sqlite3_stmt *st) { format = sqlite3_column_int(st, 0); });
    if (format < 1 || format > FormatVersion)
        throw DbError(ErrorCode::HeaderCorrupt, notATableText(name));

    TableDef def;
    def.fileName = name;
    bool typesKnown = true;
    query(
        "SELECT name, type, size, label, format, visible, required FROM _fields ORDER BY position",
        [&](sqlite3_stmt *st) {
            FieldDef f;
            f.name = textColumn(st, 0);
            bool ok = false;
            f.type = fieldTypeFromName(textColumn(st, 1), &ok);
            typesKnown = typesKnown && ok;
            f.size = sqlite3_column_int(st, 2);
            f.displayLabel = textColumn(st, 3);
            f.displayFormat = textColumn(st, 4);
            f.visible = sqlite3_column_int(st, 5) != 0;
            f.required = sqlite3_column_int(st, 6) != 0;
            def.fields << f;
        });
    query("SELECT name, fields, options FROM _indexes ORDER BY position", [&](sqlite3_stmt *st) {
        IndexDef ix;
        ix.name = textColumn(st, 0);
        ix.fields = textColumn(st, 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        ix.options = IndexOptions::fromInt(sqlite3_column_int(st, 2));
        if (ix.options.testFlag(IndexOption::Primary))
            def.indexes.prepend(ix);
        else
            def.indexes << ix;
    });
    // The stored columns must be the defined fields, by name and in order.
    QStringList columns;
    query("SELECT name FROM pragma_table_info('data') WHERE NOT (pk AND name = 'rowid') "
          "ORDER BY cid",
          [&](sqlite3_stmt *st) { columns << textColumn(st, 0); });
    bool namesMatch = columns.size() == def.fields.size();
    for (qsizetype i = 0; namesMatch && i < columns.size(); ++i)
        namesMatch = columns.at(i).compare(def.fields.at(i).name, Qt::CaseInsensitive) == 0;
    if (def.fields.isEmpty() || !typesKnown || !namesMatch)
        throw DbError(ErrorCode::HeaderCorrupt, notATableText(name));
    if (const IndexDef *pk = def.primaryIndexEntry())
        def.keyFieldCount = int(pk->fields.size());
    return def;
}

void validate(const TableDef &def)
{
    if (def.fields.isEmpty())
        throw DbError(ErrorCode::General, QStringLiteral("A table needs at least one field"));
    // The engine's own names for the row number: a field with one would hide it.
    QSet<QString> names{QStringLiteral("rowid"), QStringLiteral("oid"), QStringLiteral("_rowid_")};
    for (const FieldDef &f : def.fields) {
        const QString lower = f.name.toLower();
        if (f.name.isEmpty() || names.contains(lower))
            throw DbError(ErrorCode::General,
                          QStringLiteral("Duplicate, empty or reserved field name: ") + f.name);
        names.insert(lower);
    }
    if (def.keyFieldCount < 0 || def.keyFieldCount > def.fields.size())
        throw DbError(ErrorCode::General, QStringLiteral("Key field count out of range"));
    int primaries = 0;
    for (const IndexDef &ix : def.indexes) {
        if (ix.options.testFlag(IndexOption::Primary))
            ++primaries;
        if (ix.fields.isEmpty())
            throw DbError(ErrorCode::General, QStringLiteral("Index without fields: ") + ix.name);
        for (const QString &f : ix.fields) {
            if (def.fieldIndex(f) < 0)
                throw DbError(ErrorCode::NoSuchField, QStringLiteral("Field '") + f +
                                                          QStringLiteral("' not found (index ") +
                                                          ix.name + QLatin1Char(')'));
        }
    }
    if (primaries > 1)
        throw DbError(ErrorCode::General, QStringLiteral("More than one primary index"));
}

QString columnType(const FieldDef &f)
{
    switch (f.type) {
    case FieldType::Alpha:
    case FieldType::Memo:
        return QStringLiteral("TEXT COLLATE THAI");
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Logical:
        return QStringLiteral("INTEGER");
    case FieldType::Bytes:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("REAL");
    }
}

const QDate &dayZero()
{
    static const QDate zero(1899, 12, 30);
    return zero;
}

double toDays(const QVariant &v, bool *ok)
{
    *ok = true;
    switch (v.typeId()) {
    case QMetaType::QDate:
        return double(dayZero().daysTo(v.toDate()));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return double(dayZero().daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    }
    case QMetaType::QTime:
        return v.toTime().msecsSinceStartOfDay() / 86400000.0;
    default:
        return v.toDouble(ok);
    }
}

} // namespace

// --- Public helpers ----------------------------------------------------------------------

namespace {
// The file a failure is about: the name given, else the file of the handle (none for a
// query's own connection).
QString failedFile(sqlite3 *db, const QString &file)
{
    const char *mainFile = db && file.isEmpty() ? sqlite3_db_filename(db, "main") : nullptr;
    return mainFile && *mainFile ? QFileInfo(QString::fromUtf8(mainFile)).fileName() : file;
}
} // namespace

EngineFailure classifyEngineFailure(sqlite3 *db, int rc, const QString &file, int busyCode)
{
    const char *mainFile = db ? sqlite3_db_filename(db, "main") : nullptr;
    const QString named = failedFile(db, file);
    const QString what =
        named.isEmpty() ? QStringLiteral("ตารางข้อมูล") : QStringLiteral("แฟ้ม ") + named;
    const QString busyText = what + QStringLiteral(" กำลังถูกใช้งานจากเครื่องอื่น "
                                                   "กรุณาลองใหม่อีกครั้งครับ");
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {busyCode, busyText};
    case SQLITE_FULL:
        return {ErrorCode::General,
                QStringLiteral("ดิสก์ที่เก็บ") + what +
                    QStringLiteral(" เต็ม บันทึกข้อมูลไม่ได้ กรุณาลบไฟล์ที่ไม่ใช้ออกก่อนครับ")};
    case SQLITE_READONLY:
        // A read-only connection that meets the journal of a writer killed elsewhere cannot
        // play it back: the file is busy until a writable connection has done so.
        if (rc == SQLITE_READONLY_ROLLBACK || rc == SQLITE_READONLY_RECOVERY ||
            rc == SQLITE_READONLY_CANTLOCK)
            return {ErrorCode::FileBusy,
                    what + QStringLiteral(" กำลังถูกใช้งานหรือรอการยกเลิกการบันทึกที่ค้างอยู่ "
                                          "กรุณาลองใหม่อีกครั้งครับ")};
        return {ErrorCode::ReadOnly,
                what + QStringLiteral(" เปิดได้แบบอ่านอย่างเดียว (แฟ้มหรือโฟลเดอร์ไม่ให้เขียน) "
                                      "จึงบันทึกข้อมูลไม่ได้ครับ")};
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return {ErrorCode::ReadOnly, QStringLiteral("ไม่มีสิทธิใช้") + what +
                                         QStringLiteral(" กรุณาตรวจสิทธิของแฟ้มและโฟลเดอร์ครับ")};
    case SQLITE_CANTOPEN: {
        // A table that is there and can be read: its journal was being made or removed by
        // another workstation at that moment (a crash being rolled back), which passes like
        // a busy file.
        const QFileInfo info(mainFile && *mainFile ? QString::fromUtf8(mainFile) : QString());
        if (!info.filePath().isEmpty() && info.isFile()) {
            if (!info.isReadable())
                return {ErrorCode::ReadOnly, QStringLiteral("ไม่มีสิทธิอ่าน") + what +
                                                 QStringLiteral(" กรุณาตรวจสิทธิของแฟ้มครับ")};
            if (!QFileInfo(info.absolutePath()).isWritable())
                return {ErrorCode::ReadOnly, QStringLiteral("โฟลเดอร์ของ") + what +
                                                 QStringLiteral(" ไม่ให้เขียน จึงบันทึกข้อมูลไม่ได้ครับ")};
            return {busyCode, busyText};
        }
        return {ErrorCode::NoSuchTable,
                QStringLiteral("เปิด") + what + QStringLiteral(" ไม่ได้ (ไม่พบแฟ้มหรือเข้าถึงไม่ได้) ครับ")};
    }
    case SQLITE_IOERR:
        if (rc == SQLITE_IOERR_SHORT_READ)
            return {ErrorCode::FileCorrupt,
                    what + QStringLiteral(" เสียหาย (ข้อมูลในแฟ้มขาดหาย) กรุณาซ่อมแฟ้มครับ")};
        if (rc == SQLITE_IOERR_NOMEM)
            break;
        return {ErrorCode::General,
                QStringLiteral("อ่านหรือเขียน") + what +
                    QStringLiteral(" ไม่ได้ (ดิสก์หรือเครือข่ายขัดข้อง) กรุณาลองใหม่อีกครั้งครับ")};
    case SQLITE_NOTADB:
        return {ErrorCode::HeaderCorrupt, notATableText(named)};
    case SQLITE_CORRUPT:
        if (db && corruptionOnlyInIndexes(db))
            return {ErrorCode::IndexCorrupt,
                    QStringLiteral("ดัชนีของ") + what + QStringLiteral(" เสียหาย กรุณาสร้างดัชนีใหม่ครับ")};
        return {ErrorCode::FileCorrupt, what + QStringLiteral(" เสียหาย กรุณาซ่อมแฟ้มครับ")};
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
            return {ErrorCode::KeyViolation,
                    QStringLiteral("ข้อมูลซ้ำกับที่มีอยู่แล้วใน") + what + QStringLiteral(" ครับ")};
        return {ErrorCode::General,
                QStringLiteral("ข้อมูลไม่ครบตามที่") + what + QStringLiteral(" กำหนดครับ")};
    case SQLITE_NOMEM:
        break;
    default:
        return {ErrorCode::General, what + QStringLiteral(" ทำงานผิดพลาดครับ")};
    }
    return {ErrorCode::General,
            QStringLiteral("หน่วยความจำไม่พอ ทำงานกับ") + what + QStringLiteral(" ไม่ได้ครับ")};
}

QString notATableText(const QString &file)
{
    const QString what = file.isEmpty() ? QStringLiteral("แฟ้มนี้") : QStringLiteral("แฟ้ม ") + file;
    return what + QStringLiteral(" ไม่ใช่ตารางข้อมูลของโปรแกรม หรือหัวแฟ้มเสียหายครับ");
}

void logEngineFailure(sqlite3 *db, int rc, const QString &context)
{
    qCWarning(engineLog).noquote()
        << failedFile(db, context) << "SQLite" << rc << engineMessage(db, rc);
}

[[noreturn]] void raiseOpenFailure(sqlite3 *db, int rc, const QString &path, int busyCode)
{
    try {
        raiseSqlite(db, rc, QFileInfo(path).fileName(), busyCode);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
}

[[noreturn]] void raiseSqlite(sqlite3 *db, int rc, const QString &context, int busyCode)
{
    // A half change that cannot be rolled back from this path says so in its own words.
    const QString refusal = recovery::takeRefusal();
    if (!refusal.isEmpty())
        throw DbError(ErrorCode::General, refusal);
    // The engine's words go to the log, first: classifying runs statements of its own, which
    // replace them. A busy file or a doubled key is an ordinary outcome, not logged.
    const int primary = rc & 0xff;
    if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_CONSTRAINT)
        logEngineFailure(db, rc, context);
    const EngineFailure failure = classifyEngineFailure(db, rc, context, busyCode);
    throw DbError(failure.code, failure.message);
}

void registerCollations(sqlite3 *db)
{
    // A double-quoted name that matches no column would be taken as a text literal: a
    // field missing from a damaged file would read as its own name in every row.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    collators();
    sqlite3_create_collation_v2(db, "THAI", SQLITE_UTF8, nullptr, &thaiCompare, nullptr);
    sqlite3_create_collation_v2(db, "THAI_CI", SQLITE_UTF8, nullptr, &thaiCiCompare, nullptr);
}

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Alpha:
        return QStringLiteral("Alpha");
    case FieldType::Short:
        return QStringLiteral("Short");
    case FieldType::Long:
        return QStringLiteral("Long");
    case FieldType::AutoInc:
        return QStringLiteral("AutoInc");
    case FieldType::Number:
        return QStringLiteral("Number");
    case FieldType::Money:
        return QStringLiteral("Money");
    case FieldType::Date:
        return QStringLiteral("Date");
    case FieldType::Time:
        return QStringLiteral("Time");
    case FieldType::Timestamp:
        return QStringLiteral("Timestamp");
    case FieldType::Logical:
        return QStringLiteral("Logical");
    case FieldType::Memo:
        return QStringLiteral("Memo");
    case FieldType::Bytes:
        return QStringLiteral("Bytes");
    }
    return QString();
}

FieldType fieldTypeFromName(const QString &name, bool *ok)
{
    static const FieldType all[] = {FieldType::Alpha,   FieldType::Short,  FieldType::Long,
                                    FieldType::AutoInc, FieldType::Number, FieldType::Money,
                                    FieldType::Date,    FieldType::Time,   FieldType::Timestamp,
                                    FieldType::Logical, FieldType::Memo,   FieldType::Bytes};
    for (FieldType t : all) {
        if (fieldTypeName(t).compare(name, Qt::CaseInsensitive) == 0) {
            if (ok)
                *ok = true;
            return t;
        }
    }
    if (ok)
        *ok = false;
    return FieldType::Alpha;
}

bool isTextType(FieldType type)
{
    return type == FieldType::Alpha || type == FieldType::Memo;
}

namespace {

// The file `name` of `dirPath`, found without regard to letter case.
QString findInFolder(const QString &dirPath, const QString &name)
{
    // A replacement of tables here that a crash cut short is completed first, so the file
    // found is never one half of a replaced set.
    completePendingReplacement(dirPath);
    QDir dir(dirPath);
    const QString given = dir.filePath(name);
    if (QFileInfo::exists(given))
        return given;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return given;
}

} // namespace

bool isBareTableName(const QString &fileName)
{
    return !(fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
             fileName.contains(QLatin1Char(':')) || fileName == QLatin1String(".") ||
             fileName == QLatin1String("..") || QDir::isAbsolutePath(fileName));
}

QString resolveTablePath(const QString &folder, const QString &fileName)
{
    // Table names come from tables and archives too ("UnitName.DB", "FarmData.def"): none
    // may lead out of the folder.
    if (!isBareTableName(fileName))
        throw DbError(
            ErrorCode::General,
            QStringLiteral("ชื่อแฟ้มข้อมูล \"%1\" ต้องเป็นชื่อแฟ้มเท่านั้น ไม่มีชื่อโฟลเดอร์ปน").arg(fileName));
    return findInFolder(folder.isEmpty() ? QStringLiteral(".") : folder, fileName);
}

QString resolveTablePathAt(const QString &path)
{
    QString normalized = path;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(normalized);
    return findInFolder(info.path(), info.fileName());
}

int compareText(const QString &a, const QString &b, bool caseInsensitive)
{
    if (a == b)
        return 0;
    const UCollator *coll = caseInsensitive ? collators().thaiCi : collators().thai;
    const UCollationResult r =
        ucol_strcoll(coll, reinterpret_cast<const UChar *>(a.utf16()), int32_t(a.size()),
                     reinterpret_cast<const UChar *>(b.utf16()), int32_t(b.size()));
    if (r != UCOL_EQUAL)
        return r == UCOL_LESS ? -1 : 1;
    if (caseInsensitive)
        return foldedOrder(a, b);
    // Same tie-break as the THAI collation: code points.
    const QList<uint> ua = a.toUcs4();
    const QList<uint> ub = b.toUcs4();
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end()) ? -1 : 1;
}

QString quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString collationFor(const FieldDef &field, bool caseInsensitive)
{
    if (!isTextType(field.type))
        return QString();
    return caseInsensitive ? QStringLiteral("THAI_CI") : QStringLiteral("THAI");
}

QString keyExpression(const FieldDef &field, bool caseInsensitive)
{
    const QString column = quoteIdentifier(field.name);
    if (isTextType(field.type))
        return QStringLiteral("coalesce(") + column + QStringLiteral(",'') COLLATE ") +
               collationFor(field, caseInsensitive);
    if (field.type == FieldType::Bytes)
        return QStringLiteral("coalesce(") + column + QStringLiteral(",X'')");
    return QStringLiteral("coalesce(") + column + QStringLiteral(",-1e308)");
}

void bindKeyValue(sqlite3_stmt *statement, int position, const QVariant &value, FieldType type)
{
    bool ok = true;
    const QVariant v = toFieldValue(value, type, 0, &ok);
    if (v.isValid()) {
        bindStoredValue(statement, position, v, type);
        return;
    }
    // NULL, and a value that does not convert, take the key of an empty field.
    if (isTextType(type))
        sqlite3_bind_text(statement, position, "", 0, SQLITE_STATIC);
    else if (type == FieldType::Bytes)
        sqlite3_bind_zeroblob(statement, position, 0);
    else
        sqlite3_bind_double(statement, position, NullKeyNumber);
}

QString indexSqlName(const IndexDef &index)
{
    if (index.options.testFlag(IndexOption::Primary))
        return QStringLiteral("pk");
    return QStringLiteral("ix_") + index.name;
}

bool declaresRowid(const TableDef &def)
{
    return std::any_of(def.indexes.cbegin(), def.indexes.cend(), [](const IndexDef &ix) {
        return ix.options.testFlag(IndexOption::Covering);
    });
}

bool declaresRowid(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_table_info('data') WHERE pk AND name = 'rowid'",
                       -1, &st, nullptr);
    const bool found = st && sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

QString createIndexSql(const TableDef &def, const IndexDef &index)
{
    const bool unique =
        index.options.testFlag(IndexOption::Primary) || index.options.testFlag(IndexOption::Unique);
    const bool ci = index.options.testFlag(IndexOption::CaseInsensitive);
    const bool desc = index.options.testFlag(IndexOption::Descending);
    QStringList parts;
    for (const QString &name : index.fields) {
        const FieldDef *f = def.field(name);
        if (!f)
            throw DbError(ErrorCode::NoSuchField,
                          QStringLiteral("Field '") + name + QStringLiteral("' not found"));
        parts << keyExpression(*f, ci) + (desc ? QStringLiteral(" DESC") : QString());
    }
    if (index.options.testFlag(IndexOption::Covering)) {
        // Extra columns would make a unique index unique over the whole row.
        if (unique)
            throw DbError(ErrorCode::General,
                          QStringLiteral("A unique index cannot carry the other fields: ") +
                              index.name);
        // The row number right after the key keeps the cursor's order (key, rowid) in the
        // index itself; the fields follow.
        parts << QStringLiteral("rowid");
        for (const FieldDef &f : def.fields)
            parts << quoteIdentifier(f.name);
    }
    return QStringLiteral("CREATE ") + (unique ? QStringLiteral("UNIQUE ") : QString()) +
           QStringLiteral("INDEX ") + quoteIdentifier(indexSqlName(index)) +
           QStringLiteral(" ON data(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QVariant toFieldValue(const QVariant &value, FieldType type, int size, bool *ok)
{
    bool dummy = true;
    bool &good = ok ? *ok : dummy;
    good = true;
    const int id = value.typeId();
    // The forms callers pass most, taken without QMetaType conversions (a typed append
    // converts every value it sets).
    switch (type) {
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
        if (id == QMetaType::Int) {
            const int n = *static_cast<const int *>(value.constData());
            if (type == FieldType::Short && (n < -32768 || n > 32767)) {
                good = false;
                return QVariant();
            }
            return value;
        }
        break;
    case FieldType::Date:
        if (id == QMetaType::Double) {
            const double v = *static_cast<const double *>(value.constData());
            const double day = double(qint64(std::floor(v)));
            return day == v ? value : QVariant(day);
        }
        if (id == QMetaType::Int)
            return double(*static_cast<const int *>(value.constData()));
        break;
    case FieldType::Number:
    case FieldType::Money:
    case FieldType::Time:
    case FieldType::Timestamp:
        if (id == QMetaType::Double)
            return value;
        if (id == QMetaType::Int)
            return double(*static_cast<const int *>(value.constData()));
        break;
    case FieldType::Logical:
        if (id == QMetaType::Bool)
            return value;
        break;
    case FieldType::Alpha:
    case FieldType::Memo:
        if (id == QMetaType::QString) {
            const QString &s = *static_cast<const QString *>(value.constData());
            if (s.isEmpty())
                return QVariant();
            // A text of no more UTF-16 units than the size has no more characters either.
            if (type == FieldType::Memo || size <= 0 || s.size() <= size)
                return value;
        }
        break;
    case FieldType::Bytes:
        break;
    }
    if (id == QMetaType::UnknownType || value.isNull())
        return QVariant();
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Memo: {
        QString s = value.typeId() == QMetaType::Bool
                        ? (value.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                        : value.toString();
        if (type == FieldType::Alpha && size > 0 && s.size() > size) {
            // The limit counts characters (code points), not UTF-16 units.
            int points = 0;
            int i = 0;
            while (i < s.size() && points < size) {
                i += (s.at(i).isHighSurrogate() && i + 1 < s.size()) ? 2 : 1;
                ++points;
            }
            s.truncate(i);
        }
        if (s.isEmpty())
            return QVariant();
        return s;
    }
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc: {
        qlonglong n = 0;
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            n = qRound64(value.toDouble());
        } else if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            n = s.toLongLong(&good);
            if (!good) {
                const double d = s.toDouble(&good);
                n = qRound64(d);
            }
        } else {
            n = value.toLongLong(&good);
        }
        if (!good)
            return QVariant();
        const qlonglong lo = type == FieldType::Short ? -32768 : -2147483648LL;
        const qlonglong hi = type == FieldType::Short ? 32767 : 2147483647LL;
        if (n < lo || n > hi) {
            good = false;
            return QVariant();
        }
        return int(n);
    }
    case FieldType::Logical:
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                s.compare(QLatin1String("t"), Qt::CaseInsensitive) == 0 ||
                s.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
                s == QLatin1String("1"))
                return true;
            if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
                s.compare(QLatin1String("f"), Qt::CaseInsensitive) == 0 ||
                s.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0 || s == QLatin1String("0"))
                return false;
            good = false;
            return QVariant();
        }
        return value.toBool();
    case FieldType::Bytes:
        return value.toByteArray();
    default: {
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            if (type == FieldType::Date || type == FieldType::Timestamp) {
                const QDate d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
                if (d.isValid())
                    return double(dayZero().daysTo(d));
            }
            const double v = s.toDouble(&good);
            return good ? QVariant(v) : QVariant();
        }
        const double v = toDays(value, &good);
        if (!good)
            return QVariant();
        return type == FieldType::Date ? double(qint64(std::floor(v))) : v;
    }
    }
}

void bindValue(sqlite3_stmt *statement, int position, const QVariant &value, FieldType type)
{
    bindStoredValue(statement, position, toFieldValue(value, type, 0, nullptr), type);
}

bool isStoredForm(const QVariant &value, FieldType type)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return true;
    case QMetaType::Int:
        return type == FieldType::Short || type == FieldType::Long || type == FieldType::AutoInc;
    case QMetaType::Double:
        return type == FieldType::Number || type == FieldType::Money || type == FieldType::Date ||
               type == FieldType::Time || type == FieldType::Timestamp;
    case QMetaType::Bool:
        return type == FieldType::Logical;
    case QMetaType::QString:
        return isTextType(type);
    case QMetaType::QByteArray:
        return type == FieldType::Bytes;
    default:
        return false;
    }
}

void bindStoredValue(sqlite3_stmt *statement, int position, const QVariant &value, FieldType type)
{
    if (!isStoredForm(value, type)) {
        bindStoredValue(statement, position, toFieldValue(value, type, 0, nullptr), type);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
        sqlite3_bind_int64(statement, position, *static_cast<const int *>(value.constData()));
        return;
    case QMetaType::Double:
        sqlite3_bind_double(statement, position, *static_cast<const double *>(value.constData()));
        return;
    case QMetaType::Bool:
        sqlite3_bind_int(statement, position,
                         *static_cast<const bool *>(value.constData()) ? 1 : 0);
        return;
    case QMetaType::QString: {
        const QString &text = *static_cast<const QString *>(value.constData());
        if (text.isEmpty())
            break;
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(statement, position, utf8.constData(), int(utf8.size()),
                          SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray &bytes = *static_cast<const QByteArray *>(value.constData());
        sqlite3_bind_blob(statement, position, bytes.constData(), int(bytes.size()),
                          SQLITE_TRANSIENT);
        return;
    }
    default:
        break;
    }
    if (isTextType(type))
        sqlite3_bind_text(statement, position, "", 0, SQLITE_STATIC);
    else
        sqlite3_bind_null(statement, position);
}

void bindVariant(sqlite3_stmt *statement, int position, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(statement, position);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(statement, position, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        sqlite3_bind_int64(statement, position, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(statement, position, value.toDouble());
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: {
        bool ok = false;
        sqlite3_bind_double(statement, position, toDays(value, &ok));
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob(statement, position, bytes.constData(), int(bytes.size()),
                          SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        sqlite3_bind_text(statement, position, utf8.constData(), int(utf8.size()),
                          SQLITE_TRANSIENT);
        break;
    }
    }
}

QVariant columnValue(sqlite3_stmt *statement, int column, FieldType type)
{
    const int kind = sqlite3_column_type(statement, column);
    if (kind == SQLITE_NULL)
        return QVariant();
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Memo: {
        const int n = sqlite3_column_bytes(statement, column);
        if (n == 0)
            return QVariant();
        return QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(statement, column)), n);
    }
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
        return int(sqlite3_column_int64(statement, column));
    case FieldType::Logical:
        return sqlite3_column_int64(statement, column) != 0;
    case FieldType::Bytes: {
        const int n = sqlite3_column_bytes(statement, column);
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)), n);
    }
    default:
        return sqlite3_column_double(statement, column);
    }
}

QStringList damagedIndexes(sqlite3 *db, const TableDef &def)
{
    QStringList damaged;
    QList<IndexDef> all;
    if (def.hasPrimaryKey())
        all << def.primaryIndex();
    all << def.secondaryIndexes();
    for (const IndexDef &ix : all) {
        const bool ci = ix.options.testFlag(IndexOption::CaseInsensitive);
        const QString dir =
            ix.options.testFlag(IndexOption::Descending) ? QStringLiteral(" DESC") : QString();
        QStringList exprs;
        QStringList order;
        for (const QString &name : ix.fields) {
            if (const FieldDef *f = def.field(name)) {
                exprs << keyExpression(*f, ci);
                order << keyExpression(*f, ci) + dir;
            }
        }
        if (exprs.isEmpty())
            continue;
        const QString name = indexSqlName(ix);
        const QByteArray sql = (QStringLiteral("SELECT ") + exprs.join(QStringLiteral(", ")) +
                                QStringLiteral(" FROM data INDEXED BY ") + quoteIdentifier(name) +
                                QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")))
                                   .toUtf8();
        sqlite3_stmt *st = nullptr;
        int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            }
        }
        sqlite3_finalize(st);
        if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB)
            damaged << name;
    }
    return damaged;
}

// --- Connection ----------------------------------------------------------------------------

struct Connection::Private {
    sqlite3 *db = nullptr;
    QString path;
    std::string key;        // in the registry
    std::thread::id thread; // the one thread that uses this connection
    TableDef def;
    int depth = 0;
    bool readOnly = false;
    // Inside a scope: the scope, the hub's state when this file is attached to another
    // file's handle (nullptr for the hub itself and outside scopes), the schema name there,
    // and the cursor levels begun inside the scope. routeGen changes with every move.
    Scope *scope = nullptr;
    Private *hub = nullptr;
    QString schema;
    int scopeDepth = 0;
    quint64 routeGen = 0;
    int attachSerial = 0; // names the files attached to this handle

    sqlite3 *handle() const { return hub ? hub->db : db; }
    QString table(const char *name) const
    {
        return schema.isEmpty() ? QString::fromLatin1(name)
                                : quoteIdentifier(schema) + QLatin1Char('.') + QLatin1String(name);
    }
    void finalizeAutoIncStatements()
    {
        sqlite3_finalize(readAutoInc);
        sqlite3_finalize(writeAutoInc);
        readAutoInc = nullptr;
        writeAutoInc = nullptr;
    }
    void resetAutoInc()
    {
        autoIncCache = -1;
        autoIncDirty = false;
    }
    // The next autoincrement value, trusted only inside a write transaction of ours (no
    // other process can write then). Taking numbers only moves the counter here; it is
    // written to "_meta" once, just before the transaction commits, so it always lands in
    // the same commit as the rows that used the numbers (and a crash loses both).
    qint64 autoIncCache = -1;
    bool autoIncDirty = false;
    sqlite3_stmt *readAutoInc = nullptr;
    sqlite3_stmt *writeAutoInc = nullptr;
    quint64 localChanges = 0;
    // Waits for a lock another holds (see onBusy); off while a read snapshot must not wait.
    bool busyWaits = true;
    QElapsedTimer busyTimer;

    // The engine's busy handler: short sleeps that grow to 1.6 ms (so a lock freed between two
    // commits of a busy writer is seen soon), for at most the busy timeout in all.
    static int onBusy(void *self, int count)
    {
        auto *p = static_cast<Private *>(self);
        if (count == 0) {
            p->busyTimer.start();
            p->releaseOtherBatches();
        }
        if (!p->busyWaits || p->busyTimer.elapsed() >= BusyTimeoutMs)
            return 0;
        noteBusyWait();
        std::this_thread::sleep_for(std::chrono::microseconds(100 << std::min(count, 4)));
        return 1;
    }
    // The read batch: nesting count, whether its read transaction is open, and when to
    // re-open it.
    int batchDepth = 0;
    bool batchOpen = false;
    int batchStatements = 0;
    int batchStatementLimit = 256;
    int batchMsLimit = 100;
    QElapsedTimer batchTimer;

    // The read batches open on this thread. A file's read lock held by one of them can be
    // what a writer committing to several files waits for, while that writer holds the file
    // this thread now waits to read: each would wait out the other's timeout. So a wait lets
    // go of the thread's other batches first; they open again with their next read.
    static std::vector<Private *> &openBatches()
    {
        thread_local std::vector<Private *> batches;
        return batches;
    }

    void releaseOtherBatches(bool expiredOnly = false)
    {
        // Runs before every read of a walk: no copy of the list, which closing shortens.
        std::vector<Private *> &batches = openBatches();
        for (size_t i = 0; i < batches.size();) {
            Private *other = batches[i];
            if (other != this && (!expiredOnly || other->batchExpired()) &&
                !other->statementActive())
                other->closeBatch();
            if (i < batches.size() && batches[i] == other)
                ++i;
        }
    }
    // Where the thread runs an event loop (a form left open while the user types), a batch
    // past its time ends when the loop next runs, not only with the next read: an idle
    // holder would keep every writer elsewhere waiting until it gave up.
    void endBatchWhenIdle()
    {
        if (!QAbstractEventDispatcher::instance())
            return;
        std::weak_ptr<int> token = alive;
        QTimer::singleShot(std::chrono::milliseconds(batchMsLimit + 1), [this, token] {
            if (token.expired() || !batchOpen || !batchExpired())
                return; // gone, ended, or a later batch with a timer of its own
            if (statementActive())
                endBatchWhenIdle();
            else
                closeBatch();
        });
    }
    std::shared_ptr<int> alive = std::make_shared<int>(0); // while this connection is there

    bool batchExpired() const
    {
        return batchStatements >= batchStatementLimit || batchTimer.elapsed() >= batchMsLimit;
    }

    // Whether a statement of this handle is part way through its rows (a batch with one
    // cannot end without breaking it off).
    bool statementActive() const
    {
        for (sqlite3_stmt *st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
            if (sqlite3_stmt_busy(st))
                return true;
        return false;
    }

    // Ends the batch's read transaction. A read transaction has nothing to lose, so when
    // COMMIT is refused it is rolled back.
    void closeBatch()
    {
        if (!batchOpen)
            return;
        batchOpen = false;
        std::erase(openBatches(), this);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK &&
            !sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    void openBatch()
    {
        if (sqlite3_exec(db, "BEGIN DEFERRED", nullptr, nullptr, nullptr) != SQLITE_OK)
            return; // reads go on, one transaction each, as without a batch
        batchOpen = true;
        openBatches().push_back(this);
        batchStatements = 1;
        batchTimer.start();
        endBatchWhenIdle();
    }

    // Writes the counter when it moved; the SQLite result.
    int flushAutoInc()
    {
        if (!autoIncDirty)
            return SQLITE_OK;
        if (!writeAutoInc) {
            const QByteArray sql = (QStringLiteral("INSERT OR REPLACE INTO ") + table("_meta") +
                                    QStringLiteral("(key, value) VALUES ('nextAutoInc', ?)"))
                                       .toUtf8();
            const int rc = sqlite3_prepare_v3(handle(), sql.constData(), -1,
                                              SQLITE_PREPARE_PERSISTENT, &writeAutoInc, nullptr);
            if (rc != SQLITE_OK)
                return rc;
        }
        sqlite3_bind_int64(writeAutoInc, 1, autoIncCache);
        const int rc = sqlite3_step(writeAutoInc);
        sqlite3_reset(writeAutoInc);
        if (rc != SQLITE_DONE)
            return rc;
        autoIncDirty = false;
        return SQLITE_OK;
    }

    // Commits a transaction of this file's own (its write lock's), trying again while
    // readers elsewhere keep the file; once, when it may not wait.
    void commitOwn()
    {
        const QString name = QFileInfo(path).fileName();
        retryWhileBusy(busyWaits ? CommitAttempts : 1, CommitPauseMs, [&] {
            const int rc = flushAutoInc();
            if (rc != SQLITE_OK)
                raiseSqlite(db, rc, name);
            exec(db, "COMMIT", name);
        });
        depth = 0;
        resetAutoInc();
    }

    ~Private()
    {
        if (db && depth > 0) {
            flushAutoInc();
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        } else if (db) {
            closeBatch();
        }
        sqlite3_finalize(readAutoInc);
        sqlite3_finalize(writeAutoInc);
        if (db)
            sqlite3_close_v2(db);
    }
};

Connection::Connection(std::unique_ptr<Private> p) : d(std::move(p)) {}

Connection::~Connection()
{
    ConnectionRegistry &r = connections();
    std::lock_guard lock(r.mutex);
    r.prune(d->key);
}

std::shared_ptr<Connection> Connection::open(const QString &path, bool readOnly)
{
    if (!QFileInfo(path).isFile())
        throw DbError(ErrorCode::NoSuchTable,
                      QStringLiteral("Table does not exist: ") + QDir::toNativeSeparators(path));
    configureEngine();
    // What a killed writer left half done in the folder is rolled back before any of its
    // tables is read.
    recovery::prepareFolder(QFileInfo(path).absolutePath());
    ConnectionRegistry &r = connections();
    std::unique_lock lock(r.mutex);
    const std::string key = registryKey(path);
    const std::thread::id thread = std::this_thread::get_id();
    r.prune(key);
    auto it = r.open.find(key);
    if (it != r.open.end()) {
        for (const ConnectionRegistry::Entry &e : it->second) {
            if (e.thread != thread)
                continue;
            if (auto existing = e.connection.lock())
                return existing;
        }
    }

    auto p = std::make_unique<Private>();
    p->path = path;
    p->key = key;
    p->thread = thread;
    // Only this thread gets this connection (see the registry), so it goes without SQLite's
    // per-call mutex.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &p->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(p->db);
        p->db = nullptr;
        rc = sqlite3_open_v2(path.toUtf8().constData(), &p->db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
        if (rc != SQLITE_OK) {
            sqlite3 *failed = std::exchange(p->db, nullptr);
            raiseOpenFailure(failed, rc, path, ErrorCode::FileBusy);
        }
    }
    Q_UNUSED(readOnly);
    p->readOnly = sqlite3_db_readonly(p->db, "main") == 1;
    sqlite3_extended_result_codes(p->db, 1);
    sqlite3_busy_handler(p->db, &Private::onBusy, p.get());
    registerCollations(p->db);
    // A bigger cache, and dirty pages kept in memory until commit, so that a long write
    // transaction under the table lock does not take the file's exclusive lock early and
    // shut out readers on other workstations.
    sqlite3_exec(p->db, CacheSql, nullptr, nullptr, nullptr);
    sqlite3_exec(p->db, "PRAGMA cache_spill=65536", nullptr, nullptr, nullptr);
    p->def = readDefinitionFrom(p->db, path);
    if (!p->readOnly) {
        // The folder is shared over the network: a rollback journal, never WAL.
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(p->db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            const QString mode = textColumn(st, 0).toLower();
            sqlite3_finalize(st);
            st = nullptr;
            if (mode != QLatin1String("delete") && mode != QLatin1String("truncate"))
                sqlite3_exec(p->db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        }
        sqlite3_finalize(st);
    }
    auto connection = std::shared_ptr<Connection>(new Connection(std::move(p)));
    r.open[key].push_back(ConnectionRegistry::Entry{thread, connection});
    // A file made before its program defined some of its indexes gets them now (see
    // db/indexupgrade.h), while other threads open their files.
    lock.unlock();
    addLackingIndexes(*connection);
    return connection;
}

bool Connection::isOpenInProcess(const QString &path)
{
    ConnectionRegistry &r = connections();
    std::lock_guard lock(r.mutex);
    const std::string key = registryKey(path);
    r.prune(key);
    return r.open.find(key) != r.open.end();
}

namespace {
// Only the thread that opened a connection may use it: it runs without SQLite's mutex, so
// another thread's use would corrupt the connection. One comparison, in every build.
void checkThread(std::thread::id owner)
{
    if (Q_UNLIKELY(std::this_thread::get_id() != owner))
        qFatal("db::Table: a cursor is used on another thread than the thread that opened it");
}
} // namespace

sqlite3 *Connection::handle() const
{
    checkThread(d->thread);
    return d->handle();
}

QString Connection::dataTable() const
{
    return d->table("data");
}

QString Connection::metaTable() const
{
    return d->table("_meta");
}

quint64 Connection::routeGeneration() const
{
    return d->routeGen;
}

bool Connection::onOwnerThread() const
{
    return std::this_thread::get_id() == d->thread;
}

QString Connection::path() const
{
    return d->path;
}

Scope *Connection::scope() const
{
    return d->scope;
}

const TableDef &Connection::definition() const
{
    return d->def;
}

bool Connection::readOnly() const
{
    return d->readOnly;
}

void Connection::reloadDefinition()
{
    d->def = readDefinitionFrom(d->db, d->path);
}

Connection::NoWaits::NoWaits(Connection &connection)
    : m_connection(connection), m_waited(std::exchange(connection.d->busyWaits, false))
{
}

Connection::NoWaits::~NoWaits()
{
    m_connection.d->busyWaits = m_waited;
}

bool Connection::idleElsewhere()
{
    checkThread(d->thread);
    if (d->scope || d->depth > 0)
        return false;
    d->closeBatch();
    NoWaits noWaits(*this);
    // Taken as a transaction's exclusive lock writes nothing: no journal is made.
    const bool idle =
        sqlite3_exec(d->db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!sqlite3_get_autocommit(d->db))
        sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
    return idle;
}

void Connection::noteChange()
{
    ++d->localChanges;
}

quint64 Connection::changeCount() const
{
    return d->localChanges;
}

void Connection::begin(bool lockHeld)
{
    checkThread(d->thread);
    if (!d->scope) {
        Scope *s = Scope::current(Scope::Mode::Write);
        if (s && s->aborted())
            throw DbError(ErrorCode::General,
                          QStringLiteral("The change was rolled back; nothing more is written (") +
                              QFileInfo(d->path).fileName() + QLatin1Char(')'));
        if (s && !s->ended())
            s->join(*this, lockHeld);
    }
    if (d->scope) {
        if (d->scope->mode() == Scope::Mode::Read)
            throw DbError(ErrorCode::ReadOnly,
                          QStringLiteral("Cannot write inside a read snapshot (") +
                              QFileInfo(d->path).fileName() + QLatin1Char(')'));
        ++d->scopeDepth;
        return;
    }
    if (d->depth == 0) {
        // A write never runs inside a batch's read transaction; the batch opens again with
        // the next read after the write has committed.
        d->closeBatch();
        exec(d->db, "BEGIN IMMEDIATE", QFileInfo(d->path).fileName());
        d->autoIncCache = -1;
        d->autoIncDirty = false;
    }
    ++d->depth;
}

void Connection::commit()
{
    if (d->scope) {
        d->scopeDepth = std::max(0, d->scopeDepth - 1);
        return;
    }
    if (d->depth <= 0)
        return;
    if (d->depth == 1) {
        // A failed COMMIT (busy) keeps the transaction and its counter for another try.
        d->commitOwn();
        return;
    }
    --d->depth;
}

void Connection::rollback()
{
    if (d->scope) {
        d->scope->abort();
        return;
    }
    if (d->depth <= 0)
        return;
    ++d->localChanges;
    d->depth = 0;
    d->autoIncCache = -1;
    d->autoIncDirty = false;
    sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
}

int Connection::transactionDepth() const
{
    return d->scope ? 1 + d->scopeDepth : d->depth;
}

void Connection::beginReadBatch(int statementLimit, int msLimit)
{
    if (d->batchDepth++ > 0)
        return;
    d->batchStatementLimit = std::max(1, statementLimit);
    d->batchMsLimit = std::max(0, msLimit);
    // A walk reads pages across the whole file (an animal's events lie among the herd's);
    // a somewhat bigger, still bounded cache re-reads far fewer of them.
    sqlite3_exec(d->db, BatchCacheSql, nullptr, nullptr, nullptr);
    // Opened with the first read, so that a batch begun while a write is open waits for it.
}

void Connection::endReadBatch()
{
    if (d->batchDepth <= 0)
        return;
    if (--d->batchDepth == 0) {
        d->closeBatch();
        sqlite3_exec(d->db, CacheSql, nullptr, nullptr, nullptr);
    }
}

void Connection::noteReadStatement()
{
    checkThread(d->thread);
    // Inside a scope the scope's transaction is the read transaction.
    if (d->batchDepth == 0 || d->depth > 0 || d->scope)
        return;
    // A walk reads one file far more often than another (an animal's events, then the next
    // header): the other file's batch ends on time too, not only with its own next read.
    d->releaseOtherBatches(true);
    if (d->batchOpen) {
        ++d->batchStatements;
        if (!d->batchExpired())
            return;
        d->closeBatch();
    }
    d->openBatch(); // counts the statement about to run
}

bool Connection::readBatchOpen() const
{
    return d->batchOpen;
}

ReadBatch::ReadBatch(std::shared_ptr<Connection> connection, int statementLimit, int msLimit)
    : m_connection(std::move(connection))
{
    if (m_connection)
        m_connection->beginReadBatch(statementLimit, msLimit);
}

ReadBatch::~ReadBatch()
{
    if (m_connection)
        m_connection->endReadBatch();
}

qint64 Connection::takeAutoInc(qint64 explicitValue)
{
    if (d->depth <= 0 && !d->scope)
        throw DbError(ErrorCode::General, QStringLiteral("Autoincrement outside a write"));
    if (d->autoIncCache < 0) {
        const QByteArray sql = (QStringLiteral("SELECT value FROM ") + d->table("_meta") +
                                QStringLiteral(" WHERE key = 'nextAutoInc'"))
                                   .toUtf8();
        if (!d->readAutoInc &&
            sqlite3_prepare_v3(d->handle(), sql.constData(), -1, SQLITE_PREPARE_PERSISTENT,
                               &d->readAutoInc, nullptr) != SQLITE_OK)
            raise(sqlite3_errcode(d->handle()), QFileInfo(d->path).fileName());
        int rc = sqlite3_step(d->readAutoInc);
        qint64 next = 1;
        if (rc == SQLITE_ROW)
            next = std::max<qint64>(1, sqlite3_column_int64(d->readAutoInc, 0));
        else if (rc != SQLITE_DONE) {
            sqlite3_reset(d->readAutoInc);
            raise(rc, QFileInfo(d->path).fileName());
        }
        sqlite3_reset(d->readAutoInc);
        d->autoIncCache = next;
        d->autoIncDirty = false;
    }
    const qint64 value = explicitValue > 0 ? explicitValue : d->autoIncCache;
    const qint64 next = std::max(d->autoIncCache, value + 1);
    if (next != d->autoIncCache) {
        d->autoIncCache = next;
        d->autoIncDirty = true;
    }
    return value;
}

void Connection::raise(int sqliteResult, const QString &context) const
{
    raiseSqlite(d->handle(), sqliteResult, context);
}

// --- Scopes ------------------------------------------------------------------------------

namespace {
// The scopes alive on this thread, innermost last.
thread_local std::vector<Scope *> t_scopes;

QString savepointName(int level)
{
    return QStringLiteral("lv") + QString::number(level);
}
} // namespace

Scope::Scope(Mode mode) : m_mode(mode)
{
    t_scopes.push_back(this);
}

Scope::~Scope()
{
    rollback();
    std::erase(t_scopes, this);
}

Scope *Scope::current(Mode mode)
{
    for (auto it = t_scopes.rbegin(); it != t_scopes.rend(); ++it) {
        if ((*it)->m_mode == mode)
            return *it;
    }
    return nullptr;
}

void Scope::exec(const char *sql)
{
    storage::exec(m_hub->d->db, sql, QFileInfo(m_hub->d->path).fileName());
}

void Scope::join(Connection &connection, bool deferred)
{
    Connection::Private &p = *connection.d;
    if (p.scope == this)
        return;
    const QString name = QFileInfo(p.path).fileName();
    if (m_ended || p.scope)
        throw DbError(ErrorCode::General, QStringLiteral("The table cannot join this change (") +
                                              name + QLatin1Char(')'));
    // The file's own read batch ends, and a change of its own (under a table write lock taken
    // before this scope began) is committed: the scope starts from the committed state.
    p.closeBatch();
    if (p.depth > 0)
        p.commitOwn();
    if (!m_hub) {
        // Other files join lazily (attached, their write lock taken when first written);
        // the first one does too when its table write lock keeps other writers out.
        if (m_mode == Mode::Write)
            storage::exec(p.db, deferred ? "BEGIN" : "BEGIN IMMEDIATE", name);
        p.scope = this;
        p.scopeDepth = 0;
        p.resetAutoInc();
        m_hub = connection.shared_from_this();
        m_members.push_back(m_hub);
        if (m_mode == Mode::Write)
            openSavepoints();
        return;
    }
    Connection::Private &h = *m_hub->d;
    if (int(m_members.size()) > sqlite3_limit(h.db, SQLITE_LIMIT_ATTACHED, -1))
        throw DbError(ErrorCode::General,
                      QStringLiteral("Too many tables in one change (") + name + QLatin1Char(')'));
    const QString schema = QStringLiteral("t") + QString::number(++h.attachSerial);
    const QByteArray attach =
        (QStringLiteral("ATTACH DATABASE ? AS ") + quoteIdentifier(schema)).toUtf8();
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(h.db, attach.constData(), -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray file = QFile::encodeName(p.path);
        sqlite3_bind_text(st, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        raiseSqlite(h.db, rc, name);
    // The same page cache, and dirty pages kept until commit, as on the file's own handle.
    const QString pragmas =
        QStringLiteral("PRAGMA %1.cache_size=-8192; PRAGMA %1.cache_spill=65536")
            .arg(quoteIdentifier(schema));
    sqlite3_exec(h.db, pragmas.toUtf8().constData(), nullptr, nullptr, nullptr);
    p.finalizeAutoIncStatements();
    p.resetAutoInc();
    p.hub = &h;
    p.schema = schema;
    ++p.routeGen;
    p.scope = this;
    p.scopeDepth = 0;
    m_members.push_back(connection.shared_from_this());
}

void Scope::beginRead()
{
    if (!m_hub || m_ended)
        return;
    Connection::Private &h = *m_hub->d;
    // The shared locks are taken one after another. Only the first may wait: a writer that
    // holds one file exclusively in its commit may be waiting for another that we would hold,
    // so on meeting it we let go of all and begin again with the file it holds.
    struct RestoreWaits {
        Connection::Private &h;
        ~RestoreWaits() { h.busyWaits = true; }
    } restore{h};
    QElapsedTimer started;
    started.start();
    size_t first = 0;
    const bool taken = retry(SnapshotAttempts, 0, [&](int) {
        if (started.elapsed() >= BusyTimeoutMs)
            return false;
        exec("BEGIN DEFERRED");
        for (size_t n = 0; n < m_members.size(); ++n) {
            const size_t i = (first + n) % m_members.size();
            h.busyWaits = n == 0;
            const int rc =
                stepThrough(h.db, (QStringLiteral("SELECT 1 FROM ") + m_members[i]->metaTable() +
                                   QStringLiteral(" LIMIT 1"))
                                      .toUtf8());
            if (rc == SQLITE_DONE)
                continue;
            sqlite3_exec(h.db, "ROLLBACK", nullptr, nullptr, nullptr);
            if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED)
                raiseSqlite(h.db, rc, QFileInfo(m_members[i]->path()).fileName());
            first = i;
            return false;
        }
        return true;
    });
    if (!taken)
        throw DbError(ErrorCode::FileLocked,
                      QStringLiteral("Tables are being written by another user (") +
                          QFileInfo(m_hub->d->path).fileName() + QLatin1Char(')'));
}

void Scope::openSavepoints()
{
    for (size_t i = 0; i < m_levels.size(); ++i) {
        if (!m_levels[i]) {
            exec(("SAVEPOINT " + savepointName(int(i) + 1)).toUtf8().constData());
            m_levels[i] = true;
        }
    }
}

int Scope::pushLevel()
{
    m_levels.push_back(false);
    if (open() && m_mode == Mode::Write)
        openSavepoints();
    return int(m_levels.size());
}

void Scope::releaseLevel(int level)
{
    if (level != int(m_levels.size()))
        throw DbError(ErrorCode::General,
                      QStringLiteral("Changes must end in the order they began"));
    if (m_levels.back() && open())
        exec(("RELEASE " + savepointName(level)).toUtf8().constData());
    m_levels.pop_back();
}

void Scope::rollbackLevel(int level)
{
    if (level != int(m_levels.size()))
        return;
    const bool undo = m_levels.back() && open();
    m_levels.pop_back();
    if (!undo)
        return;
    const QString name = savepointName(level);
    const int rc = sqlite3_exec(m_hub->d->db, ("ROLLBACK TO " + name).toUtf8().constData(), nullptr,
                                nullptr, nullptr);
    sqlite3_exec(m_hub->d->db, ("RELEASE " + name).toUtf8().constData(), nullptr, nullptr, nullptr);
    for (const auto &member : m_members)
        member->noteChange();
    if (rc != SQLITE_OK)
        abort(); // what the level wrote cannot be undone alone: undo everything
}

void Scope::commit()
{
    if (m_aborted)
        throw DbError(ErrorCode::General,
                      QStringLiteral("The change was rolled back and is not written"));
    if (m_ended)
        return;
    if (!m_levels.empty())
        throw DbError(ErrorCode::General, QStringLiteral("An inner change is still open"));
    if (!m_hub) {
        m_ended = true; // nothing joined, nothing to write
        leave();
        return;
    }
    Connection::Private &h = *m_hub->d;
    const QString name = QFileInfo(h.path).fileName();
    if (m_mode == Mode::Write) {
        try {
            retryWhileBusy(CommitAttempts, CommitPauseMs, [&] {
                // The counters land in the same commit as the rows that took their numbers.
                for (const auto &member : m_members) {
                    const int rc = member->d->flushAutoInc();
                    if (rc != SQLITE_OK)
                        raiseSqlite(h.db, rc, QFileInfo(member->d->path).fileName());
                }
                storage::exec(h.db, "COMMIT", name);
            });
        } catch (...) {
            // The engine may have rolled the transaction back by itself (a full disk, an I/O
            // error); otherwise it stays open for the caller's rollback.
            if (sqlite3_get_autocommit(h.db))
                abort();
            throw;
        }
    } else if (sqlite3_exec(h.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK &&
               !sqlite3_get_autocommit(h.db)) {
        sqlite3_exec(h.db, "ROLLBACK", nullptr, nullptr, nullptr); // a read has nothing to lose
    }
    m_ended = true;
    leave();
}

void Scope::rollback()
{
    if (m_ended)
        return;
    m_ended = true;
    m_levels.clear();
    if (m_hub) {
        sqlite3 *db = m_hub->d->db;
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        for (const auto &member : m_members)
            member->noteChange();
    }
    leave();
}

void Scope::abort()
{
    const bool wasEnded = m_ended;
    rollback();
    m_aborted = m_aborted || !wasEnded;
}

void Scope::leave()
{
    if (!m_hub)
        return;
    Connection::Private &h = *m_hub->d;
    for (const auto &member : m_members) {
        Connection::Private &p = *member->d;
        if (&p != &h) {
            p.finalizeAutoIncStatements();
            // Fails only while a statement still reads the file; it then stays attached
            // under its name until the hub closes, which does no harm.
            sqlite3_exec(h.db,
                         ("DETACH DATABASE " + quoteIdentifier(p.schema)).toUtf8().constData(),
                         nullptr, nullptr, nullptr);
            p.hub = nullptr;
            p.schema.clear();
            ++p.routeGen;
        }
        p.scope = nullptr;
        p.scopeDepth = 0;
        p.resetAutoInc();
    }
    m_members.clear();
    m_hub.reset();
}

// --- Files -------------------------------------------------------------------------------------

void writeDefinition(sqlite3 *db, const TableDef &def)
{
    const QString ctx = def.fileName;
    exec(
        db,
        "DROP TABLE IF EXISTS _fields; DROP TABLE IF EXISTS _indexes;"
        "CREATE TABLE _fields(position INTEGER PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT NULL,"
        " size INTEGER, label TEXT, format TEXT, visible INTEGER, required INTEGER);"
        "CREATE TABLE _indexes(position INTEGER PRIMARY KEY, name TEXT NOT NULL,"
        " fields TEXT NOT NULL, options INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS _meta(key TEXT PRIMARY KEY, value);",
        ctx);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO _fields VALUES (?,?,?,?,?,?,?,?)", -1, &st, nullptr) !=
        SQLITE_OK)
        raiseSqlite(db, sqlite3_errcode(db), ctx);
    for (int i = 0; i < def.fields.size(); ++i) {
        const FieldDef &f = def.fields.at(i);
        sqlite3_bind_int(st, 1, i);
        bindVariant(st, 2, f.name);
        bindVariant(st, 3, fieldTypeName(f.type));
        sqlite3_bind_int(st, 4, f.size);
        bindVariant(st, 5, f.displayLabel.isNull() ? QString(QLatin1String("")) : f.displayLabel);
        bindVariant(st, 6, f.displayFormat.isNull() ? QString(QLatin1String("")) : f.displayFormat);
        sqlite3_bind_int(st, 7, f.visible ? 1 : 0);
        sqlite3_bind_int(st, 8, f.required ? 1 : 0);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) {
            sqlite3_finalize(st);
            raiseSqlite(db, rc, ctx);
        }
    }
    sqlite3_finalize(st);
    st = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO _indexes VALUES (?,?,?,?)", -1, &st, nullptr) !=
        SQLITE_OK)
        raiseSqlite(db, sqlite3_errcode(db), ctx);
    QList<IndexDef> indexes;
    if (def.hasPrimaryKey())
        indexes << def.primaryIndex();
    indexes << def.secondaryIndexes();
    for (int i = 0; i < indexes.size(); ++i) {
        const IndexDef &ix = indexes.at(i);
        sqlite3_bind_int(st, 1, i);
        bindVariant(st, 2, ix.name.isNull() ? QString(QLatin1String("")) : ix.name);
        bindVariant(st, 3, ix.fields.join(QLatin1Char(';')));
        sqlite3_bind_int(st, 4, int(ix.options.toInt()));
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) {
            sqlite3_finalize(st);
            raiseSqlite(db, rc, ctx);
        }
    }
    sqlite3_finalize(st);
}

void createTableFile(const QString &path, const TableDef &def)
{
    validate(def);
    if (Connection::isOpenInProcess(path))
        throw DbError(ErrorCode::FileBusy,
                      QStringLiteral("Table is busy: ") + QDir::toNativeSeparators(path));
    // Nobody elsewhere may have the file open while it is replaced.
    TableLocks locks(path);
    if (QFileInfo::exists(path) && locks.usable() && !locks.acquireOpen(true))
        throw DbError(ErrorCode::FileBusy,
                      QStringLiteral("Table is busy: ") + QDir::toNativeSeparators(path));
    configureEngine();
    const QString temp = path + QStringLiteral(".new");
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral("-journal"));
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(temp.toUtf8().constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        raiseOpenFailure(db, rc, path);
    sqlite3_extended_result_codes(db, 1);
    registerCollations(db);
    try {
        TableDef named = def;
        named.fileName = QFileInfo(path).fileName();
        exec(db, "PRAGMA journal_mode=DELETE; BEGIN", named.fileName);
        QStringList columns;
        if (declaresRowid(def))
            columns << QStringLiteral("rowid INTEGER PRIMARY KEY");
        for (const FieldDef &f : def.fields)
            columns << quoteIdentifier(f.name) + QLatin1Char(' ') + columnType(f);
        exec(db,
             QStringLiteral("CREATE TABLE data(") + columns.join(QStringLiteral(", ")) +
                 QLatin1Char(')'),
             named.fileName);
        writeDefinition(db, named);
        exec(db,
             QStringLiteral("INSERT INTO _meta VALUES ('format', %1), ('nextAutoInc', 1)")
                 .arg(FormatVersion),
             named.fileName);
        if (def.hasPrimaryKey())
            exec(db, createIndexSql(def, def.primaryIndex()), named.fileName);
        for (const IndexDef &ix : def.secondaryIndexes())
            exec(db, createIndexSql(def, ix), named.fileName);
        exec(db, "COMMIT", named.fileName);
    } catch (...) {
        sqlite3_close_v2(db);
        QFile::remove(temp);
        throw;
    }
    sqlite3_close_v2(db);
    std::error_code ec;
    QFile::remove(path + QStringLiteral("-journal"));
    std::filesystem::rename(std::filesystem::path(temp.toStdString()),
                            std::filesystem::path(path.toStdString()), ec);
    if (ec) {
        QFile::remove(temp);
        throw DbError(ErrorCode::General, QString::fromStdString(ec.message()) +
                                              QStringLiteral(" (") +
                                              QDir::toNativeSeparators(path) + QLatin1Char(')'));
    }
}

namespace {
TableDef readDefinitionReadOnly(const QString &path)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK)
        raiseOpenFailure(db, rc, path, ErrorCode::FileBusy);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    registerCollations(db);
    try {
        TableDef def = readDefinitionFrom(db, path);
        sqlite3_close_v2(db);
        return def;
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
}
} // namespace

TableDef readDefinition(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw DbError(ErrorCode::NoSuchTable,
                      QStringLiteral("Table does not exist: ") + QDir::toNativeSeparators(path));
    configureEngine();
    TableDef def;
    waitWhileBusy([&] {
        try {
            def = readDefinitionReadOnly(path);
        } catch (const DbError &e) {
            if (e.code() != ErrorCode::FileBusy ||
                !QFileInfo::exists(path + QStringLiteral("-journal")))
                throw;
            // Perhaps a killed writer's journal, which this read-only look cannot play back:
            // the folder's recovery does (and leaves a live writer's alone).
            recovery::tidyFolder(QFileInfo(path).absolutePath());
            def = readDefinitionReadOnly(path);
        }
    });
    return def;
}

} // namespace db::storage
