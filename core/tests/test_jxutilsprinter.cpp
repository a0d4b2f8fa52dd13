/*
 * Tests how Printer.ini in the private work folder is read and written, and how printer choices
 * pass through the printer layer. A test printer system is installed by a scoped object for each
 * fixture test. Printers are identified by position in the name list and papers by number; printer
 * 0 and paper 9 are the fallback when there are no printers or no usable entries. The setup
 * command runs a scoped runner in place of the print dialog and writes the result to the file and
 * the report printer record. ApplyPrinterIni then sets up a reset printer object from the file.
 */
#include "core/global.h"
#include "core/forms/jxutilsprinter.h"
#include "core/scriptedmessages.h"

#include "testsupport/testsupport.h"

#include <QFile>
#include <QPrinterInfo>

#include <gtest/gtest.h>

using namespace jxUtils;

namespace {

// Three printers, the second the default; the label printer uses A5 unless told.
class FakePrinters : public uPrn::PrinterSystem {
public:
    QStringList printerNames() const override { return names; }
    QString defaultPrinterName() const override { return defaultName; }
    int defaultPaper(const QString &printer) const override
    {
        // Label defaults to paper 11 and every other printer to 9.
        return printer == QStringLiteral("Label") ? 11 : 9;
    }
    bool describe(const QString &printer, int paper, uPrn::TPrn &prn) const override
    {
        // Only the driver name is filled, and the description always succeeds.
        prn.Driver = printer;
        return true;
    }

    QStringList names{QStringLiteral("Laser"), QStringLiteral("Office"), QStringLiteral("Label")};
    // Office is the default, at position 1 of the list.
    QString defaultName = QStringLiteral("Office");
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A missing file reads as an empty array, so the comparison fails instead of the test
    // crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A fatal assertion in a void helper returns only from the helper, not from the test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A fresh private work folder and program state, the fake printers and the scripted
// message service.
class PrinterSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears program state, then points the private folder, with a trailing separator, at the
        // temporary folder.
        core::resetGlobalContext();
        ctx().zqPrivateDir = core::Global::WithSeparator(m_folder.path());
        ReportPrinter() = ReportPrinterSettings();
    }
    void TearDown() override { core::resetGlobalContext(); }

    static core::GlobalContext &ctx() { return core::globalContext(); }
    QString iniPath() const { return m_folder.file(QStringLiteral("Printer.ini")); }
    void removePrinters()
    {
        m_printers.names.clear();
        m_printers.defaultName.clear();
    }

    testsupport::TempFolder m_folder;
    FakePrinters m_printers;
    // Declared after m_printers, so the test printers exist before they are installed and outlive
    // the scope that removes them.
    uPrn::ScopedPrinterSystem m_scope{m_printers};
    core::ScriptedMessageScope m_messages;
};

TEST_F(PrinterSettingsTest, PrinterIniIsWrittenExactly)
{
    ASSERT_TRUE(WritePrinterIni(iniPath(), 2, 11));
    // The file is written with CRLF line ends: the section, then both keys.
    EXPECT_EQ(readAll(iniPath()), QByteArray("[Printer]\r\nPrinterIndex=2\r\nPaperIndex=11\r\n"));
    ASSERT_TRUE(WritePrinterIni(iniPath(), 0, 9));
    EXPECT_EQ(readAll(iniPath()), QByteArray("[Printer]\r\nPrinterIndex=0\r\nPaperIndex=9\r\n"));
}

TEST_F(PrinterSettingsTest, WritingKeepsTheRestOfTheFile)
{
    // Comments, the section's letter case and other keys are kept. paperindex is matched
    // regardless of case and updated in place, and the missing PrinterIndex is added at the end of
    // the section.
    writeAll(iniPath(), "; printer of this desk\r\n[printer]\r\npaperindex=1\r\nTray=2\r\n");
    ASSERT_TRUE(WritePrinterIni(iniPath(), 1, 8));
    EXPECT_EQ(readAll(iniPath()),
              QByteArray("; printer of this desk\r\n[printer]\r\npaperindex=8\r\nTray=2\r\n"
                         "PrinterIndex=1\r\n"));
}

TEST_F(PrinterSettingsTest, WritingIntoAMissingFolderFails)
{
    // The none subfolder does not exist, so the file cannot be created.
    EXPECT_FALSE(WritePrinterIni(m_folder.file(QStringLiteral("none/Printer.ini")), 0, 9));
}

TEST_F(PrinterSettingsTest, ReadPrinterIni)
{
    const struct {
        const char *file; // nullptr: no file
        int index;
        int paper;
    } cases[] = {
        {nullptr, 0, 9},
        {"[Printer]\r\nPrinterIndex=2\r\nPaperIndex=11\r\n", 2, 11},
        {"[PRINTER]\nprinterindex = 1\n", 1, 9},
        {"[Printer]\r\nPaperIndex=5\r\n", 0, 5},
        {"[Printer]\r\nPrinterIndex=two\r\nPaperIndex=\r\n", 0, 9},
        {"[Other]\r\nPrinterIndex=2\r\n", 0, 9},
    };
    for (const auto &c : cases) {
        QFile::remove(iniPath());
        if (c.file)
            writeAll(iniPath(), c.file);
        int index = -7, paper = -7;
        ReadPrinterIni(iniPath(), index, paper);
        EXPECT_EQ(index, c.index) << (c.file ? c.file : "no file");
        EXPECT_EQ(paper, c.paper) << (c.file ? c.file : "no file");
    }
}

TEST_F(PrinterSettingsTest, GetPrinterSettings)
{
    int index = -1, paper = -1;
    // Office, the default, is position 1, and its default paper is 9.
    EXPECT_TRUE(GetPrinterSettings(index, paper));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(paper, 9);
    EXPECT_EQ(uPrn::PrinterInfo().Device, QStringLiteral("Office"));

    removePrinters();
    // Without printers the call fails but still sets 0 and 9.
    EXPECT_FALSE(GetPrinterSettings(index, paper));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(paper, 9);
    EXPECT_EQ(uPrn::PrinterInfo().Device, QStringLiteral("Office")) << "the record stays";
}

TEST_F(PrinterSettingsTest, SetPrinterPaper)
{
    // Returns 0; position 2 selects Label with the given paper 1.
    EXPECT_EQ(SetPrinterPaper(2, 1), 0);
    EXPECT_EQ(uPrn::Printer().PrinterName(), QStringLiteral("Label"));
    EXPECT_EQ(uPrn::Printer().PaperSize(), 1);

    // A position beyond the installed printers: the default printer, no failure.
    EXPECT_EQ(SetPrinterPaper(7, 8), 0);
    EXPECT_EQ(uPrn::Printer().PrinterName(), QStringLiteral("Office"));
    EXPECT_EQ(uPrn::Printer().PaperSize(), 8);

    removePrinters();
    // With no printers the paper falls back to 9, whatever is asked.
    EXPECT_EQ(SetPrinterPaper(1, 5), 0);
    EXPECT_EQ(uPrn::Printer().PaperSize(), 9);
}

TEST_F(PrinterSettingsTest, SetupDialogWithoutPrinters)
{
    removePrinters();
    bool dialogShown = false;
    // Without printers no dialog runs, one error is shown, and the command also fails without
    // writing the file.
    ScopedPrinterSetupRunner runner([&](QString &, int &) { dialogShown = true; });
    EXPECT_FALSE(PrinterSetupDialog());
    EXPECT_FALSE(dialogShown);
    ASSERT_EQ(m_messages.shown().size(), 1u);
    EXPECT_EQ(m_messages.shown()[0].kind, core::MessageKind::Error);
    EXPECT_EQ(m_messages.shown()[0].text, QStringLiteral("ไม่สามารถตั้งค่าเครื่องพิมพ์ได้เนื่องจาก\n"
                                                         "เครื่องนี้ยังไม่ได้ติดตั้งเครื่องพิมพ์ไว้"));
    EXPECT_FALSE(PrinterSetupCommand(ctx()));
    EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST_F(PrinterSettingsTest, StartUpWithoutPrintersRecordsPrinterZeroAndA4)
{
    removePrinters();
    // A stale index of 5 is replaced by printer 0.
    ctx().PrinterIndex = 5;
    ASSERT_TRUE(RecordPrinterSettings(ctx()));
    EXPECT_EQ(ctx().PrinterIndex, 0);
    EXPECT_EQ(ctx().PaperIndex, 9);
    EXPECT_EQ(readAll(iniPath()), QByteArray("[Printer]\r\nPrinterIndex=0\r\nPaperIndex=9\r\n"));
}

TEST_F(PrinterSettingsTest, ThePrinterChosenInSetupReachesAReportOpenedLater)
{
    // The first record writes the default, Office, at position 1.
    ASSERT_TRUE(RecordPrinterSettings(ctx()));
    EXPECT_EQ(readAll(iniPath()), QByteArray("[Printer]\r\nPrinterIndex=1\r\nPaperIndex=9\r\n"));

    // The runner sees the current printer's name and changes name and paper by reference; Label is
    // position 2.
    ScopedPrinterSetupRunner runner([](QString &name, int &paper) {
        EXPECT_EQ(name, QStringLiteral("Office"));
        name = QStringLiteral("Label");
        paper = 8;
    });
    ASSERT_TRUE(PrinterSetupCommand(ctx()));
    EXPECT_EQ(readAll(iniPath()), QByteArray("[Printer]\r\nPrinterIndex=2\r\nPaperIndex=8\r\n"));
    EXPECT_EQ(ReportPrinter().PrinterIndex, 2);
    EXPECT_EQ(ReportPrinter().PaperSize, 8);
    EXPECT_EQ(uPrn::PrinterInfo().Device, QStringLiteral("Label"));

    // A report program starts with its own printer object and reads the file.
    uPrn::Printer().Reset();
    core::resetGlobalContext();
    ctx().zqPrivateDir = core::Global::WithSeparator(m_folder.path());
    ApplyPrinterIni(ctx());
    EXPECT_EQ(ctx().PrinterIndex, 2);
    EXPECT_EQ(ctx().PaperIndex, 8);
    EXPECT_EQ(uPrn::Printer().PrinterName(), QStringLiteral("Label"));
    EXPECT_EQ(uPrn::Printer().PaperSize(), 8);
}

TEST_F(PrinterSettingsTest, CancelledSetupStillRewritesTheFile)
{
    writeAll(iniPath(), "[Printer]\r\nPrinterIndex=0\r\nPaperIndex=1\r\n");
    SetPrinterPaper(2, 11);
    // The runner changes nothing, yet the printer set by SetPrinterPaper(2, 11) replaces the
    // file's 0 and 1.
    ScopedPrinterSetupRunner runner([](QString &, int &) {}); // the user cancels
    ASSERT_TRUE(PrinterSetupCommand(ctx()));
    EXPECT_EQ(readAll(iniPath()), QByteArray("[Printer]\r\nPrinterIndex=2\r\nPaperIndex=11\r\n"));
}

TEST_F(PrinterSettingsTest, AStoredPrinterThatIsGoneFallsBackToTheDefault)
{
    writeAll(iniPath(), "[Printer]\r\nPrinterIndex=2\r\nPaperIndex=11\r\n");
    // The stored position 2 is now past the end of the list, so the default Office is used with
    // the stored paper 11, without any message.
    m_printers.names.removeLast(); // the label printer was removed since
    ApplyPrinterIni(ctx());
    EXPECT_EQ(uPrn::Printer().PrinterName(), QStringLiteral("Office"));
    EXPECT_EQ(uPrn::Printer().PaperSize(), 11);
    int index = -1, paper = -1;
    EXPECT_TRUE(GetPrinterSettings(index, paper));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(m_messages.shown().empty());
}

TEST_F(PrinterSettingsTest, PrinterIniIsFoundWhateverItsLetterCase)
{
    // An upper-case file name is found and read.
    writeAll(m_folder.file(QStringLiteral("PRINTER.INI")), "[Printer]\r\nPrinterIndex=2\r\n");
    EXPECT_EQ(PrinterIniPath(ctx()), m_folder.file(QStringLiteral("PRINTER.INI")));
    ApplyPrinterIni(ctx());
    EXPECT_EQ(ctx().PrinterIndex, 2);
}

// The program's own printer system: whatever Qt sees on this machine.
TEST(QtPrinters, SettingsFollowWhatQtSees)
{
    // A plain test without the fixture, so no test printers are installed and the printer object
    // reflects Qt's own printers.
    uPrn::Printer().Reset();
    int index = -1, paper = -1;
    const bool found = GetPrinterSettings(index, paper);
    const QStringList names = QPrinterInfo::availablePrinterNames();
    EXPECT_EQ(found, !names.isEmpty());
    if (names.isEmpty()) {
        EXPECT_EQ(index, 0);
        EXPECT_EQ(paper, 9);
    } else {
        ASSERT_GE(index, 0);
        // The index found is a position in Qt's list of available printer names.
        EXPECT_EQ(names[index], uPrn::Printer().PrinterName());
        EXPECT_GT(paper, 0);
    }
}

} // namespace
