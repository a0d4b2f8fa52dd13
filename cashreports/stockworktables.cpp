/*
 * Copies the report work tables into a target folder from their empty templates, named "Null" plus
 * the table name, after a free-space check. Both public copy functions pass their file list to one
 * shared routine, and the free-space measure is a replaceable function pointer kept for every
 * later call.
 */
#include "cashreports/stockworktables.h"

#include "core/diskfreeunit.h"
#include "core/global.h"
#include "reporting/repformhelpers.h"

#include <QFile>
#include <QFileInfo>

namespace cashreports {

namespace {

// Shared by every copy; SetFreeBytesFunction swaps it, and it stays swapped until restored.
FreeBytesFunction freeBytes = &DiskFreeUnit::DriveFreeBytes;

bool copyWorkTables(const QStringList &files, const QString &templateFolder,
                    const QString &targetFolder)
{
    const qint64 free = freeBytes(targetFolder);
    // An unknown figure (-1) is not taken as a full disk: the copy itself will tell.
    if (free >= 0 && free <= 1000000) {
        reporting::RepFormHelpers::StopErrorBox(
            QStringLiteral("พื้นที่บนจานเก็บข้อมูลน้อยกว่า 1 เมกกะไบท์่ไม่สามารถออกรายงานได้ !!!"));
        return false;
    }
    const QString target = core::Global::WithSeparator(targetFolder);
    const QString source = core::Global::WithSeparator(templateFolder);
    for (const QString &name : files) {
        // A table already in the target is left as it is, so a repeated call copies nothing.
        if (QFileInfo::exists(core::Global::ResolveFile(target, name)))
            continue;
        const QString from = core::Global::ResolveFile(source, QStringLiteral("Null") + name);
        const QString to = target + name;
        // The old file is removed first because QFile::copy will not overwrite; after two failed
        // tries the file is skipped and the function still returns true.
        for (int attempt = 0; attempt < 2; ++attempt) {
            QFile::remove(to);
            if (QFile::copy(from, to)) {
                QFile(to).setPermissions(QFile(to).permissions() | QFileDevice::WriteOwner);
                break;
            }
        }
    }
    return true;
}

} // namespace

QStringList StockCardTableFiles()
{
    return {QStringLiteral("StockcardBody.db"), QStringLiteral("StockcardHead.db")};
}

QStringList FeedMixTableFiles()
{
    return {QStringLiteral("FeedMix.db")};
}

bool CopyStockCardTables(const QString &templateFolder, const QString &targetFolder)
{
    return copyWorkTables(StockCardTableFiles(), templateFolder, targetFolder);
}

bool CopyFeedMixTable(const QString &templateFolder, const QString &targetFolder)
{
    return copyWorkTables(FeedMixTableFiles(), templateFolder, targetFolder);
}

void SetFreeBytesFunction(FreeBytesFunction function)
{
    freeBytes = function ? function : &DiskFreeUnit::DriveFreeBytes;
}

} // namespace cashreports
