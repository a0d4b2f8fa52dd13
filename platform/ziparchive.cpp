/*
 * Writes and reads flat zip archives with libzip, where each entry is one bare file name.
 * writeArchive checks all names and sources first. It then builds the archive under a .tmp name
 * during zip_close, with progress and cancel callbacks, reads it back through verifyArchive, and
 * only then renames it over the target. listEntries, extractAll and verifyArchive open archives
 * through openChecked, which rejects spanned, damaged, linked, nested or duplicate entries before
 * any data is read. extractAll also checks free space through freeBytes, whose answer tests can
 * fix through a process-wide atomic, and it removes its own files on any failure.
 */
#include "platform/ziparchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include <zip.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform::zip {

namespace {

// Negative means no override; freeBytes returns any value of zero or more as it is.
std::atomic<std::int64_t> g_freeBytesForTests{-1};

QByteArray nativePath(const QString &path)
{
    // libzip takes 8-bit paths, so the name is converted to the local file-name encoding, with
    // native separators.
    return QFile::encodeName(QDir::toNativeSeparators(path));
}

QString zipErrorText(int code)
{
    // zip_open reports failure only as a code, with no archive to ask, so a temporary zip_error_t
    // turns the code into text and is then released.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Data and the folder entry on the disk before the archive counts as written.
void syncPath(const QString &path)
{
#ifndef _WIN32
    // Opening read-only and calling fsync also works for a folder, which writeArchive and
    // extractAll pass after creating or renaming files; any failure is ignored.
    const int fd = ::open(nativePath(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(path);
#endif
}

// zip_discard throws away unsaved changes, so a ZipHandle dropped on an error path never writes a
// half-built archive; after a successful zip_close the handle must be released instead.
struct ZipCloser {
    void operator()(zip_t *archive) const
    {
        if (archive)
            zip_discard(archive);
    }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct FileCloser {
    void operator()(zip_file_t *file) const
    {
        if (file)
            zip_fclose(file);
    }
};

// One entry of an opened archive, as the reader will treat it.
struct EntryInfo {
    // libzip's index, used to reopen the entry for reading.
    zip_uint64_t index = 0;
    QString name;
    // The uncompressed size as the archive declares it; the free-space check relies on it, and the
    // reads enforce it.
    zip_uint64_t size = 0;
};

// Opens an archive for reading; a spanned or damaged one is told apart.
ZipHandle openForReading(const QString &path, Result *result)
{
    // Checked first, so a missing path or a folder gives NotFound whatever libzip would report.
    if (!QFileInfo(path).isFile()) {
        *result = failure(Status::NotFound);
        return nullptr;
    }
    int code = 0;
    // ZIP_CHECKCONS makes libzip run stricter consistency checks, so more kinds of damage fail
    // here at open.
    zip_t *archive = zip_open(nativePath(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    // ZIP_ER_MULTIDISK marks a spanned archive; open and read errors count as not found, and every
    // other code counts as not a zip file.
    if (!archive) {
        *result = failure(code == ZIP_ER_MULTIDISK                     ? Status::Spanned
                          : code == ZIP_ER_OPEN || code == ZIP_ER_READ ? Status::NotFound
                                                                       : Status::NotAnArchive,
                          zipErrorText(code));
        return nullptr;
    }
    *result = {};
    return ZipHandle(archive);
}

bool isLink(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return true; // unreadable attributes: do not take the chance
    // Only entries made on Unix carry a file type in their attributes; entries from other systems
    // count as plain files.
    if (system != ZIP_OPSYS_UNIX)
        return false;
    // Example: attributes of 0120777 << 16 give mode 0120777, whose S_IFMT part equals S_IFLNK.
    const zip_uint32_t mode = attributes >> 16;
    return (mode & S_IFMT) == S_IFLNK;
}

// Every entry checked as a plain file with a bare name, each name once.
Result checkEntries(zip_t *archive, QVector<EntryInfo> *entries)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    QSet<QString> seen;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // ZIP_FL_ENC_GUESS gives a UTF-8 name whether or not the flag is set; a missing name or
        // size counts as a damaged archive.
        if (zip_stat_index(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE))
            return failure(Status::NotAnArchive, QString::fromUtf8(zip_strerror(archive)));
        const QString name = QString::fromUtf8(stat.name);
        // The stored bytes too: a name without the UTF-8 flag is read as code page 437,
        // which turns control bytes into pictures.
        const char *raw = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        // Latin-1 maps each raw byte to one character, so a byte such as 0x01 stays below 0x20 and
        // fails isSafeEntryName, while UTF-8 bytes of 0x80 and above pass; a null raw name becomes
        // empty and fails.
        const QString rawName = raw ? QString::fromLatin1(raw) : QString();
        if (!isSafeEntryName(name) || !isSafeEntryName(rawName) || isLink(archive, zip_uint64_t(i)))
            return failure(Status::UnsafeEntry, {}, name);
        // Names are found without regard to letter case in the target folder.
        if (seen.contains(name.toCaseFolded()))
            return failure(Status::UnsafeEntry, {}, name);
        // Case folding gives UnitName.DB and unitname.db the same key, so the second of them is
        // refused.
        seen.insert(name.toCaseFolded());
        entries->append({zip_uint64_t(i), name, stat.size});
    }
    return {};
}

// Opens an archive and checks every entry; null with `result` set when either fails.
ZipHandle openChecked(const QString &path, Result *result, QVector<EntryInfo> *entries)
{
    ZipHandle archive = openForReading(path, result);
    if (!archive)
        return nullptr;
    *result = checkEntries(archive.get(), entries);
    if (!result->ok())
        return nullptr;
    return archive;
}

// The two libzip callbacks share this through their state pointer: the progress callback records a
// refusal, and the cancel callback passes it on to libzip while zip_close writes.
struct WriteState {
    const Progress *progress = nullptr;
    bool cancelled = false;
};

void onWriteProgress(zip_t *, double done, void *state)
{
    auto *s = static_cast<WriteState *>(state);
    // libzip reports a fraction from 0.0 to 1.0, which becomes a percent; an empty Progress is
    // skipped, so cancelled stays false.
    if (s->progress && *s->progress && !(*s->progress)(int(done * 100.0)))
        s->cancelled = true;
}

int onWriteCancel(zip_t *, void *state)
{
    // A nonzero return makes libzip stop writing and fail zip_close.
    return static_cast<WriteState *>(state)->cancelled ? 1 : 0;
}

// Reads every entry back and compares it with what was meant to be stored.
Result verifyArchive(const QString &path, const QVector<Source> &sources)
{
    Result result;
    QVector<EntryInfo> entries;
    ZipHandle archive = openChecked(path, &result, &entries);
    // An open or check failure and a wrong entry count all become VerifyFailed, and the inner
    // detail and entry are kept.
    if (!archive || entries.size() != sources.size())
        return failure(Status::VerifyFailed, result.detail, result.entry);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (int i = 0; i < entries.size(); ++i) {
        const EntryInfo &entry = entries[i];
        // Entries are compared by position with the sources, in the order writeArchive added them;
        // the size is compared with the source file as it is on disk now.
        if (entry.name != sources[i].name ||
            qint64(entry.size) != QFileInfo(sources[i].path).size())
            return failure(Status::VerifyFailed, {}, entry.name);
        std::unique_ptr<zip_file_t, FileCloser> file(
            zip_fopen_index(archive.get(), entry.index, 0));
        if (!file)
            return failure(Status::VerifyFailed, QString::fromUtf8(zip_strerror(archive.get())),
                           entry.name);
        zip_uint64_t total = 0;
        for (;;) {
            // libzip tests the check sum when the end of the entry is read.
            const zip_int64_t n = zip_fread(file.get(), buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0)
                return failure(Status::VerifyFailed,
                               QString::fromUtf8(zip_file_strerror(file.get())), entry.name);
            if (n == 0)
                break;
            total += zip_uint64_t(n);
        }
        if (total != entry.size)
            return failure(Status::VerifyFailed, {}, entry.name);
    }
    return {};
}

} // namespace

Result failure(Status status, const QString &detail, const QString &entry)
{
    Result result;
    result.status = status;
    result.detail = detail;
    result.entry = entry;
    return result;
}

bool isSafeEntryName(const QString &name)
{
    // The limit counts UTF-16 code units, not bytes.
    if (name.isEmpty() || name.size() > 255)
        return false;
    bool onlyDots = true;
    for (const QChar c : name) {
        // Both slashes, the colon, C0 controls and DEL each reject the name: C:x fails on its
        // colon.
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
        if (c != u'.')
            onlyDots = false;
    }
    // Names such as . or ... consist of dots only and are refused, while .DB passes.
    return !onlyDots;
}

std::int64_t freeBytes(const QString &folder)
{
    const std::int64_t pretend = g_freeBytesForTests.load();
    if (pretend >= 0)
        return pretend;
    QStorageInfo storage(folder);
    // An invalid storage reports 0, so extractAll then refuses any extraction that needs at least
    // one byte.
    return storage.isValid() ? storage.bytesAvailable() : 0;
}

void setFreeBytesForTests(std::int64_t bytes)
{
    g_freeBytesForTests.store(bytes);
}

Result writeArchive(const QString &archivePath, const QVector<Source> &sources,
                    const Progress &progress)
{
    // Every source is checked before any file is touched, so a bad name or a missing source leaves
    // the folder as it was; A.db after a.DB is refused as a case-only duplicate.
    QSet<QString> seen;
    for (const Source &source : sources) {
        if (!isSafeEntryName(source.name) || seen.contains(source.name.toCaseFolded()))
            return failure(Status::UnsafeEntry, {}, source.name);
        seen.insert(source.name.toCaseFolded());
        if (!QFileInfo(source.path).isFile())
            return failure(Status::SourceMissing, {}, source.path);
    }

    const QString temporary = archivePath + QStringLiteral(".tmp");
    // What a killed write left: our temporary name and libzip's own beside it.
    const QFileInfo target(archivePath);
    for (const QString &left :
         target.dir().entryList({target.fileName() + QStringLiteral(".tmp*")}, QDir::Files))
        QFile::remove(target.dir().filePath(left));
    int code = 0;
    zip_t *raw = zip_open(nativePath(temporary).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!raw)
        return failure(Status::WriteFailed, zipErrorText(code));
    ZipHandle archive(raw);

    for (const Source &source : sources) {
        zip_source_t *data =
            zip_source_file(archive.get(), nativePath(source.path).constData(), 0, 0);
        if (!data)
            return failure(Status::SourceMissing, QString::fromUtf8(zip_strerror(archive.get())),
                           source.path);
        const QByteArray name = source.name.toUtf8();
        const zip_int64_t index = zip_file_add(archive.get(), name.constData(), data,
                                               ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // A source that zip_file_add did not take is still owned here, so it must be freed
            // here.
            zip_source_free(data);
            return failure(Status::WriteFailed, QString::fromUtf8(zip_strerror(archive.get())),
                           source.name);
        }
        // The fastest deflate level: a backup is read back whole before it replaces the old
        // one, and at the default level writing the zip took most of a backup's time.
        if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index),
                                     ZIP_CM_DEFLATE, 1) < 0)
            return failure(Status::WriteFailed, QString::fromUtf8(zip_strerror(archive.get())),
                           source.name);
    }

    WriteState state;
    state.progress = &progress;
    // A precision of 0.01 asks libzip to report about every one percent.
    zip_register_progress_callback_with_state(archive.get(), 0.01, onWriteProgress, nullptr,
                                              &state);
    zip_register_cancel_callback_with_state(archive.get(), onWriteCancel, nullptr, &state);
    // On failure the handle is still open, so its error text is read before reset discards it; the
    // cancelled flag tells a user's stop apart from a write error.
    if (zip_close(archive.get()) != 0) {
        const QString detail = QString::fromUtf8(zip_strerror(archive.get()));
        archive.reset(); // discards the unfinished archive
        QFile::remove(temporary);
        return failure(state.cancelled ? Status::Cancelled : Status::WriteFailed, detail);
    }
    archive.release(); // zip_close freed it
    if (sources.isEmpty()) {
        // libzip writes no file for an archive without entries.
        QFile::remove(temporary);
        return failure(Status::WriteFailed, QStringLiteral("no files"));
    }
    // The progress callback can refuse even though zip_close completed, and that refusal is still
    // honoured.
    if (state.cancelled) {
        QFile::remove(temporary);
        return failure(Status::Cancelled);
    }

    // The data is forced to disk before it is read back and renamed into place.
    syncPath(temporary);
    Result check = verifyArchive(temporary, sources);
    if (!check.ok()) {
        QFile::remove(temporary);
        return check;
    }
    std::error_code error;
    // The temporary file sits in the target's folder, and the rename replaces any old archive;
    // UTF-16 paths keep non-ASCII names intact.
    std::filesystem::rename(std::filesystem::path(temporary.toStdU16String()),
                            std::filesystem::path(archivePath.toStdU16String()), error);
    if (error) {
        QFile::remove(temporary);
        return failure(Status::WriteFailed, QString::fromStdString(error.message()));
    }
    // Syncing the folder makes the renamed entry durable.
    syncPath(QFileInfo(archivePath).absolutePath());
    if (progress)
        progress(100);
    Result done;
    done.files = int(sources.size());
    return done;
}

Result listEntries(const QString &archivePath, QStringList *names)
{
    Result result;
    QVector<EntryInfo> entries;
    ZipHandle archive = openChecked(archivePath, &result, &entries);
    if (!archive)
        return result;
    // A null names list still runs every check and sets files, so the call can serve as a validity
    // test.
    if (names) {
        names->clear();
        for (const EntryInfo &entry : entries)
            names->append(entry.name);
    }
    result.files = int(entries.size());
    return result;
}

Result extractAll(const QString &archivePath, const QString &targetFolder, QStringList *extracted,
                  const Progress &progress, const EntryFilter &take, QStringList *left)
{
    // The out-lists are cleared first, so they never hold names from an earlier call, even when
    // this call fails early.
    if (extracted)
        extracted->clear();
    if (left)
        left->clear();
    Result result;
    QVector<EntryInfo> entries;
    ZipHandle archive = openChecked(archivePath, &result, &entries);
    if (!archive)
        return result;
    if (take) {
        // Entries that the filter rejects are dropped before the space check, so only the taken
        // entries count toward needed.
        QVector<EntryInfo> taken;
        for (const EntryInfo &entry : entries) {
            if (take(entry.name))
                taken.append(entry);
            else if (left)
                left->append(entry.name);
        }
        entries = taken;
    }

    // Sum of the declared sizes: two entries of 5000 bytes need 10000.
    std::uint64_t needed = 0;
    for (const EntryInfo &entry : entries)
        needed += entry.size;
    const std::int64_t available = freeBytes(targetFolder);
    // A negative figure counts as no space; the needed byte count goes into detail.
    if (available < 0 || needed > std::uint64_t(available))
        return failure(Status::NoSpace, QString::number(needed));

    QStringList written;
    // undo removes only the paths this call created: a path is recorded right after its NewOnly
    // open succeeds, so a file that already existed is never recorded and never deleted.
    auto undo = [&written] {
        for (const QString &path : written)
            QFile::remove(path);
    };
    const QDir target(targetFolder);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    std::uint64_t done = 0;
    for (const EntryInfo &entry : entries) {
        // The name is already known to be bare, so the path stays directly inside the target
        // folder.
        const QString path = target.filePath(entry.name);
        QFile out(path);
        // NewOnly: never through a file or link that is already there.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            undo();
            return failure(Status::ExtractFailed, out.errorString(), entry.name);
        }
        written.append(path);
        std::unique_ptr<zip_file_t, FileCloser> file(
            zip_fopen_index(archive.get(), entry.index, 0));
        if (!file) {
            undo();
            return failure(Status::ExtractFailed, QString::fromUtf8(zip_strerror(archive.get())),
                           entry.name);
        }
        zip_uint64_t total = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(file.get(), buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                const QString detail = QString::fromUtf8(zip_file_strerror(file.get()));
                out.close();
                undo();
                return failure(Status::ExtractFailed, detail, entry.name);
            }
            if (n == 0)
                break;
            total += zip_uint64_t(n);
            // More than the entry declares: the free-space check would not hold.
            if (total > entry.size || out.write(buffer.constData(), n) != n) {
                out.close();
                undo();
                return failure(Status::ExtractFailed, out.errorString(), entry.name);
            }
            done += zip_uint64_t(n);
            // Percent over all taken bytes; needed > 0 avoids dividing by zero when every entry is
            // empty, and a refusal undoes everything written so far.
            if (progress && needed > 0 && !progress(int(done * 100 / needed))) {
                out.close();
                undo();
                return failure(Status::Cancelled);
            }
        }
        // Fewer bytes than declared also fail, as does a flush that cannot write the last bytes.
        if (total != entry.size || !out.flush()) {
            out.close();
            undo();
            return failure(Status::ExtractFailed, {}, entry.name);
        }
        out.close();
        // Each file reaches the disk before the next one is written; the folder is synced once at
        // the end.
        syncPath(path);
    }
    syncPath(targetFolder);
    if (extracted)
        *extracted = written;
    if (progress)
        progress(100);
    result.files = int(entries.size());
    return result;
}

} // namespace platform::zip
