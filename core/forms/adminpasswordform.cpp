/*
 * Runs the first-start administrator password dialog and stores the password it yields.
 * EnsureAdminPassword returns at once when a stored setting loads. Otherwise it builds
 * TAdminPassword, runs it through the process-wide runner (the dialog's own exec() when none is
 * set) and stores an accepted password. ScopedAdminPasswordRunner installs a runner for its
 * lifetime and puts the previous one back, so nested scopes unwind in reverse order.
 */
#include "core/forms/adminpasswordform.h"

#include "core/adminpassword.h"
#include "core/messages.h"

#include "ui_adminpasswordform.h"

#include <QPushButton>

#include <utility>

namespace core {

namespace {

AdminPasswordRunner &runner()
{
    // A function-local static shared by every call; it stays empty until a
    // ScopedAdminPasswordRunner installs a runner.
    static AdminPasswordRunner current;
    return current;
}

} // namespace

TAdminPassword::TAdminPassword(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TAdminPassword>())
{
    m_ui->setupUi(this);
    connect(m_ui->OkButton, &QPushButton::clicked, this, &TAdminPassword::OkButtonClick);
    connect(m_ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TAdminPassword::~TAdminPassword() = default;

QLineEdit *TAdminPassword::PassWordEd() const
{
    return m_ui->PassWordEd;
}

QLineEdit *TAdminPassword::RepeatEd() const
{
    return m_ui->RepeatEd;
}

QString TAdminPassword::password() const
{
    return m_ui->PassWordEd->text();
}

void TAdminPassword::OkButtonClick()
{
    const QString reason =
        AdminPassword::CheckNewPassword(m_ui->PassWordEd->text(), m_ui->RepeatEd->text());
    if (reason.isEmpty()) {
        accept();
        return;
    }
    ErrorBox(reason);
    m_ui->PassWordEd->clear();
    m_ui->RepeatEd->clear();
    m_ui->PassWordEd->setFocus();
}

namespace AdminPassword {

bool EnsureAdminPassword(QWidget *parent, GlobalContext &ctx)
{
    if (Load(ctx))
        return true;
    TAdminPassword form(parent);
    const int result = runner() ? runner()(form) : form.exec();
    if (result != QDialog::Accepted)
        return false;
    if (Store(form.password(), ctx))
        return true;
    ErrorBox(WriteFailedText);
    return false;
}

} // namespace AdminPassword

// std::exchange installs the new runner and hands the old one to m_previous, which the destructor
// restores.
ScopedAdminPasswordRunner::ScopedAdminPasswordRunner(AdminPasswordRunner runner_)
    : m_previous(std::exchange(runner(), std::move(runner_)))
{
}

ScopedAdminPasswordRunner::~ScopedAdminPasswordRunner()
{
    runner() = std::move(m_previous);
}

} // namespace core
