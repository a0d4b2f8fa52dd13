#pragma once

#include "sowreports/performance/forms/sowperfform.h"

// Report 3, performance by parity: the columns are the parity groups of one period, or the
// periods of each parity group.
namespace sowreports {

class TParity : public TSowPerfForm {
    Q_OBJECT
public:
    // The option slots, which are also the controls' tags.
    enum Slot { Groups = 1, Summary, LastDay, PeriodLength, Periods, Device };

    explicit TParity(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

    QLineEdit *ParityEd = nullptr;
    QButtonGroup *SummaryCol = nullptr;
    QLineEdit *LastDayEd = nullptr;
    QLineEdit *PeriodlenEd = nullptr;
    QLineEdit *nperiodsEd = nullptr;
    QLineEdit *DeviceNameEd = nullptr;

    bool ParityEdExit(int tag) { return ControlExit(tag); }

protected:
    bool Prepare() override;
};

void RunParityReport();

} // namespace sowreports
