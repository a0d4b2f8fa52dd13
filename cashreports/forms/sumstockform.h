#pragma once

#include "cashreports/forms/stockreportform.h"
#include "cashreports/sumstockwriter.h"

class QComboBox;

namespace cashreports {

// Report 250, the stock summary: the inputs of the choice, or those of one product class.
class TSumStock : public TStockReportForm {
    Q_OBJECT
public:
    explicit TSumStock(QWidget *parent = nullptr, core::GlobalContext &ctx = core::globalContext());

    QComboBox *cbProdClass = nullptr;

protected:
    bool TakeOtherChoice(int choice) override;
    Written WriteReport(const QString &textFile) override;

private:
    SumStockResult m_result;
};

void RunSumStockReport(int mode, core::GlobalContext &ctx = core::globalContext());

} // namespace cashreports
