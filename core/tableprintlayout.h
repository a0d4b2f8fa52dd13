#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <functional>

class QFont;
class QPainter;

namespace db {
class Field;
class Table;
} // namespace db

namespace core {

// One printed column of the table printer.
struct PrintColumn {
    qint32 FieldIndex = 0; // position in the table's field list, from 0
    qint32 Width = 0;      // tenths of an inch
    QString Title;         // at most 20 characters; empty prints the field's display label
};

constexpr int MaxPrintColumns = 50;
constexpr int MaxPrintTitle = 20;

// The column list callers fill and the table printer copies: records numbered from 1,
// the count of records in use kept beside it by the caller.
struct PrintColumnList {
    std::array<PrintColumn, MaxPrintColumns> Items;
    PrintColumn &operator[](int number) { return Items[size_t(number - 1)]; }
    const PrintColumn &operator[](int number) const { return Items[size_t(number - 1)]; }
};

namespace Global {
// Appends a column: count grows by one and record number count takes the field index,
// the width and the first 20 characters of the title. A full list (50) is left as it is,
// so a caller can never write past its end.
void AddPreviewColumn(PrintColumnList &list, qint16 &count, qint32 fieldIndex, qint32 width,
                      const QString &title);
} // namespace Global

// The widget-free half of the table printer: what a cell of each field type prints, how
// wide a column starts, and where every text of every page goes. The form walks the table
// through TablePrintWalk and paints the pages with RenderTablePage.
namespace TablePrint {

inline const QString TitleText = QStringLiteral("พิมพ์ตารางข้อมูล");

// The text one field prints: booleans as "ใช่"/"ไม่ใช่", floating-point numbers with two
// decimals, dates in the short Thai form (empty for no date), anything else as its text.
QString CellText(const db::Field &field);

// The width (tenths of an inch) a field starts with in the column chooser: a text field
// its size, a small integer or boolean 5, a floating-point number 12, others 10; never
// less than the title's length plus one.
int DefaultColumnWidth(const db::Field &field, const QString &title);

// The printed title of a column: its own, or the field's display label when empty.
QString ColumnTitle(db::Table &table, const PrintColumn &column);

// Measures of the page canvas and the paper.
struct PageMetrics {
    double pixelsPerTenthMmX = 1.0;
    double pixelsPerTenthMmY = 1.0;
    int pageHeightPixels = 0; // the printable page, from its top
    int paperWidth = 0;       // tenths of a millimetre
    int textHeight = 0;       // height of "X" in the canvas font
    // Width in pixels of a text in the canvas font; unset: header texts are taken to fit.
    std::function<int(const QString &)> textWidth;

    int pixelsPerInch() const;
    int gap() const;        // one twentieth of an inch, vertical pixels
    int lineHeight() const; // textHeight + gap
};

// The print width in tenths of a millimetre: the columns' widths (tenths of an inch) times
// 25.4, rounded, and at least half the paper width.
int MeasurePrintWidth(const QList<PrintColumn> &columns, int paperWidth);
// The right edge of the print in canvas pixels.
int RightEdge(int printWidth, const PageMetrics &metrics);

// One text on a page. Left texts start at x; right texts end at x + width; clipped texts
// never leave their box.
struct PrintedText {
    enum class Align { Left, Right };
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    QString text;
    Align align = Align::Left;
    bool clip = false;
    bool title = false; // bold and underlined

    bool operator==(const PrintedText &) const = default;
};

struct PrintedPage {
    QList<PrintedText> texts;
};

// What the page header says besides the fixed texts.
struct HeaderInfo {
    QString caption; // the product caption, right on the first line
    QString tableFileName;   // or the title the caller gave the print
    double printDate = 0;    // day number
    QString indexFieldNames; // the order by field names, or
    QString indexName;       // the order by a named index
    QString filterText;      // as typed; empty for none
};

// The fourth header line: page number, order and filter.
QString PageLine(int page, const HeaderInfo &header);

// Lays out the pages of one print: header and column titles on each page, then one line
// per row. Texts never print over each other: cells are clipped to their columns, and a
// right header text that would run into the left one of its line goes on a line of its
// own. A page breaks after a row line that reaches past the page height less 25 gaps
// (so the last line of a page may reach into the bottom margin by up to one line); the
// next page starts only when another row follows, so a print never ends on a page with
// nothing but the headers.
class PageBuilder {
public:
    PageBuilder(const PageMetrics &metrics, int rightEdge, bool alignLeft, const HeaderInfo &header,
                const QList<int> &columnWidths, const QStringList &titles);

    void addRow(const QStringList &cells);
    const QList<PrintedPage> &pages() const { return m_pages; }
    int linePosition() const { return m_pos; }

private:
    void startPage();
    void printLine(const QStringList &cells, bool title);

    PageMetrics m_metrics;
    int m_rightEdge;
    bool m_alignLeft;
    HeaderInfo m_header;
    QList<int> m_widths; // pixels
    QStringList m_titles;
    QList<PrintedPage> m_pages;
    int m_pos = 0;
    bool m_pageFull = false;
};

// Walks the table from its first record to its end, one line per record, and lays out the
// pages. `aborted` is asked before each record (and may let events run); a true answer ends
// the walk. Raises db::DbError when the table fails.
QList<PrintedPage> TablePrintWalk(db::Table &table, const QList<PrintColumn> &columns,
                                  const PageMetrics &metrics, int rightEdge, bool alignLeft,
                                  const HeaderInfo &header,
                                  const std::function<bool()> &aborted = {});

// Draws one page with the painter's current font (titles bold and underlined).
void RenderTablePage(QPainter &painter, const PrintedPage &page);

} // namespace TablePrint

} // namespace core
