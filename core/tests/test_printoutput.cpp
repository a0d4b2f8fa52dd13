// Printing on a workstation without a printer: every place that prints says so in Thai
// and offers a PDF file instead of failing silently.
#include "core/forms/farmnotesprint.h"
#include "core/forms/previewtb.h"
#include "core/forms/printoutput.h"
#include "core/forms/uprn.h"
#include "core/scriptedmessages.h"
#include "db/table.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include <gtest/gtest.h>

using namespace core;

namespace {

// A workstation with no printer installed.
class NoPrinters : public uPrn::PrinterSystem {
public:
    QStringList printerNames() const override { return {}; }
    QString defaultPrinterName() const override { return {}; }
    int defaultPaper(const QString &) const override { return 9; }
    bool describe(const QString &, int, uPrn::TPrn &) const override { return false; }
};

class PrintWithoutPrinter : public ::testing::Test {
protected:
    // The PDF file the user names, and what was suggested to them.
    QString chosen(const QString &suggested)
    {
        m_suggested << suggested;
        return m_fileName.isEmpty() ? QString() : m_folder.file(m_fileName);
    }

    bool pdfWritten(const QString &name) const
    {
        QFile file(m_folder.file(name));
        return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
    }

    testsupport::TempFolder m_folder;
    NoPrinters m_printers;
    uPrn::ScopedPrinterSystem m_scope{m_printers};
    ScriptedMessageScope m_messages;
    QString m_fileName = QStringLiteral("out.pdf");
    QStringList m_suggested;
    ScopedPdfFileChooser m_chooser{[this](const QString &s) { return chosen(s); }};
};

} // namespace

// What the user is told and what comes out, by answer and file name.
TEST_F(PrintWithoutPrinter, TheUserIsToldAndMayPrintToAPdfFile)
{
    struct Case {
        const char *title;
        Answer answer;
        QString fileName; // empty: the user gave none
        bool printed;
    };
    const Case cases[] = {
        {"Yes and a name", Answer::Yes, QStringLiteral("notes.pdf"), true},
        {"a name without its extension", Answer::Yes, QStringLiteral("plain"), true},
        {"No", Answer::No, QStringLiteral("no.pdf"), false},
        {"Yes but no name", Answer::Yes, QString(), false},
    };
    for (const Case &c : cases) {
        m_messages.clear();
        m_messages.queueAnswer(c.answer);
        m_fileName = c.fileName;
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(QStringLiteral("บันทึก/ประจำฟาร์ม"));
        EXPECT_EQ(ChoosePrintOutput(printer), c.printed) << c.title;
        EXPECT_EQ(m_messages.shownTexts(), QStringList{PrintToPdfQuestion}) << c.title;
        EXPECT_EQ(m_messages.shown().front().buttons, Buttons::YesNo) << c.title;
        if (c.printed) {
            EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat) << c.title;
            EXPECT_TRUE(printer.outputFileName().endsWith(QStringLiteral(".pdf"))) << c.title;
        }
    }
    // The document's name, made fit for a file, is what the user is offered.
    EXPECT_EQ(m_suggested.first(), QStringLiteral("บันทึก_ประจำฟาร์ม.pdf"));
}

TEST_F(PrintWithoutPrinter, AFileThatCouldNotBeWrittenIsReported)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_folder.file(QStringLiteral("missing/none.pdf")));
    EXPECT_FALSE(CheckPrintOutput(printer, false));
    ASSERT_EQ(m_messages.shown().size(), 1u);
    EXPECT_TRUE(m_messages.shown().front().text.startsWith(PdfNotWrittenText));
    EXPECT_EQ(m_messages.shown().front().kind, MessageKind::Error);
}

// The farm notes' printout goes into the PDF file.
TEST_F(PrintWithoutPrinter, FarmNotesPrintIntoTheFile)
{
    m_messages.queueAnswer(Answer::Yes);
    PrintMemoText(QStringLiteral("1 มค. 67"), QStringLiteral("วัคซีน"),
                  {QStringLiteral("ฉีดวัคซีนแม่พันธุ์ครบทุกตัว")});
    FreeMemoPrint();
    EXPECT_TRUE(pdfWritten(QStringLiteral("out.pdf")));
    EXPECT_EQ(m_messages.shownTexts(), QStringList{PrintToPdfQuestion});
}

// The table printer's print goes into the PDF file; No prints nothing and says no more.
TEST_F(PrintWithoutPrinter, TablePrinterPrintsIntoTheFile)
{
    db::TableDef def;
    def.fileName = QStringLiteral("Product.DB");
    const QString code = QStringLiteral("Code");
    def.fields = {db::makeField(code, db::FieldType::Alpha, 6, QStringLiteral("รหัส"))};
    def.keyFieldCount = 1;
    db::Table::createTable(m_folder.file(def.fileName), def);
    db::Table table;
    table.setDatabaseName(m_folder.path());
    table.setTableName(def.fileName);
    table.open();
    table.append();
    table.fieldByName(code).setAsString(QStringLiteral("P1"));
    table.post();
    PrintColumnList list;
    qint16 count = 0;
    Global::AddPreviewColumn(list, count, 0, 10, QStringLiteral("รหัส"));
    TPreviewTB form;
    form.SetPrintTable(table, list, count);

    m_messages.queueAnswer(Answer::No);
    m_fileName = QStringLiteral("no.pdf");
    form.PrintButtonClick();
    EXPECT_FALSE(QFileInfo::exists(m_folder.file(m_fileName)));
    EXPECT_EQ(m_messages.shownTexts(), QStringList{PrintToPdfQuestion});

    m_messages.clear();
    m_messages.queueAnswer(Answer::Yes);
    m_fileName = QStringLiteral("table.pdf");
    EXPECT_TRUE(form.PrintButtonClick());
    EXPECT_TRUE(pdfWritten(m_fileName));
    EXPECT_EQ(m_messages.shownTexts(), QStringList{PrintToPdfQuestion});
    EXPECT_EQ(form.lastPages().size(), 1);
}
