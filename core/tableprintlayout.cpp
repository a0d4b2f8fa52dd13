/*
 * Lays a table listing out as pages of positioned texts and then paints them. TablePrintWalk
 * resolves each column's title and field, then gives a PageBuilder one row of cell texts per
 * record. The PageBuilder opens each page with header lines and the column titles, and starts a
 * new page at the next row once the current one is full. PageMetrics turns column widths, kept in
 * tenths of an inch, into pixels. RenderTablePage draws a built page with a QPainter: titles bold
 * and underlined, and cell texts clipped to their boxes.
 */
#include "core/tableprintlayout.h"

#include <QFont>
#include <QPainter>

#include "core/zqdate.h"
#include "core/zqutilnumbers.h"
#include "db/table.h"

#include <cmath>

namespace core {

void Global::AddPreviewColumn(PrintColumnList &list, qint16 &count, qint32 fieldIndex, qint32 width,
                              const QString &title)
{
    // Ignores the call once count has reached MaxPrintColumns or is negative.
    if (count < 0 || count >= MaxPrintColumns)
        return;
    // The increment comes first, so a count of 0 becomes 1 and the column lands in list[1].
    ++count;
    PrintColumn &column = list[count];
    column.FieldIndex = fieldIndex;
    column.Width = width;
    column.Title = title.left(MaxPrintTitle);
}

namespace TablePrint {

namespace {

int roundHalfUp(double value)
{
    // std::lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return int(std::lround(value));
}

} // namespace

QString CellText(const db::Field &field)
{
    // Number and Money go through FloatToStr2, and dates use ThaiDateText style 1, the same style
    // as the calculator's TDate.
    switch (field.type()) {
    case db::FieldType::Logical:
        return field.asBoolean() ? QStringLiteral("ใช่") : QStringLiteral("ไม่ใช่");
    case db::FieldType::Number:
    case db::FieldType::Money: {
        QString text;
        ZqUtil::FloatToStr2(text, field.asFloat());
        return text;
    }
    case db::FieldType::Date:
        return ZqDate::ThaiDateText(1, field.asDateTime());
    default:
        return field.asString();
    }
}

int DefaultColumnWidth(const db::Field &field, const QString &title)
{
    // Width in characters: 10 unless the type sets another. A title longer than that widens it to
    // the title length plus one, so an Alpha field of size 4 with a 6-character title gets 7.
    int width = 10;
    switch (field.type()) {
    case db::FieldType::Alpha:
        width = field.size();
        break;
    case db::FieldType::Short:
    case db::FieldType::Logical:
        width = 5;
        break;
    case db::FieldType::Number:
    case db::FieldType::Money:
        width = 12;
        break;
    default:
        break;
    }
    if (width < title.size())
        width = int(title.size()) + 1;
    return width;
}

QString ColumnTitle(db::Table &table, const PrintColumn &column)
{
    // An explicit title wins, then the field's display label; an index outside the table gives an
    // empty title.
    if (!column.Title.isEmpty())
        return column.Title;
    if (column.FieldIndex < 0 || column.FieldIndex >= table.fieldCount())
        return {};
    return table.field(column.FieldIndex).displayLabel();
}

int PageMetrics::pixelsPerInch() const
{
    // An inch is 254 tenths of a millimetre: at 2.362 pixels per tenth-millimetre this gives
    // 599.9, rounded to 600.
    return roundHalfUp(pixelsPerTenthMmX * 254);
}

int PageMetrics::gap() const
{
    // A twentieth of an inch measured vertically, that is 12.7 tenths of a millimetre.
    return roundHalfUp(pixelsPerTenthMmY * 254 / 20);
}

int PageMetrics::lineHeight() const
{
    return textHeight + gap();
}

int MeasurePrintWidth(const QList<PrintColumn> &columns, int paperWidth)
{
    qint64 tenthsOfInch = 0;
    for (const PrintColumn &column : columns)
        tenthsOfInch += column.Width;
    // A tenth of an inch is 25.4 tenths of a millimetre. Widths 10 and 12 give 22 x 25.4 = 558.8,
    // rounded to 559; on paper 2100 wide the floor of half the paper, 1050, wins.
    int width = int(std::llround(double(tenthsOfInch) * 25.4));
    if (width < paperWidth / 2)
        width = paperWidth / 2;
    return width;
}

int RightEdge(int printWidth, const PageMetrics &metrics)
{
    // Converts the print width from tenths of a millimetre to pixels.
    return roundHalfUp(printWidth * metrics.pixelsPerTenthMmX);
}

QString PageLine(int page, const HeaderInfo &header)
{
    QString line = QStringLiteral("หน้าที่ ") + QString::number(page);
    // The primary index's field names take precedence over a secondary index name; the filter is
    // added whenever there is one.
    if (!header.indexFieldNames.isEmpty())
        line += QStringLiteral(";    เรียงข้อมูลด้วยดัชนีหลัก ") + header.indexFieldNames;
    else if (!header.indexName.isEmpty())
        line += QStringLiteral(";    เรียงข้อมูลด้วยดัชนีรอง ") + header.indexName;
    if (!header.filterText.isEmpty())
        line += QStringLiteral(";  กรองข้อมูลด้วยเงือนไข ") + header.filterText;
    return line;
}

PageBuilder::PageBuilder(const PageMetrics &metrics, int rightEdge, bool alignLeft,
                         const HeaderInfo &header, const QList<int> &columnWidths,
                         const QStringList &titles)
    : m_metrics(metrics), m_rightEdge(rightEdge), m_alignLeft(alignLeft), m_header(header),
      m_titles(titles)
{
    const int ppi = m_metrics.pixelsPerInch();
    for (int width : columnWidths)
        m_widths << roundHalfUp(double(width) * ppi / 10);
    // The first page exists from construction, so an empty table still yields one page with its
    // header and titles.
    startPage();
}

void PageBuilder::startPage()
{
    m_pages.append(PrintedPage());
    m_pos = 0;
    m_pageFull = false;
    const int lh = m_metrics.lineHeight();
    QList<PrintedText> &texts = m_pages.last().texts;
    const auto width = [this](const QString &text) {
        // Without a measuring function every text measures 0, so every right text fits and the
        // caption shares the first line.
        return m_metrics.textWidth ? m_metrics.textWidth(text) : 0;
    };
    // Header texts are not clipped; right texts end one pixel left of the right edge. One
    // wider than the print starts at its left edge instead, so nothing falls off the page.
    auto left = [&](const QString &text) {
        texts << PrintedText{0,     m_pos, m_rightEdge, lh, text, PrintedText::Align::Left,
                             false, false};
    };
    auto right = [&](const QString &text) {
        const bool fits = width(text) <= m_rightEdge - 1;
        texts << PrintedText{
            0,     m_pos, m_rightEdge - 1,
            lh,    text,  fits ? PrintedText::Align::Right : PrintedText::Align::Left,
            false, false};
    };
    left(TitleText);
    // The caption shares the first line only where both fit with a gap between them.
    if (width(TitleText) + m_metrics.gap() + width(m_header.caption) > m_rightEdge - 1)
        m_pos += lh;
    right(m_header.caption);
    m_pos += lh;
    left(m_header.tableFileName);
    m_pos += lh;
    right(QStringLiteral("พิมพ์เมื่อ:") + ZqDate::ThaiDateText(0, m_header.printDate));
    m_pos += lh;
    // The page number is the count of pages built so far, including this one.
    left(PageLine(int(m_pages.size()), m_header));
    m_pos += 2 * lh;
    printLine(m_titles, true);
}

void PageBuilder::printLine(const QStringList &cells, bool title)
{
    const int lh = m_metrics.lineHeight();
    QList<PrintedText> &texts = m_pages.last().texts;
    int x = 0;
    for (int i = 0; i < m_widths.size(); ++i) {
        const int w = m_widths.at(i);
        // Missing cells print empty, and cells beyond the column count are dropped.
        const QString text = i < cells.size() ? cells.at(i) : QString();
        if (m_alignLeft)
            texts << PrintedText{x, m_pos, w, lh, text, PrintedText::Align::Left, true, title};
        else
            texts << PrintedText{x, m_pos, w - 1, lh, text, PrintedText::Align::Right, true, title};
        x += w;
    }
    m_pos += lh;
}

void PageBuilder::addRow(const QStringList &cells)
{
    if (m_pageFull)
        startPage();
    printLine(cells, false);
    const int lh = m_metrics.lineHeight();
    // Fullness is checked after printing, so the new page is started by the next row, never as an
    // empty trailing page. Example: height 7000 and gap 12 give a limit of 6700, so the page is
    // full once the next line would end below it.
    if (m_pos + lh > m_metrics.pageHeightPixels - 25 * m_metrics.gap())
        m_pageFull = true;
}

QList<PrintedPage> TablePrintWalk(db::Table &table, const QList<PrintColumn> &columns,
                                  const PageMetrics &metrics, int rightEdge, bool alignLeft,
                                  const HeaderInfo &header, const std::function<bool()> &aborted)
{
    QList<int> widths;
    QStringList titles;
    QList<int> fieldIndexes;
    const int fieldCount = table.fieldCount();
    for (const PrintColumn &column : columns) {
        widths << column.Width;
        titles << ColumnTitle(table, column);
        // A column naming no field of this table prints empty rather than failing.
        fieldIndexes << (column.FieldIndex >= 0 && column.FieldIndex < fieldCount
                             ? column.FieldIndex
                             : -1);
    }
    PageBuilder builder(metrics, rightEdge, alignLeft, header, widths, titles);
    // Leaves the table cursor at eof, or on the row where the walk was aborted.
    table.first();
    while (!table.eof()) {
        // Checked before each row, so an abort keeps the pages built so far.
        if (aborted && aborted())
            break;
        QStringList cells;
        for (int index : fieldIndexes)
            cells << (index >= 0 ? CellText(table.field(index)) : QString());
        builder.addRow(cells);
        table.next();
    }
    return builder.pages();
}

void RenderTablePage(QPainter &painter, const PrintedPage &page)
{
    const QFont normal = painter.font();
    QFont titleFont = normal;
    titleFont.setBold(true);
    titleFont.setUnderline(true);
    for (const PrintedText &item : page.texts) {
        // Empty texts are skipped, which also covers cells of columns that name no field.
        if (item.text.isEmpty())
            continue;
        painter.setFont(item.title ? titleFont : normal);
        const int align = Qt::AlignTop |
                          (item.align == PrintedText::Align::Left ? Qt::AlignLeft : Qt::AlignRight);
        if (item.clip) {
            // save and restore keep this cell's clip from reaching the texts after it.
            painter.save();
            // The box of a right cell ends one pixel short; the clip is the whole cell.
            const int boxWidth =
                item.align == PrintedText::Align::Right ? item.width + 1 : item.width;
            painter.setClipRect(QRect(item.x, item.y, boxWidth, item.height));
            painter.drawText(QRect(item.x, item.y, item.width, item.height), align, item.text);
            painter.restore();
        } else {
            // Header lines may overflow their box rather than being cut.
            painter.drawText(QRect(item.x, item.y, item.width, item.height),
                             align | Qt::TextDontClip, item.text);
        }
    }
    // Leaves the painter with the font it came in with.
    painter.setFont(normal);
}

} // namespace TablePrint

} // namespace core
