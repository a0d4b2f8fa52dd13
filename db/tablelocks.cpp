#include "db/tablelocks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>
#include <unordered_map>

#if defined(Q_OS_LINUX)
#include <cerrno>
#include <fcntl.h>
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
//   region + 16 + r    record lock, r = id mod (2^32 - 16)
// Ids that share a byte only make a lock look taken; they never let two holders in.
namespace db {

namespace {

constexpr qint64 RegionBits = 32;
constexpr qint64 SlotCount = qint64(1) << 30;
constexpr qint64 OpenByte = 0;
constexpr qint64 WriteLockByte = 1;
constexpr qint64 GateByte = 2;
constexpr qint64 RecordStart = 16;
constexpr quint64 RecordSpan = (quint64(1) << RegionBits) - RecordStart;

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
        if (m_fd >= 0)
            ::close(m_fd); // drops every lock of the descriptor at once
    }

    bool open(const QString &path)
    {
        const QByteArray native = QFile::encodeName(path);
        do {
            m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        } while (m_fd < 0 && errno == EINTR);
        return m_fd >= 0;
    }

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
    bool heldByOther(qint64 offset, LockMode mode) const
    {
        struct flock lock = byteLock(offset, mode);
        if (::fcntl(m_fd, F_OFD_GETLK, &lock) != 0)
            return false;
        return lock.l_type != F_UNLCK;
    }

private:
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
};

} // namespace

struct TableLocks::Private {
    LockFile file;
    qint64 region = 0;
    LockMode open = LockMode::None;
    LockMode gate = LockMode::None;
    bool writeLocked = false;
    int writeDepth = 0;
    std::set<qint64> records;                    // ids locked here
    std::unordered_map<qint64, int> recordBytes; // byte offset -> ids of ours on it

    qint64 recordOffset(qint64 id) const { return recordByte(region, id); }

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
    d->file.open(QDir(info.absolutePath()).filePath(lockFileName()));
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
    if (!d->file.tryLock(d->region + WriteLockByte, LockMode::Exclusive))
        return false;
    d->writeLocked = true;
    if (!d->syncGate()) { // others hold record locks or are posting
        d->writeLocked = false;
        d->file.unlock(d->region + WriteLockByte);
        return false;
    }
    return true;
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
    return usable() && d->file.heldByOther(d->region + WriteLockByte, LockMode::Exclusive);
}

bool TableLocks::beginWrite()
{
    if (!usable())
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
    return usable() && d->file.heldByOther(d->recordOffset(id), LockMode::Exclusive);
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
    return d->file.isOpen();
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

} // namespace db
