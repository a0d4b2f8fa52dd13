#include "reportapps/forms/growperformwindow.h"

#include "core/forms/mainwheel.h"

#include <QEvent>

namespace reportapps {

core::GlobalContext &TGrowPerform::prepared(core::GlobalContext &ctx,
                                            const reporting::ReportEnvironmentOptions &environment)
{
    // The hook first, then the state the window's creation reads.
    core::InstallMouseWheelHook();
    reporting::PrepareReportEnvironment(ctx, environment);
    return ctx;
}

TGrowPerform::TGrowPerform(core::GlobalContext &ctx,
                           const reporting::ReportEnvironmentOptions &environment)
    : groups::TfmGrowPerform(prepared(ctx, environment))
{
    setObjectName(QStringLiteral("GrowPerform"));
}

TGrowPerform::~TGrowPerform()
{
    core::RemoveMouseWheelHook();
}

bool TGrowPerform::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        core::InstallMouseWheelHook();
    return groups::TfmGrowPerform::event(event);
}

} // namespace reportapps
