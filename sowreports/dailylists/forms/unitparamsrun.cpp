/*
 * Runs a report form with the unit's herd parameters read into the program's shared parameters,
 * and reads the farm's parameters back when the run ends, whether it returns or throws.
 */
#include "sowreports/dailylists/forms/unitparamsrun.h"

#include "core/messages.h"
#include "farmdata/herdparams.h"

namespace sowreports {

void RunWithUnitHerdParams(const std::function<std::unique_ptr<TReportForm>()> &makeForm,
                           core::GlobalContext &ctx)
{
    // The guard's destructor reloads the farm's KTParam file and shows a read error in a message
    // box instead of throwing it out of a destructor.
    struct FarmParamsBack {
        core::GlobalContext &ctx;
        bool armed = false;
        ~FarmParamsBack()
        {
            if (!armed)
                return;
            try {
                farmdata::RWParam::ReadHerdParams(ctx.zqFarmFilePath + QStringLiteral("KTParam"),
                                                  farmdata::programHerdParams());
            } catch (const farmdata::RWParam::ParamFileError &error) {
                core::ErrorBox(error.message());
            }
        }
    } back{ctx};
    RunReportForm(
        3,
        [&] {
            // The guard is armed before the read, so a failed unit read still restores the farm's
            // parameters.
            back.armed = true;
            farmdata::RWParam::ReadHerdParams(ctx.zqFarmFilePath + ctx.UnitName,
                                              farmdata::programHerdParams());
            return makeForm();
        },
        ctx);
}

} // namespace sowreports
