#pragma once

#include "core/forms/maincommands.h"
#include "core/forms/previewtb.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QDialog>
#include <QPdfWriter>

#include <functional>
#include <utility>

namespace testsupport {

// The table printer's target in tests: prints into a PDF file at one pixel per tenth of a
// millimetre, so no printer is needed, and counts the runs.
class PdfTarget : public core::TablePrintTarget {
public:
    explicit PdfTarget(QString file) : m_file(std::move(file)) {}
    int paperWidth() override { return m_paperWidth; }
    void run(core::TablePrintDestination destination, const QString &jobTitle,
             const std::function<void(QPagedPaintDevice &)> &paint) override
    {
        ++runs;
        lastDestination = destination;
        lastTitle = jobTitle;
        QPdfWriter writer(m_file);
        writer.setResolution(254);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        paint(writer);
    }

    int m_paperWidth = 2100;
    int runs = 0;
    core::TablePrintDestination lastDestination = core::TablePrintDestination::Printer;
    QString lastTitle;

private:
    QString m_file;
};

// Runs `press`, which opens the table printer, prints from it into the PDF file as a
// user without a printer would, and returns how many columns it printed (0: no printer
// window came up or it did not print).
inline int PrintTableToPdf(const QString &file, const std::function<void()> &press)
{
    PdfTarget target(file);
    core::ScopedTablePrintTarget targetScope(target);
    int columns = 0;
    core::MainCommands::ScopedModalRunner runner([&](QDialog &printer) {
        if (auto *table = dynamic_cast<core::TPreviewTB *>(&printer);
            table && table->PrintButtonClick())
            columns = table->columnCount();
        return int(QDialog::Accepted);
    });
    press();
    return columns;
}

} // namespace testsupport
