#pragma once

#include "core/global.h"
#include "reporting/forms/reportenv.h"

#include <QString>

#include <memory>

class QWidget;

// The start-up shared by the three report programs: one copy per session under the
// program's own name, the task-bar title, the main window (which prepares the program
// state from this workstation's files), the event loop. Nothing is written at the end.
namespace reportapps {

enum class ReportProgram { Tallvane, Brindmoor, Quorrel };

struct ProgramNames {
    QString word;         // after the product name on the task bar
    QString instanceName; // the single-instance name
};
ProgramNames Names(ReportProgram program);

// The task-bar title: the product name in quotes, a blank and the program's word.
QString ApplicationTitle(ReportProgram program);

// The program's main window, created as at start (its creation prepares the program state
// from the workstation's files, through `environment`). Not shown yet.
std::unique_ptr<QWidget>
CreateMainWindow(ReportProgram program, core::GlobalContext &ctx = core::globalContext(),
                 const reporting::ReportEnvironmentOptions &environment = {});

// The program's main routine; returns the exit code.
int ReportProgramMain(int argc, char **argv, ReportProgram program);

} // namespace reportapps
