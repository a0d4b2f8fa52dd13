#pragma once

#include "cost/costfarm.h"
#include "cost/farmcostdef.h"
#include "cost/unitcostdef.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace core {
struct GlobalContext;
class ProgressWindow;
} // namespace core
namespace stock {
class TCostData;
}

// The report data module the cost collectors read the farm through (read-only, in read
// batches), and the farm statements' window and computation.
//
// Failures: a table that does not open (another workstation holds it exclusively) raises
// the table layer's db::DbError, so the run stops with its busy message and writes no
// report; a file that cannot be written raises reporting::ReportFileError. Esc in the
// progress window ends the run with `completed` false and nothing written. No engine shows
// a message itself.
namespace cost {

// Closes the run's progress window on every way out.
struct ProgressCloser {
    core::ProgressWindow *progress;
    ~ProgressCloser();
};

// The report data module of one run, serving the computations: the farm's rows over a
// range of dates, pig counts at dates (the pig-count set) and herd parameters.
class CostSource : public CostServices {
public:
    CostSource(core::GlobalContext &ctx, core::ProgressWindow *progress);
    ~CostSource() override;

    // Opens the produce-transfer set and reads units, equipment, products and the movements
    // dated from `from` to `to`. Raises the table layer's error when the set does not open.
    void Load(double from, double to);
    const CostFarm &Farm() const { return m_farm; }
    stock::TCostData &Data() { return *m_data; }

    farmtables::TCheckPigRec PigCount(const CostUnit &unit, double date) override;
    farmdata::HerdParams UnitParams(const CostUnit *unit) override;
    void Start(const QString &message, int max) override;
    void Step(int position) override;
    bool Cancelled() const override;

private:
    void openPigCounts();
    core::GlobalContext &m_ctx;
    core::ProgressWindow *m_progress;
    std::unique_ptr<stock::TCostData> m_data;
    CostFarm m_farm;
    bool m_pigsOpen = false;
    int m_max = 0;
    mutable bool m_cancelled = false;
};

// The earliest day any window of a run can reach: n periods of the state ending on its last
// day, less every lag of the upstream chain.
double EarliestDataDay(const UnitCostParams &def, int n);

// The farm's window: herd number and type from the farm table of `siteFolder`, periods with
// the lag of its herd type (none for a farm not found or a type outside 1 to 3).
void BuildFarm(FcostState &def, const QString &siteFolder);
// The farm's computation on rows already read (the engines' core, also for tests).
bool ComputeFarm(FcostState &def, const CostFarm &farm, CostServices &services,
                 const std::function<double(int prodCode, double date)> &stockValue);

} // namespace cost
