#pragma once

#include "core/global.h"
#include "reporting/forms/reportoutput.h"
#include "reporting/reportrun.h"

class QWidget;

// What every report runner does around its form: keep the selection and put it back
// however the form ends, and show the newest earlier run of a report.
namespace reporting {

// Saves the selection when made; when it goes (also when an exception passes) puts it back
// and lets the report module's unit list filter by the farm put back.
class ScopeKeeper {
public:
    explicit ScopeKeeper(core::GlobalContext &ctx);
    ~ScopeKeeper();
    ScopeKeeper(const ScopeKeeper &) = delete;
    ScopeKeeper &operator=(const ScopeKeeper &) = delete;
    const SavedScope &Saved() const { return m_saved; }

private:
    SavedScope m_saved;
    core::GlobalContext &m_ctx;
};

// Shows the newest stamped run of the report in `view`; NoPreviousRunText when there is
// none or its text or layout file is missing. False then.
bool ShowPreviousRun(QWidget *parent, int reportId, ReportView view,
                     const core::GlobalContext &ctx);

} // namespace reporting
