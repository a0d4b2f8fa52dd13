/*
 * Keeps the wheel hook set while a main window lives: set on construction and on each window
 * activation, removed on destruction.
 */
#include "reportapps/forms/wheelhookholder.h"

#include "core/forms/mainwheel.h"

#include <QEvent>
#include <QWidget>

namespace reportapps {

WheelHookHolder::WheelHookHolder(QWidget *window)
{
    core::InstallMouseWheelHook();
    window->installEventFilter(this);
}

WheelHookHolder::~WheelHookHolder()
{
    core::RemoveMouseWheelHook();
}

bool WheelHookHolder::eventFilter(QObject *watched, QEvent *event)
{
    // Only activation sets the hook again, and the event still passes on unfiltered.
    if (event->type() == QEvent::WindowActivate)
        core::InstallMouseWheelHook();
    return QObject::eventFilter(watched, event);
}

} // namespace reportapps
