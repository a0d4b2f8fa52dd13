/*
 * Shows a connection's order, user name and terminal in three edits, which callers fill through
 * setValues or reach one by one through the accessors. The OK button accepts the dialog and is
 * made the default button, so Enter closes it.
 */
#include "core/forms/netuser.h"

#include "ui_netuser.h"

#include <QPushButton>

namespace core {

TNetUser::TNetUser(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TNetUser>())
{
    m_ui->setupUi(this);
    connect(m_ui->OKButton, &QDialogButtonBox::accepted, this, &QDialog::accept);
    m_ui->OKButton->button(QDialogButtonBox::Ok)->setDefault(true);
}

TNetUser::~TNetUser() = default;

void TNetUser::setValues(const QString &userOrder, const QString &userName, const QString &terminal)
{
    m_ui->UserOrderEd->setText(userOrder);
    m_ui->UserNameEd->setText(userName);
    m_ui->TerminalEd->setText(terminal);
}

QLineEdit *TNetUser::UserOrderEd() const
{
    return m_ui->UserOrderEd;
}

QLineEdit *TNetUser::UserNameEd() const
{
    return m_ui->UserNameEd;
}

QLineEdit *TNetUser::TerminalEd() const
{
    return m_ui->TerminalEd;
}

} // namespace core
