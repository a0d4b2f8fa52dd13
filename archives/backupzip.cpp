/*
 * Backs up the files of a BackupSet as one zip archive and restores them, using the zip layer, the
 * table layer and the message boxes. Backup first copies each file into a temporary work folder.
 * When the size bound fits the medium's free space, it writes the archive straight into the
 * target. Otherwise it builds the archive whole and has the zip layer spread it over media, asking
 * for each one. Restore joins volumes when it must, extracts the entries the set takes into a
 * temporary folder inside the target, test-opens every table, and only then swaps all files in
 * under a held TableSetReplacement.
 */
#include "archives/backupzip.h"

#include "core/global.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "db/errors.h"
#include "db/fileset.h"
#include "db/storage.h"
#include "db/table.h"
#include "db/tablelocks.h"
#include "db/tableswap.h"
#include "platform/zipvolumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <filesystem>

namespace archives {

namespace {

Outcome failed(const QString &message)
{
    // An Outcome built here keeps ok false and files and volumes at zero, so callers get only the
    // message.
    Outcome outcome;
    outcome.message = message;
    return outcome;
}

std::filesystem::path fsPath(const QString &path)
{
    // Goes through Qt's local 8-bit file name encoding, so the std::filesystem rename in
    // PutInPlace sees the same path Qt would open.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

bool isTableFile(const QString &path)
{
    QFile file(path);
    // Compares the first 16 bytes with the SQLite header string, including its closing NUL. A file
    // that cannot be opened, or is shorter than 16 bytes, reads short and counts as no table.
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Files the table layer keeps for itself: a restore never puts an archived one in place.
bool isLayerFile(const QString &name)
{
    // Journals of a change over several tables ("Inventor.DB-mj0A1B2C9D3") and anything
    // shaped like one.
    static const QRegularExpression superJournal(QStringLiteral("-mj[0-9a-f]+$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    // Every test here ignores letter case. For example, "Farm.DB-MJ00ff" matches the journal
    // pattern and "A.DB.Copying" the last suffix, so neither is ever restored.
    return db::fileset::isTransientFile(name) || superJournal.match(name).hasMatch() ||
           name.compare(db::TableSetReplacement::markerName(), Qt::CaseInsensitive) == 0 ||
           name.startsWith(db::TableSetReplacement::markerName() + u'.', Qt::CaseInsensitive) ||
           name.compare(db::TableLocks::lockFileName(), Qt::CaseInsensitive) == 0 ||
           name.endsWith(QStringLiteral(".imp"), Qt::CaseInsensitive) ||
           name.endsWith(QStringLiteral(".copying"), Qt::CaseInsensitive);
}

// Whether a restore of `set` takes the archive's entry `name`: a name the set's own list
// holds (a farm's list is every file of its folder) that can stand as a file name as names
// that become folders must (no blank at either end, no trailing dot, no device name, no
// invisible or direction characters), and none of the table layer's own files.
bool restoreTakes(const QSet<QString> &wanted, const QString &name)
{
    // `wanted` holds case-folded names, so "unitname.db" in the set lets the entry "UNITNAME.DB"
    // through. An empty `wanted` lets through every name that passes the name check and is not a
    // layer file.
    return core::Global::NameError(core::Global::NameKind::Farm, name).isEmpty() &&
           !isLayerFile(name) && (wanted.isEmpty() || wanted.contains(name.toCaseFolded()));
}

// A name as the closing message shows it: invisible and control characters made visible.
QString shownEntry(const QString &name)
{
    QString shown;
    for (const QChar c : name)
        shown += c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
                     ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))
                     : QString(c);
    return u'"' + shown + u'"';
}

std::function<std::int64_t(const QString &)> &mediumFreeFunction()
{
    // Empty until a test installs a function. As a function-local static it is built on first use,
    // not during static initialisation.
    static std::function<std::int64_t(const QString &)> function;
    return function;
}

std::int64_t mediumFreeBytes(const QString &folder)
{
    // An empty function means the platform's own free-space figure is used.
    return mediumFreeFunction() ? mediumFreeFunction()(folder) : platform::zip::freeBytes(folder);
}

// A box of the disk prompts: OK (the medium is in place) or Cancel.
bool askMedium(core::Beep beep, const QString &text)
{
    core::messages().beep(beep);
    // Only the OK button counts as the medium being in place; any other way of closing the box is
    // taken as Cancel.
    return core::messages().message(
               {core::MessageKind::Information, {}, text, core::Buttons::OkCancel}) ==
           core::Answer::Ok;
}

// More than the archive can take: the files as they are and each entry's headers.
std::int64_t archiveBound(const QVector<platform::zip::Source> &sources)
{
    // Example: one 6400-byte file named "A.DB" gives 22 + 6400 + 6400/64 (100) + 256 + 2 × 4 =
    // 6786 bytes.
    std::int64_t bytes = 22;
    for (const platform::zip::Source &source : sources)
        bytes += QFileInfo(source.path).size() + QFileInfo(source.path).size() / 64 + 256 +
                 2 * source.name.toUtf8().size();
    return bytes;
}

} // namespace

void SetMediumFreeBytesFunction(std::function<std::int64_t(const QString &)> function)
{
    // Passing an empty function brings back the real figure, because mediumFreeBytes then falls
    // back to the platform.
    mediumFreeFunction() = std::move(function);
}

bool ArchiveThere(const QString &folder, const QString &archiveName)
{
    // Either form is enough; a plain file of that name counts even when volumes are there too.
    return QFileInfo::exists(QDir(folder).filePath(archiveName)) ||
           platform::zip::hasVolumes(folder, archiveName);
}

QDateTime ArchiveTime(const QString &folder, const QString &archiveName)
{
    // The plain archive is found through the table layer's path resolution; only a regular file
    // counts, and anything else falls through to the volume search.
    const QFileInfo plain(db::storage::resolveTablePath(folder, archiveName));
    if (plain.isFile())
        return plain.lastModified();
    // Volumes are written one after another, so the newest in place is the last one when
    // the user put in the last medium, as the restore asks.
    const QRegularExpression volume(
        u'^' + QRegularExpression::escape(archiveName) + QStringLiteral("\\.[0-9]{3,}$"),
        QRegularExpression::CaseInsensitiveOption);
    // Stays null when no volume matches, and that null is what the caller gets.
    QDateTime newest;
    // Hidden files are listed too. The pattern is the escaped archive name, a dot and three or
    // more digits: "Farm.frm.001" and "Farm.frm.1000" match, "Farm.frm.01" does not.
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (volume.match(file.fileName()).hasMatch() &&
            (!newest.isValid() || file.lastModified() > newest))
            newest = file.lastModified();
    }
    return newest;
}

namespace {

// This workstation's memory of where backups went: one key per archive name.
QString backupMemoryPath(const QString &privateFolder)
{
    // One INI file per private folder, with one key per archive name under LastFolderSection.
    return QDir(privateFolder).filePath(QStringLiteral("Backup.INI"));
}

const QString LastFolderSection = QStringLiteral("LastBackupFolder");

} // namespace

QString LastBackupFolder(const QString &privateFolder, const QString &archiveName)
{
    // With no private folder nothing was ever stored, so the result is empty, just as for an
    // archive never backed up.
    if (privateFolder.isEmpty())
        return {};
    return core::IniFile(backupMemoryPath(privateFolder))
        .ReadString(LastFolderSection, archiveName);
}

void RememberBackupFolder(const QString &privateFolder, const QString &archiveName,
                          const QString &folder)
{
    // A private folder that cannot be created is passed over silently; remembering is best effort
    // and never fails the caller.
    if (privateFolder.isEmpty() || !QDir().mkpath(privateFolder))
        return;
    core::IniFile memory(backupMemoryPath(privateFolder));
    // Stored with native separators, so what LastBackupFolder returns can be shown as it is.
    memory.WriteString(LastFolderSection, archiveName, QDir::toNativeSeparators(folder));
    // Until UpdateFile runs, the new value is held only in the IniFile object.
    memory.UpdateFile();
}

std::unique_ptr<QTemporaryDir> TemporaryFolderIn(const QString &parent, const QString &prefix)
{
    // The result of mkpath is not checked; a parent that could not be made shows up as an invalid
    // QTemporaryDir below.
    QDir().mkpath(parent);
    // QTemporaryDir replaces the trailing XXXXXX with random characters, e.g. "backup-a1B2c3". By
    // default it deletes the folder and its contents when destroyed, so the caller's unique_ptr
    // decides how long the files last.
    auto dir =
        std::make_unique<QTemporaryDir>(QDir(parent).filePath(prefix + QStringLiteral("-XXXXXX")));
    if (!dir->isValid())
        return nullptr;
    return dir;
}

QString PutInPlace(db::TableSetReplacement &replacement, const QString &folder,
                   const QStringList &names)
{
    // The i-th name goes to stagedPath(i), so `names` must follow the order of the targets the
    // replacement was built with.
    for (int i = 0; i < names.size(); ++i) {
        std::error_code error;
        // The error_code overload reports failure instead of throwing; within one disk the rename
        // moves the file without copying it.
        std::filesystem::rename(fsPath(QDir(folder).filePath(names[i])),
                                fsPath(replacement.stagedPath(i)), error);
        // Files moved before the failure stay in their staging places; nothing was committed, so
        // the targets are as they were.
        if (error)
            return QStringLiteral("เตรียมแฟ้ม %1 ไม่ได้: %2")
                .arg(names[i], QString::fromStdString(error.message()));
    }
    try {
        // Puts every staged file in place as one step.
        replacement.commit();
    } catch (const db::DbError &error) {
        // When committed() is already true, the error came after the files were in place; the
        // empty result below then reports success.
        if (!replacement.committed())
            return error.message();
    }
    return {};
}

const QStringList &SiteTableFiles()
{
    static const QStringList names = {
        QStringLiteral("UnitName.DB"),   QStringLiteral("UnitName.PX"),
        QStringLiteral("UnitName.XG0"),  QStringLiteral("UnitName.YG0"),
        QStringLiteral("UnitName.XG1"),  QStringLiteral("UnitName.YG1"),
        QStringLiteral("FarmName.DB"),   QStringLiteral("FarmName.PX"),
        QStringLiteral("UnitEquip.DB"),  QStringLiteral("UnitEquip.PX"),
        QStringLiteral("UnitEquip.XG0"), QStringLiteral("UnitEquip.YG0"),
        QStringLiteral("UnitEquip.XG1"), QStringLiteral("UnitEquip.YG1")};
    return names;
}

BackupSet FarmBackupSet(const QString &farmFolder, const QString &farmName)
{
    return {farmFolder, farmName + QStringLiteral(".frm"), {}};
}

BackupSet SiteBackupSet(const QString &siteFolder, const QString &siteName)
{
    const QString site = siteName.isEmpty() ? QStringLiteral("Tellorn") : siteName;
    return {siteFolder, site + QStringLiteral(".sys"), SiteTableFiles()};
}

QStringList BackupFiles(const BackupSet &set)
{
    // An empty list takes every file that "*" matches in the folder. A listed set takes only those
    // of its names that exist there.
    if (set.names.isEmpty())
        return db::fileset::matchFiles(set.folder, QStringLiteral("*"));
    return db::fileset::existingFiles(set.folder, set.names);
}

bool FolderWritable(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // The probe name is fixed, so a "Test.$$$" already in the folder is truncated and then
    // deleted.
    const QString path = QDir(folder).filePath(QStringLiteral("Test.$$$"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // All 128 bytes must be accepted and flushed for the write to count.
    const bool written = file.write(QByteArray(128, '\0')) == 128 && file.flush();
    file.close();
    // The remove runs first, so the probe goes even when the write failed. The folder counts as
    // writable only when both steps succeeded.
    return QFile::remove(path) && written;
}

QString ZipFailureText(const platform::zip::Result &result, const QString &archivePath)
{
    using platform::zip::Status;
    const QString path = QDir::toNativeSeparators(archivePath);
    switch (result.status) {
    case Status::Ok:
        return {};
    case Status::Cancelled:
        // Reuses the dialog text for a cancelled run.
        return BackupText::Cancelled;
    case Status::SourceMissing:
        return QStringLiteral("อ่านแฟ้มข้อมูล %1 ไม่ได้").arg(QDir::toNativeSeparators(result.entry));
    case Status::WriteFailed:
    // A failed write and a failed read-back share one text, worded around the previous archive.
    case Status::VerifyFailed:
        return QStringLiteral("เขียนแฟ้มสำรอง %1 ไม่สำเร็จ แฟ้มสำรองเดิม (ถ้ามี) ยังอยู่ครบ\n%2")
            .arg(path, result.detail);
    case Status::NotFound:
        return QStringLiteral("ไม่พบแฟ้มสำรองข้อมูล %1").arg(path);
    case Status::NotAnArchive:
        return QStringLiteral("แฟ้มสำรองเสียหรือไม่ใช่แฟ้มสำรองที่ถูกต้อง: %1").arg(path);
    case Status::Spanned:
        return QStringLiteral("แฟ้มสำรอง %1 ถูกแบ่งเก็บไว้หลายแผ่น ซึ่งโปรแกรมนี้นำกลับมาใช้ไม่ได้").arg(path);
    case Status::UnsafeEntry:
        return QStringLiteral("แฟ้มสำรอง %1 มีรายการ \"%2\" ที่ไม่ใช่ชื่อแฟ้มธรรมดา จึงไม่นำกลับมาใช้")
            .arg(path, result.entry);
    case Status::NoSpace:
        return QStringLiteral("เนื้อที่ว่างในดิสก์ปลายทางไม่พอสำหรับนำข้อมูลจาก %1 กลับมาใช้").arg(path);
    case Status::ExtractFailed:
        return QStringLiteral("อ่านข้อมูล %1 จากแฟ้มสำรอง %2 ไม่ได้").arg(result.entry, path);
    }
    // Reached only for a status outside the listed cases, and gives no text.
    return {};
}

QString BackupText::BackedUp(int files, const QString &folder, int media)
{
    QString text = QStringLiteral("ไฟล์ข้อมูลจำนวน %1 ไฟล์ได้ถูกทำสำรองไว้บนดิสก์ %2 เรียบร้อยแล้ว")
                       .arg(files)
                       .arg(QDir::toNativeSeparators(folder));
    // One medium adds nothing; for example, 3 media add a second line stating the count 3.
    if (media > 1)
        text += QStringLiteral("\nการสำรองข้อมูลครั้งนี้ใช้แผ่นสำรองทั้งหมด %1 แผ่น").arg(media);
    return text;
}

QString BackupText::Restored(int files)
{
    return QStringLiteral("ไฟล์ข้อมูลจำนวน %1 ไฟล์จากแผ่นสำรองข้อมูลได้ถูกนำกลับมาใช้เรียบร้อยแล้ว").arg(files);
}

QString BackupText::LeftOut(const QStringList &names)
{
    return QStringLiteral("รายการต่อไปนี้ในแฟ้มสำรองไม่ใช่แฟ้มข้อมูลของชุดนี้ จึงไม่นำกลับมาใช้: %1")
        .arg(names.join(QStringLiteral(", ")));
}

QString BackupText::InsertDisk(int number, const QString &folder)
{
    return QStringLiteral("กรุณาใส่สำรองข้อมูลแผ่นที่ %1 ลงในดิสก์ %2 แล้วตอบตกลงเมื่อพร้อม")
        .arg(number)
        .arg(QDir::toNativeSeparators(folder));
}

QString BackupText::InsertLastDisk(const QString &folder)
{
    return QStringLiteral("กรุณาใส่ดิสก์สำรองข้อมูลแผ่นสุดท้ายลงในช่อง %1 แล้วเริ่มทำตามขั้นตอนใหม่ครับ!!!")
        .arg(QDir::toNativeSeparators(folder));
}

QString BackupText::WrongDisk(const QString &folder)
{
    return QStringLiteral("แผ่นสำรองเสียหรือไม่ใช่แผ่นสำรองที่ถูกต้องกรุณาใส่ดิสก์สำรองแผ่นสุดท้ายลงในช่อง%1 "
                          "แล้วเริ่มทำตามขั้นตอนใหม่ครับ!!!")
        .arg(QDir::toNativeSeparators(folder));
}

QString BackupText::WrongDiskGivenUp(const QString &archive)
{
    return QStringLiteral(
               "แผ่นสำรองของ %1 เสียหรือไม่ใช่แผ่นของสำรองชุดนี้ จึงไม่นำกลับมาใช้ ข้อมูลเดิมไม่เปลี่ยนแปลง")
        .arg(QDir::toNativeSeparators(archive));
}

QString BackupText::TableInUse(const QString &table)
{
    return QStringLiteral("แฟ้มข้อมูล %1 กำลังถูกเปิดใช้อยู่ จึงยังทำงานนี้ไม่ได้ ข้อมูลเดิมไม่เปลี่ยนแปลง").arg(table);
}

Outcome Backup(const BackupSet &set, const QString &targetFolder, const QString &workFolder,
               const platform::zip::Progress &progress)
{
    // BackupFiles gives full paths. An empty list fails before any work folder is made.
    const QStringList files = BackupFiles(set);
    if (files.isEmpty())
        return failed(
            QStringLiteral("ไม่พบแฟ้มข้อมูลที่จะสำรองใน %1").arg(QDir::toNativeSeparators(set.folder)));
    // The copies, and in the multi-medium case the whole archive, live here and are deleted when
    // `copies` is destroyed on any return.
    auto copies = TemporaryFolderIn(workFolder, QStringLiteral("backup"));
    if (!copies)
        return failed(
            QStringLiteral("สร้างโฟลเดอร์ทำงานใน %1 ไม่ได้").arg(QDir::toNativeSeparators(workFolder)));

    QVector<platform::zip::Source> sources;
    for (const QString &file : files) {
        // Progress is asked with 0 before each copy. A false answer stops the run before anything
        // reaches the target folder.
        if (progress && !progress(0))
            return failed(BackupText::Cancelled);
        const QString name = QFileInfo(file).fileName();
        const QString copy = QDir(copies->path()).filePath(name);
        QString error;
        // copyTableFile makes the copy the archive is built from, and its error text is passed on
        // unchanged.
        if (!db::fileset::copyTableFile(file, copy, &error))
            return failed(error);
        // The entry name is the bare file name, so all entries sit at the top level of the
        // archive.
        sources.append({copy, name});
    }
    const QString archive = QDir(targetFolder).filePath(set.archiveName);
    Outcome outcome;
    // Compares the upper bound with the target medium's free bytes. A bound of 6786 with 10000
    // free writes one plain archive; with 5000 free, the archive is built in the work folder and
    // placed.
    if (archiveBound(sources) <= mediumFreeBytes(targetFolder)) {
        const platform::zip::Result written =
            platform::zip::writeArchive(archive, sources, progress);
        if (!written.ok())
            return failed(ZipFailureText(written, archive));
        outcome.files = written.files;
        outcome.volumes = 1;
    } else {
        // It may not fit: made whole in the work folder, then put on as many media as it takes.
        const QString whole = QDir(copies->path()).filePath(QStringLiteral("archive.zip"));
        // Splits the bar into halves. half(0) maps writing's 0..100 to 0..50 and half(50) maps
        // placing's 0..100 to 50..100, so 60 % of placing shows as 50 + 30 = 80. With no caller
        // progress it gives an empty callback.
        const auto half = [&progress](int offset) -> platform::zip::Progress {
            if (!progress)
                return {};
            // Captures `progress` by reference; this holds because both stages end before Backup
            // returns.
            return [&progress, offset](int percent) { return progress(offset + percent / 2); };
        };
        const platform::zip::Result written = platform::zip::writeArchive(whole, sources, half(0));
        if (!written.ok())
            return failed(ZipFailureText(written, whole));
        // placeArchive reads free space through the same mediumFreeBytes and asks for each further
        // medium with a warning beep. It stores the number of media used in outcome.volumes.
        const platform::zip::Result placed = platform::zip::placeArchive(
            whole, targetFolder, set.archiveName, mediumFreeBytes,
            [&targetFolder](int number) {
                return askMedium(core::Beep::Warning, BackupText::InsertDisk(number, targetFolder));
            },
            half(50), &outcome.volumes);
        // A cancel gets its own text here, because volumes already written stay on their media.
        if (placed.status == platform::zip::Status::Cancelled)
            return failed(BackupText::VolumesCancelled);
        if (!placed.ok())
            return failed(ZipFailureText(placed, archive));
        // The file count comes from the archive written whole in the work folder.
        outcome.files = written.files;
    }
    outcome.ok = true;
    outcome.message = BackupText::BackedUp(outcome.files, targetFolder, outcome.volumes);
    return outcome;
}

Outcome Restore(const BackupSet &set, const QString &archiveFolder, const QString &targetFolder,
                const platform::zip::Progress &progress)
{
    // `archive` later changes to the joined copy. shownArchive keeps the path the user knows, for
    // every message.
    QString archive = db::storage::resolveTablePath(archiveFolder, set.archiveName);
    const QString shownArchive = archive;
    // Without an existing target folder nothing is touched.
    if (!QFileInfo(targetFolder).isDir())
        return failed(BackupText::NotReady);
    // An archive on several media: its volumes joined, medium by medium, into one file that
    // is then read like any other.
    std::unique_ptr<QTemporaryDir> joinedFolder;
    // Volumes are joined only when no plain archive exists; when both are present, the plain file
    // wins.
    if (!QFileInfo::exists(archive) && platform::zip::hasVolumes(archiveFolder, set.archiveName)) {
        // Like the extraction folder, this sits inside the target and is deleted when joinedFolder
        // is destroyed at the end of Restore.
        joinedFolder = TemporaryFolderIn(targetFolder, QStringLiteral(".restore-volumes"));
        if (!joinedFolder)
            return failed(QStringLiteral("สร้างโฟลเดอร์ทำงานใน %1 ไม่ได้")
                              .arg(QDir::toNativeSeparators(targetFolder)));
        const QString joined = QDir(joinedFolder->path()).filePath(QStringLiteral("archive.zip"));
        // The callback answers the zip layer's three prompts: next volume, last medium, and wrong
        // medium (with the error beep). Answering false to any of them cancels the join.
        const platform::zip::Result read = platform::zip::joinVolumes(
            archiveFolder, set.archiveName, joined,
            [&archiveFolder](platform::zip::MediumAsk ask, int number) {
                using platform::zip::MediumAsk;
                switch (ask) {
                case MediumAsk::Volume:
                    return askMedium(core::Beep::Warning,
                                     BackupText::InsertDisk(number, archiveFolder));
                case MediumAsk::Last:
                    return askMedium(core::Beep::Warning,
                                     BackupText::InsertLastDisk(archiveFolder));
                case MediumAsk::Wrong:
                    return askMedium(core::Beep::Error, BackupText::WrongDisk(archiveFolder));
                }
                // Any ask value outside the three cases is treated as Cancel.
                return false;
            });
        // A cancel keeps the general cancel text. Any other failure is reported as a damaged or
        // foreign volume, naming the archive in the archive folder.
        if (read.status == platform::zip::Status::Cancelled)
            return failed(BackupText::Cancelled);
        if (!read.ok())
            return failed(
                BackupText::WrongDiskGivenUp(QDir(archiveFolder).filePath(set.archiveName)));
        archive = joined;
    }
    // Inside the target, so that putting the files in place is a rename on one disk.
    auto extracted = TemporaryFolderIn(targetFolder, QStringLiteral(".restore"));
    // Failing to create the folder means the target cannot be written, and nothing in it has
    // changed.
    if (!extracted)
        return failed(QStringLiteral("สร้างโฟลเดอร์ทำงานใน %1 ไม่ได้")
                          .arg(QDir::toNativeSeparators(targetFolder)));
    // Case-folded so that restoreTakes matches names while ignoring case.
    QSet<QString> wanted;
    for (const QString &name : db::fileset::tableFiles(set.names))
        wanted.insert(name.toCaseFolded());
    // Entries the set does not take are never written anywhere, only named at the end.
    QStringList paths, left;
    // extractAll fills `paths` with the files it wrote and `left` with the entries the filter
    // refused; refused entries are never written.
    const platform::zip::Result result = platform::zip::extractAll(
        archive, extracted->path(), &paths, progress,
        [&wanted](const QString &name) { return restoreTakes(wanted, name); }, &left);
    if (!result.ok())
        return failed(ZipFailureText(result, shownArchive));
    QStringList names;
    for (const QString &path : paths)
        names.append(QFileInfo(path).fileName());
    // An archive whose entries were all refused, or which had none, fails here, before the target
    // changes.
    if (names.isEmpty())
        return failed(
            QStringLiteral("ไม่พบแฟ้มข้อมูลในแฟ้มสำรอง %1").arg(QDir::toNativeSeparators(shownArchive)));

    // Every table of the archive must open before anything in the target changes.
    for (const QString &name : names) {
        // A file is test-opened when it starts with the SQLite header or its name ends in ".db".
        // For example, "Farm.DB" is opened even without the header, so a damaged table fails here;
        // other companions are moved without a check.
        if (!isTableFile(QDir(extracted->path()).filePath(name)) &&
            !name.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive))
            continue;
        db::Table table;
        table.setDatabaseName(extracted->path());
        table.setTableName(name);
        // Read-only, so the check cannot change the extracted file.
        table.setReadOnly(true);
        QString message;
        if (!table.tryOpen(nullptr, &message))
            return failed(QStringLiteral("แฟ้มข้อมูล %1 ในแฟ้มสำรองเปิดใช้ไม่ได้ จึงไม่นำกลับมาใช้\n%2")
                              .arg(name, message));
        // Closed again, so no extracted file is held open when the files are moved.
        table.close();
    }

    QStringList targets;
    // Targets follow the order of `names`, which PutInPlace relies on when it pairs name i with
    // stagedPath(i).
    for (const QString &name : names)
        targets.append(db::storage::resolveTablePath(targetFolder, name));
    db::TableSetReplacement replacement(targets);
    QString busy;
    // hold takes every target; when one is in use, its name comes back in `busy` and nothing has
    // changed.
    if (!replacement.hold(&busy))
        return failed(BackupText::TableInUse(busy));
    for (const QString &target : targets) {
        // Open by a window of this program: it would go on with the old file.
        if (db::storage::Connection::isOpenInProcess(target))
            return failed(BackupText::TableInUse(QFileInfo(target).fileName()));
    }
    // Moves the files from the extraction folder into their staging places and commits. A
    // non-empty result is the reason nothing was replaced.
    const QString notPut = PutInPlace(replacement, extracted->path(), names);
    if (!notPut.isEmpty())
        return failed(notPut);
    Outcome outcome;
    outcome.ok = true;
    // Counts every file put in place, companion files included.
    outcome.files = int(names.size());
    outcome.message = BackupText::Restored(outcome.files);
    QStringList shown;
    // Each refused entry is shown quoted, with hidden characters escaped, in one line after the
    // completion text.
    for (const QString &name : left)
        shown << shownEntry(name);
    if (!shown.isEmpty())
        outcome.message += u'\n' + BackupText::LeftOut(shown);
    return outcome;
}

} // namespace archives
