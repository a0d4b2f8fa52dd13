/*
 * Printer questions go through a replaceable PrinterSystem: printerSystem() returns the one a
 * ScopedPrinterSystem installed, else a Qt-backed one built on QPrinterInfo. The process-wide
 * TPrinter from Printer() keeps the chosen printer by name and a paper code tied to the printer it
 * was set for, and resolves both against the current list on every read. PrinterInfo() holds one
 * TPrn filled by ReadPrinterInfo on first use. Installing or removing a scoped system resets both,
 * and paper codes map to Qt page sizes through QPageSize's Windows ids.
 */
#include "core/forms/uprn.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace uPrn {

namespace {

// Paper used when no printer is installed, or when a printer's default page size has no Windows
// code.
constexpr int A4 = 9;

// Qt's view of the installed printers (CUPS on Linux, the spooler on Windows).
class QtPrinterSystem : public PrinterSystem {
public:
    QStringList printerNames() const override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinterName() const override { return QPrinterInfo::defaultPrinterName(); }
    int defaultPaper(const QString &printer) const override
    {
        // A default page size without a Windows code gives 0 here, which falls back to A4.
        const int paper = PaperOfPageSize(QPrinterInfo::printerInfo(printer).defaultPageSize());
        return paper > 0 ? paper : A4;
    }
    bool describe(const QString &name, int paper, TPrn &prn) const override
    {
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        if (info.isNull())
            return false;
        prn.Driver = info.makeAndModel();
        prn.Port = info.location();
        // In HighResolution mode the device-pixel rectangles below are at the printer's
        // resolution, not the screen's.
        QPrinter printer(info, QPrinter::HighResolution);
        const QPageSize size = PageSizeOfPaper(paper);
        // Paper 0 or an unknown code gives an invalid size, so the printer keeps its own page
        // size.
        if (size.isValid())
            printer.setPageSize(size);
        const QRect paperRect = printer.paperRect(QPrinter::DevicePixel).toRect();
        const QRect pageRect = printer.pageRect(QPrinter::DevicePixel).toRect();
        const QRectF pageMillimetres = printer.pageRect(QPrinter::Millimeter);
        prn.PhysicalWidth = paperRect.width();
        prn.PhysicalHeight = paperRect.height();
        prn.HorzRes = pageRect.width();
        prn.VertRes = pageRect.height();
        prn.HorzSize = qRound(pageMillimetres.width());
        prn.VertSize = qRound(pageMillimetres.height());
        // The unprintable margin is the offset of the printable rectangle inside the paper: paper
        // left 0 and page left 100 give 100 device units.
        prn.PhysicalOffsetX = pageRect.left() - paperRect.left();
        prn.PhysicalOffsetY = pageRect.top() - paperRect.top();
        prn.LogPixelsX = printer.logicalDpiX();
        prn.LogPixelsY = printer.logicalDpiY();
        return true;
    }
};

// Returns a reference to the static pointer so ScopedPrinterSystem can both read and replace it;
// null means Qt's system is in force.
PrinterSystem *&installed()
{
    static PrinterSystem *current = nullptr;
    return current;
}

} // namespace

PrinterSystem &printerSystem()
{
    static QtPrinterSystem qtSystem;
    return installed() ? *installed() : qtSystem;
}

// The outer system is kept so nested scopes restore each other in reverse order of construction.
ScopedPrinterSystem::ScopedPrinterSystem(PrinterSystem &system) : m_previous(installed())
{
    installed() = &system;
    // Clears the chosen printer and paper and empties the capability record, so nothing read under
    // the old system carries over.
    Printer().Reset();
    PrinterInfo() = TPrn();
}

ScopedPrinterSystem::~ScopedPrinterSystem()
{
    installed() = m_previous;
    Printer().Reset();
    PrinterInfo() = TPrn();
}

QStringList TPrinter::Printers() const
{
    return printerSystem().printerNames();
}

bool TPrinter::HasPrinters() const
{
    return !Printers().isEmpty();
}

// Resolution order: the chosen name if still listed, else the system default if listed, else the
// first listed. With names {A, B} and chosen "C" gone, a default "B" gives B; an empty default
// gives A.
QString TPrinter::PrinterName() const
{
    const QStringList names = Printers();
    if (names.isEmpty())
        return QString();
    if (!m_name.isEmpty() && names.contains(m_name))
        return m_name;
    const QString fallback = printerSystem().defaultPrinterName();
    return names.contains(fallback) ? fallback : names.first();
}

int TPrinter::PrinterIndex() const
{
    const QStringList names = Printers();
    // Whenever the list is non-empty, PrinterName returns one of its entries, so the index is then
    // at least 0.
    return names.isEmpty() ? -1 : int(names.indexOf(PrinterName()));
}

void TPrinter::choose(const QString &name)
{
    // Resolved names are compared, so choosing the printer already in effect keeps the paper that
    // was set.
    const QString before = PrinterName();
    m_name = name;
    if (PrinterName() != before)
        m_paper = 0;
}

void TPrinter::SetPrinterIndex(int index)
{
    const QStringList names = Printers();
    // An out-of-range index chooses the empty name, which is the default printer.
    choose(index >= 0 && index < names.size() ? names[index] : QString());
}

void TPrinter::SetPrinterName(const QString &name)
{
    choose(Printers().contains(name) ? name : QString());
}

int TPrinter::PaperSize() const
{
    const QString current = PrinterName();
    // A paper set for another printer is ignored, so after the current printer changes, its
    // default paper is used.
    if (m_paper != 0 && m_paperOwner == current)
        return m_paper;
    return current.isEmpty() ? A4 : printerSystem().defaultPaper(current);
}

void TPrinter::SetPaperSize(int paper)
{
    m_paper = paper;
    m_paperOwner = PrinterName();
}

void TPrinter::Reset()
{
    m_name.clear();
    m_paperOwner.clear();
    m_paper = 0;
}

void TPrinter::ConfigurePrinter(QPrinter &printer) const
{
    const QString name = PrinterName();
    if (!name.isEmpty())
        printer.setPrinterName(name);
    const QPageSize size = PageSizeOfPaper(PaperSize());
    if (size.isValid())
        printer.setPageSize(size);
}

TPrinter &Printer()
{
    static TPrinter printer;
    return printer;
}

TPrn &PrinterInfo()
{
    // The lambda runs only on the first call; later calls return the same record, including any
    // changes callers made to it.
    static TPrn info = [] {
        TPrn prn;
        if (Printer().HasPrinters())
            ReadPrinterInfo(prn);
        return prn;
    }();
    return info;
}

void ReadPrinterInfo(TPrn &prn)
{
    const TPrinter &printer = Printer();
    prn.Device = printer.PrinterName();
    prn.PaperSize = printer.PaperSize();
    if (prn.Device.isEmpty())
        return;
    printerSystem().describe(prn.Device, prn.PaperSize, prn);
    // Integer division: HorzRes 4800 over HorzSize 203 mm gives 23; a zero size gives 0 instead of
    // dividing by zero.
    prn.PixelsPerMMX = prn.HorzSize > 0 ? prn.HorzRes / prn.HorzSize : 0;
    prn.PixelsPerMMY = prn.VertSize > 0 ? prn.VertRes / prn.VertSize : 0;
}

QPageSize PageSizeOfPaper(int paper)
{
    // Codes that QPageSize does not know map to Custom, which is treated like a non-positive code
    // and gives an invalid size.
    const QPageSize::PageSizeId id = QPageSize::id(paper);
    if (paper <= 0 || id == QPageSize::Custom)
        return QPageSize();
    return QPageSize(id);
}

int PaperOfPageSize(const QPageSize &size)
{
    return size.isValid() ? size.windowsId() : 0;
}

} // namespace uPrn
