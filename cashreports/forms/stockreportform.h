#pragma once

#include "cashreports/forms/periodreportform.h"
#include "cashreports/stockreportparams.h"

class QButtonGroup;

// What the stock summary (250) and the stock card (251) forms share: first and last day,
// the sort order, the product choice with its named set, and the run's parameters (the
// dates in order, the choice, the page by the printer's paper).
namespace cashreports {

class ProductChoiceBox;

class TStockReportForm : public TPeriodReportForm {
    Q_OBJECT
public:
    core::TjxEdit *edFirstDay = nullptr;
    core::TjxEdit *edLastDay = nullptr;
    QButtonGroup *rgSortType = nullptr;
    ProductChoiceBox &Products() { return *m_products; }
    const StockReportParams &Params() const { return m_params; }

protected:
    // The option slots of both reports.
    enum Slot { FirstDaySlot = 3, LastDaySlot, DeviceSlot, SortSlot, ChoiceSlot, SetNameSlot };
    enum Tag { SetNameTag = 8, ChoiceTag = 7 };

    // `choices`: the captions of the product choice buttons after the set's; `whenEmpty`:
    // the choice of an empty slot.
    TStockReportForm(const FormInfo &info, const QString &name, const QStringList &moreChoices,
                     int whenEmpty, QWidget *parent, core::GlobalContext &ctx);
    // The rows of the controls made here, the scope rows first.
    std::vector<reporting::OptionRow> StockRows();
    bool OnExitControl(int tag) override;
    // The dates, the product choice (the set saved), the sort order and the page.
    bool PrepareParams() override;
    // A choice after the set's: false after its message.
    virtual bool TakeOtherChoice(int choice) { return choice >= 0; }
    void SetIniFile() override;

    StockReportParams m_params;
    ProductChoiceBox *m_products = nullptr;

private:
    QString m_reportTitle;
};

} // namespace cashreports
