#pragma once

#include "db/query.h"
#include "stock/tests/stockfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Working the pig stock screens by keyboard in the tests.
namespace pigtest {

template <class T = QWidget> T *child(QWidget &form, const char *name)
{
    T *found = form.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Types any text, Thai too, into the field (after emptying it); the field keeps the focus.
inline void type(QWidget &form, const char *name, const QString &text)
{
    QWidget *field = child(form, name);
    field->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->clear();
    if (auto *box = qobject_cast<QComboBox *>(field))
        box->setEditText(QString());
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Keys sent to whatever has the focus, as a clerk types them (Thai too).
inline void keys(const QString &typed)
{
    for (const QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
}

inline void key(Qt::Key which)
{
    QTest::keyClick(QApplication::focusWidget(), which);
}

// Leaves the field with the focus by Tab, which runs its check.
inline void tab()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

// Types and leaves by Tab.
inline void enter(QWidget &form, const char *name, const QString &text)
{
    type(form, name, text);
    tab();
}

inline void press(QWidget &form, const char *name)
{
    auto *button = child<QPushButton>(form, name);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
}

inline bool enabled(QWidget &form, const char *name)
{
    return child(form, name)->isEnabled();
}

inline QString text(QWidget &form, const char *name)
{
    QWidget *field = child(form, name);
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        return edit->text();
    if (auto *box = qobject_cast<QComboBox *>(field))
        return box->currentText();
    return {};
}

// Turns to a page of the screen's page control.
inline void page(QWidget &form, const char *name)
{
    auto *pages = child<QTabWidget>(form, "PageControl");
    pages->setCurrentWidget(child(form, name));
}

// The label texts of the screen with a stray blank: two in a row, or one just inside a bracket.
inline QStringList strayBlanks(QWidget &form)
{
    QStringList found;
    for (const QLabel *label : form.findChildren<QLabel *>()) {
        const QString text = label->text();
        if (text.contains(QLatin1String("  ")) || text.contains(QLatin1String("( ")) ||
            text.contains(QLatin1String(" )")))
            found << label->objectName() + QStringLiteral(": ") + text;
    }
    return found;
}

// Every row of a table of the farm folder (the listed fields).
inline QList<QVariantList> rows(const stocktest::StockFarm &farm, const QString &file,
                                const QString &fields)
{
    db::Query q(farm.farmFolder());
    return q.selectAll(QStringLiteral("select %1 from {%2}").arg(fields, file));
}

} // namespace pigtest
