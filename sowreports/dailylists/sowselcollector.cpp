/*
 * Gathers the rows of the sow selection aid list. CollectSowCards is not used here: CollectSowSel
 * walks the sows of the status range from Served to Weaned and advances the progress meter for
 * each one. It keeps those that SelectSowForPerf accepts, packs events only for those, and turns
 * each into a row with SummarizeSowPerf. The walk stops on cancel or when RowLimit is reached.
 * SortSowSelRows then orders the rows by the key the user chose, with SowID as the tie-breaker.
 */
#include "sowreports/dailylists/sowselcollector.h"

#include "farmdata/herdrules.h"
#include "core/numformat.h"
#include "farmdata/sowdata.h"
#include "sowreports/dailylists/listcells.h"
#include "sowreports/dailylists/listprogress.h"
#include "sowreports/dailylists/statusrangewalk.h"

#include <algorithm>
#include <memory>

namespace sowreports {

using farmdata::PackedEvent;
using farmdata::PackedSow;
using farmdata::SowEventCode;
using farmdata::SowStatus;

namespace {

const QString SowSelProgressTitle = QStringLiteral("กำลังรวบรวมข้อมูลพ่อแม่พันธุ์.....  รางานช่วยคัดเลือกแม่พันธุ์");
constexpr int SireChars = 23;
using farmdata::herdrules::GestationDays;
constexpr double DueWithinDays = 30;

// Turns the chosen sort kind into an int key. An unknown kind gives every row 0, so only the SowID
// order is left.
int sortKey(const SowSelRow &row, int sortKind)
{
    switch (sortKind) {
    case SowSelSort::ExpectedFarrowing:
        return row.ExpectedFarrowing;
    case SowSelSort::Parity:
        return row.Parity;
    case SowSelSort::WeaningWeight:
        return row.LastWeaningWeight;
    case SowSelSort::BornAlive:
        return row.LastBornAlive;
    case SowSelSort::Weaned:
        return row.LastWeaned;
    case SowSelSort::FarrowingDate:
        return row.LastFarrowing;
    case SowSelSort::LitterWeight:
        return row.Dam.WeightAvg;
    case SowSelSort::BornAliveAverage:
        return row.Dam.BornAliveAvg10;
    case SowSelSort::WeanedAverage:
        return row.Dam.WeanedAvg10;
    default:
        return 0;
    }
}

} // namespace

// The Pregnant filter keeps sows due before 30 days after the working date. That is, Lastevent +
// GestationDays must be below WorkingDate + 30. Unlike the other filters it does not require a
// parity above 0. The default filter takes any sow not culled with at least one parity.
bool SelectSowForPerf(const PackedSow &sow, const SowSelParams &params)
{
    const SowStatus s = sow.Status;
    switch (params.StatusFilter) {
    case SowSelFilter::Pregnant:
        return (s == SowStatus::Served || s == SowStatus::Pregnant ||
                s == SowStatus::ServedInLactation) &&
               sow.Lastevent != 0 && params.WorkingDate + DueWithinDays - GestationDays > sow.Lastevent;
    case SowSelFilter::Nursing:
        return s == SowStatus::Farrowed && sow.LastParity > 0;
    case SowSelFilter::Weaned:
        return s == SowStatus::Weaned && sow.LastParity > 0;
    default:
        return s != SowStatus::CulledSow && sow.LastParity > 0;
    }
}

// The sow's events must already be packed. Farrowing and weaning figures come only from the last
// parity. Fostering adds up, while a later farrowing or weaning replaces the earlier one. For a
// pregnant sow, the services of the current parity name the boars. Other sows use the previous
// parity's services. If those services did not beget the last litter, the boars are cleared and no
// sire is shown.
SowSelRow SummarizeSowPerf(const PackedSow &sow, const SowSelParams &params)
{
    SowSelRow row;
    row.SowID = sow.SowID.text();
    const bool pregnant = params.StatusFilter == SowSelFilter::Pregnant;
    const int p = sow.LastParity;
    const int servicesParity = pregnant ? p : p - 1;
    if (pregnant)
        row.ExpectedFarrowing = int(core::Round(sow.Lastevent) + GestationDays);
    row.Parity = p;
    DamAverager dam(params.WeightsInPounds);
    HeatBoars boars;
    for (int k = 1; k <= sow.eventCount(); ++k) {
        const PackedEvent &e = sow.event(k);
        // The dam averager sees every event of every parity, not just the last.
        dam.Add(e);
        switch (e.EventNum) {
        case SowEventCode::Farrowing:
            if (e.Parity == p) {
                row.LastFarrowing = int(core::Round(e.EventDate));
                row.LastBornAlive = e.count();
                if (!pregnant && !BegotLitter(boars.NotedDate(), e.EventDate))
                    boars.Clear();
            }
            break;
        case SowEventCode::Fostering:
            if (e.Parity == p)
                row.LastFostered += e.count();
            break;
        case SowEventCode::Weaning:
            if (e.Parity == p) {
                row.LastWeaned = e.count();
                row.LastWeaningWeight = int(core::Round(e.doubleAt(2)));
            }
            break;
        case SowEventCode::Service:
            if (e.Parity == servicesParity)
                boars.Service(e);
            break;
        default:
            break;
        }
    }
    row.Dam = dam.Finish();
    row.SireText = boars.Joined(SireChars);
    return row;
}

SowSelResult CollectSowSel(farmdata::TSowData &data, const SowSelParams &params,
                           core::ProgressWindow *progress)
{
    SowSelResult result;
    SowReportScope unit(data);
    StatusRangeWalk walk(data);
    const int count = walk.Start(int(SowStatus::Served), int(SowStatus::Weaned));
    ListProgress meter(progress, params);
    // The meter starts only when the walk has sows, but it is closed on every path.
    if (count > 0)
        meter.Start(SowSelProgressTitle, count);
    auto sow = std::make_unique<PackedSow>();
    int position = 0;
    for (; !walk.AtEnd(); walk.Next()) {
        walk.PackHeader(*sow);
        // Every walked sow advances the meter, including those the filter rejects. A true result
        // means the user cancelled.
        if (meter.Step(++position, sow->SowID.text())) {
            result.cancelled = true;
            break;
        }
        if (!SelectSowForPerf(*sow, params))
            continue;
        // Overflow is set only when a further selected sow finds the list full, so it means at
        // least one matching sow is missing.
        if (int(result.rows.size()) >= params.RowLimit) {
            result.overflow = true;
            break;
        }
        walk.PackEvents(*sow);
        result.rows.push_back(SummarizeSowPerf(*sow, params));
    }
    meter.Close();
    return result;
}

void SortSowSelRows(std::vector<SowSelRow> &rows, int sortKind)
{
    // Rows with equal keys are kept in SowID order.
    cells::SortByKeyThenName(
        rows, [sortKind](const SowSelRow &row) { return sortKey(row, sortKind); },
        &SowSelRow::SowID);
}

} // namespace sowreports
