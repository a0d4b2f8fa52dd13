#include "reportapps/forms/cashreportwindow.h"

#include "core/forms/mainwheel.h"

namespace reportapps {

core::GlobalContext &TjxCashReport::prepared(core::GlobalContext &ctx,
                                             const reporting::ReportEnvironmentOptions &environment)
{
    // The hook first; the menu prepares the state from the folders the context names
    // (empty: the executable's folder and the workstation's private folder).
    core::InstallMouseWheelHook();
    ctx.programpath = environment.programFolder;
    ctx.zqPrivateDir = environment.privateDir;
    return ctx;
}

TjxCashReport::TjxCashReport(core::GlobalContext &ctx,
                             const reporting::ReportEnvironmentOptions &environment)
    : cashreports::TjxCashReport(nullptr, prepared(ctx, environment))
{
}

} // namespace reportapps
