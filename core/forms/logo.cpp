#include "core/forms/logo.h"

#include "core/forms/jxsetupdateform.h"
#include "core/zqdate.h"

#include "ui_logo.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <cmath>
#include <utility>

namespace core {

namespace {

const QString DateDialogCaption = QStringLiteral("ตั้งวันที่ระบบ");

LogoRunner &runner()
{
    static LogoRunner current;
    return current;
}

double currentDate()
{
    return Global::CurrentDateNumber();
}

} // namespace

TLogo::TLogo(QWidget *parent, GlobalContext &ctx)
    : QDialog(parent), m_ui(std::make_unique<Ui::TLogo>()), m_ctx(ctx)
{
    m_ui->setupUi(this);
    // A pop-up without a title bar, still framed and sizeable.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    m_ui->UserNameEd->setMaxLength(UserNameMaxLength);
    m_ui->PassWordEd->setMaxLength(PasswordMaxLength);

    m_ctx.today = currentDate();
    m_ui->TodayEd->setText(ZqDate::ThaiDateText(1, m_ctx.today));
    m_ui->TodayEd->installEventFilter(this);

    connect(m_ui->Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->SpeedButton1, &QToolButton::clicked, this, &TLogo::SpeedButton1Click);

    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TLogo::~TLogo() = default;

QLineEdit *TLogo::UserNameEd() const
{
    return m_ui->UserNameEd;
}

QLineEdit *TLogo::PassWordEd() const
{
    return m_ui->PassWordEd;
}

QLineEdit *TLogo::TodayEd() const
{
    return m_ui->TodayEd;
}

void TLogo::TodayEdExit()
{
    const double now = currentDate();
    QString text = m_ui->TodayEd->text().trimmed();
    double date = m_ctx.today;
    if (text.isEmpty()) {
        date = now;
    } else {
        // A text that is no date brings back today, not the last working date.
        QString probe = text;
        double probeDate = date;
        QString error;
        ZqDate::ParseThaiDate(probe, probeDate, error, 1);
        ZqDate::ValidateDateText(text, date, false, 1, now, now);
        if (!error.isEmpty())
            date = now;
    }
    m_ctx.today = date;
    m_ui->TodayEd->setText(ZqDate::ThaiDateText(1, date));
    m_ui->TodayEd->setModified(false);
}

void TLogo::SpeedButton1Click()
{
    const double now = currentDate();
    const double chosen = jxSetupDateForm::ExecuteSetupDate(DateDialogCaption, m_ctx.today, 0, now);
    // The dialog keeps to its limits; a date after today is still never taken.
    m_ctx.today = chosen > now ? now : std::floor(chosen);
    m_ui->TodayEd->setText(ZqDate::ThaiDateText(1, m_ctx.today));
    m_ui->TodayEd->setModified(false);
}

void TLogo::done(int result)
{
    // OK pressed with Enter while still in the date field never left it: check it now,
    // so what the user sees is the working date taken.
    if (result == QDialog::Accepted && m_ui->TodayEd->isModified())
        TodayEdExit();
    m_ctx.EarliestEntryDate = 0;
    QDialog::done(result);
}

bool TLogo::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the field, not the window: a box shown by the check itself, or another
    // window coming up, is no exit.
    if (watched == m_ui->TodayEd && event->type() == QEvent::FocusOut && isVisible()) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            TodayEdExit();
    }
    return QDialog::eventFilter(watched, event);
}

LoginEntry ExecuteLogo(const QString &presetUserName, const QString &presetPassword,
                       QWidget *parent, GlobalContext &ctx)
{
    TLogo form(parent, ctx);
    if (!presetUserName.isEmpty())
        form.UserNameEd()->setText(presetUserName.left(TLogo::UserNameMaxLength));
    if (!presetPassword.isEmpty())
        form.PassWordEd()->setText(presetPassword.left(TLogo::PasswordMaxLength));
    const int result = runner() ? runner()(form) : form.exec();
    LoginEntry entry;
    entry.accepted = result == QDialog::Accepted;
    entry.userName = form.UserNameEd()->text().left(TLogo::UserNameMaxLength);
    entry.password = form.PassWordEd()->text().left(TLogo::PasswordMaxLength);
    entry.workingDate = ctx.today;
    return entry;
}

ScopedLogoRunner::ScopedLogoRunner(LogoRunner runner_)
    : m_previous(std::exchange(runner(), std::move(runner_)))
{
}

ScopedLogoRunner::~ScopedLogoRunner()
{
    runner() = std::move(m_previous);
}

} // namespace core
