/*
 * Holds the key filter and the exit check that the numeric edits share. keyPressEvent drops any
 * typed character that is not a digit, a minus the subclass allows, or a character acceptOtherKey
 * admits. DoExit asks the subclass's RangeValid, then either redisplays the value or signals,
 * restores the old value and keeps the focus.
 */
#include "core/forms/numedit.h"

#include "core/forms/intedit.h"
#include "core/messages.h"

#include <QKeyEvent>

namespace core {

namespace {

// A typed character (not a control key, not a shortcut); null otherwise.
QChar typedCharacter(const QKeyEvent *event)
{
    // Shortcuts such as Ctrl+C are not typed characters, so they pass to the base edit unfiltered.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString text = event->text();
    // Codes below 32 and 127 are control keys such as Backspace or Tab, and they too must reach
    // the base edit.
    if (text.size() != 1 || text[0].unicode() < 32 || text[0].unicode() == 127)
        return {};
    return text[0];
}

} // namespace

TNumEdit::TNumEdit(QWidget *parent)
    : TjxEdit(parent), m_errorMsg(QStringLiteral("ตัวเลขต้องอยู่ระหว่าง "))
{
}

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    const QChar c = typedCharacter(event);
    if (!c.isNull()) {
        bool pass = c.unicode() >= '0' && c.unicode() <= '9';
        if (c == QLatin1Char('-'))
            pass = intedit::AcceptMinusKey(this, negativeAllowed());
        else if (!pass)
            pass = acceptOtherKey(c);
        if (!pass) {
            // Accepting without passing the event on is what drops the character.
            event->accept();
            return;
        }
    }
    TjxEdit::keyPressEvent(event);
}

void TNumEdit::DoExit()
{
    if (RangeValid()) {
        showCheckedValue();
        return;
    }
    emit OnOutOfRange();
    takeOldValue();
    keepFocus();
}

void TNumEdit::showRangeError(const QString &low, const QString &high) const
{
    if (!m_showError)
        return;
    ShownMessage box;
    box.kind = MessageKind::Error;
    box.text = m_errorMsg + low + QStringLiteral(" - ") + high;
    messages().message(box);
}

} // namespace core
