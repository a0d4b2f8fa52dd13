#pragma once

#include <QObject>

class QWidget;

namespace reportapps {

// The wheel hook of a report program's main window: set when the holder is made, set again
// whenever the window is active again (a report window takes it off while it is active, and
// one that ended by a failure did not put it back), taken off when the holder goes.
class WheelHookHolder : public QObject {
public:
    explicit WheelHookHolder(QWidget *window);
    ~WheelHookHolder() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace reportapps
