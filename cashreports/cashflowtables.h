#pragma once

#include <QHash>
#include <QString>

namespace db {
class Table;
}

// Look-ups the money reports read once per run instead of once per row.
namespace cashreports {

// A walk over an open table narrowed by a filter text (a fixed text of the report, never
// built from data) and read in one batch; the filter and any range go when it ends.
class NarrowedWalk {
public:
    NarrowedWalk(db::Table &table, const QString &filter);
    ~NarrowedWalk();
    NarrowedWalk(const NarrowedWalk &) = delete;
    NarrowedWalk &operator=(const NarrowedWalk &) = delete;

private:
    db::Table &m_table;
};

// Product code -> product class, from an open product table.
QHash<int, int> ProductClasses(db::Table &products);
// Cheque row number -> cheque date, from an open "PayData.DB" or "RecvData.DB".
QHash<int, double> ChequeDates(db::Table &cheques);

} // namespace cashreports
