#pragma once

#include "core/scriptedmessages.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace testfixture {

// A shown, active form with one edit of the kind under test and a second edit to leave it
// for; messages are scripted.
template <typename Edit> class EditFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&m_form);
        m_edit = new Edit(&m_form);
        m_other = new QLineEdit(&m_form);
        layout->addWidget(m_edit);
        layout->addWidget(m_other);
        m_form.show();
        QApplication::setActiveWindow(&m_form);
        QCoreApplication::processEvents();
    }

    // Enters the edit from the keyboard, puts the caret at `caret` (-1: whole text
    // selected) and types `keys`.
    void typeAt(const QString &text, int caret, const QString &keys)
    {
        m_other->setFocus(Qt::TabFocusReason);
        m_edit->setText(text);
        m_edit->setFocus(Qt::TabFocusReason);
        if (caret >= 0)
            m_edit->setCursorPosition(caret);
        for (const QChar c : keys) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(m_edit, &press);
        }
    }

    void leave() { m_other->setFocus(Qt::TabFocusReason); }

    core::ScriptedMessageScope m_messages;
    QDialog m_form;
    Edit *m_edit = nullptr;
    QLineEdit *m_other = nullptr;
};

} // namespace testfixture
