#pragma once

#include "groups/forms/growperform.h"
#include "reportapps/forms/wheelhookholder.h"
#include "reporting/forms/reportenv.h"

namespace reportapps {

// Quorrel's main window: the nursery and finisher report window of the main program with
// the wheel hook. The workstation state is prepared before the window reads it, so the
// last growth day starts as the working date.
class TGrowPerform : public groups::TfmGrowPerform {
    Q_OBJECT
public:
    explicit TGrowPerform(core::GlobalContext &ctx = core::globalContext(),
                          const reporting::ReportEnvironmentOptions &environment = {});

private:
    static core::GlobalContext &prepared(core::GlobalContext &ctx,
                                         const reporting::ReportEnvironmentOptions &environment);

    WheelHookHolder m_hook{this};
};

} // namespace reportapps
