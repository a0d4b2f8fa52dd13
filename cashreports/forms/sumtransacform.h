/*
 * Declares the transaction summary form. Its constructor builds the period edits, three radio
 * groups and a product choice, PrepareParams fills SumTransacParams, WriteReport collects and
 * writes, and RunSumTransacReport opens it for a menu mode.
 */
#pragma once

#include "cashreports/forms/periodreportform.h"
#include "cashreports/sumtransacwriter.h"

class QButtonGroup;

// The option form of report 252: the periods, the products listed, the detail and the
// class summary.
namespace cashreports {

class ProductChoiceBox;

class TSumTransac : public TPeriodReportForm {
    Q_OBJECT
public:
    explicit TSumTransac(QWidget *parent = nullptr,
                         core::GlobalContext &ctx = core::globalContext());

    core::TjxEdit *edLastDay = nullptr;
    core::TjxEdit *edPeriodLen = nullptr;
    core::TjxEdit *edPeriods = nullptr;
    QButtonGroup *rgSortType = nullptr;
    QButtonGroup *rgReportDetail = nullptr;
    QButtonGroup *rgSummaryByClass = nullptr;
    const SumTransacParams &Params() const { return m_params; }
    ProductChoiceBox &Products() { return *m_products; }

protected:
    bool OnExitControl(int tag) override;
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    ProductChoiceBox *m_products = nullptr;
    SumTransacParams m_params;
    // Set in PrepareParams and read by SetIniFile for its portrait flag.
    PaperPages m_pages;
};

void RunSumTransacReport(int mode, core::GlobalContext &ctx = core::globalContext());

} // namespace cashreports
