/*
 * Holds the date edit's reading, showing and stepping of dates, plus the free month and year
 * arithmetic behind stepping. The control keeps a stored date (m_date), the text last accepted for
 * it (m_lastGood) and today's date, fixed at construction. Typed text is read by NormalizeDateText
 * followed by ParseDayMonthYearText in GetDate, Loaded and checkDateOnExit. SetDate writes both
 * the stored date and the text. Keys and the wheel go through step, which reads with GetDate and
 * writes with SetDate. The three mouse handlers share flags so that a right button held while the
 * wheel turns steps by years without opening the context menu.
 */
#include "core/forms/jxdateedit.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/zqdate.h"

#include <QContextMenuEvent>
#include <QDate>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>
#include <memory>

namespace jxDateEdit {

namespace {

int daysInMonth(int year, int month)
{
    if (month == 2 && QDate::isLeapYear(year))
        return 29;
    // MonthDays is indexed from 0, so month must already be in 1 to 12.
    return jxDateUtil::MonthDays[size_t(month - 1)];
}

// Moves the date by whole months or years; the day is cut to the new month's length.
double shift(int kind, double date, int direction)
{
    int year = 0, month = 0, day = 0;
    if (!ZqDate::DecodeDate(date, year, month, day))
        return 0;
    if (kind == 1) {
        month += direction;
        // The direction is only ever 1 or -1, so one wrap is enough: December plus one month gives
        // January of the next year.
        if (month > 12) {
            month = 1;
            ++year;
        } else if (month < 1) {
            month = 12;
            --year;
        }
    } else {
        year += direction;
    }
    // For example, 31 January plus one month gives February, and the day is cut to 29 in a leap
    // year. A year step from 29 February into a common year takes the February length from
    // MonthDays.
    day = std::min(day, daysInMonth(year, month));
    double result = 0;
    if (!ZqDate::TryEncodeDate(year, month, day, result))
        return date; // beyond the calendar's years: the date stays
    return result;
}

double stepBy(int kind, double date, int direction)
{
    switch (kind) {
    case 0:
        // Whole days are added, so any fraction (the time of day) is kept.
        return date + direction;
    case 1:
    case 2:
        return shift(kind, date, direction);
    default:
        return 0;
    }
}

} // namespace

double StepDateForward(int kind, double date)
{
    return stepBy(kind, date, 1);
}

double StepDateBack(int kind, double date)
{
    return stepBy(kind, date, -1);
}

} // namespace jxDateEdit

namespace core {

namespace {

QString formatDate(jxDateUtil::TDateType type, double date)
{
    QString text;
    jxDateUtil::FormatDateByType(type, text, date);
    return text;
}

} // namespace

TjxDateEdit::TjxDateEdit(QWidget *parent)
    : TjxEdit(parent), m_errMsg(QStringLiteral("รูปแบบวันที่ไม่ถูกต้อง"))
{
    // The fraction is dropped, so today is a whole day; it is not updated after midnight.
    m_today = std::floor(Global::CurrentDateNumber());
    m_date = m_today;
    m_lastGood = formatDate(m_dateType, m_date);
    setText(m_lastGood);
}

void TjxDateEdit::setDateType(TDateType dateType)
{
    if (dateType == m_dateType)
        return;
    m_dateType = dateType;
    // The last good text is rebuilt from the stored date, so any typed text not yet read is
    // dropped.
    m_lastGood = formatDate(m_dateType, m_date);
    setText(m_lastGood);
}

double TjxDateEdit::GetDate()
{
    const QString typed = text();
    if (m_permitEmpty && typed.isEmpty())
        return 0;
    bool failed = false;
    QString normal;
    // Besides the typed text, the normaliser gets the last good text and today. A failed reading
    // returns the stored date unchanged.
    jxDateUtil::NormalizeDateText(failed, m_lastGood, typed, normal, m_dateType, m_today);
    if (!failed) {
        try {
            m_date = jxDateUtil::ParseDayMonthYearText(normal);
        } catch (const ZqDate::DateError &) {
            // The normaliser wrote the text itself; a failure here leaves the stored date.
        }
    }
    return m_date;
}

void TjxDateEdit::SetDate(double value)
{
    if (m_permitEmpty && value <= ZqDate::NoDate) {
        // No date: an empty text (GetDate gives 0); the last good date stays the base for
        // stepping and for a refused text.
        setText(QString());
        return;
    }
    m_date = value;
    // Rebuilt even for the stored date: GetDate may have stored a typed date whose text
    // never became the last good one.
    m_lastGood = formatDate(m_dateType, value);
    setText(m_lastGood);
}

void TjxDateEdit::ButtonClick()
{
    TjxEdit::ButtonClick();
    // The today button first fires the base click, then puts in today and selects it so that
    // typing replaces it.
    if (m_buttonClickShow == TButtonClickShow::bcsToday) {
        SetDate(m_today);
        selectAll();
    }
}

void TjxDateEdit::Loaded()
{
    const QString designed = text();
    if (designed.isEmpty()) {
        m_date = m_today;
        m_lastGood = formatDate(m_dateType, m_date);
    } else {
        bool failed = false;
        QString normal;
        // The failure flag is not checked here. Only a parse exception makes the control fall back
        // to today.
        jxDateUtil::NormalizeDateText(failed, QString(), designed, normal, m_dateType, m_today);
        try {
            m_date = jxDateUtil::ParseDayMonthYearText(normal);
        } catch (const ZqDate::DateError &) {
            m_date = m_today;
            normal = formatDate(m_dateType, m_date);
        }
        m_lastGood = normal;
    }
    setText(m_lastGood);
}

void TjxDateEdit::step(bool forward, int kind)
{
    if (isReadOnly())
        return;
    // GetDate may first store a date typed into the box, so stepping starts from what the user
    // sees.
    double base = GetDate();
    // An emptied control steps from the stored date, or from today when there is none.
    if (base <= ZqDate::NoDate)
        base = m_date > ZqDate::NoDate ? m_date : m_today;
    SetDate(forward ? jxDateEdit::StepDateForward(kind, base)
                    : jxDateEdit::StepDateBack(kind, base));
    selectAll();
}

void TjxDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (m_ctrlWithKey) {
        switch (event->key()) {
        // While CtrlWithKey is on, these six keys never reach the line edit. Up and Down step a
        // day back or forward, PageUp and PageDown a month, Home and End a year.
        case Qt::Key_Up:
            step(false, 0);
            event->accept();
            return;
        case Qt::Key_Down:
            step(true, 0);
            event->accept();
            return;
        case Qt::Key_PageUp:
            step(false, 1);
            event->accept();
            return;
        case Qt::Key_PageDown:
            step(true, 1);
            event->accept();
            return;
        case Qt::Key_Home:
            step(false, 2);
            event->accept();
            return;
        case Qt::Key_End:
            step(true, 2);
            event->accept();
            return;
        default:
            break;
        }
    }
    TjxEdit::keyPressEvent(event);
}

void TjxDateEdit::wheelEvent(QWheelEvent *event)
{
    if (!m_ctrlWithMouse) {
        TjxEdit::wheelEvent(event);
        return;
    }
    event->accept();
    // One step per notch; fine-grained wheels add up to a notch first.
    m_wheelRest += event->angleDelta().y();
    const int kind = (event->buttons() & Qt::LeftButton)    ? 1
                     : (event->buttons() & Qt::RightButton) ? 2
                                                            : 0;
    while (m_wheelRest <= -120 || m_wheelRest >= 120) {
        // A negative delta, with the wheel turned toward the user, steps forward.
        const bool towardsUser = m_wheelRest < 0;
        m_wheelRest += towardsUser ? 120 : -120;
        step(towardsUser, kind);
        // mouseReleaseEvent reads this flag to drop the context menu of a right button held during
        // year steps.
        m_wheel = true;
    }
}

void TjxDateEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        m_rightDown = true;
        m_swallowMenu = false;
        m_pendingMenu.reset();
    }
    TjxEdit::mousePressEvent(event);
}

void TjxDateEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        m_rightDown = false;
        if (m_wheel) {
            // The button was held for year steps: no context menu this time.
            m_wheel = false;
            m_pendingMenu.reset();
            m_swallowMenu = true;
            event->accept();
            return;
        }
        // A menu deferred by contextMenuEvent opens here at its stored position. WA_DeleteOnClose
        // frees it once it closes.
        if (m_pendingMenu) {
            const QPoint at = *m_pendingMenu;
            m_pendingMenu.reset();
            QMenu *menu = createStandardContextMenu();
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(at);
        }
    }
    TjxEdit::mouseReleaseEvent(event);
}

void TjxDateEdit::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() == QContextMenuEvent::Mouse) {
        if (m_rightDown) {
            // Platforms that open the menu on the press: wait for the release.
            m_pendingMenu = event->globalPos();
            event->accept();
            return;
        }
        // On platforms that send the menu event after the release, the flag set by
        // mouseReleaseEvent drops that one event.
        if (m_swallowMenu) {
            m_swallowMenu = false;
            event->accept();
            return;
        }
    }
    TjxEdit::contextMenuEvent(event);
}

bool TjxDateEdit::checkDateOnExit()
{
    // The wheel flag is cleared here so that a later right click is not taken as part of a year
    // step.
    m_wheel = false;
    const QString typed = text();
    if (typed.isEmpty()) {
        // Without PermitEmpty, an emptied box gets the last good text back and the exit still
        // succeeds.
        if (!m_permitEmpty)
            setText(m_lastGood);
        return true;
    }
    bool failed = false;
    QString normal;
    jxDateUtil::NormalizeDateText(failed, m_lastGood, typed, normal, m_dateType, m_today);
    if (failed) {
        // The signal always fires, but the message box appears only with ShowError. The
        // normaliser's text is shown and the focus is kept.
        emit OnDateError();
        if (m_showError) {
            ShownMessage box;
            box.kind = MessageKind::Error;
            box.text = m_errMsg;
            messages().message(box);
        }
        setText(normal);
        keepFocus();
        return false;
    }
    try {
        m_date = jxDateUtil::ParseDayMonthYearText(normal);
    } catch (const ZqDate::DateError &) {
        // A normalised text that still fails to parse puts back the last good text without
        // refusing the exit.
        setText(m_lastGood);
        return true;
    }
    m_lastGood = normal;
    setText(normal);
    return true;
}

void TjxDateEdit::DoExit()
{
    // The result is not needed: on a refusal, checkDateOnExit has already set the text and kept
    // the focus.
    checkDateOnExit();
}

} // namespace core
