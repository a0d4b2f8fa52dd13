#pragma once

// The private side of db::Table: the row buffer, the statements and the link machinery.
// Only the table's own sources include this.

#include "db/filter.h"
#include "db/storage.h"
#include "db/table.h"
#include "db/tablelocks.h"

#include <QHash>
#include <QPointer>

#include <string>
#include <unordered_map>
#include <vector>

namespace db {

// One stored value as the engine returned it; text and blobs live in the row's byte store,
// so a fetched row costs two allocations however many fields it has.
struct Cell {
    enum Kind : quint8 { Null, Int, Real, Text, Blob };
    Kind kind = Null;
    quint32 length = 0;
    union {
        qint64 integer;
        double real;
        quint64 offset;
    };
    Cell() : integer(0) {}
};

struct Row {
    qint64 rowid = -1;
    std::vector<Cell> cells;      // one per stored field
    std::string bytes;            // text and blob payloads
    std::vector<QVariant> extras; // calculated and lookup values, once computed
    bool extrasDone = false;
};

// A position in the active order: the values of the leading order fields and, for a
// whole row, its rowid (the tie-breaker that makes every order total).
struct KeyPos {
    QVariantList values;
    // Bit i: values[i] is a stored value of another kind than its field's (text in a number
    // field, a number in a text field, ...), kept as the engine holds it and bound as is, so
    // that the walk goes on from where the engine ordered that row.
    quint64 rawMask = 0;
    bool hasRowid = false;
    qint64 rowid = 0;
    bool checkPins = false; // a key the caller gave, which may lie outside a pinned prefix
};

struct OrderField {
    int field = 0;
    bool caseInsensitive = false;
};

// The active order: an index (or a list of fields) plus the rowid.
struct Order {
    QList<OrderField> fields;
    bool descending = false;
    bool unique = false;
};

struct FieldInfo {
    FieldDef def;
    bool readOnly = false;
    bool calculated = false;
    bool lookup = false;
    // lookup fields
    QStringList keyFields;
    QList<int> keyFieldIndexes;
    QPointer<Table> lookupTable;
    QString lookupKeyFields;
    QString resultField;
};

// A bound value of the base condition (range, master link, filter).
struct BaseBind {
    QVariant value;
    FieldType type = FieldType::Alpha;
    bool key = false; // compared with a key expression
};

// One step of a keyset search: `eq` leading order fields equal to the key, then the next
// order field (or the rowid, when `onRowid`) compared with the key's value.
struct Level {
    enum Cmp : quint8 { None, Strict, Inclusive };
    int eq = 0;
    Cmp cmp = None;
    bool onRowid = false;
};

class TableImpl {
public:
    explicit TableImpl(Table *table) : q(table) {}
    ~TableImpl();

    // --- state ---
    Table *q;
    QString m_databaseName;
    QString m_tableName;
    QString m_path;
    bool m_readOnly = false;
    bool m_exclusive = false;
    TableState m_state = TableState::Inactive;
    std::shared_ptr<storage::Connection> m_conn;
    std::unique_ptr<TableLocks> m_locks;
    // A read-only walk's batch on the connection (Table::setReadBatch), ended by close.
    std::unique_ptr<storage::ReadBatch> m_readBatch;
    TableDef m_def;

    std::vector<FieldInfo> m_fields; // stored fields, then calculated and lookup fields
    int m_storedCount = 0;
    std::vector<FieldInfo> m_extraFields; // as added, before open
    struct FieldOverride {
        std::optional<QString> label;
        std::optional<QString> format;
        std::optional<bool> visible;
        std::optional<bool> readOnly;
    };
    QHash<QString, FieldOverride> m_overrides; // by lower-case name; survive close/open

    std::function<void(Table &)> m_onCalc;
    // The lookup and calculated values of the edit buffer are computed again when next read.
    bool m_editExtrasStale = false;
    std::function<bool(Table &)> m_onFilter;
    std::function<void(Table &)> m_beforePost;
    std::function<void(Table &)> m_afterPost;
    std::function<void(Table &)> m_onNewRecord;

    // order
    QString m_indexName;
    QString m_indexFieldNames;
    Order m_order;

    // range
    bool m_rangeActive = false;
    QVariantList m_rangeStart;
    QVariantList m_rangeEnd;

    // filter
    QString m_filterText;
    std::unique_ptr<filter::Expression> m_filterExpr;
    bool m_filterInSql = false;
    bool m_filtered = false;

    // master-detail
    QPointer<Table> m_master;
    QString m_masterFields;
    std::vector<TableImpl *> m_details;
    int m_linkCount = 0;         // leading order fields bound to the master
    QList<int> m_masterFieldIdx; // in the master
    QList<int> m_linkFieldIdx;   // in this table
    bool m_linkActive = false;
    bool m_linkOnOrder = true; // the link fields are the leading order fields

    // base condition: variant 0 = as configured, 1 = with the filter forced on
    struct Base {
        QString sql; // "" or a condition
        std::vector<BaseBind> binds;
        std::vector<int> linkBinds; // positions in binds of the link values
        bool memoryFilter = false;
    };
    Base m_base[2];
    int m_pinned = 0;
    QVariantList m_pinnedValues;
    std::unordered_map<quint64, sqlite3_stmt *> m_statements;
    std::unordered_map<std::string, sqlite3_stmt *> m_locateStatements;
    sqlite3_stmt *m_insertStmt = nullptr;
    sqlite3_stmt *m_updateStmt = nullptr;
    sqlite3_stmt *m_deleteStmt = nullptr;
    sqlite3_stmt *m_readStmt = nullptr;
    QString m_columnList;   // "rowid, "A", "B", ..."
    quint64 m_routeGen = 0; // the connection's route the statements were prepared for

    // row buffer
    std::vector<Row> m_rows; // the window, in cursor order
    int m_pos = -1;
    bool m_moreBefore = false;
    bool m_moreAfter = false;
    bool m_bof = true;
    bool m_eof = true;
    // The window holds the set's first rows as requery() read them when the master moved
    // (its move m_firstMasterMove, with m_firstChanges writes made in this process), and
    // this cursor has not moved since: First() right after, from the same propagation (a
    // detail walked as soon as it followed its master), uses them instead of asking the
    // engine twice. Any move of either cursor, and any write, ends it; time plays no part.
    bool m_firstValid = false;
    quint64 m_firstChanges = 0;
    quint64 m_firstMasterMove = 0;
    quint64 m_moves = 0;     // counts this cursor's moves, for its details' m_firstMasterMove
    std::vector<Row> m_pool; // rows to reuse, so a walk does not allocate per row

    // edit buffer
    std::vector<QVariant> m_edit;
    qint64 m_editRowid = -1;
    bool m_modified = false;
    bool m_implicitLock = false;
    bool m_editing = false; // Edit or Insert, also while calculated fields are computed
    Row *m_probe = nullptr; // the row read while filtering or calculating
    TableState m_stateBeforeProbe = TableState::Browse;

    // controls
    int m_disabled = 0;
    // The current record when controls were disabled: enableControls() sends the held-back
    // afterScroll only when the record is another one by then.
    struct RecordMark {
        bool open = false;
        TableState state = TableState::Inactive;
        bool hasRow = false;
        Row row;
    };
    RecordMark m_disabledMark;
    bool m_forceScroll = false; // a refresh while disabled: details re-read all the same
    bool m_pendingScroll = false;
    bool m_pendingState = false;
    bool m_pendingData = false;
    bool m_pendingRows = false;

    // --- helpers (table.cpp) ---
    bool isOpen() const { return m_state != TableState::Inactive; }
    void checkOpen() const;
    QString displayName() const;
    [[noreturn]] void raise(int rc) const;
    void emitScroll();
    void emitState();
    void emitData();
    void emitRows();
    void notifyDetails();
    RecordMark recordMark() const;
    bool sameRecord(const RecordMark &mark) const;
    // Lets data-aware controls write what is typed into them before the record is posted
    // (not while controls are disabled, when they are not following the table).
    void announcePost();
    void attachMaster(Table *master);
    void detachMaster();

    // fields
    void buildFields();
    int fieldIndexOf(const QString &name) const;
    int requireField(const QString &name) const;
    QList<int> fieldList(const QString &names) const;
    const Row *currentRow() const;
    QVariant cellValue(const Row &row, int field) const;
    QVariant valueOf(int field);
    // The stored cell of `field` in the current row, when values come from a fetched row
    // (not the edit buffer); nullptr otherwise. Lets the getters skip QVariant.
    const Cell *storedCell(int field, const Row **row) const;
    void setValueOf(int field, const QVariant &value, bool force = false);
    void ensureExtras(Row &row);
    void computeEditExtras();
    void runOnCalcFields(Row *probe);
    QVariant lookupValue(const QList<int> &keyFields, const QVariantList &values, int resultField,
                         QList<int> resultFields = {});

    // order, base
    void resolveOrder();
    void parseFilter();
    void rebuildBase();
    void updateLinkValues();
    bool memoryFilter(int variant) const { return m_base[variant].memoryFilter; }
    int keyCompare(const QVariant &a, const QVariant &b, const OrderField &f) const;
    QString orderExpr(int i) const;
    void clearStatements();
    void finalizeStatements(); // clearStatements() and the insert/update/delete statements
    // Before a cached statement is used: when the file moved into or out of a transaction
    // scope's shared handle, the statements are prepared again there.
    void syncRoute();

    // fetching (table_cursor.cpp)
    struct FetchResult {
        std::vector<Row> rows;
        bool end = true;
    };
    KeyPos keyOf(const Row &row) const;
    std::vector<Level> levels(const KeyPos &key, bool inclusive, bool *nothing) const;
    sqlite3_stmt *statement(quint64 key, const std::function<QString()> &sql);
    sqlite3_stmt *levelStatement(const Level &level, bool backward, int variant, bool count);
    int bindBase(sqlite3_stmt *st, int variant) const;
    int bindLevelKey(sqlite3_stmt *st, int pos, const Level &level, const KeyPos &key) const;
    void readRow(sqlite3_stmt *st, Row &row) const;
    void stepRows(sqlite3_stmt *st, std::vector<Row> &rows);
    bool accept(Row &row, int variant);
    FetchResult fetch(bool backward, const KeyPos *from, bool inclusive, int want, int variant);
    void setWindow(FetchResult &&res, bool backward, bool atStart);
    bool positionAt(const KeyPos &key, bool inclusive, int variant = 0);
    void trimBuffer(bool keepEnd);
    void recycle(Row &&row);
    void noteChange();
    void firstInternal();
    void firstCached(); // firstInternal(), or the window already read when nothing changed
    void lastInternal();
    bool nextInternal();
    bool priorInternal();
    int countRows(int variant);
    int recNoInternal();
    bool readById(qint64 rowid, Row &row, int variant, bool useBase);
    bool locateRow(const QList<int> &fields, const QVariantList &values, LocateOptions options,
                   int variant, Row &found);
    void checkBrowseMode();
    void requery(); // first row after the set changed

    // changes (table_edit.cpp)
    void checkWritable() const;
    // Runs one write (a WriteScope and its statement); a write of its own that another
    // holder refuses (busy, locked) is made again, waiting as for a lock (db::waitForLock).
    void writeWaiting(const std::function<void()> &write);
    void startNewRecord(bool append);
    void post(bool announced = false); // announced: announcePost() ran already
    void cancel();
    void deleteRecord();
    void emptyTable();
    void lockTable();
    void unlockTable();
    void releaseImplicitLock();
    void lockRecord();
    void unlockRecord();
    // Takes the record lock of `id`, waiting (db::waitForLock) while another holds it or
    // the table; raises the refusal once the wait is over.
    void takeRecordLock(qint64 id);
    // Reads the stored row `id` (waiting while the file is busy); raises when it is gone.
    void readFresh(qint64 id, Row &row);
    qint64 currentId() const;
    void beginWrite(bool *began);
    void endWrite(bool began, bool ok, int depthBefore);
    void changeIndexes(const std::function<void(TableDef &, sqlite3 *)> &change);
    void close();
    void open();
    // The table file: TableName in DatabaseName, or TableName as a whole path when no
    // folder is set.
    QString resolvedPath() const;
};

} // namespace db
