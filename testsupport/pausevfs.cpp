/*
 * Wraps the default SQLite VFS in one named "pause" and makes it the default, forwarding each file
 * call to the base VFS's file, which is stored right after the wrapper. It can halt the process at
 * a chosen database sync or right after the super-journal is deleted. At that point it tells the
 * parent "paused", waits for its reply and aborts, so the parent sees the files as a crash at that
 * moment would leave them. install must run before connections are opened, and all state here is
 * global.
 */
#include "testsupport/pausevfs.h"

#include "testsupport/testsupport.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

namespace testsupport::pausevfs {

namespace {

sqlite3_vfs *g_base = nullptr;
sqlite3_vfs g_vfs;
// A single method table shared by every open file, copied from the first file the base VFS opens
// with methods.
sqlite3_io_methods g_methods;
int g_stopAtDbSync = 0;        // stop at this (1-based) sync of a database file; 0 = never
bool g_stopAfterSuper = false; // stop once the super-journal is deleted (the commit point)
// Database-file syncs counted since the last stopAtDatabaseSync call.
int g_dbSyncs = 0;

// base must stay the first member so the sqlite3_file pointer SQLite passes can be cast to File.
struct File {
    sqlite3_file base;
    sqlite3_file *real;
    bool database;
};

sqlite3_file *real(sqlite3_file *f)
{
    return reinterpret_cast<File *>(f)->real;
}

int syncFile(sqlite3_file *f, int flags)
{
    // The real sync runs before the count, so the Nth sync's data is on disk when the process
    // pauses. With stopAtDatabaseSync(2), the second database sync stops; journal syncs are not
    // counted.
    const int rc = real(f)->pMethods->xSync(real(f), flags);
    if (reinterpret_cast<File *>(f)->database && g_stopAtDbSync > 0 &&
        ++g_dbSyncs == g_stopAtDbSync)
        stopHere();
    return rc;
}

int openFile(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *f = reinterpret_cast<File *>(file);
    // Just past the wrapper, in space that install reserved by adding the base file's size to
    // szOsFile.
    f->real = reinterpret_cast<sqlite3_file *>(f + 1);
    f->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const int rc = g_base->xOpen(g_base, name, f->real, flags, outFlags);
    // Left null when the base open set no methods, so SQLite will not call xClose on this file.
    f->base.pMethods = f->real->pMethods ? &g_methods : nullptr;
    // An unset xRead means the shared table has not been filled yet.
    if (f->real->pMethods && !g_methods.xRead) {
        g_methods = *f->real->pMethods;
        g_methods.xClose = [](sqlite3_file *f) { return real(f)->pMethods->xClose(real(f)); };
        g_methods.xRead = [](sqlite3_file *f, void *b, int n, sqlite3_int64 o) {
            return real(f)->pMethods->xRead(real(f), b, n, o);
        };
        g_methods.xWrite = [](sqlite3_file *f, const void *b, int n, sqlite3_int64 o) {
            return real(f)->pMethods->xWrite(real(f), b, n, o);
        };
        g_methods.xTruncate = [](sqlite3_file *f, sqlite3_int64 n) {
            return real(f)->pMethods->xTruncate(real(f), n);
        };
        g_methods.xSync = syncFile;
        g_methods.xFileSize = [](sqlite3_file *f, sqlite3_int64 *n) {
            return real(f)->pMethods->xFileSize(real(f), n);
        };
        g_methods.xLock = [](sqlite3_file *f, int l) {
            return real(f)->pMethods->xLock(real(f), l);
        };
        g_methods.xUnlock = [](sqlite3_file *f, int l) {
            return real(f)->pMethods->xUnlock(real(f), l);
        };
        g_methods.xCheckReservedLock = [](sqlite3_file *f, int *r) {
            return real(f)->pMethods->xCheckReservedLock(real(f), r);
        };
        g_methods.xFileControl = [](sqlite3_file *f, int op, void *a) {
            return real(f)->pMethods->xFileControl(real(f), op, a);
        };
        g_methods.xSectorSize = [](sqlite3_file *f) {
            return real(f)->pMethods->xSectorSize(real(f));
        };
        g_methods.xDeviceCharacteristics = [](sqlite3_file *f) {
            return real(f)->pMethods->xDeviceCharacteristics(real(f));
        };
        // Rollback journals only: no shared memory, no memory mapping.
        g_methods.iVersion = 1;
    }
    return rc;
}

int deleteFile(sqlite3_vfs *, const char *name, int syncDir)
{
    const int rc = g_base->xDelete(g_base, name, syncDir);
    // Super-journal names contain "-mj", and the file is already deleted when the stop happens.
    if (g_stopAfterSuper && std::strstr(name, "-mj"))
        stopHere();
    return rc;
}

} // namespace

void install()
{
    g_base = sqlite3_vfs_find(nullptr);
    g_vfs = *g_base;
    g_vfs.zName = "pause";
    g_vfs.szOsFile = int(sizeof(File)) + g_base->szOsFile;
    g_vfs.xOpen = openFile;
    g_vfs.xDelete = deleteFile;
    // The 1 makes this the default VFS, so connections that name no VFS use it.
    sqlite3_vfs_register(&g_vfs, 1);
}

void stopAtDatabaseSync(int sync)
{
    // The counter is reset so the count starts from this call.
    g_dbSyncs = 0;
    g_stopAtDbSync = sync;
}

void stopAfterSuperJournal(bool stop)
{
    g_stopAfterSuper = stop;
}

void stopHere()
{
    testsupport::tellParent(QStringLiteral("paused"));
    // Blocks until the parent answers, giving it time to inspect or copy the files.
    testsupport::readFromParent();
    // abort skips closing and rollback, so the files stay exactly as they were at the pause.
    std::abort();
}

} // namespace testsupport::pausevfs
