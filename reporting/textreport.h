#pragma once

#include "reporting/reportfile.h"
#include "reporting/reportoptions.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace core {
struct GlobalContext;
}

// The text report writer every report family shares: cells and number texts, the
// groups of a group-list option, the one writer of a report text file (38 lines a page
// below 4 header rows) and the one routine that fills a text report's layout file.
namespace reporting {

// A text-view cell: the width, the alignment mark, the text and "|".
QString TextCell(int width, QChar mark, const QString &text = QString());
inline QString LeftCell(int width, const QString &text = QString())
{
    return TextCell(width, QLatin1Char('<'), text);
}
inline QString RightCell(int width, const QString &text = QString())
{
    return TextCell(width, QLatin1Char('>'), text);
}
inline QString CenterCell(int width, const QString &text = QString())
{
    return TextCell(width, QLatin1Char('^'), text);
}
// A column-view cell: the text and "|".
inline QString ColumnCell(const QString &text)
{
    return text + QLatin1Char('|');
}

// A number with a fixed number of decimals and no thousands separator, halves away from
// zero.
QString DecimalText(double value, int decimals);
inline QString IntText(qint64 value)
{
    return QString::number(value);
}
// The value times 100 divided by the base, 0 when the base is not above 0.
double Percent(double value, double base);
// A date as short Thai date text (day, short month, two-digit year); empty for no date.
QString ShortDate(double date);

// A group's caption: its single value; its lower bound and "+" when it reaches 30;
// otherwise the two bounds joined by `separator`.
QString GroupLabel(int lower, int upper, const QString &separator);

// The groups of a group-list option (parities, ages in days) as the reports count them:
// groups 1..count listed, values in no listed group in the summary group count + 1, values
// above 30 in the last group when it reaches 30, else in the summary group only. A value
// below 0 is in no group and counts in the summary group only.
struct ValueGroups {
    int count = 0;
    ScanRep::GroupBounds lower{};
    ScanRep::GroupBounds upper{};
    ScanRep::GroupIndex index{};
    int total = 1;  // the summary group, count + 1
    int shown = 0;  // groups shown: count, plus the summary group when wanted
    int over30 = 1; // the group of values above 30

    // Builds the map (BuildGroupIndex) of the parsed groups.
    static ValueGroups Make(const ScanRep::GroupBounds &lower, const ScanRep::GroupBounds &upper,
                            int count, bool withSummary = true);
    // The group of a value, 1 to total.
    int GroupOf(int value) const;
};

// The header rows of every text report; its pages hold PageLines less these.
constexpr int TextReportHeaderRows = 4;

// Writes the lines of a report text file and counts them on the page: 38 lines a page
// (42 less the 4 header rows); the counter holds the number of the line about to be
// written, starting at 1. It writes either a file of its own, opened at once (raises
// ReportFileError when it cannot be written) and appearing under its name only at
// Finish or Close, or a file its caller owns and closes.
class TextReport {
public:
    explicit TextReport(const QString &path, int charsPerLine = 0);
    TextReport(ReportTextFile &file, int charsPerLine);
    // Pages of the session's page length as it stands (LinesPerPage), for the reports
    // whose page set-up chose it; the session keeps that length.
    struct SessionPages {};
    TextReport(const QString &path, SessionPages, int charsPerLine = 0);
    ~TextReport();
    TextReport(const TextReport &) = delete;
    TextReport &operator=(const TextReport &) = delete;

    int CharsPerLine() const { return m_chars; }
    int PageLength() const { return m_pageLength; }
    int &Line() { return m_line; }
    void SetLine(int line) { m_line = line; }
    // Lines left on the page after the counter.
    int LinesLeft() const { return m_pageLength - m_line; }

    // Cells (or any text) into the current line.
    TextReport &Write(const QString &cells)
    {
        m_file->Write(cells);
        return *this;
    }
    TextReport &Left(int width, const QString &text = QString())
    {
        return Write(LeftCell(width, text));
    }
    TextReport &Right(int width, const QString &text = QString())
    {
        return Write(RightCell(width, text));
    }
    TextReport &Center(int width, const QString &text = QString())
    {
        return Write(CenterCell(width, text));
    }
    // Ends the current line and counts it.
    void EndLine();
    void WriteLine(const QString &cells)
    {
        Write(cells);
        EndLine();
    }
    // A line holding one left-aligned cell as wide as the line.
    void FullWidthLine(const QString &text);
    // A line holding only the form feed; the counter starts again at 1.
    void NewPage();
    // True when n more lines fit on the page; otherwise a new page and false.
    bool EnsureLinesLeft(int n);
    // The final form feed; a file of its own then appears under its name.
    void Finish();
    // A file of its own appears under its name as it stands.
    void Close();

private:
    std::unique_ptr<ReportTextFile> m_own;
    ReportTextFile *m_file;
    int m_chars;
    int m_pageLength;
    int m_line = 1;
};

// Appends the 8-wide captions of groups first..count (GroupLabel with `separator`).
void AddGroupLabels(TextReport &out, const ValueGroups &groups, const QString &separator,
                    int first = 1);
// Ends the head of a table with a column per group: the captions of groups first..count and
// "รวม" end the current line, then below `indent` blank characters a rule under each of the
// columns first..ruled.
void EndGroupHead(TextReport &out, const ValueGroups &groups, const QString &separator, int indent,
                  int ruled, int first = 1);

// The header lines every report shares. Right header, line 1: the product caption, " v "
// and the program version with two decimals; line 2: "พิมพ์เมื่อ: " and the working date.
QString ReportVersionLine(const core::GlobalContext &ctx);
QString ReportPrintedLine(const core::GlobalContext &ctx);
// The date line: the first and the last day as short Thai dates joined by `separator`.
QString ReportDateLine(double firstDay, double lastDay, const QString &separator = QStringLiteral("-"));
// The scope line: "สถานที่: " and the site, then the farm and the unit by ReportLevel.
QString ReportScopeLine(const core::GlobalContext &ctx);

class TRepIniFile;

// The header of every report's layout file: default alignment ">", 4 header rows; left
// header `aboveScope`, the scope line and `belowScope`; right header the version line and
// the printed line.
void SetReportHeader(TRepIniFile &ini, const QStringList &aboveScope, const core::GlobalContext &ctx,
                     const QStringList &belowScope = QStringList());
// The one layout of a text report: default alignment ">", 4 header rows, `charsPerLine`
// characters a line and no columns; left header the title, the date line when there is
// one, the scope line and `moreLines`; right header the version line and the printed line.
// A column report sets its columns after it.
void SetTextReportLayout(TRepIniFile &ini, const QString &title, int charsPerLine,
                         const core::GlobalContext &ctx, const QString &dateLine = QString(),
                         const QStringList &moreLines = QStringList());
// The same with the date line of the first and the last day.
void SetTextReportLayout(TRepIniFile &ini, const QString &title, double firstDay, double lastDay,
                         int charsPerLine, const core::GlobalContext &ctx);

} // namespace reporting
