/*
 * Checks a date typed into a line edit and writes only an accepted date back into `date`. An empty
 * edit is refilled with the current `date`. A parse error or an out-of-range value is reported
 * with a beep and a message, and the focus goes back to the edit.
 */
#include "core/jxutilsdate.h"

#include "core/messages.h"
#include "core/zqdate.h"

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
    // Both bounds are inclusive, so a date equal to min or max is accepted.
    if (work < min || work > max) {
        messages().beep(Beep::Default);
        messages().message({MessageKind::Warning, QString(),
                            QStringLiteral("วันที่ค่าออกนอกพิสัยที่กำหนด !"), Buttons::Ok});
        edit->setFocus();
        return false;
    }
    date = work;
    edit->setText(text);
    return true;
}

} // namespace jxUtils
