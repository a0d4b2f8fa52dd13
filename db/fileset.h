#pragma once

#include <QString>
#include <QStringList>

// A table's file set. Lists written for the old file layout name a table together with its
// companion files (primary index ".PX", secondary indexes ".XGn"/".YGn" and ".Xnn"/".Ynn",
// memo blobs ".MB", validity checks ".VAL", views ".TV", ...). Here a table, its indexes and
// its memos are one file, so every list of names goes through this one place: companions
// drop out and the table file stands for the whole set.
namespace db::fileset {

// A companion name of the old layout ("SH.XG0", "Clients.PX", "a.mb"), letter case ignored.
bool isCompanion(const QString &fileName);
// The table file a companion belongs to: the same base name with ".DB" ("SH.XG0" -> "SH.DB").
// A name that is not a companion is returned unchanged.
QString ownerTable(const QString &fileName);
// The names of `names` that are files here: companions left out, each name once (letter case
// ignored), in the order of the list.
QStringList tableFiles(const QStringList &names);

// Full paths of the files of tableFiles(names) present in `folder`, found without regard to
// letter case, in list order.
QStringList existingFiles(const QString &folder, const QStringList &names);
// Whether every file of tableFiles(names) is present in `folder`.
bool allPresent(const QString &folder, const QStringList &names);
// The names of tableFiles(names) missing from `folder`.
QStringList missingFiles(const QString &folder, const QStringList &names);

// Files no copy, backup or archive may take: the folder's lock file ("tables.lck") and the
// engine's transient files beside a table ("-journal", "-wal", "-shm").
bool isTransientFile(const QString &fileName);
// Full paths of the files in `folder` (not its subfolders) whose names match `pattern`
// ("*" and "?", letter case ignored), without transient files and companions, sorted by name.
QStringList matchFiles(const QString &folder, const QString &pattern);

// Copies a table file so that the copy is a consistent table even while others use the
// source (an SQLite online backup, which also leaves a hot journal of the source behind).
// An existing destination is replaced. False, with `error` set, when it fails.
bool copyTableFile(const QString &source, const QString &destination, QString *error = nullptr);
// Creates the table file `destination` as a copy of the template `source` unless it is
// there already (any letter case). Workstations that open a new farm at one moment all find
// the table missing: the copy is made under the table's write lock, held through the
// program's waits, and only when the table is still missing once it is held, so no copy ever
// replaces a table another workstation created and wrote meanwhile. False, with a Thai
// `error`, when the lock cannot be had or the copy fails.
bool createMissingTable(const QString &source, const QString &destination,
                        QString *error = nullptr);
// createMissingTable() for each name of tableFiles(names): templates from `templateFolder`,
// tables in `folder`. The Thai reasons of the tables it could not create go to `errors`.
bool createMissingTables(const QString &templateFolder, const QString &folder,
                         const QStringList &names, QStringList *errors = nullptr);
// Removes a table file together with its transient files, so that a stale journal can never
// be applied to a table created later under the same name. True when nothing is left.
bool removeTableFile(const QString &path);

} // namespace db::fileset
