/*
 * Drives widgets the way a mouse user does. Clicks aim at a check box's or radio button's
 * indicator. A combo box pick opens the popup through its arrow, moves to the item and clicks it,
 * then checks that the popup closed on that row. A table's visible columns are measured against
 * their heading's and cells' size hints.
 */
#include "testsupport/mousework.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>

namespace testsupport {

namespace {

// Where a hand clicks a control: a check box or radio button on its box, anything else in
// its middle.
QPoint aimAt(QWidget *widget)
{
    // Initialised from the widget so the style places the indicator using the widget's own
    // rectangle and direction.
    QStyleOptionButton option;
    option.initFrom(widget);
    if (qobject_cast<QCheckBox *>(widget))
        return widget->style()
            ->subElementRect(QStyle::SE_CheckBoxIndicator, &option, widget)
            .center();
    if (qobject_cast<QRadioButton *>(widget))
        return widget->style()
            ->subElementRect(QStyle::SE_RadioButtonIndicator, &option, widget)
            .center();
    return widget->rect().center();
}

} // namespace

void Click(QWidget *widget, QPoint at)
{
    // A null point means "not given", so a click at exactly (0,0) cannot be asked for; the aimed
    // point is used instead.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? aimAt(widget) : at);
}

bool PickFromList(QComboBox *box, const QString &text)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    // Set so the arrow rectangle matches the box as it is drawn.
    option.editable = box->isEditable();
    const QRect arrow =
        box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
    Click(box, arrow.center());
    QAbstractItemView *list = box->view();
    // A click that opened no popup, as on a disabled box, fails without touching the list.
    if (!list->isVisible())
        return false;
    int row = -1;
    // The first match wins; with empty text, blank or space-only items are passed over.
    for (int i = 0; i < box->count() && row < 0; ++i)
        if (text.isEmpty() ? !box->itemText(i).trimmed().isEmpty() : box->itemText(i) == text)
            row = i;
    if (row < 0) {
        // The popup is closed again, so a failed pick leaves the box as it was found.
        box->hidePopup();
        return false;
    }
    const QModelIndex item = box->model()->index(row, box->modelColumn(), box->rootModelIndex());
    // Scrolled first, because an item outside the view has a rectangle outside the viewport.
    list->scrollTo(item);
    const QPoint at = list->visualRect(item).center();
    // The hand moves from the arrow down to the item, then clicks.
    QTest::mouseMove(list->viewport(), at);
    Click(list->viewport(), at);
    // Both checks are needed: a click that misses the item may still close the popup.
    return !list->isVisible() && box->currentIndex() == row;
}

QStringList CutColumns(QTableView &grid)
{
    QStringList cut;
    const QAbstractItemModel *model = grid.model();
    if (!model)
        return cut;
    // sizeHintForColumn is protected in QTableView but public in QAbstractItemView, so the call
    // goes through the base reference.
    const QAbstractItemView &view = grid; // the width a column's cells want is public there
    const QHeaderView *header = grid.horizontalHeader();
    for (int column = 0; column < model->columnCount(); ++column) {
        // A hidden column has no width and would always be reported.
        if (grid.isColumnHidden(column))
            continue;
        // With a heading hint of 80 pixels, a widest cell of 120 and a width of 100, the column is
        // listed as "<heading>: 100 of 120 pixels".
        const int needed = qMax(header->sectionSizeHint(column), view.sizeHintForColumn(column));
        if (grid.columnWidth(column) < needed)
            cut << QStringLiteral("%1: %2 of %3 pixels")
                       .arg(model->headerData(column, Qt::Horizontal).toString())
                       .arg(grid.columnWidth(column))
                       .arg(needed);
    }
    return cut;
}

} // namespace testsupport
