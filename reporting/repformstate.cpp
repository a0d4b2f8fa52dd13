// The option-text routines of the report-form helpers.

#include "reporting/repformhelpers.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "core/zqutilnumbers.h"

namespace reporting::RepFormHelpers {

// Cuts the text to the first OptionMaxLength characters; shorter text comes back as it is.
QString OptionText(const QString &text)
{
    return text.left(ScanRep::OptionMaxLength);
}

QString RangeMessage(int lowest, int highest)
{
    return QStringLiteral("ค่าต้องอยู่ระหว่าง %1 ถึง %2 เท่านั้น").arg(lowest).arg(highest);
}

QString RangeMessage(double lowest, double highest)
{
    return QStringLiteral("ค่าต้องอยู่ระหว่าง %1 ถึง %2 เท่านั้น")
        .arg(core::FloatToStr(lowest), core::FloatToStr(highest));
}

// Both bounds are inclusive. When the text is blank and `allowEmpty` is set, neither `text` nor
// `value` is touched.
bool ValidateIntParamText(QString &text, int lowest, int highest, int &value, int defaultValue,
                          bool allowEmpty)
{
    if (text.trimmed().isEmpty()) {
        if (allowEmpty)
            return false;
        value = defaultValue;
        text = QString::number(defaultValue);
        return true;
    }
    int read = 0;
    // A valid value is written back in canonical form by QString::number. For a range of 1 to 12,
    // "13" brings up the range box and the default comes back with false.
    if (ZqUtil::TryStrToInt(text, read) && read >= lowest && read <= highest) {
        value = read;
        text = QString::number(read);
        return true;
    }
    core::ErrorBox(RangeMessage(lowest, highest));
    value = defaultValue;
    text = QString::number(defaultValue);
    return false;
}

} // namespace reporting::RepFormHelpers
