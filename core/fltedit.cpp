/*
 * A numeric line edit that keeps m_value, its bounds and a count of decimals, filters keys as they
 * are typed and checks the range when focus leaves. DoEnter remembers the value on entry. DoExit
 * checks the text through RangeValid, then either reformats it or restores the remembered value
 * and keeps focus.
 */
#include "core/fltedit.h"

#include "core/intedit.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/zqutilnumbers.h"

#include <QKeyEvent>

#include <algorithm>

namespace core {

TFltEdit::TFltEdit(QWidget *parent)
    : TjxEdit(parent), m_errorMsg(QStringLiteral("ตัวเลขต้องอยู่ระหว่าง "))
{
    setText(valueText(0));
}

QString TFltEdit::valueText(double value) const
{
    return FormatFixed(value, m_decimal);
}

void TFltEdit::setDecimal(int decimals)
{
    // A decimal count outside 0 to 18 is ignored, and the previous count stays.
    if (decimals < 0 || decimals > 18)
        return;
    m_decimal = decimals;
    setText(valueText(m_value));
}

void TFltEdit::setMinValue(double value)
{
    // The bounds never cross: a minimum above the maximum is lowered to it, and setMaxValue
    // likewise raises a maximum below the minimum.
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
    // A point is accepted when the text has none yet, or when the whole text is selected and about
    // to be replaced.
    if (point < 0 || selectedText() == typed)
        return true;
    // With auto-replace, a second point selects the digits after the first, so further typing
    // overwrites the fraction.
    if (m_autoReplace)
        setSelection(int(point) + 1, int(typed.size() - point - 1));
    return false;
}

void TFltEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool shortcut =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Only single printable characters typed without modifier keys are filtered; control keys and
    // shortcuts go straight to the base edit.
    if (!shortcut && typed.size() == 1 && typed[0].unicode() >= 32 && typed[0].unicode() != 127) {
        const QChar c = typed[0];
        bool pass = c.unicode() >= '0' && c.unicode() <= '9';
        if (c == QLatin1Char('-'))
            pass = intedit::AcceptMinusKey(this, m_minValue < 0);
        else if (c == QLatin1Char('.'))
            pass = acceptPointKey();
        // Any other printable key, such as a letter, is swallowed here.
        if (!pass) {
            event->accept();
            return;
        }
    }
    TjxEdit::keyPressEvent(event);
}

void TFltEdit::DoEnter()
{
    m_oldValue = m_value;
    selectAll();
}

void TFltEdit::DoExit()
{
    if (RangeValid()) {
        if (!text().isEmpty())
            setText(valueText(m_value));
        return;
    }
    emit OnOutOfRange();
    m_value = m_oldValue;
    if (m_restOldValue)
        setText(valueText(m_oldValue));
    keepFocus();
}

bool TFltEdit::RangeValid()
{
    const QString typed = text();
    if (typed.isEmpty() && m_permitEmpty)
        return true;
    double number = 0;
    if (!ZqUtil::TryStrToFloat(typed, number))
        return false;
    // m_value takes the parsed number even when it is out of range; DoExit then puts the
    // remembered value back.
    m_value = number;
    if (number >= m_minValue && number <= m_maxValue)
        return true;
    if (m_showError) {
        ShownMessage box;
        box.kind = MessageKind::Error;
        box.text =
            m_errorMsg + valueText(m_minValue) + QStringLiteral(" - ") + valueText(m_maxValue);
        messages().message(box);
    }
    return false;
}

} // namespace core

namespace FltEdit {

bool FltEditValid(core::TFltEdit *edit)
{
    return edit->RangeValid();
}

} // namespace FltEdit
