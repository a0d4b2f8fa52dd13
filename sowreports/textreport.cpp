#include "sowreports/textreport.h"

#include "reporting/repformhelpers.h"

#include <algorithm>

namespace sowreports {

namespace ScanRep = reporting::ScanRep;

QString TextCell(int width, QChar mark, const QString &text)
{
    return QString::number(width) + mark + text + QLatin1Char('|');
}

QString DecimalText(double value, int decimals)
{
    QString text;
    reporting::RepFormHelpers::FormatFloatDecimals(decimals, text, value);
    return text;
}

double Percent(double value, double base)
{
    return base > 0 ? value * 100.0 / base : 0.0;
}

QString GroupLabel(int lower, int upper, const QString &separator)
{
    if (lower == upper)
        return QString::number(lower);
    if (upper == ScanRep::MaxGroupValue)
        return QString::number(lower) + QLatin1Char('+');
    return QString::number(lower) + separator + QString::number(upper);
}

ValueGroups ValueGroups::Make(const ScanRep::GroupBounds &lower, const ScanRep::GroupBounds &upper,
                              int count, bool withSummary)
{
    ValueGroups groups;
    groups.count = std::clamp(count, 0, ScanRep::MaxGroups);
    groups.lower = lower;
    groups.upper = upper;
    ScanRep::BuildGroupIndex(groups.lower, groups.upper, withSummary, groups.index, groups.count,
                             groups.total, groups.shown, groups.over30);
    return groups;
}

int ValueGroups::GroupOf(int value) const
{
    if (value < 0)
        return total;
    if (value > ScanRep::MaxGroupValue)
        return over30;
    return index[size_t(value)];
}

int ReportPeriods::PeriodOf(double date) const
{
    for (int k = 1; k <= n; ++k) {
        if (date <= end[size_t(k)])
            return k;
    }
    return n + 1;
}

ReportPeriods BuildReportPeriods(int n, int length, int unit, double lastDay)
{
    ReportPeriods periods;
    periods.n = std::max(n, 1);
    periods.start.assign(size_t(periods.n) + 1, 0.0);
    periods.end.assign(size_t(periods.n) + 1, 0.0);
    periods.unit = unit;
    double end = lastDay;
    for (int k = periods.n; k >= 1; --k) {
        int count = length;
        int periodUnit = unit;
        double start = 0;
        ScanRep::PeriodStartDate(count, periodUnit, start, end);
        periods.unit = periodUnit;
        periods.start[size_t(k)] = start;
        periods.end[size_t(k)] = end;
        end = start - 1;
    }
    return periods;
}

TextReport::TextReport(const QString &path) : m_file(path) {}

bool TextReport::ensure(int n)
{
    return reporting::EnsureLinesLeft(m_file, m_lines, n, reporting::LinesPerPage());
}

void TextReport::finish()
{
    reporting::EndReportFile(m_file);
    m_file.Close();
}

void TextReport::close()
{
    m_file.Flush();
    m_file.Close();
}

} // namespace sowreports
