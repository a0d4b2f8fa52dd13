// The table printer form and its column chooser: what reaches the page from a real
// table, order and filter, the over-wide question, refused filters, the chooser, and the
// table given back to its caller as it was.
#include "core/forms/previewtb.h"
#include "core/scriptedmessages.h"
#include "core/forms/setfield.h"
#include "db/table.h"
#include "testsupport/pdftarget.h"
#include "testsupport/testsupport.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfWriter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace core;
using core::TablePrint::PrintedText;

namespace {

using testsupport::PdfTarget;

// Product.DB has Code (6 characters, labelled), Name (20, labelled), Qty and Active (no labels).
// Code is the primary key and ByName a secondary index. Records P1 to P5 get names E to A, so
// ByName reverses the key order. Qty runs 1 to 5, and Active is true for P1, P3 and P5.
class PreviewTBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::TableDef def;
        def.fileName = QStringLiteral("Product.DB");
        def.fields = {db::makeField("Code", db::FieldType::Alpha, 6, QStringLiteral("รหัส")),
                      db::makeField("Name", db::FieldType::Alpha, 20, QStringLiteral("ชื่อสินค้า")),
                      db::makeField("Qty", db::FieldType::Short),
                      db::makeField("Active", db::FieldType::Logical)};
        def.keyFieldCount = 1;
        def.indexes = {db::IndexDef{QStringLiteral("ByName"), {QStringLiteral("Name")}, {}}};
        db::Table::createTable(m_folder.file(def.fileName), def);
        m_table.setDatabaseName(m_folder.path());
        m_table.setTableName(def.fileName);
        m_table.open();
        const char *names[] = {"E", "D", "C", "B", "A"};
        for (int i = 0; i < 5; ++i) {
            m_table.append();
            m_table.fieldByName("Code").setAsString(QString("P%1").arg(i + 1));
            m_table.fieldByName("Name").setAsString(names[i]);
            m_table.fieldByName("Qty").setAsInteger(i + 1);
            m_table.fieldByName("Active").setAsBoolean(i % 2 == 0);
            m_table.post();
        }
        // The default columns are Code (field 0, width 10, a title given) and Active (field 3,
        // width 10, empty title, so its display label is printed). m_count is passed by reference
        // and counts the added columns.
        Global::AddPreviewColumn(m_list, m_count, 0, 10, QStringLiteral("รหัส"));
        Global::AddPreviewColumn(m_list, m_count, 3, 10, QString());
    }

    template <class T> T *child(const char *name) { return m_form.findChild<T *>(name); }

    // The texts of the cells (not the titles) of the last print, row by row.
    QList<QStringList> printedRows() const
    {
        // Cells are texts that are clipped and are not titles. A new row starts whenever y
        // changes, across pages too. For example, P1 and its Active text share one y and form one
        // row.
        QList<QStringList> rows;
        int y = -1;
        for (const auto &page : m_form.lastPages()) {
            for (const PrintedText &t : page.texts) {
                if (!t.clip || t.title)
                    continue;
                if (t.y != y || rows.isEmpty())
                    rows.append(QStringList());
                y = t.y;
                rows.last() << t.text;
            }
        }
        return rows;
    }
    // On each page, text 4 is the page line with the page number, order and filter. Texts 2 and 3
    // are the print's name and date.
    QString pageLine(int page = 0) const { return m_form.lastPages().at(page).texts.at(4).text; }

    testsupport::TempFolder m_folder;
    db::Table m_table;
    PrintColumnList m_list;
    qint16 m_count = 0;
    // Members are built in declaration order. The target needs m_folder's path, so it must come
    // after m_folder. The scope routes printing to m_target for the fixture's life. m_form,
    // declared last, is destroyed first.
    PdfTarget m_target{m_folder.file("out.pdf")};
    ScopedTablePrintTarget m_targetScope{m_target};
    ScriptedMessageScope m_messages;
    TPreviewTB m_form;
};

TEST_F(PreviewTBTest, SetPrintTableFillsTheControls)
{
    // An index and filter already set on the caller's table are read into IndexCB and
    // WhereClauseEd.
    m_table.setIndexName("ByName");
    m_table.setFilter("Qty > 1");
    m_form.SetPrintTable(m_table, m_list, m_count);
    m_form.SetPrintTitle("Product.DB");
    EXPECT_EQ(m_form.windowTitle(), QStringLiteral("\"Korvana\": พิมพ์ตารางข้อมูล Product.DB"));
    auto *index = child<QComboBox>("IndexCB");
    // Only the secondary index ByName is offered. The primary order has no line, which is what
    // index -1 selects.
    ASSERT_EQ(index->count(), 1);
    // The order by its field's Thai label, the index name kept with it.
    EXPECT_EQ(index->currentText(), QStringLiteral("เรียงตาม ชื่อสินค้า"));
    EXPECT_EQ(index->currentData().toString(), "ByName");
    EXPECT_EQ(child<QLineEdit>("WhereClauseEd")->text(), "Qty > 1");
    auto *fields = child<QListWidget>("FieldListLb");
    ASSERT_EQ(fields->count(), 4);
    // Fields by their Thai labels where they have one.
    EXPECT_EQ(fields->item(1)->text(), QStringLiteral("ชื่อสินค้า"));
    // Chosen fields are bold and red.
    const bool chosen[] = {true, false, false, true};
    // Fields 0 and 3, the chosen Code and Active, are marked.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fields->item(i)->font().bold(), chosen[i]) << i;
        EXPECT_EQ(fields->item(i)->foreground().color() == Qt::red, chosen[i]) << i;
    }
    // Abort is enabled only while printing runs.
    EXPECT_FALSE(child<QPushButton>("AbortButton")->isEnabled());
}

TEST_F(PreviewTBTest, CalculatedAndLookupFieldsAreMarked)
{
    db::Table table;
    table.setDatabaseName(m_folder.path());
    table.setTableName("Product.DB");
    // Twice is computed as 2 × Qty in the OnCalcFields handler. Other looks up Name in m_table by
    // matching Code.
    table.addCalculatedField(db::makeField("Twice", db::FieldType::Long));
    table.setOnCalcFields([](db::Table &t) {
        t.fieldByName("Twice").setAsInteger(2 * t.fieldByName("Qty").asInteger());
    });
    table.addLookupField(db::makeField("Other", db::FieldType::Alpha, 20), "Code", &m_table, "Code",
                         "Name");
    m_form.SetPrintTable(table, m_list, m_count);
    auto *fields = child<QListWidget>("FieldListLb");
    // The two extra fields follow the four stored ones, marked (-C-) for calculated and (-L-) for
    // lookup.
    ASSERT_EQ(fields->count(), 6);
    EXPECT_EQ(fields->item(4)->text(), "Twice(-C-)");
    EXPECT_EQ(fields->item(5)->text(), "Other(-L-)");
    m_form.done(QDialog::Accepted);
}

TEST_F(PreviewTBTest, PrintsEveryRecordInPrimaryOrderWithBooleans)
{
    m_form.SetPrintTable(m_table, m_list, m_count);
    // A fixed print date makes the date line predictable.
    m_form.setPrintDate(45000);
    // Returns true when a print ran. The print button sends output to the Printer destination, and
    // the target counts its runs.
    ASSERT_TRUE(m_form.PrintButtonClick());
    EXPECT_EQ(m_target.runs, 1);
    EXPECT_EQ(m_target.lastDestination, TablePrintDestination::Printer);
    EXPECT_EQ(m_target.lastTitle, QStringLiteral("\"Korvana\""));
    ASSERT_EQ(m_form.lastPages().size(), 1);
    const auto &texts = m_form.lastPages().first().texts;
    EXPECT_EQ(texts.at(2).text, "Product.DB");
    EXPECT_EQ(texts.at(3).text, QStringLiteral("พิมพ์เมื่อ:15 มีนาคม 2566"));
    // No index was chosen, so the page line names the primary index field Code and no filter.
    EXPECT_EQ(pageLine(), QStringLiteral("หน้าที่ 1;    เรียงข้อมูลด้วยดัชนีหลัก Code"));
    EXPECT_EQ(texts.at(5).text, QStringLiteral("รหัส"));
    EXPECT_EQ(texts.at(6).text, "Active"); // empty title: the display label
    const QList<QStringList> expected = {{"P1", QStringLiteral("ใช่")},
                                         {"P2", QStringLiteral("ไม่ใช่")},
                                         {"P3", QStringLiteral("ใช่")},
                                         {"P4", QStringLiteral("ไม่ใช่")},
                                         {"P5", QStringLiteral("ใช่")}};
    // Rows follow the primary key P1 to P5, and Active prints as one of two words, alternating as
    // i % 2 set them.
    EXPECT_EQ(printedRows(), expected);
    // Narrow columns: the header still reaches half of A4 (1050 tenths of a millimetre).
    EXPECT_EQ(m_form.lastRightEdge(), 1050);
    EXPECT_GT(QFileInfo(m_folder.file("out.pdf")).size(), 0);
    EXPECT_TRUE(m_messages.shown().empty());
    // After printing, Print and Done are enabled again and Abort is disabled.
    EXPECT_TRUE(child<QPushButton>("PrintButton")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("DoneButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("AbortButton")->isEnabled());
}

// Where a text's ink lands on the page: its box for a clipped cell, its own width else.
QRect inkOf(const PrintedText &t, const QFontMetrics &normal, const QFontMetrics &title)
{
    // Titles are measured with the title font and cells with the normal font.
    const int w = (t.title ? title : normal).horizontalAdvance(t.text);
    // Right-aligned text ends at x + width, so its ink starts at x + width - w.
    QRect ink = t.align == PrintedText::Align::Left ? QRect(t.x, t.y, w, t.height)
                                                    : QRect(t.x + t.width - w, t.y, w, t.height);
    // A clipped text's ink is cut to its box. A right-aligned box is allowed one unit beyond its
    // width.
    if (t.clip)
        ink &=
            QRect(t.x, t.y, t.align == PrintedText::Align::Right ? t.width + 1 : t.width, t.height);
    return ink;
}

// Nothing prints over anything else: not at any column width the chooser allows, not in
// either alignment, not with a large font; the header names the print, not a file path.
TEST_F(PreviewTBTest, TextsNeverPrintOverEachOtherAndTheHeaderNamesThePrint)
{
    // FarmRec.DB has fields 0 Id, 1 Date (labelled) and 2 Title (40 characters, labelled). Only
    // fields 1 and 2 are printed.
    db::TableDef def;
    def.fileName = QStringLiteral("FarmRec.DB");
    const QString date = QStringLiteral("Date");
    const QString title = QStringLiteral("Title");
    def.fields = {db::makeField("Id", db::FieldType::AutoInc),
                  db::makeField(date, db::FieldType::Date, 0, QStringLiteral("วันที่")),
                  db::makeField(title, db::FieldType::Alpha, 40, QStringLiteral("หัวข้อ"))};
    def.keyFieldCount = 1;
    db::Table::createTable(m_folder.file(def.fileName), def);
    db::Table notes;
    // Named by full path with no database name. The header must still show only the file name.
    notes.setTableName(m_folder.file(def.fileName)); // a caller that names the whole path
    notes.open();
    for (int i = 0; i < 3; ++i) {
        notes.append();
        notes.fieldByName(date).setAsDateTime(45000 + i);
        notes.fieldByName(title).setAsString(
            QStringLiteral("ฉีดวัคซีนอหิวาต์สุกรแม่พันธุ์ทั้งฝูงครั้งที่ %1").arg(i));
        notes.post();
    }
    // At 254 dots per inch, one dot is a tenth of a millimetre (25.4 mm per inch / 254), the unit
    // of the printed positions.
    QPdfWriter measure(m_folder.file("measure.pdf"));
    measure.setResolution(254);
    // Every combination of two fonts, two alignments and nine widths, so 36 prints.
    for (const std::optional<QFont> &font :
         {std::optional<QFont>(), std::optional<QFont>(QFont(QString(), 36))}) {
        for (int alignment : {0, 1}) {
            for (int width : {1, 2, 3, 5, 8, 10, 15, 20, 30}) {
                PrintColumnList list;
                qint16 count = 0;
                Global::AddPreviewColumn(list, count, 1, width, QStringLiteral("วันที่"));
                Global::AddPreviewColumn(list, count, 2, width, QStringLiteral("หัวข้อ"));
                TPreviewTB form;
                form.SetPrintTable(notes, list, count);
                form.setAlignmentIndex(alignment);
                if (font)
                    form.setChosenFont(*font);
                // Wide columns raise the over-wide question, which is answered Yes here.
                m_messages.queueAnswer(Answer::Yes); // a wide print
                ASSERT_TRUE(form.PrintButtonClick());
                QFont normalFont = font.value_or(QFont());
                // Built as bold and underlined to match how titles are printed.
                QFont titleFont = normalFont;
                titleFont.setBold(true);
                titleFont.setUnderline(true);
                const QFontMetrics normal(normalFont, &measure);
                const QFontMetrics title(titleFont, &measure);
                for (const auto &page : form.lastPages()) {
                    // The header names the file only, not the full path used to open it.
                    EXPECT_EQ(page.texts.at(2).text, QStringLiteral("FarmRec.DB"));
                    for (int a = 0; a < page.texts.size(); ++a) {
                        // Each pair of texts on a page is compared once.
                        for (int b = a + 1; b < page.texts.size(); ++b) {
                            const QRect one = inkOf(page.texts[a], normal, title);
                            const QRect two = inkOf(page.texts[b], normal, title);
                            EXPECT_FALSE(one.intersects(two))
                                << "width " << width << ", alignment " << alignment << ": \""
                                << page.texts[a].text.toStdString() << "\" over \""
                                << page.texts[b].text.toStdString() << "\"";
                        }
                    }
                }
            }
        }
    }
    // A title of the caller's names the print instead.
    PrintColumnList list;
    qint16 count = 0;
    Global::AddPreviewColumn(list, count, 2, 20, QString());
    TPreviewTB form;
    form.SetPrintTable(notes, list, count);
    // A title set by the caller replaces the file name in header text 2.
    form.SetPrintTitle(QStringLiteral("บันทึกประจำฟาร์ม"));
    ASSERT_TRUE(form.PrintButtonClick());
    EXPECT_EQ(form.lastPages().first().texts.at(2).text, QStringLiteral("บันทึกประจำฟาร์ม"));
}

TEST_F(PreviewTBTest, OrderAndFilterChosenInTheFormArePrintedAndNamed)
{
    struct Case {
        int index;      // line of IndexCB; -1 none
        QString filter; // typed
        int alignment;
        QStringList codes;
        QString pageLine;
    };
    // ByName alone prints P5 to P1. No index with Qty >= 4 keeps key order: P4, P5. ByName with
    // Active AND Name <> 'A' keeps P1, P3 and P5, drops P5 (name A), and orders C before E: P3,
    // P1.
    const Case cases[] = {
        {0,
         "",
         0,
         {"P5", "P4", "P3", "P2", "P1"},
         QStringLiteral("หน้าที่ 1;    เรียงข้อมูลด้วยดัชนีรอง ByName")},
        {-1,
         "Qty >= 4",
         1,
         {"P4", "P5"},
         QStringLiteral("หน้าที่ 1;    เรียงข้อมูลด้วยดัชนีหลัก Code;  กรองข้อมูลด้วยเงือนไข Qty >= 4")},
        {0,
         "Active AND Name <> 'A'",
         0,
         {"P3", "P1"},
         QStringLiteral("หน้าที่ 1;    เรียงข้อมูลด้วยดัชนีรอง ByName;  กรองข้อมูลด้วยเงือนไข "
                        "Active AND Name <> 'A'")},
    };
    for (const Case &c : cases) {
        TPreviewTB form;
        form.SetPrintTable(m_table, m_list, m_count);
        // Index -1 clears the combo, which selects the primary order.
        form.findChild<QComboBox *>("IndexCB")->setCurrentIndex(c.index);
        form.findChild<QLineEdit *>("WhereClauseEd")->setText(c.filter);
        form.setAlignmentIndex(c.alignment);
        // The preview button sends the same pages to the Preview destination.
        ASSERT_TRUE(form.PreviewButtonClick()) << c.filter.toStdString();
        EXPECT_EQ(m_target.lastDestination, TablePrintDestination::Preview);
        QStringList codes;
        const auto &texts = form.lastPages().first().texts;
        EXPECT_EQ(texts.at(4).text, c.pageLine);
        for (const PrintedText &t : texts) {
            // First-column cells sit at x 0. Alignment 1 prints them left-aligned and alignment 0
            // right-aligned.
            if (t.clip && !t.title && t.x == 0) {
                codes << t.text;
                EXPECT_EQ(t.align == PrintedText::Align::Left, c.alignment == 1);
            }
        }
        EXPECT_EQ(codes, c.codes) << c.filter.toStdString();
        form.done(QDialog::Accepted);
        // After done, the caller's table has no index or filter and shows all five records again.
        EXPECT_EQ(m_table.indexName(), "");
        EXPECT_EQ(m_table.filter(), "");
        EXPECT_FALSE(m_table.filtered());
        EXPECT_EQ(m_table.recordCount(), 5);
    }
}

TEST_F(PreviewTBTest, ABadFilterIsRefusedAndNothingIsPrinted)
{
    // An incomplete comparison, an unknown field, a second statement after a semicolon, and
    // parentheses that close before they open.
    const QString texts[] = {"Qty >", "NoSuchField = 1", "Name = 'x'; DROP TABLE Product",
                             "1=1) OR (1=1"};
    for (const QString &text : texts) {
        // Messages are cleared on each pass, so each text must produce exactly one error.
        m_messages.clear();
        TPreviewTB form;
        form.SetPrintTable(m_table, m_list, m_count);
        form.findChild<QLineEdit *>("WhereClauseEd")->setText(text);
        // Refused before printing: the target's runs stay 0 and one error starting with the
        // refusal text is shown.
        EXPECT_FALSE(form.PrintButtonClick()) << text.toStdString();
        EXPECT_EQ(m_target.runs, 0);
        ASSERT_EQ(m_messages.shown().size(), 1u);
        EXPECT_EQ(m_messages.shown().front().kind, MessageKind::Error);
        EXPECT_TRUE(
            m_messages.shown().front().text.startsWith(QStringLiteral("เงื่อนไขกรองข้อมูลไม่ถูกต้องครับ")));
        form.done(QDialog::Rejected);
    }
    // A refused filter never reaches the caller's table.
    EXPECT_EQ(m_table.recordCount(), 5);
    EXPECT_EQ(m_table.filter(), "");
}

TEST_F(PreviewTBTest, AnOverWidePrintAsksFirst)
{
    struct Case {
        int paperWidth;
        std::optional<Answer> answer; // none: not asked
        bool printed;
    };
    // 20 tenths of an inch print 508 tenths of a millimetre.
    const Case cases[] = {
        {508, std::nullopt, true}, {507, Answer::No, false}, {507, Answer::Yes, true}};
    for (const Case &c : cases) {
        m_messages.clear();
        // The target is shared across cases, so its paper width and run count are set for each
        // case.
        m_target.m_paperWidth = c.paperWidth;
        m_target.runs = 0;
        if (c.answer)
            m_messages.queueAnswer(*c.answer);
        TPreviewTB form;
        form.SetPrintTable(m_table, m_list, m_count);
        EXPECT_EQ(form.PrintButtonClick(), c.printed) << c.paperWidth;
        EXPECT_EQ(m_target.runs, c.printed ? 1 : 0);
        if (c.answer) {
            ASSERT_EQ(m_messages.shown().size(), 1u);
            EXPECT_EQ(m_messages.shown().front().kind, MessageKind::Warning);
            EXPECT_EQ(m_messages.shown().front().buttons, Buttons::YesNo);
            EXPECT_EQ(m_messages.shown().front().text,
                      QStringLiteral("รายงานกว้างกว่าหน้ากระดาษ ยืนยันที่จะพิมพ์ใช่ไหม ?"));
            // The question comes with one warning beep.
            EXPECT_EQ(m_messages.beeps(), std::vector<Beep>{Beep::Warning});
        } else {
            EXPECT_TRUE(m_messages.shown().empty());
        }
        form.done(QDialog::Accepted);
    }
}

TEST_F(PreviewTBTest, AnEmptyTableOrColumnListStillPrintsTheHeader)
{
    // With no columns, only the five header texts are printed.
    m_form.SetPrintTable(m_table, PrintColumnList(), 0);
    ASSERT_TRUE(m_form.PrintButtonClick());
    ASSERT_EQ(m_form.lastPages().size(), 1);
    EXPECT_EQ(m_form.lastPages().first().texts.size(), 5); // header lines, no cells
    m_form.done(QDialog::Accepted);

    // With no records, only the two column titles appear among the clipped texts, and there are no
    // cells.
    m_table.emptyTable();
    TPreviewTB form;
    form.SetPrintTable(m_table, m_list, m_count);
    ASSERT_TRUE(form.PrintButtonClick());
    ASSERT_EQ(form.lastPages().size(), 1);
    int titles = 0, cells = 0;
    for (const PrintedText &t : form.lastPages().first().texts)
        (t.title ? titles : cells) += t.clip ? 1 : 0;
    EXPECT_EQ(titles, 2);
    EXPECT_EQ(cells, 0);
}

TEST_F(PreviewTBTest, AbortStopsBeforeTheNextRecord)
{
    m_form.SetPrintTable(m_table, m_list, m_count);
    // The zero-delay click fires once the print loop processes events. Abort stops printing before
    // any record, but PrintButtonClick still returns true.
    QTimer::singleShot(0, child<QPushButton>("AbortButton"), &QPushButton::click);
    ASSERT_TRUE(m_form.PrintButtonClick());
    EXPECT_TRUE(printedRows().isEmpty());
    EXPECT_FALSE(child<QPushButton>("AbortButton")->isEnabled());
}

// Whatever the user did, the caller gets its table back as it was.
TEST_F(PreviewTBTest, TheCallersTableStateComesBack)
{
    // The caller's state: open or closed, index by name or by field names, filter text, filtered
    // flag, and whether the form's order and filter are locked.
    struct Case {
        bool open;
        QString index, fields, filter;
        bool filtered;
        bool locked;
    };
    const Case cases[] = {
        {true, "ByName", "", "Qty > 1", true, false},
        {true, "", "", "", false, false},
        {true, "", "Name", "Qty < 5", false, false},
        {false, "ByName", "", "Qty > 1", true, false},
        {false, "", "", "", false, false},
        {true, "", "Name", "Qty > 1", true, true},
    };
    for (const Case &c : cases) {
        if (!m_table.isOpen())
            m_table.open();
        // The index is set by field names or by name, one or the other.
        if (!c.fields.isEmpty())
            m_table.setIndexFieldNames(c.fields);
        else
            m_table.setIndexName(c.index);
        m_table.setFilter(c.filter);
        m_table.setFiltered(c.filtered);
        QString current;
        if (c.open) {
            // The cursor is left on the last record to check that the form brings it back.
            m_table.last();
            current = m_table.fieldByName("Code").asString();
        } else {
            // A closed table is opened by SetPrintTable and must be closed again after done.
            m_table.close();
        }
        {
            TPreviewTB form;
            form.SetPrintTable(m_table, m_list, m_count);
            EXPECT_TRUE(m_table.isOpen());
            if (c.locked) {
                // Locked, the print keeps the caller's order by Name and filter Qty > 1. Records
                // P2 to P5 pass, giving 5 header texts + 2 titles + 4 rows × 2 cells = 15.
                form.LockFilterAndIndex();
            } else {
                // Unlocked, the form's order is changed (ByName when the caller had none, primary
                // otherwise) and the filter becomes Qty = 3. Neither may stay on the caller's
                // table.
                form.findChild<QComboBox *>("IndexCB")->setCurrentIndex(c.index.isEmpty() ? 0 : -1);
                form.findChild<QLineEdit *>("WhereClauseEd")->setText("Qty = 3");
            }
            ASSERT_TRUE(form.PrintButtonClick());
            if (c.locked) {
                EXPECT_EQ(form.lastPages().first().texts.at(4).text,
                          QStringLiteral("หน้าที่ 1;    เรียงข้อมูลด้วยดัชนีหลัก Name;  "
                                         "กรองข้อมูลด้วยเงือนไข Qty > 1"));
                EXPECT_EQ(form.lastPages().first().texts.size(), 5 + 2 + 2 * 4);
            }
            // Printing leaves the cursor on the record it was on (where the filter keeps it).
            if (c.open && c.locked) {
                EXPECT_EQ(m_table.fieldByName("Code").asString(), current);
            }
            form.done(QDialog::Accepted);
        }
        // After done, the open state, index, index field names, filter, filtered flag and, for an
        // open table, the cursor record are all as the caller left them.
        EXPECT_EQ(m_table.isOpen(), c.open);
        if (!m_table.isOpen())
            m_table.open();
        EXPECT_EQ(m_table.indexName(), c.index);
        EXPECT_EQ(m_table.indexFieldNames(), c.fields);
        EXPECT_EQ(m_table.filter(), c.filter);
        EXPECT_EQ(m_table.filtered(), c.filtered);
        if (c.open) {
            EXPECT_EQ(m_table.fieldByName("Code").asString(), current);
        }
    }
}

TEST_F(PreviewTBTest, ATableFilteredByItsOwnHandlerStaysFiltered)
{
    // A filter handler keeps only Active records (P1, P3 and P5), so three rows print and the
    // table stays filtered after done.
    m_table.setOnFilterRecord([](db::Table &t) { return t.fieldByName("Active").asBoolean(); });
    m_table.setFiltered(true);
    m_form.SetPrintTable(m_table, m_list, m_count);
    ASSERT_TRUE(m_form.PrintButtonClick());
    EXPECT_EQ(printedRows().size(), 3);
    m_form.done(QDialog::Accepted);
    EXPECT_TRUE(m_table.filtered());
}

TEST_F(PreviewTBTest, SetPrintIndexOrdersTheTableAndRefusesUnknownNames)
{
    m_form.SetPrintTable(m_table, m_list, m_count);
    // Index names match without regard to case: "byname" selects ByName, so the print starts with
    // P5 (name A). An unknown name gives one error. After done, the caller's empty index name
    // comes back.
    m_form.SetPrintIndex("byname");
    EXPECT_EQ(child<QComboBox>("IndexCB")->currentData().toString(), "ByName");
    EXPECT_EQ(m_table.indexName().toLower(), "byname");
    ASSERT_TRUE(m_form.PrintButtonClick());
    EXPECT_EQ(printedRows().first().first(), "P5");
    m_form.SetPrintIndex("Nothing");
    ASSERT_EQ(m_messages.shown().size(), 1u);
    EXPECT_EQ(m_messages.shown().front().kind, MessageKind::Error);
    m_form.done(QDialog::Accepted);
    EXPECT_EQ(m_table.indexName(), "");
}

class SetFieldTest : public PreviewTBTest {
protected:
    // Texts of the named list widget, top to bottom.
    static QStringList lines(TSetField &f, const char *list)
    {
        QStringList texts;
        auto *w = f.findChild<QListWidget *>(list);
        for (int i = 0; i < w->count(); ++i)
            texts << w->item(i)->text();
        return texts;
    }
    // Sets the row, then calls the list's click handler the way a user's click would.
    static void select(TSetField &f, const char *list, int row)
    {
        f.findChild<QListWidget *>(list)->setCurrentRow(row);
        if (QByteArray(list) == "AllList")
            f.AllListClick();
        else
            f.PrintListClick();
    }
};

TEST_F(SetFieldTest, TheChooserOffersTheFieldsNotChosenWithDefaults)
{
    m_form.SetPrintTable(m_table, m_list, m_count);
    bool ran = false;
    // The callback receives the open chooser. Its return value keeps the changes (true) or
    // discards them (false).
    m_form.ChooseColumns([&](TSetField &f) {
        ran = true;
        EXPECT_EQ(f.windowTitle(), QStringLiteral("ตั้งคอลลัมน์"));
        // Lines read as "field  (title)" with two spaces. Active's title is empty.
        EXPECT_EQ(lines(f, "PrintList"),
                  (QStringList{QStringLiteral("Code  (รหัส)"), "Active  ()"}));
        // Fields not chosen come with default titles (label or field name) and default widths:
        // Name 20 and Qty 5. The lists are read from index 1.
        EXPECT_EQ(lines(f, "AllList"),
                  (QStringList{QStringLiteral("Name  (ชื่อสินค้า)"), "Qty  (Qty)"}));
        EXPECT_EQ(f.otherCount(), 2);
        EXPECT_EQ(f.otherList()[1].Width, 20);
        EXPECT_EQ(f.otherList()[1].Title, QStringLiteral("ชื่อสินค้า"));
        EXPECT_EQ(f.otherList()[2].Width, 5);
        // Add and Del stay disabled until something is selected.
        EXPECT_FALSE(f.findChild<QPushButton *>("AddFieldButton")->isEnabled());
        EXPECT_FALSE(f.findChild<QPushButton *>("DelFieldButton")->isEnabled());
        return false;
    });
    EXPECT_TRUE(ran);
}

TEST_F(SetFieldTest, MovesInsertBeforeTheSelectedLineOrAtTheEnd)
{
    m_form.SetPrintTable(m_table, m_list, m_count);
    m_form.ChooseColumns([&](TSetField &f) {
        // Nothing selected: the buttons do nothing.
        f.AddFieldButtonClick();
        f.DelFieldButtonClick();
        EXPECT_EQ(f.chosenCount(), 2);
        // Qty before the selected Active.
        select(f, "PrintList", 1);
        // With Active (row 1) selected in PrintList and Qty (row 1) in AllList, Add inserts Qty
        // before Active, giving field indexes 0, 2, 3.
        select(f, "AllList", 1);
        EXPECT_TRUE(f.findChild<QPushButton *>("AddFieldButton")->isEnabled());
        EXPECT_FALSE(f.findChild<QPushButton *>("DelFieldButton")->isEnabled());
        f.AddFieldButtonClick();
        EXPECT_EQ(lines(f, "PrintList"),
                  (QStringList{QStringLiteral("Code  (รหัส)"), "Qty  (Qty)", "Active  ()"}));
        EXPECT_EQ(f.chosenCount(), 3);
        EXPECT_EQ(f.chosenList()[2].FieldIndex, 2);
        EXPECT_EQ(f.chosenList()[3].FieldIndex, 3);
        // Code back to the end of the other list.
        select(f, "PrintList", 0);
        // A removed column goes to the end of the other list, so Code becomes its entry 2.
        f.DelFieldButtonClick();
        EXPECT_EQ(f.chosenCount(), 2);
        EXPECT_EQ(f.otherCount(), 2);
        EXPECT_EQ(f.otherList()[2].FieldIndex, 0);
        EXPECT_EQ(lines(f, "AllList").last(), QStringLiteral("Code  (รหัส)"));
        return true;
    });
    // The callback returned true, so the form keeps Qty (field 2) and Active (field 3).
    EXPECT_EQ(m_form.columnCount(), 2);
    EXPECT_EQ(m_form.columns()[1].FieldIndex, 2);
    EXPECT_EQ(m_form.columns()[2].FieldIndex, 3);
    // A second opening offers only the fields left out by the first.
    m_form.ChooseColumns([&](TSetField &f) {
        // A second opening offers only the fields not chosen: Code and Name.
        EXPECT_EQ(lines(f, "AllList"),
                  (QStringList{QStringLiteral("Code  (รหัส)"), QStringLiteral("Name  (ชื่อสินค้า)")}));
        return false;
    });
    auto *fields = child<QListWidget>("FieldListLb");
    // In the form's field list, bold follows the new choice: Code is no longer chosen and Qty is.
    EXPECT_FALSE(fields->item(0)->font().bold());
    EXPECT_TRUE(fields->item(2)->font().bold());
}

TEST_F(SetFieldTest, WidthAndTitleOfTheSelectedColumnCancelChangesNothing)
{
    m_form.SetPrintTable(m_table, m_list, m_count);
    // Edits the first column, then returns ok to keep the edits or discard them.
    auto edit = [&](bool ok) {
        m_form.ChooseColumns([&](TSetField &f) {
            auto *width = f.findChild<QSpinBox *>("ColWidth");
            auto *name = f.findChild<QLineEdit *>("ColName");
            EXPECT_EQ(width->minimum(), 1);
            EXPECT_EQ(width->maximum(), 30);
            // No selection: nothing stored.
            width->setValue(25);
            // With no row selected, the width exit stores nothing and column 1 keeps width 10.
            f.ColWidthExit();
            EXPECT_EQ(f.chosenList()[1].Width, 10);
            select(f, "PrintList", 0);
            // Selecting a row loads its width and title into the editors.
            EXPECT_EQ(width->value(), 10);
            EXPECT_EQ(name->text(), QStringLiteral("รหัส"));
            width->setValue(25);
            f.ColWidthExit();
            name->setText("");
            f.ColNameExit(); // empty: kept
            EXPECT_EQ(f.chosenList()[1].Title, QStringLiteral("รหัส"));
            // Titles are cut to 20 characters: the 26 letters keep "a" to "t".
            name->setText("abcdefghijklmnopqrstuvwxyz");
            f.ColNameExit();
            EXPECT_EQ(f.chosenList()[1].Title, "abcdefghijklmnopqrst");
            EXPECT_EQ(f.chosenList()[1].Width, 25);
            return ok;
        });
    };
    // Discarding leaves width 10 and the original title. Keeping applies 25 and the cut title.
    edit(false);
    EXPECT_EQ(m_form.columns()[1].Width, 10);
    EXPECT_EQ(m_form.columns()[1].Title, QStringLiteral("รหัส"));
    edit(true);
    EXPECT_EQ(m_form.columns()[1].Width, 25);
    EXPECT_EQ(m_form.columns()[1].Title, "abcdefghijklmnopqrst");
}

} // namespace
