/*
 * Checks TKeyTrap on a small dialog that holds a TIntEdit, a QLineEdit and a button. Insert should
 * click the button once and move the focus to it, while other keys still reach the focused field.
 * No click should happen when the focused field refuses to be left, when the button is disabled,
 * unset or deleted, or when the key goes to another window. SetUp builds and shows a fresh form
 * for each test and makes it the active window. Each test attaches its QSignalSpy before sending
 * any key, so every click is counted.
 */
#include "core/forms/intedit.h"
#include "core/forms/keytrap.h"
#include "core/scriptedmessages.h"

#include "testsupport/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace core;

namespace {

// A report option form: a number field, a plain field and the run button, with the trap
// set on Insert.
class KeyTrapTest : public ::testing::Test {
protected:
    // The form is shown and made the active window, and pending events are processed, before any
    // test sends a key. The last test depends on which window is active.
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&m_form);
        m_number = new TIntEdit(&m_form);
        // A maximum of 100 lets the refusal test type 500 as a value the field rejects on leaving
        // and 50 as one it accepts.
        m_number->setMaxValue(100);
        m_field = new QLineEdit(&m_form);
        m_run = new QPushButton(QStringLiteral("พิมพ์"), &m_form);
        layout->addWidget(m_number);
        layout->addWidget(m_field);
        layout->addWidget(m_run);
        // The trap is a child of the form, like the three widgets, so the form owns and deletes
        // all four.
        m_trap = new TKeyTrap(&m_form);
        m_trap->setBtnToClick(m_run);
        m_trap->setKeyToTrap(Qt::Key_Insert);
        m_form.show();
        QApplication::setActiveWindow(&m_form);
        QCoreApplication::processEvents();
    }

    // Declared first so that it is built before the form and outlives it. shownTexts() then holds
    // every message raised while the form is alive.
    ScriptedMessageScope m_messages;
    QDialog m_form;
    TIntEdit *m_number = nullptr;
    QLineEdit *m_field = nullptr;
    QPushButton *m_run = nullptr;
    TKeyTrap *m_trap = nullptr;
};

TEST_F(KeyTrapTest, InsertClicksTheRunButtonOnce)
{
    QSignalSpy clicked(m_run, &QPushButton::clicked);
    m_field->setFocus();
    QTest::keyClick(m_field, Qt::Key_Insert);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(m_run->hasFocus());
}

TEST_F(KeyTrapTest, OtherKeysPassThrough)
{
    QSignalSpy clicked(m_run, &QPushButton::clicked);
    m_field->setFocus();
    QTest::keyClicks(m_field, "ab");
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(m_field->text(), QStringLiteral("ab"));
}

TEST_F(KeyTrapTest, AFieldThatRefusesToBeLeftStopsTheRun)
{
    QSignalSpy clicked(m_run, &QPushButton::clicked);
    // The number field gets the focus before the text is set, so the Insert below has to leave a
    // field holding an out-of-range value.
    m_number->setFocus(Qt::TabFocusReason);
    m_number->setText(QStringLiteral("500"));
    QTest::keyClick(m_number, Qt::Key_Insert);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_TRUE(m_number->hasFocus());
    // Exactly one message is expected, and the focus stays in the rejected field.
    EXPECT_EQ(m_messages.shownTexts().size(), 1);

    m_number->setText(QStringLiteral("50"));
    QTest::keyClick(m_number, Qt::Key_Insert);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(m_number->Value(), 50) << "the field's check ran before the report";
}

TEST_F(KeyTrapTest, NoButtonOrADisabledOneDoesNothing)
{
    QSignalSpy clicked(m_run, &QPushButton::clicked);
    m_run->setEnabled(false);
    m_field->setFocus();
    QTest::keyClick(m_field, Qt::Key_Insert);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_TRUE(m_field->hasFocus());

    m_run->setEnabled(true);
    // A null button is expected to behave like the disabled one: no click at all.
    m_trap->setBtnToClick(nullptr);
    QTest::keyClick(m_field, Qt::Key_Insert);
    EXPECT_EQ(clicked.count(), 0);
}

TEST_F(KeyTrapTest, ADeletedButtonIsForgotten)
{
    // The button is a child of the form. After it is deleted, BtnToClick() is expected to return
    // nullptr, and Insert leaves the focus where it was.
    delete m_run;
    EXPECT_EQ(m_trap->BtnToClick(), nullptr);
    m_field->setFocus();
    QTest::keyClick(m_field, Qt::Key_Insert);
    EXPECT_TRUE(m_field->hasFocus());
}

TEST_F(KeyTrapTest, KeysOfAnotherWindowAreNotTrapped)
{
    QSignalSpy clicked(m_run, &QPushButton::clicked);
    // A separate top-level dialog, not a child of the form. Once it is active, its Insert must not
    // reach the trap on the form.
    QDialog other;
    auto *edit = new QLineEdit(&other);
    other.show();
    QApplication::setActiveWindow(&other);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Insert);
    EXPECT_EQ(clicked.count(), 0);
}

} // namespace
