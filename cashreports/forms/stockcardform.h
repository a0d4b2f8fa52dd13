#pragma once

#include "cashreports/forms/stockreportform.h"
#include "cashreports/stockcardwriter.h"

class QPushButton;

namespace cashreports {

// Report 251, the stock card of the chosen inputs, with its advice on the length of the
// period.
class TStockCard : public TStockReportForm {
    Q_OBJECT
public:
    explicit TStockCard(QWidget *parent = nullptr,
                        core::GlobalContext &ctx = core::globalContext());

    QPushButton *BitBtn1 = nullptr;
    void BitBtn1Click();

protected:
    Written WriteReport(const QString &textFile) override;

private:
    StockCardResult m_result;
};

void RunStockCardReport(int mode, core::GlobalContext &ctx = core::globalContext());

} // namespace cashreports
