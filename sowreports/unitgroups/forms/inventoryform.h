#pragma once

#include "sowreports/forms/unitreportform.h"

class QButtonGroup;

namespace core {
class TjxEdit;
}

// The option form of the population structure (report 53). The report has no computation:
// its form keeps its options while it is open, its run does nothing and writes nothing,
// and nothing is saved; the previous run shows an earlier output of the report if one
// exists.
namespace sowreports {

class TInventory : public TUnitReportForm {
    Q_OBJECT
public:
    explicit TInventory(core::GlobalContext &ctx = core::globalContext());

    core::TjxEdit *edLastDay = nullptr;
    core::TjxEdit *edPeriods = nullptr;
    core::TjxEdit *edPeriodLen = nullptr;
    core::TjxEdit *edDeviceName = nullptr;
    QButtonGroup *SummaryGr = nullptr;

protected:
    // The run does nothing: no options saved, no output name taken, nothing written.
    bool PrepareRun() override { return false; }
    Written WriteReport(const QString &) override { return Written::Cancelled; }
    void SetIniFile() override {}
};

void RunInventoryReport();

} // namespace sowreports
