#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Replacing a set of tables of one folder by freshly built files, in one step that a crash
// or a kill cannot split: the folder shows either every old file of the set or every new one.
//
// The new files are built beside their targets under staging names. The commit writes a
// marker file ("tables.swp") naming the pairs, which is the commit point, then moves every
// staged file over its target and removes the marker. A kill after the commit point leaves
// the marker behind; the next look-up of a table file in that folder
// (storage::resolveTablePath, fileset::copyTableFile) first completes the moves. A kill
// before it leaves the old files untouched (a stale staging file is overwritten by the next
// build). Names in the marker are plain file names, so a workstation that reaches the
// shared folder under another path completes them all the same.
namespace db {

class TableSetReplacement {
public:
    // The tables to replace: full paths in one folder. Nothing is touched yet.
    explicit TableSetReplacement(const QStringList &targets);
    // Without a commit: the staging files are removed and the holds released.
    ~TableSetReplacement();
    TableSetReplacement(const TableSetReplacement &) = delete;
    TableSetReplacement &operator=(const TableSetReplacement &) = delete;

    // Opens every target exclusively (only the open marks shared with other processes; no
    // file is read), so that nobody else opens or writes them until the commit or the end
    // of this object: changes made meanwhile would be lost by the replacement. False, with
    // the name of the table in use in `busyTable`, when one is open elsewhere.
    bool hold(QString *busyTable = nullptr);
    bool held() const;

    int count() const;
    QString target(int i) const;
    // Where the new file of target i is built: the target's path + ".imp".
    QString stagedPath(int i) const;

    // Puts every staged file in the place of its target and releases the holds. Needs
    // hold() and every staged file complete, closed and on disk. Raises DbError; when it
    // raises the targets are as they were, unless the commit point was passed (then the
    // moves are completed by the next look-up in the folder).
    void commit();
    // The commit point was passed: the new files are the tables, also when commit() raised.
    bool committed() const;
    // Removes the staging files; the targets stay as they are.
    void discard();

    // The marker's file name.
    static QString markerName();

    // The points of a commit, for tests that kill a process at each of them.
    enum class Step { MarkerWritten, Committed, Moved, Finished };
    using StepHook = std::function<void(Step step, int index)>;
    // Called at every point of every commit of this process (empty: none).
    static void setStepHook(StepHook hook);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Completes a replacement in `folder` that a crash interrupted after its commit point.
// Cheap when nothing is pending (one look for the marker). True when nothing is pending
// any more; false when the moves could not be made (the marker then stays for the next try).
bool completePendingReplacement(const QString &folder);

// Removes what killed replacements left in `folder` and nothing refers to any longer:
// staged files (".imp") whose target nobody holds, and marker drafts ("tables.swp.*") of
// commits that never reached their commit point. A pending replacement is completed first;
// while its marker stays, nothing is removed.
void removeLeftoverStaging(const QString &folder);

// Writes a file's data to the disk (fsync); a folder's entries too, where the system
// offers it. False when it fails.
bool syncFile(const QString &path);
bool syncFolder(const QString &folder);

} // namespace db
