#pragma once

#include "trading/forms/pigtestform.h"

#include <memory>

namespace Ui {
class TTestP2;
}

namespace trading {

// Carcass tests of growing pigs: average weight, carcass percentage and P2 back fat.
class TTestP2 : public TPigTestForm {
    Q_OBJECT
public:
    explicit TTestP2(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TTestP2() override;

private:
    std::unique_ptr<Ui::TTestP2> ui;
};

std::unique_ptr<QDialog> CreateTestP2Form(QWidget *owner, core::GlobalContext &ctx);

} // namespace trading
