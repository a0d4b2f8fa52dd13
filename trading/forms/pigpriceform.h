#pragma once

#include "farmtables/farmrecords.h"
#include "stock/stockrecords.h"
#include "trading/forms/pigstockform.h"

#include <memory>

namespace Ui {
class TPigPrice;
}

namespace trading {

// Market prices of pig products by date: the prices in force on a day, a new price, and the
// rows of one product to edit, delete and print. Scale 9 prices a pig at a set weight plus
// a price per kg above it, scale 10 a price per kg alone.
class TPigPrice : public TPigStockForm {
    Q_OBJECT
public:
    explicit TPigPrice(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TPigPrice() override;

    const farmtables::TPigPriceRec &record() const { return m_price; }
    void ShowSearchClick();

protected:
    void fieldExit(int tag, bool towardsQuiet) override;

private:
    enum Tag {
        AddDate = 0,
        AddProduct,
        AddStdAmount,
        AddAmountPrice,
        AddPerAmountPrice,
        EditDate = 13,
        EditStdAmount,
        EditAmountPrice,
        EditPerAmountPrice,
        ShowDate = 20,
        EditProduct
    };
    void clearRecords(bool keepDate);
    void checkAmounts(int which, QLineEdit *edit);
    void choosePricingForm(bool editPage);
    void setButton();
    void addSaveClick();
    void addCancelClick();
    void editEditClick();
    void editSaveClick();
    void editCancelClick();
    void editDelClick();
    void pageChanged(int page);

    std::unique_ptr<Ui::TPigPrice> ui;
    stock::TProductRec m_prod;
    stock::TScaleRec m_scale;
    farmtables::TPigPriceRec m_price;
    farmtables::TPigPriceRec m_seen; // the row as read when the correction began
    double m_showDate = 0;
    QWidget *m_lastPage = nullptr;
};

std::unique_ptr<QDialog> CreatePigPriceForm(QWidget *owner, core::GlobalContext &ctx);

} // namespace trading
