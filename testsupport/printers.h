#pragma once

#include "core/forms/uprn.h"

#include <QHash>
#include <QStringList>

namespace testsupport {

// The printers a test gives the workstation: none until named, the first the default; each
// prints on its paper in `papers`, A4 (code 9) when not listed there.
class TestPrinters : public uPrn::PrinterSystem {
public:
    QStringList printerNames() const override { return names; }
    QString defaultPrinterName() const override { return names.value(0); }
    int defaultPaper(const QString &printer) const override { return papers.value(printer, 9); }
    bool describe(const QString &printer, int, uPrn::TPrn &) const override
    {
        return names.contains(printer);
    }

    QStringList names;
    QHash<QString, int> papers;
};

} // namespace testsupport
