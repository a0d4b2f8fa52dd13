#pragma once

// The form side of core's services: the message service with dialogs, the repair windows
// and Thai for the texts of Qt's own buttons and menus. A program installs them at start, after its
// QApplication; the test main does the same. Installing again changes nothing.
namespace core {

void installFormServices();

} // namespace core
