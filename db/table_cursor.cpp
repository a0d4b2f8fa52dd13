// Fetching rows for db::Table: keyset windows over the active order, counting, searching.
//
// Every order is total: the index's key expressions (never NULL) followed by the rowid.
// A window after (or before) a row is read level by level: first the rows with the same
// whole key and a later rowid, then those sharing all but the last field with a greater
// last field, and so on. Each level is a plain index seek, so a window costs the same
// wherever it lies in the table, and nothing is ever loaded whole.

#include "db/tableimpl.h"

#include <sqlite3.h>

#include <algorithm>

namespace db {

namespace {

// Rows read by firstInternal() and lastInternal() when a fresh window starts at either end of the
// set.
constexpr int FirstWindow = 64;
// Rows added when next() or prior() runs off an end of the buffer, read from the key of the
// outermost buffered row.
constexpr int NextWindow = 128;
constexpr int PositionWindow = 16; // after a search: most callers read a few rows from there
// trimBuffer() cuts the buffer back to half of this once it grows past it. recycle() keeps at most
// twice this many spare rows.
constexpr size_t MaxBufferedRows = 512;
// Rows per statement when the filter is evaluated in memory. Each query reads this many rows and
// keeps only the ones accept() passes, so a chunk may yield fewer rows, or none.
constexpr int MemoryChunk = 256;

// Statement cache keys: a kind in the top bits, the shape below.
constexpr quint64 KindLevel = quint64(1) << 56;
// readById() packs the variant from bit 8 and useBase in bit 0. levelStatement() packs its shape
// from bit 0 up to bit 40. The kind in the top bits keeps the two families apart in the one
// statement cache.
constexpr quint64 KindById = quint64(2) << 56;

} // namespace

// Binds a level's equal key fields and its one compared value from `pos` on; returns the
// next free position.
namespace {

// Whether a stored cell is of the kind its field's key expression orders by: other kinds
// (a damaged or foreign file) sort apart from the field's own values.
bool ownKind(const Cell &cell, FieldType type)
{
    // A NULL is its own kind for every field. An integer cell fits every non-text, non-Bytes type.
    // A real cell fits only those that are not integer-like or logical, so a real stored in a Long
    // field is foreign and keyOf() takes it raw.
    switch (cell.kind) {
    case Cell::Null:
        return true;
    case Cell::Text:
        return storage::isTextType(type);
    case Cell::Blob:
        return type == FieldType::Bytes;
    case Cell::Int:
        return !storage::isTextType(type) && type != FieldType::Bytes;
    case Cell::Real:
        return !storage::isTextType(type) && type != FieldType::Bytes && type != FieldType::Short &&
               type != FieldType::Long && type != FieldType::AutoInc && type != FieldType::Logical;
    }
    // Reached only if the kind holds a value outside the listed enumerators.
    return true;
}

// A cell as the engine holds it.
QVariant rawValue(const Row &row, const Cell &cell)
{
    // Text and blob bytes are copied out of row.bytes at the offset and length readRow() recorded
    // for the cell.
    switch (cell.kind) {
    case Cell::Int:
        return QVariant(qlonglong(cell.integer));
    case Cell::Real:
        return QVariant(cell.real);
    case Cell::Text:
        return QVariant(QString::fromUtf8(row.bytes.data() + cell.offset, qsizetype(cell.length)));
    case Cell::Blob:
        return QVariant(QByteArray(row.bytes.data() + cell.offset, qsizetype(cell.length)));
    case Cell::Null:
        break;
    }
    // A NULL cell gives an invalid QVariant, which bindRaw() binds as NULL.
    return QVariant();
}

// Binds a value exactly as rawValue() produced it, without converting it to a field type. Only the
// four types rawValue() returns are handled, and any other type binds NULL.
void bindRaw(sqlite3_stmt *st, int pos, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        sqlite3_bind_int64(st, pos, value.toLongLong());
        return;
    case QMetaType::Double:
        sqlite3_bind_double(st, pos, value.toDouble());
        return;
    case QMetaType::QString: {
        const QByteArray text = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since `text` is destroyed when this case
        // block ends.
        sqlite3_bind_text(st, pos, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob(st, pos, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    default:
        sqlite3_bind_null(st, pos);
    }
}

} // namespace

// Parameters follow the base condition's: first the level's eq equal values, then the one compared
// value, which is the rowid on a rowid level and otherwise the value of the order field at index
// eq. Values marked in rawMask are bound as stored so they compare with the foreign cell they came
// from. All others go through the key conversion for the order field's type, matching the index
// expressions.
int TableImpl::bindLevelKey(sqlite3_stmt *st, int pos, const Level &level, const KeyPos &key) const
{
    auto bind = [&](int i) {
        // The mask covers only the first 64 order fields, as keyOf() sets no bits beyond them.
        if (i < 64 && (key.rawMask >> i) & 1U)
            bindRaw(st, pos, key.values.value(i));
        else
            storage::bindKeyValue(st, pos, key.values.value(i),
                                  m_fields[size_t(m_order.fields.at(i).field)].def.type);
    };
    for (int i = 0; i < level.eq; ++i, ++pos)
        bind(i);
    // A level of kind None binds nothing more: it only holds the leading fields equal, or reads
    // the whole set when eq is 0.
    if (level.cmp != Level::None) {
        if (level.onRowid)
            sqlite3_bind_int64(st, pos, key.rowid);
        else
            bind(level.eq);
        ++pos;
    }
    return pos;
}

// A row's position in the active order: one value per order field, then its rowid. Stored fields
// whose cell is of a foreign kind are taken raw and flagged in rawMask. Calculated and lookup
// fields, and the rest, come from cellValue(). Setting hasRowid makes levels() start with a
// whole-key rowid level.
KeyPos TableImpl::keyOf(const Row &row) const
{
    KeyPos key;
    for (const OrderField &f : m_order.fields) {
        if (f.field < m_storedCount && key.values.size() < 64 &&
            !ownKind(row.cells[size_t(f.field)], m_fields[size_t(f.field)].def.type)) {
            key.rawMask |= quint64(1) << key.values.size();
            key.values << rawValue(row, row.cells[size_t(f.field)]);
        } else {
            key.values << cellValue(row, f.field);
        }
    }
    key.hasRowid = true;
    key.rowid = row.rowid;
    return key;
}

// Builds the queries that, run in turn, yield every row after `key`. For order A;B, key (a, b,
// rowid 7), not inclusive and nothing pinned, it builds: A=a AND B=b AND rowid>7; then A=a AND
// B>b; then A>a. Levels below m_pinned are left out, because the base condition already holds
// those fields equal.
std::vector<Level> TableImpl::levels(const KeyPos &key, bool inclusive, bool *nothing) const
{
    *nothing = false;
    std::vector<Level> result;
    const int n = int(m_order.fields.size());
    // A key given by a caller may carry fewer values than there are order fields. For example,
    // findNearest on A;B with one value gives m = 1.
    int m = key.hasRowid ? n : int(std::min(key.values.size(), qsizetype(n)));
    const int pinned = std::min(m_pinned, n);
    // Compares the given key with the pinned values over their common leading fields. A key before
    // the pinned set reads the whole set from its start. A key after it sets *nothing, and no
    // level is returned.
    if (key.checkPins && pinned > 0) {
        // A key the caller gave may lie before or after the whole pinned set.
        int c = 0;
        for (int i = 0; i < std::min(m, pinned) && c == 0; ++i)
            c = keyCompare(key.values.at(i), m_pinnedValues.value(i), m_order.fields.at(i));
        // In descending order, "before" means greater, so the comparison is turned around.
        if (m_order.descending)
            c = -c;
        if (c < 0) {
            result.push_back(Level{0, Level::None, false});
            return result;
        }
        if (c > 0) {
            *nothing = true;
            return result;
        }
    }
    if (key.hasRowid) {
        // On a unique index no other row shares a whole key, so a strict read needs no same-key
        // rowid level. An inclusive read keeps it so that the row itself (rowid >= r) is returned.
        if (!(m_order.unique && !inclusive && n > 0))
            result.push_back(Level{n, inclusive ? Level::Inclusive : Level::Strict, true});
    } else if (inclusive) {
        // A caller key without a rowid, read inclusively, first takes every row equal on its m
        // leading fields. The strict levels below then add the greater ones.
        result.push_back(Level{m, Level::None, false});
    }
    // Each shorter prefix holds one field fewer equal and compares the next one strictly. Together
    // the levels cover the rest of the order without overlap.
    for (int e = m - 1; e >= pinned; --e)
        result.push_back(Level{e, Level::Strict, false});
    return result;
}

// Returns the cached prepared statement for `key`, building its SQL through `sql` only on a miss.
// A cached statement is reused as is, so callers bind every parameter again and reset it after
// stepping, as stepRows() does. On a prepare failure the partial handle is finalized and the code
// is passed to raise().
sqlite3_stmt *TableImpl::statement(quint64 key, const std::function<QString()> &sql)
{
    syncRoute();
    auto it = m_statements.find(key);
    if (it != m_statements.end())
        return it->second;
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql().toUtf8();
    const int rc = sqlite3_prepare_v3(m_conn->handle(), text.constData(), int(text.size()),
                                      SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        raise(rc);
    }
    m_statements.emplace(key, st);
    return st;
}

// The cache key packs the variant at bit 40, direction at 39, count at 38, onRowid at 37, the
// comparison kind at 32 and eq in the low 32 bits. The generated SQL depends only on these,
// together with the order, column list and base condition.
sqlite3_stmt *TableImpl::levelStatement(const Level &level, bool backward, int variant, bool count)
{
    const quint64 key = KindLevel | (quint64(variant) << 40) | (quint64(backward) << 39) |
                        (quint64(count) << 38) | (quint64(level.onRowid) << 37) |
                        (quint64(level.cmp) << 32) | quint64(quint32(level.eq));
    return statement(key, [&] {
        // The SQL direction is ascending when the read direction matches the order's own. For
        // example, a descending index read backward is ascending SQL.
        const bool ascending = m_order.descending == backward;
        const QString dir = ascending ? QString() : QStringLiteral(" DESC");
        QString sql =
            (count ? QStringLiteral("SELECT count(*)") : QStringLiteral("SELECT ") + m_columnList) +
            QStringLiteral(" FROM ") + m_conn->dataTable();
        QStringList conds;
        // The variant's base condition comes first, matching bindBase(). The parameter order is
        // therefore base, equal fields, compared value, then LIMIT.
        if (!m_base[variant].sql.isEmpty())
            conds << m_base[variant].sql;
        for (int i = 0; i < level.eq; ++i)
            conds << orderExpr(i) + QStringLiteral(" = ?");
        if (level.cmp != Level::None) {
            const QString column = level.onRowid ? QStringLiteral("rowid") : orderExpr(level.eq);
            QString op = ascending ? QStringLiteral(">") : QStringLiteral("<");
            // Strict levels use > or <. Inclusive levels add =, so the key row itself is read.
            if (level.cmp == Level::Inclusive)
                op += QLatin1Char('=');
            conds << column + QLatin1Char(' ') + op + QStringLiteral(" ?");
        }
        if (!conds.isEmpty())
            sql += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
        if (!count) {
            // Fields held equal by the level or the base condition add nothing to the order;
            // leaving them out lets SQLite read the index in order without sorting.
            QStringList parts;
            const int start = std::max(level.eq, m_pinned);
            for (int i = start; i < m_order.fields.size(); ++i)
                parts << orderExpr(i) + dir;
            // The rowid closes the ORDER BY, making the order total and consistent with the rowid
            // levels of levels().
            parts << QStringLiteral("rowid") + dir;
            sql += QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", ")) +
                   QStringLiteral(" LIMIT ?");
        }
        return sql;
    });
}

// Binds the variant's base parameters from position 1 and returns the next free one. Key binds use
// the field type's key conversion, so they compare as the index expressions do; the others are
// bound as plain variants.
int TableImpl::bindBase(sqlite3_stmt *st, int variant) const
{
    int pos = 1;
    for (const BaseBind &b : m_base[variant].binds) {
        if (b.key)
            storage::bindKeyValue(st, pos, b.value, b.type);
        else
            storage::bindVariant(st, pos, b.value);
        ++pos;
    }
    return pos;
}

// Column 0 is the rowid, and columns 1 onward are the stored fields in field order. Text and blob
// bytes are appended to one per-row buffer, and cells hold offsets into it. Extras are cleared so
// that calculated and lookup values are worked out again for the new contents. Pooled rows keep
// their vector capacity.
void TableImpl::readRow(sqlite3_stmt *st, Row &row) const
{
    row.rowid = sqlite3_column_int64(st, 0);
    row.cells.resize(size_t(m_storedCount));
    row.bytes.clear();
    row.extras.clear();
    row.extrasDone = false;
    for (int c = 0; c < m_storedCount; ++c) {
        Cell &cell = row.cells[size_t(c)];
        // One statement call per column; the value calls after it are cheap.
        sqlite3_value *v = sqlite3_column_value(st, c + 1);
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            cell.kind = Cell::Int;
            cell.integer = sqlite3_value_int64(v);
            break;
        case SQLITE_FLOAT:
            cell.kind = Cell::Real;
            cell.real = sqlite3_value_double(v);
            break;
        case SQLITE_TEXT: {
            const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
            const int n = sqlite3_value_bytes(v);
            cell.kind = Cell::Text;
            // Offsets, not pointers, are kept: appending a later column may move the buffer.
            cell.offset = row.bytes.size();
            cell.length = quint32(n);
            row.bytes.append(p, size_t(n));
            break;
        }
        case SQLITE_BLOB: {
            const auto *p = static_cast<const char *>(sqlite3_value_blob(v));
            const int n = sqlite3_value_bytes(v);
            cell.kind = Cell::Blob;
            cell.offset = row.bytes.size();
            cell.length = quint32(n);
            // An empty blob may come back as a null pointer, so nothing is appended and the length
            // is 0.
            if (n > 0)
                row.bytes.append(p, size_t(n));
            break;
        }
        default:
            cell.kind = Cell::Null;
            // The integer is zeroed so that a NULL read as a number gives 0.
            cell.integer = 0;
            break;
        }
    }
}

// Appends every result row, reusing Row objects from m_pool before allocating new ones. The
// statement is reset before any error is raised, so it can be bound again on the next use.
void TableImpl::stepRows(sqlite3_stmt *st, std::vector<Row> &rows)
{
    m_conn->noteReadStatement();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (m_pool.empty()) {
            rows.emplace_back();
        } else {
            rows.push_back(std::move(m_pool.back()));
            m_pool.pop_back();
        }
        readRow(st, rows.back());
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        raise(rc);
}

bool TableImpl::accept(Row &row, int variant)
{
    // Without a memory filter the base SQL has already selected the rows, so every row passes.
    if (!memoryFilter(variant))
        return true;
    // The row becomes the probe and the state becomes Filter, so valueOf() and the callback read
    // this row. Both are restored on normal return and before an exception propagates.
    Row *savedProbe = m_probe;
    const TableState saved = m_state;
    m_probe = &row;
    m_state = TableState::Filter;
    bool ok = true;
    try {
        if (m_filterExpr && !m_filterInSql)
            ok = m_filterExpr->evaluate([this](int i) { return valueOf(i); });
        // The OnFilterRecord callback runs only for rows that the filter expression passed.
        if (ok && m_onFilter)
            ok = m_onFilter(*q);
    } catch (...) {
        m_probe = savedProbe;
        m_state = saved;
        throw;
    }
    m_probe = savedProbe;
    m_state = saved;
    return ok;
}

// Reads up to `want` rows after `from` (before it, when backward), or from the set's start when
// `from` is null. Without a memory filter each query is limited to the rows still wanted. With
// one, each reads a whole chunk and keeps the accepted rows, so the result may exceed `want`.
// `end` is false when `want` was reached early, and true once every level is used up.
TableImpl::FetchResult TableImpl::fetch(bool backward, const KeyPos *from, bool inclusive, int want,
                                        int variant)
{
    FetchResult out;
    // Nothing is read, so the end of the set is not known to be reached.
    if (want <= 0) {
        out.end = false;
        return out;
    }
    const bool memory = memoryFilter(variant);
    std::vector<Level> plan;
    KeyPos key;
    if (from) {
        key = *from;
        bool nothing = false;
        plan = levels(key, inclusive, &nothing);
        if (nothing)
            return out;
    } else {
        plan.push_back(Level{0, Level::None, false});
    }
    size_t li = 0;
    std::vector<Row> raw;
    out.rows.reserve(size_t(std::min(want, NextWindow)));
    while (li < plan.size()) {
        const Level &level = plan[li];
        const int limit = memory ? MemoryChunk : want - int(out.rows.size());
        sqlite3_stmt *st = levelStatement(level, backward, variant, false);
        int pos = bindLevelKey(st, bindBase(st, variant), level, key);
        sqlite3_bind_int(st, pos, limit);
        bool full = false;
        KeyPos lastKey;
        if (!memory) {
            const size_t before = out.rows.size();
            stepRows(st, out.rows);
            // A query that returned exactly its limit may have more rows at the same level.
            full = int(out.rows.size() - before) == limit;
            if (full)
                lastKey = keyOf(out.rows.back());
        } else {
            raw.clear();
            stepRows(st, raw);
            full = int(raw.size()) == limit;
            if (full)
                lastKey = keyOf(raw.back());
            for (Row &row : raw) {
                if (accept(row, variant))
                    out.rows.push_back(std::move(row));
                else
                    recycle(std::move(row));
            }
        }
        // Rows accepted from a full memory chunk may push the count past `want`; all of them are
        // returned.
        if (int(out.rows.size()) >= want) {
            out.end = false;
            return out;
        }
        if (full) {
            // More rows wait at this level: go on from the last one read.
            key = lastKey;
            bool nothing = false;
            plan = levels(key, false, &nothing);
            li = 0;
            if (nothing)
                break;
            continue;
        }
        ++li;
    }
    out.end = true;
    return out;
}

// Pooled rows keep their buffers for stepRows(). Beyond twice MaxBufferedRows, rows are destroyed
// instead.
void TableImpl::recycle(Row &&row)
{
    if (m_pool.size() < MaxBufferedRows * 2)
        m_pool.push_back(std::move(row));
}

void TableImpl::noteChange()
{
    // Any write means a window saved by requery() may no longer be what first() would read.
    m_firstValid = false;
    if (m_conn)
        m_conn->noteChange();
}

// Replaces the buffer, recycling its old rows. A backward fetch arrives in reverse order and is
// turned around so m_rows always follows the order. `atEnd` says the far side is the set's end, as
// when reading from first or last; a search position may have rows on either side. bof and eof are
// set here only for an empty window, and callers set the rest.
void TableImpl::setWindow(FetchResult &&res, bool backward, bool atEnd)
{
    m_firstValid = false;
    for (Row &row : m_rows)
        recycle(std::move(row));
    m_rows.clear();
    if (backward)
        std::reverse(res.rows.begin(), res.rows.end());
    m_rows.swap(res.rows);
    if (!backward) {
        m_pos = m_rows.empty() ? -1 : 0;
        m_moreAfter = !res.end;
        m_moreBefore = !atEnd;
    } else {
        m_pos = int(m_rows.size()) - 1;
        m_moreBefore = !res.end;
        m_moreAfter = !atEnd;
    }
    m_bof = m_rows.empty();
    m_eof = m_rows.empty();
}

// Puts the cursor on the first row at or after `key`. When nothing qualifies it returns false and
// leaves the buffer as it was.
bool TableImpl::positionAt(const KeyPos &key, bool inclusive, int variant)
{
    FetchResult res = fetch(false, &key, inclusive, PositionWindow, variant);
    if (res.rows.empty())
        return false;
    setWindow(std::move(res), false, false);
    return true;
}

// Shrinks an oversized buffer to half of MaxBufferedRows, never dropping the current row. After
// next() it drops from the front: with 600 rows at pos 599 it drops min(344, 599) = 344 rows,
// leaving 256 with pos 255. After prior() it drops only rows behind the current one at the back.
void TableImpl::trimBuffer(bool keepEnd)
{
    if (m_rows.size() <= MaxBufferedRows)
        return;
    if (keepEnd) {
        const size_t drop =
            std::min(m_rows.size() - MaxBufferedRows / 2, size_t(std::max(m_pos, 0)));
        for (size_t i = 0; i < drop; ++i)
            recycle(std::move(m_rows[i]));
        m_rows.erase(m_rows.begin(), m_rows.begin() + qsizetype(drop));
        m_pos -= int(drop);
        // The first row is no longer buffered, so earlier rows must be fetched again and a cached
        // first window no longer matches.
        if (drop > 0) {
            m_moreBefore = true;
            m_firstValid = false;
        }
    } else {
        const size_t after = m_rows.size() - 1 - size_t(std::max(m_pos, 0));
        const size_t drop = std::min(m_rows.size() - MaxBufferedRows / 2, after);
        for (size_t i = 0; i < drop; ++i) {
            recycle(std::move(m_rows.back()));
            m_rows.pop_back();
        }
        if (drop > 0)
            m_moreAfter = true;
    }
}

void TableImpl::firstInternal()
{
    // Passing atEnd as true means nothing lies before this window, so moreBefore ends false.
    setWindow(fetch(false, nullptr, false, FirstWindow, 0), false, true);
    m_bof = true;
}

void TableImpl::firstCached()
{
    // First() straight after following the master reads what requery() just read: the same
    // set at the same master row, as if both had been one read.
    const bool reuse = m_firstValid && m_master && m_master->d->m_moves == m_firstMasterMove &&
                       m_conn->changeCount() == m_firstChanges;
    // Cleared at once, so at most one first() call reuses that window.
    m_firstValid = false;
    if (reuse) {
        m_pos = m_rows.empty() ? -1 : 0;
        m_bof = true;
        m_eof = m_rows.empty();
        return;
    }
    firstInternal();
}

void TableImpl::lastInternal()
{
    setWindow(fetch(true, nullptr, false, FirstWindow, 0), true, true);
    m_eof = true;
}

// Moves within the buffer when it can. At its end it fetches NextWindow rows after the last
// buffered row's key, appends them and trims the front. When nothing follows, the cursor stays on
// the last row, which is why m_pos is left unchanged and only eof is set.
bool TableImpl::nextInternal()
{
    m_firstValid = false;
    if (m_rows.empty()) {
        m_bof = m_eof = true;
        return false;
    }
    m_bof = false;
    if (m_pos + 1 < int(m_rows.size())) {
        ++m_pos;
        m_eof = false;
        return true;
    }
    if (m_moreAfter) {
        const KeyPos key = keyOf(m_rows.back());
        FetchResult res = fetch(false, &key, false, NextWindow, 0);
        m_moreAfter = !res.end;
        if (!res.rows.empty()) {
            for (Row &row : res.rows)
                m_rows.push_back(std::move(row));
            ++m_pos;
            trimBuffer(true);
            m_eof = false;
            return true;
        }
    }
    m_eof = true;
    return false;
}

// The mirror of nextInternal(). Fetched rows are reversed and inserted at the front. m_pos +=
// added - 1 lands on the row just before the old first row: at pos 0, 128 added rows give pos 127.
bool TableImpl::priorInternal()
{
    m_firstValid = false;
    if (m_rows.empty()) {
        m_bof = m_eof = true;
        return false;
    }
    m_eof = false;
    if (m_pos > 0) {
        --m_pos;
        m_bof = false;
        return true;
    }
    if (m_moreBefore) {
        const KeyPos key = keyOf(m_rows.front());
        FetchResult res = fetch(true, &key, false, NextWindow, 0);
        m_moreBefore = !res.end;
        if (!res.rows.empty()) {
            const int added = int(res.rows.size());
            std::reverse(res.rows.begin(), res.rows.end());
            m_rows.insert(m_rows.begin(), std::make_move_iterator(res.rows.begin()),
                          std::make_move_iterator(res.rows.end()));
            m_pos += added - 1;
            trimBuffer(false);
            m_bof = false;
            return true;
        }
    }
    m_bof = true;
    return false;
}

// With a memory filter, walks the set in chunks and counts the accepted rows. Otherwise one
// count(*) under the base condition counts them.
int TableImpl::countRows(int variant)
{
    if (memoryFilter(variant)) {
        int count = 0;
        FetchResult res = fetch(false, nullptr, false, MemoryChunk, variant);
        while (true) {
            count += int(res.rows.size());
            // Stopping on an empty chunk keeps the walk from looping when a chunk yields no rows.
            if (res.end || res.rows.empty())
                break;
            const KeyPos key = keyOf(res.rows.back());
            res = fetch(false, &key, false, MemoryChunk, variant);
        }
        return count;
    }
    sqlite3_stmt *st = levelStatement(Level{0, Level::None, false}, false, variant, true);
    bindBase(st, variant);
    const int rc = sqlite3_step(st);
    const int count = rc == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_reset(st);
    if (rc != SQLITE_ROW)
        raise(rc);
    return count;
}

// Returns -1 while a record is being inserted or when there is no current row. Otherwise the
// position is the number of rows before the current one, plus 1.
int TableImpl::recNoInternal()
{
    if (m_editing && m_state == TableState::Insert)
        return -1;
    const Row *cur = currentRow();
    if (!cur)
        return -1;
    const qint64 target = cur->rowid;
    // With a memory filter, the only way to know the position is to count accepted rows from the
    // start until the rowid matches.
    if (memoryFilter(0)) {
        int index = 0;
        FetchResult res = fetch(false, nullptr, false, MemoryChunk, 0);
        while (true) {
            for (const Row &row : res.rows) {
                ++index;
                if (row.rowid == target)
                    return index;
            }
            if (res.end || res.rows.empty())
                return -1;
            const KeyPos key = keyOf(res.rows.back());
            res = fetch(false, &key, false, MemoryChunk, 0);
        }
    }
    const KeyPos key = keyOf(*cur);
    bool nothing = false;
    // Rows before the current one are counted as the levels after its key, read backward. For
    // order A with key (a, rowid 9): A=a AND rowid<9 counts same-key rows, and A<a counts the
    // rest.
    const std::vector<Level> plan = levels(key, false, &nothing);
    int before = 0;
    for (const Level &level : plan) {
        sqlite3_stmt *st = levelStatement(level, true, 0, true);
        bindLevelKey(st, bindBase(st, 0), level, key);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            before += sqlite3_column_int(st, 0);
        sqlite3_reset(st);
        if (rc != SQLITE_ROW)
            raise(rc);
    }
    return before + 1;
}

// With useBase, only a row inside the variant's base condition that passes the memory filter is
// read, so a row outside the range or filter gives false. Without it, any row with the rowid is
// read. The rowid parameter follows the base binds.
bool TableImpl::readById(qint64 rowid, Row &row, int variant, bool useBase)
{
    const quint64 key = KindById | (quint64(variant) << 8) | quint64(useBase);
    sqlite3_stmt *st = statement(key, [&] {
        QString sql = QStringLiteral("SELECT ") + m_columnList + QStringLiteral(" FROM ") +
                      m_conn->dataTable() + QStringLiteral(" WHERE ");
        if (useBase && !m_base[variant].sql.isEmpty())
            sql += m_base[variant].sql + QStringLiteral(" AND ");
        return sql + QStringLiteral("rowid = ?");
    });
    const int pos = useBase ? bindBase(st, variant) : 1;
    sqlite3_bind_int64(st, pos, rowid);
    std::vector<Row> rows;
    stepRows(st, rows);
    if (rows.empty())
        return false;
    if (useBase && !accept(rows.front(), variant))
        return false;
    row = std::move(rows.front());
    return true;
}

// Finds the first row in the active order whose fields equal the values. Statements are cached per
// variant, options and field list in their own map. Without a memory filter a single LIMIT 1 query
// answers. With one, results are paged by OFFSET in chunks until a row is accepted or a short page
// ends the matches.
bool TableImpl::locateRow(const QList<int> &fields, const QVariantList &values,
                          LocateOptions options, int variant, Row &found)
{
    const bool ci = options.testFlag(LocateOption::CaseInsensitive);
    const bool partial = options.testFlag(LocateOption::PartialKey);
    const bool memory = memoryFilter(variant);
    std::string cacheKey = std::to_string(variant) + ':' + std::to_string(options.toInt());
    for (int f : fields)
        cacheKey += ':' + std::to_string(f);
    sqlite3_stmt *st = nullptr;
    syncRoute();
    auto it = m_locateStatements.find(cacheKey);
    if (it != m_locateStatements.end()) {
        st = it->second;
    } else {
        QStringList conds;
        if (!m_base[variant].sql.isEmpty())
            conds << m_base[variant].sql;
        for (int f : fields) {
            const FieldDef &def = m_fields[size_t(f)].def;
            // Calculated and lookup fields have no column to compare in SQL, so locating on them
            // is refused.
            if (f >= m_storedCount)
                throw DbError(ErrorCode::General,
                              QStringLiteral("Cannot locate on calculated field '") + def.name +
                                  QLatin1Char('\''));
            // PartialKey on a text field compares only the leading characters, so NULL reads as
            // "". For example, the value "Sm" takes substr(field, 1, 2) under the field's
            // collation.
            if (storage::isTextType(def.type) && partial)
                conds << QStringLiteral("substr(coalesce(") + storage::quoteIdentifier(def.name) +
                             QStringLiteral(",''), 1, ?) COLLATE ") +
                             storage::collationFor(def, ci) + QStringLiteral(" = ?");
            else
                conds << storage::keyExpression(def, ci && storage::isTextType(def.type)) +
                             QStringLiteral(" = ?");
        }
        QStringList order;
        const QString dir = m_order.descending ? QStringLiteral(" DESC") : QString();
        for (int i = m_pinned; i < m_order.fields.size(); ++i)
            order << orderExpr(i) + dir;
        order << QStringLiteral("rowid") + dir;
        const QString sql =
            QStringLiteral("SELECT ") + m_columnList + QStringLiteral(" FROM ") +
            m_conn->dataTable() +
            (conds.isEmpty() ? QString()
                             : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "))) +
            QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) +
            QStringLiteral(" LIMIT ? OFFSET ?");
        const QByteArray text = sql.toUtf8();
        const int rc = sqlite3_prepare_v3(m_conn->handle(), text.constData(), int(text.size()),
                                          SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            raise(rc);
        }
        m_locateStatements.emplace(cacheKey, st);
    }
    const int chunk = memory ? MemoryChunk : 1;
    for (int offset = 0;; offset += chunk) {
        int pos = bindBase(st, variant);
        for (int i = 0; i < fields.size(); ++i) {
            const FieldDef &def = m_fields[size_t(fields.at(i))].def;
            const QVariant value = values.value(i);
            if (storage::isTextType(def.type) && partial) {
                const QString text = value.toString();
                // A partial text field takes two parameters, its length in code points and then
                // the value, in the order the SQL above expects.
                sqlite3_bind_int(st, pos++, int(text.toUcs4().size()));
                storage::bindKeyValue(st, pos++, text, def.type);
            } else {
                storage::bindKeyValue(st, pos++, value, def.type);
            }
        }
        sqlite3_bind_int(st, pos++, chunk);
        sqlite3_bind_int(st, pos, offset);
        std::vector<Row> rows;
        stepRows(st, rows);
        for (Row &row : rows) {
            if (!memory || accept(row, variant)) {
                found = std::move(row);
                return true;
            }
        }
        // A page shorter than the chunk means no further matches exist.
        if (int(rows.size()) < chunk)
            return false;
    }
}

// Locates the first matching row without moving the cursor, honouring this table's base condition
// and filter. It gives an invalid QVariant when none matches. Several result fields give a
// QVariantList in their order; otherwise the result is resultField's value.
QVariant TableImpl::lookupValue(const QList<int> &keyFields, const QVariantList &values,
                                int resultField, QList<int> resultFields)
{
    Row row;
    if (!locateRow(keyFields, values, LocateOption::None, 0, row))
        return QVariant();
    auto valueAt = [&](int f) {
        if (f < m_storedCount)
            return cellValue(row, f);
        // Calculated and lookup values of the located row are worked out on demand into its
        // extras.
        ensureExtras(row);
        return row.extras[size_t(f - m_storedCount)];
    };
    if (resultFields.size() > 1) {
        QVariantList list;
        for (int f : resultFields)
            list << valueAt(f);
        return list;
    }
    return valueAt(resultField);
}

// Ends an edit before the cursor moves: a changed record is posted and an unchanged one is
// cancelled.
void TableImpl::checkBrowseMode()
{
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        return;
    // Typed text still in a control decides whether the record is changed.
    announcePost();
    // The state is checked again, because what announcePost() sets off may already have ended the
    // edit.
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        return;
    if (m_modified)
        post(true);
    else
        cancel();
}

// Re-reads the set from its start after an edit is finished. When the master link turns on or off,
// the base condition is rebuilt; otherwise only its link values are refreshed. Signals follow the
// new window.
void TableImpl::requery()
{
    checkBrowseMode();
    const bool shouldLink = m_master && m_master->isOpen() && !m_masterFields.trimmed().isEmpty();
    if (shouldLink != m_linkActive)
        rebuildBase();
    else
        updateLinkValues();
    firstInternal();
    // The connection's change count and the master's move counter are recorded, so firstCached()
    // can tell whether this window is still what first() would read.
    m_firstValid = true;
    m_firstChanges = m_conn->changeCount();
    m_firstMasterMove = m_master ? m_master->d->m_moves : 0;
    emitRows();
    emitScroll();
}

} // namespace db
