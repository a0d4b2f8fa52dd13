// Stress run of the table layer's locks: several processes update the same rows under record
// locks, take the table write lock and append, all on one table, for a set time. Prints
// figures; not a test.
//
//   bench_dbstress [--seconds S] [--processes P] [--folder DIR]
//
// Each worker waits with the program's default retry settings (TimeOutRound 10, zqTimeOut
// 20: up to 10 more attempts with random pauses below 20 ms). Printed: lost updates (must be
// 0), refusals (a wait that ran out), other failures (must be 0) and the longest wait for
// the table write lock (must stay within the retry bound).

#include "bench/measure.h"
#include "core/global.h"
#include "core/retry.h"
#include "core/zqutil.h"
#include "db/errors.h"
#include "db/retry.h"
#include "db/schema.h"
#include "db/storage.h"
#include "db/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// Rows 1 to 20 are made by makeTable and updated by every worker. TimeOutRound and ZqTimeOut go to
// both the lock waiter and the context, and main uses them for the wait bound.
constexpr int SharedRows = 20;
constexpr int TimeOutRound = 10;
constexpr int ZqTimeOut = 20'000'000; // as the program keeps it: ms x 1,000,000
const QString Id = QStringLiteral("Id");
const QString Counter = QStringLiteral("Counter");
const QString Worker = QStringLiteral("Worker");

// One worker's counts. They are printed as one result line, and main adds them up. increments is
// kept per row so main can compare each row's stored Counter with what was reported.
struct Tally {
    std::map<int, long> increments; // by shared row id
    long updates = 0;
    long tableLocks = 0;
    long appends = 0;
    long refusals = 0;      // of record locks, posts and appends: the wait ran out
    long tableRefusals = 0; // of the table write lock
    long failures = 0;
    double longestTableWaitMs = 0;
};

// Looks the row up by its key Id. If the row is missing, it throws RecordNotFound, which the
// worker's catch sorts with isBusy like any other DbError.
void increment(db::Table &t, int id)
{
    if (!t.findKey({id}))
        throw db::DbError(db::ErrorCode::RecordNotFound, QStringLiteral("row %1 missing").arg(id));
    t.edit(); // takes the record lock, waiting, and reads the row under it
    t.fieldByName(Counter).setAsInteger(t.fieldByName(Counter).asInteger() + 1);
    t.post();
}

void append(db::Table &t, int worker, int &next)
{
    t.append();
    // New ids start at 1000 + worker × 1,000,000: worker 3's eighth append gets 3,001,007. That
    // keeps them clear of shared ids 1 to 20 and of other workers' ranges while next stays below
    // 999,000.
    t.fieldByName(Id).setAsInteger(1000 + worker * 1'000'000 + next++);
    t.fieldByName(Counter).setAsInteger(0);
    t.fieldByName(Worker).setAsInteger(worker);
    t.post();
}

int runWorker(const QString &path, int worker, int seconds)
{
    // Installs this process's lock waiter. Each lock attempt is run through retryWithSettings with
    // the same settings as the table write lock, so record locks and posts wait the same way.
    db::setLockWaiter([](const std::function<bool(int)> &attempt) {
        return core::retryWithSettings(TimeOutRound, ZqTimeOut, core::RetryKind::FileOpen, attempt);
    });
    // A context of its own, with the settings passed to TableWriteLock directly.
    core::GlobalContext context;
    context.TimeOutRound = TimeOutRound;
    context.zqTimeOut = ZqTimeOut;
    db::Table t;
    t.setTableName(path);
    t.open();
    Tally tally;
    int next = 0;
    // Seeded from the worker number (worker 1 gives 7936), so each process draws its own choices
    // and a rerun repeats them.
    QRandomGenerator random(quint32(worker * 7919 + 17));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        // A pick of 0–69 (70%) is an increment under a record lock. 70–84 (15%) takes the table
        // write lock for an increment plus an append. 85–99 (15%) is a plain append.
        const int pick = int(random.bounded(100));
        try {
            if (pick < 70) {
                const int id = 1 + int(random.bounded(SharedRows));
                increment(t, id);
                ++tally.increments[id];
                ++tally.updates;
            } else if (pick < 85) {
                QElapsedTimer waited;
                waited.start();
                // The program's one lock path: the waiting mark, the retries, one change.
                ZqUtil::TableWriteLock lock(t, context);
                // Recorded before the locked() test, so a wait that ended in refusal also counts
                // toward the longest wait.
                tally.longestTableWaitMs =
                    std::max(tally.longestTableWaitMs, waited.nsecsElapsed() / 1e6);
                if (!lock.locked()) {
                    ++tally.tableRefusals;
                    continue;
                }
                const int id = 1 + int(random.bounded(SharedRows));
                increment(t, id);
                append(t, worker, next);
                lock.commit(); // counted only once it landed: a failed change is rolled back
                // The tallies come after commit, so a change that threw before landing is counted
                // only in the catch.
                ++tally.increments[id];
                ++tally.tableLocks;
                ++tally.appends;
            } else {
                append(t, worker, next);
                ++tally.appends;
            }
        } catch (const db::DbError &e) {
            // cancel drops an edit or append the throw left open, so the next pick starts without
            // it.
            t.cancel();
            // Busy errors, where a wait ran out, are refusals. Any other DbError is a failure and
            // is always printed.
            if (db::isBusy(e)) {
                ++tally.refusals;
                if (qEnvironmentVariableIsSet("STRESS_DEBUG"))
                    std::fprintf(stderr, "refused %d: %s\n", pick, qPrintable(e.message()));
            } else {
                ++tally.failures;
                std::fprintf(stderr, "worker %d: %s\n", worker, qPrintable(e.message()));
            }
        }
    }
    // The layout is "result", then seven numbers in this order, then id:count pairs. Main reads
    // them by position, so this order must match its parsing.
    QStringList line{QStringLiteral("result"),
                     QString::number(tally.updates),
                     QString::number(tally.tableLocks),
                     QString::number(tally.appends),
                     QString::number(tally.refusals),
                     QString::number(tally.failures),
                     QString::number(tally.longestTableWaitMs, 'f', 1),
                     QString::number(tally.tableRefusals)};
    for (const auto &[id, count] : tally.increments)
        line << QStringLiteral("%1:%2").arg(id).arg(count);
    std::printf("%s\n", qPrintable(line.join(QLatin1Char(' '))));
    return 0;
}

// Creates the table with Id as its one key field and seeds the shared rows with Counter 0. This
// happens before any worker starts.
QString makeTable(const QString &folder)
{
    db::TableDef def;
    def.fileName = QStringLiteral("Stress.DB");
    def.fields = {db::makeField(Id, db::FieldType::Long),
                  db::makeField(Counter, db::FieldType::Long),
                  db::makeField(Worker, db::FieldType::Long)};
    def.keyFieldCount = 1;
    const QString path = QDir(folder).filePath(def.fileName);
    db::storage::createTableFile(path, def);
    db::Table t;
    t.setTableName(path);
    t.open();
    for (int id = 1; id <= SharedRows; ++id) {
        t.append();
        t.fieldByName(Id).setAsInteger(id);
        t.fieldByName(Counter).setAsInteger(0);
        t.fieldByName(Worker).setAsInteger(0);
        t.post();
    }
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::Options options(app.arguments());
    const int seconds = options.number(QStringLiteral("--seconds"), 20);
    if (options.has(QStringLiteral("--worker")))
        return runWorker(options.value(QStringLiteral("--worker")),
                         options.number(QStringLiteral("--index"), 1), seconds);

    const int processes = options.number(QStringLiteral("--processes"), 4);
    QTemporaryDir temporary;
    // The temporary folder is made even when --folder is given. Only the one that is used gets the
    // table.
    const QString folder = options.value(QStringLiteral("--folder"), temporary.path());
    QDir().mkpath(folder);
    const QString path = makeTable(folder);

    std::vector<std::unique_ptr<QProcess>> workers;
    // Every worker is started before any is waited for, so they all run at once for the same
    // number of seconds.
    for (int i = 1; i <= processes; ++i) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(app.applicationFilePath(),
                       {QStringLiteral("--worker"), path, QStringLiteral("--index"),
                        QString::number(i), QStringLiteral("--seconds"), QString::number(seconds)});
        workers.push_back(std::move(process));
    }
    Tally total;
    bool complete = true;
    for (auto &process : workers) {
        process->waitForFinished(-1);
        const QStringList parts =
            QString::fromUtf8(process->readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        // A worker that exited non-zero, or whose output does not start with "result", marks the
        // run incomplete, and its counts are left out.
        if (process->exitCode() != 0 || parts.value(0) != QLatin1String("result")) {
            complete = false;
            continue;
        }
        total.updates += parts.value(1).toLong();
        total.tableLocks += parts.value(2).toLong();
        total.appends += parts.value(3).toLong();
        total.refusals += parts.value(4).toLong();
        total.failures += parts.value(5).toLong();
        total.longestTableWaitMs = std::max(total.longestTableWaitMs, parts.value(6).toDouble());
        total.tableRefusals += parts.value(7).toLong();
        for (qsizetype i = 8; i < parts.size(); ++i) {
            // "7:42" adds 42 to row 7's reported increments.
            const QStringList pair = parts.at(i).split(QLatin1Char(':'));
            total.increments[pair.value(0).toInt()] += pair.value(1).toLong();
        }
    }

    // What the file holds against what the workers reported as done.
    long lost = 0;
    long extra = 0;
    db::Table t;
    t.setTableName(path);
    t.open();
    for (int id = 1; id <= SharedRows; ++id) {
        t.findKey({id});
        const long stored = t.fieldByName(Counter).asInteger();
        const long reported = total.increments[id];
        if (qEnvironmentVariableIsSet("STRESS_DEBUG"))
            std::fprintf(stderr, "row %d stored %ld reported %ld\n", id, stored, reported);
        // Lost means a row holds fewer increments than were reported, for example reported 120 and
        // stored 118 gives 2. Extra means the opposite: stored increments that no worker reported.
        lost += std::max(0L, reported - stored);
        extra += std::max(0L, stored - reported);
    }
    // Rows beyond the 20 shared ones were all appended by workers.
    const long appended = long(t.recordCount()) - SharedRows;
    // The bound of one table-lock wait: TimeOutRound attempts, pauses below zqTimeOut ms.
    const double boundMs = TimeOutRound * (ZqTimeOut / 1e6);
    std::printf("stress: %d processes, %d s, one table of %d shared rows\n", processes, seconds,
                SharedRows);
    std::printf("  record-lock updates      %ld\n", total.updates);
    std::printf("  table-lock changes       %ld\n", total.tableLocks);
    std::printf("  appends                  %ld (rows found %ld)\n", total.appends, appended);
    // The figure adds lost increments to any difference, either way, between appends reported and
    // rows found.
    std::printf("  lost updates             %ld (bar 0)%s\n",
                lost + std::labs(appended - total.appends),
                lost == 0 && appended == total.appends ? "" : "  FAILED");
    std::printf("  updates not reported     %ld\n", extra);
    std::printf("  refusals                 %ld record / write, %ld table lock\n", total.refusals,
                total.tableRefusals);
    std::printf("  other failures           %ld (bar 0)%s\n", total.failures,
                total.failures == 0 ? "" : "  FAILED");
    std::printf("  longest table-lock wait  %.1f ms (bound %.0f ms of pauses)%s\n",
                total.longestTableWaitMs, boundMs,
                total.longestTableWaitMs <= boundMs ? "" : "  OVER");
    if (!complete)
        std::printf("  a worker did not finish  FAILED\n");
    // The exit status is 1 for an incomplete worker, lost increments or other failures. A wait
    // over the bound and an append mismatch are only printed.
    return complete && lost == 0 && total.failures == 0 ? 0 : 1;
}
