/*
 * Parses report 7's days-before-farrowing option. ParseDayRange reads at most two tokens with
 * ZqUtil::NextOptionToken and checks each one through dayCount. It then orders the pair so the
 * larger comes first and writes the normal form back into the option.
 */
#include "sowreports/dailylists/actionparams.h"

#include "core/scanunit.h"
#include "core/zqutilnumbers.h"

#include <algorithm>

namespace sowreports {

namespace {

constexpr int MaxDaysBefore = 80;

// A token that must be a day count 0 to 80; the reason when it is not.
QString dayCount(const QString &token, ScanUnit::TokenKind kind, int &value)
{
    // Only an integer token passes; any other kind returns this reason and leaves value as it was.
    if (kind != ScanUnit::TokenKind::Integer)
        return QStringLiteral("ต้องเป็นตัวเลข หรือ คำว่า \"ไม่ต้องการ\" เท่านั้น");
    value = ZqUtil::StrToIntDef0(token);
    if (value < 0 || value > MaxDaysBefore)
        return QStringLiteral("ค่าต้องอยู่ระหว่าง 0 - 80");
    return QString();
}

} // namespace

void ParseDayRange(const QString &text, int &position, int &firstDays, int &secondDays,
                   QString &error, QString &option)
{
    error.clear();
    // This is checked before any token is read, so "ไม่ต้องการ" followed by anything still sets
    // both counts to 0, and position does not move.
    if (text.trimmed().startsWith(NotWantedText)) {
        option = NotWantedText;
        firstDays = 0;
        secondDays = 0;
        return;
    }
    QString token;
    ScanUnit::TokenKind kind = ScanUnit::TokenKind::End;
    ZqUtil::NextOptionToken(text, position, token, kind);
    // For an empty text the error is already cleared, and the day counts and the option keep their
    // values.
    if (kind == ScanUnit::TokenKind::End)
        return;
    int first = 0;
    error = dayCount(token, kind, first);
    if (!error.isEmpty())
        return;
    // With one number, second equals first: "14" gives 14 and 14 and the option "14".
    int second = first;
    ZqUtil::NextOptionToken(text, position, token, kind);
    // A comma between the numbers is skipped, so "14,7" and "14 7" parse alike.
    if (kind != ScanUnit::TokenKind::End && token == QLatin1String(","))
        ZqUtil::NextOptionToken(text, position, token, kind);
    if (kind != ScanUnit::TokenKind::End) {
        error = dayCount(token, kind, second);
        if (!error.isEmpty())
            return;
    }
    // "7, 14" gives firstDays 14, secondDays 7 and the option "14, 7".
    firstDays = std::max(first, second);
    secondDays = std::min(first, second);
    option = QString::number(firstDays);
    if (secondDays < firstDays)
        option += QStringLiteral(", ") + QString::number(secondDays);
}

} // namespace sowreports
