#pragma once

#include <QElapsedTimer>
#include <QString>

namespace core {
class ProgressWindow;
}

// The progress window of a list's walk: started with the list's title and the number of
// records, brought up to date at the first record, the last one and otherwise at most every
// few hundredths of a second (a redraw per record would cost more than the record), and
// asked after every record whether Esc was pressed. A null window is never cancelled.
namespace sowreports {

class ListProgress {
public:
    ListProgress(core::ProgressWindow *window, const QString &site, const QString &farm,
                 const QString &unit);
    // With the names a list's parameters carry (SiteName, FarmName, UnitName).
    template <typename Params>
    ListProgress(core::ProgressWindow *window, const Params &params)
        : ListProgress(window, params.SiteName, params.FarmName, params.UnitName)
    {
    }

    void Start(const QString &title, int max);
    // The record at `position` (1-based) with its ear number; true when Esc was pressed.
    bool Step(int position, const QString &id);
    void Close();

private:
    core::ProgressWindow *m_window;
    QString m_site;
    QString m_farm;
    QString m_unit;
    int m_max = 0;
    bool m_started = false;
    QElapsedTimer m_since;
};

} // namespace sowreports
