#pragma once

#include "programs/calculator/calcengine.h"

#include <QDialog>

class QGridLayout;
class QLabel;
class QPushButton;

namespace calculator {

// The calculator's window: the keypad, the display and the keyboard. Modeless; closing
// it only hides it, so the memory lasts until the library releases the window.
class TCalculator : public QDialog {
    Q_OBJECT
public:
    explicit TCalculator(QWidget *parent = nullptr);
    ~TCalculator() override;

    QString displayText() const;
    const CalcEngine &engine() const { return m_engine; }
    // The shown number onto the clipboard.
    void copyResult();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void press(Key key);
    void refresh();
    QPushButton *addButton(const QString &name, const QString &text, const QString &tip, int row,
                           int column, int columnSpan = 1);

    CalcEngine m_engine;
    QLabel *m_display = nullptr;
    QLabel *m_pending = nullptr;
    QLabel *m_memory = nullptr;
    QGridLayout *m_keys = nullptr;
};

// The window ShowCalculator made and FreeCalculator has not released yet; nullptr when none.
TCalculator *CalculatorWindow();

} // namespace calculator
