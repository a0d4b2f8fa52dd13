/*
 * Weight-test form: passes the Weight kind to TPigTestForm and names its two value fields and
 * their delete-page twins.
 */
#include "trading/forms/testwtform.h"

#include "ui_testwtform.h"

namespace trading {

TTestWt::TTestWt(core::GlobalContext &ctx, QWidget *parent)
    : TPigTestForm(ctx, TestKind::Weight, parent), ui(std::make_unique<Ui::TTestWt>())
{
    ui->setupUi(this);
    // setupUi must come first, since setUp finds these widgets by name.
    setUp({QStringLiteral("AveAgeEd"), QStringLiteral("AveWtEd")},
          {QStringLiteral("DelAveAgeEd"), QStringLiteral("DelAveWtEd")});
}

TTestWt::~TTestWt() = default;

std::unique_ptr<QDialog> CreateTestWtForm(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TTestWt>(ctx, owner);
}

} // namespace trading
