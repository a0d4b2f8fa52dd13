#pragma once

#include "core/farmnotes.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace db {
class Table;
class TableModel;
} // namespace db

namespace Ui {
class TFarmRecord;
}

namespace core {

// The notebook: the list of notes, the current note's text, and the commands.
class TFarmRecord : public QDialog {
    Q_OBJECT
public:
    explicit TFarmRecord(QWidget *parent = nullptr);
    ~TFarmRecord() override;

    // Points the table at "FarmRec" in `folder` and opens it; false with the engine's
    // message when it cannot.
    bool OpenTable(const QString &folder, QString &message);
    db::Table &Table() { return *m_table; }

    void bbAddClick();
    void bbEditClick();
    void bbDeleteClick();
    void bbPreviewClick();
    void bbPrintClick();
    // Closing frees the printout and closes the table.
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showMemo();
    void selectRow();
    QStringList currentLines() const;

    std::unique_ptr<Ui::TFarmRecord> m_ui;
    std::unique_ptr<db::Table> m_table;
    db::TableModel *m_model = nullptr;
};

// The note dialog: date, title and text; records, clears, previews and prints.
class TMemoEntry : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Edit };
    TMemoEntry(db::Table &table, Mode mode, QWidget *parent = nullptr);

    QLineEdit *edDate() const { return m_edDate; }
    QLineEdit *edTitle() const { return m_edTitle; }
    QPlainTextEdit *Memo() const { return m_memo; }
    double KeptDate() const { return m_date; }
    QStringList Lines() const;

    bool edDateExit();
    bool ValidateEntry();
    void SpeedButton1Click();
    void bbRecordClick();
    void bbClearClick();
    void bbPreviewClick();
    void bbPrintClick();

protected:
private:
    db::Table &m_table;
    Mode m_mode;
    double m_date = 0;
    QLineEdit *m_edDate = nullptr;
    QToolButton *m_speedButton = nullptr;
    QLineEdit *m_edTitle = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QPushButton *m_bbExit = nullptr;
};

void AddFarmNote(db::Table &table, QWidget *parent = nullptr);
void EditFarmNote(db::Table &table, QWidget *parent = nullptr);

// Opens the notebook over "FarmRec" of `folder` (the program folder) modally; when the
// table cannot be opened, tells the user and shows nothing.
void ShowFarmNotes(const QString &folder);

// The latest date a note may carry: the working date, or today's system date when that is
// later, so a new note's preset date is always accepted.
double FarmNoteLatestDate();

} // namespace core
