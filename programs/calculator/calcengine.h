#pragma once

#include <QChar>
#include <QString>

#include <optional>

// The desk calculator's working, apart from its window: keys go in, the text to show comes
// out. Operations run as they are keyed (2 + 3 x 4 = gives 20, as on a desk calculator);
// numbers show as the program shows money.
namespace calculator {

enum class Key {
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Point,
    Add,
    Subtract,
    Multiply,
    Divide,
    Equals,
    Percent,
    Sign,
    Clear,      // everything but the memory
    ClearEntry, // the number being keyed; the pending operation stays
    Backspace,
    MemoryClear,
    MemoryRecall,
    MemoryAdd,
    MemorySubtract,
};

// The key a typed character stands for: digits, "." and "," (the keypad's point), + - * /
// (and x, X, the multiplication and division signs), "=", "%"; none for anything else.
std::optional<Key> KeyForChar(QChar c);

class CalcEngine {
public:
    // Most digits a number keyed or shown may have: beyond, a double no longer holds
    // every whole number exactly and the display would need an exponent.
    static constexpr int MaxDigits = 15;

    void press(Key key);

    // The number as shown: thousands separators; a result with a fraction shows two
    // decimals, a whole one none; a number being keyed shows as keyed. After an error,
    // the error's text.
    QString display() const;
    // The operation waiting for its second number, as "1,200 +"; empty when none.
    QString pending() const;
    // The shown number without separators, for the clipboard; empty after an error.
    QString copyText() const;
    bool hasMemory() const { return m_memory != 0; }
    bool failed() const { return !m_error.isEmpty(); }
    double value() const; // the number shown

    static const QString DivideByZeroText;
    static const QString TooLargeText;

private:
    enum class Op { None, Add, Subtract, Multiply, Divide };

    void digit(int d);
    void point();
    void operation(Op op);
    void equals();
    void percent();
    void sign();
    void clear();
    void setResult(double value);
    std::optional<double> apply(Op op, double left, double right);
    static QString formatNumber(double value);

    QString m_entry;    // the number being keyed, as keyed ("-12.5"); empty when none
    double m_value = 0; // the number shown when none is being keyed
    double m_left = 0;  // the first number of the pending operation
    Op m_op = Op::None;
    Op m_lastOp = Op::None; // repeated by "=" pressed again
    double m_lastRight = 0;
    bool m_operandGiven = false; // a second number was keyed or recalled since the operator
    double m_memory = 0;
    QString m_error;
};

} // namespace calculator
