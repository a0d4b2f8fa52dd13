/*
 * Drives the user-management form through its grid, cell editors, check boxes and buttons against
 * a real user file in a temporary program folder, and checks both what the form shows and what the
 * file holds after a save. The fixture fills a GlobalContext with that folder and an administrator
 * login. Each test writes users with UserFile, opens the form with open(), and types through
 * type(), so the grid's own editor and Enter handling run. Saved results are read back as records
 * or as raw bytes, which lets the tests show that passwords are stored only as hashes. Message
 * boxes are captured by a ScriptedMessageScope and compared by their text.
 */
#include "core/forms/setword.h"

#include "core/global.h"
#include "core/passwordhash.h"
#include "core/userfile.h"
#include "core/scriptedmessages.h"

#include "userfixture.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace core;

namespace {

// Clear form of the administrator password. SetUp keeps only its setting hash as AdminPassword,
// while the login password stays in clear, so the form sees the administrator signed on.
const QString AdminPasswordText = QStringLiteral("909090");

using testfixture::makeUser;
using testsupport::readBytes;

// The user management on a fresh program folder; the administrator's password is
// "909090" and the signed-on user is the administrator unless a test says otherwise.
class SetWordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path keeps a trailing separator. The failed-save test builds its missing-folder path
        // the same way and later restores this one.
        m_ctx.programpath = m_program.path() + QLatin1Char('/');
        m_ctx.TimeOutRound = 1;
        // Only the hash is kept here. A non-administrator unlocks the form by typing text that
        // must check against it.
        m_ctx.AdminPassword = PasswordHash::MakeSettingHash(AdminPasswordText);
        m_ctx.LoginName = QStringLiteral("admin");
        m_ctx.LoginPassword = AdminPasswordText;
    }

    QString userFile() const { return m_program.file(QStringLiteral("Security.Dat")); }
    void writeUsers(const std::vector<UserRecord> &users)
    {
        // ASSERT_EQ in a void helper ends only this helper on failure; the calling test goes on.
        ASSERT_EQ(UserFile::WriteUsers(users, m_ctx), UserFile::FileResult::Ok);
    }
    std::vector<UserRecord> fileUsers()
    {
        std::vector<UserRecord> users;
        // The read's result is ignored, so a failed read shows up only as a list of unexpected
        // size in the tests' size checks.
        UserFile::ReadUsers(users, m_ctx);
        return users;
    }
    std::unique_ptr<TSetWord> open()
    {
        // Tests write their users before calling open(), because the form shows the file's users
        // as soon as it is opened.
        auto form = std::make_unique<TSetWord>(nullptr, m_ctx);
        form->show();
        QApplication::setActiveWindow(form.get()); // keys and focus as on a desktop
        return form;
    }

    // Types into a grid cell through its editor, as the user does, and ends with Enter.
    static void type(TSetWord &form, int row, int column, const QString &text)
    {
        // Rows here count from 1, as cellText counts them; openEditor turns them into the grid's
        // 0-based rows.
        QLineEdit *editor = openEditor(form, row, column);
        ASSERT_NE(editor, nullptr);
        // Selecting all first makes the inserted text replace what the editor started with, so an
        // empty text leaves the editor empty.
        editor->selectAll();
        editor->insert(text); // QTest types ASCII only
        // Return commits the editor, which runs the form's handling of the typed value and also
        // moves the current cell, as EnterMovesThroughTheGrid shows.
        QTest::keyClick(editor, Qt::Key_Return);
    }
    static QLineEdit *openEditor(TSetWord &form, int row, int column)
    {
        QTableWidget *grid = form.StrGrid();
        grid->setFocus();
        grid->setCurrentCell(row - 1, column);
        grid->editItem(grid->item(row - 1, column));
        // The open editor is taken as the first visible QLineEdit under the viewport, which skips
        // hidden editors left from earlier edits.
        for (QLineEdit *edit : grid->viewport()->findChildren<QLineEdit *>()) {
            if (edit->isVisible())
                return edit;
        }
        return nullptr;
    }

    // Members are built before SetUp runs, so the cost of 2 already applies when SetUp hashes the
    // administrator password.
    PasswordHash::ScopedCost m_cost{2};
    testsupport::TempFolder m_program;
    GlobalContext m_ctx;
    // Captures message boxes, so tests read their texts from shownTexts() instead of waiting on a
    // dialog.
    ScriptedMessageScope m_messages;
};

} // namespace

// Checks the designed grid of 50 rows by 3 columns, its headings, widths wide enough for each
// heading and for the marker on row 50, and one check box for each user right.
TEST_F(SetWordTest, GridAndControlsAsDesigned)
{
    auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("กำหนดผู้ใช้เครือข่าย"));
    QTableWidget *grid = form->StrGrid();
    EXPECT_EQ(grid->rowCount(), 50);
    EXPECT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("ลำดับที่"));
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("ชื่อผู้ใช้"));
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), QStringLiteral("คำผ่าน"));
    // At least the designed widths, and each heading (and the current row's arrow) whole.
    const int designed[] = {40, 115, 50};
    const QFontMetrics heading(grid->horizontalHeader()->font());
    for (int c = 0; c < 3; ++c) {
        EXPECT_GE(grid->columnWidth(c), designed[c]) << c;
        EXPECT_GT(grid->columnWidth(c),
                  heading.horizontalAdvance(grid->horizontalHeaderItem(c)->text()))
            << c;
    }
    // The widest first-column text is the current-row marker on the last row, "50 ===>".
    EXPECT_GT(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance(QStringLiteral("50 ===>")));
    // Only the current row carries the marker, and row 1 is current on opening.
    EXPECT_EQ(form->cellText(1, 0), QStringLiteral("1 ===>"));
    EXPECT_EQ(form->cellText(2, 0), QStringLiteral("2"));
    EXPECT_EQ(form->cellText(50, 0), QStringLiteral("50"));
    for (int i = 0; i < UserRightCount; ++i)
        EXPECT_NE(form->rightCheckBox(UserRight(i)), nullptr) << i;
    EXPECT_EQ(form->rightCheckBox(UserRight::RunPig)->text(), QStringLiteral("บันทึกสุกรตายและทำลาย"));
    EXPECT_EQ(form->findChild<QGroupBox *>(QStringLiteral("AccessBox"))->title(),
              QStringLiteral("สามารถเข้าใช้โปรแกรมในส่วนต่างๆดังนี้"));
}

// A signed-on user other than the administrator gets a locked form, in which only the password
// editor works.
TEST_F(SetWordTest, OtherUsersMustTypeTheAdministratorPassword)
{
    m_ctx.LoginName = QStringLiteral("Somchai");
    m_ctx.LoginPassword = QStringLiteral("111111");
    auto form = open();
    const auto enabled = [&](const char *name) {
        return form->findChild<QWidget *>(QString::fromLatin1(name))->isEnabled();
    };
    EXPECT_TRUE(form->locked());
    for (const char *name : {"StrGrid", "AccessBox", "SaveFile", "Cancel"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled("PassWordEd"));

    auto *password = form->findChild<QLineEdit *>(QStringLiteral("PassWordEd"));
    auto *check = form->findChild<QPushButton *>(QStringLiteral("CheckButton"));
    // The user's own password is refused with the wrong-password message. Only the administrator's
    // password unlocks the form.
    QTest::keyClicks(password, QStringLiteral("111111"));
    check->click();
    EXPECT_TRUE(form->locked());
    EXPECT_EQ(m_messages.shownTexts(), QStringList{TSetWord::WrongPasswordText});

    password->clear();
    QTest::keyClicks(password, AdminPasswordText);
    check->click();
    EXPECT_FALSE(form->locked());
    for (const char *name : {"StrGrid", "AccessBox", "SaveFile", "Cancel"})
        EXPECT_TRUE(enabled(name)) << name;
    // Once unlocked, the password editor and the check button are disabled along with it.
    EXPECT_FALSE(enabled("PassWordEd"));
    EXPECT_FALSE(enabled("CheckButton"));
}

TEST_F(SetWordTest, AdministratorFindsItOpenAndNoPasswordIsEverShown)
{
    writeUsers({makeUser(QStringLiteral("Somchai"), QStringLiteral("111111"), {UserRight::Pay}),
                makeUser(QStringLiteral("สมหญิง"), QStringLiteral("222222"))});
    auto form = open();
    EXPECT_FALSE(form->locked());
    // Stored users fill rows from 1, and the form shows row 1's rights on opening.
    EXPECT_EQ(form->cellText(1, TSetWord::NameColumn), QStringLiteral("Somchai"));
    EXPECT_EQ(form->cellText(2, TSetWord::NameColumn), QStringLiteral("สมหญิง"));
    // A row with a password shows only PasswordMask, and a row without one shows empty text.
    EXPECT_EQ(form->cellText(1, TSetWord::PasswordColumn), TSetWord::PasswordMask);
    EXPECT_EQ(form->cellText(3, TSetWord::PasswordColumn), QString());
    EXPECT_TRUE(form->rightCheckBox(UserRight::Pay)->isChecked());

    // Not in any cell, and the password cell's editor starts empty and hidden.
    for (int row = 1; row <= 50; ++row)
        for (int column = 0; column < 3; ++column)
            for (const QString &secret : {QStringLiteral("111111"), QStringLiteral("222222")})
                EXPECT_FALSE(form->cellText(row, column).contains(secret));
    // Opening the password editor must not load the stored password: it starts empty, masked and
    // limited to 8 characters.
    QLineEdit *editor = openEditor(*form, 1, TSetWord::PasswordColumn);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->text().isEmpty());
    EXPECT_EQ(editor->echoMode(), QLineEdit::Password);
    EXPECT_EQ(editor->maxLength(), 8);
}

TEST_F(SetWordTest, TypingAPasswordSetsANewOneAndSavesOnlyItsHash)
{
    writeUsers({makeUser(QStringLiteral("Somchai"), QStringLiteral("111111"), {UserRight::Pay})});
    auto form = open();
    // A typed password is masked in the cell at once and is hashed when the form saves.
    type(*form, 1, TSetWord::PasswordColumn, QStringLiteral("555555"));
    EXPECT_EQ(form->cellText(1, TSetWord::PasswordColumn), TSetWord::PasswordMask);
    ASSERT_TRUE(form->SaveFileClick());
    EXPECT_EQ(m_messages.shownTexts(), QStringList{TSetWord::SavedText});

    // The typed digits must not appear anywhere in the raw file bytes.
    EXPECT_FALSE(readBytes(userFile()).contains("555555"));
    const std::vector<UserRecord> users = fileUsers();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_TRUE(users[0].checkPassword(QStringLiteral("555555")));
    EXPECT_FALSE(users[0].checkPassword(QStringLiteral("111111")));
    // The row's rights survive the password change.
    EXPECT_TRUE(users[0].right(UserRight::Pay));
}

TEST_F(SetWordTest, AnEmptyEditorKeepsThePasswordAndDeleteRemovesIt)
{
    writeUsers({makeUser(QStringLiteral("a"), QStringLiteral("111111")),
                makeUser(QStringLiteral("b"), QStringLiteral("222222"))});
    auto form = open();
    // Committing an empty password editor keeps the old password, as the checkPassword on user "a"
    // below shows.
    type(*form, 1, TSetWord::PasswordColumn, QString()); // opened and left with Enter
    QTableWidget *grid = form->StrGrid();
    grid->setFocus();
    // The grid row index 1 is form row 2, user "b". Delete clears its password, and a row without
    // a password is dropped when the form saves.
    grid->setCurrentCell(1, TSetWord::PasswordColumn);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(form->cellText(2, TSetWord::PasswordColumn), QString());
    ASSERT_TRUE(form->SaveFileClick());
    const std::vector<UserRecord> users = fileUsers();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].userName(), QStringLiteral("a"));
    EXPECT_TRUE(users[0].checkPassword(QStringLiteral("111111")));
}

TEST_F(SetWordTest, NewUsersWithRightsAndCompactingOnSave)
{
    writeUsers({makeUser(QStringLiteral("gone"), QStringLiteral("111111")),
                makeUser(QStringLiteral("stays"), QStringLiteral("222222"), {UserRight::Lost})});
    auto form = open();
    // Row 1 loses its name; row 4 gets a name but never a password; row 6 is new.
    type(*form, 1, TSetWord::NameColumn, QString());
    type(*form, 4, TSetWord::NameColumn, QStringLiteral("nopass"));
    type(*form, 6, TSetWord::NameColumn, QStringLiteral("ก้อย"));
    type(*form, 6, TSetWord::PasswordColumn, QStringLiteral("333333"));
    // Enter after the password moved the current cell to row 7. RowChange(6) makes row 6 current
    // again, so the check boxes set its rights.
    form->RowChange(6);
    form->rightCheckBox(UserRight::SowData)->setChecked(true);
    form->rightCheckBox(UserRight::GrowData)->setChecked(true);
    ASSERT_TRUE(form->SaveFileClick()); // the current row's boxes count without leaving it

    const std::vector<UserRecord> users = fileUsers();
    // Row 1, which lost its name, and row 4, which has no password, are dropped. The two users
    // left are packed in grid order.
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].userName(), QStringLiteral("stays"));
    EXPECT_TRUE(users[0].right(UserRight::Lost));
    EXPECT_EQ(users[1].userName(), QStringLiteral("ก้อย"));
    EXPECT_TRUE(users[1].checkPassword(QStringLiteral("333333")));
    EXPECT_TRUE(users[1].right(UserRight::SowData));
    EXPECT_TRUE(users[1].right(UserRight::GrowData));
    // The new row starts with no rights, so it does not inherit "stays"' Lost right.
    EXPECT_FALSE(users[1].right(UserRight::Lost));
    // The form shows the file again from row 1.
    EXPECT_EQ(form->currentRow(), 1);
    EXPECT_EQ(form->cellText(2, TSetWord::NameColumn), QStringLiteral("ก้อย"));
    EXPECT_EQ(form->cellText(6, TSetWord::NameColumn), QString());
}

TEST_F(SetWordTest, RightsFollowTheCurrentRow)
{
    writeUsers({makeUser(QStringLiteral("a"), QStringLiteral("1"), {UserRight::Pay}),
                makeUser(QStringLiteral("b"), QStringLiteral("2"), {UserRight::Sold})});
    auto form = open();
    QTableWidget *grid = form->StrGrid();
    // setCurrentCell takes the 0-based row, so 1 is form row 2. The form's currentRow, the marker
    // and the check boxes all follow that row.
    grid->setCurrentCell(1, TSetWord::NameColumn);
    EXPECT_EQ(form->currentRow(), 2);
    EXPECT_EQ(form->cellText(2, 0), QStringLiteral("2 ===>"));
    EXPECT_EQ(form->cellText(1, 0), QStringLiteral("1"));
    EXPECT_TRUE(form->rightCheckBox(UserRight::Sold)->isChecked());
    EXPECT_FALSE(form->rightCheckBox(UserRight::Pay)->isChecked());
    // Select-all sets every right on row 2. After the move to row 1, record(2) still holds all of
    // them.
    form->bbSelectAllClick();
    grid->setCurrentCell(0, TSetWord::NameColumn);
    EXPECT_TRUE(form->rightCheckBox(UserRight::Pay)->isChecked());
    EXPECT_FALSE(form->rightCheckBox(UserRight::Sold)->isChecked());
    for (int i = 0; i < UserRightCount; ++i)
        EXPECT_TRUE(form->record(2).right(UserRight(i))) << i;
    // Clear-all unchecks every box on the current row, now row 1.
    form->bbClearAllClick();
    for (int i = 0; i < UserRightCount; ++i)
        EXPECT_FALSE(form->rightCheckBox(UserRight(i))->isChecked());
}

TEST_F(SetWordTest, EnterMovesThroughTheGrid)
{
    auto form = open();
    QTableWidget *grid = form->StrGrid();
    struct Case {
        int row, column;
        int toRow, toColumn;
    };
    // Enter moves from the name cell to the password cell, and from the password cell to the next
    // row's name. On the last cell of row 50 the current cell stays put.
    const Case cases[] = {
        {1, TSetWord::NameColumn, 1, TSetWord::PasswordColumn},
        {1, TSetWord::PasswordColumn, 2, TSetWord::NameColumn},
        {49, TSetWord::PasswordColumn, 50, TSetWord::NameColumn},
        {50, TSetWord::PasswordColumn, 50, TSetWord::PasswordColumn},
    };
    grid->setFocus();
    for (const Case &c : cases) {
        grid->setCurrentCell(c.row - 1, c.column);
        QTest::keyClick(grid, Qt::Key_Return);
        // The grid counts rows from 0, so 1 is added to compare with form rows.
        EXPECT_EQ(grid->currentRow() + 1, c.toRow) << c.row << "," << c.column;
        EXPECT_EQ(grid->currentColumn(), c.toColumn) << c.row << "," << c.column;
        EXPECT_EQ(form->currentRow(), c.toRow);
    }
}

TEST_F(SetWordTest, FiftyUsersFillTheFormAndTheFile)
{
    std::vector<UserRecord> users;
    for (int i = 1; i <= 52; ++i)
        users.push_back(makeUser(QStringLiteral("user%1").arg(i), QStringLiteral("1")));
    writeUsers(users); // the writer keeps the first 50
    auto form = open();
    // With 50 users stored, row 50 holds the 50th user.
    EXPECT_EQ(form->cellText(50, TSetWord::NameColumn), QStringLiteral("user50"));
    type(*form, 50, TSetWord::NameColumn, QStringLiteral("last"));
    ASSERT_TRUE(form->SaveFileClick());
    const std::vector<UserRecord> saved = fileUsers();
    ASSERT_EQ(saved.size(), 50u);
    EXPECT_EQ(saved.back().userName(), QStringLiteral("last"));
    // The file holds exactly 50 records of 57 bytes each.
    EXPECT_EQ(readBytes(userFile()).size(), 50 * 57);
}

TEST_F(SetWordTest, OldClearPasswordsAreHashedAtTheNextSave)
{
    UserRecord old;
    old.setUserName(QStringLiteral("old"));
    // A password slot holding the password in clear rather than as a hash.
    old.setPasswordSlot(QByteArray("\x06"
                                   "424242\0\0",
                                   9));
    writeUsers({old});
    QByteArray scrambled("424242");
    // Each clear byte is lowered by ScrambleShift, wrapping as a char, to match how the file
    // stores the password. The assert below confirms that form is on disk.
    for (char &c : scrambled)
        c = char(quint8(c) - UserFile::ScrambleShift);
    ASSERT_TRUE(readBytes(userFile()).contains(scrambled));

    auto form = open();
    EXPECT_EQ(form->cellText(1, TSetWord::PasswordColumn), TSetWord::PasswordMask);
    // A save that does not touch the row still replaces the clear password with a hash of the same
    // text.
    ASSERT_TRUE(form->SaveFileClick());
    EXPECT_FALSE(readBytes(userFile()).contains(scrambled));
    const std::vector<UserRecord> users = fileUsers();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_FALSE(users[0].hasClearPassword());
    EXPECT_TRUE(users[0].checkPassword(QStringLiteral("424242")));
}

TEST_F(SetWordTest, CancelDiscardsTheChanges)
{
    writeUsers({makeUser(QStringLiteral("a"), QStringLiteral("1"))});
    auto form = open();
    type(*form, 1, TSetWord::NameColumn, QStringLiteral("changed"));
    type(*form, 2, TSetWord::NameColumn, QStringLiteral("new"));
    // Cancel reloads the file: the edited name and the new row are gone, and row 1 is current
    // again.
    form->CancelClick();
    EXPECT_EQ(form->cellText(1, TSetWord::NameColumn), QStringLiteral("a"));
    EXPECT_EQ(form->cellText(2, TSetWord::NameColumn), QString());
    EXPECT_EQ(form->currentRow(), 1);
    // Nothing was written, so the file still holds its single user.
    EXPECT_EQ(fileUsers().size(), 1u);
}

TEST_F(SetWordTest, AFailedSaveKeepsWhatWasTypedAndClaimsNoSuccess)
{
    auto form = open();
    type(*form, 1, TSetWord::NameColumn, QStringLiteral("new"));
    type(*form, 1, TSetWord::PasswordColumn, QStringLiteral("777777"));
    // The form reads the program path from the context when it saves, so pointing that path at a
    // folder that does not exist makes the open form's save fail.
    m_ctx.programpath = m_program.path() + QStringLiteral("/missing/");
    EXPECT_FALSE(form->SaveFileClick());
    // The failed save shows only UserFile's BusyText, never the saved message, and keeps the typed
    // row.
    EXPECT_EQ(m_messages.shownTexts(), QStringList{UserFile::BusyText});
    EXPECT_EQ(form->cellText(1, TSetWord::NameColumn), QStringLiteral("new"));
    // With the path restored, the same typed row saves together with its password.
    m_ctx.programpath = m_program.path() + QLatin1Char('/');
    EXPECT_TRUE(form->SaveFileClick());
    ASSERT_EQ(fileUsers().size(), 1u);
    EXPECT_TRUE(fileUsers()[0].checkPassword(QStringLiteral("777777")));
}

TEST_F(SetWordTest, NamesTheFileCannotHoldAreRefused)
{
    auto form = open();
    // A character the file cannot hold is dropped from the name with the bad-name message, and the
    // rest, "abc", is kept.
    type(*form, 1, TSetWord::NameColumn, QStringLiteral("ab中c"));
    EXPECT_EQ(form->cellText(1, TSetWord::NameColumn), QStringLiteral("abc"));
    EXPECT_EQ(m_messages.shownTexts(), QStringList{TSetWord::BadNameText});
}

TEST_F(SetWordTest, ClosingReleasesTheUserList)
{
    writeUsers({makeUser(QStringLiteral("a"), QStringLiteral("1"))});
    // The runner takes the place of the modal loop: it checks the loaded row, clicks Done and
    // returns the form's result to ExecuteSetWord.
    ScopedSetWordRunner script([](TSetWord &form) {
        EXPECT_EQ(form.cellText(1, TSetWord::NameColumn), QStringLiteral("a"));
        form.findChild<QPushButton *>(QStringLiteral("DoneButton"))->click();
        return form.result();
    });
    ExecuteSetWord(nullptr, m_ctx);
    // After the form closes, the context holds no user records and a user count of zero.
    EXPECT_EQ(m_ctx.UserCount, 0);
    EXPECT_TRUE(m_ctx.UserRecords.isEmpty());
}
