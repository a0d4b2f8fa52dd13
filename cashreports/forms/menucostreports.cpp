// The cost and expense reports of the cash report menu: their dialogs live in cost/, which
// this folder builds on, so they are registered here by report id.
#include "cashreports/menureports.h"
#include "cost/forms/costreportform.h"

namespace cashreports {

namespace {

const bool costReportsRegistered = [] {
    for (const int id : cost::CostReportIds())
        RegisterCashReport(id,
                           [id](int, core::GlobalContext &ctx) { cost::RunCostReport(id, ctx); });
    return true;
}();

} // namespace

} // namespace cashreports
