#pragma once

#include <QString>

// Rolling back what a killed writer left half done, whatever path this workstation uses for
// the shared folder.
//
// A change over several table files commits through a super-journal beside its first file;
// each file's rollback journal ends with the super-journal's full path as the writer saw it
// (4 bytes page number, the name, its length, a checksum of its bytes and the journal's
// magic). The engine rolls a journal back only when that path exists: a workstation that
// reaches the folder under another mount point or drive would take the change as committed
// and drop its journals. The file layer installed here looks such a super-journal up where
// this workstation sees it (the journal's folder, the folders above it and the ones inside
// it), and maps the super-journal's list of journals the same way, so the engine's own
// rollback runs under its own locks. A super-journal that cannot be found while it may
// still exist stops the read with a Thai message naming the path the writer used; the
// journal is kept.
namespace db::recovery {

// Makes the file layer the process's default. Called before the engine opens a file.
void install();

// The Thai refusal of this thread's last read that met a half change it could not roll
// back from here (empty when none); cleared by the call.
QString takeRefusal();

// Before this process opens the first table of `folder`: rolls back the half changes whose
// journals lie there and removes what nothing refers to any longer (super-journals, staged
// ".imp" tables and "tables.swp.*" marker drafts of a killed import). Once per folder and
// process; raises DbError with the Thai refusal when a half change cannot be rolled back
// from this path (the folder is tried again next time).
void prepareFolder(const QString &folder);
// The same work, every time it is called.
void tidyFolder(const QString &folder);

// The super-journal a rollback journal names, as its writer wrote it (empty when none).
QString superJournalOf(const QString &journalPath);
// Whether a file name is that of a super-journal ("<table>-mjXXXXXX9XX").
bool isSuperJournalName(const QString &fileName);

} // namespace db::recovery
