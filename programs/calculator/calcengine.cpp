/*
 * Runs the desk calculator as a state machine fed one Key at a time: press hands each key to a
 * helper that either edits m_entry, the number as keyed, or combines m_left with the shown number
 * through apply and stores the outcome with setResult. An empty m_entry means the shown number is
 * m_value, so each result clears it and the next digit starts a new number. display, pending and
 * copyText turn that state back into text.
 */
#include "programs/calculator/calcengine.h"

#include "core/numformat.h"

#include <cmath>

namespace calculator {

namespace {

// Numbers from here on would show more than MaxDigits digits once taken to cents.
constexpr double Limit = 1e15 - 0.005;

} // namespace

const QString CalcEngine::DivideByZeroText = QStringLiteral("หารด้วยศูนย์ไม่ได้");
const QString CalcEngine::TooLargeText = QStringLiteral("ตัวเลขเกิน 15 หลัก");

std::optional<Key> KeyForChar(QChar c)
{
    // isDigit accepts any Unicode decimal digit; the range check keeps Digit0 plus the value
    // within Digit9.
    if (c.isDigit() && c.digitValue() >= 0 && c.digitValue() <= 9)
        return Key(int(Key::Digit0) + c.digitValue()); // Thai digits too
    switch (c.unicode()) {
    case u'.':
    case u',':
        return Key::Point;
    case u'+':
        return Key::Add;
    case u'-':
    case 0x2212: // minus sign
        return Key::Subtract;
    case u'*':
    case u'x':
    case u'X':
    case 0x00D7: // multiplication sign
        return Key::Multiply;
    case u'/':
    case 0x00F7: // division sign
        return Key::Divide;
    case u'=':
        return Key::Equals;
    case u'%':
        return Key::Percent;
    default:
        return std::nullopt;
    }
}

void CalcEngine::press(Key key)
{
    // Relies on the enum order: only Digit0 to Digit9, Point, Clear and ClearEntry get past an
    // error, and a digit or point then starts a fresh number.
    if (failed()) {
        // After an error only a fresh start is taken: a clear, or a new number.
        if (key != Key::Clear && key != Key::ClearEntry && key > Key::Point)
            return;
        clear();
        if (key == Key::Clear || key == Key::ClearEntry)
            return;
    }
    switch (key) {
    case Key::Point:
        point();
        break;
    case Key::Add:
        operation(Op::Add);
        break;
    case Key::Subtract:
        operation(Op::Subtract);
        break;
    case Key::Multiply:
        operation(Op::Multiply);
        break;
    case Key::Divide:
        operation(Op::Divide);
        break;
    case Key::Equals:
        equals();
        break;
    case Key::Percent:
        percent();
        break;
    case Key::Sign:
        sign();
        break;
    case Key::Clear:
        clear();
        break;
    case Key::ClearEntry:
        // m_op stays, so 8 x 5, ClearEntry, = gives 0.
        m_entry = QStringLiteral("0");
        m_operandGiven = true;
        break;
    case Key::Backspace:
        if (!m_entry.isEmpty()) {
            m_entry.chop(1);
            // "-5" chops to "-", which falls back to "0".
            if (m_entry.isEmpty() || m_entry == QStringLiteral("-"))
                m_entry = QStringLiteral("0");
        }
        break;
    case Key::MemoryClear:
        m_memory = 0;
        break;
    case Key::MemoryRecall:
        m_entry.clear();
        m_value = m_memory;
        m_operandGiven = true;
        break;
    case Key::MemoryAdd:
    case Key::MemorySubtract: {
        const double shown = value();
        const double memory = key == Key::MemoryAdd ? m_memory + shown : m_memory - shown;
        // At or beyond Limit the error is set and m_memory keeps its old value.
        if (std::fabs(memory) >= Limit) {
            m_error = TooLargeText;
            return;
        }
        m_memory = memory;
        // The shown number becomes a result, so the next digit starts a new number instead of
        // extending it.
        m_entry.clear();
        m_value = shown;
        break;
    }
    default:
        digit(int(key) - int(Key::Digit0));
        break;
    }
}

void CalcEngine::digit(int d)
{
    m_operandGiven = true;
    // 0 then 5 gives "5"; "-0" then 5 gives "-5".
    if (m_entry == QStringLiteral("0") || m_entry == QStringLiteral("-0"))
        m_entry.chop(1);
    // Only digits count toward MaxDigits: "-123.45" holds 5.
    int digits = 0;
    for (const QChar c : m_entry)
        digits += c.isDigit() ? 1 : 0;
    if (digits < MaxDigits)
        m_entry += QChar(u'0' + d);
}

void CalcEngine::point()
{
    m_operandGiven = true;
    if (m_entry.isEmpty())
        m_entry = QStringLiteral("0");
    if (!m_entry.contains(u'.'))
        m_entry += u'.';
}

void CalcEngine::operation(Op op)
{
    // Chains as keyed: 2 + 3 x computes 5 into m_left first; with no new number neither branch
    // runs, and the second operator only replaces m_op.
    if (m_op != Op::None && m_operandGiven) {
        const std::optional<double> result = apply(m_op, m_left, value());
        if (!result)
            return;
        setResult(*result);
        if (failed())
            return;
        m_left = m_value;
    } else if (m_op == Op::None) {
        m_left = value();
    }
    // With an operation pending and no new number, a second operator key replaces it.
    m_op = op;
    m_entry.clear();
    m_value = m_left;
    m_operandGiven = false;
}

void CalcEngine::equals()
{
    if (m_op != Op::None) {
        // Without a new number value() is m_value, which operation set to m_left, so 5 + = gives
        // 10.
        const double right = value();
        const std::optional<double> result = apply(m_op, m_left, right);
        if (!result)
            return;
        m_lastOp = m_op;
        m_lastRight = right;
        m_op = Op::None;
        setResult(*result);
    } else if (m_lastOp != Op::None) {
        // "=" again repeats the last operation on the result: 2 + 3 = = gives 8.
        const std::optional<double> result = apply(m_lastOp, value(), m_lastRight);
        if (!result)
            return;
        setResult(*result);
    }
}

void CalcEngine::percent()
{
    // 200 + 10 % is 200 + 20; 200 x 10 % is 200 x 0.1.
    double x = value();
    // 200 + 10 % gives 200 * 10 / 100 = 20, and = then gives 220; with no pending operation, or
    // with x or ÷, it is x / 100.
    x = m_op == Op::Add || m_op == Op::Subtract ? m_left * x / 100 : x / 100;
    setResult(x);
    m_operandGiven = true;
}

void CalcEngine::sign()
{
    m_operandGiven = true;
    // A result is negated in m_value; keyed text toggles its leading "-", so "0" becomes "-0".
    if (m_entry.isEmpty()) {
        m_value = -m_value;
    } else if (m_entry.startsWith(u'-')) {
        m_entry.remove(0, 1);
    } else {
        m_entry.prepend(u'-');
    }
}

void CalcEngine::clear()
{
    m_entry.clear();
    m_value = 0;
    m_left = 0;
    m_op = Op::None;
    m_lastOp = Op::None;
    m_lastRight = 0;
    m_operandGiven = false;
    m_error.clear();
}

void CalcEngine::setResult(double value)
{
    // The entry is cleared even on error; a non-finite value or one at or beyond Limit sets
    // TooLargeText and keeps the old m_value.
    m_entry.clear();
    if (!std::isfinite(value) || std::fabs(value) >= Limit) {
        m_error = TooLargeText;
        return;
    }
    m_value = value;
}

std::optional<double> CalcEngine::apply(Op op, double left, double right)
{
    switch (op) {
    case Op::Add:
        return left + right;
    case Op::Subtract:
        return left - right;
    case Op::Multiply:
        return left * right;
    case Op::Divide:
        // Setting the error here and returning no value makes callers leave m_op and m_left
        // untouched.
        if (right == 0) {
            m_error = DivideByZeroText;
            m_entry.clear();
            return std::nullopt;
        }
        return left / right;
    case Op::None:
        break;
    }
    return right;
}

double CalcEngine::value() const
{
    return m_entry.isEmpty() ? m_value : m_entry.toDouble();
}

QString CalcEngine::formatNumber(double value)
{
    // 3.001 gives "3.00", ending in "00", so it shows as 3; 2.5 gives "2.50" and shows two
    // decimals.
    const bool whole = core::FormatFloat(QStringLiteral("0.00"), std::fabs(value)).endsWith(u"00");
    return core::FormatFloat(
        whole ? QStringLiteral("#,##0;-#,##0") : QStringLiteral("#,##0.00;-#,##0.00"), value);
}

QString CalcEngine::display() const
{
    if (failed())
        return m_error;
    if (m_entry.isEmpty())
        return formatNumber(m_value);
    // As keyed: the whole part grouped, the point and the decimals as they came.
    QString text = m_entry;
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    const qsizetype dot = text.indexOf(u'.');
    const QString whole = dot < 0 ? text : text.left(dot);
    // The sign goes around the grouped whole part and the fraction follows as keyed: "1234.50"
    // shows as "1,234.50", and "12." keeps its point.
    return (negative ? QStringLiteral("-") : QString()) +
           core::FormatFloat(QStringLiteral("#,##0"), whole.toDouble()) +
           (dot < 0 ? QString() : text.mid(dot));
}

QString CalcEngine::pending() const
{
    if (m_op == Op::None || failed())
        return {};
    // Indexed by Op's order; the blank for None is never reached.
    static const QChar signs[] = {u' ', u'+', QChar(0x2212), QChar(0x00D7), QChar(0x00F7)};
    return formatNumber(m_left) + u' ' + signs[int(m_op)];
}

QString CalcEngine::copyText() const
{
    if (failed())
        return {};
    // "1,234." copies as "1234".
    QString text = display().remove(u',');
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

} // namespace calculator
