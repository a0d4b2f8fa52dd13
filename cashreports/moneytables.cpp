/*
 * Helpers that money reports hold for one collection. CashProgress drives an optional progress
 * window, and every call is a no-op when there is none. NarrowedWalk sets a filter and batch
 * reading on a table for its lifetime and undoes both in its destructor. ProductClasses and
 * ChequeDates read a whole table once into a hash keyed by an integer field.
 */
#include "cashreports/moneytables.h"

#include "core/global.h"
#include "core/messages.h"
#include "db/table.h"
#include "farmtables/farmtables.h"

namespace cashreports {

namespace {

template <typename Value, typename Read>
QHash<int, Value> readPairs(db::Table &table, const QString &keyField, const QString &valueField,
                            Read read)
{
    QHash<int, Value> pairs;
    // A table that is not open gives an empty hash rather than an error.
    if (!table.isOpen())
        return pairs;
    const db::Field key = table.fieldByName(keyField);
    const db::Field value = table.fieldByName(valueField);
    // Moves the table's own cursor, which is left at the end. A later row with the same key
    // replaces the earlier value.
    for (table.first(); !table.eof() && !table.isEmpty(); table.next())
        pairs.insert(key.asInteger(), read(value));
    return pairs;
}

} // namespace

CashProgress::CashProgress(core::ProgressWindow *window, const core::GlobalContext &ctx)
    : m_window(window), m_ctx(ctx)
{
}

CashProgress::~CashProgress()
{
    // The panel is closed on destruction, so it also closes when the collection leaves by an
    // exception.
    if (m_window)
        m_window->ClosePanel();
}

void CashProgress::Start(const QString &title, int max)
{
    m_position = 0;
    if (m_window)
        m_window->StartPanel(m_ctx.SiteName, m_ctx.FarmName, m_ctx.UnitName, QString(), title, max);
}

void CashProgress::Step()
{
    // Steps from the position this object last set, not from the window's own meter.
    StepTo(m_position + 1);
}

void CashProgress::StepTo(int position, const QString &unit)
{
    m_position = position;
    if (m_window)
        m_window->UpdatePanel(m_ctx.SiteName, m_ctx.FarmName,
                              unit.isEmpty() ? m_ctx.UnitName : unit, QString(), position);
}

bool CashProgress::Cancelled() const
{
    // Without a window nothing can cancel, so the result is false.
    return m_window && m_window->Cancelled();
}

NarrowedWalk::NarrowedWalk(db::Table &table, const QString &filter) : m_table(table)
{
    m_table.setReadBatch(true);
    m_table.setFilter(filter);
    // An empty filter leaves the table unfiltered instead of filtering on empty text.
    m_table.setFiltered(!filter.isEmpty());
}

NarrowedWalk::~NarrowedWalk()
{
    // Undoes the constructor's settings in reverse order. Exceptions are swallowed because a
    // destructor runs while another exception may be passing.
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
    return readPairs<int>(products, farmtables::fld::ProdCode, farmtables::fld::ProdClass,
                          [](const db::Field &f) { return f.asInteger(); });
}

QHash<int, double> ChequeDates(db::Table &cheques)
{
    return readPairs<double>(cheques, farmtables::fld::PayDataNo, farmtables::fld::CheckDate,
                             [](const db::Field &f) { return f.asDateTime(); });
}

} // namespace cashreports
