#pragma once

#include "core/global.h"
#include "core/forms/uprn.h"

#include <QString>

#include <functional>

// The printer half of the report-form helpers: reading and applying the printer and paper
// of this workstation, the printer setup dialog, and "Printer.ini" in the private work
// folder, through which the main program hands its printer to the report programs.
namespace jxUtils {

inline const QString PrinterIniName = QStringLiteral("Printer.ini");
inline const QString PrinterSection = QStringLiteral("Printer");
inline const QString PrinterIndexKey = QStringLiteral("PrinterIndex");
inline const QString PaperIndexKey = QStringLiteral("PaperIndex");
constexpr int DefaultPrinterIndex = 0;
constexpr int DefaultPaper = 9; // A4

// Refills the record from the current printer when a printer is installed; otherwise the
// record stays as it was. Errors while asking the printer are ignored.
void RefreshPrinterInfo(uPrn::TPrn &prn);

// The current printer's position and paper code (true), or 0 and 9 when no printer is
// installed (false). Refreshes uPrn::PrinterInfo first.
bool GetPrinterSettings(int &printerIndex, int &paper);

// Makes printer `printerIndex` current with paper `paper`; nothing when no printer is
// installed. A position that names no installed printer gives the default printer.
// Always 0.
int SetPrinterPaper(int printerIndex, int paper);

// The printer setup dialog. No printer installed: the error box and false. Otherwise the
// dialog (its OK or Cancel is not looked at), a refreshed uPrn::PrinterInfo, the printer
// and paper handed to the report printer, and true.
bool PrinterSetupDialog();

// "Printer.ini": section "Printer", keys "PrinterIndex" and "PaperIndex". Reading gives
// 0 and 9 for a missing file or key (or a value that is not a number). Writing keeps the
// file's other lines; false when the file could not be written.
bool WritePrinterIni(const QString &fileName, int printerIndex, int paper);
void ReadPrinterIni(const QString &fileName, int &printerIndex, int &paper);

// The printer and paper the report print module uses, as the setup dialog last set them.
struct ReportPrinterSettings {
    int PrinterIndex = DefaultPrinterIndex;
    int PaperSize = DefaultPaper;
};
ReportPrinterSettings &ReportPrinter();

// What the setup dialog does: the platform's print dialog in the program; in tests a
// script that changes the printer name and paper code as the user would have.
using PrinterSetupRunner = std::function<void(QString &printerName, int &paper)>;
class ScopedPrinterSetupRunner {
public:
    explicit ScopedPrinterSetupRunner(PrinterSetupRunner runner);
    ~ScopedPrinterSetupRunner();
    ScopedPrinterSetupRunner(const ScopedPrinterSetupRunner &) = delete;
    ScopedPrinterSetupRunner &operator=(const ScopedPrinterSetupRunner &) = delete;

private:
    PrinterSetupRunner m_previous;
};

// Where the settings flow.
// The private work folder's "Printer.ini" (an existing file found without regard to case).
QString PrinterIniPath(const core::GlobalContext &ctx = core::globalContext());
// Start-up: the current printer into ctx.PrinterIndex/PaperIndex and into "Printer.ini".
bool RecordPrinterSettings(core::GlobalContext &ctx = core::globalContext());
// The main window's printer setup command: the dialog, then as at start-up. False when
// no printer is installed or the file could not be written.
bool PrinterSetupCommand(core::GlobalContext &ctx = core::globalContext());
// A report menu or report program opening: "Printer.ini" into ctx and onto the printer.
void ApplyPrinterIni(core::GlobalContext &ctx = core::globalContext());

} // namespace jxUtils
