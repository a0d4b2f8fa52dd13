// The program's own parameter file, apart from herdparams.cpp so that the parameter file
// code stays free of the message service (the fuzz target builds it alone).
#include "farmdata/herdparams.h"

#include "core/global.h"
#include "core/messages.h"

namespace farmdata {

void ReadProgramHerdParams(const core::GlobalContext &ctx)
{
    try {
        RWParam::ReadHerdParams(ctx.programpath + QStringLiteral("KTParam"), programHerdParams());
    } catch (const RWParam::ParamFileError &error) {
        core::ErrorBox(error.message());
    }
}

} // namespace farmdata
