#pragma once

#include "farmtables/farmrecords.h"
#include "stock/stockrecords.h"
#include "trading/forms/pigstockform.h"

#include <memory>

namespace Ui {
class TSendProd;
}

namespace trading {

// Pigs and semen sent from one unit of the farm to another, under the unit-type and class
// rules; a weight below the set weight of the price in force is questioned. The browse
// page finds, prints and deletes.
class TSendProd : public TPigStockForm {
    Q_OBJECT
public:
    explicit TSendProd(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TSendProd() override;

    const farmtables::TSendProdRec &record() const { return m_rec; }

protected:
    void fieldExit(int tag, bool towardsQuiet) override;
    void currentRowShown() override;

private:
    enum Tag {
        SendTag = 0,
        ProductTag,
        DateTag,
        AmountTag,
        PerAmountTag,
        GetTag,
        SearchSend = 20,
        SearchProduct,
        SearchDate,
        SearchGet
    };
    void initRecord();
    void fillAddData();
    void showProductFields();
    bool testTransfer();
    void saveClick();
    void cancelClick();
    void pageChanged(int page);
    void resetTableClick();

    std::unique_ptr<Ui::TSendProd> ui;
    farmtables::TSendProdRec m_rec;
    stock::TProductRec m_prod;
    stock::TScaleRec m_scale;
    farmtables::TPigPriceRec m_price;
    int m_getType = 0;
    int m_office = 0;
};

std::unique_ptr<QDialog> CreateSendProdForm(QWidget *owner, core::GlobalContext &ctx);

} // namespace trading
