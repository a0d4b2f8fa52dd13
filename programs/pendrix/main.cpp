// Start-up of pendrix: wires the commands that live above the core, then runs the main
// program.
#include "core/maincommands.h"
#include "core/mainsignon.h"
#include "core/programmain.h"
#include "programs/calculator/calculator.h"
#include "reporting/reportfonts.h"

#include <QCoreApplication>

namespace {

void wireMainCommands()
{
    using core::MainCommand;
    using core::MainCommands::registerRoutine;
    registerRoutine(MainCommand::ShowCalculator, [](QWidget *, core::GlobalContext &) {
        ShowCalculator();
    });
    registerRoutine(MainCommand::FreeCalculator, [](QWidget *, core::GlobalContext &) {
        FreeCalculator();
    });
    registerRoutine(MainCommand::LoadReportFonts, [](QWidget *, core::GlobalContext &ctx) {
        reporting::ReportFonts::LoadReportFonts(ctx.programpath +
                                                reporting::ReportFonts::FileName);
    });
}

} // namespace

int main(int argc, char **argv)
{
    core::TApplication app(argc, argv);
    core::UserData::registerTable();
    wireMainCommands();
    core::ProgramOptions options;
    options.startup.arguments = QCoreApplication::arguments().mid(1);
    return core::ProgramMain(options);
}
