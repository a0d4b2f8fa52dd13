// Farm and site backups: what is saved, what comes back, and what a restore refuses.
#include "archives/backupzip.h"

#include "core/global.h"
#include "maintenance/tests/fixture.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <zip.h>

using namespace archives;
using maintenancetest::makeTable;
using testsupport::ChildProcess;
using testsupport::readBytes;
using testsupport::tableRows;
using testsupport::TempFolder;
using testsupport::writeBytes;

namespace {

void makeRows(const QString &path, const QList<QVariantList> &rows)
{
    makeTable(path,
              {db::makeField(QStringLiteral("Code"), db::FieldType::Alpha, 10),
               db::makeField(QStringLiteral("Qty"), db::FieldType::Long)},
              {db::makeIndex({}, {QStringLiteral("Code")},
                             db::IndexOption::Primary | db::IndexOption::Unique)},
              rows);
}

QStringList entryNames(const QString &archive)
{
    QStringList names;
    EXPECT_TRUE(platform::zip::listEntries(archive, &names).ok());
    names.sort();
    return names;
}

QStringList restoreLeftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".restore*"), QStringLiteral("*.imp")},
                                  QDir::AllEntries | QDir::Hidden);
}

// A farm F1 in a site folder, a stick to save to and a private work folder.
struct Farm {
    TempFolder root;
    core::GlobalContext ctx;
    QString stick;
    QString work;
    Farm()
    {
        ctx.zqMainFilePath = root.subfolder("site") + "/";
        ctx.FarmName = "F1";
        ctx.HerdRef = 1;
        ctx.zqFarmFilePath = root.subfolder("site/F1") + "/";
        stick = root.subfolder("stick");
        work = root.subfolder("work/Temp");
        makeRows(farm("Product.DB"), {{"P1", 10}, {"P2", 20}});
        makeRows(farm("สุกรSH.DB"), {{"S1", 1}});
        writeBytes(farm("F1.PAM"), QByteArray(64, '\x07'));
        writeBytes(farm("ArcData/old.arc"), "sub folder");
        makeRows(site("UnitName.DB"), {{"U1", 52}});
        makeRows(site("FarmName.DB"), {{"F1", 1}});
        makeRows(site("UnitEquip.DB"), {{"E1", 3}});
        makeRows(site("Site.db"), {{"X", 0}});
    }
    QString farm(const QString &name) const
    {
        QDir().mkpath(QFileInfo(ctx.zqFarmFilePath + name).absolutePath());
        return ctx.zqFarmFilePath + name;
    }
    QString site(const QString &name) const { return ctx.zqMainFilePath + name; }
};

} // namespace

TEST(Backup, ArchiveNamesFollowTheChosenFarmAndSite)
{
    core::GlobalContext ctx;
    ctx.FarmName = "F2";
    EXPECT_EQ(FarmBackupSet(ctx).archiveName, "F2.frm");
    EXPECT_EQ(SiteBackupSet(ctx).archiveName, "Tellorn.sys"); // the central site
    ctx.SiteName = "ลำพูน";
    EXPECT_EQ(SiteBackupSet(ctx).archiveName, "ลำพูน.sys");
    EXPECT_EQ(SiteTableFiles().size(), 14);
}

TEST(Backup, FarmAndSiteComeBackAsTheyWereSaved)
{
    Farm f;
    const QStringList productBefore = tableRows(f.farm("Product.DB"));
    const QStringList unitsBefore = tableRows(f.site("UnitName.DB"));

    const Outcome farm = Backup(FarmBackupSet(f.ctx), f.stick, f.work);
    ASSERT_TRUE(farm.ok) << farm.message.toStdString();
    EXPECT_EQ(farm.message, BackupText::BackedUp(3, f.stick));
    // Files directly in the farm folder only, no lock or journal files.
    EXPECT_EQ(entryNames(f.stick + "/F1.frm"), (QStringList{"F1.PAM", "Product.DB", "สุกรSH.DB"}));
    const Outcome site = Backup(SiteBackupSet(f.ctx), f.stick, f.work);
    ASSERT_TRUE(site.ok) << site.message.toStdString();
    EXPECT_EQ(entryNames(f.stick + "/Tellorn.sys"),
              (QStringList{"FarmName.DB", "UnitEquip.DB", "UnitName.DB"}));
    EXPECT_TRUE(QDir(f.work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // Changes after the backup.
    makeRows(f.farm("Product.DB"), {{"P9", 99}});
    QFile::remove(f.farm("สุกรSH.DB"));
    writeBytes(f.farm("F1.PAM"), "changed");
    makeRows(f.site("UnitName.DB"), {});

    const Outcome farmBack = Restore(FarmBackupSet(f.ctx), f.stick, f.ctx.zqFarmFilePath);
    ASSERT_TRUE(farmBack.ok) << farmBack.message.toStdString();
    EXPECT_EQ(farmBack.message, BackupText::Restored(3));
    const Outcome siteBack = Restore(SiteBackupSet(f.ctx), f.stick, f.ctx.zqMainFilePath);
    ASSERT_TRUE(siteBack.ok) << siteBack.message.toStdString();

    EXPECT_EQ(tableRows(f.farm("Product.DB")), productBefore);
    EXPECT_EQ(tableRows(f.farm("สุกรSH.DB")), QStringList{"S1|1"});
    EXPECT_EQ(readBytes(f.farm("F1.PAM")), QByteArray(64, '\x07'));
    EXPECT_EQ(tableRows(f.site("UnitName.DB")), unitsBefore);
    EXPECT_EQ(restoreLeftovers(f.ctx.zqFarmFilePath), QStringList{});
    EXPECT_EQ(restoreLeftovers(f.ctx.zqMainFilePath), QStringList{});

    // With farm F2 chosen the restore looks for "F2.frm".
    core::GlobalContext other = f.ctx;
    other.FarmName = "F2";
    const Outcome missing = Restore(FarmBackupSet(other), f.stick, f.ctx.zqFarmFilePath);
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.message.contains("F2.frm"));
}

TEST(Backup, AFailedBackupKeepsTheOldArchive)
{
    Farm f;
    ASSERT_TRUE(Backup(FarmBackupSet(f.ctx), f.stick, f.work).ok);
    const QByteArray old = readBytes(f.stick + "/F1.frm");
    makeRows(f.farm("Product.DB"), {{"P9", 99}});
    const Outcome cancelled =
        Backup(FarmBackupSet(f.ctx), f.stick, f.work, [](int percent) { return percent < 50; });
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ(cancelled.message, BackupText::Cancelled);
    EXPECT_EQ(readBytes(f.stick + "/F1.frm"), old);
    EXPECT_EQ(QDir(f.stick).entryList(QDir::Files), QStringList{"F1.frm"});
}

// A backup that stops in the middle of writing the archive, and says so to the parent.
TELLORN_CHILD(backupUntilKilled)
{
    BackupSet set{args.value(0), "F1.frm", {}};
    bool told = false;
    Backup(set, args.value(1), args.value(2), [&](int percent) {
        if (percent > 0 && !told) {
            told = true;
            testsupport::tellParent("writing");
            testsupport::readFromParent(); // killed while waiting here
        }
        return true;
    });
    return 0;
}

TEST(Backup, AKilledBackupKeepsTheOldArchive)
{
    Farm f;
    // Bytes that do not compress, so that the write reports progress on its way.
    QByteArray noise(3 << 20, Qt::Uninitialized);
    quint32 seed = 12345;
    for (char &c : noise) {
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }
    writeBytes(f.farm("Big.DB"), noise);
    ASSERT_TRUE(Backup(FarmBackupSet(f.ctx), f.stick, f.work).ok);
    const QByteArray old = readBytes(f.stick + "/F1.frm");
    makeRows(f.farm("Product.DB"), {{"P9", 99}});
    {
        ChildProcess child("backupUntilKilled", {f.ctx.zqFarmFilePath, f.stick, f.work});
        ASSERT_EQ(child.readLine(), "writing");
        child.kill();
    }
    EXPECT_EQ(readBytes(f.stick + "/F1.frm"), old);
    // The next backup clears what the killed one left and replaces the archive.
    ASSERT_TRUE(Backup(FarmBackupSet(f.ctx), f.stick, f.work).ok);
    EXPECT_EQ(QDir(f.stick).entryList(QDir::Files), QStringList{"F1.frm"});
    EXPECT_NE(readBytes(f.stick + "/F1.frm"), old);
}

TEST(Backup, DriveTestWritesAndRemovesTheTestFile)
{
    TempFolder folder;
    EXPECT_TRUE(FolderWritable(folder.path()));
    EXPECT_FALSE(QFileInfo::exists(folder.file("Test.$$$")));
    EXPECT_FALSE(FolderWritable(folder.file("none")));
    EXPECT_FALSE(FolderWritable({}));
}

// Whatever is wrong with the archive or the target, the farm folder stays as it was.
TEST(Restore, RefusesAndChangesNothing)
{
    Farm f;
    ASSERT_TRUE(Backup(FarmBackupSet(f.ctx), f.stick, f.work).ok);
    const QByteArray good = readBytes(f.stick + "/F1.frm");
    makeRows(f.farm("Product.DB"), {{"P9", 99}});
    const QByteArray changed = readBytes(f.farm("Product.DB"));

    auto rawArchive = [&](const QList<std::pair<QByteArray, QByteArray>> &entries) {
        int code = 0;
        zip_t *z = zip_open(QFile::encodeName(f.stick + "/F1.frm").constData(),
                            ZIP_CREATE | ZIP_TRUNCATE, &code);
        for (const auto &[name, data] : entries)
            zip_file_add(z, name.constData(),
                         zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0),
                         ZIP_FL_ENC_RAW);
        zip_close(z);
    };

    struct Case {
        const char *what;
        std::function<void()> prepare;
        QString expected; // part of the message
    };
    std::unique_ptr<ChildProcess> holder;
    const QList<Case> cases = {
        {"slip out of the folder", [&] { rawArchive({{"Product.DB", "x"}, {"../x", "evil"}}); },
         "\"../x\""},
        {"a table that does not open", [&] { rawArchive({{"Product.DB", "not a table"}}); },
         "Product.DB"},
        {"spanned", [&] {
             QByteArray spanned = good;
             spanned[spanned.lastIndexOf(QByteArray("PK\x05\x06", 4)) + 4] = 1;
             writeBytes(f.stick + "/F1.frm", spanned);
         },
         "หลายแผ่น"},
        {"table open at another workstation", [&] {
             writeBytes(f.stick + "/F1.frm", good);
             holder = std::make_unique<ChildProcess>(maintenancetest::HoldTable,
                                                     QStringList{f.farm("Product.DB")});
             ASSERT_EQ(holder->readLine(), "held");
         },
         BackupText::TableInUse("Product.DB")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        const Outcome outcome = Restore(FarmBackupSet(f.ctx), f.stick, f.ctx.zqFarmFilePath);
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.message.contains(c.expected)) << outcome.message.toStdString();
        EXPECT_EQ(readBytes(f.farm("Product.DB")), changed);
        EXPECT_FALSE(QFileInfo::exists(f.ctx.zqFarmFilePath + "x"));
        EXPECT_FALSE(QFileInfo::exists(f.ctx.zqMainFilePath + "x"));
        EXPECT_EQ(restoreLeftovers(f.ctx.zqFarmFilePath), QStringList{});
    }
    holder->writeLine("done");
    EXPECT_EQ(holder->waitForExit(), 0);
    EXPECT_TRUE(Restore(FarmBackupSet(f.ctx), f.stick, f.ctx.zqFarmFilePath).ok);
    EXPECT_EQ(tableRows(f.farm("Product.DB")), (QStringList{"P1|10", "P2|20"}));
}
