// The scope of a report and the small number routines of the report-form helpers.

#include "reporting/repformhelpers.h"

#include "core/global.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/zqdate.h"
#include "core/zqutil.h"
#include "core/zqutilnumbers.h"
#include "farmdata/unitwalk.h"

#include <QFileInfo>

namespace reporting::RepFormHelpers {

namespace {

// A null context means the program-wide context; a passed one lets a caller or test check another
// selection.
const core::GlobalContext &contextOr(const core::GlobalContext *ctx)
{
    return ctx ? *ctx : core::globalContext();
}

bool folderExists(const QString &folder)
{
    // An empty path would name the current folder, which proves nothing.
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

// The name is resolved inside the folder with a trailing separator added, and the result is tested
// for existence only.
bool fileExists(const QString &folder, const QString &name)
{
    return QFileInfo::exists(core::Global::ResolveFile(core::Global::WithSeparator(folder), name));
}

} // namespace

// --- Scope ---------------------------------------------------------------------------------------

QStringList SowTableSetSuffixes()
{
    return {farmdata::SowEventSuffix, farmdata::SowHeaderSuffix};
}

// The sound comes before the box, so it is heard while the box is still opening.
void StopErrorBox(const QString &text)
{
    core::messages().beep(core::Beep::Error);
    core::messages().message({core::MessageKind::Error, QString(), text, core::Buttons::Ok});
}

// Checks run from site to farm to unit and stop at the first failure with its box, so a level-3
// check also proves the farm and site folders.
bool CheckReportScope(int level, const core::GlobalContext *ctx)
{
    if (level < 1 || level > 3)
        return false;
    const core::GlobalContext &global = contextOr(ctx);
    if (!folderExists(global.zqMainFilePath)) {
        StopErrorBox(QStringLiteral("ไม่พบไดเรคทอรี่ ") + global.zqMainFilePath +
                     QStringLiteral(" ที่ใช้เก็บข้อมูลของสถานที่"));
        return false;
    }
    // A site report needs only the site folder.
    if (level == 1)
        return true;
    if (global.FarmName.isEmpty()) {
        StopErrorBox(QStringLiteral("กรุณาเลือกฟาร์มที่ต้องการออกรายงาน") + global.zqFarmFilePath);
        return false;
    }
    if (!folderExists(global.zqFarmFilePath)) {
        StopErrorBox(QStringLiteral("ไม่พบไดเรคทอรี่") + global.zqFarmFilePath +
                     QStringLiteral(" ที่ใช้เก็บข้อมูลของฟาร์ม "));
        return false;
    }
    if (level == 2)
        return true;
    if (global.UnitName.isEmpty()) {
        StopErrorBox(QStringLiteral("กรุณาเลือกยูนิตที่ต้องการออกรายงาน"));
        return false;
    }
    // Every missing table is gathered before one box is shown, so the user sees the whole list at
    // once.
    QStringList missing;
    // A unit name that is no plain file name cannot name tables of this farm.
    const bool usableName =
        core::Global::NameError(core::Global::NameKind::Unit, global.UnitName).isEmpty();
    for (const QString &suffix : SowTableSetSuffixes()) {
        const QString name = global.UnitName + suffix;
        // When the unit name is not a usable file name, all table names count as missing without
        // touching the disk.
        if (!usableName || !fileExists(global.zqFarmFilePath, name))
            missing << name;
    }
    if (!missing.isEmpty()) {
        // Each missing name goes on its own line, indented by five blanks, after a blank line.
        QString text = QStringLiteral("ไม่สามารถออกรายงานได้\r\nเพราะแฟ้มข้อมูลเหล่านี้ขาดหายไป \r\n");
        for (const QString &name : missing)
            text += QStringLiteral("\r\n     ") + name;
        StopErrorBox(text);
        return false;
    }
    return true;
}

// An empty SiteName means the central site: level 1 then gets the central label, and the farm text
// has no site prefix. For example, site A, farm F and unit U at level 3 give the site label with
// A, two blanks, the farm label with F, two blanks, and the unit label with U.
void ScopeHeaderText(QString &text, const core::GlobalContext *ctx)
{
    const core::GlobalContext &global = contextOr(ctx);
    const bool central = global.SiteName.isEmpty();
    const QString site = QStringLiteral("สถานที่: ") + global.SiteName;
    const QString farm = (central ? QString() : site + QStringLiteral("  ")) +
                         QStringLiteral("ฟาร์ม: ") + global.FarmName;
    switch (global.ReportLevel) {
    case 1:
        text = central ? QStringLiteral("สถานที่: ส่วนกลาง") : site;
        break;
    case 2:
        text = farm;
        break;
    case 3:
        text = farm + QStringLiteral("  ยูนิต: ") + global.UnitName;
        break;
    default:
        break;
    }
}

// --- Formatting and small routines -------------------------------------------------------------

namespace {

// Builds a pattern for core::FormatFloat from the integer part plus a point and `decimals` zeros,
// so 2 with "#,##0" gives "#,##0.00". Decimals outside 0 to 4 leave `text` as it was.
void formatWithDecimals(const QString &integerPart, int decimals, QString &text, double value)
{
    if (decimals < 0 || decimals > 4)
        return;
    QString format = integerPart;
    if (decimals > 0)
        format += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    text = core::FormatFloat(format, value);
}

} // namespace

void FormatFloatDecimals(int decimals, QString &text, double value)
{
    formatWithDecimals(QStringLiteral("0"), decimals, text, value);
}

void FormatThousands(int decimals, QString &text, double value)
{
    formatWithDecimals(QStringLiteral("#,##0"), decimals, text, value);
}

// The value is first rounded to two decimals and read back, so anything that shows as zero, such
// as 0.004, is written as "." instead of a zero amount.
void FormatAmountOrDot(QString &text, double value)
{
    double shown = 0;
    if (ZqUtil::TryStrToFloat(core::FormatFloat(QStringLiteral("0.00"), value), shown) &&
        shown == 0) {
        text = QStringLiteral(".");
        return;
    }
    FormatThousands(2, text, value);
}

QString Money(double value)
{
    QString text;
    FormatThousands(2, text, value);
    return text;
}

QString AmountOrDot(double value)
{
    QString text;
    FormatAmountOrDot(text, value);
    return text;
}

// On failure the output is forced to 0, so callers can use it without checking the result.
bool StrToFloatOK(const QString &text, double &value)
{
    if (ZqUtil::TryStrToFloat(text, value))
        return true;
    value = 0;
    return false;
}

// A zero divisor gives 0 instead of an infinity or NaN.
double SafeDivide2(double dividend, double divisor)
{
    return divisor == 0 ? 0 : dividend / divisor;
}

// `first` starts as the input, so a date that does not decode comes back unchanged; otherwise day
// 1 of its month and year is encoded into it.
double FirstDayOfMonth(double date)
{
    int year = 0;
    int month = 0;
    int day = 0;
    double first = date;
    if (ZqDate::DecodeDate(date, year, month, day))
        ZqDate::TryEncodeDate(year, month, 1, first);
    return first;
}

core::Answer StayOnTopMessageDlg(const QString &text, core::MessageKind type, core::Buttons buttons,
                                 int helpContext)
{
    return core::messages().message({type, QString(), text, buttons});
}

} // namespace reporting::RepFormHelpers
