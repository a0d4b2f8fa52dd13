/*
 * Tests the report form helpers: the numbered error box, the paired minimum and maximum edit
 * check, deep enabling of controls, the owner window lookup, the screen cursor, yes/no
 * confirmation and the cell tokenizer. Message boxes are never really shown, because each test
 * opens a core::ScriptedMessageScope that records every box, beep and question so the expectations
 * can read them back. Queued answers in the scope stand in for the user. Parameterised suites keep
 * their cases in small structs, and each case opens its own scope.
 */
#include "reporting/forms/woutils.h"

#include "core/scriptedmessages.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace reporting::WoUtils;
using ScanUnit::TokenKind;

// --- Report error box -------------------------------------------------------------------

struct ErrorCase {
    // Number passed to ShowReportError, which must also appear after the heading.
    int code;
    // Inserted into the text only where the text has a place for it; a null QString passes no
    // argument.
    QString argument;
    QString text; // expected, after the heading and the blank line
};

class ReportErrorBox : public ::testing::TestWithParam<ErrorCase> {};

// The box must be of kind Error with an Ok button alone. Its text is the heading, the code, two CR
// LF pairs and the case text. No beep may be recorded and no question left unanswered.
TEST_P(ReportErrorBox, ShowsTheNumberedTextSilently)
{
    const ErrorCase &c = GetParam();
    core::ScriptedMessageScope messages;
    ShowReportError(c.code, c.argument);
    ASSERT_EQ(messages.shown().size(), 1u);
    const core::ShownMessage shown = messages.shown().front();
    EXPECT_EQ(shown.kind, core::MessageKind::Error);
    EXPECT_EQ(shown.buttons, core::Buttons::Ok);
    // Example: code 104 with argument "3" expects the heading, then "104", then CR LF CR LF, then
    // the text with 3 placed in it.
    EXPECT_EQ(shown.text, QStringLiteral("ข้อผิดพลาด: ") + QString::number(c.code) +
                              QStringLiteral("\r\n\r\n") + c.text);
    EXPECT_TRUE(messages.beeps().empty());
    EXPECT_EQ(messages.unansweredQuestions(), 0);
}

// Cases cover texts with and without an argument, texts of two lines joined by CR LF, and a code
// with no text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportErrorBox,
    ::testing::Values(
        ErrorCase{11, {}, QStringLiteral("ตัวเลขต้องน้อยกว่าค่าสูงสุด")},
        ErrorCase{12, {}, QStringLiteral("ตัวเลขต้องมากกว่าค่าต่ำสุด")},
        ErrorCase{103,
                  {},
                  QStringLiteral("ไม่สามารถอ่านไฟล์เก็บรายละเอียดรายงานได้\r\n"
                                 "โปรดตรวจสอบแฟ้มเก็บรายละเอียดรายงาน")},
        ErrorCase{104, QStringLiteral("3"), QStringLiteral("สามารถเพิ่มชุดข้อมูลได้อีก 3 ชุดเท่านั้น")},
        ErrorCase{106,
                  {},
                  QStringLiteral("ไม่สามารถกำหนดแกนข้อมูลได้\r\n"
                                 "ข้อมูลที่จะนำมาทำเป็นแกน ต้องมาจากแถวเดียวเท่านั้น")},
        ErrorCase{302, QStringLiteral("1-12"), QStringLiteral("หน้าที่จะพิมพ์ต้องอยู่ระหว่าง 1-12")},
        ErrorCase{311, QStringLiteral("1-30"), QStringLiteral("จำนวนชุดที่ต้องการพิมพ์ต้องอยู่ระหว่าง 1-30")},
        ErrorCase{403, {}, QStringLiteral("ไม่พบรหัสจบหน้า ในแฟ้มข้อมูลสำหรับออกรายงาน")},
        ErrorCase{500,
                  {},
                  QStringLiteral("เครื่องนี้ยังไม่ได้ติดตั้งเครื่องพิมพ์ไว้\r\n"
                                 "กรุณาติดตั้งเครื่องพิมพ์ให้กับเครื่องนี้ก่อน")},
        // an argument is taken as it is, never as a format of its own
        ErrorCase{10, QStringLiteral("%s %1 %%"), QStringLiteral("ตัวเลขต้องอยู่ระหว่าง %s %1 %%")},
        // a text without a place for the argument ignores it
        ErrorCase{400, QStringLiteral("x"), QStringLiteral("ไม่พบแฟ้มข้อมูลสำหรับออกรายงาน")},
        // a code without a text shows the heading alone
        ErrorCase{999, QStringLiteral("x"), QString()}));

// --- Minimum and maximum edits --------------------------------------------------------------

struct MinMaxCase {
    // Texts of the two edits, read as real numbers.
    const char *first;
    const char *second;
    // A plain int so that cases can also pass values that are neither MinMaxMode value.
    int mode;
    // 11 when the first edit must not exceed the second, 12 when the first must not fall below it.
    int errorCode; // 0: passes
};

class MinMaxEdits : public ::testing::TestWithParam<MinMaxCase> {};

TEST_P(MinMaxEdits, ComparesAsNumbersAndSelectsTheFirstOnFailure)
{
    const MinMaxCase &c = GetParam();
    core::ScriptedMessageScope messages;
    // The edits sit in a real dialog so that the focus change can be read from form.focusWidget().
    QDialog form;
    auto *layout = new QVBoxLayout(&form);
    auto *first = new QLineEdit(QString::fromUtf8(c.first));
    auto *second = new QLineEdit(QString::fromUtf8(c.second));
    layout->addWidget(first);
    layout->addWidget(second);
    // Focus starts on the second edit, so a move to the first one on failure can be seen.
    second->setFocus();

    const bool passed = CheckMinMaxEdits(first, second, EditKind::Real, c.mode);

    // The check returns true exactly when the case expects no error.
    EXPECT_EQ(passed, c.errorCode == 0);
    if (c.errorCode == 0) {
        EXPECT_TRUE(messages.shown().empty());
        EXPECT_FALSE(first->hasSelectedText());
    } else {
        // On failure exactly one box appears, and its text matches ReportErrorText for the code.
        ASSERT_EQ(messages.shownTexts().size(), 1);
        EXPECT_EQ(messages.shownTexts().front(), ReportErrorText(c.errorCode));
        // The whole text of the first edit is selected and the first edit gets the focus, so the
        // user can retype it at once.
        EXPECT_EQ(first->selectedText(), first->text());
        EXPECT_EQ(form.focusWidget(), first);
    }
}

// "9" against "10" passes with FirstIsMinimum even though it would fail as text, and "-1" against
// "-2" fails with 11. Modes 2 and -1 pass in either order.
INSTANTIATE_TEST_SUITE_P(Cases, MinMaxEdits,
                         ::testing::Values(MinMaxCase{"1", "2", MinMaxMode::FirstIsMinimum, 0},
                                           MinMaxCase{"2", "2", MinMaxMode::FirstIsMinimum, 0},
                                           // compared as numbers, not as texts
                                           MinMaxCase{"9", "10", MinMaxMode::FirstIsMinimum, 0},
                                           MinMaxCase{"10.5", "9", MinMaxMode::FirstIsMinimum, 11},
                                           MinMaxCase{"-1", "-2", MinMaxMode::FirstIsMinimum, 11},
                                           MinMaxCase{"10", "9", MinMaxMode::FirstIsMaximum, 0},
                                           MinMaxCase{"2.5", "2.5", MinMaxMode::FirstIsMaximum, 0},
                                           MinMaxCase{"9", "10", MinMaxMode::FirstIsMaximum, 12},
                                           MinMaxCase{"9", "10", 2, 0},
                                           MinMaxCase{"10", "9", -1, 0}));

// --- Controls -----------------------------------------------------------------------------

TEST(Controls, SetEnabledDeepReachesEveryChildEvenOnesDisabledOnTheirOwn)
{
    QDialog form;
    auto *panel = new QFrame(&form);
    auto *inner = new QFrame(panel);
    auto *edit = new QLineEdit(inner);
    auto *sibling = new QLineEdit(&form);
    // The edit is disabled on its own. A plain setEnabled(true) on the panel would leave it
    // disabled, so the deep call must reach it directly.
    edit->setEnabled(false);

    SetEnabledDeep(panel, true);
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_TRUE(inner->isEnabled());
    EXPECT_TRUE(edit->isEnabled());

    SetEnabledDeep(panel, false);
    // isEnabledTo ignores the state of the named ancestor, so a false result shows that each child
    // was disabled itself and not only through the panel.
    EXPECT_FALSE(inner->isEnabledTo(&form));
    EXPECT_FALSE(edit->isEnabledTo(panel));
    // Widgets outside the panel, and the form above it, are left as they were.
    EXPECT_TRUE(sibling->isEnabled());
    EXPECT_TRUE(form.isEnabled());

    SetEnabledDeep(nullptr, true); // no control: nothing to do
}

TEST(Controls, OwnerFormIsTheNearestWindowAboveThePanel)
{
    QDialog outer;
    QDialog form(&outer);
    auto *frame = new QFrame(&form);
    auto *panel = new QFrame(frame);
    // Plain frames are skipped. The lookup starts above the given widget, so the form itself
    // yields the outer dialog.
    EXPECT_EQ(OwnerForm(panel), &form);
    EXPECT_EQ(OwnerForm(frame), &form);
    EXPECT_EQ(OwnerForm(&form), &outer);
    // A window with no window above it, a widget with no parent, and a non-widget QObject all give
    // nullptr.
    EXPECT_EQ(OwnerForm(&outer), nullptr);

    QObject holder;
    QFrame loose;
    QObject child(&holder);
    EXPECT_EQ(OwnerForm(&loose), nullptr);
    EXPECT_EQ(OwnerForm(&child), nullptr);
    EXPECT_EQ(OwnerForm(nullptr), nullptr);
}

TEST(Controls, ScreenCursorIsSetChangedAndPutBack)
{
    SetScreenCursor(Qt::WaitCursor);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // These extra calls, the repeated wait cursor and the change to busy, must all be undone by
    // the single arrow call below.
    SetScreenCursor(Qt::WaitCursor);
    SetScreenCursor(Qt::BusyCursor);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // one call puts the normal cursor back however often it was set
    SetScreenCursor(Qt::ArrowCursor);
    // After that call no override cursor remains, not merely one level fewer.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Controls, ConfirmYesNoReturnsTheAnswerWithoutASound)
{
    // Each answer gets its own scope, so the single queued answer is the one that ConfirmYesNo
    // returns.
    for (const core::Answer answer : {core::Answer::Yes, core::Answer::No}) {
        core::ScriptedMessageScope messages;
        messages.queueAnswer(answer);
        EXPECT_EQ(ConfirmYesNo(QStringLiteral("ลบ?")), answer);
        ASSERT_EQ(messages.shown().size(), 1u);
        // The question uses Yes and No buttons and shows its text unchanged.
        EXPECT_EQ(messages.shown().front().buttons, core::Buttons::YesNo);
        EXPECT_EQ(messages.shown().front().text, QStringLiteral("ลบ?"));
        EXPECT_TRUE(messages.beeps().empty());
    }
}

// --- Cell tokenizer -------------------------------------------------------------------------

struct Token {
    QString text;
    TokenKind kind;
};

// Title names a failing case in the messages, skipBlanks is passed to the tokenizer, and tokens
// lists the expected reads in order.
struct CellCase {
    const char *title;
    QString text;
    bool skipBlanks;
    std::vector<Token> tokens; // up to and including the end
};

class CellTokens : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellTokens, ReadsTheCellGrammar)
{
    const CellCase &c = GetParam();
    // Positions start at 1. The loop never moves the position itself, so NextCellToken must move
    // it past each token it reads.
    int position = 1;
    for (std::size_t i = 0; i < c.tokens.size(); ++i) {
        QString token;
        TokenKind kind = TokenKind::End;
        NextCellToken(c.text, position, token, kind, c.skipBlanks);
        EXPECT_EQ(token, c.tokens[i].text) << c.title << " token " << i;
        EXPECT_EQ(kind, c.tokens[i].kind) << c.title << " token " << i;
    }
}

// Keywords match by exact case: "if" is a keyword and "IF" is not, while "AND" is one in capitals.
// Without skipping, a blank is read as Other, and "-" between integers is an Operator, not a sign.
// The Thai phinthu counts as a letter inside a word. A 120-letter word gives only its first 100
// letters and the rest are dropped before "5". 101 digits give a BadNumber of 100 digits, and
// exactly 100 digits are too large for an integer and are read as Real.
INSTANTIATE_TEST_SUITE_P(
    Cases, CellTokens,
    ::testing::Values(CellCase{"keywords are compared with letter case",
                               QStringLiteral("if IF then AND"),
                               true,
                               {{QStringLiteral("if"), TokenKind::Keyword},
                                {QStringLiteral("IF"), TokenKind::Identifier},
                                {QStringLiteral("then"), TokenKind::Keyword},
                                {QStringLiteral("AND"), TokenKind::Keyword},
                                {QString(), TokenKind::End}}},
                      CellCase{"blanks are tokens when not skipped",
                               QStringLiteral(" 1-3"),
                               false,
                               {{QStringLiteral(" "), TokenKind::Other},
                                {QStringLiteral("1"), TokenKind::Integer},
                                {QStringLiteral("-"), TokenKind::Operator},
                                {QStringLiteral("3"), TokenKind::Integer},
                                {QString(), TokenKind::End}}},
                      CellCase{"phinthu is a letter",
                               QStringLiteral("กฺข 2"),
                               true,
                               {{QStringLiteral("กฺข"), TokenKind::Identifier},
                                {QStringLiteral("2"), TokenKind::Integer},
                                {QString(), TokenKind::End}}},
                      CellCase{"a hundred characters are kept",
                               QString(120, QLatin1Char('a')) + QStringLiteral(" 5"),
                               true,
                               {{QString(100, QLatin1Char('a')), TokenKind::Identifier},
                                {QStringLiteral("5"), TokenKind::Integer},
                                {QString(), TokenKind::End}}},
                      CellCase{"a number of more than a hundred digits is too long",
                               QString(101, QLatin1Char('7')),
                               true,
                               {{QString(100, QLatin1Char('7')), TokenKind::BadNumber},
                                {QString(), TokenKind::End}}},
                      CellCase{"a hundred digits are a number too large for an integer",
                               QString(100, QLatin1Char('7')),
                               true,
                               {{QString(100, QLatin1Char('7')), TokenKind::Real},
                                {QString(), TokenKind::End}}}));
