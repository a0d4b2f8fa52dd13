/*
 * Walks every animal once, noting each boar's breed by ear number. For each sow with a litter in
 * the window, it keeps her dam line, the conceiving boar and the current piglet count in its age
 * column. Litters are held until the walk ends because a sow's boar may be read after her, so sire
 * lines are looked up only then. They are then merged into rows by sire and dam line in first-met
 * order, capped at RowLimit, and the rows and totals are summed.
 */
#include "sowreports/dailylists/pigletnocollector.h"

#include "farmdata/sowdata.h"
#include "farmdata/sowsearch.h"
#include "reporting/reportoptions.h"
#include "sowreports/dailylists/listprogress.h"
#include "sowreports/dailylists/statusrangewalk.h"

#include <QHash>

namespace sowreports {

using farmdata::PackedEvent;
using farmdata::PackedSow;
using farmdata::SowEventCode;

namespace {

const QString PigletNoProgressTitle = QStringLiteral("กำลังรวบรวมข้อมูลพ่อแม่พันธุ์.....  รายงานนับลูกหมูในเล้าคลอด");
const QString UnknownLine = QString(8, QLatin1Char(' '));
constexpr int LineChars = 12;
constexpr double LitterDays = 34;

// One sow's litter as the walk meets it; its sire line is known once every boar is read.
struct Litter {
    QString boar; // the conceiving service's boar, empty without one
    QString damLine;
    std::array<int, 5> counts{};
};

// The litter event of the sow: from the last event back, a farrowing or a litter taken on
// to nurse within the five weeks; 0 when none.
int litterEvent(const PackedSow &sow, double countDate)
{
    for (int k = sow.eventCount(); k >= 1; --k) {
        const PackedEvent &e = sow.event(k);
        // The window is inclusive at both ends, 35 days: for a count date C, events from C - 34 to
        // C qualify, and later ones are ignored.
        const bool inWeeks = e.EventDate >= countDate - LitterDays && e.EventDate <= countDate;
        if (!inWeeks)
            continue;
        // A nurse change counts as a litter start only when its count is above zero.
        if (e.EventNum == SowEventCode::Farrowing ||
            (e.EventNum == SowEventCode::NurseChange && e.count() > 0))
            return k;
    }
    return 0;
}

Litter countLitter(const PackedSow &sow, int k, const AgeBands &bands, double countDate)
{
    Litter litter;
    litter.damLine = sow.Breed.text().left(LineChars);
    const PackedEvent &start = sow.event(k);
    // The conceiving service is looked for among the events before the litter event.
    const int service = farmdata::FindConceivingService(sow, k - 1, start.EventDate);
    if (service > 0)
        litter.boar = sow.event(service).textAt(0, 12).trimmed();
    const int column = bands.ColumnOf(start.EventDate);
    // A litter start outside every band keeps all-zero counts but still carries its lines.
    if (column == 0)
        return litter;
    int n = start.count();
    // The count follows each event up to the count date and stops at the first later one: for
    // example, 12 born, 2 fostered on and 1 dead gives 13.
    for (int i = k + 1; i <= sow.eventCount() && sow.event(i).EventDate <= countDate; ++i) {
        const PackedEvent &e = sow.event(i);
        switch (e.EventNum) {
        case SowEventCode::Fostering:
        case SowEventCode::NurseChange:
            n += e.count();
            break;
        case SowEventCode::Weaning:
        case SowEventCode::PigletDeaths:
            n -= e.count();
            break;
        default:
            break;
        }
    }
    litter.counts[size_t(column - 1)] = n;
    return litter;
}

} // namespace

AgeBands::AgeBands(double countDate)
{
    using namespace reporting::ScanRep;
    double end = countDate;
    for (size_t i = 0; i < 5; ++i) {
        int count = 1;
        int unit = PeriodUnit::Weeks;
        double start = end;
        PeriodStartDate(count, unit, start, end);
        First[i] = start;
        Last[i] = end;
        // Each older band ends the day before the newer one starts, so the five weeks run back
        // from the count date without overlap.
        end = start - 1;
    }
}

int AgeBands::ColumnOf(double date) const
{
    for (size_t i = 0; i < 5; ++i) {
        if (date >= First[i] && date <= Last[i])
            return int(i) + 1;
    }
    return 0;
}

PigletNoResult CollectPiglets(farmdata::TSowData &data, const PigletNoParams &params,
                              core::ProgressWindow *progress)
{
    PigletNoResult result;
    const AgeBands bands(params.CountDate);
    std::vector<Litter> litters;
    QHash<QString, QString> boarLines; // a boar's ear number (upper case) to his breed
    {
        SowReportScope walk(data);
        ListProgress meter(progress, params);
        meter.Start(PigletNoProgressTitle, walk.Out().Count);
        int position = 0;
        for (; walk.Out().Found; walk.Next()) {
            // Step runs before the record is used, so a cancel drops that record, and a cancelled
            // result comes back without rows.
            if (meter.Step(++position, walk.Out().SowID)) {
                result.cancelled = true;
                break;
            }
            const PackedSow &sow = walk.Out().Sow;
            if (walk.Out().IsBoar) {
                boarLines.insert(sow.SowID.text().trimmed().toUpper(), sow.Breed.text());
                continue;
            }
            const int k = litterEvent(sow, params.CountDate);
            if (k > 0)
                litters.push_back(countLitter(sow, k, bands, params.CountDate));
        }
        meter.Close();
    }
    if (result.cancelled)
        return result;
    // The rows in the order their first litter was met.
    for (const Litter &litter : litters) {
        // A sow without a conceiving service, or whose boar is not among the walked boars, gets
        // the blank sire line.
        const QString sire = litter.boar.isEmpty()
                                 ? UnknownLine
                                 : boarLines.value(litter.boar.toUpper(), UnknownLine);
        PigletCountRow *row = nullptr;
        for (PigletCountRow &r : result.rows) {
            if (r.SireLine.trimmed() == sire.trimmed() &&
                r.DamLine.trimmed() == litter.damLine.trimmed()) {
                row = &r;
                break;
            }
        }
        if (!row) {
            // Once RowLimit combinations exist, the first litter needing a new one sets overflow
            // and ends the merge, so every later litter is left out, even those of existing rows.
            if (int(result.rows.size()) >= params.RowLimit) {
                result.overflow = true;
                break;
            }
            result.rows.push_back({sire.left(LineChars), litter.damLine, {}});
            row = &result.rows.back();
        }
        for (size_t c = 0; c < 5; ++c)
            row->Counts[c] += litter.counts[c];
    }
    for (PigletCountRow &row : result.rows) {
        // Counts[5] is the row's total over the five bands, and the totals row sums all six
        // columns over the rows.
        row.Counts[5] = 0;
        for (size_t c = 0; c < 5; ++c)
            row.Counts[5] += row.Counts[c];
        for (size_t c = 0; c < 6; ++c)
            result.totals.Counts[c] += row.Counts[c];
    }
    return result;
}

} // namespace sowreports
