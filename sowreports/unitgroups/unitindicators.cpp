/*
 * Turns each animal's summary record (SowImage) and packed event list into the counts of one
 * report column, and the counts into the derived rows. AddSowToUnit adds one animal's figures for
 * a window S..E: boars count only as present on E, while females go through the herd-structure,
 * mated-days, farrowing, weaning, service, heats-to-farrow and suckling adders, each adding to its
 * own rows. ComputeUnitIndicators then takes a list of such columns, sums the suckling weeks,
 * optionally appends a total built by each row's set flags, and computes ratios and rates over
 * each column's days. Row captions, decimals, heading, page-break and set flags come from
 * RowInfos, one entry per row in row order, which the writer walks.
 */
#include "sowreports/unitgroups/unitindicators.h"

#include "farmdata/herdrules.h"
#include "core/zqdate.h"
#include "reporting/reportoptions.h"
#include "sowreports/performance/sowperfrecord.h"
#include "sowreports/kitnames.h"

#include <algorithm>
#include <cmath>

namespace sowreports {

using farmdata::PackedSow;
using farmdata::ParityRecord;
using farmdata::SowEventCode;
using farmdata::SowImage;
using farmdata::SowStatus;
using reporting::PeriodRules;
namespace R = UnitRow;

namespace {

// A heat, its farrowing and the service window lie 114 days apart; a farrowing belongs to
// a heat when it falls 104 to 124 days after it.
using farmdata::herdrules::GestationDays;
// With a heat on day 1000, a farrowing on days 1104 to 1124, both ends included, is taken to come
// from it.
constexpr double GestationLow = 104;
constexpr double GestationHigh = 124;
// Mated-female days of the weanings are counted 140 days back.
constexpr double WeaningShift = 140;
// A column covering fewer days has its ShortPeriod rows set to 0 after the derived rows are
// computed.
constexpr double ShortPeriodDays = 28;

// A zero or negative divisor gives 0, so an empty column shows 0 instead of an infinite or
// undefined value.
double safeDivide(double dividend, double divisor)
{
    return divisor > 0 ? dividend / divisor : 0;
}

struct RowInfo {
    const char16_t *caption;
    int decimals;
    char kind; // 'h' heading, 'w' written, 'n' not written
    bool pageBreak;
    // UnitRowSet flags: Summed rows add up into a total, LastPeriod rows are stock on the last
    // day, ShortPeriod rows are cleared in short columns.
    unsigned sets;
};

constexpr unsigned S = UnitRowSet::Summed;
constexpr unsigned L = UnitRowSet::LastPeriod;
constexpr unsigned Z = UnitRowSet::ShortPeriod;

// clang-format off
constexpr RowInfo RowInfos[UnitRowCount] = {
    {u"การผสม", 0, 'h', false, 0},
    {u"# ผสมทั้งสิ้น", 0, 'w', false, S},
    {u"# ผสมครั้งที่ 1", 0, 'w', false, S},
    {u"# ผสมมากกว่าครั้งที่ 1", 0, 'w', false, S},
    {u"  % ผสมซ้ำ", 1, 'w', false, 0},
    {u"nmultiplemating", 0, 'n', false, S},
    {u"% ทับ > 1 ครั้ง/การเป็นสัด", 1, 'w', false, 0},
    {u"nsow1stserv", 0, 'n', false, S},
    {u"totwean1st", 0, 'n', false, S},
    {u"ช่วงหย่านม-ผสมครั้งแรก", 1, 'w', false, 0},
    {u"nserv7days", 0, 'n', false, S},
    {u"% หมูนางผสมภายใน 7 วันหลังหย่า", 1, 'w', false, 0},
    {u"nentserv", 0, 'n', false, S},
    {u"daysto1stserv", 0, 'n', false, S},
    {u"ช่วงสัมผัสพ่อ-ผสมครั้งแรก", 1, 'w', false, 0},
    {u"การเข้าคลอด", 0, 'h', false, 0},
    {u"จำนวนแม่เข้าคลอด", 0, 'w', false, S},
    {u"sumfarparity", 0, 'n', false, S},
    {u"ลำดับท้องเฉลี่ยแม่เข้าคลอด", 1, 'w', false, 0},
    {u"# ลูกสุกรมีชีวิตทั้งหมด", 0, 'w', false, S},
    {u"# ลูกสุกรรวมทั้งหมด", 0, 'n', false, S},
    {u"จำนวนลูกทั้งหมดเฉลี่ย/ครอก", 1, 'w', false, 0},
    {u"ลูกคลอดมีชีวิตเฉลี่ย/ครอก", 1, 'w', false, 0},
    {u"totaldead", 0, 'n', false, S},
    {u"ลูกตายคลอดเฉลี่ย/ครอก", 1, 'w', false, 0},
    {u"  % ตายคลอด", 1, 'w', false, 0},
    {u"totalmum", 0, 'n', false, S},
    {u"avemum", 0, 'n', false, 0},
    {u"  % มัมมี่", 1, 'w', false, 0},
    {u"# ครอกลูกคลอดมีชีวิต < 7 ตัว", 0, 'w', false, S},
    {u"  % ครอกลูกคลอดมีชีวิต < 7 ตัว", 1, 'w', false, 0},
    {u"nbirthwt", 0, 'n', false, S},
    {u"totalbirwt", 0, 'n', false, S},
    {u"น้ำหนักแรกคลอดเฉลี่ย", 1, 'w', false, 0},
    {u"nservbefore", 0, 'n', false, S},
    {u"อัตราเข้าคลอด", 1, 'w', false, 0},
    {u"ngeslen", 0, 'n', false, S},
    {u"totgeslen", 0, 'n', false, S},
    {u"ความยาวระยะอุ้มท้องเฉลี่ย", 0, 'w', false, 0},
    {u"nfartofar", 0, 'n', false, S},
    {u"totfartofar", 0, 'n', false, S},
    {u"ช่วงคลอด-คลอดเฉลี่ย", 0, 'w', false, 0},
    {u"farsowdays", 0, 'n', false, S | Z},
    {u"farsowinv", 0, 'n', false, 0},
    {u"จำนวนครอก/แม่ทับ/ปี", 2, 'w', false, Z},
    {u"การหย่านม", 0, 'h', false, 0},
    {u"# ครอกหย่านมทั้งหมด", 0, 'w', false, S},
    {u"# ลูกหย่านมทั้งหมด", 0, 'w', false, S},
    {u"เฉลี่ยลูกหย่านม/ครอก", 1, 'w', false, 0},
    {u"perlitfar", 0, 'n', false, 0},
    {u"nweanfar", 0, 'n', false, S},
    {u"pigstart", 0, 'n', false, S},
    {u"nfoster", 0, 'n', false, S},
    {u"nfwean", 0, 'n', false, S},
    {u"mortstart", 0, 'n', false, S},
    {u"% ลูกตายก่อนหย่านม", 1, 'w', false, 0},
    {u"nweanwt", 0, 'n', false, S},
    {u"totweanwt", 0, 'n', false, S},
    {u"น้ำหนักหย่านมเฉลี่ย", 1, 'w', false, 0},
    {u"totalage", 0, 'n', false, S},
    {u"ระยะเลี้ยงลูกเฉลี่ย", 1, 'w', false, 0},
    {u"nspi", 0, 'n', false, S},
    {u"totalspi", 0, 'n', false, S},
    {u"ดัชนีการผลิตเฉลี่ย (SPI)", 0, 'w', false, 0},
    {u"weansowdays", 0, 'n', false, S | Z},
    {u"ลูกหย่านม/แม่ทับ/ปีเฉลี่ย", 1, 'w', true, Z},
    {u"โครงสร้างฝูงพ่อแม่พันธุ์", 0, 'h', false, 0},
    {u"# แม่ในวันสุดท้ายของช่วงเวลา", 0, 'w', false, L},
    {u"  # แม่ลำดับท้องที่ 0", 0, 'w', false, L},
    {u"  # แม่ลำดับท้องที่ 1", 0, 'w', false, L},
    {u"  # แม่ลำดับท้องที่ 2", 0, 'w', false, L},
    {u"  # แม่ลำดับท้องที่ 3", 0, 'w', false, L},
    {u"  # แม่ลำดับท้องที่ 4", 0, 'w', false, L},
    {u"  # แม่ลำดับท้องที่ 5", 0, 'w', false, L},
    {u"  # แม่ลำดับท้องที่ 6+", 0, 'w', false, L},
    // The parities of the females of row 68 go with them: over periods, the latest period's
    // (summing them over the periods would multiply the average parity of the total).
    {u"sumparity", 0, 'n', false, L},
    {u"ลำดับท้องของแม่ทั้งหมดเฉลี่ย", 1, 'w', false, 0},
    {u"sowdays", 0, 'n', false, S},
    {u"จำนวนแม่เฉลี่ยในช่วงเวลา", 1, 'w', false, 0},
    {u"# หมูสาวเริ่มสัมผัสพ่อหมู", 0, 'w', false, S},
    {u"  % การทดแทน", 1, 'w', false, 0},
    {u"# แม่นางและสาวที่คัดทิ้ง", 0, 'w', false, S},
    {u"  % การคัดทิ้ง", 1, 'w', false, 0},
    {u"sumreparity", 0, 'n', false, S},
    {u"  ลำดับท้องเฉลี่ยแม่คัดทิ้ง", 1, 'w', false, 0},
    {u"# แม่นางและสาวตาย", 0, 'w', false, S},
    {u" % การตาย", 1, 'w', false, 0},
    {u"# พ่อในวันสุดท้ายของช่วงเวลา", 0, 'w', false, L},
    {u"จำนวนลูกสุกรดูดนม", 0, 'h', false, 0},
    {u"อายุ 0-1 สัปดาห์", 0, 'w', false, L},
    {u"อายุ 1-2 สัปดาห์", 0, 'w', false, L},
    {u"อายุ 2-3 สัปดาห์", 0, 'w', false, L},
    {u"อายุ 3-4 สัปดาห์", 0, 'w', false, L},
    {u"อายุ > 4 สัปดาห์", 0, 'w', false, L},
    {u"จำนวนลูกสุกรดูดนมรวม", 0, 'w', false, L},
    {u"stopall", 0, 'n', true, 0},
};
// clang-format on

std::array<UnitIndicatorRow, UnitRowCount> makeRows()
{
    std::array<UnitIndicatorRow, UnitRowCount> rows;
    for (int i = 0; i < UnitRowCount; ++i) {
        const RowInfo &info = RowInfos[i];
        UnitIndicatorRow &row = rows[size_t(i)];
        row.caption = QString::fromUtf16(info.caption);
        row.decimals = info.decimals;
        row.written = info.kind == 'w';
        row.heading = info.kind == 'h';
        row.pageBreak = info.pageBreak;
        row.sets = info.sets;
    }
    return rows;
}

// Every parity record the summary holds up to the current parity.
int lastParity(const SowImage &image)
{
    // Clamping keeps every Parities index from 0 to MaxParity whatever CurrentParity holds.
    return std::clamp(int(image.CurrentParity), 0, SowImage::MaxParity);
}

int heatCount(const ParityRecord &record)
{
    // At most four heats are read; ServiceDate and MatingCount are indexed below this count.
    return std::clamp(int(record.ServiceCount), 0, 4);
}

class Window {
public:
    Window(double start, double end) : S(start), E(end) {}
    // Both ends are included, and a value IsDate rejects is never held.
    bool holds(double date) const { return IsDate(date) && date >= S && date <= E; }
    // The service window: the heats whose farrowings would fall in the period.
    bool holdsHeat(double date) const
    {
        // The window moved back by GestationDays: with a window of days 1200 to 1230 and 114
        // gestation days, heats on days 1086 to 1116.
        return IsDate(date) && date >= S - GestationDays && date <= E - GestationDays;
    }
    double S;
    double E;
};

void addHerdStructure(const SowImage &image, const Window &w, UnitResult &c)
{
    const double entry = image.FirstEventDate; // herd entry: the first event
    const double removal = image.ExitDate;
    if (IsDate(entry)) {
        // Female days are the days from entry to removal that fall inside the window.
        c[R::FemaleDays] += DaysPresent(w.S, w.E, entry, removal);
        if (w.holds(image.HerdEntryDate)) // gilt entry
            c[R::GiltsEntered] += 1;
        // Present on E means entered by E and not removed by then; a removal on E itself leaves
        // the female out.
        if (entry <= w.E && (!IsDate(removal) || removal > w.E)) {
            c[R::Females] += 1;
            // The parity on E: back over litters not yet farrowed by then.
            int parity = lastParity(image);
            // The walk stops at the first parity farrowed on or before E, and never goes below the
            // parity the animal first appeared with. With current parity 3 farrowed after E and
            // parity 2 farrowed before it, the parity on E is 2.
            while (parity > 0 && parity > image.FirstEventParity) {
                const double farrowed = image.Parities[parity].FarrowDate;
                if (IsDate(farrowed) && farrowed <= w.E)
                    break;
                --parity;
            }
            c[R::FemaleParities] += parity;
            // Parities 6 and above share the last parity row.
            c[R::FemalesParity0 + std::min(parity, 6)] += 1;
        }
    }
    if (w.holds(image.CullDate)) {
        // Only the low byte of CullType is the kind: 1 counts as died, 3 counts nowhere, any other
        // kind as culled with the current parity.
        const int kind = image.CullType & 0xFF;
        if (kind == 1) {
            c[R::Died] += 1;
        } else if (kind != 3) { // moved out of the herd counts nowhere
            c[R::Culled] += 1;
            c[R::CulledParities] += image.CurrentParity;
        }
    }
}

void addMatedFemaleDays(const SowImage &image, const Window &w, UnitResult &c)
{
    // A female never served adds no mated days.
    if (image.FirstServiceDate <= 0)
        return;
    // FarrowSowDays are served days within the window moved back by the gestation length, the sows
    // that could farrow in it; WeanSowDays use the 140-day shift.
    c[R::FarrowSowDays] += DaysPresent(w.S - GestationDays, w.E - GestationDays,
                                       image.FirstServiceDate, image.ExitDate);
    c[R::WeanSowDays] +=
        DaysPresent(w.S - WeaningShift, w.E - WeaningShift, image.FirstServiceDate, image.ExitDate);
}

bool farrowsFrom(double farrowing, double heat)
{
    return IsDate(farrowing) && farrowing >= heat + GestationLow &&
           farrowing <= heat + GestationHigh;
}

// The farrowings of the period: every figure of a farrowing belongs to the period it fell
// in, the gestation and farrowing-interval figures as much as the litter's.
void addFarrowings(const SowImage &image, const Window &w, UnitResult &c)
{
    // Farrowing p comes from the heats recorded in parity p - 1, so the loop starts at 1 and reads
    // the previous record for them.
    for (int p = 1; p <= lastParity(image); ++p) {
        const ParityRecord &record = image.Parities[p];
        const double F = record.FarrowDate;
        if (!w.holds(F))
            continue;
        c[R::Farrowings] += 1;
        c[R::FarrowedParities] += p;
        c[R::TotalBorn] += record.TotalBorn;
        c[R::BornAlive] += record.BornLiving;
        c[R::Stillborn] += record.BornDead;
        c[R::Mummified] += record.Mummified;
        if (record.BornLiving < 7)
            c[R::SmallLitters] += 1;
        // Only litters with both piglets born alive and a weight count; the average divides the
        // summed weights by the live piglets of those litters.
        if (record.BornLiving > 0 && record.BirthWeight > 0) {
            c[R::WeighedBorn] += record.BornLiving;
            c[R::BirthWeights] += record.BirthWeight;
        }
        const ParityRecord &previous = image.Parities[p - 1];
        const int heats = heatCount(previous);
        if (heats > 0) {
            // The last heat before the farrowing is the one its gestation length is measured from,
            // if FarrowedFromService accepts it.
            const double last = previous.ServiceDate[heats - 1];
            if (farmdata::herdrules::FarrowedFromService(F, last)) {
                c[R::Gestations] += 1;
                c[R::GestationDays] += F - last;
            }
        }
        // An interval needs an earlier farrowing, so parity 1 never gives one.
        if (p > 1 && IsDate(previous.FarrowDate)) {
            c[R::FarrowingIntervals] += 1;
            c[R::FarrowingIntervalDays] += F - previous.FarrowDate;
        }
        // A farrowing whose heat lies outside the service window still had a heat that
        // could farrow in the period.
        bool fromWindowHeat = false;
        for (int h = 0; h < heats; ++h) {
            const double heat = previous.ServiceDate[h];
            if (w.holdsHeat(heat) && farrowsFrom(F, heat))
                fromWindowHeat = true;
        }
        // Such a farrowing adds its own heat to the denominator of the farrowing rate, since
        // addHeatsToFarrow only counts heats inside the service window.
        if (!fromWindowHeat)
            c[R::HeatsToFarrow] += 1;
    }
}

// The heats of the service window, less those that farrowed outside the period.
void addHeatsToFarrow(const SowImage &image, const Window &w, UnitResult &c)
{
    for (int p = 0; p <= lastParity(image); ++p) {
        const ParityRecord &record = image.Parities[p];
        // The farrowing a heat of parity p may lead to is that of record p + 1; at MaxParity there
        // is none and 0 is used.
        const double next = p < SowImage::MaxParity ? image.Parities[p + 1].FarrowDate : 0;
        for (int h = 0; h < heatCount(record); ++h) {
            const double heat = record.ServiceDate[h];
            if (!w.holdsHeat(heat))
                continue;
            // A window heat that farrowed outside the period is dropped; heats that farrowed
            // inside it, or did not farrow at all, stay in the denominator.
            if (farrowsFrom(next, heat) && !w.holds(next))
                continue;
            c[R::HeatsToFarrow] += 1;
        }
    }
}

void addHeatsServed(const SowImage &image, const Window &w, UnitResult &c)
{
    for (int p = 0; p <= lastParity(image); ++p) {
        const ParityRecord &record = image.Parities[p];
        const int heats = heatCount(record);
        if (heats == 0)
            continue;
        // The interval to service runs from the first heat of the parity: for parity 0 from the
        // entry date, later from that parity's weaning.
        const double first = record.ServiceDate[0];
        if (w.holds(first)) {
            if (p == 0) {
                if (IsDate(image.EntryDate)) {
                    c[R::GiltsFirstServed] += 1;
                    c[R::EntryToServiceDays] += first - image.EntryDate;
                }
            } else if (IsDate(record.WeanDate)) {
                const double interval = first - record.WeanDate;
                c[R::WeanedFirstServed] += 1;
                c[R::WeanToServiceDays] += interval;
                // A service 7 days or less after weaning counts as within 7 days.
                if (interval <= 7)
                    c[R::ServedIn7Days] += 1;
            }
        }
        for (int h = 0; h < heats; ++h) {
            if (!w.holds(record.ServiceDate[h]))
                continue;
            // The first heat of a parity counts as a first service, any later one as a repeat.
            c[h == 0 ? R::FirstHeats : R::LaterHeats] += 1;
            c[R::HeatsServed] += 1;
            if (record.MatingCount[h] > 1)
                c[R::MultipleMatings] += 1;
        }
    }
}

void addWeanings(const SowImage &image, const Window &w, bool pounds, UnitResult &c)
{
    const ParityRecord &current = image.Parities[lastParity(image)];
    // A sow culled with her litter still on her: the litter started lactation.
    if (w.holds(image.CullDate) && !IsDate(current.WeanDate) && !IsDate(current.NurseEndDate))
        c[R::PigletsStarted] += current.BornLiving;
    for (int p = 1; p <= lastParity(image); ++p) {
        const ParityRecord &record = image.Parities[p];
        const double W = record.WeanDate;
        const double F = record.FarrowDate;
        const int n = record.WeanCount;
        const int m = record.PartWeanCount;
        const double d = record.PartWeanPigDays;
        const double wm = record.PartWeanWeight;
        if (w.holds(W)) {
            c[R::Weanings] += 1;
            c[R::Weaned] += n + m;
            // Part-weaning weight is added only when the full weaning was weighed too, and then
            // with its own piglets.
            if (n > 0 && record.WeanWeight > 0) {
                c[R::WeighedWeaned] += n;
                c[R::WeaningWeights] += record.WeanWeight;
                if (wm > 0 && m > 0) {
                    c[R::WeaningWeights] += wm;
                    c[R::WeighedWeaned] += m;
                }
            }
            if (IsDate(F)) {
                c[R::OwnLittersWeaned] += 1;
                c[R::PigletsStarted] += record.BornLiving;
                c[R::PigletsFostered] += record.Fostered;
                c[R::PigletsLeft] += n + m;
                // With part weanings that carry pig days the length is a mean per piglet: W - F of
                // 21 days, n 8, m 2 and d 30 give (168 + 30) / 10 = 19.8.
                c[R::LactationDays] += (m > 0 && d > 0) ? ((W - F) * n + d) / (n + m) : W - F;
                const double index =
                    AdjustedLitterWeight(p, record.BornLiving, record.Fostered, record.WeanWeight,
                                         n, record.PigletDeaths, W, F, pounds);
                // An index of 0 is not counted, so it does not pull the average down.
                if (index != 0) {
                    c[R::IndexedLitters] += 1;
                    c[R::LitterIndexes] += index;
                }
            }
        }
        if (w.holds(record.NurseEndDate) && IsDate(F)) {
            c[R::PigletsStarted] += record.BornLiving;
            c[R::PigletsFostered] += record.Fostered - record.NurseEndCount;
        }
        // At most three nurse periods of a parity are read.
        const int periods = std::clamp(int(record.NursePeriodCount), 0, 3);
        for (int j = 0; j < periods; ++j) {
            const farmdata::NursePeriod &nurse = record.NursePeriods[j];
            if (w.holds(nurse.EndDate))
                c[R::PigletsFostered] += nurse.Received + nurse.Fostered - nurse.Returned;
            if (w.holds(nurse.WeanDate)) {
                c[R::Weanings] += 1;
                c[R::Weaned] += nurse.WeanCount + nurse.PartWeaned;
                c[R::PigletsFostered] += nurse.Received + nurse.Fostered;
                c[R::PigletsLeft] += nurse.WeanCount + nurse.PartWeaned;
            }
        }
    }
}

// The piglets on the sow on E, by the age of the litter she started last.
void addSucklingPiglets(const PackedSow &sow, const Window &w, UnitResult &c)
{
    // A sow that never farrowed has no litter on her.
    if (sow.LastParity < 1)
        return;
    bool started = false;
    int week = 0;
    int count = 0;
    // Events are read in order from 1 until the first one after E.
    for (int i = 1; i <= sow.eventCount(); ++i) {
        const farmdata::PackedEvent &event = sow.event(i);
        if (event.EventDate > w.E)
            break;
        const SowEventCode code = event.EventNum;
        if (!started) {
            const bool begins = code == SowEventCode::Farrowing ||
                                (code == SowEventCode::NurseChange && event.count() > 0);
            // Only the first farrowing, or nurse change with piglets, later than 35 days before E
            // starts the count. The week is the litter's age in started weeks, at most 5: with E
            // on day 1000, a start on day 990 gives week 2 and one on day 966 gives week 5.
            if (begins && event.EventDate > w.E - 35) {
                started = true;
                count = event.count();
                week = 1;
                while (week < 5 && event.EventDate <= w.E - 7 * week)
                    ++week;
            }
            continue;
        }
        switch (code) {
        case SowEventCode::Fostering:
        case SowEventCode::NurseChange:
            count += event.count();
            break;
        case SowEventCode::Weaning:
        case SowEventCode::PigletDeaths:
        case SowEventCode::PartWeaning:
            count -= event.count();
            break;
        default:
            break;
        }
    }
    // A litter left with no piglets, or fewer, adds nothing.
    if (started && count >= 1)
        c[R::SucklingWeek1 + week - 1] += count;
}

void computeDerivedRows(UnitResult &c, double D)
{
    auto sd = safeDivide;
    c[R::RepeatPercent] = sd(c[R::LaterHeats], c[R::HeatsServed]) * 100;
    c[R::MultipleMatingPercent] = sd(c[R::MultipleMatings], c[R::HeatsServed]) * 100;
    c[R::WeanToService] = sd(c[R::WeanToServiceDays], c[R::WeanedFirstServed]);
    c[R::ServedIn7DaysPercent] = sd(c[R::ServedIn7Days], c[R::WeanedFirstServed]) * 100;
    c[R::EntryToService] = sd(c[R::EntryToServiceDays], c[R::GiltsFirstServed]);
    c[R::AverageFarrowedParity] = sd(c[R::FarrowedParities], c[R::Farrowings]);
    c[R::TotalBornPerLitter] = sd(c[R::TotalBorn], c[R::Farrowings]);
    c[R::BornAlivePerLitter] = sd(c[R::BornAlive], c[R::Farrowings]);
    c[R::StillbornPerLitter] = sd(c[R::Stillborn], c[R::Farrowings]);
    c[R::StillbornPercent] = sd(c[R::Stillborn], c[R::TotalBorn]) * 100;
    c[R::MummifiedPerLitter] = sd(c[R::Mummified], c[R::Farrowings]);
    c[R::MummifiedPercent] = sd(c[R::Mummified], c[R::TotalBorn]) * 100;
    c[R::SmallLitterPercent] = sd(c[R::SmallLitters], c[R::Farrowings]) * 100;
    c[R::BirthWeight] = sd(c[R::BirthWeights], c[R::WeighedBorn]);
    c[R::FarrowingRate] = sd(c[R::Farrowings], c[R::HeatsToFarrow]) * 100;
    c[R::GestationLength] = sd(c[R::GestationDays], c[R::Gestations]);
    c[R::FarrowingInterval] = sd(c[R::FarrowingIntervalDays], c[R::FarrowingIntervals]);
    c[R::FarrowSowInventory] = sd(c[R::FarrowSowDays], D);
    // Farrowings per sow in inventory, annualised: 50 farrowings, 9000 farrow sow days and D of 90
    // give an inventory of 100 and 50 / 100 * 365 / 90, about 2.03.
    c[R::LittersPerSowYear] = sd(sd(c[R::Farrowings], c[R::FarrowSowInventory]) * 365, D);
    c[R::WeanedPerLitter] = sd(c[R::Weaned], c[R::Weanings]);
    c[R::WeanedPerFarrowing] = sd(c[R::Weaned], c[R::Farrowings]);
    // Mortality starts from the piglets started plus those fostered on; those left at weaning are
    // the survivors.
    c[R::MortalityStart] = c[R::PigletsStarted] + c[R::PigletsFostered];
    c[R::PreWeaningMortality] =
        sd(c[R::MortalityStart] - c[R::PigletsLeft], c[R::MortalityStart]) * 100;
    c[R::WeaningWeight] = sd(c[R::WeaningWeights], c[R::WeighedWeaned]);
    c[R::LactationLength] = sd(c[R::LactationDays], c[R::OwnLittersWeaned]);
    c[R::LitterIndex] = sd(c[R::LitterIndexes], c[R::IndexedLitters]);
    c[R::WeanedPerSowYear] = sd(sd(c[R::Weaned], sd(c[R::WeanSowDays], D)) * 365, D);
    c[R::AverageParity] = sd(c[R::FemaleParities], c[R::Females]);
    c[R::AverageFemales] = sd(c[R::FemaleDays], D);
    c[R::ReplacementRate] = sd(sd(c[R::GiltsEntered], c[R::AverageFemales]) * 100 * 365, D);
    // Rates per average female, annualised: 10 culled from 100 average females over 91.25 days
    // give 10 / 100 * 100 * 365 / 91.25 = 40.
    c[R::CullingRate] = sd(sd(c[R::Culled], c[R::AverageFemales]) * 100 * 365, D);
    c[R::AverageCulledParity] = sd(c[R::CulledParities], c[R::Culled]);
    c[R::DeathRate] = sd(sd(c[R::Died], c[R::AverageFemales]) * 100 * 365, D);
}

} // namespace

void UnitResult::add(const UnitResult &other)
{
    // Rows are numbered from 1, so index 0 is skipped.
    for (size_t r = 1; r < rows.size(); ++r)
        rows[r] += other.rows[r];
}

const std::array<UnitIndicatorRow, UnitRowCount> &UnitIndicatorRows()
{
    // The table is converted once, on the first call, and shared after that.
    static const std::array<UnitIndicatorRow, UnitRowCount> rows = makeRows();
    return rows;
}

double MonthEndLastDay(double lastDay)
{
    // The month end is taken from the day 27 days before the given last day, through
    // ZqDate::LastDayOfMonth.
    return ZqDate::LastDayOfMonth(lastDay - 27);
}

ReportPeriods SinglePeriod(double lastDay, int count, int unit)
{
    PeriodRules rules;
    rules.length = count;
    rules.unit = unit;
    rules.lastDay = lastDay;
    // One period, shown per unit column (the report 51 layout) instead of per period.
    rules.columns = ReportPeriods::Columns::Units;
    return BuildReportPeriods(rules);
}

ReportPeriods ConsecutivePeriods(double lastDay, int periods, int count, int unit)
{
    PeriodRules rules;
    // The number of periods is capped by MaxReportPeriods.
    rules.n = periods;
    rules.maxPeriods = MaxReportPeriods;
    rules.length = count;
    rules.unit = unit;
    rules.lastDay = lastDay;
    return BuildReportPeriods(rules);
}

// Days of the range a..b on which the animal was present from p to q, both ends included; q not a
// date means still present. With a 1, b 30, p 10 and q 20 that is 11 days; without q, 21.
double DaysPresent(double a, double b, double p, double q)
{
    const bool left = IsDate(q);
    if (p > b || (left && q < a))
        return 0;
    const double from = std::max(a, p);
    const double to = left ? std::min(b, q) : b;
    return std::max(0.0, to - from + 1);
}

void AddSowToUnit(const SowImage &image, const PackedSow &sow, double S, double E,
                  bool weightsInPounds, UnitResult &column)
{
    const Window window(S, E);
    // A boar counts only when present on E and adds no female figure.
    if (sow.Status == SowStatus::Boar || sow.Status == SowStatus::CulledBoar) {
        const double removal = image.ExitDate;
        if (image.FirstEventDate <= E && (!IsDate(removal) || removal > E))
            column[R::Boars] += 1;
        return;
    }
    addHerdStructure(image, window, column);
    addMatedFemaleDays(image, window, column);
    addFarrowings(image, window, column);
    addWeanings(image, window, weightsInPounds, column);
    addHeatsServed(image, window, column);
    addHeatsToFarrow(image, window, column);
    addSucklingPiglets(sow, window, column);
}

void ComputeUnitIndicators(std::vector<UnitResult> &columns, const ReportPeriods &periods,
                           bool addTotal)
{
    const auto &rows = UnitIndicatorRows();
    for (UnitResult &column : columns) {
        // The suckling total is set before the total column is built, so the total takes it like
        // the week rows.
        for (int week = 0; week < 5; ++week)
            column[R::Suckling] += column[R::SucklingWeek1 + week];
    }
    const bool byPeriod = periods.columns == ReportPeriods::Columns::Periods;
    const size_t given = columns.size();
    if (addTotal) {
        UnitResult total;
        for (int r = 1; r <= UnitRowCount; ++r) {
            const unsigned sets = rows[size_t(r - 1)].sets;
            // In period columns, stock rows of the total take the last period's value; in unit
            // columns, and for Summed rows, the columns are added up. Rows with neither flag are
            // left at 0 until the derived rows are computed.
            if (byPeriod && (sets & UnitRowSet::LastPeriod)) {
                total[r] = given > 0 ? columns[given - 1][r] : 0;
            } else if (sets & (UnitRowSet::Summed | UnitRowSet::LastPeriod)) {
                for (const UnitResult &column : columns)
                    total[r] += column[r];
            }
        }
        columns.push_back(total);
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        // Unit columns all use the length of period 1; period columns each use their own, and the
        // total spans the whole run.
        double days = periods.Days(1);
        if (byPeriod)
            days =
                i < given ? periods.Days(int(i) + 1) : periods.LastDay() - periods.FirstDay() + 1;
        computeDerivedRows(columns[i], days);
        // The zeroing follows the derived rows, so ShortPeriod rows computed over fewer than 28
        // days show 0.
        if (days < ShortPeriodDays) {
            for (int r = 1; r <= UnitRowCount; ++r) {
                if (rows[size_t(r - 1)].sets & UnitRowSet::ShortPeriod)
                    columns[i][r] = 0;
            }
        }
    }
}

} // namespace sowreports
