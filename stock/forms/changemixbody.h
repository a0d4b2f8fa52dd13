#pragma once

#include "stock/dietmix.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TChangeMixBody;
}

namespace stock {

// The correction of one ingredient of a recorded mixing: its amount and its value, typed as
// a total or as a price a unit.
class TChangeMixBody : public QDialog {
    Q_OBJECT
public:
    TChangeMixBody(const IngredientRecord &record, QWidget *parent = nullptr);
    ~TChangeMixBody() override;

    const IngredientRecord &record() const { return m_rec; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void amountExit();
    void valueExit();
    void showValue();

    std::unique_ptr<Ui::TChangeMixBody> m_ui;
    IngredientRecord m_rec;
};

// Shows the correction dialog for the record; true and the corrected record when the user
// confirmed it with "ตกลง".
bool EditMixIngredient(IngredientRecord &record, QWidget *parent = nullptr);

} // namespace stock
