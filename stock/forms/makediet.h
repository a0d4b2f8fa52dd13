#pragma once

#include "core/forms/entrybrowse.h"
#include "stock/dietmix.h"

#include <memory>

class QComboBox;
class QTableWidget;

namespace Ui {
class TMakeDiet;
}

namespace stock {

class TInvData;

// Feed formulas and feed mixing: dated versions of each mixed feed with their ingredients,
// and the mixings made from them. One workstation of the network at a time. Each page is an
// entry: the formula (its name, start date and the ingredient typed) and the mixing.
class TMakeDiet : public core::TEntryBrowseForm {
    Q_OBJECT
public:
    explicit TMakeDiet(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TMakeDiet() override;

    bool hasTables() const;
    const MixOrder &order() const { return m_order; }
    int openVersion() const { return m_openDiet; }
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void fieldExit(int tag, bool towardsQuiet) override;

private:
    enum class Field { DietName, Date, MixName, DateMixed, DietNo, Kg, FeedHouse };

    void dietNameExit();
    void dateExit();
    void mixNameExit();
    void dateMixedExit();
    void dietNoExit();
    void kgExit();
    void feedHouseExit();
    void findVersionInForce();
    void openHeadClick();
    void closeHeadClick();
    void delHeadClick();
    void addIngredClick();
    void delBodyClick();
    void enableEditPanel(int dietNo);
    void disableEditPanel();
    void saveMixClick();
    void delMixClick();
    void correctIngredient();
    void pageChanged(int page);
    void loadVersions();
    void loadIngredients();
    void loadMixings();
    void loadMixedIngredients();
    int currentKey(QTableWidget *grid) const;

    std::unique_ptr<Ui::TMakeDiet> m_ui;
    std::unique_ptr<TInvData> m_data;
    std::unique_ptr<TDietMix> m_mix;
    int m_dietFeed = 0;
    double m_dietDate = 0;
    int m_openDiet = 0;
    MixOrder m_order;
};

std::unique_ptr<QDialog> CreateMakeDietForm(QWidget *owner, core::GlobalContext &ctx);

} // namespace stock
