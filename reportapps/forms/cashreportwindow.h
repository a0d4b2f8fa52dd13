#pragma once

#include "cashreports/forms/menuform.h"
#include "reportapps/forms/wheelhookholder.h"
#include "reporting/forms/reportenv.h"

namespace reportapps {

// Tallvane's main window: the cash report menu of the main program with the wheel hook.
class TjxCashReport : public cashreports::TjxCashReport {
    Q_OBJECT
public:
    explicit TjxCashReport(core::GlobalContext &ctx = core::globalContext(),
                           const reporting::ReportEnvironmentOptions &environment = {});

private:
    static core::GlobalContext &prepared(core::GlobalContext &ctx,
                                         const reporting::ReportEnvironmentOptions &environment);

    WheelHookHolder m_hook{this};
};

} // namespace reportapps
