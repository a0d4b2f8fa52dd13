#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace core {
class ProgressWindow;
struct GlobalContext;
} // namespace core

namespace db {
class Table;
}

// Look-ups the money reports read once per run instead of once per row.
namespace cashreports {

// The progress window of a money report's collection, when there is one: its meter under
// the scope's names, and Esc. The panel closes when the collection ends.
class CashProgress {
public:
    CashProgress(core::ProgressWindow *window, const core::GlobalContext &ctx);
    ~CashProgress();
    CashProgress(const CashProgress &) = delete;
    CashProgress &operator=(const CashProgress &) = delete;

    core::ProgressWindow *Window() const { return m_window; }
    // A new title and meter, back at 0.
    void Start(const QString &title, int max);
    // The meter one further, or to `position` (with the unit's name when given).
    void Step();
    void StepTo(int position, const QString &unit = QString());
    bool Cancelled() const;

private:
    core::ProgressWindow *m_window;
    const core::GlobalContext &m_ctx;
    int m_position = 0;
};

// Runs a routine when the scope ends, also when an exception passes (table sets closed).
class AtExit {
public:
    explicit AtExit(std::function<void()> routine) : m_routine(std::move(routine)) {}
    ~AtExit() { m_routine(); }
    AtExit(const AtExit &) = delete;
    AtExit &operator=(const AtExit &) = delete;

private:
    std::function<void()> m_routine;
};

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
