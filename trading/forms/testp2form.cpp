/*
 * Carcass-test form: passes the Carcass kind to TPigTestForm and hands setUp its three value
 * fields and their delete-page twins by object name.
 */
#include "trading/forms/testp2form.h"

#include "ui_testp2form.h"

namespace trading {

TTestP2::TTestP2(core::GlobalContext &ctx, QWidget *parent)
    : TPigTestForm(ctx, TestKind::Carcass, parent), ui(std::make_unique<Ui::TTestP2>())
{
    ui->setupUi(this);
    // The names are looked up among widgets created by setupUi, so setupUi must run first.
    setUp({QStringLiteral("AveWtEd"), QStringLiteral("CarcusEd"), QStringLiteral("P2BackFatEd")},
          {QStringLiteral("DelAveWtEd"), QStringLiteral("DelCarcusEd"), QStringLiteral("DelP2BackFatEd")});
}

TTestP2::~TTestP2() = default;

std::unique_ptr<QDialog> CreateTestP2Form(QWidget *owner, core::GlobalContext &ctx)
{
    return std::make_unique<TTestP2>(ctx, owner);
}

} // namespace trading
