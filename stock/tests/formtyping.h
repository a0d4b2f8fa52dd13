#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

// Working the stock screens by keyboard in the tests.
namespace stocktest {

// A control of a window by its name: CHILD(form, QLineEdit, DateEd) declares DateEd.
#define CHILD(window, type, name) auto *name = (window).findChild<type *>(QStringLiteral(#name))

// Types a text into a box, over what it held. Thai text has no key codes in the test
// library: it arrives as typed text does.
inline void TypeInto(QWidget *box, const QString &text)
{
    box->setFocus();
    QLineEdit *edit = qobject_cast<QLineEdit *>(box);
    if (auto *combo = qobject_cast<QComboBox *>(box))
        edit = combo->lineEdit();
    edit->selectAll();
    edit->insert(text);
}

// Leaves the control that has the focus with Tab.
inline void TabOut()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

} // namespace stocktest
