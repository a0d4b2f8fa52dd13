/*
 * Tests the farm-note feature from three sides: splitting memo lines into printed pages and
 * drawing them, the entry dialog that adds or edits one note, and the notebook form that lists,
 * deletes and previews notes. The pagination tests call PaginateMemoRows directly with fixed page
 * capacities, while the TPrintMemo tests let Layout fit rows to an A4 PDF writer. The dialog tests
 * install a ScopedModalRunner whose callback acts as the user on the modal dialog, and a
 * ScopedMemoPrintRunner that hands each print request to a callback. The shared fixture creates a
 * new notes table in a temporary folder, and a ScriptedMessageScope collects every message shown
 * so its text can be compared.
 */
#include "core/forms/farmnotes.h"
#include "core/forms/farmnotesprint.h"
#include "core/global.h"
#include "core/forms/maincommands.h"
#include "core/scriptedmessages.h"
#include "core/zqdate.h"
#include "db/table.h"
#include "testsupport/testsupport.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Makes count lines of Thai text numbered from 1, so every row is distinct and a lost, doubled or
// reordered row shows up in a list compare; count 0 gives an empty list.
QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("บรรทัดที่ %1").arg(i);
    return lines;
}

// --- Pagination and rendering ----------------------------------------------------------

struct PageCase {
    // Suffix used for the generated test name.
    const char *name;
    // Number of input rows, then the row capacities of the first page and of each later page.
    int rows, first, other;
    // Expected row count on each page; its size is the expected page count.
    std::vector<int> rowsPerPage;
};

class PaginateTest : public ::testing::TestWithParam<PageCase> {};

// For each case, only page 0 may carry the heading, each page's firstRow must equal the number of
// rows placed on earlier pages, and joining all pages must give back the input exactly.
TEST_P(PaginateTest, EveryRowOnceInOrderHeadingOnFirstPageOnly)
{
    const PageCase &c = GetParam();
    const QStringList rows = numberedLines(c.rows);
    const QList<core::MemoPage> pages = core::PaginateMemoRows(rows, c.first, c.other);
    ASSERT_EQ(size_t(pages.size()), c.rowsPerPage.size());
    QStringList printed;
    for (int i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].header, i == 0);
        EXPECT_EQ(pages[i].rows.size(), c.rowsPerPage[size_t(i)]);
        EXPECT_EQ(pages[i].firstRow, printed.size());
        printed << pages[i].rows;
    }
    EXPECT_EQ(printed, rows);
}

// HundredLines: 40 rows on the first page, 45 on the second and the remaining 100 − 85 = 15 on a
// third. EmptyText still yields one page, so the heading prints. NoRoomStillMoves: with capacity 0
// each page takes one row anyway, so pagination always advances and three rows give three pages.
INSTANTIATE_TEST_SUITE_P(Cases, PaginateTest,
                         ::testing::Values(PageCase{"EmptyText", 0, 40, 45, {0}},
                                           PageCase{"OnePage", 40, 40, 45, {40}},
                                           PageCase{"HundredLines", 100, 40, 45, {40, 45, 15}},
                                           PageCase{"NoRoomStillMoves", 3, 0, 0, {1, 1, 1}}),
                         [](const auto &info) { return std::string(info.param.name); });

// A PDF writer on A4 portrait without margins, as the printer is set up.
std::unique_ptr<QPdfWriter> a4Writer(const QString &path)
{
    auto writer = std::make_unique<QPdfWriter>(path);
    // 300 dots per inch, so Layout measures rows at print resolution.
    writer->setResolution(300);
    writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    return writer;
}

TEST(TPrintMemo, HundredLinesPrintOverSeveralPagesOnA4)
{
    testsupport::TempFolder folder;
    core::TPrintMemo memo;
    memo.SetDateText(QStringLiteral("5 มค. 67"));
    memo.SetTitle(QStringLiteral("ฉีดวัคซีน"));
    memo.SetLines(numberedLines(100));
    auto writer = a4Writer(folder.file(QStringLiteral("memo.pdf")));
    // Layout fits the 100 lines to the writer's page and returns the planned pages.
    const QList<core::MemoPage> pages = memo.Layout(*writer);
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].header);
    EXPECT_FALSE(pages[1].header);
    // The first page gives room to the heading, so it carries fewer rows.
    EXPECT_LT(pages[0].rows.size(), pages[1].rows.size());
    // Print must report as many pages as Layout planned.
    EXPECT_EQ(memo.Print(*writer), pages.size());
    // Destroying the writer closes the PDF file before its size is read.
    writer.reset();
    EXPECT_GT(QFileInfo(folder.file(QStringLiteral("memo.pdf"))).size(), 0);
}

TEST(TPrintMemo, LongLineIsBrokenNotCutOff)
{
    testsupport::TempFolder folder;
    core::TPrintMemo memo;
    // 400 characters with no blank in them, so any break has to fall inside the word.
    const QString longLine = QString(400, QLatin1Char('x'));
    memo.SetLines({longLine});
    auto writer = a4Writer(folder.file(QStringLiteral("long.pdf")));
    const QList<core::MemoPage> pages = memo.Layout(*writer);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_GT(pages[0].rows.size(), 1);
    // Joining the rows without a separator restores the line, so the break dropped no character.
    EXPECT_EQ(pages[0].rows.join(QString()), longLine);
}

TEST(TPrintMemo, RendersHeadingOnlyOnTheFirstPage)
{
    core::TPrintMemo memo;
    memo.SetTitle(QStringLiteral("หัวข้อ"));
    memo.SetLines(numberedLines(3));
    // Two pages by hand: the second must leave the heading area blank.
    const QList<core::MemoPage> pages = core::PaginateMemoRows(numberedLines(3), 1, 2);
    QImage first(595, 842, QImage::Format_RGB32);
    QImage second(595, 842, QImage::Format_RGB32);
    // Each page is drawn onto its own white image; RenderPage takes the whole page list and the
    // index of the page to draw.
    for (auto [image, index] : {std::pair{&first, 0}, std::pair{&second, 1}}) {
        image->fill(Qt::white);
        QPainter painter(image);
        memo.RenderPage(painter, pages, index);
    }
    // The band just under the top margin: the heading's place.
    auto inked = [](const QImage &image, int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return true;
        return false;
    };
    // The 15 mm top margin converted to pixels with the image's vertical DPI at 25.4 mm to the
    // inch; the 20 pixel rows below it are where the heading goes.
    const int marginTop = int(15 * first.logicalDpiY() / 25.4);
    EXPECT_TRUE(inked(first, marginTop, marginTop + 20));
    // The rule across the page is drawn on page one only.
    auto hasFullRule = [](const QImage &image) {
        for (int y = 0; y < image.height(); ++y) {
            int dark = 0;
            for (int x = 0; x < image.width(); ++x)
                dark += image.pixel(x, y) != qRgb(255, 255, 255);
            if (dark > image.width() / 2)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(hasFullRule(first));
    EXPECT_FALSE(hasFullRule(second));
}

// --- Notebook and dialog ---------------------------------------------------------------

class NotesFolder : public ::testing::Test {
protected:
    // Every test starts from a reset global context whose today is the system date without its
    // time of day, and from an empty notes table created and opened in the temporary folder.
    void SetUp() override
    {
        core::resetGlobalContext();
        core::globalContext().TimeOutRound = 3;
        core::globalContext().zqTimeOut = 1;
        // floor drops the fraction of the date number, so stored dates compare as whole days.
        m_systemToday = std::floor(core::Global::CurrentDateNumber());
        core::globalContext().today = m_systemToday;
        db::Table::createTable(m_folder.file(core::FarmNotes::FileName),
                               core::FarmNotes::TableDef());
        m_table.setDatabaseName(m_folder.path());
        m_table.setTableName(core::FarmNotes::FileName);
        // Calculated fields, such as the TDate text checked below, are added before the table is
        // opened.
        core::FarmNotes::AddCalculatedFields(m_table);
        m_table.open();
    }
    // The memo printout is held outside any one form, as CurrentMemoPrint shows, so it is freed
    // after each test.
    void TearDown() override { core::FreeMemoPrint(); }

    void addNote(double date, const QString &title, const QStringList &lines)
    {
        // A fatal assertion inside this void helper ends only the helper, not the calling test.
        ASSERT_TRUE(core::FarmNotes::SaveNote(m_table, true, date, title, lines));
    }

    testsupport::TempFolder m_folder;
    db::Table m_table;
    double m_systemToday = 0;
    // Collects the messages shown and the answers queued during one test.
    core::ScriptedMessageScope m_messages;
};

TEST_F(NotesFolder, NewNoteWithUntouchedDateGetsTodaysSystemDate)
{
    // A working date in the past must not refuse the preset date.
    core::globalContext().today = m_systemToday - 10;
    // The callback acts as the user: it fills title and memo without touching the date, presses
    // record and returns the dialog's result to AddFarmNote.
    core::MainCommands::ScopedModalRunner runner([](QDialog &dialog) {
        auto &entry = dynamic_cast<core::TMemoEntry &>(dialog);
        EXPECT_EQ(entry.windowTitle(), QStringLiteral("เพิ่มข้อมูล"));
        entry.edTitle()->setText(QStringLiteral("ตรวจโรงเรือน"));
        entry.Memo()->setPlainText(QStringLiteral("บรรทัดหนึ่ง\nบรรทัดสอง"));
        entry.bbRecordClick();
        return entry.result();
    });
    core::AddFarmNote(m_table);
    ASSERT_EQ(m_table.recordCount(), 1);
    // The preset date is the system date, even though the working date is ten days earlier.
    EXPECT_DOUBLE_EQ(m_table.fieldByName(core::FarmNotes::Fields::Date).asDateTime(),
                     m_systemToday);
    EXPECT_EQ(m_table.fieldByName(core::FarmNotes::Fields::TDate).asString(),
              ZqDate::ThaiDateText(1, m_systemToday));
    // MemoLines splits the stored memo back into the two typed lines.
    EXPECT_EQ(
        core::FarmNotes::MemoLines(m_table.fieldByName(core::FarmNotes::Fields::Memo).asString()),
        (QStringList{QStringLiteral("บรรทัดหนึ่ง"), QStringLiteral("บรรทัดสอง")}));
    // A valid entry shows no message.
    EXPECT_TRUE(m_messages.shownTexts().isEmpty());
}

TEST_F(NotesFolder, TitleOfThirtyFiveCharactersIsStoredAsItsFirstThirty)
{
    // 35 copies of one Thai letter, five over the title field's 30 characters.
    const QString title = QString(35, QChar(0x0E01));
    addNote(m_systemToday, title, {});
    // Only the first 30 characters are kept, and the save still succeeds, as addNote asserts.
    EXPECT_EQ(m_table.fieldByName(core::FarmNotes::Fields::Title).asString(), title.left(30));
}

// What the note dialog refuses before saving.
struct EntryCase {
    const char *name;
    // Text typed as the title; a title made only of blanks counts as empty.
    QString title;
    QString date; // empty: as preset
    // First message expected before anything is saved.
    QString message;
};

class NoteEntryTest : public NotesFolder, public ::testing::WithParamInterface<EntryCase> {};

// For each case the record button is pressed once; the dialog must stay open with result 0, the
// runner then rejects it, nothing is written and the first message shown is the case's text.
TEST_P(NoteEntryTest, RefusesAndSavesNothing)
{
    const EntryCase &c = GetParam();
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        auto &entry = dynamic_cast<core::TMemoEntry &>(dialog);
        entry.edTitle()->setText(c.title);
        if (!c.date.isEmpty())
            entry.edDate()->setText(c.date);
        entry.bbRecordClick();
        EXPECT_EQ(entry.result(), 0); // still open
        return int(QDialog::Rejected);
    });
    core::AddFarmNote(m_table);
    EXPECT_EQ(m_table.recordCount(), 0);
    EXPECT_EQ(m_messages.shownTexts().value(0), c.message);
}

// EmptyTitle uses two blanks, so titles are checked after trimming; FutureDate types +30 into the
// date field, which must be refused as out of range.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoteEntryTest,
    ::testing::Values(
        EntryCase{"EmptyTitle", QStringLiteral("  "), {}, QStringLiteral("กรุณาระบุชื่อหัวข้อ")},
        EntryCase{"FutureDate", QStringLiteral("หัวข้อ"), QStringLiteral("+30"),
                  QStringLiteral("วันที่ค่าออกนอกพิสัยที่กำหนด !")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(NotesFolder, EditChangesTheCurrentNoteOnly)
{
    addNote(m_systemToday - 2, QStringLiteral("แรก"), {QStringLiteral("ก")});
    addNote(m_systemToday - 1, QStringLiteral("สอง"), {QStringLiteral("ข")});
    // The first of the two notes becomes the current record, the one the edit dialog must load.
    m_table.first();
    // The edit dialog must open filled from the current record, and only its title is changed.
    core::MainCommands::ScopedModalRunner runner([](QDialog &dialog) {
        auto &entry = dynamic_cast<core::TMemoEntry &>(dialog);
        EXPECT_EQ(entry.windowTitle(), QStringLiteral("แก้ไขข้อมูล"));
        EXPECT_EQ(entry.edTitle()->text(), QStringLiteral("แรก"));
        EXPECT_EQ(entry.Memo()->toPlainText(), QStringLiteral("ก"));
        entry.edTitle()->setText(QStringLiteral("แรก (แก้)"));
        entry.bbRecordClick();
        return entry.result();
    });
    core::EditFarmNote(m_table);
    EXPECT_EQ(m_table.recordCount(), 2);
    m_table.first();
    EXPECT_EQ(m_table.fieldByName(core::FarmNotes::Fields::Title).asString(),
              QStringLiteral("แรก (แก้)"));
    // The date is kept, and the other note keeps its title.
    EXPECT_DOUBLE_EQ(m_table.fieldByName(core::FarmNotes::Fields::Date).asDateTime(),
                     m_systemToday - 2);
    m_table.last();
    EXPECT_EQ(m_table.fieldByName(core::FarmNotes::Fields::Title).asString(),
              QStringLiteral("สอง"));
}

TEST_F(NotesFolder, DialogPreviewPrintsWhatIsOnScreenWithoutSaving)
{
    // One entry per print request: output kind, date text, title and lines read from the memo when
    // the request is made.
    std::vector<std::tuple<core::MemoOutput, QString, QString, QStringList>> printed;
    core::ScopedMemoPrintRunner printer([&](core::TPrintMemo &memo, core::MemoOutput output) {
        printed.emplace_back(output, memo.DateText(), memo.Title(), memo.Lines());
    });
    core::MainCommands::ScopedModalRunner runner([](QDialog &dialog) {
        auto &entry = dynamic_cast<core::TMemoEntry &>(dialog);
        entry.edTitle()->setText(QStringLiteral("ยังไม่บันทึก"));
        entry.Memo()->setPlainText(QStringLiteral("หนึ่ง\nสอง"));
        // Preview and print both send the unsaved text; clear then empties the memo editor.
        entry.bbPreviewClick();
        entry.bbPrintClick();
        entry.bbClearClick();
        EXPECT_TRUE(entry.Memo()->toPlainText().isEmpty());
        return int(QDialog::Rejected);
    });
    // The dialog is rejected after printing, so the table stays empty.
    core::AddFarmNote(m_table);
    EXPECT_EQ(m_table.recordCount(), 0);
    ASSERT_EQ(printed.size(), 2u);
    const QStringList lines{QStringLiteral("หนึ่ง"), QStringLiteral("สอง")};
    // The first request is a preview with today's Thai date, the typed title and the two typed
    // lines.
    EXPECT_EQ(printed[0],
              std::make_tuple(core::MemoOutput::Preview, ZqDate::ThaiDateText(1, m_systemToday),
                              QStringLiteral("ยังไม่บันทึก"), lines));
    EXPECT_EQ(std::get<0>(printed[1]), core::MemoOutput::Print);
    // The printout outlives the dialog; TearDown frees it.
    EXPECT_NE(core::CurrentMemoPrint(), nullptr);
}

class NotebookTest : public NotesFolder {
protected:
    // Opens a TFarmRecord form on the fixture's folder and prints the form's error text if
    // OpenTable fails; EXPECT is not fatal, so the form is returned either way.
    std::unique_ptr<core::TFarmRecord> openNotebook()
    {
        auto form = std::make_unique<core::TFarmRecord>();
        QString message;
        EXPECT_TRUE(form->OpenTable(m_folder.path(), message)) << message.toStdString();
        return form;
    }
};

TEST_F(NotebookTest, ListShowsDateAndTitleAndTheMemoFollows)
{
    addNote(ZqDate::EncodeDate(2024, 1, 5), QStringLiteral("แรก"), {QStringLiteral("ข้อความ")});
    // A note with date 0 must show an empty date cell.
    addNote(0, QStringLiteral("ไม่มีวันที่"), {});
    auto form = openNotebook();
    // Grid and memo widgets are found by their object names.
    auto *grid = form->findChild<QTableView *>(QStringLiteral("DBGrid1"));
    auto *memo = form->findChild<QPlainTextEdit *>(QStringLiteral("DBMemo"));
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("วันที่"));
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("หัวข้อ"));
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("5 มค. 67"));
    EXPECT_EQ(grid->model()->index(1, 0).data().toString(), QString());
    // The memo widget shows the current record's memo and changes when the current record moves.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("ข้อความ"));
    form->Table().last();
    EXPECT_TRUE(memo->toPlainText().isEmpty());
}

TEST_F(NotebookTest, DeleteAsksOnceAndRemovesOnlyTheCurrentNote)
{
    addNote(m_systemToday, QStringLiteral("หนึ่ง"), {});
    addNote(m_systemToday, QStringLiteral("สอง"), {});
    addNote(m_systemToday, QStringLiteral("สาม"), {});
    auto form = openNotebook();
    // The second of the three notes becomes current.
    form->Table().first();
    form->Table().next();
    // Answers are queued before the click; Cancel leaves all three notes in place.
    m_messages.queueAnswer(core::Answer::Cancel);
    form->bbDeleteClick();
    EXPECT_EQ(form->Table().recordCount(), 3);
    m_messages.queueAnswer(core::Answer::Ok);
    form->bbDeleteClick();
    // The confirmation is asked once per click, so two clicks give the same text twice.
    EXPECT_EQ(m_messages.shownTexts(), QStringList(2, QStringLiteral("โปรดยืนยันการลบข้อมูล ?")));
    QStringList left;
    // Walks from the first record and stops at the record whose number equals the record count.
    for (form->Table().first();; form->Table().next()) {
        left << form->Table().fieldByName(core::FarmNotes::Fields::Title).asString();
        if (form->Table().recNo() == form->Table().recordCount())
            break;
    }
    EXPECT_EQ(left, (QStringList{QStringLiteral("หนึ่ง"), QStringLiteral("สาม")}));
}

TEST_F(NotebookTest, EmptyNotebookRefusesEditAndDeleteQuietly)
{
    auto form = openNotebook();
    form->bbEditClick();
    form->bbDeleteClick();
    // Edit on an empty table shows one message and delete shows none, so exactly one text is
    // collected.
    EXPECT_EQ(m_messages.shownTexts(), QStringList{QStringLiteral("ไม่มีข้อมูลที่ต้องการแก้ไข")});
}

TEST_F(NotebookTest, PreviewUsesTheCurrentNoteAndClosingFreesThePrintout)
{
    addNote(ZqDate::EncodeDate(2024, 1, 5), QStringLiteral("วัคซีน"),
            {QStringLiteral("ก"), QStringLiteral("ข")});
    auto form = openNotebook();
    QString title;
    QStringList lines;
    QString date;
    // Keeps the title, lines and date of the printout the form builds from the current note.
    core::ScopedMemoPrintRunner printer([&](core::TPrintMemo &memo, core::MemoOutput) {
        title = memo.Title();
        lines = memo.Lines();
        date = memo.DateText();
    });
    form->bbPreviewClick();
    EXPECT_EQ(date, QStringLiteral("5 มค. 67"));
    EXPECT_EQ(title, QStringLiteral("วัคซีน"));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("ก"), QStringLiteral("ข")}));
    ASSERT_NE(core::CurrentMemoPrint(), nullptr);
    // Closing the form frees the shared printout.
    form->accept();
    EXPECT_EQ(core::CurrentMemoPrint(), nullptr);
}

TEST_F(NotesFolder, ShowFarmNotesRefusesATableThatCannotOpen)
{
    // An empty folder has no notes table, so opening it fails.
    testsupport::TempFolder empty;
    int shown = 0;
    // Counts the dialogs shown; each one is accepted at once.
    core::MainCommands::ScopedModalRunner runner([&](QDialog &) {
        ++shown;
        return int(QDialog::Accepted);
    });
    core::ShowFarmNotes(empty.path());
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(m_messages.shown().size(), 1u);
    // The single message must begin with the Thai error prefix.
    EXPECT_TRUE(m_messages.shown()[0].text.startsWith(QStringLiteral("ผิดพลาด !  ระบบแจ้งว่า\n\n")));

    // The fixture's folder holds the table, so this time the dialog opens once.
    core::ShowFarmNotes(m_folder.path());
    EXPECT_EQ(shown, 1);
}

TEST(FarmNotesTables, RegisteredDefinitionIsATemplate)
{
    // The definition registered under the table's file name; its Title width of 30 is the cut seen
    // in the title test.
    const db::TableDef *def = db::SchemaRegistry::find(QStringLiteral("farmrec.db"));
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->field(core::FarmNotes::Fields::Title)->size, 30);
    EXPECT_EQ(def->field(core::FarmNotes::Fields::Memo)->type, db::FieldType::Memo);
}

} // namespace
