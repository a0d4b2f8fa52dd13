#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>
#include <stdexcept>

class QFontMetrics;
class QSaveFile;

// The report text file: the lines every report writer produces and both report views
// read. A line is a row of cells, each closed by "|"; a line holding the form feed ends a
// page. The file is UTF-8 with CR LF line ends; a file that is not valid UTF-8 came from
// older tools and is read as Windows-874. The line-drawing codes of the text view are the
// Unicode box-drawing characters (in a Windows-874 file: the bytes 0xE7 to 0xF1).
//
// Errors: the writer routines raise ReportFileError (the report run ends and its form
// shows the message); the readers never raise and report what they met in their result.
//
// How a report writer works, and the rules every report of the system keeps:
// - The option form fills a parameter struct; its k-th option is the k-th of the report's
//   rows in "RepParam.DB" whatever number the report itself gives its first option (0 or
//   1): OptionSlot (reporting/repdata.h) is the one mapping. The output device option is
//   read with ScanRep::ParseOutputDevice, by prefix of what was typed.
// - A collector (no widgets, no boxes) computes the result; the writer opens a
//   ReportTextFile on the run's output name (ReportOutputPaths), writes cells and lines
//   with the routines below, ends with EndReportFile and Close, then fills and writes the
//   layout file (TRepIniFile). The run is stamped (TRepData::StampOutputName) and shown
//   or printed through ShowReportOutput (reporting/forms/reportunit.h).
// - Page length is one value of the report session: 36 lines when the program starts,
//   set by SetLinesPerPage (by header rows) or exactly (SetExactLinesPerPage, or by the
//   printer's paper with SetLinesPerPageByPaper); a report that never sets it inherits
//   the last report's.
// - Report passwords ("RepWord.dat", core/repword.h) keep their 1,000-byte format; they
//   keep casual users out of a report and are never logged or shown.
namespace reporting {

// A report file could not be written or read. what() is the Thai message in UTF-8.
class ReportFileError : public std::runtime_error {
public:
    explicit ReportFileError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

namespace ReportFile {

inline constexpr QChar FormFeed = QChar(12);
inline const QString TextExtension = QStringLiteral(".txt");
inline const QString LayoutExtension = QStringLiteral(".ini");

// Lines on a page before the header rows take their share (see SetLinesPerPage).
constexpr int PageLines = 42;
// Format limits.
constexpr int MaxPrintedLineLength = 255; // characters of a printed text-report line
constexpr int MaxColumns = 49;            // cells of a column-report line
constexpr int MaxColumnTextLength = 299;  // characters of a column-report cell
constexpr int MaxColumnWidth = 255;       // character positions of one column
constexpr int MaxBandRows = 5;            // header rows, footer rows

// A width as the files write it: decimal digits with blanks around them, 0 to `maxWidth`
// (at most 32767). False, leaving `width`, for anything else.
bool ReadWidth(QStringView text, int maxWidth, int &width);

// The work tables that report forms copy from templates into the private work folder.
// Each names the table files of its set (no index companions exist on this platform).
inline const QStringList StockCardFiles{QStringLiteral("StockcardBody.db"),
                                        QStringLiteral("StockcardHead.db")};
inline const QStringList FeedMixFiles{QStringLiteral("FeedMix.db")};
inline const QStringList TrackFiles{QStringLiteral("Track.DB")};

} // namespace ReportFile

// The two files of one report run.
struct ReportOutputFiles {
    QString textPath;   // folder + name + ".txt"
    QString layoutPath; // folder + name + ".ini"
    QString error;      // the Thai message when the name was refused
    bool ok() const { return error.isEmpty(); }
};

// Paths of the files of output name `outputName` (a base name without folder or
// extension) in `folder`. The name must be one path component: not empty, not "." or
// "..", no control characters, none of / \ : * ? " < > |; anything else is refused with
// a Thai message and no paths.
ReportOutputFiles ReportOutputPaths(const QString &folder, const QString &outputName);

// A report text file being written. Nothing appears under the file's name until Close():
// a run that fails half-way leaves the previous file of that name as it was. Every
// operation raises ReportFileError when the file cannot be written.
class ReportTextFile {
public:
    ReportTextFile();
    explicit ReportTextFile(const QString &path); // opens at once
    ~ReportTextFile();                            // an unclosed file is discarded
    ReportTextFile(const ReportTextFile &) = delete;
    ReportTextFile &operator=(const ReportTextFile &) = delete;

    void Open(const QString &path);
    bool isOpen() const;
    QString fileName() const { return m_path; }

    // A plain write of cells into the current line. A line break inside the text would
    // split the line, so CR and LF become blanks.
    void Write(QStringView text);
    void WriteLineEnd();  // CR LF
    void WriteFormFeed(); // the form feed alone, no line end
    void Flush();
    // Makes the file appear under its name.
    void Close();

private:
    void ensureOpen() const;
    void writePending();

    std::unique_ptr<QSaveFile> m_file;
    QString m_path;
    QByteArray m_pending;
};

// The writer routines of every report writer. The line counter holds the number of the
// line about to be written on the current page (starting at 1).

// The page length of the report session: 36 when the program starts.
constexpr int StartLinesPerPage = 36;
int LinesPerPage();
// Sets the page length to 42 less the header rows (counted 0 to 5: 39 with 3 header
// rows, 38 with 4) and returns it. Reports that do not call it keep the last value.
int SetLinesPerPage(int headerRows);
// Sets the page length to exactly `lines` (at least 1) and returns it.
int SetExactLinesPerPage(int lines);

// The paper code of continuous fanfold paper (US standard fanfold, 14 7/8 by 11 inches).
constexpr int FanfoldPaper = 39;
// The page of the reports that lay out their pages by the printer's paper: 37 lines
// portrait on fanfold paper, 26 lines landscape on any other paper or with no printer.
struct PaperPage {
    int lines = 26;
    bool portrait = false;
};
// `paper` is the current printer's paper code; none when no printer is installed.
PaperPage PageForPaper(std::optional<int> paper);
// The page for `paper`, its length made the session's page length.
PaperPage SetLinesPerPageByPaper(std::optional<int> paper);
// Back to the start value (a new report program, and tests).
void ResetLinesPerPage();
// Ends the current line and counts it.
void WriteReportLine(ReportTextFile &file, int &lineCounter);
// Writes a line holding only the form feed; the counter starts again at 1.
void NewReportPage(ReportTextFile &file, int &lineCounter);
// When `linesNeeded` do not fit in what is left of the page (more than pageLength less
// the counter), starts a new page and returns false; otherwise true and writes nothing.
bool EnsureLinesLeft(ReportTextFile &file, int &lineCounter, int linesNeeded, int pageLength);
// Writes the final form feed without a line end and flushes. The writer then calls
// Close().
void EndReportFile(ReportTextFile &file);

// Reading a report text file.
enum class ReportReadStatus {
    Ok,
    Missing,   // the file does not exist (report error 400)
    Unreadable // it exists but could not be read (report error 402)
};

struct ReportText {
    ReportReadStatus status = ReportReadStatus::Ok;
    QStringList lines;       // without line ends; a final line end adds no empty line
    bool windows874 = false; // decoded as Windows-874 (a file of older tools)
};

ReportText ReadReportTextFile(const QString &path);
// Splits the bytes of a report text file into lines. Lines end at CR LF, LF or a lone
// CR; a file that is not valid UTF-8 is decoded as Windows-874.
ReportText DecodeReportText(QByteArrayView bytes);

// The cells of one line: every "|" closes a cell; the text after the last "|" is not a
// cell. Every character of the line is kept.
struct ReportLineCells {
    QStringList cells;
    QString rest;
};
ReportLineCells SplitReportLine(QStringView line);

// Page ends. Text view: the line begins with the form feed. Column view on screen: the
// text after the last "|" holds one; on paper: the first cell (the whole line when it has
// no "|") holds one. The writers' page-end line (the form feed alone) is all three.
bool IsTextPageEnd(QStringView line);
bool IsColumnPageEnd(QStringView line);
bool IsColumnPrintPageEnd(QStringView line);
// Number of text-view page-end lines (the text view's page count).
int CountTextPages(const QStringList &lines);

// Text-view cells.
enum class CellAlignment { Left, Right, Center };

// The line pieces of the text view, in the order of their codes 0xE7 to 0xF1.
enum class LinePiece {
    None,
    TopLeft,     // 0xE7
    TopRight,    // 0xE8
    BottomLeft,  // 0xE9
    BottomRight, // 0xEA
    Horizontal,  // 0xEB
    Vertical,    // 0xEC
    Cross,       // 0xED
    DownTee,     // 0xEE
    UpTee,       // 0xEF
    LeftTee,     // 0xF0
    RightTee     // 0xF1
};

// The character a piece is written as (a Unicode box-drawing character); a null
// character for None.
QChar LinePieceChar(LinePiece piece);
// The piece a cell text beginning with `c` draws. With `windows874` (a file of older
// tools) the Windows-874 characters of the codes 0xE7 to 0xF1 count as well.
LinePiece LinePieceOf(QChar c, bool windows874 = false);

enum class TextCellKind {
    Text,  // drawn by its alignment
    Empty, // no text: only moves the next cell
    Rule,  // the text began with "--": drawn as hyphens (RuleText)
    Piece  // the text began with a line-drawing code: one piece across the cell
};

struct TextCell {
    int width = 0;
    bool widthValid = true; // false: the characters before the mark are not a width
    CellAlignment alignment = CellAlignment::Left;
    bool hasMark = false; // false: the cell is its width alone
    QString text;         // everything after the mark
    TextCellKind kind = TextCellKind::Empty;
    LinePiece piece = LinePiece::None;
};

// Parses one text-view cell (without its closing "|"): the width (blanks around it
// allowed), the first "<", ">" or "^" as the mark, the rest as the text. A cell with no
// mark is an empty cell of its width. A width that does not read as a decimal number
// (0 to 32767) gives width 0 with widthValid false; the cell is still parsed, so a view
// can skip it instead of failing.
TextCell ParseTextCell(QStringView cell, bool windows874 = false);

// The text drawn for a rule in a cell `width` positions wide: hyphens two positions short
// of the cell, at least one.
QString RuleText(int width);
// Where a text starts inside its cell ("^": half the spare room, rounded towards zero;
// negative when a right-aligned or centred text is wider than the cell).
int AlignedOffset(CellAlignment alignment, int cellWidth, int textWidth);

// Column-view cells.
enum class CellColor { Default, Red, Blue };

struct ColumnCell {
    QString text; // without the first "$$" and the first "@@"
    CellColor color = CellColor::Default;
    bool rule = false; // the text began with "--"
};
ColumnCell ParseColumnCell(QStringView text);

// The cells of a column-report line, one per column: at most MaxColumns (further cells
// are outside the format and are not returned).
QStringList ColumnLineCells(QStringView line);

// `start` followed by `fill` repeated (at least once) until the result is at least
// `pixelWidth` wide in `metrics`. An empty fill, or one with no width, is added once.
QString PadToPixelWidth(const QFontMetrics &metrics, int pixelWidth, const QString &start,
                        const QString &fill);

} // namespace reporting
