/*
 * Declares the form of report 217, a period report over a product set. PrepareParams fills
 * m_params from the period edits and the checked set, WriteReport collects into m_result and
 * writes it, and SetIniFile uses the same m_result for the layout file.
 */
#pragma once

#include "cashreports/forms/periodreportform.h"
#include "cashreports/ingredpricecollector.h"

namespace cashreports {

class ProductSetBlock;

// The id the form is built with and its menu runner is registered under.
constexpr int IngredPriceReportId = 217;

// Report 217, the purchase prices of a named set of up to twelve inputs.
class TIngredPrice : public TPeriodReportForm {
    Q_OBJECT
public:
    explicit TIngredPrice(QWidget *parent = nullptr,
                          core::GlobalContext &ctx = core::globalContext());

    const IngredPriceParams &Params() const { return m_params; }
    ProductSetBlock &Set() { return *m_set; }

    core::TjxEdit *LastdayEd = nullptr;
    core::TjxEdit *PeriodlenEd = nullptr;
    core::TjxEdit *nperiodsEd = nullptr;

protected:
    bool OnExitControl(int tag) override;
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;
    void ShownAgain() override;

private:
    ProductSetBlock *m_set = nullptr;
    IngredPriceParams m_params;
    IngredPriceResult m_result;
};

void RunIngredPriceReport(int mode, core::GlobalContext &ctx);

} // namespace cashreports
