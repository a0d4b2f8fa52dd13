#pragma once

#include "sowreports/performance/forms/sowperfform.h"

class QCheckBox;

// Report 1, overall performance: the indicators for up to 12 consecutive periods ending at
// a last day, each column optionally a rolling average over a longer window, with an
// optional summary column of the year or of all periods.
namespace sowreports {

class TPerform : public TSowPerfForm {
    Q_OBJECT
public:
    // The option slots, which are also the controls' tags.
    enum Slot { LastDay = 1, Periods, PeriodLength, RollLength, Summary, Device };

    explicit TPerform(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

    QLineEdit *LastDayEd = nullptr;
    QLineEdit *nperiodsEd = nullptr;
    QLineEdit *PeriodlenEd = nullptr;
    QLineEdit *RollenEd = nullptr;
    QButtonGroup *SummaryGr = nullptr;
    QLineEdit *DeviceNameEd = nullptr;
    QCheckBox *cbShowDetails = nullptr;

    // The check of every option control, by tag.
    bool LastDayEdExit(int tag) { return ControlExit(tag); }
    // Ctrl+Shift+S shows or hides the details switch.
    void FormKeyUp();
    void cbShowDetailsClick();

protected:
    void LoadOptions() override;
    bool Prepare() override;

private:
    bool RollenEdExit();
    void SummaryGrExit();
};

void RunPerformReport();

} // namespace sowreports
