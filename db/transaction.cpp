#include "db/transaction.h"

#include "db/tableimpl.h"

#include <QFileInfo>

namespace db {

namespace {

storage::Connection &connectionOf(const std::unique_ptr<TableImpl> &table)
{
    table->checkOpen();
    return *table->m_conn;
}

} // namespace

Transaction::Transaction()
{
    storage::Scope *outer = storage::Scope::current(storage::Scope::Mode::Write);
    if (outer && outer->aborted())
        throw DbError(ErrorCode::General,
                      QStringLiteral("The change around this one was rolled back"));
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
    if (!active())
        throw DbError(ErrorCode::General, QStringLiteral("The change has ended"));
    if (table.readOnly() || connection.readOnly())
        throw DbError(ErrorCode::ReadOnly, QStringLiteral("Cannot modify a read-only dataset (") +
                                               QFileInfo(connection.path()).fileName() +
                                               QLatin1Char(')'));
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
    m_done = true;
}

void Transaction::rollback()
{
    if (m_done)
        return;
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

ReadSnapshot::ReadSnapshot(const QList<Table *> &tables)
{
    if (tables.isEmpty())
        return;
    storage::Scope *scope = storage::Scope::current(storage::Scope::Mode::Write);
    if (!scope || scope->ended()) {
        m_scope = std::make_unique<storage::Scope>(storage::Scope::Mode::Read);
        scope = m_scope.get();
    }
    for (Table *table : tables)
        scope->join(connectionOf(table->d));
    if (m_scope)
        m_scope->beginRead();
}

ReadSnapshot::~ReadSnapshot()
{
    if (!m_scope)
        return;
    try {
        m_scope->commit();
    } catch (...) {
        m_scope->rollback();
    }
}

} // namespace db
