/*
 * Checks the printer choice behind Printer() against a printer list that each test edits directly.
 * The tests cover which printer and paper start out current, how the choice survives printers
 * appearing or vanishing, what happens with no printer, and what ReadPrinterInfo reports.
 * FakePrinters answers every query from its public fields, and m_scope makes Printer() and
 * ReadPrinterInfo use it for one test. The last tests cover the mapping between numeric paper
 * codes and Qt page sizes, and the paper that ConfigurePrinter puts on a QPrinter.
 */
#include "core/forms/uprn.h"

#include "testsupport/testsupport.h"

#include <QHash>
#include <QPageSize>
#include <QPrinter>

#include <gtest/gtest.h>

using namespace uPrn;

namespace {

// A printer list the test controls; every printer prints 600 dots per inch.
class FakePrinters : public PrinterSystem {
public:
    QStringList printerNames() const override { return names; }
    QString defaultPrinterName() const override { return defaultName; }
    int defaultPaper(const QString &printer) const override { return papers.value(printer, 9); }
    bool describe(const QString &printer, int paper, TPrn &prn) const override
    {
        if (printer == broken)
            return false;
        prn.Driver = QStringLiteral("driver of ") + printer;
        prn.Port = QStringLiteral("port");
        // Paper 11 gets a smaller page than any other code: 3307 x 4760 pixels on 140 x 201 mm,
        // against 4760 x 6814 pixels on 201 x 288 mm.
        prn.HorzRes = paper == 11 ? 3307 : 4760;
        prn.VertRes = paper == 11 ? 4760 : 6814;
        // With zeroSize set, both millimetre sizes are 0, so the info test can check a division by
        // a zero size.
        prn.HorzSize = zeroSize ? 0 : (paper == 11 ? 140 : 201);
        prn.VertSize = zeroSize ? 0 : (paper == 11 ? 201 : 288);
        prn.LogPixelsX = prn.LogPixelsY = 600;
        return true;
    }

    QStringList names{QStringLiteral("Laser"), QStringLiteral("Office"), QStringLiteral("Label")};
    QString defaultName = QStringLiteral("Office");
    QHash<QString, int> papers{{QStringLiteral("Label"), 11}};
    QString broken;
    bool zeroSize = false;
};

class PrinterTest : public ::testing::Test {
protected:
    FakePrinters m_printers;
    // It is built from m_printers, so it must stay declared after it: members are constructed in
    // declaration order and destroyed in reverse, so the scope ends before the printers it uses.
    ScopedPrinterSystem m_scope{m_printers};
};

TEST_F(PrinterTest, StartsOnTheDefaultPrinterAndItsPaper)
{
    EXPECT_EQ(Printer().PrinterName(), QStringLiteral("Office"));
    EXPECT_EQ(Printer().PrinterIndex(), 1);
    EXPECT_EQ(Printer().PaperSize(), 9);
}

TEST_F(PrinterTest, ChoosingByPosition)
{
    const struct {
        int index;
        const char *name;
    } cases[] = {{0, "Laser"}, {2, "Label"}, {-1, "Office"}, {3, "Office"}, {99, "Office"}};
    // The indexes -1, 3 and 99 lie outside the three names, and each leaves the default, Office,
    // current.
    for (const auto &c : cases) {
        Printer().SetPrinterIndex(c.index);
        EXPECT_EQ(Printer().PrinterName(), QString::fromUtf8(c.name)) << c.index;
    }
}

TEST_F(PrinterTest, APrinterThatIsGoneFallsBackToTheDefault)
{
    Printer().SetPrinterIndex(2);
    m_printers.names.removeAll(QStringLiteral("Label"));
    EXPECT_EQ(Printer().PrinterName(), QStringLiteral("Office"));
    EXPECT_EQ(Printer().PrinterIndex(), 1);

    // With the default gone too, the first printer.
    m_printers.defaultName = QStringLiteral("Gone");
    // The names are now Laser and Office, and the default names neither, so the first name wins;
    // an unknown name set by hand lands on index 0 as well.
    EXPECT_EQ(Printer().PrinterName(), QStringLiteral("Laser"));
    Printer().SetPrinterName(QStringLiteral("Nowhere"));
    EXPECT_EQ(Printer().PrinterIndex(), 0);
}

TEST_F(PrinterTest, TheChoiceStaysWithThePrinterWhenTheListChanges)
{
    Printer().SetPrinterIndex(2); // Label
    // The list becomes Adobe, Laser, Office, Label; the choice follows the name, so Label moves to
    // index 3.
    m_printers.names.prepend(QStringLiteral("Adobe"));
    EXPECT_EQ(Printer().PrinterName(), QStringLiteral("Label"));
    EXPECT_EQ(Printer().PrinterIndex(), 3);
}

TEST_F(PrinterTest, PaperBelongsToThePrinter)
{
    Printer().SetPaperSize(1);
    EXPECT_EQ(Printer().PaperSize(), 1);
    Printer().SetPrinterIndex(1); // the same printer: the paper stays
    EXPECT_EQ(Printer().PaperSize(), 1);
    Printer().SetPrinterIndex(2); // another printer: its own default
    EXPECT_EQ(Printer().PaperSize(), 11);
    Printer().SetPaperSize(8);
    Printer().Reset();
    EXPECT_EQ(Printer().PrinterName(), QStringLiteral("Office"));
    EXPECT_EQ(Printer().PaperSize(), 9);
}

TEST_F(PrinterTest, NoPrinterInstalled)
{
    m_printers.names.clear();
    m_printers.defaultName.clear();
    EXPECT_FALSE(Printer().HasPrinters());
    EXPECT_EQ(Printer().PrinterIndex(), -1);
    EXPECT_TRUE(Printer().PrinterName().isEmpty());
    // Even with no printer, the paper keeps code 9, and choosing index 0 selects nothing.
    EXPECT_EQ(Printer().PaperSize(), 9);
    Printer().SetPrinterIndex(0);
    EXPECT_EQ(Printer().PrinterIndex(), -1);
}

TEST_F(PrinterTest, ReadPrinterInfoDescribesTheCurrentPrinter)
{
    Printer().SetPrinterIndex(2);
    TPrn prn;
    ReadPrinterInfo(prn);
    EXPECT_EQ(prn.Device, QStringLiteral("Label"));
    EXPECT_EQ(prn.Driver, QStringLiteral("driver of Label"));
    EXPECT_EQ(prn.PaperSize, 11);
    EXPECT_EQ(prn.HorzRes, 3307);
    // These are integer divisions: 3307 / 140 = 23 and 4760 / 201 = 23 pixels per millimetre.
    EXPECT_EQ(prn.PixelsPerMMX, 3307 / 140);
    EXPECT_EQ(prn.PixelsPerMMY, 4760 / 201);

    m_printers.zeroSize = true; // a device without a size gives 0, not a crash
    ReadPrinterInfo(prn);
    EXPECT_EQ(prn.PixelsPerMMX, 0);
    EXPECT_EQ(prn.PixelsPerMMY, 0);
}

TEST(PaperCodes, MapToQtPageSizes)
{
    EXPECT_EQ(PageSizeOfPaper(9).id(), QPageSize::A4);
    EXPECT_EQ(PageSizeOfPaper(1).id(), QPageSize::Letter);
    EXPECT_EQ(PageSizeOfPaper(11).id(), QPageSize::A5);
    EXPECT_EQ(PageSizeOfPaper(5).id(), QPageSize::Legal);
    // Codes with no mapping give an invalid QPageSize, and an invalid QPageSize maps back to 0.
    EXPECT_FALSE(PageSizeOfPaper(0).isValid());
    EXPECT_FALSE(PageSizeOfPaper(9999).isValid());
    EXPECT_EQ(PaperOfPageSize(QPageSize(QPageSize::A4)), 9);
    EXPECT_EQ(PaperOfPageSize(QPageSize(QPageSize::A3)), 8);
    EXPECT_EQ(PaperOfPageSize(QPageSize()), 0);
}

TEST_F(PrinterTest, ConfigurePrinterSetsThePaper)
{
    // With no printer installed, only the paper set by hand can decide the page; PDF output lets
    // QPrinter work without a device.
    m_printers.names.clear();
    Printer().SetPaperSize(11);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    Printer().ConfigurePrinter(printer);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
}

} // namespace
