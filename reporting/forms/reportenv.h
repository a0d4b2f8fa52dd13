#pragma once

#include "core/global.h"

#include <QString>

#include <functional>

// The start-up of every report menu and standalone report program: the program state
// from this workstation's files, so a report program, which shows no login and opens no
// connection, starts from the network settings and the last site, farm and unit the main
// program left here, with the report passwords, the program's own parameters, printer
// and report fonts loaded.
namespace reporting {

struct ReportEnvironmentOptions {
    QString programFolder; // empty: the folder of the running executable
    QString privateDir;    // empty: the workstation's private work folder
};

// Reads the program's own parameters (a farm's report program: the herd parameters,
// farmdata::ReadProgramHerdParams) after the report passwords and before the printer.
using ProgramParamsReader = std::function<void(const core::GlobalContext &)>;

// False when the private work folder could not be created (the user has been told); the
// caller's start-up then stops. Every other missing file is written with its defaults.
bool PrepareReportEnvironment(core::GlobalContext &ctx, const ReportEnvironmentOptions &options,
                              const ProgramParamsReader &readProgramParams);

} // namespace reporting
