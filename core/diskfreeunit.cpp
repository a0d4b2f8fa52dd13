#include "core/diskfreeunit.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace DiskFreeUnit {

qint64 DriveFreeBytes(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        return -1;
    // Walk up to the part of the path that exists: the space there is the space the
    // folder's files will take.
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return -1;
        path = parent;
    }
    const QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady())
        return -1;
    return storage.bytesAvailable();
}

} // namespace DiskFreeUnit
