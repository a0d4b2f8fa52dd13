#pragma once

#include "stock/dietmix.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QTableWidget;

namespace Ui {
class TMakeDiet;
}
namespace core {
struct GlobalContext;
}

namespace stock {

class TInvData;

// Feed formulas and feed mixing: dated versions of each mixed feed with their ingredients,
// and the mixings made from them. One workstation of the network at a time.
class TMakeDiet : public QDialog {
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

private:
    enum class Field { DietName, Date, MixName, DateMixed, DietNo, Kg, FeedHouse };

    void tag(QWidget *widget, Field field);
    void fieldExit(Field field);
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

    core::GlobalContext &m_ctx;
    std::unique_ptr<Ui::TMakeDiet> m_ui;
    std::unique_ptr<TInvData> m_data;
    std::unique_ptr<TDietMix> m_mix;
    int m_dietFeed = 0;
    double m_dietDate = 0;
    int m_openDiet = 0;
    MixOrder m_order;
    bool m_closing = false;
    bool m_checking = false;
};

std::unique_ptr<QDialog> CreateMakeDietForm(QWidget *owner, core::GlobalContext &ctx);

} // namespace stock
