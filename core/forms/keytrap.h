#pragma once

#include <QAbstractButton>
#include <QObject>
#include <QPointer>

class QWidget;

namespace core {

// Clicks a button of a form when a given key is pressed anywhere on that form: the report
// option forms run their report on Insert. The button first gets the focus, so that the
// focused field's exit check runs; it is clicked only when the focus arrived. The key is
// not consumed, and a missing, deleted or disabled button leaves it alone.
class TKeyTrap : public QObject {
    Q_OBJECT
public:
    // The trap watches the window of `owner`.
    explicit TKeyTrap(QWidget *owner);
    ~TKeyTrap() override;

    QAbstractButton *BtnToClick() const { return m_button; }
    void setBtnToClick(QAbstractButton *button) { m_button = button; }
    // A Qt key code (Qt::Key_Insert on the report forms); 0 traps nothing.
    int KeyToTrap() const { return m_key; }
    void setKeyToTrap(int key) { m_key = key; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_owner;
    QPointer<QAbstractButton> m_button;
    int m_key = 0;
};

} // namespace core
