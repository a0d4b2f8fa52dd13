// Backup, restore, split, merge and the finance run killed (SIGKILL) at points spread over their
// writes: the next process that opens the data finds all of the change or none of it.
//
// A child first runs the operation whole and counts its write points (every write, sync,
// truncation and deletion of the database files, every step of the table swap and of the
// operation). Kill points are then spread evenly over that count, and the named steps among
// them are taken too. TELLORN_KILL_RUNS=n picks n random points per operation instead
// (TELLORN_KILL_SEED to repeat a draw); the default keeps the test short.
#include "archives/backupzip.h"
#include "archives/culledsows.h"
#include "archives/financearchive.h"
#include "archives/tests/financefarm.h"
#include "archives/tests/herd.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "db/recovery.h"
#include "db/tableswap.h"
#include "maintenance/tests/fixture.h"
#include "platform/ziparchive.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <set>

using namespace archives;
using testsupport::ChildProcess;
using testsupport::tableRows;
using testsupport::TempFolder;

namespace {

// --- Counting the write points of a process, and dying at one of them ----------------------

long g_ticks = 0;
// Zero means no kill. The counter is raised before it is compared, so the first point is 1 and it
// never equals 0.
long g_killAt = 0;
// Each entry is the number the counter reaches at the first write point of that step. The parent
// picks some of them as kill points.
QList<long> g_marks; // the points where a named step began

// Counts one write point. When the count reaches g_killAt, the process dies on SIGKILL, which
// cannot be caught. No destructor, flush or cleanup runs, so the files are left exactly as the
// writes so far made them.
void tick()
{
    if (++g_ticks == g_killAt)
        std::raise(SIGKILL);
}

// Records g_ticks + 1 and then ticks, so the mark is the point of this step itself. Killing at a
// marked point dies at the step's start, before any of its writes.
void mark()
{
    g_marks << g_ticks + 1;
    tick();
}

// The file object SQLite allocates for this VFS. `base` must come first so that a sqlite3_file
// pointer can be cast to it. The underlying VFS's own file lives in the same allocation, directly
// after this struct.
struct CountedFile {
    sqlite3_file base;
    sqlite3_file *real;
};
sqlite3_vfs *g_under = nullptr;
sqlite3_vfs g_counting;

// Finds the underlying file that cOpen placed right after the CountedFile header.
sqlite3_file *real(sqlite3_file *file)
{
    return reinterpret_cast<CountedFile *>(file)->real;
}

int cClose(sqlite3_file *f)
{
    return real(f)->pMethods->xClose(real(f));
}
int cRead(sqlite3_file *f, void *buffer, int n, sqlite3_int64 offset)
{
    return real(f)->pMethods->xRead(real(f), buffer, n, offset);
}
// The tick comes before the write. Being killed at this point therefore means this write never
// reaches the file.
int cWrite(sqlite3_file *f, const void *buffer, int n, sqlite3_int64 offset)
{
    tick();
    return real(f)->pMethods->xWrite(real(f), buffer, n, offset);
}
// Truncations count as write points, like writes, syncs and deletions. Reads, locks and
// shared-memory calls only pass through.
int cTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    tick();
    return real(f)->pMethods->xTruncate(real(f), size);
}
// A sync counts too, so the kill points fall both before and after data is made durable.
int cSync(sqlite3_file *f, int flags)
{
    tick();
    return real(f)->pMethods->xSync(real(f), flags);
}
int cFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
int cLock(sqlite3_file *f, int level)
{
    return real(f)->pMethods->xLock(real(f), level);
}
int cUnlock(sqlite3_file *f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}
int cCheckReserved(sqlite3_file *f, int *out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int cFileControl(sqlite3_file *f, int op, void *arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int cSectorSize(sqlite3_file *f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int cDevice(sqlite3_file *f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int cShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **out)
{
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int cShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void cShmBarrier(sqlite3_file *f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}
int cShmUnmap(sqlite3_file *f, int remove)
{
    return real(f)->pMethods->xShmUnmap(real(f), remove);
}

// Version 2 of the method table leaves out the memory-map methods xFetch and xUnfetch, which are
// the two nulls. SQLite then reads and writes pages only through xRead and xWrite, so no write can
// bypass cWrite.
const sqlite3_io_methods g_methods = {2,          cClose,    cRead,          cWrite,
                                      cTruncate,  cSync,     cFileSize,      cLock,
                                      cUnlock,    cCheckReserved, cFileControl, cSectorSize,
                                      cDevice,    cShmMap,   cShmLock,       cShmBarrier,
                                      cShmUnmap,  nullptr,   nullptr};

// The underlying file's pMethods is cleared before the open. If the underlying open leaves it
// null, base.pMethods stays null too, and SQLite then does not call any method, including xClose,
// on this file.
int cOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *counted = reinterpret_cast<CountedFile *>(file);
    counted->real = reinterpret_cast<sqlite3_file *>(counted + 1);
    counted->real->pMethods = nullptr;
    const int rc = g_under->xOpen(g_under, name, counted->real, flags, outFlags);
    counted->base.pMethods = counted->real->pMethods ? &g_methods : nullptr;
    return rc;
}

// Deleting a database file, such as a journal, is a write point. A kill here leaves the file in
// place.
int cDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    tick();
    return g_under->xDelete(g_under, name, syncDir);
}

// Every database file this process opens from now on goes through the counter.
void countWrites(long killAt)
{
    // Set before the VFS is registered, so the count applies from the first file the process
    // opens.
    g_killAt = killAt;
    db::recovery::install();
    // Copies the current default VFS and replaces only xOpen and xDelete. Every other VFS call
    // goes straight to the underlying one.
    g_under = sqlite3_vfs_find(nullptr);
    g_counting = *g_under;
    g_counting.zName = "killpoints";
    g_counting.pNext = nullptr;
    // Room for the header plus the underlying file, which cOpen places right after it.
    g_counting.szOsFile = int(sizeof(CountedFile)) + g_under->szOsFile;
    g_counting.xOpen = cOpen;
    g_counting.xDelete = cDelete;
    // Registered as the default VFS, so every connection opened afterwards, in any module, uses
    // the counter without being told.
    sqlite3_vfs_register(&g_counting, 1);
    // Each step of a table swap adds a mark, so the swap's steps can be chosen as kill points.
    db::TableSetReplacement::setStepHook([](db::TableSetReplacement::Step, int) { mark(); });
}

// --- The parent's side ----------------------------------------------------------------------

// A run of the child: killed, or finished with its count of points and marks.
struct ChildRun {
    // Any nonzero exit sets this: SIGKILL, and also the child's own exit code 2.
    bool killed = false;
    long ticks = 0;
    QList<long> marks;
};

// Runs this test binary as the killedRun child with the operation, the kill point and the
// operation's arguments. It waits up to 120 s for the child's line and for its exit. Only a run
// that exits 0 has its "ticks N m1 m2 …" line parsed.
ChildRun runChild(const QString &op, long killAt, const QStringList &args)
{
    ChildProcess child(QStringLiteral("killedRun"), QStringList{op, QString::number(killAt)} + args);
    ChildRun run;
    const QString line = child.readLine(120000);
    const int exit = child.waitForExit(120000);
    run.killed = exit != 0;
    if (!run.killed) {
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        EXPECT_EQ(words.value(0), QStringLiteral("ticks")) << line.toStdString();
        run.ticks = words.value(1).toLong();
        for (int i = 2; i < words.size(); ++i)
            run.marks << words[i].toLong();
    }
    return run;
}

// The points to kill at: `spread` evenly over the count and up to `marks` of the named steps,
// or TELLORN_KILL_RUNS random ones.
QList<long> killPoints(const ChildRun &whole, int spread, int marks)
{
    // A set, so points that coincide are taken once and come out in ascending order.
    std::set<long> points;
    const int random = qEnvironmentVariableIntValue("TELLORN_KILL_RUNS");
    // The random branch returns its draws directly. A point may repeat, and each draw lies in
    // 1..ticks, since bounded's upper end is exclusive.
    if (random > 0) {
        const quint32 seed = qEnvironmentVariableIsSet("TELLORN_KILL_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("TELLORN_KILL_SEED"))
                                 : QRandomGenerator::system()->generate();
        // The seed is printed so a failing draw can be repeated with TELLORN_KILL_SEED.
        std::printf("kill points: %d random of %ld, seed %u\n", random, whole.ticks, seed);
        QRandomGenerator rng(seed);
        QList<long> drawn;
        for (int i = 0; i < random; ++i)
            drawn << long(rng.bounded(qint64(1), qint64(whole.ticks) + 1));
        return drawn;
    }
    // Spreads the points from 1 to ticks, both ends included. With ticks = 101 and spread = 4, 1 +
    // 100·i/3 gives 1, 34, 67 and 101.
    for (int i = 0; i < spread; ++i)
        points.insert(1 + (whole.ticks - 1) * i / std::max(1, spread - 1));
    // Spreads the chosen marks the same way over the mark list. With 5 marks and marks = 2, the
    // indexes are 0 and 4, which are the first and last named steps.
    for (int i = 0; i < marks && !whole.marks.isEmpty(); ++i)
        points.insert(whole.marks[int(i * (whole.marks.size() - 1) / std::max(1, marks - 1))]);
    return {points.begin(), points.end()};
}

QString describe(const QStringList &rows)
{
    return rows.join(u'\n');
}

// --- Restore ---------------------------------------------------------------------------------

void makeSavedRows(const QString &path, const QList<QVariantList> &rows)
{
    // A small table whose key is Code, a primary and unique index. Each row is a code and a
    // quantity.
    maintenancetest::makeTable(path,
                               {db::makeField(QStringLiteral("Code"), db::FieldType::Alpha, 10),
                                db::makeField(QStringLiteral("Qty"), db::FieldType::Long)},
                               {db::makeIndex({}, {QStringLiteral("Code")},
                                              db::IndexOption::Primary | db::IndexOption::Unique)},
                               rows);
}

// The tables compared after a restore. The first two test files set up in SavedFarm under these
// names.
const QStringList RestoredTables = {"Product.DB", "Purchase.DB", "S1SH.DB", "S1SE.DB"};

// A farm saved to a stick and changed afterwards in every table.
struct SavedFarm {
    // Declared first, so the folder exists before farm, stick and work are built from it. Members
    // are initialised in declaration order.
    TempFolder root;
    QString farm = root.subfolder("F1") + "/";
    QString stick = root.subfolder("stick");
    QString work = root.subfolder("work");
    SavedFarm()
    {
        // Each table gets 40 rows, R0 to R39, and is backed up to the stick. It is then
        // overwritten with the single row "changed". The stick's archive and the farm's tables
        // therefore differ in every table.
        for (const QString &table : RestoredTables) {
            QList<QVariantList> rows;
            for (int i = 0; i < 40; ++i)
                rows << QVariantList{QStringLiteral("R%1").arg(i), i};
            makeSavedRows(farm + table, rows);
        }
        BackupSet set{farm, QStringLiteral("F1.frm"), {}};
        EXPECT_TRUE(Backup(set, stick, work).ok);
        for (const QString &table : RestoredTables)
            makeSavedRows(farm + table, {{QStringLiteral("changed"), 1}});
    }
    // Each table's name, followed by its rows.
    QStringList tables() const
    {
        QStringList rows;
        for (const QString &table : RestoredTables)
            rows << table << tableRows(farm + table);
        return rows;
    }
};

// --- Split and merge ---------------------------------------------------------------------------

// The unit after the split of the ten animals: the four that stay.
void splitHerd(herdtest::Herd &herd, QString *archive)
{
    // Of the ten animals, six are culled before the cutoff and split off into an archive. The
    // archive's path comes from the first archive listed, after the engine has gone out of scope.
    herd.add(herdtest::TenAnimals);
    {
        TArcDMSow engine(herd.ctx);
        engine.State().ArcUnitName = "S1";
        engine.State().CullingDate = herdtest::Cutoff;
        EXPECT_EQ(engine.PrepareCulledList(), 6);
        EXPECT_TRUE(engine.SplitCulledSows());
    }
    *archive = herd.ctx.zqFarmFilePath + "ArcData/" + herd.archives().value(0);
}

} // namespace

// <operation> <kill point (0: none)> <arguments of the operation...>
TELLORN_CHILD(killedRun)
{
    // The kill point is set before any database is opened, so every file this child touches goes
    // through the counter.
    const QString op = args.value(0);
    countWrites(args.value(1).toLong());
    core::ScriptedMessageScope messages;
    bool ok = false;
    if (op == QStringLiteral("backup")) {
        BackupSet set{args[2], QStringLiteral("F1.frm"), {}};
        // Each progress report of the backup is a marked step. The callback returns true each
        // time.
        ok = Backup(set, args[3], args[4], [](int) {
                 mark();
                 return true;
             }).ok;
    } else if (op == QStringLiteral("restore")) {
        BackupSet set{args[2], QStringLiteral("F1.frm"), {}};
        ok = Restore(set, args[3], args[2], [](int) {
                 mark();
                 return true;
             }).ok;
    } else if (op == QStringLiteral("split") || op == QStringLiteral("merge")) {
        core::GlobalContext ctx = herdtest::Herd::contextIn(args[2]);
        // Each step of the split or merge engine is a named step.
        TArcDMSow::setStepHook([](const QString &, int) { mark(); });
        TArcDMSow engine(ctx);
        engine.State().ArcUnitName = "S1";
        if (op == QStringLiteral("split")) {
            engine.State().CullingDate = herdtest::Cutoff;
            ok = engine.PrepareCulledList() == 6 && engine.SplitCulledSows();
        } else {
            ok = engine.UnzipArchive(args[3]) && engine.ReadArchive() == 6 &&
                 engine.MergeCulledSowList();
        }
    } else if (op == QStringLiteral("finance")) {
        const QStringList rest = args.mid(2);
        // The last three arguments are the farm name, the archive folder and the work folder,
        // which the parent appends in that order. Everything before them describes the context.
        core::GlobalContext ctx = stocktest::childContext(rest, financetest::Today, 1);
        const int n = int(rest.size());
        ctx.FarmName = rest[n - 3];
        TArcDMFin::setStepHook([](TArcDMFin::Step) { mark(); });
        ok = TArcDMFin(ctx).RunFinanceArchive(financetest::Cut, rest[n - 2], rest[n - 1]).ok;
    }
    // Reached only when the child was not killed. The parent reads this line as "ticks", then the
    // count, then the marks.
    QString line = QStringLiteral("ticks %1").arg(g_ticks);
    for (long m : g_marks)
        line += QStringLiteral(" %1").arg(m);
    testsupport::tellParent(line);
    // A failed operation exits 2. runChild counts that the same as a kill.
    return ok ? 0 : 2;
}

// The whole run in a fresh farm gives the number of points and the restored state. Each kill point
// then starts again from a new SavedFarm.
TEST(Killed, RestoreLeavesTheOldTablesOrTheRestoredOnes)
{
    QStringList saved, changed;
    ChildRun whole;
    {
        SavedFarm f;
        changed = f.tables();
        whole = runChild("restore", 0, {f.farm, f.stick});
        ASSERT_FALSE(whole.killed);
        saved = f.tables();
        ASSERT_NE(saved, changed);
    }
    for (long at : killPoints(whole, 4, 2)) {
        SCOPED_TRACE(at);
        SavedFarm f;
        runChild("restore", at, {f.farm, f.stick});
        const QStringList now = f.tables();
        EXPECT_TRUE(now == saved || now == changed) << describe(now).toStdString();
        // The next restore finds nothing in its way.
        EXPECT_TRUE(Restore(BackupSet{f.farm, "F1.frm", {}}, f.stick, f.farm).ok);
        EXPECT_EQ(f.tables(), saved);
    }
}

// Before each kill run, the stick is given back the old archive, so every run starts from the same
// stick.
TEST(Killed, BackupKeepsTheOldArchiveUntilTheNewOneIsWhole)
{
    SavedFarm f; // its stick holds the archive of the first rows; the farm is changed since
    const QByteArray old = testsupport::readBytes(f.stick + "/F1.frm");
    const ChildRun whole = runChild("backup", 0, {f.farm, f.stick, f.work});
    ASSERT_FALSE(whole.killed);
    ASSERT_NE(testsupport::readBytes(f.stick + "/F1.frm"), old);
    QStringList freshNames;
    ASSERT_TRUE(platform::zip::listEntries(f.stick + "/F1.frm", &freshNames).ok());
    freshNames.sort();
    for (long at : killPoints(whole, 3, 3)) {
        SCOPED_TRACE(at);
        testsupport::writeBytes(f.stick + "/F1.frm", old);
        runChild("backup", at, {f.farm, f.stick, f.work});
        // The old archive, or a new one that reads back whole (its times may differ).
        if (testsupport::readBytes(f.stick + "/F1.frm") != old) {
            TempFolder out;
            QStringList names;
            EXPECT_TRUE(platform::zip::extractAll(f.stick + "/F1.frm", out.path()).ok());
            names = QDir(out.path()).entryList(QDir::Files);
            names.sort();
            // Only the entry names are compared, because a new archive's bytes may differ from the
            // whole run's in their times.
            EXPECT_EQ(names, freshNames);
        }
    }
    // The next backup clears what the killed ones left.
    EXPECT_TRUE(Backup(BackupSet{f.farm, "F1.frm", {}}, f.stick, f.work).ok);
    // Hidden files are listed too, so a leftover temporary file on the stick would fail the test.
    EXPECT_EQ(QDir(f.stick).entryList(QDir::Files | QDir::Hidden), QStringList{"F1.frm"});
}

TEST(Killed, SplitLeavesTheUnitWholeBeforeOrAfter)
{
    QStringList before, after;
    ChildRun whole;
    {
        herdtest::Herd herd;
        herd.add(herdtest::TenAnimals);
        before = herd.animals();
        whole = runChild("split", 0, {herd.root.path()});
        ASSERT_FALSE(whole.killed);
        after = herd.animals();
        ASSERT_EQ(after.size(), 4);
    }
    // Each kill point starts again from a new herd of ten animals. The unit must hold either all
    // ten or the four left after the split.
    for (long at : killPoints(whole, 3, 3)) {
        SCOPED_TRACE(at);
        herdtest::Herd herd;
        herd.add(herdtest::TenAnimals);
        runChild("split", at, {herd.root.path()});
        const QStringList now = herd.animals();
        EXPECT_TRUE(now == before || now == after) << describe(now).toStdString();
        // Once the animals are gone, the archive that holds them is there and reads back.
        if (now == after) {
            ASSERT_EQ(herd.archives().size(), 1);
            QStringList entries;
            EXPECT_TRUE(platform::zip::listEntries(
                            herd.ctx.zqFarmFilePath + "ArcData/" + herd.archives().first(), &entries)
                            .ok());
        }
    }
}

// A merge is not checked as all or nothing. Each animal that is present must be one of the ten and
// present once, and none of the four kept may be lost.
TEST(Killed, MergeAddsEachAnimalWholeOrNotAtAll)
{
    QStringList before, merged;
    ChildRun whole;
    {
        herdtest::Herd herd;
        herd.add(herdtest::TenAnimals);
        before = herd.animals();
        QString archive;
        herdtest::Herd split;
        splitHerd(split, &archive);
        whole = runChild("merge", 0, {split.root.path(), archive});
        ASSERT_FALSE(whole.killed);
        merged = split.animals();
        ASSERT_EQ(merged, before);
    }
    for (long at : killPoints(whole, 3, 2)) {
        SCOPED_TRACE(at);
        QString archive;
        herdtest::Herd herd;
        splitHerd(herd, &archive);
        const QStringList kept = herd.animals();
        runChild("merge", at, {herd.root.path(), archive});
        const QStringList now = herd.animals();
        // Every animal there is one of the ten with all its events; the four kept stay.
        for (const QString &animal : now)
            EXPECT_TRUE(before.contains(animal)) << animal.toStdString();
        for (const QString &animal : kept)
            EXPECT_TRUE(now.contains(animal)) << animal.toStdString();
        // A set of the names the same size as the list means no animal appears twice.
        EXPECT_EQ(QSet<QString>(now.begin(), now.end()).size(), now.size());
    }
}

// The whole run archives the farm into f.arc. That archive is then used to put the farm back to
// its old state before each killed run.
TEST(Killed, FinanceRunLeavesTheOldFarmOrTheArchivedOne)
{
    financetest::FinanceFarm f;
    const QStringList old = f.snapshot();
    QStringList args = stocktest::contextArgs(f.farm);
    args << f.farm.ctx.FarmName << f.arc << f.work;
    const ChildRun whole = runChild("finance", 0, args);
    ASSERT_FALSE(whole.killed);
    const QStringList archived = f.snapshot();
    ASSERT_NE(archived, old);
    const BackupSet farmSet = FarmBackupSet(f.farm.ctx.zqFarmFilePath, f.farm.ctx.FarmName);
    auto backToOld = [&] {
        ASSERT_TRUE(Restore(farmSet, f.arc, f.farm.farmFolder()).ok);
        ASSERT_EQ(f.snapshot(), old);
    };
    backToOld();
    // Kill points before the swap's commit point, then the commit point and after it.
    QList<long> points = killPoints(whole, 2, 2);
    for (long at : points) {
        SCOPED_TRACE(at);
        runChild("finance", at, args);
        const QStringList now = f.snapshot();
        // A killed run that got past the commit leaves the archived farm. It is put back to the
        // old one, so the next point starts from the same state.
        if (now == archived)
            backToOld();
        else
            EXPECT_EQ(describe(now).toStdString(), describe(old).toStdString());
    }
    // A run in this process after all the kills must reach the archived state and leave no stray
    // files in the farm folder.
    EXPECT_TRUE(f.run().ok);
    EXPECT_EQ(f.snapshot(), archived);
    EXPECT_EQ(financetest::leftovers(f.farm.farmFolder()), QStringList{});
}
