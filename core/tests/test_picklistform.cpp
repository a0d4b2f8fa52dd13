/*
 * Tests the pick list, a dialog that lists one field of an open table so the user can choose a
 * value. PickFromTable warns and returns an empty text when the table has no records. Otherwise
 * TPickList opens on the requested start value, and moving its current row moves the table's
 * cursor with it. Return, keypad Enter and Left pick the current row. Escape and close cancel only
 * when the request allows it; otherwise each attempt shows a refusal with a warning beep. Typing
 * in the search box jumps to a key, while typing in the list only beeps. ScriptedMessageScope
 * records the messages and beeps and holds queued answers.
 */
#include "core/forms/onscreen.h"
#include "core/forms/picklistform.h"
#include "core/scriptedmessages.h"
#include "db/table.h"

#include "testsupport/testsupport.h"

#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <QDialog>
#include <QScreen>
#include <QApplication>
#include <gtest/gtest.h>

using namespace core;

namespace {

using db::makeField;

// A small table of codes and names, primary key on Code (so the nearest-key search of
// the search box runs on the listed field).
class PickListTest : public ::testing::Test {
protected:
    // Creates an empty Pick.DB for each test. Code is the primary key (keyFieldCount 1), and
    // ByName is a case-insensitive secondary index. Records are added only by fill().
    void SetUp() override
    {
        db::TableDef def;
        def.fileName = QStringLiteral("Pick.DB");
        def.fields = {makeField(QStringLiteral("Code"), db::FieldType::Alpha, 10),
                      makeField(QStringLiteral("Name"), db::FieldType::Alpha, 30)};
        def.keyFieldCount = 1;
        def.indexes = {
            {QStringLiteral("ByName"), {QStringLiteral("Name")}, db::IndexOption::CaseInsensitive}};
        db::Table::createTable(m_folder.file(def.fileName), def);
        m_table.setDatabaseName(m_folder.path());
        m_table.setTableName(def.fileName);
        m_table.open();
    }

    // Five codes that sort by key as "10", "30", "50", "70", "Apple". The cursor ends on "10"
    // through first().
    void fill()
    {
        const QStringList codes{"10", "30", "50", "70", "Apple"};
        for (const QString &code : codes) {
            m_table.append();
            m_table.fieldByName(QStringLiteral("Code")).setAsString(code);
            m_table.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("ชื่อ") + code);
            m_table.post();
        }
        m_table.first();
    }

    // Asks for the dialog at left 10, top 20, 200 wide and 220 high, listing Code. canCancel
    // decides whether Escape and close may leave without a pick. exactCase makes matching of the
    // start value case-sensitive.
    PickRequest request(const QString &value, bool canCancel, bool exactCase = false)
    {
        PickRequest r;
        r.left = 10;
        r.top = 20;
        r.width = 200;
        r.height = 220;
        r.fieldName = QStringLiteral("Code");
        r.table = &m_table;
        r.value = value;
        r.canCancel = canCancel;
        r.exactCase = exactCase;
        return r;
    }

    // The controls are found by their object names, so these tests depend on the names LookupList
    // and SearchEd.
    static QListView *list(TPickList &f)
    {
        return f.findChild<QListView *>(QStringLiteral("LookupList"));
    }
    static QLineEdit *search(TPickList &f)
    {
        return f.findChild<QLineEdit *>(QStringLiteral("SearchEd"));
    }
    // currentText reads the list's current row and tableCode reads the table's cursor. Comparing
    // the two shows they move together.
    static QString currentText(TPickList &f) { return list(f)->currentIndex().data().toString(); }
    QString tableCode() { return m_table.fieldByName(QStringLiteral("Code")).asString(); }

    testsupport::TempFolder m_folder;
    db::Table m_table;
    ScriptedMessageScope m_script;
};

TEST_F(PickListTest, EmptyTableWarnsNamingTheFieldAndDoesNotOpen)
{
    // The table is empty, so no list opens and the queued pick is never used (pendingPicks stays
    // 1).
    m_script.queuePick(QStringLiteral("x"));
    EXPECT_TRUE(PickFromTable(request(QStringLiteral("10"), true)).isEmpty());
    EXPECT_EQ(m_script.shownTexts(),
              QStringList{QStringLiteral("ไม่มีข้อมูลในฟิลด์ Code ให้เลือกครับ !!!")});
    EXPECT_EQ(m_script.beeps(), std::vector<Beep>{Beep::Warning});
    EXPECT_EQ(m_script.pendingPicks(), 1);
}

TEST_F(PickListTest, OpensOnTheValueWithTheNamedControlsAndPlace)
{
    fill();
    // Built directly rather than through PickFromTable, so the open form's controls can be
    // inspected.
    TPickList form(request(QStringLiteral("50"), true));
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral(": ตัวเลือก")));
    ASSERT_NE(list(form), nullptr);
    ASSERT_NE(search(form), nullptr);
    // All five records are listed, and the list, the search text and the table cursor all start on
    // the requested "50".
    EXPECT_EQ(list(form)->model()->rowCount(), 5);
    EXPECT_EQ(search(form)->text(), QStringLiteral("50"));
    EXPECT_EQ(currentText(form), QStringLiteral("50"));
    EXPECT_EQ(tableCode(), QStringLiteral("50"));
    // With no owner, the requested rectangle is used as the exact geometry.
    EXPECT_EQ(form.geometry(), QRect(10, 20, 200, 220));
    // The list takes 194 of the dialog's 200 pixels of width.
    EXPECT_EQ(list(form)->width(), 194);
    // Below the search edit and the field's name, down to where the caller's height ends.
    EXPECT_EQ(list(form)->geometry().bottom(), 30 + 175 - 1);
    // No text is picked until the user accepts a row.
    EXPECT_TRUE(form.pickedText().isEmpty());
}

// Opened from a form, the list's place counts from the form, so it opens over it, and
// stays whole on the screen.
TEST_F(PickListTest, OpensOverTheFormThatAsked)
{
    fill();
    QDialog owner;
    owner.setGeometry(300, 200, 500, 400);
    owner.show();
    // The owner is made the active window, and its events are processed, so OwnerWindow() returns
    // it.
    QApplication::setActiveWindow(&owner);
    QCoreApplication::processEvents();
    ASSERT_EQ(OwnerWindow(), &owner);
    {
        // With an owner, left and top are offsets from the owner's top-left corner, here shifted
        // by (10, 20).
        TPickList form(request(QStringLiteral("50"), true), OwnerWindow());
        EXPECT_EQ(form.geometry().topLeft(), owner.geometry().topLeft() + QPoint(10, 20));
    }
    // An offset of (2000, 2000) from the owner would place the list off the screen. The form is
    // moved so its whole rectangle lies in the screen's available geometry.
    PickRequest far = request(QStringLiteral("50"), true);
    far.left = 2000;
    far.top = 2000;
    TPickList form(far, &owner);
    const QRect screen = owner.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(QRect(form.pos(), form.size())))
        << form.pos().x() << "," << form.pos().y();
}

// Whether the start value must match case exactly, and the row the list is then expected to open
// on.
struct CaseMatch {
    bool exactCase;
    const char *expectedRow;
};

class PickListCase : public PickListTest, public ::testing::WithParamInterface<CaseMatch> {};

TEST_P(PickListCase, StartValueIsLocatedWithTheAskedCaseRule)
{
    fill();
    m_table.first(); // "10"
    // "apple" matches "Apple" only without exact case. With exact case nothing matches, so the
    // list stays on the table's current "10".
    TPickList form(request(QStringLiteral("apple"), true, GetParam().exactCase));
    EXPECT_EQ(currentText(form), QString::fromUtf8(GetParam().expectedRow));
}

INSTANTIATE_TEST_SUITE_P(PickList, PickListCase,
                         ::testing::Values(CaseMatch{false, "Apple"}, CaseMatch{true, "10"}));

struct PickKey {
    const char *name;
    Qt::Key key;
};

class PickListKey : public PickListTest, public ::testing::WithParamInterface<PickKey> {};

TEST_P(PickListKey, PicksTheCurrentRowAndLeavesTheTableOnIt)
{
    fill();
    // canCancel is false, but accepting a row is still allowed.
    TPickList form(request(QStringLiteral("30"), false));
    form.show();
    // Return and Left both accept the current row. The dialog closes as Accepted, the table stays
    // on "30", and no message is shown.
    QTest::keyClick(list(form), GetParam().key);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.pickedText(), QStringLiteral("30"));
    EXPECT_EQ(tableCode(), QStringLiteral("30"));
    EXPECT_TRUE(m_script.shown().empty());
}

// The name generator gives the instances the readable names Enter and Left.
INSTANTIATE_TEST_SUITE_P(PickList, PickListKey,
                         ::testing::Values(PickKey{"Enter", Qt::Key_Return},
                                           PickKey{"Left", Qt::Key_Left}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PickListTest, EscLeavesWithoutChoiceWhenCancelIsAllowed)
{
    fill();
    TPickList form(request(QStringLiteral("30"), true));
    form.show();
    // With cancel allowed, Escape in the search box rejects the dialog and no text is picked.
    QTest::keyClick(search(form), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_TRUE(form.pickedText().isEmpty());
    EXPECT_TRUE(m_script.shown().empty());
}

TEST_F(PickListTest, RequiredChoiceRefusesEscAndCloseThenAcceptsAPick)
{
    fill();
    TPickList form(request(QStringLiteral("70"), false));
    form.show();
    // With cancel not allowed, Escape in the list and close() are both refused. The form stays
    // visible, and each attempt records the refusal text and a warning beep, hence two of each.
    QTest::keyClick(list(form), Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    form.close();
    EXPECT_TRUE(form.isVisible());
    const QString refusal = QStringLiteral("คุณถูกบังคับให้ต้องเลือก");
    EXPECT_EQ(m_script.shownTexts(), (QStringList{refusal, refusal}));
    EXPECT_EQ(m_script.beeps(), (std::vector<Beep>{Beep::Warning, Beep::Warning}));

    // Keypad Enter in the search box accepts the current row just as Return does.
    QTest::keyClick(search(form), Qt::Key_Enter);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.pickedText(), QStringLiteral("70"));
}

TEST_F(PickListTest, TypingIntoTheListBeepsAndTypingIntoSearchMovesToNearest)
{
    fill();
    TPickList form(request(QStringLiteral("10"), true));
    form.show();
    // The list does not search on typed keys: one default beep, and the row and search text stay
    // "10".
    QTest::keyClicks(list(form), QStringLiteral("5"));
    EXPECT_EQ(m_script.beeps(), std::vector<Beep>{Beep::Default});
    EXPECT_EQ(currentText(form), QStringLiteral("10"));
    EXPECT_EQ(search(form)->text(), QStringLiteral("10"));

    // Cleared first, or the typed "5" would be added to the existing "10".
    search(form)->clear();
    // Typing "5" moves both the list and the table to "50" without a further beep.
    QTest::keyClicks(search(form), QStringLiteral("5"));
    EXPECT_EQ(currentText(form), QStringLiteral("50"));
    EXPECT_EQ(tableCode(), QStringLiteral("50"));
    EXPECT_EQ(m_script.beeps().size(), 1u);
}

TEST_F(PickListTest, ClickShowsTheRowInSearchAndDoubleClickPicks)
{
    fill();
    TPickList form(request(QStringLiteral("10"), true));
    form.show();
    QListView *view = list(form);
    const QModelIndex third = view->model()->index(2, 0);
    const QPoint at = view->visualRect(third).center();
    // A single click on the third row (index 2, "50") copies its text into the search box and
    // moves the table, but does not pick.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(search(form)->text(), QStringLiteral("50"));
    EXPECT_EQ(tableCode(), QStringLiteral("50"));
    EXPECT_TRUE(form.isVisible());

    const QModelIndex fourth = view->model()->index(3, 0);
    // A real double click begins with the press of a first click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(fourth).center());
    // Double-clicking the fourth row picks "70" and closes the dialog.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(fourth).center());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.pickedText(), QStringLiteral("70"));
}

} // namespace
