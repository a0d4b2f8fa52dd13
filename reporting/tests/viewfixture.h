#pragma once

// What the tests of the report window, the column view, the export and the charts share:
// the small fixed reports they read, printing to PDF with no printer installed, the text of
// a PDF's pages, reference files and screenshots.
#include "reporting/forms/preview.h"
#include "testsupport/golden.h"
#include "testsupport/testsupport.h"

#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace viewfixture {

// A column report of four pages (Thai names, red and blue cells, a rule line), with two
// header rows and one footer row: `stem` + ".txt" and ".ini".
void writeColumnReport(const QString &stem);
// A text report of four pages with the same rows.
void writeTextReport(const QString &stem);
// Writes lines as a report text file (CR LF, UTF-8) without the writer's checks.
void writeRawLines(const QString &path, const QStringList &lines);

// No printer installed: the desktop offers a PDF file, which goes to `path`.
class PdfWithoutPrinter : public reporting::PrintSink {
public:
    explicit PdfWithoutPrinter(QString path);
    bool HasPrinter() const override { return false; }
    bool OffersPdf() const override { return true; }
    void Print(const reporting::TPrintEngine &, int, int) override {}

private:
    reporting::ScopedPrintSink m_sink{*this};
    reporting::ScopedPdfFileChooser m_chooser;
};

// The text of each page of a PDF (pdftotext, layout kept); empty when it cannot be read.
QStringList pdfPages(const QString &path);
// Saves page `page` (from 1) of a PDF as build/artifacts/<name>.png (pdftoppm); fails the
// test when it cannot.
void savePdfPage(const QString &pdf, int page, const QString &name);


// Saves the widget as build/artifacts/<name>.png; fails the test when it cannot.
void saveScreenshot(QWidget *widget, const QString &name);

} // namespace viewfixture
