/*
 * Implements the transaction scope, the row re-check and the read snapshot on top of
 * storage::Scope. A Transaction either nests as a savepoint inside the thread's open write scope
 * or owns a new outermost one. Tables join it through include(), which reaches each table's
 * connection via connectionOf. commit() and rollback() end the whole scope only at level 0 and
 * otherwise act on the savepoint level. ReadSnapshot reuses the thread's open write scope or a
 * read scope its tables already share, and otherwise opens its own read scope and begins the read
 * once every table has joined.
 */
#include "db/transaction.h"

#include "db/table.h"
#include "db/tableimpl.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace db {

namespace {

// Calls checkOpen() before the connection is dereferenced, so a table that is not open is met here
// first.
storage::Connection &connectionOf(const std::unique_ptr<TableImpl> &table)
{
    table->checkOpen();
    return *table->m_conn;
}

} // namespace

Transaction::Transaction()
{
    storage::Scope *outer = storage::Scope::current(storage::Scope::Mode::Write);
    // An outer scope already rolled back refuses new work at once, since nothing begun inside it
    // could be written.
    if (outer && outer->aborted())
        throw DbError(ErrorCode::General,
                      QStringLiteral("The change around this one was rolled back"));
    // An open outer scope is joined as a savepoint: m_owned stays empty, so this object never ends
    // the outer scope itself.
    if (outer && !outer->ended()) {
        m_scope = outer;
        m_level = outer->pushLevel();
        return;
    }
    m_owned = std::make_unique<storage::Scope>(storage::Scope::Mode::Write);
    m_scope = m_owned.get();
}

Transaction::Transaction(Table &table) : Transaction()
{
    include(table);
}

Transaction::~Transaction()
{
    if (!m_done)
        rollback();
}

void Transaction::include(Table &table)
{
    storage::Connection &connection = connectionOf(table.d);
    // The table's connection is reached before the activity test, so a closed table is met before
    // an ended change.
    if (!active())
        throw DbError(ErrorCode::General, QStringLiteral("The change has ended"));
    if (table.readOnly() || connection.readOnly())
        throw DbError(ErrorCode::ReadOnly,
                      QStringLiteral("ตาราง %1 เปิดไว้แบบอ่านอย่างเดียว แก้ไขข้อมูลไม่ได้ครับ")
                          .arg(QFileInfo(connection.path()).fileName()));
    m_scope->join(connection);
}

void Transaction::commit()
{
    if (m_done)
        return;
    if (m_scope->aborted())
        throw DbError(ErrorCode::General,
                      QStringLiteral("The change was rolled back and is not written"));
    if (m_level == 0)
        m_scope->commit();
    else
        m_scope->releaseLevel(m_level);
    // Set only after the write succeeds: a commit that raises leaves m_done false, so the
    // destructor rolls the scope back.
    m_done = true;
}

void Transaction::rollback()
{
    if (m_done)
        return;
    // Set before rolling back, so a rollback that raises is not attempted again by the destructor.
    m_done = true;
    if (m_level == 0)
        m_scope->rollback();
    else
        m_scope->rollbackLevel(m_level);
}

bool Transaction::active() const
{
    return !m_done && !m_scope->ended();
}

namespace {

// An empty field reads as 0 or "" in the records the callers keep.
bool sameValue(const QVariant &now, const QVariant &before)
{
    if (!now.isValid() || !before.isValid()) {
        const QVariant &other = now.isValid() ? now : before;
        // One side empty: equal when the other is empty too, is empty text, or is a non-text zero;
        // an invalid value and 0 match, an invalid value and the text "0" do not.
        return !other.isValid() || other.toString().isEmpty() ||
               (other.typeId() != QMetaType::QString && other.toDouble() == 0);
    }
    if (now.typeId() == QMetaType::QString || before.typeId() == QMetaType::QString)
        return now.toString() == before.toString();
    const double x = now.toDouble();
    const double y = before.toDouble();
    // Relative tolerance with a floor of 1: 1000 and 1000.0000005 differ by 5e-7, within 1e-9
    // times 1000 = 1e-6, so they are equal; below 1 the bound is an absolute 1e-9.
    return std::fabs(x - y) <= 1e-9 * std::max({1.0, std::fabs(x), std::fabs(y)});
}

} // namespace

bool rowStillAsRead(Table &table, const QString &keyFields, const QVariantList &key,
                    const FieldValues &expected)
{
    if (!table.isOpen())
        return false;
    // Refreshed first, so the row is read as it is now and not from rows the cursor had buffered.
    table.refresh();
    if (!table.locate(keyFields, key))
        return false;
    for (const auto &[field, value] : expected)
        if (!sameValue(table.fieldByName(field).value(), value))
            return false;
    return true;
}

QString changedElsewhereText()
{
    return QStringLiteral("รายการนี้ถูกแก้ไขหรือลบจากเครื่องอื่นแล้ว "
                          "จึงไม่ได้บันทึกการเปลี่ยนแปลงนี้ กรุณาเรียกดูข้อมูลใหม่แล้วลองอีกครั้งครับ !");
}

ReadSnapshot::ReadSnapshot(const QList<Table *> &tables)
{
    if (tables.isEmpty())
        return;
    storage::Scope *scope = storage::Scope::current(storage::Scope::Mode::Write);
    if (!scope || scope->ended()) {
        // The files are read in one view already (another reader of this thread, which
        // shares their connections): this one is part of it.
        storage::Scope *held = connectionOf(tables.first()->d).scope();
        if (held && held->mode() == storage::Scope::Mode::Read && held->open() &&
            std::all_of(tables.begin(), tables.end(),
                        [held](Table *table) { return connectionOf(table->d).scope() == held; }))
            return;
        m_scope = std::make_unique<storage::Scope>(storage::Scope::Mode::Read);
        scope = m_scope.get();
    }
    for (Table *table : tables)
        scope->join(connectionOf(table->d));
    // The read begins only after every table has joined, so one view covers all the files.
    if (m_scope)
        m_scope->beginRead();
}

ReadSnapshot::~ReadSnapshot()
{
    if (!m_scope)
        return;
    // The destructor must not raise: a failing end of the read is turned into a rollback.
    try {
        m_scope->commit();
    } catch (...) {
        m_scope->rollback();
    }
}

} // namespace db
