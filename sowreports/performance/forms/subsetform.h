#pragma once

#include "sowreports/performance/forms/sowperfform.h"

// Report 2, performance by a variable: one period, the columns up to 12 values of one sow
// header field (breed, alternative ID, origin, sire or dam), optionally split by parity
// group.
namespace sowreports {

class TSubset : public TSowPerfForm {
    Q_OBJECT
public:
    // The controls' tags.
    enum Tag { CompareBy = 1, Names, LastDayTag, PeriodTag, SummaryTag, ParityTag, DeviceTag };
    // The option slots: the field, the 12 values from slot 2, then the rest.
    enum Slot {
        FieldSlot = 1,
        FirstValueSlot = 2,
        LastDaySlot = 14,
        PeriodSlot,
        SummarySlot,
        ParitySlot,
        DeviceSlot
    };

    explicit TSubset(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

    QButtonGroup *CompareByGr = nullptr;
    QTableWidget *StrGrid = nullptr;
    QLineEdit *LastdayEd = nullptr;
    QLineEdit *PeriodLenEd = nullptr;
    QButtonGroup *SumColGr = nullptr;
    QLineEdit *ParityEd = nullptr;
    QLineEdit *DeviceNameEd = nullptr;

    bool CompareByGrExit(int tag) { return ControlExit(tag); }

protected:
    void LoadOptions() override;
    void StoreGridRow(int row) override;
    bool Prepare() override;
};

void RunSubsetReport();

} // namespace sowreports
