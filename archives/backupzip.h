#pragma once

#include "platform/ziparchive.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QTemporaryDir;

namespace db {
class TableSetReplacement;
}

// Farm and site backups: one zip file of a folder's tables, and bringing it back.
namespace archives {

// The site's structure tables, as the old file layout lists them (companions included).
const QStringList &SiteTableFiles();

// What one backup dialog saves and restores.
struct BackupSet {
    QString folder;      // the folder backed up and the default restore target
    QString archiveName; // "<farm>.frm" or "<site>.sys"
    QStringList names;   // the names taken; empty: every file directly in the folder
};
// The farm folder as "<farm>.frm"; the site folder as "<site>.sys" ("Tellorn.sys" for the
// central site, whose name is empty).
BackupSet FarmBackupSet(const QString &farmFolder, const QString &farmName);
BackupSet SiteBackupSet(const QString &siteFolder, const QString &siteName);

// The full paths a backup of the set takes now: for a farm every file directly in its
// folder but the transient ones, for the site its three tables.
QStringList BackupFiles(const BackupSet &set);

// The end of a backup or restore, worded for the user.
struct Outcome {
    bool ok = false;
    int files = 0;
    int volumes = 0; // media a backup took: 1 for one plain archive
    QString message; // the Thai text to show: the completion or the reason it failed
};

// Writes "Test.$$$" in the folder and deletes it again: whether a backup can go there.
bool FolderWritable(const QString &folder);

// Whether `folder` holds the archive, as one file or as volumes.
bool ArchiveThere(const QString &folder, const QString &archiveName);

// When the archive in `folder` was made, as its files tell: the plain archive's time, else
// that of the newest of its volumes in place (the last volume when it is there, the one a
// restore reads first). Null when there is neither.
QDateTime ArchiveTime(const QString &folder, const QString &archiveName);

// The folder the last backup of an archive went to from this workstation (kept in
// `privateFolder`), so that a restore looks there first; empty when none is known.
QString LastBackupFolder(const QString &privateFolder, const QString &archiveName);
void RememberBackupFolder(const QString &privateFolder, const QString &archiveName,
                          const QString &folder);

// The free bytes of the medium holding a folder, as backups see them; a test may give its
// own (null: the real figure again).
void SetMediumFreeBytesFunction(std::function<std::int64_t(const QString &)> function);

// Saves the set into folder + archive name. Each table is copied consistently while others
// go on working (an online copy into a private temporary folder), then the copies are
// zipped; an archive already there is replaced only once the new one has been read back
// whole. `workFolder` holds the temporary copies. An archive that may not fit the medium's
// free space is made whole in the work folder and then goes on as many media as it takes:
// one plain file when it fits after all, otherwise volumes "<archive>.001", ".002" ...,
// asking for each next medium (InsertDisk); Cancel there stops with the volumes written
// left on their media (VolumesCancelled).
Outcome Backup(const BackupSet &set, const QString &targetFolder, const QString &workFolder,
               const platform::zip::Progress &progress = {});

// Brings back archive folder + archive name into `targetFolder`; an archive on several
// media is joined first, asking for the last medium and then each other one in turn
// (InsertLastDisk, InsertDisk; WrongDisk for a damaged or foreign volume). Everything is extracted
// into a fresh temporary folder inside the target first (unsafe archives are refused
// there), every table of it must open, and then all files are put in place in one step
// while each target table is held exclusively. A table open elsewhere is named and nothing
// changes. Only what the set's own list names is taken (for the site its tables, for a
// farm every file), and only names that can stand as file names as folder names must,
// none of the table layer's own files; the rest is never written and is named in the
// closing message.
Outcome Restore(const BackupSet &set, const QString &archiveFolder, const QString &targetFolder,
                const platform::zip::Progress &progress = {});

// A fresh temporary folder inside `parent` (created when missing), so that moving its files
// into `parent` is a rename on one disk; null when it cannot be made.
std::unique_ptr<QTemporaryDir> TemporaryFolderIn(const QString &parent, const QString &prefix);

// Moves the files `names` of `folder` to the staging places of the held replacement's
// targets (in the same order) and commits it. Empty when done, else why it was not (the
// targets then are as they were, unless the commit point was passed).
QString PutInPlace(db::TableSetReplacement &replacement, const QString &folder,
                   const QStringList &names);

// The Thai words for a zip layer failure.
QString ZipFailureText(const platform::zip::Result &result, const QString &archivePath);

// Texts of the dialogs.
namespace BackupText {
inline const QString NotReady = QStringLiteral("ช่องข้อมูลที่ท่านเลือกไม่พร้อมสำหรับการสำรองข้อมูล!!!");
inline const QString ReplaceOld =
    QStringLiteral("มีไฟล์สำรองข้อมูลเดิมอยู่บนดิสก์ ให้ทำสำรองข้อมูลทับไฟล์เดิมใช่หรือไม่ ?");
inline const QString PrepareNewDisk =
    QStringLiteral("กรุณาเตรียมแผ่นดิสก์ใหม่ที่ฟอร์แมทแล้วไว้ให้พร้อม ก่อนการทำสำรองข้อมูล");
// A backup over several media also says how many it took.
QString BackedUp(int files, const QString &folder, int media = 1);
QString Restored(int files);
inline const QString Cancelled = QStringLiteral("ยกเลิกการทำงานแล้ว ข้อมูลเดิมไม่เปลี่ยนแปลง");
QString TableInUse(const QString &table);
// The prompts of an archive on several media; the folder stands for the drive.
QString InsertDisk(int number, const QString &folder);
QString InsertLastDisk(const QString &folder);
QString WrongDisk(const QString &folder);
QString WrongDiskGivenUp(const QString &archive);
// The closing line of a restore that left entries of the archive out.
QString LeftOut(const QStringList &names);
inline const QString VolumesCancelled = QStringLiteral(
    "ยกเลิกการทำสำรองข้อมูลแล้ว แผ่นที่เขียนไปแล้วยังอยู่แต่ใช้นำข้อมูลกลับมาไม่ได้ ข้อมูลเดิมในฟาร์มไม่เปลี่ยนแปลง");
} // namespace BackupText

} // namespace archives
