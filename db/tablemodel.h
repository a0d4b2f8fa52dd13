#pragma once

#include "db/schema.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <map>
#include <vector>

namespace db {

class Table;

// An item model over a Table for grids: one column per visible field, headed by its display
// label, one row per record in the cursor's order under its range, filter and master link.
// Rows are read in windows around what the view asks for and kept in a small cache, so a
// large table is never loaded whole; reading a window leaves the table's current record
// where it was. Edits go through the table (edit, set, post); a failed post is cancelled
// and reported by editFailed(). The model follows the table's own signals.
class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableModel(Table *table, QObject *parent = nullptr);
    ~TableModel() override;

    Table *table() const;
    // Fields shown, by their position in the table's field list; the visible fields unless set.
    void setFieldIndexes(const QList<int> &fields);
    // The same by the fields' names in the table's field list.
    void setFieldNames(const QStringList &names);
    int fieldIndex(int column) const;             // -1 when out of range
    int columnOf(const QString &fieldName) const; // -1 when not shown
    // How many rows one read fetches and the cache holds at most (a few windows).
    void setWindowSize(int rows);
    int windowSize() const;
    // Text shown for a value (DisplayRole). The default writes dates as dd/MM/yyyy, logical
    // values as "True"/"False" and numbers in the program's number format (NumberText).
    using Formatter = std::function<QString(const FieldDef &field, const QVariant &value)>;
    void setFormatter(Formatter formatter);
    // A number field's value as every grid shows it: never in exponent form. The program
    // installs its number format (the field's display format, else the general form);
    // until then digits as they are.
    using NumberFormatter = std::function<QString(const FieldDef &field, double value)>;
    static void setNumberFormatter(NumberFormatter formatter);
    static QString NumberText(const FieldDef &field, double value);
    // A value as text: a number field by NumberText, anything else as it reads.
    static QString ValueText(const FieldDef &field, const QVariant &value);

    // The row of the table's current record, -1 when there is none.
    int currentRow() const;
    // Moves the table's current record to a row (a grid's selection); false when it cannot.
    bool setCurrentRow(int row);
    // Drops the cache and re-reads the row count (after changes the table did not signal).
    void reload();
    int cachedRows() const; // rows held in the cache now

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    void currentRowChanged(int row);
    void editFailed(const QString &message);

private:
    struct Row {
        qint64 bookmark = -1;
        QVariantList values; // per column
        quint64 lastUse = 0;
    };

    void resetAll();
    void onRowsChanged();
    void onDataChanged();
    void onAfterScroll();
    void rebuildColumns();
    const Row *fetch(int row) const;
    QVariantList currentValues() const;
    QString defaultText(const FieldDef &field, const QVariant &value) const;
    FieldDef columnDef(int column) const;

    QPointer<Table> m_table;
    QList<int> m_fields;
    bool m_fieldsChosen = false;
    int m_windowSize = 64;
    Formatter m_formatter;
    mutable int m_rowCount = 0;
    mutable std::map<int, Row> m_cache;
    mutable quint64 m_useCounter = 0;
    mutable bool m_fetching = false;
    int m_currentRow = -1;
};

} // namespace db
