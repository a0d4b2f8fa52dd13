/*
 * Tests a date edit bound to a table field: it shows the current row's date, writes a typed or
 * stepped date into the field when focus leaves or when the table posts, and brings back the
 * stored value on Esc, cancel, a refused text or a read-only source. Each test starts on the first
 * of the fixture's three rows. The edit sits on a shown, active dialog, so focus changes send real
 * focus events. Typing goes through the type helper, which enters the control by keyboard, and
 * leaving moves focus to the second edit. Messages are collected by a scripted message scope and
 * never shown.
 */
#include "core/forms/jxdbdateedit.h"
#include "core/scriptedmessages.h"
#include "core/zqdate.h"
#include "db/table.h"

#include "testsupport/testsupport.h"

#include "datefixture.h"

#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace core;

namespace {

using testfixture::d;

// Builds one field definition for the test table; only the Alpha field uses a size, the others
// keep 0.
db::FieldDef field(const QString &name, db::FieldType type, int size = 0)
{
    db::FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    return f;
}

// Three sows with a birth date (the second has none), a date edit bound to "Born" on a
// shown, active form with a second edit to leave it for.
class DBDateEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::TableDef def;
        def.fileName = QStringLiteral("Sows.DB");
        def.fields = {field(QStringLiteral("ID"), db::FieldType::Long),
                      field(QStringLiteral("Born"), db::FieldType::Date),
                      field(QStringLiteral("Note"), db::FieldType::Alpha, 20),
                      field(QStringLiteral("Small"), db::FieldType::Short)};
        def.keyFieldCount = 1;
        // The table file is created in the temporary folder, then opened with the folder as
        // database name and the file as table name.
        db::Table::createTable(m_folder.file(def.fileName), def);
        m_table.setDatabaseName(m_folder.path());
        m_table.setTableName(def.fileName);
        m_table.open();
        // A zero entry means no date, so row 2 is posted with a null Born field.
        const double born[] = {d(2024, 1, 5), 0, d(2024, 3, 10)};
        for (int id = 1; id <= 3; ++id) {
            m_table.append();
            m_table.fieldByName(QStringLiteral("ID")).setAsInteger(id);
            if (born[id - 1] != 0)
                m_table.fieldByName(QStringLiteral("Born")).setAsDateTime(born[id - 1]);
            m_table.post();
        }
        // Going back to row 1 makes every test start with 5 Jan 2024 in the edit.
        m_table.first();

        auto *layout = new QVBoxLayout(&m_form);
        m_edit = new TjxDBDateEdit(&m_form);
        m_other = new QLineEdit(&m_form);
        layout->addWidget(m_edit);
        layout->addWidget(m_other);
        m_edit->setDataSource(&m_table);
        m_edit->setDataField(QStringLiteral("Born"));
        m_form.show();
        // Focus-in and focus-out events are only sent to widgets of an active window, so the focus
        // changes in the tests need this.
        QApplication::setActiveWindow(&m_form);
        QCoreApplication::processEvents();
    }

    // Focusing the other edit and then this one with a Tab reason makes this a fresh keyboard
    // entry. Select-all and Delete clear the text by key, and insert then adds the new text as
    // typing would, so the control counts as modified.
    void type(const QString &text)
    {
        m_other->setFocus(Qt::TabFocusReason);
        m_edit->setFocus(Qt::TabFocusReason);
        m_edit->selectAll();
        QTest::keyClick(m_edit, Qt::Key_Delete);
        m_edit->insert(text);
    }

    void leave() { m_other->setFocus(Qt::TabFocusReason); }

    // Reads the raw value of Born in the current record, a null QVariant when the row has no date.
    QVariant born() { return m_table.fieldByName(QStringLiteral("Born")).value(); }

    ScriptedMessageScope m_messages;
    testsupport::TempFolder m_folder;
    db::Table m_table;
    QDialog m_form;
    TjxDBDateEdit *m_edit = nullptr;
    QLineEdit *m_other = nullptr;
};

TEST_F(DBDateEditTest, FollowsTheCurrentRow)
{
    // Row 1 holds 5 Jan 2024, shown with the Buddhist year 2024 + 543 = 2567.
    EXPECT_EQ(m_edit->text(), QStringLiteral("5 มกราคม 2567"));
    m_table.next();
    EXPECT_TRUE(m_edit->text().isEmpty()) << "an empty field";
    m_table.next();
    EXPECT_EQ(m_edit->text(), QStringLiteral("10 มีนาคม 2567"));
    m_table.first();
    EXPECT_EQ(m_edit->text(), QStringLiteral("5 มกราคม 2567"));
    // Moving between rows only reloads the text and never counts as a user change.
    EXPECT_FALSE(m_edit->Modified());
}

TEST_F(DBDateEditTest, AnUnboundControlShowsNothing)
{
    TjxDBDateEdit unbound;
    EXPECT_TRUE(unbound.text().isEmpty());
    unbound.setDataSource(&m_table);
    EXPECT_TRUE(unbound.text().isEmpty()) << "no field named";
    // Naming a field the table lacks empties the text of an edit that was already showing a date.
    m_edit->setDataField(QStringLiteral("NoSuchField"));
    EXPECT_TRUE(m_edit->text().isEmpty());
}

TEST_F(DBDateEditTest, LeavingWritesTheTypedDateAndPostKeepsIt)
{
    // "+1" on row 1 is taken relative to the shown date, giving 6 Jan 2024.
    type(QStringLiteral("+1"));
    leave();
    EXPECT_EQ(m_edit->text(), QStringLiteral("6 มกราคม 2567"));
    // The write on leaving puts the table into Edit, and the record stays unposted until post is
    // called.
    EXPECT_EQ(m_table.state(), db::TableState::Edit);
    EXPECT_EQ(born().toDouble(), d(2024, 1, 6));
    m_table.post();
    // Moving away and back rereads the posted record from the table.
    m_table.last();
    m_table.first();
    EXPECT_EQ(born().toDouble(), d(2024, 1, 6));
    EXPECT_EQ(m_edit->text(), QStringLiteral("6 มกราคม 2567"));
    EXPECT_TRUE(m_messages.shown().empty());
}

TEST_F(DBDateEditTest, APostWithoutLeavingTakesTheTypedDate)
{
    // A toolbar button or a menu posts while the focus stays in the control.
    struct Case {
        const char *name;
        std::function<void()> start;
        QString typed;
        double born;
        QStringList messages;
    };
    // The cases run in order on row 1 and share it. The refused case expects 2 Feb 2024, which the
    // editing case posted just before: "29/2/66" is year 2566 = 2023, which has no 29 February.
    const QList<Case> cases = {
        {"browsing", [] {}, QStringLiteral("1/2/67"), d(2024, 2, 1), {}},
        {"editing", [&] { m_table.edit(); }, QStringLiteral("2/2/67"), d(2024, 2, 2), {}},
        {"a refused text",
         [&] { m_table.edit(); },
         QStringLiteral("29/2/66"),
         d(2024, 2, 2),
         {QStringLiteral("รูปแบบวันที่ไม่ถูกต้อง")}},
        {"a new record",
         [&] {
             // ID is the single key field, so the appended row gets 4; after the loop it is the
             // last row, making four records.
             m_table.append();
             m_table.fieldByName(QStringLiteral("ID")).setAsInteger(4);
         },
         QStringLiteral("3/2/67"),
         d(2024, 2, 3),
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_table.first();
        m_messages.clear();
        c.start();
        type(c.typed);
        m_table.post();
        // Post ends in Browse in every case, including the one whose typed text was refused.
        EXPECT_EQ(m_table.state(), db::TableState::Browse);
        EXPECT_EQ(born().toDouble(), c.born);
        EXPECT_EQ(m_messages.shownTexts(), c.messages);
    }
    m_table.last();
    EXPECT_EQ(m_table.fieldByName(QStringLiteral("ID")).asInteger(), 4);
    EXPECT_EQ(m_table.recordCount(), 4);
}

TEST_F(DBDateEditTest, SteppedDateIsWrittenToo)
{
    m_table.next(); // no date yet: steps from the last good date
    // Row 3 holds 10 Mar 2024; PageDown steps it one month to 10 Apr 2024.
    m_table.next();
    m_edit->setFocus();
    QTest::keyClick(m_edit, Qt::Key_PageDown);
    leave();
    m_table.post();
    EXPECT_EQ(born().toDouble(), d(2024, 4, 10));
}

TEST_F(DBDateEditTest, AnEmptiedTextClearsTheField)
{
    // An empty string leaves the text blank after Delete, so leaving writes a null into the field.
    type(QString());
    leave();
    m_table.post();
    EXPECT_TRUE(m_table.fieldByName(QStringLiteral("Born")).isNull());
    EXPECT_TRUE(m_edit->text().isEmpty());
}

TEST_F(DBDateEditTest, LeavingWithoutAChangeLeavesTheTableBrowsing)
{
    // Entering and leaving without typing must not put the table into Edit.
    m_edit->setFocus(Qt::TabFocusReason);
    leave();
    EXPECT_EQ(m_table.state(), db::TableState::Browse);
}

TEST_F(DBDateEditTest, ARefusedTextWritesNothing)
{
    // 2566 is 2023, a year without 29 February. The date is refused, one message appears, focus
    // stays in the edit, the stored text comes back and the table stays browsing.
    type(QStringLiteral("29/2/66"));
    leave();
    EXPECT_EQ(m_messages.shownTexts(), QStringList{QStringLiteral("รูปแบบวันที่ไม่ถูกต้อง")});
    EXPECT_TRUE(m_edit->hasFocus());
    EXPECT_EQ(m_edit->text(), QStringLiteral("5 มกราคม 2567"));
    EXPECT_EQ(m_table.state(), db::TableState::Browse);
    EXPECT_EQ(born().toDouble(), d(2024, 1, 5));
}

TEST_F(DBDateEditTest, EscBringsTheFieldBackAndStaysInTheForm)
{
    // Counts rejected to prove that the edit takes Esc and the dialog does not close.
    QSignalSpy rejected(&m_form, &QDialog::rejected);
    type(QStringLiteral("1/2/67"));
    QTest::keyClick(m_edit, Qt::Key_Escape);
    EXPECT_EQ(m_edit->text(), QStringLiteral("5 มกราคม 2567"));
    // After Esc the whole restored text is selected.
    EXPECT_EQ(m_edit->selectedText(), m_edit->text());
    EXPECT_FALSE(m_edit->Modified());
    EXPECT_EQ(rejected.count(), 0);
}

TEST_F(DBDateEditTest, CancelShowsTheStoredValueAgain)
{
    type(QStringLiteral("1/2/67"));
    leave();
    // Cancel drops the Edit state opened by leaving, and the edit shows the stored date again.
    m_table.cancel();
    EXPECT_EQ(m_edit->text(), QStringLiteral("5 มกราคม 2567"));
    EXPECT_EQ(born().toDouble(), d(2024, 1, 5));
}

TEST_F(DBDateEditTest, TypingSurvivesAChangeOfAnotherField)
{
    type(QStringLiteral("1/2/67"));
    // Changing another field of the record must not replace text that is typed but not yet
    // written.
    m_table.edit();
    m_table.fieldByName(QStringLiteral("Note")).setAsString(QStringLiteral("x"));
    EXPECT_EQ(m_edit->text(), QStringLiteral("1/2/67"));
    leave();
    m_table.post();
    EXPECT_EQ(born().toDouble(), d(2024, 2, 1));

    // A change of the bound field itself is shown.
    m_table.edit();
    m_table.fieldByName(QStringLiteral("Born")).setAsDateTime(d(2024, 7, 7));
    EXPECT_EQ(m_edit->text(), QStringLiteral("7 กรกฎาคม 2567"));
}

TEST_F(DBDateEditTest, ReadOnlyControlTakesNoKeysAndRunsNoExit)
{
    // With the control read-only, the typed digits and PageDown are ignored, leaving emits no
    // OnExit and the table stays browsing.
    m_edit->setReadOnly(true);
    QSignalSpy exits(m_edit, &TjxEdit::OnExit);
    m_edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(m_edit, "12");
    QTest::keyClick(m_edit, Qt::Key_PageDown);
    leave();
    EXPECT_EQ(m_edit->text(), QStringLiteral("5 มกราคม 2567"));
    EXPECT_EQ(exits.count(), 0);
    EXPECT_EQ(m_table.state(), db::TableState::Browse);
}

TEST_F(DBDateEditTest, AReadOnlyTableShowsTheFieldAgain)
{
    // A second table object opens the same file read-only. Leaving cannot write there, so the edit
    // shows the field's value again.
    db::Table readOnly;
    readOnly.setDatabaseName(m_folder.path());
    readOnly.setTableName(QStringLiteral("Sows.DB"));
    readOnly.setReadOnly(true);
    readOnly.open();
    m_edit->setDataSource(&readOnly);
    type(QStringLiteral("1/2/67"));
    leave();
    EXPECT_EQ(m_edit->text(), QStringLiteral("5 มกราคม 2567"));
    EXPECT_EQ(readOnly.state(), db::TableState::Browse);
    // Clears the binding before readOnly goes out of scope at the end of the test.
    m_edit->setDataSource(nullptr);
}

TEST_F(DBDateEditTest, AFieldThatRefusesTheValueSaysSo)
{
    // A date does not fit a 16-bit number field.
    m_edit->setDataField(QStringLiteral("Small"));
    // The typed date is valid but Small cannot hold it, so the write fails with an error message.
    type(QStringLiteral("5/1/67"));
    leave();
    EXPECT_EQ(m_messages.shownTexts(), QStringList{QStringLiteral("ผิดผลาด")});
    EXPECT_TRUE(m_edit->text().isEmpty()) << "the field's value (none) again";
}

} // namespace
