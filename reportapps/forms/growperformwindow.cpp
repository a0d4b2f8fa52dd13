/*
 * Builds the growth report main window only after the wheel hook is set and the context holds the
 * prepared workstation state.
 */
#include "reportapps/forms/growperformwindow.h"

#include "core/forms/mainwheel.h"
#include "farmdata/herdparams.h"

namespace reportapps {

// Returns the context so it can run in the initializer list, ahead of the base constructor that
// reads it.
core::GlobalContext &TGrowPerform::prepared(core::GlobalContext &ctx,
                                            const reporting::ReportEnvironmentOptions &environment)
{
    // The hook first, then the state the window's creation reads.
    core::InstallMouseWheelHook();
    reporting::PrepareReportEnvironment(ctx, environment, farmdata::ReadProgramHerdParams);
    return ctx;
}

TGrowPerform::TGrowPerform(core::GlobalContext &ctx,
                           const reporting::ReportEnvironmentOptions &environment)
    : groups::TfmGrowPerform(prepared(ctx, environment))
{
    setObjectName(QStringLiteral("GrowPerform"));
}

} // namespace reportapps
