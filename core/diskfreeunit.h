#pragma once

#include <QString>

// Free space on the storage that holds a folder.
namespace DiskFreeUnit {

// The bytes free to this user on the volume of `folder`, the folder about to be written.
// A folder that does not exist yet is measured at its nearest existing parent. -1 when
// no such volume can be found (empty path, unreadable volume).
qint64 DriveFreeBytes(const QString &folder);

} // namespace DiskFreeUnit
