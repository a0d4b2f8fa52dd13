#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>

// One-file zip archives of a flat set of files (libzip). Entries carry bare file names with
// the UTF-8 flag; an archive spread over several media is the business of zipvolumes.h.
namespace platform::zip {

// What went wrong, so that callers can word it for the user.
enum class Status {
    Ok,
    Cancelled,     // the progress callback asked to stop
    SourceMissing, // a file to store cannot be read
    WriteFailed,   // the archive could not be written where asked
    VerifyFailed,  // the written archive did not read back whole
    NotFound,      // no archive at that path
    NotAnArchive,  // not a zip file, or a damaged one
    Spanned,       // an archive of several disks
    UnsafeEntry,   // a name with a folder part, "..", a drive, an absolute path, or a link
    NoSpace,       // the entries need more bytes than the target folder has free
    ExtractFailed, // an entry could not be read or written
};

struct Result {
    Status status = Status::Ok;
    QString entry;  // the entry concerned, when there is one
    QString detail; // libzip's or the system's own words, for a log or a second line
    int files = 0;  // entries written or extracted
    bool ok() const { return status == Status::Ok; }
};

// A result that failed for `status`.
Result failure(Status status, const QString &detail = {}, const QString &entry = {});

// One file to store: the file on disk and the bare name it gets in the archive.
struct Source {
    QString path;
    QString name;
};

// Percent done (0..100) of the whole operation; false stops it.
using Progress = std::function<bool(int percent)>;

// Writes `sources` into a fresh archive beside `archivePath` under a temporary name, reads
// it back whole (every entry decompressed and its check sum tested), and only then puts it
// in the place of `archivePath`. Whatever fails, an archive already at `archivePath` stays
// as it was and the temporary file is removed. Names must be bare (see isSafeEntryName).
Result writeArchive(const QString &archivePath, const QVector<Source> &sources,
                    const Progress &progress = {});

// The bare names of an archive's entries, in archive order, after the same checks as
// extractAll (nothing is written).
Result listEntries(const QString &archivePath, QStringList *names);

// Extracts every entry of the archive into `targetFolder` (which must exist). Refused before
// anything is written when the archive spans disks, an entry is not a bare file name, is a
// link or a folder, two entries share a name, or the entries need more bytes than the folder
// has free. An entry that decompresses to more bytes than it declares fails the extraction.
// On failure the files already written by this call are removed again.
// `take`, when given, chooses the entries written: the others are never written, and their
// names go to `left` (free space counts the taken ones only).
using EntryFilter = std::function<bool(const QString &name)>;
Result extractAll(const QString &archivePath, const QString &targetFolder,
                  QStringList *extracted = nullptr, const Progress &progress = {},
                  const EntryFilter &take = {}, QStringList *left = nullptr);

// A name that is one plain file name: not empty, no "/" or "\", no drive (":"), not made of
// dots only, no control characters.
bool isSafeEntryName(const QString &name);

// Free bytes of the file system holding `folder`; a test may pretend less (see below).
std::int64_t freeBytes(const QString &folder);
// Tests: the free bytes freeBytes reports from now on (negative: the real figure again).
void setFreeBytesForTests(std::int64_t bytes);

} // namespace platform::zip
