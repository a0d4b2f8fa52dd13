/*
 * Sets the enabled state on each non-null listed widget and on every widget that findChildren
 * returns beneath it, to any depth.
 */
#include "core/forms/jxutilscontrols.h"

#include <QWidget>

namespace jxUtils {

void SetControlsEnabled(const QList<QWidget *> &controls, bool enabled)
{
    for (QWidget *control : controls) {
        if (!control)
            continue;
        control->setEnabled(enabled);
        const QList<QWidget *> inner = control->findChildren<QWidget *>();
        for (QWidget *child : inner)
            child->setEnabled(enabled);
    }
}

} // namespace jxUtils
