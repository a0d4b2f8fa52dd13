/*
 * Holds the integer edit's value, range and exit hooks on top of TNumEdit, plus two free helpers
 * for the number edits. The typed text and m_value are kept in step by hand: RangeValid reads the
 * text into m_value, while setValue, showCheckedValue and takeOldValue write it back. DoEnter
 * saves the value that takeOldValue later restores. The setters keep the minimum no greater than
 * the maximum.
 */
#include "core/forms/intedit.h"

#include "core/zqutilnumbers.h"

#include <QLineEdit>

#include <algorithm>

namespace core {

TIntEdit::TIntEdit(QWidget *parent) : TNumEdit(parent)
{
    updateMaxLength();
    setText(QStringLiteral("0"));
}

void TIntEdit::setMinValue(int value)
{
    m_minValue = std::min(value, m_maxValue);
    updateMaxLength();
}

void TIntEdit::setMaxValue(int value)
{
    m_maxValue = std::max(value, m_minValue);
    updateMaxLength();
}

void TIntEdit::updateMaxLength()
{
    // The longer printed bound sets the limit: with the defaults, 0 and 2147483647, it is 10; with
    // -50 and 999 both bounds take 3 characters, so it is 3.
    setMaxLength(
        int(std::max(QString::number(m_minValue).size(), QString::number(m_maxValue).size())));
}

void TIntEdit::setValue(int value)
{
    m_value = value;
    setText(QString::number(value));
}

void TIntEdit::Loaded()
{
    setValue(std::clamp(m_value, m_minValue, m_maxValue));
}

void TIntEdit::DoEnter()
{
    m_oldValue = m_value;
    selectAll();
}

void TIntEdit::showCheckedValue()
{
    if (!PermitEmpty())
        setText(QString::number(m_value));
}

void TIntEdit::takeOldValue()
{
    m_value = m_oldValue;
    if (RestOldValue())
        setText(QString::number(m_oldValue));
}

bool TIntEdit::RangeValid()
{
    const QString typed = text();
    if (typed.isEmpty() && PermitEmpty())
        return true;
    int number = 0;
    if (!ZqUtil::TryStrToInt(typed, number))
        return false;
    // A readable number becomes Value before the range test, so an out-of-range number is kept
    // too.
    m_value = number;
    if (number >= m_minValue && number <= m_maxValue)
        return true;
    showRangeError(QString::number(m_minValue), QString::number(m_maxValue));
    return false;
}

} // namespace core

namespace intedit {

bool IntEditValid(core::TIntEdit *edit)
{
    return edit->RangeValid();
}

bool AcceptMinusKey(QLineEdit *edit, bool negativeAllowed)
{
    if (!negativeAllowed)
        return false;
    const QString text = edit->text();
    const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    // A minus is refused when text is present and neither the caret nor the selection starts at
    // position 0.
    if (!text.isEmpty() && at != 0)
        return false;
    // A minus already present is removed and the caret put at 0, so the typed one becomes the only
    // minus.
    if (text.startsWith(QLatin1Char('-')) && !edit->hasSelectedText()) {
        edit->setText(text.mid(1, 11));
        edit->setCursorPosition(0);
    }
    return true;
}

} // namespace intedit
