/*
 * Turns vertical wheel turns into Up or Down key presses through one application-wide event
 * filter, held in a guarded pointer so that install, remove and the installed test agree.
 * InstallMouseWheelHook creates the filter with the application as parent and installs it once.
 * RemoveMouseWheelHook takes it off and deletes it, which also nulls the pointer, so a later
 * install starts afresh.
 */
#include "core/forms/mainwheel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

namespace core {

MouseWheelToArrowKey::MouseWheelToArrowKey(QObject *parent) : QObject(parent) {}

int MouseWheelToArrowKey::KeyForDelta(int verticalDelta)
{
    return verticalDelta > 0 ? Qt::Key_Up : Qt::Key_Down;
}

bool MouseWheelToArrowKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel || !watched->isWidgetType())
        return false;
    const auto *wheel = static_cast<QWheelEvent *>(event);
    const QPoint delta = wheel->angleDelta();
    // Sideways wheels are another message, and touchpad phase events carry no movement.
    if (delta.y() == 0)
        return false;
    // The key goes to the focused widget even when the wheel turns over another one; only without
    // any focus does the widget under the wheel get it.
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = static_cast<QWidget *>(watched);
    QKeyEvent press(QEvent::KeyPress, KeyForDelta(delta.y()), wheel->modifiers());
    QCoreApplication::sendEvent(target, &press);
    // Returning true swallows the wheel event, so the widget does not scroll as well as move.
    return true;
}

namespace {

QPointer<MouseWheelToArrowKey> &hook()
{
    static QPointer<MouseWheelToArrowKey> h;
    return h;
}

} // namespace

void InstallMouseWheelHook()
{
    if (hook() || !qApp)
        return;
    hook() = new MouseWheelToArrowKey(qApp);
    qApp->installEventFilter(hook());
}

void RemoveMouseWheelHook()
{
    if (!hook())
        return;
    if (qApp)
        qApp->removeEventFilter(hook());
    delete hook();
}

bool MouseWheelHookInstalled()
{
    return !hook().isNull();
}

} // namespace core
