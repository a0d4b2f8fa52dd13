/*
 * Collects the raw totals of the herd performance reports into SowPerfBlocks cells, one sow record
 * at a time. AddRecord filters each record with Processed and sums the sow into a SowImage. It
 * then routes her by report kind into cells whose rows are periods, subset values or compared
 * names, and whose columns are parity groups where groups are used. The Collect and Count helpers
 * add the inventory, sow-day bases, farrowings, weanings and services that fall in a window.
 * SplitProductiveDays walks her events and splits her stay into productive and non-productive
 * days. m_sow and m_blocks are set only while AddRecord runs, so the helpers must be reached
 * through it.
 */
#include "sowreports/performance/sowperfrecord.h"

#include "farmdata/herdrules.h"
#include "core/numformat.h"
#include "farmdata/herdparams.h"
#include "farmdata/sowimage.h"

#include <algorithm>
#include <cmath>

namespace sowreports {

using farmdata::PackedEvent;
using farmdata::PackedSow;
using farmdata::ParityRecord;
using farmdata::SowEventCode;
using farmdata::SowImage;

namespace {

// Days from a service to the farrowing it should give, as every herd figure takes it.
using farmdata::herdrules::GestationDays;
// The weaning-based sow-day bases look back this far.
constexpr double WeanLookBack = 140;
// A service later than this after the first of a heat starts another heat.
constexpr double HeatDays = 10;

constexpr int MaxParity = SowImage::MaxParity;

// Adjusted litter weight tables.
constexpr double SizeAdjust[] = {61.6, 48.0, 36.9, 27.1, 19.1, 12.3, 5.3, 0.0, -4.0, -6.9, -9.2};
// Indexed by weaning age minus 13, so ages 13 .. 30 days map to its 18 entries.
constexpr double AgeFactor[] = {1.33, 1.29, 1.24, 1.19, 1.15, 1.11, 1.07, 1.03, 1.00,
                                0.97, 0.94, 0.91, 0.88, 0.86, 0.84, 0.82, 0.80, 0.78};
// Indexed by min(parity, 9) - 1; parities above 9 use the last entry.
constexpr double ParityAdjust[] = {16.4, 4.5, 0, 0, 0, 0, 7.6, 7.6, 8.4};
constexpr double PoundsPerKilogram = 2.2046;

enum class CullKind { Death = 1, MovedOut = 3 };

bool boarStatus(const PackedSow &sow)
{
    return sow.Status == farmdata::SowStatus::Boar || sow.Status == farmdata::SowStatus::CulledBoar;
}

int serviceCount(const ParityRecord &record)
{
    // Reads at most 4 services; a negative count gives none.
    return std::clamp(record.ServiceCount, 0, 4);
}

QString subsetField(const SowPerfParams &params, const PackedSow &sow)
{
    // A SubsetKind outside the enum matches no case and gives an empty text, which matches only an
    // empty value.
    switch (SubsetField(params.SubsetKind)) {
    case SubsetField::Breed:
        return sow.Breed.text();
    case SubsetField::AltID:
        return sow.AltID.text();
    case SubsetField::Origin:
        return sow.Origin.text();
    case SubsetField::Sire:
        return sow.Sire.text();
    case SubsetField::Dam:
        return sow.Dam.text();
    }
    return QString();
}

} // namespace

SowPerfParams CheckedSowPerfParams(const SowPerfParams &params)
{
    SowPerfParams p = params;
    // With no windows built, one window on day 0 keeps every index into Periods that the collector
    // reads in range.
    if (p.Periods.ColumnCount() < 1) {
        // No window built: one on day 0, where no record's events are.
        p.Periods = reporting::ReportPeriods{};
        p.Periods.n = 1;
        p.Periods.start.assign(2, 0.0);
        p.Periods.end.assign(2, 0.0);
    }
    // Counts are clamped to the windows actually built, so window(c) stays in range.
    const int built = std::min(p.Periods.ColumnCount(), MaxColumns);
    p.NCols = std::clamp(p.NCols, 1, built);
    p.NPeriods = std::clamp(p.NPeriods, 1, built);
    p.SubsetCount = std::clamp(p.SubsetCount, 0, MaxColumns - 1);
    p.SubsetCols = std::clamp(p.SubsetCols, 0, MaxColumns);
    // A total column outside 1 .. MaxColumns means no groups were built, so the default list is
    // parsed.
    if (p.ParitySummaryCol < 1 || p.ParitySummaryCol > MaxColumns)
        SetParityGroups(p, QStringLiteral("0..2,3-6,7+"));
    return p;
}

double AdjustedLitterWeight(int parity, int bornAlive, int netFostering, double weaningWeight,
                            int weaned, int pigletDeaths, double weaningDate, double farrowingDate,
                            bool weightsInPounds)
{
    // Any missing date or weight, or a parity below 1, gives 0, which callers treat as no adjusted
    // weight.
    if (farrowingDate == 0 || weaningDate == 0 || weaningWeight == 0 || parity < 1)
        return 0;
    const int size = bornAlive + netFostering;
    // Litters under 3 pigs after fostering are not adjusted, which also keeps the SizeAdjust index
    // from going negative.
    if (size < 3)
        return 0;
    const qint64 age = core::Round(weaningDate - farrowingDate);
    // Ages outside 13 .. 30 days are not adjusted, keeping the AgeFactor index within 0 .. 17.
    if (age < 13 || age > 30)
        return 0;
    if (size - pigletDeaths < weaned)
        return 0; // more weaned than can have lived: the litter's records disagree
    const double weight = weightsInPounds ? weaningWeight * PoundsPerKilogram : weaningWeight;
    // Size 10 reads SizeAdjust entry 7 (0.0); sizes of 13 and more read the last entry. For
    // example, parity 2, 10 born alive, no fostering, weight 60 and age 21 give 65 + 60 * 1.00 +
    // 4.5 = 129.5.
    return bornAlive * 6.5 + (weight + SizeAdjust[std::min(size, 13) - 3]) * AgeFactor[age - 13] +
           ParityAdjust[std::min(parity, 9) - 1];
}

double AdjustedLitterWeight(int parity, int bornAlive, int netFostering, double weaningWeight,
                            int weaned, int pigletDeaths, double weaningDate, double farrowingDate)
{
    return AdjustedLitterWeight(parity, bornAlive, netFostering, weaningWeight, weaned,
                                pigletDeaths, weaningDate, farrowingDate,
                                farmdata::programHerdParams().WeightsInKg != 0);
}

bool SubsetValueMatches(const QString &value, const QString &field)
{
    // The first "?" stands for any run of characters, so "L?W" matches "LW" and "LAW". Without
    // one, the match is exact, and a later "?" is matched literally.
    const qsizetype mark = value.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return value == field;
    const QStringView before = QStringView(value).left(mark);
    const QStringView after = QStringView(value).mid(mark + 1);
    // The length test stops the two ends from overlapping: "AB?BC" does not match "ABC".
    return field.size() >= before.size() + after.size() && field.startsWith(before) &&
           field.endsWith(after);
}

int SubsetColumnOf(const SowPerfParams &params, const PackedSow &sow)
{
    const QString field = subsetField(params, sow).trimmed();
    // The first matching value wins. A sow that matches none goes to the summary row, or to 0 (no
    // row) when there is no summary.
    const int count = std::min(params.SubsetCount, MaxColumns);
    for (int i = 1; i <= count; ++i) {
        if (SubsetValueMatches(params.ColumnNames[size_t(i)], field))
            return i;
    }
    return params.HasSummary ? params.SubsetCols : 0;
}

// --- The collector ----------------------------------------------------------------------

SowPerfCollector::SowPerfCollector(SowPerfKind kind, const SowPerfParams &params)
    : m_kind(kind), m_params(CheckedSowPerfParams(params)), m_image(std::make_unique<SowImage>())
{
    // Processed skips records whose last event is more than 200 days before the earliest window.
    m_cutoff = m_params.EarliestStart - 200;
    // m_lastEnd is the end of the last window this kind reads; SplitProductiveDays stops its walk
    // after an event past it.
    switch (kind) {
    case SowPerfKind::Overall:
        m_lastEnd = m_params.Periods.end[size_t(m_params.NCols)];
        break;
    case SowPerfKind::Parity:
        m_lastEnd = m_params.Periods.end[size_t(m_params.NPeriods)];
        break;
    default:
        m_lastEnd = m_params.Periods.end[1];
        break;
    }
}

SowPerfCollector::~SowPerfCollector() = default;

SowPerfCollector::Window SowPerfCollector::window(int index) const
{
    return {m_params.Periods.start[size_t(index)], m_params.Periods.end[size_t(index)]};
}

SowPerfCell SowPerfCollector::cellOf(int row, int col)
{
    // Clamping keeps a bad row or group index inside the blocks, piling it onto an edge cell.
    return m_blocks->cell(std::clamp(row, 1, CellRows), std::clamp(col, 1, CellCols));
}

bool SowPerfCollector::Processed(const PackedSow &sow) const
{
    // The parity-grouped kinds skip boars entirely. The other kinds keep any record with Boar
    // status, whatever its last event.
    const bool groupsOnly = m_kind == SowPerfKind::Parity ||
                            (m_kind == SowPerfKind::Subset && m_params.UseParityGroups);
    if (groupsOnly && boarStatus(sow))
        return false;
    if (!groupsOnly && sow.Status == farmdata::SowStatus::Boar)
        return true;
    // A record whose last event is not a date is kept.
    return !IsDate(sow.Lastevent) || sow.Lastevent >= m_cutoff;
}

bool SowPerfCollector::AddRecord(const PackedSow &sow, SowPerfBlocks &blocks)
{
    // Reset first so a skipped record shows no days left from the record before it.
    m_days = RecordDays{};
    if (!Processed(sow))
        return false;
    m_sow = &sow;
    m_blocks = &blocks;
    // The image must be summed before any Collect call, since they all read it.
    farmdata::SumSowImage(sow, *m_image);
    const bool boar = boarStatus(sow);

    switch (m_kind) {
    case SowPerfKind::Overall:
        if (!boar)
            SplitProductiveDays();
        for (int c = 1; c <= m_params.NCols; ++c) {
            if (boar)
                CountBoar(cellOf(c, 1), window(c));
            else
                CollectSowCells(cellOf(c, 1), window(c));
        }
        break;
    case SowPerfKind::UnitComp:
    case SowPerfKind::FarmComp:
    case SowPerfKind::SiteComp:
        if (boar) {
            CountBoar(cellOf(m_compareRow, 1), window(1));
        } else {
            SplitProductiveDays();
            CollectSowCells(cellOf(m_compareRow, 1), window(1));
        }
        break;
    case SowPerfKind::Subset:
        // Row 0 means no match and no summary row. The productive days are still split, but
        // AddProductiveDays drops them.
        m_subsetRow = SubsetColumnOf(m_params, sow);
        if (!boar)
            SplitProductiveDays();
        if (m_subsetRow == 0)
            break;
        if (m_params.UseParityGroups) {
            CollectParityInventory(m_subsetRow, window(1));
            ParityGroupRuns(m_subsetRow, window(1));
        } else if (boar) {
            CountBoar(cellOf(m_subsetRow, 1), window(1));
        } else {
            CollectSowCells(cellOf(m_subsetRow, 1), window(1));
        }
        break;
    case SowPerfKind::Parity:
        // Boars never get here for report 3, since Processed rejects them.
        SplitProductiveDays();
        for (int r = 1; r <= m_params.NPeriods; ++r) {
            CollectParityInventory(r, window(r));
            ParityGroupRuns(r, window(r));
        }
        break;
    }
    // Cleared so the pointers do not outlive the record and blocks they point to.
    m_sow = nullptr;
    m_blocks = nullptr;
    return true;
}

void SowPerfCollector::CollectSowCells(SowPerfCell cell, Window w)
{
    // The whole-sow path puts every parity from 0 to the current one into one cell.
    const int parity = m_image->CurrentParity;
    CollectHerdInventory(cell, w);
    CollectSowDayBases(cell, w);
    CollectFarrowings(cell, w, 0, parity);
    CollectWeanings(cell, w, 0, parity, true);
    CollectServices(cell, w, 0, parity);
    CountServicesBefore(cell, w, 0, parity);
}

// The days of entry .. exit (open-ended when exit is no date) that fall in the window.
void SowPerfCollector::addDays(SowPerfCell cell, sumindex member, double entry, double exit,
                               Window w)
{
    // A stay that starts after the window or ends before it adds nothing.
    if (entry > w.end || (IsDate(exit) && exit < w.start))
        return;
    const double last = IsDate(exit) ? std::min(w.end, exit) : w.end;
    // Both ends count: entry 95, no exit and window 100 .. 130 give 31 days.
    const double days = last - std::max(entry, w.start) + 1;
    cell[member] += days;
    // Sow days are also kept per record in m_days, next to its pd and npd, so the two can be
    // compared.
    if (member == sowdays)
        m_days.sowDays += days;
}

namespace {

bool inWindow(double date, double start, double end)
{
    return IsDate(date) && date >= start && date <= end;
}

double farrowDate(const SowImage &image, int parity)
{
    // Parities outside 0 .. MaxParity give 0, an undated farrowing.
    return parity >= 0 && parity <= MaxParity ? image.Parities[parity].FarrowDate : 0;
}

} // namespace

void SowPerfCollector::CountBoar(SowPerfCell cell, Window w)
{
    const SowImage &s = *m_image;
    // A boar counts when present by the window end and not gone by then.
    if (s.FirstEventDate <= w.end && (!IsDate(s.ExitDate) || s.ExitDate > w.end))
        cell[boarinv] += 1;
}

void SowPerfCollector::CollectHerdInventory(SowPerfCell cell, Window w)
{
    const SowImage &s = *m_image;
    const double first = s.FirstEventDate;
    const double exit = s.ExitDate;
    // An undated first event adds no days or inventory, but a cull in the window still counts
    // below.
    if (IsDate(first)) {
        addDays(cell, sowdays, first, exit, w);
        if (inWindow(s.HerdEntryDate, w.start, w.end))
            cell[nentered] += 1;
        // A sow still in the herd at the window end is counted in inventory at the parity she held
        // that day.
        if (first <= w.end && (!IsDate(exit) || exit > w.end)) {
            // The parity she was in on the last day of the window.
            int parity = std::min(s.FirstEventParity, s.CurrentParity);
            // Walks down from her current parity to the latest farrowing on or before the window
            // end. With none above her first event's parity, she keeps the lower of that parity
            // and the current one.
            for (int p = std::min(s.CurrentParity, MaxParity); p > s.FirstEventParity && p >= 0;
                 --p) {
                const double farrowed = s.Parities[p].FarrowDate;
                if (IsDate(farrowed) && farrowed <= w.end) {
                    parity = p;
                    break;
                }
            }
            cell[totalinv] += 1;
            cell[sumparity] += parity;
        }
    }
    if (inWindow(s.CullDate, w.start, w.end)) {
        // Deaths are counted apart, and a sow moved out counts as neither died nor culled.
        if (s.CullType == int(CullKind::Death)) {
            cell[ndied] += 1;
        } else if (s.CullType != int(CullKind::MovedOut)) {
            cell[nculled] += 1;
            cell[sumreparity] += s.CurrentParity;
        }
    }
}

void SowPerfCollector::CollectParityInventory(int row, Window w)
{
    const SowImage &s = *m_image;
    const double first = s.FirstEventDate;
    const double exit = s.ExitDate;
    const int current = s.CurrentParity;
    if (IsDate(first) && first <= w.end && (!IsDate(exit) || exit > w.end)) {
        int p = current;
        // Steps back past farrowings after the window end. A parity with no farrow date is stepped
        // past only when her first event falls after the window start.
        while (p > s.FirstParity) {
            const double farrowed = farrowDate(s, p);
            if ((!IsDate(farrowed) && first > w.start) || (IsDate(farrowed) && farrowed > w.end))
                --p;
            else
                break;
        }
        cellOf(row, groupOf(p))[totalinv] += 1;
    }

    // Sow days by parity: her stay cut at each farrowing.
    double segmentStart = first;
    int p = s.FirstParity;
    bool taken = false;
    double lastTaken = 0;
    // Each segment runs from one farrowing to the day before the next and goes to the parity
    // before it. The walk stops once a farrowing past the window end is taken. For example, with
    // first parity 1, farrowings on days 200 and 350, current parity 3 and window 300 .. 330,
    // parity 2 gets 31 days and parities 1 and 3 get none.
    while ((!taken || lastTaken < w.end) && p < current) {
        ++p;
        const double farrowed = farrowDate(s, p);
        // An undated farrowing leaves segmentStart undated, so the later segments add nothing.
        if (IsDate(segmentStart) && IsDate(farrowed))
            addDays(cellOf(row, groupOf(p - 1)), sowdays, segmentStart, farrowed - 1, w);
        segmentStart = farrowed;
        lastTaken = farrowed;
        taken = true;
    }
    if (IsDate(segmentStart))
        addDays(cellOf(row, groupOf(p)), sowdays, segmentStart, exit, w);

    if (inWindow(s.CullDate, w.start, w.end)) {
        // The cull goes to the group of her current parity.
        SowPerfCell cell = cellOf(row, groupOf(current));
        if (s.CullType == int(CullKind::Death))
            cell[ndied] += 1;
        else if (s.CullType != int(CullKind::MovedOut))
            cell[nculled] += 1;
    }
}

void SowPerfCollector::CollectSowDayBases(SowPerfCell cell, Window w)
{
    const SowImage &s = *m_image;
    const double served = s.FirstServiceDate;
    // A sow never served adds no sow-day bases.
    if (served <= 0)
        return;
    // The farrowing base is the window moved back by GestationDays; the weaning-based bases are
    // moved back by WeanLookBack days.
    const Window farrowBase{w.start - GestationDays, w.end - GestationDays};
    const Window weanBase{w.start - WeanLookBack, w.end - WeanLookBack};
    addDays(cell, farsowdays, served, s.ExitDate, farrowBase);
    addDays(cell, weansowdays, served, s.ExitDate, weanBase);
    addDays(cell, usainvt, s.FirstEventDate, s.ExitDate, weanBase);
    // The euinvt base starts 210 days after birth, or at her first event when her birth date is
    // unknown.
    const double from210Days = IsDate(s.BirthDate) ? s.BirthDate + 210 : s.FirstEventDate;
    addDays(cell, euinvt, from210Days, s.ExitDate, weanBase);
}

void SowPerfCollector::CollectFarrowings(SowPerfCell cell, Window w, int from, int to)
{
    const SowImage &s = *m_image;
    // Parity 0 has no farrowing, so the loop starts at 1 even when from is 0.
    for (int p = std::max(1, from); p <= std::min(to, MaxParity); ++p) {
        const ParityRecord &litter = s.Parities[p];
        const double farrowed = litter.FarrowDate;
        if (!inWindow(farrowed, w.start, w.end))
            continue;
        cell[nfarrowed] += 1;
        cell[sumfarparity] += p;
        cell[totalborn] += litter.TotalBorn;
        cell[totalalive] += litter.BornLiving;
        cell[totaldead] += litter.BornDead;
        cell[totalmum] += litter.Mummified;
        if (litter.BornLiving < 7)
            cell[less7live] += 1;
        if (litter.BornLiving > 0 && litter.BirthWeight > 0) {
            cell[nbirthwt] += litter.BornLiving;
            cell[totalbirwt] += litter.BirthWeight;
        }
        // The services that led to litter p are held in the record of parity p - 1.
        const ParityRecord &before = s.Parities[p - 1];
        const int services = serviceCount(before);
        if (services > 0) {
            const double last = before.ServiceDate[services - 1];
            // Gestation length counts only when farrowed - last is within HeatDays of
            // GestationDays, either way.
            if (std::abs(farrowed - last - GestationDays) < HeatDays) {
                cell[ngeslen] += 1;
                cell[totgeslen] += farrowed - last;
            }
        }
        // The farrow-to-farrow interval needs the previous litter's farrowing, which parity 1 does
        // not have.
        if (p > 1 && IsDate(before.FarrowDate)) {
            cell[nfartofar] += 1;
            cell[totfartofar] += farrowed - before.FarrowDate;
        }
        // A farrowing whose service CountServicesBefore does not count.
        bool counted = false;
        for (int j = 0; j < services && !counted; ++j) {
            const double served = before.ServiceDate[j];
            counted = served >= w.start - GestationDays && served <= w.end - GestationDays &&
                      farrowed >= served + 104 && farrowed <= served + 124;
        }
        // When no service of this litter falls in the shifted window with a 104 .. 124 day gap,
        // the farrowing is added to nservbefore. Either way, each farrowing in the window counts
        // once in farrowrate's denominator.
        if (!counted)
            cell[nservbefore] += 1;
    }
}

void SowPerfCollector::CollectWeanings(SowPerfCell cell, Window w, int from, int to,
                                       bool withCurrentLitter)
{
    const SowImage &s = *m_image;
    // A culled sow's current unweaned litter is counted once; the group runs pass true only for
    // the run that holds her current parity.
    if (withCurrentLitter && inWindow(s.CullDate, w.start, w.end)) {
        // Culled before her litter was weaned or given up: it counts as started.
        const ParityRecord &current = s.Parities[std::clamp(s.CurrentParity, 0, MaxParity)];
        if (!IsDate(current.WeanDate) && !IsDate(current.NurseEndDate))
            cell[pigstart] += current.BornLiving;
    }
    for (int p = std::max(1, from); p <= std::min(to, MaxParity); ++p) {
        const ParityRecord &litter = s.Parities[p];
        const double weaned = litter.WeanDate;
        const double farrowed = litter.FarrowDate;
        // Pigs weaned whole and part-weaned both count as weaned.
        const int allWeaned = litter.WeanCount + litter.PartWeanCount;
        if (inWindow(weaned, w.start, w.end)) {
            cell[nweaned] += 1;
            cell[totalweaned] += allWeaned;
            // Part-weaned weights are added only when the main weaning has a weight, so nweanwt
            // and totweanwt stay paired.
            if (litter.WeanCount > 0 && litter.WeanWeight > 0) {
                cell[nweanwt] += litter.WeanCount;
                cell[totweanwt] += litter.WeanWeight;
                if (litter.PartWeanWeight > 0 && litter.PartWeanCount > 0) {
                    cell[totweanwt] += litter.PartWeanWeight;
                    cell[nweanwt] += litter.PartWeanCount;
                }
            }
            if (IsDate(farrowed)) {
                cell[nweanfar] += 1;
                cell[pigstart] += litter.BornLiving;
                cell[nfoster] += litter.Fostered;
                cell[nfwean] += allWeaned;
                double litterWeight = litter.WeanWeight;
                // With part weanings the age is a mean weighted by pig days. For example, 30 part
                // pig days and 8 pigs weaned at 21 days give (30 + 168) / 10 = 19.8.
                if (litter.PartWeanCount > 0 && litter.PartWeanPigDays > 0) {
                    cell[totalage] +=
                        (litter.PartWeanPigDays + (weaned - farrowed) * litter.WeanCount) /
                        allWeaned;
                    litterWeight += litter.PartWeanWeight;
                } else {
                    cell[totalage] += weaned - farrowed;
                }
                // The litter gain is the weaning weight, plus any part-weaned weight, less the
                // birth weight.
                cell[TotalLitWtGain] += litterWeight - litter.BirthWeight;
                const double adjusted = AdjustedLitterWeight(
                    p, litter.BornLiving, litter.Fostered, litter.WeanWeight, litter.WeanCount,
                    litter.PigletDeaths, weaned, farrowed, m_pounds);
                // A zero adjusted weight did not qualify and is left out of the average.
                if (adjusted != 0) {
                    cell[nspi] += 1;
                    cell[totalspi] += adjusted;
                }
            }
        }
        if (inWindow(litter.NurseEndDate, w.start, w.end) && IsDate(farrowed)) {
            cell[pigstart] += litter.BornLiving;
            cell[nfoster] += litter.Fostered - litter.NurseEndCount;
        }
        // At most three nurse periods are read per litter.
        const int periods = std::clamp(litter.NursePeriodCount, 0, 3);
        for (int j = 0; j < periods; ++j) {
            const farmdata::NursePeriod &nursed = litter.NursePeriods[j];
            if (inWindow(nursed.EndDate, w.start, w.end))
                cell[nfoster] += nursed.Received + nursed.Fostered - nursed.Returned;
            if (inWindow(nursed.WeanDate, w.start, w.end)) {
                cell[nweaned] += 1;
                cell[totalweaned] += nursed.WeanCount + nursed.PartWeaned;
                cell[nfoster] += nursed.Received + nursed.Fostered;
                cell[nfwean] += nursed.WeanCount + nursed.PartWeaned;
            }
        }
    }
}

void SowPerfCollector::CollectServices(SowPerfCell cell, Window w, int from, int to)
{
    const SowImage &s = *m_image;
    for (int p = std::max(0, from); p <= std::min(to, MaxParity); ++p) {
        const ParityRecord &parity = s.Parities[p];
        const int services = serviceCount(parity);
        if (services == 0)
            continue;
        const double first = parity.ServiceDate[0];
        if (inWindow(first, w.start, w.end)) {
            // A parity 0 first service is measured from her entry date; later parities are
            // measured from that parity's weaning.
            if (p == 0) {
                if (IsDate(s.EntryDate)) {
                    cell[nentserv] += 1;
                    cell[daysto1serv] += first - s.EntryDate;
                }
            } else if (IsDate(parity.WeanDate)) {
                cell[nsow1stserv] += 1;
                cell[totwean1st] += first - parity.WeanDate;
                // For example, weaned on day 100 and served on day 106 counts.
                if (first - parity.WeanDate <= 7)
                    cell[nserv7days] += 1;
            }
        }
        for (int j = 0; j < services; ++j) {
            if (!inWindow(parity.ServiceDate[j], w.start, w.end))
                continue;
            // Only a parity's first service counts in n1stservs; the rest are repeats, and each
            // counts once in allservs whatever its number of matings.
            cell[j == 0 ? n1stservs : nrepservs] += 1;
            cell[allservs] += 1;
            if (parity.MatingCount[j] > 1)
                cell[nmultmating] += 1;
        }
    }
}

void SowPerfCollector::CountServicesBefore(SowPerfCell cell, Window w, int from, int to)
{
    const SowImage &s = *m_image;
    for (int p = std::max(0, from); p <= std::min(to, MaxParity); ++p) {
        const ParityRecord &parity = s.Parities[p];
        // A service in parity p leads to the farrowing that opens parity p + 1.
        const double farrowed = farrowDate(s, p + 1);
        for (int j = 0; j < serviceCount(parity); ++j) {
            const double served = parity.ServiceDate[j];
            // Counts services made a gestation before the window, whose farrowings would fall
            // inside it.
            if (served < w.start - GestationDays || served > w.end - GestationDays)
                continue;
            // Its farrowing fell outside the window: this service is not one of the
            // window's.
            if (farrowed >= served + 104 && farrowed <= served + 124 &&
                !inWindow(farrowed, w.start, w.end))
                continue;
            // A service with no farrowing 104 .. 124 days after it still counts here.
            cell[nservbefore] += 1;
        }
    }
}

void SowPerfCollector::ParityGroupRuns(int row, Window w)
{
    const int current = std::clamp(m_image->CurrentParity, 0, MaxParity);
    const int total = m_params.ParitySummaryCol;
    // Each run covers the parities of one group; a parity of no listed group goes into the
    // total alone, so that the groups after it still get theirs.
    for (int a = 0; a <= current;) {
        const int group = groupOf(a);
        const int b = group == total
                          ? a
                          : std::max(a, std::min(m_params.ParityGroupTo[size_t(group)], current));
        SowPerfCell cell = cellOf(row, group);
        CollectFarrowings(cell, w, a, b);
        CollectWeanings(cell, w, a, b, a <= current && current <= b);
        CollectServices(cell, w, a, b);
        a = b + 1;
    }
    // Services count towards the group of the parity they lead to.
    for (int j = 1; j <= current + 1;) {
        int group;
        int last;
        if (j > MaxParity) {
            group = m_params.ParityAboveCol;
            last = j - 1;
        } else {
            group = groupOf(j);
            // The run of service parities ends one before the group's last parity: a group ending
            // at parity 6 takes the services of parities j - 1 .. 5.
            last =
                group == total
                    ? j - 1
                    : std::max(j - 1, std::min(m_params.ParityGroupTo[size_t(group)] - 1, current));
        }
        CountServicesBefore(cellOf(row, group), w, j - 1, last);
        // The next run starts at service parity last + 1, that is j = last + 2.
        j = last + 2;
    }
}

// --- Productive and non-productive days ---------------------------------------------------

void SowPerfCollector::SplitProductiveDays()
{
    const PackedSow &sow = *m_sow;
    const int count = sow.eventCount();
    // A record with no events adds no days.
    if (count == 0)
        return;
    double start = sow.event(1).EventDate;
    int state = int(sow.event(1).EventNum);
    int stateValue = sow.event(1).count(); // the check result or nursing count of the state
    // Starts at the second event, since the first one only opens the first segment.
    for (int k = 2; k <= count; ++k) {
        const PackedEvent &event = sow.event(k);
        const double date = event.EventDate;
        const int parity = event.Parity;
        // Closes the open segment the day before the event; true when the walk ends.
        auto closeAt = [&](bool productive, int segmentParity, int newState) {
            AddProductiveDays(productive, segmentParity, date - 1, start);
            start = date;
            state = newState;
            stateValue = event.count();
            // The walk stops after the first event past m_lastEnd, since later segments cannot
            // overlap any window.
            return date > m_lastEnd;
        };
        bool done = false;
        switch (event.EventNum) {
        case SowEventCode::Service:
            // A service within HeatDays of the start of an open service segment is a repeat in the
            // same heat and leaves the segment open. For example, services on days 100 and 105
            // make one segment.
            if (state != int(SowEventCode::Service) || date > start + HeatDays) {
                done = closeAt(false, parity, int(SowEventCode::Service));
            } else if (date > m_lastEnd) {
                AddProductiveDays(false, parity, date - 1, start);
                done = true;
            }
            break;
        case SowEventCode::PregnancyCheck:
            if (event.count() == 1)
                done = closeAt(false, parity, int(SowEventCode::PregnancyCheck));
            break;
        case SowEventCode::Abortion:
            done = closeAt(false, parity, int(SowEventCode::Abortion));
            break;
        case SowEventCode::Farrowing:
            // The gestation before a farrowing belongs to the parity before it.
            done = closeAt(true, parity - 1, int(SowEventCode::Farrowing));
            break;
        case SowEventCode::Weaning:
            done = closeAt(true, parity, int(SowEventCode::Weaning));
            break;
        case SowEventCode::NurseChange:
            // The segment before a nurse change is productive only when that change's count is
            // below 1.
            done = closeAt(event.count() < 1, parity, int(SowEventCode::NurseChange));
            break;
        case SowEventCode::Culling:
            // A culling closes the segment on the cull day itself, with that day included. The
            // culling state then adds no final segment below.
            AddProductiveDays(false, parity, date, start);
            state = int(SowEventCode::Culling);
            start = date;
            done = date > m_lastEnd;
            break;
        case SowEventCode::PseudoPregnancy:
            done = closeAt(false, parity, int(SowEventCode::PseudoPregnancy));
            break;
        default:
            break;
        }
        if (done)
            return;
    }
    // The open segment runs to her exit.
    bool productive;
    // The last open segment runs to her exit, and its kind comes from the event that opened it.
    switch (SowEventCode(state)) {
    case SowEventCode::Entry:
    case SowEventCode::Abortion:
    case SowEventCode::Weaning:
    case SowEventCode::ParityStart:
    case SowEventCode::PseudoPregnancy:
        productive = false;
        break;
    case SowEventCode::Service:
    case SowEventCode::Farrowing:
        productive = true;
        break;
    case SowEventCode::PregnancyCheck:
        // After a pregnancy check whose count is not 1, the last segment is not counted.
        if (stateValue != 1)
            return;
        productive = false;
        break;
    case SowEventCode::NurseChange:
        productive = stateValue >= 1;
        break;
    default:
        // Any other state, culling included, adds no final segment.
        return;
    }
    AddProductiveDays(productive, m_image->CurrentParity, m_image->ExitDate, start);
}

void SowPerfCollector::AddProductiveDays(bool productive, int parity, double end, double start)
{
    // A segment that ends before the earliest window adds nothing.
    if (end < m_params.EarliestStart)
        return;
    const sumindex member = productive ? pd : npd;
    auto overlap = [&](Window w) -> double {
        // Both ends count, after rounding: segment 95 .. 110 and window 100 .. 130 give 11 days;
        // no overlap gives 0.
        const qint64 days = core::Round(std::min(end, w.end) - std::max(start, w.start));
        return days >= 0 ? double(days + 1) : 0.0;
    };
    switch (m_kind) {
    case SowPerfKind::Overall:
        for (int c = 1; c <= m_params.NCols; ++c) {
            const double days = overlap(window(c));
            cellOf(c, 1)[member] += days;
            (productive ? m_days.pd : m_days.npd) += days;
        }
        break;
    case SowPerfKind::Subset:
        if (m_subsetRow > 0)
            cellOf(m_subsetRow, m_params.UseParityGroups ? groupOf(parity) : 1)[member] +=
                overlap(window(1));
        break;
    case SowPerfKind::Parity:
        for (int r = 1; r <= m_params.NPeriods; ++r)
            cellOf(r, groupOf(parity))[member] += overlap(window(r));
        break;
    case SowPerfKind::UnitComp:
    case SowPerfKind::FarmComp:
    case SowPerfKind::SiteComp:
        // m_compareRow picks the compared row; every comparison report uses the single window.
        cellOf(m_compareRow, 1)[member] += overlap(window(1));
        break;
    }
}

} // namespace sowreports
