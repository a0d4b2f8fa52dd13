/*
 * Paints the cells of a QAbstractItemModel itself in a scroll area, with leading fixed rows and
 * columns that never scroll. The vertical bar counts rows scrolled past the fixed ones, and the
 * horizontal bar counts columns; topRow and leftCol add the fixed counts back. rowY, colX,
 * cellRect and cellAt turn these into pixel positions. The current cell and an anchor cell span
 * the selection, and every move goes through moveTo, which clamps, scrolls into view, repaints and
 * signals. Each setter that changes the geometry calls updateBars before repainting.
 */
#include "reporting/forms/repgrid.h"

#include "reporting/colreport.h"

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace reporting {

TRepGrid::TRepGrid(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("RepGrid"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // paintEvent fills the background itself with the palette's Base colour.
    viewport()->setAutoFillBackground(false);
}

void TRepGrid::setModel(QAbstractItemModel *model)
{
    // Removes every connection from the old model whose receiver is this grid.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        // After each model reset the fixed counts, the current cell and the anchor go back to 0
        // and both bars go to the start; setFixed must be called again.
        auto reset = [this] {
            m_fixedRows = m_fixedCols = 0;
            m_row = m_col = m_anchorRow = m_anchorCol = 0;
            verticalScrollBar()->setValue(0);
            horizontalScrollBar()->setValue(0);
            updateBars();
            viewport()->update();
        };
        connect(m_model, &QAbstractItemModel::modelReset, this, reset);
        connect(m_model, &QAbstractItemModel::dataChanged, viewport(),
                qOverload<>(&QWidget::update));
    }
    updateBars();
    viewport()->update();
}

void TRepGrid::setColumnWidths(std::vector<int> widths)
{
    m_widths = std::move(widths);
    updateBars();
    viewport()->update();
}

int TRepGrid::columnWidth(int column) const
{
    // A column without a stored width is 64 pixels wide.
    return column >= 0 && column < int(m_widths.size()) ? m_widths[size_t(column)] : 64;
}

int TRepGrid::rowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

int TRepGrid::colCount() const
{
    return m_model ? m_model->columnCount() : 0;
}

void TRepGrid::setDefaultRowHeight(int height)
{
    // At least 1 keeps the row stride above zero for the divisions in visibleRowCount and cellAt.
    m_rowHeight = qMax(1, height);
    updateBars();
    viewport()->update();
}

void TRepGrid::setGridLineWidth(int width)
{
    m_lineWidth = qMax(0, width);
    updateBars();
    viewport()->update();
}

void TRepGrid::setFixedColor(const QColor &color)
{
    m_fixedColor = color;
    viewport()->update();
}

void TRepGrid::setFixed(int rows, int cols)
{
    // Example: with 5 model rows, setFixed(10, 0) gives 4 fixed rows, so at least one row stays
    // scrollable; an empty model gives 0.
    m_fixedRows = qBound(0, rows, qMax(0, rowCount() - 1));
    m_fixedCols = qBound(0, cols, qMax(0, colCount() - 1));
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateBars();
    // The current cell is pushed out of the fixed band, because moveTo does not keep a cell inside
    // it.
    const int row = qMax(m_row, m_fixedRows);
    const int col = qMax(m_col, m_fixedCols);
    setCurrentCell(row, col);
}

void TRepGrid::setCurrentCell(int row, int col)
{
    moveTo(row, col, false);
}

TRepGrid::Selection TRepGrid::selection() const
{
    // Normalised so that the top-left bound lies before the bottom-right one, whichever way the
    // selection was extended.
    return {qMin(m_col, m_anchorCol), qMin(m_row, m_anchorRow), qMax(m_col, m_anchorCol),
            qMax(m_row, m_anchorRow)};
}

void TRepGrid::setSelection(const Selection &s)
{
    // The first move sets the anchor at the top-left corner, and the second extends the selection
    // to the bottom-right corner.
    moveTo(s.top, s.left, false);
    moveTo(s.bottom, s.right, true);
}

int TRepGrid::topRow() const
{
    return m_fixedRows + verticalScrollBar()->value();
}

int TRepGrid::leftCol() const
{
    return m_fixedCols + horizontalScrollBar()->value();
}

void TRepGrid::setTopRow(int row)
{
    verticalScrollBar()->setValue(row - m_fixedRows);
}

int TRepGrid::visibleRowCount() const
{
    // Example: row height 20, line width 1, a viewport 230 high and 2 fixed rows give 188 free
    // pixels, and 188 / 21 gives 8 rows. The count is never below 1.
    const int stride = m_rowHeight + m_lineWidth;
    const int free = viewport()->height() - m_fixedRows * stride;
    return qMax(1, free / stride);
}

int TRepGrid::lastLeftCol() const
{
    // The leftmost column that still shows the last column whole.
    int free = viewport()->width();
    for (int c = 0; c < m_fixedCols; ++c)
        free -= columnWidth(c) + m_lineWidth;
    // Starting from the last column, it walks left while the next column still fits in the width
    // left after the fixed columns.
    int col = colCount() - 1;
    int used = columnWidth(col) + m_lineWidth;
    while (col - 1 >= m_fixedCols && used + columnWidth(col - 1) + m_lineWidth <= free) {
        --col;
        used += columnWidth(col) + m_lineWidth;
    }
    return qMax(col, m_fixedCols);
}

void TRepGrid::updateBars()
{
    const int rows = rowCount() - m_fixedRows;
    // The range lets the last row reach the bottom of the view, and a page step is one screenful
    // of rows.
    verticalScrollBar()->setRange(0, qMax(0, rows - visibleRowCount()));
    verticalScrollBar()->setPageStep(visibleRowCount());
    verticalScrollBar()->setSingleStep(1);
    // The range stops where the last column shows whole, and each step moves one column.
    horizontalScrollBar()->setRange(0, colCount() > 0 ? lastLeftCol() - m_fixedCols : 0);
    horizontalScrollBar()->setPageStep(1);
    horizontalScrollBar()->setSingleStep(1);
}

int TRepGrid::rowY(int row) const
{
    const int stride = m_rowHeight + m_lineWidth;
    if (row < m_fixedRows)
        return row * stride;
    // Rows above topRow get y values that fall inside or above the fixed band, which cellRect
    // filters out.
    return m_fixedRows * stride + (row - topRow()) * stride;
}

int TRepGrid::colX(int col) const
{
    int x = 0;
    if (col < m_fixedCols) {
        for (int c = 0; c < col; ++c)
            x += columnWidth(c) + m_lineWidth;
        return x;
    }
    for (int c = 0; c < m_fixedCols; ++c)
        x += columnWidth(c) + m_lineWidth;
    const int left = leftCol();
    if (col >= left) {
        for (int c = left; c < col; ++c)
            x += columnWidth(c) + m_lineWidth;
    } else {
        // Columns left of leftCol get x values that fall before the scrolled area.
        for (int c = col; c < left; ++c)
            x -= columnWidth(c) + m_lineWidth;
    }
    return x;
}

QRect TRepGrid::cellRect(int row, int col) const
{
    if (row < 0 || col < 0 || row >= rowCount() || col >= colCount())
        return {};
    // Scrolled-off rows and columns, and cells wholly outside the viewport, give a null rect.
    if ((row >= m_fixedRows && row < topRow()) || (col >= m_fixedCols && col < leftCol()))
        return {};
    const QRect rect(colX(col), rowY(row), columnWidth(col), m_rowHeight);
    return rect.intersects(viewport()->rect()) ? rect : QRect();
}

QPoint TRepGrid::menuPoint() const
{
    const QRect rect = cellRect(m_row, m_col);
    // Two pixels below the current cell's bottom-left corner, or the viewport's corner when the
    // cell is hidden; the point is mapped to the grid's own coordinates.
    const QPoint corner = rect.isNull() ? QPoint(0, 0) : rect.bottomLeft() + QPoint(0, 2);
    return viewport()->mapTo(this, corner);
}

bool TRepGrid::selected(int row, int col) const
{
    const Selection s = selection();
    return row >= s.top && row <= s.bottom && col >= s.left && col <= s.right;
}

void TRepGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    const int rows = rowCount();
    const int cols = colCount();
    if (!m_model || rows == 0 || cols == 0)
        return;
    painter.setFont(font());
    const int height = viewport()->height();
    const int width = viewport()->width();
    const int stride = m_rowHeight + m_lineWidth;
    // Draws the fixed rows, then the scrolled rows from topRow until one starts below the
    // viewport; it is used for both the cells and the horizontal lines.
    auto visibleRows = [&](auto &&draw) {
        for (int r = 0; r < m_fixedRows; ++r)
            draw(r);
        for (int r = topRow(); r < rows && rowY(r) < height; ++r)
            draw(r);
    };
    auto visibleCols = [&](int row) {
        for (int c = 0; c < m_fixedCols; ++c)
            drawCell(painter, row, c, QRect(colX(c), rowY(row), columnWidth(c), m_rowHeight));
        for (int c = leftCol(); c < cols && colX(c) < width; ++c)
            drawCell(painter, row, c, QRect(colX(c), rowY(row), columnWidth(c), m_rowHeight));
    };
    visibleRows(visibleCols);
    if (m_lineWidth > 0) {
        painter.setPen(QPen(palette().color(QPalette::Mid), m_lineWidth));
        visibleRows([&](int r) {
            // Each line is centred in the gap below its row.
            const int y = rowY(r) + m_rowHeight + m_lineWidth / 2;
            painter.drawLine(0, y, width, y);
        });
        for (int c = 0; c < cols; ++c) {
            // Scrolled-off columns are skipped, and the first line past the right edge ends the
            // loop.
            if (c >= m_fixedCols && c < leftCol())
                continue;
            const int x = colX(c) + columnWidth(c) + m_lineWidth / 2;
            if (x > width)
                break;
            // Vertical lines stop below the last row, or at the viewport's bottom if that comes
            // first.
            painter.drawLine(x, 0, x, qMin(height, rowY(rows - 1) + stride));
        }
    }
}

void TRepGrid::drawCell(QPainter &painter, int row, int col, const QRect &rect)
{
    const QModelIndex index = m_model->index(row, col);
    const QString text = index.data(Qt::DisplayRole).toString();
    // Fixed cells always take the fixed colour and are never highlighted.
    const bool fixed = row < m_fixedRows || col < m_fixedCols;
    const bool chosen = !fixed && selected(row, col);
    const QColor background = fixed    ? m_fixedColor
                              : chosen ? palette().color(QPalette::Highlight)
                                       : palette().color(QPalette::Base);
    QColor foreground =
        chosen ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::Text);
    painter.fillRect(rect, background);
    painter.save();
    painter.setClipRect(rect);
    // A page-end cell in column 0 ignores the model's alignment and foreground colour, and it is
    // drawn without the single-line flag.
    if (col == 0 && index.data(TColReportModel::PageEndRole).toBool()) {
        // The page-end cell: the grid's own drawing, from the cell's left.
        painter.setPen(foreground);
        painter.drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
    } else {
        const QVariant mark = index.data(Qt::ForegroundRole);
        if (mark.isValid())
            foreground = mark.value<QColor>();
        painter.setPen(foreground);
        const int align = index.data(Qt::TextAlignmentRole).toInt();
        // Leaves a 2-pixel margin at the top and the right.
        const QRect box = rect.adjusted(0, 2, -2, 0);
        painter.drawText(
            box, (align & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine, text);
    }
    painter.restore();
}

void TRepGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateBars();
}

void TRepGrid::scrollContentsBy(int, int)
{
    // topRow and leftCol read the bars directly, so only a repaint is needed.
    viewport()->update();
}

void TRepGrid::scrollIntoView(int row, int col)
{
    // Fixed rows are always on screen and are not scrolled to.
    if (row >= m_fixedRows) {
        if (row < topRow())
            setTopRow(row);
        else if (row >= topRow() + visibleRowCount())
            setTopRow(row - visibleRowCount() + 1);
    }
    if (col >= m_fixedCols) {
        if (col < leftCol()) {
            horizontalScrollBar()->setValue(col - m_fixedCols);
        } else {
            // Scroll right until the column shows whole (or is the first scrolled one).
            while (leftCol() < col && colX(col) + columnWidth(col) > viewport()->width() &&
                   horizontalScrollBar()->value() < horizontalScrollBar()->maximum())
                horizontalScrollBar()->setValue(horizontalScrollBar()->value() + 1);
        }
    }
}

void TRepGrid::moveTo(int row, int col, bool extend)
{
    const int rows = rowCount();
    const int cols = colCount();
    if (rows == 0 || cols == 0) {
        m_row = m_col = m_anchorRow = m_anchorCol = 0;
        viewport()->update();
        return;
    }
    // Example: with 3 fixed rows, row 0 becomes row 3; with fewer model rows than fixed rows the
    // lower bound drops to the last row.
    row = qBound(qMin(m_fixedRows, rows - 1), row, rows - 1);
    col = qBound(qMin(m_fixedCols, cols - 1), col, cols - 1);
    const bool moved = row != m_row || col != m_col;
    m_row = row;
    m_col = col;
    // Without extend the anchor follows, which collapses the selection to one cell.
    if (!extend) {
        m_anchorRow = row;
        m_anchorCol = col;
    }
    scrollIntoView(row, col);
    viewport()->update();
    // The signal fires only when the cell really changed.
    if (moved)
        emit currentCellChanged(row, col);
}

void TRepGrid::keyPressEvent(QKeyEvent *event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int page = visibleRowCount();
    int row = m_row;
    int col = m_col;
    switch (event->key()) {
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_Left:
        --col;
        break;
    case Qt::Key_Right:
        ++col;
        break;
    case Qt::Key_PageUp:
        // Ctrl+PageUp goes to the first scrollable row. A plain PageUp scrolls one page and moves
        // the cell by the same amount; moveTo then clamps it.
        if (ctrl)
            row = m_fixedRows;
        else {
            setTopRow(topRow() - page);
            row -= page;
        }
        break;
    case Qt::Key_PageDown:
        if (ctrl)
            row = rowCount() - 1;
        else {
            setTopRow(topRow() + page);
            row += page;
        }
        break;
    case Qt::Key_Home:
        // Home goes to the first scrollable column, not to column 0.
        col = m_fixedCols;
        if (ctrl)
            row = m_fixedRows;
        break;
    case Qt::Key_End:
        col = colCount() - 1;
        if (ctrl)
            row = rowCount() - 1;
        break;
    default:
        // Other keys go to the base class and are not accepted here.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // With Shift the anchor stays, so the selection grows.
    moveTo(row, col, shift);
    event->accept();
}

bool TRepGrid::cellAt(const QPoint &pos, int &row, int &col) const
{
    const int rows = rowCount();
    const int cols = colCount();
    const int stride = m_rowHeight + m_lineWidth;
    row = -1;
    col = -1;
    const int fixedHeight = m_fixedRows * stride;
    // Row division can give a row past the model's end, which the return test rejects.
    if (pos.y() < fixedHeight)
        row = pos.y() / stride;
    else
        row = topRow() + (pos.y() - fixedHeight) / stride;
    // Each column's hit area includes the grid line to its right.
    for (int c = 0; c < m_fixedCols && col < 0; ++c)
        if (pos.x() >= colX(c) && pos.x() < colX(c) + columnWidth(c) + m_lineWidth)
            col = c;
    for (int c = leftCol(); c < cols && col < 0; ++c)
        if (pos.x() >= colX(c) && pos.x() < colX(c) + columnWidth(c) + m_lineWidth)
            col = c;
    return row >= 0 && row < rows && col >= 0;
}

void TRepGrid::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    int row = 0;
    int col = 0;
    // Clicks on fixed cells do not move the current cell.
    if (event->button() == Qt::LeftButton && cellAt(event->position().toPoint(), row, col) &&
        row >= m_fixedRows && col >= m_fixedCols)
        moveTo(row, col, event->modifiers() & Qt::ShiftModifier);
    QAbstractScrollArea::mousePressEvent(event);
}

void TRepGrid::mouseMoveEvent(QMouseEvent *event)
{
    int row = 0;
    int col = 0;
    // Dragging with the left button extends the selection from the anchor.
    if ((event->buttons() & Qt::LeftButton) && cellAt(event->position().toPoint(), row, col) &&
        row >= m_fixedRows && col >= m_fixedCols)
        moveTo(row, col, true);
    QAbstractScrollArea::mouseMoveEvent(event);
}

} // namespace reporting
