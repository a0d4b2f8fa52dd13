#pragma once

#include "farmdata/sowrecords.h"

#include <QString>

#include <memory>

namespace farmdata {
class TSowData;
struct SowWalkOutput;
} // namespace farmdata

// The walk of the unit-level lists over the headers of one status range: the header table
// of an open unit (TSowData::OpenSowReport) ordered by "StatusInd" (status, then the date
// of the last event) with a range on the status. Headers are packed one by one; the
// events of a header are read only when asked for, so a list reads only the events of the
// sows that pass its header test.
namespace sowreports {

class StatusRangeWalk {
public:
    explicit StatusRangeWalk(farmdata::TSowData &data);
    // Takes the range off and lets the event table follow the headers again.
    ~StatusRangeWalk();
    StatusRangeWalk(const StatusRangeWalk &) = delete;
    StatusRangeWalk &operator=(const StatusRangeWalk &) = delete;

    // Sets the range low..high on the status and moves to its first header; the number of
    // headers in it (0 when the header table is closed).
    int Start(int lowStatus, int highStatus);
    bool AtEnd() const;
    // Packs the current header (EditFlag 0); the event count is left alone.
    void PackHeader(farmdata::PackedSow &sow);
    // Packs the events of the current header.
    void PackEvents(farmdata::PackedSow &sow);
    void Next();

    // What the walks read so far.
    qint64 HeadersRead() const { return m_headers; }
    qint64 EventSows() const { return m_eventSows; }
    qint64 EventRows() const { return m_eventRows; }

private:
    farmdata::TSowData &m_data;
    bool m_started = false;
    qint64 m_headers = 0;
    qint64 m_eventSows = 0;
    qint64 m_eventRows = 0;
};

// The report walk of the selection (TSowData::OpenSowReport, the first record packed),
// closed when the scope ends, also when a failure passes.
class SowReportScope {
public:
    explicit SowReportScope(farmdata::TSowData &data);
    ~SowReportScope();
    SowReportScope(const SowReportScope &) = delete;
    SowReportScope &operator=(const SowReportScope &) = delete;

    // The animal reached (Found false after the last) and the count of the unit.
    farmdata::SowWalkOutput &Out() { return *m_out; }
    void Next();

private:
    farmdata::TSowData &m_data;
    std::unique_ptr<farmdata::SowWalkOutput> m_out;
};

} // namespace sowreports
