#pragma once

#include "db/table.h"

#include <QComboBox>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

namespace core {

// A combo box listing one field's values over every record of a table, for example every
// ear number of the open sow table; each item may carry the text of a second field of
// its record as its return value.
class TDBListCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString ListField READ ListField WRITE setListField)
    Q_PROPERTY(QString ReturnField READ ReturnField WRITE setReturnField)
public:
    explicit TDBListCombo(QWidget *parent = nullptr);
    ~TDBListCombo() override;

    db::Table *ListSource() const { return m_source; }
    void setListSource(db::Table *table);
    QString ListField() const { return m_listField; }
    void setListField(const QString &name);
    QString ReturnField() const { return m_returnField; }
    void setReturnField(const QString &name);

    // Reloads the items: after the table was opened again or filtered differently.
    void RefreshItems();
    // The return value of item `index`; empty without a ReturnField.
    QString ReturnValue(int index) const;
    // The item a typed character selects in a drop-down list: the first starting with it,
    // else the first starting after it, else the last; 0 without items. Characters are
    // compared by their single-byte Thai code page codes, as typed.
    int FindItemByFirstChar(QChar c) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void LoadItems();
    void connectSource();
    bool listBound() const;

    QPointer<db::Table> m_source;
    QString m_listField;
    QString m_returnField;
    QList<QMetaObject::Connection> m_connections;
    bool m_notLoaded = true; // the first data change of the source loads the items
};

} // namespace core
