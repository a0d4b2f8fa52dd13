// Table layer benchmark: prints figures and whether each bar is met. Not a test.
//
//   bench_db [--folder DIR] [--scale F] [--only CASES]
//
// CASES picks some of the cases by letter ("ad"), for profiling one at a time. Each case runs
// three times; the fastest time is printed with the first run's memory. The data (a breeding
// unit of 15,000 animals and 500,000 events, 100,000 purchases and 50,000 products, all scaled
// by F) is generated into DIR (a temporary folder unless given) by a child process, so that the
// peak memory printed here belongs to the measured cases.

#include "bench/datagen.h"
#include "bench/measure.h"

#include "core/global.h"
#include "core/zqutil.h"
#include "db/errors.h"
#include "db/query.h"
#include "db/storage.h"
#include "db/table.h"
#include "farmtables/farmtables.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using bench::cpuSeconds;
using bench::currentRssKb;
using bench::mb;
using bench::peakRssKb;

constexpr int Headers = 15000;
constexpr int Events = 500000;
constexpr int Purchases = 100000;
constexpr int Products = 50000;
// Nearest, Appends and Locates are the fixed loop counts of cases (c), (d) and (e) and are not
// scaled. Rounds is how many times main runs each chosen case.
constexpr int Nearest = 10000;
constexpr int Appends = 100000;
constexpr int Locates = 1000;
constexpr int Rounds = 3;

// One run's results. The body passed to measure fills items and checksum, and measure fills the
// rest. items is the divisor of the rate that print shows, and best in main treats items == 0 as
// "nothing kept yet". checksum adds up the values read, so main can compare (a) with (b).
struct Figures {
    const char *name;
    double seconds = 0;
    double cpu = 0; // processor time of this process, which other load on the machine spares
    long items = 0;
    // Readings from currentRssKb and peakRssKb, turned into MB by mb only when printed.
    long rssBefore = 0;
    long rssAfter = 0;
    long peak = 0;
    double checksum = 0;
};

void print(const Figures &f, const char *unit)
{
    // The rate is items over wall-clock seconds: 500,000 events in 0.25 s prints 2000000 events/s.
    std::printf("%-44s %7.3f s (cpu %6.3f s) %9.0f %s/s   RSS %6.1f -> %6.1f MB   peak %6.1f MB\n",
                f.name, f.seconds, f.cpu, f.items / f.seconds, unit, mb(f.rssBefore),
                mb(f.rssAfter), mb(f.peak));
    // Flushed after every line, so each figure shows as soon as it is printed, even when stdout is
    // a pipe or file.
    std::fflush(stdout);
}

// Runs body once between two readings of wall clock, process CPU time and resident memory. RSS
// before is taken ahead of both clocks, so its cost is not timed. The peak is read after the body,
// not reset here, so it is the value peakRssKb reports at that point.
template <typename Body> Figures measure(const char *name, Body body)
{
    Figures f;
    f.name = name;
    f.rssBefore = currentRssKb();
    QElapsedTimer timer;
    const double cpuStart = cpuSeconds();
    timer.start();
    body(f);
    f.seconds = timer.nsecsElapsed() / 1e9;
    f.cpu = cpuSeconds() - cpuStart;
    f.rssAfter = currentRssKb();
    f.peak = peakRssKb();
    return f;
}

// (a) Every animal and its events through the cursor's master-detail link.
Figures walkTables(const QString &folder, const QString &unit, std::vector<long> &rssSamples)
{
    return measure("(a) master-detail walk through db::Table", [&](Figures &f) {
        db::Table head;
        head.setDatabaseName(folder);
        head.setTableName(unit + "SH.DB");
        head.setReadOnly(true);
        head.open();
        db::Table events;
        events.setDatabaseName(folder);
        events.setTableName(unit + "SE.DB");
        events.setReadOnly(true);
        events.setIndexName("StandardInd");
        // The event cursor is tied to the head cursor through SowRef. The index is set before
        // open(). After each head.next(), events.first() to eof() covers only the current animal's
        // events, which is what the inner loop counts.
        events.setMasterSource(&head);
        events.setMasterFields("SowRef");
        events.open();

        // The field handles are looked up once, before both loops. Inside the loops they read
        // whatever record their table is on, so the walk does no lookups by name.
        db::Field sowId = head.fieldByName("SowID");
        db::Field status = head.fieldByName("Status");
        db::Field sowRef = head.fieldByName("SowRef");
        db::Field parity = events.fieldByName("Parity");
        db::Field date = events.fieldByName("EventDate");
        db::Field code = events.fieldByName("EventNum");
        db::Field f1 = events.fieldByName("F1");
        db::Field f2 = events.fieldByName("F2");
        const int total = head.recordCount();
        int done = 0;
        for (head.first(); !head.eof(); head.next()) {
            // The same columns as (b), added up the same way, so equal checksums show that both
            // walks read the same rows and values.
            f.checksum += sowId.asString().size() + status.asInteger() + sowRef.asInteger();
            for (events.first(); !events.eof(); events.next()) {
                f.checksum += parity.asInteger() + date.asFloat() + code.asInteger() +
                              f1.asString().size() + f2.asString().size();
                ++f.items;
            }
            // Samples RSS at each quarter of the head records. With 15,000 heads that is after
            // every 3,750th, giving four samples. Main compares the first sample with the last.
            if (++done % (total / 4) == 0)
                rssSamples.push_back(currentRssKb());
        }
    });
}

// -1 tells SQLite the SQL text ends at its null byte. If preparing fails, the connection's error
// code and the SQL go to raiseSqlite.
sqlite3_stmt *prepare(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        db::storage::raiseSqlite(db, sqlite3_errcode(db), sql);
    return statement;
}

// Builds an ORDER BY list from an index definition. Each field becomes the storage layer's key
// expression, case-insensitive when the index says so, and rowid comes last, so rows with equal
// keys still come in a fixed order. A two-field index gives "k1, k2, rowid".
QString orderBy(const db::TableDef &def, const db::IndexDef &index)
{
    QStringList parts;
    for (const QString &name : index.fields)
        parts << db::storage::keyExpression(
            *def.field(name), index.options.testFlag(db::IndexOption::CaseInsensitive));
    return parts.join(", ") + ", rowid";
}

// (b) The same walk written by hand: two prepared statements on the same indexes.
Figures walkSqlite(const QString &folder, const QString &unit)
{
    return measure("(b) the same walk, prepared SQLite statements", [&](Figures &f) {
        const QString headPath = QDir(folder).filePath(unit + "SH.DB");
        const QString eventPath = QDir(folder).filePath(unit + "SE.DB");
        // The definitions are read from the files themselves, so the order and key expressions
        // match what the cursor uses on the same index.
        const db::TableDef headDef = db::storage::readDefinition(headPath);
        const db::TableDef eventDef = db::storage::readDefinition(eventPath);
        sqlite3 *headDb = db::sql::openConnection(headPath, SQLITE_OPEN_READONLY);
        // One read-only connection per file, as the two cursors in (a) each open their own table.
        sqlite3 *eventDb = db::sql::openConnection(eventPath, SQLITE_OPEN_READONLY);
        // The same page cache the cursor's connections get.
        db::sql::execute(headDb, "PRAGMA cache_size=-16384");
        // A negative cache_size is in KiB, so -16384 gives each connection 16 MiB of page cache.
        db::sql::execute(eventDb, "PRAGMA cache_size=-16384");
        sqlite3_stmt *heads = prepare(headDb, "SELECT SowID, Status, SowRef FROM data ORDER BY " +
                                                  orderBy(headDef, headDef.primaryIndex()));
        const db::IndexDef standard = *eventDef.index("StandardInd");
        const QString refKey = db::storage::keyExpression(*eventDef.field("RefNo"), true);
        // The event query runs once per head, with that head's reference bound as ?1 and compared
        // through the case-insensitive key expression.
        sqlite3_stmt *events =
            prepare(eventDb, "SELECT Parity, EventDate, EventNum, F1, F2 FROM data WHERE " +
                                 refKey + " = ?1 ORDER BY " + orderBy(eventDef, standard));
        while (sqlite3_step(heads) == SQLITE_ROW) {
            // The text is turned into a QString from its UTF-8 bytes, as the cursor's asString
            // hands out QStrings, so both walks pay for that conversion.
            const QString id =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(heads, 0)),
                                  sqlite3_column_bytes(heads, 0));
            const int ref = sqlite3_column_int(heads, 2);
            f.checksum += id.size() + sqlite3_column_int(heads, 1) + ref;
            sqlite3_bind_int(events, 1, ref);
            while (sqlite3_step(events) == SQLITE_ROW) {
                const QString v1 = QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(events, 3)),
                    sqlite3_column_bytes(events, 3));
                const QString v2 = QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(events, 4)),
                    sqlite3_column_bytes(events, 4));
                // Column numbers follow the select list: 0 Parity, 1 EventDate, 2 EventNum, 3 F1,
                // 4 F2.
                f.checksum += sqlite3_column_int(events, 0) + sqlite3_column_double(events, 1) +
                              sqlite3_column_int(events, 2) + v1.size() + v2.size();
                ++f.items;
            }
            // The reset after each head lets the next pass bind a new ?1 and step the statement
            // from the start again.
            sqlite3_reset(events);
        }
        // The statements are finalized before their connections are closed.
        sqlite3_finalize(events);
        sqlite3_finalize(heads);
        db::sql::close(eventDb);
        db::sql::close(headDb);
    });
}

// (c) FindNearest on the two-field index ProdCode;Date.
Figures findNearest(const QString &folder)
{
    return measure("(c) FindNearest on ProdCode;Date", [&](Figures &f) {
        db::Table purchases;
        purchases.setDatabaseName(folder);
        purchases.setTableName(farmtables::File::Purchase);
        purchases.setReadOnly(true);
        purchases.setIndexName("ProdCodeDateInd");
        purchases.open();
        db::Field number = purchases.fieldByName("PurchaseNo");
        bench::Rng rng(11);
        for (int i = 0; i < Nearest; ++i) {
            // The key values follow the index order ProdCode;Date: a code from 1 to 2000, and a
            // second value from the 3,651 values starting at 42005. The seed is fixed, so every
            // round seeks the same keys.
            purchases.findNearest({rng.between(1, 2000), 42005 + rng.between(0, 3650)});
            // Reads PurchaseNo of whatever record findNearest left the cursor on.
            f.checksum += number.asInteger();
            ++f.items;
        }
    });
}

// (d) Appends under one table write lock.
Figures append(const QString &folder)
{
    // The empty table file is created before measure starts, so creating it is not timed.
    const QString path = QDir(folder).filePath("PurchaseNew.DB");
    db::TableDef def = bench::purchaseDef();
    def.fileName = "PurchaseNew.DB";
    db::storage::createTableFile(path, def);
    return measure("(d) append under one table write lock", [&](Figures &f) {
        db::Table table;
        table.setDatabaseName(folder);
        table.setTableName("PurchaseNew.DB");
        table.open();
        std::vector<db::Field> fields;
        // Handles are taken by position. The append loop fills fields 1 onward from the same
        // positions of the generated row, and field 0 gets no value here.
        for (int i = 0; i < table.fieldCount(); ++i)
            fields.push_back(table.field(i));
        bench::Rng rng(12);
        // The one way a change locks its table: the guard, committed whole.
        ZqUtil::TableWriteLock lock(table);
        // If the guard could not lock, the case throws FileLocked. Main's catch prints that as a
        // table error and exits with 1.
        if (!lock.locked())
            throw db::DbError(db::ErrorCode::FileLocked, QStringLiteral("table busy"));
        for (int i = 0; i < Appends; ++i) {
            const QVariantList row = bench::purchaseRow(rng, 2000, 60);
            table.append();
            for (size_t c = 1; c < fields.size(); ++c)
                fields[c].setValue(row[int(c)]);
            table.post();
            ++f.items;
        }
        // The guard is committed once, after all 100,000 posts. The checksum is the record count
        // that follows.
        lock.commit();
        f.checksum = table.recordCount();
    });
}

// (e) Case-insensitive Locate of a 30-character name.
Figures locate(const QString &folder, int productCount)
{
    return measure("(e) case-insensitive Locate, 30-char name", [&](Figures &f) {
        db::Table products;
        products.setDatabaseName(folder);
        products.setTableName(farmtables::File::Product);
        products.setReadOnly(true);
        products.open();
        db::Field code = products.fieldByName("ProdCode");
        bench::Rng rng(13);
        for (int i = 0; i < Locates; ++i) {
            // The wanted name is upper-cased, so it matches only through the CaseInsensitive
            // option. The checksum counts locates that land on a row whose ProdCode is the drawn
            // number, out of 1,000.
            const int wanted = rng.between(1, productCount);
            if (products.locate("ProdName", {bench::productName(wanted).toUpper()},
                                db::LocateOption::CaseInsensitive) &&
                code.asInteger() == wanted)
                f.checksum += 1;
            ++f.items;
        }
    });
}

// The child-process side of main. It prints its own peak memory, and its return value becomes the
// child's exit code, which main checks.
int generate(const QString &folder, double scale)
{
    QElapsedTimer timer;
    timer.start();
    bench::makeBreedingUnit(folder, "Unit1", int(Headers * scale), int(Events * scale));
    bench::makePurchases(folder, int(Purchases * scale));
    bench::makeProducts(folder, int(Products * scale));
    std::printf("generated in %.1f s (generator peak %.1f MB)\n", timer.elapsed() / 1000.0,
                mb(peakRssKb()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::Options options(app.arguments());
    const double scale = options.value(QStringLiteral("--scale"), QStringLiteral("1")).toDouble();
    QString folder = options.value(QStringLiteral("--folder"));
    // --generate is the mode that main uses when it starts itself as the generator child.
    const bool generateOnly = options.has(QStringLiteral("--generate"));
    const QString only = options.value(QStringLiteral("--only"), QStringLiteral("abcde"));
    // A workstation's network settings as the program writes them at first start: with no
    // attempts at all the table write lock is never tried.
    core::globalContext().TimeOutRound = 10;
    core::globalContext().zqTimeOut = 20'000'000;
    try {
        if (generateOnly)
            return generate(folder, scale);

        // The temporary folder is held until main returns, when QTemporaryDir removes it. It is
        // only made when no --folder was given.
        std::unique_ptr<QTemporaryDir> temporary;
        if (folder.isEmpty()) {
            temporary = std::make_unique<QTemporaryDir>();
            folder = temporary->path();
        }
        QDir().mkpath(folder);
        // When Unit1SE.DB already exists in the folder, generation is skipped and the data found
        // there is used as it stands.
        if (!QFileInfo::exists(QDir(folder).filePath("Unit1SE.DB"))) {
            QProcess generator;
            generator.setProcessChannelMode(QProcess::ForwardedChannels);
            // The child is this same program with --generate. Its output is forwarded here. Main
            // waits for it with no time limit and stops if it crashed or exited non-zero.
            generator.start(app.applicationFilePath(),
                            {"--generate", "--folder", folder, "--scale", QString::number(scale)});
            if (!generator.waitForFinished(-1) || generator.exitCode() != 0) {
                std::fprintf(stderr, "data generation failed\n");
                return 1;
            }
        }
        const qint64 eventBytes = QFileInfo(QDir(folder).filePath("Unit1SE.DB")).size();
        const qint64 headBytes = QFileInfo(QDir(folder).filePath("Unit1SH.DB")).size();
        std::printf("folder %s: Unit1SH.DB %.1f MB, Unit1SE.DB %.1f MB\n", qPrintable(folder),
                    headBytes / 1048576.0, eventBytes / 1048576.0);
        // Each data file goes through bench::warmFile before any case is measured.
        for (const char *name : {"Unit1SH.DB", "Unit1SE.DB", "Purchase.DB", "Product.DB"})
            bench::warmFile(QDir(folder).filePath(name));
        std::printf("start: RSS %.1f MB, peak %.1f MB; load average %s\n\n", mb(currentRssKb()),
                    mb(peakRssKb()), qPrintable(bench::loadAverage()));

        // Each case runs three times (the walks taking turns) and the fastest run counts:
        // other work on the machine only ever makes a run slower.
        std::vector<long> samples;
        Figures a, b, c, d, e;
        // Memory figures stay those of the first run, which starts from cold caches.
        auto best = [](Figures &kept, const Figures &run) {
            // The first run is copied whole. A later run that is faster replaces only seconds, cpu
            // and peak, so RSS before and after and checksum stay from the first run. Runs of 1.2,
            // 0.9 and 1.0 s keep 0.9 s.
            if (kept.items == 0) {
                kept = run;
            } else if (run.seconds < kept.seconds) {
                kept.seconds = run.seconds;
                kept.cpu = run.cpu;
                kept.peak = run.peak;
            }
        };
        for (int round = 0; round < Rounds; ++round) {
            std::vector<long> roundSamples;
            if (only.contains('a')) {
                best(a, walkTables(folder, "Unit1", roundSamples));
                // Only the first round's quarter samples are kept for the memory bar.
                if (round == 0)
                    samples = roundSamples;
            }
            if (only.contains('b'))
                best(b, walkSqlite(folder, "Unit1"));
            if (only.contains('c'))
                best(c, findNearest(folder));
            if (only.contains('d'))
                best(d, append(folder));
            if (only.contains('e'))
                best(e, locate(folder, int(Products * scale)));
        }
        if (a.items)
            print(a, "events");
        if (b.items)
            print(b, "events");
        if (c.items)
            print(c, "seeks");
        if (d.items)
            print(d, "rows");
        if (e.items)
            print(e, "locates");
        // When --only picks a subset, the checksums and bars are skipped, since they use every
        // case.
        if (only != QLatin1String("abcde"))
            return 0;

        std::printf("\n(a) RSS at each quarter of the walk:");
        for (long s : samples)
            std::printf(" %.1f", mb(s));
        std::printf(" MB\n");
        // With four samples, the last minus the first spans from the first quarter to the end of
        // the walk. Empty samples count as no growth.
        const long growth = samples.empty() ? 0 : samples.back() - samples.front();
        // The growth is in KB, so times 1024 gives bytes, over the two tables' file bytes. 2 MB of
        // growth on 100 MB of tables gives 0.02, which meets the bar below 0.05.
        const double growthShare = growth * 1024.0 / double(eventBytes + headBytes);
        std::printf("checksums: (a) %.0f (b) %.0f%s; (c) %.0f; (d) %.0f rows; (e) %.0f found\n",
                    a.checksum, b.checksum, a.checksum == b.checksum ? " equal" : " DIFFER",
                    c.checksum, d.checksum, e.checksum);

        // (a) must take at most twice the time of (b). 1.5 s against 0.9 s gives 1.67x, which is
        // met.
        const double ratio = a.seconds / b.seconds;
        const bool barA = ratio <= 2.0;
        // Reading on from the first quarter to the end touches three quarters of the tables;
        // a cursor that kept what it read would grow by about that much.
        const bool barMemory = growthShare < 0.05;
        // d.items is Appends, so the bar needs 100,000 rows in at most one second.
        const double appendRate = d.items / d.seconds;
        const bool barD = appendRate >= 100000;
        std::printf("\nbar (a) <= 2x (b): %.2fx  %s\n", ratio, barA ? "MET" : "MISSED");
        std::printf("bar (a) memory flat: grew %.1f MB from the first quarter to the end "
                    "(%.1f%% of the tables' %.1f MB)  %s\n",
                    mb(growth), growthShare * 100, (eventBytes + headBytes) / 1048576.0,
                    barMemory ? "MET" : "MISSED");
        std::printf("bar (d) >= 100,000 rows/s: %.0f rows/s  %s (%.0f rows per processor "
                    "second; load average %s)\n",
                    appendRate, barD ? "MET" : "MISSED", d.items / d.cpu,
                    qPrintable(bench::loadAverage()));
        return 0;
    } catch (const db::DbError &e) {
        // The error code and message go to stderr, and the exit status is 1.
        std::fprintf(stderr, "table error %d: %s\n", e.code(), qPrintable(e.message()));
        return 1;
    }
}
