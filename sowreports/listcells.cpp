/*
 * Builds the text cells and number texts shared by this folder's lists, and fills a text report's
 * layout headers.
 */
#include "sowreports/listcells.h"

#include "core/numformat.h"
#include "core/global.h"
#include "core/zqdate.h"
#include "reporting/reportlayout.h"
#include "sowreports/reportrun.h"

namespace sowreports::cells {

// Example: Cell(8, '>', "SPI") gives "8>SPI|".
QString Cell(int width, QChar mark, const QString &text)
{
    return QString::number(width) + mark + text + QLatin1Char('|');
}

QString ShortDate(double date)
{
    return ZqDate::ThaiDateText(1, date);
}

QString WholeNumber(double value)
{
    return core::FormatFixed(value, 0);
}

int RoundedRatio(double sum, double count)
{
    // A count of 0 or below gives 0, so no division by zero is rounded.
    return count > 0 ? int(core::Round(sum / count)) : 0;
}

int AverageTimesTen(double sum, double count)
{
    return count > 0 ? int(core::Round(sum * 10.0 / count)) : 0;
}

QString TenthsText(int timesTen)
{
    // The sign is split off because integer division loses it between -9 and -1. Without the
    // split, -5 would give 0 and -5, printing "0.-5"; with it the result is "-0.5".
    const QString sign = timesTen < 0 ? QStringLiteral("-") : QString();
    const int v = timesTen < 0 ? -timesTen : timesTen;
    return sign + QString::number(v / 10) + QLatin1Char('.') + QString::number(v % 10);
}

QString SowLimitLine(int limit)
{
    return QStringLiteral("100<จำนวนสุกรคัดออกรายงานมีมากกว่า  ") + QString::number(limit) +
           QStringLiteral("  ตัว  สุกรบางตัวจึงอาจตกหล่นจากรายงานได้|");
}

void SetTextListLayout(reporting::TRepIniFile &ini, const QString &title, int charsPerLine,
                       const QString &dateLine, const core::GlobalContext &ctx)
{
    ini.SetDefAlignment(QLatin1Char('>'));
    ini.SetHeaderRows(4);
    ini.SetCharCount(charsPerLine);
    QStringList left{title};
    // The left header has two lines without a date line and three with one.
    if (!dateLine.isEmpty())
        left << dateLine;
    left << ReportScopeLine(ctx);
    ini.SetLeftHeader(left);
    // The printed date is the context's working day, not the clock.
    ini.SetRightHeader({ReportVersionLine(ctx), QStringLiteral("พิมพ์เมื่อ: ") + ShortDate(ctx.today)});
}

} // namespace sowreports::cells
