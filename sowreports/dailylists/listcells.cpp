/*
 * Formatting and averaging helpers for the list writers: averages give 0 for a zero count, and one
 * decimal is kept as an integer ten times the value.
 */
#include "sowreports/dailylists/listcells.h"

#include "core/numformat.h"
#include "core/global.h"
#include "core/zqdate.h"
#include "reporting/reportlayout.h"

namespace sowreports::cells {

QString WholeNumber(double value)
{
    return core::FormatFixed(value, 0);
}

int RoundedRatio(double sum, double count)
{
    return count > 0 ? int(core::Round(sum / count)) : 0;
}

int AverageTimesTen(double sum, double count)
{
    return count > 0 ? int(core::Round(sum * 10.0 / count)) : 0;
}

QString TenthsText(int timesTen)
{
    // The sign is taken off first because integer division and remainder keep a negative's sign,
    // so -5 would otherwise print as "0.-5" instead of "-0.5".
    const QString sign = timesTen < 0 ? QStringLiteral("-") : QString();
    const int v = timesTen < 0 ? -timesTen : timesTen;
    return sign + QString::number(v / 10) + QLatin1Char('.') + QString::number(v % 10);
}

QString SowLimitLine(int limit)
{
    return QStringLiteral("100<จำนวนสุกรคัดออกรายงานมีมากกว่า  ") + QString::number(limit) +
           QStringLiteral("  ตัว  สุกรบางตัวจึงอาจตกหล่นจากรายงานได้|");
}

} // namespace sowreports::cells
