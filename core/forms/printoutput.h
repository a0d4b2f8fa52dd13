#pragma once

#include <QString>

#include <functional>

class QPrinter;

// Where a print goes, for every place of the system that prints. A farm office often has
// no printer: then the user is told so in Thai and may print into a PDF file instead.
//
//   QPrinter printer(QPrinter::HighResolution);
//   ...page size, margins, document name...
//   if (!core::ChoosePrintOutput(printer))
//       return;                                   // told, or declined
//   const bool painted = paint(printer);          // false when QPainter::begin failed
//   core::CheckPrintOutput(printer, painted);     // tells when nothing came out
//
// A print preview calls PreparePreviewPrinter instead, so that the preview's own print
// button writes a PDF file when no printer is installed.
namespace core {

inline const QString NoPrinterInstalledText = QStringLiteral("เครื่องนี้ยังไม่ได้ติดตั้งเครื่องพิมพ์ไว้");
inline const QString InstallPrinterText = QStringLiteral("กรุณาติดตั้งเครื่องพิมพ์ให้กับเครื่องนี้ก่อน");
inline const QString PrintToPdfQuestion =
    QStringLiteral("ไม่พบเครื่องพิมพ์ที่ติดตั้งไว้ในเครื่องนี้\r\nต้องการพิมพ์ลงแฟ้ม PDF แทนหรือไม่ครับ ?");
inline const QString PdfNotWrittenText = QStringLiteral("ไม่สามารถเขียนแฟ้ม ");
inline const QString PrintNotStartedText = QStringLiteral("ไม่สามารถเริ่มพิมพ์ที่เครื่องพิมพ์ ");

// The step every print without a printer takes: asks PrintToPdfQuestion and, on Yes, for
// the file's name (the document name suggested). The path (".pdf" added to a name without
// an extension), or empty when the user declined or gave none.
QString AskPdfInstead(const QString &documentName);

// A PDF file that is missing or empty after printing into it is reported (false).
bool CheckPdfWritten(const QString &path);

// With a printer installed: leaves `printer` on it (the program's current printer) and
// answers true. With none: AskPdfInstead; a path turns the printer to PDF output into that
// file (true); otherwise false and nothing is to be printed.
bool ChoosePrintOutput(QPrinter &printer);

// After painting: true when the print came out. A painter that could not begin, or a PDF
// file that is missing or empty, is reported with an error box (false).
bool CheckPrintOutput(const QPrinter &printer, bool painted);

// For a preview with no printer installed: its print button writes a PDF file (Qt's
// preview asks for the name) instead of failing on a printer that is not there.
void PreparePreviewPrinter(QPrinter &printer);

// The name of the PDF file to print into, asked with the suggested name; empty when the
// user gave none. The save dialog in the program; tests script it.
using PdfFileChooser = std::function<QString(const QString &suggestedName)>;
class ScopedPdfFileChooser {
public:
    explicit ScopedPdfFileChooser(PdfFileChooser next);
    ~ScopedPdfFileChooser();
    ScopedPdfFileChooser(const ScopedPdfFileChooser &) = delete;
    ScopedPdfFileChooser &operator=(const ScopedPdfFileChooser &) = delete;

private:
    PdfFileChooser m_previous;
};

} // namespace core
