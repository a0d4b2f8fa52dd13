/*
 * Implements a two-column grid in which one QLineEdit, a child of the viewport, sits over the
 * entry cell of the current row; the table's own editing, selection and focus are switched off.
 * The editor's text is the live value of that cell: Cells reads it for the current row, and MoveTo
 * writes it back into the item before the editor moves. Keys typed in the editor pass through
 * eventFilter, which offers them to OnKeyDown first and then handles Up and Down through
 * SelectRow. Mouse presses pick a row the same way, and resizes and scrolls place the editor over
 * its cell again.
 */
#include "sowentry/forms/mystringgrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>

namespace hervold {

namespace {

// Column indices of the two columns the constructor always creates.
constexpr int CaptionColumn = 0;
constexpr int EntryColumn = 1;

} // namespace

TMyStringGrid::TMyStringGrid(int rows, QWidget *parent) : QTableWidget(rows, 2, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setMinimumSectionSize(20);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The table never edits, selects or takes focus itself; the focus proxy set below sends focus
    // to the editor.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setTabKeyNavigation(false);
    // Every cell gets an item, so item(row, column) is non-null for every row; paintFixedCells and
    // MoveTo use it without a check.
    for (int row = 0; row < rows; ++row) {
        for (int column : {CaptionColumn, EntryColumn}) {
            auto *item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled);
            setItem(row, column, item);
        }
    }
    // A plain child of the viewport rather than an index widget, so nothing moves it except
    // placeEditor.
    m_editor = new QLineEdit(viewport());
    m_editor->setObjectName(QStringLiteral("GridEditor"));
    m_editor->setFrame(false);
    m_editor->installEventFilter(this);
    setFocusProxy(m_editor);
    // m_row starts at the header's default of 1, so the editor first covers row 1's entry cell.
    paintFixedCells();
    placeEditor();
}

QString TMyStringGrid::Cells(int column, int row) const
{
    // While the editor sits on the row, its text is newer than the item's, which is written back
    // only when MoveTo leaves the row.
    if (column == EntryColumn && row == m_row)
        return m_editor->text();
    const QTableWidgetItem *cell = item(row, column);
    return cell ? cell->text() : QString();
}

void TMyStringGrid::setCells(int column, int row, const QString &text)
{
    // Both the item and the editor take the text, so it survives the editor moving to another row.
    if (QTableWidgetItem *cell = item(row, column))
        cell->setText(text);
    if (column == EntryColumn && row == m_row) {
        m_editor->setText(text);
        // Selected so that the next keystroke replaces the shown value.
        m_editor->selectAll();
    }
}

void TMyStringGrid::setFixedRows(int rows)
{
    m_fixedRows = rows;
    paintFixedCells();
    // The cursor may not stay on a fixed row: with one fixed row and the cursor on row 0, it moves
    // to row 1.
    if (m_row < m_fixedRows)
        MoveTo(m_fixedRows);
}

void TMyStringGrid::paintFixedCells()
{
    const QBrush fixed = palette().brush(QPalette::Button);
    const QBrush entry = palette().brush(QPalette::Base);
    for (int row = 0; row < rowCount(); ++row) {
        item(row, CaptionColumn)->setBackground(fixed);
        item(row, EntryColumn)->setBackground(row < m_fixedRows ? fixed : entry);
    }
}

bool TMyStringGrid::SelectRow(int row)
{
    // No-op moves are refused before the hook, so OnSelectCell and OnClick never fire for them;
    // with one fixed row, SelectRow(0) returns false.
    if (row < m_fixedRows || row >= rowCount() || row == m_row)
        return false;
    if (OnSelectCell && !OnSelectCell(row))
        return false;
    MoveTo(row);
    emit OnClick();
    return true;
}

void TMyStringGrid::MoveTo(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    if (row != m_row) {
        // The old row's item takes the editor's text first, then the editor loads the new row's
        // text.
        item(m_row, EntryColumn)->setText(m_editor->text());
        m_row = row;
        m_editor->setText(item(m_row, EntryColumn)->text());
    }
    placeEditor();
    m_editor->selectAll();
}

void TMyStringGrid::placeEditor()
{
    const QRect cell = visualRect(model()->index(m_row, EntryColumn));
    // Inset by one pixel on each side of the cell's rectangle.
    m_editor->setGeometry(cell.adjusted(1, 1, -1, -1));
    m_editor->show();
}

bool TMyStringGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_editor)
        return QTableWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // Entering the grid selects the text of the cell, however the focus came.
        QMetaObject::invokeMethod(m_editor, &QLineEdit::selectAll, Qt::QueuedConnection);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (OnKeyDown) {
        // Marked ignored before the hook, so only a hook that calls accept() consumes the key;
        // otherwise the flag is restored and the grid handles it.
        key->ignore();
        OnKeyDown(key);
        if (key->isAccepted())
            return true;
        key->accept();
    }
    switch (key->key()) {
    case Qt::Key_Up:
        // Consumed even when SelectRow refuses, e.g. Up from the first entry row.
        SelectRow(m_row - 1);
        return true;
    case Qt::Key_Down:
        SelectRow(m_row + 1);
        return true;
    default:
        // Every other key reaches the line edit for typing.
        return false;
    }
}

void TMyStringGrid::mousePressEvent(QMouseEvent *event)
{
    // rowAt gives -1 below the last row; the press still puts focus in the editor.
    const int row = rowAt(event->position().toPoint().y());
    if (row >= 0)
        SelectRow(row);
    m_editor->setFocus(Qt::MouseFocusReason);
}

void TMyStringGrid::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    // The editor is re-placed after each resize and scroll, since its geometry is set by hand.
    placeEditor();
}

void TMyStringGrid::scrollContentsBy(int dx, int dy)
{
    QTableWidget::scrollContentsBy(dx, dy);
    placeEditor();
}

} // namespace hervold
