// Changes, locks, opening and closing for db::Table.
//
// A write by a cursor that holds the table write lock joins the transaction the lock keeps
// open (committed when the lock is released); any other write is its own transaction,
// bracketed by the short write mark of TableLocks so that it is refused while another
// holds the table write lock. Inside a transaction scope (db/transaction.h) every write
// joins the scope's transaction, and the scope alone commits.

#include "db/retry.h"
#include "db/tableimpl.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace db {

namespace {

// Shown inside the program's Thai lock boxes, so in Thai too.
QString recordLockedText(const QString &table)
{
    return QStringLiteral("รายการนี้ของตาราง %1 ถูกผู้ใช้อื่นล็อกอยู่ครับ").arg(table);
}

QString tableLockedText(const QString &table)
{
    return QStringLiteral("ตาราง %1 ถูกผู้ใช้อื่นล็อกอยู่ครับ").arg(table);
}

// Fills `row` with the stored values of an edit buffer, as the engine will hold them: the
// row that becomes current after a post, and the values the post binds, so that a text is
// turned into UTF-8 once.
void fillRow(Row &row, const std::vector<QVariant> &values, const std::vector<FieldInfo> &fields,
             int stored, qint64 rowid)
{
    row.rowid = rowid;
    row.cells.assign(size_t(stored), Cell());
    row.bytes.clear();
    row.extras.clear();
    row.extrasDone = false;
    for (int i = 0; i < stored; ++i) {
        const FieldType type = fields[size_t(i)].def.type;
        // The buffer holds converted values; anything else is converted here.
        QVariant converted;
        const QVariant *given = &values[size_t(i)];
        if (!storage::isStoredForm(*given, type)) {
            converted = storage::toFieldValue(*given, type);
            given = &converted;
        }
        const QVariant &v = *given;
        Cell &cell = row.cells[size_t(i)];
        switch (v.typeId()) {
        case QMetaType::Bool:
            cell.kind = Cell::Int;
            cell.integer = *static_cast<const bool *>(v.constData()) ? 1 : 0;
            break;
        case QMetaType::Int:
            cell.kind = Cell::Int;
            cell.integer = *static_cast<const int *>(v.constData());
            break;
        case QMetaType::Double:
            cell.kind = Cell::Real;
            cell.real = *static_cast<const double *>(v.constData());
            break;
        case QMetaType::QByteArray: {
            const QByteArray &b = *static_cast<const QByteArray *>(v.constData());
            cell.kind = Cell::Blob;
            cell.offset = row.bytes.size();
            cell.length = quint32(b.size());
            row.bytes.append(b.constData(), size_t(b.size()));
            break;
        }
        case QMetaType::QString: {
            const QByteArray b = static_cast<const QString *>(v.constData())->toUtf8();
            if (b.isEmpty())
                break;
            cell.kind = Cell::Text;
            cell.offset = row.bytes.size();
            cell.length = quint32(b.size());
            row.bytes.append(b.constData(), size_t(b.size()));
            break;
        }
        default:
            break; // empty
        }
    }
}

// Binds a cell of fillRow() as the field's type stores it (an empty text as '', other empty
// values as NULL). Texts are bound in place: the row must outlive the statement's step.
void bindCell(sqlite3_stmt *st, int position, const Row &row, const Cell &cell, FieldType type)
{
    switch (cell.kind) {
    case Cell::Int:
        sqlite3_bind_int64(st, position, cell.integer);
        return;
    case Cell::Real:
        sqlite3_bind_double(st, position, cell.real);
        return;
    case Cell::Text:
        sqlite3_bind_text(st, position, row.bytes.data() + cell.offset, int(cell.length),
                          SQLITE_STATIC);
        return;
    case Cell::Blob:
        sqlite3_bind_blob(st, position, row.bytes.data() + cell.offset, int(cell.length),
                          SQLITE_STATIC);
        return;
    case Cell::Null:
        break;
    }
    if (storage::isTextType(type))
        sqlite3_bind_text(st, position, "", 0, SQLITE_STATIC);
    else
        sqlite3_bind_null(st, position);
}

qint64 integerOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::Int)
        return *static_cast<const int *>(v.constData());
    return v.isValid() ? v.toLongLong() : 0;
}

} // namespace

// One write: the write mark (unless the table write lock is held here) and a transaction
// level. Rolled back unless committed; a failure inside the lock's transaction or a scope
// only undoes the failed statement, as SQLite does by itself. The level may move the file
// into a scope's handle: statements are taken after it began.
class WriteScope {
public:
    explicit WriteScope(TableImpl *t) : m_t(t)
    {
        if (!t->m_locks->tableWriteLocked()) {
            if (!t->m_locks->usable())
                throw t->m_locks->unusableError(t->displayName());
            if (!t->m_locks->beginWrite())
                throw DbError(ErrorCode::FileLocked,
                              tableLockedText(t->displayName()));
            m_began = true;
        }
        try {
            t->m_conn->begin();
        } catch (...) {
            if (m_began)
                t->m_locks->endWrite();
            throw;
        }
        m_depthBefore = t->m_conn->transactionDepth() - 1;
        t->syncRoute();
    }
    ~WriteScope()
    {
        if (!m_done) {
            if (m_depthBefore == 0)
                m_t->m_conn->rollback();
            else
                m_t->m_conn->commit(); // only steps the level down
        }
        if (m_began)
            m_t->m_locks->endWrite();
    }
    void commit()
    {
        m_t->m_conn->commit();
        m_done = true;
    }

private:
    TableImpl *m_t;
    bool m_began = false;
    bool m_done = false;
    int m_depthBefore = 0;
};

void TableImpl::writeWaiting(const std::function<void()> &write)
{
    // Inside a transaction a refused statement cannot be made again on its own: the
    // refusal passes to whoever holds the transaction.
    if (m_conn->transactionDepth() > 0 || storage::Scope::current(storage::Scope::Mode::Write))
        write();
    else
        waitWhileBusy(write);
}

void TableImpl::checkWritable() const
{
    checkOpen();
    if (m_readOnly || m_conn->readOnly())
        throw DbError(ErrorCode::ReadOnly, QStringLiteral("ตาราง %1 เปิดไว้แบบอ่านอย่างเดียว แก้ไขข้อมูลไม่ได้ครับ").arg(displayName()));
}

qint64 TableImpl::currentId() const
{
    if (m_editing)
        return m_state == TableState::Edit || m_editRowid >= 0 ? m_editRowid : -1;
    const Row *cur = currentRow();
    return cur ? cur->rowid : -1;
}

void TableImpl::releaseImplicitLock()
{
    if (m_implicitLock && m_locks) {
        m_locks->unlockRecord(m_editRowid);
        m_implicitLock = false;
    }
}

void TableImpl::startNewRecord(bool append)
{
    Q_UNUSED(append);
    checkOpen();
    checkBrowseMode();
    checkWritable();
    m_edit.assign(m_fields.size(), QVariant());
    m_editRowid = -1;
    m_editing = true;
    m_state = TableState::Insert;
    m_modified = false;
    try {
        // A detail's new row belongs to the master's current row.
        if (m_linkActive) {
            TableImpl *master = m_master->d.get();
            for (int i = 0; i < m_linkCount; ++i)
                setValueOf(m_linkFieldIdx.at(i), master->valueOf(m_masterFieldIdx.at(i)), true);
        }
        m_editExtrasStale = m_storedCount < int(m_fields.size());
        if (m_onNewRecord)
            m_onNewRecord(*q);
    } catch (...) {
        m_editing = false;
        m_state = TableState::Browse;
        m_edit.clear();
        throw;
    }
    m_modified = false;
    emitState();
    emitData();
    // Details of a new master row show its (still empty) set.
    notifyDetails();
}

void TableImpl::post(bool announced)
{
    // Sent also while browsing: a control holding typed text starts editing the record.
    if (!announced)
        announcePost();
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        return;
    checkWritable();
    if (m_beforePost)
        m_beforePost(*q);
    for (int i = 0; i < m_storedCount; ++i) {
        const FieldInfo &info = m_fields[size_t(i)];
        if (info.def.required && info.def.type != FieldType::AutoInc &&
            !m_edit[size_t(i)].isValid())
            throw DbError(ErrorCode::General, QStringLiteral("Field '") + info.def.name +
                                                  QStringLiteral("' must have a value"));
    }
    const bool inserting = m_state == TableState::Insert;
    if (!inserting && !m_locks->recordLocked(m_editRowid) &&
        m_locks->recordLockedElsewhere(m_editRowid))
        throw DbError(ErrorCode::RecordLocked, recordLockedText(displayName()));
    // The row as it will be stored; it becomes the current row once the post succeeded.
    Row row;
    if (!m_pool.empty()) {
        row = std::move(m_pool.back());
        m_pool.pop_back();
    }
    fillRow(row, m_edit, m_fields, m_storedCount, m_editRowid);
    writeWaiting([&] {
        WriteScope write(this);
        sqlite3 *db = m_conn->handle();
        sqlite3_stmt *st = nullptr;
        if (inserting) {
            // Numbers go into the row only: a post that fails leaves the buffer as it was,
            // so that trying again takes a fresh number.
            for (int i = 0; i < m_storedCount; ++i) {
                if (m_fields[size_t(i)].def.type != FieldType::AutoInc)
                    continue;
                Cell &cell = row.cells[size_t(i)];
                cell.kind = Cell::Int;
                cell.integer = m_conn->takeAutoInc(integerOf(m_edit[size_t(i)]));
            }
            if (!m_insertStmt) {
                QStringList cols;
                QStringList marks;
                for (int i = 0; i < m_storedCount; ++i) {
                    cols << storage::quoteIdentifier(m_fields[size_t(i)].def.name);
                    marks << QStringLiteral("?");
                }
                const QByteArray sql =
                    (QStringLiteral("INSERT INTO ") + m_conn->dataTable() + QLatin1Char('(') +
                     cols.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                     marks.join(QLatin1Char(',')) + QLatin1Char(')'))
                        .toUtf8();
                const int rc = sqlite3_prepare_v3(
                    db, sql.constData(), -1, SQLITE_PREPARE_PERSISTENT, &m_insertStmt, nullptr);
                if (rc != SQLITE_OK)
                    raise(rc);
            }
            st = m_insertStmt;
        } else {
            if (!m_updateStmt) {
                QStringList sets;
                for (int i = 0; i < m_storedCount; ++i)
                    sets << storage::quoteIdentifier(m_fields[size_t(i)].def.name) +
                                QStringLiteral(" = ?");
                const QByteArray sql =
                    (QStringLiteral("UPDATE ") + m_conn->dataTable() + QStringLiteral(" SET ") +
                     sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE rowid = ?"))
                        .toUtf8();
                const int rc = sqlite3_prepare_v3(
                    db, sql.constData(), -1, SQLITE_PREPARE_PERSISTENT, &m_updateStmt, nullptr);
                if (rc != SQLITE_OK)
                    raise(rc);
            }
            st = m_updateStmt;
            sqlite3_bind_int64(st, m_storedCount + 1, row.rowid);
        }
        for (int i = 0; i < m_storedCount; ++i)
            bindCell(st, i + 1, row, row.cells[size_t(i)], m_fields[size_t(i)].def.type);
        const int rc = sqlite3_step(st);
        // The texts were bound in place: no statement may keep pointing into the row.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc != SQLITE_DONE)
            raise(rc);
        if (inserting) {
            row.rowid = sqlite3_last_insert_rowid(db);
        } else if (sqlite3_changes(db) == 0) {
            throw DbError(ErrorCode::KeyOrRecordDeleted, QStringLiteral("Record/Key deleted (") +
                                                             displayName() + QLatin1Char(')'));
        }
        write.commit();
    });
    noteChange();
    if (inserting) {
        for (int i = 0; i < m_storedCount; ++i) {
            if (m_fields[size_t(i)].def.type == FieldType::AutoInc)
                m_edit[size_t(i)] = int(row.cells[size_t(i)].integer);
        }
    }
    releaseImplicitLock();
    m_editing = false;
    m_modified = false;
    m_state = TableState::Browse;
    // The posted row becomes the current one; its neighbours are read when the cursor moves.
    for (Row &old : m_rows)
        recycle(std::move(old));
    m_rows.clear();
    m_rows.push_back(std::move(row));
    m_pos = 0;
    m_moreBefore = true;
    m_moreAfter = true;
    m_bof = false;
    m_eof = false;
    m_editRowid = -1;
    emitState();
    emitRows();
    emitData();
    if (m_afterPost)
        m_afterPost(*q);
    emitScroll();
}

void TableImpl::cancel()
{
    if (!m_editing)
        return;
    const bool wasInsert = m_state == TableState::Insert;
    releaseImplicitLock();
    m_editing = false;
    m_modified = false;
    m_state = TableState::Browse;
    m_edit.clear();
    m_editRowid = -1;
    emitState();
    emitData();
    if (wasInsert)
        emitScroll();
}

void TableImpl::deleteRecord()
{
    checkWritable();
    if (m_state == TableState::Insert) {
        cancel();
        return;
    }
    if (m_state == TableState::Edit)
        cancel();
    const Row *cur = currentRow();
    if (!cur)
        throw DbError(ErrorCode::NoCurrentRecord,
                      QStringLiteral("No current record (") + displayName() + QLatin1Char(')'));
    const qint64 id = cur->rowid;
    const KeyPos key = keyOf(*cur);
    if (!m_locks->recordLocked(id) && m_locks->recordLockedElsewhere(id))
        throw DbError(ErrorCode::RecordLocked, recordLockedText(displayName()));
    writeWaiting([&] {
        WriteScope write(this);
        sqlite3 *db = m_conn->handle();
        if (!m_deleteStmt) {
            const QByteArray sql = (QStringLiteral("DELETE FROM ") + m_conn->dataTable() +
                                    QStringLiteral(" WHERE rowid = ?"))
                                       .toUtf8();
            const int rc = sqlite3_prepare_v3(db, sql.constData(), -1, SQLITE_PREPARE_PERSISTENT,
                                              &m_deleteStmt, nullptr);
            if (rc != SQLITE_OK)
                raise(rc);
        }
        sqlite3_bind_int64(m_deleteStmt, 1, id);
        const int rc = sqlite3_step(m_deleteStmt);
        sqlite3_reset(m_deleteStmt);
        if (rc != SQLITE_DONE)
            raise(rc);
        if (sqlite3_changes(db) == 0)
            throw DbError(ErrorCode::KeyOrRecordDeleted, QStringLiteral("Record/Key deleted (") +
                                                             displayName() + QLatin1Char(')'));
        write.commit();
    });
    noteChange();
    if (m_locks->recordLocked(id))
        m_locks->unlockRecord(id);
    if (!positionAt(key, false))
        lastInternal();
    emitRows();
    emitScroll();
}

void TableImpl::emptyTable()
{
    checkWritable();
    cancel();
    // Emptying takes the table write lock for a moment, so rows that others hold locked
    // or are posting are never swept away under them.
    const bool hadLock = m_locks->tableWriteLocked();
    if (!hadLock)
        lockTable();
    try {
        WriteScope write(this);
        const QByteArray sql = (QStringLiteral("DELETE FROM ") + m_conn->dataTable()).toUtf8();
        const int rc = sqlite3_exec(m_conn->handle(), sql.constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            raise(rc);
        write.commit();
        noteChange();
    } catch (...) {
        if (!hadLock)
            unlockTable();
        throw;
    }
    if (!hadLock)
        unlockTable();
    m_locks->unlockAllRecords();
    m_implicitLock = false;
    firstInternal();
    emitRows();
    emitScroll();
}

void TableImpl::lockTable()
{
    if (m_locks->tableWriteLocked())
        return;
    if (m_readOnly || m_conn->readOnly())
        throw DbError(ErrorCode::ReadOnly, QStringLiteral("ตาราง %1 เปิดไว้แบบอ่านอย่างเดียว ล็อกเพื่อแก้ไขไม่ได้ครับ").arg(displayName()));
    if (!m_locks->usable())
        throw m_locks->unusableError(displayName());
    if (!m_locks->lockTableWrite())
        throw DbError(ErrorCode::FileLocked,
                      QStringLiteral("ตาราง %1 ถูกผู้ใช้อื่นล็อกหรือกำลังใช้งานอยู่ครับ").arg(displayName()));
    try {
        m_conn->begin(true);
    } catch (...) {
        m_locks->unlockTableWrite();
        throw;
    }
}

void TableImpl::unlockTable()
{
    if (!m_locks || !m_locks->tableWriteLocked())
        return;
    m_conn->commit();
    m_locks->unlockTableWrite();
}

void TableImpl::takeRecordLock(qint64 id)
{
    bool tableLockedElsewhere = false;
    const bool locked = waitForLock([&](int) {
        if (m_locks->lockRecord(id))
            return true;
        tableLockedElsewhere = m_locks->tableWriteLockedElsewhere();
        return false;
    });
    if (locked)
        return;
    if (!m_locks->usable())
        throw m_locks->unusableError(displayName());
    if (tableLockedElsewhere)
        throw DbError(ErrorCode::FileLocked, tableLockedText(displayName()));
    throw DbError(ErrorCode::RecordLocked, recordLockedText(displayName()));
}

void TableImpl::readFresh(qint64 id, Row &row)
{
    bool found = false;
    waitWhileBusy([&] { found = readById(id, row, 0, false); });
    if (!found)
        throw DbError(ErrorCode::KeyOrRecordDeleted,
                      QStringLiteral("Record/Key deleted (") + displayName() + QLatin1Char(')'));
}

void TableImpl::lockRecord()
{
    const qint64 id = (m_editing && m_state == TableState::Insert) ? -1 : currentId();
    if (id < 0)
        throw DbError(ErrorCode::NoCurrentRecord,
                      QStringLiteral("No current record (") + displayName() + QLatin1Char(')'));
    if (m_locks->recordLocked(id)) {
        if (m_implicitLock && m_editRowid == id) {
            m_implicitLock = false; // the edit's lock now stays until released
            return;
        }
        throw DbError(ErrorCode::AlreadyLocked,
                      QStringLiteral("Record already locked by this session (") + displayName() +
                          QLatin1Char(')'));
    }
    takeRecordLock(id);
    // The row as it stands now that the lock is held: another may have changed it before.
    Row fresh;
    try {
        readFresh(id, fresh);
    } catch (...) {
        m_locks->unlockRecord(id);
        throw;
    }
    if (!m_editing && m_pos >= 0) {
        m_rows[size_t(m_pos)] = std::move(fresh);
        emitData();
    }
}

void TableImpl::unlockRecord()
{
    const qint64 id = currentId();
    if (id < 0 || !m_locks->recordLocked(id))
        throw DbError(ErrorCode::NotLocked,
                      QStringLiteral("Record not locked (") + displayName() + QLatin1Char(')'));
    if (m_implicitLock && m_editRowid == id)
        m_implicitLock = false;
    m_locks->unlockRecord(id);
}

void TableImpl::changeIndexes(const std::function<void(TableDef &, sqlite3 *)> &change)
{
    checkWritable();
    checkBrowseMode();
    // The definition is written through the file's own handle, which a scope does not own.
    if (m_conn->scope() || storage::Scope::current(storage::Scope::Mode::Write))
        throw DbError(ErrorCode::General,
                      QStringLiteral("Indexes cannot change inside a transaction (") +
                          displayName() + QLatin1Char(')'));
    const bool hadLock = m_locks->tableWriteLocked();
    if (!hadLock)
        lockTable();
    const Row *cur = currentRow();
    const qint64 keep = cur ? cur->rowid : -1;
    try {
        WriteScope write(this);
        m_conn->reloadDefinition();
        TableDef def = m_conn->definition();
        change(def, m_conn->handle());
        storage::writeDefinition(m_conn->handle(), def);
        write.commit();
        noteChange();
    } catch (...) {
        try {
            m_conn->reloadDefinition();
        } catch (...) {
        }
        if (!hadLock)
            unlockTable();
        throw;
    }
    if (!hadLock)
        unlockTable();
    m_conn->reloadDefinition();
    m_def = m_conn->definition();
    try {
        resolveOrder();
    } catch (const DbError &) {
        // The active index went away: back to the primary order.
        m_indexName.clear();
        m_indexFieldNames.clear();
        resolveOrder();
    }
    m_rangeActive = m_rangeActive && !m_order.fields.isEmpty();
    rebuildBase();
    Row row;
    if (keep >= 0 && readById(keep, row, 0, true))
        positionAt(keyOf(row), true);
    else
        firstInternal();
    emitRows();
    emitScroll();
}

QString TableImpl::resolvedPath() const
{
    if (m_databaseName.isEmpty() && !storage::isBareTableName(m_tableName))
        return storage::resolveTablePathAt(m_tableName);
    return storage::resolveTablePath(m_databaseName, m_tableName);
}

void TableImpl::open()
{
    if (isOpen())
        return;
    m_path = resolvedPath();
    try {
        m_conn = storage::Connection::open(m_path, m_readOnly);
        m_locks = std::make_unique<TableLocks>(m_path);
        if (!m_locks->acquireOpen(m_exclusive))
            throw DbError(ErrorCode::FileBusy,
                          QStringLiteral("Table is busy: ") +
                              (m_exclusive ? QStringLiteral("it is open elsewhere")
                                           : QStringLiteral("opened exclusively elsewhere")) +
                              QStringLiteral(" (") + displayName() + QLatin1Char(')'));
        m_def = m_conn->definition();
        m_routeGen = m_conn->routeGeneration();
        buildFields();
        resolveOrder();
        parseFilter();
        QStringList cols{QStringLiteral("rowid")};
        for (int i = 0; i < m_storedCount; ++i)
            cols << storage::quoteIdentifier(m_fields[size_t(i)].def.name);
        m_columnList = cols.join(QStringLiteral(", "));
        m_state = TableState::Browse;
        m_editing = false;
        m_modified = false;
        rebuildBase();
        try {
            firstInternal();
        } catch (const DbError &e) {
            // The file held by another beyond the busy timeout: busy, as an opening reports it.
            if (e.code() == ErrorCode::FileLocked)
                throw DbError(ErrorCode::FileBusy, e.message());
            throw;
        }
    } catch (...) {
        clearStatements();
        m_rows.clear();
        m_pos = -1;
        if (m_locks)
            m_locks->releaseOpen();
        m_locks.reset();
        m_conn.reset();
        m_state = TableState::Inactive;
        throw;
    }
    emit q->opened();
    emitState();
    emitRows();
    emitScroll();
}

void TableImpl::close()
{
    if (!isOpen())
        return;
    releaseImplicitLock();
    m_editing = false;
    m_modified = false;
    m_edit.clear();
    if (m_locks) {
        m_locks->unlockAllRecords();
        if (m_locks->tableWriteLocked()) {
            try {
                unlockTable();
            } catch (...) {
                m_conn->rollback();
                m_locks->unlockTableWrite();
            }
        }
        m_locks->releaseOpen();
    }
    finalizeStatements();
    m_rows.clear();
    m_pos = -1;
    m_bof = m_eof = true;
    m_locks.reset();
    m_conn.reset();
    m_state = TableState::Inactive;
    m_linkActive = false;
}

} // namespace db
