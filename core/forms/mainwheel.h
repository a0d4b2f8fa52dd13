#pragma once

#include <QObject>

namespace core {

// The application-wide mouse-wheel hook: a wheel turn anywhere in the program becomes an
// arrow key press for the widget with the focus (towards the user Down, away from the
// user Up), so every grid, list and edit moves one row per notch as with the keys.
// Sideways turns and turns without any movement pass unchanged.
class MouseWheelToArrowKey : public QObject {
    Q_OBJECT
public:
    explicit MouseWheelToArrowKey(QObject *parent = nullptr);

    // The key a vertical wheel movement becomes: Qt::Key_Down for 0 or less, Qt::Key_Up
    // above 0.
    static int KeyForDelta(int verticalDelta);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The program's one hook on the application: installed by the main window and by the
// report programs' launchers, taken off by the report window while it is active.
void InstallMouseWheelHook();
void RemoveMouseWheelHook();
bool MouseWheelHookInstalled();

} // namespace core
