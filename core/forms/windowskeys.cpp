#include "core/forms/windowskeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QItemSelectionModel>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTabWidget>

namespace core {

namespace {

bool isEnterKey(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           modifiers == Qt::NoModifier;
}

// Check boxes and radio buttons keep Enter for the dialog's default button, as on Windows.
bool pressesOnEnter(const QAbstractButton *button)
{
    return !qobject_cast<const QCheckBox *>(button) && !qobject_cast<const QRadioButton *>(button);
}

// +1 for Ctrl+Tab and Ctrl+Page Down, -1 for Ctrl+Shift+Tab and Ctrl+Page Up, else 0.
int pageStep(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier)
        return key.key() == Qt::Key_Tab || key.key() == Qt::Key_PageDown ? 1
               : key.key() == Qt::Key_PageUp                             ? -1
               : key.key() == Qt::Key_Backtab                            ? -1
                                                                         : 0;
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return key.key() == Qt::Key_Backtab || key.key() == Qt::Key_Tab ? -1 : 0;
    return 0;
}

// The page control the keys turn: the one holding the focus, else the window's first shown.
QTabWidget *pagesFor(QWidget *focus)
{
    for (QWidget *w = focus; w; w = w->parentWidget()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            return tabs;
        if (w->isWindow())
            break;
    }
    for (QTabWidget *tabs : focus->window()->findChildren<QTabWidget *>())
        if (tabs->isVisible() && tabs->window() == focus->window())
            return tabs;
    return nullptr;
}

// The next enabled page in the step's direction, round the end; -1 when there is none.
int nextPage(const QTabWidget &tabs, int step)
{
    const int count = tabs.count();
    for (int i = 1; i < count; ++i) {
        const int index = ((tabs.currentIndex() + step * i) % count + count) % count;
        if (tabs.isTabEnabled(index) && tabs.isTabVisible(index))
            return index;
    }
    return -1;
}

// The control a focused part belongs to: the combo of its line edit, the grid of a cell editor.
QWidget *controlOf(QWidget *widget, const QWidget *window)
{
    QWidget *control = widget;
    for (QWidget *p = widget ? widget->parentWidget() : nullptr; p && p != window;
         p = p->parentWidget()) {
        if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p) ||
            qobject_cast<QAbstractItemView *>(p))
            control = p;
    }
    return control;
}

// A grid or list marks the focus on its current row: one that has rows gets its first.
void markCurrent(QWidget *field)
{
    auto *view = qobject_cast<QAbstractItemView *>(field);
    if (!view || !view->model() || !view->selectionModel() ||
        view->selectionModel()->currentIndex().isValid())
        return;
    const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
    if (first.isValid())
        view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
}

// Popups, menus and tooltips are no forms.
bool isForm(const QWidget *window)
{
    const Qt::WindowType type = window->windowType();
    return window->isWindow() && type != Qt::Popup && type != Qt::ToolTip &&
           type != Qt::SplashScreen && type != Qt::Desktop;
}

// Text that is only shown gets a keyboard cursor, so that the focus on it shows.
void cursorInShownText(QWidget &window)
{
    for (QTextEdit *text : window.findChildren<QTextEdit *>()) {
        if (text->isReadOnly())
            text->setTextInteractionFlags(text->textInteractionFlags() |
                                          Qt::TextSelectableByKeyboard);
    }
    for (QPlainTextEdit *text : window.findChildren<QPlainTextEdit *>()) {
        if (text->isReadOnly())
            text->setTextInteractionFlags(text->textInteractionFlags() |
                                          Qt::TextSelectableByKeyboard);
    }
}

} // namespace

bool IsField(const QWidget *widget)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return !edit->isReadOnly();
    if (const auto *edit = qobject_cast<const QTextEdit *>(widget))
        return !edit->isReadOnly();
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(widget))
        return !edit->isReadOnly();
    return qobject_cast<const QComboBox *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QAbstractItemView *>(widget) ||
           qobject_cast<const QCheckBox *>(widget) || qobject_cast<const QRadioButton *>(widget);
}

QWidget *FirstField(QWidget &window)
{
    for (QWidget *w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain()) {
        if (w->window() != &window || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() ||
            !w->isVisibleTo(&window) || controlOf(w, &window) != w)
            continue;
        if (IsField(w))
            return w;
    }
    return nullptr;
}

void FocusFirstField(QWidget &window)
{
    QWidget *chosen = controlOf(window.focusWidget(), &window);
    if (chosen && chosen != &window && IsField(chosen) && chosen->isEnabled() &&
        chosen->isVisibleTo(&window)) {
        markCurrent(chosen);
        return;
    }
    if (QWidget *first = FirstField(window)) {
        first->setFocus(Qt::OtherFocusReason);
        markCurrent(first);
    }
}

WindowsKeys::WindowsKeys(QObject *parent) : QObject(parent) {}

bool WindowsKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto &key = *static_cast<QKeyEvent *>(event);
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (button && button->hasFocus() && button->isEnabled() && pressesOnEnter(button) &&
            isEnterKey(key)) {
            button->click();
            return true;
        }
        // Pages turn by keyboard wherever the focus stands in the window, also on a control
        // outside the page control or on a page whose controls are all off.
        if (const int step = pageStep(key); step != 0 && watched->isWidgetType() &&
                                             watched == QApplication::focusWidget()) {
            if (QTabWidget *tabs = pagesFor(static_cast<QWidget *>(watched))) {
                if (const int index = nextPage(*tabs, step); index >= 0)
                    tabs->setCurrentIndex(index);
                return true;
            }
        }
    } else if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *window = static_cast<QWidget *>(watched);
        if (isForm(window)) {
            window->setAttribute(Qt::WA_KeyboardFocusChange);
            cursorInShownText(*window);
            FocusFirstField(*window);
        }
    }
    return QObject::eventFilter(watched, event);
}

void InstallWindowsKeys()
{
    if (!qApp || qApp->findChild<WindowsKeys *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new WindowsKeys(qApp));
}

} // namespace core
