// The code picker over a small code book and a small sow header table: where typing puts
// the table and the list, what OK and Cancel choose, and when the picker may close.
#include "db/table.h"
#include "farmdata/codebook.h"
#include "farmdata/forms/getcodeform.h"
#include "farmdata/sowrecords.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include "testsupport/screenwalk.h"

#include <gtest/gtest.h>

using farmdata::TGetCodeBox;

namespace {

// Group 26 holds four events, and group 2 holds two codes (54 and 55) under one name. Group 90 has
// ASCII names for prefix and case tests. No row uses group 77, which tests the empty list.
const QList<farmdata::CodeBookRow> CodeRows = {
    {26, 0, QStringLiteral("เข้าฝูง"), 1},   {26, 1, QStringLiteral("ผสม"), 1},
    {26, 4, QStringLiteral("คลอด"), 1},    {26, 6, QStringLiteral("หย่านม"), 1},
    {2, 54, QStringLiteral("พ่อแม่พันธุ์"), 1}, {2, 55, QStringLiteral("พ่อแม่พันธุ์"), 1},
    {2, 56, QStringLiteral("อนุบาล"), 1},   {90, 1, QStringLiteral("ALPHA"), 1},
    {90, 2, QStringLiteral("ALPINE"), 1},  {90, 3, QStringLiteral("BETA"), 1},
};

} // namespace

// Each test gets a new temporary folder with a code book and a sow header table, and a fresh
// picker.
class CodePicker : public testing::Test {
protected:
    // Members are destroyed in reverse order, so the picker goes first, then both tables, and the
    // folder last, after the tables are closed.
    testsupport::TempFolder folder;
    db::Table codes;
    db::Table heads;
    TGetCodeBox box;

    void SetUp() override
    {
        const QString codePath = folder.file(QStringLiteral("CodeBook.DB"));
        farmdata::writeCodeBookTable(codePath, CodeRows);
        codes.setTableName(codePath);
        // The picker's searches depend on the name index order.
        codes.setIndexName(QStringLiteral("NameInd"));
        codes.open();

        const QString headPath = folder.file(QStringLiteral("U1SH.DB"));
        db::Table::createTable(headPath, farmdata::sowHeaderTableDef());
        heads.setTableName(headPath);
        // Rows sort by record kind, then by ID as text: "001", "010", "12", "120", "2". ID "12"
        // exists for both kinds, which the record-kind test relies on.
        heads.setIndexFieldNames(
            db::fieldList({farmdata::SowHeaderFields::Rectype, farmdata::SowHeaderFields::SowID}));
        heads.open();
        for (const auto &[type, id] :
             {std::pair{"S", "001"}, std::pair{"S", "010"}, std::pair{"S", "12"},
              std::pair{"S", "120"}, std::pair{"S", "2"}, std::pair{"B", "12"},
              std::pair{"B", "13"}}) {
            heads.append();
            heads.fieldByName(farmdata::SowHeaderFields::Rectype)
                .setAsString(QString::fromLatin1(type));
            heads.fieldByName(farmdata::SowHeaderFields::SowID)
                .setAsString(QString::fromLatin1(id));
            heads.post();
        }
    }

    // The code book as the entry routines give it: one group, in name order.
    void prepareGroup(int group, bool mayCloseEmpty, const QString &initial = {})
    {
        // The entry routines show one group at a time; the filter does the same here.
        codes.setFilter(farmdata::CodeBookFields::GroupNumber + QStringLiteral(" = %1").arg(group));
        codes.setFiltered(true);
        // PrepareStandsOnTheNearestNameOfTheTypedText expects pos() (368, 300), so the first
        // argument is the top and the second the left.
        box.Prepare(300, 368, mayCloseEmpty, farmdata::codeGroupCaption(group), &codes,
                    farmdata::CodeBookFields::Name, farmdata::CodeBookFields::Code, initial,
                    TGetCodeBox::NoRecordKind);
    }

    // Controls are found by object name, so renaming them in the form breaks these helpers.
    QLineEdit *search() { return box.findChild<QLineEdit *>(QStringLiteral("SearchEd")); }
    QListView *list() { return box.findChild<QListView *>(QStringLiteral("CodeList")); }
    QPushButton *button(const char *name)
    {
        return box.findChild<QPushButton *>(QString::fromLatin1(name));
    }
    // The display text of the list's current row.
    QString listed() { return list()->currentIndex().data().toString(); }

    void showBox()
    {
        // processEvents lets the show and layout finish before keys or clicks arrive.
        box.show();
        QApplication::processEvents();
    }

    void clickRow(int row)
    {
        // Scrolls the row into view first, because visualRect is empty for a row off screen; the
        // click lands at its centre in viewport coordinates.
        const QModelIndex index = list()->model()->index(row, 0);
        list()->scrollTo(index);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualRect(index).center());
    }
};

TEST_F(CodePicker, CarriesTheNamedControls)
{
    ASSERT_NE(search(), nullptr);
    ASSERT_NE(list(), nullptr);
    ASSERT_NE(button("OkButton"), nullptr);
    ASSERT_NE(button("CancelButton"), nullptr);
    EXPECT_EQ(button("OkButton")->text(), QStringLiteral("เลือก"));
    EXPECT_TRUE(button("OkButton")->isDefault());
    EXPECT_EQ(button("CancelButton")->text(), QStringLiteral("ยกเลิก"));
    // The buttons lie wholly inside the box.
    for (const char *name : {"OkButton", "CancelButton"})
        EXPECT_TRUE(box.rect().contains(button(name)->geometry())) << name;
}

TEST_F(CodePicker, TitlesAreThai)
{
    const struct {
        const char *given;
        const char *shown;
    } cases[] = {{"Pig IDs", "เบอร์หูสุกร"},
                 {"Sow", "เหตุการณ์แม่พันธุ์"},
                 {"Boar", "เหตุการณ์พ่อพันธุ์"},
                 {"All", "เหตุการณ์ทั้งหมด"}};
    for (const auto &c : cases) {
        // The given caption strings are mapped to Thai titles; the last argument, 19, is passed as
        // it stands.
        box.Prepare(0, 0, true, QString::fromLatin1(c.given), &codes,
                    farmdata::CodeBookFields::Name, farmdata::CodeBookFields::Code, {}, 19);
        EXPECT_EQ(box.windowTitle(), QString::fromUtf8(c.shown)) << c.given;
    }
    prepareGroup(26, false, QStringLiteral("คล"));
    showBox();
    // Also saves an image of the picker open on group 26 with a typed prefix.
    EXPECT_TRUE(testsupport::SaveScreenshot(box, QStringLiteral("codepicker")));
}

TEST_F(CodePicker, PrepareStandsOnTheNearestNameOfTheTypedText)
{
    // The typed text is given in lower case.
    prepareGroup(90, false, QStringLiteral("alp"));
    EXPECT_EQ(box.windowTitle(), QString()); // a group without a caption
    // The search box shows the text in upper case. The table and the list stand on the first name
    // at or after it, ALPHA, and all three rows of group 90 are listed.
    EXPECT_EQ(search()->text(), QStringLiteral("ALP"));
    EXPECT_EQ(codes.fieldByName(farmdata::CodeBookFields::Name).asString(),
              QStringLiteral("ALPHA"));
    EXPECT_EQ(listed(), QStringLiteral("ALPHA"));
    EXPECT_EQ(list()->model()->rowCount(), 3);
    // Before OK, ChosenText is the initial text as passed and ChosenCode is 0.
    EXPECT_EQ(box.ChosenText(), QStringLiteral("alp"));
    EXPECT_EQ(box.ChosenCode(), 0);
    EXPECT_EQ(box.pos(), QPoint(368, 300));
}

TEST_F(CodePicker, TakesTheGroupCaption)
{
    prepareGroup(26, false);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("เหตุการณ์ทั้งหมด"));
    // Group 26 holds four rows in CodeRows.
    EXPECT_EQ(list()->model()->rowCount(), 4);
}

struct Typed {
    const char *text;
    const char *row; // the name the table and the list stand on
};

// Combines the fixture with a parameter, so each Typed case runs on a new picker.
class TypingInTheSearchBox : public CodePicker, public testing::WithParamInterface<Typed> {};

TEST_P(TypingInTheSearchBox, MovesTableAndList)
{
    prepareGroup(90, false);
    search()->setText(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(codes.fieldByName(farmdata::CodeBookFields::Name).asString(),
              QString::fromUtf8(GetParam().row));
    EXPECT_EQ(listed(), QString::fromUtf8(GetParam().row));
}

// Empty text stands on the first row. "Z" lies past every name and leaves the table on the last
// row, BETA. Lower-case "alpi" finds ALPINE as upper case does.
INSTANTIATE_TEST_SUITE_P(CodePicker, TypingInTheSearchBox,
                         testing::Values(Typed{"", "ALPHA"}, Typed{"ALPI", "ALPINE"},
                                         Typed{"alpi", "ALPINE"}, Typed{"B", "BETA"},
                                         Typed{"Z", "BETA"}));

TEST_F(CodePicker, KeysTypedInTheListOfSowsSearchAmongTheSows)
{
    // Only the sow rows are listed, so "12" must reach the S row and not the B row with the same
    // ID.
    heads.setFilter(farmdata::SowHeaderFields::Rectype + QStringLiteral(" = 'S'"));
    heads.setFiltered(true);
    box.Prepare(0, 0, false, QStringLiteral("Pig IDs"), &heads, farmdata::SowHeaderFields::SowID,
                farmdata::SowHeaderFields::SowRef, QString(), 0);
    showBox();
    list()->setFocus();
    // Keys typed into the list are added to the search box.
    QTest::keyClicks(list(), QStringLiteral("12"));
    EXPECT_EQ(search()->text(), QStringLiteral("12"));
    EXPECT_EQ(heads.fieldByName(farmdata::SowHeaderFields::Rectype).asString(),
              QStringLiteral("S"));
    EXPECT_EQ(heads.fieldByName(farmdata::SowHeaderFields::SowID).asString(), QStringLiteral("12"));
    EXPECT_EQ(listed(), QStringLiteral("12"));

    // "0" extends the text to "120", which moves to that row.
    QTest::keyClick(list(), Qt::Key_0);
    EXPECT_EQ(listed(), QStringLiteral("120"));
    QTest::keyClick(list(), Qt::Key_Minus); // not a search key
    EXPECT_EQ(search()->text(), QStringLiteral("120"));
    QTest::keyClick(list(), Qt::Key_Backspace);
    EXPECT_EQ(search()->text(), QStringLiteral("12"));
    // Delete clears the whole text, and the list returns to its first row, "001".
    QTest::keyClick(list(), Qt::Key_Delete);
    EXPECT_EQ(search()->text(), QString());
    EXPECT_EQ(listed(), QStringLiteral("001"));
    // A typed letter is shown upper case like the rest of the search text.
    QTest::keyClicks(list(), QStringLiteral("a"));
    EXPECT_EQ(search()->text(), QStringLiteral("A"));
}

TEST_F(CodePicker, SowPickerStandsOnTheSowOfTheRecordKind)
{
    // With record kind 1 the picker stands on the B row of ID "12".
    box.Prepare(0, 0, false, QStringLiteral("Pig IDs"), &heads, farmdata::SowHeaderFields::SowID,
                farmdata::SowHeaderFields::SowRef, QStringLiteral("12"), 1);
    EXPECT_EQ(heads.fieldByName(farmdata::SowHeaderFields::Rectype).asString(),
              QStringLiteral("B"));
    EXPECT_EQ(heads.fieldByName(farmdata::SowHeaderFields::SowID).asString(), QStringLiteral("12"));
    const int boarRef = heads.fieldByName(farmdata::SowHeaderFields::SowRef).asInteger();
    showBox();
    button("OkButton")->click();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.ChosenText(), QStringLiteral("12"));
    // The code handed back is the SowRef of the row the table stands on.
    EXPECT_EQ(box.ChosenCode(), boarRef);
}

TEST_F(CodePicker, OkTakesTheListedNameAndItsCode)
{
    prepareGroup(26, false);
    showBox();
    search()->setText(QStringLiteral("หย่า"));
    ASSERT_EQ(listed(), QStringLiteral("หย่านม"));
    button("OkButton")->click();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
    // Chosen becomes true only when OK closes the box on a row.
    EXPECT_TRUE(box.Chosen());
    EXPECT_EQ(box.ChosenText(), QStringLiteral("หย่านม"));
    EXPECT_EQ(box.ChosenCode(), 6);
}

// Code 0 is a real code in several groups (the entry event, the pregnant result); a picker
// that could not close on it would hold the user with no way out.
TEST_F(CodePicker, ACodeOfZeroCanBeChosen)
{
    prepareGroup(26, false);
    showBox();
    search()->setText(QStringLiteral("เข้า"));
    ASSERT_EQ(listed(), QStringLiteral("เข้าฝูง"));
    // OK must close on code 0 even though the box was prepared with mayCloseEmpty false.
    button("OkButton")->click();
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(box.Chosen());
    EXPECT_EQ(box.ChosenText(), QStringLiteral("เข้าฝูง"));
    EXPECT_EQ(box.ChosenCode(), 0);
}

TEST_F(CodePicker, ANameListedTwiceGivesTheCodeOfTheRowClicked)
{
    // Both rows show the same name, so the codes are gathered in a set and compared without
    // relying on which row holds 54 and which holds 55.
    QSet<int> chosen;
    for (int row : {0, 1}) {
        // Prepare runs again on each pass, which resets the reused box.
        prepareGroup(2, false);
        showBox();
        // The click copies the row's name into the search box but must keep the clicked row
        // current, not jump to the first row with that name.
        clickRow(row);
        EXPECT_EQ(search()->text(), QStringLiteral("พ่อแม่พันธุ์"));
        EXPECT_EQ(list()->currentIndex().row(), row);
        button("OkButton")->click();
        EXPECT_FALSE(box.isVisible());
        chosen.insert(box.ChosenCode());
    }
    EXPECT_EQ(chosen, (QSet<int>{54, 55}));
}

// Cancel, Esc and the close box always leave with nothing chosen, also where an empty
// choice is not allowed: the caller then keeps what the row had.
TEST_F(CodePicker, CancelAndEscLeaveWithNothingChosen)
{
    enum class Way { Cancel, Esc, CloseBox };
    // Runs all six pairs of mayCloseEmpty and way of leaving.
    for (const bool mayCloseEmpty : {false, true}) {
        for (const Way way : {Way::Cancel, Way::Esc, Way::CloseBox}) {
            prepareGroup(26, mayCloseEmpty, QStringLiteral("คล"));
            showBox();
            ASSERT_TRUE(box.isVisible());
            if (way == Way::Cancel)
                button("CancelButton")->click();
            else if (way == Way::Esc)
                QTest::keyClick(list(), Qt::Key_Escape);
            else
                box.close();
            // The two values are printed so a failure shows which pair failed.
            EXPECT_FALSE(box.isVisible()) << mayCloseEmpty << int(way);
            EXPECT_EQ(box.result(), QDialog::Rejected);
            EXPECT_EQ(box.ChosenText(), QString());
            EXPECT_EQ(box.ChosenCode(), 0);
            EXPECT_FALSE(box.Chosen());
        }
    }
}

TEST_F(CodePicker, OkOnAnEmptyTableStaysOpen)
{
    // No row of CodeRows is in group 77, so the list is empty.
    prepareGroup(77, false, QStringLiteral("X"));
    showBox();
    EXPECT_EQ(list()->model()->rowCount(), 0);
    button("OkButton")->click();
    // The box stays open with nothing chosen and code 0.
    EXPECT_TRUE(box.isVisible());
    EXPECT_FALSE(box.Chosen());
    EXPECT_EQ(box.ChosenCode(), 0);
}

TEST_F(CodePicker, WithoutAResultFieldTheNameAloneIsChosen)
{
    codes.setFilter(farmdata::CodeBookFields::GroupNumber + QStringLiteral(" = 90"));
    codes.setFiltered(true);
    // An empty result field name leaves ChosenCode at 0. The initial text "BE" stands on BETA,
    // whose name becomes ChosenText on OK.
    box.Prepare(0, 0, false, QString(), &codes, farmdata::CodeBookFields::Name, QString(),
                QStringLiteral("BE"), TGetCodeBox::NoRecordKind);
    showBox();
    button("OkButton")->click();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.ChosenText(), QStringLiteral("BETA"));
    EXPECT_EQ(box.ChosenCode(), 0);
}
