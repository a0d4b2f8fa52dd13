#pragma once

#include "core/forms/jxdateedit.h"
#include "db/table.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace core {

// The date edit bound to a date field of a table: it shows the field of the current row
// as the table moves or changes, and writes the typed date back into the record when it
// is left (the table goes into edit state; the form posts). Esc brings the field's value
// back. With ReadOnly (the line edit's own flag) no key changes it and leaving it runs no
// check.
class TjxDBDateEdit : public TjxDateEdit {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
public:
    explicit TjxDBDateEdit(QWidget *parent = nullptr);
    ~TjxDBDateEdit() override;

    QString DataField() const { return m_dataField; }
    void setDataField(const QString &name);
    db::Table *DataSource() const { return m_table; }
    void setDataSource(db::Table *table);

    // The record moved or changed: shows the field's date (an empty field empties the
    // text). Clears the modified mark.
    void DataChange();
    // Writes the control's date into the field when the text was changed since the field
    // was shown: the table is put into edit state when it can be modified; an empty text
    // with PermitEmpty clears the field. A refused value shows "ผิดผลาด" and the field's
    // value again. Does not post.
    void UpdateRecord();
    bool Modified() const { return m_modified; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool hasField() const;
    bool canModify() const;
    void UpdateData();
    void onDataChanged();
    void onStateChanged();
    void connectTable();

    QString m_dataField;
    QPointer<db::Table> m_table;
    QList<QMetaObject::Connection> m_connections;
    bool m_modified = false;
    bool m_loading = false;  // the text is being set from the field
    bool m_updating = false; // UpdateData is writing the field
    QVariant m_shownValue;   // the field's value when last shown
};

} // namespace core
