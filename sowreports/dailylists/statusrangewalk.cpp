/*
 * StatusRangeWalk moves the open unit's header table over one range on its status index. It
 * disables the table's controls so that moving between headers does not load each header's events,
 * and enables them only around PackEvents. Counters record the headers and events read. Its
 * destructor removes the range and re-enables the controls, and does nothing if Start never ran.
 * SowReportScope pairs OpenSowReport at construction with CloseSowReport at destruction, around
 * the output record it owns.
 */
#include "sowreports/dailylists/statusrangewalk.h"

#include "db/table.h"
#include "farmdata/sowdata.h"
#include "farmdata/sowrecords.h"

namespace sowreports {

namespace {
const QString &StatusIndex = farmdata::SowIndexes::Status;
}

StatusRangeWalk::StatusRangeWalk(farmdata::TSowData &data) : m_data(data) {}

StatusRangeWalk::~StatusRangeWalk()
{
    // Nothing was disabled or ranged, so nothing is restored.
    if (!m_started)
        return;
    db::Table &head = m_data.HeadTB();
    if (head.isOpen())
        head.cancelRange();
    // The event table catches up with the header it is on now.
    head.enableControls();
}

int StatusRangeWalk::Start(int lowStatus, int highStatus)
{
    db::Table &head = m_data.HeadTB();
    if (!head.isOpen())
        return 0;
    // Controls are disabled only once across repeated Starts, to match the single enableControls
    // in the destructor.
    if (!m_started) {
        // Moving over headers must not make the event table read each one's events.
        head.disableControls();
        m_started = true;
    }
    if (head.indexName() != StatusIndex)
        head.setIndexName(StatusIndex);
    head.setRange({lowStatus}, {highStatus});
    head.first();
    // An empty range counts as 0 headers, as a closed table does.
    return head.isEmpty() ? 0 : head.recordCount();
}

bool StatusRangeWalk::AtEnd() const
{
    db::Table &head = m_data.HeadTB();
    return !head.isOpen() || head.isEmpty() || head.eof();
}

void StatusRangeWalk::PackHeader(farmdata::PackedSow &sow)
{
    QString id;
    bool isBoar = false;
    m_data.PackHeader(id, isBoar, sow);
    ++m_headers;
}

void StatusRangeWalk::PackEvents(farmdata::PackedSow &sow)
{
    db::Table &head = m_data.HeadTB();
    // Controls are enabled so the event table follows the current header while PackEvent reads it,
    // then disabled again so that Next does not read events.
    head.enableControls();
    m_data.PackEvent(sow);
    head.disableControls();
    ++m_eventSows;
    m_eventRows += sow.eventCount();
}

void StatusRangeWalk::Next()
{
    m_data.HeadTB().next();
}

SowReportScope::SowReportScope(farmdata::TSowData &data)
    : m_data(data), m_out(std::make_unique<farmdata::SowWalkOutput>())
{
    m_data.OpenSowReport(*m_out);
}

SowReportScope::~SowReportScope()
{
    m_data.CloseSowReport();
}

void SowReportScope::Next()
{
    m_data.NextSowRecord(*m_out);
}

} // namespace sowreports
