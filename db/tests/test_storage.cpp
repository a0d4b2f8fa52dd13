// The table file: definitions round trip, value conversion, and damaged files that must
// raise the damaged-table (or damaged-index) class instead of crashing.
#include "db/query.h"
#include "db/retry.h"
#include "db/storage.h"
#include "db/table.h"

#include "tablefixtures.h"
#include "testsupport/testsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using db::DbError;
using db::FieldType;
using db::IndexOption;
using db::Table;
using namespace tablefixtures;
namespace Code = db::ErrorCode;

namespace {

// One field of each type the checks need, Code as a one-field key, two secondary indexes, and
// display label, format, visibility and required set on some fields, so a round trip has all of
// them to compare.
db::TableDef stockDef()
{
    db::TableDef def = makeDef(
        QStringLiteral("Stock.DB"),
        {{"Code", FieldType::Long},
         {"Name", FieldType::Alpha, 40},
         {"Amount", FieldType::Money},
         {"Day", FieldType::Date},
         {"Line", FieldType::AutoInc},
         {"Memo", FieldType::Memo},
         {"Flag", FieldType::Logical},
         {"Raw", FieldType::Bytes}},
        1,
        {index(QStringLiteral("NameInd"), {QStringLiteral("Name")}, IndexOption::CaseInsensitive),
         index(QStringLiteral("DayInd"), {QStringLiteral("Day"), QStringLiteral("Code")},
               IndexOption::Descending | IndexOption::Unique)});
    def.fields[1].displayLabel = QStringLiteral("ชื่อสินค้า");
    def.fields[3].displayFormat = QStringLiteral("d mmm ee");
    def.fields[5].visible = false;
    def.fields[0].required = true;
    return def;
}

// Rows are appended under a table lock. Other connections see them only after unlockTable, as the
// connection test below shows. Names are zero-padded to five digits and long, so the name index
// fills many pages; Day is 44000 + i.
QString makeStock(const testsupport::TempFolder &folder, int rows)
{
    const QString path = create(folder.path(), stockDef());
    Table t;
    t.setTableName(path);
    t.open();
    t.lockTable();
    for (int i = 1; i <= rows; ++i) {
        t.append();
        t.fieldByName(QStringLiteral("Code")).setAsInteger(i);
        t.fieldByName(QStringLiteral("Name"))
            .setAsString(
                QStringLiteral("สินค้า %1 ทดสอบการอ่านแฟ้มที่เสียหาย").arg(i, 5, 10, QLatin1Char('0')));
        t.fieldByName(QStringLiteral("Amount")).setAsFloat(i * 1.25);
        t.fieldByName(QStringLiteral("Day")).setAsDateTime(44000 + i);
        t.post();
    }
    t.unlockTable();
    return path;
}

// Reads every row of the table; returns the error class raised (0 when none).
int readAll(const QString &path)
{
    try {
        Table t;
        t.setTableName(path);
        t.open();
        int n = 0;
        // An empty name reads in primary order. Reading Name on every row in all three orders
        // means that damage in the data or in any index is met.
        for (const QString &ix : {QString(), QStringLiteral("NameInd"), QStringLiteral("DayInd")}) {
            t.setIndexName(ix);
            t.first();
            while (!t.eof()) {
                n += t.fieldByName(QStringLiteral("Name")).asString().size();
                t.next();
            }
            t.recordCount();
        }
        return 0;
    } catch (const DbError &e) {
        EXPECT_FALSE(e.message().isEmpty());
        return e.code();
    }
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // An empty array when the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate makes the file exactly the given bytes, even when they are shorter than before.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

int pageSize(const QByteArray &bytes)
{
    // SQLite keeps the page size big-endian at header bytes 16 and 17. 65536 does not fit there
    // and is stored as 1.
    const int size = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
    return size == 1 ? 65536 : size;
}

// Page numbers whose first byte marks the given b-tree page type.
QList<int> pagesOfType(const QByteArray &bytes, quint8 type)
{
    QList<int> pages;
    const int size = pageSize(bytes);
    // Page 1 begins with the 100-byte file header, so the scan starts at page 2. Page n starts at
    // byte (n - 1) * size, and only pages wholly inside the array are checked.
    for (int page = 2; qsizetype(page) * size <= bytes.size(); ++page) {
        if (quint8(bytes[qsizetype(page - 1) * size]) == type)
            pages << page;
    }
    return pages;
}

// Works on its own copy of the bytes. Every byte of the page is replaced by a pattern that depends
// on its offset, so the page header and its cell pointers become meaningless.
QByteArray spoilPage(QByteArray bytes, int page)
{
    const int size = pageSize(bytes);
    const qsizetype at = qsizetype(page - 1) * size;
    for (int i = 0; i < size; ++i)
        bytes[at + i] = char(0xA5 ^ (i * 7));
    bytes[at] = bytes[at + qsizetype(0)]; // the type byte is garbage too
    return bytes;
}

TEST(StorageDefinition, RoundTripsEveryFieldAndIndexAttribute)
{
    testsupport::TempFolder folder;
    const QString path = create(folder.path(), stockDef());
    const db::TableDef def = db::storage::readDefinition(path);
    const db::TableDef expected = stockDef();
    EXPECT_EQ(def.fileName, QStringLiteral("Stock.DB"));
    ASSERT_EQ(def.fields.size(), expected.fields.size());
    for (int i = 0; i < def.fields.size(); ++i) {
        EXPECT_EQ(def.fields[i].name, expected.fields[i].name);
        EXPECT_EQ(def.fields[i].type, expected.fields[i].type);
        EXPECT_EQ(def.fields[i].size, expected.fields[i].size);
        EXPECT_EQ(def.fields[i].displayLabel, expected.fields[i].displayLabel);
        EXPECT_EQ(def.fields[i].displayFormat, expected.fields[i].displayFormat);
        EXPECT_EQ(def.fields[i].visible, expected.fields[i].visible);
        EXPECT_EQ(def.fields[i].required, expected.fields[i].required);
    }
    EXPECT_EQ(def.keyFieldCount, 1);
    // keyFieldCount = 1 adds a primary index on Code ahead of the two defined ones, hence three.
    ASSERT_EQ(def.indexes.size(), 3);
    EXPECT_TRUE(def.indexes[0].options.testFlag(IndexOption::Primary));
    EXPECT_EQ(def.indexes[0].fields, QStringList{QStringLiteral("Code")});
    EXPECT_EQ(def.secondaryIndexes().size(), 2);
    // Looked up by a name in another case, so index() ignores case.
    const db::IndexDef *day = def.index(QStringLiteral("dayind"));
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->fields, (QStringList{"Day", "Code"}));
    EXPECT_EQ(day->options, IndexOption::Descending | IndexOption::Unique);
    EXPECT_EQ(def.primaryIndex().fields, QStringList{QStringLiteral("Code")});

    // Values of every type come back as written; required fields must be filled.
    Table t;
    t.setTableName(path);
    t.open();
    t.append();
    EXPECT_EQ(t.fieldByName(QStringLiteral("Name")).displayLabel(), QStringLiteral("ชื่อสินค้า"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("Code")).displayLabel(), QStringLiteral("Code"));
    EXPECT_FALSE(t.fieldByName(QStringLiteral("Memo")).visible());
    // Code is required and still empty, so the post is refused.
    EXPECT_THROW(t.post(), DbError);
    t.fieldByName(QStringLiteral("Code")).setAsInteger(7);
    t.fieldByName(QStringLiteral("Memo")).setAsString(QString(5000, QLatin1Char('m')));
    t.fieldByName(QStringLiteral("Flag")).setAsBoolean(true);
    t.fieldByName(QStringLiteral("Raw")).setValue(QByteArray("\x00\x01\xff", 3));
    t.fieldByName(QStringLiteral("Amount")).setAsFloat(-12.345);
    t.post();
    t.close();
    t.open();
    EXPECT_EQ(t.fieldByName(QStringLiteral("Memo")).asString().size(), 5000);
    EXPECT_TRUE(t.fieldByName(QStringLiteral("Flag")).asBoolean());
    EXPECT_EQ(t.fieldByName(QStringLiteral("Flag")).asString(), QStringLiteral("True"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("Raw")).value().toByteArray(),
              QByteArray("\x00\x01\xff", 3));
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("Amount")).asFloat(), -12.345);
    // The first posted row gets 1 from the AutoInc field.
    EXPECT_EQ(t.fieldByName(QStringLiteral("Line")).asInteger(), 1);
}

TEST(StorageValues, ConvertToTheFieldType)
{
    struct Case {
        QVariant in;
        FieldType type;
        int size;
        QVariant out;
        bool ok;
    };
    // Alpha sizes count characters, not UTF-16 units: the Thai word cut to 3 keeps three code
    // points, and one emoji, two units long, fits size 1. Short rounds "4.6" to 5 and refuses
    // 40000 and -32769 but takes -32768. Empty strings become null with ok = true. Dates keep
    // whole days: 45000.75 gives 45000. A timestamp keeps the fraction: 18:00 is 0.75.
    const QList<Case> cases = {
        {QStringLiteral("abc"), FieldType::Alpha, 2, QStringLiteral("ab"), true},
        {QString(), FieldType::Alpha, 5, QVariant(), true},
        {QStringLiteral("ไก่ไข่"), FieldType::Alpha, 3, QStringLiteral("ไก่"), true},
        {QString::fromUcs4(U"\U0001F416\U0001F416"), FieldType::Alpha, 1,
         QString::fromUcs4(U"\U0001F416"), true},
        {12, FieldType::Alpha, 0, QStringLiteral("12"), true},
        {QStringLiteral(" 42 "), FieldType::Long, 0, 42, true},
        {QStringLiteral("4.6"), FieldType::Short, 0, 5, true},
        {40000, FieldType::Short, 0, QVariant(), false},
        {QStringLiteral("x"), FieldType::Long, 0, QVariant(), false},
        {QStringLiteral(""), FieldType::Number, 0, QVariant(), true},
        {QStringLiteral("1.5"), FieldType::Money, 0, 1.5, true},
        {QDate(1899, 12, 31), FieldType::Date, 0, 1.0, true},
        {QStringLiteral("15/03/2023"), FieldType::Date, 0, 45000.0, true},
        {45000.75, FieldType::Date, 0, 45000.0, true},
        {QDateTime(QDate(1899, 12, 30), QTime(18, 0)), FieldType::Timestamp, 0, 0.75, true},
        {QStringLiteral("T"), FieldType::Logical, 0, true, true},
        {QStringLiteral("false"), FieldType::Logical, 0, false, true},
        {QStringLiteral("maybe"), FieldType::Logical, 0, QVariant(), false},
        // The forms a typed append passes, taken as they are.
        {7, FieldType::Number, 0, 7.0, true},
        {5, FieldType::Date, 0, 5.0, true},
        {45000.0, FieldType::Date, 0, 45000.0, true},
        {-32768, FieldType::Short, 0, -32768, true},
        {-32769, FieldType::Short, 0, QVariant(), false},
        {true, FieldType::Logical, 0, true, true},
        {QStringLiteral("ab"), FieldType::Alpha, 2, QStringLiteral("ab"), true},
        {QStringLiteral(""), FieldType::Memo, 0, QVariant(), true},
        {QStringLiteral("ok"), FieldType::Long, 0, QVariant(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.toString().toStdString());
        // ok starts as the opposite of the expected result, so the check holds only when
        // toFieldValue sets it.
        bool ok = !c.ok;
        const QVariant got = db::storage::toFieldValue(c.in, c.type, c.size, &ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(got, c.out);
    }
}

TEST(StorageFile, UsesARollbackJournalAndQuotesNames)
{
    testsupport::TempFolder folder;
    const QString path = makeStock(folder, 10);
    // SQLite's header bytes 18 and 19 are 1 for a rollback journal, 2 for WAL.
    const QByteArray bytes = contents(path);
    EXPECT_EQ(int(bytes[18]), 1);
    EXPECT_EQ(int(bytes[19]), 1);
    // A double quote inside a name is doubled, and the whole name is wrapped in quotes.
    EXPECT_EQ(db::storage::quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    // An existing file is found without regard to case and returned with its real name. A missing
    // one yields the folder path with the name as given.
    EXPECT_EQ(db::storage::resolveTablePath(folder.path(), QStringLiteral("STOCK.db")), path);
    EXPECT_EQ(db::storage::resolveTablePath(folder.path(), QStringLiteral("New.DB")),
              folder.file(QStringLiteral("New.DB")));
}

TEST(StorageConnection, EachThreadHasItsOwnConnection)
{
    testsupport::TempFolder folder;
    const QString path = makeStock(folder, 3);
    auto here = db::storage::Connection::open(path, false);
    // A second open of the same path on the same thread returns the same shared connection.
    EXPECT_EQ(db::storage::Connection::open(path, false).get(), here.get());
    Table writer;
    writer.setTableName(path);
    writer.open();
    writer.lockTable();
    writer.append();
    writer.fieldByName(QStringLiteral("Code")).setAsInteger(99);
    writer.post();
    // The lock holds a transaction open, so the row is not committed yet.
    EXPECT_EQ(writer.recordCount(), 4); // this thread sees its own uncommitted row

    // Another thread gets a connection of its own: it sees committed rows only, and never
    // uses this thread's connection (which has no mutex of its own).
    auto countElsewhere = [&] {
        sqlite3 *handle = nullptr;
        int count = -1;
        std::thread other([&] {
            // What the debug check of every cursor call asks: whose connection is it?
            EXPECT_FALSE(here->onOwnerThread());
            auto own = db::storage::Connection::open(path, false);
            EXPECT_TRUE(own->onOwnerThread());
            handle = own->handle();
            Table reader;
            reader.setTableName(path);
            reader.setReadOnly(true);
            reader.open();
            count = reader.recordCount();
        });
        other.join();
        EXPECT_NE(handle, here->handle());
        return count;
    };
    EXPECT_TRUE(here->onOwnerThread());
    EXPECT_EQ(countElsewhere(), 3);
    writer.unlockTable();
    // unlockTable commits, so the other thread's new connection now counts 4.
    EXPECT_EQ(countElsewhere(), 4);
    EXPECT_TRUE(db::storage::Connection::isOpenInProcess(path));
}

// A writer in another process: on "try" it inserts a row and commits without waiting for
// locks, and answers "committed" or "busy" (rolled back); any other line ends it.
TELLORN_CHILD(batchWriter)
{
    sqlite3 *handle = nullptr;
    if (sqlite3_open_v2(args.value(0).toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK)
        return 1;
    db::storage::registerCollations(handle);
    // A zero busy timeout makes a lock conflict return SQLITE_BUSY at once instead of waiting.
    sqlite3_busy_timeout(handle, 0);
    int code = 500; // a new key each time: the first field is the primary key
    for (QString line = testsupport::readFromParent(); line == QLatin1String("try");
         line = testsupport::readFromParent()) {
        const QByteArray sql = "BEGIN IMMEDIATE; INSERT INTO data(Code) VALUES (" +
                               QByteArray::number(code++) + "); COMMIT";
        const bool ok =
            sqlite3_exec(handle, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        // When BEGIN succeeded but INSERT or COMMIT failed, a transaction is still open. It is
        // rolled back so the next try starts clean.
        if (!ok && !sqlite3_get_autocommit(handle))
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        testsupport::tellParent(ok ? QStringLiteral("committed") : QStringLiteral("busy"));
    }
    sqlite3_close(handle);
    return 0;
}

// Counts the rows as a cursor read does: the batch is told before the statement runs.
int countRows(db::storage::Connection &connection)
{
    // The read is reported to the connection before the statement runs. That is where a ReadBatch
    // counts reads and begins, ends or restarts its shared transaction, as the batch tests below
    // show.
    connection.noteReadStatement();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(connection.handle(), "SELECT count(*) FROM data", -1, &st, nullptr);
    const int count = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    return count;
}

TEST(StorageReadBatch, HoldsWritersElsewhereOnlyUntilItReopens)
{
    testsupport::TempFolder folder;
    const QString path = makeStock(folder, 3);
    auto connection = db::storage::Connection::open(path, false);
    testsupport::ChildProcess writer(QStringLiteral("batchWriter"), {path});
    ASSERT_TRUE(writer.started());
    {
        // Re-opened every third read; the time bound is far off so that only the count acts.
        db::storage::ReadBatch batch(connection, 3, 3'600'000);
        EXPECT_EQ(countRows(*connection), 3);
        EXPECT_TRUE(connection->readBatchOpen());
        // The reads share one transaction: a writer elsewhere cannot commit meanwhile ...
        writer.writeLine(QStringLiteral("try"));
        EXPECT_EQ(writer.readLine(), QStringLiteral("busy"));
        EXPECT_EQ(countRows(*connection), 3);
        writer.writeLine(QStringLiteral("try"));
        EXPECT_EQ(writer.readLine(), QStringLiteral("busy"));
        // ... until the batch re-opens, which lets it in; the next read sees its row.
        connection->noteReadStatement();
        writer.writeLine(QStringLiteral("try"));
        EXPECT_EQ(writer.readLine(), QStringLiteral("committed"));
        EXPECT_EQ(countRows(*connection), 4);
        EXPECT_TRUE(connection->readBatchOpen());
    }
    // Ended with its holder: writers go straight in.
    EXPECT_FALSE(connection->readBatchOpen());
    writer.writeLine(QStringLiteral("try"));
    EXPECT_EQ(writer.readLine(), QStringLiteral("committed"));
    writer.writeLine(QStringLiteral("quit"));
    EXPECT_EQ(writer.waitForExit(), 0);
}

// The 5 ms bound is passed before any further read, so only the event loop can end this batch.
TEST(StorageReadBatch, ABatchLeftIdleEndsWhenTheEventLoopRuns)
{
    // A form's batched cursors, left open while the user types: the batch must not keep
    // writers elsewhere out until its next read.
    testsupport::TempFolder folder;
    const QString path = makeStock(folder, 3);
    auto connection = db::storage::Connection::open(path, false);
    testsupport::ChildProcess writer(QStringLiteral("batchWriter"), {path});
    ASSERT_TRUE(writer.started());
    // Batch size 256 is never reached here; the time bound alone decides.
    db::storage::ReadBatch batch(connection, 256, 5);
    EXPECT_EQ(countRows(*connection), 3);
    ASSERT_TRUE(connection->readBatchOpen());
    writer.writeLine(QStringLiteral("try"));
    EXPECT_EQ(writer.readLine(), QStringLiteral("busy"));
    // The screen goes back to its event loop: past its time the batch ends by itself.
    while (connection->readBatchOpen())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    writer.writeLine(QStringLiteral("try"));
    EXPECT_EQ(writer.readLine(), QStringLiteral("committed"));
    EXPECT_EQ(countRows(*connection), 4);
    writer.writeLine(QStringLiteral("quit"));
    EXPECT_EQ(writer.waitForExit(), 0);
}

TEST(StorageReadBatch, ABatchPastItsTimeEndsWhenTheThreadReadsAnotherFile)
{
    // A walk reads one file (events) far more often than another (headers): the header
    // file's batch must not outlive its time and hold writers out until the next header.
    testsupport::TempFolder first;
    testsupport::TempFolder second;
    auto headers = db::storage::Connection::open(makeStock(first, 1), false);
    auto events = db::storage::Connection::open(makeStock(second, 1), false);
    // A time bound of 0 expires at once, but it takes effect only when something notes a read.
    // Here that is a read of the other file on the same thread.
    db::storage::ReadBatch expiring(headers, 256, 0);
    db::storage::ReadBatch lasting(events, 256, 3'600'000);
    EXPECT_EQ(countRows(*headers), 1);
    EXPECT_TRUE(headers->readBatchOpen());
    EXPECT_EQ(countRows(*events), 1);
    EXPECT_FALSE(headers->readBatchOpen());
    EXPECT_TRUE(events->readBatchOpen());
    EXPECT_EQ(countRows(*events), 1);
    EXPECT_TRUE(events->readBatchOpen());
}

TEST(StorageReadBatch, WritesAndNestingBehaveAsWithoutIt)
{
    testsupport::TempFolder folder;
    const QString path = makeStock(folder, 3);
    auto connection = db::storage::Connection::open(path, false);
    db::storage::ReadBatch outer(connection);
    {
        // The inner batch shares the connection's transaction. When it ends, the outer batch still
        // holds it, as checked next.
        db::storage::ReadBatch inner(connection);
        EXPECT_EQ(countRows(*connection), 3);
        EXPECT_TRUE(connection->readBatchOpen());
    }
    EXPECT_TRUE(connection->readBatchOpen()); // the outer batch still holds it

    // A write (and the table's write lock) ends the batch's transaction first; the counting
    // of nested begin/commit is untouched, and the batch waits while the write is open.
    Table table;
    table.setTableName(path);
    table.open();
    table.setReadBatch(true);
    EXPECT_TRUE(table.readBatch());
    // The write lock ends the batch's transaction and opens a write transaction of depth 1. begin
    // and commit nest on top of it: 2, then back to 1.
    table.lockTable();
    EXPECT_FALSE(connection->readBatchOpen());
    EXPECT_EQ(connection->transactionDepth(), 1);
    connection->begin();
    EXPECT_EQ(connection->transactionDepth(), 2);
    connection->commit();
    table.append();
    table.fieldByName(QStringLiteral("Code")).setAsInteger(42);
    table.post();
    // Reads during the write do not restart the batch; it stays closed until the lock is released
    // at depth 0.
    EXPECT_EQ(countRows(*connection), 4);
    EXPECT_FALSE(connection->readBatchOpen());
    table.unlockTable();
    EXPECT_EQ(connection->transactionDepth(), 0);

    // The write is in the file for every other reader, and the batch goes on with the next read.
    sqlite3 *other = nullptr;
    // A separate read-only handle counts 4, so the row was committed to the file, not just kept in
    // this connection.
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &other, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    db::storage::registerCollations(other);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(other, "SELECT count(*) FROM data", -1, &st, nullptr);
    EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 4);
    sqlite3_finalize(st);
    sqlite3_close(other);
    // The first read after the write opens the batch again.
    EXPECT_EQ(countRows(*connection), 4);
    EXPECT_TRUE(connection->readBatchOpen());

    // Closing the table ends its own batch only; the batch made at the top of the test still holds
    // the connection's transaction.
    table.close(); // ends the table's batch and forgets it
    EXPECT_FALSE(table.readBatch());
    EXPECT_TRUE(connection->readBatchOpen());
}

// Another program's handle on the file, which never waits either.
sqlite3 *openElsewhere(const QString &path)
{
    sqlite3 *handle = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    // Registers the program's collations on the foreign handle, as the other raw handles in these
    // tests do.
    db::storage::registerCollations(handle);
    return handle;
}

int rowsSeen(sqlite3 *handle)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(handle, "SELECT count(*) FROM data", -1, &st, nullptr);
    // -1 when the step fails, for instance when the file is busy.
    const int rows = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    return rows;
}

// True only for a DbError that db::isBusy classifies as busy; false when the action succeeds or
// fails for another reason.
bool refusedAsBusy(const std::function<void()> &action)
{
    try {
        action();
    } catch (const DbError &e) {
        return db::isBusy(e);
    }
    return false;
}

// Work that must make no one wait: a file another reads or writes is seen busy at once; a
// change of the file's own commits once, and one that a reader refuses is rolled back,
// which lets other readers in at once. Nothing waits, nothing is tried twice.
TEST(StorageNoWaits, ABusyFileIsSeenAtOnceAndARefusedCommitLetsReadersIn)
{
    testsupport::TempFolder folder;
    const QString path = makeStock(folder, 10);
    const auto connection = db::storage::Connection::open(path, false);
    sqlite3 *reader = openElsewhere(path);
    sqlite3 *late = openElsewhere(path);
    // begin(true) opens a write transaction and leaves it open for the caller to commit or roll
    // back.
    const auto insert = [&](int code) {
        connection->begin(true);
        ASSERT_EQ(sqlite3_exec(
                      connection->handle(),
                      QByteArray("INSERT INTO data(Code) VALUES (" + QByteArray::number(code) + ")")
                          .constData(),
                      nullptr, nullptr, nullptr),
                  SQLITE_OK);
    };
    // The retry counter is read before and compared after, so any busy wait inside the block would
    // show up.
    const quint64 waits = db::busyWaitCount();
    {
        db::storage::Connection::NoWaits noWaits(*connection);
        EXPECT_TRUE(connection->idleElsewhere());

        // The reader's open transaction holds a shared lock, which is why idleElsewhere turns
        // false.
        ASSERT_EQ(
            sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM data", nullptr, nullptr, nullptr),
            SQLITE_OK);
        EXPECT_FALSE(connection->idleElsewhere());
        insert(901); // built while the reader reads on
        EXPECT_EQ(rowsSeen(reader), 10);
        // The insert could be built while the reader reads, but the commit needs the file to
        // itself and is refused at once.
        EXPECT_TRUE(refusedAsBusy([&] { connection->commit(); }));
        // The refused commit holds the file's pending lock: a new reader is kept out until
        // the rollback.
        EXPECT_EQ(rowsSeen(late), -1);
        connection->rollback();
        EXPECT_EQ(rowsSeen(late), 10);
        sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);

        insert(902);
        connection->commit();
        EXPECT_EQ(rowsSeen(late), 11);

        // BEGIN IMMEDIATE takes the write lock elsewhere, so begin(true) is refused and leaves the
        // depth at 0, with no half-open transaction.
        ASSERT_EQ(sqlite3_exec(reader, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_FALSE(connection->idleElsewhere());
        EXPECT_TRUE(refusedAsBusy([&] { connection->begin(true); }));
        EXPECT_EQ(connection->transactionDepth(), 0);
        sqlite3_exec(reader, "ROLLBACK", nullptr, nullptr, nullptr);
        EXPECT_TRUE(connection->idleElsewhere());
    }
    EXPECT_EQ(db::busyWaitCount(), waits);
    sqlite3_close(reader);
    sqlite3_close(late);
}

TEST(StorageDamage, FilesThatAreNotTablesRaiseTheDamagedTableClass)
{
    testsupport::TempFolder folder;
    const QString good = makeStock(folder, 10);
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // Only the first 100 bytes, the file header, remain, with no pages after them.
    QByteArray header = contents(good);
    header.truncate(100);
    const QList<Case> cases = {
        {"text.DB", QByteArray("This is not a table at all, just some words.\n").repeated(200)},
        {"empty.DB", QByteArray()},
        {"header.DB", header},
        {"zeros.DB", QByteArray(8192, '\0')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.file(QString::fromLatin1(c.name));
        writeFile(path, c.bytes);
        const int code = readAll(path);
        // Either class may come, but both must count as a damaged table.
        EXPECT_TRUE(code == Code::HeaderCorrupt || code == Code::FileCorrupt) << code;
        EXPECT_EQ(DbError(code, {}).isDamagedTable(), true);
        try {
            // readDefinition must refuse the same bytes with a damaged-table class too.
            db::storage::readDefinition(path);
            ADD_FAILURE() << "readDefinition accepted a damaged file";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isDamagedTable()) << e.code();
        }
    }
}

TEST(StorageDamage, AnSqliteFileWithoutTheTableDefinitionIsDamaged)
{
    testsupport::TempFolder folder;
    const QString path = makeStock(folder, 3);
    // Another table's definition spoiled: the format mark gone.
    QByteArray bytes = contents(path);
    const QByteArray mark("format");
    // indexOf finds the first occurrence. The replacement has the same length, so the page layout
    // stays intact and only the mark is wrong.
    const qsizetype at = bytes.indexOf(mark);
    ASSERT_GT(at, 0);
    bytes.replace(at, mark.size(), QByteArray("formax"));
    writeFile(path, bytes);
    EXPECT_EQ(readAll(path), Code::HeaderCorrupt);
}

TEST(StorageDamage, TruncatedFilesAndSpoiledPagesNeverCrash)
{
    testsupport::TempFolder folder;
    // 3000 rows spread the table over many leaf pages; 0x0D marks a table b-tree leaf.
    const QString good = makeStock(folder, 3000);
    const QByteArray bytes = contents(good);
    const int size = pageSize(bytes);
    const QList<int> tableLeaves = pagesOfType(bytes, 0x0D);
    ASSERT_GT(tableLeaves.size(), 20);
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // half and cut drop the tail; cut loses the last page and 100 bytes more. The other two spoil
    // a table leaf in the middle and page 2. Any damaged class passes.
    const QList<Case> cases = {
        {"half.DB", bytes.left(bytes.size() / 2)},
        {"cut.DB", bytes.left(bytes.size() - size - 100)},
        {"leaf.DB", spoilPage(bytes, tableLeaves.at(tableLeaves.size() / 2))},
        {"first.DB", spoilPage(bytes, 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.file(QString::fromLatin1(c.name));
        writeFile(path, c.bytes);
        const int code = readAll(path);
        EXPECT_TRUE(DbError(code, {}).isDamagedTable() || DbError(code, {}).isDamagedIndex())
            << code;
    }
}

TEST(StorageDamage, ASpoiledIndexPageIsTheDamagedIndexClassAndRebuildRepairsIt)
{
    testsupport::TempFolder folder;
    const QString path = makeStock(folder, 3000);
    QByteArray bytes = contents(path);
    // 0x0A marks an index b-tree leaf.
    const QList<int> indexLeaves = pagesOfType(bytes, 0x0A);
    ASSERT_GT(indexLeaves.size(), 10);
    // The last index leaf belongs to one of the big indexes, which grew with the rows.
    writeFile(path, spoilPage(bytes, indexLeaves.last()));
    EXPECT_EQ(readAll(path), Code::IndexCorrupt);
    Table t;
    t.setTableName(path);
    t.open();
    // rebuildIndexes rebuilds the indexes from the rows. Afterwards all three orders read cleanly
    // and all 3000 rows are still there.
    t.rebuildIndexes();
    t.close();
    EXPECT_EQ(readAll(path), 0);
    t.open();
    EXPECT_EQ(t.recordCount(), 3000);
}

// The page where an SQL object of the file (table or index) starts.
int rootPage(const QString &path, const QString &name)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?", -1, &st, nullptr);
    const QByteArray utf8 = name.toUtf8();
    sqlite3_bind_text(st, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    // 0 when no object has that name, which the caller's check for a page above 1 catches. Page 1
    // holds the schema itself.
    const int page = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return page;
}

TEST(StorageDamage, ASpoiledOnePageIndexIsADamagedIndexAndASpoiledTableIsNot)
{
    // A few rows: every index fits on its root page, so the damaged page is the whole index.
    struct Case {
        const char *object;
        const char *index; // the order reading it
        int code;
        const char *intactIndex; // an order that opens for the repair; nullptr: none
    };
    // Objects are named as in the file: pk, ix_NameInd, ix_DayInd and data. For the primary index
    // the repair opens through DayInd; for a secondary it opens in primary order (""). A spoiled
    // data page is a damaged table, and no index rebuild repairs it.
    const QList<Case> cases = {
        {"pk", "", Code::IndexCorrupt, "DayInd"},
        {"ix_NameInd", "NameInd", Code::IndexCorrupt, ""},
        {"ix_DayInd", "DayInd", Code::IndexCorrupt, ""},
        {"data", "", Code::FileCorrupt, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.object);
        testsupport::TempFolder folder;
        const QString path = makeStock(folder, 3);
        const int page = rootPage(path, QString::fromLatin1(c.object));
        ASSERT_GT(page, 1);
        writeFile(path, spoilPage(contents(path), page));
        EXPECT_EQ(readAll(path), c.code);
        try {
            Table t;
            t.setTableName(path);
            t.setIndexName(QString::fromLatin1(c.index));
            t.open();
            // last() walks to the end of the spoiled order, so the damage is met while reading.
            t.last();
            ADD_FAILURE() << "the damage went unnoticed";
        } catch (const DbError &e) {
            EXPECT_EQ(e.code(), c.code);
            // Said in Thai as what it is; the engine's words go to the log only.
            EXPECT_EQ(e.message(),
                      c.code == Code::IndexCorrupt
                          ? QStringLiteral("ดัชนีของแฟ้ม Stock.DB เสียหาย กรุณาสร้างดัชนีใหม่ครับ")
                          : QStringLiteral("แฟ้ม Stock.DB เสียหาย กรุณาซ่อมแฟ้มครับ"));
        }
        // nullptr means no repair is tried; "" still opens in primary order.
        if (!c.intactIndex)
            continue;
        Table t;
        t.setTableName(path);
        t.setIndexName(QString::fromLatin1(c.intactIndex));
        t.open();
        t.rebuildIndexes();
        t.close();
        EXPECT_EQ(readAll(path), 0);
    }
}

TEST(StorageDamage, ASpoiledFreePageIsADamagedTableNotADamagedIndex)
{
    testsupport::TempFolder folder;
    const QString path = makeStock(folder, 2000);
    {
        Table t;
        t.setTableName(path);
        t.open();
        t.lockTable();
        t.first();
        // Deleting the current row moves to the next, so this removes rows from the front until
        // 200 remain, leaving many pages free.
        while (t.recordCount() > 200)
            t.deleteRecord();
        t.unlockTable();
    }
    QByteArray bytes = contents(path);
    // SQLite keeps the first freelist trunk page number big-endian at header offset 32; it is 0
    // when there are no free pages.
    const int trunk = int(qFromBigEndian<quint32>(bytes.constData() + 32));
    ASSERT_GT(trunk, 1) << "no free pages";
    writeFile(path, spoilPage(bytes, trunk));
    EXPECT_EQ(readAll(path), 0) << "reading never touches free pages";
    Table t;
    t.setTableName(path);
    t.open();
    t.lockTable();
    // Appending 2000 rows needs pages from the free list, so the spoiled trunk is met during a
    // write and must give FileCorrupt, not an index class.
    const int code = [&] {
        try {
            for (int i = 5000; i < 7000; ++i) {
                t.append();
                t.fieldByName(QStringLiteral("Code")).setAsInteger(i);
                t.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("ใหม่ %1").arg(i));
                t.post();
            }
        } catch (const DbError &e) {
            return e.code();
        }
        return 0;
    }();
    EXPECT_EQ(code, Code::FileCorrupt);
}

} // namespace

namespace {

// --- Engine failures as the user reads them --------------------------------------------------

namespace {

// A message for the user: Thai, ending as the program's messages end, naming the file, with
// no English but the file's name.
void expectThaiNaming(const QString &message, const QString &file)
{
    EXPECT_TRUE(message.contains(file)) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("ครับ"))) << message.toStdString();
    // The file name is the only Latin text allowed, so it is removed before looking for Latin
    // letters.
    QString rest = message;
    rest.remove(file);
    EXPECT_FALSE(rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
        << message.toStdString();
}

} // namespace

TEST(StorageEngineErrors, EachEngineResultHasItsClassAndAThaiMessage)
{
    const QString file = QStringLiteral("Return.DB");
    struct Case {
        int rc;
        int code;
        const char *text;
    };
    // Extended codes choose between classes: READONLY_ROLLBACK is FileBusy but plain READONLY is
    // ReadOnly; IOERR_SHORT_READ is FileCorrupt but IOERR_WRITE is General; CONSTRAINT_UNIQUE is
    // KeyViolation but NOTNULL is General.
    const Case cases[] = {
        {SQLITE_BUSY, Code::FileLocked, "แฟ้ม Return.DB กำลังถูกใช้งานจากเครื่องอื่น กรุณาลองใหม่อีกครั้งครับ"},
        {SQLITE_LOCKED_SHAREDCACHE, Code::FileLocked,
         "แฟ้ม Return.DB กำลังถูกใช้งานจากเครื่องอื่น กรุณาลองใหม่อีกครั้งครับ"},
        // Another workstation's hot journal met by a read-only connection: busy, not damaged.
        {SQLITE_READONLY_ROLLBACK, Code::FileBusy,
         "แฟ้ม Return.DB กำลังถูกใช้งานหรือรอการยกเลิกการบันทึกที่ค้างอยู่ กรุณาลองใหม่อีกครั้งครับ"},
        {SQLITE_READONLY, Code::ReadOnly,
         "แฟ้ม Return.DB เปิดได้แบบอ่านอย่างเดียว (แฟ้มหรือโฟลเดอร์ไม่ให้เขียน) จึงบันทึกข้อมูลไม่ได้ครับ"},
        {SQLITE_PERM, Code::ReadOnly, "ไม่มีสิทธิใช้แฟ้ม Return.DB กรุณาตรวจสิทธิของแฟ้มและโฟลเดอร์ครับ"},
        {SQLITE_FULL, Code::General,
         "ดิสก์ที่เก็บแฟ้ม Return.DB เต็ม บันทึกข้อมูลไม่ได้ กรุณาลบไฟล์ที่ไม่ใช้ออกก่อนครับ"},
        {SQLITE_CANTOPEN, Code::NoSuchTable, "เปิดแฟ้ม Return.DB ไม่ได้ (ไม่พบแฟ้มหรือเข้าถึงไม่ได้) ครับ"},
        {SQLITE_IOERR_WRITE, Code::General,
         "อ่านหรือเขียนแฟ้ม Return.DB ไม่ได้ (ดิสก์หรือเครือข่ายขัดข้อง) กรุณาลองใหม่อีกครั้งครับ"},
        {SQLITE_IOERR_SHORT_READ, Code::FileCorrupt,
         "แฟ้ม Return.DB เสียหาย (ข้อมูลในแฟ้มขาดหาย) กรุณาซ่อมแฟ้มครับ"},
        {SQLITE_CORRUPT, Code::FileCorrupt, "แฟ้ม Return.DB เสียหาย กรุณาซ่อมแฟ้มครับ"},
        {SQLITE_NOTADB, Code::HeaderCorrupt,
         "แฟ้ม Return.DB ไม่ใช่ตารางข้อมูลของโปรแกรม หรือหัวแฟ้มเสียหายครับ"},
        {SQLITE_CONSTRAINT_UNIQUE, Code::KeyViolation, "ข้อมูลซ้ำกับที่มีอยู่แล้วในแฟ้ม Return.DB ครับ"},
        {SQLITE_CONSTRAINT_NOTNULL, Code::General, "ข้อมูลไม่ครบตามที่แฟ้ม Return.DB กำหนดครับ"},
        {SQLITE_NOMEM, Code::General, "หน่วยความจำไม่พอ ทำงานกับแฟ้ม Return.DB ไม่ได้ครับ"},
        {SQLITE_ERROR, Code::General, "แฟ้ม Return.DB ทำงานผิดพลาดครับ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rc);
        // A null handle is passed, so the class and message here come from the result code and the
        // file name alone.
        const db::storage::EngineFailure failure =
            db::storage::classifyEngineFailure(nullptr, c.rc, file);
        EXPECT_EQ(failure.code, c.code);
        EXPECT_EQ(failure.message, QString::fromUtf8(c.text));
        expectThaiNaming(failure.message, file);
        // Only SQLITE_NOTADB may give HeaderCorrupt.
        if (c.rc != SQLITE_NOTADB) {
            EXPECT_NE(failure.code, Code::HeaderCorrupt) << "only an unreadable header is one";
        }
    }
    // The caller's class for busy files.
    EXPECT_EQ(db::storage::classifyEngineFailure(nullptr, SQLITE_BUSY, file, Code::FileBusy).code,
              Code::FileBusy);
}

TEST(StorageEngineErrors, RealFailuresReachTheUserInThai)
{
    testsupport::TempFolder folder;
    const QString stock = makeStock(folder, 3);
    // A write through a connection the engine opened read-only.
    sqlite3 *readOnly = db::sql::openConnection(stock, SQLITE_OPEN_READONLY);
    try {
        db::sql::execute(readOnly, QStringLiteral("DELETE FROM data"));
        ADD_FAILURE() << "a read-only connection wrote";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), Code::ReadOnly);
        expectThaiNaming(e.message(), QStringLiteral("Stock.DB"));
    }
    db::sql::close(readOnly);
    // A file that is not a database, and a database that is not a table of the program.
    const QString text = folder.file(QStringLiteral("Return.DB"));
    writeFile(text, QByteArray("This is not a table at all, just some words.\n").repeated(200));
    const QString foreign = folder.file(QStringLiteral("Foreign.DB"));
    {
        sqlite3 *db = db::sql::openConnection(foreign, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        db::sql::execute(db, QStringLiteral("CREATE TABLE data(x)"));
        db::sql::close(db);
    }
    // Plain text and a real SQLite file lacking the program's definition both give HeaderCorrupt
    // with the same notATableText message.
    for (const QString &path : {text, foreign}) {
        const QString name = QFileInfo(path).fileName();
        SCOPED_TRACE(name.toStdString());
        Table t;
        t.setTableName(path);
        try {
            t.open();
            ADD_FAILURE() << "opened";
        } catch (const DbError &e) {
            EXPECT_EQ(e.code(), Code::HeaderCorrupt);
            EXPECT_EQ(e.message(), db::storage::notATableText(name));
            expectThaiNaming(e.message(), name);
        }
    }
}

TEST(SchemaRegistry, FindsExactNamesThenTheLongestPerUnitSuffix)
{
    // Starting from clear() leaves only the registrar definitions, so the cases below meet just
    // these four added tables and those.
    db::SchemaRegistry::clear();
    db::SchemaRegistry::add(makeDef(QStringLiteral("Persons.DB"), {{"Id", FieldType::Long}}, 1));
    // The two flags are, in order, programTemplate and perUnit, as the template list below bears
    // out: SH.DB is a template and per unit, ASH.DB is per unit only, Track.DB is neither.
    db::SchemaRegistry::add(makeDef(QStringLiteral("SH.DB"), {{"Rectype", FieldType::Alpha, 1}}, 1),
                            true, true);
    db::SchemaRegistry::add(makeDef(QStringLiteral("ASH.DB"), {{"Other", FieldType::Long}}, 1),
                            false, true);
    db::SchemaRegistry::add(makeDef(QStringLiteral("Track.DB"), {{"Ref", FieldType::AutoInc}}, 1),
                            false);
    struct Case {
        const char *name;
        const char *found; // file name of the definition, "" = none
    };
    // "BASH.DB" ends with both ASH.DB and SH.DB, and the longer suffix wins. "Unit1SH.DB" finds
    // SH.DB by suffix in any case. Track.DB is not per unit, so it matches only by its exact name.
    // "SE.DB" matches nothing.
    const QList<Case> cases = {
        {"persons.db", "Persons.DB"}, {"Unit1SH.DB", "SH.DB"}, {"unit1sh.db", "SH.DB"},
        {"BASH.DB", "ASH.DB"},        {"SH.DB", "SH.DB"},      {"SE.DB", ""},
        {"Track.DB", "Track.DB"},
    };
    for (const Case &c : cases) {
        const db::TableDef *def = db::SchemaRegistry::find(QString::fromLatin1(c.name));
        EXPECT_EQ(def ? def->fileName : QString(), QString::fromLatin1(c.found)) << c.name;
    }
    // A second registration replaces the first instead of adding a template twice.
    db::SchemaRegistry::add(makeDef(QStringLiteral("PERSONS.DB"),
                                    {{"Id", FieldType::Long}, {"Name", FieldType::Alpha, 5}}, 1));
    // Among the templates: the libraries a test links register theirs too.
    QStringList templates;
    for (const db::TableDef &def : db::SchemaRegistry::templates()) {
        if (QStringList{"PERSONS.DB", "SH.DB", "ASH.DB", "Track.DB"}.contains(def.fileName))
            templates << def.fileName;
    }
    // PERSONS.DB shows the spelling of its replacement and appears once; ASH.DB and Track.DB were
    // added as non-templates.
    EXPECT_EQ(templates, (QStringList{"PERSONS.DB", "SH.DB"}));
    EXPECT_EQ(db::SchemaRegistry::find(QStringLiteral("Persons.DB"))->fields.size(), 2);
    // Tables added with add() do not survive clear().
    db::SchemaRegistry::clear();
    EXPECT_EQ(db::SchemaRegistry::find(QStringLiteral("Persons.DB")), nullptr);
}

} // namespace
