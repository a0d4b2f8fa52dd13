/*
 * Carries the network settings between the global context, the dialog and the INI files. TNetSet
 * reads ZQNET.INI into the context and fills its controls from it on first show. On OK, Execute
 * hands the controls' values to ApplyNetSettings, which stores them in the context, checks for the
 * network control file, and only then saves the INI files. CurrentNetSettings and settings() build
 * the same struct, one from the context and one from the controls.
 */
#include "core/forms/netset.h"

#include "core/messages.h"

#include "ui_netset.h"

#include <QLineEdit>

namespace core {

NetSettings CurrentNetSettings(const GlobalContext &ctx)
{
    NetSettings s;
    s.networkPath = ctx.zqnetfilepath;
    s.dataFilePath = ctx.zqdatafilepath;
    s.host = ctx.zqHost;
    // The context holds the time-out in a larger unit than the dialog; for example, 20,000,000 in
    // the context shows as 20.
    s.timeOut = ctx.zqTimeOut / 1'000'000;
    s.timeOutRound = ctx.TimeOutRound;
    return s;
}

bool ApplyNetSettings(const NetSettings &settings, GlobalContext &ctx)
{
    // Folder values end with the separator, so a path typed without it still names the
    // folder the user meant.
    ctx.zqnetfilepath = Global::WithSeparator(settings.networkPath.trimmed());
    ctx.zqdatafilepath = Global::WithSeparator(settings.dataFilePath.trimmed());
    ctx.zqHost = settings.host;
    ctx.zqTimeOut = Global::TimeOutFromIni(settings.timeOut);
    ctx.TimeOutRound = settings.timeOutRound;

    // The members above are already changed, so when the control file is missing they keep the new
    // values for this run while nothing is written.
    if (!Global::NetworkControlFileExists(ctx.zqnetfilepath)) {
        messages().beep(Beep::Error);
        messages().message(
            {MessageKind::Error, QString(),
             QStringLiteral("ไม่พบ Network Control File, PDOXUSRS.NETกรุณาตั้งค่าระบบเครื่อข่ายใหม่ครับ !!!"),
             Buttons::Ok});
        return false;
    }
    Global::SetNetworkControlDirectory(ctx.zqnetfilepath);
    bool saved = Global::WriteNetIni(ctx);
    // The connection INI is written only when a user name is set. The call comes before `&&
    // saved`, so it still runs after a failed net INI write, and either failure makes the result
    // false.
    if (!ctx.zqusername.isEmpty())
        saved = Global::WriteConnectionIni(Global::ConnectionIniPath(ctx), ctx) && saved;
    if (!saved)
        ErrorBox(QStringLiteral("ไม่สามารถบันทึกค่าตัวแปรเครือข่ายลงแฟ้มได้ครับ !!!"));
    return saved;
}

TNetSet::TNetSet(GlobalContext &ctx, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TNetSet>()), m_ctx(ctx)
{
    m_ui->setupUi(this);
    // The time-out moves in steps of ten only: its text cannot be typed.
    if (auto *edit = m_ui->TimeOutSEd->findChild<QLineEdit *>())
        edit->setReadOnly(true);
    connect(m_ui->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TNetSet::~TNetSet() = default;

void TNetSet::FormActivate()
{
    // Reading the INI first means the controls show the file's values, not whatever the context
    // held before.
    Global::ReadNetIni(m_ctx);
    const NetSettings s = CurrentNetSettings(m_ctx);
    m_ui->NetworkPath->setText(s.networkPath);
    m_ui->DataFilePath->setText(s.dataFilePath);
    (s.host ? m_ui->ComputerTypeHost : m_ui->ComputerTypeClient)->setChecked(true);
    m_ui->TimeOutSEd->setValue(s.timeOut);
    m_ui->TimeOutRoundEd->setValue(s.timeOutRound);
    m_ui->NetworkPath->setFocus();
}

void TNetSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Filled once: coming back from another window must not throw away what was typed.
    if (!m_filled) {
        m_filled = true;
        FormActivate();
    }
}

NetSettings TNetSet::settings() const
{
    NetSettings s;
    s.networkPath = m_ui->NetworkPath->text();
    s.dataFilePath = m_ui->DataFilePath->text();
    s.host = m_ui->ComputerTypeHost->isChecked();
    s.timeOut = m_ui->TimeOutSEd->value();
    s.timeOutRound = m_ui->TimeOutRoundEd->value();
    return s;
}

bool TNetSet::Execute(QWidget *parent, GlobalContext &ctx)
{
    TNetSet dialog(ctx, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Cancel returns false and leaves the context untouched; after OK, the result tells whether
    // the settings were saved.
    return ApplyNetSettings(dialog.settings(), ctx);
}

} // namespace core
