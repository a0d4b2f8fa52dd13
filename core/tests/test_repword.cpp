// Report passwords: the 1,000-byte "RepWord.dat" every program reads, written only by the
// host, and the prompt a report menu shows before a protected report.
#include "core/forms/passworddlg.h"
#include "core/global.h"
#include "core/forms/maincommands.h"
#include "core/repword.h"
#include "core/scriptedmessages.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace core;

namespace {

class RepWordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_ctx.programpath = m_folder.path() + QLatin1Char('/');
        // Each test starts as the host; the workstation tests turn this off, and then writes are
        // refused.
        m_ctx.zqHost = true;
        m_ctx.TimeOutRound = 1;
    }
    QString file() const { return m_folder.file(RepWord::FileName); }

    testsupport::TempFolder m_folder;
    GlobalContext m_ctx;
    ScriptedMessageScope m_messages;
};

} // namespace

TEST_F(RepWordTest, KeepsFiveHundredLittleEndianNumbersInAThousandBytes)
{
    // A negative entry and the last entry are set, so the bytes at both ends of the file are
    // checked.
    m_ctx.ReportPasswords[0] = 1234;
    m_ctx.ReportPasswords[1] = -2;
    m_ctx.ReportPasswords[499] = 9999;
    ASSERT_EQ(RepWord::WriteReportPasswords(m_ctx), RepWord::FileResult::Ok);
    const QByteArray bytes = testsupport::readBytes(file());
    ASSERT_EQ(bytes.size(), 1000);
    // 1234 and -2 are stored as 16-bit values, low byte first; the last two bytes hold entry 499's
    // 9999, and 500 two-byte entries make the 1,000 bytes.
    EXPECT_EQ(bytes.left(4), QByteArray("\xD2\x04\xFE\xFF", 4));
    EXPECT_EQ(bytes.right(2), QByteArray("\x0F\x27", 2));
    GlobalContext other = m_ctx;
    // Every entry is set to 7 first, so the match below holds only if the read replaced them all.
    other.ReportPasswords.fill(7);
    ASSERT_EQ(RepWord::ReadReportPasswords(other), RepWord::FileResult::Ok);
    EXPECT_EQ(other.ReportPasswords, m_ctx.ReportPasswords);
    // Only 1 or more protects a report.
    EXPECT_EQ(RepWord::ReportPassword(1, other), 1234);
    // Report numbers count from 1: report 2 reads entry 1, whose -2 counts as no password, and
    // report 501 lies past the last entry.
    EXPECT_EQ(RepWord::ReportPassword(2, other), 0);
    EXPECT_EQ(RepWord::ReportPassword(501, other), 0);
    EXPECT_TRUE(m_messages.shownTexts().isEmpty());
}

TEST_F(RepWordTest, AMissingFileMeansNoPasswordsAndOnlyTheHostWritesIt)
{
    m_ctx.ReportPasswords.fill(5);
    m_ctx.zqHost = false;
    // With no file, a workstation gets Missing and zeros, here overwriting the 5 in entry 3; no
    // file is created.
    EXPECT_EQ(RepWord::ReadReportPasswords(m_ctx), RepWord::FileResult::Missing);
    EXPECT_EQ(m_ctx.ReportPasswords[3], 0);
    EXPECT_FALSE(QFile::exists(file()));
    m_ctx.ReportPasswords[3] = 42;
    // Writing is refused with NotHost, and there is still no file.
    EXPECT_EQ(RepWord::WriteReportPasswords(m_ctx), RepWord::FileResult::NotHost);
    EXPECT_FALSE(QFile::exists(file()));

    m_ctx.zqHost = true;
    // As host, the same read of a missing file leaves 1,000 zero bytes behind.
    RepWord::ReadReportPasswords(m_ctx);
    EXPECT_EQ(testsupport::readBytes(file()), QByteArray(1000, '\0'));
}

// The file removed while passwords are being typed: saving keeps what was typed (the
// original wrote zeros over it).
TEST_F(RepWordTest, SavingAfterTheFileWentKeepsThePasswordsTyped)
{
    RepWord::ReadReportPasswords(m_ctx);
    QFile::remove(file());
    m_ctx.ReportPasswords[9] = 4321;
    // The write succeeds and keeps entry 9 as typed, which the fresh read below confirms.
    ASSERT_EQ(RepWord::WriteReportPasswords(m_ctx), RepWord::FileResult::Ok);
    GlobalContext reader = m_ctx;
    reader.ReportPasswords.fill(0);
    RepWord::ReadReportPasswords(reader);
    EXPECT_EQ(reader.ReportPasswords[9], 4321);
}

TEST_F(RepWordTest, TheShortFileOfAnOlderCopyReadsTheRestAsZero)
{
    // One whole two-byte entry, then a single byte of the next; that lone byte leaves entry 1 at
    // zero.
    testsupport::writeBytes(file(), QByteArray("\x05\x00\x06", 3));
    RepWord::ReadReportPasswords(m_ctx);
    EXPECT_EQ(m_ctx.ReportPasswords[0], 5);
    EXPECT_EQ(m_ctx.ReportPasswords[1], 0);
}

TEST(PasswordDlg, TakesOnlyDigitsAndChecksThePassword)
{
    ScriptedMessageScope messages;
    GlobalContext ctx;
    // Report 7 reads entry 6, so report 7 is protected while report 1 is not.
    ctx.ReportPasswords[6] = 1234;
    // Not protected: no question at all.
    {
        // The runner stands in for showing the dialog; any call to it here fails the test.
        MainCommands::ScopedModalRunner runner([](QDialog &) {
            ADD_FAILURE() << "no prompt for a report without a password";
            return 0;
        });
        EXPECT_TRUE(AskReportPassword(1, QStringLiteral("ก"), nullptr, ctx));
    }
    // Plays the user on report 7: checks title, report label and hidden echo, types each character
    // as a key press, presses OK and returns the result.
    auto answer = [&](const QString &typed) {
        MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("กรุณาให้คำผ่านสำหรับรายงานด้วย"));
            EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("RepNameLB"))->text(),
                      QStringLiteral("ชื่อรายงาน: ช่วยการปฏิบัติงาน"));
            auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("PasswordEd"));
            EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
            for (const QChar c : typed) {
                QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(edit, &key);
            }
            dialog.findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();
            return dialog.result();
        });
        return AskReportPassword(7, QStringLiteral("ช่วยการปฏิบัติงาน"), nullptr, ctx);
    };
    EXPECT_TRUE(answer(QStringLiteral("1a2b34")));
    // Each of the two letters is refused with a beep; the digits typed make 1234, which passes.
    EXPECT_EQ(messages.beeps(), (std::vector<Beep>{Beep::Default, Beep::Default}));
    EXPECT_FALSE(answer(QString()));
    EXPECT_FALSE(answer(QStringLiteral("4321")));
    EXPECT_TRUE(messages.shownTexts().isEmpty());
}

// After a read that failed, the zeros in memory must not let a protected report run: the
// file is read again first.
TEST_F(RepWordTest, AfterAFailedReadTheFileIsReadAgainBeforeAnyReport)
{
    m_ctx.ReportPasswords[6] = 1234;
    ASSERT_EQ(RepWord::WriteReportPasswords(m_ctx), RepWord::FileResult::Ok);
    m_ctx.ReportPasswords.fill(0);
    // Memory says no password, but the unread flag marks it as not to be trusted.
    m_ctx.ReportPasswordsUnread = true;
    int prompts = 0;
    MainCommands::ScopedModalRunner runner([&](QDialog &) {
        ++prompts;
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(AskReportPassword(7, QStringLiteral("ก"), nullptr, m_ctx));
    // One prompt means the file was read again first and report 7 found protected; the cancel then
    // refuses it.
    EXPECT_EQ(prompts, 1);
    EXPECT_FALSE(m_ctx.ReportPasswordsUnread);
    EXPECT_TRUE(RepWord::PasswordsReadable(m_ctx));
}

// A program folder out of reach (a network share gone) is not a missing file: the reports
// stay refused until the file can be read.
TEST_F(RepWordTest, AProgramFolderOutOfReachRefusesEveryReport)
{
    m_ctx.zqHost = false;
    m_ctx.programpath = m_folder.path() + QStringLiteral("/gone/");
    // A folder that cannot be reached gives Busy, not Missing: the flag stays set and ReadBusyText
    // is shown.
    EXPECT_EQ(RepWord::ReadReportPasswords(m_ctx), RepWord::FileResult::Busy);
    EXPECT_TRUE(m_ctx.ReportPasswordsUnread);
    EXPECT_EQ(m_messages.shownTexts(), QStringList{RepWord::ReadBusyText});
    // Even report 1 is refused while the file cannot be read.
    EXPECT_FALSE(AskReportPassword(1, QStringLiteral("ก"), nullptr, m_ctx));
}
