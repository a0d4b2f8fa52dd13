/*
 * Implements the shared report option dialog. The constructor builds the option area and the three
 * buttons, and the Insert key clicks RunButton. FormCreate loads the stored options into the
 * controls through the option table. Each option access goes through slotOf, which ties the table
 * to m_options and m_choices. RunButtonClick reads and saves the options, derives the output
 * paths, hides the form, writes the text and layout files and shows or prints them; m_showAgain
 * then tells RunReportForm's loop whether to show the form modally again.
 */
#include "reporting/forms/reportform.h"
#include "reporting/forms/reportrunner.h"

#include "core/forms/keytrap.h"
#include "core/forms/maincommands.h"
#include "core/messages.h"
#include "reporting/reportfile.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "reporting/repformhelpers.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace reporting {

TReportForm::TReportForm(const FormInfo &info, QWidget *parent, core::GlobalContext &ctx)
    : QDialog(parent), m_info(info), m_ctx(ctx)
{
    // The object name carries the report id, so id 12 gives "SowReportForm12".
    setObjectName(QStringLiteral("SowReportForm%1").arg(info.reportId));
    setWindowTitle(info.title);
    // A fixed single border with only the system menu.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    m_area = new QVBoxLayout;
    layout->addLayout(m_area);
    auto *buttons = new QHBoxLayout;
    // autoDefault is off so that a focused button does not become the dialog's default button for
    // Enter.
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
    // SetFixedSize sizes the dialog to its layout's size hint and keeps the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_iniFile = new TRepIniFile(this);
    m_iniFile->setObjectName(QStringLiteral("RepIniFile"));
    m_keyTrap = new core::TKeyTrap(this);
    m_keyTrap->setObjectName(QStringLiteral("KeyTrap1"));
    // Pressing Insert clicks RunButton through the key trap, so it takes the same path as a click.
    m_keyTrap->setKeyToTrap(Qt::Key_Insert);
    m_keyTrap->setBtnToClick(m_run);

    connect(m_run, &QPushButton::clicked, this, &TReportForm::RunButtonClick);
    connect(m_prev, &QPushButton::clicked, this, &TReportForm::PrevButtonClick);
    // Accepting passes through the done() override, which clears m_showAgain.
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
}

void TReportForm::done(int result)
{
    // Clearing the flag here means any way of closing ends the runner's loop; a run brings the
    // form back only through comeBack, which sets the flag after the form has been hidden.
    m_showAgain = false;
    QDialog::done(result);
}

TReportForm::~TReportForm() = default;

TReportForm::Written TReportForm::WriteListFile(const QString &textFile, bool cancelled,
                                                const std::function<void(ReportTextFile &)> &write)
{
    // A cancelled collection returns before the file is opened, so nothing is written.
    if (cancelled)
        return Written::Cancelled;
    ReportTextFile file(textFile);
    write(file);
    file.Close();
    return Written::Done;
}

core::ProgressWindow &TReportForm::Working()
{
    // The window is made on the first call and owned by m_working, so it is freed with the form.
    if (!m_working)
        m_working = core::messages().createProgressWindow();
    return *m_working;
}

int TReportForm::OutputDevice() const
{
    return m_choices.device;
}

void TReportForm::FormCreate()
{
    // With no RepData, m_options stay as they were, and LoadOptions still fills the controls from
    // them.
    if (TRepData *rep = RepData())
        rep->GetReportParam(m_info.reportId, m_options);
    LoadOptions();
}

SlotOf TReportForm::slotOf()
{
    // The option table reaches the options by the report's own numbering through Option, and it
    // reaches m_choices, where the readers keep the parsed dates, period and device.
    return SlotOf([this](int k) -> QString & { return Option(k); }, &m_choices);
}

void TReportForm::LoadOptions()
{
    m_table.Load(slotOf());
}

bool TReportForm::OnExitControl(int tag)
{
    return m_table.Read(tag, slotOf());
}

bool TReportForm::ReadAllOptions()
{
    return m_table.ReadAll(slotOf());
}

double TReportForm::DateOption(int k)
{
    const double date = ZqDate::ThaiTextToDate(Option(k));
    // Text that does not give a date after NoDate falls back to the last date the readers kept.
    return date > ZqDate::NoDate ? date : m_choices.lastDate;
}

void TReportForm::PeriodOption(int k, int &count, int &unit)
{
    count = m_choices.periodCount;
    unit = m_choices.periodUnit;
    int position = 1;
    QString option = Option(k);
    QString error;
    // count and unit start from the period the readers kept, and ParsePeriod reads the option text
    // from position 1 into them; its error text is dropped here.
    ScanRep::ParsePeriod(Option(k), position, count, unit, option, error);
}

int TReportForm::IntOption(int k, int fallback)
{
    int value = fallback;
    // The result of TryStrToInt decides, so a failed parse returns the fallback.
    return ZqUtil::TryStrToInt(Option(k), value) ? value : fallback;
}

ReportPeriods TReportForm::PeriodsOption(int lastDayOption, int periodOption, int n,
                                         QLineEdit *writeBack)
{
    int count = 1;
    int unit = ScanRep::PeriodUnit::Months;
    PeriodOption(periodOption, count, unit);
    const ReportPeriods periods = BuildReportPeriods(n, count, unit, DateOption(lastDayOption));
    // Only periods of months write the computed last day back, as Thai date text, into the option
    // and its edit, so the form shows the date the run used.
    if (writeBack && unit == ScanRep::PeriodUnit::Months) {
        Option(lastDayOption) = ZqDate::ThaiDateText(1, periods.LastDay());
        writeBack->setText(Option(lastDayOption));
    }
    return periods;
}

int TReportForm::RadioIndex(int tag, int fallback) const
{
    // The first row with a matching tag decides. The fallback is returned when no row matches,
    // when the row's control is not a QButtonGroup, or when nothing is checked (checkedId is -1).
    for (const OptionRow &row : m_table.Rows()) {
        if (row.tag != tag)
            continue;
        const auto *group = qobject_cast<const QButtonGroup *>(row.control);
        return group && group->checkedId() >= 0 ? group->checkedId() : fallback;
    }
    return fallback;
}

void TReportForm::comeBack()
{
    m_showAgain = true;
    ShownAgain();
}

void TReportForm::RunButtonClick()
{
    // When PrepareRun refuses, nothing is saved and the form stays on screen.
    if (!PrepareRun())
        return;
    TRepData *rep = RepData();
    QString name;
    if (rep) {
        rep->SaveReportParam(m_info.reportId, m_options);
        // With no RepData the name stays empty and is passed as it is to ReportOutputPaths.
        rep->GetOutputName(m_info.reportId, name);
    }
    const ReportOutputFiles files = ReportOutputPaths(m_ctx.zqPrivateDir, name);
    // A path error is shown before anything is written, and the form stays visible.
    if (!files.ok()) {
        core::ErrorBox(files.error);
        return;
    }
    // Hidden while it runs, so that no second run can start; hiding ends the form's modal
    // loop, and the runner shows it again when the run says so.
    m_showAgain = false;
    hide();
    try {
        // Exceptions from writing, the layout file or the output calls land in the catch below. A
        // cancelled write brings the form back without writing a layout or stamping the run.
        if (WriteReport(files.textPath) == Written::Cancelled) {
            comeBack();
            return;
        }
        SetIniFile();
        m_iniFile->SetIniFileName(files.layoutPath);
        m_iniFile->WriteIni();
        // The run is stamped only after both files have been written.
        if (rep)
            rep->StampOutputName(m_info.reportId, name);
        ReportOutput &output = reportOutput();
        output.SetReportId(m_info.reportId);
        // Printing returns without comeBack, so m_showAgain stays false and the runner's loop
        // ends.
        if (OutputDevice() == ScanRep::OutputDevice::Printer) {
            output.PrintReport(this, m_info.view, files.textPath, files.layoutPath);
            return; // printed: the form is done
        }
        // The form comes back only when the report window closes with RunAgain.
        if (output.ShowReport(this, m_info.view, files.textPath, files.layoutPath) ==
            ReportOutput::Closed::RunAgain)
            comeBack();
    } catch (const std::exception &error) {
        // Only std::exception is caught. The form comes back so that the options can be changed.
        core::ErrorBox(m_info.runErrorText + FailureMessage(error));
        comeBack();
    }
}

void TReportForm::PrevButtonClick()
{
    ShowPreviousRun(this, m_info.reportId, m_info.view, m_ctx);
}

void RunReportForm(int level, const std::function<std::unique_ptr<TReportForm>()> &makeForm,
                   core::GlobalContext &ctx)
{
    // Level 0 skips the scope check and leaves ReportLevel unchanged; a failed check returns
    // before any form is made.
    if (level != 0 && !RepFormHelpers::CheckReportScope(level, &ctx))
        return;
    const ScopeKeeper keeper(ctx); // the selection comes back however the form ends
    if (level != 0)
        ctx.ReportLevel = qint16(level);
    std::unique_ptr<TReportForm> form = makeForm();
    // FormCreate runs once, before the first showing, so later showings keep the values the user
    // edited.
    form->FormCreate();
    do {
        // ExecModal returns when a run hides the form or when it is closed; ShowAgain decides
        // whether it opens again.
        core::MainCommands::ExecModal(*form);
    } while (form->ShowAgain());
}

} // namespace reporting
