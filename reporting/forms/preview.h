#pragma once

#include "core/forms/printoutput.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class QPrintPreviewWidget;

namespace Ui {
class TfmPreview;
}

// The preview window of the report views and the road a rendered report takes to the
// printer.
namespace reporting {

class TDynArray;

// A prepared report as the print engine sees it: how a printer is set up for it (paper,
// orientation) and how its prepared pages are drawn. Render honours the printer's
// fromPage()/toPage() when they are set (0: every page). Both routines must own what they
// draw from: the preview window may outlive the view that made it.
struct TPrintEngine {
    QString Title;
    std::function<void(QPrinter &printer)> SetUp;
    std::function<void(QPrinter &printer)> Render;
};

// Where printed documents go: the platform's printer in the program; tests install their
// own so nothing reaches a real printer.
class PrintSink {
public:
    virtual ~PrintSink() = default;
    virtual bool HasPrinter() const = 0;
    // Prints the engine's pages fromPage..toPage (0, 0: all) once.
    virtual void Print(const TPrintEngine &engine, int fromPage, int toPage) = 0;
    // With no printer, the user may print to a PDF file instead (the desktop's sink).
    virtual bool OffersPdf() const { return false; }
};

// The innermost ScopedPrintSink, else the platform's printer (uPrn's current printer).
PrintSink &printSink();

class ScopedPrintSink {
public:
    explicit ScopedPrintSink(PrintSink &sink);
    ~ScopedPrintSink();
    ScopedPrintSink(const ScopedPrintSink &) = delete;
    ScopedPrintSink &operator=(const ScopedPrintSink &) = delete;

private:
    PrintSink *m_previous;
};

// Sends the engine's pages to the printer once per copy. No printer installed: where the
// sink offers it, the user is told so and asked whether to print to a PDF file instead
// (one copy, true when written); otherwise report error 500, nothing printed, false.
bool PrintEngineDocument(const TPrintEngine &engine, int copies = 1, int fromPage = 0,
                         int toPage = 0);

// The question asked when no printer is installed (the core's, as everywhere).
inline const QString &NoPrinterPdfQuestion = core::PrintToPdfQuestion;
// Renders the engine's pages fromPage..toPage (0, 0: all) into a PDF file. False (after an
// error box) when the file could not be written.
bool PrintToPdf(const TPrintEngine &engine, const QString &path, int fromPage = 0, int toPage = 0);

// Where the PDF goes: the core's chooser (the save dialog in the program; a script in tests).
using core::PdfFileChooser;
using core::ScopedPdfFileChooser;

// The preview window around Qt's preview control. Not modal; frees itself when closed.
class TfmPreview : public QMainWindow {
    Q_OBJECT

public:
    // `pageStarts` gives, for each flagged page in order, the prepared page it starts on
    // (a page longer than the paper takes more than one); empty: one prepared page each.
    TfmPreview(const TPrintEngine &engine, const TDynArray &pageFlags,
               std::vector<int> pageStarts = {}, QWidget *parent = nullptr);
    ~TfmPreview() override;

    QPrintPreviewWidget *Preview() const { return m_preview; }
    int ChosenPages() const { return m_chosenPages; }
    int CurrentPage() const;
    int PageCount() const;

    // The handlers, by Tag as on the buttons.
    void OnClickBtn(int tag);  // 0 print this page, 1 print all, 2 close
    void sbOnClick(int tag);   // 1 first, 2 prior, 3 next, 4 last
    void sbZoomClick(int tag); // 1 whole page, 2 100 %, 3 page width
    void cbCurrentPageChange(int index);
    // The window's keys; true when the key was one of them.
    bool HandleKey(int key);
    void ZoomBy(int percent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pagesAvailable();
    void goToPage(int page);
    void updateButtons();
    int listIndexOfPage(int page) const;

    std::unique_ptr<Ui::TfmPreview> m_ui;
    std::unique_ptr<QPrinter> m_printer;
    TPrintEngine m_engine;
    QPrintPreviewWidget *m_preview = nullptr;
    std::vector<int> m_pageStarts;
    int m_chosenPages = 0;
};

// Creates the preview of the flagged pages, shows it maximised at page width and returns
// it (it frees itself when closed).
TfmPreview *ShowPrintPreview(const TPrintEngine &engine, const TDynArray &pageFlags,
                             std::vector<int> pageStarts = {});

} // namespace reporting
