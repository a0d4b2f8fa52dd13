/*
 * Declares the report 21 form, whose public controls the constructor creates and whose parameters
 * PrepareParams fills.
 */
#pragma once

#include "sowreports/breeding/farrateparams.h"
#include "sowreports/breeding/forms/sowoptionform.h"

class QButtonGroup;

namespace core {
class TjxEdit;
}

// Report 21, the farrowing-rate monitor, over the scope the sow report window chose.
namespace sowreports {

class TFarRate : public TSowOptionForm {
    Q_OBJECT
public:
    explicit TFarRate(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

    // Read-only; it reflects the last PrepareParams.
    const FarRateParams &Params() const { return m_params; }

    // Its index chooses between the count part, the cause part or both.
    QButtonGroup *rgRptType = nullptr;
    core::TjxEdit *edLastDay = nullptr;
    core::TjxEdit *edPeriods = nullptr;
    core::TjxEdit *edPeriodLen = nullptr;
    core::TjxEdit *edDeviceName = nullptr;

protected:
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    FarRateParams m_params;
};

void RunFarRateReport();

} // namespace sowreports
