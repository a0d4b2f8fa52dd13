#include "stock/stockchange.h"

#include "core/zqutil.h"
#include "db/errors.h"
#include "db/table.h"
#include "stock/invdata.h"
#include "stock/productledger.h"

#include <algorithm>

namespace stock {

StockChange::StockChange(TInvData &data, std::initializer_list<db::Table *> tables)
    : m_data(data), m_outer(data.m_change)
{
    m_tables = {&data.InventorTB(), &data.CheckInvTB()};
    for (db::Table *table : tables)
        if (std::find(m_tables.begin(), m_tables.end(), table) == m_tables.end())
            m_tables.push_back(table);
    for (db::Table *table : m_tables) {
        // A table the change around this one covers is already locked by it.
        if (m_outer && m_outer->covers(*table))
            continue;
        auto lock = std::make_unique<ZqUtil::TableWriteLock>(*table, data.context());
        if (!lock->locked()) {
            undo();
            return;
        }
        m_locks.push_back(std::move(lock));
        m_lockedTables.push_back(table);
    }
    // What others wrote before the locks is read now; while they are held only this change
    // writes these tables, so the routines that join it need not read them again.
    for (db::Table *table : m_lockedTables)
        if (table->isOpen())
            table->refresh();
    // The catalogue and unit tables that every posting consults are read in batches while
    // the change lasts (each batch sees others' changes again after a moment).
    if (!m_outer) {
        for (db::Table *table : {&data.ProductTB(), &data.PLookupTB(), &data.ScaleTB(),
                                 &data.UnitTB(), &data.ULookupTB(), &data.CodeTB()}) {
            if (table->isOpen() && !table->readBatch()) {
                table->setReadBatch(true);
                m_batched.push_back(table);
            }
        }
    }
    m_ok = true;
    if (!m_outer)
        data.m_changeStock.reset();
    data.m_change = this;
}

StockChange::~StockChange()
{
    if (m_data.m_change == this)
        m_data.m_change = m_outer;
    if (!m_outer)
        m_data.m_changeStock.reset();
    if (!m_done)
        undo();
    for (db::Table *table : m_batched)
        table->setReadBatch(false);
}

bool StockChange::covers(const db::Table &table) const
{
    return (m_ok && std::find(m_tables.begin(), m_tables.end(), &table) != m_tables.end()) ||
           (m_outer && m_outer->covers(table));
}

void StockChange::commit()
{
    if (!m_ok || m_done)
        return;
    if (m_outer) {
        // The change around this one decides, also over the tables this one added.
        m_done = true;
        for (size_t i = 0; i < m_locks.size(); ++i) {
            m_outer->m_tables.push_back(m_lockedTables[i]);
            m_outer->m_lockedTables.push_back(m_lockedTables[i]);
            m_outer->m_locks.push_back(std::move(m_locks[i]));
        }
        m_locks.clear();
        m_lockedTables.clear();
        return;
    }
    try {
        // Each guard was taken inside the one before it: the innermost hands its part to the
        // next, and the first one writes the whole change.
        while (!m_locks.empty()) {
            m_locks.back()->commit();
            m_locks.pop_back();
        }
        m_lockedTables.clear();
    } catch (...) {
        undo();
        throw;
    }
    m_done = true;
}

// Puts every table this change locked back as it was before the change and releases the
// locks: a guard that goes without commit() rolls its part back and reads its tables again.
// Tables of a change around this one are left to it.
void StockChange::undo() noexcept
{
    m_done = true;
    for (auto it = m_lockedTables.rbegin(); it != m_lockedTables.rend(); ++it) {
        db::Table *table = *it;
        try {
            if (table->state() == db::TableState::Edit || table->state() == db::TableState::Insert)
                table->cancel();
        } catch (...) {
        }
    }
    while (!m_locks.empty())
        m_locks.pop_back();
    m_lockedTables.clear();
}

} // namespace stock
