#pragma once

#include "sowreports/dailylists/historycollector.h"
#include "sowreports/kitnames.h"

namespace farmdata {
struct PackedEvent;
}

// The writer of the history card (report 11): each animal's card from a new page, its
// header block on every page, one line an event (a sow's with the parity in a column of
// its own), a boar's own events merged by date with the services he gave.
namespace sowreports {

class CodeNames;

constexpr int HistoryLineChars = 97;

class HistoryCardWriter {
public:
    HistoryCardWriter(TextReport &writer, const CodeNames &names);
    void WriteCard(const HistoryCard &card);

private:
    void writeHeader(const farmdata::PackedSow &animal, bool boar, bool columns);
    QString eventCells(const farmdata::PackedEvent &event) const;
    QString details(const farmdata::PackedEvent &event) const;
    void writeSow(const farmdata::PackedSow &sow);
    void writeBoar(const HistoryCard &card);
    void rule();

    TextReport &m_w;
    const CodeNames &m_names;
    bool m_written = false;
};

// Report 11 from the herd to its text file: NotFound writes nothing, Cancelled leaves the
// file of the previous run as it was.
ReportRun WriteHistoryReport(const HistoryParams &params, farmdata::TSowData &data,
                             const core::GlobalContext &ctx, core::ProgressWindow *progress,
                             const QString &textFile);

} // namespace sowreports
