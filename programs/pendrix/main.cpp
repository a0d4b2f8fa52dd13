// Start-up of pendrix: wires the commands that live above the core, then runs the main
// program.
#include "cashreports/forms/menuform.h"
#include "archives/forms/arcfinform.h"
#include "archives/forms/arcsowform.h"
#include "archives/forms/backzipform.h"
#include "core/forms/farmnotes.h"
#include "core/forms/maincommands.h"
#include "core/forms/programmain.h"
#include "core/forms/statcalcform.h"
#include "core/mainsignon.h"
#include "farmdata/forms/farmentry.h"
#include "farmdata/forms/farmparamform.h"
#include "farmdata/forms/formservices.h"
#include "farmdata/forms/makesite.h"
#include "farmdata/forms/sowtoolform.h"
#include "groups/forms/growperform.h"
#include "groups/forms/growview.h"
#include "maintenance/forms/jxmanagefileform.h"
#include "programs/calculator/forms/calculator.h"
#include "reporting/forms/setfont.h"
#include "reporting/forms/setrepword.h"
#include "reporting/reportfonts.h"
#include "sowentry/forms/hervold.h"
#include "sowreports/forms/sowreport.h"
#include "stock/forms/checkform.h"
#include "stock/forms/makediet.h"
#include "stock/forms/makename.h"
#include "stock/forms/movementform.h"
#include "trading/forms/checkpigform.h"
#include "trading/forms/clientsform.h"
#include "trading/forms/creditdebitform.h"
#include "trading/forms/movepigform.h"
#include "trading/forms/payform.h"
#include "trading/forms/pigpriceform.h"
#include "trading/forms/runpigform.h"
#include "trading/forms/sendprodform.h"
#include "trading/forms/testp2form.h"
#include "trading/forms/testwtform.h"
#include "trading/forms/tradeform.h"

#include <QCoreApplication>

namespace {

// A screen of the sow entry library, given this run's connection INI whole (the library
// runs in this process; its C exports are for callers outside).
core::MainCommands::Routine withConnectionIni(void (*screen)(const QString &))
{
    // The owner widget is ignored; the path is read from the context each time the command runs,
    // not when it is registered.
    return [screen](QWidget *, core::GlobalContext &ctx) {
        screen(core::Global::ConnectionIniPath(ctx));
    };
}

// Binds each main command to the form factory or routine that serves it. registerForm takes a
// function that creates a form. registerRoutine takes any callable given the owner widget and the
// global context. main calls this before ProgramMain, so the commands are in place once the
// program runs.
void wireMainCommands()
{
    using core::MainCommand;
    using core::MainCommands::registerForm;
    using core::MainCommands::registerRoutine;
    registerForm(MainCommand::TMakeSite, &farmdata::CreateMakeSiteForm);
    registerForm(MainCommand::TFarmEntry, &farmdata::CreateFarmEntryForm);
    registerForm(MainCommand::TSowTool, &farmdata::CreateSowToolForm);
    registerForm(MainCommand::TTran, &stock::CreateTranForm);
    registerForm(MainCommand::TReturn, &stock::CreateReturnForm);
    registerForm(MainCommand::TLost, &stock::CreateLostForm);
    registerForm(MainCommand::TCheck, &stock::CreateCheckForm);
    registerForm(MainCommand::TMakeName, &stock::CreateMakeNameForm);
    registerForm(MainCommand::TMakeDiet, &stock::CreateMakeDietForm);
    registerForm(MainCommand::TGrowView, &groups::CreateGrowViewForm);
    // Passed as plain functions, so these must already take the owner and the context that a
    // routine receives.
    registerRoutine(MainCommand::ShowGrowPerformance, &groups::ShowGrowPerformance);
    registerRoutine(MainCommand::ShowCashReportMenu, &cashreports::ShowCashReportMenu);
    registerForm(MainCommand::TPigPrice, &trading::CreatePigPriceForm);
    registerForm(MainCommand::TSendProd, &trading::CreateSendProdForm);
    registerForm(MainCommand::TCheckPig, &trading::CreateCheckPigForm);
    registerForm(MainCommand::TRunPig, &trading::CreateRunPigForm);
    registerForm(MainCommand::TMovePig, &trading::CreateMovePigForm);
    registerForm(MainCommand::TTestWt, &trading::CreateTestWtForm);
    registerForm(MainCommand::TTestP2, &trading::CreateTestP2Form);
    registerForm(MainCommand::TClients, &trading::CreateClientsForm);
    registerForm(MainCommand::TCreditDebit, &trading::CreateCreditDebitForm);
    registerForm(MainCommand::TPay, &trading::CreatePayForm);
    registerForm(MainCommand::TRecv, &trading::CreateRecvForm);
    registerForm(MainCommand::TPurchase, &trading::CreatePurchaseForm);
    registerForm(MainCommand::TSold, &trading::CreateSoldForm);
    // The calculator calls take no arguments, so the lambdas drop the owner and the context.
    // ShowCalculator reuses its one window, and FreeCalculator releases it.
    registerRoutine(MainCommand::ShowCalculator,
                    [](QWidget *, core::GlobalContext &) { ShowCalculator(); });
    registerRoutine(MainCommand::FreeCalculator,
                    [](QWidget *, core::GlobalContext &) { FreeCalculator(); });
    // These sow entry screens take only a path string; withConnectionIni adapts each one to the
    // routine shape.
    registerRoutine(MainCommand::SowDataEntry, withConnectionIni(&hervold::SowDataEntry));
    registerRoutine(MainCommand::ConvertSowData, withConnectionIni(&hervold::ConvertSowData));
    registerRoutine(MainCommand::ConvertPCData, withConnectionIni(&hervold::ConvertPCData));
    // Forwards both the owner and the context unchanged.
    registerRoutine(MainCommand::ShowFarmParameters, [](QWidget *owner, core::GlobalContext &ctx) {
        farmdata::ShowFarmParameters(owner, ctx);
    });
    // These screens need only the program folder from the context.
    registerRoutine(MainCommand::ShowStatCalculator, [](QWidget *, core::GlobalContext &ctx) {
        core::ShowStatCalculator(ctx.programpath);
    });
    registerRoutine(MainCommand::ShowFarmNotes, [](QWidget *, core::GlobalContext &ctx) {
        core::ShowFarmNotes(ctx.programpath);
    });
    registerRoutine(MainCommand::ShowSowReportForm, [](QWidget *owner, core::GlobalContext &ctx) {
        sowreports::ShowSowReportForm(owner, ctx);
    });
    // The font file path is the program path and the fixed file name joined by plain
    // concatenation, the same as for the font dialog below.
    registerRoutine(MainCommand::LoadReportFonts, [](QWidget *, core::GlobalContext &ctx) {
        reporting::ReportFonts::LoadReportFonts(ctx.programpath + reporting::ReportFonts::FileName);
    });
    // auto& makes this a generic lambda; called as a Routine, it gets the GlobalContext reference.
    registerRoutine(MainCommand::ShowReportFontDialog, [](QWidget *owner, auto &ctx) {
        reporting::ShowReportFontDialog(ctx.programpath + reporting::ReportFonts::FileName, owner);
    });
    // A form factory among the routines, registered the same way as those above.
    registerForm(MainCommand::TSetRepWord, &reporting::CreateSetRepWordForm);
    registerRoutine(MainCommand::ShowManageFileDialog, [](QWidget *owner, core::GlobalContext &ctx) {
        maintenance::ShowManageFileDialog(owner, ctx);
    });
    registerForm(MainCommand::TBackzipFarm, &archives::CreateBackzipFarmForm);
    registerForm(MainCommand::TBackZipSys, &archives::CreateBackZipSysForm);
    // Archive routines passed as functions, like the growth and cash report ones.
    registerRoutine(MainCommand::ArchiveCulledSows, &archives::ArchiveCulledSows);
    registerRoutine(MainCommand::MergeCulledSows, &archives::MergeCulledSows);
    registerRoutine(MainCommand::ArchiveFinance, &archives::ArchiveFinance);
}

} // namespace

int main(int argc, char **argv)
{
    // The application object comes first, since the form services and the windows that the
    // commands open need it.
    core::TApplication app(argc, argv);
    // Both libraries' form services are in place before any command can open a form.
    farmdata::installFormServices();
    maintenance::installFormServices();
    wireMainCommands();
    core::ProgramOptions options;
    // The arguments after the program name go to start-up.
    options.startup.arguments = QCoreApplication::arguments().mid(1);
    return core::ProgramMain(options);
}
