#pragma once

#include "stock/dietmix.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TChangeMixBody;
}

namespace stock {

// The correction of one ingredient of a recorded mixing: its amount and its value, typed as
// a total or as a price a unit. A value that the stock would store at less (`cap`,
// TDietMix::IngredientCap) is asked about before "ตกลง" hands the record back.
class TChangeMixBody : public QDialog {
    Q_OBJECT
public:
    using IngredientCap = std::function<DrawCap(const IngredientRecord &)>;
    TChangeMixBody(const IngredientRecord &record, QWidget *parent = nullptr,
                   IngredientCap cap = {});
    ~TChangeMixBody() override;

    const IngredientRecord &record() const { return m_rec; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void amountExit();
    void valueExit();
    void showValue();
    void okClick();

    std::unique_ptr<Ui::TChangeMixBody> m_ui;
    IngredientRecord m_rec;
    IngredientCap m_cap;
};

// Shows the correction dialog for the record; true and the corrected record when the user
// confirmed it with "ตกลง".
bool EditMixIngredient(IngredientRecord &record, QWidget *parent = nullptr,
                       TChangeMixBody::IngredientCap cap = {});

} // namespace stock
