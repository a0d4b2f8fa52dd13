#pragma once

#include <QList>

class QWidget;

// The control helpers of the report-form unit.
namespace jxUtils {

// Enables or disables each listed control and every control inside it, to any depth, so
// that a later enabling of one inner control does not leave its siblings behind.
void SetControlsEnabled(const QList<QWidget *> &controls, bool enabled);

} // namespace jxUtils
