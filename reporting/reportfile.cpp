/*
 * Writes report text files through a QSaveFile, reads them back as lines, and parses the cells
 * that the text and column views draw. A ReportTextFile keeps written bytes in a pending buffer,
 * sends them to the file in 64 KiB chunks, and shows the file under its name only when Close()
 * commits it. The page length is one file-scope value that every writer routine of the session
 * shares until it is set again. On the reading side, ReadReportTextFile hands the bytes to
 * DecodeReportText, and the split, page-end and cell routines then work on single lines.
 */
#include "reporting/reportfile.h"

#include "core/codec.h"
#include "core/global.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QSaveFile>

#include <algorithm>
#include <iterator>

namespace reporting {

namespace {

// Bytes kept in memory before they go to the file: report writers make many small writes.
constexpr qsizetype WriteChunk = 64 * 1024;

// Box-drawing characters of the pieces, in the order of LinePiece (after None).
constexpr char16_t PieceChars[] = {
    u'\u250C', // top-left corner
    u'\u2510', // top-right corner
    u'\u2514', // bottom-left corner
    u'\u2518', // bottom-right corner
    u'\u2500', // horizontal line
    u'\u2502', // vertical line
    u'\u253C', // cross
    u'\u252C', // down tee
    u'\u2534', // up tee
    u'\u251C', // left tee
    u'\u2524', // right tee
};
// Counts the eleven pieces; LinePiece value k maps to PieceChars[k - 1].
constexpr int PieceCount = int(std::size(PieceChars));

// The Windows-874 bytes 0xE7 to 0xF1 decode to these characters.
constexpr char16_t FirstWindows874Piece = u'\u0E47';

bool isMark(QChar c)
{
    return c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('^');
}

// An empty result means the name is accepted. A blank name gets its own message, and other refused
// names are quoted as ShownName renders them.
QString outputNameError(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("ไม่ได้กำหนดชื่อแฟ้มสำหรับออกรายงานครับ !");
    if (core::Global::IsUsableFileName(name))
        return {};
    return QStringLiteral("ชื่อแฟ้มรายงาน \"%1\" ใช้เป็นชื่อไฟล์ไม่ได้ครับ ชื่อต้องไม่ใช่ . หรือ .. "
                          "และต้องไม่มีอักขระควบคุมหรือเครื่องหมาย / \\ : * ? \" < > | ครับ !!!")
        .arg(core::Global::ShownName(name));
}

} // namespace

// The QString is kept so message() returns it without decoding; toStdString gives the UTF-8 bytes
// for what().
ReportFileError::ReportFileError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

// A refused name returns at once with both paths empty, so callers must test ok() before using
// them.
ReportOutputFiles ReportOutputPaths(const QString &folder, const QString &outputName)
{
    ReportOutputFiles files;
    files.error = outputNameError(outputName);
    if (!files.ok())
        return files;
    const QDir dir(folder);
    files.textPath = dir.filePath(outputName + ReportFile::TextExtension);
    files.layoutPath = dir.filePath(outputName + ReportFile::LayoutExtension);
    return files;
}

// ---- writer

ReportTextFile::ReportTextFile() = default;

ReportTextFile::ReportTextFile(const QString &path)
{
    Open(path);
}

// Cancelling the save file discards its temporary data, so an unclosed run never replaces the
// previous report of that name.
ReportTextFile::~ReportTextFile()
{
    if (m_file)
        m_file->cancelWriting();
}

// Any earlier unfinished file and its pending bytes are thrown away first. m_file is set only
// after a successful open, so a failed open leaves isOpen() false.
void ReportTextFile::Open(const QString &path)
{
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
    m_pending.clear();
    m_path = path;
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        throw ReportFileError(QStringLiteral("ไม่สามารถสร้างแฟ้มข้อมูลสำหรับออกรายงาน \"%1\" ได้ครับ (%2)")
                                  .arg(QDir::toNativeSeparators(path), file->errorString()));
    m_file = std::move(file);
}

bool ReportTextFile::isOpen() const
{
    return m_file != nullptr;
}

void ReportTextFile::ensureOpen() const
{
    if (!m_file)
        throw ReportFileError(QStringLiteral("แฟ้มข้อมูลสำหรับออกรายงานยังไม่ได้เปิดครับ"));
}

// A short write raises with the path and the device's error string. The buffer is cleared only
// after a full write.
void ReportTextFile::writePending()
{
    if (m_pending.isEmpty())
        return;
    if (m_file->write(m_pending) != m_pending.size())
        throw ReportFileError(QStringLiteral("ไม่สามารถเขียนแฟ้มข้อมูลสำหรับออกรายงาน \"%1\" ได้ครับ (%2)")
                                  .arg(QDir::toNativeSeparators(m_path), m_file->errorString()));
    m_pending.clear();
}

// Text is encoded as UTF-8 into the buffer, which goes to the file once it reaches WriteChunk
// bytes.
void ReportTextFile::Write(QStringView text)
{
    ensureOpen();
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
        QString oneLine = text.toString();
        oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '));
        oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
        m_pending += oneLine.toUtf8();
    } else {
        m_pending += text.toUtf8();
    }
    if (m_pending.size() >= WriteChunk)
        writePending();
}

void ReportTextFile::WriteLineEnd()
{
    ensureOpen();
    m_pending += "\r\n";
    if (m_pending.size() >= WriteChunk)
        writePending();
}

// The form feed is only buffered; the next Write, WriteLineEnd, Flush or Close carries it to the
// file.
void ReportTextFile::WriteFormFeed()
{
    ensureOpen();
    m_pending += '\f';
}

// Pushes the buffer and the device's own buffer out but does not commit: the file still appears
// only on Close().
void ReportTextFile::Flush()
{
    ensureOpen();
    writePending();
    if (!m_file->flush())
        throw ReportFileError(QStringLiteral("ไม่สามารถเขียนแฟ้มข้อมูลสำหรับออกรายงาน \"%1\" ได้ครับ (%2)")
                                  .arg(QDir::toNativeSeparators(m_path), m_file->errorString()));
}

// m_file is moved out before commit, so after Close the object is closed even when commit fails,
// and the destructor cancels nothing.
void ReportTextFile::Close()
{
    ensureOpen();
    writePending();
    std::unique_ptr<QSaveFile> file = std::move(m_file);
    if (!file->commit())
        throw ReportFileError(QStringLiteral("ไม่สามารถบันทึกแฟ้มข้อมูลสำหรับออกรายงาน \"%1\" ได้ครับ (%2)")
                                  .arg(QDir::toNativeSeparators(m_path), file->errorString()));
}

namespace {
// Shared by every report of the session; nothing resets it between reports except
// ResetLinesPerPage.
int g_linesPerPage = StartLinesPerPage;
}

int LinesPerPage()
{
    return g_linesPerPage;
}

// Header rows are clamped to 0 to MaxBandRows, so 3 gives 39, 9 gives 37 and -1 gives 42.
int SetLinesPerPage(int headerRows)
{
    g_linesPerPage = ReportFile::PageLines - std::clamp(headerRows, 0, ReportFile::MaxBandRows);
    return g_linesPerPage;
}

int SetExactLinesPerPage(int lines)
{
    // Zero or a negative count becomes 1, so a page always holds at least one line.
    g_linesPerPage = std::max(lines, 1);
    return g_linesPerPage;
}

PaperPage PageForPaper(std::optional<int> paper)
{
    // An empty optional (no printer) compares unequal to FanfoldPaper and gets the default 26-line
    // landscape page.
    if (paper == FanfoldPaper)
        return {37, true};
    return {};
}

PaperPage SetLinesPerPageByPaper(std::optional<int> paper)
{
    const PaperPage page = PageForPaper(paper);
    SetExactLinesPerPage(page.lines);
    return page;
}

void ResetLinesPerPage()
{
    g_linesPerPage = StartLinesPerPage;
}

void WriteReportLine(ReportTextFile &file, int &lineCounter)
{
    file.WriteLineEnd();
    ++lineCounter;
}

// The form feed followed by CR LF makes a line holding only the form feed, which all three
// page-end tests recognise.
void NewReportPage(ReportTextFile &file, int &lineCounter)
{
    file.WriteFormFeed();
    file.WriteLineEnd();
    lineCounter = 1;
}

// With a 36-line page and the counter at 30, six lines fit (6 > 6 is false), while seven start a
// new page and set the counter to 1.
bool EnsureLinesLeft(ReportTextFile &file, int &lineCounter, int linesNeeded, int pageLength)
{
    if (linesNeeded > pageLength - lineCounter) {
        NewReportPage(file, lineCounter);
        return false;
    }
    return true;
}

void EndReportFile(ReportTextFile &file)
{
    // The final form feed has no line end after it, so reading the file back gives a last line of
    // the form feed alone.
    file.WriteFormFeed();
    file.Flush();
}

// ---- reader

ReportText ReadReportTextFile(const QString &path)
{
    // A missing path and one that exists but is a folder, cannot be opened or fails while reading
    // are told apart as Missing and Unreadable; neither carries lines.
    const QFileInfo info(path);
    if (!info.exists())
        return {ReportReadStatus::Missing, {}, false};
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return {ReportReadStatus::Unreadable, {}, false};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {ReportReadStatus::Unreadable, {}, false};
    return DecodeReportText(bytes);
}

// The windows874 flag records whether the bytes failed the UTF-8 test. CR LF counts as one line
// end, so "a\r\nb\n" gives "a" and "b", while "a\n\nb" keeps the empty middle line.
ReportText DecodeReportText(QByteArrayView bytes)
{
    ReportText result;
    result.windows874 = !core::isValidUtf8(bytes);
    const QString text = core::decodeTextFile(bytes);
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        result.lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Text after the last line end becomes a final line; a trailing line end adds nothing.
    if (start < size)
        result.lines.append(text.mid(start));
    return result;
}

// "12<ab|5>x|tail" gives the cells "12<ab" and "5>x" with rest "tail"; a line without "|" has no
// cells and is all rest.
ReportLineCells SplitReportLine(QStringView line)
{
    ReportLineCells result;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == QLatin1Char('|')) {
            result.cells.append(line.mid(start, i - start).toString());
            start = i + 1;
        }
    }
    result.rest = line.mid(start).toString();
    return result;
}

bool IsTextPageEnd(QStringView line)
{
    return line.startsWith(ReportFile::FormFeed);
}

bool IsColumnPageEnd(QStringView line)
{
    // With no "|", lastIndexOf gives -1 and mid(0) searches the whole line.
    const qsizetype bar = line.lastIndexOf(QLatin1Char('|'));
    return line.mid(bar + 1).contains(ReportFile::FormFeed);
}

bool IsColumnPrintPageEnd(QStringView line)
{
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    return (bar < 0 ? line : line.left(bar)).contains(ReportFile::FormFeed);
}

int CountTextPages(const QStringList &lines)
{
    int pages = 0;
    for (const QString &line : lines)
        if (IsTextPageEnd(line))
            ++pages;
    return pages;
}

// ---- cells

QChar LinePieceChar(LinePiece piece)
{
    // None maps to index -1 and values past RightTee fall outside the table; both give a null
    // character.
    const int index = int(piece) - 1;
    return index >= 0 && index < PieceCount ? QChar(PieceChars[index]) : QChar();
}

LinePiece LinePieceOf(QChar c, bool windows874)
{
    for (int i = 0; i < PieceCount; ++i)
        if (c == QChar(PieceChars[i]))
            return LinePiece(i + 1);
    if (windows874) {
        // In a Windows-874 file, characters from U+0E47 onward map to the pieces in enum order, so
        // U+0E47 is TopLeft and U+0E51 is RightTee.
        const int index = int(c.unicode()) - int(FirstWindows874Piece);
        if (index >= 0 && index < PieceCount)
            return LinePiece(index + 1);
    }
    return LinePiece::None;
}

// " 12 >abc" gives width 12, Right, text "abc" and kind Text. "8" is an empty cell of width 8, and
// "x<y" keeps its text with width 0 and widthValid false.
TextCell ParseTextCell(QStringView cell, bool windows874)
{
    TextCell result;
    qsizetype mark = -1;
    for (qsizetype i = 0; i < cell.size(); ++i) {
        if (isMark(cell.at(i))) {
            mark = i;
            break;
        }
    }
    const QStringView widthText = mark < 0 ? cell : cell.left(mark);
    result.widthValid = ReportFile::ReadWidth(widthText, 32767, result.width);
    if (!result.widthValid)
        result.width = 0;
    if (mark < 0)
        return result; // an empty cell of its width
    result.hasMark = true;
    const QChar m = cell.at(mark);
    result.alignment = m == QLatin1Char('<')   ? CellAlignment::Left
                       : m == QLatin1Char('>') ? CellAlignment::Right
                                               : CellAlignment::Center;
    result.text = cell.mid(mark + 1).toString();
    if (result.text.isEmpty()) {
        result.kind = TextCellKind::Empty;
    } else if (result.text.startsWith(QStringLiteral("--"))) {
        result.kind = TextCellKind::Rule;
    } else if ((result.piece = LinePieceOf(result.text.at(0), windows874)) != LinePiece::None) {
        result.kind = TextCellKind::Piece;
    } else {
        result.kind = TextCellKind::Text;
    }
    return result;
}

// A 10-wide cell gets 8 hyphens; widths of 2 or less still get one.
QString RuleText(int width)
{
    return QString(std::max(1, width - 2), QLatin1Char('-'));
}

int AlignedOffset(CellAlignment alignment, int cellWidth, int textWidth)
{
    switch (alignment) {
    case CellAlignment::Left:
        return 0;
    case CellAlignment::Right:
        return cellWidth - textWidth;
    case CellAlignment::Center:
        // A text 3 wide in a cell 10 wide starts at 3; a text 6 wide in a cell 3 wide gives -3 / 2
        // = -1.
        return (cellWidth - textWidth) / 2; // C++ division rounds towards zero
    }
    return 0;
}

ColumnCell ParseColumnCell(QStringView text)
{
    ColumnCell result;
    result.text = text.toString();
    // The rule test sees the raw text, so "$$--" is not a rule. When both colour marks are
    // present, Blue wins because it is applied last.
    result.rule = text.startsWith(QStringLiteral("--"));
    qsizetype at = result.text.indexOf(QStringLiteral("$$"));
    if (at >= 0) {
        result.text.remove(at, 2);
        result.color = CellColor::Red;
    }
    at = result.text.indexOf(QStringLiteral("@@"));
    if (at >= 0) {
        result.text.remove(at, 2);
        result.color = CellColor::Blue;
    }
    return result;
}

QStringList ColumnLineCells(QStringView line)
{
    QStringList cells = SplitReportLine(line).cells;
    // Cells beyond MaxColumns are dropped, and the text after the last "|" is never a cell here.
    if (cells.size() > ReportFile::MaxColumns)
        cells.resize(ReportFile::MaxColumns);
    return cells;
}

QString PadToPixelWidth(const QFontMetrics &metrics, int pixelWidth, const QString &start,
                        const QString &fill)
{
    QString result = start + fill;
    const int fillWidth = metrics.horizontalAdvance(fill);
    if (fillWidth <= 0)
        return result;
    int width = metrics.horizontalAdvance(result);
    // Most of the way in one step, then one fill at a time (kerning may shift a few pixels).
    if (width < pixelWidth) {
        // Fill 5 px wide, start plus fill 20 px, target 52 px: (52 - 20) / 5 = 6, so 5 more fills
        // are added at once, and the loop then adds single fills until at least 52 px.
        const int more = (pixelWidth - width) / fillWidth;
        if (more > 1)
            result += fill.repeated(more - 1);
        width = metrics.horizontalAdvance(result);
    }
    while (width < pixelWidth) {
        result += fill;
        width = metrics.horizontalAdvance(result);
    }
    return result;
}

// At most five digits keeps the value within an int before the bound test. A sign, inner blanks or
// anything above maxWidth fails with `width` untouched.
bool ReportFile::ReadWidth(QStringView text, int maxWidth, int &width)
{
    const QStringView digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 5)
        return false;
    int value = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > maxWidth)
        return false;
    width = value;
    return true;
}

} // namespace reporting
