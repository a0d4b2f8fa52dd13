#include "core/forms/keytrap.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace core {

TKeyTrap::TKeyTrap(QWidget *owner) : QObject(owner), m_owner(owner)
{
    // Seen before the focused control handles the key, as a form's key preview is.
    qApp->installEventFilter(this);
}

TKeyTrap::~TKeyTrap()
{
    qApp->removeEventFilter(this);
}

bool TKeyTrap::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || m_key == 0 || !m_owner || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    QWidget *form = m_owner->window();
    if (widget->window() != form)
        return false;
    // A key travels up from the focused control to the form; act on its first delivery only.
    QWidget *focus = QApplication::focusWidget();
    if (widget != (focus && focus->window() == form ? focus : form))
        return false;
    if (static_cast<QKeyEvent *>(event)->key() != m_key)
        return false;
    if (m_button && m_button->isEnabled() && m_button->isVisible()) {
        m_button->setFocus(Qt::ShortcutFocusReason);
        if (m_button && m_button->hasFocus())
            m_button->click();
    }
    return false;
}

} // namespace core
