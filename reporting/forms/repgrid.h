#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QPointer>

#include <vector>

class QAbstractItemModel;

// The grid of the column view: fixed-height rows over a table model, in the manner of a
// string grid. Rows and columns scroll in whole cells; the first rows and columns can be
// frozen (drawn in the fixed colour and never scrolled); a rectangle of cells is selected
// with Shift and the movement keys or with the mouse. Only the visible cells are read from
// the model, so a grid of any number of rows costs no more than one screen.
namespace reporting {

class TRepGrid : public QAbstractScrollArea {
    Q_OBJECT

public:
    // The selected rectangle, in grid rows and columns (inclusive).
    struct Selection {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        bool operator==(const Selection &) const = default;
    };

    explicit TRepGrid(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model);
    QAbstractItemModel *model() const { return m_model; }
    void setColumnWidths(std::vector<int> widths);
    int columnWidth(int column) const;
    int rowCount() const;
    int colCount() const;
    int defaultRowHeight() const { return m_rowHeight; }
    void setDefaultRowHeight(int height);
    // Width of the lines between cells; 0 draws none.
    int gridLineWidth() const { return m_lineWidth; }
    void setGridLineWidth(int width);
    QColor fixedColor() const { return m_fixedColor; }
    void setFixedColor(const QColor &color);

    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    // Freezes the first rows and columns (kept below the grid's size); the current cell
    // stays where it is when it lies outside them.
    void setFixed(int rows, int cols);

    int row() const { return m_row; }
    int col() const { return m_col; }
    // Makes the cell current, collapses the selection to it and scrolls it into view.
    void setCurrentCell(int row, int col);
    Selection selection() const;
    // Selects a rectangle; its bottom-right corner becomes the current cell.
    void setSelection(const Selection &selection);

    int topRow() const;  // first scrolled row on screen
    int leftCol() const; // first scrolled column on screen
    void setTopRow(int row);
    int visibleRowCount() const; // whole scrolled rows that fit
    // The screen rectangle of a cell (viewport coordinates); empty when not shown.
    QRect cellRect(int row, int col) const;
    // The current cell's bottom-left corner two pixels lower, in the grid's coordinates:
    // where F10 opens the menu.
    QPoint menuPoint() const;

signals:
    void currentCellChanged(int row, int col);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateBars();
    void moveTo(int row, int col, bool extend);
    void scrollIntoView(int row, int col);
    int lastLeftCol() const;
    bool cellAt(const QPoint &pos, int &row, int &col) const;
    int rowY(int row) const;
    int colX(int col) const;
    void drawCell(QPainter &painter, int row, int col, const QRect &rect);
    bool selected(int row, int col) const;

    QPointer<QAbstractItemModel> m_model;
    std::vector<int> m_widths;
    int m_rowHeight = 17;
    int m_lineWidth = 0;
    QColor m_fixedColor = Qt::yellow;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    int m_row = 0;
    int m_col = 0;
    int m_anchorRow = 0;
    int m_anchorCol = 0;
};

} // namespace reporting
