/*
 * Keeps the one calculator window in a static QPointer, which Qt sets to null when the window is
 * destroyed; ShowCalculator makes a new window whenever it is null.
 */
#include "programs/calculator/forms/calculator.h"

#include "programs/calculator/forms/calculatorform.h"

#include <QPointer>

namespace calculator {

namespace {

QPointer<TCalculator> &calculatorWindow()
{
    static QPointer<TCalculator> window;
    return window;
}

} // namespace

TCalculator *CalculatorWindow()
{
    return calculatorWindow().data();
}

} // namespace calculator

extern "C" {

void ShowCalculator()
{
    QPointer<calculator::TCalculator> &window = calculator::calculatorWindow();
    if (!window)
        window = new calculator::TCalculator;
    window->show();
    window->raise();
    window->activateWindow();
}

void FreeCalculator()
{
    // Deleting null does nothing when no window exists.
    delete calculator::calculatorWindow().data();
}
}
