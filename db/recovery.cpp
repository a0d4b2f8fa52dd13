#include "db/recovery.h"

#include "db/errors.h"
#include "db/tableswap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace db::recovery {

namespace {

const char JournalMagic[8] = {char(0xd9), char(0xd5), char(0x05), char(0xf9),
                              char(0x20), char(0xa1), char(0x63), char(0xd7)};
const char JournalSuffix[] = "-journal";
constexpr size_t SuperSuffixLength = 12; // "-mj" + 6 hex digits + '9' + 2 hex digits

sqlite3_vfs *g_base = nullptr;
sqlite3_vfs g_vfs;
thread_local std::string t_journal; // the rollback journal this thread opened last
thread_local QString t_refusal;

// Recorded folder prefixes and where this workstation sees them, learnt from super-journals
// found elsewhere; and the mapped names handed to the engine, which keeps them while a file
// is open.
std::mutex g_mutex;
std::vector<std::pair<std::string, std::string>> g_maps;
std::set<std::string> g_names;

bool exists(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool isFile(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string dirOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string join(const std::string &dir, const std::string &name)
{
    return dir == "/" ? dir + name : dir + '/' + name;
}

bool isSuperName(const std::string &path)
{
    const std::string name = baseOf(path);
    if (name.size() <= SuperSuffixLength)
        return false;
    const char *tail = name.c_str() + name.size() - SuperSuffixLength;
    if (std::strncmp(tail, "-mj", 3) != 0 || tail[9] != '9')
        return false;
    for (int i = 3; i < 12; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(tail[i])))
            return false;
    return true;
}

bool isJournalName(const QString &name)
{
    return name.endsWith(QLatin1String(JournalSuffix));
}

// The file the super-journal belongs to (the first file of its change).
std::string hubOf(const std::string &superName)
{
    const std::string name = baseOf(superName);
    return name.substr(0, name.size() - SuperSuffixLength);
}

std::vector<std::string> components(const std::string &path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        parts.push_back(path.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

std::string joinParts(const std::vector<std::string> &parts, size_t count)
{
    std::string path;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            path += '/';
        path += parts[i];
    }
    return path.empty() && !parts.empty() && parts[0].empty() ? "/" : path;
}

// The two folder prefixes under which `recorded` and `local` name the same file: what they
// share at their end is the shared folder's own part.
std::pair<std::string, std::string> prefixes(const std::string &recorded, const std::string &local)
{
    const std::vector<std::string> r = components(recorded);
    const std::vector<std::string> l = components(local);
    size_t common = 0;
    while (common < r.size() && common < l.size() &&
           r[r.size() - 1 - common] == l[l.size() - 1 - common])
        ++common;
    return {joinParts(r, r.size() - common), joinParts(l, l.size() - common)};
}

void learn(const std::string &recorded, const std::string &local)
{
    auto [from, to] = prefixes(recorded, local);
    // Only folders this workstation does not have: a path that exists here is taken as is.
    if (from == to || from.empty() || exists(from))
        return;
    std::lock_guard lock(g_mutex);
    const auto pair = std::make_pair(from, to);
    std::erase(g_maps, pair);
    g_maps.insert(g_maps.begin(), pair);
}

std::string mapWith(const std::string &path, const std::string &from, const std::string &to)
{
    if (path.size() > from.size() && path.compare(0, from.size(), from) == 0 &&
        (path[from.size()] == '/' || from == "/"))
        return to + path.substr(from == "/" ? 0 : from.size());
    return {};
}

// `path` as this workstation sees it, by the prefixes learnt so far (empty when none fits).
std::string mapped(const std::string &path)
{
    std::lock_guard lock(g_mutex);
    for (const auto &[from, to] : g_maps) {
        const std::string local = mapWith(path, from, to);
        if (!local.empty() && exists(local))
            return local;
    }
    return {};
}

const char *intern(const std::string &name)
{
    std::lock_guard lock(g_mutex);
    return g_names.insert(name).first->c_str();
}

std::vector<std::string> subfolders(const std::string &dir)
{
    std::vector<std::string> found;
    if (DIR *d = ::opendir(dir.c_str())) {
        while (dirent *entry = ::readdir(d)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            struct stat st;
            const std::string path = join(dir, name);
            if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                found.push_back(path);
        }
        ::closedir(d);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Where the first file of a change may lie, seen from one of its journals: the journal's
// folder, up to three folders above it (farm, site, program folder) and the folders in it.
std::vector<std::string> candidateFolders(const std::string &journalDir)
{
    std::vector<std::string> dirs{journalDir};
    std::string dir = journalDir;
    for (int i = 0; i < 3 && dir != "/" && dir != "."; ++i) {
        dir = dirOf(dir);
        dirs.push_back(dir);
    }
    for (const std::string &sub : subfolders(journalDir))
        dirs.push_back(sub);
    return dirs;
}

bool sameName(const std::string &a, const std::string &b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

enum class Located { Here, Gone, Unknown };

// Finds the super-journal `recorded` (not at that path here) from the journal being read.
Located locateSuper(const std::string &recorded, std::string *local)
{
    if (t_journal.empty())
        return Located::Unknown;
    const std::string name = baseOf(recorded);
    const std::string hub = hubOf(name);
    const std::string recordedDir = dirOf(recorded);
    const std::vector<std::string> dirs = candidateFolders(dirOf(t_journal));
    for (const std::string &dir : dirs) {
        if (isFile(join(dir, name))) {
            *local = join(dir, name);
            learn(recorded, *local);
            return Located::Here;
        }
    }
    // Not there: committed, when the folder of the change's first file is known here.
    std::vector<std::string> holders;
    for (const std::string &dir : dirs)
        if (isFile(join(dir, hub)))
            holders.push_back(dir);
    std::string holder;
    for (const std::string &dir : holders)
        if (sameName(baseOf(dir), baseOf(recordedDir))) {
            holder = dir;
            break;
        }
    if (holder.empty() && holders.size() == 1)
        holder = holders.front();
    if (holder.empty())
        return Located::Unknown;
    learn(recorded, join(holder, name));
    return Located::Gone;
}

QString refusalText(const std::string &recordedDir)
{
    const QString path = QDir::toNativeSeparators(QString::fromStdString(recordedDir));
    return QStringLiteral("มีการบันทึกข้อมูลที่ทำค้างไว้ไม่เสร็จในโฟลเดอร์ข้อมูลนี้ "
                          "(จากเครื่องที่ใช้โฟลเดอร์ข้อมูลที่ %1) โปรแกรมจึงยังเปิดข้อมูลนี้ไม่ได้ "
                          "กรุณาเปิดโปรแกรมจากเครื่องที่ใช้โฟลเดอร์ข้อมูลที่ %1 "
                          "หรือต่อโฟลเดอร์ข้อมูลไว้ที่เส้นทางนั้นก่อน "
                          "เพื่อให้โปรแกรมยกเลิกการบันทึกที่ค้างอยู่ครับ !")
        .arg(path);
}

// --- The file layer -------------------------------------------------------------------

int vfsOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    if (name && (flags & SQLITE_OPEN_MAIN_JOURNAL))
        t_journal = name;
    if (!name || !(flags & SQLITE_OPEN_SUPER_JOURNAL) || (flags & SQLITE_OPEN_CREATE))
        return g_base->xOpen(g_base, name, file, flags, outFlags);
    // A super-journal or a journal it lists, opened to be read.
    const char *path = name;
    if (!exists(path)) {
        const std::string local = mapped(path);
        if (!local.empty())
            path = intern(local);
    }
    int rc = g_base->xOpen(g_base, path, file, flags, outFlags);
    // Gone since it was seen (another workstation rolled its part back meanwhile): read as
    // empty, which is what it now holds.
    if ((rc & 0xff) == SQLITE_CANTOPEN && !exists(path))
        rc = g_base->xOpen(g_base, "/dev/null", file,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_SUPER_JOURNAL, outFlags);
    return rc;
}

int vfsDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    std::string path = name;
    const bool super = isSuperName(path);
    // A change of one file commits by deleting its journal: unless the folder is synced
    // after that, a power cut can bring the journal back and undo a committed change. (A
    // change of several files commits by deleting its super-journal, which the engine
    // syncs; its journals then name a super-journal that is gone and are dropped.)
    if (!super) {
        const QString journal = QFile::decodeName(name);
        if (isJournalName(journal) && superJournalOf(journal).isEmpty())
            syncDir = 1;
    }
    if (super && !exists(path)) {
        const std::string local = mapped(path);
        if (!local.empty())
            path = local;
    }
    int rc = g_base->xDelete(g_base, path.c_str(), syncDir);
    // Another workstation that rolled back the last part of the change removed it first.
    if (super && rc == SQLITE_IOERR_DELETE_NOENT)
        rc = SQLITE_OK;
    return rc;
}

int vfsAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    const int rc = g_base->xAccess(g_base, name, flags, out);
    if (rc != SQLITE_OK || *out || flags != SQLITE_ACCESS_EXISTS || !name)
        return rc;
    const std::string path = name;
    if (!mapped(path).empty()) {
        *out = 1;
        return rc;
    }
    if (!isSuperName(path))
        return rc;
    // Its own folder is here (this workstation's own change, or one written through the same
    // path): absent means committed, or a new name that is free.
    if (isFile(join(dirOf(path), hubOf(path))))
        return rc;
    std::string local;
    switch (locateSuper(path, &local)) {
    case Located::Here:
        *out = 1;
        return rc;
    case Located::Gone:
        return rc;
    case Located::Unknown:
        break;
    }
    t_refusal = refusalText(dirOf(path));
    return SQLITE_IOERR_ACCESS;
}

// --- Tidying a folder -------------------------------------------------------------------

QByteArray readSuperRecord(QFile &journal)
{
    const qint64 size = journal.size();
    if (size < 16 || !journal.seek(size - 16))
        return {};
    const QByteArray tail = journal.read(16);
    if (tail.size() != 16 || std::memcmp(tail.constData() + 8, JournalMagic, 8) != 0)
        return {};
    auto u32 = [&](int at) {
        const auto *b = reinterpret_cast<const unsigned char *>(tail.constData() + at);
        return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
    };
    const quint32 length = u32(0);
    quint32 checksum = u32(4);
    if (length == 0 || length > 4096 || qint64(length) > size - 16 ||
        !journal.seek(size - 16 - length))
        return {};
    const QByteArray name = journal.read(length);
    if (name.size() != int(length))
        return {};
    // The engine sums the name's bytes as plain chars.
    for (char c : name)
        checksum -= quint32(c);
    return checksum == 0 ? name : QByteArray();
}

// Whether anyone holds the change lock of a table file (a writer in its transaction).
bool writerActive(const std::string &path)
{
    if (!isFile(path))
        return false;
    std::vector<char> buffer(size_t(g_base->szOsFile));
    auto *file = reinterpret_cast<sqlite3_file *>(buffer.data());
    int outFlags = 0;
    if (g_base->xOpen(g_base, path.c_str(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB,
                      &outFlags) != SQLITE_OK)
        return true; // cannot tell: assume so
    int reserved = 1;
    if (file->pMethods) {
        if (file->pMethods->xCheckReservedLock(file, &reserved) != SQLITE_OK)
            reserved = 1;
        file->pMethods->xClose(file);
    }
    return reserved != 0;
}

// The journals the super-journal lists that the engine would play back and that still name
// it, where this workstation sees them.
std::vector<std::string> referencing(const std::string &folder, const std::string &superName)
{
    std::vector<std::string> found;
    QFile super(QString::fromStdString(join(folder, superName)));
    if (!super.open(QIODevice::ReadOnly))
        return found;
    const QList<QByteArray> children = super.readAll().split('\0');
    // The list's own file names the folder it was written from.
    const std::string hubJournal = hubOf(superName) + JournalSuffix;
    std::string from;
    std::string to;
    for (const QByteArray &child : children)
        if (baseOf(child.toStdString()) == hubJournal) {
            std::tie(from, to) = prefixes(dirOf(child.toStdString()), folder);
            break;
        }
    for (const QByteArray &child : children) {
        if (child.isEmpty())
            continue;
        std::string path = child.toStdString();
        if (!exists(path) && !from.empty())
            path = mapWith(path, from, to);
        if (path.empty() || !exists(path))
            continue;
        QFile journal(QString::fromStdString(path));
        if (!journal.open(QIODevice::ReadOnly))
            continue;
        // A journal whose first byte is zero was never synced (its writer stopped before
        // writing a table page) and the engine never plays it back: it keeps nothing alive.
        char first = 0;
        if (!journal.getChar(&first) || first == 0)
            continue;
        if (baseOf(readSuperRecord(journal).toStdString()) == superName)
            found.push_back(path);
    }
    return found;
}

// Plays a table's hot journal back by reading the table through a writable connection (the
// file layer finds the change's super-journal); a live writer's journal is not hot and stays.
void playBack(const QString &table)
{
    sqlite3 *db = nullptr;
    t_refusal.clear();
    if (sqlite3_open_v2(QFile::encodeName(table).constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 200);
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
    if (!t_refusal.isEmpty())
        throw DbError(ErrorCode::General, takeRefusal());
}

} // namespace

void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_base = sqlite3_vfs_find(nullptr);
        g_vfs = *g_base;
        g_vfs.pNext = nullptr;
        g_vfs.zName = "tellorn";
        g_vfs.xOpen = vfsOpen;
        g_vfs.xDelete = vfsDelete;
        g_vfs.xAccess = vfsAccess;
        sqlite3_vfs_register(&g_vfs, 1);
    });
}

QString takeRefusal()
{
    return std::exchange(t_refusal, QString());
}

bool isSuperJournalName(const QString &fileName)
{
    return isSuperName(QFile::encodeName(fileName).toStdString());
}

QString superJournalOf(const QString &journalPath)
{
    QFile journal(journalPath);
    if (!journal.open(QIODevice::ReadOnly))
        return {};
    return QFile::decodeName(readSuperRecord(journal));
}

void tidyFolder(const QString &folder)
{
    install();
    const QDir dir(folder);
    if (!dir.exists())
        return;
    const std::string local = QFile::encodeName(dir.absolutePath()).toStdString();
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);

    // Half changes: reading each journaled table rolls it back (the file layer finds the
    // change's super-journal wherever it is here).
    for (const QString &name : files) {
        if (!isJournalName(name))
            continue;
        const QString table = dir.filePath(name.chopped(int(std::strlen(JournalSuffix))));
        if (!QFileInfo(table).isFile() || QFileInfo(dir.filePath(name)).size() == 0)
            continue;
        playBack(table);
    }

    // Super-journals of changes that are over: no journal names them and no writer holds
    // the change's first file. A change may also have written a table outside the shared
    // folder (a workstation's private one): once the shared files are whole, its journal,
    // where reachable from here, is played back too, so the super-journal does not stay.
    for (const QString &name : files) {
        if (!isSuperJournalName(name) || !QFileInfo::exists(dir.filePath(name)))
            continue;
        const std::string superName = QFile::encodeName(name).toStdString();
        if (writerActive(join(local, hubOf(superName))))
            continue;
        std::vector<std::string> journals = referencing(local, superName);
        if (!journals.empty()) {
            // This folder's own were played back above (or are busy: then they stay named).
            for (const std::string &journal : journals)
                if (dirOf(journal) != local)
                    playBack(QFile::decodeName(
                        journal.substr(0, journal.size() - std::strlen(JournalSuffix)).c_str()));
            journals = referencing(local, superName);
        }
        if (journals.empty() && QFileInfo::exists(dir.filePath(name)))
            QFile::remove(dir.filePath(name));
    }

    removeLeftoverStaging(folder);
}

void prepareFolder(const QString &folder)
{
    static std::mutex mutex;
    static QSet<QString> prepared;
    const QString key = QDir(folder).absolutePath();
    {
        std::lock_guard lock(mutex);
        if (prepared.contains(key))
            return;
    }
    tidyFolder(folder);
    std::lock_guard lock(mutex);
    prepared.insert(key);
}

} // namespace db::recovery
