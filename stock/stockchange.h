#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

namespace db {
class Table;
}

namespace ZqUtil {
class TableWriteLock;
}

namespace stock {

class TInvData;

// One user action's writes to a farm's stock tables as one change: the running stock of
// "Inventor.DB" and "CheckInv.DB" and the movement tables the action writes (the withdrawal,
// the purchase with its payment, the mixing with its ingredients). Every lock is taken before
// anything is written, always in the order Inventor, CheckInv, then the tables given, each
// through the one lock routine (which retries and tells the user when it fails). The change
// lands when commit() is called; when the object goes away without it (a refusal, an
// exception) nothing of it is kept, and the locks are released in the reverse order.
//
// The stock data module's record and posting routines join the change that is active on
// it: they take no lock of their own on the tables it covers, do not end it, and do not read
// those tables again (the change read them when it locked them; only it writes them).
class StockChange {
public:
    StockChange(TInvData &data, std::initializer_list<db::Table *> tables = {});
    ~StockChange();
    StockChange(const StockChange &) = delete;
    StockChange &operator=(const StockChange &) = delete;

    bool ok() const { return m_ok; } // every lock is held
    bool covers(const db::Table &table) const;
    // Makes the change land. Raises db::DbError when the tables cannot be written; then
    // nothing of it is kept.
    void commit();

private:
    void undo() noexcept;

    TInvData &m_data;
    StockChange *m_outer;
    std::vector<db::Table *> m_tables;
    std::vector<std::unique_ptr<ZqUtil::TableWriteLock>> m_locks;
    std::vector<db::Table *> m_lockedTables; // the tables of m_locks, in the same order
    std::vector<db::Table *> m_batched;      // tables read in batches while the change lasts
    bool m_ok = false;
    bool m_done = false;
};

} // namespace stock
