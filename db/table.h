#pragma once

#include "db/errors.h"
#include "db/schema.h"

#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace db {

class Table;
class TableImpl;

// One field of the current record of a Table. Values follow the field's type; an empty
// (NULL) value reads as "", 0, 0.0 or false. Dates are TDateTime day numbers.
class Field {
public:
    QString name() const;
    FieldType type() const;
    int size() const;
    int index() const; // position in the table's field list, 0-based
    QString displayLabel() const;
    QString displayFormat() const;
    bool visible() const;
    void setVisible(bool visible);
    void setDisplayLabel(const QString &label);
    void setDisplayFormat(const QString &format);
    bool readOnly() const;
    void setReadOnly(bool readOnly);
    bool isCalculated() const;
    bool isLookup() const;

    bool isNull() const;
    QVariant value() const; // invalid QVariant when NULL
    QString asString() const;
    int asInteger() const;
    double asFloat() const;
    double asDateTime() const;
    bool asBoolean() const;
    // The stored text of a fetched row as its UTF-8 bytes, neither decoded nor copied: for
    // walks that read many rows. Valid until the cursor moves or the row is edited; NULL
    // gives an empty view. False when the value is no stored text (a number, the edit
    // buffer, a calculated or non-text field): asString() reads those.
    bool storedUtf8(QByteArrayView &bytes) const;

    // Setting needs the table in edit or insert state (calculated fields: only inside the
    // OnCalcFields callback). Text longer than an Alpha field's size is cut.
    void setValue(const QVariant &value);
    void setAsString(const QString &value);
    void setAsInteger(int value);
    void setAsFloat(double value);
    void setAsDateTime(double value);
    void setAsBoolean(bool value);
    void clear();

private:
    friend class TableImpl;
    friend class Table;
    Field(TableImpl *table, int index) : m_table(table), m_index(index) {}
    TableImpl *m_table;
    int m_index;
};

enum class TableState { Inactive, Browse, Edit, Insert, CalcFields, Filter };

enum class LocateOption : unsigned { None = 0, CaseInsensitive = 1, PartialKey = 2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

using Bookmark = qint64; // a record's stable identity; -1 is no bookmark

// A cursor over one table file, with the behaviour data-entry and report code expects of
// a dataset: a current record, browse/edit/insert states, index order, ranges, filters,
// master-detail links, calculated and lookup fields, table and record locks shared with
// other processes. Rows are fetched as the cursor moves; a table is never loaded whole.
//
// Failures are raised as DbError. Signals let data-aware controls follow the cursor.
class Table : public QObject {
    Q_OBJECT
public:
    explicit Table(QObject *parent = nullptr);
    ~Table() override;

    // --- Opening -------------------------------------------------------------------
    // The folder (DatabaseName) and the file name (TableName). With a folder set the
    // TableName must be a bare file name (opening raises DbError otherwise); without one it
    // is the table's whole path, given on purpose. File names resolve without regard to case.
    void setDatabaseName(const QString &folder);
    QString databaseName() const;
    void setTableName(const QString &fileName);
    QString tableName() const;
    QString filePath() const; // the resolved full path of the table file

    void setReadOnly(bool readOnly);
    bool readOnly() const;
    void setExclusive(bool exclusive); // no other process may open the table while open
    bool exclusive() const;

    // For a long read-only walk over an open table: until it closes, its reads share one
    // read transaction on its file, re-opened every ~100 ms or few hundred reads so that
    // writers elsewhere wait only briefly. A write through the file ends it first and
    // behaves as ever. Closing the table ends the batch and forgets it.
    void setReadBatch(bool on);
    bool readBatch() const;

    void open();                             // raises DbError
    bool tryOpen(int *errorCode = nullptr, QString *message = nullptr); // no exception
    void close();
    bool isOpen() const;
    bool exists() const; // the table file is present
    TableState state() const;
    const TableDef &definition() const; // of the open table

    // Creates the table file from a definition (replacing an existing one).
    static void createTable(const QString &filePath, const TableDef &def);

    // --- Fields ----------------------------------------------------------------------
    int fieldCount() const; // stored, calculated and lookup fields
    Field field(int index);
    Field fieldByName(const QString &name); // raises NoSuchField
    std::optional<Field> findField(const QString &name);
    QStringList fieldNames() const;

    // Calculated and lookup fields are added before open().
    void addCalculatedField(const FieldDef &def);
    void setOnCalcFields(std::function<void(Table &)> callback);
    // A lookup field takes `resultField` of the row of `lookupTable` whose
    // `lookupKeyFields` equal this table's `keyFields` (";"-separated lists).
    void addLookupField(const FieldDef &def, const QString &keyFields, Table *lookupTable,
                        const QString &lookupKeyFields, const QString &resultField);

    // --- Order -----------------------------------------------------------------------
    void setIndexName(const QString &name); // "" = primary key order
    QString indexName() const;
    void setIndexFieldNames(const QString &fields); // "A;B"; an index with these leading fields
    QString indexFieldNames() const;
    QList<IndexDef> indexDefs() const; // primary key first when the table has one
    QStringList activeIndexFields() const;

    // --- Navigation ------------------------------------------------------------------
    // Moving (and searching, changing order, range or filter) while editing posts a changed
    // record first and cancels an unchanged one, as the dataset did.
    void first();
    void last();
    void next();   // past the last row: stays on it and sets eof()
    void prior();  // before the first row: stays on it and sets bof()
    int moveBy(int distance);
    bool bof() const;
    bool eof() const;
    bool isEmpty() const;
    int recordCount() const; // honours range, filter and master link
    int recNo() const;       // 1-based position under the same conditions, -1 when none
    void setRecNo(int recNo);
    void refresh();          // re-reads rows, seeing other processes' changes

    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark bookmark) const;
    void gotoBookmark(Bookmark bookmark); // raises RecordNotFound when gone

    // Nested; signals are held back until enableControls(), and so is the following of
    // this table's details (as with the dataset, a detail does not follow a master whose
    // controls are disabled; it catches up when they are enabled). A held-back afterScroll
    // is sent (and the details follow) only when the current record is another one than
    // when controls were disabled, or was read again by refresh().
    void disableControls();
    void enableControls();
    bool controlsDisabled() const;

    // --- Searching (on the active index) ----------------------------------------------
    bool findKey(const QVariantList &values);    // exact on the leading index fields
    void findNearest(const QVariantList &values); // first row >= values (or last row)
    bool locate(const QString &fields, const QVariantList &values,
                LocateOptions options = LocateOption::None);
    QVariant lookup(const QString &keyFields, const QVariantList &values,
                    const QString &resultFields); // without moving the cursor

    // --- Ranges (on the leading fields of the active index) ---------------------------
    void setRange(const QVariantList &start, const QVariantList &end);
    void cancelRange();
    bool rangeActive() const;

    // --- Filters ---------------------------------------------------------------------
    // Filter text in the dataset filter language: comparisons (= <> < > <= >=), AND, OR,
    // NOT in any letter case, parentheses, bare logical fields, 'string' literals, dates
    // in the short date format, numbers. Parsed into a tree; values are always bound.
    void setFilter(const QString &text); // raises InvalidFilter on a syntax error
    QString filter() const;
    void setFiltered(bool filtered);
    bool filtered() const;
    void setOnFilterRecord(std::function<bool(Table &)> accept);
    // Move among the rows that pass the filter even while Filtered is off.
    bool findFirst();
    bool findNext();
    bool findLast();
    bool findPrior();

    // --- Master-detail ---------------------------------------------------------------
    // The detail shows the rows whose leading active-index fields equal the master's
    // `masterFields` of its current row, and follows the master as it moves.
    void setMasterSource(Table *master);
    Table *masterSource() const;
    void setMasterFields(const QString &fields);
    QString masterFields() const;

    // --- Changes ---------------------------------------------------------------------
    // A detail's new record gets the link fields of its master's current row.
    void append();
    void insert();
    // Re-reads the current row; while it is edited the row is locked (unless this cursor
    // holds the table write lock), so RecordLocked when another holds its lock. On an
    // empty set it starts a new record, as the dataset did.
    void edit();
    void post();   // raises KeyViolation, RecordLocked, FileLocked ...
    void cancel();
    void deleteRecord();
    void emptyTable(); // every row, also those outside range and filter
    void setBeforePost(std::function<void(Table &)> hook); // may raise to refuse the post
    void setAfterPost(std::function<void(Table &)> hook);
    void setOnNewRecord(std::function<void(Table &)> hook);

    // --- Locks shared with other processes and workstations ---------------------------
    // The table write lock: others may read but not write until it is released. Released
    // also when the table closes or the process dies. Raises FileLocked when another holds
    // it (or a record lock), FileBusy when opened exclusively elsewhere.
    void lockTable();
    void unlockTable();
    bool tableLocked() const; // held through this cursor
    // A caller that waits for the table write lock asks for it first and stops asking when
    // it gives up: while it asks, new record locks and writes of others wait behind it.
    // Taking the lock or closing ends the asking.
    void askForTableLock(bool asking);
    // Record locks: held until released, the table closes or the process dies; several at
    // once; moving the cursor keeps them.
    void lockRecord();   // the current record; raises RecordLocked
    void unlockRecord(); // the current record; raises NotLocked when not held here
    bool recordLockedHere() const;      // the current record is locked through this cursor
    bool recordLockedElsewhere() const; // another cursor or process holds its lock
    void unlockAllRecords();

    // --- Index maintenance -----------------------------------------------------------
    void addIndex(const IndexDef &index);
    void deleteIndex(const QString &name);
    void deleteAllIndexes(); // the secondary indexes
    void rebuildIndexes();

signals:
    void opened();
    void closed();
    void afterScroll();        // the current record changed
    void stateChanged();       // browse/edit/insert changed
    void dataChanged();        // values of the current record changed (edit, post, refresh)
    void rowsChanged();        // rows were added, removed or reordered
    // post() is about to run, or a move is about to post (or cancel) an edited record:
    // data-aware controls write what is typed into them now, before the before-post hook
    // (a control may put a browsing table into edit state; post() then posts it). Not sent
    // while controls are disabled, when controls do not follow the table.
    void aboutToPost();

private:
    void setOrder(const QString &name, const QString &fields);
    bool findFiltered(bool backwards, bool fromCurrent);

    friend class Field;
    friend class TableImpl;
    friend class Transaction;
    friend class ReadSnapshot;
    std::unique_ptr<TableImpl> d;
};

} // namespace db
