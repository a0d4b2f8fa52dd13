/*
 * Replaces a set of table files in one folder so that a crash leaves either the old tables or,
 * after recovery, all the new ones. A TableSetReplacement locks every target through hold();
 * commit() then syncs each staged copy (the target's path plus ".imp"), writes a marker listing
 * staged and target names under a temporary name and renames it into place, which is the commit
 * point. Only after that are the staged files renamed over their targets and the marker removed.
 * completePendingReplacement finishes the moves named by a marker that an interrupted commit left,
 * and removeLeftoverStaging also deletes staged files and marker drafts that nobody holds. An
 * optional step hook is called at each stage of a commit.
 */
#include "db/tableswap.h"

#include "db/errors.h"
#include "db/fileset.h"
#include "db/storage.h"
#include "db/tablelocks.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace db {

namespace {

// Suffix of staged files: "a.db" is staged as "a.db.imp".
const char StagedSuffix[] = ".imp";
// Last line of a complete marker; without it a marker counts as cut short.
const char EndLine[] = "end";

TableSetReplacement::StepHook &stepHook()
{
    static TableSetReplacement::StepHook hook;
    return hook;
}

// The index is the pair's position for Step::Moved and 0 otherwise.
void reach(TableSetReplacement::Step step, int index = 0)
{
    if (stepHook())
        stepHook()(step, index);
}

std::filesystem::path fsPath(const QString &path)
{
#if defined(Q_OS_WIN)
    // The wide string keeps the name intact on Windows; elsewhere the name is encoded with Qt's
    // file-name encoding.
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString markerPath(const QString &folder)
{
    return QDir(folder).filePath(TableSetReplacement::markerName());
}

struct MovePair {
    QString staged; // file names in the folder
    QString target;
};

// One line per pair with a tab between the names, then the end line: a single pair gives
// "a.db.imp\ta.db\nend\n".
QByteArray markerText(const std::vector<MovePair> &pairs)
{
    QByteArray text;
    for (const MovePair &pair : pairs)
        text += pair.staged.toUtf8() + '\t' + pair.target.toUtf8() + '\n';
    return text + EndLine + '\n';
}

// The pairs of a marker; false when the text is not a whole marker.
bool parseMarker(const QByteArray &text, std::vector<MovePair> &pairs)
{
    pairs.clear();
    const QList<QByteArray> lines = text.split('\n');
    bool ended = false;
    for (const QByteArray &line : lines) {
        // Empty lines, including the one after the final newline, are skipped; any other line
        // after the end line, or no end line at all, makes the text invalid. A text holding only
        // the end line parses with no pairs.
        if (line.isEmpty())
            continue;
        if (ended)
            return false;
        if (line == EndLine) {
            ended = true;
            continue;
        }
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty())
            return false;
        const QString staged = QString::fromUtf8(parts[0]);
        const QString target = QString::fromUtf8(parts[1]);
        // Plain names only: a marker never moves anything out of its folder.
        for (const QString &name : {staged, target}) {
            if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
                name == QLatin1String("..") || name == QLatin1String("."))
                return false;
        }
        pairs.push_back({staged, target});
    }
    return ended;
}

// Moves one staged file over its target. The target's journal goes first: a hot journal of
// the old file must never be applied to the new one. True when the staged file is gone.
bool moveStaged(const QString &folder, const MovePair &pair)
{
    const QDir dir(folder);
    const QString staged = dir.filePath(pair.staged);
    const QString target = dir.filePath(pair.target);
    // A missing staged file counts as moved, so completing the same marker twice is harmless.
    if (!QFileInfo::exists(staged))
        return true; // moved already
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QString transient = target + QLatin1String(suffix);
        if (QFileInfo::exists(transient) && !QFile::remove(transient))
            return false;
    }
    std::error_code ec;
    // std::filesystem::rename replaces an existing target.
    std::filesystem::rename(fsPath(staged), fsPath(target), ec);
    // Also true when rename reported an error but the staged file is gone anyway.
    return !ec || !QFileInfo::exists(staged);
}

// Removes the marker when it still holds `text`: another commit may have put its own in
// the meantime.
void removeMarker(const QString &folder, const QByteArray &text)
{
    QFile marker(markerPath(folder));
    if (!marker.open(QIODevice::ReadOnly))
        return;
    // Compared whole, so a marker with any other contents stays.
    const bool same = marker.readAll() == text;
    marker.close();
    if (same)
        marker.remove();
    syncFolder(folder);
}

// Completes the moves of a marker's text; true when all are done (the marker is removed).
bool completeMoves(const QString &folder, const QByteArray &text)
{
    std::vector<MovePair> pairs;
    if (!parseMarker(text, pairs))
        return false;
    bool ok = true;
    for (const MovePair &pair : pairs)
        ok = moveStaged(folder, pair) && ok;
    // The marker stays when any move fails, so the next completion retries them.
    if (!ok)
        return false;
    syncFolder(folder);
    removeMarker(folder, text);
    return true;
}

} // namespace

struct TableSetReplacement::Private {
    QString folder;
    QStringList targets;
    std::vector<std::unique_ptr<TableLocks>> holds;
    bool committed = false;

    void release()
    {
        for (auto &hold : holds)
            hold->releaseOpen();
        holds.clear();
    }
};

TableSetReplacement::TableSetReplacement(const QStringList &targets)
    : d(std::make_unique<Private>())
{
    // The folder is taken from the first target; an empty list leaves it empty and nothing can be
    // held.
    d->targets = targets;
    if (!targets.isEmpty())
        d->folder = QFileInfo(targets.first()).absolutePath();
}

TableSetReplacement::~TableSetReplacement()
{
    // Before the commit point the staged files are deleted so the old tables remain; after it they
    // are either moved or still named by the marker.
    if (!d->committed)
        discard();
    d->release();
}

bool TableSetReplacement::hold(QString *busyTable)
{
    if (held())
        return true;
    // All or nothing: the first target that cannot be locked releases those already locked and
    // puts its file name in busyTable.
    for (const QString &target : d->targets) {
        auto locks = std::make_unique<TableLocks>(target);
        if (!locks->acquireOpen(true)) {
            if (busyTable)
                *busyTable = QFileInfo(target).fileName();
            d->release();
            return false;
        }
        d->holds.push_back(std::move(locks));
    }
    return true;
}

bool TableSetReplacement::held() const
{
    // An empty target list never counts as held, so commit refuses it.
    return !d->holds.empty() && d->holds.size() == size_t(d->targets.size());
}

int TableSetReplacement::count() const
{
    return int(d->targets.size());
}

QString TableSetReplacement::target(int i) const
{
    return d->targets.value(i);
}

QString TableSetReplacement::stagedPath(int i) const
{
    // value() gives an empty string for an index out of range, which yields ".imp" alone.
    return d->targets.value(i) + QLatin1String(StagedSuffix);
}

QString TableSetReplacement::markerName()
{
    return QStringLiteral("tables.swp");
}

void TableSetReplacement::setStepHook(StepHook hook)
{
    stepHook() = std::move(hook);
}

void TableSetReplacement::commit()
{
    if (!held())
        throw DbError(ErrorCode::NotLocked, QStringLiteral("The tables to replace are not held (") +
                                                d->folder + QLatin1Char(')'));
    std::vector<MovePair> pairs;
    for (int i = 0; i < count(); ++i) {
        const QString staged = stagedPath(i);
        // A cursor of this process would go on reading and writing the old file.
        if (storage::Connection::isOpenInProcess(target(i)) ||
            storage::Connection::isOpenInProcess(staged))
            throw DbError(ErrorCode::FileBusy,
                          QStringLiteral("Table is busy: ") + QDir::toNativeSeparators(target(i)));
        // Each staged file must exist and be flushed to disk before the marker may name it.
        if (!QFileInfo(staged).isFile() || !syncFile(staged))
            throw DbError(ErrorCode::NoSuchTable,
                          QStringLiteral("The new table cannot be written to the disk: ") +
                              QDir::toNativeSeparators(staged));
        pairs.push_back({QFileInfo(staged).fileName(), QFileInfo(target(i)).fileName()});
    }
    // Syncing the folder makes the staged files' entries durable before the marker refers to them.
    syncFolder(d->folder);

    // The marker is written whole under a name of its own and then given its name: it is
    // either absent or complete.
    const QByteArray text = markerText(pairs);
    // The draft lies in the same folder, named "tables.swp." plus a random suffix, which
    // removeLeftoverStaging recognises.
    QTemporaryFile temporary(markerPath(d->folder) + QStringLiteral(".XXXXXX"));
    if (!temporary.open() || temporary.write(text) != text.size() || !temporary.flush() ||
        !syncFile(temporary.fileName()))
        throw DbError(ErrorCode::General, QStringLiteral("The folder cannot be written: ") +
                                              QDir::toNativeSeparators(d->folder));
    temporary.close();
    reach(Step::MarkerWritten);
    bool placed = false;
    for (int attempt = 0; attempt < 10 && !placed; ++attempt) {
        // QFile::rename does not replace an existing file, so a marker already present makes it
        // fail.
        placed = QFile::rename(temporary.fileName(), markerPath(d->folder));
        // Another commit in this folder that a crash interrupted: complete it first.
        if (!placed && !completePendingReplacement(d->folder))
            break;
    }
    if (!placed)
        throw DbError(ErrorCode::General, QStringLiteral("The folder cannot be written: ") +
                                              QDir::toNativeSeparators(d->folder));
    // The file now exists under the marker's name, so the temporary object must not delete
    // anything when it goes.
    temporary.setAutoRemove(false);
    syncFolder(d->folder);
    reach(Step::Committed);

    // Past the commit point: whatever happens now, the new files are the tables.
    d->committed = true;
    bool moved = true;
    for (size_t i = 0; i < pairs.size(); ++i) {
        // Each pair is tried even after a failed one.
        moved = moveStaged(d->folder, pairs[i]) && moved;
        reach(Step::Moved, int(i));
    }
    if (moved) {
        syncFolder(d->folder);
        removeMarker(d->folder, text);
    }
    reach(Step::Finished);
    // Locks are released even when moves failed; the marker left in the folder lets the next use
    // of the folder finish them.
    d->release();
    if (!moved)
        throw DbError(ErrorCode::General,
                      QStringLiteral("The new tables could not all be put in place yet; it is "
                                     "completed the next time the folder is used: ") +
                          QDir::toNativeSeparators(d->folder));
}

bool TableSetReplacement::committed() const
{
    return d->committed;
}

void TableSetReplacement::discard()
{
    for (int i = 0; i < count(); ++i)
        fileset::removeTableFile(stagedPath(i));
}

bool completePendingReplacement(const QString &folder)
{
    // An empty folder stands for the working directory.
    const QString path = markerPath(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (!QFileInfo::exists(path))
        return true;
    QFile marker(path);
    // An existing marker that cannot be read is unfinished work, so this reports false.
    if (!marker.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = marker.readAll();
    marker.close();
    // Moves are resolved against the marker's absolute folder.
    return completeMoves(QFileInfo(path).absolutePath(), text);
}

void removeLeftoverStaging(const QString &folder)
{
    // While a marker cannot be completed its staged files are still needed, so nothing is deleted.
    if (!completePendingReplacement(folder))
        return;
    const QDir dir(folder);
    const QString marker = TableSetReplacement::markerName();
    // Free when nobody holds it: an import or a commit holds its targets throughout.
    auto free = [&](const QString &target) {
        TableLocks locks(dir.filePath(target));
        return locks.usable() && !storage::Connection::isOpenInProcess(dir.filePath(target)) &&
               locks.acquireOpen(true);
    };
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : files) {
        if (name.endsWith(QLatin1String(StagedSuffix))) {
            // "a.db.imp" is checked against the target "a.db"; a staged file whose target someone
            // holds belongs to an import or commit in progress.
            if (free(name.chopped(int(qstrlen(StagedSuffix)))))
                fileset::removeTableFile(dir.filePath(name));
        } else if (name.startsWith(marker + QLatin1Char('.'))) {
            QFile draft(dir.filePath(name));
            std::vector<MovePair> pairs;
            if (!draft.open(QIODevice::ReadOnly))
                continue;
            const bool whole = parseMarker(draft.readAll(), pairs);
            draft.close();
            // A draft cut short names no targets to ask: it is old once a commit would be over.
            bool stale = whole ? std::all_of(pairs.begin(), pairs.end(),
                                             [&](const MovePair &pair) { return free(pair.target); })
                               : QFileInfo(draft).lastModified().secsTo(QDateTime::currentDateTime()) > 60;
            // A whole draft with no pairs is stale at once, since all_of holds on an empty range.
            if (stale)
                draft.remove();
        }
    }
}

bool syncFile(const QString &path)
{
#if defined(Q_OS_UNIX)
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // fsync works on a read-only descriptor.
    return ::fsync(file.handle()) == 0;
#elif defined(Q_OS_WIN)
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // _commit needs a handle opened for writing.
    return ::_commit(file.handle()) == 0;
#else
    // On other platforms nothing is flushed; only the file's existence is reported.
    return QFileInfo::exists(path);
#endif
}

bool syncFolder(const QString &folder)
{
#if defined(Q_OS_UNIX)
    // Syncing the directory itself makes renames and removals within it durable.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#else
    // Windows writes a folder's entries with the files' metadata.
    return QFileInfo(folder).isDir();
#endif
}

} // namespace db
