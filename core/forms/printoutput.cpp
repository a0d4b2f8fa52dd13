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

bool ChoosePrintOutput(QPrinter &printer)
{
    if (uPrn::Printer().HasPrinters())
        return true;
    messages().beep(Beep::Question);
    if (messages().message(
            {MessageKind::Question, QString(), PrintToPdfQuestion, Buttons::YesNo}) != Answer::Yes)
        return false;
    QString path = chooser()(fileNameOf(printer.docName()));
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return true;
}

bool CheckPrintOutput(const QPrinter &printer, bool painted)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QString path = printer.outputFileName();
        if (painted && QFileInfo(path).size() > 0)
            return true;
        ErrorBox(PdfNotWrittenText + QDir::toNativeSeparators(path) + QStringLiteral(" ได้ครับ !!!"));
        return false;
    }
    if (painted)
        return true;
    ErrorBox(PrintNotStartedText + printer.printerName() + QStringLiteral(" ได้ครับ !!!"));
    return false;
}

void PreparePreviewPrinter(QPrinter &printer)
{
    if (!uPrn::Printer().HasPrinters())
        printer.setOutputFormat(QPrinter::PdfFormat);
}

ScopedPdfFileChooser::ScopedPdfFileChooser(PdfFileChooser next) : m_previous(std::move(chooser()))
{
    chooser() = std::move(next);
}

ScopedPdfFileChooser::~ScopedPdfFileChooser()
{
    chooser() = std::move(m_previous);
}

} // namespace core
