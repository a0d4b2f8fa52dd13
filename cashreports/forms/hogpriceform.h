#pragma once

#include "cashreports/forms/periodreportform.h"
#include "cashreports/hogpricecollector.h"

namespace cashreports {

class PigTypeBoxes;

constexpr int HogPriceReportId = 218;

// Report 218, pig buying and selling prices, for the pig types ticked (none when the form
// opens: the ticks are not kept).
class THogPrice : public TPeriodReportForm {
    Q_OBJECT
public:
    explicit THogPrice(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

    const HogPriceParams &Params() const { return m_params; }

    core::TjxEdit *LastdayEd = nullptr;
    core::TjxEdit *PeriodlenEd = nullptr;
    core::TjxEdit *nperiodsEd = nullptr;
    PigTypeBoxes *Panel1 = nullptr;

protected:
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;
    void ShownAgain() override;

private:
    HogPriceParams m_params;
    HogPriceResult m_result;
};

void RunHogPriceReport(int mode, core::GlobalContext &ctx);

} // namespace cashreports
