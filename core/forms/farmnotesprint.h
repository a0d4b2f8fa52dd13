#pragma once

#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;
class QPainter;
class QPaintDevice;
class QRectF;

namespace core {

// One printed page of a note: the heading with its rule (first page only) and the rows of
// text it carries, each row a whole line or the part of a long line that fits the width.
struct MemoPage {
    bool header = false;
    int firstRow = 0;
    QStringList rows;
};

// Splits rows into pages: the first page has room for `firstPageRows` (after the heading),
// the others for `otherPageRows`. An empty text still gives one page with the heading.
// Every row lands once, in order; a page always takes at least one row so nothing loops.
QList<MemoPage> PaginateMemoRows(const QStringList &rows, int firstPageRows, int otherPageRows);

// The printout of one note on A4 portrait: the bold centred heading "บันทึกประจำฟาร์ม",
// the date and title, a rule across the page, then the text line by line; the heading and
// rule on the first page only; the page number and the print date in the bottom margin.
class TPrintMemo {
public:
    TPrintMemo();

    void SetDateText(const QString &text) { m_dateText = text; }
    void SetTitle(const QString &text) { m_title = text; }
    void SetLines(const QStringList &lines) { m_lines = lines; }
    QString DateText() const { return m_dateText; }
    QString Title() const { return m_title; }
    QStringList Lines() const { return m_lines; }
    // The print date of the foot line; the system date unless a test fixes it.
    void SetPrintDate(double date) { m_printDate = date; }

    static QMarginsF MarginsMm() { return {20, 15, 15, 15}; } // left, top, right, bottom
    QFont HeadingFont() const;
    QFont TextFont() const;

    // The pages as they come out on `device` (its resolution fixes the sizes); long lines
    // are broken at the text width so nothing is cut off.
    QList<MemoPage> Layout(QPaintDevice &device) const;
    // Draws page `index` of `pages` with the painter's device page as the whole sheet.
    void RenderPage(QPainter &painter, const QList<MemoPage> &pages, int index) const;
    // Prints every page onto a paged device (a printer or a PDF writer), which must be set
    // to A4 portrait with no margins of its own; returns the number of pages.
    int Print(QPagedPaintDevice &device) const;

private:
    struct Geometry;
    Geometry geometry(QPaintDevice &device) const;

    QString m_dateText;
    QString m_title;
    QStringList m_lines;
    double m_printDate = 0;
};

// What preview and print do with the printout: the program shows Qt's print preview or
// prints on the current printer; a test installs its own runner and reads the printout.
enum class MemoOutput { Preview, Print };
using MemoPrintRunner = std::function<void(TPrintMemo &memo, MemoOutput output)>;
class ScopedMemoPrintRunner {
public:
    explicit ScopedMemoPrintRunner(MemoPrintRunner runner);
    ~ScopedMemoPrintRunner();
    ScopedMemoPrintRunner(const ScopedMemoPrintRunner &) = delete;
    ScopedMemoPrintRunner &operator=(const ScopedMemoPrintRunner &) = delete;

private:
    MemoPrintRunner m_previous;
};

// The single printout of the notebook: created on first use, freed by FreeMemoPrint.
void PreviewMemoPrint(const QString &dateText, const QString &title, const QStringList &lines);
void PrintMemoText(const QString &dateText, const QString &title, const QStringList &lines);
void FreeMemoPrint();
TPrintMemo *CurrentMemoPrint(); // nullptr when none exists

} // namespace core
