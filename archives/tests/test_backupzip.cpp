// Farm and site backups: what is saved, what comes back, and what a restore refuses.
#include "archives/backupzip.h"
#include "archives/forms/backzipform.h"

#include "core/global.h"
#include "core/scriptedmessages.h"
#include "core/zqdate.h"
#include "maintenance/tests/fixture.h"
#include "testsupport/testsupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <zip.h>

#include <deque>
#include <functional>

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
    EXPECT_EQ(FarmBackupSet(ctx.zqFarmFilePath, ctx.FarmName).archiveName, "F2.frm");
    EXPECT_EQ(SiteBackupSet(ctx.zqMainFilePath, ctx.SiteName).archiveName,
              "Tellorn.sys"); // the central site
    ctx.SiteName = "ลำพูน";
    EXPECT_EQ(SiteBackupSet(ctx.zqMainFilePath, ctx.SiteName).archiveName, "ลำพูน.sys");
    EXPECT_EQ(SiteTableFiles().size(), 14);
}

TEST(Backup, FarmAndSiteComeBackAsTheyWereSaved)
{
    Farm f;
    const QStringList productBefore = tableRows(f.farm("Product.DB"));
    const QStringList unitsBefore = tableRows(f.site("UnitName.DB"));

    const Outcome farm =
        Backup(FarmBackupSet(f.ctx.zqFarmFilePath, f.ctx.FarmName), f.stick, f.work);
    ASSERT_TRUE(farm.ok) << farm.message.toStdString();
    EXPECT_EQ(farm.message, BackupText::BackedUp(3, f.stick));
    // Files directly in the farm folder only, no lock or journal files.
    EXPECT_EQ(entryNames(f.stick + "/F1.frm"), (QStringList{"F1.PAM", "Product.DB", "สุกรSH.DB"}));
    const Outcome site =
        Backup(SiteBackupSet(f.ctx.zqMainFilePath, f.ctx.SiteName), f.stick, f.work);
    ASSERT_TRUE(site.ok) << site.message.toStdString();
    EXPECT_EQ(entryNames(f.stick + "/Tellorn.sys"),
              (QStringList{"FarmName.DB", "UnitEquip.DB", "UnitName.DB"}));
    EXPECT_TRUE(QDir(f.work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // Changes after the backup.
    makeRows(f.farm("Product.DB"), {{"P9", 99}});
    QFile::remove(f.farm("สุกรSH.DB"));
    writeBytes(f.farm("F1.PAM"), "changed");
    makeRows(f.site("UnitName.DB"), {});

    const Outcome farmBack =
        Restore(FarmBackupSet(f.ctx.zqFarmFilePath, f.ctx.FarmName), f.stick, f.ctx.zqFarmFilePath);
    ASSERT_TRUE(farmBack.ok) << farmBack.message.toStdString();
    EXPECT_EQ(farmBack.message, BackupText::Restored(3));
    const Outcome siteBack =
        Restore(SiteBackupSet(f.ctx.zqMainFilePath, f.ctx.SiteName), f.stick, f.ctx.zqMainFilePath);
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
    const Outcome missing =
        Restore(FarmBackupSet(other.zqFarmFilePath, other.FarmName), f.stick, f.ctx.zqFarmFilePath);
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.message.contains("F2.frm"));
}

TEST(Backup, AFailedBackupKeepsTheOldArchive)
{
    Farm f;
    ASSERT_TRUE(Backup(FarmBackupSet(f.ctx.zqFarmFilePath, f.ctx.FarmName), f.stick, f.work).ok);
    const QByteArray old = readBytes(f.stick + "/F1.frm");
    makeRows(f.farm("Product.DB"), {{"P9", 99}});
    const Outcome cancelled = Backup(FarmBackupSet(f.ctx.zqFarmFilePath, f.ctx.FarmName), f.stick,
                                     f.work, [](int percent) { return percent < 50; });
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
    ASSERT_TRUE(Backup(FarmBackupSet(f.ctx.zqFarmFilePath, f.ctx.FarmName), f.stick, f.work).ok);
    const QByteArray old = readBytes(f.stick + "/F1.frm");
    makeRows(f.farm("Product.DB"), {{"P9", 99}});
    {
        ChildProcess child("backupUntilKilled", {f.ctx.zqFarmFilePath, f.stick, f.work});
        ASSERT_EQ(child.readLine(), "writing");
        child.kill();
    }
    EXPECT_EQ(readBytes(f.stick + "/F1.frm"), old);
    // The next backup clears what the killed one left and replaces the archive.
    ASSERT_TRUE(Backup(FarmBackupSet(f.ctx.zqFarmFilePath, f.ctx.FarmName), f.stick, f.work).ok);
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
    ASSERT_TRUE(Backup(FarmBackupSet(f.ctx.zqFarmFilePath, f.ctx.FarmName), f.stick, f.work).ok);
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
        {"slip out of the folder",
         [&] {
             rawArchive({{"Product.DB", "x"}, {"../x", "evil"}});
         },
         "\"../x\""},
        {"a table that does not open",
         [&] {
             rawArchive({{"Product.DB", "not a table"}});
         },
         "Product.DB"},
        {"spanned",
         [&] {
             QByteArray spanned = good;
             spanned[spanned.lastIndexOf(QByteArray("PK\x05\x06", 4)) + 4] = 1;
             writeBytes(f.stick + "/F1.frm", spanned);
         },
         "หลายแผ่น"},
        {"table open at another workstation",
         [&] {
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
        const Outcome outcome = Restore(FarmBackupSet(f.ctx.zqFarmFilePath, f.ctx.FarmName),
                                        f.stick, f.ctx.zqFarmFilePath);
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.message.contains(c.expected)) << outcome.message.toStdString();
        EXPECT_EQ(readBytes(f.farm("Product.DB")), changed);
        EXPECT_FALSE(QFileInfo::exists(f.ctx.zqFarmFilePath + "x"));
        EXPECT_FALSE(QFileInfo::exists(f.ctx.zqMainFilePath + "x"));
        EXPECT_EQ(restoreLeftovers(f.ctx.zqFarmFilePath), QStringList{});
    }
    holder->writeLine("done");
    EXPECT_EQ(holder->waitForExit(), 0);
    EXPECT_TRUE(
        Restore(FarmBackupSet(f.ctx.zqFarmFilePath, f.ctx.FarmName), f.stick, f.ctx.zqFarmFilePath)
            .ok);
    EXPECT_EQ(tableRows(f.farm("Product.DB")), (QStringList{"P1|10", "P2|20"}));
}

namespace {

// An archive written straight with libzip under UTF-8 names, as another program could.
void writeEntries(const QString &path, const QList<std::pair<QString, QByteArray>> &entries)
{
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    for (const auto &[name, data] : entries) {
        const QByteArray utf8 = name.toUtf8();
        ASSERT_GE(zip_file_add(z, utf8.constData(),
                               zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0),
                               ZIP_FL_ENC_UTF_8),
                  0)
            << utf8.constData();
    }
    ASSERT_EQ(zip_close(z), 0);
}

} // namespace

// Entries that are not the set's files, or whose names could not stand as folder names, are
// never written; the rest comes back and the closing message names what was left out.
TEST(Restore, TakesOnlyTheSetsOwnFilesAndNamesTheRest)
{
    Farm f;
    const QByteArray product = readBytes(f.farm("Product.DB"));
    const QStringList hostile = {
        QString::fromUtf8("evil\u202Egnp.DB"), // direction override
        QString::fromUtf8("Pro\u200Bduct.DB"), // zero-width space
        " Product.DB",
        "Product.DB ",
        "Inventor.DB.",
        "CON",
        "LPT1.txt",
        "nul",
        "Inventor.DB-mj1234abcd",
        "Inventor.DB-journal",
        "tables.lck",
    };
    QList<std::pair<QString, QByteArray>> entries = {{"Product.DB", product}, {"F1.PAM", "params"}};
    for (const QString &name : hostile)
        entries.append({name, "evil"});
    writeEntries(f.stick + "/F1.frm", entries);
    makeRows(f.farm("Product.DB"), {{"P9", 99}});
    const QStringList before = QDir(f.ctx.zqFarmFilePath).entryList(QDir::Files | QDir::Hidden);

    const Outcome farm =
        Restore(FarmBackupSet(f.ctx.zqFarmFilePath, f.ctx.FarmName), f.stick, f.ctx.zqFarmFilePath);
    ASSERT_TRUE(farm.ok) << farm.message.toStdString();
    EXPECT_EQ(farm.files, 2);
    EXPECT_EQ(readBytes(f.farm("Product.DB")), product);
    EXPECT_EQ(readBytes(f.farm("F1.PAM")), "params");
    EXPECT_EQ(QDir(f.ctx.zqFarmFilePath).entryList(QDir::Files | QDir::Hidden), before);
    EXPECT_TRUE(farm.message.startsWith(BackupText::Restored(2) + "\n"))
        << farm.message.toStdString();
    for (const char *named : {"\"CON\"", "\"Inventor.DB.\"", "\"Inventor.DB-mj1234abcd\"",
                              "\"evil\\u202egnp.DB\"", "\"Pro\\u200bduct.DB\"", "\" Product.DB\""})
        EXPECT_TRUE(farm.message.contains(QString::fromUtf8(named))) << named;
    EXPECT_FALSE(farm.message.contains(QChar(0x202E)));

    // The site takes its three tables only, even from an archive with farm files in it.
    const QByteArray units = readBytes(f.site("UnitName.DB"));
    writeEntries(f.stick + "/Tellorn.sys", {{"UnitName.DB", units}, {"Product.DB", product}});
    makeRows(f.site("UnitName.DB"), {});
    const Outcome site =
        Restore(SiteBackupSet(f.ctx.zqMainFilePath, f.ctx.SiteName), f.stick, f.ctx.zqMainFilePath);
    ASSERT_TRUE(site.ok) << site.message.toStdString();
    EXPECT_EQ(readBytes(f.site("UnitName.DB")), units);
    EXPECT_FALSE(QFileInfo::exists(f.site("Product.DB")));
    EXPECT_EQ(site.message,
              BackupText::Restored(1) + "\n" + BackupText::LeftOut({"\"Product.DB\""}));
    EXPECT_EQ(restoreLeftovers(f.ctx.zqFarmFilePath), QStringList{});
}

namespace {

// A drive slot and the media that go into it: each medium is a folder of its own, and
// putting one in moves its files into the slot (and the files of the one taken out back
// into its folder). The prompts for disks go through the message service; the "user" puts
// in the medium the prompt asks for, from `plan`, before answering OK.
class MediaSlot : public core::ScriptedMessages {
public:
    MediaSlot(const QString &slot, const QStringList &media) : m_slot(slot), m_media(media) {}

    void insert(int medium)
    {
        move(m_slot, m_media.value(m_in));
        m_in = medium;
        move(m_media.value(m_in), m_slot);
    }
    void eject() { insert(-1); }
    // The media put in at the next prompts, in order (-1: none, the slot stays as it is).
    std::deque<int> plan;

    core::Answer message(const core::ShownMessage &box) override
    {
        if (box.buttons == core::Buttons::OkCancel && !plan.empty()) {
            const int next = plan.front();
            plan.pop_front();
            if (next >= 0)
                insert(next);
        }
        return ScriptedMessages::message(box);
    }

private:
    static void move(const QString &from, const QString &to)
    {
        if (from.isEmpty() || to.isEmpty())
            return;
        for (const QString &name : QDir(from).entryList(QDir::Files))
            QFile::rename(from + "/" + name, to + "/" + name);
    }
    QString m_slot;
    QStringList m_media;
    int m_in = -1;
};

// Random bytes that do not compress, so that the archive's size is known in advance.
QByteArray noise(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes) {
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }
    return bytes;
}

qint64 bytesIn(const QString &folder)
{
    qint64 total = 0;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files))
        total += file.size();
    return total;
}

QStringList volumeFiles(const QStringList &media)
{
    QStringList files;
    for (const QString &medium : media)
        files << QDir(medium).entryList(QDir::Files);
    return files;
}

// Backs the farm up over three media, the first in the slot at the start and the next one
// put in at each prompt; what was shown goes to `shown`.
Outcome backUpOver(const Farm &f, const QStringList &media, QStringList *shown = nullptr)
{
    MediaSlot slot(f.stick, media);
    core::ScopedMessageService scope(slot);
    slot.insert(0);
    slot.queueAnswers({core::Answer::Ok, core::Answer::Ok});
    slot.plan = {1, 2};
    const Outcome saved =
        Backup(FarmBackupSet(f.ctx.zqFarmFilePath, f.ctx.FarmName), f.stick, f.work);
    slot.eject();
    if (shown)
        *shown = slot.shownTexts();
    return saved;
}

// Restores the farm from three media: the first is in the slot, the prompts get the last,
// then the first and the second (each answered OK; a fourth prompt gets Cancel).
Outcome restoreFrom(const Farm &f, const QStringList &media, QStringList *shown)
{
    MediaSlot slot(f.stick, media);
    core::ScopedMessageService scope(slot);
    slot.insert(0);
    slot.queueAnswers({core::Answer::Ok, core::Answer::Ok, core::Answer::Ok});
    slot.plan = {2, 0, 1};
    const Outcome outcome =
        Restore(FarmBackupSet(f.ctx.zqFarmFilePath, f.ctx.FarmName), f.stick, f.ctx.zqFarmFilePath);
    slot.eject();
    *shown = slot.shownTexts();
    return outcome;
}

} // namespace

// A farm too big for one medium goes over three (each 40,000 bytes), comes back whole
// from them, and the volumes joined by `cat` are an archive an ordinary unzip reads.
TEST(Backup, AnArchiveLargerThanTheMediumGoesOnSeveralAndComesBack)
{
    Farm f;
    writeBytes(f.farm("Big.dat"), noise(90000, 7));
    const QStringList media = {f.root.subfolder("disk1"), f.root.subfolder("disk2"),
                               f.root.subfolder("disk3")};
    constexpr qint64 MediumSize = 40000;
    SetMediumFreeBytesFunction([&](const QString &folder) { return MediumSize - bytesIn(folder); });

    QStringList shown;
    const Outcome saved = backUpOver(f, media, &shown);
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    EXPECT_EQ(saved.volumes, 3);
    // The closing message says how many media it took.
    EXPECT_EQ(saved.message, BackupText::BackedUp(4, f.stick) +
                                 "\nการสำรองข้อมูลครั้งนี้ใช้แผ่นสำรองทั้งหมด 3 แผ่น");
    EXPECT_EQ(shown, (QStringList{BackupText::InsertDisk(2, f.stick),
                                  BackupText::InsertDisk(3, f.stick)}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(QDir(media[i]).entryList(QDir::Files),
                  QStringList{QStringLiteral("F1.frm.%1").arg(i + 1, 3, 10, QLatin1Char('0'))});
        EXPECT_LE(bytesIn(media[i]), MediumSize);
    }
    EXPECT_TRUE(QDir(f.work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // Joined by cat, read by unzip.
    const QString unzip = QStandardPaths::findExecutable("unzip");
    ASSERT_FALSE(unzip.isEmpty()) << "unzip is installed by scripts/setup.sh";
    QProcess cat;
    cat.setStandardOutputFile(f.root.file("joined.zip"));
    cat.start("cat",
              {media[0] + "/F1.frm.001", media[1] + "/F1.frm.002", media[2] + "/F1.frm.003"});
    ASSERT_TRUE(cat.waitForFinished(-1));
    QProcess test;
    test.start(unzip, {"-t", f.root.file("joined.zip")});
    ASSERT_TRUE(test.waitForFinished(-1));
    const QByteArray said = test.readAllStandardOutput();
    EXPECT_EQ(test.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("No errors detected")) << said.toStdString();

    // Back from the media; medium 1 is in the slot first: not the last one, which is asked for.
    const QByteArray big = readBytes(f.farm("Big.dat"));
    const QStringList productBefore = tableRows(f.farm("Product.DB"));
    makeRows(f.farm("Product.DB"), {{"P9", 99}});
    writeBytes(f.farm("Big.dat"), "changed");
    const Outcome back = restoreFrom(f, media, &shown);
    ASSERT_TRUE(back.ok) << back.message.toStdString();
    EXPECT_EQ(back.message, BackupText::Restored(4));
    EXPECT_EQ(shown,
              (QStringList{BackupText::InsertLastDisk(f.stick), BackupText::InsertDisk(1, f.stick),
                           BackupText::InsertDisk(2, f.stick)}));
    EXPECT_EQ(readBytes(f.farm("Big.dat")), big);
    EXPECT_EQ(tableRows(f.farm("Product.DB")), productBefore);
    EXPECT_EQ(restoreLeftovers(f.ctx.zqFarmFilePath), QStringList{});
    EXPECT_EQ(volumeFiles(media), (QStringList{"F1.frm.001", "F1.frm.002", "F1.frm.003"}));
    SetMediumFreeBytesFunction(nullptr);
}

// A volume missing, given twice or from another backup: the restore stops at the prompt
// and the farm stays as it was.
TEST(Restore, AMissingRepeatedOrForeignVolumeChangesNothing)
{
    Farm f;
    writeBytes(f.farm("Big.dat"), noise(90000, 11));
    const QStringList media = {f.root.subfolder("disk1"), f.root.subfolder("disk2"),
                               f.root.subfolder("disk3")};
    const QStringList other = {f.root.subfolder("other1"), f.root.subfolder("other2"),
                               f.root.subfolder("other3")};
    SetMediumFreeBytesFunction([&](const QString &folder) { return 40000 - bytesIn(folder); });
    ASSERT_EQ(backUpOver(f, media).volumes, 3);
    writeBytes(f.farm("Big.dat"), noise(90000, 12));
    ASSERT_EQ(backUpOver(f, other).volumes, 3);
    makeRows(f.farm("Product.DB"), {{"P9", 99}});
    const QByteArray product = readBytes(f.farm("Product.DB"));
    const QByteArray big = readBytes(f.farm("Big.dat"));
    const QString second = media[1] + "/F1.frm.002";
    const QByteArray secondBytes = readBytes(second);

    const QStringList asked = {BackupText::InsertLastDisk(f.stick),
                               BackupText::InsertDisk(1, f.stick),
                               BackupText::InsertDisk(2, f.stick)};
    struct Case {
        const char *what;
        std::function<void()> prepare;
        QString lastShown; // the prompt answered with Cancel
    };
    const QList<Case> cases = {
        {"volume 2 missing", [&] {}, BackupText::InsertDisk(2, f.stick)},
        {"volume 1 given again as volume 2", [&] { QFile::copy(media[0] + "/F1.frm.001", second); },
         BackupText::WrongDisk(f.stick)},
        {"volume 2 of another backup", [&] { QFile::copy(other[1] + "/F1.frm.002", second); },
         BackupText::WrongDisk(f.stick)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(second);
        c.prepare();
        QStringList shown;
        const Outcome outcome = restoreFrom(f, media, &shown);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(shown, asked + QStringList{c.lastShown});
        EXPECT_EQ(readBytes(f.farm("Product.DB")), product);
        EXPECT_EQ(readBytes(f.farm("Big.dat")), big);
        EXPECT_EQ(
            QDir(f.ctx.zqFarmFilePath).entryList({".restore*"}, QDir::AllEntries | QDir::Hidden),
            QStringList{});
    }
    // With the right medium the same volumes come back.
    QFile::remove(second);
    writeBytes(second, secondBytes);
    QStringList shown;
    const Outcome outcome = restoreFrom(f, media, &shown);
    EXPECT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(readBytes(f.farm("Big.dat")), noise(90000, 11));
    SetMediumFreeBytesFunction(nullptr);
}

// A restore from volumes asks first, naming the farm and when the backup was made (the
// last volume's time: the medium the restore reads first), with No as the default; No
// leaves the farm and the media as they are and asks for no medium, Yes restores.
TEST(RestoreDialog, AsksBeforeVolumesReplaceTheFarm)
{
    Farm f;
    writeBytes(f.farm("Big.dat"), noise(90000, 13));
    const QStringList media = {f.root.subfolder("disk1"), f.root.subfolder("disk2"),
                               f.root.subfolder("disk3")};
    SetMediumFreeBytesFunction([&](const QString &folder) { return 40000 - bytesIn(folder); });
    ASSERT_EQ(backUpOver(f, media).volumes, 3);
    SetMediumFreeBytesFunction(nullptr);
    const QDateTime made(QDate(2024, 5, 7), QTime(14, 32));
    for (int i = 0; i < 3; ++i) {
        QFile volume(media[i] + QStringLiteral("/F1.frm.00%1").arg(i + 1));
        ASSERT_TRUE(volume.open(QIODevice::ReadWrite));
        ASSERT_TRUE(volume.setFileTime(made.addSecs(60 * (i - 2)), QFileDevice::FileModificationTime));
    }
    const QStringList productBefore = tableRows(f.farm("Product.DB"));
    makeRows(f.farm("Product.DB"), {{"P9", 99}});
    const QByteArray changed = readBytes(f.farm("Product.DB"));
    const QStringList volumes = volumeFiles(media);

    TBackzipFarm dialog(f.ctx);
    dialog.rsDriveBox()->setEditText(f.stick);
    auto restoreAnswering = [&](core::Answer answer) {
        MediaSlot slot(f.stick, media);
        core::ScopedMessageService scope(slot);
        slot.insert(2); // the last medium, as the prompts tell the user to begin
        slot.queueAnswers({answer, core::Answer::Ok, core::Answer::Ok});
        slot.plan = {0, 1};
        dialog.ROKButtonClick();
        slot.eject();
        return slot.shown();
    };

    const std::vector<core::ShownMessage> declined = restoreAnswering(core::Answer::No);
    ASSERT_EQ(declined.size(), 1u);
    const core::ShownMessage &question = declined.front();
    EXPECT_EQ(question.buttons, core::Buttons::YesNo);
    EXPECT_TRUE(question.defaultNegative) << "Enter alone never replaces the farm";
    for (const QString &part :
         {QStringLiteral("ฟาร์ม F1"),
          ZqDate::ThaiDateText(0, ZqDate::EncodeDate(2024, 5, 7)) + QStringLiteral(" เวลา 14:32"),
          QStringLiteral("ใช่หรือไม่")})
        EXPECT_TRUE(question.text.contains(part)) << question.text.toStdString();
    // The box wraps its text where a line may break: never between the time and its "น.".
    const qsizetype time = question.text.indexOf(QStringLiteral("14:32"));
    const qsizetype end = question.text.indexOf(QStringLiteral("น."), time) + 2;
    ASSERT_TRUE(time >= 0 && end == time + 8) << question.text.toStdString();
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, question.text);
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary())
        EXPECT_FALSE(at > time && at < end) << "a line may break at " << at;
    EXPECT_EQ(readBytes(f.farm("Product.DB")), changed);
    EXPECT_EQ(volumeFiles(media), volumes);

    const std::vector<core::ShownMessage> accepted = restoreAnswering(core::Answer::Yes);
    QStringList texts;
    for (const core::ShownMessage &box : accepted)
        texts << box.text;
    EXPECT_EQ(texts, (QStringList{question.text, BackupText::InsertDisk(1, f.stick),
                                  BackupText::InsertDisk(2, f.stick), BackupText::Restored(4)}));
    EXPECT_EQ(tableRows(f.farm("Product.DB")), productBefore);
    EXPECT_EQ(readBytes(f.farm("Big.dat")), noise(90000, 13));
}
