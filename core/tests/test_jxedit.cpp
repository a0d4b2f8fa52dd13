/*
 * Tests the line edit control on a shown, active dialog that also holds a second line edit to move
 * focus to and a default OK button. The tests check what the control does with Enter, with focus
 * gained by keyboard or mouse, with hover and focus on a flat border, with its embedded button and
 * text margin, with alignment, and when its exit signal fires.
 */
#include "core/forms/jxedit.h"

#include "testsupport/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace core;

namespace {

// A shown, active dialog with the edit under test, a second edit and a default button.
class JxEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&m_dialog);
        m_edit = new TjxEdit(&m_dialog);
        m_other = new QLineEdit(&m_dialog);
        m_ok = new QPushButton(QStringLiteral("OK"), &m_dialog);
        // As the default button, OK is what a Return in the edit should click.
        m_ok->setDefault(true);
        layout->addWidget(m_edit);
        layout->addWidget(m_other);
        layout->addWidget(m_ok);
        m_dialog.show();
        QApplication::setActiveWindow(&m_dialog);
        QCoreApplication::processEvents();
    }

    QDialog m_dialog;
    TjxEdit *m_edit = nullptr;
    QLineEdit *m_other = nullptr;
    QPushButton *m_ok = nullptr;
};

TEST_F(JxEditTest, CreationDefaults)
{
    EXPECT_EQ(m_edit->Alignment(), TAlignment::LeftJustify);
    EXPECT_FALSE(m_edit->Flat());
    EXPECT_FALSE(m_edit->ButtonVisible());
    EXPECT_EQ(m_edit->ButtonWidth(), 16);
    EXPECT_TRUE(m_edit->ButtonHint().isEmpty());
    // The button's parent widget stays hidden while ButtonVisible is false.
    EXPECT_FALSE(m_edit->button()->parentWidget()->isVisible());
}

TEST_F(JxEditTest, EnterPressesTheDefaultButtonAndLeavesTheTextAlone)
{
    QSignalSpy clicked(m_ok, &QPushButton::clicked);
    m_edit->setFocus();
    m_edit->setText(QStringLiteral("abc"));
    // Return goes on to the dialog's default button and does not change the text.
    QTest::keyClick(m_edit, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(m_edit->text(), QStringLiteral("abc"));
}

TEST_F(JxEditTest, KeyboardEntrySelectsAllButAMouseClickDoesNot)
{
    m_edit->setText(QStringLiteral("12345"));
    m_other->setFocus(Qt::TabFocusReason);
    // Any reason other than a mouse click selects all; OtherFocusReason is enough.
    m_edit->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(m_edit->selectedText(), QStringLiteral("12345"));

    m_other->setFocus(Qt::TabFocusReason);
    // Mouse focus keeps the click's cursor position, so nothing is selected.
    m_edit->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(m_edit->selectedText().isEmpty());
}

TEST_F(JxEditTest, FlatBorderFollowsFocusAndMouse)
{
    EXPECT_FALSE(m_edit->currentBorderColor().isValid()); // not flat: the 3-D edge
    m_edit->setFlat(true);
    m_edit->setBorderColor(Qt::gray);
    m_edit->setBorderColorFocused(Qt::blue);
    m_other->setFocus();
    EXPECT_EQ(m_edit->currentBorderColor(), QColor(Qt::gray));

    // Hovering shows the focused colour even though the focus is elsewhere.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(m_edit, &enter);
    EXPECT_EQ(m_edit->currentBorderColor(), QColor(Qt::blue)) << "mouse over, no focus";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_edit, &leave);
    EXPECT_EQ(m_edit->currentBorderColor(), QColor(Qt::gray));

    m_edit->setFocus();
    EXPECT_EQ(m_edit->currentBorderColor(), QColor(Qt::blue));
}

TEST_F(JxEditTest, BorderColorFocusedResetsTheButtonColours)
{
    m_edit->setButtonColorFocused(Qt::red);
    m_edit->setButtonColorFocusedDown(Qt::green);
    // Setting the focused border colour resets both focused button colours to invalid.
    m_edit->setBorderColorFocused(Qt::blue);
    EXPECT_FALSE(m_edit->ButtonColorFocused().isValid());
    EXPECT_FALSE(m_edit->ButtonColorFocusedDown().isValid());
}

TEST_F(JxEditTest, EmbeddedButtonFiresButtonClickAndKeepsTextClear)
{
    // A width of 0 is refused and the default 16 stays.
    m_edit->setButtonWidth(0); // refused
    EXPECT_EQ(m_edit->ButtonWidth(), 16);
    m_edit->setButtonWidth(20);
    m_edit->setButtonVisible(true);
    m_edit->setButtonHint(QStringLiteral("เลือก"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_edit->button()->isVisible());
    EXPECT_EQ(m_edit->button()->toolTip(), QStringLiteral("เลือก"));
    // The right text margin is the button width plus 2, so 20 + 2 = 22 and the text never runs
    // under the button.
    EXPECT_EQ(m_edit->textMargins().right(), 22);

    QSignalSpy clicks(m_edit, &TjxEdit::OnButtonClick);
    m_edit->setText(QStringLiteral("xyz"));
    // Clicking the button while another widget has focus moves focus into the edit and selects all
    // its text.
    m_other->setFocus();
    QTest::mouseClick(m_edit->button(), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(m_edit->hasFocus());
    EXPECT_EQ(m_edit->selectedText(), QStringLiteral("xyz"));

    m_edit->setButtonVisible(false);
    // Hiding the button gives the margin back to the text.
    EXPECT_EQ(m_edit->textMargins().right(), 0);
}

TEST_F(JxEditTest, AlignmentMapsToTheLineEdit)
{
    const struct {
        TAlignment alignment;
        Qt::Alignment expected;
    } cases[] = {{TAlignment::RightJustify, Qt::AlignRight},
                 {TAlignment::Center, Qt::AlignHCenter},
                 {TAlignment::LeftJustify, Qt::AlignLeft}};
    for (const auto &c : cases) {
        m_edit->setAlignment(c.alignment);
        // Only the horizontal bits are compared, because the edit may also carry vertical
        // alignment flags.
        EXPECT_EQ(m_edit->alignment() & Qt::AlignHorizontal_Mask, c.expected);
    }
}

TEST_F(JxEditTest, ExitFiresOnlyWhenTheFocusMovesWithinTheWindow)
{
    QSignalSpy exits(m_edit, &TjxEdit::OnExit);
    m_edit->setFocus();
    // Focus lost because the window is deactivated is not leaving the control; a later focus move
    // inside the window fires OnExit once.
    QFocusEvent deactivate(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(m_edit, &deactivate);
    EXPECT_EQ(exits.count(), 0);
    m_other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(exits.count(), 1);
}

} // namespace
