#pragma once

#include <QObject>

class QWidget;

namespace core {

// The keyboard as a Windows farm office knows it, for every window of the program at once:
// Enter on a focused push or tool button presses it (Qt leaves that to Space outside
// dialogs and for buttons that are not auto-default); Ctrl+Tab, Ctrl+Shift+Tab and
// Ctrl+Page Down/Up turn the window's pages, skipping pages that are off, wherever the
// focus stands; every window shows where the focus is from the start, not only after the
// first Tab, and opens with the focus on its first field unless the form chose one itself.
class WindowsKeys : public QObject {
    Q_OBJECT
public:
    explicit WindowsKeys(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Whether the user types into or chooses in the widget: an edit that is not read-only, a
// list, a spin box, a grid, a check or radio box. Text that is only shown is no field.
bool IsField(const QWidget *widget);

// The first field of the window in its tab order that the user can type into or choose in
// (an edit, a list, a grid, a check box, ...), shown and enabled; nullptr when there is none.
QWidget *FirstField(QWidget &window);

// Puts the focus on the window's first field when the form has not put it on a field itself.
void FocusFirstField(QWidget &window);

// Installs the conventions on the application once; later calls change nothing.
void InstallWindowsKeys();

} // namespace core
