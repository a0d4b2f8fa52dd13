/*
 * Reads whole tables once into hashes keyed by an integer field, and wraps filtered batch walks.
 * NarrowedWalk turns batch reading and the filter on for its lifetime and undoes them when it is
 * destroyed. readPairs walks an open table from the first row to the end and serves the product
 * class and cheque date look-ups.
 */
#include "cashreports/cashflowtables.h"

#include "db/table.h"
#include "stock/stocktables.h"

namespace cashreports {

namespace {

template <typename Value, typename Read>
QHash<int, Value> readPairs(db::Table &table, const QString &keyField, const QString &valueField,
                            Read read)
{
    QHash<int, Value> pairs;
    // A closed table gives an empty hash instead of an error.
    if (!table.isOpen())
        return pairs;
    const db::Field key = table.fieldByName(keyField);
    const db::Field value = table.fieldByName(valueField);
    // When a key repeats, the last row read wins, because insert replaces the value.
    for (table.first(); !table.eof() && !table.isEmpty(); table.next())
        pairs.insert(key.asInteger(), read(value));
    return pairs;
}

} // namespace

NarrowedWalk::NarrowedWalk(db::Table &table, const QString &filter) : m_table(table)
{
    m_table.setReadBatch(true);
    m_table.setFilter(filter);
    // Filtering is switched on only for a non-empty text, so an empty filter walks the whole
    // table.
    m_table.setFiltered(!filter.isEmpty());
}

NarrowedWalk::~NarrowedWalk()
{
    // Any exception is swallowed because a destructor must not throw.
    try {
        m_table.setFiltered(false);
        m_table.setFilter(QString());
        if (m_table.rangeActive())
            m_table.cancelRange();
        m_table.setReadBatch(false);
    } catch (...) {
        // The table is closed with its set right after; nothing to put back.
    }
}

QHash<int, int> ProductClasses(db::Table &products)
{
    return readPairs<int>(products, stock::fld::ProdCode, stock::fld::ProdClass,
                          [](const db::Field &f) { return f.asInteger(); });
}

QHash<int, double> ChequeDates(db::Table &cheques)
{
    return readPairs<double>(cheques, stock::fld::PayDataNo, stock::fld::CheckDate,
                             [](const db::Field &f) { return f.asDateTime(); });
}

} // namespace cashreports
