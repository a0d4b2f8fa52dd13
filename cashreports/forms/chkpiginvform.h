/*
 * Declares report 256's form on the period form. It exposes the period edits and the unit box's
 * controls, and keeps the parameters made by PrepareParams and the result made by WriteReport.
 */
#pragma once

#include "cashreports/chkpiginvcollector.h"
#include "cashreports/forms/periodreportform.h"

class QButtonGroup;
class QRadioButton;

namespace cashreports {

class UnitChoiceBox;
class UnitGrid;

constexpr int ChkPigInvReportId = 256;

// Report 256, the pig counts of the farm's units at each period end.
class TjxChkPigInv : public TPeriodReportForm {
    Q_OBJECT
public:
    explicit TjxChkPigInv(QWidget *parent = nullptr,
                          core::GlobalContext &ctx = core::globalContext());

    const ChkPigInvParams &Params() const { return m_params; }

    core::TjxEdit *edLastDay = nullptr;
    core::TjxEdit *edPeriodLen = nullptr;
    core::TjxEdit *edPeriods = nullptr;
    UnitChoiceBox *unitBox = nullptr;
    QRadioButton *rbAllUnit = nullptr;
    QRadioButton *rbSomeUnit = nullptr;
    UnitGrid *unitGrid = nullptr;

    void rbAllUnitClick();

protected:
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    ChkPigInvParams m_params;
    // Filled by WriteReport and read by SetIniFile, so the layout reflects the last collection.
    ChkPigInvResult m_result;
};

void RunChkPigInvReport(int mode, core::GlobalContext &ctx);

} // namespace cashreports
