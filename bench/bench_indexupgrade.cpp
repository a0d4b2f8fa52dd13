// The first opening of a trade table made by an earlier version, which gives it the index
// this program defines and the file lacks: prints figures. Not a test.
//
//   bench_indexupgrade [--folder DIR] [--lines N] [--runs R] [--pause MS] [--skip-held]
//                      [--only CASE]
//
// "Purchase.DB" of N purchase lines (default 80,000) as an earlier version made it, without
// the stock-day index (ProdCodeDateGetInd), is made once; each run opens a fresh copy of it
// in a folder of its own with a cursor, in this process, where the farm tables are
// registered. The opening is timed (ms), and the file's indexes read afterwards tell whether
// the index was added. The other processes are workstations of the earlier version: this
// program on plain SQLite, each read a BEGIN, 200 rows from a random place by rowid and a
// COMMIT, with a busy timeout of 5 s, one read after the other (or MS ms apart).
//  1. first opening, alone;
//  2. first opening beside 3 readers: also their slowest read, and the reads that gave up
//     busy after the 5 s;
//  3. first opening beside a held read: one process keeps a read transaction open through
//     the whole opening while 2 others read as in 2;
//  4. first opening beside a held write: one process holds a write transaction (a row
//     updated) through the whole opening;
//  5. later opening: a fresh copy of the upgraded file opened.
// Each case runs R times (default 3); each figure is printed as min, median and max.
// --skip-held leaves out 3 and 4 (where another holds the file, an opening may wait out its
// lock), --only CASE runs one case. The files are made in DIR (a temporary folder unless
// given).

#include "bench/bulkrows.h"
#include "bench/datagen.h"
#include "bench/measure.h"

#include "db/errors.h"
#include "db/restructure.h"
#include "db/schema.h"
#include "db/storage.h"
#include "db/table.h"
#include "farmtables/farmtables.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace farmtables;

constexpr int Feeds = 20;
constexpr int Units = 4;
constexpr int RowsARead = 200;
constexpr int ChildBusyMs = 5000;

// --- The processes of the earlier version ----------------------------------------------------

// Blocks until the parent says "stop" or closes our input (it went away).
void waitForStop()
{
    char line[64];
    while (std::fgets(line, sizeof line, stdin))
        if (std::strncmp(line, "stop", 4) == 0)
            return;
}

void say(const char *text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// A plain SQLite connection to the table file, as the earlier version keeps one: with the
// text collations, which a write needs for the indexes that cover the text fields.
class Plain {
public:
    explicit Plain(const char *path)
    {
        if (sqlite3_open_v2(path, &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            std::printf("failed %s\n", sqlite3_errmsg(m_db));
            std::fflush(stdout);
            sqlite3_close(m_db);
            m_db = nullptr;
            return;
        }
        sqlite3_busy_timeout(m_db, ChildBusyMs);
        db::storage::registerCollations(m_db);
    }
    ~Plain()
    {
        sqlite3_finalize(m_read);
        sqlite3_close(m_db);
    }
    Plain(const Plain &) = delete;
    Plain &operator=(const Plain &) = delete;

    bool ok() const { return m_db != nullptr; }
    const char *error() const { return sqlite3_errmsg(m_db); }
    int exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

    qint64 lastRow()
    {
        sqlite3_stmt *st = nullptr;
        qint64 top = 0;
        if (sqlite3_prepare_v2(m_db, "SELECT max(rowid) FROM data", -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            top = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return top;
    }

    // RowsARead rows from `from` on; false when the file stayed busy or the read failed.
    bool readRows(qint64 from)
    {
        if (!m_read &&
            sqlite3_prepare_v2(m_db, "SELECT * FROM data WHERE rowid >= ?1 ORDER BY rowid LIMIT ?2",
                               -1, &m_read, nullptr) != SQLITE_OK)
            return false;
        sqlite3_bind_int64(m_read, 1, from);
        sqlite3_bind_int(m_read, 2, RowsARead);
        int rc;
        while ((rc = sqlite3_step(m_read)) == SQLITE_ROW)
            m_seen += sqlite3_column_int64(m_read, 0);
        sqlite3_reset(m_read);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_read = nullptr;
    qint64 m_seen = 0;
};

// Short read transactions until told to stop; then its slowest read (ms), its reads and
// those that gave up busy.
int reader(const char *path, int pauseMs)
{
    Plain db(path);
    if (!db.ok())
        return 1;
    const qint64 top = std::max<qint64>(1, db.lastRow() - RowsARead);
    bench::Rng rng{quint64(getpid())};
    std::atomic<bool> stop{false};
    std::thread watcher([&stop] {
        waitForStop();
        stop = true;
    });
    say("ready");
    double slowest = 0;
    long reads = 0, busy = 0;
    while (!stop) {
        const auto start = std::chrono::steady_clock::now();
        bool read = db.exec("BEGIN") == SQLITE_OK;
        read = read && db.readRows(1 + qint64(rng.unit() * double(top)));
        db.exec(read ? "COMMIT" : "ROLLBACK");
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        slowest = std::max(slowest, ms);
        ++reads;
        busy += read ? 0 : 1;
        if (pauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    watcher.join();
    std::printf("slowest %.3f reads %ld busy %ld\n", slowest, reads, busy);
    std::fflush(stdout);
    return 0;
}

// A read transaction kept open (its shared lock held) until told to stop.
int heldRead(const char *path)
{
    Plain db(path);
    if (!db.ok())
        return 1;
    if (db.exec("BEGIN") != SQLITE_OK || !db.readRows(1)) {
        std::printf("failed %s\n", db.error());
        return 1;
    }
    say("ready");
    waitForStop();
    db.exec("COMMIT");
    say("released");
    return 0;
}

// A write transaction (the file's reserved lock) held until told to stop, then undone.
int heldWrite(const char *path)
{
    Plain db(path);
    if (!db.ok())
        return 1;
    const std::string update = "UPDATE data SET \"" + fld::CreditTerm.toStdString() + "\" = \"" +
                               fld::CreditTerm.toStdString() +
                               "\" WHERE rowid = (SELECT min(rowid) FROM data)";
    if (db.exec("BEGIN IMMEDIATE") != SQLITE_OK || db.exec(update.c_str()) != SQLITE_OK) {
        std::printf("failed %s\n", db.error());
        return 1;
    }
    say("ready");
    waitForStop();
    db.exec("ROLLBACK");
    say("released");
    return 0;
}

int child(const char *role, const char *path, int pauseMs)
{
    if (std::strcmp(role, "reader") == 0)
        return reader(path, pauseMs);
    if (std::strcmp(role, "heldread") == 0)
        return heldRead(path);
    if (std::strcmp(role, "heldwrite") == 0)
        return heldWrite(path);
    return 2;
}

// One such process beside the opening: always stopped and reaped, also when the opening
// raises.
class Other {
public:
    Other(const QString &role, const QString &path, int pauseMs)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--child"), role, path, QString::number(pauseMs)});
    }
    ~Other() { reap(); }
    Other(const Other &) = delete;
    Other &operator=(const Other &) = delete;

    // Waits until it holds what it should (a minute at most); what it said instead when not.
    QByteArray ready()
    {
        QDeadlineTimer deadline(60000);
        while (!m_process.canReadLine()) {
            if (deadline.hasExpired() ||
                !m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
                return m_process.errorString().toUtf8();
        }
        const QByteArray line = m_process.readLine().trimmed();
        return line == "ready" ? QByteArray() : line;
    }
    void tellStop()
    {
        if (!m_told && m_process.state() != QProcess::NotRunning) {
            m_told = true;
            m_process.write("stop\n");
            m_process.waitForBytesWritten(1000);
            m_process.closeWriteChannel();
        }
    }
    // Its last line once it ended (a reader's figures).
    QByteArray reap()
    {
        if (m_reaped)
            return m_last;
        m_reaped = true;
        tellStop();
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished(-1);
        }
        const QList<QByteArray> lines = m_process.readAllStandardOutput().trimmed().split('\n');
        m_last = lines.isEmpty() ? QByteArray() : lines.last().trimmed();
        return m_last;
    }

private:
    QProcess m_process;
    bool m_told = false;
    bool m_reaped = false;
    QByteArray m_last;
};

// --- The opening --------------------------------------------------------------------------------

struct Options {
    QString folder;
    int lines = 80000;
    int runs = 3;
    int pauseMs = 0;
    bool skipHeld = false;
    int only = 0;
};

bool hasStockDayIndex(const QString &path)
{
    for (const db::IndexDef &ix : db::readIndexDefs(path))
        if (ix.name == ind::ProdCodeDateGetInd)
            return ix.fields == QStringList{fld::ProdCode, fld::DateGet, fld::Date};
    return false;
}

// The purchase lines of four years, a few not yet received; then the indexes as an earlier
// version made them.
void makeAged(const QString &path, int lines)
{
    bench::Rng rng(71);
    bench::Rows purchases(path, purchaseTableDef(File::Purchase));
    const double last = 46351; // 25 November 2569
    const double first = last - 365.0 * 4;
    for (int i = 0; i < lines; ++i) {
        const double date = first + double(i) * (last - first) / lines;
        const double amount = rng.between(10, 400);
        const bool received = i + 50 < lines;
        purchases.set(fld::Date, date)
            .set(fld::ProdCode, rng.between(1, Feeds))
            .set(fld::Amount, amount)
            .set(fld::PerAmount, amount)
            .set(fld::Paid, i % 10 < 3)
            .set(fld::GoInvt, true)
            .set(fld::TotalValue, amount * rng.between(300, 450))
            .set(fld::CreditTerm, rng.between(0, 60))
            .set(fld::DaysToGet, rng.between(0, 7))
            .set(fld::GetGoody, received)
            .set(fld::DateGet, received ? QVariant(date + rng.between(0, 3)) : QVariant())
            .set(fld::EndInUnit, rng.between(0, Units))
            .set(fld::ProcStatus, received ? ProcStatus::Posted : ProcStatus::NotYetIn)
            .set(fld::Remark, QStringLiteral("ร้านค้า %1").arg(rng.between(1, 40)));
        purchases.next();
    }
    purchases.finish();
    QList<db::IndexDef> indexes = db::readIndexDefs(path);
    indexes.removeIf([](const db::IndexDef &ix) { return ix.name == ind::ProdCodeDateGetInd; });
    db::replaceIndexes(path, indexes);
}

// A fresh copy of `source` in a folder of its own, so that nothing of an earlier run (the
// folder's lock file, its recovery check) is left to it.
QString freshCopy(const QString &root, const QString &name, const QString &source)
{
    const QString folder = QDir(root).filePath(name);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(File::Purchase);
    if (!QFile::copy(source, path))
        throw db::DbError(0, QStringLiteral("could not copy %1 to %2").arg(source, path));
    return path;
}

struct Opening {
    double ms = 0;
    bool added = false;
};

// A cursor opened on the file and closed again; its connection goes with it.
Opening openCursor(const QString &path)
{
    Opening o;
    {
        db::Table table;
        table.setDatabaseName(QFileInfo(path).absolutePath());
        table.setTableName(File::Purchase);
        QElapsedTimer timer;
        timer.start();
        table.open();
        o.ms = double(timer.nsecsElapsed()) / 1e6;
        table.close();
    }
    o.added = hasStockDayIndex(path);
    return o;
}

// Starts the others and waits until each is reading or holds its lock.
std::vector<std::unique_ptr<Other>> startOthers(const QStringList &roles, const QString &path,
                                                int pauseMs)
{
    std::vector<std::unique_ptr<Other>> others;
    for (const QString &role : roles)
        others.push_back(std::make_unique<Other>(role, path, pauseMs));
    for (size_t i = 0; i < others.size(); ++i) {
        const QByteArray said = others[i]->ready();
        if (!said.isEmpty())
            throw db::DbError(0, QStringLiteral("the %1 process did not start: %2")
                                     .arg(roles[qsizetype(i)], QString::fromUtf8(said)));
    }
    return others;
}

struct ReaderFigures {
    double slowest = 0;
    double reads = 0;
    double busy = 0;
};

// Stops every other process at once (the readers' last read ends with the opening), then
// sums up the readers' lines.
ReaderFigures stopOthers(std::vector<std::unique_ptr<Other>> &others)
{
    for (auto &other : others)
        other->tellStop();
    ReaderFigures f;
    for (auto &other : others) {
        double slowest = 0;
        long reads = 0, busy = 0;
        if (std::sscanf(other->reap().constData(), "slowest %lf reads %ld busy %ld", &slowest,
                        &reads, &busy) == 3) {
            f.slowest = std::max(f.slowest, slowest);
            f.reads += double(reads);
            f.busy += double(busy);
        }
    }
    return f;
}

// The figures of one case over its runs.
struct Figures {
    std::vector<double> opening, slowest, reads, busy;
    int added = 0;
};

// Times in ms with a decimal, counts whole.
void printFigure(const char *what, std::vector<double> values, bool ms)
{
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    const double median = values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
    const int decimals = ms ? 1 : 0;
    std::printf("  %-30s %10.*f %10.*f %10.*f%s\n", what, decimals, values.front(), decimals,
                median, decimals, values.back(), ms ? " ms" : "");
}

void printCase(const char *title, const Figures &f, bool withReaders)
{
    std::printf("%s\n", title);
    printFigure("opening", f.opening, true);
    std::printf("  %-30s %10d of %zu runs\n", "index added", f.added, f.opening.size());
    if (withReaders) {
        printFigure("readers' slowest read", f.slowest, true);
        printFigure("reads meanwhile", f.reads, false);
        printFigure("reads given up busy", f.busy, false);
    }
    std::fflush(stdout);
}

// A first opening of a fresh copy of the aged file beside processes of the earlier version
// in `roles`; readers' figures when there are readers.
Figures firstOpenings(const Options &o, const QString &root, const QString &aged, int number,
                      const QStringList &roles)
{
    Figures f;
    for (int run = 0; run < o.runs; ++run) {
        const QString path =
            freshCopy(root, QStringLiteral("case%1-run%2").arg(number).arg(run), aged);
        Opening opening;
        ReaderFigures readers;
        {
            std::vector<std::unique_ptr<Other>> others = startOthers(roles, path, o.pauseMs);
            opening = openCursor(path);
            readers = stopOthers(others);
        }
        f.opening.push_back(opening.ms);
        f.added += opening.added ? 1 : 0;
        if (roles.contains(QStringLiteral("reader"))) {
            f.slowest.push_back(readers.slowest);
            f.reads.push_back(readers.reads);
            f.busy.push_back(readers.busy);
        }
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
    }
    return f;
}

// Timed here as the first openings are, on a fresh copy of the upgraded file in a folder of
// its own: the cost of every opening once the file carries the index, without the start of a
// process, which is no part of it.
Figures laterOpenings(const Options &o, const QString &root, const QString &aged)
{
    const QString upgraded = freshCopy(root, QStringLiteral("upgraded"), aged);
    openCursor(upgraded);
    Figures f;
    for (int run = 0; run < o.runs; ++run) {
        const QString path = freshCopy(root, QStringLiteral("case5-run%1").arg(run), upgraded);
        const Opening opening = openCursor(path);
        f.opening.push_back(opening.ms);
        f.added += opening.added ? 1 : 0;
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
    }
    return f;
}

Options parse(const QStringList &args)
{
    const bench::Options options(args);
    Options o;
    o.folder = options.value(QStringLiteral("--folder"));
    o.lines = std::max(1, options.number(QStringLiteral("--lines"), o.lines));
    o.runs = std::max(1, options.number(QStringLiteral("--runs"), o.runs));
    o.pauseMs = std::max(0, options.number(QStringLiteral("--pause"), o.pauseMs));
    o.skipHeld = options.has(QStringLiteral("--skip-held"));
    o.only = options.number(QStringLiteral("--only"), 0);
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0)
        return child(argv[2], argv[3], argc > 4 ? std::atoi(argv[4]) : 0);
    QCoreApplication app(argc, argv);
    const Options o = parse(app.arguments());
    QTemporaryDir temporary;
    const QString root = o.folder.isEmpty() ? temporary.path() : o.folder;
    const auto runs = [&o](int number) {
        return (o.only == 0 || o.only == number) && !(o.skipHeld && (number == 3 || number == 4));
    };
    try {
        QDir().mkpath(root);
        const QString agedFolder = QDir(root).filePath(QStringLiteral("aged"));
        QDir(agedFolder).removeRecursively();
        QDir().mkpath(agedFolder);
        const QString aged = QDir(agedFolder).filePath(File::Purchase);
        QElapsedTimer made;
        made.start();
        makeAged(aged, o.lines);
        std::printf("%s of %d lines without %s, made in %.1f s (%.1f MB); runs a case: %d, "
                    "readers' pause: %d ms (load %s)\n",
                    qPrintable(File::Purchase), o.lines, qPrintable(ind::ProdCodeDateGetInd),
                    made.elapsed() / 1000.0, QFileInfo(aged).size() / 1048576.0, o.runs, o.pauseMs,
                    qPrintable(bench::loadAverage()));
        if (hasStockDayIndex(aged))
            throw db::DbError(0, QStringLiteral("the aged file carries the index"));
        std::printf("  %-30s %10s %10s %10s\n", "", "min", "median", "max");
        const QString shortReads = QStringLiteral("reader");
        if (runs(1))
            printCase("1. first opening, alone", firstOpenings(o, root, aged, 1, {}), false);
        if (runs(2))
            printCase("2. first opening beside 3 readers",
                      firstOpenings(o, root, aged, 2, {shortReads, shortReads, shortReads}), true);
        if (runs(3))
            printCase("3. first opening beside a held read (and 2 readers)",
                      firstOpenings(o, root, aged, 3,
                                    {QStringLiteral("heldread"), shortReads, shortReads}),
                      true);
        if (runs(4))
            printCase("4. first opening beside a held write",
                      firstOpenings(o, root, aged, 4, {QStringLiteral("heldwrite")}), false);
        if (runs(5))
            printCase("5. later opening (the index there)", laterOpenings(o, root, aged), false);
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "bench_indexupgrade: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
