/*
 * Prompts for a report's password and checks it. AskReportPassword reads the report's stored
 * password and skips the prompt when that password is below 1. Otherwise it shows TPasswordDlg
 * through ExecModal, so tests can script the prompt. OK stores the typed number before accepting,
 * and the caller compares it with the stored one.
 */
#include "core/forms/passworddlg.h"

#include "core/forms/maincommands.h"
#include "core/messages.h"
#include "core/repword.h"
#include "ui_passworddlg.h"

#include <QKeyEvent>

namespace core {

TPasswordDlg::TPasswordDlg(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TPasswordDlg>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("PasswordDlg"));
    m_ui->PasswordEd->installEventFilter(this);
    // OKBtnClick must run before accept, so that EnteredPassword is set by the time ExecModal
    // returns.
    connect(m_ui->OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        accept();
    });
    connect(m_ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint());
}

TPasswordDlg::~TPasswordDlg() = default;

void TPasswordDlg::SetReportName(const QString &name)
{
    m_ui->RepNameLB->setText(QStringLiteral("ชื่อรายงาน: ") + name);
}

void TPasswordDlg::OKBtnClick()
{
    // toInt gives 0 for an empty or unreadable text. Since a password below 1 never prompts, 0
    // never matches.
    EnteredPassword = m_ui->PasswordEd->text().toInt();
}

bool TPasswordDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->PasswordEd && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Only digits and backspace go in; other characters are dropped with a beep.
        if (!text.isEmpty() && text[0].isPrint() &&
            !(text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9'))) {
            messages().beep(Beep::Default);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool AskReportPassword(int id, const QString &reportName, QWidget *parent, GlobalContext &ctx)
{
    if (!RepWord::PasswordsReadable(ctx))
        return false;
    const int password = RepWord::ReportPassword(id, ctx);
    if (password < 1)
        return true;
    TPasswordDlg prompt(parent);
    prompt.SetReportName(reportName);
    return MainCommands::ExecModal(prompt) == QDialog::Accepted &&
           prompt.EnteredPassword == password;
}

} // namespace core
