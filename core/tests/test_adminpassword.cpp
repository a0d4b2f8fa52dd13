/*
 * Tests the administrator password: the first-start prompt that stores only a hash in Security.ini
 * of the program folder, the rules a new password must pass, the reasons the dialog shows when it
 * refuses one, and a cancelled, unwritable or broken setting leaving none set. Each fixture test
 * runs in a fresh temporary program folder with scripted messages. A runner installed through
 * ScopedAdminPasswordRunner plays the installer at the dialog and counts how often it is shown, so
 * EnsureAdminPassword runs without a person. The hash cost is set to 2 for the whole fixture.
 */
#include "core/adminpassword.h"
#include "core/forms/adminpasswordform.h"

#include "core/global.h"
#include "core/inifile.h"
#include "core/passwordhash.h"
#include "core/scriptedmessages.h"

#include "testsupport/testsupport.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace core;

namespace {

using testsupport::readBytes;

// A fresh program folder without the administrator setting.
class AdminPasswordTest : public ::testing::Test {
protected:
    void SetUp() override { m_ctx.programpath = m_program.path() + QLatin1Char('/'); }
    QString settingFile() const { return m_program.file(QStringLiteral("Security.ini")); }

    // The installer types these two entries and presses OK (again with the next pair
    // while the dialog stays open).
    AdminPasswordRunner typing(QList<QPair<QString, QString>> entries)
    {
        // Each call of the runner counts one prompt. The pairs are typed in order, and the loop
        // stops at the first pair the dialog accepts, so later pairs are never typed. An empty
        // list types nothing and returns the dialog's result as it stands.
        return [this, entries](TAdminPassword &form) {
            ++m_prompts;
            for (const auto &entry : entries) {
                QTest::keyClicks(form.PassWordEd(), entry.first);
                QTest::keyClicks(form.RepeatEd(), entry.second);
                form.findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
                if (form.result() == QDialog::Accepted)
                    break;
            }
            return form.result();
        };
    }

    // Declared first, so the cost is in force before any other member is built and stays until all
    // of them are gone.
    PasswordHash::ScopedCost m_cost{2};
    testsupport::TempFolder m_program;
    GlobalContext m_ctx;
    ScriptedMessageScope m_messages;
    int m_prompts = 0;
};

} // namespace

TEST_F(AdminPasswordTest, FirstStartAsksOnceAndStoresOnlyAHash)
{
    {
        // The inner block ends the runner's scope before the next start installs its own.
        ScopedAdminPasswordRunner script(typing({{"135790", "135790"}}));
        ASSERT_TRUE(AdminPassword::EnsureAdminPassword(nullptr, m_ctx));
    }
    EXPECT_EQ(m_prompts, 1);
    const QByteArray file = readBytes(settingFile());
    EXPECT_TRUE(file.contains("[Administrator]"));
    EXPECT_FALSE(file.contains("135790"));
    EXPECT_TRUE(AdminPassword::Verify(QStringLiteral("135790"), m_ctx));
    EXPECT_FALSE(AdminPassword::Verify(QStringLiteral("135791"), m_ctx));

    // The next start finds the setting and asks nothing.
    GlobalContext next;
    next.programpath = m_ctx.programpath;
    // The runner still counts a prompt if the dialog is shown, so m_prompts staying at 1 proves no
    // dialog appeared.
    ScopedAdminPasswordRunner noPrompt(typing({}));
    EXPECT_TRUE(AdminPassword::EnsureAdminPassword(nullptr, next));
    EXPECT_EQ(m_prompts, 1);
    EXPECT_TRUE(AdminPassword::Verify(QStringLiteral("135790"), next));
}

TEST_F(AdminPasswordTest, RefusedEntriesKeepTheDialogOpenWithTheirReason)
{
    // All four pairs go into one prompt: "12345" has five characters, "1234 67" holds a blank, the
    // third pair differs, and only the fourth is accepted. Exactly one reason per refused pair is
    // expected, in that order.
    ScopedAdminPasswordRunner script(typing(
        {{"12345", "12345"}, {"1234 67", "1234 67"}, {"135790", "135791"}, {"135790", "135790"}}));
    ASSERT_TRUE(AdminPassword::EnsureAdminPassword(nullptr, m_ctx));
    EXPECT_EQ(m_messages.shownTexts(),
              (QStringList{AdminPassword::TooShortText, AdminPassword::BlankText,
                           AdminPassword::MismatchText}));
    EXPECT_TRUE(AdminPassword::Verify(QStringLiteral("135790"), m_ctx));
}

TEST_F(AdminPasswordTest, CancelledFirstStartStoresNothing)
{
    ScopedAdminPasswordRunner script([](TAdminPassword &form) {
        form.findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
        return form.result();
    });
    EXPECT_FALSE(AdminPassword::EnsureAdminPassword(nullptr, m_ctx));
    EXPECT_FALSE(QFile::exists(settingFile()));
    EXPECT_FALSE(AdminPassword::IsSet(m_ctx));
}

TEST_F(AdminPasswordTest, SettingThatCannotBeWrittenIsReported)
{
    // The missing subfolder means Security.ini cannot be created, so the accepted password cannot
    // be stored.
    m_ctx.programpath = m_program.path() + QStringLiteral("/missing/");
    ScopedAdminPasswordRunner script(typing({{"135790", "135790"}}));
    EXPECT_FALSE(AdminPassword::EnsureAdminPassword(nullptr, m_ctx));
    EXPECT_EQ(m_messages.shownTexts(), QStringList{AdminPassword::WriteFailedText});
    EXPECT_FALSE(AdminPassword::IsSet(m_ctx));
}

TEST_F(AdminPasswordTest, ABrokenSettingCountsAsNone)
{
    {
        // The block ends the IniFile's life, so its contents reach the disk before Load reads
        // them.
        IniFile ini(settingFile());
        ini.WriteString(AdminPassword::Section, AdminPassword::Key, QStringLiteral("135790"));
    }
    // A plain text under the key is not taken as a hash. Load refuses it, Verify fails even for
    // that exact text, and the next start prompts once and replaces it.
    EXPECT_FALSE(AdminPassword::Load(m_ctx));
    EXPECT_FALSE(AdminPassword::Verify(QStringLiteral("135790"), m_ctx));
    ScopedAdminPasswordRunner script(typing({{"246802", "246802"}}));
    EXPECT_TRUE(AdminPassword::EnsureAdminPassword(nullptr, m_ctx));
    EXPECT_EQ(m_prompts, 1);
    EXPECT_TRUE(AdminPassword::Verify(QStringLiteral("246802"), m_ctx));
}

TEST(AdminPasswordRules, NewPasswordChecks)
{
    struct Case {
        const char *password;
        const char *repeat;
        QString reason;
    };
    // An empty reason means the pair is accepted. Six characters of any script pass. Five or none
    // give TooShortText, even when both are empty. A blank inside gives BlankText, and a differing
    // or empty repeat gives MismatchText.
    const Case cases[] = {
        {"135790", "135790", QString()},
        {"12345678", "12345678", QString()},
        {"abcdef", "abcdef", QString()},
        {"กขคงจฉ", "กขคงจฉ", QString()},
        {"", "", AdminPassword::TooShortText},
        {"12345", "12345", AdminPassword::TooShortText},
        {"123 456", "123 456", AdminPassword::BlankText},
        {"135790", "135709", AdminPassword::MismatchText},
        {"135790", "", AdminPassword::MismatchText},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AdminPassword::CheckNewPassword(QString::fromUtf8(c.password),
                                                  QString::fromUtf8(c.repeat)),
                  c.reason)
            << c.password << "/" << c.repeat;
}

TEST(AdminPasswordForm, EditsHideAndLimitWhatIsTyped)
{
    TAdminPassword form;
    EXPECT_EQ(form.PassWordEd()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.RepeatEd()->echoMode(), QLineEdit::Password);
    // Only the first edit's limit is checked here. Eight is also the longest password the rules
    // table accepts.
    EXPECT_EQ(form.PassWordEd()->maxLength(), 8);
    EXPECT_EQ(form.windowTitle(), AdminPassword::DialogCaption);
}
