#pragma once

#include "farmdata/sowrecords.h"
#include "sowreports/performance/sowperfblocks.h"
#include "sowreports/performance/sowperfparams.h"

#include <memory>

// What one sow or boar adds to the herd performance accumulators: its services,
// farrowings, weanings, stay in the herd, removals and productive and non-productive days,
// cut into the report's windows, rows and columns. Works on the packed record alone; no
// tables, no messages.
namespace sowreports {

// A date on or before 31 December 1960 is no date.
constexpr double NoDateLimit = 22281.0;
inline bool IsDate(double date)
{
    return date > NoDateLimit;
}

// The adjusted 21-day litter weight of a weaned litter; 0 when it cannot be computed (no
// farrowing or weaning date or weight, fewer than 3 piglets, weaned at an age outside 13 to
// 30 days, more weaned than can have lived, or parity 0). With `weightsInPounds` the
// weaning weight is converted from kilograms first. The second form takes that switch from
// the program's herd parameters.
double AdjustedLitterWeight(int parity, int bornAlive, int netFostering, double weaningWeight,
                            int weaned, int pigletDeaths, double weaningDate, double farrowingDate,
                            bool weightsInPounds);
double AdjustedLitterWeight(int parity, int bornAlive, int netFostering, double weaningWeight,
                            int weaned, int pigletDeaths, double weaningDate, double farrowingDate);

// Whether a subset value matches a header field: equal texts, or with one "?" standing for
// any run of characters (at the end: the rest begins the field; at the start: the rest ends
// it; inside: the part before begins and the part after ends it). Letter case counts.
bool SubsetValueMatches(const QString &value, const QString &field);
// The subset row of a record (1 .. SubsetCount), SubsetCols when none matches and the
// report has a summary row, else 0.
int SubsetColumnOf(const SowPerfParams &params, const farmdata::PackedSow &sow);

// A copy of the parameters the collection can rely on: rows and columns within the blocks
// and within the windows built (report 1 over NCols of them, report 3 over NPeriods), and
// parity groups that exist.
SowPerfParams CheckedSowPerfParams(const SowPerfParams &params);

// The days one record added over all report columns (report 1; the details file).
struct RecordDays {
    double sowDays = 0;
    double pd = 0;
    double npd = 0;
};

// Adds records into accumulators for one kind of report. One per thread: it holds the
// record's summary (about 11 kB) so that no record allocates.
class SowPerfCollector {
public:
    SowPerfCollector(SowPerfKind kind, const SowPerfParams &params);
    ~SowPerfCollector();
    SowPerfCollector(const SowPerfCollector &) = delete;
    SowPerfCollector &operator=(const SowPerfCollector &) = delete;

    // The herd parameters' weight switch of the unit being collected.
    void setWeightsInPounds(bool on) { m_pounds = on; }
    // Reports 4 to 6: the row of the unit, farm or site being collected.
    void setCompareRow(int row) { m_compareRow = row; }

    // The record's last event is recent enough, or it has none, or it is a boar (not in the
    // parity groups of reports 2 and 3).
    bool Processed(const farmdata::PackedSow &sow) const;
    // Adds the record into the blocks; false when it was not processed.
    bool AddRecord(const farmdata::PackedSow &sow, SowPerfBlocks &blocks);
    // What the last added record added to sowdays, pd and npd over all columns (report 1).
    const RecordDays &LastRecordDays() const { return m_days; }

    double Cutoff() const { return m_cutoff; }
    double LastEnd() const { return m_lastEnd; }

private:
    struct Window {
        double start;
        double end;
    };
    Window window(int index) const;
    SowPerfCell cellOf(int row, int col);
    int groupOf(int parity) const { return ParityColumn(m_params, parity); }

    void CountBoar(SowPerfCell cell, Window w);
    void CollectHerdInventory(SowPerfCell cell, Window w);
    void CollectParityInventory(int row, Window w);
    void CollectSowDayBases(SowPerfCell cell, Window w);
    void CollectFarrowings(SowPerfCell cell, Window w, int from, int to);
    void CollectWeanings(SowPerfCell cell, Window w, int from, int to, bool withCurrentLitter);
    void CollectServices(SowPerfCell cell, Window w, int from, int to);
    void CountServicesBefore(SowPerfCell cell, Window w, int from, int to);
    void ParityGroupRuns(int row, Window w);
    void CollectSowCells(SowPerfCell cell, Window w);
    void SplitProductiveDays();
    void AddProductiveDays(bool productive, int parity, double end, double start);
    void addDays(SowPerfCell cell, sumindex member, double entry, double exit, Window w);

    SowPerfKind m_kind;
    SowPerfParams m_params; // checked copy: rows and columns within the blocks
    SowPerfBlocks *m_blocks = nullptr;
    const farmdata::PackedSow *m_sow = nullptr;
    std::unique_ptr<farmdata::SowImage> m_image;
    double m_cutoff = 0;
    double m_lastEnd = 0;
    bool m_pounds = false;
    int m_compareRow = 1;
    int m_subsetRow = 0;
    RecordDays m_days;
};

} // namespace sowreports
