#pragma once

#include <QTableWidget>

#include <functional>

class QLineEdit;

namespace hervold {

// The entry grid of the sow entry screen: captions in the fixed first column and one entry
// column whose cell editor is always shown on the current row. The form sees it as a
// string grid: cells, the current row, fixed rows, a key-down hook that gets every key
// first, a select-cell hook that may refuse a row, and a click signal whenever the current
// row changed by the user's doing.
class TMyStringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TMyStringGrid(int rows, QWidget *parent = nullptr);

    QString Cells(int column, int row) const;
    void setCells(int column, int row, const QString &text);
    int Row() const { return m_row; }
    // The rows from the top that are captions only (1 or 0).
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int rows);
    QLineEdit *editor() const { return m_editor; }

    // Moves to `row` as the user would: OnSelectCell may refuse; OnClick follows a move.
    bool SelectRow(int row);
    // Moves to `row` without asking and without OnClick: the form's own moves.
    void MoveTo(int row);

    // Gets each key pressed in the grid before the grid does; accepting the event
    // consumes it.
    std::function<void(QKeyEvent *)> OnKeyDown;
    // Asked before the user moves to a row; false keeps the current one.
    std::function<bool(int row)> OnSelectCell;

signals:
    void OnClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void placeEditor();
    void paintFixedCells();

    QLineEdit *m_editor = nullptr;
    int m_row = 1;
    int m_fixedRows = 1;
};

} // namespace hervold
