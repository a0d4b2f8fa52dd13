#include "sowreports/textreport.h"

#include "core/global.h"
#include "core/zqdate.h"
#include "reporting/reportlayout.h"
#include "reporting/repformhelpers.h"
#include "sowreports/reportrun.h"

namespace sowreports {

namespace {
constexpr int HeaderRows = 4;
}

QString TextCell(int width, char mark, const QString &text)
{
    return QString::number(width) + QLatin1Char(mark) + text + QLatin1Char('|');
}

QString ShortDate(double date)
{
    return ZqDate::ThaiDateText(1, date);
}

QString Decimals(double value, int decimals)
{
    QString text;
    reporting::RepFormHelpers::FormatFloatDecimals(decimals, text, value);
    return text;
}

TextReportWriter::TextReportWriter(reporting::ReportTextFile &file, int charsPerLine)
    : m_file(file), m_chars(charsPerLine), m_pageLength(reporting::SetLinesPerPage(HeaderRows))
{
}

void TextReportWriter::EndLine()
{
    reporting::WriteReportLine(m_file, m_line);
}

void TextReportWriter::FullWidthLine(const QString &text)
{
    WriteLine(LeftCell(m_chars, text));
}

void TextReportWriter::NewPage()
{
    reporting::NewReportPage(m_file, m_line);
}

bool TextReportWriter::EnsureLinesLeft(int n)
{
    return reporting::EnsureLinesLeft(m_file, m_line, n, m_pageLength);
}

void TextReportWriter::Finish()
{
    reporting::EndReportFile(m_file);
}

ReportRun WriteTextReport(const QString &textFile, int charsPerLine,
                          const std::function<ReportRun(TextReportWriter &)> &write)
{
    reporting::ReportTextFile file(textFile);
    TextReportWriter writer(file, charsPerLine);
    const ReportRun run = write(writer);
    if (run == ReportRun::Written)
        file.Close();
    return run;
}

void SetTextReportLayout(reporting::TRepIniFile &ini, const QString &title, int charsPerLine,
                         const core::GlobalContext &ctx, const QString &dateLine)
{
    ini.SetDefAlignment(QLatin1Char('>'));
    ini.SetHeaderRows(HeaderRows);
    ini.SetColCount(0);
    ini.SetColFormat(QString());
    ini.SetCharCount(charsPerLine);
    QStringList left{title};
    if (!dateLine.isEmpty())
        left << dateLine;
    left << ReportScopeLine(ctx);
    ini.SetLeftHeader(left);
    ini.SetRightHeader(
        {ReportVersionLine(ctx), QStringLiteral("พิมพ์เมื่อ: ") + ZqDate::ThaiDateText(1, ctx.today)});
}

} // namespace sowreports
