#include "db/fileset.h"

#include "db/recovery.h"
#include "db/retry.h"
#include "db/storage.h"
#include "db/tablelocks.h"
#include "db/tableswap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace db::fileset {

namespace {

constexpr auto CreatorWait = std::chrono::seconds(30);
constexpr auto CreatorWaitStep = std::chrono::milliseconds(20);

const QStringList &transientSuffixes()
{
    static const QStringList suffixes{QStringLiteral("-journal"), QStringLiteral("-wal"),
                                      QStringLiteral("-shm")};
    return suffixes;
}

bool isHexDigit(QChar c)
{
    return c.isDigit() || (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F'));
}

QString extensionOf(const QString &fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1).toUpper();
}

// The name as it stands in `folder`, found without regard to letter case; empty when absent.
QString findInFolder(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

bool isSqliteFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Why the engine failed on `file`, in Thai; its own words go to the log.
QString sqliteMessage(sqlite3 *db, int rc, const QString &file)
{
    const QString name = QFileInfo(file).fileName();
    storage::logEngineFailure(db, rc, name);
    return storage::classifyEngineFailure(db, rc, name).message;
}

} // namespace

bool isCompanion(const QString &fileName)
{
    const QString ext = extensionOf(QFileInfo(fileName).fileName());
    if (ext == QLatin1String("PX") || ext == QLatin1String("MB") || ext == QLatin1String("VAL") ||
        ext == QLatin1String("TV") || ext == QLatin1String("TVF") || ext == QLatin1String("FAM"))
        return true;
    // Secondary indexes: ".XGn"/".YGn" (composite or case-insensitive, n hexadecimal) and
    // ".Xnn"/".Ynn" (single field, nn the field number in hexadecimal).
    if (ext.size() == 3 && (ext[0] == QLatin1Char('X') || ext[0] == QLatin1Char('Y'))) {
        if (ext[1] == QLatin1Char('G'))
            return isHexDigit(ext[2]);
        return isHexDigit(ext[1]) && isHexDigit(ext[2]);
    }
    return false;
}

QString ownerTable(const QString &fileName)
{
    if (!isCompanion(fileName))
        return fileName;
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return fileName.left(dot) + QStringLiteral(".DB");
}

QStringList tableFiles(const QStringList &names)
{
    QStringList result;
    QSet<QString> seen;
    for (const QString &name : names) {
        if (name.isEmpty() || isCompanion(name))
            continue;
        const QString key = name.toCaseFolded();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        result.append(name);
    }
    return result;
}

QStringList existingFiles(const QString &folder, const QStringList &names)
{
    QStringList result;
    for (const QString &name : tableFiles(names)) {
        const QString path = findInFolder(folder, name);
        if (!path.isEmpty())
            result.append(path);
    }
    return result;
}

QStringList missingFiles(const QString &folder, const QStringList &names)
{
    QStringList result;
    for (const QString &name : tableFiles(names)) {
        if (findInFolder(folder, name).isEmpty())
            result.append(name);
    }
    return result;
}

bool allPresent(const QString &folder, const QStringList &names)
{
    return missingFiles(folder, names).isEmpty();
}

bool isTransientFile(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    if (name.compare(QStringLiteral("tables.lck"), Qt::CaseInsensitive) == 0)
        return true;
    for (const QString &suffix : transientSuffixes()) {
        if (name.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QStringList matchFiles(const QString &folder, const QString &pattern)
{
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                QRegularExpression::CaseInsensitiveOption);
    const QDir dir(folder);
    QStringList result;
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &entry : entries) {
        if (isTransientFile(entry) || isCompanion(entry))
            continue;
        if (re.match(entry).hasMatch())
            result.append(dir.filePath(entry));
    }
    return result;
}

bool copyTableFile(const QString &source, const QString &destination, QString *error)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // Never a copy of one half of a replaced set of tables.
    completePendingReplacement(QFileInfo(source).absolutePath());
    if (!QFileInfo::exists(source))
        return fail(QStringLiteral("ไม่พบแฟ้ม %1").arg(source));

    // The copy is written beside the destination and renamed over it, so an interrupted copy
    // never leaves a half-written table under the destination's name.
    const QString temporary = destination + QStringLiteral(".copying");
    removeTableFile(temporary);

    if (!isSqliteFile(source)) {
        // Not a table (a parameter or text file kept in the same list): a plain copy.
        if (!QFile::copy(source, temporary))
            return fail(QStringLiteral("คัดลอกแฟ้ม %1 ไม่ได้").arg(source));
    } else {
        sqlite3 *from = nullptr;
        sqlite3 *to = nullptr;
        recovery::install();
        int rc = sqlite3_open_v2(QFile::encodeName(source).constData(), &from,
                                 SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_close(from);
            from = nullptr;
            rc = sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READONLY,
                                 nullptr);
        }
        QString message;
        const bool sourceOpen = rc == SQLITE_OK;
        if (sourceOpen)
            rc = sqlite3_open_v2(QFile::encodeName(temporary).constData(), &to,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(from, 5000);
            sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
            if (!backup) {
                rc = sqlite3_errcode(to);
                message = sqliteMessage(to, rc, destination);
            } else {
                do {
                    rc = sqlite3_backup_step(backup, -1);
                } while (rc == SQLITE_OK);
                const int finish = sqlite3_backup_finish(backup);
                if (rc == SQLITE_DONE)
                    rc = finish;
                if (rc != SQLITE_OK)
                    message = sqliteMessage(to, rc, destination);
            }
        } else {
            message =
                sourceOpen ? sqliteMessage(to, rc, destination) : sqliteMessage(from, rc, source);
        }
        sqlite3_close(to);
        sqlite3_close(from);
        if (rc != SQLITE_OK) {
            removeTableFile(temporary);
            return fail(QStringLiteral("คัดลอกแฟ้ม %1 ไม่ได้: %2").arg(source, message));
        }
    }

    removeTableFile(destination);
    if (!QFile::rename(temporary, destination)) {
        removeTableFile(temporary);
        return fail(QStringLiteral("คัดลอกแฟ้ม %1 ไม่ได้").arg(source));
    }
    return true;
}

bool createMissingTable(const QString &source, const QString &destination, QString *error)
{
    const QString folder = QFileInfo(destination).absolutePath();
    const QString name = QFileInfo(destination).fileName();
    if (!findInFolder(folder, name).isEmpty())
        return true;
    TableLocks locks(destination);
    // Each attempt looks first whether the one that holds the lock has made the table.
    bool made = false;
    locks.askTableWrite(true);
    const auto attempt = [&](int) {
        made = !findInFolder(folder, name).isEmpty();
        return made || locks.lockTableWrite();
    };
    bool held = waitForLock(attempt);
    // Another workstation holds the lock only while it copies one template: wait it out
    // rather than refuse the open (a slow or busy machine can take longer than the program's
    // lock wait). The lock goes with a workstation that dies, so only a hung one is waited
    // out in vain, and not for long.
    const auto until = std::chrono::steady_clock::now() + CreatorWait;
    while (!held && locks.usable() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(CreatorWaitStep);
        held = waitForLock(attempt);
    }
    locks.askTableWrite(false);
    if (made)
        return true;
    if (!held) {
        if (error)
            *error = locks.usable()
                         ? QStringLiteral("สร้างแฟ้ม %1 ไม่ได้ เพราะเครื่องอื่นกำลังสร้างอยู่ "
                                          "กรุณาลองใหม่อีกครั้งครับ")
                               .arg(QDir::toNativeSeparators(destination))
                         : QStringLiteral("สร้างแฟ้ม %1 ไม่ได้ เพราะเขียนลงโฟลเดอร์ %2 ไม่ได้ครับ")
                               .arg(name, QDir::toNativeSeparators(folder));
        return false;
    }
    // Once held: whoever held it before may have made the table.
    made = !findInFolder(folder, name).isEmpty() || copyTableFile(source, destination, error);
    locks.unlockTableWrite();
    return made;
}

bool createMissingTables(const QString &templateFolder, const QString &folder,
                         const QStringList &names, QStringList *errors)
{
    bool all = true;
    for (const QString &name : tableFiles(names)) {
        const QString source =
            existingFiles(templateFolder, {name}).value(0, QDir(templateFolder).filePath(name));
        QString error;
        if (!createMissingTable(source, QDir(folder).filePath(name), &error)) {
            all = false;
            if (errors)
                *errors << error;
        }
    }
    return all;
}

bool removeTableFile(const QString &path)
{
    bool ok = true;
    // The journal goes first: a journal left without its table would be applied to the next
    // table created under that name.
    for (const QString &suffix : transientSuffixes()) {
        if (QFileInfo::exists(path + suffix))
            ok = QFile::remove(path + suffix) && ok;
    }
    if (QFileInfo::exists(path))
        ok = QFile::remove(path) && ok;
    return ok;
}

} // namespace db::fileset
