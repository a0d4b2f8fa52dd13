/*
 * Drives the calculator window with Qt test events and checks what it shows, copies and keeps.
 * typeOn turns a sequence string into key events, so most checks are one row of the parameterized
 * table: keys in, display text out. Other tests click the named buttons and read the pending and
 * memory labels, check the clipboard, and press F10 and triggers on the main window. They show
 * that showing reuses one window and that sign-off releases it. The last test runs the screen walk
 * and saves a screenshot.
 */
#include "core/forms/main.h"
#include "core/forms/maincommands.h"
#include "core/global.h"
#include "programs/calculator/forms/calculator.h"
#include "programs/calculator/forms/calculatorform.h"
#include "testsupport/screenwalk.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using calculator::CalcEngine;
using calculator::TCalculator;

namespace {

// Types a sequence on the window: characters as typed, and <Enter>, <Esc>, <Back>, <Del>,
// <F9>, <MC>, <MR>, <M+>, <M-> for the keys that are no character.
void typeOn(QWidget &window, const QString &keys)
{
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // A character past ASCII goes out as a raw key press with Qt::Key_unknown and only its
        // text, as for the Thai digits of the "๑๒+๓=" row. The window can go only by the event
        // text there.
        if (keys[i].unicode() > 0x7f) {
            // A Thai digit: QTest types ASCII only.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(keys[i]));
            QApplication::sendEvent(&window, &press);
            continue;
        }
        // Any ASCII character is typed as itself, and so is a '<' that is the last character; only
        // a '<' with something after it starts a named key.
        if (keys[i] != u'<' || i + 1 == keys.size()) {
            QTest::keyClicks(&window, QString(keys[i]));
            continue;
        }
        // The name runs to the next '>'. For "12+7<Del>5=" the token is "Del", and i jumps to that
        // '>', so the loop goes on with "5".
        const qsizetype end = keys.indexOf(u'>', i);
        const QString token = keys.mid(i + 1, end - i - 1);
        i = end;
        // KpEnter carries KeypadModifier so the keypad Enter is checked apart from Return; the
        // four memory names are sent as Ctrl with L, R, P and Q.
        static const QMap<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> named = {
            {QStringLiteral("Enter"), {Qt::Key_Return, Qt::NoModifier}},
            {QStringLiteral("KpEnter"), {Qt::Key_Enter, Qt::KeypadModifier}},
            {QStringLiteral("Esc"), {Qt::Key_Escape, Qt::NoModifier}},
            {QStringLiteral("Back"), {Qt::Key_Backspace, Qt::NoModifier}},
            {QStringLiteral("Del"), {Qt::Key_Delete, Qt::NoModifier}},
            {QStringLiteral("F9"), {Qt::Key_F9, Qt::NoModifier}},
            {QStringLiteral("MC"), {Qt::Key_L, Qt::ControlModifier}},
            {QStringLiteral("MR"), {Qt::Key_R, Qt::ControlModifier}},
            {QStringLiteral("M+"), {Qt::Key_P, Qt::ControlModifier}},
            {QStringLiteral("M-"), {Qt::Key_Q, Qt::ControlModifier}},
        };
        // An unknown name fails the test, and because ASSERT returns from this void function, the
        // rest of the sequence is not typed.
        ASSERT_TRUE(named.contains(token)) << token.toStdString();
        QTest::keyClick(&window, named[token].first, named[token].second);
    }
}

// One table row: the typed sequence and the display text expected after it, both UTF-8 so the Thai
// rows read as written.
struct KeyCase {
    const char *keys;
    const char *shown;
};

class CalculatorKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CalculatorKeys, ShowTheResultAsMoneyIsShown)
{
    // A fresh window per row, so no memory, pending operation or error state carries over from the
    // row before.
    TCalculator window;
    window.show();
    typeOn(window, QString::fromUtf8(GetParam().keys));
    EXPECT_EQ(window.displayText(), QString::fromUtf8(GetParam().shown)) << GetParam().keys;
    EXPECT_TRUE(window.isVisible()) << "Esc clears; it does not close the window";
}

// Results with a fraction show two decimals and whole results none: 10/4 gives "2.50" and 1/3*3
// gives "1". Typed entry shows digits as keyed, so "0.05" stays "0.05". Every number is grouped
// with commas.
INSTANTIATE_TEST_SUITE_P(
    Calculator, CalculatorKeys,
    ::testing::Values(
        KeyCase{"", "0"}, KeyCase{"12+34<Enter>", "46"}, KeyCase{"12+34<KpEnter>", "46"},
        KeyCase{"12+34=", "46"}, KeyCase{"1234567*1000=", "1,234,567,000"},
        KeyCase{"10/4=", "2.50"}, KeyCase{"1/3=", "0.33"},
        // The full number is kept behind the two decimals shown.
        KeyCase{"1/3*3=", "1"}, KeyCase{"0.1+0.2=", "0.30"},
        // Operations run as keyed; "=" again repeats the last one.
        KeyCase{"2+3*4=", "20"}, KeyCase{"2+3==", "8"}, KeyCase{"2+*3=", "6"},
        KeyCase{"200+10%=", "220"}, KeyCase{"200-10%=", "180"}, KeyCase{"200*10%=", "20"},
        KeyCase{"50%", "0.50"}, KeyCase{"5-8=", "-3"}, KeyCase{"1234.5", "1,234.5"},
        KeyCase{"0.05", "0.05"}, KeyCase{"12.5<F9>", "-12.5"}, KeyCase{"7-2=<F9>", "-5"},
        KeyCase{"5+<F9>=", "0"}, KeyCase{"1234<Back><Back>", "12"}, KeyCase{"7<Back>", "0"},
        KeyCase{"12+7<Del>5=", "17"}, KeyCase{"12+7<Esc>", "0"}, KeyCase{"12+7<Esc>3=", "3"},
        KeyCase{"๑๒+๓=", "15"}, KeyCase{"6x7=", "42"}, KeyCase{"1,5+1=", "2.50"},
        // Fifteen digits at most, never an exponent.
        KeyCase{"1234567890123456", "123,456,789,012,345"},
        KeyCase{"999999999999999", "999,999,999,999,999"},
        KeyCase{"999999999999999+1=", "ตัวเลขเกิน 15 หลัก"}, KeyCase{"0.000001*3=", "0"},
        // Division by zero says so and waits for a fresh start.
        KeyCase{"8/0=", "หารด้วยศูนย์ไม่ได้"}, KeyCase{"8/0=+2=", "2"}, KeyCase{"8/0=<Esc>", "0"},
        KeyCase{"8/0=5+1=", "6"}, KeyCase{"8/2/0=", "หารด้วยศูนย์ไม่ได้"},
        // The memory: kept through a clear, recalled as a number to work with.
        KeyCase{"5<M+>3<M+><MR>", "8"}, KeyCase{"5<M+>2<M-><MR>*2=", "6"},
        KeyCase{"4<M+><Esc>10-<MR>=", "6"}, KeyCase{"4<M+><MC><MR>", "0"}));

TEST(Calculator, ButtonsWorkAsTheirKeysAndTheMemoryShows)
{
    TCalculator window;
    window.show();
    // Each click also checks that the button takes no focus, which the Enter check at the end of
    // this test relies on.
    auto click = [&](const char *name) {
        auto *button = window.findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << name;
        button->click();
    };
    auto *memory = window.findChild<QLabel *>(QStringLiteral("MemoryLb"));
    auto *pending = window.findChild<QLabel *>(QStringLiteral("PendingLb"));
    // The operand waits in the pending label, grouped and followed by the operator sign, until "="
    // clears it; 1200 × 3.5 then gives 4,200.
    for (const char *name : {"bt1", "bt2", "bt0", "bt0", "btMultiply"})
        click(name);
    EXPECT_EQ(pending->text(), QStringLiteral("1,200 ×"));
    for (const char *name : {"bt3", "btPoint", "bt5", "btEquals"})
        click(name);
    EXPECT_EQ(window.displayText(), QStringLiteral("4,200"));
    EXPECT_TRUE(pending->text().isEmpty());
    EXPECT_TRUE(memory->text().isEmpty());
    click("btMemoryAdd");
    EXPECT_EQ(memory->text(), QStringLiteral("M"));
    // The memory holds 4,200 through the clear. 9 with the sign key becomes -9, M- takes away -9
    // to make 4,209, and the recall shows it.
    for (const char *name : {"btClear", "bt9", "btSign", "btMemorySubtract", "btMemoryRecall"})
        click(name);
    EXPECT_EQ(window.displayText(), QStringLiteral("4,209"));
    click("btMemoryClear");
    EXPECT_TRUE(memory->text().isEmpty());
    // Enter after a click still means "=": no button holds the focus.
    for (const char *name : {"btPercent", "btClearEntry", "bt8", "btDivide", "bt3"})
        click(name);
    // The entry is cleared before 8, so the sum is 8 / 3 = 2.666…, shown to two decimals as 2.67.
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(window.displayText(), QStringLiteral("2.67"));
}

TEST(Calculator, CopiesTheShownNumberWithoutSeparators)
{
    TCalculator window;
    window.show();
    // A known text first: the error check at the end passes only if the earlier copy, "2.50", is
    // still there.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    typeOn(window, QStringLiteral("1234.5*2="));
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    // The display shows 2,469; the copy drops the grouping comma and, as a whole result, has no
    // decimals.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("2469"));
    typeOn(window, QStringLiteral("10/4="));
    window.findChild<QPushButton *>(QStringLiteral("btCopy"))->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("2.50"));
    // An error copies nothing.
    typeOn(window, QStringLiteral("1/0="));
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("2.50"));
}

// Counts calculator windows among top-level widgets, hidden ones included, so a window that was
// only hidden still counts.
int calculatorWindows()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += qobject_cast<TCalculator *>(widget) ? 1 : 0;
    return count;
}

TEST(Calculator, OneWindowHoweverOftenShownAndReleasedBySignOff)
{
    FreeCalculator(); // nothing shown: nothing to do
    ASSERT_EQ(calculatorWindows(), 0);
    // Only the two calculator routines are registered, so F10 and the triggers reach
    // ShowCalculator without the rest of the program. The table is cleared again at the end for
    // the tests that follow.
    core::MainCommands::clear();
    core::MainCommands::registerRoutine(core::MainCommand::ShowCalculator,
                                        [](QWidget *, core::GlobalContext &) { ShowCalculator(); });
    core::MainCommands::registerRoutine(core::MainCommand::FreeCalculator,
                                        [](QWidget *, core::GlobalContext &) { FreeCalculator(); });
    {
        core::TMain main;
        main.show();
        QApplication::setActiveWindow(&main);
        // F10 on the main window has to reach the ShowCalculator routine through the command
        // table.
        QTest::keyClick(&main, Qt::Key_F10);
        ASSERT_NE(calculator::CalculatorWindow(), nullptr);
        TCalculator *first = calculator::CalculatorWindow();
        EXPECT_TRUE(first->isVisible());
        QApplication::setActiveWindow(first);
        typeOn(*first, QStringLiteral("7<M+>"));
        first->close(); // closing hides it; the memory stays
        EXPECT_FALSE(first->isVisible());
        QApplication::setActiveWindow(&main);
        // F10 once more and both triggers make three more show requests. A single window that
        // still recalls 7 proves that each request reused the first one.
        QTest::keyClick(&main, Qt::Key_F10);
        main.trigger(QStringLiteral("sbCalculator"));
        main.trigger(QStringLiteral("mCalculator"));
        EXPECT_EQ(calculatorWindows(), 1);
        EXPECT_EQ(calculator::CalculatorWindow(), first);
        EXPECT_TRUE(first->isVisible());
        typeOn(*first, QStringLiteral("<MR>"));
        EXPECT_EQ(first->displayText(), QStringLiteral("7"));
    }
    // Sign-off takes the main window, and the calculator with it.
    EXPECT_EQ(calculator::CalculatorWindow(), nullptr);
    // Counting top-level widgets proves the window was destroyed, not only forgotten by
    // CalculatorWindow.
    EXPECT_EQ(calculatorWindows(), 0);
    core::MainCommands::clear();
}

// Gives the screen walk a way to build a fresh calculator window.
TELLORN_SCREEN(TCalculator)
{
    return std::make_unique<TCalculator>();
}

TEST(Screens, CalculatorIsUsableOnTheSmallestScreen)
{
    // An empty list means the walk reported no problem for any screen.
    EXPECT_EQ(testsupport::WalkScreens(), QStringList());
    TCalculator window;
    window.show();
    // Leaves an operation pending and the memory set, so the screenshot shows the pending and
    // memory labels filled.
    typeOn(window, QStringLiteral("1234567.8*3<M+>"));
    EXPECT_TRUE(testsupport::SaveScreenshot(window, QStringLiteral("calculator")));
}

} // namespace
