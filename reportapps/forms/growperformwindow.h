#pragma once

#include "groups/forms/growperform.h"
#include "reporting/forms/reportenv.h"

namespace reportapps {

// Quorrel's main window: the nursery and finisher report window of the main program with
// the wheel hook, held from its creation to its destruction and set again whenever the
// window is active again (a report window that ended by a failure did not give it back).
// The workstation state is prepared before the window reads it, so the last growth day
// starts as the working date.
class TGrowPerform : public groups::TfmGrowPerform {
    Q_OBJECT
public:
    explicit TGrowPerform(core::GlobalContext &ctx = core::globalContext(),
                          const reporting::ReportEnvironmentOptions &environment = {});
    ~TGrowPerform() override;

protected:
    bool event(QEvent *event) override;

private:
    static core::GlobalContext &prepared(core::GlobalContext &ctx,
                                         const reporting::ReportEnvironmentOptions &environment);
};

} // namespace reportapps
