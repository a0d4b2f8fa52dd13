/*
 * Decides where a QPrinter's output goes on a machine that may have no printer, and checks
 * afterwards that output appeared. ChoosePrintOutput keeps an installed printer, or turns the
 * printer to PDF output through AskPdfInstead. CheckPrintOutput and CheckPdfWritten report output
 * that never came. PreparePreviewPrinter makes the same switch for a preview. The file name comes
 * from a replaceable chooser, the save dialog by default, swapped by ScopedPdfFileChooser.
 */
#include "core/forms/printoutput.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/forms/uprn.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>

namespace core {

namespace {

// A document name made fit for a file name.
QString fileNameOf(const QString &documentName)
{
    QString name = documentName.trimmed();
    for (const QChar c : QStringLiteral("/\\:*?\"<>|"))
        name.replace(c, QLatin1Char('_'));
    return (name.isEmpty() ? QStringLiteral("พิมพ์") : name) + QStringLiteral(".pdf");
}

QString askFileName(const QString &suggested)
{
    // Starts in the program's private folder, or in the home folder when none is set.
    const QString folder =
        globalContext().zqPrivateDir.isEmpty() ? QDir::homePath() : globalContext().zqPrivateDir;
    return QFileDialog::getSaveFileName(
        QApplication::activeWindow(), QStringLiteral("พิมพ์ลงแฟ้ม PDF"),
        QDir(folder).filePath(suggested), QStringLiteral("แฟ้ม PDF (*.pdf)"));
}

PdfFileChooser &chooser()
{
    static PdfFileChooser current = askFileName;
    return current;
}

} // namespace

QString AskPdfInstead(const QString &documentName)
{
    if (ConfirmBox(PrintToPdfQuestion) != Answer::Yes)
        return {};
    // The chooser is called only after a Yes.
    QString path = chooser()(fileNameOf(documentName));
    // Only a name without a suffix gets ".pdf": "report" becomes "report.pdf", while "report.txt"
    // is kept as typed.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    return path;
}

bool CheckPdfWritten(const QString &path)
{
    // A missing file also has size 0, so this one test covers both missing and empty.
    if (QFileInfo(path).size() > 0)
        return true;
    ErrorBox(PdfNotWrittenText + QDir::toNativeSeparators(path) + QStringLiteral(" ได้ครับ !!!"));
    return false;
}

bool ChoosePrintOutput(QPrinter &printer)
{
    if (uPrn::Printer().HasPrinters())
        return true;
    const QString path = AskPdfInstead(printer.docName());
    if (path.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return true;
}

bool CheckPrintOutput(const QPrinter &printer, bool painted)
{
    // A painted print to a printer counts as done. A PDF must also exist and be non-empty on disk.
    const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
    if (painted)
        return !pdf || CheckPdfWritten(printer.outputFileName());
    ErrorBox(pdf ? PdfNotWrittenText + QDir::toNativeSeparators(printer.outputFileName()) +
                       QStringLiteral(" ได้ครับ !!!")
                 : PrintNotStartedText + printer.printerName() + QStringLiteral(" ได้ครับ !!!"));
    return false;
}

void PreparePreviewPrinter(QPrinter &printer)
{
    if (!uPrn::Printer().HasPrinters())
        printer.setOutputFormat(QPrinter::PdfFormat);
}

// Moves the current chooser out and installs next; the destructor moves it back, so scopes nest.
ScopedPdfFileChooser::ScopedPdfFileChooser(PdfFileChooser next) : m_previous(std::move(chooser()))
{
    chooser() = std::move(next);
}

ScopedPdfFileChooser::~ScopedPdfFileChooser()
{
    chooser() = std::move(m_previous);
}

} // namespace core
