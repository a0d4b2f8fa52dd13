#include "db/tablelocks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>

#if defined(Q_OS_LINUX)
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
// Windows takes the same bytes with LockFileEx/UnlockFileEx on a handle of its own per
// TableLocks; its probe has to try and drop the lock, since there is no F_GETLK there.
#error "Table locks need a LockFileEx version of LockFile on Windows (same byte layout)"
#else
#error "Table locks need open-file-description byte-range locks (Linux) or LockFileEx (Windows)"
#endif

// The byte layout of "tables.lck". Every workstation and every version must agree on it,
// so it depends on nothing but the table's file name:
//   region of a table: [slot << 32, (slot + 1) << 32), slot = FNV-1a 64 of the lower-cased
//                      UTF-8 file name, mod 2^30 (so the last byte stays below 2^62)
//   region + 0         open marks: shared = open, exclusive = exclusive open
//   region + 1         table write lock
//   region + 2         write gate: exclusive under the table write lock, shared while a
//                      writer without it posts or while record locks are held
//   region + 3         asking: shared while a holder waits for the table write lock; new
//                      record locks and writes without one wait behind it
//   region + 16 + r    record lock, r = id mod (2^32 - 16)
//   line of a table:   [2^62 + slot * 32, + 32), one byte a place in the ring of waiters for
//                      the table write lock (above every region, so no record shares it)
// Ids that share a byte only make a lock look taken; they never let two holders in.
//
// The waiting line: a waiter that found the lock taken holds one place of its table's ring
// exclusively, the place after the last one taken (the end of the arc the waiters sit on,
// which is the start of the longest free stretch). Only the first of the arc tries the lock;
// the others, and newcomers that do not wait, give way while anyone is in line. A process
// that dies leaves the line with its descriptor, so a place never outlives its waiter.
namespace db {

namespace {

constexpr qint64 RegionBits = 32;
constexpr qint64 SlotCount = qint64(1) << 30;
constexpr qint64 OpenByte = 0;
constexpr qint64 WriteLockByte = 1;
constexpr qint64 GateByte = 2;
constexpr qint64 AskByte = 3;
constexpr qint64 RecordStart = 16;
constexpr quint64 RecordSpan = (quint64(1) << RegionBits) - RecordStart;
constexpr qint64 LineBase = qint64(1) << 62;
constexpr int LinePlaces = 32;
// A waiter stuck at the front this long (its process stopped, say) no longer holds up the
// others: past it, a waiter tries as if there were no line.
constexpr auto LineStall = std::chrono::seconds(2);
// The first in line watches the lock this long in one attempt, so that it takes the lock as
// soon as it is let go instead of after the caller's pause between attempts.
constexpr auto FrontWatch = std::chrono::milliseconds(10);
constexpr auto FrontWatchStep = std::chrono::microseconds(200);

enum class LockMode { None, Shared, Exclusive };

quint64 fnv1a64(const QByteArray &bytes)
{
    quint64 hash = 14695981039346656037ULL;
    for (const char c : bytes) {
        hash ^= quint64(quint8(c));
        hash *= 1099511628211ULL;
    }
    return hash;
}

qint64 regionOf(const QString &tableFileName)
{
    const QString name = QFileInfo(tableFileName).fileName().toLower();
    const qint64 slot = qint64(fnv1a64(name.toUtf8()) % quint64(SlotCount));
    return slot << RegionBits;
}

qint64 lineOf(qint64 region)
{
    return LineBase + (region >> RegionBits) * LinePlaces;
}

qint64 recordByte(qint64 region, qint64 id)
{
    return region + RecordStart + qint64(quint64(id) % RecordSpan);
}

// The one place that talks to the operating system: single-byte locks on one descriptor of
// the lock file, never waiting. Open-file-description locks belong to this descriptor, so
// they conflict with every other descriptor (also in this process), survive the closing of
// other descriptors of the file, and go away with the descriptor or the process.
class LockFile {
public:
    LockFile() = default;
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;
    ~LockFile()
    {
        if (m_fd < 0)
            return;
        ::close(m_fd); // drops every lock of the descriptor at once
        std::lock_guard guard(anchorsMutex());
        auto it = anchors().find(m_path.toStdString());
        if (it != anchors().end() && --it->second.users <= 0) {
            ::close(it->second.fd);
            anchors().erase(it);
        }
    }

    bool open(const QString &path)
    {
        m_path = QFile::encodeName(path);
        std::lock_guard guard(anchorsMutex());
        Anchor &anchor = anchors()[m_path.toStdString()];
        if (anchor.fd < 0) {
            anchor.fd = openPath(m_path, O_RDWR | O_CREAT);
            if (anchor.fd < 0) {
                m_error = errno;
                anchors().erase(m_path.toStdString());
                return false;
            }
        }
        // Each holder needs a description of its own (its locks conflict with the others'),
        // reopened from the process's one descriptor of the folder's lock file: a lock file
        // deleted or replaced on disk meanwhile still gives the file the locks are held in.
        m_fd = openPath(QByteArray("/proc/self/fd/") + QByteArray::number(anchor.fd), O_RDWR);
        if (m_fd < 0)
            m_fd = openPath(m_path, O_RDWR | O_CREAT);
        if (m_fd < 0) {
            m_error = errno;
            if (anchor.users == 0) {
                ::close(anchor.fd);
                anchors().erase(m_path.toStdString());
            }
            return false;
        }
        ++anchor.users;
        return true;
    }

    // Whether the file at the lock file's path is still the one these locks live in.
    bool current() const
    {
        struct stat held = {};
        struct stat onDisk = {};
        if (::fstat(m_fd, &held) != 0 || ::stat(m_path.constData(), &onDisk) != 0)
            return false;
        return held.st_dev == onDisk.st_dev && held.st_ino == onDisk.st_ino;
    }

    int error() const { return m_error; }

    bool isOpen() const { return m_fd >= 0; }

    // Takes, converts (atomically) or keeps the lock on one byte; false when another
    // holder's lock conflicts, and then the byte keeps whatever this descriptor had.
    bool tryLock(qint64 offset, LockMode mode)
    {
        struct flock lock = byteLock(offset, mode);
        int result;
        do {
            result = ::fcntl(m_fd, F_OFD_SETLK, &lock);
        } while (result < 0 && errno == EINTR);
        return result == 0;
    }

    void unlock(qint64 offset) { tryLock(offset, LockMode::None); }

    // Whether another holder has a lock on the byte that would refuse `mode`. Takes nothing.
    bool heldByOther(qint64 offset, LockMode mode, qint64 length = 1) const
    {
        struct flock lock = byteLock(offset, mode);
        lock.l_len = off_t(length);
        if (::fcntl(m_fd, F_OFD_GETLK, &lock) != 0)
            return false;
        return lock.l_type != F_UNLCK;
    }

private:
    // The process's descriptor of one folder's lock file, kept while any holder uses it.
    struct Anchor {
        int fd = -1;
        int users = 0;
    };
    static std::mutex &anchorsMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::unordered_map<std::string, Anchor> &anchors()
    {
        static std::unordered_map<std::string, Anchor> map;
        return map;
    }
    static int openPath(const QByteArray &path, int flags)
    {
        int fd;
        do {
            fd = ::open(path.constData(), flags | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
        return fd;
    }

    static struct flock byteLock(qint64 offset, LockMode mode)
    {
        static_assert(sizeof(off_t) >= 8, "lock offsets need a 64-bit off_t");
        struct flock lock = {};
        lock.l_type = mode == LockMode::Exclusive ? F_WRLCK
                      : mode == LockMode::Shared  ? F_RDLCK
                                                  : F_UNLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = off_t(offset);
        lock.l_len = 1;
        lock.l_pid = 0; // required by the OFD commands
        return lock;
    }

    int m_fd = -1;
    int m_error = 0;
    QByteArray m_path;
};

} // namespace

struct TableLocks::Private {
    LockFile file;
    qint64 region = 0;
    LockMode open = LockMode::None;
    LockMode gate = LockMode::None;
    QString path;
    bool writeLocked = false;
    bool asking = false;
    int writeDepth = 0;
    std::set<qint64> records;                    // ids locked here
    std::unordered_map<qint64, int> recordBytes; // byte offset -> ids of ours on it
    int place = -1;                              // our place in the waiting line
    std::chrono::steady_clock::time_point inLineSince;

    qint64 recordOffset(qint64 id) const { return recordByte(region, id); }

    // --- The waiting line for the table write lock -------------------------------------
    qint64 lineStart() const { return lineOf(region); }

    bool othersInLine() const
    {
        return file.heldByOther(lineStart(), LockMode::Exclusive, LinePlaces);
    }

    // The places taken now (ours among them), and how many.
    int takenPlaces(std::array<bool, LinePlaces> &taken) const
    {
        int count = 0;
        for (int k = 0; k < LinePlaces; ++k) {
            taken[k] = k == place || file.heldByOther(lineStart() + k, LockMode::Exclusive);
            count += taken[k] ? 1 : 0;
        }
        return count;
    }

    // The start of the longest free stretch of the ring (the lowest on a tie, so every
    // holder that sees the same places agrees), and its length; -1 when all are taken.
    static int longestFreeStretch(const std::array<bool, LinePlaces> &taken, int &length)
    {
        int best = -1;
        length = 0;
        for (int k = 0; k < LinePlaces; ++k) {
            // Stretches start right after a taken place; an empty ring is one stretch at 0.
            if (taken[k] || (!taken[(k + LinePlaces - 1) % LinePlaces] && k > 0))
                continue;
            int run = 0;
            while (run < LinePlaces && !taken[(k + run) % LinePlaces])
                ++run;
            if (run > length) {
                best = k;
                length = run;
            }
        }
        return best;
    }

    // Joins the line at its end; false when the ring is crowded or keeps changing under us.
    bool joinLine()
    {
        for (int round = 0; round < 4; ++round) {
            std::array<bool, LinePlaces> taken{};
            if (takenPlaces(taken) >= LinePlaces / 2)
                return false;
            int length = 0;
            const int start = longestFreeStretch(taken, length);
            if (start < 0)
                return false;
            if (file.tryLock(lineStart() + start, LockMode::Exclusive)) {
                place = start;
                inLineSince = std::chrono::steady_clock::now();
                return true;
            }
        }
        return false;
    }

    void leaveLine()
    {
        if (place < 0)
            return;
        file.unlock(lineStart() + place);
        place = -1;
    }

    // Whether ours is the first place of the arc: the one after the longest free stretch.
    bool firstInLine() const
    {
        std::array<bool, LinePlaces> taken{};
        takenPlaces(taken);
        int length = 0;
        const int start = longestFreeStretch(taken, length);
        return start >= 0 && (start + length) % LinePlaces == place;
    }

    // Whether an attempt on the table write lock may be made now. A waiter (one that asks)
    // joins the line when others are in it; a newcomer that does not wait gives way to them.
    bool turnToTry()
    {
        if (place >= 0)
            return firstInLine() || std::chrono::steady_clock::now() - inLineSince > LineStall;
        if (!othersInLine())
            return true;
        if (!asking)
            return false;
        if (!joinLine())
            return true; // a crowded ring: try as if there were no line
        return firstInLine();
    }

    // What the gate must be for the locks held now.
    LockMode wantedGate() const
    {
        if (writeLocked)
            return LockMode::Exclusive;
        if (writeDepth > 0 || !records.empty())
            return LockMode::Shared;
        return LockMode::None;
    }

    // Brings the gate to what the held locks need; false (gate unchanged) when refused.
    bool syncGate()
    {
        const LockMode wanted = wantedGate();
        if (wanted == gate)
            return true;
        if (wanted == LockMode::None)
            file.unlock(region + GateByte);
        else if (!file.tryLock(region + GateByte, wanted))
            return false;
        gate = wanted;
        return true;
    }
};

TableLocks::TableLocks(const QString &tableFilePath) : d(std::make_unique<Private>())
{
    const QFileInfo info(tableFilePath);
    d->region = regionOffset(info.fileName());
    d->path = QDir(info.absolutePath()).filePath(lockFileName());
    d->file.open(d->path);
}

TableLocks::~TableLocks() = default;

bool TableLocks::acquireOpen(bool exclusive)
{
    const LockMode mode = exclusive ? LockMode::Exclusive : LockMode::Shared;
    if (!usable())
        return !exclusive; // read-only media: nobody can write there, shared opens are safe
    if (d->open == mode)
        return true;
    if (!d->file.tryLock(d->region + OpenByte, mode))
        return false;
    d->open = mode;
    return true;
}

void TableLocks::releaseOpen()
{
    if (d->open == LockMode::None)
        return;
    d->file.unlock(d->region + OpenByte);
    d->open = LockMode::None;
}

bool TableLocks::lockTableWrite()
{
    if (!usable())
        return false;
    if (d->writeLocked)
        return true;
    if (!d->turnToTry())
        return false;
    if (!d->file.tryLock(d->region + WriteLockByte, LockMode::Exclusive)) {
        // A waiter that found the lock taken waits in line from now on.
        if (d->asking && d->place < 0)
            d->joinLine();
        if (d->place < 0 || !d->firstInLine())
            return false;
        const auto until = std::chrono::steady_clock::now() + FrontWatch;
        do {
            if (std::chrono::steady_clock::now() >= until)
                return false;
            std::this_thread::sleep_for(FrontWatchStep);
        } while (!d->file.tryLock(d->region + WriteLockByte, LockMode::Exclusive));
    }
    d->writeLocked = true;
    if (!d->syncGate()) { // others hold record locks or are posting
        d->writeLocked = false;
        d->file.unlock(d->region + WriteLockByte);
        if (d->asking && d->place < 0)
            d->joinLine();
        return false;
    }
    askTableWrite(false);
    return true;
}

void TableLocks::askTableWrite(bool asking)
{
    if (!asking)
        d->leaveLine();
    if (asking == d->asking || !usable())
        return;
    if (asking && !d->file.tryLock(d->region + AskByte, LockMode::Shared))
        return;
    if (!asking)
        d->file.unlock(d->region + AskByte);
    d->asking = asking;
}

bool TableLocks::askedElsewhere() const
{
    return d->file.isOpen() && d->file.heldByOther(d->region + AskByte, LockMode::Exclusive);
}

void TableLocks::unlockTableWrite()
{
    if (!d->writeLocked)
        return;
    d->writeLocked = false;
    d->syncGate(); // down to shared or free: never refused
    d->file.unlock(d->region + WriteLockByte);
}

bool TableLocks::tableWriteLocked() const
{
    return d->writeLocked;
}

bool TableLocks::tableWriteLockedElsewhere() const
{
    return d->file.isOpen() && d->file.heldByOther(d->region + WriteLockByte, LockMode::Exclusive);
}

bool TableLocks::beginWrite()
{
    if (!usable())
        return false;
    // One who holds record locks already is in: the asker waits for those anyway.
    if (d->gate == LockMode::None && askedElsewhere())
        return false;
    ++d->writeDepth;
    if (!d->syncGate()) {
        --d->writeDepth;
        return false;
    }
    return true;
}

void TableLocks::endWrite()
{
    if (d->writeDepth == 0)
        return;
    --d->writeDepth;
    d->syncGate();
}

bool TableLocks::lockRecord(qint64 id)
{
    if (!usable())
        return false;
    if (d->records.count(id))
        return true;
    if (d->gate == LockMode::None && askedElsewhere())
        return false;
    const qint64 offset = d->recordOffset(id);
    d->records.insert(id);
    if (!d->syncGate()) { // another holds the table write lock
        d->records.erase(id);
        return false;
    }
    int &sharers = d->recordBytes[offset];
    if (sharers == 0 && !d->file.tryLock(offset, LockMode::Exclusive)) {
        d->recordBytes.erase(offset);
        d->records.erase(id);
        d->syncGate();
        return false;
    }
    ++sharers;
    return true;
}

void TableLocks::unlockRecord(qint64 id)
{
    if (!d->records.erase(id))
        return;
    const qint64 offset = d->recordOffset(id);
    auto it = d->recordBytes.find(offset);
    if (it != d->recordBytes.end() && --it->second == 0) {
        d->recordBytes.erase(it);
        d->file.unlock(offset);
    }
    d->syncGate();
}

bool TableLocks::recordLocked(qint64 id) const
{
    return d->records.count(id) > 0;
}

bool TableLocks::recordLockedElsewhere(qint64 id) const
{
    return d->file.isOpen() && d->file.heldByOther(d->recordOffset(id), LockMode::Exclusive);
}

void TableLocks::unlockAllRecords()
{
    for (const auto &[offset, sharers] : d->recordBytes)
        d->file.unlock(offset);
    d->recordBytes.clear();
    d->records.clear();
    d->syncGate();
}

bool TableLocks::usable() const
{
    return d->file.isOpen() && d->file.current();
}

DbError TableLocks::unusableError(const QString &tableName) const
{
    const QString where = QStringLiteral(" (") + tableName + QLatin1Char(')');
    if (d->file.isOpen())
        return DbError(ErrorCode::General,
                       QStringLiteral("The lock file was removed or replaced while in use: ") +
                           QDir::toNativeSeparators(d->path) + where);
    const int error = d->file.error();
    if (error == EROFS || error == EACCES || error == EPERM)
        return DbError(ErrorCode::ReadOnly,
                       QStringLiteral("Cannot write: the folder of the table is read-only") +
                           where);
    return DbError(ErrorCode::General, QStringLiteral("The lock file cannot be used: ") +
                                           QDir::toNativeSeparators(d->path) +
                                           QStringLiteral(": ") +
                                           QString::fromLocal8Bit(std::strerror(error)) + where);
}

QString TableLocks::lockFileName()
{
    return QStringLiteral("tables.lck");
}

qint64 TableLocks::regionOffset(const QString &tableFileName)
{
    return regionOf(tableFileName);
}

qint64 TableLocks::recordOffset(const QString &tableFileName, qint64 id)
{
    return recordByte(regionOf(tableFileName), id);
}

qint64 TableLocks::lineOffset(const QString &tableFileName)
{
    return lineOf(regionOf(tableFileName));
}

} // namespace db
