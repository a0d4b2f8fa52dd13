/*
 * Tests the fixed-record user file Security.Dat in the program folder and the login check built on
 * it. Each record is 57 bytes: a length byte, then up to 20 name bytes, then a 9-byte password
 * slot from offset 21, then 17 right bytes from offset 30, then ten bytes from offset 47 that the
 * tests expect to be zero. On disk, name bytes and old-form password bytes are lowered by
 * ScrambleShift. UserFileTest gives each test an empty temporary program folder, a GlobalContext
 * pointing at it, a low hash cost and a scope that records the message texts shown. LoginCheckTest
 * adds an administrator password and five records, then drives CheckUserPassword.
 */
#include "core/userfile.h"

#include "core/adminpassword.h"
#include "core/codec.h"
#include "core/global.h"
#include "core/passwordhash.h"
#include "core/scriptedmessages.h"

#include "userfixture.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace core;

namespace {

using testfixture::makeUser;
using testsupport::readBytes;
using testsupport::writeBytes;

// A record in the file's old form: the password's characters in the slot.
UserRecord oldFormUser(const QString &name, const QByteArray &password)
{
    UserRecord r;
    r.setUserName(name);
    // In the old form, byte 0 holds the length and the characters follow, with zeros after them;
    // for example "12" gives 02 '1' '2' and six zero bytes.
    QByteArray slot(9, '\0');
    slot[0] = char(password.size());
    slot.replace(1, password.size(), password);
    r.setPasswordSlot(slot);
    return r;
}

// A fresh program folder and program state; new hashes are cheap so the suite stays fast.
class UserFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_ctx.programpath = m_program.path() + QLatin1Char('/');
        m_ctx.TimeOutRound = 2;
        m_ctx.zqTimeOut = 0;
    }

    QString userFile() const { return m_program.file(QStringLiteral("Security.Dat")); }
    void writeUsers(const std::vector<UserRecord> &users)
    {
        // An ASSERT inside a helper returns only from the helper; the calling test keeps running,
        // already marked as failed.
        ASSERT_EQ(UserFile::WriteUsers(users, m_ctx), UserFile::FileResult::Ok);
    }

    // Holds the hash cost at 2 for the whole test; the layout test sees this cost in the slot's
    // first byte as 0x80 | 2.
    PasswordHash::ScopedCost m_cost{2};
    testsupport::TempFolder m_program;
    GlobalContext m_ctx;
    ScriptedMessageScope m_messages;
};

} // namespace

TEST_F(UserFileTest, RecordBytesKeepTheFixedLayout)
{
    const QString name = QStringLiteral("สมชาย");
    writeUsers({makeUser(name, QStringLiteral("123456"), {UserRight::Pay, UserRight::GrowData})});

    const QByteArray file = readBytes(userFile());
    // Offsets add up as 1 + 20 name bytes = 21, then 9 slot bytes reach 30, then 17 right bytes
    // reach 47, and 10 more make 57.
    ASSERT_EQ(file.size(), 57);
    // Name: length byte, then the Windows-874 bytes less the scrambling constant.
    const QByteArray thai = toWindows874(name);
    // The five Thai characters take one Windows-874 byte each, so the length byte must be 5.
    ASSERT_EQ(thai.size(), 5);
    EXPECT_EQ(quint8(file[0]), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(quint8(file[1 + i]), quint8(quint8(thai[i]) - UserFile::ScrambleShift)) << i;
    // Password slot at 21: a hash with its cost in the first byte.
    EXPECT_EQ(quint8(file[21]), 0x80 | 2);
    // Rights at 30..46: only "pay" (31) and "nursery and finisher data" (46).
    for (int offset = 30; offset <= 46; ++offset)
        EXPECT_EQ(quint8(file[offset]), (offset == 31 || offset == 46) ? 1 : 0) << offset;
    EXPECT_EQ(file.mid(47, 10), QByteArray(10, '\0'));
}

TEST_F(UserFileTest, RightsSitAtTheirOwnBytes)
{
    for (int i = 0; i < UserRightCount; ++i) {
        UserRecord r;
        r.setRight(UserRight(i), true);
        // bytes() of a default record is zero everywhere except the one right that was set, which
        // holds 1.
        const QByteArray bytes = r.bytes();
        for (int offset = 0; offset < UserRecord::Size; ++offset)
            EXPECT_EQ(quint8(bytes[offset]), offset == 30 + i ? 1 : 0) << i << " " << offset;
    }
}

TEST_F(UserFileTest, ReadBackGivesTheSameRecordsUnscrambled)
{
    const std::vector<UserRecord> users = {
        makeUser(QStringLiteral("Somchai"), QStringLiteral("111111"), {UserRight::Purchase}),
        makeUser(QStringLiteral("สมหญิง ใจดี"), QStringLiteral("222222"),
                 {UserRight::SowData, UserRight::Banking}),
        oldFormUser(QStringLiteral("old"), "333333"),
    };
    // The third record must keep its old-form slot through the write and the read, while the first
    // two hold hashes.
    writeUsers(users);
    std::vector<UserRecord> read;
    ASSERT_EQ(UserFile::ReadUsers(read, m_ctx), UserFile::FileResult::Ok);
    ASSERT_EQ(read.size(), users.size());
    for (size_t i = 0; i < users.size(); ++i)
        EXPECT_EQ(read[i], users[i]) << i;
    EXPECT_EQ(read[1].userName(), QStringLiteral("สมหญิง ใจดี"));
    EXPECT_TRUE(read[0].checkPassword(QStringLiteral("111111")));
    EXPECT_TRUE(read[2].hasClearPassword());
    EXPECT_EQ(read[2].clearTextPassword(), QStringLiteral("333333"));
    // The old form is scrambled on disk like the name.
    const QByteArray file = readBytes(userFile());
    // Record 2 starts at 2 * 57 = 114; its slot's length byte sits at 114 + 21, and its first
    // password character sits at 114 + 22 = 136.
    EXPECT_EQ(quint8(file[2 * 57 + 22]), quint8('3' - UserFile::ScrambleShift));
}

TEST_F(UserFileTest, TypedPasswordNeverReachesTheFile)
{
    const QString password = QStringLiteral("864213");
    writeUsers({makeUser(QStringLiteral("a"), password), makeUser(QStringLiteral("b"), password)});
    const QByteArray file = readBytes(userFile());
    // The file is searched for both the plain digits and the digits lowered by ScrambleShift, so
    // storing either form would fail the test.
    QByteArray scrambled = password.toLatin1();
    for (char &c : scrambled)
        c = char(quint8(c) - UserFile::ScrambleShift);
    EXPECT_FALSE(file.contains(password.toLatin1()));
    EXPECT_FALSE(file.contains(scrambled));
    // Equal passwords get different salts, hence different slots.
    EXPECT_NE(file.mid(21, 9), file.mid(57 + 21, 9));
}

TEST_F(UserFileTest, AtMostFiftyRecordsAreReadOrWritten)
{
    QByteArray bytes;
    for (int i = 0; i < 52; ++i)
        bytes += makeUser(QStringLiteral("u%1").arg(i + 1), QStringLiteral("1")).scrambled();
    // The file holds 52 whole records, followed by 20 stray bytes, which is less than one record.
    writeBytes(userFile(), bytes + QByteArray(20, 'x')); // and a torn tail

    QByteArray buffer;
    int count = -1;
    ASSERT_EQ(UserFile::ReadUsers(buffer, count, m_ctx), UserFile::FileResult::Ok);
    // Reading stops at 50 records and ignores the last two and the tail; RecordAt counts from 0,
    // so record 49 is u50.
    EXPECT_EQ(count, 50);
    EXPECT_EQ(buffer.size(), 50 * 57);
    EXPECT_EQ(UserFile::RecordAt(buffer, 49).userName(), QStringLiteral("u50"));

    std::vector<UserRecord> many;
    for (int i = 0; i < 52; ++i)
        many.push_back(makeUser(QStringLiteral("v%1").arg(i + 1), QStringLiteral("1")));
    writeUsers(many);
    // Writing 52 records also stores only the first 50, which is 2850 bytes.
    EXPECT_EQ(readBytes(userFile()).size(), 50 * 57);
}

TEST_F(UserFileTest, LongNamesAndForeignCharactersAreCut)
{
    UserRecord r;
    r.setUserName(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(r.userName(), QStringLiteral("abcdefghijklmnopqrst"));
    r.setUserName(QStringLiteral("ab"));
    // With "ab", only name bytes 1 and 2 are used; bytes 3 to 20, 18 of them, must no longer hold
    // the earlier name.
    EXPECT_EQ(r.bytes().mid(3, 18), QByteArray(18, '\0')) << "no trace of the longer name";
    r.setUserName(QStringLiteral("a€中"));
    // The name read back keeps one character for each of the three given.
    EXPECT_EQ(r.userName().size(), 3);
}

TEST_F(UserFileTest, MissingFileIsReportedAndGivesNoUsers)
{
    QByteArray buffer("junk");
    int count = 7;
    EXPECT_EQ(UserFile::ReadUsers(buffer, count, m_ctx), UserFile::FileResult::Missing);
    EXPECT_EQ(count, 0);
    // A missing file still leaves the buffer at 50 * 57 zero bytes and the count at 0, whatever
    // they held before, and MissingText is shown exactly once.
    EXPECT_EQ(buffer, QByteArray(50 * 57, '\0'));
    EXPECT_EQ(m_messages.shownTexts(), QStringList{UserFile::MissingText});
}

TEST_F(UserFileTest, UnwritableFolderReportsBusyAfterRetries)
{
    // A folder that does not exist cannot be written to, so WriteUsers ends with Busy and shows
    // BusyText once.
    m_ctx.programpath = m_program.path() + QStringLiteral("/missing/");
    EXPECT_EQ(UserFile::WriteUsers({makeUser(QStringLiteral("a"), QStringLiteral("1"))}, m_ctx),
              UserFile::FileResult::Busy);
    EXPECT_EQ(m_messages.shownTexts(), QStringList{UserFile::BusyText});
}

TEST_F(UserFileTest, WritingLeavesNoTemporaryFileAndKeepsTheCallersBuffer)
{
    QByteArray buffer(50 * 57, '\0');
    UserFile::SetRecordAt(buffer, 0, oldFormUser(QStringLiteral("abc"), "12"));
    const QByteArray before = buffer;
    // The caller's buffer must come back byte for byte as given, even though the file is written
    // scrambled. Afterwards the folder must hold only Security.Dat.
    ASSERT_EQ(UserFile::WriteUsers(buffer, 1, m_ctx), UserFile::FileResult::Ok);
    EXPECT_EQ(buffer, before);
    EXPECT_EQ(QDir(m_program.path()).entryList(QDir::Files), QStringList{"Security.Dat"});
}

TEST_F(UserFileTest, FileNameIsFoundWhateverItsCase)
{
    // The file is written under an upper-case name and must still be found and read.
    writeBytes(m_program.file(QStringLiteral("SECURITY.DAT")),
               makeUser(QStringLiteral("x"), QStringLiteral("1")).scrambled());
    std::vector<UserRecord> read;
    EXPECT_EQ(UserFile::ReadUsers(read, m_ctx), UserFile::FileResult::Ok);
    EXPECT_EQ(read.size(), 1u);
}

// A workstation rewriting the user list over and over while this one reads it: every
// read sees a whole list, never a torn one, and a writer killed mid-way leaves a whole
// list behind.
TELLORN_CHILD(rewriteUsers)
{
    // Cost exponent 1 keeps each rewrite quick, so many rewrites overlap the parent's reads.
    PasswordHash::SetCostExponent(1);
    GlobalContext ctx;
    ctx.programpath = args.value(0);
    ctx.TimeOutRound = 100;
    std::vector<UserRecord> fifty, one;
    for (int i = 0; i < 50; ++i) {
        UserRecord r;
        r.setUserName(QStringLiteral("user%1").arg(i));
        r.setPassword(QStringLiteral("1"));
        fifty.push_back(r);
    }
    // The one-record list holds the first of the fifty records, so the file switches between 57
    // and 50 * 57 bytes.
    one.push_back(fifty.front());
    ScriptedMessages quiet;
    ScopedMessageService scope(quiet);
    // The loop runs until the parent kills the process. "writing" is sent after round 1, once both
    // lists have been written, so the parent's reads start on an existing file.
    for (int round = 0;; ++round) {
        UserFile::WriteUsers(round % 2 ? one : fifty, ctx);
        if (round == 1)
            testsupport::tellParent(QStringLiteral("writing"));
    }
    return 0;
}

TEST_F(UserFileTest, ReadersNeverSeeAHalfWrittenList)
{
    testsupport::ChildProcess writer(QStringLiteral("rewriteUsers"), {m_ctx.programpath});
    ASSERT_TRUE(writer.started());
    ASSERT_EQ(writer.readLine(), QStringLiteral("writing"));
    // Any size other than one or fifty whole records would mean a read caught a write in progress.
    for (int i = 0; i < 5000; ++i) {
        const qsizetype size = readBytes(userFile()).size();
        ASSERT_TRUE(size == 57 || size == 50 * 57) << "read " << i << " saw " << size << " bytes";
    }
    // The kill can land in the middle of a write; the file left behind must still have one of the
    // two whole sizes.
    writer.kill();
    const qsizetype size = readBytes(userFile()).size();
    EXPECT_TRUE(size == 57 || size == 50 * 57) << size;
}

namespace {

// The login check on a user file with these records; the administrator's password is
// "909090", this connection the only one, on the host.
class LoginCheckTest : public UserFileTest {
protected:
    void SetUp() override
    {
        UserFileTest::SetUp();
        // The context holds only a hash of "909090", never the password itself.
        m_ctx.AdminPassword = PasswordHash::MakeSettingHash(QStringLiteral("909090"));
        m_ctx.zqnusers = 1;
        m_ctx.zqHost = true;
        // nid appears twice with different rights, to show that the first record wins; ก้อย has a
        // password with Thai characters; old keeps its password in the old form.
        writeUsers({
            makeUser(QStringLiteral("Somchai"), QStringLiteral("111111"), {UserRight::Pay}),
            makeUser(QStringLiteral("nid"), QStringLiteral("222222"), {UserRight::Sold}),
            makeUser(QStringLiteral("nid"), QStringLiteral("222222"), {UserRight::Lost}),
            makeUser(QStringLiteral("ก้อย"), QStringLiteral("รหัส12"), {UserRight::MixDiet}),
            oldFormUser(QStringLiteral("old"), "333333"),
        });
    }
};

} // namespace

TEST_F(LoginCheckTest, AcceptsAndRefusesByExactNameAndPassword)
{
    struct Case {
        QString name;
        QString password;
        bool found;
        bool admin;
        UserRight right; // granted to the user found
    };
    const Case cases[] = {
        {QStringLiteral("Somchai"), QStringLiteral("111111"), true, false, UserRight::Pay},
        {QStringLiteral("somchai"), QStringLiteral("111111"), false, false, UserRight::Pay},
        {QStringLiteral("Somchai"), QStringLiteral("111112"), false, false, UserRight::Pay},
        {QStringLiteral("Somchai"), QString(), false, false, UserRight::Pay},
        {QStringLiteral("nid"), QStringLiteral("222222"), true, false, UserRight::Sold},
        {QStringLiteral("ก้อย"), QStringLiteral("รหัส12"), true, false, UserRight::MixDiet},
        {QStringLiteral("old"), QStringLiteral("333333"), true, false, UserRight::Purchase},
        {QStringLiteral("admin"), QStringLiteral("909090"), true, true, UserRight::GrowData},
        {QStringLiteral("admin"), QStringLiteral("909091"), false, false, UserRight::Pay},
        {QStringLiteral("Admin"), QStringLiteral("909090"), false, false, UserRight::Pay},
        {QString(), QString(), false, false, UserRight::Pay},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + "/" + c.password.toStdString());
        const LoginCheck check = CheckUserPassword(c.name, c.password, m_ctx);
        EXPECT_EQ(check.found, c.found);
        EXPECT_EQ(check.administrator, c.admin);
        // old is left out of the rights check because oldFormUser sets no rights, so the
        // UserRight::Purchase in its row is never read.
        if (c.found && c.name != QStringLiteral("old")) {
            EXPECT_TRUE(check.record.right(c.right));
            int granted = 0;
            for (int i = 0; i < UserRightCount; ++i)
                granted += check.record.right(UserRight(i)) ? 1 : 0;
            // nid must come back with Sold alone, without the Lost of the second nid record; the
            // administrator gets every right.
            EXPECT_EQ(granted, c.admin ? UserRightCount : 1) << "the first matching record wins";
        }
        // After each check the context must hold no loaded users.
        EXPECT_EQ(m_ctx.UserCount, 0);
        EXPECT_TRUE(m_ctx.UserRecords.isEmpty());
    }
    EXPECT_TRUE(m_messages.shownTexts().isEmpty());
}

TEST_F(LoginCheckTest, FileRepairOnlyForTheAdministratorAloneOnTheHost)
{
    struct Case {
        QString name;
        QString password;
        int connections;
        bool host;
        bool repair;
    };
    const Case cases[] = {
        {QStringLiteral("admin"), QStringLiteral("909090"), 1, true, true},
        {QStringLiteral("admin"), QStringLiteral("909090"), 2, true, false},
        {QStringLiteral("admin"), QStringLiteral("909090"), 1, false, false},
        {QStringLiteral("Somchai"), QStringLiteral("111111"), 1, true, false},
    };
    for (const Case &c : cases) {
        m_ctx.zqnusers = c.connections;
        m_ctx.zqHost = c.host;
        // Repair is on only for the administrator with exactly one connection on the host; a
        // second connection, a seat that is not the host, or an ordinary user turns it off.
        const LoginCheck check = CheckUserPassword(c.name, c.password, m_ctx);
        EXPECT_TRUE(check.found);
        EXPECT_EQ(check.fileRepairEnabled, c.repair)
            << c.name.toStdString() << " " << c.connections << " " << c.host;
    }
}

TEST_F(LoginCheckTest, WithoutAUserFileOnlyTheAdministratorGetsIn)
{
    // With the file gone, the administrator still gets in without a message, while an ordinary
    // user is refused and NoUsersDefinedText is shown once.
    QFile::remove(userFile());
    EXPECT_TRUE(CheckUserPassword(QStringLiteral("admin"), QStringLiteral("909090"), m_ctx).found);
    EXPECT_TRUE(m_messages.shownTexts().isEmpty());
    EXPECT_FALSE(
        CheckUserPassword(QStringLiteral("Somchai"), QStringLiteral("111111"), m_ctx).found);
    EXPECT_EQ(m_messages.shownTexts(), QStringList{NoUsersDefinedText});
}

TEST_F(LoginCheckTest, NoAdministratorWhileNoSettingExists)
{
    // With no administrator setting, admin is refused both with an empty password and with
    // "909090".
    m_ctx.AdminPassword.clear();
    EXPECT_FALSE(CheckUserPassword(QStringLiteral("admin"), QString(), m_ctx).found);
    EXPECT_FALSE(CheckUserPassword(QStringLiteral("admin"), QStringLiteral("909090"), m_ctx).found);
}

TEST_F(LoginCheckTest, ARecordWithoutPasswordAdmitsNoOne)
{
    writeUsers({makeUser(QStringLiteral("nopass"), QString(), {UserRight::Pay})});
    // An empty typed password does not match a record whose password is empty.
    EXPECT_FALSE(CheckUserPassword(QStringLiteral("nopass"), QString(), m_ctx).found);
}
