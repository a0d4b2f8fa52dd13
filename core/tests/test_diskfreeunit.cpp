/*
 * Checks DiskFreeUnit::DriveFreeBytes against QStorageInfo for a temporary folder. A path that
 * does not exist yet is expected to measure the same volume as its existing parent. An empty or
 * blank path gives -1.
 */
#include "core/diskfreeunit.h"

#include "testsupport/testsupport.h"

#include <QStorageInfo>

#include <gtest/gtest.h>

namespace {

TEST(DriveFreeBytes, MeasuresTheVolumeOfTheFolderToBeWritten)
{
    testsupport::TempFolder temp;
    const qint64 expected = QStorageInfo(temp.path()).bytesAvailable();
    const qint64 free = DiskFreeUnit::DriveFreeBytes(temp.path());
    EXPECT_GT(free, 0);
    // Free space moves while other programs write; the same volume is what matters.
    EXPECT_NEAR(double(free), double(expected), 64.0 * 1024 * 1024);
}

TEST(DriveFreeBytes, FolderNotYetCreatedIsMeasuredAtItsParent)
{
    testsupport::TempFolder temp;
    const qint64 parent = DiskFreeUnit::DriveFreeBytes(temp.path());
    // Neither "new" nor "deeper" exists under the temporary folder.
    const qint64 child = DiskFreeUnit::DriveFreeBytes(temp.path() + QStringLiteral("/new/deeper"));
    EXPECT_GT(child, 0);
    EXPECT_NEAR(double(child), double(parent), 64.0 * 1024 * 1024);
}

TEST(DriveFreeBytes, EmptyPathHasNoVolume)
{
    EXPECT_EQ(DiskFreeUnit::DriveFreeBytes(QString()), -1);
    EXPECT_EQ(DiskFreeUnit::DriveFreeBytes(QStringLiteral("   ")), -1);
}

} // namespace
