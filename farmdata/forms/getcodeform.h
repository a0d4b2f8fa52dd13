#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>

namespace Ui {
class TGetCodeBox;
}

namespace db {
class Table;
class TableModel;
} // namespace db

class QKeyEvent;
class QModelIndex;

namespace farmdata {

// The code picker: a small modal list over the caller's table (a code-book group, or the
// headers of one record kind) from which the user picks an entry when typed text does not
// settle it. The caller prepares it, shows it modally and reads the choice.
class TGetCodeBox : public QDialog {
    Q_OBJECT
public:
    // The record kind of a table whose index has no record-type part.
    static constexpr std::uint8_t NoRecordKind = 19;

    explicit TGetCodeBox(QWidget *parent = nullptr);
    ~TGetCodeBox() override;

    // What the user chose: empty text and 0 after Cancel.
    struct Choice {
        QString text;
        qint32 code = 0;
    };
    // Prepares a picker, shows it modally and returns the choice; the entry routines' way in.
    static Choice Run(QWidget *parent, int top, int left, bool mayCloseEmpty,
                      const QString &caption, db::Table *table, const QString &lookupField,
                      const QString &resultField, const QString &initialText, std::uint8_t kind);

    // Sets the choice to (InitialText, 0), the caption, the position and the table (which
    // stays the caller's and must outlive the picker); the list shows lookupField of every
    // row the table shows; the table is put on the nearest key to InitialText in capitals,
    // preceded by the kind's record-type letter unless kind is NoRecordKind. An empty
    // resultField gives no code.
    void Prepare(int top, int left, bool mayCloseEmpty, const QString &caption, db::Table *table,
                 const QString &lookupField, const QString &resultField, const QString &initialText,
                 std::uint8_t kind);

    QString ChosenText() const { return m_chosenText; }
    qint32 ChosenCode() const { return m_chosenCode; }
    // A row was taken with OK (its code may be 0).
    bool Chosen() const { return m_chosen; }

    // The button handlers (the buttons call them; Enter and Esc reach them too).
    void OkButtonClick();
    void CancelButtonClick();
    // Whether the picker may close now.
    bool FormCloseQuery() const;

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SearchEdChange(const QString &text);
    void CodeListClick(const QModelIndex &index);
    bool CodeListKeyPress(QKeyEvent *event);
    bool CodeListKeyDown(QKeyEvent *event);
    void positionNearest(const QString &text);
    void selectTableRow();
    QString selectedValue() const;
    void tryClose(int result);

    std::unique_ptr<Ui::TGetCodeBox> m_ui;
    db::Table *m_table = nullptr;
    db::TableModel *m_source = nullptr; // CodeSource: the list's view of the table
    QString m_lookupField;
    QString m_resultField;
    bool m_hasResultField = false;
    bool m_mayCloseEmpty = false;
    std::uint8_t m_kind = NoRecordKind;
    QString m_chosenText;
    qint32 m_chosenCode = 0;
    bool m_chosen = false;
    bool m_syncing = false; // the search box or the list is being set by the picker itself
};

} // namespace farmdata
