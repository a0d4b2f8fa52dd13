/*
 * Copies a finished archive onto one or more media and later joins the pieces again. placeArchive
 * stores the archive as one plain file when it fits. Otherwise it cuts everything before the end
 * record into numbered volumes, prompting for each further medium; the last volume holds the rest
 * plus the end record, whose comment lists the size and SHA-256 of every earlier volume.
 * writePiece writes each volume under a temporary name, reads it back against its hash and renames
 * it. joinVolumes reads that comment from the highest volume present, asks for media, checks and
 * concatenates the earlier volumes, and appends the last.
 */
#include "platform/zipvolumes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <filesystem>
#include <optional>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace platform::zip {

namespace {

// Bytes 20 and 21 of the record hold the comment's length, low byte first.
constexpr int EndRecordSize = 22; // the end of central directory record without its comment
constexpr qint64 ChunkSize = 1 << 16;
const QByteArray EndSignature("PK\x05\x06", 4);
// The first field of the comment; parseComment refuses any comment that does not start with it.
const QByteArray CommentTag("TellornVolumes");

// A volume's size and check sum, as the last volume lists it.
struct Piece {
    qint64 size = 0;
    QByteArray sha; // hexadecimal SHA-256
};

QByteArray commentFor(const QList<Piece> &before)
{
    // n counts the last volume too: with two earlier volumes the text is the tag, then ;n=3, then
    // ;size:sha for each of them in number order.
    QByteArray text = CommentTag + ";n=" + QByteArray::number(before.size() + 1);
    for (const Piece &piece : before)
        text += ';' + QByteArray::number(piece.size) + ':' + piece.sha;
    return text;
}

// The volumes the comment lists before the last one; empty when it is not ours.
std::optional<QList<Piece>> parseComment(const QByteArray &comment)
{
    const QList<QByteArray> parts = comment.split(';');
    if (parts.size() < 2 || parts[0] != CommentTag || !parts[1].startsWith("n="))
        return std::nullopt;
    bool ok = false;
    const int count = parts[1].mid(2).toInt(&ok);
    // A single volume is stored as a plain file, so n must be at least 2, and the parts must be
    // the tag, the n field and n - 1 pieces: n=3 needs 4 parts.
    if (!ok || count < 2 || parts.size() != count + 1)
        return std::nullopt;
    QList<Piece> pieces;
    for (int i = 2; i < parts.size(); ++i) {
        const QList<QByteArray> fields = parts[i].split(':');
        Piece piece;
        piece.size = fields.value(0).toLongLong(&ok);
        // A SHA-256 in hexadecimal is 64 characters long; a size of zero or less is refused.
        if (fields.size() != 2 || !ok || piece.size <= 0 || fields[1].size() != 64)
            return std::nullopt;
        piece.sha = fields[1];
        pieces << piece;
    }
    return pieces;
}

// The archive comment of a zip file's last bytes (its end record closes the file).
std::optional<QByteArray> trailingComment(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    // A comment holds at most 0xFFFF bytes, so the record starts within the last 22 + 65535 bytes.
    const qint64 span = std::min<qint64>(size, EndRecordSize + 0xFFFF);
    file.seek(size - span);
    const QByteArray tail = file.read(span);
    // Candidates are tried from the end backwards; the right one is the record whose comment
    // length reaches exactly the file's end, so a signature that happens to lie inside a comment
    // is skipped.
    for (qsizetype at = tail.lastIndexOf(EndSignature); at >= 0;
         at = at > 0 ? tail.lastIndexOf(EndSignature, at - 1) : -1) {
        if (at + EndRecordSize > tail.size())
            continue;
        const int length = quint8(tail[at + 20]) | (quint8(tail[at + 21]) << 8);
        if (at + EndRecordSize + length == tail.size())
            return tail.mid(at + EndRecordSize, length);
    }
    return std::nullopt;
}

// Writes bytes [offset, offset + size) of `source` and then `extra` into folder/name under
// a temporary name, reads the file back and renames it. The check sum of the whole file.
Result writePiece(QFile &source, qint64 offset, qint64 size, const QByteArray &extra,
                  const QString &folder, const QString &name, QByteArray *sha,
                  const std::function<bool(qint64)> &advance)
{
    const QString path = QDir(folder).filePath(name);
    const QString temporary = path + QStringLiteral(".tmp");
    // A temporary left by an earlier attempt is removed so that the NewOnly open can succeed.
    QFile::remove(temporary);
    QFile out(temporary);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return failure(Status::WriteFailed, out.errorString(), name);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    source.seek(offset);
    qint64 left = size;
    while (left > 0) {
        // An empty or failed read means the source ended early, and the piece fails.
        const QByteArray chunk = source.read(std::min(left, ChunkSize));
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            const QString detail = out.errorString();
            out.close();
            QFile::remove(temporary);
            return failure(Status::WriteFailed, detail, name);
        }
        hash.addData(chunk);
        left -= chunk.size();
        // advance gets each chunk's byte count; a false return removes the temporary file and
        // cancels.
        if (advance && !advance(chunk.size())) {
            out.close();
            QFile::remove(temporary);
            return failure(Status::Cancelled);
        }
    }
    // extra, such as the end record with its comment, follows the source bytes and is hashed with
    // them.
    if (out.write(extra) != extra.size() || !out.flush()) {
        const QString detail = out.errorString();
        out.close();
        QFile::remove(temporary);
        return failure(Status::WriteFailed, detail, name);
    }
    hash.addData(extra);
#ifndef _WIN32
    ::fsync(out.handle()); // on the medium before it counts as written
#endif
    out.close();
    // Read back: a removable medium may take the bytes and lose them.
    QFile back(temporary);
    QCryptographicHash check(QCryptographicHash::Sha256);
    // The file is hashed again from the medium and must match the hash taken while writing.
    if (!back.open(QIODevice::ReadOnly) || !check.addData(&back) ||
        check.result() != hash.result()) {
        back.close();
        QFile::remove(temporary);
        return failure(Status::VerifyFailed, {}, name);
    }
    back.close();
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(temporary.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), error);
    if (error) {
        QFile::remove(temporary);
        return failure(Status::WriteFailed, QString::fromStdString(error.message()), name);
    }
    *sha = hash.result().toHex();
    return {};
}

// The number of a volume file of `archiveName` ("F1.frm.002": 2); 0 when it is none.
int volumeNumber(const QString &fileName, const QString &archiveName)
{
    // The name must be the archive name, a dot and at least three characters: F1.frm.01 is too
    // short. The prefix match ignores letter case.
    if (fileName.size() < archiveName.size() + 4 ||
        !fileName.startsWith(archiveName + u'.', Qt::CaseInsensitive))
        return 0;
    const QString digits = fileName.mid(archiveName.size() + 1);
    // Only ASCII digits count; F1.frm.001.tmp fails on its dot, so temporary files are never taken
    // for volumes, and F1.frm.000 yields 0.
    for (const QChar c : digits)
        if (!c.isDigit() || c.unicode() > 0x7f)
            return 0;
    return digits.toInt();
}

// Volume files of `archiveName` in `folder` by number (several spellings: the first).
QMap<int, QString> volumesIn(const QString &folder, const QString &archiveName)
{
    QMap<int, QString> found;
    const QDir dir(folder);
    // With sorting by name, when two spellings share a number, the first one in that order is
    // kept.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const int number = volumeNumber(name, archiveName);
        if (number > 0 && !found.contains(number))
            found.insert(number, dir.filePath(name));
    }
    return found;
}

// The old copies of the archive on a medium: the plain file and every volume.
void removeOldCopies(const QString &folder, const QString &archiveName)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (name.compare(archiveName, Qt::CaseInsensitive) == 0 ||
            volumeNumber(name, archiveName) > 0)
            QFile::remove(dir.filePath(name));
    }
}

// Keeps a little room for the file system's own bookkeeping on a big medium.
qint64 usable(qint64 free)
{
    // The reserve is a 64th of the free space, capped at 1 MiB: 640000 free leaves 630000, and 1
    // GiB free leaves 1 GiB minus 1 MiB.
    return free - std::min<qint64>(free / 64, 1 << 20);
}

QByteArray fileSha(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // An empty result on failure never equals a 64-character check sum, so holdsVolumeOfThisRun
    // then finds no match.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex();
}

// Whether the medium still holds one of the volumes this run wrote.
bool holdsVolumeOfThisRun(const QString &folder, const QString &archiveName,
                          const QList<Piece> &written)
{
    // Volume i + 1 matches when both its size and its check sum equal what this run wrote, which
    // shows that the medium was not changed.
    for (int i = 0; i < written.size(); ++i) {
        const QString path = QDir(folder).filePath(volumeName(archiveName, i + 1));
        if (QFileInfo(path).size() == written[i].size && fileSha(path) == written[i].sha)
            return true;
    }
    return false;
}

} // namespace

QString volumeName(const QString &archiveName, int number)
{
    // Zero-padded to at least three digits: 12 gives .012, and 1000 gives .1000, which
    // volumeNumber still reads.
    return archiveName + u'.' + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

bool hasVolumes(const QString &folder, const QString &archiveName)
{
    return !volumesIn(folder, archiveName).isEmpty();
}

Result placeArchive(const QString &archive, const QString &folder, const QString &archiveName,
                    const FreeSpace &freeSpace, const NextMedium &next, const Progress &progress,
                    int *volumes)
{
    if (volumes)
        *volumes = 0;
    QFile source(archive);
    if (!source.open(QIODevice::ReadOnly))
        return failure(Status::NotFound, source.errorString());
    const qint64 size = source.size();
    // The pieces before the end record are the archive's bytes as they are; the end record
    // gets the list of volumes as its comment (libzip writes none).
    source.seek(size - EndRecordSize);
    QByteArray end = source.read(EndRecordSize);
    // Only an archive ending in a 22-byte end record with a zero comment length is accepted, so
    // the record's position is known without searching.
    if (size < EndRecordSize || !end.startsWith(EndSignature) || end[20] != 0 || end[21] != 0)
        return failure(Status::NotAnArchive);
    // Earlier volumes take only body bytes, so the end record always lands whole in the last
    // volume.
    const qint64 body = size - EndRecordSize;

    qint64 done = 0;
    auto advance = [&](qint64 bytes) {
        done += bytes;
        return !progress || progress(int(done * 100 / std::max<qint64>(size, 1)));
    };

    // Old copies on the first medium go before anything is written, including a plain archive of
    // the same name.
    removeOldCopies(folder, archiveName);
    // If the whole archive fits in the usable space, it is written as one plain file under
    // archiveName, without a comment.
    if (size <= usable(freeSpace(folder))) {
        QByteArray sha;
        const Result plain = writePiece(source, 0, size, {}, folder, archiveName, &sha, advance);
        if (plain.ok() && volumes)
            *volumes = 1;
        return plain;
    }

    QList<Piece> written;
    qint64 offset = 0;
    // The first medium is already in place and needs no prompt; every later pass first asks for
    // the medium with the current number.
    bool freshMedium = true;
    for (;;) {
        const int number = int(written.size()) + 1;
        if (!freshMedium) {
            if (!next || !next(number))
                return failure(Status::Cancelled);
            if (holdsVolumeOfThisRun(folder, archiveName, written))
                continue; // the same medium again
            removeOldCopies(folder, archiveName);
        }
        freshMedium = false;
        const qint64 room = usable(freeSpace(folder));
        const QByteArray comment = commentFor(written);
        // The remaining body, the record and the comment must all fit for this to be the last
        // volume; the comment grows by a size and a 64-character hash for each earlier volume.
        if (body - offset + EndRecordSize + comment.size() <= room) {
            QByteArray tail = end;
            tail[20] = char(comment.size() & 0xFF);
            tail[21] = char((comment.size() >> 8) & 0xFF);
            tail += comment;
            QByteArray sha;
            const Result last = writePiece(source, offset, body - offset, tail, folder,
                                           volumeName(archiveName, number), &sha, advance);
            if (!last.ok())
                return last;
            if (volumes)
                *volumes = number;
            if (progress)
                progress(100);
            return {};
        }
        // Otherwise this medium takes as much of the body as fits; when the rest of the body fits
        // but the record does not, the next volume holds only the record and its comment.
        const qint64 piece = std::min(room, body - offset);
        if (piece <= 0)
            continue; // no room on this medium: the next one
        Piece made;
        made.size = piece;
        const Result part = writePiece(source, offset, piece, {}, folder,
                                       volumeName(archiveName, number), &made.sha, advance);
        if (!part.ok())
            return part;
        written << made;
        offset += piece;
    }
}

Result joinVolumes(const QString &folder, const QString &archiveName, const QString &joined,
                   const AskMedium &ask)
{
    // Every failure removes the partly joined file and the kept copy of the last volume.
    auto stop = [&](Result result) {
        QFile::remove(joined);
        QFile::remove(joined + QStringLiteral(".last"));
        return result;
    };
    for (;;) {
        // The last volume: the highest number in place that carries the list.
        const QMap<int, QString> present = volumesIn(folder, archiveName);
        std::optional<QList<Piece>> pieces;
        int lastNumber = 0;
        if (!present.isEmpty()) {
            lastNumber = present.lastKey();
            if (const auto comment = trailingComment(present.last()))
                pieces = parseComment(*comment);
        }
        if (!pieces) {
            // No volume here carries a comment of the expected form, so the last medium is asked
            // for; declining gives NotFound when the folder had no volumes at all.
            if (!ask(MediumAsk::Last, 0))
                return stop(failure(present.isEmpty() ? Status::NotFound : Status::Cancelled));
            continue;
        }
        // The comment lists n - 1 earlier volumes, so the last must be number n: a comment with
        // two pieces needs volume 3.
        if (lastNumber != pieces->size() + 1) {
            if (!ask(MediumAsk::Wrong, lastNumber))
                return stop(failure(Status::NotAnArchive, {}, volumeName(archiveName, lastNumber)));
            continue;
        }
        // The last volume is kept aside: its medium is changed for the others.
        QFile::remove(joined + QStringLiteral(".last"));
        // The last volume is copied first, because its medium gets swapped while the earlier
        // volumes are read.
        if (!QFile::copy(present.last(), joined + QStringLiteral(".last")))
            return stop(failure(Status::ExtractFailed, {}, volumeName(archiveName, lastNumber)));

        QFile out(joined);
        // Truncate makes each restart begin with an empty joined file.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return stop(failure(Status::ExtractFailed, out.errorString()));
        bool restart = false;
        for (int number = 1; number <= pieces->size() && !restart; ++number) {
            const Piece &expected = (*pieces)[number - 1];
            for (;;) {
                // The folder is listed again on each attempt, because the user may have changed
                // the medium.
                const QString path = volumesIn(folder, archiveName).value(number);
                if (path.isEmpty()) {
                    if (!ask(MediumAsk::Volume, number))
                        return stop(failure(Status::Cancelled));
                    continue;
                }
                QFile in(path);
                QCryptographicHash hash(QCryptographicHash::Sha256);
                const qint64 start = out.pos();
                // The size must match before copying; the hash is built while the bytes are
                // appended.
                bool copied = in.open(QIODevice::ReadOnly) && in.size() == expected.size;
                while (copied && !in.atEnd()) {
                    const QByteArray chunk = in.read(ChunkSize);
                    copied = !chunk.isEmpty() && out.write(chunk) == chunk.size();
                    hash.addData(chunk);
                }
                if (copied && hash.result().toHex() == expected.sha)
                    break;
                out.resize(start);
                out.seek(start);
                if (!ask(MediumAsk::Wrong, number))
                    return stop(failure(Status::NotAnArchive, {}, volumeName(archiveName, number)));
                // A wrong volume restarts the whole join from the last volume, because the medium
                // in place may now differ.
                restart = true;
                break;
            }
        }
        if (restart)
            continue;
        QFile last(joined + QStringLiteral(".last"));
        if (!last.open(QIODevice::ReadOnly))
            return stop(failure(Status::ExtractFailed, last.errorString()));
        // The last volume goes after the earlier ones, which puts the archive's bytes back in
        // their original order, so its offsets hold and only the comment is new.
        while (!last.atEnd()) {
            const QByteArray chunk = last.read(ChunkSize);
            if (chunk.isEmpty() || out.write(chunk) != chunk.size())
                return stop(failure(Status::ExtractFailed, out.errorString()));
        }
        last.close();
        QFile::remove(joined + QStringLiteral(".last"));
        if (!out.flush())
            return stop(failure(Status::ExtractFailed, out.errorString()));
        Result result;
        // Counts the volumes joined, the last one included.
        result.files = int(pieces->size()) + 1;
        return result;
    }
}

} // namespace platform::zip
