#pragma once

// The form side of core's services: the message service with dialogs, the repair windows
// and Thai for the texts of Qt's own buttons and menus. A program installs them at start, after its
// QApplication; the test main does the same. Installing again changes nothing.
#include "core/messages.h"

#include <memory>

class QMessageBox;
class QWidget;

namespace core {

void installFormServices();

// The box the message service shows for a message (standard buttons in Thai once the
// services are installed).
std::unique_ptr<QMessageBox> CreateMessageBox(const ShownMessage &message,
                                              QWidget *parent = nullptr);

} // namespace core
