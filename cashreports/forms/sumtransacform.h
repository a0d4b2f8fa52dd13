#pragma once

#include "cashreports/forms/patternform.h"
#include "cashreports/sumtransac.h"

class QButtonGroup;

// The option form of report 252: the periods, the products listed, the detail and the
// class summary.
namespace cashreports {

class TSumTransac : public TCashReportForm {
    Q_OBJECT
public:
    explicit TSumTransac(QWidget *parent = nullptr,
                         core::GlobalContext &ctx = core::globalContext());

    core::TjxEdit *edLastDay = nullptr;
    core::TjxEdit *edPeriodLen = nullptr;
    core::TjxEdit *edPeriods = nullptr;
    QButtonGroup *rgSortType = nullptr;
    QButtonGroup *rgProducts = nullptr;
    QButtonGroup *rgReportDetail = nullptr;
    QButtonGroup *rgSummaryByClass = nullptr;
    const SumTransacParams &Params() const { return m_params; }

protected:
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    SumTransacParams m_params;
    PaperPages m_pages;
};

void RunSumTransacReport(int mode, core::GlobalContext &ctx = core::globalContext());

} // namespace cashreports
