/*
 * Walks every animal of the unit, skipping boars and sows whose last event falls before the
 * period. For each remaining sow it finds each litter-name event that comes less than 30 days
 * after its farrowing, where the farrowing is not later than the period's end. Each such litter
 * gets a copy of the dam's all-litter averages plus its name, rounded birth date and sires. The
 * walk stops at the row limit or on Esc in the progress meter. SortLitterRows then orders the rows
 * by the key of the sort kind, with ties broken by name.
 */
#include "sowreports/dailylists/giltselcollector.h"

#include "core/numformat.h"
#include "farmdata/sowdata.h"
#include "sowreports/dailylists/listcells.h"
#include "sowreports/dailylists/listprogress.h"
#include "sowreports/dailylists/statusrangewalk.h"

#include <algorithm>

namespace sowreports {

using farmdata::PackedEvent;
using farmdata::PackedSow;
using farmdata::SowEventCode;
using farmdata::SowStatus;

namespace {

const QString GiltSelProgressTitle = QStringLiteral("กำลังรวบรวมข้อมูลพ่อแม่พันธุ์.....  รายงานช่วยคัดเลือกหมูสาว");
constexpr double NamingDays = 30;
constexpr int SireChars = 17;

// The key a sort order compares.
int sortKey(const LitterRow &row, int sortKind)
{
    switch (sortKind) {
    case LitterSort::BirthDate:
        return row.BirthDate;
    case LitterSort::BornAlive:
        return row.Dam.BornAliveAvg10;
    case LitterSort::Weaned:
        return row.Dam.WeanedAvg10;
    case LitterSort::LitterWeight:
        return row.Dam.WeightAvg;
    default:
        return 0;
    }
}

} // namespace

int FindNamedLitter(const PackedSow &sow, int from, double firstDay, double lastDay,
                    double &farrowDate)
{
    const int count = sow.eventCount();
    // Event numbers are 1-based, so a `from` below 1 starts at the first event; events dated
    // before firstDay are passed over before any farrowing is noted.
    int k = std::max(from, 1);
    while (k <= count && sow.event(k).EventDate < firstDay)
        ++k;
    double farrowed = 0;
    for (; k <= count; ++k) {
        const PackedEvent &e = sow.event(k);
        if (e.EventNum == SowEventCode::Farrowing) {
            farrowed = e.EventDate;
        } else if (e.EventNum == SowEventCode::LitterName && e.EventDate - farrowed < NamingDays) {
            // A matched litter whose farrowing lies after lastDay ends the search with 0 instead
            // of moving on to later events.
            if (farrowed > lastDay)
                return 0;
            farrowDate = farrowed;
            return k;
        }
    }
    return 0;
}

LitterRow SumDamPerformance(const PackedSow &sow, bool weightsInPounds)
{
    LitterRow row;
    row.DamID = sow.SowID.text();
    row.DamParity = sow.LastParity;
    DamAverager dam(weightsInPounds);
    for (int k = 1; k <= sow.eventCount(); ++k)
        dam.Add(sow.event(k));
    row.Dam = dam.Finish();
    return row;
}

QString LitterSires(const PackedSow &sow, int nameEvent, double farrowDate)
{
    if (nameEvent < 1 || nameEvent > sow.eventCount())
        return QString();
    // The services after the previous litter: from the last event of an older parity, or
    // the previous litter's farrowing, fostering, weaning or nursing.
    const int g = sow.event(nameEvent).Parity;
    // With no older-parity boundary found, start stays 1 and every service before the name event
    // is considered.
    int start = 1;
    for (int k = nameEvent - 1; k >= 1; --k) {
        const PackedEvent &e = sow.event(k);
        const int code = int(e.EventNum);
        // For a litter of parity 3, the backward scan stops at the first event of parity 1 or
        // lower, or at a parity-2 event with a code from 4 to 7.
        if (e.Parity < g - 1 || (e.Parity == g - 1 && code >= 4 && code <= 7)) {
            start = k;
            break;
        }
    }
    HeatBoars boars;
    // The scan ends two events before the name event, so the event just before the name is never
    // read as a service.
    for (int k = start; k <= nameEvent - 2; ++k) {
        if (sow.event(k).EventNum == SowEventCode::Service)
            boars.Service(sow.event(k));
    }
    // Both an empty set of services and a noted heat date that does not fit the farrowing give an
    // empty sire text.
    if (boars.IsEmpty() || !BegotLitter(boars.NotedDate(), farrowDate))
        return QString();
    return boars.Joined(SireChars);
}

GiltSelResult CollectLitters(farmdata::TSowData &data, const GiltSelParams &params,
                             core::ProgressWindow *progress)
{
    GiltSelResult result;
    SowReportScope walk(data);
    ListProgress meter(progress, params);
    meter.Start(GiltSelProgressTitle, walk.Out().Count);
    int position = 0;
    // Overflow ends the walk only after the current sow is finished, while Esc breaks out at once.
    for (; walk.Out().Found && !result.overflow; walk.Next()) {
        const PackedSow &sow = walk.Out().Sow;
        if (meter.Step(++position, walk.Out().SowID)) {
            result.cancelled = true;
            break;
        }
        if (sow.Status == SowStatus::Boar || sow.Status == SowStatus::CulledBoar)
            continue;
        // A Lastevent of 0 does not skip the sow here; FindNamedLitter decides.
        if (sow.Lastevent != 0 && sow.Lastevent < params.FirstDay)
            continue;
        double farrowed = 0;
        int name = FindNamedLitter(sow, 1, params.FirstDay, params.LastDay, farrowed);
        if (name == 0)
            continue;
        // The dam summary is computed once per sow and copied into each of her litter rows.
        const LitterRow summary = SumDamPerformance(sow, params.WeightsInPounds);
        while (name > 0) {
            // The check comes before the push. With RowLimit 5000, the 5001st litter sets overflow
            // and is not stored, so rows never exceeds the limit.
            if (int(result.rows.size()) >= params.RowLimit) {
                result.overflow = true;
                break;
            }
            LitterRow row = summary;
            row.LitterName = sow.event(name).textAt(0, 12);
            row.BirthDate = int(core::Round(farrowed));
            row.SireText = LitterSires(sow, name, farrowed);
            result.rows.push_back(std::move(row));
            // The search resumes after the last name event, so a sow with several named litters in
            // the period yields one row for each.
            name = FindNamedLitter(sow, name + 1, params.FirstDay, params.LastDay, farrowed);
        }
    }
    meter.Close();
    return result;
}

void SortLitterRows(std::vector<LitterRow> &rows, int sortKind)
{
    cells::SortByKeyThenName(
        rows, [sortKind](const LitterRow &row) { return sortKey(row, sortKind); },
        &LitterRow::LitterName);
}

} // namespace sowreports
