#include "sowreports/forms/sowreportform.h"

#include "core/forms/keytrap.h"
#include "core/forms/maincommands.h"
#include "core/messages.h"
#include "farmdata/herdparams.h"
#include "farmdata/sowdata.h"
#include "reporting/reportfile.h"
#include "reporting/repformhelpers.h"
#include "sowreports/kitnames.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace sowreports {

TSowReportForm::TSowReportForm(const Spec &spec, QWidget *parent, core::GlobalContext &ctx)
    : QDialog(parent), m_spec(spec), m_ctx(ctx)
{
    setObjectName(QStringLiteral("SowReportForm%1").arg(spec.reportId));
    setWindowTitle(spec.title);
    // A fixed single border with only the system menu.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    m_area = new QVBoxLayout;
    layout->addLayout(m_area);
    auto *buttons = new QHBoxLayout;
    auto makeButton = [this, buttons](const QString &name, const QString &text,
                                      const QString &hint) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setToolTip(hint);
        button->setStatusTip(hint);
        button->setAutoDefault(false);
        buttons->addWidget(button);
        return button;
    };
    buttons->addStretch();
    m_run = makeButton(QStringLiteral("RunButton"), QStringLiteral("ตกลง"),
                       QStringLiteral("เริ่มออกรายงานได้"));
    m_prev = makeButton(QStringLiteral("PrevButton"), QStringLiteral("ก่อนหน้า"),
                        QStringLiteral("เรียกรายงานที่เคยออกก่อนหน้านี้"));
    m_done = makeButton(QStringLiteral("DoneButton"), QStringLiteral("เสร็จแล้ว"),
                        QStringLiteral("กลับสู่โปรแกรมหลัก"));
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_iniFile = new reporting::TRepIniFile(this);
    m_iniFile->setObjectName(QStringLiteral("RepIniFile"));
    m_keyTrap = new core::TKeyTrap(this);
    m_keyTrap->setObjectName(QStringLiteral("KeyTrap1"));
    m_keyTrap->setKeyToTrap(Qt::Key_Insert);
    m_keyTrap->setBtnToClick(m_run);

    connect(m_run, &QPushButton::clicked, this, &TSowReportForm::RunButtonClick);
    connect(m_prev, &QPushButton::clicked, this, &TSowReportForm::PrevButtonClick);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
}

void TSowReportForm::done(int result)
{
    m_showAgain = false;
    QDialog::done(result);
}

TSowReportForm::~TSowReportForm() = default;

farmdata::TSowData &TSowReportForm::SowData()
{
    if (!m_sowData)
        m_sowData = std::make_unique<farmdata::TSowData>(m_ctx, farmdata::sowContext(),
                                                         farmdata::programHerdParams());
    return *m_sowData;
}

TSowReportForm::Written
TSowReportForm::WriteListFile(const QString &textFile, bool cancelled,
                              const std::function<void(reporting::ReportTextFile &)> &write)
{
    if (cancelled)
        return Written::Cancelled;
    reporting::ReportTextFile file(textFile);
    write(file);
    file.Close();
    return Written::Done;
}

core::ProgressWindow &TSowReportForm::Working()
{
    if (!m_working)
        m_working = core::messages().createProgressWindow();
    return *m_working;
}

int TSowReportForm::OutputDevice() const
{
    return reporting::RepFormHelpers::ReportDevice;
}

void TSowReportForm::FormCreate()
{
    if (reporting::TRepData *rep = reporting::RepData())
        rep->GetReportParam(m_spec.reportId, m_options);
    LoadOptions();
}

void TSowReportForm::comeBack()
{
    m_showAgain = true;
    ShownAgain();
}

void TSowReportForm::RunButtonClick()
{
    if (!PrepareRun())
        return;
    reporting::TRepData *rep = reporting::RepData();
    QString name;
    if (rep) {
        rep->SaveReportParam(m_spec.reportId, m_options);
        rep->GetOutputName(m_spec.reportId, name);
    }
    const reporting::ReportOutputFiles files =
        reporting::ReportOutputPaths(m_ctx.zqPrivateDir, name);
    if (!files.ok()) {
        core::ErrorBox(files.error);
        return;
    }
    // Hidden while it runs, so that no second run can start; hiding ends the form's modal
    // loop, and the runner shows it again when the run says so.
    m_showAgain = false;
    hide();
    try {
        if (WriteReport(files.textPath) == Written::Cancelled) {
            comeBack();
            return;
        }
        SetIniFile();
        m_iniFile->SetIniFileName(files.layoutPath);
        m_iniFile->WriteIni();
        if (rep)
            rep->StampOutputName(m_spec.reportId, name);
        reporting::ReportOutput &output = reporting::reportOutput();
        output.SetReportId(m_spec.reportId);
        if (OutputDevice() == reporting::ScanRep::OutputDevice::Printer) {
            output.PrintReport(this, m_spec.view, files.textPath, files.layoutPath);
            return; // printed: the form is done
        }
        if (output.ShowReport(this, m_spec.view, files.textPath, files.layoutPath) ==
            reporting::ReportOutput::Closed::RunAgain)
            comeBack();
    } catch (const std::exception &error) {
        core::ErrorBox((m_spec.performance ? PerformanceRunErrorText : RunErrorText) +
                       FailureMessage(error));
        comeBack();
    }
}

void TSowReportForm::PrevButtonClick()
{
    reporting::TRepData *rep = reporting::RepData();
    QString next;
    QString previous;
    if (rep) {
        rep->GetOutputName(m_spec.reportId, next);
        rep->PrevOutputName(m_spec.reportId, next, previous);
    }
    const reporting::ReportOutputFiles files =
        reporting::ReportOutputPaths(m_ctx.zqPrivateDir, previous);
    if (!files.ok() || !QFileInfo::exists(files.textPath) || !QFileInfo::exists(files.layoutPath)) {
        core::ErrorBox(NoPreviousRunText);
        return;
    }
    reporting::ReportOutput &output = reporting::reportOutput();
    output.SetReportId(m_spec.reportId);
    output.ShowReport(this, m_spec.view, files.textPath, files.layoutPath);
}

void RunSowReport(int level, const std::function<std::unique_ptr<TSowReportForm>()> &makeForm,
                  core::GlobalContext &ctx)
{
    if (level != 0 && !reporting::RepFormHelpers::CheckReportScope(level, &ctx))
        return;
    const SavedScope saved(ctx);
    // The selection comes back however the form ends.
    struct PutBack {
        const SavedScope &saved;
        core::GlobalContext &ctx;
        ~PutBack()
        {
            saved.Restore(ctx);
            // The unit list filters by the farm put back.
            if (reporting::TRepData *rep = reporting::RepData()) {
                if (rep->UnitTB().isOpen()) {
                    rep->UnitTB().setFiltered(false);
                    rep->UnitTB().setFiltered(true);
                }
            }
        }
    } putBack{saved, ctx};
    if (level != 0)
        ctx.ReportLevel = qint16(level);
    std::unique_ptr<TSowReportForm> form = makeForm();
    form->FormCreate();
    do {
        core::MainCommands::ExecModal(*form);
    } while (form->ShowAgain());
}

} // namespace sowreports
