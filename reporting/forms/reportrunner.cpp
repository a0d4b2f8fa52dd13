/*
 * Keeps the program's selection across a report form's run, and shows a report's newest earlier
 * run through whichever ReportOutput is in force.
 */
#include "reporting/forms/reportrunner.h"

#include "core/messages.h"
#include "reporting/repdata.h"
#include "reporting/reportfile.h"

#include <QFileInfo>

namespace reporting {

ScopeKeeper::ScopeKeeper(core::GlobalContext &ctx) : m_saved(ctx), m_ctx(ctx) {}

ScopeKeeper::~ScopeKeeper()
{
    // Restore comes first, so switching the unit list's filter off and on runs it again against
    // the restored selection.
    m_saved.Restore(m_ctx);
    if (TRepData *rep = RepData()) {
        if (rep->UnitTB().isOpen()) {
            rep->UnitTB().setFiltered(false);
            rep->UnitTB().setFiltered(true);
        }
    }
}

bool ShowPreviousRun(QWidget *parent, int reportId, ReportView view,
                     const core::GlobalContext &ctx)
{
    TRepData *rep = RepData();
    QString next;
    QString previous;
    if (rep) {
        // The name one step back from the next output name is the newest stamped run.
        rep->GetOutputName(reportId, next);
        rep->PrevOutputName(reportId, next, previous);
    }
    const ReportOutputFiles files = ReportOutputPaths(ctx.zqPrivateDir, previous);
    if (!files.ok() || !QFileInfo::exists(files.textPath) || !QFileInfo::exists(files.layoutPath)) {
        core::ErrorBox(NoPreviousRunText);
        return false;
    }
    ReportOutput &output = reportOutput();
    output.SetReportId(reportId);
    output.ShowReport(parent, view, files.textPath, files.layoutPath);
    return true;
}

} // namespace reporting
