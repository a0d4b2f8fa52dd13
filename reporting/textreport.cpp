/*
 * Builds text-report cells, which are a width, an alignment mark, the text and "|", and writes
 * them line by line into a ReportTextFile while counting lines so callers can break pages.
 * ValueGroups turns the bounds of a group-list option into a lookup from value to column, built by
 * ScanRep::BuildGroupIndex; AddGroupLabels and EndGroupHead write the matching table head. The
 * header helpers build the version, printed-date, date-range and scope lines, and
 * SetTextReportLayout puts them into a TRepIniFile in one call. A TextReport either owns its file
 * (path constructors) or writes into a file the caller owns; Finish and Close only ever close an
 * owned file.
 */
#include "reporting/textreport.h"

#include "core/global.h"
#include "core/product.h"
#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "reporting/repformhelpers.h"
#include "reporting/reportlayout.h"

#include <algorithm>

namespace reporting {

QString TextCell(int width, QChar mark, const QString &text)
{
    // For example, TextCell(8, '>', "12") gives "8>12|".
    return QString::number(width) + mark + text + QLatin1Char('|');
}

QString DecimalText(double value, int decimals)
{
    QString text;
    RepFormHelpers::FormatFloatDecimals(decimals, text, value);
    return text;
}

double Percent(double value, double base)
{
    // Example: Percent(5, 20) is 25; a base of 0 or below gives 0 instead of dividing by it.
    return base > 0 ? value * 100.0 / base : 0.0;
}

QString ShortDate(double date)
{
    return ZqDate::ThaiDateText(1, date);
}

QString GroupLabel(int lower, int upper, const QString &separator)
{
    // Examples with separator "-": bounds 3 and 3 give "3", bounds 5 and ScanRep::MaxGroupValue
    // give "5+", bounds 1 and 4 give "1-4".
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
    // Out-of-range counts are pulled into 0..ScanRep::MaxGroups before BuildGroupIndex reads them.
    groups.count = std::clamp(count, 0, ScanRep::MaxGroups);
    groups.lower = lower;
    groups.upper = upper;
    // BuildGroupIndex fills index, total, shown and over30 from the copied bounds, so the bounds
    // must be stored first.
    ScanRep::BuildGroupIndex(groups.lower, groups.upper, withSummary, groups.index, groups.count,
                             groups.total, groups.shown, groups.over30);
    return groups;
}

int ValueGroups::GroupOf(int value) const
{
    // Negative values go to the summary group and values above MaxGroupValue to over30; every
    // other value is a direct lookup, so index must cover 0..MaxGroupValue.
    if (value < 0)
        return total;
    if (value > ScanRep::MaxGroupValue)
        return over30;
    return index[size_t(value)];
}

// m_file points into m_own, which works only because m_own is declared, and so initialized, before
// m_file.
TextReport::TextReport(const QString &path, int charsPerLine)
    : m_own(std::make_unique<ReportTextFile>(path)), m_file(m_own.get()), m_chars(charsPerLine),
      m_pageLength(SetLinesPerPage(TextReportHeaderRows))
{
}

// m_own stays null here, so Finish and Close never close the caller's file.
TextReport::TextReport(ReportTextFile &file, int charsPerLine)
    : m_file(&file), m_chars(charsPerLine), m_pageLength(SetLinesPerPage(TextReportHeaderRows))
{
}

// Uses the session's current page length as it stands instead of setting a new one.
TextReport::TextReport(const QString &path, SessionPages, int charsPerLine)
    : m_own(std::make_unique<ReportTextFile>(path)), m_file(m_own.get()), m_chars(charsPerLine),
      m_pageLength(LinesPerPage())
{
}

TextReport::~TextReport() = default;

void TextReport::EndLine()
{
    WriteReportLine(*m_file, m_line);
}

void TextReport::FullWidthLine(const QString &text)
{
    WriteLine(LeftCell(m_chars, text));
}

void TextReport::NewPage()
{
    NewReportPage(*m_file, m_line);
}

bool TextReport::EnsureLinesLeft(int n)
{
    // The namespace-qualified call reaches the shared helper rather than recursing into this
    // member.
    return reporting::EnsureLinesLeft(*m_file, m_line, n, m_pageLength);
}

void TextReport::Finish()
{
    // The final form feed is written before an owned file is closed.
    EndReportFile(*m_file);
    if (m_own)
        m_own->Close();
}

void TextReport::Close()
{
    if (!m_own)
        return;
    // Flushing before closing makes sure buffered text reaches the file.
    m_own->Flush();
    m_own->Close();
}

void AddGroupLabels(TextReport &out, const ValueGroups &groups, const QString &separator, int first)
{
    // The bounds arrays are indexed 1..count, and the loop includes count.
    for (int g = first; g <= groups.count; ++g)
        out.Right(8, GroupLabel(groups.lower[size_t(g)], groups.upper[size_t(g)], separator));
}

void EndGroupHead(TextReport &out, const ValueGroups &groups, const QString &separator, int indent,
                  int ruled, int first)
{
    AddGroupLabels(out, groups, separator, first);
    out.Right(8, QStringLiteral("รวม"));
    out.EndLine();
    out.Left(indent);
    // ruled is separate from groups.count, so the caller chooses which columns get a rule.
    for (int g = first; g <= ruled; ++g)
        out.Right(8, QStringLiteral("--"));
    out.EndLine();
}

QString ReportVersionLine(const core::GlobalContext &ctx)
{
    QString version;
    ZqUtil::FloatToStr2(version, ctx.ProgramVersion);
    return core::productCaption() + QStringLiteral(" v ") + version;
}

QString ReportPrintedLine(const core::GlobalContext &ctx)
{
    return QStringLiteral("พิมพ์เมื่อ: ") + ShortDate(ctx.today);
}

QString ReportDateLine(double firstDay, double lastDay, const QString &separator)
{
    return ShortDate(firstDay) + separator + ShortDate(lastDay);
}

QString ReportScopeLine(const core::GlobalContext &ctx)
{
    QString line;
    RepFormHelpers::ScopeHeaderText(line, &ctx);
    return line;
}

void SetReportHeader(TRepIniFile &ini, const QStringList &aboveScope, const core::GlobalContext &ctx,
                     const QStringList &belowScope)
{
    ini.SetDefAlignment(QLatin1Char('>'));
    ini.SetHeaderRows(TextReportHeaderRows);
    ini.SetLeftHeader(QStringList(aboveScope) << ReportScopeLine(ctx) << belowScope);
    ini.SetRightHeader({ReportVersionLine(ctx), ReportPrintedLine(ctx)});
}

void SetTextReportLayout(TRepIniFile &ini, const QString &title, int charsPerLine,
                         const core::GlobalContext &ctx, const QString &dateLine,
                         const QStringList &moreLines)
{
    // An empty date line is left out, so the scope line moves up a row.
    QStringList above{title};
    if (!dateLine.isEmpty())
        above << dateLine;
    SetReportHeader(ini, above, ctx, moreLines);
    ini.SetCharCount(charsPerLine);
    // No columns and an empty format; a column report sets its own after this call.
    ini.SetColCount(0);
    ini.SetColFormat(QString());
}

void SetTextReportLayout(TRepIniFile &ini, const QString &title, double firstDay, double lastDay,
                         int charsPerLine, const core::GlobalContext &ctx)
{
    // The date line uses the default "-" separator.
    SetTextReportLayout(ini, title, charsPerLine, ctx, ReportDateLine(firstDay, lastDay));
}

} // namespace reporting
