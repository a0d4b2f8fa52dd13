#pragma once

#include "trading/forms/pigtestform.h"

#include <memory>

namespace Ui {
class TTestWt;
}

namespace trading {

// Weight tests of growing pigs: pigs weighed, their average age and weight.
class TTestWt : public TPigTestForm {
    Q_OBJECT
public:
    explicit TTestWt(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TTestWt() override;

private:
    std::unique_ptr<Ui::TTestWt> ui;
};

std::unique_ptr<QDialog> CreateTestWtForm(QWidget *owner, core::GlobalContext &ctx);

} // namespace trading
