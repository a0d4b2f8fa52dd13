/*
 * An integer line edit. keyPressEvent drops every typed character except digits and a permitted
 * minus, DoEnter remembers the value when the field is entered, and DoExit runs RangeValid. When
 * the value is out of range, DoExit emits OnOutOfRange, restores the remembered value and keeps
 * the focus.
 */
#include "core/intedit.h"

#include "core/messages.h"
#include "core/zqutilnumbers.h"

#include <QKeyEvent>

#include <algorithm>

namespace core {

namespace {

// A typed character (not a control key, not a shortcut); null otherwise.
QChar typedCharacter(const QKeyEvent *event)
{
    // Shortcuts and control keys give a null character, so they pass to the base edit unfiltered;
    // backspace and the arrow keys still work.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString text = event->text();
    if (text.size() != 1 || text[0].unicode() < 32 || text[0].unicode() == 127)
        return {};
    return text[0];
}

} // namespace

TIntEdit::TIntEdit(QWidget *parent)
    : TjxEdit(parent), m_errorMsg(QStringLiteral("ตัวเลขต้องอยู่ระหว่าง "))
{
    // With the default bounds 0 and 2147483647, the maximum length is 10.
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
    // The minus of a negative bound counts, so the range -1000..50 allows 5 characters.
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

void TIntEdit::keyPressEvent(QKeyEvent *event)
{
    const QChar c = typedCharacter(event);
    if (!c.isNull()) {
        // A rejected character is accepted as handled, so the base edit never inserts it.
        bool pass = c.unicode() >= '0' && c.unicode() <= '9';
        if (c == QLatin1Char('-'))
            pass = intedit::AcceptMinusKey(this, m_minValue < 0);
        if (!pass) {
            event->accept();
            return;
        }
    }
    TjxEdit::keyPressEvent(event);
}

void TIntEdit::DoEnter()
{
    m_oldValue = m_value;
    selectAll();
}

void TIntEdit::DoExit()
{
    if (RangeValid()) {
        // With PermitEmpty the text stays as typed, so an empty field stays empty; otherwise the
        // field shows the value as read.
        if (!m_permitEmpty)
            setText(QString::number(m_value));
        return;
    }
    emit OnOutOfRange();
    // Value is restored even when RestOldValue leaves the rejected text on screen.
    m_value = m_oldValue;
    if (m_restOldValue)
        setText(QString::number(m_oldValue));
    keepFocus();
}

bool TIntEdit::RangeValid()
{
    const QString typed = text();
    if (typed.isEmpty() && m_permitEmpty)
        return true;
    int number = 0;
    if (!ZqUtil::TryStrToInt(typed, number))
        return false;
    // Value takes the number before the range test, so an out-of-range number is Value until
    // DoExit restores the old one.
    m_value = number;
    if (number >= m_minValue && number <= m_maxValue)
        return true;
    if (m_showError) {
        ShownMessage box;
        box.kind = MessageKind::Error;
        box.text = m_errorMsg + QStringLiteral("%1 - %2").arg(m_minValue).arg(m_maxValue);
        messages().message(box);
    }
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
    if (!text.isEmpty() && at != 0)
        return false;
    // With a selection, the new minus replaces it and no removal is needed. Without one, at the
    // start, the old minus is removed and the base edit inserts the typed one.
    if (text.startsWith(QLatin1Char('-')) && !edit->hasSelectedText()) {
        edit->setText(text.mid(1, 11));
        edit->setCursorPosition(0);
    }
    return true;
}

} // namespace intedit
