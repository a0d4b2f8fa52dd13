/*
 * Runs writeArchive, listEntries, extractAll and the volume functions against real files in
 * temporary folders. Some archives come from writeArchive. Others are built directly with libzip
 * and then byte-patched, which lets the tests store names, links and duplicates that writeArchive
 * itself refuses, and fake spanned or damaged files. Each failure case checks the returned Status
 * and also checks that the folders hold exactly what they held before. The volume test drives
 * placeArchive with scripted free-space and medium callbacks, to show how prompting and cancelling
 * behave.
 */
#include "platform/ziparchive.h"
#include "platform/zipvolumes.h"

#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

using namespace platform::zip;
using testsupport::readBytes;
using testsupport::TempFolder;
using testsupport::writeBytes;

namespace {

// An archive written straight with libzip, as another program (or an attacker) could.
struct RawEntry {
    QByteArray name;
    QByteArray data;
    // When set, the entry gets Unix symlink mode bits and its data is the link target.
    bool link = false;
};

// Builds an archive without writeArchive's name checks, so any byte string can become an entry
// name; ZIP_TRUNCATE lets one path be rewritten for each case.
void writeRawArchive(const QString &path, const QList<RawEntry> &entries)
{
    int code = 0;
    zip_t *archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    for (const RawEntry &entry : entries) {
        zip_source_t *source =
            zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        const zip_int64_t index =
            zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << entry.name.constData();
        if (entry.link)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

QStringList filesIn(const QString &folder)
{
    // Hidden and System are included so that a leftover temporary or dot file would also show up
    // in the comparisons.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Offset of the end-of-central-directory record.
qsizetype endRecord(const QByteArray &bytes)
{
    // The search runs from the end because the record closes the file; these archives carry no
    // comment, so the last match is the record itself.
    return bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
}

} // namespace

TEST(ZipArchive, WritesBareUtf8NamesAndReadsThemBack)
{
    TempFolder source, target;
    // 200000 bytes are several times the 64 KiB read buffer, so extraction loops over many chunks.
    const QByteArray big(200000, 'x');
    writeBytes(source.file("Product.DB"), big);
    writeBytes(source.file("สุกร.DB"), "thai");
    // A zero-byte entry must still extract as a file.
    writeBytes(source.file("empty.txt"), {});
    const QString archive = target.file("F1.frm");
    const Result written = writeArchive(archive, {{source.file("Product.DB"), "Product.DB"},
                                                  {source.file("สุกร.DB"), "สุกร.DB"},
                                                  {source.file("empty.txt"), "empty.txt"}});
    ASSERT_TRUE(written.ok()) << written.detail.toStdString();
    EXPECT_EQ(written.files, 3);
    EXPECT_EQ(filesIn(target.path()), QStringList{"F1.frm"}); // no temporary file left

    // General purpose flag bit 11 of the Thai name's local header: the name is UTF-8.
    const QByteArray bytes = readBytes(archive);
    // Starting at offset 4 skips the first local header at offset 0, so this finds the second
    // entry, the Thai one.
    const qsizetype thai = bytes.indexOf("PK\x03\x04", 4);
    ASSERT_GT(thai, 0);
    // A local header has 30 fixed bytes before the name, so the name starts at thai + 30.
    EXPECT_EQ(bytes.mid(thai + 30, QByteArray("สุกร.DB").size()), QByteArray("สุกร.DB"));
    // The flag word is little-endian at offsets 6 and 7, so bit 11 (0x0800) is bit 3 of the byte
    // at offset 7, hence 0x08.
    EXPECT_TRUE((quint8(bytes[thai + 7]) & 0x08) != 0);

    QStringList names;
    ASSERT_TRUE(listEntries(archive, &names).ok());
    EXPECT_EQ(names, (QStringList{"Product.DB", "สุกร.DB", "empty.txt"}));

    const QString into = target.subfolder("restore");
    QStringList extracted;
    const Result result = extractAll(archive, into, &extracted);
    ASSERT_TRUE(result.ok()) << result.detail.toStdString();
    EXPECT_EQ(extracted.size(), 3);
    EXPECT_EQ(readBytes(into + "/Product.DB"), big);
    EXPECT_EQ(readBytes(into + "/สุกร.DB"), QByteArray("thai"));
    EXPECT_TRUE(QFileInfo(into + "/empty.txt").isFile());
}

// Whatever stops a write, the archive already there stays as it was and nothing is left.
TEST(ZipArchive, FailedWriteKeepsTheOldArchive)
{
    TempFolder source, target;
    writeBytes(source.file("a.DB"), QByteArray(100000, 'a'));
    const QString archive = target.file("F1.frm");
    ASSERT_TRUE(writeArchive(archive, {{source.file("a.DB"), "a.DB"}}).ok());
    const QByteArray old = readBytes(archive);
    // The source now differs from the archive's content, so any archive written by a failing case
    // would not equal old.
    writeBytes(source.file("a.DB"), QByteArray(100000, 'b'));

    struct Case {
        const char *what;
        QVector<Source> sources;
        Progress progress;
        Status status;
    };
    // Each case fails at a different stage: a refusal during zip_close, a missing second source, a
    // name with a folder part, two names differing only in letter case, and an empty list, for
    // which libzip writes no file.
    const QList<Case> cases = {
        {"cancelled",
         {{source.file("a.DB"), "a.DB"}},
         [](int) { return false; },
         Status::Cancelled},
        {"source gone",
         {{source.file("a.DB"), "a.DB"}, {source.file("gone"), "gone"}},
         {},
         Status::SourceMissing},
        {"name with folder", {{source.file("a.DB"), "sub/a.DB"}}, {}, Status::UnsafeEntry},
        {"same name twice",
         {{source.file("a.DB"), "a.DB"}, {source.file("a.DB"), "A.db"}},
         {},
         Status::UnsafeEntry},
        {"nothing to store", {}, {}, Status::WriteFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(writeArchive(archive, c.sources, c.progress).status, c.status);
        // The bytes of the first write must survive every failed attempt, and no temporary may
        // remain beside them.
        EXPECT_EQ(readBytes(archive), old);
        EXPECT_EQ(filesIn(target.path()), QStringList{"F1.frm"});
    }
    // The folder missing does not exist, so no archive can be written there.
    EXPECT_EQ(writeArchive(target.file("missing/F1.frm"), {{source.file("a.DB"), "a.DB"}}).status,
              Status::WriteFailed);
}

// Entries that would land outside the target folder, replace something through a link, or
// carry no plain name: refused before anything is written.
TEST(ZipArchive, RefusesHostileEntries)
{
    TempFolder work;
    const QString outside = work.subfolder("outside");
    const QString into = work.subfolder("outside/into");
    // The first and ninth cases put a harmless entry first, showing that all entries are checked
    // before any is extracted; the others try parent steps, an absolute path, backslash steps, a
    // drive colon, dots-only names, a folder part, a folder entry, a link, a case-only duplicate
    // and a control byte.
    const QList<QList<RawEntry>> hostile = {
        {{"ok.DB", "1"}, {"../x", "evil"}},
        {{"/abs", "evil"}},
        {{"a\\..\\..\\x", "evil"}},
        {{"C:x", "evil"}},
        {{"...", "evil"}},
        {{"..", "evil"}},
        {{"sub/x", "evil"}},
        {{"sub/", ""}},
        {{"ok.DB", "1"}, {"lnk", "/etc/passwd", true}},
        {{"UnitName.DB", "1"}, {"unitname.db", "2"}},
        {{"bad\x01name", "1"}},
    };
    for (const QList<RawEntry> &entries : hostile) {
        SCOPED_TRACE(entries.last().name.constData());
        const QString archive = work.file("hostile.zip");
        writeRawArchive(archive, entries);
        const Result result = extractAll(archive, into);
        EXPECT_EQ(result.status, Status::UnsafeEntry);
        // into lies inside outside, so neither folder may receive a file, and nothing may appear
        // as work/x.
        EXPECT_TRUE(filesIn(into).isEmpty());
        EXPECT_EQ(filesIn(outside), QStringList{});
        EXPECT_FALSE(QFileInfo::exists(work.file("x")));
        // listEntries runs the same checks, and it accepts a null names list.
        EXPECT_EQ(listEntries(archive, nullptr).status, Status::UnsafeEntry);
    }
}

TEST(ZipArchive, RefusesWhatCannotBeReadWhole)
{
    TempFolder work;
    const QString into = work.subfolder("into");
    const QString archive = work.file("F1.frm");
    // Two 5000-byte entries need 10000 free bytes in all.
    writeRawArchive(archive, {{"a.DB", QByteArray(5000, 'a')}, {"b.DB", QByteArray(5000, 'b')}});
    const QByteArray good = readBytes(archive);

    {
        SCOPED_TRACE("more bytes than the folder has free");
        // 9999 is one byte short, so extraction is refused before writing; at exactly 10000 it
        // succeeds, because the check fails only when needed exceeds available.
        setFreeBytesForTests(9999);
        EXPECT_EQ(extractAll(archive, into).status, Status::NoSpace);
        setFreeBytesForTests(10000);
        EXPECT_TRUE(extractAll(archive, into).ok());
        // -1 restores the real figure, and the files are removed so that later cases start from an
        // empty folder.
        setFreeBytesForTests(-1);
        for (const QString &name : filesIn(into))
            QFile::remove(into + "/" + name);
    }
    {
        SCOPED_TRACE("spanned archive");
        QByteArray spanned = good;
        // The end record starts with its 4-byte signature, so offset 4 is the two-byte disk
        // number; a nonzero value marks a multi-disk archive.
        const qsizetype end = endRecord(spanned);
        ASSERT_GT(end, 0);
        spanned[end + 4] = 1; // number of this disk
        writeBytes(archive, spanned);
        EXPECT_EQ(extractAll(archive, into).status, Status::Spanned);
    }
    {
        SCOPED_TRACE("damaged data: the second entry fails its check sum");
        QByteArray damaged = good;
        const qsizetype second = damaged.indexOf("PK\x03\x04", 4);
        ASSERT_GT(second, 0);
        // Offset 36 lies past the 30-byte fixed header and the 4-byte name b.DB; flipping bits
        // there damages the stored data, so reading the entry to its end fails the check sum.
        damaged[second + 36] = char(damaged[second + 36] ^ 0x55);
        writeBytes(archive, damaged);
        EXPECT_EQ(extractAll(archive, into).status, Status::ExtractFailed);
        EXPECT_TRUE(filesIn(into).isEmpty()); // the first entry is removed again
    }
    {
        SCOPED_TRACE("not an archive, no archive");
        writeBytes(archive, "this is no zip file at all, just text");
        EXPECT_EQ(extractAll(archive, into).status, Status::NotAnArchive);
        // A path with no file gives NotFound.
        EXPECT_EQ(extractAll(work.file("none.frm"), into).status, Status::NotFound);
    }
    {
        SCOPED_TRACE("a file already in the target is never written through");
        writeRawArchive(archive, {{"a.DB", "new"}});
        // A file of the same name already in the target makes the NewOnly open fail, so it keeps
        // its content.
        writeBytes(into + "/a.DB", "old");
        EXPECT_EQ(extractAll(archive, into).status, Status::ExtractFailed);
        EXPECT_EQ(readBytes(into + "/a.DB"), QByteArray("old"));
    }
    EXPECT_TRUE(filesIn(work.path()).contains("F1.frm"));
}

// Volumes on a medium that the user did not change are never overwritten: the prompt comes
// again; Cancel leaves what was written; an archive that fits stays one plain file.
TEST(ZipVolumes, TheSameMediumIsAskedForAgainAndCancelKeepsWhatWasWritten)
{
    TempFolder work;
    const QString drive = work.subfolder("drive");
    // Bytes from a linear congruential generator hardly compress, so the archive is about as large
    // as its 30000 input bytes and cannot fit into half its size.
    QByteArray noise(30000, Qt::Uninitialized);
    quint32 seed = 99;
    for (char &c : noise) {
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }
    writeBytes(work.file("a.DB"), noise);
    ASSERT_TRUE(writeArchive(work.file("whole.zip"), {{work.file("a.DB"), "a.DB"}}).ok());
    const qint64 size = QFileInfo(work.file("whole.zip")).size();

    int volumes = 0;
    // This earlier volume must vanish, because removeOldCopies clears every volume of the name
    // first.
    writeBytes(drive + "/F1.frm.007", "old volume of an earlier backup");
    // Free space of twice the archive's size lets it fit whole, so it is stored as one plain file
    // and volumes becomes 1.
    ASSERT_TRUE(placeArchive(
                    work.file("whole.zip"), drive, "F1.frm",
                    [&](const QString &) { return size * 2; }, {}, {}, &volumes)
                    .ok());
    EXPECT_EQ(volumes, 1);
    EXPECT_EQ(filesIn(drive), QStringList{"F1.frm"});
    EXPECT_EQ(readBytes(drive + "/F1.frm"), readBytes(work.file("whole.zip")));

    QList<int> asked;
    const Result stopped = placeArchive(
        work.file("whole.zip"), drive, "F1.frm",
        [&](const QString &) {
            qint64 used = 0;
            for (const QFileInfo &f : QDir(drive).entryInfoList(QDir::Files))
                used += f.size();
            // Only half the archive's size is free, less what the drive already holds, so the
            // first volume fills the medium and a second medium is needed.
            return size / 2 - used;
        },
        [&](int number) {
            asked << number;
            return asked.size() < 3; // OK twice without changing the medium, then Cancel
        },
        {}, &volumes);
    EXPECT_EQ(stopped.status, Status::Cancelled);
    // holdsVolumeOfThisRun finds F1.frm.001 unchanged each time, so the prompt for medium 2
    // repeats instead of writing over it.
    EXPECT_EQ(asked, (QList<int>{2, 2, 2}));
    EXPECT_EQ(filesIn(drive), QStringList{"F1.frm.001"}); // the old plain file went first
    // The first volume holds the archive's leading bytes unchanged.
    EXPECT_EQ(readBytes(drive + "/F1.frm.001"),
              readBytes(work.file("whole.zip")).left(QFileInfo(drive + "/F1.frm.001").size()));
    EXPECT_TRUE(hasVolumes(drive, "F1.frm"));
    // Numbers are padded to three digits.
    EXPECT_EQ(volumeName("F1.frm", 12), "F1.frm.012");
}
