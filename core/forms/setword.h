#pragma once

#include "core/global.h"
#include "core/userfile.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QTableWidget;

namespace Ui {
class TSetWord;
}

namespace core {

// The user management: names, passwords and rights of up to 50 users. Locked until the
// administrator password is typed (open at once for the administrator's own login).
// Passwords never appear: the password column shows whether one is set, and typing into
// it sets a new one, stored as a salted hash when saved.
class TSetWord : public QDialog {
    Q_OBJECT
public:
    // Grid rows 1 to 50 are the users (the header row is the grid's header); the table
    // widget's row is the user row less one.
    static constexpr int UserRows = GlobalContext::MaxUsers;
    enum Column { NumberColumn = 0, NameColumn = 1, PasswordColumn = 2 };
    static inline const QString SavedText = QStringLiteral("บันทึกข้อมูลเรียบร้อยแล้ว");
    static inline const QString WrongPasswordText = QStringLiteral("คำผ่านท่านไม่ถูกต้อง !!!");
    static inline const QString BadNameText =
        QStringLiteral("ชื่อผู้ใช้ใช้ได้เฉพาะตัวอักษรไทย อังกฤษ และตัวเลขครับ !!!");
    // What the password column shows for a row with a password.
    static inline const QString PasswordMask = QStringLiteral("********");

    explicit TSetWord(QWidget *parent = nullptr, GlobalContext &ctx = globalContext());
    ~TSetWord() override;

    QTableWidget *StrGrid() const;
    QCheckBox *rightCheckBox(UserRight right) const;
    bool locked() const { return m_locked; }
    int currentRow() const { return m_currentRow; }
    // The text of grid row 1..50 in a column, as the user sees it.
    QString cellText(int row, int column) const;
    // Typing into the password cell (what the cell's editor commits): a non-empty text is
    // the row's new password, an empty one keeps the password as it was.
    void typePassword(int row, const QString &password);
    // Delete on the password cell: the row loses its password (and the user is dropped
    // at the next save).
    void clearPassword(int row);
    // Enter in the grid: in the password column to the next row's name, else one column
    // to the right.
    void StrGridEnter();
    // The record of grid row 1..50 as the form holds it (unsaved changes included).
    UserRecord record(int row) const;

    void CheckButtonClick();
    void SetupEntry();
    // Takes the current row's name, password and check boxes into its record, shows
    // newRow's rights and makes it current.
    void RowChange(int newRow);
    void bbSelectAllClick();
    void bbClearAllClick();
    // Saves the non-empty records. True when the file was written.
    bool SaveFileClick();
    void CancelClick();

    void done(int result) override; // the close query

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupGrid();
    void takeRow(int row);
    void FromCheckToSecurity(int row);
    void FromSecurityToCheck(int row);
    void setEntryEnabled(bool on);
    void showRecordRow(int row);
    void labelRow(int row, bool current);
    void onCellChanged(int row, int column);
    void onCurrentCellChanged(int row, int column, int previousRow, int previousColumn);
    void setGridCurrent(int row, int column);
    void clearTyped();

    std::unique_ptr<Ui::TSetWord> m_ui;
    GlobalContext &m_ctx;
    std::array<QCheckBox *, UserRightCount> m_checks{};
    bool m_locked = true;
    bool m_filling = false;    // the grid is being filled by the form, not typed into
    bool m_readFailed = false; // the user file could not be read: saving would lose it
    int m_currentRow = 1;
    // Password changes since the row was last taken into its record, by row 1..50: a
    // typed password (hashed when taken) or an empty text for a removed one.
    std::array<QString, UserRows + 1> m_typed{};
    std::array<bool, UserRows + 1> m_typedSet{};
};

// Opens the user management modally and frees it (the caller offers it on the host only).
void ExecuteSetWord(QWidget *parent = nullptr, GlobalContext &ctx = globalContext());

// How the form is run: exec() in the program, a script in tests. Replaced for the
// object's lifetime.
using SetWordRunner = std::function<int(TSetWord &)>;
class ScopedSetWordRunner {
public:
    explicit ScopedSetWordRunner(SetWordRunner runner);
    ~ScopedSetWordRunner();
    ScopedSetWordRunner(const ScopedSetWordRunner &) = delete;
    ScopedSetWordRunner &operator=(const ScopedSetWordRunner &) = delete;

private:
    SetWordRunner m_previous;
};

} // namespace core
