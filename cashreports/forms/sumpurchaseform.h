#pragma once

#include "cashreports/forms/periodreportform.h"
#include "cashreports/sumpurchasecollector.h"

class QCheckBox;
class QRadioButton;

namespace cashreports {

class ProductChoiceBox;
class ProductSetBlock;

constexpr int SumPurchaseReportId = 257;

// Report 257, the received purchases of every product or of a named set, by unit or not.
class TjxSumPurchase : public TPeriodReportForm {
    Q_OBJECT
public:
    explicit TjxSumPurchase(QWidget *parent = nullptr,
                            core::GlobalContext &ctx = core::globalContext());

    const SumPurchaseParams &Params() const { return m_params; }
    ProductSetBlock &Set() { return *m_set; }

    core::TjxEdit *edLastDay = nullptr;
    core::TjxEdit *edPeriodLen = nullptr;
    core::TjxEdit *edPeriods = nullptr;
    QRadioButton *rbSelectAll = nullptr;
    QRadioButton *rbSelectSomeIngred = nullptr;
    QRadioButton *rbDontWantUnit = nullptr;
    QRadioButton *rbWantUnit = nullptr;
    QCheckBox *cbQuan = nullptr;
    QCheckBox *cbValue = nullptr;
    QCheckBox *cbUPrice = nullptr;

    // The farm edit taken over, and the product set of the farm it chose.
    void FarmStep();
    void rbSelectAllClick(int tag);
    void rbWantUnitClick();
    void cbQuanClick();

protected:
    bool OnExitControl(int tag) override;
    bool PrepareRun() override;
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    ProductChoiceBox *m_products = nullptr;
    ProductSetBlock *m_set = nullptr;
    SumPurchaseParams m_params;
    SumPurchaseResult m_result;
};

void RunSumPurchaseReport(int mode, core::GlobalContext &ctx);

} // namespace cashreports
