/*
 * Implements the real-number edit on top of TNumEdit: m_value holds the number and the text is
 * rewritten from it by FormatFixed at m_decimal places, while the base class calls the overridden
 * hooks for keys, entry, leaving and restoring.
 */
#include "core/forms/fltedit.h"

#include "core/numformat.h"
#include "core/zqutilnumbers.h"

#include <algorithm>

namespace core {

TFltEdit::TFltEdit(QWidget *parent) : TNumEdit(parent)
{
    setText(valueText(0));
}

QString TFltEdit::valueText(double value) const
{
    return FormatFixed(value, m_decimal);
}

void TFltEdit::setDecimal(int decimals)
{
    if (decimals < 0 || decimals > 18)
        return;
    m_decimal = decimals;
    setText(valueText(m_value));
}

void TFltEdit::setMinValue(double value)
{
    // The minimum is cut to the maximum so min ≤ max holds; with max 100, setMinValue(150) stores
    // 100.
    m_minValue = std::min(value, m_maxValue);
}

void TFltEdit::setMaxValue(double value)
{
    m_maxValue = std::max(value, m_minValue);
}

void TFltEdit::setValue(double value)
{
    m_value = value;
    setText(valueText(value));
}

void TFltEdit::Loaded()
{
    setValue(std::clamp(m_value, m_minValue, m_maxValue));
}

bool TFltEdit::acceptPointKey()
{
    const QString typed = text();
    const qsizetype point = typed.indexOf(QLatin1Char('.'));
    // A point is accepted when there is none yet, or when the whole text is selected and the key
    // will replace it.
    if (point < 0 || selectedText() == typed)
        return true;
    if (m_autoReplace)
        setSelection(int(point) + 1, int(typed.size() - point - 1));
    return false;
}

bool TFltEdit::acceptOtherKey(QChar c)
{
    // Only the point is handled here, and a point is refused whenever acceptPointKey returns
    // false.
    return c == QLatin1Char('.') && acceptPointKey();
}

void TFltEdit::DoEnter()
{
    m_oldValue = m_value;
    selectAll();
}

void TFltEdit::showCheckedValue()
{
    if (!text().isEmpty())
        setText(valueText(m_value));
}

void TFltEdit::takeOldValue()
{
    m_value = m_oldValue;
    // The value always goes back to the old one, but the text is rewritten only when the base
    // class's RestOldValue allows it.
    if (RestOldValue())
        setText(valueText(m_oldValue));
}

bool TFltEdit::RangeValid()
{
    const QString typed = text();
    // Empty text passes only when the base class permits empty.
    if (typed.isEmpty() && PermitEmpty())
        return true;
    double number = 0;
    if (!ZqUtil::TryStrToFloat(typed, number))
        return false;
    // The parsed number is stored before the range test, so m_value holds it even when the test
    // then fails.
    m_value = number;
    if (number >= m_minValue && number <= m_maxValue)
        return true;
    showRangeError(valueText(m_minValue), valueText(m_maxValue));
    return false;
}

} // namespace core

namespace FltEdit {

bool FltEditValid(core::TFltEdit *edit)
{
    return edit->RangeValid();
}

} // namespace FltEdit
