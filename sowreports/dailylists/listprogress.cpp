/*
 * Wraps an optional progress window with throttled updates; Start must come before Step, and Close
 * only closes a panel that Start opened.
 */
#include "sowreports/dailylists/listprogress.h"

#include "core/messages.h"

namespace sowreports {

namespace {
constexpr int IntervalMs = 40;
}

ListProgress::ListProgress(core::ProgressWindow *window, const QString &site, const QString &farm,
                           const QString &unit)
    : m_window(window), m_site(site), m_farm(farm), m_unit(unit)
{
}

void ListProgress::Start(const QString &title, int max)
{
    m_max = max;
    if (!m_window)
        return;
    m_window->StartPanel(m_site, m_farm, m_unit, QString(), title, max);
    m_started = true;
}

bool ListProgress::Step(int position, const QString &id)
{
    if (!m_window)
        return false;
    // The first and last positions always redraw, as does the first call while the timer is not
    // yet started; between them a redraw waits at least IntervalMs.
    if (position == 1 || position == m_max || !m_since.isValid() ||
        m_since.elapsed() >= IntervalMs) {
        m_window->UpdatePanel(m_site, m_farm, m_unit, id, position);
        m_since.start();
    }
    return m_window->Cancelled();
}

void ListProgress::Close()
{
    if (m_window && m_started)
        m_window->ClosePanel();
    m_started = false;
}

} // namespace sowreports
