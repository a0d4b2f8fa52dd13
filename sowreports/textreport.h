#pragma once

#include "reporting/reportfile.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace core {
struct GlobalContext;
}
namespace reporting {
class TRepIniFile;
}

// What the text-view sow reports share: their cells, their pages of 38 lines (4 header
// rows) with the line counter the paging rules test, and their layout file's header.
namespace sowreports {

// One text-view cell: its width, alignment mark ('<', '^' or '>'), text and the closing "|".
QString TextCell(int width, char mark, const QString &text);
inline QString LeftCell(int width, const QString &text)
{
    return TextCell(width, '<', text);
}
inline QString RightCell(int width, const QString &text)
{
    return TextCell(width, '>', text);
}
inline QString CentreCell(int width, const QString &text)
{
    return TextCell(width, '^', text);
}
// A date as short Thai date text (day, short month, two-digit year); empty for no date.
QString ShortDate(double date);
// A number with a fixed count of decimals and no thousands separator.
QString Decimals(double value, int decimals);

// How a report run ended: its files written, stopped by Esc, or not started because the
// animal asked for does not exist.
enum class ReportRun { Written, Cancelled, NotFound };

// Writes the lines of a text report and counts them on the page. Every report writes 38
// lines a page (42 less its 4 header rows); the counter holds the number of the line
// about to be written, starting at 1.
class TextReportWriter {
public:
    TextReportWriter(reporting::ReportTextFile &file, int charsPerLine);

    int CharsPerLine() const { return m_chars; }
    int PageLength() const { return m_pageLength; }
    int &Line() { return m_line; }
    // Lines left on the page after the counter.
    int LinesLeft() const { return m_pageLength - m_line; }

    // Cells into the current line.
    void Write(const QString &cells) { m_file.Write(cells); }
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
    // True when n lines still fit; otherwise a new page and false.
    bool EnsureLinesLeft(int n);
    // The final form feed.
    void Finish();

private:
    reporting::ReportTextFile &m_file;
    int m_chars;
    int m_pageLength;
    int m_line = 1;
};

// Writes a report's text file through a writer of `charsPerLine` characters: `write` fills
// it and says how the run ended. The file appears under its name only when it was written;
// otherwise the previous one stays as it was.
ReportRun WriteTextReport(const QString &textFile, int charsPerLine,
                          const std::function<ReportRun(TextReportWriter &)> &write);
// The same for a collected result: nothing when its collection was cancelled.
template <typename Result>
ReportRun WriteCollected(const QString &textFile, int charsPerLine, const Result &result,
                         const std::function<void(TextReportWriter &)> &write)
{
    if (result.cancelled)
        return ReportRun::Cancelled;
    return WriteTextReport(textFile, charsPerLine, [&](TextReportWriter &writer) {
        write(writer);
        return ReportRun::Written;
    });
}

// The layout of a text report: default alignment ">", 4 header rows and the characters a
// line; left header the title, the date line when there is one and the scope line; right
// header the product caption with the program version and "พิมพ์เมื่อ: " with the working
// date.
void SetTextReportLayout(reporting::TRepIniFile &ini, const QString &title, int charsPerLine,
                         const core::GlobalContext &ctx, const QString &dateLine = QString());

} // namespace sowreports
