#pragma once

#include "cashreports/forms/menuform.h"
#include "reporting/forms/reportenv.h"

namespace reportapps {

// Tallvane's main window: the cash report menu of the main program with the wheel hook,
// held from its creation to its destruction and set again whenever the window is active
// again (a report window that ended by a failure did not give it back).
class TjxCashReport : public cashreports::TjxCashReport {
    Q_OBJECT
public:
    explicit TjxCashReport(core::GlobalContext &ctx = core::globalContext(),
                           const reporting::ReportEnvironmentOptions &environment = {});
    ~TjxCashReport() override;

protected:
    bool event(QEvent *event) override;

private:
    static core::GlobalContext &prepared(core::GlobalContext &ctx,
                                         const reporting::ReportEnvironmentOptions &environment);
};

} // namespace reportapps
