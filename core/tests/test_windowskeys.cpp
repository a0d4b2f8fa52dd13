// The keyboard of a Windows farm office in every window: Enter presses the focused button,
// in dialogs and main windows alike, whatever the button's default settings; check boxes
// leave Enter to the dialog; focus shows from the start.
#include "core/forms/windowskeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Counts clicked signals of the buttons it watches, so a test can tell which button a key press
// reached.
struct Counted {
    int clicks = 0;
    void watch(QAbstractButton *button)
    {
        QObject::connect(button, &QAbstractButton::clicked, [this] { ++clicks; });
    }
};

} // namespace

TEST(WindowsKeys, EnterPressesTheFocusedButtonInEveryKindOfWindow)
{
    core::InstallWindowsKeys();
    // A second install must not add a second reaction to Enter, because each press below must
    // count exactly one click.
    core::InstallWindowsKeys(); // once is enough; twice must not press twice
    QDialog dialog;
    auto *ok = new QPushButton(QStringLiteral("ตกลง"), &dialog);
    auto *print = new QPushButton(QStringLiteral("พิมพ์"), &dialog);
    auto *tool = new QToolButton(&dialog);
    tool->setFocusPolicy(Qt::StrongFocus);
    auto *check = new QCheckBox(QStringLiteral("เลือก"), &dialog);
    auto *layout = new QVBoxLayout(&dialog);
    for (QWidget *w : std::initializer_list<QWidget *>{ok, print, tool, check})
        layout->addWidget(w);
    // ok is the default button and print has auto-default off, yet Return must press print while
    // print has focus.
    ok->setDefault(true);
    print->setAutoDefault(false);
    Counted okClicks, printClicks, toolClicks;
    okClicks.watch(ok);
    printClicks.watch(print);
    toolClicks.watch(tool);
    dialog.show();
    // Makes the dialog the active window, so the setFocus calls below give focus within the
    // application.
    QApplication::setActiveWindow(&dialog);
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_KeyboardFocusChange)) << "focus shows from the start";

    print->setFocus();
    QTest::keyClick(print, Qt::Key_Return);
    EXPECT_EQ(printClicks.clicks, 1);
    EXPECT_EQ(okClicks.clicks, 0) << "the default button is not the one the user is on";
    EXPECT_TRUE(dialog.isVisible());
    tool->setFocus();
    // Key_Enter with KeypadModifier is the Enter key on the numeric keypad, which must act like
    // Return.
    QTest::keyClick(tool, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(toolClicks.clicks, 1);
    // A check box keeps Enter for the default button.
    check->setFocus();
    // Return on a focused check box must not toggle it; it reaches the default button instead,
    // giving ok its first click.
    QTest::keyClick(check, Qt::Key_Return);
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(okClicks.clicks, 1);

    QMainWindow window;
    auto *open = new QPushButton(QStringLiteral("เปิด"), &window);
    window.setCentralWidget(open);
    Counted openClicks;
    openClicks.watch(open);
    window.show();
    QApplication::setActiveWindow(&window);
    open->setFocus();
    // Outside a dialog there is no default button, but Return on the focused button must still
    // click it.
    QTest::keyClick(open, Qt::Key_Return);
    EXPECT_EQ(openClicks.clicks, 1);
    // Ctrl+Enter is not a press.
    QTest::keyClick(open, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(openClicks.clicks, 1);
}

TEST(WindowsKeys, CtrlTabTurnsThePagesWhereverTheFocusStands)
{
    // Each test installs the keys itself, so it does not depend on the other test running first.
    core::InstallWindowsKeys();
    QDialog dialog;
    auto *tabs = new QTabWidget(&dialog);
    for (const char *title : {"เลือก", "เพิ่ม", "ลบ", "แก้ไข"}) {
        auto *page = new QWidget;
        auto *button = new QPushButton(QString::fromUtf8(title), page);
        // The button on page 2 is disabled, but the page stays reachable by the keys.
        button->setEnabled(QByteArray(title) != QByteArray("ลบ"));
        tabs->addTab(page, QString::fromUtf8(title));
    }
    auto *ok = new QPushButton(QStringLiteral("ตกลง"), &dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(tabs);
    layout->addWidget(ok);
    // Page 1 is disabled, so the walk forward from page 0 skips it.
    tabs->setTabEnabled(1, false);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ok->setFocus(); // outside the page control
    // Each step sends a key and names the page that must then be current, so from 0 the pages go
    // 2, 3, 0, 3, 2, 3. Ctrl+Tab and Ctrl+PageDown go forward, while Ctrl+Shift+Backtab and
    // Ctrl+PageUp go back.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int page;
    } steps[] = {{Qt::Key_Tab, Qt::ControlModifier, 2}, // the page that is off is skipped
                 {Qt::Key_Tab, Qt::ControlModifier, 3},
                 {Qt::Key_Tab, Qt::ControlModifier, 0}, // round the end
                 {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 3},
                 {Qt::Key_PageUp, Qt::ControlModifier, 2},
                 {Qt::Key_PageDown, Qt::ControlModifier, 3}};
    for (const auto &s : steps) {
        // The key goes to the focused widget rather than to tabs, so each step must work from
        // outside the page control.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(s.key), s.modifiers);
        EXPECT_EQ(tabs->currentIndex(), s.page) << s.key;
    }
}

// The one rule the key filter and the screen tests share: what the user types into or
// chooses in is a field; buttons, labels and text that is only shown are not.
TEST(WindowsKeys, FieldsAreWhatTheUserTypesIntoOrChooses)
{
    // The lambda is generic so one lambda serves all three editor types, and it returns the widget
    // so it can wrap the new expression.
    auto readOnly = [](auto *widget) {
        widget->setReadOnly(true);
        return widget;
    };
    // Check boxes and radio buttons count as fields even though they are buttons, while push and
    // tool buttons do not; read-only editors do not count.
    const struct {
        const char *what;
        std::function<QWidget *()> make;
        bool field;
    } cases[] = {
        {"line edit", [] { return new QLineEdit; }, true},
        {"read-only line edit", [&] { return readOnly(new QLineEdit); }, false},
        {"text edit", [] { return new QTextEdit; }, true},
        {"read-only text edit", [&] { return readOnly(new QTextEdit); }, false},
        {"plain text edit", [] { return new QPlainTextEdit; }, true},
        {"read-only plain text edit", [&] { return readOnly(new QPlainTextEdit); }, false},
        {"combo box", [] { return new QComboBox; }, true},
        {"spin box", [] { return new QSpinBox; }, true},
        {"grid", [] { return new QTableView; }, true},
        {"list", [] { return new QListWidget; }, true},
        {"check box", [] { return new QCheckBox; }, true},
        {"radio button", [] { return new QRadioButton; }, true},
        {"push button", [] { return new QPushButton; }, false},
        {"tool button", [] { return new QToolButton; }, false},
        {"label", [] { return new QLabel; }, false},
        {"plain widget", [] { return new QWidget; }, false},
    };
    // None of these widgets has a parent, so unique_ptr deletes each one after its check.
    for (const auto &c : cases) {
        const std::unique_ptr<QWidget> widget(c.make());
        EXPECT_EQ(core::IsField(widget.get()), c.field) << c.what;
    }
    // A null widget gives false.
    EXPECT_FALSE(core::IsField(nullptr));
}
