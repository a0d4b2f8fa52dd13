/*
 * Implements a table cursor over an SQLite-backed file: Table is the public face, and most of its
 * calls check state and then hand off to TableImpl through d, which holds the field list, a window
 * of loaded rows, the edit buffer and cached prepared statements. Order, range, filter and
 * master-link setters share one sequence: check browse mode, rebuild the base WHERE condition,
 * reposition, then emit signals. Every signal goes through an emit helper that, while controls are
 * disabled, only raises a pending flag that enableControls replays later. Field is a handle made
 * of a TableImpl pointer and an index; it reads stored cells directly where it can and otherwise
 * goes through valueOf and setValueOf. Detail tables linked to a master re-query whenever the
 * master's scroll reaches them.
 */
#include "db/table.h"

#include "db/tableimpl.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>

#include <sqlite3.h>

#include <cmath>
#include <cstring>

namespace db {

namespace {

// Function-local static, so the zero date is built once on first use; dateText counts date values
// in days from it.
const QDate &dayZero()
{
    static const QDate zero(1899, 12, 30);
    return zero;
}

// Only whole days count: floor drops the time fraction, so 2.75 becomes day 2 after the zero date,
// and a negative value such as -0.5 floors down to day -1.
QString dateText(double days)
{
    return dayZero().addDays(qint64(std::floor(days))).toString(QStringLiteral("dd/MM/yyyy"));
}

// The fraction of a day becomes rounded milliseconds. The modulo sends a fraction that rounds up
// to a full day back to midnight. For example, 0.5 gives 43200000 ms, which prints as "12:00:00".
QString timeText(double days)
{
    const double fraction = days - std::floor(days);
    return QTime(0, 0)
        .addMSecs(int(std::llround(fraction * 86400000.0)) % 86400000)
        .toString(QStringLiteral("hh:mm:ss"));
}

// Marked noreturn so that callers such as checkOpen can use it to end a branch without a following
// return.
[[noreturn]] void notOpen()
{
    throw DbError(ErrorCode::General,
                  QStringLiteral("Cannot perform this operation on a closed dataset"));
}

} // namespace

// --- TableImpl: general helpers ----------------------------------------------------------

TableImpl::~TableImpl()
{
    // The read batch is dropped before close runs, the same order Table::close uses.
    m_readBatch.reset();
    // close can throw, and a destructor must not let an exception escape, so any error here is
    // swallowed.
    try {
        close();
    } catch (...) {
    }
    // Takes this table out of its master's detail list, so the master is never left holding a
    // pointer to a destroyed object.
    detachMaster();
    // The details stay open, unlinked.
    const std::vector<TableImpl *> details = m_details;
    // The loop walks a copy because m_details is cleared first. Each detail loses its master
    // pointer, and rebuildBase then builds its condition with no link, since the link is only set
    // up when m_master is non-null.
    m_details.clear();
    for (TableImpl *detail : details) {
        detail->m_master = nullptr;
        if (detail->isOpen()) {
            try {
                detail->rebuildBase();
            } catch (...) {
            }
        }
    }
}

// Throws for a closed table. In debug builds it also asserts that the cursor is used on the
// connection's owner thread; Q_ASSERT_X does nothing in release builds.
void TableImpl::checkOpen() const
{
    if (!isOpen())
        notOpen();
    Q_ASSERT_X(m_conn->onOwnerThread(), "db::Table",
               "a cursor is used on the thread that opened it");
}

// Gives the file-name part of the resolved path once one is known, and otherwise of the table
// name. It is used in error messages and as the key for the schema registry lookup in buildFields.
QString TableImpl::displayName() const
{
    return QFileInfo(m_path.isEmpty() ? m_tableName : m_path).fileName();
}

// With no connection, a null handle is passed on, so the error is still reported with this table's
// name.
void TableImpl::raise(int rc) const
{
    storage::raiseSqlite(m_conn ? m_conn->handle() : nullptr, rc, displayName());
}

void TableImpl::emitScroll()
{
    // m_moves is bumped on every call, whether the signal is held back or not. When the signal is
    // delivered, notifyDetails bumps it a second time.
    ++m_moves;
    if (m_disabled > 0) {
        m_pendingScroll = true;
        return;
    }
    emit q->afterScroll();
    notifyDetails();
}

void TableImpl::emitState()
{
    // Same pattern as emitScroll: while controls are disabled only the pending flag is set, and
    // enableControls emits it once when the last disable is undone.
    if (m_disabled > 0) {
        m_pendingState = true;
        return;
    }
    emit q->stateChanged();
}

void TableImpl::emitData()
{
    if (m_disabled > 0) {
        m_pendingData = true;
        return;
    }
    emit q->dataChanged();
}

void TableImpl::emitRows()
{
    if (m_disabled > 0) {
        m_pendingRows = true;
        return;
    }
    emit q->rowsChanged();
}

void TableImpl::notifyDetails()
{
    // Each open detail re-queries against the master's new current row. Closed details are
    // skipped.
    ++m_moves;
    if (m_disabled > 0) {
        m_pendingScroll = true;
        return;
    }
    // A copy: a detail's reaction may attach or detach details of its own.
    const std::vector<TableImpl *> details = m_details;
    for (TableImpl *detail : details) {
        if (detail->isOpen())
            detail->requery();
    }
}

// Takes a snapshot of the open flag, the state and a full copy of the current row (rowid, cells
// and byte buffer). sameRecord can then tell a real change from a move that came back to where it
// started.
TableImpl::RecordMark TableImpl::recordMark() const
{
    RecordMark mark;
    mark.open = isOpen();
    mark.state = m_state;
    if (const Row *row = mark.open ? currentRow() : nullptr) {
        mark.hasRow = true;
        mark.row.rowid = row->rowid;
        mark.row.cells = row->cells;
        mark.row.bytes = row->bytes;
    }
    return mark;
}

bool TableImpl::sameRecord(const RecordMark &mark) const
{
    if (mark.open != isOpen() || mark.state != m_state)
        return false;
    const Row *row = isOpen() ? currentRow() : nullptr;
    // Neither side has a row means the same record; a row on only one side means a different one.
    if (!row || !mark.hasRow)
        return !row && !mark.hasRow;
    if (row->rowid != mark.row.rowid || row->cells.size() != mark.row.cells.size())
        return false;
    // The same row with other values (posted, or read again) is news for the details too.
    for (size_t i = 0; i < row->cells.size(); ++i) {
        const Cell &a = row->cells[i];
        const Cell &b = mark.row.cells[i];
        if (a.kind != b.kind)
            return false;
        switch (a.kind) {
        case Cell::Null:
            break;
        case Cell::Int:
            if (a.integer != b.integer)
                return false;
            break;
        case Cell::Real:
            // Reals are compared by their bytes rather than with ==. So a NaN matches itself, and
            // 0.0 and -0.0 count as different.
            if (std::memcmp(&a.real, &b.real, sizeof a.real) != 0)
                return false;
            break;
        case Cell::Text:
        case Cell::Blob:
            // Text and blob cells point into each row's own byte buffer. The lengths are compared
            // first, then the two byte ranges.
            if (a.length != b.length ||
                row->bytes.compare(a.offset, a.length, mark.row.bytes, b.offset, b.length) != 0)
                return false;
            break;
        }
    }
    return true;
}

void TableImpl::announcePost()
{
    // aboutToPost is sent only while controls are enabled and the state is browse, edit or insert.
    // Unlike the other signals it is not queued while controls are disabled.
    if (m_disabled == 0 && (m_state == TableState::Browse || m_state == TableState::Edit ||
                            m_state == TableState::Insert))
        emit q->aboutToPost();
}

void TableImpl::attachMaster(Table *master)
{
    // Detaching first keeps a table in at most one master's detail list. Attaching to the same
    // master again leaves a single entry, and a null master just unlinks.
    detachMaster();
    m_master = master;
    if (master)
        master->d->m_details.push_back(this);
}

void TableImpl::detachMaster()
{
    if (m_master) {
        auto &list = m_master->d->m_details;
        // Erase-remove drops every occurrence of this table from the master's list.
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    m_master = nullptr;
}

// --- Fields ------------------------------------------------------------------------------------

void TableImpl::buildFields()
{
    // Stored fields come first, filling indexes 0 to m_storedCount-1, and calculated and lookup
    // fields follow. Throughout the class, an index at or above m_storedCount means an extra
    // field.
    m_fields.clear();
    m_storedCount = int(m_def.fields.size());
    // A table file made before its definition named a field in Thai shows the definition's
    // name for it, never the raw field name.
    const TableDef *registered = SchemaRegistry::find(displayName());
    for (const FieldDef &def : m_def.fields) {
        FieldInfo info;
        info.def = def;
        // A registered label is used only when the definition has none. If several registered
        // fields match the name ignoring case, the last one wins.
        if (info.def.displayLabel.isEmpty() && registered)
            for (const FieldDef &known : registered->fields)
                if (known.name.compare(def.name, Qt::CaseInsensitive) == 0)
                    info.def.displayLabel = known.displayLabel;
        // AutoInc fields start read-only; an override below can still change that.
        info.readOnly = def.type == FieldType::AutoInc;
        m_fields.push_back(info);
    }
    for (const FieldInfo &extra : m_extraFields)
        m_fields.push_back(extra);
    // Overrides, keyed by lower-case name, reapply the settings made through the Field setters, so
    // those settings survive every rebuild of the field list.
    for (FieldInfo &info : m_fields) {
        auto it = m_overrides.constFind(info.def.name.toLower());
        if (it == m_overrides.constEnd())
            continue;
        if (it->label)
            info.def.displayLabel = *it->label;
        if (it->format)
            info.def.displayFormat = *it->format;
        if (it->visible)
            info.def.visible = *it->visible;
        if (it->readOnly)
            info.readOnly = *it->readOnly;
    }
    // Lookup key names are turned into indexes only now that the full field list exists. An
    // unknown name throws NoSuchField out of buildFields.
    for (FieldInfo &info : m_fields) {
        if (!info.lookup)
            continue;
        info.keyFieldIndexes.clear();
        for (const QString &name : info.keyFields)
            info.keyFieldIndexes << requireField(name);
    }
}

int TableImpl::fieldIndexOf(const QString &name) const
{
    // Linear search, ignoring case; the first match wins and -1 means not found. Names are not
    // trimmed here; requireField does that.
    for (int i = 0; i < int(m_fields.size()); ++i) {
        if (m_fields[size_t(i)].def.name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TableImpl::requireField(const QString &name) const
{
    const int i = fieldIndexOf(name.trimmed());
    if (i < 0)
        throw DbError(ErrorCode::NoSuchField, QStringLiteral("Field '") + name.trimmed() +
                                                  QStringLiteral("' not found (") + displayName() +
                                                  QLatin1Char(')'));
    return i;
}

QList<int> TableImpl::fieldList(const QString &names) const
{
    QList<int> result;
    // "a;b;;c" gives the indexes of a, b and c. Empty and blank parts are skipped, order and
    // duplicates are kept, and an unknown name throws.
    for (const QString &name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!name.trimmed().isEmpty())
            result << requireField(name);
    }
    return result;
}

const Row *TableImpl::currentRow() const
{
    // m_pos indexes the loaded window m_rows, not the whole table; any position outside that
    // window gives null.
    if (m_pos < 0 || m_pos >= int(m_rows.size()))
        return nullptr;
    return &m_rows[size_t(m_pos)];
}

QVariant TableImpl::cellValue(const Row &row, int field) const
{
    const Cell &c = row.cells[size_t(field)];
    const FieldType type = m_fields[size_t(field)].def.type;
    // The result depends on both the stored kind and the declared type. An Int cell in a Logical
    // field gives a bool, in Alpha or Memo it gives text, and in other non-integer types a double.
    switch (c.kind) {
    case Cell::Null:
        return QVariant();
    case Cell::Int:
        switch (type) {
        case FieldType::Short:
        case FieldType::Long:
        case FieldType::AutoInc:
            return int(c.integer);
        case FieldType::Logical:
            return c.integer != 0;
        case FieldType::Alpha:
        case FieldType::Memo:
            return QString::number(c.integer);
        default:
            return double(c.integer);
        }
    case Cell::Real:
        switch (type) {
        case FieldType::Short:
        case FieldType::Long:
        case FieldType::AutoInc:
            // llround rounds halves away from zero, so 2.5 stored in an integer field reads as 3
            // and -2.5 as -3.
            return int(std::llround(c.real));
        case FieldType::Logical:
            return c.real != 0;
        case FieldType::Alpha:
        case FieldType::Memo:
            // 15 significant digits, so a real shown in a text field keeps its precision without
            // trailing noise.
            return QString::number(c.real, 'g', 15);
        default:
            return c.real;
        }
    case Cell::Text: {
        // Empty stored text reads as null, whatever the field type.
        if (c.length == 0)
            return QVariant();
        const QString text = QString::fromUtf8(row.bytes.data() + c.offset, qsizetype(c.length));
        if (storage::isTextType(type))
            return text;
        return storage::toFieldValue(text, type);
    }
    case Cell::Blob:
        return QByteArray(row.bytes.data() + c.offset, qsizetype(c.length));
    }
    return QVariant();
}

// A fast path, used only for stored fields outside edit mode. It reads the probe row while
// calculations run and otherwise the current row. A null return tells the caller to fall back to
// valueOf, and *row is set only on success.
const Cell *TableImpl::storedCell(int field, const Row **row) const
{
    if (field < 0 || field >= m_storedCount || m_editing)
        return nullptr;
    const Row *r = m_probe ? m_probe : currentRow();
    if (!r)
        return nullptr;
    *row = r;
    return &r->cells[size_t(field)];
}

QVariant TableImpl::valueOf(int field)
{
    // Values come from three sources in priority order: the probe row set by runOnCalcFields, then
    // the edit buffer, then the current row.
    if (field < 0 || field >= int(m_fields.size()))
        throw DbError(ErrorCode::NoSuchField, QStringLiteral("Field index out of range"));
    if (m_probe) {
        if (field < m_storedCount)
            return cellValue(*m_probe, field);
        // While OnCalcFields runs, extras are read as they stand rather than computed again from
        // inside the callback.
        if (m_state != TableState::CalcFields)
            ensureExtras(*m_probe);
        // A probe row whose extras were never filled reads as null.
        return m_probe->extras.empty() ? QVariant()
                                       : m_probe->extras[size_t(field - m_storedCount)];
    }
    if (m_editing) {
        // The stale flag is cleared before computing, so a read of an extra from inside
        // OnCalcFields does not start the computation again.
        if (field >= m_storedCount && m_editExtrasStale) {
            m_editExtrasStale = false;
            computeEditExtras();
        }
        return m_edit[size_t(field)];
    }
    if (!isOpen())
        return QVariant();
    // const_cast is used because ensureExtras caches computed extras inside the row itself.
    Row *row = const_cast<Row *>(currentRow());
    if (!row)
        return QVariant();
    if (field < m_storedCount)
        return cellValue(*row, field);
    ensureExtras(*row);
    return row->extras[size_t(field - m_storedCount)];
}

void TableImpl::setValueOf(int field, const QVariant &value, bool force)
{
    if (field < 0 || field >= int(m_fields.size()))
        throw DbError(ErrorCode::NoSuchField, QStringLiteral("Field index out of range"));
    const FieldInfo &info = m_fields[size_t(field)];
    const bool extra = field >= m_storedCount;
    // During calculation only calculated extras can be set. The converted value goes into the
    // probe row's extras, or into the edit buffer at the field's full index.
    if (m_state == TableState::CalcFields) {
        if (!extra || !info.calculated)
            throw DbError(ErrorCode::NotInEditMode,
                          QStringLiteral("Field '") + info.def.name +
                              QStringLiteral("' cannot be modified while calculating"));
        bool ok = true;
        const QVariant v = storage::toFieldValue(value, info.def.type, info.def.size, &ok);
        if (m_probe)
            m_probe->extras[size_t(field - m_storedCount)] = v;
        else
            m_edit[size_t(field)] = v;
        return;
    }
    // Setting a value needs both an active edit buffer and the Edit or Insert state.
    if (!m_editing || (m_state != TableState::Edit && m_state != TableState::Insert))
        throw DbError(ErrorCode::NotInEditMode,
                      QStringLiteral("Dataset not in edit or insert mode (") + displayName() +
                          QLatin1Char(')'));
    // force skips both read-only checks, which makes extra fields writable too; the type
    // conversion still applies.
    if (!force) {
        if (extra)
            throw DbError(ErrorCode::ReadOnly, QStringLiteral("Field '") + info.def.name +
                                                   QStringLiteral("' cannot be modified"));
        if (info.readOnly)
            throw DbError(ErrorCode::ReadOnly, QStringLiteral("Field '") + info.def.name +
                                                   QStringLiteral("' cannot be modified"));
    }
    bool ok = true;
    QVariant v = storage::toFieldValue(value, info.def.type, info.def.size, &ok);
    // A value the field type cannot hold throws and leaves the edit buffer unchanged.
    if (!ok)
        throw DbError(ErrorCode::General, QStringLiteral("'") + value.toString() +
                                              QStringLiteral("' is not a valid value for field '") +
                                              info.def.name + QLatin1Char('\''));
    m_edit[size_t(field)] = std::move(v);
    m_modified = true;
    // Lookup and calculated values follow when they are read: a record layer writing every
    // field of a row would otherwise run every lookup once per field.
    m_editExtrasStale = m_storedCount < int(m_fields.size());
    // Each successful set sends dataChanged, or marks it pending while controls are disabled.
    emitData();
}

void TableImpl::ensureExtras(Row &row)
{
    // Extras are computed once per row. extrasDone is set before the lookups, so a read from
    // within OnCalcFields finds the row already marked.
    const int extras = int(m_fields.size()) - m_storedCount;
    if (extras <= 0 || row.extrasDone)
        return;
    row.extras.assign(size_t(extras), QVariant());
    row.extrasDone = true;
    for (int i = m_storedCount; i < int(m_fields.size()); ++i) {
        const FieldInfo &info = m_fields[size_t(i)];
        // A lookup whose table is missing or closed stays null. Otherwise this row's key values
        // are matched against the lookup table's key fields, and that table's result field is
        // returned.
        if (!info.lookup || !info.lookupTable || !info.lookupTable->isOpen())
            continue;
        QVariantList keys;
        for (int k : info.keyFieldIndexes)
            keys << cellValue(row, k);
        TableImpl *other = info.lookupTable->d.get();
        const QList<int> keyFields = other->fieldList(info.lookupKeyFields);
        const int result = other->requireField(info.resultField);
        row.extras[size_t(i - m_storedCount)] = other->lookupValue(keyFields, keys, result);
    }
    // The callback runs last, with this row as the probe, so calculated fields can use the lookup
    // values just filled in.
    runOnCalcFields(&row);
}

void TableImpl::computeEditExtras()
{
    // Does the same as ensureExtras but over the edit buffer. Calculated values come from
    // OnCalcFields writing into m_edit while no probe is set.
    for (int i = m_storedCount; i < int(m_fields.size()); ++i) {
        const FieldInfo &info = m_fields[size_t(i)];
        if (!info.lookup || !info.lookupTable || !info.lookupTable->isOpen())
            continue;
        QVariantList keys;
        for (int k : info.keyFieldIndexes)
            keys << m_edit[size_t(k)];
        TableImpl *other = info.lookupTable->d.get();
        m_edit[size_t(i)] = other->lookupValue(other->fieldList(info.lookupKeyFields), keys,
                                               other->requireField(info.resultField));
    }
    runOnCalcFields(nullptr);
}

// Runs OnCalcFields in the calculated-fields state over `probe` (nullptr: the edit buffer),
// putting the state back also when the callback raises.
void TableImpl::runOnCalcFields(Row *probe)
{
    if (!m_onCalc)
        return;
    // The state and probe are saved and restored around the callback, so nested calls put back
    // whatever was there before them.
    const TableState saved = m_state;
    Row *savedProbe = m_probe;
    m_probe = probe;
    m_state = TableState::CalcFields;
    try {
        m_onCalc(*q);
    } catch (...) {
        m_state = saved;
        m_probe = savedProbe;
        throw;
    }
    m_state = saved;
    m_probe = savedProbe;
}

// --- Order and base condition -----------------------------------------------------------------

void TableImpl::resolveOrder()
{
    // The order comes from the field list if one is set, else from the index name, else from the
    // primary key; with none of these the order has no fields.
    Order order;
    auto fromIndex = [&](const IndexDef &ix) {
        order.fields.clear();
        for (const QString &name : ix.fields)
            order.fields << OrderField{requireField(name),
                                       ix.options.testFlag(IndexOption::CaseInsensitive)};
        order.descending = ix.options.testFlag(IndexOption::Descending);
        order.unique =
            ix.options.testFlag(IndexOption::Primary) || ix.options.testFlag(IndexOption::Unique);
    };
    QList<IndexDef> all;
    if (m_def.hasPrimaryKey())
        all << m_def.primaryIndex();
    all << m_def.secondaryIndexes();

    if (!m_indexFieldNames.trimmed().isEmpty()) {
        const QList<int> wanted = fieldList(m_indexFieldNames);
        const IndexDef *best = nullptr;
        // The best match is the shortest index whose leading fields are the wanted ones in the
        // same order. For example, wanting [Name] with indexes (Name, City) and (Name) picks
        // (Name). On a tie the first candidate stays.
        for (const IndexDef &ix : all) {
            if (ix.fields.size() < wanted.size())
                continue;
            bool match = true;
            for (int i = 0; i < wanted.size() && match; ++i)
                match = fieldIndexOf(ix.fields.at(i)) == wanted.at(i);
            if (match && (!best || ix.fields.size() < best->fields.size()))
                best = &ix;
        }
        if (best) {
            fromIndex(*best);
        } else {
            // With no matching index, the fields are ordered as listed: ascending, case-sensitive
            // and not unique.
            for (int f : wanted)
                order.fields << OrderField{f, false};
        }
    } else if (!m_indexName.isEmpty()) {
        const IndexDef *found = nullptr;
        for (const IndexDef &ix : all) {
            if (ix.name.compare(m_indexName, Qt::CaseInsensitive) == 0) {
                found = &ix;
                break;
            }
        }
        // Throwing before m_order is assigned keeps the previous order in force.
        if (!found)
            throw DbError(ErrorCode::NoSuchIndex, QStringLiteral("Index does not exist. Index: ") +
                                                      m_indexName + QStringLiteral(" (") +
                                                      displayName() + QLatin1Char(')'));
        fromIndex(*found);
    } else if (m_def.hasPrimaryKey()) {
        fromIndex(m_def.primaryIndex());
    }
    m_order = order;
}

void TableImpl::parseFilter()
{
    // The old expression is reset first, so a parse that throws leaves no filter expression
    // behind.
    m_filterExpr.reset();
    m_filterInSql = false;
    if (m_filterText.trimmed().isEmpty())
        return;
    QList<FieldDef> defs;
    for (const FieldInfo &info : m_fields)
        defs << info.def;
    m_filterExpr =
        std::make_unique<filter::Expression>(filter::Expression::parse(m_filterText, defs));
    if (m_filterExpr->isEmpty()) {
        m_filterExpr.reset();
        return;
    }
    // The filter can run in SQL only if every field it references is stored; a single extra field
    // moves the whole filter into memory.
    m_filterInSql = true;
    for (int f : m_filterExpr->referencedFields()) {
        if (f >= m_storedCount)
            m_filterInSql = false;
    }
}

QString TableImpl::orderExpr(int i) const
{
    const OrderField &f = m_order.fields.at(i);
    // Builds the SQL key expression for the i-th order field, folding case when that index is
    // case-insensitive.
    return storage::keyExpression(m_fields[size_t(f.field)].def, f.caseInsensitive);
}

int TableImpl::keyCompare(const QVariant &a, const QVariant &b, const OrderField &f) const
{
    // Both values are first converted to the field's type. Text is compared by
    // storage::compareText. Anything else is compared as a number, with null mapped to
    // NullKeyNumber so nulls always sort at one fixed place. The result is -1, 0 or 1.
    const FieldDef &def = m_fields[size_t(f.field)].def;
    const QVariant va = storage::toFieldValue(a, def.type);
    const QVariant vb = storage::toFieldValue(b, def.type);
    if (storage::isTextType(def.type))
        return storage::compareText(va.toString(), vb.toString(), f.caseInsensitive);
    const double da = va.isValid() ? va.toDouble() : storage::NullKeyNumber;
    const double db = vb.isValid() ? vb.toDouble() : storage::NullKeyNumber;
    return da < db ? -1 : (da > db ? 1 : 0);
}

void TableImpl::clearStatements()
{
    // Both statement caches are finalized and emptied, because their SQL depends on the base
    // condition.
    for (auto &[key, st] : m_statements)
        sqlite3_finalize(st);
    m_statements.clear();
    for (auto &[key, st] : m_locateStatements)
        sqlite3_finalize(st);
    m_locateStatements.clear();
}

void TableImpl::finalizeStatements()
{
    clearStatements();
    // The four fixed statements are finalized as well and set to null, so the next use has to
    // prepare them again; finalizing a null statement is a no-op in SQLite.
    for (sqlite3_stmt **st : {&m_insertStmt, &m_updateStmt, &m_deleteStmt, &m_readStmt}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
}

void TableImpl::syncRoute()
{
    // When the connection's route generation moves on, every prepared statement is stale. They are
    // all finalized and the new generation is recorded.
    if (m_conn && m_conn->routeGeneration() != m_routeGen) {
        finalizeStatements();
        m_routeGen = m_conn->routeGeneration();
    }
}

void TableImpl::rebuildBase()
{
    // Builds two WHERE conditions: m_base[0] applies the filter only while Filtered is on, and
    // m_base[1] always applies it. Each joins link, range and filter terms with AND, and its binds
    // follow the order of its placeholders.
    clearStatements();
    m_firstValid = false;
    const int n = int(m_order.fields.size());

    // master link
    m_linkActive = false;
    m_linkCount = 0;
    m_masterFieldIdx.clear();
    m_linkFieldIdx.clear();
    m_linkOnOrder = true;
    // The link is active only when there is a master, it is open, and the master field list is not
    // blank.
    if (m_master && m_master->isOpen() && !m_masterFields.trimmed().isEmpty()) {
        TableImpl *master = m_master->d.get();
        m_masterFieldIdx = master->fieldList(m_masterFields);
        const int k = int(m_masterFieldIdx.size());
        // Master field i is matched to the i-th order field. For example, two master fields and a
        // three-field order tie the detail's first two order fields to the master's values.
        if (k <= n) {
            for (int i = 0; i < k; ++i)
                m_linkFieldIdx << m_order.fields.at(i).field;
        } else {
            // No order to link on: the fields of the same names.
            m_linkOnOrder = false;
            for (int i : m_masterFieldIdx)
                m_linkFieldIdx << requireField(master->m_fields[size_t(i)].def.name);
        }
        m_linkCount = k;
        m_linkActive = true;
    }

    // pinned prefix from the range
    int rangeEq = 0;
    QVariantList pinned;
    if (m_rangeActive) {
        // rangeEq counts the leading fields where start equals end. For example, start (5, 'A')
        // and end (5, 'M') give rangeEq 1: field 0 is pinned to 5 and field 1 is bounded.
        const int common = int(std::min({m_rangeStart.size(), m_rangeEnd.size(), qsizetype(n)}));
        while (rangeEq < common && keyCompare(m_rangeStart.at(rangeEq), m_rangeEnd.at(rangeEq),
                                              m_order.fields.at(rangeEq)) == 0)
            ++rangeEq;
    }

    for (int variant = 0; variant < 2; ++variant) {
        Base &base = m_base[variant];
        base = Base();
        QStringList parts;
        if (m_linkActive) {
            for (int i = 0; i < m_linkCount; ++i) {
                const int f = m_linkFieldIdx.at(i);
                const bool ci = m_linkOnOrder && m_order.fields.at(i).caseInsensitive;
                parts << (m_linkOnOrder ? orderExpr(i)
                                        : storage::keyExpression(m_fields[size_t(f)].def, ci)) +
                             QStringLiteral(" = ?");
                // linkBinds records where each link value sits among the binds, so
                // updateLinkValues can refresh the values without rebuilding the SQL.
                base.linkBinds.push_back(int(base.binds.size()));
                base.binds.push_back(BaseBind{QVariant(), m_fields[size_t(f)].def.type, true});
            }
        }
        if (m_rangeActive && n > 0) {
            const bool desc = m_order.descending;
            for (int i = 0; i < rangeEq; ++i) {
                parts << orderExpr(i) + QStringLiteral(" = ?");
                base.binds.push_back(BaseBind{m_rangeStart.at(i),
                                              m_fields[size_t(m_order.fields.at(i).field)].def.type,
                                              true});
            }
            auto bound = [&](const QVariantList &values, bool lower) {
                const int m = int(std::min(values.size(), qsizetype(n)));
                // A bound that is no longer than the pinned part adds nothing.
                if (m <= rangeEq)
                    return;
                // In index order the start is the lower end; a descending index turns it round.
                const QString op = (lower != desc) ? QStringLiteral(">=") : QStringLiteral("<=");
                QStringList exprs;
                for (int i = rangeEq; i < m; ++i)
                    exprs << orderExpr(i);
                // The leading field alone lets the index seek; the row value is the exact bound.
                parts << orderExpr(rangeEq) + QLatin1Char(' ') + op + QStringLiteral(" ?");
                base.binds.push_back(
                    BaseBind{values.at(rangeEq),
                             m_fields[size_t(m_order.fields.at(rangeEq).field)].def.type, true});
                // With start (5, 'A', 3) and rangeEq 1, this adds "f1 >= ?" and "(f1, f2) >= (?,
                // ?)", bound to 'A', then 'A' and 3.
                if (m - rangeEq > 1) {
                    QStringList marks;
                    for (int i = rangeEq; i < m; ++i) {
                        marks << QStringLiteral("?");
                        base.binds.push_back(
                            BaseBind{values.at(i),
                                     m_fields[size_t(m_order.fields.at(i).field)].def.type, true});
                    }
                    parts << QStringLiteral("(") + exprs.join(QStringLiteral(", ")) +
                                 QStringLiteral(") ") + op + QStringLiteral(" (") +
                                 marks.join(QStringLiteral(", ")) + QLatin1Char(')');
                }
            };
            bound(m_rangeStart, true);
            bound(m_rangeEnd, false);
        }
        const bool filterOn = variant == 1 || m_filtered;
        if (filterOn) {
            if (m_filterExpr && m_filterInSql) {
                QVariantList binds;
                const QString sql = m_filterExpr->toSql(
                    [this](int i) {
                        return storage::quoteIdentifier(m_fields[size_t(i)].def.name);
                    },
                    binds);
                // The filter's own binds are typed Alpha and carry false as their third member,
                // unlike the link and range binds.
                parts << QLatin1Char('(') + sql + QLatin1Char(')');
                for (const QVariant &v : binds)
                    base.binds.push_back(BaseBind{v, FieldType::Alpha, false});
            }
            // Rows need filtering in memory when the expression references extras, or when an
            // OnFilterRecord callback is set.
            base.memoryFilter = (m_filterExpr && !m_filterInSql) || bool(m_onFilter);
        }
        base.sql = parts.join(QStringLiteral(" AND "));
    }

    // the pinned prefix: fields every row of the set shares
    m_pinned = 0;
    m_pinnedValues.clear();
    if (m_linkActive && m_linkOnOrder)
        m_pinned = m_linkCount;
    if (rangeEq > m_pinned) {
        m_pinned = rangeEq;
    }
    // The bind values are refreshed from the master first, so the pinned values below copy the
    // master's current values. m_pinnedValues is empty at this point, so nothing is written into
    // it yet.
    updateLinkValues();
    // Pinned fields within the link take the master's values; any further pinned fields take the
    // range start.
    for (int i = 0; i < m_pinned; ++i) {
        if (m_linkActive && m_linkOnOrder && i < m_linkCount)
            m_pinnedValues << m_base[0].binds[size_t(m_base[0].linkBinds[size_t(i)])].value;
        else
            m_pinnedValues << m_rangeStart.at(i);
    }
}

void TableImpl::updateLinkValues()
{
    // Copies the master's current values into both conditions' link binds and the pinned prefix
    // without touching the SQL. valueOf is used, so a master in edit mode supplies its edit-buffer
    // values.
    if (!m_linkActive)
        return;
    m_firstValid = false;
    TableImpl *master = m_master->d.get();
    for (int i = 0; i < m_linkCount; ++i) {
        const QVariant v = master->valueOf(m_masterFieldIdx.at(i));
        for (Base &base : m_base)
            base.binds[size_t(base.linkBinds[size_t(i)])].value = v;
        if (m_linkOnOrder && i < m_pinnedValues.size())
            m_pinnedValues[i] = v;
    }
}

// --- Table ---------------------------------------------------------------------------------------

Table::Table(QObject *parent) : QObject(parent), d(std::make_unique<TableImpl>(this)) {}

Table::~Table() = default;

void Table::setDatabaseName(const QString &folder)
{
    d->m_databaseName = folder;
}

QString Table::databaseName() const
{
    return d->m_databaseName;
}

void Table::setTableName(const QString &fileName)
{
    d->m_tableName = fileName;
}

QString Table::tableName() const
{
    return d->m_tableName;
}

QString Table::filePath() const
{
    // While open, this is the path in use. While closed, resolvedPath is computed and can throw
    // DbError, which exists catches.
    if (d->isOpen())
        return d->m_path;
    return d->resolvedPath();
}

void Table::setReadOnly(bool readOnly)
{
    d->m_readOnly = readOnly;
}
bool Table::readOnly() const
{
    return d->m_readOnly;
}
void Table::setExclusive(bool exclusive)
{
    d->m_exclusive = exclusive;
}
bool Table::exclusive() const
{
    return d->m_exclusive;
}

void Table::setReadBatch(bool on)
{
    // A batch is created only while the table is open, so turning it on while closed has no
    // effect, and close drops it again.
    if (!on)
        d->m_readBatch.reset();
    else if (d->isOpen() && !d->m_readBatch)
        d->m_readBatch = std::make_unique<storage::ReadBatch>(d->m_conn);
}

bool Table::readBatch() const
{
    return d->m_readBatch != nullptr;
}

void Table::open()
{
    d->open();
}

bool Table::tryOpen(int *errorCode, QString *message)
{
    // A wrapper that does not throw: success reports code 0 and an empty message, and DbError and
    // std::exception are turned into a code and a message.
    try {
        d->open();
        if (errorCode)
            *errorCode = 0;
        if (message)
            message->clear();
        return true;
    } catch (const DbError &e) {
        if (errorCode)
            *errorCode = e.code();
        if (message)
            *message = e.message();
    } catch (const std::exception &e) {
        if (errorCode)
            *errorCode = ErrorCode::General;
        if (message)
            *message = QString::fromLocal8Bit(e.what());
    }
    return false;
}

void Table::close()
{
    // Closing a closed table does nothing. The closed, state and scroll signals follow the actual
    // close, so details get the usual scroll notification.
    if (!d->isOpen())
        return;
    d->m_readBatch.reset();
    d->close();
    emit closed();
    d->emitState();
    d->notifyDetails();
}
bool Table::isOpen() const
{
    return d->isOpen();
}

bool Table::exists() const
{
    try {
        return QFileInfo(d->resolvedPath()).isFile();
    } catch (const DbError &) {
        return false; // a name with a folder part inside a folder is no table
    }
}

TableState Table::state() const
{
    return d->m_state;
}
const TableDef &Table::definition() const
{
    return d->m_def;
}

void Table::createTable(const QString &filePath, const TableDef &def)
{
    storage::createTableFile(filePath, def);
}

int Table::fieldCount() const
{
    // While closed, only the added calculated and lookup fields are counted.
    return d->isOpen() ? int(d->m_fields.size()) : int(d->m_extraFields.size());
}

Field Table::field(int index)
{
    if (index < 0 || index >= int(d->m_fields.size()))
        throw DbError(ErrorCode::NoSuchField,
                      QStringLiteral("Field index %1 out of range (").arg(index) +
                          d->displayName() + QLatin1Char(')'));
    // The returned Field holds a raw TableImpl pointer and an index, which stay meaningful only as
    // long as m_fields keeps its layout.
    return Field(d.get(), index);
}

Field Table::fieldByName(const QString &name)
{
    return Field(d.get(), d->requireField(name));
}

std::optional<Field> Table::findField(const QString &name)
{
    const int i = d->fieldIndexOf(name.trimmed());
    if (i < 0)
        return std::nullopt;
    return Field(d.get(), i);
}

QStringList Table::fieldNames() const
{
    QStringList names;
    for (const FieldInfo &info : d->m_fields)
        names << info.def.name;
    return names;
}

void Table::addCalculatedField(const FieldDef &def)
{
    // Fields can only be added while closed. They are placed after the stored fields the next time
    // the field list is built, and are always read-only.
    if (d->isOpen())
        throw DbError(ErrorCode::General, QStringLiteral("Cannot add a field to an open dataset"));
    FieldInfo info;
    info.def = def;
    info.calculated = true;
    info.readOnly = true;
    d->m_extraFields.push_back(info);
}

void Table::setOnCalcFields(std::function<void(Table &)> callback)
{
    d->m_onCalc = std::move(callback);
    // Cached extras of the loaded rows are marked stale, so the next read runs the new callback.
    for (Row &row : d->m_rows)
        row.extrasDone = false;
}

void Table::addLookupField(const FieldDef &def, const QString &keyFields, Table *lookupTable,
                           const QString &lookupKeyFields, const QString &resultField)
{
    if (d->isOpen())
        throw DbError(ErrorCode::General, QStringLiteral("Cannot add a field to an open dataset"));
    FieldInfo info;
    info.def = def;
    info.lookup = true;
    info.readOnly = true;
    // The key field names here are split now. The lookup table's key and result field names are
    // resolved against that table each time a value is computed.
    info.keyFields = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    info.lookupTable = lookupTable;
    info.lookupKeyFields = lookupKeyFields;
    info.resultField = resultField;
    d->m_extraFields.push_back(info);
}

// Switches the order to an index name or a field list (one of them empty), keeping the
// current row; on a bad name or list the previous order stays.
void Table::setOrder(const QString &name, const QString &fields)
{
    const QString oldName = d->m_indexName;
    const QString oldFields = d->m_indexFieldNames;
    d->m_indexName = name;
    d->m_indexFieldNames = fields;
    if (!d->isOpen())
        return;
    // A failed mode check throws after the names were already changed; the rollback below covers
    // only resolveOrder.
    d->checkBrowseMode();
    const Row *cur = d->currentRow();
    // The current row is remembered by rowid, because its window position means nothing under the
    // new order.
    const qint64 keep = cur ? cur->rowid : -1;
    try {
        d->resolveOrder();
    } catch (...) {
        d->m_indexName = oldName;
        d->m_indexFieldNames = oldFields;
        throw;
    }
    // The range values matched the old order's fields, so the range is dropped.
    d->m_rangeActive = false;
    d->rebuildBase();
    Row row;
    // The row is read again and placed by its key in the new order; if it is gone, the cursor goes
    // to the first row.
    if (keep >= 0 && d->readById(keep, row, 0, true))
        d->positionAt(d->keyOf(row), true);
    else
        d->firstInternal();
    d->emitRows();
    d->emitScroll();
}

void Table::setIndexName(const QString &name)
{
    setOrder(name, QString());
}

QString Table::indexName() const
{
    return d->m_indexName;
}

void Table::setIndexFieldNames(const QString &fields)
{
    setOrder(QString(), fields);
}

QString Table::indexFieldNames() const
{
    return d->m_indexFieldNames;
}

QList<IndexDef> Table::indexDefs() const
{
    QList<IndexDef> result;
    // The primary index comes first when there is one, followed by the secondary indexes.
    if (d->m_def.hasPrimaryKey())
        result << d->m_def.primaryIndex();
    result << d->m_def.secondaryIndexes();
    return result;
}

QStringList Table::activeIndexFields() const
{
    QStringList names;
    for (const OrderField &f : d->m_order.fields)
        names << d->m_fields[size_t(f.field)].def.name;
    return names;
}

void Table::first()
{
    d->checkOpen();
    d->checkBrowseMode();
    d->firstCached();
    d->emitScroll();
}

void Table::last()
{
    d->checkOpen();
    d->checkBrowseMode();
    d->lastInternal();
    d->emitScroll();
}

void Table::next()
{
    d->checkOpen();
    d->checkBrowseMode();
    // next and prior send afterScroll only when the cursor actually moved.
    if (d->nextInternal())
        d->emitScroll();
}

void Table::prior()
{
    d->checkOpen();
    d->checkBrowseMode();
    if (d->priorInternal())
        d->emitScroll();
}

int Table::moveBy(int distance)
{
    d->checkOpen();
    d->checkBrowseMode();
    int moved = 0;
    // Steps one row at a time and stops at either end. The signed count of steps is returned:
    // moveBy(5) with three rows after the current one returns 3. One scroll signal covers the
    // whole move.
    while (distance > 0 && d->nextInternal()) {
        --distance;
        ++moved;
    }
    while (distance < 0 && d->priorInternal()) {
        ++distance;
        --moved;
    }
    if (moved != 0)
        d->emitScroll();
    return moved;
}

bool Table::bof() const
{
    // A closed table reports both bof and eof, and isEmpty as well.
    return !d->isOpen() || d->m_bof;
}
bool Table::eof() const
{
    return !d->isOpen() || d->m_eof;
}

bool Table::isEmpty() const
{
    return !d->isOpen() || d->m_rows.empty();
}

int Table::recordCount() const
{
    d->checkOpen();
    return d->countRows(0);
}

int Table::recNo() const
{
    if (!d->isOpen())
        return -1;
    return d->recNoInternal();
}

void Table::setRecNo(int recNo)
{
    d->checkOpen();
    d->checkBrowseMode();
    // recNo is 1-based, and any value at or below 1 goes to the first row.
    if (recNo <= 1) {
        d->firstInternal();
        d->m_bof = false;
        d->emitScroll();
        return;
    }
    // With a memory filter, row numbers can only be counted by walking from the first row.
    if (d->memoryFilter(0)) {
        d->firstInternal();
        for (int i = 1; i < recNo && d->nextInternal(); ++i) {
        }
        d->emitScroll();
        return;
    }
    // Otherwise a single query skips recNo-1 rows and loads a window of up to 128. Pinned fields
    // are left out of ORDER BY because every row shares them, and rowid comes last so the order is
    // total.
    sqlite3_stmt *st = d->statement(quint64(1) << 60, [this] {
        return QStringLiteral("SELECT ") + d->m_columnList + QStringLiteral(" FROM ") +
               d->m_conn->dataTable() +
               (d->m_base[0].sql.isEmpty() ? QString()
                                           : QStringLiteral(" WHERE ") + d->m_base[0].sql) +
               QStringLiteral(" ORDER BY ") +
               [this] {
                   QStringList parts;
                   // The same direction applies to every term, rowid included, so ties break the
                   // way the index runs.
                   const QString dir = d->m_order.descending ? QStringLiteral(" DESC") : QString();
                   for (int i = d->m_pinned; i < d->m_order.fields.size(); ++i)
                       parts << d->orderExpr(i) + dir;
                   parts << QStringLiteral("rowid") + dir;
                   return parts.join(QStringLiteral(", "));
               }() +
               QStringLiteral(" LIMIT ? OFFSET ?");
    });
    // bindBase returns the next free parameter index, so LIMIT and OFFSET follow the base binds.
    int pos = d->bindBase(st, 0);
    sqlite3_bind_int(st, pos++, 128);
    sqlite3_bind_int(st, pos, recNo - 1);
    TableImpl::FetchResult res;
    d->stepRows(st, res.rows);
    // An offset past the end gives no rows, and the cursor goes to the last row.
    if (res.rows.empty()) {
        d->lastInternal();
    } else {
        // Fewer than 128 rows means the end of the set was reached; moreBefore is true because
        // rows were skipped.
        res.end = res.rows.size() < 128;
        d->setWindow(std::move(res), false, false);
        d->m_moreBefore = true;
    }
    d->emitScroll();
}

void Table::refresh()
{
    d->checkOpen();
    d->checkBrowseMode();
    const Row *cur = d->currentRow();
    if (!cur) {
        d->firstInternal();
    } else {
        const KeyPos oldKey = d->keyOf(*cur);
        Row row;
        // When the row was deleted, placing at its old key lands on the row that follows it.
        const bool placed = d->readById(cur->rowid, row, 0, true)
                                ? d->positionAt(d->keyOf(row), true)
                                : d->positionAt(oldKey, true);
        // The row and every one after it are gone: the last row left, or none.
        if (!placed)
            d->lastInternal();
    }
    // Details re-read their rows too, even when this record stayed the same.
    if (d->m_disabled > 0)
        d->m_forceScroll = true;
    d->emitRows();
    d->emitData();
    d->emitScroll();
}

Bookmark Table::bookmark() const
{
    // A bookmark is the rowid of the current row; in Insert mode or with no row it is -1.
    if (!d->isOpen() || d->m_state == TableState::Insert)
        return -1;
    const Row *cur = d->currentRow();
    return cur ? cur->rowid : -1;
}

bool Table::bookmarkValid(Bookmark bookmark) const
{
    if (!d->isOpen() || bookmark < 0)
        return false;
    Row row;
    return d->readById(bookmark, row, 0, true);
}

void Table::gotoBookmark(Bookmark bookmark)
{
    d->checkOpen();
    d->checkBrowseMode();
    Row row;
    // Unknown or negative bookmarks throw RecordNotFound, and the cursor stays where it was.
    if (bookmark < 0 || !d->readById(bookmark, row, 0, true))
        throw DbError(ErrorCode::RecordNotFound,
                      QStringLiteral("Record not found (") + d->displayName() + QLatin1Char(')'));
    d->positionAt(d->keyOf(row), true);
    d->emitScroll();
}

void Table::disableControls()
{
    // Calls nest. The record mark is taken only at the outermost call, so the comparison later is
    // against where the cursor stood before the first disable.
    if (d->m_disabled++ == 0) {
        d->m_disabledMark = d->recordMark();
        d->m_forceScroll = false;
    }
}

void Table::enableControls()
{
    // Extra enable calls are ignored; pending signals are replayed only when the count returns to
    // zero.
    if (d->m_disabled == 0)
        return;
    if (--d->m_disabled > 0)
        return;
    // Moves that came back to where they started (a grid reading rows around the current
    // one) are no scroll: the controls and the details stay as they are.
    if (d->m_pendingScroll && !d->m_forceScroll && d->sameRecord(d->m_disabledMark))
        d->m_pendingScroll = false;
    // Pending signals are replayed in the order rows, state, data, then scroll. Details are
    // notified only if the table is still open.
    d->m_forceScroll = false;
    d->m_disabledMark = TableImpl::RecordMark();
    if (d->m_pendingRows) {
        d->m_pendingRows = false;
        emit rowsChanged();
    }
    if (d->m_pendingState) {
        d->m_pendingState = false;
        emit stateChanged();
    }
    if (d->m_pendingData) {
        d->m_pendingData = false;
        emit dataChanged();
    }
    if (d->m_pendingScroll) {
        d->m_pendingScroll = false;
        emit afterScroll();
        if (d->isOpen())
            d->notifyDetails();
    }
}

bool Table::controlsDisabled() const
{
    return d->m_disabled > 0;
}

bool Table::findKey(const QVariantList &values)
{
    d->checkOpen();
    d->checkBrowseMode();
    // A key search needs an active order; any values beyond the order's field count are dropped.
    if (d->m_order.fields.isEmpty())
        throw DbError(ErrorCode::NoSuchIndex,
                      QStringLiteral("No index is active (") + d->displayName() + QLatin1Char(')'));
    KeyPos key;
    key.values = values.mid(0, d->m_order.fields.size());
    key.checkPins = true;
    TableImpl::FetchResult res = d->fetch(false, &key, true, 16, 0);
    if (res.rows.empty())
        return false;
    const Row &found = res.rows.front();
    // The first row read from the key must equal every given value. A shorter key matches on the
    // leading fields only, and on a miss the cursor does not move.
    for (int i = 0; i < key.values.size(); ++i) {
        if (d->keyCompare(d->cellValue(found, d->m_order.fields.at(i).field), key.values.at(i),
                          d->m_order.fields.at(i)) != 0)
            return false;
    }
    d->setWindow(std::move(res), false, false);
    d->m_moreBefore = true;
    d->emitScroll();
    return true;
}

void Table::findNearest(const QVariantList &values)
{
    d->checkOpen();
    d->checkBrowseMode();
    KeyPos key;
    key.values = values.mid(0, d->m_order.fields.size());
    key.checkPins = true;
    // When positionAt places nothing, the cursor goes to the last row.
    if (!d->positionAt(key, true))
        d->lastInternal();
    d->emitScroll();
}

bool Table::locate(const QString &fields, const QVariantList &values, LocateOptions options)
{
    d->checkOpen();
    d->checkBrowseMode();
    const QList<int> list = d->fieldList(fields);
    Row found;
    // Field names are separated by semicolons, and the search uses the first base condition. On a
    // miss the cursor does not move.
    if (!d->locateRow(list, values, options, 0, found))
        return false;
    d->positionAt(d->keyOf(found), true);
    d->emitScroll();
    return true;
}

QVariant Table::lookup(const QString &keyFields, const QVariantList &values,
                       const QString &resultFields)
{
    d->checkOpen();
    const QList<int> keys = d->fieldList(keyFields);
    const QList<int> results = d->fieldList(resultFields);
    // The cursor does not move. With no result fields the answer is null; otherwise the first
    // result field is passed along with the full list.
    if (results.isEmpty())
        return QVariant();
    return d->lookupValue(keys, values, results.first(), results);
}

void Table::setRange(const QVariantList &start, const QVariantList &end)
{
    // The range is stored even while closed and is applied at the next rebuildBase. setOrder drops
    // it again.
    d->m_rangeStart = start;
    d->m_rangeEnd = end;
    d->m_rangeActive = true;
    if (!d->isOpen())
        return;
    d->checkBrowseMode();
    d->rebuildBase();
    d->firstInternal();
    d->emitRows();
    d->emitScroll();
}

void Table::cancelRange()
{
    const bool was = d->m_rangeActive;
    d->m_rangeActive = false;
    d->m_rangeStart.clear();
    d->m_rangeEnd.clear();
    // The set is rebuilt only when a range was actually active.
    if (!d->isOpen() || !was)
        return;
    d->checkBrowseMode();
    d->rebuildBase();
    d->firstInternal();
    d->emitRows();
    d->emitScroll();
}

bool Table::rangeActive() const
{
    return d->m_rangeActive;
}

void Table::setFilter(const QString &text)
{
    const QString old = d->m_filterText;
    d->m_filterText = text;
    if (!d->isOpen())
        return;
    d->checkBrowseMode();
    try {
        // If parsing fails, the old text is restored and parsed again before the error is
        // rethrown, so the previous filter stays in force.
        d->parseFilter();
    } catch (...) {
        d->m_filterText = old;
        d->parseFilter();
        throw;
    }
    d->rebuildBase();
    // With Filtered off, only the always-filtered condition changed, so the cursor stays where it
    // is.
    if (d->m_filtered) {
        d->firstInternal();
        d->emitRows();
        d->emitScroll();
    }
}

QString Table::filter() const
{
    return d->m_filterText;
}

void Table::setFiltered(bool filtered)
{
    // Setting the same value again does nothing.
    if (d->m_filtered == filtered)
        return;
    d->m_filtered = filtered;
    if (!d->isOpen())
        return;
    d->checkBrowseMode();
    d->rebuildBase();
    d->firstInternal();
    d->emitRows();
    d->emitScroll();
}

bool Table::filtered() const
{
    return d->m_filtered;
}

void Table::setOnFilterRecord(std::function<bool(Table &)> accept)
{
    d->m_onFilter = std::move(accept);
    if (!d->isOpen())
        return;
    d->checkBrowseMode();
    d->rebuildBase();
    if (d->m_filtered) {
        d->firstInternal();
        d->emitRows();
        d->emitScroll();
    }
}

// Moves to the first filter-passing row from an end or from the current row, in either
// direction, whether or not Filtered is on; false (cursor unmoved) when there is none.
bool Table::findFiltered(bool backwards, bool fromCurrent)
{
    d->checkOpen();
    d->checkBrowseMode();
    KeyPos key;
    if (fromCurrent) {
        const Row *cur = d->currentRow();
        if (!cur)
            return false;
        key = d->keyOf(*cur);
    }
    // The final argument 1 picks the second base, whose condition applies the filter whatever
    // Filtered is set to.
    TableImpl::FetchResult res = d->fetch(backwards, fromCurrent ? &key : nullptr, false, 1, 1);
    if (res.rows.empty())
        return false;
    // Placing by key rebuilds the window around the row that was found.
    d->positionAt(d->keyOf(res.rows.front()), true);
    d->emitScroll();
    return true;
}

bool Table::findFirst()
{
    return findFiltered(false, false);
}

bool Table::findLast()
{
    return findFiltered(true, false);
}

bool Table::findNext()
{
    return findFiltered(false, true);
}

bool Table::findPrior()
{
    return findFiltered(true, true);
}

void Table::setMasterSource(Table *master)
{
    // A table cannot be its own master; setting the current master again does nothing, and null
    // unlinks.
    if (master == this)
        throw DbError(ErrorCode::General, QStringLiteral("A table cannot be its own master"));
    if (master == d->m_master)
        return;
    d->attachMaster(master);
    if (!d->isOpen())
        return;
    d->checkBrowseMode();
    d->rebuildBase();
    d->firstInternal();
    d->emitRows();
    d->emitScroll();
}

Table *Table::masterSource() const
{
    return d->m_master;
}

void Table::setMasterFields(const QString &fields)
{
    // The field list is stored even while closed and is resolved against the master at the next
    // rebuildBase.
    d->m_masterFields = fields;
    if (!d->isOpen())
        return;
    d->checkBrowseMode();
    d->rebuildBase();
    d->firstInternal();
    d->emitRows();
    d->emitScroll();
}

QString Table::masterFields() const
{
    return d->m_masterFields;
}

void Table::append()
{
    d->startNewRecord(true);
}
void Table::insert()
{
    d->startNewRecord(false);
}

void Table::edit()
{
    d->checkOpen();
    // A table already in edit or insert mode is left as it is.
    if (d->m_state == TableState::Edit || d->m_state == TableState::Insert)
        return;
    d->checkWritable();
    const Row *cur = d->currentRow();
    if (!cur) {
        // As the dataset did: editing an empty set starts a new record.
        d->startNewRecord(true);
        return;
    }
    const qint64 id = cur->rowid;
    // The row is read once the lock is held: read before, another could change it in between.
    const bool took = !d->m_locks->tableWriteLocked() && !d->m_locks->recordLocked(id);
    if (took)
        d->takeRecordLock(id);
    Row fresh;
    try {
        d->readFresh(id, fresh);
    } catch (...) {
        // Only a lock taken here is released on failure; a lock that was already held stays.
        if (took)
            d->m_locks->unlockRecord(id);
        throw;
    }
    d->m_implicitLock = took;
    // Edit the row as it stands in the file now.
    Row &slot = d->m_rows[size_t(d->m_pos)];
    fresh.extrasDone = false;
    slot = std::move(fresh);
    // The edit buffer is sized to all fields. Stored values are copied now, and extras follow
    // lazily on first read.
    d->m_edit.assign(d->m_fields.size(), QVariant());
    for (int i = 0; i < d->m_storedCount; ++i)
        d->m_edit[size_t(i)] = d->cellValue(slot, i);
    d->m_editExtrasStale = d->m_storedCount < int(d->m_fields.size());
    d->m_editRowid = id;
    d->m_modified = false;
    d->m_editing = true;
    d->m_state = TableState::Edit;
    d->emitState();
    d->emitData();
}

void Table::post()
{
    d->checkOpen();
    d->post();
}

void Table::cancel()
{
    d->checkOpen();
    d->cancel();
}

void Table::deleteRecord()
{
    d->checkOpen();
    d->deleteRecord();
}

void Table::emptyTable()
{
    d->checkOpen();
    d->emptyTable();
}

void Table::setBeforePost(std::function<void(Table &)> hook)
{
    d->m_beforePost = std::move(hook);
}
void Table::setAfterPost(std::function<void(Table &)> hook)
{
    d->m_afterPost = std::move(hook);
}
void Table::setOnNewRecord(std::function<void(Table &)> hook)
{
    d->m_onNewRecord = std::move(hook);
}

void Table::lockTable()
{
    d->checkOpen();
    d->lockTable();
}

void Table::unlockTable()
{
    // Unlocking a closed table does nothing, as does asking for the table lock.
    if (d->isOpen())
        d->unlockTable();
}

void Table::askForTableLock(bool asking)
{
    if (d->isOpen() && d->m_locks)
        d->m_locks->askTableWrite(asking);
}

bool Table::tableLocked() const
{
    return d->isOpen() && d->m_locks && d->m_locks->tableWriteLocked();
}

void Table::lockRecord()
{
    d->checkOpen();
    d->lockRecord();
}

void Table::unlockRecord()
{
    d->checkOpen();
    d->unlockRecord();
}

bool Table::recordLockedHere() const
{
    // Both checks use the current row's id; a closed table or one with no current row reports
    // false.
    const qint64 id = d->isOpen() ? d->currentId() : -1;
    return id >= 0 && d->m_locks->recordLocked(id);
}

bool Table::recordLockedElsewhere() const
{
    const qint64 id = d->isOpen() ? d->currentId() : -1;
    return id >= 0 && d->m_locks->recordLockedElsewhere(id);
}

void Table::unlockAllRecords()
{
    if (!d->isOpen())
        return;
    d->m_locks->unlockAllRecords();
    // No lock taken by edit remains after this, so the implicit flag is cleared.
    d->m_implicitLock = false;
}

void Table::addIndex(const IndexDef &index)
{
    d->checkOpen();
    // changeIndexes passes the lambda the definition and the database handle.
    d->changeIndexes([&](TableDef &def, sqlite3 *db) {
        IndexDef ix = index;
        // A primary index is forced unique. Any earlier primary is removed from the definition and
        // its SQL index is dropped, the new one goes first, and keyFieldCount follows its field
        // count.
        if (ix.options.testFlag(IndexOption::Primary)) {
            ix.options |= IndexOption::Unique;
            for (qsizetype i = def.indexes.size() - 1; i >= 0; --i) {
                if (def.indexes.at(i).options.testFlag(IndexOption::Primary))
                    def.indexes.removeAt(i);
            }
            sqlite3_exec(db, "DROP INDEX IF EXISTS pk", nullptr, nullptr, nullptr);
            def.indexes.prepend(ix);
            def.keyFieldCount = int(ix.fields.size());
        } else {
            // A secondary index whose name already exists throws before anything is written.
            if (def.index(ix.name))
                throw DbError(ErrorCode::General,
                              QStringLiteral("Index already exists: ") + ix.name);
            def.indexes << ix;
        }
        const QByteArray sql = storage::createIndexSql(def, ix).toUtf8();
        const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            storage::raiseSqlite(db, rc, d->displayName());
    });
}

void Table::deleteIndex(const QString &name)
{
    d->checkOpen();
    d->changeIndexes([&](TableDef &def, sqlite3 *db) {
        // The name is matched ignoring case. Dropping a primary index clears keyFieldCount, and a
        // name that matches nothing throws NoSuchIndex.
        for (qsizetype i = 0; i < def.indexes.size(); ++i) {
            const IndexDef ix = def.indexes.at(i);
            if (ix.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const QByteArray sql = (QStringLiteral("DROP INDEX IF EXISTS ") +
                                    storage::quoteIdentifier(storage::indexSqlName(ix)))
                                       .toUtf8();
            const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                storage::raiseSqlite(db, rc, d->displayName());
            def.indexes.removeAt(i);
            if (ix.options.testFlag(IndexOption::Primary))
                def.keyFieldCount = 0;
            return;
        }
        throw DbError(ErrorCode::NoSuchIndex,
                      QStringLiteral("Index does not exist. Index: ") + name);
    });
}

void Table::deleteAllIndexes()
{
    d->checkOpen();
    d->changeIndexes([&](TableDef &def, sqlite3 *db) {
        // Walking backwards keeps removeAt from shifting entries not yet visited; the primary
        // index is kept.
        for (qsizetype i = def.indexes.size() - 1; i >= 0; --i) {
            const IndexDef ix = def.indexes.at(i);
            if (ix.options.testFlag(IndexOption::Primary))
                continue;
            const QByteArray sql = (QStringLiteral("DROP INDEX IF EXISTS ") +
                                    storage::quoteIdentifier(storage::indexSqlName(ix)))
                                       .toUtf8();
            const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                storage::raiseSqlite(db, rc, d->displayName());
            def.indexes.removeAt(i);
        }
    });
}

void Table::rebuildIndexes()
{
    d->checkOpen();
    // Damaged indexes are found by reading them before anything is written: a write
    // transaction that meets a damaged page cannot go on.
    QStringList damaged;
    // Damaged indexes are looked for only outside a transaction. Inside one the list stays empty,
    // and every index is simply dropped and created again.
    if (d->m_conn->transactionDepth() == 0)
        damaged = storage::damagedIndexes(d->m_conn->handle(), d->m_conn->definition());
    d->changeIndexes([&](TableDef &def, sqlite3 *db) {
        QList<IndexDef> all;
        if (def.hasPrimaryKey())
            all << def.primaryIndex();
        all << def.secondaryIndexes();
        if (!damaged.isEmpty()) {
            // Taken out of the schema without walking their pages, which stay unused.
            sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
            for (const QString &name : damaged) {
                sqlite3_stmt *st = nullptr;
                int rc = sqlite3_prepare_v2(
                    db, "DELETE FROM sqlite_master WHERE type = 'index' AND name = ?", -1, &st,
                    nullptr);
                if (rc == SQLITE_OK) {
                    storage::bindVariant(st, 1, name);
                    rc = sqlite3_step(st);
                    rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
                }
                sqlite3_finalize(st);
                // The schema flag is reset before raising, so a failure does not leave the schema
                // writable.
                if (rc != SQLITE_OK) {
                    sqlite3_exec(db, "PRAGMA writable_schema=RESET", nullptr, nullptr, nullptr);
                    storage::raiseSqlite(db, rc, d->displayName());
                }
            }
            sqlite3_exec(db, "PRAGMA writable_schema=RESET", nullptr, nullptr, nullptr);
        }
        for (const IndexDef &ix : all) {
            const QString name = storage::indexSqlName(ix);
            // Damaged indexes were already taken out of the schema, so they get no DROP.
            if (!damaged.contains(name)) {
                const QByteArray drop =
                    (QStringLiteral("DROP INDEX IF EXISTS ") + storage::quoteIdentifier(name))
                        .toUtf8();
                const int rc = sqlite3_exec(db, drop.constData(), nullptr, nullptr, nullptr);
                if (rc != SQLITE_OK)
                    storage::raiseSqlite(db, rc, d->displayName());
            }
            // Every index is created again, the damaged ones included.
            const QByteArray create = storage::createIndexSql(def, ix).toUtf8();
            const int rc = sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                storage::raiseSqlite(db, rc, d->displayName());
        }
    });
}

// --- Field
// -----------------------------------------------------------------------------------------

QString Field::name() const
{
    return m_table->m_fields[size_t(m_index)].def.name;
}
FieldType Field::type() const
{
    return m_table->m_fields[size_t(m_index)].def.type;
}
int Field::size() const
{
    return m_table->m_fields[size_t(m_index)].def.size;
}
int Field::index() const
{
    return m_index;
}
QString Field::displayLabel() const
{
    const FieldDef &def = m_table->m_fields[size_t(m_index)].def;
    // With no label set, the field name is shown.
    return def.displayLabel.isEmpty() ? def.name : def.displayLabel;
}
QString Field::displayFormat() const
{
    return m_table->m_fields[size_t(m_index)].def.displayFormat;
}
bool Field::visible() const
{
    return m_table->m_fields[size_t(m_index)].def.visible;
}

void Field::setVisible(bool visible)
{
    FieldInfo &info = m_table->m_fields[size_t(m_index)];
    info.def.visible = visible;
    // Each setter also records an override keyed by the lower-case name, so buildFields applies it
    // again whenever the field list is rebuilt.
    m_table->m_overrides[info.def.name.toLower()].visible = visible;
}

void Field::setDisplayLabel(const QString &label)
{
    FieldInfo &info = m_table->m_fields[size_t(m_index)];
    info.def.displayLabel = label;
    m_table->m_overrides[info.def.name.toLower()].label = label;
}

void Field::setDisplayFormat(const QString &format)
{
    FieldInfo &info = m_table->m_fields[size_t(m_index)];
    info.def.displayFormat = format;
    m_table->m_overrides[info.def.name.toLower()].format = format;
}

bool Field::readOnly() const
{
    return m_table->m_fields[size_t(m_index)].readOnly;
}

void Field::setReadOnly(bool readOnly)
{
    FieldInfo &info = m_table->m_fields[size_t(m_index)];
    // Calculated and lookup fields stay read-only; the call is ignored for them.
    if (info.calculated || info.lookup)
        return;
    info.readOnly = readOnly;
    m_table->m_overrides[info.def.name.toLower()].readOnly = readOnly;
}

bool Field::isCalculated() const
{
    return m_table->m_fields[size_t(m_index)].calculated;
}
bool Field::isLookup() const
{
    return m_table->m_fields[size_t(m_index)].lookup;
}

bool Field::isNull() const
{
    const Row *row = nullptr;
    if (const Cell *c = m_table->storedCell(m_index, &row)) {
        if (c->kind == Cell::Null)
            return true;
        // A numeric cell is never null. A text cell falls through, because cellValue reads empty
        // text as null.
        if (c->kind == Cell::Int || c->kind == Cell::Real)
            return false;
    }
    const QVariant v = m_table->valueOf(m_index);
    return !v.isValid() || v.isNull();
}

QVariant Field::value() const
{
    return m_table->valueOf(m_index);
}

QString Field::asString() const
{
    const Row *row = nullptr;
    if (const Cell *c = m_table->storedCell(m_index, &row)) {
        if (c->kind == Cell::Null)
            return QString();
        // Text in a text field is decoded straight from the row buffer, with no QVariant in
        // between.
        if (c->kind == Cell::Text && storage::isTextType(type()))
            return QString::fromUtf8(row->bytes.data() + c->offset, qsizetype(c->length));
    }
    const QVariant v = m_table->valueOf(m_index);
    if (!v.isValid())
        return QString();
    // Dates print as dd/MM/yyyy and times as hh:mm:ss. Numbers and money use 15 significant
    // digits, logicals print as True or False, and bytes as hex.
    switch (type()) {
    case FieldType::Date:
        return dateText(v.toDouble());
    case FieldType::Time:
        return timeText(v.toDouble());
    case FieldType::Timestamp:
        return dateText(v.toDouble()) + QLatin1Char(' ') + timeText(v.toDouble());
    case FieldType::Number:
    case FieldType::Money:
        return QString::number(v.toDouble(), 'g', 15);
    case FieldType::Logical:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Bytes:
        return QString::fromLatin1(v.toByteArray().toHex());
    default:
        return v.toString();
    }
}

bool Field::storedUtf8(QByteArrayView &bytes) const
{
    const Row *row = nullptr;
    const Cell *c = m_table->storedCell(m_index, &row);
    if (!c)
        return false;
    // Null gives an empty view and true. A false return means the caller must read another way.
    // The view points into the row's buffer and stays valid only while that row is unchanged.
    if (c->kind == Cell::Null) {
        bytes = QByteArrayView();
        return true;
    }
    if (c->kind != Cell::Text || !storage::isTextType(type()))
        return false;
    bytes = QByteArrayView(row->bytes.data() + c->offset, qsizetype(c->length));
    return true;
}

int Field::asInteger() const
{
    const Row *row = nullptr;
    if (const Cell *c = m_table->storedCell(m_index, &row)) {
        if (c->kind == Cell::Null)
            return 0;
        if (c->kind == Cell::Int)
            return int(c->integer);
        if (c->kind == Cell::Real)
            return int(std::llround(c->real));
    }
    const QVariant v = m_table->valueOf(m_index);
    if (!v.isValid())
        return 0;
    // A string is tried as an int first; otherwise it is read as a double and truncated, so "3.7"
    // gives 3, whereas a stored real 3.7 rounds to 4.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        bool ok = false;
        const int n = s.toInt(&ok);
        if (ok)
            return n;
        const double d = s.toDouble(&ok);
        return ok ? int(d) : 0;
    }
    if (v.typeId() == QMetaType::Double)
        return int(std::llround(v.toDouble()));
    return v.toInt();
}

double Field::asFloat() const
{
    const Row *row = nullptr;
    if (const Cell *c = m_table->storedCell(m_index, &row)) {
        if (c->kind == Cell::Null)
            return 0.0;
        if (c->kind == Cell::Int)
            return double(c->integer);
        if (c->kind == Cell::Real)
            return c->real;
    }
    const QVariant v = m_table->valueOf(m_index);
    if (!v.isValid())
        return 0.0;
    // A string that does not parse as a number reads as 0.
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    return v.toDouble();
}

double Field::asDateTime() const
{
    // Date-time values are plain day counts, so they read the same way as floats.
    return asFloat();
}

bool Field::asBoolean() const
{
    const QVariant v = m_table->valueOf(m_index);
    if (!v.isValid())
        return false;
    // Strings go through the Logical conversion; one that does not convert reads as false.
    if (v.typeId() == QMetaType::QString) {
        const QVariant b = storage::toFieldValue(v, FieldType::Logical);
        return b.isValid() && b.toBool();
    }
    return v.toBool();
}

void Field::setValue(const QVariant &value)
{
    // Every setter goes through setValueOf without force, so read-only and extra fields throw
    // ReadOnly.
    m_table->setValueOf(m_index, value);
}
void Field::setAsString(const QString &value)
{
    m_table->setValueOf(m_index, value);
}
void Field::setAsInteger(int value)
{
    m_table->setValueOf(m_index, value);
}
void Field::setAsFloat(double value)
{
    m_table->setValueOf(m_index, value);
}
void Field::setAsDateTime(double value)
{
    m_table->setValueOf(m_index, value);
}
void Field::setAsBoolean(bool value)
{
    m_table->setValueOf(m_index, value);
}
void Field::clear()
{
    m_table->setValueOf(m_index, QVariant());
}

} // namespace db
