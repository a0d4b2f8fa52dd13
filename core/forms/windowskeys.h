#pragma once

#include <QObject>

namespace core {

// The keyboard as a Windows farm office knows it, for every window of the program at once:
// Enter on a focused push or tool button presses it (Qt leaves that to Space outside
// dialogs and for buttons that are not auto-default); Ctrl+Tab, Ctrl+Shift+Tab and
// Ctrl+Page Down/Up turn the window's pages, skipping pages that are off, wherever the
// focus stands; a dialog or main window shows where the focus is from the start, not only
// after the first Tab.
class WindowsKeys : public QObject {
    Q_OBJECT
public:
    explicit WindowsKeys(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Installs the conventions on the application once; later calls change nothing.
void InstallWindowsKeys();

} // namespace core
