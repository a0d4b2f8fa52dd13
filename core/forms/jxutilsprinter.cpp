/*
 * Keeps the workstation's printer and paper in step between the uPrn printer object, a
 * process-wide ReportPrinterSettings record and Printer.ini in the private work folder. At
 * start-up the current printer is recorded into the context and the file. The setup command runs
 * the dialog and then records in the same way, and a report opening reads the file back and
 * applies it to the printer. The dialog goes through a replaceable runner held in a function-local
 * static. ScopedPrinterSetupRunner swaps that runner in and restores the previous one, and the
 * platform print dialog runs when it is empty.
 */
#include "core/forms/jxutilsprinter.h"

#include "core/inifile.h"
#include "core/messages.h"
#include "core/forms/printoutput.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace jxUtils {

namespace {

PrinterSetupRunner &setupRunner()
{
    // Default-constructed empty, so PrinterSetupDialog falls back to runPrintDialog until a
    // ScopedPrinterSetupRunner installs a runner.
    static PrinterSetupRunner runner;
    return runner;
}

// The platform's print dialog on a printer set to the current name and paper; whatever
// it leaves in the printer is taken, as the framework's setup dialog did.
void runPrintDialog(QString &printerName, int &paper)
{
    QPrinter printer(QPrinterInfo::printerInfo(printerName));
    const QPageSize size = uPrn::PageSizeOfPaper(paper);
    // A paper code with no known page size leaves the printer's own page size in place.
    if (size.isValid())
        printer.setPageSize(size);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    // The dialog result is not looked at; the printer's state afterwards is read either way.
    dialog.exec();
    printerName = printer.printerName();
    const int chosen = uPrn::PaperOfPageSize(printer.pageLayout().pageSize());
    // A page size that maps to no paper code (0 or less) keeps the paper code that was passed in.
    if (chosen > 0)
        paper = chosen;
}

} // namespace

void RefreshPrinterInfo(uPrn::TPrn &prn)
{
    if (!uPrn::Printer().HasPrinters())
        return;
    // Any exception from the printer query is swallowed, so callers always go on.
    try {
        uPrn::ReadPrinterInfo(prn);
    } catch (...) {
        // A printer that cannot be asked leaves the record partly filled.
    }
}

bool GetPrinterSettings(int &printerIndex, int &paper)
{
    RefreshPrinterInfo(uPrn::PrinterInfo());
    if (!uPrn::Printer().HasPrinters()) {
        printerIndex = DefaultPrinterIndex;
        paper = DefaultPaper;
        return false;
    }
    // Read after RefreshPrinterInfo, so the paper reflects the printer as it is now.
    printerIndex = uPrn::Printer().PrinterIndex();
    paper = uPrn::PrinterInfo().PaperSize;
    return true;
}

int SetPrinterPaper(int printerIndex, int paper)
{
    if (!uPrn::Printer().HasPrinters())
        return 0;
    // The index comes first, so the paper size is set on the printer just selected.
    uPrn::Printer().SetPrinterIndex(printerIndex);
    uPrn::Printer().SetPaperSize(paper);
    return 0;
}

bool PrinterSetupDialog()
{
    uPrn::TPrinter &printer = uPrn::Printer();
    if (!printer.HasPrinters()) {
        core::ErrorBox(QStringLiteral("ไม่สามารถตั้งค่าเครื่องพิมพ์ได้เนื่องจาก") + QLatin1Char('\n') +
                       core::NoPrinterInstalledText);
        return false;
    }
    QString name = printer.PrinterName();
    int paper = printer.PaperSize();
    if (setupRunner())
        setupRunner()(name, paper);
    else
        runPrintDialog(name, paper);
    // The name is set only when it changed, so an unchanged choice does not reselect the printer.
    if (name != printer.PrinterName())
        printer.SetPrinterName(name);
    printer.SetPaperSize(paper);
    // Refreshed before being copied, so ReportPrinter gets the paper the printer reports, not the
    // raw code from the dialog.
    RefreshPrinterInfo(uPrn::PrinterInfo());
    ReportPrinter().PrinterIndex = printer.PrinterIndex();
    ReportPrinter().PaperSize = uPrn::PrinterInfo().PaperSize;
    return true;
}

bool WritePrinterIni(const QString &fileName, int printerIndex, int paper)
{
    core::IniFile ini(fileName);
    ini.WriteInteger(PrinterSection, PrinterIndexKey, printerIndex);
    ini.WriteInteger(PrinterSection, PaperIndexKey, paper);
    // True only if the file is readable and UpdateFile writes it back.
    return ini.readable() && ini.UpdateFile();
}

void ReadPrinterIni(const QString &fileName, int &printerIndex, int &paper)
{
    const core::IniFile ini(fileName);
    // A missing file or key falls back to 0 and 9.
    printerIndex = ini.ReadInteger(PrinterSection, PrinterIndexKey, DefaultPrinterIndex);
    paper = ini.ReadInteger(PrinterSection, PaperIndexKey, DefaultPaper);
}

ReportPrinterSettings &ReportPrinter()
{
    static ReportPrinterSettings settings;
    return settings;
}

ScopedPrinterSetupRunner::ScopedPrinterSetupRunner(PrinterSetupRunner runner)
    : m_previous(std::exchange(setupRunner(), std::move(runner)))
{
}

ScopedPrinterSetupRunner::~ScopedPrinterSetupRunner()
{
    setupRunner() = std::move(m_previous);
}

QString PrinterIniPath(const core::GlobalContext &ctx)
{
    // WithSeparator makes sure the folder ends with a separator before the file name is resolved
    // in it.
    return core::Global::ResolveFile(core::Global::WithSeparator(ctx.zqPrivateDir), PrinterIniName);
}

bool RecordPrinterSettings(core::GlobalContext &ctx)
{
    // The result is ignored: with no printer the defaults 0 and 9 are still written to the file.
    GetPrinterSettings(ctx.PrinterIndex, ctx.PaperIndex);
    return WritePrinterIni(PrinterIniPath(ctx), ctx.PrinterIndex, ctx.PaperIndex);
}

bool PrinterSetupCommand(core::GlobalContext &ctx)
{
    if (!PrinterSetupDialog())
        return false;
    // Reached only when printers exist, since the dialog returned true.
    if (!GetPrinterSettings(ctx.PrinterIndex, ctx.PaperIndex))
        return false;
    return WritePrinterIni(PrinterIniPath(ctx), ctx.PrinterIndex, ctx.PaperIndex);
}

void ApplyPrinterIni(core::GlobalContext &ctx)
{
    ReadPrinterIni(PrinterIniPath(ctx), ctx.PrinterIndex, ctx.PaperIndex);
    // A position from the file that names no installed printer gives the default printer, as
    // SetPrinterPaper does.
    SetPrinterPaper(ctx.PrinterIndex, ctx.PaperIndex);
}

} // namespace jxUtils
