#include "archives/backupzip.h"

#include "core/global.h"
#include "db/errors.h"
#include "db/fileset.h"
#include "db/storage.h"
#include "db/table.h"
#include "db/tablelocks.h"
#include "db/tableswap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <filesystem>

namespace archives {

namespace {

Outcome failed(const QString &message)
{
    Outcome outcome;
    outcome.message = message;
    return outcome;
}

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

bool isTableFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Files the table layer keeps for itself: a restore never puts an archived one in place.
bool isLayerFile(const QString &name)
{
    return db::fileset::isTransientFile(name)
           || name.compare(db::TableSetReplacement::markerName(), Qt::CaseInsensitive) == 0
           || name.startsWith(db::TableSetReplacement::markerName() + u'.', Qt::CaseInsensitive)
           || name.compare(db::TableLocks::lockFileName(), Qt::CaseInsensitive) == 0
           || name.endsWith(QStringLiteral(".imp"), Qt::CaseInsensitive)
           || name.endsWith(QStringLiteral(".copying"), Qt::CaseInsensitive);
}

} // namespace

std::unique_ptr<QTemporaryDir> TemporaryFolderIn(const QString &parent, const QString &prefix)
{
    QDir().mkpath(parent);
    auto dir = std::make_unique<QTemporaryDir>(QDir(parent).filePath(prefix + QStringLiteral("-XXXXXX")));
    if (!dir->isValid())
        return nullptr;
    return dir;
}

QString PutInPlace(db::TableSetReplacement &replacement, const QString &folder, const QStringList &names)
{
    for (int i = 0; i < names.size(); ++i) {
        std::error_code error;
        std::filesystem::rename(fsPath(QDir(folder).filePath(names[i])), fsPath(replacement.stagedPath(i)),
                                error);
        if (error)
            return QStringLiteral("เตรียมแฟ้ม %1 ไม่ได้: %2").arg(names[i], QString::fromStdString(error.message()));
    }
    try {
        replacement.commit();
    } catch (const db::DbError &error) {
        if (!replacement.committed())
            return error.message();
    }
    return {};
}

const QStringList &SiteTableFiles()
{
    static const QStringList names = {
        QStringLiteral("UnitName.DB"),  QStringLiteral("UnitName.PX"),  QStringLiteral("UnitName.XG0"),
        QStringLiteral("UnitName.YG0"), QStringLiteral("UnitName.XG1"), QStringLiteral("UnitName.YG1"),
        QStringLiteral("FarmName.DB"),  QStringLiteral("FarmName.PX"),  QStringLiteral("UnitEquip.DB"),
        QStringLiteral("UnitEquip.PX"), QStringLiteral("UnitEquip.XG0"), QStringLiteral("UnitEquip.YG0"),
        QStringLiteral("UnitEquip.XG1"), QStringLiteral("UnitEquip.YG1")};
    return names;
}

BackupSet FarmBackupSet(const core::GlobalContext &ctx)
{
    return {ctx.zqFarmFilePath, ctx.FarmName + QStringLiteral(".frm"), {}};
}

BackupSet SiteBackupSet(const core::GlobalContext &ctx)
{
    const QString site = ctx.SiteName.isEmpty() ? QStringLiteral("Tellorn") : ctx.SiteName;
    return {ctx.zqMainFilePath, site + QStringLiteral(".sys"), SiteTableFiles()};
}

QStringList BackupFiles(const BackupSet &set)
{
    if (set.names.isEmpty())
        return db::fileset::matchFiles(set.folder, QStringLiteral("*"));
    return db::fileset::existingFiles(set.folder, set.names);
}

bool FolderWritable(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    const QString path = QDir(folder).filePath(QStringLiteral("Test.$$$"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write(QByteArray(128, '\0')) == 128 && file.flush();
    file.close();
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
        return BackupText::Cancelled;
    case Status::SourceMissing:
        return QStringLiteral("อ่านแฟ้มข้อมูล %1 ไม่ได้").arg(QDir::toNativeSeparators(result.entry));
    case Status::WriteFailed:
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
    return {};
}

QString BackupText::BackedUp(int files, const QString &folder)
{
    return QStringLiteral("ไฟล์ข้อมูลจำนวน %1 ไฟล์ได้ถูกทำสำรองไว้บนดิสก์ %2 เรียบร้อยแล้ว")
        .arg(files)
        .arg(QDir::toNativeSeparators(folder));
}

QString BackupText::Restored(int files)
{
    return QStringLiteral("ไฟล์ข้อมูลจำนวน %1 ไฟล์จากแผ่นสำรองข้อมูลได้ถูกนำกลับมาใช้เรียบร้อยแล้ว").arg(files);
}

QString BackupText::TableInUse(const QString &table)
{
    return QStringLiteral("แฟ้มข้อมูล %1 กำลังถูกเปิดใช้อยู่ จึงยังทำงานนี้ไม่ได้ ข้อมูลเดิมไม่เปลี่ยนแปลง")
        .arg(table);
}

Outcome Backup(const BackupSet &set, const QString &targetFolder, const QString &workFolder,
               const platform::zip::Progress &progress)
{
    const QStringList files = BackupFiles(set);
    if (files.isEmpty())
        return failed(QStringLiteral("ไม่พบแฟ้มข้อมูลที่จะสำรองใน %1").arg(QDir::toNativeSeparators(set.folder)));
    auto copies = TemporaryFolderIn(workFolder, QStringLiteral("backup"));
    if (!copies)
        return failed(QStringLiteral("สร้างโฟลเดอร์ทำงานใน %1 ไม่ได้").arg(QDir::toNativeSeparators(workFolder)));

    QVector<platform::zip::Source> sources;
    for (const QString &file : files) {
        if (progress && !progress(0))
            return failed(BackupText::Cancelled);
        const QString name = QFileInfo(file).fileName();
        const QString copy = QDir(copies->path()).filePath(name);
        QString error;
        if (!db::fileset::copyTableFile(file, copy, &error))
            return failed(error);
        sources.append({copy, name});
    }
    const QString archive = QDir(targetFolder).filePath(set.archiveName);
    const platform::zip::Result written = platform::zip::writeArchive(archive, sources, progress);
    if (!written.ok())
        return failed(ZipFailureText(written, archive));
    Outcome outcome;
    outcome.ok = true;
    outcome.files = written.files;
    outcome.message = BackupText::BackedUp(written.files, targetFolder);
    return outcome;
}

Outcome Restore(const BackupSet &set, const QString &archiveFolder, const QString &targetFolder,
                const platform::zip::Progress &progress)
{
    const QString archive = db::storage::resolveTablePath(archiveFolder, set.archiveName);
    if (!QFileInfo(targetFolder).isDir())
        return failed(BackupText::NotReady);
    // Inside the target, so that putting the files in place is a rename on one disk.
    auto extracted = TemporaryFolderIn(targetFolder, QStringLiteral(".restore"));
    if (!extracted)
        return failed(QStringLiteral("สร้างโฟลเดอร์ทำงานใน %1 ไม่ได้").arg(QDir::toNativeSeparators(targetFolder)));
    QStringList paths;
    const platform::zip::Result result =
        platform::zip::extractAll(archive, extracted->path(), &paths, progress);
    if (!result.ok())
        return failed(ZipFailureText(result, archive));

    QSet<QString> wanted;
    for (const QString &name : db::fileset::tableFiles(set.names))
        wanted.insert(name.toCaseFolded());
    QStringList names;
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        if (isLayerFile(name) || (!wanted.isEmpty() && !wanted.contains(name.toCaseFolded())))
            continue;
        names.append(name);
    }
    if (names.isEmpty())
        return failed(QStringLiteral("ไม่พบแฟ้มข้อมูลในแฟ้มสำรอง %1").arg(QDir::toNativeSeparators(archive)));

    // Every table of the archive must open before anything in the target changes.
    for (const QString &name : names) {
        if (!isTableFile(QDir(extracted->path()).filePath(name))
            && !name.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive))
            continue;
        db::Table table;
        table.setDatabaseName(extracted->path());
        table.setTableName(name);
        table.setReadOnly(true);
        QString message;
        if (!table.tryOpen(nullptr, &message))
            return failed(QStringLiteral("แฟ้มข้อมูล %1 ในแฟ้มสำรองเปิดใช้ไม่ได้ จึงไม่นำกลับมาใช้\n%2")
                              .arg(name, message));
        table.close();
    }

    QStringList targets;
    for (const QString &name : names)
        targets.append(db::storage::resolveTablePath(targetFolder, name));
    db::TableSetReplacement replacement(targets);
    QString busy;
    if (!replacement.hold(&busy))
        return failed(BackupText::TableInUse(busy));
    for (const QString &target : targets) {
        // Open by a window of this program: it would go on with the old file.
        if (db::storage::Connection::isOpenInProcess(target))
            return failed(BackupText::TableInUse(QFileInfo(target).fileName()));
    }
    const QString notPut = PutInPlace(replacement, extracted->path(), names);
    if (!notPut.isEmpty())
        return failed(notPut);
    Outcome outcome;
    outcome.ok = true;
    outcome.files = int(names.size());
    outcome.message = BackupText::Restored(outcome.files);
    return outcome;
}

} // namespace archives
