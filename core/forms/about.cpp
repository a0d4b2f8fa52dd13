/*
 * Fills the about dialog's product, version and build labels from the product caption and the
 * given GlobalContext; its OK button accepts and is the default.
 */
#include "core/forms/about.h"

#include "core/product.h"

#include "ui_about.h"

#include <QPushButton>

namespace core {

TAbout::TAbout(QWidget *parent, const GlobalContext &ctx)
    : QDialog(parent), m_ui(std::make_unique<Ui::TAbout>())
{
    m_ui->setupUi(this);
    m_ui->lbProduct->setText(productCaption());
    m_ui->lbVersion->setText(ctx.VersionText);
    m_ui->lbBuild->setText(ctx.BuildText);
    connect(m_ui->OKButton, &QDialogButtonBox::accepted, this, &QDialog::accept);
    m_ui->OKButton->button(QDialogButtonBox::Ok)->setDefault(true);
}

TAbout::~TAbout() = default;

// The labels are exposed so that callers can read or change them after construction.
QLabel *TAbout::lbVersion() const
{
    return m_ui->lbVersion;
}

QLabel *TAbout::lbBuild() const
{
    return m_ui->lbBuild;
}

} // namespace core
