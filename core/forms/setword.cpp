/*
 * A dialog that edits the user list held in the shared GlobalContext: a grid of UserRows rows with
 * name and password cells, and right check boxes for the current row. Entry stays locked until the
 * admin password verifies, either from the login or through CheckButton. SetupEntry then reads the
 * user file into ctx.UserRecords and shows it. RowChange writes the row being left back into the
 * record buffer, and SaveFileClick packs complete records and writes the file. Typed passwords
 * wait in m_typed until taken in, and done and the destructor wipe them.
 */
#include "core/forms/setword.h"

#include "core/adminpassword.h"
#include "core/codec.h"
#include "core/messages.h"
#include "core/forms/userrights.h"

#include "ui_setword.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace core {

namespace {

SetWordRunner &runner()
{
    // A function-local static, built on first use; ScopedSetWordRunner swaps its value in and out.
    static SetWordRunner current;
    return current;
}

// The password column's editor: starts empty, echoes "*", holds eight characters, and
// hands what was typed to the form instead of writing it into the cell, so the clear
// password never reaches the grid's model.
class PasswordDelegate : public QStyledItemDelegate {
public:
    using Typed = std::function<void(int tableRow, const QString &text)>;
    using Entered = std::function<void()>;

    PasswordDelegate(QObject *parent, Typed typed, Entered entered)
        : QStyledItemDelegate(parent), m_typed(std::move(typed)), m_entered(std::move(entered))
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        // Password cells echo as masked and take at most PasswordMaxLength characters; other cells
        // take at most NameMaxLength.
        if (index.column() == TSetWord::PasswordColumn) {
            edit->setEchoMode(QLineEdit::Password);
            edit->setMaxLength(UserRecord::PasswordMaxLength);
        } else {
            edit->setMaxLength(UserRecord::NameMaxLength);
        }
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *edit = static_cast<QLineEdit *>(editor);
        // The password editor starts empty, so the mask shown in the cell is never offered back as
        // a password.
        if (index.column() == TSetWord::PasswordColumn)
            edit->clear();
        else
            edit->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        auto *edit = static_cast<QLineEdit *>(editor);
        // The callback gets the 0-based table row; the constructor's lambda adds 1, because the
        // form counts rows from 1.
        if (index.column() == TSetWord::PasswordColumn)
            m_typed(index.row(), edit->text());
        else
            model->setData(index, edit->text(), Qt::EditRole);
    }

protected:
    bool eventFilter(QObject *editor, QEvent *event) override
    {
        const bool enter = event->type() == QEvent::KeyPress &&
                           (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return ||
                            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter);
        // The base filter runs first, so on Enter the editor commits and closes before m_entered
        // moves the current cell.
        const bool handled = QStyledItemDelegate::eventFilter(editor, event);
        if (enter)
            m_entered();
        return handled;
    }

private:
    Typed m_typed;
    Entered m_entered;
};

} // namespace

TSetWord::TSetWord(QWidget *parent, GlobalContext &ctx)
    : QDialog(parent), m_ui(std::make_unique<Ui::TSetWord>()), m_ctx(ctx)
{
    m_ui->setupUi(this);
    // m_checks is indexed by right and filled by each check box's object name from the UserRights
    // table.
    for (const UserRightInfo &info : UserRights())
        m_checks[size_t(info.right)] = findChild<QCheckBox *>(info.checkBoxName);

    // Rows are 1-based. The record buffer is zeroed to MaxUsers records before anything is shown,
    // so nothing stale is visible while locked.
    m_currentRow = 1;
    m_ctx.UserRecords.fill('\0', GlobalContext::MaxUsers * UserRecord::Size);
    m_ctx.UserCount = 0;
    setEntryEnabled(false);
    setupGrid();

    auto *grid = m_ui->StrGrid;
    grid->setItemDelegate(new PasswordDelegate(
        grid, [this](int tableRow, const QString &text) { typePassword(tableRow + 1, text); },
        [this] { StrGridEnter(); }));
    grid->installEventFilter(this);
    connect(grid, &QTableWidget::cellChanged, this, &TSetWord::onCellChanged);
    connect(grid, &QTableWidget::currentCellChanged, this, &TSetWord::onCurrentCellChanged);
    connect(m_ui->CheckButton, &QPushButton::clicked, this, &TSetWord::CheckButtonClick);
    connect(m_ui->bbSelectAll, &QToolButton::clicked, this, &TSetWord::bbSelectAllClick);
    connect(m_ui->bbClearAll, &QToolButton::clicked, this, &TSetWord::bbClearAllClick);
    connect(m_ui->SaveFile, &QPushButton::clicked, this, &TSetWord::SaveFileClick);
    connect(m_ui->Cancel, &QPushButton::clicked, this, &TSetWord::CancelClick);
    connect(m_ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);

    // A logged-in admin whose password verifies skips the prompt; anyone else starts at the
    // password field.
    if (m_ctx.LoginName == AdminPassword::AdminName &&
        AdminPassword::Verify(m_ctx.LoginPassword, m_ctx))
        SetupEntry();
    else
        m_ui->PassWordEd->setFocus();
}

TSetWord::~TSetWord()
{
    // The user list and typed passwords live no longer than the form.
    clearTyped();
    m_ctx.UserCount = 0;
    m_ctx.UserRecords.fill('\0');
    m_ctx.UserRecords.clear();
}

QTableWidget *TSetWord::StrGrid() const
{
    return m_ui->StrGrid;
}

QCheckBox *TSetWord::rightCheckBox(UserRight right) const
{
    return m_checks[size_t(right)];
}

UserRecord TSetWord::record(int row) const
{
    return UserFile::RecordAt(m_ctx.UserRecords, row - 1);
}

QString TSetWord::cellText(int row, int column) const
{
    const QTableWidgetItem *item = m_ui->StrGrid->item(row - 1, column);
    return item ? item->text() : QString();
}

void TSetWord::setupGrid()
{
    auto *grid = m_ui->StrGrid;
    // While m_filling is set, onCellChanged and onCurrentCellChanged ignore the grid's signals, so
    // rebuilding the grid does not take rows in.
    m_filling = true;
    grid->clear();
    grid->setColumnCount(3);
    grid->setRowCount(UserRows);
    grid->setHorizontalHeaderLabels(
        {QStringLiteral("ลำดับที่"), QStringLiteral("ชื่อผู้ใช้"), QStringLiteral("คำผ่าน")});
    grid->verticalHeader()->hide();
    // At least as wide as the set columns, and never narrower than their Thai headings
    // (or the current row's arrow).
    const QFontMetrics heading(grid->horizontalHeader()->font());
    const int pad = 16;
    grid->setColumnWidth(NumberColumn,
                         std::max({40, heading.horizontalAdvance(QStringLiteral("ลำดับที่")) + pad,
                               grid->fontMetrics().horizontalAdvance(QStringLiteral("99 ===>")) + pad}));
    grid->setColumnWidth(NameColumn,
                         qMax(115, heading.horizontalAdvance(QStringLiteral("ชื่อผู้ใช้")) + pad));
    grid->setColumnWidth(PasswordColumn,
                         qMax(50, heading.horizontalAdvance(QStringLiteral("คำผ่าน")) + pad));
    for (int row = 1; row <= UserRows; ++row) {
        auto *number = new QTableWidgetItem(QString::number(row));
        // The number column is enabled but neither editable nor selectable.
        number->setFlags(Qt::ItemIsEnabled);
        grid->setItem(row - 1, NumberColumn, number);
        grid->setItem(row - 1, NameColumn, new QTableWidgetItem());
        auto *password = new QTableWidgetItem();
        grid->setItem(row - 1, PasswordColumn, password);
    }
    m_filling = false;
    labelRow(m_currentRow, true);
}

void TSetWord::labelRow(int row, bool current)
{
    if (row < 1 || row > UserRows)
        return;
    QTableWidgetItem *item = m_ui->StrGrid->item(row - 1, NumberColumn);
    if (!item)
        return;
    // std::exchange restores the caller's m_filling afterwards, so a call made during a fill does
    // not end the suppression early.
    const bool filling = std::exchange(m_filling, true);
    item->setText(current ? QString::number(row) + QStringLiteral(" ===>") : QString::number(row));
    m_filling = filling;
}

void TSetWord::setEntryEnabled(bool on)
{
    // m_locked is set while the password prompt is active; RowChange, Save, Cancel and the focus
    // handling all check it.
    m_locked = !on;
    m_ui->PassWordEd->setEnabled(!on);
    m_ui->PassWordLb->setEnabled(!on);
    m_ui->CheckButton->setEnabled(!on);
    m_ui->StrGrid->setEnabled(on);
    m_ui->AccessBox->setEnabled(on);
    m_ui->SaveFile->setEnabled(on && !m_readFailed);
    m_ui->Cancel->setEnabled(on);
}

void TSetWord::clearTyped()
{
    for (QString &typed : m_typed) {
        // The characters are overwritten with zeros before the string is emptied.
        typed.fill(QLatin1Char('\0'));
        typed.clear();
    }
    // A false flag means takeRow leaves that row's stored password untouched.
    m_typedSet.fill(false);
}

void TSetWord::CheckButtonClick()
{
    if (AdminPassword::Verify(m_ui->PassWordEd->text(), m_ctx)) {
        m_ui->PassWordEd->clear();
        SetupEntry();
    } else {
        ErrorBox(WrongPasswordText);
    }
}

void TSetWord::SetupEntry()
{
    clearTyped();
    m_readFailed = false;
    if (UserFile::UserFileExists(m_ctx)) {
        const UserFile::FileResult read =
            UserFile::ReadUsers(m_ctx.UserRecords, m_ctx.UserCount, m_ctx);
        // A list that could not be read must not be saved over the file as an empty one.
        m_readFailed = read != UserFile::FileResult::Ok;
    } else {
        m_ctx.UserCount = 0;
        m_ctx.UserRecords.fill('\0', GlobalContext::MaxUsers * UserRecord::Size);
    }
    setEntryEnabled(true);
    m_filling = true;
    // Only rows 1..UserCount are filled; the rest stay blank from setupGrid.
    for (int row = 1; row <= m_ctx.UserCount; ++row)
        showRecordRow(row);
    m_filling = false;
    FromSecurityToCheck(m_currentRow);
    m_ui->StrGrid->setFocus();
}

void TSetWord::showRecordRow(int row)
{
    const UserRecord rec = record(row);
    m_ui->StrGrid->item(row - 1, NameColumn)->setText(rec.userName());
    // A stored password shows only as the mask, never as its text.
    m_ui->StrGrid->item(row - 1, PasswordColumn)
        ->setText(rec.hasPassword() ? PasswordMask : QString());
}

void TSetWord::typePassword(int row, const QString &password)
{
    // An empty entry is ignored, so an editor closed without typing leaves the password alone;
    // clearPassword is the way to blank one.
    if (row < 1 || row > UserRows || password.isEmpty())
        return;
    m_typed[size_t(row)] = password.left(UserRecord::PasswordMaxLength);
    m_typedSet[size_t(row)] = true;
    const bool filling = std::exchange(m_filling, true);
    m_ui->StrGrid->item(row - 1, PasswordColumn)->setText(PasswordMask);
    m_filling = filling;
}

void TSetWord::clearPassword(int row)
{
    if (row < 1 || row > UserRows)
        return;
    m_typed[size_t(row)].clear();
    // Flagged with an empty string, so the next takeRow stores an empty password for this row.
    m_typedSet[size_t(row)] = true;
    const bool filling = std::exchange(m_filling, true);
    m_ui->StrGrid->item(row - 1, PasswordColumn)->setText(QString());
    m_filling = filling;
}

void TSetWord::onCellChanged(int tableRow, int column)
{
    if (m_filling || column != NameColumn)
        return;
    QTableWidgetItem *item = m_ui->StrGrid->item(tableRow, column);
    const QString typed = item->text();
    QString kept;
    // Only Windows-874 characters that are not control characters are kept, and the result is cut
    // to NameMaxLength.
    for (const QChar c : typed) {
        if (isWindows874Char(c) && c.category() != QChar::Other_Control)
            kept += c;
    }
    kept.truncate(UserRecord::NameMaxLength);
    if (kept != typed) {
        m_filling = true;
        item->setText(kept);
        m_filling = false;
        // The error appears only when characters were removed; text that was only too long is cut
        // without a message.
        if (kept.size() != typed.left(UserRecord::NameMaxLength).size())
            ErrorBox(BadNameText);
    }
}

void TSetWord::takeRow(int row)
{
    if (row < 1 || row > UserRows)
        return;
    UserRecord rec = record(row);
    rec.setUserName(cellText(row, NameColumn));
    // A password is written only when one was typed or cleared since the last take; its clear text
    // is then wiped.
    if (m_typedSet[size_t(row)]) {
        rec.setPassword(m_typed[size_t(row)]);
        m_typed[size_t(row)].fill(QLatin1Char('\0'));
        m_typed[size_t(row)].clear();
        m_typedSet[size_t(row)] = false;
    }
    UserFile::SetRecordAt(m_ctx.UserRecords, row - 1, rec);
}

void TSetWord::FromCheckToSecurity(int row)
{
    if (row < 1 || row > UserRows)
        return;
    UserRecord rec = record(row);
    for (int i = 0; i < UserRightCount; ++i)
        rec.setRight(UserRight(i), m_checks[size_t(i)]->isChecked());
    UserFile::SetRecordAt(m_ctx.UserRecords, row - 1, rec);
}

void TSetWord::FromSecurityToCheck(int row)
{
    const UserRecord rec = record(row);
    for (int i = 0; i < UserRightCount; ++i)
        m_checks[size_t(i)]->setChecked(rec.right(UserRight(i)));
}

void TSetWord::RowChange(int newRow)
{
    // Called with the current row itself, as on focus-out or Enter on the last row, it commits
    // that row and stays on it.
    if (m_locked || newRow < 1 || newRow > UserRows)
        return;
    // The row being left is stored before the new row's rights are loaded into the check boxes;
    // loading first would overwrite unsaved ticks.
    takeRow(m_currentRow);
    FromCheckToSecurity(m_currentRow);
    FromSecurityToCheck(newRow);
    labelRow(m_currentRow, false);
    m_currentRow = newRow;
    labelRow(m_currentRow, true);
}

void TSetWord::onCurrentCellChanged(int row, int, int previousRow, int)
{
    // A row of -1 comes from a cleared grid, and moves within the same row only change the column;
    // neither is a row change.
    if (m_filling || row < 0 || row == previousRow)
        return;
    RowChange(row + 1);
}

void TSetWord::setGridCurrent(int row, int column)
{
    m_ui->StrGrid->setCurrentCell(row - 1, column);
}

void TSetWord::StrGridEnter()
{
    const int row = m_ui->StrGrid->currentRow() + 1;
    const int column = m_ui->StrGrid->currentColumn();
    if (row < 1)
        return;
    // Enter on a password cell moves to the next row's name; on the last row it commits the row
    // instead.
    if (column == PasswordColumn) {
        if (row >= UserRows)
            RowChange(row);
        else
            setGridCurrent(row + 1, NameColumn);
    } else {
        // Enter on a number or name cell moves one column right, stopping at the password column.
        setGridCurrent(row, std::min(column + 1, int(PasswordColumn)));
    }
}

void TSetWord::bbSelectAllClick()
{
    for (QCheckBox *check : m_checks)
        check->setChecked(true);
}

void TSetWord::bbClearAllClick()
{
    for (QCheckBox *check : m_checks)
        check->setChecked(false);
}

bool TSetWord::SaveFileClick()
{
    // A read failure blocks saving, as on the disabled Save button.
    if (m_locked || m_readFailed)
        return false;
    // What is on screen for the current row counts, even without leaving the grid.
    takeRow(m_currentRow);
    FromCheckToSecurity(m_currentRow);

    std::vector<UserRecord> kept;
    for (int row = 1; row <= UserRows; ++row) {
        UserRecord rec = record(row);
        // Rows without a name or a password are dropped, and the rest are packed in grid order:
        // filled rows 1 and 3 are saved as records 0 and 1.
        if (rec.userName().isEmpty() || !rec.hasPassword())
            continue;
        // A password still in the old clear form is stored hashed from now on.
        if (rec.hasClearPassword())
            rec.setPassword(rec.clearTextPassword());
        kept.push_back(rec);
    }
    // Zeroing first removes stale records past the new count.
    m_ctx.UserRecords.fill('\0');
    for (size_t i = 0; i < kept.size(); ++i)
        UserFile::SetRecordAt(m_ctx.UserRecords, int(i), kept[i]);
    m_ctx.UserCount = int(kept.size());

    // A failed write has told the user; the screen keeps what was typed, so nothing is
    // lost and no success is reported.
    if (UserFile::WriteUsers(m_ctx.UserRecords, m_ctx.UserCount, m_ctx) != UserFile::FileResult::Ok)
        return false;

    // After a good write the grid is rebuilt and the file read again. Moving the current cell
    // while m_filling is set keeps onCurrentCellChanged from taking a row in.
    m_currentRow = 1;
    setupGrid();
    m_filling = true;
    setGridCurrent(1, NameColumn);
    m_filling = false;
    SetupEntry();
    InfoBox(SavedText);
    return true;
}

void TSetWord::CancelClick()
{
    if (m_locked)
        return;
    // Cancel drops unsaved edits by rebuilding the grid and reading the file again.
    m_currentRow = 1;
    setupGrid();
    m_filling = true;
    setGridCurrent(1, NameColumn);
    m_filling = false;
    SetupEntry();
}

void TSetWord::done(int result)
{
    // done runs for accept, reject and Escape alike, so the wipe happens whichever way the form
    // closes.
    clearTyped();
    m_ctx.UserCount = 0;
    m_ctx.UserRecords.fill('\0');
    QDialog::done(result);
}

bool TSetWord::eventFilter(QObject *watched, QEvent *event)
{
    // Keys reach the grid itself only while no cell editor is open.
    if (watched == m_ui->StrGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            StrGridEnter();
            return true;
        }
        if (key == Qt::Key_Delete) {
            // Delete blanks the current cell: the password through clearPassword, the name by
            // setting empty text, which onCellChanged then sees.
            const int row = m_ui->StrGrid->currentRow() + 1;
            const int column = m_ui->StrGrid->currentColumn();
            if (column == PasswordColumn)
                clearPassword(row);
            else if (column == NameColumn)
                m_ui->StrGrid->item(row - 1, NameColumn)->setText(QString());
            return true;
        }
    }
    if (watched == m_ui->StrGrid && event->type() == QEvent::FocusOut && !m_locked) {
        // Leaving the grid takes the current row in, as moving to another row does.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus moving into a cell editor inside the grid, or lost to another window or a popup,
        // does not take the row in.
        const bool toEditor = m_ui->StrGrid->isAncestorOf(QApplication::focusWidget());
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !toEditor)
            RowChange(m_currentRow);
    }
    return QDialog::eventFilter(watched, event);
}

void ExecuteSetWord(QWidget *parent, GlobalContext &ctx)
{
    TSetWord form(parent, ctx);
    // An installed runner receives the form in place of the modal loop.
    if (runner())
        runner()(form);
    else
        form.exec();
}

// Installs the new runner and keeps the old one, which the destructor puts back, so nested scopes
// unwind in order.
ScopedSetWordRunner::ScopedSetWordRunner(SetWordRunner runner_)
    : m_previous(std::exchange(runner(), std::move(runner_)))
{
}

ScopedSetWordRunner::~ScopedSetWordRunner()
{
    runner() = std::move(m_previous);
}

} // namespace core
