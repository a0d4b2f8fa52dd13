#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QPageSize;
class QPrinter;

// The printer this workstation prints on: the capability record of the current printer,
// the program's printer object (current printer and paper, the framework printer of the
// report code) and the platform's list of printers behind it. Paper sizes are the Windows
// paper codes (9 is A4), as "Printer.ini" stores them.
namespace uPrn {

// Capabilities of the current printer. Of them the system reads only PaperSize.
struct TPrn {
    QString Device; // printer name
    QString Driver;
    QString Port;
    int PaperSize = 0; // Windows paper code
    int PhysicalWidth = 0;
    int PhysicalHeight = 0; // page size, device units
    int HorzRes = 0;
    int VertRes = 0; // printable area, device units
    int HorzSize = 0;
    int VertSize = 0; // printable area, millimetres
    int PhysicalOffsetX = 0;
    int PhysicalOffsetY = 0; // unprintable margin, device units
    int LogPixelsX = 0;
    int LogPixelsY = 0; // device units per inch
    int PixelsPerMMX = 0;
    int PixelsPerMMY = 0; // HorzRes div HorzSize, VertRes div VertSize (0 when no size)
};

// The printers the platform offers: Qt's list of installed printers in the program, a
// fixed list in tests.
class PrinterSystem {
public:
    virtual ~PrinterSystem() = default;
    virtual QStringList printerNames() const = 0;   // installed, in the platform's order
    virtual QString defaultPrinterName() const = 0; // empty when there is none
    // The paper code a printer uses until another is set.
    virtual int defaultPaper(const QString &printer) const = 0;
    // Fills the device fields of `prn` (not Device or PaperSize) for the printer printing
    // on `paper`; false when the printer could not be asked (fields then partly filled).
    virtual bool describe(const QString &printer, int paper, TPrn &prn) const = 0;
};

// The system in force: the innermost ScopedPrinterSystem, else Qt's.
PrinterSystem &printerSystem();

// Installs a printer system for the lifetime of the object and starts the printer object
// and the capability record afresh (also when it ends).
class ScopedPrinterSystem {
public:
    explicit ScopedPrinterSystem(PrinterSystem &system);
    ~ScopedPrinterSystem();
    ScopedPrinterSystem(const ScopedPrinterSystem &) = delete;
    ScopedPrinterSystem &operator=(const ScopedPrinterSystem &) = delete;

private:
    PrinterSystem *m_previous;
};

// The program's printer object. It starts on the default printer and its default paper.
// A printer chosen by position is remembered by name, so a list that changes later does
// not move the choice to another printer; a printer that is gone, or a position that is
// not in the list, means the default printer (where the framework's object refused with
// an error). Choosing another printer brings back that printer's default paper.
class TPrinter {
public:
    QStringList Printers() const;
    bool HasPrinters() const;
    // The position of the current printer in Printers(); -1 when none is installed.
    int PrinterIndex() const;
    void SetPrinterIndex(int index);
    // The current printer's name; empty when none is installed.
    QString PrinterName() const;
    void SetPrinterName(const QString &name);
    int PaperSize() const;
    void SetPaperSize(int paper);
    // Back to the default printer and paper.
    void Reset();
    // Sets a QPrinter up to print on the current printer and paper (the page size only
    // when none is installed).
    void ConfigurePrinter(QPrinter &printer) const;

private:
    void choose(const QString &name);

    QString m_name;       // as chosen; empty: the default printer
    QString m_paperOwner; // the printer m_paper was set for
    int m_paper = 0;      // 0: the printer's default
};

TPrinter &Printer();

// The capability record of the current printer, filled on first use.
TPrn &PrinterInfo();

// Fills `prn` from the current printer (name, paper, device capabilities). With no
// printer installed only the name (empty) and paper are set.
void ReadPrinterInfo(TPrn &prn);

// Windows paper codes and Qt page sizes. An unknown code gives an invalid page size; a
// page size without a Windows code gives 0.
QPageSize PageSizeOfPaper(int paper);
int PaperOfPageSize(const QPageSize &size);

} // namespace uPrn
