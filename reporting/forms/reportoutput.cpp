/*
 * Chooses where report output goes. A scoped override wins, then an installed one, then a default
 * WindowOutput that uses the report window, the print functions and the password dialog.
 * ScopedReportOutput keeps the previous scoped pointer and puts it back when destroyed, so scopes
 * nest. installReportOutput replaces the installed output, and a null one falls back to the
 * default.
 */
#include "reporting/forms/reportoutput.h"

#include "core/messages.h"
#include "core/forms/maincommands.h"
#include "core/repword.h"
#include "core/forms/passworddlg.h"
#include "reporting/forms/reportunit.h"

#include <QDialog>

namespace reporting {

namespace {

// The report window: every report form's output lands here unless a test installs its own.
class WindowOutput : public ReportOutput {
public:
    void SetReportId(int reportId) override { m_reportId = reportId; }

    Closed ShowReport(QWidget *owner, ReportView view, const QString &textFile,
                      const QString &layoutFile) override
    {
        // created is true only when no report unit existed, so an existing unit is reused and
        // kept, and a new one is freed after the show.
        const bool created = !ReportUnit();
        TReportUnit *unit = CreateReportUnit(owner);
        unit->SetReportId(m_reportId);
        // The result is reset so that a value left from an earlier showing is not read as
        // RunAgain; it is read after the show call returns.
        unit->CloseResult = 0;
        if (view == ReportView::Column)
            unit->ShowColReport(textFile, layoutFile);
        else
            unit->ShowTextReport(textFile, layoutFile);
        const int result = unit->CloseResult;
        if (created)
            FreeReportUnit();
        // Only a close result of 1 means RunAgain; any other value ends the run.
        return result == 1 ? Closed::RunAgain : Closed::Done;
    }

    bool PrintReport(QWidget *owner, ReportView view, const QString &textFile,
                     const QString &layoutFile) override
    {
        return view == ReportView::Column ? PrintColReportFile(owner, textFile, layoutFile)
                                          : PrintTextReportFile(owner, textFile, layoutFile);
    }

    void ReadReportPasswords(core::GlobalContext &ctx) override
    {
        core::RepWord::ReadReportPasswords(ctx);
    }

    std::optional<int> AskReportPassword(QWidget *owner, const QString &reportName) override
    {
        core::TPasswordDlg dialog(owner);
        dialog.SetReportName(reportName);
        // Any result other than Accepted gives nullopt, so the caller can tell a cancel from an
        // entered password.
        if (core::MainCommands::ExecModal(dialog) != QDialog::Accepted)
            return std::nullopt;
        return dialog.EnteredPassword;
    }

private:
    int m_reportId = 0;
};

std::unique_ptr<ReportOutput> &installed()
{
    static std::unique_ptr<ReportOutput> output;
    return output;
}

ReportOutput *&scoped()
{
    static ReportOutput *output = nullptr;
    return output;
}

} // namespace

ReportOutput &reportOutput()
{
    // The scoped output is checked before the installed one, so a scope overrides an installation.
    if (scoped())
        return *scoped();
    if (installed())
        return *installed();
    // The default is a function-local static, built on first use.
    static WindowOutput window;
    return window;
}

void installReportOutput(std::unique_ptr<ReportOutput> output)
{
    installed() = std::move(output);
}

// The outer pointer, possibly null, is saved so that the destructor can restore it.
ScopedReportOutput::ScopedReportOutput(ReportOutput &output) : m_previous(scoped())
{
    scoped() = &output;
}

ScopedReportOutput::~ScopedReportOutput()
{
    // Restoring the saved pointer requires scopes to be destroyed in reverse order of creation.
    scoped() = m_previous;
}

} // namespace reporting
