/*
 * Checks Thai-style dates typed into line edits and runs such checks when an edit loses the focus.
 * ValidateDateEdit parses the text with ZqDate into a scratch value and rejects a parse error or
 * an out-of-range value with a beep, a box and the focus returned to the edit. Only on success
 * does it copy the result into the caller's date. CheckEntryDate handles blank text itself and
 * otherwise calls ValidateDateEdit with a lower bound of 0. CheckOnLeave attaches a filter object,
 * owned by the edit, that queues the caller's check after a focus-out.
 */
#include "core/forms/jxutilsdate.h"

#include "core/messages.h"
#include "core/zqdate.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>

namespace jxUtils {

bool ValidateDateEdit(QLineEdit *edit, double &date, double &work, double min, double max)
{
    using core::Beep;
    using core::Buttons;
    using core::MessageKind;
    using core::messages;

    QString text = edit->text();
    if (text.isEmpty()) {
        // An empty edit gets the kept date back in style 1 and returns false, so the caller sees
        // no new entry.
        edit->setText(ZqDate::ThaiDateText(1, date));
        work = date;
        return false;
    }
    work = date;
    QString error;
    ZqDate::ParseThaiDate(text, work, error, 1);
    if (!error.isEmpty()) {
        messages().beep(Beep::Default);
        messages().message({MessageKind::Error, QString(), error, Buttons::Ok});
        edit->setFocus();
        return false;
    }
    // Both ends are inclusive: with min 0 and max equal to a date d, d itself is accepted.
    if (work < min || work > max) {
        messages().beep(Beep::Default);
        messages().message({MessageKind::Warning, QString(),
                            QStringLiteral("วันที่ค่าออกนอกพิสัยที่กำหนด !"), Buttons::Ok});
        edit->setFocus();
        return false;
    }
    date = work;
    // The typed text is written back as typed, not rewritten in style 1.
    edit->setText(text);
    return true;
}

bool CheckEntryDate(QLineEdit *edit, double &date, double max)
{
    // Blank text counts as accepted here (true), unlike in ValidateDateEdit, which returns false
    // for an empty edit.
    if (edit->text().trimmed().isEmpty()) {
        edit->setText(ZqDate::ThaiDateText(1, date));
        return true;
    }
    // work is only scratch for the call, and min 0 sets no lower limit.
    double work = 0;
    return ValidateDateEdit(edit, date, work, 0, max);
}

namespace {

class LeaveFilter : public QObject {
public:
    // QObject(edit) makes the filter a child of the edit, so it is deleted with the edit.
    LeaveFilter(QLineEdit *edit, QWidget *except, std::function<void()> check)
        : QObject(edit), m_edit(edit), m_except(except), m_check(std::move(check))
    {
        edit->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit && event->type() == QEvent::FocusOut) {
            // next is whatever focusWidget reports while the focus-out is being delivered; a null
            // result or `except` skips the check.
            QWidget *next = QApplication::focusWidget();
            // Queued on the edit: dropped when the edit (and its dialog) is gone.
            if (next && next != m_except)
                QMetaObject::invokeMethod(m_edit, m_check, Qt::QueuedConnection);
        }
        // The event is never consumed, so the edit still handles its own focus-out.
        return false;
    }

private:
    QLineEdit *m_edit;
    QWidget *m_except;
    std::function<void()> m_check;
};

} // namespace

void CheckOnLeave(QLineEdit *edit, QWidget *except, std::function<void()> check)
{
    // The pointer is not kept: the edit, as parent, frees the filter.
    new LeaveFilter(edit, except, std::move(check));
}

} // namespace jxUtils
